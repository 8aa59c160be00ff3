// Hand-written decoding of motion track keys, shared by the benchmarks whose
// reference side samples the same encoded keys as cMotion: the arithmetic of
// each key encoding (1, 2, 3, 4, 6, 7, 9) with the key index in locals and no
// checks, giving the same values as cMotion's samplers bit for bit.
#pragma once

#include <cmath>
#include <cstring>

#include "core/ZeTypes.h"

namespace benchmotion {

constexpr f32 kPi = 3.14159265358979f;

struct BenchKey {
  f32 v[4];
};

// One track's encoded keys as the motion file holds them.
struct BenchTrackView {
  u8 format;
  const u8* keys;
  u32 keyBytes;
  f32 end;  // frames played before the restart
  // Blended towards near the end of the track: three floats are read for formats 1 and 9, four for
  // 3, 6 and 7. Formats 2 and 4 never read it.
  const f32* reference;
};

// The copy allows keys at any alignment; bytes are taken in the machine's own order.
inline f32 rd(const u8* p) {
  f32 v;
  std::memcpy(&v, p, 4);
  return v;
}
inline u32 rd32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}
inline u64 rd64(const u8* p) {
  u64 v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void lerp3(BenchKey* o, const f32* a, const f32* b, f32 t) {
  for (u32 k = 0; k < 3; ++k) o->v[k] = a[k] + (b[k] - a[k]) * t;
  o->v[3] = 0.0f;
}

inline void copy3(BenchKey* o, const f32* a) { o->v[0] = a[0], o->v[1] = a[1], o->v[2] = a[2], o->v[3] = 0.0f; }

// Only x, y and z are stored. The clamp keeps rounding from putting a negative number under the
// root, and w is never negative.
inline void quatXyz(f32* q, const u8* p) {
  q[0] = rd(p), q[1] = rd(p + 4), q[2] = rd(p + 8);
  const f32 ww = 1.0f - q[0] * q[0] - q[1] * q[1] - q[2] * q[2];
  q[3] = std::sqrt(ww > 0.0f ? ww : 0.0f);
}

// A 14-bit two's complement field in steps of 1/4096: 0x1000 gives 1.0, and 0x3FFF becomes -1, so
// -1/4096.
inline f32 packed(u64 w, u32 shift) {
  s32 v = s32((w >> shift) & 0x3FFF);
  if (v & 0x2000) v -= 0x4000;
  return f32(v) * (1.0f / 4096.0f);
}

// The four fields fill bits 0 to 55; the top byte is the key's length, which handWalk reads.
inline void quatPacked(f32* q, const u8* p) {
  const u64 w = rd64(p);
  q[0] = packed(w, 42), q[1] = packed(w, 28), q[2] = packed(w, 14), q[3] = packed(w, 0);
}

// Both angles span a quarter turn (511 * pi / 1022 = pi / 2), so bits 29 to 31 supply the signs of
// x, y and z.
inline void quatPolar(f32* q, const u8* p) {
  const u32 w = rd32(p);
  const f32 a = f32(w & 0x1FF) * (kPi / 1022.0f);
  const f32 b = f32((w >> 9) & 0x1FF) * (kPi / 1022.0f);
  const f32 u = f32((w >> 18) & 0x7FF) * (1.0f / 2047.0f);
  const f32 qw = 1.0f - u * u;
  const f32 s = std::sqrt(1.0f - qw * qw);
  q[0] = std::sin(a) * std::cos(b) * s, q[1] = std::sin(b) * s, q[2] = std::cos(a) * std::cos(b) * s,
  q[3] = qw;
  if (w & (1u << 29)) q[0] = -q[0];
  if (w & (1u << 30)) q[1] = -q[1];
  if (w & (1u << 31)) q[2] = -q[2];
}

inline f32 dot4(const f32* a, const f32* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }

inline void nlerp4(BenchKey* o, const f32* a, const f32* b, f32 t) {
  // q and -q are the same rotation, so b is negated when needed to blend along the shorter arc.
  const f32 side = dot4(a, b) < 0.0f ? -1.0f : 1.0f;
  const f32 wa = 1.0f - t, wb = side * t;
  f32 r[4];
  for (u32 k = 0; k < 4; ++k) r[k] = a[k] * wa + b[k] * wb;
  const f32 len = std::sqrt(dot4(r, r));
  if (len > 0.0f)
    for (u32 k = 0; k < 4; ++k) r[k] = r[k] * (1.0f / len) + r[k] * 0.0f;
  std::memcpy(o->v, r, 16);
}

inline void slerp4(BenchKey* o, const f32* a, const f32* b, f32 t) {
  const f32 c = dot4(a, b), ac = std::fabs(c);
  f32 wa = 1.0f - t, wb = t;
  // Nearly equal rotations keep the linear weights, as the sine being divided by nears zero.
  if (ac < 0.99999988f) {
    const f32 th = std::acos(ac), s = std::sin(th);
    wa = std::sin((1.0f - t) * th) / s;
    wb = std::sin(t * th) / s;
  }
  // Here a changes sign, where nlerp4 changes b; swapping them would negate the result.
  if (c < 0.0f) wa = -wa;
  for (u32 k = 0; k < 4; ++k) o->v[k] = a[k] * wa + b[k] * wb;
}

using QuatDecode = void (*)(f32*, const u8*);

// One sample per call of the per-frame and constant encodings.
inline void handFrame(const BenchTrackView& d, f32 f, BenchKey* o) {
  const u8* keys = d.keys;
  const f32* ref = d.reference;
  const u32 size = d.format == 7 ? 4 : 12;
  const u32 last = d.keyBytes / size - 1;
  // Frames past the end hold the last key: 48 bytes of format 1 make four keys, so frame 5.5 uses
  // key 3 with t = 0.5.
  const u32 key = f < f32(last) ? u32(f) : last;
  const f32 t = f - std::floor(f);
  const u32 next = key < last ? key + 1 : last;
  // In the final frame the blend goes to the reference instead of the next key: with end 30, frame
  // 29.25 qualifies.
  const bool toRef = d.end <= f + 1.0f;
  switch (d.format) {
    case 1: {
      const f32 a[3] = {rd(keys + 12 * key), rd(keys + 12 * key + 4), rd(keys + 12 * key + 8)};
      const f32 b[3] = {rd(keys + 12 * next), rd(keys + 12 * next + 4), rd(keys + 12 * next + 8)};
      if (t == 0.0f)
        copy3(o, a);
      else
        lerp3(o, a, toRef ? ref : b, t);
      break;
    }
    case 2: {
      const f32 a[3] = {rd(keys), rd(keys + 4), rd(keys + 8)};
      copy3(o, a);
      break;
    }
    case 4:
      quatXyz(o->v, keys);
      break;
    default: {
      const QuatDecode decode = d.format == 3 ? quatXyz : quatPolar;
      f32 a[4], b[4];
      decode(a, keys + size * key);
      // On a whole frame the decoded key is returned untouched, without normalising.
      if (t == 0.0f) {
        std::memcpy(o->v, a, 16);
      } else {
        decode(b, keys + size * next);
        nlerp4(o, a, toRef ? ref : b, t);
      }
    }
  }
}

// The walked encodings, with the key index and its start frame in locals.
struct Walk {
  // The index only moves forward and start sums the lengths of the keys passed, so going back to
  // an earlier frame needs a fresh Walk.
  u32 i = 0;
  f32 start = 0.0f;
};

inline void handWalk(const BenchTrackView& d, Walk* w, f32 f, BenchKey* o) {
  const u8* keys = d.keys;
  const f32* ref = d.reference;
  const u32 size = d.format == 9 ? 16 : 8;
  const u32 count = d.keyBytes / size;
  auto length = [&](u32 i) {
    return d.format == 9 ? rd32(keys + 16 * i + 12) : u32(rd64(keys + 8 * i) >> 56);
  };
  // With lengths 4, 6, 0 and frame 7.5, the walk stops at key 1 with start 4, giving t = 3.5 / 6.
  // A zero length ends the track.
  while (w->i + 1 < count) {
    const u32 len = length(w->i);
    if (len == 0 || f < w->start + f32(len)) break;
    w->start += f32(len);
    ++w->i;
  }
  const u32 len = length(w->i);
  const bool last = w->i + 1 >= count || len == 0;
  // The last key has no span to divide by, so the fraction of the frame is used.
  const f32 t = last ? f - std::floor(f) : (f - w->start) / f32(len);
  const bool toRef = !last && d.end <= f + 1.0f;
  if (d.format == 9) {
    const u8* p = keys + 16 * w->i;
    const f32 a[3] = {rd(p), rd(p + 4), rd(p + 8)};
    if (t == 0.0f) {
      copy3(o, a);
    } else {
      const f32 b[3] = {rd(p + 16), rd(p + 20), rd(p + 24)};
      lerp3(o, a, last || toRef ? ref : b, t);
    }
    return;
  }
  f32 a[4], b[4];
  quatPacked(a, keys + 8 * w->i);
  if (t == 0.0f) {
    std::memcpy(o->v, a, 16);
  } else if (last) {
    // Only the last key's blend to the reference is spherical; blends between keys, and to the
    // reference from earlier keys, are normalised linear.
    slerp4(o, a, ref, t);
  } else {
    if (!toRef) quatPacked(b, keys + 8 * (w->i + 1));
    nlerp4(o, a, toRef ? ref : b, t);
  }
}

// The walked encodings (6 and 9) keep their place in `w`; the others ignore it.
inline void handSample(const BenchTrackView& d, Walk* w, f32 f, BenchKey* o) {
  if (d.format == 6 || d.format == 9)
    handWalk(d, w, f, o);
  else
    handFrame(d, f, o);
}

}  // namespace benchmotion
