/*
 * Checks the HTML and the row cells that the additional-tariff and working-conditions result
 * tables produce, using the fixtures' PrintTable, HeaderCell, LeafColumns and RowOf helpers. Each
 * test builds records from shared person and period objects and either adds them to a table or
 * inspects one record directly. It then compares the printed text or cells with fully written-out
 * expectations. Once a record is built or added, the person and period it holds show IsResultData
 * as true, and several tests check that flag. They also check which side, List or PD, a period
 * lands on and whose location data ends up in FUCPData.
 */
#include <gtest/gtest.h>

#include "results/add_tariff_results.h"
#include "results/cell_text.h"
#include "results/result_fixtures.h"

namespace morvel {
namespace {

using test::HeaderCell;
using test::LeafColumns;
using test::PrintTable;
using test::RowOf;

// Only gives these tests their own fixture name over test::ResultsTest.
class AddTariffResultsTest : public test::ResultsTest {};

// A payment without a preferential period: the whole warnings table, written
// out from its chapter, title, two header rows and the row's cells.
TEST_F(AddTariffResultsTest, WarningsTableForAPaymentWithoutBasis) {
  // The angle brackets in the pack number come back escaped as "&lt;12&gt;" in the first cell, and
  // the three name parts print as "СМИРНОВ И.И.".
  auto worker = Person("<12>", "3", "111-222-333 44", "СМИРНОВ", "ИВАН", "ИВАНОВИЧ");
  // The atb218 base appears in the explanation as "27-2-18", and the amount 1500.5 is printed as
  // "1500.5 руб.".
  auto payment = std::make_shared<TAddTariffPayment>(TAddTariffBase::atb218, "3.2", 1500.5, "1");
  TAddTariffWarnings table;
  // With no period given (nullptr), the period cell and both basis and position cells of the row
  // stay empty.
  table.AddRecord(std::make_unique<TAddTariffWarning>(worker, TResultType::rtNoLgot, nullptr, payment));

  // The ИС cell is the only one given "2" as its second argument, and its two sub-headers fill the
  // second header row; the other six cells take "2" as their third argument and span both rows, so
  // seven top cells make eight leaf columns.
  const std::string expected =
      "<h3 style=\"text-align:center\">1. Список предупреждений</h3>\n"
      "<b>Таблица 1.1 Предупреждения при проверке по дополнительному тарифу</b><br/>\n"
      "<table id=\"TAddTariffWarnings\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("№ пачки", "", "2") + HeaderCell("№ в пачке", "", "2") +
      HeaderCell("Страховое свидетельство", "", "2") + HeaderCell("ФИО", "", "2") + HeaderCell("Период", "", "2") +
      HeaderCell("ИС", "2", "") + HeaderCell("Пояснение", "", "2") +
      " </tr>\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("Льгота") + HeaderCell("Код позиции списка") +
      " </tr>\n"
      "<tr>\n"
      "<td>&lt;12&gt;</td>\n"
      "<td>3</td>\n"
      "<td>111-222-333 44</td>\n"
      "<td>СМИРНОВ И.И.</td>\n"
      "<td></td>\n"
      "<td></td>\n"
      "<td></td>\n"
      "<td>У ЗЛ начислена сумма выплат по доп. тарифу 27-2-18 на сумму 1500.5 руб., но в его периодах стажа "
      "льгота отсутствует</td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: blue\"><b>ИТОГО ПРЕДУПРЕЖДЕНИЙ: 1</b></div><br/>\n";
  // With the default numbering the chapter heading reads "1." and the table "Таблица 1.1".
  EXPECT_EQ(PrintTable(table), expected);
  EXPECT_EQ(LeafColumns(table), 8u);
  // A warnings table is not an error table, and its total line is blue and counts "ПРЕДУПРЕЖДЕНИЙ"
  // instead of red "ОШИБОК".
  EXPECT_FALSE(table.IsError);
}

TEST_F(AddTariffResultsTest, WarningForAPeriodExplainedByItsAdditionalData) {
  auto worker = Person("12", "3", "111-222-333 44");
  auto period = Period(D(2014, 1, 1), D(2014, 3, 31), {"27-1"}, "1010100А-13790");
  // Each code set in AddPdData is listed after "имеются:" in the explanation.
  period->AddPdData.Set("ДЕКРЕТ");
  const TAddTariffWarning warning(worker, TResultType::rtNoPayments, period, nullptr);
  EXPECT_EQ(warning.Explanation(),
            "У ЗЛ в периодах стажа присутствует льгота 27-1, но не начислена сумма выплат по доп. тариф, т.к. "
            "имеются: ДЕКРЕТ");
  // RowOf takes a non-const record, hence the cast; cell 4 is the period as "dd.mm.yyyy -
  // dd.mm.yyyy".
  EXPECT_EQ(RowOf(const_cast<TAddTariffWarning&>(warning))[4], "01.01.2014 - 31.03.2014");
  // The period is held as the record's List period, whichever side it is from.
  EXPECT_EQ(warning.FWorkPeriod_List, period);
  EXPECT_TRUE(period->IsResultData);
  EXPECT_TRUE(worker->IsResultData);
}

// Both UT rows, the one of a List period and the closing one without an IS
// person, in a whole table.
TEST_F(AddTariffResultsTest, UTErrorsTable) {
  // This person's pack and in-pack numbers are empty, yet the first row shows 9 and 4, the numbers
  // of the IS person.
  auto listPerson = Person("", "", "555-666-777 88", "ПЕТРОВА", "АННА", "ОЛЕГОВНА");
  auto isPerson = Person("9", "4", "555-666-777 88", "ПЕТРОВА", "АННА", "ОЛЕГОВНА");
  auto period = Period(D(2014, 1, 1), D(2014, 3, 31), {"27-2"});
  // NumSub fills the "№ подразделения в Перечне" column.
  period->NumSub = "2";
  TUTErrors table;
  // With the flag true, the IS classes "В3.2;В3.3" are kept and marked " (все периоды)", and the
  // empty List classes print as "Без класса УТ".
  table.AddRecord(std::make_unique<TUTError>(listPerson, isPerson, period, "В3.2;В3.3", true, ""));
  // Without an IS person or a period, the pack, in-pack and period cells stay empty, and the List
  // classes "В<4>" come out escaped. The flag, the IS person and the class strings all differ from
  // the first row, and so does the explanation.
  table.AddRecord(std::make_unique<TUTError>(listPerson, nullptr, nullptr, "", false, "В<4>"));

  const std::string expected =
      "<b>Таблица 3.2 ЗЛ с ошибками по условиям труда</b><br/>\n"
      "<table id=\"TUTErrors\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("№ пачки") + HeaderCell("№ в пачке") + HeaderCell("Страховое свидетельство") + HeaderCell("ФИО") +
      HeaderCell("Период") + HeaderCell("Класс УТ в ИС") + HeaderCell("№ подразделения в Перечне") +
      HeaderCell("Класс УТ в Перечне") + HeaderCell("Пояснение") +
      " </tr>\n"
      "<tr>\n"
      "<td>9</td>\n"
      "<td>4</td>\n"
      "<td>555-666-777 88</td>\n"
      "<td>ПЕТРОВА А.О.</td>\n"
      "<td>01.01.2014 - 31.03.2014</td>\n"
      "<td>В3.2;В3.3 (все периоды)</td>\n"
      "<td>2</td>\n"
      "<td>Без класса УТ</td>\n"
      "<td>Проставленные у ЗЛ для ДТ условия труда не совпадают в ИС и Перечне (Класса УТ из Перечня нет в "
      "ИС)</td>\n"
      "</tr>\n"
      "<tr>\n"
      "<td></td>\n"
      "<td></td>\n"
      "<td>555-666-777 88</td>\n"
      "<td>ПЕТРОВА А.О.</td>\n"
      "<td></td>\n"
      "<td> (все периоды)</td>\n"
      "<td></td>\n"
      "<td>В&lt;4&gt;</td>\n"
      "<td>Проставленные у ЗЛ для ДТ условия труда не совпадают в ИС и Перечне (Класса УТ из ИС нет в "
      "Перечне)</td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: red\"><b>ИТОГО ОШИБОК: 2</b></div><br/>\n";
  // Chapter 3 with table index 1 prints as "Таблица 3.2". As here and in the other tests, the
  // chapter heading appears only when the table index is zero, so none is printed.
  EXPECT_EQ(PrintTable(table, 3, 1, "Проверка проставления условий труда"), expected);
  EXPECT_EQ(LeafColumns(table), 9u);
}

TEST_F(AddTariffResultsTest, UTErrorKeepsTheISClassesOnlyWhenTheTariffAgrees) {
  auto listPerson = Person("", "", "1");
  auto isPerson = Person("9", "4", "1");
  // With the flag false, the IS classes "В3.2" are dropped and fPDUT keeps only the mark, while
  // the List classes stay as given.
  const TUTError differing(listPerson, isPerson, nullptr, "В3.2", false, "В3.3");
  EXPECT_EQ(differing.fPDUT, " (все периоды)");
  EXPECT_EQ(differing.fListUT, "В3.3");
  // Without a List person the mark goes to the List's classes.
  const TUTError noList(nullptr, isPerson, nullptr, "В3.2", true, "В3.3");
  EXPECT_EQ(noList.fPDUT, "В3.2");
  EXPECT_EQ(noList.fListUT, "В3.3 (все периоды)");
  // The payments' location: the IS person's when there is one, else the List person's.
  isPerson->PaymentsNodeData.SetLine(70);
  listPerson->PaymentsNodeData.SetLine(8);
  EXPECT_EQ(TUTError(listPerson, isPerson, nullptr, "", true, "").FUCPData->FUcpNodeData.Line(), 70);
  // The pack number follows the same choice; with only the List person it is that person's, which
  // is empty here.
  EXPECT_EQ(TUTError(listPerson, isPerson, nullptr, "", true, "").FUCPData->FPackNum, "9");
  EXPECT_EQ(TUTError(listPerson, nullptr, nullptr, "", true, "").FUCPData->FUcpNodeData.Line(), 8);
  EXPECT_EQ(TUTError(listPerson, nullptr, nullptr, "", true, "").FUCPData->FPackNum, "");
  EXPECT_TRUE(isPerson->IsResultData);
  EXPECT_TRUE(listPerson->IsResultData);
}

TEST_F(AddTariffResultsTest, AddTariffErrorsOfBothSides) {
  TAddTariffErrors table;
  // The column count comes from the header alone, so an empty table already has eleven leaf
  // columns.
  EXPECT_EQ(LeafColumns(table), 11u);

  // The List side: the pack number of the record's data is empty, the IS
  // columns too, and the List person's numbers are shown.
  auto listPerson = Person("9", "4", "555-666-777 88", "ПЕТРОВА", "АННА", "ОЛЕГОВНА");
  // SubNum shows in cell 7.
  listPerson->SubNum = "2";
  auto isPerson = Person("9", "4", "555-666-777 88");
  auto listPeriod = Period(D(2014, 1, 1), D(2014, 3, 31), {"27-2"}, "23200000-19756");
  // rtList puts the period into FWorkPeriod_List and leaves FWorkPeriod_PD null; the row then
  // shows cells 0, 5 and 6 empty and the period's basis and position code in cells 8 and 9.
  const TAddTariffError list(isPerson, listPerson, listPeriod, TResultType::rtList);
  EXPECT_EQ(list.FWorkPeriod_List, listPeriod);
  EXPECT_EQ(list.FWorkPeriod_PD, nullptr);
  EXPECT_EQ(RowOf(const_cast<TAddTariffError&>(list)),
            (std::vector<std::string>{
                "", "4", "555-666-777 88", "ПЕТРОВА А.О.", "01.01.2014 - 31.03.2014", "", "", "2", "27-2",
                "23200000-19756",
                "У ЗЛ в перечне в периодах стажа проставлен доп. тариф, но не начислена сумма по доп. тарифу в ИС"}));
  EXPECT_TRUE(listPeriod->IsResultData);

  // The IS side: the pack number comes from the pack and is escaped.
  auto packed = Person("1&2", "5", "111-111-111 11");
  auto isPeriod = Period(D(2014, 2, 1), D(2014, 2, 28), {"27-1", "<Х>"}, "1010100А-13790");
  // rtPD puts the period on the PD side and fills cells 5 and 6 instead, leaving the List basis in
  // cell 8 empty.
  const TAddTariffError is(packed, nullptr, isPeriod, TResultType::rtPD);
  EXPECT_EQ(is.FWorkPeriod_PD, isPeriod);
  const std::vector<std::string> row = RowOf(const_cast<TAddTariffError&>(is));
  ASSERT_EQ(row.size(), 11u);
  EXPECT_EQ(row[0], "1&amp;2");
  EXPECT_EQ(row[4], "01.02.2014 - 28.02.2014");
  EXPECT_EQ(row[6], "1010100А-13790");
  EXPECT_EQ(row[8], "");
  EXPECT_EQ(row[10], "У ЗЛ в периодах стажа присутствует льгота " + row[5] +
                         ", но не начислена сумма выплат по доп. тарифу");
  // Cell 5 is the escaped, delimited list of the period's bases; the following check confirms that
  // "<Х>" is escaped without depending on the delimiter.
  EXPECT_EQ(row[5], HtmlEscape(isPeriod->Bases().DelimitedText()));
  EXPECT_NE(row[5].find("&lt;Х&gt;"), std::string::npos) << row[5];
}

TEST_F(AddTariffResultsTest, ClassWithoutTariffTable) {
  auto person = Person("", "", "222-333-444 55", "ВОЛКОВ", "ИГОРЬ", "ПЕТРОВИЧ");
  person->SubNum = "7";
  auto period = Period(D(2014, 4, 1), D(2014, 6, 30), {"27-2"});
  period->WC = "В3.1";
  period->NodeData.SetLine(33);
  TUTWithoutAddTariffErrors table;
  table.AddRecord(std::make_unique<TUTWithoutAddTariffError>(person, period));
  // The "Период" header takes "2" as its second argument and covers two cells, so start and end
  // dates print separately.
  const std::string expected =
      "<h3 style=\"text-align:center\">1. Сверка ИС и поименного списка к Перечню</h3>\n"
      "<b>Таблица 1.1 Периоды работы Перечня, в который класс УТ указан без дополнительного тарифа</b><br/>\n"
      "<table id=\"TUTWithoutAddTariffErrors\" width=\"100%\" border=\"1\">\n"
      " <tr style=\"text-align:center;font-weight:bold\">\n" +
      HeaderCell("№ подразделения в Перечне") + HeaderCell("Страховое свидетельство") + HeaderCell("ФИО") +
      HeaderCell("Период", "2") + HeaderCell("Класс УТ") +
      " </tr>\n"
      "<tr>\n"
      "<td>7</td>\n"
      "<td>222-333-444 55</td>\n"
      "<td>ВОЛКОВ И.П.</td>\n"
      "<td>01.04.2014</td>\n"
      "<td>30.06.2014</td>\n"
      "<td>В3.1</td>\n"
      "</tr>\n"
      "</table>\n"
      "<div style=\"color: red\"><b>ИТОГО ОШИБОК: 1</b></div><br/>\n";
  EXPECT_EQ(PrintTable(table), expected);
  const TResultRecord& record = table.GetRecord(0);
  ASSERT_NE(record.FUCPData, nullptr);
  EXPECT_EQ(record.FUCPData->FPackNum, "");
  EXPECT_EQ(record.FUCPData->FUcpNodeData.Line(), 33);
  EXPECT_TRUE(person->IsResultData);
  EXPECT_TRUE(period->IsResultData);
}

}  // namespace
}  // namespace morvel
