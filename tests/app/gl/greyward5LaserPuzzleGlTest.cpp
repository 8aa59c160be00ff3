// Stage 100's laser corner on the GL backend: the block in the beam's way
// stops the red beam until it is felled (its pixels leave the place it
// stood); then the emitter's red beam runs to the mirror and bends off it onto target A (red on both legs where
// their middles project; not so on the first leg with the emitter's draw
// off), and with the mirror turned a quarter up the beam runs onto target
// B, red on that leg and none left on the leg to A. Stage 303's copy of
// the courtyard holds the puzzle as that stage places it: the beam bends
// onto target 13. Stage 302's copy holds the laser corridor: a player at
// its south end sets off the first trap, whose red spot sweeps the floor
// (red where the spot projects, half a second apart at two places). The
// pictures stay in the build folder to be looked at. Stage 309's rising
// cage goes up behind a black fade and stands at the landing's height.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/object/laser/uOm092e_LaserBlock.h"
#include "game/object/laser/uOmLaserIllume.h"
#include "game/object/laser/uOmLaserMirror.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/object/elevator/uOm08b6_S309Elev.h"
#include "game/object/elevator/uOm08e9_S303Elev.h"
#include "game/object/uOma00b_LaserArea.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageFallLift.h"
#include "tools/stage/StageLaserTrap.h"
#include "tools/stage/StageRiseLift.h"
#include "tools/stage/StageWriter.h"

namespace {

constexpr f32 kDeg = 3.1415927f / 180.0f;

class LaserPuzzleGl : public demogl::DemoStagePlayGl {
protected:
  // The stage played and settled, the enemies and the partner hidden, the
  // puzzle's four pieces found.
  void playPuzzle(s32 stage) {
    ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stage, 1100, &mClock));
    frames(30);
    ASSERT_FALSE(sTransition::get()->isFading());
    for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
      if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
    if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
    mpEmitter = apptest::findPlacedOfKind<uOm0946>();
    mpMirror = apptest::findPlacedOfKind<uOm092d>();
    mpTargetA = apptest::findPlacedOfKind<uOm0945>();
    mpTargetB = apptest::findPlacedOfKind<uOm0947>();
    ASSERT_TRUE(mpEmitter && mpMirror && mpTargetA && mpTargetB) << "the puzzle is not placed";
  }
  uOm0946* mpEmitter = nullptr;
  uOm092d* mpMirror = nullptr;
  uOm0945* mpTargetA = nullptr;
  uOm0947* mpTargetB = nullptr;

  // Of seven points from 35% to 65% along a leg at the beam's height, how
  // many show red (red at least twice green and blue, and above 60).
  u32 redAlong(const std::vector<u8>& picture, const ZeVector3& from, const ZeVector3& to, const char* name) const {
    u32 red = 0;
    for (u32 k = 0; k < 7; ++k) {
      const ZeVector3 p = from + (to - from) * (0.35f + 0.05f * f32(k));
      f64 rgb[3];
      if (!demogl::meanColourAround(picture, p, 1, mW, mH, rgb)) continue;
      const bool isRed = rgb[0] > 60.0 && rgb[0] >= 2.0 * rgb[1] && rgb[0] >= 2.0 * rgb[2];
      std::printf("%s %u: %.0f %.0f %.0f%s\n", name, k, rgb[0], rgb[1], rgb[2], isRed ? " red" : "");
      red += isRed;
    }
    return red;
  }
};

TEST_F(LaserPuzzleGl, TheBeamBendsOffTheMirrorOntoTargetAAndSwingsOntoBWhenTheMirrorIsTurned) {
  ASSERT_NO_FATAL_FAILURE(playPuzzle(stagetool::kStageNo));
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  uOm0946* emitter = mpEmitter;
  uOm092d* mirror = mpMirror;
  uOm0945* targetA = mpTargetA;
  uOm0947* targetB = mpTargetB;
  uOm092e_LaserBlock* block = apptest::findPlacedOfKind<uOm092e_LaserBlock>();
  ASSERT_NE(block, nullptr) << "the block is not placed";

  // From the north-west, above the start's side of the corner.
  const ZeVector3 eye(mirror->mPos.x - 450.0f, 520.0f, mirror->mPos.z + 600.0f);
  const ZeVector3 at(mirror->mPos.x - 150.0f, 60.0f, mirror->mPos.z - 120.0f);
  const f32 y = emitter->mPos.y;
  const ZeVector3 source = emitter->mPos, bend(mirror->mPos.x, y, mirror->mPos.z);
  const ZeVector3 onA(targetA->mPos.x, y, targetA->mPos.z), onB(targetB->mPos.x, y, targetB->mPos.z);

  // The block stands in the beam: red from the emitter to its face, none
  // on the leg to A. Felled (north, as a kick from its south side fells
  // it), its pixels leave the beam's height and the beam runs on.
  frames(20);
  EXPECT_FALSE(targetA->isLit()) << "target A lights through the block";
  const ZeVector3 face(block->mPos.x - heldModels::kLaserBlockHalf, y, block->mPos.z);
  const ZeVector3 blockTop(block->mPos.x, heldModels::kLaserBlockHeight - 20.0f, block->mPos.z);
  std::vector<u8> blocked = captureHeld(eye, at, 30, "laser_blocked", &mW, &mH);
  ASSERT_FALSE(blocked.empty());
  EXPECT_GE(redAlong(blocked, source, face, "leg to the block"), 4u) << "no red beam from the emitter to the block";
  // (The near half of the leg: target A's own red panel shows past it.)
  const ZeVector3 towardA = bend + (onA - bend) * 0.5f;
  EXPECT_LE(redAlong(blocked, bend, towardA, "leg to A, blocked"), 1u) << "red toward target A past the block";
  f64 standing[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(blocked, blockTop, 2, mW, mH, standing));
  block->mFallSide = 0;
  block->requestAction(uOm092e_LaserBlock::kActFall, 0, nullptr, -1, 0);
  ASSERT_TRUE(framesUntil(120, [&] { return block->mActionNo == uOm092e_LaserBlock::kActFallen; })) << "the block never lies";
  ASSERT_TRUE(framesUntil(60, [&] { return targetA->isLit(); })) << "target A never lights";

  std::vector<u8> bent = captureHeld(eye, at, 30, "laser_bent", &mW, &mH);
  ASSERT_FALSE(bent.empty());
  f64 fallen[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(bent, blockTop, 2, mW, mH, fallen));
  EXPECT_GT(std::fabs(fallen[0] - standing[0]) + std::fabs(fallen[1] - standing[1]) + std::fabs(fallen[2] - standing[2]),
            60.0)
      << "the block's top is still where it stood";
  EXPECT_GE(redAlong(bent, source, bend, "first leg"), 4u) << "no red beam from the emitter to the mirror";
  EXPECT_GE(redAlong(bent, bend, onA, "leg to A"), 4u) << "no red beam from the mirror to target A";
  EXPECT_LE(redAlong(bent, bend, onB, "leg to B"), 1u) << "red toward the dark target B";

  emitter->setDrawEnable(false);
  std::vector<u8> hidden = captureHeld(eye, at, 4, "laser_emitter_hidden", &mW, &mH);
  EXPECT_LE(redAlong(hidden, source, bend, "first leg hidden"), 1u) << "the first leg stays red with the emitter's draw off";
  emitter->setDrawEnable(true);

  // The mirror turned a quarter up, where a player's turn leaves it (the
  // flow case turns it by the keys: held here, the player's hold moves the
  // view).
  mirror->setAngleY(135.0f * kDeg);
  ASSERT_TRUE(framesUntil(60, [&] { return targetB->isLit() && !targetA->isLit(); }))
      << "the beam does not swing onto target B";
  EXPECT_NEAR(mirror->getAngleY(), 135.0f * kDeg, 1e-4f) << "the waiting mirror does not keep its diagonal";
  player->setDraw(false);

  std::vector<u8> swung = captureHeld(eye, at, 30, "laser_swung", &mW, &mH);
  ASSERT_FALSE(swung.empty());
  EXPECT_GE(redAlong(swung, bend, onB, "swung leg to B"), 4u) << "no red beam from the mirror to target B";
  EXPECT_LE(redAlong(swung, bend, onA, "swung leg to A"), 1u) << "red left on the leg to target A";
}

// Stage 303: the block in the beam felled, the emitter on its pillar at
// (1000, 100, 0) beams east into the mirror at (1500, 0, 0), snapped to 45
// degrees, which bends it south onto target 13; target 14, north of the
// mirror, stays dark.
TEST_F(LaserPuzzleGl, StageThreeHundredThreesBeamBendsOntoTargetThirteen) {
  ASSERT_NO_FATAL_FAILURE(playPuzzle(stagetool::kLaserStage));
  if (uPlayer* p = sPlayer::get()->getPlayer(0)) p->setDraw(false);
  uOm0946* emitter = mpEmitter;
  uOm092d* mirror = mpMirror;
  uOm0945* target13 = mpTargetA;
  uOm0947* target14 = mpTargetB;
  EXPECT_EQ(target13->mSetNo, stagetool::kLaserStageTargetASetNo);
  // The block in the beam's way felled first, as a kick from its south side fells it.
  uOm092e_LaserBlock* block = apptest::findPlacedOfKind<uOm092e_LaserBlock>();
  ASSERT_NE(block, nullptr) << "the block is not placed";
  block->mFallSide = 0;
  block->requestAction(uOm092e_LaserBlock::kActFall, 0, nullptr, -1, 0);
  ASSERT_TRUE(framesUntil(120, [&] { return block->mActionNo == uOm092e_LaserBlock::kActFallen; })) << "the block never lies";
  ASSERT_TRUE(framesUntil(60, [&] { return target13->isLit(); })) << "target 13 never lights";
  EXPECT_FALSE(target14->isLit());

  // From the west, above the emitter's side.
  const ZeVector3 eye(mirror->mPos.x - 900.0f, 700.0f, mirror->mPos.z + 250.0f);
  const ZeVector3 at(mirror->mPos.x - 150.0f, 60.0f, mirror->mPos.z - 300.0f);
  const f32 y = emitter->mPos.y;
  const ZeVector3 source = emitter->mPos, bend(mirror->mPos.x, y, mirror->mPos.z);
  const ZeVector3 on13(target13->mPos.x, y, target13->mPos.z), on14(target14->mPos.x, y, target14->mPos.z);
  std::vector<u8> picture = captureHeld(eye, at, 30, "laser_stage303", &mW, &mH);
  ASSERT_FALSE(picture.empty());
  EXPECT_GE(redAlong(picture, source, bend, "first leg"), 4u) << "no red beam from the emitter to the mirror";
  EXPECT_GE(redAlong(picture, bend, on13, "leg to 13"), 4u) << "no red beam from the mirror to target 13";
  EXPECT_LE(redAlong(picture, bend, on14, "leg to 14"), 1u) << "red toward the dark target 14";

  // Target 13 lit holds flag 64: elevator 6 (armed by the stage) offers its
  // ride. Its fall drops the cage to the yard.
  uOm08e9_S303Elev* lift = nullptr;
  for (s32 n = 0; n < sObjModel::get()->getWorkNum(); ++n)
    if (auto* l = sObjModel::get()->getWork(n) ? sObjModel::get()->getWork(n)->castTo<uOm08e9_S303Elev>() : nullptr)
      if (l->mSetNo == 6) lift = l;
  ASSERT_NE(lift, nullptr) << "elevator 6 is not placed";
  ASSERT_TRUE(framesUntil(30, [&] { return lift->mActionNo == uOm08e9_S303Elev::kActWaitFall; })) << "no ride on flag 64";
  EXPECT_EQ(lift->mTriggerFlag, 64);
  const ZeVector3 liftEye(lift->mPos.x - 300.0f, 500.0f, lift->mPos.z - 900.0f), liftAt(lift->mPos.x, 250.0f, lift->mPos.z);
  const ZeVector3 hung(lift->mPos.x, lift->mPos.y + 120.0f, lift->mPos.z);
  std::vector<u8> hanging = captureHeld(liftEye, liftAt, 6, "fall_lift_hanging", &mW, &mH);
  const f32 cageHung = lift->getCageMatrix().m[3].y;
  lift->requestAction(uOm08e9_S303Elev::kActFall, 0, nullptr, -1, 0);
  ASSERT_TRUE(framesUntil(240, [&] { return lift->mActionNo == uOm08e9_S303Elev::kActEnd; })) << "the cage never lands";
  std::vector<u8> landed = captureHeld(liftEye, liftAt, 6, "fall_lift_landed", &mW, &mH);
  EXPECT_NEAR(cageHung - lift->getCageMatrix().m[3].y, stagetool::kFallLiftDrop, 5.0f) << "the cage did not drop 300";
  ASSERT_FALSE(hanging.empty() || landed.empty());
  const f64 change = demogl::meanChangeAround(hanging, landed, hung, 6, mW, mH);
  std::printf("change where the cage hung: %.1f\n", change);
  EXPECT_GT(change, 20.0) << "the cage's pixels did not leave where it hung";
}

TEST_F(LaserPuzzleGl, StageThreeHundredTwosTrapSweepsItsSpotAcrossTheCorridor) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kLaserTrapStage, 1100, &mClock));
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  uOma00b_LaserArea* trap = nullptr;
  u32 traps = 0;
  for (s32 n = 0; n < sObjModel::get()->getWorkNum(); ++n)
    if (auto* t = sObjModel::get()->getWork(n) ? sObjModel::get()->getWork(n)->castTo<uOma00b_LaserArea>() : nullptr) {
      ++traps;
      EXPECT_EQ(t->mSetGroup, stagetool::kLaserTrapGroup);
      if (t->mSetNo == 4) trap = t;
    }
  EXPECT_EQ(traps, std::size(stagetool::kLaserTrapRows));
  ASSERT_NE(trap, nullptr) << "the corridor's first trap is not placed";
  ASSERT_EQ(trap->getPosCount(), 3u);
  // The story starts player 0 at the corridor's south end, in the first
  // trap's zone. He steps back out of it until the trap waits again, and
  // comes in once more.
  uPlayer* player = sPlayer::get()->getPlayer(0);
  ASSERT_NE(player, nullptr);
  const ZeVector3 start(stagetool::kLaserCorridorStart[0], stagetool::kLaserCorridorStart[1],
                        stagetool::kLaserCorridorStart[2]);
  EXPECT_NEAR(player->mPos.x, start.x, 50.0f) << "not started at the corridor's south end";
  EXPECT_NEAR(player->mPos.z, start.z, 50.0f) << "not started at the corridor's south end";
  player->mPos = start - ZeVector3(0.0f, 0.0f, 150.0f);
  player->syncWarpPosition(true, true);
  ASSERT_TRUE(framesUntil(900, [&] { return !trap->isBusy(); })) << "the trap never waits again";
  player->mPos = start;
  player->syncWarpPosition(true, true);
  ASSERT_TRUE(framesUntil(60, [&] { return trap->isSweeping(); })) << "the trap never sweeps";
  ASSERT_TRUE(framesUntil(60, [&] { return trap->mPhase == uOma00b_LaserArea::kPhaseSweep; }));
  player->setDraw(false);
  // From above the south end, looking north along the corridor (+x is to
  // the left).
  const ZeVector3 eye(0.0f, 1500.0f, 8400.0f), at(0.0f, 0.0f, 10000.0f);
  // Red pixels (red 40 over green and blue) in the 31 x 31 square about a
  // point's pixel (the spot moves 20 a frame, and the beam's dots live
  // three); -1 off the screen.
  const auto redNear = [&](const std::vector<u8>& picture, const ZeVector3& p) {
    u32 px = 0, py = 0;
    constexpr u32 kHalf = 15;
    if (!demogl::pixelOfPoint(p, mW, mH, &px, &py) || px < kHalf || py < kHalf || px + kHalf >= mW ||
        py + kHalf >= mH)
      return -1;
    s32 red = 0;
    for (u32 row = py - kHalf; row <= py + kHalf; ++row)
      for (u32 col = px - kHalf; col <= px + kHalf; ++col) {
        const u8* c = &picture[(size_t(row) * mW + col) * 4];
        red += c[0] > c[1] + 40 && c[0] > c[2] + 40;
      }
    return red;
  };
  // A third of a second into the sweep: the beam's dots have left its start.
  std::vector<u8> first = captureHeld(eye, at, 20, "laser_trap_a", &mW, &mH);
  ASSERT_FALSE(first.empty());
  const ZeVector3 spotA = trap->mSpot;
  // Half a second on, the spot is elsewhere on its path.
  std::vector<u8> second = captureHeld(eye, at, 30, "laser_trap_b", &mW, &mH);
  ASSERT_FALSE(second.empty());
  const ZeVector3 spotB = trap->mSpot;
  ASSERT_TRUE(trap->isSweeping());
  EXPECT_GT((spotB - spotA).length(), 300.0f) << "the spot did not move";
  const s32 aThen = redNear(first, spotA), aLater = redNear(second, spotA);
  const s32 bThen = redNear(first, spotB), bLater = redNear(second, spotB);
  std::printf("red near spot a: %d then, %d later; near spot b: %d then, %d later\n", aThen, aLater, bThen, bLater);
  EXPECT_GE(aThen, 4) << "no red at the spot";
  EXPECT_GE(bLater, 4) << "no red at the spot half a second on";
  EXPECT_LE(bThen, 1) << "red where the spot had not come yet";
}

TEST_F(LaserPuzzleGl, StageThreeHundredNinesCageRisesToTheLandingBehindAFade) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kRiseLiftStage, 1100, &mClock));
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  if (uPlayer* partner = sPlayer::get()->getPlayer(1)) partner->setDraw(false);
  if (uPlayer* p = sPlayer::get()->getPlayer(0)) p->setDraw(false);
  auto* lift = apptest::findPlacedOfKind<uOm08b6_S309Elev>();
  ASSERT_NE(lift, nullptr) << "the rising cage is not placed";
  EXPECT_NEAR(lift->mPos.y, 0.0f, 1.0f);
  // From the south-west, high, on the shaft and the landing.
  const ZeVector3 eye(-1400.0f, 2600.0f, -900.0f), at(200.0f, 1000.0f, 800.0f);
  const ZeVector3 high(lift->mPos.x, uOm08b6_S309Elev::kRiseHeight + 120.0f, lift->mPos.z);
  std::vector<u8> before = captureHeld(eye, at, 6, "rise_before", &mW, &mH);
  ASSERT_FALSE(before.empty());
  lift->requestAction(uOmElevator::kActGo, 0, nullptr, -1, 0);
  const auto sub = [&] {
    const auto* rise = lift->getRunningAction() ? lift->getRunningAction()->castTo<uOm08b6_S309Elev::cActRise>() : nullptr;
    return rise ? s32(rise->mSub) : -1;
  };
  ASSERT_TRUE(framesUntil(240, [&] { return sub() >= 4; })) << "the rise never fades out";
  // Nearly a second into the fade: the screen is black.
  frames(48);
  std::vector<u8> dark = captureHeld(eye, at, 6, "rise_fade", &mW, &mH);
  ASSERT_FALSE(dark.empty());
  f64 sum = 0.0;
  for (size_t n = 0; n + 3 < dark.size(); n += 4) sum += dark[n] + dark[n + 1] + dark[n + 2];
  const f64 mean = sum / (3.0 * f64(dark.size() / 4));
  std::printf("mean of the fade's picture: %.1f\n", mean);
  EXPECT_LT(mean, 25.0) << "no black frame in the fade";
  ASSERT_TRUE(framesUntil(120, [&] { return lift->mPos.y >= uOm08b6_S309Elev::kRiseHeight; })) << "the cage never rises";
  EXPECT_FLOAT_EQ(lift->mPos.x, stagetool::kRiseLiftRows[0].mRow.mPos[0]);
  EXPECT_FLOAT_EQ(lift->mPos.z, stagetool::kRiseLiftRows[0].mRow.mPos[2]);
  // The fade in over, the cage shows at the landing's height.
  frames(70);
  std::vector<u8> after = captureHeld(eye, at, 6, "rise_after", &mW, &mH);
  ASSERT_FALSE(after.empty());
  const f64 change = demogl::meanChangeAround(before, after, high, 6, mW, mH);
  std::printf("change at the landing's height over the shaft: %.1f\n", change);
  EXPECT_GT(change, 20.0) << "no cage at the landing's height";
}

}  // namespace
