// The main system's switches: stop levels and the frame's MIX, scripted flags
// that last one frame, the live record's flag sets, the window state of the
// frame and the line freeze of event scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app/sApp.h"
#include "core/unit/cUnit.h"
#include "core/unit/sUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/view/area/sNoxArea.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"

namespace {

// Members are built in this order and destroyed in reverse: the scoped clock needs a finished
// mClock to refer to, and mMain comes last so that it is created and torn down while the manual
// clock is in place.
struct NoxFlagsFixture : ::testing::Test {
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
};

using NoxMainFlags = NoxFlagsFixture;

TEST_F(NoxMainFlags, StopLevelsReachMixOnlyAtTheFrameStep) {
  // Each level gets bits the other two do not have, so the mix shows which levels reached it:
  // 0x8000 from SYS, 0xF4000000 from MES and 0x100000 from EVENT add up to 0xF4108000.
  mMain.setStopFlag(0x8000, sNoxMain::kStopSys);
  mMain.setStopFlag(0xF4000000, sNoxMain::kStopMes);
  mMain.setStopFlag(0x100000, sNoxMain::kStopEvent);
  mMain.setStopFlag(0x1, sNoxMain::kStopMix);       // MIX is the frame's: ignored
  mMain.setStopFlag(0x2, sNoxMain::kStopLevelNum);  // past EVENT: ignored
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopMix), 0u);
  mMain.updateStopAndScriptFlags();
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopMix), 0xF4108000u);
  mMain.clearStopFlag(0x8000, sNoxMain::kStopSys);
  // The word form replaces the whole level where setStopFlag adds to it, so EVENT loses its
  // 0x100000 here without a separate clear.
  mMain.setStopFlagWord(0x40000000, sNoxMain::kStopEvent);
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopMix), 0xF4108000u);
  mMain.updateStopAndScriptFlags();
  // 0x40000000 is already one of the bits in 0xF4000000, so the expected value is 0xF4000000. The
  // check is that 0x8000 and 0x100000 have gone: the step rebuilds the mix from the levels instead
  // of adding to the last one.
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopMix), 0xF4000000u | 0x40000000u);
  mMain.setStopFlagWord(~0u, sNoxMain::kStopMix);
  mMain.updateStopAndScriptFlags();
  EXPECT_EQ(mMain.getStopFlag(sNoxMain::kStopMix), 0xF4000000u | 0x40000000u);
}

TEST_F(NoxMainFlags, SystemAndStatusWordsSetAndClearMasks) {
  mMain.setSystemFlag(0x40 | 0x100);
  // Clearing a mask may name bits that are not set: 0x140 without 0x300 leaves 0x40, and the
  // absent 0x200 changes nothing.
  mMain.clearSystemFlag(0x100 | 0x200);
  mMain.setStatusFlag(0x1);
  mMain.setStatusFlag(0x20);
  mMain.clearStatusFlag(0x1);
  EXPECT_EQ(mMain.mSystemFlag, 0x40u);
  EXPECT_EQ(mMain.mStatusFlag, 0x20u);
}

TEST_F(NoxMainFlags, ScriptedFlagsAboveSixtyThreeLastOneFrame) {
  // Every word gets its own non-zero value, so a cleared, swapped or shifted word would show.
  // Words 0 and 1 hold flags 0 to 63 and survive the frame; words 2 and 3 hold 64 to 127 and are
  // emptied by move().
  for (u32 i = 0; i < 4; ++i) mMain.mRmfFlag[i] = mMain.mPnfFlag[i] = 0x80000001u + i;
  mMain.move();
  const u32 kept[4] = {0x80000001u, 0x80000002u, 0, 0};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_EQ(mMain.mRmfFlag[i], kept[i]) << i;
    EXPECT_EQ(mMain.mPnfFlag[i], kept[i]) << i;
  }
}

// Each set through the main system, checked against the live user's record
// with the bit order written out by hand: flag n is bit 31 - n % 32 of its word.
TEST_F(NoxMainFlags, LiveRecordSetsUseTheirWordsAndIgnoreNumbersOutside) {
  cGameInfo& info = sInfoMan::get()->getLiveGameInfo();
  info.mStage.clear();
  // The member pointers are typed on cNoxMainState, the base that declares these functions. C++
  // does not convert a pointer to a derived class's member into one to a base's member, so
  // declaring one of them in sNoxMain instead would stop this table from compiling.
  struct Case {
    const char* mName;
    void (cNoxMainState::*mSet)(u32);
    void (cNoxMainState::*mClear)(u32);
    void (cNoxMainState::*mToggle)(u32);
    bool (cNoxMainState::*mCheck)(u32) const;
    u32* mpWords;
    u32 mWordNum;
  } cases[] = {
      {"game", &sNoxMain::setGameFlag, &sNoxMain::clearGameFlag, &sNoxMain::toggleGameFlag, &sNoxMain::checkGameFlag,
       info.mStage.mGameFlag, cStageInfo::kGameWords},
      {"object", &sNoxMain::setObjFlag, &sNoxMain::clearObjFlag, &sNoxMain::toggleObjFlag, &sNoxMain::checkObjFlag,
       info.mStage.mObjectFlag, cStageInfo::kObjectWords},
      {"third", &sNoxMain::setThirdFlag, &sNoxMain::clearThirdFlag, &sNoxMain::toggleThirdFlag,
       &sNoxMain::checkThirdFlag, info.mStage.mThirdFlag, cStageInfo::kThirdWords},
  };
  for (const Case& c : cases) {
    // The highest valid number, which lands in bit 0 of the set's last word. Flag 33 is word 1,
    // bit 31 - 1 = 30, hence 0x40000000 below. The exact compare of word 1 relies on a set having
    // more than two words, or this flag would share it.
    const u32 last = c.mWordNum * 32 - 1;
    (mMain.*c.mSet)(0);
    (mMain.*c.mSet)(33);
    (mMain.*c.mSet)(last);
    (mMain.*c.mSet)(last + 1);  // outside: no write anywhere
    EXPECT_EQ(c.mpWords[0], 0x80000000u) << c.mName;
    EXPECT_EQ(c.mpWords[1], 0x40000000u) << c.mName;
    EXPECT_EQ(c.mpWords[c.mWordNum - 1] & 1u, 1u) << c.mName;
    EXPECT_TRUE((mMain.*c.mCheck)(33)) << c.mName;
    EXPECT_FALSE((mMain.*c.mCheck)(34)) << c.mName;
    EXPECT_FALSE((mMain.*c.mCheck)(last + 1)) << c.mName;
    (mMain.*c.mToggle)(33);
    (mMain.*c.mToggle)(34);
    (mMain.*c.mClear)(0);
    EXPECT_EQ(c.mpWords[0], 0u) << c.mName;
    // Toggling turned 33 off and 34 on, and 34 % 32 = 2 gives bit 29, so only 0x20000000 is left
    // in word 1.
    EXPECT_EQ(c.mpWords[1], 0x20000000u) << c.mName;
  }
  // Nothing spilled into the neighbouring sets or the placement words.
  for (u32 w : info.mStage.mPlaceFlag) EXPECT_EQ(w, 0u);
  EXPECT_EQ(info.mStage.mGameFlag[1] | info.mStage.mObjectFlag[1] | info.mStage.mThirdFlag[1], 0x20000000u);
  EXPECT_FALSE(mMain.checkExtraFlag(0));
}

TEST_F(NoxMainFlags, PlacementFlagsCountFromTheGroupWordAndStopAtWordThirtyTwo) {
  cGameInfo& info = sInfoMan::get()->getLiveGameInfo();
  // The word is mGroup + mN / 32 and the bit 31 - mN % 32: group 3, number 40 gives word 4, bit
  // 23. Two limits apply: the word must stay below 32, which refuses 30 with 64, and the number
  // below 256, which refuses 0 with 256 although word 8 exists.
  struct Case { u32 mGroup, mN; bool mbStored; u32 mWord, mMask; } cases[] = {
      {0, 0, true, 0, 0x80000000u},   {3, 40, true, 4, 0x00800000u},  {31, 31, true, 31, 0x1u},
      {31, 32, false, 0, 0},          {30, 64, false, 0, 0},          {32, 0, false, 0, 0},
      {0, 256, false, 0, 0},          {0, 255, true, 7, 0x1u},
  };
  for (const Case& c : cases) {
    cStageInfo& stage = info.mStage;
    stage.clear();
    mMain.setSetFlag(c.mGroup, c.mN);
    EXPECT_EQ(mMain.checkSetFlag(c.mGroup, c.mN), c.mbStored) << c.mGroup << "," << c.mN;
    // Counts the words that are not zero, object flags included, so a write that strays from the
    // expected word is noticed even when that word is right.
    u32 total = 0;
    for (u32 w : stage.mPlaceFlag) total += w != 0;
    for (u32 w : stage.mObjectFlag) total += w != 0;
    EXPECT_EQ(total, c.mbStored ? 1u : 0u) << c.mGroup << "," << c.mN;
    if (c.mbStored) {
      EXPECT_EQ(stage.mPlaceFlag[c.mWord], c.mMask) << c.mGroup << "," << c.mN;
    }
    // A stored flag is toggled off, while a refused pair must not be switched on by the toggle, so
    // the same check serves both kinds of case.
    mMain.toggleSetFlag(c.mGroup, c.mN);
    EXPECT_FALSE(mMain.checkSetFlag(c.mGroup, c.mN));
    mMain.setSetFlag(c.mGroup, c.mN);
    mMain.clearSetFlag(c.mGroup, c.mN);
    EXPECT_FALSE(mMain.checkSetFlag(c.mGroup, c.mN));
  }
}

// The sets follow the information manager's live user: another user's
// record is neither written nor read.
TEST_F(NoxMainFlags, FlagSetsFollowTheLiveUser) {
  sInfoMan* infoMan = sInfoMan::get();
  ASSERT_NE(infoMan, nullptr);
  cStageInfo& zero = infoMan->getLiveGameInfo().mStage;
  infoMan->setLiveUser(1);
  cStageInfo& one = infoMan->getLiveGameInfo().mStage;
  ASSERT_NE(&zero, &one);
  zero.clear();
  one.clear();
  mMain.setGameFlag(5);
  mMain.setSetFlag(2, 40);
  // Flag 5 is bit 31 - 5 = 26 of word 0. Group 2 with number 40 is word 2 + 1 = 3, bit 31 - 8 =
  // 23.
  EXPECT_EQ(one.mGameFlag[0], 1u << 26);
  EXPECT_EQ(one.mPlaceFlag[3], 1u << 23);
  EXPECT_EQ(zero.mGameFlag[0] | zero.mPlaceFlag[3], 0u);
  infoMan->setLiveUser(0);
  EXPECT_FALSE(mMain.checkGameFlag(5));
  EXPECT_FALSE(mMain.checkSetFlag(2, 40));
  infoMan->setLiveUser(1);
  EXPECT_TRUE(mMain.checkGameFlag(5));
  EXPECT_TRUE(mMain.checkSetFlag(2, 40));
  infoMan->setLiveUser(0);
}

TEST(NoxMainWindow, BecameActiveAndInactiveLastOneFramePerChange) {
  os::ManualClock clock;
  os::ScopedClock scoped(clock);
  sApp app;
  sNoxMain main;
  sNoxArea::get()->requestArea(nullptr);  // frames without the boot area
  // The two edges follow mbActive alone, starting from inactive, while the window counts as active
  // only when it is also not minimized. In the fourth frame minimizing ends the active state
  // without an edge; the edge comes one frame later, when mbActive falls.
  struct Frame { bool mbActive, mbMinimized, mbBecameActive, mbBecameInactive, mbWindowActive; } frames[] = {
      {false, false, false, false, false}, {true, false, true, false, true},  {true, false, false, false, true},
      {true, true, false, false, false},   {false, true, false, true, false}, {false, false, false, false, false},
      {true, false, true, false, true},    {false, false, false, true, false},
  };
  u32 i = 0;
  for (const Frame& f : frames) {
    app.mbActive = f.mbActive;
    app.mbMinimized = f.mbMinimized;
    main.move();
    EXPECT_EQ(main.isBecameActive(), f.mbBecameActive) << i;
    EXPECT_EQ(main.isBecameInactive(), f.mbBecameInactive) << i;
    EXPECT_EQ(main.isWindowActive(), f.mbWindowActive) << i;
    ++i;
  }
}

// A record standing for the alert screens' class and one derived from it,
// entered in no class table.
class NoxFreezeRecord final : public ZeDTI {
public:
  using ZeDTI::ZeDTI;
  ZeObject* newInstance() override { return nullptr; }
};
NoxFreezeRecord gNoxAlertRecord{"uIdAlert00", &cUnit::DTI, u32(sizeof(cUnit)), 0, 0};
// Its own name differs from the alert record's, so a unit with this record is spared through its
// parent.
NoxFreezeRecord gNoxAlertChildRecord{"uIdAlertChild", &gNoxAlertRecord, u32(sizeof(cUnit)), 0, 0};

class NoxFreezeUnit : public cUnit {
public:
  explicit NoxFreezeUnit(ZeDTI* record = nullptr) : mpRecord(record) { setState(kStateActive); }
  ZeDTI* getDTI() const override { return mpRecord ? mpRecord : cUnit::getDTI(); }
  ZeDTI* mpRecord;
};

struct NoxFreezeFixture : NoxFlagsFixture {
  sUnit mUnits;
  NoxFreezeUnit* add(u32 line, ZeDTI* record = nullptr) {
    NoxFreezeUnit* unit = new NoxFreezeUnit(record);
    mUnits.addUnit(line, unit);
    return unit;
  }
  static std::pair<bool, bool> state(const cUnit* u) {
    return {(u->mFlags & cUnit::kFlagMove) != 0, (u->mFlags & cUnit::kFlagTrans) != 0};
  }
};

using NoxMainLineFreeze = NoxFreezeFixture;

TEST_F(NoxMainLineFreeze, FreezesMaskedLinesAtFrameEndAndRestoresOnRelease) {
  NoxFreezeUnit* frozen = add(6);
  NoxFreezeUnit* stillDrawn = add(9);
  stillDrawn->setDraw(false);  // was not drawn: stays undrawn after release
  NoxFreezeUnit* otherLine = add(8);
  NoxFreezeUnit* alert = add(6, &gNoxAlertRecord);
  NoxFreezeUnit* alertChild = add(9, &gNoxAlertChildRecord);
  // The last two arguments are for moving and drawing: 0 switches the flag off and -1 leaves it as
  // it is.
  ASSERT_TRUE(mMain.requestLineFreeze((1u << 6) | (1u << 9), 0, 0));
  EXPECT_FALSE(mMain.requestLineFreeze(1u << 8, 0, 0));  // one freeze at a time
  EXPECT_EQ(state(frozen), std::make_pair(true, true));   // applied at the frame end
  mMain.applyLineFreeze();
  EXPECT_EQ(state(frozen), std::make_pair(false, false));
  EXPECT_EQ(state(stillDrawn), std::make_pair(false, false));
  EXPECT_EQ(state(otherLine), std::make_pair(true, true));
  EXPECT_EQ(state(alert), std::make_pair(true, true));
  EXPECT_EQ(state(alertChild), std::make_pair(true, true));
  mMain.applyLineFreeze();  // nothing pending: no change
  mMain.releaseLineFreeze();
  mMain.applyLineFreeze();
  EXPECT_EQ(state(frozen), std::make_pair(true, true));
  EXPECT_EQ(state(stillDrawn), std::make_pair(true, false));
  EXPECT_TRUE(mMain.requestLineFreeze(1u << 8, 1, -1));  // free again; -1 leaves drawing alone
}

TEST_F(NoxMainLineFreeze, ReleaseEdgeCases) {
  struct Case { const char* mName; bool mbRequest, mbRelease, mbMoveAfter; } cases[] = {
      {"release without a freeze", false, true, true},
      {"request and release in one frame", true, true, true},
      {"request only", true, false, false},
  };
  for (const Case& c : cases) {
    NoxFreezeUnit* unit = add(3);
    if (c.mbRequest) mMain.requestLineFreeze(1u << 3, 0, -1);
    if (c.mbRelease) mMain.releaseLineFreeze();
    mMain.applyLineFreeze();
    EXPECT_EQ(unit->isMove(), c.mbMoveAfter) << c.mName;
    // Ends the freeze of the last case, and for the others repeats a release with nothing to
    // release. No freeze may carry over, since a request is refused while another is held.
    mMain.releaseLineFreeze();
    mMain.applyLineFreeze();
    EXPECT_TRUE(unit->isMove()) << c.mName;
    // The unit leaves its line before it is deleted, so the unit system keeps no pointer to freed
    // memory.
    mUnits.removeUnit(unit);
    delete unit;
  }
}

TEST_F(NoxMainLineFreeze, UnitThatLeftItsLineOrWasDeletedIsSkippedOnRelease) {
  NoxFreezeUnit* moved = add(2);
  NoxFreezeUnit* deleted = add(2);
  mMain.requestLineFreeze(1u << 2, 0, 0);
  mMain.applyLineFreeze();
  ASSERT_TRUE(moved->setMoveLineProperty(4));
  mUnits.removeUnit(deleted);
  delete deleted;
  mMain.releaseLineFreeze();
  mMain.applyLineFreeze();
  EXPECT_EQ(state(moved), std::make_pair(false, false));
}

}  // namespace
