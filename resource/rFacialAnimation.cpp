// Facial animation: load checks, key search, the weight key interpolation
// and save.
#include "resource/rFacialAnimation.h"

#include <cstddef>

#include "core/io/ZeStreamWriter.h"

ZE_DTI_DEFINE(rFacialAnimation, cResource, 0, 0)

static_assert(sizeof(rFacialAnimation::Key) == rFacialAnimation::kKeySize);
static_assert(offsetof(rFacialAnimation::Key, mFramesIn) == 32);

namespace {

constexpr u32 kFcaWriterBuffer = 65536;

// ((a·u + b)·u + c)·u + d in double, rounded to f32.
f32 fcaCubic(f32 a, f32 b, f32 c, f32 d, f32 u) {
  const f64 x = u;
  return f32(((a * x + b) * x + c) * x + d);
}

// Power-basis cubic of Bézier control points.
struct FcaBezier {
  f32 a, b, c, d;
  FcaBezier(f32 p0, f32 p1, f32 p2, f32 p3)
      : a(-p0 + 3 * p1 - 3 * p2 + p3), b(3 * p0 - 6 * p1 + 3 * p2), c(-3 * p0 + 3 * p1), d(p0) {}
  f32 at(f32 u) const { return fcaCubic(a, b, c, d, u); }
};

}  // namespace

f32 rFacialAnimation::interpolate(const Key& k0, const Key& k1, f32 rest, f32 frame) {
  const f32 t0 = f32(k0.mFrame), t1 = f32(k1.mFrame);
  const f32 span = t1 - t0;
  const f32 e = span != 0.0f ? (frame - t0) / span : 0.0f;
  switch (k0.mInterpolation) {
    case Key::kRest: return rest;
    case Key::kStep: return k0.mValue;
    case Key::kLinear: return k0.mValue + e * (k1.mValue - k0.mValue);
    case Key::kBezier: {
      const FcaBezier x(t0, t0 + k0.mFramesOut, t1 + k1.mFramesIn, t1);
      const FcaBezier y(k0.mValue, k0.mValue + k0.mTangentOut, k1.mValue + k1.mTangentIn, k1.mValue);
      // The curve parameter whose frame is `frame`, by 21 halvings from 0.5.
      f32 lo = 0.0f, hi = 1.0f, u = 0.5f;
      for (u32 i = 0; i < 21; ++i) {
        if (frame > x.at(u))
          lo = u;
        else
          hi = u;
        u = (lo + hi) * 0.5f;
      }
      return y.at(u);
    }
    case Key::kHermite: {
      const f32 p0 = k0.mValueOut, m0 = k0.mTangentOut * span;
      const f32 p1 = k1.mValueIn, m1 = k1.mTangentIn * span;
      return fcaCubic(2 * p0 + m0 - 2 * p1 + m1, -3 * p0 - 2 * m0 + 3 * p1 - m1, m0, p0, e);
    }
    default: return 0.0f;
  }
}

// A native file; 0x02 is a bit every facial animation carries.
rFacialAnimation::rFacialAnimation() { mAttr = 0x12; }

rFacialAnimation::~rFacialAnimation() { clear(); }

void rFacialAnimation::clear() {
  mImage.reset();
  mTracks.clear();
}

bool rFacialAnimation::load(ZeStream* stream) {
  clear();
  if (!mImage.read(stream, getPath()) || !check()) {
    clear();
    return false;
  }
  return true;
}

bool rFacialAnimation::check() {
  cFileImage& im = mImage;
  u32 magic = 0, version = 0, trackNum = 0;
  if (!im.readU32(0, &magic, "magic") || magic != kMagic) return im.fail("magic");
  if (!im.readU32(4, &version, "version") || version != kVersion) return im.fail("version", version);
  if (!im.checkRange(0, 1, kHeaderSize, 1, "header")) return false;
  trackNum = im.get<u32>(8);
  if (!im.checkRange(kHeaderSize, trackNum, kTrackSize, 4, "track records")) return false;
  mTracks.resize(trackNum);  // 12 file bytes per track were checked above
  for (u32 t = 0; t < trackNum; ++t) {
    const u32 rec = kHeaderSize + t * kTrackSize;
    Track& track = mTracks[t];
    track = {im.get<u32>(rec), im.get<f32>(rec + 4), im.get<u32>(rec + 8)};
    if (!im.checkRange(track.mKeys, track.mKeyNum, kKeySize, 4, "track keys")) return false;
  }
  return true;
}

u32 rFacialAnimation::findKey(u32 track, f32 frame) const {
  if (track >= mTracks.size()) return 0;
  const Track& t = mTracks[track];
  u32 count = 0;
  while (count < t.mKeyNum && f32(mImage.get<s32>(t.mKeys + count * kKeySize)) <= frame) ++count;
  return count > 0 ? count - 1 : 0;
}

f32 rFacialAnimation::evaluate(u32 k0, u32 k1, u32 track, f32 frame) const {
  if (track >= mTracks.size() || k0 >= mTracks[track].mKeyNum || k1 >= mTracks[track].mKeyNum) return 0.0f;
  return interpolate(getKey(track, k0), getKey(track, k1), mTracks[track].mRest, frame);
}

bool rFacialAnimation::save(ZeStream* stream) {
  if (!stream || !hasImage()) return false;
  const u8* data = mImage.getData();
  bool ok;
  {
    ZeStreamWriter w(stream, kFcaWriterBuffer, 2 * getTrackNum() + 8);
    w.writeBytes(data, kHeaderSize);
    for (const Track& t : mTracks) {
      w.writeU32(t.mKeyNum);
      w.writeF32(t.mRest);
      w.writePointer(data + t.mKeys);
    }
    for (const Track& t : mTracks) {
      w.definePointer(data + t.mKeys);
      w.writeBytes(data + t.mKeys, t.mKeyNum * kKeySize);
    }
    ok = !w.hasFailed();
  }
  return ok;
}
