// The copy of a server answer that a reading on the way falls back on.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "xml/kept_answer.h"
#include "xml/my_parser.h"

namespace morvel {
namespace {

class TGathered : public THttpBodyReader {
 public:
  void Take(const char* data, std::size_t size) override { bytes.append(data, size); }
  std::string bytes;
};

std::string Body() {
  std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ответ>";
  for (int i = 0; i < 20000; ++i) body += "<Работник Номер=\"" + std::to_string(i) + "\">Иванов</Работник>";
  return body + "</Ответ>\n";
}

void Feed(TKeptAnswer& kept, const std::string& body) {
  for (std::size_t at = 0; at < body.size(); at += 1000) kept.Take(body.data() + at, std::min<std::size_t>(1000, body.size() - at));
}

// Kept in its file, in memory without one or when the file cannot be made: the
// same bytes come back, as often as asked, and the file goes with the copy.
TEST(KeptAnswer, GivesBackTheSameBytesFromAFileOrMemoryAndRemovesItsFile) {
  test::TempDir dir;
  const std::string body = Body();
  const std::filesystem::path file = dir.path() / "answer-1.xml";
  const std::filesystem::path missingFolder = dir.path() / "missing" / "answer-2.xml";
  for (const std::filesystem::path& where : {file, missingFolder, std::filesystem::path()}) {
    SCOPED_TRACE(where.string());
    {
      TKeptAnswer kept(where);
      EXPECT_EQ(kept.InFile(), where == file);
      Feed(kept, body);
      for (int replay = 0; replay < 2; ++replay) {
        TGathered again;
        ASSERT_TRUE(kept.Replay(again));
        EXPECT_TRUE(again.bytes == body);
      }
      TMyParser parser;
      TMyTree root = parser.parseKept(kept);
      ASSERT_NE(root, nullptr);
      EXPECT_EQ(root->GetElementsByTagName("Работник").size(), 20000u);
    }
    EXPECT_FALSE(std::filesystem::exists(where)) << "the copy's file goes with it";
  }
}

// A file of the same name that is not the copy's is neither written nor removed;
// a cut-off answer gives no tree when read again.
TEST(KeptAnswer, LeavesAFileItDidNotMakeAndGivesNoTreeOfACutAnswer) {
  test::TempDir dir;
  const std::filesystem::path taken = dir.path() / "answer-1.xml";
  test::WriteFile(taken, "someone else's");
  const std::string body = Body();
  {
    TKeptAnswer kept(taken);
    EXPECT_FALSE(kept.InFile());
    Feed(kept, body.substr(0, body.size() / 2));
    TMyParser parser;
    EXPECT_EQ(parser.parseKept(kept), nullptr);
  }
  EXPECT_EQ(test::ReadFile(taken), "someone else's");
}

#ifndef _WIN32
// Files of this process may grow to `bytes` while it lives; a write beyond
// fails instead of ending the process.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &fSignalBefore);
    getrlimit(RLIMIT_FSIZE, &fBefore);
    rlimit limit = fBefore;
    limit.rlim_cur = bytes;
    fSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fBefore);
    sigaction(SIGXFSZ, &fSignalBefore, nullptr);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;
  bool Set() const { return fSet; }

 private:
  struct sigaction fSignalBefore {};
  rlimit fBefore{};
  bool fSet = false;
};

// The file stops taking bytes part way through the answer, here at a limit on
// the size of files as a full disk would: what the file holds and what was
// still gathered for it come back whole and once each, from memory.
TEST(KeptAnswer, GivesBackEveryByteWhenItsFileFailsPartWay) {
  test::TempDir dir;
  const std::string body = Body();
  ASSERT_GT(body.size(), std::size_t{1} << 20);
  TKeptAnswer kept(dir.path() / "answer-1.xml");
  ASSERT_TRUE(kept.InFile());
  {
    const TFileSizeLimit limit(300 << 10);  // past the first block written, within the second
    ASSERT_TRUE(limit.Set());
    Feed(kept, body);
  }
  EXPECT_FALSE(kept.InFile());
  TGathered again;
  ASSERT_TRUE(kept.Replay(again));
  EXPECT_EQ(again.bytes.size(), body.size());
  EXPECT_TRUE(again.bytes == body);
}
#endif

}  // namespace
}  // namespace morvel
