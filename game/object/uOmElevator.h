// The elevator: a lift cage that is called, boarded and ridden. It waits
// closed or open, opens on a call prompt, takes players aboard through
// prompts, leaves once every main player is aboard (at least two), plays its
// ride with a scripted camera and a fade, and at the end asks the game flow
// for an area jump. Some cages go away and must be called back. The cage's
// push-out boxes are entered as stage collision every frame once ready, so
// the moving cage collides like the stage. Stage scripts drive it through
// its order set ("ElevatorSet", "ElevatorCamera"). The variant is the low
// byte of the class id. Sources: uOmElevator.cpp (records, set-up, frame,
// camera, requests), uOmElevatorActions.cpp (the eight actions and the
// players' ready and ride events).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "resource/cResourceRef.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "game/view/camera/uCameraCallback.h"
#include "geometry/ZeGeomOBB.h"
#include "geometry/collision/sCollisionNode.h"

class uPlayer;

class uOmElevator : public uObjModel {
  ZE_DTI_DECLARE(uOmElevator)
public:
  enum Action : s32 {
    kActClosed,
    kActOpenWait,
    kActOpenReady,
    kActOpen,
    kActGo,
    kActGoSecond,
    kActLeft,
    kActCalled,
    kActionNum
  };
  // Request kinds (the host decides them; see onRequest).
  enum Request : s32 {
    kReqBoard = 0,
    kReqLeave = 1,
    kReqCall = 64,
    kReqCallBack = 65,
    kReqReady = 240,
    kReqDepart = 241,
    kReqRefused = 242,
  };
  // "mStElevator" bits: the history of the cage.
  static constexpr u16 kStOpened = 0x1, kStDeparted = 0x2, kStStartOpen = 0x4, kStAway = 0x8;
  static constexpr u32 kZoneFlags = 0xb000010, kZoneClearFlags = 0xb000020, kZoneFlagShape = 0x200000;
  static constexpr u32 kPartnerZoneFlags = 0x9000010;
  static constexpr s32 kGroupPrompt = 33, kPromptFlags = 0x101, kButtonCall = 2, kButtonBoard = 93,
                       kButtonBoardSecond = 94, kButtonLeave = 57, kButtonCallBack = 71, kGroupLeave = 2;
  static constexpr u8 kCamNone = 100;
  enum CameraState : u8 { kCamIdle = 0, kCamStart = 1, kCamRunning = 2, kCamFinish = 10 };
  static constexpr u32 kCameraPriority = 8;
  static constexpr u32 kStatusCamera = 0x200, kStatusRiding = 0x1000000;
  static constexpr u32 kPlReadyMotion = 0x500;
  static constexpr f32 kRideLead = 2.0f, kRideLeadMissing = 1.0f, kFadeOutSec = 1.0f, kFadeInSec = 0.25f;
  static constexpr f32 kLeaveDelay = 0.5f, kBoardGlide = 0.1f, kPosLimit = 1e8f;
  static constexpr s32 kCarriedMax = 16;
  static constexpr u32 kEffectGroup = 20;
  // In this stage the departure removes every enemy, wherever it stands.
  static constexpr s32 kStageClearAll = 202;
  static constexpr s32 kSceneStateEvent = 7;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    void start() override;
    void move() override {}
    void end() override {}
    uOmElevator* getElevator() const { return mpElevator.get() ? mpElevator.get()->castTo<uOmElevator>() : nullptr; }
    cUnitHandle mpElevator;
    u8 mSub = 0;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
    cOmPromptRef mPrompt;
  };
  class cActOpenReady : public cActBase {
    ZE_DTI_DECLARE(cActOpenReady)
  public:
    void move() override { mSub = 1; }
  };
  class cActOpen : public cActBase {
    ZE_DTI_DECLARE(cActOpen)
  public:
    void move() override;
  };
  class cActGo : public cActBase {
    ZE_DTI_DECLARE(cActGo)
  public:
    void start() override;
    void move() override;
    void end() override;
    f32 mTimer = 0.0f;
  };
  class cActLeft : public cActBase {
    ZE_DTI_DECLARE(cActLeft)
  public:
    void start() override;
    void move() override;
    void end() override;
    cOmPromptRef mPrompt;
  };
  class cActCalled : public cActBase {
    ZE_DTI_DECLARE(cActCalled)
  public:
    void move() override;
    f32 mTimer = 0.0f;
  };
  // The players' side: the player and the elevator held weakly.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override { return getElevator() ? kStateRunning : kStateAborted; }
    uOmElevator* getElevator() const;
    uPlayer* getPlayer() const;
    cUnitHandle mpPlayer;
    u8 mSub = 0;
  };
  // Aboard, waiting for the departure.
  class cActPlReady : public cActPlBase {
    ZE_DTI_DECLARE(cActPlReady)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    cOmPromptRef mLeavePrompt;
    cOmPromptRef mPartnerPrompt;
    cOmZoneRef mPartnerZone;
    f32 mTimer = 0.0f;
    u8 mbLeaveDone = 0;
  };
  // Riding, parented to the cage.
  class cActPlWait : public cActPlBase {
    ZE_DTI_DECLARE(cActPlWait)
  public:
    void start() override;
    void end() override;
  };

  uOmElevator();
  ~uOmElevator() override;
  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void moveAfter() override;
  void preDelete() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  cFSMOrder* createFsmOrder() override;  // a cFSMOrderElevator bound to it
  void moveObject() override;
  void onRequest(s32 playerNo, s32 kind, s32 arg) override;
  void onNetEvent(s32 playerNo, s32 kind, s32 arg) override;

  // ---- Its own operations
  virtual s32 getBoardButton() const { return mAreaJump.mGoType == 0 ? kButtonBoard : kButtonBoardSecond; }
  virtual s32 getGoAction() const { return mAreaJump.mGoType == 0 ? kActGo : kActGoSecond; }
  // Entry n of the "rPos" boarding points placed by the cage's yaw round
  // its position; the player's own place without the entry, the origin
  // without the player.
  virtual ZeVector3 getBoardPos(s32 playerNo);
  virtual ZeVector3 getBoardAngle(s32 playerNo);
  virtual bool isBoardingOpen() const { return mActionNo == kActOpenWait; }
  static s32 isBoardingOpenTest(cUnit* owner, s32, s32);
  // "Play Camera" (idle: start; else finish) and "Finish Camera".
  void playCamera();
  void finishCamera();
  u32 getGoType() const { return mAreaJump.mGoType; }
  void setGoType(u32 type) { mAreaJump.mGoType = type; }
  // A unit parented to joint 1 (the cage) keeping its world place, and let
  // go again at its world place; positions only inside +-1e8.
  void attachToCage(uCoord& unit);
  // The same for any carrier: the unit parented to the carrier's joint (its
  // model matrix without that joint) keeping its world place.
  static void attachToJoint(uModel& carrier, s32 joint, uCoord& unit);
  static void detachFromCage(uCoord& unit);
  // Exactly one player engaged.
  bool isOnePlayer() const { return countPlayerBits() == 1; }
  // The centre of zone 1, else the cage's world position.
  const ZeVector3& getTargetPos() const override;

  // The zones of the cage's shapes 0-3 (ride zone 1 among them), following
  // the cage; a zone made already is kept.
  void createRideZones();
  // The shaft door's stage collision part and effect part on or off.
  void setLinkedAreas(bool on);
  // The move effect: the running one killed, effect n of the cage's own set
  // started at joint 1 unless n is -1; the open-effect byte is n == 1.
  void setMoveEffect(s32 n);
  // Stores the ride camera and resets the camera machine.
  void setMovePath(u8 type, s8 no, const ZeVector3& pos, const ZeVector3& target, f32 fov) {
    mRideCamera = RideCamera{type, no, pos, target, fov};
    mCameraProgress[0] = mCameraProgress[1] = 0;
    mCameraHandle = 0;
  }
  // The joint-1 world matrix (the cage's own without joint 1).
  const ZeMatrix& getCageMatrix();
  // Motion n of its own list on layer 0, held at its last frame.
  void holdMotionAtEnd(u32 n);
  // The ride's camera started and finished (its progress 1 and 10).
  void startCageMove() {
    if (mCameraProgress[0] == kCamIdle) playCamera();
  }
  void endCageMove() { finishCamera(); }
  // The players standing on the cage ride with it: its boxes are entered as
  // stage collision again at once, the rider node mask checked anew.
  void startPlayersRide() {
    mCollStage = 0;
    registerCollision();
  }
  // One frame of the camera machine.
  void stepCamera();
  // The departure's start: enemies and flagged items inside zone 2 removed.
  void clearCage();
  // Every present player rides; mines lying in zone 3 are carried.
  void boardEverybody();
  void releaseRiders();
  // The push-out boxes entered as stage collision (once every masked node
  // has its shape); answers how many were entered this frame.
  s32 registerCollision();
  static void onPressCall(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressCallBack(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressBoard(cUnit* owner, s32 slot, s32, s32, f32);
  static void onPressLeave(cUnit* owner, s32 slot, s32, s32, f32);
  static s32 cameraCallback(void* data, uCameraCallback::Request* request);
  cAreaHit* getZone(s32 n) const { return n >= 0 && n < 4 ? mZone[n].get() : nullptr; }

  struct AreaJump {
    u32 mGoType = 0;
    u32 mStageNo = 0;
    s32 mPosNo = 0;
    u8 mbSetSceNo = 0;
    s32 mSceNo = 0;
  };
  struct RideCamera {
    u8 mType = 0;
    s8 mNo = 0;
    ZeVector3 mPos{-90, 255, -90};
    ZeVector3 mTarget{0, 180, 0};
    f32 mFov = 60.0f;
  };

  AreaJump mAreaJump;
  s32 mScrDoorNo = -1;
  s32 mEffDoorNo = -1;
  // "mCallTime": seconds before a called-back cage returns.
  f32 mDelay = 5.0f;
  // The prompt lock byte: non-zero disables the cage's prompts.
  u8 mbStopped = 0;
  s32 mMoveEffect = -1;
  u8 mbOpenEffect = 0;
  // Set by a stage script that runs the elevator itself.
  u8 mbScript = 0;
  // Set while a unit riding onto the cage from outside (the tram of stage
  // 119) is on its way.
  u8 mbRideFlag = 0;
  RideCamera mRideCamera;
  // The camera state and its step byte.
  u8 mCameraProgress[2] = {};
  uCameraCallback::Handle mCameraHandle = 0;
  u8 mbCameraFirst = 0;
  u16 mStElevator = 0;
  // Bit n: push-out node n must have its shape before registration.
  u32 mCollMask = 0;
  u16 mCollStage = 0;
  // The model's joints are posed after the first move: the cage's boxes,
  // placed from its joint, wait for that (before it they stood at the
  // stage's origin and put out whoever started there).
  u8 mbCagePosed = 0;
  sCollision::Node mCollNode[4];
  ZeGeomOBB mCollObb[4];
  cOmZoneRef mZone[4];
  u8 mAboard[4] = {};
  cUnitHandle mCarried[kCarriedMax];
  s32 mCarriedNum = 0;
  cHavok mBody;
  cResourceRef mPosResource;
  mutable ZeVector3 mBoardTarget{0, 0, 0};
};

#define GW_ELEVATOR_CLASS(name)                     \
  class name : public uOmElevator {                 \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    name();                                         \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_ELEVATOR_CLASS(uOm08b0_ZP)
GW_ELEVATOR_CLASS(uOm08b1)
GW_ELEVATOR_CLASS(uOm08b0_ZM)
GW_ELEVATOR_CLASS(uOm08b2)
GW_ELEVATOR_CLASS(uOm08b5)
GW_ELEVATOR_CLASS(uOm08b6)
GW_ELEVATOR_CLASS(uOm08b7)
#undef GW_ELEVATOR_CLASS
