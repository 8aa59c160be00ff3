// The kick sequence of stage 508: a timed button sequence of the first
// player against a heavy piece. Two mashing phases push it, a series of
// punches follows, then one press of the upper move knocks it over under a
// scripted camera with the partner hidden. Every phase has a press quota and
// a time limit (editable properties); running out of time plays a failure
// move and puts the piece back to its start. The presses stay on the
// player's machine; the phase changes go to every member through the host.
#pragma once

#include "game/object/s508/uOmS508_Break.h"

class uOm095e_Kick : public uOmS508_Break {
  ZE_DTI_DECLARE(uOm095e_Kick)
public:
  static constexpr u32 kKindId = 0x06095a04u;
  // Action rows; the argument is the phase number.
  enum Phase : s32 {
    kPhaseWait,
    kPhaseFailure,
    kPhasePushA,
    kPhasePushB,
    kPhasePunch,
    kPhasePunchMore,
    kPhaseUpper,
    kPhaseFinish,
    kPhaseDone,
    kPhaseNum
  };
  // Input kinds of applyInput (the prompts' callback values among them).
  static constexpr s32 kInputNum = 9;
  static constexpr s32 kLife = 4500;
  static constexpr s32 kPushBComputer = 60;
  static constexpr s32 kPressPad = 1, kPressOther = 5;
  // Prompts: the wait's, and the phases'.
  static constexpr s32 kWaitKind = 33, kWaitMode = 1, kWaitWord = 257, kWaitButton = 192;
  static constexpr s32 kPhaseKind = 8, kPhaseMode = 0;
  static constexpr s32 kPunchWords[3] = {1046, 1048, 1049};
  static constexpr u32 kWaitAttr = 6;
  static constexpr u32 kKickPunchMotion = 3, kKickFinishMotion = 4, kFinishEffect = 4;
  static constexpr f32 kMotionSeconds = 2.0f, kToPointSeconds = 0.1f, kWeaponLockSeconds = 0.3f;
  static constexpr f32 kPlBlend = 10.0f;
  // The player's motion event bit that marks him held by the kick.
  static constexpr u32 kEventHeld = 0x200, kUnitFlagHeld = 0x200000;
  static constexpr u32 kStopFlags = 0x40000000u | 0x80000u, kStatusSequence = 0x200;
  // Sequence markers: once and held, looped, once then back to normal control.
  static constexpr s8 kSeqHold = -1, kSeqLoop = -2, kSeqBack = -3;
  static constexpr u32 kSeqEffectGroup = 130;

  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onEnd(uOmS508_Break& piece) override;
    cOmPromptRef mPrompt;
  };
  class cActPush : public cActBase {
    ZE_DTI_DECLARE(cActPush)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
    void onEnd(uOmS508_Break& piece) override;
    cOmPromptRef mPrompt;
  };
  class cActMotion : public cActBase {
    ZE_DTI_DECLARE(cActMotion)
  public:
    void onStart(uOmS508_Break& piece) override;
    void onMove(uOmS508_Break& piece) override;
    void onEnd(uOmS508_Break& piece) override;
    f32 mTimer = 0.0f;
    u8 mbViewsPushed = 0;
  };
  class cActPlAct : public cActPlBase {
    ZE_DTI_DECLARE(cActPlAct)
  public:
    void onStart(uPlayer& player, uOmS508_Break& piece) override;
    void onMove(uPlayer& player, uOmS508_Break& piece) override;
    u8 mIndex = 0;
    u8 mbInterpolating = 0;
  };

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void moveObject() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kPhaseNum; }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  void onRequest(s32 a, s32 b, s32 c) override;
  void onRequest2(s32 a, s32 b, s32 c) override;
  void requestPlayerUse(s32 player, s32 kind) override;
  void requestEnd(u32 netFlags) override { requestAction(kPhaseDone, netFlags, nullptr, -1, 0); }

  // One input of player a (kinds 0-8); false for a player or kind it does
  // not know (counted with the dropped requests when it came from a peer).
  bool applyInput(s32 player, s32 kind);
  static void onPromptPress(cUnit* owner, s32 slot, s32 value, s32, f32);
  // The phase's motion sequence: list-15 indices, then a marker.
  static const s8* getSequence(s32 phase);
  // The group 130 effect of the phase's sequence; 0 for none.
  static u32 getSequenceEffect(s32 phase);
  // The player's held mark while his motion raises event bit 0x200.
  static void applyHeldRule(uPlayer& player);
  static void setHeld(uPlayer& player, bool on);
  static bool isHeld(const uPlayer& player);
  bool isQuotaMet() const { return mABPoint <= 0; }

  f32 mLimitTimer = 0.0f;
  s32 mABPoint = 0;
  s32 mABPoint_PushA = 30;
  s32 mABPoint_PushB = 90;
  s32 mABPoint_Punch = 5;
  f32 mLimitTimer_PushA = 10.0f;
  f32 mLimitTimer_PushB = 10.0f;
  f32 mLimitTimer_Punch = 10.0f;
  f32 mLimitTimer_Upper = 2.0f;
};
