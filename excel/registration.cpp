// Registration and unregistration of the worksheet functions of the table.
#include "registration.h"

#include "xl_calls.h"

namespace qel_excel {
namespace {

#include "xl_registration_table.inc"

constexpr CountedText kEmptyText("");
constexpr CountedText kLibraryModule("uboqel6.dll");

}  // namespace

void XlRegister(std::span<const XlRegistrationRow> rows, const char* macroType) {
  // All twenty argument helps are set afresh for every row, so that no help of a row with
  // more arguments is left behind in a row with fewer.
  static std::array<xl::Xloper, kRegisteredArgumentHelps> helps;
  xl::Xloper macro = Text(macroType);
  xl::Xloper shortcut = Text(kEmptyText);
  for (const XlRegistrationRow& row : rows) {
    for (int i = 0; i < kRegisteredArgumentHelps; ++i)
      helps[i] = Text(i < row.argumentCount ? row.argumentHelps[i] : kEmptyText.bytes);
    xl::Xloper fields[] = {Text(row.module),       Text(row.procedure), Text(row.typeText),
                           Text(row.functionText), Text(row.argumentText)};
    xl::Xloper category = Text(row.category);
    xl::Xloper topic = Text(row.helpTopic);
    xl::Xloper help = Text(row.functionHelp);
    std::array<xl::Xloper*, 10 + kRegisteredArgumentHelps> arguments{
        &fields[0], &fields[1], &fields[2], &fields[3], &fields[4], &macro, &category, &shortcut, &topic, &help};
    for (int i = 0; i < kRegisteredArgumentHelps; ++i) arguments[10 + i] = &helps[i];
    // A row that fails to register does not stop the others.
    xl::Xloper result{};
    Call(xl::kRegister, &result, arguments);
  }
}

void XlUnregister(std::span<const XlRegistrationRow> rows) {
  for (const XlRegistrationRow& row : rows) {
    xl::Xloper module = Text(row.module);
    xl::Xloper procedure = Text(row.procedure);
    xl::Xloper id{};
    if (Call(xl::kRegisterId, &id, std::array{&module, &procedure}) != xl::kRetSuccess || id.xltype != xl::kTypeNum)
      continue;
    xl::Xloper name = Text(row.functionText);
    xl::Xloper result{};
    Call(xl::kSetName, &result, std::array{&name});
    Call(xl::kUnregister, &result, std::array{&id});
  }
  xl::Xloper library = Text(kLibraryModule);
  xl::Xloper result{};
  Call(xl::kUnregister, &result, std::array{&library});
}

void XlRegisterAll(const char* macroType) { XlRegister(kXlRegistrationTable, macroType); }

void XlUnregisterAll() { XlUnregister(kXlRegistrationTable); }

}  // namespace qel_excel
