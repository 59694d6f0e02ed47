// mcaduser.dll of the test host: the library through which the add-in registers with
// Mathcad and allocates its results.
#include "mcaduser_host.h"

#define QEL_MC_EXPORT extern "C" __declspec(dllexport)

namespace {
QelMcadHandlers g_handlers{};
}

QEL_MC_EXPORT void QelMcadInstallHandlers(const QelMcadHandlers* handlers) {
  g_handlers = handlers ? *handlers : QelMcadHandlers{};
}

QEL_MC_EXPORT void* CreateUserFunction(void* module, const mcad::FunctionRecord* record) {
  return g_handlers.createUserFunction ? g_handlers.createUserFunction(module, record) : nullptr;
}

QEL_MC_EXPORT int CreateUserErrorMessageTable(void* module, unsigned int count, char** messages) {
  return g_handlers.createUserErrorMessageTable ? g_handlers.createUserErrorMessageTable(module, count, messages)
                                                : 0;
}

QEL_MC_EXPORT char* MathcadAllocate(unsigned int size) { return g_handlers.allocate ? g_handlers.allocate(size) : nullptr; }

QEL_MC_EXPORT int MathcadArrayAllocate(mcad::ComplexArray* array, unsigned int rows, unsigned int columns, int real,
                                       int imag) {
  return g_handlers.arrayAllocate ? g_handlers.arrayAllocate(array, rows, columns, real, imag) : 0;
}
