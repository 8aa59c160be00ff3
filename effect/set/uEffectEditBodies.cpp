// The type bodies of new particles: pattern, draw words, colours, value,
// sizes, angles and their speeds and each type's extras, from key table A
// where it has a track for the channel, else from the element's record.
// Every channel takes its draws in a fixed order, so an element's particles
// are reproducible from its seed.
#include <algorithm>
#include <cstring>

#include "core/unit/sUnit.h"
#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/light/uSynchroLight.h"
#include "render/resource/rModel.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;
using effectset::PatternRecord;

namespace {

using effectset::kBodyAngleUnit;
using namespace effectset::bodyslots;

// The channels of one new particle.
struct Channels {
  // Members are initialised in declaration order, so e has to stay declared before r and keep,
  // whose defaults read it. The init functions brace-initialise only unit, e and p.
  uEffectEdit& unit;
  ElementWork& e;
  Particle& p;
  const u8* r = e.mpParam;
  // Types 4 and 14 have no room for the key randoms.
  bool keep = (e.mKeyFlags & 1) && e.mType != effectset::kPointBand && e.mType != effectset::kDirectedPolygon;

  // A null result means the element has no track for this slot; the channel methods then fall back
  // to the record.
  const u8* track(u32 slot) const { return uEffectEdit::getKeyRecord(e, slot); }
  u32 time(const u8* t) const { return unit.getKeyCount(sEffect::KeyTrackHeader::read(t).mTimeBase, e, &p); }
  // A track that is not spawn-only sets its channel's bit in the particle's key flags. A
  // spawn-only track supplies the starting value and leaves the flag clear.
  void mark(const u8* t, u32 bit) {
    if (!sEffect::KeyTrackHeader::read(t).mSpawnOnly) p.mKeyFlags |= bit;
  }
  // Stores a draw only when the element keeps randoms and the caller gave a place for it.
  // Otherwise the target stays as it was, which is why callers using locals start them at 0.
  void keepRandom(f32* at, f32 u) const {
    if (keep && at) *at = u;
  }
  // The centre is at `at` and the spread at `at` + 4: centre 10, spread 2 and a draw of 0.5 give
  // 11. The draw is taken even when the spread is 0, unlike in anglePair, so a zero spread does
  // not shift the draws of later channels.
  f32 spread(u32 at) { return field<f32>(r, at) + field<f32>(r, at + 4) * unit.randomSigned(); }
  // base + (w mod (2 range + 1)) - range in 4,096ths of a turn; no draw
  // for range 0.
  s32 anglePair(u32 at) {
    const s32 base = field<s16>(r, at);
    const u32 range = field<u16>(r, at + 2);
    // With base 100, range 10 and word 25 the modulus is 21, so 25 mod 21 = 4 and the result is
    // 100 + 4 - 10 = 94. Results run from 90 to 110, both ends included.
    return range ? base + s32(unit.randomWord() % (2 * range + 1)) - s32(range) : base;
  }
  // A float channel: its track with one unit draw, or centre +- spread.
  f32 floatChannel(u32 slot, u32 bit, u32 at, f32* random) {
    // A track replaces the record's pair entirely; the two are not added. Either way one number is
    // drawn, but from different generators: randomUnit for the track, randomSigned for the record.
    if (const u8* t = track(slot)) {
      const f32 u = unit.randomUnit();
      keepRandom(random, u);
      mark(t, bit);
      return sEffect::evalKeyFloat(t, time(t), u);
    }
    return spread(at);
  }
  // An integer angle channel (4,096ths of a turn): its s16 track with one
  // word (its low 16 bits kept), or the angle pair.
  s32 angleChannel(u32 slot, u32 bit, u32 at, u16* random) {
    if (const u8* t = track(slot)) {
      // The word is cut to 16 bits before it is used as well as before it is kept, so the stored
      // random is exactly the one that gave the angle: 0x12345678 is evaluated and stored as
      // 0x5678.
      const u16 w = u16(unit.randomWord());
      if (keep && random) *random = w;
      mark(t, bit);
      return sEffect::evalKeyS16(t, time(t), w);
    }
    return anglePair(at);
  }
  // Same scheme as floatChannel, but the record holds two packed colours at `pairAt` and `pairAt`
  // + 4, which randomColor resolves together with record byte 168.
  u32 colourChannel(u32 slot, u32 bit, u32 pairAt, f32* random) {
    if (const u8* t = track(slot)) {
      const f32 u = unit.randomUnit();
      keepRandom(random, u);
      mark(t, bit);
      return sEffect::evalKeyColor(t, time(t), u);
    }
    const u32 pair[2] = {field<u32>(r, pairAt), field<u32>(r, pairAt + 4)};
    return unit.randomColor(pair, r[168]);
  }
  // The value of the skeleton: its track, else the oscillation, else centre
  // 184 +- spread 188.
  f32 value(f32* random) {
    if (track(kSlotValue)) return floatChannel(kSlotValue, Particle::kKeyValue, 184, random);
    if (r[effectset::kParamOscillationSource]) {
      // The frequency has to be stored before the next line, because oscillate receives the
      // particle. It comes from an integer pair at 180 and draws nothing when its range at 182 is
      // 0. The record's 184 and 188 then act as centre and amplitude.
      p.mOscFrequency = anglePair(180);
      return field<f32>(r, 184) + field<f32>(r, 188) * unit.oscillate(e, p);
    }
    return spread(184);
  }
  // A size: negative becomes 0 and sets key flag 0x1.
  f32 size(u32 at, f32* random) {
    const f32 s = floatChannel(kSlotSize, Particle::kKeySize, at, random);
    // The test is written so that a NaN fails it as well and ends up as 0, with the flag set, just
    // like a negative size.
    if (s >= 0.0f) return s;
    p.mKeyFlags |= Particle::kKeySizeEveryFrame;
    return 0.0f;
  }
  // A size speed: its track sets key flag 0x1 as well; a non-zero speed
  // from the record sets it.
  f32 sizeSpeed(u32 at, f32* random) {
    if (track(kSlotSizeSpeed)) {
      // Set here and not through mark, so that even a spawn-only speed track raises it;
      // floatChannel then sets the size-speed bit only for a track that is not spawn-only.
      p.mKeyFlags |= Particle::kKeySizeEveryFrame;
      return floatChannel(kSlotSizeSpeed, Particle::kKeySizeSpeed, at, random);
    }
    const f32 s = spread(at);
    if (s != 0.0f) p.mKeyFlags |= Particle::kKeySizeEveryFrame;
    return s;
  }
  // A speed from the record whose non-zero value sets `bit`.
  f32 speed(u32 at, u32 bit) {
    // The draw is taken in all cases, and the flag follows the drawn result rather than the
    // record: centre 0 with spread 1 still sets `bit` unless the draw itself comes out as 0.
    const f32 s = spread(at);
    if (s != 0.0f) p.mKeyFlags |= bit;
    return s;
  }
  // Three rotation angles in radians: the three-angle track (three words)
  // or per axis the angle pair and its speed pair.
  void rotation(u32 anglesAt, u32 speedsAt, f32 angles[3], f32 speeds[3], u32 randoms[3]) {
    if (const u8* t = track(kSlotRotation)) {
      // The words are drawn in separate statements so that x, y and z take them in that order.
      // Swapping them would change the particle that a given seed produces.
      const u32 wx = unit.randomWord();
      const u32 wy = unit.randomWord();
      const u32 wz = unit.randomWord();
      if (keep) randoms[0] = wx, randoms[1] = wy, randoms[2] = wz;
      mark(t, Particle::kKeyRotation);
      const ZeVector3 a = sEffect::evalAngleKey(time(t), t, {wx, wy, wz});
      angles[0] = a.x, angles[1] = a.y, angles[2] = a.z;
      // The track gives only the angles. The speeds still come from the record, drawn after all
      // three words. A value of 1024 is a quarter turn, about 1.571 radians.
      for (u32 i = 0; i < 3; ++i) speeds[i] = f32(anglePair(speedsAt + 4 * i)) * kBodyAngleUnit;
      return;
    }
    // Angle and speed alternate per axis: x angle, x speed, y angle, y speed, z angle, z speed.
    // Splitting this into two loops would hand the draws to different channels.
    for (u32 i = 0; i < 3; ++i) {
      angles[i] = f32(anglePair(anglesAt + 4 * i)) * kBodyAngleUnit;
      speeds[i] = f32(anglePair(speedsAt + 4 * i)) * kBodyAngleUnit;
    }
  }
  // The pattern: sequence (the sequence track capped at `capAt`, start 0;
  // else the byte pairs), flags by mask byte `maskAt` and flag byte
  // maskAt + 1. A sequence or start outside the animation plays nothing.
  PatternRecord pattern(u32 sequenceAt, u32 startAt, u32 capAt, u32 maskAt) {
    // The sequence is chosen first, then the start, then the flags, and only then is the animation
    // looked up. The choice therefore does not depend on whether the resource is present.
    PatternRecord out;
    if (const u8* t = track(kSlotSequence)) {
      const u16 w = u16(unit.randomWord());
      // The cap applies only to the track: a track result of 9 with a cap byte of 5 plays sequence
      // 5. Sequences from the byte pair are not capped. The word drawn here is not kept on the
      // particle.
      out.mSequence = u8(std::min<u32>(sEffect::evalKeyU16(t, time(t), w), r[capAt]));
      out.mStart = 0;
    } else {
      out.mSequence = u8(unit.randomRange(r[sequenceAt], r[sequenceAt + 1]));
      out.mStart = u8(unit.randomRange(r[startAt], r[startAt + 1]));
    }
    out.mFlags = unit.randomizePatternFlags(r[maskAt + 1], r[maskAt]);
    // The element's primary resource may be of another type or absent. The cast then yields null
    // and the lookup below falls through to the no-pattern branch.
    const auto* animation =
        e.mpLinks ? dynamic_cast<const rEffectAnimation*>(e.mpLinks->mpPrimary) : nullptr;
    const rEffectAnimation::SeqData* entry =
        animation && out.mSequence < animation->mSeqNum ? animation->getSeqData(out.mSequence, out.mStart) : nullptr;
    if (entry) {
      // The entry is an index over the whole animation: a sequence that begins at 40 with start 3
      // gives 43.
      out.mEntry = animation->getSeqStart(out.mSequence) + out.mStart;
      // The frame field counts from zero, so a stored 4 means 5 steps.
      out.mStepsLeft = u8((entry->mFlags & rEffectAnimation::SeqData::kFrameMask) + 1);
    } else {
      // The flags are cleared with the entry, so packDrawWords adds no pattern bits for a particle
      // that plays nothing.
      out.mEntry = PatternRecord::kNoPattern;
      out.mFlags = 0;
    }
    return out;
  }
  // The hook with the colours, their count, the value and the position.
  bool hook(u32* colours, u32 count, f32* value) {
    const u8 code = r[169];
    if (!code) return false;
    // The hook gets pointers to the caller's colours and value, and the particle's position in its
    // current buffer. It sees one buffer's worth of data, so after a true result callers copy
    // entry 0 over entry 1 to keep both buffers equal.
    uEffectEdit::HookArgs args{code, colours, count, value, p.mPos[p.mBuffer & 1]};
    unit.placeHook(&args);
    return true;
  }
  // Three fixed s16 angles at `at`, +4, +8 turning the record's axis, aligned
  // to the element direction when the unit's direction applies.
  void directionBlock(u32 at) {
    // The block lies at an offset held by the element, so call this only for types that have one;
    // the init functions check mType first. The angles are plain centres without a spread, so the
    // channel generators are not used.
    auto& block = *p.block<effectset::DirectionBlock>(e.mDirectionOffset);
    const ZeVector3 angles(f32(field<s16>(r, at)) * kBodyAngleUnit, f32(field<s16>(r, at + 4)) * kBodyAngleUnit,
                           f32(field<s16>(r, at + 8)) * kBodyAngleUnit);
    ZeVector3 d;
    uEffectEdit::eulerDirection(angles, &d, r + at, unit.usesUnitDirection(e),
                                ZeVector3(e.mDirection[0], e.mDirection[1], e.mDirection[2]), nullptr);
    // Both buffers get the same direction, so blending between them yields it unchanged until one
    // is updated.
    for (auto& row : block.mDirection) row[0] = d.x, row[1] = d.y, row[2] = d.z;
  }
};

template <class T>
void both(T (&v)[2], T value) {
  v[0] = v[1] = value;
}

}  // namespace

// Packs the two words that the vertex writers receive. It reads only the record, the element's
// draw flags and the pattern flags, so the pattern must be settled before the call; types without
// a pattern pass 0.
void uEffectEdit::packDrawWords(const ElementWork& e, u8 patternFlags, u32 out[2]) {
  const u8* r = e.mpParam;
  // The masks keep each byte inside its own bits: 5 to 7, 8 to 11 and 12 to 15. Bytes 174 = 3, 172
  // = 2 and 173 = 1 give 0x60 + 0x200 + 0x1000 = 0x1260.
  out[0] = (u32(r[174] & 7) << 5) | (u32(r[172] & 0xF) << 8) | (u32(r[173] & 0xF) << 12);
  // Pattern flags 0x0A add 0x8000 and 0x4000, so 0xC000. They are added, not or-ed, so a bit
  // already set in mDrawFlags would carry into the next one.
  out[1] = e.mDrawFlags + ((patternFlags & 0x02) ? 0x8000 : 0) + ((patternFlags & 0x04) ? 0x2000 : 0) +
           ((patternFlags & 0x08) ? 0x4000 : 0);
}

// The draws run in the order pattern, colour, value, angle, angular speed, size, size speed,
// alpha, alpha speed. Inserting or moving a channel changes every later one for the same seed.
void uEffectEdit::initBillboard(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::BillboardBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  b.mPattern = c.pattern(272, 274, 278, 276);
  packDrawWords(*e, b.mPattern.mFlags, b.mWords.mWord);
  // The unfaded colour stays in mBaseColor and only the drawn copies go through applyLifeFade, so
  // the fade can be applied anew from the base without accumulating.
  b.mBaseColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &b.mColorRandom);
  both(b.mColor, applyLifeFade(b.mBaseColor, *e, f));
  const f32 value = c.value(&b.mValueRandom);
  p->mValue = value;
  const f32 angle = f32(c.angleChannel(kSlotAngle, Particle::kKeyAngle, 280, &b.mAngleRandom));
  b.mAngularSpeed = f32(c.angleChannel(kSlotAngularSpeed, Particle::kKeyAngularSpeed, 284, &b.mAngularSpeedRandom));
  const f32 size = c.size(288, &b.mSizeRandom);
  b.mSizeSpeed = c.sizeSpeed(296, &b.mSizeSpeedRandom);
  const f32 alpha = c.spread(304);
  b.mAlphaSpeed = c.spread(312);
  for (auto& d : b.mDraw) {
    d[effectset::BillboardBody::kValue] = value;
    d[effectset::BillboardBody::kSize] = size;
    d[effectset::BillboardBody::kAngle] = angle;
    d[effectset::BillboardBody::kAlpha] = alpha;
  }
  // The hook runs last, on finished colours and value. A value it changes reaches the draw rows,
  // while p->mValue keeps the one from before the hook.
  if (c.hook(b.mColor, 1, &b.mDraw[0][effectset::BillboardBody::kValue])) {
    b.mColor[1] = b.mColor[0];
    b.mDraw[1][effectset::BillboardBody::kValue] = b.mDraw[0][effectset::BillboardBody::kValue];
  }
  if (e->mType == effectset::kGlareBillboard) c.directionBlock(336);
}

namespace {

// The second colour of the colour-pair types: from its track or the pair
// at `pairAt` when `flagAt` is set, else the first.
u32 secondColour(Channels& c, u32 flagAt, u32 pairAt, u32 first, f32* random) {
  // With the flag byte at 0 the second colour's track is not looked at and nothing is drawn. The
  // unfaded first colour is returned, and callers fade the two separately.
  return c.r[flagAt] ? c.colourChannel(kSlotSecondColour, Particle::kKeySecondColour, pairAt, random) : first;
}

// Width and height scaled by the size track and their speeds by the
// size-speed track, the unscaled values kept as the particle's factors.
struct Extent {
  f32 width, widthSpeed, height, heightSpeed;
  f32 factors[4];  // width, width speed, height, height speed
};
void scaleExtent(Channels& c, Extent* x, f32* sizeRandom, f32* speedRandom) {
  // The factors are saved before scaling, since a new track value has to be applied to the
  // unscaled extent. Width 4 with a track value of 0.5 gives width 2 and factor 4; scaling the 2
  // again would compound.
  x->factors[0] = x->width, x->factors[1] = x->widthSpeed, x->factors[2] = x->height, x->factors[3] = x->heightSpeed;
  if (c.track(kSlotSize)) {
    // The record offset 0 is a dummy: the track was checked just above, so floatChannel does not
    // reach its record branch.
    const f32 s = c.floatChannel(kSlotSize, Particle::kKeySize, 0, sizeRandom);
    x->width *= s;
    x->height *= s;
  }
  if (c.track(kSlotSizeSpeed)) {
    const f32 s = c.floatChannel(kSlotSizeSpeed, Particle::kKeySizeSpeed, 0, speedRandom);
    x->widthSpeed *= s;
    x->heightSpeed *= s;
  }
}

}  // namespace

// Serves the three chain types. The body is built first, then the direction block for the directed
// type, and the row of points last; spawnFlags and spawnRecord are only passed on to that last
// step.
void uEffectEdit::initPointChain(ElementWork* e, Particle* p, f32 f, u32 spawnFlags, const u8* spawnRecord) {
  auto& b = *p->block<effectset::PointChainBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  b.mPattern = c.pattern(272, 274, 278, 276);
  packDrawWords(*e, b.mPattern.mFlags, b.mWords.mWord);
  f32 colourRandom = 0, secondRandom = 0;
  b.mFirstColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  b.mSecondColor = secondColour(c, 288, 296, b.mFirstColor, &secondRandom);
  for (auto& pair : b.mColor) pair[0] = applyLifeFade(b.mFirstColor, *e, f), pair[1] = applyLifeFade(b.mSecondColor, *e, f);
  f32 valueRandom = 0;
  const f32 value = c.value(&valueRandom);
  p->mValue = value;
  Extent x;
  x.width = c.spread(304);
  x.widthSpeed = c.speed(320, 0x1000);
  // With byte 292 set the height has its own pair and speed. Otherwise it copies the width, takes
  // no draws and leaves flag 0x2000 alone, so the particle is square.
  if (c.r[292]) {
    x.height = c.spread(312);
    x.heightSpeed = c.speed(328, 0x2000);
  } else {
    x.height = x.width;
    x.heightSpeed = x.widthSpeed;
  }
  f32 sizeRandom = 0, speedRandom = 0;
  // Scaling comes after speed() has set its flags, so 0x1000 and 0x2000 reflect the record's
  // speeds before the size-speed track multiplies them.
  scaleExtent(c, &x, &sizeRandom, &speedRandom);
  for (auto& d : b.mDraw) {
    d[effectset::PointChainBody::kValue] = value;
    d[effectset::PointChainBody::kWidth] = x.width;
    d[effectset::PointChainBody::kHeight] = x.height;
  }
  b.mWidthSpeed = x.widthSpeed;
  b.mHeightSpeed = x.heightSpeed;
  // The randoms and unscaled factors go into the body only when the element keeps them; otherwise
  // these fields are not written. A random whose channel has no track is stored as 0.
  if (c.keep) {
    b.mValueRandom = valueRandom, b.mColorRandom = colourRandom, b.mSecondColorRandom = secondRandom;
    b.mSizeRandom = sizeRandom, b.mSizeSpeedRandom = speedRandom;
    b.mWidthFactor = x.factors[0], b.mWidthSpeedFactor = x.factors[1];
    b.mHeightFactor = x.factors[2], b.mHeightSpeedFactor = x.factors[3];
  }
  if (c.hook(b.mColor[0], 2, &b.mDraw[0][effectset::PointChainBody::kValue])) {
    // Copies the whole pair, first and second colour, from buffer 0 to buffer 1.
    std::memcpy(b.mColor[1], b.mColor[0], sizeof b.mColor[0]);
    b.mDraw[1][effectset::PointChainBody::kValue] = b.mDraw[0][effectset::PointChainBody::kValue];
  }
  if (e->mType == effectset::kDirectedChain) c.directionBlock(352);
  initPointBlock(e, p, spawnFlags, spawnRecord);
}

// Width and height always have separate pairs here, and each size is followed by its own speed, so
// the draws run width, width speed, height, height speed. The chain type has the same order when
// its height is separate.
void uEffectEdit::initPolygon(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::PolygonBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  b.mPattern = c.pattern(272, 274, 278, 276);
  packDrawWords(*e, b.mPattern.mFlags, b.mWords.mWord);
  f32 colourRandom = 0, valueRandom = 0, sizeRandom = 0, speedRandom = 0;
  b.mBaseColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  both(b.mColor, applyLifeFade(b.mBaseColor, *e, f));
  const f32 value = c.value(&valueRandom);
  p->mValue = value;
  Extent x;
  x.width = c.spread(288);
  x.widthSpeed = c.speed(304, 0x1000);
  x.height = c.spread(296);
  x.heightSpeed = c.speed(312, 0x2000);
  scaleExtent(c, &x, &sizeRandom, &speedRandom);
  both(b.mValue, value);
  both(b.mWidth, x.width);
  both(b.mHeight, x.height);
  b.mWidthSpeed = x.widthSpeed;
  b.mHeightSpeed = x.heightSpeed;
  u32 rotationRandom[3] = {};
  // Angle then speed for each axis.
  f32 angles[3], speeds[3];
  if (c.track(kSlotRotation)) {
    c.rotation(320, 336, angles, speeds, rotationRandom);
  } else {
    // The same alternating order as the trackless branch of rotation(), with angles at 320, 324,
    // 328 and speeds at 336, 340, 344.
    for (u32 i = 0; i < 3; ++i) {
      angles[i] = f32(c.anglePair(320 + 4 * i)) * kBodyAngleUnit;
      speeds[i] = f32(c.anglePair(336 + 4 * i)) * kBodyAngleUnit;
    }
  }
  for (auto& a : b.mAngles) std::copy(angles, angles + 3, a);
  std::copy(speeds, speeds + 3, b.mAngularSpeed);
  if (c.keep) {
    b.mValueRandom = valueRandom, b.mColorRandom = colourRandom, b.mSizeRandom = sizeRandom;
    b.mSizeSpeedRandom = speedRandom;
    std::copy(rotationRandom, rotationRandom + 3, b.mRotationRandom);
    b.mWidthFactor = x.factors[0], b.mWidthSpeedFactor = x.factors[1];
    b.mHeightFactor = x.factors[2], b.mHeightSpeedFactor = x.factors[3];
  }
  if (c.hook(b.mColor, 1, &b.mValue[0])) {
    b.mColor[1] = b.mColor[0];
    b.mValue[1] = b.mValue[0];
  }
  // The direction reads the same fields at 320, 324 and 328 as the rotation angles, but only their
  // centres. The ranges beside them vary the particle's angles and not its direction.
  if (e->mType == effectset::kDirectedPolygon) c.directionBlock(320);
}

// Both colours and the value are set up as for a chain, but there is no extent: a size is neither
// drawn nor stored in this function. The point block is built without a spawn record.
void uEffectEdit::initPointQuads(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::PointQuadsBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  b.mPattern = c.pattern(272, 274, 278, 276);
  packDrawWords(*e, b.mPattern.mFlags, b.mWords.mWord);
  f32 colourRandom = 0, secondRandom = 0, valueRandom = 0;
  b.mFirstColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  b.mSecondColor = secondColour(c, 288, 296, b.mFirstColor, &secondRandom);
  for (auto& pair : b.mColor) pair[0] = applyLifeFade(b.mFirstColor, *e, f), pair[1] = applyLifeFade(b.mSecondColor, *e, f);
  p->mValue = c.value(&valueRandom);
  both(b.mValue, p->mValue);
  if (c.keep) b.mValueRandom = valueRandom, b.mColorRandom = colourRandom;
  if (c.hook(b.mColor[0], 2, &b.mValue[0])) {
    std::memcpy(b.mColor[1], b.mColor[0], sizeof b.mColor[0]);
    b.mValue[1] = b.mValue[0];
  }
  initPointBlock(e, p, 0, nullptr);
}

void uEffectEdit::initPointBand(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::PointBandBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  // A band has no pattern, so no sequence or flag draws are taken and the colour is the first
  // channel to draw.
  packDrawWords(*e, 0, b.mWords.mWord);
  f32 colourRandom = 0, secondRandom = 0, valueRandom = 0;
  b.mFirstColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  b.mSecondColor = secondColour(c, 192, 200, b.mFirstColor, &secondRandom);
  for (auto& pair : b.mColor) pair[0] = applyLifeFade(b.mFirstColor, *e, f), pair[1] = applyLifeFade(b.mSecondColor, *e, f);
  p->mValue = c.value(&valueRandom);
  both(b.mValue, p->mValue);
  if (c.keep) b.mValueRandom = valueRandom, b.mColorRandom = colourRandom;
  if (c.hook(b.mColor[0], 2, &b.mValue[0])) {
    std::memcpy(b.mColor[1], b.mColor[0], sizeof b.mColor[0]);
    b.mValue[1] = b.mValue[0];
  }
  initPointBlock(e, p, 0, nullptr);
}

namespace {

// Scale, scale vector, their speeds and the rotation of types 5 and 10,
// then both rotation-scale bases from the record's rotation at 256.
template <class Body>
void scaleAndRotation(uEffectEdit& unit, Channels& c, Body& b) {
  // The draw order is scale, the three vector parts, scale speed, the three vector speeds, then
  // rotation. The vector parts lie at 208, 224 and 240 and their speeds at 216, 232 and 248, hence
  // the step of 16.
  f32 scaleRandom = 0, speedRandom = 0;
  const f32 scale = c.size(192, &scaleRandom);
  f32 vector[3];
  for (u32 i = 0; i < 3; ++i) vector[i] = c.spread(208 + 16 * i);
  b.mScaleSpeed = c.sizeSpeed(200, &speedRandom);
  for (u32 i = 0; i < 3; ++i) b.mScaleVectorSpeed[i] = c.spread(216 + 16 * i);
  f32 angles[3];
  u32 rotationRandom[3] = {};
  c.rotation(256, 272, angles, b.mAngularSpeed, rotationRandom);
  both(b.mScale, scale);
  for (u32 k = 0; k < 2; ++k) {
    std::copy(vector, vector + 3, b.mScaleVector[k]);
    std::copy(angles, angles + 3, b.mAngles[k]);
  }
  if (c.keep) {
    b.mScaleRandom = scaleRandom, b.mScaleSpeedRandom = speedRandom;
    std::copy(rotationRandom, rotationRandom + 3, b.mRotationRandom);
  }
  ZeMatrix m;
  // The uniform scale multiplies each part of the vector: scale 2 with vector (1, 0.5, 1) builds
  // the matrix with (2, 1, 2). The body keeps scale and vector apart, so their separate speeds can
  // still act on each.
  unit.buildRotationScaleMatrix(ZeVector3(angles[0], angles[1], angles[2]), c.e, &m, c.r + 256,
                                ZeVector3(vector[0] * scale, vector[1] * scale, vector[2] * scale));
  // Only the three axis rows are stored, in both buffers. The matrix's fourth row is left out, and
  // the position stays in the particle.
  for (auto& basis : b.mBasis)
    for (u32 row = 0; row < 3; ++row) basis[row][0] = m.m[row].x, basis[row][1] = m.m[row].y, basis[row][2] = m.m[row].z;
}

}  // namespace

void uEffectEdit::initModel(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::ModelBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  packDrawWords(*e, 0, b.mWords.mWord);
  f32 colourRandom = 0, valueRandom = 0;
  b.mBaseColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  both(b.mColor, applyLifeFade(b.mBaseColor, *e, f));
  p->mValue = c.value(&valueRandom);
  both(b.mValue, p->mValue);
  // The particle draws the model's first primitive; a model without it
  // (or no model) is refused here, and the particle draws nothing.
  const auto* model = e->mpLinks ? dynamic_cast<const rModel*>(e->mpLinks->mpPrimary) : nullptr;
  b.mPrimitive = model && model->mPrimitiveNum > 0 ? 0 : effectset::ModelBody::kNoPrimitive;
  // Has to follow the colour and value channels, as its draws come after theirs in the seed's
  // sequence.
  scaleAndRotation(*this, c, b);
  if (c.keep) b.mValueRandom = valueRandom, b.mColorRandom = colourRandom;
  if (c.hook(b.mColor, 1, &b.mValue[0])) {
    b.mColor[1] = b.mColor[0];
    b.mValue[1] = b.mValue[0];
  }
}

void uEffectEdit::initFlare(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::FlareBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  packDrawWords(*e, 0, b.mWords.mWord);
  // Three fixed angles in radians. The flare's direction, table and life come from the record, the
  // key table and f, without using the channel draws.
  const ZeVector3 angles(f32(field<s16>(c.r, 288)) * kBodyAngleUnit, f32(field<s16>(c.r, 292)) * kBodyAngleUnit,
                         f32(field<s16>(c.r, 296)) * kBodyAngleUnit);
  ZeVector3 d;
  eulerDirection(angles, &d, c.r + 288, usesUnitDirection(*e),
                 ZeVector3(e->mDirection[0], e->mDirection[1], e->mDirection[2]), nullptr);
  for (auto& row : b.mDirection) row[0] = d.x, row[1] = d.y, row[2] = d.z;
  both(b.mLife, f);
  // The colour table [2] in the point block: the first word of each of
  // the key table B's 32-byte records.
  const u32 m = c.r[effectset::kParamFlarePieces];
  // Direction and life are already written at this point, so a flare without a point block or
  // without pieces is still complete apart from its table.
  if (!e->mPointOffset || !m) return;
  u32* table = p->block<u32>(e->mPointOffset);
  // Without key table B every entry becomes 0. Otherwise entry i is read at byte 32 * i, so the
  // key table must hold at least m records.
  for (u32 i = 0; i < m; ++i) table[i] = e->mpKeyTableB ? field<u32>(e->mpKeyTableB, 32 * i) : 0;
  if (c.r[169]) {
    // The flare body has no value for the hook to work on, so a local 1 stands in and whatever the
    // hook leaves there is dropped.
    f32 one = 1.0f;
    HookArgs args{c.r[169], table, m, &one, p->mPos[p->mBuffer & 1]};
    placeHook(&args);
  }
  // The table holds two buffers of m words one after the other, so the point block needs room for
  // 2m. With m = 3, words 0 to 2 are copied to 3 to 5, 12 bytes in all.
  std::memcpy(table + m, table, 4u * m);
}

void uEffectEdit::initGpuParticle(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::GpuParticleBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  b.mPattern = c.pattern(272, 274, 278, 276);
  packDrawWords(*e, b.mPattern.mFlags, b.mWords.mWord);
  f32 colourRandom = 0, valueRandom = 0, sizeRandom = 0, speedRandom = 0;
  b.mBaseColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  both(b.mColor, applyLifeFade(b.mBaseColor, *e, f));
  p->mValue = c.value(&valueRandom);
  both(b.mValue, p->mValue);
  // Taken through floatChannel and not size(), so a negative size is stored as it is and key flag
  // 0x1 is not touched. The same goes for the size speed below.
  both(b.mSize, c.floatChannel(kSlotSize, Particle::kKeySize, 304, &sizeRandom));
  b.mSizeSpeed = c.floatChannel(kSlotSizeSpeed, Particle::kKeySizeSpeed, 312, &speedRandom);
  if (c.keep) {
    b.mValueRandom = valueRandom, b.mColorRandom = colourRandom;
    b.mSizeRandom = sizeRandom, b.mSizeSpeedRandom = speedRandom;
  }
  if (c.hook(b.mColor, 1, &b.mValue[0])) {
    b.mColor[1] = b.mColor[0];
    b.mValue[1] = b.mValue[0];
  }
}

void uEffectEdit::initRing(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::RingBody>(effectset::kBodyAt);
  Channels c{*this, *e, *p};
  const bool animated = e->mpLinks && dynamic_cast<const rEffectAnimation*>(e->mpLinks->mpPrimary);
  // A ring may be untextured. Without an animation it gets a default pattern record and takes no
  // pattern draws, so its colour is then the first channel to draw.
  b.mPattern = animated ? c.pattern(284, 286, 362, 360) : PatternRecord();
  packDrawWords(*e, b.mPattern.mFlags, b.mWords.mWord);
  f32 colourRandom = 0, secondRandom = 0, valueRandom = 0;
  b.mFirstColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  b.mSecondColor = secondColour(c, 376, 368, b.mFirstColor, &secondRandom);
  for (auto& pair : b.mColor) pair[0] = applyLifeFade(b.mFirstColor, *e, f), pair[1] = applyLifeFade(b.mSecondColor, *e, f);
  p->mValue = c.value(&valueRandom);
  both(b.mValue, p->mValue);
  scaleAndRotation(*this, c, b);
  f32 shape[4];
  // The offsets are drawn before the radius speeds, although they lie behind them in the record
  // (432 and 440 against 416 and 424). Sorting these lines by offset would change existing rings.
  shape[effectset::RingBody::kRadiusA] = c.spread(400);
  shape[effectset::RingBody::kRadiusB] = c.spread(408);
  shape[effectset::RingBody::kOffsetA] = c.spread(432);
  shape[effectset::RingBody::kOffsetB] = c.spread(440);
  b.mRadiusSpeed[0] = c.spread(416);
  b.mRadiusSpeed[1] = c.spread(424);
  for (auto& s : b.mShape) std::copy(shape, shape + 4, s);
  if (c.keep) b.mValueRandom = valueRandom, b.mColorRandom = colourRandom;
  if (c.hook(b.mColor[0], 2, &b.mValue[0])) {
    std::memcpy(b.mColor[1], b.mColor[0], sizeof b.mColor[0]);
    b.mValue[1] = b.mValue[0];
  }
}

void uEffectEdit::initSystemSlot(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::SystemSlotBody>(effectset::kBodyAt);
  const u8* r = e->mpParam;
  sEffect* effects = sEffect::get();
  // This type exists only through its radial blur claim. If byte 192 is set, the effect system is
  // absent or the claim fails, the particle is marked dead at once and its life is not written.
  if (r[192] || !effects) {
    p->mAlive = 0;
    return;
  }
  // The particle's own address is the first key (pointer-wide), the frame
  // count the second.
  b.mFrame = effects->getFrameCount();
  // An address can be used again by a later particle, so the frame count is paired with it to tell
  // the two claims apart. The frame is stored in the body, so the same pair can be formed again
  // later.
  const sEffect::Key first = reinterpret_cast<sEffect::Key>(p), second = b.mFrame;
  if (!effects->claimRadialBlur(this, first, second, field<u16>(r, 196))) {
    p->mAlive = 0;
    return;
  }
  effects->setRadialBlurParams(this, first, second, ZeVector3(p->mPos[0][0], p->mPos[0][1], p->mPos[0][2]), f,
                               radialBlurParams(r));
  both(b.mLife, f);
}

bool uEffectEdit::attachLight(Particle* p, const u8* r) {
  auto& b = *p->block<effectset::LightUnitBody>(effectset::kBodyAt);
  // Makes the call repeatable: a particle that already has its light keeps it and returns true.
  // mpLight therefore has to be null or a live light on entry.
  if (b.mpLight) return true;
  sUnit* units = sUnit::get();
  sEffect* effects = sEffect::get();
  if (!units || !effects) return false;
  auto* light = new uSynchroPointLight(this);
  if (!light) return false;
  const u32 at = p->mBuffer & 1;
  light->setDiffuseFactor(1.0f);
  light->setAttr(u32(r[192]) | 0x40);
  light->mGroup = field<u16>(r, 170);
  light->mPos = ZeVector3(p->mPos[at][0], p->mPos[at][1], p->mPos[at][2]);
  const u32 colour = b.mColor[at];
  // Alpha and value scale all three channels, and 65025 is 255 * 255. With alpha 255 and value 1,
  // a channel of 255 becomes 1.0 and a channel of 128 about 0.502.
  const f32 scale = f32(colour >> 24) * b.mValue[at] / 65025.0f;
  light->mColor.x = f32((colour >> 16) & 0xFF) * scale;
  light->mColor.y = f32((colour >> 8) & 0xFF) * scale;
  light->mColor.z = f32(colour & 0xFF) * scale;
  light->mStart = b.mInner[at];
  light->mEnd = b.mOuter[at];
  // Until addUnit accepts the light it belongs to this function, which deletes it on refusal.
  // mpLight is set only after success, so the body does not point at a deleted light.
  if (!units->addUnit(effects->getUnitMoveLine(12), light)) {
    delete light;
    return false;
  }
  b.mpLight = light;
  return true;
}

void uEffectEdit::initLightUnit(ElementWork* e, Particle* p, f32 f) {
  auto& b = *p->block<effectset::LightUnitBody>(effectset::kBodyAt);
  // The light comes first; a particle without one cannot live.
  if (!attachLight(p, e->mpParam)) {
    releaseParticleLight(p);
    p->mAlive = 0;
    return;
  }
  // The channels start only after the light is attached, so a particle that fails to get one takes
  // none of these draws.
  Channels c{*this, *e, *p};
  f32 colourRandom = 0, valueRandom = 0, sizeRandom = 0, speedRandom = 0;
  b.mBaseColor = c.colourChannel(kSlotColour, Particle::kKeyColour, 160, &colourRandom);
  both(b.mColor, applyLifeFade(b.mBaseColor, *e, f));
  p->mValue = c.value(&valueRandom);
  both(b.mValue, p->mValue);
  b.mSize = c.size(240, &sizeRandom);
  b.mSizeSpeed = c.sizeSpeed(248, &speedRandom);
  b.mInnerBase = c.spread(208);
  // Inner and outer speed share one flag, so either of them being non-zero sets it.
  b.mInnerSpeed = c.speed(216, Particle::kKeyLightRange);
  b.mOuterBase = c.spread(224);
  b.mOuterSpeed = c.speed(232, Particle::kKeyLightRange);
  // The drawn ranges are base times size: an inner base of 10 with size 0.5 gives 5. The bases
  // stay unscaled in the body, so base and size can change separately.
  both(b.mInner, b.mInnerBase * b.mSize);
  both(b.mOuter, b.mOuterBase * b.mSize);
  if (c.keep) {
    b.mValueRandom = valueRandom, b.mColorRandom = colourRandom;
    b.mSizeRandom = sizeRandom, b.mSizeSpeedRandom = speedRandom;
  }
  if (c.hook(b.mColor, 1, &b.mValue[0])) {
    b.mColor[1] = b.mColor[0];
    b.mValue[1] = b.mValue[0];
  }
}

// Picks the body layout by element type. Every layout starts at kBodyAt, so a particle's body may
// only be read as the type chosen here. Only the chain types use the spawn arguments, and an
// unlisted type leaves the body untouched.
void uEffectEdit::initParticleBody(ElementWork* e, Particle* p, f32 f, u32 spawnFlags, const u8* spawnRecord) {
  switch (e->mType) {
    case effectset::kBillboard:
    case effectset::kGlareBillboard: initBillboard(e, p, f); break;
    case effectset::kPointChain:
    case effectset::kPathChain:
    case effectset::kDirectedChain: initPointChain(e, p, f, spawnFlags, spawnRecord); break;
    case effectset::kPolygon:
    case effectset::kDirectedPolygon: initPolygon(e, p, f); break;
    case effectset::kPointQuads: initPointQuads(e, p, f); break;
    case effectset::kPointBand: initPointBand(e, p, f); break;
    case effectset::kModel: initModel(e, p, f); break;
    case effectset::kFlare: initFlare(e, p, f); break;
    // The value is a constant from the record: it has no track, no spread and no draw, and the
    // hook is not called.
    case effectset::kValue: {
      auto& b = *p->block<effectset::ValueBody>(effectset::kBodyAt);
      both(b.mValue, field<f32>(e->mpParam, 192));
      p->mValue = b.mValue[0];
      break;
    }
    case effectset::kGpuParticle: initGpuParticle(e, p, f); break;
    case effectset::kRing: initRing(e, p, f); break;
    case effectset::kSystemSlot: initSystemSlot(e, p, f); break;
    case effectset::kLightUnit: initLightUnit(e, p, f); break;
    default: break;
  }
}
