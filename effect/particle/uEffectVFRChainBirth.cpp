// The chain shapes of the point-chain move types: how the N points of a
// chain particle lie at birth. The per-step chain routines place the points
// again from the state left here (rotation, length, jitter), so the
// placement routines take the state and not the record's ranges.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "core/math/ZeMath.h"
#include "effect/particle/EffectBirthSteps.h"
#include "effect/particle/EffectChain.h"
#include "effect/particle/EffectFacing.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"
#include "geometry/ZeGeomMath.h"

namespace {

using effectbytes::at;

using Field = uEffectVFR::ChainShapeField;

using effectbirth::birthOnly;
using effectbirth::drawVector;
using effectbirth::pairAt;

// The OR is done in a wider integer type and cast back to 16 bits, so a bit above 0x8000 would be
// lost. Bits are added here and not cleared, and flags set by earlier birth steps survive.
void setFlag(uEffectVFR::ParticleRecord& particle, u32 bit) { particle.mFlags = u16(particle.mFlags | bit); }

ZeVector3 vec(const f32 v[3]) { return ZeVector3(v[0], v[1], v[2]); }

// p x the matrix's rotation rows (no translation).
ZeVector3 rotate(const ZeMatrix& m, const ZeVector3& p) {
  // Row-vector product: p.x weighs row 0, p.y row 1 and p.z row 2. Row 3 is left out, so the same
  // helper serves directions and offsets; a caller that needs a world position adds row 3 itself,
  // as initChainBend does for the rope's tail.
  return ZeVector3(p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x, p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y,
                   p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z);
}

// The points of both keys along the frame's line, each plus its jitter
// entry when there is a jitter array; the current key first.
void placeAlongLine(const uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, u32 n,
                    const u8* shapeRecord, const uEffectVFR::ChainFrame& frame, const ZeVector3& direction, u32 flags,
                    const ZeVector4* jitter) {
  // One word packs three codes of four bits: the axis in bits 0-3, then the two codes handed to
  // calcParticleMatrixRef in bits 4-7 and 8-11. A word of 0x215 gives axis code 5, then 1, then 2.
  // initChainFrame passes the same two upper codes to addAimAngles, so both places must agree on
  // the layout.
  const u32 word = at<u32>(shapeRecord, Field::kWord);
  ZeVector3 axis;
  uEffectVFR::getAxisByCode(&axis, word & 0xF);
  // The low bit of mKeySelect names the current key. With mKeySelect 3 the current key is 1, and
  // the loop places key 1 and then key 0. Both are placed at birth, so whichever key is read next
  // holds valid points.
  const u32 current = particle.mKeySelect & 1;
  for (u32 k = 0; k < 2; ++k) {
    const u32 b = k == 0 ? current : current ^ 1;
    ZeMatrix m;
    // The key's size goes in through the matrix here. placeTemplatePoints does it the other way:
    // it asks for a matrix of size 1 and multiplies the size into the points.
    unit.calcParticleMatrixRef(&m, group, particle.mSize[b], (word >> 4) & 0xF, vec(frame.mRotation[b]),
                               (word >> 8) & 0xF, direction, flags);
    // One point is the particle's own place, whatever the length.
    const f32 spacing = n > 1 ? frame.mLength[b] / f32(n - 1) : 0.0f;
    ZeVector4* points = uEffectVFR::getChainPoints(group, particle, b, n);
    for (u32 i = 0; i < n; ++i) {
      // Point 0 lies at the origin and the last point at the full length: 5 points over a length
      // of 8 are spaced 2 apart and lie at 0, 2, 4, 6 and 8. The jitter is added before the
      // rotation, so it is meant in the line's own axes and turns with the line.
      ZeVector3 p = axis * (spacing * f32(i));
      if (jitter) p = p + ZeVector3(jitter[i].x, jitter[i].y, jitter[i].z);
      const ZeVector3 q = rotate(m, p);
      // The results are offsets from the particle: neither its position nor the matrix's
      // translation is added.
      points[i] = ZeVector4(q.x, q.y, q.z, 0.0f);
    }
  }
}

}  // namespace

// Picks the birth shape and makes sure its record is long enough to be read. For the shapes that
// lay out points, a missing or short record falls back to the collapsed chain, so the point block
// is filled either way. The particle's size and position must be set before the call, because the
// placement routines read mSize and mPos.
void uEffectVFR::initChainShape(Group& group, ParticleRecord& particle, u32 shape, u32 n, const u8* shapeRecord,
                                u32 shapeRoom, const ZeVector3& direction, u32 flags, f32* chainLength,
                                const u8* positionBlock) {
  // A chain without points has no point block to lay out (the group build
  // refuses such an entry).
  if (n == 0 || !group.mBlockOffset[0]) return;
  const bool hasRecord = shapeRecord != nullptr;
  switch (shape) {
    case 0: initChainCollapsed(particle, group, n); break;
    // The 8 bytes cover the one pair of floats that initChainCollapsedRef reads from the start of
    // the record.
    case 2:
      if (hasRecord && shapeRoom >= 8)
        initChainCollapsedRef(group, particle, n, chainLength, shapeRecord, positionBlock);
      else
        initChainCollapsed(particle, group, n);
      break;
    case 4:
      if (hasRecord && shapeRoom >= Field::kLineRoom)
        initChainLine(particle, group, n, shapeRecord, direction, flags);
      else
        initChainCollapsed(particle, group, n);
      break;
    case 5: {
      // The flag tells the draw the block is a state, not points; the
      // state's kind and parameter are the chain word's last two bytes.
      setFlag(particle, kChainSegmentState);
      const u32 word = getChainWordAt(group.mParticleType);
      // The comparison is strict because the room is a byte count and kArgument the offset of a
      // byte still to be read: if that byte is at offset 19, the block must have at least 20
      // bytes. The shape record's own length is checked later, per kind, in initChainSegment.
      if (hasRecord && group.mpParticleBlock && group.mParticleRoom > word + ChainField::kArgument)
        initChainSegment(group, particle, group.mpParticleBlock[word + ChainField::kVariant],
                         group.mpParticleBlock[word + ChainField::kArgument], n, shapeRecord, shapeRoom, direction,
                         flags);
      break;
    }
    case 6:
      if (hasRecord && shapeRoom >= Field::kJaggedRoom)
        initChainJagged(shapeRecord, group, particle, n, direction, flags);
      else
        initChainCollapsed(particle, group, n);
      break;
    case 3:
      if (hasRecord && shapeRoom >= StrandField::kSize)
        initChainStrand(particle, flags, group, n, shapeRecord, direction);
      else
        initChainCollapsed(particle, group, n);
      break;
    case 1:
      // The template carries 16 bytes for each point, so 4 points need 64 bytes behind kPoints.
      // The sum is taken in 64 bits so that a large n cannot wrap round and pass the test.
      if (hasRecord && u64(shapeRoom) >= TemplateField::kPoints + 16ull * n)
        initChainTemplate(shapeRecord, group, particle, n, direction, flags);
      else
        initChainCollapsed(particle, group, n);
      break;
    // A shape number without a case of its own is passed on with the number itself, and without
    // the shape record.
    default: initChainCustom(group, particle, n, shape); break;
  }
}

void uEffectVFR::initChainTemplate(const u8* r, Group& group, ParticleRecord& particle, u32 n,
                                   const ZeVector3& direction, u32 flags) {
  using TF = TemplateField;
  // The state is built in a zeroed local and copied into the particle in one go. Placement then
  // works from the same values that the particle keeps, so placing again from the stored state
  // starts from the same scale and rotation.
  TemplateState state{};
  drawVector(*this, group, particle, r, TF::kScale, TF::kScaleSpeed, at<s32>(r, TF::kScaleCurve), 0x200, state.mScale,
             state.mScaleSpeed);
  drawVector(*this, group, particle, r, TF::kRotation, TF::kRotationSpeed, at<s32>(r, TF::kRotationCurve), 0x80,
             state.mRotation, state.mRotationSpeed);
  const u32 word = at<u32>(r, TF::kWord);
  // This must follow the rotation draw, because it works on the angles drawVector has just written
  // to state.mRotation.
  effectbirth::addAimAngles(*this, group, direction, flags, (word >> 4) & 0xF, (word >> 8) & 0xF, state.mRotation);
  // Block indices count runs of n points: 0 and 1 are the two keys, so index 2 starts right behind
  // them. A template has no anchors or jitter there, which leaves that place free for the state.
  std::memcpy(static_cast<void*>(getChainPoints(group, particle, 2, n)), &state, sizeof state);
  placeTemplatePoints(group, particle, n, r, state, direction, flags);
}

// Scales each template point per axis, then by the particle's size, then turns it. A template x of
// 2 with a scale of 0.5 and a size of 3 becomes 3 before the rotation.
void uEffectVFR::placeTemplatePoints(Group& group, ParticleRecord& particle, u32 n, const u8* r,
                                     const TemplateState& state, const ZeVector3& direction, u32 flags) {
  const u32 word = at<u32>(r, TemplateField::kWord);
  const u32 current = particle.mKeySelect & 1;
  for (u32 k = 0; k < 2; ++k) {
    const u32 b = k == 0 ? current : current ^ 1;
    ZeMatrix m;
    // The size passed is 1 because the loop below multiplies by mSize itself; passing mSize here
    // as well would apply it twice.
    calcParticleMatrixRef(&m, group, 1.0f, (word >> 4) & 0xF, vec(state.mRotation[b]), (word >> 8) & 0xF, direction,
                          flags);
    const f32 size = particle.mSize[b];
    ZeVector4* points = getChainPoints(group, particle, b, n);
    for (u32 i = 0; i < n; ++i) {
      // Template points are 16 bytes apart, but just the first three floats of each are read.
      const u32 at16 = TemplateField::kPoints + 16 * i;
      const ZeVector3 p(at<f32>(r, at16) * state.mScale[b][0] * size, at<f32>(r, at16 + 4) * state.mScale[b][1] * size,
                        at<f32>(r, at16 + 8) * state.mScale[b][2] * size);
      const ZeVector3 q = rotate(m, p);
      points[i] = ZeVector4(q.x, q.y, q.z, 0.0f);
    }
  }
}

// Puts both keys' offsets at zero and writes the particle's position into a third run of n points,
// the anchors. The point block therefore has to hold 3 * n points even for this simplest shape.
void uEffectVFR::initChainCollapsed(ParticleRecord& particle, Group& group, u32 n) {
  ZeVector4* keys = getChainPoints(group, particle, 0, n);
  ZeVector4* anchors = getChainPoints(group, particle, 2, n);
  const ZeVector3& pos = particle.mPos[0];
  for (u32 i = 0; i < n; ++i) {
    // Key 1 starts n points after key 0, so a single pointer reaches both.
    keys[i] = keys[n + i] = ZeVector4(0, 0, 0, 0);
    anchors[i] = ZeVector4(pos.x, pos.y, pos.z, 0.0f);
  }
}

void uEffectVFR::initChainCollapsedRef(Group& group, ParticleRecord& particle, u32 n, f32* chainLength,
                                       const u8* shapeRecord, const u8* positionBlock) {
  // The length is drawn once and handed back through chainLength when the caller has a field for
  // it. The points themselves still start collapsed; what the length changes here is mSpare, which
  // is 1 for a positive length and 0 otherwise.
  const f32 length = pairAt(*this, shapeRecord, 0);
  if (chainLength) *chainLength = length;
  initChainCollapsed(particle, group, n);
  particle.mSpare = length > 0.0f ? 1 : 0;
  // Without a position block the run behind the anchors stays unwritten, while the points and
  // anchors are already valid.
  if (!positionBlock) return;
  // The position block's place and its last four words; its fourth word
  // (the place's padding) is not kept.
  u8* state = reinterpret_cast<u8*>(getChainPoints(group, particle, 3, n));
  std::memcpy(state, positionBlock, 12);
  // The state is 28 bytes: source bytes 0-11 stay in place and source bytes 16-31 move down to
  // 12-27. The caller's block must therefore have 32 readable bytes. The state sits at index 3
  // because index 2 holds the anchors that initChainCollapsed wrote.
  std::memcpy(state + 12, positionBlock + 16, 16);
}

// Draws the rotation and length that the line and jagged shapes have in common; initChainJagged
// passes its larger state as the ChainFrame. The length comes from a curve if the record refers to
// one, otherwise from a range, and both keys start with the same value.
void uEffectVFR::initChainFrame(Group& group, ParticleRecord& particle, const u8* r, ChainFrame* state,
                                const ZeVector3& direction, u32 flags) {
  drawVector(*this, group, particle, r, Field::kRotation, Field::kRotationSpeed, at<s32>(r, Field::kRotationCurve),
             0x80, state->mRotation, state->mRotationSpeed);
  const u32 word = at<u32>(r, Field::kWord);
  effectbirth::addAimAngles(*this, group, direction, flags, (word >> 4) & 0xF, (word >> 8) & 0xF, state->mRotation);
  if (const u8* curve = getRecordCurve(group, at<s32>(r, Field::kLengthCurve), EffectCurve::kFloatKeySize)) {
    const f32 key = drawRandomUnit();
    const f32 length =
        std::max(evalCurveFloat(curve, getCurveFrameForRecord(at<u32>(curve, 0), group, particle), key), 0.0f);
    state->mLength[0] = state->mLength[1] = length;
    // A curve that runs on past birth needs its random key again, so mLengthSpeed holds the key
    // instead of a speed and flag 0x100 marks that meaning. The early return keeps the speed draw
    // below from overwriting it. A birth-only curve falls through: its length is kept and the
    // speed comes from the record.
    if (!birthOnly(curve)) {
      setFlag(particle, 0x100);
      state->mLengthSpeed = key;
      return;
    }
  } else {
    state->mLength[0] = state->mLength[1] = pairAt(*this, r, Field::kLength);
  }
  state->mLengthSpeed = pairAt(*this, r, Field::kLengthSpeed);
  // Flag 0x2 marks mLengthSpeed as a real speed, and it stays off when the speed is exactly 0.
  if (state->mLengthSpeed != 0.0f) setFlag(particle, 0x2);
}

// The frame is stored at index 2, directly behind the two keys, since a line has no jitter run.
// The placement works from the local copy, which has the same contents.
void uEffectVFR::initChainLine(ParticleRecord& particle, Group& group, u32 n, const u8* shapeRecord,
                               const ZeVector3& direction, u32 flags) {
  auto* state = reinterpret_cast<ChainFrame*>(getChainPoints(group, particle, 2, n));
  ChainFrame frame{};
  initChainFrame(group, particle, shapeRecord, &frame, direction, flags);
  std::memcpy(static_cast<void*>(state), &frame, sizeof frame);
  placeLinePoints(group, particle, n, shapeRecord, frame, direction, flags);
}

void uEffectVFR::placeLinePoints(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord,
                                 const ChainFrame& frame, const ZeVector3& direction, u32 flags) {
  placeAlongLine(*this, group, particle, n, shapeRecord, frame, direction, flags, nullptr);
}

// Two things lie behind the keys here: the jitter offsets at index 2 and the state at index 3. The
// order of the steps matters, because pickJitter needs the drawn length, scale and amplitudes, and
// placeJaggedPoints reads the offsets that pickJitter wrote.
void uEffectVFR::initChainJagged(const u8* r, Group& group, ParticleRecord& particle, u32 n,
                                 const ZeVector3& direction, u32 flags) {
  JaggedState state{};
  initChainFrame(group, particle, r, &state, direction, flags);
  drawVector(*this, group, particle, r, Field::kJitterScale, Field::kJitterScaleSpeed, at<s32>(r, Field::kJitterCurve),
             0x200, state.mJitterScale, state.mJitterScaleSpeed);
  for (u32 a = 0; a < 3; ++a) state.mAmplitude[a] = pairAt(*this, r, Field::kAmplitude + 8 * a);
  // The group's counter is noted after the frame, scale and amplitude draws, and before the count
  // and the offsets are drawn. Moving this line would store a different stage of the birth.
  state.mDrawCursor = group.mRandomCounter;
  state.mCount = pickInRange({at<u16>(r, Field::kCount), at<u16>(r, Field::kCount + 2)}, drawRandomWord());
  std::memcpy(static_cast<void*>(getChainPoints(group, particle, 3, n)), &state, sizeof state);
  pickJitter(group, particle, n, r, state);
  placeJaggedPoints(group, particle, n, r, state, direction, flags);
}

// Fills one random offset per point and pins both ends at zero, so the jagged line still starts
// and ends where the straight one would. The offsets are drawn from the current key's values, and
// both keys are then placed with them.
void uEffectVFR::pickJitter(Group& group, ParticleRecord& particle, u32 n, const u8* r, const JaggedState& state) {
  ZeVector4* jitter = getChainPoints(group, particle, 2, n);
  // This needs at least one point, which initChainShape ensures by returning early for n of 0.
  // With n of 1 both indices name the same entry.
  jitter[0] = jitter[n - 1] = ZeVector4(0, 0, 0, 0);
  // With one or two points there is nothing between the ends to move, and no random numbers are
  // spent.
  if (n < 3) return;
  const u32 b = particle.mKeySelect & 1;
  const f32 size = particle.mSize[b];
  ZeVector3 s(state.mJitterScale[b][0] * state.mAmplitude[0] * size, state.mJitterScale[b][1] * state.mAmplitude[1] * size,
              state.mJitterScale[b][2] * state.mAmplitude[2] * size);
  const u32 options = at<u32>(r, Field::kJitterFlags);
  // The three ranges are shrunk together, so their proportions stay: ranges (3, 4, 0) have length
  // 5, and with a spacing of 2 they become (1.2, 1.6, 0).
  if (options & Field::kSpacingLimit) {
    // No offset reaches past the next point.
    const f32 spacing = state.mLength[b] / f32(n - 1);
    const f32 len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
    if (len > spacing) s = s * (spacing / len);
  }
  const f32 c0 = at<f32>(r, Field::kEase), c1 = at<f32>(r, Field::kEase + 4);
  const f32 h = f32(n - 1) * 0.5f;
  for (u32 i = 1; i + 1 < n; ++i) {
    // Taking 0.5 off a unit draw centres the offset on the line, so it reaches at most half of s
    // to either side. The three draws are separate statements because C++ does not fix the order
    // in which call arguments are evaluated, and the sequence x, y, z should not depend on that.
    const f32 x = drawRandomUnit() - 0.5f;
    const f32 y = drawRandomUnit() - 0.5f;
    const f32 z = drawRandomUnit() - 0.5f;
    f32 e = 1.0f;
    if (options & Field::kEnvelope) {
      const f32 fi = f32(i);
      // The ease input rises from the ends to 1 in the middle. With 5 points h is 2, and points 1,
      // 2 and 3 get 0.5, 1 and 0.5. With 6 points h is 2.5, and points 1 to 4 get 0.4, 0.8, 0.8
      // and 0.4.
      e = evalEaseCurve(c0, c1, fi < h ? fi / h : 1.0f - (fi - h) / h);
    }
    jitter[i] = ZeVector4(x * s.x * e, y * s.y * e, z * s.z * e, 0.0f);
  }
}

void uEffectVFR::placeJaggedPoints(Group& group, ParticleRecord& particle, u32 n, const u8* shapeRecord,
                                   const JaggedState& state, const ZeVector3& direction, u32 flags) {
  placeAlongLine(*this, group, particle, n, shapeRecord, state, direction, flags, getChainPoints(group, particle, 2, n));
}

// ---- Shape 5's segment states.
namespace {

ZeVector3 perAxis3(const ZeVector3& a, const ZeVector3& b) { return ZeVector3(a.x * b.x, a.y * b.y, a.z * b.z); }
void put3(f32 out[3], const ZeVector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
f32 length3(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// Each kind is matched with two sizes: how much of the shape record it reads and how much of the
// point block its state takes. The curve kind needs room just up to mAmplitudeKey, because
// initChainAimed touches nothing behind that; the jitter kind needs the whole CurvePart.
void uEffectVFR::initChainSegment(Group& group, ParticleRecord& particle, u32 kind, u32 parameter, u32 n,
                                  const u8* r, u32 room, const ZeVector3& direction, u32 flags) {
  // The state is what the per-frame chain of the kind reads; a particle
  // record that cannot hold it is left alone.
  const auto fits = [&](size_t size) { return size <= getPointBlockRoom(group); };
  if (kind == EffectChain::Record::kRope && room >= ChainBendField::kSize && fits(sizeof(EffectChain::RopePart)))
    initChainBend(group, particle, r, n, parameter, direction, flags);
  else if (kind == EffectChain::Record::kCurve && room >= ChainAimField::kAimedSize &&
           fits(offsetof(EffectChain::CurvePart, mAmplitudeKey)))
    initChainAimed(group, particle, r, direction, flags);
  else if (kind == EffectChain::Record::kJitter && room >= ChainAimField::kSpinSize &&
           fits(sizeof(EffectChain::CurvePart)))
    initChainAimedEx(group, particle, r, direction, flags);
}

// The volume is six floats taken from the record bytes by memcpy, which avoids relying on their
// alignment. The serial and count go to calcShapeOffset with a neutral scale of 1, and the offset
// is added last, so the volume's size does not affect it.
ZeVector3 uEffectVFR::pickPointInVolume(u32 serial, const u8* volume, u32 kind, u32 count, const ZeVector3& offset) {
  f32 size[6];
  std::memcpy(size, volume, sizeof size);
  ZeVector3 p(0, 0, 0);
  calcShapeOffset(serial, size, kind, count, ZeVector3(1, 1, 1), &p);
  return p + offset;
}

void uEffectVFR::initChainBend(Group& group, ParticleRecord& particle, const u8* r, u32 n, u32 parameter,
                               const ZeVector3& direction, u32 flags) {
  using BF = ChainBendField;
  using Rope = EffectChain::RopePart;
  // For the segment state the particle's point block holds this structure from its very start,
  // where other shapes keep key 0's points. The point count is used further down just to spread
  // the wind falloff.
  auto& part = *reinterpret_cast<Rope*>(getChainPoints(group, particle, 0, n));
  // Resetting the whole part first gives defined values to fields that some paths skip, such as
  // the wind factor when the wind option is off or the release count when no end is to be let go.
  part = Rope{};
  part.mAnchorFlags = Rope::kTailAnchored | Rope::kBothAnchored;
  part.mWarmUpNum = at<u16>(r, BF::kWarmUp);
  // An end that is let go after a countdown; a countdown of 0 lets it go
  // at once.
  if (parameter & 0x3) {
    // Bit 0 takes precedence over bit 1. If the count comes out as 0, a parameter of 1 or 3 drops
    // kBothAnchored at once and a parameter of 2 drops kTailAnchored. With another count both
    // flags stay up and the count is stored.
    part.mReleaseCount = u16(pickInRange({at<u16>(r, BF::kRelease), at<u16>(r, BF::kRelease + 2)}, drawRandomWord()));
    if (part.mReleaseCount == 0)
      part.mAnchorFlags = u16(part.mAnchorFlags & ~((parameter & 0x1) ? Rope::kBothAnchored : Rope::kTailAnchored));
  }
  const ZeVector3 tail = pickPointInVolume(particle.mEmitIndex, r + BF::kVolume, at<u32>(r, BF::kVolumeKind),
                                           at<u32>(r, BF::kSerialCount), group.mPosOffset);
  put3(part.mTail, tail);
  if (parameter & 0x4) {
    // The rope spans the particle and its tail, the extra length its slack;
    // it closes in on a new span by 1 / (segments + 1) a step.
    const f32 extra = pairAt(*this, r, BF::kExtraLength);
    // The stored tail stays relative to the group's matrix. To measure the span it is turned and
    // moved into the world here, where the particle's position already is.
    const ZeVector3 world = rotate(group.mMatrix, tail) +
                            ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
    // With a span of 10 and an extra length of 2 both keys start at 12. mLengthVelocity then holds
    // the extra length and not a speed, so a reader has to know which of the branches filled it.
    part.mLength[0] = part.mLength[1] = length3(world - particle.mPos[0]) + extra;
    part.mLengthVelocity = extra;
    const u32 segments = pickInRange({at<u16>(r, BF::kSegments), at<u16>(r, BF::kSegments + 2)}, drawRandomWord());
    // The added 1 keeps the divisor above zero: 0 segments give a rate of 1, and 4 segments give
    // 0.2.
    part.mFollowRate = 1.0f / f32(segments + 1);
  } else {
    const u8* curve = getRecordCurve(group, at<s32>(r, BF::kLengthCurve), EffectCurve::kFloatKeySize);
    if (curve) {
      const f32 key = drawRandomUnit();
      part.mLength[0] = part.mLength[1] =
          std::max(evalCurveFloat(curve, getCurveFrameForRecord(at<u32>(curve, 0), group, particle), key), 0.0f);
      // mLengthVelocity serves as the curve's random key as long as kLengthCurve is set. For a
      // birth-only curve the flag stays off, and the block below replaces the key with a drawn
      // speed while keeping the curve's length.
      part.mLengthVelocity = key;
      if (!birthOnly(curve)) part.mAnchorFlags |= Rope::kLengthCurve;
    }
    if (!(part.mAnchorFlags & Rope::kLengthCurve)) {
      if (!curve) part.mLength[0] = part.mLength[1] = std::max(pairAt(*this, r, BF::kLength), 0.0f);
      part.mLengthVelocity = pairAt(*this, r, BF::kLengthSpeed);
      if (part.mLengthVelocity != 0.0f) part.mAnchorFlags |= Rope::kLengthMoves;
    }
  }
  part.mForceScale = pairAt(*this, r, BF::kForceScale);
  part.mDamping = pairAt(*this, r, BF::kDamping);
  part.mStiffness = pairAt(*this, r, BF::kStiffness);
  const u32 options = r[BF::kFlags], codes = at<u16>(r, BF::kCodes);
  if (options & BF::kWind) {
    part.mWindFactor = pairAt(*this, r, BF::kWindFactor);
    const f32 falloff = pairAt(*this, r, BF::kWindFalloff);
    // The drawn falloff is meant for the whole rope and is stored per point step: 0.8 over 5
    // points becomes 0.2. A single point has no step, and the test avoids dividing by zero.
    part.mWindFalloff = n > 1 ? falloff / f32(n - 1) : 0.0f;
  }
  // A force's direction: the spawn direction, or its angles (curve or
  // ranges) on its axis code; kept as picked, then in the world.
  const auto force = [&](u32 spawnBit, u32 scaledBit, u32 curveField, u16 curveFlag, u32 rangeField, u32 code,
                         const ZeMatrix& frame, f32 random[3], f32 local[3], f32 world[2][3]) {
    ZeVector3 d;
    if ((flags & kDirValid) && (options & spawnBit)) {
      d = direction;
    } else {
      ZeVector3 angles;
      if (const u8* c = getRecordCurve(group, at<s32>(r, curveField), EffectCurve::kScaledVectorKeySize)) {
        // The three keys go into the state, so a curve that runs on can be evaluated again with
        // the same random choice. The flag is raised for just such a curve; a birth-only one
        // leaves its first result in place.
        for (u32 a = 0; a < 3; ++a) random[a] = drawRandomUnit();
        evalCurveVectorSeeded(c, random, &angles, getCurveFrameForRecord(at<u32>(c, 0), group, particle), nullptr);
        if (!birthOnly(c)) part.mAnchorFlags |= curveFlag;
      } else {
        angles = ZeVector3(pairAt(*this, r, rangeField), pairAt(*this, r, rangeField + 8),
                           pairAt(*this, r, rangeField + 16));
      }
      rotateAxisByAngles((code >> 4) & 0xF, angles, &d, code & 0xF);
    }
    put3(local, d);
    // A world direction is scaled by the group's scale per axis and not turned. Anything else is
    // turned by the frame, unless the record's scaled option asks for the first treatment too. The
    // value before this step was stored in local, so the world value can be worked out again when
    // the frame moves.
    const ZeVector3 w = ((flags & kDirWorld) || (options & scaledBit)) ? perAxis3(d, group.mScale) : rotate(frame, d);
    // Both world entries start equal, so the first blend between them shows no jump.
    put3(world[0], w);
    put3(world[1], w);
  };
  // The two forces differ in their frame as well as their fields: the first uses the particle
  // matrix, the second the group's matrix. The low byte of codes serves the first and the high
  // byte the second. For 0x3412 the first gets axis 2 and order 1, the second axis 4 and order 3.
  force(BF::kStartSpawn, BF::kStartScaled, BF::kStartCurve, Rope::kForceACurve, BF::kStartAngles, codes & 0xFF,
        group.mParticleMatrix, part.mForceARandom, part.mLocalForceA, part.mForceA);
  force(BF::kEndSpawn, BF::kEndScaled, BF::kEndCurve, Rope::kForceBCurve, BF::kEndAngles, (codes >> 8) & 0xFF,
        group.mMatrix, part.mForceBRandom, part.mLocalForceB, part.mForceB);
}

void uEffectVFR::initChainAimed(Group& group, ParticleRecord& particle, const u8* r, const ZeVector3& direction,
                                u32 flags) {
  using AF = ChainAimField;
  // The curve's part ends before the amplitude keys (its point block is
  // sized so); the jitter's fields after it are the spin's.
  auto& part = *reinterpret_cast<EffectChain::CurvePart*>(getChainPoints(group, particle, 0, 1));
  // The clear stops at mAmplitudeKey because the point block may end there for this kind; clearing
  // the full CurvePart could write past it.
  std::memset(static_cast<void*>(&part), 0, offsetof(EffectChain::CurvePart, mAmplitudeKey));
  const u32 word = at<u32>(r, AF::kWord);
  // Reads four bits for each code, with the shape taken from bits 12-15 further down. A word of
  // 0x3125 means axis 5, order 2, mode 1 and shape 3.
  const u32 axisCode = word & 0xF, order = (word >> 4) & 0xF, mode = (word >> 8) & 0xF;
  const ZeMatrix& frame = group.mParticleMatrix;
  ZeVector3 angles(0, 0, 0);
  // Mode 6 turns aiming off even when a valid spawn direction is given. Aiming spends no random
  // draws on the angles and leaves the angular velocity at the zero written above.
  if (mode != 6 && (flags & kDirValid)) {
    // Aimed: the angles that turn the axis onto the spawn direction, taken
    // into the particle space first when it is a world direction.
    ZeVector3 d = direction;
    if (flags & kDirWorld) {
      // Undoes the frame and then the group's scale: a component of 4 under a scale of 2 becomes
      // 2. An axis with scale 0 is not divided, which would give an infinite or undefined
      // component.
      d = rotate(ZeGeomMath::inverse(frame), d);
      for (u32 a = 0; a < 3; ++a)
        if (group.mScale[a] != 0.0f) d[a] /= group.mScale[a];
    }
    const f32 len = length3(d);
    // A direction too short to have a reliable heading is passed on without being normalised,
    // which avoids a division by a value near zero.
    if (len >= 1.1920929e-7f) d = d * (1.0f / len);
    ZeVector3 axis;
    getAxisByCode(&axis, axisCode);
    // The angles are taken in the same order that rotateAxisByAngles uses below, with the same
    // axis code. A mismatch between the two would bend the chain in another direction than the one
    // aimed at.
    quatToEuler(effectmath::facingQuat(axis, d), order, &angles);
  } else {
    f32 keys[2][3];
    drawVector(*this, group, particle, r, AF::kAngles, AF::kAngularSpeeds, at<s32>(r, AF::kAngleCurve), 0x80, keys,
               part.mBendAngularVelocity);
    // drawVector fills two keys, but the state has room for one set of bend angles, so the first
    // is taken.
    angles = vec(keys[0]);
  }
  put3(part.mBendAngles, angles);
  ZeVector3 bend;
  rotateAxisByAngles(order, angles, &bend, axisCode);
  put3(part.mBend[0], rotate(frame, bend));
  put3(part.mBend[1], rotate(frame, bend));
  part.mShape = u16((word >> 12) & 0xF);
  part.mRegenerate = 0;
  part.mAmplitude = pairAt(*this, r, AF::kAmplitude);
  put3(part.mEnd, pickPointInVolume(particle.mEmitIndex, r + AF::kVolume, at<u32>(r, AF::kVolumeKind),
                                    at<u32>(r, AF::kSerialCount), group.mPosOffset));
}

// Extends the aimed state, so initChainAimed has to run first: it clears the common part and sets
// mRegenerate to 0, and doing that later would wipe the bit set here. The amplitude keys lie
// behind the cleared part and are filled by the last draw.
void uEffectVFR::initChainAimedEx(Group& group, ParticleRecord& particle, const u8* r, const ZeVector3& direction,
                                  u32 flags) {
  using AF = ChainAimField;
  initChainAimed(group, particle, r, direction, flags);
  auto& part = *reinterpret_cast<EffectChain::CurvePart*>(getChainPoints(group, particle, 0, 1));
  for (u32 a = 0; a < 3; ++a) part.mAmplitudeFactor[a] = pairAt(*this, r, AF::kFactors + 8 * a);
  // Noted after the three factor draws and before the regenerate count and the amplitude keys are
  // drawn.
  part.mRandomCounter = group.mRandomCounter;
  part.mRegenerate = u16(part.mRegenerate | 1);
  part.mRegenerateCount =
      pickInRange({at<u16>(r, AF::kRegenerate), at<u16>(r, AF::kRegenerate + 2)}, drawRandomWord());
  drawVector(*this, group, particle, r, AF::kAmplitudeRange, AF::kAmplitudeSpeeds, at<s32>(r, AF::kAmplitudeCurve),
             0x200, part.mAmplitudeKey, part.mAmplitudeVelocity);
}

// ---- Strands.
namespace {

using SF = uEffectVFR::StrandField;
using Strand = uEffectVFR::StrandState;

ZeVector3 xyz(const ZeVector4& v) { return ZeVector3(v.x, v.y, v.z); }
// The w component is carried over, so a relaxation pass leaves whatever a point stores there
// untouched.
void setXyz(ZeVector4& v, const ZeVector3& p) { v = ZeVector4(p.x, p.y, p.z, v.w); }
void store(f32 out[3], const ZeVector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
f32 length(const ZeVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
ZeVector3 perAxis(const ZeVector3& a, const ZeVector3& b) { return ZeVector3(a.x * b.x, a.y * b.y, a.z * b.z); }
// A vector too short to have a direction stays as it is.
ZeVector3 normalOrSelf(const ZeVector3& v) {
  const f32 len = length(v);
  return len < 1.1920929e-7f ? v : v * (1.0f / len);
}

// The one pass the relaxation variants share; `force(i)` and `drift(i)`
// give point i's force and its drift move.
template <class Force, class Drift>
void relaxPass(ZeVector4* v, ZeVector4* p, Strand& state, f32 x, Force force, Drift drift) {
  const u32 n = state.mPointNum;
  f32 total = 0.0f;
  // Point 0 is the anchor and is left alone. The pass runs from the anchor to the tip, and each
  // point is measured against a predecessor that this same pass has already moved. Reversing the
  // loop would change the result.
  for (u32 i = 1; i < n; ++i) {
    // mDamping is the share of the old velocity that is kept: 0.9 keeps nine tenths of it, 0
    // forgets it.
    ZeVector3 vi = force(i) + xyz(v[i]) * state.mDamping;
    ZeVector3 d = xyz(p[i - 1]) - xyz(p[i]);
    f32 len = length(d);
    // A spring that pulls but does not push: it acts only beyond the rest spacing x. With x of 2,
    // a distance of 3 and a stiffness of 0.5 it adds 0.5 toward the previous point.
    if (len > x) vi += d * ((len - x) / len * state.mStiffness);
    ZeVector3 pi = xyz(p[i]) + vi + drift(i);
    d = xyz(p[i - 1]) - pi;
    len = length(d);
    // Pulls a stretched segment in and pushes a squeezed one out.
    if (len > 1e-8f) {
      // This correction restores the exact spacing. With x of 2, a point at distance 3 moves 1
      // inward, and one at distance 1.5 moves 0.5 outward. The position takes the whole move, the
      // velocity just the stiffness share of it.
      const ZeVector3 w = d * ((len - x) / len);
      pi += w;
      vi += w * state.mStiffness;
    }
    setXyz(v[i], vi);
    setXyz(p[i], pi);
    // Measured after the correction, so the sum comes close to (n - 1) * x; points that lie on top
    // of each other are left uncorrected and add almost nothing.
    total += length(xyz(p[i - 1]) - pi);
  }
  state.mTotalLength = total;
}

ZeVector3 noDrift(u32) { return ZeVector3(0, 0, 0); }

// The drift of point i: the full drift at the tip, one taper less a point
// toward the anchor.
auto taperedDrift(const ZeVector3& g, const Strand& state) {
  // With a taper of 0.1 and 5 points, point 4 gets the full drift and point 1 gets 0.7 of it. The
  // closure holds references, so it may be used just while the drift vector and the state are
  // alive, as in the relaxation calls below.
  return [&g, &state](u32 i) {
    return g * (state.mDriftStrength * (1.0f - state.mDriftTaper * f32(state.mPointNum - i - 1)));
  };
}
auto bentForce(const ZeVector3& start, const ZeVector3& end, const Strand& state) {
  // The end goes in before the start, the same order buildStrand uses for the steps of its rest
  // shape. Both must stay alike, otherwise the force would bend the strand the opposite way to its
  // rest shape.
  return [&start, &end, &state](u32 i) {
    ZeVector3 f;
    uEffectVFR::lerpPosition3(end, start, state.mBendBias, &f, i, state.mPointNum - 1u);
    return f;
  };
}

}  // namespace

// The four plain variants share relaxPass and differ in two choices: one force for the whole
// strand or a blend from start to end, and drift or none. x is the rest spacing between
// neighbours, already scaled.
void uEffectVFR::relaxStrand(ZeVector4* velocities, ZeVector4* positions, StrandState& state, const ZeVector3& force,
                             f32 x) {
  relaxPass(velocities, positions, state, x, [&force](u32) { return force; }, noDrift);
}

void uEffectVFR::relaxStrandDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                                  ZeVector4* positions, const ZeVector3& force, f32 x) {
  relaxPass(velocities, positions, state, x, [&force](u32) { return force; }, taperedDrift(drift, state));
}

void uEffectVFR::relaxStrandShaped(StrandState& state, ZeVector4* velocities, ZeVector4* positions,
                                   const ZeVector3& start, const ZeVector3& end, f32 x) {
  relaxPass(velocities, positions, state, x, bentForce(start, end, state), noDrift);
}

void uEffectVFR::relaxStrandShapedDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                                        ZeVector4* positions, const ZeVector3& start, const ZeVector3& end, f32 x) {
  relaxPass(velocities, positions, state, x, bentForce(start, end, state), taperedDrift(drift, state));
}

// The arc variants: the plain passes with each point's phase offset added
// to its move.
namespace {

template <class Drift>
auto withPhase(uEffectVFR::StrandChain& arc, u32 strand, Drift drift) {
  // The view and amplitude are copied when the closure is made, so it is built once for a pass and
  // not once per point. Phases must be advanced before this; a later change to the arc's states
  // would not reach the copy.
  return [view = arc.phases(), amplitude = arc.mPhases.mAmplitude, strand, drift](u32 i) {
    return drift(i) + uEffectVFR::getStrandPhaseOffset(view, amplitude, strand, i);
  };
}

}  // namespace

// Adds two waves: one that depends on the strand, taken from the first history, and one along the
// points, left to calcChainPointOffset. With both channels off the offset is zero.
ZeVector3 uEffectVFR::getStrandPhaseOffset(const ChainPhases& phases, f32 strandAmplitude, u32 strand, u32 point) {
  if (!(phases.mFlags & (ChainPhases::kChannel1 | ChainPhases::kChannel2))) return ZeVector3(0, 0, 0);
  f32 base = 0.0f;
  if ((phases.mFlags & ChainPhases::kChannel1) && phases.mpHistory[0] && strand < phases.getHistoryNum(0)) {
    const f32 h = phases.mpHistory[0][strand];
    // The history value is scaled to table steps and rounded, so 0.25 gives 1024 before the mask.
    // The mask wraps the index into the table, and the unsigned conversion lets negative values
    // wrap as well.
    base = ZeMath::sinTable[u32(std::lround(h * 4096.0f)) & ZeMath::kSinTableMask] * strandAmplitude;
  }
  ZeVector3 out;
  calcChainPointOffset(phases, point, base, &out);
  return out;
}

// The arc variants hand the phase offset to relaxPass as part of the drift. It therefore moves the
// position directly, and it reaches the velocity just through the correction that restores the
// spacing.
void uEffectVFR::relaxArcStrand(ZeVector4* velocities, ZeVector4* positions, StrandState& state,
                                const ZeVector3& force, f32 x, StrandChain& arc, u32 strand) {
  relaxPass(velocities, positions, state, x, [&force](u32) { return force; }, withPhase(arc, strand, noDrift));
}

void uEffectVFR::relaxArcStrandDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                                     ZeVector4* positions, const ZeVector3& force, f32 x, StrandChain& arc,
                                     u32 strand) {
  relaxPass(velocities, positions, state, x, [&force](u32) { return force; },
            withPhase(arc, strand, taperedDrift(drift, state)));
}

void uEffectVFR::relaxArcStrandShaped(StrandState& state, ZeVector4* velocities, ZeVector4* positions,
                                      const ZeVector3& start, const ZeVector3& end, f32 x, StrandChain& arc,
                                      u32 strand) {
  relaxPass(velocities, positions, state, x, bentForce(start, end, state), withPhase(arc, strand, noDrift));
}

void uEffectVFR::relaxArcStrandShapedDrift(const ZeVector3& drift, StrandState& state, ZeVector4* velocities,
                                           ZeVector4* positions, const ZeVector3& start, const ZeVector3& end, f32 x,
                                           StrandChain& arc, u32 strand) {
  relaxPass(velocities, positions, state, x, bentForce(start, end, state),
            withPhase(arc, strand, taperedDrift(drift, state)));
}

// Builds the form that the chain phase routines expect from what the arc stores. Flags, states and
// scales are copies, while the history pointers lead into the arc itself. mAmplitude takes the
// wave amplitude; the strand amplitude is passed separately by withPhase.
uEffectVFR::ChainPhases uEffectVFR::StrandChain::phases() {
  ChainPhases view;
  view.mFlags = mPhases.mFlags;
  view.mHistoryNum2 = mChain.mPointNum;
  for (u32 c = 0; c < 2; ++c) {
    // An offset of 0 means that the channel has no history, and the null pointer tells the readers
    // so.
    view.mpHistory[c] = mPhases.mHistoryOffset[c] ? history(c) : nullptr;
    view.mBase[c] = mPhases.mBase[c];
    view.mScale[c] = mPhases.mScale[c];
    view.mState[c] = mPhases.mState[c];
    view.mMultiplier[c] = mPhases.mMultiplier[c];
  }
  view.mSpacing = mPhases.mSpacing;
  view.mAmplitude = mPhases.mWaveAmplitude;
  view.mDirection = ZeVector3(mPhases.mDirection[0], mPhases.mDirection[1], mPhases.mDirection[2]);
  return view;
}

void uEffectVFR::advanceStrandPhases(StrandChain& arc) {
  ChainPhases view = arc.phases();
  stepChaosPhases(view);
  // stepChaosPhases worked on the view, whose states are copies. Without writing them back, the
  // next step would start from the old states again.
  arc.mPhases.mState[0] = view.mState[0];
  arc.mPhases.mState[1] = view.mState[1];
}

// The caller must have set mKind and mPointNum and run takeStrandInputs. Here the remaining
// parameters are drawn, the rest shape is laid out as offsets from the anchor, and the strand is
// settled by relaxation passes. With an arc the two array pointers are not used and may be null.
void uEffectVFR::buildStrand(Group& group, StrandState& state, const u8* r, const ZeVector3& anchor,
                             const ZeVector3& direction, u32 flags, ZeVector4* velocities, ZeVector4* positions,
                             StrandChain* arc) {
  const u32 n = state.mPointNum;
  const u32 options = at<u32>(r, SF::kFlags), codes = at<u16>(r, SF::kCodes);
  // Kind 1 hangs in the emitter's frame at the path's scale; the others in
  // the particle space at the particle scale. Curves here are the
  // move-type record's (kind 0).
  ZeMatrix m = group.mParticleMatrix;
  f32 scale = group.mParticleScale;
  if (state.mKind == 1) {
    calcGroupScaleMatrix(group, &m);
    scale = length(group.mScale) * group.mPathLength;
  }
  auto curve = [&](u32 field, u16 flag, u32 keySize) -> const u8* {
    // On entry a curve flag means that takeStrandInputs found the curve. It is cleared below when
    // the curve is birth-only or absent, so that afterwards a set flag means a curve to follow in
    // later steps.
    if (!(state.mFlags & flag)) return nullptr;
    return state.mKind == 1 ? getMotionCurve(group, at<s32>(r, field), keySize)
                            : getRecordCurve(group, at<s32>(r, field), keySize);
  };
  auto lengthSpeed = [&] {
    // With this option no speed is drawn at all, so the random sequence differs from that of a
    // strand whose speed happens to come out as 0.
    if (options & SF::kNoLengthSpeed) {
      state.mFlags |= StrandState::kNoLengthSpeed;
      state.mLengthSpeed = 0.0f;
      return;
    }
    state.mLengthSpeed = pairAt(*this, r, SF::kLengthSpeed);
    if (state.mLengthSpeed != 0.0f) state.mFlags |= StrandState::kLengthMoves;
  };
  if (const u8* c = curve(SF::kLengthCurve, StrandState::kLengthCurve, EffectCurve::kFloatKeySize)) {
    const f32 key = drawRandomUnit();
    state.mLength = std::max(evalCurveFloat(c, state.mCurveInput[0], key), 0.0f);
    if (birthOnly(c)) {
      state.mFlags &= u16(~StrandState::kLengthCurve);
      lengthSpeed();
    } else {
      // While the length curve stays active, its random key takes the place of the speed, and
      // kLengthMoves is not set.
      state.mLengthSpeed = key;
    }
  } else {
    state.mFlags &= u16(~StrandState::kLengthCurve);
    state.mLength = std::max(pairAt(*this, r, SF::kLength), 0.0f);
    lengthSpeed();
  }
  state.mDirectionWeight = pairAt(*this, r, SF::kWeight);
  state.mDamping = pairAt(*this, r, SF::kDamping);
  state.mStiffness = pairAt(*this, r, SF::kStiffness);
  // The rest spacing in the scaled frame: a length of 6 with 4 points and a scale of 2 gives 4.
  // mLength itself stays unscaled. A single point gets 0 and no division.
  const f32 x = n > 1 ? state.mLength / f32(n - 1) * scale : 0.0f;
  if (options & SF::kDrift) {
    state.mDriftStrength = pairAt(*this, r, SF::kDriftStrength);
    const f32 taper = pairAt(*this, r, SF::kDriftTaper);
    // Stored per point, as taperedDrift expects it: a drawn 0.8 over 5 points becomes 0.2, so the
    // point next to the anchor keeps 0.4 of the drift.
    state.mDriftTaper = n > 1 ? taper / f32(n - 1) : 0.0f;
  } else {
    state.mDriftStrength = state.mDriftTaper = 0.0f;
  }
  state.mStartLength = state.mLength;
  if (const u8* c = curve(SF::kBiasCurve, StrandState::kBiasCurve, EffectCurve::kFloatKeySize)) {
    // The key is kept so that a bias curve that runs on can be evaluated again with the same
    // choice.
    state.mBiasKey = drawRandomUnit();
    state.mBendBias = evalCurveFloat(c, state.mCurveInput[3], state.mBiasKey);
    if (birthOnly(c)) state.mFlags &= u16(~StrandState::kBiasCurve);
  } else {
    state.mFlags &= u16(~StrandState::kBiasCurve);
    state.mBendBias = pairAt(*this, r, SF::kBias);
  }
  // A direction of the strand: the spawn direction, or the angles of its
  // curve or ranges turned onto its axis code; stored as picked, then
  // scaled by the group's scale or turned into the frame.
  auto pickDirection = [&](u32 spawnFlag, u32 scaledFlag, u32 curveField, u16 curveFlag, u32 rangeField, f32 keys[3],
                           u32 axisCode, u32 order, f32 picked[3], u32 curveInput) {
    ZeVector3 d;
    if ((flags & kDirValid) && (options & spawnFlag)) {
      d = direction;
      // A world direction is not stored in picked; it goes on to the scaling below without a local
      // form.
      if (!(flags & kDirWorld)) store(picked, d);
    } else {
      ZeVector3 angles;
      if (const u8* c = curve(curveField, curveFlag, EffectCurve::kScaledVectorKeySize)) {
        for (u32 a = 0; a < 3; ++a) keys[a] = drawRandomUnit();
        evalCurveVectorSeeded(c, keys, &angles, curveInput, nullptr);
        if (birthOnly(c)) state.mFlags &= u16(~curveFlag);
      } else {
        state.mFlags &= u16(~curveFlag);
        angles = ZeVector3(pairAt(*this, r, rangeField), pairAt(*this, r, rangeField + 8),
                           pairAt(*this, r, rangeField + 16));
      }
      rotateAxisByAngles(order, angles, &d, axisCode);
      store(picked, d);
    }
    return (flags & kDirWorld) || (options & scaledFlag) ? perAxis(d, group.mScale) : rotate(m, d);
  };
  // codes packs four values of four bits: start axis, start order, end axis and end order. For
  // 0x4321 they are 1, 2, 3 and 4. The last argument picks the curve input that takeStrandInputs
  // filled for this curve.
  const ZeVector3 startStep = pickDirection(SF::kStartSpawn, SF::kStartScaled, SF::kStartCurve,
                                            StrandState::kStartCurve, SF::kStartAngles, state.mStartKeys,
                                            codes & 0xF, (codes >> 4) & 0xF, state.mStartDir, state.mCurveInput[1]);
  store(state.mStartStep, startStep);
  // Kind 2 is the arc, whose strands have an anchor each; initArcPoints stores those behind each
  // strand's positions.
  if (state.mKind != 2) store(state.mAnchor, anchor);
  const bool bent = state.isBent();
  ZeVector3 end(0, 0, 0);
  // The end direction is picked, and its random numbers spent, just for a bent strand. Otherwise
  // end stays zero, and neither the rest shape nor the passes chosen below use it.
  if (bent) {
    end = pickDirection(SF::kEndSpawn, SF::kEndScaled, SF::kEndCurve, StrandState::kEndCurve, SF::kEndAngles,
                        state.mEndKeys, (codes >> 8) & 0xF, (codes >> 12) & 0xF, state.mEndDir, state.mCurveInput[2]);
    if (options & SF::kEndTurned) {
      ZeVector3 axis;
      getAxisByCode(&axis, codes & 0xF);
      // Makes the end relative to the start: the turn that takes the start's code axis onto the
      // actual start direction is applied to the end as well.
      end = turnByShortestArc(axis, normalOrSelf(startStep), end);
    }
  }
  // Both steps have the length x, whatever the length of the picked directions. A direction too
  // short to normalise stays near zero, so the points of the rest shape then bunch together.
  const ZeVector3 s0 = normalOrSelf(startStep) * x, s1 = normalOrSelf(end) * x;
  const ZeVector3 force0 = normalOrSelf(startStep) * state.mDirectionWeight;
  const ZeVector3 force1 = normalOrSelf(end) * state.mDirectionWeight;
  // Correct for the rest shape; a relaxation pass replaces it with the measured length.
  state.mTotalLength = n > 1 ? f32(n - 1) * x : 0.0f;
  // The rest shape: offsets from the anchor, each step the biased blend;
  // an arc's every strand alike.
  const u32 strands = arc ? arc->strandNum() : 1;
  const auto arrays = [&](u32 j, ZeVector4** v, ZeVector4** p) {
    *v = arc ? arc->strand(j) : velocities;
    *p = arc ? arc->strand(j) + n : positions;
  };
  if (n) {
    for (u32 j = 0; j < strands; ++j) {
      ZeVector4 *v, *p;
      arrays(j, &v, &p);
      // The anchor's own offset and velocity are zero, and relaxPass starts at point 1, so this
      // entry keeps its value through the passes. An unbent strand of 3 points with a step of (0,
      // 2, 0) lies at y 0, 2 and 4.
      p[0] = v[0] = ZeVector4(0, 0, 0, 0);
      for (u32 i = 0; i + 1 < n; ++i) {
        ZeVector3 step = s0;
        if (bent) lerpPosition3(s1, s0, state.mBendBias, &step, i, n - 1);
        const ZeVector3 next = xyz(p[i]) + step;
        p[i + 1] = ZeVector4(next.x, next.y, next.z, 0.0f);
        v[i + 1] = ZeVector4(0, 0, 0, 0);
      }
    }
  }
  const bool drifts = options & SF::kDrift;
  // A strand of one point has no segment to settle.
  const u32 iterations = n > 1 ? at<u16>(r, SF::kIterations) : 0;
  for (u32 k = 0; k < iterations; ++k) {
    // Phases advance once per iteration, before the strands, so that all strands of an iteration
    // see the same phase. Advancing inside the inner loop would shift neighbours against each
    // other.
    if (arc) advanceStrandPhases(*arc);
    // For 3 strands the sine is 0, 1 and about 0, so with a drift factor of 0.4 the outer two take
    // the full wind and the middle one 0.6 of it.
    for (u32 j = 0; j < strands; ++j) {
      ZeVector4 *v, *p;
      arrays(j, &v, &p);
      // An arc's strands drift the less the nearer the middle, by the sine
      // drift factor.
      const ZeVector3 drift =
          arc ? group.mWind * (1.0f - ZeMath::tableSin(3.14159265f * f32(j) * arc->strandSpacing()) *
                                          arc->strandWind())
              : group.mWind;
      if (arc) {
        if (!bent && !drifts)
          relaxArcStrand(v, p, state, force0, x, *arc, j);
        else if (!bent)
          relaxArcStrandDrift(drift, state, v, p, force0, x, *arc, j);
        else if (!drifts)
          relaxArcStrandShaped(state, v, p, force0, force1, x, *arc, j);
        else
          relaxArcStrandShapedDrift(drift, state, v, p, force0, force1, x, *arc, j);
      } else if (!bent && !drifts) {
        relaxStrand(v, p, state, force0, x);
      } else if (!bent) {
        relaxStrandDrift(drift, state, v, p, force0, x);
      } else if (!drifts) {
        relaxStrandShaped(state, v, p, force0, force1, x);
      } else {
        relaxStrandShapedDrift(drift, state, v, p, force0, force1, x);
      }
    }
  }
  state.mFlags |= StrandState::kBuilt;
}

// The descriptor's four curves that exist: each one's input (the
// particle's, or without one the group's from the motion record) and its
// flag.
static void takeStrandInputs(const uEffectVFR& unit, const uEffectVFR::Group& group, Strand& state,
                             const u8* descriptor, const uEffectVFR::ParticleRecord* particle) {
  // The position in this table is the slot in mCurveInput: 0 length, 1 start, 2 end, 3 bias.
  // buildStrand reads the same slots, and kFlags must keep the same order.
  static constexpr u32 kCurves[4] = {SF::kLengthCurve, SF::kStartCurve, SF::kEndCurve, SF::kBiasCurve};
  static constexpr u16 kFlags[4] = {Strand::kLengthCurve, Strand::kStartCurve, Strand::kEndCurve,
                                    Strand::kBiasCurve};
  for (u32 c = 0; c < 4; ++c) {
    const u32 keySize = (c == 1 || c == 2) ? EffectCurve::kScaledVectorKeySize : EffectCurve::kFloatKeySize;
    const s32 ref = at<s32>(descriptor, kCurves[c]);
    const u8* curve = particle ? uEffectVFR::getRecordCurve(group, ref, keySize)
                               : uEffectVFR::getMotionCurve(group, ref, keySize);
    // A missing curve leaves both its input and its flag untouched, so the state has to be reset
    // before this call; buildStrand then draws from the ranges.
    if (!curve) continue;
    const u32 header = at<u32>(curve, 0);
    state.mCurveInput[c] = u16(particle ? unit.getCurveFrameForRecord(header, group, *particle)
                                        : unit.getCurveFrameForGroup(header, group));
    state.mFlags |= kFlags[c];
  }
}

// Lays out the block behind the two keys as the state, then n velocities, then n positions. The
// inputs are taken after the reset and before buildStrand, which depends on the curve flags.
void uEffectVFR::initChainStrand(ParticleRecord& particle, u32 flags, Group& group, u32 n, const u8* descriptor,
                                 const ZeVector3& direction) {
  auto* state = reinterpret_cast<StrandState*>(getChainPoints(group, particle, 2, n));
  *state = StrandState{};
  state->mKind = 0;
  state->mPointNum = u8(n);
  takeStrandInputs(*this, group, *state, descriptor, &particle);
  ZeVector4* velocities = reinterpret_cast<ZeVector4*>(state + 1);
  ZeVector4* positions = velocities + n;
  buildStrand(group, *state, descriptor, particle.mPos[0], direction, flags, velocities, positions);
  ZeVector4* keys = getChainPoints(group, particle, 0, n);
  // Both keys start from the settled positions, which are offsets from the anchor stored in the
  // state.
  for (u32 i = 0; i < n; ++i) keys[i] = keys[n + i] = positions[i];
}

// Returns false, with the state untouched, when the motion record is missing or too short, has no
// points, or the room is too small. The caller can thus try it on any group without checking
// first.
bool uEffectVFR::initStrandForGroup(StrandState& state, Group& group, size_t room) {
  const u8* m = group.mpMotionBlock;
  if (!m || group.mMotionRoom < kGroupStrandDescriptor + StrandField::kSize) return false;
  const u32 n = m[kGroupStrandCount];
  // Each point takes 48 bytes: a velocity and one position in each of two buffers, 16 bytes
  // apiece. Ten points need 480 bytes behind the state.
  if (n == 0 || room < sizeof(StrandState) + size_t(n) * 48) return false;
  const u8* descriptor = m + kGroupStrandDescriptor;
  state = StrandState{};
  state.mKind = 1;
  state.mPointNum = u8(n);
  takeStrandInputs(*this, group, state, descriptor, nullptr);
  // The record is the group chain's (mode 1): its current position buffer
  // is built, then the other takes it.
  auto& chain = reinterpret_cast<ChainRecord&>(state);
  const ZeVector3 origin(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
  ZeVector4* built = chain.positions(group);
  // The flags are 0, so kDirValid is off and the direction argument is ignored; start and end come
  // from the curves or ranges.
  buildStrand(group, state, descriptor, origin, ZeVector3(0, 0, 1), 0, chain.velocities(), built);
  std::copy(built, built + n, chain.otherPositions(group));
  return true;
}

uEffectVFR::StrandChain* uEffectVFR::getStrandChain(const Group& group, ParticleRecord& particle) {
  using AF = ArcRecordField;
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < AF::kStrand + StrandField::kSize || !group.mBlockOffset[0]) return nullptr;
  // The counts are single bytes widened to 64 bits, so the products below cannot overflow.
  const u64 s = r[AF::kAnchorNum], n = r[AF::kPointNum];
  if (s == 0 || n == 0) return nullptr;
  // The keys' points, the header, the strands and the two histories, all
  // inside the point block.
  const u64 need = 32 * s * n + kStrandHeaderSize + s * (32 * n + 16) + 4 * s + 4 * n;
  // For 3 strands of 8 points the keys take 768 bytes, the strands 816 and the histories 44, which
  // makes 1628 plus the header. The extra 16 bytes per strand hold its anchor.
  if (need > getPointBlockRoom(group)) return nullptr;
  return reinterpret_cast<StrandChain*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[0] + 32 * s * n);
}

// Does nothing when getStrandChain finds no room. Otherwise it computes the layout, fills the
// header and phases, places the anchors, builds the strands, and copies them into the keys. The
// particle's position and its width in key 0 must already be set.
void uEffectVFR::initArcPoints(Group& group, ParticleRecord& particle, const ZeMatrix& matrix,
                               const ZeVector3& direction, u32 flags) {
  using AF = ArcRecordField;
  StrandChain* arc = getStrandChain(group, particle);
  if (!arc) return;
  const u8* r = group.mpParticleBlock;
  const u32 s = r[AF::kAnchorNum], n = r[AF::kPointNum];
  // The strands' stride, where the two histories lie and the point step.
  auto* layout = reinterpret_cast<StrandLayout*>(arc);
  layout->mPointNum = n;
  layout->mStrandNum = s;
  // What is left of the point block from the arc's start to its end, since the keys' points lie in
  // front of it.
  const size_t room = group.mBlockOffset[0] + getPointBlockRoom(group) -
                      size_t(reinterpret_cast<u8*>(arc) - reinterpret_cast<u8*>(&particle));
  if (!initStrandLayout(reinterpret_cast<u8*>(arc), room)) return;
  // The layout overlays the same bytes as the arc's header. It is copied out because the clear on
  // the next line erases it, and the stride and table offsets are put back from the copy.
  const StrandLayout shape = *layout;
  std::memset(static_cast<void*>(arc), 0, sizeof *arc);
  auto& state = reinterpret_cast<StrandState&>(arc->mChain);
  state.mKind = 2;
  state.mPointNum = u8(n);
  StrandPhases& phases = arc->mPhases;
  const u32 phaseFlags = r[AF::kPhaseFlags];
  // The strand count shares this word with the channel flags and takes the low bits; it comes from
  // a byte and so is at most 255.
  phases.mFlags = s | ((phaseFlags & 0x1) ? ChainPhases::kChannel1 : 0u) | ((phaseFlags & 0x2) ? ChainPhases::kChannel2 : 0u);
  phases.mStride = shape.mStride;
  phases.mHistoryOffset[0] = shape.mTableOffset[0];
  phases.mHistoryOffset[1] = shape.mTableOffset[1];
  phases.mSpacing = shape.mStep;
  phases.mHeight = pairAt(*this, r, AF::kHeight);
  // The strands sway at their tips by up to the arc's height.
  phases.mAmplitude = phases.mWaveAmplitude = phases.mHeight;
  // Held where a chain keeps its previous anchor: the fraction of the arc
  // between two strands (one anchor has none), the sine drift factor and
  // the bulge's phase step.
  f32* held = arc->mChain.mPrevAnchor;
  // With 5 strands the fraction is 0.25. These slots are free for this because buildStrand reads
  // them through the arc for its drift.
  held[0] = s > 1 ? 1.0f / f32(s - 1) : 0.0f;
  held[1] = at<f32>(r, AF::kDriftFactor);
  held[2] = getArcPhaseStep(r[AF::kPhaseDivisions]);
  static constexpr u32 kStart[2] = {AF::kAnchorPhase, AF::kPointPhase}, kBase[2] = {AF::kAnchorBase, AF::kPointBase},
                       kAmplitude[2] = {AF::kAnchorAmplitude, AF::kPointAmplitude};
  for (u32 c = 0; c < 2; ++c) {
    // A channel that is off keeps the zeros of the clear and spends no random draws.
    if (!(phaseFlags & (1u << c))) continue;
    arc->history(c)[0] = pairAt(*this, r, kStart[c]);
    phases.mBase[c] = at<f32>(r, kBase[c]);
    phases.mScale[c] = at<f32>(r, kAmplitude[c]);
    phases.mState[c] = getPhaseStart(drawRandomUnit());
    phases.mMultiplier[c] = kPhaseRate;
  }
  const u8* descriptor = r + AF::kStrand;
  takeStrandInputs(*this, group, state, descriptor, &particle);
  // The anchors: the width's edges bulged by the height along the code's
  // axis, as the per-step update places the strands' bases.
  const u32 code = at<u32>(r, AF::kAxisCode) & 0xF;
  const f32 halfWidth = reinterpret_cast<OrientedParticle&>(particle).mKey[0].mWidth;
  ZeVector3 edges[4] = {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
  // A code above 6 leaves the edges at zero, and the anchors then all fall on the particle's
  // position.
  if (code <= 6) calcAxisEdges(code, matrix, edges, halfWidth, phases.mHeight);
  // Needed before buildStrand, whose relaxation passes take the offset direction from here.
  store(phases.mDirection, edges[2]);
  // Large enough for any strand count, since s is read from a single byte.
  ZeVector3 anchors[256];
  placeArcAnchors(particle.mPos[0], edges[0], edges[1], edges[3], s, held[2], anchors);
  buildStrand(group, state, descriptor, particle.mPos[0], direction, flags, nullptr, nullptr, arc);
  for (u32 j = 0; j < s; ++j) {
    ZeVector4* positions = arc->strand(j) + n;
    // The slot behind a strand's n positions holds its anchor, while the positions stay relative
    // to it.
    positions[n] = ZeVector4(anchors[j].x, anchors[j].y, anchors[j].z, 0.0f);
    // A strand's two keys lie next to each other: strand 2 uses runs 4 and 5. Both get the same
    // points at birth.
    std::copy(positions, positions + n, getChainPoints(group, particle, 2 * j, n));
    std::copy(positions, positions + n, getChainPoints(group, particle, 2 * j + 1, n));
  }
}

void uEffectVFR::placeArcAnchors(const ZeVector3& origin, const ZeVector3& first, const ZeVector3& second,
                                 const ZeVector3& bulge, u32 s, f32 phaseStep, ZeVector3* out) {
  for (u32 j = 0; j < s; ++j) {
    // With 3 anchors and a phase step of half pi they lie at the first edge, at the midpoint plus
    // the full bulge, and at the second edge. A single anchor lies at the first edge without a
    // bulge.
    const f32 t = s > 1 ? f32(j) / f32(s - 1) : 0.0f;
    out[j] = origin + first * (1.0f - t) + second * t + bulge * std::fabs(ZeMath::tableSin(f32(j) * phaseStep));
  }
}

// ---- The births of the point-chain move types.

namespace {

using CF = uEffectVFR::ChainField;

// The chain word's bytes and what the birth reads of the block besides.
struct ChainBlock {
  // Both pointers look into the group's particle block, so they are valid no longer than that
  // block is.
  const u8* mpWord;
  const u8* mpShapeRecord;
  u32 mShapeRoom;
  u32 mShape;
};

// Null when the block is too short for its chain word and the shape record
// the type reads behind it.
bool chainBlockOf(const uEffectVFR::Group& group, u32 type, ChainBlock* out) {
  const u32 word = uEffectVFR::getChainWordAt(type), params = uEffectVFR::getChainParamsAt(type);
  // A room equal to params passes and leaves a shape room of 0, which the length tests in
  // initChainShape then turn down. The test also keeps the subtraction below from wrapping.
  if (!group.mpParticleBlock || group.mParticleRoom < params) return false;
  out->mpWord = group.mpParticleBlock + word;
  out->mpShapeRecord = group.mpParticleBlock + params;
  out->mShapeRoom = group.mParticleRoom - params;
  // Types 12-14 are laid out for the segment state whatever the byte says.
  out->mShape = group.mParticleType >= 12 ? 5 : out->mpWord[uEffectVFR::ChainField::kShape];
  return true;
}

}  // namespace

void uEffectVFR::initMoveChainWidth(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                                    const u8* positionBlock) {
  ChainBlock block;
  // Beyond the common test this type needs the four bytes of the second width's curve reference.
  // If either fails, the record is left as it was.
  if (!chainBlockOf(group, 1, &block) || group.mParticleRoom < CF::kWidthBCurve + 4) return;
  const u8* r = group.mpParticleBlock;
  auto& p = *reinterpret_cast<ChainWidthParticle*>(record);
  // Comes first because the frame values and the packed draw state below are taken from the
  // counter it fills.
  effectbirth::initFrameBlock(*this, group, record, &p.mCounter, &p.mPatternRandom, pickFlipFlags(r),
                              effectbirth::AnimPick::kDraw);
  p.mFrame[0] = p.mFrame[1] = p.mValues[0][3] = p.mValues[1][3] = p.mCounter.mFrame;
  effectbirth::packRecordDrawState(group, p.mCounter.mFlags, p.mDrawState);
  p.mValue = effectbirth::drawValueA(*this, group, record, &p.mValueRandom);
  p.mBaseColour[0] = effectbirth::drawColour(*this, group, record, &p.mColourRandom[0]);
  // The base colour is kept without the intensity, so that the intensity can be applied anew
  // later; both keys get the adjusted colour.
  p.mColour[0][0] = p.mColour[1][0] = applyBirthIntensity(p.mBaseColour[0], group, start);
  p.mBaseColour[1] = effectbirth::drawSecondColour(*this, group, p, block.mpWord[CF::kSecondColour] & 0xF,
                                                   at<s32>(r, CF::kSecondColourCurve), CF::kSecondColourRange,
                                                   p.mBaseColour[0], &p.mColourRandom[1]);
  p.mColour[0][1] = p.mColour[1][1] = applyBirthIntensity(p.mBaseColour[1], group, start);
  const f32 size = effectbirth::drawSize(*this, group, record, &p.mSizeVelocity) * group.mParticleScale;
  p.mSize[0] = p.mSize[1] = size;
  p.mWidthA = effectbirth::drawScalar(*this, group, record, CF::kWidthA, CF::kWidthASpeed,
                                      at<s32>(r, CF::kWidthACurve), kChainWidthAGrows, kChainWidthACurve,
                                      &p.mWidthAVelocity);
  // When this code is 0 the second width copies the first with its speed, so the two start alike,
  // and nothing is drawn for it.
  if (block.mpWord[CF::kSecondWidth] & 0xF) {
    p.mWidthB = effectbirth::drawScalar(*this, group, record, CF::kWidthB, CF::kWidthBSpeed,
                                        at<s32>(r, CF::kWidthBCurve), kChainWidthBGrows, kChainWidthBCurve,
                                        &p.mWidthBVelocity);
  } else {
    p.mWidthB = p.mWidthA;
    p.mWidthBVelocity = p.mWidthAVelocity;
  }
  for (u32 k = 0; k < 2; ++k) {
    p.mValues[k][0] = p.mValue;
    // The stored widths stay free of the size, and the drawn values carry the product: a width of
    // 0.5 at size 4 gives 2. Slot 3 already holds the frame.
    p.mValues[k][1] = p.mWidthA * size;
    p.mValues[k][2] = p.mWidthB * size;
  }
  initChainShape(group, p, block.mShape, block.mpWord[CF::kPointNum], block.mpShapeRecord,
                 block.mShapeRoom, direction, flags, &p.mChainLength, positionBlock);
  effectbirth::initRecordDirection(group, record);
  // The hook gets pointers to key 0 and may change what lies there, so key 0 is copied to key 1
  // afterwards. It runs last, once the values it receives are complete.
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, &p.mColour[0][0], 2, &p.mValues[0][0], &p.mPos[0]);  // slot 47
    std::memcpy(p.mColour[1], p.mColour[0], sizeof p.mColour[0]);
    std::memcpy(p.mValues[1], p.mValues[0], sizeof p.mValues[0]);
    p.mPos[1] = p.mPos[0];
  }
}

// Types 3 and 4 share all but the texture animation and where their chain
// word lies.
template <class P>
static void initChainCommon(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, f32 start,
                            const ZeVector3& direction, u32 flags, const u8* positionBlock, u32 type,
                            uEffectVFR::FrameCounter* counter, f32* patternRandom) {
  ChainBlock block;
  if (!chainBlockOf(group, type, &block)) return;
  const u8* r = group.mpParticleBlock;
  auto& p = *reinterpret_cast<P*>(record);
  u32 counterFlags = 0;
  // A null counter stands for the type without texture animation; the draw state is then packed
  // with counter flags of 0.
  if (counter) {
    effectbirth::initFrameBlock(unit, group, record, counter, patternRandom, unit.pickFlipFlags(r),
                                effectbirth::AnimPick::kDraw);
    counterFlags = counter->mFlags;
  }
  effectbirth::packRecordDrawState(group, counterFlags, p.mDrawState);
  p.mValueBase = effectbirth::drawValueA(unit, group, record, &p.mValueRandom);
  p.mValue[0] = p.mValue[1] = p.mValueBase;
  p.mBaseColour[0] = effectbirth::drawColour(unit, group, record, &p.mColourRandom[0]);
  p.mColour[0][0] = p.mColour[1][0] = unit.applyBirthIntensity(p.mBaseColour[0], group, start);
  // The curve reference is located from the chain word, which lies at a different place in each of
  // the two types. It is read as 16 bits, and the colour range follows 4 bytes after it.
  const u32 curveAt = u32(block.mpWord - r) + CF::kPlainColourCurve;
  p.mBaseColour[1] = effectbirth::drawSecondColour(unit, group, p, block.mpWord[CF::kSecondColour] & 0xF,
                                                   at<u16>(r, curveAt), curveAt + 4, p.mBaseColour[0],
                                                   &p.mColourRandom[1]);
  p.mColour[0][1] = p.mColour[1][1] = unit.applyBirthIntensity(p.mBaseColour[1], group, start);
  p.mSize[0] = p.mSize[1] = effectbirth::drawSize(unit, group, record, &p.mSizeVelocity) * group.mParticleScale;
  // Has to follow the size draw, since the shapes scale their points by mSize.
  unit.initChainShape(group, p, block.mShape, block.mpWord[CF::kPointNum], block.mpShapeRecord,
                      block.mShapeRoom, direction, flags, &p.mChainLength, positionBlock);
  if (group.mFlags & uEffectVFR::Group::kChannelMask) {
    unit.onParticleUpdated(group, &p.mColour[0][0], 2, &p.mValue[0], &p.mPos[0]);  // slot 47
    std::memcpy(p.mColour[1], p.mColour[0], sizeof p.mColour[0]);
    p.mValue[1] = p.mValue[0];
    p.mPos[1] = p.mPos[0];
  }
}

void uEffectVFR::initMoveChain(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                               const u8* positionBlock) {
  auto& p = *reinterpret_cast<ChainParticle*>(record);
  initChainCommon<ChainParticle>(*this, group, record, start, direction, flags, positionBlock, 3, &p.mCounter,
                                 &p.mPatternRandom);
  // Copied after the common part, because initFrameBlock fills the counter there.
  p.mFrame[0] = p.mFrame[1] = p.mFrameValue[0] = p.mFrameValue[1] = p.mCounter.mFrame;
}

void uEffectVFR::initMoveChainPlain(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                                    const u8* positionBlock) {
  // The two null pointers tell initChainCommon to skip the frame block, as this particle has no
  // counter to fill.
  initChainCommon<PlainChainParticle>(*this, group, record, start, direction, flags, positionBlock, 4, nullptr,
                                      nullptr);
}
