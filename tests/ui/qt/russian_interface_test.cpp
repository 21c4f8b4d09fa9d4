/*
 * Checks that the settings form and the stock Qt dialogs, menus and calendars it and the other
 * windows open show Russian texts once UseRussianInterface has been applied to the application.
 * initTestCase forces an English default locale first, so the outcome does not depend on the
 * machine's own language, then installs the Russian interface once for every case. Before each
 * case init rebuilds the TSettings singleton with the territorial-code check in extended mode and
 * one right-list entry, then builds and shows a fresh TSettingsForm. Modal dialogs are caught by
 * AnswerNextModal or a polling timer, which read their captions and close them so the blocking
 * call that opened them returns.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

#include "config/settings.h"
#include "dialog_driver.h"
#include "log/singleton.h"
#include "ui/err_list_form.h"
#include "ui/russian_interface.h"
#include "ui/settings_form.h"

using namespace morvel;

namespace {

// One entry for the right list, so the registration-number grid has a row to select and offer for
// deletion.
std::unique_ptr<TTerritoryCode> OneRight() {
  auto entry = std::make_unique<TTerritoryCode>();
  entry->FNum = "099-001-000001";
  entry->FMKS = true;
  return entry;
}

// Every caption of the dialog that `open` shows, without the marks of the underlined
// letters, and its title; the dialog is closed again.
QStringList TextsOfDialog(const std::function<void()>& open, QString& title) {
  QStringList texts;
  AnswerNextModal(open, [&](QWidget* dialog) {
    title = dialog->windowTitle();
    // Underline marks are dropped so captions compare as plain words, e.g. "&Отмена" becomes
    // "Отмена".
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) texts << button->text().remove('&');
    for (const QLabel* label : dialog->findChildren<QLabel*>()) texts << label->text().remove('&');
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) texts << group->title().remove('&');
    // Rejecting closes the dialog, which lets the blocking call inside `open` return.
    static_cast<QDialog*>(dialog)->reject();
  });
  // Controls without a caption add empty strings, which would only clutter the failure message.
  texts.removeAll(QString());
  return texts;
}

}  // namespace

// The stock dialogs the windows open, seen with the windowed start-up's language.
class TRussianInterfaceTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TSettingsForm> form;

  // Looks a widget up by object name; a missing one stops the whole run with its name instead of a
  // null dereference later.
  template <class T>
  T* W(const char* name) {
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    if (widget == nullptr) qFatal("no widget %s", name);
    return widget;
  }

 private slots:
  void initTestCase() {
    // Whatever the machine's own locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(UseRussianInterface(*QApplication::instance()));
  }
  void init() {
    // Drops the singleton left by the previous case so each case starts from the settings filled
    // in here.
    TSingleton::DestroyInstance<TSettings>();
    TSettings& s = TSettings::GetInstance();
    s.fCompareTerrCodes = true;
    s.FCompareTerrCodesExtMode = true;
    s.FTerrCodeRightList.push_back(OneRight());
    // The form is built only after the settings are filled in.
    form = std::make_unique<TSettingsForm>();
    form->show();
  }
  void cleanup() {
    form.reset();
    TSingleton::DestroyInstance<TSettings>();
  }

  // A Qt linked into the program has no translations folder on the workstation: the
  // program carries its own copy of Qt's Russian texts.
  void qtRussianTextsTravelInsideTheProgram() {
    QTranslator builtIn;
    // Loaded from the program's own resources, not from a folder on the workstation.
    QVERIFY(builtIn.load("qtbase_ru", ":/translations"));
    QVERIFY(!builtIn.isEmpty());
    QCOMPARE(builtIn.translate("QPlatformTheme", "Cancel"), QString("Отмена"));
  }

  void deleteConfirmationHasRussianButtons() {
    W<QTabWidget>("PageControl1")->setCurrentIndex(1);
    // Lets the page switch take effect before the cell's on-screen rectangle is computed.
    QApplication::processEvents();
    QTableWidget* grid = W<QTableWidget>("sgRegNums");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(0, 1)).center());
    QStringList buttons;
    QTimer poll;
    poll.setInterval(5);
    // The click on the remove button blocks until the confirmation box closes; this timer records
    // its buttons and answers Cancel.
    connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr || !box->isVisible()) return;
      for (QAbstractButton* button : box->buttons()) buttons << button->text();
      box->button(QMessageBox::Cancel)->click();
    });
    poll.start();
    QTest::mouseClick(W<QPushButton>("bbRemoveRegNum_Adv"), Qt::LeftButton);
    // Sorted because the order of the buttons in the box can differ by platform.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"OK", "Отмена"}));
    // Cancel must leave the grid's rows untouched.
    QCOMPARE(grid->rowCount(), 2);
  }

  void stockButtonBoxIsRussian() {
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QString("Отмена"));
    QCOMPARE(box.button(QDialogButtonBox::Close)->text(), QString("Закрыть"));
  }

  // The folder dialogs of the main window, as it opens them.
  void folderDialogIsRussian() {
#ifdef Q_OS_WIN
    QSKIP("Windows shows its own folder dialog, in the language of the clerk's Windows");
#endif
    QString title;
    const QStringList texts = TextsOfDialog(
        [] {
          QFileDialog::getExistingDirectory(nullptr, "Выберите каталог с файлами ИС", QDir::tempPath(),
                                            QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
        },
        title);
    QCOMPARE(title, QString("Выберите каталог с файлами ИС"));
    QVERIFY2(texts.contains("Выбрать") && texts.contains("Отмена"), qPrintable(texts.join("|")));
    // English captions left over would mean part of the dialog was not translated.
    QVERIFY2(!texts.contains("Cancel") && !texts.contains("Choose") && !texts.contains("Look in:"),
             qPrintable(texts.join("|")));
  }

  // "Печать" of the error list.
  void printDialogIsRussian() {
#ifdef Q_OS_WIN
    QSKIP("Windows shows its own print dialog, in the language of the clerk's Windows");
#endif
    TErrListForm errors;
    errors.SetLines({"Проверьте путь к файлам Индивидуальных сведений! Такого каталога не существует!"});
    errors.show();
    QString title;
    const QStringList texts = TextsOfDialog(
        [&] { QTest::mouseClick(errors.findChild<QPushButton*>("bbPrint"), Qt::LeftButton); }, title);
    QCOMPARE(title, QString("Печать"));
    QVERIFY2(texts.contains("Отмена") && texts.contains("Свойства"), qPrintable(texts.join("|")));
    QVERIFY2(!texts.contains("Cancel") && !texts.contains("Properties"), qPrintable(texts.join("|")));
  }

  // The menu of every edit field, where the clerks paste registration numbers.
  void editMenusAreRussian() {
    QLineEdit edit;
    // The caller owns the menu this call returns; the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    // The part after the tab is the shortcut, so "Вставить\tCtrl+V" becomes "Вставить".
    for (const QAction* action : menu->actions()) texts << action->text().remove('&').section('\t', 0, 0);
    QVERIFY2(texts.contains("Вставить") && texts.contains("Копировать"), qPrintable(texts.join("|")));
  }

  void calendarsShowRussianMonthsAndDays() {
    QDateEdit* begin = W<QDateEdit>("dtpBegin");
    QCOMPARE(begin->locale().language(), QLocale::Russian);
    QCalendarWidget* calendar = begin->calendarWidget();
    QVERIFY(calendar != nullptr);
    // Month 12 and day 1 are December and Monday in QLocale's numbering.
    QCOMPARE(calendar->locale().standaloneMonthName(12), QString("декабрь"));
    QCOMPARE(calendar->locale().dayName(1, QLocale::ShortFormat), QString("пн"));
    QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
  }
};

// Creates the application object and runs each private slot; the moc include is needed because the
// class with Q_OBJECT is declared in this file.
QTEST_MAIN(TRussianInterfaceTest)
#include "russian_interface_test.moc"
