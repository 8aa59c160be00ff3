// The per-frame chains: rope steps pulled by two forces and the wind under
// a length constraint, the straight layout and its warm-up, the bent curve
// and its jitter. Nothing allocates: the points live in the group's memory.
#include "effect/particle/EffectChain.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/uEffectVFR.h"

// The chain parts fit the point blocks the layout gives kind 5: rope 176
// bytes, curve 80 (the jitter's amplitude fields lie past them), jitter 144.
static_assert(sizeof(EffectChain::RopePart) <= 176);
// mAmplitudeKey starts at byte 68, so the 80-byte curve block holds all that buildCurve reads. The
// fields from there on belong to jitter mode and must not be touched for a plain curve.
static_assert(offsetof(EffectChain::CurvePart, mAmplitudeKey) <= 80 && sizeof(EffectChain::CurvePart) <= 144);

namespace {

using EffectChain::CurvePart;
using EffectChain::Record;
using EffectChain::RopePart;

using effectbytes::at;

ZeVector3 xyz(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }
// Positions, velocities and offsets are all stored with w 0.
ZeVector4 point(const ZeVector3& p) { return ZeVector4(p.x, p.y, p.z, 0.0f); }
ZeVector3 vec(const f32 v[3]) { return ZeVector3(v[0], v[1], v[2]); }
f32 length(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// A vector too short to normalise comes back unchanged, so a zero force stays zero and never
// divides by zero.
ZeVector3 normalOrSelf(const ZeVector3& v) {
  const f32 len = length(v);
  return len < 1.1920929e-7f ? v : v * (1.0f / len);
}
// previous + (current - previous) x t, key `keySel` the current one.
ZeVector3 lerpKey(const f32 key[2][3], u32 keySel, f32 t) {
  const ZeVector3 cur = vec(key[keySel & 1]), prev = vec(key[(keySel & 1) ^ 1]);
  return prev + (cur - prev) * t;
}
// With keys {8, 4}, keySel 1 and t 0.25, the current key is 4 and the previous 8, giving 8 + (4 -
// 8) x 0.25 = 7.
f32 lerpKey(const f32 key[2], u32 keySel, f32 t) {
  const f32 cur = key[keySel & 1], prev = key[(keySel & 1) ^ 1];
  return prev + (cur - prev) * t;
}

// One point of a walk toward neighbour j: force, stretch feedback, move
// with the wind share, and the length constraint.
void walkPoint(ZeVector4* p, ZeVector4* v, u32 i, u32 j, const ZeVector3& force, f32 rest, f32 stiffness,
               const ZeVector3& windMove) {
  ZeVector3 vi = xyz(v[i]) + force;
  ZeVector3 d = xyz(p[j]) - xyz(p[i]);
  f32 len = length(d);
  // Only a stretched segment pulls: at rest 2, length 3 and stiffness 0.5 the velocity gains 0.5
  // toward the neighbour.
  if (len > rest) vi += d * ((len - rest) / len * stiffness);
  // The wind shifts the position but is not added to the velocity, so it does not build up from
  // step to step.
  ZeVector3 pi = xyz(p[i]) + vi + windMove;
  d = xyz(p[j]) - pi;
  len = length(d);
  // Puts the point exactly `rest` from its neighbour, pulling in when too far and pushing out when
  // too near: at rest 2, length 3 moves it 1 closer and length 1 moves it 1 away. Coinciding
  // points give no direction and are left.
  if (len > 1e-8f) {
    const ZeVector3 c = d * ((len - rest) / len);
    pi += c;
    // The correction also feeds the velocity, so the next step starts from the constrained motion.
    vi += c * stiffness;
  }
  p[i] = point(pi);
  v[i] = point(vi);
}

// One step for both public forms; a null `wind` means none. Fewer than two points have no segment,
// and the rest length would divide by zero.
void rope(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail, f32 scale,
          u32 keySel, f32 t, f32 rate, const ZeVector3* wind) {
  const u32 n = record.mPointNum;
  if (n < 2 || !record.mpPoints) return;
  ZeVector4* p = record.positions();
  ZeVector4* v = record.seconds();
  const f32 e = part.mForceScale * rate;
  // The rope's length shared among its segments: length 10, scale 2 and 5 points give 20 / 4 = 5.
  const f32 rest = lerpKey(part.mLength, keySel, t) * scale / f32(n - 1);
  // Damping is applied here, ahead of the walks, because with both ends anchored each inner point
  // is walked twice but must be damped once.
  for (u32 i = 0; i < n; ++i) v[i] = point(xyz(v[i]) * part.mDamping);
  const ZeVector3 a = lerpKey(part.mForceA, keySel, t) * e, b = lerpKey(part.mForceB, keySel, t) * e;
  const ZeVector3 w = wind ? *wind * part.mWindFactor : ZeVector3(0, 0, 0);
  // k counts points from the far end of the walk.
  auto share = [&](u32 k) { return wind ? w * (1.0f - part.mWindFalloff * f32(k)) : ZeVector3(0, 0, 0); };
  // Goes outward from the head, so point i - 1 already has its new position when point i is
  // constrained to it. The last point has k 0 and takes the full wind; the share shrinks toward
  // the head.
  auto fromHead = [&](u32 first, u32 last) {
    for (u32 i = first; i <= last; ++i) walkPoint(p, v, i, i - 1, a, rest, part.mStiffness, share(n - 1 - i));
  };
  auto fromTail = [&](u32 first, u32 last) {
    // The test compares i before the decrement, so the body runs for `first` down to `last`
    // inclusive, and a `last` of 0 ends the loop without an unsigned wrap reaching the body.
    for (u32 i = first + 1; i-- > last;) walkPoint(p, v, i, i + 1, b, rest, part.mStiffness, share(i));
  };
  // The both-ends bit counts only together with the tail bit; without the tail bit the rope hangs
  // from the head.
  if (!(part.mAnchorFlags & RopePart::kTailAnchored)) {
    // The anchor is pinned before the walk because the first point walked reads it.
    p[0] = point(head);
    fromHead(1, n - 1);
  } else if (!(part.mAnchorFlags & RopePart::kBothAnchored)) {
    p[n - 1] = point(tail);
    fromTail(n - 2, 0);
  } else {
    p[0] = point(head);
    p[n - 1] = point(tail);
    if (n > 2) {
      // Inner points get force B and a pull toward the tail, then force A and a pull toward the
      // head. The head pass comes last, so its segments end at the rest length and any misfit is
      // left in the segment next to the tail.
      fromTail(n - 2, 1);
      fromHead(1, n - 2);
    }
  }
}

}  // namespace

namespace EffectChain {

void stepRope(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail, f32 scale,
              u32 keySel, f32 t, f32 rate) {
  rope(record, part, head, tail, scale, keySel, t, rate, nullptr);
}

void stepRopeWind(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail,
                  f32 scale, u32 keySel, f32 t, f32 rate, const ZeVector3& wind) {
  rope(record, part, head, tail, scale, keySel, t, rate, &wind);
}

void layOut(const RopePart& part, const Record& record, const ZeVector3& head, const ZeVector3& tail, f32 scale,
            u32 keySel, f32 t) {
  const u32 n = record.mPointNum;
  if (!n || !record.mpPoints) return;
  ZeVector4* p = record.positions();
  ZeVector4* v = record.seconds();
  const f32 len = lerpKey(part.mLength, keySel, t) * scale;
  // No time rate here: the forces serve as starting velocities, not as one step's push.
  const ZeVector3 a = lerpKey(part.mForceA, keySel, t) * part.mForceScale;
  const ZeVector3 b = lerpKey(part.mForceB, keySel, t) * part.mForceScale;
  ZeVector3 p0, p1, v0, v1;
  if (!(part.mAnchorFlags & RopePart::kTailAnchored)) {
    p0 = head, v0 = ZeVector3(0, 0, 0);
    // The free end lies a full length along the force, and velocity rises from 0 at the anchor to
    // the force at the free end. With a zero force all points start on the anchor.
    p1 = head + normalOrSelf(a) * len, v1 = a;
  } else if (!(part.mAnchorFlags & RopePart::kBothAnchored)) {
    p1 = tail, v1 = ZeVector3(0, 0, 0);
    p0 = tail + normalOrSelf(b) * len, v0 = b;
  } else {
    // With both ends held the length is not used: the points spread evenly along the straight line
    // between them.
    p0 = head, p1 = tail;
    v0 = ZeVector3(0, 0, 0), v1 = ZeVector3(0, 0, 0);
  }
  const bool both = (part.mAnchorFlags & RopePart::kTailAnchored) && (part.mAnchorFlags & RopePart::kBothAnchored);
  for (u32 i = 0; i < n; ++i) {
    const f32 u = n > 1 ? f32(i) / f32(n - 1) : 0.0f;
    p[i] = point(p0 * (1.0f - u) + p1 * u);
    // With both ends held, inner points start with a blend from force A near the head to force B
    // near the tail, while the ends stay at 0.
    v[i] = point(both && i > 0 && i + 1 < n ? a * (1.0f - u) + b * u : v0 * (1.0f - u) + v1 * u);
  }
}

void resetRope(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail, f32 scale,
               u32 keySel, f32 t, f32 rate) {
  layOut(part, record, head, tail, scale, keySel, t);
  // The warm-up steps all run at once with the same ends and keys, letting the rope settle from
  // the straight line; a count of 0 leaves it straight.
  for (u32 s = 0; s < part.mWarmUpNum; ++s) stepRope(record, part, head, tail, scale, keySel, t, rate);
}

void resetRopeWind(const Record& record, const RopePart& part, const ZeVector3& head, const ZeVector3& tail,
                   f32 scale, u32 keySel, f32 t, f32 rate, const ZeVector3& wind) {
  layOut(part, record, head, tail, scale, keySel, t);
  for (u32 s = 0; s < part.mWarmUpNum; ++s) stepRopeWind(record, part, head, tail, scale, keySel, t, rate, wind);
}

// `end` comes before `start` here, the reverse of buildJitter; both have the same type, so a swap
// would compile unnoticed.
void buildCurve(u32 keySel, const ZeVector3& end, const ZeVector3& start, f32 t, const Record& record,
                const u8* params, const CurvePart& part, f32 scale) {
  const u32 n = record.mPointNum;
  if (!n || !record.mpPoints) return;
  ZeVector4* p = record.positions();
  p[0] = point(start);
  // Past this point s is at least 1, so the divisions by it are sound.
  if (n == 1) return;
  const u32 s = n - 1;
  const ZeVector3 b = lerpKey(part.mBend, keySel, t);
  const ZeVector3 span = end - start;
  // With the flag, the bulge grows with the gap between the ends: a span of 10 and amplitude 0.2
  // give 2. Otherwise it follows the particle scale.
  const f32 amp = (at<u16>(params, ParamField::kShapeFlags) & ParamField::kAmplitudeByDistance)
                      ? length(span) * part.mAmplitude
                      : part.mAmplitude * scale;
  if (part.mShape & 0xF) {
    for (u32 i = 1; i < s; ++i) {
      const f32 u = f32(i) / f32(s);
      // The index runs from 0 to 2048 along the chain, so u 0.5 reads entry 1024; the mask keeps
      // it in the table.
      const u32 index = u32(std::lround(u * 2048.0f)) & (ZeMath::kSinTableSize - 1);
      p[i] = point(start + span * u + b * (amp * ZeMath::sinTable[index]));
    }
  } else {
    // Two Hermite halves through the bulged middle.
    const ZeVector3 mid = (start + end) * 0.5f + b * amp;
    auto hermite = [](const ZeVector3& p0, const ZeVector3& m0, const ZeVector3& p1, const ZeVector3& m1, f32 w) {
      const f32 w2 = w * w, w3 = w2 * w;
      return p0 * (2 * w3 - 3 * w2 + 1) + m0 * (w3 - 2 * w2 + w) + p1 * (-2 * w3 + 3 * w2) + m1 * (w3 - w2);
    };
    for (u32 i = 1; i < s; ++i) {
      const f32 u = f32(i) / f32(s);
      // Both halves meet at `mid` with the same tangent, span x 0.5, so the joint is smooth. u
      // 0.25 is the middle of the first half, and u 0.5 starts the second at exactly `mid`.
      p[i] = point(u < 0.5f ? hermite(start, mid - start, mid, span * 0.5f, 2.0f * u)
                            : hermite(mid, span * 0.5f, end, end - mid, 2.0f * u - 1.0f));
    }
  }
  p[s] = point(end);
}

void buildJitter(const Record& record, const u8* params, CurvePart& part, const ZeVector3& start,
                 const ZeVector3& end, f32 scale, u32 keySel, f32 t) {
  // The smooth curve is rebuilt on each call, so the offsets added at the end never pile up.
  buildCurve(keySel, end, start, t, record, params, part, scale);
  const u32 n = record.mPointNum;
  if (n < 3 || !record.mpPoints) return;
  ZeVector4* p = record.positions();
  ZeVector4* offsets = record.seconds();
  // New offsets are made only on request; in between, the stored ones are reused, so the jitter
  // holds its shape while the curve moves.
  if (part.mRegenerate & 1) {
    for (u32 i = 1; i + 1 < n; ++i) {
      f32 c[3];
      // The counter lives in the particle and steps three times per inner point, so 6 points use
      // 12 draws and the next request carries on from there.
      for (f32& r : c) r = EffectRandTable::kUnits[++part.mRandomCounter & EffectRandTable::kMask] - 0.5f;
      offsets[i] = ZeVector4(c[0], c[1], c[2], 0.0f);
    }
    const ZeVector3 key = lerpKey(part.mAmplitudeKey, keySel, t);
    ZeVector3 m = ZeVector3(key.x * part.mAmplitudeFactor[0], key.y * part.mAmplitudeFactor[1],
                            key.z * part.mAmplitudeFactor[2]) *
                  scale;
    const u16 flags = at<u16>(params, ParamField::kShapeFlags);
    if (flags & ParamField::kLimit) {
      f32 sum = 0.0f;
      // Measured on the smooth curve, before any offset is added.
      for (u32 i = 1; i < n; ++i) sum += length(xyz(p[i]) - xyz(p[i - 1]));
      const f32 mean = sum / f32(n - 1), len = length(m);
      // Caps the amplitude at the mean segment length, keeping its direction: segments adding up
      // to 12 over 5 points give a mean of 3, so an amplitude of length 6 is halved.
      if (len > mean && len > 0.0f) m = m * (mean / len);
    }
    const f32 c0 = at<f32>(params, ParamField::kEase), c1 = at<f32>(params, ParamField::kEase + 4);
    const ZeVector3 dir = normalOrSelf(xyz(p[n - 1]) - xyz(p[0]));
    const ZeVector3 z(0, 0, 1);
    for (u32 i = 1; i + 1 < n; ++i) {
      // u runs from 0 to 2 and is folded back past 1, so the taper is the same from both ends: 5
      // points give 0.5, 1 and 0.5 for the inner ones.
      const f32 u = 2.0f * f32(i) / f32(n - 1);
      const f32 e = (flags & ParamField::kTaper) ? uEffectVFR::evalEaseCurve(c0, c1, u <= 1.0f ? u : 2.0f - u) : 1.0f;
      ZeVector3 o(offsets[i].x * m.x * e, offsets[i].y * m.y * e, offsets[i].z * m.z * e);
      // Turned from +Z onto the chain's direction (half about +Y when opposite).
      o = uEffectVFR::turnByShortestArc(z, dir, o);
      offsets[i] = point(o);
    }
    // Clears just the request bit, keeping the others.
    part.mRegenerate = u16(part.mRegenerate & ~1u);
  }
  // The first and last points are skipped, so the chain stays attached at both ends.
  for (u32 i = 1; i + 1 < n; ++i) p[i] = point(xyz(p[i]) + xyz(offsets[i]));
}

}  // namespace EffectChain

void uEffectVFR::stepChainsType12(Group& group) { stepChainsAt(group, 432); }
void uEffectVFR::stepChainsType13(Group& group) { stepChainsAt(group, 384); }
void uEffectVFR::stepChainsType14(Group& group) { stepChainsAt(group, 96); }

// `paramsAt` is the byte offset of the type's chain parameters in the particle block. The 160
// bytes required past it cover the parameters read here, the last being the second ease value at
// 132.
void uEffectVFR::stepChainsAt(Group& group, u32 paramsAt) {
  // Groups without chain records or chain parameters have no chain step.
  if (!group.mpChainRecords || !group.mpParticleBlock || group.mParticleRoom < paramsAt + 160) return;
  const u8* params = group.mpParticleBlock + paramsAt;
  const f32 t = mTimeInterpolationRate, rate = mDeltaTimeRate, scale = group.mParticleScale;
  // The emitter's matrix stands for the group's point matrix.
  auto toWorld = [&group](const f32 v[3]) {
    const ZeMatrix& m = group.mMatrix;
    // Row-vector form: the components weight the first three rows and the fourth is the
    // translation.
    return ZeVector3(v[0] * m.m[0].x + v[1] * m.m[1].x + v[2] * m.m[2].x + m.m[3].x,
                     v[0] * m.m[0].y + v[1] * m.m[1].y + v[2] * m.m[2].y + m.m[3].y,
                     v[0] * m.m[0].z + v[1] * m.m[1].z + v[2] * m.m[2].z + m.m[3].z);
  };
  for (ParticleHeader* h = group.mpLiveHead; h; h = h->mpNext) {
    if (h->mPoolIndex >= group.mCapacity) continue;
    const EffectChain::Record& record = group.mpChainRecords[h->mPoolIndex];
    // A mode above jitter, such as kNone, marks a slot with no chain to step.
    if (!record.mpPoints || record.mMode > EffectChain::Record::kJitter) continue;
    auto& particle = *static_cast<ParticleRecord*>(h);
    const u32 k = particle.mKeySelect & 1;
    const ZeVector3 start = particle.interpolated(t);
    // The same bytes are read as a RopePart or a CurvePart, and the record's mode alone decides
    // which, so mode and part must agree.
    u8* part = reinterpret_cast<u8*>(&particle) + group.mBlockOffset[0];
    if (record.mMode == EffectChain::Record::kRope) {
      const auto& rope = *reinterpret_cast<const EffectChain::RopePart*>(part);
      const ZeVector3 tail = toWorld(rope.mTail);
      const bool windy = params[EffectChain::ParamField::kFlags] & EffectChain::ParamField::kWind;
      // The rate is applied here, once; the rope code scales its forces by rate but not the wind.
      const ZeVector3 wind = group.mWind * rate;
      // The flag asks for a fresh layout and is cleared after it. The normal step below still runs
      // in that frame, so a warm-up count of 8 makes 9 steps.
      if (particle.mFlags & kChainSegmentState) {
        if (windy)
          EffectChain::resetRopeWind(record, rope, start, tail, scale, k, t, rate, wind);
        else
          EffectChain::resetRope(record, rope, start, tail, scale, k, t, rate);
        particle.mFlags = u16(particle.mFlags & ~kChainSegmentState);
      }
      if (windy)
        EffectChain::stepRopeWind(record, rope, start, tail, scale, k, t, rate, wind);
      else
        EffectChain::stepRope(record, rope, start, tail, scale, k, t, rate);
    } else {
      // Not const, because buildJitter writes the random counter and the request bit back into the
      // particle.
      auto& curve = *reinterpret_cast<EffectChain::CurvePart*>(part);
      const ZeVector3 end = toWorld(curve.mEnd);
      if (record.mMode == EffectChain::Record::kCurve)
        EffectChain::buildCurve(k, end, start, t, record, params, curve, scale);
      else
        EffectChain::buildJitter(record, params, curve, start, end, scale, k, t);
    }
  }
}
