/*
 * Turns a system clock reading into fixed-width UTC text by clamping it, splitting it into a
 * calendar day and a time of day, and printing both.
 */
#include "engine/core/utc_time.h"

#include <cstdio>

namespace engine {

WallClock SystemWallClock() {
  return [] { return std::chrono::system_clock::now(); };
}

std::string FormatUtcTime(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto earliest = sys_days{year{1970} / January / 1};
  const auto latest = sys_days{year{9999} / December / 31} + hours{23} + minutes{59} + seconds{59} +
                      milliseconds{999};
  auto ms = time_point_cast<milliseconds>(time);
  // Clamping comes before the split: it keeps the year at four digits, so the text is 24
  // characters long and fits the buffer with its terminator.
  if (ms < earliest) ms = time_point_cast<milliseconds>(earliest);
  if (ms > latest) ms = time_point_cast<milliseconds>(latest);
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss clock{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(date.year()),
                unsigned(date.month()), unsigned(date.day()), int(clock.hours().count()),
                int(clock.minutes().count()), int(clock.seconds().count()),
                int(clock.subseconds().count()));
  return text;
}

}  // namespace engine
