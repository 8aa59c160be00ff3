// The physics-bodied set pieces on the GL backend. Stage 300's boulder
// course: the players start on the
// field by the slope's foot; the case, standing in for the stage script,
// sets rank 4 and releases a left-chute boulder. Its release carries it from
// the chute's deck to the mouth; it rolls down the walled slope (its pixels
// leave where it was and cover where it goes between two pictures), bursts
// past the end line in a grey cloud of rubble, and is gone a second later.
// Stage 103's two fences stand across the yard until the case, as the stage
// script would, makes both fall: their panels, physics bodies pushed toward
// +z, topple flat onto the paving, and go once the placed-object system
// asks, after they may be removed.
// The pictures stay in the build folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sTransition.h"
#include "game/object/uOm0026.h"
#include "game/object/uOm08ac_Fence.h"
#include "game/object/uOm08be.h"
#include "game/object/uOm0941.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/stage/Courtyard.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageBoulderSlope.h"
#include "tools/stage/StageFallingFence.h"
#include "tools/stage/StageShaftPieces.h"

namespace {

class PhysicsPiecesGl : public demogl::DemoStagePlayGl {
protected:
  // The boulder's pixels: the mean colour change over the ball's middle
  // between two pictures.
  f64 changeAt(const std::vector<u8>& a, const std::vector<u8>& b, const ZeVector3& at) const {
    return demogl::meanChangeAround(a, b, at, 6, mW, mH);
  }
};

TEST_F(PhysicsPiecesGl, TheBoulderRollsDownTheSlopeAndBurstsPastTheEndLine) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kBoulderStage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  // The stage's start: on the field beside the slope's foot.
  EXPECT_NEAR(player->mPos.x, courtyard::kSlopeStart[0], 100.0f);
  EXPECT_NEAR(player->mPos.z, courtyard::kSlopeStart[2], 400.0f);
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);

  // As the stage script does: the rank, then a boulder from the left chute.
  uOm0026::setGameRank(4);
  EXPECT_EQ(uOm0026::sTuning.mBreakCntMax, 6);
  uNoxModel* made = sObjModel::get()->create(&uOm0026::DTI, sObjModel::kMoveLine, true, 1);
  uOm0026* boulder = made ? made->castTo<uOm0026>() : nullptr;
  ASSERT_NE(boulder, nullptr) << "no boulder made";
  boulder->mSideWord = 0;
  ASSERT_TRUE(framesUntil(120, [&] { return boulder->mActionNo == uOm0026::kActWaitL; })) << "it never waits";
  // The release's root track carries it down the chute to the mouth.
  f32 top[3];
  stagetool::boulderReleaseAt(0, top);
  ASSERT_TRUE(framesUntil(20, [&] { return boulder->mPos.z > 42000.0f; })) << "the release does not lift it to the deck";
  EXPECT_NEAR(boulder->mPos.z, top[2], 200.0f);
  ASSERT_TRUE(framesUntil(240, [&] { return boulder->mActionNo == uOm0026::kActMove; })) << "it never rolls";
  EXPECT_NEAR(boulder->mPos.z, courtyard::kChuteMouthZ, 60.0f);
  EXPECT_NEAR(boulder->mPos.y, courtyard::slopeGroundAt(boulder->mPos.z) + uOm0026::kRadius, 30.0f);

  // From over the field behind the slope's foot, up the course between its
  // walls.
  const ZeVector3 eye(-400.0f, 1500.0f, 35300.0f);
  const ZeVector3 at(-400.0f, 350.0f, 39500.0f);
  uCameraCtrl* camera = player->getCameraCtrl();
  ASSERT_NE(camera, nullptr);
  // Unrasterised frames with the view held there, until `done`.
  const auto heldUntil = [&](u32 limit, auto done) {
    for (u32 i = 0; i < limit && !done(); ++i) {
      camera->mQFPS.mForceEye = eye;
      camera->mQFPS.mForceTarget = at;
      camera->mQFPS.mbForceEye = camera->mQFPS.mbForceTarget = 1;
      frame(false);
    }
    return done();
  };
  ASSERT_TRUE(heldUntil(600, [&] { return boulder->mPos.z < 40800.0f || boulder->mActionNo != uOm0026::kActMove; }));
  ASSERT_EQ(boulder->mActionNo, uOm0026::kActMove) << "it broke by the chute, " << boulder->mWallHits << " wall hits";
  const ZeVector3 first = boulder->mPos;
  const std::vector<u8> high = captureHeld(eye, at, 2, "boulder_high", &mW, &mH);
  ASSERT_FALSE(high.empty());
  ASSERT_TRUE(heldUntil(900, [&] { return boulder->mPos.z < 38600.0f || boulder->mActionNo != uOm0026::kActMove; }));
  ASSERT_EQ(boulder->mActionNo, uOm0026::kActMove) << "it broke on the slope's walls, " << boulder->mWallHits << " hits";
  const ZeVector3 second = boulder->mPos;
  const std::vector<u8> low = captureHeld(eye, at, 2, "boulder_low", &mW, &mH);
  ASSERT_FALSE(low.empty());
  std::printf("boulder from (%.0f %.0f %.0f) to (%.0f %.0f %.0f), %d wall hits\n", first.x, first.y, first.z, second.x,
              second.y, second.z, boulder->mWallHits);
  EXPECT_GT(changeAt(high, low, first), 20.0) << "the ball's pixels stay where it was";
  EXPECT_GT(changeAt(high, low, second), 20.0) << "no ball where it went";
  EXPECT_GT(first.y, second.y) << "it did not go down";
  // Its start drifts it east from the mouth into a wall, which turns it.
  EXPECT_GE(boulder->mWallHits, 1);

  // Past the end line it bursts: hidden, a grey cloud where it broke.
  ASSERT_TRUE(heldUntil(600, [&] { return boulder->mActionNo == uOm0026::kActBreak; })) << "it never breaks";
  const ZeVector3 broke = boulder->mPos;
  EXPECT_LE(broke.z, uOm0026::kEndLineZ + 1.0f);
  EXPECT_FALSE(boulder->isDraw());
  const std::vector<u8> burst = captureHeld(eye, at, 6, "boulder_burst", &mW, &mH);
  ASSERT_FALSE(burst.empty());
  f64 rgb[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(burst, broke, 8, mW, mH, rgb));
  std::printf("burst at (%.0f %.0f %.0f): %.0f %.0f %.0f\n", broke.x, broke.y, broke.z, rgb[0], rgb[1], rgb[2]);
  EXPECT_GT(std::fmin(rgb[0], std::fmin(rgb[1], rgb[2])), 90.0) << "no grey cloud";
  EXPECT_LT(std::fmax(rgb[0], std::fmax(rgb[1], rgb[2])) - std::fmin(rgb[0], std::fmin(rgb[1], rgb[2])), 40.0)
      << "the cloud is not grey";

  // A second on it is killed (the pointer is not read again), and the
  // cloud settles away.
  boulder = nullptr;
  ASSERT_TRUE(heldUntil(120, [] { return apptest::findPlacedOfKind<uOm0026>() == nullptr; })) << "it is never killed";
  const std::vector<u8> gone = captureHeld(eye, at, 60, "boulder_gone", &mW, &mH);
  ASSERT_FALSE(gone.empty());
  EXPECT_GT(changeAt(burst, gone, broke), 15.0) << "the cloud hangs on";
}

TEST_F(PhysicsPiecesGl, StageOneHundredThreesFencesFallThePlatformRidesItsShaftAndARocketBreaksABarrier) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kFenceStage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  for (s32 slot = 0; slot < 4; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDrawEnable(false);
  std::vector<uOm08ac_Fence*> fences;
  for (s32 n = 0; n < sObjModel::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sObjModel::get()->getWork(n))
      if (auto* fence = unit->castTo<uOm08ac_Fence>()) fences.push_back(fence);
  ASSERT_EQ(fences.size(), 2u) << "the two fences are not placed";
  for (uOm08ac_Fence* fence : fences) {
    EXPECT_EQ(fence->mActionNo, uOm08ac_Fence::kActWait);
    EXPECT_EQ(fence->mHavok.getRigidBodyNum(), 1u) << "no panel body";
  }

  // From the south-east, above the start, toward the panels' faces.
  const ZeVector3 eye(300.0f, 450.0f, -350.0f), at(-425.0f, 60.0f, 450.0f);
  const std::vector<u8> standing = captureHeld(eye, at, 30, "fence_standing", &mW, &mH);
  ASSERT_FALSE(standing.empty());
  // The fall makes each panel's body dynamic and pushes it toward +z: the
  // panel topples, its upper plank leaves where it stood and its pixels
  // lie on the paving ahead.
  std::vector<ZeVector3> stood, loose;
  for (const uOm08ac_Fence* fence : fences) stood.push_back(fence->mPos);
  for (uOm08ac_Fence* fence : fences) fence->requestAction(uOm08ac_Fence::kActFall, 0);
  const std::vector<u8> fallen = captureHeld(eye, at, 90, "fence_fallen", &mW, &mH);
  ASSERT_FALSE(fallen.empty());
  for (size_t n = 0; n < fences.size(); ++n) {
    const uOm08ac_Fence* fence = fences[n];
    ASSERT_EQ(fence->mActionNo, uOm08ac_Fence::kActFall);
    const ZeMatrix& panel = fence->getJoint(heldModels::kFenceFallJoint)->mWorldMat;
    const ZeVector3 now(panel.m[3].x, panel.m[3].y, panel.m[3].z);
    // The lying panel's middle, 90 along it from its foot.
    loose.push_back(now + ZeVector3(panel.m[1].x, panel.m[1].y, panel.m[1].z) * 90.0f);
    std::printf("fence at x %.0f: panel foot (%.0f %.0f %.0f), up (%.2f %.2f %.2f)\n", stood[n].x, now.x, now.y, now.z,
                panel.m[1].x, panel.m[1].y, panel.m[1].z);
    EXPECT_LT(panel.m[1].y, 0.5f) << "the panel does not lie: its up leans " << panel.m[1].y;
    EXPECT_GT(panel.m[1].z, 0.5f) << "it did not fall the push's way";
    EXPECT_GT(now.y, -5.0f) << "the panel sinks through the paving";
    EXPECT_GT(changeAt(standing, fallen, stood[n] + ZeVector3(0, 150.0f, 0)), 20.0) << "the upper plank stands";
    EXPECT_GT(changeAt(standing, fallen, loose.back()), 20.0) << "no panel on the paving ahead";
  }

  // Removable 4 s after the fall; the placed-object system's request (the
  // case stands in for it) then takes each away.
  ASSERT_TRUE(framesUntil(300, [&] { return fences[0]->mbRemovable && fences[1]->mbRemovable; }));
  for (uOm08ac_Fence* fence : fences) fence->mbRemoveRequest = 1;
  fences.clear();  // not read again: they go
  ASSERT_TRUE(framesUntil(600, [] { return apptest::findPlacedOfKind<uOm08ac_Fence>() == nullptr; }))
      << "the fences are never taken away";
  const std::vector<u8> gone = captureHeld(eye, at, 30, "fence_gone", &mW, &mH);
  ASSERT_FALSE(gone.empty());
  for (const ZeVector3& at : loose)
    EXPECT_GT(changeAt(fallen, gone, at), 20.0) << "a panel stays";

  // The platform rests at the top of its shaft, flush with the upper floor,
  // the shaft's guard off. Lowered, it stands at the foot; raised again, its
  // deck's pixels rise from the pit to the floor while the players are
  // stopped, the guard on for the first half of the ride.
  aStageBase* stage = aStageBase::getCurrent();
  ASSERT_NE(stage, nullptr);
  auto* platform = apptest::findPlacedOfKind<uOm08be>();
  ASSERT_NE(platform, nullptr) << "the platform is not placed";
  EXPECT_EQ(platform->mActionNo, uOm08be::kActTop);
  EXPECT_NEAR(platform->mPos.y, uOm08be::kTopY, 0.5f);
  EXPECT_EQ(stage->getCollisionPartEnable(0, courtyard::kShaftGuardKey), 0) << "the guard is on at the top";
  const ZeVector3 shaftEye(-3500.0f, -300.0f, 2969.0f), deckFoot = uOm08be::bottom();
  // The deck's far (west) kerb where it stands at the top: from the foot,
  // the lower floor beyond the shaft shows there.
  const ZeVector3 deckTop = uOm08be::top() - ZeVector3(heldModels::kPlatformHalf - 8.0f, -4.0f, 0.0f);
  // Player 0 stands on the upper floor east of the walls, so that his
  // camera's eye has a clear line to him (the bottom rest brings him onto
  // the deck: he walks back).
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const ZeVector3 onFloor(-3580.0f, courtyard::kShaftUpperTop, 2969.0f);
  const auto standOnFloor = [&] {
    player->mPos = onFloor;
    player->mScrAdj.setMove(onFloor, true);
    frames(5);
  };
  standOnFloor();
  const std::vector<u8> atTop = captureHeld(shaftEye, deckFoot, 30, "platform_top", &mW, &mH);
  ASSERT_FALSE(atTop.empty());
  platform->requestAction(uOm08be::kActLower, 0);
  ASSERT_TRUE(framesUntil(400, [&] { return platform->mActionNo == uOm08be::kActBottom; })) << "it never comes down";
  frames(2);  // the rest's start
  EXPECT_NEAR(platform->mPos.y, uOm08be::kBottomY, 0.5f);
  EXPECT_NE(stage->getCollisionPartEnable(0, courtyard::kShaftGuardKey), 0) << "the guard is off at the foot";
  standOnFloor();
  const std::vector<u8> atFoot = captureHeld(shaftEye, deckFoot, 30, "platform_bottom", &mW, &mH);
  ASSERT_FALSE(atFoot.empty());
  EXPECT_GT(changeAt(atTop, atFoot, deckTop), 20.0) << "the deck does not leave the floor's level";
  platform->requestAction(uOm08be::kActRaise, 0);
  cNoxMainState* nox = cNoxMainState::get();
  EXPECT_TRUE(framesUntil(10, [&] {
    return (nox->getStopFlag(uOm08be::kStopKind) & uOm08be::kStopFlags) == uOm08be::kStopFlags;
  })) << "the players are not stopped as it rises";
  EXPECT_EQ(platform->mActionNo, uOm08be::kActRaise);
  ASSERT_TRUE(framesUntil(400, [&] { return platform->mPos.y > 0.5f * (uOm08be::kBottomY + uOm08be::kTopY) + 20.0f; }));
  EXPECT_EQ(stage->getCollisionPartEnable(0, courtyard::kShaftGuardKey), 0) << "the guard stays on past half way";
  // Meanwhile every view shows player 0's list camera over the shaft.
  EXPECT_TRUE(player->getCameraCtrl()->mbListCameraActive) << "no list camera shows the ride";
  frames(2);
  const std::vector<u8> ride = demogl::capturePresented("platform_ride_camera", &mW, &mH);
  ASSERT_FALSE(ride.empty());
  ASSERT_TRUE(framesUntil(400, [&] { return platform->mActionNo == uOm08be::kActTop; })) << "the ride never ends";
  EXPECT_EQ(nox->getStopFlag(uOm08be::kStopKind) & uOm08be::kStopFlags, 0u) << "the players stay stopped";
  const std::vector<u8> raised = captureHeld(shaftEye, deckFoot, 30, "platform_raised", &mW, &mH);
  ASSERT_FALSE(raised.empty());
  EXPECT_GT(changeAt(atFoot, raised, deckTop), 20.0) << "the deck's pixels do not rise";

  // The barriers across the upper floor: made breakable with their keys
  // (as the stage script would), each holds its part of the stage's
  // collision; a rocket fired at the first bursts it and opens its part,
  // the second stands.
  std::vector<uOm0941*> barriers;
  for (s16 setNo : stagetool::kShaftBarrierSetNo) {
    uNoxModel* unit = sObjModel::get()->findBySetNo(u8(stagetool::kShaftGroup), setNo);
    barriers.push_back(unit ? unit->castTo<uOm0941>() : nullptr);
    ASSERT_NE(barriers.back(), nullptr) << "no barrier at set " << setNo;
  }
  for (u32 n = 0; n < 2; ++n) {
    barriers[n]->mbBreakable = 1;
    barriers[n]->mKeyA = s32(courtyard::kShaftBarrierKeys[n]);
    EXPECT_NE(stage->getCollisionPartEnable(0, courtyard::kShaftBarrierKeys[n]), 0);
  }
  const ZeVector3 wallEye(-2600.0f, -450.0f, 2969.0f), wallAt(courtyard::kShaftBarrierX, -660.0f, 2969.0f);
  const ZeVector3 first(courtyard::kShaftBarrierX, -660.0f, courtyard::kShaftBarrierZ[0]);
  const ZeVector3 second(courtyard::kShaftBarrierX, -660.0f, courtyard::kShaftBarrierZ[1]);
  const std::vector<u8> standingWalls = captureHeld(wallEye, wallAt, 30, "barriers_standing", &mW, &mH);
  ASSERT_FALSE(standingWalls.empty());
  // The rocket's blast as its explosion hands it over (the case stands in
  // for the shell, whose files the demo tree has not): the hit record of a
  // shell 324 with the blast flag, fired by player 0.
  DmgInfo* record = barriers[0]->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  record->Flag = true;
  record->mAttackerKindId = u32(uOm0941::kItemKind) << 24 | uOm0941::kShellIds[0] << 8;
  record->Attribute1 = uOm0941::kBlastFlag;
  record->DmgPoint = 1000;
  record->MutekiTimer = 0.0f;
  record->mpAttacker = player;
  const uOm0941* broken = barriers[0];
  ASSERT_TRUE(framesUntil(300, [&] { return sObjModel::get()->findBySetNo(u8(stagetool::kShaftGroup), stagetool::kShaftBarrierSetNo[0]) == nullptr; }))
      << "the rocket does not break the barrier (its action " << broken->mActionNo << ", life " << broken->mLife << ")";
  const std::vector<u8> burst = captureHeld(wallEye, wallAt, 6, "barrier_burst", &mW, &mH);
  ASSERT_FALSE(burst.empty());
  EXPECT_EQ(stage->getCollisionPartEnable(0, courtyard::kShaftBarrierKeys[0]), 0) << "its part still blocks the way";
  EXPECT_NE(stage->getCollisionPartEnable(0, courtyard::kShaftBarrierKeys[1]), 0) << "the other's part opened";
  EXPECT_NE(sObjModel::get()->findBySetNo(u8(stagetool::kShaftGroup), stagetool::kShaftBarrierSetNo[1]), nullptr);
  const std::vector<u8> opened = captureHeld(wallEye, wallAt, 90, "barrier_gone", &mW, &mH);
  ASSERT_FALSE(opened.empty());
  EXPECT_GT(changeAt(standingWalls, opened, first), 20.0) << "the first barrier stands in the picture";
  EXPECT_GT(changeAt(opened, burst, first), 20.0) << "no burst where it broke";
  EXPECT_LT(changeAt(standingWalls, opened, second), 10.0) << "the second barrier's picture changed";
}

}  // namespace
