// Stage 109's chase truck: one class in six roles by its placement's
// "MoveType" (0-4 chase the jeep from a point of its route along a path of
// their own, 5 is the barricade). It makes its crew and body parts (a
// driver, five riders, the plates, two weak points, the rail it rides on),
// takes the hits its parts pass on, and ends crashed, burnt out, overturned
// or (the barricade) blown up. Its wheel and axle joints take no contact
// effects.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "resource/cResourceRef.h"

class aS109;
class uEm10;
class uOmHitCheck;
class uOmJeep;
class uOmPlate;
class uOmS109_Driver;
class uSoundEngine;

// One chase run's row: the jeep's rail motion that starts it, the rail's
// start, its path motion and the cue frames of stage sound 0 (a negative
// entry ends them).
struct TruckRunRow {
  u32 mJeepMotion;
  ZeVector3 mStart;
  u32 mPath;
  s32 mCues[5];
};
// A part's slot: its class, joint, offset, angles and part index.
struct TruckPartRow {
  const ZeDTI* mClass;
  s32 mJoint;
  ZeVector3 mOffset, mAngles;
  s32 mPartIndex;
};
struct TruckRiderRow {
  ZeVector3 mOffset;
  u32 mWeapon;
};

class uOm1303_S109_Truck : public uObjModel {
  ZE_DTI_DECLARE(uOm1303_S109_Truck)
public:
  static constexpr u32 kKindId = 0x06A00800u;
  static constexpr u8 kMoveTypeBarricade = 5, kMoveTypeNum = 6;
  static constexpr u32 kHitTarget = 15, kHitGroup = 16;
  static constexpr s32 kLife = 9000;
  static constexpr s32 kPartNum = 5, kRiderNum = 5;
  static constexpr u8 kBrokenMark = 0x80;  // in mFlag3
  static constexpr u32 kPartLine = 13, kRailLine = 2, kRiderLine = 9;
  static constexpr u32 kUnitFlagCrew = 0x200000u;
  enum Act : s32 { kActWait, kActMain, kActBreak, kActBarricade, kActExplosion, kActOverturn, kActBarricadeBreak };
  // Stage sound entries.
  enum Sound : s32 { kSoundCue = 0, kSoundHit = 4, kSoundWeak = 5, kSoundExplode = 6, kSoundOverturn = 7, kSoundBreak = 8 };
  // Effects of the truck's list (4, 0x13, 0x0A, n).
  enum Effect : u32 {
    kFxDrive = 1, kFxWeak = 2, kFxDamaged = 3, kFxBreak = 4, kFxExplode = 5, kFxOverturn = 6, kFxDust = 7,
    kFxOverturnMirrored = 8, kFxWreck = 9, kFxEngine = 10,
  };
  enum Motion : u32 {
    kMotionDriverDrive = 0x0F03, kMotionOverturnRail = 0x0F16, kMotionChase = 0x0F21, kMotionDamaged = 0x0F22,
    kMotionBarricade = 0x0F23, kMotionExplode = 0x0F24, kMotionOverturn = 0x0F25,
  };
  static constexpr s32 kProgressBarricadeShown = 3424, kProgressBarricadeNear = 3425, kProgressBarricadeDone = 3450;
  static constexpr s32 kProgressKillRun0 = 3415;
  static constexpr f32 kKillFrameRun23 = 2830.0f;
  static constexpr f32 kBarricadeNearSq = 6250000.0f;
  static constexpr f32 kEngineValue = 0.6f;
  static constexpr u32 kFlagExplosion = 66;
  static constexpr s32 kDriverLife = 300, kRiderLife = 500;
  static constexpr u32 kRiderFlags = 0x3001000u;
  static constexpr s32 kRiderDeathRun = 139, kRiderDeathOverturn = 140, kRiderDeathBreak = 150;
  static constexpr s32 kAttackParam = 0x1E0000;
  static constexpr u32 kStatusEnd = 0x80000000u;

  static const TruckRunRow* runRow(u8 moveType);  // null for 5 and above
  static const TruckPartRow& partRow(s32 slot);
  static const TruckRiderRow& riderRow(s32 n);
  // The montage variant of a MoveType, modulo the montage's entries; -1
  // with no entries (or a MoveType past the table).
  static s32 montageVariant(u8 moveType, u32 entries);
  // The rider montage word: a new pick shifts the earlier ones up by 6 bits.
  static u32 pushRiderPick(u32 word, u32 pick) { return word << 6 | (pick & 0x3F); }
  static u32 riderPick(u32 word, s32 n) { return (word >> (6 * n)) & 0x3F; }
  // The side the overturn falls to: mirrored (0x104) when the jeep lies on
  // the positive side of the truck's facing, else 4.
  static u16 overturnAttr(f32 facing, const ZeVector3& truck, const ZeVector3& jeep);

  uOm1303_S109_Truck();
  ~uOm1303_S109_Truck() override;
  void init() override;
  // The hook before deletion: actions, driver, parts, riders and the
  // engine sound removed (once).
  void destroy();
  void preDelete() override { destroy(); }
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 7; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 7; }
  bool setResource(cResource* resource, s32 index) override;
  void preAction() override { updateDamage(); }
  void moveObject() override;
  bool onDamage() override;
  using uObjModel::onDamage;

  // Init's parts: weak points, plates and the rail (not for the barricade).
  void makeParts();
  bool isChase() const { return mMoveType < kMoveTypeBarricade; }
  // The stage's sound request n at a point (on the truck's joint), emitted
  // by the truck; nothing without the stage or its sounds.
  void playStageSound(s32 n, const ZeVector3& at);
  void playStageSoundOnJoint(s32 n, s32 joint);
  // Points off the life of a hit its parts pass on: only while the truck's
  // own invincibility is out; the barricade keeps 1.
  void takePartDamage(s32 points);
  // The life after such a hit before the pawn's clamp: unchanged while
  // invincible, else less the points, at least 1 for the barricade.
  static s32 lifeAfterPartHit(s32 life, f32 invincible, u8 moveType, s32 points);
  aS109* getStage() const;
  uOmS109_Driver* getDriver() const;
  uOmHitCheck* getWeak(s32 n) const;
  uObjModel* getRail() const;
  uOmPlate* getPart(s32 slot) const;
  uEm10* getRider(s32 n) const;
  uOmJeep* getJeep() const;
  // The jeep's rail motion and frame (false without a jeep or its rail).
  bool jeepRailFrame(u32* motion, f32* frame) const;
  bool isJeepAtStart() const;
  void setTargetable(bool on);
  void showAll(bool shown);
  void sleepAllHits(bool asleep);
  void makeDriver();
  bool makeRider(s32 n);
  void killRiders(s32 action);
  void burntLook();
  s32 spawnEffect(u32 no, bool group20 = false);
  void killEffect(s32& handle);
  void endEffect(s32& handle);

  cUnitHandle mpDriver;
  aS109* mpStage = nullptr;
  cUnitHandle mpWeakB, mpWeakA;
  cUnitHandle mpRail;
  cUnitHandle mpJeep;
  cUnitHandle mpRider[kRiderNum];
  cUnitHandle mpPart[kPartNum];
  s32 mEffectWeak = 0, mEffectDrive = 0, mEffectEngine = 0;
  u8 mbSideDone[2] = {};
  u8 mbWeakHit[2] = {};
  s32 mMontageIndex = -1;
  cResourceRef mMontage;
  uSoundEngine* mpSoundEngine = nullptr;
  cResourceRef mSoundEngineRes;
  u8 mMoveType = 0;  // from its placement record
  u32 mRiderMontage = 0;
  u8 mbDestroyed = 0;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOm1303_S109_Truck* truck() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
    void move() override;
    void end() override;
  };
  class cActMain : public cActBase {
    ZE_DTI_DECLARE(cActMain)
  public:
    void start() override;
    void move() override;
    void end() override;
    void stepRun(uOm1303_S109_Truck& t);
    u8 mbKillArmed = 0, mbReacted = 0, mbSmoke = 0, mCue = 0;
    u8 mRider = 0, mJeepCue = 0;
  };
  class cActBreak : public cActBase {
    ZE_DTI_DECLARE(cActBreak)
  public:
    void move() override;
    f32 mTimer = 0.0f;
  };
  class cActBarricade : public cActBase {
    ZE_DTI_DECLARE(cActBarricade)
  public:
    void move() override;
    u8 mWatch = 0;
  };
  class cActExplosion : public cActBase {
    ZE_DTI_DECLARE(cActExplosion)
  public:
    void start() override;
    void move() override;
  };
  class cActOverturn : public cActBase {
    ZE_DTI_DECLARE(cActOverturn)
  public:
    void start() override;
    void move() override;
    f32 mTimer = 0.0f;
    u8 mbRidersKilled = 0;
  };
  class cActBarricadeBreak : public cActBase {
    ZE_DTI_DECLARE(cActBarricadeBreak)
  public:
    void move() override;
  };
};
