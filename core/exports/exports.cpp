// The exported functions of the library, generated from the master table of exports.
#include "api/library_context.h"
#include "uboqel6.h"

#include "exports.inc"

namespace {
// The global context is built while the library loads, as its users expect; should that
// fail, the first call builds it.
const bool g_contextBuiltAtLoad = (qel::GlobalContext(), true);
}  // namespace
