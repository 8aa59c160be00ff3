// The lever lift (object 0x0944): a switch whose model is both the lever and
// the lift platform. A player pulls the lever (the switch's prompt and press
// event); the lift then rides up or down with a motion, its floor carried by
// a moving part of the stage collision that follows the platform (joint 2).
// Four stage collision keys model the floor at the bottom, at the top and on
// the way. One player at a time: the host reserves the lift for the puller.
#pragma once

#include "game/object/uOmSwitch.h"

class uOm0944 : public uOmSwitch {
  ZE_DTI_DECLARE(uOm0944)
public:
  static constexpr u32 kKindId = 0x0608bc05u;
  enum Act : s32 {
    kActWaitToUp = 0,  // at the bottom
    kActWaitToDown = 1,  // at the top
    kActDisabled = 2,
    kActLeverOn = 3,
    kActLiftUp = 4,
    kActLiftDown = 5,
    kActNum
  };
  // Switch states written.
  enum State : u8 { kStateTop = 0, kStateBottom = 1, kStateGoingUp = 2, kStateGoingDown = 3 };
  enum Floor : s32 { kFloorBottom, kFloorTop, kFloorTravel };
  static constexpr s32 kPlatformJoint = 2;
  static constexpr u32 kZoneFlags = 0x0B000030;
  static constexpr s32 kZoneKind = 5;
  static constexpr s32 kEffectList = 311;
  static constexpr u32 kEffectRest = 18, kEffectUp = 16, kEffectDown = 17;
  static constexpr u32 kMotionPull = 1, kMotionRelease = 2, kMotionNoRelease = 3, kMotionUp = 8, kMotionDown = 9,
                       kMotionLeverRest = 0;
  // With the mode byte at this value a pull plays its motions and no ride starts.
  static constexpr u8 kModeNoRide = 1;

  class cActWaitToUp : public uOmSwitch::cActWaitToOn {
    ZE_DTI_DECLARE(cActWaitToUp)
  public:
    void start() override;
    void move() override {}
    void end() override;
  };
  class cActWaitToDown : public uOmSwitch::cActWaitToOn {
    ZE_DTI_DECLARE(cActWaitToDown)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActSwitchOn : public uOmSwitch::cActSwitchOn {
    ZE_DTI_DECLARE(cActSwitchOn)
  public:
    void start() override;
    void move() override;
    s32 mTarget = 0;
  };
  class cActLiftUp : public uOmSwitch::cActBase {
    ZE_DTI_DECLARE(cActLiftUp)
  public:
    void start() override;
    void move() override;
    // The ride's state, effect, motion and the action it ends in.
    virtual u8 rideState() const { return kStateGoingUp; }
    virtual u32 rideEffect() const { return kEffectUp; }
    virtual u32 rideMotion() const { return kMotionUp; }
    virtual s32 endAction() const { return kActWaitToDown; }
    u8 mRideStep = 0;
  };
  class cActLiftDown : public cActLiftUp {
    ZE_DTI_DECLARE(cActLiftDown)
  public:
    u8 rideState() const override { return kStateGoingDown; }
    u32 rideEffect() const override { return kEffectDown; }
    u32 rideMotion() const override { return kMotionDown; }
    s32 endAction() const override { return kActWaitToUp; }
  };

  uOm0944();
  ~uOm0944() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 6; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActNum; }
  void moveObject() override;
  void onRequest(s32 playerNo, s32 type, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 type, s32 accepted) override;

  // The stage collision keys switched for a floor state.
  void setFloor(Floor floor);
  // The moving floor (key 1) of slot n at the platform joint.
  void placeMovingFloor(s32 slot, bool reset);
  // Effect n of the lift's stage list: on the platform joint, or at the origin.
  s32 spawnEffect(u32 n, bool onJoint);

  // Stage collision keys: 1 moving floor, 2 bottom floor, 3 top floor, 4 the
  // moving state's part.
  s32 mKey[4] = {1, 2, 3, 4};
  cOmZoneRef mLiftZone;
  u8 mbAttrDone = 0;
  // 1 the ride goes up, 0 down.
  s32 mDirection = 0;
  // Set by stage scripts ("mMode"): kModeNoRide keeps the lift where it is.
  u8 mMode = 0;
  // Requests naming no player, dropped.
  u32 mDroppedRequests = 0;
};
