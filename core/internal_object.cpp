/*
 * Creates and frees the internal object, which callers hold only through the address of its
 * interface member, so Destroy must map that address back to the enclosing object before deleting
 * it.
 */
#include "internal_object.h"

#include <cstddef>

namespace qel {

IInternalObject* CInternalObject::Create() { return &(new CInternalObject())->m_interface; }

void QEL_CALL CInternalObject::Destroy(IInternalObject* self) {
  if (self) delete FromInterface(self);
}

void QEL_CALL CInternalObject::Reserved(IInternalObject*) {}

// The new object never inherits the calling context's settings.
IInternalObject* CLibraryContext::qelGETINTERNALOBJECT() {
  return Run([] { return CInternalObject::Create(); });
}

static_assert(sizeof(IInternalObjectVtbl) == 381 * sizeof(void*), "one slot per position, none hidden");

}  // namespace qel

#include "internal_object.inc"
