// The move and fade step of a particle: the move by the group's move type,
// the stage test with its bounce, final hit and child effects, and the
// phase and curve fades. The pass by particle type runs it first for every
// particle (uEffectVFRUpdate.cpp).
#include <cmath>
#include <cstring>

#include "core/unit/sUnit.h"
#include "effect/particle/EffectRandTable.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/twod/EffectCurve.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"

// The move code lays these structs over raw bytes found at block offsets in each particle, so
// their sizes belong to the block layout and a field can't be added without changing whoever sets
// those offsets.
static_assert(sizeof(uEffectVFR::ParticleRecord) == 80);
static_assert(sizeof(uEffectVFR::MoveData) == 128);
static_assert(sizeof(uEffectVFR::AttachedMoveData) == 64);

// Named, not anonymous: the library builds as one unity source.
namespace effectstep {

// This is the float machine epsilon, 2 to the power -23, and it is compared with the length
// itself, not with its square.
constexpr f32 kNormalizeEpsilon = 1.1920929e-7f;

// Shorter vectors are kept as they are: nothing is divided by a length near 0.
ZeVector3 normalizeOrKeep(const ZeVector3& v) {
  // A NaN length fails the comparison and goes on to the scaling, so NaN stays NaN and the
  // callers' isFinite tests still catch it. A kept short vector isn't of unit length, so a caller
  // that multiplies it by a speed gets nearly zero.
  const f32 length = v.length();
  return length < kNormalizeEpsilon ? v : v * (1.0f / length);
}

bool isFinite(const ZeVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Copies the bytes out, so the offset needs no alignment and no type is aliased. It tests no
// bounds: the caller must know that offset plus the size of T lies in the block.
template <typename T>
T readAt(const u8* block, u32 offset) {
  T value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

// The MoveParam fields the step reads.
struct MoveField {
  // Byte offsets from the start of the group's motion block. The three curve fields hold u16
  // offsets from that same start, with 0 for no curve.
  static constexpr u32 kScaleFlags = 0, kWord = 4, kDirCurve = 56, kSpeedCurve = 58, kGravityCurve = 60;
};
// The collision fields that begin a ChildParam block.
struct ChildField {
  // Byte offsets into the block. kCodes packs four 4-bit numbers, from the low end: bounce axis,
  // bounce order, hit axis, hit order. For example 0x3152 gives bounce axis 2 and order 5, hit
  // axis 1 and order 3.
  static constexpr u32 kHitMode = 0, kFlags = 1, kRadiusOffset = 4, kRadius = 8, kRadiusRange = 12,
                       kBounceOwner = 16, kHitOwner = 24, kCodes = 32, kBounceHook = 34, kHitHook = 35;
  // The last field read is the byte at 35, so a block that passes the test in getChildParam needs
  // no further bounds test for these fields.
  static constexpr u32 kSize = 48;
  // Bits of the kFlags byte. The three raise bits act on the final hit only, not on a bounce; bit
  // 0x08 of the same byte is PathField::kNoPathCollision.
  static constexpr u8 kRaisePattern = 0x01, kRaiseRotation = 0x02, kRaiseRelease = 0x04, kSphere = 0x10,
                      kNoBounceChild = 0x40, kNoHitChild = 0x80;
};

// A curve of the block at the u16 offset in `field`, when the whole curve
// lies inside the block's room; null for none or one that leaves it.
const u8* curveAt(const u8* block, u32 room, u32 field, u32 keySize) {
  // The sum is made in 64 bits so that a large offset can't wrap around and pass the test.
  if (!block || u64(field) + 2 > room) return nullptr;
  const u32 offset = readAt<u16>(block, field);
  if (offset == 0 || u64(offset) + 4 > room) return nullptr;
  const u32 header = readAt<u32>(block, offset);
  // The size follows from the key count in the header and the caller's key size, so keySize must
  // be the one the curve is later evaluated with.
  return u64(offset) + EffectCurve::blockSize(header, keySize) <= room ? block + offset : nullptr;
}

// The group's ChildParam, when its collision fields lie inside the move
// block's room.
const u8* getChildParam(const uEffectVFR::Group& group) {
  const u8* block =
      uEffectVFR::getOptionalBlock(group.mpMotionBlock, group.mMotionRoom, rEffectList::Field::kMoveChild);
  if (!block || u64(block - group.mpMotionBlock) + ChildField::kSize > group.mMotionRoom) return nullptr;
  return block;
}

// The offset counts bytes from the particle record. An offset of 0 means no move block and would
// give the record itself, so stepParticle rules it out before this is used.
uEffectVFR::MoveData& moveDataOf(const uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle) {
  return *reinterpret_cast<uEffectVFR::MoveData*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[3]);
}

// List 0 is spawned at a bounce, list 1 at the final hit.
cResource* childListOf(const uEffectVFR::Group& group, u32 n) {
  return group.mpResources ? group.mpResources->mpChildList[n] : nullptr;
}

}  // namespace effectstep

// Dispatches one particle to the move of its group and adds the move's bits to the group's base
// flags. The early returns leave outDirection untouched, and the moves write it only together with
// kStepDirValid, so that bit has to be looked at first.
u32 uEffectVFR::stepParticle(Group& group, ParticleRecord& particle, ZeVector3* outDirection) {
  // The current key starts where the last step left it, so a move that
  // does not move the particle keeps it in place.
  const ZeVector3& last = particle.previous();
  ZeVector3& now = particle.current();
  now.x = last.x, now.y = last.y, now.z = last.z;
  const u32 result = group.mBaseStepFlags;
  if (!group.mpMotionBlock || !group.mBlockOffset[3]) return result;
  // The low two bits are a state: 0 rests in place, 1 moves and is tested, 2 moves untested, 3
  // ends. collideParticle changes it at a final hit. Attached particles are read through MoveData
  // here too, so the field must stay in the head that both move structs share.
  const u32 state = effectstep::moveDataOf(group, particle).mCollision & 3;
  if (state == 0) return result;
  // A final hit of mode 0 sets state 3 after placing the particle at the contact, so it keeps that
  // place for one step and ends on the next.
  if (state == 3) return result | kStepEnd;
  switch (group.mMotionKind) {
    case 0:
      return result | moveAttached(group, particle, outDirection, false);
    case 1:
      return result | moveAccelerated(group, particle, outDirection);
    case 2:
      return result | moveDamped(group, particle, outDirection);
    case 3:
      return result | moveAlongStrip(group, particle, outDirection, false);
    case 4:
      return result | moveAlongChain(group, particle, outDirection, false);
    case 5:
      return result | moveAlongCurve(group, particle, outDirection, false);
    case 6:
      return result | moveAlongAxis(group, particle, outDirection, false);
    default:
      return result;
  }
}

// Places the particle from its stored local offset and the emitter matrix of this moment, so
// nothing adds up between steps. With follow set it only places it again, without a stage test.
u32 uEffectVFR::moveAttached(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow) {
  auto& move = *reinterpret_cast<AttachedMoveData*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[3]);
  // The place before the move, for the stage test (the follow pass tests nothing).
  const bool test = !follow && (move.mCollision & 3) == 1;
  // Taken before the keys are overwritten below. In a normal step stepParticle has just copied the
  // previous key here, so this is the last step's place.
  const ZeVector3 old = test ? particle.current() : ZeVector3(0, 0, 0);
  const ZeVector3 scale = group.mScale;
  // Scales along the emitter's own axes first, then rotates, then adds the translation in row 3.
  // With no rotation, x offset 1, scale 2 and translation 5 give 2 + 5 = 7.
  auto place = [&group, &scale](const ZeVector3& local) {
    const ZeVector3 p(local.x * scale.x, local.y * scale.y, local.z * scale.z);
    const ZeMatrix& m = group.mMatrix;
    return ZeVector3(m.m[0].x * p.x + m.m[1].x * p.y + m.m[2].x * p.z + m.m[3].x,
                     m.m[0].y * p.x + m.m[1].y * p.y + m.m[2].y * p.z + m.m[3].y,
                     m.m[0].z * p.x + m.m[1].z * p.y + m.m[2].z * p.z + m.m[3].z);
  };
  ZeVector3 next;
  u32 bits = 0;
  if (group.mpResources && group.mpResources->mpGeneratorStrip) [[unlikely]] {
    bits = placeOnStrip(group, particle, outDirection, &next);
  } else {
    next = place(move.mStrip.mOffset);
    // The spawn direction is handed out as stored, without kStepDirWorld, so the receiver can tell
    // it from a world direction.
    if (move.mDirFlags & 0x80) {
      bits = kStepDirValid;
      if (outDirection) *outDirection = ZeVector3(move.mSpawnDir[0], move.mSpawnDir[1], move.mSpawnDir[2]);
    }
  }
  // Both keys: an attached particle is never blended between steps.
  if (!effectstep::isFinite(next)) return bits | kStepEnd;
  const ZeVector3 key(next.x, next.y, next.z);
  particle.mPos[0] = key;
  particle.mPos[1] = key;
  if (follow) return bits | kStepFollow;
  if (test) {
    // The test reports bits and child effects; it never moves the particle.
    const ZeVector3 step = next - old;
    // These copies take what collideParticle writes back and are then dropped. The bounce count,
    // delay and state in the move block do change, so a hit can still stop or end the particle.
    ZeVector3 to = next, velocity = step;
    bits |= collideParticle(move, group, old, step, to, velocity);
  }
  return bits;
}

u32 uEffectVFR::placeOnStrip(Group& group, ParticleRecord& particle, ZeVector3* outDirection, ZeVector3* out) {
  auto& move = *reinterpret_cast<AttachedMoveData*>(reinterpret_cast<u8*>(&particle) + group.mBlockOffset[3]);
  ZeVector3 point, direction;
  u32 bits;
  // A true result means point and direction are already in world space and must not go through the
  // emitter matrix again; kStepDirWorld passes that on for the direction.
  if (evalStripSource(group, &point, &direction, &move.mStrip, particle.mEmitIndex, false)) {
    *out = point;
    bits = kStepDirValid | kStepDirWorld;
  } else {
    // In emitter space: scaled per axis and placed by the emitter matrix.
    const ZeVector3 p(point.x * group.mScale.x, point.y * group.mScale.y, point.z * group.mScale.z);
    const ZeMatrix& m = group.mMatrix;
    *out = ZeVector3(m.m[0].x * p.x + m.m[1].x * p.y + m.m[2].x * p.z + m.m[3].x,
                     m.m[0].y * p.x + m.m[1].y * p.y + m.m[2].y * p.z + m.m[3].y,
                     m.m[0].z * p.x + m.m[1].z * p.y + m.m[2].z * p.z + m.m[3].z);
    // Only the point was transformed, so the direction is still in emitter space and goes out
    // without kStepDirWorld.
    bits = kStepDirValid;
  }
  if (outDirection) *outDirection = direction;
  return bits;
}

namespace effectstep {

// The direction curve's angles turned into a direction: the MoveParam
// word's axis (bits 8-11) turned in its rotation order (bits 12-15), scaled
// per axis by the group and turned by the emitter's rotation.
ZeVector3 directionToWorld(const uEffectVFR::Group& group, const ZeVector3& angles) {
  // Read without a room test: callers come here only with a direction curve found through offset
  // 56, so the room reaches past this word. A word of 0x2300 means axis 3 and rotation order 2.
  const u32 word = readAt<u32>(group.mpMotionBlock, MoveField::kWord);
  ZeVector3 d;
  uEffectVFR::rotateAxisByAngles((word >> 12) & 0xF, angles, &d, (word >> 8) & 0xF);
  // The result isn't normalized again, so the group scale also scales the speed: a scale of 2
  // doubles the velocity built from it. The translation row is left out because this is a
  // direction.
  d = ZeVector3(d.x * group.mScale.x, d.y * group.mScale.y, d.z * group.mScale.z);
  const ZeMatrix& m = group.mMatrix;
  return ZeVector3(m.m[0].x * d.x + m.m[1].x * d.y + m.m[2].x * d.z,
                   m.m[0].y * d.x + m.m[1].y * d.y + m.m[2].y * d.z,
                   m.m[0].z * d.x + m.m[1].z * d.y + m.m[2].z * d.z);
}

}  // namespace effectstep

// Free flight: the position moves by the velocity of the last step, then
// the curves, the acceleration (type 1) or the damping (type 2) and the
// gravity change the velocity for the next one.
namespace effectstep {

// Moves by what the last step stored, then prepares the velocity for the next. The damped argument
// chooses between multiplying by mSpeedChange and adding mAcceleration; the rest is common to both
// types.
u32 freeFlight(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
               ZeVector3* outDirection, bool damped) {
  using MoveData = uEffectVFR::MoveData;
  MoveData& move = moveDataOf(group, particle);
  const ZeVector3 old = particle.current();
  // The fall speed is kept apart from the velocity and counts downward, so damping and the speed
  // curve don't touch it. With velocity y 2 and fall speed 0.5 the particle rises by 1.5.
  const ZeVector3 step(move.mVelocity.x, move.mVelocity.y - move.mFallSpeed, move.mVelocity.z);
  ZeVector3 next = old + step;
  u32 bits = uEffectVFR::kStepDirValid | uEffectVFR::kStepDirWorld;
  // Taken from the step before the wind shifts the position, so wind drift doesn't turn the
  // reported direction.
  if (outDirection) *outDirection = normalizeOrKeep(step);
  // The result of applyWind replaces the bits instead of joining them, which is why both direction
  // bits are set again.
  if (uEffectVFR::getWindKind(group))
    bits = unit.applyWind(group, reinterpret_cast<u8*>(&move), next) | uEffectVFR::kStepDirValid |
           uEffectVFR::kStepDirWorld;
  const u8* param = group.mpMotionBlock;
  const u32 room = group.mMotionRoom;
  auto input = [&unit, &group, &particle](const u8* curve) {
    return unit.getCurveFrameForRecord(readAt<u32>(curve, 0), group, particle);
  };
  // Without a usable curve the current speed is kept, so a bad offset leaves the flight as it was.
  auto speedCurve = [&](f32 current) {
    const u8* curve = curveAt(param, room, MoveField::kSpeedCurve, EffectCurve::kFloatKeySize);
    return curve ? uEffectVFR::evalCurveFloat(curve, input(curve), move.mSpeedRandom) : current;
  };
  // With a direction curve the velocity is built anew each step, so acceleration or damping acts
  // for one step and doesn't add up.
  if (move.mMoveFlags & MoveData::kDirCurve) {
    const bool angle = move.mMoveFlags & MoveData::kAngleCurve;
    const u8* curve = curveAt(param, room, MoveField::kDirCurve,
                              angle ? EffectCurve::kAngleKeySize : EffectCurve::kScaledVectorKeySize);
    if (curve) {
      const EffectCurve::Header h{readAt<u32>(curve, 0)};
      ZeVector3 angles;
      if (angle) {
        EffectCurve::evalRotation(curve + 4, input(curve), move.mDirRandom, &angles, h.getKeyNum(),
                                  h.isLoop(), h.getKind());
      } else {
        // The stored random bytes serve two formats: evalRotation takes them as they are, while a
        // vector curve reads them as three floats. kAngleCurve decides which, for the key size
        // above as well.
        f32 factors[3];
        std::memcpy(factors, move.mDirRandom, sizeof factors);
        EffectCurve::evalRandomVector(factors, curve + 4, &angles, h.getKeyNum(), h.isLoop(), h.getKind(),
                                      input(curve), nullptr);
      }
      // The speed has to be updated first, because the new velocity is the direction times mSpeed.
      if (move.mMoveFlags & MoveData::kSpeedCurve) move.mSpeed = speedCurve(move.mSpeed);
      move.mVelocity = directionToWorld(group, angles) * move.mSpeed;
    }
  } else if (move.mMoveFlags & MoveData::kSpeedCurve) {
    // Only the length changes: velocity (0, 3, 4) with a curve speed of 10 becomes (0, 6, 8). A
    // velocity near zero has no direction to stretch and stays near zero.
    move.mSpeed = speedCurve(move.mSpeed);
    move.mVelocity = normalizeOrKeep(move.mVelocity) * move.mSpeed;
  }
  // This curve gives the fall speed itself, not the gravity; mGravity is still added to it below.
  if (move.mMoveFlags & MoveData::kGravityCurve) {
    if (const u8* curve = curveAt(param, room, MoveField::kGravityCurve, EffectCurve::kFloatKeySize))
      move.mFallSpeed = uEffectVFR::evalCurveFloat(curve, input(curve), move.mGravityRandom) * group.mScale.y;
  }
  // With mSpeedChange 0.9 a damped speed of 10 becomes 9, then 8.1, while the fall speed is left
  // undamped.
  if (damped)
    move.mVelocity *= move.mSpeedChange;
  else
    move.mVelocity += move.mAcceleration;
  move.mFallSpeed += move.mGravity;
  // Nothing that is not finite reaches the stage query.
  if (!isFinite(next) || !isFinite(move.mVelocity) || !std::isfinite(move.mFallSpeed))
    return bits | uEffectVFR::kStepEnd;
  // The velocity passed on includes the fall, so that the test and the bounce see the real
  // direction of movement.
  if ((move.mCollision & 3) == 1) {
    ZeVector3 velocity(move.mVelocity.x, move.mVelocity.y - move.mFallSpeed, move.mVelocity.z);
    const u32 hit = unit.collideParticle(move, group, old, step, next, velocity);
    bits |= hit;
    // The reflected velocity already contains the fall part. If mFallSpeed were kept, the next
    // step would subtract it a second time.
    if (hit & uEffectVFR::kStepBounced) {
      move.mVelocity = velocity;
      move.mFallSpeed = 0.0f;
    }
  }
  // The key is written last, so a particle ended above for a value that isn't finite keeps its old
  // place.
  ZeVector3& now = particle.current();
  now.x = next.x, now.y = next.y, now.z = next.z;
  return bits;
}

}  // namespace effectstep

// Also flies the particles of move types 3 to 6 once they have been released from their path.
u32 uEffectVFR::moveAccelerated(Group& group, ParticleRecord& particle, ZeVector3* outDirection) {
  return effectstep::freeFlight(*this, group, particle, outDirection, false);
}

u32 uEffectVFR::moveDamped(Group& group, ParticleRecord& particle, ZeVector3* outDirection) {
  return effectstep::freeFlight(*this, group, particle, outDirection, true);
}

namespace effectstep {

// MoveParam fields of the path phase and its release.
struct PathField {
  // Release speed, gravity and release change are pairs: a base at the offset and a random range 4
  // bytes on, combined as draw * range + base. kShapeCurve is a u32 offset, unlike the u16 curve
  // offsets of MoveField.
  static constexpr u32 kReleaseSpeed = 40, kGravity = 48, kRelease = 64, kReleaseChange = 72,
                       kShapeCurve = 112;
  // Parts of the kRelease word. The low byte is the release kind, where 0 means no release; the
  // three bits say what happens at the path's end: drop the remaining delay, end the particle, or
  // let go of the fade's hold.
  static constexpr u32 kReleaseKindMask = 0xFF, kReleaseAtEnd = 0x100, kEndAtEnd = 0x200,
                       kReleaseHoldAtEnd = 0x400;
  // A bit of the flags byte in the ChildParam block, not of the MoveParam word.
  static constexpr u8 kNoPathCollision = 0x08;
};

// A MoveParam word, 0 past the block's room.
template <typename T>
T paramAt(const uEffectVFR::Group& group, u32 offset) {
  // A block too short for a field reads as 0, which stands for no release, no curve or a speed of
  // 0, so shorter blocks need no case of their own.
  return u64(offset) + sizeof(T) <= group.mMotionRoom ? readAt<T>(group.mpMotionBlock, offset) : T(0);
}

// Move type 4 keeps its path angles where the others keep the acceleration.
ZeVector3& pathAnglesOf(uEffectVFR::MoveData& move, u32 moveType) {
  // On release the acceleration is overwritten. Type 4 can share the field because its path angles
  // are no longer needed by then.
  return moveType == 4 ? move.mAcceleration : move.mPathAngles;
}

// The direction curve's angles at the input.
ZeVector3 directionCurveAt(const uEffectVFR::Group& group, const uEffectVFR::MoveData& move, const u8* curve,
                           u32 input) {
  // The curve must come from directionCurveOf, which sized it by the same kAngleCurve flag. The
  // input is a parameter so that the followed path can ask for the angles one step back.
  const EffectCurve::Header h{readAt<u32>(curve, 0)};
  ZeVector3 angles;
  if (move.mMoveFlags & uEffectVFR::MoveData::kAngleCurve) {
    EffectCurve::evalRotation(curve + 4, input, move.mDirRandom, &angles, h.getKeyNum(), h.isLoop(),
                              h.getKind());
  } else {
    f32 factors[3];
    std::memcpy(factors, move.mDirRandom, sizeof factors);
    EffectCurve::evalRandomVector(factors, curve + 4, &angles, h.getKeyNum(), h.isLoop(), h.getKind(), input,
                                  nullptr);
  }
  return angles;
}

// On null the angles stored in the move block stay in force.
const u8* directionCurveOf(const uEffectVFR::Group& group, const uEffectVFR::MoveData& move) {
  if (!(move.mMoveFlags & uEffectVFR::MoveData::kDirCurve)) return nullptr;
  const bool angle = move.mMoveFlags & uEffectVFR::MoveData::kAngleCurve;
  return curveAt(group.mpMotionBlock, group.mMotionRoom, MoveField::kDirCurve,
                 angle ? EffectCurve::kAngleKeySize : EffectCurve::kScaledVectorKeySize);
}

// The shape vector of move type 5 at the input; bit 0x400 past its last key.
u32 shapeAt(const uEffectVFR::Group& group, const uEffectVFR::MoveData& move, u32 input, ZeVector3* out) {
  *out = ZeVector3(0, 0, 0);
  // Without a curve that fits the room the shape stays at zero and no path end is reported, so
  // such a particle isn't ended or released early by its path.
  const u32 offset = paramAt<u32>(group, PathField::kShapeCurve);
  if (!offset || u64(offset) + 4 > group.mMotionRoom) return 0;
  const u8* curve = group.mpMotionBlock + offset;
  const EffectCurve::Header h{readAt<u32>(curve, 0)};
  if (u64(offset) + EffectCurve::blockSize(h.mWord, EffectCurve::kScaledVectorKeySize) > group.mMotionRoom)
    return 0;
  u32 segment = 0;
  EffectCurve::evalRandomVector(move.mPathExtra, curve + 4, out, h.getKeyNum(), h.isLoop(), h.getKind(),
                                input, &segment);
  return segment == EffectCurve::kLastKey ? uEffectVFR::kStepPathEnd : 0;
}

// The position of a path key by the move type: along the move strip, the
// group's polyline, the shape vector placed by the path angles, an axis.
u32 pathPosition(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::MoveData& move, u32 key,
                 const ZeVector3& shape, ZeVector3* out) {
  // The path functions get the raw move block and read what they need from it, so angles and path
  // distance must be stored there before this call. Only type 5 uses the shape, and only the other
  // types use the key.
  u8* block = reinterpret_cast<u8*>(&move);
  switch (group.mMotionKind) {
    case 3: return unit.calcResourcePathPos(group, block, out, key);
    case 4: return unit.calcPolylinePos(group, block, out, key);
    case 5: return unit.calcCurvePathPos(group, block, out, &shape);
    default: return unit.calcAxisPathPos(group, block, out, key);
  }
}

// The gravity a released particle falls by, and its gravity curve.
void releaseGravity(uEffectVFR& unit, const uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                    uEffectVFR::MoveData& move) {
  // Base 0.1, range 0.2 and a draw of 0.5 give 0.1 + 0.1 = 0.2.
  const f32 draw = unit.drawRandomUnit();
  move.mGravity =
      draw * paramAt<f32>(group, PathField::kGravity + 4) + paramAt<f32>(group, PathField::kGravity);
  // Bit 0x2 keeps the gravity as given, whatever the emitter's size.
  if (!(paramAt<u8>(group, MoveField::kScaleFlags) & 0x2)) move.mGravity *= group.mScale.y;
  move.mFallSpeed = 0.0f;
  if (!paramAt<u16>(group, MoveField::kGravityCurve)) return;
  // Drawn once and stored, so that the later steps evaluate the same random variant of the curve.
  move.mGravityRandom = unit.drawRandomUnit();
  if (const u8* curve = curveAt(group.mpMotionBlock, group.mMotionRoom, MoveField::kGravityCurve,
                                EffectCurve::kFloatKeySize)) {
    const u32 header = readAt<u32>(curve, 0);
    move.mFallSpeed = uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForRecord(header, group, particle),
                                                 move.mGravityRandom) *
                      group.mScale.y;
    // With the header's top bit set the curve is evaluated just this once. Otherwise the flag
    // makes freeFlight evaluate it again on every step.
    if (!(header & 0x80000000u)) move.mMoveFlags |= uEffectVFR::MoveData::kGravityCurve;
  }
}

// The end of the path phase: from the next step on the particle flies as
// type 1 with what its last step gives it.
void releaseFromPath(uEffectVFR& unit, const uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                     uEffectVFR::MoveData& move, const ZeVector3& prev, const ZeVector3& cur, u32 kind) {
  using MoveData = uEffectVFR::MoveData;
  // The last step's movement supplies direction and speed per step: from (0, 0, 0) to (3, 0, 4)
  // the length is 5.
  const ZeVector3 d = cur - prev;
  const f32 length = d.length();
  const ZeVector3 u = normalizeOrKeep(d);
  // Type 5 follows a shape and has kept no speed on its path, so speed and speed change must be
  // made here. The other types take over the values they moved with.
  if (group.mMotionKind == 5) {
    if (const u8* curve = paramAt<u16>(group, MoveField::kSpeedCurve)
                              ? curveAt(group.mpMotionBlock, group.mMotionRoom, MoveField::kSpeedCurve,
                                        EffectCurve::kFloatKeySize)
                              : nullptr) {
      move.mSpeedRandom = unit.drawRandomUnit();
      const u32 header = readAt<u32>(curve, 0);
      move.mSpeed = uEffectVFR::evalCurveFloat(curve, unit.getCurveFrameForRecord(header, group, particle),
                                               move.mSpeedRandom);
      if (!(header & 0x80000000u)) move.mMoveFlags |= MoveData::kSpeedCurve;
    } else if (kind == 1) {
      move.mSpeed = length;
    } else if (kind == 2) {
      move.mSpeed = unit.drawRandomUnit() * paramAt<f32>(group, PathField::kReleaseSpeed + 4) +
                    paramAt<f32>(group, PathField::kReleaseSpeed);
    } else {
      move.mSpeed = 0.0f;
    }
    move.mSpeedChange = unit.drawRandomUnit() * paramAt<f32>(group, PathField::kReleaseChange + 4) +
                        paramAt<f32>(group, PathField::kReleaseChange);
    move.mVelocity = u * move.mSpeed;
  } else if (kind == 1) {
    // Kind 1 goes on with exactly the last step's movement. Kind 2 below keeps the path speed
    // along that direction, and any other kind starts from rest, moved only by acceleration and
    // gravity.
    move.mSpeed = length;
    move.mVelocity = d;
  } else if (kind == 2) {
    move.mVelocity = u * move.mSpeed;
  } else {
    move.mSpeed = 0.0f;
    move.mVelocity = ZeVector3(0, 0, 0);
  }
  // A constant push along the release direction. A particle that didn't move in its last step has
  // no direction, so it gets next to none.
  move.mAcceleration = u * move.mSpeedChange;
  releaseGravity(unit, group, particle, move);
  // Must come with the release: the cleared bit sends the next call of moveAlongPath to
  // moveAccelerated. Left set, the particle would be put back on its path.
  move.mMoveFlags &= ~MoveData::kPathPhase;
}

// Move types 3 to 6 in their path phase: the particle advances its path
// distance (type 5 its shape vector) and is tested, ended or released at
// the path's end.
u32 moveAlongPath(uEffectVFR& unit, uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle,
                  ZeVector3* outDirection, bool follow) {
  using MoveData = uEffectVFR::MoveData;
  // Works on copies of both keys and stores them only at the end, so a particle that ends on the
  // way keeps the place of its last step.
  MoveData& move = moveDataOf(group, particle);
  if (!(move.mMoveFlags & MoveData::kPathPhase)) return unit.moveAccelerated(group, particle, outDirection);
  const u32 type = group.mMotionKind;
  // Index of the current key; k ^ 1 is the previous one. Path distance and strip search are kept
  // per key so that either position can be worked out again.
  const u32 k = particle.mKeySelect & 1;
  // A reference into the move block on purpose: pathPosition reads the angles from there, so
  // assigning to it is what passes them on.
  ZeVector3& angles = pathAnglesOf(move, type);
  const u8* dirCurve = directionCurveOf(group, move);
  auto input = [&unit, &group, &particle](const u8* curve) {
    return unit.getCurveFrameForRecord(readAt<u32>(curve, 0), group, particle);
  };
  // The age input one step back, for the previous key of a followed path.
  auto previousInput = [&input](const u8* curve) {
    // Only an input of source 0 goes back by one, and 0 stays 0. Other sources don't advance with
    // age and are used unchanged.
    const u32 now = input(curve);
    return EffectCurve::Header{readAt<u32>(curve, 0)}.getSource() == 0 && now > 0 ? now - 1 : now;
  };
  u32 bits = 0;
  ZeVector3 shape;
  if (type == 5) {
    const u32 offset = paramAt<u32>(group, PathField::kShapeCurve);
    const u32 shapeInput =
        offset && u64(offset) + 4 <= group.mMotionRoom
            ? unit.getCurveFrameForRecord(readAt<u32>(group.mpMotionBlock, offset), group, particle)
            : 0;
    bits = shapeAt(group, move, shapeInput, &shape);
  }
  ZeVector3 prev = particle.previous(), cur = particle.current();
  // Working out the previous key again takes the emitter's own movement out of cur - prev, and so
  // out of the direction, the stage test and the release velocity.
  const bool followed = group.mFlags & uEffectVFR::Group::kFollow;
  if (followed) {
    // The previous key again, on the emitter as it stands now.
    const ZeVector3 kept = angles;
    // Set to the earlier angles for this one position and restored after it, or the follow pass
    // would place the current key with old angles.
    if (dirCurve) angles = directionCurveAt(group, move, dirCurve, previousInput(dirCurve));
    ZeVector3 previousShape = shape;
    if (type == 5) {
      const u32 offset = paramAt<u32>(group, PathField::kShapeCurve);
      if (offset && u64(offset) + 4 <= group.mMotionRoom) {
        const u32 header = readAt<u32>(group.mpMotionBlock, offset);
        const u32 now = unit.getCurveFrameForRecord(header, group, particle);
        // The returned end bit is ignored here: only the current input decides whether the path
        // has ended.
        shapeAt(group, move, EffectCurve::Header{header}.getSource() == 0 && now > 0 ? now - 1 : now,
                &previousShape);
      }
    }
    pathPosition(unit, group, move, k ^ 1, previousShape, &prev);
    angles = kept;
  }
  if (follow) {
    // The follow pass places the current key on the moved emitter without advancing distance,
    // speed or release delay, so it can't count a step twice.
    bits |= pathPosition(unit, group, move, k, shape, &cur) | uEffectVFR::kStepFollow;
  } else {
    if (dirCurve) angles = directionCurveAt(group, move, dirCurve, input(dirCurve));
    if (type != 5) {
      if (move.mMoveFlags & MoveData::kSpeedCurve) {
        if (const u8* curve = curveAt(group.mpMotionBlock, group.mMotionRoom, MoveField::kSpeedCurve,
                                      EffectCurve::kFloatKeySize))
          move.mSpeed = uEffectVFR::evalCurveFloat(curve, input(curve), move.mSpeedRandom);
      }
      // Starts from the previous key's distance: 12 with a speed of 0.5 gives 12.5.
      move.mPathDistance[k] = move.mPathDistance[k ^ 1] + move.mSpeed;
      // A negative speed restarts the strip's cached search.
      if (type == 3) move.mPathExtra[k] = move.mSpeed < 0.0f ? 0.0f : move.mPathExtra[k ^ 1];
      // Applied after use, so the change counts from the next step. A speed curve, if there is
      // one, overwrites it then.
      move.mSpeed += move.mSpeedChange;
    }
    bits |= pathPosition(unit, group, move, k, shape, &cur);
    if (!isFinite(cur)) return bits | uEffectVFR::kStepEnd;
    const u8* child = getChildParam(group);
    if ((move.mCollision & 3) == 1 && child && !(child[ChildField::kFlags] & PathField::kNoPathCollision)) {
      const ZeVector3 step = cur - prev;
      // The reflected velocity is dropped. A bounce shifts only this step's position, and while
      // the path phase lasts the next step places the particle by its path again.
      ZeVector3 velocity = step;
      bits |= unit.collideParticle(move, group, prev, step, cur, velocity);
    }
    const u32 release = paramAt<u32>(group, PathField::kRelease);
    if (bits & uEffectVFR::kStepPathEnd) {
      // Ended at the path's end: the keys keep the last step's place.
      if (release & PathField::kEndAtEnd) return bits | uEffectVFR::kStepEnd;
      if (release & PathField::kReleaseHoldAtEnd) bits |= uEffectVFR::kStepReleaseHold;
    }
    if (const u32 kind = release & PathField::kReleaseKindMask) {
      // A path that ends before the delay has run out releases the particle in this same step.
      if ((bits & uEffectVFR::kStepPathEnd) && (release & PathField::kReleaseAtEnd)) move.mReleaseDelay = 0;
      // A delay of 2 lets two more steps pass on the path and releases on the third.
      if (move.mReleaseDelay > 0)
        --move.mReleaseDelay;
      else
        releaseFromPath(unit, group, particle, move, prev, cur, kind);
    }
  }
  // Unless the path is followed, the previous key was only read and needs no write.
  if (followed) particle.previous() = prev;
  particle.current() = cur;
  if (outDirection) *outDirection = normalizeOrKeep(cur - prev);
  return bits | uEffectVFR::kStepDirValid | uEffectVFR::kStepDirWorld;
}

}  // namespace effectstep

// The four path moves share one routine, which tells them apart by the group's motion kind. A
// released particle flies on as type 1 there, whatever follow says.
u32 uEffectVFR::moveAlongStrip(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow) {
  return effectstep::moveAlongPath(*this, group, particle, outDirection, follow);
}

u32 uEffectVFR::moveAlongChain(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow) {
  return effectstep::moveAlongPath(*this, group, particle, outDirection, follow);
}

u32 uEffectVFR::moveAlongCurve(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow) {
  return effectstep::moveAlongPath(*this, group, particle, outDirection, follow);
}

u32 uEffectVFR::moveAlongAxis(Group& group, ParticleRecord& particle, ZeVector3* outDirection, bool follow) {
  return effectstep::moveAlongPath(*this, group, particle, outDirection, follow);
}

// Tests the way from one position to the next and answers a hit with a bounce while bounces are
// left, else with the final hit. The caller has to take back what is written to to and velocity;
// velocity changes only on a bounce.
u32 uEffectVFR::collideParticle(MoveDataHead& move, Group& group, const ZeVector3& from,
                                const ZeVector3& lastStep, ZeVector3& to, ZeVector3& velocity) {
  const u8* child = effectstep::getChildParam(group);
  if (!child) return 0;
  // The radius comes before the delay: a radius made negative by its offset
  // ends the particle even while the tests are still held off.
  f32 r = move.mRadius;
  // While bit 0x4 is set the offset is added and the sum capped at radius + range. With radius 2
  // and range 1, a sum of 3.5 is cut to 3 and the bit cleared; a sum below 0 ends the particle.
  if (move.mCollision & 0x4) {
    r += effectstep::readAt<f32>(child, effectstep::ChildField::kRadiusOffset);
    if (r < 0.0f) return kStepEnd;
    const f32 largest = effectstep::readAt<f32>(child, effectstep::ChildField::kRadius) +
                        effectstep::readAt<f32>(child, effectstep::ChildField::kRadiusRange);
    if (r > largest) {
      move.mCollision &= ~0x4;
      r = largest;
    }
  }
  // Counts tested steps only, since callers come here in collision state 1. A delay of 3 lets
  // three steps pass through the stage.
  if (move.mHitDelay > 0) {
    --move.mHitDelay;
    return 0;
  }
  const f32 t = r * group.mParticleScale;
  const u8 flags = child[effectstep::ChildField::kFlags];
  // A radius of almost nothing is tested as a segment even when the sphere bit is set.
  const bool sphere = (flags & effectstep::ChildField::kSphere) && t > 1e-5f;
  HitInfo record;
  u8 queryFlags = 0;
  HitInfo* hit;
  if (sphere) {
    hit = testSphereSweep(&record, &queryFlags, from, to, t, child);
  } else {
    // The segment is made longer by the radius at both ends, so a surface within the radius counts
    // as hit: a way from 0 to 10 with radius 1 is tested from -1 to 11.
    const ZeVector3 n = effectstep::normalizeOrKeep(velocity);
    hit = testSegment(&record, &queryFlags, ZeSegment(from - n * t, to + n * t), child);
  }
  if (!hit) return 0;
  const ZeVector3 normal(hit->mPlane.n.x, hit->mPlane.n.y, hit->mPlane.n.z);
  const ZeVector3 at(hit->mPoint.x, hit->mPoint.y, hit->mPoint.z);
  // The point of a sweep is used as the sphere's centre, so the surface lies one radius behind it
  // along the normal. The point of a segment is on the surface already. Child effects are placed
  // at this contact.
  const ZeVector3 contact = sphere ? at - normal * t : at;
  const u16 codes = effectstep::readAt<u16>(child, effectstep::ChildField::kCodes);
  u32 bits = 0;
  // With mBounces at 2 the first two hits bounce and the third is final.
  if (move.mBounces > 0) {
    // The last step reflected about the surface, its length scaled by the
    // restitution.
    const f32 length = lastStep.length();
    const ZeVector3 u = effectstep::normalizeOrKeep(lastStep);
    // For a last step of (3, -4, 0), a normal of (0, 1, 0) and a restitution of 0.5 the length is
    // 5, the unit step (0.6, -0.8, 0) turns into (0.6, 0.8, 0), and the velocity becomes (1.5, 2,
    // 0).
    velocity = (u - normal * (2.0f * u.dot(normal))) * (move.mRestitution * length);
    // The extra 0.1 lifts the particle off the surface, so the next test doesn't start in contact
    // with it. A segment hit needs the radius added as well, a sphere's centre has it already.
    to = at + normal * (sphere ? 0.1f : t + 0.1f);
    bits |= kStepBounced;
    --move.mBounces;
    cResource* list = effectstep::childListOf(group, 0);
    if (!(flags & effectstep::ChildField::kNoBounceChild) && list) {
      // An owner word of 0 means none given: the first then comes from this unit, the second from
      // the surface that was hit.
      const u32 ownerA = effectstep::readAt<u32>(child, effectstep::ChildField::kBounceOwner);
      const u32 ownerB = effectstep::readAt<u32>(child, effectstep::ChildField::kBounceOwner + 4);
      spawnHitEffect(list, ownerA ? ownerA : mOwnerWord[0], ownerB ? ownerB : getBounceEffectParam(hit),
                     normal, contact, (codes >> 4) & 0xF, codes & 0xF);
    }
    if (child[effectstep::ChildField::kBounceHook]) onParticleBounce(child, &record, hit);
  } else {
    // Mode 0 stops at the contact and ends on the next step, mode 1 stays there, mode 2 flies on
    // untested. Any other mode leaves position and state alone, so the particle is tested again
    // and can hit again.
    switch (child[effectstep::ChildField::kHitMode]) {
      case 0:
        to = sphere ? at : at + normal * t;
        move.mCollision = u8((move.mCollision & ~3u) | 3);
        break;
      case 1:
        to = sphere ? at : at + normal * t;
        move.mCollision = u8(move.mCollision & ~3u);
        break;
      case 2:
        move.mCollision = u8((move.mCollision & ~3u) | 2);
        break;
      default:
        break;
    }
    // These bits are requests to the rest of the step; kStepReleaseHold, for one, is taken up by
    // stepFadePhases.
    if (flags & effectstep::ChildField::kRaisePattern) bits |= kStepStopPattern;
    if (flags & effectstep::ChildField::kRaiseRotation) bits |= kStepStopRotation;
    if (flags & effectstep::ChildField::kRaiseRelease) bits |= kStepReleaseHold;
    cResource* list = effectstep::childListOf(group, 1);
    if (!(flags & effectstep::ChildField::kNoHitChild) && list) {
      const u32 ownerA = effectstep::readAt<u32>(child, effectstep::ChildField::kHitOwner);
      const u32 ownerB = effectstep::readAt<u32>(child, effectstep::ChildField::kHitOwner + 4);
      spawnHitEffect(list, ownerA ? ownerA : mOwnerWord[0], ownerB ? ownerB : getHitEffectParam(hit), normal,
                     contact, (codes >> 12) & 0xF, (codes >> 8) & 0xF);
    }
    if (child[effectstep::ChildField::kHitHook]) onParticleHit(child, &record, hit);
  }
  // Set for a bounce as well as for a final hit; kStepBounced tells the two apart.
  return bits | kStepHit;
}

// Returns null when no unit could be made or the line didn't take it, so callers must test for it.
uEffectVFR* uEffectVFR::makeChildOnLine(u32 line) {
  uEffectVFR* child = createChildUnit();
  if (!child) return nullptr;
  sUnit* units = sUnit::get();
  // Once added, the child belongs to the unit system. Until then it is owned here and must be
  // deleted on failure.
  if (!units || !units->addUnit(line, child)) {
    delete child;
    return nullptr;
  }
  // The child takes over time, scale and volumes before any list is bound, so its setup starts
  // from the parent's values.
  child->mDeltaTimeCoef = mDeltaTimeCoef;
  child->mScale = mScale;
  child->mParticleScale = mParticleScale;
  child->mKillNo = mKillNo;
  child->setParticleVolume(getParticleVolume());
  child->setFilterVolume(getFilterVolume());
  child->setLifeFrameVolume(getLifeFrameVolume());
  // Only this one mode bit is passed on; the parent's other modes stay with the parent.
  child->setModeBit(kTextureOmitMode, mMode & kTextureOmitMode);
  return child;
}

// If no child can be made the effect is left out without a word, and the parent's step goes on as
// normal.
void uEffectVFR::spawnHitEffect(cResource* list, u32 ownerA, u32 ownerB, const ZeVector3& direction,
                                const ZeVector3& position, u32 order, u32 axis) {
  uEffectVFR* child = makeChildOnLine(getMoveLine());
  if (!child) return;
  child->setupAtPos(list, ownerA, ownerB, direction, position, order, axis);
  // Binding the list releases the child's old groups, which clears the kill
  // number: it is given again, or the parent's kill would miss the child.
  child->mKillNo = mKillNo;
}

// ---- Fades.

u32 uEffectVFR::stepFade(u32 bits, ParticleRecord& particle, f32* outFactor, Group& group) {
  // The incoming bits are passed through because the envelope reads kStepReleaseHold from them;
  // the fade adds its own and returns them all.
  switch (group.mFadeType) {
    case 1:
    case 2:
      return stepFadePhases(bits, particle, outFactor, group);
    case 3:
    case 4:
      return stepFadeCurve(bits, particle, outFactor, group);
    default:
      *outFactor = 1.0f;
      return bits;
  }
}

namespace effectstep {

// From phase 0 or 1 on to the fade-out, or straight to the end without one.
void startFadeOut(uEffectVFR::EnvelopeBlock& env) {
  // The counter starts at the full fade-out length and runs down to 0. Phase 3 has no counter and
  // makes the next step end the particle.
  if (env.mFadeOut) {
    env.mCounter = env.mFadeOut;
    env.mPhase = 2;
  } else {
    env.mPhase = 3;
  }
}

}  // namespace effectstep

u32 uEffectVFR::stepFadePhases(u32 bits, ParticleRecord& particle, f32* outFactor, Group& group) {
  // Without an envelope block the particle stays fully visible and the fade never ends it.
  if (!group.mBlockOffset[2]) {
    *outFactor = 1.0f;
    return bits;
  }
  u8* block = reinterpret_cast<u8*>(&particle) + group.mBlockOffset[2];
  // Worked on as a copy and written back after the switch, so each case must leave by break and
  // not by return, or its changes are lost.
  EnvelopeBlock env;
  std::memcpy(&env, block, sizeof env);
  // Bit 0 of the hold byte holds the particle until a step releases it.
  if (bits & kStepReleaseHold) env.mHoldByte &= ~1u;
  // The hold needs both the group's flag and the particle's own bit.
  const bool holdGroup = group.mFlags & 0x40000u;
  // A group marked to end sends its particles from phase 0 or 1 into the fade-out at once, even
  // those on hold.
  const bool cut = group.mState & Group::kEndMark;
  switch (env.mPhase) {
    case 0:
      ++env.mCounter;
      // A fade-in of 4 gives 0.25, 0.5, 0.75 and then 1. With a length of 0 or 1 the first step is
      // at full value, and nothing is divided by 0.
      if (env.mCounter < env.mFadeIn) {
        env.mValue = f32(env.mCounter) / f32(env.mFadeIn);
      } else {
        env.mValue = 1.0f;
        if (env.mHold) {
          env.mCounter = env.mHold;
          env.mPhase = 1;
        } else if (holdGroup && (env.mHoldByte & 1)) {
          // Any count above 0 will do: phase 1 doesn't run it down while the hold lasts, but a 0
          // would start the fade-out there.
          env.mCounter = 1;
          env.mPhase = 1;
        } else {
          effectstep::startFadeOut(env);
        }
      }
      if (cut) effectstep::startFadeOut(env);
      bits |= kStepFaded;
      break;
    case 1:
      if (holdGroup && (env.mHoldByte & 1)) {
        // The hold count runs instead of the counter; at 0 it holds the
        // particle until it is released.
        if (env.mWord && --env.mWord == 0) env.mCounter = 0;
      } else if (env.mCounter) {
        --env.mCounter;
      }
      // A hold count that has just run out has set the counter to 0 above, so it starts the
      // fade-out here too.
      if (env.mCounter == 0 || cut) effectstep::startFadeOut(env);
      break;
    case 2:
      if (env.mCounter) --env.mCounter;
      // A fade-out of 4 gives 0.75, 0.5 and 0.25; the fourth step falls through with value 0 and
      // ends the particle.
      if (env.mCounter) {
        env.mValue = env.mFadeOut ? f32(env.mCounter) / f32(env.mFadeOut) : 0.0f;
        bits |= kStepFaded;
        break;
      }
      env.mValue = 0.0f;
      env.mPhase = 3;
      [[fallthrough]];
    default:
      bits |= kStepEnd;
      break;
  }
  std::memcpy(block, &env, sizeof env);
  *outFactor = env.mValue;
  return bits;
}

// The fade block holds the current factor in its first float and the particle's random draw for
// the curve in the second.
u32 uEffectVFR::stepFadeCurve(u32 bits, ParticleRecord& particle, f32* outFactor, Group& group) {
  u8* block = group.mBlockOffset[2] ? reinterpret_cast<u8*>(&particle) + group.mBlockOffset[2] : nullptr;
  const u8* curve = group.mpFadeBlock;
  u32 header = 0;
  // The size test below depends on the header, so the header may be read only when the room holds
  // its 4 bytes.
  if (curve && group.mFadeRoom >= 4) header = effectstep::readAt<u32>(curve, 0);
  if (!curve || !block || group.mFadeRoom < 4 ||
      EffectCurve::blockSize(header, EffectCurve::kFloatKeySize) > group.mFadeRoom) {
    // No curve to fade by: the particle ends at once.
    if (block) std::memset(block, 0, 4);
    *outFactor = 0.0f;
    return bits | kStepEnd;
  }
  f32 factor = effectstep::readAt<f32>(block, 0);
  // Without flag 0x400 the curve isn't evaluated and the stored factor is handed out again,
  // without kStepFaded.
  if (particle.mFlags & 0x400) {
    const EffectCurve::Header h{header};
    const u32 input = getCurveFrameForRecord(header, group, particle);
    factor = evalCurveFloat(curve, input, effectstep::readAt<f32>(block, 4));
    // Written as a negated comparison so that NaN becomes 0 along with the negative values.
    if (!(factor > 0.0f)) factor = 0.0f;
    std::memcpy(block, &factor, 4);
    bits |= kStepFaded;
    const u32 n = h.getKeyNum();
    // The time is the first word of a key, and the keys follow the 4-byte header: with three keys
    // the last starts at 4 + 2 * kFloatKeySize.
    const u32 lastTime = n ? effectstep::readAt<u32>(curve, 4 + (n - 1) * EffectCurve::kFloatKeySize) : 0;
    // The particle ends only when the curve is past its last key and has reached 0. A curve that
    // loops or stops above 0 never ends it here.
    if (!h.isLoop() && input >= lastTime && factor == 0.0f) bits |= kStepEnd;
  }
  *outFactor = factor;
  return bits;
}

// Gives -1 when no number can be told: for a fade that isn't an envelope, or a particle whose hold
// may last until it is released.
s32 uEffectVFR::getFadeFramesLeft(const Group& group, const ParticleRecord& particle) const {
  if ((group.mFadeType != 1 && group.mFadeType != 2) || !group.mBlockOffset[2]) return -1;
  EnvelopeBlock env;
  std::memcpy(&env, reinterpret_cast<const u8*>(&particle) + group.mBlockOffset[2], sizeof env);
  if ((group.mFlags & 0x40000u) && (env.mHoldByte & 1)) return -1;
  switch (env.mPhase) {
    case 0:
      // With fade-in 4, hold 10, fade-out 5 and the counter at 1 this is 18. The counter runs up
      // in this phase, so it is subtracted; in the later phases it already holds what is left.
      return s32(env.mFadeIn) + env.mHold + env.mFadeOut - env.mCounter;
    case 1:
      return s32(env.mFadeOut) + env.mCounter;
    case 2:
      return env.mCounter;
    default:
      return 0;
  }
}
