// What the window tests share: one QApplication for the whole program, a fresh
// data folder with fresh singletons per test, the open requests the windows make,
// and answering the modal dialog a click opens.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "ui/desktop_opener.h"
#include "ui/qt/dialog_driver.h"

// Failures show texts as text, not as the bytes of the object.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << "{\"" << texts.join("\", \"").toStdString() << "\"}";
}

namespace morvel::test {

class WindowTest : public ::testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  std::filesystem::path DataFolder() const { return home.path() / "Morvel"; }
  // The local files and folders the windows asked the desktop to open.
  std::vector<std::filesystem::path> OpenedPaths() const;

  TempDir home;
  std::vector<QUrl> opened;
  int argc = 1;
  char name[8] = "morvel";
  char* argv[2] = {name, nullptr};

 private:
  TUrlOpener fPreviousOpener;
};

// Answering the modal dialog a key or click opens, as the dialog tests do.
using ::AnswerNextModal;

// Picks the entry with that text in a drop-down list the way a user does: opens
// the list and clicks the entry.
void ChooseItem(QComboBox* combo, const QString& text);

QStringList Items(const QComboBox* combo);

// Clicks a check box or radio button on its box, where a user clicks: the middle
// of a wide one may lie past its caption, where a click does nothing.
void ClickBox(QAbstractButton* box);

}  // namespace morvel::test
