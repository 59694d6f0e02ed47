// The names the built library must export, from the master table of exports, as a host
// program sees them: name, ordinal and the kinds of result and arguments.
#pragma once

#include <vector>

namespace qel_test {

struct ExportedName {
  const char* name;
  int ordinal;
  const char* function;   // first name of the function that carries this name
  const char* result;     // kind of the result: double, int32, text, wtext, object
  const char* arguments;  // kinds of the arguments, separated by ';'
};

// Every built row of the master table of exports.
inline const std::vector<ExportedName>& ExportedNames() {
  static const std::vector<ExportedName> names = {
#define QEL_EXPORTED_NAME(name, ordinal, function, result, arguments) {#name, ordinal, #function, #result, arguments},
#include "export_list.inc"
#undef QEL_EXPORTED_NAME
  };
  return names;
}

}  // namespace qel_test
