// The control unit: its factory, parts and partner record, the mode machine
// frame by frame and by control kind, the stop, the random values, the
// partner's path test, the player's frame-begin cursor, and the per-action
// handlers as one table with their weapon-change and fire rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/ai/path/cAIPathTrace.h"
#include "game/ai/toolkit/cAIFlockFinder.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/action/cPlActLocomotion.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "sound/rSoundRequest.h"
#include "tests/game/pawn/player/PadTestRig.h"
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

// A gun with a spinning barrel, of weapon id 303 (the gun that fires only
// while its trigger is held at the fixed-gun loop).
class tBarrelGun : public uWeapon {
  ZE_DTI_DECLARE(tBarrelGun)
};
ZE_DTI_DEFINE(tBarrelGun, uWeapon, 0, 0x07012fd2)

namespace plinteltest {

class tCtlPlayer : public tuPlayerFrame {
public:
  bool mbHelpless = false;
  u32 mPartnerUses = 0;
  bool isHelpless() override { return mbHelpless; }
  void onPartnerUseQueued() override { ++mPartnerUses; }
  // The requests of the journal, in order.
  std::vector<s32> requests() const {
    std::vector<s32> out;
    for (const std::string& step : mSteps)
      if (step.rfind("request ", 0) == 0) out.push_back(std::stoi(step.substr(8)));
    return out;
  }
};

void equip(uPlayer& p, u32 id = 0x101) {
  cItem* e = p.mItemManager.getEntry(0);
  e->Alive = true;
  e->Id = id;
  e->SlotNo = 0;
  e->EquipType = 1;
  e->Num = 5;
  e->Max = 10;
}

TEST(ControlUnitClass, FactoryAndParts) {
  EXPECT_EQ(uPlIntel::create(nullptr), nullptr);
  sUnit units;
  tCtlPlayer player;
  uPlIntel* intel = uPlIntel::create(&player);
  ASSERT_NE(intel, nullptr);
  EXPECT_TRUE(intel->isFix());
  EXPECT_EQ(intel->getMoveLine(), 5u);
  EXPECT_EQ(intel->getPlayer(), &player);
  EXPECT_STREQ(uPlIntel::DTI.getName(), "uPlIntel");
  // Init: no drawing, three partner objects, the slot's partner record.
  sInfoMan info;
  player.mPlayerNo = 2;
  for (u32 i = 0; i < sInfoMan::kPartnerRecordBytes; ++i) info.mPartnerRecord[2][i] = u8(0xA0 + i);
  intel->mFlags |= cUnit::kFlagTrans;
  intel->init();
  EXPECT_FALSE(intel->mFlags & cUnit::kFlagTrans);
  ASSERT_NE(intel->mpNpcStage, nullptr);
  ASSERT_NE(intel->mpNpcThink, nullptr);
  ASSERT_NE(intel->mpFinder, nullptr);
  EXPECT_EQ(intel->mpFinder->mPenalty, 100.0f);
  const u8 expected[24] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB,
                           0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7};
  for (u32 i = 0; i < 24; ++i) EXPECT_EQ(intel->mpNpcThink->mPartnerSettings[i], expected[i]) << i;
  // The player's slot 13: the parts go, every later use checks for null.
  intel->onOwnerGone();
  EXPECT_EQ(intel->mpNpcThink, nullptr);
  EXPECT_EQ(intel->mOwnerGoneCount, 1u);
  intel->restart();  // the set-up calls skip the missing objects
  EXPECT_EQ(intel->mRestartCount, 1u);
}

TEST(ControlUnitClass, PartnerPathTest) {
  struct Case {
    u32 attr;
    f32 a, b;
    bool pass;
  } cases[] = {
      {0x10000, 25, 0, false}, {0x10000, 15, 0, true},  {0x10000, -25, 0, true}, {0x40000, 0, 0, false},
      {0x80000, 0, 0, false},  {0x200000, 0, 0, false}, {0x8100, 20, 0, false},  {0x8100, 19, 0, true},
      {0x100, 30, 0, true},    {0, 100, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uPlIntel::isPathNodePassable(c.attr, c.a, 0, c.b), c.pass) << std::hex << c.attr << " " << c.a;

  // The control unit's own path traces call its passability test: its
  // initialising step fills both trace records with its callbacks.
  uPlIntel intel;
  intel.thinkInit();
  cAIPathFinding::Node from, to;
  for (u32 i = 0; i < 3; ++i) from.mVertex[i] = ZeVector3(0, 25, 0);
  for (const cAIPathTrace* trace :
       {static_cast<cAIPathTrace*>(&intel.mPathTrace), static_cast<cAIPathTrace*>(&intel.mPathTmp)}) {
    const cAIPathTrace::PassCallback& pass = trace->getPassCallback();
    ASSERT_NE(pass.mpFunc, nullptr);
    EXPECT_EQ(pass.mObject.get(), &intel);
    for (const Case& c : {cases[0], cases[1], cases[3]}) {
      from.mAttr = c.attr;
      for (ZeVector3& v : from.mVertex) v.y = c.a;
      EXPECT_EQ(pass.mpFunc(&intel, from, to), c.pass) << std::hex << c.attr;
    }
    ASSERT_NE(trace->getCostCallback().mpFunc, nullptr);
  }
  intel.installPathCallbacks(nullptr);  // no record: nothing happens
}

// A local human's screen cursor at frame begin: taken once from the mouse
// position after the cursor was used, moved by the mouse motion (clamped to
// the screen) while the lock marker stays shown.
TEST(ControlUnitClass, TheFrameBeginMovesTheScreenCursor) {
  padtest::PadRig rig;
  sUnit units;
  tCtlPlayer player;
  player.mControlKind = uPlayer::kControlPad;
  player.mbMouseUsed = 1;
  player.frameBegin();  // no control unit yet
  EXPECT_EQ(player.mbMouseUsed, 1);
  player.mpPlIntel = uPlIntel::create(&player);
  ASSERT_NE(player.mpPlIntel.get(), nullptr);
  cPad& pad = player.mpPlIntel->mPadEx.mPad;
  pad.mMousePos[0] = 300, pad.mMousePos[1] = 200;
  struct Case {
    u8 shown, shownOld, used;
    f32 dx, dy;
    f32 x, y;
    u8 usedAfter;
  } cases[] = {
      {0, 0, 1, 50, -30, 300, 200, 0},       // the position, once
      {0, 0, 0, 50, -30, 300, 200, 0},       // not used again: kept
      {1, 1, 1, 50, -30, 350, 170, 1},       // marker held: moved, the byte waits
      {1, 1, 0, 2000, -1000, 1280, 0, 0},    // clamped to the screen
      {1, 1, 0, NAN, INFINITY, 1280, 0, 0},  // motion that is not finite moves nothing
      {1, 0, 1, 50, -30, 300, 200, 0},       // shown this frame only: the position
  };
  for (const Case& c : cases) {
    player.mbMarkerShown = c.shown, player.mbMarkerShownOld = c.shownOld, player.mbMouseUsed = c.used;
    pad.mMouseAxisX = c.dx, pad.mMouseAxisY = c.dy;
    player.frameBegin();
    EXPECT_EQ(player.mScreenCursor[0], c.x) << c.dx;
    EXPECT_EQ(player.mScreenCursor[1], c.y) << c.dy;
    EXPECT_EQ(player.mbMouseUsed, c.usedAfter) << c.dx;
    EXPECT_EQ(player.mbMarkerShown, 0);
  }
  // The partner's frame begin leaves it alone.
  player.mControlKind = uPlayer::kControlComputer;
  player.mbMouseUsed = 1;
  pad.mMousePos[0] = 5;
  player.frameBegin();
  EXPECT_EQ(player.mScreenCursor[0], 300.0f);
}

class ControlUnit : public ::testing::Test {
protected:
  void SetUp() override {
    mPlayer->buildActions();
    mPlayer->mpOpeWepSlot = new cOpeWepSlot;
    mPlayer->mpOpeEmotion = new cOpeEmotion;
    mPlayer->mControlKind = uPlayer::kControlPad;
    equip(*mPlayer);
    mIntel->mpOwner = mPlayer.get();
    mIntel->init();
  }
  void TearDown() override {
    mIntel.reset();
    mPlayer.reset();
  }
  void frames(u32 n) {
    for (u32 i = 0; i < n; ++i) mIntel->move();
  }
  padtest::PadRig mRig;
  std::unique_ptr<tCtlPlayer> mPlayer = std::make_unique<tCtlPlayer>();
  std::unique_ptr<uPlIntel> mIntel = std::make_unique<uPlIntel>();
};

TEST_F(ControlUnit, TakesThreeFramesToReachItsStep) {
  for (u32 frame = 1; frame <= 3; ++frame) {
    mIntel->move();
    EXPECT_EQ(mIntel->mHandlerRuns, 0u) << frame;
    EXPECT_TRUE(mPlayer->requests().empty()) << frame;
  }
  EXPECT_EQ(mIntel->mIntelMode, uPlIntel::kModeMain);
  EXPECT_EQ(mIntel->mIntelSubMode, uPlIntel::kSubRun);
  EXPECT_EQ(mIntel->mSearchRange, 200.0f);
  EXPECT_TRUE(mIntel->mPadEx.mPad.Enable);
  mIntel->move();
  EXPECT_EQ(mIntel->mHandlerRuns, 1u);
  EXPECT_EQ(mIntel->mRingUpdateCount, 1u);
  EXPECT_EQ(mIntel->mpRingPad, &mIntel->mPadEx.mPad);
}

TEST_F(ControlUnit, AKindChangeSetsTheStateUpAgain) {
  frames(4);
  const u32 setups = mIntel->mpNpcStage->mInitCount;
  cPlIntelNpcThink* think = mIntel->mpNpcThink;
  think->mWaitTimer = 0;
  think->mState = 7;
  mPlayer->mControlKind = uPlayer::kControlComputer;
  mIntel->move();  // the change is seen; the partner step runs once
  EXPECT_EQ(mIntel->mpNpcStage->mInitCount, setups + 1);
  EXPECT_EQ(think->mpPadEx, &mIntel->mPadEx);
  EXPECT_EQ(think->getOwner(), mPlayer.get());
  EXPECT_EQ(think->mState, 0) << "init forgets the think state";
  EXPECT_GT(think->mWaitTimer, think->mStartWait - 0.1f) << "and waits again (its first frame counted)";
  const u32 runs = mIntel->mHandlerRuns;
  frames(2);
  EXPECT_EQ(mIntel->mHandlerRuns, runs);
  think->mState = 5;
  mIntel->move();
  EXPECT_EQ(mIntel->mHandlerRuns, runs + 1);
  EXPECT_EQ(think->mStateOld, 5) << "the think's pre-step ran";
  // A remote player only advances its ring, without a pad record.
  mPlayer->mControlKind = uPlayer::kControlNetwork;
  frames(3);
  const u32 rings = mIntel->mRingUpdateCount;
  const u32 remoteRuns = mIntel->mHandlerRuns;
  frames(2);
  EXPECT_EQ(mIntel->mRingUpdateCount, rings + 2);
  EXPECT_EQ(mIntel->mpRingPad, nullptr);
  EXPECT_EQ(mIntel->mHandlerRuns, remoteRuns);
}

TEST_F(ControlUnit, APendingActionChangeSkipsTheHandler) {
  frames(4);
  const u32 runs = mIntel->mHandlerRuns, rings = mIntel->mRingUpdateCount;
  mPlayer->mbActionChanged = true;
  mIntel->move();
  EXPECT_EQ(mIntel->mHandlerRuns, runs);
  EXPECT_EQ(mIntel->mRingUpdateCount, rings + 1);
  EXPECT_TRUE(mIntel->mPadEx.mStepTrace & (1u << 21));  // the pad was read
  // Action numbers past the table never index it.
  mPlayer->mbActionChanged = false;
  mPlayer->mActionNo = 172;
  mIntel->move();
  EXPECT_EQ(mIntel->mHandlerRuns, runs);
}

TEST_F(ControlUnit, AStoppedOwnerRunsNothingButTheFireLock) {
  frames(4);
  mPlayer->mbStop = true;
  mPlayer->mFrameControlFlag = 0x55;
  mPlayer->mRandomU32 = 7;
  u32 before[4], after[4];
  ZeRandom::getState(before);
  mRig.mMain.mStatusFlag = 0x1000;
  mIntel->move();
  ZeRandom::getState(after);
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(before[i], after[i]);
  EXPECT_EQ(mPlayer->mFrameControlFlag, 0x55u);
  EXPECT_EQ(mPlayer->mRandomU32, 7u);
  EXPECT_FLOAT_EQ(mIntel->mPadEx.mFireLockTimer, 0.2f);
  // Running again: one fresh u32 and the same value x 2^-32.
  mPlayer->mbStop = false;
  mRig.mMain.mStatusFlag = 0;
  u32 state[4];
  ZeRandom::getState(state);
  mIntel->move();
  u32 later[4];
  ZeRandom::getState(later);
  ZeRandom::setState(state);
  u32 value = ZeRandom::next();
  // The control step itself may draw first (the aim sway): find the value.
  while (value != mPlayer->mRandomU32) {
    u32 now[4];
    ZeRandom::getState(now);
    ASSERT_FALSE(now[0] == later[0] && now[1] == later[1] && now[2] == later[2] && now[3] == later[3]);
    value = ZeRandom::next();
  }
  EXPECT_FLOAT_EQ(mPlayer->mRandomF32, f32(value) * 2.3283064e-10f);
}

// The handlers as one table: the running action, its status bits, the
// player's state, this frame's and last frame's requests, and the one
// request the handler makes (-1 none).
TEST_F(ControlUnit, HandlersByAction) {
  constexpr u32 kDone = 0x10000000, kCancel = 0x20000000, kReady = 0x40000000;
  struct Case {
    s32 action;
    u32 status, state;
    std::vector<u32> on, old;
    s32 want;
  } cases[] = {
      {0, kCancel, 0, {1}, {}, 1},
      {0, 0, 0, {}, {}, -1},
      {0, 0, 0, {99, 93}, {}, 99},
      {0, 0, 0, {95}, {}, 95},
      {0, 0, 0, {93}, {}, 93},
      {0, 0, 0, {47}, {}, 47},
      {0, 0, 0, {129}, {}, 129},
      {0, 0, 0, {27}, {}, 27},
      {0, 0, 0, {9, 2}, {}, 9},
      {0, 0, 0x10, {5}, {}, 2},
      {1, 0, 0, {}, {}, 0},
      {2, 0, 0, {0}, {}, 0},
      {2, 0, 0, {2}, {}, -1},
      {5, 0, 0, {5}, {}, -1},
      {7, 0, 0, {0}, {}, 0},
      {9, kDone, 0, {}, {}, 0},
      {9, kCancel, 0, {6}, {}, 6},
      {10, kDone, 0x100, {}, {}, 12},
      {12, 0, 0x100, {13}, {}, 13},
      {12, 0, 0x100 | 0x8000, {}, {}, 11},
      {12, 0, 0x100, {27}, {}, 15},
      {12, 0, 0x300, {27}, {}, 27},
      {13, 0, 0x100, {12}, {}, 12},
      {17, kDone, 0x400, {}, {}, 19},
      {19, 0, 0x400, {27}, {}, 22},
      {19, kReady, 0x400, {}, {}, 25},
      {19, 0, 0x400, {20}, {}, -1},
      {22, kDone, 0x400, {27}, {}, 28},
      {22, kDone, 0x400, {34}, {}, 34},
      {28, 0, 0, {28, 30}, {}, 30},
      {27, kCancel, 0, {28, 30}, {}, 30},
      {27, kReady, 0, {9}, {}, 9},
      {27, kReady, 0, {5}, {}, 5},
      {27, kReady, 0, {}, {}, -1},
      {27, kDone, 0, {27}, {}, 28},
      {38, kDone, 0, {}, {}, 28},
      {33, kDone, 0, {}, {}, 28},
      {31, kDone, 0x100, {}, {}, 12},
      {31, kDone, 0, {}, {}, 28},
      {92, kDone, 0, {}, {}, 0},
      {96, kDone, 0, {}, {}, 32},
      {100, kDone, 0x400, {}, {}, 19},
      {28, 0, 0, {}, {}, 29},
      {28, 0, 0x400, {28}, {}, -1},
      {28, kReady, 0x400, {28}, {}, 26},
      {35, 0, 0, {}, {}, 36},
      {36, kDone, 0, {}, {}, 0},
      {47, kDone, 0, {}, {}, 0},
      {47, kDone, 0x100, {}, {}, 12},
      {71, kDone, 0, {}, {}, 72},
      {72, kCancel, 0, {73}, {}, 73},
      {72, kReady, 0, {76}, {}, 76},
      {72, kReady, 0, {76}, {76}, -1},
      {72, kDone, 0, {}, {}, 74},
      {87, kDone, 0, {}, {}, 88},
      {88, kDone, 0x400 | 0x800, {}, {}, 26},
      {99, kDone, 0, {}, {}, 100},
      {103, 0x400, 0x20, {}, {}, 106},
      {103, 0x400, 0, {}, {}, 0},
      {107, kDone, 0, {}, {}, 109},
      {109, 0, 0x80, {}, {}, 108},
      {119, 0x400, 0, {}, {}, 122},
      {123, kDone, 0, {}, {}, 124},
      {124, kCancel, 0, {}, {}, 125},
      {124, kDone, 0, {}, {}, 128},
      {132, kDone, 0x80, {}, {}, 108},
      {134, kDone, 0, {}, {}, 151},
      {138, kDone, 0, {}, {}, 151},
      {140, kDone, 0, {}, {}, 0},
      {149, kDone, 0, {}, {}, 151},
      {154, kDone, 0, {}, {}, 106},
      {11, kDone, 0, {}, {}, 0},
      {168, kDone, 0, {}, {}, 0},
  };
  for (const Case& c : cases) {
    mPlayer->mSteps.clear();
    mPlayer->mActionNo = c.action;
    mPlayer->mStatus = c.status;
    mPlayer->mState = c.state;
    mIntel->mPadEx.beginFrame();
    mIntel->mPadEx.beginFrame();
    for (u32 k : c.old) mIntel->mPadEx.mOld[k] = true;
    for (u32 k : c.on) mIntel->mPadEx.setRequest(k);
    uPlIntel::handlerTable()[c.action](mIntel.get(), mPlayer.get());
    const std::vector<s32> got = mPlayer->requests();
    const std::vector<s32> want = c.want < 0 ? std::vector<s32>{} : std::vector<s32>{c.want};
    EXPECT_EQ(got, want) << "action " << c.action << " status " << std::hex << c.status << " state "
                         << c.state;
  }
}

// The emotion request carries the selection's number to the action; the
// same emotion already running is not asked for again.
TEST_F(ControlUnit, TheEmotionRequestLeavesTheSelectedNumber) {
  mPlayer->mActionNo = 0;
  mPlayer->mEmotionWord = 7;
  mIntel->mPadEx.beginFrame();
  mIntel->mPadEx.EmotionNoRequest = 3;
  mIntel->mPadEx.setRequest(129);
  EXPECT_TRUE(mIntel->checkEmotion(mPlayer.get()));
  EXPECT_EQ(mPlayer->mEmotionWord, 3);
  EXPECT_EQ(mPlayer->requests(), std::vector<s32>{129});
  mPlayer->mSteps.clear();
  mPlayer->mActionNo = 129;
  EXPECT_FALSE(mIntel->checkEmotion(mPlayer.get()));
  EXPECT_TRUE(mPlayer->requests().empty());
}

// The weapon change of the item seconds: an empty weapon stays in hand only
// when its item record is of use kind 1; an empty item never does.
TEST_F(ControlUnit, AnEmptyWeaponChangesUnlessItsRecordIsOfUseKindOne) {
  constexpr u32 kDone = 0x10000000;
  sParameter::ITEM_INFO_STRUCT& record = sParameter::sItemTableList[1][2];  // id 0x102
  const u32 kind = record.mItemExecX;
  cItem* e = mPlayer->mItemManager.getEntry(0);
  e->Id = 0x102;
  ASSERT_FALSE(cItemManager::isBulletInfinite(e));
  struct Case {
    u32 id;
    s32 num;
    u32 useKind;
    s32 want;
  } cases[] = {
      {0x102, 0, 1, 0}, {0x102, 0, 2, 32}, {0x102, 0, 0, 32},
      {0x102, 3, 2, 0}, {0x301, 0, 1, 32}, {0x301, 2, 1, 0},
  };
  for (const Case& c : cases) {
    e->Id = c.id, e->Num = c.num;
    record.mItemExecX = c.useKind;
    mPlayer->mSteps.clear();
    mPlayer->mActionNo = 92;
    mPlayer->mStatus = kDone;
    uPlIntel::handlerTable()[92](mIntel.get(), mPlayer.get());
    EXPECT_EQ(mPlayer->requests(), std::vector<s32>{c.want})
        << std::hex << c.id << " " << c.num << " " << c.useKind;
  }
  record.mItemExecX = kind;
}

TEST_F(ControlUnit, SharedEmptyAndDeathHandlers) {
  const uPlIntel::Handler* table = uPlIntel::handlerTable();
  EXPECT_EQ(table[134], table[135]);
  EXPECT_EQ(table[135], table[136]);
  EXPECT_EQ(table[137], table[138]);
  EXPECT_EQ(table[169], table[170]);
  for (s32 no : {128, 155, 157, 160, 163, 167, 169, 170, 171}) {
    mPlayer->mSteps.clear();
    mPlayer->mActionNo = no;
    mPlayer->mStatus = 0x70000000;
    for (u32 k = 0; k < 172; ++k) mIntel->mPadEx.setRequest(k);
    table[no](mIntel.get(), mPlayer.get());
    EXPECT_TRUE(mPlayer->requests().empty()) << no;
  }
  // A helpless player dies by its cause instead of getting up: the death
  // reaction to the blow's damage record.
  ASSERT_TRUE(mPlayer->mHit.setup(mPlayer.get(), 1, true));
  DmgInfo* record = mPlayer->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  mPlayer->mbHelpless = true;
  struct Cause {
    s32 action;
    u32 a1, a2, status;
    s32 want;
  } causes[] = {
      {134, 0, 0, 0, 157},    {134, 0x200, 0, 0, 158}, {137, 0, 0x1000000, 0, 162},
      {139, 0, 0, 0x10, 159}, {140, 0x80, 0, 0, 158},
  };
  for (const Cause& c : causes) {
    mPlayer->mSteps.clear();
    record->Attribute1 = c.a1, record->Attribute2 = c.a2;
    mPlayer->mStatus = 0x10000000 | c.status;
    const s32 evaluation = mPlayer->mPartnerEvaluation;
    table[c.action](mIntel.get(), mPlayer.get());
    EXPECT_EQ(mPlayer->requests(), std::vector<s32>{c.want})
        << c.action << " " << std::hex << c.a1 << " " << c.a2;
    EXPECT_EQ(mPlayer->mPartnerEvaluation, evaluation - 10) << "the death reaction's bookkeeping";
  }
}

// A dead player meets its death in the shared ladders (the death from the
// control side, with its bookkeeping); the seat's wait asks for its own death.
TEST_F(ControlUnit, TheLaddersSendADeadPlayerToItsDeath) {
  struct Case {
    s32 action;
    u32 state;
    s32 want;
  } cases[] = {{0, 0, 157}, {1, 0, 157}, {2, 0, 157}, {12, 0x100, 157}, {19, 0x400, 157}, {106, 0x20, 160}};
  for (const Case& c : cases) {
    mPlayer->mSteps.clear();
    mPlayer->mActionNo = c.action;
    mPlayer->mState = c.state;
    mPlayer->mStatus = 0;
    mPlayer->mLife = 0;
    const s32 evaluation = mPlayer->mPartnerEvaluation;
    mIntel->mPadEx.beginFrame();
    uPlIntel::handlerTable()[c.action](mIntel.get(), mPlayer.get());
    EXPECT_EQ(mPlayer->requests(), std::vector<s32>{c.want}) << c.action;
    EXPECT_EQ(mPlayer->mPartnerEvaluation, evaluation - (c.want == 157 ? 10 : 0)) << c.action;
  }
  mPlayer->mLife = 1000;
  mPlayer->mSteps.clear();
  mPlayer->mActionNo = 0;
  mPlayer->mState = 0;
  uPlIntel::handlerTable()[0](mIntel.get(), mPlayer.get());
  EXPECT_TRUE(mPlayer->requests().empty()) << "alive: nothing";
}

TEST_F(ControlUnit, TheWalkHandlerKeepsWalkingUntilTheStyleChanges) {
  mPlayer->mActionNo = 2;
  mPlayer->mLife = mPlayer->mLifeMax = 1000;
  mIntel->mPadEx.beginFrame();
  mIntel->mPadEx.setRequest(2);
  mIntel->mPadEx.setRequest(170);
  mIntel->mPadEx.mWalkAngleY = 12;
  uPlIntel::handlerTable()[2](mIntel.get(), mPlayer.get());
  EXPECT_TRUE(mPlayer->requests().empty());
  EXPECT_EQ(mPlayer->mCtlWalkAngleY, 12.0f);
  EXPECT_TRUE(mPlayer->mFrameControlFlag & 0x1);
  // A quarter of life: the injured style asks for the walk again.
  mPlayer->mLife = 250;
  uPlIntel::handlerTable()[2](mIntel.get(), mPlayer.get());
  EXPECT_EQ(mPlayer->requests(), std::vector<s32>{2});
  // Back (6) takes no keep-walking request.
  mPlayer->mFrameControlFlag = 0;
  mPlayer->mActionNo = 6;
  mPlayer->mWalkMotionStyle = 1;
  uPlIntel::handlerTable()[6](mIntel.get(), mPlayer.get());
  EXPECT_FALSE(mPlayer->mFrameControlFlag & 0x1);
}

TEST_F(ControlUnit, QueuedRequestsReplayInTheNextHandlerThatChecks) {
  struct Case {
    s32 action, queued;
    u32 status;
    std::vector<s32> want;
    u32 uses;
  } cases[] = {
      {16, 31, 0x10000000, {31}, 0},  // crouch ready: the queued reload
      {26, 32, 0x20000000, {32}, 0},  // stick ready
      {92, 97, 0x10000000, {97}, 0},  // item put
      {16, 31, 0, {}, 0},             // not yet: kept, and the handler stops
      {32, 171, 0x10000000, {}, 1},   // the combined partner use goes to its work
      {33, 40, 0x10000000, {}, 0},    // unknown numbers drop
  };
  for (const Case& c : cases) {
    mPlayer->mSteps.clear();
    mPlayer->mPartnerUses = 0;
    mPlayer->clearActionQueue();
    mPlayer->pushActionQueue(c.queued);
    mPlayer->mActionNo = c.action;
    mPlayer->mStatus = c.status;
    mPlayer->mState = c.action == 16 ? 0x300 : c.action == 26 ? 0xC00 : 0;
    mIntel->mPadEx.beginFrame();
    uPlIntel::handlerTable()[c.action](mIntel.get(), mPlayer.get());
    EXPECT_EQ(mPlayer->requests(), c.want) << c.action << " " << c.queued;
    EXPECT_EQ(mPlayer->mPartnerUses, c.uses) << c.action;
    EXPECT_EQ(mPlayer->hasQueuedAction(), c.status == 0) << c.action;
  }
}

// The fire rules read the weapon in hand: overheat, item class 7 and the
// lock-on launcher's lock stop the fire (and a new request clicks empty);
// the weapon row's fire mode decides the refire; an empty gun at the fixed
// gun does not fire; an item that cannot be readied is put down instead.
TEST(ControlUnitWorld, TheFireRulesComeFromTheWeaponInHand) {
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  uPlIntel* intel = player->mpPlIntel.get();
  ASSERT_NE(intel, nullptr);
  cPadEx& pad = intel->mPadEx;
  const u8 levels[cItem::kLevelNum] = {};
  auto hold = [&](u32 id, s32 rounds, uNoxModel* unit) {
    player->mItemManager.clearAll();
    cItem* entry = player->mItemManager.addItem(id, rounds, 10, 0, 0, 0, levels, nullptr, -1, unit);
    EXPECT_NE(entry, nullptr);
    EXPECT_TRUE(player->mItemManager.equip(0));
    sItem::get()->update();
    return entry;
  };
  auto run = [&](s32 action, u32 status, const std::vector<u32>& on, const std::vector<u32>& old = {}) {
    player->mActionNo = action;
    player->mbActionChanged = false;
    player->mStatus = status;
    pad.beginFrame();
    pad.beginFrame();
    for (u32 k : old) pad.mOld[k] = true;
    for (u32 k : on) pad.setRequest(k);
    uPlIntel::handlerTable()[action](intel, player);
    return player->mbActionChanged ? player->mActionNo : -1;
  };
  constexpr u32 kCancel = 0x20000000, kDone = 0x10000000;

  // A gun: firing from the ready loop, not while overheated or of class 7.
  constexpr u32 kGunId = 0x102;
  auto* gun = static_cast<uWeapon*>(sItem::get()->createById(7, kGunId, 0, 0));
  ASSERT_NE(gun, nullptr);
  auto* sounds = new rSoundRequest;  // the gun's sound table: its dry fire is heard
  gun->mSoundResource.set(sounds);
  sounds->release();
  sNoxSound* system = sNoxSound::get();
  ASSERT_NE(system, nullptr);
  auto lastSound = [&] { return system->mLastSe.mRequest; };
  cItem* gunEntry = hold(kGunId, 5, gun);
  ASSERT_EQ(player->getSlot14Weapon(), gun);
  EXPECT_TRUE(player->hasSlot14Bullets());
  EXPECT_EQ(run(28, 0, {28, 30}), 30);
  gun->Now = 1;
  system->mLastSe = sNoxSound::SeRequest();
  EXPECT_FALSE(player->canFire());
  EXPECT_EQ(run(28, 0, {28, 30}), -1) << "overheated";
  EXPECT_EQ(lastSound(), 27) << "a new fire request clicks empty (the own view's entry)";
  system->mLastSe = sNoxSound::SeRequest();
  run(28, 0, {28, 30}, {30});
  EXPECT_EQ(lastSound(), sNoxSound::SeRequest().mRequest) << "a held one does not";
  gun->Now = 0;
  sParameter::ITEM_INFO_STRUCT& item = sParameter::sItemTableList[1][kGunId & 0xff];
  const u32 itemClass = item.mItemReadyX;
  item.mItemReadyX = 7;
  EXPECT_EQ(run(28, 0, {28, 30}), -1) << "item class 7";
  item.mItemReadyX = itemClass;

  // The fire modes: 1, 2 and 4 refire in the cancel window, 3 only below
  // three shots; after the window a mode 1-4 gun goes back to the ready loop.
  sParameter::WEAPON_INFO_STRUCT& row = sParameter::sWeaponTable[kGunId & 0xff];
  const u32 savedMode = row.mBurstMode;
  struct Mode {
    u32 mode;
    u8 shots;
    std::vector<u32> on;
    s32 want;
  } modes[] = {
      {0, 0, {28, 30}, 30},  // mode 0: the aim ladder fires anew
      {1, 0, {30}, 30},     {2, 0, {30}, 30}, {4, 0, {30}, 30}, {3, 2, {30}, 30},
      {3, 3, {28}, 28},     {1, 0, {28}, 28}, {0, 0, {28}, -1},
  };
  for (const Mode& m : modes) {
    row.mBurstMode = m.mode;
    player->mBurstShots = m.shots;
    EXPECT_EQ(player->getWeaponFireMode(), s32(m.mode));
    EXPECT_EQ(run(30, kCancel, m.on), m.want) << "mode " << m.mode << " shots " << int(m.shots);
  }
  // The fixed gun's fire repeats by the fire mode while request 110 holds.
  player->mState = 0;
  pad.mPad.On = 0x800;
  row.mBurstMode = 1;
  EXPECT_EQ(run(110, kCancel, {110}), 110);
  row.mBurstMode = 0;
  EXPECT_EQ(run(110, kCancel | kDone, {110}), 109);
  row.mBurstMode = savedMode;

  // An empty gun at the fixed-gun loop: no fire, and a new request clicks.
  gunEntry->Num = 0;
  EXPECT_FALSE(player->hasSlot14Bullets());
  system->mLastSe = sNoxSound::SeRequest();
  EXPECT_EQ(run(109, 0, {110}), -1);
  EXPECT_EQ(lastSound(), 27);
  gunEntry->Num = 3;
  EXPECT_EQ(run(109, 0, {110}), 110);

  // The lock-on launcher fires only with its lock complete.
  auto* launcher = static_cast<uWp34*>(sItem::get()->createById(7, 0x134, 0, 0));
  ASSERT_NE(launcher, nullptr);
  hold(0x134, 3, launcher);
  ASSERT_EQ(player->getSlot14Weapon(), launcher);
  EXPECT_EQ(run(28, 0, {28, 30}), -1);
  launcher->mbFire = 1;
  EXPECT_EQ(run(28, 0, {28, 30}), 30);

  // An item that cannot be readied is put down where it may be placed.
  hold(0x211, 0, nullptr);
  EXPECT_FALSE(player->isSlotUsable(cItemManager::kSelectEquip1));
  EXPECT_EQ(run(0, 0, {27}), 91);
  player->mState = 0x10;  // seated nothing is put down
  EXPECT_EQ(run(0, 0, {27}), -1);
  player->mState = 0;
}

}  // namespace plinteltest

namespace plinteltest {

// The players of the player system: each gets its control unit, and the
// first local player's step raises the pad system's marker while it runs.
using playerrig::tPlayer;

TEST(ControlUnitWorld, PlayersOwnTheirControlStateAndTheFirstLocalOneMarksItsStep) {
  playerrig::PlayerWorld world;
  tPlayer* first = world.create(0, uPlayer::kControlPad);
  tPlayer* second = world.create(1, uPlayer::kControlPad);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first->mpPlIntel.get(), nullptr);
  EXPECT_EQ(first->getPlIntel(), &first->mpPlIntel->mPadEx);
  EXPECT_EQ(first->getIntelPad(), &first->mpPlIntel->mPadEx.mPad);
  sNoxPad* pads = sNoxPad::get();
  std::unique_ptr<sNoxPad> own;
  if (!pads) {
    own = std::make_unique<sNoxPad>();
    pads = own.get();
  }
  cPadEx& state = first->mpPlIntel->mPadEx;
  state.setup(first);
  state.mbPadStop = true;  // ends at the stop test: the marker stays
  state.stepLocal(first);
  EXPECT_EQ(pads->mLocalPlayerMarker, 1);
  state.mbPadStop = false;
  state.stepLocal(first);
  EXPECT_EQ(pads->mLocalPlayerMarker, 0);
  EXPECT_TRUE(state.mStepTrace & (1u << 21));
  pads->mLocalPlayerMarker = 0;
  second->mpPlIntel->mPadEx.mbPadStop = true;
  second->mpPlIntel->mPadEx.stepLocal(second);
  EXPECT_EQ(pads->mLocalPlayerMarker, 0);
}

// The fire handlers over a held gun with a spinning barrel: the barrel is
// kept driven while the fire can go on at speed; weapon 303 at the fixed-gun
// loop fires only with the trigger held; an overheated gun does not fire.
TEST(ControlUnitWorld, TheSpinningBarrelAndTheTriggerGun) {
  playerrig::PlayerWorld world;
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  uPlIntel* intel = player->mpPlIntel.get();
  ASSERT_NE(intel, nullptr);
  constexpr u32 kGunId = 0x12f;
  auto* gun = static_cast<tBarrelGun*>(sItem::get()->createById(7, kGunId, 0xd2, 0));
  ASSERT_NE(gun, nullptr);
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_NE(player->mItemManager.addItem(kGunId, 5, 5, 0, 0, 0, levels, nullptr, -1, gun), nullptr);
  ASSERT_TRUE(player->mItemManager.equip(0));
  sItem::get()->update();
  ASSERT_EQ(player->getSlot14Weapon(), gun);
  cPadEx& pad = intel->mPadEx;
  auto run = [&](s32 action, const std::vector<u32>& on) {
    player->mActionNo = action;
    player->mbActionChanged = false;
    player->mStatus = 0;
    pad.beginFrame();
    for (u32 k : on) pad.setRequest(k);
    gun->bRot = 0;
    uPlIntel::handlerTable()[action](intel, player);
    return player->mbActionChanged ? player->mActionNo : -1;
  };
  struct Barrel {
    const char* name;
    u32 joint;
    f32 speed;
    u8 hot;
    s32 action;
    u32 state;
    std::vector<u32> on;
    u8 driven;
  } barrels[] = {
      {"firing at speed", 1, 20, 0, 30, 0, {30}, 1}, {"not at speed", 1, 19, 0, 30, 0, {30}, 0},
      {"overheated", 1, 20, 1, 30, 0, {30}, 0},      {"no fire request", 1, 20, 0, 30, 0, {}, 0},
      {"no barrel", 0, 20, 0, 30, 0, {30}, 0},       {"fixed gun fire", 1, 20, 0, 110, 0x80, {}, 1},
  };
  pad.mPad.On = 0x800;
  for (const Barrel& c : barrels) {
    gun->JointNo = c.joint, gun->RotSpd = c.speed, gun->RotLim = 20, gun->Now = c.hot;
    player->mState = c.state;
    run(c.action, c.on);
    EXPECT_EQ(gun->bRot, c.driven) << c.name;
  }
  gun->Now = 0;
  // The fixed-gun loop away from the gun: 303 needs the trigger, others not.
  player->mState = 0;
  cItem* entry = player->mItemManager.getSlot(cItemManager::kSelectEquip1);
  ASSERT_NE(entry, nullptr);
  struct Loop {
    u32 id;
    u32 held;
    u8 hot;
    s32 want;
  } loops[] = {{kGunId, 0x800, 0, 110}, {kGunId, 0, 0, -1}, {0x12e, 0, 0, 110}, {0x12e, 0, 1, -1}};
  for (const Loop& c : loops) {
    entry->Id = c.id;
    pad.mPad.On = c.held;
    player->mFrameControlFlag = 0;
    gun->Now = c.hot;
    EXPECT_EQ(run(109, {110}), c.want) << std::hex << c.id << " " << c.held << " " << int(c.hot);
  }
  entry->Id = kGunId;
}

}  // namespace plinteltest

namespace plinteltest {

// The keyboard's movement keys over whole frames of the control unit and the
// player, in both keyboard styles: the run key (0x4000 on the pad record)
// with forward runs in the strafing style as in the other one, forward alone
// walks, and a side key side-steps (strafing) or turns. No key of the
// keyboard gives the left stick click, so the strafing style must not ask
// for it before it runs. The run key added to a walk already under way turns
// it into the run; the request bank asks for the run exactly where the
// player runs (a side key with the run key only side-steps).
TEST(ControlUnitWorld, TheRunKeyRunsInBothKeyboardStyles) {
  playerrig::PlayerWorld world;
  tPlayer* player = world.create(0, uPlayer::kControlPad);
  ASSERT_NE(player, nullptr);
  uPlIntel* intel = player->mpPlIntel.get();
  sNoxPad* pads = sNoxPad::get();
  sInfoMan* info = sInfoMan::get();
  ASSERT_TRUE(intel && pads && info);
  // Armed: the ladder asks for no weapon change.
  const u8 levels[cItem::kLevelNum] = {};
  ASSERT_NE(player->mItemManager.addItem(0x101, 5, 10, 0, 0, 0, levels, nullptr, -1, nullptr), nullptr);
  ASSERT_TRUE(player->mItemManager.equip(0));
  ASSERT_NE(player->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 13u);
  sFps::get()->mDeltaSec = sFps::get()->mDeltaSecOrg = 1.0f / 30.0f;
  pads->mInputKind = sNoxPad::kInputKeyboardMouse;
  ASSERT_TRUE(player->isKeyboardMouseInput());
  constexpr s32 kForward = 0, kLeft = 2, kRun = 4;
  using plmove::kActivityRun, plmove::kActivityWalk, plmove::kActivityTurn;
  auto hold = [&](s32 action, bool on) {
    const s32 vk = sNoxPad::keyIdToVirtualKey(info->getOption(action));
    ASSERT_GE(vk, 0) << action;
    pads->setKeyHeld(vk, on);
  };
  auto frames = [&](u32 n) {
    for (u32 i = 0; i < n; ++i) {
      intel->move();
      player->move();
    }
  };
  struct Case {
    s32 style;  // keyboard control-style word: 0 strafing, 1 turning
    std::vector<s32> keys;
    s32 action;
    u32 activity;
    bool oneByOne = false;  // each key held six frames before the next
  } cases[] = {
      {0, {kForward, kRun}, 5, kActivityRun},
      {0, {kForward}, 2, kActivityWalk},
      {0, {kLeft}, 3, kActivityWalk},
      {0, {kLeft, kRun}, 3, kActivityWalk},
      {0, {kForward, kRun}, 5, kActivityRun, true},
      {1, {kForward, kRun}, 5, kActivityRun},
      {1, {kForward}, 2, kActivityWalk},
      {1, {kLeft}, 7, kActivityTurn},
      {1, {kForward, kRun}, 5, kActivityRun, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << " keys " << c.keys.size() << " want "
                                    << c.action << (c.oneByOne ? " one by one" : ""));
    info->getLiveSystemInfo().mLive.mWordD = c.style;
    frames(6);  // no key: the player stands
    EXPECT_EQ(player->mActionNo, 0);
    EXPECT_EQ(intel->mPadEx.getPadOptionFlag(player), c.style == 0 ? 1 : 0);
    for (s32 k : c.keys) {
      hold(k, true);
      if (!c.oneByOne) continue;
      frames(6);
      if (k == kForward) {
        EXPECT_EQ(player->mActionNo, 2) << "W alone walks";
      }
    }
    frames(6);
    EXPECT_EQ(player->mActionNo, c.action);
    EXPECT_EQ(player->mActivity, c.activity) << "what the action's move did this frame";
    EXPECT_EQ(intel->mPadEx.isRequest(5), c.action == 5);
    for (s32 k : c.keys) hold(k, false);
  }
}

}  // namespace plinteltest
