// The staff schedule of the List against the IS periods: working days per
// position, additional-data codes not allowed or not valid, and periods that no
// position matched.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/dates.h"
#include "base/text.h"
#include "config/classifiers.h"
#include "verify/verification.h"

namespace morvel {
namespace {

// Additional-data codes that a period matching a position may not carry.
constexpr std::array<std::string_view, 14> PositionAddPdDataErrorCodes = {
    "НЕОПЛ",   "КВАЛИФОЦ", "ДИСПР",    "ВОЕНСЛ", "ДЕТИ",    "ОБЩЕСТ", "СДКРОВ",
    "ОТСТРАН", "ПРОСТОЙ",  "УЧОТПУСК", "ДЛДЕТИ", "ДЕТИПРЛ", "ЧАЭС",   "ДОПВЫХ",
};

// The position code of a boiler operator: on List No. 2 its excess days are
// only a warning.
constexpr std::string_view kBoilerOperatorCode = "23200000-13786";

bool IsPositionErrorCode(std::string_view name) {
  return std::find(PositionAddPdDataErrorCodes.begin(), PositionAddPdDataErrorCodes.end(), name) !=
         PositionAddPdDataErrorCodes.end();
}

// The validity window of each additional-data code against the quarter start:
// Early is the start date of a code not yet valid then, Late the end date of a
// code no longer valid. Worked out once per code and only for codes some
// period carries.
class TAddPdDataValidity {
 public:
  explicit TAddPdDataValidity(TDate quarterStart) : fQuarterStart(quarterStart) {
    const TClassifiers& c = Classifiers();
    if (c.Has(TClassifierType::ctAddPdData)) fNames = &c.Get(TClassifierType::ctAddPdData);
    if (c.Has(TClassifierType::ctAddPdDataStartDates)) fStarts = &c.Get(TClassifierType::ctAddPdDataStartDates);
    if (c.Has(TClassifierType::ctAddPdDataEndDates)) fEnds = &c.Get(TClassifierType::ctAddPdDataEndDates);
    if (fNames != nullptr) fCache.resize(fNames->size());
  }

  struct TWindow {
    std::string Early;
    std::string Late;
    bool Empty() const { return Early.empty() && Late.empty(); }
  };

  // The window of the code at `index` of the classifier; a date that does not
  // convert throws.
  const TWindow& At(int index) {
    static const TWindow none;
    if (index < 0 || static_cast<std::size_t>(index) >= fCache.size()) return none;
    std::optional<TWindow>& slot = fCache[static_cast<std::size_t>(index)];
    if (!slot) {
      TWindow w;
      const std::string start = Entry(fStarts, index);
      if (!start.empty() && StrToDateDMY(start) > fQuarterStart) w.Early = start;
      const std::string end = Entry(fEnds, index);
      if (!end.empty() && StrToDateDMY(end) < fQuarterStart) w.Late = end;
      slot = std::move(w);
    }
    return *slot;
  }

 private:
  static std::string Entry(const std::vector<std::string>* list, int index) {
    if (list == nullptr || static_cast<std::size_t>(index) >= list->size()) return {};
    return (*list)[static_cast<std::size_t>(index)];
  }

  TDate fQuarterStart;
  const std::vector<std::string>* fNames = nullptr;
  const std::vector<std::string>* fStarts = nullptr;
  const std::vector<std::string>* fEnds = nullptr;
  std::vector<std::optional<TWindow>> fCache;
};

// A territorial condition as the matching rule tells them apart.
enum class TTerrClass : unsigned char { Empty, Countryside, Other };
constexpr std::size_t kTerrClasses = 3;

TTerrClass TerrClassOf(std::string_view condition) {
  if (condition.empty()) return TTerrClass::Empty;
  return condition == kCountrysideCondition ? TTerrClass::Countryside : TTerrClass::Other;
}

// Which classes of a period's condition agree with a position's condition, by
// the rule itself applied to one condition of each class.
std::array<bool, kTerrClasses> ClassesAgreeingWith(std::string_view positionCondition) {
  const std::array<std::string_view, kTerrClasses> samples = {std::string_view(), kCountrysideCondition, "*"};
  const std::string_view own = samples[static_cast<std::size_t>(TerrClassOf(positionCondition))];
  return {TerritoryConditionsAgree(own, samples[0]), TerritoryConditionsAgree(own, samples[1]),
          TerritoryConditionsAgree(own, samples[2])};
}

// Bases and position code as one key, the length of the bases first so that
// no pair of texts can pass for another: equal keys mean equal bases and
// equal codes, the first half of a position's match (the territorial
// conditions decide the rest).
void MakeKindKey(const TCodeSet& bases, std::string_view code, std::string& key) {
  const std::string& text = bases.DelimitedText();
  key = std::to_string(text.size());
  key += ':';
  key += text;
  key += code;
}

// A number as the general text conversion writes it, read back, so that both
// sides of a comparison carry the same precision.
double ThroughText(double value) { return StrToFloat(FloatToStr(value)); }

// Sums of days whose every order of addition gives the same bits: multiples of
// 2^-16 (whole days at rates such as 0.5 or 0.25) whose magnitudes add up to
// less than 2^36. Every partial sum of such numbers is again a multiple of
// 2^-16 below 2^37, which a double holds exactly, so no addition rounds.
constexpr int kExactFractionBits = 16;
constexpr double kExactTotalLimit = 68719476736.0;  // 2^36

bool AddsUpExactly(double days) {
  const double scaled = std::ldexp(days, kExactFractionBits);
  return std::isfinite(scaled) && scaled == std::floor(scaled);
}

// A set additional-data flag of a period, by its classifier entry.
struct TCodeTraits {
  std::string Name;
  bool Known = false;
  bool ErrorCode = false;  // one of PositionAddPdDataErrorCodes
};

// What the check reads of a merged IS period; none of it depends on the
// position, so it is worked out once.
struct TPeriodFacts {
  const std::shared_ptr<TWorkPeriod>* Period = nullptr;
  double Days = 0;            // WorkingDays
  std::uint32_t Worker = 0;   // index of the person in the union
  std::uint32_t Codes = 0;    // where its set additional-data flags start in TStaffPeriods' list
  std::int32_t Kind = 0;      // bases and position code, numbered
  TTerrClass Terr = TTerrClass::Empty;
  bool NoBases = false;       // counts for every position
  bool HasData = false;       // some additional-data flag is set
  bool HasErrorCode = false;  // some flag is one of PositionAddPdDataErrorCodes
  bool Found = false;         // counted for some position
};

struct TPositionSums {
  double Full = 0;
  double Lgot = 0;
  int Persons = 0;
};

// What every position of one kind and one class of territorial condition is
// told: the same periods match all of them.
struct TVariant {
  bool Done = false;
  TPositionSums Sums;
  std::vector<std::uint32_t> WithErrorCode;  // the matching periods that carry a code not allowed there
};

// The merged IS periods of the union, ready to be compared with any number of
// positions: a period counts for a position when it is of the position's kind
// (bases and position code) and its territorial condition agrees, or when it
// has no bases at all. So the sums of a position depend only on its kind and
// the class of its condition, and are worked out once for each such variant.
class TStaffPeriods {
 public:
  explicit TStaffPeriods(const std::vector<std::shared_ptr<TWorker>>& workers) : fWorkers(workers) {
    for (std::size_t w = 0; w < workers.size(); ++w) {
      for (const std::shared_ptr<TWorkPeriod>& O : workers[w]->MergedWorkPeriods) Add(static_cast<std::uint32_t>(w), O);
    }
    fExactSums = fExactSums && fMagnitude < kExactTotalLimit;
    // One more kind, with no period, for the positions of a kind no period has.
    fOfKind.emplace_back();
    fVariants.resize(fOfKind.size() * kTerrClasses);
  }

  std::size_t Size() const { return fFacts.size(); }
  const TPeriodFacts& Facts(std::size_t index) const { return fFacts[index]; }
  const std::shared_ptr<TWorker>& WorkerOf(const TPeriodFacts& p) const { return fWorkers[p.Worker]; }

  // The classifier indices of the period's set additional-data flags, in
  // classifier order.
  std::pair<const int*, const int*> CodesOf(std::size_t index) const {
    const std::size_t end = index + 1 < fFacts.size() ? fFacts[index + 1].Codes : fCodes.size();
    return {fCodes.data() + fFacts[index].Codes, fCodes.data() + end};
  }
  const TCodeTraits& Traits(int index) const { return fTraits[static_cast<std::size_t>(index)]; }

  std::int32_t KindOf(const TPosition& P) {
    MakeKindKey(P.Bases, P.fProfessionCode, fKey);
    const auto kind = fKinds.find(fKey);
    return kind != fKinds.end() ? kind->second : static_cast<std::int32_t>(fOfKind.size() - 1);
  }

  // Whether the period counts for a position of that kind whose condition
  // agrees with the classes given.
  static bool Matches(const TPeriodFacts& p, std::int32_t kind, const std::array<bool, kTerrClasses>& agrees) {
    return p.Kind == kind && agrees[static_cast<std::size_t>(p.Terr)];
  }

  void MarkFound(std::size_t index) { fFacts[index].Found = true; }

  // The sums and the periods with a code not allowed, of the positions of
  // that kind and condition; the periods of the kind that count are marked
  // found (those without bases are marked by the first position's walk).
  const TVariant& Variant(std::int32_t kind, std::string_view condition) {
    const TTerrClass terr = TerrClassOf(condition);
    TVariant& v = fVariants[static_cast<std::size_t>(kind) * kTerrClasses + static_cast<std::size_t>(terr)];
    if (v.Done) return v;
    v.Done = true;
    const std::array<bool, kTerrClasses> agrees = ClassesAgreeingWith(condition);
    std::vector<std::uint32_t> counted;
    for (std::uint32_t index : fOfKind[static_cast<std::size_t>(kind)]) {
      TPeriodFacts& p = fFacts[index];
      if (!agrees[static_cast<std::size_t>(p.Terr)]) continue;
      p.Found = true;
      if (p.HasErrorCode) v.WithErrorCode.push_back(index);
      // A period without bases is counted with all the others of its kind.
      if (!p.NoBases) counted.push_back(index);
    }
    v.Sums = fExactSums ? ExactSums(counted) : OrderedSums(counted);
    return v;
  }

  void SetFoundMarks() const {
    for (const TPeriodFacts& p : fFacts) {
      if (p.Found) (*p.Period)->FoundInListPositions = true;
    }
  }

 private:
  void Add(std::uint32_t worker, const std::shared_ptr<TWorkPeriod>& O) {
    const auto index = static_cast<std::uint32_t>(fFacts.size());
    TPeriodFacts& p = fFacts.emplace_back();
    p.Period = &O;
    p.Worker = worker;
    p.Codes = static_cast<std::uint32_t>(fCodes.size());
    const TAddPdData& data = O->AddPdData;
    // Most periods carry no additional data: their flags are looked at once.
    p.HasData = data.HasData();
    for (int i = 0; p.HasData && i < data.Length(); ++i) {
      if (!data.ValueByIndex(i)) continue;
      fCodes.push_back(i);
      p.HasErrorCode = TraitsOf(data, i).ErrorCode || p.HasErrorCode;
    }
    p.NoBases = O->HasLgotSideDataOnly();
    p.Days = p.HasData ? 0 : O->WorkingDays();  // no days beside additional data
    p.Terr = TerrClassOf(O->TerritoryCondition);
    MakeKindKey(O->Bases(), O->ProfessionCode, fKey);
    auto kind = fKinds.find(fKey);
    if (kind == fKinds.end()) {
      kind = fKinds.emplace(fKey, static_cast<std::int32_t>(fOfKind.size())).first;
      fOfKind.emplace_back();
    }
    p.Kind = kind->second;
    fOfKind[static_cast<std::size_t>(p.Kind)].push_back(index);
    if (p.NoBases) fNoBases.push_back(index);
    fExactSums = fExactSums && AddsUpExactly(p.Days);
    fMagnitude += std::fabs(p.Days);
  }

  const TCodeTraits& TraitsOf(const TAddPdData& data, int index) {
    if (static_cast<std::size_t>(index) >= fTraits.size()) fTraits.resize(static_cast<std::size_t>(index) + 1);
    TCodeTraits& traits = fTraits[static_cast<std::size_t>(index)];
    if (!traits.Known) {
      traits.Name = data.NameByIndex(index);
      traits.ErrorCode = IsPositionErrorCode(traits.Name);
      traits.Known = true;
    }
    return traits;
  }

  static void Count(const TPeriodFacts& p, TPositionSums& sums, std::uint32_t& lastWorker) {
    sums.Full += p.Days;
    if (!p.HasData) sums.Lgot += p.Days;
    if (p.Worker != lastWorker) {
      ++sums.Persons;
      lastWorker = p.Worker;
    }
  }

  // The periods of the position's own kind together with every period
  // without bases, added up in the order of the union: days that do not add up
  // exactly round differently in another order. Such days (rates of tenths)
  // make each variant walk the periods without bases once more; the readers
  // keep a period without bases only when it is marked СЕЛО, so they are few.
  TPositionSums OrderedSums(const std::vector<std::uint32_t>& own) const {
    TPositionSums sums;
    std::uint32_t lastWorker = UINT32_MAX;
    std::size_t a = 0, b = 0;
    while (a < own.size() || b < fNoBases.size()) {
      const bool takeOwn = b >= fNoBases.size() || (a < own.size() && own[a] < fNoBases[b]);
      Count(fFacts[takeOwn ? own[a++] : fNoBases[b++]], sums, lastWorker);
    }
    return sums;
  }

  // The same sums when every order gives them alike: the periods without
  // bases are added up once for all positions.
  TPositionSums ExactSums(const std::vector<std::uint32_t>& own) {
    if (!fNoBasesSums) {
      fNoBasesSums = OrderedSums({});
      fHasNoBases.assign(fWorkers.size(), false);
      for (std::uint32_t index : fNoBases) fHasNoBases[fFacts[index].Worker] = true;
    }
    TPositionSums sums = *fNoBasesSums;
    std::uint32_t lastWorker = UINT32_MAX;
    for (std::uint32_t index : own) {
      const TPeriodFacts& p = fFacts[index];
      sums.Full += p.Days;
      if (!p.HasData) sums.Lgot += p.Days;
      if (p.Worker != lastWorker && !fHasNoBases[p.Worker]) ++sums.Persons;
      lastWorker = p.Worker;
    }
    return sums;
  }

  const std::vector<std::shared_ptr<TWorker>>& fWorkers;
  std::vector<TPeriodFacts> fFacts;
  std::vector<int> fCodes;
  std::vector<TCodeTraits> fTraits;
  std::unordered_map<std::string, std::int32_t> fKinds;
  std::vector<std::vector<std::uint32_t>> fOfKind;
  std::vector<std::uint32_t> fNoBases;
  std::vector<TVariant> fVariants;
  bool fExactSums = true;
  double fMagnitude = 0;  // of all days together
  std::optional<TPositionSums> fNoBasesSums;
  std::vector<bool> fHasNoBases;
  std::string fKey;
};

// The additional-data findings, in the order of the positions' walks over
// the periods. A code not allowed beside the work of a position is reported
// for each position the period matches; a code outside its validity window is
// wrong whatever the position, and is reported once, with the first position,
// instead of once for every position of the List.
class TAddPdDataFindings {
 public:
  TAddPdDataFindings(TStaffPeriods& periods, TDate quarterStart) : fPeriods(periods), fValidity(quarterStart) {}

  // The first position's walk over every period in order: the validity of
  // every code and the codes not allowed where the period matches. A period
  // is marked found as it is passed, so that a date of the classifier that
  // does not convert ends the check with the marks of the periods before it.
  void WalkFirst(std::int32_t kind, std::string_view condition) {
    const std::array<bool, kTerrClasses> agrees = ClassesAgreeingWith(condition);
    for (std::size_t index = 0; index < fPeriods.Size(); ++index) {
      const TPeriodFacts& p = fPeriods.Facts(index);
      const bool matches = TStaffPeriods::Matches(p, kind, agrees);
      const auto [begin, end] = fPeriods.CodesOf(index);
      for (const int* code = begin; code != end; ++code) {
        const TAddPdDataValidity::TWindow& window = WindowOf(*code);
        if ((fPeriods.Traits(*code).ErrorCode && matches) || !window.Empty()) Report(index, *code, window);
      }
      if (matches || p.NoBases) fPeriods.MarkFound(index);
    }
  }

  // A later position: the codes not allowed in the periods it matches. Their
  // windows are known from the first walk.
  void AddNotAllowed(const TVariant& variant) {
    for (std::uint32_t index : variant.WithErrorCode) {
      const auto [begin, end] = fPeriods.CodesOf(index);
      for (const int* code = begin; code != end; ++code) {
        if (fPeriods.Traits(*code).ErrorCode) Report(index, *code, WindowOf(*code));
      }
    }
  }

  std::unique_ptr<TAddPdDataErrors> Take() { return std::move(fErrors); }

 private:
  const TAddPdDataValidity::TWindow& WindowOf(int code) {
    static const TAddPdDataValidity::TWindow always;
    return fPeriods.Traits(code).Name.empty() ? always : fValidity.At(code);
  }

  void Report(std::size_t index, int code, const TAddPdDataValidity::TWindow& window) {
    const TPeriodFacts& p = fPeriods.Facts(index);
    if (!fErrors) fErrors = std::make_unique<TAddPdDataErrors>();
    fErrors->AddRecord(std::make_unique<TAddPdDataError>(fPeriods.WorkerOf(p), *p.Period, window.Early, window.Late,
                                                         fPeriods.Traits(code).Name));
  }

  TStaffPeriods& fPeriods;
  TAddPdDataValidity fValidity;
  std::unique_ptr<TAddPdDataErrors> fErrors;
};

}  // namespace

// A period counts for a position when it matches it, or when it has no bases at
// all. A third way the rule names, a period with ВРНЕТРУД, МЕСЯЦ or МЕДНЕТРУД
// matching the position together with its own additional data, asks the same
// as the match itself: the same bases, code and agreeing conditions (data
// equal to itself never tells the two sides apart). What a position is told
// depends only on its kind and the class of its condition, so the work grows
// with the periods and the positions, not with their product.
void TVerification::CheckStaffPositions(TTheList& list, const std::vector<std::shared_ptr<TWorker>>& workers_IS) {
  std::unique_ptr<TWorkingDaysErrors> daysErrors;
  std::unique_ptr<TWorkingDaysWarnings> daysWarnings;
  std::unique_ptr<TAddPdDataErrors> addPdDataErrors;
  std::optional<TStaffPeriods> prepared;
  try {
    TStaffPeriods& periods = prepared.emplace(workers_IS);
    TAddPdDataFindings findings(periods, FirstDayOfPeriodQuarter(list.fYear, list.fPeriod));
    for (std::size_t n = 0; n < list.fPositions.size(); ++n) {
      const std::shared_ptr<TPosition>& P = list.fPositions[n];
      const std::int32_t kind = periods.KindOf(*P);
      if (n == 0) findings.WalkFirst(kind, P->fTerrCond);
      const TVariant& variant = periods.Variant(kind, P->fTerrCond);
      if (n > 0) findings.AddNotAllowed(variant);

      if (fCorrPacksOnly) continue;
      const TPositionSums& sums = variant.Sums;
      const double allowed = ThroughText(P->fWorkingDays);
      if (ThroughText(sums.Full) <= allowed || ThroughText(sums.Lgot) <= allowed) continue;
      if (P->fProfessionCode == kBoilerOperatorCode && Contains(P->Bases.DelimitedText(), "27-2")) {
        if (!daysWarnings) daysWarnings = std::make_unique<TWorkingDaysWarnings>();
        daysWarnings->AddRecord(std::make_unique<TWorkingDaysResultRecord>(P, sums.Full, sums.Lgot, sums.Persons));
      } else {
        if (!daysErrors) daysErrors = std::make_unique<TWorkingDaysErrors>();
        daysErrors->AddRecord(std::make_unique<TWorkingDaysError>(P, sums.Full, sums.Lgot, sums.Persons));
      }
    }
    addPdDataErrors = findings.Take();
  } catch (const std::exception&) {
    // A failure ends the check without a word, and what it had found goes
    // with it; the periods counted until then stay found.
    if (prepared) prepared->SetFoundMarks();
    return;
  }
  prepared->SetFoundMarks();
  if (daysErrors) FErrorResults.push_back(std::move(daysErrors));
  if (daysWarnings) fWarningResults.push_back(std::move(daysWarnings));
  if (addPdDataErrors) FErrorResults.push_back(std::move(addPdDataErrors));
}

void TVerification::CheckPositionsFound(TTheList& /*list*/, const std::vector<std::shared_ptr<TWorker>>& workers_IS) {
  std::unique_ptr<TPositionErrors> errors;
  for (const std::shared_ptr<TWorker>& W : workers_IS) {
    for (const std::shared_ptr<TWorkPeriod>& O : W->MergedWorkPeriods) {
      if (O->FoundInListPositions) continue;
      if (!errors) errors = std::make_unique<TPositionErrors>();
      errors->AddRecord(std::make_unique<TPositionError>(W, O));
    }
  }
  if (errors && errors->Count() > 0) FErrorResults.push_back(std::move(errors));
}

}  // namespace morvel
