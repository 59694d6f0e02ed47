// Late binding of QEL.QELCalculator: names, argument coercion and its faults, output
// arguments, malformed calls, and the type library that describes the interface.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "uboqel6.h"

namespace qel_com_test {
namespace {

// Calls the calculator through IDispatch as a late-bound client would, and compares the answers
// with tables of expected HRESULTs and argument positions, or with a direct call of the library
// function. Argument arrays run last-first: for two arguments p is args[1] and T is args[0], and
// argument errors count in the same positions. The type library test closes the circle by feeding
// the name of each described function back to GetIDsOfNames. Each test creates its own calculator,
// but the COM error object belongs to the thread, so the test that plants one also checks that it
// is gone.
constexpr DISPID kCPPT = 7;
// Two inputs and 14 outputs make 16 arguments in a late-bound call.
constexpr DISPID kVUSHCVWDERPTPT = 2;

// One GetIDsOfNames call; ids holds the expected answer for the name at the same position.
struct Names {
  std::vector<const wchar_t*> names;
  HRESULT hr;
  std::vector<DISPID> ids;
};

TEST(ComDispatch, NamesAreMethodNamesInAnyLetterCase) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  // One unresolved name fails the whole call, yet the names that do resolve still get their ids:
  // {qelCPPT, p} gives 7 and DISPID_UNKNOWN. That row also shows that parameter names have no ids
  // here.
  const Names cases[] = {
      {{L"qelCPPT"}, S_OK, {kCPPT}},
      {{L"QELCPPT"}, S_OK, {kCPPT}},
      {{L"qelcppt"}, S_OK, {kCPPT}},
      {{L"qelGETLASTERROR", L"qelCPPT"}, S_OK, {236, kCPPT}},
      {{L"qelCPPT", L"p"}, DISP_E_UNKNOWNNAME, {kCPPT, DISPID_UNKNOWN}},
      {{L"qelCPPTX2"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{L""}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{nullptr}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
      {{L"qelSHOWABOUT"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
  };
  for (const Names& c : cases) {
    // The filler 12345 is no expected id, so an entry the server leaves unwritten fails the
    // comparison.
    std::vector<DISPID> ids(c.names.size(), 12345);
    EXPECT_EQ(calculator->GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(c.names.data()),
                                        static_cast<UINT>(c.names.size()), LOCALE_USER_DEFAULT, ids.data()),
              c.hr);
    EXPECT_EQ(ids, c.ids);
  }
  EXPECT_EQ(calculator->GetIDsOfNames(IID_NULL, nullptr, 1, 0, nullptr), E_INVALIDARG);
}

// One late-bound call of qelCPPT(p, T) with the given VARIANTs.
struct Coercion {
  // Shown when a check fails, and also read by the test: a row whose text contains "null
  // reference" gets null pointers in place of the slots. Rewording such a row changes what it
  // passes.
  const char* what;
  VARTYPE pType, tType;
  double p, t;        // as numbers
  const wchar_t* text;  // the BSTR of a VT_BSTR argument
  HRESULT hr;
  UINT argumentError;  // position in the argument array (last-first) of the refused one
};

// Builds one argument by setting the type tag and then just the union member that belongs to it.
// References borrow slot and ref, which must outlive the call. The VT_BSTR case allocates, and the
// caller has to free that string.
void Fill(VARIANT& v, VARTYPE type, double number, const wchar_t* text, double* slot, VARIANT* ref) {
  VariantInit(&v);
  V_VT(&v) = type;
  switch (type) {
    case VT_R8: V_R8(&v) = number; break;
    case VT_I4: V_I4(&v) = static_cast<LONG>(number); break;
    case VT_BSTR: V_BSTR(&v) = SysAllocString(text); break;
    case VT_BYREF | VT_R8: V_R8REF(&v) = slot; break;
    case VT_BYREF | VT_VARIANT:
      V_VARIANTREF(&v) = ref;
      // A null ref leaves a VT_BYREF | VT_VARIANT argument that points nowhere, which is the case
      // under test.
      if (ref) {
        VariantInit(ref);
        V_VT(ref) = VT_R8;
        V_R8(ref) = number;
      }
      break;
    // Automation marks an omitted optional argument by VT_ERROR with this code.
    case VT_ERROR: V_ERROR(&v) = DISP_E_PARAMNOTFOUND; break;
    case VT_DISPATCH: V_DISPATCH(&v) = nullptr; break;
    case VT_ARRAY | VT_UI1: V_ARRAY(&v) = nullptr; break;
    // The pointer is valid here, so a refusal can come from the record type alone.
    case VT_BYREF | VT_RECORD: V_BYREF(&v) = slot; break;
    // VT_NULL and the invalid type 0x0FFF consist of the tag alone.
    default: break;
  }
}

TEST(ComDispatch, ArgumentsAreCoercedOrRefusedByPosition) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  // 3e6 and 300 are exact as doubles, as integers and as text, so the accepted rows must give this
  // very value and are compared without a tolerance.
  const double expected = qelCPPT(3e6, 300);
  // In the refused rows the last number tells which argument is at fault: 1 for p, 0 for T. The
  // other argument is a plain double, so the position is unambiguous.
  const Coercion cases[] = {
      {"doubles", VT_R8, VT_R8, 3e6, 300, nullptr, S_OK, 0},
      {"integers", VT_I4, VT_I4, 3e6, 300, nullptr, S_OK, 0},
      {"a number as text", VT_BSTR, VT_R8, 0, 300, L"3000000", S_OK, 0},
      {"a reference to a double", VT_BYREF | VT_R8, VT_R8, 3e6, 300, nullptr, S_OK, 0},
      {"a reference to a variant", VT_R8, VT_BYREF | VT_VARIANT, 3e6, 300, nullptr, S_OK, 0},
      {"text in p", VT_BSTR, VT_R8, 0, 300, L"abc", DISP_E_TYPEMISMATCH, 1},
      {"text in T", VT_R8, VT_BSTR, 3e6, 0, L"abc", DISP_E_TYPEMISMATCH, 0},
      {"null", VT_NULL, VT_R8, 0, 300, nullptr, DISP_E_TYPEMISMATCH, 1},
      {"a missing argument", VT_R8, VT_ERROR, 3e6, 0, nullptr, DISP_E_TYPEMISMATCH, 0},
      {"a null object", VT_DISPATCH, VT_R8, 0, 300, nullptr, DISP_E_TYPEMISMATCH, 1},
      {"a null array", VT_R8, VT_ARRAY | VT_UI1, 3e6, 0, nullptr, DISP_E_TYPEMISMATCH, 0},
      {"a null reference to a double", VT_BYREF | VT_R8, VT_R8, 0, 300, nullptr, DISP_E_TYPEMISMATCH, 1},
      {"a null reference to a variant", VT_R8, VT_BYREF | VT_VARIANT, 3e6, 0, nullptr, DISP_E_TYPEMISMATCH, 0},
      {"a reference to a record", VT_BYREF | VT_RECORD, VT_R8, 3e6, 300, nullptr, DISP_E_TYPEMISMATCH, 1},
      {"a type that does not exist", VT_R8, 0x0FFF, 3e6, 0, nullptr, DISP_E_TYPEMISMATCH, 0},
  };
  for (const Coercion& c : cases) {
    SCOPED_TRACE(c.what);
    const bool nullReference = std::strstr(c.what, "null reference") != nullptr;
    double slot = c.p;
    VARIANT referenced;
    VariantInit(&referenced);
    VARIANT args[2];
    // No row passes p as a reference to a VARIANT or T as a reference to a double, so those two
    // pointers stay null.
    Fill(args[1], c.pType, c.p, c.text, nullReference ? nullptr : &slot, nullptr);
    Fill(args[0], c.tType, c.t, c.text, nullptr, nullReference ? nullptr : &referenced);
    DISPPARAMS parameters = {args, nullptr, 2, 0};
    Variant result;
    // 99 is no position in an array of two, so a refusal that reports no position is noticed.
    UINT argumentError = 99;
    EXPECT_EQ(calculator->Invoke(kCPPT, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result.v, nullptr,
                                 &argumentError),
              c.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(V_VT(&result.v), VT_R8);
      EXPECT_EQ(V_R8(&result.v), expected);
    } else {
      EXPECT_EQ(argumentError, c.argumentError);
      // A refused call must leave the result empty, not half written.
      EXPECT_EQ(V_VT(&result.v), VT_EMPTY);
      // The same fault without an argument-error pointer.
      EXPECT_EQ(calculator->Invoke(kCPPT, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr), c.hr);
    }
    // The texts are the one thing Fill allocates. The other arguments hold plain values, null
    // pointers or borrowed addresses.
    for (VARIANT& v : args)
      if (V_VT(&v) == VT_BSTR) VariantClear(&v);
  }
}

TEST(ComDispatch, MalformedCallsAreRefused) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  // Sized for the longest row. Each entry is a valid double, so a refusal is due to the count, the
  // names or the member, not to an argument type.
  VARIANT args[18];
  for (VARIANT& v : args) {
    VariantInit(&v);
    V_VT(&v) = VT_R8;
    V_R8(&v) = 300;
  }
  DISPID put = DISPID_PROPERTYPUT, two[2] = {DISPID_PROPERTYPUT, 0}, other = 0;
  struct Call {
    const char* what;
    DISPID member;
    UINT count, named;
    DISPID* namedIds;
    // noParameters passes a null DISPPARAMS; noArguments passes a DISPPARAMS that still announces
    // its count but has a null array.
    bool noParameters, noArguments;
    HRESULT hr;
  };
  // Named arguments are refused with one exception: a single one whose id is DISPID_PROPERTYPUT,
  // which the call treats like a positional argument. Two named arguments are refused even if the
  // first has that id. Null parameters give DISP_E_BADVARTYPE, which keeps them apart from a wrong
  // count. Member 313 exists as a library function but not as a method, so it answers like the
  // unknown 9999.
  const Call cases[] = {
      {"no parameters", kCPPT, 0, 0, nullptr, true, false, DISP_E_BADVARTYPE},
      {"18 arguments", kCPPT, 18, 0, nullptr, false, false, DISP_E_BADPARAMCOUNT},
      {"17 arguments", kCPPT, 17, 0, nullptr, false, false, DISP_E_BADPARAMCOUNT},
      {"one argument too few", kCPPT, 1, 0, nullptr, false, false, DISP_E_BADPARAMCOUNT},
      {"one argument too many", kCPPT, 3, 0, nullptr, false, false, DISP_E_BADPARAMCOUNT},
      {"15 arguments of 16", kVUSHCVWDERPTPT, 15, 0, nullptr, false, false, DISP_E_BADPARAMCOUNT},
      {"an unknown member", 9999, 2, 0, nullptr, false, false, DISP_E_MEMBERNOTFOUND},
      {"a function without method", 313, 0, 0, nullptr, false, false, DISP_E_MEMBERNOTFOUND},
      {"a named argument", kCPPT, 2, 1, &other, false, false, DISP_E_NONAMEDARGS},
      {"two named arguments", kCPPT, 2, 2, two, false, false, DISP_E_NONAMEDARGS},
      {"a named argument without its id", kCPPT, 2, 1, nullptr, false, false, DISP_E_NONAMEDARGS},
      {"the property-put argument", kCPPT, 2, 1, &put, false, false, S_OK},
      {"arguments without their array", kCPPT, 2, 0, nullptr, false, true, E_INVALIDARG},
  };
  for (const Call& c : cases) {
    SCOPED_TRACE(c.what);
    // With T = 300 already in args[0], the accepted row evaluates qelCPPT(3e6, 300).
    V_R8(&args[1]) = 3e6;
    DISPPARAMS parameters = {c.noArguments ? nullptr : args, c.namedIds, c.count, c.named};
    Variant result;
    EXPECT_EQ(calculator->Invoke(c.member, IID_NULL, 0, DISPATCH_METHOD, c.noParameters ? nullptr : &parameters,
                                 &result.v, nullptr, nullptr),
              c.hr);
    EXPECT_EQ(V_VT(&result.v), c.hr == S_OK ? VT_R8 : VT_EMPTY);
  }
}

// qelVUSHCVWDERPTPT(p, T, 14 outputs) with its outputs passed in several forms.
TEST(ComDispatch, OutputsAreWrittenThroughReferences) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  // A direct call supplies the reference values; its return value 1 is also what the late-bound
  // call must give as its result.
  double expected[14];
  ASSERT_EQ(qelVUSHCVWDERPTPT(3e6, 300, &expected[0], &expected[1], &expected[2], &expected[3], &expected[4],
                              &expected[5], &expected[6], &expected[7], &expected[8], &expected[9], &expected[10],
                              &expected[11], &expected[12], &expected[13]),
            1);
  // The ways a client may pass an output: two that can receive a double, a plain value that has
  // nowhere to receive it, and a reference of the wrong type.
  enum Form { kVariantRef, kDoubleRef, kByValue, kIntegerRef };
  struct Case {
    const char* what;
    Form form;         // of output `index`; the others are references to VARIANTs
    // Output i sits at args[13 - i], because the array runs last-first: output 0 is args[13],
    // output 13 is args[0], and T and p follow at args[14] and args[15].
    int index;
    HRESULT hr;
  };
  // The chosen outputs lie at the start, in the middle and at the end of the list, so a mistake in
  // the reversed indexing shows. The refused output 3 is args[10], and 10 is the position the call
  // must report.
  const Case cases[] = {
      {"references to variants", kVariantRef, 0, S_OK},
      {"a reference to a double", kDoubleRef, 5, S_OK},
      {"a value, which is dropped", kByValue, 13, S_OK},
      {"a reference to an integer", kIntegerRef, 3, DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VARIANT outs[14];
    double doubleSlot = 0;
    // Any change of this value would reveal a write through the integer reference.
    LONG integerSlot = 42;
    VARIANT args[16];
    for (int i = 0; i < 14; ++i) {
      VariantInit(&outs[i]);
      // A stale text in the output, which the call must free.
      V_VT(&outs[i]) = VT_BSTR;
      V_BSTR(&outs[i]) = SysAllocString(L"stale");
      VARIANT& a = args[13 - i];
      VariantInit(&a);
      V_VT(&a) = VT_BYREF | VT_VARIANT;
      V_VARIANTREF(&a) = &outs[i];
    }
    // The chosen argument is retargeted after the loop, so outs[c.index] is then referenced by no
    // argument and must keep its stale text.
    VARIANT& special = args[13 - c.index];
    if (c.form == kDoubleRef) {
      V_VT(&special) = VT_BYREF | VT_R8;
      V_R8REF(&special) = &doubleSlot;
    } else if (c.form == kByValue) {
      // A value offers no place to write to; the server accepts it and drops the output, so the
      // call still succeeds.
      V_VT(&special) = VT_R8;
      V_R8(&special) = 0;
    } else if (c.form == kIntegerRef) {
      // The double is not converted to fit the LONG: a reference to another type fails the whole
      // call.
      V_VT(&special) = VT_BYREF | VT_I4;
      V_I4REF(&special) = &integerSlot;
    }
    VariantInit(&args[14]);
    V_VT(&args[14]) = VT_R8;
    V_R8(&args[14]) = 300;
    VariantInit(&args[15]);
    V_VT(&args[15]) = VT_R8;
    V_R8(&args[15]) = 3e6;
    DISPPARAMS parameters = {args, nullptr, 16, 0};
    Variant result;
    UINT argumentError = 99;
    EXPECT_EQ(calculator->Invoke(kVUSHCVWDERPTPT, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result.v, nullptr,
                                 &argumentError),
              c.hr);
    // On success the double goes to the slot, the value form receives nothing, and the remaining
    // outputs change from text to double.
    if (c.hr == S_OK) {
      EXPECT_EQ(V_R8(&result.v), 1);
      for (int i = 0; i < 14; ++i) {
        if (i == c.index && c.form != kVariantRef) {
          EXPECT_EQ(V_VT(&outs[i]), VT_BSTR) << "an output that is not passed is left alone";
          if (c.form == kDoubleRef) {
            EXPECT_EQ(doubleSlot, expected[i]);
          }
          continue;
        }
        // Stops at a wrong type, since reading the double member of a VARIANT that holds something
        // else would compare meaningless bits.
        ASSERT_EQ(V_VT(&outs[i]), VT_R8) << i;
        EXPECT_EQ(V_R8(&outs[i]), expected[i]) << i;
      }
    } else {
      EXPECT_EQ(argumentError, static_cast<UINT>(13 - c.index));
      EXPECT_EQ(integerSlot, 42) << "nothing is written through a reference of another type";
      // Outputs on both sides of the refused one are untouched, so all the arguments have to be
      // checked before the first output is written.
      for (int i = 0; i < 14; ++i) EXPECT_EQ(V_VT(&outs[i]), VT_BSTR) << "nothing is written on a refused call";
    }
    // Frees the stale texts that no output replaced; for the doubles it merely resets the type.
    for (VARIANT& o : outs) VariantClear(&o);
  }
}

// A thread error object left by someone else never reaches the caller of a failed call.
class StaleError final : public IErrorInfo {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IErrorInfo)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the stack, so the counter deletes nothing. It is there for the test to
  // read, and must be back at 1 before the scope ends.
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  STDMETHODIMP GetGUID(GUID* guid) override { *guid = GUID_NULL; return S_OK; }
  STDMETHODIMP GetSource(BSTR* text) override { *text = SysAllocString(L"stale source"); return S_OK; }
  STDMETHODIMP GetDescription(BSTR* text) override { *text = SysAllocString(L"stale description"); return S_OK; }
  STDMETHODIMP GetHelpFile(BSTR* text) override { *text = SysAllocString(L"stale.hlp"); return S_OK; }
  STDMETHODIMP GetHelpContext(DWORD* context) override { *context = 77; return S_OK; }
  // Starts at 1 for the test's own hold.
  ULONG references = 1;
};

TEST(ComDispatch, FailuresCarryOnlyTheirOwnErrorInformation) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  StaleError stale;
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  // VT_NULL as T makes the call fail before any calculation.
  V_VT(&args[0]) = VT_NULL;
  V_VT(&args[1]) = VT_R8;
  DISPPARAMS parameters = {args, nullptr, 2, 0};
  // The thread keeps a reference of its own, which raises the count to 2 until the error object is
  // replaced or cleared.
  ASSERT_EQ(SetErrorInfo(0, &stale), S_OK);
  EXCEPINFO exception;
  // Callers may pass an EXCEPINFO that was never initialised; the fill makes sure that its old
  // pointers are garbage and not null.
  std::memset(&exception, 0x5A, sizeof exception);
  EXPECT_EQ(calculator->Invoke(kCPPT, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, &exception, nullptr),
            DISP_E_TYPEMISMATCH);
  IErrorInfo* left = nullptr;
  // S_FALSE means that the thread has no error object. GetErrorInfo hands over ownership of one it
  // does find, hence the release in the next line.
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE) << "the stale error object was cleared";
  if (left) left->Release();
  // A method that fails through the interface: a null result pointer.
  ASSERT_EQ(SetErrorInfo(0, &stale), S_OK);
  // The early-bound path has to clear the stale object as well, although it does not pass through
  // Invoke.
  EXPECT_EQ(calculator->qelCPPT(3e6, 300, nullptr), E_POINTER);
  EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
  if (left) left->Release();
  // Back at the test's own hold: both references taken by the thread were given up.
  EXPECT_EQ(stale.references, 1u);
}

// MEMBERID_NIL asks for the name of the type itself. A failed lookup is not reported but gives an
// empty string, which the table of help texts below relies on.
std::wstring Name(ITypeInfo* info, MEMBERID id) {
  Bstr name;
  info->GetDocumentation(id, name.out(), nullptr, nullptr, nullptr);
  return name.str();
}

// Same scheme as Name, with the help text requested in place of the name.
std::wstring HelpString(ITypeInfo* info, MEMBERID id) {
  Bstr help;
  info->GetDocumentation(id, nullptr, help.out(), nullptr, nullptr);
  return help.str();
}

TEST(ComDispatch, TheTypeLibraryDescribesTheInterfaceOfTheVtable) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  UINT count = 0;
  EXPECT_EQ(calculator->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  // Two views of one dual interface: dispatchInfo is the dispatch half that the object hands out,
  // info the vtable half reached from it.
  Ref<ITypeInfo> dispatchInfo, info;
  // There is one type information, so 0 is the sole valid index.
  EXPECT_EQ(calculator->GetTypeInfo(1, 0, dispatchInfo.out()), DISP_E_BADINDEX);
  EXPECT_EQ(calculator->GetTypeInfo(0, 0, nullptr), E_POINTER);
  ASSERT_EQ(calculator->GetTypeInfo(0, 0, dispatchInfo.out()), S_OK);
  // The vtable half of the dual interface.
  HREFTYPE vtable = 0;
  // The index -1 is the special request that leads from the dispatch half of a dual interface to
  // its vtable half.
  ASSERT_EQ(dispatchInfo->GetRefTypeOfImplType(-1, &vtable), S_OK);
  ASSERT_EQ(dispatchInfo->GetRefTypeInfo(vtable, info.out()), S_OK);
  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  EXPECT_TRUE(IsEqualIID(attributes->guid, qel_com::kIidIQELCalculator));
  EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
  EXPECT_TRUE(attributes->wTypeFlags & TYPEFLAG_FDUAL);
  EXPECT_EQ(attributes->cFuncs, qel_com::kMethodCount);
  // Seven slots come before the first method: three of IUnknown and four of IDispatch. With 8-byte
  // pointers the first method lies at offset 56, with 4-byte pointers at 28.
  EXPECT_EQ(attributes->cbSizeVft, (7 + qel_com::kMethodCount) * sizeof(void*));
  // Copied because the attributes may not be read once they are given back.
  const WORD functions = attributes->cFuncs;
  info->ReleaseTypeAttr(attributes);
  EXPECT_EQ(HelpString(dispatchInfo.get(), MEMBERID_NIL), L"IQELCalculator Interface");
  // Its base is IDispatch of the OLE Automation library.
  HREFTYPE baseRef = 0;
  Ref<ITypeInfo> base;
  Ref<ITypeLib> baseLibrary;
  UINT index = 0;
  // For the vtable half, index 0 is the interface it derives from.
  ASSERT_EQ(info->GetRefTypeOfImplType(0, &baseRef), S_OK);
  ASSERT_EQ(info->GetRefTypeInfo(baseRef, base.out()), S_OK);
  ASSERT_EQ(base->GetContainingTypeLib(baseLibrary.out(), &index), S_OK);
  TLIBATTR* baseAttributes = nullptr;
  ASSERT_EQ(baseLibrary->GetLibAttr(&baseAttributes), S_OK);
  const GUID stdole = {0x00020430, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  EXPECT_TRUE(IsEqualGUID(baseAttributes->guid, stdole));
  baseLibrary->ReleaseTLibAttr(baseAttributes);
  EXPECT_EQ(Name(base.get(), MEMBERID_NIL), L"IDispatch");

  // Each function, in vtable order: the name, DISPID, slot and parameters that the late
  // binder of the server and the declaration of the clients use.
  for (WORD i = 0; i < functions; ++i) {
    FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
    const std::wstring name = Name(info.get(), f->memid);
    SCOPED_TRACE(std::string(name.begin(), name.end()));
    // Function i must occupy slot 7 + i. If the order in the type library differed from the
    // declaration, an early-bound client would call the wrong method.
    EXPECT_EQ(f->oVft, static_cast<SHORT>((7 + i) * sizeof(void*)));
    EXPECT_EQ(f->invkind, INVOKE_FUNC);
    DISPID byName = DISPID_UNKNOWN;
    LPOLESTR n = const_cast<LPOLESTR>(name.c_str());
    // The server's own name lookup and the type library must agree, or clients that read the
    // library and clients that ask by name would reach different methods.
    EXPECT_EQ(calculator->GetIDsOfNames(IID_NULL, &n, 1, 0, &byName), S_OK);
    EXPECT_EQ(byName, f->memid);
    // Even a method without inputs has one parameter, the return value, which stands last and
    // carries the retval flag.
    ASSERT_GE(f->cParams, 1);
    EXPECT_TRUE(f->lprgelemdescParam[f->cParams - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL);
    EXPECT_EQ(HelpString(info.get(), f->memid).back(), L'.');
    info->ReleaseFuncDesc(f);
  }
  // The help strings of functions whose texts are fixed.
  struct Help {
    DISPID id;
    const wchar_t* text;
  };
  // Compared character by character, including units and the final full stop, so changing a help
  // text means changing its row here as well.
  const Help helps[] = {
      {284, L"Specific isobaric heat capacity [J/(kg\x00B7K)] as function of specific enthalpy h [J/kg], specific "
            L"entropy s [J/(kg\x00B7K)]."},
      {108, L"Specific isobaric heat capacity in IF-97 region 1 [J/(kg\x00B7K)] as function of pressure p [Pa], "
            L"temperature t [K]."},
      {277, L"Properties calculation result as function of specific enthalpy h [J/kg], specific entropy s "
            L"[J/(kg\x00B7K)]."},
      {101, L"IF-97 region (version 2) as function of pressure p [Pa], temperature t [K]."},
      {430, L"Volume fraction (VF) of gas as function of primary gas specification gas_spec_looked, gas "
            L"specification looked for gas_spec_looked_for."},
      {236, L"Last error code."},
      {303, L"Absolute gas constant [J/(mole\x00B7K)]."},
      {229, L"Set and return relative precision in the QEL functions [-] as function of tolerance tolerance [-]."},
  };
  for (const Help& h : helps) {
    // Name is empty for an id that the type library does not hold, and the row is then passed
    // over.
    if (Name(info.get(), h.id).empty()) continue;  // not built yet
    EXPECT_EQ(HelpString(info.get(), h.id), h.text) << h.id;
  }
  // Parameter names of qelCPPT: p, t, retval.
  BSTR names[3] = {};
  UINT got = 0;
  // The method's own name comes first, so the parameters start at names[1]. Three entries leave no
  // room for the retval.
  ASSERT_EQ(info->GetNames(kCPPT, names, 3, &got), S_OK);
  ASSERT_EQ(got, 3u);
  EXPECT_STREQ(names[1], L"p");
  EXPECT_STREQ(names[2], L"t");
  // GetNames passes ownership of its strings to the caller.
  for (BSTR b : names) SysFreeString(b);

  // The library and the coclass.
  Ref<ITypeLib> library;
  ASSERT_EQ(info->GetContainingTypeLib(library.out(), &index), S_OK);
  TLIBATTR* libraryAttributes = nullptr;
  ASSERT_EQ(library->GetLibAttr(&libraryAttributes), S_OK);
  EXPECT_TRUE(IsEqualGUID(libraryAttributes->guid, qel_com::kLibidUBOQEL6A));
  // The library carries version 1.0 while the coclass below carries 6.6; the two numbers are
  // independent.
  EXPECT_EQ(libraryAttributes->wMajorVerNum, 1);
  EXPECT_EQ(libraryAttributes->wMinorVerNum, 0);
  // 0x409 is the locale id of US English.
  EXPECT_EQ(libraryAttributes->lcid, 0x409u);
  library->ReleaseTLibAttr(libraryAttributes);
  Bstr libraryName, libraryHelp;
  // The index -1 asks for the library itself, not for one of its types.
  ASSERT_EQ(library->GetDocumentation(-1, libraryName.out(), libraryHelp.out(), nullptr, nullptr), S_OK);
  EXPECT_EQ(libraryName.str(), L"UBOQEL6A");
  EXPECT_EQ(libraryHelp.str(), L"QEL 6.6. Calculate properties of water/steam, gases and gases mixtures.");
  Ref<IProvideClassInfo> provider;
  Ref<ITypeInfo> classInfo;
  // This interface leads from a live object to the description of its coclass, so a client needs
  // no registry lookup for it.
  ASSERT_EQ(calculator->QueryInterface(IID_IProvideClassInfo, provider.void_out()), S_OK);
  EXPECT_EQ(provider->GetClassInfo(nullptr), E_POINTER);
  ASSERT_EQ(provider->GetClassInfo(classInfo.out()), S_OK);
  TYPEATTR* classAttributes = nullptr;
  ASSERT_EQ(classInfo->GetTypeAttr(&classAttributes), S_OK);
  EXPECT_TRUE(IsEqualCLSID(classAttributes->guid, qel_com::kClsidQELCalculator));
  EXPECT_EQ(classAttributes->typekind, TKIND_COCLASS);
  EXPECT_EQ(classAttributes->wMajorVerNum, 6);
  EXPECT_EQ(classAttributes->wMinorVerNum, 6);
  // Tells clients that they may create the class themselves.
  EXPECT_TRUE(classAttributes->wTypeFlags & TYPEFLAG_FCANCREATE);
  classInfo->ReleaseTypeAttr(classAttributes);
  EXPECT_EQ(Name(classInfo.get(), MEMBERID_NIL), L"QELCalculator");
  // Unlike the library's help text, this one has no final full stop.
  EXPECT_EQ(HelpString(classInfo.get(), MEMBERID_NIL),
            L"QEL 6.6. Calculate properties of water/steam, gases and gases mixtures");
}

}  // namespace
}  // namespace qel_com_test
