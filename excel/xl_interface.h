// The part of Excel's C interface for add-ins that this add-in uses, in its Excel 4 form:
// the cell structure XLOPER, its type codes and error values, the numbers of the functions
// called back, their return codes, and the callback that Excel's XLCALL32.DLL exports.
// Written from Microsoft's public documentation of the interface; shared by the add-in and
// by the test host that plays Excel.
#pragma once

#include <cstdint>

namespace xl {

using Word = std::uint16_t;

struct Xloper;

// A block of cells, row by row.
struct XloperArray {
  Xloper* cells;
  Word rows;
  Word columns;
};

// One cell or argument. Texts are byte-counted: the first byte is the length (at most
// 255), the bytes follow in the ANSI code page, with no terminating zero required.
struct Xloper {
  union {
    double num;         // kTypeNum
    char* str;          // kTypeStr
    Word boolean;       // kTypeBool
    Word err;           // kTypeErr
    std::int16_t w;     // kTypeInt
    XloperArray array;  // kTypeMulti
    // The reference and flow kinds, unused here, share the same 16 bytes on 64-bit Windows.
    struct {
      void* pointer;
      std::uint32_t extra;
    } other;
  } val;
  Word xltype;
};

#if defined(_WIN64)
static_assert(sizeof(Xloper) == 24, "Excel's 64-bit XLOPER is 24 bytes");
#endif

// Type codes (xltype).
constexpr Word kTypeNum = 0x0001;
constexpr Word kTypeStr = 0x0002;
constexpr Word kTypeBool = 0x0004;
constexpr Word kTypeRef = 0x0008;
constexpr Word kTypeErr = 0x0010;
constexpr Word kTypeFlow = 0x0020;
constexpr Word kTypeMulti = 0x0040;
constexpr Word kTypeMissing = 0x0080;
constexpr Word kTypeNil = 0x0100;
constexpr Word kTypeSRef = 0x0400;
constexpr Word kTypeInt = 0x0800;
// Memory marks: Excel frees the value (after xlFree), the add-in frees it (xlAutoFree).
constexpr Word kBitXLFree = 0x1000;
constexpr Word kBitDLLFree = 0x4000;

// Error values (val.err of kTypeErr).
constexpr Word kErrNull = 0;
constexpr Word kErrDiv0 = 7;
constexpr Word kErrValue = 15;
constexpr Word kErrRef = 23;
constexpr Word kErrName = 29;
constexpr Word kErrNum = 36;
constexpr Word kErrNA = 42;

// Function numbers: worksheet functions, commands (0x8000) and special functions (0x4000).
constexpr int kCommand = 0x8000;
constexpr int kSpecial = 0x4000;
constexpr int kFree = 0 | kSpecial;
constexpr int kCoerce = 2 | kSpecial;
constexpr int kSetName = 88;         // SET.NAME(name, value): without value, deletes the name
constexpr int kRegister = 149;       // REGISTER(module, procedure, type, function, arguments, ...)
constexpr int kUnregister = 201;     // UNREGISTER(register id) or UNREGISTER(module)
constexpr int kRegisterId = 267;     // REGISTER.ID(module, procedure, [type])
constexpr int kAlert = 118 | kCommand;  // ALERT(message, [type])

// Return codes of the callback.
constexpr int kRetSuccess = 0;
constexpr int kRetAbort = 1;
constexpr int kRetInvFunc = 2;
constexpr int kRetInvCount = 4;
constexpr int kRetInvXloper = 8;
constexpr int kRetStackOvfl = 16;
constexpr int kRetFailed = 32;
constexpr int kRetUncalced = 64;

// Most arguments one call of the Excel 4 callback takes.
constexpr int kMaxCallbackArguments = 30;

}  // namespace xl

#if defined(_WIN32)
#define QEL_XL_PASCAL __stdcall
#else
#define QEL_XL_PASCAL
#endif

// The callback: function number, result, argument count, arguments. Exported by Excel's
// XLCALL32.DLL.
extern "C" int QEL_XL_PASCAL Excel4v(int function, xl::Xloper* result, int count, xl::Xloper** arguments);

// The entry of the Excel 12 callback, which Excel hands to an add-in's SetExcel12EntryPt.
using Excel12Entry = int(QEL_XL_PASCAL*)(int function, int count, void** arguments, void* result);
