// The sweeping laser trap: its zone and path from the placement, one sweep
// timed at 1/16 s steps (the delay, the beam's effects and place, the
// scorch marks, the nodes, the sleep), and the sleeps a player hit and a
// short path lead to.
#include <cmath>

#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/object/uOma00b_LaserArea.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/object/laser/LaserTestSupport.h"

// The trap without its files.
class tLaserArea : public uOma00b_LaserArea {
  ZE_DTI_DECLARE(tLaserArea)
public:
  u32 getResourceCount() override { return 0; }
};
ZE_DTI_DEFINE(tLaserArea, uOma00b_LaserArea, 0, 0x7Fa00b00u)
// A unit of the players' kind byte (0x01) and one of the objects' (0x06).
class tStruckPlayer : public tLaserWall {
  ZE_DTI_DECLARE(tStruckPlayer)
};
ZE_DTI_DEFINE(tStruckPlayer, tLaserWall, 0, 0x01fe0000u)
class tStruckObject : public tLaserWall {
  ZE_DTI_DECLARE(tStruckObject)
};
ZE_DTI_DEFINE(tStruckObject, tLaserWall, 0, 0x06fe0000u)

namespace {

using Trap = uOma00b_LaserArea;

sNoxEffect::EffectKey trapKey(u32 number) { return effecttest::keyOf(1, 0, Trap::kEffectStage, number); }

class LaserArea : public lasertest::World {
protected:
  void SetUp() override {
    World::SetUp();
    for (u32 n : {Trap::kEffectBeam, Trap::kEffectSpot, Trap::kEffectTravel, Trap::kEffectScorch, Trap::kEffectEmber})
      effecttest::addListUnderRoot(trapKey(n));
    sFps::get()->mDeltaSec = 1.0f / 16.0f;
  }
  struct Point {
    ZeVector3 mPos;
    f32 mSec;
    f32 mHitRad;
  };
  // A trap on projector 0 with the path, placed as its record places it.
  tLaserArea& trap(std::initializer_list<Point> points, f32 sleepSec = 2.5f) {
    tLaserArea& t = make<tLaserArea>(ZeVector3(0, 0, 9700), 0.0f, "trap");
    ZeArray list;
    for (const Point& p : points) {
      auto* pos = new Trap::Pos;
      pos->mPos = p.mPos;
      pos->mSec = p.mSec;
      pos->mHitRad = p.mHitRad;
      list.push(pos);
    }
    t.setPosList(list);
    list.deleteAll();
    t.mSleepSec = sleepSec;
    t.mProjector = 0;
    return t;
  }
  static u32 played(u32 number) { return u32(effecttest::listedOf(trapKey(number)).size()); }
  static std::vector<ZeVector3> placesOf(u32 number) {
    std::vector<ZeVector3> out;
    for (uNoxEffect* e : effecttest::listedOf(trapKey(number))) out.push_back(e->mPos);
    return out;
  }
};

TEST_F(LaserArea, TheZoneComesFromARotatedBoxOnlyAndThePathIsCopiedAndCut) {
  tLaserArea& t = make<tLaserArea>(ZeVector3(0, 0, 9700), 0.5f, "trap");
  AHShapeSphere sphere;
  t.setZoneShape(&sphere);
  EXPECT_EQ(t.mpZone, nullptr) << "a sphere makes no zone";
  // The flag byte chooses the zone's word; the window turns against the yaw.
  for (const bool angled : {false, true}) {
    AHShapeBoxRotate box;
    box.setCorner(ZeVector3(-150, 0, 150), 0);
    box.setCorner(ZeVector3(150, 0, 150), 1);
    box.setCorner(ZeVector3(150, 0, -150), 2);
    box.setCorner(ZeVector3(-150, 0, -150), 3);
    box.AngleFlag = angled;
    box.CheckAngle = 1.25f;
    box.CheckRange = 0.75f;
    t.setZoneShape(&box);
    ASSERT_NE(t.mpZone, nullptr);
    EXPECT_EQ(t.mpZone->mFlags, angled ? 0x03200010u : 0x03000010u);
    EXPECT_FLOAT_EQ(t.mpZone->mCheckAngle, 1.25f - 0.5f);
    EXPECT_FLOAT_EQ(t.mpZone->mCheckRange, 0.75f);
  }

  // Copies, entries of other classes skipped; past 255 points cut, counted.
  ZeArray list;
  auto* first = new Trap::Pos;
  first->mPos = ZeVector3(10, 20, 30);
  first->mSec = 0.25f;
  first->mHitRad = 40.0f;
  list.push(first);
  list.push(new AHShapeSphere);
  t.setPosList(list);
  ASSERT_EQ(t.getPosCount(), 1u);
  EXPECT_NE(t.getPos(0), first) << "the trap keeps its own copy";
  EXPECT_EQ(t.getPos(0)->mPos, first->mPos);
  EXPECT_FLOAT_EQ(t.getPos(0)->mSec, 0.25f);
  EXPECT_FLOAT_EQ(t.getPos(0)->mHitRad, 40.0f);
  for (u32 n = 0; n < 300; ++n) list.push(new Trap::Pos);
  t.setPosList(list);
  EXPECT_EQ(t.getPosCount(), Trap::kPosMax);
  EXPECT_EQ(t.getCutPaths(), 1u);
  list.deleteAll();

  const struct {
    u8 mProjector;
    ZeVector3 mAt;
  } projectors[] = {{0, {-1195, 2820, 10890}}, {1, {1080, 2820, 10890}}, {2, {0, 0, 0}}, {255, {0, 0, 0}}};
  for (const auto& p : projectors) {
    t.mProjector = p.mProjector;
    EXPECT_EQ(t.getProjectorPos(), p.mAt) << int(p.mProjector);
  }
}

// Points stamped 0.5, 1.5 and 1.5: a 0.5 s delay, a 600 segment of 1.0 s,
// then one of no time, which lasts a step; then the 2.5 s sleep.
TEST_F(LaserArea, ASweepRunsItsPathLeavesScorchMarksAndSleeps) {
  const ZeVector3 s(-300, 0, 10000), e(300, 0, 10000);
  tLaserArea& t = trap({{s, 0.5f, 60.0f}, {e, 1.5f, 100.0f}, {e, 1.5f, 100.0f}});
  frame();
  ASSERT_EQ(t.mActionNo, Trap::kActWait);
  EXPECT_FALSE(t.isSweeping());
  EXPECT_FALSE(t.isBusy());
  // Something in the zone: the host starts the sweep.
  AHShapeBoxRotate box;
  t.setZoneShape(&box);
  ASSERT_NE(t.mpZone, nullptr);
  t.mpZone->mResult = cAreaHit::kResultPlayer;
  frame();
  t.mpZone->mResult = 0;
  frame();
  ASSERT_EQ(t.mActionNo, Trap::kActLaser);
  EXPECT_TRUE(t.isBusy());
  // The delay: nothing shows; the last 0.1 s of it already count as sweeping.
  u32 steps = 1;
  while (!t.isSweeping() && steps < 20) {
    EXPECT_EQ(played(Trap::kEffectBeam), 0u);
    frame();
    ++steps;
  }
  EXPECT_EQ(steps, 7u) << "sweeping from 0.1 s before the beam";
  while (!played(Trap::kEffectBeam) && steps < 20) {
    frame();
    ++steps;
  }
  EXPECT_EQ(steps, 9u) << "the beam after the 0.5 s delay";
  EXPECT_EQ(played(Trap::kEffectSpot), 1u);
  EXPECT_EQ(played(Trap::kEffectTravel), 1u);

  // The beam from the projector toward the spot, scaled to its length.
  const ZeVector3 projector(-1195, 2820, 10890);
  const ZeVector3 ray = t.mSpot - projector;
  const uNoxEffect* beam = t.getEffect(Trap::kEffBeam);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->mPos, projector);
  EXPECT_NEAR(beam->mScale.x, ray.length() * 0.01f, 1e-3f);
  EXPECT_NEAR(cSub::wrapAngle(beam->getAngle().y - cSub::yawOfVector(ray) - cSub::kPi / 2), 0.0f, 1e-4f);
  EXPECT_NEAR(beam->getAngle().x, 0.0f, 1e-6f);
  EXPECT_NEAR(cSub::wrapAngle(beam->getAngle().z + cSub::pitchOfVector(ray)), 0.0f, 1e-4f);
  // The strip lies along its unit's -x: turned by the angles in the unit's
  // own order it runs down the ray to the spot.
  ZeMatrix turn;
  ZeMatrix::makeEulerOrder(turn, beam->getOrder(), beam->getAngle());
  const ZeVector3 along(-turn.m[0].x, -turn.m[0].y, -turn.m[0].z), unit = ray * (1.0f / ray.length());
  EXPECT_GT(along.dot(unit), 0.999f) << along.x << " " << along.y << " " << along.z << " order " << beam->getOrder()
                                     << " ray " << unit.x << " " << unit.y << " " << unit.z;
  EXPECT_EQ(t.getEffect(Trap::kEffSpot)->mPos, t.mSpot);
  EXPECT_EQ(t.getEffect(3), nullptr);
  // The travel effect at the spot, emitting on along the sweep (east).
  const uNoxEffect* travel = t.getEffect(Trap::kEffTravel);
  ASSERT_NE(travel, nullptr);
  EXPECT_EQ(travel->mPos, t.mSpot);
  EXPECT_NEAR(travel->mPlaceDir.x, 1.0f, 1e-5f);
  EXPECT_NEAR(std::fabs(travel->mPlaceDir.y) + std::fabs(travel->mPlaceDir.z), 0.0f, 1e-5f);
  // The nodes: capsules from the projector to the spot, radius 20; sphere 1
  // at the spot with the start point's radius.
  ASSERT_EQ(t.mHit.getUsedCount(), 4u);
  const s32 params[4] = {0x1E0010, 0x1E0010, 0x1E0011, 0x1E0011};
  const u32 values[4] = {15, 15, 560, 560};
  for (u32 n = 0; n < 4; ++n) {
    const cHit::Node* node = t.mHit.getNode(n);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->mShape, n % 2 ? u32(cNoxTree::kShapeSphere) : u32(cNoxTree::kShapeCapsule)) << n;
    EXPECT_EQ(node->getHitParamId(), params[n]) << n;
    EXPECT_EQ(node->mAttackMask, values[n]) << n;
    EXPECT_EQ(node->mDamageMask, 0u) << n;
    EXPECT_EQ(node->getOffset(n % 2 ? 0 : 1), t.mSpot) << n;
  }
  EXPECT_EQ(t.mHit.getNode(0)->getOffset(0), projector);
  EXPECT_FLOAT_EQ(t.mHit.getNode(0)->mRadius, 20.0f);
  EXPECT_FLOAT_EQ(t.mHit.getNode(1)->mRadius, 60.0f);

  // 37.5 a step: a scorch pair every 150 of travel, at the last trail point.
  while (t.mPosIndex == 0 && steps < 60) {
    frame();
    ++steps;
  }
  EXPECT_EQ(steps, 9u + 15u) << "the 600 segment lasts 1.0 s: 16 steps from the beam's";
  const std::vector<ZeVector3> marks = placesOf(Trap::kEffectScorch);
  ASSERT_EQ(marks.size(), 3u);
  for (u32 n = 0; n < 3; ++n) EXPECT_NEAR((marks[n] - s).length(), 150.0f * f32(n), 1e-2f) << n;
  EXPECT_EQ(played(Trap::kEffectEmber), 3u);
  frame();  // the 1.5-1.5 segment: one step
  frame();  // no segment left: the sleep is asked for
  EXPECT_EQ(t.mActionNo, Trap::kActSleep);
  frame();
  EXPECT_EQ(t.getEffect(Trap::kEffBeam), nullptr) << "the beam goes with the sweep";
  EXPECT_EQ(t.mHit.getUsedCount(), 0u);
  EXPECT_TRUE(t.isBusy());
  EXPECT_FALSE(t.isSweeping());
  // 2.5 s of sleep (40 steps, the first in the frame it began), then the
  // wait again.
  for (u32 n = 0; n < 39; ++n) frame();
  EXPECT_EQ(t.mActionNo, Trap::kActSleep) << "woken before its 2.5 s";
  frame();
  EXPECT_EQ(t.mActionNo, Trap::kActWait);
  EXPECT_FALSE(t.isBusy());
}

// A path of one point falls back to the wait at once; a sweep that struck a
// player sleeps 8 s longer, one that struck anything else does not;
// segments under 120 leave no scorch mark.
TEST_F(LaserArea, APlayerHitSleepsLongerAndShortPathsLeaveNoMarks) {
  tLaserArea& lone = trap({{ZeVector3(0, 0, 10000), 0.0f, 100.0f}});
  lone.requestAction(Trap::kActLaser, 0, nullptr, -1, 0);
  frame();
  frame();
  EXPECT_EQ(lone.mActionNo, Trap::kActWait) << "one point never sweeps";
  EXPECT_EQ(played(Trap::kEffectBeam), 0u);
  lone.kill();

  uObjModel* player = &make<tStruckPlayer>(ZeVector3(150, 0, 10000));
  uObjModel* object = &make<tStruckObject>(ZeVector3(150, 0, 10000));
  const struct {
    uObjModel* mpStruck;
    s32 mSleep;
    f32 mSeconds;
  } cases[] = {{player, Trap::kActSleepHit, 2.5f + 8.0f}, {object, Trap::kActSleep, 2.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mSleep);
    // Three 100-long segments of 0.25 s each.
    tLaserArea& t = trap({{ZeVector3(0, 0, 10000), 0.0f, 100.0f},
                          {ZeVector3(100, 0, 10000), 0.25f, 100.0f},
                          {ZeVector3(200, 0, 10000), 0.5f, 100.0f},
                          {ZeVector3(300, 0, 10000), 0.75f, 100.0f}});
    t.requestAction(Trap::kActLaser, 0, nullptr, -1, 0);
    frame();
    frame();
    ASSERT_EQ(t.mActionNo, Trap::kActLaser);
    // The last hit pass struck the unit.
    cHit::Node* node = t.mHit.getNode(1);
    ASSERT_NE(node, nullptr);
    cAtkParam::HitUnit* struck = node->getAtkParam()->getHitUnit(0);
    struck->mpUnit = c.mpStruck;
    struck->mPos = c.mpStruck->mPos;
    cHit::onAttackHit(node, c.mpStruck);
    for (u32 n = 0; n < 20 && t.mActionNo == Trap::kActLaser; ++n) frame();
    frame();
    ASSERT_EQ(t.mActionNo, c.mSleep);
    EXPECT_FLOAT_EQ(t.mDuration, c.mSeconds);
    EXPECT_EQ(played(Trap::kEffectScorch), 0u) << "every segment under 120";
    t.kill();
  }
}

}  // namespace
