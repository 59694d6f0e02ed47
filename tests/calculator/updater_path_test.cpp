// The updater's path: "Updater.exe" in the calculator's own folder, and no launch at all
// when that path does not fit the path buffer or the program path names no folder.
#include <gtest/gtest.h>

#include "calc_path.h"

namespace qelcalc {
namespace {

TEST(UpdaterPath, IsUpdaterExeInTheProgramsFolder) {
  struct Case {
    const char* program;
    const char* updater;  // nullptr: refused
  } const kCases[] = {
      {"D:\\Apps\\calc.exe", "D:\\Apps\\Updater.exe"},
      {"D:\\calc.exe", "D:\\Updater.exe"},
      {"C:\\Program Files\\QEL\\QELCalc.exe", "C:\\Program Files\\QEL\\Updater.exe"},
      {"\\\\server\\share\\QELCalc.exe", "\\\\server\\share\\Updater.exe"},
      // A doubled backslash before the file name: cut at the first of the run.
      {"D:\\Apps\\\\calc.exe", "D:\\Apps\\Updater.exe"},
      // One trailing backslash is dropped, a doubled one is not.
      {"D:\\Apps\\Sub\\", "D:\\Apps\\Updater.exe"},
      {"D:\\Apps\\Sub\\\\", "D:\\Apps\\Sub\\Updater.exe"},
      // No folder to start anything from.
      {"calc.exe", nullptr},
      {"\\calc.exe", nullptr},
      {"", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.program);
    const std::optional<std::string> updater = UpdaterPath(c.program);
    ASSERT_EQ(updater.has_value(), c.updater != nullptr);
    if (updater) {
      EXPECT_EQ(*updater, c.updater);
    }
  }
}

TEST(UpdaterPath, ALongPathIsRefusedRatherThanCut) {
  // "D:\" + folder + "\calc.exe": the updater's path is 4 characters longer than the
  // program's ("Updater.exe" against "calc.exe" less one).
  auto program = [](std::size_t updaterLength) {
    const std::size_t folder = updaterLength - std::string("D:\\\\Updater.exe").size();
    return "D:\\" + std::string(folder, 'f') + "\\calc.exe";
  };
  const std::optional<std::string> longest = UpdaterPath(program(259));
  ASSERT_TRUE(longest.has_value());
  EXPECT_EQ(longest->size(), 259u);  // with its zero it fills the 260-character buffer
  EXPECT_EQ(longest->substr(longest->size() - 12), "\\Updater.exe");
  EXPECT_FALSE(UpdaterPath(program(260)).has_value());
  EXPECT_FALSE(UpdaterPath(program(400)).has_value());
  // A program path that itself does not fit the buffer is refused as well.
  EXPECT_FALSE(UpdaterPath("D:\\" + std::string(300, 'f') + "\\..\\c.exe").has_value());
}

}  // namespace
}  // namespace qelcalc
