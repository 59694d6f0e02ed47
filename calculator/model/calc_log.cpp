// Log batching, the overflow rule of the log edit, and the saved log file.
#include "calc_log.h"

#include <algorithm>

#include "calc_ids.h"
#include "calc_text.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace qelcalc {

// Sends log lines to an ILogText edit and saves log text to a file. AppendLine either collects a
// line in m_pendingText or passes it to AppendText, which trims the start of the edit to make
// room; closing the outermost batch hands over the collected text. Attach has to come first,
// because AppendText drops its text while there is no edit. Saving is separate: SaveLogText takes
// an ILogFile through Create, Write and Close.
void CQELCalcLog::Attach(ILogText* text, long reportedLimit) {
  m_text = text;
  m_textLimit = reportedLimit > 0 ? static_cast<std::size_t>(reportedLimit) : kDefaultTextLimit;
  m_pendingText.reserve(m_textLimit + 1);
}

void CQELCalcLog::AppendLine(const std::string& text) {
  if (m_state.EnableLogging == 0) return;
  if (m_batchLevel > 0) {
    m_pendingText += text;
    m_pendingText += "\r\n";
    return;
  }
  AppendText(text);
  AppendText("\r\n");
}

void CQELCalcLog::EndBatch() {
  // An EndBatch without its BeginBatch leaves the level at 0 instead of making it negative.
  if (m_batchLevel > 0) --m_batchLevel;
  if (m_batchLevel == 0 && !m_pendingText.empty()) {
    std::string text;
    // Moving the text out first leaves m_pendingText empty while AppendText calls into the edit,
    // so text batched during that call stays separate.
    text.swap(m_pendingText);
    m_pendingText.reserve(m_textLimit + 1);
    AppendText(text);
  }
}

void CQELCalcLog::AppendText(const std::string& text) {
  if (!m_text) return;
  const std::size_t n = m_text->TextLength();
  const std::size_t needed = n + text.size() + kReserve;
  std::size_t skip = 0;  // characters of the text itself that cannot be kept
  if (needed > m_textLimit) {
    // With a limit of 65535, n = 65000 and 600 new characters, needed is 65610 and excess 75; the
    // edit ends at 64925 + 600 = 65525.
    const std::size_t excess = needed - m_textLimit;
    if (m_state.m_overflowWarningPending) {
      // Cleared before the box is shown, so an append made while it is open does not warn again.
      m_state.m_overflowWarningPending = 0;
      m_text->ShowOverflowWarning();
    }
    if (excess <= n) {
      m_text->RemoveLeading(excess);
    } else {
      // More than the edit holds: all of the old text goes, and the oldest part of the
      // new text with it, so the newest text is what stays.
      if (n > 0) m_text->RemoveLeading(n);
      // Limit 100, n = 20 and 120 new characters give excess 50: 20 go from the edit and 30 from
      // the text, leaving 90. The min keeps substr in range when the limit is below 10.
      skip = std::min(text.size(), excess - n);
    }
  }
  if (skip < text.size()) m_text->InsertAtEnd(skip == 0 ? text : text.substr(skip));
}

namespace {

#ifdef _WIN32
class CWindowsLogFile : public ILogFile {
 public:
  ~CWindowsLogFile() override { Close(); }
  unsigned long Create(const std::string& path) override {
    Close();
    m_file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    return m_file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
  }
  unsigned long Write(const char* data, std::size_t size, std::size_t& written) override {
    DWORD done = 0;
    written = 0;
    // WriteFile takes a 32-bit count, so a size the cast would cut is refused.
    if (size > MAXDWORD) return ERROR_INVALID_PARAMETER;
    if (!WriteFile(m_file, data, static_cast<DWORD>(size), &done, nullptr)) return GetLastError();
    written = done;
    return 0;
  }
  void Close() override {
    if (m_file != INVALID_HANDLE_VALUE) CloseHandle(m_file);
    // The reset makes a second Close, such as the destructor's, do nothing.
    m_file = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE m_file = INVALID_HANDLE_VALUE;
};
#else
class CPosixLogFile : public ILogFile {
 public:
  ~CPosixLogFile() override { Close(); }
  unsigned long Create(const std::string& path) override {
    Close();
    m_file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    return m_file < 0 ? static_cast<unsigned long>(errno) : 0;
  }
  unsigned long Write(const char* data, std::size_t size, std::size_t& written) override {
    written = 0;
    ssize_t done = write(m_file, data, size);
    if (done < 0) return static_cast<unsigned long>(errno);
    written = static_cast<std::size_t>(done);
    return 0;
  }
  void Close() override {
    if (m_file >= 0) close(m_file);
    m_file = -1;
  }

 private:
  int m_file = -1;
};
#endif

std::string ErrorMessage(int stringId, unsigned long error) {
  return ReplaceAll(CalcString(stringId), "%d", std::to_string(static_cast<int>(error)));
}

}  // namespace

std::unique_ptr<ILogFile> CreatePlatformLogFile() {
#ifdef _WIN32
  return std::make_unique<CWindowsLogFile>();
#else
  return std::make_unique<CPosixLogFile>();
#endif
}

LogSaveResult SaveLogText(ILogFile& file, const std::string& path, const std::string& text) {
  LogSaveResult result;
  if (unsigned long error = file.Create(path)) {
    result.message = ErrorMessage(IDS_LOG_CANT_OPEN, error);
    return result;
  }
  std::size_t written = 0;
  const unsigned long error = file.Write(text.data(), text.size(), written);
  file.Close();
  // A short write loses the end of the log: it is a failure like a failed write.
  if (error != 0 || written != text.size()) {
    result.message = ErrorMessage(IDS_LOG_CANT_WRITE, error);
    return result;
  }
  result.saved = true;
  return result;
}

}  // namespace qelcalc
