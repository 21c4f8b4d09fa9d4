#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "base/files.h"
#include "support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace morvel {
namespace {

TEST(Files, LinesSplitAtEveryKindOfBreak) {
  test::TempDir dir;
  test::WriteFile(dir / "a.txt", "one\r\ntwo\nthree\r\r\nfive\r\n");
  EXPECT_EQ(LoadAnsiTextLines(dir / "a.txt"),
            (std::vector<std::string>{"one", "two", "three", "", "five"}));
  test::WriteFile(dir / "b.txt", "\xEF\xBB\xBFЖ\r\nlast");
  EXPECT_EQ(LoadAnsiTextLines(dir / "b.txt"), (std::vector<std::string>{"Ж", "last"}));
}

TEST(Files, AtomicWriteReplacesOrLeavesTheOldFile) {
  test::TempDir dir;
  const auto path = dir / "x.ini";
  ASSERT_TRUE(WriteFileAtomically(path, "first"));
  ASSERT_TRUE(WriteFileAtomically(path, "second"));
  EXPECT_EQ(test::ReadFile(path), "second");
  // A folder in the way of the new file's name makes the save fail; the old file stays.
  std::filesystem::create_directory(path.string() + ".new~");
  test::WriteFile(path.string() + ".new~/block", "x");
  EXPECT_FALSE(WriteFileAtomically(path, "third"));
  EXPECT_EQ(test::ReadFile(path), "second");
  EXPECT_FALSE(WriteFileAtomically(dir / "missing" / "x.ini", "y"));
}

#ifdef _WIN32
// A file open in another program the way a browser or an editor holds it: read
// and write shared, deletion and renaming not.
HANDLE HoldOpen(const std::filesystem::path& path) {
  return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, SavingOverAFileHeldOpenWaitsForItThenFailsKeepingTheOldFile) {
  test::TempDir dir;
  const auto path = dir / "MorvelConfig.ini";
  ASSERT_TRUE(WriteFileAtomically(path, "old"));

  HANDLE held = HoldOpen(path);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFileAtomically(path, "new"));
  CloseHandle(held);
  EXPECT_EQ(test::ReadFile(path), "old");
  EXPECT_FALSE(std::filesystem::exists(dir / "MorvelConfig.ini.new~"));

  // Let go while the save still retries: the save goes through.
  held = HoldOpen(path);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::thread release([held] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    CloseHandle(held);
  });
  EXPECT_TRUE(WriteFileAtomically(path, "new"));
  release.join();
  EXPECT_EQ(test::ReadFile(path), "new");
}
#endif

TEST(Files, AFolderOrAMissingFileReadsAsNothing) {
  test::TempDir dir;
  EXPECT_FALSE(ReadFileBytes(dir.path()));
  EXPECT_FALSE(ReadFileBytes(dir / "missing"));
  EXPECT_THROW(LoadAnsiTextLines(dir.path()), std::exception);
}

TEST(Files, JoinAnsiLinesEndsEveryLineWithCrLf) {
  EXPECT_EQ(JoinAnsiLines({"a", "Ж"}), "a\r\n\xC6\r\n");
}

}  // namespace
}  // namespace morvel
