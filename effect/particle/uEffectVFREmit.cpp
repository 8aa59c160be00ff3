// The emission step of a group and the birth of its particles: the start
// value of the fade, the spawn point and direction (on the generator strip
// when the entry has one, or dropped onto the ground by the probe), the
// collision block, the move data, the move type's birth and the pattern.
#include <cmath>
#include <cstring>

#include "core/math/ZeMatrixInverse.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "effect/system/sEffectVFR.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"

namespace {

uEffectVFR::RangePair envelopePair(const u8* block, u32 offset) {
  uEffectVFR::RangePair pair;
  std::memcpy(&pair.mBase, block + offset, 2);
  std::memcpy(&pair.mRange, block + offset + 2, 2);
  return pair;
}

template <class T>
T readAt(const u8* block, u32 offset) {
  T v;
  std::memcpy(&v, block + offset, sizeof(T));
  return v;
}

ZeVector3 perAxis(const ZeVector3& a, const ZeVector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }

ZeVector3 rowsOf(const ZeVector3& v, const ZeMatrix& m) {
  return {v.x * m.m[0].x + v.y * m.m[1].x + v.z * m.m[2].x, v.x * m.m[0].y + v.y * m.m[1].y + v.z * m.m[2].y,
          v.x * m.m[0].z + v.y * m.m[1].z + v.z * m.m[2].z};
}

ZeVector3 pointOf(const ZeVector3& v, const ZeMatrix& m) {
  return rowsOf(v, m) + ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
}

// Shorter than 2^-23: left as it is (possibly zero).
ZeVector3 unitOrSame(const ZeVector3& v) {
  const f32 q = v.lengthSq();
  if (q == 0.0f) return v;
  const f32 l = std::sqrt(q);
  return l < 1.1920929e-7f ? v : v * (1.0f / l);
}

bool isFinite(const ZeVector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

uEffectVFR::GroundProbe uEffectVFR::sGroundProbe = nullptr;

bool uEffectVFR::emitGroup(Group& group) {
  const u32 n = stepGenerator(group);
  if (n > 0) {
    const f32 step = 1.0f / f32(n);
    for (u32 i = 0; i < n; ++i) {
      ParticleHeader* p = takeParticle(group);
      // An empty pool stays empty for the rest of the step: no further takes.
      if (!p) break;
      if (initParticle(group, p, f32(i) * step, nullptr) & 1)
        unlinkParticle(group, p);
      else
        ++group.mEmitCounter[0];
    }
    ++group.mEmitCounter[1];
  }
  if (group.mFlags & Group::kWorldVectorSet) updateGroupWorldVector(group);
  // The pass counts the particles it walks.
  group.mWalkedNum = 0;
  if (group.mpLiveHead && (group.mState & Group::kRunning)) runParticlePass(group);
  const u32 live = group.mWalkedNum;
  group.mPrevEmitterPos = ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
  group.mState &= u16(~0x3000u);
  if (live == 0 && (group.mState & Group::kEnding) && (group.mState & Group::kRunning)) {
    stopGroupEffects(group);
    group.mState &= u16(~(Group::kActive | Group::kDrawn | Group::kRunning));
    return false;
  }
  return true;
}

bool uEffectVFR::probeGround(const ZeSegment& segment, HitInfo* hit) const {
  if (sGroundProbe) return sGroundProbe(segment, hit);
  sCollision* collision = sCollision::get();
  if (!collision) return false;
  // A copy: the query may change its filter.
  const sEffectVFR* effects = sEffectVFR::get();
  const sCollision::QueryInfo info = effects ? effects->mParticleQuery : sEffectVFR::particleQueryDefaults();
  // The probe runs up the emitter's Y axis from below the point: the ground
  // it looks for faces the segment's end, so back faces count.
  return collision->findSegment(segment, 1, hit, &info);
}

const u8* uEffectVFR::getCollisionRecord(const Group& group) {
  const u8* child = getOptionalBlock(group.mpMotionBlock, group.mMotionRoom, 6);
  // The collision fields are the block's first 48 bytes.
  if (!child || u64(child - group.mpMotionBlock) + 48 > group.mMotionRoom) return nullptr;
  return child;
}

void uEffectVFR::initCollisionBlock(Group& group, u8* record) {
  if (!group.mBlockOffset[3]) return;
  u8* block = record + group.mBlockOffset[3];
  MoveDataHead head;
  std::memcpy(&head, block, sizeof head);
  head.mCollision &= 0x3;
  if (const u8* c = getCollisionRecord(group)) {
    head.mCollision = u8((head.mCollision & ~0x3u) | 1u);
    head.mHitDelay = readAt<u16>(c, 2);
    const RangePair count{readAt<u16>(c, 36), readAt<u16>(c, 38)};
    head.mBounces = u8(pickInRange(count, drawRandomWord()));
    head.mRestitution = head.mBounces ? readAt<f32>(c, 44) * drawRandomUnit() + readAt<f32>(c, 40) : 0.0f;
    head.mRadius = readAt<f32>(c, 8);
    // A NaN switch counts as on.
    if (!(readAt<f32>(c, 4) == 0.0f)) head.mCollision |= 0x4;
  } else {
    head.mCollision = u8((head.mCollision & ~0x3u) | 2u);
    head.mBounces = 0, head.mHitDelay = 0, head.mRadius = 0.0f, head.mRestitution = 0.0f;
  }
  const u8* m = group.mpMotionBlock;
  const f32 f = drawRandomUnit();
  head.mWeight = m && group.mMotionRoom >= 16 ? f * readAt<f32>(m, 12) + readAt<f32>(m, 8) : 0.0f;
  std::memcpy(block, &head, sizeof head);
}

u32 uEffectVFR::initParticle(Group& group, ParticleHeader* particle, f32 t, ZeVector3* outDirection) {
  u8* record = reinterpret_cast<u8*>(particle);
  const ZeMatrix& m = group.mMatrix;
  const ZeVector3& scale = group.mScale;
  const ZeVector3 origin(m.m[3].x, m.m[3].y, m.m[3].z);
  const u32 serial = particle->mEmitIndex;
  // 1. The fade's start value.
  f32 start = 1.0f;
  if (group.mFadeType == 1 || group.mFadeType == 2)
    start = initEnvelope(record, group);
  else if (group.mFadeType == 3 || group.mFadeType == 4)
    start = initCurveScale(group, record);
  // 2, 3. The spawn point and direction.
  ZeVector3 local, direction;
  const bool offsetGiven = (group.mState & Group::kShapeCurve) ? calcCurveShapeOffset(group, serial, &local)
                                                               : calcSpawnOffset(group, &local, serial, t);
  bool directionGiven = getSpawnDirection(group, local, &direction);
  StripState block;
  block.mOffset = local;
  ZeVector3 world;
  bool onStrip = false;
  const u8* g = group.mpGenerator;
  const u32 stripWord = g ? readAt<u32>(g, SpawnField::kStripWord) : 0;
  if (group.mpResources && group.mpResources->mpGeneratorStrip) {
    // 5. On the generator strip: a world point (skinned) or one in emitter space.
    ZeVector3 point, normal;
    onStrip = evalStripSource(group, &point, &normal, &block, serial, true);
    if (onStrip) {
      world = point;
      if (!(stripWord & kStripOwnDirection))
        direction = normal, directionGiven = true;
      else if (directionGiven)
        direction = rowsOf(direction, m);
    } else {
      point = perAxis(point, scale);
      world = pointOf(point, m);
      if (stripWord & kStripOwnDirection)
        directionGiven = getSpawnDirection(group, point, &direction);
      else
        direction = normal, directionGiven = true;
    }
  } else {
    // 6. The plain point, and the ground probe.
    world = offsetGiven ? pointOf(perAxis(local, scale), m) : origin;
    const u32 probe = g ? g[BirthField::kProbeFlags] : 0;
    if (probe & BirthField::kProbeOn) {
      // No NaN reaches a collision query.
      if (!isFinite(world) || !isFinite(direction)) return 1;
      const f32 half = readAt<f32>(g, BirthField::kProbeHalf), ground = readAt<f32>(g, BirthField::kGroundOffset);
      const bool onNormal = probe & BirthField::kProbeOnNormal;
      const ZeVector3 v = directionGiven && onNormal ? rowsOf(unitOrSame(direction) * half, m)
                                                     : ZeVector3(m.m[1].x, m.m[1].y, m.m[1].z) * half;
      HitInfo hit;
      if (!probeGround(ZeSegment(world - v, world + v), &hit)) return 1;
      world = onNormal ? hit.mPoint + hit.mAway * ground : hit.mPoint - unitOrSame(v) * ground;
      const ZeMatrix inverse = zemath::inverseOrIdentity(m);
      const ZeVector3 back = pointOf(world, inverse);
      for (int k = 0; k < 3; ++k) local[k] = scale[k] == 0.0f ? 0.0f : back[k] / scale[k];
      if (onNormal) {
        direction = perAxis(rowsOf(hit.mAway, inverse), scale);
        directionGiven = true;
      } else if (directionGiven) {
        directionGiven = getSpawnDirection(group, local, &direction);
      }
      block = StripState();
      block.mOffset = local;
    }
  }
  if (!isFinite(world) || !isFinite(direction)) return 1;
  // 7. The flags word.
  u32 flags = group.mBirthFlags;
  if (directionGiven) flags |= onStrip ? 0x180u : 0x80u;
  // 8, 9. The collision block and the move data.
  initCollisionBlock(group, record);
  flags |= initMotion(group, record, direction, block, world, flags);
  // 10, 11. Both keys at the birth point; the direction of unit length.
  auto& keys = *static_cast<ParticleRecord*>(particle);
  keys.mPos[0] = keys.mPos[1] = ZeVector3(world.x, world.y, world.z, 0.0f);
  direction = unitOrSame(direction);
  // 12. The move type's own birth.
  initMoveType(group, record, start, direction, flags, &block);
  // 13. The pattern: base + u mod count; a count of 0 draws nothing.
  if (const u8* r = group.mpParticleBlock) {
    const u32 base = r[56], count = r[57];
    particle->mPattern = u8(count ? base + drawRandomWord() % count : base);
  }
  if (outDirection) *outDirection = direction;
  return flags;
}

u32 uEffectVFR::getCurveFrameForRecord(u32 header, const Group& group, const ParticleHeader& particle) const {
  const u32 driver = (header >> 24) & 0x7;
  if (driver == 0 || driver >= 5) return particle.mAge;
  return getCurveFrameForGroup(header, group);
}

f32 uEffectVFR::initEnvelope(u8* record, Group& group) {
  const u8* fade = group.mpFadeBlock;
  if (!fade || group.mFadeRoom < 16 || !group.mBlockOffset[2]) return 1.0f;
  auto* particle = reinterpret_cast<ParticleHeader*>(record);
  EnvelopeBlock env;
  std::memcpy(&env, record + group.mBlockOffset[2], sizeof env);
  u32 fadeIn = pickInRange(envelopePair(fade, 0), drawRandomWord()) & 0xFFFF, hold;
  u16 curveWord;
  std::memcpy(&curveWord, fade + 12, 2);
  const u32 curveOffset = curveWord & 0xFFFEu;
  if (curveOffset && curveOffset + 4 <= group.mFadeRoom) {
    const u8* curve = fade + curveOffset;
    u32 header;
    std::memcpy(&header, curve, 4);
    const u32 random = drawRandomWord();
    hold = evalCurveU16(curve, getCurveFrameForRecord(header, group, *particle), random);
  } else {
    hold = pickInRange(envelopePair(fade, 4), drawRandomWord()) & 0xFFFF;
  }
  u32 fadeOut = pickInRange(envelopePair(fade, 8), drawRandomWord()) & 0xFFFF;
  // The life-frame volume shortens the envelope: 2 keeps it, 0 quarters it,
  // any other value halves it.
  const u32 volume = getLifeFrameVolume();
  const u32 shift = volume == 2 ? 0 : (volume == 0 ? 2 : 1);
  fadeIn >>= shift, hold >>= shift, fadeOut >>= shift;
  env.mFadeIn = u16(fadeIn), env.mHold = u16(hold), env.mFadeOut = u16(fadeOut);
  std::memcpy(&env.mWord, fade + 14, 2);
  env.mHoldByte = u8((env.mHoldByte & ~1u) | ((group.mFlags & 0x40000u) ? 1u : 0u));
  if (fadeIn) {
    env.mPhase = 0, env.mCounter = 0, env.mValue = 0.0f;
  } else if (hold) {
    env.mPhase = 1, env.mCounter = u16(hold), env.mValue = 1.0f;
  } else {
    env.mPhase = 2, env.mCounter = u16(fadeOut ? fadeOut : 1), env.mValue = 1.0f;
  }
  std::memcpy(record + group.mBlockOffset[2], &env, sizeof env);
  return env.mValue;
}

f32 uEffectVFR::initCurveScale(Group& group, u8* record) {
  const u8* curve = group.mpFadeBlock;
  u8* block = group.mBlockOffset[2] ? record + group.mBlockOffset[2] : nullptr;
  f32 value = 0.0f;
  if (curve && group.mFadeRoom >= 4 && block) {
    auto* particle = reinterpret_cast<ParticleHeader*>(record);
    const f32 seed = drawRandomUnit();
    std::memcpy(block + 4, &seed, 4);
    u32 header;
    std::memcpy(&header, curve, 4);
    value = evalCurveFloat(curve, getCurveFrameForRecord(header, group, *particle), seed);
    if (!(value > 0.0f)) value = 0.0f;
    if (!(header & 0x80000000u)) particle->mFlags = u16(particle->mFlags | 0x400u);
  }
  if (block) std::memcpy(block, &value, 4);
  return value;
}
