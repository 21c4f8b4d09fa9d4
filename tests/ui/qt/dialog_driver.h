// What the window tests use to drive dialogs as a user would.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include <functional>

// Types a text key by key. QTest::keyClicks takes Latin-1 only; Cyrillic letters
// arrive as key presses carrying their text, as a keyboard layout would send them.
inline void TypeText(QWidget* widget, const QString& text) {
  for (const QChar ch : text) {
    if (ch.unicode() < 128) {
      QTest::keyClick(widget, ch.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
}

// Answers the modal message boxes a window shows while a test drives it: each box
// is recorded and closed with the next queued button (OK when none is queued).
class MessageBoxAnswerer : public QObject {
 public:
  MessageBoxAnswerer() {
    fTimer.setInterval(5);
    QObject::connect(&fTimer, &QTimer::timeout, [this] { Poll(); });
    fTimer.start();
  }
  void Queue(QMessageBox::StandardButton button) { fAnswers.append(button); }
  QStringList texts;
  QList<QMessageBox::Icon> icons;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    texts.append(box->text());
    icons.append(box->icon());
    const QMessageBox::StandardButton answer = fAnswers.isEmpty() ? QMessageBox::Ok : fAnswers.takeFirst();
    QAbstractButton* button = box->button(answer);
    if (button != nullptr) {
      button->click();
    } else {
      box->reject();
    }
  }
  QTimer fTimer;
  QList<QMessageBox::StandardButton> fAnswers;
};

// Runs `answer` on the modal dialog that `action` opens (as soon as it shows), then
// lets `action` return; the dialog that answered is returned (null when none
// appeared, after which any dialog still open is rejected so the test ends).
inline QWidget* AnswerNextModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer) {
  QWidget* answered = nullptr;
  QTimer timer;
  timer.setInterval(10);
  QElapsedTimer waited;
  waited.start();
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible() && answered == nullptr) {
      answered = modal;
      timer.stop();
      answer(modal);
    } else if (waited.elapsed() > 10000) {
      timer.stop();
      if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
    }
  });
  timer.start();
  action();
  timer.stop();
  return answered;
}

// The named control that has the focus: the widget itself, or for an inner part
// (a date picker's edit, a tab widget's bar) the control it belongs to.
inline QString FocusName() {
  for (QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) return w->objectName();
  }
  return {};
}

// A key pressed as the keyboard sends it: to the open list or menu, else to the
// open modal dialog, else to the focus; `text` for a letter, which menus match.
inline void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) {
  QWidget* target = QApplication::activePopupWidget();
  if (target == nullptr) target = QApplication::activeModalWidget();
  if (target != nullptr && target->focusWidget() != nullptr) target = target->focusWidget();
  if (target == nullptr) target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeWindow();
  if (target == nullptr) return;
  QTest::sendKeyEvent(QTest::Click, target, Qt::Key(key), text, modifiers);
}

// What a window manager does when a dialog closes: the window it was opened from is
// active again, with the focus where it was.
inline bool Reactivate(QWidget* window) {
  window->activateWindow();
  return QTest::qWaitForWindowActive(window);
}

inline void Tab() { Press(Qt::Key_Tab); }
inline void BackTab() { Press(Qt::Key_Backtab, Qt::ShiftModifier); }

// Text typed into the focused control, key by key.
inline void Type(const QString& text) { TypeText(QApplication::focusWidget(), text); }

// The controls Tab visits from the one with the focus until it is back there.
inline QStringList TabChain() {
  QStringList names{FocusName()};
  for (int step = 0; step < 80; ++step) {
    Tab();
    if (FocusName() == names.front()) break;
    names << FocusName();
  }
  return names;
}
