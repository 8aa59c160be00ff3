// Stage 109's truck crew and body parts, which the truck makes and hangs on
// its joints: the driver (shot only from a side whose armour plate is
// gone), the invisible rail the truck rides on, and the plate family (the
// windscreen frame, the two side parts that pass hits to the truck, and the
// two side armour plates that break on their sixth hit).
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uObjModel.h"
#include "game/pawn/work/cAction.h"
#include "resource/cResourceRef.h"

class aS109;
class rModelMontage;
class uModel;
class uOm1303_S109_Truck;

// Stage 109's motion list into slot 15 of a unit (its scenes' motions).
void useStage109Motions(uModel& model, const aS109* stage);

class uOmS109_Driver : public uObjModel {
  ZE_DTI_DECLARE(uOmS109_Driver)
public:
  static constexpr u32 kKindId = 0x06A00900u;
  enum Act : s32 { kActDrive, kActDriveAgain, kActDead, kActCrash };
  // The sectors a shot comes from, seen from the driver's facing.
  enum Sector : u8 { kFront = 1, kBack = 2, kSideA = 4, kSideB = 8 };
  static constexpr u8 kGuardAll = kFront | kBack | kSideA | kSideB;
  static constexpr f32 kShotBack = 200.0f;
  static constexpr s32 kKillAward = 46;
  static constexpr u32 kUnitFlagCrew = 0x200000u;
  static constexpr u32 kMotionDrive = 0x0F03, kMotionDead = 0x0F02;
  // The sector of a shot: where it came from (200 back along its way from
  // where it struck) against the facing yaw of the driver at `at`.
  static u8 sectorOf(f32 facing, const ZeVector3& at, const ZeVector3& dmgPos, const ZeVector3& dmgVec);
  // The same from the yaw difference in degrees, wrapped to -180..180.
  static u8 sectorOfDegrees(f32 degrees);

  uOmS109_Driver();
  ~uOmS109_Driver() override;
  void init() override;
  void preDelete() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 4; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 4; }
  bool setResource(cResource* resource, s32 index) override;
  void preAction() override { updateDamage(); }
  // A hit from a guarded sector is ignored; a kill by a player unlocks award 46.
  bool onDamage() override;
  using uObjModel::onDamage;
  rModelMontage* getMontage() const;

  aS109* mpStage = nullptr;
  u8 mGuard = kGuardAll;
  cResourceRef mMontage;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmS109_Driver* driver() const;
  };
  class cActDrive : public cActBase {
    ZE_DTI_DECLARE(cActDrive)
  public:
    void move() override;
  };
  class cActDead : public cActBase {
    ZE_DTI_DECLARE(cActDead)
  public:
    void move() override;
  };
  class cActCrash : public cActBase {
    ZE_DTI_DECLARE(cActCrash)
  public:
    void move() override;
  };
};

// The carrier the truck rides on (its joint 2): a model that plays the
// path motions, never drawn.
class uOmS109_Truck_Rail : public uObjModel {
  ZE_DTI_DECLARE(uOmS109_Truck_Rail)
public:
  static constexpr u32 kKindId = 0x06001F00u;
  uOmS109_Truck_Rail() { setDraw(false); }
  void init() override;
  void draw(cTrans*) override {}
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 1; }
};

class uOmPlate : public uObjModel {
  ZE_DTI_DECLARE(uOmPlate)
public:
  enum Act : s32 { kActWait, kActCrack, kActBreak };
  static constexpr s32 kStateBroken = 2;
  static constexpr s32 kLife = 1000;
  static constexpr s32 kBreakHits = 5;  // the side plates break past this many
  static constexpr u32 kHitGroup = 32;
  static constexpr u16 kMirrored = 0x100;
  // Part indexes 3 and 4 are the side armour plates.
  static bool isSidePlate(s32 part) { return part == 3 || part == 4; }

  uOmPlate();
  ~uOmPlate() override;
  void init() override;
  void preDelete() override { clearActions(); }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return 3; }
  void preAction() override { updateDamage(); }
  bool onDamage() override;
  using uObjModel::onDamage;
  uOm1303_S109_Truck* getTruck() const;
  // The side plates' own motion n (mirrored for part 3).
  void playSideMotion(u32 n);

  s32 mPartIndex = 0;
  s32 mState = 0;
  s32 mHitCount = 0;

  class cActBase : public cAction {
    ZE_DTI_DECLARE(cActBase)
  public:
    uOmPlate* plate() const;
  };
  class cActWait : public cActBase {
    ZE_DTI_DECLARE(cActWait)
  public:
    void start() override;
  };
  class cActCrack : public cActBase {
    ZE_DTI_DECLARE(cActCrack)
  public:
    void start() override { plate(); }
  };
  class cActBreak : public cActBase {
    ZE_DTI_DECLARE(cActBreak)
  public:
    void start() override;
    void move() override;
  };
};

#define GW_PLATE_CLASS(name, kind)                  \
  class name : public uOmPlate {                    \
    ZE_DTI_DECLARE(name)                            \
  public:                                           \
    static constexpr u32 kKindId = kind;            \
    const ResourceRow* getResourceTable() override; \
    u32 getResourceCount() override;                \
  };
GW_PLATE_CLASS(uOm0020, 0x06002000u)
GW_PLATE_CLASS(uOm0021, 0x06002001u)
GW_PLATE_CLASS(uOm0022, 0x06002002u)
GW_PLATE_CLASS(uOm0027, 0x06002003u)
#undef GW_PLATE_CLASS
