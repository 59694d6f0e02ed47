// The part of MATLAB's C interface (libmx and libmex) that the gateways use, declared for
// the Windows plug-ins after MATLAB's published External Interfaces reference: mxArray is
// opaque, sizes and indices are size_t, characters UTF-16 code units, and complex arrays
// keep their real and imaginary parts apart (so mxGetData is the real part).
//
// The functions are listed once, below, with the name under which a plug-in imports each
// of them. They follow the large-array interface of MATLAB 7.3 and later (the default
// -largeArrayDims build): the functions that take or return sizes or indices are exported
// by libmx with the suffix _730, the others under their plain names. The list also gives
// the import libraries of the plug-ins (tools/gen_matlab.py writes libmx.def and
// libmex.def from it, for dlltool) and the exports of the test stand-in.
#pragma once

#include <cstddef>

typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef char16_t mxChar;
typedef struct mxArray_tag mxArray;

typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

// Real and imaginary parts are separate arrays in this interface.
#define MX_HAS_INTERLEAVED_COMPLEX 0

// QEL_MX_INTERFACE(F) applies F(library, result, name, import name, parameters) to every
// function; cdecl in both widths.
#define QEL_MX_INTERFACE(F)                                                                   \
  F(libmex, void, mexErrMsgTxt, mexErrMsgTxt, (const char* message))                          \
  F(libmx, mxClassID, mxGetClassID, mxGetClassID, (const mxArray* array))                     \
  F(libmx, bool, mxIsChar, mxIsChar, (const mxArray* array))                                  \
  F(libmx, bool, mxIsCell, mxIsCell, (const mxArray* array))                                  \
  F(libmx, bool, mxIsSparse, mxIsSparse, (const mxArray* array))                              \
  F(libmx, std::size_t, mxGetNumberOfElements, mxGetNumberOfElements, (const mxArray* array)) \
  F(libmx, mwSize, mxGetNumberOfDimensions, mxGetNumberOfDimensions_730, (const mxArray* array)) \
  F(libmx, const mwSize*, mxGetDimensions, mxGetDimensions_730, (const mxArray* array))       \
  F(libmx, std::size_t, mxGetM, mxGetM, (const mxArray* array))                               \
  F(libmx, std::size_t, mxGetN, mxGetN, (const mxArray* array))                               \
  F(libmx, void*, mxGetData, mxGetData, (const mxArray* array))                               \
  F(libmx, mxChar*, mxGetChars, mxGetChars, (const mxArray* array))                           \
  F(libmx, mxArray*, mxGetCell, mxGetCell_730, (const mxArray* array, mwIndex index))         \
  F(libmx, int, mxGetString, mxGetString_730, (const mxArray* array, char* text, mwSize size)) \
  F(libmx, mxArray*, mxCreateNumericArray, mxCreateNumericArray_730,                          \
    (mwSize dimensionCount, const mwSize* dimensions, mxClassID classId, mxComplexity complexity)) \
  F(libmx, mxArray*, mxCreateCharArray, mxCreateCharArray_730, (mwSize dimensionCount, const mwSize* dimensions)) \
  F(libmx, void, mxDestroyArray, mxDestroyArray, (mxArray * array))                           \
  F(libmx, void*, mxCalloc, mxCalloc, (std::size_t count, std::size_t size))                  \
  F(libmx, void, mxFree, mxFree, (void* block))

// Each function is declared under its own name and bound to its import name.
#define QEL_MX_TEXT(x) #x
#define QEL_MX_SYMBOL_PREFIX(prefix) QEL_MX_TEXT(prefix)
#define QEL_MX_DECLARE(library, result, name, import, parameters) \
  result name parameters __asm__(QEL_MX_SYMBOL_PREFIX(__USER_LABEL_PREFIX__) #import);
extern "C" {
QEL_MX_INTERFACE(QEL_MX_DECLARE)
}
#undef QEL_MX_DECLARE

// The entry of every plug-in, its one export.
extern "C" __declspec(dllexport) void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
