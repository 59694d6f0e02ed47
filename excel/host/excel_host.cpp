/*
 * Plays Excel's part for an add-in inside a test program: it loads the add-in, answers its
 * callbacks and calls its registered functions with cell values. Callbacks arrive at Handler,
 * which decodes the XLOPERs into Cells, logs them and lets Dispatch change the table of
 * registrations and names. Call goes the other way: it finds a registration by worksheet name,
 * converts the arguments by its type text, and Invoke makes the call with the matching signature.
 * Departures from the expected protocol are collected in problems_ for the test to examine. The
 * handler must be installed before Open, because xlAutoOpen already registers through it.
 */
#include "excel_host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "host_callback.h"

namespace qel_excel_host {
namespace {

// The callback is a plain function without a context argument, so it reaches the host through this
// pointer; hence only one host can be active at a time.
ExcelHost* g_host = nullptr;
int g_excel12Calls = 0;

// Handed to the add-in as the Excel 12 callback. It counts and fails each call, so a test can tell
// whether the add-in used it.
int QEL_XL_PASCAL Excel12Sentinel(int, int, void**, void*) {
  ++g_excel12Calls;
  return xl::kRetFailed;
}

// Copies an XLOPER into a Cell, so nothing in the result points into the add-in's memory.
// Malformed values become an error, a missing value or an empty text and leave a note in problems.
Cell Decode(const xl::Xloper* x, std::vector<std::string>& problems) {
  if (!x) {
    problems.push_back("a null XLOPER");
    return Cell::Missing();
  }
  // The two ownership bits say who frees the value and are no part of its type, so they are masked
  // off before the comparison.
  switch (x->xltype & ~(xl::kBitXLFree | xl::kBitDLLFree)) {
    case xl::kTypeNum:
      return Cell::Number(x->val.num);
    case xl::kTypeInt:
      return Cell::Integer(x->val.w);
    case xl::kTypeBool:
      return Cell::Boolean(x->val.boolean != 0);
    case xl::kTypeErr:
      return Cell::Error(x->val.err);
    case xl::kTypeMissing:
      return Cell::Missing();
    case xl::kTypeNil:
      return Cell{};
    case xl::kTypeStr: {
      if (!x->val.str) {
        problems.push_back("a text without bytes");
        return Cell::Text("");
      }
      // Read as unsigned: with a signed char a length of 200 would become -56 and then a huge
      // string size.
      const auto length = static_cast<unsigned char>(x->val.str[0]);
      return Cell::Text(std::string(x->val.str + 1, length));
    }
    case xl::kTypeMulti: {
      Cell c;
      c.kind = Cell::kArray;
      c.rows = x->val.array.rows;
      c.columns = x->val.array.columns;
      if (!x->val.array.cells && c.rows * c.columns > 0) {
        problems.push_back("an array without cells");
        return Cell::Error(xl::kErrValue);
      }
      // The cells lie in one block, row by row, and each is decoded by the same rules.
      for (int i = 0; i < c.rows * c.columns; ++i) c.cells.push_back(Decode(&x->val.array.cells[i], problems));
      return c;
    }
    default:
      problems.push_back("an XLOPER of type " + std::to_string(x->xltype));
      return Cell::Error(xl::kErrValue);
  }
}

// A value handed to the add-in; texts point into storage, which must outlive the value.
xl::Xloper Encode(const Cell& c, std::string& storage) {
  xl::Xloper x{};
  switch (c.kind) {
    case Cell::kNumber:
      x.xltype = xl::kTypeNum;
      x.val.num = c.number;
      break;
    case Cell::kInteger:
      x.xltype = xl::kTypeInt;
      x.val.w = static_cast<std::int16_t>(c.number);
      break;
    case Cell::kText:
      // A counted text: the length byte comes first, so "N2" is stored as 2, 'N', '2'. For a
      // longer text the byte stays at 255 and a reader stops there.
      storage = std::string(1, static_cast<char>(std::min<std::size_t>(c.text.size(), 255))) + c.text;
      x.xltype = xl::kTypeStr;
      x.val.str = storage.data();
      break;
    case Cell::kBoolean:
      x.xltype = xl::kTypeBool;
      x.val.boolean = static_cast<xl::Word>(c.code != 0);
      break;
    case Cell::kError:
      x.xltype = xl::kTypeErr;
      x.val.err = static_cast<xl::Word>(c.code);
      break;
    case Cell::kMissing:
      x.xltype = xl::kTypeMissing;
      break;
    // An empty cell is passed as nil, and so is an array, which this function does not encode.
    default:
      x.xltype = xl::kTypeNil;
      break;
  }
  return x;
}

// The text of a REGISTER field: texts as they are, numbers in their shortest form.
std::string FieldText(const Cell& c) {
  if (c.kind == Cell::kText) return c.text;
  if (c.kind == Cell::kNumber || c.kind == Cell::kInteger) {
    char buffer[32];
    // Whole numbers come out without a decimal point, so a field given as the number 0 reads "0",
    // just like the text, and Register can compare it as text.
    std::snprintf(buffer, sizeof buffer, "%.17g", c.number);
    return buffer;
  }
  return std::string();
}

// Calls a procedure with the arguments of its type text: x64 passes each argument by its
// position and kind, so the call is made with exactly the declared signature.
using Argument = ExcelHost::Argument;
// Bounds the template recursion of Invoke: each further argument triples the signatures to
// instantiate, up to 243 with five arguments for one result type. Call refuses longer lists.
constexpr std::size_t kMaxArguments = 5;

// Turns the run-time list into typed parameters one at a time. For {double, int} and R = double it
// calls itself with (double), then (double, int), and finally calls the address as
// double(*)(double, int).
template <class R, class... A>
R Invoke(void* address, const std::vector<Argument>& arguments, A... values) {
  constexpr std::size_t i = sizeof...(A);
  // Must be a compile-time condition: a plain if would still instantiate the next level, and the
  // recursion would never end.
  if constexpr (i < kMaxArguments) {
    if (i < arguments.size()) {
      const Argument& a = arguments[i];
      if (const double* d = std::get_if<double>(&a)) return Invoke<R>(address, arguments, values..., *d);
      if (const int* n = std::get_if<int>(&a)) return Invoke<R>(address, arguments, values..., *n);
      return Invoke<R>(address, arguments, values..., std::get<const char*>(a));
    }
  }
  return reinterpret_cast<R (*)(A...)>(address)(values...);
}

}  // namespace

Cell Cell::Number(double value) {
  Cell c;
  c.kind = kNumber;
  c.number = value;
  return c;
}
// Keeps its value in number as Cell::Number does, but under another kind, so Same does not hold
// Integer(1) and Number(1) equal.
Cell Cell::Integer(int value) {
  Cell c;
  c.kind = kInteger;
  c.number = value;
  return c;
}
Cell Cell::Text(std::string value) {
  Cell c;
  c.kind = kText;
  c.text = std::move(value);
  return c;
}
Cell Cell::Boolean(bool value) {
  Cell c;
  c.kind = kBoolean;
  c.code = value ? 1 : 0;
  return c;
}
Cell Cell::Error(int code) {
  Cell c;
  c.kind = kError;
  c.code = code;
  return c;
}
Cell Cell::Missing() {
  Cell c;
  c.kind = kMissing;
  return c;
}

// Compares all fields regardless of the kind, which works because the factories leave unused
// fields at their defaults. Numbers are compared bit by bit: 0.0 and -0.0 differ, while a NaN
// equals one with the same bits.
bool Same(const Cell& a, const Cell& b) {
  if (a.kind != b.kind || a.code != b.code || a.text != b.text || a.rows != b.rows || a.columns != b.columns ||
      a.cells.size() != b.cells.size() || std::memcmp(&a.number, &b.number, sizeof a.number) != 0)
    return false;
  for (std::size_t i = 0; i < a.cells.size(); ++i)
    if (!Same(a.cells[i], b.cells[i])) return false;
  return true;
}

std::string Describe(const Cell& c) {
  char buffer[64];
  switch (c.kind) {
    case Cell::kNumber:
    case Cell::kInteger:
      std::snprintf(buffer, sizeof buffer, "%.17g", c.number);
      return buffer;
    case Cell::kText:
      return '"' + c.text + '"';
    case Cell::kBoolean:
      return c.code ? "TRUE" : "FALSE";
    case Cell::kError:
      return "#error" + std::to_string(c.code);
    case Cell::kMissing:
      return "missing";
    case Cell::kNil:
      return "nil";
    case Cell::kArray: {
      std::string s = "{";
      for (std::size_t i = 0; i < c.cells.size(); ++i) s += (i ? ", " : "") + Describe(c.cells[i]);
      return s + "}";
    }
  }
  return "?";
}

std::string Lower(std::string text) {
  // The cast is needed because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  // Keeps the trailing separator, so a file name can be appended directly. Without any separator,
  // npos + 1 wraps to 0 and the folder is empty.
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

ExcelHost::ExcelHost() {
  g_host = this;
  QelHostInstallHandler(&ExcelHost::Handler);
}

// Gives back the module load that each registration holds, then the add-in itself. The pointer is
// cleared last, so the host stays reachable while modules unload.
ExcelHost::~ExcelHost() {
  while (!registrations_.empty()) Release(registrations_.size() - 1);
  if (addIn_) FreeLibrary(addIn_);
  QelHostInstallHandler(nullptr);
  g_host = nullptr;
}

// The counter belongs to the process and is not reset for a new host, so compare it before and
// after the action of interest.
int ExcelHost::Excel12Calls() { return g_excel12Calls; }

bool ExcelHost::Open(const std::string& addInPath) {
  // With this flag Windows looks for the DLLs the add-in depends on in the add-in's own folder
  // instead of the test program's.
  addIn_ = LoadLibraryExA(addInPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!addIn_) return false;
  using SetEntry = void (*)(Excel12Entry);
  // Handed over before xlAutoOpen, so that an Excel 12 call made during opening is counted too.
  if (auto set = Procedure<SetEntry>(addIn_, "SetExcel12EntryPt")) set(&Excel12Sentinel);
  auto open = Procedure<int (*)()>(addIn_, "xlAutoOpen");
  // On failure the module stays loaded; Remove or the destructor frees it.
  return open && open() == 1;
}

// Lets the add-in unregister itself before it is unloaded. A second call does nothing, because
// addIn_ is null by then.
void ExcelHost::Remove() {
  if (!addIn_) return;
  auto remove = Procedure<int (*)()>(addIn_, "xlAutoRemove");
  if (!remove || remove() != 1) problems_.push_back("xlAutoRemove did not return 1");
  FreeLibrary(addIn_);
  addIn_ = nullptr;
}

Cell ExcelHost::AddInManagerInfo(const Cell& action) {
  auto info = Procedure<xl::Xloper* (*)(xl::Xloper*)>(addIn_, "xlAddInManagerInfo");
  if (!info) return Cell::Error(xl::kErrName);
  std::string storage;
  xl::Xloper x = Encode(action, storage);
  // Decoded at once, because the add-in returns the address of a static value that its next call
  // overwrites.
  return Decode(info(&x), problems_);
}

const Registration* ExcelHost::Find(const std::string& functionText) const {
  // A registration alone is not enough: without an entry in names_, as after RegisterId or a
  // deleted name, the function cannot be called from a cell. Hidden functions have an entry and
  // are found.
  if (!names_.count(Lower(functionText))) return nullptr;
  for (const Registration& r : registrations_)
    if (Lower(r.FunctionText()) == Lower(functionText)) return &r;
  return nullptr;
}

// Calls a function as a cell formula would. The first letter of the type text is the result, the
// others are the arguments: "BBJ" takes a double and an int and returns a double. Arguments that
// do not fit give #VALUE! without the function being called.
Cell ExcelHost::Call(const std::string& functionText, const std::vector<Cell>& arguments) {
  const Registration* r = Find(functionText);
  if (!r) return Cell::Error(xl::kErrName);
  const std::string types = r->TypeText();
  if (types.empty() || types.size() - 1 != arguments.size()) return Cell::Error(xl::kErrValue);
  if (arguments.size() > kMaxArguments) {
    problems_.push_back(functionText + ": more arguments than the host passes");
    return Cell::Error(xl::kErrValue);
  }
  // Sized in advance, because values keeps pointers into these strings; growing the vector would
  // move them and leave the pointers dangling.
  std::vector<std::string> texts(arguments.size());
  std::vector<Argument> values;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const Cell& a = arguments[i];
    const bool numeric = a.kind == Cell::kNumber || a.kind == Cell::kInteger;
    switch (types[i + 1]) {
      case 'B':
        if (!numeric) return Cell::Error(xl::kErrValue);
        values.emplace_back(a.number);
        break;
      case 'J':
        // Type J takes whole numbers of 32 bits: 3 passes, while 2.5 and 1e11 give #VALUE!. The
        // range must be checked before the cast, which is undefined for larger values.
        if (!numeric || a.number != std::trunc(a.number) || std::fabs(a.number) > 2147483647.0)
          return Cell::Error(xl::kErrValue);
        values.emplace_back(static_cast<int>(a.number));
        break;
      case 'C':
        if (a.kind != Cell::kText) return Cell::Error(xl::kErrValue);
        texts[i] = a.text;
        values.emplace_back(texts[i].c_str());
        break;
      default:
        // A wrong argument is the formula's mistake and only gives an error; an unknown type
        // letter is a mistake in the registration, so it is also recorded.
        problems_.push_back(functionText + ": argument type the host cannot pass: " + types);
        return Cell::Error(xl::kErrValue);
    }
  }
  return Result(types[0], r->address, values, types);
}

Cell ExcelHost::Result(char code, void* address, const std::vector<Argument>& values, const std::string& types) {
  switch (code) {
    case 'B': {
      const double d = Invoke<double>(address, values);
      return std::isfinite(d) ? Cell::Number(d) : Cell::Error(xl::kErrNum);
    }
    case 'J':
      // Returned as Number although the function gives an int, since a worksheet cell holds its
      // numbers as doubles.
      return Cell::Number(Invoke<int>(address, values));
    case 'C': {
      const char* text = Invoke<const char*>(address, values);
      if (!text) {
        problems_.push_back("a null text returned for type " + types);
        return Cell::Error(xl::kErrValue);
      }
      // strnlen stops at 255 characters, so a longer text is cut and a missing terminator is not
      // searched for beyond that.
      return Cell::Text(std::string(text, strnlen(text, 255)));
    }
    case 'R': {
      const xl::Xloper* x = Invoke<xl::Xloper*>(address, values);
      // This bit asks the caller to hand the value back for freeing, which this host does not do,
      // so the memory would leak.
      if (x && (x->xltype & xl::kBitDLLFree)) problems_.push_back("a result for the add-in to free");
      return Decode(x, problems_);
    }
    default:
      problems_.push_back("result type the host cannot take: " + types);
      return Cell::Error(xl::kErrValue);
  }
}

int ExcelHost::Handler(int function, xl::Xloper* result, int count, xl::Xloper** arguments) {
  ExcelHost& host = *g_host;
  // Checked before the array is touched, because decoding would otherwise read through a null
  // pointer or beyond the arguments.
  if (count < 0 || count > xl::kMaxCallbackArguments || (count > 0 && !arguments)) {
    host.problems_.push_back("callback " + std::to_string(function) + " with " + std::to_string(count) +
                             " arguments");
    return xl::kRetInvCount;
  }
  std::vector<Cell> decoded;
  for (int i = 0; i < count; ++i) decoded.push_back(Decode(arguments[i], host.problems_));
  // Logged before it is dispatched, so calls that are then refused appear in the log as well.
  host.log_.push_back({function, decoded});
  return host.Dispatch(function, result, decoded);
}

// Keeps two kinds of failure apart: the return code says whether the callback itself worked, while
// a request that was understood but refused returns success with an error value as its answer.
int ExcelHost::Dispatch(int function, xl::Xloper* result, const std::vector<Cell>& arguments) {
  Cell answer;
  switch (function) {
    case xl::kRegister:
      answer = Register(arguments, true);
      break;
    case xl::kRegisterId:
      answer = RegisterId(arguments);
      break;
    case xl::kUnregister:
      answer = arguments.size() == 1 ? Unregister(arguments[0]) : Cell::Error(xl::kErrValue);
      break;
    case xl::kSetName:
      if (arguments.size() == 1 && arguments[0].kind == Cell::kText) {
        // With one argument SET.NAME deletes the name; the answer is TRUE only if it existed.
        answer = Cell::Boolean(names_.erase(Lower(arguments[0].text)) == 1);
      } else {
        problems_.push_back("SET.NAME with a value");
        answer = Cell::Error(xl::kErrValue);
      }
      break;
    case xl::kCoerce:
      answer = Coerce(arguments);
      break;
    case xl::kAlert:
      if (arguments.empty() || arguments[0].kind != Cell::kText) return xl::kRetFailed;
      alerts_.push_back(arguments[0].text);
      answer = Cell::Boolean(true);
      break;
    // Nothing to release: answers hold no texts or arrays, as enforced below.
    case xl::kFree:
      return xl::kRetSuccess;
    default:
      problems_.push_back("unexpected callback function " + std::to_string(function));
      return xl::kRetInvFunc;
  }
  // The add-in may pass null when it does not want the answer; the action has been carried out by
  // then.
  if (result) {
    if (answer.kind == Cell::kText || answer.kind == Cell::kArray) {
      problems_.push_back("the host answers no texts or arrays");
      answer = Cell::Error(xl::kErrValue);
    }
    *result = Encode(answer, answerText_);
  }
  return xl::kRetSuccess;
}

Cell ExcelHost::Register(const std::vector<Cell>& arguments, bool named) {
  if (arguments.size() < 3) return Cell::Error(xl::kErrValue);
  Registration r;
  for (const Cell& c : arguments) r.fields.push_back(FieldText(c));
  // Each registration takes a load count of its own, so the module stays in memory as long as one
  // of its functions is registered.
  r.module = LoadLibraryA(r.Module().c_str());
  if (!r.module) return Cell::Error(xl::kErrValue);
  r.address = Procedure<void*>(r.module, r.Procedure().c_str());
  if (!r.address) {
    FreeLibrary(r.module);
    return Cell::Error(xl::kErrValue);
  }
  auto same = std::find_if(registrations_.begin(), registrations_.end(), [&](const Registration& o) {
    return o.module == r.module && o.Procedure() == r.Procedure();
  });
  if (same != registrations_.end()) {
    // Registering a registered procedure again replaces its texts and keeps its id.
    FreeLibrary(r.module);
    // The older entry already holds a load count, which is why the one just taken was given back;
    // the table keeps one count per entry.
    r.id = same->id;
    *same = r;
  } else {
    r.id = nextId_++;
    registrations_.push_back(r);
  }
  // The stored flag is false for macro type 0, a hidden function. Registering again overwrites it,
  // so a visible function can become hidden.
  if (named && !r.FunctionText().empty()) names_[Lower(r.FunctionText())] = r.Field(5) != "0";
  return Cell::Number(r.id);
}

Cell ExcelHost::RegisterId(const std::vector<Cell>& arguments) {
  if (arguments.size() < 2 || arguments[0].kind != Cell::kText || arguments[1].kind != Cell::kText)
    return Cell::Error(xl::kErrValue);
  // GetModuleHandleA does not raise the load count, so nothing has to be freed after this search.
  if (HMODULE module = GetModuleHandleA(arguments[0].text.c_str())) {
    for (const Registration& r : registrations_)
      if (r.module == module && r.Procedure() == arguments[1].text) return Cell::Number(r.id);
  }
  // An unregistered procedure is registered, without a worksheet name, when the type text
  // is given.
  if (arguments.size() >= 3) return Register({arguments[0], arguments[1], arguments[2]}, false);
  return Cell::Error(xl::kErrValue);
}

Cell ExcelHost::Unregister(const Cell& what) {
  if (what.kind == Cell::kNumber) {
    for (std::size_t i = 0; i < registrations_.size(); ++i)
      if (registrations_[i].id == what.number) {
        // Returns straight away, since Release erases the entry and shifts the ones behind it.
        Release(i);
        return Cell::Boolean(true);
      }
    return Cell::Boolean(false);
  }
  if (what.kind == Cell::kText) {
    // Every function of the module.
    const HMODULE module = GetModuleHandleA(what.text.c_str());
    bool any = false;
    // Runs from the back, so erasing an entry moves only those already visited. If the module is
    // not loaded, the loop body never runs and the answer is FALSE.
    for (std::size_t i = registrations_.size(); module && i-- > 0;)
      if (registrations_[i].module == module) {
        Release(i);
        any = true;
      }
    return Cell::Boolean(any);
  }
  return Cell::Error(xl::kErrValue);
}

// Leaves names_ alone: a name disappears only through SET.NAME, and until then Find meets the name
// but no registration and returns null.
void ExcelHost::Release(std::size_t index) {
  FreeLibrary(registrations_[index].module);
  registrations_.erase(registrations_.begin() + static_cast<std::ptrdiff_t>(index));
}

Cell ExcelHost::Coerce(const std::vector<Cell>& arguments) {
  if (arguments.empty()) return Cell::Error(xl::kErrValue);
  const Cell& source = arguments[0];
  const int target = arguments.size() > 1 ? static_cast<int>(arguments[1].number) : 0;
  // Without a target type the value is returned as it is.
  if (target == 0) return source;
  double value = 0;
  switch (source.kind) {
    case Cell::kNumber:
    case Cell::kInteger:
      value = source.number;
      break;
    case Cell::kBoolean:
      value = source.code;
      break;
    case Cell::kText: {
      char* end = nullptr;
      value = std::strtod(source.text.c_str(), &end);
      // The whole text must be a number: "1x" stops at the x and is refused. The empty text needs
      // its own test, because strtod then stops at the terminator as after a complete number.
      if (source.text.empty() || *end) return Cell::Error(xl::kErrValue);
      break;
    }
    default:
      return Cell::Error(xl::kErrValue);
  }
  // The target is a set of type bits, tried in the order integer, number, boolean, so the integer
  // wins when several are set.
  if (target & xl::kTypeInt) {
    // The integer of an XLOPER has 16 bits, so 40000 gives #NUM! instead of wrapping; within the
    // range the fraction is cut off, 1.9 becoming 1.
    if (std::fabs(value) > 32767) return Cell::Error(xl::kErrNum);
    return Cell::Integer(static_cast<int>(value));
  }
  if (target & xl::kTypeNum) return Cell::Number(value);
  if (target & xl::kTypeBool) return Cell::Boolean(value != 0);
  return Cell::Error(xl::kErrValue);
}

}  // namespace qel_excel_host
