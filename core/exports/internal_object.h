// Private library objects: each carries a context of its own behind the fixed table of
// operations of the internal object interface, so that several users of one process keep
// separate settings, last errors and gases.
#pragma once

#include "api/library_context.h"
#include "uboqel6.h"

namespace qel {

class CInternalObject {
 public:
  // A new object with a context at its defaults; throws what the context's construction
  // throws (the caller's frame records it).
  static IInternalObject* Create();

  // Position 0: destroys the context (gases, then the calculator) and frees the object.
  static void QEL_CALL Destroy(IInternalObject* self);
  // The reserved positions: kept in their places, they do nothing.
  static void QEL_CALL Reserved(IInternalObject* self);

  static CLibraryContext& ContextOf(IInternalObject* self) { return FromInterface(self)->m_context; }

  static const IInternalObjectVtbl kTable;

 private:
  CInternalObject() : m_interface{&kTable} {}

  // The interface is the object's first member, so its address is the object's.
  static CInternalObject* FromInterface(IInternalObject* self) { return reinterpret_cast<CInternalObject*>(self); }

  IInternalObject m_interface;
  CLibraryContext m_context;
};

}  // namespace qel
