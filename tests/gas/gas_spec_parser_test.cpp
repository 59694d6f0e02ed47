// Gas specifications: every accepted form and every error, the amount and number syntax,
// the cache, locale independence and hostile texts.
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gas_test_support.h"

namespace {

using gas_test::GasDatabaseTest;
using gas_test::ThrownCode;
using qel::CGasRecord;

// One expected share, with the gas given by its registered name so that FindGasByName can look it
// up. A volume of 0 asserts that the gas is absent.
struct Fraction {
  const char* gas;
  double volume;
};

// The fractions need not be complete: the " \t AIRMIX \r\n" row checks N2 alone. Rejected rows
// leave them empty, because SpecificationForms stops before reading them.
struct SpecificationCase {
  const char* text;
  std::int32_t code;                // 0: accepted
  std::vector<Fraction> fractions;  // volume fractions of the accepted gas (all NaN: "nan")
};

// Wraps the text in balanced braces, so that depth is the only thing wrong with it: Nested(2,
// "N2") gives "{{N2}}".
std::string Nested(int levels, const std::string& inner) {
  return std::string(levels, '{') + inner + std::string(levels, '}');
}

// Fractions are by volume, so masses are first turned into moles: 28.0134 g of N2 and 31.9988 g of
// O2 are equal amounts and give 0.5 each. A nested blend counts as one component whose share is
// spread over its gases. In "{N2:1;O2:1}:3;CO2:1" the blend holds 3 of 4 parts, so N2 gets 3/4 *
// 1/2 = 0.375. In "{AirMix}:1;{N2;O2}:1" N2 gets (0.7803 + 0.5) / 2 = 0.64015.
const std::vector<SpecificationCase>& SpecificationCases() {
  static const std::vector<SpecificationCase> cases = {
      // Names of registered gases, white space and case ignored.
      {"AirMix", 0, {{"N2", 0.7803}, {"O2", 0.2099}, {"Ar", 0.0094}}},
      {" \t AIRMIX \r\n", 0, {{"N2", 0.7803}}},
      {"n2", 0, {{"N2", 1}, {"O2", 0}}},
      // Separators.
      {"N2;O2", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2;;O2", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {";N2;O2;", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {";;;N2;;;", 0, {{"N2", 1}}},
      // Amounts and units.
      {"N2:1;O2:1", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:50%;O2:50%", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:1V;O2:1v", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:0,79;O2:0,21", 0, {{"N2", 0.79}, {"O2", 0.21}}},
      {"N2:0.79;O2:0.21", 0, {{"N2", 0.79}, {"O2", 0.21}}},
      {"N2:1,5;O2:1.5", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:+1;O2:1e0", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:.5;O2:5E-1", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:1.;O2:3", 0, {{"N2", 0.25}, {"O2", 0.75}}},
      {"N2:50KG", 0, {{"N2", 1}}},
      {"N2: 50kg", 0, {{"N2", 1}}},
      {"N2:50Kg", 0, {{"N2", 1}}},
      {"N2:28.0134g;O2:31.9988G", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:0.0280134M;O2:0.0319988m", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"CH4:2KG;C2H6:500G", 0, {{"CH4", 0.8823167806385261}, {"C2H6", 0.11768321936147395}}},
      {"\tN2 : 1 ;\n O2:1\r\n", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:1;N2:1;O2:2", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"N2:1;O2:0", 0, {{"N2", 1}, {"O2", 0}}},
      {"N2:0", 0, {{"N2", NAN}, {"O2", NAN}}},
      // Nesting.
      {"{N2:1;O2:1}:3;CO2:1", 0, {{"N2", 0.375}, {"O2", 0.375}, {"CO2", 0.25}}},
      {"{N2:1;O2:1}", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"{N2:1}:2;O2:2", 0, {{"N2", 0.5}, {"O2", 0.5}}},
      {"{ {N2} }:1", 0, {{"N2", 1}}},
      {"{AirMix}:1;{N2;O2}:1", 0, {{"N2", 0.64015}, {"O2", 0.35495}, {"Ar", 0.0047}}},
      {"{ n2 : 1 ; o2 : 1 } : 1 ; co2", 0, {{"N2", 0.25}, {"O2", 0.25}, {"CO2", 0.5}}},
      // Empty texts.
      {"", qel::ErrorSyntax, {}},
      {"  \t\r\n", qel::ErrorSyntax, {}},
      {";;;", qel::ErrorSyntax, {}},
      {"{}", qel::ErrorSyntax, {}},
      {"{;}:1", qel::ErrorSyntax, {}},
      // Amounts that are not numbers with a known unit.
      {"N2:", qel::ErrorSyntax, {}},
      {"N2:kg", qel::ErrorSyntax, {}},
      {"N2:50 KG", qel::ErrorSyntax, {}},
      {"N2:1 ", 0, {{"N2", 1}}},  // the whole text is trimmed first
      {"N2:1..5", qel::ErrorSyntax, {}},
      {"N2:1x", qel::ErrorSyntax, {}},
      {"N2:1e", qel::ErrorSyntax, {}},
      {"N2:1e999", qel::ErrorSyntax, {}},
      {"N2:-+1", qel::ErrorSyntax, {}},
      {"N2:+-1", qel::ErrorSyntax, {}},
      {"N2:++1", qel::ErrorSyntax, {}},
      {"N2:inf", qel::ErrorSyntax, {}},
      {"N2:nan", qel::ErrorSyntax, {}},
      {"N2:0x10", qel::ErrorSyntax, {}},
      {"N2:1,000.5", qel::ErrorSyntax, {}},
      {"N2:1;O2:2mol", qel::ErrorSyntax, {}},
      // Unbalanced braces anywhere.
      {"{N2:1;O2:1", qel::ErrorSyntax, {}},
      {"CO2:1;{N2:1;O2:1", qel::ErrorSyntax, {}},
      {"CO2:1;N2:1}", qel::ErrorSyntax, {}},
      {"N2}{:1", qel::ErrorSyntax, {}},
      {"{N2:1};O2:1}", qel::ErrorSyntax, {}},
      {"{{N2:1}:1", qel::ErrorSyntax, {}},
      {"Xe:1;{N2:1", qel::ErrorSyntax, {}},  // the braces are a syntax error before any name
      {"N2:1x;N2}", qel::ErrorSyntax, {}},
      // Unknown gases.
      {"Xe:1", qel::ErrorGasNotFound, {}},
      {"Xe", qel::ErrorGasNotFound, {}},
      {"N2:1;Xe", qel::ErrorGasNotFound, {}},
      {"{Xe:1}:1", qel::ErrorGasNotFound, {}},
      {"N2:1:1", qel::ErrorGasNotFound, {}},
      {"{N2:1}x", qel::ErrorGasNotFound, {}},
      // Negative amounts.
      {"N2:-1", qel::ErrorOutOfRange, {}},
      {"N2:1;O2:-0.5kg", qel::ErrorOutOfRange, {}},
  };
  return cases;
}

TEST_F(GasDatabaseTest, SpecificationForms) {
  for (const SpecificationCase& c : SpecificationCases()) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    CGasRecord* gas = nullptr;
    // ThrownCode gives 0 when nothing is thrown, which is why 0 marks an accepted row. After a
    // throw the assignment has not happened and gas is still null.
    EXPECT_EQ(ThrownCode([&] { gas = db->ParseGasString(c.text); }), c.code);
    // EXPECT_EQ does not end the test, so a row that was wrongly rejected gets here with a null
    // gas and must not be dereferenced.
    if (c.code != 0 || !gas) continue;
    for (const Fraction& f : c.fractions) {
      const double x = gas->MoleFraction(db->FindGasByName(f.gas));
      // NaN differs from itself, so EXPECT_NEAR would fail even when both sides are NaN. The
      // "N2:0" row needs this branch: its amounts add up to zero, and no share can be formed.
      if (std::isnan(f.volume))
        EXPECT_TRUE(std::isnan(x)) << f.gas;
      else
        EXPECT_NEAR(x, f.volume, 1e-15) << f.gas;
    }
    // Parsed again, from the cache or the name map: the same record.
    EXPECT_EQ(db->ParseGasString(c.text), gas);
  }
}

TEST_F(GasDatabaseTest, NestingIsBounded) {
  // As deep as the bound, and one level more, also when the inner levels are cached.
  EXPECT_EQ(ThrownCode([&] { Resolved(Nested(qel::kMaxGasSpecNesting, "N2:1").c_str()); }), 0);
  // This text contains the one accepted above as its inner part, so a cached inner level must not
  // let the extra level through.
  EXPECT_EQ(ThrownCode([&] { Resolved(Nested(qel::kMaxGasSpecNesting + 1, "N2:1").c_str()); }),
            qel::ErrorSyntax);
  // The bound also holds for a later component, after a valid one has been read. The joined string
  // is a temporary that lives to the end of the full expression, so its pointer stays valid
  // throughout the call.
  EXPECT_EQ(ThrownCode([&] { Resolved(("O2;" + Nested(qel::kMaxGasSpecNesting + 1, "N2")).c_str()); }),
            qel::ErrorSyntax);
  // Far deeper than any stack could follow.
  EXPECT_EQ(ThrownCode([&] { Resolved(Nested(1000000, "N2:1").c_str()); }), qel::ErrorSyntax);
  EXPECT_EQ(ThrownCode([&] { Resolved(std::string(1000000, '{').c_str()); }), qel::ErrorSyntax);
}

TEST_F(GasDatabaseTest, NullAndResourceTexts) {
  // Null is reported like an empty text, not as an unknown gas.
  EXPECT_EQ(ThrownCode([&] { db->ParseGasString(nullptr); }), qel::ErrorSyntax);
  // A small value is a string resource: an error text names no gas, and a missing one is empty.
  EXPECT_EQ(ThrownCode([&] { db->ParseGasString(reinterpret_cast<const char*>(117)); }),
            qel::ErrorGasNotFound);
  EXPECT_EQ(ThrownCode([&] { db->ParseGasString(reinterpret_cast<const char*>(5)); }), qel::ErrorSyntax);
}

TEST_F(GasDatabaseTest, RegisteredNamesResolveWithoutCaching) {
  EXPECT_EQ(db->ParseGasString("  AirMix  "), &Gas(18));
  EXPECT_EQ(db->ParseGasString("c2h6"), &Gas(14));
  // Has to come before the mixture below is parsed, since that adds entries.
  EXPECT_EQ(db->Cache().Size(), 0u);
  // Mixtures are cached under their trimmed text, nested ones under theirs.
  CGasRecord* mix = db->ParseGasString(" {N2:1;O2:1}:3;CO2:1 ");
  EXPECT_EQ(mix->Name(), "{N2:1;O2:1}:3;CO2:1");
  // One entry for the whole text and one for the nested "N2:1;O2:1". CO2 is a registered name and
  // adds none.
  EXPECT_EQ(db->Cache().Size(), 2u);
  // The inner text in lower case and without braces finds the record made above, so neither case
  // nor the enclosing braces matter to the cache.
  EXPECT_EQ(db->ParseGasString("n2:1;o2:1"), db->Cache().Find("N2:1;O2:1"));
  // Nitrogen, Gas(0), has this id too, so an id of 0 alone does not identify a record.
  EXPECT_EQ(mix->Id(), 0);
  EXPECT_TRUE(mix->HasFixedComposition());
}

TEST_F(GasDatabaseTest, FailedSpecificationsLeaveNoMixture) {
  // Components resolve from left to right: the nested blend is complete before Xe fails.
  EXPECT_EQ(ThrownCode([&] { db->ParseGasString("{N2:1;O2:1}:1;Xe"); }), qel::ErrorGasNotFound);
  // The nested mixture resolved before the failure stays cached; the failed one does not.
  EXPECT_EQ(db->Cache().Size(), 1u);
  EXPECT_NE(db->Cache().Find("N2:1;O2:1"), nullptr);
  // Cached mixtures are not counted among the registered gases, so the count stays at the built-in
  // 20.
  EXPECT_EQ(db->GasCount(), 20);
}

// An accepted row sets either moles or mass and leaves the other 0. The test derives the expected
// byMass from mass != 0, so a row with a zero mass such as "0kg" would not fit this table.
struct AmountCase {
  const char* text;
  std::int32_t code;
  double moles, mass;
};

// Percent divides by 100 and grams by 1000: "7%" is 0.07 moles and "1E+3G" is a mass of 1. Blanks
// may precede the number but not separate it from its unit. "1e-400" underflows to zero and is
// rejected, while the subnormal "1e-310" is accepted. A negative number passes here, though
// ParseGasString answers ErrorOutOfRange for one.
TEST(GasAmount, Table) {
  const AmountCase cases[] = {
      {"1", 0, 1, 0},          {"2.5", 0, 2.5, 0},        {"2,5", 0, 2.5, 0},       {" 3", 0, 3, 0},
      {"   3v", 0, 3, 0},      {"7%", 0, 0.07, 0},         {"2kg", 0, 0, 2},         {"2KG", 0, 0, 2},
      {"2kG", 0, 0, 2},        {"2m", 0, 0, 2},            {"2M", 0, 0, 2},          {"250g", 0, 0, 0.25},
      {"1e3", 0, 1000, 0},     {"1E+3G", 0, 0, 1},         {"-2", 0, -2, 0},         {"+.5e-1", 0, 0.05, 0},
      {"", 11, 0, 0},          {" ", 11, 0, 0},            {"kg", 11, 0, 0},         {"2 kg", 11, 0, 0},
      {"2\tkg", 11, 0, 0},     {"1.2.3", 11, 0, 0},        {"1e", 11, 0, 0},         {"e5", 11, 0, 0},
      {"1e400", 11, 0, 0},     {"-1e400kg", 11, 0, 0},     {"1e-400", 11, 0, 0},     {"1e-310", 0, 1e-310, 0},     {"5 %", 11, 0, 0},        {"5l", 11, 0, 0},
      {"5VV", 11, 0, 0},       {"0x1p3", 11, 0, 0},        {",", 11, 0, 0},          {"+", 11, 0, 0},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    qel::GasAmount a{};
    EXPECT_EQ(ThrownCode([&] { a = qel::ParseGasAmount(c.text); }), c.code);
    if (c.code) continue;
    EXPECT_DOUBLE_EQ(a.moles, c.moles);
    EXPECT_DOUBLE_EQ(a.mass, c.mass);
    EXPECT_EQ(a.byMass, c.mass != 0);
  }
}

// Switches the process locale to one that writes decimal commas for the test's duration;
// builds it from the system's locale sources when it is not installed.
class CommaLocale {
 public:
  CommaLocale() {
    // With a null name setlocale only reports the current locale. The result is copied because
    // later setlocale calls may overwrite the buffer it points to.
    m_old = std::setlocale(LC_ALL, nullptr);
    // A name that is not installed returns null and leaves the locale unchanged, so the next can
    // be tried.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "ru_RU.UTF-8", "German_Germany.1252", "Russian"})
      if (std::setlocale(LC_ALL, name)) return;
#if !defined(_WIN32)
    const auto dir = std::filesystem::temp_directory_path() / "qel_gas_locale";
    std::filesystem::create_directories(dir);
    const std::string command =
        "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    // The compiled locale stays in the temporary directory, so a later run finds it and skips
    // localedef.
    if (std::filesystem::exists(dir / "de_DE.UTF-8") || std::system(command.c_str()) == 0) {
      // Must precede setlocale, which searches LOCPATH for the locale's files.
      setenv("LOCPATH", dir.c_str(), 1);
      std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
#endif
  }
  ~CommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
  // Asks the C library for the separator in force, so it is right whichever way the constructor
  // ended, including when no locale could be set.
  bool Active() const { return std::localeconv()->decimal_point[0] == ','; }

 private:
  std::string m_old;
};

TEST_F(GasDatabaseTest, NumbersIgnoreTheProcessLocale) {
  CommaLocale locale;
  if (!locale.Active()) GTEST_SKIP() << "no locale with a decimal comma on this system";
  // Under a decimal comma, a locale-bound conversion would stop at the point and read 0.79 as 0.
  // The two spellings are different texts, so the second is not simply answered with the first
  // one's cache entry.
  CGasRecord& a = Resolved("N2:0.79;O2:0.21");
  CGasRecord& b = Resolved("N2:0,79;O2:0,21");
  EXPECT_NEAR(a.MoleFraction(&Gas(0)), 0.79, 1e-15);
  EXPECT_NEAR(b.MoleFraction(&Gas(0)), 0.79, 1e-15);
  EXPECT_STREQ(db->CompositionText(a), "N2:0.79;O2:0.21;");
  // Output has to keep the point as well. Small shares appear with a three-digit exponent and a
  // point even without decimals: 0.0003 is written "3.e-004".
  EXPECT_STREQ(db->CompositionText(Gas(18)), "N2:0.7803;O2:0.2099;CO2:3.e-004;Ar:9.4e-003;H2:1.e-004;");
}

}  // namespace
