/*
 * Drives the settings dialog through its widgets, looked up by object name, and checks both what
 * it shows and what it writes back into the TSettings singleton. QtTest runs init before each
 * slot: it rebuilds the singleton with three territory-code entries, one re-registration record
 * and the server fields, then creates and shows a fresh form. cleanup runs after each slot and
 * destroys both, so no slot sees another's edits. The helpers turn names into widget pointers,
 * read grid and list text, and click where Qt has drawn a widget once pending events are
 * processed. Most slots act by mouse or keys, answer message boxes through MessageBoxAnswerer,
 * then press bbSave or bbCancel and compare the singleton's lists.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include "config/credentials.h"
#include "config/settings.h"
#include "dialog_driver.h"
#include "ui/login_form.h"
#include "ui/settings_form.h"

using namespace morvel;

namespace {

// The text every refused registration number produces; compared as a QString against shown message
// boxes and as a std::string against the validators' return values.
const QString kWrong = "Некорректный регистрационный номер!";

// Builds one rights entry for the singleton. flags must hold at least eight characters; character
// i sets field i in the order MKS, RKS, CZ1, CZ3, CZ4, CZ5, CZ6, Country, and anything but '1'
// clears it. Example: "01000001" sets only FRKS and FCountry. Empty begin or end means an open
// date.
std::unique_ptr<TTerritoryCode> Right(const std::string& num, const std::string& flags, const std::string& begin = "",
                                      const std::string& end = "") {
  auto entry = std::make_unique<TTerritoryCode>();
  entry->FNum = num;
  // The pointer array lets one loop map character positions to fields. The grid shows flag i in
  // column 2 + i: "11111111" puts X in columns 2 and 9, and "01000001" puts X in columns 3 and 9,
  // as showingFillsEveryPageFromTheSettings checks.
  bool* fields[8] = {&entry->FMKS, &entry->FRKS, &entry->FCZ1, &entry->FCZ3,
                     &entry->FCZ4, &entry->FCZ5, &entry->FCZ6, &entry->FCountry};
  for (int i = 0; i < 8; ++i) *fields[i] = flags[static_cast<std::size_t>(i)] == '1';
  // An empty date is shown as "Бессрочно" in the grid's date columns and stays empty when saved.
  entry->FDateBegin = begin;
  entry->FDateEnd = end;
  return entry;
}

// Every setting the dialog shows, as text, to compare before and after.
QStringList Snapshot() {
  const TSettings& s = TSettings::GetInstance();
  QStringList lines;
  // Each entry becomes one "right …" line, so a change in any field, a lost entry or a new order
  // makes the before and after snapshots differ.
  for (const auto& entry : s.FTerrCodeRightList) {
    TTerritoryCode copy = *entry;
    lines << QString::fromStdString("right " + copy.ToLine());
  }
  for (const auto& rec : s.FCrossList) lines << QString::fromStdString("cross " + rec->ToLine());
  // The six server strings follow in a fixed order; the comparison is line by line, so the order
  // only has to match between the two calls.
  for (const std::string* text : {&s.FULMachine, &s.FULPort, &s.FULAppName, &s.FCrossServerName, &s.FCrossServerBase,
                                  &s.FCrossServerPort}) {
    lines << QString::fromStdString(*text);
  }
  // The eight switches are written as "1" or "0", which keeps every flag in the comparison without
  // depending on how bools print.
  for (bool flag : {s.fCompareTerrCodes, s.FCompareTerrCodesExtMode, s.FSaveULPass, s.FGetLastListFromUL, s.FDebug,
                    s.FCheckPerFormat, s.FCrossAutoUpdate, s.FCrossSavePass}) {
    lines << (flag ? "1" : "0");
  }
  return lines;
}

}  // namespace

// Qt runs each private slot as one test; init and cleanup wrap every one of them.
class TSettingsFormTest : public QObject {
  Q_OBJECT

 private:
  // Owned by the test, created in init after the singleton is filled and reset in cleanup before
  // the singleton is destroyed, so the form never outlives the settings it reads.
  std::unique_ptr<TSettingsForm> form;

  // Finds a descendant of the form by object name and type. qFatal stops the whole run on a
  // missing name, so a renamed or retyped widget fails at once instead of crashing later on a null
  // pointer.
  template <class T>
  T* W(const char* name) {
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no widget %s", name);
    return widget;
  }
  // The rights grid, the re-registration grid and the basic-mode number list, named once so every
  // slot reaches them alike.
  QTableWidget* Rights() { return W<QTableWidget>("sgRegNums"); }
  QTableWidget* ReReg() { return W<QTableWidget>("sgReRegRegnums"); }
  QListWidget* Basic() { return W<QListWidget>("lbBasRegNum"); }
  // Returns an empty string when the cell holds no item, so an empty code cell and a missing item
  // compare the same.
  static QString Cell(QTableWidget* grid, int row, int column) {
    return grid->item(row, column) != nullptr ? grid->item(row, column)->text() : QString();
  }
  // Stops one row short because both grids end in an empty row that is not data; with four rows it
  // reads rows 0 to 2.
  static QStringList Column(QTableWidget* grid, int column) {
    QStringList texts;
    for (int row = 0; row + 1 < grid->rowCount(); ++row) texts << Cell(grid, row, column);
    return texts;
  }
  // Unlike Column, reads every item, since the basic list has no trailing empty item.
  static QStringList Items(QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) texts << list->item(row)->text();
    return texts;
  }
  // Lets pending layouts settle, so that a click lands where the widget is drawn.
  static void Settle() { QApplication::processEvents(); }
  // Settles first so the button's geometry is current; QTest clicks the widget's centre when no
  // position is given.
  void Click(const char* name) {
    Settle();
    QTest::mouseClick(W<QPushButton>(name), Qt::LeftButton);
  }
  void ClickBox(const char* name) {
    Settle();
    // On the box itself: a check box takes clicks on its box and caption only.
    QCheckBox* box = W<QCheckBox>(name);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
  }
  // Clears first so the typed text replaces what the field held instead of being appended to it.
  void TypeInto(const char* name, const QString& text) {
    QLineEdit* edit = W<QLineEdit>(name);
    edit->clear();
    TypeText(edit, text);
  }
  // Clicks go to the viewport, which receives the table's mouse events, at the centre of the
  // cell's drawn rectangle.
  void DoubleClick(QTableWidget* grid, int row, int column) {
    Settle();
    const QPoint at = grid->visualItemRect(grid->item(row, column)).center();
    // A double click is a click followed by the double-click event.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
  }
  // Clicks the number column of the row, which makes it the current and selected row for the
  // delete buttons.
  void Select(QTableWidget* grid, int row) {
    Settle();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(row, 1)).center());
  }
  // Switches to the rights page and ticks both boxes with setChecked, so the extended panel shows
  // without depending on where a click would land.
  void UseExtendedMode() {
    W<QTabWidget>("PageControl1")->setCurrentIndex(1);
    W<QCheckBox>("cbNordCheck")->setChecked(true);
    W<QCheckBox>("cbAdvancedNordCheck")->setChecked(true);
    Settle();
  }
  // Reads the numbers in their stored order; slots call it after bbSave to see what the form wrote
  // back.
  static QStringList SavedNumbers() {
    QStringList numbers;
    for (const auto& entry : TSettings::GetInstance().FTerrCodeRightList) numbers << QString::fromStdString(entry->FNum);
    return numbers;
  }

 private slots:
  // Destroying the instance first makes GetInstance build a fresh one. The form is made only after
  // the settings are filled, because showing it fills its pages from the singleton.
  // fCompareTerrCodes true with the extended mode off leaves the rights page in basic mode.
  void init() {
    TSingleton::DestroyInstance<TSettings>();
    TSettings& s = TSettings::GetInstance();
    s.fCompareTerrCodes = true;
    s.FCompareTerrCodesExtMode = false;
    // Three entries: every code with open dates; MKS only with both dates; RKS and Country with an
    // open begin and an end date. Every slot's expected grid rows and saved lines start from
    // these.
    s.FTerrCodeRightList.push_back(Right("099-001-000001", "11111111"));
    s.FTerrCodeRightList.push_back(Right("099-001-000002", "10000000", "01.01.2020", "31.12.2020"));
    s.FTerrCodeRightList.push_back(Right("100-002-000003", "01000001", "", "30.06.2021"));
    // One re-registration record: number before, number after, year, period; it fills the first
    // row of sgReRegRegnums.
    s.CrossListAddElement("099-001-000010", "099-001-000011", 2015, 3);
    s.FULMachine = "ul.local";
    s.FULPort = "8080";
    s.FULAppName = "list4";
    s.FCrossServerName = "lors";
    s.FCrossServerPort = "1521";
    s.FCrossServerBase = "base";
    form = std::make_unique<TSettingsForm>();
    form->show();
  }
  // Resets the form before the singleton it reads, in the reverse of init's order.
  void cleanup() {
    form.reset();
    TSingleton::DestroyInstance<TSettings>();
  }

  // A number is three digits, hyphen, three digits, hyphen, six digits, with blanks for untyped
  // places. Both validators return an empty string on success and the kWrong text on refusal; the
  // lenient one accepts a full first group followed by complete or blank groups, the strict one
  // only all twelve digits.
  void registrationNumberChecks() {
    // Leading parts pass the lenient check; what is missing in the first group does not.
    QCOMPARE(TSettingsForm::ValidateRegNum("099-001-000123"), std::string());
    QCOMPARE(TSettingsForm::ValidateRegNum("099-   -      "), std::string());
    QCOMPARE(TSettingsForm::ValidateRegNum("099-001-      "), std::string());
    for (const char* wrong : {"   -   -      ", "", "09 -   -      ", "0  -   -      ", "___-___-______",
                              "099-0_1-      ", "0991-  -      "}) {
      QCOMPARE(TSettingsForm::ValidateRegNum(wrong), kWrong.toStdString());
    }
    // The strict check takes only complete numbers.
    QCOMPARE(TSettingsForm::ValidateRegNumStrict("099-001-000123"), std::string());
    for (const char* wrong : {"099-001-00012 ", "099-   -      ", " 99-001-000123", "099-0 1-000123"}) {
      QCOMPARE(TSettingsForm::ValidateRegNumStrict(wrong), kWrong.toStdString());
    }
    // NormalizeRegNum drops the surrounding blanks and any trailing blank groups with their
    // hyphens, so "099-   -      " becomes "099".
    QCOMPARE(TSettingsForm::NormalizeRegNum("099-001-      "), std::string("099-001"));
    QCOMPARE(TSettingsForm::NormalizeRegNum("099-   -      "), std::string("099"));
    QCOMPARE(TSettingsForm::NormalizeRegNum(" 099-001-000123 "), std::string("099-001-000123"));
  }

  void showingFillsEveryPageFromTheSettings() {
    QTableWidget* grid = Rights();
    // Twelve columns: index, number, the eight codes in columns 2 to 9, begin date in 10 and end
    // date in 11.
    QCOMPARE(grid->columnCount(), 12);
    QCOMPARE(grid->horizontalHeaderItem(4)->text(), QString("ЧЗ1"));  // Cyrillic Ze, not a three
    QCOMPARE(grid->horizontalHeaderItem(11)->text(), QString("Дата окончания"));
    QCOMPARE(grid->rowCount(), 4);  // three entries and the trailing empty row
    QCOMPARE(Column(grid, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000001", "099-001-000002", "100-002-000003"}));
    // Row 0 has every code, so its first and last code columns both show X.
    QCOMPARE(Cell(grid, 0, 2) + Cell(grid, 0, 9), QString("XX"));
    QCOMPARE(Cell(grid, 1, 2) + "|" + Cell(grid, 1, 3), QString("X|"));
    QCOMPARE(Cell(grid, 1, 10) + " " + Cell(grid, 1, 11), QString("01.01.2020 31.12.2020"));
    // An empty begin date shows as "Бессрочно" while the set end date shows as written.
    QCOMPARE(Cell(grid, 2, 10) + " " + Cell(grid, 2, 11), QString("Бессрочно 30.06.2021"));
    QCOMPARE(Cell(grid, 2, 3) + Cell(grid, 2, 9), QString("XX"));
    QCOMPARE(Cell(grid, 3, 1), QString());
    // The basic list mirrors the grid's number column item for item.
    QCOMPARE(Items(Basic()), Column(grid, 1));

    QTableWidget* reReg = ReReg();
    // One record plus the trailing empty row; the columns are index, before, after, year and
    // period.
    QCOMPARE(reReg->rowCount(), 2);
    QCOMPARE(QStringList({Cell(reReg, 0, 0), Cell(reReg, 0, 1), Cell(reReg, 0, 2), Cell(reReg, 0, 3), Cell(reReg, 0, 4)}),
             QStringList({"1", "099-001-000010", "099-001-000011", "2015", "3"}));

    QCOMPARE(W<QLineEdit>("eServerNameOrIP")->text(), QString("ul.local"));
    QCOMPARE(W<QLineEdit>("eLORSBase")->text(), QString("base"));
    // With no last update date in the settings, the label says so in red and the connection group
    // is off.
    QVERIFY(!W<QGroupBox>("gbLORSConnection")->isEnabled());
    QCOMPARE(W<QLabel>("lLORSLastUpdateDate")->text(), QString("Дата последнего обновления: нет"));
    QVERIFY(W<QLabel>("lLORSLastUpdateDate")->styleSheet().contains("red"));
    QVERIFY(W<QCheckBox>("cbUseLastWhenNoListOnDate")->isHidden());
    // The form opens on its first page, the server page.
    QCOMPARE(W<QTabWidget>("PageControl1")->currentIndex(), 0);
    QCOMPARE(W<QTabWidget>("PageControl1")->tabText(0), QString("БД ПК \"Велано\""));
    // An untouched registration field reads as blanks round the two hyphens.
    QCOMPARE(W<QLineEdit>("eRegNum")->displayText(), QString("   -   -      "));
  }

  // Hiding and showing again makes the form reread the settings, so the label pointer taken once
  // stays valid while its text and colour change. A date one day before today turns the colour
  // back to red, so green is kept for today alone.
  void lastUpdateDateIsGreenOnlyWhenItIsToday() {
    form->hide();
    TSettings::GetInstance().FCrossDateLastUpdate = Today();
    form->show();
    QLabel* label = W<QLabel>("lLORSLastUpdateDate");
    QCOMPARE(label->text(), QString::fromStdString("Дата последнего обновления: " + DateToStr(Today())));
    QVERIFY(label->styleSheet().contains("green"));
    form->hide();
    TSettings::GetInstance().FCrossDateLastUpdate = Today() - 1;
    form->show();
    QVERIFY(label->styleSheet().contains("red"));
  }

  void checkBoxesShowTheMatchingPanelAndMode() {
    auto* modes = W<QTabWidget>("pcModes");
    // In basic mode only the first tab of pcModes is visible.
    QVERIFY(modes->isTabVisible(0) && !modes->isTabVisible(1));
    // The rights page must be current, or the clicks would land on hidden boxes.
    W<QTabWidget>("PageControl1")->setCurrentIndex(1);
    ClickBox("cbAdvancedNordCheck");
    QVERIFY(W<QCheckBox>("cbAdvancedNordCheck")->isChecked());
    QVERIFY(!modes->isTabVisible(0) && modes->isTabVisible(1));
    QCOMPARE(modes->currentIndex(), 1);
    // Unticking the territorial check hides both the panel and the extended-mode box.
    ClickBox("cbNordCheck");
    QVERIFY(W<QWidget>("pNordPanel")->isHidden());
    QVERIFY(W<QCheckBox>("cbAdvancedNordCheck")->isHidden());
  }

  void uncheckedTerritorialCheckStaysAtTheTop() {
    W<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Settle();
    QCheckBox* check = W<QCheckBox>("cbNordCheck");
    QWidget* panel = W<QWidget>("pNordPanel");
    // The box's position and the panel's height are taken before unticking, to be compared after
    // each toggle.
    const int top = check->y();
    const int panelHeight = panel->height();
    ClickBox("cbNordCheck");
    Settle();
    QVERIFY(panel->isHidden());
    QCOMPARE(check->y(), top);
    // Ticked again, the panel takes the page's height as before.
    ClickBox("cbNordCheck");
    Settle();
    QCOMPARE(check->y(), top);
    QCOMPARE(panel->height(), panelHeight);
  }

  // "099" is kept as typed and "200300" is split by the mask into "200-300". Each added entry gets
  // all eight codes and open dates; the grid grows from four rows to six, the trailing row
  // included.
  void basicAddStoresTheNormalizedNumberWithEveryCode() {
    MessageBoxAnswerer boxes;
    TypeInto("eRegNum", "099");
    Click("bbAddRegNum_Bas");
    TypeInto("eRegNum", "200300");
    Click("bbAddRegNum_Bas");
    QCOMPARE(boxes.texts, QStringList());
    // mid(3) skips the three entries from init.
    QCOMPARE(Items(Basic()).mid(3), QStringList({"099", "200-300"}));
    QCOMPARE(W<QLineEdit>("eRegNum")->displayText(), QString("   -   -      "));
    QTableWidget* grid = Rights();
    QCOMPARE(grid->rowCount(), 6);
    QCOMPARE(Cell(grid, 3, 0), QString("4"));
    for (int column = 2; column <= 9; ++column) QCOMPARE(Cell(grid, 3, column), QString("X"));
    QCOMPARE(Cell(grid, 3, 10) + Cell(grid, 3, 11), QString("БессрочноБессрочно"));
    Click("bbSave");
    const auto& saved = TSettings::GetInstance().FTerrCodeRightList;
    QCOMPARE(saved.size(), std::size_t(5));
    TTerritoryCode added = *saved[3];
    // With both dates open, the saved line is the number, a slash and the eight flag digits.
    QCOMPARE(added.ToLine(), std::string("099/11111111"));
    QCOMPARE(saved[4]->FNum, std::string("200-300"));
  }

  // Both the untouched field and "09" fail because the first group is incomplete; each refusal
  // shows a critical box and puts focus back into the field. The extended add refuses "1" as well,
  // and none of the three attempts adds a row or an item.
  void wrongNumbersAreRefusedInEveryAddButton() {
    MessageBoxAnswerer boxes;
    Click("bbAddRegNum_Bas");  // untouched field
    TypeInto("eRegNum", "09");
    Click("bbAddRegNum_Bas");
    QCOMPARE(boxes.texts, QStringList({kWrong, kWrong}));
    QCOMPARE(boxes.icons.value(0), QMessageBox::Critical);
    QCOMPARE(form->focusWidget(), W<QLineEdit>("eRegNum"));
    UseExtendedMode();
    TypeInto("meRegnum", "1");
    Click("bbAddRegNum_Adv");
    QCOMPARE(boxes.texts.size(), 3);
    QCOMPARE(Rights()->rowCount(), 4);
    QCOMPARE(Basic()->count(), 3);
  }

  // The pasted text already has hyphens where the mask has them, so it fills the field exactly and
  // the add keeps it unchanged.
  void pastedNumbersFillTheMask() {
    QApplication::clipboard()->setText("099-007-000777");
    QLineEdit* field = W<QLineEdit>("eRegNum");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->displayText(), QString("099-007-000777"));
    Click("bbAddRegNum_Bas");
    QCOMPARE(Items(Basic()).last(), QString("099-007-000777"));
  }

  // With nothing selected, the information box names row 0. The page must be current for the item
  // click to land; the basic delete asks nothing, so the box count stays one, and the index column
  // is renumbered from 1.
  void basicDeleteNeedsASelectedItem() {
    MessageBoxAnswerer boxes;
    Click("bbRemoveRegNum_Bas");
    QCOMPARE(boxes.texts, QStringList({"Невозможно удалить 0 строку!"}));
    QCOMPARE(boxes.icons.value(0), QMessageBox::Information);
    QCOMPARE(Rights()->rowCount(), 4);
    QListWidget* list = Basic();
    W<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Settle();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    Click("bbRemoveRegNum_Bas");
    QCOMPARE(boxes.texts.size(), 1);  // no confirmation in the basic mode
    QCOMPARE(Items(list), QStringList({"099-001-000001", "100-002-000003"}));
    QCOMPARE(Column(Rights(), 0), QStringList({"1", "2"}));
    QCOMPARE(Column(Rights(), 1), QStringList({"099-001-000001", "100-002-000003"}));
  }

  // With no code ticked the add is refused and focus returns to the number field.
  void extendedAddChecksCodesAndDateOrder() {
    MessageBoxAnswerer boxes;
    UseExtendedMode();
    TypeInto("meRegnum", "300400500600");
    Click("bbAddRegNum_Adv");
    QCOMPARE(boxes.texts, QStringList({"Не выбран ни один из терр. кодов!"}));
    QCOMPARE(form->focusWidget(), W<QLineEdit>("meRegnum"));

    // cbRKS and cbCH35 set the second and sixth flags, which appear in grid columns 3 and 7 and as
    // "01000100" in the saved line.
    ClickBox("cbRKS");
    ClickBox("cbCH35");
    W<QDateEdit>("dtpBegin")->setDate(QDate(2024, 2, 1));
    W<QDateEdit>("dtpEnd")->setDate(QDate(2024, 1, 1));
    QVERIFY(W<QLineEdit>("eBeginNoPeriod")->isHidden());  // a chosen date uncovers the picker
    // A begin date after the end date is refused and nothing is added.
    Click("bbAddRegNum_Adv");
    QCOMPARE(boxes.texts.value(1),
             QString("Дата начала периода активности больше даты окончания периода активности!"));
    QCOMPARE(Rights()->rowCount(), 4);

    // With the begin date open the order does not matter.
    Click("bClearPeriod");
    QVERIFY(!W<QLineEdit>("eBeginNoPeriod")->isHidden());
    Click("bbAddRegNum_Adv");
    QCOMPARE(boxes.texts.size(), 2);
    QTableWidget* grid = Rights();
    QCOMPARE(grid->rowCount(), 5);
    QStringList row;
    for (int column = 0; column < 12; ++column) row << Cell(grid, 3, column);
    QCOMPARE(row, QStringList({"4", "300-400-500600", "", "X", "", "", "", "X", "", "", "Бессрочно", "01.01.2024"}));
    // The entry fields are ready for the next entry.
    QCOMPARE(W<QLineEdit>("meRegnum")->displayText(), QString("   -   -      "));
    QVERIFY(!W<QCheckBox>("cbRKS")->isChecked() && !W<QCheckBox>("cbCH35")->isChecked());
    QVERIFY(!W<QLineEdit>("eBeginNoPeriod")->isHidden() && !W<QLineEdit>("eEndNoPeriod")->isHidden());
    QCOMPARE(Items(Basic()).last(), QString("300-400-500600"));

    Click("bbSave");
    TTerritoryCode saved = *TSettings::GetInstance().FTerrCodeRightList.back();
    QCOMPARE(saved.FDateBegin, std::string());
    // The begin date stays empty while the end date is written after the flags, separated by
    // blanks.
    QCOMPARE(saved.ToLine(), std::string("300-400-500600/01000100            01.01.2024"));
  }

  // Whatever the platform's style and fonts: every column of the rights grid is in
  // sight without scrolling, and "Бессрочно" is whole in the row's date pickers.
  void extendedModeShowsEveryColumnAndWholeTexts() {
    // The widths of all twelve columns together must fit in the viewport, so nothing needs
    // scrolling.
    UseExtendedMode();
    QTableWidget* grid = Rights();
    int width = 0;
    for (int column = 0; column < grid->columnCount(); ++column) width += grid->columnWidth(column);
    QVERIFY2(width <= grid->viewport()->width(),
             qPrintable(QString("columns %1 px, grid %2 px").arg(width).arg(grid->viewport()->width())));
    for (const char* name : {"eBeginNoPeriod", "eEndNoPeriod"}) {
      QLineEdit* overlay = W<QLineEdit>(name);
      // The text's width plus eight pixels of slack for the field's frame and margins must fit
      // inside the overlay.
      QVERIFY2(overlay->fontMetrics().horizontalAdvance(overlay->text()) + 8 <= overlay->width(), name);
    }
  }

  // The order check refuses only a begin date strictly after the end date; equal dates give no
  // message and are stored as chosen.
  void equalDatesAreAccepted() {
    MessageBoxAnswerer boxes;
    UseExtendedMode();
    TypeInto("meRegnum", "300");
    ClickBox("ChkCountry");
    W<QDateEdit>("dtpBegin")->setDate(QDate(2024, 3, 5));
    W<QDateEdit>("dtpEnd")->setDate(QDate(2024, 3, 5));
    Click("bbAddRegNum_Adv");
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(Cell(Rights(), 3, 10) + " " + Cell(Rights(), 3, 11), QString("05.03.2024 05.03.2024"));
  }

  // Typing a date over "Бессрочно" enters it, as the arrows and the calendar do; today's
  // date too, which the picker already holds beneath the overlay.
  void typedDatesOverTheOpenPeriodStick() {
    MessageBoxAnswerer boxes;
    UseExtendedMode();
    TypeInto("meRegnum", "300");
    ClickBox("cbMKS");
    // Typing the date held already beneath the overlay leaves the value unchanged, so QDateEdit
    // emits no dateChanged; the overlay must still hide.
    const QString today = QDate::currentDate().toString("ddMMyyyy");
    QDateEdit* begin = W<QDateEdit>("dtpBegin");
    QDateEdit* end = W<QDateEdit>("dtpEnd");
    begin->setFocus();
    // The digits are day, month and year; the editor's sections take them in turn, giving
    // 05.03.2024.
    TypeText(begin, "05032024");
    QVERIFY(W<QLineEdit>("eBeginNoPeriod")->isHidden());
    end->setFocus();
    TypeText(end, today);
    QVERIFY(W<QLineEdit>("eEndNoPeriod")->isHidden());
    Click("bbAddRegNum_Adv");
    QCOMPARE(boxes.texts, QStringList());
    QCOMPARE(Cell(Rights(), 3, 10) + " " + Cell(Rights(), 3, 11),
             "05.03.2024 " + QDate::currentDate().toString("dd.MM.yyyy"));

    // The grid's own date editor, over an open begin date.
    DoubleClick(Rights(), 0, 10);
    QDateEdit* picker = W<QDateEdit>("dtpTemp");
    QVERIFY(W<QLineEdit>("eTempNoPeriod")->isVisible());
    TypeText(picker, today);
    QVERIFY(W<QLineEdit>("eTempNoPeriod")->isHidden());
    QCOMPARE(Cell(Rights(), 0, 10), QDate::currentDate().toString("dd.MM.yyyy"));
    DoubleClick(Rights(), 0, 11);
    TypeText(W<QDateEdit>("dtpTemp"), "31122030");
    QCOMPARE(Cell(Rights(), 0, 11), QString("31.12.2030"));
  }

  // Queue makes the first question answered with Cancel, so the row stays. The second question has
  // no queued answer and lets the deletion go on, as the two remaining numbers show; the rows are
  // renumbered.
  void extendedDeleteAsksFirst() {
    MessageBoxAnswerer boxes;
    UseExtendedMode();
    QTableWidget* grid = Rights();
    Select(grid, 0);
    boxes.Queue(QMessageBox::Cancel);
    Click("bbRemoveRegNum_Adv");
    QCOMPARE(boxes.texts, QStringList({"Вы действительно хотите удалить запись?"}));
    QCOMPARE(grid->rowCount(), 4);
    Select(grid, 0);
    Click("bbRemoveRegNum_Adv");
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000002", "100-002-000003"}));
    QCOMPARE(Column(grid, 0), QStringList({"1", "2"}));
    // The trailing empty row is not a data row.
    Select(grid, 2);
    Click("bbRemoveRegNum_Adv");
    QCOMPARE(boxes.texts.last(), QString("Невозможно удалить 3 строку!"));
    QCOMPARE(grid->rowCount(), 3);
  }

  void doubleClicksEditCellsInPlace() {
    MessageBoxAnswerer boxes;
    UseExtendedMode();
    QTableWidget* grid = Rights();
    // A double click on a code cell toggles its X; row 1 starts with only MKS, so column 3 goes
    // from empty to X and back.
    DoubleClick(grid, 1, 3);  // a code toggles
    QCOMPARE(Cell(grid, 1, 3), QString("X"));
    DoubleClick(grid, 1, 3);
    QCOMPARE(Cell(grid, 1, 3), QString());

    // The number cell opens eTempRegnum over the cell with its current text.
    DoubleClick(grid, 1, 1);
    QLineEdit* editor = W<QLineEdit>("eTempRegnum");
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->displayText(), QString("099-001-000002"));
    // Typing "5" at the start and then Delete leaves a blank in the first group; Return refuses it
    // and keeps the editor open for another try.
    editor->setCursorPosition(0);
    TypeText(editor, "5");
    QTest::keyClick(editor, Qt::Key_Delete);  // a blank in the first group
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(boxes.texts, QStringList({kWrong}));
    QVERIFY(editor->isVisible());
    editor->clear();
    // The six digits fill the first two groups; the value is stored as "777-888" in the grid and
    // in the basic list at the same index.
    TypeText(editor, "777888");
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(editor->isHidden());
    QCOMPARE(Cell(grid, 1, 1), QString("777-888"));
    QCOMPARE(Items(Basic()).value(1), QString("777-888"));

    // Row 2's begin date is open, so the picker opens under its overlay; setting a date hides the
    // overlay and writes the cell at once.
    DoubleClick(grid, 2, 10);  // an open date
    auto* picker = W<QDateEdit>("dtpTemp");
    QVERIFY(picker->isVisible());
    QVERIFY(W<QLineEdit>("eTempNoPeriod")->isVisible());
    picker->setDate(QDate(2019, 7, 1));
    QVERIFY(W<QLineEdit>("eTempNoPeriod")->isHidden());
    QCOMPARE(Cell(grid, 2, 10), QString("01.07.2019"));
    DoubleClick(grid, 1, 11);  // a set date opens with that date
    QCOMPARE(picker->date(), QDate(2020, 12, 31));
    QVERIFY(W<QLineEdit>("eTempNoPeriod")->isHidden());
    // bTempClear makes the edited date open again and brings the overlay back.
    Click("bTempClear");
    QCOMPARE(Cell(grid, 1, 11), QString("Бессрочно"));
    QVERIFY(W<QLineEdit>("eTempNoPeriod")->isVisible());

    Click("bbSave");
    const auto& saved = TSettings::GetInstance().FTerrCodeRightList;
    QCOMPARE(saved[1]->FNum, std::string("777-888"));
    QCOMPARE(saved[1]->FDateEnd, std::string());
    QCOMPARE(saved[2]->FDateBegin, std::string("01.07.2019"));
  }

  // A basic-list item is edited in the same editor as a grid number, and the new number reaches
  // the grid row at the same index.
  void basicItemsAreEditedInPlace() {
    W<QTabWidget>("PageControl1")->setCurrentIndex(1);
    Settle();
    QListWidget* list = Basic();
    const QPoint at = list->visualItemRect(list->item(2)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QLineEdit* editor = W<QLineEdit>("eTempRegnum");
    QVERIFY(editor->isVisible());
    editor->clear();
    TypeText(editor, "123456");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(Items(list).value(2), QString("123-456"));
    QCOMPARE(Cell(Rights(), 2, 1), QString("123-456"));
  }

  // The filter keeps rows whose number begins with the typed digits. TypeText appends, so "09"
  // followed by "9001000002" gives the whole number and leaves one row. The basic list is filtered
  // along with the grid.
  void filterNarrowsAndLosesNothing() {
    MessageBoxAnswerer boxes;
    UseExtendedMode();
    QTableWidget* grid = Rights();
    QLineEdit* filter = W<QLineEdit>("MaskEdit1");
    TypeText(filter, "09");
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000001", "099-001-000002"}));
    TypeText(filter, "9001000002");
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000002"}));
    QCOMPARE(Items(Basic()), QStringList({"099-001-000002"}));
    filter->clear();
    TypeText(filter, "099");
    Select(grid, 0);
    Click("bbRemoveRegNum_Adv");
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000002"}));
    // Row 0 is now 099-001-000002, whose Country flag is off; the double click turns it on, and it
    // must still be on after the filter is cleared.
    DoubleClick(grid, 0, 9);  // a code toggled while filtered
    // An entry added while filtered joins the whole list even when the filter hides it.
    TypeInto("meRegnum", "555");
    ClickBox("cbMKS");
    Click("bbAddRegNum_Adv");
    // "555" does not match the filter, so the new row is hidden until the filter is cleared; then
    // the index column is renumbered 1 to 3.
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000002"}));
    filter->clear();
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000002", "100-002-000003", "555"}));
    QCOMPARE(Column(grid, 0), QStringList({"1", "2", "3"}));
    QCOMPARE(Cell(grid, 0, 9), QString("X"));
    QCOMPARE(Items(Basic()), Column(grid, 1));
    // The add asked nothing, so the delete's question is the only box.
    QCOMPARE(boxes.texts, QStringList({"Вы действительно хотите удалить запись?"}));
  }

  // Filtered row 1 is 099-001-000002, entry 1. Changing filtered row 0's number to "200" removes
  // it from sight but keeps it as entry 0, so edits land on the entries they were made on, not on
  // the filtered row positions.
  void numberAndDateEditsUnderAFilterAreKept() {
    UseExtendedMode();
    QTableWidget* grid = Rights();
    TypeText(W<QLineEdit>("MaskEdit1"), "099");
    DoubleClick(grid, 1, 11);
    W<QDateEdit>("dtpTemp")->setDate(QDate(2030, 1, 31));
    QCOMPARE(Cell(grid, 1, 11), QString("31.01.2030"));
    // A new number outside the filter takes the row out of sight, not out of the list.
    DoubleClick(grid, 0, 1);
    QLineEdit* editor = W<QLineEdit>("eTempRegnum");
    editor->clear();
    TypeText(editor, "200");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000002"}));
    Click("bbSave");
    QCOMPARE(SavedNumbers(), QStringList({"200", "099-001-000002", "100-002-000003"}));
    QCOMPARE(TSettings::GetInstance().FTerrCodeRightList[1]->FDateEnd, std::string("31.01.2030"));
    // Entry 0 kept its flags from init, Country included, through the number edit.
    QVERIFY(TSettings::GetInstance().FTerrCodeRightList[0]->FCountry);
  }

  // The filter leaves only 100-002-000003. Ticking its MKS code must reach entry 2, while the
  // hidden entries are saved unchanged and in order.
  void savingWhileFilteredKeepsHiddenRows() {
    UseExtendedMode();
    TypeText(W<QLineEdit>("MaskEdit1"), "100");
    QCOMPARE(Rights()->rowCount(), 2);
    DoubleClick(Rights(), 0, 2);
    Click("bbSave");
    QCOMPARE(SavedNumbers(), QStringList({"099-001-000001", "099-001-000002", "100-002-000003"}));
    QVERIFY(TSettings::GetInstance().FTerrCodeRightList[2]->FMKS);
    QVERIFY(TSettings::GetInstance().FTerrCodeRightList[0]->FMKS);
  }

  // The added entry shares the first entry's number but carries only Country and a begin date;
  // hiding and showing makes the form load it.
  void filteredEditsReachTheRowTheyWereMadeOn() {
    // Two entries with one number: deleting the second under a filter keeps the first.
    TSettings& s = TSettings::GetInstance();
    s.FTerrCodeRightList.push_back(Right("099-001-000001", "00000001", "01.01.2022", ""));
    form->hide();
    form->show();
    MessageBoxAnswerer boxes;
    UseExtendedMode();
    TypeText(W<QLineEdit>("MaskEdit1"), "099001000001");
    QTableWidget* grid = Rights();
    // The whole number matches both entries, so the grid holds two data rows plus the trailing
    // one.
    QCOMPARE(grid->rowCount(), 3);
    // Filtered row 1 is the added duplicate; after deleting it, the first entry with all its flags
    // stays.
    Select(grid, 1);
    Click("bbRemoveRegNum_Adv");
    Click("bbSave");
    QCOMPARE(s.FTerrCodeRightList.size(), std::size_t(3));
    TTerritoryCode kept = *s.FTerrCodeRightList[0];
    QCOMPARE(kept.ToLine(), std::string("099-001-000001/11111111"));
  }

  // Showing again clears the filter field to its blank mask and refills the grid with every entry.
  void showingAgainEndsTheFilter() {
    TypeText(W<QLineEdit>("MaskEdit1"), "100");
    QCOMPARE(Rights()->rowCount(), 2);
    form->hide();
    form->show();
    QCOMPARE(Rights()->rowCount(), 4);
    QCOMPARE(W<QLineEdit>("MaskEdit1")->displayText(), QString("   -   -      "));
    // Typing again starts from the whole grid.
    TypeText(W<QLineEdit>("MaskEdit1"), "099");
    QCOMPARE(Rights()->rowCount(), 3);
  }

  // Each refusal puts focus on the field at fault. An incomplete before number, then an after
  // number equal to the before number, both get the wrong-number message; then the period and year
  // checks follow in that order.
  void reRegistrationAddChecksEveryField() {
    MessageBoxAnswerer boxes;
    W<QTabWidget>("PageControl1")->setCurrentIndex(2);
    Settle();
    TypeInto("meRegNumBefore", "099001");  // incomplete
    TypeInto("meRegNumAfter", "099001000200");
    Click("bbReRegAdd");
    QCOMPARE(boxes.texts.value(0), kWrong);
    QCOMPARE(form->focusWidget(), W<QLineEdit>("meRegNumBefore"));
    TypeInto("meRegNumBefore", "099001000200");
    Click("bbReRegAdd");
    QCOMPARE(boxes.texts.value(1), kWrong);
    QCOMPARE(form->focusWidget(), W<QLineEdit>("meRegNumAfter"));
    TypeInto("meRegNumBefore", "099001000100");
    Click("bbReRegAdd");
    QCOMPARE(boxes.texts.value(2), QString("Необходимо выбрать период!"));
    auto* year = W<QComboBox>("cbYear");
    auto* period = W<QComboBox>("cbPeriod");
    // The year list runs downward from ten years after the current year to 1992, starting on the
    // current year.
    QCOMPARE(year->currentText(), QString::number(QDate::currentDate().year()));
    QCOMPARE(year->itemText(0), QString::number(QDate::currentDate().year() + 10));
    QCOMPARE(year->itemText(year->count() - 1), QString("1992"));
    year->setCurrentIndex(-1);
    Click("bbReRegAdd");
    QCOMPARE(boxes.texts.value(3), QString("Необходимо выбрать год!"));
    QCOMPARE(form->focusWidget(), year);

    // 2010 is reported by half-years; choosing another year brings the quarters back.
    year->setCurrentIndex(year->findText("2011"));
    QTest::keyClick(year, Qt::Key_Down);
    QCOMPARE(year->currentText(), QString("2010"));
    QCOMPARE(period->count(), 2);
    QCOMPARE(period->itemText(1), QString("второе полугодие"));
    QCOMPARE(period->currentIndex(), -1);
    QTest::keyClick(period, Qt::Key_Down);
    QTest::keyClick(period, Qt::Key_Down);
    QCOMPARE(period->currentIndex(), 1);
    // The period is stored as its list position plus one, so the second half-year gives 2.
    Click("bbReRegAdd");
    QCOMPARE(boxes.texts.size(), 4);
    QTableWidget* grid = ReReg();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(QStringList({Cell(grid, 1, 0), Cell(grid, 1, 1), Cell(grid, 1, 2), Cell(grid, 1, 3), Cell(grid, 1, 4)}),
             QStringList({"2", "099-001-000100", "099-001-000200", "2010", "2"}));
    QCOMPARE(W<QLineEdit>("meRegNumBefore")->displayText(), QString("   -   -      "));
    QCOMPARE(year->currentIndex(), 1);
    QCOMPARE(period->currentIndex(), 1);
    // Moving to a year before 2010 brings back the four quarters.
    QTest::keyClick(year, Qt::Key_Down);
    QCOMPARE(period->count(), 4);
    QCOMPARE(period->itemText(3), QString("четвертый квартал"));

    Click("bbSave");
    const auto& cross = TSettings::GetInstance().FCrossList;
    QCOMPARE(cross.size(), std::size_t(2));
    QCOMPARE(cross[1]->FSRegNum + " " + cross[1]->FERegNum, std::string("099-001-000100 099-001-000200"));
    QCOMPARE(cross[1]->FCrossYear, 2010);
    QCOMPARE(cross[1]->FCrossPeriod, 2);
  }

  // The after number may not equal the record's before number, so 099-001-000010 is refused while
  // 099-001-000012 is kept.
  void reRegistrationDeleteAndCellEdits() {
    MessageBoxAnswerer boxes;
    W<QTabWidget>("PageControl1")->setCurrentIndex(2);
    Settle();
    QTableWidget* grid = ReReg();
    DoubleClick(grid, 0, 2);
    QLineEdit* editor = W<QLineEdit>("eTempRegnum");
    QVERIFY(editor->isVisible());
    editor->clear();
    TypeText(editor, "099001000010");  // the old number again
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(boxes.texts, QStringList({kWrong}));
    editor->clear();
    TypeText(editor, "099001000012");
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(Cell(grid, 0, 2), QString("099-001-000012"));

    // The year cell opens cbTemp at the stored year; Down picks the earlier year and writes it at
    // once.
    DoubleClick(grid, 0, 3);
    auto* combo = W<QComboBox>("cbTemp");
    QVERIFY(combo->isVisible());
    QCOMPARE(combo->currentText(), QString("2015"));
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(Cell(grid, 0, 3), QString("2014"));

    // With no selection, the re-registration delete asks its question first and then reports row
    // 0.
    grid->clearSelection();
    Click("bbReRegRemove");  // nothing selected
    QCOMPARE(boxes.texts.mid(1),
             QStringList({"Вы действительно хотите удалить запись?", "Невозможно удалить 0 строку!"}));
    Select(grid, 0);
    Click("bbReRegRemove");
    // Only the trailing row remains, so saving leaves the re-registration list empty.
    QCOMPARE(grid->rowCount(), 1);
    Click("bbSave");
    QVERIFY(TSettings::GetInstance().FCrossList.empty());
  }

  // The spy counts settingsSaved emissions. Unticking cbNordCheck turns fCompareTerrCodes off,
  // while setChecked on the now hidden extended box is still saved as FCompareTerrCodesExtMode.
  void saveCopiesEveryControl() {
    QSignalSpy saved(form.get(), &TSettingsForm::settingsSaved);
    TypeInto("eServerNameOrIP", "10.0.0.5");
    TypeInto("ePort", "81");
    TypeInto("eAppName", "list5");
    ClickBox("cbSavePassword");
    ClickBox("cbNordCheck");
    W<QCheckBox>("cbAdvancedNordCheck")->setChecked(true);
    W<QCheckBox>("cbDebug")->setChecked(true);
    W<QCheckBox>("cbListFormatCheck")->setChecked(true);
    W<QCheckBox>("cbUseLastWhenNoListOnDate")->setChecked(true);
    W<QCheckBox>("cbCAutoUpdate")->setChecked(true);
    W<QCheckBox>("cbLORSSavePassword")->setChecked(true);
    W<QLineEdit>("eLORSServerNameOrIP")->setText("lors2");
    W<QLineEdit>("eLORSPort")->setText("1522");
    W<QLineEdit>("eLORSBase")->setText("base2");
    // Saving accepts the dialog, hides it and emits settingsSaved once; the rights and
    // re-registration lists come back as they were.
    Click("bbSave");
    QCOMPARE(form->result(), int(QDialog::Accepted));
    QVERIFY(!form->isVisible());
    QCOMPARE(saved.count(), 1);
    const TSettings& s = TSettings::GetInstance();
    QCOMPARE(s.FULMachine + " " + s.FULPort + " " + s.FULAppName, std::string("10.0.0.5 81 list5"));
    QCOMPARE(s.FCrossServerName + " " + s.FCrossServerPort + " " + s.FCrossServerBase, std::string("lors2 1522 base2"));
    QVERIFY(s.FSaveULPass && !s.fCompareTerrCodes && s.FCompareTerrCodesExtMode && s.FDebug && s.FCheckPerFormat);
    QVERIFY(s.FGetLastListFromUL && s.FCrossAutoUpdate && s.FCrossSavePass);
    QCOMPARE(SavedNumbers(), QStringList({"099-001-000001", "099-001-000002", "100-002-000003"}));
    QCOMPARE(s.FCrossList.size(), std::size_t(1));
  }

  // Every kind of edit is made, basic add, extended delete, code toggle, filter and
  // re-registration delete, and none of them may reach the settings.
  void cancelLeavesTheSettingsUntouched() {
    MessageBoxAnswerer boxes;
    const QStringList before = Snapshot();
    QSignalSpy saved(form.get(), &TSettingsForm::settingsSaved);
    TypeInto("eServerNameOrIP", "other");
    W<QCheckBox>("cbDebug")->setChecked(true);
    ClickBox("cbAdvancedNordCheck");
    TypeInto("eRegNum", "777");
    Click("bbAddRegNum_Bas");
    Select(Rights(), 0);
    Click("bbRemoveRegNum_Adv");
    DoubleClick(Rights(), 0, 2);
    TypeText(W<QLineEdit>("MaskEdit1"), "1");
    Select(ReReg(), 0);
    Click("bbReRegRemove");
    // Cancel rejects the dialog without emitting settingsSaved.
    Click("bbCancel");
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(Snapshot(), before);
    // Shown again, the dialog shows the settings, not the abandoned edits.
    form->show();
    QCOMPARE(Column(Rights(), 1), QStringList({"099-001-000001", "099-001-000002", "100-002-000003"}));
    QCOMPARE(ReReg()->rowCount(), 2);
    QCOMPARE(W<QLineEdit>("eServerNameOrIP")->text(), QString("ul.local"));
    QVERIFY(!W<QCheckBox>("cbDebug")->isChecked());
  }

  // After a cancel, showing again sets dtpBegin back to today under its overlay and leaves the
  // grid's picker hidden.
  void closingResetsThePickers() {
    UseExtendedMode();
    W<QDateEdit>("dtpBegin")->setDate(QDate(2001, 1, 1));
    DoubleClick(Rights(), 0, 10);
    QVERIFY(W<QDateEdit>("dtpTemp")->isVisible());
    Click("bbCancel");
    form->show();
    QCOMPARE(W<QDateEdit>("dtpBegin")->date(), QDate::currentDate());
    QVERIFY(!W<QLineEdit>("eBeginNoPeriod")->isHidden());
    QVERIFY(W<QDateEdit>("dtpTemp")->isHidden());
  }

  void pageIndexTellsTheLoginWhereToStore() {
    auto* pages = W<QTabWidget>("PageControl1");
    // The tab bar is a direct child of the tab widget; clicking it tests the user's path, and
    // setCurrentIndex the program's.
    auto* tabs = pages->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    // The page index is written to FNumSettingsWin as soon as the page changes, not only on save.
    QCOMPARE(TSettings::GetInstance().FNumSettingsWin, 2u);
    pages->setCurrentIndex(3);
    QCOMPARE(TSettings::GetInstance().FNumSettingsWin, 3u);
    pages->setCurrentIndex(0);
    Settle();
    // "Ввести" on the server page opens the login dialog, which stores the server's credentials.
    QTimer::singleShot(0, [] {
      auto* login = qobject_cast<TLoginForm*>(QApplication::activeModalWidget());
      QVERIFY(login != nullptr);
      TypeText(login->findChild<QLineEdit*>("eLogin"), "user");
      TypeText(login->findChild<QLineEdit*>("ePassword"), "pw");
      QTest::mouseClick(login->findChild<QPushButton*>("bbOK"), Qt::LeftButton);
    });
    QTest::mouseClick(W<QPushButton>("bbEnterPassword"), Qt::LeftButton);
    // Login and password are stored encrypted under separate keys; the re-registration server's
    // user stays empty, so this button writes only the server page's credentials.
    QCOMPARE(DecryptText(TSettings::GetInstance().FULLogin, kUserNameKey), std::string("user"));
    QCOMPARE(DecryptText(TSettings::GetInstance().FULPass, kPasswordKey), std::string("pw"));
    QVERIFY(TSettings::GetInstance().FCrossUserDB.empty());
    // Closed on the re-registration page, the page index stays for a later login.
    pages->setCurrentIndex(2);
    // Cancel keeps the last page's index, and showing again resets it to the first page, 0.
    Click("bbCancel");
    QCOMPARE(TSettings::GetInstance().FNumSettingsWin, 2u);
    form->show();
    QCOMPARE(TSettings::GetInstance().FNumSettingsWin, 0u);
  }
  // Every page worked without a mouse: Tab visits the controls in the order the
  // page reads, the arrows of the tab bar turn the pages, and every control does its
  // work from the keys: Space ticks and presses, Enter (F2, Space) opens a cell or
  // item for editing as a double click does, Enter and Esc close what opened.
  void everyPageIsWorkedByKeysInItsTabOrder() {
    // Key presses go to the active window's focus widget, so the form is made active again before
    // the first press and after each modal closes.
    QVERIFY(Reactivate(form.get()));
    W<QLineEdit>("eServerNameOrIP")->setFocus();
    QCOMPARE(TabChain().join(' '), QStringList({"eServerNameOrIP", "ePort", "eAppName", "cbSavePassword", "bbEnterPassword",
                                      "bbSave", "bbCancel", "PageControl1"}).join(' '));
    // Ctrl+A selects the field's text so the typed text replaces it.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("10.0.0.7");
    Tab();
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("8081");
    // Two Tabs pass eAppName on the way to cbSavePassword.
    Tab();
    Tab();
    Press(Qt::Key_Space);
    QVERIFY(W<QCheckBox>("cbSavePassword")->isChecked());
    Tab();
    QString login;
    // The first function presses the button, the second closes the login dialog with Escape after
    // its title is read; focus comes back to the button.
    AnswerNextModal([] { Press(Qt::Key_Space); },
                    [&](QWidget* dialog) {
                      login = dialog->windowTitle();
                      Press(Qt::Key_Escape);
                    });
    QCOMPARE(login, QString("Идентификация пользователя"));
    QVERIFY(Reactivate(form.get()));
    QCOMPARE(FocusName(), QString("bbEnterPassword"));

    // The rights page, basic mode.
    Tab();
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("PageControl1"));
    Press(Qt::Key_Right);
    QCOMPARE(W<QTabWidget>("PageControl1")->currentIndex(), 1);
    QCOMPARE(TabChain().join(' '), QStringList({"PageControl1", "cbNordCheck", "cbAdvancedNordCheck", "MaskEdit1", "pcModes",
                                      "eRegNum", "bbAddRegNum_Bas", "bbRemoveRegNum_Bas", "lbBasRegNum", "bbSave",
                                      "bbCancel"}).join(' '));
    // Space on cbNordCheck hides the panel, and a second Space shows it again.
    Tab();
    Press(Qt::Key_Space);
    QVERIFY(W<QWidget>("pNordPanel")->isHidden());
    Press(Qt::Key_Space);
    QVERIFY(W<QWidget>("pNordPanel")->isVisible());
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("MaskEdit1"));
    Type("100");
    QCOMPARE(Column(Rights(), 1), QStringList({"100-002-000003"}));
    // Selecting and deleting the filter's text ends the filter, and all four rows return.
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Delete);
    QCOMPARE(Rights()->rowCount(), 4);
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("eRegNum"));
    Type("200");
    // Tab reaches bbAddRegNum_Bas, and Space presses it.
    Tab();
    Press(Qt::Key_Space);
    QCOMPARE(Items(Basic()).value(3), QString("200"));
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("lbBasRegNum"));
    // Home and Down make item 1 current; Return opens it for editing as a double click does.
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    QLineEdit* editor = W<QLineEdit>("eTempRegnum");
    QVERIFY(editor->isVisible());
    QCOMPARE(FocusName(), QString("eTempRegnum"));
    Press(Qt::Key_A, Qt::ControlModifier);
    Type("300");
    Press(Qt::Key_Return);
    QVERIFY(editor->isHidden());
    QCOMPARE(Items(Basic()).value(1), QString("300"));
    QCOMPARE(FocusName(), QString("lbBasRegNum"));
    // The list is built anew after an edit; the item to delete is chosen again.
    Press(Qt::Key_Home);
    Press(Qt::Key_Down);
    // One BackTab from the list reaches the remove button, which deletes the current item without
    // asking.
    BackTab();
    QCOMPARE(FocusName(), QString("bbRemoveRegNum_Bas"));
    Press(Qt::Key_Space);
    QCOMPARE(Items(Basic()), QStringList({"099-001-000001", "100-002-000003", "200"}));

    // Extended mode.
    for (int i = 0; i < 5; ++i) BackTab();
    QCOMPARE(FocusName(), QString("cbAdvancedNordCheck"));
    Press(Qt::Key_Space);
    QCOMPARE(TabChain().join(' '), QStringList({"cbAdvancedNordCheck", "MaskEdit1", "pcModes", "sgRegNums", "meRegnum", "cbMKS",
                                      "cbRKS", "cbCH31", "cbCH33", "cbCH34", "cbCH35", "cbCH36", "ChkCountry",
                                      "dtpBegin", "bClearPeriod", "dtpEnd", "Button2", "bbAddRegNum_Adv",
                                      "bbRemoveRegNum_Adv", "bbSave", "bbCancel", "PageControl1", "cbNordCheck"}).join(' '));
    // Three Tabs pass MaskEdit1 and pcModes to the grid.
    Tab();
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("sgRegNums"));
    QTableWidget* grid = Rights();
    // Ctrl+Home goes to cell (0, 0); Down and two Rights reach row 1's MKS code.
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Down);
    Press(Qt::Key_Right);
    Press(Qt::Key_Right);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 2));
    Press(Qt::Key_Space);  // a code ticks
    QCOMPARE(Cell(grid, 1, 2), QString("X"));
    // Return on a code cell toggles it as Space does, so the X set just before is cleared.
    Press(Qt::Key_Return);
    QCOMPARE(Cell(grid, 1, 2), QString());
    Press(Qt::Key_Left);
    // F2 opens the number editor; Escape closes it, keeps the number and gives focus back to the
    // grid.
    Press(Qt::Key_F2);  // the number, edited in place and left as it was
    QVERIFY(editor->isVisible());
    Press(Qt::Key_Escape);
    QVERIFY(editor->isHidden());
    QCOMPARE(Cell(grid, 1, 1), QString("100-002-000003"));
    QCOMPARE(FocusName(), QString("sgRegNums"));
    // End goes to the last column and Left to the begin date, which is open for this row.
    Press(Qt::Key_End);
    Press(Qt::Key_Left);
    QCOMPARE(grid->currentIndex(), grid->model()->index(1, 10));
    Press(Qt::Key_Return);  // "Бессрочно" typed over
    QVERIFY(W<QDateEdit>("dtpTemp")->isVisible());
    QCOMPARE(FocusName(), QString("dtpTemp"));
    // Typed digits replace "Бессрочно"; Return closes the picker, writes the date and returns
    // focus to the grid.
    Type("05032024");
    Press(Qt::Key_Return);
    QVERIFY(W<QDateEdit>("dtpTemp")->isHidden());
    QCOMPARE(Cell(grid, 1, 10), QString("05.03.2024"));
    QCOMPARE(FocusName(), QString("sgRegNums"));
    // Row 2 holds the number 200 added earlier; it stays current for the deletion after the next
    // add.
    Press(Qt::Key_Down);  // the row to delete below

    Tab();
    Type("400");
    Tab();
    Press(Qt::Key_Space);
    QVERIFY(W<QCheckBox>("cbMKS")->isChecked());
    // Eight Tabs pass the other seven code boxes to dtpBegin.
    for (int i = 0; i < 8; ++i) Tab();
    QCOMPARE(FocusName(), QString("dtpBegin"));
    Type("01012024");
    QVERIFY(W<QLineEdit>("eBeginNoPeriod")->isHidden());
    // Tab reaches bClearPeriod, whose Space makes the begin date open again.
    Tab();
    Press(Qt::Key_Space);  // "X": open again
    QVERIFY(W<QLineEdit>("eBeginNoPeriod")->isVisible());
    Tab();
    Type("31122024");
    // Two Tabs pass Button2 to the add button.
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("bbAddRegNum_Adv"));
    Press(Qt::Key_Space);
    QCOMPARE(grid->rowCount(), 5);
    QCOMPARE(Cell(grid, 3, 1) + " " + Cell(grid, 3, 2) + " " + Cell(grid, 3, 10) + " " + Cell(grid, 3, 11),
             QString("400 X Бессрочно 31.12.2024"));
    Tab();
    // The row chosen in the grid goes, once the question is answered with Enter.
    AnswerNextModal([] { Press(Qt::Key_Space); }, [](QWidget*) { Press(Qt::Key_Return); });
    QVERIFY(Reactivate(form.get()));
    QCOMPARE(Column(grid, 1), QStringList({"099-001-000001", "100-002-000003", "400"}));

    // The re-registration page.
    Tab();
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("PageControl1"));
    Press(Qt::Key_Right);
    QCOMPARE(TabChain().join(' '), QStringList({"PageControl1", "sgReRegRegnums", "meRegNumBefore", "meRegNumAfter", "cbYear",
                                      "cbPeriod", "bbReRegAdd", "bbReRegRemove", "bbSave", "bbCancel"}).join(' '));
    Tab();
    QTableWidget* reReg = ReReg();
    // Ctrl+Home then End goes to row 0's period column.
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_End);
    QCOMPARE(reReg->currentIndex(), reReg->model()->index(0, 4));
    // Return opens cbTemp on the period; Up picks the previous period, 2, closes the combo and
    // returns focus to the grid.
    Press(Qt::Key_Return);  // the period from its list
    QVERIFY(W<QComboBox>("cbTemp")->isVisible());
    Press(Qt::Key_Up);
    QVERIFY(W<QComboBox>("cbTemp")->isHidden());
    QCOMPARE(Cell(reReg, 0, 4), QString("2"));
    QCOMPARE(FocusName(), QString("sgReRegRegnums"));
    Tab();
    Type("111222333444");
    Tab();
    Type("111222333445");
    Tab();
    // Down on the year moves to the earlier year, one before the current one.
    Press(Qt::Key_Down);
    QCOMPARE(W<QComboBox>("cbYear")->currentText(), QString::number(QDate::currentDate().year() - 1));
    Tab();
    // The period list starts with no choice, so Down chooses the first, stored as 1.
    Press(Qt::Key_Down);
    QCOMPARE(W<QComboBox>("cbPeriod")->currentIndex(), 0);
    Tab();
    Press(Qt::Key_Space);
    QCOMPARE(Column(reReg, 1), QStringList({"099-001-000010", "111-222-333444"}));
    QCOMPARE(Cell(reReg, 1, 3) + "/" + Cell(reReg, 1, 4),
             QString::number(QDate::currentDate().year() - 1) + "/1");
    // Tab reaches the remove button; Escape dismisses the question, so all three rows stay.
    Tab();
    QString question;
    AnswerNextModal([] { Press(Qt::Key_Space); },
                    [&](QWidget* box) {
                      question = static_cast<QMessageBox*>(box)->text();
                      Press(Qt::Key_Escape);
                    });
    QCOMPARE(question, QString("Вы действительно хотите удалить запись?"));
    QVERIFY(Reactivate(form.get()));
    QCOMPARE(reReg->rowCount(), 3);

    // The last page, and saving.
    Tab();
    Tab();
    Tab();
    Press(Qt::Key_Right);
    QCOMPARE(TabChain().join(' '), QStringList({"PageControl1", "cbDebug", "cbListFormatCheck", "bbSave", "bbCancel"}).join(' '));
    Tab();
    // Space ticks cbDebug; two more Tabs pass cbListFormatCheck to bbSave.
    Press(Qt::Key_Space);
    Tab();
    Tab();
    QCOMPARE(FocusName(), QString("bbSave"));
    // Saving by key hides the form and writes every change made by keys on every page.
    Press(Qt::Key_Space);
    QVERIFY(form->isHidden());
    const TSettings& saved = TSettings::GetInstance();
    QCOMPARE(saved.FULMachine, std::string("10.0.0.7"));
    QCOMPARE(saved.FULPort, std::string("8081"));
    QVERIFY(saved.FSaveULPass);
    QVERIFY(saved.FCompareTerrCodesExtMode);
    QVERIFY(saved.FDebug);
    QCOMPARE(SavedNumbers(), QStringList({"099-001-000001", "100-002-000003", "400"}));
    QCOMPARE(saved.FTerrCodeRightList[1]->FDateBegin, std::string("05.03.2024"));
    QCOMPARE(saved.FCrossList.size(), std::size_t{2});
    // The first record's period is 2, the value chosen in the grid's combo by key.
    QCOMPARE(saved.FCrossList[0]->FCrossPeriod, 2);
  }
};

// QTEST_MAIN creates the application and runs the test object's slots. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TSettingsFormTest)
#include "settings_form_test.moc"
