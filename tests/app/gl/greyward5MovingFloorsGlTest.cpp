// The moving floors' set pieces on the GL backend, one case a stage.
//
// Stage 307: the belt's ribs scroll once it runs, and its shutter rises
// when the steel box comes into its box zone and drops when it is gone.
// Stage 314: the floor slides from landing A to landing B when asked.
// Stage 301: step 0's switch finishes and the entry staircase sinks into
// the stairs pit's floor.
// Stage 304's copy of the courtyard: its three pieces of
// living wall tissue stand side by side, their flesh flowing (a piece's
// pixels change from a first picture to one 20 or 45 frames later: two
// intervals, since a flow of a whole repeat would bring a piece back to its
// picture) and pulsing out of step (neighbours of one kind
// start at different frames). The pictures stay in the build
// folder to be looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/object/belt/uOm090b_SteelBox.h"
#include "game/object/belt/uOm090c_BeltShutter.h"
#include "game/object/belt/uOmS307_BeltPlate.h"
#include "game/object/uOm090d_Floor.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOma005_Stairs.h"
#include "game/object/uOmS304_Organism.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/BeltModels.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageBeltLine.h"
#include "tools/stage/StageMovingFloor.h"
#include "tools/stage/StageStairs.h"
#include "tools/stage/StageWallTissue.h"

namespace {

// The placed object of the class at a set number; null without one.
template <typename T>
T* placed(s16 setNo) {
  sObjModel* objects = sObjModel::get();
  for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
    if (T* unit = objects->getWork(n) ? objects->getWork(n)->castTo<T>() : nullptr; unit && unit->mSetNo == setNo)
      return unit;
  return nullptr;
}

// The largest summed colour change of two pictures over small squares at
// the points.
f64 mostChange(const std::vector<u8>& a, const std::vector<u8>& b, const std::vector<ZeVector3>& points, u32 w, u32 h) {
  f64 most = -1.0;
  for (const ZeVector3& p : points) {
    f64 ca[3], cb[3];
    if (!demogl::meanColourAround(a, p, 1, w, h, ca) || !demogl::meanColourAround(b, p, 1, w, h, cb)) continue;
    most = std::fmax(most, std::fabs(ca[0] - cb[0]) + std::fabs(ca[1] - cb[1]) + std::fabs(ca[2] - cb[2]));
  }
  return most;
}

class MovingFloorsGl : public demogl::DemoStagePlayGl {
protected:
  // The stage with only its set pieces drawn: no enemies, players or rain.
  static void showOnlyThePieces() {
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDraw(false);
    hideRains();
  }
};

TEST_F(MovingFloorsGl, StageThreeHundredSevensBeltScrollsAndItsShutterLetsTheBoxThrough) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kBeltLineStage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  showOnlyThePieces();
  auto* belt = placed<uOm090a_BeltConvoyer>(stagetool::kBeltSetNo);
  auto* shutter = placed<uOm090c_BeltShutter>(stagetool::kBeltShutterSetNo);
  auto* box = placed<uOm090b_SteelBox>(stagetool::kSteelBoxSetNo);
  ASSERT_TRUE(belt && shutter && box) << "the belt line is not placed";
  // The stage's belt row laid the plates and handed the belt on.
  ASSERT_EQ(belt->mPlateNum, 2u);
  EXPECT_EQ(shutter->mBelt.get(), belt);
  EXPECT_FLOAT_EQ(belt->getPlate(0)->mPos.x, -1500.0f);
  EXPECT_EQ(shutter->mActionNo, uOm090c_BeltShutter::kActClosed);

  // From the south above the belt's far half and the shutter.
  const f32 z = stagetool::kBeltCentre[2], top = beltModels::kBeltHeight;
  const ZeVector3 eye(-120.0f, 550.0f, z - 600.0f), at(-120.0f, 40.0f, z);
  const std::vector<u8> still = captureHeld(eye, at, 30, "belt_still", &mW, &mH);
  ASSERT_FALSE(still.empty());
  // The stage script's part: the belt runs at 4.
  belt->mSpeedAim = 4.0f;
  const std::vector<u8> running = captureHeld(eye, at, 45, "belt_running", &mW, &mH);
  ASSERT_FALSE(running.empty());
  std::vector<ZeVector3> rubber;
  for (s32 k = 0; k < 12; ++k) rubber.push_back(ZeVector3(-500.0f + 15.0f * f32(k), top, z));
  EXPECT_GT(mostChange(still, running, rubber, mW, mH), 60.0) << "the ribs stand still";
  EXPECT_GT(belt->mSpeed, 0.0f);

  // The belt's carry brings the box into the box zone (the test moves it
  // there: it rides no plate of the stage's collision); the gate rises to
  // its open height and holds.
  const ZeVector3 gate(stagetool::kBeltShutterX, 90.0f, z - 60.0f);
  box->mPos = ZeVector3(stagetool::kBeltShutterX - 150.0f, top, z);
  ASSERT_TRUE(framesUntil(60, [&] { return shutter->mActionNo == uOm090c_BeltShutter::kActOpen; }));
  const uModel::Joint* leaf = shutter->getJoint(0);
  ASSERT_TRUE(leaf);
  EXPECT_FLOAT_EQ(leaf->mTrans.y, uOm090c_BeltShutter::kOpenHeight);
  const std::vector<u8> open = captureHeld(eye, at, 30, "belt_shutter_open", &mW, &mH);
  ASSERT_FALSE(open.empty());
  EXPECT_GT(mostChange(running, open, {gate}, mW, mH), 40.0) << "the gate did not rise out of the picture";
  // Through and gone: the gate drops back to the belt.
  box->mPos = ZeVector3(stagetool::kBeltShutterX + 400.0f, 0.0f, z);
  ASSERT_TRUE(framesUntil(60, [&] { return shutter->mActionNo == uOm090c_BeltShutter::kActClosed; }));
  EXPECT_FLOAT_EQ(leaf->mTrans.y, 0.0f);
  const std::vector<u8> shut = captureHeld(eye, at, 30, "belt_shutter_shut", &mW, &mH);
  ASSERT_FALSE(shut.empty());
  EXPECT_GT(mostChange(open, shut, {gate}, mW, mH), 40.0) << "the gate did not come down";
}

TEST_F(MovingFloorsGl, StageThreeHundredFourteensFloorSlidesFromAToB) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kMovingFloorStage, 1100, &mClock));
  // The players start in the yard: player 0 is stood on landing A (the
  // held camera keeps clear of walls between him and its eye).
  uPlayer* walker = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(walker);
  const f32* start = courtyard::kFloorPitStart;
  walker->setPosChecked(ZeVector3(start[0], start[1], start[2]));
  walker->syncWarpPosition(true, true);
  ASSERT_TRUE(framesUntil(120, [&] { return walker->mPos.y == courtyard::kFloorLandingTop; })) << "he never landed: " << walker->mPos.x << " " << walker->mPos.y << " " << walker->mPos.z;
  ASSERT_FALSE(sTransition::get()->isFading());
  showOnlyThePieces();
  auto* floor = placed<uOm090d_Floor>(stagetool::kMovingFloorSetNo);
  ASSERT_TRUE(floor) << "the floor is not placed";
  EXPECT_TRUE(floor->mPos == uOm090d_Floor::kPointA);
  const ZeVector3 a = uOm090d_Floor::kPointA, b = uOm090d_Floor::kPointB, mid = (a + b) * 0.5f;
  // From the east above the segment's middle: both landings in sight.
  const ZeVector3 eye(mid.x + 1700.0f, mid.y + 1200.0f, mid.z), at = mid;
  const std::vector<u8> atA = captureHeld(eye, at, 30, "floor_at_a", &mW, &mH);
  ASSERT_FALSE(atA.empty());
  // The stage script's Move: from rest, acceleration 1, at most 0.3.
  floor->setParams(0.0f, 1.0f, 0.0f, 0.3f);
  floor->requestAction(uOm090d_Floor::kActMove, uPawn::kNetFlagLocal);
  ASSERT_TRUE(framesUntil(400, [&] { return floor->mProgress >= 1.0f; }))
      << "the floor never reached B: action " << floor->mActionNo << " at " << floor->mProgress << " going "
      << floor->mVelocity;
  EXPECT_TRUE(floor->mPos == b);
  const std::vector<u8> atB = captureHeld(eye, at, 30, "floor_at_b", &mW, &mH);
  ASSERT_FALSE(atB.empty());
  EXPECT_GT(mostChange(atA, atB, {a}, mW, mH), 40.0) << "A still holds the floor";
  EXPECT_GT(mostChange(atA, atB, {b}, mW, mH), 40.0) << "the floor did not come to B";
}

TEST_F(MovingFloorsGl, StageThreeHundredOnesEntryStairSinksWhenItsSwitchFinishes) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kStairsStage, 1100, &mClock));
  // The players start in the yard: player 0 is stood on the exit pier
  // beyond the entry flight (the held camera keeps clear of walls between
  // him and its eye).
  uPlayer* walker = sPlayer::get()->getPlayer(0);
  ASSERT_TRUE(walker);
  walker->setPosChecked(ZeVector3(592.0f, courtyard::kStairsHighTop + 100.0f, 31000.0f));
  walker->syncWarpPosition(true, true);
  ASSERT_TRUE(framesUntil(120, [&] { return walker->mPos.y == courtyard::kStairsHighTop; }))
      << "he never landed: " << walker->mPos.x << " " << walker->mPos.y << " " << walker->mPos.z;
  ASSERT_FALSE(sTransition::get()->isFading());
  showOnlyThePieces();
  auto* stairs = placed<uOma005_Stairs>(stagetool::kStairsControllerSetNo);
  auto* sw = placed<uOm0939>(stagetool::kStairsFirstSwitchSetNo);
  ASSERT_TRUE(stairs && sw) << "the stairs or step 0's switch is not placed";
  uPawn* entry = stairs->findPiece(0);
  ASSERT_TRUE(entry) << "the entry piece is not placed";
  // From the east above the entry flight, the pit floor behind it.
  const ZeVector3 foot = entry->mPos;
  const ZeVector3 eye(foot.x + 1400.0f, foot.y + 900.0f, foot.z - 500.0f), at(foot.x, foot.y + 200.0f, foot.z);
  const std::vector<u8> before = captureHeld(eye, at, 30, "stairs_before", &mW, &mH);
  ASSERT_FALSE(before.empty());
  // Both levers pulled and the opening over, as the players' pull ends.
  sw->requestAction(uOmCoopSwitch_S301::kActFinish, uPawn::kNetFlagLocal);
  // Under way, in its dust ("stairs_sinking", to be looked at).
  ASSERT_TRUE(framesUntil(60, [&] { return entry->mMotion[0].mMotionNo == 7 && entry->mMotion[0].mFrame > 8.0f; }))
      << "the entry never starts to sink: its motion " << entry->mMotion[0].mMotionNo;
  ASSERT_FALSE(captureHeld(eye, at, 20, "stairs_sinking", &mW, &mH).empty());
  ASSERT_TRUE(framesUntil(2 * stagetool::kStairsMotionFrames + 30, [&] { return stairs->mPieceReady[0] != 0; }))
      << "the entry never sank: its motion " << entry->mMotion[0].mMotionNo << " ready " << s32(stairs->mbReady);
  const std::vector<u8> after = captureHeld(eye, at, 20, "stairs_after", &mW, &mH);
  ASSERT_FALSE(after.empty());
  // Points inside the flight's middle, which sinks 400 under the floor.
  std::vector<ZeVector3> inside;
  for (const f32 y : {120.0f, 200.0f, 260.0f}) inside.push_back(foot + ZeVector3(0.0f, y, 0.0f));
  EXPECT_GT(mostChange(before, after, inside, mW, mH), 40.0) << "the entry flight still stands";
}

class WallTissueGl : public MovingFloorsGl {
protected:
  // The three pieces in set order; null where one is missing.
  static std::vector<uOmS304_Organism*> pieces() {
    std::vector<uOmS304_Organism*> out(3, nullptr);
    sObjModel* objects = sObjModel::get();
    for (s32 n = 0; objects && n < objects->getWorkNum(); ++n)
      if (auto* piece = objects->getWork(n) ? objects->getWork(n)->castTo<uOmS304_Organism>() : nullptr)
        for (u32 k = 0; k < 3; ++k)
          if (piece->mSetNo == stagetool::kTissueSetNo[k]) out[k] = piece;
    return out;
  }
  // The largest colour difference of two pictures over small squares every
  // 10 across a piece's sheet at two heights (the picture runs along it, so
  // a chevron's edge passes one of them).
  f64 flowAcross(const std::vector<u8>& a, const std::vector<u8>& b, const uOmS304_Organism& piece) const {
    f64 most = -1.0;
    for (const f32 y : {110.0f, 170.0f})
      for (s32 k = -10; k <= 10; ++k) {
        const ZeVector3 p(piece.mPos.x + 10.0f * f32(k), y, piece.mPos.z);
        f64 ca[3], cb[3];
        if (!demogl::meanColourAround(a, p, 1, mW, mH, ca) || !demogl::meanColourAround(b, p, 1, mW, mH, cb)) continue;
        most = std::fmax(most, std::fabs(ca[0] - cb[0]) + std::fabs(ca[1] - cb[1]) + std::fabs(ca[2] - cb[2]));
      }
    return most;
  }
};

TEST_F(WallTissueGl, StageThreeHundredFoursTissueFlowsAndPulsesOutOfStep) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kTissueStage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  showOnlyThePieces();
  const std::vector<uOmS304_Organism*> tissue = pieces();
  ASSERT_TRUE(tissue[0] && tissue[1] && tissue[2]) << "the tissue is not placed";
  EXPECT_NE(tissue[0]->mMotion[0].mFrame, tissue[1]->mMotion[0].mFrame) << "neighbours in step";

  // From the south, before the middle piece.
  const ZeVector3 middle = tissue[1]->mPos;
  const ZeVector3 eye(middle.x, 200.0f, middle.z - 700.0f), at(middle.x, 140.0f, middle.z);
  // The held camera settles before the first picture.
  const std::vector<u8> first = captureHeld(eye, at, 40, "tissue_first", &mW, &mH);
  ASSERT_FALSE(first.empty());
  const std::vector<u8> mid = captureHeld(eye, at, 20, "tissue_mid", &mW, &mH);
  ASSERT_FALSE(mid.empty());
  const std::vector<u8> later = captureHeld(eye, at, 25, "tissue_later", &mW, &mH);
  ASSERT_FALSE(later.empty());
  for (u32 k = 0; k < 3; ++k) {
    const f64 flowed = std::fmax(flowAcross(first, mid, *tissue[k]), flowAcross(first, later, *tissue[k]));
    std::printf("piece %u: flowed %.0f\n", k, flowed);
    EXPECT_GT(flowed, 60.0) << "piece " << k << "'s flesh stands still";
  }
}

}  // namespace
