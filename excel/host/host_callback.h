// Excel's callback library as the test host provides it (XLCALL32.DLL): its Excel4v hands
// every call of an add-in to the handler that the host installed.
#pragma once

#include "xl_interface.h"

using QelHostHandler = int (*)(int function, xl::Xloper* result, int count, xl::Xloper** arguments);

// Installs the handler of Excel4v (null: Excel4v fails every call).
extern "C" void QelHostInstallHandler(QelHostHandler handler);
