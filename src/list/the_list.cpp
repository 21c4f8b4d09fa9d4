/*
 * Reads the staff part of a List document into TTheList: the enterprise's season days, each
 * subdivision's positions, and the persons of its nominal lists with their work periods, all
 * clipped to a date window set by BeginStaff. readStaff runs the whole sequence over a finished
 * tree; its steps (BeginStaff, ReadEnterprise, ReadSubdivision, ReadNameListPerson, EndStaff) can
 * also be called one at a time while a document arrives, and with fHolding set, findings wait in
 * fHeld until ReadSubdivision moves them over. Problems that leave the reading going become
 * findings in fParseErrors_List; fields that cannot be read raise EConvertError or EMorvelError.
 * Positions and workers are found through indexes brought up to date with their vectors on each
 * lookup.
 */
#include "list/the_list.h"

#include <initializer_list>
#include <new>
#include <system_error>

#include "base/error.h"
#include "base/format_settings.h"
#include "base/text.h"
#include "config/settings.h"
#include "xml/my_node.h"
#include "xml/node_path.h"
#include "xml/node_access.h"

namespace morvel {
namespace {

constexpr std::string_view kUnjustifiedStatus = "ПРОВЕРЕНА-ВКЛЮЧЕНА-НЕОБОСНОВАНО";
constexpr std::string_view kQualification = "КВАЛИФ";
constexpr std::string_view kArchive = "isArchive";
constexpr std::string_view kArchiveUpper = "ISARCHIVE";

// The children of that name, asked for only when there is one: a query for an
// absent name would leave an empty list behind in the node for every element read.
template <typename F>
void ForEachChild(TMyNode* node, std::string_view name, F&& action) {
  // SelectSingleNode probes first; only when a child exists is the full SelectNodes list built.
  if (node == nullptr || node->SelectSingleNode(name) == nullptr) return;
  for (TMyNode* child : node->SelectNodes(name)) action(child);
}

// A number as the List writes it, with a decimal point whatever the process's
// separator; a comma, blanks inside, or anything that is not a finite number fail.
bool TryReadDecimal(std::string_view text, double& value) { return TryStrToFloatPoint(text, value); }

double ReadDecimal(const TMyNode& node) {
  double value = 0;
  // A failure names the element by its path and quotes its text, shortened by QuotedInput, so a
  // huge malformed text never reaches the message whole.
  if (!TryReadDecimal(node.text(), value)) {
    throw EConvertError("Не число \"" + QuotedInput(node.text()) + "\" в элементе " + node.GetXPath());
  }
  return value;
}

// The date of an attribute as dd.mm.yyyy; a missing attribute or a text that is
// not a date raises EConvertError naming the element.
TDate AttrDate(const TMyNode& node, std::string_view name) {
  const TMyAttrib* attrib = node.Attributes().getNamedItem(name);
  if (attrib == nullptr) {
    throw EConvertError("Нет атрибута " + std::string(name) + " у элемента " + node.GetXPath());
  }
  TDate date = 0;
  // Only the dd.mm.yyyy form with '.' as separator is accepted; for example "05.02.2020" reads,
  // while "2020-02-05" raises.
  if (!TryParseDate(attrib->text(), "dd.mm.yyyy", '.', date)) {
    throw EConvertError("Неверная дата \"" + QuotedInput(attrib->text()) + "\" в атрибуте " + std::string(name) + " элемента " +
                        node.GetXPath());
  }
  return date;
}

TNodeData Location(const TMyNode* node) { return node != nullptr ? LocationOf(*node) : TNodeData(); }

// The quarter window exists only for the periods 0 to 4; any other would give a
// window of some unrelated month.
void CheckListPeriod(int period) {
  if (period < 0 || period > 4) throw EMorvelError("Неверный отчетный период Перечня: " + IntToStr(period));
}

// Each basis followed by a line break, the form the position finding lists them in.
std::string BasesOnePerLine(const TBases& bases) {
  std::string text;
  // Each code ends with CR LF, the last one included; for example bases A and B give "A\r\nB\r\n".
  for (const std::string& code : bases) text += code + "\r\n";
  return text;
}

}  // namespace

// Raises EMorvelError for a period outside 0 to 4 before computing the window's first day.
TDate FirstDayOfPeriodQuarter(int year, int period) {
  CheckListPeriod(period);
  return PeriodQuarterBegin(year, period, 0);
}

TDate LastDayOfPeriod(int year, int period) {
  CheckListPeriod(period);
  // The year is checked through its first of January, so a year IsValidDate rejects raises
  // EConvertError instead of giving a date.
  if (!IsValidDate(year, 1, 1)) throw EConvertError("Неверный отчетный год Перечня: " + IntToStr(year));
  return PeriodEndDate(year, period, 0);
}

TTheList::TTheList() : fParseErrors_List(std::make_shared<TProtocolMessageList>()) {}

// While findings are held they queue in fHeld in arrival order; otherwise they go straight to the
// shared list.
void TTheList::AddFinding(std::unique_ptr<TProtocolMessage> message) {
  if (fHolding) {
    fHeld.push_back(std::move(message));
  } else {
    fParseErrors_List->push_back(std::move(message));
  }
}

// An empty list is reported as nullptr, so a caller tests the pointer alone; otherwise the same
// list is shared, not copied.
std::shared_ptr<TProtocolMessageList> TTheList::TakeOverParseErrors() const {
  if (fParseErrors_List == nullptr || fParseErrors_List->empty()) return nullptr;
  return fParseErrors_List;
}

// The tree form of the reading: subdivisions come in document order and EndStaff runs only when an
// enterprise exists.
void TTheList::readStaff(int year, int period, TMyNode* listNode) {
  BeginStaff(year, period);
  TMyNode* enterprise = listNode != nullptr ? listNode->SelectSingleNode("Предприятие") : nullptr;
  ReadEnterprise(enterprise);
  if (enterprise == nullptr) return;
  ForEachChild(enterprise, "Подразделение", [&](TMyNode* subdivision) { ReadSubdivision(subdivision, false); });
  EndStaff(enterprise);
}

void TTheList::BeginStaff(int year, int period) {
  // The date format is set before the window is built, as dates below are read as dd.mm.yyyy.
  UseDayMonthYearDates();
  try {
    // With FAccumulate the window starts at the quarter of period 1 whatever the given period, so
    // it begins at the start of the year's first quarter.
    fQBegin = FirstDayOfPeriodQuarter(year, FAccumulate ? 1 : period);
    fQEnd = LastDayOfPeriod(fYear, fPeriod);
  } catch (const EMorvelError& e) {
    // Without a window no position and no period can be counted; a List read
    // as empty would be compared as if it had none, so the caller must drop it.
    LogError(e);
    // The error is logged and raised again; reading stops before the counters are reset.
    throw;
  }
  fSubdivisions = 0;
  fWithoutNameList = 0;
}

void TTheList::ReadEnterprise(TMyNode* enterprise) {
  fOrgName = AttrText(enterprise, "Наименование");
  // The enterprise's heating and navigation days serve each subdivision that has no season days of
  // its own.
  fWarmDays = CountSeasonDays(enterprise, true, fQBegin, fQEnd);
  fNavDays = CountSeasonDays(enterprise, false, fQBegin, fQEnd);
}

TSharedText TTheList::SubdivisionNumber(TMyNode* subdivision) { return TSharedText(AttrText(subdivision, "Номер")); }

void TTheList::ReadSubdivision(TMyNode* subdivision, bool personsRead) {
  ++fSubdivisions;
  // Every person and period of the subdivision shares its number.
  const TSharedText number = SubdivisionNumber(subdivision);
  const std::string name(AttrText(subdivision, "Наименование"));
  // A subdivision whose seasons give 0 days, or that has none, takes the enterprise's count.
  double warmDays = CountSeasonDays(subdivision, true, fQBegin, fQEnd);
  if (warmDays == 0) warmDays = fWarmDays;
  double navDays = CountSeasonDays(subdivision, false, fQBegin, fQEnd);
  if (navDays == 0) navDays = fNavDays;
  // Season findings of this subdivision are added first by CountSeasonDays; only then are the held
  // person findings moved after them, and fHeld is left empty.
  if (personsRead) {
    for (auto& message : fHeld) fParseErrors_List->push_back(std::move(message));
    fHeld.clear();
  }

  if (TMyNode* names = subdivision->SelectSingleNode("ПоименныйСписок")) {
    // When the persons were already read on the way, only the empty-list warning remains to be
    // checked.
    if (!personsRead) {
      readWorkersList(fQBegin, fQEnd, names, number, name);
    } else {
      ReportEmptyNameList(names, number, name);
    }
  } else {
    // Counted for the warning EndStaff writes once at the end.
    ++fWithoutNameList;
  }
  ForEachChild(subdivision, "Позиция", [&](TMyNode* position) {
    ReadPosition(position, number, name, fQBegin, fQEnd, warmDays, navDays);
  });
}

void TTheList::EndStaff(TMyNode* enterprise) {
  // For example 2 of 5 subdivisions without a nominal list give "...в 2 подразделениях из 5...".
  if (fWithoutNameList > 0) {
    const TNodeData where = Location(enterprise);
    AddFinding(std::make_unique<TNoNameListListError>(
        "Предупреждение. Нет поименных списков в " + IntToStr(fWithoutNameList) + " подразделениях из " +
            IntToStr(fSubdivisions) + " подразделений Перечня.",
        0, 0, &where, false));
  }
}

void TTheList::ReadPosition(TMyNode* positionNode, const std::string& subNum, const std::string& subName,
                            TDate QBegin, TDate QEnd, double warmDays, double navDays) {
  // A position with no ДатаКон has no end; dEnd stays 0 and is neither compared with the window
  // nor clipped.
  const bool hasEnd = HasAttr(positionNode, "ДатаКон");
  TDate dEnd = hasEnd ? AttrDate(*positionNode, "ДатаКон") : 0;
  // A position that ended before the window is passed over with no finding and no entry.
  if (hasEnd && dEnd < QBegin) return;  // ended before the window

  const TBases bases = ReadBases(positionNode);
  const std::string code = UpperCase(ChildText(positionNode, "ПозицияСписка"));
  const std::string_view profession = ChildText(positionNode, "Профессия");

  // The status is compared in upper case, so any letter case of the status counts; such a position
  // yields only a warning.
  if (UpperCase(AttrText(positionNode, "СтатусПроверки")) == kUnjustifiedStatus) {
    const TNodeData where = Location(positionNode);
    AddFinding(std::make_unique<TBadPositionListError>(
        "Позиция штатного расписания (Профессия=" + HtmlEscape(profession) +
            ", ОснованиеЛьготы=" + HtmlEscape(BasesOnePerLine(bases)) + ", ПозицияСписка=" + HtmlEscape(code) +
            ") из подразделения №:" + HtmlEscape(subNum) + ", Наименование:\"" + HtmlEscape(subName) +
            "\"<br> - не учитывается при сверке т.к. имеет статус \"" + std::string(kUnjustifiedStatus) + "\"",
        0, 0, &where, false));
    return;
  }

  TDate dBegin = AttrDate(*positionNode, "ДатаНач");
  // The start is clipped to the window's first day, and an end past the window to its last day.
  if (dBegin < QBegin) dBegin = QBegin;
  if (hasEnd && dEnd > QEnd) dEnd = QEnd;

  const std::string_view terrCond = ChildText(positionNode, "ТерриториальныеУсловия");
  // Entries with the same bases, profession code and territorial conditions add up into one
  // TPosition; a new combination is appended to fPositions.
  std::shared_ptr<TPosition> position = GetPositionByBasesAndCode(bases, code, terrCond);
  if (position == nullptr) {
    position = std::make_shared<TPosition>();
    position->fPost = profession;
    position->fTerrCond = terrCond;
    position->fProfessionCode = code;
    position->Bases = bases;
    fPositions.push_back(position);
  }

  double staffUnits = 0;
  TMyNode* staffNode = positionNode->SelectSingleNode("КоличествоШтат");
  // A missing staff count, or one written with a comma or otherwise unreadable, gives a finding
  // and adds nothing; the position may already have been created above.
  if (staffNode == nullptr || !TryReadDecimal(staffNode->text(), staffUnits)) {
    position->fPost = profession;
    AddFinding(std::make_unique<TListError>(
        "Некорректное заполнение перечня. Доли ставок в штатном расписании следует писать через точку, а не "
        "запятую. Основания льготы:" +
            HtmlEscape(bases.DelimitedText()) + ", профессия:" + HtmlEscape(position->fPost),
        0, 0, nullptr, true));
    return;
  }

  // An entry that starts after the window still counts its staff units, and
  // its season days when the position is paid by the season; its date span
  // gives no days rather than negative ones.
  position->fWorkingDays += position->setWorkingDays(QBegin, QEnd, dBegin, dEnd, staffUnits, fYear,
                                                     position->fProfessionCode, bases.DelimitedText(), warmDays,
                                                     navDays);
  // Staff units accumulate across every entry merged into this position.
  position->fQuantityByPositions += staffUnits;
}

TBases TTheList::ReadBases(TMyNode* element) {
  TBases bases;
  ForEachChild(element, "ОснованиеЛьготы", [&](TMyNode* basis) {
    // Empty bases and the КВАЛИФ code are left out of the set.
    if (basis->text().empty() || basis->text() == kQualification) return;
    bases.Add(basis->text());
  });
  return bases;
}

double TTheList::CountSeasonDays(TMyNode* element, bool heating, TDate QBegin, TDate QEnd) {
  const std::string_view seasonName = heating ? "ОтопительныйСезон" : "НавигационныйСезон";
  const std::string kind = heating ? "отопительн" : "навигацион";
  // Season dates are first clipped to the List's year and then to the window.
  const TDate yearBegin = EncodeDate(fYear, 1, 1);
  const TDate yearEnd = EncodeDate(fYear, 12, 31);
  double days = 0;
  int k = 0;
  ForEachChild(element, seasonName, [&](TMyNode* season) {
    ++k;
    const TNodeData where = Location(season);
    // A missing ДатаНач means the year's first day, a missing ДатаКон its last.
    TDate start = HasAttr(season, "ДатаНач") ? AttrDate(*season, "ДатаНач") : yearBegin;
    // A start in a later year is a finding; a start in an earlier year is accepted and clipped to
    // 1 January.
    if (YearOf(start) > fYear) {
      AddFinding(std::make_unique<TWrongPeriod>("Неверно указан год начала " + IntToStr(k) + "-го " + kind +
                                                    "ного периода! (" + IntToStr(YearOf(start)) + ")",
                                                0, 0, &where, true));
    }
    if (start < yearBegin) start = yearBegin;

    TDate end = HasAttr(season, "ДатаКон") ? AttrDate(*season, "ДатаКон") : yearEnd;
    const int endYear = YearOf(end);
    // An end in any other year is a finding, whose last argument is true only when that year is
    // earlier.
    if (endYear != fYear) {
      AddFinding(std::make_unique<TWrongPeriod>("Неверно указан год окончания " + IntToStr(k) + "-го " + kind +
                                                    "ного периода! (" + IntToStr(endYear) + ")",
                                                0, 0, &where, endYear < fYear));
    }
    if (end > yearEnd) end = yearEnd;

    if (start < QBegin) start = QBegin;
    if (end > QEnd) end = QEnd;
    // A season that ends before it starts has no days rather than a negative count.
    if (start <= QEnd && end >= QBegin && start <= end) days += static_cast<double>(end - start + 1);
  });
  return days;
}

// The bases text is prefixed with its length so the boundary between bases and code is
// unambiguous: bases "AB" with code "CX" give "2:ABCX", while bases "ABC" with code "X" give
// "3:ABCX".
std::string TTheList::PositionKey(const TCodeSet& bases, std::string_view profCode) {
  const std::string& text = bases.DelimitedText();
  std::string key = IntToStr(static_cast<long long>(text.size()));
  key += ':';
  key += text;
  key += profCode;
  return key;
}

void TTheList::SyncPositionIndex() const {
  // A vector shorter than the indexed count means entries were removed, so the index is rebuilt
  // from the start.
  if (fPositions.size() < fPositionsIndexed) {
    fPositionIndex.clear();
    fPositionsIndexed = 0;
  }
  // Only positions appended since the last call are indexed; each key maps to the indexes of all
  // positions sharing it.
  for (; fPositionsIndexed < fPositions.size(); ++fPositionsIndexed) {
    const TPosition* position = fPositions[fPositionsIndexed].get();
    if (position == nullptr) continue;
    fPositionIndex[PositionKey(position->Bases, position->fProfessionCode)].push_back(fPositionsIndexed);
  }
}

std::shared_ptr<TPosition> TTheList::GetPositionByBasesAndCode(const TCodeSet& Bases, std::string_view profCode,
                                                               std::string_view terrCond) const {
  SyncPositionIndex();
  // The code is upper-cased here as well, so lookups and stored keys agree on letter case.
  const std::string code = UpperCase(profCode);
  const auto found = fPositionIndex.find(PositionKey(Bases, code));
  if (found == fPositionIndex.end()) return nullptr;
  const std::string terr = UpperCase(terrCond);
  // Positions sharing a key are told apart by Matches with the territorial conditions; the first
  // match wins.
  for (std::size_t i : found->second) {
    const std::shared_ptr<TPosition>& position = fPositions[i];
    if (position != nullptr && position->Matches(Bases, code, terr)) return position;
  }
  return nullptr;
}

void TTheList::SyncWorkerIndex() const {
  if (fWorkers.size() < fWorkersIndexed) {
    fWorkerIndex.Clear();
    fWorkersIndexed = 0;
  }
  // Space is reserved only when there are new workers to index.
  if (fWorkersIndexed < fWorkers.size()) fWorkerIndex.Reserve(fWorkers.size());
  for (; fWorkersIndexed < fWorkers.size(); ++fWorkersIndexed) {
    const TWorker* worker = fWorkers[fWorkersIndexed].get();
    if (worker != nullptr) fWorkerIndex.TryEmplace(worker->SN, fWorkersIndexed);  // keeps the first
  }
}

std::shared_ptr<TWorker> TTheList::FindWorker(std::string_view SN) const {
  SyncWorkerIndex();
  const std::size_t found = fWorkerIndex.Find(SN);
  if (found == TInsuranceNumberIndex::npos) return nullptr;
  const std::shared_ptr<TWorker>& worker = fWorkers[found];
  // The entry at the stored index is checked against the number, since a worker replaced in place
  // would leave a stale index.
  if (worker != nullptr && worker->SN == SN) return worker;
  // The list was changed in place: rebuild once and look again.
  fWorkerIndex.Clear();
  fWorkersIndexed = 0;
  SyncWorkerIndex();
  const std::size_t again = fWorkerIndex.Find(SN);
  return again != TInsuranceNumberIndex::npos ? fWorkers[again] : nullptr;
}

bool TTheList::ReportEmptyNameList(TMyNode* NamesList, const TSharedText& numSub, const std::string& SubName) {
  if (NamesList->SelectSingleNode("Работник") != nullptr) return false;
  const TNodeData where = Location(NamesList);
  AddFinding(std::make_unique<TNoPeopleInNameListListError>("Предупреждение. У подразделения №" +
                                                                HtmlEscape(numSub) + ", \"" + HtmlEscape(SubName) +
                                                                "\" пуст поименный список",
                                                            0, 0, &where, false));
  return true;
}

void TTheList::readWorkersList(TDate QBeginDate, TDate QEndDate, TMyNode* NamesList, const TSharedText& numSub,
                               const std::string& SubName) {
  // An empty nominal list gives its warning and no persons.
  if (NamesList == nullptr || ReportEmptyNameList(NamesList, numSub, SubName)) return;
  // The window is stored in the fields because ReadNameListPerson reads it from there, as it also
  // does when called alone.
  fQBegin = QBeginDate;
  fQEnd = QEndDate;
  for (TMyNode* personNode : NamesList->SelectNodes("Работник")) ReadNameListPerson(personNode, numSub, SubName);
}

void TTheList::ReadNameListPerson(TMyNode* personNode, const TSharedText& numSub, const std::string& /*subName*/) {
  const TDate QBeginDate = fQBegin;
  const TDate QEndDate = fQEnd;
  const TMyAttrib* number = personNode->Attributes().getNamedItem("СтраховойНомер");
  if (number == nullptr) {
    throw EMorvelError("Нет атрибута СтраховойНомер у элемента " + personNode->GetXPath());
  }
  // The twelfth character separates the check digits; it is written as a blank
  // or a hyphen, and the individual records compare it as a blank.
  const std::string sn = Utf8ReplaceAt(number->text(), 11, " ");

  // A number already known adds this element's periods to that worker, whatever its name
  // attributes or comment say.
  if (std::shared_ptr<TWorker> known = FindWorker(sn)) {
    ReadWorkPeriods(*known, numSub, personNode, QEndDate, QBeginDate);
    return;
  }
  // Compared in upper case, so any letter case of isArchive leaves out a person met for the first
  // time.
  if (UpperCase(AttrText(personNode, "Комментарий")) == kArchiveUpper) return;

  auto worker = std::make_shared<TWorker>();
  // A name part left out keeps its empty value.
  auto readName = [&](const char* attribute, TSharedText& part) {
    // Name parts are trimmed and upper-cased through the shared text pool, so equal names share
    // one text.
    if (HasAttr(personNode, attribute)) part = fTexts.GetUpper(TrimmedView(AttrText(personNode, attribute)));
  };
  readName("Фамилия", worker->Surname);
  readName("Имя", worker->Name);
  readName("Отчество", worker->Patronymic);
  worker->SN = sn;
  worker->SubNum = numSub;
  ReadWorkPeriods(*worker, numSub, personNode, QEndDate, QBeginDate);
  // A person with no period inside the window is not kept.
  if (worker->WorkPeriods.empty()) return;
  worker->NodeData = LocationOf(*personNode);
  worker->PaymentsNodeData = worker->NodeData;
  fWorkers.push_back(std::move(worker));
}

namespace {

// The fields of one "ПериодРаботы" inside the window; raises for a field that
// cannot be read. Returns nullptr for a period to pass over. Repeated texts
// come from `texts`.
std::shared_ptr<TWorkPeriod> ReadWorkPeriod(TMyNode& node, TDate QEndDate, TDate QBeginDate, TSharedTextPool& texts) {
  const TMyAttrib* comment = node.Attributes().getNamedItem("Комментарий");
  // Here the comment must equal isArchive exactly; another letter case keeps the period and stores
  // the comment.
  if (comment != nullptr && comment->text() == kArchive) return nullptr;

  auto period = std::make_shared<TWorkPeriod>();
  if (comment != nullptr) period->Comment = comment->text();

  TDate start = AttrDate(node, "ДатаНач");
  TDate finish = AttrDate(node, "ДатаКон");
  // A period wholly outside the window gives nullptr; one that overlaps it is clipped to the
  // window.
  if (start > QEndDate || finish < QBeginDate) return nullptr;
  if (start < QBeginDate) start = QBeginDate;
  if (finish > QEndDate) finish = QEndDate;
  // After clipping, the start lies past the end only when the element's own dates run backwards.
  if (start > finish) {
    // Every later step counts on a period that does not end before it starts.
    throw EConvertError("Период работы кончается раньше, чем начинается: " + node.GetXPath());
  }
  period->Start = start;
  period->Finish = finish;

  period->NodeData = LocationOf(node);
  period->Note = ChildText(&node, "Примечание");
  period->Profession = texts.Get(ChildText(&node, "Профессия"));
  period->Bases() = TTheList::ReadBases(&node);
  if (TMyNode* rate = node.SelectSingleNode("Ставка")) {
    period->Rate = ReadDecimal(*rate);
    period->RateNodeData = LocationOf(*rate);
  } else {
    // A period with no Ставка counts as a full rate of 1.
    period->Rate = 1.0;
  }
  period->TerritoryCondition = texts.Get(ChildText(&node, "ТерриториальныеУсловия"));
  period->ProfessionCode = texts.GetUpper(ChildText(&node, "ПозицияСписка"));
  period->AddTariff = texts.GetUpper(ChildText(&node, "ДополнительныйТариф"));
  period->WC = texts.GetUpper(ChildText(&node, "КлассУТ"));
  period->SetSeniorityBase(UpperCase(ChildText(&node, "ОснованиеИсчисленияСтажа")));
  // Hours and minutes are read only for periods that hold the 27-ПД basis.
  if (period->Bases().HasBases("27-ПД")) {
    if (TMyNode* hours = node.SelectSingleNode("Часы")) {
      period->PDRKHours = ReadDecimal(*hours);
      period->PDRKHoursNodeData = LocationOf(*hours);
    }
    if (TMyNode* minutes = node.SelectSingleNode("Минуты")) period->PDRKMinutes = ReadDecimal(*minutes);
  }
  if (TMyNode* fact = node.SelectSingleNode("ФактическиОтработано")) {
    period->FactNodeData = LocationOf(*fact);
    // Empty texts leave the period's Months, Days, Hours and Minutes as they were.
    if (const std::string_view v = ChildText(fact, "Месяцев"); !v.empty()) period->Months = v;
    if (const std::string_view v = ChildText(fact, "Дней"); !v.empty()) period->Days = v;
    if (const std::string_view v = ChildText(fact, "Часов"); !v.empty()) period->Hours = v;
    if (const std::string_view v = ChildText(fact, "Минут"); !v.empty()) period->Minutes = v;
  }
  // A code the classifier does not know is left out, as the format allows only
  // the classifier's codes.
  if (const std::string_view extra = ChildText(&node, "ДополнительныеСведенияИсчисленияСтажа"); !extra.empty()) {
    period->AddPdData.Set(extra);
  }
  return period;
}

bool HoldsNoneOf(const TBases& bases, std::initializer_list<std::string_view> codes) {
  for (std::string_view code : codes) {
    if (bases.HasBases(code)) return false;
  }
  return true;
}

// The existing period with the same dates that takes the new one over, or nullptr.
TWorkPeriod* MergeTarget(const TWorker& person, const TWorkPeriod& period) {
  // For the 28-1 and 28-2 bases the profession code must agree as well; for other bases the
  // existing period must hold none of the three codes below.
  const bool sharedWorkplace = period.Bases().HasBases("28-1") || period.Bases().HasBases("28-2");
  for (const std::shared_ptr<TWorkPeriod>& existing : person.WorkPeriods) {
    // Only a period with the same start and finish dates can take the new one over.
    if (existing == nullptr || existing->Start != period.Start || existing->Finish != period.Finish) continue;
    if (existing->Matches(period)) return existing.get();
    if (sharedWorkplace) {
      if (existing->Bases().HasBases(period.Bases()) && existing->ProfessionCode == period.ProfessionCode) {
        return existing.get();
      }
    } else if (HoldsNoneOf(existing->Bases(), {"27-ГДХР", "27-СМХР", "27-ПДРК"}) &&
               existing->Bases().HasBases(period.Bases())) {
      return existing.get();
    }
  }
  return nullptr;
}

}  // namespace

void TTheList::ReadWorkPeriods(TWorker& person, const TSharedText& numSub, TMyNode* workerNode, TDate QEndDate,
                               TDate QBeginDate) {
  ForEachChild(workerNode, "ПериодРаботы", [&](TMyNode* node) {
    std::shared_ptr<TWorkPeriod> period;
    try {
      period = ReadWorkPeriod(*node, QEndDate, QBeginDate, fTexts);
    } catch (const std::bad_alloc&) {
      throw;
    } catch (const std::exception&) {
      const TNodeData where = Location(node);
      AddFinding(std::make_unique<TBadPeriodListError>(
          "Ошибка заполнения одного из полей в периоде работы льготника из поименного списка к Перечню. " +
              HtmlEscape(person.Surname) + " " + HtmlEscape(person.Name) + " " + HtmlEscape(person.Patronymic) +
              " (" + HtmlEscape(person.SN) + ")",
          0, 0, &where, true));
      return;
    }
    if (period == nullptr) return;

    // A merged period adds its rate to the existing one; for example two periods of 01.01 to 31.03
    // with equal bases and rates 0.5 and 0.5 leave one period at 1.0.
    if (TWorkPeriod* target = MergeTarget(person, *period)) {
      target->Rate += period->Rate;
      return;
    }
    // Only a period that stays separate records the subdivision number.
    period->NumSub = numSub;
    person.WorkPeriods.push_back(std::move(period));
  });
}

}  // namespace morvel
