// IDispatch of QELCalculator by its own table: names in any letter case, arguments coerced
// to the parameter types, outputs written back to VARIANT references.
#include "dispatch.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "calculator.h"

namespace qel_com {

namespace {

const DispatchMethod kMethods[] = {
#include "dispatch_table.inc"
};
constexpr int kCount = static_cast<int>(sizeof kMethods / sizeof kMethods[0]);
static_assert(kCount == kMethodCount, "one late-binding entry per method of the interface");

wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c; }

// Compares ignoring the case of ASCII letters; names of the table are ASCII.
int CompareNames(const wchar_t* a, const wchar_t* b) {
  for (;; ++a, ++b) {
    const wchar_t x = AsciiUpper(*a), y = AsciiUpper(*b);
    if (x != y) return x < y ? -1 : 1;
    if (!x) return 0;
  }
}

struct Indexes {
  const DispatchMethod* byName[kCount];
  const DispatchMethod* byDispid[kCount];
  Indexes() {
    for (int i = 0; i < kCount; ++i) byName[i] = byDispid[i] = &kMethods[i];
    std::sort(byName, byName + kCount,
              [](const DispatchMethod* a, const DispatchMethod* b) { return CompareNames(a->name, b->name) < 0; });
    std::sort(byDispid, byDispid + kCount,
              [](const DispatchMethod* a, const DispatchMethod* b) { return a->dispid < b->dispid; });
  }
};

const Indexes& Index() {
  static const Indexes indexes;
  return indexes;
}

// The value a VARIANT argument carries: through a VT_BYREF|VT_VARIANT reference, checked
// so that no null reference or null object is read. Null when it cannot be read.
const VARIANT* Readable(const VARIANT& argument) {
  const VARIANT* value = &argument;
  if (V_VT(value) == (VT_BYREF | VT_VARIANT)) {
    value = V_VARIANTREF(value);
    if (!value || V_VT(value) == (VT_BYREF | VT_VARIANT)) return nullptr;
  }
  const VARTYPE type = V_VT(value);
  if ((type & VT_BYREF) && !V_BYREF(value)) return nullptr;
  // No parameter takes an array or a record.
  const VARTYPE base = type & VT_TYPEMASK;
  if ((type & (VT_ARRAY | VT_VECTOR)) || base == VT_RECORD) return nullptr;
  if (base == VT_DISPATCH || base == VT_UNKNOWN) {
    const void* object = (type & VT_BYREF) ? static_cast<const void*>(*V_UNKNOWNREF(value)) : V_UNKNOWN(value);
    if (!object) return nullptr;
  }
  return value;
}

// Coerces an [in] argument to the parameter's type.
HRESULT Convert(const VARIANT& argument, char code, DispatchArgument& into) {
  const VARIANT* value = Readable(argument);
  if (!value) return DISP_E_TYPEMISMATCH;
  const VARTYPE type = code == 'N' ? VT_R8 : code == 'I' ? VT_I4 : VT_BSTR;
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, const_cast<VARIANT*>(value), 0, type)) || V_VT(&converted) != type) {
    VariantClear(&converted);
    return DISP_E_TYPEMISMATCH;
  }
  switch (code) {
    case 'N': into.number = V_R8(&converted); break;
    case 'I': into.integer = V_I4(&converted); break;
    default: into.text = V_BSTR(&converted); break;  // the frame owns it now
  }
  return S_OK;
}

// An [out] argument: a reference to a VARIANT or to a double receives the value; a value
// that is no reference cannot receive it, and the value is dropped; any other reference
// is refused, since writing a double through it would overrun it.
HRESULT CheckOutput(const VARIANT& argument) {
  if (!(V_VT(&argument) & VT_BYREF)) return S_OK;
  if (V_VT(&argument) != (VT_BYREF | VT_VARIANT) && V_VT(&argument) != (VT_BYREF | VT_R8)) return DISP_E_TYPEMISMATCH;
  return V_BYREF(&argument) ? S_OK : DISP_E_TYPEMISMATCH;
}

void StoreOutput(VARIANT& argument, double value) {
  if (V_VT(&argument) == (VT_BYREF | VT_R8)) {
    *V_R8REF(&argument) = value;
  } else if (V_VT(&argument) == (VT_BYREF | VT_VARIANT)) {
    VARIANT* target = V_VARIANTREF(&argument);
    V_VT(target) = VT_R8;
    V_R8(target) = value;
  }
}

}  // namespace

const DispatchMethod* DispatchMethods(int* count) {
  *count = kCount;
  return kMethods;
}

const DispatchMethod* FindMethod(DISPID dispid) {
  const Indexes& index = Index();
  const auto end = index.byDispid + kCount;
  const auto at = std::lower_bound(index.byDispid, end, dispid,
                                   [](const DispatchMethod* m, DISPID d) { return m->dispid < d; });
  return (at != end && (*at)->dispid == dispid) ? *at : nullptr;
}

const DispatchMethod* FindMethod(const wchar_t* name) {
  if (!name) return nullptr;
  const Indexes& index = Index();
  const auto end = index.byName + kCount;
  const auto at = std::lower_bound(index.byName, end, name,
                                   [](const DispatchMethod* m, const wchar_t* n) { return CompareNames(m->name, n) < 0; });
  return (at != end && CompareNames((*at)->name, name) == 0) ? *at : nullptr;
}

HRESULT CQELCalculator::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (count == 0) return S_OK;
  if (!names || !ids) return E_INVALIDARG;
  // Every name is a method name: the methods take no named arguments.
  HRESULT hr = S_OK;
  for (UINT i = 0; i < count; ++i) {
    const DispatchMethod* method = FindMethod(names[i]);
    ids[i] = method ? method->dispid : DISPID_UNKNOWN;
    if (!method) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT CQELCalculator::Invoke(DISPID member, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT* result,
                               EXCEPINFO* exception, UINT* argumentError) {
  if (result) VariantInit(result);
  if (!parameters) return Fail(DISP_E_BADVARTYPE);
  const UINT count = parameters->cArgs;
  if (count > kMaxDispatchArguments) return Fail(DISP_E_BADPARAMCOUNT);
  if (count && !parameters->rgvarg) return Fail(E_INVALIDARG);
  if (parameters->cNamedArgs) {
    if (parameters->cNamedArgs != 1 || !parameters->rgdispidNamedArgs ||
        parameters->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
      return Fail(DISP_E_NONAMEDARGS);
  }
  const DispatchMethod* method = FindMethod(member);
  if (!method) return Fail(DISP_E_MEMBERNOTFOUND);
  if (count != std::strlen(method->parameters)) return Fail(DISP_E_BADPARAMCOUNT);

  // Arguments arrive last-first: parameter i is rgvarg[count - 1 - i]. Every argument is
  // checked and converted before anything is written or called.
  DispatchFrame frame;
  for (UINT i = 0; i < count; ++i) {
    const UINT position = count - 1 - i;
    const VARIANT& argument = parameters->rgvarg[position];
    const char code = method->parameters[i];
    const HRESULT hr = code == 'O' ? CheckOutput(argument) : Convert(argument, code, frame.argument[i]);
    if (FAILED(hr)) {
      if (argumentError) *argumentError = position;
      return Fail(hr);
    }
  }
  const HRESULT hr = method->call(this, frame);
  if (FAILED(hr)) {
    if (exception) {
      std::memset(exception, 0, sizeof *exception);
      exception->scode = hr;
    }
    return Fail(hr);
  }
  for (UINT i = 0; i < count; ++i) {
    if (method->parameters[i] != 'O') continue;
    VARIANT& argument = parameters->rgvarg[count - 1 - i];
    if (V_VT(&argument) == (VT_BYREF | VT_VARIANT)) VariantClear(V_VARIANTREF(&argument));
    StoreOutput(argument, frame.argument[i].output);
  }
  if (result) {
    switch (method->result) {
      case 'N': V_VT(result) = VT_R8; V_R8(result) = frame.number; break;
      case 'I': V_VT(result) = VT_I4; V_I4(result) = frame.integer; break;
      default:
        V_VT(result) = VT_BSTR;
        V_BSTR(result) = frame.text;
        frame.text = nullptr;
        break;
    }
  }
  return S_OK;
}

}  // namespace qel_com
