// The window: what each side's prompt offers, the host's decision on a dive
// or a vault, a player's dive that breaks the glass, hits, the break and the
// services enemy intelligence calls.
#include <gtest/gtest.h>

#include <string>

#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uOmWindow.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

class Window : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    for (s32 slot = 0; slot < 4; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->clearActions();
    if (mWindow) mWindow->clearActions();
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  uPlayer* player(s32 slot, ZeVector3 at) {
    uPlayer* p = sPlayer::get()->getPlayer(slot);
    if (!p) p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, slot);
    p->mControlKind = uPlayer::kControlPad;
    if (!p->getActionTableNum()) p->buildActionTable(p->getActionTable(), p->getActionCount());
    p->setState(cUnit::kStateActive);
    p->mPos = at;
    return p;
  }
  // A window of the object manager (its work id holds the reservation) at
  // (0, 100, 0) facing +z, resting in row 0 with a damage record. The test
  // tree has no window model, so the rows are built here rather than by init.
  // A window of the object manager, active, with its work id, at (0, 100, 0).
  uOmWindow* placeWindow() {
    sObjModel* objects = sObjModel::get();
    objects->mbActive = 1;
    mWindow = static_cast<uOmWindow*>(objects->create(&uOm1103::DTI, sObjModel::kMoveLine, true, 1));
    if (!mWindow) return nullptr;
    mWindow->setState(cUnit::kStateActive);
    objects->update();
    EXPECT_NE(mWindow->mWorkId, 0u);
    mWindow->mPos = ZeVector3(0, 100, 0);
    return mWindow;
  }
  uOmWindow& window() {
    EXPECT_NE(placeWindow(), nullptr);
    mWindow->buildActionTable(mWindow->getActionTable(), mWindow->getActionCount());
    mWindow->requestAction(uOmWindow::kRowWait, uPawn::kNetFlagLocal);
    mWindow->stepAction();
    EXPECT_TRUE(mWindow->mHit.setup(mWindow, 1, true));
    return *mWindow;
  }
  void frame(uPlayer* p) {
    mWindow->stepAction();
    if (p) p->stepAction();
  }
  DmgInfo& hit(cUnit* attacker, s32 points, u32 attribute) {
    DmgInfo* record = mWindow->mHit.getDmgInfo();
    record->setAttacker(attacker);
    record->Flag = true;
    record->DmgPoint = points;
    record->Attribute1 = attribute;
    record->DmgPos = mWindow->mPos;
    return *record;
  }

  uOmWindow* mWindow = nullptr;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(Window, StartsWithItsLifeAndTestBoxes) {
  uOm1103 window;
  EXPECT_EQ(window.mLife, 350);
  EXPECT_EQ(window.mLifeMax, 350);
  EXPECT_EQ(window.mRectSize, ZeVector3(100, 100, 100));
  EXPECT_EQ(window.getKindId(), 0x06110300u);
  EXPECT_EQ(uOm1104().getKindId(), 0x06110301u);
  EXPECT_EQ(window.getResourceCount(), 9u);
  EXPECT_FALSE(window.isBroken());
}

TEST_F(Window, EachSidesPromptByStateAndDrops) {
  using C = uOmWindow::PromptChoice;
  constexpr s32 kDive = uOmWindow::kRequestDive, kVault = uOmWindow::kRequestVault;
  struct Case {
    const char* label;
    bool broken, frontDrop, backDrop;
    C front, back;
  } cases[] = {
      {"intact", false, false, false, {kDive, 0x30}, {kDive, 10}},
      {"intact, the front drops", false, true, false, {-1, 0}, {kDive, 10}},
      {"intact, the back drops", false, false, true, {kDive, 0x30}, {-1, 0}},
      {"broken", true, false, false, {kVault, 8}, {kVault, 8}},
      {"broken, the front drops: a dive from the back", true, true, false, {-1, 0}, {kDive, 10}},
      {"broken, the back drops: a dive from the front", true, false, true, {kDive, 0x30}, {-1, 0}},
      {"both drop", true, true, true, {-1, 0}, {-1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const C front = uOmWindow::choosePrompt(0, c.broken, c.frontDrop, c.backDrop);
    const C back = uOmWindow::choosePrompt(1, c.broken, c.frontDrop, c.backDrop);
    EXPECT_EQ(front.mKind, c.front.mKind);
    EXPECT_EQ(back.mKind, c.back.mKind);
    EXPECT_EQ(front.mKind >= 0 ? front.mButton : 0, c.front.mButton);
    EXPECT_EQ(back.mKind >= 0 ? back.mButton : 0, c.back.mButton);
  }
}

TEST_F(Window, TheHostGrantsOneUseAtATime) {
  uOmWindow& w = window();
  uPlayer* behind = player(0, {0, 0, -150});
  uPlayer* second = player(1, {0, 0, 150});
  w.onRequest(0, uOmWindow::kRequestDive, 0);
  EXPECT_TRUE(w.testPlayerBit(0));
  EXPECT_EQ(w.getState(0), 1u) << "from the back";
  EXPECT_EQ(w.getState(1), 1u) << "a dive";
  EXPECT_EQ(w.mActionNo, uOmWindow::kRowDive);
  // The slot is taken: the second player is sent back to its action 0.
  second->requestAction(3, uPawn::kNetFlagLocal);
  w.onRequest(1, uOmWindow::kRequestVault, 0);
  EXPECT_FALSE(w.testPlayerBit(1));
  EXPECT_EQ(second->mActionNo, 0);
  EXPECT_EQ(w.mActionNo, uOmWindow::kRowDive);
  // An enemy finds the slot taken too.
  EXPECT_FALSE(w.requestBangByEnemy(behind));
  EXPECT_EQ(w.mPlayerMask & uOmWindow::kMaskEnemy, 0);
}

TEST_F(Window, ADiveBreaksTheGlassAFewTenthsAfterTheImpact) {
  uOmWindow& w = window();
  uPlayer* p = player(0, {0, 0, 150});
  w.onRequest(0, uOmWindow::kRequestDive, 0);
  ASSERT_EQ(w.mActionNo, uOmWindow::kRowDive);
  EXPECT_EQ(w.getState(0), 0u) << "from the front";
  // The approach (0.1 s), then the impact; 0.3 s later the life is gone and
  // the next step breaks the window.
  s32 impactFrame = -1, brokenFrame = -1, waitFrame = -1;
  for (s32 f = 0; f < 90 && waitFrame < 0; ++f) {
    frame(p);
    if (impactFrame < 0 && w.mbImpact) impactFrame = f;
    if (brokenFrame < 0 && w.isBroken()) brokenFrame = f;
    if (brokenFrame >= 0 && w.mActionNo == uOmWindow::kRowWait) waitFrame = f;
  }
  ASSERT_GE(impactFrame, 0);
  EXPECT_LE(impactFrame, 5);
  ASSERT_GE(brokenFrame, 0);
  EXPECT_NEAR(f32(brokenFrame - impactFrame) / 30.0f, 0.3f, 2.5f / 30.0f);
  EXPECT_EQ(w.getState(1), 1u) << "the burst of a dive";
  EXPECT_EQ(w.mbUsed, 1);
  EXPECT_EQ(w.mPlayerMask, uOmWindow::kMaskBroken);
  // The dive row holds 1.0 s from the impact, then gives the slot back.
  ASSERT_GE(waitFrame, 0);
  EXPECT_NEAR(f32(waitFrame - impactFrame) / 30.0f, 1.0f, 2.5f / 30.0f);
  EXPECT_FALSE(w.testPlayerBit(0));
  // Broken: the prompts now vault.
  EXPECT_EQ(p->mScrAdj.mbSleep, false) << "the event's end wakes the player's stage push-out";
}

TEST_F(Window, HitsTakeLifeOrShatterTheGlass) {
  struct Case {
    const char* label;
    s32 points;
    u32 attribute;
    bool fromBack;
    s16 life;
    u32 side, cause;
    bool breaks;
  } cases[] = {
      {"a plain hit from the front", 50, 0, false, 300, 0, 0, false},
      {"a plain hit from the back", 50, 0, true, 300, 1, 0, false},
      {"a shattering hit", 10, uOmWindow::kHitShatter, false, 0, 0, 1, true},
      {"a breaking hit from the back", 10, uOmWindow::kHitBreak, true, 0, 1, 0, true},
      {"a lethal plain hit", 400, 0, false, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    uOmWindow& w = window();
    uPlayer* attacker = player(0, {0, 0, c.fromBack ? -300.0f : 300.0f});
    hit(attacker, c.points, c.attribute);
    EXPECT_TRUE(w.onDamage());
    EXPECT_EQ(w.mLife, c.life);
    EXPECT_EQ(w.getState(0), c.side);
    if (c.breaks) {
      EXPECT_EQ(w.getState(1), c.cause);
    }
    w.preAction();
    EXPECT_EQ(w.isBroken(), c.breaks);
    EXPECT_EQ(w.mbBroken, c.breaks ? 1 : 0);
    // A broken window takes no more hits.
    if (c.breaks) {
      hit(attacker, 10, 0);
      EXPECT_FALSE(w.onDamage());
    }
    w.setState(cUnit::kStateKill);
    mWindow = nullptr;
  }
}

TEST_F(Window, ForceBreakShowsTheFrameWithoutMarkingThePlacementUsed) {
  uOmWindow& w = window();
  w.forceBreak();
  EXPECT_TRUE(w.isBroken());
  EXPECT_EQ(w.mbBroken, 1);
  EXPECT_EQ(w.mbUsed, 0);
  EXPECT_TRUE(w.mObjAdj.isAllSkip());
  // Already broken: life 0 afterwards bursts nothing and changes no mark.
  w.mLife = 0;
  w.preAction();
  EXPECT_EQ(w.mbUsed, 0);
}

// A window broken once is placed again from a placement recorded as used
// (the object manager's used byte): it sets itself up broken, its push-out
// set skipped, without a burst; a fresh placement sets up intact.
TEST_F(Window, APlacementRecordedAsUsedSetsUpBroken) {
  for (const u8 used : {u8(0), u8(1)}) {
    SCOPED_TRACE(int(used));
    ASSERT_NE(placeWindow(), nullptr);
    mWindow->mbUsed = used;
    mWindow->init();
    mWindow->stepAction();
    EXPECT_EQ(mWindow->isBroken(), used != 0);
    EXPECT_EQ(mWindow->mbBroken, used);
    EXPECT_EQ(mWindow->mActionNo, uOmWindow::kRowWait);
    EXPECT_EQ(mWindow->mObjAdj.isAllSkip(), used != 0);
    EXPECT_TRUE(mWindow->mShards.empty());
    mWindow->clearActions();
    mWindow->setState(cUnit::kStateKill);
    mWindow = nullptr;
  }
}

TEST_F(Window, EnemiesBangIntactWindowsAndVaultBrokenOnes) {
  uOmWindow& w = window();
  uPlayer* stand = player(0, {0, 0, 150});  // any unit stands for the enemy here
  // Intact without a box: no pass, but a bang.
  EXPECT_FALSE(w.requestPassByEnemy(stand));
  EXPECT_EQ(w.mPlayerMask & uOmWindow::kMaskEnemy, 0);
  EXPECT_TRUE(w.requestBangByEnemy(stand));
  EXPECT_NE(w.mPlayerMask & uOmWindow::kMaskEnemy, 0);
  EXPECT_EQ(w.mActionNo, uOmWindow::kRowBang);
  // Broken: the bang refuses, the pass vaults (once the slot is back).
  w.requestAction(uOmWindow::kRowWait, uPawn::kNetFlagLocal);
  w.stepAction();
  w.forceBreak();
  EXPECT_FALSE(w.requestBangByEnemy(stand));
  EXPECT_TRUE(w.requestPassByEnemy(stand));
  EXPECT_EQ(w.mActionNo, uOmWindow::kRowFenceEnemy);
  // Not an enemy: the vault row returns to the wait at its first move.
  w.stepAction();
  w.stepAction();
  EXPECT_EQ(w.mActionNo, uOmWindow::kRowWait);
}

}  // namespace
