// Local calendar conversions of C time values (seconds since 1 January 1970).
#pragma once

#include <cstdint>

namespace os {

struct CalendarTime {
  int year = 0;    // full year
  int month = 0;   // 1 to 12
  int day = 0;     // day of the month
  int hour = 0;    // 0 to 23
  int minute = 0;
  int second = 0;
};

// Local calendar fields of a time value; false when it cannot be converted.
bool toLocalCalendar(std::int64_t time, CalendarTime& out);
// Time value of local calendar fields, daylight saving time taken as not in
// effect; -1 when they cannot be converted.
std::int64_t fromLocalCalendar(const CalendarTime& fields);

}  // namespace os
