// The births of the move types: the rules every type shares (random flips,
// the texture animation's start, the colour range and the fade's start on
// the colour, the draw state, the post-birth hook) and the bodies of the
// billboards (types 0 and 8). Each value is a pick in a range of the move
// type's record, or a curve at a random key the particle keeps; the draws
// come in the order the values are listed here.
#include <algorithm>
#include <cstring>

#include "effect/particle/EffectBirthSteps.h"
#include "effect/particle/EffectRecordBytes.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/resource/rEffectAnim.h"
#include "effect/twod/EffectCurve.h"

// Named: the births of the other move types take these steps too.
namespace effectbirth {

using effectbytes::at;
using effectbytes::put;

// Byte offsets into the group's move-type record (mpParticleBlock). A range is two floats, the
// base at the offset and the spread 4 bytes on. The first block of offsets is shared by the move
// types that use these steps; the offsets from 368 on hold for type 0 alone, since other types lay
// different fields there.
struct RecordField {
  static constexpr u32 kDrawWord = 16, kValueA = 24, kSize = 32, kSizeSpeed = 40, kValueACurve = 48,
                       kSizeCurve = 52, kOptions = 64, kColourCurve = 66, kFrameCurve = 68, kColourRange = 72,
                       kCounterFlags = 80, kAnimPair = 82, kStartFrame = 84, kFrameSpeed = 88, kFrameMax = 92;
  // Type 0.
  static constexpr u32 kAngle = 368, kAngularSpeed = 376, kValueB = 384, kValueBSpeed = 392, kAngleCurve = 400;
};

using FrameCounter = uEffectVFR::FrameCounter;
// The births write a particle through a cast of the raw record bytes, so a struct that outgrows
// its record would write past it. A new field has to keep within these sizes.
static_assert(sizeof(uEffectVFR::SpriteParticle) == 176, "type 0 fills its record");
static_assert(sizeof(uEffectVFR::GpuSpriteParticle) <= 144 && sizeof(uEffectVFR::CustomParticle) <= 144,
              "types 8 and 16 fit theirs");

// The curve a record reference names (u16 or s32), when its keys lie inside.
const u8* curveOf(const uEffectVFR::Group& group, s64 offset, u32 keySize) {
  return uEffectVFR::getRecordCurve(group, offset, keySize);
}
// The top bit of a curve's first word means the curve is sampled once, at birth. Without it the
// births set a curve flag on the particle and keep the random key, which a later evaluation needs
// to stay on the same variant.
bool birthOnly(const u8* curve) { return at<u32>(curve, 0) & 0x80000000u; }

// The second float is a spread, not an upper bound: 2.0 and 0.5 with a draw of 0.5 give 2.25. The
// draw is spent even when the spread is 0, so the random sequence doesn't depend on the record's
// values.
f32 pairAt(uEffectVFR& unit, const u8* r, u32 field) {
  const f32 f = unit.drawRandomUnit();
  return at<f32>(r, field) + at<f32>(r, field + 4) * f;
}

// The same resource slot can hold a model, so the kind check is what makes the cast valid. Null
// means there is no texture animation to read.
const rEffectAnim* patternTable(const uEffectVFR::Group& group) {
  const cResource* res = group.mpResources ? group.mpResources->mpAnimOrModel : nullptr;
  return res && res->isKindOf(&rEffectAnim::DTI) ? static_cast<const rEffectAnim*>(res) : nullptr;
}

// The frame count of animation n of the group's pattern table; an animation
// the table lacks reads as animation 0.
u32 animFrameNum(const uEffectVFR::Group& group, u32* anim) {
  const rEffectAnim* table = patternTable(group);
  if (!table) return 0;
  rEffectAnim::Sequence seq;
  // The caller's number is rewritten to 0 on the fallback, so that the sequence it stores and the
  // frame count it gets belong to the same animation.
  if (table->getSequence(*anim, &seq)) return seq.mFrameNum;
  *anim = 0;
  return table->getSequence(0, &seq) ? seq.mFrameNum : 0;
}

// Fills the counter with its start frame, speed, animation and frame count. Callers copy mFrame
// into their own keys afterwards, and must take the flags back from the counter rather than reuse
// what they passed, because a curve can add bits here. `frameKey` is written only when there is a
// frame curve.
void initFrameBlock(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, FrameCounter* counter, f32* frameKey,
                    u32 counterFlags, AnimPick pick) {
  const u8* r = group.mpParticleBlock;
  auto* particle = reinterpret_cast<uEffectVFR::ParticleHeader*>(record);
  const uEffectVFR::RangePair startPair{at<u16>(r, RecordField::kStartFrame), at<u16>(r, RecordField::kStartFrame + 2)};
  f32 frame, speed;
  if (const u8* curve = curveOf(group, at<u16>(r, RecordField::kFrameCurve), EffectCurve::kFloatKeySize)) {
    *frameKey = unit.drawRandomUnit();
    const f32 v = uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, *particle),
                                             *frameKey);
    // Bit 0x100 of the options chooses what the curve stands for. Set, it gives the speed and the
    // start frame comes from the range; clear, it gives the frame itself and the speed is the
    // record's fixed one.
    const bool drivesSpeed = at<u32>(r, RecordField::kOptions) & 0x100;
    if (drivesSpeed) {
      frame = f32(uEffectVFR::pickInRange(startPair, unit.drawRandomWord()));
      speed = std::max(v, 0.0f);
    } else {
      // The frame is held between 0 and the record's maximum: with a maximum of 8, a curve value
      // of -3 starts at 0 and one of 12 starts at 8.
      frame = std::min(std::max(v, 0.0f), at<f32>(r, RecordField::kFrameMax));
      speed = at<f32>(r, RecordField::kFrameSpeed);
    }
    if (!birthOnly(curve)) {
      particle->mFlags = u16(particle->mFlags | 0x20);
      // Both cases set 0x1 on the counter; 0x8000 is added only where the curve gives the frame
      // and not the speed.
      counterFlags |= drivesSpeed ? 0x1u : 0x8001u;
    }
  } else {
    frame = f32(uEffectVFR::pickInRange(startPair, unit.drawRandomWord()));
    speed = at<f32>(r, RecordField::kFrameSpeed);
  }
  u32 anim = r[RecordField::kAnimPair];
  // With kBase the first byte of the pair is the animation and no draw is spent, so the two picks
  // leave the random sequence at different places.
  if (pick == AnimPick::kDraw)
    anim = uEffectVFR::pickInRange({u16(anim), u16(r[RecordField::kAnimPair + 1])}, unit.drawRandomWord());
  // Has to run before the sequence is stored, since it may change `anim`.
  const u32 count = animFrameNum(group, &anim);
  counter->mFlags = u16(counterFlags);
  counter->mSequence = u16(anim);
  counter->mCount = u16(count);
  // A count of 0, as without a pattern table, gives a last frame of 0; subtracting 1 would store
  // 65535.
  counter->mLast = u16(count ? count - 1 : 0);
  counter->mFrame = frame;
  counter->mSpeed = speed;
}

// The 0 to 127 limit applies to the curve only; a value from the range is returned as the record
// gives it. `key` is written only with a curve, and flag 0x4 marks that the curve goes on after
// birth.
f32 drawValueA(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, f32* key) {
  const u8* r = group.mpParticleBlock;
  auto* particle = reinterpret_cast<uEffectVFR::ParticleHeader*>(record);
  if (const u8* curve = curveOf(group, at<s32>(r, RecordField::kValueACurve), EffectCurve::kFloatKeySize)) {
    *key = unit.drawRandomUnit();
    const f32 v =
        uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, *particle), *key);
    if (!birthOnly(curve)) particle->mFlags = u16(particle->mFlags | 0x4);
    return std::min(std::max(v, 0.0f), 127.0f);
  }
  return pairAt(unit, r, RecordField::kValueA);
}

// Returns the colour before any fade. Callers keep it as the base colour and put the result of
// applyBirthIntensity in the keys, so the fade can be worked out again from the unfaded colour.
u32 drawColour(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, f32* key) {
  const u8* r = group.mpParticleBlock;
  auto* particle = reinterpret_cast<uEffectVFR::ParticleHeader*>(record);
  if (const u8* curve = curveOf(group, at<u16>(r, RecordField::kColourCurve), EffectCurve::kVectorKeySize)) {
    *key = unit.drawRandomUnit();
    u8 bytes[4];
    uEffectVFR::evalCurveVector(curve, bytes, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, *particle), *key);
    if (!birthOnly(curve)) particle->mFlags = u16(particle->mFlags | 0x8);
    u32 colour;
    std::memcpy(&colour, bytes, 4);
    return colour;
  }
  // The low five bits of the options are the channel mask and the bit for separate factors that
  // pickColorInRange reads.
  return unit.pickColorInRange(r + RecordField::kColourRange, r[RecordField::kOptions] & 0x1F);
}

// An unused second colour repeats the first, with key 0 and no draw. In use, it takes its own
// curve or range but shares the first colour's channel mask, as both read the same options byte.
u32 drawSecondColour(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, bool inUse,
                     s64 curveRef, u32 rangeAt, u32 first, f32* key) {
  if (!inUse) {
    *key = 0.0f;
    return first;
  }
  if (const u8* curve = curveOf(group, curveRef, EffectCurve::kVectorKeySize)) {
    *key = unit.drawRandomUnit();
    u8 bytes[4];
    uEffectVFR::evalCurveVector(curve, bytes, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, particle), *key);
    if (!birthOnly(curve)) particle.mFlags = u16(particle.mFlags | uEffectVFR::kChainSecondColourCurve);
    u32 colour;
    std::memcpy(&colour, bytes, 4);
    return colour;
  }
  const u8* r = group.mpParticleBlock;
  return unit.pickColorInRange(r + rangeAt, r[RecordField::kOptions] & 0x1F);
}

// One slot, `speedOrKey`, serves two purposes. While a curve goes on it holds the random key and
// `curveFlag` is set; otherwise it holds a speed, and `growsFlag` is set if that isn't 0. A call
// sets at most one of the two flags, which is how a reader of the slot tells them apart.
f32 drawScalar(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, u32 range, u32 speed, s64 curveRef,
               u16 growsFlag, u16 curveFlag, f32* speedOrKey) {
  const u8* r = group.mpParticleBlock;
  auto* particle = reinterpret_cast<uEffectVFR::ParticleHeader*>(record);
  f32 value;
  if (const u8* curve = curveOf(group, curveRef, EffectCurve::kFloatKeySize)) {
    const f32 key = unit.drawRandomUnit();
    value = std::max(
        uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, *particle), key), 0.0f);
    if (!birthOnly(curve)) {
      particle->mFlags = u16(particle->mFlags | curveFlag);
      *speedOrKey = key;
      // Returning here keeps the key from being overwritten by a speed below. A birth-only curve
      // falls through instead: its key is dropped and the speed is drawn from the range.
      return value;
    }
  } else {
    value = pairAt(unit, r, range);
  }
  *speedOrKey = pairAt(unit, r, speed);
  if (*speedOrKey != 0.0f) particle->mFlags = u16(particle->mFlags | growsFlag);
  return value;
}

// Flag 0x1 marks a size with a speed, 0x40 one with a running curve. The group's scale isn't
// applied here; the callers that want it multiply the result.
f32 drawSize(uEffectVFR& unit, uEffectVFR::Group& group, u8* record, f32* speedOrKey) {
  return drawScalar(unit, group, record, RecordField::kSize, RecordField::kSizeSpeed,
                    at<s32>(group.mpParticleBlock, RecordField::kSizeCurve), 0x1, 0x40, speedOrKey);
}

// Cuts three fields from the draw word: 0x05230000 gives 3 from bits 16-19, 2 from bits 20-23 and
// 5 from bits 24-26. `counterFlags` should be the final ones, so call this after initFrameBlock
// where that runs.
void packRecordDrawState(const uEffectVFR::Group& group, u32 counterFlags, u32 pair[2]) {
  const u32 word = at<u32>(group.mpParticleBlock, RecordField::kDrawWord);
  uEffectVFR::packDrawState((word >> 20) & 0xF, group.mDrawFlags, pair, (word >> 16) & 0xF, (word >> 24) & 0x7,
                            counterFlags);
}

void initRecordDirection(uEffectVFR::Group& group, u8* record) {
  // A block offset of 0 means the group's records have no direction block, so nothing is written.
  if (!group.mBlockOffset[1]) return;
  const u8* entry = uEffectVFR::getDirectionEntry(group.mpParticleBlock, std::min<u32>(group.mParticleRoom, 0xFFFF));
  if (!entry) return;
  uEffectVFR::DirectionBlock block;
  // Turned by the group's matrix. Types 2, 5 and 6 use writeTurnedDirection instead, which builds
  // the particle's own matrix.
  uEffectVFR::initDirectionBlock(entry, &block, group.mMatrix);
  std::memcpy(record + group.mBlockOffset[1], &block, sizeof block);
}

// `values` and `speeds` each name three ranges 8 bytes apart, so angles at 368 have y at 376 and z
// at 384. `speedOut` ends up with the three curve keys when `curveBit` is set and with the three
// speeds otherwise. Unlike drawScalar, no flag marks a speed that isn't 0.
void drawVector(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle, const u8* record,
                u32 values, u32 speeds, s32 curveRef, u32 curveBit, f32 out[2][3], f32 speedOut[3]) {
  if (const u8* curve = uEffectVFR::getRecordCurve(group, curveRef, EffectCurve::kScaledVectorKeySize)) {
    for (u32 a = 0; a < 3; ++a) speedOut[a] = unit.drawRandomUnit();
    ZeVector3 v;
    uEffectVFR::evalCurveVectorSeeded(curve, speedOut, &v, unit.getCurveFrameForRecord(at<u32>(curve, 0), group, particle),
                                      nullptr);
    out[0][0] = out[1][0] = v.x;
    out[0][1] = out[1][1] = v.y;
    out[0][2] = out[1][2] = v.z;
    if (!birthOnly(curve)) {
      particle.mFlags = u16(particle.mFlags | curveBit);
      return;
    }
    // The curve was needed only for the starting value, so its three keys are now replaced by real
    // speeds.
    for (u32 a = 0; a < 3; ++a) speedOut[a] = pairAt(unit, record, speeds + 8 * a);
    return;
  }
  for (u32 a = 0; a < 3; ++a) {
    // The draws alternate value and speed for each axis. Splitting this into two loops would give
    // different particles from the same random sequence.
    out[0][a] = out[1][a] = pairAt(unit, record, values + 8 * a);
    speedOut[a] = pairAt(unit, record, speeds + 8 * a);
  }
}

// Adds to angles that are already there, so it has to follow the draw of the angles. Both keys get
// the same amount and stay equal.
void addAimAngles(uEffectVFR& unit, uEffectVFR::Group& group, const ZeVector3& direction, u32 flags, u32 order,
                  u32 aim, f32 angles[2][3]) {
  if (!(group.mFlags & kGroupAims)) return;
  ZeVector3 add;
  unit.calcFacingAngles(direction, flags, &add, group, order, aim);
  for (u32 k = 0; k < 2; ++k) angles[k][0] += add.x, angles[k][1] += add.y, angles[k][2] += add.z;
}

}  // namespace effectbirth

using namespace effectbirth;

// The curve at `offset` of a record of `room` bytes, when its keys lie
// inside.
static const u8* curveInside(const u8* r, u32 room, s64 offset, u32 keySize) {
  // Offset 0 or below stands for no curve. The 4 bytes are checked first because the size test
  // below reads the curve's first word, and the 64-bit sum can't wrap.
  if (!r || offset <= 0 || u64(offset) + 4 > room) return nullptr;
  // A curve may end exactly at the record's end: in a room of 200, offset 180 passes with a block
  // of 20 bytes and fails with one of 24.
  return u64(offset) + EffectCurve::blockSize(at<u32>(r, u32(offset)), keySize) <= room ? r + offset : nullptr;
}

const u8* uEffectVFR::getRecordCurve(const Group& group, s64 offset, u32 keySize) {
  return curveInside(group.mpParticleBlock, group.mParticleRoom, offset, keySize);
}

const u8* uEffectVFR::getMotionCurve(const Group& group, s64 offset, u32 keySize) {
  return curveInside(group.mpMotionBlock, group.mMotionRoom, offset, keySize);
}

// 0x800 allows a coin toss for flip bit 0x200, and 0x400 one for 0x100; a toss is drawn only where
// allowed. With 0x0C00, an odd then an even draw give 0x0E00. A flip bit the record already sets
// stays set whatever the toss.
u32 uEffectVFR::pickFlipFlags(const u8* moveRecord) {
  u32 flags = at<u16>(moveRecord, RecordField::kCounterFlags);
  if ((flags & 0x800) && (drawRandomWord() & 1)) flags |= 0x200;
  if ((flags & 0x400) && (drawRandomWord() & 1)) flags |= 0x100;
  return flags;
}

u32 uEffectVFR::pickColorInRange(const u8 range[8], u32 channels) {
  const u32 x = at<u32>(range, 0), y = at<u32>(range, 4);
  u32 out = x;
  // With no channel selected the first colour is returned and no draw is spent, even if bit 4 is
  // set.
  if (!(channels & 0xF)) return out;
  f32 t = drawRandomUnit();
  auto mix = [&](u32 shift) {
    const f32 a = f32((x >> shift) & 0xFF), b = f32((y >> shift) & 0xFF);
    // The factor weighs the first colour: with 200 and 100, t = 0.25 gives 0.75 * 100 + 0.25 * 200
    // = 125. The result is truncated, and channels not mixed keep the first colour's byte.
    out = (out & ~(0xFFu << shift)) | ((u32(s32((1.0f - t) * b + t * a)) & 0xFF) << shift);
  };
  // Red, green, blue, alpha: bits 0-3; with bit 4 a new factor after each
  // of the first three.
  const bool each = channels & 0x10;
  if (channels & 0x1) mix(16);
  // The redraw doesn't depend on which channels are mixed, so bit 4 costs four draws in all for
  // any mask that isn't empty.
  if (each) t = drawRandomUnit();
  if (channels & 0x2) mix(8);
  if (each) t = drawRandomUnit();
  if (channels & 0x4) mix(0);
  if (each) t = drawRandomUnit();
  if (channels & 0x8) mix(24);
  return out;
}

// Fade types 1 and 3 scale alpha, 2 and 4 scale red, green and blue. With start 0.5, 0x80FF4020
// becomes 0x40FF4020 in the first case and 0x807F2010 in the second. The scaled byte is masked,
// not clamped, so `start` is to stay within 0 to 1.
u32 uEffectVFR::applyBirthIntensity(u32 colour, const Group& group, f32 start) {
  auto scaled = [&](u32 shift) { return (u32(s32(f32((colour >> shift) & 0xFF) * start)) & 0xFF) << shift; };
  switch (group.mFadeType) {
    case 1: case 3:
      return (colour & 0x00FFFFFFu) | scaled(24);
    case 2: case 4:
      return (colour & 0xFF000000u) | scaled(16) | scaled(8) | scaled(0);
    default:
      return colour;
  }
}

// Picks the birth by particle type; a type without a branch leaves the record as it is. Paired
// types share one birth, which tells them apart itself where it matters, as type 17 in
// initMoveOriented. `positionBlock` reaches only the chain births.
void uEffectVFR::initMoveType(Group& group, u8* record, f32 start, const ZeVector3& direction, u32 flags,
                              const StripState* positionBlock) {
  if (!group.mpParticleBlock) return;
  const u8* block = reinterpret_cast<const u8*>(positionBlock);
  // The other types' births come with their particles; until then those
  // groups emit the common steps only.
  if (group.mParticleType == 0)
    initMoveBillboard(group, record, start);
  else if (group.mParticleType == 2 || group.mParticleType == 17)
    initMoveOriented(group, record, start, direction, flags);
  else if (group.mParticleType == 5)
    initMoveMeshFrame(group, record, start, direction, flags);
  else if (group.mParticleType == 6)
    initMoveTransform(group, record, start, direction, flags);
  else if (group.mParticleType == 7)
    initMoveAxisColors(group, record, start);
  else if (group.mParticleType == 9)
    initMoveRadialBlur(group, record, start);
  else if (group.mParticleType == 11)
    initMoveLinePoint(*reinterpret_cast<ParticleRecord*>(record), group);
  else if (group.mParticleType == 15)
    initMoveSegment(group, record, start, direction, flags);
  else if (group.mParticleType == 18)
    initMoveDecal(group, record, start, direction, flags);
  else if (group.mParticleType == 10)
    initMoveLight(group, record, start, direction, flags);
  else if (group.mParticleType == 8)
    initMoveBillboardPlain(group, record, start);
  else if (group.mParticleType == 16)
    initCustomParticle(group, record, start);
  else if (group.mParticleType == 1 || group.mParticleType == 12)
    initMoveChainWidth(group, record, start, direction, flags, block);
  else if (group.mParticleType == 3 || group.mParticleType == 13)
    initMoveChain(group, record, start, direction, flags, block);
  else if (group.mParticleType == 4 || group.mParticleType == 14)
    initMoveChainPlain(group, record, start, direction, flags, block);
}

void uEffectVFR::initMoveBillboard(Group& group, u8* record, f32 start) {
  const u8* r = group.mpParticleBlock;
  // The angle curve is the last field read, so the record must hold at least 404 bytes.
  if (!r || group.mParticleRoom < RecordField::kAngleCurve + 4) return;
  // Written in place: the record comes zeroed from the pool.
  auto& p = *reinterpret_cast<SpriteParticle*>(record);
  const u32 counterFlags = pickFlipFlags(r);
  initFrameBlock(*this, group, record, &p.mCounter, &p.mPatternRandom, counterFlags, AnimPick::kDraw);
  p.mFrame[0] = p.mFrame[1] = p.mCounter.mFrame;
  // Uses the counter's flags, not `counterFlags`, to include the bits a frame curve may have
  // added.
  packRecordDrawState(group, p.mCounter.mFlags, p.mDrawState);
  p.mValue = drawValueA(*this, group, record, &p.mValueRandom);
  p.mBaseColour = drawColour(*this, group, record, &p.mColourRandom);
  p.mColour[0] = p.mColour[1] = applyBirthIntensity(p.mBaseColour, group, start);
  // Only the size takes the group's scale; mSizeVelocity keeps the plain speed or the curve key.
  const f32 size = drawSize(*this, group, record, &p.mSizeVelocity) * group.mParticleScale;
  f32 angle;
  // Follows drawScalar's scheme but without its clamp, so a curve can give a negative angle.
  // mAngularVelocity holds the key when flag 0x2000 is set and a speed otherwise; no flag marks a
  // speed that isn't 0.
  if (const u8* curve = curveOf(group, at<s32>(r, RecordField::kAngleCurve), EffectCurve::kFloatKeySize)) {
    const f32 key = drawRandomUnit();
    angle = evalCurveFloat(curve, getCurveFrameForRecord(at<u32>(curve, 0), group, p), key);
    if (birthOnly(curve)) {
      p.mAngularVelocity = pairAt(*this, r, RecordField::kAngularSpeed);
    } else {
      p.mFlags = u16(p.mFlags | 0x2000);
      p.mAngularVelocity = key;
    }
  } else {
    angle = pairAt(*this, r, RecordField::kAngle);
    p.mAngularVelocity = pairAt(*this, r, RecordField::kAngularSpeed);
  }
  const f32 valueB = pairAt(*this, r, RecordField::kValueB);
  p.mFourthVelocity = pairAt(*this, r, RecordField::kValueBSpeed);
  if (p.mFourthVelocity != 0.0f) p.mFlags = u16(p.mFlags | 0x1000);
  p.mKey[0] = p.mKey[1] = SpriteKey{p.mValue, size, angle, valueB};
  initRecordDirection(group, record);
  // The hook is handed pointers into key 0 only. Copying key 0 over key 1 afterwards keeps the two
  // equal whatever it wrote, so this has to stay the last step.
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, &p.mColour[0], 1, &p.mKey[0], &p.mPos[0]);  // slot 47
    p.mColour[1] = p.mColour[0];
    p.mKey[1] = p.mKey[0];
    p.mFrame[1] = p.mFrame[0];
    p.mPos[1] = p.mPos[0];
  }
}

// A shorter birth than type 0's: the flip flags are used as the record has them, with no toss, the
// animation is the pair's first byte, and there is no draw state, angle or direction block. It
// therefore spends fewer draws.
void uEffectVFR::initMoveBillboardPlain(Group& group, u8* record, f32 start) {
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < RecordField::kFrameMax + 4) return;
  auto& p = *reinterpret_cast<GpuSpriteParticle*>(record);
  initFrameBlock(*this, group, record, &p.mCounter, &p.mPatternRandom, at<u16>(r, RecordField::kCounterFlags),
                 AnimPick::kBase);
  p.mFrame[0] = p.mFrame[1] = p.mCounter.mFrame;
  p.mValue = drawValueA(*this, group, record, &p.mValueRandom);
  p.mValueKey[0] = p.mValueKey[1] = p.mValue;
  p.mBaseColour = drawColour(*this, group, record, &p.mColourRandom);
  p.mColour[0] = p.mColour[1] = applyBirthIntensity(p.mBaseColour, group, start);
  p.mSize[0] = p.mSize[1] = drawSize(*this, group, record, &p.mSizeVelocity) * group.mParticleScale;
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, &p.mColour[0], 1, &p.mValueKey[0], &p.mPos[0]);  // slot 47
    p.mColour[1] = p.mColour[0];
    p.mValueKey[1] = p.mValueKey[0];
    p.mSize[1] = p.mSize[0];
    p.mFrame[1] = p.mFrame[0];
    p.mPos[1] = p.mPos[0];
  }
}

void uEffectVFR::initCustomParticle(Group& group, u8* record, f32 start) {
  const u8* r = group.mpParticleBlock;
  if (!r || group.mParticleRoom < RecordField::kFrameMax + 4) return;
  auto& p = *reinterpret_cast<CustomParticle*>(record);
  u32 counterFlags = pickFlipFlags(r);
  // The texture animation only with a pattern table.
  if (patternTable(group)) {
    initFrameBlock(*this, group, record, &p.mCounter, &p.mPatternRandom, counterFlags, AnimPick::kDraw);
    // Takes back the flags with any curve bits added, as the draw state below is packed from them.
    counterFlags = p.mCounter.mFlags;
  } else {
    // Without a table the counter gets its flags and nothing else, and no draws are spent on a
    // frame or an animation.
    p.mCounter.mFlags = u16(counterFlags);
  }
  p.mFrame[0] = p.mFrame[1] = p.mCounter.mFrame;
  packRecordDrawState(group, counterFlags, p.mDrawState);
  p.mValueKey[0] = p.mValueKey[1] = drawValueA(*this, group, record, &p.mValueRandom);
  p.mBaseColour = drawColour(*this, group, record, &p.mColourRandom);
  p.mColour[0] = p.mColour[1] = applyBirthIntensity(p.mBaseColour, group, start);
  // The size is kept before scaling as well, while both keys get it multiplied by the group's
  // scale.
  p.mUnscaledSize = drawSize(*this, group, record, &p.mSizeVelocity);
  p.mSize[0] = p.mSize[1] = p.mUnscaledSize * group.mParticleScale;
  initRecordDirection(group, record);
  // The particle hook (slot 47) with one colour; key 1 takes key 0's colour
  // and value.
  if (group.mFlags & Group::kChannelMask) {
    onParticleUpdated(group, &p.mColour[0], 1, &p.mValueKey[0], &p.mPos[0]);
    p.mColour[1] = p.mColour[0];
    p.mValueKey[1] = p.mValueKey[0];
  }
}
