// A test host that plays Excel's side of the add-in interface: it loads an add-in, runs
// its open and remove entries, answers its callbacks (REGISTER, REGISTER.ID, UNREGISTER,
// SET.NAME, coerce, ALERT) over an in-memory table that records everything, and calls the
// registered worksheet functions the way a cell formula does: it loads the module named in
// the registration by that name, finds the procedure by name and passes the arguments that
// the type text declares.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "xl_interface.h"

namespace qel_excel_host {

// A value as a worksheet holds it.
struct Cell {
  enum Kind { kNumber, kInteger, kText, kBoolean, kError, kMissing, kNil, kArray };
  Kind kind = kNil;
  double number = 0;       // kNumber, kInteger
  std::string text;        // kText: the bytes, in the ANSI code page
  int code = 0;            // kError: the error value; kBoolean: 0 or 1
  int rows = 0, columns = 0;
  std::vector<Cell> cells;  // kArray, row by row

  static Cell Number(double value);
  static Cell Integer(int value);
  static Cell Text(std::string value);
  static Cell Boolean(bool value);
  static Cell Error(int code);
  static Cell Missing();
};

// Equal kinds and values; numbers bit for bit.
bool Same(const Cell& a, const Cell& b);
std::string Describe(const Cell& cell);

// One function registered with REGISTER, as Excel keeps it.
struct Registration {
  double id = 0;
  std::vector<std::string> fields;  // every text argument of the REGISTER call, in order
  std::string Field(std::size_t index) const { return index < fields.size() ? fields[index] : std::string(); }
  std::string Module() const { return Field(0); }
  std::string Procedure() const { return Field(1); }
  std::string TypeText() const { return Field(2); }
  std::string FunctionText() const { return Field(3); }
  HMODULE module = nullptr;  // one reference of the module per registration
  void* address = nullptr;
};

// One call of the add-in into Excel.
struct CallbackRecord {
  int function = 0;
  std::vector<Cell> arguments;
};

class ExcelHost {
 public:
  // An argument as a procedure receives it: B double, J int, C zero-terminated text.
  using Argument = std::variant<double, int, const char*>;

  ExcelHost();  // becomes the handler of the callback library
  ~ExcelHost();
  ExcelHost(const ExcelHost&) = delete;
  ExcelHost& operator=(const ExcelHost&) = delete;

  // Loads the add-in file, hands it the Excel 12 entry and runs xlAutoOpen.
  bool Open(const std::string& addInPath);
  // Runs xlAutoRemove and unloads the add-in.
  void Remove();
  HMODULE AddIn() const { return addIn_; }
  // xlAddInManagerInfo of the add-in.
  Cell AddInManagerInfo(const Cell& action);

  // Calls the worksheet function of that name with these cell values.
  Cell Call(const std::string& functionText, const std::vector<Cell>& arguments);

  const std::vector<Registration>& Registrations() const { return registrations_; }
  const Registration* Find(const std::string& functionText) const;
  // Worksheet names defined by REGISTER and not yet deleted: name -> visible.
  const std::map<std::string, bool>& Names() const { return names_; }
  const std::vector<CallbackRecord>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  const std::vector<std::string>& Alerts() const { return alerts_; }
  // Whatever the add-in did that Excel would refuse or that breaks its rules.
  const std::vector<std::string>& Problems() const { return problems_; }
  static int Excel12Calls();

 private:
  static int Handler(int function, xl::Xloper* result, int count, xl::Xloper** arguments);
  int Dispatch(int function, xl::Xloper* result, const std::vector<Cell>& arguments);
  Cell Register(const std::vector<Cell>& arguments, bool named);
  Cell RegisterId(const std::vector<Cell>& arguments);
  Cell Unregister(const Cell& what);
  void Release(std::size_t index);
  Cell Coerce(const std::vector<Cell>& arguments);
  Cell Result(char code, void* address, const std::vector<Argument>& values, const std::string& types);

  HMODULE addIn_ = nullptr;
  std::vector<Registration> registrations_;
  std::map<std::string, bool> names_;
  std::vector<CallbackRecord> log_;
  std::vector<std::string> alerts_;
  std::vector<std::string> problems_;
  double nextId_ = 1001;
  // Texts of the last value handed to the add-in (coerce results) and of its own result.
  std::string answerText_;
};

// Case-insensitive comparison of module and worksheet names.
std::string Lower(std::string text);

// The folder of the test program, where the add-in and the library lie.
std::string ProgramFolder();

// A procedure of a loaded module as a function of type F (null if it has none).
template <class F>
F Procedure(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace qel_excel_host
