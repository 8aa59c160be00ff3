// Scenario prompts and the message hold: the prompt each prompting argument
// kind offers, pushes through boot types 5 and 6, the area jump's push, the
// hit node a state machine needs, and the message-hold service task.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/base/sMessage.h"
#include "game/interface/sActionButton.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/sResource.h"
#include "sound/rSoundRequest.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageMainFixture.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Players are model units: they ask for the null-white texture when made.
class ScenarioPrompt : public gametest::GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  gametest::ModelRoot mRoot;
};

// A trigger with a zone and the argument, its Param's prompt values set.
std::unique_ptr<cScenario> promptTrigger(cScenarioArg* arg, u32 scePrio = 2) {
  auto t = std::make_unique<cScenario>();
  t->setShape(new AHShapeSphere);
  t->setArg(arg);
  cScenarioParam* param = t->getParam();
  param->mActBtnType = 3;
  param->mActPushType = 2;
  param->mActBtnMesId = 12;
  param->mActGachaMass = 7;
  param->mActBtnScePrio = scePrio;
  return t;
}

// The slot's prompt answered, as the prompt system does when its player succeeds.
void pushPrompt(cScenario& t, s32 slot) {
  cActionButton* button = t.getButton(slot);
  ASSERT_NE(button, nullptr) << slot;
  button->mActive = 1;
  button->execute(slot);
}

TEST_F(ScenarioPrompt, PromptingKindsOfferTheirPromptToTheZonesPlayers) {
  struct Case {
    const char* mWhat;
    std::function<cScenarioArg*()> mMake;
    u32 mScePrio, mSystem;
    s32 mKind;  // -1: no prompt
    s32 mWord, mFirst;
    bool mSlotTest;  // the test's argument is the slot (else 0)
  } cases[] = {
      {"area jump", [] { return new cScenarioArg_AreaJump; }, 2, 0, 31, 0x203, 0, false},
      {"area jump alone", [] { return new cScenarioArg_AreaJump; }, 2, 0x80000, 31, 0x101, 0, false},
      {"message", [] { return new cScenarioArg_Message; }, 2, 0, 64, 0x203, -2, true},
      {"boot 0", [] { return new cScenarioArg_BootFSM; }, 0, 0, 31, 0x203, 1000, true},
      {"boot 1", [] { return new cScenarioArg_BootFSM; }, 1, 0, 35, 0x203, 1000, true},
      {"boot 2", [] { return new cScenarioArg_BootFSM; }, 2, 0, 64, 0x203, 1000, true},
      {"boot 3 has none", [] { return new cScenarioArg_BootFSM; }, 3, 0, -1, 0, 0, false},
      {"flags have none", [] { return new cScenarioArg_Flag; }, 2, 0, -1, 0, 0, false},
  };
  sActionButton* buttons = sActionButton::get();
  ASSERT_NE(buttons, nullptr);
  const u32 listed = buttons->getRequestCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    main().mSystemFlag = c.mSystem;
    cScenarioArg* arg = c.mMake();
    std::unique_ptr<cScenario> t = promptTrigger(arg, c.mScePrio);
    ASSERT_NE(t->createButtons(), nullptr);
    for (s32 slot = 0; slot < 4; ++slot) {
      const cActionButton* b = t->getButton(slot);
      if (c.mKind < 0) {
        EXPECT_EQ(b, nullptr);
        continue;
      }
      ASSERT_NE(b, nullptr) << slot;
      EXPECT_EQ(b->mpObjectOwner, arg);
      EXPECT_EQ(b->mPlayer, slot);
      EXPECT_EQ(b->mKindNo, c.mKind);
      EXPECT_EQ(b->mMode, cActionButton::kModeFlagsTest);
      EXPECT_EQ(b->mCheckCode, c.mWord);
      EXPECT_EQ(b->mMessage, 12);
      EXPECT_EQ(b->mValue, 7.0f);
      EXPECT_EQ(b->mpFlagSource, t->getAreaHit());
      EXPECT_EQ(b->mFirst, c.mFirst == -2 ? slot : c.mFirst);
      EXPECT_EQ(b->mTestArgument, c.mSlotTest ? slot : 0);
      // Available while the trigger is live.
      ASSERT_NE(b->mpObjectTest, nullptr);
      EXPECT_EQ(b->mpObjectTest(arg, slot, b->mTestArgument), 1);
    }
    t->setActive(true);
    if (const cActionButton* b = t->getButton(0)) {
      EXPECT_EQ(b->mpObjectTest(arg, 0, 0), 0) << "stopped";
    }
    // A new argument takes the old one's prompts with it.
    t->setArg(new cScenarioArg_Message);
    EXPECT_EQ(t->getButton(0), nullptr);
    EXPECT_EQ(buttons->getRequestCount(), listed);
  }
  main().mSystemFlag = 0;
  // Without a zone no kind offers a prompt.
  cScenario bare;
  bare.setArg(new cScenarioArg_Message);
  ASSERT_NE(bare.createButtons(), nullptr);
  for (s32 slot = 0; slot < 4; ++slot) EXPECT_EQ(bare.getButton(slot), nullptr);
}

TEST_F(ScenarioPrompt, BootTypeFiveFiresOnEachPushAndReArmsByItsTimer) {
  sScenario* sce = sScenario::get();
  const f32 delta = cScenario::deltaSec();
  ASSERT_GT(delta, 0.0f);
  struct Case {
    f32 mTimer;
    const char* mEnabled;  // slot 1's enable byte after each update following the push
  } cases[] = {{0.0f, "111"}, {1.5f, "001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mTimer * 1.0f);
    std::unique_ptr<cScenario> t = promptTrigger(new cScenarioArg_Message);
    t->setBootType(5);
    t->getParam()->mActBtnTimer = c.mTimer * delta;
    t->update();  // makes the prompts
    ASSERT_NE(t->getButton(1), nullptr);
    EXPECT_FALSE(t->isFiredNow());
    const u32 notes = sce->getRowNum(4);
    pushPrompt(*t, 1);
    // The push posted the slot's message as a note.
    ASSERT_EQ(sce->getRowNum(4), notes + 1);
    EXPECT_EQ(sce->getRowTrigger(4, notes)->getArg()->castTo<cScenarioArg_Note>()->mSlot, 1);
    std::string enabled;
    for (u32 n = 0; n < 3; ++n) {
      t->update();
      EXPECT_EQ(t->isFiredNow(), n == 0) << n;
      t->getButton(1)->mPressed = 0;  // the prompt system's next update clears it
      enabled += t->getButton(1)->mEnable ? '1' : '0';
    }
    EXPECT_EQ(enabled, c.mEnabled);
    EXPECT_EQ(t->getButton(0)->mEnable, 1) << "another slot's timer";
    sce->cleanup();
  }
}

TEST_F(ScenarioPrompt, BootTypeSixFiresOnceAndTakesEveryPromptBack) {
  sActionButton* buttons = sActionButton::get();
  const u32 listed = buttons->getRequestCount();
  std::unique_ptr<cScenario> t = promptTrigger(new cScenarioArg_BootFSM, 1);
  t->setBootType(6);
  t->update();
  EXPECT_EQ(buttons->getRequestCount(), listed + 4);
  t->update();
  EXPECT_FALSE(t->hasFired()) << "fired unpushed";
  pushPrompt(*t, 2);
  t->update();
  EXPECT_TRUE(t->isFiredNow());
  EXPECT_EQ(t->getButton(2), nullptr);
  EXPECT_EQ(buttons->getRequestCount(), listed);
  // Once fired it makes no prompts again.
  t->update();
  EXPECT_EQ(t->getButton(0), nullptr);
  EXPECT_EQ(buttons->getRequestCount(), listed);
}

TEST_F(ScenarioPrompt, AreaJumpChangesTheAreaWhenBothPlayersAreInTheZone) {
  startStorySession();
  aGame& game = area();
  uPlayer* first = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  uPlayer* second = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
  ASSERT_TRUE(first && second);
  first->mPlayerNo = 0;
  second->mPlayerNo = 1;
  struct Case {
    const char* mWhat;
    u32 mSystem;
    bool mZone;
    u32 mBits;
    bool mJumps;
  } cases[] = {
      {"both in", 0, true, 0x13, true},
      {"one in", 0, true, 0x11, false},
      {"no zone", 0, false, 0, false},
      {"the system lets one go", 0x80000, false, 0, true},
      {"jumps held", 0x2000 | 0x80000, true, 0x13, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    main().mSystemFlag = c.mSystem;
    game.mStageChangeReq = 0;
    live().mProgress.mProgress = 100;
    auto* jump = new cScenarioArg_AreaJump;
    jump->mAreaNo = 114;
    jump->mPosNo = 2;
    jump->mbSetSceNo = true;
    jump->mSceNo = 1200;
    cScenario t;
    if (c.mZone) t.setShape(new AHShapeSphere);
    t.setArg(jump);
    if (c.mZone) t.getAreaHit()->mResult = c.mBits;
    cScenarioArg_AreaJump::onButton(jump, 0);
    EXPECT_EQ(game.mStageChangeReq, c.mJumps ? 1 : 0);
    EXPECT_EQ(live().mProgress.mProgress, c.mJumps ? 1200 : 100);
    if (c.mJumps) {
      EXPECT_EQ(game.mNextStage, 114);
      EXPECT_EQ(game.mNextArea, 2);
      EXPECT_EQ(game.mFadeKind, 1);
    }
  }
  main().mSystemFlag = 0;
  game.mStageChangeReq = 0;
  // Not an area jump: nothing.
  cScenarioArg_Message other;
  cScenarioArg_AreaJump::onButton(&other, 0);
  cScenarioArg_AreaJump::onButton(nullptr, 0);
  EXPECT_EQ(game.mStageChangeReq, 0);
}

TEST_F(ScenarioPrompt, StateMachinesBindTheFirstHitNodeOfAPawnWithoutOne) {
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->mHit.setup(player, 2, true));
  cHitTree::Node* first = player->mHit.addNode(cHitTree::Node::kTypeDamage, 0);
  ASSERT_NE(first, nullptr);
  first->mpHit = nullptr;
  player->mPendingHit = 1;
  cScenarioArg_BootFSM boot;
  boot.mActType = cScenarioArg_BootFSM::kApplyToPawns;
  boot.mSetActBtnOwner = true;
  boot.mFSM.mFSMName = "none";
  cScenarioArg_BootFSM::apply(&boot, 0, cScenarioArg_BootFSM::kNobody);
  EXPECT_EQ(first->mpHit, &player->mHit);
  EXPECT_EQ(first->mpDamageCallback, &cHit::onDamageHit);
}

// The message windows of a whole main system with one open table, an in-game
// area for the message player and a player in slot 1.
class ScenarioMessageHold : public messageTest::MessageMain {
protected:
  static constexpr u32 kHoldTable = 9;
  void SetUp() override {
    MessageMain::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    ASSERT_TRUE(open(kHoldTable, messageTest::tableOf(std::vector<std::vector<u32>>(4, msgWriter::text("AB")))));
    mpGame->mLocalMask = 3;
    mpArea = std::make_unique<aGame>();
    mpPlayer = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 1);
    ASSERT_NE(mpPlayer, nullptr);
  }
  void TearDown() override {
    mpArea.reset();
    MessageMain::TearDown();
  }
  void show(u32 windows) {
    mpMessages->closeMessage(-1);
    for (u32 w = 0; w < 2; ++w)
      if (windows >> w & 1) mpMessages->openMessage(kHoldTable, 0, 1, 3.0f, w, 0);
    ASSERT_EQ(mpMessages->getOpenWindows(), windows);
  }
  gametest::ModelRoot mRoot;
  std::unique_ptr<aGame> mpArea;
  uPlayer* mpPlayer = nullptr;
};

TEST_F(ScenarioMessageHold, HoldsThePlayerWhileItsWindowShows) {
  aGame& game = *mpArea;
  struct Case {
    const char* mWhat;
    s32 mWindow;
    u32 mOpen;  // windows open while held
  } cases[] = {{"its window", 1, 0x2}, {"windows 0 and 1", -1, 0x1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mWhat);
    cScenarioArg hold;
    hold.mHold = 1 | cScenarioArg::kHoldSound;
    hold.mWindow = c.mWindow;
    show(c.mOpen);
    EXPECT_EQ(cScenarioArg::runMessageHold(&hold), 0);
    EXPECT_EQ(mpPlayer->mbMessageHold, 1);
    EXPECT_EQ(game.getMessagePlayer(), 1);
    EXPECT_EQ(cScenarioArg::runMessageHold(&hold), 0) << "the window still shows";
    show(0);
    EXPECT_EQ(cScenarioArg::runMessageHold(&hold), 2);
    EXPECT_EQ(mpPlayer->mbMessageHold, 0);
    EXPECT_EQ(game.getMessagePlayer(), -1);
  }
  // Another holder takes the message over: this one lets go at once.
  cScenarioArg hold;
  hold.mHold = 1;
  hold.mWindow = 1;
  show(0x2);
  EXPECT_EQ(cScenarioArg::runMessageHold(&hold), 0);
  game.setMessagePlayer(0);
  EXPECT_EQ(cScenarioArg::runMessageHold(&hold), 2);
  EXPECT_EQ(mpPlayer->mbMessageHold, 0);
  show(0);
  // Slots without a player, 4-15 other than the partner's 7, and the
  // partner on a stage without one hold nobody.
  game.clearMessagePlayer();
  for (u32 slot : {0u, 4u, 5u, 6u, 7u, 8u, 12u, 15u}) {
    cScenarioArg nobody;
    nobody.mHold = slot | cScenarioArg::kHoldSound;
    EXPECT_EQ(cScenarioArg::runMessageHold(&nobody), 2) << slot;
    EXPECT_EQ(game.getMessagePlayer(), -1) << slot;
  }
  EXPECT_EQ(cScenarioArg::runMessageHold(nullptr), 2);
}

// A bound note lets its player go once the game's event mode holds him: his
// event-mode word reads 1 from event mode on until it is off again.
TEST_F(ScenarioMessageHold, ABoundNoteEndsWhenEventModeHoldsItsPlayer) {
  cScenarioArg_Note note;
  note.mSlot = 1;
  note.mListNo = kHoldTable;
  note.mMesId = 1;
  note.mSec = 30.0f;
  EXPECT_EQ(cScenarioArg_Note::runTask(&note), 0);
  EXPECT_TRUE(mpMessages->isMessageShown(1));
  EXPECT_EQ(cScenarioArg_Note::runTask(&note), 0) << "the note still holds";
  EXPECT_EQ(mpPlayer->mEventMode, 0u);
  mpArea->setEventMode(true);
  EXPECT_EQ(mpPlayer->mEventMode, 1u);
  EXPECT_EQ(cScenarioArg_Note::runTask(&note), 2);
  mpArea->setEventMode(false);
  EXPECT_EQ(mpPlayer->mEventMode, 0u);
  // An unbound note is not ended by it.
  cScenarioArg_Note unbound;
  unbound.mSlot = 1;
  unbound.mBound = 0;
  unbound.mListNo = kHoldTable;
  unbound.mMesId = 1;
  unbound.mSec = 30.0f;
  EXPECT_EQ(cScenarioArg_Note::runTask(&unbound), 0);
  mpArea->setEventMode(true);
  EXPECT_EQ(cScenarioArg_Note::runTask(&unbound), 0);
  mpArea->setEventMode(false);
}

// A note's sound plays from the set its kind names: the sound system's for
// kind 1; nothing for the stage's kind 0 with no stage running, nor for a
// kind past 1.
TEST_F(ScenarioMessageHold, ANotesSoundPlaysFromTheSetItsKindNames) {
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  // The sound engine reads a played set until it shuts down, after the
  // fixture: the set outlives it, held here and never given back.
  static rSoundRequest systemSet;
  systemSet.addRef();
  sound->setSystemSe(&systemSet);
  const struct {
    u8 mKind;
    bool mPlays;
  } cases[] = {{1, true}, {0, false}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mKind));
    cScenarioArg_Note note;
    note.mSlot = 1;
    note.mSePlayType = 1;
    note.mSeResType = c.mKind;
    note.mSeNo = 51;
    const u32 played = sound->mSeRequestNum;
    cScenarioArg_Note::runTask(&note);
    ASSERT_EQ(sound->mSeRequestNum, played + (c.mPlays ? 1u : 0u));
    if (c.mPlays) {
      EXPECT_EQ(sound->mLastSe.mpResource, &systemSet);
      EXPECT_EQ(sound->mLastSe.mRequest, 51);
    }
    cScenarioArg_Note::end(&note);
  }
  sound->setSystemSe(nullptr);
}

}  // namespace
