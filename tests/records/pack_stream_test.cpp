// Reading a pack person by person while it arrives must give exactly what reading
// its whole tree gives: the same persons and periods with the same locations
// (line numbers and paths), the same findings and messages, for well-formed
// packs, for packs with a broken person in the middle and for packs cut off
// anywhere. Each case is read both ways and the two results compared in full.

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "records/pack_stream.h"
#include "records_fixture.h"
#include "support/test_support.h"
#include "xml/my_parser.h"

namespace morvel {
namespace {

std::string Where(const TNodeData& node) { return std::to_string(node.Line()) + " " + node.XPath().str(); }

// Everything of a pack that later stages or the protocol see.
std::string Fingerprint(const TPack& pack) {
  std::ostringstream out;
  out << "pack " << pack.FPackNum << " " << pack.FPackDate << " " << pack.FOrgName << " " << pack.FShortOrgName
      << " lgot " << pack.HasLgot << " " << pack.FLgotWorkerCount << "\n";
  for (const auto& w : pack.Workers) {
    out << "person " << w->SN << " " << w->Surname << " " << w->Name << " " << w->Patronymic << " " << w->NumInPack
        << " " << w->PackNum << " " << w->HasLgotBasis << " at " << Where(w->NodeData) << " / "
        << Where(w->FullNameNodeData) << " / " << Where(w->PaymentsNodeData) << "\n";
    for (const auto& p : w->WorkPeriods) {
      out << "  period " << p->Start << "-" << p->Finish << " " << p->Year << " " << p->CorrYear << " "
          << p->PackNum << " " << p->PackDate << " " << p->NumInPack << " " << p->BasesAndCode() << " "
          << p->RateStr() << " " << p->WorkTimeAsString() << " " << p->TerritoryCondition << " at "
          << Where(p->NodeData) << " | " << Where(p->RateNodeData) << " | " << Where(p->FactNodeData) << " | "
          << Where(p->TerrNodeData) << " | " << Where(p->SeniorityNodeData) << " | "
          << Where(p->PDRKHoursNodeData) << "\n";
    }
  }
  for (const auto& message : pack.FPackErrors) out << "error " << message->FMessage << "\n";
  const TTableResult* const tables[] = {pack.AddPdDataWarnings.get(), pack.PDRKWarnings.get(),
                                        pack.FlightWarnings.get(),    pack.PartTimeWarnings.get(),
                                        pack.PartTimeErrors.get(),    pack.JumpWarnings.get()};
  for (const TTableResult* table : tables) {
    out << "table " << table->Count() << ":";
    for (const auto& record : table->Records()) {
      if (record->FWorkPeriod_PD) out << " " << Where(record->FWorkPeriod_PD->NodeData);
    }
    out << "\n";
  }
  out << "territorial codes " << pack.FTerrCodes.size() << "\n";
  return out.str();
}

class PackStreamTest : public test::RecordsTest {
 protected:
  // The pack as the searcher read it before: the whole tree.
  std::string ReadWhole(const std::string& path) {
    TRead read = ReadPackTree(LoadXMLTree(path), path);
    return Outcome(read.pack.get(), read.errors);
  }

  // The pack read while the file arrives, falling back to the whole tree as the
  // searcher does. `streamed` tells whether the persons were read on the way.
  std::string ReadStreamed(const std::string& path, bool& streamed, std::uint32_t* nodesLeft = nullptr) {
    TPackStream stream(test::kRegNum, 0, [](const TBaseData&) { return true; });
    TMyTree root = stream.Read(path);
    streamed = stream.Streamed() && stream.Confirm(root.get());
    if (nodesLeft != nullptr && root) *nodesLeft = root->Document().NodeCount();
    if (!streamed) return ReadWhole(path);
    TProtocolMessageList errors;
    std::unique_ptr<TBaseData> header = TBaseData::TryGetBaseData(test::kRegNum, root.get(), 0, 0);
    if (!header) return "no header";
    const TPDType form = header->FPDType;
    std::unique_ptr<TPack> made = TPack::TryGetPackData(root.get(), form, errors, header, path);
    if (!made) return Outcome(nullptr, errors);
    std::unique_ptr<TPack> pack = stream.HandOver(*made);
    return Outcome(pack.get(), errors);
  }

  static std::string Outcome(const TPack* pack, const TProtocolMessageList& errors) {
    std::string text;
    for (const std::string& message : Messages(errors)) text += "search error " + message + "\n";
    text += pack != nullptr ? Fingerprint(*pack) : "no pack\n";
    return text;
  }

  std::string Write(const std::string& bytes, const std::string& name = "stream.xml") {
    const auto path = dir / name;
    test::WriteFile(path, bytes);
    return path.string();
  }

  // Both readings of the bytes are the same; returns whether the persons were
  // read on the way.
  bool ExpectSame(const std::string& bytes, const std::string& what) {
    const std::string path = Write(bytes);
    bool streamed = false;
    const std::string whole = ReadWhole(path);
    const std::string streamedText = ReadStreamed(path, streamed);
    EXPECT_TRUE(whole == streamedText) << what << " " << test::FirstDifference(whole, streamedText);
    return streamed;
  }

  static std::vector<test::TPersonSpec> Persons(int count) {
    std::vector<test::TPersonSpec> persons;
    for (int i = 0; i < count; ++i) {
      test::TPersonSpec person;
      person.surname = "Фамилия" + std::to_string(i);
      person.snils = "123-456-" + std::to_string(100 + i) + " 01";
      test::TEntrySpec special;
      special.out = "27-1";
      special.position = "1010100а-1754б";
      test::TEntrySpec medical;
      medical.vl = "27-ГД";
      medical.rate = "0.5";
      test::TEntrySpec surgical = medical;
      surgical.vl = "27-СМ";
      person.periods.push_back({"2019-01-01", "2019-06-30", {special}});
      person.periods.push_back({"2019-07-01", "2019-12-31", {medical, surgical}});
      persons.push_back(person);
    }
    return persons;
  }
};

TEST_F(PackStreamTest, EveryTestPackReadsTheSame) {
  int streamed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(test::TestData("packs"))) {
    if (entry.path().extension() != ".xml") continue;
    if (ExpectSame(test::ReadFile(entry.path()), entry.path().filename().string())) ++streamed;
  }
  // The packs of every generation are read on the way, not all by the fallback.
  EXPECT_GE(streamed, 10);
}

TEST_F(PackStreamTest, ManyPersonsAreReadOnTheWayAndLetGo) {
  const std::string path = Write(test::StazhDocument(Persons(200)));
  bool streamed = false;
  std::uint32_t nodesLeft = 0;
  const std::string text = ReadStreamed(path, streamed, &nodesLeft);
  EXPECT_TRUE(streamed);
  EXPECT_EQ(ReadWhole(path), text);
  // A person stays as one element; only the first one, which waited for its
  // number, keeps its descendants.
  EXPECT_LT(nodesLeft, 200u + 100u);
  EXPECT_NE(text.find("/ЗЛ[150]/СтажевыйПериод[2]"), std::string::npos);
}

TEST_F(PackStreamTest, BrokenPersonInTheMiddle) {
  std::string bytes = test::StazhDocument(Persons(40));
  // The 20th person loses its insurance number: that person is reported, the
  // others read, every location as before.
  std::size_t at = 0;
  for (int i = 0; i < 20; ++i) at = bytes.find("<СНИЛС>", at + 1);
  const std::size_t end = bytes.find("</СНИЛС>", at) + std::string("</СНИЛС>").size();
  bytes.erase(at, end - at);
  EXPECT_TRUE(ExpectSame(bytes, "without an insurance number"));
  EXPECT_NE(ReadWhole(Write(bytes)).find("error Ошибка при разборе блока ЗЛ"), std::string::npos);
}

TEST_F(PackStreamTest, CutOffAnywhere) {
  const std::string bytes = test::StazhDocument(Persons(12));
  const std::size_t step = std::max<std::size_t>(1, bytes.size() / 97);
  for (std::size_t length = 0; length <= bytes.size(); length += step) {
    ExpectSame(bytes.substr(0, length), "cut at " + std::to_string(length));
  }
}

TEST_F(PackStreamTest, TestPacksCutAndWithoutLines) {
  for (const auto& entry : std::filesystem::directory_iterator(test::TestData("packs"))) {
    if (entry.path().extension() != ".xml") continue;
    const std::string bytes = test::ReadFile(entry.path());
    const std::size_t step = std::max<std::size_t>(1, bytes.size() / 13);
    for (std::size_t length = step; length < bytes.size(); length += step) {
      ExpectSame(bytes.substr(0, length), entry.path().filename().string() + " cut at " + std::to_string(length));
    }
    std::vector<std::string> lines;
    std::istringstream in(bytes);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::size_t lineStep = std::max<std::size_t>(1, lines.size() / 15);
    for (std::size_t skip = 1; skip < lines.size(); skip += lineStep) {
      std::string without;
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != skip) without += lines[i] + "\n";
      }
      ExpectSame(without, entry.path().filename().string() + " without line " + std::to_string(skip + 1));
    }
  }
}

TEST_F(PackStreamTest, SecondContainerRenumbersTheFirst) {
  // A second СЗВ-СТАЖ after the first makes the first one "СЗВ-СТАЖ[1]" in every
  // path below it, which the persons read on the way could not know: the reader
  // must notice and read the file whole.
  std::string bytes = test::StazhDocument(Persons(5));
  const std::size_t close = bytes.find("</СЗВ-СТАЖ>") + std::string("</СЗВ-СТАЖ>").size();
  bytes.insert(close, "<СЗВ-СТАЖ/>");
  ExpectSame(bytes, "second container");
  const std::string whole = ReadWhole(Write(bytes));
  EXPECT_NE(whole.find("/СЗВ-СТАЖ[1]/ЗЛ[3]"), std::string::npos);
}

TEST_F(PackStreamTest, AHeaderTheEndOfTheFileOverturnsIsReadWhole) {
  // A СЗВ-КОРР is read on the way under the header its beginning gives...
  const std::string korr = test::ReadFile(test::TestData("packs") / "szv-korr-newest-2019.xml");
  EXPECT_TRUE(ExpectSame(korr, "СЗВ-КОРР"));
  // ...but an element of a СЗВ-СТАЖ further on makes the whole file another
  // form: the persons read on the way are dropped and the file read whole.
  std::string turned = korr;
  const std::size_t end = turned.rfind("</ЭДЖУВ>");
  ASSERT_NE(end, std::string::npos);
  turned.insert(end, "<Прочее><СЗВ-СТАЖ><Тип>0</Тип></СЗВ-СТАЖ></Прочее>\n");
  EXPECT_FALSE(ExpectSame(turned, "СЗВ-КОРР turned СЗВ-СТАЖ at the end"));
}

TEST_F(PackStreamTest, PersonLogEntriesComeAfterTheirCount) {
  std::string bytes = test::StazhDocument(Persons(10));
  const std::size_t at = bytes.find("<УТ2:С>2019-07-01");
  bytes.replace(at, std::string("<УТ2:С>2019-07-01").size(), "<УТ2:С>2019-17-01");
  const std::string path = Write(bytes);
  bool streamed = false;
  ReadStreamed(path, streamed);
  EXPECT_TRUE(streamed);
  const std::string log = LogText();
  const std::size_t count = log.find("---необходимо обработать 10 сведений");
  const std::size_t failure = log.find("Ошибка при разборе данных работника");
  ASSERT_NE(count, std::string::npos);
  ASSERT_NE(failure, std::string::npos);
  EXPECT_LT(count, failure);
}

}  // namespace
}  // namespace morvel
