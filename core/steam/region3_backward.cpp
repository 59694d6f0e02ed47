// Region 3 backward equations with the coefficients of IAPWS SR3-03 (T and v of (p,h) and
// (p,s)) and SR4-04 (p of (h,s)), the subregion boundaries and the refinements on the
// basic equation.
#include "region3_backward.h"

#include <cmath>
#include <limits>

#include "../numeric/power_sum.h"
#include "../numeric/solver.h"
#include "region3.h"
#include "water_constants.h"

namespace qel::steam::region3 {
namespace {

// T3a(p,h): T/760 K = sum n (pi + 0.240)^I (eta - 0.615)^J, pi = p/100 MPa, eta = h/2300 kJ/kg.
constexpr Term kT3aPH[] = {
    {-12, 0, -0.133645667811215e-6},
    {-12, 1, 0.455912656802978e-5},
    {-12, 2, -0.146294640700979e-4},
    {-12, 6, 0.639341312970080e-2},
    {-12, 14, 0.372783927268847e3},
    {-12, 16, -0.718654377460447e4},
    {-12, 20, 0.573494752103400e6},
    {-12, 22, -0.267569329111439e7},
    {-10, 1, -0.334066283302614e-4},
    {-10, 5, -0.245479214069597e-1},
    {-10, 12, 0.478087847764996e2},
    {-8, 0, 0.764664131818904e-5},
    {-8, 2, 0.128350627676972e-2},
    {-8, 4, 0.171219081377331e-1},
    {-8, 10, -0.851007304583213e1},
    {-5, 2, -0.136513461629781e-1},
    {-3, 0, -0.384460997596657e-5},
    {-2, 1, 0.337423807911655e-2},
    {-2, 3, -0.551624873066791},
    {-2, 4, 0.729202277107470},
    {-1, 0, -0.992522757376041e-2},
    {-1, 2, -0.119308831407288},
    {0, 0, 0.793929190615421},
    {0, 1, 0.454270731799386},
    {1, 1, 0.209998591259910},
    {3, 0, -0.642109823904738e-2},
    {3, 1, -0.235155868604540e-1},
    {4, 0, 0.252233108341612e-2},
    {4, 3, -0.764885133368119e-2},
    {10, 4, 0.136176427574291e-1},
    {12, 5, -0.133027883575669e-1},
};

// T3b(p,h): T/860 K = sum n (pi + 0.298)^I (eta - 0.720)^J, eta = h/2800 kJ/kg.
constexpr Term kT3bPH[] = {
    {-12, 0, 0.323254573644920e-4},
    {-12, 1, -0.127575556587181e-3},
    {-10, 0, -0.475851877356068e-3},
    {-10, 1, 0.156183014181602e-2},
    {-10, 5, 0.105724860113781},
    {-10, 10, -0.858514221132534e2},
    {-10, 12, 0.724140095480911e3},
    {-8, 0, 0.296475810273257e-2},
    {-8, 1, -0.592721983365988e-2},
    {-8, 2, -0.126305422818666e-1},
    {-8, 4, -0.115716196364853},
    {-8, 10, 0.849000969739595e2},
    {-6, 0, -0.108602260086615e-1},
    {-6, 1, 0.154304475328851e-1},
    {-6, 2, 0.750455441524466e-1},
    {-4, 0, 0.252520973612982e-1},
    {-4, 1, -0.602507901232996e-1},
    {-3, 5, -0.307622221350501e1},
    {-2, 0, -0.574011959864879e-1},
    {-2, 4, 0.503471360939849e1},
    {-1, 2, -0.925081888584834},
    {-1, 4, 0.391733882917546e1},
    {-1, 6, -0.773146007130190e2},
    {-1, 10, 0.949308762098587e4},
    {-1, 14, -0.141043719679409e7},
    {-1, 16, 0.849166230819026e7},
    {0, 0, 0.861095729446704},
    {0, 2, 0.323346442811720},
    {1, 1, 0.873281936020439},
    {3, 1, -0.436653048526683},
    {5, 1, 0.286596714529479},
    {6, 1, -0.131778331276228},
    {8, 1, 0.676682064330275e-2},
};

// v3a(p,h): v/0.0028 m3/kg = sum n (pi + 0.128)^I (eta - 0.727)^J, eta = h/2100 kJ/kg.
constexpr Term kV3aPH[] = {
    {-12, 6, 0.529944062966028e-2},
    {-12, 8, -0.170099690234461},
    {-12, 12, 0.111323814312927e2},
    {-12, 18, -0.217898123145125e4},
    {-10, 4, -0.506061827980875e-3},
    {-10, 7, 0.556495239685324},
    {-10, 10, -0.943672726094016e1},
    {-8, 5, -0.297856807561527},
    {-8, 12, 0.939353943717186e2},
    {-6, 3, 0.192944939465981e-1},
    {-6, 4, 0.421740664704763},
    {-6, 22, -0.368914126282330e7},
    {-4, 2, -0.737566847600639e-2},
    {-4, 3, -0.354753242424366},
    {-3, 7, -0.199768169338727e1},
    {-2, 3, 0.115456297059049e1},
    {-2, 16, 0.568366875815960e4},
    {-1, 0, 0.808169540124668e-2},
    {-1, 1, 0.172416341519307},
    {-1, 2, 0.104270175292927e1},
    {-1, 3, -0.297691372792847},
    {0, 0, 0.560394465163593},
    {0, 1, 0.275234661176914},
    {1, 0, -0.148347894866012},
    {1, 1, -0.651142513478515e-1},
    {1, 2, -0.292468715386302e1},
    {2, 0, 0.664876096952665e-1},
    {2, 2, 0.352335014263844e1},
    {3, 0, -0.146340792313332e-1},
    {4, 2, -0.224503486668184e1},
    {5, 2, 0.110533464706142e1},
    {8, 2, -0.408757344495612e-1},
};

// v3b(p,h): v/0.0088 m3/kg = sum n (pi + 0.0661)^I (eta - 0.720)^J, eta = h/2800 kJ/kg.
constexpr Term kV3bPH[] = {
    {-12, 0, -0.225196934336318e-8},
    {-12, 1, 0.140674363313486e-7},
    {-8, 0, 0.233784085280560e-5},
    {-8, 1, -0.331833715229001e-4},
    {-8, 3, 0.107956778514318e-2},
    {-8, 6, -0.271382067378863},
    {-8, 7, 0.107202262490333e1},
    {-8, 8, -0.853821329075382},
    {-6, 0, -0.215214194340526e-4},
    {-6, 1, 0.769656088222730e-3},
    {-6, 2, -0.431136580433864e-2},
    {-6, 5, 0.453342167309331},
    {-6, 6, -0.507749535873652},
    {-6, 10, -0.100475154528389e3},
    {-4, 3, -0.219201924648793},
    {-4, 6, -0.321087965668917e1},
    {-4, 10, 0.607567815637771e3},
    {-3, 0, 0.557686450685932e-3},
    {-3, 2, 0.187499040029550},
    {-2, 1, 0.905368030448107e-2},
    {-2, 2, 0.285417173048685},
    {-1, 0, 0.329924030996098e-1},
    {-1, 1, 0.239897419685483},
    {-1, 4, 0.482754995951394e1},
    {-1, 5, -0.118035753702231e2},
    {0, 0, 0.169490044091791},
    {1, 0, -0.179967222507787e-1},
    {1, 1, 0.371810116332674e-1},
    {2, 2, -0.536288335065096e-1},
    {2, 6, 0.160697101092520e1},
};

// T3a(p,s): T/760 K = sum n (pi + 0.240)^I (sigma - 0.703)^J, sigma = s/4.4 kJ/(kg K).
constexpr Term kT3aPS[] = {
    {-12, 28, 0.150042008263875e10},
    {-12, 32, -0.159397258480424e12},
    {-10, 4, 0.502181140217975e-3},
    {-10, 10, -0.672057767855466e2},
    {-10, 12, 0.145058545404456e4},
    {-10, 14, -0.823889534888890e4},
    {-8, 5, -0.154852214233853},
    {-8, 7, 0.112305046746695e2},
    {-8, 8, -0.297000213482822e2},
    {-8, 28, 0.438565132635495e11},
    {-6, 2, 0.137837838635464e-2},
    {-6, 6, -0.297478527157462e1},
    {-6, 32, 0.971777947349413e13},
    {-5, 0, -0.571527767052398e-4},
    {-5, 14, 0.288307949778420e5},
    {-5, 32, -0.744428289262703e14},
    {-4, 6, 0.128017324848921e2},
    {-4, 10, -0.368275545889071e3},
    {-4, 36, 0.664768904779177e16},
    {-2, 1, 0.449359251958880e-1},
    {-2, 4, -0.422897836099655e1},
    {-1, 1, -0.240614376434179},
    {-1, 6, -0.474341365254924e1},
    {0, 0, 0.724093999126110},
    {0, 1, 0.923874349695897},
    {0, 4, 0.399043655281015e1},
    {1, 0, 0.384066651868009e-1},
    {2, 0, -0.359344365571848e-2},
    {2, 3, -0.735196448821653},
    {3, 2, 0.188367048396131},
    {8, 0, 0.141064266818704e-3},
    {8, 1, -0.257418501496337e-2},
    {10, 2, 0.123220024851555e-2},
};

// T3b(p,s): T/860 K = sum n (pi + 0.760)^I (sigma - 0.818)^J, sigma = s/5.3 kJ/(kg K).
constexpr Term kT3bPS[] = {
    {-12, 1, 0.527111701601660},
    {-12, 3, -0.401317830052742e2},
    {-12, 4, 0.153020073134484e3},
    {-12, 7, -0.224799398218827e4},
    {-8, 0, -0.193993484669048},
    {-8, 1, -0.140467557893768e1},
    {-8, 3, 0.426799878114024e2},
    {-6, 0, 0.752810643416743},
    {-6, 2, 0.226657238616417e2},
    {-6, 4, -0.622873556909932e3},
    {-5, 0, -0.660823667935396},
    {-5, 1, 0.841267087271658},
    {-5, 2, -0.253717501764397e2},
    {-5, 4, 0.485708963532948e3},
    {-5, 6, 0.880531517490555e3},
    {-4, 12, 0.265015592794626e7},
    {-3, 1, -0.359287150025783},
    {-3, 6, -0.656991567673753e3},
    {-2, 2, 0.241768149185367e1},
    {0, 0, 0.856873461222588},
    {2, 1, 0.655143675313458},
    {3, 1, -0.213535213206406},
    {4, 0, 0.562974957606348e-2},
    {5, 24, -0.316955725450471e15},
    {6, 0, -0.699997000152457e-3},
    {8, 3, 0.119845803210767e-1},
    {12, 1, 0.193848122022095e-4},
    {14, 2, -0.215095749182309e-4},
};

// v3a(p,s): v/0.0028 m3/kg = sum n (pi + 0.187)^I (sigma - 0.755)^J, sigma = s/4.4 kJ/(kg K).
constexpr Term kV3aPS[] = {
    {-12, 10, 0.795544074093975e2},
    {-12, 12, -0.238261242984590e4},
    {-12, 14, 0.176813100617787e5},
    {-10, 4, -0.110524727080379e-2},
    {-10, 8, -0.153213833655326e2},
    {-10, 10, 0.297544599376982e3},
    {-10, 20, -0.350315206871242e8},
    {-8, 5, 0.277513761062119},
    {-8, 6, -0.523964271036888},
    {-8, 14, -0.148011182995403e6},
    {-8, 16, 0.160014899374266e7},
    {-6, 28, 0.170802322663427e13},
    {-5, 1, 0.246866996006494e-3},
    {-4, 5, 0.165326084797980e1},
    {-3, 2, -0.118008384666987},
    {-3, 4, 0.253798642355900e1},
    {-2, 3, 0.965127704669424},
    {-2, 8, -0.282172420532826e2},
    {-1, 1, 0.203224612353823},
    {-1, 2, 0.110648186063513e1},
    {0, 0, 0.526127948451280},
    {0, 1, 0.277000018736321},
    {0, 3, 0.108153340501132e1},
    {1, 0, -0.744127885357893e-1},
    {2, 0, 0.164094443541384e-1},
    {4, 2, -0.680468275301065e-1},
    {5, 2, 0.257988576101640e-1},
    {6, 0, -0.145749861944416e-3},
};

// v3b(p,s): v/0.0088 m3/kg = sum n (pi + 0.298)^I (sigma - 0.816)^J, sigma = s/5.3 kJ/(kg K).
constexpr Term kV3bPS[] = {
    {-12, 0, 0.591599780322238e-4},
    {-12, 1, -0.185465997137856e-2},
    {-12, 2, 0.104190510480013e-1},
    {-12, 3, 0.598647302038590e-2},
    {-12, 5, -0.771391189901699},
    {-12, 6, 0.172549765557036e1},
    {-10, 0, -0.467076079846526e-3},
    {-10, 1, 0.134533823384439e-1},
    {-10, 2, -0.808094336805495e-1},
    {-10, 4, 0.508139374365767},
    {-8, 0, 0.128584643361683e-2},
    {-5, 1, -0.163899353915435e1},
    {-5, 2, 0.586938199318063e1},
    {-5, 3, -0.292466667918613e1},
    {-4, 0, -0.614076301499537e-2},
    {-4, 1, 0.576199014049172e1},
    {-4, 2, -0.121613320606788e2},
    {-4, 3, 0.167637540957944e1},
    {-3, 1, -0.744135838773463e1},
    {-2, 0, 0.378168091437659e-1},
    {-2, 1, 0.401432203027688e1},
    {-2, 2, 0.160279837479185e2},
    {-2, 3, 0.317848779347728e1},
    {-2, 4, -0.358362310304853e1},
    {-2, 12, -0.115995260446827e7},
    {0, 0, 0.199256573577909},
    {0, 1, -0.122270624794624},
    {0, 2, -0.191449143716586e2},
    {1, 0, -0.150448002905284e-1},
    {1, 2, 0.146407900162154e2},
    {2, 2, -0.327477787188230e1},
};

// p3a(h,s): p/99 MPa = sum n (eta - 1.01)^I (sigma - 0.750)^J, eta = h/2300 kJ/kg,
// sigma = s/4.4 kJ/(kg K).
constexpr Term kP3aHS[] = {
    {0, 0, 0.770889828326934e1},
    {0, 1, -0.260835009128688e2},
    {0, 5, 0.267416218930389e3},
    {1, 0, 0.172221089496844e2},
    {1, 3, -0.293542332145970e3},
    {1, 4, 0.614135601882478e3},
    {1, 8, -0.610562757725674e5},
    {1, 14, -0.651272251118219e8},
    {2, 6, 0.735919313521937e5},
    {2, 16, -0.116646505914191e11},
    {3, 0, 0.355267086434461e2},
    {3, 2, -0.596144543825955e3},
    {3, 3, -0.475842430145708e3},
    {4, 0, 0.696781965359503e2},
    {4, 1, 0.335674250377312e3},
    {4, 4, 0.250526809130882e5},
    {4, 5, 0.146997380630766e6},
    {5, 28, 0.538069315091534e20},
    {6, 28, 0.143619827291346e22},
    {7, 24, 0.364985866165994e20},
    {8, 1, -0.254741561156775e4},
    {10, 32, 0.240120197096563e28},
    {10, 36, -0.393847464679496e30},
    {14, 22, 0.147073407024852e25},
    {18, 28, -0.426391250432059e32},
    {20, 36, 0.194509340621077e39},
    {22, 16, 0.666212132114896e24},
    {22, 28, 0.706777016552858e34},
    {24, 36, 0.175563621975576e42},
    {28, 16, 0.108408607429124e29},
    {28, 36, 0.730872705175151e44},
    {32, 10, 0.159145847398870e25},
    {32, 28, 0.377121605943324e41},
};

// p3b(h,s): 16.6 MPa/p = sum n (eta - 0.681)^I (sigma - 0.792)^J, eta = h/2800 kJ/kg,
// sigma = s/5.3 kJ/(kg K).
constexpr Term kP3bHS[] = {
    {-12, 2, 0.125244360717979e-12},
    {-12, 10, -0.126599322553713e-1},
    {-12, 12, 0.506878030140626e1},
    {-12, 14, 0.317847171154202e2},
    {-12, 20, -0.391041161399932e6},
    {-10, 2, -0.975733406392044e-10},
    {-10, 10, -0.186312419488279e2},
    {-10, 14, 0.510973543414101e3},
    {-10, 18, 0.373847005822362e6},
    {-8, 2, 0.299804024666572e-7},
    {-8, 8, 0.200544393820342e2},
    {-6, 2, -0.498030487662829e-5},
    {-6, 6, -0.102301806360030e2},
    {-6, 7, 0.552819126990325e2},
    {-6, 8, -0.206211367510878e3},
    {-5, 10, -0.794012232324823e4},
    {-4, 4, 0.782248472028153e1},
    {-4, 5, -0.586544326902468e2},
    {-4, 8, 0.355073647696481e4},
    {-3, 1, -0.115303107290162e-3},
    {-3, 3, -0.175092403171802e1},
    {-3, 5, 0.257981687748160e3},
    {-3, 6, -0.727048374179467e3},
    {-2, 0, 0.121644822609198e-3},
    {-2, 1, 0.393137871762692e-1},
    {-1, 0, 0.704181005909296e-2},
    {0, 3, -0.829108200698110e2},
    {2, 0, -0.265178818131250},
    {2, 1, 0.137531682453991e2},
    {5, 0, -0.522394090753046e2},
    {6, 1, 0.240556298941048e4},
    {8, 1, -0.227361631268929e5},
    {10, 1, 0.890746343932567e5},
    {14, 3, -0.239234565822486e8},
    {14, 7, 0.568795808129714e10},
};
// h_3ab(p)/1 kJ/kg = n1 + n2 pi + n3 pi^2 + n4 pi^3, pi = p/1 MPa.
constexpr double kB3ab1 = 2014.64004206875;
// Fitted coefficients of a cubic whose pressure is in MPa and whose result is in kJ/kg, while
// callers work in Pa and J/kg. EnthalpyB3ab converts on both sides, so the numbers stay as
// published and must not be rescaled here.
constexpr double kB3ab2 = 3.74696550136983;
constexpr double kB3ab3 = -0.0219921901054187;
constexpr double kB3ab4 = 8.7513168600995e-5;

constexpr double R = kGasConstant;

// The table is a template argument, so each coefficient set gets its own instantiation with
// exponents known at compile time. Many tables hold negative exponents of x, so a caller must pass
// an x that is not zero.
template <const auto& Terms>
double Sum(double x, double y) {
  return EvaluateTerms<Terms, kSum>(x, y).f;
}

// Pressure of the (p,h) and (p,s) equations in units of 100 MPa.
constexpr double ReducedPressure(double p) { return p / 100e6; }

// ---- Subregion choices. ----
bool Is3aPH(double p, double h) { return h <= EnthalpyB3ab(p); }
// The critical entropy itself belongs to 3a. This test serves both the (p,s) and the (h,s)
// equations, so one s selects the same side for p(h,s) and for the v(p,s) evaluated after it.
bool Is3aEntropy(double s) { return s <= kCriticalEntropy; }

// The subregion follows from h against a boundary that moves with p, unlike the entropy test,
// which ignores p. For one (h,s) state near the boundary the two tests can therefore pick
// different sides, for example p from 3a and T from 3b.
double BackwardTPH(double p, double h) { return Is3aPH(p, h) ? T3aPH(p, h) : T3bPH(p, h); }
double BackwardVPH(double p, double h) { return Is3aPH(p, h) ? V3aPH(p, h) : V3bPH(p, h); }
double BackwardTPS(double p, double s) { return Is3aEntropy(s) ? T3aPS(p, s) : T3bPS(p, s); }
double BackwardVPS(double p, double s) { return Is3aEntropy(s) ? V3aPS(p, s) : V3bPS(p, s); }
// No pressure is known yet at this point, so only the entropy can choose the equation. The result
// then serves as the p of the (p,h) and (p,s) equations.
double BackwardPHS(double h, double s) { return Is3aEntropy(s) ? P3aHS(h, s) : P3bHS(h, s); }

// ---- The basic equation at one (rho,T) as the refinements need it. ----
struct State3 {
  // The entropy is NAN when the state comes from StateAt<false>; the other members are filled in
  // both variants.
  double p, h, s, cv;
  // Together with dpdT and cv this is enough for all the slopes of h and s below, so one pass over
  // the basic equation supplies the whole Newton matrix.
  double dpdrho;  // (dp/drho)_T
  double dpdT;    // (dp/dT)_rho
};

// The state of one pass of a solver. Residuals that are not finite (NaN or infinite input,
// an iterate that left the positive densities) can never meet a stop test: ErrorNoRoot at
// once instead of at the iteration limit.
void RequireFinite(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) Fail(ErrorNoRoot);
}

// With the entropy only where it is asked for (it alone takes phi, and with it a logarithm).
template <bool kEntropy = true>
State3 StateAt(double rho, double T) {
  // Without the entropy, phi comes back as 0 while the derivatives keep the same bits. The
  // pressure, enthalpy, heat capacity and slopes are thus identical in both variants.
  const ReducedHelmholtz f = kEntropy ? Helmholtz3RT(rho, T) : Helmholtz3RTDerivatives(rho, T);
  const double RT = R * T;
  State3 st;
  st.p = rho * RT * f.deltaPhiD;
  st.h = RT * (f.tauPhiT + f.deltaPhiD);
  // NAN stands in when phi was not evaluated. Using the phi of 0 instead would give a finite but
  // wrong entropy that no finiteness test could catch.
  st.s = kEntropy ? R * (f.tauPhiT - f.phi) : NAN;
  st.cv = -R * f.tau2PhiTT;
  // The pressure is proportional to delta squared times phi_delta at fixed T. Differentiating the
  // square gives the factor 2, and the change of phi_delta gives the second-derivative term.
  st.dpdrho = RT * (2.0 * f.deltaPhiD + f.delta2PhiDD);
  // The minus sign comes from tau = 647.096 K/T, which falls as T rises: T times d/dT equals minus
  // tau times d/dtau.
  st.dpdT = rho * R * (f.deltaPhiD - f.deltaTauPhiDT);
  return st;
}

// (dh/drho)_T and (dh/dT)_rho, (ds/drho)_T and (ds/dT)_rho.
double EnthalpySlopeRho(const State3& st, double rho, double T) {
  // Follows from dh = T ds + v dp at constant T, with ds/drho = -dpdT/rho^2 from EntropySlopeRho
  // and v = 1/rho. If the entropy slope changes, this one must change with it, or the Newton
  // matrix no longer matches its residuals.
  return st.dpdrho / rho - T * st.dpdT / (rho * rho);
}
// At constant density h = u + p/rho changes by cv through u and by dpdT/rho through the pressure
// term.
double EnthalpySlopeT(const State3& st, double rho) { return st.cv + st.dpdT / rho; }
// A Maxwell relation: (ds/dv)_T equals (dp/dT)_v, and dv = -drho/rho^2 brings the sign and the
// square.
double EntropySlopeRho(const State3& st, double rho) { return -st.dpdT / (rho * rho); }
double EntropySlopeT(const State3& st, double T) { return st.cv / T; }

}  // namespace

// ---- Boundaries ----

double EnthalpyB3ab(double p) {
  // The boundary polynomial takes its pressure in MPa, not in the units of 100 MPa that
  // ReducedPressure gives to the backward equations.
  const double pi = p / 1e6;
  // Nested evaluation of the cubic, then kJ/kg to J/kg. At 25 MPa the terms are 2014.640 + 93.674
  // - 13.745 + 1.367, so the boundary lies near 2095.94 kJ/kg.
  return 1000.0 * (kB3ab1 + pi * (kB3ab2 + pi * (kB3ab3 + pi * kB3ab4)));
}

// ---- Backward equations ----

double T3aPH(double p, double h) { return 760.0 * Sum<kT3aPH>(ReducedPressure(p) + 0.240, h / 2300e3 - 0.615); }
// The shifts and reducing values belong to the coefficient table and differ from one equation to
// the next. For 20 MPa and 2500 kJ/kg the arguments are 0.2 + 0.298 = 0.498 and 0.892857 - 0.720 =
// 0.172857.
double T3bPH(double p, double h) { return 860.0 * Sum<kT3bPH>(ReducedPressure(p) + 0.298, h / 2800e3 - 0.720); }
// Enthalpy is reduced by 2100 kJ/kg here, not by the 2300 kJ/kg of the 3a temperature equation.
// The shift of 0.128 keeps the base of the negative exponents above zero at any positive pressure.
double V3aPH(double p, double h) { return 0.0028 * Sum<kV3aPH>(ReducedPressure(p) + 0.128, h / 2100e3 - 0.727); }
double V3bPH(double p, double h) { return 0.0088 * Sum<kV3bPH>(ReducedPressure(p) + 0.0661, h / 2800e3 - 0.720); }
double T3aPS(double p, double s) { return 760.0 * Sum<kT3aPS>(ReducedPressure(p) + 0.240, s / 4400.0 - 0.703); }
double T3bPS(double p, double s) { return 860.0 * Sum<kT3bPS>(ReducedPressure(p) + 0.760, s / 5300.0 - 0.818); }
// Entropy arrives in J/(kg K), so the reducing 4.4 kJ/(kg K) appears as 4400. The 3b equations use
// 5300 instead, and swapping the two would shift sigma without any visible error.
double V3aPS(double p, double s) { return 0.0028 * Sum<kV3aPS>(ReducedPressure(p) + 0.187, s / 4400.0 - 0.755); }
double V3bPS(double p, double s) { return 0.0088 * Sum<kV3bPS>(ReducedPressure(p) + 0.298, s / 5300.0 - 0.816); }
// Both arguments may be negative, for example 1700/2300 - 1.01 = -0.271 at 1700 kJ/kg. That is
// valid because the exponents are integers, and in this table none of them is negative.
double P3aHS(double h, double s) { return 99e6 * Sum<kP3aHS>(h / 2300e3 - 1.01, s / 4400.0 - 0.750); }
double P3bHS(double h, double s) {
  // This fit yields the reciprocal of the reduced pressure, hence the division: a sum of 0.664
  // means 16.6/0.664 = 25 MPa. Its negative exponents need h above 0.681 * 2800 = 1906.8 kJ/kg,
  // where the base reaches zero.
  return kRegion3bHsReducingPressure / Sum<kP3bHS>(h / 2800e3 - 0.681, s / 5300.0 - 0.792);
}

// ---- (p,h) and (p,s) ----

SolvedState T3PH(const CalcSettings& settings, double p, double h) {
  // The backward temperature is needed in both modes, as the answer or as the start value. At 20
  // MPa the boundary is near 2081.5 kJ/kg, so an h of 1700 kJ/kg takes the 3a equation.
  const double T = BackwardTPH(p, h);
  if (settings.m_toleranceMode == 0) return SolvedState::Temperature(3, p, T);
  // The solver iterates on density while the backward equation gives a volume, hence the
  // reciprocal. The volume is evaluated only on this path, since the unrefined answer does not use
  // it.
  return RefineRegion3PH(settings, p, h, 1.0 / BackwardVPH(p, h), T);
}

Solved<double> V3PH(const CalcSettings& settings, double p, double h) {
  const double v = BackwardVPH(p, h);
  // Without refinement the accompanying state carries only the region and the pressure. A caller
  // that needs T must not expect it here, whereas the refined path returns T and rho as well.
  if (settings.m_toleranceMode == 0) return {v, {.region = 3, .p = p}};
  const SolvedState state = RefineRegion3PH(settings, p, h, 1.0 / v, BackwardTPH(p, h));
  // The volume is taken from the refined density, so it agrees with the rho and T in the returned
  // state and not with the start value v.
  return {1.0 / state.rho, state};
}

SolvedState T3PS(const CalcSettings& settings, double p, double s) {
  const double T = BackwardTPS(p, s);
  if (settings.m_toleranceMode == 0) return SolvedState::Temperature(3, p, T);
  // Start density and temperature both come from the entropy test, so they belong to the same
  // subregion and form a consistent starting pair.
  return RefineRegion3PS(settings, p, s, 1.0 / BackwardVPS(p, s), T);
}

Solved<double> V3PS(const CalcSettings& settings, double p, double s) {
  const double v = BackwardVPS(p, s);
  // As in V3PH, the unrefined result has no temperature; T(p,s) is evaluated below only as a start
  // value.
  if (settings.m_toleranceMode == 0) return {v, {.region = 3, .p = p}};
  const SolvedState state = RefineRegion3PS(settings, p, s, 1.0 / v, BackwardTPS(p, s));
  return {1.0 / state.rho, state};
}

SolvedState RefineRegion3PH(const CalcSettings& settings, double p, double h, double rho, double T) {
  // The unknowns rho and T are the function's own copies, which the solver updates in place. The
  // two limits are absolute and fixed from the start values: a tolerance of 1e-8 and a start
  // density of 500 kg/m3 give 5e-6 kg/m3.
  SolveNewton2OnStepsPredicted(settings, rho, T, settings.m_tolerance * rho, settings.m_tolerance * T,
                      [&](double r, double t) {
                        // The entropy appears in neither residual, so the variant without the
                        // logarithm is enough here.
                        const State3 st = StateAt<false>(r, t);
                        RequireFinite(st.h - h, st.p - p);
                        // The order is fixed: both residuals, then the slopes of the first by rho
                        // and T, then those of the second. The final false reports no convergence
                        // from the residuals, which leaves stopping to the step limits passed
                        // above.
                        return Linearisation2{st.h - h,
                                              st.p - p,
                                              EnthalpySlopeRho(st, r, t),
                                              EnthalpySlopeT(st, r),
                                              st.dpdrho,
                                              st.dpdT,
                                              false};
                      });
  // The pressure is the given one, not one recomputed from the refined rho and T, so it equals the
  // caller's input exactly.
  return {.TSolved = true, .region = 3, .p = p, .T = T, .rho = rho};
}

SolvedState RefineRegion3PS(const CalcSettings& settings, double p, double s, double rho, double T) {
  // Same scheme as RefineRegion3PH with the entropy residual in place of the enthalpy. This one
  // has to evaluate phi on every pass.
  SolveNewton2OnStepsPredicted(settings, rho, T, settings.m_tolerance * rho, settings.m_tolerance * T,
                      [&](double r, double t) {
                        const State3 st = StateAt(r, t);
                        RequireFinite(st.s - s, st.p - p);
                        return Linearisation2{st.s - s,
                                              st.p - p,
                                              EntropySlopeRho(st, r),
                                              EntropySlopeT(st, t),
                                              st.dpdrho,
                                              st.dpdT,
                                              false};
                      });
  return {.TSolved = true, .region = 3, .p = p, .T = T, .rho = rho};
}

// ---- (h,s) ----

SolvedState RefineRegion3HS(const CalcSettings& settings, double h, double s, double rho, double T) {
  // Limits relative to the target values: 2000 kJ/kg with a tolerance of 1e-6 allows 2 J/kg. The
  // test below is strict, so h and s must be positive; a target of zero or less could never be
  // met.
  const double epsH = settings.m_tolerance * h;
  const double epsS = settings.m_tolerance * s;
  // Unlike the (p,h) and (p,s) refinements, this one stops on the residuals. The last callable
  // does nothing to the pair it is handed, so no bound on rho or T is applied from here.
  SolveNewton2(
      settings, rho, T,
      [&](double r, double t) {
        const State3 st = StateAt(r, t);
        const double rh = st.h - h, rs = st.s - s;
        RequireFinite(rh, rs);
        // Rows are enthalpy then entropy, columns rho then T. Convergence requires both residuals
        // to be within their limits in the same pass.
        return Linearisation2{rh,
                              rs,
                              EnthalpySlopeRho(st, r, t),
                              EnthalpySlopeT(st, r),
                              EntropySlopeRho(st, r),
                              EntropySlopeT(st, t),
                              std::fabs(rh) < epsH && std::fabs(rs) < epsS};
      },
      [](double&, double&) {});
  // The pressure is not filled in. Callers add it, and they differ in whether they take the basic
  // equation's or the backward one.
  return {.TSolved = true, .region = 3, .T = T, .rho = rho};
}

namespace {
// The backward pressure of (h,s) and the state refined from it and the backward T(p,h) and
// v(p,s), its pressure from the basic equation.
SolvedState RefineFromBackwardPressure(const CalcSettings& settings, double h, double s, double p) {
  // The start volume uses s and the start temperature uses h at the same backward pressure, so
  // both given values shape the starting point.
  SolvedState state = RefineRegion3HS(settings, h, s, 1.0 / BackwardVPS(p, s), BackwardTPH(p, h));
  // Replaces the backward pressure, which was only a way to the start values, by the one that
  // belongs to the refined rho and T.
  state.p = P3RT(state.rho, state.T);
  state.pSolved = true;
  return state;
}
}  // namespace

SolvedState P3HS(const CalcSettings& settings, double h, double s) {
  const double p = BackwardPHS(h, s);
  // Returns the pressure alone; PT3HS is the variant that also supplies the temperature in this
  // mode.
  if (settings.m_toleranceMode == 0) return {.pSolved = true, .region = 3, .p = p};
  return RefineFromBackwardPressure(settings, h, s, p);
}

SolvedState BackwardT3HS(double h, double s) {
  const double p = BackwardPHS(h, s);
  // Works in two steps, p(h,s) and then T(p,h), so an error in the first fit carries into the
  // temperature. No density is set.
  return {.TSolved = true, .pSolved = true, .region = 3, .p = p, .T = BackwardTPH(p, h)};
}

SolvedState PT3HS(const CalcSettings& settings, double h, double s) {
  if (settings.m_toleranceMode == 0) return BackwardT3HS(h, s);
  return RefineFromBackwardPressure(settings, h, s, BackwardPHS(h, s));
}

SolvedState T3HS(const CalcSettings& settings, double h, double s) {
  const SolvedState backward = BackwardT3HS(h, s);
  if (settings.m_toleranceMode == 0) return backward;
  // Limits only the pressure used for the start volume and possibly returned below. The start
  // temperature was already computed from the unlimited value, and the unrefined return above also
  // keeps the unlimited pressure.
  const double p = backward.p > kPressureLimit ? kPressureLimit : backward.p;
  SolvedState state = RefineRegion3HS(settings, h, s, 1.0 / BackwardVPS(p, s), backward.T);
  // With range checking on, the pressure is that of the refined state, so a check sees the true
  // value and not the limited one. Otherwise the evaluation is saved and the limited backward
  // pressure is returned, which need not match rho and T exactly.
  state.p = settings.m_checkRangeMode != 0 ? P3RT(state.rho, state.T) : p;
  state.pSolved = true;
  return state;
}

Solved<double> V3HS(const CalcSettings& settings, double h, double s) {
  const double p = BackwardPHS(h, s);
  const double v = BackwardVPS(p, s);
  if (settings.m_toleranceMode == 0) return {v, {.pSolved = true, .region = 3, .p = p}};
  SolvedState state = RefineRegion3HS(settings, h, s, 1.0 / v, BackwardTPH(p, h));
  // Keeps the backward pressure, so it is an approximation beside the refined rho and T, unlike
  // the pressure P3HS returns.
  state.p = p;
  state.pSolved = true;
  return {1.0 / state.rho, state};
}

SolvedState RT3HS(const CalcSettings& settings, double h, double s) {
  SolvedState state = BackwardT3HS(h, s);
  // Set before the mode test, so the density is present in both modes: as the answer without
  // refinement, as the start value with it.
  state.rho = 1.0 / BackwardVPS(state.p, s);
  if (settings.m_toleranceMode == 0) return state;
  // Saved because the next assignment overwrites the whole state, and RefineRegion3HS returns none
  // of the pressure.
  const double p = state.p;
  state = RefineRegion3HS(settings, h, s, state.rho, state.T);
  state.p = p;
  state.pSolved = true;
  return state;
}

// ---- (rho,h) ----

SolvedState SolveRegion3RH(const CalcSettings& settings, double rho, double h, double T0) {
  // Stops when |h(rho,T) - h| <= h * tolerance; the band of SolveNewtonOnValue is strict,
  // so it is the next double above that limit.
  const double band = std::nextafter(settings.m_tolerance * h, std::numeric_limits<double>::infinity());
  // One unknown at fixed density. The solver is given the target h and the enthalpy itself, not
  // their difference. Because the band is proportional to h, a positive h is required.
  const double T = SolveNewtonOnValue(settings, T0, h, band, [&](double t, double& f, double& dfdT) {
    const State3 st = StateAt(rho, t);
    RequireFinite(st.h, 0.0);
    f = st.h;
    dfdT = EnthalpySlopeT(st, rho);
  });
  // The density is the input unchanged, and the pressure is left for the caller to derive from rho
  // and T.
  return {.TSolved = true, .region = 3, .T = T, .rho = rho};
}

double DensityDerivative3PT(double, double) { Fail(ErrorNotImplemented); }

}  // namespace qel::steam::region3
