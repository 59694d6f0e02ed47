// Late binding of IQELCalculator: the table of its methods, generated from the master
// table of exports, and the argument frame that Invoke fills from the caller's VARIANTs.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include "uboqel6a_interface.h"

namespace qel_com {

inline constexpr UINT kMaxDispatchArguments = 17;

// One converted argument of a late-bound call.
struct DispatchArgument {
  double number = 0;
  LONG integer = 0;
  BSTR text = nullptr;  // owned by the frame
  double output = 0;
};

// Arguments and results of one late-bound call, in parameter order.
struct DispatchFrame {
  DispatchArgument argument[kMaxDispatchArguments];
  double number = 0;
  LONG integer = 0;
  BSTR text = nullptr;
  DispatchFrame() = default;
  DispatchFrame(const DispatchFrame&) = delete;
  DispatchFrame& operator=(const DispatchFrame&) = delete;
  ~DispatchFrame() {
    for (DispatchArgument& a : argument) SysFreeString(a.text);
    SysFreeString(text);
  }
};

// A method of the interface: its name, DISPID, parameter codes (N number, I integer,
// T text, O output double, in order), result code (N, I or T) and the call through the
// interface with a frame's arguments.
struct DispatchMethod {
  const wchar_t* name;
  DISPID dispid;
  const char* parameters;
  char result;
  HRESULT (*call)(IQELCalculator* object, DispatchFrame& frame);
};

// The methods in interface order.
const DispatchMethod* DispatchMethods(int* count);
// The method of a DISPID, or of a name in any letter case; null when there is none.
const DispatchMethod* FindMethod(DISPID dispid);
const DispatchMethod* FindMethod(const wchar_t* name);

}  // namespace qel_com
