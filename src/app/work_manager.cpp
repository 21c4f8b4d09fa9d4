/*
 * Prepares the process for a run and checks the run's parameters, in a common controller and its
 * headless descendant. The constructor picks the data folder: beside the program in portable mode,
 * else the user's data folder. Prepare then fixes the date formats, cleans that folder's Temp,
 * copies shipped defaults and reads the configuration, starts the logger, removes leftover
 * temporary protocols and loads the classifiers. The logger, the protocol cleanup and the list
 * update come after the configuration because they read settings it fills. CheckSettings gathers
 * every problem as a message instead of stopping at the first. The headless Prepare wraps the
 * common one, forces its mode and checks the parameters, then either runs doWork once or logs the
 * messages and sets exit code 21.
 */
#include "app/work_manager.h"

#include <system_error>

#include "app/command_line.h"
#include "app/searcher.h"
#include "base/exit_code.h"
#include "base/format_settings.h"
#include "base/paths.h"
#include "base/platform.h"
#include "base/run_folder.h"
#include "base/text.h"
#include "config/config_file.h"
#include "log/logger.h"
#include "protocol/protocol_former.h"
#include "verify/verification.h"

namespace morvel {
namespace {

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool FolderExists(const std::string& folder) {
  std::error_code ec;
  return std::filesystem::is_directory(PathFromUtf8(folder), ec);
}

// Shared by both registration-number checks, so the window shows the same text whichever of them
// fails.
const char kRegNumMessage[] = "Перед началом сверки укажите корректный регистрационный номер предприятия!";

}  // namespace

// fClassifiersScope is built from fClassifiers, which works only because fClassifiers is declared
// before it in the class and so is constructed first.
TWorkManager::TWorkManager(bool portableMode)
    : fSettings(TSettings::GetInstance()), fClassifiersScope(fClassifiers) {
  Log("***инициализация");
  FAppDataDir = portableMode ? ProgramFolder() : UserDataFolder();
  Log("***инициализация завершена");
}

TWorkManager::~TWorkManager() = default;

void TWorkManager::Prepare() {
  Log("***установка региональных стандартов");
  // These process-wide settings are what DateToStr and TryStrToDate read, so after this step they
  // write and expect dates such as "05.03.2024".
  FormatSettings().DateSeparator = '.';
  Log("---разделитель в дате \".\"");
  FormatSettings().ShortDateFormat = "dd.mm.yyyy";
  Log("---формат даты \"dd.mm.yyyy\"");
  FormatSettings().DecimalSeparator = '.';
  Log("---разделитель в времени \".\"");
  Log("***установка региональных стандартов завершено");

  const std::string temp = PathToUtf8(FAppDataDir / "Temp");
  Log("***удаление каталога \"" + temp + "\"");
  // Other runs of the same user may be at work in Temp: only what no live run
  // holds goes.
  CleanTempFolder(FAppDataDir / "Temp");
  Log("***удаление каталога \"" + temp + " завершено");

  Log("***чтение ini-файла");
  // The logger is started only after the configuration is read, because its Init takes the debug
  // flag and the date from fSettings.
  ReadIni();
  TSingleton::GetInstance<TLogger>().Init(WithTrailingSeparator(FAppDataDir / "logs"), fSettings.FDebug,
                                          fSettings.AppDate());
  Log("***чтение ini-файла завершено");

  // Must follow ReadIni, since the report folder it searches comes from the configuration file.
  RemoveLeftTemporaryProtocols();

  if (fSettings.FCrossAutoUpdate) UpdateCrossList();

  Log("***заполнение классификаторов");
  LoadClassifiers();
  Log("***заполнение классификаторов завершено");
}

void TWorkManager::RemoveLeftTemporaryProtocols() {
  // With no report folder configured there is nowhere to look, so nothing is removed.
  if (fSettings.FDirReport.empty()) return;
  for (const std::filesystem::path& file :
       RemoveTemporaryProtocolsOfEndedRuns(PathFromUtf8(fSettings.FDirReport), FAppDataDir / "Temp")) {
    Log("---удален временный протокол завершившегося запуска " + PathToUtf8(file));
  }
}

// Also reports on FHasXMLClassifiers, which LoadClassifiers sets, so it gives a true answer only
// after Prepare has loaded the classifiers.
std::vector<std::string> TWorkManager::CheckSettings() {
  const TSettings& s = fSettings;
  std::vector<std::string> messages;
  if (s.FRegNum.empty()) messages.push_back(kRegNumMessage);
  // The number becomes part of the protocol's file name: a separator or a character
  // Windows reserves would put the protocol elsewhere or into an NTFS stream.
  if (Contains(s.FRegNum, " ") || !IsPlainFileNamePart(s.FRegNum)) messages.push_back(kRegNumMessage);
  // The server's address, port and application name matter only when the comparison with the list
  // takes the list from the server.
  const bool fromServer = s.FCompareWithList && s.FUseUL;
  if (fromServer && s.FULMachine.empty()) {
    messages.push_back("Перед началом сверки укажите IP-адрес или имя сервера ПК \"Велано\"!");
  }
  if (fromServer && s.FULPort.empty()) messages.push_back("Перед началом сверки укажите порт сервера ПК \"Велано\"!");
  if (fromServer && s.FULAppName.empty()) {
    messages.push_back("Перед началом сверки укажите имя приложения ПК \"Велано\"!");
  }
  // At least one of the two checks must be on, or a run would verify nothing.
  if (!s.FCompareWithList && !s.fCompareTerrCodes) {
    messages.push_back(
        "Хоть один из параметров должен быть включенным: \"Проверка правомерности проставления терр. кодов\" "
        "или \"Делать сверку с Перечнем\"!");
  }
  // An empty path and a path that names no folder get different messages, so the user learns which
  // one to correct.
  if (s.FDirPD.empty()) {
    messages.push_back("Перед началом сверки укажите путь к файлам Индивидуальных сведений!");
  } else if (!FolderExists(s.FDirPD)) {
    messages.push_back("Проверьте путь к файлам Индивидуальных сведений! Такого каталога не существует!");
  }
  if (s.FDirReport.empty()) {
    messages.push_back("Перед началом сверки укажите каталог, где будет сохраняться протокол сверки!");
  } else if (!FolderExists(s.FDirReport)) {
    messages.push_back("Проверьте путь, где будет сохраняться протокол сверки! Такого каталога не существует!");
  }
  if (s.FCompareWithList && !s.FCompareWithListStaff && !s.FCompareWithListNameList) {
    messages.push_back(
        "Выберите хотя бы одну из опций сверки (Сверка ИС с Перечнем по позициям штатного расписания и/или "
        "Сверка ИС с поименным списком к Перечню)!");
  }
  if (!s.FHasXMLClassifiers) messages.push_back("Невозможно найти файл perech-vlmr-additional.xml, переустановите ПО!");
  return messages;
}


// Shipped defaults are copied first, so a first start reads them; fConfigRead turns true only
// after ReadConfigFile returns, so an exception leaves it false and ConfigRead then forbids a
// save.
void TWorkManager::ReadIni() {
  CopyDefaultFiles();
  ReadConfigFile(FAppDataDir, fSettings, [this](const std::string& line) { Log(line); });
  fConfigRead = true;
}

// On failure the reason is both logged as an error and kept for LastSaveFailure; a success leaves
// the last stored reason as it was.
bool TWorkManager::WriteIni() {
  std::string failure;
  if (WriteConfigFile(FAppDataDir, fSettings, &failure)) return true;
  Log("---" + failure, true);
  fLastSaveFailure = failure;
  return false;
}

void TWorkManager::CopyDefaultFile(const std::string& fileName) {
  // First-start defaults lie beside the program, like the other shipped files.
  std::error_code ec;
  const std::filesystem::path target = FAppDataDir / PathFromUtf8(fileName);
  // An existing file is never overwritten, so the user's own configuration and lists survive every
  // start.
  if (std::filesystem::exists(target, ec)) return;
  const std::filesystem::path source = ShippedDataFile(fileName);
  if (!std::filesystem::is_regular_file(source, ec)) return;
  // A failed copy is ignored; the reader then finds no file.
  std::filesystem::copy_file(source, target, ec);
}

void TWorkManager::CopyDefaultFiles() {
  CopyDefaultFile(kConfigFileName);
  CopyDefaultFile(kRightListFileName);
  CopyDefaultFile(kCrossingListFileName);
}

std::string TWorkManager::UpdateCrossList() { return std::string(); }

void TWorkManager::LoadClassifiers() {
  // Cleared first so that a reload does not keep entries from an earlier load.
  fClassifiers.Clear();
  fSettings.FHasXMLClassifiers =
      LoadClassifierFiles(fClassifiers, ShippedDataFile("perech-vlmr.xsd"),
                          ShippedDataFile("perech-vlmr-additional.xml"), [this](const std::string& line) { Log(line); });
}

// The searcher and its run folder are made before the common preparation, which cleans Temp.
void TWorkManagerBPI::Prepare() {
  // The calling system may end a run it no longer waits for: the run then
  // stops at its next step and ends as a failure, leaving nothing behind.
  NoteTerminationRequests();
  createSearcher();
  Log("//////////////////////////////////");
  Log("***чтение и проверка параметров сверки");
  TWorkManager::Prepare();
  fSettings.FMode = TMode::mBPI;
  if (fSettings.FRegNum.empty()) Log("Не найден рег. номер", true);
  // The headless mode has no choice of year or period, so both are zero and the log always shows 0
  // for them.
  fSettings.FYear = 0;
  fSettings.FPeriod = 0;
  Log("---установленный рег. номер " + fSettings.FRegNum);
  Log("---установленая дата " + IntToStr(fSettings.FYear));
  Log("---установленный период " + IntToStr(fSettings.FPeriod));
  Log("***проверка параметров сверки");
  // Resolves to the headless override, which adds the mode's own rules to the common ones.
  const std::vector<std::string> messages = CheckSettings();
  if (messages.empty()) {
    Log("***чтение и проверка параметров сверки завершено");
    SetProgress(&TWorkManagerBPI::ProgressBPI);
    // Set before doWork so the findings of this single run are left to the end of the process
    // instead of being freed.
    fLastRunOfProcess = true;
    doWork();
    return;
  }
  Log("***возникли ошибки в параметрах сверки", true);
  Log("-------------------------------", true);
  for (const std::string& message : messages) Log(message, true);
  Log("-------------------------------", true);
  // doWork is never reached here; the listed messages and exit code 21 are the whole outcome.
  SetExitCode(21);
}

std::vector<std::string> TWorkManagerBPI::CheckSettings() {
  // Common problems come first, then those specific to the headless mode.
  std::vector<std::string> messages = TWorkManager::CheckSettings();
  if (fSettings.FCompareWithList && !fSettings.FUseUL) {
    messages.push_back(
        "В режиме БПИ файл Перечня берется только из БД \"Велано ЛП\", поэтому при осуществлении сверки с "
        "Перечнем (в конфигурационном файле параметр WithList=1) необходимо установить параметр Connect=1 и "
        "указать параметры подключения к БД!");
  }
  if (fSettings.FAccumulateOption) {
    messages.push_back("В режиме БПИ опция \"Накопительным итогом\" не может быть использована!");
  }
  if (fSettings.FGetLastListFromUL) {
    messages.push_back("В режиме БПИ опция \"Брать последний актуальный Перечень\" не может быть использована!");
  }
  return messages;
}

// Always true, so a run in this mode is never asked to stop by its progress callback.
bool TWorkManagerBPI::ProgressBPI(int, int, int, const std::string&) { return true; }

}  // namespace morvel
