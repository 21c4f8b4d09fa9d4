/*
 * Builds a position's label and matches the position against a work period. setWorkingDays returns
 * fixed day counts first for the boiler operator code, then for navigation work, and otherwise
 * counts the entry's days inside the reporting window; every result is multiplied by
 * positionCount.
 */
#include "model/position.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "model/work_period.h"

namespace morvel {
namespace {

constexpr std::string_view kBoilerOperatorCode = "23200000-13786";
constexpr std::array<std::string_view, 6> kNavigationCodes = {
    "23003010", "23003010-13156", "23003010-13502", "23003010-14706", "23003010-23484", "23003010-25410",
};

}  // namespace

std::string TPosition::pPositionAsString() const {
  if (fProfessionCode.empty()) return Bases.DelimitedText();
  return Bases.DelimitedText() + " (" + fProfessionCode + ")";
}

bool TPosition::Matches(const TCodeSet& bases, std::string_view profCode, std::string_view terrCond) const {
  if (Bases.DelimitedText() != bases.DelimitedText() || fProfessionCode != profCode) return false;
  return TerritoryConditionsAgree(fTerrCond, terrCond);
}

bool TPosition::Matches(const TWorkPeriod& other) const {
  return Matches(other.Bases(), other.ProfessionCode, other.TerritoryCondition);
}

double TPosition::setWorkingDays(TDate QBeginDate, TDate QEndDate, TDate DBegin, TDate DEnd, double positionCount,
                                 int /*year*/, std::string_view positionCode, std::string_view lgot,
                                 double warmDays, double navDays) const {
  // The boiler operator check runs first, so that code takes warmDays even when navigation also
  // applies; a zero warmDays falls through to the later rules.
  if (positionCode == kBoilerOperatorCode && warmDays != 0) return warmDays * positionCount;
  bool navigation = Contains(lgot, "27-9");
  // Navigation is set when lgot contains "27-9" or positionCode equals one listed code exactly.
  for (std::string_view code : kNavigationCodes) navigation = navigation || positionCode == code;
  if (navigation && navDays != 0) return navDays * positionCount;
  // Only the start is clipped to the window; the end becomes QEndDate only when DEnd is zero, an
  // open end. Example: window 100..190, DBegin 90, DEnd 0, positionCount 0.5 gives (190 - 100 + 1)
  // × 0.5 = 45.5.
  if (DBegin < QBeginDate) DBegin = QBeginDate;
  if (DEnd == 0) DEnd = QEndDate;
  // An entry that starts after its end (after the window, say) has no day in
  // it; a negative count would take days away from the position's other
  // entries.
  const double days = std::max(0.0, static_cast<double>(DEnd) - static_cast<double>(DBegin) + 1);
  return days * positionCount;
}

}  // namespace morvel
