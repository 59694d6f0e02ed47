// The master table of exported names: its shape, and the shared library built from it.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if defined(QEL_LIBRARY_FILE)
#include <dlfcn.h>
#endif

namespace {

// Reads the comma-separated table that QEL_EXPORT_TABLE names into rows and holds it to fixed
// expectations: no repeated name, ordinal or position, and an exact count of functions for each
// signature. Each test reads the table afresh through ReadExportTable, so the tests share no rows.
// Kinds strips the argument names from a row, and the result serves as half of the signature key.
// Where QEL_LIBRARY_FILE is defined, a further test loads that library and compares its symbols
// with the rows' built flags.
struct ExportRow {
  std::string name;
  int ordinal;
  int position;
  std::string result;
  std::string arguments;
  std::string family;
  bool built;
};

std::vector<ExportRow> ReadExportTable() {
  std::ifstream in(QEL_EXPORT_TABLE);
  std::vector<ExportRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::stringstream cells(line);
    ExportRow r;
    std::string ordinal, position, built;
    std::getline(cells, r.name, ',');
    std::getline(cells, ordinal, ',');
    std::getline(cells, position, ',');
    std::getline(cells, r.result, ',');
    // Arguments are split by ';' inside their cell, since a ',' would end the cell.
    std::getline(cells, r.arguments, ',');
    std::getline(cells, r.family, ',');
    std::getline(cells, built, ',');
    // std::stoi throws on a cell that doesn't start with a number, so a malformed row fails the
    // test instead of reading as 0.
    r.ordinal = std::stoi(ordinal);
    r.position = std::stoi(position);
    r.built = built == "1";
    rows.push_back(r);
  }
  return rows;
}

// The argument kinds of a row, e.g. "double,double,out".
std::string Kinds(const ExportRow& r) {
  std::string kinds;
  // "double p;double T" becomes "double,double"; a piece without a space is kept whole, and an
  // empty cell gives an empty string.
  std::stringstream args(r.arguments);
  std::string arg;
  while (std::getline(args, arg, ';')) kinds += (kinds.empty() ? "" : ",") + arg.substr(0, arg.find(' '));
  return kinds;
}

TEST(ExportTable, NamesOrdinalsAndPositionsAreUniqueAndComplete) {
  const std::vector<ExportRow> rows = ReadExportTable();
  // A table that can't be opened yields no rows and stops here.
  ASSERT_EQ(rows.size(), 376u);
  std::set<std::string> names;
  std::set<int> ordinals, positions;
  for (const ExportRow& r : rows) {
    EXPECT_TRUE(names.insert(r.name).second) << r.name;
    EXPECT_TRUE(ordinals.insert(r.ordinal).second) << r.name;
    EXPECT_TRUE(positions.insert(r.position).second) << r.name;
    EXPECT_GE(r.ordinal, 1);
    EXPECT_LE(r.ordinal, 445);
    EXPECT_EQ(r.name.rfind("qel", 0), 0u);
  }
  // Interface positions 1..380 are all taken but the four reserved ones; 0 destroys.
  const std::set<int> reserved = {0, 366, 367, 368, 379};
  // Exactly one of the two counts must be 1. The 381 values less 5 reserved leave 376, the number
  // of rows, so no position can lie outside the range.
  for (int p = 0; p <= 380; ++p) EXPECT_NE(positions.count(p), reserved.count(p)) << p;
}

TEST(ExportTable, ArgumentAndResultKindsByGroup) {
  std::map<std::string, int> groups;
  for (const ExportRow& r : ReadExportTable()) ++groups[Kinds(r) + " -> " + r.result];
  const std::map<std::string, int> expected = {
      {"double,double -> double", 181},
      {"double -> double", 55},
      {"double,double,double -> double", 19},
      {"double,double,double,double -> double", 15},
      {"double,double,double,double,double -> double", 15},
      {"double,double,out,out -> double", 10},
      {"double,double,out,out,out,out,out,out,out,out,out,out,out,out,out,out -> double", 7},
      {"double,out,out,out,out,out,out,out,out,out,out,out,out,out,out -> double", 2},
      {"double,double -> int32", 6},
      {" -> double", 7},
      {" -> int32", 8},
      {" -> text", 1},
      {" -> wtext", 1},
      {" -> object", 1},
      {"int32 -> int32", 6},
      {"window -> double", 2},
      {"int32,double -> double", 8},
      {"text,double -> double", 8},
      {"int32,double,double -> double", 4},
      {"text,double,double -> double", 4},
      {"int32 -> double", 2},
      {"text -> double", 2},
      {"text,text -> double", 2},
      {"int32,int32 -> double", 2},
      {"text -> int32", 3},
      {"int32,int32,double -> int32", 2},
      {"int32 -> text", 1},
      {"text -> text", 1},
      {"int32,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out,out -> double", 1},
  };
  // Comparing whole maps also catches a signature that is missing or new; the expected counts add
  // up to 376.
  EXPECT_EQ(groups, expected);
}

#if defined(QEL_LIBRARY_FILE)
TEST(SharedLibrary, ExportsEveryBuiltNameAndTheMultiNameFunctionsShareOneAddress) {
  void* library = dlopen(QEL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  int built = 0;
  for (const ExportRow& r : ReadExportTable()) {
    void* symbol = dlsym(library, r.name.c_str());
    // Works both ways: a row not marked as built must have no symbol.
    EXPECT_EQ(symbol != nullptr, r.built) << r.name;
    built += r.built;
  }
  EXPECT_GE(built, 22);
  for (const char* group : {"GET", "SET"}) {
    const std::string g = group;
    void* first = dlsym(library, ("qel" + g + "DELTATS").c_str());
    // Without this stop, names that are all missing would compare equal as null.
    ASSERT_NE(first, nullptr);
    for (const char* other : {"DELTAPRESSURE", "INITWATERDENSITY", "INITSTEAMDENSITY"})
      EXPECT_EQ(dlsym(library, ("qel" + g + other).c_str()), first) << g << other;
  }
  dlclose(library);
}
#endif

}  // namespace
