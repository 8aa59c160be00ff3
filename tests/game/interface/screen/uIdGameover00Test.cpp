// The game-over screen over a main system and a story session: the question
// after 120 frames, the host's choice and what it sends, the co-op timer's
// quit, the waiting member's texts, and a lost session ending in quit.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/system/sFps.h"
#include "game/interface/screen/uIdGameover00.h"
#include "game/net/sNoxNetwork.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/pad/sNoxPad.h"
#include "tests/game/flow/area/aGameTestSupport.h"
#include "tests/game/net/RecordingSessionManager.h"

namespace {

using namespace gametest;

constexpr u32 kOverDecide = 0x1000, kOverRight = 0x20, kOverLeft = 0x80;

class Gameover : public GameWorld {
protected:
  void SetUp() override {
    GameWorld::SetUp();
    startStorySession();
    mpPad = sNoxPad::get();
    mpPad->mDecideButton = kOverDecide;
    mpPad->mInputKind = sNoxPad::kInputPad;
    // Frames of a thirtieth: two of the screen's sixtieths a move.
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    main().clearStatusFlag(uIdGameover00::kStatusContinue | uIdGameover00::kStatusQuit);
  }
  void TearDown() override {
    mOver.reset();
    game().mOnlineSession = 0;
    game().mMemberIndex = game().mHostIndex = 0;
    GameWorld::TearDown();
  }
  uIdGameover00* make() {
    mOver = std::make_unique<uIdGameover00>();
    mOver->init();
    return mOver.get();
  }
  void step(u32 trg = 0) {
    for (u32& w : mpPad->mTrg) w = 0;
    mpPad->mTrg[mpPad->getActivePad()] = trg;
    mOver->move();
    for (u32& w : mpPad->mTrg) w = 0;
  }
  void steps(s32 n) {
    for (s32 i = 0; i < n; ++i) step();
  }
  u32 status() { return main().mStatusFlag; }
  static s32 lastSe() { return sNoxSound::get()->mLastSystemSe; }

  sNoxPad* mpPad = nullptr;
  std::unique_ptr<uIdGameover00> mOver;
};

TEST_F(Gameover, TheHostChoosesAfter120FramesAndTheChoiceReachesTheGame) {
  struct Case {
    u32 move;
    bool coop;
    s8 choice;
    u32 flag;
    s32 se, sent;
  };
  const Case cases[] = {
      {0, false, uIdGameover00::kContinue, uIdGameover00::kStatusContinue, 70, -1},
      {kOverRight, false, uIdGameover00::kQuit, uIdGameover00::kStatusQuit, 78, -1},
      {kOverRight, true, uIdGameover00::kQuit, uIdGameover00::kStatusQuit, 78, 2},
      {0, true, uIdGameover00::kContinue, uIdGameover00::kStatusContinue, 70, 1},
  };
  for (const Case& c : cases) {
    main().clearStatusFlag(uIdGameover00::kStatusContinue | uIdGameover00::kStatusQuit);
    // A session with a guest in every case (a quit closes it): only co-op
    // play sends the choice.
    ASSERT_TRUE(nettest::openRecordedSession(true));
    nettest::sentLog().forget();
    game().mOnlineSession = c.coop ? 1 : 0;
    game().mSessionState = 4;
    make();
    EXPECT_EQ(mOver->mLayoutSlot, 44u);
    steps(60);  // routine 0, then 118 of the 120 frames
    EXPECT_EQ(mOver->mRno, uIdGameover00::kPrompt);
    step();
    EXPECT_EQ(mOver->mRno, uIdGameover00::kChoose);
    if (c.move) {
      step(c.move);
      EXPECT_EQ(lastSe(), 66);
    }
    step(kOverDecide);
    EXPECT_EQ(mOver->mChoice, c.choice);
    EXPECT_EQ(lastSe(), c.se);
    EXPECT_EQ(status() & (uIdGameover00::kStatusContinue | uIdGameover00::kStatusQuit), c.flag);
    EXPECT_EQ(mOver->mPhase[0], 1);
    EXPECT_EQ(game().mSessionState, c.choice == uIdGameover00::kQuit ? 0 : 4) << "a quit ends the exchange";
    const std::vector<s32> sent = GameWorld::sent(uIdGameover00::kGameFlowChoice);
    if (c.sent < 0)
      EXPECT_TRUE(sent.empty());
    else
      EXPECT_EQ(sent, std::vector<s32>{c.sent});
    steps(14);
    EXPECT_FALSE(mOver->mDone);
    steps(3);  // 30 frames, then the leaving routines
    EXPECT_TRUE(mOver->mDone);
    EXPECT_EQ(mOver->mPhase[1], 1);
  }
}

TEST_F(Gameover, InCoopTheHostWhoDoesNotChooseQuitsAfterItsTime) {
  game().mOnlineSession = 1;
  make();
  steps(61);
  ASSERT_EQ(mOver->mRno, uIdGameover00::kChoose);
  steps(30 * 30);  // 30 s
  EXPECT_EQ(mOver->mRno, uIdGameover00::kChoose);
  EXPECT_GT(mOver->mCoopTimer, 0.0f);
  steps(31);
  EXPECT_EQ(mOver->mChoice, uIdGameover00::kQuit);
  EXPECT_TRUE(status() & uIdGameover00::kStatusQuit);
}

TEST_F(Gameover, TheWaitingMemberShowsTheHostsNameAndFollowsTheHostsChoice) {
  game().mOnlineSession = 1;
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  // Bytes of 0x80 and up draw nothing; the name stops at 31 bytes.
  u8* record = game().mMemberRecord[0];
  const char name[] = "Ilva\xC3\xA9-the-host-with-a-very-long-name-indeed";
  std::fill(record, record + sizeof game().mMemberRecord[0], u8(0));
  for (size_t i = 0; i < sizeof game().mMemberRecord[0] - 1 && name[i]; ++i) record[i] = u8(name[i]);
  make();
  EXPECT_STREQ(mOver->mHostName, "Ilva-the-host-with-a-very-lon");
  steps(61);
  EXPECT_EQ(mOver->mRno, uIdGameover00::kWait);
  EXPECT_EQ(mOver->mChoice, uIdGameover00::kUnknown);
  step(kOverDecide);  // the waiting member's keys choose nothing
  EXPECT_EQ(mOver->mRno, uIdGameover00::kWait);
  main().setStatusFlag(uIdGameover00::kStatusQuit);  // the host's choice arrived
  step();
  EXPECT_EQ(mOver->mChoice, uIdGameover00::kQuit);
  EXPECT_EQ(mOver->mRno, uIdGameover00::kWaitShown);
  EXPECT_EQ(lastSe(), 78);
  steps(16);
  EXPECT_FALSE(mOver->mDone);  // the session task's wait
  step();
  EXPECT_TRUE(mOver->mDone);
}

TEST_F(Gameover, ALostSessionEndsTheWaitingMemberInQuitAndLeavesTheHostChoosing) {
  game().mOnlineSession = 1;
  game().mMemberIndex = 1;
  game().mHostIndex = 0;
  make();
  steps(61);
  ASSERT_EQ(mOver->mRno, uIdGameover00::kWait);
  main().setStatusFlag(0x2000);  // the session dropped
  step();
  EXPECT_EQ(mOver->mRno, uIdGameover00::kNotice);
  EXPECT_EQ(mOver->mBoxKind, 32);
  main().clearStatusFlag(0x2000);
  step(kOverDecide);
  EXPECT_EQ(lastSe(), 69);
  step();
  EXPECT_TRUE(status() & uIdGameover00::kStatusQuit);
  EXPECT_EQ(mOver->mRno, uIdGameover00::kNoticeEnd);
  step(kOverDecide);
  steps(3);
  EXPECT_TRUE(mOver->mDone);
  // The story's host goes back to its own choice, now offline.
  main().clearStatusFlag(uIdGameover00::kStatusQuit);
  game().mMemberIndex = 0;
  make();
  steps(61);
  ASSERT_EQ(mOver->mRno, uIdGameover00::kChoose);
  main().setStatusFlag(0x2000);
  step();
  main().clearStatusFlag(0x2000);
  step(kOverDecide);
  step();
  EXPECT_EQ(mOver->mRno, uIdGameover00::kChoose);
  EXPECT_FALSE(status() & uIdGameover00::kStatusQuit);
}

// The show mode: 200 frames, then up to three 80-frame rounds that a press
// ends early, 10 frames and the quit; with show flag 1 every round and the
// end pass at once. No choice is asked and nothing is sent.
TEST_F(Gameover, TheShowModePlaysItsRoundsAndQuitsByItself) {
  struct Case {
    u32 flags;
    bool press;
    s32 moves;  // moves of a thirtieth until done
  };
  for (const Case& c : {Case{2, false, 1 + 100 + 120 + 5 + 2}, Case{2, true, 1 + 100 + 40 + 5 + 2},
                        Case{1, false, 1 + 100 + 3 + 1 + 2}}) {
    SCOPED_TRACE(c.flags * 10 + c.press);
    main().clearStatusFlag(uIdGameover00::kStatusContinue | uIdGameover00::kStatusQuit);
    main().mSystemFlag = (main().mSystemFlag & ~0x3u) | c.flags;
    nettest::sentLog().forget();
    make();
    EXPECT_EQ(mOver->mShow, c.flags);
    s32 moves = 0;
    for (; moves < 400 && !mOver->mDone; ++moves) step(c.press && moves == 110 ? kOverDecide : 0);
    EXPECT_NEAR(moves, c.moves, 2);
    EXPECT_TRUE(status() & uIdGameover00::kStatusQuit);
    EXPECT_FALSE(status() & uIdGameover00::kStatusContinue);
    EXPECT_TRUE(GameWorld::sent(uIdGameover00::kGameFlowChoice).empty());
  }
  main().mSystemFlag &= ~0x3u;
}

}  // namespace
