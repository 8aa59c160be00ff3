// The kept calendar record. Each thread keeps its own, so that threads that
// convert times at once never see each other's half-written fields.
#include "core/io/ZeTime.h"

#include "platform/os/Time.h"

namespace {

struct ZeTimeRecord {
  // Zero is a real time value, so a separate flag tells an empty record from one that holds time
  // 0.
  bool valid = false;
  s64 time = 0;
  os::CalendarTime fields;
};
thread_local ZeTimeRecord tZeTimeRecord;

const os::CalendarTime& zeTimeFieldsOf(s64 time) {
  // Asking for year, month and day of one time in a row converts it once; the later calls find the
  // value already kept.
  if (!tZeTimeRecord.valid || tZeTimeRecord.time != time) ZeTime::setLocalTime(time);
  return tZeTimeRecord.fields;
}

}  // namespace

void ZeTime::setLocalTime(s64 time) {
  os::CalendarTime fields;
  // The conversion fills a local first, so a failure cannot leave new fields beside an old time.
  if (!os::toLocalCalendar(time, fields)) return;
  tZeTimeRecord.fields = fields;
  tZeTimeRecord.time = time;
  tZeTimeRecord.valid = true;
}

int ZeTime::getYear(s64 time) { return zeTimeFieldsOf(time).year; }
int ZeTime::getMonth(s64 time) { return zeTimeFieldsOf(time).month; }
int ZeTime::getDay(s64 time) { return zeTimeFieldsOf(time).day; }
int ZeTime::getHour(s64 time) { return zeTimeFieldsOf(time).hour; }
int ZeTime::getMinute(s64 time) { return zeTimeFieldsOf(time).minute; }
int ZeTime::getSecond(s64 time) { return zeTimeFieldsOf(time).second; }

s64 ZeTime::fromCalendar(int year, int month, int day, int hour, int minute, int second) {
  os::CalendarTime fields;
  fields.year = year;
  fields.month = month;
  fields.day = day;
  fields.hour = hour;
  fields.minute = minute;
  fields.second = second;
  // The fields are taken as local time, and the thread's kept record is neither used nor changed.
  return os::fromLocalCalendar(fields);
}
