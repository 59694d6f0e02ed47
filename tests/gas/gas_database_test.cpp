// The gases of a database: creating, mixing and deleting them, identifiers and names,
// reference counts, composition texts, and the cache following the gases it was built from.
#include <cmath>
#include <limits>
#include <string>

#include "gas_test_support.h"

namespace {

using gas_test::GasDatabaseTest;
using gas_test::Near;
using gas_test::ThrownCode;
using qel::CGasRecord;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Names match whatever their case, and a built-in mixture such as AirMix is found like a pure gas.
// An unknown name and a null pointer are told apart by their codes.
TEST_F(GasDatabaseTest, NamesAndIdentifiers) {
  const std::pair<const char*, std::int32_t> names[] = {
      {"N2", 0}, {"n2", 0}, {"AirMix", 18}, {"AIRMIX", 18}, {"airmix", 18},
      {"N2AirMix", 19}, {"n2air", 7}, {"C5H12", 17}, {"h2o", 4}};
  for (const auto& [name, id] : names) EXPECT_EQ(db->IdByName(name), id) << name;
  EXPECT_EQ(ThrownCode([&] { db->IdByName("Xe"); }), qel::ErrorGasNotFound);
  EXPECT_EQ(ThrownCode([&] { db->IdByName(nullptr); }), qel::ErrorBadParameters);
}

// A new gas takes the number of gases as its identifier, or the lowest free one from 20 up if that
// is taken. At first 20 gases hold 0 to 19, so the three creations give 20, 21 and 22.
TEST_F(GasDatabaseTest, NewGasesTakeIdentifiersFromTwentyUp) {
  EXPECT_EQ(db->NewGas(nullptr), 20);
  EXPECT_EQ(db->NewNamedGas("Mine"), 21);
  EXPECT_EQ(db->IdByName("MINE"), 21);
  EXPECT_EQ(db->NewGasFromString("N2:1;O2:1"), 22);
  EXPECT_EQ(db->GasCount(), 23);
  EXPECT_EQ(db->DeleteGas(20), 22);
  // The number of gases (22) is taken, so the lowest free one from 20 up.
  EXPECT_EQ(db->NewGas(nullptr), 20);
  // Deleting 19 leaves 22 gases, and 22 is still in use, as are 20 and 21. The next gas therefore
  // gets 23, and the gap at 19 is not refilled.
  EXPECT_EQ(db->DeleteGas(19), 22);
  EXPECT_EQ(db->NewGas(nullptr), 23);
  // After deleting everything the identifiers of the built-in mixtures stay unused.
  EXPECT_EQ(db->DeleteUserGases(), 18);
  // With 18 gases left the count itself would give 18, but the search starts at 20.
  EXPECT_EQ(db->NewGas(nullptr), 20);
  EXPECT_EQ(db->NewGas(nullptr), 21);
  EXPECT_EQ(ThrownCode([&] { db->GasById(18); }), qel::ErrorGasNotFound);
}

TEST_F(GasDatabaseTest, NamesAreUnique) {
  EXPECT_EQ(ThrownCode([&] { db->NewNamedGas("n2"); }), qel::ErrorGasNotFound);
  EXPECT_EQ(ThrownCode([&] { db->NewNamedGas(nullptr); }), qel::ErrorBadParameters);
  EXPECT_EQ(ThrownCode([&] { db->NewNamedGas(""); }), qel::ErrorBadParameters);
  // Blanks alone count as an empty name. An empty text handed to the parser is a syntax error
  // instead, as the next check shows.
  EXPECT_EQ(ThrownCode([&] { db->NewNamedGas(" \t "); }), qel::ErrorBadParameters);
  EXPECT_EQ(ThrownCode([&] { db->ParseGasString(""); }), qel::ErrorSyntax);
  const std::int32_t id = db->NewNamedGas("Fuel");
  EXPECT_EQ(ThrownCode([&] { db->NewNamedGas("FUEL"); }), qel::ErrorGasNotFound);
  // The refused names before this used up no identifier, so the next gas follows directly on Fuel.
  // Its text becomes its name, which makes the same text in lower case a duplicate below.
  EXPECT_EQ(db->NewGasFromString("CH4:1;C2H6:1"), id + 1);
  EXPECT_EQ(ThrownCode([&] { db->NewGasFromString("ch4:1;c2h6:1"); }), qel::ErrorGasNotFound);
  // As a text this would resolve to the built-in mixture, but registering it would give that name
  // to a second gas.
  EXPECT_EQ(ThrownCode([&] { db->NewGasFromString("AirMix"); }), qel::ErrorGasNotFound);
  EXPECT_EQ(db->GasCount(), 22);
}

TEST_F(GasDatabaseTest, DeletingGases) {
  struct Case {
    std::int32_t id;
    std::int32_t code;
  };
  // The cases run in order on one database: 19 can be deleted once, and the second attempt no
  // longer finds it. The smallest 32-bit integer has no positive counterpart, so negating it would
  // overflow.
  const Case cases[] = {{0, 2}, {17, 2}, {18, 2}, {-1, 2}, {-18, 2}, {25, 12}, {-19, 12},
                        {std::numeric_limits<std::int32_t>::min(), 12}, {19, 0}, {19, 12}};
  for (const Case& c : cases) EXPECT_EQ(ThrownCode([&] { db->DeleteGas(c.id); }), c.code) << c.id;
  EXPECT_EQ(db->GasCount(), 19);
  EXPECT_EQ(ThrownCode([&] { db->IdByName("N2AirMix"); }), qel::ErrorGasNotFound);
  // A fresh database: deleting all leaves exactly the 18 built-in gases.
  db = std::make_unique<qel::CGasDatabase>(&settings);
  db->NewNamedGas("A");
  db->NewGasFromString("N2:1");
  // Two gases were added to the 20 of a fresh database, and 18 remain: the two built-in mixtures
  // go along with the caller's gases.
  EXPECT_EQ(db->DeleteUserGases(), 18);
  EXPECT_EQ(db->Cache().Size(), 0u);
  for (std::int32_t id = 0; id < 18; ++id) EXPECT_EQ(Gas(id).Id(), id);
  for (const char* name : {"AirMix", "N2AirMix", "A", "N2:1"})
    EXPECT_EQ(ThrownCode([&] { db->IdByName(name); }), qel::ErrorGasNotFound) << name;
}

TEST_F(GasDatabaseTest, MixingByIdentifier) {
  const std::int32_t id = db->NewNamedGas("Mix");
  CGasRecord& mix = Gas(id);
  // An empty gas: no molar mass, range 200 K to 2500 K, fractions not a number.
  EXPECT_EQ(mix.MolarMass(), 0);
  EXPECT_EQ(mix.Cp(300), 0);
  EXPECT_EQ(mix.MinTemp(), 200);
  EXPECT_EQ(mix.MaxTemp(), 2500);
  EXPECT_TRUE(std::isnan(mix.MoleFraction(&Gas(0))));
  // The first component gives the mixture exactly its data, the range narrowed to its own.
  EXPECT_EQ(db->AddGasByVolume(id, 13, 1), 1);
  EXPECT_EQ(mix.MinTemp(), 273.15);
  EXPECT_EQ(mix.MaxTemp(), 773.15);
  // The comparisons are exact and must come before a second component is added, since from then on
  // the properties are weighted sums.
  for (double T : {300.0, 500.0, 700.0}) {
    EXPECT_EQ(mix.Cp(T), Gas(13).Cp(T));
    EXPECT_EQ(mix.Enthalpy(T), Gas(13).Enthalpy(T));
    EXPECT_EQ(mix.StandardEntropy(T), Gas(13).StandardEntropy(T));
  }
  // The same component again accumulates one amount; a mass amount by the source's M.
  EXPECT_EQ(db->AddGasByVolume(id, 13, 1), 1);
  // The mass divided by the molar mass 0.0300694 is 2 moles, which matches the two volume parts of
  // gas 13 gathered so far. Hence both mole fractions are 0.5.
  EXPECT_EQ(db->AddGasByMass(id, 14, 2 * 0.0300694), 2);
  EXPECT_DOUBLE_EQ(mix.MoleFraction(&Gas(13)), 0.5);
  EXPECT_DOUBLE_EQ(mix.MoleFraction(&Gas(14)), 0.5);
  EXPECT_TRUE(Near(mix.MolarMass(), 0.5 * (0.0160426 + 0.0300694), 1e-15));
  // Equal moles are not equal masses: 0.0300694 / 0.046112 is about 0.652.
  EXPECT_TRUE(Near(mix.MassFraction(&Gas(14)), 0.0300694 / (0.0160426 + 0.0300694), 1e-15));
  // Ideal mixing entropy of equal parts: R ln 2 per mole.
  const double sMix = 0.5 * (Gas(13).StandardEntropy(400) * 0.0160426 + Gas(14).StandardEntropy(400) * 0.0300694) +
                      qel::kMolarGasConstant * std::log(2.0);
  // Entropies are per unit of mass, so each is multiplied by its molar mass before the molar sums
  // are compared.
  EXPECT_TRUE(Near(mix.StandardEntropy(400) * mix.MolarMass(), sMix, 1e-12));
}

TEST_F(GasDatabaseTest, RefusedAmountsChangeNothing) {
  const std::int32_t id = db->NewGas(nullptr);
  const std::int32_t empty = db->NewGas(nullptr);
  db->AddGasByVolume(id, 0, 1);
  // Taken before the refused calls; every case is compared with these values, so a partly applied
  // amount would show up.
  const double cp = Gas(id).Cp(400), total = Gas(id).TotalMoles();
  struct Case {
    std::int32_t target, source;
    double amount;
    bool byMass;
    std::int32_t code;
  };
  // The mass 1e308 is finite, but dividing it by a molar mass far below 1 overflows to infinity. A
  // gas without amount has no molar mass to divide by, so even a mass of 0 of it is refused. A
  // zero amount of an ordinary gas is accepted.
  const Case cases[] = {
      {id, 1, -1, false, 2},   {id, 1, kNaN, false, 2},  {id, 1, kInf, false, 2}, {id, 1, -kInf, true, 2},
      {id, 1, kNaN, true, 2},  {id, 1, 1e308, true, 2},  {id, 1, -0.5, true, 2},  {id, empty, 1, true, 2},
      {id, empty, 0, true, 2}, {id, id, 1, false, 1},    {id, 99, 1, false, 12},  {99, 1, 1, false, 12},
      {id, 1, 0, false, 0},    {id, 1, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.target << " " << c.source << " " << c.amount << " " << c.byMass);
    EXPECT_EQ(ThrownCode([&] {
                c.byMass ? db->AddGasByMass(c.target, c.source, c.amount)
                         : db->AddGasByVolume(c.target, c.source, c.amount);
              }),
              c.code);
    // This holds for the accepted zero amounts too: they add no component.
    EXPECT_EQ(Gas(id).Components().size(), 1u);
    EXPECT_EQ(Gas(id).Cp(400), cp);
    EXPECT_EQ(Gas(id).TotalMoles(), total);
  }
}

TEST_F(GasDatabaseTest, BuiltinGasesCannotBeChanged) {
  // The source gets an amount first, because an empty source is refused with the same code and
  // would hide whether the target was the reason.
  const std::int32_t mine = db->NewGas(nullptr);
  db->AddGasByVolume(mine, 0, 1);
  const std::int32_t fromText = db->NewGasFromString("N2:1;O2:1");
  // A gas registered from a text is as fixed as the built-in ones; its name states its
  // composition, which a further amount would make untrue.
  for (std::int32_t target : {0, 6, 17, 18, 19, fromText}) {
    const double cp = Gas(target).Cp(500);
    EXPECT_EQ(ThrownCode([&] { db->AddGasByVolume(target, 1, 1); }), qel::ErrorOutOfRange) << target;
    EXPECT_EQ(ThrownCode([&] { db->AddGasByVolume(target, mine, 1); }), qel::ErrorOutOfRange) << target;
    EXPECT_EQ(Gas(target).Cp(500), cp);
  }
  EXPECT_STREQ(db->CompositionText(Gas(0)), "N2");
}

// The gases form a chain in which c holds b, b holds a and a holds gas 0. Adding c to a or to b
// would close a ring, and since mixtures hold counted references to their components, a ring would
// never be released.
TEST_F(GasDatabaseTest, CyclesAreRefused) {
  const std::int32_t a = db->NewGas(nullptr), b = db->NewGas(nullptr), c = db->NewGas(nullptr);
  db->AddGasByVolume(a, 0, 1);
  db->AddGasByVolume(b, a, 1);
  db->AddGasByVolume(c, b, 1);
  EXPECT_EQ(ThrownCode([&] { db->AddGasByVolume(a, a, 1); }), qel::ErrorBadParameters);
  EXPECT_EQ(ThrownCode([&] { db->AddGasByVolume(a, c, 1); }), qel::ErrorBadParameters);
  EXPECT_EQ(ThrownCode([&] { db->AddGasByVolume(b, c, 1); }), qel::ErrorBadParameters);
  EXPECT_TRUE(Gas(c).Contains(&Gas(a)));
  EXPECT_TRUE(Gas(c).Contains(&Gas(0)));
  EXPECT_FALSE(Gas(a).Contains(&Gas(c)));
  EXPECT_DOUBLE_EQ(Gas(c).MoleFraction(&Gas(0)), 1.0);
}

TEST_F(GasDatabaseTest, ReferencesKeepComponentsAlive) {
  const std::int32_t part = db->NewNamedGas("Part");
  db->AddGasByVolume(part, 0, 1);
  db->AddGasByVolume(part, 1, 1);
  // The pointer is kept because the record cannot be looked up by identifier once it is deleted,
  // while the mixture still holds it.
  CGasRecord* record = &Gas(part);
  const std::int32_t whole = db->NewGas(nullptr);
  db->AddGasByVolume(whole, part, 1);
  db->AddGasByVolume(whole, 3, 1);
  EXPECT_EQ(record->RefCount(), 2);  // the identifier map and the mixture
  CGasRecord* cached = db->ParseGasString("Part:1;Ar:1");
  EXPECT_EQ(record->RefCount(), 3);
  // Deleted by identifier: unreachable by id and name, alive in the mixture.
  db->DeleteGas(part);
  EXPECT_EQ(record->Id(), -1);
  // Of the three references, the identifier map's and the cached mixture's are gone; only the one
  // of the whole mixture is left.
  EXPECT_EQ(record->RefCount(), 1);
  EXPECT_EQ(ThrownCode([&] { db->IdByName("Part"); }), qel::ErrorGasNotFound);
  // Part is half gas 0 and makes up half of the whole, so 0.5 * 0.5 = 0.25.
  EXPECT_DOUBLE_EQ(Gas(whole).MoleFraction(&Gas(0)), 0.25);
  EXPECT_DOUBLE_EQ(Gas(whole).MoleFraction(record), 0.5);
  // The cached text named the deleted gas: it no longer resolves.
  (void)cached;
  EXPECT_EQ(ThrownCode([&] { db->ParseGasString("Part:1;Ar:1"); }), qel::ErrorGasNotFound);
}

TEST_F(GasDatabaseTest, CacheFollowsTheGasesItWasBuiltFrom) {
  // A caller's gas used by a cached text, then changed.
  const std::int32_t fuel = db->NewNamedGas("Fuel");
  db->AddGasByVolume(fuel, 13, 1);
  // Only the number is kept, not the record, since changing Fuel makes the cached mixture out of
  // date.
  const double before = db->ParseGasString("Fuel:1;N2:1")->Cp(400);
  db->AddGasByVolume(fuel, 14, 1);
  CGasRecord* after = db->ParseGasString("Fuel:1;N2:1");
  // Fuel is now equal parts of gases 13 and 14 and is half of the text's mixture, which gives
  // 0.25.
  EXPECT_DOUBLE_EQ(after->MoleFraction(&Gas(14)), 0.25);
  EXPECT_NE(after->Cp(400), before);
  EXPECT_TRUE(Near(after->Cp(400) * after->MolarMass(),
                   0.5 * Gas(fuel).Cp(400) * Gas(fuel).MolarMass() + 0.5 * Gas(0).Cp(400) * Gas(0).MolarMass(),
                   1e-12));
  // A deleted and re-created name, also inside a nested text.
  db->ParseGasString("{Fuel:1;O2:1}:1;N2:1");
  db->DeleteGas(fuel);
  const std::int32_t again = db->NewNamedGas("Fuel");
  db->AddGasByVolume(again, 15, 1);
  EXPECT_DOUBLE_EQ(db->ParseGasString("{Fuel:1;O2:1}:1;N2:1")->MoleFraction(&Gas(15)), 0.25);
  // A name registered after the text was cached takes precedence from then on.
  db->ParseGasString("N2:1");
  const std::int32_t shadow = db->NewNamedGas("n2:1");
  db->AddGasByVolume(shadow, 1, 1);
  // Names are looked up before a text is parsed and without regard to case, so the registered gas
  // itself comes back, not the cached mixture. The next check shows the same for a text in braces.
  EXPECT_EQ(db->ParseGasString("N2:1"), &Gas(shadow));
  EXPECT_EQ(db->ParseGasString("{N2:1}:1;Ar:1")->MoleFraction(&Gas(1)), 0.5);
}

TEST_F(GasDatabaseTest, CachePruning) {
  CGasRecord* keep = db->ParseGasString("{N2:1;O2:1}:1;{CO2;H2O}:1");
  db->ParseGasString("Ar:1");
  db->ParseGasString("{Ne:1}:1;Ar:2");
  // Nested texts have entries of their own: three for the first text, one for the second and two
  // for the third.
  EXPECT_EQ(db->Cache().Size(), 6u);
  db->Cache().Prune(keep);
  // The kept record stays together with the two mixtures nested in it.
  EXPECT_EQ(db->Cache().Size(), 3u);
  EXPECT_EQ(db->Cache().Find("N2:1;O2:1"), keep->Components()[0].gas);
  EXPECT_EQ(db->Cache().Find("Ar:1"), nullptr);
  // Past the limit the cache is pruned around the record in hand at once.
  for (int i = 0; db->Cache().Size() <= qel::kGasCacheLimit; ++i)
    db->ParseGasString(("N2:" + std::to_string(i + 1) + ";O2:1").c_str());
  // Parsing alone lets the cache grow past its limit, which is how the loop above ends; resolving
  // prunes it. What stays is this text and the mixture nested in it.
  CGasRecord* last = db->ResolveGasString("{N2:1;O2:1}:1;Ar:7");
  EXPECT_EQ(db->Cache().Size(), 2u);
  EXPECT_EQ(db->Cache().Find("{N2:1;O2:1}:1;Ar:7"), last);
  db->Cache().Prune(nullptr);
  EXPECT_EQ(db->Cache().Size(), 0u);
}

struct FormatCase {
  double x;
  const char* text;
};

TEST(CompositionNumber, Format) {
  // At most 15 significant digits are written, trailing zeros are dropped and the decimal point
  // stays. Rounding comes before the choice of form: 0.09999999999999999 rounds to 0.1 and is
  // written plainly, while 0.0999999999999 stays below 0.1 and gets an exponent of at least three
  // digits. At the upper end 1e14 is still plain and 1e15 is not.
  const FormatCase cases[] = {
      {0.7803, "0.7803"},    {0.0094, "9.4e-003"},   {0.0001, "1.e-004"},  {1, "1."},
      {0.5, "0.5"},          {0.1, "0.1"},           {0.09999999999999999, "0.1"},
      {0.0999999999999, "9.99999999999e-002"},       {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},                {0.78029999999999984, "0.7803"},
      {123.25, "123.25"},    {1e14, "100000000000000."}, {1e15, "1.e+015"},
      {1.5e-300, "1.5e-300"}, {kNaN, "nan"},
  };
  for (const FormatCase& c : cases) {
    char out[40];
    const std::size_t n = qel::FormatCompositionNumber(c.x, out);
    EXPECT_STREQ(out, c.text) << c.x;
    // The returned length leaves out the terminating zero.
    EXPECT_EQ(n, std::string(c.text).size());
  }
}

TEST_F(GasDatabaseTest, CompositionTexts) {
  struct Case {
    const char* gas;
    const char* text;
  };
  // Components come in the database's order, not the text's, and as fractions of the whole. Nested
  // mixtures are broken down to pure gases: nitrogen in the last case is 0.5 * 0.5 + 0.5 * 0.7803
  // = 0.64015. A gas that is not a mixture gives just its name.
  const Case cases[] = {
      {"N2", "N2"},
      {"Air", "Air"},
      {"AirMix", "N2:0.7803;O2:0.2099;CO2:3.e-004;Ar:9.4e-003;H2:1.e-004;"},
      {"N2AirMix", "N2:0.9876;CO2:4.e-004;Ar:1.19e-002;H2:1.e-004;"},
      {"N2:1;O2:1", "N2:0.5;O2:0.5;"},
      {"O2:1;N2:3", "N2:0.75;O2:0.25;"},
      {"N2:1", "N2:1.;"},
      {"{N2:1;O2:1}:1;AirMix:1", "N2:0.64015;O2:0.35495;CO2:1.5e-004;Ar:4.7e-003;H2:5.e-005;"},
  };
  for (const Case& c : cases) EXPECT_STREQ(db->CompositionText(Resolved(c.gas)), c.text) << c.gas;
  // A gas without amount has no composition, and none is written for it; nor does it become
  // a part of another gas.
  const std::int32_t empty = db->NewGas(nullptr);
  EXPECT_EQ(ThrownCode([&] { db->CompositionText(Gas(empty)); }), qel::ErrorOutOfRange);
  EXPECT_STREQ(db->CompositionText(Gas(0)), "N2");
  EXPECT_EQ(ThrownCode([&] { db->CompositionText(Resolved("N2:0;O2:0")); }), qel::ErrorOutOfRange);
  EXPECT_STREQ(db->CompositionText(Gas(0)), "N2");
  const std::int32_t outer = db->NewGas(nullptr);
  EXPECT_EQ(ThrownCode([&] { db->AddGasByVolume(outer, empty, 1); }), qel::ErrorOutOfRange);
  EXPECT_FALSE(Gas(outer).HasAmount());
  EXPECT_TRUE(Gas(outer).Components().empty());
}

TEST(CompositionText, EachDatabaseHasItsOwnBuffer) {
  qel::CalcSettings s1, s2;
  qel::CGasDatabase a(&s1), b(&s2);
  const char* textA = a.CompositionText(a.GasById(18));
  const char* textB = b.CompositionText(b.GasById(0));
  EXPECT_NE(textA, textB);
  // The first text is read only after the second database has written its own, so a shared buffer
  // would show here.
  EXPECT_STREQ(textA, "N2:0.7803;O2:0.2099;CO2:3.e-004;Ar:9.4e-003;H2:1.e-004;");
  EXPECT_STREQ(textB, "N2");
}

TEST_F(GasDatabaseTest, SharedSubMixturesStayLinear) {
  // Each level holds both gases of the level below: 2^n paths lead down to the bottom, and
  // every walk must still visit each gas once.
  const int levels = 80;
  std::int32_t a = db->NewGas(nullptr), b = db->NewGas(nullptr);
  db->AddGasByVolume(a, 0, 1);
  db->AddGasByVolume(b, 1, 1);
  double fa = 1, fb = 0;  // nitrogen fraction of a and b
  for (int i = 0; i < levels; ++i) {
    const std::int32_t na = db->NewGas(nullptr), nb = db->NewGas(nullptr);
    db->AddGasByVolume(na, a, 1);
    db->AddGasByVolume(na, b, 1);
    db->AddGasByVolume(nb, a, 1);
    db->AddGasByVolume(nb, b, 2);
    // Both new fractions need both old ones, so they are computed before either is replaced. The
    // first step gives 1/2 and 1/3, the second 5/12 and 7/18.
    const double ga = (fa + fb) / 2, gb = (fa + 2 * fb) / 3;
    fa = ga;
    fb = gb;
    a = na;
    b = nb;
  }
  EXPECT_TRUE(Near(Gas(a).MoleFraction(&Gas(0)), fa, 1e-12));
  EXPECT_TRUE(Near(Gas(b).MoleFraction(&Gas(0)), fb, 1e-12));
  EXPECT_TRUE(Gas(a).Contains(&Gas(1)));
  EXPECT_FALSE(Gas(a).Contains(&Gas(2)));
  // Gas 21 is the first b, at the very bottom, so the cycle check has to search all the levels
  // below a to find it.
  EXPECT_EQ(ThrownCode([&] { db->AddGasByVolume(21, a, 1); }), qel::ErrorBadParameters);
  EXPECT_STREQ(db->CompositionText(Gas(b)),
               ("N2:" + [&] { char t[40]; qel::FormatCompositionNumber(fb, t); return std::string(t); }() +
                ";O2:" + [&] { char t[40]; qel::FormatCompositionNumber(1 - fb, t); return std::string(t); }() + ";")
                   .c_str());
}

TEST_F(GasDatabaseTest, LongChainsOfMixtures) {
  // Walks and destruction need no recursion, however deep mixtures hold each other.
  const std::int32_t holders = Gas(0).RefCount();  // the identifier map and both air mixtures
  // The records are made directly and get no identifier, so the creator's reference is the only
  // one at first. Adding a record to the next one takes a second, which lets the loop give up its
  // own.
  CGasRecord* top = new CGasRecord(&settings, nullptr, db.get());
  top->AddAmount(&Gas(0), 1, Gas(0).MolarMass());
  for (int i = 0; i < 200000; ++i) {
    CGasRecord* next = new CGasRecord(&settings, nullptr, db.get());
    next->AddAmount(top, 1, top->MolarMass());
    top->Release();  // now held by `next` only
    top = next;
  }
  EXPECT_DOUBLE_EQ(top->MoleFraction(&Gas(0)), 1.0);
  EXPECT_TRUE(top->Contains(&Gas(0)));
  EXPECT_FALSE(top->Contains(&Gas(1)));
  // Only the lowest record holds gas 0 directly, so the whole chain adds a single reference.
  EXPECT_EQ(Gas(0).RefCount(), holders + 1);
  // Releasing the top frees the chain link by link down to the lowest record, which then gives
  // back its reference to gas 0.
  top->Release();
  EXPECT_EQ(Gas(0).RefCount(), holders);
}

}  // namespace
