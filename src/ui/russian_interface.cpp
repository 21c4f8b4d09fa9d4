/*
 * Makes the windowed mode use Russian Qt texts and a Russian default locale at startup. The
 * built-in translations resource is registered when it is compiled in, and the default locale is
 * set before any file is looked for. The first of three folders that holds the translation file
 * wins, and the translator is then given to the application as its parent and installed.
 */
#include "ui/russian_interface.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <memory>

#include "base/paths.h"
#include "ui/desktop_opener.h"

#ifdef MORVEL_QT_TRANSLATIONS_BUILT_IN
// Outside any namespace, as Qt's macro requires.
static void RegisterBuiltInTranslations() { Q_INIT_RESOURCE(morvel_qt_translations); }
#else
static void RegisterBuiltInTranslations() {}
#endif

namespace morvel {
namespace {

const QString kQtTranslations = QStringLiteral("qtbase_ru");

// Beside the program first, then the copy built into it, then Qt's own folder.
QStringList TranslationFolders() {
  return {QtPath(ProgramFolder()), QStringLiteral(":/translations"),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

// Tries the folders in order and stops at the first one that loads. A later folder is never tried
// once an earlier one succeeds.
bool LoadQtTranslations(QTranslator& translator) {
  for (const QString& folder : TranslationFolders()) {
    if (translator.load(kQtTranslations, folder)) return true;
  }
  return false;
}

}  // namespace

bool UseRussianInterface(QCoreApplication& application) {
  RegisterBuiltInTranslations();
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  auto translator = std::make_unique<QTranslator>();
  // On failure the unique_ptr destroys the unused translator. The Russian locale set above stays
  // in force.
  if (!LoadQtTranslations(*translator)) return false;
  // Parenting to the application before release ties the translator's lifetime to it. release()
  // only hands the raw pointer on for installation.
  translator->setParent(&application);
  return QCoreApplication::installTranslator(translator.release());
}

}  // namespace morvel
