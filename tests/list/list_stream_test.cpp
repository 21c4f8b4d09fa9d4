// Reading a List while its document arrives must give exactly what readStaff
// gives from the whole tree: the same persons, periods and positions with the
// same locations (lines and paths), the same findings in the same order, the
// same failure. Each List is read both ways, whole and cut off at many places,
// and the two results compared in full; where the stream gives way, the whole
// tree is read again, as the searcher does.

#include <filesystem>
#include <sstream>

#include "list/list_stream.h"
#include "list/list_test_util.h"
#include "support/test_support.h"
#include "xml/my_parser.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;

// Each location is printed as its line and XPath, so the two readings must agree on where an item
// came from, not only on its values.
std::string Where(const TNodeData& node) { return std::to_string(node.Line()) + " " + node.XPath().str(); }

// Everything of a List that the checks and the protocol see.
std::string Fingerprint(const TTheList& list) {
  std::ostringstream out;
  // The text keeps the order of persons, periods, positions and findings, so a difference in order
  // shows up as a difference in the string, just as a difference in value does.
  out << "list " << list.fOrgName << " warm " << list.fWarmDays << " nav " << list.fNavDays << "\n";
  for (const auto& w : list.fWorkers) {
    out << "person " << w->SN << " " << w->Surname << " " << w->Name << " " << w->Patronymic << " " << w->SubNum
        << " at " << Where(w->NodeData) << " / " << Where(w->PaymentsNodeData) << "\n";
    for (const auto& p : w->WorkPeriods) {
      out << "  period " << p->Start << "-" << p->Finish << " " << p->BasesAndCode() << " " << p->RateStr() << " "
          << p->WorkTimeAsString() << " " << p->TerritoryCondition << " " << p->NumSub << " " << p->Profession
          << " " << p->AddTariff << " " << p->WC << " " << p->SeniorityBase() << " " << p->Comment << " "
          << p->Note << " " << p->AddPdData.ToString() << " " << p->PDRKHours << " " << p->PDRKMinutes << " at "
          << Where(p->NodeData) << " | " << Where(p->RateNodeData) << " | " << Where(p->FactNodeData) << " | "
          << Where(p->PDRKHoursNodeData) << "\n";
    }
  }
  for (const auto& p : list.fPositions) {
    out << "position " << p->fPost << " " << p->fProfessionCode << " " << p->fTerrCond << " "
        << p->Bases.DelimitedText() << " " << p->fWorkingDays << " " << p->fQuantityByPositions << "\n";
  }
  // A finding with no node data prints "-", so findings without a location are still compared by
  // their message and kind.
  for (const auto& m : *list.fParseErrors_List) {
    out << "finding " << m->IsError << " " << m->FMessage << " at " << (m->FNodeData ? Where(*m->FNodeData) : "-")
        << "\n";
  }
  return out.str();
}

// The reading window passed to both readers: report year, period and whether the List is
// cumulative.
struct TShape {
  int year;
  int period;
  bool accumulate;
};

class ListStreamTest : public test::ListReaderTest {
 protected:
  // Both ways of reading build their List here, so the only difference between them is how the
  // staff is read.
  static std::unique_ptr<TTheList> Make(const TShape& shape, const std::string& path) {
    auto list = std::make_unique<TTheList>();
    list->fYear = shape.year;
    list->fPeriod = shape.period;
    list->FAccumulate = shape.accumulate;
    list->fFileName = path;
    list->fIsFile = true;
    return list;
  }

  // Returns the root when it is itself the List element, otherwise the first such descendant. A
  // null root, as an empty or cut file may give, yields null.
  static TMyNode* FirstList(TMyNode* root) {
    if (root == nullptr) return nullptr;
    if (root->NodeName() == "Перечень") return root;
    return root->FirstDescendant("Перечень");
  }

  // Turns a reading into comparable text: the fingerprint, "no list", or the message of a thrown
  // std::exception. Two readings that fail must therefore fail with the same message.
  static std::string Outcome(const std::function<std::unique_ptr<TTheList>()>& read) {
    try {
      std::unique_ptr<TTheList> list = read();
      return list != nullptr ? Fingerprint(*list) : "no list\n";
    } catch (const std::exception& e) {
      return std::string("failed: ") + e.what() + "\n";
    }
  }

  // Loads the whole tree first and only then reads it with readStaff; a file without a List
  // element gives "no list".
  static std::string ReadWhole(const std::string& path, const TShape& shape) {
    TMyTree root = LoadXMLTree(path);
    return Outcome([&]() -> std::unique_ptr<TTheList> {
      TMyNode* element = FirstList(root.get());
      if (element == nullptr) return nullptr;
      std::unique_ptr<TTheList> list = Make(shape, path);
      list->readStaff(shape.year, shape.period, element);
      return list;
    });
  }

  // Read while the file arrives, falling back to the whole tree as the searcher
  // does; `streamed` tells whether the stream's reading stood.
  static std::string ReadStreamed(const std::string& path, const TShape& shape, bool& streamed,
                                  std::uint32_t* nodesLeft = nullptr) {
    // The factory ignores the node it is given. It starts the List with BeginStaff, which takes
    // the window only, unlike readStaff, which also takes the element.
    TListStream stream([&](TMyNode&) -> std::unique_ptr<TTheList> {
      std::unique_ptr<TTheList> list = Make(shape, path);
      list->BeginStaff(shape.year, shape.period);
      return list;
    });
    TMyTree root = stream.Read(path);
    // The stream's reading is kept only when all three hold: the stream reports that it streamed,
    // Confirm accepts the finished tree, and the element it read is the very node ReadWhole would
    // pick.
    streamed = stream.Streamed() && stream.Confirm(root.get(), {"Перечень"}) &&
               stream.ListElement() == FirstList(root.get());
    if (!streamed) return ReadWhole(path, shape);
    // The node count is taken after Read but before Finish, which shows how much of the tree the
    // stream kept.
    if (nodesLeft != nullptr) *nodesLeft = root->Document().NodeCount();
    return Outcome([&] { return stream.Finish(); });
  }

  bool ExpectSame(const std::string& path, const TShape& shape, const std::string& what) {
    bool streamed = false;
    const std::string whole = ReadWhole(path, shape);
    const std::string read = ReadStreamed(path, shape, streamed);
    // The message gives only the first difference, not the two full fingerprints.
    EXPECT_TRUE(whole == read) << what << " " << test::FirstDifference(whole, read);
    // Returns whether the stream's reading stood, so callers can count how often the fallback was
    // needed.
    return streamed;
  }

  // Every call with the default name overwrites the same file in the fixture's temporary folder,
  // so each case replaces the one before it.
  std::string Write(const std::string& bytes, const std::string& name = "list.xml") {
    const fs::path path = fDir / name;
    test::WriteFile(path, bytes);
    return path.string();
  }

  static std::vector<fs::path> TestLists() {
    std::vector<fs::path> files;
    // The invalid folders are included, so failures and findings are compared across both ways,
    // not only successful readings.
    for (const char* folder : {"lists", "lists/reader", "lists/reader/invalid", "lists/invalid", "list-server"}) {
      for (const auto& entry : fs::directory_iterator(test::TestData(folder))) {
        if (entry.path().extension() == ".xml") files.push_back(entry.path());
      }
    }
    // Sorting gives a fixed order, because directory_iterator does not promise one.
    std::sort(files.begin(), files.end());
    return files;
  }

  test::TempDir fDir;
};

// Five windows: four quarters with the ordinary window, plus the cumulative half-year.
const TShape kShapes[] = {{2020, 1, false}, {2020, 2, false}, {2020, 2, true}, {2019, 4, false}, {2020, 3, false}};

TEST_F(ListStreamTest, EveryTestListReadsTheSame) {
  int streamed = 0;
  int files = 0;
  for (const fs::path& file : TestLists()) {
    ++files;
    for (const TShape& shape : kShapes) {
      // The label carries only the period, so the two period-2 shapes share a label; the failing
      // shape is told apart by its accumulate flag.
      if (ExpectSame(file.string(), shape, file.filename().string() + " " + std::to_string(shape.period))) {
        ++streamed;
      }
    }
  }
  // Guards against an empty or misplaced data folder letting the loop pass with nothing checked.
  ASSERT_GE(files, 10);
  // Most are read on the way, not by the fallback.
  EXPECT_GE(streamed, 2 * files);
}

TEST_F(ListStreamTest, ListsCutAnywhereReadTheSame) {
  for (const char* name : {"nominal-lists-2020-q1.xml", "staff-2020-q2.xml", "season-years-2020-q3.xml"}) {
    const std::string bytes = test::ReadFile(test::ReaderList(name));
    // Gives about 150 prefixes per file. For example, 3000 bytes gives a step of 20 and cuts at 0,
    // 20, …, 2980. The cut at 0 writes an empty file, and the full file is never written here.
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / 150);
    for (std::size_t cut = 0; cut < bytes.size(); cut += step) {
      const std::string path = Write(bytes.substr(0, cut));
      ExpectSame(path, {2020, 2, true}, std::string(name) + " cut at " + std::to_string(cut));
    }
  }
}

// Subdivisions before and after their own seasons, enterprise seasons after
// the first subdivision, persons of one subdivision only, a failure in the
// middle, a second nominal list, repeated persons across subdivisions: each
// read both ways.
TEST_F(ListStreamTest, OrdersTheStreamCannotTrustAreReadWhole) {
  // The period written in the file is 6, while each shape supplies its own period, so the window
  // comes from the shape.
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Перечень ОтчетныйГод=\"2020\" ОтчетныйПериод=\"6\">\n"
      "<Предприятие РегНомер=\"001-001-000001\" Наименование=\"Завод\">\n";
  // A non-empty extra replaces the rate of 1, so the second person has rate "0,5" with a comma.
  auto person = [](const std::string& number, const std::string& from, const std::string& extra = "") {
    return "<Работник СтраховойНомер=\"" + number + "\" Фамилия=\"Иванов\" Имя=\"Иван\"><ПериодРаботы ДатаНач=\"" +
           from + "\" ДатаКон=\"30.06.2020\"><ОснованиеЛьготы>27-1</ОснованиеЛьготы><ПозицияСписка>1010100а-1754б" +
           "</ПозицияСписка><Ставка>" + (extra.empty() ? "1" : extra) + "</Ставка></ПериодРаботы></Работник>\n";
  };
  const std::string position =
      "<Позиция ДатаНач=\"01.01.2015\"><Профессия>Сварщик</Профессия><ОснованиеЛьготы>27-1</ОснованиеЛьготы>"
      "<ПозицияСписка>1010100а-1754б</ПозицияСписка><КоличествоШтат>3</КоличествоШтат></Позиция>\n";
  const std::string season = "<ОтопительныйСезон ДатаНач=\"15.09.2019\" ДатаКон=\"15.05.2021\"/>\n";
  auto subdivision = [&](int n, const std::string& inside) {
    return "<Подразделение Номер=\"" + std::to_string(n) + "\" Наименование=\"Цех " + std::to_string(n) + "\">" +
           inside + "</Подразделение>\n";
  };
  const std::string tail = "</Предприятие>\n</Перечень>\n";
  const std::string names = "<ПоименныйСписок>" + person("111-111-111 11", "01.01.2020") +
                            person("222-222-222 22", "01.03.2020", "0,5") + "</ПоименныйСписок>";
  // Each case places seasons, positions and nominal lists in a different order or count. Whichever
  // way the stream copes with it, the fingerprints must match.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ordinary", head + season + subdivision(1, names + position) + subdivision(2, names + position) + tail},
      {"one subdivision", head + subdivision(1, names + position) + tail},
      {"season late", head + subdivision(1, names + position) + season + subdivision(2, position) + tail},
      {"own season last", head + subdivision(1, names + position + season) + subdivision(2, names) + tail},
      {"positions first", head + subdivision(1, position + names) + subdivision(2, position + names) + tail},
      {"two name lists", head + subdivision(1, names + names + position) + tail},
      {"empty name list", head + subdivision(1, "<ПоименныйСписок/>" + position) + subdivision(2, names) + tail},
      {"no number", head + subdivision(1, "<ПоименныйСписок><Работник Фамилия=\"Х\"/></ПоименныйСписок>") +
                        subdivision(2, names) + tail},
      {"two enterprises", head + subdivision(1, names) + "</Предприятие><Предприятие>" + subdivision(2, names) +
                              tail},
      {"one person", head + subdivision(1, "<ПоименныйСписок>" + person("111-111-111 11", "01.01.2020") +
                                                "</ПоименныйСписок>") + tail},
  };
  // The cases share one path, each overwriting the one before; each case is read with all five
  // windows.
  for (const auto& [what, bytes] : cases) {
    const std::string path = Write(bytes);
    for (const TShape& shape : kShapes) ExpectSame(path, shape, what);
  }
}

// A large List keeps only a little of its tree: the persons' descendants are
// let go as they are read.
TEST_F(ListStreamTest, ManyPersonsAreReadOnTheWayAndLetGo) {
  std::string bytes =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Перечень ОтчетныйГод=\"2020\" ОтчетныйПериод=\"6\">\n"
      "<Предприятие РегНомер=\"001-001-000001\" Наименование=\"Завод\">\n";
  // Counts the elements the loop writes, starting from 3. Each person adds 6 (Работник,
  // ПериодРаботы, ОснованиеЛьготы, Ставка, ФактическиОтработано, Дней) and each subdivision adds 2
  // (Подразделение, ПоименныйСписок). The total is 3 + 3 × (500 × 6 + 2) = 9009.
  int nodes = 3;
  for (int s = 1; s <= 3; ++s) {
    bytes += "<Подразделение Номер=\"" + std::to_string(s) + "\"><ПоименныйСписок>\n";
    for (int i = 0; i < 500; ++i) {
      // The numbers differ per person and per subdivision, from "123-456-100 01" up to
      // "123-456-599 03", so persons never repeat across subdivisions.
      bytes += "<Работник СтраховойНомер=\"123-456-" + std::to_string(100 + i) + " 0" + std::to_string(s) +
               "\" Фамилия=\"Ф" + std::to_string(i) + "\"><ПериодРаботы ДатаНач=\"01.01.2020\" " +
               "ДатаКон=\"30.06.2020\"><ОснованиеЛьготы>27-1</ОснованиеЛьготы><Ставка>1</Ставка>" +
               "<ФактическиОтработано><Дней>10</Дней></ФактическиОтработано></ПериодРаботы></Работник>\n";
      nodes += 6;
    }
    bytes += "</ПоименныйСписок></Подразделение>\n";
    nodes += 2;
  }
  bytes += "</Предприятие></Перечень>\n";
  const std::string path = Write(bytes);
  const TShape shape{2020, 2, true};
  bool streamed = false;
  std::uint32_t left = 0;
  const std::string whole = ReadWhole(path, shape);
  const std::string read = ReadStreamed(path, shape, streamed, &left);
  // This file has the ordinary order, so the stream must not fall back here.
  EXPECT_TRUE(streamed);
  EXPECT_TRUE(whole == read) << test::FirstDifference(whole, read);
  // With 9009 counted, fewer than 3003 nodes may remain after streaming, which is less than a
  // third of the tree.
  EXPECT_LT(left, static_cast<std::uint32_t>(nodes / 3));
}

}  // namespace
}  // namespace morvel
