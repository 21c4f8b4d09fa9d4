/*
 * Sets up one QApplication for the whole gtest program on the offscreen platform, and gives each
 * window test a temporary config home holding its data folder. Each test also gets fresh settings
 * and logger singletons, and a URL opener that records requests instead of acting on them. The
 * opener in place before the test is restored afterwards. The free helpers drive combo boxes and
 * check boxes with real mouse clicks, as a user would.
 */
#include "ui_test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

#include <cstdlib>

#include "config/settings.h"
#include "log/logger.h"

namespace morvel::test {
namespace {

// The windows need one application object for the whole test program.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The last argument 0 keeps a platform already set in the environment; otherwise offscreen
    // lets windows open without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // argc and argv are members because QApplication needs them to stay valid for its whole
    // lifetime.
    fApp = std::make_unique<QApplication>(fArgc, fArgv);
  }
  void TearDown() override { fApp.reset(); }

 private:
  int fArgc = 1;
  char fName[12] = "test_ui";
  char* fArgv[2] = {fName, nullptr};
  std::unique_ptr<QApplication> fApp;
};

// Registering during static initialisation installs the environment before any test runs; gtest
// takes ownership of it.
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

WindowTest::WindowTest() {
  // Destroying the singletons after this means the next use in the test creates them anew, not
  // from an earlier test.
  setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
  std::filesystem::create_directories(DataFolder());
  TSingleton::DestroyInstance<TSettings>();
  TSingleton::DestroyInstance<TLogger>();
  // Returning true reports every open request as successful, so the windows carry on as if the
  // desktop opened the URL.
  fPreviousOpener = SetUrlOpener([this](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
}

WindowTest::~WindowTest() {
  SetUrlOpener(fPreviousOpener);
  TSingleton::DestroyInstance<TSettings>();
  TSingleton::DestroyInstance<TLogger>();
}

std::vector<std::filesystem::path> WindowTest::OpenedPaths() const {
  std::vector<std::filesystem::path> paths;
  for (const QUrl& url : opened) {
    // EXPECT rather than ASSERT, so one remote URL still lets every other path be collected.
    EXPECT_TRUE(url.isLocalFile()) << url.toString().toStdString();
    paths.push_back(FsPath(url.toLocalFile()));
  }
  return paths;
}

void ChooseItem(QComboBox* combo, const QString& text) {
  const int index = combo->findText(text);
  ASSERT_GE(index, 0) << text.toStdString();
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
  const QModelIndex item = view->model()->index(index, combo->modelColumn(), view->rootIndex());
  view->scrollTo(item);
  // A list that has just opened ignores a release for a double-click's time, so
  // that the click which opened it does not choose at once.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
  // The list closing shows that the click chose an entry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); })) << "the list stays open";
  ASSERT_EQ(combo->currentIndex(), index);
}

// x = 8 lands on the indicator at the left edge, at half the height, whatever the button's width.
void ClickBox(QAbstractButton* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }

QStringList Items(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

}  // namespace morvel::test
