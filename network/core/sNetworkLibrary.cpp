// The library object's shared part: logs, pools, calendar and text helpers.
#include "network/core/sNetworkLibrary.h"

#include <cstdio>

#include "network/core/NetworkResolver.h"
#include "network/services/NetworkStorage.h"
#include "network/transport/NetworkSocket.h"

// Holds the fixed pools of sockets, resolvers and storages, passes formatted log lines to one
// sink, and converts between microsecond times and calendar dates. init empties the pool slots,
// acquire and release then fill and free them, and final shuts down and deletes whatever is left.
// The log sink is global to this code, so it works before a library object exists and outlives it.
sNetworkLibrary* sNetworkLibrary::spInstance = nullptr;

namespace {
sNetworkLibrary::LogSink gLogSink = nullptr;
void* gLogSinkUser = nullptr;

constexpr u64 kMicrosPerDay = 86400000000ull;
constexpr u16 kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};
bool isLeapYear(s64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
}  // namespace

sNetworkLibrary::sNetworkLibrary() {
  setMultiThreaded(true);
  if (spInstance) log(kNetLogNote, "Already instance constructed.\n");
  // The newest object wins; the destructor clears the pointer only if it still names the object
  // being destroyed.
  spInstance = this;
}

sNetworkLibrary::~sNetworkLibrary() {
  if (spInstance == this) spInstance = nullptr;
}

void sNetworkLibrary::setLogSink(LogSink sink, void* user) {
  gLogSink = sink;
  gLogSinkUser = user;
}

void sNetworkLibrary::emit(s32 level, const char* format, va_list args) {
  if (!gLogSink) return;
  // Longer lines are cut to 511 characters and the terminator.
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  gLogSink(gLogSinkUser, level, line);
}

s32 sNetworkLibrary::log(s32 level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(level, format, args);
  va_end(args);
  return 0;
}

s32 sNetworkLibrary::logError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(kNetLogError, format, args);
  va_end(args);
  return 0;
}

s32 sNetworkLibrary::logWarning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(kNetLogWarning, format, args);
  va_end(args);
  return 0;
}

void sNetworkLibrary::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(kNetLogNote, format, args);
  va_end(args);
}

s32 sNetworkLibrary::init(const u8*) {
  log(kNetLogNote, "_/_/_/_/ KVL NETWORK LIBRARY (DEBUG) _/_/_/_/\n");
  log(kNetLogNote, " Build: %s %s\n", __DATE__, __TIME__);
  // Only clears the slots and deletes nothing, so objects from an earlier run must go through
  // final first.
  for (auto& s : mpSockets) s = nullptr;
  for (auto& r : mpResolvers) r = nullptr;
  for (auto& s : mpStorages) s = nullptr;
  mOption = 0;
  mTimeZoneOffset = 0;
  return 0;
}

void sNetworkLibrary::final() {
  for (auto& s : mpSockets) {
    if (!s) continue;
    s->shutdown();
    delete s;
    s = nullptr;
  }
  for (auto& r : mpResolvers) {
    if (!r) continue;
    r->noOperation();
    delete r;
    r = nullptr;
  }
  for (auto& s : mpStorages) {
    if (!s) continue;
    s->close();
    delete s;
    s = nullptr;
  }
}

NetworkResolver* sNetworkLibrary::newResolver() { return new NetworkResolver; }
NetworkSocket* sNetworkLibrary::newSocket() { return new NetworkSocket; }

// Takes the first empty slot and returns null when the pool is full. The pool keeps ownership, so
// give the socket back through releaseSocket instead of deleting it.
NetworkSocket* sNetworkLibrary::acquireSocket() {
  for (auto& s : mpSockets) {
    if (s) continue;
    s = newSocket();
    return s;
  }
  return nullptr;
}

s32 sNetworkLibrary::releaseSocket(NetworkSocket* socket) {
  // Without this test, null would match an empty slot and be used as a socket.
  if (!socket) return -1;
  for (auto& s : mpSockets) {
    if (s != socket) continue;
    s->shutdown();
    delete s;
    s = nullptr;
    return 0;
  }
  return -1;
}

NetworkResolver* sNetworkLibrary::acquireResolver() {
  for (auto& r : mpResolvers) {
    if (r) continue;
    r = newResolver();
    return r;
  }
  return nullptr;
}

s32 sNetworkLibrary::releaseResolver(NetworkResolver* resolver) {
  if (!resolver) return -1;
  for (auto& r : mpResolvers) {
    if (r != resolver) continue;
    r->noOperation();
    delete r;
    r = nullptr;
    return 0;
  }
  return -1;
}

// Proleptic Gregorian, day 0 = 0000-01-01 (a leap year).
void sNetworkLibrary::timeToCalendar(u64 time, Calendar* out) const {
  // The offset is in minutes; calendarToTime subtracts it again.
  const s64 t = s64(time) + s64(mTimeZoneOffset) * 60000000ll;
  s64 days = t / s64(kMicrosPerDay);
  s64 ofDay = t % s64(kMicrosPerDay);
  // Division rounds toward zero, so a time before day 0 is moved to the day below: -1 becomes day
  // -1 with 86399999999 microseconds.
  if (ofDay < 0) {
    ofDay += kMicrosPerDay;
    --days;
  }
  // Day 2 was a Monday, which makes Monday 0. The extra + 7 keeps days 0 and 1 from going
  // negative: day 0 gives 5, Saturday.
  out->mWeekday = u16(((days - 2) % 7 + 7) % 7);
  out->mWeeks = u32((days - 2) / 7);
  // The calendar repeats every 400 years, or 146097 days.
  s64 year = 400 * (days / 146097);
  s64 d = days % 146097;
  bool leap = true;
  if (d >= 366) {
    // The first century has one day more than the other three; taking 1 off evens them out. Day
    // 36525 gives year 100, day 0.
    year += 100 * ((d - 1) / 36524);
    d = (d - 1) % 36524;
    leap = false;
    if (d >= 365) {
      // A century that starts with a common year is a day short in its first four years; adding 1
      // restores full groups of 1461 days.
      year += 4 * ((d + 1) / 1461);
      d = (d + 1) % 1461;
      leap = true;
      if (d >= 366) {
        // Only the first year of the group has 366 days, so 1 comes off before dividing by 365.
        year += (d - 1) / 365;
        d = (d - 1) % 365;
        leap = false;
      }
    }
  }
  u16 month = 0;
  while (month < 11 && d >= kMonthDays[leap][month]) d -= kMonthDays[leap][month++];
  out->mYear = u16(year);
  out->mMonth = u16(month + 1);
  out->mDay = u16(d + 1);
  const s64 seconds = ofDay / 1000000;
  out->mHour = u16(seconds / 3600);
  out->mMinute = u16(seconds / 60 % 60);
  out->mSecond = u16(seconds % 60);
}

u64 sNetworkLibrary::calendarToTime(const Calendar& in) const {
  s64 year = in.mYear;
  s64 month = in.mMonth;
  while (month > 12) month -= 12, ++year;
  while (month < 1) month += 12, --year;
  const bool leap = isLeapYear(year);
  // Days before January 1 of the year. For 2000: 730000 + 499 - 19 + 4 + 1 = 730485.
  s64 days = 365 * year + (year - 1) / 4 - (year - 1) / 100 + (year - 1) / 400 + 1;
  // Year 0: the division terms above count the leap day of year 0 itself.
  if (year == 0) days = 0;
  for (s64 m = 0; m < month - 1; ++m) days += kMonthDays[leap][m];
  // The day isn't checked against the month, so January 32 becomes February 1.
  days += s64(in.mDay) - 1;
  const s64 t = ((((days * 24 + in.mHour) * 60 + in.mMinute - mTimeZoneOffset) * 60) + in.mSecond) * 1000000ll;
  return u64(t);
}

const char* sNetworkLibrary::textIpv4(u32 address) {
  const u8* b = reinterpret_cast<const u8*>(&address);
  // mText is shared with textId8, so the next call of either overwrites this result; copy it to
  // keep it.
  std::snprintf(mText, sizeof mText, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
  return mText;
}

const char* sNetworkLibrary::textId8(const u8* id) {
  // Each pass overwrites the previous terminator, giving 16 hex digits in a row.
  for (int i = 0; i < 8; ++i) std::snprintf(mText + 2 * i, sizeof mText - 2 * i, "%02X", id[i]);
  return mText;
}
