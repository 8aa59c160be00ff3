// Stage 500's copy of the courtyard on the GL backend: the dock's crane,
// its two containers, the hoists, the battery and its switch stand placed
// in object list 40, and the stage hands the crane its containers. Asked
// for its set-up (which the stage asks for at progress 10250 4.5 s in; the
// case asks at once, the crane still waiting), the crane carries container
// 1 from over station 3 across to place A and sets it down there, then
// waits at station 6: the container's and the gantry's joints end where
// the pose table puts them, its ladders on the gantry's legs, and the
// pixels change where the container hung and where it stands. With the
// battery's switch on, its six shells leave the rack. The pictures stay in
// the build folder to be looked at.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOm0926_Container.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOm092f.h"
#include "game/object/uOmLadderV.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageDock.h"

namespace {

class DockGl : public demogl::DemoStagePlayGl {
protected:
  template <class Kind>
  static Kind* placed(s16 setNo) {
    uNoxModel* unit = sObjModel::get()->findBySetNo(u8(stagetool::kDockGroup), setNo);
    return unit ? unit->castTo<Kind>() : nullptr;
  }
  static ZeVector3 jointAt(uNoxModel* unit, s32 joint) {
    const ZeMatrix& m = unit->getJointMatrix(joint);
    return ZeVector3(m.m[3].x, m.m[3].y, m.m[3].z);
  }
};

TEST_F(DockGl, TheCraneSetsContainerOneDownOnPlaceAAndWaitsAtItsWestStation) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kDockStage, 10250, &mClock));
  frames(10);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  auto* crane = placed<uOm0927_Crane>(stagetool::kDockCraneSetNo);
  auto* first = placed<uOm0926_Container>(stagetool::kDockContainerSetNos[0]);
  auto* second = placed<uOm0926_Container>(stagetool::kDockContainerSetNos[1]);
  ASSERT_TRUE(crane && first && second) << "the crane and its containers are not placed in list 40";
  EXPECT_NE(placed<uOm0924_Container>(stagetool::kDockHoistSetNos[0]), nullptr) << "hoist 130";
  EXPECT_NE(placed<uOm0924_Container>(stagetool::kDockHoistSetNos[1]), nullptr) << "hoist 131";
  EXPECT_NE(placed<uOm092f>(stagetool::kDockBatterySetNo), nullptr) << "the battery";
  EXPECT_NE(placed<uOmSwitch>(stagetool::kDockSwitchSetNo), nullptr) << "the battery's switch";
  ASSERT_EQ(crane->mActionNo, uOm0927_Crane::kActWaitInit) << "the crane does not wait for its containers";

  EXPECT_EQ(crane->getContainer(1), first) << "the stage has not handed the crane container 1";
  EXPECT_EQ(crane->getContainer(2), second) << "the stage has not handed the crane container 2";
  const stagetool::CraneMotionPlan setUp = stagetool::craneMotionPlan(9);
  f32 hung[3], onA[3];
  stagetool::dockContainerAt(setUp, 0.0f, hung);
  stagetool::dockContainerAt(setUp, f32(setUp.mFrames), onA);
  const ZeVector3 hungAt(hung[0], hung[1], hung[2]), aAt(onA[0], onA[1], onA[2]);
  const ZeVector3 before = jointAt(first, 1);
  EXPECT_LT((before - hungAt).length(), 1.0f) << "container 1 does not hang from the waiting crane: " << before.x
                                              << " " << before.y << " " << before.z;
  // From the south, over the yard's middle.
  const ZeVector3 eye(0.0f, 1300.0f, -2100.0f), at(0.0f, 200.0f, 0.0f);
  const ZeVector3 boxMiddle(0.0f, heldModels::kDockContainerHeight / 2, 0.0f);
  std::vector<u8> waiting = captureHeld(eye, at, 12, "dock_waiting", &mW, &mH);
  ASSERT_FALSE(waiting.empty());

  crane->requestAction(uOm0927_Crane::kActMoveInit, 1, nullptr, -1, 0);
  ASSERT_TRUE(framesUntil(600, [&] { return crane->mSpot1 == uOm0927_Crane::kSpotA; })) << "no spot A";
  EXPECT_EQ(crane->mbFirstStart, 0);
  ASSERT_TRUE(framesUntil(300, [&] { return crane->mCraneState == 3; })) << "state " << crane->mCraneState;
  std::vector<u8> set = captureHeld(eye, at, 6, "dock_set_down", &mW, &mH);
  ASSERT_EQ(set.size(), waiting.size());
  const ZeVector3 after = jointAt(first, 1), gantry = jointAt(crane, heldModels::kCraneGantryJoint);
  std::printf("container 1 %.0f %.0f %.0f -> %.0f %.0f %.0f, gantry x %.0f\n", before.x, before.y, before.z, after.x,
              after.y, after.z, gantry.x);
  EXPECT_LT((after - aAt).length(), 1.0f) << "container 1 is not on A";
  EXPECT_NEAR(gantry.x, stagetool::kDockStation6X, 1.0f) << "the gantry is not at station 6";
  // The ladders ride the gantry's legs.
  for (s32 k = 0; k < 2; ++k) {
    uOmLadderV* ladder = crane->getLadder(k);
    ASSERT_NE(ladder, nullptr);
    const ZeVector3 foot = jointAt(ladder, -1), leg = jointAt(crane, heldModels::kCraneLadderJoints[k]);
    EXPECT_LT((foot - leg).length(), 1.0f) << "ladder " << k << " at " << foot.x << " " << foot.y << " " << foot.z;
  }
  const f64 leftHung = demogl::meanChangeAround(waiting, set, hungAt + boxMiddle, 6, mW, mH);
  const f64 cameToA = demogl::meanChangeAround(waiting, set, aAt + boxMiddle, 6, mW, mH);
  std::printf("change where it hung %.1f, on A %.1f\n", leftHung, cameToA);
  EXPECT_GT(leftHung, 20.0) << "the container's pixels stay where it hung";
  EXPECT_GT(cameToA, 20.0) << "no container's pixels on A";
  // A look at the crane close by, from the yard's east side (not checked;
  // for the eye).
  captureHeld(ZeVector3(900.0f, 650.0f, -1300.0f), ZeVector3(-450.0f, 350.0f, 0.0f), 12, "dock_close", &mW, &mH);

  // The battery's six shells sit in its rack; with its switch on (where a
  // throw of the lever leaves it) they leave one after another.
  auto* battery = placed<uOm092f>(stagetool::kDockBatterySetNo);
  auto* power = placed<uOmSwitch>(stagetool::kDockSwitchSetNo);
  ASSERT_TRUE(battery && power);
  cAction* action = battery->getAction(0);
  auto* fire = action ? action->castTo<uOm092f::cActFire>() : nullptr;
  ASSERT_NE(fire, nullptr);
  cUnitHandle shells[uOm092f::kShellNum];
  ZeVector3 racked[uOm092f::kShellNum];
  for (s32 n = 0; n < uOm092f::kShellNum; ++n) {
    uWpShell* shell = fire->getShell(n);
    ASSERT_NE(shell, nullptr) << "no shell " << n << " in the rack";
    shells[n] = shell;
    racked[n] = shell->mPos;
  }
  // A look at the battery from the west as the volley leaves (not
  // checked; for the eye).
  const ZeVector3 rack(battery->mPos.x, 80.0f, battery->mPos.z);
  const ZeVector3 west = rack + ZeVector3(-650.0f, 250.0f, 100.0f), ahead = rack + ZeVector3(0, 60.0f, 300.0f);
  ASSERT_TRUE(holdView(west, ahead, 12));
  power->mState = 1;
  captureHeld(west, ahead, 8, "dock_volley", &mW, &mH);
  ASSERT_TRUE(framesUntil(120, [&] { return fire->mStep[0] >= uOm092f::kStepRecoil; })) << "no whole volley";
  frames(4);
  u32 left = 0;
  for (s32 n = 0; n < uOm092f::kShellNum; ++n) {
    cUnit* unit = shells[n].get();
    uWpShell* shell = unit ? unit->castTo<uWpShell>() : nullptr;
    if (shell && (shell->mPos - racked[n]).length() > 50.0f) ++left;
    if (shell) std::printf("shell %d %.0f %.0f %.0f\n", n, shell->mPos.x, shell->mPos.y, shell->mPos.z);
  }
  EXPECT_EQ(left, u32(uOm092f::kShellNum)) << "shells that left the rack";
}

}  // namespace
