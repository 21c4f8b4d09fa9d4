/*
 * Defines the result tables for the checks of working-condition classes and additional tariffs,
 * and the findings that fill them. Each table constructor sets only its title, caption, a flag and
 * the header rows; the columns of those rows follow the order in which the matching finding's
 * PrintLine pushes its cells. Each finding constructor takes the workers and periods it is about,
 * builds its FUCPData from a pack number and a node location, and ends with TagData(). PrintLine
 * turns the stored pointers into escaped cell texts, writing an empty cell wherever a pointer is
 * null, and hands the row to PrintRow.
 */
#include "results/add_tariff_results.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"
#include "base/text.h"
#include "results/cell_text.h"

namespace morvel {
namespace {

using cells::CodeOf;
using cells::Columns;
using cells::Esc;
using cells::PeriodOf;
using cells::PlainRow;
using cells::TwoRows;

// TUTError::PrintLine adds a suffix to this text saying which side lacks the class.
constexpr std::string_view kUTMessage = "Проставленные у ЗЛ для ДТ условия труда не совпадают в ИС и Перечне";

// Classes of working conditions as a finding shows them. They repeat from
// person to person, and a large employer has a finding for nearly every person:
// each value is kept once for all the findings that show it.
TSharedText SharedClasses(std::string_view text) {
  struct TClassesPool : TSharedTextPool {
    TClassesPool() : TSharedTextPool(4096) {}
  };
  // Texts that compare equal come back from the pool as one shared value, so repeated class
  // strings are not stored again for each finding.
  return TPerThread<TClassesPool>::Get().Get(text);
}

// The pack number and the location of a person's additional-tariff payments.
std::unique_ptr<TUCPData> PaymentsData(TSharedText packNum, const TWorker* worker) {
  // The location points into the worker itself. Every caller passes a worker the finding also
  // holds through a shared_ptr, so the pointer stays valid for as long as the finding does. A null
  // worker gives a null location.
  return std::make_unique<TUCPData>(std::move(packNum), worker != nullptr ? &worker->PaymentsNodeData : nullptr);
}

}  // namespace

TUTErrors::TUTErrors()
    : TTableResult("Проверка проставления условий труда", "ЗЛ с ошибками по условиям труда", true) {
  // Nine columns, filled in this order by TUTError::PrintLine.
  FHeaderData = {PlainRow({"№ пачки", "№ в пачке", "Страховое свидетельство", "ФИО", "Период", "Класс УТ в ИС",
                           "№ подразделения в Перечне", "Класс УТ в Перечне", "Пояснение"})};
}

TAddTariffErrors::TAddTariffErrors()
    : TTableResult("Проверка проставления дополнительного тарифа", "ЗЛ с ошибками по дополнительному тарифу",
                   true) {
  // Two header rows. The TwoRows cells span both rows, and each Columns cell spans two columns
  // whose subheadings are the second row. That makes eleven columns in the order
  // TAddTariffError::PrintLine fills them.
  FHeaderData = {
      {TwoRows("№ пачки"), TwoRows("№ в пачке"), TwoRows("Страховое свидетельство"), TwoRows("ФИО"),
       TwoRows("Период"), Columns("ИС", "2"), TwoRows("№ подразделения в Перечне"), Columns("Перечень", "2"),
       TwoRows("Пояснение")},
      PlainRow({"Льгота", "Код позиции списка", "Льгота", "Код позиции списка"}),
  };
}

TAddTariffWarnings::TAddTariffWarnings()
    : TTableResult("Список предупреждений", "Предупреждения при проверке по дополнительному тарифу", false) {
  FHeaderData = {
      {TwoRows("№ пачки"), TwoRows("№ в пачке"), TwoRows("Страховое свидетельство"), TwoRows("ФИО"),
       TwoRows("Период"), Columns("ИС", "2"), TwoRows("Пояснение")},
      PlainRow({"Льгота", "Код позиции списка"}),
  };
}

TUTWithoutAddTariffErrors::TUTWithoutAddTariffErrors()
    : TTableResult("Сверка ИС и поименного списка к Перечню",
                   "Периоды работы Перечня, в который класс УТ указан без дополнительного тарифа", true) {
  // One header row. "Период" spans two columns, which TUTWithoutAddTariffError::PrintLine fills
  // with the period's start and end.
  FHeaderData = {{{"№ подразделения в Перечне", "", ""},
                  {"Страховое свидетельство", "", ""},
                  {"ФИО", "", ""},
                  Columns("Период", "2"),
                  {"Класс УТ", "", ""}}};
}

// ---- TUTError -----------------------------------------------------------------------

TUTError::TUTError(std::shared_ptr<TWorker> worker_list, std::shared_ptr<TWorker> worker_IS,
                   std::shared_ptr<TWorkPeriod> workperiod_List, const std::string& pdUT, bool SameAddTariff,
                   std::string listUT)
{
  FWorker_List = std::move(worker_list);
  FWorker_PD = std::move(worker_IS);
  FWorkPeriod_List = std::move(workperiod_List);
  // With an IS worker, the pack number and payments location are that worker's. Without one, the
  // list worker's location is used with an empty pack number.
  if (FWorker_PD) {
    FUCPData = PaymentsData(FWorker_PD->PackNum, FWorker_PD.get());
  } else {
    FUCPData = PaymentsData(TSharedText(), FWorker_List.get());
  }
  // The IS class is shown only when SameAddTariff is set. The " (все периоды)" mark goes to the IS
  // side when there is a list worker and to the list side otherwise. For example, with pdUT "3.1",
  // SameAddTariff true and a list worker, fPDUT becomes "3.1 (все периоды)" and listUT stays
  // unchanged. With SameAddTariff false, fPDUT is just " (все периоды)".
  std::string pd = SameAddTariff ? pdUT : std::string();
  if (FWorker_List) {
    pd += " (все периоды)";
  } else {
    listUT += " (все периоды)";
  }
  fPDUT = SharedClasses(pd);
  fListUT = SharedClasses(listUT);
  TagData();
}

void TUTError::PrintLine(TLineWriter& streamWriter) {
  const TWorkPeriod* period = FWorkPeriod_List.get();
  std::vector<std::string> values;
  if (FWorker_PD) {
    cells::AppendPerson(values, FWorker_PD.get());
  } else {
    // Without an IS worker there is no pack number or number in pack, so two empty cells keep the
    // columns aligned.
    values.emplace_back();
    values.emplace_back();
    cells::AppendSnAndName(values, FWorker_List.get());
  }
  values.push_back(PeriodOf(period));
  values.push_back(Esc(fPDUT));
  values.push_back(period != nullptr ? Esc(period->NumSub) : "");
  // A null list period means the finding is about an IS class missing from the list, so the list
  // column shows fListUT instead of the period's class.
  if (period == nullptr) {
    values.push_back(Esc(fListUT));
  } else {
    values.push_back(period->WC.empty() ? "Без класса УТ" : Esc(period->WC));
  }
  values.push_back(std::string(kUTMessage) +
                   (period != nullptr ? " (Класса УТ из Перечня нет в ИС)" : " (Класса УТ из ИС нет в Перечне)"));
  PrintRow(streamWriter, values);
}

// ---- TAddTariffError ----------------------------------------------------------------

TAddTariffError::TAddTariffError(std::shared_ptr<TWorker> worker_IS, std::shared_ptr<TWorker> worker_list,
                                 std::shared_ptr<TWorkPeriod> workperiod, TResultType errType)
    : fErrType(errType) {
  FWorker_PD = std::move(worker_IS);
  FWorker_List = std::move(worker_list);
  // For rtList the period is the list's, and the location comes from the list worker with no pack
  // number. For any other type it is the IS period, located in the IS worker's pack.
  if (errType == TResultType::rtList) {
    FWorkPeriod_List = std::move(workperiod);
    FUCPData = PaymentsData(TSharedText(), FWorker_List.get());
  } else {
    FWorkPeriod_PD = std::move(workperiod);
    FUCPData = PaymentsData(FWorker_PD ? FWorker_PD->PackNum : TSharedText(), FWorker_PD.get());
  }
  TagData();
}

void TAddTariffError::PrintLine(TLineWriter& streamWriter) {
  const TWorkPeriod* isPeriod = FWorkPeriod_PD.get();
  const TWorkPeriod* listPeriod = FWorkPeriod_List.get();
  // The worker shown is the one on the side whose period is set, so an rtList finding prints the
  // list worker even when an IS worker is present.
  const TWorker* worker = isPeriod != nullptr ? FWorker_PD.get() : FWorker_List.get();
  const TWorkPeriod* period = isPeriod != nullptr ? isPeriod : listPeriod;
  std::vector<std::string> values;
  values.push_back(FUCPData ? Esc(FUCPData->FPackNum) : "");
  values.push_back(worker != nullptr ? Esc(worker->NumInPack) : "");
  cells::AppendSnAndName(values, worker);
  values.push_back(PeriodOf(period));
  values.push_back(cells::BasesOf(isPeriod));
  values.push_back(CodeOf(isPeriod));
  values.push_back(worker != nullptr ? Esc(worker->SubNum) : "");
  values.push_back(cells::BasesOf(listPeriod));
  values.push_back(CodeOf(listPeriod));
  if (fErrType == TResultType::rtList) {
    values.emplace_back(
        "У ЗЛ в перечне в периодах стажа проставлен доп. тариф, но не начислена сумма по доп. тарифу в ИС");
  } else {
    // Here period is the IS period, since the constructor stored it in FWorkPeriod_PD for every
    // type but rtList.
    values.push_back("У ЗЛ в периодах стажа присутствует льгота " + cells::BasesOf(period) +
                     ", но не начислена сумма выплат по доп. тарифу");
  }
  PrintRow(streamWriter, values);
}

// ---- TAddTariffWarning --------------------------------------------------------------

TAddTariffWarning::TAddTariffWarning(std::shared_ptr<TWorker> worker_IS, TResultType resultType,
                                     std::shared_ptr<TWorkPeriod> workperiod_List,
                                     std::shared_ptr<TAddTariffPayment> AddTariffPayment)
    : fResultType(resultType) {
  FWorker_PD = std::move(worker_IS);
  FWorkPeriod_List = std::move(workperiod_List);
  FAddTariffPayment = std::move(AddTariffPayment);
  FUCPData = PaymentsData(FWorker_PD ? FWorker_PD->PackNum : TSharedText(), FWorker_PD.get());
  TagData();
}

std::string TAddTariffWarning::Explanation() const {
  const TWorkPeriod* period = FWorkPeriod_List.get();
  // A missing payment leaves the basis name and the sum empty rather than failing.
  if (fResultType == TResultType::rtNoLgot) {
    const TAddTariffPayment* payment = FAddTariffPayment.get();
    return "У ЗЛ начислена сумма выплат по доп. тарифу " +
           (payment != nullptr ? std::string(AddTariffBaseName(payment->Base)) : std::string()) + " на сумму " +
           (payment != nullptr ? FloatToStr(payment->Sum) : std::string()) +
           " руб., но в его периодах стажа льгота отсутствует";
  }
  // For any type other than rtNoLgot, the explanation names the additional data that stopped the
  // tariff being charged.
  return "У ЗЛ в периодах стажа присутствует льгота " + cells::BasesOf(period) +
         ", но не начислена сумма выплат по доп. тариф, т.к. имеются: " +
         (period != nullptr ? Esc(period->AddPdData.ToString()) : std::string());
}

void TAddTariffWarning::PrintLine(TLineWriter& streamWriter) {
  const TWorkPeriod* period = FWorkPeriod_List.get();
  std::vector<std::string> values;
  cells::AppendPerson(values, FWorker_PD.get());
  values.push_back(PeriodOf(period));
  values.push_back(cells::BasesOf(period));
  values.push_back(CodeOf(period));
  values.push_back(Explanation());
  PrintRow(streamWriter, values);
}

// ---- TUTWithoutAddTariffError -------------------------------------------------------

TUTWithoutAddTariffError::TUTWithoutAddTariffError(std::shared_ptr<TWorker> worker_List,
                                                   std::shared_ptr<TWorkPeriod> workPeriod_List) {
  FWorker_List = std::move(worker_List);
  FWorkPeriod_List = std::move(workPeriod_List);
  // A list finding has no pack, so the pack number is empty and the location is the list period's
  // node rather than a worker's payments.
  FUCPData = std::make_unique<TUCPData>("", FWorkPeriod_List ? &FWorkPeriod_List->NodeData : nullptr);
  TagData();
}

void TUTWithoutAddTariffError::PrintLine(TLineWriter& streamWriter) {
  const TWorker* worker = FWorker_List.get();
  const TWorkPeriod* period = FWorkPeriod_List.get();
  std::vector<std::string> values;
  values.push_back(worker != nullptr ? Esc(worker->SubNum) : "");
  cells::AppendSnAndName(values, worker);
  values.push_back(cells::BeginOf(period));
  values.push_back(cells::EndOf(period));
  values.push_back(period != nullptr ? Esc(period->WC) : "");
  PrintRow(streamWriter, values);
}

}  // namespace morvel
