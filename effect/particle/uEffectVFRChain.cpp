// The per-step point chains of the multi-point particles (trails, tethered
// trails, chain records, the value and vector keys) and the chain solver
// that pulls a rope after its anchor. Everything lives in the particle or
// group memory sized at set-up: nothing here allocates.
#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/particle/EffectChain.h"
#include "effect/particle/EffectFacing.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"
#include "geometry/ZeGeomMath.h"

namespace {

using effectbytes::at;

using PF = uEffectVFR::ChainParamField;
using Chain = uEffectVFR::ChainRecord;

// Drops w, and the helper below writes it back as 0, so a value kept in the fourth component of a
// chain point does not survive a solver pass.
ZeVector3 xyz(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }
ZeVector4 point(const ZeVector3& p) { return ZeVector4(p.x, p.y, p.z, 0.0f); }
ZeVector3 vec(const f32 v[3]) { return ZeVector3(v[0], v[1], v[2]); }
void store(f32 out[3], const ZeVector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
f32 length(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
f32 dot(const ZeVector3& a, const ZeVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
ZeVector3 cross(const ZeVector3& a, const ZeVector3& b) {
  return ZeVector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
ZeVector3 perAxis(const ZeVector3& a, const ZeVector3& b) { return ZeVector3(a.x * b.x, a.y * b.y, a.z * b.z); }
// A vector shorter than the float epsilon comes back unchanged, which avoids dividing by zero.
// Callers can therefore receive a zero vector instead of a unit one.
ZeVector3 normalOrSelf(const ZeVector3& v) {
  const f32 len = length(v);
  return len < 1.1920929e-7f ? v : v * (1.0f / len);
}
// Row-vector convention: rows 0 to 2 are the images of the axes, so (1, 0, 0) turns into row 0.
// Forces and bends go through this function. Positions such as the rope's tail go through
// transform, which also adds the translation in row 3.
ZeVector3 rotate(const ZeMatrix& m, const ZeVector3& p) {
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x, p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z);
}
ZeVector3 transform(const ZeMatrix& m, const ZeVector3& p) {
  return rotate(m, p) + ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
}

// The pass every variant shares. `force(t)` is the force at fraction t of
// the chain; a zero wind adds nothing.
struct NoOffset {
  ZeVector3 operator()(u32) const { return ZeVector3(0, 0, 0); }
};

// `offset(i)` moves point i besides its velocity and the wind (a strand's
// phase offset).
template <class Force, class Offset = NoOffset>
void relaxPass(Chain& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& wind, f32 x, Force force,
               Offset offset = {}) {
  // Point 0 is the anchor and is left as the caller set it. With 0 or 1 points the loop does not
  // run, so the division by m - 1 below is not reached and the solved length becomes 0.
  const u32 m = chain.mPointNum;
  f32 total = 0.0f;
  for (u32 i = 1; i < m; ++i) {
    const f32 t = f32(i) / f32(m - 1);
    // The old velocity is damped before the force is added, so the force of this step enters at
    // full strength.
    ZeVector3 vi = xyz(v[i]) * chain.mDamping + force(t);
    // p[i - 1] already holds its position of this pass, so a move of the anchor reaches the tip
    // within one pass. Walking the points in another order would lose that.
    ZeVector3 d = xyz(p[i - 1]) - xyz(p[i]);
    f32 len = length(d);
    // Pulls on the velocity when the segment is stretched and does nothing when it is slack. With
    // x = 1, a distance of 1.5 and stiffness 0.4 the velocity gains 0.5 * 0.4 = 0.2 toward the
    // previous point.
    if (len > x) vi += d * ((len - x) / len * chain.mStiffness);
    // The wind is strongest at the tip and loses mWindFalloff for each point nearer the anchor.
    // With 5 points and a falloff of 0.2 the tip takes factor 1 and point 1 takes 1 - 0.2 * 3 =
    // 0.4.
    ZeVector3 pi = xyz(p[i]) + vi + wind * (chain.mWindFactor * (1.0f - chain.mWindFalloff * f32(m - 1 - i))) +
                   offset(i);
    d = xyz(p[i - 1]) - pi;
    len = length(d);
    // Two points at the same place give no direction to push along, so the point stays where it is
    // for this step.
    if (len > 1e-8f) {
      // Puts the point exactly x away from the previous one, whether it was too far or too near:
      // at distance 3 with x = 1 it moves 2 closer. Part of that correction, set by the stiffness,
      // also goes into the velocity carried to the next step.
      const ZeVector3 c = d * ((len - x) / len);
      pi += c;
      vi += c * chain.mStiffness;
    }
    v[i] = point(vi);
    p[i] = point(pi);
    total += length(xyz(p[i - 1]) - pi);
  }
  // The sum of the segments as placed. For strands the passes share one record, so the length of
  // the last strand solved is what remains.
  chain.mSolvedLength = total;
}

// Force A acts at the anchor end and B at the free end; the blend moves
// the crossing toward the anchor (b above 0.5) or the tip (below).
auto blended(const ZeVector3& a, const ZeVector3& b, f32 blend) {
  return [&a, &b, blend](f32 t) {
    f32 wa = 1.0f - t, wb = t;
    if (blend < 0.5f) {
      wa = (1.0f - 2.0f * blend) * t + (1.0f - t);
      wb = 1.0f - wa;
    } else if (blend > 0.5f) {
      wb = (2.0f * blend - 1.0f) * (1.0f - t) + t;
      wa = 1.0f - wb;
    }
    return a * wa + b * wb;
  };
}

}  // namespace

// Turns v by the rotation that carries a onto d. Both must be unit vectors, since their dot
// product is used as the cosine. With a = x, d = y and v = x, c is 0, k is z and the result is y.
// A zero d makes c and k zero and gives a zero vector.
ZeVector3 uEffectVFR::turnByShortestArc(const ZeVector3& a, const ZeVector3& d, const ZeVector3& v) {
  const f32 c = dot(a, d);
  // Near opposite directions 1 + c approaches 0 and the formula below would blow up. A half turn
  // about an axis perpendicular to a is used instead.
  if (c < -0.999f) {
    // Picks a helper axis that cannot be parallel to a: one along which a has almost no component,
    // or z when both x and y of a are at least 0.01 in size. The cross product then has a usable
    // length.
    const ZeVector3 aux = std::fabs(a.x) < 0.01f ? ZeVector3(1, 0, 0)
                          : std::fabs(a.y) < 0.01f ? ZeVector3(0, 1, 0)
                                                   : ZeVector3(0, 0, 1);
    const ZeVector3 k = normalOrSelf(cross(a, aux));
    return k * (2.0f * dot(k, v)) - v;
  }
  // Rodrigues with the unnormalised axis a x d.
  const ZeVector3 k = cross(a, d);
  // The usual (1 - cos) / sin² factor equals 1 / (1 + cos), and k already carries the sine in its
  // length, so neither a square root nor an angle is needed.
  return v * c + cross(k, v) + k * (dot(k, v) / (1.0f + c));
}

void uEffectVFR::relaxChain(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a, f32 x) {
  relaxPass(chain, v, p, ZeVector3(0, 0, 0), x, [&a](f32) { return a; });
}

void uEffectVFR::relaxChainWind(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a,
                                const ZeVector3& wind, f32 x) {
  relaxPass(chain, v, p, wind, x, [&a](f32) { return a; });
}

void uEffectVFR::relaxChainBlend(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a,
                                 const ZeVector3& b, f32 x) {
  relaxPass(chain, v, p, ZeVector3(0, 0, 0), x, blended(a, b, chain.mBlend));
}

void uEffectVFR::relaxChainBlendWind(ChainRecord& chain, ZeVector4* v, ZeVector4* p, const ZeVector3& a,
                                     const ZeVector3& b, const ZeVector3& wind, f32 x) {
  relaxPass(chain, v, p, wind, x, blended(a, b, chain.mBlend));
}

namespace {

// Strand j of a mode-2 chain: its velocities, its positions and the phase
// offset of its points.
struct StrandPass {
  ZeVector4* mpV;
  ZeVector4* mpP;
  uEffectVFR::ChainPhases mPhases;
  f32 mAmplitude;
  u32 mStrand;
  StrandPass(uEffectVFR::StrandChain& chain, u32 strand)
      : mpV(chain.strand(strand)), mpP(chain.strand(strand) + chain.mChain.mPointNum), mPhases(chain.phases()),
        mAmplitude(chain.mPhases.mAmplitude), mStrand(strand) {}
  // The lambda captures this, so the StrandPass must stay alive while the pass runs. The
  // relaxStrand functions keep it as a local for that reason.
  auto offset() const {
    return [this](u32 i) { return uEffectVFR::getStrandPhaseOffset(mPhases, mAmplitude, mStrand, i); };
  }
};

}  // namespace

void uEffectVFR::relaxStrand(StrandChain& chain, u32 strand, const ZeVector3& a, f32 x) {
  const StrandPass s(chain, strand);
  relaxPass(chain.mChain, s.mpV, s.mpP, ZeVector3(0, 0, 0), x, [&a](f32) { return a; }, s.offset());
}

void uEffectVFR::relaxStrandWind(StrandChain& chain, u32 strand, const ZeVector3& a, const ZeVector3& wind, f32 x) {
  const StrandPass s(chain, strand);
  relaxPass(chain.mChain, s.mpV, s.mpP, wind, x, [&a](f32) { return a; }, s.offset());
}

void uEffectVFR::relaxStrandBlend(StrandChain& chain, u32 strand, const ZeVector3& a, const ZeVector3& b, f32 x) {
  const StrandPass s(chain, strand);
  relaxPass(chain.mChain, s.mpV, s.mpP, ZeVector3(0, 0, 0), x, blended(a, b, chain.mChain.mBlend), s.offset());
}

void uEffectVFR::relaxStrandBlendWind(StrandChain& chain, u32 strand, const ZeVector3& a, const ZeVector3& b,
                                      const ZeVector3& wind, f32 x) {
  const StrandPass s(chain, strand);
  relaxPass(chain.mChain, s.mpV, s.mpP, wind, x, blended(a, b, chain.mChain.mBlend), s.offset());
}

// Clears motion and shape so that the chain starts again as a single point at its anchor. The next
// solve spreads the points out to the segment length.
void uEffectVFR::resetChain(Group& group, ChainRecord& chain, const ZeVector3& anchor) {
  if (chain.mMode == 2) {
    // Every strand collapsed onto its base (which the strands' update
    // keeps); the record's last floats are the strands' own.
    auto& strands = reinterpret_cast<StrandChain&>(chain);
    for (u32 j = 0; j < strands.strandNum(); ++j)
      std::fill(strands.strand(j), strands.strand(j) + 2 * chain.mPointNum, ZeVector4(0, 0, 0, 0));
    chain.mSolvedLength = 0.0f;
    return;
  }
  ZeVector4* v = chain.velocities();
  // The buffers lie one after another from the velocities on: a mode-1 chain has a second position
  // buffer, so three are cleared there and two in mode 0.
  const u32 buffers = chain.mMode == 1 ? 3 : 2;
  for (u32 i = 0; i < chain.mPointNum * buffers; ++i) v[i] = ZeVector4(0, 0, 0, 0);
  // Remembering the anchor makes the move measured in the next stepChain zero, so a reset after a
  // jump does not fling the rope or stretch its spring.
  store(chain.mPrevAnchor, anchor);
  chain.mSolvedLength = 0.0f;
}

// One step of a chain in any of its three modes. The order matters: reset, anchor move, length,
// blend, forces, then the relaxation, which uses all of them. The positions are relative to the
// anchor on entry and again on exit. The curve inputs in mCurveInput must be set before the call,
// as updateParticleChain and updateGroupChain do.
void uEffectVFR::stepChain(Group& group, ChainRecord& chain, const u8* params, const ZeVector3& anchor,
                           const ZeVector3& direction, u32 stepBits) {
  if (chain.mMode > 2) return;
  if (mMode & kChainResetFlag) resetChain(group, chain, anchor);
  const bool strands = chain.mMode == 2;
  const u32 m = chain.mPointNum;
  ZeMatrix frame = group.mParticleMatrix;
  f32 base = group.mParticleScale;
  ZeVector4* v = chain.velocities();
  ZeVector4* p = chain.positions(group);
  // A mode-1 chain takes its frame and length scale from the group instead of the particle. Its
  // positions are double buffered, so the other buffer's points are copied in first and the step
  // continues from them.
  if (chain.mMode == 1) {
    frame = group.mMatrix;
    base = length(group.mScale) * group.mPathLength;
    std::copy(chain.otherPositions(group), chain.otherPositions(group) + m, p);
  }
  // The anchor's move is point 0's: the rest follows it by the relaxation
  // (each strand's point 0 its base's move, set by the strands' update).
  f32 speed = 0.0f;
  if (!strands) {
    const ZeVector3 move = anchor - vec(chain.mPrevAnchor);
    // The other points are still relative to the old anchor, so in that frame the new anchor sits
    // at the move. Going from (10, 0, 0) to (12, 0, 0) puts point 0 at (2, 0, 0), and subtracting
    // point 0 after the solve makes the chain relative to the new anchor.
    if (m) p[0] = point(move);
    speed = length(move);
    store(chain.mPrevAnchor, anchor);
  }
  const u32 flags = params[PF::kFlags], codes = at<u32>(params, PF::kCodes);
  // Mode 1 reads its curves through the motion lookup and the other modes through the record
  // lookup. The offset must match the block params came from.
  auto curveAt = [&](u32 field, u32 keySize) {
    return chain.mMode == 1 ? getMotionCurve(group, at<s32>(params, field), keySize)
                            : getRecordCurve(group, at<s32>(params, field), keySize);
  };
  // The curve comes first, then the steady change, then the spring. A curve flag whose lookup
  // yields null falls through to the next two. With a curve, mLengthVelocity is not a speed: it
  // goes to the evaluator where the blend curve passes mBlendRandom.
  if (const u8* c = (chain.mFlags & ChainRecord::kLengthCurve) ? curveAt(PF::kLengthCurve, EffectCurve::kFloatKeySize)
                                                               : nullptr) {
    chain.mLength = std::max(evalCurveFloat(c, chain.mCurveInput[0], chain.mLengthVelocity), 0.0f);
  } else if (chain.mFlags & ChainRecord::kLengthMoves) {
    chain.mLength = std::max(chain.mLength + chain.mLengthVelocity, 0.0f);
  } else if (chain.mFlags & ChainRecord::kSpring) {
    // The anchor's speed stretches the rope, which springs back to rest;
    // at either bound it stops.
    const f32 s = chain.mLengthVelocity + speed - at<f32>(params, PF::kAnchorSpeed) * chain.mRestLength;
    chain.mLength += s;
    const f32 most = at<f32>(params, PF::kLengthMax) * chain.mRestLength;
    if (chain.mLength < chain.mRestLength || chain.mLength > most) {
      chain.mLength = chain.mLength < chain.mRestLength ? chain.mRestLength : most;
      chain.mLengthVelocity = 0.0f;
    } else {
      chain.mLengthVelocity = s;
    }
  }
  // The length one segment should have: base 2, length 10 and 5 points give 2 * 10 / 4 = 5. The
  // guard covers chains without a segment.
  const f32 x = m > 1 ? base * chain.mLength / f32(m - 1) : 0.0f;
  if (chain.mFlags & ChainRecord::kBlendCurve)
    if (const u8* c = curveAt(PF::kBlendCurve, EffectCurve::kFloatKeySize))
      chain.mBlend = evalCurveFloat(c, chain.mCurveInput[3], chain.mBlendRandom);
  // Binds what both forces share, leaving the flags, curve, code byte and kept local direction to
  // the caller. The local array is passed through so that makeChainForce can update it in the
  // chain record.
  auto force = [&](u32 moveFlag, u32 scaleFlag, u16 curveFlag, u32 curveField, u32 code, f32 local[3],
                   const f32 random[3], u32 input) {
    const u8* curve = (chain.mFlags & curveFlag) ? curveAt(curveField, EffectCurve::kScaledVectorKeySize) : nullptr;
    return makeChainForce(group, frame, flags, {moveFlag, scaleFlag, curve, code, random, input}, local, direction,
                          stepBits);
  };
  const ZeVector3 a = force(PF::kForceAMove, PF::kForceAScaled, ChainRecord::kForceACurve, PF::kForceACurve,
                            codes & 0xFF, chain.mLocalForceA, chain.mForceARandom, chain.mCurveInput[1]);
  // The record keeps the force before mScale is applied; the solver gets the scaled one.
  store(chain.mForceA, a);
  const ZeVector3 scaledA = a * chain.mScale;
  const bool wind = flags & PF::kWind;
  // A blend of exactly 0 would give B no weight at any point, so B is skipped entirely. With a
  // blend curve B is computed even on steps where the curve gives 0.
  const bool blends = chain.mBlend != 0.0f || (chain.mFlags & ChainRecord::kBlendCurve);
  ZeVector3 scaledB(0, 0, 0);
  if (blends) {
    ZeVector3 b = force(PF::kForceBMove, PF::kForceBScaled, ChainRecord::kForceBCurve, PF::kForceBCurve,
                        (codes >> 8) & 0xFF, chain.mLocalForceB, chain.mForceBRandom, chain.mCurveInput[2]);
    // Here B is given relative to A: the arc from A's coded axis to A's present direction is
    // applied to B, so B swings along when A turns. A is normalised first because the turn needs a
    // unit direction.
    if (flags & PF::kForceBTurned) {
      ZeVector3 axis;
      getAxisByCode(&axis, codes & 0xF);
      b = turnByShortestArc(axis, normalOrSelf(a), b);
    }
    scaledB = b * chain.mScale;
  }
  if (strands) {
    // The phases first; then each strand, its wind the less the nearer the
    // middle of the arc.
    auto& arc = reinterpret_cast<StrandChain&>(chain);
    // Advanced once per step, outside the loop, because all the strands read the same phases.
    advanceStrandPhases(arc);
    const f32 q = arc.strandSpacing(), amplitude = arc.strandWind();
    for (u32 j = 0; j < arc.strandNum(); ++j) {
      // The mask keeps the rounded index inside the table. At a sine of 1 and an amplitude of 0.3
      // the strand gets 0.7 of the group's wind.
      const f32 sine = ZeMath::sinTable[u32(std::lround(q * f32(j) * 2048.0f)) & ZeMath::kSinTableMask];
      const ZeVector3 w = group.mWind * (1.0f - sine * amplitude);
      if (blends && wind)
        relaxStrandBlendWind(arc, j, scaledA, scaledB, w, x);
      else if (blends)
        relaxStrandBlend(arc, j, scaledA, scaledB, x);
      else if (wind)
        relaxStrandWind(arc, j, scaledA, w, x);
      else
        relaxStrand(arc, j, scaledA, x);
      if (m < 2) chain.mSolvedLength = 0.0f;
      ZeVector4* sp = arc.strand(j) + m;
      // Point 0 of each strand holds the move of its own base, so each strand is brought back
      // relative to that base and not to the particle.
      const ZeVector3 origin = m ? xyz(sp[0]) : ZeVector3(0, 0, 0);
      for (u32 i = 0; i < m; ++i) sp[i] = point(xyz(sp[i]) - origin);
    }
    return;
  }
  if (blends) {
    if (wind)
      relaxChainBlendWind(chain, v, p, scaledA, scaledB, group.mWind, x);
    else
      relaxChainBlend(chain, v, p, scaledA, scaledB, x);
  } else if (wind) {
    relaxChainWind(chain, v, p, scaledA, group.mWind, x);
  } else {
    relaxChain(chain, v, p, scaledA, x);
  }
  if (m < 2) chain.mSolvedLength = 0.0f;
  // Relative to the anchor again.
  if (m) {
    const ZeVector3 origin = xyz(p[0]);
    for (u32 i = 0; i < m; ++i) p[i] = point(xyz(p[i]) - origin);
  }
}

// Chooses the local direction of a force and turns it into a world force. The step's direction
// wins over the curve. Without either, the direction kept in local from birth or an earlier step
// is used again.
ZeVector3 uEffectVFR::makeChainForce(const Group& group, const ZeMatrix& frame, u32 paramFlags,
                                     const ChainForceSource& source, f32 local[3], const ZeVector3& direction,
                                     u32 stepBits) {
  if ((stepBits & kDirValid) && (paramFlags & source.mMoveFlag)) {
    // A world direction is scaled per axis and returned at once. It is not stored in local, so the
    // kept direction is still there when a later step has no valid direction.
    if (stepBits & kDirWorld) return perAxis(direction, group.mScale);
    store(local, direction);
  } else if (source.mpCurve) {
    ZeVector3 angles, d;
    evalCurveVectorSeeded(source.mpCurve, source.mpRandom, &angles, source.mInput, nullptr);
    // The code byte holds the rotation order in its high four bits and the axis in its low four:
    // 0x21 means order 2, axis 1.
    rotateAxisByAngles((source.mCode >> 4) & 0xF, angles, &d, source.mCode & 0xF);
    store(local, d);
  }
  // A scaled force takes the group's scale and is not turned by the frame; otherwise the frame
  // turns it and the scale is left out.
  return (paramFlags & source.mScaleFlag) ? perAxis(vec(local), group.mScale) : rotate(frame, vec(local));
}

// Steps the keys of the part stored behind the particle. A missing block, a zero offset or a block
// too short for the argument byte ends it before anything is read, and each variant checks that
// its part fits before the cast.
void uEffectVFR::updateChainKeys(Group& group, ParticleRecord& particle, u32 n, const u8* params,
                                 const ZeVector3& direction, u32 stepBits) {
  const u8* block = group.mpParticleBlock;
  const u32 word = getChainWordAt(group.mParticleType);
  const u32 offset = group.mBlockOffset[0];
  if (!block || !offset || group.mParticleRoom <= word + ChainField::kArgument) return;
  u8* part = reinterpret_cast<u8*>(&particle) + offset;
  const auto fits = [&](size_t size) { return size <= getPointBlockRoom(group); };
  switch (block[word + ChainField::kVariant]) {
    case EffectChain::Record::kRope:
      if (fits(sizeof(EffectChain::RopePart)))
        updateRopeKeys(group, particle, *reinterpret_cast<EffectChain::RopePart*>(part), n, params,
                       block[word + ChainField::kArgument], direction, stepBits);
      break;
    case EffectChain::Record::kCurve:
      // The curve's block ends before the jitter's amplitude keys.
      if (fits(offsetof(EffectChain::CurvePart, mAmplitudeKey)))
        updateCurveKeys(group, particle, *reinterpret_cast<EffectChain::CurvePart*>(part), params, direction,
                        stepBits);
      break;
    case EffectChain::Record::kJitter:
      if (fits(sizeof(EffectChain::CurvePart)))
        updateJitterKeys(group, particle, *reinterpret_cast<EffectChain::CurvePart*>(part), params, direction,
                         stepBits);
      break;
    default:
      break;
  }
}

void uEffectVFR::updateRopeKeys(Group& group, ParticleRecord& particle, EffectChain::RopePart& part, u32 n,
                                const u8* params, u32 argument, const ZeVector3& direction, u32 stepBits) {
  using Rope = EffectChain::RopePart;
  // k is the key written in this step and k ^ 1 the one from the step before, which the stepped
  // values start from.
  const u32 k = particle.mKeySelect & 1;
  // The release: one end let go once its countdown has run out.
  if (argument & 0x3) {
    // A count of 3 goes to 2, 1 and 0, and the end is let go on the third step; a count of 0 lets
    // go at once. If both argument bits are set, bit 0 decides and the tail stays held.
    if (part.mReleaseCount > 0) --part.mReleaseCount;
    if (part.mReleaseCount == 0)
      part.mAnchorFlags = u16(part.mAnchorFlags & ~((argument & 0x1) ? Rope::kBothAnchored : Rope::kTailAnchored));
  }
  const auto input = [&](const u8* c) { return getCurveFrameForRecord(at<u32>(c, 0), group, particle); };
  // The flag kBothAnchored stands for the particle's end alone, so both bits have to be tested to
  // know that both ends are held.
  const bool both = (part.mAnchorFlags & Rope::kBothAnchored) && (part.mAnchorFlags & Rope::kTailAnchored);
  if (!(argument & 0x4)) {
    if (part.mAnchorFlags & Rope::kLengthCurve) {
      if (const u8* c = getRecordCurve(group, at<s32>(params, PF::kLengthCurve), EffectCurve::kFloatKeySize))
        part.mLength[k] = std::max(evalCurveFloat(c, input(c), part.mLengthVelocity), 0.0f);
    } else if (part.mAnchorFlags & Rope::kLengthMoves) {
      part.mLength[k] = std::max(part.mLength[k ^ 1] + part.mLengthVelocity, 0.0f);
    }
  } else if (both) {
    // Both ends held: the rope follows the distance between them, the slack
    // added, closing in by the follow rate where it is far from it.
    const f32 l = length(transform(group.mMatrix, vec(part.mTail)) - particle.mPos[k]) + part.mLengthVelocity;
    const f32 last = part.mLength[k ^ 1];
    const f32 segment = n > 1 ? l / f32(n - 1) : l;
    // With 5 points, a target of 20, a last length of 8 and a rate of 0.25, the segment is 5 and
    // the gap 12, so the length becomes 8 + 3 = 11. Once the gap is below one segment the length
    // snaps to the target.
    part.mLength[k] = std::fabs(l - last) < segment ? l : last + part.mFollowRate * (l - last);
  }
  const u32 flags = params[PF::kFlags], codes = at<u32>(params, PF::kCodes);
  const auto curve = [&](bool on, u32 field) {
    return on ? getRecordCurve(group, at<s32>(params, field), EffectCurve::kScaledVectorKeySize) : nullptr;
  };
  // Each end's force is refreshed only while that end is held. A acts in the particle's frame and
  // B in the group's.
  if (part.mAnchorFlags & Rope::kBothAnchored) {
    const u8* c = curve(part.mAnchorFlags & Rope::kForceACurve, PF::kForceACurve);
    const ZeVector3 a = makeChainForce(group, group.mParticleMatrix, flags,
                                       {PF::kForceAMove, PF::kForceAScaled, c, codes & 0xFF, part.mForceARandom,
                                        c ? input(c) : 0},
                                       part.mLocalForceA, direction, stepBits);
    store(part.mForceA[k], a);
  }
  if (part.mAnchorFlags & Rope::kTailAnchored) {
    const u8* c = curve(part.mAnchorFlags & Rope::kForceBCurve, PF::kForceBCurve);
    const ZeVector3 b = makeChainForce(group, group.mMatrix, flags,
                                       {PF::kForceBMove, PF::kForceBScaled, c, (codes >> 8) & 0xFF,
                                        part.mForceBRandom, c ? input(c) : 0},
                                       part.mLocalForceB, direction, stepBits);
    store(part.mForceB[k], b);
  }
}

// For the plain curve variant the storage behind part may end at mAmplitudeKey, so this method
// must not touch that field or those after it. The jitter variant calls it first and handles the
// amplitude itself.
void uEffectVFR::updateCurveKeys(Group& group, ParticleRecord& particle, EffectChain::CurvePart& part,
                                 const u8* params, const ZeVector3& direction, u32 stepBits) {
  using Field = EffectChain::ParamField;
  const u32 k = particle.mKeySelect & 1;
  const u32 word = at<u32>(params, Field::kBendCodes);
  const u32 axisCode = word & 0xF, order = (word >> 4) & 0xF, mode = (word >> 8) & 0xF;
  const ZeMatrix& frame = group.mParticleMatrix;
  if (mode != 6 && (stepBits & kDirValid)) {
    // Bent along the move: the angles that turn the axis onto it are kept.
    const bool world = stepBits & kDirWorld;
    store(part.mBend[k], world ? perAxis(direction, group.mScale) : rotate(frame, direction));
    // The angles are kept in the particle's own space, so a world direction is brought back
    // through the inverse frame and normalised. Later steps without a valid direction go on from
    // these angles.
    const ZeVector3 local = world ? normalOrSelf(rotate(ZeGeomMath::inverse(frame), direction)) : direction;
    ZeVector3 axis;
    getAxisByCode(&axis, axisCode);
    const ZeVector4 q = effectmath::facingQuat(axis, local);
    ZeVector3 angles;
    // The same order must be used here and in rotateAxisByAngles below, or the kept angles would
    // rebuild a different direction.
    quatToEuler(q, order, &angles);
    store(part.mBendAngles, angles);
    return;
  }
  // The stepped angles are the fallback: if flag 0x80 is set and the curve is found, it overwrites
  // them. The angular velocity then acts as the curve's seed.
  ZeVector3 angles = vec(part.mBendAngles) + vec(part.mBendAngularVelocity);
  if (particle.mFlags & 0x80)
    if (const u8* c = getRecordCurve(group, at<s32>(params, Field::kBendCurve), EffectCurve::kScaledVectorKeySize))
      evalCurveVectorSeeded(c, part.mBendAngularVelocity, &angles,
                            getCurveFrameForRecord(at<u32>(c, 0), group, particle), nullptr);
  store(part.mBendAngles, angles);
  ZeVector3 bend;
  rotateAxisByAngles(order, angles, &bend, axisCode);
  store(part.mBend[k], rotate(frame, bend));
}

void uEffectVFR::updateJitterKeys(Group& group, ParticleRecord& particle, EffectChain::CurvePart& part,
                                  const u8* params, const ZeVector3& direction, u32 stepBits) {
  using Field = EffectChain::ParamField;
  updateCurveKeys(group, particle, part, params, direction, stepBits);
  const u32 k = particle.mKeySelect & 1;
  if (!(at<u16>(params, Field::kShapeFlags) & Field::kNoRegenerate)) {
    // The step that finds the count at 0 draws the new one, so a count of 3 gives three quiet
    // steps and raises the flag on the fourth. Bit 0 of mRegenerate is just set here, not cleared.
    if (part.mRegenerateCount > 0) {
      --part.mRegenerateCount;
    } else {
      part.mRegenerateCount = pickInRange({at<u16>(params, Field::kRegenerateBase),
                                           at<u16>(params, Field::kRegenerateBase + 2)},
                                          drawRandomWord());
      part.mRegenerate = u16(part.mRegenerate | 1);
    }
  }
  ZeVector3 amplitude = vec(part.mAmplitudeKey[k ^ 1]) + vec(part.mAmplitudeVelocity);
  if (particle.mFlags & 0x200)
    if (const u8* c = getRecordCurve(group, at<s32>(params, Field::kAmplitudeCurve), EffectCurve::kScaledVectorKeySize))
      evalCurveVectorSeeded(c, part.mAmplitudeVelocity, &amplitude,
                            getCurveFrameForRecord(at<u32>(c, 0), group, particle), nullptr);
  store(part.mAmplitudeKey[k], amplitude);
}

// History holds absolute positions, newest first, and the key array holds the same points relative
// to the particle. n must be at least 1, since n - 1 is unsigned; updatePointChain turns 0 away.
void uEffectVFR::updateTrail(Group& group, ParticleRecord& particle, u32 n) {
  const u32 k = particle.mKeySelect & 1;
  ZeVector4* history = getChainPoints(group, particle, 2, n);
  const ZeVector3 pos = particle.mPos[k];
  ZeVector4* rel = getChainPoints(group, particle, k, n);
  // One pass from the tail: each entry shifted and made relative at once.
  for (u32 i = n - 1; i > 0; --i) {
    const ZeVector4 h = history[i - 1];
    history[i] = h;
    rel[i] = ZeVector4(h.x - pos.x, h.y - pos.y, h.z - pos.z, 0.0f);
  }
  history[0] = point(pos);
  rel[0] = ZeVector4(0, 0, 0, 0);
}

// Bends the trail toward the target so that its last point sits on it. An mSpare of 2 means the
// tether has broken and leaves the plain trail, 1 allows it to break, and other values hold at any
// distance.
void uEffectVFR::updateTetheredTrail(Group& group, ParticleRecord& particle, u32 n, const ZeVector3& target,
                                     f32 breakDistance) {
  // The history is shifted in either state, so it stays current while the tether holds.
  updateTrail(group, particle, n);
  if (particle.mSpare == 2 || n < 2) return;
  const u32 k = particle.mKeySelect & 1;
  const ZeVector3 pos = particle.mPos[k];
  ZeVector4* history = getChainPoints(group, particle, 2, n);
  ZeVector4* rel = getChainPoints(group, particle, k, n);
  rel[0] = ZeVector4(0, 0, 0, 0);
  for (u32 i = 1; i + 1 < n; ++i) {
    const f32 t = f32(i) / f32(n - 1);
    // The square keeps the points near the particle close to the real trail: with 5 points, the
    // middle one has t = 0.5 and moves a quarter of the way to the target.
    const f32 w = t * t;
    rel[i] = point(xyz(history[i]) * (1.0f - w) + target * w - pos);
  }
  rel[n - 1] = point(target - pos);
  if (particle.mSpare == 1 && length(target - pos) > breakDistance) {
    // The bent trail becomes the free trail's history.
    for (u32 j = n - 1; j > 0; --j) history[j] = point(xyz(rel[j]) + pos);
    particle.mSpare = 2;
  }
}

void uEffectVFR::updateParticleChain(Group& group, ChainRecord& chain, ParticleRecord& particle, const u8* params,
                                     const ZeVector3& anchor, const ZeVector3& direction, u32 stepBits) {
  // The order of these fields fixes the slots stepChain reads: 0 for the length, 1 and 2 for the
  // forces, 3 for the blend. Where a curve is not found, its slot keeps its value.
  const u32 fields[4] = {PF::kLengthCurve, PF::kForceACurve, PF::kForceBCurve, PF::kBlendCurve};
  for (u32 i = 0; i < 4; ++i)
    if (const u8* c = getRecordCurve(group, at<s32>(params, fields[i]), EffectCurve::kFloatKeySize))
      chain.mCurveInput[i] = u16(getCurveFrameForRecord(at<u32>(c, 0), group, particle));
  stepChain(group, chain, params, anchor, direction, stepBits);
}

void uEffectVFR::updateChainPoints(Group& group, ParticleRecord& particle, u32 n, const u8* params,
                                   const ZeVector3& direction, u32 stepBits) {
  const u32 k = particle.mKeySelect & 1;
  auto* chain = reinterpret_cast<ChainRecord*>(getChainPoints(group, particle, 2, n));
  updateParticleChain(group, *chain, particle, params, particle.mPos[k], direction, stepBits);
  const ZeVector4* p = chain->positions(group);
  // The smaller count bounds the copy, because the chain's own point number may differ from n. The
  // points are already relative to mPos[k], which was the anchor of this step.
  std::copy(p, p + std::min<u32>(n, chain->mPointNum), getChainPoints(group, particle, k, n));
}

// Returns false when a value moved by its velocity reaches 0 or less; the vector is then not
// stepped, and updatePointChain places no points. A value from the curve is clamped at 0 and does
// not end the chain.
bool uEffectVFR::stepPointParams(Group& group, ParticleRecord& particle, PointParams& record, const u8* params) {
  const u32 k = particle.mKeySelect & 1;
  if (particle.mFlags & 0x100) {
    if (const u8* c = getRecordCurve(group, at<s32>(params, 76), EffectCurve::kFloatKeySize))
      record.mValue[k] = std::max(evalCurveFloat(c, getCurveFrameForRecord(at<u32>(c, 0), group, particle),
                                                 record.mValueVelocity),
                                  0.0f);
  } else if (particle.mFlags & 0x2) {
    record.mValue[k] = record.mValue[k ^ 1] + record.mValueVelocity;
    if (record.mValue[k] <= 0.0f) return false;
  }
  ZeVector3 vector = vec(record.mVector[k ^ 1]) + vec(record.mVectorVelocity);
  if (particle.mFlags & 0x80)
    if (const u8* c = getRecordCurve(group, at<s32>(params, 72), EffectCurve::kScaledVectorKeySize))
      evalCurveVectorSeeded(c, record.mVectorVelocity, &vector, getCurveFrameForRecord(at<u32>(c, 0), group, particle),
                            nullptr);
  store(record.mVector[k], vector);
  return true;
}

bool uEffectVFR::updatePointChain(u32 kind, Group& group, ParticleRecord& particle, u32 n, const u8* params,
                                  const ZeVector3& direction, u32 stepBits, f32 breakDistance) {
  if (n == 0) return true;
  switch (kind) {
    case 0: updateTrail(group, particle, n); return true;
    case 2: {
      // The tether's target without a generator strip: the strip state's
      // offset (behind the history) in the emitter, at the group's scale.
      const ZeVector4* state = getChainPoints(group, particle, 3, n);
      updateTetheredTrail(group, particle, n, transform(group.mMatrix, perAxis(xyz(*state), group.mScale)),
                          breakDistance);
      return true;
    }
    case 3: updateChainPoints(group, particle, n, params, direction, stepBits); return true;
    case 4: {
      // The line of chain shape 4, placed again from its stepped state.
      auto* frame = reinterpret_cast<ChainFrame*>(getChainPoints(group, particle, 2, n));
      // The state must be stepped before the points are placed, because the placing reads it.
      // Shape 6 also steps its jitter in between.
      if (!stepPointParams(group, particle, *reinterpret_cast<PointParams*>(frame), params)) return false;
      placeLinePoints(group, particle, n, params, *frame, direction, stepBits);
      return true;
    }
    case 6: {
      // The jagged line of chain shape 6.
      auto* state = reinterpret_cast<JaggedState*>(getChainPoints(group, particle, 3, n));
      if (!stepPointParams(group, particle, *reinterpret_cast<PointParams*>(state), params)) return false;
      stepTimedJitter(group, particle, n, params, *state);
      placeJaggedPoints(group, particle, n, params, *state, direction, stepBits);
      return true;
    }
    case 1: updateVectorPairPoints(group, particle, n, params, direction, stepBits); return true;
    case 5: updateChainKeys(group, particle, n, params, direction, stepBits); return true;
    default:  // slot 38
      updatePointsDefault(group, reinterpret_cast<u8*>(&particle), n, kind);
      return true;
  }
}

// The parameter step's record is the chain frame of shapes 4 and 6.
static_assert(sizeof(uEffectVFR::PointParams) == sizeof(uEffectVFR::ChainFrame) &&
              offsetof(uEffectVFR::PointParams, mValue) == offsetof(uEffectVFR::ChainFrame, mLength));

void uEffectVFR::stepTimedJitter(Group& group, ParticleRecord& particle, u32 n, const u8* params, JaggedState& state) {
  const u32 k = particle.mKeySelect & 1;
  const u8* curve = (particle.mFlags & 0x200)
                        ? getRecordCurve(group, at<s32>(params, ChainShapeField::kJitterCurve),
                                         EffectCurve::kScaledVectorKeySize)
                        : nullptr;
  // The curve gives the scale outright, with mJitterScaleSpeed as its seed. Otherwise that field
  // is the change per step added to the last key.
  if (curve) {
    ZeVector3 v;
    evalCurveVectorSeeded(curve, state.mJitterScaleSpeed, &v, getCurveFrameForRecord(at<u32>(curve, 0), group, particle),
                          nullptr);
    store(state.mJitterScale[k], v);
  } else {
    for (u32 a = 0; a < 3; ++a) state.mJitterScale[k][a] = state.mJitterScale[k ^ 1][a] + state.mJitterScaleSpeed[a];
  }
  // A count of 0 at birth never runs out.
  if (state.mCount == 0 || --state.mCount != 0) return;
  pickJitter(group, particle, n, params, state);
  state.mCount = pickInRange({at<u16>(params, ChainShapeField::kCount), at<u16>(params, ChainShapeField::kCount + 2)},
                             drawRandomWord());
}

// Whether the template's n points lie inside the group's particle block
// (the parameters are a sub-block of it).
static bool templateInside(const uEffectVFR::Group& group, const u8* params, u32 n) {
  const u8* block = group.mpParticleBlock;
  // The pointer is checked against both ends of the block before the subtraction, which would
  // otherwise wrap for an address below it.
  if (!block || params < block || params > block + group.mParticleRoom) return false;
  // A point takes 16 bytes. The sum is made in 64 bits because a large n would wrap in 32:
  // 0x10000000 points need 2^32 bytes, which would come out as 0.
  return u64(params - block) + uEffectVFR::TemplateField::kPoints + 16ull * n <= group.mParticleRoom;
}

void uEffectVFR::updateVectorPairPoints(Group& group, ParticleRecord& particle, u32 n, const u8* params,
                                        const ZeVector3& direction, u32 stepBits) {
  if (!templateInside(group, params, n)) return;
  auto& state = *reinterpret_cast<TemplateState*>(getChainPoints(group, particle, 2, n));
  const u32 k = particle.mKeySelect & 1;
  // Steps one pair of keys, from a curve or by its speed. The scale and the rotation have separate
  // flags, so one can follow a curve while the other moves steadily.
  const auto step = [&](u16 curveFlag, u32 curveField, f32 key[2][3], f32 speed[3]) {
    const u8* c = (particle.mFlags & curveFlag)
                      ? getRecordCurve(group, at<s32>(params, curveField), EffectCurve::kScaledVectorKeySize)
                      : nullptr;
    if (c) {
      ZeVector3 v;
      evalCurveVectorSeeded(c, speed, &v, getCurveFrameForRecord(at<u32>(c, 0), group, particle), nullptr);
      store(key[k], v);
    } else {
      for (u32 a = 0; a < 3; ++a) key[k][a] = key[k ^ 1][a] + speed[a];
    }
  };
  step(0x200, TemplateField::kScaleCurve, state.mScale, state.mScaleSpeed);
  step(0x80, TemplateField::kRotationCurve, state.mRotation, state.mRotationSpeed);
  placeTemplatePoints(group, particle, n, params, state, direction, stepBits);
}

// Places the points again from the state as it stands, without stepping any value or count, so it
// can run besides updatePointChain without advancing the chain twice. Kinds other than 1, 4 and 6
// are left alone.
void uEffectVFR::followChainPoints(u32 chainKind, Group& group, ParticleRecord& particle, u32 pointNum,
                                   const u8* chainParameters, const ZeVector3& direction, u32 stepBits) {
  // Types 12-14 hold the segment state, not point arrays.
  if (pointNum == 0 || !chainParameters || !group.mBlockOffset[0] || group.mParticleType >= 12) return;
  if (chainKind == 1 && templateInside(group, chainParameters, pointNum))
    placeTemplatePoints(group, particle, pointNum, chainParameters,
                        *reinterpret_cast<TemplateState*>(getChainPoints(group, particle, 2, pointNum)), direction,
                        stepBits);
  else if (chainKind == 4)
    placeLinePoints(group, particle, pointNum, chainParameters,
                    *reinterpret_cast<ChainFrame*>(getChainPoints(group, particle, 2, pointNum)), direction, stepBits);
  else if (chainKind == 6)
    placeJaggedPoints(group, particle, pointNum, chainParameters,
                      *reinterpret_cast<JaggedState*>(getChainPoints(group, particle, 3, pointNum)), direction,
                      stepBits);
}

// Moves the strands' bases with the particle, solves the strands and copies the result to the
// particle's keys. The bases come first because the solver takes each strand's point 0 as the move
// of its base.
void uEffectVFR::updateStrandChains(Group& group, ParticleRecord& particle, const ZeMatrix& matrix,
                                    const ZeVector3& direction, u32 stepBits) {
  StrandChain* arc = getStrandChain(group, particle);
  if (!arc) return;
  const u32 k = particle.mKeySelect & 1, n = arc->mChain.mPointNum, s = arc->strandNum();
  const ZeVector3 pos = particle.mPos[k];
  // The bases on the arc of the particle's matrix and width, as at birth.
  const u32 code = at<u32>(group.mpParticleBlock, ArcRecordField::kAxisCode) & 0xF;
  // The edges start at zero so that an axis code above 6 still gives the arc defined input.
  ZeVector3 edges[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  if (code <= 6)
    calcAxisEdges(code, matrix, edges, static_cast<OrientedParticle&>(particle).mKey[k].mWidth, arc->mPhases.mHeight);
  // A fixed buffer, so the strand number must not exceed 256.
  ZeVector3 bases[256];
  placeArcAnchors(pos, edges[0], edges[1], edges[3], s, arc->bulgeStep(), bases);
  const bool reset = mMode & kChainResetFlag;
  for (u32 j = 0; j < s; ++j) {
    ZeVector4* strand = arc->strand(j);
    ZeVector4& stored = strand[2 * n];
    // On a reset the stored base is set to the new one, which makes the move below zero.
    // resetChain later clears the velocities and positions but leaves this entry.
    if (reset) stored = point(bases[j]);
    // Point 0 gets the base's move in the frame of the old base: from (1, 0, 0) to (1, 2, 0) it is
    // (0, 2, 0). The new base must be stored after this, or the move would always be zero.
    strand[n] = point(bases[j] - xyz(stored));
    stored = point(bases[j]);
  }
  store(arc->mPhases.mDirection, edges[2]);
  updateParticleChain(group, arc->mChain, particle, group.mpParticleBlock + ArcRecordField::kStrand, pos, direction,
                      stepBits);
  for (u32 j = 0; j < s; ++j) {
    const ZeVector4* positions = arc->strand(j) + n;
    // Each strand has two key arrays in a row, so strand 3 uses arrays 6 and 7, and k picks the
    // one for this step.
    std::copy(positions, positions + n, getChainPoints(group, particle, 2 * j + k, n));
  }
}

// Returns null unless the motion kind is 4 and both the count byte and the whole chain fit their
// memory, so callers need just a null test before using the record.
uEffectVFR::ChainRecord* uEffectVFR::getGroupChain(const Group& group) {
  const u8* m = group.mpMotionBlock;
  if (group.mMotionKind != 4 || !m || !group.mpExtra || group.mMotionRoom <= kGroupStrandCount) return nullptr;
  const u32 n = m[kGroupStrandCount];
  if (n == 0 || group.mExtraSize < getGroupChainSize(n)) return nullptr;
  return reinterpret_cast<ChainRecord*>(group.mpExtra);
}

void uEffectVFR::resetGroupChain(Group& group) {
  if (ChainRecord* chain = getGroupChain(group))
    initStrandForGroup(reinterpret_cast<StrandState&>(*chain), group, group.mExtraSize);
}

void uEffectVFR::updateGroupChain(Group& group, ChainRecord& chain) {
  const u8* m = group.mpMotionBlock;
  // The whole parameter descriptor must lie in the motion block, because stepChain reads it
  // without checking. Modes other than 1 would pick the wrong frame and curve lookup.
  if (!m || group.mMotionRoom < kGroupStrandDescriptor + PF::kSize || chain.mMode != 1) return;
  const u8* params = m + kGroupStrandDescriptor;
  const u32 fields[4] = {PF::kLengthCurve, PF::kForceACurve, PF::kForceBCurve, PF::kBlendCurve};
  for (u32 i = 0; i < 4; ++i)
    if (const u8* c = getMotionCurve(group, at<s32>(params, fields[i]), EffectCurve::kFloatKeySize))
      chain.mCurveInput[i] = u16(getCurveFrameForGroup(at<u32>(c, 0), group));
  const ZeVector3 anchor(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
  // With the step bits at 0 the direction is not read as a move, so the (0, 0, 1) has no effect
  // and the forces come from their curves or kept directions.
  stepChain(group, chain, params, anchor, ZeVector3(0, 0, 1), 0);
}
