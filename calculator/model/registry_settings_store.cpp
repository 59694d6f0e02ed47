// The settings store of Windows: the registry in the process's default view.
#include <windows.h>

#include "calc_settings.h"

namespace qelcalc {

long CRegistrySettingsStore::ReadValue(SettingsHive hive, const std::string& keyPath, const std::string& name,
                                       RegistryValue& value) {
  // Any hive other than LocalMachine reads from the current user, the root to which WriteValue
  // writes.
  HKEY root = hive == SettingsHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  HKEY key = nullptr;
  LONG error = RegOpenKeyExA(root, keyPath.c_str(), 0, KEY_QUERY_VALUE, &key);
  if (error != ERROR_SUCCESS) return error;
  // The size first, then the bytes; a value that grew in between is asked for again.
  DWORD type = 0, size = 0;
  error = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
  while (error == ERROR_SUCCESS) {
    // The spare byte keeps the buffer non-empty for a value of size 0; with a null buffer the call
    // would report the size and copy nothing.
    value.data.assign(size + 1, 0);
    DWORD got = size + 1;
    error = RegQueryValueExA(key, name.c_str(), nullptr, &type, value.data.data(), &got);
    if (error == ERROR_MORE_DATA) {
      // The call has put the size now needed into got. If 10 bytes became 20 in between, the next
      // pass allocates 21.
      size = got;
      error = ERROR_SUCCESS;
      continue;
    }
    if (error == ERROR_SUCCESS) {
      // The type is stored and the data cut to its real length only on success. After a failure
      // value.data may hold zero bytes, so callers must check the returned code first.
      value.type = type;
      value.data.resize(got);
    }
    break;
  }
  RegCloseKey(key);
  return error;
}

long CRegistrySettingsStore::WriteValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
                                        const void* data, std::size_t size) {
  HKEY key = nullptr;
  // Opens the key or creates it when absent, asking for no more than the right to set values.
  LONG error = RegCreateKeyExA(HKEY_CURRENT_USER, keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                               nullptr, &key, nullptr);
  if (error != ERROR_SUCCESS) return error;
  // The bytes are stored as given, so for string types size has to count the terminating zero.
  error = RegSetValueExA(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
  RegCloseKey(key);
  return error;
}

}  // namespace qelcalc
