// The main window worked by a clerk without a mouse: every control in its order
// by Tab, each operated by keys, the menus by their underlined letters.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <string>

#include "main_window_fixture.h"
#include "ui/err_list_form.h"
#include "ui/qt/dialog_driver.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using test::MainWindowTest;

// Presses Space on the focused button of `window` and answers the folder dialog it
// opens by keys alone: Esc, or the folder typed into its name field and Enter.
QString AnswerFolderDialog(QWidget* window, const QString& folder = QString()) {
  QString title;
  test::AnswerNextModal([] { Press(Qt::Key_Space); },
                        [&](QWidget* dialog) {
                          title = dialog->windowTitle();
                          if (folder.isEmpty()) {
                            Press(Qt::Key_Escape);
                            return;
                          }
                          auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
                          ASSERT_NE(name, nullptr);
                          name->setFocus();
                          QTest::keyClicks(name, folder);
                          QTest::keyClick(name, Qt::Key_Return);
                        });
  EXPECT_TRUE(Reactivate(window));
  return title;
}

// Opens `menu` with Alt and the key of its underlined letter, then the entry with
// the underlined `letter`, and closes the dialog it opens with Esc; its title.
QString TitleOpenedFromMenu(QWidget* window, const QMenu* menu, int menuKey, const QString& letter) {
  QString title;
  test::AnswerNextModal(
      [&] {
        // Right after another dialog has closed, the window may take a moment to
        // take keys again: the key is pressed again until the menu opens.
        for (int attempt = 0; attempt < 3 && !menu->isVisible(); ++attempt) {
          Press(menuKey, Qt::AltModifier);
          if (QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) break;
        }
        ASSERT_TRUE(menu->isVisible());
        Press(letter.toUpper().front().unicode(), Qt::NoModifier, letter);
      },
      [&](QWidget* dialog) {
        title = dialog->windowTitle();
        Press(Qt::Key_Escape);
      });
  EXPECT_TRUE(Reactivate(window));
  return title;
}

bool ListOpen(const TMainWindow& w) { return w.ComboBox1->view()->isVisible(); }

TEST_F(MainWindowTest, EveryControlIsReachedByTabInOrderAndWorkedByKeys) {
  test::TempDir place;
  const fs::path is = place / "records";
  const fs::path report = place / "report";
  test::WriteFile(is / "PFR-700-Y-2019-ORG-099-001-000123-DCK-1.xml", "");
  test::WriteFile(is / "r0990020002.xml", "");
  fs::create_directories(report);
  const QString placeFolder = QString::fromStdString(place.path().string());
  const QString isFolder = QString::fromStdString(is.string());
  const QString reportFolder = QString::fromStdString(report.string());
  TMainWindow& w = Open(FolderConfig(is, report, report));
  ASSERT_TRUE(Reactivate(&w));
  w.CheckBox1->setFocus();
  EXPECT_EQ(TabChain(), QStringList({"CheckBox1", "cbPerechDB", "EDirPerech", "BitBtn2", "BitBtn5", "EDirIS", "BitBtn3",
                                     "BitBtn6", "EDirProtokol", "BitBtn4", "ERegNum", "CmbYear", "ComboBoxPeriod",
                                     "rbFactPeriods", "cbShtat", "cbNameList", "BitBtn1"}));

  // The List switch and the server switch, by Space.
  ASSERT_EQ(FocusName().toStdString(), "CheckBox1");
  Press(Qt::Key_Space);
  EXPECT_FALSE(settings().FCompareWithList);
  Press(Qt::Key_Space);
  EXPECT_TRUE(settings().FCompareWithList);
  Tab();
  Press(Qt::Key_Space);
  EXPECT_TRUE(settings().FUseUL);
  EXPECT_FALSE(w.EDirPerech->isEnabled());
  Press(Qt::Key_Space);
  EXPECT_FALSE(settings().FUseUL);

  // The folders: typed, chosen in the folder dialog, copied down by the small buttons.
  Tab();
  ASSERT_EQ(FocusName().toStdString(), "EDirPerech");
  Press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w.EDirPerech, "/no/such/lists");
  EXPECT_EQ(settings().FDirList, "/no/such/lists");
  Tab();
  EXPECT_EQ(AnswerFolderDialog(&w), "Выберите каталог с файлом Перечня");
  EXPECT_EQ(FocusName().toStdString(), "BitBtn2");
  EXPECT_EQ(settings().FDirList, "/no/such/lists");
  Tab();
  Press(Qt::Key_Space);
  EXPECT_EQ(w.EDirIS->text(), "/no/such/lists");
  Tab();
  ASSERT_EQ(FocusName().toStdString(), "EDirIS");
  Press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w.EDirIS, placeFolder);
  // The dialog opens on the folder typed; the name of a folder in it, and Enter, chooses that one.
  Tab();
  EXPECT_EQ(AnswerFolderDialog(&w, "records"), "Выберите каталог с файлами ИС");
  EXPECT_EQ(w.EDirIS->text(), isFolder);
  EXPECT_EQ(settings().FDirPD, is.string());
  EXPECT_EQ(test::Items(w.ComboBox1), QStringList({"099-001-000123", "0990020002"}));
  Tab();
  Press(Qt::Key_Space);
  EXPECT_EQ(w.EDirProtokol->text(), isFolder);
  Tab();
  ASSERT_EQ(FocusName().toStdString(), "EDirProtokol");
  Press(Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(w.EDirProtokol, reportFolder);
  EXPECT_EQ(settings().FDirReport, report.string());
  Tab();
  EXPECT_EQ(AnswerFolderDialog(&w), "Выберите путь для хранения протокола");
  EXPECT_EQ(FocusName().toStdString(), "BitBtn4");

  // The registration number: the numbers of the folder open as a drop-down list's do.
  Tab();
  ASSERT_EQ(FocusName().toStdString(), "ERegNum");
  Press(Qt::Key_Down);
  ASSERT_TRUE(ListOpen(w));
  Press(Qt::Key_Down);
  Press(Qt::Key_Return);
  EXPECT_FALSE(ListOpen(w));
  EXPECT_EQ(w.ERegNum->text(), "0990020002");
  EXPECT_EQ(settings().FRegNum, "0990020002");
  EXPECT_EQ(FocusName().toStdString(), "ERegNum");
  // F4 opens it on the number shown; Esc closes it and changes nothing.
  Press(Qt::Key_F4);
  ASSERT_TRUE(ListOpen(w));
  EXPECT_EQ(w.ComboBox1->view()->currentIndex().row(), 1);
  Press(Qt::Key_Escape);
  EXPECT_FALSE(ListOpen(w));
  EXPECT_EQ(w.ERegNum->text(), "0990020002");
  EXPECT_EQ(FocusName().toStdString(), "ERegNum");
  Press(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(ListOpen(w));
  Press(Qt::Key_Up);
  Press(Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(w.ERegNum->text(), "099-001-000123");
  EXPECT_EQ(settings().FRegNum, "099-001-000123");
  EXPECT_EQ(FocusName().toStdString(), "ERegNum");

  // Year and period by the arrows.
  Tab();
  ASSERT_EQ(FocusName().toStdString(), "CmbYear");
  Press(Qt::Key_Down);
  EXPECT_EQ(settings().FYear, 2010);
  EXPECT_EQ(test::Items(w.ComboBoxPeriod), QStringList({"не имеет значения", "первое полугодие", "второе полугодие"}));
  Press(Qt::Key_Down);
  EXPECT_EQ(settings().FYear, 2011);
  Tab();
  Press(Qt::Key_Down);
  Press(Qt::Key_Down);
  EXPECT_EQ(settings().FPeriod, 2);

  // The options by Space.
  Tab();
  ASSERT_EQ(FocusName().toStdString(), "rbFactPeriods");
  Press(Qt::Key_Space);
  EXPECT_TRUE(w.rbFactPeriods->isChecked());
  Tab();
  Press(Qt::Key_Space);
  EXPECT_FALSE(settings().FCompareWithListStaff);
  Press(Qt::Key_Space);
  EXPECT_TRUE(settings().FCompareWithListStaff);
  Tab();
  Press(Qt::Key_Space);
  EXPECT_FALSE(settings().FCompareWithListNameList);
  Press(Qt::Key_Space);

  // The start: the List folder typed above does not exist, so the check says so.
  Tab();
  ASSERT_EQ(FocusName().toStdString(), "BitBtn1");
  Press(Qt::Key_Space);
  ASSERT_TRUE(w.ErrListForm->isVisible());
  EXPECT_EQ(w.ErrListForm->Lines(), QStringList({"Проверьте путь к файлу Перечня! Такого каталога не существует!"}));
  w.ErrListForm->close();
  ASSERT_TRUE(Reactivate(&w));

  // The menus by their underlined letters: Alt+Ф, Н opens the settings; Alt+С, О the about box.
  EXPECT_EQ(TitleOpenedFromMenu(&w, w.nFile, 0x0424, "н"), "Настройки");
  EXPECT_EQ(TitleOpenedFromMenu(&w, w.nInfo, 0x0421, "о"), "О программе");
}

}  // namespace
}  // namespace morvel
