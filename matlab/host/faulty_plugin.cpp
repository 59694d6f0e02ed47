// A plug-in that misuses MATLAB's interface in the way its first argument says, for the
// tests of the stand-in's records; with any other argument it returns a 1 x 1 double as a
// sound plug-in does.
#include <cstring>

#include "mx_interface.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  const int misuse = nrhs > 0 ? static_cast<int>(*static_cast<const double*>(mxGetData(prhs[0]))) : 0;
  const mwSize scalar[2] = {1, 1};
  int local = 0;
  switch (misuse) {
    case 1:
      mxCalloc(8, 1);
      return;
    case 2: {
      void* block = mxCalloc(8, 1);
      mxFree(block);
      mxFree(block);
      return;
    }
    case 3:
      mxCreateNumericArray(2, scalar, mxDOUBLE_CLASS, mxREAL);
      return;
    case 4:
      mxDestroyArray(const_cast<mxArray*>(prhs[0]));
      return;
    case 5:
      mxFree(&local);
      return;
    case 6:
      plhs[0] = mxCreateNumericArray(2, scalar, mxDOUBLE_CLASS, mxREAL);
      mexErrMsgTxt("failed after storing an output");
      return;
    case 7: {
      // The text of the error in a block of the call, as the gateways raise it: the host
      // frees it with the call.
      char* text = static_cast<char*>(mxCalloc(32, 1));
      std::strcpy(text, "raised from a block");
      mexErrMsgTxt(text);
      return;
    }
    case 8:
      mxCalloc(4, 1);
      mexErrMsgTxt("raised with a block left");
      return;
    case 9:
      *static_cast<double*>(mxGetData(prhs[0])) = 0;
      plhs[0] = mxCreateNumericArray(2, scalar, mxDOUBLE_CLASS, mxREAL);
      return;
    case 10:
      plhs[0] = const_cast<mxArray*>(prhs[0]);
      return;
    case 11:
      mxGetData(reinterpret_cast<const mxArray*>(&local));
      return;
    case 12:
      plhs[1] = mxCreateNumericArray(2, scalar, mxDOUBLE_CLASS, mxREAL);
      plhs[0] = mxCreateNumericArray(2, scalar, mxDOUBLE_CLASS, mxREAL);
      return;
    default:
      plhs[0] = mxCreateNumericArray(2, scalar, mxDOUBLE_CLASS, mxREAL);
      return;
  }
}
