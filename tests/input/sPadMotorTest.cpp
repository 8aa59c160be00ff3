// Motor output of gamepads: envelope length and slope, the ninth envelope,
// the keep-alive zero, the retry after a failed send, the stop request, the
// motor switch, pads that are no gamepads, and the vibration system's levels.
#include <gtest/gtest.h>

#include "core/app/sApp.h"
#include "core/app/sAppHooks.h"
#include "core/object/ZePropertyList.h"
#include "input/sInput.h"
#include "tests/input/InputTestRig.h"

namespace padmotortest {

using inputtest::Rig;
namespace pin = platform::input;

// Test fixture: a scripted device sits in slot 0 before the pad system is built, so the
// constructor's own detection binds it. The extra move in the constructor uses up the first frame,
// which has no elapsed time; from then on step(ms) advances the envelopes by exactly ms.
struct MotorPad {
  explicit MotorPad(u8 subType = pin::kSubTypeGamepad) {
    rig.input.plugPad(0, subType);
    pads = new sPad;
    pads->move();
  }
  // The destructor body runs before the members are destroyed, so the pad system goes while the
  // rig it works on still exists.
  ~MotorPad() { delete pads; }
  sPad::Pad& pad() { return pads->mPad[0]; }
  pin::ScriptedInput::Pad& device() { return rig.input.mPads[0]; }
  void step(u64 ms = 16) {
    rig.main.mTimer += ms;
    pads->move();
  }
  Rig rig;
  sPad* pads = nullptr;
};

// The length in ms is frames * 1000 / fps, cut to a whole number, and the slope is (end - start) *
// 256 / length, cut toward zero. One frame at 60 fps lasts 16 ms, so the slope is 65535 * 256 / 16
// = 1048560; the falling case gives -16776, not -16777.
TEST(PadMotor, EnvelopeLengthAndSlopeFollowTheFrameRate) {
  struct Case {
    u16 mFrames, mStart, mEnd;
    f32 mFps;
    s32 mDuration, mSlope;
  } cases[] = {{45, 0, 0xFFFF, 60.0f, 750, 22369},
               {60, 0x7FFF, 0xFFFF, 60.0f, 1000, 8388},
               {30, 0xFFFF, 0, 30.0f, 1000, -16776},
               {1, 0, 0xFFFF, 60.0f, 16, 1048560}};
  for (const Case& c : cases) {
    MotorPad m;
    m.rig.main.mFps = c.mFps;
    sPad::Envelope bank[sPad::kEnvelopeNum];
    m.pads->startEnvelope(bank, c.mFrames, c.mStart, c.mEnd);
    EXPECT_EQ(bank[0].mActive, 1);
    EXPECT_EQ(bank[0].mRemaining, c.mDuration) << c.mFrames;
    EXPECT_EQ(bank[0].mSlope, c.mSlope) << c.mFrames;
    EXPECT_EQ(bank[0].mLevel, s32(c.mStart) * 256);
  }
}

TEST(PadMotor, NinthEnvelopeIsDroppedUnlessARunningOneIsShorter) {
  MotorPad m;
  sPad::Envelope bank[sPad::kEnvelopeNum];
  for (u32 i = 0; i < sPad::kEnvelopeNum; ++i) m.pads->startEnvelope(bank, 60, 0, 0xFFFF);  // 1000 ms each
  // Two slots tie for the shortest time left, so the test covers both the strict comparison and
  // the choice among equals.
  bank[5].mRemaining = 400;
  bank[6].mRemaining = 400;
  m.pads->startEnvelope(bank, 24, 100, 100);  // 400 ms: not longer than the shortest
  // Level 0 belongs to the old envelope; the refused one would have left 100 * 256 here.
  EXPECT_EQ(bank[5].mLevel, 0);
  m.pads->startEnvelope(bank, 25, 100, 100);  // 416 ms: replaces the first of the shortest
  EXPECT_EQ(bank[5].mLevel, 100 * 256);
  EXPECT_EQ(bank[5].mRemaining, 416);
  EXPECT_EQ(bank[6].mLevel, 0);
}

TEST(PadMotor, EnvelopeDrivesTheLeftMotorAndEndsAtItsLastStep) {
  MotorPad m;
  m.pad().mVibTime = 6;  // 100 ms at 60 fps
  m.pad().mVibStartValue = 0;
  m.pad().mVibEndValue = 0xFFFF;
  // The trigger flag is a request for one start: the next move takes it and clears it.
  m.pad().mTriggerVibHigh = true;
  m.step(50);
  EXPECT_FALSE(m.pad().mTriggerVibHigh);
  // The level has 8 fraction bits. The slope is 65535 * 256 / 100 = 167769, so 50 ms give 8388450
  // >> 8 = 32767, and the full 100 ms give 65534, one below the end value because the slope was
  // cut.
  EXPECT_EQ(m.device().mLeftMotor, (167769 * 50) >> 8);
  EXPECT_EQ(m.device().mRightMotor, 0);
  m.step(50);  // expires on this frame and still takes the step
  EXPECT_EQ(m.device().mLeftMotor, (167769 * 100) >> 8);
  EXPECT_EQ(m.pad().mHighBank[0].mActive, 0);
  m.step(16);
  EXPECT_EQ(m.device().mLeftMotor, 0);  // the motor-on flag sends the zero
  const u32 calls = m.device().mMotorCalls;
  m.step(16);
  EXPECT_EQ(m.device().mMotorCalls, calls);
}

TEST(PadMotor, ZeroIsSentAgainEvery121Frames) {
  MotorPad m;
  u32 frames = 0;
  // The send counter's phase after setup is not assumed: the loop runs to the first send and
  // counts from there. The limit of 200 ends the loop if nothing is ever sent.
  while (m.device().mMotorCalls == 0 && frames < 200) {
    m.step();
    ++frames;
  }
  ASSERT_EQ(m.device().mMotorCalls, 1u);
  for (u32 f = 0; f < 120; ++f) m.step();
  EXPECT_EQ(m.device().mMotorCalls, 1u);
  m.step();
  EXPECT_EQ(m.device().mMotorCalls, 2u);
  EXPECT_EQ(m.device().mLeftMotor, 0);
}

TEST(PadMotor, FailedSendWaitsTwoFramesThenSendsAgain) {
  MotorPad m;
  m.device().mbFailMotors = true;
  m.pad().mTriggerVibLow = true;
  m.step();
  EXPECT_EQ(m.pad().mWaitFrames, 2);
  // The count is taken after the failed attempt, so the checks below see only later sends. The two
  // waiting frames send nothing and the third one does.
  const u32 calls = m.device().mMotorCalls;
  m.device().mbFailMotors = false;
  m.step();
  m.step();
  EXPECT_EQ(m.device().mMotorCalls, calls);
  m.step();
  EXPECT_EQ(m.device().mMotorCalls, calls + 1);
  EXPECT_NE(m.device().mRightMotor, 0);
}

TEST(PadMotor, StopRequestClearsEnvelopesAndSendsZeroEvenWithMotorsOff) {
  MotorPad m;
  m.pad().mTriggerVibHigh = true;
  m.step();
  EXPECT_NE(m.device().mLeftMotor, 0);
  // This attribute holds back ordinary levels but not the zero of a stop request, which the steps
  // below show in turn.
  m.pad().Input_attr |= sPad::kAttrMotorOff;
  m.pad().mTriggerVibLow = true;
  const u32 calls = m.device().mMotorCalls;
  m.step();  // silenced: envelopes start but nothing is sent
  EXPECT_EQ(m.device().mMotorCalls, calls);
  EXPECT_EQ(m.pad().mLowBank[0].mActive, 1);
  sApp::getInputHook()->stopPadVibration();  // the shell on deactivation
  m.step();
  EXPECT_EQ(m.device().mLeftMotor, 0);
  EXPECT_EQ(m.device().mRightMotor, 0);
  EXPECT_EQ(m.pad().mStopRequest, 0);
  EXPECT_EQ(m.pad().mHighBank[0].mActive + m.pad().mLowBank[0].mActive, 0);
  // A failed stop keeps the request for the next frame.
  m.pad().vibStop();
  m.device().mbFailMotors = true;
  m.step();
  EXPECT_EQ(m.pad().mStopRequest, 1);
}

TEST(PadMotor, PadsThatAreNoGamepadsNeverGetLevels) {
  for (u8 subType : {pin::kSubTypeArcadeStick, pin::kSubTypeUnknown, pin::kSubTypeWheel}) {
    MotorPad m(subType);
    // Without a bound pad the test would pass for the wrong reason, since nothing could be sent.
    ASSERT_NE(m.pad().Kind, sPad::kKindNone);
    m.pad().mTriggerVibHigh = true;
    m.pad().vibStop();
    // 130 frames are more than the 121 of the keep-alive, so the periodic zero is shown to be held
    // back too, along with the trigger and the stop request.
    for (u32 f = 0; f < 130; ++f) m.step();
    EXPECT_EQ(m.device().mMotorCalls, 0u) << int(subType);
  }
}

TEST(PadMotor, EventsStartEnvelopesAtOnceAndIgnoreAZeroLength) {
  MotorPad m;
  ZePropertyList list;
  m.pad().registerProperties(&list);
  m.pad().mVibTime = 0;
  list.findByName("VibLow")->invokeEvent();
  EXPECT_EQ(m.pad().mLowBank[0].mActive, 0);
  m.pad().mVibTime = 60;
  // Events fill the bank within the call, while the trigger flags wait for the next move. VibStop
  // differs: it only sets the request, and a later move sends the zero.
  list.findByName("VibLow")->invokeEvent();
  list.findByName("VibHigh")->invokeEvent();
  EXPECT_EQ(m.pad().mLowBank[0].mActive, 1);
  EXPECT_EQ(m.pad().mHighBank[0].mActive, 1);
  list.findByName("VibStop")->invokeEvent();
  EXPECT_EQ(m.pad().mStopRequest, 1);
}

}  // namespace padmotortest
