// The search of a run over real folders, real archives and the reference List
// server on the loopback interface: which files become packs and sets, which are
// passed over and why, and which List each set gets.
#include "app/searcher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/server_process.h"
#include "base/exit_code.h"
#include "config/classifiers.h"
#include "config/settings.h"
#include "log/logger.h"
#include "pack_writer.h"
#include "support/test_support.h"
#include "synthetic_employer.h"
#include "xml/http_get.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The registration number every generated pack and List carries by default; SetUp puts it into
// Settings().FRegNum, so a pack or List with any other number belongs to another employer and is
// left out.
const std::string kRegNum = "099-001-000123";

// A small List of the employer: one position, no nominal list.
std::string ListXml(int year, const std::string& months, const std::string& cumulative = "0",
                    const std::string& regNum = kRegNum) {
  // The months and cumulative arguments go into their attributes exactly as given, so callers can
  // write an empty value or "0". With months "0", the List file in
  // TheLaterOfTwoListFilesIsTheSetsList reads with fPeriod 4, the same period as "12".
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Перечень ОтчетныйГод=\"" + std::to_string(year) +
         "\" ОтчетныйПериод=\"" + months + "\" НакопитИтогом=\"" + cumulative +
         "\" Тип=\"ИСХОДНЫЙ\">\n<Предприятие РегНомер=\"" + regNum +
         "\" Наименование=\"АО Тест\">\n<Подразделение Номер=\"1\">\n<Позиция ДатаНач=\"01.01." +
         std::to_string(year) +
         "\"><ОснованиеЛьготы>27-1</ОснованиеЛьготы><КоличествоШтат>1</КоличествоШтат></Позиция>\n"
         "</Подразделение>\n</Предприятие>\n</Перечень>\n";
}

// Each test gets a fresh temporary folder holding is, lists and work, a new logger writing under
// it, and new settings pointing at those folders. Only the classifiers are shared across tests.
class SearcherTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // ListFitTest derives from this fixture, so gtest calls this a second time for that suite; the
    // guard keeps the classifiers from being loaded twice.
    if (sClassifiers != nullptr) return;
    sClassifiers = new TClassifiers();  // lives for the whole test program
    // The schema and the additional classifier file are read from the source tree's data folder.
    // The callback drops every load message.
    const fs::path data = fs::path(MORVEL_SOURCE_DIR) / "data";
    LoadClassifierFiles(*sClassifiers, data / "perech-vlmr.xsd", data / "perech-vlmr-additional.xml",
                        [](const std::string&) {});
  }

  void SetUp() override {
    // The singletons are destroyed before use, so a log file name or a setting changed by an
    // earlier test (FYear, FPeriod, FUseUL) cannot leak into this one.
    TSingleton::DestroyInstance<TLogger>();
    // The log lives under this test's folder, so Log() sees only this test's entries.
    TSingleton::GetInstance<TLogger>().Init((dir.path() / "logs").string() + "/", true, "search");
    TSingleton::DestroyInstance<TSettings>();
    TSettings& s = Settings();
    s.FRegNum = kRegNum;
    s.FDirPD = is.string();
    s.FDirList = lists.string();
    s.FMode = TMode::mWindow;
    fs::create_directories(is);
    fs::create_directories(lists);
    fs::create_directories(work);
    // The exit code is global state; it is reset so a code left by an earlier test is not read as
    // this search's result.
    SetExitCode(0);
    // Created after the settings, and released first in TearDown.
    fScope = std::make_unique<TClassifiersScope>(*sClassifiers);
  }

  void TearDown() override {
    fScope.reset();
    TSingleton::DestroyInstance<TSettings>();
    TSingleton::DestroyInstance<TLogger>();
    SetExitCode(0);
    // The timeouts are restored to 10s and 60s because ADeadOrHangingServerGives21WithinTheTimeout
    // lowers them, and destroying the settings does not touch them.
    SetHttpTimeouts(10s, 60s);
  }

  static TSettings& Settings() { return TSettings::GetInstance(); }

  // The file is read again on every call, so each check sees everything written up to that point.
  std::string Log() const { return test::ReadFile(TSingleton::GetInstance<TLogger>().FileName()); }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }
  // An entry that ends with exactly that text.
  bool LoggedLine(const std::string& text) const {
    const std::string log = Log();
    // Both line endings are accepted, so the check holds whichever the logger writes. Requiring
    // the ending means "***поиск Перечня" does not match a longer line that only starts with it.
    return log.find(text + "\r\n") != std::string::npos || log.find(text + "\n") != std::string::npos;
  }

  // A generated pack of the employer (or of `regNum`).
  static std::string PackXml(gen::TGenForm form, int year, const std::function<void(gen::TPackOptions&)>& tweak = {},
                             std::uint64_t seed = 1, const std::string& regNum = kRegNum, int blocks = 1) {
    // Three persons over two periods. Tests pass a different seed for each file placed in the same
    // folder.
    gen::TSynthOptions model;
    model.persons = 3;
    model.periods = 2;
    model.year = year;
    model.seed = seed;
    model.regNum = regNum;
    gen::TPackOptions pack;
    pack.form = form;
    // The form's default period code is set first, then tweak may override it. ReportingWindow
    // runs after tweak, so the persons' months follow the overridden code: for example, the szv64
    // of 2013 with period code 2.
    pack.periodCode = gen::DefaultPeriodCode(form, year);
    // AnEfsFileIsSplitByYear passes 2, and its one file yields sets for both 2023 and 2024.
    pack.efsBlocks = blocks;
    if (tweak) tweak(pack);
    gen::ReportingWindow(form, year, pack.periodCode, model.firstMonth, model.lastMonth);
    std::ostringstream out;
    gen::WritePack(gen::MakeEmployer(model), pack, out);
    return out.str();
  }

  std::unique_ptr<TSearcher> Search() {
    auto searcher = std::make_unique<TSearcher>(work);
    // Each callback call is recorded as "min,max,curr message", for example "0,0,0 Поиск
    // файлов...". The callback always returns true.
    searcher->managerProgress = [this](int min, int max, int curr, const std::string& message) {
      progress.push_back(std::to_string(min) + "," + std::to_string(max) + "," + std::to_string(curr) + " " +
                         message);
      return true;
    };
    // Run is the whole search; tests then inspect the returned searcher's sets, errors and file
    // lists.
    searcher->Run();
    return searcher;
  }

  static std::vector<std::string> Messages(const TSearcher& s) {
    std::vector<std::string> texts;
    // The texts keep the order in which the search recorded them.
    for (const auto& m : s.fSearchErrors) texts.push_back(m->FMessage);
    return texts;
  }

  // Returns the first set with that year and period, or nullptr. Callers assert non-null before
  // using it.
  static TSet* SetOf(const TSearcher& s, int year, int period) {
    for (const auto& set : s.fSets) {
      if (set->FYear == year && set->FPeriod == period) return set.get();
    }
    return nullptr;
  }

  void UseServer(int port) {
    Settings().FUseUL = true;
    Settings().FULMachine = "127.0.0.1";
    Settings().FULPort = std::to_string(port);
    // The app name becomes the first path segment of every request: "GET /list4/GetList?...".
    Settings().FULAppName = "list4";
  }

  static TClassifiers* sClassifiers;
  test::TempDir dir;
  // Members are initialised in declaration order, so dir exists before these paths are built from
  // it. SetUp creates the folders.
  fs::path is = dir / "is";
  fs::path lists = dir / "lists";
  fs::path work = dir / "work";
  // A new fixture object is made for each test, so this starts empty every time.
  std::vector<std::string> progress;
  std::unique_ptr<TClassifiersScope> fScope;
};

TClassifiers* SearcherTest::sClassifiers = nullptr;

// An empty input folder gives two messages, exit code 10 and no sets. The List search is never
// reached, so no line ends with its marker.
TEST_F(SearcherTest, AFolderWithoutFilesEndsTheSearchWithTen) {
  auto s = Search();
  EXPECT_EQ(Messages(*s), (std::vector<std::string>{"Xml-файлы не найдены", "Необходимые Xml-файлы не найдены"}));
  EXPECT_EQ(ExitCode(), 10);
  EXPECT_TRUE(s->fSets.empty());
  EXPECT_FALSE(LoggedLine("***поиск Перечня"));
  EXPECT_TRUE(Logged("---Необходимые Xml-файлы не найдены"));
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[0], "0,0,0 Поиск файлов...");
  EXPECT_EQ(progress[1], "0,0,0 Xml-файлы не найдены");
}

// With the year set to 2019, a-2019 becomes the initial pack and c-korr, a correction for 2019
// filed in 2020, becomes the correction pack of the same set. b-2018 fails the year test, and the
// other employer's pack yields no set.
TEST_F(SearcherTest, YearFilterKeepsTheYearAndItsCorrections) {
  Settings().FYear = 2019;
  test::WriteFile(is / "a-2019.xml", PackXml(gen::TGenForm::szvStag, 2019));
  test::WriteFile(is / "b-2018.xml", PackXml(gen::TGenForm::szvStag, 2018, {}, 2));
  test::WriteFile(is / "c-korr.xml", PackXml(gen::TGenForm::szvKorr, 2019, [](gen::TPackOptions& p) {
                    p.filingYear = 2020;
                  }, 3));
  test::WriteFile(is / "PFR-ZHV-2018.xml", PackXml(gen::TGenForm::szvStag, 2018, {}, 4));
  test::WriteFile(is / "other-employer.xml", PackXml(gen::TGenForm::szvStag, 2019, {}, 5, "099-002-000456"));
  test::WriteFile(is / "ЖУВ_junk.xml", "this is no XML");
  auto s = Search();
  EXPECT_EQ(ExitCode(), 0);
  EXPECT_TRUE(Logged("***год пачки не совпадает с выбранным в настройках годом (2018)"));
  ASSERT_EQ(s->fSets.size(), 1u);
  // The annual szvStag of 2019 forms a set with period 4.
  TSet* set = SetOf(*s, 2019, 4);
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->InitPacks().size(), 1u);
  ASSERT_EQ(set->CorrPacks().size(), 1u);
  EXPECT_EQ(fs::path(set->InitPacks()[0]->FileName).filename(), "a-2019.xml");
  EXPECT_EQ(fs::path(set->CorrPacks()[0]->FileName).filename(), "c-korr.xml");
  // Passed-over files are listed when their names mark them as the fund's.
  std::vector<std::string> discarded;
  for (const auto& f : s->fDiscardedPDFiles) discarded.push_back(fs::path(f).filename().string());
  std::sort(discarded.begin(), discarded.end());
  // Only the two files whose names match the fund's naming are discarded; b-2018 is passed over
  // without being listed.
  EXPECT_EQ(discarded, (std::vector<std::string>{"PFR-ZHV-2018.xml", "ЖУВ_junk.xml"}));
  // Packs read are no List files; the foreign and broken ones stay candidates.
  for (const auto& f : s->fAllXMLFiles[TXMLFileType::xftList]) {
    const std::string name = fs::path(f).filename().string();
    EXPECT_TRUE(name == "b-2018.xml" || name == "other-employer.xml") << name;
  }
  // Progress over the files, walked from the last.
  EXPECT_NE(std::find(progress.begin(), progress.end(), "0,6,1 Поиск ИС: " + (is / "ЖУВ_junk.xml").string()),
            progress.end());
}

// With the period set to 2, the annual pack's 12 months do not match and it is passed over. The
// szv64 of 2013 with period code 2 matches and forms set (2013, 2).
TEST_F(SearcherTest, PeriodFilterCountsTheMonthsOfThePack) {
  Settings().FPeriod = 2;
  test::WriteFile(is / "annual.xml", PackXml(gen::TGenForm::szvStag, 2019));
  test::WriteFile(is / "q2.xml", PackXml(gen::TGenForm::szv64, 2013, [](gen::TPackOptions& p) { p.periodCode = 2; }));
  auto s = Search();
  EXPECT_TRUE(Logged("***период пачки не совпадает с выбранным в настройках периодом (12 месяцев)"));
  ASSERT_EQ(s->fSets.size(), 1u);
  EXPECT_NE(SetOf(*s, 2013, 2), nullptr);
  EXPECT_EQ(ExitCode(), 0);
}

// A ЕФС-1 file with two blocks, starting in 2023, yields two sets with period 0: one for 2023 and
// one for 2024.
TEST_F(SearcherTest, AnEfsFileIsSplitByYear) {
  test::WriteFile(is / "efs.xml", PackXml(gen::TGenForm::efs1, 2023, {}, 7, kRegNum, 2));
  {
    auto s = Search();
    ASSERT_EQ(s->fSets.size(), 2u);
    TSet* first = SetOf(*s, 2023, 0);
    TSet* second = SetOf(*s, 2024, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->InitPacks().size(), 1u);
    ASSERT_EQ(second->InitPacks().size(), 1u);
    // Every person has a period in each year; no period is in both packs.
    for (TSet* set : {first, second}) {
      const TPack& pack = *set->InitPacks()[0];
      EXPECT_EQ(pack.Workers.size(), 3u);
      for (const auto& w : pack.Workers) {
        for (const auto& p : w->WorkPeriods) EXPECT_EQ(p->Year, set->FYear);
      }
      // Checked on each half of the split, so each half counts only its own persons with a benefit
      // basis, not the whole file's.
      EXPECT_EQ(pack.FLgotWorkerCount,
                std::count_if(pack.Workers.begin(), pack.Workers.end(), [](const auto& w) { return w->HasLgotBasis; }));
      EXPECT_EQ(pack.HasLgot, pack.FLgotWorkerCount > 0);
    }
    EXPECT_TRUE(Logged("---пачка добавлена в новый сет: 0.2023"));
    EXPECT_TRUE(Logged("---пачка добавлена в новый сет: 0.2024"));
  }
  // The year test never passes over a ЕФС-1 file; the persons are read only
  // for the configured year.
  SetExitCode(0);
  // With the year set to 2024, only the 2024 half is kept.
  Settings().FYear = 2024;
  {
    auto s = Search();
    ASSERT_EQ(s->fSets.size(), 1u);
    EXPECT_NE(SetOf(*s, 2024, 0), nullptr);
  }
  // The period test does pass it over: its header has no period.
  SetExitCode(0);
  // FYear goes back to 0, as in the first search, so the period test alone decides.
  Settings().FYear = 0;
  Settings().FPeriod = 1;
  auto s = Search();
  EXPECT_TRUE(s->fSets.empty());
  // No set at all ends with code 10, as with an empty folder.
  EXPECT_EQ(ExitCode(), 10);
}

TEST_F(SearcherTest, ArchivesAreUnpackedEachIntoItsOwnFolder) {
  const std::string first = PackXml(gen::TGenForm::szvStag, 2019, {}, 11);
  const std::string second = PackXml(gen::TGenForm::szvStag, 2019, [](gen::TPackOptions& p) { p.packNumber = "13"; }, 12);
  // one.zip holds the pack inside a subfolder along with a List, two.ZIP has an upper-case
  // extension, evil.zip has an entry name that climbs out with "..", and broken.zip is not an
  // archive.
  test::WriteStoredZip(is / "one.zip", {{"docs/pack.xml", first, false}, {"Перечень.xml", ListXml(2019, "12"), true}});
  test::WriteZip(is / "two.ZIP", {{"pack.xml", second}});
  test::WriteZip(is / "evil.zip", {{"../escaped.xml", "<not-a-pack/>"}});
  test::WriteFile(is / "broken.zip", "PK but nothing more");
  auto s = Search();
  EXPECT_EQ(ExitCode(), 0);
  ASSERT_EQ(s->fSets.size(), 1u);
  TSet& set = *s->fSets[0];
  ASSERT_EQ(set.InitPacks().size(), 2u);
  // Both entries are named pack.xml, so each archive must be unpacked into its own folder under
  // work, or the second would overwrite the first.
  EXPECT_NE(set.InitPacks()[0]->FileName, set.InitPacks()[1]->FileName);
  for (const auto& pack : set.InitPacks()) {
    EXPECT_EQ(fs::path(pack->FileName).filename(), "pack.xml");
    // Each pack sits one level below work: work/<folder>/pack.xml.
    EXPECT_EQ(fs::path(pack->FileName).parent_path().parent_path(), work);
  }
  // The List came out of the archive of the packs' folder.
  ASSERT_NE(set.List(), nullptr);
  EXPECT_EQ(fs::path(set.List()->fFileName).filename(), "Перечень.xml");
  // The climbing name is cut to its file name and stays in its archive's folder.
  EXPECT_FALSE(fs::exists(dir / "escaped.xml"));
  EXPECT_FALSE(fs::exists(work / "escaped.xml"));
  const std::string log = Log();
  // evil.zip raises no unpacking error: its entry is only renamed. broken.zip is logged as not
  // unpacked.
  EXPECT_EQ(log.find("---архив не распакован (" + (is / "evil.zip").string() + "): "), std::string::npos);
  EXPECT_NE(log.find("---архив не распакован (" + (is / "broken.zip").string() + "): "), std::string::npos);
}

// Two Lists fit the 2019 set of this employer; the one later in name order, 2-second.xml, is
// taken. 3-other-year and 4-other-employer do not fit.
TEST_F(SearcherTest, TheLaterOfTwoListFilesIsTheSetsList) {
  test::WriteFile(is / "pack.xml", PackXml(gen::TGenForm::szvStag, 2019));
  test::WriteFile(lists / "1-first.xml", ListXml(2019, "12"));
  test::WriteFile(lists / "2-second.xml", ListXml(2019, "0"));
  test::WriteFile(lists / "3-other-year.xml", ListXml(2018, "12"));
  test::WriteFile(lists / "4-other-employer.xml", ListXml(2019, "12", "0", "099-009-000999"));
  auto s = Search();
  ASSERT_EQ(s->fSets.size(), 1u);
  ASSERT_NE(s->fSets[0]->List(), nullptr);
  EXPECT_EQ(s->fSets[0]->List()->fFileName, (lists / "2-second.xml").string());
  EXPECT_TRUE(s->fSets[0]->List()->fIsFile);
  // A List with months "0" reads as period 4, like an annual List.
  EXPECT_EQ(s->fSets[0]->List()->fPeriod, 4);
}

// A List file whose order defeats the reading on the way (a season of the
// enterprise after its first subdivision, which counts for the subdivisions
// read before) is read again whole: the person read on the way before the
// season came keeps the period it had in the file.
TEST_F(SearcherTest, AListFileTheWayReadingCannotTrustKeepsItsPersonsPeriods) {
  test::WriteFile(is / "pack.xml", PackXml(gen::TGenForm::szvStag, 2019));
  const std::string names =
      "<ПоименныйСписок><Работник СтраховойНомер=\"112-233-445 95\" Фамилия=\"Сидоров\" Имя=\"Олег\">"
      "<ПериодРаботы ДатаНач=\"01.10.2019\" ДатаКон=\"31.12.2019\"><ОснованиеЛьготы>27-1</ОснованиеЛьготы>"
      "<Ставка>1</Ставка></ПериодРаботы></Работник></ПоименныйСписок>\n";
  const std::string season = "<ОтопительныйСезон ДатаНач=\"15.09.2019\" ДатаКон=\"15.05.2020\"/>\n";
  const std::string subdivisionStart = "<Подразделение Номер=\"1\">\n";
  const std::string subdivisionEnd = "</Подразделение>\n";
  // The same person list is tried with the season both before the subdivision and after it.
  for (const bool late : {false, true}) {
    SCOPED_TRACE(late ? "season late" : "season first");
    std::string xml = ListXml(2019, "12");
    ASSERT_NE(xml.find(subdivisionEnd), std::string::npos);
    // The person list is inserted just after the subdivision's opening tag.
    xml.insert(xml.find(subdivisionStart) + subdivisionStart.size(), names);
    if (late) {
      // The late case puts the season after the subdivision closes, when its persons have already
      // been read.
      xml.insert(xml.find(subdivisionEnd) + subdivisionEnd.size(), season);
    } else {
      xml.insert(xml.find(subdivisionStart), season);
    }
    test::WriteFile(lists / "list.xml", xml);
    auto s = Search();
    ASSERT_EQ(s->fSets.size(), 1u);
    const TTheList* list = s->fSets[0]->List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->fWorkers.size(), 1u);
    const TWorker& person = *list->fWorkers[0];
    // The one period may sit in either collection; a total of 1 means it was neither lost nor
    // counted twice.
    EXPECT_EQ(person.WorkPeriods.size() + person.FParsePeriods.size(), 1u) << "the period was let go with the tree";
  }
}

TEST_F(SearcherTest, TheFormatCheckRejectsAListAndPassesItsWrappedNeighbour) {
  // With the format check on, 1-bad.xml, whose date is in ISO form, fails the schema.
  // 0-wrapped.xml, the same List inside a server-answer root, passes and becomes the set's List.
  Settings().FCheckPerFormat = true;
  test::WriteFile(is / "pack.xml", PackXml(gen::TGenForm::szvStag, 2019));
  std::string bad = ListXml(2019, "12");
  const std::string date = "ДатаНач=\"01.01.2019\"";
  bad.replace(bad.find(date), date.size(), "ДатаНач=\"2019-01-01\"");
  test::WriteFile(lists / "1-bad.xml", bad);
  std::string good = ListXml(2019, "12");
  // The first line (the XML declaration) is dropped, so the new declaration stays the only one and
  // the List becomes a child of the wrapper.
  good = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ОтветСервераПеречней>\n" + good.substr(good.find('\n') + 1) +
         "</ОтветСервераПеречней>\n";
  test::WriteFile(lists / "0-wrapped.xml", good);
  auto s = Search();
  ASSERT_EQ(s->fSets.size(), 1u);
  ASSERT_NE(s->fSets[0]->List(), nullptr);
  EXPECT_EQ(fs::path(s->fSets[0]->List()->fFileName).filename(), "0-wrapped.xml");
  const std::vector<std::string> messages = Messages(*s);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], "Проверка формата Перечня: Несоответствие требуемому формату xml (" +
                             (lists / "1-bad.xml").string() + "):");
  EXPECT_NE(messages[1].find("ДатаНач"), std::string::npos);
  EXPECT_EQ(messages[2].rfind("Проверка формата Перечня: Строка 5, позиция ", 0), 0u) << messages[2];
  // The first error carries the year and period of the rejected List: 2019, and 4 for "12" months.
  const auto* error = dynamic_cast<const TListError*>(s->fSearchErrors[0].get());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->FYear, 2019);
  EXPECT_EQ(error->FPeriod, 4);
}

// The server mode: the window of periods, the exact requests and every kind of
// answer.
TEST_F(SearcherTest, ServerWindowAsksFromTheLastPeriodDown) {
  // The lists folder is empty, so every request finds nothing; the server writes each request line
  // to the log file.
  const fs::path log = dir / "requests.log";
  ServerProcess server({"--lists", lists.string(), "--log", log.string()});
  UseServer(server.Port());
  test::WriteFile(is / "q2.xml", PackXml(gen::TGenForm::szv64, 2013, [](gen::TPackOptions& p) { p.periodCode = 2; }));
  auto s = Search();
  ASSERT_EQ(s->fSets.size(), 1u);
  const std::string base = "GET /list4/GetList?user=&pass=&regNum=099-001-000123&year=2013";
  // For a set of quarter 2, the search asks quarters 4, 3 and 2 in that order. The quarters after
  // the set's own carry collect=2; the set's own quarter does not.
  EXPECT_EQ(test::ReadFile(log), base + "&quarter=4&collect=2\n" + base + "&quarter=3&collect=2\n" + base +
                                     "&quarter=2\n");
  // Nothing found is a warning for each period, not a failure.
  EXPECT_EQ(ExitCode(), 0);
  // One warning per asked period, in request order, none of them an error.
  ASSERT_EQ(s->fSearchErrors.size(), 3u);
  const int periods[] = {4, 3, 2};
  for (int i = 0; i < 3; ++i) {
    const auto* warning = dynamic_cast<const TListError*>(s->fSearchErrors[static_cast<std::size_t>(i)].get());
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->IsError);
    EXPECT_EQ(warning->FPeriod, periods[i]);
    EXPECT_EQ(warning->FMessage.rfind("Возникла ошибка при запросе к БД ПК \"Велано ЛП\":<br>Версия ПК \"Велано ЛП\": "
                                      "Морвель, эталонный сервер перечней ",
                                      0),
              0u)
        << warning->FMessage;
    EXPECT_NE(warning->FMessage.find("<br>Пояснение: По запрашиваемым параметрам ничего найдено не было"),
              std::string::npos);
    EXPECT_EQ(warning->FMessage.find("<br>Сообщение:"), std::string::npos);
  }
  EXPECT_EQ(s->fSets[0]->List(), nullptr);
  // With no answer found, the set has no List and is marked as an organisation without Lists.
  EXPECT_FALSE(s->fSets[0]->FOrganizationHasLists);
}

TEST_F(SearcherTest, ServerListIsTakenAtTheFirstFittingAnswer) {
  // A non-cumulative six-month List is served for 2013.
  test::WriteFile(lists / "l.xml", ListXml(2013, "6"));
  const fs::path log = dir / "requests.log";
  ServerProcess server({"--lists", lists.string(), "--log", log.string()});
  UseServer(server.Port());
  test::WriteFile(is / "q2.xml", PackXml(gen::TGenForm::szv64, 2013, [](gen::TPackOptions& p) { p.periodCode = 2; }));
  auto s = Search();
  EXPECT_EQ(test::ReadFile(log),
            "GET /list4/GetList?user=&pass=&regNum=099-001-000123&year=2013&quarter=4&collect=2\n");
  ASSERT_EQ(s->fSets.size(), 1u);
  TTheList* list = s->fSets[0]->List();
  ASSERT_NE(list, nullptr);
  // A List from the server has no file; its name is built from the year and the months, and
  // fPeriod is 2 for 6 months.
  EXPECT_EQ(list->fFileName, "Перечень из БД ПК \"Велано\" за 2013 год 6 период");
  EXPECT_EQ(list->fPeriod, 2);
  EXPECT_FALSE(list->fIsFile);
  EXPECT_EQ(list->fPositions.size(), 1u);
  EXPECT_TRUE(s->fSets[0]->FOrganizationHasLists);
  EXPECT_TRUE(s->fSearchErrors.empty());
}

TEST_F(SearcherTest, ServerErrorAnswerEndsTheListSearchWith21) {
  // The server expects a user the empty user= of the request does not match, so it answers with an
  // authorization error, and the search ends with 21.
  ServerProcess server({"--lists", lists.string(), "--user", "оператор"});
  UseServer(server.Port());
  test::WriteFile(is / "q2.xml", PackXml(gen::TGenForm::szv64, 2013, [](gen::TPackOptions& p) { p.periodCode = 2; }));
  auto s = Search();
  EXPECT_EQ(ExitCode(), 21);
  ASSERT_EQ(s->fSearchErrors.size(), 1u);
  EXPECT_NE(s->fSearchErrors[0]->FMessage.find("<br>Сообщение: Ошибка авторизации<br>Пояснение: "),
            std::string::npos);
  EXPECT_TRUE(Logged("---возникли проблемы при запросе к Велано, код завершения программы 21"));
}

TEST_F(SearcherTest, ADeadOrHangingServerGives21WithinTheTimeout) {
  test::WriteFile(is / "q2.xml", PackXml(gen::TGenForm::szv64, 2013, [](gen::TPackOptions& p) { p.periodCode = 2; }));
  int deadPort = 0;
  {
    // A server started and stopped at once leaves a port that refuses connections.
    ServerProcess gone({});
    deadPort = gone.Port();
  }
  UseServer(deadPort);
  auto s = Search();
  EXPECT_EQ(ExitCode(), 21);
  ASSERT_EQ(Messages(*s), (std::vector<std::string>{
                              "Возникла ошибка при подключении к БД ПК \"Велано ЛП\". Проверьте настройки подключения."}));
  EXPECT_TRUE(LoggedLine("---возникла ошибка при подключении к Велано"));
  EXPECT_TRUE(LoggedLine("---причина: соединение не установлено (сервер отказал в подключении или недоступен)"));
  EXPECT_TRUE(LoggedLine("---код завершения программы 21"));

  // Each fault mode gets a fresh server and the lowered timeouts. The search must fail with 21 and
  // exactly one error, and finish well within 20 seconds.
  for (const char* fault : {"hang", "endless", "truncated", "not-xml", "http-error"}) {
    SetExitCode(0);
    ServerProcess server({"--fault", fault});
    UseServer(server.Port());
    SetHttpTimeouts(1s, 1500ms);
    const auto start = std::chrono::steady_clock::now();
    auto failed = Search();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s) << fault;
    EXPECT_EQ(ExitCode(), 21) << fault;
    EXPECT_EQ(failed->fSearchErrors.size(), 1u) << fault;
  }
  // The logger is not reset inside the loop, so this one log holds the reasons from every fault
  // mode.
  const std::string log = Log();
  EXPECT_NE(log.find("---причина: истекло время ожидания ответа"), std::string::npos);
  EXPECT_NE(log.find("---причина: HTTP-статус 500"), std::string::npos);
  EXPECT_NE(log.find("---причина: ответ не является полным XML-документом"), std::string::npos);
}

// Which sets a List serves, in both modes: its own period, and the earlier ones
// when it is cumulative. The sets of 2010 carry the quarters that end its
// half-years (2 and 4), as its packs give them, while its Lists count months
// of half-years.
struct TFitCase {
  int year;
  // Kept as a string, so a case can give an empty value.
  std::string months;
  // Kept as a string for the same reason.
  std::string cumulative;
  std::vector<int> served;  // set periods that take the List
};

// The parameter picks the mode: true asks the List server, false reads the List file.
class ListFitTest : public SearcherTest, public ::testing::WithParamInterface<bool> {
 protected:
  // For every period of the year, a search with one set of that period and no
  // packs: the periods whose set gets the List. (With several sets, a List file
  // goes to the first set it serves.)
  std::vector<int> ServedPeriods(const TFitCase& c) {
    std::vector<int> served;
    const std::vector<int> periods = c.year == 2010 ? std::vector<int>{2, 4} : std::vector<int>{1, 2, 3, 4};
    for (const int p : periods) {
      // Reset for each period, so a code set by one FindLists call is not seen for the next
      // period.
      SetExitCode(0);
      // FindLists is called on its own, without Run, on a searcher holding only the prepared set.
      TSearcher s(work);
      auto set = std::make_unique<TSet>();
      set->FYear = c.year;
      set->FPeriod = p;
      s.fSets.push_back(std::move(set));
      // In file mode the List file is the only candidate. In server mode the list stays empty, and
      // the server reads the same file from lists.
      if (!GetParam()) s.fAllXMLFiles[TXMLFileType::xftList] = {(lists / "l.xml").string()};
      s.FindLists();
      if (s.fSets[0]->List() != nullptr) served.push_back(p);
    }
    return served;
  }
};

TEST_P(ListFitTest, ListsServeTheirOwnPeriodAndCumulativeOnesTheEarlierToo) {
  const bool server = GetParam();
  // For example, a cumulative List of 9 months in 2019 serves quarters 1 to 3, and a cumulative
  // year in 2010 serves both half-year sets, 2 and 4. An empty months or an empty cumulative value
  // acts like a non-cumulative annual List.
  const std::vector<TFitCase> cases = {
      {2019, "3", "0", {1}},       {2019, "6", "0", {2}},       {2019, "9", "0", {3}},
      {2019, "12", "0", {4}},      {2019, "6", "1", {1, 2}},    {2019, "9", "1", {1, 2, 3}},
      {2019, "12", "1", {1, 2, 3, 4}}, {2019, "", "0", {4}},    {2019, "0", "", {4}},
      {2010, "6", "0", {2}},       {2010, "12", "0", {4}},      {2010, "12", "1", {2, 4}},
  };
  for (const TFitCase& c : cases) {
    test::WriteFile(lists / "l.xml", ListXml(c.year, c.months, c.cumulative));
    std::vector<int> served;
    if (server) {
      // A fresh server for each case reads the l.xml just rewritten.
      ServerProcess srv({"--lists", lists.string()});
      UseServer(srv.Port());
      served = ServedPeriods(c);
      EXPECT_EQ(ExitCode(), 0);
    } else {
      // Settings persist through the loop, so file mode turns the server off explicitly after any
      // earlier server case.
      Settings().FUseUL = false;
      served = ServedPeriods(c);
    }
    EXPECT_EQ(served, c.served) << c.year << " " << c.months << " cumulative " << c.cumulative
                                << (server ? " server" : " file");
  }
}

INSTANTIATE_TEST_SUITE_P(BothModes, ListFitTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Server" : "Files"; });

TEST(ListPeriods, MonthsToPeriodsOfTheYear) {
  // Quarter ends map 3, 9 and 12 months to periods 1, 3 and 4; 5 months ends no quarter and gives
  // -1.
  EXPECT_EQ(ListPeriodOfMonths(2019, 3), 1);
  EXPECT_EQ(ListPeriodOfMonths(2019, 9), 3);
  EXPECT_EQ(ListPeriodOfMonths(2019, 12), 4);
  EXPECT_EQ(ListPeriodOfMonths(2019, 5), -1);
  // In 2010 periods are half-years: 6 months gives 1, 12 gives 2, and 3 gives -1.
  EXPECT_EQ(ListPeriodOfMonths(2010, 6), 1);
  EXPECT_EQ(ListPeriodOfMonths(2010, 12), 2);
  EXPECT_EQ(ListPeriodOfMonths(2010, 3), -1);
  // A non-cumulative List serves only its own period; a cumulative one also serves the earlier
  // ones, never a later one, and a List period of -1 serves nothing.
  EXPECT_TRUE(ListServesPeriod(2, false, 2));
  EXPECT_FALSE(ListServesPeriod(2, false, 1));
  EXPECT_TRUE(ListServesPeriod(2, true, 1));
  EXPECT_FALSE(ListServesPeriod(2, true, 3));
  EXPECT_FALSE(ListServesPeriod(-1, true, 1));
  // A 2010 set's quarter maps to its half-year (quarter 2 to 1, quarter 4 to 2); for 2019 the
  // quarter is kept.
  EXPECT_EQ(ListPeriodOfSet(2010, 2), 1);
  EXPECT_EQ(ListPeriodOfSet(2010, 4), 2);
  EXPECT_EQ(ListPeriodOfSet(2019, 2), 2);
}

}  // namespace
}  // namespace morvel
