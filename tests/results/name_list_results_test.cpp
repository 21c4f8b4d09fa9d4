/*
 * Checks the result records and tables that compare IS persons and periods with the name list to
 * the Перечень: teaching hours, full names, persons missing on one side, period bases, rates and
 * worked time. Each test builds persons and periods with the shared fixture helpers and wraps them
 * in a record. It then checks the record's row cells through RowOf, the table's leaf column count,
 * and which side's node line the record's FUCPData points at. Whole-table tests compare
 * PrintTable's HTML with the full expected text, whose header rows are built from HeaderCell
 * pieces. Records keep pointers to the persons and periods they were built from, so tests compare
 * those by identity.
 */
#include <gtest/gtest.h>

#include "result_fixtures.h"
#include "results/name_list_results.h"
#include "results/rate_results.h"

namespace morvel {
namespace {

using test::HeaderCell;
using test::LeafColumns;
using test::PrintTable;
using test::RowOf;

// Adds a helper for persons as the name list holds them, with a subdivision number in place of
// pack numbers.
class NameListResultsTest : public test::ResultsTest {
 protected:
  // Pack and in-pack numbers are left empty. The default name is the one that rows built from a
  // plain Person call show as ИВАНОВ П.С., so IS and List persons match unless a test says
  // otherwise.
  static std::shared_ptr<TWorker> ListPerson(const std::string& subNum, const std::string& sn,
                                             const std::string& surname = "ИВАНОВ", const std::string& name = "ПЕТР",
                                             const std::string& patronymic = "СЕРГЕЕВИЧ") {
    auto w = Person("", "", sn, surname, name, patronymic);
    // Set after construction because the Person helper takes no subdivision. List rows show it
    // where IS rows show the pack numbers, as the "07" in the rows below.
    w->SubNum = subNum;
    return w;
  }
};

// ---- Teaching hours ---------------------------------------------------------------

TEST_F(NameListResultsTest, TeachingMinutesRoundHalvesToEvenAndKeepTheirUnitWords) {
  // Minutes are split into hours and rounded minutes, with halves going to the even number: 125.5
  // is 2 h 5.5 min and gives 6, while 124.5 is 2 h 4.5 min and gives 4. The unit words keep the
  // same form whatever the number.
  EXPECT_EQ(TTeacherResult::MinutesText(125.5), "2 часов 6 минут");
  EXPECT_EQ(TTeacherResult::MinutesText(124.5), "2 часов 4 минут");
  EXPECT_EQ(TTeacherResult::MinutesText(90), "1 часов 30 минут");
  EXPECT_EQ(TTeacherResult::MinutesText(0), "0 часов 0 минут");
  // Rounding can carry into the hour: 59.5 rounds to 60 and shows as 1 hour 0 minutes, not 0 hours
  // 60 minutes. 60.4 rounds down to the same text.
  EXPECT_EQ(TTeacherResult::MinutesText(59.5), "1 часов 0 минут");
  EXPECT_EQ(TTeacherResult::MinutesText(60.4), "1 часов 0 минут");

  auto worker = Person("3", "12", "111-111-111 11");
  auto period = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ПД"});
  // The record points at this PDRK hours node of the IS period, which is checked as 58 at the end
  // of the test.
  period->PDRKHoursNodeData.SetLine(58);
  // The first number is the IS time and the second the Перечень time. They land in fISTime and
  // fPerechTime, formatted as in MinutesText.
  TTeacherResult record(worker, period, 125.5, 90);
  EXPECT_EQ(record.fISTime, "2 часов 6 минут");
  EXPECT_EQ(record.fPerechTime, "1 часов 30 минут");
  // Cell order is basis, pack, number in pack, insurance number, surname with initials, IS time,
  // Перечень time.
  EXPECT_EQ(RowOf(record), (std::vector<std::string>{"27-ПД", "3", "12", "111-111-111 11", "ИВАНОВ П.С.",
                                                     "2 часов 6 минут", "1 часов 30 минут"}));
  // The IS person has pack 3, so the record points into the IS file.
  ASSERT_NE(record.FUCPData, nullptr);
  EXPECT_EQ(record.FUCPData->FPackNum, "3");
  EXPECT_EQ(record.FUCPData->FUcpNodeData.Line(), 58);
}

// The warning table is a table of teachers' hours under its own title and its
// own id, counted in blue.
TEST_F(NameListResultsTest, TeacherWarningsTableHtml) {
  auto worker = Person("3", "12", "111-111-111 11", "ОРЛОВА", "АННА", "ИГОРЕВНА");
  auto period = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ПД"});
  TTeacherWarnings table;
  // 150 minutes prints as 2 hours 30 minutes, and 0 as 0 hours 0 minutes.
  table.AddRecord(std::make_unique<TTeacherResult>(worker, period, 150, 0));

  const std::string expected =
      "<h3 style=\"text-align:center\">4. Сверка ИС и поименного списка к Перечню</h3>\n"
      "<b>Таблица 4.1 Расхождение в количестве часов по льготам 27-ПД(28-ПД)</b><br/>\n"
      "<table id=\"TTeacherWarnings\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("Льгота") + HeaderCell("№ пачки") + HeaderCell("№ в пачке") +
      HeaderCell("Страховое свидетельство") + HeaderCell("ФИО") + HeaderCell("Часы в ИС") +
      HeaderCell("Часы в Перечне") +
      " </tr>\n"
      "<tr>\n"
      "<td>27-ПД</td>\n"
      "<td>3</td>\n"
      "<td>12</td>\n"
      "<td>111-111-111 11</td>\n"
      "<td>ОРЛОВА А.И.</td>\n"
      "<td>2 часов 30 минут</td>\n"
      "<td>0 часов 0 минут</td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: blue\"><b>ИТОГО ПРЕДУПРЕЖДЕНИЙ: 1</b></div><br/>\n";
  // The table's own chapter title differs from the one passed in, so chapter 3 steps to 4 with a
  // heading, and the table count restarts at 4.1. A warning table prints its total in blue.
  EXPECT_EQ(PrintTable(table, 3, 5, "Список предупреждений"), expected);

  // This table shares the chapter and the seven columns but is an error table, and its title names
  // the 27-ПДРК bases.
  TPrincipalErrors principal;
  EXPECT_TRUE(principal.IsError);
  EXPECT_EQ(principal.ClassName(), "TPrincipalErrors");
  EXPECT_EQ(principal.FTableName, "Расхождение в количестве часов по льготам 27-ПДРК(28-ПДРК)");
  EXPECT_EQ(principal.FChapterName, table.FChapterName);
  EXPECT_EQ(LeafColumns(principal), 7u);
}

// ---- Names and missing persons ------------------------------------------------------

TEST_F(NameListResultsTest, FullNameRowShowsEachPartOfBothSides) {
  // The IS name parts are in mixed case and the List parts in upper case. The row shows each part
  // exactly as given.
  auto is = Person("3", "12", "111-111-111 11", "Иванов", "Петр", "Сергеевич");
  // The record points at the full-name node line, not at the person's NodeData.
  is->FullNameNodeData.SetLine(31);
  auto list = ListPerson("07", "111-111-111 11", "ИВАНОВ", "ПЕТР", "СЕРГЕЕВИЧ");
  TFullNameErrors table;
  TFullNameError record(is, list);
  // The cells are the IS pack, number and insurance number with the three IS name parts, then the
  // List subdivision with its three name parts. That makes ten cells, equal to the table's leaf
  // columns.
  EXPECT_EQ(RowOf(record), (std::vector<std::string>{"3", "12", "111-111-111 11", "Иванов", "Петр", "Сергеевич",
                                                     "07", "ИВАНОВ", "ПЕТР", "СЕРГЕЕВИЧ"}));
  EXPECT_EQ(LeafColumns(table), 10u);
  EXPECT_EQ(record.FUCPData->FUcpNodeData.Line(), 31);
  // Tagging marks both the IS person and the List person as used in results.
  record.TagData();
  EXPECT_TRUE(is->IsResultData);
  EXPECT_TRUE(list->IsResultData);
}

// The whole table of IS persons missing from the List, with an input text that
// needs escaping.
TEST_F(NameListResultsTest, PersonsMissingFromTheListTableHtml) {
  // The surname carries an apostrophe and a <. The < becomes &lt; while the apostrophe stays. With
  // an empty patronymic, only one initial follows the surname.
  auto worker = Person("3", "12", "111-111-111 11", "О'НИЛ<", "ДЖОН", "");
  worker->NodeData.SetLine(20);
  // The last Period argument is the list position code, shown in the last cell.
  auto period = Period(D(2021, 2, 1), D(2021, 3, 15), {"27-1"}, "1010100А-13790");
  TPdInsNumErrors table;
  table.AddRecord(std::make_unique<TSNError_IS>(worker, period));

  const std::string expected =
      "<h3 style=\"text-align:center\">1. Сверка ИС и поименного списка к Перечню</h3>\n"
      "<b>Таблица 1.1 ЗЛ, указанные в ИС, но отсутствующие в поименном списке к Перечню</b><br/>\n"
      "<table id=\"TPdInsNumErrors\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("№ пачки", "", "2") + HeaderCell("№ в пачке", "", "2") +
      HeaderCell("Страховое свидетельство", "", "2") + HeaderCell("ФИО", "", "2") + HeaderCell("Период", "2", "") +
      HeaderCell("Особые условия труда", "2", "") +
      " </tr>\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("Дата начала периода") + HeaderCell("Дата конца периода") + HeaderCell("Льгота") +
      HeaderCell("Код позиции списка") +
      " </tr>\n"
      "<tr>\n"
      "<td>3</td>\n"
      "<td>12</td>\n"
      "<td>111-111-111 11</td>\n"
      "<td>О'НИЛ&lt; Д.</td>\n"
      "<td>01.02.2021</td>\n"
      "<td>15.03.2021</td>\n"
      "<td>27-1</td>\n"
      "<td>1010100А-13790</td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: red\"><b>ИТОГО ОШИБОК: 1</b></div><br/>\n";
  // HeaderCell's second argument spans columns and its third spans rows. Period and special
  // conditions each span two columns over a second header row, and the four person headers span
  // both rows.
  EXPECT_EQ(PrintTable(table), expected);
  // The record points at the person's NodeData line.
  EXPECT_EQ(table.GetRecord(0).FUCPData->FUcpNodeData.Line(), 20);
}

TEST_F(NameListResultsTest, ListPersonMissingFromTheIS) {
  // This person is on the List only, with no patronymic, so the row shows a single initial.
  auto person = ListPerson("07", "222-222-222 22", "СИДОРОВ", "ИВАН", "");
  person->NodeData.SetLine(90);
  auto period = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-2"}, "2290000А-17541");
  TSNErrors_List table;
  TSNError_List record(person, period);
  EXPECT_EQ(RowOf(record), (std::vector<std::string>{"07", "222-222-222 22", "СИДОРОВ И.", "01.01.2021",
                                                     "31.03.2021", "27-2", "2290000А-17541"}));
  EXPECT_EQ(LeafColumns(table), 7u);
  // The List side has no pack, so FPackNum is empty and the line is the List person's NodeData.
  EXPECT_EQ(record.FUCPData->FPackNum, "");
  EXPECT_EQ(record.FUCPData->FUcpNodeData.Line(), 90);
  // There is no IS person for this record.
  EXPECT_EQ(record.FWorker_PD, nullptr);
  EXPECT_EQ(table.FTableName, "ЗЛ, указанные в поименном списке к Перечню, но отсутствующие в ИС");
}

// ---- Periods ------------------------------------------------------------------------------

TEST_F(NameListResultsTest, BasisRowShowsBothKindsAndTheListSubdivision) {
  auto worker = Person("3", "12", "111-111-111 11");
  auto is = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-1"}, "1010100А-13790");
  // Territory condition and additional data are IS-only cells. The List side shows its subdivision
  // from the List period's NumSub.
  is->TerritoryCondition = "РКС";
  is->AddPdData.Set("ДЕТИ");
  is->NodeData.SetLine(44);
  auto list = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-2"}, "2290000А-17541");
  list->NumSub = "5";
  TBasisErrors table;
  TBasisError record(worker, is, list);
  // After the person and the shared dates come the IS basis, code, territory and additional data,
  // then the List subdivision, basis and code. The last two cells stay empty here.
  EXPECT_EQ(RowOf(record), (std::vector<std::string>{"3", "12", "111-111-111 11", "ИВАНОВ П.С.",
                                                     "01.01.2021 - 31.03.2021", "27-1", "1010100А-13790", "РКС",
                                                     "ДЕТИ", "5", "27-2", "2290000А-17541", "", ""}));
  EXPECT_EQ(LeafColumns(table), 14u);
  // The record points at the IS period's NodeData line.
  EXPECT_EQ(record.FUCPData->FUcpNodeData.Line(), 44);
  EXPECT_EQ(record.FWorkPeriod_List, list);
}

TEST_F(NameListResultsTest, UnpairedPeriodRowsShowOnlyTheWorkedTimeThatIsThere) {
  auto worker = Person("3", "12", "111-111-111 11");
  auto period = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ГД"});
  // Rate 0.5, five days and a season base fill the IS worked-time cells. Days print with the "дн."
  // unit and a trailing space.
  period->Rate = 0.5;
  period->Days = "5";
  period->SetSeniorityBase("СЕЗОН");
  period->TerritoryCondition = "МКС";
  TPeriodErrors_IS isTable;
  TPeriodError_IS isRecord(worker, period);
  // The empty cell after the basis is the position code, which was not given.
  EXPECT_EQ(RowOf(isRecord), (std::vector<std::string>{"3", "12", "111-111-111 11", "ИВАНОВ П.С.", "27-ГД", "",
                                                       "01.01.2021", "31.03.2021", "0.5", "5 дн. ", "СЕЗОН", "МКС",
                                                       ""}));
  EXPECT_EQ(LeafColumns(isTable), 13u);
  // FHeaderData holds the header rows, and the last header of the second row differs between the
  // IS and List tables.
  EXPECT_EQ(isTable.FHeaderData[1].back().Name, "Дополнительные сведения ИС");

  auto listPerson = ListPerson("07", "111-111-111 11");
  auto listPeriod = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ГД"});
  // A zero List rate prints as Не указана instead of 0.
  listPeriod->Rate = 0;
  TPeriodErrors_List listTable;
  // The record takes the IS worker, the List person and the List period. The row starts with the
  // List subdivision.
  TPeriodError_List listRecord(worker, listPerson, listPeriod);
  EXPECT_EQ(RowOf(listRecord), (std::vector<std::string>{"07", "111-111-111 11", "ИВАНОВ П.С.", "27-ГД", "",
                                                         "01.01.2021", "31.03.2021", "Не указана", "", "", "",
                                                         ""}));
  EXPECT_EQ(LeafColumns(listTable), 12u);
  EXPECT_EQ(listTable.FHeaderData[1].back().Name, "Дополнительные сведения исчисления стажа");
  // The record points into the List side, so the pack is empty, yet it still keeps the IS worker
  // in FWorker_PD.
  EXPECT_EQ(listRecord.FUCPData->FPackNum, "");
  EXPECT_EQ(listRecord.FWorker_PD, worker);
}

TEST_F(NameListResultsTest, SeniorityRowShowsTheListKindNextToTheISPerson) {
  auto worker = Person("3", "12", "111-111-111 11");
  auto is = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-1"}, "1010100А-ISCODE");
  is->SetSeniorityBase("СЕЗОН");
  is->SeniorityNodeData.SetLine(71);
  auto list = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-2"}, "LISTCODE");
  TWorkDaysBasisErrors table;
  // Arguments go List person, IS worker, IS period, List period. The row shows the IS pack numbers
  // with the List basis and code, then the IS seniority base.
  TWorkDaysBasisError record(ListPerson("07", "111-111-111 11"), worker, is, list);
  EXPECT_EQ(RowOf(record), (std::vector<std::string>{"3", "12", "111-111-111 11", "ИВАНОВ П.С.", "27-2",
                                                     "LISTCODE", "СЕЗОН", ""}));
  EXPECT_EQ(LeafColumns(table), 8u);
  // The record points at the IS period's seniority node.
  EXPECT_EQ(record.FUCPData->FUcpNodeData.Line(), 71);
}

// ---- Rates and worked time -------------------------------------------------------------------

// The whole rate warning table, as a protocol prints it after another table of
// its chapter.
TEST_F(NameListResultsTest, RateWarningsTableHtml) {
  auto worker = Person("3", "12", "111-111-111 11");
  auto is = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ПД"});
  is->Rate = 1;
  auto list = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ПД"});
  list->Rate = 1.5;
  TStavkaWarnings table;
  // With rtList the record points at the List side. The IS rate 1 and the List rate 1.5 fill the
  // last two cells.
  table.AddRecord(std::make_unique<TRateResult>(worker, is, list, TResultType::rtList));

  const std::string expected =
      "<b>Таблица 2.3 В поименном списке ставка более 1</b><br/>\n"
      "<table id=\"TStavkaWarnings\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("№ пачки") + HeaderCell("№ в пачке") + HeaderCell("Страховое свидетельство") + HeaderCell("ФИО") +
      HeaderCell("Льгота") + HeaderCell("Период") + HeaderCell("Ставка в ИС") + HeaderCell("Ставка в Перечне") +
      " </tr>\n"
      "<tr>\n"
      "<td>3</td>\n"
      "<td>12</td>\n"
      "<td>111-111-111 11</td>\n"
      "<td>ИВАНОВ П.С.</td>\n"
      "<td>27-ПД</td>\n"
      "<td>01.01.2021 - 31.03.2021</td>\n"
      "<td>1</td>\n"
      "<td>1.5</td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: blue\"><b>ИТОГО ПРЕДУПРЕЖДЕНИЙ: 1</b></div><br/>\n";
  // The chapter passed in matches the table's own, so no heading is printed and table 2 steps to
  // 2.3.
  EXPECT_EQ(PrintTable(table, 2, 2, "Список предупреждений"), expected);
}

TEST_F(NameListResultsTest, RateTablesAndTheSideTheirRecordsPointAt) {
  // The three rate tables sit in different chapters: the rate mismatch under the comparison
  // chapter, the too-high rate among the errors.
  EXPECT_EQ(TRateErrors().FChapterName, "Сверка ИС и поименного списка к Перечню");
  EXPECT_EQ(TRateErrors().FTableName, "Несовпадение доли ставки");
  EXPECT_TRUE(TRateErrors().IsError);
  EXPECT_EQ(TRateTooHighErrors().FChapterName, "Список ошибок");
  EXPECT_EQ(TRateTooHighErrors().FTableName, "В поименном списке ставка более 2");
  EXPECT_EQ(TNoRateErrors().FTableName, "Не указана ставка для льготных оснований 27(28)-ПДРК");
  EXPECT_EQ(TNoRateErrors().ClassName(), "TNoRateErrors");
  EXPECT_EQ(LeafColumns(TNoRateErrors()), 8u);

  auto worker = Person("3", "12", "111-111-111 11");
  auto is = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ПДРК"});
  is->RateNodeData.SetLine(10);
  auto list = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-ПДРК"});
  list->Rate = 0;
  list->RateNodeData.SetLine(20);
  TRateResult pd(worker, is, list, TResultType::rtPD);
  EXPECT_EQ(pd.FUCPData->FPackNum, "3");
  EXPECT_EQ(pd.FUCPData->FUcpNodeData.Line(), 10);
  TRateResult onList(worker, is, list, TResultType::rtList);
  EXPECT_EQ(onList.FUCPData->FPackNum, "");
  EXPECT_EQ(onList.FUCPData->FUcpNodeData.Line(), 20);
  // The zero List rate again prints as Не указана in the last cell.
  EXPECT_EQ(RowOf(onList).back(), "Не указана");
}

// The whole table of IS worked time the List lacks: the List period's kind and
// dates, the IS worked time.
TEST_F(NameListResultsTest, WorkedTimeMissingInTheListTableHtml) {
  auto worker = Person("3", "12", "111-111-111 11");
  auto is = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-1"}, "ISCODE");
  // Two IS months print as the full months, days, hours and minutes text, zeros included.
  is->Months = "2";
  is->NodeData.SetLine(5);
  auto list = Period(D(2021, 1, 1), D(2021, 3, 31), {"27-1"}, "1010100А-13790");
  list->NodeData.SetLine(6);
  TFactWorkTimeErrors_IS table;
  // With rtPD the row shows the List basis and code (1010100А-13790, not ISCODE) together with the
  // IS worked time.
  table.AddRecord(std::make_unique<TFactWorkTimeResult_List_IS>(worker, is, list, TResultType::rtPD));

  const std::string expected =
      "<h3 style=\"text-align:center\">1. Сверка ИС и поименного списка к Перечню</h3>\n"
      "<b>Таблица 1.1 Отсутствие блока фактически отработанного времени в СПИСКЕ</b><br/>\n"
      "<table id=\"TFactWorkTimeErrors_IS\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("Страховое свидетельство", "", "2") + HeaderCell("ФИО", "", "2") +
      HeaderCell("Особые условия труда", "2", "") + HeaderCell("Период", "", "2") +
      HeaderCell("Фактически отработано в ИС", "", "2") +
      " </tr>\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("Льгота") + HeaderCell("Код позиции списка") +
      " </tr>\n"
      "<tr>\n"
      "<td>111-111-111 11</td>\n"
      "<td>ИВАНОВ П.С.</td>\n"
      "<td>27-1</td>\n"
      "<td>1010100А-13790</td>\n"
      "<td>01.01.2021 - 31.03.2021</td>\n"
      "<td>2 мес., 0 дн., 0 ч., 0 мин.</td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: red\"><b>ИТОГО ОШИБОК: 1</b></div><br/>\n";
  EXPECT_EQ(PrintTable(table), expected);
  // The IS side has the block: the record points at the List period.
  EXPECT_EQ(table.GetRecord(0).FUCPData->FPackNum, "");
  EXPECT_EQ(table.GetRecord(0).FUCPData->FUcpNodeData.Line(), 6);

  // The other side: the List's worked time, and the record points at the IS.
  list->Days = "12";
  // With rtList the last cell is the List time of 12 days, and the pack and line come from the IS
  // period.
  TFactWorkTimeResult_List_IS onList(worker, is, list, TResultType::rtList);
  EXPECT_EQ(RowOf(onList).back(), "0 мес., 12 дн., 0 ч., 0 мин.");
  EXPECT_EQ(onList.FUCPData->FPackNum, "3");
  EXPECT_EQ(onList.FUCPData->FUcpNodeData.Line(), 5);
  TFactWorkTimeWarnings_List warnings;
  EXPECT_FALSE(warnings.IsError);
  EXPECT_EQ(warnings.FChapterName, "Список предупреждений");
  EXPECT_EQ(warnings.FTableName, "Отсутствие блока фактически отработанного времени в ИС");
  // The warning table names its last column after the Перечень, where the error table names the
  // IS.
  EXPECT_EQ(warnings.FHeaderData[0].back().Name, "Фактически отработано в Перечне");
  EXPECT_EQ(LeafColumns(warnings), 6u);
}

TEST_F(NameListResultsTest, DifferingWorkedTimeAndJumpCounts) {
  auto worker = Person("3", "12", "111-111-111 11");
  // With the РЕАКТИВН basis, the hours are counted as jumps, descents and ascents rather than as
  // time.
  auto is = Period(D(2021, 1, 1), D(2021, 3, 31), {"РЕАКТИВН"}, "X");
  is->Hours = "14";
  is->FactNodeData.SetLine(8);
  auto list = Period(D(2021, 1, 1), D(2021, 3, 31), {"РЕАКТИВН"}, "X");
  list->Hours = "12";
  TFactWorkTimeErrors table;
  // The List period is passed before the IS period, yet the row shows the IS count 14 before the
  // List count 12.
  TFactWorkTimeError record(worker, list, is);
  EXPECT_EQ(RowOf(record), (std::vector<std::string>{"111-111-111 11", "ИВАНОВ П.С.", "РЕАКТИВН", "X",
                                                     "14 прыжков/спусков/подъемов",
                                                     "12 прыжков/спусков/подъемов"}));
  EXPECT_EQ(LeafColumns(table), 6u);
  // The record points at the IS period's FactNodeData line.
  EXPECT_EQ(record.FUCPData->FUcpNodeData.Line(), 8);
  EXPECT_EQ(record.FWorkPeriod_PD, is);
  EXPECT_EQ(record.FWorkPeriod_List, list);
}

}  // namespace
}  // namespace morvel
