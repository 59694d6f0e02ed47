// Readers and writers of the settings values, over a store of raw registry values.
#include "calc_settings.h"

#include <cstring>
#include <functional>

#include "calc_path.h"

namespace qelcalc {
namespace {

constexpr long kErrorInvalidParameter = 87;  // ERROR_INVALID_PARAMETER
// A text needs one byte more for its terminating zero, so the longest text written has 16382
// characters and takes 16383 bytes.
constexpr std::size_t kMaxWrittenTextLength = 16383;

// HKEY_LOCAL_MACHINE, then HKEY_CURRENT_USER: the first value that `accept` takes (0) wins.
long ReadSetting(ISettingsStore& store, const std::string& name,
                 const std::function<long(const RegistryValue&)>& accept) {
  const std::string keyPath = SettingsKeyPath();
  long error = kErrorFileNotFound;
  for (SettingsHive hive : {SettingsHive::LocalMachine, SettingsHive::CurrentUser}) {
    // A fresh value for each hive, so that bytes or a type read from the first hive cannot pass
    // for the second one's.
    RegistryValue value;
    error = store.ReadValue(hive, keyPath, name, value);
    // A value that exists but is refused does not end the search. A REG_SZ where a DWORD is wanted
    // gives 1804 in the first hive; if the second hive has no such value, its 2 replaces the 1804
    // and the caller gets 0x80070002.
    if (error == 0) error = accept(value);
    if (error == 0) return 0;
  }
  return HresultFromWin32(error);
}

// A value of the type with exactly `size` bytes.
long CheckFixed(const RegistryValue& value, std::uint32_t type, std::size_t size) {
  // The type is tested before the size, so a REG_SZ of 4 bytes read as a DWORD reports 1804 and
  // not 13.
  if (value.type != type) return kErrorInvalidDatatype;
  return value.data.size() == size ? 0 : kErrorInvalidData;
}

// A value of fixed size: a DWORD, or a double as exactly its 8 bytes (a shorter or longer
// binary value is refused).
template <typename T>
long ReadFixedSetting(ISettingsStore& store, const std::string& name, std::uint32_t type, T& value, T def) {
  long result = ReadSetting(store, name, [&](const RegistryValue& v) {
    long e = CheckFixed(v, type, sizeof value);
    // Copied only after the check has passed, which guarantees that the source holds sizeof value
    // bytes. T must be a type that can be filled bytewise.
    if (e == 0) std::memcpy(&value, v.data.data(), sizeof value);
    return e;
  });
  if (result != 0) value = def;
  return result;
}

long WriteSetting(ISettingsStore& store, const std::string& name, std::uint32_t type, const void* data,
                  std::size_t size) {
  return HresultFromWin32(store.WriteValue(SettingsKeyPath(), name, type, data, size));
}

}  // namespace

long HresultFromWin32(long error) {
  // Zero is success, and a negative number is already an HRESULT; both pass through unchanged.
  if (error <= 0) return error;
  // Error 13 becomes 0x8007000D. The step through int32_t keeps the result negative where long has
  // 64 bits.
  return static_cast<long>(static_cast<std::int32_t>(0x80070000u | (static_cast<std::uint32_t>(error) & 0xFFFFu)));
}

long ReadDwordSetting(ISettingsStore& store, const std::string& name, std::int32_t& value, std::int32_t def) {
  return ReadFixedSetting(store, name, RegistryDword, value, def);
}

long ReadDoubleSetting(ISettingsStore& store, const std::string& name, double& value, double def) {
  return ReadFixedSetting(store, name, RegistryBinary, value, def);
}

long ReadStringSetting(ISettingsStore& store, const std::string& name, std::string& value, const std::string& def) {
  long result = ReadSetting(store, name, [&](const RegistryValue& v) {
    if (v.type != RegistryString) return kErrorInvalidDatatype;
    // The scan is bounded by the stored size because registry text need not end with a zero. A
    // value with no bytes, or with a zero first, is accepted as the empty text and so wins over
    // the next hive and the default.
    std::size_t length = 0;
    while (length < v.data.size() && v.data[length] != 0) ++length;
    if (length > kMaxSettingTextLength) length = kMaxSettingTextLength;
    value.assign(reinterpret_cast<const char*>(v.data.data()), length);
    // The suffix matters: every return of the lambda must have the type long of the error
    // constants.
    return 0L;
  });
  if (result != 0) value = def;
  return result;
}

long WriteDwordSetting(ISettingsStore& store, const std::string& name, std::int32_t value) {
  return WriteSetting(store, name, RegistryDword, &value, sizeof value);
}

long WriteDoubleSetting(ISettingsStore& store, const std::string& name, double value) {
  return WriteSetting(store, name, RegistryBinary, &value, sizeof value);
}

long WriteStringSetting(ISettingsStore& store, const std::string& name, const std::string& value) {
  // Refused before the store is touched, so the value stored earlier stays as it was.
  if (value.size() >= kMaxWrittenTextLength) return HresultFromWin32(kErrorInvalidParameter);
  // The terminating zero that c_str() supplies is counted: "MPa" is stored as 4 bytes.
  return WriteSetting(store, name, RegistryString, value.c_str(), value.size() + 1);
}

long CMemorySettingsStore::ReadValue(SettingsHive hive, const std::string& keyPath, const std::string& name,
                                     RegistryValue& value) {
  // Recorded before the lookup, so a read that finds nothing is in the list too.
  m_accesses.push_back({false, hive, name});
  const RegistryValue* found = Find(hive, keyPath, name);
  if (!found) return kErrorFileNotFound;
  value = *found;
  return 0;
}

long CMemorySettingsStore::WriteValue(const std::string& keyPath, const std::string& name, std::uint32_t type,
                                      const void* data, std::size_t size) {
  m_accesses.push_back({true, SettingsHive::CurrentUser, name});
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  // The bytes are copied, so the caller's buffer may go away after the call.
  Put(SettingsHive::CurrentUser, keyPath, name, RegistryValue{type, std::vector<std::uint8_t>(bytes, bytes + size)});
  return 0;
}

void CMemorySettingsStore::Put(SettingsHive hive, const std::string& keyPath, const std::string& name,
                               RegistryValue value) {
  // Creates the key and the name when they are missing, and replaces the type and bytes of an
  // existing value.
  m_keys[{hive, keyPath}][name] = std::move(value);
}

const RegistryValue* CMemorySettingsStore::Find(SettingsHive hive, const std::string& keyPath,
                                                const std::string& name) const {
  // Looks up with find, not with [], so that asking for a missing key does not create it. The
  // returned pointer refers to the map's own element: a later Put to the same name changes what it
  // shows.
  auto key = m_keys.find({hive, keyPath});
  if (key == m_keys.end()) return nullptr;
  auto value = key->second.find(name);
  return value == key->second.end() ? nullptr : &value->second;
}

}  // namespace qelcalc
