// The placed objects' and the point light's placement records: property
// lists, zone shape defaults and the hand-over to each kind's unit.
#include "game/flow/script/scenario/cSetInfoObject.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/object/uOm1316_BackupHeli.h"
#include "game/object/uOmArea.h"
#include "game/object/uOmCoopDoorArea.h"
#include "game/object/uOmCoopJumpBroad.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmDead.h"
#include "game/object/uOmDive.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmHitCheck.h"
#include "game/object/uOmLadderV.h"
#include "game/object/uOmLoadItem.h"
#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/object/uOmObjAdjust.h"
#include "game/object/uOmSpileTrap.h"
#include "game/object/uOmWallStick.h"
#include "game/object/uOma00b_LaserArea.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/light/uLt00.h"

// Carries the settings of placed objects and of the point light from data to unit: the lists
// expose a record's fields for saving and editing, and applyToUnit copies them to the unit. Except
// for the light, applyToUnit first runs a base record's step, then casts the unit to the class it
// needs and returns false on a mismatch, by which time the base step may already have changed the
// unit. Where a record overrides setPosition, the place is written to both the record and its
// owned shape, and syncFromLink reads it back from the shape.
ZE_DTI_DEFINE(cSetInfoLt00, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmArea, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmBackupHeli, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmBackupHeli::Area, ZeObject, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmBackupHeli2, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmCoopDoorArea, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmCoopJumpBroad, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmCrouch, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmDead, cSetInfoInsModel, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmDive, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmHitCheck, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmLadderV, cSetInfoInsModel, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmLaserArea, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmLoadItem, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmObjAdjust, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmS109Truck, cSetInfoInsModel, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmSpileTrap, cSetInfoInsModel, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmUseItem, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmWallStick, cSetInfoCoord, 0, 0)
ZE_DTI_DEFINE(cSetInfoOmWireTrap, cSetInfoInsModel, 0, 0)

namespace objectrecord {
constexpr u16 kGroupOpen = 6;
constexpr u16 kNotSaved = ZeProperty::kAttrNotStored;
constexpr f32 kPi = 3.14159265f;
// Two thirds of pi rounded to four places, which is 120 degrees.
constexpr f32 kTwoThirdsPi = 2.0944f;
constexpr f32 kPositionLimit = 1e8f;

// What a group holds is set by order alone: the fields added between this marker and groupEnd. A
// missing close would take in whatever is added next, so the calls come in pairs, as do page and
// pageEnd.
void group(ZePropertyList* list, ZeObject* owner, const char* caption) {
  list->addMarker(owner, ZeProperty::kGroup, caption, kGroupOpen);
}
void groupEnd(ZePropertyList* list, ZeObject* owner) { list->addMarker(owner, ZeProperty::kGroupEnd, "", kNotSaved); }
void page(ZePropertyList* list, ZeObject* owner, const char* caption) {
  list->addMarker(owner, ZeProperty::kPageBegin, caption, kGroupOpen);
}
void pageEnd(ZePropertyList* list, ZeObject* owner) { list->addMarker(owner, ZeProperty::kPageEnd, "", kNotSaved); }

// The property is bound to the field itself, so a write through the list does not run setPosition
// and does not move an owned shape.
void addPosition(ZePropertyList* list, cSetInfoCoord* r) {
  list->addMember(r, "mPosition", ZeProperty::kVector3, &r->mPosition);
}
void addAngle(ZePropertyList* list, cSetInfoCoord* r) { list->addMember(r, "mAngle", ZeProperty::kVector3, &r->mAngle); }
void addArray(ZePropertyList* list, ZeObject* owner, const char* name, ZeArray* array) {
  list->addMember(owner, name, ZeProperty::kClass, array);
}
// The editors' matrix page of the kinds that show one.
void addMatrixPage(ZePropertyList* list, cSetInfoCoord* r) {
  list->addMarker(r, ZeProperty::kPageBegin, "", kNotSaved);
  // The matrix passes through getMatrix and setMatrix and is marked as not stored, since the kinds
  // that show this page already save position and angle as fields of their own.
  list->addAccessor<&cSetInfoCoord::getMatrix, &cSetInfoCoord::setMatrix>(
      r, "Matrix", ZeProperty::kMatrix44, ZeProperty::kAttrAccessor | kNotSaved);
  list->addMarker(r, ZeProperty::kPageEnd, "", kNotSaved);
}

// All three coordinates must lie strictly between -1e8 and 1e8. A NaN or an infinity fails too,
// since its comparison is false, so one bad component rejects the whole position.
bool inRange(const ZeVector3& p) {
  return std::fabs(p.x) < kPositionLimit && std::fabs(p.y) < kPositionLimit && std::fabs(p.z) < kPositionLimit;
}

// The place again and the rotation, as the hit-check and adjuster kinds do.
void placeAgain(uCoord* unit, const cSetInfoCoord& r) {
  // A position out of range leaves the unit's place as it was, while the angle is still set.
  if (inRange(r.mPosition)) unit->mPos = r.mPosition;
  unit->setAngle(r.mAngle);
}

// Null comes back for a null unit as well as for one of another class, so callers need a single
// test.
template <class T>
T* unitAs(cUnit* unit) {
  return unit ? unit->castTo<T>() : nullptr;
}

// fmod keeps the sign of its input, so a negative remainder is lifted by one turn. With 2 pi as
// 6.2832, an angle of -1 gives 5.2832 and an angle of 7 gives 0.7168.
f32 wrapFacing(f32 angle) {
  const f32 facing = std::fmod(angle, kTwoPi);
  return facing < 0.0f ? facing + kTwoPi : facing;
}
}  // namespace objectrecord

// ---- The owned shape

cSetInfoShapeOwner::cSetInfoShapeOwner() : mpShape(AreaHitShape::createByType(AreaHitShape::kBoxRotate)) {}

// The record owns the shape for its whole life. The apply steps pass the pointer to units without
// clearing it here, so this delete still runs after a hand-over.
cSetInfoShapeOwner::~cSetInfoShapeOwner() { delete mpShape; }

// Null when there is no shape or when it is of another class. Callers test for this and then leave
// the box settings alone; the position needs no box and goes through mpShape.
AHShapeBoxRotate* cSetInfoShapeOwner::getBox() const { return mpShape ? mpShape->castTo<AHShapeBoxRotate>() : nullptr; }

// Sets a flat rectangle 200 wide (x from -100 to 100) and 135 deep (z from 0 to 135), all at
// height 0. The corners run in order round the edge, so the index given with each point matters:
// crouch zones later reset corners 2 and 3, the side at z 0.
void cSetInfoShapeOwner::setBoxDefaults(const ZeVector3& angle) {
  AHShapeBoxRotate* box = getBox();
  if (!box) return;
  box->setAngle(angle);
  box->setCorner(ZeVector3(-100, 0, 135), 0);
  box->setCorner(ZeVector3(100, 0, 135), 1);
  box->setCorner(ZeVector3(100, 0, 0), 2);
  box->setCorner(ZeVector3(-100, 0, 0), 3);
}

void cSetInfoShapeOwner::registerShape(ZePropertyList* list, ZeObject* owner) {
  // The property refers to the pointer and names the general shape class, not the box made in the
  // constructor. Box code must therefore go through getBox, which checks the class on every call.
  if (ZeProperty* p = list->addMember(owner, "Shape", ZeProperty::kClassRef, &mpShape)) p->mpClass = &AreaHitShape::DTI;
}

// Record and shape must move together: with only the record changed, the next pullPosition would
// bring back the shape's old place.
void cSetInfoShapeOwner::storePosition(ZeVector3* position, const ZeVector3& p) {
  *position = p;
  if (mpShape) mpShape->setPos(p);
}

// Without a shape the record keeps the position it has.
void cSetInfoShapeOwner::pullPosition(ZeVector3* position) const {
  if (mpShape) *position = mpShape->getPos();
}

// ---- Point light

void cSetInfoLt00::registerProperties(ZePropertyList* list) {
  cSetInfoCoord::registerProperties(list);
  list->addMember(this, "mDiffuseColor", ZeProperty::kVector4, &mDiffuseColor);
  list->addMember(this, "mIntensitySpeed", ZeProperty::kF32, &mIntensitySpeed);
  list->addMember(this, "mIntensityMin", ZeProperty::kF32, &mIntensityMin);
  list->addMember(this, "mIntensityMax", ZeProperty::kF32, &mIntensityMax);
}

void cSetInfoLt00::registerEditProperties(ZePropertyList* list) {
  cSetInfoCoord::registerEditProperties(list);
  list->addMember(this, "mDiffuseColor", ZeProperty::kVector4, &mDiffuseColor);
  list->addMember(this, "mIntensitySpeed", ZeProperty::kF32, &mIntensitySpeed);
  list->addMember(this, "mIntensityMin", ZeProperty::kF32, &mIntensityMin);
  list->addMember(this, "mIntensityMax", ZeProperty::kF32, &mIntensityMax);
}

// The light units are no positioned units here: the light takes the place
// into its own position; any other unit gets the coordinate step and refuses.
bool cSetInfoLt00::applyToUnit(cUnit* unit) {
  uLt00* light = objectrecord::unitAs<uLt00>(unit);
  if (!light) {
    cSetInfoCoord::applyToUnit(unit);
    return false;
  }
  // An out-of-range place is skipped, yet the colour and intensities are still copied and the step
  // still succeeds.
  if (objectrecord::inRange(mPosition)) light->mPos = mPosition;
  light->mInfo.mDiffuseColor = mDiffuseColor;
  light->mInfo.mIntensitySpeed = mIntensitySpeed;
  light->mInfo.mIntensityMin = mIntensityMin;
  light->mInfo.mIntensityMax = mIntensityMax;
  return true;
}

// ---- Area

void cSetInfoOmArea::registerProperties(ZePropertyList* list) {
  // Starts from cSetInfo's list and not from cSetInfoCoord's; of the coordinate fields, this
  // method adds only the position itself.
  cSetInfo::registerProperties(list);
  registerShape(list, this);
  objectrecord::addPosition(list, this);
}

void cSetInfoOmArea::registerEditProperties(ZePropertyList* list) { registerShape(list, this); }

bool cSetInfoOmArea::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmArea* area = objectrecord::unitAs<uOmArea>(unit);
  if (!area) return false;
  area->setShape(mpShape);
  return true;
}

void cSetInfoOmArea::syncFromLink() { pullPosition(&mPosition); }

void cSetInfoOmArea::setPosition(const ZeVector3& position) { storePosition(&mPosition, position); }

// ---- Backup helicopters

cSetInfoOmBackupHeli::Area::Area() : mpShape(AreaHitShape::createByType(AreaHitShape::kBoxRotate)) {}

// Each entry has a shape of its own, created with the entry and deleted with it, separate from
// those of the other entries.
cSetInfoOmBackupHeli::Area::~Area() { delete mpShape; }

void cSetInfoOmBackupHeli::Area::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mHeliPos", ZeProperty::kVector3, &mHeliPos);
  list->addMember(this, "mTargetPos", ZeProperty::kVector3, &mTargetPos);
  list->addMember(this, "mRSF", ZeProperty::kU32, &mRSF);
  list->addMember(this, "mShootAngle", ZeProperty::kF32, &mShootAngle);
  if (ZeProperty* p = list->addMember(this, "Shape", ZeProperty::kClassRef, &mpShape)) p->mpClass = &AreaHitShape::DTI;
}

void cSetInfoOmBackupHeli::registerProperties(ZePropertyList* list) {
  // The array comes before the coordinate fields, and the editing list keeps that order with the
  // array wrapped in a group.
  objectrecord::addArray(list, this, "mAreaList", &mAreaList);
  cSetInfoCoord::registerProperties(list);
}

void cSetInfoOmBackupHeli::registerEditProperties(ZePropertyList* list) {
  objectrecord::group(list, this, "Area List");
  objectrecord::addArray(list, this, "mAreaList", &mAreaList);
  objectrecord::groupEnd(list, this);
  cSetInfoCoord::registerProperties(list);
}

bool cSetInfoOmBackupHeli::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOm1316_BackupHeli* heli = objectrecord::unitAs<uOm1316_BackupHeli>(unit);
  if (!heli) return false;
  heli->setAreaList(mAreaList);
  return true;
}

void cSetInfoOmBackupHeli2::registerProperties(ZePropertyList* list) {
  objectrecord::addArray(list, this, "mPointList", &mPointList);
  cSetInfoCoord::registerProperties(list);
}

void cSetInfoOmBackupHeli2::registerEditProperties(ZePropertyList* list) {
  objectrecord::group(list, this, "Point List");
  objectrecord::addArray(list, this, "mPointList", &mPointList);
  objectrecord::groupEnd(list, this);
  cSetInfoCoord::registerProperties(list);
}

// Takes the same path as the first helicopter record, but with a different unit class and list: a
// uOm1316_BackupHeli that is not also a uOm1316_BackupHeli2 is refused after the coordinate step.
bool cSetInfoOmBackupHeli2::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOm1316_BackupHeli2* heli = objectrecord::unitAs<uOm1316_BackupHeli2>(unit);
  if (!heli) return false;
  heli->setPointList(mPointList);
  return true;
}

// ---- Co-op door area

cSetInfoOmCoopDoorArea::cSetInfoOmCoopDoorArea() {
  // The angle fields sit on the general shape, so mpShape is enough and no box cast is needed.
  // CheckAngle 0 is a starting value that syncFromLink replaces from the box.
  if (!mpShape) return;
  mpShape->AngleFlag = true;
  mpShape->CheckAngle = 0.0f;
  mpShape->CheckRange = objectrecord::kTwoThirdsPi;
}

void cSetInfoOmCoopDoorArea::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  // Every field edited here is also saved, so a field added to registerEditProperties enters the
  // saved list too, between the base fields and the position.
  registerEditProperties(list);
  objectrecord::addPosition(list, this);
}

void cSetInfoOmCoopDoorArea::registerEditProperties(ZePropertyList* list) {
  registerShape(list, this);
  list->addMember(this, "mStageNo", ZeProperty::kS32, &mStageNo);
  list->addMember(this, "mStartPosNo", ZeProperty::kS32, &mStartPosNo);
  list->addMember(this, "mSceNo", ZeProperty::kS32, &mSceNo);
  list->addMember(this, "mSoundReqNo", ZeProperty::kS32, &mSoundReqNo);
  list->addMember(this, "mbAddPlPoint", ZeProperty::kBool, &mbAddPlPoint);
  list->addMember(this, "mPlPoint", ZeProperty::kS32, &mPlPoint);
}

bool cSetInfoOmCoopDoorArea::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmCoopDoorArea* door = objectrecord::unitAs<uOmCoopDoorArea>(unit);
  if (!door) return false;
  door->setDoorShape(mpShape);
  // The settings are filled by position, so their order must follow JumpSettings. mPlPoint comes
  // before mbAddPlPoint here, the reverse of the property list.
  door->mJump = uOmCoopDoorArea::JumpSettings{mStageNo, mStartPosNo, mSceNo, mSoundReqNo, mPlPoint, mbAddPlPoint};
  return true;
}

// The position comes first because it needs no box; angle and facing are refreshed only from a box
// and otherwise stay as they are. For a box Y angle of 4, adding pi gives 7.1416, and wrapping
// leaves a CheckAngle of 0.8584.
void cSetInfoOmCoopDoorArea::syncFromLink() {
  pullPosition(&mPosition);
  AHShapeBoxRotate* box = getBox();
  if (!box) return;
  mAngle = box->getAngle();
  // The door faces back across its area: the Y angle turned half round, in 0 to 2 pi.
  mpShape->CheckAngle = objectrecord::wrapFacing(mAngle.y + objectrecord::kPi);
}

void cSetInfoOmCoopDoorArea::setPosition(const ZeVector3& position) { storePosition(&mPosition, position); }

// ---- The Y-angle kinds

void cSetInfoOmYawShape::syncFromLink() {
  pullPosition(&mPosition);
  if (AHShapeBoxRotate* box = getBox()) {
    mAngle = ZeVector3(0, box->getAngle().y, 0);
    box->setAngle(mAngle);
  }
}

void cSetInfoOmYawShape::setPosition(const ZeVector3& position) { storePosition(&mPosition, position); }

// X and Z are dropped before either copy is written, the same Y-only rule that syncFromLink keeps.
// The record takes the angle even when there is no box.
void cSetInfoOmYawShape::setAngle(const ZeVector3& angle) {
  mAngle = ZeVector3(0, angle.y, 0);
  if (AHShapeBoxRotate* box = getBox()) box->setAngle(mAngle);
}

cSetInfoOmCoopJumpBroad::cSetInfoOmCoopJumpBroad() {
  setBoxDefaults(mAngle);
  if (AHShapeBoxRotate* box = getBox()) {
    // In degrees the check angle is 180 and the range 90. The corners were set just before and are
    // not affected.
    box->CheckAngle = objectrecord::kPi;
    box->CheckRange = objectrecord::kPi / 2.0f;
    box->AngleFlag = true;
  }
}

void cSetInfoOmCoopJumpBroad::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  registerShape(list, this);
  objectrecord::addPosition(list, this);
  objectrecord::addAngle(list, this);
}

// Only the shape is edited. The record's position and angle follow it through syncFromLink and are
// listed just for saving.
void cSetInfoOmCoopJumpBroad::registerEditProperties(ZePropertyList* list) { registerShape(list, this); }

bool cSetInfoOmCoopJumpBroad::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmCoopJumpBroad* jump = objectrecord::unitAs<uOmCoopJumpBroad>(unit);
  if (!jump) return false;
  jump->setJumpShape(mpShape);
  return true;
}

cSetInfoOmCrouch::cSetInfoOmCrouch() {
  setBoxDefaults(mAngle);
  if (AHShapeBoxRotate* box = getBox()) {
    // setAngle writes the same range and flag again, so the two places must stay in step.
    box->CheckRange = kCheckRange;
    box->AngleFlag = true;
  }
}

void cSetInfoOmCrouch::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  // The call brings in the shape and UseTarget, so whatever is added for editing is saved as well.
  registerEditProperties(list);
  objectrecord::addPosition(list, this);
  objectrecord::addAngle(list, this);
}

void cSetInfoOmCrouch::registerEditProperties(ZePropertyList* list) {
  registerShape(list, this);
  list->addMember(this, "UseTarget", ZeProperty::kU8, &UseTarget);
}

bool cSetInfoOmCrouch::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmCrouch* crouch = objectrecord::unitAs<uOmCrouch>(unit);
  if (!crouch) return false;
  crouch->setAreaShape(mpShape);
  // UseTarget ends up in the unit's cover data as mUsers, not in a field of the same name.
  crouch->mCover.mUsers = UseTarget;
  return true;
}

// A turn also resets part of the box: corners 2 and 3 return to z 0, 100 to either side, and the
// range and flag return to their fixed values. Corners 0 and 1 are not touched, so changes to the
// depth on that side last while changes to the near side do not.
void cSetInfoOmCrouch::setAngle(const ZeVector3& angle) {
  cSetInfoOmYawShape::setAngle(angle);
  AHShapeBoxRotate* box = getBox();
  if (!box) return;
  box->setCorner(ZeVector3(100, 0, 0), 2);
  box->setCorner(ZeVector3(-100, 0, 0), 3);
  box->CheckRange = kCheckRange;
  box->AngleFlag = true;
}

cSetInfoOmWallStick::cSetInfoOmWallStick() {
  setBoxDefaults(mAngle);
  if (AHShapeBoxRotate* box = getBox()) {
    // A range of 90 degrees. The shared cSetInfoOmYawShape::setAngle turns the box without
    // touching the range, unlike the crouch zone's version.
    box->CheckRange = objectrecord::kPi / 2.0f;
    box->AngleFlag = true;
  }
}

void cSetInfoOmWallStick::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  registerEditProperties(list);
  objectrecord::addPosition(list, this);
  objectrecord::addAngle(list, this);
}

void cSetInfoOmWallStick::registerEditProperties(ZePropertyList* list) {
  registerShape(list, this);
  list->addMember(this, "StickSide", ZeProperty::kU8, &StickSide);
  list->addMember(this, "UseTarget", ZeProperty::kU8, &UseTarget);
}

bool cSetInfoOmWallStick::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmWallStick* stick = objectrecord::unitAs<uOmWallStick>(unit);
  if (!stick) return false;
  stick->setAreaShape(mpShape);
  stick->mbStickSide = StickSide;
  stick->mCover.mUsers = UseTarget;
  return true;
}

// ---- Dead body

void cSetInfoOmDead::registerProperties(ZePropertyList* list) {
  // The record's own value goes ahead of the base list, so it is the first entry in the saved
  // list.
  list->addMember(this, "mMontageNo", ZeProperty::kS32, &mMontageNo);
  cSetInfoInsModel::registerProperties(list);
}

void cSetInfoOmDead::registerEditProperties(ZePropertyList* list) {
  // The saved list is taken whole and the field is then added again as MontageNo, so one value
  // shows under two names and either entry writes it.
  registerProperties(list);
  list->addMember(this, "MontageNo", ZeProperty::kS32, &mMontageNo);
}

bool cSetInfoOmDead::applyToUnit(cUnit* unit) {
  if (!cSetInfoInsModel::applyToUnit(unit)) return false;
  uOmDead* body = objectrecord::unitAs<uOmDead>(unit);
  // The model step also returns true for a unit that is no model object, so this test is what
  // turns away a unit of the wrong class.
  if (!body) return false;
  body->setMontageNo(mMontageNo);
  return true;
}

// ---- Dive

void cSetInfoOmDive::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  list->addMember(this, "mDiveAngle", ZeProperty::kF32, &mDiveAngle);
  // No position is listed here: the shape holds it, and syncFromLink copies it back to the record.
  registerShape(list, this);
}

bool cSetInfoOmDive::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmDive* dive = objectrecord::unitAs<uOmDive>(unit);
  if (!dive) return false;
  dive->setAreaShape(mpShape);
  dive->mDiveAngle = mDiveAngle;
  return true;
}

void cSetInfoOmDive::syncFromLink() { pullPosition(&mPosition); }

void cSetInfoOmDive::setPosition(const ZeVector3& position) { storePosition(&mPosition, position); }

// ---- Hit check and push-out adjuster

void cSetInfoOmHitCheck::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mShape", ZeProperty::kU8, &mShape);
  list->addMember(this, "mAttack", ZeProperty::kU32, &mAttack);
  list->addMember(this, "mPos0", ZeProperty::kVector3, &mPos0);
  list->addMember(this, "mPos1", ZeProperty::kVector3, &mPos1);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  objectrecord::addPosition(list, this);
  objectrecord::addAngle(list, this);
}

void cSetInfoOmHitCheck::registerEditProperties(ZePropertyList* list) {
  // Editing shows the saved fields plus a matrix page that is not stored, so a field added to the
  // saved list appears in both.
  registerProperties(list);
  objectrecord::addMatrixPage(list, this);
}

bool cSetInfoOmHitCheck::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmHitCheck* check = objectrecord::unitAs<uOmHitCheck>(unit);
  if (!check) return false;
  // Place and angle are set once more after the coordinate step. The two check points that follow
  // are copied as they stand, without the range test that the position gets.
  objectrecord::placeAgain(check, *this);
  check->mType = mType;
  check->mShape = mShape;
  check->setCheckPointA(mPos0);
  check->setCheckPointB(mPos1);
  check->setCheckWord(mRadius);
  check->mAttack = mAttack;
  return true;
}

void cSetInfoOmObjAdjust::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  list->addMember(this, "mShape", ZeProperty::kU8, &mShape);
  list->addMember(this, "mPos0", ZeProperty::kVector3, &mPos0);
  list->addMember(this, "mPos1", ZeProperty::kVector3, &mPos1);
  list->addMember(this, "mRadius", ZeProperty::kF32, &mRadius);
  objectrecord::addPosition(list, this);
  objectrecord::addAngle(list, this);
}

void cSetInfoOmObjAdjust::registerEditProperties(ZePropertyList* list) {
  registerProperties(list);
  objectrecord::addMatrixPage(list, this);
}

bool cSetInfoOmObjAdjust::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmObjAdjust* adjust = objectrecord::unitAs<uOmObjAdjust>(unit);
  if (!adjust) return false;
  // The same sequence as for the hit check, but without a type or an attack value, which this
  // record does not list.
  objectrecord::placeAgain(adjust, *this);
  adjust->mShape = mShape;
  adjust->setPoint0(mPos0);
  adjust->setPoint1(mPos1);
  adjust->setRadius(mRadius);
  return true;
}

// ---- Ladder, laser area, load item, truck

void cSetInfoOmLadderV::registerProperties(ZePropertyList* list) {
  // The height goes ahead of the base list; the trap records below add their values after it.
  list->addMember(this, "mHeight", ZeProperty::kF32, &mHeight);
  cSetInfoInsModel::registerProperties(list);
}

bool cSetInfoOmLadderV::applyToUnit(cUnit* unit) {
  if (!cSetInfoInsModel::applyToUnit(unit)) return false;
  uOmLadderV* ladder = objectrecord::unitAs<uOmLadderV>(unit);
  if (!ladder) return false;
  ladder->mHeight = mHeight;
  return true;
}

void cSetInfoOmLaserArea::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  list->addMember(this, "mSleepSec", ZeProperty::kF32, &mSleepSec);
  list->addMember(this, "mProjector", ZeProperty::kU8, &mProjector);
  registerShape(list, this);
  objectrecord::addArray(list, this, "mPosList", &mPosList);
  objectrecord::addPosition(list, this);
}

// Unlike the saved list, this leaves out the base fields and the position, which follows the shape
// through syncFromLink.
void cSetInfoOmLaserArea::registerEditProperties(ZePropertyList* list) {
  list->addMember(this, "mSleepSec", ZeProperty::kF32, &mSleepSec);
  list->addMember(this, "mProjector", ZeProperty::kU8, &mProjector);
  registerShape(list, this);
  objectrecord::group(list, this, "Position List");
  objectrecord::addArray(list, this, "mPosList", &mPosList);
  objectrecord::groupEnd(list, this);
}

bool cSetInfoOmLaserArea::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOma00b_LaserArea* laser = objectrecord::unitAs<uOma00b_LaserArea>(unit);
  if (!laser) return false;
  laser->setZoneShape(mpShape);
  laser->setPosList(mPosList);
  laser->mSleepSec = mSleepSec;
  laser->mProjector = mProjector;
  return true;
}

void cSetInfoOmLaserArea::syncFromLink() { pullPosition(&mPosition); }

void cSetInfoOmLaserArea::setPosition(const ZeVector3& position) { storePosition(&mPosition, position); }

void cSetInfoOmLoadItem::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mItemId", ZeProperty::kU32, &mItemId);
  cSetInfoCoord::registerProperties(list);
}

void cSetInfoOmLoadItem::registerEditProperties(ZePropertyList* list) {
  // The field appears once here, since the coordinate list is called directly; this record's own
  // saved list would have added mItemId as well.
  cSetInfoCoord::registerProperties(list);
  list->addMember(this, "ItemId", ZeProperty::kU32, &mItemId);
}

bool cSetInfoOmLoadItem::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmLoadItem* load = objectrecord::unitAs<uOmLoadItem>(unit);
  if (!load) return false;
  load->mItemId = mItemId;
  return true;
}

void cSetInfoOmS109Truck::registerProperties(ZePropertyList* list) {
  list->addMember(this, "mMoveType", ZeProperty::kU8, &mMoveType);
  cSetInfoInsModel::registerProperties(list);
}

void cSetInfoOmS109Truck::registerEditProperties(ZePropertyList* list) {
  // This record's saved list already holds mMoveType, so MoveType is a second entry on the same
  // byte.
  registerProperties(list);
  list->addMember(this, "MoveType", ZeProperty::kU8, &mMoveType);
}

bool cSetInfoOmS109Truck::applyToUnit(cUnit* unit) {
  if (!cSetInfoInsModel::applyToUnit(unit)) return false;
  uOm1303_S109_Truck* truck = objectrecord::unitAs<uOm1303_S109_Truck>(unit);
  if (!truck) return false;
  truck->mMoveType = mMoveType;
  return true;
}

// ---- Traps

void cSetInfoOmSpileTrap::registerProperties(ZePropertyList* list) {
  cSetInfoInsModel::registerProperties(list);
  list->addMember(this, "mAreaTarget", ZeProperty::kU32, &mAreaTarget);
  registerShape(list, this);
  list->addMember(this, "mUpWaitSec", ZeProperty::kF32, &mUpWaitSec);
  list->addMember(this, "mDownWaitSec", ZeProperty::kF32, &mDownWaitSec);
  list->addMember(this, "mCamNo", ZeProperty::kS32, &mCamNo);
  list->addMember(this, "mRSFlagNo", ZeProperty::kS32, &mRSFlagNo);
}

bool cSetInfoOmSpileTrap::applyToUnit(cUnit* unit) {
  // The null test comes first because cSetInfoInsModel::applyToUnit uses the unit without a test
  // of its own once the coordinate step has passed.
  if (!unit || !cSetInfoInsModel::applyToUnit(unit)) return false;
  uOmSpileTrap* trap = objectrecord::unitAs<uOmSpileTrap>(unit);
  if (!trap) return false;
  trap->mAreaTarget = mAreaTarget;
  // The shape is added and not set, so applying the record again to the same trap makes another
  // addAreaShape call.
  trap->addAreaShape(mpShape);
  // The first two values are fixed at -1 and come from no field of the record; the other four
  // follow the order of the saved list.
  trap->setTrapValues(-1, -1, mUpWaitSec, mDownWaitSec, mCamNo, mRSFlagNo);
  return true;
}

void cSetInfoOmWireTrap::registerProperties(ZePropertyList* list) {
  cSetInfoInsModel::registerProperties(list);
  list->addMember(this, "mPosition2", ZeProperty::kVector3, &mPosition2);
  list->addMember(this, "mAngle2", ZeProperty::kVector3, &mAngle2);
}

// The record holds two placements. The base step deals with the ordinary one, and the second goes
// into the stored position and angle of the unit, which must be a uOmExplosive to have them.
bool cSetInfoOmWireTrap::applyToUnit(cUnit* unit) {
  if (!unit || !cSetInfoInsModel::applyToUnit(unit)) return false;
  uOmExplosive* explosive = objectrecord::unitAs<uOmExplosive>(unit);
  if (!explosive) return false;
  explosive->mStoredPos = mPosition2;
  explosive->mStoredAngle = mAngle2;
  return true;
}

// ---- Use item

void cSetInfoOmUseItem::registerProperties(ZePropertyList* list) {
  cSetInfo::registerProperties(list);
  list->addMember(this, "mActBtnMessage", ZeProperty::kU32, &mActBtnMessage);
  registerShape(list, this);
  // Each event is saved as one class property under its own name, which keeps the fields of the
  // two apart.
  list->addMember(this, "EventCheck", ZeProperty::kClass, &mEventCheck);
  list->addMember(this, "EventOpen", ZeProperty::kClass, &mEventOpen);
  objectrecord::group(list, this, "Use Item List");
  objectrecord::addArray(list, this, "UseItem", &mUseItem);
  objectrecord::groupEnd(list, this);
  objectrecord::addPosition(list, this);
}

void cSetInfoOmUseItem::registerEditProperties(ZePropertyList* list) {
  list->addMember(this, "mActBtnMessage", ZeProperty::kU32, &mActBtnMessage);
  registerShape(list, this);
  objectrecord::page(list, this, "Check Event");
  // For editing, the event adds its fields straight to this list. Both events are laid out this
  // way, and the page markers around each call show which event a field belongs to.
  mEventCheck.registerProperties(list);
  objectrecord::pageEnd(list, this);
  objectrecord::page(list, this, "Open Event");
  mEventOpen.registerProperties(list);
  objectrecord::pageEnd(list, this);
  objectrecord::group(list, this, "Use Item List");
  objectrecord::addArray(list, this, "UseItem", &mUseItem);
  objectrecord::groupEnd(list, this);
}

bool cSetInfoOmUseItem::applyToUnit(cUnit* unit) {
  if (!cSetInfoCoord::applyToUnit(unit)) return false;
  uOmUseItem* spot = objectrecord::unitAs<uOmUseItem>(unit);
  if (!spot) return false;
  spot->mActBtnMessage = mActBtnMessage;
  // An entry of another class goes over as a null entry.
  for (u32 n = 0; n < mUseItem.mLength; ++n) {
    // Each index makes one addUseItem call whatever it holds, so the order and number of calls
    // match the array: three entries with a null in the middle still make three calls.
    ZeObject* entry = mUseItem.at(n);
    spot->addUseItem(entry ? entry->castTo<uOmUseItem::UseItem>() : nullptr);
  }
  spot->setEvents(&mEventCheck, &mEventOpen);
  spot->setAreaShape(mpShape);
  return true;
}

// Only the place comes back from the shape; unlike the door and Y-angle kinds, this leaves the
// record's angle untouched.
void cSetInfoOmUseItem::syncFromLink() { pullPosition(&mPosition); }

void cSetInfoOmUseItem::setPosition(const ZeVector3& position) { storePosition(&mPosition, position); }
