// Local calendar conversions through the C library's localtime_r and mktime.
#include "platform/os/Time.h"

#include <ctime>

namespace os {

// Converts between time values and calendar fields in the process's local time zone, shifting to
// std::tm's counting from year 1900 and month 0, so March 2024 is tm_year 124 and tm_mon 2.
bool toLocalCalendar(std::int64_t time, CalendarTime& out) {
  std::time_t t = std::time_t(time);
  std::tm fields;
  if (!::localtime_r(&t, &fields)) return false;
  out.year = fields.tm_year + 1900;
  out.month = fields.tm_mon + 1;
  out.day = fields.tm_mday;
  out.hour = fields.tm_hour;
  out.minute = fields.tm_min;
  out.second = fields.tm_sec;
  return true;
}

std::int64_t fromLocalCalendar(const CalendarTime& in) {
  std::tm fields{};
  fields.tm_year = in.year - 1900;
  fields.tm_mon = in.month - 1;
  fields.tm_mday = in.day;
  fields.tm_hour = in.hour;
  fields.tm_min = in.minute;
  fields.tm_sec = in.second;
  // mktime also carries fields that are out of range: month 13 becomes January of the next year.
  fields.tm_isdst = 0;
  return std::int64_t(std::mktime(&fields));
}

}  // namespace os
