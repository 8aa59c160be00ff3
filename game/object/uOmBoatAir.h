// The ridable motor boat: two players ride it, one driving, one riding with
// the weapon drawn. It floats on the water, is steered through its embedded
// driving model, crashes into walls and keeps both co-op machines in step
// with its owner's state message. `uOm1306` is the class stages place.
#pragma once

#include "game/net/cNetRecordObjModel.h"
#include "game/object/cVehicle.h"
#include "game/object/uObjModel.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/cResourceRef.h"

class cActionButton;
class cAreaHit;
class uCameraCtrl;
class uPlayer;
class uSoundEngine;

class uOmBoatAir : public uObjModel {
  ZE_DTI_DECLARE(uOmBoatAir)
public:
  static constexpr s32 kPointNum = 16;
  static constexpr f32 kRideHeight = 11.34f;
  // Stage numbers with the boat's own placement and ride-off rules.
  static constexpr s32 kStageRiver = 200, kStageRiverB = 208;
  // `mShared`[0]: the ridden bit and the point number in bits 12-15.
  static constexpr u32 kRiddenBit = 0x100;
  static constexpr u32 kPointShift = 12;
  // `mStopFlags`: a ride-on, ride-off, seat change or crash runs (prompts
  // off); a rider is inactive (no damage).
  static constexpr u32 kStopBusy = 0x1, kStopRiderInactive = 0x2;
  // The object spare word's death mark, set by the die action.
  static constexpr u32 kDeathMark = 0x80000000u;
  // Seat bits in a rider's object-state word.
  static constexpr u32 kSeatDriverBit = 0x20, kSeatPassengerBit = 0x10;
  // A rider's status bit: its boarding, leaving or seat-change motion ended.
  static constexpr u32 kRiderDoneBit = 0x800000;
  // The extra drag while the hull scrapes a wall.
  static constexpr f32 kScrapeDrag = 0.5f;
  // The ride off waits this long for its riders before unboarding them.
  static constexpr f32 kRideOffLimit = 10.0f;
  // The frame of the ride-off motion at which the riders jump off.
  static constexpr f32 kRideOffReleaseFrame = 90.0f;
  // Object action rows.
  enum Action : s32 {
    kActWait = 0,
    kActRideOn = 1,
    kActRideOff = 2,
    kActDamage = 3,
    kActDie = 4,
    kActCrash0 = 5,  // rows 5-10: crash arguments 0-5
    kActChange = 11,
    kActCrash6 = 12,  // rows 12-14: crash arguments 6-8
    kActionNum = 15,
  };
  static_assert(kActionNum == cNetRecordObjModel::kBoatActionNum);
  // The crash argument a row runs (-1: not a crash row).
  static s32 crashArgumentOf(s32 action);
  // Per crash argument: the layer-3 frame from which the boat drives again,
  // the crash motion and the end frame (-1: the motion's end).
  struct CrashRow {
    f32 mResumeFrame;
    s32 mMotion;
    f32 mEndFrame;
  };
  static const CrashRow kCrashRows[9];

  // The stage placement tables: A (restart and ride-off point) and B (where
  // the riders board); positions at the ride height, angles (0, yaw, 0).
  struct Placement {
    ZeVector3 mPos;
    ZeVector3 mAngle;
  };
  static Placement startPlacement(s32 point);
  // Puts the boat at a placement (position guarded); on stage 200 the
  // set-up does so at the start placement of its area's point.
  void placeAt(const Placement& at);
  static Placement boardPlacement(s32 point);
  static const s32 kCheckPointTable[kPointNum];
  static const s32 kExitPosTable[kPointNum];
  // After leaving at a point: players 0 and 1 to the stage's start-position
  // record (row 2, column 0) its exit entry names, in action 0; nothing for
  // an entry of -1 or a record the stage lacks.
  static constexpr s32 kExitGroup = 2, kExitArea = 0;
  static void placeAtExit(s32 point);
  static constexpr s32 kPointFlagBase = 40;
  // The point number of the live game information's area number: the first
  // equal entry of the check point table, 7 when none is.
  static s32 pointForArea(s32 area);
  static s32 pointFlagOf(s32 point) { return kPointFlagBase + point; }
  // Game flags up while the riders board (201) and while they leave (200,
  // beside the point's own flag).
  static constexpr u32 kBoardingFlag = 201, kLeavingFlag = 200;

  // A wall contact: `yawDeg` the direction the push-out came from relative
  // to the heading. Answers the crash row, or kWallScrape.
  static constexpr s32 kWallScrape = -1;
  static s32 wallOutcome(f32 yawDeg, bool fast);
  // |velocity| above 0.7 x the model's forward limit.
  bool isFast() const;

  // The boat's own effects (4/19/6/n): the splash on landing (4) and after a
  // crash (6), the wake by drive state. Answers the handle, -1 none.
  static constexpr u32 kEffectSplash = 4, kEffectCrashSplash = 6;
  s32 spawnBoatEffect(u32 n);
  // The key of effect n of the boat's own list (object 0x1306) whatever
  // class placed it.
  static sNoxEffect::EffectKey effectKeyOf(u32 n);
  // The wake (the wait and crash actions' step): ended while the hull rests
  // on nothing; made anew for a new drive state once its timer ran out, on
  // landing, or when refreshed.
  void updateWake(f32 dt);
  // The wake ended (handle -1, state 0, timer 1.0), or the idle wake anew
  // (state 1, timer 1.0).
  void endWake();
  void spawnIdleWake();
  static constexpr f32 kWakeHold = 1.0f;
  s32 mWakeEffect = -1;
  u8 mWakeRefresh = 0;
  s32 mWakeState = 0;
  f32 mWakeTimer = 0.0f;
  u8 mbLanded = 0;  // the hull came down on water this frame
  u32 mSplashCount = 0;

  // On stage 200 the computer partner at the wheel says its line once
  // (game flag 70 up); a player at the wheel, or no one, takes the flag
  // down. Stage 200 hides the boat while game flag 30 is up.
  static constexpr u32 kPartnerLineFlag = 70, kHideFlag = 30;
  static constexpr u32 kPartnerLineBlockBit = 0x8;
  void stepPartnerLine();
  // The routine's dispatch, with the stage-200 hide flag read first.
  void moveObject() override;
  // The pawn's, and the wake is made anew on the next step.
  void clearHitFlag() override {
    uObjModel::clearHitFlag();
    mWakeRefresh = 1;
  }

  // The engine sound: the smoothed throttle toward the wanted value, and the
  // sound unit's control value of it.
  static f32 wantedEngineThrottle(const cVehicle& vehicle);
  static f32 smoothEngineThrottle(f32 current, f32 wanted, f32 dt);
  static f32 engineValue(f32 throttle) {
    const f32 t = throttle < 0.0f ? -throttle : throttle;
    return (1.0f - t) * 0.05f + t * 0.9f;
  }
  // Propeller turn in radians per second at throttle 1 (twelve turns).
  static constexpr f32 kPropellerRate = 75.398224f;
  // The wake effect's entry for a drive state (4/19/6/n), -1 for none.
  static s32 wakeEntryOf(s32 state);
  // Ramming: the attack node's hit parameter in a drive state, 0 off.
  static s32 ramParamOf(s32 state);
  // Steering pose: weights of motion layers 0-2 and the rudder joints'
  // target yaw in radians for a steer view value.
  struct SteerPose {
    f32 mWeight[3];
    f32 mRudderYaw;
  };
  static SteerPose steerPoseOf(f32 steer);
  // Hull attitude targets (degrees) for a drive state and yaw rate.
  static f32 hullPitchOf(s32 state);
  static f32 hullRollOf(s32 state, f32 yawRate);

  // The cruise motions' blend for the distance measure of a frame: layer 3
  // gets 1 - mWeight, layer 4 mWeight, both the speed factor.
  struct CruiseBlend {
    f32 mWeight, mSpeed;
  };
  CruiseBlend cruiseBlendOf(f32 dist) const;
  // The hull's pitch and roll (degrees) one frame toward the drive state's
  // targets: the pitch closes min(4 dt, 1) of its gap, the roll 2 dt.
  void stepHullAttitude(f32 dt, f32* pitchDeg, f32* rollDeg) const;

  // The drive's frame on the boat itself: the ram (attack node 0 with its
  // drive state's hit parameter, a struck unit other than a player sounding
  // entry 32), the rudders turned toward the steer pose, the hull's attitude.
  void updateRamAttack();
  void stepRudders(f32 steer, f32 dt);
  void stepHull(f32 dt) { stepHullAttitude(dt, &mHullPitch, &mHullRoll); }
  // The motions, then the poses above on their joints (the hull's joint 0
  // keeps the motion's yaw, the rudders 3 and 4 its pitch and roll) and the
  // propeller's turn about joint 6's local Z.
  void updateMotion() override;
  void applyJointPoses();
  static constexpr s32 kHullJoint = 0, kRudderJoints[2] = {3, 4}, kPropellerJoint = 6;
  static constexpr u32 kRamNode = 0, kRamValue = 16;
  static constexpr s32 kRamSe = 32;
  f32 mHullPitch = 0.0f, mHullRoll = 0.0f;  // degrees
  f32 mRudderYaw = 0.0f;                    // radians

  // The wait action's drive: the model's horizontal step with the scrape's
  // drag (or the one given); the guarded position and the heading are taken.
  void driveStep(f32 dt) { driveStep(dt, mScrapeFlag ? kScrapeDrag : 0.0f); }
  void driveStep(f32 dt, f32 drag);
  // The update's vertical step on the stage below; answers true on the
  // frame the hull comes down on water (the splash).
  bool floatStep(f32 dt, const ZeVector3& previous);
  // The wall test after the push-out: `beforePushOut` the position before
  // it, `touched` whether a cylinder reported a contact. Sets the scrape
  // flag or answers the crash row to request (-1 none).
  s32 testWall(const ZeVector3& beforePushOut, bool touched);

  // The wall test's outcome taken: a crash row is requested here and, on
  // the machine that drives the boat, its state goes to the others.
  s32 takeWallContact(const ZeVector3& beforePushOut, bool touched);

  // Requests and their outcomes. Types: 0 ride on (1 waiting for the
  // partner), 2 cancel it; 10 ride off; 20 change seats (21 waiting), 22
  // cancel it.
  enum Request : s32 {
    kReqRideOn = 0,
    kReqRideOnReady = 1,
    kReqRideOnCancel = 2,
    kReqRideOff = 10,
    kReqChange = 20,
    kReqChangeReady = 21,
    kReqChangeCancel = 22,
  };
  // On the host (or offline): decides, runs the outcome here at once and
  // broadcasts it.
  void onRequest(s32 a, s32 type, s32 arg) override;
  // On every member, only while waiting (action 0) and for a valid player.
  void onNetEvent(s32 a, s32 type, s32 arg) override;
  s32 getEngagedCount() const;

  // The riders by the seat bits of `mPlayerMask` (null for an empty slot).
  uPlayer* getDriver() const;
  uPlayer* getPassenger() const;
  // A rider the ride actions wait for no longer: none, done (kRiderDoneBit),
  // or running no event action (no boarding motion to wait for).
  static bool isRiderDone(const uPlayer* rider);
  // Boarding: the ridden bit, both riders seated (driver in its wait 106,
  // passenger in 0), the driver's ride camera, the boat waiting again with
  // the driver as partner. Seat change: the seats swap first. Leaving: both
  // riders dropped ashore and sent to 0; `requestWait` false leaves the
  // boat's own action as it is (the ride off ending).
  void boardBoth();
  void unboardBoth(bool requestWait = true);
  void swapSeats();
  // Seat 0 drives, seat 1 rides behind at kPassengerSeat.
  void attachRider(uPlayer* rider, s32 seat);
  void detachRider(uPlayer* rider, s32 seat);
  static constexpr f32 kPassengerSeatY = 38.77f, kPassengerSeatZ = 138.27f;
  // The driver's vehicle camera on the boat: priority 3, its targets,
  // eyes, fields of view and smoothing.
  static constexpr f32 kCameraFov = 50.0f, kCameraTransSmooth = 0.9f, kCameraOffsetSmooth = 0.1f;
  static ZeVector3 cameraTargetOffset() { return ZeVector3(-10, 95, 500); }
  static ZeVector3 cameraEyeOffset() { return ZeVector3(-40, 230, -190); }
  void setupRideCamera(uPlayer* driver);
  void removeRideCamera();
  cUnitRef<uCameraCtrl> mpRideCamera;
  // The boat's and the driver's drive inputs zeroed, and the driver's sync
  // record told.
  void resetDriveInput();
  rMotionList* getRiderMotionList() const { return mpMotionList[1]; }

  // The prompts of every player slot: two ride-on boxes beside the hull,
  // ride off and change seats.
  void createPrompts();
  void releasePrompts();
  static constexpr s32 kPromptKindZone = 5;
  static constexpr u32 kPromptZoneFlags = 0xb200010;
  static constexpr f32 kPromptSideOffset = 115.0f, kPromptHalfHeight = 100.0f, kPromptHalfLength = 320.0f;
  static constexpr f32 kPromptReach = 150.0f, kPromptAngleDeg = 80.0f;
  static constexpr s32 kRideOnCategory = 33, kRideOnMode = 3, kRideOnCaption = 33;
  static constexpr s32 kRideOffCategory = 2, kRideOffMode = 2, kRideOffButton = 257, kRideOffCaption = 34;
  static constexpr s32 kChangeCategory = 16, kChangeMode = 2, kChangeCaption = 142;
  cActionButton* mRideOnPrompt[4][2] = {};
  cAreaHit* mRideOnZone[4][2] = {};
  cActionButton* mRideOffPrompt[4] = {};
  cActionButton* mChangePrompt[4] = {};
  static s32 canRideOn(cUnit* owner, s32 slot, s32 argument);
  static s32 canRideOff(cUnit* owner, s32 slot, s32 argument);
  static s32 canChangeSeat(cUnit* owner, s32 slot, s32 argument);
  static void onRideOnButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  static void onRideOffButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  static void onChangeButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  static void onRideOnCancelButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  static void onChangeCancelButton(cUnit* owner, s32 slot, s32 first, s32 second, f32 third);
  // On stages 200 and 208 the driver leaves only inside one of the
  // scenario's first 16 areas: the first one holding the boat, -1 none.
  s32 findRideOffArea() const;
  static bool isRiverStage();

  // The hit check of the main step: a counted hit asks for crash 14 (the
  // flagged big hit) or 12. Answers the row requested, -1 none.
  static constexpr u32 kHitBigFlag = 0x200000;
  // The flag word the hull's damage shapes get at init.
  static constexpr u32 kHullDamageFlags = 0x20000;
  s32 checkDamage(f32 dt);
  // Every session player ready and the main system's stop bit 31 clear:
  // the hit check and the wall test run only then.
  static bool isPlayRunning();
  // The engine sound's smoothed throttle and the control value given to the
  // sound unit, and the propeller's turn (radians, about local Z). A
  // stopped sound starts again while the boat is active, drawn and visible,
  // and a playing one stops while it is not; a sound that is off (before
  // the riders board, after they leave) stays off.
  void stepEngine(f32 dt);
  f32 mThrottleSound = 0.0f;
  f32 mEngineValue = 0.0f;
  f32 mPropellerAngle = 0.0f;
  enum EngineSound : u8 { kEngineOff = 0, kEngineStopped = 1, kEnginePlaying = 2 };
  u8 mEngineSoundState = kEngineOff;
  u8 mbEngineSmoothing = 1;
  // The engine sound unit on the hull's joint 0, made at init when the boat
  // was given its engine-sound resource; the boat steps and deletes it.
  uSoundEngine* mpSoundEngine = nullptr;
  cResourceRef mEngineResource;
  void createEngineSound();
  // The riders boarded (playing) and left (off).
  void startEngineSound();
  void stopEngineSound();
  // The engine-sound resource is kept for the sound unit; the rest goes to
  // the object base.
  bool setResource(cResource* resource, s32 index) override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return kResourceNum; }
  static constexpr u32 kResourceNum = 8;
  // The third pass: a rider down or in an event zeroes the drive and keeps
  // the boat from harm.
  void moveLast() override;
  // The push-out (after the first update), the object base's update, the
  // stage's deck collision onto the hull, then the vertical step on the
  // water or the ground below.
  void update() override;
  // The stage's movable collision part (slot 1, key 0) placed at the world
  // matrix of the hull's joint 0, so that it rides with the boat.
  static constexpr s32 kDeckCollisionSlot = 1;
  static constexpr u32 kDeckCollisionKey = 0;
  void followHullCollision(class aStageBase* stage);
  // The boat's own push-out runs in its update, not the pawn's step.
  void applyMove() override {}
  // The push-out: out of other units, then the three stage cylinders in
  // turn (the pawn's own ahead, two more amidships and behind); x and z
  // taken, the height kept. Answers whether a cylinder touched a wall.
  bool pushOut();
  void setupPushOut();
  // The stage push-out held while the riders leave (nothing pushed, no wall
  // test) until riders board again.
  void setPushOutRestart(bool on) { mScrAdj.mbSleep = on; }
  static constexpr f32 kAdjRadius = 100.0f, kAdjHeight = 200.0f, kAdjDrop = -85.0f;
  static constexpr f32 kAdjAhead = 230.0f, kAdjBehind = -210.0f;
  static constexpr f32 kAdjSlopeDeg = 30.0f, kAdjStep = 25.0f;
  static constexpr f32 kAdjProbeTop = 30.0f, kAdjProbeBottom = -15.0f, kAdjSweepDrop = -15.0f;
  static constexpr u32 kAdjWallFlag = 4;
  cScrAdj mScrAdjMid;
  cScrAdj mScrAdjBack;
  u8 mbFirstUpdate = 1;
  u8 mbWallTouched = 0;
  ZeVector3 mBeforePushOut{0, 0, 0};
  ZeVector3 mPrevFramePos{0, 0, 0};
  u8 mbHasPrevFrame = 0;
  // Players 0 and 1 lose their engaged bits and ready marks (the ride
  // actions' ends).
  void releaseRiders();

  uOmBoatAir();
  ~uOmBoatAir() override;
  // Before the boat is deleted (and by its destructor): the riders put
  // ashore, the wake ended, the prompts removed, the engine sound unit
  // deleted, the actions cleared.
  void preDelete() override;
  bool setupObject() override;
  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  // The action step, then the end of a boat the die action marked.
  void stepActionHook() override;

  bool isRidden() const { return (mShared[0] & kRiddenBit) != 0; }
  s32 getPointNo() const { return s32(mShared[0] >> kPointShift & 0xf); }
  // A point above 15 is not taken.
  bool setPointNo(s32 point);
  s32 getDriverNo() const { return mPlayerMask >> 4 & 3; }
  s32 getPassengerNo() const { return mPlayerMask >> 6 & 3; }
  bool isIdle() const { return mVehicle.mState == cVehicle::kStateIdle; }
  // Every position the boat writes goes through this guard.
  bool setGuardedPos(const ZeVector3& pos);

  // The owner's state message (object type 10) and its receiving side.
  cNetRecordObjModel::Message makeStateMessage(u8 member) const;
  void takeState(const cNetRecordObjModel::Message& message);

  u8 mScrapeFlag = 0;
  f32 mCruiseMotionSpeed = 6.0f;
  f32 mCruiseFullDist = 10.0f;
  f32 mCruiseBlendDist = 0.04f;
  cVehicle mVehicle;
  u32 mStopFlags = 0;
  u8 mRideOffSignal = 0;  // set when the riders jump off
  u8 mReady[4] = {};      // per player: waiting for the partner
};

// The boat stages place.
class uOm1306 : public uOmBoatAir {
  ZE_DTI_DECLARE(uOm1306)
public:
  static constexpr u32 kKindId = 0x06130600u;
};
