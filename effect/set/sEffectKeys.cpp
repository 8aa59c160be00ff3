// Key tracks of the effect set engine: the frame lookup, the three
// interpolation kinds (over the interpolation the effect curves share) and
// one evaluator per key kind. Every key holds a range; the caller's random
// numbers pick the point in it, so one particle follows a curve of its own.
#include <cstring>

#include "effect/system/sEffect.h"
#include "effect/twod/EffectCurveInterpolate.h"

namespace {

using EffectCurve::detail::read;
using EffectCurve::detail::Value;

// An unknown interpolation kind answers the default (zero) between keys but
// the key's own value on a key; kinds 0-2 go to the shared interpolation.
template <u32 Components, class KeyValue>
Value evalTrack(const u8* track, u32 stride, u32 frame, KeyValue value) {
  const sEffect::KeyTrackHeader h = sEffect::KeyTrackHeader::read(track);
  const u8* keys = track + sEffect::kKeyTrackHeader;
  Value out;
  if (h.mInterp > sEffect::kInterpCubic) {
    const sEffect::KeyPos at = sEffect::findKey(track, stride, frame);
    return at.fraction == 0.0f ? value(keys + u64(at.index) * stride) : out;
  }
  bool exact;
  u32 key;
  EffectCurve::detail::interpolate<Components>(keys, stride, h.mKeyNum, h.mLoop != 0, h.mInterp, frame, value,
                                               &out, &exact, &key);
  return out;
}

f32 pickCentreSpread(const u8* key, f32 r) { return read<f32>(key) + read<f32>(key + 4) * (2.0f * r - 1.0f); }

// One axis of the signed 16-bit kinds: the divisor 2 spread + 1 is odd, so
// never 0, whatever the data says.
f32 pickSigned(const u8* key, u32 w) {
  const s32 centre = read<s16>(key), spread = read<s16>(key + 2);
  if (spread == 0) return f32(centre);
  const u32 divisor = u32(2 * spread + 1);
  return f32(s16(centre + s32(w % divisor) - spread));
}

// Cut toward zero inside [lo, hi]; NaN gives 0.
template <class T>
T cutClamped(f32 v, f32 lo, f32 hi) {
  if (v != v) return T(0);
  if (v <= lo) return T(lo);
  if (v >= hi) return T(hi);
  return T(v);
}

}  // namespace

sEffect::KeyTrackHeader sEffect::KeyTrackHeader::read(const u8* track) {
  KeyTrackHeader h;
  h.mKeyNum = EffectCurve::detail::read<u16>(track);
  h.mLoop = track[2];
  h.mInterp = track[3];
  h.mFree0 = track[4];
  h.mTimeBase = track[5];
  h.mSpawnOnly = track[6];
  h.mFree1 = track[7];
  return h;
}

sEffect::KeyPos sEffect::findKey(const u8* track, u32 stride, u32 frame) {
  const KeyTrackHeader h = KeyTrackHeader::read(track);
  KeyPos at;
  EffectCurve::findSegment(h.mKeyNum, frame, track + kKeyTrackHeader, stride, h.mLoop != 0, &at.index, &at.fraction);
  return at;
}

ZeVector3 sEffect::KeyVec3S16::pick(const u8* key, u32 wx, u32 wy, u32 wz) {
  return ZeVector3(pickSigned(key + 4, wx), pickSigned(key + 8, wy), pickSigned(key + 12, wz));
}

f32 sEffect::KeyU16::pick(const u8* key, u32 w) {
  const u32 base = read<u16>(key + 4), spread = read<u16>(key + 6);
  return spread == 0 ? f32(base) : f32(base + (w & 0xFFFF) % (spread + 1));
}

f32 sEffect::KeyS16::pick(const u8* key, u32 w) { return pickSigned(key + 4, w); }

f32 sEffect::evalKeyFloat(const u8* track, u32 frame, f32 r) {
  return evalTrack<1>(track, KeyF32::kStride, frame, [r](const u8* k) {
           Value v;
           v.c[0] = pickCentreSpread(k + 4, r);
           return v;
         }).c[0];
}

ZeVector3 sEffect::evalKeyVec3F(const u8* track, u32 frame, f32 rx, f32 ry, f32 rz) {
  const Value v = evalTrack<3>(track, KeyVec3F32::kStride, frame, [rx, ry, rz](const u8* k) {
    Value c;
    c.c[0] = pickCentreSpread(k + 4, rx);
    c.c[1] = pickCentreSpread(k + 12, ry);
    c.c[2] = pickCentreSpread(k + 20, rz);
    return c;
  });
  return ZeVector3(v.c[0], v.c[1], v.c[2]);
}

ZeVector3 sEffect::evalKeyVec3S16(const u8* track, u32 frame, const KeyWords& words) {
  const u32 wx = words.x, wy = words.y, wz = words.z;
  const Value v = evalTrack<3>(track, KeyVec3S16::kStride, frame, [wx, wy, wz](const u8* k) {
    const ZeVector3 p = KeyVec3S16::pick(k, wx, wy, wz);
    Value c;
    c.c[0] = p.x, c.c[1] = p.y, c.c[2] = p.z;
    return c;
  });
  return ZeVector3(v.c[0], v.c[1], v.c[2]);
}

u16 sEffect::evalKeyU16(const u8* track, u32 frame, u32 w) {
  const f32 v = evalTrack<1>(track, KeyU16::kStride, frame, [w](const u8* k) {
                  Value c;
                  c.c[0] = KeyU16::pick(k, w);
                  return c;
                }).c[0];
  return cutClamped<u16>(v, 0.0f, 65535.0f);
}

s32 sEffect::evalKeyS16(const u8* track, u32 frame, u32 w) {
  const f32 v = evalTrack<1>(track, KeyS16::kStride, frame, [w](const u8* k) {
                  Value c;
                  c.c[0] = KeyS16::pick(k, w);
                  return c;
                }).c[0];
  // The range only guards the conversion: key values are 16-bit.
  return cutClamped<s32>(v, -2147483520.0f, 2147483520.0f);
}

u32 sEffect::evalKeyColor(const u8* track, u32 frame, f32 r) {
  const Value v = evalTrack<4>(track, KeyColor::kStride, frame, [r](const u8* k) {
    Value c;
    EffectCurve::colorKeyToFloat(k, r, c.c);
    return c;
  });
  return packColor(v.c);
}

u32 sEffect::packColor(const f32 rgba[4]) {
  const u32 r = cutClamped<u32>(rgba[0], 0.0f, 255.0f), g = cutClamped<u32>(rgba[1], 0.0f, 255.0f),
            b = cutClamped<u32>(rgba[2], 0.0f, 255.0f), a = cutClamped<u32>(rgba[3], 0.0f, 255.0f);
  return a << 24 | r << 16 | g << 8 | b;
}

sEffect::KeyTrackCheck sEffect::validateKeyTrack(const u8* block, u32 size, u32 offset, u32 stride) {
  if (offset > size || size - offset < kKeyTrackHeader + stride) return kTrackOutside;
  const u8* track = block + offset;
  const KeyTrackHeader h = KeyTrackHeader::read(track);
  const u64 bytes = kKeyTrackHeader + u64(h.mKeyNum) * stride;
  if (h.mKeyNum == 0 || bytes > size - offset) return kTrackConstant;
  const u8* keys = track + kKeyTrackHeader;
  for (u32 k = 1; k < h.mKeyNum; ++k)
    if (read<u32>(keys + u64(k) * stride) <= read<u32>(keys + u64(k - 1) * stride)) return kTrackConstant;
  // Rising frames make first and last differ once there are two keys; a
  // looping track of one key is constant anyway.
  if (h.mInterp == kInterpCubic && h.mKeyNum > 1 && h.mKeyNum < (h.mLoop ? 3u : 4u)) return kTrackConstant;
  return kTrackGood;
}

void sEffect::flattenKeyTrack(const u8* track, u32 stride, u8* out) {
  std::memcpy(out, track, kKeyTrackHeader + stride);
  const u16 one = 1;
  std::memcpy(out, &one, sizeof one);
}

const u8* sEffect::getKeyTrack(const u8* table, u32 slot) {
  if (!table) return nullptr;
  const u32 offset = read<u32>(table + 4 * u64(slot));
  return offset ? table + offset : nullptr;
}
