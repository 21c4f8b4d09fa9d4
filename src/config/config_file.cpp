/*
 * Reads and writes MorvelConfig.ini by walking one table, kConfigKeys, whose entries each give a
 * section, a key, the TSettings member filled, and how that key defaults, is logged and is
 * written. ReadKey, WriteKey and LogText each dispatch on the member's type through std::visit, so
 * strings, Booleans, integers and dates share one loop. ReadConfigFile and WriteConfigFile walk
 * the table in order and, at the key flagged ListsFollow, also load or save the two text lists
 * beside the file. Writing builds every key in a TIniFile first and stores the file only with
 * UpdateFile after the loop.
 */
#include "config/config_file.h"

#include <system_error>
#include <type_traits>

#include "base/dates.h"
#include "base/platform.h"
#include "base/text.h"
#include "config/ini_file.h"

namespace morvel {
namespace {

using S = TSettings;
using D = TConfigDefault;

// The logged value of the List server entry, joined as machine:port/app; for example "srv", "8080"
// and "list4" give "srv:8080/list4".
std::string ListServerAddress(const TSettings& s) { return s.FULMachine + ":" + s.FULPort + "/" + s.FULAppName; }

// Reading goes down the table and logs where a key says so; writing goes down the
// same table, so a file made from nothing has its keys in this order.
const TConfigKey kConfigKeys[] = {
    {.Section = "Directories", .Key = "Perech", .Field = &S::FDirList, .DefaultKind = D::cdFolder,
     .LogPrefix = "---путь до перечня "},
    {.Section = "Directories", .Key = "IS", .Field = &S::FDirPD, .DefaultKind = D::cdFolder, .KeepCommandLine = true,
     .LogPrefix = "---путь до ИСов "},
    {.Section = "Directories", .Key = "Report", .Field = &S::FDirReport, .DefaultKind = D::cdFolder,
     .KeepCommandLine = true, .LogPrefix = "---путь до места сохранения протоколов "},

    {.Section = "SummListServer", .Key = "Name", .Field = &S::FULMachine},
    {.Section = "SummListServer", .Key = "Port", .Field = &S::FULPort},
    {.Section = "SummListServer", .Key = "App", .Field = &S::FULAppName, .Default = "list4",
     .LogPrefix = "---параметры подключения к Велано ", .LogValue = ListServerAddress},
    {.Section = "SummListServer", .Key = "SavePassw", .Field = &S::FSaveULPass, .Default = "0"},
    {.Section = "SummListServer", .Key = "GetLastList", .Field = &S::FGetLastListFromUL, .Default = "0",
     .LogPrefix = "---fGetLastList "},
    {.Section = "SummListServer", .Key = "Login", .Field = &S::FULLogin, .KeptWhen = &S::FSaveULPass},
    {.Section = "SummListServer", .Key = "Password", .Field = &S::FULPass, .KeptWhen = &S::FSaveULPass},
    {.Section = "SummListServer", .Key = "Connect", .Field = &S::FUseUL, .Default = "0",
     .LogPrefix = "---fPerechDBOption "},

    {.Section = "Variables", .Key = "Year", .Field = &S::FYear, .DefaultKind = D::cdCurrentYear,
     .LogPrefix = "---fYear "},
    {.Section = "Variables", .Key = "Period", .Field = &S::FPeriod, .Default = "4", .LogPrefix = "---fPeriod "},
    {.Section = "Variables", .Key = "PENS", .Field = &S::fPensOption, .Default = "0"},

    {.Section = "Options", .Key = "TerritoryControl", .Field = &S::fCompareTerrCodes, .Default = "0",
     .LogPrefix = "---fTerritoryControl "},
    {.Section = "Options", .Key = "TerritoryControlExtendedMode", .Field = &S::FCompareTerrCodesExtMode,
     .Default = "0", .ListsFollow = true},
    {.Section = "Options", .Key = "Staff", .Field = &S::FCompareWithListStaff, .Default = "1",
     .LogPrefix = "---fStaffOption "},
    {.Section = "Options", .Key = "NameList", .Field = &S::FCompareWithListNameList, .Default = "1",
     .LogPrefix = "---fNamesListOption "},
    {.Section = "Options", .Key = "Accumulate", .Field = &S::FAccumulateOption, .Default = "0",
     .LogPrefix = "---fAccumulateOption "},
    {.Section = "Options", .Key = "WithList", .Field = &S::FCompareWithList, .Default = "1",
     .LogPrefix = "---fMorvelWithList "},
    {.Section = "Options", .Key = "Debug", .Field = &S::FDebug, .Default = "0", .LogPrefix = "---fDebug "},
    {.Section = "Options", .Key = "CheckPerFormat", .Field = &S::FCheckPerFormat, .Default = "1",
     .LogPrefix = "---CheckPerFormat "},

    {.Section = "CrossListServer", .Key = "Login", .Field = &S::FCrossUserDB, .KeptWhen = &S::FCrossSavePass},
    {.Section = "CrossListServer", .Key = "Password", .Field = &S::FCrossPasswordDB, .KeptWhen = &S::FCrossSavePass},
    {.Section = "CrossListServer", .Key = "Name", .Field = &S::FCrossServerName},
    {.Section = "CrossListServer", .Key = "Port", .Field = &S::FCrossServerPort},
    {.Section = "CrossListServer", .Key = "Base", .Field = &S::FCrossServerBase},
    {.Section = "CrossListServer", .Key = "DateLastUpdate", .Field = &S::FCrossDateLastUpdate},
    {.Section = "CrossListServer", .Key = "AutoUpdate", .Field = &S::FCrossAutoUpdate, .Default = "0"},
    {.Section = "CrossListServer", .Key = "SavePassw", .Field = &S::FCrossSavePass, .Default = "0"},
};

// The form of each configuration log line: the prefix, then the value in double quotes.
std::string Quoted(const std::string& prefix, const std::string& value) { return prefix + "\"" + value + "\""; }

// Uses the error_code overload so a path that cannot be inspected counts as absent instead of
// raising.
bool FileExists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Only cdFolder and cdCurrentYear compute their default; cdText falls out of the switch to the
// entry's Default text.
std::string DefaultText(const TConfigKey& k) {
  switch (k.DefaultKind) {
    case D::cdFolder: return DefaultFolderSetting();
    case D::cdCurrentYear: return IntToStr(YearOf(Today()));
    case D::cdText: break;
  }
  return k.Default;
}

// Stores the key's value (or its default) into the setting.
void ReadKey(const TIniFile& ini, const TConfigKey& k, TSettings& s) {
  // The fallback is computed before the type dispatch, so even Booleans and integers take it as
  // text and parse it with StrToIntDef, where unparsable text gives 0.
  const std::string fallback = DefaultText(k);
  std::visit(
      [&](auto field) {
        using T = std::remove_cvref_t<decltype(s.*field)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // Only string settings honour KeepCommandLine: a folder already given on the command
          // line is left as it is and the file's value is not read.
          if (k.KeepCommandLine && !(s.*field).empty()) return;
          s.*field = ini.ReadString(k.Section, k.Key, fallback);
        } else if constexpr (std::is_same_v<T, bool>) {
          s.*field = ini.ReadBool(k.Section, k.Key, StrToIntDef(fallback, 0) != 0);
        } else if constexpr (std::is_same_v<T, int>) {
          s.*field = ini.ReadInteger(k.Section, k.Key, StrToIntDef(fallback, 0));
        } else {
          // Dates ignore the fallback: a missing key or a text TryDateStrToDateTime rejects both
          // leave the date 0.
          TDateTime value = 0;
          const std::optional<std::string> text = ini.Value(k.Section, k.Key);
          s.*field = text && TryDateStrToDateTime(*text, value) ? value : 0;
        }
      },
      k.Field);
}

void WriteKey(TIniFile& ini, const TConfigKey& k, const TSettings& s) {
  std::visit(
      [&](auto field) {
        using T = std::remove_cvref_t<decltype(s.*field)>;
        if constexpr (std::is_same_v<T, std::string>) {
          // For a credential, the value goes to the file only while the flag named by KeptWhen is
          // on; otherwise an empty value is written, so the key stays in the file.
          ini.WriteString(k.Section, k.Key, k.KeptWhen == nullptr || s.*k.KeptWhen ? s.*field : std::string());
        } else if constexpr (std::is_same_v<T, bool>) {
          ini.WriteBool(k.Section, k.Key, s.*field);
        } else if constexpr (std::is_same_v<T, int>) {
          ini.WriteInteger(k.Section, k.Key, s.*field);
        } else {
          ini.WriteString(k.Section, k.Key, DateTimeToDateStr(s.*field));
        }
      },
      k.Field);
}

// The value as the log shows it: Booleans as "-1" or "0", numbers in decimal.
std::string LogText(const TConfigKey& k, const TSettings& s) {
  // A LogValue function replaces the field's own text, as for the List server's address.
  if (k.LogValue != nullptr) return k.LogValue(s);
  return std::visit(
      [&](auto field) -> std::string {
        using T = std::remove_cvref_t<decltype(s.*field)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return s.*field;
        } else if constexpr (std::is_same_v<T, bool>) {
          return BoolLogText(s.*field);
        } else if constexpr (std::is_same_v<T, int>) {
          return IntToStr(s.*field);
        } else {
          return DateTimeToDateStr(s.*field);
        }
      },
      k.Field);
}

}  // namespace

std::string DefaultFolderSetting() {
#ifdef _WIN32
  return "c:\\";
#else
  return "/";
#endif
}

std::span<const TConfigKey> ConfigKeys() { return kConfigKeys; }

void ReadConfigFile(const std::filesystem::path& dataFolder, TSettings& s, const TLogLine& log) {
  // The path is logged before any key, so the log shows which file the following values came from.
  const std::filesystem::path iniPath = dataFolder / kConfigFileName;
  const TIniFile ini(PathToUtf8(iniPath));
  log(Quoted("---путь до файла настроек ", PathToUtf8(iniPath)));

  for (const TConfigKey& k : kConfigKeys) {
    ReadKey(ini, k, s);
    if (k.LogPrefix != nullptr) log(Quoted(k.LogPrefix, LogText(k, s)));
    // The two lists are loaded here, right after the ListsFollow key, so their log line stands in
    // the table's order.
    if (!k.ListsFollow) continue;
    const std::filesystem::path rightList = dataFolder / kRightListFileName;
    log(Quoted("---fTerrCodeRightList ", PathToUtf8(rightList)));
    // A list file that is absent is skipped and leaves the setting's list as it was; its path is
    // logged either way.
    if (FileExists(rightList)) s.TerrCodeRightListLoadFromFile(PathToUtf8(rightList));
    const std::filesystem::path crossList = dataFolder / kCrossingListFileName;
    if (FileExists(crossList)) s.CrossListLoadFromFile(PathToUtf8(crossList));
  }
}

bool WriteConfigFile(const std::filesystem::path& dataFolder, TSettings& s, std::string* failure) {
  const std::string fileName = PathToUtf8(dataFolder / kConfigFileName);
  std::string why;
  try {
    TIniFile ini(fileName);
    // A list save raising an exception leaves the loop before UpdateFile, so the configuration
    // file keeps its old contents while a list already saved stays saved.
    for (const TConfigKey& k : kConfigKeys) {
      WriteKey(ini, k, s);
      if (!k.ListsFollow) continue;
      s.TerrCodeRightListSaveToFile(PathToUtf8(dataFolder / kRightListFileName));
      s.CrossListSaveToFile(PathToUtf8(dataFolder / kCrossingListFileName));
    }
    // UpdateFile returning false is reported with a fixed message naming the file; an exception
    // gives its own message instead.
    if (ini.UpdateFile()) return true;
    why = "Не удалось сохранить файл \"" + fileName + "\": файл открыт в другой программе или недоступен для записи";
  } catch (const std::exception& e) {
    why = e.what();
  }
  // `failure` is optional; without it the caller learns only the false result.
  if (failure != nullptr) *failure = why;
  return false;
}

}  // namespace morvel
