// Stage 303's falling elevator: a generic cage whose ride is scripted. It
// sleeps until its trigger game flag is set (the stage holds flags 64-66
// while its laser targets are lit), offers its ride prompt while the flag
// holds, and once the players are aboard drops with a motion while they are
// held at fixed spots: variants 0 and 1 land in place, variant 2 fades out
// and carries the players to another area, any other variant holds them and
// never ends. The main system's status bit 0x200 stays set from the start
// of the fall until the landing.
#pragma once

#include "game/object/uOmElevator.h"

class uOm08e9_S303Elev : public uOmElevator {
  ZE_DTI_DECLARE(uOm08e9_S303Elev)
public:
  enum Action : s32 { kActSleep, kActWaitFall, kActFall, kActEnd, kFallActionNum };
  static constexpr u32 kUnitFlag = 0x10000;
  static constexpr s32 kRideButton = 94, kRideCallbackValue = 2;
  static constexpr u32 kEffectStage = 303, kEffectSparks = 27, kEffectDust = 28;
  static constexpr s32 kEffectJoint = 1;
  static constexpr f32 kFadeSec = 1.0f;
  static constexpr s32 kFadeArgument = 32;

  class cActSleep : public cActBase {
    ZE_DTI_DECLARE(cActSleep)
  public:
    void start() override;
    void move() override;
  };
  class cActWaitFall : public cActBase {
    ZE_DTI_DECLARE(cActWaitFall)
  public:
    void start() override;
    void move() override;
    void end() override;
    cOmPromptRef mPrompt;
  };
  class cActFall : public cActBase {
    ZE_DTI_DECLARE(cActFall)
  public:
    void start() override;
    void move() override;
    void end() override;
    f32 mTimer = 0.0f;
    s32 mEffect = 0;
  };
  class cActEnd : public cActBase {
    ZE_DTI_DECLARE(cActEnd)
  public:
    void move() override;
  };

  uOm08e9_S303Elev();
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kFallActionNum; }
  s32 getBoardButton() const override { return kRideButton; }
  s32 getGoAction() const override { return kRideCallbackValue; }
  // Each player rides where he stands.
  ZeVector3 getBoardPos(s32 playerNo) override;
  ZeVector3 getBoardAngle(s32 playerNo) override;
  bool isTriggered() const;
  // Players 0 and 1 at their records of the position list (records
  // `first` and first + 1, in the cage's frame): the place when inside
  // +-1e8, then the angles; a missing record places nothing.
  void placePlayersAt(u32 first);

  // The trigger game flag and the fall's variant (0-2), set by the stage.
  s32 mTriggerFlag = 0;
  u8 mFallVariant = 0;
};
