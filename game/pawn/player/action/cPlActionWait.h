// Waits and special stances: the ready waits beside an object used with the
// partner (103, 104), the wait driven from outside (105), the boat and
// aircraft ride (106), the emotion gesture with its voice (129), a skarn
// sticking in and coming out (130, 131), the one-frame wait before an event
// action (132) and the test and placeholder actions (168-170). They hold the
// player in a state; the control handlers or whatever requested them end it.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

namespace plwait {
// mState bits read here: walk-only stop, a vehicle seat, a fixed gun, crouch
// and crouch aim.
constexpr u32 kStateWalkOnly = 0x10, kStateSeat = 0x20, kStateFixedGun = 0x80;
constexpr u32 kStateCrouch = 0x100, kStateCrouchAim = 0x200;
// mStatus bits: on foot, the stance bits of a ready wait, the emotion's cut
// window and the event wait's mark.
constexpr u32 kStatusOnFoot = 0x1000, kStatusReadyWait = 0x1000 | 0x40 | 0x80 | 0x800;
constexpr u32 kStatusCancel = 0x20000000, kStatusEventWait = 0x20;
constexpr u32 kActivityEmotion = 0x200;
// Layer 0's state bit that the ready pose waits for.
constexpr u16 kLayerReached = 0x4;
// Motions (list × 256 + index).
constexpr u32 kSeatReady = 0x164, kReadyIn = 0x178, kReadyHold = 0x179, kExtWait = 0x1ff;
constexpr u32 kStand = 0x500, kSkarnOut = 0x063;
constexpr u32 kRideLayers[5] = {0x164, 0x165, 0x166, 0x167, 0x168};
// The external-wait number of the default wait motion.
constexpr s32 kExtWaitDefault = 0xff;
constexpr f32 kRideBlendRate = 5.0f;
constexpr u8 kSkarnIn = 2;
// The item that makes an emotion voice-only, and that case's wait.
constexpr u32 kNoGestureItem = 0x130;
constexpr f32 kNoGestureTime = 0.3f;

// One row of the emotion table: motion index in list 1 (0 none), its crouch
// cover replacement, the idle posture and the voice (a negative voice is a
// rule: -1 by the random word's parity, -2 by the partner's character, -3
// and -4 by the random word mod 3 from 19 and from 22).
struct EmotionRow {
  u32 mMotion, mCrouchMotion;
  s32 mPosture, mVoice;
};
constexpr s32 kEmotionNum = 9;
constexpr u32 kEmotionLayerIndex = 0x84;  // the gesture that plays on layer 1
constexpr s32 kVoiceNone = 19;            // also the voice of a number outside 0-8
extern const EmotionRow kEmotionTable[kEmotionNum];
// The voice of emotion n for the pawn's random word r and the partner's
// character number.
s32 emotionVoice(s32 n, u32 r, u32 partnerCharacter);
}  // namespace plwait

// The two ready waits differ only in the kind they leave for the partner.
class cPlActReadyWaitBase : public cPlAction {
  ZE_DTI_DECLARE(cPlActReadyWaitBase)
public:
  cPlActReadyWaitBase() = default;
  void start() override;
  void move() override;

protected:
  virtual s32 readyWaitKind() const = 0;
};

class cPlAction_pl_act_ready_wait_front : public cPlActReadyWaitBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_ready_wait_front)
public:
  cPlAction_pl_act_ready_wait_front() = default;

protected:
  s32 readyWaitKind() const override { return 0; }
};

class cPlAction_pl_act_ready_wait_side : public cPlActReadyWaitBase {
  ZE_DTI_DECLARE(cPlAction_pl_act_ready_wait_side)
public:
  cPlAction_pl_act_ready_wait_side() = default;

protected:
  s32 readyWaitKind() const override { return 3; }
};

// Never done by itself: whatever drives the player requests the next action.
class cPlAction_pl_act_ext_wait : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_ext_wait)
public:
  cPlAction_pl_act_ext_wait() = default;
  void start() override;
  void move() override;
};

// Reports done every frame for as long as the ride lasts.
class cPlAction_pl_act_boatair_wait : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_boatair_wait)
public:
  cPlAction_pl_act_boatair_wait() = default;
  void start() override;
  void move() override;
  f32 mLiftBlend = 0.0f;
  f32 mSteerBlend = 0.0f;
  f32 mBlendRate = plwait::kRideBlendRate;

private:
  void steer(uPlayer* player);
};

class cPlAction_pl_act_emotion : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_emotion)
public:
  cPlAction_pl_act_emotion() = default;
  void start() override;
  void move() override;
  s32 mEmotionLayer = 0;
  f32 mTimer = 0.0f;
  u8 mbWaitMotion = 1;
  u8 mbTimed = 0;

private:
  void perform(uPlayer* player);
  void playGesture(uPlayer* player, u32 index, s32 posture);
  static void signal(uPlayer* player, s32 n);
  void waitForEnd(uPlayer* player);
};

class cPlAction_pl_act_skarn_stick_in : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_skarn_stick_in)
public:
  cPlAction_pl_act_skarn_stick_in() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_skarn_stick_out : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_skarn_stick_out)
public:
  cPlAction_pl_act_skarn_stick_out() = default;
  void start() override;
  void move() override;
};

// Holds the player one frame while an event action is being set up.
class cPlAction_pl_act_setEventAct_wait : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_setEventAct_wait)
public:
  cPlAction_pl_act_setEventAct_wait() = default;
  void start() override;
  void move() override;
};

class cPlAction_pl_act_test : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_test)
public:
  cPlAction_pl_act_test() = default;
  void move() override {}
};

class cPlAction_pl_act_dummy : public cPlAction {
  ZE_DTI_DECLARE(cPlAction_pl_act_dummy)
public:
  cPlAction_pl_act_dummy() = default;
  void start() override;
};
