// The network library's platform object: the one thing every network class
// reaches (through the process-wide pointer) for its logs, its clock, byte
// order, the socket layer and the pools of sockets, name resolvers and
// storage objects. sNetworkLibraryXbox is the one kind this program makes.
#pragma once

#include <cstdarg>
#include <mutex>

#include "core/object/cSystem.h"

namespace net {
class Layer;
}
class NetworkSocket;
class NetworkResolver;
class NetworkStorage;

class sNetworkLibrary : public cSystem {
public:
  static constexpr u32 kSocketMax = 32;
  static constexpr u32 kResolverMax = 4;
  static constexpr u32 kStorageMax = 4;

  // Calendar record of the time conversions (weekday 0 = Monday).
  struct Calendar {
    u16 mYear, mMonth, mDay, mHour, mMinute, mSecond, mWeekday;
    u32 mWeeks;
  };

  sNetworkLibrary();
  ~sNetworkLibrary() override;
  static sNetworkLibrary* get() { return spInstance; }
  // The harness of the tests runs one library per simulated machine and
  // points the process-wide pointer at the one whose turn it is.
  static void setInstance(sNetworkLibrary* library) { spInstance = library; }

  // ---- Logs (levels 0 note, 1 error, 2 warning, 3 information). The texts
  // are the library's; where they go is the kind's choice.
  virtual s32 log(s32 level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  virtual s32 logError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual s32 logWarning(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void setOption(u32 option) { mOption = option; }
  u32 getOption() const { return mOption; }
  virtual void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Tests read the log lines through this sink (null: none).
  using LogSink = void (*)(void* user, s32 level, const char* line);
  static void setLogSink(LogSink sink, void* user);

  virtual s32 init(const u8* params);
  virtual void final();
  virtual s32 start(s32 mode) = 0;
  virtual s32 isReady() { return 1; }
  virtual void onNotify(u32 id, const void* parameter) {}

  // ---- Byte order (network order is big-endian).
  static u16 swap16(u16 v) { return __builtin_bswap16(v); }
  static u32 swap32(u32 v) { return __builtin_bswap32(v); }
  static u64 swap64(u64 v) { return __builtin_bswap64(v); }

  // ---- Clocks.
  virtual f32 getUptime() const = 0;
  virtual u64 getCurrentTime() const = 0;  // µs since 0000-01-01 00:00 UTC
  void setTimeZoneOffset(s32 minutes) { mTimeZoneOffset = minutes; }
  s32 getTimeZoneOffset() const { return mTimeZoneOffset; }
  void timeToCalendar(u64 time, Calendar* out) const;
  u64 calendarToTime(const Calendar& in) const;

  // ---- Addresses.
  virtual u32 getIpAddressCount() const { return 0; }
  virtual void getIpAddress(u32 index, u32* out) const {}
  virtual u32 getMacAddressCount() const { return 0; }
  virtual void getMacAddress(u32 index, u8* out) const {}

  // ---- Factories and pools.
  virtual NetworkResolver* newResolver();
  virtual NetworkSocket* newSocket();
  virtual NetworkStorage* newStorage(s32 type) { return nullptr; }
  NetworkSocket* acquireSocket();
  s32 releaseSocket(NetworkSocket* socket);
  NetworkResolver* acquireResolver();
  s32 releaseResolver(NetworkResolver* resolver);
  NetworkSocket* getPooledSocket(u32 index) const { return index < kSocketMax ? mpSockets[index] : nullptr; }

  // The socket layer under every transport (null before init).
  virtual net::Layer* getLayer() const = 0;

  // Log helpers: an IPv4 address (as in memory) and the first 8 bytes of an
  // id, written into the library's text buffer.
  const char* textIpv4(u32 address);
  const char* textId8(const u8* id);

  u32 getIpStatus() const { return mIpStatus; }
  u32 getSigninLevel() const { return mSigninLevel; }
  bool isSignedIn() const { return mbSignedIn; }
  bool isMultiplayer() const { return mbMultiplayer; }
  bool isLinkActive() const { return mbLinkActive; }
  u16 getSystemLinkPort() const { return mSystemLinkPort; }

protected:
  void emit(s32 level, const char* format, va_list args);

  static sNetworkLibrary* spInstance;
  NetworkSocket* mpSockets[kSocketMax] = {};
  NetworkResolver* mpResolvers[kResolverMax] = {};
  NetworkStorage* mpStorages[kStorageMax] = {};
  u32 mOption = 0;
  u32 mIpStatus = 0;
  u32 mSigninLevel = 0;
  bool mbSignedIn = false;
  bool mbMultiplayer = false;
  bool mbLinkActive = false;
  std::recursive_mutex mMutex;
  char mText[32] = {};
  s32 mTimeZoneOffset = 0;
  u16 mSystemLinkPort = 0;
};

// Library time: the uptime every network timer compares against.
inline f32 networkNow() { return sNetworkLibrary::get() ? sNetworkLibrary::get()->getUptime() : 0.0f; }
#define NETLOG(level, ...) \
  do {                                                                  \
    if (sNetworkLibrary* lib_ = sNetworkLibrary::get()) lib_->log(level, __VA_ARGS__); \
  } while (0)
enum NetLogLevel : s32 { kNetLogNote = 0, kNetLogError = 1, kNetLogWarning = 2, kNetLogInfo = 3 };
