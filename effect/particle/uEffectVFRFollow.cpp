// The follow pass: a unit steps a whole number of effect frames a game
// frame, often none, yet the particles of a group that follows its emitter
// must stay with it. Once a frame, after the steps, every particle of every
// following group is evaluated again without being advanced: attached ones
// on the emitter, path ones on their path at their distance, riding ones
// moved by the emitter's movement since the last pass, and the draw data
// (directions, chains, ribbon edges) made to match.
#include <cstring>

#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"

// Named, not anonymous: the library builds as one unity source.
namespace effectfollow {

constexpr f32 kNormalizeEpsilon = 1.1920929e-7f;

// Where the follow result lands in the spot part of type 10 (at the
// group's point offset): the direction of each key (three f32 a key) and
// the last step's bits. Types 2, 5, 6, 17 and 18 keep both in their
// records' own fields.
struct RecordField {
  static constexpr u32 kLightDirection = 0, kLightBits = 60;
};
// The particle block fields the pass reads: the chain kind, the point count
// and the chain parameters of each point-chain type, and type 10's mode word.
struct BlockField {
  static constexpr u32 kChainKind = 368, kChainPoints = 369, kChainParams1 = 432, kChainParams3 = 384,
                       kChainKind4 = 80, kChainPoints4 = 81, kChainParams4 = 96, kLightMode = 68;
};

template <typename T>
T readAt(const u8* block, u32 offset) {
  T value;
  std::memcpy(&value, block + offset, sizeof value);
  return value;
}

u8* bytesOf(uEffectVFR::ParticleRecord& particle) { return reinterpret_cast<u8*>(&particle); }

uEffectVFR::MoveData& moveDataOf(const uEffectVFR::Group& group, uEffectVFR::ParticleRecord& particle) {
  return *reinterpret_cast<uEffectVFR::MoveData*>(bytesOf(particle) + group.mBlockOffset[3]);
}

ZeVector3 readDirection(const u8* at) {
  f32 v[3];
  std::memcpy(v, at, sizeof v);
  return ZeVector3(v[0], v[1], v[2]);
}

// Both direction keys at `at`.
void writeDirections(u8* at, const ZeVector3& d) {
  const f32 v[6] = {d.x, d.y, d.z, d.x, d.y, d.z};
  std::memcpy(at, v, sizeof v);
}

// The follow step of free flight (move types 1 and 2) in a frame without
// a step, and of one particle by its move type; inline here, so that the
// pass's loop over a group holds the whole step.
inline u32 followFlight(uEffectVFR::ParticleRecord& particle, uEffectVFR::MoveData& move, const ZeVector3& ride,
                        ZeVector3* outDirection) {
  using U = uEffectVFR;
  if (outDirection) {
    const ZeVector3 v(move.mVelocity.x, move.mVelocity.y - move.mFallSpeed, move.mVelocity.z);
    const f32 length = v.length();
    *outDirection = length < kNormalizeEpsilon ? v : v * (1.0f / length);
  }
  constexpr u32 kRides = U::kStepDirValid | U::kStepDirWorld | U::kStepFollow;
  // Born in this frame: it starts from the emitter's place of now.
  if (move.mMoveFlags & 0x100) {
    move.mMoveFlags = u16(move.mMoveFlags & ~0x100u);
    return kRides;
  }
  if (!(move.mMoveFlags & 0x200)) return U::kStepDirValid | U::kStepDirWorld;
  // Whole keys are read and written.
  const ZeVector3 d = ride;
  const ZeVector3 a = particle.mPos[0], b = particle.mPos[1];
  particle.mPos[0] = ZeVector3(a.x + d.x, a.y + d.y, a.z + d.z, a.w);
  particle.mPos[1] = ZeVector3(b.x + d.x, b.y + d.y, b.z + d.z, b.w);
  return kRides;
}

// Only the movement since the group's last pass: the group's emitter
// movement is the sum since its start, and adding all of it at every pass
// would carry a riding particle ever further.
inline ZeVector3 rideOf(const uEffectVFR::Group& group) { return group.mEmitterMove - group.mPassMove; }

// What a group's pass reads of it for every particle, read once.
struct FollowGroup {
  u32 mBase;
  u32 mMoveOffset;  // 0: no move data, the base bits only
  u32 mKind;
  ZeVector3 mRide;
  explicit FollowGroup(const uEffectVFR::Group& group)
      : mBase(group.mBaseStepFlags),
        mMoveOffset(group.mpMotionBlock ? group.mBlockOffset[3] : 0),
        mKind(group.mMotionKind),
        mRide(rideOf(group)) {}
};

inline u32 followOne(uEffectVFR& unit, uEffectVFR::Group& group, const FollowGroup& g, ZeVector3* outDirection,
                     uEffectVFR::ParticleRecord& particle) {
  using U = uEffectVFR;
  const u32 result = g.mBase;
  if (!g.mMoveOffset) return result;
  U::MoveData& move = *reinterpret_cast<U::MoveData*>(bytesOf(particle) + g.mMoveOffset);
  const u32 state = move.mCollision & 3;
  if (state == 0) return result;
  // The next update step ends the particle, not the pass.
  if (state == 3) return result | U::kStepEnd;
  switch (g.mKind) {
    case 0:
      return result | unit.moveAttached(group, particle, outDirection, true) | U::kStepFollow;
    case 1:
    case 2:
      return result | followFlight(particle, move, g.mRide, outDirection);
    case 3:
    case 4:
    case 5:
    case 6:
      // A released particle flies free and is left where it is.
      if (!(move.mMoveFlags & U::MoveData::kPathPhase)) return result;
      switch (g.mKind) {
        case 3: return result | unit.moveAlongStrip(group, particle, outDirection, true);
        case 4: return result | unit.moveAlongChain(group, particle, outDirection, true);
        case 5: return result | unit.moveAlongCurve(group, particle, outDirection, true);
        default: return result | unit.moveAlongAxis(group, particle, outDirection, true);
      }
    default:
      return result;
  }
}

// The follow step of each particle with a direction, which starts as the
// particle's stored one (`direction` reads it) so that a step that gives
// none leaves it; `store` writes the result.
template <typename Read, typename Store>
void followEach(uEffectVFR& unit, uEffectVFR::Group& group, Read direction, Store store) {
  const FollowGroup g(group);
  for (uEffectVFR::ParticleHeader* p = group.mpLiveHead; p; p = p->mpNext) {
    auto& particle = *static_cast<uEffectVFR::ParticleRecord*>(p);
    ZeVector3 d = direction(particle);
    const u32 bits = followOne(unit, group, g, &d, particle);
    store(particle, bits, d);
  }
}

// The same for a record type that keeps its directions and its step bits in
// its own fields (`mDirection`, both keys; `mStepBits`).
template <typename Record>
void followTyped(uEffectVFR& unit, uEffectVFR::Group& group) {
  static_assert(sizeof(Record::mDirection) == 6 * sizeof(f32));
  followEach(
      unit, group,
      [](uEffectVFR::ParticleRecord& p) {
        const f32* v = static_cast<Record&>(p).mDirection[0];
        return ZeVector3(v[0], v[1], v[2]);
      },
      [](uEffectVFR::ParticleRecord& p, u32 bits, const ZeVector3& d) {
        auto& record = static_cast<Record&>(p);
        record.mStepBits = decltype(record.mStepBits)(bits);
        for (auto& key : record.mDirection) key[0] = d.x, key[1] = d.y, key[2] = d.z;
      });
}

// A block field, 0 past the block's room.
template <typename T>
T blockAt(const uEffectVFR::Group& group, u32 offset) {
  return group.mpParticleBlock && u64(offset) + sizeof(T) <= group.mParticleRoom
             ? readAt<T>(group.mpParticleBlock, offset)
             : T(0);
}

const u8* blockPtr(const uEffectVFR::Group& group, u32 offset) {
  return group.mpParticleBlock && offset < group.mParticleRoom ? group.mpParticleBlock + offset : nullptr;
}

}  // namespace effectfollow

u32 uEffectVFR::followPass(bool noStep) {
  using namespace effectfollow;
  u32 walked = 0;
  for (Group& group : mGroups) {
    if (!(group.mState & Group::kActive)) continue;
    ++walked;
    // Every draw made for the group in this pass advances its own counter.
    mpDrawCounter = &group.mRandomCounter;
    if (noStep) {
      updateGroup(group);
      const ZeVector3 before(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z);
      updateGroupMatrix(group);
      group.mEmitterMove += ZeVector3(group.mMatrix.m[3].x, group.mMatrix.m[3].y, group.mMatrix.m[3].z) - before;
    }
    if (!(group.mFlags & Group::kFollow)) continue;
    if (group.mpExtra) stepMoveTypeData(group, false);
    if (!(group.mState & Group::kActive)) continue;
    switch (group.mParticleType) {
      case 1: case 12:
        followPointChains(blockAt<u8>(group, BlockField::kChainKind), group, blockAt<u8>(group, BlockField::kChainPoints),
                          blockPtr(group, BlockField::kChainParams1));
        break;
      case 3: case 13:
        followPointChains(blockAt<u8>(group, BlockField::kChainKind), group, blockAt<u8>(group, BlockField::kChainPoints),
                          blockPtr(group, BlockField::kChainParams3));
        break;
      case 4: case 14:
        followPointChains(blockAt<u8>(group, BlockField::kChainKind4), group,
                          blockAt<u8>(group, BlockField::kChainPoints4), blockPtr(group, BlockField::kChainParams4));
        break;
      case 2: case 17: case 18:
        followOriented(group);
        break;
      case 5:
        followModels(group);
        break;
      case 6:
        followShapes(group);
        break;
      case 10:
        followLights(group);
        break;
      case 15:
        followRibbons(group);
        break;
      case 16:
        followGroupParticles(group);
        break;
      default: {
        const effectfollow::FollowGroup g(group);
        for (ParticleHeader* p = group.mpLiveHead; p; p = p->mpNext)
          followOne(*this, group, g, nullptr, *static_cast<ParticleRecord*>(p));
        break;
      }
    }
    // The riding particles have taken the movement up to here.
    group.mPassMove = group.mEmitterMove;
  }
  mpDrawCounter = &mDrawCounter;
  return walked;
}

u32 uEffectVFR::followParticle(Group& group, ZeVector3* outDirection, ParticleRecord& particle) {
  return effectfollow::followOne(*this, group, effectfollow::FollowGroup(group), outDirection, particle);
}

u32 uEffectVFR::followFreeFlight(ParticleRecord& particle, Group& group, ZeVector3* outDirection) {
  return effectfollow::followFlight(particle, effectfollow::moveDataOf(group, particle), effectfollow::rideOf(group),
                                    outDirection);
}

void uEffectVFR::followPointChains(u32 chainKind, Group& group, u32 pointNum, const u8* chainParameters) {
  const bool chains = chainKind == 1 || chainKind == 4 || chainKind == 6;
  for (ParticleHeader* p = group.mpLiveHead; p; p = p->mpNext) {
    auto& particle = *static_cast<ParticleRecord*>(p);
    if (!chains) {
      followParticle(group, nullptr, particle);
      continue;
    }
    ZeVector3 d(0, 0, 0);
    const u32 bits = followParticle(group, &d, particle);
    if (bits & kStepFollow) followChainPoints(chainKind, group, particle, pointNum, chainParameters, d, bits);
  }
}

void uEffectVFR::followOriented(Group& group) { effectfollow::followTyped<OrientedParticle>(*this, group); }

void uEffectVFR::followModels(Group& group) { effectfollow::followTyped<ModelParticle>(*this, group); }

void uEffectVFR::followShapes(Group& group) { effectfollow::followTyped<ShapeParticle>(*this, group); }

void uEffectVFR::followLights(Group& group) {
  using effectfollow::RecordField;
  const u32 mode = (effectfollow::blockAt<u32>(group, effectfollow::BlockField::kLightMode) >> 8) & 0xF;
  // Only spot lights keep a direction, in their part at the point offset.
  if (mode != 1 || !group.mBlockOffset[0]) {
    for (ParticleHeader* p = group.mpLiveHead; p; p = p->mpNext)
      followParticle(group, nullptr, *static_cast<ParticleRecord*>(p));
    return;
  }
  const u32 part = group.mBlockOffset[0];
  using effectfollow::bytesOf;
  effectfollow::followEach(
      *this, group,
      [part](ParticleRecord& p) { return effectfollow::readDirection(bytesOf(p) + part + RecordField::kLightDirection); },
      [part](ParticleRecord& p, u32 bits, const ZeVector3& d) {
        u8* spot = bytesOf(p) + part;
        std::memcpy(spot + RecordField::kLightBits, &bits, sizeof bits);
        effectfollow::writeDirections(spot + RecordField::kLightDirection, d);
      });
}

void uEffectVFR::followRibbons(Group& group) {
  for (ParticleHeader* p = group.mpLiveHead; p; p = p->mpNext) {
    auto& particle = *static_cast<ParticleRecord*>(p);
    ZeVector3 d(0, 0, 0);
    const u32 bits = followParticle(group, &d, particle);
    const u32 k = particle.mKeySelect & 1;
    calcRibbonEdges(group, bits, particle, k ^ 1, d);
    calcRibbonEdges(group, bits, particle, k, d);
  }
}
