// The staff-position check against the walk it replaced, on random sets: the
// same findings in the same order, the same sums to the bit and the same
// periods left unmatched, but for the validity findings that walk repeated
// with every further position.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>

#include "staff_position_reference.h"
#include "verify_fixtures.h"

namespace morvel {
namespace {

// Additional data with codes of every sort the check tells apart: not allowed
// beside a position's work (ДЕТИ, ПРОСТОЙ, УЧОТПУСК), outside the validity
// window (СТАРКОД, НОВКОД, and ПРОСТОЙ and УЧОТПУСК as well), counting loosely
// (ВРНЕТРУД, МЕСЯЦ), of additional seniority (ДЕКРЕТ, МЕСЯЦ), and КРИВКОД, whose
// end date is no date, so that the check fails where it first reads it.
class StaffPositionsDifferentialTest : public test::VerifyTest {
 protected:
  StaffPositionsDifferentialTest() {
    fClassifiers.Add(TClassifierType::ctAddPdData, {"ДЕКРЕТ", "ДЕТИ", "ВРНЕТРУД", "СТАРКОД", "НОВКОД", "КРИВКОД",
                                                    "ПРОСТОЙ", "МЕСЯЦ", "УЧОТПУСК", "ДОГОВОР"});
    fClassifiers.Add(TClassifierType::ctAddPdDataStartDates,
                     {"", "", "", "", "01.01.2030", "", "01.04.2021", "", "", ""});
    fClassifiers.Add(TClassifierType::ctAddPdDataEndDates,
                     {"", "", "", "31.12.2015", "", "32.13.2015", "", "", "31.12.2020", ""});
    fClassifiers.Add(TClassifierType::ctAddStag, {"ДЕКРЕТ", "МЕСЯЦ"});
  }

  struct TWorld {
    std::unique_ptr<TTheList> TheList;
    std::vector<std::shared_ptr<TWorker>> Workers;
    bool CorrPacksOnly = false;
  };

  // The same set for the same seed. Rates of halves and quarters add up
  // exactly in any order; tenths do not, so some sets have only the former.
  static TWorld MakeWorld(std::uint32_t seed) {
    std::mt19937 random(seed);
    auto below = [&random](int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); };
    auto pick = [&below](const std::vector<std::string>& items) {
      return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
    };
    const std::vector<std::string> bases = {"27-1", "27-2", "27-ГД"};
    const std::vector<std::string> codes = {"", "1010100А-13790", "23200000-13786"};
    const std::vector<std::string> conditions = {"", "СЕЛО", "МКС", "РКС"};
    std::vector<std::string> data = {"ДЕКРЕТ", "ДЕТИ", "ВРНЕТРУД", "СТАРКОД", "НОВКОД",
                                     "ПРОСТОЙ", "МЕСЯЦ", "УЧОТПУСК", "ДОГОВОР"};
    if (below(4) == 0) data.push_back("КРИВКОД");
    const std::vector<double> rates =
        below(2) == 0 ? std::vector<double>{1, 0.5, 0.25, 1.5} : std::vector<double>{1, 0.3, 0.1, 0.7, 0.25};
    const std::vector<double> allowed = {0, 10, 31, 59.5, 90, 200, 1000};

    TWorld world;
    world.TheList = List();
    world.CorrPacksOnly = below(5) == 0;
    for (int n = below(8); n > 0; --n) {
      auto P = AddPosition(*world.TheList, pick(bases), pick(codes), allowed[static_cast<std::size_t>(below(7))]);
      if (below(5) == 0) P->Bases.Add(pick(bases));
      P->fTerrCond = pick(conditions);
      // Days that print as INF do not read back: the check fails there.
      if (below(40) == 0) P->fWorkingDays = HUGE_VAL;
    }
    for (int w = below(7); w > 0; --w) {
      char sn[32];
      std::snprintf(sn, sizeof sn, "%03d-000-000 00", w);
      auto W = Person(sn, "7", std::to_string(w));
      world.Workers.push_back(W);
      for (int k = below(6); k > 0; --k) {
        const TDate start = D(2021, 1, 1) + below(90);
        std::vector<std::string> own;
        for (int b = below(4) == 0 ? 0 : 1 + below(2); b > 0; --b) own.push_back(pick(bases));
        auto O = AddPeriod(*W, start, start + below(40), own, pick(codes),
                           rates[static_cast<std::size_t>(below(static_cast<int>(rates.size())))]);
        O->TerritoryCondition = pick(conditions);
        if (below(3) == 0) {
          for (int c = 1 + below(2); c > 0; --c) O->AddPdData.Set(pick(data));
        }
      }
    }
    return world;
  }

  // Every result as printed, the sums of the working-days records to the bit,
  // and which merged periods are left unmatched.
  static std::vector<std::string> Outcome(TVerification& v, const TWorld& world) {
    std::vector<std::string> out;
    for (TResultList* results : {&v.FErrorResults, &v.fWarningResults}) {
      for (const auto& result : *results) {
        out.push_back(test::Printed(*result));
        auto* table = dynamic_cast<const TTableResult*>(result.get());
        if (table == nullptr) continue;
        for (const auto& record : table->Records()) {
          char bits[64];
          if (auto* error = dynamic_cast<const TWorkingDaysError*>(record.get())) {
            std::snprintf(bits, sizeof bits, "%a", error->fFullWorkingDays_IS);
            out.push_back(bits);
          } else if (auto* warning = dynamic_cast<const TWorkingDaysResultRecord*>(record.get())) {
            std::snprintf(bits, sizeof bits, "%a %a", warning->fFullWorkingDays_IS, warning->fExDaysQuantity);
            out.push_back(bits);
          }
        }
      }
    }
    std::string found;
    for (const auto& W : world.Workers) {
      for (const auto& O : W->MergedWorkPeriods) found += O->FoundInListPositions ? '+' : '-';
    }
    out.push_back(found);
    return out;
  }
};

TEST_F(StaffPositionsDifferentialTest, RandomSetsGiveWhatTheFormerWalkGave) {
  int failed = 0, repeatsDropped = 0, withDays = 0, withData = 0;
  for (std::uint32_t seed = 1; seed <= 1500; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TWorld checked = MakeWorld(seed);
    TVerification now;
    now.fWithPositions = true;
    now.fCorrPacksOnly = checked.CorrPacksOnly;
    now.verify(checked.TheList.get(), checked.Workers, 2021, 1);

    // The same set prepared the same way, the positions compared by the former walk.
    TWorld former = MakeWorld(seed);
    TVerification before;
    before.fCorrPacksOnly = former.CorrPacksOnly;
    before.verify(former.TheList.get(), former.Workers, 2021, 1);
    const test::reference::TOutcome outcome =
        test::reference::CheckStaffPositions(before, *former.TheList, former.Workers);
    test::reference::CheckPositionsFound(before, former.Workers);

    ASSERT_EQ(Outcome(now, checked), Outcome(before, former));
    failed += outcome.Failed;
    repeatsDropped += outcome.RepeatsDropped > 0;
    withDays += test::Find<TWorkingDaysErrors>(now.FErrorResults) != nullptr;
    withData += test::Find<TAddPdDataErrors>(now.FErrorResults) != nullptr;
  }
  // The sets reach every way the check can go.
  EXPECT_GT(failed, 50);
  EXPECT_GT(repeatsDropped, 50);
  EXPECT_GT(withDays, 200);
  EXPECT_GT(withData, 200);
}

}  // namespace
}  // namespace morvel
