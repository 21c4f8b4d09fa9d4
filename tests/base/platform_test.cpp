// The platform functions and the encoding checks that decide how a file is saved.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "base/encoding.h"
#include "base/files.h"
#include "base/paths.h"
#include "base/platform.h"
#include "support/test_support.h"

namespace morvel {
namespace {

using ::testing::HasSubstr;

TEST(PathText, CyrillicAndGreekNamesGoThroughFileOperationsUnchanged) {
  test::TempDir dir;
  const std::string name = "Отчёты Ωμέγα";
  const std::filesystem::path folder = dir.path() / PathFromUtf8(name);
  std::filesystem::create_directory(folder);
  ASSERT_TRUE(WriteFileAtomically(folder / PathFromUtf8("файл.txt"), "x"));
  // The name read back from the folder listing is the UTF-8 text it was made from.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(PathToUtf8(entry.path().filename()));
  }
  EXPECT_EQ(names, std::vector<std::string>{name});
  EXPECT_EQ(ReadFileBytes(PathFromUtf8(PathToUtf8(folder)) / PathFromUtf8("файл.txt")), "x");
  EXPECT_EQ(PathToUtf8(PathFromUtf8("")), "");
}

TEST(PathText, TrailingSeparatorIsAddedOnce) {
  const std::string sep(1, static_cast<char>(std::filesystem::path::preferred_separator));
  EXPECT_EQ(WithTrailingSeparator(PathFromUtf8("Папка")), "Папка" + sep);
  EXPECT_EQ(WithTrailingSeparator(PathFromUtf8("Папка" + sep)), "Папка" + sep);
}

TEST(Platform, ProgramFileAndFolderAreThoseOfTheRunningTest) {
  const std::filesystem::path exe = ExecutablePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.stem(), "test_base");
  EXPECT_EQ(ProgramFolder(), exe.parent_path());
  // Code of this program is found in this program's file.
  EXPECT_THAT(ModuleFileOf(reinterpret_cast<const void*>(&ExecutablePath)), HasSubstr("test_base"));
  EXPECT_EQ(ModuleFileOf(nullptr), "");
}

// A folder deep enough that its path is longer than the 260 characters the old
// Windows functions stop at: it is listed and removed like any other.
TEST(Platform, FoldersWithLongPathsAreListedAndRemoved) {
  test::TempDir dir;
  std::filesystem::path deep = dir / "Входящие ИС";
  while (PathToUtf8(deep).size() <= 400) deep /= PathFromUtf8("Подразделение по учёту страхового стажа");
  std::filesystem::create_directories(deep / PathFromUtf8("Архив"));
  test::WriteFile(deep / PathFromUtf8("Пачка.xml"), "x");

  std::error_code ec;
  std::vector<std::string> names;
  for (const TFolderEntry& e : ListFolder(deep, ec)) {
    names.push_back(PathToUtf8(e.path.filename()) + (e.isFolder ? "/" : "") + (e.isFile ? "" : "?"));
    EXPECT_EQ(e.path.parent_path(), deep);
  }
  EXPECT_FALSE(ec) << ec.message();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Архив/?", "Пачка.xml"}));

  EXPECT_TRUE(ListFolder(deep / PathFromUtf8("нет такой"), ec).empty());
  EXPECT_TRUE(ec);

  RemoveTree(dir / "Входящие ИС", ec);
  EXPECT_FALSE(ec) << ec.message();
  EXPECT_FALSE(std::filesystem::exists(dir / "Входящие ИС"));
  RemoveTree(dir / "Входящие ИС", ec);  // nothing there: nothing to do
  EXPECT_FALSE(ec);
}

TEST(Platform, LocalTimeBreaksDownAMoment) {
  const std::time_t now = std::time(nullptr);
  const std::tm local = LocalTime(now);
  EXPECT_GE(local.tm_year + 1900, 2024);
  EXPECT_GE(local.tm_mday, 1);
  EXPECT_LE(local.tm_mday, 31);
  std::tm copy = local;
  EXPECT_EQ(std::mktime(&copy), now);
}

#ifndef _WIN32
TEST(Platform, CommandLineWordsKeepTheirOrder) {
  char a[] = "/opt/bpi-tools/morvel";
  char b[] = "bpi";
  char c[] = "/данные";
  char* argv[] = {a, b, c};
  EXPECT_EQ(CommandLineWords(3, argv), (std::vector<std::string>{a, b, c}));
}
#else
// Windows hands the program its command line whole, in UTF-16; the words are
// read from there, not from the C runtime's arguments in the ANSI code page.
TEST(Platform, CommandLineWordsComeFromTheWideCommandLine) {
  char a[] = "ignored";
  char* argv[] = {a};
  const std::vector<std::string> words = CommandLineWords(1, argv);
  ASSERT_FALSE(words.empty());
  EXPECT_THAT(words[0], HasSubstr("test_base"));
}
#endif

// What cmd.exe and CreateProcess hand over: a quoted folder that ends in a
// backslash stays one folder, and the next word is not swallowed.
TEST(Platform, WindowsCommandLineKeepsFoldersThatEndInABackslash) {
  EXPECT_EQ(SplitWindowsCommandLine(R"("C:\Program Files\Морвель\morvel.exe" bpi "C:\Входящие\" "C:\Отчёты\")"),
            (std::vector<std::string>{R"(C:\Program Files\Морвель\morvel.exe)", "bpi", R"(C:\Входящие\)",
                                      R"(C:\Отчёты\)"}));
  EXPECT_EQ(SplitWindowsCommandLine("morvel.exe  /bpi\t\"\" 0123456789 p "),
            (std::vector<std::string>{"morvel.exe", "/bpi", "", "0123456789", "p"}));
  EXPECT_EQ(SplitWindowsCommandLine(R"(morvel bpi C:\"Мои документы"\ИС)"),
            (std::vector<std::string>{"morvel", "bpi", R"(C:\Мои документы\ИС)"}));
  EXPECT_TRUE(SplitWindowsCommandLine("").empty());
  // A calling system that escapes as CreateProcess expects doubles the backslash
  // before the closing quote; inside a name backslashes stay as they are.
  EXPECT_EQ(SplitWindowsCommandLine(R"(morvel.exe bpi "C:\Входящие ИС\\" \\server\share\ИС)"),
            (std::vector<std::string>{"morvel.exe", "bpi", R"(C:\Входящие ИС\)", R"(\\server\share\ИС)"}));
}

// Each thread has its own object, which goes when the thread ends (under
// MinGW a thread_local object's destructor could read freed storage then; the
// Windows suite runs this under wine).
struct TCounted {
  static inline std::atomic<int> alive{0};
  std::vector<std::string> texts{std::string(64, 'x')};
  TCounted() { ++alive; }
  ~TCounted() { --alive; }
};

TEST(Platform, PerThreadObjectsLiveAsLongAsTheirThread) {
  TCounted& mine = TPerThread<TCounted>::Get();
  EXPECT_EQ(&TPerThread<TCounted>::Get(), &mine);
  for (int round = 0; round < 20; ++round) {
    std::vector<std::thread> threads;
    std::atomic<int> shared{0};
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&] {
        TCounted& own = TPerThread<TCounted>::Get();
        own.texts.emplace_back(128, 'y');
        if (&own == &mine || &TPerThread<TCounted>::Get() != &own) ++shared;
      });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(shared.load(), 0);
    EXPECT_EQ(TCounted::alive.load(), 1) << "round " << round;  // the main thread's alone
  }
}

TEST(PathText, OnlyPlainTextStandsInsideAFileName) {
  EXPECT_TRUE(IsPlainFileNamePart("087-001-000123"));
  EXPECT_TRUE(IsPlainFileNamePart("0870010001"));
  for (const char* bad : {"12:34", "../x", "a\\b", "a|b", "a?", "a*", "a\"b", "<a>", "a\tb"}) {
    EXPECT_FALSE(IsPlainFileNamePart(bad)) << bad;
  }
}

TEST(Encoding, TextWithoutAWindows1251FormIsTold) {
  EXPECT_EQ(TryUtf8ToCp1251("Жук?"), std::optional<std::string>("\xC6\xF3\xEA?"));
  EXPECT_EQ(TryUtf8ToCp1251("ascii"), std::optional<std::string>("ascii"));
  EXPECT_EQ(TryUtf8ToCp1251("Жук Ω"), std::nullopt);
  EXPECT_EQ(TryUtf8ToCp1251("\xFF broken"), std::nullopt);
  EXPECT_EQ(DecodeAnsiOrUtf8(std::string(kUtf8ByteOrderMark) + "Ω"), "Ω");
}

}  // namespace
}  // namespace morvel
