// Every form kind and edition read from a file written by morvel-gen, compared
// with the synthetic employer the file was written from: the generator is an
// independent description of the formats, so a reader that takes a wrong
// element, a wrong prefix or a wrong date form disagrees with the model.
// The options must stay those of tests/data/packs/regenerate.sh.

#include <algorithm>
#include <map>
#include <set>

#include "records_fixture.h"
#include "synthetic_employer.h"
#include "base/dates.h"
#include "base/text.h"

namespace morvel {
namespace {

// One row per committed pack: the file to read, the form kind and edition the reader must report
// for it, and the generator options that rebuild the model the file was written from.
struct TGenerated {
  const char* file;
  TPDType type;
  TUtModeFormat mode;
  int year;
  int firstMonth, lastMonth;  // the window the generator filled
  int persons, periods;
  std::uint64_t seed;
  // Only ЕФС-1 rows use this; each of a person's periods then appears once per block, each block
  // one year later than the one before, so rows that leave the default of 1 get a single block.
  int blocks = 1;  // ЕФС-1
};

// Every row has its own seed, so no two files share a model; only efs-1-2023 has more than one
// block.
const TGenerated kGenerated[] = {
    {"szv-6-1-2012.xml", TPDType::pdtSZV61, TUtModeFormat::umfNone, 2012, 10, 12, 6, 2, 11},
    {"szv-6-2-2011-corr.xml", TPDType::pdtSZV62, TUtModeFormat::umfNone, 2011, 4, 6, 5, 1, 12},
    {"spv-1-2013.xml", TPDType::pdtSPV1, TUtModeFormat::umfNone, 2013, 7, 9, 4, 2, 13},
    {"szv-6-4-2013.xml", TPDType::pdtSZV64, TUtModeFormat::umfNone, 2013, 10, 12, 8, 2, 14},
    {"rsv-1-2015.xml", TPDType::pdtRSV1, TUtModeFormat::umfNone, 2015, 7, 9, 8, 2, 15},
    {"spv-2-2014.xml", TPDType::pdtSPV2, TUtModeFormat::umfNone, 2014, 10, 12, 3, 3, 16},
    {"szv-stazh-old-2017.xml", TPDType::pdtSZVStag, TUtModeFormat::umfOld, 2017, 1, 12, 6, 2, 17},
    {"szv-stazh-new-2018.xml", TPDType::pdtSZVStag, TUtModeFormat::umfNew, 2018, 1, 12, 6, 2, 18},
    {"szv-stazh-newest-2019.xml", TPDType::pdtSZVStag, TUtModeFormat::umfNewest, 2019, 1, 12, 8, 2, 19},
    {"szv-stazh-redhot-2022-add.xml", TPDType::pdtSZVStag, TUtModeFormat::umfRedHot, 2022, 1, 12, 6, 3, 20},
    {"szv-korr-newest-2019.xml", TPDType::pdtSZVCorr, TUtModeFormat::umfNewest, 2019, 1, 12, 2, 2, 21},
    {"szv-ish-new-2015.xml", TPDType::pdtSZVBase, TUtModeFormat::umfNew, 2015, 1, 12, 2, 2, 22},
    {"efs-1-2023.xml", TPDType::pdtEFS1, TUtModeFormat::umfRedHot, 2023, 1, 12, 5, 2, 23, 2},
    {"efs-1-2024-corr.xml", TPDType::pdtEFS1, TUtModeFormat::umfRedHot, 2024, 1, 12, 3, 1, 24},
};

// The model depends only on the row's counts, year, month window and seed; type, mode and blocks
// are not passed to the generator.
gen::TSynthEmployer ModelOf(const TGenerated& g) {
  gen::TSynthOptions o;
  o.persons = g.persons;
  o.periods = g.periods;
  o.year = g.year;
  o.firstMonth = g.firstMonth;
  o.lastMonth = g.lastMonth;
  o.seed = g.seed;
  return gen::MakeEmployer(o);
}

// Moves a model date by shift years; a 29 February moved into a non-leap year is clamped, e.g.
// 2024-02-29 with shift 1 gives 2025-02-28.
TDate DateOf(const gen::TSynthDate& d, int shift = 0) {
  int day = d.day;
  if (d.month == 2 && day > gen::DaysInMonth(d.year + shift, 2)) day = gen::DaysInMonth(d.year + shift, 2);
  return EncodeDate(d.year + shift, d.month, day);
}

// What the reader should make of a workplace's entries.
std::string ExpectedBases(const gen::TSynthWorkplace& w) {
  // Empty codes are left out and the special-conditions basis is added before the out code, so a
  // workplace with neither expects the text of an empty set.
  TBases bases;
  if (!w.vlBasis.empty()) bases.Add(w.vlBasis);
  if (!w.outCode.empty()) bases.Add(w.outCode);
  return bases.DelimitedText();
}

// Additional-data codes the pack tables show in a column of their own.
bool ShownInWarnings(const std::string& code) { return code == "ДЕТИ" || code == "ВРНЕТРУД" || code == "ДЛОТПУСК"; }

// ReadPack and TreeOfFile come from the shared records fixture.
class FormsTest : public test::RecordsTest {};

TEST_F(FormsTest, EveryFormAndEditionAgreesWithItsModel) {
  for (const TGenerated& g : kGenerated) {
    SCOPED_TRACE(g.file);
    const gen::TSynthEmployer model = ModelOf(g);
    auto r = ReadPack(g.file);
    // An ASSERT inside the loop ends the whole test at the first failing file, not just that
    // file's iteration.
    ASSERT_TRUE(r.pack);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(r.pack->FPackErrors.empty());
    const TPack& pack = *r.pack;
    ASSERT_TRUE(pack.BaseData);
    EXPECT_EQ(pack.BaseData->FPDType, g.type);
    EXPECT_EQ(pack.BaseData->FUtMode, g.mode);
    const TPackGeneration generation = GenerationOf(g.type);
    const bool efs = generation == TPackGeneration::pgEFS1;
    const bool before2017 = generation == TPackGeneration::pgBefore2017;
    // Packs before 2017 are expected to carry the full employer name here, and later ones the
    // short name.
    EXPECT_EQ(pack.FOrgName, before2017 ? model.name : model.shortName);
    EXPECT_EQ(pack.FShortOrgName, model.shortName);
    EXPECT_FALSE(pack.FPackNum.empty());
    TDate packDate = 0;
    EXPECT_TRUE(pack.TryGetPackDateAsDate(packDate)) << pack.FPackDate;

    ASSERT_EQ(pack.Workers.size(), model.persons.size());
    int preferentialPersons = 0;
    std::size_t terrCodes = 0;
    std::size_t flightEntries = 0;
    std::set<std::string> personsWithWarnings;
    for (std::size_t i = 0; i < model.persons.size(); ++i) {
      SCOPED_TRACE(i);
      const gen::TSynthPerson& mp = model.persons[i];
      const TWorker& w = *pack.Workers[i];
      EXPECT_EQ(w.Surname, UpperCase(mp.surname));
      EXPECT_EQ(w.Name, UpperCase(mp.name));
      EXPECT_EQ(w.Patronymic, UpperCase(mp.patronymic));
      EXPECT_EQ(w.SN, mp.snils);
      EXPECT_EQ(w.CategoryCode, "НР");
      EXPECT_EQ(w.PackNum, pack.FPackNum);
      // Persons are numbered from 2 in packs before 2017 and from 1 after, e.g. the first person
      // (i = 0) is "2" or "1".
      EXPECT_EQ(w.NumInPack, std::to_string(before2017 ? i + 2 : i + 1));
      EXPECT_EQ(w.IsEFS1, efs);
      EXPECT_EQ(w.HasAT, g.type == TPDType::pdtSZVStag || g.type == TPDType::pdtSZVCorr);
      EXPECT_FALSE(w.NodeData.IsEmpty());

      const gen::TSynthWorkplace& place = model.workplaces[static_cast<std::size_t>(mp.workplace)];
      std::vector<const gen::TSynthPeriod*> expected;
      for (const auto& period : mp.periods) {
        // Model periods without entries produce no work period in the read pack.
        if (!period.entries.empty()) expected.push_back(&period);
      }
      const std::size_t blocks = efs ? static_cast<std::size_t>(g.blocks) : 1;
      // In ЕФС-1 the read periods are the expected ones repeated per block, e.g. 2 expected
      // periods in a 2-block file give 4.
      ASSERT_EQ(w.WorkPeriods.size(), expected.size() * blocks);
      EXPECT_EQ(w.HasLgotBasis, !expected.empty());
      if (!expected.empty()) ++preferentialPersons;
      if (efs) {
        // A ЕФС-1 person without preferential periods is expected to have one periodical entry per
        // block; a person with them has none.
        EXPECT_EQ(w.Periodicals.size(), expected.empty() ? blocks : 0u);
      }
      bool warned = false;
      for (std::size_t k = 0; k < w.WorkPeriods.size(); ++k) {
        // Periods run block by block: with 3 expected periods, k = 4 is block 1, period 1; the max
        // avoids dividing by zero.
        const std::size_t block = k / std::max<std::size_t>(expected.size(), 1);
        const gen::TSynthPeriod& mq = *expected[k % expected.size()];
        const TWorkPeriod& p = *w.WorkPeriods[k];
        const int shift = static_cast<int>(block);
        EXPECT_EQ(p.Start, DateOf(mq.start, shift));
        EXPECT_EQ(p.Finish, DateOf(mq.finish, shift));
        EXPECT_EQ(p.Bases().DelimitedText(), ExpectedBases(place));
        EXPECT_EQ(p.ProfessionCode, UpperCase(place.listPosition));
        EXPECT_EQ(p.TerritoryCondition, place.terrCode);
        EXPECT_EQ(p.TerritoryCoeff, place.terrCoeff);
        EXPECT_EQ(p.SeniorityBase(), place.seniorityBasis);
        EXPECT_EQ(p.PackNum, pack.FPackNum);
        EXPECT_EQ(p.NumInPack, w.NumInPack);
        EXPECT_EQ(p.Period, pack.BaseData->Period);
        EXPECT_EQ(p.Profession, before2017 ? place.post : "");
        // The class is prefixed by its first digit, "В" for 3 and "О" for 4, e.g. "3.2" gives
        // "В3.2", and is expected only in ЕФС-1.
        EXPECT_EQ(p.WC, efs && !place.soutClass.empty()
                            ? (place.soutClass[0] == '3' ? "В" : place.soutClass[0] == '4' ? "О" : "") + place.soutClass
                            : "");
        if (efs) {
          EXPECT_EQ(p.Year, g.year + shift);
          // Only the corrective ЕФС-1 file has its periods marked as corrections.
          EXPECT_EQ(p.IsCorr, g.file == std::string("efs-1-2024-corr.xml"));
        } else {
          EXPECT_EQ(p.Year, 0);
        }
        const gen::TSynthEntry& first = mq.entries.front();
        double rate = 1.0;
        // The rate comes from the first entry only for a special-conditions basis other than
        // САМОЛЕТ, and only "0.50" gives 0.5; everything else expects 1.0.
        if (!place.vlBasis.empty() && place.vlBasis != "САМОЛЕТ") rate = first.rate == "0.50" ? 0.5 : 1.0;
        EXPECT_DOUBLE_EQ(p.Rate, rate);
        // Flight hours and minutes are compared as text, ПДРК hours as numbers; every flight
        // period is counted toward the flight warnings.
        if (place.vlBasis == "САМОЛЕТ") {
          EXPECT_EQ(p.Hours, first.hours);
          EXPECT_EQ(p.Minutes, first.minutes);
          ++flightEntries;
        } else if (place.vlBasis == "27-ПДРК") {
          EXPECT_DOUBLE_EQ(p.PDRKHours, std::stod(first.hours));
          EXPECT_DOUBLE_EQ(p.PDRKMinutes, std::stod(first.minutes));
        }
        std::string addPd;
        for (const auto& e : mq.entries) {
          // Territorial codes are counted per entry, not per period, e.g. a period with two
          // entries at such a workplace adds 2.
          if (!place.terrCode.empty()) ++terrCodes;
          // The last non-empty additional-data code among the entries is the one expected.
          if (!e.addPd.empty()) addPd = e.addPd;
        }
        EXPECT_EQ(p.AddPdData.ToString(), addPd);
        // A person is warned for a code shown in its own column or for a seasonal seniority basis.
        if (ShownInWarnings(addPd) || place.seniorityBasis == "СЕЗОН") warned = true;
      }
      if (warned) personsWithWarnings.insert(w.SN);

      // Payments at the additional tariff: the total of the reporting period,
      // once a month of it falls into the person's periods.
      if ((g.type == TPDType::pdtSZV64 || g.type == TPDType::pdtRSV1) && !mp.payments.empty()) {
        // True when any payment month lies inside any period read for the person.
        const bool monthInPerson = std::any_of(mp.payments.begin(), mp.payments.end(), [&](const auto& pay) {
          return std::any_of(w.WorkPeriods.begin(), w.WorkPeriods.end(), [&](const auto& p) {
            return MonthOf(p->Start) <= pay.month && pay.month <= MonthOf(p->Finish);
          });
        });
        // When such a month exists, exactly two payments are expected; otherwise none.
        ASSERT_EQ(w.AddTariffPayments.size(), monthInPerson ? 2u : 0u);
        double sum1 = 0, sum218 = 0;
        for (const auto& pay : mp.payments) {
          sum1 += pay.sum1;
          sum218 += pay.sum218;
        }
        for (const auto& payment : w.AddTariffPayments) {
          EXPECT_EQ(payment->WC, place.soutClass);
          EXPECT_EQ(payment->StringNumber, "1");
          // Each payment is compared with the whole model's total for its base, sum1 for atb1 and
          // sum218 for the other, within 0.005.
          EXPECT_NEAR(payment->Sum, payment->Base == TAddTariffBase::atb1 ? sum1 : sum218, 0.005);
        }
        EXPECT_FALSE(w.PaymentsNodeData.IsEmpty());
      } else {
        EXPECT_TRUE(w.AddTariffPayments.empty());
      }
    }
    // The pack-level counts must equal the per-person tallies gathered above.
    EXPECT_EQ(pack.FLgotWorkerCount, preferentialPersons);
    EXPECT_EQ(pack.HasLgot, preferentialPersons > 0);
    EXPECT_EQ(pack.FTerrCodes.size(), terrCodes);
    EXPECT_EQ(static_cast<std::size_t>(pack.FlightWarnings->Count()), flightEntries);
    EXPECT_EQ(pack.PDRKWarnings->Count(), 0);  // every hours entry states its hours
    // No generated file has jumps or part-time findings, so these tables stay empty.
    EXPECT_EQ(pack.JumpWarnings->Count(), 0);
    EXPECT_EQ(pack.PartTimeErrors->Count(), 0);
    EXPECT_EQ(pack.PartTimeWarnings->Count(), 0);
    // The warnings of one person are consecutive and merge into one row (per
    // reporting year).
    std::set<std::string> warnedInTable;
    // The set checks which persons appear, and the count below checks one row per warned person
    // per block.
    for (const auto& record : pack.AddPdDataWarnings->Records()) warnedInTable.insert(record->FWorker_PD->SN);
    EXPECT_EQ(warnedInTable, personsWithWarnings);
    EXPECT_EQ(static_cast<std::size_t>(pack.AddPdDataWarnings->Count()),
              personsWithWarnings.size() * (efs ? static_cast<std::size_t>(g.blocks) : 1));
  }
}

// The committed files are read as plain trees, without the pack reader.
TEST_F(FormsTest, TheFilesAreThoseTheGeneratorWrites) {
  // Guards the agreement between the committed files and the model used above.
  for (const TGenerated& g : kGenerated) {
    const gen::TSynthEmployer model = ModelOf(g);
    auto root = TreeOfFile(g.file);
    ASSERT_TRUE(root) << g.file;
    const bool before2017 = GenerationOf(g.type) == TPackGeneration::pgBefore2017;
    // The element holding the insurance number depends on the generation: СтраховойНомер before
    // 2017, the prefixed УТ2:СНИЛС for ЕФС-1, СНИЛС otherwise.
    const std::string snName = before2017 ? "СтраховойНомер" : g.type == TPDType::pdtEFS1 ? "УТ2:СНИЛС" : "СНИЛС";
    const TMyNodeList& numbers = root->GetElementsByTagName(snName);
    ASSERT_EQ(numbers.size(), model.persons.size()) << g.file;
    // The comparison is by position, so the numbers must appear in the same order as the model's
    // persons.
    for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i]->text(), model.persons[i].snils) << g.file;
  }
}

}  // namespace
}  // namespace morvel
