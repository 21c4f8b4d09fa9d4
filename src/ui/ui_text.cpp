#include "ui/ui_text.h"

#include <QFontDatabase>
#include <QStringList>

namespace morvel {

QFont FormFont() {
  QFont font(QStringLiteral("Tahoma"));
  if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
#ifdef Q_OS_WIN
    // Windows knows no family "Sans Serif" and would take whatever face comes
    // first; its own face for windows is the one to fall back on.
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
#else
    font = QFont(QStringLiteral("Sans Serif"));
#endif
  }
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  return font;
}

}  // namespace morvel
