// The host program's side of a MEX call, as MATLAB does it: the plug-in loaded with
// LoadLibrary and its entry mexFunction found, the argument arrays built, the call made
// through the stand-in's error frame, the outputs taken and the arrays destroyed. Every
// call also checks what MATLAB relies on: the inputs unchanged, nothing written beyond the
// output slots offered, and the stand-in's record of the call clean.
#pragma once

#include <windows.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "mx_standin.h"
#include "reference.h"

namespace qel::mex_host {

// The width of this build's plug-ins (.mexw32 or .mexw64).
constexpr int kWidth = sizeof(void*) == 8 ? 64 : 32;
std::string PluginSuffix();

// The names a module exports, and the names (or "#ordinal") it imports from each DLL.
std::vector<std::string> ExportedNames(HMODULE module);
std::map<std::string, std::vector<std::string>> ImportedNames(HMODULE module);

class PluginHost {
 public:
  explicit PluginHost(std::string folder);
  ~PluginHost();
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;

  std::string PathOf(const std::string& name) const;
  // The loaded plug-in `name` (loaded once, kept until the host goes, as MATLAB keeps MEX
  // files); null with the reason in `why` when it cannot be loaded.
  HMODULE Load(const std::string& name, std::string* why);
  // Calls plug-in `name` with `arguments` and `nlhs` outputs requested; what MATLAB or the
  // stand-in found wrong with the call goes to `faults`.
  Outcome Call(const std::string& name, const std::vector<Value>& arguments, int nlhs,
               std::vector<std::string>& faults);

 private:
  std::string m_folder;
  std::map<std::string, HMODULE> m_loaded;
};

// The stand-in's faults since the last take, one per line.
std::vector<std::string> TakeFaults();

}  // namespace qel::mex_host
