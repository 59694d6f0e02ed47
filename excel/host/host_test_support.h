// What the host tests know besides the host: the add-in's file, the master table of
// exports and the registrations that the generator wrote down for the built functions.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "excel_host.h"

namespace qel_excel_host {

inline std::string AddInPath() { return ProgramFolder() + "qelexcel.x64.xll"; }

inline std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + separator.size())
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// One row of the master table of exports.
struct ExportRow {
  std::string name;
  int ordinal = 0;
  int position = 0;
  std::string result;
  std::vector<std::string> argumentKinds;
  bool built = false;
};

inline std::vector<ExportRow> ExportTable() {
  std::vector<ExportRow> rows;
  std::ifstream in(QEL_EXPORT_TABLE);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line.back() == '\r') line.pop_back();
    const std::vector<std::string> cells = Split(line, ",");
    if (cells.size() < 7) continue;
    ExportRow r;
    r.name = cells[0];
    r.ordinal = std::stoi(cells[1]);
    r.position = std::stoi(cells[2]);
    r.result = cells[3];
    for (const std::string& argument : Split(cells[4], ";")) r.argumentKinds.push_back(Split(argument, " ")[0]);
    r.built = cells[6] == "1";
    rows.push_back(r);
  }
  return rows;
}

inline bool IsBuilt(const std::string& name) {
  for (const ExportRow& r : ExportTable())
    if (r.name == name) return r.built;
  return false;
}

// The registrations as the generator wrote them down: module, procedure, type text,
// function text, argument text, category, function help, help topic, then the argument
// helps; the texts in Windows-1252.
struct ExpectedRegistration {
  std::string module, procedure, typeText, functionText, argumentText, category, functionHelp, helpTopic;
  std::vector<std::string> argumentHelps;
};

inline std::vector<ExpectedRegistration> ExpectedRegistrations() {
  std::vector<ExpectedRegistration> rows;
  std::ifstream in(QEL_XL_EXPECTED, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> f = Split(line, "\t");
    if (f.size() < 8) continue;
    rows.push_back({f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], std::vector<std::string>(f.begin() + 8, f.end())});
  }
  return rows;
}

}  // namespace qel_excel_host
