// The emotion selection over the scripted pad system: its record and page,
// the tap and the held opening, the open selection's picks (full and
// limited), the keys, the once-a-second request and the hand-over to the
// emotion action, the wrap, the cancel, and the states that offer nothing.
#include <gtest/gtest.h>

#include <vector>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/player/action/cOpeEmotion.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "tests/game/pawn/player/PadTestRig.h"
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"

namespace opeemotiontest {

// A partner whose voice cue can be made busy.
class tCuePartner : public tuPlayerFrame {
public:
  // Replaces the voice query with a flag, so a test can block the selection without playing a cue.
  bool isCueBusy() const override { return mbCueBusy; }
  bool mbCueBusy = false;
};

constexpr f32 kDt = 1.0f / 30.0f;

class EmotionSelection : public ::testing::Test {
protected:
  void SetUp() override {
    mRig.setFrame(kDt);
    mPlayer.mControlKind = uPlayer::kControlPad;
    mPartner.mControlKind = uPlayer::kControlPad;
    mPlayer.mpPartner[1] = &mPartner;
    mPlayer.mpOpeWepSlot = &mRing;
  }
  // The ring is a fixture member declared after the player, so it is destroyed first. Clearing the
  // pointer keeps the player's destructor from seeing a dead ring.
  void TearDown() override { mPlayer.mpOpeWepSlot = nullptr; }
  // One frame: the held word, with pressed and released bits against the last one.
  s32 frame(u32 on) {
    // Both edges are taken from the previous held word, so On has to be written last. Going from 3
    // to 5 gives Trg 4 and Rel 2.
    mPad.Trg = on & ~mPad.On;
    mPad.Rel = mPad.On & ~on;
    mPad.On = on;
    return mOpe.update(&mPlayer, &mPad);
  }
  // Opens the selection with a press and holds it a frame (it is shown).
  void open() {
    // The first frame carries the press, the second just the held bit. Neither may answer an
    // emotion.
    EXPECT_EQ(frame(cOpeEmotion::kBitOpen), cOpeEmotion::kNone);
    EXPECT_EQ(mOpe.mRno, cOpeEmotion::kOpen);
    EXPECT_EQ(frame(cOpeEmotion::kBitOpen), cOpeEmotion::kNone);
  }
  // Forgets the held word, so the next open() is seen as a fresh press and not as a button still
  // down.
  void clearPad() { mPad.On = mPad.Trg = mPad.Rel = 0; }
  // Switches the rig to keyboard and mouse, and nothing switches it back within the test. Passing
  // false drops both the held and the pressed state of the key.
  void key(s32 k, bool pressed) {
    mRig.keyboardMouse();
    mRig.holdAction(k, pressed, pressed);
  }

  // Declared first, so the pad, clock and session systems exist before the players are built and
  // outlive them.
  padtest::PadRig mRig;
  tuPlayerFrame mPlayer;
  tCuePartner mPartner;
  cOpeWepSlot mRing;
  cPad mPad;
  cOpeEmotion mOpe;
};

TEST(EmotionSelectionRecord, NamesItsPageAndFiveMembers) {
  EXPECT_EQ(ZeDTI::findByName("cOpeEmotion", &ZeObject::DTI), &cOpeEmotion::DTI);
  EXPECT_EQ(cOpeEmotion::DTI.getParent(), &ZeObject::DTI);
  cOpeEmotion ope;
  EXPECT_TRUE(ope.isAlive());
  ZePropertyList list;
  ope.registerProperties(&list);
  ASSERT_NE(list.findProperty(ZeProperty::kPageBegin, "cOpeEmotion"), nullptr);
  struct Member {
    const char* mName;
    u16 mType;
  };
  const Member members[] = {{"mTimerDisp", 12},
                            {"mTimerRequest", 12},
                            {"mEmotionNoDisp", 10},
                            {"mEmotionNoRequest", 10},
                            {"mEmotionNoFix", 10}};
  for (const Member& m : members) {
    const ZeProperty* p = list.findByName(m.mName);
    ASSERT_NE(p, nullptr) << m.mName;
    EXPECT_EQ(p->mType, m.mType) << m.mName;
  }
  // New-instance values, and reset brings them back.
  EXPECT_EQ(ope.mEmotionNoRequest, cOpeEmotion::kNone);
  // Every field gets a value that differs from its reset value, so a field that reset() forgot
  // would show.
  ope.mTimerDisp = ope.mTimerRequest = ope.mHoldTime = 1.0f;
  ope.mEmotionNoDisp = ope.mEmotionNoRequest = ope.mEmotionNoFix = 4;
  ope.mRno = ope.mChosen = ope.mRequested = 1;
  ope.reset();
  EXPECT_EQ(ope.mTimerDisp, 0.0f);
  EXPECT_EQ(ope.mTimerRequest, 0.0f);
  EXPECT_EQ(ope.mHoldTime, 0.0f);
  EXPECT_EQ(ope.mEmotionNoDisp, 0);
  // The request goes back to kNone and not to 0, because 0 is a real emotion: the one a tap asks
  // for.
  EXPECT_EQ(ope.mEmotionNoRequest, cOpeEmotion::kNone);
  EXPECT_EQ(ope.mEmotionNoFix, 0);
  EXPECT_EQ(ope.mRno + ope.mChosen + ope.mRequested, 0);
}

TEST_F(EmotionSelection, ATapRequestsEmotion0AtTheRelease) {
  open();
  EXPECT_FLOAT_EQ(mOpe.mTimerDisp, cOpeEmotion::kDispTime);
  // The button was down for two frames, about 0.07 s, so the release counts as a tap: it answers
  // emotion 0 and closes the selection.
  EXPECT_EQ(frame(0), 0);
  EXPECT_EQ(mOpe.mRequested, 1);
  EXPECT_EQ(mOpe.mRno, cOpeEmotion::kIdle);
  EXPECT_EQ(mOpe.mTimerDisp, 0.0f);
  EXPECT_EQ(mOpe.mEmotionNoRequest, 0);
  EXPECT_FLOAT_EQ(mOpe.mTimerRequest, cOpeEmotion::kRequestTime);
  // mRequested lasts one frame. With no new pick the next update answers kNone and lowers it.
  EXPECT_EQ(frame(0), cOpeEmotion::kNone);
  EXPECT_EQ(mOpe.mRequested, 0);
}

TEST_F(EmotionSelection, AHoldPastHalfASecondOrFromBeforeIsNeverATap) {
  // Held 0.6 s after the press.
  open();
  // With the two frames of open() this makes 18 frames of 1/30 s, or 0.6 s.
  for (s32 n = 0; n < 16; ++n) frame(cOpeEmotion::kBitOpen);
  EXPECT_EQ(frame(0), cOpeEmotion::kNone);
  // Held when the selection could first open (the ring had the pad).
  mRing.mRingOpen = 1;
  mRing.mOpenTime = 1.0f;
  // This frame does carry the press, but the ring has the pad, so the press is used up without
  // opening anything.
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen), cOpeEmotion::kNone);
  EXPECT_EQ(mOpe.mRno, cOpeEmotion::kIdle) << "the ring keeps it closed";
  mRing.mRingOpen = 0;
  // The button is now merely held, with no press bit, and that is enough to open the selection.
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen), cOpeEmotion::kNone);
  EXPECT_EQ(mOpe.mRno, cOpeEmotion::kOpen);
  // Opening on a held button starts the hold time at the tap limit, so the release that follows
  // cannot pass for a tap.
  EXPECT_FLOAT_EQ(mOpe.mHoldTime, cOpeEmotion::kTapTime);
  EXPECT_EQ(frame(0), cOpeEmotion::kNone);
  EXPECT_EQ(mOpe.mRno, cOpeEmotion::kIdle);
}

TEST_F(EmotionSelection, TheOpenSelectionPicksByDirectionFullOrLimited) {
  struct Case {
    bool mbComputerPartner, mbSystemLimit;
    u32 mDirection;
    s32 mEmotion;
  };
  // The full set gives up 1, down 2, left 3 and right 0. A computer partner or the system flag
  // limits it to up 1 and down 0, and the other directions answer -1, no pick.
  const Case cases[] = {
      {false, false, cOpeEmotion::kBitUp, 1},    {false, false, cOpeEmotion::kBitDown, 2},
      {false, false, cOpeEmotion::kBitLeft, 3},  {false, false, cOpeEmotion::kBitRight, 0},
      {true, false, cOpeEmotion::kBitDown, 0},   {true, false, cOpeEmotion::kBitLeft, -1},
      {false, true, cOpeEmotion::kBitDown, 0},   {false, true, cOpeEmotion::kBitRight, -1},
      {false, true, cOpeEmotion::kBitUp, 1},
  };
  for (const Case& c : cases) {
    // The last digit tells the cases apart: 2 is a computer partner, 1 the system limit, 0 the
    // full set.
    SCOPED_TRACE(c.mDirection * 10 + c.mbComputerPartner * 2 + c.mbSystemLimit);
    mOpe.reset();
    clearPad();
    mPartner.mControlKind = c.mbComputerPartner ? uPlayer::kControlComputer : uPlayer::kControlPad;
    mRig.mMain.mSystemFlag = c.mbSystemLimit ? 0x2u : 0u;
    open();
    EXPECT_EQ(frame(cOpeEmotion::kBitOpen | c.mDirection), c.mEmotion);
    EXPECT_EQ(mOpe.mRequested, c.mEmotion >= 0 ? 1 : 0);
    frame(0);
    EXPECT_EQ(mOpe.mRno, cOpeEmotion::kIdle);
  }
  mRig.mMain.mSystemFlag = 0;
}

TEST_F(EmotionSelection, EveryOpenFrameClearsTheRequestTimerSoALaterPickIsRequested) {
  open();
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen | cOpeEmotion::kBitUp), 1);
  // A frame without a direction clears the timer that the first pick started. If it kept running,
  // the pick of 3 on the next frame would have to wait.
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen), cOpeEmotion::kNone);
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen | cOpeEmotion::kBitLeft), 3);
  // A pick right after the open selection closed waits out the second.
  frame(0);
  EXPECT_GT(mOpe.mTimerRequest, 0.0f);
  // The emotion action takes the request: fixed, and the next may follow.
  mOpe.fixRequest();
  EXPECT_EQ(mOpe.mEmotionNoFix, 3);
  EXPECT_EQ(mOpe.mEmotionNoRequest, cOpeEmotion::kNone);
  // Taking the request also ends the wait, so the next pick is not held back by the one just
  // taken.
  EXPECT_EQ(mOpe.mTimerRequest, 0.0f);
  mOpe.fixRequest();
  EXPECT_EQ(mOpe.mEmotionNoFix, 3) << "nothing pending keeps the fixed number";
}

TEST_F(EmotionSelection, KeysPickAtOnceAndTheLaterKeyWins) {
  struct Case {
    std::vector<s32> mKeys;
    bool mbComputerPartner;
    s32 mEmotion;
  };
  // Both keys of a pair go down before the same single frame: left (3) and right (0) each win over
  // up (1).
  const Case cases[] = {
      {{cOpeEmotion::kKeyUp}, false, 1},
      {{cOpeEmotion::kKeyDown}, false, 2},
      {{cOpeEmotion::kKeyLeft}, false, 3},
      {{cOpeEmotion::kKeyRight}, false, 0},
      {{cOpeEmotion::kKeyDown}, true, 0},
      {{cOpeEmotion::kKeyLeft}, true, -1},
      {{cOpeEmotion::kKeyUp, cOpeEmotion::kKeyLeft}, false, 3},
      {{cOpeEmotion::kKeyUp, cOpeEmotion::kKeyRight}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mEmotion * 10 + c.mbComputerPartner);
    mOpe.reset();
    // Set after reset(), which would put the timer back to 0.
    mOpe.mTimerRequest = 0.8f;  // a key pick does not wait for the second
    mPartner.mControlKind = c.mbComputerPartner ? uPlayer::kControlComputer : uPlayer::kControlPad;
    for (const s32 k : c.mKeys) key(k, true);
    // The pad word is empty, so the pick comes from the keys alone, with the selection closed.
    EXPECT_EQ(frame(0), c.mEmotion);
    for (const s32 k : c.mKeys) key(k, false);
  }
}

TEST_F(EmotionSelection, TheRingKeepsTheKeysButNotAnOpenSelection) {
  mRing.mRingOpen = 1;
  mRing.mOpenTime = 1.0f;
  key(cOpeEmotion::kKeyUp, true);
  EXPECT_EQ(frame(0), cOpeEmotion::kNone);
  key(cOpeEmotion::kKeyUp, false);
  mRing.mRingOpen = 0;
  open();
  // The open time set above still stands, so the ring is in the same state that blocked the key.
  // The selection opened first, and its pick goes through.
  mRing.mRingOpen = 1;
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen | cOpeEmotion::kBitUp), 1);
}

TEST_F(EmotionSelection, TheShownNumberWrapsIntoRange) {
  // One step past each end of the range 0-8: -1 wraps to 8 and 9 wraps to 0, even while the
  // selection is closed.
  for (const s32 shown : {-1, 9}) {
    mOpe.reset();
    mOpe.mEmotionNoDisp = shown;
    frame(0);
    EXPECT_EQ(mOpe.mEmotionNoDisp, shown < 0 ? 8 : 0) << shown;
  }
}

TEST_F(EmotionSelection, TheBottomButtonCancelsWhileShown) {
  open();
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen | cOpeEmotion::kBitUp), 1);
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen | cOpeEmotion::kBitCancel), cOpeEmotion::kNone);
  // Cancelling sets the fixed number to kNone, whereas reset() sets it to 0.
  EXPECT_EQ(mOpe.mEmotionNoFix, cOpeEmotion::kNone);
  EXPECT_EQ(mOpe.mEmotionNoRequest, cOpeEmotion::kNone);
  EXPECT_EQ(mOpe.mTimerDisp, 0.0f);
  EXPECT_EQ(mOpe.mTimerRequest, 0.0f);
  // Not shown: the button cancels nothing.
  frame(0);
  // A marker that has to survive the button once the selection is closed.
  mOpe.mEmotionNoFix = 2;
  frame(cOpeEmotion::kBitCancel);
  EXPECT_EQ(mOpe.mEmotionNoFix, 2);
}

TEST_F(EmotionSelection, NothingIsOfferedWithoutAPartnerOrWhileAPlayerIsDown) {
  struct Case {
    const char* mName;
    // A plain function pointer: the lambdas capture nothing and get both players as arguments.
    void (*mSet)(tuPlayerFrame& player, tCuePartner& partner);
    bool mbClearsDisplay;
  };
  const Case cases[] = {
      {"no partner", [](tuPlayerFrame& player, tCuePartner& partner) { player.mpPartner[1] = nullptr; }, false},
      {"busy computer partner",
       [](tuPlayerFrame& player, tCuePartner& partner) {
         partner.mControlKind = uPlayer::kControlComputer;
         partner.mbCueBusy = true;
       },
       false},
      {"stage 100", [](tuPlayerFrame& player, tCuePartner& partner) { player.mStageNo = cOpeEmotion::kStageNoEmotion; }, false},
      {"locked", [](tuPlayerFrame& player, tCuePartner& partner) { player.mState |= 0x4000; }, true},
      {"down", [](tuPlayerFrame& player, tCuePartner& partner) { player.mLife = 1; }, true},
      {"partner down", [](tuPlayerFrame& player, tCuePartner& partner) { partner.mLife = 1; }, true},
      {"status 0x40", [](tuPlayerFrame& player, tCuePartner& partner) { player.mStatus |= 0x40; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mName);
    mOpe.reset();
    clearPad();
    open();
    // The condition sets in while the selection is already open, so each case tests an update that
    // has something to take away.
    c.mSet(mPlayer, mPartner);
    EXPECT_EQ(frame(cOpeEmotion::kBitOpen | cOpeEmotion::kBitUp), cOpeEmotion::kNone);
    // Compares two truths: the display time must be 0 in exactly the cases marked so, and must
    // still be running in the others.
    EXPECT_EQ(mOpe.mTimerDisp == 0.0f, c.mbClearsDisplay);
    // Undoes whatever the case changed, since open() in the next case needs a partner, a free
    // stage and both players up.
    mPlayer.mpPartner[1] = &mPartner;
    mPartner.mControlKind = uPlayer::kControlPad;
    mPartner.mbCueBusy = false;
    mPlayer.mStageNo = -1;
    mPlayer.mState = 0;
    mPlayer.mStatus = 0;
    mPlayer.mLife = mPartner.mLife = 100;
  }
  // A busy human partner does not block.
  mPartner.mbCueBusy = true;
  mOpe.reset();
  // The pad word was not cleared after the last case, so the button is still held here and the
  // selection opens without a press. Picking by direction works all the same.
  open();
  EXPECT_EQ(frame(cOpeEmotion::kBitOpen | cOpeEmotion::kBitUp), 1);
}

}  // namespace opeemotiontest
