// The particle move and fade step: free flight, attached particles, the
// stage test against a scripted floor (bounce, final hits, child effects,
// radius and delay), and the phase and curve fades.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/particle/rEffectList.h"
#include "effect/particle/uEffectVFR.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"

namespace effectsteptest {

using HitInfo = uEffectVFR::HitInfo;
using MoveData = uEffectVFR::MoveData;

// A stage whose only surface is the floor y = 0, facing up. A segment hits
// where it crosses it; a swept sphere where its centre comes down to its
// radius (the report's point is the centre there).
class FloorUnit : public uEffectVFR {
public:
  // The counters tell whether a step reached the stage at all and by which kind of test. mSegment
  // and mSphereRadius keep only the last call's values, and mChildren keeps its units in order of
  // creation.
  u32 mSegmentTests = 0, mSphereTests = 0;
  ZeSegment mSegment;
  f32 mSphereRadius = 0;
  std::vector<uEffectVFR*> mChildren;

  HitInfo* testSegment(HitInfo* hit, u8* flags, const ZeSegment& segment, const u8* childParam) override {
    ++mSegmentTests;
    mSegment = segment;
    return crossing(hit, segment.a, segment.b, 0.0f);
  }
  HitInfo* testSphereSweep(HitInfo* hit, u8* flags, const ZeVector3& from, const ZeVector3& to, f32 radius,
                           const u8* childParam) override {
    ++mSphereTests;
    mSphereRadius = radius;
    return crossing(hit, from, to, radius);
  }
  uEffectVFR* createChildUnit() override {
    mChildren.push_back(new uEffectVFR);
    return mChildren.back();
  }

private:
  // The interval is half open: a start exactly on the level counts, an end exactly on it does not.
  // A particle that rests on the floor is therefore hit only when it moves down. A NaN height
  // fails the comparison and gives no hit.
  static HitInfo* crossing(HitInfo* hit, const ZeVector3& a, const ZeVector3& b, f32 level) {
    if (!(a.y >= level && b.y < level)) return nullptr;
    // The test above guarantees a.y > b.y, so the division is never by zero. From 5 to -5 at level
    // 0, t is 5 / 10 = 0.5.
    const f32 t = (a.y - level) / (a.y - b.y);
    hit->mPoint = a + (b - a) * t;
    // The plane is the floor itself for both kinds of test, even though a sphere's point lies one
    // radius above it. The step has to cope with both forms of report.
    hit->mPlane = ZePlane(ZeVector3(0, 1, 0), 0.0f);
    return hit;
  }
};

// The number of bytes written follows T, so callers name the type where the field's width matters.
// Copying the bytes avoids any alignment demand on the offset. There is no bounds check: offset
// plus the size of T must fit the block.
template <typename T>
void put(std::vector<u8>& block, u32 offset, T value) {
  std::memcpy(block.data() + offset, &value, sizeof value);
}

// One particle of a group: the move block (MoveParam, its ChildParam at
// 128), the record with its envelope at 80 and its move data at 96.
struct StepFixture {
  // The first two offsets count from the start of the record, the third from the start of the
  // motion block.
  static constexpr u16 kEnvelope = 80, kMove = 96, kChild = 128;
  FloorUnit unit;
  uEffectVFR::Group group;
  std::vector<u8> motion = std::vector<u8>(256, 0);
  std::vector<u8> fade = std::vector<u8>(64, 0);
  // The record is raw bytes read through several struct types, hence the explicit alignment; the
  // blocks at 80 and 96 keep it, being multiples of 16. Starting from zeros means key 0, age 0 and
  // no flags.
  alignas(16) u8 record[256] = {};
  ZeVector3 direction;

  explicit StepFixture(u8 moveType) {
    group.mMotionKind = moveType;
    group.mpMotionBlock = motion.data();
    group.mMotionRoom = u32(motion.size());
    group.mBlockOffset[2] = kEnvelope;
    group.mBlockOffset[3] = kMove;
    // State 2 moves the particle without a stage test, so a test that never calls collide() sees
    // plain flight.
    move().mCollision = 2;
  }
  uEffectVFR::ParticleRecord& p() { return *reinterpret_cast<uEffectVFR::ParticleRecord*>(record); }
  MoveData& move() { return *reinterpret_cast<MoveData*>(record + kMove); }
  uEffectVFR::EnvelopeBlock& envelope() {
    return *reinterpret_cast<uEffectVFR::EnvelopeBlock*>(record + kEnvelope);
  }
  // Collision on: a ChildParam with the radius, and the particle's own.
  void collide(f32 radius, f32 particleScale, f32 restitution, u8 bounces) {
    // The u16 at offset 6 of the move block says where the ChildParam starts. The radius is stored
    // twice, in the ChildParam and in the move data, and the two have to agree for the expected
    // distances to hold. The reach on the stage is radius x particleScale, so 2 x 1.5 keeps a
    // particle 3 above the floor.
    put<u16>(motion, 6, kChild);
    put<f32>(motion, kChild + 8, radius);
    group.mParticleScale = particleScale;
    move().mCollision = 1;
    move().mRadius = radius;
    move().mRestitution = restitution;
    move().mBounces = bounces;
  }
  // Both keys are set, so the start is the same whichever key the next step treats as the previous
  // one.
  void at(const ZeVector3& position) { p().mPos[0] = p().mPos[1] = position; }
  // stepParticle expects the key already flipped and the age already raised, as the particle pass
  // does it, so both happen here first. The first call makes key 1 the current key and leaves key
  // 0 as the previous one.
  u32 step() {
    p().mKeySelect ^= 1;
    ++p().mAge;
    return unit.stepParticle(group, p(), &direction);
  }
  const ZeVector3& now() { return p().current(); }
};

TEST(EffectMoveStep, CopiesThePreviousKeyBeforeTheCollisionState) {
  const struct {
    u8 mState, mMoveType;
    u32 mBits;
  } cases[] = {
      {0, 1, 0x1000},  // frozen: stays, base bits only
      {3, 1, 0x1001},  // ended: ends unmoved
      {2, 7, 0x1000},  // a move type above 6 moves nothing
      {2, 1, 0x1180},  // free flight, for comparison
  };
  for (const auto& c : cases) {
    StepFixture f(c.mMoveType);
    f.group.mBaseStepFlags = 0x1000;
    // Key 0 holds the position to carry on and key 1 a stale one. The first step flips to key 1,
    // so a missing copy would leave the 9s in now().
    f.p().mPos[0] = ZeVector3(1, 2, 3);
    f.p().mPos[1] = ZeVector3(9, 9, 9);
    f.move().mCollision = c.mState;
    EXPECT_EQ(f.step(), c.mBits) << int(c.mState) << " " << int(c.mMoveType);
    EXPECT_EQ(f.now(), ZeVector3(1, 2, 3)) << "the current key took the previous one, not the stale 9s";
  }
}

// The step moves first and changes the speeds afterwards, so the first move uses the starting
// values. With gravity the height gains 2 - 0.5 = 1.5, then 2 - 0.75 = 1.25, then 2 - 1 = 1. Type
// 2 multiplies the velocity by the speed change: 4, 2, 1. The acceleration is added to the
// velocity: 1, 2, 3. The particle at rest has no direction to normalise and must still stay at
// exactly 0.
TEST(EffectMoveStep, FreeFlightMovesByTheLastStepsVelocity) {
  const struct {
    u8 mMoveType;
    ZeVector3 mVelocity, mAcceleration;
    f32 mFall, mGravity, mSpeedChange;
    f32 mExpected[3];
    int mAxis;
  } cases[] = {
      {1, {0, 2, 0}, {0, 0, 0}, 0.5f, 0.25f, 0.0f, {1.5f, 2.75f, 3.75f}, 1},  // gravity
      {2, {4, 0, 0}, {0, 0, 0}, 0.0f, 0.0f, 0.5f, {4.0f, 6.0f, 7.0f}, 0},     // damped
      {1, {1, 0, 0}, {1, 0, 0}, 0.0f, 0.0f, 0.0f, {1.0f, 3.0f, 6.0f}, 0},     // accelerated
      {2, {0, 0, 0}, {0, 0, 0}, 0.0f, 0.0f, 0.5f, {0.0f, 0.0f, 0.0f}, 2},     // at rest
  };
  for (const auto& c : cases) {
    StepFixture f(c.mMoveType);
    f.move().mVelocity = c.mVelocity;
    f.move().mAcceleration = c.mAcceleration;
    f.move().mFallSpeed = c.mFall;
    f.move().mGravity = c.mGravity;
    f.move().mSpeedChange = c.mSpeedChange;
    for (f32 expected : c.mExpected) {
      EXPECT_EQ(f.step(), 0x180u);
      EXPECT_FLOAT_EQ(f.now()[c.mAxis], expected) << "move type " << int(c.mMoveType);
    }
  }
  StepFixture f(1);
  // The velocity has length 5, so the unit direction is 3/5 and 4/5.
  f.move().mVelocity = ZeVector3(0, 3, 4);
  f.step();
  EXPECT_FLOAT_EQ(f.direction.y, 0.6f);
  EXPECT_FLOAT_EQ(f.direction.z, 0.8f) << "the direction of travel, normalised";
}

TEST(EffectMoveStep, AttachedParticlesFollowTheEmitterOnBothKeysAndAreNeverMovedByAHit) {
  StepFixture f(0);
  // An attached particle reads the same bytes of the record through another layout, so the
  // collision state is set again through that type.
  auto& move = *reinterpret_cast<uEffectVFR::AttachedMoveData*>(f.record + StepFixture::kMove);
  move.mCollision = 2;
  move.mStrip.mOffset = ZeVector3(1, 2, 3);
  f.group.mScale = ZeVector3(2, 1, 1);
  // Row 3 of the matrix is the emitter's translation. The offset is scaled before it is added: x
  // is 1 x 2 + 10 = 12.
  f.group.mMatrix.m[3] = ZeVector4{10, 0, 0, 1};
  EXPECT_EQ(f.step(), 0u) << "no spawn direction";
  EXPECT_EQ(f.p().mPos[0], ZeVector3(12, 2, 3));
  EXPECT_EQ(f.p().mPos[1], ZeVector3(12, 2, 3));
  // This bit makes the stored spawn direction count as the particle's direction, and the step then
  // reports 0x80.
  move.mDirFlags = 0x80;
  move.mSpawnDir[2] = 1.0f;
  EXPECT_EQ(f.step(), 0x80u);
  EXPECT_EQ(f.direction, ZeVector3(0, 0, 1));
  // The emitter drops through the floor: the hit is reported, the particle
  // stays on the emitter.
  f.collide(0.5f, 1.0f, 0.5f, 1);
  // The particle's height goes from 2 to -3 + 2 = -1, which crosses the floor. Bits 0x10 and 0x20
  // report the hit and the bounce, but the position comes from the emitter alone.
  f.group.mMatrix.m[3] = ZeVector4{10, -3, 0, 1};
  EXPECT_EQ(f.step(), 0x80u | 0x10u | 0x20u);
  EXPECT_EQ(f.p().mPos[0], ZeVector3(12, -1, 3));
  EXPECT_EQ(f.p().mPos[1], ZeVector3(12, -1, 3));
}

// The reach is 2 x 1.5 = 3 and the move goes from 4 to 0. The particle is put at the reach plus a
// lift of 0.1, so y is 3.1. The velocity -4 is reflected and multiplied by the restitution 0.5,
// giving 2. One of the two bounces is used up and state 1 stays, so the next step is tested again.
// Both modes must agree although one reports a point on the floor and the other a centre above it.
TEST(EffectCollision, ABounceReflectsTheLastStepAndLiftsTheParticleOffTheFloor) {
  const struct {
    u8 mFlags;
    const char* mName;
  } modes[] = {{0x00, "segment"}, {0x10, "sphere"}};
  for (const auto& m : modes) {
    StepFixture f(1);
    f.collide(2.0f, 1.5f, 0.5f, 2);
    f.motion[StepFixture::kChild + 1] = m.mFlags;
    f.at(ZeVector3(0, 4, 0));
    f.move().mVelocity = ZeVector3(0, -4, 0);
    EXPECT_EQ(f.step(), 0x180u | 0x10u | 0x20u) << m.mName;
    EXPECT_FLOAT_EQ(f.now().y, 3.1f) << m.mName;
    EXPECT_FLOAT_EQ(f.move().mVelocity.y, 2.0f) << m.mName;
    EXPECT_EQ(f.move().mFallSpeed, 0.0f);
    EXPECT_EQ(f.move().mBounces, 1) << m.mName;
    EXPECT_EQ(f.move().mCollision & 3, 1);
  }
  StepFixture f(1);
  f.collide(2.0f, 1.5f, 0.5f, 1);
  // The move itself runs from 2 to -2, and the reach of 3 at each end makes it 5 to -5. With the
  // flag byte left at 0 the stage is asked by segment.
  f.at(ZeVector3(0, 2, 0));
  f.move().mVelocity = ZeVector3(0, -4, 0);
  f.step();
  EXPECT_FLOAT_EQ(f.unit.mSegment.a.y, 5.0f) << "the segment is lengthened by radius x scale at both ends";
  EXPECT_FLOAT_EQ(f.unit.mSegment.b.y, -5.0f);
  EXPECT_EQ(f.unit.mSphereTests, 0u);
}

// Modes 0 and 1 put the particle at the reach of 3, without the lift a bounce adds, and leave
// state 3 or 0. Modes 2 and 7 keep the moved place, 2 - 4 = -2: mode 2 turns to state 2, which is
// not tested any more, while mode 7 stays in state 1.
TEST(EffectCollision, AFinalHitPlacesFreezesOrLetsGoByItsHitMode) {
  const struct {
    u8 mMode, mState;
    f32 mY;
  } cases[] = {{0, 3, 3.0f}, {1, 0, 3.0f}, {2, 2, -2.0f}, {7, 1, -2.0f}};
  for (const auto& c : cases) {
    StepFixture f(1);
    // With no bounces left the first hit is already the final one, which is why 0x20 is absent
    // from the expected bits.
    f.collide(2.0f, 1.5f, 0.5f, 0);
    f.motion[StepFixture::kChild] = c.mMode;
    f.motion[StepFixture::kChild + 1] = 0x07;
    f.at(ZeVector3(0, 2, 0));
    f.move().mVelocity = ZeVector3(0, -4, 0);
    EXPECT_EQ(f.step(), 0x180u | 0x10u | 0x2u | 0x4u | 0x8u) << "flags 0x07 raise 0x4, 0x8, 0x2";
    EXPECT_EQ(f.move().mCollision & 3, c.mState) << int(c.mMode);
    EXPECT_FLOAT_EQ(f.now().y, c.mY) << int(c.mMode);
  }
  // State 3 ends the particle at its next step.
  StepFixture f(1);
  f.collide(2.0f, 1.0f, 0.5f, 0);
  f.at(ZeVector3(0, 1, 0));
  f.move().mVelocity = ZeVector3(0, -4, 0);
  f.step();
  EXPECT_EQ(f.step() & 0x1u, 0x1u);
}

TEST(EffectCollision, AFinalHitStartsListBOnTheParentsLineWithTheParentsSettings) {
  // Declared first, the unit system is destroyed last, after both fixtures and the resources.
  sUnit units;
  StepFixture f(1);
  f.collide(1.0f, 1.0f, 0.5f, 0);
  EffectList::EntryResources resources;
  // Index 1 is the list a final hit starts; the child must hold a reference to this very object.
  resources.mpChildList[1] = new rEffectList;
  f.group.mpResources = &resources;
  put<u32>(f.motion, StepFixture::kChild + 24, 0x11);    // owner word A; B from the hit parameter
  put<u16>(f.motion, StepFixture::kChild + 32, 0x3200);  // hit child: axis 2, order 3
  FloorUnit& parent = f.unit;
  // Only the line bits are replaced; the parent's other flags stay as they were.
  parent.mFlags = (parent.mFlags & ~cUnit::kLineMask) | (5u << cUnit::kLineShift);
  // The 0x22 expected in the child's second mask word is set only here, on the parent.
  parent.mOwnerWord[1] = 0x22;
  parent.mDeltaTimeCoef = 0.5f;
  parent.mParticleScale = 1.25f;
  parent.mKillNo = 7;
  // The two volumes get different values, so mixing them up on the way to the child would show.
  parent.setFilterVolume(1);
  parent.setLifeFrameVolume(0);
  parent.setModeBit(uEffectVFR::kTextureOmitMode, true);
  // The fall from 2 to -2 meets the floor straight below, so the contact point is (4, 0, 0).
  f.at(ZeVector3(4, 2, 0));
  f.move().mVelocity = ZeVector3(0, -4, 0);
  f.step();
  ASSERT_EQ(parent.mChildren.size(), 1u);
  uEffectVFR* child = parent.mChildren[0];
  EXPECT_EQ(child->getMoveLine(), 5u);
  EXPECT_EQ(child->getEffectListRef(), resources.mpChildList[1]);
  EXPECT_EQ(child->mGeneratorMask[0], 0x11u);
  EXPECT_EQ(child->mGeneratorMask[1], 0x22u) << "owner word B from the hit parameter";
  EXPECT_FLOAT_EQ(child->mPos.x, 4.0f);
  EXPECT_FLOAT_EQ(child->mPos.y, 0.0f) << "at the contact point";
  EXPECT_EQ(child->getOrder(), 3u);
  EXPECT_EQ(child->getAxisType(), 2u);
  EXPECT_EQ(child->mDeltaTimeCoef, 0.5f);
  EXPECT_EQ(child->mParticleScale, 1.25f);
  EXPECT_EQ(child->getKillNo(), 7u);
  EXPECT_EQ(child->getFilterVolume(), 1u);
  EXPECT_EQ(child->getLifeFrameVolume(), 0u);
  EXPECT_TRUE(child->getModeFlag<uEffectVFR::kTextureOmitMode>());
  // Flag 0x80 keeps the hit's child effect back.
  StepFixture g(1);
  g.collide(1.0f, 1.0f, 0.5f, 0);
  g.group.mpResources = &resources;
  g.motion[StepFixture::kChild + 1] = 0x80;
  g.at(ZeVector3(0, 2, 0));
  g.move().mVelocity = ZeVector3(0, -4, 0);
  g.step();
  EXPECT_TRUE(g.unit.mChildren.empty());
  // The resources are destroyed before f, so the groups drop their pointers first; otherwise f's
  // group would be destroyed while still pointing at a dead object.
  f.group.mpResources = g.group.mpResources = nullptr;
}

// Bit 0x4 of the collision state makes the radius offset count. The radius is 1 - 2 = -1 here,
// which ends the particle at once. The delay staying at 5 shows the order: had it been looked at
// first, it would have dropped to 4 and the particle would have lived on.
TEST(EffectCollision, TheRadiusIsTestedBeforeTheHitDelay) {
  StepFixture f(1);
  f.collide(1.0f, 1.0f, 0.5f, 1);
  f.move().mCollision |= 0x4;
  put<f32>(f.motion, StepFixture::kChild + 4, -2.0f);  // radius offset
  f.move().mHitDelay = 5;
  f.at(ZeVector3(0, 10, 0));
  EXPECT_EQ(f.step(), 0x181u) << "a negative radius ends the particle";
  EXPECT_EQ(f.move().mHitDelay, 5);
  // An offset past radius + range is cut there and the offset bit cleared.
  StepFixture g(1);
  g.collide(1.0f, 1.0f, 0.5f, 1);
  g.move().mCollision |= 0x4;
  put<f32>(g.motion, StepFixture::kChild + 4, 5.0f);
  put<f32>(g.motion, StepFixture::kChild + 12, 1.0f);  // range
  // Flag 0x10 chooses the sphere test, whose radius the unit records even without a hit. The
  // offset 5 would give 1 + 5 = 6, which is cut to 1 + 1 = 2.
  g.motion[StepFixture::kChild + 1] = 0x10;
  g.at(ZeVector3(0, 10, 0));
  g.move().mVelocity = ZeVector3(0, -1, 0);
  g.step();
  EXPECT_EQ(g.move().mCollision & 0x4, 0);
  EXPECT_FLOAT_EQ(g.unit.mSphereRadius, 2.0f);
}

TEST(EffectCollision, AHitDelaySkipsThatManyTestsAndNonFiniteMovesEndFirst) {
  StepFixture f(1);
  f.collide(0.5f, 1.0f, 0.5f, 1);
  f.move().mHitDelay = 2;
  f.at(ZeVector3(0, 100, 0));
  f.move().mVelocity = ZeVector3(0, -1, 0);
  // Steps 1 and 2 only count the delay down to 0; steps 3 and 4 ask the stage. The start height of
  // 100 keeps a hit from disturbing the count.
  for (int i = 0; i < 4; ++i) f.step();
  EXPECT_EQ(f.unit.mSegmentTests, 2u);
  EXPECT_EQ(f.move().mHitDelay, 0);

  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  // One vector is NaN and one infinite, in different components, so a check of a single axis or
  // for NaN alone would not pass.
  const ZeVector3 bad[] = {{nan, 0, 0}, {0, inf, 0}};
  for (const ZeVector3& v : bad) {
    StepFixture g(1);
    g.collide(0.5f, 1.0f, 0.5f, 1);
    g.move().mVelocity = v;
    EXPECT_EQ(g.step() & 0x1u, 0x1u);
    EXPECT_EQ(g.unit.mSegmentTests, 0u) << "nothing that is not finite reaches the stage";
  }
}

// Path particles run along the axis path's +x (axis code 0) up to the
// group's length 10 times the record's factor 1 from the emitter at the
// origin.
struct PathFixture : StepFixture {
  // The release word at offset 64 combines a kind in its low bits with flags for what happens at
  // the path's end. The path phase must be set by hand, because the record does not come from a
  // real spawn.
  explicit PathFixture(u32 release, f32 speed) : StepFixture(6) {
    group.mPathLength = 10.0f;
    put<f32>(motion, 120, 1.0f);
    put<u32>(motion, 64, release);
    move().mMoveFlags = MoveData::kPathPhase;
    move().mSpeed = speed;
  }
};

// On a path the speed change is added, not multiplied as in type 2. The distances are 3, 3 + 4 = 7
// and 7 + 5 = 12, cut to the path's 10. Reaching the end adds 0x400 to the flight bits.
TEST(EffectPathMove, ThePathDistanceAdvancesByTheChangingSpeedToThePathsEnd) {
  PathFixture f(0, 3.0f);
  f.move().mSpeedChange = 1.0f;
  const struct {
    f32 mX;
    u32 mBits;
  } steps[] = {{3.0f, 0x180}, {7.0f, 0x180}, {10.0f, 0x580}};
  for (const auto& s : steps) {
    EXPECT_EQ(f.step(), s.mBits);
    EXPECT_FLOAT_EQ(f.now().x, s.mX);
  }
  EXPECT_EQ(f.move().mMoveFlags & MoveData::kPathPhase, 1) << "release kind 0 never releases";
  EXPECT_EQ(f.direction, ZeVector3(1, 0, 0));
}

// At speed 6 the second step would reach 12, past the end at 10. Flag 0x200 then ends the
// particle, while 0x400 only raises bit 0x2 and lets it live.
TEST(EffectPathMove, ThePathsEndEndsReleasesOrRaisesTheHoldRelease) {
  PathFixture ends(0x200, 6.0f);
  ends.step();
  EXPECT_EQ(ends.step() & 0x1u, 0x1u);
  EXPECT_FLOAT_EQ(ends.now().x, 6.0f) << "the ending step's place is not written";
  PathFixture raises(0x400, 6.0f);
  raises.step();
  EXPECT_EQ(raises.step() & 0x3u, 0x2u);

  // Kind 1 keeps the last step whole, kind 2 its direction at the speed;
  // released at the end, the axis path runs on past it (13.5 after 8.5).
  const struct {
    u32 mKind;
    f32 mVelocity, mSpeed;
  } kinds[] = {{1, 5.0f, 5.0f}, {2, 5.5f, 5.5f}};
  for (const auto& k : kinds) {
    // The distances are 4, 4 + 4.5 = 8.5 and 8.5 + 5 = 13.5. Kind 1 takes the last step, 13.5 -
    // 8.5 = 5, as its velocity; kind 2 takes the speed already raised for the next step, 5.5.
    PathFixture f(0x100 | k.mKind, 4.0f);
    f.move().mSpeedChange = 0.5f;
    // A delay this long cannot run out in three steps, so the release can only come from the
    // path's end.
    f.move().mReleaseDelay = 100;
    f.step();
    f.step();
    EXPECT_EQ(f.move().mMoveFlags & MoveData::kPathPhase, 1);
    EXPECT_EQ(f.step(), 0x580u) << "past the end";
    EXPECT_FLOAT_EQ(f.now().x, 13.5f);
    EXPECT_EQ(f.move().mMoveFlags & MoveData::kPathPhase, 0) << "released at once by 0x100";
    EXPECT_FLOAT_EQ(f.move().mVelocity.x, k.mVelocity) << k.mKind;
    EXPECT_FLOAT_EQ(f.move().mSpeed, k.mSpeed);
    EXPECT_FLOAT_EQ(f.move().mAcceleration.x, 0.5f) << "along the last step by the speed change";
    const f32 x = f.now().x;
    f.step();
    // The velocity is read after the step, which has already added the acceleration of 0.5, so
    // that much is taken off again to get the distance flown.
    EXPECT_FLOAT_EQ(f.now().x, x + f.move().mVelocity.x - 0.5f) << "then flies as type 1";
  }
}

// With a delay of 1 the first step stays on the path and the second releases. The speed 1 times
// the group's x scale 0.5 gives the velocity 0.5 in both runs. Gravity 0.5 is multiplied by the y
// scale 2 unless bit 0x2 of the move block's first byte is set. The draw is made even though the
// range is 0, so the random sequence advances by one either way.
TEST(EffectPathMove, TheReleaseDelayCountsFromThePathsStartAndGravityIsDrawn) {
  for (bool unscaled : {false, true}) {
    PathFixture f(1, 1.0f);
    f.move().mReleaseDelay = 1;
    f.group.mScale = ZeVector3(0.5f, 2, 1);
    put<f32>(f.motion, 48, 0.5f);  // gravity base, range 0
    if (unscaled) f.motion[0] = 0x2;
    f.step();
    EXPECT_EQ(f.move().mMoveFlags & MoveData::kPathPhase, 1);
    const u32 counter = f.unit.mDrawCounter;
    f.step();
    EXPECT_EQ(f.move().mMoveFlags & MoveData::kPathPhase, 0) << "released after the delay, far from the end";
    EXPECT_EQ(f.unit.mDrawCounter, counter + 1) << "one draw: the gravity";
    EXPECT_FLOAT_EQ(f.move().mGravity, unscaled ? 0.5f : 1.0f);
    EXPECT_FLOAT_EQ(f.move().mVelocity.x, 0.5f);
  }
}

// ---- Fades.

TEST(EffectFade, PhasesRunInHoldAndOutThenEnd) {
  StepFixture f(1);
  f.group.mFadeType = 1;
  // The first three values are the frame counts for fading in, holding and fading out: 2, 1 and 2.
  // Bit 0x40 is raised while the factor is moving, not during the hold, and the step that reaches
  // 0 gives only the end bit.
  f.envelope() = {2, 1, 2, 0, 0, 0, 0, 0.0f};
  const struct {
    f32 mFactor;
    u32 mBits;
  } steps[] = {{0.5f, 0x40}, {1.0f, 0x40}, {1.0f, 0x0}, {0.5f, 0x40}, {0.0f, 0x1}};
  int n = 0;
  for (const auto& s : steps) {
    f32 factor = -1;
    EXPECT_EQ(f.unit.stepFade(0, f.p(), &factor, f.group), s.mBits) << "step " << n + 1;
    EXPECT_FLOAT_EQ(factor, s.mFactor) << "step " << n + 1;
    if (n++ == 0) {
      // After one step there remain 1 frame of fading in, 1 of holding and 2 of fading out.
      EXPECT_EQ(f.unit.getFadeFramesLeft(f.group, f.p()), 4) << "phase 0 at counter 1";
    }
  }
  f.group.mFadeType = 3;
  EXPECT_EQ(f.unit.getFadeFramesLeft(f.group, f.p()), -1) << "not a phase fade";
}

TEST(EffectFade, AHeldParticleWaitsForItsReleaseAndTheCutSkipsToTheFadeOut) {
  StepFixture f(1);
  f.group.mFadeType = 2;
  f.group.mFlags = 0x40000;
  f.envelope() = {1, 0, 2, 0, 0, 1, 0, 0.0f};  // hold count 0, held until released
  f32 factor;
  f.unit.stepFade(0, f.p(), &factor, f.group);
  EXPECT_EQ(f.envelope().mPhase, 1);
  // However many steps pass, the hold count of 0 does not end this phase. The remaining time is
  // therefore unknown and reported as -1.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.unit.stepFade(0, f.p(), &factor, f.group), 0u);
  EXPECT_EQ(f.envelope().mPhase, 1) << "holds";
  EXPECT_EQ(f.unit.getFadeFramesLeft(f.group, f.p()), -1);
  // Bit 0x2 in the step flags is the release. This step only changes the phase; the fade out
  // starts with the next one, at 1/2.
  f.unit.stepFade(0x2, f.p(), &factor, f.group);
  EXPECT_EQ(f.envelope().mPhase, 2) << "released";
  EXPECT_EQ(f.unit.stepFade(0, f.p(), &factor, f.group), 0x40u);
  EXPECT_FLOAT_EQ(factor, 0.5f);
  EXPECT_EQ(f.unit.stepFade(0, f.p(), &factor, f.group), 0x1u);

  StepFixture g(1);
  g.group.mFadeType = 1;
  // The end mark cuts the fade short. This step still gives the fade in's 1/4, but then goes
  // straight to phase 2, past the remaining fade-in frames and all 10 hold frames.
  g.group.mState |= uEffectVFR::Group::kEndMark;
  g.envelope() = {4, 10, 3, 0, 0, 0, 0, 0.0f};
  g.unit.stepFade(0, g.p(), &factor, g.group);
  EXPECT_FLOAT_EQ(factor, 0.25f);
  EXPECT_EQ(g.envelope().mPhase, 2);
  EXPECT_EQ(g.envelope().mCounter, 3);
  // Nothing to run through: factor 1 and done, the end one step later.
  StepFixture h(1);
  h.group.mFadeType = 1;
  // With all counts at 0 there is nothing to divide by, so the factor must come out as 1 and not
  // as NaN.
  h.envelope() = {0, 0, 0, 0, 0, 0, 0, 0.0f};
  EXPECT_EQ(h.unit.stepFade(0, h.p(), &factor, h.group), 0x40u);
  EXPECT_EQ(factor, 1.0f);
  EXPECT_EQ(h.unit.stepFade(0, h.p(), &factor, h.group), 0x1u);
}

TEST(EffectFade, ACurveFadeEndsAtItsLastZeroUnlessItLoops) {
  // Two float keys: 1 at frame 0, 0 at frame 2.
  auto curve = [](bool loop) {
    std::vector<u8> c(4 + 2 * 12, 0);
    put<u32>(c, 0, 2u | (loop ? 0x40000000u : 0u));
    put<u32>(c, 4, 0);
    put<f32>(c, 8, 1.0f);
    put<u32>(c, 16, 2);
    put<f32>(c, 20, 0.0f);
    return c;
  };
  for (bool loop : {false, true}) {
    StepFixture f(1);
    std::vector<u8> c = curve(loop);
    f.group.mFadeType = 3;
    f.group.mpFadeBlock = c.data();
    f.group.mFadeRoom = u32(c.size());
    // This flag makes the step evaluate the curve; the last case below leaves it out.
    f.p().mFlags = 0x400;
    f32 factor;
    bool ended = false;
    for (u32 age = 1; age <= 8 && !ended; ++age) {
      // The curve is sampled at the particle's age, which is set here because no pass runs to
      // raise it. Age 1 lies halfway between the keys and gives 0.5.
      f.p().mAge = age;
      ended = f.unit.stepFade(0, f.p(), &factor, f.group) & 0x1;
      if (age == 1 && !loop) {
        EXPECT_FLOAT_EQ(factor, 0.5f);
      }
      if (ended) {
        EXPECT_EQ(age, 2u);
      }
    }
    EXPECT_EQ(ended, !loop) << (loop ? "a looping curve never ends the particle"
                                     : "ends at the last key's 0");
  }
  // Without its flag the stored factor stands, unevaluated.
  StepFixture g(1);
  std::vector<u8> c = curve(false);
  g.group.mFadeType = 4;
  g.group.mpFadeBlock = c.data();
  g.group.mFadeRoom = u32(c.size());
  const f32 stored = 0.75f;
  // A curve fade keeps its factor as a plain float at the start of the envelope's place in the
  // record.
  std::memcpy(g.record + StepFixture::kEnvelope, &stored, 4);
  f32 factor;
  EXPECT_EQ(g.unit.stepFade(0, g.p(), &factor, g.group), 0u);
  EXPECT_FLOAT_EQ(factor, 0.75f);
  // No fade block: ends at once.
  g.group.mpFadeBlock = nullptr;
  EXPECT_EQ(g.unit.stepFade(0, g.p(), &factor, g.group), 0x1u);
  EXPECT_EQ(factor, 0.0f);
}

}  // namespace effectsteptest
