/*
 * Tests for the logger singleton and for TLogCapture. Each fixture destroys the TLogger instance
 * before and after every test, so each test starts from an uninitialised logger. A test calls Init
 * with a folder, a debug flag and a file-name prefix before adding entries. The first fixture
 * checks when files appear, their names and encoding, how an exception becomes one log line plus a
 * trace file, and how line breaks in messages are flattened. The second fixture initialises in
 * debug mode and checks that captures hold entries until Replay, and drop them otherwise.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "base/error.h"
#include "log/logger.h"
#include "log/logging_object.h"
#include "support/test_support.h"

namespace morvel {
namespace {

class LoggerTest : public ::testing::Test {
 protected:
  // Destroying the instance here keeps the file name and the initialised state of an earlier test
  // from reaching this one.
  void SetUp() override { TSingleton::DestroyInstance<TLogger>(); }
  void TearDown() override { TSingleton::DestroyInstance<TLogger>(); }

  TLogger& Logger() { return TSingleton::GetInstance<TLogger>(); }
  // Every Init call in this file gets the folder with a trailing slash.
  std::string LogFolder() const { return (dir.path() / "logs").string() + "/"; }

  std::vector<std::filesystem::path> FilesIn(const std::string& folder) const {
    std::vector<std::filesystem::path> files;
    // Returns an empty list when the folder is missing, so "no file yet" holds whether or not the
    // logger made the folder.
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files.push_back(e.path());
    return files;
  }

  test::TempDir dir;
};

TEST_F(LoggerTest, SingletonsAreOnePerClass) {
  TLogger& a = TSingleton::GetInstance<TLogger>();
  TLogger& b = TSingleton::GetInstance<TLogger>();
  EXPECT_EQ(&a, &b);
  TSingleton::DestroyInstance<TLogger>();
  // After DestroyInstance, GetInstance builds a new logger that has not been initialised.
  EXPECT_FALSE(TSingleton::GetInstance<TLogger>().Initialized());  // a fresh one after destruction
}

TEST_F(LoggerTest, EntriesBeforeInitAreDropped) {
  // This entry is not kept for later: after Init no file exists and FileName stays empty, even
  // with debug on.
  Logger().AddEntry("***программа запущена в оконном режиме", true);
  Logger().Init(LogFolder(), true, "01.02.2025");
  EXPECT_TRUE(FilesIn(LogFolder()).empty());
  EXPECT_TRUE(Logger().FileName().empty());
}

TEST_F(LoggerTest, WithoutDebugOnlyErrorsAreWrittenAndTheFirstErrorCreatesTheFile) {
  Logger().Init(LogFolder(), false, "01.02.2025");
  Logger().AddEntry("info before", false);
  EXPECT_TRUE(FilesIn(LogFolder()).empty());
  // Without debug, info entries are skipped, and only this error creates the file.
  Logger().AddEntry("first error", true);
  Logger().AddEntry("info after", false);
  const auto files = FilesIn(LogFolder());
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // The name is the Init prefix, then "Log_", then a timestamp to milliseconds, for example
  // "01.02.2025Log_dd.mm.yyyy hh.mm.ss.mmm.log".
  EXPECT_TRUE(std::regex_match(name, std::regex(R"(01\.02\.2025Log_\d\d\.\d\d\.\d{4} \d\d\.\d\d\.\d\d\.\d{3}\.log)")))
      << name;
  EXPECT_EQ(files[0].string(), Logger().FileName());
  const std::string text = test::ReadFile(files[0]);
  // A whole-text match: a UTF-8 byte-order mark, then the single error line ending in CRLF. This
  // shows that "info after" was not written either.
  EXPECT_TRUE(std::regex_match(
      text, std::regex("\xEF\xBB\xBF\\[ОШИБКА\\] \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d\\.\\d\\d\\.\\d\\d\\.\\d{3} first error\r\n")))
      << text;
}

TEST_F(LoggerTest, WithDebugEveryEntryIsWrittenInOrderAndFlushed) {
  Logger().Init(LogFolder(), true, "p");
  Logger().AddEntry("one", false);
  Logger().AddEntry("two", true);
  // Flushed after every entry: the file is complete while the logger still lives.
  const std::string text = test::ReadFile(Logger().FileName());
  // The order of the two marks shows that entries reach the file in call order.
  const std::size_t one = text.find("[ИНФО] ");
  const std::size_t two = text.find("[ОШИБКА] ");
  ASSERT_NE(one, std::string::npos);
  ASSERT_NE(two, std::string::npos);
  EXPECT_LT(one, two);
  EXPECT_THAT(text, ::testing::HasSubstr(" one\r\n"));
  EXPECT_THAT(text, ::testing::HasSubstr(" two\r\n"));
}

// noinline keeps this function as a frame of its own, so its name can appear in the resolved
// trace.
[[gnu::noinline]] void ThrowFromDeepInside() { throw EMorvelError("первая строка\r\nвторая строка"); }

TEST_F(LoggerTest, ExceptionGoesToOneLogLineAndATraceFileWithTheThrowingStack) {
  Logger().Init(LogFolder(), false, "p");
  std::string traceName;
  try {
    ThrowFromDeepInside();
  } catch (const std::exception& e) {
    // LogException writes the trace file and puts its path into traceName.
    Logger().LogException(e, traceName);
  }
  ASSERT_FALSE(traceName.empty());
  EXPECT_THAT(traceName, ::testing::HasSubstr("pException_"));
  EXPECT_EQ(traceName.substr(traceName.size() - 6), ".trace");

  const std::string log = test::ReadFile(Logger().FileName());
  // The CRLF pair inside the message is removed from the log line, so the two halves run together.
  EXPECT_THAT(log, ::testing::HasSubstr("Произошла ошибка: первая строкавторая строка\r\n"));
  EXPECT_THAT(log, ::testing::HasSubstr("\r\n    0x"));  // stack lines: four blanks, no mark
  EXPECT_NE(log.find("Стек ошибки сохранён в файл " + traceName + ", направьте его разработчику."),
            std::string::npos);

  const std::string trace = test::ReadFile(traceName);
  // rfind at position 0 is a starts-with test. The trace file keeps the message's original line
  // breaks after its byte-order mark.
  EXPECT_EQ(trace.rfind("\xEF\xBB\xBFСообщение об ошибке: первая строка\r\nвторая строка\r\n", 0), 0u);
  // The stack is the one where the exception was thrown, resolved to function names.
  EXPECT_THAT(trace, ::testing::HasSubstr("ThrowFromDeepInside"));
}

// Every line of the log starts with a mark and a time, or is a stack line; a
// bare line feed or carriage return in a message must not start a line of its
// own.
TEST_F(LoggerTest, EveryEntryStaysOnOneLineWhateverBreaksItsTextHolds) {
  Logger().Init(LogFolder(), true, "p");
  Logger().AddEntry("a\nb\rc\r\nd", false);
  std::string traceName;
  Logger().LogException(EMorvelError("сервер ответил:\nстрока два\rстрока три\r\nконец"), traceName);
  const std::string log = test::ReadFile(Logger().FileName());
  // In a plain entry, each break becomes one blank, and a CRLF pair does too: "a\nb\rc\r\nd" is
  // written as "a b c d".
  EXPECT_THAT(log, ::testing::HasSubstr(" a b c d\r\n"));
  // The pairs are dropped as before; the bare breaks become blanks.
  EXPECT_THAT(log, ::testing::HasSubstr("Произошла ошибка: сервер ответил: строка два строка триконец\r\n"));
  // The first line is skipped because it begins with the byte-order mark and would fail the mark
  // check.
  std::size_t begin = log.find('\n') + 1;  // after the first line
  std::size_t lines = 0;
  while (begin < log.size()) {
    const std::size_t end = log.find("\r\n", begin);
    // Every line must end in CRLF. A line without one fails here.
    ASSERT_NE(end, std::string::npos);
    const std::string line = log.substr(begin, end - begin);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos);
    EXPECT_TRUE(line.rfind("[ИНФО] ", 0) == 0 || line.rfind("[ОШИБКА] ", 0) == 0 || line.rfind("    ", 0) == 0)
        << line;
    // Skip the two bytes of the CRLF.
    begin = end + 2;
    ++lines;
  }
  // This guards against the loop passing without checking any lines.
  EXPECT_GE(lines, 3u);
  // The trace file keeps the message as it was raised.
  EXPECT_THAT(test::ReadFile(traceName), ::testing::HasSubstr("сервер ответил:\nстрока два\rстрока три\r\nконец"));
}

TEST_F(LoggerTest, UninitialisedLoggerIgnoresExceptions) {
  std::string traceName = "unchanged";
  // Before Init, nothing is written and traceName keeps its value.
  Logger().LogException(EMorvelError("x"), traceName);
  EXPECT_EQ(traceName, "unchanged");
}

TEST_F(LoggerTest, LoggingObjectsWriteThroughTheSingleton) {
  Logger().Init(LogFolder(), true, "p");
  TLoggingObject object;
  // TLoggingObject writes into the singleton's file: Log as an info entry, LogError as an error
  // line.
  object.Log("через объект");
  object.LogError(EMorvelError("сбой"));
  const std::string log = test::ReadFile(Logger().FileName());
  EXPECT_THAT(log, ::testing::HasSubstr("[ИНФО] "));
  EXPECT_THAT(log, ::testing::HasSubstr(" через объект\r\n"));
  EXPECT_THAT(log, ::testing::HasSubstr("Произошла ошибка: сбой"));
}

TEST_F(LoggerTest, UncreatableLogFolderRaises) {
  // A plain file named "file" stands where the folder must go, so the log folder cannot be
  // created.
  test::WriteFile(dir / "file", "x");
  Logger().Init((dir / "file" / "logs").string() + "/", false, "p");
  // Init did not throw. The failure appears at the first entry that has to write.
  EXPECT_THROW(Logger().AddEntry("x", true), EMorvelError);
}

}  // namespace
}  // namespace morvel

namespace morvel {
namespace {

class LogCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TSingleton::DestroyInstance<TLogger>();
    // Debug mode writes every entry at once unless a capture holds it.
    TSingleton::GetInstance<TLogger>().Init((dir.path() / "logs").string() + "/", true, "p");
  }
  void TearDown() override { TSingleton::DestroyInstance<TLogger>(); }
  std::string Log() const {
    const std::string& name = TSingleton::GetInstance<TLogger>().FileName();
    // FileName stays empty until the first write, so an empty log reads as an empty string.
    return name.empty() ? std::string() : test::ReadFile(name);
  }
  test::TempDir dir;
};

TEST_F(LogCaptureTest, EntriesWaitForReplayAndKeepTheirOrder) {
  LogEntry("first");
  {
    TLogCapture capture;
    LogEntry("third");
    LogEntry("fourth", true);
    // While a capture lives, its entries are held and not written.
    EXPECT_EQ(Log().find("third"), std::string::npos);
    // Index 0 puts "second" ahead of the held "third".
    capture.Insert(0, "second", false);
    capture.Replay();
  }
  LogEntry("fifth");
  const std::string log = Log();
  std::size_t at = 0;
  // Each search starts at the previous match, so the loop proves the order. "[ОШИБКА]" between
  // "third" and "fourth" shows that "fourth" kept its error flag.
  for (const char* entry : {"first", "second", "third", "[ОШИБКА]", "fourth", "fifth"}) {
    const std::size_t found = log.find(entry, at);
    ASSERT_NE(found, std::string::npos) << entry;
    at = found;
  }
}

TEST_F(LogCaptureTest, WhatIsNotReplayedIsDropped) {
  {
    TLogCapture capture;
    // The capture is destroyed without Replay, so this entry is lost.
    LogEntry("never written", true);
  }
  LogEntry("written", true);
  EXPECT_EQ(Log().find("never written"), std::string::npos);
  EXPECT_NE(Log().find("written"), std::string::npos);
}

TEST_F(LogCaptureTest, NestedReplayGoesToTheEnclosingCaptureAndDetachedOnesReplayLater) {
  // The detached capture, made first, holds "kept for later" and the exception.
  auto detached = std::make_unique<TLogCapture>();
  LogEntry("kept for later");
  try {
    throw EMorvelError("a failure of a record");
  } catch (const std::exception& e) {
    TSingleton::GetInstance<TLogger>().LogException(e);
  }
  // After Detach, the nested captures below do not replay into it.
  detached->Detach();
  {
    TLogCapture outer;
    {
      TLogCapture inner;
      LogEntry("from inner");
      // The inner capture replays into the enclosing outer capture, not into the file.
      inner.Replay();
    }
    EXPECT_EQ(outer.Count(), 1u);
  }
  // Outer was destroyed without Replay, so "from inner" never reached the file.
  EXPECT_EQ(Log().find("from inner"), std::string::npos);
  LogEntry("now");
  detached->Replay();
  const std::string log = Log();
  const std::size_t now = log.find("now");
  const std::size_t later = log.find("kept for later");
  ASSERT_NE(now, std::string::npos);
  ASSERT_NE(later, std::string::npos);
  // The detached capture replays after "now", so its entries come later in the file.
  EXPECT_LT(now, later);
  // The exception is written with its trace file only when replayed.
  EXPECT_NE(log.find("a failure of a record", later), std::string::npos);
  EXPECT_NE(log.find(".trace"), std::string::npos);
}

}  // namespace
}  // namespace morvel
