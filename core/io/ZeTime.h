// Calendar helpers over C time values (seconds since 1 January 1970): the local
// calendar fields of a time, and the time of local calendar fields.
#pragma once

#include "core/ZeTypes.h"

class ZeTime {
public:
  // Converts the value to local calendar fields and keeps them with the value;
  // a value that cannot be converted leaves the kept record as it was.
  static void setLocalTime(s64 time);
  // Fields of the value's local calendar time; the kept record is refreshed
  // only when the value differs from the one it holds.
  static int getYear(s64 time);    // full year
  static int getMonth(s64 time);   // 1 to 12
  static int getDay(s64 time);     // day of the month
  static int getHour(s64 time);    // 0 to 23
  static int getMinute(s64 time);
  static int getSecond(s64 time);
  // Local calendar fields to a time value, daylight saving time not in effect.
  static s64 fromCalendar(int year, int month, int day, int hour, int minute, int second);
};
