/*
 * Checks a date-time by fixed positions: the date in 0 to 9, the separator at 10, the time in 11
 * to 18. Only the optional fraction has a variable length, so from there on an index moves along,
 * and the offset must end exactly where the text does. Nothing is converted or returned beyond yes
 * or no.
 */
#include "updater/rfc3339.hpp"

namespace kelo::updater {
namespace {

// Reads exactly `count` digits at `at`; -1 when they are not all digits.
int digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  // Text that is too short gives -1 as well, so callers can test fields without checking the
  // length first.
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

int daysInMonth(int year, int month) {
  static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : DAYS[month - 1];
}

bool isAt(std::string_view text, std::size_t at, char expected) { return at < text.size() && text[at] == expected; }

}  // namespace

bool isRfc3339DateTime(std::string_view text) {
  // full-date "T" partial-time time-offset
  const int year = digitsAt(text, 0, 4);
  const int month = digitsAt(text, 5, 2);
  const int day = digitsAt(text, 8, 2);
  // The month range is tested before daysInMonth, which uses the month as an array index.
  if (year < 0 || !isAt(text, 4, '-') || !isAt(text, 7, '-') || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month)) {
    return false;
  }
  if (!isAt(text, 10, 'T') && !isAt(text, 10, 't')) return false;
  const int hour = digitsAt(text, 11, 2);
  const int minute = digitsAt(text, 14, 2);
  const int second = digitsAt(text, 17, 2);
  if (hour < 0 || hour > 23 || !isAt(text, 13, ':') || minute < 0 || minute > 59 || !isAt(text, 16, ':') ||
      second < 0 || second > 60) {
    return false;
  }
  std::size_t at = 19;
  if (isAt(text, at, '.')) {
    const std::size_t fractionStart = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == fractionStart) return false;
  }
  if (at + 1 == text.size() && (text[at] == 'Z' || text[at] == 'z')) return true;
  // Six characters must remain, as in "+01:00". With ".5+01:00" after the seconds, `at` is 21 and
  // the text has 27 characters. This also keeps the reads of text[at] in range.
  if (at + 6 != text.size() || (text[at] != '+' && text[at] != '-')) return false;
  const int offsetHour = digitsAt(text, at + 1, 2);
  const int offsetMinute = digitsAt(text, at + 4, 2);
  return offsetHour >= 0 && offsetHour <= 23 && isAt(text, at + 3, ':') && offsetMinute >= 0 && offsetMinute <= 59;
}

}  // namespace kelo::updater
