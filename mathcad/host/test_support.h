// What the host tests know besides the host: the add-in's file, the master table of
// exports, and a copy of the library for direct calls on a global state of its own.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include "mathcad_host.h"
#include "qel_types.h"

namespace qel_mathcad_host {

inline std::string AddInPath() { return ProgramFolder() + "qelmcad.dll"; }

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

struct ExportRow {
  std::string name;
  int ordinal = 0;
  std::string result;
  std::vector<std::string> argumentKinds, argumentNames;
  bool built = false;
};

inline std::vector<ExportRow> ExportTable() {
  std::vector<ExportRow> rows;
  std::ifstream in(QEL_EXPORT_TABLE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.back() == '\r') line.pop_back();
    const std::vector<std::string> cells = Split(line, ',');
    if (cells.size() < 7) continue;
    ExportRow r;
    r.name = cells[0];
    r.ordinal = std::stoi(cells[1]);
    r.result = cells[3];
    for (const std::string& argument : Split(cells[4], ';')) {
      const std::vector<std::string> kn = Split(argument, ' ');
      r.argumentKinds.push_back(kn.at(0));
      r.argumentNames.push_back(kn.at(1));
    }
    r.built = cells[6] == "1";
    rows.push_back(r);
  }
  return rows;
}

// The library under another file name: its own global context.
class ReferenceLibrary {
 public:
  ReferenceLibrary() {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    path_ = std::string(folder) + "qel_mathcad_reference_" + std::to_string(GetCurrentProcessId()) + ".dll";
    if (CopyFileA((ProgramFolder() + "UBOQEL6.dll").c_str(), path_.c_str(), FALSE)) module_ = LoadLibraryA(path_.c_str());
  }
  ~ReferenceLibrary() {
    if (module_) FreeLibrary(module_);
    DeleteFileA(path_.c_str());
  }
  HMODULE Module() const { return module_; }
  std::int32_t LastError() const {
    auto get = Procedure<std::int32_t(QEL_CALL*)()>(module_, "qelGETLASTERROR");
    return get ? get() : -1;
  }

 private:
  std::string path_;
  HMODULE module_ = nullptr;
};

// The default settings, set again on a library after a case that may have changed them.
inline void RestoreSettings(HMODULE module) {
  if (auto f = Procedure<double(QEL_CALL*)(double)>(module, "qelSETTOLERANCE")) f(2e-12);
  for (const char* name : {"qelSETTOLERANCEMODE", "qelSETCHECKRANGEMODE"})
    if (auto f = Procedure<std::int32_t(QEL_CALL*)(std::int32_t)>(module, name)) f(1);
  if (auto f = Procedure<std::int32_t(QEL_CALL*)(std::int32_t)>(module, "qelSETMAXITERATION")) f(100);
}

}  // namespace qel_mathcad_host
