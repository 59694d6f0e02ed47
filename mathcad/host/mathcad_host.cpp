#include "mathcad_host.h"

#include <cstdlib>
#include <cstring>

#include "mcaduser_host.h"

namespace qel_mathcad_host {
namespace {

MathcadHost* g_host = nullptr;
constexpr double kMark = 1234.5;  // the imaginary part of a result before the call

std::uint16_t X87Status() {
  std::uint16_t status = 0;
#if defined(__i386__)
  __asm__ __volatile__("fnstsw %0" : "=m"(status));
#endif
  return status;
}

mcad::Status Invoke(mcad::UserFunction f, void* result, const std::vector<const void*>& a) {
  using mcad::Status;
  switch (a.size()) {
    case 1: return reinterpret_cast<Status (*)(void*, const void*)>(f)(result, a[0]);
    case 2: return reinterpret_cast<Status (*)(void*, const void*, const void*)>(f)(result, a[0], a[1]);
    case 3:
      return reinterpret_cast<Status (*)(void*, const void*, const void*, const void*)>(f)(result, a[0], a[1], a[2]);
    case 4:
      return reinterpret_cast<Status (*)(void*, const void*, const void*, const void*, const void*)>(f)(
          result, a[0], a[1], a[2], a[3]);
    case 5:
      return reinterpret_cast<Status (*)(void*, const void*, const void*, const void*, const void*, const void*)>(f)(
          result, a[0], a[1], a[2], a[3], a[4]);
  }
  return 0xFFFFFFFFu;
}

}  // namespace

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, n);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

MathcadHost::MathcadHost() {
  g_host = this;
  const QelMcadHandlers handlers{&OnCreateUserFunction, &OnCreateUserErrorMessageTable, &OnAllocate,
                                 &OnArrayAllocate};
  QelMcadInstallHandlers(&handlers);
}

MathcadHost::~MathcadHost() {
  Unload();
  for (const void* block : blocks_) std::free(const_cast<void*>(block));
  QelMcadInstallHandlers(nullptr);
  g_host = nullptr;
}

bool MathcadHost::Load(const std::string& addInPath) {
  addIn_ = LoadLibraryExA(addInPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  return addIn_ != nullptr;
}

void MathcadHost::Unload() {
  if (!addIn_) return;
  // The texts of the message tables must be as they were handed over until the end.
  for (MessageTable& t : tables_) {
    for (unsigned int j = 0; t.messages && j < t.count; ++j)
      if (!t.messages[j] || t.texts[j] != t.messages[j]) problems_.push_back("message " + std::to_string(j) + " changed");
    // The add-in frees its table when it is unloaded.
    t.messages = nullptr;
  }
  FreeLibrary(addIn_);
  addIn_ = nullptr;
  // The records were the add-in's static data.
  records_.clear();
}

const mcad::FunctionRecord* MathcadHost::Find(const std::string& name) const {
  for (const RecordCall& r : records_)
    if (r.record && name == r.record->name) return r.record;
  return nullptr;
}

void* MathcadHost::OnCreateUserFunction(void* module, const mcad::FunctionRecord* record) {
  g_host->records_.push_back({module, record, g_host->tables_.size()});
  ++g_host->recordCount_;
  return record ? const_cast<mcad::FunctionRecord*>(record) : nullptr;
}

int MathcadHost::OnCreateUserErrorMessageTable(void* module, unsigned int count, char** messages) {
  MessageTable t{module, count, messages, {}};
  for (unsigned int j = 0; j < count; ++j) t.texts.push_back(messages && messages[j] ? messages[j] : "");
  g_host->tables_.push_back(t);
  return g_host->acceptTables ? 1 : 0;
}

char* MathcadHost::OnAllocate(unsigned int size) {
  if (g_host->failAllocations) return nullptr;
  char* block = static_cast<char*>(std::malloc(size ? size : 1));
  // Marked, so that a text the add-in does not finish shows.
  std::memset(block, '#', size ? size : 1);
  g_host->blocks_.insert(block);
  ++g_host->allocationCount_;
  return block;
}

int MathcadHost::OnArrayAllocate(mcad::ComplexArray* array, unsigned int rows, unsigned int columns, int real,
                                 int imag) {
  if (g_host->failAllocations || !array || rows == 0 || columns == 0) return 0;
  array->rows = rows;
  array->columns = columns;
  array->real = nullptr;
  array->imag = nullptr;
  auto allocate = [&] {
    double** parts = static_cast<double**>(std::malloc(columns * sizeof(double*)));
    g_host->blocks_.insert(parts);
    for (unsigned int c = 0; c < columns; ++c) {
      parts[c] = static_cast<double*>(std::malloc(rows * sizeof(double)));
      for (unsigned int r = 0; r < rows; ++r) parts[c][r] = -12345.0;
      g_host->blocks_.insert(parts[c]);
    }
    return parts;
  };
  if (real) array->real = allocate();
  if (imag) array->imag = allocate();
  ++g_host->allocationCount_;
  return 1;
}

bool MathcadHost::TakeBlock(const void* block) {
  if (!block || !blocks_.erase(block)) return false;
  std::free(const_cast<void*>(block));
  return true;
}

Answer MathcadHost::Call(const std::string& name, const std::vector<Value>& arguments) {
  Answer answer;
  const mcad::FunctionRecord* r = Find(name);
  if (!r) {
    problems_.push_back(name + ": not registered");
    return answer;
  }
  if (r->argumentCount != arguments.size()) {
    problems_.push_back(name + ": called with another argument count");
    return answer;
  }
  std::vector<mcad::ComplexScalar> scalars(arguments.size());
  std::vector<mcad::String> strings(arguments.size());
  std::vector<std::string> texts(arguments.size());
  std::vector<const void*> pointers;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (r->argumentKinds[i] == mcad::kString) {
      texts[i] = arguments[i].text;
      strings[i].text = texts[i].data();
      pointers.push_back(&strings[i]);
    } else {
      scalars[i] = {arguments[i].real, arguments[i].imag};
      pointers.push_back(&scalars[i]);
    }
  }
  mcad::ComplexScalar scalar{-kMark, kMark};
  mcad::ComplexArray array{0, 0, nullptr, nullptr};
  char mark[] = "not written";
  mcad::String text{mark};
  void* result = r->returnKind == mcad::kComplexArray ? static_cast<void*>(&array)
                 : r->returnKind == mcad::kString     ? static_cast<void*>(&text)
                                                      : static_cast<void*>(&scalar);
  const std::size_t allocationsBefore = allocationCount_;
  qel_mathcad::SetControl(callState);
  answer.status = Invoke(r->function, result, pointers);
  const qel_mathcad::ControlState after = qel_mathcad::CurrentControl();
  const std::uint16_t x87Status = X87Status();
  qel_mathcad::SetControl(qel_mathcad::ControlState{0x1F80, 0x037F});
  bool changed = after.sse != (callState.sse & ~qel_mathcad::kSseFlags);
#if defined(__i386__)
  changed = changed || after.x87 != callState.x87;
#endif
  if (changed)
    problems_.push_back(name + ": the floating-point control word is left changed: " + std::to_string(after.sse) +
                        " " + std::to_string(after.x87));
  if ((x87Status & 0x3F) != 0) problems_.push_back(name + ": x87 flags left pending");
  answer.kind = r->returnKind;
  if (answer.status > 0xFFFF) problems_.push_back(name + ": a status beyond 16 bits");
  if (answer.status != 0 && (tables_.empty() || answer.status > tables_.back().count))
    problems_.push_back(name + ": a status without message: " + std::to_string(answer.status));
  switch (r->returnKind) {
    case mcad::kComplexScalar:
      answer.real = scalar.real;
      answer.imagUntouched = scalar.imag == kMark;
      break;
    case mcad::kComplexArray:
      if (allocationCount_ != allocationsBefore) {
        answer.allocated = true;
        if (answer.status != 0) problems_.push_back(name + ": an array allocated for a failed call");
        answer.rows = array.rows;
        answer.columns = array.columns;
        if (array.imag) problems_.push_back(name + ": an imaginary part allocated");
        if (array.real && array.columns == 1) answer.column.assign(array.real[0], array.real[0] + array.rows);
        if (array.real) {
          for (std::uint32_t c = 0; c < array.columns; ++c)
            if (!TakeBlock(array.real[c])) problems_.push_back(name + ": a column not from the host");
          if (!TakeBlock(array.real)) problems_.push_back(name + ": an array not from the host");
        }
      } else if (answer.status == 0) {
        problems_.push_back(name + ": success without an array");
      }
      break;
    case mcad::kString:
      if (allocationCount_ != allocationsBefore) {
        answer.allocated = true;
        if (answer.status != 0) problems_.push_back(name + ": a text allocated for a failed call");
        if (text.text) {
          answer.text = text.text;
          if (!TakeBlock(text.text)) problems_.push_back(name + ": a text not in host memory");
        }
      } else if (answer.status == 0) {
        problems_.push_back(name + ": success without a text");
      }
      break;
    default:
      problems_.push_back(name + ": return kind " + std::to_string(r->returnKind));
  }
  return answer;
}

}  // namespace qel_mathcad_host
