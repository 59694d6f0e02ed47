// The worksheet registration table of the add-in and the registration of its rows.
#pragma once

#include <cstddef>
#include <span>

namespace qel_excel {

constexpr int kMaxArgumentHelps = 18;
// Argument helps passed to every REGISTER: each row's own, then empty texts.
constexpr int kRegisteredArgumentHelps = 20;

// One worksheet function: every text byte-counted (length byte, then Windows-1252 bytes).
struct XlRegistrationRow {
  const char* module;        // "uboqel6.dll", or the add-in's own file name for its wrappers
  const char* procedure;     // name looked up in the module
  const char* typeText;      // result and argument types
  const char* functionText;  // worksheet name
  const char* argumentText;  // argument names separated by ", "
  const char* category;
  const char* functionHelp;
  const char* helpTopic;
  int argumentCount;
  const char* argumentHelps[kMaxArgumentHelps];
};

// Registers rows through REGISTER with the macro type given (byte-counted "1" visible, "0"
// hidden); the result of each REGISTER is not examined.
void XlRegister(std::span<const XlRegistrationRow> rows, const char* macroType);
// Unregisters the registered ones of these rows and deletes their worksheet names, then
// unregisters the library.
void XlUnregister(std::span<const XlRegistrationRow> rows);

// The same for every row of the add-in's table.
void XlRegisterAll(const char* macroType);
void XlUnregisterAll();

}  // namespace qel_excel
