// Bounded path texts: the settings key path and the updater program's path, joined with
// one backslash between pieces, never longer than their buffer.
#ifndef QELCALC_CALC_PATH_H
#define QELCALC_CALC_PATH_H

#include <cstddef>
#include <optional>
#include <string>

namespace qelcalc {

class CBoundedPath {
 public:
  // A buffer of `capacity` characters, the terminating zero included.
  explicit CBoundedPath(std::size_t capacity) : m_capacity(capacity) {}

  // Replaces the text; false (text unchanged) when it does not fit.
  bool Assign(const std::string& text);
  // Appends a piece, adding a backslash only when the text so far is not empty, does not
  // end with one and the piece does not start with one; false (text unchanged) when the
  // result does not fit. Nothing is ever cut.
  bool Append(const std::string& piece);

  const std::string& Text() const { return m_text; }
  std::size_t Capacity() const { return m_capacity; }

 private:
  std::size_t m_capacity;
  std::string m_text;
};

// The settings key, SOFTWARE\Pelkard\QEL\6.6\QELCalculator\Settings, joined from its
// three pieces in a buffer of 255 characters.
std::string SettingsKeyPath();

// Size of the program path buffer, the terminating zero included.
constexpr std::size_t kProgramPathCapacity = 260;

// The folder of a program file: one trailing backslash dropped unless it is doubled,
// then the path cut at the first backslash of the run before the last component
// ("D:\Apps\calc.exe" gives "D:\Apps", "D:\calc.exe" gives "D:"). nullopt when the path
// names no folder.
std::optional<std::string> ProgramFolder(const std::string& programFile);

// The updater program "Updater.exe" beside the calculator's program file. nullopt means:
// do not start anything and show message 273; so it is when the program path or the
// updater path would not fit the 260-character path buffer (the path is never cut) and
// when the program path names no folder (no folder part, or only backslashes).
std::optional<std::string> UpdaterPath(const std::string& programFile);

}  // namespace qelcalc

#endif
