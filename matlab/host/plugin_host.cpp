// The host program's side of a MEX call.
#include "plugin_host.h"

#include <sstream>

namespace qel::mex_host {

namespace {

// A module handle is the base address of the mapped image, so an offset taken from the image's own
// headers becomes a pointer by plain addition. Nothing here checks the range.
template <class T>
const T* At(HMODULE module, DWORD offset) {
  return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(module) + offset);
}

// Walks from the DOS header at offset 0 through e_lfanew to the NT headers. IMAGE_NT_HEADERS has
// the layout of the host's own width, so the module must be one of that width.
const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int entry) {
  const auto* dos = At<IMAGE_DOS_HEADER>(module, 0);
  return At<IMAGE_NT_HEADERS>(module, dos->e_lfanew)->OptionalHeader.DataDirectory[entry];
}

// Output slots beyond those offered hold this mark, which a call must leave alone.
int g_guard;
// The address of g_guard cannot be that of an array, so a changed slot shows by comparing
// pointers. The mark is only compared here, not read through.
mxArray* const kGuard = reinterpret_cast<mxArray*>(&g_guard);
constexpr int kGuardSlots = 4;

}  // namespace

std::string PluginSuffix() { return kWidth == 64 ? ".mexw64" : ".mexw32"; }

// Lists the named exports in table order, then one "#unnamed" for each function in excess of the
// names: one name among three functions gives three entries. Comparing the whole list therefore
// also reveals exports without names.
std::vector<std::string> ExportedNames(HMODULE module) {
  std::vector<std::string> names;
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_EXPORT);
  // A zero address means that the module has no such directory. Going on would read the DOS header
  // at offset 0 as an export table.
  if (!directory.VirtualAddress) return names;
  const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(module, directory.VirtualAddress);
  const DWORD* nameTable = At<DWORD>(module, exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.emplace_back(At<char>(module, nameTable[i]));
  // Functions exported by ordinal alone have no name.
  for (DWORD i = exports->NumberOfNames; i < exports->NumberOfFunctions; ++i) names.emplace_back("#unnamed");
  return names;
}

std::map<std::string, std::vector<std::string>> ImportedNames(HMODULE module) {
  std::map<std::string, std::vector<std::string>> imports;
  const IMAGE_DATA_DIRECTORY& directory = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
  if (!directory.VirtualAddress) return imports;
  // The descriptor table carries no count; an entry with a zero Name ends it.
  for (const auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress); d->Name; ++d) {
    // The entry is made even if no name follows, and two descriptors of the same DLL add to one
    // list. The key keeps the case written in the module.
    std::vector<std::string>& names = imports[At<char>(module, d->Name)];
    // The loader has bound the first thunks to addresses; the original ones keep the names.
    for (const auto* t = At<IMAGE_THUNK_DATA>(module, d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk);
         t->u1.AddressOfData; ++t) {
      // This test must come first: an ordinal thunk holds a number and not an offset to a name.
      // Ordinal 12 is listed as "#12".
      if (IMAGE_SNAP_BY_ORDINAL(t->u1.Ordinal))
        names.push_back("#" + std::to_string(IMAGE_ORDINAL(t->u1.Ordinal)));
      else
        names.emplace_back(reinterpret_cast<const char*>(
            At<IMAGE_IMPORT_BY_NAME>(module, static_cast<DWORD>(t->u1.AddressOfData))->Name));
    }
  }
  return imports;
}

std::vector<std::string> TakeFaults() {
  std::vector<std::string> faults;
  char text[8192];
  if (QelMxTakeFaults(text, sizeof text) == 0) return faults;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) faults.push_back(line);
  return faults;
}

PluginHost::PluginHost(std::string folder) : m_folder(std::move(folder)) {}

PluginHost::~PluginHost() {
  // Handles given out by Load, and entries found through them, end with the host.
  for (auto& [name, module] : m_loaded) FreeLibrary(module);
}

std::string PluginHost::PathOf(const std::string& name) const { return m_folder + "\\" + name + PluginSuffix(); }

// Only successful loads are remembered, so a failed name is tried again at the next call. The
// caller may pass null for the reason.
HMODULE PluginHost::Load(const std::string& name, std::string* why) {
  auto found = m_loaded.find(name);
  if (found != m_loaded.end()) return found->second;
  // As MATLAB loads a MEX file: the libraries it imports are looked for beside it first
  // (libmx and libmex are those already loaded into the process).
  HMODULE module = LoadLibraryExA(PathOf(name).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    if (why) *why = "LoadLibrary of " + PathOf(name) + " failed with error " + std::to_string(GetLastError());
    return nullptr;
  }
  // Modules enter m_loaded only after this test, which is why Call can use the entry without
  // testing it for null.
  if (!GetProcAddress(module, "mexFunction")) {
    if (why) *why = PathOf(name) + " has no mexFunction";
    FreeLibrary(module);
    return nullptr;
  }
  m_loaded[name] = module;
  return module;
}

// Adds to the faults without clearing them, so callers wanting one call's faults pass an empty
// vector. If loading fails, the outcome is failed with an empty error text and the reason stands
// in the faults.
Outcome PluginHost::Call(const std::string& name, const std::vector<Value>& arguments, int nlhs,
                         std::vector<std::string>& faults) {
  Outcome outcome;
  std::string why;
  HMODULE module = Load(name, &why);
  if (!module) {
    faults.push_back(why);
    outcome.failed = true;
    return outcome;
  }
  auto* entry = reinterpret_cast<QelMexFunction*>(reinterpret_cast<void*>(GetProcAddress(module, "mexFunction")));

  std::vector<mxArray*> inputs;
  for (const Value& a : arguments) inputs.push_back(ToArray(a));
  // A MATLAB function may return a value even when none is requested, so one slot is offered for
  // nlhs 0. With the guards that makes five pointers, while the entry still receives 0.
  const int slots = nlhs > 1 ? nlhs : 1;
  std::vector<mxArray*> plhs(slots, nullptr);
  plhs.insert(plhs.end(), kGuardSlots, kGuard);
  char error[1024];
  std::vector<const mxArray*> prhs(inputs.begin(), inputs.end());
  outcome.failed = QelMexCall(entry, nlhs, plhs.data(), static_cast<int>(prhs.size()), prhs.data(), error,
                              sizeof error) != 0;
  // The buffer is not initialized, so it is read only after a failure.
  if (outcome.failed) outcome.error = error;

  for (int k = slots; k < slots + kGuardSlots; ++k)
    if (plhs[k] != kGuard) faults.push_back("an output slot beyond the " + std::to_string(slots) + " offered written");
  // Empty slots are skipped, so the outputs can be fewer than the slots and later ones move up.
  // Each value is taken before its array is destroyed.
  for (int k = 0; k < slots; ++k) {
    if (!plhs[k]) continue;
    outcome.outputs.push_back(FromArray(plhs[k]));
    mxDestroyArray(plhs[k]);
  }
  // Each input is read back and compared with the value it was built from before it is destroyed.
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (!Identical(FromArray(inputs[i]), arguments[i]))
      faults.push_back("input #" + std::to_string(i + 1) + " changed by the call");
    mxDestroyArray(inputs[i]);
  }
  // Taken last, so that faults recorded while the arrays were read and destroyed count for this
  // call and do not show up in the next one.
  for (std::string& f : TakeFaults()) faults.push_back(std::move(f));
  return outcome;
}

}  // namespace qel::mex_host
