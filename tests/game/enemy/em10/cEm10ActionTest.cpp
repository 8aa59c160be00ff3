// The common humanoid enemy's action family: finishing at motion end, the
// follow-up window and the prompt table, the press of a prompt, the grab's
// help prompt, the standard ends, the small moves and the interpolated move.
#include <gtest/gtest.h>

#include <cstring>

#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActAtkSpear.h"
#include "game/enemy/em10/cEm10ActCatch.h"
#include "game/enemy/em10/cEm10ActClimb.h"
#include "game/enemy/em10/cEm10ActDead.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/em10/cEmActInterpolation.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/item/uItem.h"
#include "tests/core/app/AppTestSupport.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
namespace {

using Family = Em10ActionTest;

// The count of button requests now held by the one sActionButton. That object is shared, so the
// tests take the count as a baseline before opening anything and compare differences. An open area
// accounts for one request per player slot, so two areas add 8.
u32 requestCount() { return sActionButton::get()->getRequestCount(); }

// Every row's class, made from its record as the unit's action table makes it.
cEm10Action* makeRow(u32 row) {
  // newInstance gives a plain ZeObject owned by the caller. A failed creation, or a class that is
  // not a cEm10Action, comes back as null, so callers check or hand the result over at once.
  ZeObject* made = em10::getActionRows()[row].mpClass->newInstance();
  return made ? made->castTo<cEm10Action>() : nullptr;
}

TEST_F(Family, RowsMakeTheirClassesInOrderWithTheirRecords) {
  for (u32 row = 0; row < em10::kActionNum; ++row) {
    std::unique_ptr<cEm10Action> a(makeRow(row));
    ASSERT_NE(a, nullptr) << row;
    // The table is indexed by action number, so a row inserted or swapped without renumbering its
    // class fails here.
    EXPECT_EQ(a->getActionNo(), s32(row));
    // The parent must be cEm10Action itself, not some class in between.
    EXPECT_EQ(a->getDTI()->getParent(), &cEm10Action::DTI) << row;
  }
  // The index check above cannot see a row and its class's number shifting together, so two rows
  // are also pinned by class name.
  EXPECT_STREQ(em10::getActionRows()[67].mpClass->getName(), "cEm10ActAtkGunShotGG");
  EXPECT_STREQ(em10::getActionRows()[156].mpClass->getName(), "cEm10ActBackHoldDmg");
  for (const char* name : {"cEm10ActNeckHang_PL", "cEm10ActNeckHangEscape_PL", "cEm10ActBackHold_PL",
                           "cEm10ActBackHoldEscape_PL", "cEm10ActAtkSkarnEat_PL", "cEm10ActAtkSpearBig_PL"}) {
    // These classes hang under cEventAct and so cannot be rows of the table above. They are looked
    // up by name instead.
    const ZeDTI* dti = ZeDTI::findByName(name, nullptr);
    ASSERT_NE(dti, nullptr) << name;
    EXPECT_EQ(dti->getParent(), &cEventAct::DTI);
  }
  EXPECT_EQ(cEmActInterpolation::DTI.getParent(), &cEmAction::DTI);
}

TEST_F(Family, EveryRowOnANonEnemyDoesNothingAndOnAnArmedEnemyRunsItsSteps) {
  uPlayer* player = mWorld.player(0);
  const ZeVector3 pos = player->mPos;
  for (u32 row = 0; row < em10::kActionNum; ++row) {
    SCOPED_TRACE(row);
    std::unique_ptr<cEm10Action> a(makeRow(row));
    // Made afresh for each row, so the count below covers one start, move and end and not the rows
    // before it.
    SinkCapture sink;
    a->setOwner(player);
    a->start();
    // Frame 200, motion ended and every event bit raised: whatever a step may wait for is there,
    // so a step that stays idle does so because of its owner.
    motion(player, 200, true, ~0u);
    a->move();
    a->end();
    const std::string errors = sink.takeErrors();
    // Each diagnostic ends in one newline, so counting newlines counts messages. A second one
    // would mean that move or end had also complained.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one diagnostic, from the start";
  }
  // Compared after the whole table has run, so a single row that moved its owner is enough to
  // fail.
  EXPECT_EQ(player->mPos, pos);
  // On a common humanoid with a weapon and a player target, through a run of
  // frames that raise every event and end every motion.
  JournalEm10* e = makeEnemy();
  // Weapon and target are set before any action starts, so that steps which use them have
  // something to work on.
  arm(e);
  e->mpTarget = player;
  const u32 requests = sActionButton::get()->getRequestCount();
  for (u32 row = 0; row < em10::kActionNum; ++row) {
    SCOPED_TRACE(row);
    cEm10Action* a = makeRow(row);
    // The fixture's list takes the action over, so it outlives this turn of the loop, unlike the
    // unique_ptr of the first half.
    mActions.emplace_back(a);
    a->setOwner(e);
    a->start();
    for (s32 f = 0; f < 8; ++f) {
      // Frames run 0, 40 and so on to 280, and the motion ends on every odd turn. The first four
      // turns raise all events and the last four none, so both a window's opening and its closing
      // are passed through.
      motion(e, f32(f * 40), f % 2 == 1, f < 4 ? ~0u : 0u);
      a->move();
    }
    a->end();
  }
  EXPECT_EQ(sActionButton::get()->getRequestCount(), requests) << "no prompt outlives its action";
}

TEST_F(Family, FinishRulesByClass) {
  const struct {
    const char* mName;
    // A lambda without captures converts to this plain pointer, so the cases stay a constant table
    // while each one still makes and sets up its own action.
    cEm10Action* (*mMake)(Family*, uEnemy*);
    f32 mFrame;
    bool mEnd;
    u8 mDone;
  } cases[] = {
      {"turn running", [](Family* f, uEnemy* e) -> cEm10Action* { return f->start<cEm10ActTurn>(e); }, 10, false, 0},
      {"turn at end", [](Family* f, uEnemy* e) -> cEm10Action* { return f->start<cEm10ActTurn>(e); }, 10, true, 1},
      {"shot SG at once", [](Family* f, uEnemy* e) -> cEm10Action* { return f->start<cEm10ActAtkGunShotSG>(e); }, 0,
       false, 1},
      {"sit wait under limit",
       [](Family* f, uEnemy* e) -> cEm10Action* {
         auto* a = f->start<cEm10ActSitWait>(e);
         // Set after the start, because the start works out its own limit from the unit's seed and
         // would overwrite this one.
         a->mFrameLimit = 50;
         return a;
       },
       50, false, 0},
      {"sit wait past limit",
       [](Family* f, uEnemy* e) -> cEm10Action* {
         auto* a = f->start<cEm10ActWallWaitL>(e);
         // Another class under the same rule. The comparison is strict: at limit 50 the case above
         // still waits on frame 50, while this one ends on 50.5.
         a->mFrameLimit = 50;
         return a;
       },
       50.5f, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    JournalEm10* e = makeEnemy();
    cEm10Action* a = c.mMake(this, e);
    motion(e, c.mFrame, c.mEnd);
    // One move decides each case: the turn follows the motion end, the SG shot ends at once on
    // frame 0, and the waits look only at the frame.
    a->move();
    EXPECT_EQ(e->mbActEnd, c.mDone);
  }
}

TEST_F(Family, WindowOpensOnceAndClosesOnceWithCountingAndSkip) {
  JournalEm10* e = makeEnemy();
  // The mask of players is stored one bit up: player 1 is 2 in the mask, so 2 << 1 sets bit 2 of
  // the flags.
  e->mEnemyFlags = 2u << 1;  // player 1 has just followed up
  auto* fat = start<cEm10ActDmgFat>(e);
  const u32 before = requestCount();
  const u32 events[] = {0, cEm10Action::kEventFollowUp, cEm10Action::kEventFollowUp, 0, cEm10Action::kEventFollowUp};
  // Traced by frame: nothing; the raise opens 4 buttons less the skipped player's, so 3; the held
  // event adds none; its fall closes them; the new raise is ignored because this action has
  // already used its window.
  const u32 buttons[] = {0, 3, 3, 0, 0};  // the second raise opens nothing
  for (u32 i = 0; i < 5; ++i) {
    motion(e, f32(i), false, events[i]);
    fat->move();
    EXPECT_EQ(requestCount() - before, buttons[i]) << i;
  }
  // The bit is used up by the opening, so it leaves out its player for one window only.
  EXPECT_EQ(e->mEnemyFlags, 0u) << "the skip clears the player's bit";
  EXPECT_EQ(e->mbPromptOn, 1) << "counted once";
  // 256 is what a slot's art holds while no prompt is shown. All four slots are back to it, the
  // skipped one included.
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(e->mActButtonArt[slot], 256);
  // A second stagger counts up and offers every player.
  auto* again = start<cEm10ActDmgFat>(e);
  motion(e, 0, false, cEm10Action::kEventFollowUp);
  again->move();
  // The count lives on the enemy, not on the action, so a new action carries on from 1 to 2.
  EXPECT_EQ(e->mbPromptOn, 2);
  // The first action's buttons closed with its event, so these four all belong to the second, and
  // player 1 is among them now that the skip bit is gone.
  EXPECT_EQ(requestCount() - before, 4u);
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(e->mActButtonArt[slot], 75);
}

TEST_F(Family, PromptTableGivesAreasArtsAndActions) {
  const struct {
    const char* mName;
    cEm10ActPrompt* (*mMake)(Family*, uEnemy*);
    u32 mActFlag;  // set on the enemy before opening
    // How many of the action's two areas must open. In the two arrays below, -1 fills the place of
    // an area that is not expected.
    s32 mAreas;
    s32 mKind;
    u32 mAttr;
    f32 mSize;  // radius, or the box's first size
    s32 mArt[2];
    s32 mPlayerAction[2];
  } cases[] = {
      {"body weak",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgBody>(e);
         // The start alone does not set this. The case without it further down opens no area at
         // all.
         a->mbPrompt = 1;
         return a;
       },
       0, 1, 3, 0x9100010, 100, {11, -1}, {49, -1}},
      {"body strong",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgBody>(e);
         a->mbPrompt = 1;
         // The strong flag leaves the area as it is and changes only what is offered: art 11 with
         // player action 49 becomes 73 with 50.
         a->mbStrong = 1;
         return a;
       },
       0, 1, 3, 0x9100010, 100, {73, -1}, {50, -1}},
      {"body without prompt flag", [](Family* f, uEnemy* e) -> cEm10ActPrompt* { return f->start<cEm10ActDmgBody>(e); },
       0, 0, 0, 0, 0, {-1, -1}, {-1, -1}},
      {"head",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgHead>(e);
         a->mbPrompt = 1;
         return a;
       },
       0, 1, 3, 0x9000010, 155, {73, -1}, {50, -1}},
      {"leg kind 5",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgLeg>(e);
         // For the leg the reaction kind chooses the prompt: 5 opens nothing, 6 a single area and
         // 8 a pair.
         a->mReactKind = 5;
         return a;
       },
       0, 0, 0, 0, 0, {-1, -1}, {-1, -1}},
      {"leg kind 6",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgLeg>(e);
         a->mReactKind = 6;
         return a;
       },
       0, 1, 3, 0x9100010, 200, {73, -1}, {50, -1}},
      {"leg kind 8",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgLeg>(e);
         // With two areas each has its own offer. Here the first shows art 11 for action 49 and
         // the second art 79 for action 57.
         a->mReactKind = 8;
         return a;
       },
       0, 2, 5, 0x9100010, 280, {11, 79}, {49, 57}},
      {"arm kind 2",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgArm>(e);
         a->mReactKind = 2;
         return a;
       },
       0, 2, 5, 0x9100010, 280, {12, 74}, {48, 51}},
      {"yoro back variant 1",
       [](Family* f, uEnemy* e) -> cEm10ActPrompt* {
         auto* a = f->start<cEm10ActDmgYoro_B>(e);
         a->mVariant = 1;
         return a;
       },
       0, 2, 5, 0xb000010, 280, {76, 75}, {53, 52}},
      {"gg head", [](Family* f, uEnemy* e) -> cEm10ActPrompt* { return f->start<cEm10ActDmgGGHead>(e); }, 0, 1, 3,
       0x9000010, 200, {172, -1}, {66, -1}},
      {"ice lying", [](Family* f, uEnemy* e) -> cEm10ActPrompt* { return f->start<cEm10ActDmgIce>(e); }, 0x8, 1, 3,
       0xc100010, 90, {78, -1}, {56, -1}},
      {"ice standing", [](Family* f, uEnemy* e) -> cEm10ActPrompt* { return f->start<cEm10ActDmgIce>(e); }, 0, 1, 3,
       0x9100010, 100, {73, -1}, {50, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mName);
    JournalEm10* e = makeEnemy();
    cEm10ActPrompt* a = c.mMake(this, e);
    // Set after the start and before openPrompt, which reads it. The two ice cases differ only in
    // this flag, and 0x8 turns art 73 with action 50 into art 78 with 56.
    e->mActFlag = c.mActFlag;
    const u32 before = requestCount();
    a->openPrompt();
    s32 areas = 0;
    for (s32 n = 0; n < 2; ++n) {
      cAreaHit* area = a->mpAreaHit[n];
      // An area that was not opened stays null. Skipping it here is not lenient, as the number
      // found is compared with mAreas below.
      if (!area) continue;
      ++areas;
      EXPECT_EQ(area->mFlags, c.mAttr);
      EXPECT_EQ(area->getOwner(), e);
      for (s32 slot = 0; slot < 4; ++slot) {
        // Buttons are stored by area and then by player slot, so the same slot has a separate
        // button in front of and behind the enemy.
        cActionButton* b = a->mpButton[n][slot];
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->mMessage, c.mArt[n]);
        EXPECT_EQ(b->mSecond, c.mPlayerAction[n]);
        // Only the lying ice case has a flag set, so it alone expects button kind 27.
        EXPECT_EQ(b->mKindNo, c.mActFlag ? 27 : 25);
        EXPECT_EQ(b->mMode, 3);
        EXPECT_EQ(b->mCheckCode, 257);
        // The button reads from its area which players stand inside, so the area has to live as
        // long as its buttons do.
        EXPECT_EQ(b->mpFlagSource, area);
        // The button carries the enemy's serial, not a pointer. The press looks the enemy up
        // again, so a serial that no longer matches simply finds nothing.
        EXPECT_EQ(b->mFirst, s32(e->mSpawnSerial));
      }
    }
    EXPECT_EQ(areas, c.mAreas);
    EXPECT_EQ(requestCount() - before, u32(4 * c.mAreas));
    // Both areas write the same slot on the enemy, so the one opened last stays: the arm of kind 2
    // leaves 74, not 12.
    EXPECT_EQ(e->mActButtonArt[3], c.mAreas ? c.mArt[c.mAreas - 1] : 256);
    if (a->getActionNo() == cEm10ActDmgArm::kActionNo) {
      // Opening the arm's prompt also leaves a mark on the enemy, which the other rows are not
      // asked for.
      EXPECT_TRUE(e->mActFlag & 0x2000);
    }
    a->closePrompt();
    EXPECT_EQ(requestCount(), before);
  }
}

// A lying enemy's zone rides its joint: it stands the row's offset (50
// under) from the joint of an enemy placed away from the origin and turned,
// not from the joint plus the enemy's place again.
TEST_F(Family, ALyingPromptZoneStandsAtItsJointOfAPlacedTurnedEnemy) {
  JournalEm10* e = makeEnemy({400, 0, -600});
  e->setAngleY(1.0f);
  uModel::Joint joint;
  // Row 3 of the matrix holds the translation. The expected zone is this point lowered by 50, so y
  // is 30 - 50 = -20. Adding the enemy's place again would put x at 810.
  joint.mWorldMat.m[3] = ZeVector4{410, 30, -590, 1};
  u8 map[256];
  // Every joint number first maps to 0xFF, and then only number 0 is given the single joint, at
  // index 0.
  std::memset(map, 0xFF, sizeof map);
  map[0] = 0;
  e->mJoint = &joint;
  e->mJointNum = 1;
  e->mpJointNoMap = map;
  cEm10ActPrompt* a = start<cEm10ActDmgIce>(e);
  e->mActFlag = 0x8;
  a->openPrompt();
  cAreaHit* area = a->mpAreaHit[0];
  ASSERT_NE(area, nullptr);
  ASSERT_EQ(area->mFlags, 0xc100010u);
  // The second update catches a zone that adds its offset to its own last position: it would sink
  // to y -70.
  for (s32 frame = 0; frame < 2; ++frame) {
    area->update();
    EXPECT_EQ(area->getCenterPos(), ZeVector3(410, -20, -590)) << frame;
  }
  a->closePrompt();
  // The joint and the map live on this function's stack, so the enemy must let go of them before
  // the function returns. The prompt is closed first, while its zone's joint still exists.
  e->mJoint = nullptr;
  e->mJointNum = 0;
  e->mpJointNoMap = uModel::sNoJointMap;
}

TEST_F(Family, InterruptedReactionClosesItsPromptInItsEnd) {
  JournalEm10* e = makeEnemy();
  auto* yoro = start<cEm10ActDmgYoro_F>(e);
  const u32 before = requestCount();
  const u32 areasBefore = sAreaHit::get()->getNum();
  // The event is still raised when the action ends below, so the window has had no chance to close
  // by itself.
  motion(e, 3, false, cEm10Action::kEventFollowUp);
  yoro->move();
  ASSERT_EQ(requestCount() - before, 8u);
  EXPECT_EQ(sAreaHit::get()->getNum() - areasBefore, 2u);
  // The end has to give back the requests and the areas as well as the enemy's art and on marks.
  // Whatever it left would stay on screen with no action to remove it.
  yoro->end();
  EXPECT_EQ(requestCount(), before);
  EXPECT_EQ(sAreaHit::get()->getNum(), areasBefore);
  for (s32 slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(e->mActButtonArt[slot], 256);
    EXPECT_EQ(e->mActButtonOn[slot], 0);
  }
  yoro->end();  // a second end finds nothing to close
  EXPECT_EQ(requestCount(), before);
  // Opened twice without a close in between: the first prompts go.
  yoro->openPrompt();
  // Still 8 and not 16: opening closes the action's earlier prompts first, since overwriting the
  // pointers would leave those requests with no one to close them.
  yoro->openPrompt();
  EXPECT_EQ(requestCount() - before, 8u);
  yoro->closePrompt();
}

TEST_F(Family, StartsGiveWhatTheMovesReadUntilTheClassStartsCome) {
  JournalEm10* e = makeEnemy({20, 0, 30});
  // The seed must be set before the start, which derives the wait's limit from it.
  e->mUnitSeed = 0;
  auto* sit = start<cEm10ActSitWait>(e);
  motion(e, 60);
  sit->move();
  EXPECT_EQ(e->mbActEnd, 0) << "seed 0: the wait lasts 60 frames";
  motion(e, 61);
  sit->move();
  EXPECT_EQ(e->mbActEnd, 1);
  // The flash counts its loops afresh at each start.
  auto* flash = start<cEm10ActDmgFlash>(e);
  flash->mLoop = 5;
  // Started again on the same object: a loop count left at 5 would make the next flash finish too
  // soon.
  flash->start();
  EXPECT_EQ(flash->mLoop, 0);
  // A grab puts the enemy back where it stood when it began.
  auto* hold = start<cEm10ActBackHold>(e);
  // Moved after the start, so the position checked below can only come from the one that the start
  // remembered.
  e->mPos = {70, 0, 70};
  e->mFootAdjust = false;
  hold->end();
  EXPECT_EQ(e->mPos, ZeVector3(20, 0, 30));
  EXPECT_TRUE(e->mFootAdjust);
}

TEST_F(Family, ZonesSitAroundTheTurnedEnemyAndGiveTheirPlayersTheButtons) {
  JournalEm10* e = makeEnemy({500, 0, 500});
  // The boxes sit 90 before and behind the enemy. Turned to face +x from x 500, that is 590 in
  // front and 410 behind.
  e->setAngleY(1.5707964f);  // facing +x: the front box lies at x 590
  auto* arm = start<cEm10ActDmgArm>(e);
  arm->mReactKind = 1;
  arm->openPrompt();
  ASSERT_NE(arm->mpAreaHit[0], nullptr);
  ASSERT_NE(arm->mpAreaHit[1], nullptr);
  place(mWorld.player(0), {590, 0, 500});
  place(mWorld.player(1), {410, 0, 500});
  // Player 2 stands 300 to the enemy's side, outside both boxes, so his buttons must stay dark.
  place(mWorld.player(2), {500, 0, 800});
  // The zones go first, because the buttons read their results.
  for (cAreaHit* zone : arm->mpAreaHit) zone->update();
  // The low four bits hold one bit per player slot: 1 is player 0 alone and 2 is player 1 alone.
  EXPECT_EQ(arm->mpAreaHit[0]->mResult & 0xf, 1u) << "player 0 stands in front";
  EXPECT_EQ(arm->mpAreaHit[1]->mResult & 0xf, 2u) << "player 1 stands behind";
  for (s32 n = 0; n < 2; ++n) {
    for (s32 slot = 0; slot < 4; ++slot) {
      cActionButton* b = arm->mpButton[n][slot];
      b->update();
      b->update();  // shown at the earliest one update after it is enabled
      // n == slot holds for just two of the eight buttons: the front box's for player 0 and the
      // back box's for player 1. Each shows only its own player's bit.
      EXPECT_EQ(b->mPlayerMask, n == slot ? 1u << slot : 0u) << n << " " << slot;
    }
  }
  arm->closePrompt();
}

TEST_F(Family, PressMakesThePlayerStrikeThisEnemyAndRefusesStrangers) {
  JournalEm10* e = makeEnemy();
  e->mSpawnSerial = 7;
  auto* body = start<cEm10ActDmgBody>(e);
  // Without the strong flag this is the weak offer, so the press below must lead to player action
  // 49.
  body->mbPrompt = 1;
  body->openPrompt();
  cActionButton* b = body->mpButton[0][2];
  ASSERT_NE(b, nullptr);
  uPlayer* p = mWorld.player(2);
  // The press sets an action on the player, so his action table has to be built beforehand.
  p->buildActionTable(p->getActionTable(), p->getActionCount());
  EXPECT_EQ(b->mpTest(p, 2, b->mTestArgument), 1);
  EXPECT_EQ(b->mpTest(e, 2, b->mTestArgument), 0) << "only a player may use it";
  EXPECT_EQ(b->mpTest(p, 2, 99), 0) << "an unknown enemy serial";
  // mFirst is the enemy's serial, 7, and mSecond the player's action, 49. The callback finds the
  // enemy by the first, makes it the player's target and starts the second.
  b->mpCallback(p, 2, b->mFirst, b->mSecond, b->mThird);
  EXPECT_EQ(p->mpTargetUnit.get(), e);
  EXPECT_EQ(p->mActionNo, 49);
  uPlayer* other = mWorld.player(3);
  const s32 was = other->mActionNo;
  b->mpCallback(other, 3, 99, 49, 0);  // no such enemy: nothing
  EXPECT_EQ(other->mActionNo, was);
  // The button is still open at this point. Life is tested at the press itself, so an enemy that
  // dies under an open prompt can no longer be struck.
  e->mLife = 0;
  EXPECT_EQ(b->mpTest(p, 2, b->mTestArgument), 0) << "a dead enemy offers nothing";
}

TEST_F(Family, GrabHelpSkipsTheHeldPlayerAndUsesTheVersusArtBetweenTeams) {
  JournalEm10* e = makeEnemy();
  // The target is the player being held. He cannot help himself, so his slot gets no button and
  // its art stays at 256.
  e->mpTarget = mWorld.player(1);
  auto* hold = start<cEm10ActNeckHang>(e);
  hold->openPrompt();
  EXPECT_EQ(hold->mpButton[0][1], nullptr);
  for (s32 slot : {0, 2, 3}) {
    ASSERT_NE(hold->mpButton[0][slot], nullptr);
    EXPECT_EQ(hold->mpButton[0][slot]->mMessage, 43);
    EXPECT_EQ(hold->mpButton[0][slot]->mKindNo, 17);
    EXPECT_EQ(hold->mpButton[0][slot]->mCheckCode, 268);
    EXPECT_EQ(hold->mpButton[0][slot]->mSecond, 55);
  }
  EXPECT_EQ(e->mActButtonArt[1], 256);
  hold->end();
  EXPECT_EQ(e->mActButtonArt[0], 256);

  cGameSys& sys = *sInfoMan::env().mpGameSys;
  sys.mPlayMode = cGameSys::kModeVersus;
  sys.mPlayKind = 2;  // teams
  sys.setTeamNo(0, 0);
  sys.setTeamNo(1, 1);
  sys.setTeamNo(2, 1);
  // The arguments are the helper and the held player. 0 and 1 are on different teams and get 185,
  // while 2 and 1 share a team and get the usual 43.
  EXPECT_EQ(em10::getHelpArt(0, 1), 185);
  EXPECT_EQ(em10::getHelpArt(2, 1), 43);
  // The game info is shared, so the mode is put back to story.
  sys.mPlayMode = cGameSys::kModeStory;
}

TEST_F(Family, SpearJumpOffersTheCatchBoxWithThePadsButton) {
  JournalEm10* e = makeEnemy();
  auto* jump = start<cEm10ActAtkSpearJump>(e);
  jump->openPrompt();
  cAreaHit* area = jump->mpAreaHit[0];
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->getShapeType(), 5);
  EXPECT_EQ(area->mFlags, 0xb000010u);
  EXPECT_EQ(jump->mpAreaHit[1], nullptr);
  for (s32 slot = 0; slot < 4; ++slot) {
    cActionButton* b = jump->mpButton[0][slot];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mMessage, 30);
    // The button kind is asked for by player and not fixed, so each slot must match that player's
    // own pad.
    EXPECT_EQ(b->mKindNo, sActionButton::get()->getButtonForPawn(0, mWorld.player(slot)));
  }
  EXPECT_EQ(e->mbPromptOn, 1);
  jump->end();
  EXPECT_EQ(jump->mpButton[0][0], nullptr);
  EXPECT_EQ(e->mActButtonArt[0], 256);
}

TEST_F(Family, GunRideEndSeatsTheEnemyOnItsMountedGun) {
  JournalEm10* e = makeEnemy({50, 0, 50});
  auto* ride = start<cEm10ActAtkGunEmpRide>(e);
  // Put into the opposite of the expected state, so that each check below proves a write by the
  // end.
  e->mScrAdj.mbSleep = true;
  e->mObjAdj.mbSleep = true;
  e->mFootAdjust = false;
  ride->end();  // no gun: both push-outs back, feet adjusted
  EXPECT_FALSE(e->mScrAdj.mbSleep);
  EXPECT_FALSE(e->mObjAdj.mbSleep);
  EXPECT_TRUE(e->mFootAdjust);
  // The same action is ended a second time, now with a gun in the enemy's hands, and takes the
  // seating path.
  JournalWeapon* gun = arm(e);
  ride->end();
  EXPECT_EQ(gun->getHolder(), e);
  EXPECT_EQ(e->getParent(), gun);
  // The enemy is now a child of the gun, so a zero position means exactly on it. Both push-outs
  // sleep, as they would otherwise shove it off its seat.
  EXPECT_EQ(e->mPos, ZeVector3(0, 0, 0));
  EXPECT_TRUE(e->mScrAdj.mbSleep);
  EXPECT_TRUE(e->mObjAdj.mbSleep);
  // Already seated: nothing moves again.
  e->mPos = {1, 2, 3};
  ride->end();
  EXPECT_EQ(e->mPos, ZeVector3(1, 2, 3));
}

TEST_F(Family, StandardEndsByRow) {
  JournalEm10* e = makeEnemy();
  e->mFootAdjust = false;
  start<cEm10ActDmgKnee>(e)->end();
  EXPECT_TRUE(e->mFootAdjust);

  e->mbSit = 1;
  start<cEm10ActSitWait>(e)->end();
  EXPECT_EQ(e->mbSit, 0);

  e->mObjAdj.mbSleep = true;
  e->mFootAdjust = false;
  e->mScrAdj.mFilter = 0x100;
  auto* jump = start<cEm10ActJumpDown>(e);
  // Set again after the start, so that the value checked below can only come from the end.
  e->mScrAdj.mFilter = 0x100;
  jump->end();
  EXPECT_FALSE(e->mObjAdj.mbSleep);
  EXPECT_TRUE(e->mFootAdjust);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);

  e->mbAimHold = 1;
  start<cEm10ActAtkGunShotRR>(e)->end();
  EXPECT_EQ(e->mbAimHold, 0);

  e->mLife = 50;
  e->setMode(1, 2);
  start<cEm10ActDeadFaceDownPF>(e)->end();
  EXPECT_EQ(e->mLife, 0);
  EXPECT_EQ(e->getMode(), 2) << "control bytes 2, 0, 0, 0";
  EXPECT_EQ(e->getSubMode(), 0);

  e->mActFlag = 0;
  auto* window = start<cEm10ActOverWindow>(e);
  // Only bit 0x40000 belongs to the window. Bit 0 is there to show that the end leaves other flags
  // alone.
  e->mActFlag = 0x40001;
  e->mScrAdj.mbSleep = true;
  window->end();
  EXPECT_EQ(e->mActFlag, 1u);
  EXPECT_FALSE(e->mScrAdj.mbSleep);

  // A row without an end leaves the enemy alone.
  e->mFootAdjust = false;
  start<cEm10ActWalk>(e)->end();
  EXPECT_FALSE(e->mFootAdjust);
  // -1 is no row. The lookup must answer with no end flags instead of reading before the table.
  EXPECT_EQ(em10::getEndFlags(-1), 0u);
}

TEST_F(Family, PeepsGoOnAtMotionEndOrPastFrame75OnTheSides) {
  JournalEm10* e = makeEnemy();
  auto* front = start<cEm10ActAtkGunPeep>(e);
  // Both actions run on one enemy and share its motion, so the motion state is set again before
  // each move.
  auto* side = start<cEm10ActAtkGunPeepL>(e);
  motion(e, 0, true);
  front->move();
  motion(e, 0, true);
  side->move();
  EXPECT_EQ(front->step(), 1);
  EXPECT_EQ(side->step(), 1);
  // Past frame 75 but not at the motion's end, which tells the two rules apart.
  motion(e, 76, false);
  front->move();
  motion(e, 76, false);
  side->move();
  EXPECT_EQ(front->step(), 1) << "the front peep waits for the motion end";
  EXPECT_EQ(side->step(), 2);
  using P = JournalEm10::Played;
  // The order is the order of the calls: front start, side start, front move, side move, side
  // move. The low byte is the motion number, so 0x939 is 57. The front adds no third entry because
  // it is still waiting.
  EXPECT_EQ(e->mPlayed, (std::vector<P>{{0, 0x939, 5}, {0, 0x93c, 5}, {0, 0x93a, 5}, {0, 0x93d, 5}, {0, 0x93e, 5}}))
      << "the lead-ins 57 and 60 at the starts, then 58, 61 and 62";
  side->move();
  EXPECT_EQ(e->mbActEnd, 1);
}

TEST_F(Family, FlashPlaysItsLoopByTheRandomBitAndCountsLoops) {
  for (u32 random : {0u, 1u}) {
    SCOPED_TRACE(random);
    JournalEm10* e = makeEnemy();
    // Set before the start, so the action sees it from the beginning.
    e->mActRandom = random;
    auto* flash = start<cEm10ActDmgFlash>(e);
    // With two loops, the first motion end enters the loop, the second counts one and stays, and
    // the third counts two and goes on to step 2.
    flash->mLoopNum = 2;
    e->mPlayed.clear();  // the start's own blind pose
    motion(e, 5, true);
    flash->move();
    EXPECT_EQ(flash->step(), 1);
    motion(e, 5, true);
    flash->move();
    EXPECT_EQ(flash->step(), 1) << "one loop of two";
    motion(e, 5, true);
    flash->move();
    EXPECT_EQ(flash->step(), 2);
    motion(e, 0);
    flash->move();
    EXPECT_EQ(e->mbActEnd, 1);
    using P = JournalEm10::Played;
    const u32 loop = random ? 112 : 115;
    // Two entries for three motion ends: the loop motion is requested once on entry and not again
    // for each repeat. The closing motion is the next number, 113 after 112 or 116 after 115.
    EXPECT_EQ(e->mPlayed, (std::vector<P>{{0, 0x500 | loop, 60}, {0, 0x500 | (loop + 1), 60}}));
  }
}

TEST_F(Family, SmallMovesOfTheReactionsAndDeaths) {
  JournalEm10* e = makeEnemy();
  auto* appear = start<cEm10ActDmgAppearSkarnB>(e);
  motion(e, 161);
  appear->move();
  EXPECT_EQ(e->mBreakRegionBit, 0);
  // The break comes at frame 162 and not at 161. The action does not end in that same move but in
  // the next one.
  motion(e, 162);
  appear->move();
  EXPECT_EQ(e->mBreakRegionBit, 2) << "region bit 1, the neck; bit 0 is the head's";
  EXPECT_EQ(e->mbActEnd, 0);
  appear->move();
  EXPECT_EQ(e->mbActEnd, 1);

  auto* normal = start<cEm10ActDeadNormalPF>(e);
  // The action before left this at 1 on the same enemy, so it is cleared for the check below to
  // mean anything.
  e->mbActEnd = 0;
  normal->move();
  EXPECT_EQ(e->mModelFlag, 16u);
  // The death holds model flag 16 until the form has come out, then changes it to 4, and ends one
  // move later.
  e->mbSkarnFormOut = 1;
  normal->move();
  EXPECT_EQ(e->mModelFlag, 4u);
  normal->move();
  EXPECT_EQ(e->mbActEnd, 1);

  // The face-up parasite form death: the form leaves at motion end.
  JournalEm10* body = makeEnemy({10, 0, 20});
  body->mSkarnType = 8;
  // A mode other than the expected one, so the check below shows that the start, and not the end,
  // changed it to 2, 0.
  body->setMode(1, 2);
  auto* faceUp = start<cEm10ActDeadFaceUpPF>(body);
  EXPECT_EQ(body->getMode(), 2);
  EXPECT_EQ(body->getSubMode(), 0);
  motion(body, 30, true);
  faceUp->move();
  EXPECT_EQ(body->mbSkarnFormOut, 1);
  EXPECT_GT(body->mSettles, 0);
  EXPECT_FALSE(body->mFootAdjust);
}

TEST_F(Family, GuestKeepsTheWaitMotionAfterGrabLikeActions) {
  mWorld.openCoop(1);  // this machine is the guest
  const struct {
    // The wait motion is kept after action 88 or 151, or when the old flags hold 0x400. Flag 0x4
    // overrules even a previous 88.
    s32 mPrev;
    u32 mFlagOld;
    u32 mFlag;
    bool mWait;
  } cases[] = {{88, 0, 0, true},   {151, 0, 0, true}, {0, 0x400, 0, true},
               {50, 0, 0, false}, {88, 0, 0x4, false}, {101, 0, 0x8, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPrev);
    JournalEm10* e = makeEnemy();
    auto* yoroke = start<cEm10ActDmgYoroke>(e);
    // Set after the start, so these values and not the start's own are what the move sees.
    e->mActionPrev = c.mPrev;
    e->mActFlagOld = c.mFlagOld;
    e->mActFlag = c.mFlag;
    motion(e, 10, true);
    yoroke->move();
    // The action ends in every case. Only the request for the wait motion differs.
    EXPECT_EQ(e->mbActEnd, 1);
    EXPECT_EQ(e->mBaseMotions.size(), c.mWait ? 1u : 0u);
  }
}

TEST_F(Family, InterpolationSlidesTurnsAndRequestsTheWait) {
  inteltest::TestEnemy* e = mWorld.makeEnemy({260, 0, -20});
  auto* a = start<cEmActInterpolation>(e);
  ASSERT_EQ(a->mTimeLeft, 30.0f);
  // 300 away with 15 frames left: half way, 150 from the target.
  a->mTimeLeft = 16.0f;
  e->setAngle({0, 3.0f, 0});
  a->move();
  EXPECT_NEAR(e->mPos.x, -40.0f + 150.0f, 1e-3f);
  // The target angle is 0 and 3.0 is far more than one step away, so the turn is cut to 20
  // degrees, 0.349 radians.
  EXPECT_NEAR(e->getAngle().y, 3.0f - 0.34906587f, 1e-5f) << "at most 20 degrees a frame";
  // The push-out sleeps during the slide, so it cannot pull the enemy off the line. It wakes again
  // on arrival.
  EXPECT_TRUE(e->mObjAdj.mbSleep);
  EXPECT_TRUE(e->mRequests.empty());
  // Within 4 of the target the time drops to 0: the target pose, action 0.
  e->mPos = {-38, 0, -20};
  a->move();
  EXPECT_EQ(a->mTimeLeft, 0.0f);
  EXPECT_EQ(e->getAngle().y, 0.0f);
  EXPECT_FALSE(e->mObjAdj.mbSleep);
  ASSERT_EQ(e->mRequests.size(), 1u);
  EXPECT_EQ(e->mRequests[0].mAction, 0);
  EXPECT_EQ(e->mRequests[0].mFlags, 1u);
  // Elapsed frames are the frame system's, not scaled and at least 0.01.
  inteltest::TestEnemy* slow = mWorld.makeEnemy({500, 0, 0});
  auto* c = start<cEmActInterpolation>(slow);
  // If the unit's time scale counted, 2 frames at 0.5 would take off 1 and leave 29. The expected
  // 28 shows that it does not.
  slow->mTimeScale = 0.5f;
  sFps::get()->mDeltaFrame = 2.0f;
  c->move();
  EXPECT_EQ(c->mTimeLeft, 28.0f);
  // With no time passed, the least step of 0.01 still comes off, so the action cannot hang: 28 -
  // 0.01 = 27.99.
  sFps::get()->mDeltaFrame = 0.0f;
  c->move();
  EXPECT_NEAR(c->mTimeLeft, 27.99f, 1e-5f);
  // The frame step is global, so it is put back to 1 before the next enemy moves.
  sFps::get()->mDeltaFrame = 1.0f;
  // A start far outside the world is never written.
  inteltest::TestEnemy* far = mWorld.makeEnemy({0, 0, 0});
  auto* b = start<cEmActInterpolation>(far);
  // The slide would still be near x 2.9e9 after one frame. Such a position is dropped and the
  // enemy stays where it is.
  b->mStartPos = {3e9f, 0, 0};
  far->mPos = {0, 0, 0};
  b->move();
  EXPECT_EQ(far->mPos.x, 0.0f);
}

// The ends that reach the parasite head, the push-out contact word, the
// spear's motion, the gun grenade and the damaged grabs' node kind.
TEST_F(Family, EndsOfTheParasiteContactWordSpearGrenadeAndGrabNode) {
  JournalEm10* e = makeEnemy();
  e->mSkarnType = 2;
  ASSERT_TRUE(e->emergeSkarnHead());
  ASSERT_NE(e->mpSkarnUnit.get(), nullptr);
  // The head must be active and the enemy manager updated once before getSkarnHead finds it.
  e->mpSkarnUnit.get()->setState(cUnit::kStateActive);
  sEnemy::get()->update();  // the head joins the live list
  uEnemy* head = e->getSkarnHead();
  ASSERT_NE(head, nullptr);
  head->mHit.clear();
  // Eleven nodes, so that index 10, the one these actions switch, exists.
  ASSERT_TRUE(head->mHit.setup(head, 11, true));
  for (u32 n = 0; n < 11; ++n)
    ASSERT_NE(head->mHit.addNode(cHit::Node::kTypeDamage, cNoxTree::kShapeSphere), nullptr);
  head->mHit.getNode(10)->mEntry = true;
  start<cEm10ActDmgLeg>(e)->end();
  EXPECT_FALSE(head->mHit.getNode(10)->mEntry);
  auto* counter = start<cEm10ActDmgCounterSkarnB>(e);
  // The counter's move switches the node on with damage mask 16, and its end switches it off
  // again.
  counter->move();
  EXPECT_TRUE(head->mHit.getNode(10)->mEntry);
  EXPECT_EQ(head->mHit.getNode(10)->mDamageMask, 16u);
  counter->end();
  EXPECT_FALSE(head->mHit.getNode(10)->mEntry);
  e->mSkarnType = 1;  // only the kind-2 head is switched
  // Switched on by hand: with another parasite kind the same leg end must leave it as it is.
  head->mHit.getNode(10)->mEntry = true;
  start<cEm10ActDmgLeg>(e)->end();
  EXPECT_TRUE(head->mHit.getNode(10)->mEntry);

  e->mScrAdj.mAdjustPositionContactMode = 3;
  start<cEm10ActJumpDown>(e)->end();
  EXPECT_EQ(e->mScrAdj.mAdjustPositionContactMode, 3u) << "only a uEm13's jump down clears it";
  start<cEm10ActDmgFall_B>(e)->end();
  EXPECT_EQ(e->mScrAdj.mAdjustPositionContactMode, 0u);
  // A real uEm13, made by the manager, because the rule looks at the unit's class and a plain
  // enemy cannot show it.
  auto* e13 = static_cast<uEm10*>(sEnemy::get()->create(&uEm13::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(e13, nullptr);
  e13->mScrAdj.mAdjustPositionContactMode = 3;
  start<cEm10ActJumpDown>(e13)->end();
  EXPECT_EQ(e13->mScrAdj.mAdjustPositionContactMode, 0u);

  JournalWeapon* spear = arm(e);
  e->mbLefty = false;
  auto* grab = start<cEm10ActAtkSpearBigStart>(e);
  spear->mMotions.clear();  // its start poses the spear
  grab->end();
  e->mbLefty = true;
  start<cEm10ActAtkSpearBig>(e)->end();
  // One entry per end: the first with mbLefty false, the second with it true, which puts 10 into
  // the upper byte.
  EXPECT_EQ(spear->mMotions, (std::vector<u32>{0u << 8 | 4u, 10u << 8 | 4u}));

  // Any unit will do as the held grenade, since only its release and its kill are checked.
  uEnemy* grenade = mWorld.makeEnemy({0, 0, 0});
  e->mpSubWeapon = grenade;
  e->mWepType = em10::kWepTypeFullReach;
  auto* bomb = start<cEm10ActAtkGunBomb>(e);
  // 0x100 is the mark that the end clears. Bit 0 must survive, so 0x101 becomes 1.
  e->mActFlag = 0x101;
  bomb->end();
  EXPECT_EQ(e->mpSubWeapon.get(), nullptr);
  EXPECT_EQ(grenade->getState(), cUnit::kStateKill);
  EXPECT_EQ(e->mActFlag, 1u);
  e->mWepType = 1;
  e->mActFlag = 0x100;
  bomb->end();
  EXPECT_EQ(e->mActFlag, 0x100u) << "the mark is the full-reach throw's only";

  e->mObjAdj.setup(e, 2);
  ASSERT_NE(
      e->mObjAdj.addNode(cObjAdj::Node::kTypeActive, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeSphere),
      nullptr);
  ASSERT_NE(
      e->mObjAdj.addNode(cObjAdj::Node::kTypeActive, cObjAdj::Node::kDefaultPri, cNoxTree::kShapeSphere),
      nullptr);
  // Node 0 holds 49 when each grab starts and is changed to 3 afterwards, so a 49 after the end is
  // the value it had at the start.
  e->mObjAdj.getNode(0)->mAttr1 = 49;
  for (const bool damaged : {true, false}) {
    SCOPED_TRACE(damaged);
    cEm10ActGrab* grab = damaged ? static_cast<cEm10ActGrab*>(start<cEm10ActBackHoldDmg>(e))
                                 : static_cast<cEm10ActGrab*>(start<cEm10ActBackHold>(e));
    e->mObjAdj.getNode(0)->mAttr1 = 3;
    e->mObjAdj.getNode(0)->mAttr2 = 5;
    e->mObjAdj.getNode(1)->mAttr1 = 3;
    grab->end();
    // Only the damaged grab touches the nodes: node 0 goes back to 49 with a second attribute of
    // 0, and node 1 gets 7. The plain grab leaves 3, 5 and 3.
    EXPECT_EQ(e->mObjAdj.getNode(0)->mAttr1, damaged ? 49u : 3u);
    EXPECT_EQ(e->mObjAdj.getNode(0)->mAttr2, damaged ? 0u : 5u);
    EXPECT_EQ(e->mObjAdj.getNode(1)->mAttr1, damaged ? 7u : 3u);
    // Back to the starting value for the second pass, whose grab has yet to start.
    e->mObjAdj.getNode(0)->mAttr1 = 49;
  }
}

// The struck arm throws an active, movable weapon where it is (speed factor
// 1.0 for the uWp5a, else 0.1) and lets it go; a frozen one stays.
TEST_F(Family, ArmDropThrowsTheWeaponFromTheHand) {
  const struct {
    u32 mId;
    bool mbMove;
    // The speed factor expected of the throw. The frozen case is never thrown, so its 0 is not
    // compared.
    f32 mDecay;
  } cases[] = {{0x15a, true, 1.0f}, {0x162, true, 0.1f}, {0x162, false, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.mId << " " << c.mbMove);
    JournalEm10* e = makeEnemy();
    uItem* item = sItem::get()->createById(7, c.mId, 0, 1);
    uWeapon* weapon = item ? item->castTo<uWeapon>() : nullptr;
    ASSERT_NE(weapon, nullptr);
    weapon->setState(cUnit::kStateActive);
    weapon->setMove(c.mbMove);
    e->mpWeapon = weapon;
    auto* drop = start<cEm10ActDmgArmWeapon>(e);
    // Called directly, so the test does not depend on the frame at which the action would drop the
    // weapon.
    drop->dropWeapon();
    if (!c.mbMove) {
      EXPECT_EQ(e->mpWeapon.get(), weapon);
      continue;
    }
    EXPECT_EQ(e->mpWeapon.get(), nullptr);
    EXPECT_TRUE(weapon->mbThrown);
    EXPECT_EQ(weapon->mThrow.mMode, 0u);
    // The weapon gets no starting speed, so it falls from the hand instead of flying off.
    EXPECT_EQ(weapon->mThrow.mMoveSpd, ZeVector3(0, 0, 0));
    EXPECT_EQ(weapon->mThrow.mDecay, c.mDecay);
    EXPECT_EQ(weapon->mThrow.RotAxisNo, 5);
  }
}

// The spear jump's press catches the pressing player at the enemy; in play
// mode 3 its buttons carry the option flag.
TEST_F(Family, SpearJumpPressCatchesThePlayerAndMode3FlagsTheButtons) {
  JournalEm10* e = makeEnemy({20, 0, 30});
  e->mSpawnSerial = 9;
  cGameSys& sys = *sInfoMan::env().mpGameSys;
  for (const s32 mode : {0, 3}) {
    SCOPED_TRACE(mode);
    // Set before the prompt opens, because the option is already on the button once it is open.
    sys.mPlayMode = mode;
    auto* jump = start<cEm10ActAtkSpearJump>(e);
    jump->openPrompt();
    cActionButton* b = jump->mpButton[0][1];
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mOption, mode == 3 ? 1 : 0);
    uPlayer* p = mWorld.player(1);
    // The same player is used in both modes, so an earlier catch must not pass for a new one.
    p->mpCaughtBy = nullptr;
    b->mpCallback(p, 1, b->mFirst, b->mSecond, b->mThird);
    EXPECT_EQ(p->mpCaughtBy.get(), e);
    // The catch point is the enemy's own position and not the player's.
    EXPECT_EQ(p->mCaughtPoint, ZeVector3(20, 0, 30));
    p->mpCaughtBy = nullptr;
    // The enemy's serial is 9, so 99 matches no one, and the player must stay free.
    b->mpCallback(p, 1, 99, b->mSecond, b->mThird);
    EXPECT_EQ(p->mpCaughtBy.get(), nullptr) << "a stranger's serial catches no one";
    jump->end();
  }
  sys.mPlayMode = cGameSys::kModeStory;
}

}  // namespace
}  // namespace em10test
