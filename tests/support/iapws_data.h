// Reads the IAPWS check-value tables kept under tests/data/iapws: one row per published
// value, with its inputs in SI units and the number of digits the release prints.
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace qel::test {

struct CheckRow {
  std::map<std::string, std::string> field;  // column name -> text
  double Number(const std::string& column) const { return std::stod(field.at(column)); }
  const std::string& Text(const std::string& column) const { return field.at(column); }
};

inline std::vector<std::string> SplitCsvLine(const std::string& line) {
  std::vector<std::string> cells;
  std::string cell;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.push_back(cell);
      cell.clear();
    } else if (c != '\r') {
      cell += c;
    }
  }
  cells.push_back(cell);
  return cells;
}

// All rows of one file of tests/data/iapws (file name without folder).
inline std::vector<CheckRow> ReadIapwsTable(const std::string& file) {
  std::ifstream in(std::string(QEL_TEST_DATA) + "/iapws/" + file);
  std::vector<CheckRow> rows;
  std::string line;
  std::vector<std::string> columns;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells = SplitCsvLine(line);
    if (columns.empty()) {
      columns = cells;
      continue;
    }
    CheckRow row;
    for (std::size_t i = 0; i < columns.size() && i < cells.size(); ++i) row.field[columns[i]] = cells[i];
    rows.push_back(row);
  }
  return rows;
}

// Half a unit in the last of `digits` significant digits of `published`: the agreement a
// value printed to that many digits allows.
inline double HalfUnitInLastDigit(double published, int digits) {
  if (published == 0) return 0;
  const double exponent = std::floor(std::log10(std::fabs(published)));
  return 0.5 * std::pow(10.0, exponent - (digits - 1));
}

}  // namespace qel::test
