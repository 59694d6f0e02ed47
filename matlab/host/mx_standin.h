// The MATLAB stand-in of the gateway tests: libmx.dll and libmex.dll of our own, exporting
// the functions of mx_interface.h under their import names over a small in-memory array
// type, and, for the host program, what MATLAB itself does around a MEX call: building the
// arrays it passes, calling the entry with an error frame, and cleaning up after it.
//
// The stand-in keeps a record of everything a plug-in does with the interface and reports
// as a fault what MATLAB would not allow or what would leave something behind: a block of
// mxCalloc or an array made during a call that is neither freed nor returned (the block
// that holds the text of the error raised excepted), a block freed twice or not from
// mxCalloc, an array destroyed twice or not owned by the call, a pointer that is no live
// array, an output stored on a failed call. Nothing is ever freed on a pointer the stand-in
// did not hand out, so a faulty plug-in fails its test instead of crashing the host.
#pragma once

#include <cstddef>

#include "mx_interface.h"

#if defined(QEL_MX_STANDIN_BUILD)
#define QEL_MX_HOST_API extern "C" __declspec(dllexport)
#else
#define QEL_MX_HOST_API extern "C"
#endif

// The size of one element of an array of class `classId` (0: no elements of data).
inline std::size_t QelMxElementSize(mxClassID classId) {
  switch (classId) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
    case mxCHAR_CLASS: return 2;
    case mxINT8_CLASS:
    case mxUINT8_CLASS:
    case mxLOGICAL_CLASS: return 1;
    default: return 0;
  }
}

// The plug-in entry.
typedef void QelMexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

struct QelMxStatistics {
  std::size_t liveArrays;       // arrays not destroyed yet (cell elements included)
  std::size_t liveBlocks;       // mxCalloc blocks not freed yet
  std::size_t arraysMade;       // over the whole run
  std::size_t blocksAllocated;  // over the whole run
  std::size_t faults;           // over the whole run
};

// libmx: arrays of any class the host hands to a plug-in (numeric, logical, char, cell,
// struct, function handle), optionally complex or marked sparse, with zeroed data.
QEL_MX_HOST_API mxArray* QelMxCreateArray(mxClassID classId, mwSize dimensionCount, const mwSize* dimensions,
                                          bool complex, bool sparse);
QEL_MX_HOST_API void* QelMxGetImagData(const mxArray* array);
QEL_MX_HOST_API bool QelMxIsComplex(const mxArray* array);
// Puts `value` into element `index` of a cell array, which owns it from then on.
QEL_MX_HOST_API void QelMxSetCell(mxArray* cell, mwIndex index, mxArray* value);
// The next call's `calloc`-th mxCalloc and `create`-th array creation fail (0: none).
QEL_MX_HOST_API void QelMxFailAllocations(int calloc, int create);
QEL_MX_HOST_API QelMxStatistics QelMxGetStatistics(void);
// The faults recorded since the last take, one line each, into `text` (cut at `size`);
// returns their number.
QEL_MX_HOST_API std::size_t QelMxTakeFaults(char* text, std::size_t size);
// The frame of one call (libmex uses them): BeginCall before the entry runs; Adopt for each
// output of a call that returned, which the host then owns; EndCall after it, with the text
// the call raised as its error (null when it returned): it records the leaks and releases
// what the call left behind, as MATLAB does.
QEL_MX_HOST_API void QelMxBeginCall(void);
QEL_MX_HOST_API bool QelMxAdoptOutput(mxArray* array, int position);
QEL_MX_HOST_API void QelMxEndCall(const char* error);
QEL_MX_HOST_API void QelMxRecordFault(const char* text);

// libmex: calls `entry` as MATLAB calls a MEX function. Returns 0 when the call returned,
// its outputs then owned by the host; 1 when it raised an error through mexErrMsgTxt, whose
// text is copied into `error` (cut at `errorSize`).
QEL_MX_HOST_API int QelMexCall(QelMexFunction* entry, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[],
                               char* error, std::size_t errorSize);
