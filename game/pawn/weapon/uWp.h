// The per-id weapon classes: uWpII is weapon 0x1II, with the kind word
// 0x0701II00 as its explicit class id. Every class is one row of
// uWpTable.inc: its parent kind, its resource table (group pattern,
// row layout and the rows that differ), its constructor values and, for the
// few with operations of their own, the name of its body below. The class
// derives from its parent kind, or from the class uWpKindBase.h picks for its
// id (the projectile kinds' constructor rows and steps, a few enemy guns).
#pragma once

#include "core/object/ZePropertyList.h"
#include "game/pawn/sub/ConstraintJointToJoint.h"
#include "game/pawn/weapon/ConstraintJointToJointWp2e.h"
#include "game/pawn/weapon/uWpBomb.h"
#include "game/pawn/weapon/uWpBow.h"
#include "game/pawn/weapon/uWpEnemyShield.h"
#include "game/pawn/weapon/uWpGunEmpJeep.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "game/pawn/weapon/uWpKindBase.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/pawn/weapon/uWpMine.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpShotGun.h"
#include "game/pawn/weapon/uWpStunrod.h"
#include "resource/cResourceRef.h"
#include "resource/uScheduler.h"

struct DmgInfo;
class uEnemy;

namespace wp_table {

// The rows a table entry can name. Both layouts keep this order; the
// 15-row layout has no second and third motion-sound rows.
enum Row : u8 { model, objadj, motion, hit, se, se2, mse1, mse2, mse3, attr, pl0, pl1, sched, hkcol, adh, cef, cef2,
                chain, extra, kRowKindNum };
// A row that differs from the pattern: its path (null: no path) and, for an
// extra row after the chain, its class.
struct Edit {
  Row mRow;
  const char* mpPath;
  const ZeDTI* mpClass;
};
// Group 'H' (held by players), 'P' (projectiles) or 'E' (enemy-side); base
// layout 17 or 15 rows; the adhesion name (null none) and the motion-sound
// digits.
struct Spec {
  u32 mId;
  char mGroup;
  u8 mLayout;
  const char* mpAdhesion;
  const char* mpDigits;
  const Edit* mpEdit;
  u32 mEditNum;
};
static constexpr u32 kRowMax = 24;
static constexpr u32 kPathMax = 64;
// A class's resource table, built from its spec at its first request.
struct Table {
  explicit Table(const Spec& spec);
  uWork::ResourceRow mRow[kRowMax] = {};
  char mPath[kRowMax][kPathMax] = {};
  u32 mNum = 0;
};

u32 getSpecNum();
const Spec* getSpec(u32 n);
const Spec* findSpec(u32 id);

// Constructor helpers: the two hit-set group words and the hit-effect reload.
inline void setHitWords(uPawn* pawn, u32 first, u32 second) {
  pawn->mHitSetGroup[0] = first;
  pawn->mHitSetGroup[1] = second;
}

// A constraint a weapon puts on a joint of some model (its own, or its
// holder's hand). Reset takes it off that joint when the joint still names it,
// and clears its target: a weapon that goes leaves no joint pointing at it.
// The kinds' behaviour binds them; the weapon resets them before it goes.
template <class Constraint>
struct BoundConstraint {
  BoundConstraint() = default;
  BoundConstraint(const BoundConstraint&) = delete;
  BoundConstraint& operator=(const BoundConstraint&) = delete;
  ~BoundConstraint() { reset(); }
  void bind(uModel* host, s32 jointNo) {
    reset();
    uModel::Joint* joint = host ? host->getJoint(jointNo) : nullptr;
    if (!joint) return;
    joint->mpConstraint = &mConstraint;
    mpHost = host;
    mHostJoint = jointNo;
  }
  void reset() {
    if (uModel* host = mpHost.get())
      if (uModel::Joint* joint = host->getJoint(mHostJoint); joint && joint->mpConstraint == &mConstraint)
        joint->mpConstraint = nullptr;
    mpHost.clear();
    mHostJoint = -1;
    mConstraint.mpModel.clear();
    mConstraint.mJointNo = -1;
    mConstraint.mPosOfs = {0, 0, 0};
    mConstraint.mAngOfs = {0, 0, 0};
  }
  // Binds the host's joint to follow the target's joint at the offsets;
  // false (nothing bound) when the host lacks the joint.
  bool follow(uModel* host, s32 jointNo, uModel* target, s32 targetJoint, const ZeVector3& posOfs = {0, 0, 0},
              const ZeVector3& angOfs = {0, 0, 0}) {
    bind(host, jointNo);
    if (!isBound()) return false;
    mConstraint.mpModel = target;
    mConstraint.mJointNo = targetJoint;
    mConstraint.mPosOfs = posOfs;
    mConstraint.mAngOfs = angOfs;
    return true;
  }
  bool isBound() const { return mpHost.get() != nullptr; }
  Constraint mConstraint;
  cUnitRef<uModel> mpHost;
  s32 mHostJoint = -1;
};
using BoundJoint = BoundConstraint<ConstraintJointToJoint>;

// A weapon's embedded constraints as its property "mConstraint": an array of
// class references (attribute 32) to the constraint objects inside the unit.
template <class Constraint, size_t N>
ConstraintJointToJoint* constraintAt(BoundConstraint<Constraint> (&constraints)[N], u32 n) {
  return n < N ? &constraints[n].mConstraint : nullptr;
}
template <class Constraint>
ConstraintJointToJoint* constraintAt(BoundConstraint<Constraint>& constraint, u32 n) {
  return n == 0 ? &constraint.mConstraint : nullptr;
}
#define GW_WP_CONSTRAINT_PAGE(C, count)                                                      \
  void registerProperties(ZePropertyList* list) override;                                  \
  ConstraintJointToJoint* getConstraintAt(u32 n) { return wp_table::constraintAt(mConstraint, n); } \
  u32 getConstraintNum() { return count; }
// Registers "mConstraint" for a class that declared GW_WP_CONSTRAINT_PAGE.
template <class C>
void addConstraintProperty(C* weapon, ZePropertyList* list) {
  if (ZeProperty* p = list->addArrayAccessor<&C::getConstraintAt, nullptr, &C::getConstraintNum>(
          weapon, "mConstraint", ZeProperty::kClassRef))
    p->mpClass = &ConstraintJointToJoint::DTI;
}

// The scheduler a weapon's effect timeline plays in (made by the kind's
// behaviour): the units of its tracks go with it, though they are fixed.
void killScheduler(cUnitRef<uScheduler>& scheduler);

}  // namespace wp_table

// Effect and position helpers the classes' own operations share.
namespace wp_ops {
// The U offset of both scroll words of every standard material of the weapon.
void setUScroll(uWeapon* weapon, f32 u);
// Ends the owner effect unless the handle is `none`; the handle becomes `none`.
void endEffect(s32& handle, s32 none);
// Kills the owner effect at once; the handle becomes 0.
void killEffect(s32& handle);
// The effect's drawn bit follows `on`.
void followDraw(s32 handle, bool on);
// A coordinate inside the stage's position limit.
bool inLimit(f32 v);
// A weapon put down: its constraints released, no rotation but the
// holder's yaw (none without a holder).
template <class Constraint, size_t N>
void settleOnHolderYaw(uWeapon* weapon, wp_table::BoundConstraint<Constraint> (&constraints)[N]) {
  const uPawn* holder = weapon->getHolder();
  const f32 yaw = holder ? holder->getAngle().y : 0.0f;
  weapon->setAngle(ZeVector3(0, 0, 0));
  weapon->setAngleY(yaw);
  for (auto& constraint : constraints) constraint.reset();
}
}  // namespace wp_ops

namespace wp_ops {
// The motor weapons' trigger: motions 40 (start), 41 (running, once 40 has
// ended) and 42 (stop) with their three sounds (option 22), the running
// sound again every second.
struct MotorSounds {
  s32 mStart, mRun, mStop;
};
struct MotorState {
  u8 mbRunning = 0;  // motion 41 plays
  f32 mLoopSeTimer = 0.0f;
};
void startMotor(uWeapon* weapon, MotorState& state, const MotorSounds& se);
void runMotor(uWeapon* weapon, MotorState& state, const MotorSounds& se);
void stopMotor(uWeapon* weapon, MotorState& state, const MotorSounds& se);
}  // namespace wp_ops

// ---- Bodies of the classes with operations of their own.
#define GW_WP_BODY_PLAIN(C)
// A struck weapon of these stays where it is.
#define GW_WP_BODY_NOFALL(C) \
  void startHitFall() override {}
// One own word of the enemy weapons (its use comes with their behaviour).
#define GW_WP_BODY_OWNWORD(C) u32 mOwnWord = 0;

// The enemy weapons thrown as they are (uWeaponThrown.cpp): a whoosh every
// 0.2 s in the air, the shared strike step, and a struck throw stops sideways.
#define GW_WP_BODY_THROWN(C)          \
  void moveActive() override;         \
  void startHitFall() override;       \
  f32 mWhooshTimer = 0.0f;
// Thrown ones that loop their held motion instead of whooshing.
#define GW_WP_BODY_THROWNLOOP(C) \
  void moveActive() override;    \
  void startHitFall() override;
// The breakable thrown charge: 300 points, a first crack leaves 1, the next
// hit destroys it (status bit 0, set only on the owning machine).
#define GW_WP_BODY_WP5A(C)                                                 \
  static constexpr u8 kStatusDestroyed = 0x1;                              \
  static constexpr s32 kStrikePoints = 150;                                \
  void moveActive() override;                                              \
  void startHitFall() override;                                            \
  u8 mbStruck = 0;                                                         \
  f32 mWhooshTimer = 0.0f;                                                 \
  u8 mCrackCount = 0;                                                      \
  u8 mStatus = 0;                                                          \
  u8 mStep = 0;

#define GW_WP_BODY_SCHEDULER(C) \
  ~C() override;                \
  cUnitRef<uScheduler> mpScheduler;

// The bow's string (joint 10) follows the player's joint 15; the arrow parts
// show by the player's danger state.
#define GW_WP_BODY_WP0F(C)                                             \
  static constexpr s32 kJointString = 10, kJointPlayerString = 15;     \
  static constexpr u32 kPartArrowA = 1, kPartArrowB = 2;                \
  static constexpr s32 kDangerActionMin = 9;                            \
  static constexpr u32 kDangerStatusBit = 0x40;                         \
  void aliveStart() override;                                           \
  void moveActive() override;                                           \
  GW_WP_CONSTRAINT_PAGE(C, 1)                                           \
  wp_table::BoundJoint mConstraint;

// The fire bomb's flash: its timeline (a scheduler unit kept paused on the
// timeline line, stepped only by the bomb) plays once it has exploded; its
// end ends the linger.
#define GW_WP_BODY_WP08(C)                                           \
  GW_WP_BODY_SCHEDULER(C)                                            \
  static constexpr u32 kTimelineLine = 10;                           \
  bool setResource(cResource* resource, s32 index) override;         \
  void moveActive() override;                                        \
  u8 mTimelineStep = 0;

#define GW_WP_BODY_WP15(C)                                          \
  static constexpr u32 kHitAccept = 0x10000000u | 0x40000000u;   \
  void init() override;                                          \
  /* A hit record is taken only with one of the accepted bits. */ \
  static bool acceptsHitRecord(const DmgInfo* record);         \
  /* The chain's collision resource, handed to the chain when placed. */ \
  cResourceRef mChainResource;                                   \
  wp_table::BoundJoint mConstraint[3];                           \
  GW_WP_CONSTRAINT_PAGE(C, 3)                                    \
  bool setResource(cResource* resource, s32 index) override;     \
  /* Placed: the chain set up, joints 20, 1 and 14 bound in hand. */ \
  static constexpr s32 kJointGrip = 20, kJointBack = 1, kJointTie = 14, kJointTieTarget = 21; \
  static constexpr s32 kPlayerJointBack = 2;                     \
  static constexpr u32 kChainLayer = 3, kMotionChainHand = 50, kMotionChainHolster = 51; \
  static constexpr s32 kSeHit = 40;                              \
  static constexpr u32 kHitNoSound = 0x400000;                   \
  void aliveStart() override;                                    \
  /* Joint 20 follows the hand in hand, the back when holstered; the chain */ \
  /* blends back to its pose over mChainHokanTime after each change. */       \
  void moveActive() override;                                    \
  void stepChainBlend(f32 dt);                                   \
  void update() override;                                        \
  void writeTextureScroll();                                     \
  u8 mbInHand = 0;                                               \
  f32 mChainBlend = 0.0f;                                        \
  f32 mChainHokanTime = 1.0f;                                    \
  u8 mChainBlendState = 0;                                       \
  u8 mbHolster = 0;                                              \
  u8 mbUseChainBlend = 1;                                        \
  u8 mbChainReset = 0;                                           \
  /* The trigger motions 40/41/42 with sounds 20/21/22 (option 22), the */ \
  /* running sound again every second; the chain texture's 28 frames. */   \
  static constexpr u32 kSeOption = 22, kTexFrameNum = 28, kShotId = 0x146; \
  static constexpr f32 kLoopSePeriod = 1.0f, kTexFrameStep = 0.035714287f; \
  void triggerOn() override;                                     \
  void onTriggerShot() override;                                 \
  void triggerOff() override;                                    \
  void moveLast() override;                                      \
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override; \
  /* The shot itself: the projectile made (null when none was). */ \
  uWeapon* fireShot(cItem* entry);                               \
  void stepTextureScroll(f32 dt);                                \
  static constexpr wp_ops::MotorSounds kMotorSounds{20, 21, 22};  \
  wp_ops::MotorState mMotor;                                     \
  u8 mbTexRequest = 0;                                           \
  f32 mTexSpeed = 0.35714287f;                                   \
  f32 mTexOffset = 0.0f;                                         \
  f32 mTexScroll = 0.0f;                                         \
  u8 mTexFrame = 0;                                              \
  u8 mTexState = 0;

#define GW_WP_BODY_WP1E(C) \
  static constexpr f32 kSettle = 0.1f, kBlendRate = 6.0f; \
  static constexpr u32 kStatusTense = 0x4, kStatusRelaxed = 0x10000; \
  void aliveStart() override; \
  void moveActive() override; \
  u32 mState = 0;             \
  f32 mStepTimer[2] = {};     \
  f32 mBlend = 0.0f;

// The charge gun: its charge mode, its fire and ready effects and its two
// constraints (its beam and charge come with its behaviour).
#define GW_WP_BODY_WP21(C)                                                  \
  ~C() override;                                                            \
  void init() override;                                                     \
  /* The beam is the active step's: a shot only makes its effects. */      \
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override; \
  void triggerOff() override;                                               \
  void onDrop() override { onPut(); }                                       \
  static constexpr u8 kDropEffectKind = 1;                                  \
  /* The beam: up to 16 spheres of the fire effect, each a pair of attack */ \
  /* nodes; its sounds follow the beam's far end. */                         \
  static constexpr u32 kBeamSphereMax = 16, kBeamRecordBit = 0x1000000u;    \
  static constexpr u32 kBeamOwnerWord = 15;                                 \
  static constexpr f32 kBeamSePeriod = 1.5f, kBeamLoopPeriod = 1.0f;       \
  void triggerOn() override;                                                \
  void moveLast() override;                                                 \
  void playBeamLoopSound(const uPlayer* player);                            \
  /* Lying in the stage in charge mode under game flag 64, a charge every */ \
  /* second up to 100; the ready effect while readying. */                  \
  static constexpr u32 kChargeFlag = 64;                                    \
  static constexpr s32 kChargeMax = 100;                                    \
  static constexpr f32 kChargePeriod = 1.0f;                                \
  void move() override;                                                     \
  f32 mChargeTimer = 0.0f;                                                  \
  s32 mChargeCount = 0;                                                     \
  u8 mbChargeMode = 0;                                                      \
  s32 mFireEffect = 0;                                                      \
  s32 mReadyEffect = 0;                                                     \
  /* The entry of the running shot, by value (the inventory may change). */ \
  u32 mBeamId = 0;                                                          \
  u8 mBeamPower = 0, mBeamThrough = 0;                                      \
  u32 mBeamNodeNum = 0;                                                     \
  u8 mbBeamNodesMade = 0; /* the hit set holds the beam's node pairs */    \
  ZeVector3 mBeamEnd{0, 0, 0};                                              \
  f32 mBeamSeTimer[2] = {};                                                 \
  s32 mBeamLoopSe = -1;                                                     \
  u8 mBeamSeState = 0;                                                      \
  u8 mbBeamSeMoving = 0;                                                    \
  /* Placed, picked up and put down: in hand joint 20 holds the item hand */ \
  /* and joint 1 the holder's joint 2; the chain moves only in hand. */      \
  static constexpr u32 kMotionPlaced = 44, kMotionHeld = 0, kMotionDown = 42; \
  static constexpr s32 kJointGrip = 20, kJointBack = 1, kPlayerJointBack = 2; \
  static constexpr s32 kChainTunePlaced = 15;                               \
  void aliveStart() override;                                               \
  void onGet() override;                                                    \
  void onPut() override;                                                    \
  /* The chain tuning value handed to the chain on the next pick-up. */     \
  s32 mChainTune = 0;                                                       \
  wp_table::BoundJoint mConstraint[2];                                      \
  /* Put at the stage's fixed spot (the item get of it reads this). */     \
  u8 mbFixedSpotPlaced = 0;

#define GW_WP_BODY_WP2D(C) void setMuzzleVariant(u8 variant) override;
#define GW_WP_BODY_WP2E(C)                 \
  void setMuzzleVariant(u8 variant) override; \
  wp_table::BoundConstraint<ConstraintJointToJointWp2e> mConstraint[3]; \
  /* Placed: joints 6-8 bound to the three constraints (uWpGunEmpJeep.cpp). */ \
  static constexpr u32 kConstraintNum = 3;                                 \
  static constexpr s32 kConstraintJoint = 6;                               \
  void onPlaced() override;                                                \
  /* The turret: the joint the user rides, turned by Euler angles in the */ \
  /* unit's rotation order; the peer's timed turn and saved pose turn it. */ \
  static constexpr s32 kTurretJoint = 1;                                   \
  void setTurretAngles(const ZeVector3& angles);                           \
  ZeVector3 getTurretPosition();                                           \
  void turnTurretTo(f32 yaw);                                              \
  void startNetTurn(f32 frames) override;                                  \
  void netTurnStep() override;                                             \
  void snapToNetPose() override;                                           \
  f32 mTurretTurnStep = 0.0f;                                              \
  s32 mTurretTurnLeft = 0;

// The lamp: six light parts and their group unit from its lights timeline, a
// light effect and the pick-up effect's unit. The lights burn while the lamp
// is shown, up to a story point; the visible light only while it is in hand.
// Held, it hangs in both hands: joint 0 on the off hand, joint 15 on the
// item hand and joint 14 on its own joint 20.
#define GW_WP_BODY_WP30(C)                                                  \
  static constexpr u32 kLightNum = 6;                                       \
  static constexpr s32 kLightsLastProgress = 3249;                          \
  static constexpr u32 kLightVisible = 4, kLightGroupLine = 10;             \
  static constexpr s32 kLightJoint = 17;                                    \
  static constexpr s32 kJointOffHand = 0, kJointItemHand = 15, kJointTie = 14, kJointTieTarget = 20; \
  static constexpr u32 kMotionHeld = 40, kMotionHeldVariant = 41, kMotionDown = 42; \
  static constexpr s32 kSePlaced = 10;                                      \
  static constexpr u32 kSePlacedOption = 17, kEffectLight = 0;              \
  ~C() override;                                                            \
  bool setResource(cResource* resource, s32 index) override;                \
  void init() override;                                                     \
  void aliveStart() override;                                               \
  void onGet() override;                                                    \
  void onPut() override;                                                    \
  void moveActive() override;                                               \
  void onDrop() override { onPut(); }                                       \
  bool lightsOn() const;                                                    \
  /* The holder's hand other than its item hand (-1 without a player). */   \
  static s32 offHandJointOf(const uPlayer* player);                         \
  wp_table::BoundJoint mConstraint[3];                                      \
  cUnitHandle mpLight[kLightNum];                                           \
  cUnitHandle mpLightGroup;                                                 \
  u32 mLightParam = 10;                                                     \
  s32 mLightEffect = 0;                                                     \
  cUnitHandle mpPickUpEffect;                                               \
  u8 mbInit = 0;                                                            \
  u8 mbLightShown = 0;

// Enemy 23's shotgun arm: its damage nodes are always on and a hit on it
// sounds by where it struck.
#define GW_WP_BODY_WP5D(C)                                   \
  static constexpr u32 kHitSweep = 0x400000, kHitArmour = 0x800; \
  static constexpr s32 kSeHit = 10, kSeHitArmour = 11, kSeShot = 0; \
  static constexpr wp_ops::MotorSounds kMotorSounds{1, 2, 3}; \
  void moveLast() override;                                  \
  void startHitFall() override {}                            \
  /* Placed in an enemy-10's hands: joint 20 to its joint 8, joint 1 to \
     its joint 2, joint 14 to its own joint 21; its chain moved with the \
     tuning value 15 (100 in stage 505). */                   \
  static constexpr s32 kChainTunePlaced = 15, kChainTuneHigh = 100, kStageChainTuneHigh = 505; \
  void aliveStart() override;                                \
  void releaseFromHolder();                                  \
  void triggerOn() override;                                 \
  void onTriggerShot() override;                             \
  void triggerOff() override;                                \
  s32 fireFromPawn(const ZeVector3& origin, const ZeVector3& target, s32 result, s32 argument) override; \
  void registerProperties(ZePropertyList* list) override;    \
  wp_table::BoundJoint mConstraint[3];                       \
  wp_ops::MotorState mMotor;                                 \
  f32 mUVAdd = 0.35714287f;                                  \
  cResourceRef mResource;

// A burning weapon: a crackle every time unit, two effects that follow its draw.
#define GW_WP_BODY_WP5E(C)             \
  static constexpr s32 kSeCrackle = 6; \
  void init() override;                \
  /* Its flame on the holder, (5, 0, 94, 1). */ \
  void startHolderEffect();            \
  void moveActive() override;          \
  void endEffect();                    \
  void setDrawEnable(bool on) override; \
  f32 mTimer = 0.0f;                   \
  s32 mEffect[2] = {};

// An electric weapon with a hum it makes when it goes.
#define GW_WP_BODY_WP65(C)          \
  static constexpr s32 kSeEnd = 9, kSeStart = 8, kSeHum = 10;  \
  static constexpr f32 kHumEvery = 2.5f; \
  ~C() override;                    \
  /* Its spark starts once its live holder's intel says the weapon is \
     ready; then a hum every 2.5 s. */ \
  void moveActive() override;       \
  f32 mHumTimer = 0.0f;             \
  void aliveStart() override;       \
  void preDelete() override;        \
  void release();                   \
  u32 mOwnWord[2] = {};             \
  s32 mEffect = 0;                  \
  u8 mbReleased = 0;

// A humming blade: while its effect runs, a hum every time unit.
#define GW_WP_BODY_WP77(C)                        \
  static constexpr s32 kSeHum = 10, kSeHumOption = 200; \
  void init() override;                           \
  void moveActive() override;                     \
  void endEffect();                               \
  void setDrawEnable(bool on) override;           \
  f32 mTimer = 0.0f;                              \
  s32 mEffect = 0;

// The ridden guns on stands keep their yaw within their limit.
#define GW_WP_BODY_YAWLIMIT(C)  \
  void moveActive() override; \
  void applyYawLimit();       \
  f32 mLimitPrevYaw = 0.0f;
#define GW_WP_BODY_WP2C(C) GW_WP_BODY_YAWLIMIT(C)

#define GW_WP_BODY_WP2F(C)                                              \
  GW_WP_BODY_YAWLIMIT(C)                                                \
  /* What a manning enemy does with the gun: its weapon-use word and */ \
  /* its mounted-gun attack action. */                                  \
  static constexpr s32 kEnemyWepUseGunEmp = 12;                        \
  static constexpr s32 kEnemyActGunEmpRide = 59;                       \
  /* Who may take it: flags and status of the enemy's status word. */   \
  static constexpr u32 kEnemyRefuse = 0x400 | 0x1 | 0x10 | 0x8;        \
  static constexpr u32 kEnemyMayMan = 0x40000;                         \
  static constexpr f32 kEnemyCoolDown = 2.0f, kEnemyBehind = 50.0f;    \
  static constexpr s32 kSeHit = 40;                                    \
  void init() override;                                                \
  void takeByEnemy(uEnemy* enemy) override;                            \
  /* The first enemy of the list that may man the gun now, or null. */  \
  uEnemy* findEnemyUser() const;                                       \
  bool mayManGun(const uEnemy* enemy) const;                           \
  /* The manning enemy (the gun's holder) leaves it, 50 behind it at  */ \
  /* its yaw, the gun no longer its weapon; the gun cools for 2 s.    */ \
  void releaseEnemyUser();                                             \
  f32 mEnemyCoolDown = 0.0f;                                           \
  u8 mbOverheatSe = 0;

// The lock-on launcher: locks onto the weak part of enemy 42 (any part with
// mbNoVexLimit) while the scope is on, and fires a sticking bomb there.
#define GW_WP_BODY_WP34(C)                                                          \
  static constexpr f32 kLockTime = 2.5f, kLostHold = 1.0f, kSearchDecay = 0.7352941f; \
  static constexpr f32 kLockRateScale = 0.4f, kChargeSePeriod = 0.6666667f;         \
  static constexpr s32 kWeakPart = 11;                                              \
  static constexpr u32 kBombId = 0x13F;                                             \
  void init() override;                                                            \
  void preDelete() override;                                                       \
  void onGet() override;                                                           \
  void onPut() override;                                                           \
  void moveActive() override;                                                      \
  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override; \
  /* The bomb made by the shot (null without a complete lock). */                  \
  uWeapon* fireBomb();                                                             \
  static bool isLockClass(const cUnit* unit);                                      \
  void clearLock();                                                                \
  f32 mChargeRate = 1.0f;                                                          \
  ZeVector3 mLockPoint{0, 0, 0};                                                   \
  u8 mbLockOn = 0;                                                                 \
  u8 mbFire = 0;                                                                   \
  u8 mbChargeMode = 0;                                                             \
  u8 mLockState = 0;                                                               \
  u8 mbSeLatch = 0;                                                                \
  u8 mbShownLatch[2] = {1, 0};                                                     \
  u8 mbNoVexLimit = 0;                                                             \
  s32 mEffect[2] = {-1, -1};                                                       \
  f32 mTimer[2] = {};                                                              \
  f32 mLockOnTimer = 0.0f;                                                         \
  f32 mLockRate = 0.0f;                                                            \
  f32 mLostTimer = 0.0f;                                                           \
  f32 mChargeSeTimer = 0.0f;                                                       \
  /* The charge count the item shows (1 once cooled). */                          \
  s32 mChargeCount = 0;                                                            \
  cUnitRef<uPawn> mpLockTarget;                                                    \
  s32 mLockNode = -1;                                                              \
  void setHeatDown(f32 t) {                                                        \
    for (u32 i = 0; i < kHeatColumnNum; ++i) TimerDownOvh[i] = TimerDownNml[i] = t; \
  }

// The sticking bomb: rides on the unit (and hit node) it was fired at, 1
// above it, and shows its arrival after 0.2 s.
#define GW_WP_BODY_WP3F(C)                                   \
  static constexpr f32 kRide = 1.0f, kArrival = 0.2f;         \
  static constexpr s32 kSeArrival = 65;                      \
  void moveActive() override;                                \
  cUnitRef<uPawn> mpFollow;                                  \
  s32 mFollowNode = -1;                                      \
  u8 mStep = 0;

#define GW_WP_BODY_WP35(C)  \
  void init() override;  \
  void moveActive() override; \
  void onGet() override; \
  void onPut() override; \
  /* The item actions' flag word: kFlagLoading while a load holds it. */ \
  static constexpr u32 kFlagLoading = 0x4; \
  u32 mItemFlag = 0;

#define GW_WP_BODY_CHILD(C)                  \
  ~C() override;                          \
  void preDelete() override;              \
  void releaseChild();                    \
  bool hasEffect() const { return mEffect != 0; } \
  cUnitHandle mpChild;                    \
  s32 mEffect = 0;

#define GW_WP_BODY_WP52(C)      \
  GW_WP_BODY_CHILD(C)           \
  void aliveStart() override; \
  void createChild();         \
  /* The loaded-bolt effect (5, 0, 129, 2) on joint 5, the last one ended. */ \
  virtual void startThrowEffect(); \
  /* The bolt leaves at `speed` (only for an active enemy holder). */ \
  virtual void throwHeld(f32 speed);

// The held charge: while its hold effect lives a player's strike sets it
// off; it blasts the frame after and goes a second later.
#define GW_WP_BODY_WP62(C)                                                                        \
  GW_WP_BODY_CHILD(C)                                                                             \
  static constexpr u8 kStateLive = 0, kStateExploded = 1, kStateBlast = 2;                        \
  wp_table::BoundJoint mConstraint;                                                               \
  /* Placed (the start of its alive routine) in an enemy-10's hand: its */                        \
  /* joint 10 rides the holder's joint 15 until released. */                                      \
  static constexpr s32 kJointHold = 10, kHolderJointHold = 15;                                    \
  void aliveStart() override;                                                                     \
  void onPlaced();                                                                                \
  void releaseFromHolder();                                                                       \
  void createChild();                                                                             \
  void createLooseChild();                                                                        \
  void moveActive() override;                                                                     \
  void onDamageCheck();                                                                           \
  /* The hold effect on joint 6, once. */                                                         \
  void startHoldEffect();                                                                         \
  /* The charge leaves for `target`, thrown harder with `power` (only for                         \
     an active enemy holder). */                                                                  \
  void throwAt(const ZeVector3& target, f32 power);                                               \
  /* The enemies of weapon kind 4 hold it as their bow: they nock it (its                         \
     child made, its hold effect started), loose it at a point (thrown                            \
     with the point's distance as its power) and reset it for the next. */                        \
  void prepareArrow();                                                                            \
  void useAtPoint(const ZeVector3& target, const ZeVector3& throwParam, f32 throwAngle) override; \
  void resetArrow();                                                                              \
  u8 mbExploded = 0;                                                                              \
  u8 mbHoldStarted = 0;                                                                           \
  f32 mTimer = 0.0f;

// The throwing enemy weapons: the use-at-point operation throws them.
#define GW_WP_BODY_THROW(C)                                                   \
  void useAtPoint(const ZeVector3& target, const ZeVector3& throwParam, f32 throwAngle) override;

// The timed charge: armed by its holder's start request, set off by its
// fuse (6.5 s) or a player's strike; it blasts two frames after it goes off.
#define GW_WP_BODY_WP54(C)     \
  GW_WP_BODY_THROW(C)          \
  static constexpr f32 kFuse = 6.5f; \
  static constexpr u8 kStateLive = 0, kStateExploded = 1, kStateBlast = 2; \
  void preDelete() override; \
  void endEffect();         \
  /* A holder that cannot throw it puts the lit fuse out: effect ended, */ \
  /* the fuse back to full, not started. */ \
  void putOut();            \
  void moveActive() override; \
  /* A player's strike sets it off. */ \
  void onDamageCheck();     \
  ZeVector3 mAim{0, 0, 0};  \
  f32 mTimer = kFuse;       \
  u8 mbEffectOn = 0;        \
  u8 mbStruck = 0;          \
  s32 mEffect = 0;          \
  u8 mbExploded = 0;        \
  u8 mbStarted = 0;         \
  u8 mbStartRequest = 0;    \
  u32 mFrame = 0;

// The fire bottle of the rider: a player's blow or its landing sets it off
// where it is seen; its blaze lasts a second.
#define GW_WP_BODY_WP5C(C)   \
  GW_WP_BODY_THROW(C)        \
  GW_WP_BODY_NOFALL(C)       \
  static constexpr u8 kStateLive = 0, kStateExploded = 1; \
  void moveActive() override; \
  u8 mByte = 0;           \
  ZeVector3 mAim{0, 0, 0}; \
  u8 mFlag[2] = {};       \
  s32 mEffect[2] = {};    \
  f32 mTimer = 0.0f;      \
  u8 mbExploded = 0;      \
  u8 mbStarted = 0;       \
  u8 mbStartRequest = 0;

// The fire bottle: its landing (on the owner) or a player's blow sets it
// off; its blaze lasts a second.
#define GW_WP_BODY_WP6C(C)                                       \
  GW_WP_BODY_THROW(C)                                            \
  static constexpr u8 kStateLive = 0, kStateExploded = 1, kStateBlast = 2; \
  void moveActive() override;                                    \
  void onDamageCheck();                                          \
  ZeVector3 mAim{0, 0, 0};                                       \
  s32 mEffect[2] = {};                                           \
  f32 mTimer = 0.0f;                                             \
  u8 mbExploded = 0;                                             \
  u8 mbStarted = 0;                                              \
  u8 mbSoftSurface = 0;                                          \
  /* Set by the holder's arming action: the fuse is to start. */ \
  u8 mbStartRequest = 0;

// A charge with a 3.5-s fuse that any blow sets off while it lies loose; it
// explodes on the machine that sees it go.
#define GW_WP_BODY_WP6D(C)      \
  GW_WP_BODY_THROW(C)           \
  static constexpr f32 kFuse = 3.5f; \
  static constexpr u8 kStateLive = 0, kStateExploded = 1; \
  void moveActive() override; \
  ZeVector3 mAim{0, 0, 0};   \
  s32 mEffect[2] = {};       \
  f32 mTimer = kFuse;        \
  u8 mbExploded = 0;         \
  u8 mbStarted = 0;          \
  u8 mbStartRequest = 0;     \
  u32 mFrame = 0;

// Its timeline plays out from the explosion; its end cuts the blast short.
#define GW_WP_BODY_WP6E(C) \
  GW_WP_BODY_WP6D(C)       \
  GW_WP_BODY_SCHEDULER(C)  \
  bool setResource(cResource* resource, s32 index) override; \
  u8 mTimelineStep = 0;

// The floating charge: armed by its throw, it goes off by its 10-s fuse or
// at a touch (after its first 2 s); sunk below the stage's fall-out plane it
// floats at the plane's height.
#define GW_WP_BODY_WP74(C)       \
  GW_WP_BODY_THROW(C)         \
  static constexpr f32 kScale = 0.7f, kTimerStart = 10.0f, kQuietTime = 2.0f; \
  static constexpr u8 kStateLive = 0, kStateExploded = 1, kStateBlast = 2; \
  void preDelete() override;  \
  void endEffect();           \
  void startHitFall() override; \
  /* Placed (the start of its alive routine): its look, its effect, both */ \
  /* timers. */                 \
  void aliveStart() override; \
  void onPlaced();            \
  void moveActive() override; \
  void startFloating(f32 plane); \
  void stepFloating();        \
  ZeVector3 mAim{0, 0, 0};    \
  f32 mTimer[2] = {kTimerStart, kTimerStart}; \
  u8 mbEffectOn = 0;          \
  u8 mbStrike[2] = {};        \
  s32 mEffect = 0;            \
  u8 mbExploded = 0;          \
  u8 mbTouched = 0;           \
  u8 mbArmed = 0;             \
  u8 mbFloating = 0;          \
  ZeVector3 mFloatPoint{0, 0, 0}; \
  f32 mFloatSpeed = 0.0f;     \
  u32 mFrame = 0;

// The enemy shields: nine parts that break one by one, a fall at no life or
// the sixth break; `list` is their effect list, `points` each part's points.
#define GW_WP_BODY_SHIELD(C, list, points)                                 \
  GW_WP_BODY_NOFALL(C)                                                     \
  static constexpr u32 kEffectList = list;                                 \
  static constexpr u8 kStateLive = 0, kStateFallen = 1, kStateBroken = 2;  \
  void moveActive() override;                                              \
  /* The effect of a part that breaks, by the damage kind that broke it. */ \
  void spawnBreakEffect(u32 damageKind, u32 part);                         \
  /* Broken at once (its break-now byte): life 0, erased. */               \
  void onBroken();                                                         \
  u8 mbWeak = 0;                                                           \
  u8 mbBreakNow = 0;                                                       \
  /* The parts (bit n - 1 for part n) its set-up record marks broken: a  \
     new break writes them, and standing parts marked there fall. */     \
  u32 mSetUpBroken = 0;                                                    \
  f32 mFallTimer = 0.0f;                                                   \
  wp_enemy::ShieldParts mParts{points};
#define GW_WP_BODY_WP60(C) GW_WP_BODY_SHIELD(C, 96, 300)
#define GW_WP_BODY_WP63(C) GW_WP_BODY_SHIELD(C, 99, 450)

// A shotgun arm whose hit nodes 1-4 strike heavily.
#define GW_WP_BODY_WP61(C) \
  GW_WP_BODY_NOFALL(C)     \
  void init() override;    \
  /* Marked weak by strong or close hits; it goes when its life is out. */ \
  void moveActive() override; \
  u8 mOwnByte = 0;         \
  u8 mbWeak = 0;

#define GW_WP_BODY_WP5B(C)                                                   \
  static constexpr u32 kSeEngine = 23;                                       \
  /* The engine's loop is stopped by its request among all of the unit's. */ \
  static constexpr u32 kSeEngineStopMatch = 3;                               \
  ~C() override;                                                             \
  void registerProperties(ZePropertyList* list) override;                    \
  void moveActive() override;                                                \
  /* While the engine runs ("mIsUV", the arm byte) its chain texture */      \
  /* scrolls by "mUVAdd" a time unit, kept within [-1, 1]. */                \
  void moveLast() override;                                                  \
  void stopEngine();                                                         \
  /* Enemy 22's stage effect list at a joint matrix (effect group 19); */    \
  /* the effect's handle, -1 when none was made. */                          \
  s32 spawnStageEffect(const ZeMatrix& joint);                               \
  static constexpr u32 kStageEffectGroup = 19;                               \
  f32 mUVAdd = 0.4f;                                                         \
  bool mIsUV = false;                                                        \
  u8 mbPlayed = 0;                                                           \
  s32 mEffect = 0;                                                           \
  f32 mUVScroll = 0.0f;

#define GW_WP_BODY_TWOWORDS(C) u32 mOwnWord[2] = {};

#define GW_WP_BODY_RENDER2002(C) void initRenderFlags() override;
#define GW_WP_BODY_WP89(C) \
  GW_WP_BODY_RENDER2002(C) \
  cResourceRef mResource;

// Enemy 45's weapons: a montage (mResource) shows them intact (mode 0) or
// damaged (mode 1).
#define GW_WP_BODY_MONTAGE(C)                                             \
  bool setResource(cResource* resource, s32 index) override;              \
  /* Modes 0 and 1 apply with a montage held; others are ignored. */      \
  void setMontageMode(s32 mode);                                          \
  cResourceRef mResource;                                                 \
  s32 mMontageState = 0;

// Enemy 45's breakable club: it is erased when its swing strikes or a
// player breaks it, and shows its damage once below half its life.
#define GW_WP_BODY_RELEASE78(C)                                           \
  GW_WP_BODY_MONTAGE(C)                                                   \
  static constexpr s16 kLife = 5200;                                      \
  void moveInit() override;                                               \
  void aliveStart() override;                                             \
  void moveActive() override;                                             \
  void startHitFall() override {}                                         \
  void releaseFromHolder();                                               \
  /* Thrown at `target`: straight at a point it stands on, else flung at \
     1000 up and toward it with its trail effect. */                     \
  void throwToward(const ZeVector3& target, f32 angle, const ZeVector3& rollSpeed); \
  u8 mbReleased = 0;                                                      \
  s32 mEffect = -1;                                                       \
  u8 mbFlightContact = 0;                                                 \
  u8 mbDamaged = 0;

// Enemy 45's pole. Its step is the unit's third routine byte: 0 carried
// (its swing's effect and attack node while the attack flag is up), 1
// broken (erased once its motion ends), 2 planted in the ground (a spark at
// its motion event, erased once its motion ends).
#define GW_WP_BODY_RELEASE79(C)                                            \
  GW_WP_BODY_MONTAGE(C)                                                    \
  static constexpr u8 kStepCarried = 0, kStepBroken = 1, kStepPlanted = 2; \
  void startHitFall() override {}                                          \
  void aliveStart() override;                                              \
  void moveActive() override;                                              \
  /* Enemy 45's actions break it: the damaged look, step 1. */             \
  void breakMontage();                                                     \
  void releaseFromHolder();                                                \
  void releaseToGround();                                                  \
  u8 mbEffectOn = 0;                                                       \
  s32 mEffect = -1;

// Enemy 45's third weapon: it strikes while its attack flag is up, breaks
// under the players' blows, and once it lies still on the ground it goes
// with the end of its motion. Step (third routine byte) 0 live, 1 broken.
#define GW_WP_BODY_WP7A(C)                                            \
  static constexpr u8 kStepLive = 0, kStepBroken = 1;                 \
  void aliveStart() override;                                         \
  void startHitFall() override {}                                     \
  void moveActive() override;                                         \
  /* Lands on the stage below it: true when it settled this frame. */ \
  bool settleOnGround();                                              \
  u32 mFrame = 0;                                                     \
  u8 mbSettled = 0;

#define GW_WP_BODY_WP80(C)        \
  static constexpr s32 kSeEnd = 11; \
  ~C() override;                 \
  GW_WP_BODY_NOFALL(C)            \
  u32 mOwnWord = 0;            \
  u8 mOwnByte = 0;             \
  s32 mEffect = 0;

#define GW_WP_BODY_WP81(C)        \
  GW_WP_BODY_WP80(C)              \
  void setDrawEnable(bool on) override;

#define GW_WP_BODY_SHELLRELEASE(C) \
  void releaseFromParent();     \
  u8 mbReleased = 0;

#define GW_WP_BODY_WP8A(C)       \
  GW_WP_BODY_SHELLRELEASE(C)     \
  GW_WP_BODY_NOFALL(C)

#define GW_WP_STRIP(...) __VA_ARGS__
#define GW_WP(ii, Parent, group, layout, adhesion, digits, Body, ctor, ...)   \
  class uWp##ii : public wp_table::KindBase<Parent, 0x1##ii>::type {        \
    ZE_DTI_DECLARE(uWp##ii)                                                  \
  public:                                                                    \
    static constexpr u32 kKindId = 0x0701##ii##00;                           \
    uWp##ii() { GW_WP_STRIP ctor }                                           \
    const ResourceRow* getResourceTable() override;                          \
    u32 getResourceCount() override;                                         \
    GW_WP_BODY_##Body(uWp##ii)                                               \
  };
#include "game/pawn/weapon/uWpTable.inc"
#undef GW_WP
