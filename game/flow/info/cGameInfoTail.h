// Little-endian writer and reader of the records' saved tails: each field is
// put or taken one by one in the save layout's order, so the in-memory form
// of a record never decides the bytes. Tails have fixed sizes; a cursor past
// its end stops writing and reading (and reports it through ok()).
#pragma once

#include <cstring>

#include "core/ZeTypes.h"

namespace info_tail {

class Writer {
public:
  Writer(u8* data, u32 size) : mpData(data), mSize(size) {}
  void u8v(u8 v) { put(&v, 1); }
  void u16v(u16 v) { const u8 b[2] = {u8(v), u8(v >> 8)}; put(b, 2); }
  void u32v(u32 v) { const u8 b[4] = {u8(v), u8(v >> 8), u8(v >> 16), u8(v >> 24)}; put(b, 4); }
  void s32v(s32 v) { u32v(u32(v)); }
  void u64v(u64 v) { u32v(u32(v)); u32v(u32(v >> 32)); }
  void f32v(f32 v) { u32 bits; std::memcpy(&bits, &v, 4); u32v(bits); }
  void bytes(const u8* p, u32 n) { put(p, n); }
  void zeros(u32 n) { while (n--) u8v(0); }
  u32 at() const { return mAt; }
  bool ok() const { return mbOk; }

private:
  void put(const u8* p, u32 n) {
    if (n > mSize - mAt) { mbOk = false; return; }
    std::memcpy(mpData + mAt, p, n);
    mAt += n;
  }
  u8* mpData;
  u32 mSize;
  u32 mAt = 0;
  bool mbOk = true;
};

class Reader {
public:
  Reader(const u8* data, u32 size) : mpData(data), mSize(size) {}
  u8 u8v() { u8 b[1] = {}; get(b, 1); return b[0]; }
  u16 u16v() { u8 b[2] = {}; get(b, 2); return u16(b[0] | b[1] << 8); }
  u32 u32v() { u8 b[4] = {}; get(b, 4); return u32(b[0]) | u32(b[1]) << 8 | u32(b[2]) << 16 | u32(b[3]) << 24; }
  s32 s32v() { return s32(u32v()); }
  u64 u64v() { const u64 lo = u32v(); return lo | u64(u32v()) << 32; }
  f32 f32v() { const u32 bits = u32v(); f32 v; std::memcpy(&v, &bits, 4); return v; }
  void bytes(u8* p, u32 n) { get(p, n); }
  void skip(u32 n) { if (n > mSize - mAt) { mbOk = false; return; } mAt += n; }
  u32 at() const { return mAt; }
  bool ok() const { return mbOk; }

private:
  void get(u8* p, u32 n) {
    if (n > mSize - mAt) { mbOk = false; std::memset(p, 0, n); return; }
    std::memcpy(p, mpData + mAt, n);
    mAt += n;
  }
  const u8* mpData;
  u32 mSize;
  u32 mAt = 0;
  bool mbOk = true;
};

}  // namespace info_tail
