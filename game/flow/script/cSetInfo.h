// Placement records of the stage placement lists: the record base with its
// apply-to-unit step, the coordinate record (position, angle, kind id word),
// the pawn record with its start mode, and the enemy records. This form
// carries what the managers read; each class's own settings are not here yet.
#pragma once

#include <string>

#include "core/math/ZeVector.h"
#include "core/object/ZeObject.h"

class uNoxModel;
struct ObjModelKind;

class cSetInfo : public ZeObject {
  ZE_DTI_DECLARE(cSetInfo)
public:
  cSetInfo() = default;
  // Applies the record to a newly created unit.
  virtual void apply(uNoxModel* unit) { ++mApplyCount; }
  // The object's model name, and the placed-object kind row it names (null
  // when no row name begins it).
  void setModelName(const char* name);
  const ObjModelKind* getKind() const { return mpKind; }

  std::string mName;
  u32 mApplyCount = 0;
  const ObjModelKind* mpKind = nullptr;
};

class cSetInfoCoord : public cSetInfo {
  ZE_DTI_DECLARE(cSetInfoCoord)
public:
  cSetInfoCoord() = default;
  // Position and angles of the record onto the unit.
  void apply(uNoxModel* unit) override;

  ZeVector3 mPos{0, 0, 0};
  ZeVector3 mAngle{0, 0, 0};  // radians, in the unit's rotation order
  u32 mKindId = 0;
};

class cSetInfoPawn : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoPawn)
public:
  // Start modes of a placed pawn at stage start.
  enum JumpInit : u32 { kJumpNone = 0, kJumpSpawn = 1, kJumpRespawn = 2, kJumpUnmark = 3 };
  cSetInfoPawn() = default;

  u32 mJumpInit = kJumpNone;
};

class cSetInfoEnemy : public cSetInfoPawn {
  ZE_DTI_DECLARE(cSetInfoEnemy)
public:
  cSetInfoEnemy() = default;
};

class cSetInfoEm10 : public cSetInfoEnemy {
  ZE_DTI_DECLARE(cSetInfoEm10)
public:
  cSetInfoEm10() = default;

  u32 mWeaponId = 0;
  u32 mCompanion = 0;
  u32 mVariant = 0;
};

// The 0b parasite's record: how it enters the stage ("Appear Type").
class cSetInfoEm0b : public cSetInfoEnemy {
  ZE_DTI_DECLARE(cSetInfoEm0b)
public:
  cSetInfoEm0b() = default;
  void registerProperties(ZePropertyList* list) override;
  // The coordinates, then the appear type onto a uEm0b.
  void apply(uNoxModel* unit) override;

  s32 mAppearType = 0;
};
