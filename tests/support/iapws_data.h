// Reads the IAPWS check-value tables kept under tests/data/iapws: one row per published
// value, with its inputs in SI units and the number of digits the release prints.
#pragma once

#include <cmath>
#include <filesystem>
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

// One state per published point of all the check tables: its inputs and every quantity
// published for them, named as the library's exported functions name their arguments (p, T,
// h, s, rho, v, u, cp, cv, w, x, dynvis, thermcond, and lambda for a wavelength), with the
// start and end of an expansion at (p, T) (p0, t0, p1) and a start density rho0. The host
// tests feed the registered functions from it.
using CheckState = std::map<std::string, double>;

inline std::vector<CheckState> CheckTableStates() {
  static const std::map<std::string, std::string> kNames = {
      {"p", "p"},   {"T", "T"},   {"h", "h"}, {"s", "s"}, {"rho", "rho"}, {"v", "v"},         {"u", "u"},
      {"cp", "cp"}, {"cv", "cv"}, {"w", "w"}, {"x", "x"}, {"mu", "dynvis"}, {"lambda", "thermcond"},
  };
  std::map<std::string, CheckState> points;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(QEL_TEST_DATA) + "/iapws")) {
    const std::string file = entry.path().filename().string();
    if (entry.path().extension() != ".csv") continue;
    for (const CheckRow& row : ReadIapwsTable(file)) {
      CheckState inputs;
      if (row.field.count("in1")) {
        for (const char* in : {"in1", "in2", "in3"}) {
          const std::string name = row.Text(in);
          if (!name.empty() && kNames.count(name)) inputs[kNames.at(name)] = row.Number(std::string(in) + "_value");
        }
      } else if (row.field.count("rho_iapws95_kg_per_m3")) {
        // The tables by (p, T) with the density of the reference equation.
        inputs["p"] = row.Number("p");
        inputs["T"] = row.Number("T");
        inputs["rho"] = row.Number("rho_iapws95_kg_per_m3");
        if (row.field.count("lambda")) inputs["lambda"] = row.Number("lambda");
      } else {
        continue;
      }
      if (inputs.empty()) continue;
      std::string key = file + ":" + row.Text("equation");
      for (const auto& [name, value] : inputs) key += ":" + name + "=" + std::to_string(value);
      CheckState& state = points[key];
      state.insert(inputs.begin(), inputs.end());
      if (row.field.count("quantity") && kNames.count(row.Text("quantity")))
        state[kNames.at(row.Text("quantity"))] = row.Number("value");
    }
  }
  std::vector<CheckState> states;
  for (auto& [key, state] : points) {
    if (state.count("p") && state.count("T")) {
      state["p0"] = state["p"];
      state["t0"] = state["T"];
      state["p1"] = state["p"] / 10;
    }
    if (state.count("rho")) state["rho0"] = state["rho"];
    states.push_back(state);
  }
  return states;
}

}  // namespace qel::test
