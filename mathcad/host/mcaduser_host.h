// The host library mcaduser as the test host provides it: each of its functions hands the
// call to the handler that the host installed.
#pragma once

#include "mcad_interface.h"

struct QelMcadHandlers {
  void* (*createUserFunction)(void* module, const mcad::FunctionRecord* record);
  int (*createUserErrorMessageTable)(void* module, unsigned int count, char** messages);
  char* (*allocate)(unsigned int size);
  int (*arrayAllocate)(mcad::ComplexArray* array, unsigned int rows, unsigned int columns, int real, int imag);
};

// Installs the handlers (null: every function fails).
extern "C" void QelMcadInstallHandlers(const QelMcadHandlers* handlers);
