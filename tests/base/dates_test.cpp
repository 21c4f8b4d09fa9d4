/*
 * Checks the date helpers, where day numbers count from 30 December 1899, along with leap years,
 * month ends, formatting, strict parsing against a pattern, the process-wide short date format and
 * the log time stamp's layout.
 */
#include <gtest/gtest.h>

#include "base/dates.h"
#include "base/error.h"
#include "base/format_settings.h"

namespace morvel {
namespace {

TEST(Dates, DayNumbersKeepTheDelphiEpochAndRoundTrip) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  // Day 0 is 30 December, so 31 December is 1 and 1 January 1900 is 2.
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2020, 3, 1) - EncodeDate(2020, 2, 28), 2);  // leap year
  EXPECT_EQ(EncodeDate(2021, 3, 1) - EncodeDate(2021, 2, 28), 1);
  int y, m, d;
  DecodeDate(EncodeDate(2099, 12, 31), y, m, d);
  EXPECT_EQ(y, 2099);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(d, 31);
  // A date that does not exist throws rather than rolling into March.
  EXPECT_THROW(EncodeDate(2019, 2, 29), EConvertError);
  EXPECT_EQ(EndOfMonth(2024, 2), EncodeDate(2024, 2, 29));
}

TEST(Dates, FormatsBothForms) {
  const TDate date = EncodeDate(2020, 4, 5);
  EXPECT_EQ(FormatDate("dd.mm.yyyy", date), "05.04.2020");
  EXPECT_EQ(FormatDate("yyyy-mm-dd", date), "2020-04-05");
  // Short forms and the zeros a year of fewer digits is padded with.
  EXPECT_EQ(FormatDate("d.m.yy", date), "5.4.20");
  // Year 7 is padded with zeros to four digits.
  EXPECT_EQ(FormatDate("dd.mm.yyyy", EncodeDate(7, 11, 23)), "23.11.0007");
  // Two-digit years keep only the last two digits, so 2107 gives 07.
  EXPECT_EQ(FormatDate("yy", EncodeDate(2107, 1, 1)), "07");
}

TEST(Dates, ParsesStrictlyInThePatternsOrder) {
  TDate date = 0;
  EXPECT_TRUE(TryParseDate("31.12.2019", "dd.mm.yyyy", '.', date));
  EXPECT_EQ(date, EncodeDate(2019, 12, 31));
  // Spaces around the text are skipped, and one-digit fields still match dd and mm.
  EXPECT_TRUE(TryParseDate(" 1.2.2019 ", "dd.mm.yyyy", '.', date));
  EXPECT_EQ(date, EncodeDate(2019, 2, 1));
  EXPECT_EQ(StrToDateISO("2021-05-01"), EncodeDate(2021, 5, 1));
  EXPECT_FALSE(TryParseDate("2021-05-01", "dd.mm.yyyy", '.', date));
  // The digits fit the pattern, but the date 31 February does not exist.
  EXPECT_FALSE(TryParseDate("31.02.2019", "dd.mm.yyyy", '.', date));
  EXPECT_FALSE(TryParseDate("01.01.2019x", "dd.mm.yyyy", '.', date));
  EXPECT_FALSE(TryParseDate("01.01", "dd.mm.yyyy", '.', date));
  EXPECT_FALSE(TryParseDate("", "dd.mm.yyyy", '.', date));
  EXPECT_THROW(StrToDateDMY("2019-01-01"), EConvertError);
}

TEST(Dates, ShortDateFormatOfTheProcessDecidesStrToDate) {
  SetFormatSettings(1);
  EXPECT_EQ(StrToDate("2020-01-02"), EncodeDate(2020, 1, 2));
  EXPECT_EQ(DateToStr(EncodeDate(2020, 1, 2)), "2020-01-02");
  // The setting is process-wide, so it is put back for the tests that follow.
  SetFormatSettings(0);
  EXPECT_EQ(StrToDate("02.01.2020"), EncodeDate(2020, 1, 2));
  EXPECT_EQ(DateToStr(EncodeDate(2020, 1, 2)), "02.01.2020");
}

TEST(Dates, LogTimeStampHasTheLogForm) {
  const std::string stamp = LogTimeStamp();
  ASSERT_EQ(stamp.size(), 23u);  // dd.mm.yyyy hh.nn.ss.zzz
  // The separators sit at positions 2, 10, 13 and 19 of the 23-character stamp.
  EXPECT_EQ(stamp[2], '.');
  EXPECT_EQ(stamp[10], ' ');
  EXPECT_EQ(stamp[13], '.');
  EXPECT_EQ(stamp[19], '.');
}

}  // namespace
}  // namespace morvel
