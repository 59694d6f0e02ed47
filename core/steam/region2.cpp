// IAPWS-IF97 region 2: basic equation, backward equations and solvers.
#include "region2.h"

#include <cfloat>
#include <cmath>

#include "../numeric/fast_sqrt.h"
#include "../numeric/solver.h"
#include "vapour_gibbs.h"
#include "water_constants.h"

namespace qel::steam::region2 {
namespace {

constexpr double kRTStar = 249224.04;                      // R T*, J/kg
constexpr double kPStar = kRegion2ReducingPressure;        // p*, Pa
constexpr double kTStar = kReducingTemperature;            // T*, K
constexpr double kLowestT = 273.15;                        // K, lower end of the solved range
constexpr double kHighestT = 1073.15;                      // K, upper end of the solved range
constexpr double kEntropy2bc = 5850.0;                     // J/(kg K), 2b/2c in (p,s) and (h,s)
constexpr double kEntropyHighStart = 12000.0;              // J/(kg K), beyond: no backward start

// Residual part gammar = sum n pi^I (tau - 0.5)^J (IF97 Table 11).
constexpr Term kResidualTerms[] = {
    {1, 0, -0.17731742473213e-2}, {1, 1, -0.17834862292358e-1},
    {1, 2, -0.45996013696365e-1}, {1, 3, -0.57581259083432e-1},
    {1, 6, -0.50325278727930e-1}, {2, 1, -0.33032641670203e-4},
    {2, 2, -0.18948987516315e-3}, {2, 4, -0.39392777243355e-2},
    {2, 7, -0.43797295650573e-1}, {2, 36, -0.26674547914087e-4},
    {3, 0, 0.20481737692309e-7}, {3, 1, 0.43870667284435e-6},
    {3, 3, -0.32277677238570e-4}, {3, 6, -0.15033924542148e-2},
    {3, 35, -0.40668253562649e-1}, {4, 1, -0.78847309559367e-9},
    {4, 2, 0.12790717852285e-7}, {4, 3, 0.48225372718507e-6},
    {5, 7, 0.22922076337661e-5}, {6, 3, -0.16714766451061e-10},
    {6, 16, -0.21171472321355e-2}, {6, 35, -0.23895741934104e2},
    {7, 0, -0.59059564324270e-17}, {7, 11, -0.12621808899101e-5},
    {7, 25, -0.38946842435739e-1}, {8, 8, 0.11256211360459e-10},
    {8, 36, -0.82311340897998e1}, {9, 13, 0.19809712802088e-7},
    {10, 4, 0.10406965210174e-18}, {10, 10, -0.10234747095929e-12},
    {10, 14, -0.10018179379511e-8}, {16, 29, -0.80882908646985e-10},
    {16, 50, 0.10693031879409}, {18, 57, -0.33662250574171},
    {20, 20, 0.89185845355421e-24}, {20, 35, 0.30629316876232e-12},
    {20, 48, -0.42002467698208e-5}, {21, 21, -0.59056029685639e-25},
    {22, 53, 0.37826947613457e-5}, {23, 39, -0.12768608934681e-14},
    {24, 26, 0.73087610595061e-28}, {24, 40, 0.55414715350778e-16},
    {24, 58, -0.94369707241210e-6},
};

// T2a(p,h)/1 K = sum n pi^I (eta - 2.1)^J, eta = h/2000 kJ/kg (IF97 Table 20).
constexpr Term kT2aPH[] = {
    {0, 0, 0.10898952318288e4}, {0, 1, 0.84951654495535e3},
    {0, 2, -0.10781748091826e3}, {0, 3, 0.33153654801263e2},
    {0, 7, -0.74232016790248e1}, {0, 20, 0.11765048724356e2},
    {1, 0, 0.18445749355790e1}, {1, 1, -0.41792700549624e1},
    {1, 2, 0.62478196935812e1}, {1, 3, -0.17344563108114e2},
    {1, 7, -0.20058176862096e3}, {1, 9, 0.27196065473796e3},
    {1, 11, -0.45511318285818e3}, {1, 18, 0.30919688604755e4},
    {1, 44, 0.25226640357872e6}, {2, 0, -0.61707422868339e-2},
    {2, 2, -0.31078046629583}, {2, 7, 0.11670873077107e2},
    {2, 36, 0.12812798404046e9}, {2, 38, -0.98554909623276e9},
    {2, 40, 0.28224546973002e10}, {2, 42, -0.35948971410703e10},
    {2, 44, 0.17227349913197e10}, {3, 24, -0.13551334240775e5},
    {3, 44, 0.12848734664650e8}, {4, 12, 0.13865724283226e1},
    {4, 32, 0.23598832556514e6}, {4, 44, -0.13105236545054e8},
    {5, 32, 0.73999835474766e4}, {5, 36, -0.55196697030060e6},
    {5, 42, 0.37154085996233e7}, {6, 34, 0.19127729239660e5},
    {6, 44, -0.41535164835634e6}, {7, 28, -0.62459855192507e2},
};

// T2b(p,h)/1 K = sum n (pi - 2)^I (eta - 2.6)^J (IF97 Table 21).
constexpr Term kT2bPH[] = {
    {0, 0, 0.14895041079516e4}, {0, 1, 0.74307798314034e3},
    {0, 2, -0.97708318797837e2}, {0, 12, 0.24742464705674e1},
    {0, 18, -0.63281320016026}, {0, 24, 0.11385952129658e1},
    {0, 28, -0.47811863648625}, {0, 40, 0.85208123431544e-2},
    {1, 0, 0.93747147377932}, {1, 2, 0.33593118604916e1},
    {1, 6, 0.33809355601454e1}, {1, 12, 0.16844539671904},
    {1, 18, 0.73875745236695}, {1, 24, -0.47128737436186},
    {1, 28, 0.15020273139707}, {1, 40, -0.21764114219750e-2},
    {2, 2, -0.21810755324761e-1}, {2, 8, -0.10829784403677},
    {2, 18, -0.46333324635812e-1}, {2, 40, 0.71280351959551e-4},
    {3, 1, 0.11032831789999e-3}, {3, 2, 0.18955248387902e-3},
    {3, 12, 0.30891541160537e-2}, {3, 24, 0.13555504554949e-2},
    {4, 2, 0.28640237477456e-6}, {4, 12, -0.10779857357512e-4},
    {4, 18, -0.76462712454814e-4}, {4, 24, 0.14052392818316e-4},
    {4, 28, -0.31083814331434e-4}, {4, 40, -0.10302738212103e-5},
    {5, 18, 0.28217281635040e-6}, {5, 24, 0.12704902271945e-5},
    {5, 40, 0.73803353468292e-7}, {6, 28, -0.11030139238909e-7},
    {7, 2, -0.81456365207833e-13}, {7, 28, -0.25180545682962e-10},
    {9, 1, -0.17565233969407e-17}, {9, 40, 0.86934156344163e-14},
};

// T2c(p,h)/1 K = sum n (pi + 25)^I (eta - 1.8)^J (IF97 Table 22).
constexpr Term kT2cPH[] = {
    {-7, 0, -0.32368398555242e13}, {-7, 4, 0.73263350902181e13},
    {-6, 0, 0.35825089945447e12}, {-6, 2, -0.58340131851590e12},
    {-5, 0, -0.10783068217470e11}, {-5, 2, 0.20825544563171e11},
    {-2, 0, 0.61074783564516e6}, {-2, 1, 0.85977722535580e6},
    {-1, 0, -0.25745723604170e5}, {-1, 2, 0.31081088422714e5},
    {0, 0, 0.12082315865936e4}, {0, 1, 0.48219755109255e3},
    {1, 4, 0.37966001272486e1}, {1, 8, -0.10842984880077e2},
    {2, 4, -0.45364172676660e-1}, {6, 0, 0.14559115658698e-12},
    {6, 1, 0.11261597407230e-11}, {6, 4, -0.17804982240686e-10},
    {6, 10, 0.12324579690832e-6}, {6, 12, -0.11606921130984e-5},
    {6, 16, 0.27846367088554e-4}, {6, 20, -0.59270038474176e-3},
    {6, 22, 0.12918582991878e-2},
};

// T2a(p,s)/1 K = sum n pi^I (sigma - 2)^J, sigma = s/2 kJ/(kg K) (IF97 Table 25). The
// release's I are quarters (-1.5 .. 1.5); the table holds 4 I, the exponents of pi^(1/4),
// so that the fractional powers of pi come from one double square root.
constexpr Term kT2aPS[] = {
    {-6, -24, -0.39235983861984e6}, {-6, -23, 0.51526573827270e6},
    {-6, -19, 0.40482443161048e5}, {-6, -13, -0.32193790923902e3},
    {-6, -11, 0.96961424218694e2}, {-6, -10, -0.22867846371773e2},
    {-5, -19, -0.44942914124357e6}, {-5, -15, -0.50118336020166e4},
    {-5, -6, 0.35684463560015}, {-4, -26, 0.44235335848190e5},
    {-4, -21, -0.13673388811708e5}, {-4, -17, 0.42163260207864e6},
    {-4, -16, 0.22516925837475e5}, {-4, -9, 0.47442144865646e3},
    {-4, -8, -0.14931130797647e3}, {-3, -15, -0.19781126320452e6},
    {-3, -14, -0.23554399470760e5}, {-2, -26, -0.19070616302076e5},
    {-2, -13, 0.55375669883164e5}, {-2, -9, 0.38293691437363e4},
    {-2, -7, -0.60391860580567e3}, {-1, -27, 0.19363102620331e4},
    {-1, -25, 0.42660643698610e4}, {-1, -11, -0.59780638872718e4},
    {-1, -6, -0.70401463926862e3}, {1, 1, 0.33836784107553e3},
    {1, 4, 0.20862786635187e2}, {1, 8, 0.33834172656196e-1},
    {1, 11, -0.43124428414893e-4}, {2, 0, 0.16653791356412e3},
    {2, 1, -0.13986292055898e3}, {2, 5, -0.78849547999872},
    {2, 6, 0.72132411753872e-1}, {2, 10, -0.59754839398283e-2},
    {2, 14, -0.12141358953904e-4}, {2, 16, 0.23227096733871e-6},
    {3, 0, -0.10538463566194e2}, {3, 4, 0.20718925496502e1},
    {3, 9, -0.72193155260427e-1}, {3, 17, 0.20749887081120e-6},
    {4, 7, -0.18340657911379e-1}, {4, 18, 0.29036272348696e-6},
    {5, 3, 0.21037527893619}, {5, 15, 0.25681239729999e-3},
    {6, 5, -0.12799002933781e-1}, {6, 18, -0.82198102652018e-5},
};

// T2b(p,s)/1 K = sum n pi^I (10 - sigma)^J, sigma = s/0.7853 kJ/(kg K) (IF97 Table 26).
constexpr Term kT2bPS[] = {
    {-6, 0, 0.31687665083497e6}, {-6, 11, 0.20864175881858e2},
    {-5, 0, -0.39859399803599e6}, {-5, 11, -0.21816058518877e2},
    {-4, 0, 0.22369785194242e6}, {-4, 1, -0.27841703445817e4},
    {-4, 11, 0.99207436071480e1}, {-3, 0, -0.75197512299157e5},
    {-3, 1, 0.29708605951158e4}, {-3, 11, -0.34406878548526e1},
    {-3, 12, 0.38815564249115}, {-2, 0, 0.17511295085750e5},
    {-2, 1, -0.14237112854449e4}, {-2, 6, 0.10943803364167e1},
    {-2, 10, 0.89971619308495}, {-1, 0, -0.33759740098958e4},
    {-1, 1, 0.47162885818355e3}, {-1, 5, -0.19188241993679e1},
    {-1, 8, 0.41078580492196}, {-1, 9, -0.33465378172097},
    {0, 0, 0.13870034777505e4}, {0, 1, -0.40663326195838e3},
    {0, 2, 0.41727347159610e2}, {0, 4, 0.21932549434532e1},
    {0, 5, -0.10320050009077e1}, {0, 6, 0.35882943516703},
    {0, 9, 0.52511453726066e-2}, {1, 0, 0.12838916450705e2},
    {1, 1, -0.28642437219381e1}, {1, 2, 0.56912683664855},
    {1, 3, -0.99962954584931e-1}, {1, 7, -0.32632037778459e-2},
    {1, 8, 0.23320922576723e-3}, {2, 0, -0.15334809857450},
    {2, 1, 0.29072288239902e-1}, {2, 5, 0.37534702741167e-3},
    {3, 0, 0.17296691702411e-2}, {3, 1, -0.38556050844504e-3},
    {3, 3, -0.35017712292608e-4}, {4, 0, -0.14566393631492e-4},
    {4, 1, 0.56420857267269e-5}, {5, 0, 0.41286150074605e-7},
    {5, 1, -0.20684671118824e-7}, {5, 2, 0.16409393674725e-8},
};

// T2c(p,s)/1 K = sum n pi^I (2 - sigma)^J, sigma = s/2.9251 kJ/(kg K) (IF97 Table 27).
constexpr Term kT2cPS[] = {
    {-2, 0, 0.90968501005365e3}, {-2, 1, 0.24045667088420e4},
    {-1, 0, -0.59162326387130e3}, {0, 0, 0.54145404128074e3},
    {0, 1, -0.27098308411192e3}, {0, 2, 0.97976525097926e3},
    {0, 3, -0.46966772959435e3}, {1, 0, 0.14399274604723e2},
    {1, 1, -0.19104204230429e2}, {1, 3, 0.53299167111971e1},
    {1, 4, -0.21252975375934e2}, {2, 0, -0.31147334413760},
    {2, 1, 0.60334840894623}, {2, 2, -0.42764839702509e-1},
    {3, 0, 0.58185597255259e-2}, {3, 1, -0.14597008284753e-1},
    {3, 5, 0.56631175631027e-2}, {4, 0, -0.76155864584577e-4},
    {4, 1, 0.22440342919332e-3}, {4, 4, -0.12561095013413e-4},
    {5, 0, 0.63323132660934e-6}, {5, 1, -0.20541989675375e-5},
    {5, 2, 0.36405370390082e-7}, {6, 0, -0.29759897789215e-8},
    {6, 1, 0.10136618529763e-7}, {7, 0, 0.59925719692351e-11},
    {7, 1, -0.20677870105164e-10}, {7, 3, -0.20874278181886e-10},
    {7, 4, 0.10162166825089e-9}, {7, 5, -0.16429828281347e-9},
};

// (p2a/4 MPa)^(1/4) = sum n (eta - 0.5)^I (sigma - 1.2)^J, eta = h/4200 kJ/kg,
// sigma = s/12 kJ/(kg K) (SR2-01).
constexpr Term kP2aHS[] = {
    {0, 1, -0.182575361923032e-1}, {0, 3, -0.125229548799536},
    {0, 6, 0.592290437320145}, {0, 16, 0.604769706185122e1},
    {0, 20, 0.238624965444474e3}, {0, 22, -0.298639090222922e3},
    {1, 0, 0.512250813040750e-1}, {1, 1, -0.437266515606486},
    {1, 2, 0.413336902999504}, {1, 3, -0.516468254574773e1},
    {1, 5, -0.557014838445711e1}, {1, 6, 0.128555037824478e2},
    {1, 10, 0.114144108953290e2}, {1, 16, -0.119504225652714e3},
    {1, 20, -0.284777985961560e4}, {1, 22, 0.431757846408006e4},
    {2, 3, 0.112894040802650e1}, {2, 16, 0.197409186206319e4},
    {2, 20, 0.151612444706087e4}, {3, 0, 0.141324451421235e-1},
    {3, 2, 0.585501282219601}, {3, 3, -0.297258075863012e1},
    {3, 6, 0.594567314847319e1}, {3, 16, -0.623656565798905e4},
    {4, 16, 0.965986235133332e4}, {5, 3, 0.681500934948134e1},
    {5, 16, -0.633207286824489e4}, {6, 3, -0.558919224465760e1},
    {7, 1, 0.400645798472063e-1},
};

// (p2b/100 MPa)^(1/4) = sum n (eta - 0.6)^I (sigma - 1.01)^J, eta = h/4100 kJ/kg,
// sigma = s/7.9 kJ/(kg K) (SR2-01).
constexpr Term kP2bHS[] = {
    {0, 0, 0.801496989929495e-1}, {0, 1, -0.543862807146111},
    {0, 2, 0.337455597421283}, {0, 4, 0.890555451157450e1},
    {0, 8, 0.313840736431485e3}, {1, 0, 0.797367065977789},
    {1, 1, -0.121616973556240e1}, {1, 2, 0.872803386937477e1},
    {1, 3, -0.169769781757602e2}, {1, 5, -0.186552827328416e3},
    {1, 12, 0.951159274344237e5}, {2, 1, -0.189168510120494e2},
    {2, 6, -0.433407037194840e4}, {2, 18, 0.543212633012715e9},
    {3, 0, 0.144793408386013}, {3, 1, 0.128024559637516e3},
    {3, 7, -0.672309534071268e5}, {3, 12, 0.336972380095287e8},
    {4, 1, -0.586634196762720e3}, {4, 16, -0.221403224769889e11},
    {5, 1, 0.171606668708389e4}, {5, 12, -0.570817595806302e9},
    {6, 1, -0.312109693178482e4}, {6, 8, -0.207841384633010e7},
    {6, 18, 0.305605946157786e13}, {7, 1, 0.322157004314333e4},
    {7, 16, 0.326810259797295e12}, {8, 1, -0.144104158934487e4},
    {8, 3, 0.410694867802691e3}, {8, 14, 0.109077066873024e12},
    {8, 18, -0.247964654258893e14}, {12, 10, 0.188801906865134e10},
    {14, 16, -0.123651009018773e15},
};

// (p2c/100 MPa)^(1/4) = sum n (eta - 0.7)^I (sigma - 1.1)^J, eta = h/3500 kJ/kg,
// sigma = s/5.9 kJ/(kg K) (SR2-01).
constexpr Term kP2cHS[] = {
    {0, 0, 0.112225607199012}, {0, 1, -0.339005953606712e1},
    {0, 2, -0.320503911730094e2}, {0, 3, -0.197597305104900e3},
    {0, 4, -0.407693861553446e3}, {0, 8, 0.132943775222331e5},
    {1, 0, 0.170846839774007e1}, {1, 2, 0.373694198142245e2},
    {1, 5, 0.358144365815434e4}, {1, 8, 0.423014446424664e6},
    {1, 14, -0.751071025760063e9}, {2, 2, 0.523446127607898e2},
    {2, 3, -0.228351290812417e3}, {2, 7, -0.960652417056937e6},
    {2, 10, -0.807059292526074e8}, {2, 18, 0.162698017225669e13},
    {3, 0, 0.772465073604171}, {3, 5, 0.463929973837746e5},
    {3, 8, -0.137317885134128e8}, {3, 16, 0.170470392630512e13},
    {3, 18, -0.251104628187308e14}, {4, 18, 0.317748830835520e14},
    {5, 1, 0.538685623675312e2}, {5, 4, -0.553089094625169e5},
    {5, 6, -0.102861522421405e7}, {5, 14, 0.204249418756234e13},
    {6, 8, 0.273918446626977e9}, {6, 18, -0.263963146312685e16},
    {10, 7, -0.107890854108088e10}, {12, 7, -0.296492620980124e11},
    {16, 10, -0.111754907323424e16},
};

// The B2bc line, IF97 Table 19.
constexpr double kB2bc1 = 905.84278514723;
constexpr double kB2bc2 = -0.67955786399241;
constexpr double kB2bc3 = 1.2809002730136e-4;
constexpr double kB2bc4 = 2652.6571908428;
constexpr double kB2bc5 = 4.5257578905948;

// The 2a/2b boundary h_2ab(s) of SR2-01.
constexpr double kB2ab1 = -3498.98083432139;
constexpr double kB2ab2 = 2575.60716905876;
constexpr double kB2ab3 = -421.073558227969;
constexpr double kB2ab4 = 27.6349063799944;

using Equation = vapour::GibbsEquation<kIdealGasTerms, kResidualTerms, 0.5, kPStar, kTStar, kRTStar>;
using vapour::Gamma;

// The subregion choice of T(p,h): 2a up to 4 MPa, above it 2b up to the B2bc line.
double BackwardTPH(double p, double h) {
  if (p <= kPressure2ab) return T2aPH(p, h);
  return p <= PressureB2bc(h) ? T2bPH(p, h) : T2cPH(p, h);
}

// The subregion choice of T(p,s): 2a up to 4 MPa, above it 2b for s > 5.85 kJ/(kg K).
double BackwardTPS(double p, double s) {
  if (p <= kPressure2ab) return T2aPS(p, s);
  return s > kEntropy2bc ? T2bPS(p, s) : T2cPS(p, s);
}

// The subregion choice of p(h,s): 2c below s = 5.85 kJ/(kg K), else 2b above h_2ab(s). Out of
// line: inlined, its calls cost the solvers of (h,s) more in saved registers than they save.
[[gnu::noinline]] double BackwardPHS(double h, double s) {
  if (s < kEntropy2bc) return P2cHS(h, s);
  return h > EnthalpyB2ab(s) ? P2bHS(h, s) : P2aHS(h, s);
}

double ClampT(double T) { return T < kLowestT ? kLowestT : (T > kHighestT ? kHighestT : T); }

// Newton on h(p,T) = h from T0, stopped when a step is below T0 times the tolerance, or the
// next step is predicted to be; its second step is made from h alone, evaluated by nested
// sums, with the cp of the first corrected by the change the step reveals
// (SolveNewtonChordPredicted). Out of
// line, as the one on s(p,T) = s: the state built from the result need not be carried
// through the loop.
[[gnu::noinline]] double RefineTPH(const CalcSettings& settings, double p, double h, double T0) {
  const Equation::Isobar<kSumY | kSumYY> isobar(p);
  return SolveNewtonChordPredicted<false>(
      settings, T0, T0 * settings.m_tolerance, kChordReach * T0,
      [&](double T) {
        const Gamma g = isobar.AtT(T);
        return SlopedResidual{Equation::Enthalpy(g) - h, Equation::IsobaricHeat(g, T)};
      },
      [&](double T) {
        const double tau = kTStar / T;
        const double gt = EvaluateTerms<kIdealGasTerms, kSumY>(1.0, tau).fy +
                          NestedPartialSum<kResidualTerms, kSumY>(p / kPStar, tau - 0.5);
        return kRTStar * gt - h;
      });
}

// Newton on s(p,T) = s from T0; ds/dT = cp/T. Without tolerance mode (the refinement of a
// backward value below 273.15 K) it stops on the step alone, as it always did there.
[[gnu::noinline]] double RefineTPS(const CalcSettings& settings, double p, double s, double T0) {
  const Equation::Isobar<kSum | kSumY | kSumYY> isobar(p);
  const auto step = [&](double T) {
    const Gamma g = isobar.AtT(T);
    return (Equation::Entropy(g, T) - s) * T / Equation::IsobaricHeat(g, T);
  };
  if (settings.m_toleranceMode == 0) return SolveNewtonBounded(settings, T0, T0 * settings.m_tolerance, step);
  return SolveNewtonBoundedPredicted(settings, T0, T0 * settings.m_tolerance, step);
}

}  // namespace

// ---- Properties ----

double V2PT(double p, double T) { return Equation::V(p, T); }
double D2PT(double p, double T) { return Equation::D(p, T); }
double U2PT(double p, double T) { return Equation::U(p, T); }
double S2PT(double p, double T) { return Equation::S(p, T); }
double H2PT(double p, double T) { return Equation::H(p, T); }
// The two evaluations as H2PT and S2PT make them; what they compute alike (pi and its
// powers, tau, the ideal-gas gamma_tau) is made once.
EnthalpyEntropy EnthalpyEntropy2PT(double p, double T) {
  return {Equation::Enthalpy(Equation::AtPT<vapour::kEnthalpySums>(p, T)),
          Equation::Entropy(Equation::AtPT<vapour::kEntropySums>(p, T), T)};
}
double Cp2PT(double p, double T) { return Equation::Cp(p, T); }
double Cv2PT(double p, double T) { return Equation::Cv(p, T); }
double W2PT(double p, double T) { return Equation::W(p, T); }
double JouleThompson2PT(double p, double T) { return Equation::JouleThomson(p, T); }

double AllProperties2PT(double p, double T, StateProperties& out) {
  Equation::All(p, T, out);
  return 1.0;
}

double ThermCond2PT(double p, double T) { return Equation::ThermalConductivity(p, T); }

double DDDPh2PT(double p, double T) { return Equation::DensitySlopeP(p, T); }
double DDDHp2PT(double p, double T) { return Equation::DensitySlopeH(p, T); }

// ---- Backward equations ----

double T2aPH(double p, double h) { return EvaluateTerms<kT2aPH, kSum>(p / 1e6, h / 2e6 - 2.1).f; }
double T2bPH(double p, double h) { return EvaluateTerms<kT2bPH, kSum>(p / 1e6 - 2.0, h / 2e6 - 2.6).f; }
double T2cPH(double p, double h) { return EvaluateTerms<kT2cPH, kSum>(p / 1e6 + 25.0, h / 2e6 - 1.8).f; }

double T2aPS(double p, double s) {
  const double quarterPi = Sqrt(Sqrt(p / 1e6));
  return EvaluateTerms<kT2aPS, kSum>(quarterPi, s / 2000.0 - 2.0).f;
}
double T2bPS(double p, double s) { return EvaluateTerms<kT2bPS, kSum>(p / 1e6, 10.0 - s / 785.3).f; }
double T2cPS(double p, double s) { return EvaluateTerms<kT2cPS, kSum>(p / 1e6, 2.0 - s / 2925.1).f; }

namespace {
inline double FourthPower(double x) {
  const double x2 = x * x;
  return x2 * x2;
}
}  // namespace

double P2aHS(double h, double s) {
  return 4e6 * FourthPower(EvaluateTerms<kP2aHS, kSum>(h / 4.2e6 - 0.5, s / 12000.0 - 1.2).f);
}
double P2bHS(double h, double s) {
  return 100e6 * FourthPower(EvaluateTerms<kP2bHS, kSum>(h / 4.1e6 - 0.6, s / 7900.0 - 1.01).f);
}
double P2cHS(double h, double s) {
  return 100e6 * FourthPower(EvaluateTerms<kP2cHS, kSum>(h / 3.5e6 - 0.7, s / 5900.0 - 1.1).f);
}

// ---- Boundaries ----

double PressureB2bc(double h) {
  const double eta = h / 1000.0;
  return (kB2bc1 + kB2bc2 * eta + kB2bc3 * eta * eta) * 1e6;
}

double EnthalpyB2bc(double p) { return (kB2bc4 + Sqrt((p / 1e6 - kB2bc5) / kB2bc3)) * 1000.0; }

double EnthalpyB2ab(double s) {
  const double sigma = s / 1000.0;
  return (kB2ab1 + kB2ab2 * sigma + kB2ab3 * sigma * sigma + kB2ab4 * sigma * sigma * sigma) * 1000.0;
}

// ---- Solvers ----

namespace {
// A refined temperature: check-range mode clamps it to the solved range.
SolvedState RefinedTemperatureState(const CalcSettings& settings, double p, double T) {
  SolvedState state = SolvedState::Temperature(2, p, T);
  if (settings.m_checkRangeMode != 0) {
    state.ClampBelow(kLowestT);
    state.ClampAbove(kHighestT);
  }
  return state;
}

// A backward temperature outside 273.15 K to 1073.15 K (the backward equations extrapolate
// to 2.8e16 K at 611 Pa and 1e5 J/kg) starts the refinement at an end of that range. A pair
// far below 273.15 K has no state there: h(p,T) and s(p,T) rise with T, and where the first
// Newton step from 273.15 K lands below half that temperature the pair is vapour far below
// the triple point (or no vapour at all: none has 1e5 J/kg), where the (p,T) range has no
// states and Newton's method on an equation fitted from 273.15 K up may wander off. In
// check-range mode that refinement need not run: the state is the one clamped to 273.15 K,
// with the estimate of that step as the temperature the pair has, below the range for the end
// checks to refuse. Returns whether it is.
template <class FirstStep>
bool BelowTriplePoint(const CalcSettings& settings, double p, double T0, FirstStep step, SolvedState& state) {
  if (settings.m_checkRangeMode == 0 || (T0 >= kLowestT && T0 <= kHighestT)) return false;
  const double dT = step(kLowestT);
  if (!(dT > 0.5 * kLowestT)) return false;
  state = SolvedState::Temperature(2, p, kLowestT - dT);
  state.ClampBelow(kLowestT);
  return true;
}

double FirstStepPH(double p, double h, double T) {
  const Gamma g = Equation::Isobar<kSumY | kSumYY>(p).AtT(T);
  return (Equation::Enthalpy(g) - h) / Equation::IsobaricHeat(g, T);
}

double FirstStepPS(double p, double s, double T) {
  const Gamma g = Equation::Isobar<kSum | kSumY | kSumYY>(p).AtT(T);
  return (Equation::Entropy(g, T) - s) * T / Equation::IsobaricHeat(g, T);
}
}  // namespace

SolvedState T2PH(const CalcSettings& settings, double p, double h) {
  const double T0 = BackwardTPH(p, h);
  if (settings.m_toleranceMode == 0) return SolvedState::Temperature(2, p, T0);
  SolvedState below;
  if (BelowTriplePoint(settings, p, T0, [&](double T) { return FirstStepPH(p, h, T); }, below)) return below;
  return RefinedTemperatureState(settings, p, RefineTPH(settings, p, h, ClampT(T0)));
}

SolvedState T2PS(const CalcSettings& settings, double p, double s) {
  const double backward = BackwardTPS(p, s);
  double T0 = backward;
  if (settings.m_toleranceMode != 0) {
    T0 = ClampT(T0);
  } else if (T0 >= kLowestT) {
    return SolvedState::Temperature(2, p, T0);
  } else {
    // Below the triple point the backward equation has no meaning; find the state on the
    // basic equation from its lower end instead.
    T0 = kLowestT;
  }
  SolvedState below;
  if (BelowTriplePoint(settings, p, backward, [&](double T) { return FirstStepPS(p, s, T); }, below))
    return below;
  return RefinedTemperatureState(settings, p, RefineTPS(settings, p, s, T0));
}

namespace {
// The backward start moved into the range of region 2, then refined on the basic equation.
SolvedState RefineFromBackward(const CalcSettings& settings, double h, double s, double p, double T) {
  p = p < 0 ? 0 : (p > kPressureLimit ? kPressureLimit : p);
  return RefineRegion2HS(settings, h, s, p, ClampT(T));
}
}  // namespace

SolvedState P2HS(const CalcSettings& settings, double h, double s) {
  const double p = BackwardPHS(h, s);
  if (settings.m_toleranceMode == 0) return {.pSolved = true, .region = 2, .p = p};
  return RefineFromBackward(settings, h, s, p, BackwardTPH(p, h));
}

SolvedState PT2HS(const CalcSettings& settings, double h, double s) {
  // Beyond the range of the backward equations: iterate from a dilute warm vapour.
  if (s > kEntropyHighStart) return SolveRegion2HSFromDiluteVapour(settings, h, s);
  const double p = BackwardPHS(h, s);
  const double T = BackwardTPH(p, h);
  if (settings.m_toleranceMode == 0) return SolvedState::PressureTemperature(2, p, T);
  return RefineFromBackward(settings, h, s, p, T);
}

namespace {
// h(p,T) = h and s(p,T) = s linearised at (p,T); ln(pi) must stay finite.
Linearisation2 LinearisedEnthalpyEntropy(double h, double s, double& p, double T) {
  if (p < DBL_EPSILON) p = DBL_EPSILON;
  const Gamma g = Equation::AtPT<kSum | kSumX | kSumY | kSumYY | kSumXY>(p, T);
  const double v = Equation::Volume(g, T), dvdT = Equation::VolumeSlopeT(g, T);
  const double cp = Equation::IsobaricHeat(g, T);
  return Linearisation2{Equation::Enthalpy(g) - h, Equation::Entropy(g, T) - s, v - T * dvdT, cp, -dvdT, cp / T,
                        false};
}
}  // namespace

SolvedState RefineRegion2HS(const CalcSettings& settings, double h, double s, double p, double T) {
  SolveNewton2KeepingJacobian(
      settings, p, T, settings.m_tolerance * h, settings.m_tolerance * s,
      [&](double& pp, double& TT) { return LinearisedEnthalpyEntropy(h, s, pp, TT); },
      [&](double& pp, double& TT) {
        if (pp < DBL_EPSILON) pp = DBL_EPSILON;
        const Gamma g = Equation::AtPT<kSum | kSumY>(pp, TT);
        return Residuals2{Equation::Enthalpy(g) - h, Equation::Entropy(g, TT) - s};
      });
  return SolvedState::PressureTemperature(2, p, T);
}

SolvedState SolveRegion2HSFromDiluteVapour(const CalcSettings& settings, double h, double s) {
  const double epsH = settings.m_tolerance * h;
  const double epsS = settings.m_tolerance * s;
  double p = 100.0, T = 400.0;
  SolveNewton2(
      settings, p, T,
      [&](double& pp, double& TT) {
        Linearisation2 l = LinearisedEnthalpyEntropy(h, s, pp, TT);
        l.converged = std::fabs(l.r1) < epsH && std::fabs(l.r2) < epsS;
        return l;
      },
      [](double&, double&) {});
  return SolvedState::PressureTemperature(2, p, T);
}

SolvedState SolveRegion2RH(const CalcSettings& settings, double rho, double h, double p, double T) {
  const double tol = settings.m_tolerance;
  const double epsH = std::fabs(h) > 1 ? std::fabs(tol * h) : tol * 10000;
  const double epsRho = std::fabs(rho) > 1 ? std::fabs(tol * rho) : tol * 10000;
  SolveNewton2(
      settings, p, T,
      [&](double& pp, double& TT) {
        const Gamma g = Equation::AtPT<kSumX | kSumXX | kSumXY | kSumY | kSumYY>(pp, TT);
        const double v = Equation::Volume(g, TT), dvdT = Equation::VolumeSlopeT(g, TT);
        const double rv = v - 1.0 / rho, rh = Equation::Enthalpy(g) - h;
        return Linearisation2{rv, rh, Equation::VolumeSlopeP(g, TT), dvdT, v - TT * dvdT,
                              Equation::IsobaricHeat(g, TT),
                              std::fabs(rh) < epsH && std::fabs(1.0 / v - rho) < epsRho};
      },
      [](double& pp, double& TT) {
        if (pp < 0) pp = 1000.0;
        if (TT < 0) TT = 400.0;
      });
  return SolvedState::PressureTemperature(2, p, T);
}

}  // namespace qel::steam::region2
