// The tram of stage 119. A player presses the board prompt at the platform
// and jumps down onto its roof; once he has landed the tram runs its ride
// motion down the track, carrying him, and comes to rest on the lift at the
// end of the line (elevator placement 270), where a prompt lets him jump off
// onto the ledge. A second player may board while the tram waits for him.
// Outside stage 119 it is scenery: no prompts, collision changes or effects.
// The player refuses to place items while riding it (uPlayerQuery.cpp).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"

class uOmElevator;
class uPlayer;

class uOm0912_s119Tram : public uObjModel {
  ZE_DTI_DECLARE(uOm0912_s119Tram)
public:
  static constexpr u32 kKindId = 0x06091200u;
  static constexpr s32 kStage = 119;
  enum Act : s32 { kActWaitFirst = 0, kActGoFirst = 1, kActIdle = 2, kActWaitSecond = 3, kActGoSecond = 4 };
  // What a prompt press asks the host for.
  enum Kind : s32 { kBoardFirst = 0, kBoardSecond = 1, kJumpOff = 2, kKindNum = 3 };
  enum Button : s32 { kButtonFirst, kButtonSecond, kButtonJump, kButtonNum };
  static constexpr s32 kElevatorSetNo = 270;
  static constexpr s32 kRideJoint = 1;
  static constexpr f32 kRiderHeight = 63.722504f;
  static constexpr f32 kSecondWait = 3.0f;
  static constexpr f32 kFallBelow = -318.0f;
  // The ride's attack nodes 0-3 and their group words.
  static constexpr s32 kRideHitParam = 0x1E0016;
  static constexpr u32 kRideGroup = 80, kRideGroupDetached = 95;
  // Player actions 134-140 are the jumps: a rider in one leaves the roof.
  static constexpr s32 kJumpActFirst = 134, kJumpActLast = 140;
  static constexpr u32 kItemKindGroup = 0x010A;
  static constexpr u32 kZoneShapeFlags = 0x200010, kZonePlainFlags = 16;
  static constexpr s32 kEffectList = 7;
  // Ride step machine: 0 waiting for a landing, 1 carrying, 2 rider gone,
  // 10-11 one frame each after the motion's end, 12 docked, 13 on the lift.
  enum Step : u16 { kStepWait = 0, kStepCarry = 1, kStepAlone = 2, kStepEnd = 10, kStepDock = 12, kStepLift = 13,
                    kStepDone = 14 };

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOm0912_s119Tram* getTram() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void end() override;
  };
  class cActGo : public cActBase {
    ZE_DTI_DECLARE(cActGo)
  public:
    void start() override;
    void move() override;
    f32 mTimer = 0.0f;
    u8 mbAsked = 0;
  };
  // Registered, in no table.
  class cActReady : public cActBase {
    ZE_DTI_DECLARE(cActReady)
  };
  // The players' side: the player (owner) and the tram (partner), the
  // interpolator that carries him onto or off the roof.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    uPlayer* getPlayer() const;
    uOm0912_s119Tram* getTram() const;
    // One interpolator step on the player; false once it has ended.
    bool glide(uPlayer& player);
    virtual s32 stepEvent(uPlayer&, uOm0912_s119Tram&) { return kStateRunning; }
    cUnitHandle mpPlayer;
    cUnitHandle mpTram;
    cPosHokan mHokan;
    u8 mStep = 0;
    u8 mbValid = 0;
  };
  class cActPlFall : public cActPlBase {
    ZE_DTI_DECLARE(cActPlFall)
  public:
    static constexpr u32 kMotionFall = 0x14D, kMotionLand = 0x14E;
    void start() override;
    void end() override;
    s32 stepEvent(uPlayer& player, uOm0912_s119Tram& tram) override;
  };
  class cActPlJump : public cActPlBase {
    ZE_DTI_DECLARE(cActPlJump)
  public:
    static constexpr u32 kMotionJump = 0x146, kMotionLand = 0x14E;
    static constexpr f32 kJumpLandFrame = 45.0f;
    void start() override;
    void end() override;
    s32 stepEvent(uPlayer& player, uOm0912_s119Tram& tram) override;
  };

  // Where the players go (world units).
  static const ZeVector3 kFallPos, kFallAngles, kJumpPos, kJumpAngles, kEndPos;
  static constexpr f32 kFallLand[2] = {-222.58f, -291.79f};
  static constexpr f32 kJumpLand = -392.4f;
  static constexpr f32 kGlideTime = 0.1f;
  static ZeVector3 ledgeOf(s32 playerNo);
  // The landing frame of 0x14D by body (the male and female motion sets),
  // and how far below the player's height a landing height may lie: the
  // fall motion's root carries him down from the platform (264) onto the
  // roof, so the drop is allowed in full.
  static constexpr f32 kLandFrame[2] = {12.0f, 12.0f};
  static constexpr f32 kLandSlack = 600.0f;

  uOm0912_s119Tram();
  ~uOm0912_s119Tram() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 7; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 5; }
  void moveObject() override;
  // The host's decision on a press, and every member's side of it.
  void onRequest(s32 playerNo, s32 kind, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 kind, s32 refused) override;
  bool getOmFlag() const override { return mbArrived != 0; }

  static bool isStageOn();
  void showButton(s32 button);
  void removeButton(s32 button);
  // The elevator at the line's end, or null (then the tram neither flags it
  // nor docks on it).
  uOmElevator* findLift() const;
  uPlayer* getRider() const;
  static bool isJumping(const uPlayer& player);
  void stepRide();
  // Collision slot n (key 0) at the tram's matrix.
  void placeSlot(s32 n, bool reset);
  static void onPressFirst(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressSecond(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressJump(cUnit* owner, s32 slot, s32, s32, f32);

  u8 mbRide = 0;
  u8 mbArrived = 0;
  u16 mRideStep = kStepWait;
  s32 mRider = -1;
  f32 mTramSpeed = 0.5f;
  f32 mRideTimer = 0.0f;
  s32 mRideEffect = -1;
  cOmPromptRef mButton[kButtonNum];
  cOmZoneRef mZone[2];
  u8 mbLanded = 0;
  // Requests naming no player or no known kind, dropped.
  u32 mDroppedRequests = 0;
};
