// Small rules the online services share: the user index they accept, the
// own display name cut to a field, a service name (which may fill its
// 16 bytes without a terminator) into the two name fields of a row, and
// the event of a failed request.
#pragma once

#include <algorithm>
#include <cstring>

#include "network/core/sNetworkLibrary.h"
#include "network/session/NetworkRequest.h"
#include "platform/online/Online.h"

// Only user 0 can be chosen.
inline bool takeUserIndex(const char* where, s32 index, s32* current) {
  if (index != 0) {
    NETLOG(kNetLogError, "%s: Invalid UserIndex=%d\n", where, index);
    return false;
  }
  *current = index;
  NETLOG(kNetLogInfo, "%s: UserIndex=%d\n", where, index);
  return true;
}

// The buffer zeroed, then the signed-in user's name: at most `max`
// characters and never more than size - 1.
inline void copySelfName(const char* where, char* buffer, u32 size, u32 max) {
  if (!buffer || size == 0) return;
  std::memset(buffer, 0, size);
  char name[64] = {};
  if (!online::get().getUserName(0, name, sizeof name)) {
    NETLOG(kNetLogError, "%s: XUserGetName() failed Return=%d\n", where, -1);
    return;
  }
  std::memcpy(buffer, name, std::min<size_t>({std::strlen(name), max, size - 1}));
}

inline void copyServiceName(const char (&name)[online::kStatsNameBytes], void* shortField, size_t shortBytes,
                            void* longField, size_t longBytes) {
  char text[online::kStatsNameBytes + 1] = {};
  std::memcpy(text, name, online::kStatsNameBytes);
  const size_t n = std::strlen(text);
  std::memset(shortField, 0, shortBytes);
  std::memset(longField, 0, longBytes);
  std::memcpy(shortField, text, std::min(n, shortBytes - 1));
  std::memcpy(longField, text, std::min(n, longBytes - 1));
}

// A failed request's event: code -1 with the request's three-word error
// record.
inline void raiseRequestError(void (*callback)(u32, u32, u32, const void*, void*), void* user, u32 event,
                              const NetworkRequest& r) {
  if (!callback) return;
  u32 record[3];
  r.getResult(&record[0], &record[1], &record[2]);
  callback(event, u32(-1), 0, record, user);
}
