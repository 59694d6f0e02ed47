// Private library objects through their raw table of operations.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "api/library_context.h"
#include "uboqel6.h"

namespace {

// What one call gave: its result (numbers compared bit for bit, NaN-safe; texts by content).
struct Outcome {
  double number = 0;
  std::string text;
  bool isText = false;
  explicit Outcome(double v) : number(v) {}
  explicit Outcome(std::int32_t v) : number(v) {}
  explicit Outcome(const char* t) : text(t ? t : "<null>"), isText(true) {}
  explicit Outcome(const QelWChar* t) : isText(true) {
    for (; t && *t; ++t) text += static_cast<char>(*t);
    if (!t) text = "<null>";
  }
  bool operator==(const Outcome& o) const {
    if (isText != o.isText) return false;
    if (isText) return text == o.text;
    return number == o.number || (std::isnan(number) && std::isnan(o.number));
  }
};

struct CaseOutputs {
  double out[24] = {};
};

struct InterfaceCase {
  int position;
  const char* name;
  const char* variant;
  Outcome (*throughObject)(IInternalObject*, CaseOutputs&);
  Outcome (*throughContext)(qel::CLibraryContext&, CaseOutputs&);
};

const InterfaceCase kCases[] = {
#include "internal_object_cases.inc"
};

void RestoreGlobalDefaults() {
  qelSETTOLERANCE(2e-12);
  qelSETTOLERANCEMODE(1);
  qelSETCHECKRANGEMODE(1);
  qelSETMAXITERATION(100);
  qelSETLASTERROR(0);
}

// Every operation in use behaves like the export of the same name, which is the same method
// on the global context: same result, same outputs, same last error. Each case runs on a
// fresh object and a fresh context, so that no case sees what another changed.
TEST(InternalObject, EveryPositionBehavesLikeItsExport) {
  for (const InterfaceCase& c : kCases) {
    IInternalObject* object = qelGETINTERNALOBJECT();
    ASSERT_NE(object, nullptr);
    qel::CLibraryContext context;
    CaseOutputs viaObject, viaExport;
    const Outcome a = c.throughObject(object, viaObject);
    const int objectError = object->lpVtbl->qelGETLASTERROR(object);
    const Outcome b = c.throughContext(context, viaExport);
    const int exportError = context.m_lastError;
    EXPECT_TRUE(a == b) << c.position << " " << c.name << " " << c.variant << ": " << a.number << " vs " << b.number
                        << " '" << a.text << "' vs '" << b.text << "'";
    EXPECT_EQ(objectError, exportError) << c.name << " " << c.variant;
    EXPECT_EQ(std::memcmp(viaObject.out, viaExport.out, sizeof viaObject.out), 0) << c.name;
    object->lpVtbl->Destroy(object);
  }
}

TEST(InternalObject, ObjectsKeepTheirOwnSettingsAndErrors) {
  IInternalObject* first = qelGETINTERNALOBJECT();
  IInternalObject* second = qelGETINTERNALOBJECT();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->lpVtbl->qelSETTOLERANCE(first, 1e-6), 1e-6);
  EXPECT_EQ(second->lpVtbl->qelGETTOLERANCE(second), 2e-12);
  EXPECT_EQ(qelGETTOLERANCE(), 2e-12);
  // A failure inside an object is that object's alone.
  EXPECT_EQ(first->lpVtbl->qelGETDELTATS(first), -1);
  EXPECT_EQ(first->lpVtbl->qelGETLASTERROR(first), 8);
  EXPECT_EQ(second->lpVtbl->qelGETLASTERROR(second), 0);
  EXPECT_EQ(qelGETLASTERROR(), 0);
  EXPECT_STREQ(first->lpVtbl->qelGETLASTERRORDESCRIPTION(first),
               "8. Function is not implemented. This function can be obsolete or simply not implemented yet.");
  // The global context's settings never reach a new object, nor do the creator's.
  qelSETCHECKRANGEMODE(0);
  IInternalObject* third = first->lpVtbl->qelGETINTERNALOBJECT(first);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->lpVtbl->qelGETTOLERANCE(third), 2e-12);
  EXPECT_EQ(third->lpVtbl->qelGETCHECKRANGEMODE(third), 1);
  for (IInternalObject* o : {first, second, third}) o->lpVtbl->Destroy(o);
  RestoreGlobalDefaults();
}

TEST(InternalObject, ReservedPositionsDoNothing) {
  IInternalObject* object = qelGETINTERNALOBJECT();
  ASSERT_NE(object, nullptr);
  for (auto reserved : {object->lpVtbl->reserved366, object->lpVtbl->reserved367, object->lpVtbl->reserved368,
                        object->lpVtbl->reserved379}) {
    ASSERT_NE(reserved, nullptr);
    reserved(object);
  }
  EXPECT_EQ(object->lpVtbl->qelGETLASTERROR(object), 0);
  object->lpVtbl->Destroy(object);
}

TEST(InternalObject, ManyCreateAndDestroyCycles) {
  for (int i = 0; i < 2000; ++i) {
    IInternalObject* object = qelGETINTERNALOBJECT();
    ASSERT_NE(object, nullptr);
    object->lpVtbl->qelSETMAXITERATION(object, i);
    object->lpVtbl->Destroy(object);
  }
}

TEST(InternalObject, TwoObjectsOnTwoThreads) {
  // The objects come from the global context, which serves one thread at a time; each is then
  // used by its own thread.
  auto work = [](IInternalObject* object, double tolerance, int* failures) {
    // Each object's composition text lives in its own context: the two threads read
    // different texts at the same time.
    const bool gases = object->lpVtbl->qelgGSID != nullptr;
    const char* own = tolerance < 1e-6 ? "O2" : "N2";
    const int id = gases ? object->lpVtbl->qelgNEWIDGS(object, tolerance < 1e-6 ? "O2:1" : "N2:1") : 0;
    for (int i = 0; i < 2000; ++i) {
      if (gases) {
        const char* text = object->lpVtbl->qelgGSID(object, id);
        if (!text || std::string(text).find(own) == std::string::npos) ++*failures;
      }
      if (object->lpVtbl->qelSETTOLERANCE(object, tolerance) != tolerance) ++*failures;
      if (object->lpVtbl->qelGETDELTATS(object) != -1 || object->lpVtbl->qelGETLASTERROR(object) != 8) ++*failures;
      if (object->lpVtbl->qelGETTOLERANCE(object) != tolerance) ++*failures;
      if (object->lpVtbl->qelHPT && object->lpVtbl->qelHPT(object, 3e6, 300 + i % 200) <= 0) ++*failures;
    }
    object->lpVtbl->Destroy(object);
  };
  IInternalObject* first = qelGETINTERNALOBJECT();
  IInternalObject* second = qelGETINTERNALOBJECT();
  ASSERT_TRUE(first && second);
  int failuresA = 0, failuresB = 0;
  std::thread a(work, first, 1e-7, &failuresA), b(work, second, 1e-5, &failuresB);
  a.join();
  b.join();
  EXPECT_EQ(failuresA, 0);
  EXPECT_EQ(failuresB, 0);
}

// A multi-threaded host (the automation server with objects in several apartments) gets one
// object per thread from the one global context, all threads at once, and from objects it
// already has; creating, using and destroying them shares nothing between the threads. Under
// ThreadSanitizer (QEL_TSAN) every race on this path fails the test.
TEST(InternalObject, ManyThreadsCreateUseAndDestroyObjectsAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 25;
  const double expectedH = qelHPT(3e6, 400);
  // The global context comes into the race with a last error and a solved state to clear.
  EXPECT_EQ(qelSETLASTERROR(2), 2);
  qel::CLibraryContext& global = *qel::GlobalContext();
  global.m_solvedT = 400;
  global.m_solvedP = 3e6;
  global.m_solvedTValid = global.m_solvedPValid = 1;
  std::atomic<int> waiting{kThreads};
  std::vector<int> failures(kThreads);
  auto work = [&](int t) {
    int& failed = failures[t];
    waiting.fetch_sub(1);
    while (waiting.load() > 0) std::this_thread::yield();
    for (int round = 0; round < kRounds; ++round) {
      IInternalObject* object = qelGETINTERNALOBJECT();
      if (!object) {
        ++failed;
        continue;
      }
      const IInternalObjectVtbl& o = *object->lpVtbl;
      IInternalObject* child = o.qelGETINTERNALOBJECT(object);
      if (!child || o.qelGETLASTERROR(object) != 0) ++failed;
      const double tolerance = 1e-9 * (t + 1);
      if (o.qelSETTOLERANCE(object, tolerance) != tolerance || o.qelGETTOLERANCE(object) != tolerance) ++failed;
      if (o.qelHPT(object, 3e6, 400) != expectedH) ++failed;
      if (o.qelGETDELTATS(object) != -1 || o.qelGETLASTERROR(object) != 8) ++failed;
      const int id = o.qelgNEWIDGS(object, t % 2 ? "N2:1;O2:3" : "N2:1;O2:1");
      const char* text = id >= 0 ? o.qelgGSID(object, id) : nullptr;
      if (!text || std::string(text) != (t % 2 ? "N2:0.25;O2:0.75;" : "N2:0.5;O2:0.5;")) ++failed;
      if (child) {
        if (child->lpVtbl->qelGETTOLERANCE(child) != 2e-12 || child->lpVtbl->qelHPT(child, 3e6, 400) != expectedH)
          ++failed;
        child->lpVtbl->Destroy(child);
      }
      o.Destroy(object);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) threads.emplace_back(work, t);
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  // Creation clears the calling context's last error, as every call does.
  EXPECT_EQ(qelGETLASTERROR(), 0);
  EXPECT_EQ(qelGETTOLERANCE(), 2e-12);
}

}  // namespace
