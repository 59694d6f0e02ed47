// Writes the results of the built library's property functions over a fixed grid of
// arguments, bit for bit, one line per call with the last error and the floating-point
// status flags it leaves, in both check-range modes; refused arguments (outside every range)
// are part of the grid. A second part takes the functions whose engine solves the state of
// their arguments ((p,h), (p,s), (h,s), (rho,h), the expansions and the gas temperature and
// pressure solvers) over states of every region, two-phase states, the ends of the solved
// ranges and states whose solution lies outside them, with both check-range and both
// tolerance modes, a low iteration limit and a coarse tolerance. tools/test-all.sh
// runs it for both Windows widths and compares the two files: the 32-bit and the 64-bit
// UBOQEL6.dll must give the same numbers. Natively it loads the built libuboqel6.so, so a
// change that must not alter any result is proven by the files before and after it. With
// a host's floating-point control words it makes each call in them: every result and error
// must be those of the default environment.
//
//   qel_export_values OUTPUT_FILE [X87_CONTROL_WORD MXCSR]
#ifdef _WIN32
#include <windows.h>

#include "windows/library_module.h"
#else
#include <dlfcn.h>

#include "support/exported_names.h"
#endif

#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qel_types.h"
#include "uboqel6.h"

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif

namespace {

using qel_test::ExportedName;

#ifdef _WIN32
// The DLL as the host adapters bind it: by ordinal.
bool LoadLibraryUnderTest() { return qel_windows::Library() != nullptr; }
void* Function(const ExportedName& e) { return qel_windows::ByOrdinal(e.ordinal); }
#else
// The shared library of this build, by name.
void* g_library = nullptr;
bool LoadLibraryUnderTest() {
  g_library = dlopen(QEL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
  if (!g_library) std::fprintf(stderr, "%s\n", dlerror());
  return g_library != nullptr;
}
void* Function(const ExportedName& e) { return dlsym(g_library, e.name); }
#endif

void* FunctionNamed(const char* name) {
  for (const ExportedName& e : qel_test::ExportedNames())
    if (std::strcmp(e.name, name) == 0) return Function(e);
  return nullptr;
}

// Argument values by the number of arguments of a function, so every grid stays small;
// 1e7 and 2e8 lie beyond the enthalpy and pressure ranges.
const std::vector<double> kMany = {-1,  0,   0.3,     1,   273.16, 300, 500, 647.096, 1000, 2000,
                                   611.657, 1e5, 1e6, 1e7, 2.2064e7, 5e7, 1e8, 2e5, 2.8e6, 6.5e3, 2e8};
const std::vector<double> kSome = {0.5, 300, 647.096, 1000, 1e5, 1e7, 2.8e6, 6.5e3};
const std::vector<double> kFew = {0.8, 400, 800, 1e5, 1e7};
const std::vector<std::int32_t> kIds = {0, 5, 17, 18, 19, 25, -1};
const std::vector<const char*> kGasTexts = {"AirMix", "N2AirMix", ""};

// Functions that change the library's state or need a window are left out.
bool ChangesState(const std::string& name) {
  for (const char* part : {"SET", "NEW", "DELETE", "ADD", "SHOW", "INTERNALOBJECT"})
    if (name.find(part) != std::string::npos) return true;
  return false;
}

std::vector<std::string> Split(const char* kinds) {
  std::vector<std::string> out;
  std::string k;
  for (const char* c = kinds;; ++c) {
    if (*c == ';' || *c == 0) {
      if (!k.empty()) out.push_back(k);
      k.clear();
      if (*c == 0) break;
    } else {
      k += *c;
    }
  }
  return out;
}

std::uint64_t Bits(double v) {
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// One argument of a call: its kind and value.
struct Arg {
  char kind;  // 'd' double, 'i' int32, 't' text
  double d;
  std::int32_t i;
  const char* t;
};

template <class R, class... A>
R Invoke(void* f, A... a) {
  return reinterpret_cast<R(QEL_CALL*)(A...)>(f)(a...);
}

// Calls f with the input arguments and `outs` out-pointers; returns the result as a double
// (int32 results widened exactly).
template <class R>
double CallWith(void* f, const std::vector<Arg>& in, int outs, double* out) {
  auto d = [&](int k) { return in[k].d; };
  auto i = [&](int k) { return in[k].i; };
  auto t = [&](int k) { return in[k].t; };
  std::string sig;
  for (const Arg& a : in) sig += a.kind;
  if (outs == 0) {
    if (sig == "") return Invoke<R>(f);
    if (sig == "d") return Invoke<R>(f, d(0));
    if (sig == "dd") return Invoke<R>(f, d(0), d(1));
    if (sig == "ddd") return Invoke<R>(f, d(0), d(1), d(2));
    if (sig == "dddd") return Invoke<R>(f, d(0), d(1), d(2), d(3));
    if (sig == "ddddd") return Invoke<R>(f, d(0), d(1), d(2), d(3), d(4));
    if (sig == "i") return Invoke<R>(f, i(0));
    if (sig == "id") return Invoke<R>(f, i(0), d(1));
    if (sig == "idd") return Invoke<R>(f, i(0), d(1), d(2));
    if (sig == "ii") return Invoke<R>(f, i(0), i(1));
    if (sig == "t") return Invoke<R>(f, t(0));
    if (sig == "td") return Invoke<R>(f, t(0), d(1));
    if (sig == "tdd") return Invoke<R>(f, t(0), d(1), d(2));
    if (sig == "tt") return Invoke<R>(f, t(0), t(1));
  } else if (outs == 2 && sig == "dd") {
    return Invoke<R>(f, d(0), d(1), out, out + 1);
  } else if (outs == 14 && sig == "dd") {
    return [&]<std::size_t... k>(std::index_sequence<k...>) {
      return Invoke<R>(f, d(0), d(1), (out + k)...);
    }(std::make_index_sequence<14>{});
  } else if (outs == 14 && sig == "d") {
    return [&]<std::size_t... k>(std::index_sequence<k...>) {
      return Invoke<R>(f, d(0), (out + k)...);
    }(std::make_index_sequence<14>{});
  }
  return NAN;  // a signature this program does not call
}

// The floating-point control words of a host to call the library from (argument 2 and 3:
// the x87 control word and MXCSR, in hexadecimal), set just before each call and put back
// just after it, the call's flags kept, so that this program's own arithmetic runs in its
// default environment.
struct HostControl {
  bool set = false;
  std::uint16_t x87 = 0;
  std::uint32_t sse = 0;
};
HostControl g_hostControl;

class InTheHostsControl {
 public:
#if defined(__x86_64__) || defined(__i386__)
  InTheHostsControl() {
    if (!g_hostControl.set) return;
    __asm__ __volatile__("fnstcw %0" : "=m"(x87_));
    sse_ = _mm_getcsr();
    __asm__ __volatile__("fldcw %0" : : "m"(g_hostControl.x87) : "memory");
    _mm_setcsr(g_hostControl.sse);
  }
  ~InTheHostsControl() {
    if (!g_hostControl.set) return;
    __asm__ __volatile__("fldcw %0" : : "m"(x87_) : "memory");
    _mm_setcsr((_mm_getcsr() & kSseFlags) | (sse_ & ~kSseFlags));
  }

 private:
  static constexpr std::uint32_t kSseFlags = 0x3F;
  std::uint16_t x87_ = 0;
  std::uint32_t sse_ = 0;
#endif
};

class Writer {
 public:
  explicit Writer(FILE* file) : file_(file) {}

  // Every combination of grid values for the input kinds of one function.
  void Function(const ExportedName& e, void* f, bool intResult) {
    const std::vector<std::string> kinds = Split(e.arguments);
    std::vector<char> in;
    int outs = 0;
    for (const std::string& k : kinds) {
      if (k == "double") in.push_back('d');
      else if (k == "int32") in.push_back('i');
      else if (k == "text") in.push_back('t');
      else if (k == "out") ++outs;
      else return;
    }
    // Only the out-pointer shapes CallWith knows: the gas data call, which writes 23 values
    // through pointers of its own kind, is left out.
    if (outs != 0 && outs != 2 && outs != 14) return;
    std::size_t doubles = 0;
    for (char k : in) doubles += k == 'd';
    const std::vector<double>& grid = doubles <= 2 ? kMany : doubles == 3 ? kSome : kFew;
    std::vector<Arg> args(in.size());
    Combine(e, f, intResult, in, grid, outs, args, 0);
  }

  // The function at each of the given argument lists whose kinds are those of its inputs
  // (its out-pointers added as above).
  void Cases(const ExportedName& e, void* f, bool intResult, const std::vector<std::vector<Arg>>& cases) {
    std::string in;
    int outs = 0;
    for (const std::string& k : Split(e.arguments)) {
      if (k == "out") ++outs;
      else in += k == "double" ? 'd' : k == "int32" ? 'i' : 't';
    }
    if (outs != 0 && outs != 2 && outs != 14) return;
    for (const std::vector<Arg>& args : cases) {
      std::string kinds;
      for (const Arg& a : args) kinds += a.kind;
      if (kinds == in) Call(e, f, intResult, args, outs);
    }
  }

  std::size_t calls() const { return calls_; }

 private:
  void Combine(const ExportedName& e, void* f, bool intResult, const std::vector<char>& in,
               const std::vector<double>& grid, int outs, std::vector<Arg>& args, std::size_t at) {
    if (at == in.size()) {
      Call(e, f, intResult, args, outs);
      return;
    }
    args[at].kind = in[at];
    if (in[at] == 'd') {
      for (double v : grid) {
        args[at].d = v;
        Combine(e, f, intResult, in, grid, outs, args, at + 1);
      }
    } else if (in[at] == 'i') {
      for (std::int32_t v : kIds) {
        args[at].i = v;
        Combine(e, f, intResult, in, grid, outs, args, at + 1);
      }
    } else {
      for (const char* v : kGasTexts) {
        args[at].t = v;
        Combine(e, f, intResult, in, grid, outs, args, at + 1);
      }
    }
  }

  void Call(const ExportedName& e, void* f, bool intResult, const std::vector<Arg>& args, int outs) {
    double out[14];
    for (double& o : out) o = -7.0;
    // The floating-point status flags the call leaves, from a clear start: a failed call
    // clears them, a successful one leaves those its arithmetic raised.
    std::feclearexcept(FE_ALL_EXCEPT);
    double r;
    {
      const InTheHostsControl control;
      r = intResult ? CallWith<std::int32_t>(f, args, outs, out) : CallWith<double>(f, args, outs, out);
    }
    const int flags = std::fetestexcept(FE_ALL_EXCEPT);
    std::fprintf(file_, "%s(", e.name);
    for (std::size_t k = 0; k < args.size(); ++k) {
      if (k) std::fputc(',', file_);
      if (args[k].kind == 'd') std::fprintf(file_, "%.17g", args[k].d);
      else if (args[k].kind == 'i') std::fprintf(file_, "%" PRId32, args[k].i);
      else std::fprintf(file_, "\"%s\"", args[k].t);
    }
    if (intResult) std::fprintf(file_, ") = %d", static_cast<int>(r));
    else std::fprintf(file_, ") = %016" PRIx64, Bits(r));
    for (int k = 0; k < outs; ++k) std::fprintf(file_, " %016" PRIx64, Bits(out[k]));
    std::fprintf(file_, " e%d f%02x\n", LastError(), flags);
    ++calls_;
  }

  static int LastError() {
    static const auto get = reinterpret_cast<std::int32_t(QEL_CALL*)()>(FunctionNamed("qelGETLASTERROR"));
    return get ? get() : -99;
  }

  FILE* file_;
  std::size_t calls_ = 0;
};


// ---- The functions that solve a state ----

template <class R, class... A>
R Call(const char* name, A... a) {
  void* f = FunctionNamed(name);
  return f ? Invoke<R>(f, a...) : R(NAN);
}

Arg D(double v) { return {'d', v, 0, nullptr}; }
Arg I(std::int32_t v) { return {'i', 0, v, nullptr}; }
Arg T(const char* v) { return {'t', 0, 0, v}; }

struct PT {
  double p, T;
};

// (p,T) of every region, the ends of the solved temperature range, and states beyond them
// (above 1073.15 K past 50 MPa, below 273.15 K), whose (p,h), (p,s) and (h,s) the range checks
// of the inputs pass while the solved state fails its end check.
std::vector<PT> SinglePhaseStates() {
  std::vector<PT> out;
  for (double p : {1e3, 1e5, 1e6, 5e6, 1e7, 2e7, 2.5e7, 4e7, 6e7, 1e8})
    for (double T : {265.0, 273.15, 280.0, 300.0, 400.0, 500.0, 600.0, 623.15, 640.0, 650.0, 660.0, 700.0, 800.0,
                     863.15, 1000.0, 1073.15, 1200.0, 1600.0, 2000.0, 2273.15, 2300.0})
      out.push_back({p, T});
  return out;
}

// Saturated and wet states by temperature and vapour fraction, up to the critical point.
struct TX {
  double T, x;
};
std::vector<TX> TwoPhaseStates() {
  std::vector<TX> out;
  for (double T : {273.16, 300.0, 373.15, 450.0, 550.0, 623.15, 640.0, 646.0, 647.0})
    for (double x : {0.0, 0.01, 0.5, 0.99, 1.0}) out.push_back({T, x});
  return out;
}

// The arguments of each family: a rectangle over the bands of the region selection, and the
// (p,T) and two-phase states above in the family's variables.
struct Families {
  std::vector<std::vector<Arg>> ph, ps, hs, rh, expansion, expansionX, gasH, gasS, gasPS, gasTS;
};

Families MakeFamilies() {
  const auto hpt = [](double p, double t) { return Call<double>("qelHPT", p, t); };
  const auto spt = [](double p, double t) { return Call<double>("qelSPT", p, t); };
  const auto dpt = [](double p, double t) { return Call<double>("qelDPT", p, t); };
  const auto pst = [](double t) { return Call<double>("qelPST", t); };
  const auto hstx = [](double t, double x) { return Call<double>("qelHSTX", t, x); };
  const auto sstx = [](double t, double x) { return Call<double>("qelSSTX", t, x); };
  const auto setCheckRange = [](std::int32_t mode) { Call<std::int32_t>("qelSETCHECKRANGEMODE", mode); };
  // The states are computed without range checks, so that those beyond the range are there too.
  setCheckRange(0);
  const std::vector<double> pressures = {-1,   0,   600, 611.657, 1e3,   1e4,   1e5,   1e6,   3e6,   4e6,   5e6,  1e7,
                                         16529164.252621602, 1.8e7, 2.1e7, 2.2064e7, 2.5e7, 3.5e7, 5e7, 6e7, 8e7, 1e8, 1.001e8};
  const std::vector<double> enthalpies = {-60,   -50,   0,     1e5,   4e5,   8e5,   1.2e6, 1.5e6, 1.6e6, 1.65e6,
                                          1.7e6, 1.9e6, 2.1e6, 2.3e6, 2.5e6, 2.6e6, 2.7e6, 2.8e6, 3e6,   3.3e6,
                                          3.7e6, 4e6,   4.1e6, 4.5e6, 5e6,   6e6,   7.4e6, 8e6};
  const std::vector<double> entropies = {-210, -10,  0,    100,  1000, 2000, 3000, 3400, 3550, 3700,
                                         4000, 4412, 4500, 5000, 5100, 5210, 5250, 5500, 6000, 6500,
                                         7000, 7500, 8000, 9000, 9200, 10000, 12000, 32000};
  Families f;
  for (double p : pressures) {
    for (double h : enthalpies) f.ph.push_back({D(p), D(h)});
    for (double s : entropies) f.ps.push_back({D(p), D(s)});
  }
  for (double h : enthalpies)
    for (double s : entropies) f.hs.push_back({D(h), D(s)});
  for (double rho : {-1.0, 0.1, 1.0, 50.0, 322.0, 600.0, 1000.0})
    for (double h : {1e5, 1.5e6, 2e6, 2.6e6, 3.5e6, 5e6}) f.rh.push_back({D(rho), D(h)});
  for (const PT& x : SinglePhaseStates()) {
    const double h = hpt(x.p, x.T), s = spt(x.p, x.T);
    f.ph.push_back({D(x.p), D(h)});
    f.ps.push_back({D(x.p), D(s)});
    f.hs.push_back({D(h), D(s)});
    f.rh.push_back({D(dpt(x.p, x.T)), D(h)});
  }
  for (const TX& x : TwoPhaseStates()) {
    const double p = pst(x.T), h = hstx(x.T, x.x), s = sstx(x.T, x.x);
    f.ph.push_back({D(p), D(h)});
    f.ps.push_back({D(p), D(s)});
    f.hs.push_back({D(h), D(s)});
  }
  // Expansions from liquid, vapour, supercritical and region-5 states, and from saturated
  // states with a vapour fraction (which counts only there), to end pressures on both sides.
  const std::vector<PT> initial = {{1e5, 300},   {1e6, 500},  {3e6, 673.15}, {1e7, 800},  {2.5e7, 700},
                                   {5e7, 1000}, {1e6, 1500}, {1e8, 650},    {2e7, 1073.15}, {1e8, 1200}};
  const std::vector<double> endPressures = {-1, 1e3, 1e4, 1e5, 1e6, 2e7, 1e8, 1.001e8};
  const std::vector<double> efficiencies = {0, 0.7, 1, 1.3};
  for (const PT& x : initial)
    for (double p1 : endPressures)
      for (double eff : efficiencies) f.expansion.push_back({D(x.p), D(x.T), D(p1), D(eff)});
  std::vector<PT> initialX = {{1e6, 500}, {1e7, 800}, {2.5e7, 700}};
  for (double t : {373.15, 500.0, 640.0}) initialX.push_back({pst(t), t});
  for (const PT& x : initialX)
    for (double x0 : {0.0, 0.6, 1.0, 1.5})
      for (double p1 : endPressures)
        for (double eff : efficiencies) f.expansionX.push_back({D(x.p), D(x.T), D(x0), D(p1), D(eff)});
  // Gases by identifier and by specification; temperatures inside their range (200 K to
  // 2500 K), at its ends, within the tolerance beyond them and farther out.
  const std::vector<double> gasTemperatures = {150,  200 - 1e-12, 200 - 1e-9, 200,  298.15,      1000,
                                               2500, 2500 + 1e-12, 2500 + 1e-9, 3000};
  const std::vector<double> gasPressures = {-1, 1e3, 1e5, 4.9e6, 5e6};
  for (std::int32_t id : {0, 5, 17, 18, 19, 25}) {
    for (double t : gasTemperatures) {
      const double h = Call<double>("qelgHIDT", id, t), s = Call<double>("qelgSIDT", id, t);
      f.gasH.push_back({I(id), D(h)});
      f.gasS.push_back({I(id), D(s)});
      for (double p : gasPressures) {
        const double sp = Call<double>("qelgSIDPT", id, p, t);
        f.gasPS.push_back({I(id), D(p), D(sp)});
        f.gasTS.push_back({I(id), D(t), D(sp)});
      }
    }
  }
  for (const char* gas : {"AirMix", "N2:1;O2:1"}) {
    for (double t : gasTemperatures) {
      const double h = Call<double>("qelgHGST", gas, t), s = Call<double>("qelgSGST", gas, t);
      f.gasH.push_back({T(gas), D(h)});
      f.gasS.push_back({T(gas), D(s)});
      const double sp = Call<double>("qelgSGSPT", gas, 1e5, t);
      f.gasPS.push_back({T(gas), D(1e5), D(sp)});
      f.gasTS.push_back({T(gas), D(t), D(sp)});
    }
  }
  setCheckRange(1);
  return f;
}

bool EndsWith(const std::string& name, const char* tail) {
  const std::size_t n = std::strlen(tail);
  return name.size() >= n && name.compare(name.size() - n, n, tail) == 0;
}

// The argument lists of a function whose engine solves a state; null for the others.
const std::vector<std::vector<Arg>>* SolvedFamily(const Families& f, const ExportedName& e) {
  const std::string name = e.name, kinds = e.arguments;
  if (name.rfind("qelg", 0) == 0) {
    if (name == "qelgTIDH" || name == "qelgTGSH") return &f.gasH;
    if (name == "qelgTIDS" || name == "qelgTGSS") return &f.gasS;
    if (name == "qelgTIDPS" || name == "qelgTGSPS") return &f.gasPS;
    if (name == "qelgPIDTS" || name == "qelgPGSTS") return &f.gasTS;
    return nullptr;
  }
  if (EndsWith(name, "EXPANSIONPTPEFF")) return &f.expansion;
  if (EndsWith(name, "EXPANSIONPTXPEFF")) return &f.expansionX;
  if (kinds.rfind("double;double", 0) != 0) return nullptr;
  if (EndsWith(name, "RH")) return &f.rh;
  if (EndsWith(name, "HS")) return &f.hs;
  if (EndsWith(name, "PH")) return &f.ph;
  if (EndsWith(name, "PS")) return &f.ps;
  return nullptr;
}

// The settings under which the solved states are written: check-range and tolerance mode,
// iteration limit, tolerance.
struct Settings {
  std::int32_t checkRange, toleranceMode, maxIteration;
  double tolerance;
};
constexpr Settings kSolvedStateSettings[] = {
    {1, 1, 100, 2e-12}, {0, 1, 100, 2e-12}, {1, 0, 100, 2e-12}, {0, 0, 100, 2e-12},
    {1, 1, 4, 2e-12},   {0, 1, 4, 2e-12},   {1, 1, 100, 1e-6},
};

void WriteSolvedStates(FILE* file, Writer& writer) {
  const Families families = MakeFamilies();
  for (const Settings& s : kSolvedStateSettings) {
    Call<std::int32_t>("qelSETCHECKRANGEMODE", s.checkRange);
    Call<std::int32_t>("qelSETTOLERANCEMODE", s.toleranceMode);
    Call<std::int32_t>("qelSETMAXITERATION", s.maxIteration);
    Call<double>("qelSETTOLERANCE", s.tolerance);
    std::fprintf(file, "# solved states: check-range mode %d, tolerance mode %d, iteration limit %d, tolerance %g\n",
                 s.checkRange, s.toleranceMode, s.maxIteration, s.tolerance);
    for (const ExportedName& e : qel_test::ExportedNames()) {
      const std::string result = e.result;
      if (result != "double" && result != "int32") continue;
      if (const std::vector<std::vector<Arg>>* cases = SolvedFamily(families, e))
        writer.Cases(e, Function(e), result == "int32", *cases);
    }
  }
  Call<std::int32_t>("qelSETCHECKRANGEMODE", 1);
  Call<std::int32_t>("qelSETTOLERANCEMODE", 1);
  Call<std::int32_t>("qelSETMAXITERATION", 100);
  Call<double>("qelSETTOLERANCE", 2e-12);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) {
    g_hostControl.set = true;
    g_hostControl.x87 = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 16));
    g_hostControl.sse = static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 16));
  } else if (argc != 2) {
    std::fprintf(stderr, "usage: qel_export_values OUTPUT_FILE [X87_CONTROL_WORD MXCSR]\n");
    return 2;
  }
  if (!LoadLibraryUnderTest()) {
    std::fprintf(stderr, "the library did not load\n");
    return 1;
  }
  FILE* file = std::fopen(argv[1], "w");
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  const auto setCheckRange =
      reinterpret_cast<std::int32_t(QEL_CALL*)(std::int32_t)>(FunctionNamed("qelSETCHECKRANGEMODE"));
  Writer writer(file);
  for (int mode : {1, 0}) {
    if (setCheckRange) setCheckRange(mode);
    std::fprintf(file, "# check-range mode %d\n", mode);
    for (const ExportedName& e : qel_test::ExportedNames()) {
      const std::string result = e.result;
      if ((result != "double" && result != "int32") || ChangesState(e.name)) continue;
      writer.Function(e, Function(e), result == "int32");
    }
    if (!setCheckRange) break;
  }
  if (setCheckRange) {
    setCheckRange(1);
    WriteSolvedStates(file, writer);
  }
  std::fclose(file);
  std::printf("%zu calls written to %s\n", writer.calls(), argv[1]);
  return 0;
}
