// Stage 103's platform: a physics-bodied lift the stage script sends up or
// down its shaft. It rests at the top (action 1) or the bottom (0); raising
// (3) and lowering (2) take 20 delta-time units, the shaft's guard collision
// (key 7) switching half way; while it rises the players' controls stop.
// While it rises player 0's camera shows every view a list camera of the
// stage's; raising ends when that list camera is done with the platform up,
// or past a total of 150 units whatever the camera does.
#pragma once

#include "core/math/ZeVector.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"

class uCameraCtrl;

class uOm08be : public uObjModel {
  ZE_DTI_DECLARE(uOm08be)
public:
  static constexpr u32 kKindId = 0x0608BE00;
  enum Act : s32 { kActBottom = 0, kActTop = 1, kActLower = 2, kActRaise = 3 };
  static constexpr f32 kX = -4265.415f, kZ = 2969.0742f;
  static constexpr f32 kBottomY = -997.4526f, kTopY = -734.65234f;
  static constexpr f32 kYaw = 1.5707964f;
  static constexpr u32 kGuardKey = 7;
  static constexpr f32 kTravel = 20.0f, kHalfway = 10.0f, kGiveUp = 150.0f, kRate = 0.05f;
  static constexpr s32 kSeMove = 0, kSeArrive = 1;
  // The main system's stop flags while it rises (stop kind 3), and its status bit.
  static constexpr u32 kStopFlags = 0x100000 | 0x80000000u | 0x20000 | 0x20000000;
  static constexpr u32 kStopKind = 3;
  static constexpr u32 kStatusRising = 0x200;
  // The stage camera list's entry the rise plays, and the scene state the
  // views take meanwhile.
  static constexpr s32 kListCamera = 3;
  static constexpr s32 kSceneStateEvent = 7;
  // While it rises it is exempt from the stop's suspend and hide
  // (uPawn::mExemptFlags): the suspend flag among the stop flags above
  // would freeze the ride itself.
  static constexpr u8 kPlatformFlagBits = kExemptSuspend | kExemptHide;
  // The bottom rest moves a player standing off the platform (x above
  // -4315 or y below -1100) to these places, player 0 and player 1.
  static constexpr f32 kOffX = -4315.0f, kOffY = -1100.0f;

  uOm08be() = default;
  ~uOm08be() override;
  uOm08be(const uOm08be&) = delete;
  uOm08be& operator=(const uOm08be&) = delete;

  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 7; }
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }

  static ZeVector3 bottom() { return ZeVector3(kX, kBottomY, kZ); }
  static ZeVector3 top() { return ZeVector3(kX, kTopY, kZ); }
  // The shaft's guard collision on or off (nothing without a stage).
  static void setGuard(bool on);
  // Whether the guard is on at the timer: raising up to 10, lowering past it.
  static bool guardOn(bool raising, f32 timer) { return raising ? timer <= kHalfway : timer > kHalfway; }
  // The platform's place at the timer.
  static ZeVector3 placeAt(bool raising, f32 timer);
  // The bottom rest's moves of players 0 and 1.
  static void clearPlayersOff();
  void stopPlayers(bool on);
  // Player 0's camera controller; null without one.
  static uCameraCtrl* playerCamera();
  // The rise's camera: the views saved and player 0's camera in every one,
  // its list camera started; false without a camera controller.
  static bool startRideCamera();
  // The views put back, the players free and the exemption cleared.
  void restoreCameras();

  cHavok mHavok;
  s32 mLowerEffect = -1;
};

class cOm08beActStatic : public cAction {
  ZE_DTI_DECLARE(cOm08beActStatic)
public:
  void start() override;
};
class cOm08beActDynamic : public cAction {
  ZE_DTI_DECLARE(cOm08beActDynamic)
public:
  void start() override;
  void move() override;
  void end() override;
  f32 mTimer = 0.0f;
  s32 mDirection = 0;  // the argument: 1 raise, 0 lower
  u8 mbArrivalSe = 0;
  u8 mbStopped = 0;
  u8 mbCamera = 0;  // the rise's camera is up (not yet restored)
  u8 mbCameraDone = 0;  // its list camera has ended
  f32 mTotal = 0.0f;
};
