// The pad system on a scripted layer: detection timing and order, the kind
// table, the button word at and one past each threshold, edge and repeat
// words on an injected clock, hot-plug, inactive reading and refused numbers.
#include <gtest/gtest.h>

#include <vector>

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "core/object/ZePropertyList.h"
#include "input/sInput.h"
#include "render/camera/sRenderHooks.h"
#include "tests/input/InputTestRig.h"

namespace padtest {

using inputtest::Rig;
namespace pin = platform::input;

// One game frame: the clock goes forward first, because the move takes its elapsed time and the
// detection's retry limit from the main timer.
void frame(Rig& rig, sPad& pads, u64 ms) {
  rig.main.mTimer += ms;
  pads.move();
}

TEST(PadDetect, RetriesOncePerSecondAndPadOneWaitsForPadZero) {
  Rig rig(5000);
  // The constructor already tries both pads, which sets both detection times to 5000. From here
  // pad 0 may retry at 6000 and not a millisecond before.
  sPad pads;
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindNone);
  EXPECT_EQ(pads.mPad[0].Be_flag, 1);  // waiting
  EXPECT_EQ(pads.mLastDetect[0], 5000);
  EXPECT_EQ(pads.mLastDetect[1], 5000);
  frame(rig, pads, 999);
  EXPECT_EQ(pads.mLastDetect[0], 5000);
  frame(rig, pads, 1);
  EXPECT_EQ(pads.mLastDetect[0], 6000);
  EXPECT_EQ(pads.mLastDetect[1], 5000);  // pad 0 still unbound
  frame(rig, pads, 2000);
  EXPECT_EQ(pads.mLastDetect[0], 8000);
  EXPECT_EQ(pads.mLastDetect[1], 5000);

  rig.input.plugPad(0, pin::kSubTypeGamepad);
  // Pad 0's last try was at 8000, so a device plugged in after it stays unseen at 8999.
  frame(rig, pads, 999);
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindNone);
  frame(rig, pads, 1);  // 9000: pad 0 retries and binds; pad 1 may try now
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindGamepad);
  EXPECT_EQ(pads.mPad[0].Rno, 1);
  EXPECT_EQ(pads.mPad[0].Socket_no, 0u);
  EXPECT_EQ(pads.mLastDetect[1], 9000);
  EXPECT_EQ(pads.mPad[0].getRepeatStartTime(), 240);
  // The reload value is the start time less the repeat period: 240 - 216 gives a repeat every 24
  // ms.
  EXPECT_EQ(pads.mPad[0].mRepeatReload, 216);
}

TEST(PadDetect, UserSlotTwoBindsOnlyWhenSlotsZeroAndOneDoNotQualify) {
  struct Case {
    std::vector<u32> mPlugged;
    u32 mSocket0, mSocket1;
    u8 mKind1;
  } cases[] = {
      {{0, 1, 2}, 0, 1, sPad::kKindGamepad},
      {{0, 2}, 0, 2, sPad::kKindGamepad},
      {{1, 2}, 1, 2, sPad::kKindGamepad},
      {{2}, 2, 0, sPad::kKindNone},  // pad 0 takes slot 2; pad 1 never shares it
      {{3}, 0, 0, sPad::kKindNone},  // slot 3 is never read
  };
  for (const Case& c : cases) {
    Rig rig;
    for (u32 user : c.mPlugged) rig.input.plugPad(user, pin::kSubTypeGamepad);
    // No move is needed in this test, because the constructor runs the detection for pad 0 and
    // then for pad 1.
    sPad pads;
    // The braces make a list with the single slot number 3, not a vector of three elements. It is
    // the one row in which pad 0 finds nothing.
    const bool pad0Bound = c.mPlugged != std::vector<u32>{3};
    EXPECT_EQ(pads.mPad[0].Kind, pad0Bound ? sPad::kKindGamepad : sPad::kKindNone);
    // A slot number is checked only for a bound pad; the zeros in the rows without a device are
    // fillers.
    if (pad0Bound) {
      EXPECT_EQ(pads.mPad[0].Socket_no, c.mSocket0);
    }
    EXPECT_EQ(pads.mPad[1].Kind, c.mKind1) << c.mPlugged.size();
    if (c.mKind1) {
      EXPECT_EQ(pads.mPad[1].Socket_no, c.mSocket1);
    }
  }
}

// Slot 0 counts as taken even though its device is no gamepad, so pad 1 has to go on to slot 1.
TEST(PadDetect, APadOfAnyXInputKindKeepsItsSlotFromTheOtherPad) {
  Rig rig;
  rig.input.plugPad(0, pin::kSubTypeArcadeStick);
  rig.input.plugPad(1, pin::kSubTypeGamepad);
  sPad pads;
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindArcade);
  EXPECT_EQ(pads.mPad[0].Socket_no, 0u);
  EXPECT_EQ(pads.mPad[1].Kind, sPad::kKindGamepad);
  EXPECT_EQ(pads.mPad[1].Socket_no, 1u);
}

TEST(PadDetect, KindFollowsTheSubtypeTable) {
  struct Case {
    u8 mSubType, mKind;
    u32 mAbility;
  } cases[] = {{pin::kSubTypeGamepad, sPad::kKindGamepad, 3},
               {pin::kSubTypeArcadeStick, sPad::kKindArcade, 0},
               {pin::kSubTypeUnknown, sPad::kKindUnknown, 0},
               {pin::kSubTypeWheel, sPad::kKindWheel, 0},
               {7, sPad::kKindNone, 0}};
  for (const Case& c : cases) {
    Rig rig;
    rig.input.plugPad(0, c.mSubType);
    // The capabilities must be in place before the pad system is built, as its constructor reads
    // them when it binds.
    rig.input.mPads[0].mCaps.mFlags = pin::kPadCapsVoice;
    sPad pads;
    EXPECT_EQ(pads.mPad[0].Kind, c.mKind) << int(c.mSubType);
    if (c.mKind) {
      // The voice flag adds 0x20 to the ability of its kind: a gamepad ends at 3 | 0x20 = 0x23,
      // the other bound kinds at 0x20 alone. Subtype 7 is not in the table and leaves the pad
      // unbound, so it has no ability to check.
      EXPECT_EQ(pads.mPad[0].Ability, c.mAbility | 0x20u);
    }
  }
}

TEST(PadDetect, RefusesPadNumbersPastOneWithoutTouchingTheDetectionTimes) {
  Rig rig(9000);
  sPad pads;
  // The device arrives after the constructor's tries at 9000, so pad 0 is still unbound and a
  // valid call has something to find.
  rig.input.plugPad(0, pin::kSubTypeGamepad);
  // At 20000 the one-second wait is long over, so the refusals below can only come from the pad
  // number. The largest u32 is among them to catch a signed comparison.
  rig.main.mTimer = 20000;
  for (u32 no : {2u, 3u, 0xFFFFFFFFu}) EXPECT_FALSE(pads.redetectPads(no, 0x18));
  EXPECT_EQ(pads.mLastDetect[0], 9000);
  EXPECT_EQ(pads.mLastDetect[1], 9000);
  EXPECT_TRUE(pads.redetectPads(0, 0x18));
  EXPECT_FALSE(pads.redetectPads(0, 0x18));  // within the second
}

// A pad system with one gamepad in slot 0, for the reading tests. The device is plugged in before
// the system is built so that it binds at once, and the first move is done here so that each step
// counts its full time.
struct PadAt {
  Rig rig;
  sPad* pads = nullptr;
  PadAt() {
    rig.input.plugPad(0, pin::kSubTypeGamepad);
    pads = new sPad;
    pads->move();
  }
  ~PadAt() { delete pads; }
  sPad::Pad& pad() { return pads->mPad[0]; }
  pin::PadState& state() { return rig.input.mPads[0].mState; }
  void step(u64 ms = 16) { frame(rig, *pads, ms); }
};

TEST(PadRead, ButtonWordAtAndOnePastEachThreshold) {
  struct Case {
    s16 mLX, mLY, mRX, mRY;
    u8 mLT, mRT;
    u32 mOn;
  } cases[] = {
      {16383, 16383, 16383, 16383, 128, 128, 0},
      {-16383, -16383, -16383, -16383, 0, 0, 0},
      {16384, 0, 0, 0, 0, 0, sPad::kLStickRight},
      {-16384, 0, 0, 0, 0, 0, sPad::kLStickLeft},
      {0, 16384, 0, 0, 0, 0, sPad::kLStickUp},
      {0, -16384, 0, 0, 0, 0, sPad::kLStickDown},
      {0, 0, 16384, 0, 0, 0, sPad::kRStickRight},
      {0, 0, -16384, 0, 0, 0, sPad::kRStickLeft},
      {0, 0, 0, 16384, 0, 0, sPad::kRStickUp},
      {0, 0, 0, -16384, 0, 0, sPad::kRStickDown},
      {0, 0, 0, 0, 129, 0, sPad::kL2},
      {0, 0, 0, 0, 0, 129, sPad::kR2},
      {-32768, 32767, 0, 0, 255, 255, sPad::kLStickLeft | sPad::kLStickUp | sPad::kL2 | sPad::kR2},
  };
  PadAt p;
  // Each threshold is strict: a stick counts from 16384 on and a trigger from 129 on, so 16383 and
  // 128 set no bit. Positive Y is up. The button word is built anew in each move, so a row does
  // not inherit bits from the one before.
  for (const Case& c : cases) {
    p.state() = pin::PadState{0, c.mLT, c.mRT, c.mLX, c.mLY, c.mRX, c.mRY};
    p.step();
    EXPECT_EQ(p.pad().On, c.mOn) << c.mLX << " " << c.mLY << " " << c.mRX << " " << c.mRY << " " << int(c.mLT);
    // The raw values are kept beside the button word, also below the threshold: in the first row
    // Lx is 16383 while On is 0.
    EXPECT_EQ(p.pad().Lx, c.mLX);
    EXPECT_EQ(p.pad().Ry, c.mRY);
    EXPECT_EQ(p.pad().Lz, c.mLT);
  }
}

TEST(PadRead, ButtonsOfTheXInputKindFeedTheirBits) {
  struct Case {
    u16 mButton;
    u32 mBit;
  } cases[] = {{pin::kPadBack, sPad::kSelect},     {pin::kPadLeftThumb, sPad::kL3},
               {pin::kPadRightThumb, sPad::kR3},   {pin::kPadStart, sPad::kStart},
               {pin::kPadDpadUp, sPad::kLup},      {pin::kPadDpadRight, sPad::kLright},
               {pin::kPadDpadDown, sPad::kLdown},  {pin::kPadDpadLeft, sPad::kLleft},
               {pin::kPadLeftShoulder, sPad::kL1}, {pin::kPadRightShoulder, sPad::kR1},
               {pin::kPadY, sPad::kRup},           {pin::kPadB, sPad::kRright},
               {pin::kPadA, sPad::kRdown},         {pin::kPadX, sPad::kRleft}};
  PadAt p;
  for (const Case& c : cases) {
    // Starting from an empty state releases the previous button, so On must equal exactly one bit.
    p.state() = pin::PadState();
    p.state().mButtons = c.mButton;
    p.step();
    EXPECT_EQ(p.pad().On, c.mBit) << std::hex << c.mButton;
  }
}

TEST(PadRead, EdgeWordsAndRepeatOnTheClock) {
  PadAt p;
  p.state().mButtons = pin::kPadA;
  p.step(16);
  EXPECT_EQ(p.pad().Trg, u32(sPad::kRdown));
  EXPECT_EQ(p.pad().Rep, u32(sPad::kRdown));
  EXPECT_EQ(p.pad().Chg, u32(sPad::kRdown));
  // Held: the counter reaches 240 ms at 16 + 224, then every 24 ms.
  struct Step {
    u64 mMs;
    bool mRep;
  } steps[] = {{200, false}, {23, false}, {1, true}, {23, false}, {1, true}, {24, true}, {10, false}};
  // Traced, the counter goes 16 + 200 = 216, then 239, then 240, which repeats and sets it back to
  // 216. After that come 239, 240 with a repeat, 240 again after a single step of 24, and at last
  // 226 without one.
  for (const Step& s : steps) {
    p.step(s.mMs);
    EXPECT_EQ(p.pad().Trg, 0u);
    EXPECT_EQ(p.pad().Rep != 0, s.mRep) << s.mMs;
  }
  p.state().mButtons = 0;
  p.step(16);
  // On the release frame Old still holds the button while On is empty, and Rel is the difference.
  EXPECT_EQ(p.pad().Rel, u32(sPad::kRdown));
  EXPECT_EQ(p.pad().Old, u32(sPad::kRdown));
  EXPECT_EQ(p.pad().On, 0u);
  EXPECT_EQ(p.pad().Rep, 0u);
  // Release also puts the counter back to 0, so the next press waits the full start time again.
  EXPECT_EQ(p.pad().mRepeatCount[14], 0);
}

TEST(PadRead, InactiveClearsEveryStateWordButKeepsTheDevice) {
  PadAt p;
  // Buttons, triggers and sticks are all away from rest, so a word that is not cleared would show
  // its old value.
  p.state() = pin::PadState{pin::kPadA, 200, 200, 20000, 20000, 20000, 20000};
  p.step();
  EXPECT_NE(p.pad().On, 0u);
  p.pads->mActive = false;
  p.step();
  const sPad::Pad& pad = p.pad();
  for (u32 word : {pad.On, pad.Old, pad.Trg, pad.Rel, pad.Chg, pad.Rep}) EXPECT_EQ(word, 0u);
  for (s32 axis : {pad.Lx, pad.Ly, pad.Rx, pad.Ry}) EXPECT_EQ(axis, 0);
  EXPECT_EQ(pad.Lz + pad.Rz, 0);
  // Only the reading stops: the pad stays bound, so no new detection is needed once the system is
  // active again.
  EXPECT_EQ(pad.Kind, sPad::kKindGamepad);
}

TEST(PadHotPlug, UnplugReleasesSilentlyAndPlugBindsAtTheNextRetry) {
  PadAt p;
  p.state() = pin::PadState{pin::kPadA, 0, 0, 20000, 0, 0, 0};
  // A running motor gives the unplug something to clear: the last level sent and the envelope that
  // made it.
  p.pad().mTriggerVibHigh = true;
  p.step();
  EXPECT_NE(p.pad().mLastLeft, 0u);
  p.rig.input.unplugPad(0);
  // The failed read unbinds the pad and clears its state within the same move.
  p.step();
  EXPECT_EQ(p.pad().Kind, sPad::kKindNone);
  EXPECT_EQ(p.pad().Rno, 0);
  EXPECT_EQ(p.pad().On, 0u);
  EXPECT_EQ(p.pad().Lx, 0);
  EXPECT_EQ(p.pad().mLastLeft, 0u);
  EXPECT_EQ(p.pad().mHighBank[0].mActive, 0);
  const s32 lastDetect = p.pads->mLastDetect[0];
  p.rig.input.plugPad(0, pin::kSubTypeGamepad);
  p.step(16);
  EXPECT_EQ(p.pad().Kind, sPad::kKindNone);
  // The clock is set from the recorded detection time, so this is the first moment at which a
  // retry is allowed, whatever time the frames above left there.
  p.rig.main.mTimer = u64(lastDetect) + 1000;
  p.pads->move();
  EXPECT_EQ(p.pad().Kind, sPad::kKindGamepad);
}

// The pad stores a start time and a reload value, and the period is their difference, 240 - 216 =
// 24. A new start time moves the reload along to keep the period: 500 - 24 = 476. The reload stays
// between 0 and the start time; when the period is too long for that, the reload becomes the start
// time itself and the period reads 0.
TEST(PadRepeat, AccessorsKeepThePeriodAndBoundTheReload) {
  sPad::Pad pad;
  pad.mRepeatStartTime = 240;
  pad.mRepeatReload = 216;
  EXPECT_EQ(pad.getRepeatTime(), 24);
  pad.setRepeatStartTime(500);  // the period of 24 is kept
  EXPECT_EQ(pad.mRepeatReload, 476);
  pad.setRepeatStartTime(10);  // a period past the start: reload = start
  EXPECT_EQ(pad.mRepeatReload, 10);
  EXPECT_EQ(pad.getRepeatTime(), 0);
  pad.mRepeatStartTime = 240;
  pad.setRepeatTime(60);
  EXPECT_EQ(pad.mRepeatReload, 180);
  pad.setRepeatTime(300);
  EXPECT_EQ(pad.mRepeatReload, 240);
}

TEST(PadProperties, DetectEventAndRepeatAccessorsGoThroughThePad) {
  Rig rig(5000);
  sPad pads;
  ZePropertyList list;
  pads.mPad[0].registerProperties(&list);
  for (const char* name : {"Be_flag", "Kind", "Analog_free", "Rz/RT", "Lz/LT", "RepeatTime", "JoyPadMapping"})
    EXPECT_NE(list.findByName(name), nullptr) << name;
  rig.input.plugPad(0, pin::kSubTypeGamepad);
  // The constructor's try was at 5000, so the event is given a full second before it asks for
  // another detection. It binds the pad without a move.
  rig.main.mTimer += 1000;
  list.findByName("detect")->invokeEvent();
  EXPECT_EQ(pads.mPad[0].Kind, sPad::kKindGamepad);
  EXPECT_EQ(list.findByName("RepeatTime")->getU16(), 24);
  ZePropertyList system;
  pads.registerProperties(&system);
  for (const char* name : {"mXInput", "mDecideButton", "mCancelButton", "mPad", "mActive"})
    EXPECT_NE(system.findByName(name), nullptr) << name;
  EXPECT_EQ(system.findByName("mDecideButton")->getU32(), u32(sPad::kRdown));
}

// What the game's pad system does around the engine's move.
class PadTestGamePad final : public sPad {
public:
  // Detection sets the reload to 216, so the subclass writes its 180 after the base move in each
  // frame; a pad bound in that move has it from the start. The period becomes 240 - 180 = 60 ms.
  void move() override {
    sPad::move();
    for (u32 i = 0; i < kPadNum; ++i) {
      if (mPad[i].Be_flag && mPad[i].Kind) mPad[i].mRepeatReload = 180;
      if (!mPad[i].Be_flag) redetectPads(i, 0x18);
    }
  }
};

TEST(PadGameSubclass, ReloadOf180RepeatsEvery60AndClearedPadsAreDetectedAgain) {
  Rig rig;
  rig.input.plugPad(0, pin::kSubTypeGamepad);
  rig.input.plugPad(1, pin::kSubTypeGamepad);
  PadTestGamePad pads;
  // This move puts the 180 in place before the button goes down, so the first repeat already uses
  // it.
  pads.move();
  rig.input.mPads[0].mState.mButtons = pin::kPadB;
  u32 repeats = 0;
  for (u32 f = 0; f < 30; ++f) {  // 600 ms in 20 ms frames
    frame(rig, pads, 20);
    repeats += (pads.mPad[0].Rep & sPad::kRright) ? 1 : 0;
  }
  // The first frame, 240 ms, then every 60 ms: 300, 360, ..., 600.
  EXPECT_EQ(repeats, 1u + 1u + 6u);

  // A zero Be_flag is what the subclass's loop looks for to detect again; the added second lets
  // that call pass the retry limit.
  pads.mPad[1].Be_flag = 0;
  pads.mPad[1].Kind = 0;
  rig.main.mTimer += 1000;
  pads.move();
  EXPECT_EQ(pads.mPad[1].Be_flag, 1);
  EXPECT_EQ(pads.mPad[1].Kind, sPad::kKindGamepad);
}

TEST(PadHooks, CameraSystemReadsPadsAndShellStopsMotors) {
  PadAt p;
  p.state() = pin::PadState{pin::kPadY, 0, 0, 100, -200, 300, -400};
  p.step();
  sRenderPadState state;
  sRenderPadHook* hook = sRenderHooks::getPadHook();
  ASSERT_NE(hook, nullptr);
  ASSERT_TRUE(hook->getPadState(0, &state));
  EXPECT_EQ(state.on, u32(sPad::kRup));
  EXPECT_EQ(state.ly, -200);
  // Pad numbers past 1 are refused here as well, and the caller learns it from the result.
  EXPECT_FALSE(hook->getPadState(2, &state));
  sAppInputHook* shell = sApp::getInputHook();
  ASSERT_NE(shell, nullptr);
  shell->stopPadVibration();
  EXPECT_EQ(p.pads->mPad[0].mStopRequest, 1);
  // Pad 1 has no device in this fixture and still takes the request, so the shell need not know
  // which pads are bound.
  EXPECT_EQ(p.pads->mPad[1].mStopRequest, 1);
}

}  // namespace padtest
