#include "xml/http_get.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/platform.h"
#include "support/test_support.h"
#include "xml/my_parser.h"
#include "xml/node_access.h"

namespace morvel {
namespace {

using namespace std::chrono_literals;

const char kDocument[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Ответ>\n<Код>0</Код>\n</Ответ>\n";

// A loopback port that was free a moment ago and that nobody listens on.
// A server is bound and stopped again, which closes its socket on every platform.
int FreePort() {
  httplib::Server server;
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread loop([&server] { server.listen_after_bind(); });
  for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(1ms);
  server.stop();
  loop.join();
  return port;
}

// A small server on the loopback interface with one route per answer shape.
class HttpGetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fServer.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kDocument, "application/xml; charset=utf-8");
    });
    fServer.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(kDocument, "application/xml");
    });
    fServer.Get("/failure", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(kDocument, "application/xml");
    });
    fServer.Get("/junk", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("this is not a document", "text/plain");
    });
    fServer.Get("/cut", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<?xml version=\"1.0\"?>\n<Ответ>\n<Перечень ОтчетныйГод=\"2019\">\n", "application/xml");
    });
    fServer.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      std::this_thread::sleep_for(2s);
      res.set_content(kDocument, "application/xml");
    });
    // Answers only when the test lets it, or when the server stops.
    fServer.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      while (!fStopping) std::this_thread::sleep_for(10ms);
      res.set_content(kDocument, "application/xml");
    });
    fServer.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/xml", [this](std::size_t, httplib::DataSink& sink) {
        static const std::string blanks(64 * 1024, ' ');
        return !fStopping && sink.write(blanks.data(), blanks.size());
      });
    });
    // The body of fServed in pieces of fPiece bytes, each written on its own.
    fServer.Get("/pieces", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/xml", [this](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= fServed.size()) {
          sink.done();
          return true;
        }
        const std::size_t n = std::min(fPiece, fServed.size() - offset);
        return sink.write(fServed.data() + offset, n);
      });
    });
    fServer.Get("/query", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("<q>" + req.get_param_value("a") + "</q>", "application/xml");
    });
    fPort = fServer.bind_to_any_port("127.0.0.1");
    ASSERT_GT(fPort, 0);
    fThread = std::thread([this] { fServer.listen_after_bind(); });
    // stop() before the loop runs would be lost and leave the join waiting for ever.
    for (int i = 0; i < 2000 && !fServer.is_running(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(fServer.is_running());
  }

  void TearDown() override {
    fStopping = true;
    fServer.stop();
    if (fThread.joinable()) fThread.join();
    SetHttpTimeouts(10s, 60s);
  }

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(fPort) + path; }

  httplib::Server fServer;
  std::string fServed;
  std::size_t fPiece = 1;
  std::atomic<bool> fStopping{false};
  std::thread fThread;
  int fPort = 0;
};

TEST_F(HttpGetTest, AnswersAndFailures) {
  const auto ok = HttpGet(Url("/ok"));
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ(*ok, kDocument);
  EXPECT_EQ(HttpGet(Url("/query?a=1")).value_or(""), "<q>1</q>");
  EXPECT_FALSE(HttpGet(Url("/missing")).has_value());
  EXPECT_FALSE(HttpGet(Url("/failure")).has_value());
  EXPECT_EQ(HttpGet(Url("/junk")).value_or(""), "this is not a document");
  // Nobody listens there.
  EXPECT_FALSE(HttpGet("http://127.0.0.1:" + std::to_string(FreePort()) + "/ok").has_value());
  EXPECT_FALSE(HttpGet("not an address").has_value());
  // Only web addresses are fetched.
  test::TempDir dir;
  test::WriteFile(dir / "local.xml", kDocument);
  EXPECT_FALSE(HttpGet("file://" + (dir / "local.xml").string()).has_value());
}

TEST_F(HttpGetTest, EveryFailureSaysWhy) {
  EXPECT_FALSE(HttpGet("http://127.0.0.1:" + std::to_string(FreePort()) + "/ok").has_value());
  EXPECT_EQ(LastHttpFailure(), "соединение не установлено (сервер отказал в подключении или недоступен)");
  EXPECT_FALSE(HttpGet(Url("/failure")).has_value());
  EXPECT_EQ(LastHttpFailure(), "HTTP-статус 500");
  EXPECT_FALSE(HttpGet(Url("/missing")).has_value());
  EXPECT_EQ(LastHttpFailure(), "HTTP-статус 404");
  EXPECT_EQ(LoadXMLTree(Url("/cut")), nullptr);
  EXPECT_EQ(LastHttpFailure(), "ответ не является полным XML-документом");
  EXPECT_TRUE(HttpGet(Url("/ok")).has_value());
  EXPECT_EQ(LastHttpFailure(), "");
  SetHttpTimeouts(1s, 300ms);
  EXPECT_FALSE(HttpGet(Url("/slow")).has_value());
  EXPECT_EQ(LastHttpFailure(), "истекло время ожидания ответа");
}

TEST_F(HttpGetTest, AnEndlessAnswerStopsAtTheLimit) {
  // Without a cap this answer would fill the memory; with it the request fails
  // as soon as the body passes the limit, long before the time-out.
  SetHttpTimeouts(5s, 120s);
  SetHttpBodyLimit(std::size_t{16} << 20);
  EXPECT_FALSE(HttpGet(Url("/endless")).has_value());
  EXPECT_EQ(LastHttpFailure(), "ответ больше " + std::to_string(std::size_t{16} << 20) + " байт");
  EXPECT_EQ(LoadXMLTree(Url("/endless")), nullptr);
  SetHttpBodyLimit(kMaxHttpBody);
}

// A program with one thread hears from a request while it waits, and can give it up.
TEST_F(HttpGetTest, AWaitingRequestReportsUntilItIsStopped) {
  SetHttpTimeouts(5s, 120s);
  std::vector<std::chrono::milliseconds> waits;
  {
    const THttpWaitScope wait([&](std::chrono::milliseconds waited, std::chrono::milliseconds limit) {
      EXPECT_EQ(limit, 120s);
      waits.push_back(waited);
      return waits.size() < 4;
    });
    EXPECT_FALSE(HttpGet(Url("/held")).has_value());
    EXPECT_EQ(LastHttpFailure(), "запрос прерван пользователем");
    // The wait is told in growing times, a step or so apart.
    ASSERT_EQ(waits.size(), 4u);
    for (std::size_t i = 1; i < waits.size(); ++i) EXPECT_GE(waits[i] - waits[i - 1], kHttpWaitStep * 4 / 5);
  }
  // Once the scope has ended, nobody is asked.
  waits.clear();
  SetHttpTimeouts(1s, 300ms);
  EXPECT_FALSE(HttpGet(Url("/held")).has_value());
  EXPECT_EQ(LastHttpFailure(), "истекло время ожидания ответа");
  EXPECT_TRUE(waits.empty());
}

TEST_F(HttpGetTest, SlowAnswerEndsAtTheTimeout) {
  SetHttpTimeouts(1s, 300ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(HttpGet(Url("/slow")).has_value());
  // The request gave up well before the answer would have come.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
  // The next request is a fresh one and succeeds.
  EXPECT_TRUE(HttpGet(Url("/ok")).has_value());
}

// Run only by the test below, in a process of its own where the variable is set
// before the first request; disabled in an ordinary run.
TEST_F(HttpGetTest, DISABLED_TimeoutFromTheEnvironment) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(HttpGet(Url("/slow")).has_value());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST(HttpGetEnvironment, EnvironmentTimeoutIsRead) {
  const auto result = test::RunProcess(ExecutablePath(), {"--gtest_filter=HttpGetTest.DISABLED_TimeoutFromTheEnvironment", "--gtest_also_run_disabled_tests"},
                                       {{"MORVEL_HTTP_TIMEOUT", "0.3"}});
  EXPECT_EQ(result.exitCode, 0) << result.output;
  EXPECT_NE(result.output.find("[  PASSED  ] 1 test"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find("SKIPPED"), std::string::npos) << result.output;
}

// Every element of a tree as one line: location, line, text and attributes.
std::string Outline(const TMyNode* node) {
  if (node == nullptr) return "none";
  std::string text = node->GetXPath() + " " + std::to_string(node->LineNumber) + " [" + std::string(node->text()) + "]";
  const TMyAttribs attributes = node->Attributes();
  for (int i = 0; i < attributes.Count(); ++i) {
    text += " " + std::string(attributes.NameAt(i)) + "=" + std::string(attributes.At(i).text());
  }
  text += "\n";
  for (const TMyNode* child : node->ChildNodes()) text += Outline(child);
  return text;
}

TEST_F(HttpGetTest, AnswersAreReadAsTheyArriveAsFromMemory) {
  std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Ответ [<!ENTITY фирма \"ООО &#34;Север&#34;\">]>\n"
                     "<Ответ>\n<Перечень ОтчетныйГод=\"2019\">\n<Предприятие Наименование=\"&фирма;\">\n";
  for (int i = 0; i < 300; ++i) {
    list += "<Позиция Код=\"" + std::to_string(i) + "\"\n   Льгота=\"27-1\"><![CDATA[код <" + std::to_string(i) +
            ">]]> и текст\r\nв две строки</Позиция>\n";
  }
  list += "</Предприятие>\n</Перечень>\n</Ответ>\n";
  const std::string windows1251 =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<\xCE\xF2\xE2\xE5\xF2 \xC8\xEC\xFF=\"\xC0\xC1\">\n"
      "<\xCA\xEE\xE4>0</\xCA\xEE\xE4>\n</\xCE\xF2\xE2\xE5\xF2>\n";
  const std::string marked = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Ответ>да</Ответ>";
  for (const std::string& document : {list, windows1251, marked, std::string("<a/>"), std::string("<a>")}) {
    const std::string expected = Outline(ParseXMLText(document, true).get());
    for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{4096}}) {
      fServed = document;
      fPiece = piece;
      TMyTree fetched = LoadXMLTree(Url("/pieces"));
      EXPECT_EQ(Outline(fetched.get()), expected) << "in pieces of " << piece;
      if (!fetched) {
        EXPECT_EQ(LastHttpFailure(), "ответ не является полным XML-документом");
      }
    }
  }
}

TEST_F(HttpGetTest, DocumentAddressesAreFetched) {
  auto root = LoadXMLTree(Url("/ok"));
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->NodeName(), "Ответ");
  EXPECT_EQ(ChildText(root.get(), "Код"), "0");
  EXPECT_EQ(root->SelectSingleNode("Код")->LineNumber, 3);
  // An error answer carrying a document still gives no tree.
  EXPECT_EQ(LoadXMLTree(Url("/missing")), nullptr);
  EXPECT_EQ(LoadXMLTree(Url("/failure")), nullptr);
  EXPECT_EQ(LoadXMLTree(Url("/junk")), nullptr);
  // A complete answer whose document breaks off is not a shorter document.
  EXPECT_EQ(LoadXMLTree(Url("/cut")), nullptr);

  // A name with http:// inside is an address even where a file of that name exists.
  test::TempDir dir;
  const std::string fileName = dir.path().string() + "/http://127.0.0.1:" + std::to_string(fPort) + "/ok";
  std::filesystem::create_directories(std::filesystem::path(fileName).parent_path());
  test::WriteFile(fileName, "<Файл/>");
  ASSERT_TRUE(std::filesystem::exists(fileName));
  auto fromName = LoadXMLTree(fileName);
  EXPECT_TRUE(fromName == nullptr || fromName->NodeName() != "Файл");
}

}  // namespace
}  // namespace morvel
