// Message windows on a whole main system: opening and the keyboard message,
// selectors, timing and the frozen and hidden stops, voices by speaker and
// by the player's answer, the paged file window, and where windows draw.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/info/cGameInfo.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/area/sNoxArea.h"
#include "game/view/camera/sNoxCamera.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/interface/base/MessageMainFixture.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

using namespace messageTest;

constexpr u32 kStage = 9;
constexpr u32 kSpoken = 20;  // speaker from the message's code 40
constexpr u32 kPlayerSpoken = 21;
constexpr u32 kSecondPlayerSpoken = 22;
constexpr u32 kStageSpoken = 23;

std::vector<u32> spoken(u16 speaker) {
  std::vector<u32> units = {control(40), arg(speaker)};
  for (u32 g : msgWriter::text("AB")) units.push_back(g);
  return units;
}

class MessageWindows : public MessageMain {
protected:
  void SetUp() override {
    MessageMain::SetUp();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    std::vector<std::vector<u32>> messages(24, msgWriter::text("AB"));
    messages[18] = msgWriter::text("CD");
    messages[kSpoken] = spoken(5);
    messages[kPlayerSpoken] = spoken(0);
    messages[kSecondPlayerSpoken] = spoken(1);
    messages[kStageSpoken] = spoken(7);
    ASSERT_TRUE(open(kStage, tableOf(messages)));
    mpVoice.reset(new rTexture);
    mpGame->mLocalMask = 1;
  }
  void TearDown() override {
    mpMessages->setVoiceResource(nullptr);
    MessageMain::TearDown();
  }
  void stop(u32 mask, bool on) {
    cNoxMainState* main = cNoxMainState::get();
    if (on)
      main->setStopFlag(mask, cNoxMainState::kStopSys);
    else
      main->clearStopFlag(mask, cNoxMainState::kStopSys);
    main->updateStopAndScriptFlags();
  }
  gametest::ModelRoot mRoot;  // players are model units
  std::unique_ptr<rTexture, ResourceDrop> mpVoice;
};

TEST_F(MessageWindows, OpeningSelectsWindowsAndTheKeyboardMessage) {
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, 17, 3.0f, 0, 0), -1);  // no speaker
  EXPECT_TRUE(mpMessages->isShowingMessage(kStage, 0, 17, 0));
  mpPad->mInputKind = sNoxPad::kInputKeyboardMouse;
  mpMessages->openMessage(kStage, 0, 17, 3.0f, 1, 0);
  EXPECT_TRUE(mpMessages->isShowingMessage(kStage, 0, 18, 1));
  mpMessages->openMessage(kStage, 0, 16, 3.0f, 1, 0);
  EXPECT_TRUE(mpMessages->isShowingMessage(kStage, 0, 16, 1));

  // A single window past the four slots is refused; a closed table too.
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, 17, 3.0f, 4, 0), -1);
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, 17, 3.0f, 0x1F, 0), -1);
  EXPECT_EQ(mpMessages->openMessage(2, 0, 17, 3.0f, 0, 0), -1);
  EXPECT_EQ(mpMessages->openMessage(19, 0, 17, 3.0f, 0, 0), -1);
  EXPECT_EQ(mpMessages->getOpenWindows(), 0x3u);

  mpGame->mLocalMask = 0x15;  // bits past the four slots are not windows
  mpMessages->openMessage(kStage, 0, 5, 3.0f, 0x80, 0);
  EXPECT_EQ(mpMessages->getOpenWindows(), 0x7u);
  EXPECT_TRUE(mpMessages->isShowingMessage(kStage, 0, 5, 2));
  EXPECT_FALSE(mpMessages->isFileWindowShown(2));
  mpMessages->closeMessage(7);  // no such window
  EXPECT_EQ(mpMessages->getOpenWindows(), 0x7u);
  mpMessages->closeMessage(-1);
  EXPECT_EQ(mpMessages->getOpenWindows(), 0u);
  // An area jump clears them.
  mpMessages->openMessage(kStage, 0, 5, 3.0f, 0, 0);
  sNoxArea::get()->requestArea(nullptr);
  EXPECT_EQ(mpMessages->getOpenWindows(), 0u);
}

TEST_F(MessageWindows, TimedWindowsCountDownUnlessFrozen) {
  mpMessages->openMessage(kStage, 0, 1, 3.0f, 0, 0);
  for (int second = 1; second <= 2; ++second) {
    frame(1.0f);
    EXPECT_TRUE(mpMessages->isMessageShown(0));
    EXPECT_GT(commands(), 0u);
  }
  EXPECT_FLOAT_EQ(mpMessages->getWindow(0).time, 1.0f);
  stop(0x2000000, true);
  frame(5.0f);
  EXPECT_TRUE(mpMessages->isMessageShown(0));
  EXPECT_FLOAT_EQ(mpMessages->getWindow(0).time, 1.0f);
  EXPECT_GT(commands(), 0u);  // frozen, but drawn
  stop(0x2000000, false);
  stop(0x8000, true);
  frame(0.5f);
  EXPECT_EQ(commands(), 0u);  // hidden, but counting
  EXPECT_FLOAT_EQ(mpMessages->getWindow(0).time, 0.5f);
  stop(0x8000, false);
  frame(1.0f);
  EXPECT_FALSE(mpMessages->isMessageShown(0));
  EXPECT_EQ(commands(), 0u);
  EXPECT_EQ(mpMessages->getWindowFrames(), 5u);

  // The main system's window switch stops the update altogether.
  mpMessages->openMessage(kStage, 0, 1, 0.1f, 0, 0);
  cNoxMainState::get()->mSystemFlag = 0x100;
  frame(1.0f);
  EXPECT_TRUE(mpMessages->isMessageShown(0));
  cNoxMainState::get()->mSystemFlag = 0;
}

TEST_F(MessageWindows, VoicedWindowsWaitForTheirVoice) {
  // Without a voice resource the speaker plays nothing and the window is timed.
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, kSpoken, 1.0f, 0, 0), 5);
  EXPECT_EQ(mpSound->mStreamCallNum, 0u);
  frame(1.0f);
  EXPECT_FALSE(mpMessages->isMessageShown(0));

  mpMessages->setVoiceResource(mpVoice.get());
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, kSpoken, 1.0f, 0, 0), 5);
  const sNoxSound::StreamCall* call = mpSound->getStreamCall(0);
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->mOp, sNoxSound::kStreamPlayAt);
  EXPECT_EQ(call->mCue, s32(kSpoken));
  EXPECT_EQ(call->mpOwner, mpMessages);
  EXPECT_EQ(call->mPos[0], 5701.0f);
  EXPECT_EQ(call->mPos[2], 1078.0f);
  EXPECT_EQ(mpMessages->getWindow(0).voiceState, sMessage::kVoiceRequested);
  EXPECT_TRUE(mpMessages->getWindow(0).waitsForVoice);

  mpSound->mStreamState = 2;  // still requested: kept, not drawn
  frame(2.0f);
  EXPECT_TRUE(mpMessages->isMessageShown(0));
  EXPECT_EQ(commands(), 0u);
  mpSound->mStreamState = 1;  // playing: drawn past its time
  frame(2.0f);
  EXPECT_EQ(mpMessages->getWindow(0).voiceState, sMessage::kVoicePlaying);
  EXPECT_GT(commands(), 0u);
  mpSound->mStreamState = 0;  // ended: the time closes it
  frame(0.0f);
  EXPECT_EQ(mpMessages->getWindow(0).voiceState, sMessage::kVoiceEnded);
  EXPECT_FALSE(mpMessages->isMessageShown(0));

  // Closing a window whose voice still plays fades and stops it.
  mpMessages->openMessage(kStage, 0, kSpoken, 1.0f, 0, 0);
  mpMessages->closeMessage(0);
  EXPECT_EQ(mpSound->getStreamCall(0)->mOp, sNoxSound::kStreamStop);
  EXPECT_EQ(mpSound->getStreamCall(1)->mOp, sNoxSound::kStreamFade);
  EXPECT_EQ(mpSound->getStreamCall(1)->mCue, s32(kSpoken));
  EXPECT_EQ(mpMessages->getWindow(0).voiceState, sMessage::kVoiceEnded);

  // A four-member session speaks every message as speaker 4, plainly.
  mpGame->mSessionMode = 1;
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, 3, 1.0f, 0, 0), 4);
  EXPECT_EQ(mpSound->getStreamCall(0)->mOp, sNoxSound::kStreamPlay);
  EXPECT_EQ(mpSound->getStreamCall(0)->mCue, 3);
  mpGame->mSessionMode = 0;
}

TEST_F(MessageWindows, PlayersSpeakTheirMessages) {
  mpMessages->setVoiceResource(mpVoice.get());
  uPlayer* player = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  ASSERT_NE(player, nullptr);
  mpGame->mLocalMask = 3;
  player->mSpeakResult = 3;
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, kPlayerSpoken, 1.0f, 0x80, 7), 0 + 3 * 16);
  EXPECT_EQ(player->mSpeakVoice, mpVoice.get());
  EXPECT_EQ(player->mSpeakMessage, s32(kPlayerSpoken));
  EXPECT_EQ(player->mSpeakArgument, 7);
  EXPECT_EQ(player->mSpeakChannel, 3);
  const sMessage::Window& w0 = mpMessages->getWindow(0);
  const sMessage::Window& w1 = mpMessages->getWindow(1);
  EXPECT_EQ(w0.voiceCue, s32(kPlayerSpoken));
  EXPECT_EQ(w0.voiceOwner, player);
  EXPECT_EQ(w1.voiceCue, s32(kPlayerSpoken) + 100);
  EXPECT_EQ(w1.voiceOwner, player->getSecondVoiceOwner());
  EXPECT_EQ(w1.voiceState, sMessage::kVoiceRequested);
  EXPECT_TRUE(w0.waitsForVoice);

  // Result 2: both on the second owner; 0: nothing recorded.
  mpMessages->clearWindows();
  player->mSpeakResult = 2;
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, kPlayerSpoken, 1.0f, 0x80, 0), 32);
  EXPECT_EQ(w0.voiceOwner, player->getSecondVoiceOwner());
  EXPECT_EQ(w0.voiceCue, s32(kPlayerSpoken) + 100);
  mpMessages->clearWindows();
  player->mSpeakResult = 0;
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, kPlayerSpoken, 1.0f, 0, 0), 0);
  EXPECT_EQ(w0.voiceState, sMessage::kVoiceNone);
  EXPECT_FALSE(w0.waitsForVoice);  // a player speaker in one window is timed

  // A slot without a player: the second cue plays plainly, owned by the system.
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, kSecondPlayerSpoken, 1.0f, 1, 0), 1);
  EXPECT_EQ(w1.voiceCue, s32(kSecondPlayerSpoken) + 100);
  EXPECT_EQ(w1.voiceOwner, mpMessages);
  EXPECT_EQ(mpSound->getStreamCall(0)->mOp, sNoxSound::kStreamPlay);
  EXPECT_EQ(mpSound->getStreamCall(0)->mCue, s32(kSecondPlayerSpoken) + 100);
}

// Speaker 7 without a placed unit of its stage speaks plainly.
TEST_F(MessageWindows, TheStageSpeakerWithoutItsUnitSpeaksPlainly) {
  mpMessages->setVoiceResource(mpVoice.get());
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 506;
  EXPECT_EQ(mpMessages->openMessage(kStage, 0, kStageSpoken, 1.0f, 0, 0), 7);
  EXPECT_EQ(mpSound->getStreamCall(0)->mOp, sNoxSound::kStreamPlay);  // nobody placed yet
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 507;  // a stage without its speaker
  mpMessages->openMessage(kStage, 0, kStageSpoken, 1.0f, 0, 0);
  EXPECT_EQ(mpSound->getStreamCall(0)->mOp, sNoxSound::kStreamPlay);
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
}

class FileWindow : public MessageWindows {
protected:
  void SetUp() override {
    MessageWindows::SetUp();
    std::vector<std::vector<u32>> pages = {msgWriter::text("P0"),
                                           msgWriter::text("P1"),
                                           msgWriter::text("P2"),
                                           {glyph(282)},
                                           msgWriter::text("Q0")};
    ASSERT_TRUE(open(sMessage::kFileTable, tableOf(pages)));
    mpMessages->setListBases(sMessage::kFileTable, kBases, 2);
    std::vector<std::vector<u32>> system(1700, msgWriter::text("OK"));
    ASSERT_TRUE(open(0, tableOf(system, 1800)));
    mpPlayer = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
    ASSERT_NE(mpPlayer, nullptr);
    mpPlayer->mControlKind = uPlayer::kControlPad;  // a player is made without a control kind
  }
  static constexpr u16 kBases[2] = {0, 4};
  uPlayer* mpPlayer = nullptr;
};

TEST_F(FileWindow, PagesWithDecideAndCancelAndClosesOnTheLast) {
  EXPECT_EQ(mpMessages->openMessage(sMessage::kFileTable, 0, 0, 5.0f, 0, 0), -1);
  EXPECT_TRUE(mpMessages->isFileWindowShown(0));
  EXPECT_EQ(mpMessages->getWindow(0).pages, 3);
  EXPECT_FLOAT_EQ(mpMessages->getWindow(0).time, 1.0f);
  const u32 decide = mpPad->getDecideMask(), cancel = mpPad->getCancelMask();

  frame(1.0f);  // page 0 shows one button and clears the button bit
  EXPECT_EQ(mpPlayer->mStatus2 & 0x10, 0u);
  const u32 sounds = mpSound->mSystemSeNum;
  frame(1.0f, cancel);  // nothing before the first page
  EXPECT_EQ(mpMessages->getWindow(0).message, 0);
  EXPECT_EQ(mpSound->mSystemSeNum, sounds);
  frame(1.0f, decide);
  EXPECT_EQ(mpMessages->getWindow(0).message, 1);
  EXPECT_EQ(mpSound->mLastSystemSe, 17);
  frame(1.0f);
  EXPECT_EQ(mpPlayer->mStatus2 & 0x10, 0x10u);  // the back button shows
  frame(1.0f, cancel);
  EXPECT_EQ(mpMessages->getWindow(0).message, 0);
  EXPECT_EQ(mpSound->mLastSystemSe, 18);
  frame(1.0f, decide);
  frame(1.0f, decide);
  EXPECT_EQ(mpMessages->getWindow(0).message, 2);
  EXPECT_TRUE(mpMessages->isShowingMessage(sMessage::kFileTable, 0, 2, 0));
  frame(1.0f);
  frame(1.0f, decide);
  EXPECT_FALSE(mpMessages->isMessageShown(0));
  EXPECT_EQ(mpSound->mLastSystemSe, 29);
  EXPECT_EQ(mpPlayer->mStatus2 & 0x10, 0u);

  // A list runs to the end of the table; a slot without pad closes it.
  mpMessages->openMessage(sMessage::kFileTable, 1, 0, 0.0f, 0, 0);
  EXPECT_EQ(mpMessages->getWindow(0).pages, 1);
  mpGame->mPadNo[0] = -1;
  frame(1.0f);
  EXPECT_FALSE(mpMessages->isMessageShown(0));
  mpGame->mPadNo[0] = 0;
}

TEST_F(FileWindow, WindowsDrawByLayoutLanguageAndPlayer) {
  mpGame->mPadNo[1] = 1;
  mpMessages->setStartUpPresets();
  struct Case {
    s32 scene;
    u32 slot;
    u8 second;
    f32 size, x, y;
    u32 list;
  } cases[] = {
      {0, 0, 0, 40, 620, 557, 0},          // full screen
      {0, 0, 1, 40, 661, 557, 0},          // the second position
      {7, 0, 0, 40, 620, 557 - 120, 0},    // the raised scene
      {1, 1, 0, 33, 424, 248 - 16.5f, 1},  // the lower split view
      {2, 1, 0, 33, 288, 577 - 16.5f, 1},  // a side-by-side view: its anchor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene * 10 + c.second);
    mpGame->mSceneState = c.scene;
    mpPlayer->mSecondPosition = c.second;
    mpMessages->openMessage(kStage, 0, 1, 5.0f, c.slot, 0);
    frame(0.0f);
    sMessage::Rect box;
    mpMessages->measureMessage(kStage, 1, &box, 0, c.size, c.size, -1);
    ASSERT_GT(commands(c.list), 0u);
    const sMessage::Command& first = mpMessages->getCommands(c.list)[0];
    EXPECT_FLOAT_EQ(first.rect.x, c.x - box.w * 0.5f);
    EXPECT_FLOAT_EQ(first.rect.y, c.y);
    EXPECT_FLOAT_EQ(first.rect.h, c.size);
    EXPECT_EQ(first.layer, 224);
    mpMessages->closeMessage(-1);
  }
  mpGame->mSceneState = 0;

  // The plain window: centred on its preset at glyph 35.
  mpMessages->openMessage(kStage, 0, 1, 5.0f, 0, 0);
  mpMessages->beginFrame();
  mpMessages->drawWindowPlain(0, 0);
  sMessage::Rect plain;
  mpMessages->measureMessage(kStage, 1, &plain, 0x400, 35.0f, 35.0f, -1);
  ASSERT_EQ(commands(0), 2u);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.x, 640.0f - plain.w * 0.5f);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.y, 562.0f);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.h, 35.0f);
  mpMessages->closeMessage(-1);

  // The player message: 35 x scale, 0.8 of it in a split view.
  mpMessages->beginFrame();
  mpMessages->drawPlayerMessage(3, 10.0f, 20.0f, 2.0f, 50);
  ASSERT_EQ(commands(0), 2u);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.h, 70.0f);
  EXPECT_EQ(mpMessages->getCommands(0)[0].layer, 50);
  mpGame->mSceneState = 1;
  mpMessages->beginFrame();
  mpMessages->drawPlayerMessage(3, 10.0f, 20.0f, 1.0f, 50);
  ASSERT_EQ(commands(0), 2u);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.h, 28.0f);
  EXPECT_EQ(mpMessages->getCommands(0)[0].anchor, 1u);
  mpGame->mSceneState = 0;

  // The wait prompt: online, partner ready and this player not.
  mpGame->mOnline = 1;
  mpMessages->beginFrame();
  mpMessages->drawReadyPrompt(0x1, 0);
  mpMessages->drawReadyPrompt(0x3, 1);
  EXPECT_EQ(commands(0), 0u);
  mpMessages->drawReadyPrompt(0x2, 0);
  sMessage::Rect box;
  mpMessages->measureMessage(0, 1683, &box, 0, 36.0f, 36.0f, -1);
  ASSERT_EQ(commands(0), 2u);
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.x, 1152.0f - std::trunc(box.w));
  EXPECT_FLOAT_EQ(mpMessages->getCommands(0)[0].rect.y, 8.0f);
  // The network's ready check draws it when asked, for the main player.
  sNoxNetwork* network = sNoxNetwork::get();
  ASSERT_NE(network, nullptr);
  network->clearReadyMask();
  network->setReady(1);
  mpMessages->beginFrame();
  EXPECT_TRUE(network->isEveryoneReady(false));
  EXPECT_EQ(commands(0), 0u) << "not asked to draw";
  EXPECT_TRUE(network->isEveryoneReady(true));
  EXPECT_EQ(commands(0), 2u);
  network->setReady(0);
  mpMessages->beginFrame();
  network->isEveryoneReady(true);
  EXPECT_EQ(commands(0), 0u) << "the main player is ready too";
  network->clearReadyMask();
  mpGame->mOnline = 0;
}

}  // namespace
