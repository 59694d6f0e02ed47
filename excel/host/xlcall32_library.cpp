// XLCALL32.DLL of the test host: the library through which an add-in calls back into Excel.
#include "host_callback.h"

namespace {
QelHostHandler g_handler = nullptr;
}

extern "C" __declspec(dllexport) void QelHostInstallHandler(QelHostHandler handler) { g_handler = handler; }

extern "C" __declspec(dllexport) int QEL_XL_PASCAL Excel4v(int function, xl::Xloper* result, int count,
                                                           xl::Xloper** arguments) {
  return g_handler ? g_handler(function, result, count, arguments) : xl::kRetFailed;
}
