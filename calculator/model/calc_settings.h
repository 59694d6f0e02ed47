// The calculator's settings store: named values under one registry key, read from
// HKEY_LOCAL_MACHINE before HKEY_CURRENT_USER and written to HKEY_CURRENT_USER.
#ifndef QELCALC_CALC_SETTINGS_H
#define QELCALC_CALC_SETTINGS_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qelcalc {

// Registry value types, numbered as Windows numbers them.
enum RegistryType : std::uint32_t {
  RegistryNone = 0,
  RegistryString = 1,  // REG_SZ
  RegistryBinary = 3,  // REG_BINARY
  RegistryDword = 4,   // REG_DWORD
  RegistryMultiString = 7,
  RegistryQword = 11,
};

enum class SettingsHive { LocalMachine, CurrentUser };

struct RegistryValue {
  std::uint32_t type = RegistryNone;
  std::vector<std::uint8_t> data;  // the value's bytes as stored
};

// Win32 error codes that the store and the readers report.
constexpr long kErrorFileNotFound = 2;      // ERROR_FILE_NOT_FOUND: no key or no value
constexpr long kErrorInvalidData = 13;      // ERROR_INVALID_DATA: a value of the wrong size
constexpr long kErrorInvalidDatatype = 1804; // ERROR_INVALID_DATATYPE: a value of the wrong type

// Where the values live: the registry on Windows, a map in the native tests.
class ISettingsStore {
 public:
  virtual ~ISettingsStore() = default;
  // Opens the key in the hive for reading and reads one value, its type and all its bytes.
  // Returns 0 or the Win32 error (the key does not open, no such value, ...).
  virtual long ReadValue(SettingsHive hive, const std::string& keyPath, const std::string& name,
                         RegistryValue& value) = 0;
  // Creates or opens the key under HKEY_CURRENT_USER (non-volatile) and sets the value.
  // Returns 0 or the Win32 error.
  virtual long WriteValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
                          const void* data, std::size_t size) = 0;
};

// HRESULT of a Win32 error (0 stays 0), as the readers and writers return it.
long HresultFromWin32(long error);

// Readers: HKEY_LOCAL_MACHINE first, then HKEY_CURRENT_USER; the first hive whose key
// opens, whose value exists and has the expected type and size wins. A DWORD is a
// REG_DWORD of 4 bytes; a double a REG_BINARY of exactly 8 bytes (the IEEE double); a text
// a REG_SZ, up to its first zero and cut to 259 characters. After a failure the out value
// holds the default and the result is the HRESULT of the last hive's error; 0 on success.
long ReadDwordSetting(ISettingsStore& store, const std::string& name, std::int32_t& value, std::int32_t def);
long ReadDoubleSetting(ISettingsStore& store, const std::string& name, double& value, double def);
long ReadStringSetting(ISettingsStore& store, const std::string& name, std::string& value, const std::string& def);
constexpr std::size_t kMaxSettingTextLength = 259;

// Writers, to HKEY_CURRENT_USER: a DWORD as 4 bytes, a double as its 8 bytes of type
// REG_BINARY, a text with its terminating zero (a text of 16383 characters or more is not
// written). 0 or the HRESULT of the Windows error.
long WriteDwordSetting(ISettingsStore& store, const std::string& name, std::int32_t value);
long WriteDoubleSetting(ISettingsStore& store, const std::string& name, double value);
long WriteStringSetting(ISettingsStore& store, const std::string& name, const std::string& value);

// The store of the native builds and the tests: two hives of keys in memory; every read
// and write is recorded in order.
class CMemorySettingsStore : public ISettingsStore {
 public:
  long ReadValue(SettingsHive hive, const std::string& keyPath, const std::string& name,
                 RegistryValue& value) override;
  long WriteValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
                  const void* data, std::size_t size) override;

  // Puts a value of any type and size into a hive (as a user editing the registry would).
  void Put(SettingsHive hive, const std::string& keyPath, const std::string& name, RegistryValue value);
  // The value stored in a hive, nullptr when there is none.
  const RegistryValue* Find(SettingsHive hive, const std::string& keyPath, const std::string& name) const;

  struct Access {
    bool write;
    SettingsHive hive;
    std::string name;
  };
  const std::vector<Access>& Accesses() const { return m_accesses; }
  void ClearAccesses() { m_accesses.clear(); }

 private:
  using Key = std::map<std::string, RegistryValue>;
  std::map<std::pair<SettingsHive, std::string>, Key> m_keys;
  std::vector<Access> m_accesses;
};

#ifdef _WIN32
// The registry of the process's default view: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
class CRegistrySettingsStore : public ISettingsStore {
 public:
  long ReadValue(SettingsHive hive, const std::string& keyPath, const std::string& name,
                 RegistryValue& value) override;
  long WriteValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
                  const void* data, std::size_t size) override;
};
#endif

}  // namespace qelcalc

#endif
