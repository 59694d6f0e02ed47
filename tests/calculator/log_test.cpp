// The log: lines only while logging is enabled, batches that append once when the
// outermost one closes, the overflow rule at the edit's limit with its single warning, and
// the saved file.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "calc_test_support.h"

namespace qelcalc::test {
namespace {

class LogTest : public ::testing::Test {
 protected:
  LogTest() : log(state) {
    state.EnableLogging = 1;
    log.Attach(&edit, 65535);
  }
  CQELCalcState state;
  CQELCalcLog log;
  FakeLogText edit;
};

TEST_F(LogTest, ALineOutsideABatchIsAppendedAtOnceWithItsLineEnd) {
  log.AppendLine("one");
  EXPECT_EQ(edit.text, "one\r\n");
  EXPECT_EQ(edit.insertions, (std::vector<std::string>{"one", "\r\n"}));
}

TEST_F(LogTest, WithLoggingDisabledNothingIsCollectedOrAppendedLater) {
  state.EnableLogging = 0;
  log.AppendLine("lost");
  log.BeginBatch();
  log.AppendLine("lost too");
  state.EnableLogging = 1;
  log.EndBatch();
  EXPECT_EQ(edit.text, "");
  EXPECT_EQ(log.PendingText(), "");
  log.AppendLine("kept");
  EXPECT_EQ(edit.text, "kept\r\n");
}

TEST_F(LogTest, NestedBatchesAppendOnceWhenTheOutermostCloses) {
  {
    CLogBatch outer(log);
    log.AppendLine("a");
    {
      CLogBatch inner(log);
      log.AppendLine("b");
      EXPECT_EQ(log.BatchLevel(), 2);
    }
    EXPECT_EQ(edit.text, "");
    EXPECT_EQ(log.PendingText(), "a\r\nb\r\n");
    log.AppendLine("c");
  }
  EXPECT_EQ(log.BatchLevel(), 0);
  EXPECT_EQ(edit.insertions, (std::vector<std::string>{"a\r\nb\r\nc\r\n"}));
  EXPECT_EQ(log.PendingText(), "");
  // An empty batch appends nothing; a surplus close does not go below zero.
  log.BeginBatch();
  log.EndBatch();
  log.EndBatch();
  EXPECT_EQ(log.BatchLevel(), 0);
  EXPECT_EQ(edit.insertions.size(), 1u);
}

TEST_F(LogTest, ClearingTheEditLeavesAnOpenBatchAlone) {
  log.BeginBatch();
  log.AppendLine("pending");
  edit.text.clear();  // "Clear log" empties the edit only
  log.EndBatch();
  EXPECT_EQ(edit.text, "pending\r\n");
}

TEST_F(LogTest, TheOverflowRemovesExactlyTheExcessFromTheStartAndWarnsOnce) {
  edit.text = std::string(65000, 'o');
  const std::string text(600, 'n');
  log.AppendText(text);
  // n + length + 10 - 65535 = 65000 + 600 + 10 - 65535 = 75
  EXPECT_EQ(edit.removed, (std::vector<std::size_t>{75}));
  EXPECT_EQ(edit.warnings, 1);
  EXPECT_EQ(state.m_overflowWarningPending, 0);
  EXPECT_EQ(edit.text.size(), 65525u);
  EXPECT_EQ(edit.text.substr(65525 - 600), text);
  EXPECT_EQ(edit.text.substr(0, 3), "ooo");

  // Later overflows remove again but warn no more.
  log.AppendText(std::string(100, 'm'));
  EXPECT_EQ(edit.removed, (std::vector<std::size_t>{75, 100}));
  EXPECT_EQ(edit.warnings, 1);
  // Exactly at the limit less the reserve nothing is removed.
  edit.text = std::string(65000, 'o');
  edit.removed.clear();
  log.AppendText(std::string(525, 'x'));
  EXPECT_TRUE(edit.removed.empty());
  EXPECT_EQ(edit.text.size(), 65525u);
}

TEST_F(LogTest, ABatchLongerThanTheEditHoldsKeepsItsNewestText) {
  edit.text = std::string(1000, 'o');
  std::string batch;
  for (int i = 0; i < 7000; ++i) batch += "line " + std::to_string(i) + "\r\n";
  ASSERT_GT(batch.size(), 65535u);
  log.AppendText(batch);
  // Never more removed than the edit holds: all of it, then the newest part of the batch.
  EXPECT_EQ(edit.removed, (std::vector<std::size_t>{1000}));
  EXPECT_EQ(edit.warnings, 1);
  EXPECT_EQ(edit.text.size(), 65525u);
  EXPECT_EQ(edit.text, batch.substr(batch.size() - 65525));
  EXPECT_EQ(edit.text.substr(edit.text.size() - 11), "line 6999\r\n");
  // Into an empty edit nothing is removed.
  edit = FakeLogText();
  log.AppendText(batch);
  EXPECT_TRUE(edit.removed.empty());
  EXPECT_EQ(edit.text, batch.substr(batch.size() - 65525));
}

TEST_F(LogTest, TheLimitIsWhatTheEditReportsOr65535) {
  log.Attach(&edit, 100);
  EXPECT_EQ(log.TextLimit(), 100u);
  edit.text = std::string(80, 'o');
  log.AppendText(std::string(20, 'n'));
  EXPECT_EQ(edit.removed, (std::vector<std::size_t>{10}));
  log.Attach(&edit, 0);
  EXPECT_EQ(log.TextLimit(), 65535u);
  log.Attach(&edit, -5);
  EXPECT_EQ(log.TextLimit(), 65535u);
  // Without an edit the text goes nowhere.
  log.Attach(nullptr, 0);
  log.AppendLine("nowhere");
}

TEST_F(CalculatorTest, ARecalculationIsOneAppendAndTheOverflowWarningComesOncePerRun) {
  Start();
  EXPECT_EQ(log.insertions.size(), 1u);
  view.Type(InputRow::First, "2");
  EXPECT_EQ(log.insertions.size(), 2u);
  log.text = std::string(65500, 'o');
  view.Type(InputRow::First, "3");
  view.Type(InputRow::First, "4");
  EXPECT_EQ(log.warnings, 1);
  EXPECT_EQ(log.removed.size(), 2u);
  EXPECT_EQ(log.text.size(), 65525u);
}

// A file whose write can fail or fall short.
class FakeFile : public ILogFile {
 public:
  unsigned long Create(const std::string& path) override {
    created = path;
    return createError;
  }
  unsigned long Write(const char* data, std::size_t size, std::size_t& written) override {
    written = std::min(size, writeLimit);
    bytes.assign(data, written);
    return writeError;
  }
  void Close() override { ++closes; }

  unsigned long createError = 0, writeError = 0;
  std::size_t writeLimit = static_cast<std::size_t>(-1);
  std::string created, bytes;
  int closes = 0;
};

TEST(SaveLogText, ReportsOpenWriteAndShortWriteFailuresAsFailures) {
  const std::string text = "Calculation mode: F(P, T)\r\n\tPressure: 1. MPa\r\n";
  const std::size_t kAll = static_cast<std::size_t>(-1);
  struct Case {
    const char* name;
    unsigned long createError, writeError;
    std::size_t writeLimit;
    const char* message;  // empty: saved
    int closes;
  } const kCases[] = {
      {"saved", 0, 0, kAll, "", 1},
      {"not opened", 5, 0, kAll, "Can't open specified file. Error number: 5.", 0},
      {"write failed", 0, 112, 0, "Can't write to specified file. Error number: 112.", 1},
      // The write succeeds but stops short: the end of the log is lost, so it is a failure.
      {"short write", 0, 0, 10, "Can't write to specified file. Error number: 0.", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeFile file;
    file.createError = c.createError;
    file.writeError = c.writeError;
    file.writeLimit = c.writeLimit;
    const LogSaveResult r = SaveLogText(file, "C:\\log.txt", text);
    EXPECT_EQ(r.saved, std::string(c.message).empty());
    EXPECT_EQ(r.message, c.message);
    EXPECT_EQ(file.created, "C:\\log.txt");
    EXPECT_EQ(file.closes, c.closes);
    if (r.saved) {
      EXPECT_EQ(file.bytes, text);
    }
  }
}

TEST(SaveLogText, WritesTheBytesAsShownIntoARealFile) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "qelcalc_log_test";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "log.txt").string();
  const std::string text = "Calculation mode: F(P, T)\r\n\tTemperature: 100. \xB0" "C\r\n";
  std::unique_ptr<ILogFile> file = CreatePlatformLogFile();
  ASSERT_TRUE(SaveLogText(*file, path, text).saved);
  auto read = [&] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(), text);
  // Saving again replaces the file; an empty log makes an empty file.
  ASSERT_TRUE(SaveLogText(*file, path, "").saved);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(read(), "");
  // A folder that does not exist cannot be opened.
  LogSaveResult r = SaveLogText(*file, (folder / "missing" / "log.txt").string(), text);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.message.rfind("Can't open specified file. Error number: ", 0), 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qelcalc::test
