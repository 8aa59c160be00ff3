// The armed jeep of the vehicle stages. In stage 109 it hangs on the first of
// two invisible path models that play its route, the players stand on its
// two guns, button prompts stop it at three places and a truck rams it; in
// stage 111 it only carries the players on its guns. It owns its parts
// (path models, roof, shield, antenna, driver, guns, the seats' vehicle
// HUDs), counts its life into the retry's game flags, and pushes the
// players' and guns' event actions (uOmJeepEvents.cpp). Its 33 actions are
// in uOmJeepActions.cpp. Enemies ask whether one is on the stage
// (sObjModel::getJeep) and aim at getTargetPos.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "game/pawn/work/cEventAct.h"
#include "resource/cResourceRef.h"

class aS109;
class aStageBase;
class uIdCockpit01;
class uPlayer;
class uSoundEngine;
class uWpGunEmpJeep;
class SCE_AH_LIST;
class AreaHitShape;
class uModel;

// The path model the jeep makes to play its route (invisible).
class uOmJeepRail : public uObjModel {
  ZE_DTI_DECLARE(uOmJeepRail)
public:
  void init() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 2; }
};
class uOm001f : public uOmJeepRail {
  ZE_DTI_DECLARE(uOm001f)
public:
  static constexpr u32 kKindId = 0x06001f01u;
};

// The roof, the gun shield and the antenna: drawn in shadow group 3.
class uOmJeepRoof : public uObjModel {
  ZE_DTI_DECLARE(uOmJeepRoof)
public:
  void init() override;
  void initRenderFlags() override;
};
class uOm131b : public uOmJeepRoof {
  ZE_DTI_DECLARE(uOm131b)
public:
  static constexpr u32 kKindId = 0x06131b00u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 1; }
};
class uOmJeepCover : public uObjModel {
  ZE_DTI_DECLARE(uOmJeepCover)
public:
  void init() override;
  void initRenderFlags() override;
};
class uOm131c : public uOmJeepCover {
  ZE_DTI_DECLARE(uOm131c)
public:
  static constexpr u32 kKindId = 0x06131c00u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 1; }
};
class uOmJeepAntenna : public uObjModel {
  ZE_DTI_DECLARE(uOmJeepAntenna)
public:
  void init() override;
  void initRenderFlags() override;
};
class uOm131d : public uOmJeepAntenna {
  ZE_DTI_DECLARE(uOm131d)
public:
  static constexpr u32 kKindId = 0x06131d00u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 1; }
};
class uOmJeepDriver : public uObjModel {
  ZE_DTI_DECLARE(uOmJeepDriver)
public:
  void init() override;
  static constexpr u32 kKindId = 0x06d00300u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 1; }
};
// An empty helper record of the family: no members, no behaviour.
class cJeepSub : public ZeObject {
  ZE_DTI_DECLARE(cJeepSub)
};

class uOmJeep : public uObjModel {
  ZE_DTI_DECLARE(uOmJeep)
public:
  static constexpr s32 kSeatNum = 2;
  static constexpr s32 kActionNum = 33;
  static constexpr s32 kNoPending = 33;
  static constexpr s32 kLifeMax = 3500;
  static constexpr u32 kHitTarget = 0xffff0dffu, kHitGroup = 15;
  static constexpr s32 kStageRoute = 109, kStageRide = 111;
  static constexpr u32 kRailLine = 2, kPartLine = 12, kGunLine = 9;
  static constexpr u32 kUnitFlagJeep = 0x200000u;
  // Parts of draw group 4 (the cut-scene's) instead of group 1.
  static constexpr u32 kUnitFlagPartSet = 0x40000u;
  static constexpr u32 kUnitFlagEffectDraw = 0x800u;
  static constexpr u32 kEndRequest = 0x80000000u;  // bit 31 of mObjState
  static constexpr f32 kEngineSpeed = 1900.0f;
  static constexpr s32 kEffectNum = 5;
  enum EffectSlot : s32 { kEffectRoute, kEffectBurning, kEffectRoute2, kEffectRam, kEffectStage };
  // The answers of the button prompts, per player slot.
  enum Answer : u8 { kAnswerNone, kAnswerPressed, kAnswerMissed };
  static constexpr s32 kBurningLife = 1000;
  // Game flags 57-61: the retry's life shares (57 the lowest).
  static constexpr u32 kFlagLife10 = 57, kFlagLife30 = 58, kFlagLife50 = 59, kFlagLife60 = 60, kFlagLife90 = 61;
  static constexpr u32 kStatusDamageOff = 0x80000000u, kStatusJeepDead = 0x20000000u;
  static constexpr f32 kCoordLimit = 1.0e8f;

  // Action numbers.
  enum Act : s32 {
    kActWait = 0, kActDrive = 2, kActDamage = 3, kActDamageFire = 4, kActDie = 5, kActBtn6 = 6, kActBtn7 = 7,
    kActBtn8 = 8, kActRouteStart = 9, kActRoute1 = 10, kActRoute2 = 11, kActRoute3 = 12, kActRestart = 13,
    kActResult14 = 14, kActEv00 = 20, kActTruck21 = 21, kActTruck22 = 22, kActTruck23 = 23, kActEv01 = 24,
    kActBarricade = 25, kActDeadFall = 26, kActContinue5 = 27, kActContinue6 = 28, kActRide = 29,
    kActDrive30 = 30, kActDamageYoro = 31, kActContinue7 = 32,
  };

  uOmJeep();
  ~uOmJeep() override;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  // Set-up steps 2-11: the stage area taken (aS109 puts the jeep on its
  // route), then the parts, guns, engine and life.
  void takeStageArea(aStageBase* stage);
  void setUpParts();
  // The hook before deletion: removes the parts, guns and HUDs it made
  // (once; the destructor runs it for a jeep no manager deleted).
  void destroy();
  void preDelete() override { destroy(); }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 8; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  bool setResource(cResource* resource, s32 index) override;
  void initRenderFlags() override;
  void update() override;
  bool damage(s32 points, f32 timer) override;
  void moveObject() override { moveRoutine(); }
  void routineMain() override;
  bool setupObject() override;
  // The frame once running: HUDs (first), speed, the stage's jeep point, the
  // engine, the action, the damage check and reaction, the end request.
  void step();
  void onRequest(s32 player, s32 kind, s32 c) override;
  // The players' seats: a body-type player takes seat 1 (gun 2).
  static s32 seatOf(const uPlayer& player);

  // The aim point: joint 2 of path model 2 (90 frames ahead of the jeep),
  // zero when that joint is unmapped, the jeep's own place without it.
  const ZeVector3& getTargetPos() const override;
  mutable ZeVector3 mAimPos{0, 0, 0};
  void setRideMode(s32 mode);
  void endEffect(s32 n);
  void killEffect(s32 n);
  s32 spawnEffect(u32 no, const ZeVector3& offset = ZeVector3(0, 0, 0));
  // Into the slot when it is empty.
  void spawnEffectInto(s32 slot, u32 no);
  u8 getAnswer(s32 player) const;
  void clearAnswers();
  void playEngineCurve();
  void stopEngineCurve();
  void enableDamageNode(s32 value);
  void enableAllDamage(bool on) { mHit.enableAllDamageNodes(on, 0, 0); }
  void mountGunners();
  static void pressCallback(cUnit* unit, s32 player, s32 first, s32 second, f32 third);

  // The life share into game flags 57-61 (stage 109 only), and back: the
  // life a retry starts with.
  static void recordLifeFlags(s32 life, s32 lifeMax);
  static f32 retryLifeShare();
  void recordLife() { if (isRouteStage()) recordLifeFlags(mLife, mLifeMax); }
  static bool isRouteStage();
  static bool isRideStage();
  static bool isHostHere();
  // The damage check: whether a new hit is taken (and the truck's pending
  // ram on the way); the reaction applies it.
  bool checkDamage();
  void reactToDamage();
  // The points a pending ram takes (200 for 21 and 22, all for 23), and the
  // action it becomes: the fall when the points would kill.
  static s32 pendingDamage(s32 pending, s32 lifeMax);
  // Entry 0-2 of area-hit list 0 holding joint 0 of the jeep asks for its
  // prompt; on the host and on the route only.
  void checkButtonZones();
  static s32 findZone(const SCE_AH_LIST& list, const ZeVector3& point, f32 yaw);
  // The same over the three zones' shapes (a null shape holds nothing).
  static s32 findZoneIn(const AreaHitShape* const (&shapes)[3], const ZeVector3& point, f32 yaw);
  void trackSpeed();
  void startBurningCheck();

  uWpGunEmpJeep* getGun(s32 n) const;
  uObjModel* getRail(s32 n) const;
  uObjModel* getRoof() const;
  uObjModel* getCover() const;
  uObjModel* getAntenna() const;
  uObjModel* getDriver() const;
  // The stage's event motion list into slot 15 of a unit (with a stage).
  void useStageMotions(uModel* model) const;
  void playStream(s32 no);
  void fadeStream(s32 no);
  void stopStream(s32 no);
  // The path models to a route point, playing a motion from `frame`
  // (the second 90 frames ahead).
  void driveRails(const ZeVector3& pos, u32 motion, f32 frame, u16 attr, bool refresh);

  uIdCockpit01* getHud(s32 seat) const;
  // Makes the two seats' HUDs once: seat n for player slot n.
  void makeHuds();

  // ---- The players' and guns' event actions (uOmJeepEvents.cpp): the
  // player or gun is the owner, the jeep the partner.
  class cActPlBase : public cEventAct {
    ZE_DTI_DECLARE(cActPlBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    // The base start without the stage's motion list (the ride's).
    bool startBody(bool stageMotions);
    uPlayer* player() const;
    uOmJeep* jeep() const;
    uWpGunEmpJeep* seatGun() const;
    cUnitHandle mpPlayer, mpJeep;
  };
  class cActPlActBtn : public cActPlBase {
    ZE_DTI_DECLARE(cActPlActBtn)
  public:
    // The prompt code, count and answer window of a prompt (v 6-8) for a
    // level group (0-2) and a random draw.
    struct Prompt {
      s32 mCode, mCount;
      f32 mWindow;
    };
    static Prompt choosePrompt(s32 v, s32 group, u32 random);
    static s32 levelGroup(s32 level) { return level > 6 ? 2 : level > 3 ? 1 : 0; }
    void start() override;
    void end() override;
    s32 eventMove() override;
    void removePrompt();
    class cActionButton* mpButton = nullptr;
    f32 mWindow = 0.0f;
  };
  class cActPlActResult : public cActPlBase {
    ZE_DTI_DECLARE(cActPlActResult)
  public:
    void start() override;
    s32 eventMove() override;
  };
  class cActPlActEv00 : public cActPlBase {
    ZE_DTI_DECLARE(cActPlActEv00)
  public:
    void start() override;
  };
  class cActPlDmgFire : public cActPlBase {
    ZE_DTI_DECLARE(cActPlDmgFire)
  public:
    void start() override;
    s32 eventMove() override;
  };
  class cActPlDead : public cActPlBase {
    ZE_DTI_DECLARE(cActPlDead)
  public:
    void start() override;
    s32 eventMove() override;
    f32 mTimer = 0.0f;
  };
  class cActPlDeadFall : public cActPlBase {
    ZE_DTI_DECLARE(cActPlDeadFall)
  public:
    void start() override;
    s32 eventMove() override;
    f32 mTimer = 0.0f;
  };
  class cActPlRide : public cActPlBase {
    ZE_DTI_DECLARE(cActPlRide)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
  };
  class cActWepBase : public cEventAct {
    ZE_DTI_DECLARE(cActWepBase)
  public:
    void start() override;
    void end() override;
    s32 eventMove() override;
    uWpGunEmpJeep* gun() const;
    uOmJeep* jeep() const;
    // The scene start of the gun: the rest pose, its list 15 motion, gun
    // 2 turned round.
    void startScene(u32 motion1, u32 motion2, u16 attr);
    cUnitHandle mpJeep, mpGun;
  };
  class cActWepDmgFire : public cActWepBase {
    ZE_DTI_DECLARE(cActWepDmgFire)
  };
  class cActWepDamageFire : public cActWepBase {
    ZE_DTI_DECLARE(cActWepDamageFire)
  };
  class cActWepActBtn : public cActWepBase {
    ZE_DTI_DECLARE(cActWepActBtn)
  public:
    void start() override;
    s32 eventMove() override;
  };
  class cActWepActResult : public cActWepBase {
    ZE_DTI_DECLARE(cActWepActResult)
  public:
    void start() override;
    s32 eventMove() override;
  };
  class cActWepActEv00 : public cActWepBase {
    ZE_DTI_DECLARE(cActWepActEv00)
  public:
    void start() override;
  };
  class cActWepDeadFall : public cActWepBase {
    ZE_DTI_DECLARE(cActWepDeadFall)
  public:
    void start() override;
    s32 eventMove() override;
  };
  // The scene motions of players (list 15) by seat and of guns by gun.
  struct SceneMotion {
    u32 mPlayer[2], mGun[2];
    u16 mAttr;
  };
  static const SceneMotion* sceneMotionOfPrompt(s32 v);
  static const SceneMotion* sceneMotionOfResult(s32 r);
  static const SceneMotion kSceneEv00, kSceneFall;
  // Every player of slots 0-3 gets the event action.
  void pushPlayers(ZeDTI* record, s32 arg, bool carried);

  // Joints back to the model resource's rest pose: all (joint -1) or one.
  static void resetJointsToRest(uModel& model, s32 joint);
  // Per player slot: the player is carried by the jeep's event (what the
  // co-op player sync reads), and his scene motion is scripted.
  u8 mEventCarried[4] = {};
  u8 mScriptedMotion[4] = {};

  s32 mLastAttackerId = -1;
  cUnitRef<uIdCockpit01> mpHud[kSeatNum];
  u8 mbHudsMade = 0;
  u8 mAnswer[4] = {};
  s32 mPendingAction = kNoPending;
  cResourceRef mSoundEngineRes;
  cResourceRef mStreamRes;
  cUnitHandle mpGun[kSeatNum];
  cUnitHandle mpRoof, mpCover, mpAntenna;
  cUnitHandle mpRail[2];
  cUnitHandle mpDriver;
  s32 mEffect[kEffectNum] = {};
  ZeVector3 mPrevPos{0, 0, 0};
  f32 mSpeed = 0.0f;
  uSoundEngine* mpSoundEngine = nullptr;
  u8 mBurning = 0;
  aS109* mpStage = nullptr;
  u8 mOffRoute = 2;
  // The frame time the speed tracker divides by (a test sets it).
  f32 speedStep() const;
};

// The placed jeep.
class uOm1304 : public uOmJeep {
  ZE_DTI_DECLARE(uOm1304)
public:
  static constexpr u32 kKindId = 0x06130400u;
};

// ---- The jeep's object actions (uOmJeepActions.cpp).
class cOmJeepAction : public cAction {
  ZE_DTI_DECLARE(cOmJeepAction)
public:
  void start() override;
  uOmJeep* jeep();
  uOmJeep* mpJeep = nullptr;
};
#define GW_JEEP_ACTION(Name, Members)                         \
  class cOmJeepAction_om_act_##Name : public cOmJeepAction {  \
    ZE_DTI_DECLARE(cOmJeepAction_om_act_##Name)               \
  public:                                                     \
    void start() override;                                    \
    void move() override;                                     \
    void end() override;                                      \
    Members                                                   \
  };
GW_JEEP_ACTION(wait, )
GW_JEEP_ACTION(dummy, )
GW_JEEP_ACTION(forward, )
GW_JEEP_ACTION(damage, f32 mTimer = 0; f32 mTimer2 = 0; s32 mCount = 0;)
GW_JEEP_ACTION(damage_fire, f32 mTimer = 0; f32 mTimer2 = 0; s32 mCount = 0;)
GW_JEEP_ACTION(damage_yoro, f32 mTimer = 0; f32 mTimer2 = 0; s32 mCount = 0;)
GW_JEEP_ACTION(die, f32 mTimer = 0; f32 mDuration = 0; f32 mWait = 0;)
GW_JEEP_ACTION(btn, f32 mTimer = 0; s32 mEffect = 0;)
GW_JEEP_ACTION(result, f32 mTimer = 0;)
GW_JEEP_ACTION(ev_00, s32 mEffect = 0;)
GW_JEEP_ACTION(truck_damage, f32 mEndFrame = 0;)
GW_JEEP_ACTION(ev_01, f32 mRamp = 0; f32 mYaw1 = 0; f32 mYaw2 = 0; f32 mTurn1 = 0; f32 mTurn2 = 0;)
GW_JEEP_ACTION(barricade_battle, )
GW_JEEP_ACTION(dead_fall, f32 mTimer = 0; f32 mDuration = 0;)
GW_JEEP_ACTION(ride, )
#undef GW_JEEP_ACTION

// The route table of the forward action (argument k 0-7), the prompt table
// of btn (v 6-8) and the result table (r 14-19).
struct JeepRouteRow {
  u32 mMotion;
  f32 mFrame;
  ZeVector3 mPos;
  s32 mStream;  // 0: none
};
struct JeepPromptRow {
  s32 mStream;
  f32 mTimer;
  u32 mJeep, mAntenna, mDriver, mRail;
  u16 mAttr;
  ZeVector3 mPos;
  s32 mProgress;
};
struct JeepResultRow {
  u32 mJeep, mAntenna, mRail, mDriver;
  s32 mPlay, mFade, mStop;
};
// The path models' yaw of the prompt scenes: whole turns plus 1.2624 rad,
// kept as the scenes were made (their motions are keyed in that frame).
constexpr f32 kJeepPromptRailYaw = -4239.8877f;
const JeepRouteRow* jeepRouteRow(s32 k);
const JeepPromptRow* jeepPromptRow(s32 v);
const JeepResultRow* jeepResultRow(s32 r);
