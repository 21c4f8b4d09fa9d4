// What the window shows while a run is at work: the bar through the sets, a
// refused start, and a List server that is slow to answer.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "app/searcher.h"
#include "base/exit_code.h"
#include "main_window_fixture.h"
#include "ui/err_list_form.h"
#include "xml/http_get.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::kDemo;
using test::MainWindowTest;

// Counts the times a widget is painted.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

TEST_F(MainWindowTest, BarMovesThroughTheOnlySetAndARefusedStartClearsIt) {
  test::TempDir report;
  TMainWindow& w = Open(FolderConfig(kDemo / "is", report.path(), kDemo / "lists"));
  QTest::keyClicks(w.ERegNum, "099001000123");
  // The bar's positions while the step reads "Ход сверки", as parts of the whole.
  QList<double> positions;
  QObject::connect(w.StepProgress, &QProgressBar::valueChanged, [&](int value) {
    if (w.StepLabel->text() == "Ход сверки" && w.StepProgress->maximum() > 0) {
      positions << double(value - w.StepProgress->minimum()) / (w.StepProgress->maximum() - w.StepProgress->minimum());
    }
  });
  QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  ASSERT_EQ(ExitCode(), 30);
  // The demo makes one set: the bar neither waits empty nor jumps to the end.
  EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](double p) { return p > 0 && p < 1; }))
      << positions.size();
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  EXPECT_EQ(w.StepLabel->text(), "Готово!");
  EXPECT_EQ(w.StepProgress->value(), w.StepProgress->maximum());

  // The window's year was "не имеет значения"; the run takes its set's year for the
  // protocol, and that is the year the configuration keeps for the next start.
  EXPECT_NE(test::ReadFile(DataFolder() / "MorvelConfig.ini").find("[Variables]\r\nYear=2019\r\n"), std::string::npos);

  // A start the parameter check refuses leaves nothing of the last run in the bar.
  w.EDirIS->setText("/no/such/records");
  QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
  ASSERT_TRUE(w.ErrListForm->isVisible());
  EXPECT_EQ(w.StepLabel->text(), "");
  EXPECT_EQ(w.StepProgress->value(), w.StepProgress->minimum());
}

// A List server that keeps the window's run waiting: the window goes on painting
// the wait, offers "Прервать", and the button or Esc ends the request as a failed
// one, with the failed request's protocol and log, and a line that the user
// stopped it.
TEST_F(MainWindowTest, SlowListServerCanBeStoppedFromTheWindow) {
  test::ReferenceListServer server({"--lists", test::TestData("pipeline/lists").string(), "--fault", "hang"});
  ASSERT_TRUE(server.Started());
  // Should the stop fail, the request still ends, failed the other way.
  SetHttpTimeouts(10s, 30s);
  struct TimeoutsBack {
    ~TimeoutsBack() { SetHttpTimeouts(10s, 60s); }
  } timeoutsBack;
  test::TempDir report;
  TMainWindow& w = Open("[Directories]\r\nIS=" + test::TestData("pipeline/clean/is").string() + "\r\nReport=" +
                        report.path().string() + "\r\n[SummListServer]\r\nName=127.0.0.1\r\nPort=" +
                        std::to_string(server.Port()) +
                        "\r\nApp=list4\r\nConnect=1\r\nSavePassw=1\r\n[Variables]\r\nYear=0\r\nPeriod=0\r\n"
                        "[Options]\r\nTerritoryControl=0\r\nWithList=1\r\nStaff=1\r\nNameList=1\r\n");
  QTest::keyClicks(w.ERegNum, "099009000001");
  PaintCounter barPaints(w.StepProgress);

  const std::function<void()> byButton = [&] { QTest::mouseClick(w.BitBtnStop, Qt::LeftButton); };
  const std::function<void()> byEsc = [&] { QTest::keyClick(&w, Qt::Key_Escape); };
  for (const auto& stop : {byButton, byEsc}) {
    int waits = 0;
    int paintsWhileWaiting = 0;
    bool stopped = false;
    // Seen from inside the run, through the events that the progress reports let through.
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
      if (stopped || w.StepLabel->text() != kProgressListServerWait) return;
      if (w.BitBtnStop->isVisible() && ++waits == 1) barPaints.paints = 0;
      if (waits < 3 || barPaints.paints < 3) return;
      paintsWhileWaiting = barPaints.paints;
      stopped = true;
      stop();
    });
    watcher.start();
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton);
    watcher.stop();

    EXPECT_TRUE(stopped);
    EXPECT_GE(paintsWhileWaiting, 3);
    EXPECT_EQ(ExitCode(), 21);
    EXPECT_EQ(w.StepLabel->text(), "Готово!");
    EXPECT_TRUE(w.BitBtnStop->isHidden());
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    const std::string protocol = test::ProtocolText(test::ReadFile(fs::path(manager->ReportFile())));
    EXPECT_NE(protocol.find("<h3 style=\"color:red\"><b>Возникла ошибка при подключении к БД ПК \"Велано ЛП\". "
                            "Проверьте настройки подключения.</b></h3>"),
              std::string::npos)
        << protocol;
  }
  EXPECT_EQ(OpenedPaths().size(), 2u);
  const std::string logs = test::ReadLogs(DataFolder() / "logs");
  for (const char* line : {"---запрос к Велано прерван пользователем", "---возникла ошибка при подключении к Велано",
                           "---причина: запрос прерван пользователем", "---код завершения программы 21"}) {
    EXPECT_NE(logs.find(line), std::string::npos) << line << "\n" << logs;
  }
  // The first failure ends the List search: one request per run.
  const std::string output = server.Output();
  std::size_t requests = 0;
  for (std::size_t at = output.find("GET /list4/GetList?"); at != std::string::npos;
       at = output.find("GET /list4/GetList?", at + 1)) {
    ++requests;
  }
  EXPECT_EQ(requests, 2u) << output;
}

}  // namespace
}  // namespace morvel
