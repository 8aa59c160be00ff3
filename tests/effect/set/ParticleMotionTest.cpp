// The motion step of each relation kind over a few steps, the wind, the
// release of guided particles, and stage hits on a flat floor: bounces,
// landings, the hit wait and the kinds that never test.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/unit/sUnit.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "tests/effect/UnitHeapRefused.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tests/effect/set/ParticlePool.h"
#include "tools/effect/EffectKit.h"
#include "tests/geometry/collision/sCollisionQueryFixture.h"
#include "tools/collision/SbcTestMeshes.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;
using effectset::MoveRecord;
using effectset::Particle;

// A unit that counts its bounce and landing hooks.
class HookUnit : public U {
public:
  // This adds up hook codes, not calls: with code 3, one bounce gives 3 and a second would give 6.
  // A total therefore shows both that the right code arrived and that it came once.
  void bounceHook(u32 code, const ZeVector3&, const ZeVector3&) override { bounces += code; }
  void landingHook(u32 code, const ZeVector3&, const ZeVector3&) override { landings += code; }
  u32 bounces = 0, landings = 0;
};

// One particle of `kind` with its relation block at 96, at `start`.
struct MotionFixture {
  effecttest::RandomTableScope tables;
  effecttest::ParticlePool pool{1, 256};
  // Zeroed records mean that whatever a test does not write is 0: no hit flags, no wait, release
  // mode 0.
  std::vector<u8> relation = std::vector<u8>(320, 0), hit = std::vector<u8>(24, 0);
  HookUnit unit;
  ElementWork& e = pool.element;
  Particle* p;
  // The offset 96 given to the element has to match the one in move(), or tests would write their
  // move record where the step does not read it.
  MotionFixture(u8 kind, ZeVector3 start = {0, 0, 0}) {
    e.mRelationKind = kind;
    e.mRelationOffset = 96;
    e.mpRelationParam = relation.data();
    relation[U::kRotOrder] = 6;
    // Draws made by the unit advance the element's counter, which the orbit test reads.
    unit.mpRandomCounter = &e.mRandomCounter;
    p = U::takeParticle(&e);
    // Both position buffers get the start, so it does not matter which one the first step takes as
    // its previous position.
    for (auto& slot : p->mPos) slot[0] = start.x, slot[1] = start.y, slot[2] = start.z;
  }
  // The view is unchecked: T has to suit the kind given to the constructor, and after a release
  // the same bytes hold another record.
  template <class T>
  T& move() {
    return *p->block<T>(96);
  }
  // One step: the buffer flips, then the motion.
  u32 step() {
    // The flip has to come before the motion, because pos() reads the buffer that is current
    // afterwards.
    p->mBuffer ^= 1;
    ++p->mAge;
    return unit.moveParticle(&e, p);
  }
  const f32* pos() const { return p->mPos[p->mBuffer & 1]; }
};

void setVec(f32 out[3], f32 x, f32 y, f32 z) { out[0] = x, out[1] = y, out[2] = z; }

TEST(ParticleMotion, FreeParticlesIntegrateTheirVelocity) {
  {
    MotionFixture f(effectset::kLinear);
    auto& m = f.move<effectset::LinearMove>();
    m.mHitState = MoveRecord::kHitFree;
    setVec(m.mVelocity, 0, 5, 0);
    setVec(m.mAcceleration, 0, -1, 0);
    // The position moves before the velocity changes: steps of 5, 4 and 3 add up to 5, 9 and 12.
    for (f32 y : {5.0f, 9.0f, 12.0f}) {
      EXPECT_EQ(f.step(), U::kMoveFree);
      EXPECT_FLOAT_EQ(f.pos()[1], y) << "Linear, gravity 1";
    }
  }
  {
    MotionFixture f(effectset::kDamped);
    auto& m = f.move<effectset::DampedMove>();
    m.mHitState = MoveRecord::kHitFree;
    setVec(m.mVelocity, 10, 0, 0);
    m.mDamping = 0.8f;
    m.mFallAccel = 0.5f;
    // Damping scales the velocity after the move, so x gains 10, 8 and 6.4. The fall speed grows
    // by 0.5 a step from 0, so y drops by 0, 0.5 and 1.
    const f32 expected[3][2] = {{10, 0}, {18, -0.5f}, {24.4f, -1.5f}};
    for (const auto& at : expected) {
      f.step();
      EXPECT_NEAR(f.pos()[0], at[0], 1e-4f) << "Damped";
      EXPECT_NEAR(f.pos()[1], at[1], 1e-4f) << "with its fall";
    }
  }
  // Both states hold the particle in place in spite of its velocity; they differ in the result,
  // where dying reports kMoveDie.
  for (u8 state : {MoveRecord::kHitStopped, MoveRecord::kHitDie}) {
    MotionFixture f(effectset::kLinear, {1, 2, 3});
    auto& m = f.move<effectset::LinearMove>();
    m.mHitState = state;
    setVec(m.mVelocity, 5, 5, 5);
    EXPECT_EQ(f.step(), state == MoveRecord::kHitDie ? U::kMoveDie : 0u);
    EXPECT_EQ(f.pos()[0], 1.0f) << "a resting or dying particle stays";
  }
  MotionFixture f(effectset::kRelationUnset, {1, 2, 3});
  EXPECT_EQ(f.step(), 0u) << "a kind above 10";
  EXPECT_EQ(f.pos()[2], 3.0f);
}

TEST(ParticleMotion, TheWindPushesOrBlends) {
  // With follow 1 the wind adds force x rate to each move, 4 x 0.5 = 2, without building up. With
  // follow 2 the velocity closes a share of its gap to the force after the move: 0, then 8 x 0.25
  // = 2, then 2 + 6 x 0.25 = 3.5, so x is 0, 2, 5.5. A rate of 0 leaves the particle still.
  struct Case {
    u8 follow;
    f32 rate;
    ZeVector3 force;
    f32 x[3];
  } cases[] = {{1, 0.5f, {4, 0, 0}, {2, 4, 6}}, {2, 0.25f, {8, 0, 0}, {0, 2, 5.5f}}, {2, 0, {8, 0, 0}, {0, 0, 0}}};
  for (const Case& c : cases) {
    MotionFixture f(effectset::kLinear);
    f.e.mSourceBytes[3] = c.follow;
    f.unit.mForceVec = c.force;
    auto& m = f.move<effectset::LinearMove>();
    m.mHitState = MoveRecord::kHitFree;
    m.mWindRate = c.rate;
    for (f32 x : c.x) {
      f.step();
      EXPECT_FLOAT_EQ(f.pos()[0], x) << "wind-follow " << int(c.follow) << " rate " << c.rate;
    }
  }
}

TEST(ParticleMotion, FixedParticlesFollowTheirSpawnRecord) {
  MotionFixture f(effectset::kFixed);
  // The element keeps a pointer to this array, so it has to outlive the steps.
  f32 first[3] = {0, 0, 5};
  f.e.mpSpawnOffsets = reinterpret_cast<const u8*>(first);
  setVec(f.p->block<f32>(96), 1, 2, 3);
  // The place is the element's matrix applied to the shared offset plus the particle's own: x =
  // 100 + 0 + 1 and z = 5 + 3.
  f.e.mWorldMatrix[12] = 100;
  EXPECT_EQ(f.step(), 0u);
  EXPECT_FLOAT_EQ(f.p->mPos[0][0], 101);
  EXPECT_FLOAT_EQ(f.p->mPos[1][2], 8) << "both buffers";
  // The same move called with true reports a position-only result, where the step above reported
  // 0.
  EXPECT_EQ(f.unit.moveFixed(&f.e, f.p, true), U::kMovePositionOnly);
}

TEST(ParticleMotion, AnOrbitLeavesByItsReleaseMode) {
  // Mode 0 lets go of the particle once its countdown has run out; mode 2 keeps it guided under
  // the same countdown.
  for (u8 mode : {0, 2}) {
    MotionFixture f(effectset::kOrbit);
    f.relation[20] = mode;
    f.unit.mPos = ZeVector3(0, 0, 0);
    auto& m = f.move<effectset::OrbitMove>();
    m.mHitState = MoveRecord::kHitFree;
    m.mChannels = MoveRecord::kChannelGuided;
    setVec(m.mOffset, 3, 0, 0);
    // A countdown of 0 makes the release due in this very step.
    m.mCountdown = 0;
    EXPECT_EQ(f.step() & U::kMoveNormal, U::kMoveNormal);
    EXPECT_FLOAT_EQ(f.pos()[0], 3) << "on the orbit";
    const bool released = !(f.move<MoveRecord>().mChannels & MoveRecord::kChannelGuided);
    EXPECT_EQ(released, mode == 0) << "mode " << int(mode);
    if (released) {
      // The release turns the block into a linear record in place, so from here on m no longer
      // describes these bytes.
      const auto& free = f.move<effectset::LinearMove>();
      // The particle went from 0 to 3 in this step, and that distance becomes its velocity, so the
      // next step carries it on to 6.
      EXPECT_FLOAT_EQ(free.mVelocity[0], 3) << "the step's displacement";
      EXPECT_FLOAT_EQ(free.mSpeed, 3);
      EXPECT_EQ(f.e.mRandomCounter, 3u) << "acceleration, gravity and wind draws";
      f.step();
      EXPECT_FLOAT_EQ(f.pos()[0], 6) << "then free flight";
    }
  }
}

TEST(ParticleMotion, HitsOnAFloorBounceOrLand) {
  sCollisionTest::Stage stage;
  stage.add(SbcTestMeshes::floor());
  // A bounce takes flag 0x1 and a bounce left. The other rows have none left and land, and their
  // flags choose whether the particle dies, rests or flies on.
  struct Case {
    const char* what;
    u32 hitFlags;
    s16 bounces;
    u32 result;
    u8 state;
  } cases[] = {
      {"a bounce", 0x1, 1, U::kMoveFree | U::kMoveHit | U::kMoveBounced, MoveRecord::kHitOn},
      {"a landing that dies", 0x2 | 0x8 | 0x20 | 0x10, 0, U::kMoveFree | 0x1E, MoveRecord::kHitDie},
      {"a landing that rests", 0x4, 0, U::kMoveFree | U::kMoveHit, MoveRecord::kHitStopped},
      {"a plain landing", 0x0, 0, U::kMoveFree | U::kMoveHit, MoveRecord::kHitFree},
  };
  for (const Case& c : cases) {
    MotionFixture f(effectset::kLinearHit, {0, 3, 0});
    f.e.mpHitParam = f.hit.data();
    // The hit record is raw bytes: flags at 0, radius at 4, wait at 8 and the two hook codes at 10
    // and 11. Copying with memcpy avoids reading them through a wrongly typed pointer.
    std::memcpy(&f.hit[0], &c.hitFlags, 4);
    const f32 radius = 1.0f;
    std::memcpy(&f.hit[4], &radius, 4);
    const u16 wait = 2;
    std::memcpy(&f.hit[8], &wait, 2);
    f.hit[10] = 3;  // bounce hook code
    f.hit[11] = 5;  // landing hook code
    auto& m = f.move<effectset::LinearMove>();
    m.mHitState = MoveRecord::kHitOn;
    m.mBouncesLeft = c.bounces;
    m.mBounceFactor = 0.6f;
    setVec(m.mVelocity, 3, -4, 0);
    EXPECT_EQ(f.step(), c.result) << c.what;
    EXPECT_EQ(m.mHitState, c.state) << c.what;
    // Every kind of hit starts the wait from the record.
    EXPECT_EQ(m.mHitWait, 2) << c.what;
    if (c.bounces) {
      // The floor turns (3, -4) into (3, 4), and the factor 0.6 makes that (1.8, 2.4).
      EXPECT_NEAR(m.mVelocity[0], 1.8f, 1e-4f) << "reflected, times the factor";
      EXPECT_NEAR(m.mVelocity[1], 2.4f, 1e-4f);
      EXPECT_NEAR(f.pos()[1], radius + 0.1f, 1e-4f) << "put above the hit by r + 0.1";
      EXPECT_EQ(f.unit.bounces, 3u);
      EXPECT_EQ(m.mBouncesLeft, 0);
    } else {
      // One call with code 5; a second call would make it 10.
      EXPECT_EQ(f.unit.landings, 5u) << c.what;
    }
  }
  // During the hit wait the particle passes through the floor.
  MotionFixture f(effectset::kLinearHit, {0, 3, 0});
  f.e.mpHitParam = f.hit.data();
  auto& m = f.move<effectset::LinearMove>();
  m.mHitState = MoveRecord::kHitOn;
  m.mHitWait = 1;
  // The fall from 3 to -7 crosses the floor, so the particle would be stopped on the way if the
  // hit test ran.
  setVec(m.mVelocity, 0, -10, 0);
  EXPECT_EQ(f.step(), U::kMoveFree);
  EXPECT_FLOAT_EQ(f.pos()[1], -7);
  EXPECT_EQ(m.mHitWait, 0);
  // Guided particles with hit flag 0x100 never test.
  MotionFixture g(effectset::kOrbitHit, {0, 3, 0});
  g.e.mpHitParam = g.hit.data();
  const u32 noGuidedHits = 0x100;
  std::memcpy(&g.hit[0], &noGuidedHits, 4);
  // Mode 2 keeps the particle guided, which is the state that flag 0x100 exempts from hits.
  g.relation[20] = 2;
  auto& o = g.move<effectset::OrbitMove>();
  o.mHitState = MoveRecord::kHitOn;
  o.mChannels = MoveRecord::kChannelGuided;
  setVec(o.mOffset, 0, -50, 0);
  EXPECT_EQ(g.step(), U::kMoveNormal);
  EXPECT_FLOAT_EQ(g.pos()[1], -50) << "through the floor, still guided";
}

// A bounce makes the element's first child list at the hit, on the unit's
// own move line with its time factor; with the "Unit" heap full the child
// is skipped and the particle bounces all the same.
TEST(ParticleMotion, ABounceMakesItsChildOnTheUnitsLineOrSkipsIt) {
  sCollisionTest::Stage stage;
  stage.add(SbcTestMeshes::floor());
  sUnit units;
  sEffect effects;
  effectkit::SetList l;
  l.sets.resize(1);
  l.entries.resize(1);
  rEffectSetDataList child;
  // An ASSERT, since without a loaded list no child could be made and the checks below would mean
  // nothing.
  ASSERT_TRUE(effecttest::loadBytes(child, effectkit::buildSetDataList(l)));
  rEffectSetData::ResourceLinks links;
  links.mpChild[0] = &child;
  constexpr u32 kLine = 12;
  // The second pass repeats the bounce with the heap full. The result has to contain the bounce
  // both times; only the number of children differs.
  for (bool refused : {false, true}) {
    MotionFixture f(effectset::kLinearHit, {0, 3, 0});
    f.e.mpHitParam = f.hit.data();
    f.e.mpLinks = &links;
    f.hit[0] = 0x1;  // bounce
    f.unit.mDeltaTimeCoef = 0.5f;
    // The unit has to be on a line before the bounce, because the child takes its line from it.
    ASSERT_TRUE(f.unit.setMoveLineProperty(kLine));
    auto& m = f.move<effectset::LinearMove>();
    m.mHitState = MoveRecord::kHitOn;
    m.mBouncesLeft = 1;
    m.mBounceFactor = 0.6f;
    setVec(m.mVelocity, 3, -4, 0);
    u32 result;
    {
      // The heap is full only while this block runs, so the step is refused its child but the
      // search below works under normal conditions.
      std::unique_ptr<effecttest::UnitHeapRefused> full(refused ? new effecttest::UnitHeapRefused : nullptr);
      result = f.step();
    }
    EXPECT_NE(result & U::kMoveBounced, 0u) << (refused ? "heap full" : "heap free");
    std::vector<uEffectEdit*> made;
    // The parent is on this line too, so the search skips it and keeps the other units of its
    // class.
    for (cUnit* u = units.getLine(kLine)->getTop(); u; u = u->mpNext)
      if (auto* edit = u->castTo<uEffectEdit>(); edit && edit != &f.unit) made.push_back(edit);
    ASSERT_EQ(made.size(), refused ? 0u : 1u);
    if (!refused) {
      EXPECT_EQ(made[0]->mDeltaTimeCoef, 0.5f);
      EXPECT_EQ(made[0]->getSetDataList(), &child);
      EXPECT_NEAR(made[0]->mPos.y, 0.0f, 1e-3f) << "made at the hit";
      made[0]->setMoveLineProperty(63);
      delete made[0];
    }
    // The parent is a member of the fixture and ends with this pass, so it has to leave the line
    // as well.
    ASSERT_TRUE(f.unit.setMoveLineProperty(63));
  }
  // Unlinks the stack object before links and child are destroyed.
  links.mpChild[0] = nullptr;
}

}  // namespace
