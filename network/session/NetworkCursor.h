// A strict reader of the session's messages: big-endian fields from the
// front; after the first field that does not fit every read fails, so a
// message is either read whole or refused.
#pragma once

#include <cstring>

#include "core/ZeTypes.h"

class NetworkCursor {
public:
  NetworkCursor(const u8* p, u32 n) : mp(p), mRest(n) {}
  bool bytes(void* out, u32 n) {
    if (mbBad || n > mRest) return mbBad = true, false;
    if (out) std::memcpy(out, mp, n);
    mp += n, mRest -= n;
    return true;
  }
  bool u8v(u8* v) { return bytes(v, 1); }
  bool u16v(u16* v) {
    u8 b[2];
    if (!bytes(b, 2)) return false;
    *v = u16(b[0] << 8 | b[1]);
    return true;
  }
  bool u32v(u32* v) {
    u8 b[4];
    if (!bytes(b, 4)) return false;
    *v = u32(b[0]) << 24 | u32(b[1]) << 16 | u32(b[2]) << 8 | b[3];
    return true;
  }
  bool u64v(u64* v) {
    u32 hi = 0, lo = 0;
    if (!u32v(&hi) || !u32v(&lo)) return false;
    *v = u64(hi) << 32 | lo;
    return true;
  }
  // A counted field into `capacity` bytes: its length is given back; a length
  // beyond the capacity fails the message.
  bool block(void* out, u32 capacity, u32* length = nullptr) {
    u16 n = 0;
    if (!u16v(&n)) return false;
    if (n > capacity) return mbBad = true, false;
    if (length) *length = n;
    return bytes(out, n);
  }
  // A counted field that must hold exactly `size` bytes (a key id, an
  // address): a shorter one would leave the rest of `out` as it was.
  bool fixedBlock(void* out, u32 size) {
    u32 n = 0;
    if (!block(out, size, &n)) return false;
    if (n != size) return mbBad = true, false;
    return true;
  }
  bool fail() { return mbBad = true, false; }
  bool done() const { return !mbBad && mRest == 0; }
  u32 rest() const { return mbBad ? 0 : mRest; }

private:
  const u8* mp;
  u32 mRest;
  bool mbBad = false;
};
