// The calculator's log: lines appended to the log window's edit, collected in batches so
// that one recalculation is one edit operation, with the overflow rule that drops the
// oldest text at the edit's limit; and the saving of the log text to a file.
#ifndef QELCALC_CALC_LOG_H
#define QELCALC_CALC_LOG_H

#include <cstddef>
#include <memory>
#include <string>

#include "calc_state.h"

namespace qelcalc {

// The log window's edit as the log sees it. Lengths count the edit's characters, the
// units in which its limit is set.
class ILogText {
 public:
  virtual ~ILogText() = default;
  // Current length of the edit's text.
  virtual std::size_t TextLength() = 0;
  // Selects the first `count` characters and replaces them by nothing.
  virtual void RemoveLeading(std::size_t count) = 0;
  // Places the caret at the end and inserts the text there, so the edit scrolls to it.
  virtual void InsertAtEnd(const std::string& text) = 0;
  // The warning box of the first overflow of a run (string 175, caption the log title,
  // warning icon).
  virtual void ShowOverflowWarning() = 0;
};

class CQELCalcLog {
 public:
  static constexpr std::size_t kDefaultTextLimit = 65535;
  static constexpr std::size_t kReserve = 10;

  explicit CQELCalcLog(CQELCalcState& state) : m_state(state) {}

  // Connects the log window's edit with the limit the edit reports (0 or less: 65535).
  // Without an edit the appended text goes nowhere.
  void Attach(ILogText* text, long reportedLimit);

  // With EnableLogging 0 nothing happens; inside a batch the text and "\r\n" are
  // collected; otherwise AppendText of the text, then of "\r\n".
  void AppendLine(const std::string& text);
  void BeginBatch() { ++m_batchLevel; }
  // Closing the outermost batch appends the collected text in one piece.
  void EndBatch();
  // Puts the text at the end of the edit. When the edit's length n plus the text plus the
  // reserve of 10 exceeds the limit, the excess n + length + 10 - limit is removed from
  // the start of the edit, after the overflow warning when it is still pending. A text
  // longer than the edit can hold removes the whole edit and keeps its own newest part, so
  // that the edit ends, as after every overflow, 10 characters below its limit.
  void AppendText(const std::string& text);

  int BatchLevel() const { return m_batchLevel; }
  const std::string& PendingText() const { return m_pendingText; }
  std::size_t TextLimit() const { return m_textLimit; }

 private:
  CQELCalcState& m_state;
  ILogText* m_text = nullptr;
  std::size_t m_textLimit = kDefaultTextLimit;
  std::string m_pendingText;
  int m_batchLevel = 0;
};

// One batch for the lifetime of the object.
class CLogBatch {
 public:
  explicit CLogBatch(CQELCalcLog& log) : m_log(log) { m_log.BeginBatch(); }
  ~CLogBatch() { m_log.EndBatch(); }
  CLogBatch(const CLogBatch&) = delete;
  CLogBatch& operator=(const CLogBatch&) = delete;

 private:
  CQELCalcLog& m_log;
};

// A file for the saved log.
class ILogFile {
 public:
  virtual ~ILogFile() = default;
  // Creates the file for writing, replacing an existing one (read sharing, normal
  // attributes). 0 or the system's error number.
  virtual unsigned long Create(const std::string& path) = 0;
  // One write of all the bytes; `written` receives the count written. 0 or the error number.
  virtual unsigned long Write(const char* data, std::size_t size, std::size_t& written) = 0;
  virtual void Close() = 0;
};

// The file of the platform: CreateFileA and WriteFile on Windows, POSIX natively.
std::unique_ptr<ILogFile> CreatePlatformLogFile();

struct LogSaveResult {
  bool saved = false;
  // When not saved: the text for the error box ("Can't open specified file. Error number:
  // %d." or "Can't write to specified file. Error number: %d.", formatted).
  std::string message;
};

// Writes the log text, 8-bit as shown with its "\r\n" line ends, no byte-order mark and
// no terminating zero, in one write. A failed open, a failed write and a short write are
// failures, each with its message.
LogSaveResult SaveLogText(ILogFile& file, const std::string& path, const std::string& text);

}  // namespace qelcalc

#endif
