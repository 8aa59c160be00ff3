// Stage 508's copy of the courtyard on the GL backend: the breakable block
// stands until shots take its life, then it topples over with its rubble
// (its top's pixels leave the place it stood) and swings the gate beyond it
// open; the stampede barrier beside it, shot down while the second player
// stands outside its danger zone, falls too and tramples nobody; the cliff's
// floor gives way under the second player, who hangs at its edge. The first
// player takes the kick's prompt before its heavy block, mashes through its
// two pushes, punches and the upper (each phase's prompt read back by OCR),
// and the block topples. On stage 300 both players open the treasure room's
// co-op chest: the trap floor under it drops, both hang and the first
// player's prompt reads; the second presses in time and climbs out, the
// first falls and is hurt. The pictures stay in the build folder to be
// looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>

#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sTransition.h"
#include "game/flow/manager/sObjModel.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/object/s508/uOm095b_Cliff.h"
#include "game/object/s508/uOm095d_Stampede.h"
#include "game/object/s508/uOm095e_Kick.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/object/uOm08e3_RuinTrap.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/app/PlacedObjectFinder.h"
#include "tests/app/gl/DemoStageGlFixture.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageRuinTrap.h"
#include "tools/stage/StageS508.h"

namespace {

class Stage508Gl : public demogl::DemoStagePlayGl {};

TEST_F(Stage508Gl, TheBreakableAndTheBarrierToppleOnceShotsTakeTheirLifeAndTheCliffEdgeGivesWay) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kS508Stage, 1100, &mClock));
  frames(30);
  ASSERT_FALSE(sTransition::get()->isFading());
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  for (s32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->setDraw(false);
  uOm095c_Break* piece = apptest::findPlacedOfKind<uOm095c_Break>();
  ASSERT_NE(piece, nullptr) << "the breakable is not placed";
  uOm095d_Stampede* barrier = apptest::findPlacedOfKind<uOm095d_Stampede>();
  ASSERT_NE(barrier, nullptr) << "the stampede barrier is not placed";
  ASSERT_NE(barrier->getZone(0), nullptr) << "the barrier has no danger zone";
  EXPECT_EQ(piece->mActionNo, uOmS508_Break::kActWait);
  EXPECT_EQ(piece->mLife, uOmS508_Break::kLife);
  uModel* gate = uOm095c_Break::findStageUnit();
  ASSERT_NE(gate, nullptr) << "the gate beyond the breakable is not placed at its set number";

  // From the west, a little above both blocks.
  const ZeVector3 eye(piece->mPos.x - 700.0f, 320.0f, piece->mPos.z - 250.0f);
  const ZeVector3 at(piece->mPos.x, 80.0f, piece->mPos.z - 250.0f);
  const f32 topY = heldModels::kLaserBlockHeight - 20.0f;
  const ZeVector3 tops[2] = {ZeVector3(piece->mPos.x, topY, piece->mPos.z),
                             ZeVector3(barrier->mPos.x, topY, barrier->mPos.z)};
  std::vector<u8> standing = captureHeld(eye, at, 20, "s508_break_standing", &mW, &mH);
  ASSERT_FALSE(standing.empty());
  f64 before[2][3] = {};
  for (u32 i = 0; i < 2; ++i) ASSERT_TRUE(demogl::meanColourAround(standing, tops[i], 2, mW, mH, before[i])) << i;
  // The gate turned a quarter (its leaves across z): low on its south
  // leaf, by its free end, where the open gate shows the paving beyond.
  const ZeVector3 leaf(gate->mPos.x, 50.0f, gate->mPos.z - 40.0f);

  // Shots' damage as the hit pass records it, two frames apart, on both.
  for (uOmS508_Break* shot : {static_cast<uOmS508_Break*>(piece), static_cast<uOmS508_Break*>(barrier)})
    for (s32 n = 0; n < 2; ++n) {
      DmgInfo* record = shot->mHit.getDmgInfo();
      ASSERT_NE(record, nullptr) << "a block has no damage record";
      record->Flag = true;
      record->DmgPoint = uOmS508_Break::kLife / 2;
      frames(2);
    }
  ASSERT_TRUE(framesUntil(30, [&] { return piece->mActionNo == uOmS508_Break::kActBreak; })) << "the block never breaks";
  EXPECT_EQ(piece->mLife, 0);
  ASSERT_TRUE(framesUntil(120, [&] { return piece->mbDone != 0; })) << "the break never ends";
  ASSERT_TRUE(framesUntil(120, [&] { return barrier->mActionNo == uOmS508_Break::kActEnd; })) << "the barrier never falls";
  EXPECT_FALSE(barrier->testPlayerBit(1)) << "the second player stood outside the danger zone";
  for (s32 slot = 0; slot < 2; ++slot) {
    const uPlayer* p = sPlayer::get()->getPlayer(slot);
    EXPECT_TRUE(!p || !p->isDownOrDead()) << "player " << slot;
  }

  EXPECT_EQ(gate->mMotion[0].mMotionNo, uOm095c_Break::kStageUnitMotion) << "the break does not swing the gate";
  std::vector<u8> broken = captureHeld(eye, at, 10, "s508_break_broken", &mW, &mH);
  ASSERT_FALSE(broken.empty());
  const f64 swung = demogl::meanChangeAround(standing, broken, leaf, 3, mW, mH);
  std::cout << "at the gate's leaf changed by " << swung << "\n";
  EXPECT_GT(swung, 20.0) << "the gate's leaf is still where it stood";
  for (u32 i = 0; i < 2; ++i) {
    f64 after[3] = {};
    ASSERT_TRUE(demogl::meanColourAround(broken, tops[i], 2, mW, mH, after));
    EXPECT_GT(std::fabs(after[0] - before[i][0]) + std::fabs(after[1] - before[i][1]) +
                  std::fabs(after[2] - before[i][2]),
              60.0)
        << (i == 0 ? "the block's" : "the barrier's") << " top is still where it stood";
  }

  // The second player, drawn again, steps onto the cliff's floor: it gives
  // way and he slides to its south edge and hangs there.
  uOm095b_Cliff* cliff = apptest::findPlacedOfKind<uOm095b_Cliff>();
  uPlayer* second = sPlayer::get()->getPlayer(1);
  ASSERT_TRUE(cliff && second) << "the cliff or the second player is missing";
  const ZeVector3 ground(stagetool::kS508CliffX, 0.0f, stagetool::kS508CliffZ);
  const f32 panel = heldModels::kTrapFloorHalf / 2;
  const ZeVector3 panelAt = ground + ZeVector3(panel, heldModels::kTrapFloorTop, panel);
  const ZeVector3 cliffEye = ground + ZeVector3(-350.0f, 380.0f, -750.0f), cliffAt = ground - ZeVector3(0, 0, 120.0f);
  second->setDraw(true);
  second->mPos = ground + ZeVector3(600.0f, 0.0f, 0.0f);
  const std::vector<u8> whole = captureHeld(cliffEye, cliffAt, 12, "s508_cliff_whole", &mW, &mH);
  ASSERT_FALSE(whole.empty());
  second->mPos = ground;
  ASSERT_TRUE(framesUntil(30, [&] { return second->isEventActionOf(&uOm095b_Cliff::cActPlCliff::DTI); }))
      << "the edge does not give way under the second player";
  ASSERT_TRUE(framesUntil(240, [&] { return second->mActionNo == uOm095b_Cliff::kPlActGraspCliff; }))
      << "he never hangs on at the edge";
  const std::vector<u8> fallen = captureHeld(cliffEye, cliffAt, 12, "s508_cliff_hanging", &mW, &mH);
  ASSERT_FALSE(fallen.empty());
  const f64 dropped = demogl::meanChangeAround(whole, fallen, panelAt, 4, mW, mH);
  std::cout << "at the cliff's panel changed by " << dropped << "\n";
  EXPECT_GT(dropped, 20.0) << "the cliff's floor is still where it lay";
}

// The kick waits at the origin with its block drawn west of the start;
// its prompts are answered as the first player's presses would be.
TEST_F(Stage508Gl, TheKicksPromptsLeadThroughItsPhasesAndTheBlockTopples) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kS508Stage, 1100, &mClock));
  sMessage* messages = sMessage::get();
  uPlayer* player = sPlayer::get()->getPlayer(0);
  uOm095e_Kick* kick = apptest::findPlacedOfKind<uOm095e_Kick>();
  ASSERT_TRUE(messages && player && sActionButton::get());
  ASSERT_NE(kick, nullptr) << "the kick is not placed";
  ASSERT_NE(kick->getZone(0), nullptr) << "the kick has no zone";
  // The arrival line first: prompts wait while a window is open.
  messages->closeMessage(0);
  ASSERT_TRUE(framesUntil(60, [&] { return !messages->isMessageShown(0); }));
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  EXPECT_EQ(kick->mActionNo, uOm095e_Kick::kPhaseWait);
  EXPECT_EQ(kick->mLife, uOm095e_Kick::kLife);
  const ZeVector3 block(stagetool::kS508KickX, 0.0f, stagetool::kS508KickZ);
  const ZeVector3 stand = block - ZeVector3(0.0f, 0.0f, stagetool::kS508KickStandOff);
  uPlayer* partner = sPlayer::get()->getPlayer(1);
  const auto standBefore = [&] {
    if (kick->mActionNo == uOm095e_Kick::kPhaseWait) player->mPos = stand;
    if (partner) partner->mPos = ZeVector3(1500.0f, 0.0f, 1000.0f);
  };
  // Over the player's right shoulder, the block before him.
  const ZeVector3 eye = block + ZeVector3(260.0f, 260.0f, -520.0f), at = block + ZeVector3(0.0f, 60.0f, 0.0f);
  const ZeVector3 top = block + ZeVector3(0.0f, heldModels::kLaserBlockHeight - 20.0f, 0.0f);
  // The phase's prompt (of message `message`) shown and read: its words
  // must hold `word`.
  const auto readPrompt = [&](s32 message, const char* file, const char* word) {
    ASSERT_TRUE(framesUntil(60, [&] {
      standBefore();
      return sActionButton::get()->isShowingMessageOf(0, message, kick);
    })) << file << ": the prompt does not show";
    mBeforeHeldFrame = standBefore;
    std::vector<u8> image = captureHeld(eye, at, 12, file, &mW, &mH);
    mBeforeHeldFrame = nullptr;
    ASSERT_FALSE(image.empty());
    const std::string text = demogl::readPromptLines(image, mW, mH, std::string(file) + "_text");
    std::cout << file << " reads: " << text << "\n";
    EXPECT_NE(text.find(word), std::string::npos) << file << ": the prompt's words are not read";
  };
  const auto press = [&](s32 value) {
    uOm095e_Kick::onPromptPress(kick, 0, value, 0, 0.0f);
    frames(1);
  };
  const auto phase = [&](s32 wanted) {
    return framesUntil(30, [&] { return kick->mActionNo == wanted; });
  };

  for (u32 i = 0; i < 20; ++i) standBefore(), frame(false);
  // The stage's pieces from high in the south, to be looked at: the kick's
  // block, the cliff's floor and the jump's ledge west of the start, the
  // breakable, the barrier and the gate east of it.
  mBeforeHeldFrame = standBefore;
  ASSERT_FALSE(captureHeld(ZeVector3(0.0f, 1500.0f, -2700.0f), ZeVector3(0.0f, 0.0f, -150.0f), 12, "s508_pieces", &mW,
                           &mH)
                   .empty());
  mBeforeHeldFrame = nullptr;
  f64 before[3] = {};
  ASSERT_NO_FATAL_FAILURE(readPrompt(192, "s508_kick_wait", "push"));
  {
    const std::vector<u8> standing = demogl::capturePresented("s508_kick_standing", &mW, &mH);
    ASSERT_TRUE(demogl::meanColourAround(standing, top, 3, mW, mH, before)) << "the block is off the screen";
  }
  press(0);
  ASSERT_TRUE(phase(uOm095e_Kick::kPhasePushA)) << "the press does not start the push";
  ASSERT_NO_FATAL_FAILURE(readPrompt(192, "s508_kick_push", "push"));
  for (u32 n = 0; n < 40 && kick->mActionNo == uOm095e_Kick::kPhasePushA; ++n) press(1);
  ASSERT_TRUE(phase(uOm095e_Kick::kPhasePushB)) << "the first push's presses do not lead on";
  ASSERT_NO_FATAL_FAILURE(readPrompt(181, "s508_kick_push_harder", "harder"));
  for (u32 n = 0; n < 100 && kick->mActionNo == uOm095e_Kick::kPhasePushB; ++n) press(2);
  ASSERT_TRUE(phase(uOm095e_Kick::kPhasePunch)) << "the second push's presses do not lead on";
  ASSERT_NO_FATAL_FAILURE(readPrompt(183, "s508_kick_punch", "punch"));
  for (u32 n = 0; n < 10 && kick->mActionNo != uOm095e_Kick::kPhaseUpper; ++n) {
    press(3);
    frames(2);
  }
  ASSERT_TRUE(phase(uOm095e_Kick::kPhaseUpper)) << "the punches do not lead on";
  ASSERT_NO_FATAL_FAILURE(readPrompt(182, "s508_kick_upper", "knock"));
  press(4);
  ASSERT_TRUE(phase(uOm095e_Kick::kPhaseFinish)) << "the upper does not finish the kick";
  ASSERT_TRUE(framesUntil(240, [&] { return kick->mActionNo == uOm095e_Kick::kPhaseDone; })) << "the finish never ends";
  EXPECT_EQ(kick->mLife, 0);
  const std::vector<u8> toppled = captureHeld(eye, at, 10, "s508_kick_toppled", &mW, &mH);
  f64 after[3] = {};
  ASSERT_TRUE(demogl::meanColourAround(toppled, top, 3, mW, mH, after));
  EXPECT_GT(std::fabs(after[0] - before[0]) + std::fabs(after[1] - before[1]) + std::fabs(after[2] - before[2]), 60.0)
      << "the block's top is still where it stood";
}

class RuinTrapGl : public demogl::DemoStagePlayGl {};

TEST_F(RuinTrapGl, TheFloorGivesWayUnderTheOpenedChestAndThePromptDecidesWhoClimbsOut) {
  ASSERT_NO_FATAL_FAILURE(playStage("uPl00DorinNormal", stagetool::kRuinTrapStage, 1100, &mClock));
  sMessage* messages = sMessage::get();
  uOm08e3_RuinTrap* trap = apptest::findPlacedOfKind<uOm08e3_RuinTrap>();
  uOmCoopTreasure* chest = uOm08e3_RuinTrap::findChest();
  uPlayer* players[2] = {sPlayer::get()->getPlayer(0), sPlayer::get()->getPlayer(1)};
  ASSERT_TRUE(messages && players[0] && players[1]) << "the stage has no two players";
  ASSERT_NE(trap, nullptr) << "the trap floor is not placed";
  ASSERT_NE(chest, nullptr) << "the room's chest is not placed at its set number";
  messages->closeMessage(0);
  ASSERT_TRUE(framesUntil(60, [&] { return !messages->isMessageShown(0); }));
  for (s32 n = 0; n < sEnemy::get()->getWorkNum(); ++n)
    if (uNoxModel* unit = sEnemy::get()->getWork(n)) unit->setDrawEnable(false);
  EXPECT_EQ(trap->mActionNo, uOm08e3_RuinTrap::kActWait);
  const auto standAside = [&] {
    for (s32 slot = 0; slot < 2; ++slot) players[slot]->mPos = trap->mPos + ZeVector3(500.0f + 80.0f * f32(slot), 0, -400);
  };
  // From the south, high over the room; the +x +z panel is clear of the
  // chest and the hanging players.
  const ZeVector3 eye = trap->mPos + ZeVector3(-250.0f, 520.0f, -650.0f), at = trap->mPos;
  const f32 panel = heldModels::kTrapFloorHalf / 2;
  const ZeVector3 panelAt = trap->mPos + ZeVector3(panel, heldModels::kTrapFloorTop, panel);
  mBeforeHeldFrame = standAside;
  const std::vector<u8> whole = captureHeld(eye, at, 20, "ruintrap_whole", &mW, &mH);
  mBeforeHeldFrame = nullptr;
  ASSERT_FALSE(whole.empty());

  for (s32 slot = 0; slot < 2; ++slot) chest->onRequest(slot, uOmCoopTreasure::kCodeEngage, 0);
  ASSERT_TRUE(framesUntil(600, [&] { return chest->getOmFlag(); })) << "the chest never opens";
  ASSERT_TRUE(framesUntil(30, [&] { return trap->mActionNo == uOm08e3_RuinTrap::kActTrap; })) << "the floor holds";
  for (s32 slot = 0; slot < 2; ++slot)
    EXPECT_TRUE(framesUntil(2, [&] { return players[slot]->isEventActionOf(&uOm08e3_RuinTrap::cActPlFall::DTI); }))
        << "player " << slot << " does not fall";
  const s32 lifeBefore = s32(players[0]->mLife);
  // A second in, the prompts open; the second player answers his.
  ASSERT_TRUE(framesUntil(90, [&] {
    return sActionButton::get()->isShowingMessageOf(0, uOm08e3_RuinTrap::kPromptButton, trap);
  })) << "the first player's prompt does not show";
  uOm08e3_RuinTrap::onPromptPress(trap, 1, 0, 0, 0.0f);
  frames(kDrawnFrames);
  const std::vector<u8> hanging = demogl::capturePresented("ruintrap_hanging", &mW, &mH);
  ASSERT_FALSE(hanging.empty());
  const std::string text = demogl::readPromptLines(hanging, mW, mH, "ruintrap_hanging_text");
  std::cout << "the hanging player's prompt reads: " << text << "\n";
  EXPECT_NE(text.find("climb"), std::string::npos) << "the prompt's words are not read";
  // The first player lets his second run out.
  ASSERT_TRUE(framesUntil(90, [&] { return trap->getResult(0) != uOm08e3_RuinTrap::kPending; }));
  EXPECT_EQ(trap->getResult(0), u32(uOm08e3_RuinTrap::kFailed));
  EXPECT_EQ(trap->getResult(1), u32(uOm08e3_RuinTrap::kSuccess));
  ASSERT_TRUE(framesUntil(240, [&] {
    return !players[0]->isEventActionRunning() && !players[1]->isEventActionRunning();
  })) << "the scene never hands the players back";
  // The drop's 300 come scaled by the game's damage to players.
  EXPECT_LT(s32(players[0]->mLife), lifeBefore) << "the fall does not hurt";

  mBeforeHeldFrame = standAside;
  const std::vector<u8> fallen = captureHeld(eye, at, 20, "ruintrap_fallen", &mW, &mH);
  mBeforeHeldFrame = nullptr;
  const f64 change = demogl::meanChangeAround(whole, fallen, panelAt, 4, mW, mH);
  std::cout << "at the panel changed by " << change << "\n";
  EXPECT_GT(change, 20.0) << "the floor's panel is still where it lay";
}

}  // namespace
