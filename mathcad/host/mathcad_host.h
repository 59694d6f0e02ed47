// A test host that plays Mathcad's side of the add-in interface: it answers the add-in's
// calls of mcaduser over records of everything (the message tables, the user-function
// records, every block it allocates), loads and unloads the add-in as Mathcad does, and
// calls a registered user function as a worksheet does, with the host values of its
// record's kinds, checking the result, the memory and the floating-point state after it.
#pragma once

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "control_word.h"
#include "mcad_interface.h"

namespace qel_mathcad_host {

// A worksheet value handed to a user function.
struct Value {
  double real = 0;
  double imag = 0;
  bool isText = false;
  std::string text;
  static Value Number(double real, double imag = 0) { return {real, imag, false, {}}; }
  static Value Text(std::string text) { return {0, 0, true, std::move(text)}; }
};

// What a user function gave back.
struct Answer {
  mcad::Status status = 0;
  std::uint32_t kind = 0;        // the record's return kind
  double real = 0;               // scalar
  bool imagUntouched = true;     // scalar: the imaginary part kept the host's mark
  std::vector<double> column;    // vector, when allocated
  std::uint32_t rows = 0, columns = 0;
  bool allocated = false;        // vector or text: a host block came back
  std::string text;              // text
};

struct MessageTable {
  void* module = nullptr;
  unsigned int count = 0;
  char** messages = nullptr;
  std::vector<std::string> texts;  // copied when the table was handed over
  // null once the add-in is unloaded
};

struct RecordCall {
  void* module = nullptr;
  const mcad::FunctionRecord* record = nullptr;
  std::size_t tablesBefore = 0;  // message tables registered before this record
};

class MathcadHost {
 public:
  MathcadHost();  // becomes the handler of the stand-in mcaduser
  ~MathcadHost();
  MathcadHost(const MathcadHost&) = delete;
  MathcadHost& operator=(const MathcadHost&) = delete;

  bool Load(const std::string& addInPath);
  void Unload();
  HMODULE AddIn() const { return addIn_; }

  // Answers of the host library.
  bool acceptTables = true;
  bool failAllocations = false;
  // The floating-point state in which the host calls user functions.
  qel_mathcad::ControlState callState = qel_mathcad::CurrentControl();

  const std::vector<MessageTable>& Tables() const { return tables_; }
  // The records of the loaded add-in, and the count of all registrations so far.
  const std::vector<RecordCall>& Records() const { return records_; }
  std::size_t RecordCount() const { return recordCount_; }
  const mcad::FunctionRecord* Find(const std::string& name) const;
  std::size_t Allocations() const { return allocationCount_; }
  const std::vector<std::string>& Problems() const { return problems_; }

  // Calls the user function of that name; arguments must match its record.
  Answer Call(const std::string& name, const std::vector<Value>& arguments);

 private:
  static void* OnCreateUserFunction(void* module, const mcad::FunctionRecord* record);
  static int OnCreateUserErrorMessageTable(void* module, unsigned int count, char** messages);
  static char* OnAllocate(unsigned int size);
  static int OnArrayAllocate(mcad::ComplexArray* array, unsigned int rows, unsigned int columns, int real, int imag);
  bool TakeBlock(const void* block);  // true if it was a live block of the host

  HMODULE addIn_ = nullptr;
  std::vector<MessageTable> tables_;
  std::vector<RecordCall> records_;
  std::size_t recordCount_ = 0;
  std::set<const void*> blocks_;
  std::vector<std::vector<double>> columnStore_;
  std::size_t allocationCount_ = 0;
  std::vector<std::string> problems_;
};

std::string ProgramFolder();

template <class F>
F Procedure(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace qel_mathcad_host
