// The padlock a door hangs on one face of a leaf: bound to the door's joint 0,
// it takes blows and shots into its front face, shakes while it has life and
// drops off when it has none, falling until it meets the stage, landing with
// a sound and then hidden until its door removes it. Only the host decides
// the drop; the other members shake and follow the host's action change.
#pragma once

#include "core/math/ZeVector.h"
#include "game/object/uOmHavok.h"
#include "game/pawn/work/cAction.h"

struct DmgInfo;

class uOmLock : public uOmHavok {
  ZE_DTI_DECLARE(uOmLock)
public:
  static constexpr u32 kObjectId = 0x0014;
  static constexpr u32 kKindBase = 0x06001400u;
  enum Act : s32 { kActWait = 0, kActDamage = 1, kActDie = 2, kActionNum = 3 };
  static constexpr s16 kLifeMax = 400;
  static constexpr u32 kHitWordTarget = 16, kHitWordGroup = 32;
  // The damage record's flag for a blow whose attacker's side decides.
  static constexpr u32 kAttrAttackerSide = 0x800;
  // Sound entries: shake, drop, landing, the low landing of stage 113.
  static constexpr s32 kSeShake = 16, kSeDrop = 11, kSeLand = 20, kSeLandLow = 21;
  static constexpr f32 kGravity = 980.665f;
  static constexpr u32 kLandTypeMask = 1, kLandAttrMask = 0x3fffff00u;
  static constexpr s32 kLowLandStage = 113;
  static constexpr f32 kLowLandHeight = -300.0f;
  static constexpr u8 kEffectGroup = 4;
  static constexpr u32 kMoveLine = 13;

  // Where the door hangs the lock: the record number (the kind's low byte),
  // the position and the Euler angles in the door's joint-0 space.
  struct PlaceRecord {
    u8 mNo = 0;
    ZeVector3 mPos{0, 0, 0};
    ZeVector3 mAngle{0, 0, 0};
  };

  class cOmLockAction : public cAction {
    ZE_DTI_DECLARE(cOmLockAction)
  public:
    void start() override;
    uOmLock* mpLock = nullptr;
  };
  class cOmLockActWait : public cOmLockAction {
    ZE_DTI_DECLARE(cOmLockActWait)
  };
  class cOmLockActDamage : public cOmLockAction {
    ZE_DTI_DECLARE(cOmLockActDamage)
  public:
    void move() override;
  };
  class cOmLockActDie : public cOmLockAction {
    ZE_DTI_DECLARE(cOmLockActDie)
  public:
    void start() override;
    void move() override;
    f32 mSpare = 0.0f;
    f32 mSpeed = 0.0f;  // units per second, positive upwards
  };

  uOmLock();
  ~uOmLock() override;
  // Not the physics base's start: the files, the table, full life, row 0.
  void init() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  void preAction() override { updateDamage(); }
  // The lock's place is kept in its door's joint-0 space and moved only by
  // its drop: the pawns' push-out and ground adjustment would treat it as a
  // world place and set it onto the paving just above the ground, so that
  // the drop's segment then started on the paving, met nothing and the lock
  // fell for ever, never landing.
  void applyMove() override {}
  bool onDamage() override;
  using uObjModel::onDamage;

  // The door's lock: the one that already carries the door's work id, else
  // a new one of kind 0x06001400 | number; bound to the door's joint 0,
  // placed (when in range) and turned. Null for no door, no class record, a
  // failed creation or a unit that is not a lock.
  static uOmLock* createForDoor(uObjModel* door, const PlaceRecord& record);
  // Hands the lock to the placed-object system's removal.
  static void remove(uOmLock* lock);
  // The four placement records' lock side (1 front, 2 back) and whether the
  // door is a leaf of a double door give the record number.
  static u8 recordNoOf(s32 lockSide, bool doubleLeaf) { return u8((lockSide == 2 ? 1 : 0) + (doubleLeaf ? 2 : 0)); }

  // The blow counts: a flagged blow by its attacker's side, another by the
  // face it travels into.
  bool isFrontBlow(const DmgInfo& record);
  // The drop's frame: fall, test the segment, land.
  bool fallStep(f32 dt, f32& speed);
};

class uOm0014SF : public uOmLock {
  ZE_DTI_DECLARE(uOm0014SF)
public:
  static constexpr u32 kKindId = 0x06001400u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};
class uOm0014SB : public uOmLock {
  ZE_DTI_DECLARE(uOm0014SB)
public:
  static constexpr u32 kKindId = 0x06001401u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};
class uOm0014WF : public uOmLock {
  ZE_DTI_DECLARE(uOm0014WF)
public:
  static constexpr u32 kKindId = 0x06001402u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};
class uOm0014WB : public uOmLock {
  ZE_DTI_DECLARE(uOm0014WB)
public:
  static constexpr u32 kKindId = 0x06001403u;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return 5; }
};
