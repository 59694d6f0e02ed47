// The one template of every MATLAB gateway: a MEX entry that applies one library function
// element by element to MATLAB arrays. Everything a gateway differs in follows from the
// function's signature (double, 32-bit integer and text inputs; a double, int32 or wide-text
// result; fourteen trailing out-parameters of the all-properties functions), the names of
// its arguments, and whether it tests the library's last error after every call.
//
// A gateway keeps nothing between calls. A failure is raised through mexErrMsgTxt only
// after the converters and the unreturned result arrays of the call are released.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include "converters.h"
#include "uboqel6.h"

namespace qel::mex {

constexpr int kMaxInputs = 5;

struct GatewayInfo {
  const char* name;
  const char* argumentNames[kMaxInputs];  // as the messages show them; null for text inputs
};

[[noreturn]] inline void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void Fail(const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw GatewayError(text);
}

// A copy of `text` from the host's allocator, which frees it at the end of the call.
inline const char* HostCopy(const std::string& text) {
  char* copy = static_cast<char*>(mxCalloc(text.size() + 1, 1));
  if (!copy) return "Can't get memory from MATLAB.";
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// A result array of the call, destroyed unless handed to the host.
class OwnedArray {
 public:
  OwnedArray() = default;
  OwnedArray(const OwnedArray&) = delete;
  OwnedArray& operator=(const OwnedArray&) = delete;
  ~OwnedArray() {
    if (m_array) mxDestroyArray(m_array);
  }
  void Reset(mxArray* array) { m_array = array; }
  mxArray* Get() const { return m_array; }
  mxArray* Release() { return std::exchange(m_array, nullptr); }

 private:
  mxArray* m_array = nullptr;
};

template <class R>
constexpr mxClassID kResultClass = std::is_same_v<R, double> ? mxDOUBLE_CLASS : mxINT32_CLASS;
template <class R>
constexpr const char* kResultClassName = std::is_same_v<R, double> ? "mxDOUBLE_CLASS" : "mxINT32_CLASS";

// The names of outputs 2 to 15 of the all-properties functions.
constexpr const char* kStatePropertyNames[14] = {"v",     "u",     "s",     "h",     "Cv",    "w",     "DVDPt",
                                                 "DUDPt", "DSDPt", "DHDPt", "DVDTp", "DUDTp", "DSDTp", "DHDTp"};

template <class F>
struct Signature;
template <class R, class... Args>
struct Signature<R (*)(Args...)> {
  using Result = R;
  using Arguments = std::tuple<Args...>;
  static constexpr std::size_t kOutParameters = (std::size_t{0} + ... + std::is_same_v<Args, double*>);
  static constexpr std::size_t kInputs = sizeof...(Args) - kOutParameters;
};
#if defined(_WIN32) && !defined(_WIN64)
// The library's functions are stdcall on 32-bit Windows.
template <class R, class... Args>
struct Signature<R(QEL_CALL*)(Args...)> : Signature<R (*)(Args...)> {};
#endif

template <auto Function, bool TestsLastError>
class Gateway {
  using Sig = Signature<decltype(Function)>;
  using R = typename Sig::Result;
  static constexpr std::size_t kInputs = Sig::kInputs;
  static constexpr std::size_t kOutParameters = Sig::kOutParameters;
  static constexpr int kOutputs = 1 + static_cast<int>(kOutParameters);
  static_assert(kOutParameters == 0 || kOutParameters == 14, "a result alone or all 15 properties");
  static_assert(kInputs <= kMaxInputs);
  static_assert(std::is_same_v<R, double> || std::is_same_v<R, std::int32_t>);

  template <std::size_t I>
  using Input = std::tuple_element_t<I, typename Sig::Arguments>;

  template <class Seq>
  struct ConvertersOf;
  template <std::size_t... I>
  struct ConvertersOf<std::index_sequence<I...>> {
    using Type = std::tuple<std::unique_ptr<CUBOConvert2Base<Input<I>>>...>;
  };
  using Inputs = std::make_index_sequence<kInputs>;
  using Converters = typename ConvertersOf<Inputs>::Type;

 public:
  static void Run(const GatewayInfo& info, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != static_cast<int>(kInputs))
      Fail("Function %s requires %d input argument%s.", info.name, static_cast<int>(kInputs),
           kInputs > 1 ? "s" : "");
    if (kInputs == 0) {
      if (nlhs != 0 && nlhs != 1) Fail("Function %s requires 0 or 1 output argument.", info.name);
    } else if (nlhs != 0 && nlhs != kOutputs) {
      Fail("Function %s requires 0 or %d output arguments.", info.name, kOutputs);
    }

    Converters converters;
    MakeConverters(info, prhs, converters, Inputs{});

    // The shape of the first input with the largest count; a scalar without inputs.
    mwSize count = 1, dimensionCount = 2;
    static const mwSize kScalar[2] = {1, 1};
    const mwSize* dimensions = kScalar;
    if constexpr (kInputs > 0) {
      count = 0;
      CheckTexts(info, converters, Inputs{});
      std::apply([&](const auto&... c) { (CheckElements(info, *c), ...); }, converters);
      std::apply([&](const auto&... c) { (TakeShape(*c, count, dimensionCount, dimensions), ...); }, converters);
    }

    OwnedArray results[kOutputs];
    results[0].Reset(mxCreateNumericArray(dimensionCount, dimensions, kResultClass<R>, mxREAL));
    if (!results[0].Get())
      Fail("Function %s: can't create output matrix with type %s.", info.name, kResultClassName<R>);
    // Without outputs requested only the first slot exists; the other properties are then
    // computed into scratch values.
    const bool allOutputs = kOutParameters > 0 && nlhs == kOutputs;
    if (allOutputs) {
      for (int k = 1; k < kOutputs; ++k) {
        results[k].Reset(mxCreateNumericArray(dimensionCount, dimensions, mxDOUBLE_CLASS, mxREAL));
        if (!results[k].Get())
          Fail("Function %s: can't create matrix for output parameter #%d %s.", info.name, k,
               kStatePropertyNames[k - 1]);
      }
    }

    R* result = static_cast<R*>(mxGetData(results[0].Get()));
    double scratch[kOutParameters + 1];
    double* outs[kOutParameters + 1];
    for (mwSize i = 0; i < count; ++i) {
      for (std::size_t k = 0; k < kOutParameters; ++k)
        outs[k] = allOutputs ? static_cast<double*>(mxGetData(results[k + 1].Get())) + i : &scratch[k];
      result[i] = Call(converters, outs, Inputs{}, std::make_index_sequence<kOutParameters>{});
      if constexpr (TestsLastError) {
        if (qelGETLASTERROR() != 0) {
          const char* description = qelGETLASTERRORDESCRIPTION();
          throw GatewayError(description ? description : "");
        }
      }
      std::apply([](auto&... c) { (c->Next(), ...); }, converters);
    }

    for (int k = 0; k < (allOutputs ? kOutputs : 1); ++k) plhs[k] = results[k].Release();
  }

 private:
  template <std::size_t... I>
  static void MakeConverters(const GatewayInfo& info, const mxArray* prhs[], Converters& converters,
                             std::index_sequence<I...>) {
    (MakeConverter<I>(info, prhs[I], std::get<I>(converters)), ...);
  }

  template <std::size_t I, class T>
  static void MakeConverter(const GatewayInfo& info, const mxArray* array, std::unique_ptr<CUBOConvert2Base<T>>& slot) {
    if constexpr (std::is_same_v<T, const char*>) {
      slot = std::make_unique<CUBOConvert2String>(array);
    } else {
      // The numeric converters read the data as a full array, which a sparse one is not.
      if (mxIsSparse(array))
        Fail("Function %s requires %d input argument (%s) be a full array. Try to use MATLAB function 'full(x)'.",
             info.name, static_cast<int>(I + 1), info.argumentNames[I]);
      slot = MakeNumericConverter<T>(array);
      if (!slot)
        Fail("Function %s requires %d input argument (%s) be type of numeric. Try to use MATLAB function "
             "'double(x), int32(x), int64() etc'.",
             info.name, static_cast<int>(I + 1), info.argumentNames[I]);
    }
  }

  template <std::size_t... I>
  static void CheckTexts(const GatewayInfo& info, const Converters& converters, std::index_sequence<I...>) {
    (
        [&] {
          if constexpr (std::is_same_v<Input<I>, const char*>) {
            if (std::get<I>(converters)->GetCount() == 0)
              Fail("Function %s requires input argument #%d be type of const char. Try to use MATLAB's type "
                   "conversion functions.",
                   info.name, static_cast<int>(I + 1));
          }
        }(),
        ...);
  }

  template <class C>
  static void CheckElements(const GatewayInfo& info, const C& converter) {
    if (converter.GetCount() == 0)
      Fail("Function %s can't process zero size of elements in arguments arrays.", info.name);
  }

  template <class C>
  static void TakeShape(const C& converter, mwSize& count, mwSize& dimensionCount, const mwSize*& dimensions) {
    if (converter.GetCount() > count) {
      count = converter.GetCount();
      dimensionCount = converter.GetNumberOfDimensions();
      dimensions = converter.GetDimensions();
    }
  }

  template <std::size_t... I, std::size_t... O>
  static R Call(const Converters& converters, double* const* outs, std::index_sequence<I...>,
                std::index_sequence<O...>) {
    return Function(std::get<I>(converters)->GetValue()..., outs[O]...);
  }
};

// The gateway of the wide error description: the whole UTF-16 text as a 1 x n char row.
// Hosts whose characters are 8-bit (GNU Octave) receive it as UTF-8.
inline void RunDescriptionGateway(const GatewayInfo& info, int nlhs, mxArray* plhs[], int nrhs) {
  if (nrhs != 0) Fail("Function %s requires 0 input argument.", info.name);
  if (nlhs != 0 && nlhs != 1) Fail("Function %s requires 0 or 1 output argument.", info.name);
  const QelWChar* wide = qelGETLASTERRORDESCRIPTIONW();
  std::basic_string<mxChar> text;
  for (const QelWChar* c = wide; c && *c; ++c) {
    std::uint32_t u = static_cast<std::uint16_t>(*c);
    if constexpr (sizeof(mxChar) >= 2) {
      text.push_back(static_cast<mxChar>(u));
      continue;
    } else {
      if (u >= 0xD800 && u < 0xDC00 && c[1] >= 0xDC00 && c[1] < 0xE000) {
        u = 0x10000 + ((u - 0xD800) << 10) + (static_cast<std::uint16_t>(c[1]) - 0xDC00);
        ++c;
      }
      if (u < 0x80) {
        text.push_back(static_cast<mxChar>(u));
      } else if (u < 0x800) {
        text.push_back(static_cast<mxChar>(0xC0 | (u >> 6)));
        text.push_back(static_cast<mxChar>(0x80 | (u & 0x3F)));
      } else if (u < 0x10000) {
        text.push_back(static_cast<mxChar>(0xE0 | (u >> 12)));
        text.push_back(static_cast<mxChar>(0x80 | ((u >> 6) & 0x3F)));
        text.push_back(static_cast<mxChar>(0x80 | (u & 0x3F)));
      } else {
        text.push_back(static_cast<mxChar>(0xF0 | (u >> 18)));
        text.push_back(static_cast<mxChar>(0x80 | ((u >> 12) & 0x3F)));
        text.push_back(static_cast<mxChar>(0x80 | ((u >> 6) & 0x3F)));
        text.push_back(static_cast<mxChar>(0x80 | (u & 0x3F)));
      }
    }
  }
  const mwSize dimensions[2] = {1, static_cast<mwSize>(text.size())};
  mxArray* result = mxCreateCharArray(2, dimensions);
  if (!result) Fail("Function %s: can't create output matrix with type string.", info.name);
  if (!text.empty()) std::memcpy(mxGetChars(result), text.data(), text.size() * sizeof(mxChar));
  plhs[0] = result;
}

// The MEX entry's body: runs the gateway, then raises its failure, if any, with nothing of
// the call left to release.
template <class Body>
void Main(Body&& body) {
  const char* failure = nullptr;
  try {
    body();
  } catch (const GatewayError& e) {
    failure = HostCopy(e.Text());
  } catch (const std::bad_alloc&) {
    failure = "Can't get memory from MATLAB.";
  }
  if (failure) mexErrMsgTxt(failure);
}

}  // namespace qel::mex

// The MEX entry of the gateway of library function `function`.
#define QEL_MEX_GATEWAY(function, testsLastError, ...)                                              \
  void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {                    \
    static constexpr qel::mex::GatewayInfo kInfo = {#function, {__VA_ARGS__}};                      \
    qel::mex::Main(                                                                                 \
        [&] { qel::mex::Gateway<&function, testsLastError>::Run(kInfo, nlhs, plhs, nrhs, prhs); }); \
  }

#define QEL_MEX_DESCRIPTION_GATEWAY(function)                                        \
  void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray*[]) {          \
    static constexpr qel::mex::GatewayInfo kInfo = {#function, {}};                  \
    qel::mex::Main([&] { qel::mex::RunDescriptionGateway(kInfo, nlhs, plhs, nrhs); }); \
  }
