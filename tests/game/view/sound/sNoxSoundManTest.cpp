// The sound manager frame by frame over a threadless engine: which music it
// starts and ends, read from the engine's stream queue.
#include "game/view/sound/sNoxSoundMan.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rNoxBgmMap.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "sound/rSoundStreamRequest.h"
#include "sound/sSoundN.h"

namespace {

constexpr s32 kStd = 170, kBattle = 171, kAction = 157;

class NoxSoundMan : public ::testing::Test {
protected:
  void SetUp() override {
    sNoxMain::setSoundOutput(&mFactory, false);
    mpNoxMain = std::make_unique<sNoxMain>();
    mpEngine = sSoundN::get();
    mpMan = sNoxSoundMan::get();
    ASSERT_TRUE(mpEngine && mpMan);
    // The countdown is class-wide: an earlier manager's last stop runs out.
    while (sNoxSoundMan::getBgmCountdown() >= 0) mpMan->move();
    mpEngine->move();
    mpMain = cNoxMainState::get();
    ASSERT_NE(mpMain, nullptr);
    mpMain->clearStatusFlag(kBits);
    mpStream = new rSoundStreamRequest;
    mpMap = new rNoxBgmMap;
    mpStream->addRef();
    mpMap->mpStdBgmRes = mpStream;
    mpMap->mStdBgmReqNo = kStd;
  }
  void TearDown() override {
    mpMain->clearStatusFlag(kBits);
    // Ours go back first, through the resource manager that the other
    // holders release through.
    mpMan->setBgmMap(nullptr);
    mpMap->release();
    mpStream->release();
    mpNoxMain.reset();
    sNoxMain::setSoundOutput(nullptr, true);
  }
  void addEntry(s32 sceNo, bool battle, s32 reqNo, cResource* stream) {
    auto* entry = new rNoxBgmMap::BGM_ENTRY;
    entry->sce_no = sceNo;
    entry->battle = battle;
    entry->req_no = reqNo;
    entry->setStream(stream);
    ASSERT_TRUE(mpMap->addEntry(entry));
  }
  // One frame: the manager's move, then the request numbers of the stream
  // starts it queued (the engine's move empties the queue).
  std::vector<s32> frame() {
    mpMan->move();
    std::vector<s32> started;
    for (u32 i = 0; i < mpEngine->getStreamQueueCount(); ++i) {
      const sSoundN::Command& c = mpEngine->getStreamCommand(i);
      if (c.mKind == sSoundN::kCommandStart) {
        EXPECT_EQ(c.mpRequest, mpStream);
        EXPECT_EQ(c.mOwner, reinterpret_cast<std::uintptr_t>(mpMan));
        started.push_back(c.mRequestNo);
      }
    }
    mpEngine->move();
    return started;
  }
  using V = std::vector<s32>;
  static constexpr u32 kBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x800 | 0x4000000;

  audio::CaptureFactory mFactory;
  std::unique_ptr<sNoxMain> mpNoxMain;
  sSoundN* mpEngine = nullptr;
  sNoxSoundMan* mpMan = nullptr;
  cNoxMainState* mpMain = nullptr;
  rSoundStreamRequest* mpStream = nullptr;
  rNoxBgmMap* mpMap = nullptr;
};

// Standard, battle, forced off, loading: each switch ends the old music at
// once (request 1, or 0 for no music) and starts the new two frames later,
// with no checks in between; the same choice again posts nothing.
TEST_F(NoxSoundMan, SwitchesEndAtOnceAndStartTwoFramesLater) {
  addEntry(0, true, kBattle, mpStream);
  mpMan->setBgmMap(mpMap);
  EXPECT_EQ(sNoxSoundMan::getStdBgmNo(), kStd);
  EXPECT_EQ(frame(), V{});  // nothing played before: nothing to end
  EXPECT_EQ(sNoxSoundMan::getStatusTrigger(), u32(sNoxSoundMan::kTriggerStd));
  mpMain->setStatusFlag(0x8);  // not seen while counting down
  EXPECT_EQ(frame(), V{});
  EXPECT_EQ(frame(), V{kStd});
  EXPECT_EQ(frame(), V{1});  // battle: the standard music ends
  EXPECT_EQ(sNoxSoundMan::getStatusTrigger(), u32(sNoxSoundMan::kTriggerBattle));
  EXPECT_TRUE(mpMain->getStatusFlag() & 0x4000000);
  EXPECT_EQ(frame(), V{});
  EXPECT_EQ(frame(), V{kBattle});
  EXPECT_EQ(frame(), V{});  // the same choice: nothing
  sNoxSoundMan::setBattleBgm(sNoxSoundMan::kBattleOff);
  EXPECT_EQ(frame(), V{1});
  EXPECT_FALSE(mpMain->getStatusFlag() & 0x4000000);
  frame();
  EXPECT_EQ(frame(), V{kStd});
  mpMain->setStatusFlag(0x1);
  EXPECT_EQ(frame(), V{0});
  EXPECT_EQ(sNoxSoundMan::getStatusTrigger(), u32(sNoxSoundMan::kTriggerNoBgm));
  frame();
  EXPECT_EQ(frame(), V{});  // no music starts nothing
  EXPECT_TRUE(sNoxSoundMan::isReload());
}

// Forced on plays battle music without the stage's bit; without a battle
// entry the standard music plays and the trigger still reads battle.
TEST_F(NoxSoundMan, ForcedBattleAndMissingBattleEntry) {
  mpMan->setBgmMap(mpMap);
  sNoxSoundMan::setBattleBgm(sNoxSoundMan::kBattleOn);
  EXPECT_EQ(frame(), V{});
  frame();
  EXPECT_EQ(frame(), V{kStd});
  EXPECT_EQ(frame(), V{});  // the reload done: the battle state is taken
  EXPECT_EQ(sNoxSoundMan::getStatusTrigger(), u32(sNoxSoundMan::kTriggerBattle));
}

// Map entries without a stream or with a negative number are not found:
// the action check falls through to the standard music.
TEST_F(NoxSoundMan, EntriesWithoutStreamOrNumberAreNotFound) {
  addEntry(0, false, kAction, nullptr);
  addEntry(0, false, -1, mpStream);
  mpMan->setBgmMap(mpMap);
  frame();
  EXPECT_FALSE(mpMain->getStatusFlag() & 0x4);
  EXPECT_EQ(sNoxSoundMan::getCurrentBgm().mReqNo, kStd);
}

// An action entry wins over battle; a halt stops every check but no-music.
TEST_F(NoxSoundMan, ActionWinsAndHaltKeepsTheChoice) {
  addEntry(0, false, kAction, mpStream);
  addEntry(0, true, kBattle, mpStream);
  mpMan->setBgmMap(mpMap);
  mpMain->setStatusFlag(0x8);
  frame();
  EXPECT_TRUE(mpMain->getStatusFlag() & 0x4);
  EXPECT_EQ(sNoxSoundMan::getStatusTrigger(), u32(sNoxSoundMan::kTriggerAction));
  frame();
  EXPECT_EQ(frame(), V{kAction});
  mpMain->setStatusFlag(0x800);
  sNoxSoundMan::setBattleBgm(sNoxSoundMan::kBattleOff);
  EXPECT_EQ(frame(), V{});
  EXPECT_FALSE(mpMan->checkActionBgm() || mpMan->checkBattleBgm() || mpMan->checkStdBgm());
  mpMain->setStatusFlag(0x2);
  EXPECT_EQ(frame(), V{0});
}

}  // namespace
