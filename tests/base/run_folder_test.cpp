#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "base/platform.h"
#include "base/run_folder.h"
#include "support/test_support.h"

namespace morvel {
namespace {

using test::TempDir;
using test::WriteFile;

std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RunFolder, EachRunHasItsOwnHeldFolderGoneWithTheRun) {
  TempDir dir;
  const std::filesystem::path temp = dir / "Temp";  // made when missing
  std::filesystem::path firstPath;
  {
    TRunFolder first(temp);
    TRunFolder second(temp);
    firstPath = first.Path();
    EXPECT_NE(first.Path(), second.Path());
    EXPECT_TRUE(std::filesystem::is_directory(first.Path()));
    EXPECT_EQ(first.Path().parent_path(), temp);
    std::filesystem::path lock = first.Path();
    lock += ".lock";
    EXPECT_TRUE(TFileLock::IsHeld(lock));
    WriteFile(first.Path() / "body.part", "x");
    std::filesystem::create_directory(first.Path() / "archive");
    WriteFile(first.Path() / "archive" / "a.xml", "y");
  }
  EXPECT_FALSE(std::filesystem::exists(firstPath));
  EXPECT_FALSE(std::filesystem::exists(temp)) << "the last run out leaves no empty Temp";
}

TEST(RunFolder, CleaningKeepsLiveRunsAndRemovesEverythingElse) {
  TempDir dir;
  const std::filesystem::path temp = dir.path();
  TRunFolder live(temp);
  WriteFile(live.Path() / "init.part", "live");
  // An ended run whose lock file stayed (it was killed): nobody holds the lock.
  std::filesystem::create_directory(temp / "run-1-dead");
  WriteFile(temp / "run-1-dead" / "body.part", "dead");
  WriteFile(temp / "run-1-dead.lock", "");
  // A run folder whose lock file is gone, and what older versions left.
  std::filesystem::create_directory(temp / "run-2-orphan");
  WriteFile(temp / "old.xml", "old");
  std::filesystem::create_directory(temp / "unpacked");
  WriteFile(temp / "unpacked" / "p.xml", "p");

  CleanTempFolder(temp);

  std::filesystem::path liveLock = live.Path();
  liveLock += ".lock";
  EXPECT_EQ(Entries(temp), (std::vector<std::string>{live.Path().filename().string(), liveLock.filename().string()}));
  EXPECT_EQ(test::ReadFile(live.Path() / "init.part"), "live");
  EXPECT_TRUE(TFileLock::IsHeld(liveLock));
}

TEST(RunFolder, CleaningWithoutLiveRunsRemovesTempItself) {
  TempDir dir;
  CleanTempFolder(dir / "none");  // a missing folder is no error
  EXPECT_FALSE(std::filesystem::exists(dir / "none"));
  const std::filesystem::path temp = dir / "Temp";
  { TRunFolder ended(temp); }
  WriteFile(temp / "old.xml", "x");
  CleanTempFolder(temp);
  EXPECT_FALSE(std::filesystem::exists(temp));
}

// The other side of the next test: a run of another process that never tidies up
// (no destructor runs), held until that process is ended from outside.
TEST(RunFolder, DISABLED_RunOfAnotherProcess) {
  const char* temp = std::getenv("MORVEL_TEST_RUN_TEMP");
  ASSERT_NE(temp, nullptr);
  auto* run = new TRunFolder(PathFromUtf8(temp));  // NOLINT: deliberately never freed
  (void)run;
  WriteFile(PathFromUtf8(temp).parent_path() / "started", "");
  std::this_thread::sleep_for(std::chrono::minutes(10));
}

// Another process's run: held while that process lives, free once it is gone,
// however it ended (here: killed, as a calling system or the task manager ends it).
TEST(RunFolder, LockIsAcrossProcessesAndEndsWithTheProcess) {
  TempDir dir;
  const std::filesystem::path temp = dir / "Temp";
  test::ChildProcess other(ExecutablePath(),
                           {"--gtest_filter=RunFolder.DISABLED_RunOfAnotherProcess", "--gtest_also_run_disabled_tests"},
                           {{"MORVEL_TEST_RUN_TEMP", PathToUtf8(temp)}});
  for (int i = 0; i < 6000 && !std::filesystem::exists(dir / "started"); ++i) {
    ASSERT_TRUE(other.Running()) << other.Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(dir / "started")) << other.Output();
  ASSERT_EQ(Entries(temp).size(), 2u);

  CleanTempFolder(temp);
  EXPECT_EQ(Entries(temp).size(), 2u) << "a live run's folder was removed";
  TRunFolder mine(temp);
  EXPECT_EQ(Entries(temp).size(), 4u);

  other.Stop();
  CleanTempFolder(temp);
  std::filesystem::path myLock = mine.Path();
  myLock += ".lock";
  EXPECT_EQ(Entries(temp), (std::vector<std::string>{mine.Path().filename().string(), myLock.filename().string()}));
}

}  // namespace
}  // namespace morvel
