// Lifetime of QEL.QELCalculator objects and of the server module: the lock count that
// DllCanUnloadNow reports, unloading, many create and release cycles, aggregation, the
// pointers a caller may pass as null, and the one import from UBOQEL6.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com_test_support.h"

namespace qel_com_test {
namespace {

using CanUnloadNow = HRESULT(STDAPICALLTYPE*)();
using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);

// GetModuleHandleW adds no reference, so asking does not keep the server loaded, and null shows
// that it is gone.
HMODULE Server() { return GetModuleHandleW(L"UBOQEL6A.dll"); }

// The export is looked up on every call, because the server may have been unloaded and loaded at
// another address in between.
HRESULT ServerCanUnload() {
  const auto canUnload = reinterpret_cast<CanUnloadNow>(reinterpret_cast<void*>(GetProcAddress(Server(), "DllCanUnloadNow")));
  return canUnload ? canUnload() : E_FAIL;
}

// Goes through COM, which loads the server if needed. On failure the returned Ref is empty.
Ref<IClassFactory> Factory() {
  Ref<IClassFactory> factory;
  CoGetClassObject(qel_com::kClsidQELCalculator, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                   factory.void_out());
  return factory;
}

TEST(ComLifetime, TheServerUnloadsWhenNoObjectNoLockAndNoFactoryRemain) {
  Ref<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  ASSERT_NE(Server(), nullptr);
  Ref<IQELCalculator> object;
  ASSERT_EQ(factory->CreateInstance(nullptr, qel_com::kIidIQELCalculator, object.void_out()), S_OK);
  // (what is held, the answer of DllCanUnloadNow), in order.
  EXPECT_EQ(ServerCanUnload(), S_FALSE) << "an object and a factory";
  factory.Reset();
  EXPECT_EQ(ServerCanUnload(), S_FALSE) << "an object";
  // The new factory is taken before the object goes, so the server is held without a gap.
  factory = Factory();
  object.Reset();
  EXPECT_EQ(ServerCanUnload(), S_FALSE) << "a factory";
  // The lock must outlive the factory it was set through, which is released next.
  ASSERT_EQ(factory->LockServer(TRUE), S_OK);
  factory.Reset();
  EXPECT_EQ(ServerCanUnload(), S_FALSE) << "a lock";
  factory = Factory();
  // Undone through a different factory: the lock belongs to the server, not to one factory object.
  ASSERT_EQ(factory->LockServer(FALSE), S_OK);
  // The surplus unlock is refused, and the S_OK below shows that it did not upset the count.
  EXPECT_EQ(factory->LockServer(FALSE), E_UNEXPECTED) << "an unlock without its lock";
  factory.Reset();
  EXPECT_EQ(ServerCanUnload(), S_OK) << "nothing";
  // A delay of 0 asks COM to unload at once instead of after its usual waiting time.
  CoFreeUnusedLibrariesEx(0, 0);
  EXPECT_EQ(Server(), nullptr) << "the server was unloaded";
  // And loads again on the next creation.
  EXPECT_TRUE(CreateCalculator());
}

TEST(ComLifetime, ManyCreateAndReleaseCyclesLeaveNothingBehind) {
  // The bytes in use on every heap of the process.
  auto heapBytes = [] {
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    SIZE_T used = 0;
    // GetProcessHeaps may report more heaps than the array holds, hence the second bound.
    for (DWORD i = 0; i < count && i < 256; ++i) {
      // A zeroed entry starts the walk at the first block of the heap.
      PROCESS_HEAP_ENTRY entry = {};
      // Keeps other threads from changing the heap during the walk.
      HeapLock(heaps[i]);
      while (HeapWalk(heaps[i], &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
      HeapUnlock(heaps[i]);
    }
    return used;
  };
  // Held through all cycles, so the server stays loaded and loading it does not enter the
  // measurement.
  Ref<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  auto cycles = [&](int n) {
    for (int i = 0; i < n; ++i) {
      Ref<IQELCalculator> object;
      ASSERT_EQ(factory->CreateInstance(nullptr, qel_com::kIidIQELCalculator, object.void_out()), S_OK);
      double value = 0;
      ASSERT_EQ(object->qelCPPT(3e6, 300, &value), S_OK);
      Bstr text;
      ASSERT_EQ(object->qelGETLASTERRORDESCRIPTION(text.out()), S_OK);
      // Late bound: a text argument coerced to a number, and a text result.
      VARIANT args[2];
      VariantInit(&args[0]);
      V_VT(&args[0]) = VT_R8;
      V_R8(&args[0]) = 300;
      VariantInit(&args[1]);
      V_VT(&args[1]) = VT_BSTR;
      // Passing p as text makes every cycle run through the coercion as well.
      V_BSTR(&args[1]) = SysAllocString(L"3000000");
      DISPPARAMS parameters = {args, nullptr, 2, 0};
      Variant result;
      ASSERT_EQ(object->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result.v, nullptr, nullptr), S_OK);
      // Invoke does not take over its arguments, so the text is still the caller's to free.
      VariantClear(&args[1]);
      DISPPARAMS none = {nullptr, nullptr, 0, 0};
      // The result VARIANT is used again; it held a plain double, so nothing is lost, and its
      // destructor frees the text stored now.
      ASSERT_EQ(object->Invoke(237, IID_NULL, 0, DISPATCH_METHOD, &none, &result.v, nullptr, nullptr), S_OK);
      ASSERT_EQ(V_VT(&result.v), VT_BSTR);
    }
  };
  // A first round lets one-time allocations happen before the bytes are counted.
  cycles(50);
  const SIZE_T before = heapBytes();
  cycles(2000);
  const SIZE_T after = heapBytes();
  ASSERT_GT(before, 0u) << "the heaps can be walked";
  // A private library context takes kilobytes: one left behind per cycle would show.
  EXPECT_LT(after, before + 64 * 1024) << "before " << before << ", after " << after;
  factory.Reset();
  EXPECT_EQ(ServerCanUnload(), S_OK);
}

// A minimal outer object that aggregates the calculator.
class Outer final : public IUnknown {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // Counts the queries that reach the outer object, to prove that the inner one delegates.
    ++queries;
    if (IsEqualIID(iid, IID_IUnknown)) {
      *object = this;
      AddRef();
      return S_OK;
    }
    // Interfaces other than IUnknown come from the inner object.
    return inner->QueryInterface(iid, object);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references; }
  STDMETHODIMP_(ULONG) Release() override { return --references; }
  // The inner object's own unknown, the one pointer that does not delegate. The test holds a
  // single reference on it.
  IUnknown* inner = nullptr;
  ULONG references = 1;
  int queries = 0;
};

TEST(ComLifetime, AggregatedObjectsDelegateToTheirOuterObject) {
  Ref<IClassFactory> factory = Factory();
  ASSERT_TRUE(factory);
  Outer outer;
  // A non-null start value shows that the failing call really clears the pointer.
  void* refused = reinterpret_cast<void*>(1);
  // Under aggregation the first interface requested must be IUnknown, because the outer object
  // needs the one that does not delegate.
  EXPECT_EQ(factory->CreateInstance(&outer, qel_com::kIidIQELCalculator, &refused), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  EXPECT_EQ(outer.references, 1u) << "the inner unknown holds no reference on the outer object";
  IQELCalculator* calculator = nullptr;
  // Asked of the inner unknown directly, so this query does not count in outer.queries.
  ASSERT_EQ(outer.inner->QueryInterface(qel_com::kIidIQELCalculator, reinterpret_cast<void**>(&calculator)), S_OK);
  EXPECT_EQ(outer.references, 2u) << "an interface of the inner object counts on the outer one";
  double value = 0;
  EXPECT_EQ(calculator->qelCPPT(3e6, 300, &value), S_OK);
  EXPECT_GT(value, 4000);
  IUnknown* identity = nullptr;
  // Asked through a delegating interface, so it arrives at the outer object, as its first query.
  ASSERT_EQ(calculator->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer)) << "the identity is the outer object's";
  EXPECT_EQ(outer.queries, 1);
  identity->Release();
  calculator->Release();
  EXPECT_EQ(outer.references, 1u);
  // With both delegating references returned, this last release destroys the inner object.
  EXPECT_EQ(outer.inner->Release(), 0u);
  factory.Reset();
  EXPECT_EQ(ServerCanUnload(), S_OK);
}

TEST(ComLifetime, NullPointersAreRefusedNotWrittenThrough) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  double out[14], result;
  double* o = out;
  // One null among the 14 outputs is enough for a refusal, here the fourth.
  const HRESULT results[] = {
      calculator->qelCPPT(3e6, 300, nullptr),
      calculator->qelGETLASTERROR(nullptr),
      calculator->qelGETLASTERRORDESCRIPTION(nullptr),
      calculator->qelVUSHCVWDERPTPT(3e6, 300, o, o + 1, o + 2, nullptr, o + 4, o + 5, o + 6, o + 7, o + 8, o + 9,
                                    o + 10, o + 11, o + 12, o + 13, &result),
      calculator->QueryInterface(IID_IDispatch, nullptr),
      calculator->GetTypeInfoCount(nullptr),
  };
  for (HRESULT hr : results) EXPECT_EQ(hr, E_POINTER);
  void* unset = reinterpret_cast<void*>(1);
  const auto getClassObject = reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(Server(), "DllGetClassObject")));
  ASSERT_NE(getClassObject, nullptr);
  EXPECT_EQ(getClassObject(qel_com::kClsidQELCalculator, IID_IClassFactory, nullptr), E_POINTER);
  // An interface id serves as a class id that the server does not know.
  EXPECT_EQ(getClassObject(IID_IUnknown, IID_IClassFactory, &unset), CLASS_E_CLASSNOTAVAILABLE);
  EXPECT_EQ(unset, nullptr);
}

// Outputs of a failed call: initialised, never the caller's old contents.
TEST(ComLifetime, OutputsOfAFailedCallAreInitialised) {
  Ref<IQELCalculator> calculator = CreateCalculator();
  ASSERT_TRUE(calculator);
  double out[14];
  for (double& v : out) v = 12345;
  double result = 0;
  // A negative pressure is an error of the calculation, not of the call: the HRESULT stays S_OK,
  // and the return value and all 14 outputs become -1.
  ASSERT_EQ(calculator->qelVUSHCVWDERPTPT(-1, 300, &out[0], &out[1], &out[2], &out[3], &out[4], &out[5], &out[6],
                                          &out[7], &out[8], &out[9], &out[10], &out[11], &out[12], &out[13], &result),
            S_OK);
  EXPECT_EQ(result, -1);
  for (double v : out) EXPECT_EQ(v, -1);
}

// The server's import table names UBOQEL6 for exactly one function: qelGETINTERNALOBJECT
// by its ordinal.
TEST(ComLifetime, TheServerBindsOnlyTheInternalObjectOfTheLibrary) {
  Ref<IQELCalculator> calculator = CreateCalculator();  // keeps the server loaded
  // A module handle is the address of the loaded image, so the relative addresses in its headers
  // are simply added to it.
  const auto* base = reinterpret_cast<const BYTE*>(Server());
  ASSERT_NE(base, nullptr);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<ULONGLONG> ordinals;
  int libraries = 0;
  // A zeroed descriptor ends the table.
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), "UBOQEL6.dll") != 0) continue;
    ++libraries;
    // Reads the original thunks, because the loader overwrites the other table with function
    // addresses. A zero entry ends the list.
    for (auto* t = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk); t->u1.Ordinal; ++t) {
      ASSERT_TRUE(IMAGE_SNAP_BY_ORDINAL(t->u1.Ordinal)) << "bound by ordinal, not by name";
      ordinals.push_back(IMAGE_ORDINAL(t->u1.Ordinal));
    }
  }
  EXPECT_EQ(libraries, 1);
  EXPECT_EQ(ordinals, std::vector<ULONGLONG>{313});
}

}  // namespace
}  // namespace qel_com_test
