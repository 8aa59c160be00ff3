// What the particle draw routines and the 2D effect renderers call while they
// write vertices: the group's texture set, the two key states of a particle
// read or blended, texture coordinates of quads and strips, strip points
// between two edges, and the distance and view-angle fade.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "effect/QuadParam.h"
#include "effect/draw/EffectDrawRecord.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "render/resource/rTexture.h"

namespace {

// Null for a group without resources, for an empty slot and for a resource that is not an
// rTexture, which the dynamic_cast turns into null.
rTexture* textureOf(const uEffectVFR::Group& group, u32 slot) {
  const EffectList::EntryResources* r = group.mpResources;
  return r && r->mpTexture[slot] ? dynamic_cast<rTexture*>(r->mpTexture[slot]) : nullptr;
}

f32 readFade(const u8* fade, u32 at) {
  f32 v;
  std::memcpy(&v, fade + at, sizeof v);
  return v;
}

// The width as the strips store it: x 256, cut toward zero.
u32 widthWord(f32 width) { return u32(effectdraw::truncInt(width * 256.0f)); }

ZeVector4 lerp4(const ZeVector4& a, const ZeVector4& b, f32 t) {
  return ZeVector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
}

}  // namespace

// Registers the group's three textures as one set. Only a group with a third texture takes a
// parameter record as well.
void uEffectVFR::bindTextureSet(const Group& group, sPrim::Context* batch) {
  sPrim* prim = sPrim::get();
  if (!prim || !batch) return;
  rTexture* third = textureOf(group, 2);
  batch->mTextureSetNo = prim->registerTextureSet(textureOf(group, 0), textureOf(group, 1), third);
  if (!third || !group.mpResources) return;
  // The third texture's two parameters, read by the batcher's state set.
  auto* record = static_cast<f32*>(takeDrawRecord(batch));
  // With no room for the record the texture set stays bound and the batch keeps whatever parameter
  // pointer it had.
  if (!record) return;
  record[0] = group.mpResources->mThirdTexParam[0];
  record[1] = group.mpResources->mThirdTexParam[1];
  batch->mState.mpFresnel = record;
}

void uEffectVFR::bindTextureSetPlain(const Group& group, sPrim::Context* batch) const {
  sPrim* prim = sPrim::get();
  if (!prim || !batch) return;
  // In the omit mode only the first texture is registered and no parameter record is taken.
  if (mMode & kTextureOmitMode)
    batch->mTextureSetNo = prim->registerTextureSet(textureOf(group, 0), nullptr, nullptr);
  else
    bindTextureSet(group, batch);
}

// Bit 0 of mKeySelect names the current state and this reads the other one, the earlier: select 1
// loads state 0. Position and width thus match lerpKeyRecord at t = 0.
void uEffectVFR::loadPointKey(PointRecord* out, const KeyStates& p) {
  const u32 s = (p.mKeySelect & 1) ^ 1;
  out->mPos = p.mPos[s];
  out->mColour[0] = p.mColour[s][0];
  out->mColour[1] = p.mColour[s][1];
  out->mWidth = widthWord(p.mWidth[s]);
  out->mFlags = p.mFlags;
}

// Runs from the earlier state at t = 0 to the current one at t = 1. The flags are not blended.
void uEffectVFR::lerpKeyRecord(const KeyStates& p, PointRecord* out, f32 t) {
  const u32 c = p.mKeySelect & 1, s = c ^ 1;
  out->mPos = lerp4(p.mPos[s], p.mPos[c], t);
  for (u32 k = 0; k < 2; ++k) lerpColor(&out->mColour[k], p.mColour[s][k], p.mColour[c][k], t);
  out->mWidth = widthWord(p.mWidth[s] + t * (p.mWidth[c] - p.mWidth[s]));
  out->mFlags = p.mFlags;
}

void uEffectVFR::loadSegmentKey(PointRecord* out, const KeyStates& p) {
  loadPointKey(out, p);
  // Segments keep their width in the position's x, so the width just loaded is replaced; x = 1.5
  // is stored as 384.
  out->mWidth = widthWord(out->mPos.x);
}

void uEffectVFR::lerpSegmentKey(PointRecord* out, const KeyStates& p, f32 t) {
  lerpKeyRecord(p, out, t);
  out->mWidth = widthWord(out->mPos.x);
}

// Blends two values that live on a circle from -1 to 1, a full turn being 2. Of the top four key
// flags, the lower two switch blending on for each value and the upper two make it run downward.
void uEffectVFR::lerpPointKeys(f32 out[2], const KeyStates& particle, f32 t) {
  const u32 c = particle.mKeySelect & 1, s = c ^ 1;
  const u32 bits = particle.mKeyFlags >> 28;
  for (u32 k = 0; k < 2; ++k) {
    const f32 prev = particle.mCircle[s][k], cur = particle.mCircle[c][k];
    // A value that is not blended holds its earlier state until the next key.
    if (!(bits & (1u << k)) || prev == cur) {
      out[k] = prev;
      continue;
    }
    const bool down = bits & (4u << k);
    if ((!down && prev < cur) || (down && prev > cur)) {
      out[k] = prev * (1.0f - t) + cur * t;
    } else if (!down) {
      // The other way round the circle: through +1 back to -1.
      const f32 v = prev * (1.0f - t) + (cur + 2.0f) * t;
      // From 0.9 up to -0.9 at t = 0.75 this is 0.225 + 0.825 = 1.05, which comes back as -0.95.
      out[k] = v > 1.0f ? v - 2.0f : v;
    } else {
      const f32 v = prev * (1.0f - t) + (cur - 2.0f) * t;
      out[k] = v < -1.0f ? v + 2.0f : v;
    }
  }
}

// The rectangle is left, top, width and height, scaled by a and b. The flips swap the edges before
// the quarter turn picks the corner order, so they act on the texture's own axes.
bool uEffectVFR::writeQuadTexCoords(const s16 r[4], f32 out[4][2], u32 flags, f32 a, f32 b) {
  f32 u0 = f32(r[0]) * a, u1 = f32(r[0] + r[2]) * a, v0 = f32(r[1]) * b, v1 = f32(r[1] + r[3]) * b;
  if (flags & 0x100) std::swap(u0, u1);
  if (flags & 0x200) std::swap(v0, v1);
  const bool turned = flags & 0x1000;
  const f32 plain[4][2] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
  const f32 turn[4][2] = {{u1, v0}, {u1, v1}, {u0, v0}, {u0, v1}};
  std::memcpy(out, turned ? turn : plain, sizeof(plain));
  return turned;
}

// Spreads the rectangle along the strip, over v or, with 0x1000, over u. The other coordinate
// stays at the rectangle's near edge, and only the flip of the running axis counts.
void uEffectVFR::writeStripTexCoords(const s16 r[4], u32 flags, QuadParam* vertices, u32 n, f32 a, f32 b) {
  if (!vertices || n == 0) return;
  const bool alongU = flags & 0x1000;
  f32 start, end;
  if (alongU) {
    start = f32(r[0]) * a, end = f32(r[0] + r[2]) * a;
    if (flags & 0x100) std::swap(start, end);
  } else {
    start = f32(r[1]) * b, end = f32(r[1] + r[3]) * b;
    if (flags & 0x200) std::swap(start, end);
  }
  const f32 fixed = alongU ? f32(r[1]) * b : f32(r[0]) * a;
  for (u32 i = 0; i < n; ++i) {
    // The ends are taken directly so that rounding cannot move them, and n = 1 never reaches the
    // division by n - 1.
    const f32 run = i == 0 ? start : i == n - 1 ? end : start + (end - start) * (f32(i) / f32(n - 1));
    vertices[i].mU = alongU ? run : fixed;
    vertices[i].mV = alongU ? fixed : run;
  }
}

namespace {

ZeVector3 alongEdge(const uEffectVFR::StripEdges& e, u32 edge, f32 t) {
  return e.mStart[edge] + (e.mEnd[edge] - e.mStart[edge]) * t;
}

void putPosition(QuadParam& q, const ZeVector3& p) {
  q.mPos[0] = p.x, q.mPos[1] = p.y, q.mPos[2] = p.z;
}

}  // namespace

void uEffectVFR::lerpStripPoint(const StripEdges& edges, u32 n, f32 s, QuadParam out[4]) {
  // The slice runs from n to n + 1 steps of size s: n = 2 and s = 0.25 cover 0.5 to 0.75. The next
  // slice starts from the same product, so neighbours meet without a gap.
  const f32 t[2] = {f32(n) * s, f32(n + 1) * s};
  // Vertex 0 P at t0, 1 Q at t0, 2 P at t1, 3 Q at t1.
  for (u32 i = 0; i < 4; ++i) putPosition(out[i], alongEdge(edges, i & 1, t[i >> 1]));
}

// Weights 0 and 1 belong to the starts of the two edges, 2 and 3 to their ends. The colours must
// already be in the vertices, because their alpha is scaled in place.
void uEffectVFR::lerpStripPointFaded(const StripEdges& edges, QuadParam out[4], const f32 w[4], u32 n, f32 s) {
  lerpStripPoint(edges, n, s, out);
  const f32 t[2] = {f32(n) * s, f32(n + 1) * s};
  for (u32 i = 0; i < 4; ++i) {
    const u32 edge = i & 1;
    const f32 weight = w[edge] + (w[edge + 2] - w[edge]) * t[i >> 1];
    out[i].mColour = effectdraw::fadeAlpha(out[i].mColour, weight);
  }
}

// Writes only the coordinate that runs along the strip; the other one must be set by the caller.
void uEffectVFR::lerpStripSegment(const f32 c[4][2], u32 n, QuadParam out[4], f32 s, bool alongU) {
  const f32 t[2] = {f32(n) * s, f32(n + 1) * s};
  const u32 k = alongU ? 0 : 1;
  for (u32 i = 0; i < 4; ++i) {
    // Vertex 0 and 2 from corner 0 toward corner 2, 1 and 3 from 1 toward 3.
    const u32 from = i & 1, to = from + 2;
    const f32 v = c[from][k] + (c[to][k] - c[from][k]) * t[i >> 1];
    (alongU ? out[i].mU : out[i].mV) = v;
  }
}

// Multiplies a distance fade by a view-angle fade, each switched on by its own flag; without fade
// data the result is 1.
f32 uEffectVFR::calcDistanceFade(const ZeVector3& view, const u8* fade, f32 d, const ZeVector3& normal) {
  if (!fade) return 1.0f;
  u16 flags;
  std::memcpy(&flags, fade + FadeField::kFlags, sizeof flags);
  f32 f = 1.0f;
  if (flags & 0x2000) {
    const f32 nearStart = readFade(fade, FadeField::kNearStart), nearEnd = readFade(fade, FadeField::kNearEnd);
    const f32 farStart = readFade(fade, FadeField::kFarStart), farEnd = readFade(fade, FadeField::kFarEnd);
    if (d <= nearStart || d >= farEnd) return 0.0f;
    if (d < nearEnd) {
      if (flags & 0x4000) return 0.0f;
      // The tests above leave d strictly between the two limits, so the divisor is positive.
      // Limits 10 and 20 give 0.5 at d = 15; flag 0x4000 cuts to 0 instead of ramping.
      f = (d - nearStart) / (nearEnd - nearStart);
    } else if (d > farStart) {
      if (flags & 0x8000) return 0.0f;
      f = 1.0f - (d - farStart) / (farEnd - farStart);
    }
  }
  if (!(fade[FadeField::kEnable] & 0x80)) return f;
  ZeVector3 v = view;
  const f32 length = v.length();
  if (length >= effectdraw::kTinyLength) v *= 1.0f / length;
  const f32 start = readFade(fade, FadeField::kAngleStart), end = readFade(fade, FadeField::kAngleEnd);
  const f32 range = readFade(fade, FadeField::kAngleRange);
  auto side = [&](f32 cosine) {
    // Rounding can push the dot product slightly past 1, where acos would give NaN, hence the
    // clamp.
    const f32 theta = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    // With this flag the fade holds 1 up to the start angle and then falls over the stored range;
    // otherwise it falls from angle 0, so 0.25 with an end of 1 gives 0.75.
    if (flags & 0x800) {
      if (theta <= start) return 1.0f;
      return theta < end ? 1.0f - (theta - start) / range : 0.0f;
    }
    return theta < end ? 1.0f - theta / end : 0.0f;
  };
  const f32 cosine = v.dot(normal);
  f32 angle = side(cosine);
  // Two-sided: the opposite normal is measured too, and 0x1000 keeps the weaker of the two results
  // instead of the stronger.
  if (flags & 0x1) {
    const f32 other = side(-cosine);
    angle = flags & 0x1000 ? std::min(angle, other) : std::max(angle, other);
  }
  return angle * f;
}
