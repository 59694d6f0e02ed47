// A C++ client of QEL.QELCalculator: objects by ProgID, every method early bound through
// the interface and late bound through IDispatch by name, compared with the exported
// function of the same name; last errors and settings per object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "com_test_support.h"
#include "uboqel6.h"

namespace qel_com_test {
namespace {

// The results of one call: the result, the outputs (initialised as the server
// initialises them, so that calls that write none compare equal) and text arguments.
struct CallRecord {
  double number = -1;
  LONG integer = -1;
  BSTR text = nullptr;
  double out[16];
  std::vector<BSTR> texts;
  CallRecord() {
    for (double& o : out) o = -1;
  }
  CallRecord(const CallRecord&) = delete;
  ~CallRecord() {
    SysFreeString(text);
    for (BSTR t : texts) SysFreeString(t);
  }
  BSTR Text(const wchar_t* value) {
    texts.push_back(SysAllocString(value));
    return texts.back();
  }
  void SetText(const char* value) { text = SysAllocString(Widen(value).c_str()); }
  void SetText(const wchar_t* value) { text = SysAllocString(value ? value : L""); }
};

// An argument as data, for the late-bound call.
struct Argument {
  enum Kind { kNumber, kInteger, kText, kOutput } kind;
  double number = 0;
  LONG integer = 0;
  const wchar_t* text = nullptr;
  static Argument Number(double v) { return {kNumber, v, 0, nullptr}; }
  static Argument Integer(LONG v) { return {kInteger, 0, v, nullptr}; }
  static Argument Text(const wchar_t* v) { return {kText, 0, 0, v}; }
  static Argument Output() { return {kOutput, 0, 0, nullptr}; }
};

struct MethodCase {
  const wchar_t* name;
  DISPID dispid;
  const char* variant;
  std::vector<Argument> arguments;
  HRESULT (*early)(IQELCalculator* o, CallRecord& c);
  void (*exported)(CallRecord& c);
};

const std::vector<MethodCase>& MethodCases() {
  static const std::vector<MethodCase> cases = {
#include "com_cases.inc"
  };
  return cases;
}

// Calls a method by name through IDispatch with the case's arguments; outputs as
// references to VARIANTs.
HRESULT CallLate(IQELCalculator* object, const MethodCase& m, CallRecord& c) {
  DISPID dispid = DISPID_UNKNOWN;
  LPOLESTR name = const_cast<LPOLESTR>(m.name);
  HRESULT hr = object->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid);
  if (FAILED(hr)) return hr;
  if (dispid != m.dispid) return E_FAIL;
  const size_t n = m.arguments.size();
  std::vector<VARIANT> args(n), outs(n);
  std::vector<int> outputIndex(n, -1);
  int outputs = 0;
  for (size_t i = 0; i < n; ++i) {
    VARIANT& v = args[n - 1 - i];
    VariantInit(&v);
    VariantInit(&outs[i]);
    const Argument& a = m.arguments[i];
    switch (a.kind) {
      case Argument::kNumber: V_VT(&v) = VT_R8; V_R8(&v) = a.number; break;
      case Argument::kInteger: V_VT(&v) = VT_I4; V_I4(&v) = a.integer; break;
      case Argument::kText: V_VT(&v) = VT_BSTR; V_BSTR(&v) = a.text ? SysAllocString(a.text) : nullptr; break;
      case Argument::kOutput:
        V_VT(&v) = VT_BYREF | VT_VARIANT;
        V_VARIANTREF(&v) = &outs[i];
        outputIndex[i] = outputs++;
        break;
    }
  }
  DISPPARAMS parameters = {args.data(), nullptr, static_cast<UINT>(n), 0};
  Variant result;
  UINT argumentError = 0;
  hr = object->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, &result.v, nullptr,
                      &argumentError);
  for (size_t i = 0; i < n; ++i) {
    if (outputIndex[i] >= 0) {
      if (V_VT(&outs[i]) == VT_R8) c.out[outputIndex[i]] = V_R8(&outs[i]);
      else if (SUCCEEDED(hr)) hr = E_FAIL;  // an output that is no double
    }
    VariantClear(&outs[i]);
    VariantClear(&args[i]);
  }
  if (FAILED(hr)) return hr;
  switch (V_VT(&result.v)) {
    case VT_R8: c.number = V_R8(&result.v); break;
    case VT_I4: c.integer = V_I4(&result.v); break;
    case VT_BSTR: c.text = std::exchange(V_BSTR(&result.v), nullptr); V_VT(&result.v) = VT_EMPTY; break;
    default: return E_FAIL;
  }
  return S_OK;
}

bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The two records hold the same result and outputs.
::testing::AssertionResult SameRecord(const CallRecord& got, const CallRecord& expected) {
  if (!Same(got.number, expected.number) || got.integer != expected.integer)
    return ::testing::AssertionFailure() << "result " << got.number << "/" << got.integer << " instead of "
                                         << expected.number << "/" << expected.integer;
  for (int i = 0; i < 16; ++i)
    if (!Same(got.out[i], expected.out[i]))
      return ::testing::AssertionFailure() << "output " << i << " " << got.out[i] << " instead of " << expected.out[i];
  const std::wstring a = got.text ? got.text : L"", b = expected.text ? expected.text : L"";
  if (a != b) return ::testing::AssertionFailure() << "text differs";
  return ::testing::AssertionSuccess();
}

LONG LastError(IQELCalculator* object) {
  LONG code = -100;
  EXPECT_EQ(object->qelGETLASTERROR(&code), S_OK);
  return code;
}

TEST(ComClient, CreatesObjectsByBothProgIds) {
  for (const wchar_t* progId : {L"QEL.QELCalculator", L"QEL.QELCalculator.6"}) {
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(progId, &clsid), S_OK) << progId;
    EXPECT_TRUE(IsEqualCLSID(clsid, qel_com::kClsidQELCalculator));
    Ref<IQELCalculator> calculator = CreateCalculator(progId);
    ASSERT_TRUE(calculator);
    Ref<IUnknown> unknown, again;
    Ref<IDispatch> dispatch;
    Ref<IProvideClassInfo> classInfo;
    EXPECT_EQ(calculator->QueryInterface(IID_IUnknown, unknown.void_out()), S_OK);
    EXPECT_EQ(calculator->QueryInterface(IID_IDispatch, dispatch.void_out()), S_OK);
    EXPECT_EQ(calculator->QueryInterface(IID_IProvideClassInfo, classInfo.void_out()), S_OK);
    ASSERT_TRUE(classInfo);
    EXPECT_EQ(classInfo->QueryInterface(IID_IUnknown, again.void_out()), S_OK);
    EXPECT_EQ(unknown.get(), again.get()) << "one identity";
    Ref<IUnknown> none;
    EXPECT_EQ(calculator->QueryInterface(IID_IClassFactory, none.void_out()), E_NOINTERFACE);
    EXPECT_FALSE(none);
  }
}

// Every method on plausible and hostile arguments: early bound on one object, late bound
// on another, and the export on the library's global context give the same result,
// outputs and last error. The three contexts see the same sequence of calls.
TEST(ComClient, EveryMethodGivesTheValuesOfItsExport) {
  Ref<IQELCalculator> early = CreateCalculator(), late = CreateCalculator();
  ASSERT_TRUE(early && late);
  ASSERT_GT(MethodCases().size(), 0u);
  for (const MethodCase& m : MethodCases()) {
    SCOPED_TRACE(::testing::Message() << std::string(m.name, m.name + wcslen(m.name)) << " " << m.variant);
    CallRecord byVtable, byName, byExport;
    EXPECT_EQ(m.early(early.get(), byVtable), S_OK);
    EXPECT_EQ(CallLate(late.get(), m, byName), S_OK);
    m.exported(byExport);
    EXPECT_TRUE(SameRecord(byVtable, byExport));
    EXPECT_TRUE(SameRecord(byName, byExport));
    const LONG exported = qelGETLASTERROR();
    EXPECT_EQ(LastError(early.get()), exported);
    EXPECT_EQ(LastError(late.get()), exported);
  }
  // The global context back to its defaults.
  qelSETTOLERANCE(2e-12);
  qelSETTOLERANCEMODE(1);
  qelSETCHECKRANGEMODE(1);
  qelSETMAXITERATION(100);
  qelSETLASTERROR(0);
}

std::wstring Description(IQELCalculator* object, bool wide) {
  Bstr text;
  EXPECT_EQ(wide ? object->qelGETLASTERRORDESCRIPTIONW(text.out()) : object->qelGETLASTERRORDESCRIPTION(text.out()),
            S_OK);
  return text.str();
}

TEST(ComClient, AFailedCallReportsOnItsObjectOnly) {
  Ref<IQELCalculator> a = CreateCalculator(), b = CreateCalculator(L"QEL.QELCalculator.6");
  ASSERT_TRUE(a && b);
  double value = 0;
  ASSERT_EQ(a->qelCPPT(-1, 300, &value), S_OK) << "a library failure is no COM failure";
  EXPECT_EQ(value, -1);
  EXPECT_EQ(LastError(a.get()), QEL_ERROR_OUT_OF_RANGE);
  EXPECT_EQ(LastError(b.get()), 0);
  EXPECT_EQ(qelGETLASTERROR(), 0) << "the global context is untouched";
  EXPECT_EQ(Description(a.get(), false), L"2. Parameters are out of range.");
  EXPECT_EQ(Description(a.get(), true), L"2. Parameters are out of range.");
  EXPECT_EQ(Description(b.get(), false), L"0. No error occured.");
  EXPECT_EQ(Description(b.get(), true), L"0. No error occured.");
}

// A setting changed on one object: that object reads it back, the other object and the
// global context keep the default.
TEST(ComClient, ObjectsKeepSeparateSettings) {
  struct Setting {
    const char* name;
    HRESULT (*set)(IQELCalculator*);
    double (*get)(IQELCalculator*);
    double (*global)();
    double value, defaultValue;
  };
  const Setting settings[] = {
      {"tolerance", [](IQELCalculator* o) { double r; return o->qelSETTOLERANCE(1e-9, &r); },
       [](IQELCalculator* o) { double r = 0; o->qelGETTOLERANCE(&r); return r; }, [] { return qelGETTOLERANCE(); },
       1e-9, 2e-12},
      {"check-range mode", [](IQELCalculator* o) { LONG r; return o->qelSETCHECKRANGEMODE(0, &r); },
       [](IQELCalculator* o) { LONG r = -5; o->qelGETCHECKRANGEMODE(&r); return double(r); },
       [] { return double(qelGETCHECKRANGEMODE()); }, 0, 1},
      {"tolerance mode", [](IQELCalculator* o) { LONG r; return o->qelSETTOLERANCEMODE(0, &r); },
       [](IQELCalculator* o) { LONG r = -5; o->qelGETTOLERANCEMODE(&r); return double(r); },
       [] { return double(qelGETTOLERANCEMODE()); }, 0, 1},
      {"iteration limit", [](IQELCalculator* o) { LONG r; return o->qelSETMAXITERATION(7, &r); },
       [](IQELCalculator* o) { LONG r = -5; o->qelGETMAXITERATION(&r); return double(r); },
       [] { return double(qelGETMAXITERATION()); }, 7, 100},
  };
  for (const Setting& s : settings) {
    SCOPED_TRACE(s.name);
    Ref<IQELCalculator> a = CreateCalculator(), b = CreateCalculator();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(s.set(a.get()), S_OK);
    EXPECT_EQ(s.get(a.get()), s.value);
    EXPECT_EQ(s.get(b.get()), s.defaultValue);
    EXPECT_EQ(s.global(), s.defaultValue);
    EXPECT_EQ(s.get(CreateCalculator().get()), s.defaultValue) << "a new object starts from the defaults";
  }
}

// The methods with text arguments, once their operations are built: the text reaches the
// library in the thread's code page, a null BSTR as the empty text, and hostile text
// gets an error, never a crash.
DISPID Find(IQELCalculator* object, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  return SUCCEEDED(object->GetIDsOfNames(IID_NULL, &n, 1, 0, &id)) ? id : DISPID_UNKNOWN;
}

HRESULT InvokeText(IQELCalculator* object, DISPID id, BSTR text, double number, bool withNumber, VARIANT* result) {
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  V_VT(&args[withNumber ? 1 : 0]) = VT_BSTR;
  V_BSTR(&args[withNumber ? 1 : 0]) = text;
  V_VT(&args[0]) = withNumber ? VT_R8 : VT_BSTR;
  if (withNumber) V_R8(&args[0]) = number;
  DISPPARAMS parameters = {args, nullptr, withNumber ? 2u : 1u, 0};
  return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, result, nullptr, nullptr);
}

TEST(ComClient, TextArgumentsReachTheLibraryInTheThreadCodePage) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  const DISPID cpgst = Find(calculator.get(), L"qelgCPGST"), newName = Find(calculator.get(), L"qelgNEWIDNAME");
  if (cpgst == DISPID_UNKNOWN || newName == DISPID_UNKNOWN) GTEST_SKIP() << "the gas operations are not built yet";
  using GasProperty = double(QEL_CALL*)(const char*, double);
  const auto exported = reinterpret_cast<GasProperty>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"UBOQEL6.dll"), "qelgCPGST")));
  ASSERT_NE(exported, nullptr);
  // Nitrogen is a built-in gas that no earlier call of the process can have deleted.
  Bstr nitrogen(L"N2");
  Variant result;
  ASSERT_EQ(InvokeText(calculator.get(), cpgst, nitrogen.get(), 300, true, &result.v), S_OK);
  EXPECT_EQ(V_R8(&result.v), exported("N2", 300));
  EXPECT_GT(V_R8(&result.v), 1000);
  // Characters outside the code page arrive as its default character: no such gas.
  Bstr foreign(L"\x4E2D\x6587");
  ASSERT_EQ(InvokeText(calculator.get(), cpgst, foreign.get(), 300, true, &result.v), S_OK);
  EXPECT_EQ(V_R8(&result.v), -1);
  const LONG code = LastError(calculator.get());
  EXPECT_TRUE(code == QEL_ERROR_GAS_NOT_FOUND || code == QEL_ERROR_SYNTAX) << code;
  // A very long text is converted whole and refused by the library, not overrun.
  std::wstring longText(1 << 20, L'N');
  Bstr huge(longText.c_str(), static_cast<UINT>(longText.size()));
  ASSERT_EQ(InvokeText(calculator.get(), cpgst, huge.get(), 300, true, &result.v), S_OK);
  EXPECT_EQ(V_R8(&result.v), -1);
  // A null BSTR arrives as the empty name, which the library refuses as a gas name.
  ASSERT_EQ(InvokeText(calculator.get(), newName, nullptr, 0, false, &result.v), S_OK);
  EXPECT_EQ(V_I4(&result.v), -1);
  EXPECT_EQ(LastError(calculator.get()), QEL_ERROR_BAD_PARAMETERS);
}

// Text results under thread locales of several kinds, a locale without an ANSI code page
// among them: the description arrives whole or the call fails, never a crash.
TEST(ComClient, TextResultsUnderOddThreadLocales) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  double value;
  ASSERT_EQ(calculator->qelCPPT(-1, 300, &value), S_OK);
  const LCID saved = GetThreadLocale();
  for (LCID locale : {0x0409u, 0x0411u, 0x0419u, 0x0439u, 0x0401u, 0x0804u}) {
    SCOPED_TRACE(::testing::Message() << "locale " << std::hex << locale);
    SetThreadLocale(locale);
    Bstr text;
    const HRESULT hr = calculator->qelGETLASTERRORDESCRIPTION(text.out());
    if (SUCCEEDED(hr)) EXPECT_EQ(text.str(), L"2. Parameters are out of range.");
    else EXPECT_EQ(text.get(), nullptr);
    EXPECT_EQ(LastError(calculator.get()), QEL_ERROR_OUT_OF_RANGE);
  }
  SetThreadLocale(saved);
}

}  // namespace
}  // namespace qel_com_test

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 2;
  const int result = RUN_ALL_TESTS();
  CoUninitialize();
  return result;
}
