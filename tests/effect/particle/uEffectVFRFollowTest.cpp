// The follow pass at its three places of the unit's frame, with the frame
// rate injected so that one frame in four steps; what it does to attached,
// riding, resting and path particles; the types that keep its result; and
// the late hooks: the group sound on the request queue, the type-16 follow
// and the defaults of the draw, size and stop hooks.
#include <gtest/gtest.h>

#include <array>

#include <bit>
#include <memory>
#include <vector>

#include "effect/particle/uEffectVFR.h"
#include "resource/cResource.h"
#include "sound/sSoundN.h"
#include "tests/effect/particle/BirthRig.h"
#include "tests/sound/SoundTestSupport.h"

namespace effectfollowtest {

using Group = uEffectVFR::Group;
using MoveData = uEffectVFR::MoveData;
using effecttest::getAt;

// The group step (slot 36) puts the emitter where the script says; slots 35
// and 51 are counted.
class uFollowUnit : public uEffectVFR {
public:
  void updateGroup(Group&) override { ++mCalls35; }
  void updateGroupMatrix(Group& group) override {
    ++mCalls36;
    group.mMatrix.m[3] = ZeVector4(mEmitter.x, mEmitter.y, mEmitter.z, 1.0f);
  }
  void followGroupParticles(Group& group) override {
    ++mCalls51;
    mbOwnCounter = mpDrawCounter == &group.mRandomCounter;
    uEffectVFR::followGroupParticles(group);
  }
  ZeVector3 mEmitter{0, 0, 0};
  u32 mCalls35 = 0, mCalls36 = 0, mCalls51 = 0;
  bool mbOwnCounter = false;
};

// One group placed by hand: a pool of records with the move data at 352,
// after the largest of the type records the pass writes into.
struct FollowRig {
  static constexpr u32 kRecordSize = 480, kMotionAt = 352, kCapacity = 8;
  uFollowUnit mUnit;
  Group* mpGroup = nullptr;
  std::vector<u8> mPool = std::vector<u8>(size_t(kCapacity) * kRecordSize, 0);
  std::vector<u8> mMotion = std::vector<u8>(256, 0);
  std::vector<u8> mParticleBlock = std::vector<u8>(512, 0);

  explicit FollowRig(u32 moveType = 1, u32 particleType = 19) {
    mpGroup = mUnit.addGroup(nullptr, 0);
    Group& g = *mpGroup;
    uEffectVFR::initGroup(g, mPool.data(), kRecordSize, kCapacity);
    g.mParticleType = u8(particleType);
    g.mpMotionBlock = mMotion.data();
    g.mMotionRoom = u32(mMotion.size());
    g.mMotionKind = u8(moveType);
    g.mBlockOffset[3] = kMotionAt;
    g.mpParticleBlock = mParticleBlock.data();
    g.mParticleRoom = u32(mParticleBlock.size());
    g.mFlags |= Group::kFollow;
    // Fifteen effect frames a second at sixty game frames: a step every fourth.
    mUnit.mBaseFps = 15.0f;
  }
  uEffectVFR::ParticleRecord& add(const ZeVector3& at, u16 moveFlags, u8 collision = 2) {
    auto& p = *static_cast<uEffectVFR::ParticleRecord*>(uEffectVFR::takeParticle(*mpGroup));
    p.mPos[0] = p.mPos[1] = at;
    move(p).mCollision = collision;
    move(p).mMoveFlags = moveFlags;
    return p;
  }
  MoveData& move(uEffectVFR::ParticleRecord& p) {
    return *reinterpret_cast<MoveData*>(reinterpret_cast<u8*>(&p) + kMotionAt);
  }
};

TEST(EffectFollowPass, RunsOnceAFrameAtThePlaceTheModeNames) {
  struct Case {
    const char* mName;
    u32 mMode;
    int mPass;  // 0 move, 1 moveLast, 2 moveAfter
  };
  const Case cases[] = {{"plain", 0, 0},
                        {"MoveExUpdateMode", uEffectVFR::kMoveExUpdateMode, 1},
                        {"SyncUpdateMode", uEffectVFR::kSyncUpdateMode, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    FollowRig rig;
    uFollowUnit& unit = rig.mUnit;
    unit.setModeBit(c.mMode, true);
    auto& rider = rig.add(ZeVector3(0, 0, 0), 0x200);
    auto& newborn = rig.add(ZeVector3(0, 0, 0), 0x300);
    auto& resting = rig.add(ZeVector3(0, 0, 0), 0);
    for (u32 f = 1; f <= 9; ++f) {
      SCOPED_TRACE(f);
      unit.mEmitter.x = 5.0f * f;
      const bool stepped = f % 4 == 1;  // 1, 5 and 9
      const u32 calls36 = unit.mCalls36;
      for (int pass = 0; pass < 3; ++pass) {
        const f32 before = rider.mPos[0].x;
        if (pass == 0) unit.move();
        if (pass == 1) unit.moveLast();
        if (pass == 2) unit.moveAfter();
        if (pass == 0) {
          EXPECT_EQ(unit.getStepCount(), stepped ? 1u : 0u);
        }
        EXPECT_EQ(rider.mPos[0].x != before, pass == c.mPass) << "pass " << pass;
      }
      // The rider takes exactly the emitter's movement since the last pass.
      EXPECT_FLOAT_EQ(rider.mPos[0].x, 5.0f * f);
      EXPECT_FLOAT_EQ(rider.mPos[1].x, 5.0f * f);
      EXPECT_FLOAT_EQ(newborn.mPos[0].x, 5.0f * (f - 1)) << "skips the movement of its birth frame";
      EXPECT_EQ(resting.mPos[0].x, 0.0f);
      // The group step runs once a frame: in the steps, or in the pass when
      // none ran. The places after the move refresh the emitter themselves.
      const u32 expected = c.mPass == 0 ? 1u : (stepped ? 2u : 1u);
      EXPECT_EQ(unit.mCalls36 - calls36, expected);
      EXPECT_EQ(unit.mCalls35, unit.mCalls36);
      EXPECT_FLOAT_EQ(rig.mpGroup->mEmitterMove.x, 5.0f * f);
    }
    EXPECT_EQ(rig.move(newborn).mMoveFlags, 0x200u) << "0x100 cleared by its first pass";
    // Not for a sleeping or unit-generator unit.
    for (u32 bit : {u32(uEffectVFR::kSleepMode), u32(uEffectVFR::kUnitGeneratorMode)}) {
      unit.setModeBit(bit, true);
      unit.mEmitter.x += 5.0f;
      const f32 before = rider.mPos[0].x;
      unit.moveLast();
      unit.moveAfter();
      EXPECT_EQ(rider.mPos[0].x, before);
      unit.setModeBit(bit, false);
    }
  }
}

TEST(EffectFollowPass, ARiderTakesOnlyTheMovementSinceThePreviousPass) {
  FollowRig rig;
  auto& rider = rig.add(ZeVector3(0, 0, 0), 0x200);
  Group& group = *rig.mpGroup;
  for (f32 x : {5.0f, 10.0f}) {
    rig.mUnit.mEmitter.x = x;
    EXPECT_EQ(rig.mUnit.followPass(true), 1u);
    EXPECT_FLOAT_EQ(rider.mPos[0].x, x) << "not the whole sum since the group's start";
  }
  // A pass after steps: no group step, nothing added, the rest ridden.
  group.mEmitterMove.x += 2.0f;  // what the generator step added
  const u32 calls = rig.mUnit.mCalls36;
  rig.mUnit.followPass(false);
  EXPECT_EQ(rig.mUnit.mCalls36, calls);
  EXPECT_EQ(rig.mUnit.mCalls35, calls);
  EXPECT_FLOAT_EQ(group.mEmitterMove.x, 12.0f);
  EXPECT_FLOAT_EQ(rider.mPos[1].x, 12.0f);
  // A group that does not follow is left, though its emitter moved.
  group.mFlags &= ~Group::kFollow;
  rig.mUnit.mEmitter.x = 50.0f;
  rig.mUnit.followPass(true);
  EXPECT_FLOAT_EQ(group.mEmitterMove.x, 52.0f);
  EXPECT_FLOAT_EQ(rider.mPos[0].x, 12.0f);
  // Nor is an inactive group walked.
  group.mState &= u16(~Group::kActive);
  EXPECT_EQ(rig.mUnit.followPass(true), 0u);
}

TEST(EffectFollowPass, FreeFlightResultsAndDirection) {
  FollowRig rig;
  struct Case {
    u16 mFlags;
    u32 mResult;
    u16 mFlagsAfter;
  };
  for (const Case& c : {Case{0x300, 0x980, 0x200}, Case{0x100, 0x980, 0}, Case{0, 0x180, 0}, Case{0x200, 0x980, 0x200}}) {
    auto& p = rig.add(ZeVector3(1, 1, 1), c.mFlags);
    rig.move(p).mVelocity = ZeVector3(0, 6, 0);
    rig.move(p).mFallSpeed = 2.0f;
    rig.mpGroup->mBaseStepFlags = 0x4000;
    ZeVector3 d(9, 9, 9);
    EXPECT_EQ(rig.mUnit.followParticle(*rig.mpGroup, &d, p), c.mResult | 0x4000);
    EXPECT_EQ(rig.move(p).mMoveFlags, c.mFlagsAfter);
    EXPECT_FLOAT_EQ(d.y, 1.0f) << "the velocity less the fall, normalised";
    EXPECT_FLOAT_EQ(d.x, 0.0f);
  }
  // Collision states: 0 frozen (the base bits only), 3 ended (bit 0x1 for
  // the next update to act on).
  rig.mpGroup->mBaseStepFlags = 0;
  auto& frozen = rig.add(ZeVector3(0, 0, 0), 0x200, 0);
  auto& ended = rig.add(ZeVector3(0, 0, 0), 0x200, 3);
  EXPECT_EQ(rig.mUnit.followParticle(*rig.mpGroup, nullptr, frozen), 0u);
  EXPECT_EQ(rig.mUnit.followParticle(*rig.mpGroup, nullptr, ended), 0x1u);
}

TEST(EffectFollowPass, AttachedParticlesSitOnTheEmitterAndReleasedPathParticlesAreLeft) {
  FollowRig attached(0);
  auto& a = attached.add(ZeVector3(0, 0, 0), 0);
  reinterpret_cast<uEffectVFR::AttachedMoveData*>(reinterpret_cast<u8*>(&a) + FollowRig::kMotionAt)->mStrip.mOffset =
      ZeVector3(0, 2, 0);
  attached.mUnit.mEmitter = ZeVector3(3, 0, 0);
  attached.mUnit.followPass(true);
  for (const ZeVector3& key : a.mPos) {
    EXPECT_FLOAT_EQ(key.x, 3.0f);
    EXPECT_FLOAT_EQ(key.y, 2.0f);
  }
  EXPECT_NE(attached.mUnit.followParticle(*attached.mpGroup, nullptr, a) & 0x800u, 0u);

  FollowRig path(3);
  auto& released = path.add(ZeVector3(1, 2, 3), 0);  // path phase (0x1) over
  std::vector<u8> extra(64, 0);
  path.mpGroup->mpExtra = extra.data();
  path.mUnit.mEmitter = ZeVector3(7, 0, 0);
  EXPECT_EQ(path.mUnit.followParticle(*path.mpGroup, nullptr, released), 0u);
  path.mUnit.followPass(true);
  EXPECT_FLOAT_EQ(released.mPos[0].x, 1.0f);
  EXPECT_NE(path.mpGroup->mFlags & uEffectVFR::kPathPrepared, 0u) << "path data prepared at the first pass";
  path.mpGroup->mpExtra = nullptr;
}

// The step bits and the directions of both keys, read through the record
// type of particle type `type`.
template <typename Record>
std::array<f32, 3> keptResult(const uEffectVFR::ParticleRecord& p) {
  const auto& r = static_cast<const Record&>(p);
  return {f32(r.mStepBits), r.mDirection[0][2], r.mDirection[1][2]};
}

TEST(EffectFollowPass, TypesThatKeepTheResultStoreItsBitsAndDirection) {
  using U = uEffectVFR;
  struct Case {
    u32 mType;
    std::array<f32, 3> (*mRead)(const U::ParticleRecord&);
  };
  for (const Case& c : {Case{2, keptResult<U::OrientedParticle>}, Case{17, keptResult<U::OrientedParticle>},
                        Case{18, keptResult<U::OrientedParticle>}, Case{5, keptResult<U::ModelParticle>},
                        Case{6, keptResult<U::ShapeParticle>}}) {
    SCOPED_TRACE(c.mType);
    FollowRig rig(1, c.mType);
    auto& ending = rig.add(ZeVector3(0, 0, 0), 0, 3);
    auto& flying = rig.add(ZeVector3(0, 0, 0), 0);
    rig.move(flying).mVelocity = ZeVector3(0, 0, -4);
    rig.mUnit.followPass(true);
    const std::array<f32, 3> e = c.mRead(ending), f = c.mRead(flying);
    EXPECT_EQ(u32(e[0]), 0x1u) << "the next update ends it, not the pass";
    EXPECT_EQ(u32(f[0]), 0x180u);
    EXPECT_FLOAT_EQ(f[1], -1.0f) << "direction, current key";
    EXPECT_FLOAT_EQ(f[2], -1.0f) << "and the other";
  }
  // Spot lights (mode 1) keep theirs in the part at the point offset.
  FollowRig light(1, 10);
  light.mpGroup->mBlockOffset[0] = 144;
  effecttest::putAt<u32>(light.mParticleBlock, 68, 1u << 8);
  auto& spot = light.add(ZeVector3(0, 0, 0), 0, 3);
  light.mUnit.followPass(true);
  EXPECT_EQ(getAt<u32>(reinterpret_cast<const u8*>(&spot), 144 + 60), 0x1u);
}

TEST(EffectFollowPass, TypeSixteenFollowsOnlyThroughSlot51OnItsGroupsCounter) {
  FollowRig rig(1, 16);
  auto& rider = rig.add(ZeVector3(0, 0, 0), 0x200);
  rig.mUnit.mEmitter.x = 4.0f;
  rig.mUnit.followPass(true);
  EXPECT_EQ(rig.mUnit.mCalls51, 1u);
  EXPECT_TRUE(rig.mUnit.mbOwnCounter) << "the group's draws advance its own counter";
  EXPECT_FLOAT_EQ(rider.mPos[0].x, 4.0f) << "the base slot runs the follow step";
  EXPECT_EQ(rig.mUnit.mpDrawCounter, &rig.mUnit.mDrawCounter);
  FollowRig other(1, 0);
  other.mUnit.followPass(true);
  EXPECT_EQ(other.mUnit.mCalls51, 0u);
}

// A sound system on the capture output, its queue read back.
class EffectGroupSound : public soundtest::SoundFixture {
protected:
  void TearDown() override {
    mpSound.reset();
    mpRequest->release();
  }
  cResource* mpRequest = soundtest::makeResource();
};

TEST_F(EffectGroupSound, StartsAtTheEmitterOrOnTheUnitAndAFullQueueDropsIt) {
  FollowRig rig;
  uEffectVFR& unit = rig.mUnit;
  Group& group = *rig.mpGroup;
  std::vector<u8> generator(uEffectVFR::GeneratorField::kSize, 0);
  group.mpGenerator = generator.data();
  group.mGeneratorRoom = u32(generator.size());
  group.mIndex = 3;
  group.mMatrix.m[3] = ZeVector4(1, 2, 3, 1);
  // Bit 0x1 of byte 458: at the emitter's place of the moment.
  generator[uEffectVFR::kSoundFlags] = 1;
  unit.playGroupSound(group, mpRequest, 27);
  ASSERT_EQ(mpSound->getSeQueueCount(), 1u);
  const sSoundN::Command& at = mpSound->getSeCommand(0);
  EXPECT_EQ(at.mKind, u32(sSoundN::kCommandStart));
  EXPECT_EQ(at.mMode, 1);
  EXPECT_EQ(at.mpRequest, mpRequest);
  EXPECT_EQ(at.mRequestNo, 27);
  EXPECT_EQ(at.mOwner, unit.getGroupSoundOwner(group));
  EXPECT_EQ(at.mpCallback, nullptr);
  EXPECT_FLOAT_EQ(std::bit_cast<f32>(at.mParam.mWords[2]), 3.0f);
  // Without it: on the unit, by the group's index, so the sound follows.
  generator[uEffectVFR::kSoundFlags] = 0;
  unit.playGroupSound(group, mpRequest, 27);
  ASSERT_EQ(mpSound->getSeQueueCount(), 2u);
  const sSoundN::Command& on = mpSound->getSeCommand(1);
  EXPECT_EQ(on.mMode, 2);
  EXPECT_EQ(on.mParam.mUnit.get(), &unit);
  EXPECT_EQ(on.mParam.mJoint, 3);
  // Owners are unit and group, never an address: two groups differ, and
  // bit 63 keeps them apart from every address key.
  Group second;
  second.mIndex = 4;
  EXPECT_NE(unit.getGroupSoundOwner(second), unit.getGroupSoundOwner(group));
  EXPECT_NE(unit.getGroupSoundOwner(group) >> 63, 0u);
  // The base stop does nothing.
  unit.stopGroupSound(group, mpRequest, 27);
  EXPECT_EQ(mpSound->getSeQueueCount(), 2u);
  while (mpSound->getSeQueueCount() < sSoundN::kSeQueueMax) mpSound->postStopSe(mpRequest, 1, 1, false);
  unit.playGroupSound(group, mpRequest, 27);
  EXPECT_EQ(mpSound->getSeQueueCount(), sSoundN::kSeQueueMax);
  EXPECT_EQ(mpSound->getSeCommand(sSoundN::kSeQueueMax - 1).mKind, u32(sSoundN::kCommandStop)) << "dropped";
}

TEST(EffectLateSlots, BaseDefaultsDoNothingAndAnswerZero) {
  uEffectVFR unit;
  Group group;
  const u8 block[16] = {};
  EXPECT_EQ(unit.getCustomPartSize(block), 0u);
  EXPECT_EQ(unit.getCustomScratchSize(block), 0u);
  unit.stepCustomType(group);
  unit.drawCustomType(nullptr, group);
  unit.drawCustomTypeLerp(nullptr, group);
  // Without a sound system the start queues nothing and does not fail.
  cResource request;
  unit.playGroupSound(group, &request, 1);
  EXPECT_EQ(request.mRefCount, 1);
}

}  // namespace effectfollowtest
