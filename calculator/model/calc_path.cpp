// Bounded path texts: the settings key and the updater's path.
#include "calc_path.h"

namespace qelcalc {

bool CBoundedPath::Assign(const std::string& text) {
  if (text.size() + 1 > m_capacity) return false;
  m_text = text;
  return true;
}

bool CBoundedPath::Append(const std::string& piece) {
  const bool separator = !m_text.empty() && m_text.back() != '\\' && (piece.empty() || piece.front() != '\\');
  const std::size_t length = m_text.size() + (separator ? 1 : 0) + piece.size();
  if (length + 1 > m_capacity) return false;
  if (separator) m_text += '\\';
  m_text += piece;
  return true;
}

std::string SettingsKeyPath() {
  CBoundedPath path(255);
  path.Append("SOFTWARE\\Pelkard");
  path.Append("QEL\\6.6\\QELCalculator");
  path.Append("Settings");
  return path.Text();
}

std::optional<std::string> ProgramFolder(const std::string& programFile) {
  std::size_t end = programFile.size();
  // One trailing backslash goes, unless it is doubled.
  if (end > 0 && programFile[end - 1] == '\\' && !(end > 1 && programFile[end - 2] == '\\')) --end;
  // Back to the backslash before the last component, then to the first of its run.
  std::size_t cut = programFile.rfind('\\', end == 0 ? 0 : end - 1);
  if (end == 0 || cut == std::string::npos) return std::nullopt;
  while (cut > 0 && programFile[cut - 1] == '\\') --cut;
  if (cut == 0) return std::nullopt;
  return programFile.substr(0, cut);
}

std::optional<std::string> UpdaterPath(const std::string& programFile) {
  CBoundedPath path(kProgramPathCapacity);
  if (!path.Assign(programFile)) return std::nullopt;
  std::optional<std::string> folder = ProgramFolder(programFile);
  if (!folder || !path.Assign(*folder) || !path.Append("Updater.exe")) return std::nullopt;
  return path.Text();
}

}  // namespace qelcalc
