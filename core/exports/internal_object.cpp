#include "internal_object.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qel {

IInternalObject* CInternalObject::Create() { return &(new CInternalObject())->m_interface; }

void QEL_CALL CInternalObject::Destroy(IInternalObject* self) {
  if (self) delete FromInterface(self);
}

void QEL_CALL CInternalObject::Reserved(IInternalObject*) {}

namespace {

// A multi-threaded host gets one object per thread from the one global context, from all
// its threads at once. The calling context is therefore read and written here only through
// atomic operations, and written only when a value changes: creations running side by side
// never race on it.
void ClearShared(std::int32_t& field) {
  std::atomic_ref<std::int32_t> shared(field);
  if (shared.load(std::memory_order_relaxed) != 0) shared.store(0, std::memory_order_relaxed);
}

// The recording rule of every frame: the first code of 1..12 wins; other values record nothing.
void RecordShared(std::int32_t& lastError, std::int32_t code) {
  if (code < 1 || code > 12) return;
  std::int32_t none = 0;
  std::atomic_ref<std::int32_t>(lastError).compare_exchange_strong(none, code, std::memory_order_relaxed);
}

}  // namespace

// The frame of every method, with the calling context touched as above. The new object never
// inherits the calling context's settings.
IInternalObject* CLibraryContext::qelGETINTERNALOBJECT() {
  const FloatingPointTrapGuard traps;
  ClearShared(m_solvedTValid);
  ClearShared(m_solvedPValid);
  ClearShared(m_lastError);
  try {
    return CInternalObject::Create();
  } catch (std::int32_t code) {
    ClearFloatingPointStatus();
    RecordShared(m_lastError, code);
  } catch (...) {
    ClearFloatingPointStatus();
    RecordShared(m_lastError, ErrorBadParameters);
  }
  return nullptr;
}

static_assert(sizeof(IInternalObjectVtbl) == 381 * sizeof(void*), "one slot per position, none hidden");

}  // namespace qel

#include "internal_object.inc"
