// Placement records of the placed stage objects and the pulsing point light:
// the 19 kinds, their lot-file property lists, their defaults and what each
// hands to its unit. Nine kinds own a zone shape (a rotated box unless the
// file gives another) that their unit turns into its trigger zone.
#pragma once

#include "core/math/ZeVector.h"
#include "core/object/ZeArray.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/scenario/cSetInfoInsModel.h"
#include "game/object/uOmUseItem.h"

class AreaHitShape;
class AHShapeBoxRotate;

namespace objectrecord {
// A full turn, and an angle brought into 0 to 2 pi: the zone shapes keep
// their facing windows there, and the stage writer turns them the same way.
inline constexpr f32 kTwoPi = 6.28318531f;
f32 wrapFacing(f32 angle);
}  // namespace objectrecord

// The point light's values, kept by the light unit itself as its "mInfo".
class cSetInfoLt00 : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoLt00)
public:
  cSetInfoLt00() = default;
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;

  ZeVector4 mDiffuseColor{1, 1, 1, 1};
  f32 mIntensitySpeed = 30.0f;
  f32 mIntensityMin = 1.0f;
  f32 mIntensityMax = 2.0f;
};

// The owned zone shape of the kinds that have one: "Shape" in their lists.
class cSetInfoShapeOwner {
public:
  cSetInfoShapeOwner();
  ~cSetInfoShapeOwner();
  cSetInfoShapeOwner(const cSetInfoShapeOwner&) = delete;
  cSetInfoShapeOwner& operator=(const cSetInfoShapeOwner&) = delete;
  AreaHitShape* getShape() const { return mpShape; }
  // The shape as a rotated box, or null.
  AHShapeBoxRotate* getBox() const;
  // The defaults of the kinds that keep only a Y angle: the record's angle,
  // the corners (-100, 0, 135), (100, 0, 135), (100, 0, 0), (-100, 0, 0).
  void setBoxDefaults(const ZeVector3& angle);
  void registerShape(ZePropertyList* list, ZeObject* owner);
  // The record's place stored and the shape moved there (slot 9), and the
  // place pulled back from the shape's centre (slot 7).
  void storePosition(ZeVector3* position, const ZeVector3& p);
  void pullPosition(ZeVector3* position) const;

protected:
  AreaHitShape* mpShape = nullptr;  // owned
};

// The replacing kinds register only the placement values they name; their
// name, scale and order keep the constructor's (empty, 1, 4).
class cSetInfoOmArea : public cSetInfoCoord, public cSetInfoShapeOwner {
  ZE_DTI_DECLARE(cSetInfoOmArea)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  void syncFromLink() override;
  bool reapplyToUnit(cUnit*) override { return true; }
  void setPosition(const ZeVector3& position) override;
};

class cSetInfoOmBackupHeli : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoOmBackupHeli)
public:
  // One element of "mAreaList": where the helicopter hovers, what it aims
  // at, its flag and shooting angle, and its zone's shape (a rotated box).
  class Area : public ZeObject {
    ZE_DTI_DECLARE(Area)
  public:
    Area();
    ~Area() override;
    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;
    void registerProperties(ZePropertyList* list) override;
    ZeVector3 mHeliPos{0, 0, 0};
    ZeVector3 mTargetPos{0, 0, 0};
    u32 mRSF = 0;
    f32 mShootAngle = 0.0f;
    AreaHitShape* mpShape = nullptr;  // owned
  };
  ~cSetInfoOmBackupHeli() override { mAreaList.deleteAll(); }
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  ZeArray mAreaList;
};

class cSetInfoOmBackupHeli2 : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoOmBackupHeli2)
public:
  ~cSetInfoOmBackupHeli2() override { mPointList.deleteAll(); }
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  ZeArray mPointList;
};

class cSetInfoOmCoopDoorArea : public cSetInfoCoord, public cSetInfoShapeOwner {
  ZE_DTI_DECLARE(cSetInfoOmCoopDoorArea)
public:
  cSetInfoOmCoopDoorArea();
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  void syncFromLink() override;
  bool reapplyToUnit(cUnit*) override { return true; }
  void setPosition(const ZeVector3& position) override;
  s32 mStageNo = -1;
  s32 mStartPosNo = 0;
  s32 mSceNo = -1;
  s32 mSoundReqNo = -1;
  bool mbAddPlPoint = false;
  s32 mPlPoint = 0;
};

// The three kinds that keep only a Y angle and turn their box with it (no
// class record of its own: its kinds' records name cSetInfoCoord).
class cSetInfoOmYawShape : public cSetInfoCoord, public cSetInfoShapeOwner {
public:
  void syncFromLink() override;
  bool reapplyToUnit(cUnit*) override { return true; }
  void setPosition(const ZeVector3& position) override;
  void setAngle(const ZeVector3& angle) override;
};

class cSetInfoOmCoopJumpBroad : public cSetInfoOmYawShape {
  ZE_DTI_DECLARE(cSetInfoOmCoopJumpBroad)
public:
  cSetInfoOmCoopJumpBroad();
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
};

class cSetInfoOmCrouch : public cSetInfoOmYawShape {
  ZE_DTI_DECLARE(cSetInfoOmCrouch)
public:
  static constexpr f32 kCheckRange = 2.0944f;  // two thirds of pi
  cSetInfoOmCrouch();
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  // The Y angle, then the box's near corners, check range and angle flag anew.
  void setAngle(const ZeVector3& angle) override;
  u8 UseTarget = 4;
};

class cSetInfoOmWallStick : public cSetInfoOmYawShape {
  ZE_DTI_DECLARE(cSetInfoOmWallStick)
public:
  cSetInfoOmWallStick();
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  u8 StickSide = 0;
  u8 UseTarget = 4;
};

class cSetInfoOmDead : public cSetInfoInsModel {
  ZE_DTI_DECLARE(cSetInfoOmDead)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  s32 mMontageNo = -1;
};

class cSetInfoOmDive : public cSetInfoCoord, public cSetInfoShapeOwner {
  ZE_DTI_DECLARE(cSetInfoOmDive)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override { registerProperties(list); }
  bool applyToUnit(cUnit* unit) override;
  void syncFromLink() override;
  bool reapplyToUnit(cUnit*) override { return true; }
  void setPosition(const ZeVector3& position) override;
  f32 mDiveAngle = 0.0f;
};

class cSetInfoOmHitCheck : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoOmHitCheck)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  u8 mType = 1;
  u8 mShape = 0;
  u32 mAttack = 0;
  ZeVector3 mPos0{0, 0, 0};
  ZeVector3 mPos1{0, 0, 0};
  f32 mRadius = 100.0f;
};

class cSetInfoOmLadderV : public cSetInfoInsModel {
  ZE_DTI_DECLARE(cSetInfoOmLadderV)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override { registerProperties(list); }
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  f32 mHeight = 200.0f;
};

class cSetInfoOmLaserArea : public cSetInfoCoord, public cSetInfoShapeOwner {
  ZE_DTI_DECLARE(cSetInfoOmLaserArea)
public:
  ~cSetInfoOmLaserArea() override { mPosList.deleteAll(); }
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  void syncFromLink() override;
  bool reapplyToUnit(cUnit*) override { return true; }
  void setPosition(const ZeVector3& position) override;
  f32 mSleepSec = 0.0f;
  u8 mProjector = 0;
  ZeArray mPosList;
};

class cSetInfoOmLoadItem : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoOmLoadItem)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  u32 mItemId = 512;
};

class cSetInfoOmObjAdjust : public cSetInfoCoord {
  ZE_DTI_DECLARE(cSetInfoOmObjAdjust)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  u8 mShape = 0;
  ZeVector3 mPos0{0, 0, 0};
  ZeVector3 mPos1{0, 0, 0};
  f32 mRadius = 100.0f;
};

class cSetInfoOmS109Truck : public cSetInfoInsModel {
  ZE_DTI_DECLARE(cSetInfoOmS109Truck)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  bool reapplyToUnit(cUnit*) override { return true; }
  u8 mMoveType = 0;
};

class cSetInfoOmSpileTrap : public cSetInfoInsModel, public cSetInfoShapeOwner {
  ZE_DTI_DECLARE(cSetInfoOmSpileTrap)
public:
  static constexpr u32 kDefaultTarget = 0x30;
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override { registerProperties(list); }
  bool applyToUnit(cUnit* unit) override;
  u32 mAreaTarget = kDefaultTarget;
  f32 mUpWaitSec = 0.0f;
  f32 mDownWaitSec = 0.0f;
  s32 mCamNo = -1;
  s32 mRSFlagNo = -1;
};

class cSetInfoOmUseItem : public cSetInfoCoord, public cSetInfoShapeOwner {
  ZE_DTI_DECLARE(cSetInfoOmUseItem)
public:
  ~cSetInfoOmUseItem() override { mUseItem.deleteAll(); }
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  bool applyToUnit(cUnit* unit) override;
  void syncFromLink() override;
  bool reapplyToUnit(cUnit*) override { return true; }
  void setPosition(const ZeVector3& position) override;
  u32 mActBtnMessage = 72;
  uOmUseItem::UseEvent mEventCheck;
  uOmUseItem::UseEvent mEventOpen;
  ZeArray mUseItem;
};

class cSetInfoOmWireTrap : public cSetInfoInsModel {
  ZE_DTI_DECLARE(cSetInfoOmWireTrap)
public:
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override { registerProperties(list); }
  bool applyToUnit(cUnit* unit) override;
  ZeVector3 mPosition2{0, 0, 0};
  ZeVector3 mAngle2{0, 0, 0};
};
