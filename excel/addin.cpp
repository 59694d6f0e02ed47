// The entries Excel calls when it opens the add-in, removes it and lists it in its add-in
// manager, and the one through which it hands over its Excel 12 callback.
#include "registration.h"
#include "xl_calls.h"

#define QEL_XL_EXPORT extern "C" __declspec(dllexport)

namespace qel_excel {
namespace {

constexpr CountedText kAddInName("QEL 6.6");
constexpr CountedText kFarewell("Thank you for using the QEL!");
constexpr CountedText kVisible("1");
constexpr CountedText kHidden("0");

// Excel's Excel 12 callback. Every call of the add-in goes through the Excel 4 callback,
// so it is only kept.
Excel12Entry g_excel12 = nullptr;

}  // namespace
}  // namespace qel_excel

QEL_XL_EXPORT int xlAutoOpen() {
  qel_excel::XlRegisterAll(qel_excel::kVisible.bytes);
  return 1;
}

QEL_XL_EXPORT int xlAutoRemove() {
  // Excel keeps the names of unregistered functions in its function wizard until they are
  // registered hidden and unregistered again.
  qel_excel::XlUnregisterAll();
  qel_excel::XlRegisterAll(qel_excel::kHidden.bytes);
  qel_excel::XlUnregisterAll();
  xl::Xloper message = qel_excel::Text(qel_excel::kFarewell);
  xl::Xloper result{};
  qel_excel::Call(xl::kAlert, &result, std::array{&message});
  return 1;
}

QEL_XL_EXPORT xl::Xloper* xlAddInManagerInfo(xl::Xloper* action) {
  static xl::Xloper info;
  info = qel_excel::ErrorValue(xl::kErrValue);
  if (!action) return &info;
  xl::Xloper type{};
  type.xltype = xl::kTypeInt;
  type.val.w = static_cast<std::int16_t>(xl::kTypeInt);
  xl::Xloper coerced{};
  if (qel_excel::Call(xl::kCoerce, &coerced, std::array{action, &type}) == xl::kRetSuccess &&
      coerced.xltype == xl::kTypeInt && coerced.val.w == 1)
    info = qel_excel::Text(qel_excel::kAddInName);
  return &info;
}

QEL_XL_EXPORT void SetExcel12EntryPt(Excel12Entry entry) { qel_excel::g_excel12 = entry; }
