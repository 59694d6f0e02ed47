// libmex.dll of the MATLAB stand-in: mexErrMsgTxt, and the host's call of a MEX entry in an
// error frame (see mx_standin.h).
//
// mexErrMsgTxt never returns: MATLAB ends the MEX call and goes back to its interpreter,
// and so does the stand-in, with the C library's longjmp to the frame that QelMexCall set
// before calling the entry. A C++ exception thrown from here through the plug-in to the
// host would need one unwinder that knows the frames of all three modules: each module
// carries its own static copy of the GCC runtime, and the DWARF unwinder of the 32-bit
// builds finds only the frames of the module it belongs to, so such an exception ends the
// program there (the SEH unwinding of the 64-bit builds would carry it). longjmp works the
// same in both widths: in the 64-bit builds msvcrt's longjmp unwinds the frames between by
// SEH, as MATLAB's own errors pass through a MEX file; in the 32-bit builds it resets the
// stack. Either way no destructor of the plug-in runs, which is why a gateway has released
// everything of the call before it calls mexErrMsgTxt.
#define QEL_MX_STANDIN_BUILD
#include <csetjmp>
#include <cstring>

#include "mx_standin.h"

namespace {

struct ErrorFrame {
  bool active = false;
  std::jmp_buf jump;
  const char* raised = nullptr;  // the text as the plug-in passed it
  char* text = nullptr;          // the host's copy
  std::size_t size = 0;
};

ErrorFrame g_frame;

void CopyText(const char* message, char* text, std::size_t size) {
  if (!text || size == 0) return;
  const std::size_t n = message ? std::strlen(message) : 0;
  const std::size_t kept = n < size ? n : size - 1;
  if (kept) std::memcpy(text, message, kept);
  text[kept] = '\0';
}

// Runs the entry; 1 when it ended through mexErrMsgTxt.
int RunInFrame(QelMexFunction* entry, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (setjmp(g_frame.jump) != 0) return 1;
  entry(nlhs, plhs, nrhs, prhs);
  return 0;
}

}  // namespace

extern "C" {

void mexErrMsgTxt(const char* message) {
  if (!g_frame.active) {
    QelMxRecordFault("mexErrMsgTxt outside a MEX call");
    return;
  }
  CopyText(message, g_frame.text, g_frame.size);
  g_frame.raised = message;
  std::longjmp(g_frame.jump, 1);
}

QEL_MX_HOST_API int QelMexCall(QelMexFunction* entry, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[],
                               char* error, std::size_t errorSize) {
  CopyText("", error, errorSize);
  if (g_frame.active || !entry) {
    QelMxRecordFault(entry ? "a MEX call inside a MEX call" : "no MEX entry to call");
    return 1;
  }
  g_frame.active = true;
  g_frame.raised = nullptr;
  g_frame.text = error;
  g_frame.size = errorSize;
  QelMxBeginCall();
  const int failed = RunInFrame(entry, nlhs, plhs, nrhs, prhs);
  g_frame.active = false;
  // MATLAB offers max(nlhs, 1) output slots; a returned call fills the requested ones.
  const int slots = nlhs > 1 ? nlhs : 1;
  for (int k = 0; k < slots; ++k) {
    if (!plhs[k]) {
      if (!failed && k < nlhs) QelMxRecordFault("an output requested but not assigned");
      continue;
    }
    if (failed) {
      QelMxRecordFault("an output stored by a failed call");
      plhs[k] = nullptr;
    } else if (!QelMxAdoptOutput(plhs[k], k + 1)) {
      plhs[k] = nullptr;
    }
  }
  QelMxEndCall(failed ? g_frame.raised : nullptr);
  return failed;
}

}  // extern "C"
