// Writes the results of the built library's property functions over a fixed grid of
// arguments, bit for bit, one line per call with the last error and the floating-point
// status flags it leaves, in both check-range modes; refused arguments (outside every range) are part of the grid. tools/test-all.sh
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
  if (setCheckRange) setCheckRange(1);
  std::fclose(file);
  std::printf("%zu calls written to %s\n", writer.calls(), argv[1]);
  return 0;
}
