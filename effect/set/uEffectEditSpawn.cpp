// Where a new particle starts: its offset on the element's spawn shape, the
// direction that follows from it, and the Euler rotations the spawn and the
// placements turn directions with.
#include <cmath>

#include "core/math/ZeMath.h"
#include "core/math/ZeMatrix.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"

using effectset::ElementWork;
using effectset::field;

namespace {

constexpr f32 kPi = 3.14159265358979f;

// The mask wraps the index, so a cosine lookup that adds a quarter turn near the end of the table
// comes round to its start instead of reading past it.
f32 tableSinAt(u32 index) { return ZeMath::sinTable[index & ZeMath::kSinTableMask]; }
f32 tableCosAt(u32 index) { return ZeMath::sinTable[(index + ZeMath::kQuarterTurn) & ZeMath::kSinTableMask]; }

// 1 - 2 sin(u pi / 2) (the fixed form's radial factor) and 1 - sin(u pi / 2)
// (the key form's radial input), from the table at round(u x 1024).
f32 quarterSin(f32 u) { return ZeMath::sinTable[u32(std::lrint(u * 1024.0f)) & ZeMath::kSinTableMask]; }

// v is a row vector, so in a product a * b the matrix a acts first. Only the 3x3 part is used; a
// translation row has no effect here.
ZeVector3 rowTimes(const ZeVector3& v, const ZeMatrix& m) {
  return ZeVector3(v.x * m.m[0].x + v.y * m.m[1].x + v.z * m.m[2].x, v.x * m.m[0].y + v.y * m.m[1].y + v.z * m.m[2].y,
                   v.x * m.m[0].z + v.y * m.m[1].z + v.z * m.m[2].z);
}

}  // namespace

// Turns a vector by the Euler matrix for the angles, in the axis order named by the rotation
// bytes, then optionally by an alignment to alignTarget. A null vector means the axis coded in
// those bytes is turned instead.
void uEffectEdit::eulerDirection(const ZeVector3& angles, ZeVector3* out, const u8* rotation, u32 alignSwitch,
                                 const ZeVector3& alignTarget, const ZeVector3* vector) {
  ZeMatrix r;
  ZeMatrix::makeEulerOrder(r, rotation[kRotOrder], angles);
  // Both must be set: the caller's switch and the record's own byte. With either one zero the
  // Euler rotation stands alone.
  if (alignSwitch && rotation[kRotAlign]) {
    ZeMatrix a;
    makeAxisRotation(rotation[kRotAlignAxis], alignTarget, &a);
    // Euler first, alignment second, because vectors are rows. Swapping the factors would apply
    // the angles in the aligned frame and give another direction.
    r = r * a;
  }
  ZeVector3 v;
  if (vector)
    v = *vector;
  else
    uEffectVFR::getAxisByCode(&v, rotation[kRotAxis]);
  *out = rowTimes(v, r);
}

void uEffectEdit::alignVector(u32 code, const ZeVector3& direction, ZeVector3* out, const ZeVector3& vector) {
  ZeMatrix a;
  makeAxisRotation(code, direction, &a);
  *out = rowTimes(vector, a);
}

namespace {

// The spawn fraction: ordinal mod n over n with an even spacing, else a
// unit draw.
f32 spawnFraction(uEffectEdit& unit, const ElementWork& element, u32 ordinal) {
  // With n = 8, ordinal 10 gives 2 / 8 = 0.25. The even form stays below 1 and takes no random
  // draw, so switching an element between the two forms also shifts the draws that follow.
  const u32 n = element.mEmitWord;
  return n ? f32(ordinal % n) / f32(n) : unit.randomUnit();
}

bool isShape(u32 kind) { return kind <= 7; }

}  // namespace

// Places the offset from the fixed emit record. k, the spawn fraction, drives one coordinate of
// the shape (a box axis or an angle) and random draws fill the others. The draws come from one
// sequence, so reordering the statements changes the result for the same seed.
void uEffectEdit::pickSpawnOffset(const ElementWork& element, ZeVector3* out, u32 ordinal) {
  const u32 kind = element.mEmitBytes[0];
  *out = ZeVector3(0, 0, 0);
  // An unknown kind leaves the zero offset and consumes no draw.
  if (!isShape(kind)) return;
  const u8* r = element.mpEmitRecord;
  // The record holds a centre and a range for x, y and z in turn, as six floats.
  const f32 xc = field<f32>(r, 0), xr = field<f32>(r, 4), yc = field<f32>(r, 8), yr = field<f32>(r, 12),
            zc = field<f32>(r, 16), zr = field<f32>(r, 20);
  const f32 k = spawnFraction(*this, element, ordinal);
  // k covers a full turn: k = 0.25 is a quarter turn, where the sine is 1 and the cosine 0.
  const u32 theta = ZeMath::sinTableIndex(2 * kPi * k);
  // centre + range x S(u), one draw.
  auto spread = [this](f32 c, f32 range) { return c + range * randomSigned(); };
  // Runs from 1 at u = 0 through about 0 at u = 1/3 (the sine of 30 degrees is 0.5) to -1 at u =
  // 1, so centre + range x b covers both sides of the centre.
  auto radial = [this]() { return 1.0f - 2.0f * quarterSin(randomUnit()); };
  switch (kind) {
    // Box with the even spacing along x. For n = 4, k is 0, 0.25, 0.5 and 0.75, which puts x at xc
    // - xr, xc - xr / 2, xc and xc + xr / 2.
    case 0: {
      out->x = xc + xr * (2 * k - 1);
      out->y = spread(yc, yr);
      out->z = spread(zc, zr);
      break;
    }
    // The same box, spaced along y.
    case 5: {
      out->x = spread(xc, xr);
      out->y = yc + yr * (2 * k - 1);
      out->z = spread(zc, zr);
      break;
    }
    // The same box, spaced along z.
    case 6: {
      out->x = spread(xc, xr);
      out->y = spread(yc, yr);
      out->z = zc + zr * (2 * k - 1);
      break;
    }
    // Ring around the y axis. One b scales both ring axes, so the point keeps its place between
    // the inner and outer edge on x and z alike; a draw per axis would break that.
    case 1: {
      const f32 b = radial();
      out->x = (xc + xr * b) * tableSinAt(theta);
      out->y = spread(yc, yr);
      out->z = (zc + zr * b) * tableCosAt(theta);
      break;
    }
    // Ring around the x axis: theta starts on y and turns towards z.
    case 3: {
      const f32 b = radial();
      out->x = spread(xc, xr);
      out->y = (yc + yr * b) * tableCosAt(theta);
      out->z = (zc + zr * b) * tableSinAt(theta);
      break;
    }
    // Ring around the z axis: theta starts on x and turns towards y.
    case 4: {
      const f32 b = radial();
      out->x = (xc + xr * b) * tableCosAt(theta);
      out->y = (yc + yr * b) * tableSinAt(theta);
      out->z = spread(zc, zr);
      break;
    }
    default: {  // 2 and 7, the spheres
      // Kind 2 spaces k from pole to pole and draws the azimuth; kind 7 spaces k around the y axis
      // and draws the polar angle. For kind 2, k = 0.5 is the equator: the sine is 1 and the
      // cosine 0, so y is 0 whatever its spread.
      const f32 u = randomUnit();
      const u32 azimuth = kind == 2 ? ZeMath::sinTableIndex(2 * kPi * u) : theta;
      const u32 polar = ZeMath::sinTableIndex(kPi * (kind == 2 ? k : u));
      const f32 b = radial();
      const f32 sinPhi = tableSinAt(polar);
      out->x = (xc + xr * b) * tableSinAt(azimuth) * sinPhi;
      out->y = spread(yc, yr) * tableCosAt(polar);
      out->z = (zc + zr * b) * tableCosAt(azimuth) * sinPhi;
      break;
    }
  }
}

// The counterpart of pickSpawnOffset for a keyed shape. Centre and range give way to a
// three-component key track, and the spawn fraction and draws become the per-axis random inputs of
// its evaluation. Angles and ring axes match the fixed form.
void uEffectEdit::pickSpawnOffsetByKey(const ElementWork& element, ZeVector3* out, u32 ordinal) {
  const u32 kind = element.mEmitBytes[0];
  *out = ZeVector3(0, 0, 0);
  const u8* track = getKeyRecord(element, element.mKeySlots[1]);
  // Without a track the offset stays zero and no draw is taken.
  if (!isShape(kind) || !track) return;
  // The track is read at the element's emission count, not at a particle's age as the life and
  // relation tracks are through getKeyCount.
  const u32 time = getEmissionCount(sEffect::KeyTrackHeader::read(track).mTimeBase, element);
  const f32 k = spawnFraction(*this, element, ordinal);
  const u32 theta = ZeMath::sinTableIndex(2 * kPi * k);
  auto key = [&](f32 rx, f32 ry, f32 rz) { return sEffect::evalKeyVec3F(track, time, rx, ry, rz); };
  switch (kind) {
    case 0:
    case 5:
    case 6: {
      // Both draws are taken before the kind is looked at. k goes to the spaced axis (x, y or z
      // for kinds 0, 5 and 6), u2 and u1 to the remaining two.
      const f32 u1 = randomUnit();
      const f32 u2 = randomUnit();
      *out = kind == 0 ? key(k, u2, u1) : kind == 5 ? key(u2, k, u1) : key(u2, u1, k);
      break;
    }
    case 1:
    case 3:
    case 4: {
      // Runs from 1 at u = 0 through 0.5 at u = 1/3 to 0 at u = 1: a fraction for the track, where
      // the fixed form has a factor from -1 to 1. Both ring axes receive the same p, so they are
      // sampled at the same place in their ranges.
      const f32 p = 1.0f - quarterSin(randomUnit());
      const f32 u2 = randomUnit();
      const f32 s = tableSinAt(theta), c = tableCosAt(theta);
      if (kind == 1) {
        *out = key(p, u2, p);
        out->x *= s;
        out->z *= c;
      } else if (kind == 3) {
        *out = key(u2, p, p);
        out->y *= c;
        out->z *= s;
      } else {
        *out = key(p, p, u2);
        out->x *= c;
        out->y *= s;
      }
      break;
    }
    default: {
      // The same split as the fixed spheres: k is the polar angle for kind 2 and the azimuth for
      // kind 7. x and z share p, while y has its own draw u3.
      const f32 u = randomUnit();
      const u32 azimuth = kind == 2 ? ZeMath::sinTableIndex(2 * kPi * u) : theta;
      const u32 polar = ZeMath::sinTableIndex(kPi * (kind == 2 ? k : u));
      const f32 p = 1.0f - quarterSin(randomUnit());
      const f32 u3 = randomUnit();
      *out = key(p, u3, p);
      const f32 sinPhi = tableSinAt(polar);
      out->x *= tableSinAt(azimuth) * sinPhi;
      out->y *= tableCosAt(polar);
      out->z *= tableCosAt(azimuth) * sinPhi;
      break;
    }
  }
}

// Starts from the fallback and replaces it by the way out from the shape's centre (mode 1) or back
// to it (mode 2). An offset of (0, 3, 0) gives (0, 1, 0) or (0, -1, 0). Any other mode keeps the
// fallback.
void uEffectEdit::getSpawnDirection(ZeVector3* out, const ElementWork& element, const ZeVector3& offset,
                                    const ZeVector3& fallback) {
  ZeVector3 d = fallback;
  // A zero offset points nowhere, so the mode is skipped and the fallback stays. spawnParticle
  // uses this by passing a zero offset when the source supplies the direction.
  if (offset.x != 0.0f || offset.y != 0.0f || offset.z != 0.0f) {
    const u8 mode = element.mEmitBytes[2];
    if (mode == 1) d = normalisedOrKept(offset);
    if (mode == 2) d = -normalisedOrKept(offset);
  }
  // The unit's direction is added after the mode has been applied, so it also bends a fallback
  // direction.
  if (element.mEmitBytes[3] & 0x2) d = normalisedOrKept(d + mDir);
  *out = d;
}

// ---- Particle spawn: life, place and movement

#include "effect/resource/rEffectStrip.h"

namespace {

using effectset::DampedMove;
using effectset::LifeKeyRecord;
using effectset::LifeRecord;
using effectset::LinearMove;
using effectset::MoveRecord;
using effectset::OrbitMove;
using effectset::Particle;
using effectset::PathRecord;
using effectset::PointPathMove;
using effectset::StripPathMove;

constexpr f32 kAngleUnit = sEffect::kAngleKeyUnit;

ZeVector3 vec(const f32 v[3]) { return ZeVector3(v[0], v[1], v[2]); }
void store(f32 out[3], const ZeVector3& v) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
// An exact test: a zero vector serves below as the mark for "no direction given", so even a tiny
// direction counts as one.
bool isZero(const ZeVector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// The rotation part of an element's world matrix applied to v (rows).
ZeVector3 turnByWorld(const ElementWork& e, const ZeVector3& v) {
  // The matrix is 16 floats in rows of four; elements 12 to 14 are the translation, left out here
  // because directions must not be moved.
  const f32* m = e.mWorldMatrix;
  return ZeVector3(v.x * m[0] + v.y * m[4] + v.z * m[8], v.x * m[1] + v.y * m[5] + v.z * m[9],
                   v.x * m[2] + v.y * m[6] + v.z * m[10]);
}
// For points: the rotation plus the translation row. Directions go through turnByWorld alone.
ZeVector3 placeByWorld(const ElementWork& e, const ZeVector3& v) {
  const f32* m = e.mWorldMatrix;
  return turnByWorld(e, v) + ZeVector3(m[12], m[13], m[14]);
}

}  // namespace

// Draws of the relation values: centre + spread x (2u - 1), one unit draw;
// angle pairs base + (w mod (2 range + 1)) - range, no draw for range 0.
namespace effectset {
// Reads value pairs at byte offsets in a parameter record and draws from the unit's random
// sequence. It holds a reference only, so it is made on the spot wherever a draw is needed.
struct SpawnDraws {
  uEffectEdit& unit;
  f32 centreSpread(const u8* r, u32 at) { return field<f32>(r, at) + field<f32>(r, at + 4) * unit.randomSigned(); }
  f32 angle(const u8* r, u32 at) {
    const s32 base = field<s16>(r, at);
    const u32 range = field<u16>(r, at + 2);
    if (range == 0) return f32(base) * kAngleUnit;
    // With base 100 and range 10 the word mod 21 gives 0 to 20, so the result lies between 90 and
    // 110 units, both ends included.
    return f32(base + s32(unit.randomWord() % (2 * range + 1)) - s32(range)) * kAngleUnit;
  }
  ZeVector3 angles(const u8* r) {
    // Named locals fix the order x, y, z. C++ leaves the evaluation order of function arguments
    // open, so drawing inside the constructor call could assign the draws differently.
    const f32 x = angle(r, 0);
    const f32 y = angle(r, 4);
    const f32 z = angle(r, 8);
    return ZeVector3(x, y, z);
  }
  u32 countdown(const u8* r, u32 at) { return unit.randomRange(field<u16>(r, at), field<u16>(r, at + 2)); }
};
}  // namespace effectset

namespace {

// A relation track of the element: only with relation values from keys.
const u8* relationTrack(const ElementWork& e, u32 slotByte) {
  // A null result sends the callers to the plain draws from the relation record, so clearing this
  // flag turns off the relation tracks as a group.
  return (e.mKeyFlags & 0x2) ? uEffectEdit::getKeyRecord(e, e.mKeySlots[slotByte]) : nullptr;
}
// Such a track sets the value at spawn, but its channel is not marked in the move record.
bool spawnOnly(const u8* track) { return sEffect::KeyTrackHeader::read(track).mSpawnOnly != 0; }

}  // namespace

// Draws the three phase lengths, picks the phase the particle starts in and returns its starting
// factor: 0 when it fades in, otherwise 1.
f32 uEffectEdit::initLifeFrames(ElementWork* e, Particle* p) {
  LifeRecord& life = *p->block<LifeRecord>(e->mLifeOffset);
  const u8* lp = e->mpLifeParam;
  // Without life parameters the particle starts in its fade-out with a counter of 1 and full
  // factor, and no draw is taken.
  if (!lp) {
    life = LifeRecord();
    life.mState = LifeRecord::kFadingOut;
    life.mCounter = 1;
    life.mFactor = 1.0f;
    return 1.0f;
  }
  life.mFadeIn = s16(randomRange(field<u16>(lp, 0), field<u16>(lp, 2)));
  // Slot 9 is asked for directly, not through mKeySlots. When the track exists it replaces the
  // hold range of the record.
  if (const u8* hold = getKeyRecord(*e, 9))
    life.mHold = s16(sEffect::evalKeyU16(hold, getKeyCount(sEffect::KeyTrackHeader::read(hold).mTimeBase, *e, p),
                                         randomWord()));
  else
    life.mHold = s16(randomRange(field<u16>(lp, 4), field<u16>(lp, 6)));
  // Drawn now even if the particle starts with a fade-in, as the length is kept in the record for
  // the later phase.
  life.mFadeOut = s16(randomRange(field<u16>(lp, 8), field<u16>(lp, 10)));
  life.mHoldWord = field<u16>(lp, kLifeHoldWord) ? s16(field<u16>(lp, 14)) : s16(0);
  life.mHoldFlag = (e->mMode & ElementWork::kModeHold) ? 1 : 0;
  // The fade-in starts its counter at 0, while the hold and fade-out below start at their full
  // length.
  if (life.mFadeIn > 0) {
    life.mState = LifeRecord::kFadingIn;
    life.mCounter = 0;
    life.mFactor = 0.0f;
    return 0.0f;
  }
  // Either value is enough to enter the hold. With both zero the hold is skipped and the particle
  // starts in its fade-out.
  if (life.mHold != 0 || life.mHoldWord != 0) {
    life.mState = LifeRecord::kHolding;
    life.mCounter = life.mHold;
  } else {
    life.mState = LifeRecord::kFadingOut;
    life.mCounter = life.mFadeOut;
  }
  // A hold entered through mHoldWord with mHold = 0, or a fade-out of length 0, would start at 0;
  // the counter is raised to 1 so that it starts with something to count.
  if (life.mCounter == 0) life.mCounter = 1;
  life.mFactor = 1.0f;
  return 1.0f;
}

// The keyed form of the life: the starting factor comes from a track. Without one the factor is 0,
// unlike initLifeFrames, which gives 1 when its parameters are absent.
f32 uEffectEdit::initLifeKey(ElementWork* e, Particle* p) {
  LifeKeyRecord& life = *p->block<LifeKeyRecord>(e->mLifeOffset);
  const u8* track = getKeyRecord(*e, effectset::kLifeKeySlot);
  if (!track) {
    life.mFactor = life.mRandom = 0.0f;
    return 0.0f;
  }
  // The draw is stored beside the factor, so the track can be evaluated again with the same random
  // input.
  life.mRandom = randomUnit();
  life.mFactor = sEffect::evalKeyFloat(track, getKeyCount(sEffect::KeyTrackHeader::read(track).mTimeBase, *e, p),
                                       life.mRandom);
  return life.mFactor;
}

namespace {

// The direction of kinds 1-4: the spawn's own with flag 0x100; else the
// three-angle track (relation keys, no hit block) or the angle draws added
// to the element's angles, turning d (or the record's axis for a zero d).
ZeVector3 moveDirection(uEffectEdit& unit, ElementWork& e, Particle& p, const ZeVector3& d, u32 flags,
                        u32 randoms[3], u16* channels, bool* fromTrack) {
  *fromTrack = false;
  // The direction is already final here: no angles are added, no draw is taken and no channel is
  // marked.
  if (flags & uEffectEdit::kSpawnDirection) return d;
  const u8* r = e.mpRelationParam;
  const ZeVector3 base = vec(e.mAngles);
  const u32 align = unit.usesUnitDirection(e);
  ZeVector3 out;
  // An element with a hit block skips the track even if it has one and goes on to the angle draws.
  if (const u8* track = e.mpHitParam ? nullptr : relationTrack(e, 3); track && randoms) {
    const u32 wx = unit.randomWord();
    const u32 wy = unit.randomWord();
    const u32 wz = unit.randomWord();
    // The raw words are kept, not the angles, because the track takes words as its random input.
    randoms[0] = wx, randoms[1] = wy, randoms[2] = wz;
    // The angle track holds 4,096ths of a turn.
    const u32 time = unit.getKeyCount(sEffect::KeyTrackHeader::read(track).mTimeBase, e, &p);
    const ZeVector3 a = sEffect::evalAngleKey(time, track, {wx, wy, wz}) + base;
    // The null vector makes the record's axis the one that is turned; d is not used with a track.
    uEffectEdit::eulerDirection(a, &out, r, align, unit.mDir, nullptr);
    if (!spawnOnly(track)) *channels |= MoveRecord::kChannelDirection;
    *fromTrack = true;
    return out;
  }
  effectset::SpawnDraws draw{unit};
  const ZeVector3 a = base + draw.angles(r);
  // A nonzero d arrives here when the direction came from the spawn shape or from mDirection,
  // without the flag. It is turned by the angles in place of the record's axis.
  uEffectEdit::eulerDirection(a, &out, r, align, unit.mDir, isZero(d) ? nullptr : &d);
  return out;
}

// A value from its track (one unit draw kept in *random, the channel
// marked unless spawn-only) or from centre +- spread.
f32 trackOrSpread(uEffectEdit& unit, ElementWork& e, Particle& p, u32 slotByte, const u8* r, u32 at, f32* random,
                  u16* channels, u16 channel, bool* fromTrack = nullptr) {
  if (const u8* track = relationTrack(e, slotByte)) {
    const f32 u = unit.randomUnit();
    // Written only when a track exists. On the other path *random keeps what the caller put there,
    // which is why callers with a local start it at 0.
    if (random) *random = u;
    if (!spawnOnly(track)) *channels |= channel;
    if (fromTrack) *fromTrack = true;
    return sEffect::evalKeyFloat(track, unit.getKeyCount(sEffect::KeyTrackHeader::read(track).mTimeBase, e, &p), u);
  }
  if (fromTrack) *fromTrack = false;
  return effectset::SpawnDraws{unit}.centreSpread(r, at);
}

// The frames before release, from a track or from the u16 pair at the offset. No channel is marked
// and no random kept, so the count is settled at spawn.
u32 countdownOf(uEffectEdit& unit, ElementWork& e, Particle& p, const u8* r, u32 at) {
  if (const u8* track = relationTrack(e, 7))
    return sEffect::evalKeyU16(track, unit.getKeyCount(sEffect::KeyTrackHeader::read(track).mTimeBase, e, &p),
                               unit.randomWord());
  return effectset::SpawnDraws{unit}.countdown(r, at);
}

// Angles of kinds 5, 6, 8, 9: the three-angle track (randoms kept) or the
// angle draws, in radians.
ZeVector3 pathAngles(uEffectEdit& unit, ElementWork& e, Particle& p, u32 randoms[3]) {
  // The element's own angles are not added, unlike in moveDirection: placeOnOrbit and
  // placeOnStripPath add them when they place the particle, and adding them here would count them
  // twice.
  if (const u8* track = relationTrack(e, 3)) {
    const u32 wx = unit.randomWord();
    const u32 wy = unit.randomWord();
    const u32 wz = unit.randomWord();
    randoms[0] = wx, randoms[1] = wy, randoms[2] = wz;
    const u32 time = unit.getKeyCount(sEffect::KeyTrackHeader::read(track).mTimeBase, e, &p);
    return sEffect::evalAngleKey(time, track, {wx, wy, wz});
  }
  return effectset::SpawnDraws{unit}.angles(e.mpRelationParam);
}

}  // namespace

// Straight movement: direction, speed, acceleration, gravity and wind are drawn in that order and
// combined into velocity and acceleration vectors. Channel bits are only added to mChannels, so
// the block must come in with it cleared.
u32 uEffectEdit::initMoveLinear(ElementWork* e, Particle* p, const ZeVector3& d, u32 flags) {
  LinearMove& m = *p->block<LinearMove>(e->mRelationOffset);
  const u8* r = e->mpRelationParam;
  const bool keys = e->mKeyFlags & 0x2;
  u32 randoms[3] = {};
  bool dirTrack;
  const ZeVector3 dir = moveDirection(*this, *e, *p, d, flags, randoms, &m.mChannels, &dirTrack);
  bool speedTrack;
  f32 random = 0;
  m.mSpeed = trackOrSpread(*this, *e, *p, 4, r, 16, &random, &m.mChannels, MoveRecord::kChannelSpeed, &speedTrack);
  // A keyed speed rules out a separate acceleration and its draw. It also keeps the shared random
  // intact: it holds the speed's draw, or the acceleration's if only that is keyed.
  m.mAccel = speedTrack ? 0.0f
                        : trackOrSpread(*this, *e, *p, 5, r, 24, &random, &m.mChannels, MoveRecord::kChannelAcceleration);
  f32 gravityRandom = 0;
  m.mGravity = trackOrSpread(*this, *e, *p, 6, r, 32, &gravityRandom, &m.mChannels, MoveRecord::kChannelGravity);
  m.mSpeedRandom = random;
  // Without relation keys there are no draws to repeat, and these fields stay untouched.
  if (keys) {
    std::copy(randoms, randoms + 3, m.mDirRandom);
    m.mGravityRandom = gravityRandom;
  }
  store(m.mVelocity, dir * m.mSpeed);
  ZeVector3 accel = dir * m.mAccel;
  // Gravity acts along y whatever the direction. A direction of (1, 0, 0) with acceleration 0.5
  // and gravity 0.2 gives (0.5, -0.2, 0).
  accel.y -= m.mGravity;
  store(m.mAcceleration, accel);
  m.mWindRate = effectset::SpawnDraws{*this}.centreSpread(r, 40);
  initHitRecord(e, p);
  return flags;
}

// Movement with damping: the speed may be keyed, the damping is a plain draw, and the fall is kept
// apart from the velocity and starts at 0.
u32 uEffectEdit::initMoveDamped(ElementWork* e, Particle* p, const ZeVector3& d, u32 flags) {
  DampedMove& m = *p->block<DampedMove>(e->mRelationOffset);
  const u8* r = e->mpRelationParam;
  const bool keys = e->mKeyFlags & 0x2;
  u32 randoms[3] = {};
  bool dirTrack;
  const ZeVector3 dir = moveDirection(*this, *e, *p, d, flags, randoms, &m.mChannels, &dirTrack);
  f32 speedRandom = 0, fallRandom = 0;
  m.mSpeed = trackOrSpread(*this, *e, *p, 4, r, 16, &speedRandom, &m.mChannels, MoveRecord::kChannelSpeed);
  m.mDamping = effectset::SpawnDraws{*this}.centreSpread(r, 24);
  m.mFall = 0.0f;
  m.mFallAccel =
      dirTrack ? 0.0f : trackOrSpread(*this, *e, *p, 6, r, 32, &fallRandom, &m.mChannels, MoveRecord::kChannelGravity);
  if (keys) {
    std::copy(randoms, randoms + 3, m.mDirRandom);
    m.mSpeedRandom = speedRandom;
    m.mFallRandom = fallRandom;
  }
  store(m.mVelocity, dir * m.mSpeed);
  m.mWindRate = effectset::SpawnDraws{*this}.centreSpread(r, 40);
  initHitRecord(e, p);
  return flags;
}

// Fills in the state of a particle that follows a strip, then lets placeOnStripPath work out the
// first position. That call must come last, as it reads the offset, angles, distance and hint set
// here.
u32 uEffectEdit::initMoveStripPath(const ZeVector3& spawn, ElementWork* e, Particle* p, ZeVector3* out) {
  StripPathMove& m = *p->block<StripPathMove>(e->mRelationOffset);
  const u8* r = e->mpRelationParam;
  m.mChannels |= MoveRecord::kChannelGuided;  // on its path until released
  store(m.mOffset, spawn);
  store(m.mAngles, pathAngles(*this, *e, *p, m.mAngleRandom));
  bool speedTrack;
  // Speed and acceleration can share mTrackRandom, since the acceleration is drawn only when the
  // speed has no track.
  m.mSpeed = trackOrSpread(*this, *e, *p, 4, r, 16, &m.mTrackRandom, &m.mChannels, MoveRecord::kChannelSpeed,
                           &speedTrack);
  m.mAccel = speedTrack ? 0.0f
                        : trackOrSpread(*this, *e, *p, 5, r, 24, &m.mTrackRandom, &m.mChannels,
                                        MoveRecord::kChannelAcceleration);
  m.mCountdown = countdownOf(*this, *e, *p, r, 120);
  effectset::SpawnDraws draw{*this};
  // Both entries get the same value, because the placement picks one by the particle's current
  // buffer and either may be read first.
  m.mDistance[0] = m.mDistance[1] = draw.centreSpread(r, 32);
  // The placement searches forward from this hint.
  m.mHint[0] = m.mHint[1] = draw.centreSpread(r, 136);
  initHitRecord(e, p);
  return placeOnStripPath(e, p, out);
}

// The offset from the centre is the spawn offset plus an optional keyed one. It is stored before
// placeOnOrbit, which turns it by the angles.
u32 uEffectEdit::initMoveOrbit(const ZeVector3& spawn, ElementWork* e, Particle* p, ZeVector3* out) {
  OrbitMove& m = *p->block<OrbitMove>(e->mRelationOffset);
  const u8* r = e->mpRelationParam;
  m.mChannels |= MoveRecord::kChannelGuided;  // on its path until released
  ZeVector3 offset = spawn;
  store(m.mAngles, pathAngles(*this, *e, *p, m.mAngleRandom));
  m.mCountdown = countdownOf(*this, *e, *p, r, 16);
  if (const u8* track = relationTrack(*e, 2)) {
    // Drawn one at a time to fix the order x, y, z, and kept for evaluating the track again.
    const f32 rx = randomUnit();
    const f32 ry = randomUnit();
    const f32 rz = randomUnit();
    m.mOffsetRandom[0] = rx, m.mOffsetRandom[1] = ry, m.mOffsetRandom[2] = rz;
    offset = offset + sEffect::evalKeyVec3F(
                          track, getKeyCount(sEffect::KeyTrackHeader::read(track).mTimeBase, *e, p), rx, ry, rz);
    if (!spawnOnly(track)) m.mChannels |= MoveRecord::kChannelOffset;
  }
  store(m.mOffset, offset);
  initHitRecord(e, p);
  return placeOnOrbit(e, p, out);
}

// Like the strip path but along a list of points: no angles are drawn, and the value pairs sit at
// other offsets in the relation record.
u32 uEffectEdit::initMovePointPath(const ZeVector3& spawn, ElementWork* e, Particle* p, ZeVector3* out) {
  PointPathMove& m = *p->block<PointPathMove>(e->mRelationOffset);
  const u8* r = e->mpRelationParam;
  m.mChannels |= MoveRecord::kChannelGuided;  // on its path until released
  store(m.mOffset, spawn);
  bool speedTrack;
  m.mSpeed = trackOrSpread(*this, *e, *p, 4, r, 0, &m.mTrackRandom, &m.mChannels, MoveRecord::kChannelSpeed,
                           &speedTrack);
  m.mAccel = speedTrack ? 0.0f
                        : trackOrSpread(*this, *e, *p, 5, r, 8, &m.mTrackRandom, &m.mChannels,
                                        MoveRecord::kChannelAcceleration);
  m.mCountdown = countdownOf(*this, *e, *p, r, 24);
  m.mDistance[0] = m.mDistance[1] = effectset::SpawnDraws{*this}.centreSpread(r, 16);
  initHitRecord(e, p);
  return placeOnPointPath(e, p, out);
}

void uEffectEdit::initHitRecord(ElementWork* e, Particle* p) {
  // Reads the block of whichever movement was just set up as a plain MoveRecord, so each movement
  // type handed to it must have these fields at the same place.
  MoveRecord& m = *p->block<MoveRecord>(e->mRelationOffset);
  const u8* hit = e->mpHitParam;
  // Cleared first, so a hit block without the bounce bit ends up with no bounces instead of old
  // values.
  m.mBouncesLeft = 0;
  m.mBounceFactor = 0.0f;
  if (!hit) {
    m.mHitState = MoveRecord::kHitFree;
    m.mHitWait = 0;
    return;
  }
  m.mHitState = MoveRecord::kHitOn;
  m.mHitWait = field<u16>(hit, 8);
  if (hit[0] & 1) {
    m.mBouncesLeft = s16(randomRange(field<u16>(hit, 12), field<u16>(hit, 14)));
    m.mBounceFactor = effectset::SpawnDraws{*this}.centreSpread(hit, 16);
  }
}

// Turns the stored offset by the particle's and the element's angles together and sets it around
// mPos. An orbit has no end, so the flags are always 0.
u32 uEffectEdit::placeOnOrbit(ElementWork* e, Particle* p, ZeVector3* out) {
  const OrbitMove& m = *p->block<OrbitMove>(e->mRelationOffset);
  const ZeVector3 offset = vec(m.mOffset);
  ZeVector3 v;
  eulerDirection(vec(m.mAngles) + vec(e->mAngles), &v, e->mpRelationParam, usesUnitDirection(*e), mDir, &offset);
  *out = (e->mLinkBits & ElementWork::kLinkIsMotion) ? v : mPos + v;
  return 0;
}

// Finds the point at the particle's distance along a chain of straight segments and adds the
// element's origin and the spawn offset. Reports kSpawnPathEnd once the distance reaches the total
// length.
u32 uEffectEdit::placeOnPointPath(ElementWork* e, Particle* p, ZeVector3* out) {
  const PointPathMove& m = *p->block<PointPathMove>(e->mRelationOffset);
  // The offset is turned by the element's world rotation; the path points are used as they are
  // stored.
  const ZeVector3 offset = turnByWorld(*e, vec(m.mOffset));
  const u8* buffer = e->mpRelationBuffer;
  const u32 n = e->mpRelationParam ? e->mpRelationParam[29] : 0;
  ZeVector3 point(0, 0, 0);
  u32 flags = 0;
  // Without points the particle sits at the origin plus its offset, and no end is reported.
  if (buffer && n) {
    PathRecord path;
    std::memcpy(&path, buffer, sizeof path);
    const u32 set = (path.mFlags & PathRecord::kTwoSets) && (e->mMode & ElementWork::kModeParity) ? 1 : 0;
    // One block of 16 n bytes after the header is passed over. With n = 5 the first set starts 80
    // bytes after the header and the second 160.
    const u8* points = buffer + effectset::kPathRecordSize + 16u * n * (1 + set);
    auto at = [&](u32 i) { return vec(reinterpret_cast<const f32*>(points + 16u * i)); };
    const f32 d = m.mDistance[p->mBuffer & 1];
    point = at(n - 1);
    if (d >= path.mTotalLength) {
      flags = kSpawnPathEnd;
    } else {
      f32 run = 0;
      point = at(0);
      for (u32 i = 0; i + 1 < n; ++i) {
        const ZeVector3 a = at(i), b = at(i + 1);
        const f32 length = std::sqrt((b - a).lengthSq());
        // With segments of 3 and 4 and d = 5, the first leaves run = 3; in the second 3 + 4 > 5,
        // so the point lies (5 - 3) / 4 = 0.5 of the way along. The length test avoids a division
        // by zero.
        if (run + length > d) {
          point = length > 0.0f ? a + (b - a) * ((d - run) / length) : a;
          break;
        }
        run += length;
        // If rounding leaves the summed lengths just short of d, the loop runs out and the point
        // stays on the last one.
        point = b;
      }
    }
  }
  *out = vec(e->mOrigin) + point + offset;
  return flags;
}

// Turns a distance along the strip into a point: the table of running lengths gives a fractional
// index, the index a segment and a place in it, and the mode the way to interpolate. The hint and
// a wrapped distance are written back to the particle's record.
u32 uEffectEdit::placeOnStripPath(ElementWork* e, Particle* p, ZeVector3* out) {
  StripPathMove& m = *p->block<StripPathMove>(e->mRelationOffset);
  const u8* r = e->mpRelationParam;
  const rEffectStrip* strip = e->mpLinks ? e->mpLinks->mpRelationStrip : nullptr;
  const u32 size = getStripSegmentCount(*e);
  *out = vec(e->mOrigin);
  // The origin set above is the result when the strip, the record or the table is absent.
  if (!strip || !r || !e->mpRelationBuffer || size == 0) return 0;
  const f32* table = reinterpret_cast<const f32*>(e->mpRelationBuffer);
  const u32 word = field<u32>(r, 112);
  const u32 part = word & 0xFF, mode = r[113];
  const bool closed = word & 0x80000;
  const u32 n = strip->getPointNum(part);
  const u32 buffer = p->mBuffer & 1;
  uModel* model = nullptr;  // a path posed by the model comes with the pose step
  const bool posed = getModel() && (r[114] & 0x40);
  if (posed) m.mHint[buffer] = 0;
  // The table is cumulative, so its last entry is the length of the whole path.
  const f32 total = table[size - 1];
  f32 d = m.mDistance[buffer];
  const ZeVector3 scale(1, 1, 1);
  ZeVector3 point(0, 0, 0);
  u32 flags = 0;
  // For n = 6, index 7 becomes 1 on a closed strip and 5, the last point, on an open one.
  auto wrap = [&](u32 i) { return closed && n ? i % n : (i < n ? i : n - 1); };
  bool last = false, first = false;
  // Caught before the wrapping below, which divides by total.
  if (total <= 0.0f) {
    first = true;
    m.mHint[buffer] = 0;
  } else if (r[114] & 0x8) {
    // Distances outside the path come round again. With total = 10, d = 23 becomes 3 and d = -13
    // becomes 10 - (13 - 10) = 7.
    if (d >= total || d < 0.0f) {
      if (d >= total) {
        d -= std::trunc(d / total) * total;
      } else {
        const f32 k = std::trunc(-d / total);
        d = total - (-d - k * total);
      }
      m.mDistance[buffer] = d;
      // The search only runs forward, so a hint from before the jump could lie past the new
      // distance.
      m.mHint[buffer] = 0;
    }
  } else if (d < 0.0f) {
    // Before the start of a path that does not wrap, the particle waits on the first point and no
    // end is reported.
    first = true;
    m.mHint[buffer] = 0;
  } else if (d >= total) {
    last = true;
    m.mHint[buffer] = f32(size);
    flags = kSpawnPathEnd;
  }
  if (first) {
    strip->getPointPos(part, 0, scale, model, -1, &point);
  } else if (last) {
    strip->getPointPos(part, closed ? 0 : n - 1, scale, model, -1, &point);
  } else {
    const f32 mIndex = findCumulative(size, table, d, m.mHint[buffer]);
    m.mHint[buffer] = mIndex;
    // The number of table entries per strip segment. The lower bound of 1 keeps the divisions
    // below valid when the record holds 0.
    const u32 w = mode == 1 ? 1 : std::max(1u, field<u32>(r, 116));
    const u32 whole = u32(mIndex);
    const u32 g = whole / w;
    // With mIndex = 9.5 and w = 4: whole is 9, the segment g is 2, and t = (1 + 0.5) / 4 = 0.375.
    const f32 t = (f32(whole % w) + (mIndex - f32(whole))) / f32(w);
    if (whole >= size) {
      strip->getPointPos(part, closed ? 0 : n - 1, scale, model, -1, &point);
    } else if (mode == 1) {
      const u32 pts[2] = {wrap(g), wrap(g + 1)};
      strip->lerpPos(part, pts, t, scale, model, -1, &point);
    } else if (mode == 2) {
      const u32 pts[3] = {wrap(g), wrap(g + 1), wrap(g + 2)};
      // This curve needs a third point. On an open strip with n = 5 the last segment, g = 3, has
      // none, so it is drawn as a straight line.
      if (closed || g + 2 < n) {
        strip->hermitePos(part, pts, t, scale, model, -1, &point);
      } else {
        strip->lerpPos(part, pts, t, scale, model, -1, &point);
      }
    } else {
      // A window of four points around the segment; the segment's place in
      // the window goes along.
      u32 start = g == 0 ? 0 : g - 1, segment = g == 0 ? 0 : 1;
      // The window is pushed back at the end of an open strip. With n = 6, g = 4 gives start = 2
      // and segment = 2, so points 2 to 5 are used and 4 to 5 is the segment.
      if (!closed && n >= 4 && g + 2 >= n) start = n - 4, segment = g - start;
      // With fewer than four points the window starts at 0 and wrap repeats the last point to fill
      // it.
      if (!closed && n < 4) start = 0, segment = g;
      // n is added before 1 is taken off so that g = 0 does not underflow. With n = 6 the window
      // becomes points 5, 0, 1 and 2.
      if (closed) start = g + n - 1, segment = 1;
      const u32 pts[4] = {wrap(start), wrap(start + 1), wrap(start + 2), wrap(start + 3)};
      strip->cubicPos(part, pts, segment > 2 ? 2 : segment, t, scale, model, -1, &point);
    }
  }
  // The point plus the particle's offset, turned by the element's and the
  // particle's angles, from mPos (the MotionElement: without it).
  ZeVector3 v;
  // The offset is added before the turn, so it rotates with the path.
  const ZeVector3 local = point + vec(m.mOffset);
  eulerDirection(vec(e->mAngles) + vec(m.mAngles), &v, r, usesUnitDirection(*e), mDir, &local);
  *out = (e->mLinkBits & ElementWork::kLinkIsMotion) ? v : mPos + v;
  return flags;
}

// Sets up one new particle: life first, then the spawn point and direction from a source strip or
// a shape, then the movement, and the body last. Path and orbit movements replace the spawn
// position with their own; linear and damped ones keep it.
u32 uEffectEdit::spawnParticle(ElementWork* e, Particle* p) {
  f32 factor = 1.0f;
  if (e->mLifeMode == effectset::kLifeFrameAlpha || e->mLifeMode == effectset::kLifeFrameColour)
    factor = initLifeFrames(e, p);
  else if (e->mLifeMode == effectset::kLifeKeyAlpha || e->mLifeMode == effectset::kLifeKeyColour)
    factor = initLifeKey(e, p);
  u8 record[32] = {};
  // Carries the element's offset into spawnPosition; the local point takes its place further down.
  std::memcpy(record, e->mOffset, 12);
  const ZeVector3 first = e->mpSpawnOffsets ? vec(reinterpret_cast<const f32*>(e->mpSpawnOffsets)) : ZeVector3(0, 0, 0);
  const ZeVector3 parent = mpJointMatrix ? mOffsetVec : ZeVector3(0, 0, 0);
  u32 flags = 0;
  ZeVector3 d, spawn, local, bare;  // bare: the local point without the element offset
  const ZeVector3 zero(0, 0, 0);
  if (e->mpLinks && e->mpLinks->mpStrip) {
    ZeVector3 point(0, 0, 0), sourceDir(0, 0, 0);
    if (spawnPosition(e, record, p->mOrdinal, &point, &sourceDir, true)) {
      // This point is used without the element's world matrix. The zero offset switches off the
      // outward and inward modes, so the source's direction is kept.
      getSpawnDirection(&d, *e, zero, sourceDir);
      spawn = point + first;
      flags |= kSpawnFromSource;
    } else {
      getSpawnDirection(&d, *e, point, sourceDir);
      // The point is still local in this branch, so the direction has to be turned to the world
      // just as the point is.
      if (!isZero(d)) d = normalisedOrKept(turnByWorld(*e, d));
      spawn = placeByWorld(*e, point + first + parent);
    }
    local = bare = point;
    // A direction found here is final, and the flag makes moveDirection return it unchanged.
    // Otherwise the element's own direction goes along without the flag and is turned by the
    // angles.
    if (!isZero(d))
      flags |= kSpawnDirection;
    else
      d = vec(e->mDirection);
  } else {
    ZeVector3 offset;
    if (e->mState & ElementWork::kStatePositionKey)
      pickSpawnOffsetByKey(*e, &offset, p->mOrdinal);
    else
      pickSpawnOffset(*e, &offset, p->mOrdinal);
    // With a zero fallback d can stay zero, and moveDirection then turns the record's axis
    // instead.
    getSpawnDirection(&d, *e, offset, zero);
    bare = offset;
    local = offset + vec(e->mOffset);
    spawn = placeByWorld(*e, local + first + parent);
  }
  // From here the record holds the local point in its first 12 bytes, both for the fixed kind and
  // for initParticleBody.
  std::memcpy(record, &local, 12);
  switch (e->mRelationKind) {
    case effectset::kFixed:
      std::memcpy(p->block<u8>(e->mRelationOffset), record, sizeof record);
      break;
    case effectset::kLinear:
    case effectset::kLinearHit: flags = initMoveLinear(e, p, d, flags); break;
    case effectset::kDamped:
    case effectset::kDampedHit: flags = initMoveDamped(e, p, d, flags); break;
    case effectset::kStripPath:
    // The flags are merged, so a path that already ends at the spawn distance reports
    // kSpawnPathEnd along with the spawn's own flags.
    case effectset::kStripPathHit: flags |= initMoveStripPath(local, e, p, &spawn); break;
    case effectset::kOrbit:
    case effectset::kOrbitHit: flags |= initMoveOrbit(local, e, p, &spawn); break;
    case effectset::kPointPath:
    case effectset::kPointPathHit:
      // A point from the source was not placed through the element's matrix, so it must not be
      // added to the path as an offset.
      flags |= initMovePointPath((flags & kSpawnFromSource) ? zero : bare, e, p, &spawn);
      break;
    default: break;
  }
  // Both position buffers start equal, so there is no jump between them on the first frame.
  store(p->mPos[0], spawn);
  store(p->mPos[1], spawn);
  initParticleBody(e, p, factor, flags, record);
  return flags;
}
