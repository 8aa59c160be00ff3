// The per-type particle update: one routine per type group turns the
// spawn values into this step's drawn state in the particle's current
// buffer half. Every routine runs the motion and life steps, steps its
// pattern, re-reads only the keys the particle follows (its mKeyFlags),
// integrates sizes, angles and brightness and kills the particle when a
// value runs out.
#include <algorithm>
#include <cstring>

#include "effect/resource/rEffectAnimation.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/light/uSynchroLight.h"

using effectset::ElementWork;
using effectset::field;
using effectset::kBodyAngleUnit;
using effectset::Particle;
using effectset::PatternRecord;
using namespace effectset::bodyslots;

namespace {

// The largest alpha the renderer maps into one byte.
constexpr f32 kAlphaMax = 15.9375f;

// One particle's update: its buffers, the keys it follows and the shared
// steps of the skeleton.
struct UpdateStep {
  // The step owns nothing: it holds references to one unit, element and particle, and an update
  // routine builds it on its stack for a single call.
  uEffectEdit& unit;
  ElementWork& e;
  Particle& p;
  const u8* r = e.mpParam;
  // The half written in this step; `prev` is the other half and holds the last step's values. With
  // mBuffer 5, b is 1 and prev is 0. Both are fixed when the struct is built, before the motion
  // step runs.
  u32 b = p.mBuffer & 1;
  u32 prev = b ^ 1;
  // A particle keeps its key randoms only when its element does; without
  // them a followed key is read with random 0 (no other block is read).
  bool keep = (e.mKeyFlags & 1) && e.mType != effectset::kPointBand && e.mType != effectset::kDirectedPolygon;

  // The track of `slot` when the particle follows it (its bit set).
  const u8* followed(u32 slot, u32 bit) const {
    // Null means "not followed", and the key helpers below then leave the particle's present value
    // alone. Clearing a bit in mKeyFlags therefore detaches the particle from that track for later
    // steps too.
    return (p.mKeyFlags & bit) ? uEffectEdit::getKeyRecord(e, slot) : nullptr;
  }
  // The time base is read from the track itself, so two keys of one particle can run on different
  // clocks in the same step.
  u32 time(const u8* t) const { return unit.getKeyCount(sEffect::KeyTrackHeader::read(t).mTimeBase, e, &p); }
  // This masks the value only after the caller has read it. Where the body has no such field the
  // caller must skip the read itself, as updatePolygon does.
  f32 random(f32 kept) const { return keep ? kept : 0.0f; }
  u32 word(u32 kept) const { return keep ? kept : 0u; }
  // `out` is written only when the key is followed. Callers rely on that and pass a live field,
  // such as a speed, which then simply stays as it was.
  bool floatKey(u32 slot, u32 bit, f32 kept, f32* out) const {
    const u8* t = followed(slot, bit);
    if (!t) return false;
    *out = sEffect::evalKeyFloat(t, time(t), random(kept));
    return true;
  }
  // An unfollowed key hands back the colour passed in, so assigning the result to the base colour
  // does no harm.
  u32 colourKey(u32 slot, u32 bit, f32 kept, u32 colour) const {
    const u8* t = followed(slot, bit);
    return t ? sEffect::evalKeyColor(t, time(t), random(kept)) : colour;
  }
  // Takes the kept random as a raw integer word and returns the s16 angle as a float in the same
  // unit; kBodyAngleUnit is not applied here.
  bool angleKey(u32 slot, u32 bit, u16 kept, f32* out) const {
    const u8* t = followed(slot, bit);
    if (!t) return false;
    *out = f32(sEffect::evalKeyS16(t, time(t), word(kept)));
    return true;
  }
  // Motion, then life; false when either kills the particle. The flags of
  // both stay in `flags`, the life factor in `factor`.
  bool motionAndLife(u32* flags, f32* factor) {
    *flags = unit.moveParticle(&e, &p);
    // A particle killed by its motion skips the life step, so `factor` is not filled on this path
    // and callers must not use it after a false result.
    if (*flags & uEffectEdit::kMoveDie) return false;
    *flags = unit.stepLifeAny(*flags, e, p, factor);
    return !(*flags & uEffectEdit::kStepDead);
  }
  // Works on a copy of the colour. The routines keep the unfaded colour in the body and store only
  // the faded result in the buffer half; fading the base itself would compound the factor step
  // after step.
  u32 fade(u32 colour, u32 flags, f32 factor) const {
    return (flags & uEffectEdit::kStepFade) ? uEffectEdit::applyLifeFade(colour, e, factor) : colour;
  }
  // Motion flag 0x4 stops the pattern; false when its sequence ended.
  bool pattern(PatternRecord& record, u32 flags) const {
    // The flag is cleared in the particle's own record, so the pattern stays frozen in later steps
    // even without the motion flag. stepPattern then returns true and the particle lives on with
    // its present entry.
    if (flags & uEffectEdit::kMoveStopPattern) record.mFlags &= u8(~PatternRecord::kAnimating);
    return uEffectEdit::stepPattern(e, record);
  }
  // The value of the skeleton: its key, else the oscillation, else as it
  // was.
  f32 value(f32 kept) {
    // The oscillation is set outright from the record's base and amplitude, not added to the old
    // value, so it cannot drift: base 1.0, amplitude 0.5 and an oscillation of -1 give 0.5. A
    // followed key wins over it.
    f32 v;
    if (floatKey(kSlotValue, Particle::kKeyValue, kept, &v))
      p.mValue = v;
    else if (r[effectset::kParamOscillationSource])
      p.mValue = field<f32>(r, 184) + field<f32>(r, 188) * unit.oscillate(e, p);
    return p.mValue;
  }
  // The billboard's size rule on `size` (the last step's in, this step's
  // out); false when it runs out.
  bool size(f32* size, f32* speed, f32 sizeKept, f32 speedKept) const {
    // The speed key is read first so that a change of speed already counts in this step's size.
    floatKey(kSlotSizeSpeed, Particle::kKeySizeSpeed, speedKept, speed);
    f32 k;
    // With a size key the speed is added once on top of the key: key 2.0 and speed 0.1 give 2.1 in
    // each step while the key holds. Without the key but with the every-frame bit it accumulates:
    // 2.0, 2.1, 2.2.
    if (floatKey(kSlotSize, Particle::kKeySize, sizeKept, &k)) {
      *size = k + *speed;
    } else if (p.mKeyFlags & Particle::kKeySizeEveryFrame) {
      *size += *speed;
    } else {
      // A size that neither follows a key nor moves is not tested, so a constant size of 0 does
      // not kill the particle.
      return true;
    }
    // The test is `> 0`, so a NaN size ends the particle as well as a zero or negative one.
    return *size > 0.0f;
  }
  // Width and height of the chain and polygon types; false when both are 0.
  bool extent(f32* width, f32* height, f32* widthSpeed, f32* heightSpeed, const f32 factors[4], f32 sizeKept,
              f32 speedKept) const {
    // factors: width, width speed, height, height speed (kept randoms only).
    f32 k;
    // One key drives both sides through the particle's own factors: key 2.0 with factors 1.0 and
    // 0.5 gives width 2.0 and height 1.0. The speed key below works the same way with the other
    // two factors.
    if (keep && floatKey(kSlotSize, Particle::kKeySize, sizeKept, &k)) *width = k * factors[0], *height = k * factors[2];
    if (keep && floatKey(kSlotSizeSpeed, Particle::kKeySizeSpeed, speedKept, &k))
      *widthSpeed = k * factors[1], *heightSpeed = k * factors[3];
    // Without any of these bits the extent is constant: it is neither integrated nor tested, so 0
    // by 0 is kept alive.
    if (!(p.mKeyFlags & (Particle::kKeySizeSpeed | Particle::kKeySize | 0x1000u | 0x2000u))) return true;
    *width = std::max(*width + *widthSpeed, 0.0f);
    *height = std::max(*height + *heightSpeed, 0.0f);
    // One side may stay clamped at 0 while the other is still open: width 0.3 with speed -0.5
    // becomes 0, but a height of 1.0 keeps the particle. The clamp also keeps a shrinking side
    // from turning negative and mirroring the shape.
    return *width != 0.0f || *height != 0.0f;
  }
  // Rotation of types 2, 5, 10 and 14 into angles[b].
  void rotation(f32 (&angles)[2][3], f32 speed[3], const u32 kept[3], u32 flags) {
    // Stopping is permanent: the key bit is dropped and the speed zeroed in the particle itself.
    // The branch below then copies the last angles, so the body holds its pose instead of snapping
    // to the key or to zero.
    if (flags & uEffectEdit::kMoveStopRotation) {
      p.mKeyFlags &= ~u32(Particle::kKeyRotation);
      speed[0] = speed[1] = speed[2] = 0.0f;
    }
    // A followed rotation key replaces the angles outright; the angular speed takes no part while
    // it is followed.
    if (const u8* t = followed(kSlotRotation, Particle::kKeyRotation)) {
      const ZeVector3 a = sEffect::evalAngleKey(time(t), t, {word(kept[0]), word(kept[1]), word(kept[2])});
      angles[b][0] = a.x, angles[b][1] = a.y, angles[b][2] = a.z;
    } else {
      // Reads the last half and writes this one, so all three angles must be written in each step,
      // even at speed 0, or the next step would start from stale values.
      for (u32 i = 0; i < 3; ++i) angles[b][i] = angles[prev][i] + speed[i];
    }
  }
  // The hook with this step's colours, their count and value; none
  // without a hook code.
  void hook(u32* colours, u32 count, f32* value) {
    // The arguments point into the current half, so the routines call this only after colours and
    // value have been written there. The position passed is this step's as well.
    if (!r[169]) return;
    uEffectEdit::HookArgs args{r[169], colours, count, value, p.mPos[b]};
    unit.placeHook(&args);
  }
  // A direction turned by `angles` through the record at `at`, aligned to
  // the element's direction when the unit's direction applies.
  void direction(const ZeVector3& angles, u32 at, f32 out[3]) const {
    // `at` names the record block that eulerDirection reads beside the angles. The result goes
    // through a local vector because the target blocks are plain float triples.
    ZeVector3 d;
    uEffectEdit::eulerDirection(angles, &d, r + at, unit.usesUnitDirection(e),
                                ZeVector3(e.mDirection[0], e.mDirection[1], e.mDirection[2]), nullptr);
    out[0] = d.x, out[1] = d.y, out[2] = d.z;
  }
  // The three fixed s16 angles at `at`, +4, +8.
  void fixedDirection(u32 at, f32 out[3]) const {
    // The angles are two bytes wide but lie four apart: for `at` 336 they are read at 336, 340 and
    // 344, and scaled by kBodyAngleUnit before use.
    direction(ZeVector3(f32(field<s16>(r, at)) * kBodyAngleUnit, f32(field<s16>(r, at + 4)) * kBodyAngleUnit,
                        f32(field<s16>(r, at + 8)) * kBodyAngleUnit),
              at, out);
  }
  // The block sits at an offset given by the element, outside the body, so this may be called only
  // for types that carry one; here those are the glare billboard, the directed chain and the
  // directed polygon.
  f32* directionBlock() const { return p.block<effectset::DirectionBlock>(e.mDirectionOffset)->mDirection[b]; }
  // Colour pairs: the first from key 2, the second from key 19, or the
  // first when the element has no separate second colour.
  void colourPair(u32& first, u32& second, bool separate, f32 firstKept, f32 secondKept, u32 flags, f32 factor,
                  u32 out[2]) const {
    // `first` and `second` are the body's unfaded base colours and are updated in place. Without a
    // separate second colour the second base is overwritten with the first, and the second key is
    // not looked at.
    first = colourKey(kSlotColour, Particle::kKeyColour, firstKept, first);
    second = separate ? colourKey(kSlotSecondColour, Particle::kKeySecondColour, secondKept, second) : first;
    out[0] = fade(first, flags, factor);
    out[1] = fade(second, flags, factor);
  }
  // The scale rule of types 5 and 10: false when it runs out.
  bool scale(f32 (&s)[2], f32* speed, f32 (&vector)[2][3], const f32 vectorSpeed[3], f32 sizeKept,
             f32 speedKept) const {
    // Like the billboard's size rule, but across two halves: the scale comes from the key or from
    // the last half, and must be copied even when nothing changes.
    floatKey(kSlotSizeSpeed, Particle::kKeySizeSpeed, speedKept, speed);
    f32 k;
    s[b] = floatKey(kSlotSize, Particle::kKeySize, sizeKept, &k) ? k : s[prev];
    // Here the speed bit alone is enough to integrate, unlike in size(). A key of 1.0 with speed
    // -0.25 gives 0.75. Without either bit there is no test, so a constant scale of 0 survives.
    if (p.mKeyFlags & (Particle::kKeySizeEveryFrame | Particle::kKeySizeSpeed)) {
      s[b] += *speed;
      if (s[b] <= 0.0f) return false;
    }
    // The per-axis vector moves on whatever the key bits say. It is not written when the scale has
    // run out, which is harmless as the callers then kill the particle.
    for (u32 i = 0; i < 3; ++i) vector[b][i] = vector[prev][i] + vectorSpeed[i];
    return true;
  }
  // The rotation-scale matrix of types 5 and 10; a model-bound element
  // rebuilds the last step's as well (its frame moved under it).
  void basis(f32 (&out)[2][3][3], const f32 (&angles)[2][3], const f32 (&s)[2], const f32 (&vector)[2][3]) const {
    // The per-axis vector is multiplied by the common scale before the build: (1, 2, 1) at 0.5
    // gives (0.5, 1, 0.5). Only the upper three by three is stored; a translation in the matrix is
    // dropped.
    auto build = [&](u32 k) {
      ZeMatrix m;
      unit.buildRotationScaleMatrix(ZeVector3(angles[k][0], angles[k][1], angles[k][2]), e, &m,
                                    r + uEffectEdit::kParamBodyRotation,
                                    ZeVector3(vector[k][0] * s[k], vector[k][1] * s[k], vector[k][2] * s[k]));
      for (u32 row = 0; row < 3; ++row)
        out[k][row][0] = m.m[row].x, out[k][row][1] = m.m[row].y, out[k][row][2] = m.m[row].z;
    };
    // The last step's basis is rebuilt from its own stored angles, scale and vector, not from the
    // new ones. Both halves must be complete by now, so scale() and rotation() have to run before
    // this.
    if (e.mMode & ElementWork::kModeModelFrame) build(prev);
    build(b);
  }
};

}  // namespace

// Advances one particle's pattern by one step. It returns false once, when the sequence ends; a
// pattern that stands still or has already ended returns true, so callers must act on the false at
// once.
bool uEffectEdit::stepPattern(const ElementWork& element, PatternRecord& record) {
  using Seq = rEffectAnimation::SeqData;
  if (!(record.mFlags & PatternRecord::kAnimating) || record.mEntry == PatternRecord::kNoPattern) return true;
  // An entry is shown for mStepsLeft calls: from 3 the count goes to 2, then 1, and the third call
  // moves on. Counts of 0 and 1 both move on at the next call.
  if (record.mStepsLeft > 1) {
    --record.mStepsLeft;
    return true;
  }
  // A missing link or a primary resource of another class leaves this null. `entry` then stays
  // null and the sequence ends, which kills the particle in the update routines.
  const auto* animation =
      element.mpLinks ? dynamic_cast<const rEffectAnimation*>(element.mpLinks->mpPrimary) : nullptr;
  const u32 start = animation ? animation->getSeqStart(record.mSequence) : ~0u;
  // mEntry counts from the start of the whole table, while getSeqData wants an index within the
  // sequence. An entry below the sequence's start would wrap in the subtraction, hence the test.
  const Seq* entry = start != ~0u && record.mEntry >= start ? animation->getSeqData(record.mSequence, record.mEntry - start)
                                                            : nullptr;
  auto end = [&] {
    record.mFlags = u8((record.mFlags & ~PatternRecord::kAnimating) | PatternRecord::kEnded);
    return false;
  };
  if (!entry) return end();
  const bool backwards = record.mFlags & PatternRecord::kBackwards;
  const u8 marker = backwards ? Seq::kJumpBackward : Seq::kJumpForward;
  // Signed and wide so that stepping back from index 0 gives -1, which is caught below, instead of
  // a huge unsigned index.
  s64 pos = s64(record.mEntry) - start;
  // Only the marker for the present direction counts, and the end bit is read only on an entry
  // that has it. Otherwise it is a loop: at index 5 with a jump of 3, forward play goes to 2 and
  // backward play to 8.
  if (entry->mFlags & marker) {
    if (entry->mFlags & Seq::kEnd) return end();
    pos += backwards ? s64(entry->mJump) : -s64(entry->mJump);
  } else {
    pos += backwards ? -1 : 1;
  }
  // A move off the sequence data ends the sequence as its end marker would.
  const Seq* next = pos >= 0 ? animation->getSeqData(record.mSequence, u32(pos)) : nullptr;
  if (!next) return end();
  // Back to the table-wide index, with the display time taken from the entry just reached.
  record.mEntry = start + u32(pos);
  record.mStepsLeft = u8(next->mFlags & Seq::kFrameMask);
  return true;
}

// Life and pattern come first because either can end the particle; after that each drawn value is
// built from the last half into this one. The size and alpha tests leave early, so the hook sees
// only particles that survived.
void uEffectEdit::updateBillboard(ElementWork* e, Particle* p) {
  using B = effectset::BillboardBody;
  auto& body = *p->block<B>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  // The pattern is not stepped when motion or life has already killed the particle.
  if (!s.motionAndLife(&flags, &factor) || !s.pattern(body.mPattern, flags)) {
    p->mAlive = 0;
    return;
  }
  f32* d = body.mDraw[s.b];
  const f32* last = body.mDraw[s.prev];
  body.mBaseColor = s.colourKey(kSlotColour, Particle::kKeyColour, body.mColorRandom, body.mBaseColor);
  body.mColor[s.b] = s.fade(body.mBaseColor, flags, factor);
  d[B::kValue] = s.value(body.mValueRandom);
  // Both bits go, so neither the angle nor its speed can be re-read later, and the billboard keeps
  // its last angle from here on.
  if (flags & kMoveStopRotation) {
    p->mKeyFlags &= ~u32(Particle::kKeyAngle | Particle::kKeyAngularSpeed);
    body.mAngularSpeed = 0.0f;
  }
  s.angleKey(kSlotAngularSpeed, Particle::kKeyAngularSpeed, body.mAngularSpeedRandom, &body.mAngularSpeed);
  f32 angle;
  if (!s.angleKey(kSlotAngle, Particle::kKeyAngle, body.mAngleRandom, &angle)) angle = last[B::kAngle];
  // The speed is added to a keyed angle too, as an offset of one step's turn; it accumulates only
  // when the angle comes from the last half.
  d[B::kAngle] = angle + body.mAngularSpeed;
  d[B::kSize] = last[B::kSize];
  if (!s.size(&d[B::kSize], &body.mSizeSpeed, body.mSizeRandom, body.mSizeSpeedRandom)) {
    p->mAlive = 0;
    return;
  }
  // Alpha is integrated with no key: 0.5 at speed -0.25 gives 0.25, then 0.0, and the particle
  // dies on that second step.
  d[B::kAlpha] = last[B::kAlpha] + body.mAlphaSpeed;
  if (d[B::kAlpha] <= 0.0f) {
    p->mAlive = 0;
    return;
  }
  // 15.9375 is 255 / 16. The clamped value is what the next step starts from, so a later negative
  // speed takes effect at once.
  d[B::kAlpha] = std::min(d[B::kAlpha], kAlphaMax);
  s.hook(&body.mColor[s.b], 1, &d[B::kValue]);
  if (e->mType == effectset::kGlareBillboard) s.fixedDirection(336, s.directionBlock());
}

// Both colours, the value and the extent are settled before the hook runs. The point block comes
// last, so a particle that dies here does not touch its points.
void uEffectEdit::updatePointChain(ElementWork* e, Particle* p) {
  using B = effectset::PointChainBody;
  auto& body = *p->block<B>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor) || !s.pattern(body.mPattern, flags)) {
    p->mAlive = 0;
    return;
  }
  f32* d = body.mDraw[s.b];
  const f32* last = body.mDraw[s.prev];
  s.colourPair(body.mFirstColor, body.mSecondColor, s.r[288] != 0, body.mColorRandom, body.mSecondColorRandom, flags,
               factor, body.mColor[s.b]);
  d[B::kValue] = s.value(body.mValueRandom);
  d[B::kWidth] = last[B::kWidth];
  d[B::kHeight] = last[B::kHeight];
  // Order matters: extent() takes width, width speed, height, height speed, not the two sizes
  // followed by the two speeds.
  const f32 factors[4] = {body.mWidthFactor, body.mWidthSpeedFactor, body.mHeightFactor, body.mHeightSpeedFactor};
  if (!s.extent(&d[B::kWidth], &d[B::kHeight], &body.mWidthSpeed, &body.mHeightSpeed, factors, body.mSizeRandom,
                body.mSizeSpeedRandom)) {
    p->mAlive = 0;
    return;
  }
  s.hook(body.mColor[s.b], 2, &d[B::kValue]);
  if (e->mType == effectset::kDirectedChain) s.fixedDirection(352, s.directionBlock());
  updatePointBlock(e, p, flags);
}

void uEffectEdit::updatePolygon(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::PolygonBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor) || !s.pattern(body.mPattern, flags)) {
    p->mAlive = 0;
    return;
  }
  body.mBaseColor = s.colourKey(kSlotColour, Particle::kKeyColour, body.mColorRandom, body.mBaseColor);
  body.mColor[s.b] = s.fade(body.mBaseColor, flags, factor);
  // Type 14 keeps no randoms: its fields past the smaller body are not read.
  const bool keep = s.keep;
  // The choice is made here and not left to random(), because the argument would be read from the
  // body before random() could mask it.
  body.mValue[s.b] = s.value(keep ? body.mValueRandom : 0.0f);
  body.mWidth[s.b] = body.mWidth[s.prev];
  body.mHeight[s.b] = body.mHeight[s.prev];
  const f32 factors[4] = {keep ? body.mWidthFactor : 0.0f, keep ? body.mWidthSpeedFactor : 0.0f,
                          keep ? body.mHeightFactor : 0.0f, keep ? body.mHeightSpeedFactor : 0.0f};
  if (!s.extent(&body.mWidth[s.b], &body.mHeight[s.b], &body.mWidthSpeed, &body.mHeightSpeed, factors,
                keep ? body.mSizeRandom : 0.0f, keep ? body.mSizeSpeedRandom : 0.0f)) {
    p->mAlive = 0;
    return;
  }
  const u32 none[3] = {};
  s.rotation(body.mAngles, body.mAngularSpeed, keep ? body.mRotationRandom : none, flags);
  s.hook(&body.mColor[s.b], 1, &body.mValue[s.b]);
  // rotation() must have run: the direction is turned by the angles just written to this half,
  // whereas the other directed types use fixed angles from the record.
  if (e->mType == effectset::kDirectedPolygon) {
    const f32* a = body.mAngles[s.b];
    s.direction(ZeVector3(a[0], a[1], a[2]), 320, s.directionBlock());
  }
}

void uEffectEdit::updatePointQuads(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::PointQuadsBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor) || !s.pattern(body.mPattern, flags)) {
    p->mAlive = 0;
    return;
  }
  // Both colours are given the same kept random, so the two tracks are sampled with one draw. This
  // type has no size or rotation step.
  s.colourPair(body.mFirstColor, body.mSecondColor, s.r[288] != 0, body.mColorRandom, body.mColorRandom, flags,
               factor, body.mColor[s.b]);
  body.mValue[s.b] = s.value(body.mValueRandom);
  s.hook(body.mColor[s.b], 2, &body.mValue[s.b]);
  updatePointBlock(e, p, flags);
}

void uEffectEdit::updatePointBand(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::PointBandBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor)) {
    p->mAlive = 0;
    return;
  }
  // Type 4 keeps no randoms: its keys are read with random 0.
  s.colourPair(body.mFirstColor, body.mSecondColor, s.r[192] != 0, 0.0f, 0.0f, flags, factor, body.mColor[s.b]);
  body.mValue[s.b] = s.value(0.0f);
  s.hook(body.mColor[s.b], 2, &body.mValue[s.b]);
  updatePointBlock(e, p, flags);
}

// The order is fixed: scale and rotation fill this half, then the basis is built from them.
// Nothing here steps a pattern.
void uEffectEdit::updateModel(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::ModelBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor)) {
    p->mAlive = 0;
    return;
  }
  body.mBaseColor = s.colourKey(kSlotColour, Particle::kKeyColour, body.mColorRandom, body.mBaseColor);
  body.mColor[s.b] = s.fade(body.mBaseColor, flags, factor);
  body.mValue[s.b] = s.value(body.mValueRandom);
  if (!s.scale(body.mScale, &body.mScaleSpeed, body.mScaleVector, body.mScaleVectorSpeed, body.mScaleRandom,
               body.mScaleSpeedRandom)) {
    p->mAlive = 0;
    return;
  }
  s.rotation(body.mAngles, body.mAngularSpeed, body.mRotationRandom, flags);
  s.basis(body.mBasis, body.mAngles, body.mScale, body.mScaleVector);
  s.hook(&body.mColor[s.b], 1, &body.mValue[s.b]);
}

void uEffectEdit::updateFlare(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::FlareBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor)) {
    p->mAlive = 0;
    return;
  }
  s.fixedDirection(288, body.mDirection[s.b]);
  // The life factor is stored as it is and not applied to a colour.
  body.mLife[s.b] = factor;
  const u32 m = s.r[effectset::kParamFlarePieces];
  // Without a hook code, a point block or any pieces the colour table is left untouched.
  if (!s.r[169] || !e->mPointOffset || !m) return;
  // The block holds two tables of m colours back to back: with 4 pieces, half 1 covers entries 4
  // to 7.
  u32* table = p->block<u32>(e->mPointOffset) + s.b * m;
  // Refilled in each step from the first word of each 32-byte key entry, so the hook starts from
  // the source colours and not from its last result. Without a key table it starts from 0.
  for (u32 i = 0; i < m; ++i) table[i] = e->mpKeyTableB ? field<u32>(e->mpKeyTableB, 32 * i) : 0;
  // A flare has no value of its own; the hook gets a local 1, and anything written to it is lost.
  f32 one = 1.0f;
  s.hook(table, m, &one);
}

void uEffectEdit::updateValue(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::ValueBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor)) {
    p->mAlive = 0;
    return;
  }
  // A plain ramp: 0.9 with a step of 0.25 and a limit of 1.0 gives 1.15, stored as 1.0. The zero
  // test comes before the limit.
  const f32 v = body.mValue[s.prev] + field<f32>(s.r, 200);
  if (v <= 0.0f) {
    p->mAlive = 0;
    return;
  }
  body.mValue[s.b] = std::min(v, field<f32>(s.r, 196));
  // Copied to the particle's common field as well, where the other types keep the result of
  // value().
  p->mValue = body.mValue[s.b];
}

void uEffectEdit::updateGpuParticle(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::GpuParticleBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor) || !s.pattern(body.mPattern, flags)) {
    p->mAlive = 0;
    return;
  }
  body.mBaseColor = s.colourKey(kSlotColour, Particle::kKeyColour, body.mColorRandom, body.mBaseColor);
  body.mColor[s.b] = s.fade(body.mBaseColor, flags, factor);
  body.mValue[s.b] = s.value(body.mValueRandom);
  // Carried over first, because size() works in place and leaves the number alone when no size key
  // or every-frame bit is set.
  body.mSize[s.b] = body.mSize[s.prev];
  if (!s.size(&body.mSize[s.b], &body.mSizeSpeed, body.mSizeRandom, body.mSizeSpeedRandom)) {
    p->mAlive = 0;
    return;
  }
  s.hook(&body.mColor[s.b], 1, &body.mValue[s.b]);
}

void uEffectEdit::updateRing(ElementWork* e, Particle* p) {
  using B = effectset::RingBody;
  auto& body = *p->block<B>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  // Rings without a pattern animation spawn with none: the step is a no-op.
  if (!s.motionAndLife(&flags, &factor) || !s.pattern(body.mPattern, flags)) {
    p->mAlive = 0;
    return;
  }
  s.colourPair(body.mFirstColor, body.mSecondColor, s.r[376] != 0, body.mColorRandom, body.mColorRandom, flags,
               factor, body.mColor[s.b]);
  body.mValue[s.b] = s.value(body.mValueRandom);
  if (!s.scale(body.mScale, &body.mScaleSpeed, body.mScaleVector, body.mScaleVectorSpeed, body.mScaleRandom,
               body.mScaleSpeedRandom)) {
    p->mAlive = 0;
    return;
  }
  // Rotation and scale must both be in this half before the basis is built.
  s.rotation(body.mAngles, body.mAngularSpeed, body.mRotationRandom, flags);
  s.basis(body.mBasis, body.mAngles, body.mScale, body.mScaleVector);
  f32* shape = body.mShape[s.b];
  const f32* last = body.mShape[s.prev];
  // The radii are integrated without a clamp or a death test. The offsets do not move but must
  // still be copied, since the next step reads them from this half.
  shape[B::kRadiusA] = last[B::kRadiusA] + body.mRadiusSpeed[0];
  shape[B::kRadiusB] = last[B::kRadiusB] + body.mRadiusSpeed[1];
  shape[B::kOffsetA] = last[B::kOffsetA];
  shape[B::kOffsetB] = last[B::kOffsetB];
  s.hook(body.mColor[s.b], 2, &body.mValue[s.b]);
}

void uEffectEdit::updateSystemSlot(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::SystemSlotBody>(effectset::kBodyAt);
  // The unit's release already gave the claim back.
  if (p->mKeyFlags & Particle::kKeyLightRange) {
    p->mAlive = 0;
    return;
  }
  UpdateStep s{*this, *e, *p};
  u32 flags;
  f32 factor;
  if (!s.motionAndLife(&flags, &factor)) {
    // The claim is given back here, under the particle's address as key and the frame kept in the
    // body, unless record byte 192 is set. This must happen before the particle is marked dead.
    // Without an effect system there is nothing to release.
    if (!s.r[192])
      if (sEffect* effects = sEffect::get())
        effects->releaseRadialBlur(this, reinterpret_cast<sEffect::Key>(p), body.mFrame);
    p->mAlive = 0;
    return;
  }
  body.mLife[s.b] = factor;
}

void uEffectEdit::updateLightUnit(ElementWork* e, Particle* p) {
  auto& body = *p->block<effectset::LightUnitBody>(effectset::kBodyAt);
  UpdateStep s{*this, *e, *p};
  // All deaths in this routine go through here, so the light is released and the body's reference
  // cleared before the particle is marked dead; setting mAlive alone would leave the light behind.
  auto die = [&] {
    releaseParticleLight(p);
    body.mpLight.clear();
    p->mAlive = 0;
  };
  u32 flags;
  f32 factor;
  // Runs in each step and also kills the particle when no light can be attached.
  if (!s.motionAndLife(&flags, &factor) || !attachLight(p, s.r)) return die();
  body.mBaseColor = s.colourKey(kSlotColour, Particle::kKeyColour, body.mColorRandom, body.mBaseColor);
  body.mColor[s.b] = s.fade(body.mBaseColor, flags, factor);
  body.mValue[s.b] = s.value(body.mValueRandom);
  // The size is a single field, not a pair of halves, so it is read and written in place.
  if (!s.size(&body.mSize, &body.mSizeSpeed, body.mSizeRandom, body.mSizeSpeedRandom)) return die();
  // Only with this bit do the ranges move. The particle dies when both have reached 0; one range
  // at 0 is allowed.
  if (p->mKeyFlags & Particle::kKeyLightRange) {
    body.mInnerBase = std::max(body.mInnerBase + body.mInnerSpeed, 0.0f);
    body.mOuterBase = std::max(body.mOuterBase + body.mOuterSpeed, 0.0f);
    if (body.mInnerBase == 0.0f && body.mOuterBase == 0.0f) return die();
  }
  // The bases stay unscaled and only the products go into the half: base 2.0 at size 1.5 gives
  // 3.0. Scaling the base itself would compound the size in each step.
  body.mInner[s.b] = body.mInnerBase * body.mSize;
  body.mOuter[s.b] = body.mOuterBase * body.mSize;
  s.hook(&body.mColor[s.b], 1, &body.mValue[s.b]);
}

// The type decides which body layout lies at kBodyAt, so a type must be sent only to the routine
// that uses its layout. A type not listed is left exactly as it is, without motion or life.
void uEffectEdit::updateParticle(ElementWork* e, Particle* p) {
  switch (e->mType) {
    case effectset::kBillboard:
    case effectset::kGlareBillboard: updateBillboard(e, p); break;
    case effectset::kPointChain:
    case effectset::kPathChain:
    case effectset::kDirectedChain: updatePointChain(e, p); break;
    case effectset::kPolygon:
    case effectset::kDirectedPolygon: updatePolygon(e, p); break;
    case effectset::kPointQuads: updatePointQuads(e, p); break;
    case effectset::kPointBand: updatePointBand(e, p); break;
    case effectset::kModel: updateModel(e, p); break;
    case effectset::kFlare: updateFlare(e, p); break;
    case effectset::kValue: updateValue(e, p); break;
    case effectset::kGpuParticle: updateGpuParticle(e, p); break;
    case effectset::kRing: updateRing(e, p); break;
    case effectset::kSystemSlot: updateSystemSlot(e, p); break;
    case effectset::kLightUnit: updateLightUnit(e, p); break;
    default: break;
  }
}
