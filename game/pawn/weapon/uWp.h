// The per-id weapon classes: uWpII is weapon 0x1II, with the kind word
// 0x0701II00 as its explicit class id. Every class is one row of
// uWpTable.inc: its parent kind, its resource table (group pattern,
// row layout and the rows that differ), its constructor values and, for the
// few with operations of their own, the name of its body below. The class
// derives from its parent kind, or from the class uWpKindBase.h picks for its
// id (the projectile kinds' constructor rows and steps, a few enemy guns).
#pragma once

#include "game/pawn/weapon/uWpBomb.h"
#include "game/pawn/weapon/uWpBow.h"
#include "game/pawn/weapon/uWpGunEmpJeep.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"
#include "game/pawn/weapon/uWpKindBase.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/weapon/uWpLauncher.h"
#include "game/pawn/weapon/uWpMine.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/weapon/uWpShotGun.h"
#include "game/pawn/weapon/uWpStunrod.h"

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

}  // namespace wp_table

// ---- Bodies of the classes with operations of their own.
#define GW_WP_BODY_PLAIN
// A struck weapon of these stays where it is.
#define GW_WP_BODY_NOFALL \
  void startHitFall() override {}
// One own word of the enemy weapons (its use comes with their behaviour).
#define GW_WP_BODY_OWNWORD u32 mOwnWord = 0;

#define GW_WP_BODY_WP15                                          \
  static constexpr u32 kHitAccept = 0x10000000u | 0x40000000u;   \
  void init() override;                                          \
  /* A hit record is taken only with one of the accepted bits. */ \
  static bool acceptsHitRecord(const DmgInfo* record);

#define GW_WP_BODY_WP1E \
  void aliveStart() override; \
  u32 mState = 0;             \
  f32 mStepTimer[2] = {};     \
  f32 mBlend = 0.0f;

// The charge gun: its charge mode (its own behaviour comes with the kinds).
#define GW_WP_BODY_WP21 u8 mbChargeMode = 0;

#define GW_WP_BODY_WP2D void setMuzzleVariant(u8 variant) override;
#define GW_WP_BODY_WP2E void setMuzzleVariant(u8 variant) override;

#define GW_WP_BODY_WP2F                                            \
  /* What a manning enemy does with the gun: its weapon-use word and */ \
  /* its mounted-gun attack action. */                                  \
  static constexpr s32 kEnemyWepUseGunEmp = 12;                        \
  static constexpr s32 kEnemyActGunEmpRide = 59;                       \
  void init() override;                                                \
  void takeByEnemy(uEnemy* enemy) override;

#define GW_WP_BODY_WP34                  \
  void preDelete() override;             \
  void onGet() override;                 \
  void onPut() override;                 \
  f32 mChargeRate = 1.0f;                \
  ZeVector3 mLockPoint{0, 0, 0};         \
  u8 mbLockOn = 0;                       \
  u8 mbFire = 0;                         \
  u8 mbChargeMode = 0;                   \
  u8 mLockState = 0;                     \
  u8 mbSeLatch = 0;                      \
  u8 mbShownLatch[2] = {1, 0};           \
  s32 mEffect[2] = {-1, -1};             \
  f32 mTimer[2] = {};                    \
  void setHeatDown(f32 t) {              \
    for (u32 i = 0; i < kHeatColumnNum; ++i) TimerDownOvh[i] = TimerDownNml[i] = t; \
  }

#define GW_WP_BODY_WP35  \
  void init() override;  \
  void onGet() override; \
  void onPut() override;

#define GW_WP_BODY_CHILD                  \
  void preDelete() override;              \
  bool hasEffect() const { return mEffect != 0; } \
  cUnitHandle mpChild;                    \
  s32 mEffect = 0;

#define GW_WP_BODY_WP52      \
  GW_WP_BODY_CHILD           \
  void aliveStart() override; \
  void createChild();

#define GW_WP_BODY_WP62 \
  GW_WP_BODY_CHILD      \
  void createChild();   \
  void createLooseChild();

// The throwing enemy weapons: the use-at-point operation throws them.
#define GW_WP_BODY_THROW                                                   \
  void useAtPoint(const ZeVector3& target, f32 unused, f32 throwAngle) override;

#define GW_WP_BODY_WP54     \
  GW_WP_BODY_THROW          \
  void preDelete() override; \
  void endEffect();         \
  ZeVector3 mAim{0, 0, 0};  \
  f32 mTimer = 6.5f;        \
  u8 mbEffectOn = 0;        \
  u8 mbStruck = 0;          \
  s32 mEffect = 0;

#define GW_WP_BODY_WP5C   \
  GW_WP_BODY_THROW        \
  GW_WP_BODY_NOFALL       \
  u8 mByte = 0;           \
  ZeVector3 mAim{0, 0, 0}; \
  u8 mFlag[2] = {};

#define GW_WP_BODY_WP6C      \
  GW_WP_BODY_THROW           \
  ZeVector3 mAim{0, 0, 0};   \
  s32 mEffect[2] = {};

#define GW_WP_BODY_WP6D      \
  GW_WP_BODY_THROW           \
  ZeVector3 mAim{0, 0, 0};   \
  s32 mEffect[2] = {};       \
  f32 mTimer = 3.5f;

#define GW_WP_BODY_WP74       \
  void preDelete() override;  \
  void startHitFall() override; \
  ZeVector3 mAim{0, 0, 0};    \
  f32 mTimer[2] = {10.0f, 10.0f}; \
  u8 mbEffectOn = 0;          \
  u8 mbStrike[2] = {};        \
  s32 mEffect = 0;

#define GW_WP_BODY_WP5B        \
  static constexpr u32 kSeEngine = 23; \
  void moveActive() override;  \
  void stopEngine();           \
  f32 mRate = 0.4f;            \
  u8 mbArmed = 0;              \
  u8 mbPlayed = 0;             \
  s32 mEffect = 0;

#define GW_WP_BODY_TWOWORDS u32 mOwnWord[2] = {};

#define GW_WP_BODY_RENDER2002 void initRenderFlags() override;

#define GW_WP_BODY_RELEASE78         \
  void moveInit() override;          \
  void startHitFall() override {}    \
  void releaseFromHolder();          \
  u8 mbReleased = 0;

#define GW_WP_BODY_RELEASE79         \
  void startHitFall() override {}    \
  void releaseFromHolder();          \
  void releaseToGround();

#define GW_WP_BODY_WP7A         \
  void aliveStart() override;   \
  void startHitFall() override {}

#define GW_WP_BODY_WP80        \
  GW_WP_BODY_NOFALL            \
  u32 mOwnWord = 0;            \
  u8 mOwnByte = 0;             \
  s32 mEffect = 0;

#define GW_WP_BODY_WP81        \
  GW_WP_BODY_WP80              \
  void setDrawEnable(bool on) override;

#define GW_WP_BODY_SHELLRELEASE \
  void releaseFromParent();     \
  u8 mbReleased = 0;

#define GW_WP_BODY_WP8A       \
  GW_WP_BODY_SHELLRELEASE     \
  GW_WP_BODY_NOFALL

#define GW_WP_STRIP(...) __VA_ARGS__
#define GW_WP(ii, Parent, group, layout, adhesion, digits, Body, ctor, ...)   \
  class uWp##ii : public wp_table::KindBase<Parent, 0x1##ii>::type {        \
    ZE_DTI_DECLARE(uWp##ii)                                                  \
  public:                                                                    \
    static constexpr u32 kKindId = 0x0701##ii##00;                           \
    uWp##ii() { GW_WP_STRIP ctor }                                           \
    const ResourceRow* getResourceTable() override;                          \
    u32 getResourceCount() override;                                         \
    GW_WP_BODY_##Body                                                        \
  };
#include "game/pawn/weapon/uWpTable.inc"
#undef GW_WP
