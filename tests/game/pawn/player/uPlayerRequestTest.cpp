// The player's action requests: refusals and the links they refresh, two
// requests in one step, the action queue, event actions, the resets of the
// action and stop state as tables, the three stops, the knife toggle and the
// partner call.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlActionTable.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace {

// The step-done bit and the cancel window of mStatus.
constexpr u32 kStepDone = 0x10000000u, kCancelOpen = 0x20000000u;

// A player that journals the slots it equips and the partner requests it gets.
class tReqPlayer : public uPlayer {
  ZE_DTI_DECLARE(tReqPlayer)
public:
  // Journals the slot and answers true without calling the base, so a test sees which slot was
  // asked for while nothing is equipped. The flag is not recorded.
  bool equipSlot(s32 slot, s32 flag) override {
    mEquipped.push_back(slot);
    return true;
  }
  // Keeps the last request and drops earlier ones. A kind of -1 means that none has come, and the
  // partner-call test puts it back to -1 before each row.
  void queuePartnerRequest(s32 kind, cUnit* target) override {
    mQueuedKind = kind;
    mpQueuedTarget = target;
  }
  std::vector<s32> mEquipped;
  s32 mQueuedKind = -1;
  cUnit* mpQueuedTarget = nullptr;
};
ZE_DTI_DEFINE(tReqPlayer, uPlayer, 0, 0x0100e3c0u)

class PlayerRequest : public ::testing::Test {
protected:
  // Builds the environment first, then the unit system, then the player system with players in
  // slots 0 and 1. A failed ASSERT here ends SetUp, and gtest then skips the test body but still
  // runs TearDown.
  void SetUp() override {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mUnits = std::make_unique<sUnit>();
    mPlayers = std::make_unique<sPlayer>();
    for (s32 slot = 0; slot < 2; ++slot) {
      uPlayer* unit = mPlayers->createPlayer(&tReqPlayer::DTI, slot);
      ASSERT_NE(unit, nullptr);
      // The cast is valid because createPlayer was given tReqPlayer's DTI. Passing another class
      // above would make it undefined behaviour.
      mPlayer[slot] = static_cast<tReqPlayer*>(unit);
      unit->buildActionTable(unit->getActionTable(), unit->getActionCount());
      unit->setState(cUnit::kStateActive);
      // The stop table writes through this pointer, so it must not be null. A player that already
      // has a slot object keeps it, since overwriting the pointer would lose the old one.
      if (!unit->mpOpeWepSlot) unit->mpOpeWepSlot = new cOpeWepSlot;  // the player deletes it
    }
  }
  // Takes things down in the reverse order of SetUp: players before the unit system. The
  // environment is cleared last because it points at mGameSys, which dies with the fixture and
  // would dangle into the next test.
  void TearDown() override {
    mPlayers.reset();
    mUnits.reset();
    sInfoMan::env() = sInfoMan::Environment();
  }
  // The player under test, in slot 0. Slot 1 serves as partner, cover object or call receiver.
  tReqPlayer& p() { return *mPlayer[0]; }

  cGameSys mGameSys;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sPlayer> mPlayers;
  // Plain pointers to what mPlayers created; TearDown resets mPlayers, so they must not be used
  // after it.
  tReqPlayer* mPlayer[2] = {};
};

TEST_F(PlayerRequest, RefusedRequestsChangeNothingButTheLinks) {
  // Each row is refused for one reason. Action 7 is accepted with the default priority further
  // down, so its row here fails by the priority -3 alone. 172 is also what the action queue
  // answers when it has nothing to request, so passing that answer on to requestAction does
  // nothing.
  const struct {
    const char* mName;
    s32 mNo;
    s32 mPriority;
  } kCases[] = {
      {"past the table", 300, -1},   {"the empty entry", cPlActionTable::kEmptyRow, -1},
      {"negative", -5, -1},          {"the event number", uPawn::kEventAction, -1},
      {"priority -3", 7, -3},        {"one past the table", 172, -1},
  };
  uPlayer stranger;
  for (const auto& c : kCases) {
    // The links are refreshed even though the request is refused: the stranger in link 1 comes
    // back null, while the real player in link 0 stays. Both are set again in each row because the
    // row before has emptied link 1.
    p().mpPartner[1] = &stranger;  // not a player of the player system
    p().mpPartner[0] = mPlayer[1];
    EXPECT_FALSE(p().requestAction(c.mNo, 0, nullptr, c.mPriority)) << c.mName;
    EXPECT_FALSE(p().mbActionChanged) << c.mName;
    EXPECT_EQ(p().mActionNo, 0) << c.mName;
    EXPECT_EQ(p().mpPartner[1].get(), nullptr) << c.mName;
    EXPECT_EQ(p().mpPartner[0].get(), mPlayer[1]) << c.mName;
  }
  // The keep-partner byte spares the links for exactly one request.
  p().mpPartner[1] = &stranger;
  // The request itself clears the byte, so it has to be set again before each request that should
  // spare the links.
  p().mbKeepPartner = 1;
  EXPECT_TRUE(p().requestAction(7));
  EXPECT_EQ(p().mpPartner[1].get(), &stranger);
  EXPECT_EQ(p().mbKeepPartner, 0);
  EXPECT_TRUE(p().requestAction(7));
  EXPECT_EQ(p().mpPartner[1].get(), nullptr);
  // A live partner gives its slot.
  p().mpPartner[1] = mPlayer[1];
  EXPECT_TRUE(p().requestAction(5));
  EXPECT_EQ(p().mPartnerNo, 1);
}

TEST_F(PlayerRequest, TheLastRequestOfAStepRunsAndThePreviousActionIsTheOneBeforeIt) {
  ASSERT_TRUE(p().requestAction(5));
  // This step makes 5 the running action. Without it the two requests below would have no action 5
  // to leave behind as the previous one.
  p().stepAction();
  ASSERT_TRUE(p().requestAction(7));
  // Replaces the request for 7 before any step has run it. The previous action must therefore come
  // out as 5, the one that really ran, and not as 7.
  ASSERT_TRUE(p().requestAction(0));
  p().stepAction();
  EXPECT_EQ(p().getRunningAction(), p().getAction(0));
  EXPECT_EQ(p().mActionNo, 0);
  EXPECT_EQ(p().mActionPrev, 5);
}

TEST_F(PlayerRequest, TheQueueKeepsSixteenAndPopsTheLastPushedWhenTheActionAllows) {
  // Twenty pushes offer 100 to 119. The first sixteen, 100 to 115, are stored and the last four
  // are dropped, so index 15 holds 115 and nothing older is overwritten.
  for (s32 n = 0; n < 20; ++n) p().pushActionQueue(100 + n);
  EXPECT_EQ(p().mActNoQueueNum, 16);
  EXPECT_EQ(p().mActNoQueue[15], 115);
  // Clearing answers 172, the same number replayQueuedAction gives when it requests nothing.
  EXPECT_EQ(p().clearActionQueue(), 172);
  EXPECT_FALSE(p().hasQueuedAction());
  for (s32 no : {31, 99, 32}) p().pushActionQueue(no);
  // Neither the done bit nor the cancel window: the entry waits.
  EXPECT_TRUE(p().hasQueuedAction());
  // A waiting entry is reported by hasQueuedAction, but replay leaves it in place and answers 172.
  // A caller can't take 172 to mean that the queue is empty.
  EXPECT_EQ(p().replayQueuedAction(), 172);
  EXPECT_EQ(p().mActNoQueueNum, 3);
  // mStatus gets just one of the two bits in each round, which shows that either is enough without
  // the other.
  const u32 kAllow[] = {kStepDone, kCancelOpen, kStepDone};
  const s32 kPopped[] = {32, 99, 31};
  for (s32 i = 0; i < 3; ++i) {
    p().mStatus = kAllow[i];
    EXPECT_EQ(p().replayQueuedAction(), kPopped[i]);
    EXPECT_EQ(p().mActionNo, kPopped[i]);
    // The place a pop leaves is filled with 172. The pushes put 31, 99 and 32 at indices 0, 1 and
    // 2, so round 0 takes 32 and frees index 2, round 1 takes 99 and frees index 1, and round 2
    // takes 31 and frees index 0.
    EXPECT_EQ(p().mActNoQueue[2 - i], 172);
  }
  EXPECT_EQ(p().mActNoQueueNum, 0);
  // 47 is popped and dropped; 171 goes back to the caller without a request.
  p().mStatus = kStepDone;
  // The replays above made requests, so the flag is lowered here; otherwise the check that neither
  // of the next two pops makes a request would prove nothing.
  p().mbActionChanged = false;
  p().pushActionQueue(cPlActionTable::kEmptyRow);
  // Pushed last, so popped first. Its replay answers 172 although an entry was consumed, and the
  // second replay reaches kEmptyRow below it.
  p().pushActionQueue(47);
  EXPECT_EQ(p().replayQueuedAction(), 172);
  EXPECT_EQ(p().replayQueuedAction(), cPlActionTable::kEmptyRow);
  EXPECT_FALSE(p().mbActionChanged);
  EXPECT_EQ(p().mActNoQueueNum, 0);
}

TEST_F(PlayerRequest, EventActionsCancelTheFramesHitAndCancelGoesBackToWait) {
  p().mHit.setup(&p(), 1, true);
  ASSERT_NE(p().mHit.getDmgInfo(), nullptr);
  // Raised by hand to stand for a hit taken in this frame. startEventAction has to lower it and
  // also set 0x80000 in mState.
  p().mHit.getDmgInfo()->Flag = true;
  ASSERT_TRUE(p().startEventAction(&pawnact::tJournalEvent::DTI, &p(), 0));
  EXPECT_FALSE(p().mHit.getDmgInfo()->Flag);
  EXPECT_NE(p().mState & 0x80000u, 0u);  // the frame's hit is cancelled
  // cancelAction changes the action number at once, but the running action object is checked only
  // after the next stepAction.
  p().cancelAction();
  EXPECT_EQ(p().mActionNo, 0);
  p().stepAction();
  EXPECT_EQ(p().getRunningAction(), p().getAction(0));
  // The journal is reached through a free function and not through the fixture, so its entries are
  // removed by hand.
  pawnact::journal().clear();
}

// What keeps the map away follows what the player does: an event action
// with an enemy partner is a grab, any other event action keeps him busy,
// and an equip on the carry slot is a carried object in hand.
TEST_F(PlayerRequest, TheMapBlockersFollowGrabsEventsAndTheCarriedObject) {
  uEnemy enemy;
  uPlayer door;
  // mPartner decides whether an event action is started and with whom, and mEquipSlot whether the
  // item entry is live. The last three values are what refreshMapBlockers has to derive from that.
  const struct {
    const char* mName;
    cUnit* mPartner;  // null: no event action
    u32 mEquipSlot;
    u8 mGrabbed;
    s32 mBusy, mCarry;
  } kCases[] = {
      {"walking", nullptr, 0, 0, 0, 0},
      {"an enemy's grab", &enemy, 0, 1, 0, 0},
      {"a door with the player", &door, 0, 0, 1, 0},
      {"carrying an object", nullptr, uPlayer::kCarrySlot, 0, 0, uPlayer::kCarryModeMapBlock},
  };
  cItem* entry = p().mItemManager.getEntry(0);
  for (const auto& c : kCases) {
    // Puts the player back on action 0 before each row, so that the event action of the row before
    // no longer counts. The step is needed for the cancel to take effect on the running action.
    p().cancelAction();
    p().stepAction();
    if (c.mPartner) {
      ASSERT_TRUE(p().startEventAction(&pawnact::tJournalEvent::DTI, c.mPartner, 0)) << c.mName;
      p().stepAction();
    }
    // The one item entry is rewritten in full for each row. Slot 0 makes it dead and unequipped,
    // so a carried object can't leak into another row; this works because kCarrySlot is not 0.
    entry->Alive = c.mEquipSlot != 0, entry->Id = 0x130, entry->Num = 1, entry->SlotNo = c.mEquipSlot;
    entry->EquipType = c.mEquipSlot != 0 ? 1 : 0;
    p().refreshMapBlockers();
    EXPECT_EQ(p().mbGrabbed, c.mGrabbed) << c.mName;
    EXPECT_EQ(p().mBusyWord, c.mBusy) << c.mName;
    EXPECT_EQ(p().mCarryMode, c.mCarry) << c.mName;
    // Any one of the three blockers is enough to keep the map away, so the expected value is their
    // OR.
    EXPECT_EQ(p().isMapBlocked(), c.mGrabbed || c.mBusy || c.mCarry) << c.mName;
  }
  // Whichever row comes last, no event action is left running with the local enemy or door as its
  // partner when they go out of scope.
  p().cancelAction();
  p().stepAction();
  pawnact::journal().clear();
}

// ---- Resets

class PlayerReset : public PlayerRequest {
protected:
  // Adds 33 attack nodes and then one damage node, which fills the 34 asked for in setup. The
  // order matters: the attack nodes come first, so index n in mAttack is also the place in the hit
  // tree that the reset checks count by.
  void SetUp() override {
    PlayerRequest::SetUp();
    p().mHit.setup(&p(), 34, true);
    for (u32 n = 0; n < 33; ++n) mAttack[n] = p().mHit.addNode(cHitTree::Node::kTypeAttack, cNoxTree::kShapeSphere);
    mDamage = p().mHit.addNode(cHitTree::Node::kTypeDamage, cNoxTree::kShapeSphere);
    ASSERT_NE(mDamage, nullptr);
    // Switched on so that the nodes the reset turns off can be told from those it leaves alone.
    for (cHitTree::Node* node : mAttack) node->mEntry = true;
    ASSERT_TRUE(p().mObjAdj.setup(&p(), 1));
    mPush = p().mObjAdj.addNode(0, 5, cNoxTree::kShapeSphere);
    ASSERT_NE(mPush, nullptr);
  }
  // The cover object an action target names: the second player stands in.
  cUnit* coverObject() { return mPlayer[1]; }
  // These members are built with the fixture, before SetUp creates the units, and are destroyed
  // after TearDown has removed them.
  pawntest::TestWorld mWorld;
  pawnact::BorrowedSystem<sNoxSound> mSound;
  pawnact::BorrowedSystem<sNoxEffect> mEffects;
  cHitTree::Node* mAttack[33] = {};
  cHitTree::Node* mDamage = nullptr;
  cObjAdj::Node* mPush = nullptr;
};

TEST_F(PlayerReset, TheActionStateResetAsATable) {
  // A row gives the state before the reset and what must be left after it. The bits work together:
  // 0x100 alone keeps aim and lean, but with 0x8000 and 0x1000 as well the state falls to 0, the
  // cover is dropped and both are zeroed. In mPlFlag 0x10 turns the damage node off, and 0x30
  // leaves it on because 0x20 wins. An mIceSe of -1 expects neither a sound nor an effect.
  const struct {
    const char* mName;
    s32 mKind;
    u32 mState, mPlFlag;
    s32 mControl;
    u32 mStateAfter;
    bool mbCoverDropped, mbAimZeroed, mbLeanZeroed, mbDamageOn;
    s32 mIceSe;
  } kCases[] = {
      {"kind 1", 1, 0, 0, 0, 0, false, true, true, true, -1},
      {"kind 2 keeps the aim", 2, 0, 0, 0, 0, false, false, true, true, -1},
      {"crouching keeps aim and lean", 1, 0x100, 0, 0, 0x100, false, false, false, true, -1},
      {"leaving cover drops it", 1, 0x8000 | 0x100 | 0x1000, 0, 0, 0, true, true, true, true, -1},
      {"cover without leaving stays", 2, 0x400 | 0x1000, 0, 0, 0x400 | 0x1000, false, false, true, true, -1},
      {"damage reaction bit cleared", 1, 0x40000, 0, 0, 0, false, true, true, true, -1},
      {"hits forced off", 1, 0, 0x10, 0, 0, false, true, true, false, -1},
      {"forced off and on", 1, 0, 0x30, 0, 0, false, true, true, true, -1},
      {"ice, local human", 1, 0x20000, 0, cGameSys::kControlLocal, 0, false, true, true, true, 108},
      {"ice, computer", 1, 0x20000, 0, cGameSys::kControlComputer, 0, false, true, true, true, 508},
      {"ice, network", 1, 0x20000, 0, cGameSys::kControlNetwork, 0, false, true, true, true, 508},
  };
  // The thaw's effect of the player's class (2, 0, class, 37).
  effecttest::KeyLists lists;
  // The effect key takes its class part from bits 8 to 23 of the DTI id; an id of 0x0100e3c0 gives
  // 0x00e3. The key is built from the player's own DTI, so it follows the test class if its id
  // changes.
  lists.add(effecttest::keyOf(2, 0, (p().getDTI()->getId() >> 8) & 0xffff, 37));
  for (const auto& c : kCases) {
    p().mState = c.mState;
    p().mPlFlag = c.mPlFlag;
    p().mControlKind = c.mControl;
    // The fields the reset should write start from values it must not leave, here all bits set, so
    // a field it skips fails its check.
    p().mStatus = 0xffffffffu;
    p().mStatus2 = 0xffu;
    p().mbLaserDisp = 1;
    p().mStorePos = ZeVector3(1, 2, 3);
    p().mbStoreAngle = 1;
    // The smoothers go with the values they follow: number 3 is zeroed together with the aim,
    // number 0 together with the lean.
    p().mAimTurn = p().mAimPitch = p().mSmooth[3].mValue = p().mSmooth[0].mValue = 0.5f;
    p().mLieDir = 1;
    p().mScale = 1.5f;
    // Starts as the opposite of the expected value, so the check passes only if the reset has set
    // the node.
    mDamage->mEntry = !c.mbDamageOn;
    p().mbPairReady = 1;
    p().mbSkipMotionAdjust = 1;
    p().mActionTarget.mpObject = coverObject();
    mPush->mAdjNum = 3;
    // Forgets the sound of the row before; otherwise an ice sound could be read again in a row
    // that plays none.
    mSound->mLastSe = sNoxSound::SeRequest();
    // Effects pile up over the rows, so each row compares with the count just before its own
    // reset.
    const size_t effects = effecttest::listed().size();
    p().resetActionState(c.mKind, true);
    EXPECT_EQ(p().mStatus, 0u) << c.mName;
    EXPECT_EQ(p().mStatus2, 0u) << c.mName;
    EXPECT_EQ(p().mState, c.mStateAfter) << c.mName;
    EXPECT_EQ(p().mbLaserDisp, 0) << c.mName;
    // The stored angle goes with the cover: it is cleared in the row that drops the cover object
    // and kept in the others.
    EXPECT_EQ(p().mbStoreAngle, c.mbCoverDropped ? 0 : 1) << c.mName;
    EXPECT_EQ(p().mAimTurn, c.mbAimZeroed ? 0.0f : 0.5f) << c.mName;
    EXPECT_EQ(p().mSmooth[3].mValue, c.mbAimZeroed ? 0.0f : 0.5f) << c.mName;
    EXPECT_EQ(p().mSmooth[0].mValue, c.mbLeanZeroed ? 0.0f : 0.5f) << c.mName;
    EXPECT_EQ(mDamage->mEntry, c.mbDamageOn) << c.mName;
    EXPECT_EQ(mDamage->mDamageMask, 15u) << c.mName;
    // Node 14 is the last one below the range that the reset switches off, 15 to 32, so this pair
    // of checks pins the lower edge.
    EXPECT_TRUE(mAttack[14]->mEntry) << c.mName;
    for (u32 n = 15; n <= 32; ++n) EXPECT_FALSE(mAttack[n]->mEntry) << c.mName << " node " << n;
    EXPECT_EQ(p().mLieDir, 0) << c.mName;
    EXPECT_EQ(p().mbPairReady, 0) << c.mName;
    EXPECT_EQ(p().mbSkipMotionAdjust, 0) << c.mName;
    EXPECT_EQ(p().mActionTarget.mpObject.get(), c.mbCoverDropped ? nullptr : coverObject()) << c.mName;
    EXPECT_EQ(mPush->mAdjNum, 0u) << c.mName;
    // The player has a scale of its own, a single float, which hides the vector in uCoord. The
    // reset has to carry the 1.5 set above over to that vector, hence the qualified name.
    EXPECT_EQ(p().uCoord::mScale.y, 1.5f) << c.mName;
    EXPECT_EQ(p().mScrAdj.mFilter, 0x3fffff00u) << c.mName;
    EXPECT_EQ(mSound->mLastSe.mRequest, c.mIceSe) << c.mName;
    EXPECT_EQ(effecttest::listed().size(), effects + (c.mIceSe >= 0 ? 1u : 0u)) << c.mName;
    // The reset has switched off nodes 15 to 32, and the next row needs them on again.
    for (cHitTree::Node* node : mAttack) node->mEntry = true;
  }
}

TEST_F(PlayerReset, AFullResetStopsTheUpperLayersAndTheOverlayLayerOnlyWhenTheOverlayIsOff) {
  // Has to differ from kNoMotion, or a stopped layer would look like a playing one.
  constexpr u16 kPlaying = 0x0502;
  ASSERT_EQ(p().mPostureOverlay[2], 1) << "every state reset turns the overlay on";
  for (const bool overlayOn : {true, false}) {
    // Set before the reset, which reads it to decide about layer 6. With the overlay on, layers 1
    // to 5 and 7 stop; with it off, layers 1 to 7 do.
    p().mPostureOverlay[2] = overlayOn ? 1 : 0;
    for (u32 layer = 0; layer < 8; ++layer) p().mMotion[layer].mMotionNo = kPlaying;
    p().resetActionState(1, true);
    EXPECT_EQ(p().mMotion[0].mMotionNo, kPlaying) << "layer 0 is the action's own";
    for (u32 layer = 1; layer < 8; ++layer) {
      const bool keeps = layer == 6 && overlayOn;
      EXPECT_EQ(p().mMotion[layer].mMotionNo, keeps ? kPlaying : uModel::kNoMotion)
          << "layer " << layer << (overlayOn ? " overlay on" : " overlay off");
    }
    // Without the full flag no layer stops.
    for (u32 layer = 0; layer < 8; ++layer) p().mMotion[layer].mMotionNo = kPlaying;
    // Runs in both rounds, so layer 6 is also shown to keep playing with the overlay off when the
    // full flag is missing.
    p().resetActionState(1, false);
    for (u32 layer = 0; layer < 8; ++layer) EXPECT_EQ(p().mMotion[layer].mMotionNo, kPlaying) << layer;
  }
}

TEST_F(PlayerReset, TheStopsAsATable) {
  enum Stop { kEvent, kGrab, kClose };
  // The statuses after a stop share 0x2000020, and each stop adds its own bit: 0x80000000 for the
  // event, 0x1 for the grab, 0x2 for the death. 0x40000 is added too, unless mPlFlag has 0x20 or
  // the status before had 0x8000. In the riding row bit 0x20 protects the cover: 0x20 | 0x100
  // stays 0x120, and the object and the helpers survive.
  const struct {
    const char* mName;
    Stop mStop;
    u32 mStatusBefore, mPlFlag, mState;
    u32 mStatusAfter;
    s32 mPosture;
    u8 mHitEnable;
    u32 mStateAfter;
    bool mbObjectDropped, mbHelpersCleared;
  } kCases[] = {
      {"event", kEvent, 0, 0, 0, 0x80000000u | 0x2000020u | 0x40000u, 0, 0, 0, false, true},
      {"event with a hit option", kEvent, 0, 0x20, 0, 0x80000000u | 0x2000020u, 0, 0, 0, false, true},
      {"grab", kGrab, 0, 0, 0, 0x1u | 0x2000020u | 0x40000u, 5, 0, 0, false, true},
      // Hits switched back on fully: reaction-only mode (0x40000) ends.
      {"grab after a holding hit", kGrab, 0x8000, 0, 0, 0x1u | 0x2000020u, 5, 1, 0, false, true},
      {"grab in crouch cover", kGrab, 0, 0, 0x100 | 0x200, 0x1u | 0x2000020u | 0x40000u, 5, 0, 0, true, true},
      {"grab against a wall", kGrab, 0, 0, 0x400 | 0x1000 | 0x2000, 0x1u | 0x2000020u | 0x40000u, 5, 0, 0, true,
       true},
      {"grab while riding keeps cover", kGrab, 0, 0, 0x20 | 0x100, 0x1u | 0x2000020u | 0x40000u, 5, 0, 0x120, false,
       false},
      {"death", kClose, 0, 0, 0, 0x2u | 0x2000020u | 0x40000u, 0, 0, 0, false, true},
  };
  for (const auto& c : kCases) {
    p().mStatus = c.mStatusBefore;
    p().mPlFlag = c.mPlFlag;
    p().mState = c.mState;
    // Starts at 0, so the 1 in the row with the holding hit can come only from the stop.
    p().mbHitEnable = 0;
    p().mSkarnLevel = 2;
    p().mIdlePosture = 3;
    p().mpOpeWepSlot->mSelector[2] = 4;
    p().mpOpeWepSlot->mOpenTime = 1.0f;
    p().pushActionQueue(31);
    // Only the grab takes this event flag down. After the other stops it is still up, which is why
    // the loop ends by clearing it.
    mPlayers->setEventFlag(0x2);
    p().mActionTarget.mpObject = coverObject();
    // One byte and one point stand for the helper's arrays; both are cleared or kept together.
    p().mCoverHelper.mByte[1] = 1;
    p().mCoverHelper.mPoint[3] = ZeVector3(1, 2, 3);
    if (c.mStop == kEvent) p().stopForEvent(1, 0, 1);
    if (c.mStop == kGrab) p().stopForGrab();
    if (c.mStop == kClose) p().resetAndCloseMessages();
    EXPECT_EQ(p().mStatus, c.mStatusAfter) << c.mName;
    EXPECT_EQ(p().mIdlePosture, c.mPosture) << c.mName;
    EXPECT_EQ(p().mbHitEnable, c.mHitEnable) << c.mName;
    EXPECT_EQ(p().mState, c.mStateAfter) << c.mName;
    EXPECT_EQ(p().mActNoQueueNum, 0) << c.mName;
    EXPECT_EQ(p().mSkarnLevel, 0) << c.mName;
    EXPECT_EQ(p().uCoord::mScale.x, 1.0f) << c.mName;
    EXPECT_EQ(p().mpOpeWepSlot->mSelector[2], 13) << c.mName;
    EXPECT_EQ(p().mpOpeWepSlot->mOpenTime, 0.0f) << c.mName;
    EXPECT_EQ(mPlayers->mEventFlag & 0x2, c.mStop == kGrab ? 0u : 0x2u) << c.mName;
    // No row sets 0x10 in mPlFlag, so the damage node is on after each stop, with or without
    // reaction-only mode.
    EXPECT_TRUE(mDamage->mEntry) << c.mName;
    // The stops' action-state reset drops the object only when leaving cover.
    EXPECT_EQ(p().mActionTarget.mpObject.get(), c.mbObjectDropped ? nullptr : coverObject()) << c.mName;
    EXPECT_EQ(p().mCoverHelper.mByte[1], c.mbHelpersCleared ? 0 : 1) << c.mName;
    EXPECT_EQ(p().mCoverHelper.mPoint[3].z, c.mbHelpersCleared ? 0.0f : 3.0f) << c.mName;
    mPlayers->clearEventFlag(0x2);
  }
}

// ---- Knife and partner call

TEST_F(PlayerRequest, TheKnifeToggleReturnsToTheRememberedSlotOrToElevenAfterTheKnife) {
  // Slot 9 is the knife's own, as the last part of this test shows. Going back to a remembered 9
  // would equip the knife again, so 11 is used instead. A remembered 0 is a real slot and is not
  // replaced.
  const struct {
    s32 mRemembered;
    s32 mEquipped;
  } kCases[] = {{3, 3}, {0, 0}, {9, 11}};
  for (const auto& c : kCases) {
    p().mEquipped.clear();
    p().mRememberedSlot = c.mRemembered;
    EXPECT_TRUE(p().setKnifeEquip(false, false, 0));
    EXPECT_EQ(p().mEquipped, std::vector<s32>{c.mEquipped}) << c.mRemembered;
  }
  // Taking the knife out remembers the hand slot (13: nothing in hand).
  p().mEquipped.clear();
  // The loop left 9 in mRememberedSlot, so the 13 checked below was written by this call.
  EXPECT_TRUE(p().setKnifeEquip(true, false, 1));
  EXPECT_EQ(p().mEquipped, std::vector<s32>{9});
  EXPECT_EQ(p().mRememberedSlot, 13);
}

TEST_F(PlayerRequest, APartnerCallReachesOnlyAComputerPartner) {
  // An mEmotion of 0 marks a row in which the call must do nothing. Otherwise kind 2 gives emotion
  // 4 and kind 1 gives emotion 5.
  const struct {
    const char* mName;
    s32 mControl;
    bool mbLinked;
    s32 mKind;
    s32 mEmotion;
  } kCases[] = {
      {"computer partner, come", cGameSys::kControlComputer, true, 2, 4},
      {"computer partner, wait", cGameSys::kControlComputer, true, 1, 5},
      {"human partner", cGameSys::kControlLocal, true, 2, 0},
      {"network partner", cGameSys::kControlNetwork, true, 2, 0},
      {"no partner", cGameSys::kControlComputer, false, 2, 0},
  };
  tReqPlayer& partner = *mPlayer[1];
  for (const auto& c : kCases) {
    p().mEmotionWord = 0;
    p().mActionNo = 0;
    p().mbActionChanged = false;
    partner.mQueuedKind = -1;
    partner.mControlKind = c.mControl;
    // The row without a partner still passes the partner to callPartner below, which shows that
    // the link decides and not the argument.
    p().mpPartner[1] = c.mbLinked ? &partner : nullptr;
    p().mPos = ZeVector3(10, 20, 30);
    p().callPartner(c.mKind, &partner);
    const bool called = c.mEmotion != 0;
    EXPECT_EQ(p().mEmotionWord, c.mEmotion) << c.mName;
    EXPECT_EQ(p().mActionNo, called ? cPlActionTable::kEmotion : 0) << c.mName;
    EXPECT_EQ(partner.mQueuedKind, called ? c.mKind : -1) << c.mName;
    // The request carries the caller's own position, so the z of 30 comes from mPos set above.
    EXPECT_EQ(partner.mPartnerRequestPos.z, called ? 30.0f : 0.0f) << c.mName;
    // Cleared for the next row, since a refused call leaves the position alone and its check
    // expects 0.
    partner.mPartnerRequestPos = ZeVector3(0, 0, 0);
  }
}

TEST(PlayerWeaponParam, ReadsTheLevelRowOfWeaponIdsOnlyAndOnlyItsFirst122Floats) {
  const sParameter::WEAPON_LEVEL_STRUCT* row = sParameter::findWeaponLevel(0x100);
  ASSERT_NE(row, nullptr);
  // Float 3: the power column's first level (after the record head, the name
  // and the column's own head).
  EXPECT_EQ(uPlayer::getWeaponParam(0x100, 3), row->mPower.mD[0]);
  // Ids and indices outside the table also read as 0, so the comparison above would mean little if
  // the value itself were 0.
  EXPECT_NE(uPlayer::getWeaponParam(0x100, 3), 0.0f);
  const struct {
    // 0xff lies just below the weapon ids and 0x150 is refused above them. 122 is the first index
    // past the readable floats, and 0xffffffff is what -1 becomes as an unsigned index.
    u32 mId, mN;
  } kOutside[] = {{0xff, 3}, {0x150, 3}, {0x200, 3}, {0x100, 122}, {0x100, 0xffffffffu}, {0x14f, 200}};
  for (const auto& c : kOutside) EXPECT_EQ(uPlayer::getWeaponParam(c.mId, c.mN), 0.0f) << c.mId << " " << c.mN;
}

}  // namespace
