// Roots of the domain classes: the tag a result record sets on what it refers to,
// and the reporting period a record belongs to.
#pragma once

#include <string>

namespace morvel {

// Never deleted through this class: every record is owned as what it is. No
// virtual destructor, then, and no table pointer in each of the hundreds of
// thousands of periods and persons of a large employer.
class TResultData {
 public:
  // Set when a tagged result record refers to the object: it must stay reachable
  // until the protocol part of its set has been written.
  bool IsResultData = false;

 protected:
  ~TResultData() = default;
};

class TPeriodically : public TResultData {
 public:
  TPeriodically() = default;
  TPeriodically(int year, int corrYear) : Year(year), CorrYear(corrYear) {}
  TPeriodically(int year, int corrYear, bool isCorr) : IsCorr(isCorr), Year(year), CorrYear(corrYear) {}

  // Year and corrected year joined by "~": the index under which the pack tables
  // keep the records of one reporting period, so they can follow a split pack.
  std::string GetKey() const;

  // The flag beside the tag, the numbers after them: 20 bytes, and a period's
  // own flags fit in what is left of its eighth byte row.
  bool IsCorr = false;
  int Year = 0;
  int CorrYear = 0;
  int Period = 0;
  int CorrPeriod = 0;
};

// Months in one reporting period: 2010 was reported by half-years.
int MonthsPerPeriod(int year);

}  // namespace morvel
