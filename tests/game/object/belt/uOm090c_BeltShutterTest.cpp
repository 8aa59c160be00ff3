// The belt shutter and the steel box: the shutter's rise under a heavy
// object and its drop once none is left, which objects count, the unbind
// zone, the knocked-down player, and the box's navigation block.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/flow/manager/sAreaHit.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/belt/uOm090b_SteelBox.h"
#include "game/object/belt/uOm090c_BeltShutter.h"
#include "game/object/uOmDisp.h"
#include "tests/game/object/NavMarkTestSupport.h"
#include "tests/game/object/setpiece/SetPieceFixture.h"

namespace {

using Shutter = uOm090c_BeltShutter;

// Gives the tests zones to stand units in, a way to move units between frames, and a reading of
// the shutter's height. A test calls giveZones before it touches a unit's zone pointers, moves
// units with place, and steps with zoneFrame so that a move is seen in the same frame.
class ShutterAndBox : public setpiece::Fixture {
protected:
  // Shapes 0-2 of a square zone of half size `half` about the unit, 200 high.
  template <class T> void giveZones(T& unit, u32 count, f32 half) {
    auto* shapes = new rAreaHitShape;
    for (u32 n = 0; n < count; ++n) {
      auto* box = new AHShapeBoxRotate;
      // The corners run round the square, neighbours differing in one coordinate; with half 100
      // they span -100 to 100 in x and z.
      box->setCorner(ZeVector3(-half, 0, -half), 0);
      box->setCorner(ZeVector3(-half, 0, half), 1);
      box->setCorner(ZeVector3(half, 0, half), 2);
      box->setCorner(ZeVector3(half, 0, -half), 3);
      box->mHeight = 200.0f;
      shapes->addShape(box);
    }
    // The unit's resource handle takes the shapes before the local reference is released, and
    // createZones comes last, once the shapes are in place.
    unit.mAreaHitShapeResource.set(shapes);
    shapes->release();
    unit.createZones();
  }
  // A frame with the zones brought up to date first, as the area-hit
  // system's pass runs before the units.
  void zoneFrame() {
    sAreaHit::get()->move();
    frame();
  }
  // A unit put somewhere, its world matrix with it (what the zones read).
  static void place(uCoord& unit, const ZeVector3& at) {
    unit.mPos = at;
    unit.updateLocalMatrix();
    unit.updateWorldMatrix();
  }
  static f32 heightOf(const Shutter& s) {
    // The cast gives null for any action other than cActMove, and also when none runs, so -1 marks
    // a shutter that is not moving.
    const auto* move = dynamic_cast<const Shutter::cActMove*>(s.getRunningAction());
    return move ? move->mHeight : -1.0f;
  }
};

TEST_F(ShutterAndBox, ASteelBoxLiftsTheShutterWhichDropsOnceTheZoneIsEmpty) {
  auto& shutter = make<Shutter>(ZeVector3(0, 0, 0), 0.0f, "shutter");
  giveZones(shutter, 3, 100.0f);
  ASSERT_NE(shutter.mpBoxZone, nullptr);
  EXPECT_EQ(shutter.mpBoxZone->mFlags, 0x03000000u);
  EXPECT_EQ(shutter.mpPlayerZone->mFlags, 0x03000010u);
  EXPECT_EQ(shutter.mpUnbindZone->mFlags, 0x03000030u);
  auto& box = make<uOm090b_SteelBox>(ZeVector3(5000, 0, 0), 0.0f, "box");
  for (s32 i = 0; i < 3; ++i) zoneFrame();
  EXPECT_EQ(shutter.mActionNo, Shutter::kActClosed);

  place(box, ZeVector3(20, 0, 0));
  zoneFrame();  // the wait sees it and asks to open
  std::vector<f32> heights;
  // Each frame adds 30, and the sixth step stops at the limit: 150 + 30 would be 180 but gives
  // 160. The seventh entry is -1 because the move has ended.
  for (s32 i = 0; i < 7; ++i) {
    zoneFrame();
    heights.push_back(heightOf(shutter));
  }
  EXPECT_EQ(heights, (std::vector<f32>{30, 60, 90, 120, 150, 160, -1})) << "six steps, then open";
  EXPECT_EQ(shutter.mActionNo, Shutter::kActOpen);

  place(box, ZeVector3(5000, 0, 0));
  // In this frame the open shutter finds its zone empty. Its height is not recorded, so the list
  // below begins with the first step down, 160 - 30 = 130, and ends with 10 cut to 0.
  zoneFrame();
  heights.clear();
  for (s32 i = 0; i < 7; ++i) {
    zoneFrame();
    heights.push_back(heightOf(shutter));
  }
  EXPECT_EQ(heights, (std::vector<f32>{130, 100, 70, 40, 10, 0, -1}));
  // Closed is 0 and open is 1; 2 is the rise between them and 3 the drop. A repeated or skipped
  // action would change this list.
  EXPECT_EQ(journal("shutter action"),
            (std::vector<std::string>{"shutter action 0", "shutter action 2", "shutter action 1", "shutter action 3",
                                      "shutter action 0"}));
}

TEST_F(ShutterAndBox, OnlyHeavyObjectsCount) {
  uOm090b_SteelBox box;
  uOm0034Dsp drumA;
  uOm0034DspB drumB;
  uOm0013 small;
  uOm0019 other;
  Shutter shutter;
  const struct {
    const uObjModel* mObject;
    bool mHeavy;
  } cases[] = {{&box, true}, {&drumA, true}, {&drumB, true}, {&small, false}, {&other, false}, {&shutter, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mObject->getDTI()->getName());
    EXPECT_EQ(Shutter::isHeavyObject(*c.mObject), c.mHeavy);
  }
  // A heavy object that is not drawn does not count.
  auto& s = make<Shutter>(ZeVector3(0, 0, 0));
  giveZones(s, 3, 100.0f);
  auto& inside = make<uOm090b_SteelBox>(ZeVector3(0, 0, 0));
  // Only the area-hit pass runs here, not a whole frame, so the zone knows the box while no unit
  // has acted on it.
  sAreaHit::get()->move();
  EXPECT_TRUE(s.isItemInZone());
  // No second pass follows, so the zone still holds the box; the answer changes because drawing is
  // checked when the question is asked.
  inside.setDraw(false);
  EXPECT_FALSE(s.isItemInZone());
}

TEST_F(ShutterAndBox, ABoundPlayerInTheBoxsZoneIsSentToIdle) {
  auto& box = make<uOm090b_SteelBox>(ZeVector3(0, 0, 0), 0.0f, "box");
  giveZones(box, 1, 100.0f);
  ASSERT_NE(box.mpUnbindZone, nullptr);
  EXPECT_EQ(box.mpUnbindZone->mFlags, 0x0B000030u);
  uPlayer* bound = player(0);
  uPlayer* free = player(1);
  place(*bound, ZeVector3(10, 0, 0));
  place(*free, ZeVector3(-10, 0, 0));
  // Both players stand inside the zone in the same action 5, so the 0x100 bit set below is the
  // only difference that can explain their different ends.
  for (uPlayer* p : {bound, free}) {
    p->requestAction(5, uPawn::kNetFlagLocal);
    p->stepAction();
  }
  bound->mStatus |= 0x100;
  zoneFrame();
  zoneFrame();
  EXPECT_EQ(bound->mActionNo, 0);
  EXPECT_EQ(free->mActionNo, 5) << "without the bound bit nothing";
  bound->mStatus &= ~0x100u;
}

TEST_F(ShutterAndBox, AKnockedDownPlayerLiesBesideTheShutterUntilHisMotionEnds) {
  auto& shutter = make<Shutter>(ZeVector3(100, 0, 200), 1.5707963f);
  uPlayer* p = player(2, ZeVector3(0, 0, 0));
  // Set before the action starts, so that the knock-down motion can reach its end within the
  // frames below.
  mbMotionsPlayOut = true;
  ASSERT_TRUE(p->startEventAction(&Shutter::cActPlHit::DTI, &shutter, 0));
  frame();
  // The mask has one bit per player number: player 2 gives 1 << 2 = 4.
  EXPECT_EQ(shutter.mHitPlayerMask, 0x4u);
  // (-40, 0, 40) turned by the shutter's quarter turn.
  const ZeMatrix& m = shutter.mWorldMat;
  // Row 0 of the matrix is the shutter's x axis and row 2 its z axis, so the offset follows the
  // shutter's facing. Reading them from the matrix keeps the check independent of the sense of the
  // turn.
  EXPECT_NEAR(p->mPos.x, 100 - 40 * m.m[0].x + 40 * m.m[2].x, 1e-3f);
  EXPECT_NEAR(p->mPos.z, 200 - 40 * m.m[0].z + 40 * m.m[2].z, 1e-3f);
  EXPECT_NEAR(p->getAngleY(), shutter.getAngleY(), 1e-5f);
  for (s32 i = 0; i < 4; ++i) frame();
  EXPECT_EQ(p->mActionNo, 0);
  EXPECT_EQ(shutter.mHitPlayerMask, 0u);
}

TEST_F(ShutterAndBox, TheSteelBoxClosesTheMeshUnderItAndOpensWhatItLeft) {
  cAIPathFinding* finder = navmarktest::navFinderWithRow();
  auto& box = make<uOm090b_SteelBox>(ZeVector3(150, 0, 50));
  frame();
  EXPECT_NEAR(box.mBox.m.m[3].y, 20.0f, 1e-5f);
  EXPECT_TRUE(box.mBox.h == ZeVector3(40, 40, 40));
  EXPECT_EQ(box.mNavBox.h.y, 20.0f);
  // At x 150 the box closes faces 2 and 3. Moved by 100 it closes 4 and 5, and since the whole
  // list is compared, a face left closed behind it would fail the second check.
  EXPECT_EQ(navmarktest::facesEnteredWith(*finder, 0), (std::vector<u32>{2, 3}));
  place(box, ZeVector3(250, 0, 50));
  frame();
  EXPECT_EQ(navmarktest::facesEnteredWith(*finder, 0), (std::vector<u32>{4, 5})) << "the old box given back";
  // Without an active path finder nothing is written.
  finder->mbEnable = false;
  EXPECT_FALSE(box.blockNavigation(true));
  // Enabled again so that the next refusal comes from the missing module and not from this flag.
  finder->mbEnable = true;
  sAI::get()->removeModule(&cAIPathFinding::DTI);
  EXPECT_FALSE(box.blockNavigation(true));
}

}  // namespace
