// Track sampling. Every key read goes through the track's key size, which the
// loaders checked against the encoding, and every index is clamped to the
// keys present, so a cursor or frame from anywhere cannot read past a track.
#include "resource/cMotion.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/unit/QuatOfRotation.h"
#include "resource/cFileImage.h"

namespace {

constexpr f32 kPi = 3.14159265358979f;
// Codes 6's 14-bit components count 1/4096.
constexpr f32 kPackedScale = 1.0f / 4096.0f;
// Code 7: angles in steps of pi/1022, the radial part in steps of 1/2047.
constexpr f32 kPolarAngle = kPi / 1022.0f;
constexpr f32 kPolarRadius = 1.0f / 2047.0f;

template <class T>
T readKey(const u8* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Keys of a track. Each encoding divides by its own constant: samplers run
// per joint and frame, and a division by a size read at run time costs more
// than the rest of a sample.
u32 keyCount(const cMotion::Track& t) {
  switch (t.mFormat) {
    case cMotion::kKeyVectorFrames:
    case cMotion::kKeyVectorConst:
    case cMotion::kKeyQuatFrames:
    case cMotion::kKeyQuatConst: return t.mKeySize / 12;
    case cMotion::kKeyVectorLinear: return t.mKeySize / 16;
    case cMotion::kKeyQuatPacked: return t.mKeySize / 8;
    case cMotion::kKeyQuatPolar: return t.mKeySize / 4;
    default: return 0;
  }
}

f32 fraction(f32 f) { return std::isfinite(f) ? f - std::floor(f) : 0.0f; }

inline ZeVector3 lerp(const ZeVector3& a, const ZeVector3& b, f32 t) { return a + (b - a) * t; }

f32 dot4(const ZeQuaternion& a, const ZeQuaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

ZeQuaternion weighted(const ZeQuaternion& a, f32 wa, const ZeQuaternion& b, f32 wb) {
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Linear blend on the nearer side of b, normalised.
inline ZeQuaternion nlerp(const ZeQuaternion& a, const ZeQuaternion& b, f32 t) {
  const f32 side = dot4(a, b) < 0.0f ? -1.0f : 1.0f;
  ZeQuaternion r = weighted(a, 1.0f - t, b, side * t);
  const f32 len = std::sqrt(dot4(r, r));
  if (len > 0.0f) r = weighted(r, 1.0f / len, r, 0.0f);
  return r;
}

inline ZeVector3 refVector(const cMotion::Track& t) { return {t.mReference[0], t.mReference[1], t.mReference[2]}; }
ZeQuaternion refQuat(const cMotion::Track& t) {
  return {t.mReference[0], t.mReference[1], t.mReference[2], t.mReference[3]};
}

inline ZeVector3 vectorKey(const u8* p) { return {readKey<f32>(p), readKey<f32>(p + 4), readKey<f32>(p + 8)}; }

inline ZeQuaternion quatFromXyz(f32 x, f32 y, f32 z) {
  const f32 ww = 1.0f - x * x - y * y - z * z;
  return {x, y, z, std::sqrt(ww > 0.0f ? ww : 0.0f)};
}

inline f32 packed14(u64 word, u32 shift) {
  s32 v = s32((word >> shift) & 0x3FFF);
  if (v & 0x2000) v -= 0x4000;
  return f32(v) * kPackedScale;
}

// Rotation keys by encoding: one reader each, so that a sampler reads its
// keys without a switch per key. The small readers and the blend are marked
// inline: a rotation returned from a call comes back through the stack and
// costs a stalled reload per key.
inline ZeQuaternion xyzKey(const u8* p) {
  return quatFromXyz(readKey<f32>(p), readKey<f32>(p + 4), readKey<f32>(p + 8));
}

inline ZeQuaternion packedKey(const u8* p) {
  const u64 w = readKey<u64>(p);
  return {packed14(w, 42), packed14(w, 28), packed14(w, 14), packed14(w, 0)};
}

ZeQuaternion polarKey(const u8* p) {
  const u32 w = readKey<u32>(p);
  const f32 a = f32(w & 0x1FF) * kPolarAngle;
  const f32 b = f32((w >> 9) & 0x1FF) * kPolarAngle;
  const f32 u = f32((w >> 18) & 0x7FF) * kPolarRadius;
  const f32 qw = 1.0f - u * u;
  const f32 s = std::sqrt(1.0f - qw * qw);
  ZeQuaternion q{std::sin(a) * std::cos(b) * s, std::sin(b) * s, std::cos(a) * std::cos(b) * s, qw};
  if (w & (1u << 29)) q.x = -q.x;
  if (w & (1u << 30)) q.y = -q.y;
  if (w & (1u << 31)) q.z = -q.z;
  return q;
}

// Key and blend of the encodings with one key per frame.
struct FrameSpan {
  u32 key = 0;
  u32 next = 0;
  f32 t = 0.0f;
  bool toReference = false;
};

FrameSpan frameSpan(u32 count, f32 f, f32 endFrame) {
  FrameSpan s;
  if (!(f >= 0.0f) || count == 0) return s;  // NaN and negative frames: key 0
  const u32 last = count - 1;
  s.key = f < f32(last) ? u32(f) : last;
  s.t = fraction(f);
  s.next = s.key < last ? s.key + 1 : last;
  s.toReference = endFrame <= f + 1.0f;
  return s;
}

// Length in frames of key i of a walked encoding: code 9's 16-byte keys end
// with it, code 6's 8-byte keys hold it in their top byte.
template <u32 kSize>
u32 keyLength(const cMotion::Track& t, u32 i) {
  const u8* p = t.mpKey + i * kSize;
  return kSize == 16 ? readKey<u32>(p + 12) : u32(readKey<u64>(p) >> 56);
}

// The current key of codes 6 and 9 after moving the cursor to `f`, and the
// blend towards what follows it.
struct WalkSpan {
  u32 key = 0;
  f32 t = 0.0f;
  bool last = false;  // blend towards the reference by the fraction of f
};

template <u32 size>
WalkSpan walkKeys(cMotion::TrackCursor* c, u32 count, f32 f, f32 endFrame, bool* toReference) {
  const cMotion::Track& t = *c->mpTrack;
  WalkSpan s;
  *toReference = false;
  if (!(f >= 0.0f)) return s;
  // A cursor left on another track or out of step starts again at key 0.
  const uintptr_t at = uintptr_t(c->mpKey) - uintptr_t(t.mpKey);
  u32 i = 0;
  f32 start = c->mKeyFrame;
  if (c->mpKey >= t.mpKey && at < uintptr_t(count) * size && at % size == 0) {
    i = u32(at / size);
  } else {
    start = 0.0f;
  }
  u32 len = keyLength<size>(t, i);
  if (f >= start) {
    while (i + 1 < count && len != 0 && f >= start + f32(len)) {
      start += f32(len);
      len = keyLength<size>(t, ++i);
    }
  } else {
    while (f < start && i > 0) {
      --i;
      start -= f32(keyLength<size>(t, i));
    }
    len = keyLength<size>(t, i);
  }
  c->mKeyFrame = start;
  c->mpKey = t.mpKey + i * size;
  s.key = i;
  if (f < start) return s;  // before the first key: its value as it stands
  if (i + 1 >= count || len == 0) {
    s.last = true;
    s.t = fraction(f);
  } else {
    s.t = (f - start) / f32(len);
    *toReference = endFrame <= f + 1.0f;
  }
  return s;
}

// A rotation of an encoding with one key per frame.
template <ZeQuaternion (*readKeyAt)(const u8*)>
ZeQuaternion frameQuat(const cMotion::Track& t, u32 count, u32 size, f32 frame, f32 endFrame) {
  const FrameSpan s = frameSpan(count, frame, endFrame);
  const ZeQuaternion a = readKeyAt(t.mpKey + s.key * size);
  if (s.t == 0.0f) return a;
  return nlerp(a, s.toReference ? refQuat(t) : readKeyAt(t.mpKey + s.next * size), s.t);
}

// A rotation of code 6.
ZeQuaternion walkedQuat(cMotion::TrackCursor* cursor, u32 count, f32 frame, f32 endFrame) {
  const cMotion::Track& t = *cursor->mpTrack;
  bool toReference = false;
  const WalkSpan s = walkKeys<8>(cursor, count, frame, endFrame, &toReference);
  const ZeQuaternion a = packedKey(t.mpKey + s.key * 8);
  if (s.t == 0.0f) return a;
  if (s.last) return quatSlerp(a, refQuat(t), s.t);
  return nlerp(a, toReference ? refQuat(t) : packedKey(t.mpKey + (s.key + 1) * 8), s.t);
}

}  // namespace

u32 cMotion::getKeySize(u8 format) {
  switch (format) {
    case kKeyVectorFrames:
    case kKeyVectorConst:
    case kKeyQuatFrames:
    case kKeyQuatConst: return 12;
    case kKeyVectorLinear: return 16;
    case kKeyQuatPacked: return 8;
    case kKeyQuatPolar: return 4;
    default: return 0;
  }
}

bool cMotion::readTrack(cFileImage* image, u32 offset, Track* track) {
  cFileImage& im = *image;
  if (!im.checkRange(offset, 1, kTrackSize, 4, "track record")) return false;
  track->mFormat = im.get<u8>(offset);
  track->mKind = im.get<u8>(offset + 1);
  track->mJointType = im.get<u8>(offset + 2);
  track->mJointNo = im.get<u8>(offset + 3);
  track->mWeight = im.get<f32>(offset + 4);
  track->mKeySize = im.get<u32>(offset + 8);
  const u32 keys = im.get<u32>(offset + 12);
  for (u32 i = 0; i < 4; ++i) track->mReference[i] = im.get<f32>(offset + 16 + 4 * i);
  if (!im.checkRange(keys, track->mKeySize, 1, 4, "key data")) return false;
  const u32 size = getKeySize(track->mFormat);
  if (size && (track->mKeySize == 0 || track->mKeySize % size != 0)) return im.fail("key data size", track->mKeySize);
  track->mpKey = im.getData() + keys;
  return true;
}

void cMotion::initCursor(TrackCursor* cursor, const Track* track) {
  cursor->mpTrack = track;
  cursor->mKeyFrame = 0.0f;
  cursor->mpKey = track ? track->mpKey : nullptr;
  cursor->mWeight = track ? track->mWeight : 0.0f;
}

ZeVector3* cMotion::evalVectorTrack(ZeVector3* out, TrackCursor* cursor, f32 frame, f32 endFrame,
                                    const ZeVector3& def) {
  const Track* track = cursor ? cursor->mpTrack : nullptr;
  if (!track) {
    *out = def;
    return out;
  }
  const Track& t = *track;
  const u32 size = getKeySize(t.mFormat);
  const u32 count = keyCount(t);
  if (count == 0) {
    *out = ZeVector3();
    return out;
  }
  switch (t.mFormat) {
    case kKeyVectorFrames: {
      const FrameSpan s = frameSpan(count, frame, endFrame);
      const ZeVector3 a = vectorKey(t.mpKey + s.key * size);
      if (s.t == 0.0f) {
        *out = a;
      } else {
        *out = lerp(a, s.toReference ? refVector(t) : vectorKey(t.mpKey + s.next * size), s.t);
      }
      break;
    }
    case kKeyVectorConst: *out = vectorKey(t.mpKey); break;
    case kKeyVectorLinear: {
      bool toReference = false;
      const WalkSpan s = walkKeys<16>(cursor, count, frame, endFrame, &toReference);
      const ZeVector3 a = vectorKey(t.mpKey + s.key * 16);
      if (s.t == 0.0f) {
        *out = a;
      } else {
        const bool ref = s.last || toReference;
        *out = lerp(a, ref ? refVector(t) : vectorKey(t.mpKey + (s.key + 1) * 16), s.t);
      }
      break;
    }
    default: *out = ZeVector3(); break;
  }
  return out;
}

ZeQuaternion* cMotion::evalQuatTrack(ZeQuaternion* out, TrackCursor* cursor, f32 frame, f32 endFrame,
                                     const ZeQuaternion& def) {
  const Track* track = cursor ? cursor->mpTrack : nullptr;
  if (!track) {
    *out = def;
    return out;
  }
  const Track& t = *track;
  const u32 size = getKeySize(t.mFormat);
  const u32 count = keyCount(t);
  const ZeQuaternion zero{0, 0, 0, 0};
  if (count == 0) {
    *out = zero;
    return out;
  }
  switch (t.mFormat) {
    case kKeyQuatFrames: *out = frameQuat<xyzKey>(t, count, size, frame, endFrame); break;
    case kKeyQuatPolar: *out = frameQuat<polarKey>(t, count, size, frame, endFrame); break;
    case kKeyQuatConst: *out = xyzKey(t.mpKey); break;
    case kKeyQuatPacked: *out = walkedQuat(cursor, count, frame, endFrame); break;
    default: *out = zero; break;
  }
  return out;
}
