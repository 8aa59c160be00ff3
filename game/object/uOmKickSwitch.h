// The kick switch: a player steps in front of it and kicks it; it plays its
// pressed motion with an effect and stays kicked until the stage script (or
// a cancel) returns it. Scripts read its kicked state, a one-frame delay line
// of it, and who kicked it.
#pragma once

#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uPlayer;

class uOmKickSwitch : public uObjModel {
  ZE_DTI_DECLARE(uOmKickSwitch)
public:
  enum Action : s32 { kActWait, kActWaitKick, kActKicked, kActReturn, kActionNum };
  static constexpr s32 kWhatKick = 0;
  static constexpr u8 kKickerNone = 255;
  static constexpr s32 kArtKick = 92, kButtonKick = 33, kPromptId = 0x101;
  static constexpr u32 kZoneAngle = 0x3200010, kZonePlain = 0x3000010;
  static constexpr u32 kPlKick = 0xf00;
  static constexpr f32 kKickBlend = 20.0f, kStandFirst = 120.0f, kStandSecond = 160.0f, kPlaceSeconds = 0.1f;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmKickSwitch* getSwitch() const;
    uPlayer* getPlayer() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void end() override;
    cOmPromptRef mPrompt;
    cOmZoneRef mZone;
  };
  class cActWaitKick : public cActBase {
    ZE_DTI_DECLARE(cActWaitKick)
  public:
    void start() override;
    void move() override;
  };
  class cActKicked : public cActBase {
    ZE_DTI_DECLARE(cActKicked)
  public:
    void start() override;
    void end() override;
  };
  class cActReturn : public cActBase {
    ZE_DTI_DECLARE(cActReturn)
  public:
    void start() override;
    void move() override;
  };
  // The player's kick: the player and the switch held weakly.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    uOmKickSwitch* getSwitch() const;
    uPlayer* getPlayer() const;
    u8 mbUsable = 0;
  };
  class cActPlKick : public cActPlBase {
    ZE_DTI_DECLARE(cActPlKick)
  public:
    void start() override;
    s32 eventMove() override;
    cPosHokan mHokan;
  };

  uOmKickSwitch();
  ~uOmKickSwitch() override { clearActions(); }
  void init() override;
  void preDelete() override { clearActions(); }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void cancelAction() override;
  void moveObject() override;
  void onRequest(s32 playerNo, s32 what, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 what, s32 granted) override;
  static void onPressKick(cUnit* owner, s32 slot, s32, s32, f32);

  // A kick that began in the frame before: Now 1 and not Old.
  static bool isJustKicked(const uOmKickSwitch* kickSwitch) {
    return kickSwitch && kickSwitch->mKickStateNow != kickSwitch->mKickStateOld && kickSwitch->mKickStateNow == 1;
  }
  // The delay line after every object step.
  void stepKickState() {
    mKickStateOld = mKickStateNow;
    mKickStateNow = mKickState;
  }

  u8 mKickState = 0;
  u8 mKickStateNow = 0;
  u8 mKickStateOld = 0;
  u8 mKickerNo = kKickerNone;
  // The handshake with the kick: set at its contact frame.
  u8 mbReady = 0;
};

#define GW_KICK_SWITCH_CLASS(name)                  \
  class name : public uOmKickSwitch {               \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_KICK_SWITCH_CLASS(uOm08d5)
GW_KICK_SWITCH_CLASS(uOm0967)
#undef GW_KICK_SWITCH_CLASS
