/*
 * Matches work periods against each other or against given bases, profession code, territory
 * condition and additional data, and keeps a period's rate and seniority base in step with its
 * codes. A change to a period's bases reaches BasesChanged through TPeriodBases::OnChange. The
 * rest copies periods, counts their working days and formats dates, rate and worked time as
 * display text.
 */
#include "model/work_period.h"

#include "base/format_settings.h"
#include "base/text.h"
#include "config/classifiers.h"

namespace morvel {
namespace {

template <std::size_t N>
bool IsOneOf(std::string_view text, const std::array<std::string_view, N>& list) {
  for (std::string_view entry : list) {
    if (text == entry) return true;
  }
  return false;
}

bool HasNoLgotName(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    if (IsOneOf(name, NoLgotAddPdDataCodes)) return true;
  }
  return false;
}

// Some name holds an entry of the additional-seniority classifier.
bool HasAddStag(const std::vector<std::string>& names) {
  return Classifiers().Has(TClassifierType::ctAddStag) && ClassifierContainsAny(TClassifierType::ctAddStag, names);
}

// Dates whose year falls outside 1..9999 format as an empty string rather than as text.
std::string FormatDayMonthYear(TDate date) {
  UseDayMonthYearDates();
  int y, m, d;
  DecodeDate(date, y, m, d);
  if (y < 1 || y > 9999) return {};
  return FormatDate("dd.mm.yyyy", date);
}

}  // namespace

// Only the countryside condition is special: two values agree when both or neither are
// countryside, even if they otherwise differ, and countryside also agrees with an empty value.
// Example: countryside against "" agrees, countryside against any other non-empty value does not.
bool TerritoryConditionsAgree(std::string_view own, std::string_view given) {
  const bool ownCountryside = own == kCountrysideCondition;
  const bool givenCountryside = given == kCountrysideCondition;
  if (ownCountryside == givenCountryside) return true;
  return ownCountryside ? given.empty() : own.empty();
}

TWorkPeriod::TWorkPeriod() = default;

// The downcast assumes every TPeriodBases is the base of a TWorkPeriod.
void TPeriodBases::OnChange() { static_cast<TWorkPeriod&>(*this).BasesChanged(); }

// Any flight work base forces Rate to 1.0; without one the rate is left as it was.
void TWorkPeriod::BasesChanged() {
  for (std::string_view code : FlightWorkBases) {
    if (Bases().HasBases(code)) {
      Rate = 1.0;
      return;
    }
  }
}

// A value that holds none of the seniority codes is ignored, and the previous base stays.
void TWorkPeriod::SetSeniorityBase(std::string_view value) {
  for (std::string_view code : SeniorityBaseCodes) {
    if (morvel::Contains(value, code)) {
      FSeniorityBase = std::string(value);
      return;
    }
  }
}

std::shared_ptr<TWorkPeriod> TWorkPeriod::Clone() const {
  auto copy = std::make_shared<TWorkPeriod>();
  copy->ProfessionCode = ProfessionCode;
  copy->Bases().AddStrings(Bases());
  copy->Start = Start;
  copy->Finish = Finish;
  copy->TerritoryCondition = TerritoryCondition;
  copy->Profession = Profession;
  copy->AddTariff = AddTariff;
  copy->FSeniorityBase = FSeniorityBase;  // only ever set to a text that holds a code
  copy->WC = WC;
  // Rate is assigned after the bases, so the copy keeps the source's rate whatever BasesChanged
  // would set.
  copy->Rate = Rate;
  copy->Months = Months;
  copy->Days = Days;
  copy->Hours = Hours;
  copy->Minutes = Minutes;
  copy->PDRKHours = PDRKHours;
  copy->PDRKMinutes = PDRKMinutes;
  copy->AddPdData.Merge(AddPdData);
  copy->NumSub = NumSub;
  copy->PackNum = PackNum;
  copy->NumInPack = NumInPack;
  copy->RateNodeData = RateNodeData;
  copy->NodeData = NodeData;
  copy->FactNodeData = FactNodeData;
  copy->SeniorityNodeData = SeniorityNodeData;
  copy->PDRKHoursNodeData = PDRKHoursNodeData;
  return copy;
}

bool TWorkPeriod::Matches(const TCodeSet& bases, std::string_view profCode, std::string_view terrCond,
                          const TAddPdData& addPdData) const {
  if (Bases().DelimitedText() != bases.DelimitedText() || ProfessionCode != profCode) return false;
  if (!TerritoryConditionsAgree(TerritoryCondition, terrCond)) return false;
  // Most periods carry no additional data: no names on either side, and
  // without names there is no additional-seniority code to tell them apart.
  if (!AddPdData.HasData() && !addPdData.HasData()) return true;
  const std::vector<std::string> own = AddPdData.ToArray();
  const bool ownAddStag = HasAddStag(own);
  if (AddPdData.Equals(addPdData) && ownAddStag) return true;
  const std::vector<std::string> given = addPdData.ToArray();
  if (!ownAddStag && !HasAddStag(given)) return true;
  return HasNoLgotName(own) || HasNoLgotName(given);
}

bool TWorkPeriod::Matches(const TWorkPeriod& other) const {
  return Matches(other.Bases(), other.ProfessionCode, other.TerritoryCondition, other.AddPdData);
}

double TWorkPeriod::WorkingDays() const {
  // Periods with additional data contribute no days; otherwise the span is inclusive, so Start
  // equal to Finish gives 1 × Rate.
  if (AddPdData.HasData()) return 0;
  return (static_cast<double>(Finish) - static_cast<double>(Start) + 1) * Rate;
}

bool TWorkPeriod::HasFactWorkedTime() const {
  // Each text field counts unless it is exactly "0", so an empty field counts as worked time; PDRK
  // time counts unless the bases text is exactly "27-ПД".
  if (Months != "0" || Days != "0" || Hours != "0" || Minutes != "0") return true;
  if (PDRKHours != 0 || PDRKMinutes != 0) return Bases().DelimitedText() != "27-ПД";
  return false;
}

bool TWorkPeriod::GetHasNoLgotAddPdData() const {
  return AddPdData.HasData() && HasNoLgotName(AddPdData.ToArray());
}

std::string TWorkPeriod::BasesAndCode() const {
  if (ProfessionCode.empty()) return Bases().DelimitedText();
  return Bases().DelimitedText() + " (" + ProfessionCode + ")";
}

std::string TWorkPeriod::pBeginAsString() const { return FormatDayMonthYear(Start); }

std::string TWorkPeriod::pEndAsString() const { return FormatDayMonthYear(Finish); }

std::string TWorkPeriod::pPeriodString() const { return pBeginAsString() + " - " + pEndAsString(); }

// A zero or negative rate shows fixed placeholder text instead of a number.
std::string TWorkPeriod::RateStr() const { return Rate > 0 ? FloatToStr(Rate) : "Не указана"; }

std::string TWorkPeriod::WorkTimeAsString() const {
  // For these bases only Hours is shown, under its own count label.
  if (Bases().HasBases("РЕАКТИВН") || Bases().HasBases("НОРМСП")) return Hours + " прыжков/спусков/подъемов";
  return Months + " мес., " + Days + " дн., " + Hours + " ч., " + Minutes + " мин.";
}

}  // namespace morvel
