/*
 * Converts calendar dates to and from day counts starting at 1899-12-30, formats them by patterns
 * of d, m and y runs, and parses text back by the same kind of pattern. Encoding goes through a
 * day count since 1970-01-01 (DaysFromCivil and CivilFromDays) shifted by kUnixEpochDay, so
 * 1970-01-01 encodes as 25569. Parsing and formatting take their default pattern and separator
 * from the process-wide format settings. The fixed ISO and day-month-year forms use their own
 * patterns. Now gives local time as a fractional day, and Today and DateTimeToDateStr drop the
 * fraction.
 */
#include "base/dates.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/error.h"
#include "base/format_settings.h"
#include "base/platform.h"
#include "base/text.h"

namespace morvel {
namespace {

// Days from 1970-01-01 for a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February count as months 10 and 11 of the year before, so a leap day falls at the
  // end of the shifted year; for 1970-01-01 y becomes 1969, doy 306, and the result is 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
  // Moves the count so that day 0 is 0000-03-01, the start of a shifted year and of a 400-year era
  // of 146097 days.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Months 1 and 2 belong to the shifted year that began the March before, so they add one to the
  // year.
  year = static_cast<int>(y + (month <= 2));
}

// 1970-01-01 counted from 1899-12-30.
constexpr std::int64_t kUnixEpochDay = 25569;

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// As "%0*d" writes it (the sign counts in the width), without the formatted
// printing a protocol pays tens of thousands of times for its dates.
void AppendNumber(std::string& out, int value, std::size_t width) {
  char digits[16];
  // to_chars writes the minus sign too, so the width covers it: 5 at width 2 gives "05", while -5
  // at width 2 stays "-5".
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const char* first = digits;
  if (value < 0) {
    out += '-';
    ++first;
  }
  const auto written = static_cast<std::size_t>(end - digits);
  if (written < width) out.append(width - written, '0');
  out.append(first, end);
}

bool ParseUnsigned(std::string_view text, int& value, std::size_t& digits) {
  // Nine digits at most keeps v below 1,000,000,000, inside int, with no overflow check needed.
  if (text.empty() || text.size() > 9) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  digits = text.size();
  return true;
}

}  // namespace

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Zero for a bad month makes IsValidDate reject it and sends EndOfMonth to EncodeDate's
  // exception.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDate& date) {
  if (!IsValidDate(year, month, day)) return false;
  date = static_cast<TDate>(DaysFromCivil(year, static_cast<unsigned>(month),
                                          static_cast<unsigned>(day)) +
                            kUnixEpochDay);
  return true;
}

TDate EncodeDate(int year, int month, int day) {
  TDate date = 0;
  if (!TryEncodeDate(year, month, day, date)) throw EConvertError("Invalid argument to date encode");
  return date;
}

void DecodeDate(TDate date, int& year, int& month, int& day) {
  CivilFromDays(static_cast<std::int64_t>(date) - kUnixEpochDay, year, month, day);
}

int YearOf(TDate date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  return y;
}

int MonthOf(TDate date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  return m;
}

TDate EndOfMonth(int year, int month) { return EncodeDate(year, month, DaysInMonth(year, month)); }

TDateTime Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const std::tm local = LocalTime(t);
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const TDate day = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  const double secs = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ms / 1000.0;
  return day + secs / 86400.0;
}

TDate Today() { return static_cast<TDate>(std::floor(Now())); }

std::string FormatDate(std::string_view pattern, TDate date) {
  int y, m, d;
  DecodeDate(date, y, m, d);
  std::string out;
  out.reserve(pattern.size() + 2);
  std::size_t i = 0;
  auto run = [&](char c) {
    std::size_t n = 0;
    while (i + n < pattern.size() && (pattern[i + n] | 0x20) == c) ++n;
    return n;
  };
  while (i < pattern.size()) {
    const char c = static_cast<char>(pattern[i] | 0x20);
    if (c == 'd' || c == 'm' || c == 'y') {
      const std::size_t n = run(c);
      if (c == 'd') AppendNumber(out, d, n >= 2 ? 2 : 1);
      if (c == 'm') AppendNumber(out, m, n >= 2 ? 2 : 1);
      // Three or more y print the full year padded to four digits; one or two print its last two
      // digits, so 2024 gives "24" and 2005 gives "05".
      if (c == 'y') AppendNumber(out, n >= 3 ? y : y % 100, n >= 3 ? 4 : 2);
      i += n;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::string DateToStr(TDate date) { return FormatDate(FormatSettings().ShortDateFormat, date); }

bool TryParseDate(std::string_view text, std::string_view pattern, char separator, TDate& date) {
  // The order of day, month and year is the order of their first letters in the
  // pattern. Kept on the stack: the readers parse millions of dates, and a date
  // costs no allocation.
  char order[3] = {};
  std::size_t parts = 0;
  for (char p : pattern) {
    const char c = static_cast<char>(p | 0x20);
    // Repeated letters count once, so "dd.mm.yyyy" gives the order d, m, y; a fourth run fails. A
    // pattern without all three letters stays under three parts, or leaves one value unset so the
    // date fails to encode.
    if ((c == 'd' || c == 'm' || c == 'y') && (parts == 0 || order[parts - 1] != c)) {
      if (parts == 3) return false;
      order[parts++] = c;
    }
  }
  if (parts != 3) return false;
  text = TrimmedView(text);
  int values[3] = {0, 0, 0};
  std::size_t widths[3] = {0, 0, 0};
  for (int part = 0; part < 3; ++part) {
    // The first two parts end at the separator and the third takes the rest, so extra text after
    // the year fails ParseUnsigned as a non-digit.
    const std::size_t end = part < 2 ? text.find(separator) : text.size();
    if (end == std::string_view::npos) return false;
    if (!ParseUnsigned(text.substr(0, end), values[part], widths[part])) return false;
    text.remove_prefix(part < 2 ? end + 1 : end);
  }
  int year = 0, month = 0, day = 0;
  for (int part = 0; part < 3; ++part) {
    if (order[part] == 'd') {
      if (widths[part] > 2) return false;
      day = values[part];
    } else if (order[part] == 'm') {
      if (widths[part] > 2) return false;
      month = values[part];
    } else {
      year = values[part];
      // A year of one or two digits is placed in the hundred years from fifty years back: in 2025
      // the base is 1975, so "24" becomes 1924 and then 2024, while "80" stays 1980. Three or five
      // and more digits are rejected.
      if (widths[part] <= 2) {
        const int current = YearOf(Today());
        const int base = current - 50;
        year += (base / 100) * 100;
        if (year < base) year += 100;
      } else if (widths[part] != 4) {
        return false;
      }
    }
  }
  // The field checks end here, so 31.02.2024 parses cleanly but fails as an invalid date.
  return TryEncodeDate(year, month, day, date);
}

bool TryStrToDate(std::string_view text, TDate& date) {
  const TFormatSettings& fs = FormatSettings();
  return TryParseDate(text, fs.ShortDateFormat, fs.DateSeparator, date);
}

namespace {
TDate ParseOrThrow(std::string_view text, std::string_view pattern, char separator) {
  TDate date = 0;
  if (!TryParseDate(text, pattern, separator, date)) {
    // The caller's text is quoted through QuotedInput in the exception message, not inserted raw.
    throw EConvertError("'" + QuotedInput(text) + "' is not a valid date");
  }
  return date;
}
}  // namespace

TDate StrToDate(std::string_view text) {
  const TFormatSettings& fs = FormatSettings();
  return ParseOrThrow(text, fs.ShortDateFormat, fs.DateSeparator);
}

TDate StrToDateISO(std::string_view text) { return ParseOrThrow(text, "yyyy-mm-dd", '-'); }

TDate StrToDateDMY(std::string_view text) { return ParseOrThrow(text, "dd.mm.yyyy", '.'); }

std::string LogTimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const std::tm local = LocalTime(t);
  const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  char buf[64];
  // A fixed day-first layout with milliseconds, independent of the format settings.
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d.%02d.%02d.%03d", local.tm_mday, local.tm_mon + 1,
                local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, ms);
  return buf;
}

std::string DateTimeToDateStr(TDateTime value) {
  return FormatDate("dd.mm.yyyy", static_cast<TDate>(std::floor(value)));
}

bool TryDateStrToDateTime(std::string_view text, TDateTime& value) {
  TDate date = 0;
  if (!TryParseDate(text, "dd.mm.yyyy", '.', date)) return false;
  value = date;
  return true;
}

}  // namespace morvel
