/*
 * Checks the pack-level result records and tables. These cover TPreMorvelResult outcome messages,
 * additional-data warnings and how consecutive ones merge, escaping of file texts in HTML cells,
 * and the flight, PDRK, jump and part-time rows. TryCreateAddPdDataWarning builds a warning from a
 * period's flags and returns null when no column would show anything. Tables collect records
 * through AddRecord and group them in GetDict under a "year~corr year" key. Weak pointers show
 * that a table keeps a warning's person and period alive until ClearRecords, while an overlap
 * record prints correctly after its periods are gone.
 */
#include <gtest/gtest.h>

#include "result_fixtures.h"
#include "results/pack_results.h"

namespace morvel {
namespace {

using test::HeaderCell;
using test::LeafColumns;
using test::PrintTable;
using test::RowOf;

class PackResultsTest : public test::ResultsTest {
 protected:
  // A warning of `worker` for a period of January `year` carrying `code`.
  std::unique_ptr<TAddPdDataWarning> WarningFor(const std::shared_ptr<TWorker>& worker, const std::string& code,
                                                int day = 1, int year = 2021) {
    // The period runs ten days from `day`. Year and CorrYear both take `year`, so a table files
    // the warning under year~year.
    auto period = Period(D(year, 1, day), D(year, 1, day + 9), {"27-1"});
    period->Year = year;
    period->CorrYear = year;
    period->AddPdData.Set(code);
    // No season, no УИК and no ОТС text are passed, so only the flag `code` can produce the
    // warning.
    return TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, false, false, "", period->AddPdData);
  }
};

TEST_F(PackResultsTest, OutcomeMessages) {
  // Code 11 is not an error, and its message starts with a Latin letter.
  const TPreMorvelResult noLgot(11);
  EXPECT_FALSE(noLgot.IsError);
  ASSERT_FALSE(noLgot.FMessage.empty());
  EXPECT_EQ(noLgot.FMessage[0], 'O');  // a Latin letter, not the Cyrillic О
  EXPECT_EQ(noLgot.FMessage.substr(1), "рганизация без льготников, перечни ранее не предоставляла");
  EXPECT_FALSE(TPreMorvelResult(12).IsError);
  EXPECT_EQ(TPreMorvelResult(12).FMessage, "Необходимо уточнить отсутствие ИС со льготниками и Перечня");
  // Codes 22, 23 and 25 are errors, and the streamed code names the failing case.
  for (int code : {22, 23, 25}) EXPECT_TRUE(TPreMorvelResult(code).IsError) << code;
  EXPECT_EQ(TPreMorvelResult(23).FMessage,
            "Найдены ИС с льготниками (Исхд, либо Исхд и Корр, либо Корр), перечень не найден");

  // Code 7 has no message of its own, so its number becomes the message.
  TPreMorvelResult other(7);
  EXPECT_FALSE(other.IsError);
  EXPECT_EQ(other.FMessage, "7");
  TMemoryLineWriter w;
  int chapter = 3, number = 2;
  std::string name = "Глава";
  // It prints as a bold blue heading and leaves the chapter and table counters as they were.
  other.PrintResult(w, chapter, number, name);
  EXPECT_EQ(w.Text(), "<h3 class=\"warn\" style=\"color:blue\"><b>7</b></h3>\n");
  EXPECT_EQ(chapter, 3);
  EXPECT_EQ(number, 2);
}

TEST_F(PackResultsTest, AdditionalDataWarningTexts) {
  auto worker = Person("5", "1", "111-222-333 44");
  auto period = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-1"});
  const std::string when = "01.01.2021 - 31.03.2021";
  const std::string ots = when + " (ОТС)";

  // An ОТС text alone, or a flag the row has no column for, makes no warning.
  EXPECT_EQ(TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, false, false, ots, period->AddPdData),
            nullptr);
  // ДОГОВОР is set, but the row has no column for it.
  period->AddPdData.Set("ДОГОВОР");
  EXPECT_EQ(TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, false, false, ots, period->AddPdData),
            nullptr);

  // Season and УИК do, and the ОТС text then comes along.
  auto seasonal = TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, true, true, ots, period->AddPdData);
  // The season and УИК flags passed as true fill their cells with fixed texts, and the ОТС text is
  // kept as given.
  ASSERT_NE(seasonal, nullptr);
  EXPECT_EQ(seasonal->FSeason, "СЕЗОН");
  EXPECT_EQ(seasonal->FUIK, "УИК104");
  EXPECT_EQ(seasonal->FOTSPeriod, ots);
  EXPECT_EQ(seasonal->FLeave, "");
  EXPECT_FALSE(seasonal->FFreeAssignedData);

  // Administrative leave alone, then together with unpaid leave.
  period->AddPdData.Set("АДМИНИСТР");
  // АДМИНИСТР fills both the administrative-leave cell and the general leave cell.
  auto admin = TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, false, false, "", period->AddPdData);
  ASSERT_NE(admin, nullptr);
  EXPECT_EQ(admin->FAdminLeave, when + " (АДМИНИСТР)");
  EXPECT_EQ(admin->FLeave, when + " (АДМИНИСТР)");
  period->AddPdData.Set("НЕОПЛ");
  // Adding НЕОПЛ appends to FLeave after the administrative entry, separated by a comma.
  auto both = TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, false, false, "", period->AddPdData);
  EXPECT_EQ(both->FLeave, when + " (АДМИНИСТР), " + when + " (НЕОПЛ)");

  // This period has no basis and still yields a warning for unpaid leave, while FAdminLeave stays
  // empty.
  auto unpaid = Period(D(2021, 1, 1), D(2021, 3, 31));
  unpaid->AddPdData.Set("НЕОПЛ");
  auto noPay = TAddPdDataWarning::TryCreateAddPdDataWarning(unpaid, worker, false, false, "", unpaid->AddPdData);
  ASSERT_NE(noPay, nullptr);
  EXPECT_EQ(noPay->FAdminLeave, "");
  EXPECT_EQ(noPay->FLeave, when + " (НЕОПЛ)");

  // Long child care wins over child care; each other flag has its own column.
  auto other = Period(D(2021, 1, 1), D(2021, 3, 31));
  for (const char* code : {"ДЕТИ", "ДЛДЕТИ", "ДЕКРЕТ", "ВРНЕТРУД", "ДЛОТПУСК", "ЧАЭС"}) other->AddPdData.Set(code);
  // The ОТС text passed here shows in its own cell of the row checked below.
  auto all = TAddPdDataWarning::TryCreateAddPdDataWarning(other, worker, false, false, ots, other->AddPdData);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->FChildren, when + " (ДЛДЕТИ)");
  EXPECT_EQ(all->FParentalLeave, when + " (ДЕКРЕТ)");
  EXPECT_EQ(all->FTempIncapacity, when + " (ВРНЕТРУД)");
  EXPECT_EQ(all->FLongLeave, when + " (ДЛОТПУСК)");
  EXPECT_EQ(all->FAddPdDataRSV, when + " (ЧАЭС)");
  EXPECT_EQ(all->FPeriod, other);
  // FUCPData still takes the person's pack 5.
  EXPECT_EQ(all->FWorkPeriod_PD, nullptr);  // the row is about the person
  ASSERT_NE(all->FUCPData, nullptr);
  EXPECT_EQ(all->FUCPData->FPackNum, "5");

  // A List comment prints as the dates, a colon and the quoted text, followed by <br>.
  all->AppendListComment("01.02.2021 - 28.02.2021", "Примечание");
  TAddPdDataWarnings table;
  EXPECT_EQ(LeafColumns(table), 14u);
  const std::vector<std::string> row = RowOf(*all);
  // Fourteen cells: four for the person, eight for the flags, one for RSV and one for the
  // comments. Unpaid leave, season and УИК are empty here.
  EXPECT_EQ(row, (std::vector<std::string>{"5", "1", "111-222-333 44", "ИВАНОВ П.С.", when + " (ДЛДЕТИ)",
                                           when + " (ДЕКРЕТ)", "", ots, "", "", when + " (ВРНЕТРУД)",
                                           when + " (ДЛОТПУСК)", when + " (ЧАЭС)",
                                           "01.02.2021 - 28.02.2021: \"Примечание\"<br>"}));
  EXPECT_EQ(row.size(), LeafColumns(table));
}

TEST_F(PackResultsTest, ConsecutiveWarningsOfOnePersonShareARow) {
  auto first = Person("5", "1", "111");
  auto second = Person("5", "2", "222", "ПЕТРОВ", "ИВАН", "");
  TAddPdDataWarnings table;
  // Two warnings in a row for the same person, pack and period key are merged into one record.
  table.AddRecord(WarningFor(first, "ДЕКРЕТ", 1));
  table.AddRecord(WarningFor(first, "ДЕТИ", 11));
  ASSERT_EQ(table.Count(), 1);
  ASSERT_EQ(table.GetDict().at("2021~2021").size(), 1u);
  auto& merged = dynamic_cast<TAddPdDataWarning&>(table.GetRecord(0));
  // Merging joins each cell as the first warning's text, <br>, then the second's. ДЕКРЕТ from the
  // first gets a trailing break, ДЕТИ from the second a leading one, and cells empty in both
  // become a bare <br>.
  EXPECT_EQ(merged.FParentalLeave, "01.01.2021 - 10.01.2021 (ДЕКРЕТ)<br>");
  EXPECT_EQ(merged.FChildren, "<br>11.01.2021 - 20.01.2021 (ДЕТИ)");
  EXPECT_EQ(merged.FSeason, "<br>");
  EXPECT_EQ(merged.FListComments, "<br>");

  // Another person in between keeps the first person's warnings apart.
  table.AddRecord(WarningFor(second, "ДЕКРЕТ"));
  // This warning follows another person's, so it is not merged and the count reaches three.
  table.AddRecord(WarningFor(first, "ДЕКРЕТ", 21));
  EXPECT_EQ(table.Count(), 3);
  // The same person in another pack, or in another reporting period of the
  // pack, gets a row of its own too.
  auto elsewhere = std::make_shared<TWorker>(*first);
  // A copy of the person that differs only in PackNum is enough to get its own row.
  elsewhere->PackNum = "6";
  table.AddRecord(WarningFor(elsewhere, "ДЕКРЕТ"));
  // Year 2022 goes under the key 2022~2022, and the other four rows share 2021~2021.
  table.AddRecord(WarningFor(elsewhere, "ДЕКРЕТ", 1, 2022));
  EXPECT_EQ(table.Count(), 5);
  EXPECT_EQ(table.GetDict().at("2022~2022").size(), 1u);
  EXPECT_EQ(table.GetDict().at("2021~2021").size(), 4u);
}

TEST_F(PackResultsTest, AdditionalDataTableHtml) {
  auto worker = Person("12", "3", "123-456-789 01", "СИДОРОВА", "АННА", "");
  TAddPdDataWarnings table;
  table.AddRecord(WarningFor(worker, "ДЕКРЕТ", 1));
  // This warning belongs to the same person, so it merges into the first and the table has one
  // row.
  table.AddRecord(WarningFor(worker, "АДМИНИСТР", 11));
  // The comment is appended after the merge, so the comments cell already holds the merge's <br>
  // in front of it.
  dynamic_cast<TAddPdDataWarning&>(table.GetRecord(0)).AppendListComment("01.01.2021 - 31.01.2021", "отпуск");

  const std::string expected =
      "<h3 style=\"text-align:center\">1. Список предупреждений</h3>\n"
      "<b>Таблица 1.1 Наличие в ИС дополнительной информации</b><br/>\n"
      "<table id=\"TAddPdDataWarnings\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("№ пачки", "", "2") + HeaderCell("№ в пачке", "", "2") +
      HeaderCell("Страховое свидетельство", "", "2") + HeaderCell("ФИО", "", "2") +
      HeaderCell("в ИС содержатся наряду с СТС", "8", "") + HeaderCell("для РСВ-1", "", "2") +
      HeaderCell("Комментарии к периодам Перечня", "", "2") +
      " </tr>\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("Дети") + HeaderCell("Декрет") + HeaderCell("Отпуск б/с") + HeaderCell("Период с ОТС") +
      HeaderCell("Сезон") + HeaderCell("УИК") + HeaderCell("ВРНЕТРУД") + HeaderCell("ДЛОТПУСК") +
      " </tr>\n"
      "<tr>\n"
      "<td>12</td>\n"
      "<td>3</td>\n"
      "<td>123-456-789 01</td>\n"
      "<td>СИДОРОВА А.</td>\n"
      "<td><br></td>\n"
      "<td>01.01.2021 - 10.01.2021 (ДЕКРЕТ)<br></td>\n"
      "<td><br>11.01.2021 - 20.01.2021 (АДМИНИСТР)</td>\n"
      "<td><br></td>\n"
      "<td><br></td>\n"
      "<td><br></td>\n"
      "<td><br></td>\n"
      "<td><br></td>\n"
      "<td><br></td>\n"
      "<td><br>01.01.2021 - 31.01.2021: \"отпуск\"<br></td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: blue\"><b>ИТОГО ПРЕДУПРЕЖДЕНИЙ: 1</b></div><br/>\n";
  // The flag header spans the eight flag cells of the second header row, and the RSV and comments
  // headers span both rows.
  EXPECT_EQ(PrintTable(table), expected);
}

TEST_F(PackResultsTest, TextsFromTheFilesAreEscapedAndTheSystemsMarkupIsNot) {
  // The person texts carry <, & and an apostrophe, to check what is escaped.
  auto worker = Person("5<", "1", "1&2", "О'<Б>", "Я", "");
  auto period = Period(D(2021, 1, 1), D(2021, 1, 31), {"27-\"1\""});
  period->AddPdData.Set("ДЕКРЕТ");
  auto warning =
      TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, false, false, "a<b & c", period->AddPdData);
  warning->AppendListComment("01.01.2021 - 31.01.2021", "см. <приказ> & \"2\"");
  auto next = TAddPdDataWarning::TryCreateAddPdDataWarning(period, worker, true, false, "", period->AddPdData);
  // The merge comes after the comment, so the first warning's cells get a trailing <br> and the
  // second's season a leading one.
  warning->MergeWithAnotherWarning(*next);

  const std::vector<std::string> row = RowOf(*warning);
  ASSERT_EQ(row.size(), 14u);
  EXPECT_EQ(row[0], "5&lt;");
  EXPECT_EQ(row[2], "1&amp;2");
  // Angle brackets are escaped and the apostrophe is not.
  EXPECT_EQ(row[3], "О'&lt;Б&gt; Я.");
  // The ОТС text is escaped, and the merge's <br> that follows is markup and stays as is.
  EXPECT_EQ(row[7], "a&lt;b &amp; c<br>");
  EXPECT_EQ(row[8], "<br>СЕЗОН");
  // Quotes inside the comment become &quot;, while the quotes the row adds around the comment stay
  // as they are.
  EXPECT_EQ(row[13], "01.01.2021 - 31.01.2021: \"см. &lt;приказ&gt; &amp; &quot;2&quot;\"<br><br>");

  period->Hours = "<5>";
  TFlightWarning flight(worker, period, "САМОЛЕТ&");
  const std::vector<std::string> flightRow = RowOf(flight);
  // The flight row's basis cell is the basis name passed in, escaped.
  EXPECT_EQ(flightRow[4], "САМОЛЕТ&amp;");
  EXPECT_EQ(flightRow[7], "&lt;5&gt;");
  TJumpWarning jump(worker, period, "");
  // The jump row quotes the period's bases in CSV style, doubling the inner quotes, and then every
  // quote is escaped.
  EXPECT_EQ(RowOf(jump)[4], "&quot;27-&quot;&quot;1&quot;&quot;&quot;");
}

TEST_F(PackResultsTest, FlightPdrkJumpAndPartTimeRows) {
  auto worker = Person("7", "4", "111-111-111 11");
  auto period = Period(D(2021, 4, 1), D(2021, 6, 30), {"САМОЛЕТ"}, "12300000-20426");
  period->Year = 2021;
  // Year 2021 and CorrYear 2020 file the flight under the key 2021~2020.
  period->CorrYear = 2020;
  period->Hours = "120";
  period->Minutes = "30";
  period->NodeData.SetLine(10);
  // This XPath is carried into the record's FUCPData, along with the line.
  period->NodeData.SetXPath("/ЭДПФР/СЗВ-СТАЖ/ЗЛ[1]/СтажевыйПериод[1]");
  period->RateNodeData.SetLine(11);
  const std::vector<std::string> person = {"7", "4", "111-111-111 11", "ИВАНОВ П.С."};
  const auto withPerson = [&](std::vector<std::string> rest) {
    std::vector<std::string> all = person;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };

  TFlightWarnings flights;
  auto flight = std::make_unique<TFlightWarning>(worker, period, "САМОЛЕТ");
  // The flight row shows the basis, both dates, then hours and minutes as given.
  EXPECT_EQ(RowOf(*flight), withPerson({"САМОЛЕТ", "01.04.2021", "30.06.2021", "120", "30"}));
  EXPECT_EQ(LeafColumns(flights), 9u);
  EXPECT_EQ(flight->FUCPData->FPackNum, "7");
  EXPECT_EQ(flight->FUCPData->FUcpNodeData.Line(), 10);
  EXPECT_EQ(flight->FUCPData->FUcpNodeData.XPath(), period->NodeData.XPath());
  flights.AddRecord(std::move(flight));
  EXPECT_EQ(flights.GetDict().at("2021~2020").size(), 1u);

  // The same period object is reused, with new bases and values, for each of the following row
  // types.
  period->Bases().Clear();
  period->Bases().Add("27-ПДРК");
  period->Rate = 0.5;
  TPDRKWarnings pdrks;
  TPDRKWarning pdrk(worker, period, "27-ПДРК");
  // The first cell after the dates is PDRKHours, 0 until it is set to 12.5 below. The rate 0.5
  // comes last.
  EXPECT_EQ(RowOf(pdrk), withPerson({"27-ПДРК", "01.04.2021", "30.06.2021", "0", "0", "0.5"}));
  period->PDRKHours = 12.5;
  EXPECT_EQ(RowOf(pdrk)[7], "12.5");
  EXPECT_EQ(LeafColumns(pdrks), 10u);

  period->Bases().Clear();
  period->Bases().Add("РЕАКТИВН");
  period->Bases().Add("27-1");
  period->Hours = "15";
  TJumpWarnings jumps;
  TJumpWarning jump(worker, period, "РЕАКТИВН");
  // All of the period's bases are joined with commas, and 27-1 comes before РЕАКТИВН although it
  // was added after it.
  EXPECT_EQ(RowOf(jump), withPerson({"27-1,РЕАКТИВН", "01.04.2021", "30.06.2021", "15"}));
  EXPECT_EQ(LeafColumns(jumps), 8u);

  period->Rate = 0.25;
  TPartTimeErrors errors;
  TPartTimeWarnings warnings;
  // The first argument, 12300000, leads the row ahead of the period's full position code, and the
  // second gives the basis cell.
  TPartTimeResult partTime("12300000", "27-ГД", worker, period);
  EXPECT_EQ(RowOf(partTime),
            withPerson({"12300000", "12300000-20426", "27-ГД", "01.04.2021", "30.06.2021", "0.25"}));
  EXPECT_EQ(partTime.FUCPData->FUcpNodeData.Line(), 11);  // where the rate stands
  EXPECT_EQ(LeafColumns(errors), 10u);
  EXPECT_EQ(LeafColumns(warnings), 10u);
  EXPECT_TRUE(errors.IsError);
  EXPECT_FALSE(warnings.IsError);
  // The error and warning tables share a title and ten columns but differ in IsError and chapter.
  EXPECT_EQ(errors.FTableName, warnings.FTableName);
  EXPECT_EQ(errors.FChapterName, "Список ошибок");
  EXPECT_EQ(warnings.FChapterName, "Список предупреждений");

  // Every pack record tags its person and period.
  for (TResultRecord* record : std::initializer_list<TResultRecord*>{&pdrk, &jump, &partTime}) {
    // Both flags are reset before each record, so each TagData call is checked on its own.
    worker->IsResultData = false;
    period->IsResultData = false;
    record->TagData();
    EXPECT_TRUE(worker->IsResultData);
    EXPECT_TRUE(period->IsResultData);
  }
}

TEST_F(PackResultsTest, AdditionalDataWarningKeepsItsPeriodAndTagsItsPerson) {
  auto worker = Person("5", "1", "111");
  auto warning = WarningFor(worker, "ДЕКРЕТ");
  // Weak pointers observe the period and the person without keeping them alive.
  std::weak_ptr<TWorkPeriod> period = warning->FPeriod;
  std::weak_ptr<TWorker> person = worker;
  // After this, only the warning's own pointers keep the person alive.
  worker.reset();
  TAddPdDataWarnings table;
  table.AddRecord(std::move(warning));
  // The table owns the warning, and through it the period.
  EXPECT_FALSE(period.expired());
  // Tagging still reaches the person, whose only holder is the record.
  table.TagRecords();
  EXPECT_TRUE(person.lock()->IsResultData);
  // Clearing the records drops the last holds on both the period and the person.
  table.ClearRecords();
  EXPECT_TRUE(period.expired());
  EXPECT_TRUE(person.expired());
}

TEST_F(PackResultsTest, OverlapRecordOutlivesItsPeriods) {
  auto worker = Person("5", "1", "111-222-333 44");
  auto first = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-1"}, "23200000-13786");
  first->PackNum = "5";
  first->NumInPack = "1";
  first->AddPdData.Set("ДЕКРЕТ");
  first->AddPdData.Set("ДЕТИ");
  auto second = Period(D(2021, 2, 1), D(2021, 6, 30), {"27-1"});
  second->PackNum = "6";
  // A NumInPack with angle brackets checks escaping in the second period's cells.
  second->NumInPack = "<2>";
  std::weak_ptr<TWorkPeriod> firstAlive = first, secondAlive = second;

  TCrossingPDPeriodsErrors table;
  // The record is built from the two periods by reference.
  table.AddRecord(std::make_unique<TCrossingPDPeriodError>(*first, *second, worker));
  // Both periods are destroyed before the row is printed, so every cell checked below comes from
  // what the record kept.
  first.reset();
  second.reset();
  ASSERT_TRUE(firstAlive.expired());
  ASSERT_TRUE(secondAlive.expired());

  // For each period the row shows its dates, pack, number in pack, bases (with the position code
  // in parentheses when there is one) and flags joined by commas. The second period has no flags,
  // so the last cell is blank.
  EXPECT_EQ(RowOf(table.GetRecord(0)),
            (std::vector<std::string>{"111-222-333 44", "ИВАНОВ П.С.", "01.01.2021 - 31.03.2021", "5", "1",
                                      "27-1 (23200000-13786)", "ДЕКРЕТ, ДЕТИ", "01.02.2021 - 30.06.2021", "6",
                                      "&lt;2&gt;", "27-1", ""}));
  EXPECT_EQ(LeafColumns(table), 12u);
  // The record points at no file node and has no should-be text.
  EXPECT_EQ(table.GetRecord(0).FUCPData, nullptr);
  EXPECT_EQ(table.GetRecord(0).GetShouldBe(), "");
  EXPECT_TRUE(table.IsError);
  EXPECT_EQ(table.FChapterName, "Список ошибок");
  EXPECT_EQ(table.FTableName,
            "Периоды стажа пересекаются, но в параметрах \"ДопСведенияИС\" периодов нет значений, входящих в "
            "список: ДОГОВОР, НЕОПЛДОГ, НЕОПЛАВТ, ЗГДС, ЗГД, ЗГГС, ЗМС, ЗМД");
  // Tagging marks the worker even though both periods are gone.
  table.TagRecords();
  EXPECT_TRUE(worker->IsResultData);
}

}  // namespace
}  // namespace morvel
