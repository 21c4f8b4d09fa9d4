// Pictures of every window for the documentation and for checking the layout:
// prepares the windowed controller on the configuration of the data folder (the
// script points it at the demo settings), shows each window and writes what it
// shows as a PNG file.
//
//   morvel-screenshots <output folder>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "app/searcher.h"
#include "config/settings.h"
#include "log/logger.h"
#include "ui/about_box.h"
#include "ui/err_list_form.h"
#include "ui/login_form.h"
#include "ui/main_window.h"
#include "ui/russian_interface.h"
#include "ui/settings_form.h"
#include "ui/work_manager_form.h"

namespace {

bool Save(QWidget* widget, const QString& folder, const QString& name) {
  widget->show();
  widget->raise();
  widget->activateWindow();
  if (!QTest::qWaitForWindowExposed(widget, 5000)) std::fprintf(stderr, "not exposed: %s\n", qPrintable(name));
  QTest::qWait(150);
  const QString file = QDir(folder).filePath(name + ".png");
  if (!widget->grab().save(file)) {
    std::fprintf(stderr, "morvel-screenshots: cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

bool SaveShown(QWidget* widget, const QString& folder, const QString& name) {
  QTest::qWait(150);
  const QString file = QDir(folder).filePath(name + ".png");
  // A drop-down is pictured over the window it drops from, as the screen shows both.
  QPixmap picture = widget->grab();
  if (widget->windowType() == Qt::Popup && widget->parentWidget() != nullptr && widget->screen() != nullptr) {
    const QRect area = widget->parentWidget()->window()->frameGeometry().united(widget->frameGeometry());
    picture = widget->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
  }
  if (!picture.save(file)) {
    std::fprintf(stderr, "morvel-screenshots: cannot write %s\n", qPrintable(file));
    return false;
  }
  std::printf("%s\n", qPrintable(file));
  return true;
}

// The dialog or drop-down that `open` shows (a modal one keeps `open` from
// returning until it is closed): pictured as soon as it shows, then closed.
bool SaveOpened(const std::function<void()>& open, const QString& folder, const QString& name) {
  bool saved = false;
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* shown = QApplication::activePopupWidget();
    if (shown == nullptr) shown = QApplication::activeModalWidget();
    if (shown == nullptr || !shown->isVisible() || seen) return;
    seen = true;
    poll.stop();
    saved = SaveShown(shown, folder, name);
    if (auto* dialog = qobject_cast<QDialog*>(shown)) {
      dialog->reject();
    } else {
      shown->close();
    }
  });
  poll.start();
  open();
  // A drop-down returns at once and shows a moment later.
  if (!seen && !QTest::qWaitFor([&] { return seen; }, 5000)) poll.stop();
  if (!seen) std::fprintf(stderr, "morvel-screenshots: %s did not show\n", qPrintable(name));
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: morvel-screenshots <output folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(folder);
  int appArgc = 1;
  QApplication app(appArgc, argv);
  // As the program's own start-up: Qt's dialogs in Russian.
  morvel::UseRussianInterface(app);
  try {
    morvel::TSettings::GetInstance();
    morvel::TSingleton::GetInstance<morvel::TLogger>();
    morvel::TWorkManagerForm manager(false, appArgc, argv);
    manager.TWorkManager::Prepare();
    manager.CreateWindows();
    morvel::TMainWindow* window = manager.MainWindow();
    // The number offered first for the demo records, picked as a user would.
    if (window->ComboBox1->count() > 0) window->ComboBox1Change(0);
    bool ok = Save(window, folder, "main-window");
    // The same window with the List taken from a folder instead of the server.
    const bool useServer = window->cbPerechDB->isChecked();
    window->cbPerechDB->setChecked(!useServer);
    ok = Save(window, folder, useServer ? "main-window-list-folder" : "main-window-list-server") && ok;
    window->cbPerechDB->setChecked(useServer);
    // The numbers found in the folder, opened from the number edit by the keyboard.
    window->ERegNum->setFocus();
    ok = SaveOpened([&] { QTest::keyClick(window->ERegNum, Qt::Key_Down); }, folder, "main-window-number-list") && ok;
    // A run waiting for the List server, with the stop it offers.
    window->ProgressUpdate(0, 600, 170, morvel::kProgressListServerWait);
    window->BitBtnStop->show();
    ok = Save(window, folder, "main-window-waiting-for-server") && ok;
    window->BitBtnStop->hide();
    window->ProgressUpdate(0, 1, 1, "Готово!");
    // The folder dialog of the records' folder.
#ifdef Q_OS_WIN
    std::printf("dialog-folder: Windows' own dialog, not pictured\n");
#else
    ok = SaveOpened([&] { window->BitBtn3->click(); }, folder, "dialog-folder") && ok;
#endif

    // The settings dialog, one picture per page; shown without its own loop.
    QDialog* settings = window->SettingsForm;
    settings->setModal(false);
    settings->show();
    if (auto* pages = settings->findChild<QTabWidget*>()) {
      for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        ok = Save(settings, folder, QString("settings-page-%1").arg(i + 1)) && ok;
        // The rights page once more in its extended form, the grid with codes and dates.
        auto* extended = pages->widget(i)->findChild<QCheckBox*>("cbAdvancedNordCheck");
        if (extended != nullptr && extended->isVisible() && !extended->isChecked()) {
          extended->click();
          ok = Save(settings, folder, QString("settings-page-%1-extended").arg(i + 1)) && ok;
          extended->click();
        }
      }
    } else {
      ok = Save(settings, folder, "settings") && ok;
    }
    // The stock dialogs of the settings: the question before a deletion, an error
    // message, the calendar of a date picker.
    if (auto* pages = settings->findChild<QTabWidget*>("PageControl1")) {
      pages->setCurrentIndex(1);
      auto* extended = settings->findChild<QCheckBox*>("cbAdvancedNordCheck");
      auto* grid = settings->findChild<QTableWidget*>("sgRegNums");
      if (extended != nullptr && grid != nullptr && grid->rowCount() > 1) {
        if (!extended->isChecked()) extended->click();
        grid->setCurrentCell(0, 1);
        ok = SaveOpened([&] { settings->findChild<QPushButton*>("bbRemoveRegNum_Adv")->click(); }, folder,
                        "dialog-delete-confirmation") &&
             ok;
        ok = SaveOpened([&] { settings->findChild<QPushButton*>("bbAddRegNum_Adv")->click(); }, folder,
                        "dialog-error-message") &&
             ok;
        auto* begin = settings->findChild<QDateEdit*>("dtpBegin");
        const QPoint arrow(begin->width() - 8, begin->height() / 2);
        ok = SaveOpened([&] { QTest::mouseClick(begin, Qt::LeftButton, {}, arrow); }, folder, "calendar") && ok;
      }
    }
    settings->hide();

    window->LoginForm->setModal(false);
    window->LoginForm->show();
    QTest::keyClicks(window->LoginForm->findChild<QLineEdit*>("eLogin"), "clerk");
    QTest::keyClicks(window->LoginForm->findChild<QLineEdit*>("ePassword"), "secret");
    ok = Save(window->LoginForm, folder, "login") && ok;
    window->LoginForm->hide();

    // The error list as a start with unusable folders fills it.
    const std::vector<std::string> problems = {
        "Перед началом сверки укажите корректный регистрационный номер предприятия!",
        "Проверьте путь к файлам Индивидуальных сведений! Такого каталога не существует!",
        "Выберите хотя бы одну из опций сверки (Сверка ИС с Перечнем по позициям штатного расписания и/или "
        "Сверка ИС с поименным списком к Перечню)!"};
    QStringList lines;
    for (const std::string& p : problems) lines << QString::fromStdString(p);
    window->ErrListForm->SetLines(lines);
    ok = Save(window->ErrListForm, folder, "error-list") && ok;
#ifdef Q_OS_WIN
    // Windows' folder and print dialogs are Windows' own windows, not Qt's, and
    // have no picture here (wine without a printer does not even open the latter).
    std::printf("dialog-print: Windows' own dialog, not pictured\n");
#else
    ok = SaveOpened([&] { window->ErrListForm->findChild<QPushButton*>("bbPrint")->click(); }, folder,
                    "dialog-print") &&
         ok;
#endif
    window->ErrListForm->hide();

    window->AboutBox->setModal(false);
    ok = Save(window->AboutBox, folder, "about") && ok;
    window->AboutBox->hide();
    window->close();
    return ok ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morvel-screenshots: %s\n", e.what());
    return 1;
  }
}
