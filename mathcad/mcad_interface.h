// The part of Mathcad's interface for user functions that this add-in uses: the value
// kinds handed to and returned by a user function, the user-function record, and the four
// functions of the host library mcaduser through which an add-in registers its functions
// and its error messages and allocates its results. Written from the public description of
// the interface; shared by the add-in and by the test host that plays Mathcad.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mcad {

// Value kind codes.
constexpr std::uint32_t kComplexScalar = 1;
constexpr std::uint32_t kComplexArray = 2;
constexpr std::uint32_t kString = 8;

struct ComplexScalar {
  double real;
  double imag;
};

// A matrix, column by column: real[c][r] is row r of column c. Either part may be absent.
struct ComplexArray {
  std::uint32_t rows;
  std::uint32_t columns;
  double** real;
  double** imag;
};

struct String {
  char* text;
};

// The status of a user function: 0 for success, else the number of the host error message
// (counted from 1) in the low 16 bits.
using Status = std::uint32_t;
// A user function: the result first, then one read-only pointer per argument. The record
// holds it in this generic form; the host calls it with the record's argument count.
using UserFunction = void (*)();

constexpr std::size_t kMaxArguments = 10;

struct FunctionRecord {
  const char* name;
  const char* parameters;
  const char* description;
  UserFunction function;
  std::uint32_t returnKind;
  std::uint32_t argumentCount;
  std::uint32_t argumentKinds[kMaxArguments];
};

#if defined(__i386__) || defined(_M_IX86)
static_assert(sizeof(FunctionRecord) == 64, "the 32-bit host reads 64-byte records");
#endif

}  // namespace mcad

// The host library mcaduser. module is the add-in's own module handle.
extern "C" {
// Registers one user function; the record must live as long as the add-in.
void* CreateUserFunction(void* module, const mcad::FunctionRecord* record);
// Hands over the add-in's error messages; nonzero when the host accepts them. The array and
// its texts stay the add-in's and must stay valid until it is unloaded.
int CreateUserErrorMessageTable(void* module, unsigned int count, char** messages);
// A block of host memory for a text result, or null; the host takes it over.
char* MathcadAllocate(unsigned int size);
// Allocates the parts asked for of an array result of rows x columns; nonzero on success.
int MathcadArrayAllocate(mcad::ComplexArray* array, unsigned int rows, unsigned int columns, int allocateReal,
                         int allocateImag);
}
