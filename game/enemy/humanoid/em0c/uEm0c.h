// The flying parasite with four tentacles: its unit (flight model, steering
// helpers the actions call, ground probe, damage hooks, resource and action
// rows, spawn from a dying host) and its tentacle sub-models. Its actions are
// in cEm0cAction.*, the seize of a player in cEm0cActCatch.*.
#pragma once

#include <memory>

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/enemy/uEnemy.h"

class cNetEm0c;
class rMotionList;

class uEm0c : public uEnemy {
  ZE_DTI_DECLARE(uEm0c)
public:
  static constexpr u32 kKindId = 0x03000c00;
  static constexpr u32 kResourceNum = 13;
  static constexpr u32 kActionNum = 34;
  static constexpr u32 kTentacleNum = 4;
  static constexpr s32 kTentacleJoint = 100;  // tentacle i rides joint 100 + i
  static constexpr u32 kTentacleLine = 25;    // "OPT"
  static constexpr u32 kSpawnLine = 10;
  // Resource row of the area-hit shapes; motion lists 1 (the seized player's) and 2 (the tentacles').
  static constexpr u32 kRowAreaHitShape = 3;
  static constexpr s32 kListSeized = 1, kListTentacle = 2;
  // Bit of mStateFlag while a player is held: the flight model pauses.
  static constexpr u32 kStateHolding = 0x40000000;
  static constexpr f32 kFlyBlend = 0.0625f;  // 1/16 of the gap to the wanted motion each frame
  static constexpr f32 kClimbLimit = 0.34906587f;  // 20 degrees a frame step
  static constexpr f32 kPlacedRise = 300.0f;
  static constexpr f32 kFiniteLimit = 100000000.0f;
  // Stage push-out offsets: flying and while seizing.
  static constexpr f32 kScrAdjOffsetY = -48.0f;

  // The enemy's hit quarter: argument k of the damage and death rows picks
  // the quarter centred on angle k x 1024 (4096 a turn).
  static s32 quarterOfSector(s32 sector);

  // ---- Tentacle: a model on joint 100 + i of the owner that plays the
  // owner's tentacle motions and switches between its two at random.
  class uTentacle : public uNoxModel {
    ZE_DTI_DECLARE(uTentacle)
  public:
    uTentacle() = default;
    void init() override;
    void move() override;
    void moveLast() override;
    // Kills the unit (the one operation the tentacle adds).
    virtual void killSelf();
    // The owner exists and is waiting for its init or active.
    uEm0c* getLiveOwner() const;

    cUnitRef<uEm0c> mpOwner;
    f32 mSwitchTimer = 0;
    s32 mIndex = 0;
  };

  uEm0c();
  ~uEm0c() override;

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void destroy() override;
  void setDrawEnable(bool on) override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return kResourceNum; }
  void update() override;
  bool setResource(cResource* resource, s32 index) override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void applyMove() override;
  s32 calcDamage(DmgInfo* record) override;
  bool onHit(DmgInfo* record) override;
  void playHitSe(const DmgInfo* record, uPawn* hitUnit) override;
  u32 writeNet(u8* out, u32 size) override;
  bool readNet(const u8* data, u32 size) override;

  // ---- Hooks.
  // The carrier follow after the base movement.
  void adjustMovement();
  // The damage rule of an attack's attribute words: the result word (0 none,
  // 1 or 2), the damage changed in place.
  static s32 adjustDamage(s32& damage, u32 a1, u32 a2);
  // The damage kind bits of a hit's attribute words, and the system sounds it plays (0: none).
  static u32 damageKindOf(u32 a1, u32 a2, s32 sounds[2]);
  // The hit set's callback: the 0c's own hit effect on a player for its
  // attacks 22, 38, 53 and 68; true when it was spawned.
  static bool onPlayerHitEffect(cHitTree::Node* attackNode, uPawn* attacker, cHitTree::Node* damageNode,
                                uPawn* hurt, const ZeVector3& position, const ZeVector3& vector);
  // The hit sound number for a hit (0: no sound).
  static s32 hitSeOf(const DmgInfo* record);

  static uEm0c* spawnFromHost(s32 appearKind, uEnemy* host);
  void setCarrier(cUnit* unit);
  cUnit* getCarrier() const { return mpCarrier.get(); }

  // ---- Flight and steering.
  void setFly(bool on);
  void turnToDestDir(f32 rate);
  void flyAlongYaw(f32 speed);
  void approachPoint(f32 speed);
  void stepTurnSpeed();
  void steerLean(f32 yaw, f32 destYaw, f32 turnSpeed, f32 response);
  void applyLean();
  void playFlightMotions(s32 list, s32 m0, s32 m1, s32 m2, f32 blend, s32 attributes);
  void resetLean();
  bool isMotionDone(s32 layer) const;
  bool dropToGround(bool mark);
  void playLandingSe();
  // Layer weights 0-2 from the lean: straight, positive and negative side.
  void applyLeanWeights();
  // The hover sound near the target player, run before the first action.
  void updateHoverSe(f32 dt);

  static uTentacle* createTentacle(uEm0c* owner, s32 index);
  uTentacle* getTentacle(u32 i) const { return i < kTentacleNum ? mpTentacle[i].get() : nullptr; }
  cNetEm0c* getNet() const { return mpNet.get(); }
  // The enemy's frame step and its dt in seconds (speed factor x frame seconds).
  f32 frameStep() { return getDeltaTime(); }
  f32 getDtSec() const;
  // The world position of the enemy's own joint n.
  ZeVector3 getJointWorld(s32 joint) const;
  static bool isFinitePos(const ZeVector3& v);
  // The seizing parasite's motion list 1, installed on the seized player.
  rMotionList* getSeizedMotionList() const;

  // The result word of the last damage rule (calcDamage).
  s32 mDamageResult = 0;
  u8 mbDestroyed = 0;  // the destroy hook has run

  f32 mLean = 0;
  f32 mTurnSpeed = 0;
  f32 mTurnSpeedTarget = 0;
  f32 mTurnSpeedRate = 0;
  s32 mAppearKind = 0;
  cUnitHandle mpCarrier;
  u8 mbFly = 0;
  ZeVector3 mVelocity{0, 0, 0};
  ZeVector3 mFlyDir{0, 0, 0};
  f32 mFlySpeed = 0;
  s32 mGroundState = 0;
  s32 mHoverSeState = 0;
  f32 mHoverSeTimer = 0;
  cUnitRef<uTentacle> mpTentacle[kTentacleNum];
  std::unique_ptr<cNetEm0c> mpNet;
};
