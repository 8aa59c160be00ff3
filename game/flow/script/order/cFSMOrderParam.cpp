// The order parameters: class records, properties in registration order, and
// copies that take over the name and every registered value.
#include "game/flow/script/order/cFSMOrderParam.h"

#include <cmath>

#include "core/memory/ZeAllocator.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/sScenario.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/sub/cSub.h"
#include "resource/cResource.h"

// In the order of the class tree the order system registers.
ZE_DTI_DEFINE(cFSMOrder::FuncParamVector3, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamAngle, cFSMOrder::FuncParamVector3, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamPosAngle, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamBool, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamS32, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamF32, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamFlag, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamFreeS, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamFreeF, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamSetFlag, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamTimer, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamJumpArea, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamEvent, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamChapter, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamGameOver, cFSMOrder::FuncParamS32, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamActBtn, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::cScenarioArg_eraseActBtn, cScenarioArg, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamActBtnHide, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamSetEnemy, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamAddEnemy, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamRandomEnemy, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamKillEnemy, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamCheckEnemy, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamCheckObjModel, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamUnitOnOff, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamUnitKill, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamOmEnd, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamNpcIgnoreUnit, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamCollision, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamApplyFSM, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamApplyPos, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::ScenarioAreaHit, ZeObject, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamAreaHit, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamApplySound, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamApplyEffect, cFSMOrder::FuncParamPosAngle, 0, 0)
ZE_DTI_DEFINE(EffectLog, ZeObject, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamMessage, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamMessageNPC, cFSMOrder::FuncParamMessage, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamMessageSce, cFSMOrder::FuncParamMessage, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamMessageClr, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamCamera, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamCameraArea, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamCameraQuake, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamBenchCamera, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamKeyItem, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamEtcItem, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamBGM, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamBattleBGM, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamSimpleEv, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamPersonalEv, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamEventTask, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamMap, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamBossMark, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamFade, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamTutorial, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamPlayerPoint, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamPlayerCheck, cFSMOrder::FuncParamFlag, 0, 0)

namespace {
// The other object as this class, when it is one.
template <class T>
const T* sameKind(const cAIFSMFuncParam* other) {
  // Null gives null, and so does an object of an unrelated class, so each copyFrom can pass its
  // argument straight in. The test accepts derived classes too: a FuncParamFlag asked to copy a
  // FuncParamSetFlag gets a valid pointer and takes the fields they share. The static_cast relies
  // on isKindOf having run first.
  return other && other->isKindOf(&T::DTI) ? static_cast<const T*>(other) : nullptr;
}
constexpr u16 kAttrAccessor = ZeProperty::kAttrAccessor;
// Put on closing markers and on the raw placement matrices, which are listed but not meant to be
// stored.
constexpr u16 kAttrNotStored = ZeProperty::kAttrNotStored;
constexpr u16 kAttrOpen = 6;  // a group or page that opens
// Type name given to both mpRes properties, so the sound and BGM orders register their resource
// under the same kind.
constexpr const char* kResourceType = "resource";
// In bytes. EffectLog's operator new passes it to the allocator for each object.
constexpr u32 kEffectLogAlignment = 32;

// Holds one reference on the resource, giving back the one held before.
void holdResource(cResource*& slot, cResource* next) {
  // Setting the same resource again must leave the count alone, so it ends here. Otherwise the new
  // resource gains its reference before the old one loses its own: going from A to B, B is raised,
  // A is released, then the slot holds B. In that order, releasing A cannot take B away with it if
  // A was what kept B alive. A null next simply empties the slot, which is how the destructors use
  // it.
  if (slot == next) return;
  if (next) next->addRef();
  if (slot) slot->release();
  slot = next;
}
}  // namespace

using namespace orderparam;

// Adds a marker to the list, not a value. What is registered between this and the matching
// closeGroup belongs to the group, so the calls must come in pairs and nest properly; the caption
// goes on the opening marker alone.
void orderparam::openGroup(ZePropertyList* list, ZeObject* owner, const char* caption) {
  list->addMarker(owner, ZeProperty::kGroup, caption, kAttrOpen);
}
void orderparam::closeGroup(ZePropertyList* list, ZeObject* owner) {
  list->addMarker(owner, ZeProperty::kGroupEnd, "", kAttrNotStored);
}
// Pages follow the same pairing rule as groups and may contain them. FuncParamAreaHit opens a
// group inside a page and closes the group first.
void orderparam::openPage(ZePropertyList* list, ZeObject* owner, const char* caption) {
  list->addMarker(owner, ZeProperty::kPageBegin, caption, kAttrOpen);
}
void orderparam::closePage(ZePropertyList* list, ZeObject* owner) {
  list->addMarker(owner, ZeProperty::kPageEnd, "", kAttrNotStored);
}

// Stricter than sameKind: both objects must be of exactly the same class, not just related, so
// both register the same properties. On a mismatch nothing is copied here, and the target keeps
// whatever the hand-written part of its copyFrom has already taken. A null on either side or a
// self copy also ends here. Because the copy works from the registered list, a member that is not
// registered is not carried over and needs a line of its own in copyFrom.
void orderparam::copyRegistered(cAIFSMFuncParam* to, const cAIFSMFuncParam* from) {
  if (!to || !from || to == from || to->getDTI() != from->getDTI()) return;
  // The name is read-only to copies (attribute 1); the base copy shares it.
  cSub::copyProperties(to, const_cast<cAIFSMFuncParam*>(from), ZeProperty::kAttrReadOnly);
}

// ---- Result flag

void cFSMOrder::FuncParamFlag::registerFlagProperties(ZePropertyList* list) {
  // Kept apart from registerProperties so that derived orders can place these three inside a
  // captioned group at the position they want. A class that calls this itself must not also call
  // FuncParamFlag::registerProperties, or the three would be listed twice.
  list->addMember(this, "mFlagType", ZeProperty::kU32, &mFlagType);
  list->addMember(this, "mFlagNo", ZeProperty::kU32, &mFlagNo);
  list->addMember(this, "mFlagBool", ZeProperty::kBool, &mFlagBool);
}

// Used by orders that want the flag values first and uncaptioned, such as FuncParamSetFlag. Orders
// that show the flag as a result group skip this level and call
// cAIFSMFuncParam::registerProperties directly.
void cFSMOrder::FuncParamFlag::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  registerFlagProperties(list);
}

// The pattern for the copies below: the base part first, then this level's fields if the source
// has them. A source that is some other kind of parameter still gets its base part copied, and the
// flag fields here stay as they were.
void cFSMOrder::FuncParamFlag::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  // Any flag-based order passes this test, so the three values can move between different order
  // classes, for instance from a FuncParamKeyItem to a FuncParamTutorial.
  if (const auto* o = sameKind<FuncParamFlag>(other)) {
    mFlagType = o->mFlagType;
    mFlagNo = o->mFlagNo;
    mFlagBool = o->mFlagBool;
  }
}

// ---- Scalars and vectors

void cFSMOrder::FuncParamBool::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // The type tag describes the memory at the given address, so it has to change together with the
  // member's type.
  list->addMember(this, "mBool", ZeProperty::kBool, &mBool);
}
// With a source that is not a FuncParamBool, mBool keeps its value.
void cFSMOrder::FuncParamBool::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamBool>(other)) mBool = o->mBool;
}

void cFSMOrder::FuncParamS32::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mS32", ZeProperty::kS32, &mS32);
}
void cFSMOrder::FuncParamS32::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  // FuncParamGameOver derives from this class, so a source of that class passes the test and hands
  // over its mS32 as well.
  if (const auto* o = sameKind<FuncParamS32>(other)) mS32 = o->mS32;
}

void cFSMOrder::FuncParamF32::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mF32", ZeProperty::kF32, &mF32);
}
void cFSMOrder::FuncParamF32::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamF32>(other)) mF32 = o->mF32;
}

// The inherited mS32 is listed under the name "Type". Calling the FuncParamS32 version instead of
// the common base would list the same member a second time as "mS32".
void cFSMOrder::FuncParamGameOver::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "Type", ZeProperty::kS32, &mS32);
}

void cFSMOrder::FuncParamVector3::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mVec", ZeProperty::kVector3, &mVec);
}
void cFSMOrder::FuncParamVector3::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  // FuncParamAngle is a FuncParamVector3 by its class record, so its vector is accepted here too.
  if (const auto* o = sameKind<FuncParamVector3>(other)) mVec = o->mVec;
}

// ---- Placement matrix

void cFSMOrder::FuncParamPosAngle::setAngleOf(ZeMatrix& m, const ZeVector3& angles) {
  // Replaces the orientation but keeps the scale. A fresh rotation is built from the angles, then
  // each of the first three rows takes the new direction at the length of the old row. The fourth
  // row, the translation, is outside the loop and stays untouched. Because a length has no sign, a
  // mirrored axis comes out unmirrored.
  ZeMatrix rotation;
  ZeMatrix::makeEulerOrder(rotation, ZeMatrix::kOrderZXY, angles);
  for (int row = 0; row < 3; ++row) {
    // This refers to the row that is overwritten at the end of the pass, so the length has to be
    // worked out before the assignment.
    const ZeVector4& old = m[row];
    // The length covers all four components. An old row of (0, 2, 0, 0) gives 2, so a new
    // direction of (1, 0, 0) is written as (2, 0, 0, 0). An old row of all zeros gives 0, and the
    // new row is then zero as well whatever the angles are.
    const f32 length = std::sqrt(old.x * old.x + old.y * old.y + old.z * old.z + old.w * old.w);
    const ZeVector4& r = rotation[row];
    // The fourth component is cleared, so on a later call the length comes from x, y and z alone.
    m[row] = ZeVector4(r.x * length, r.y * length, r.z * length, 0.0f);
  }
}

// The placement part is a separate method, so the properties of the matrix can be registered apart
// from the common base ones.
void cFSMOrder::FuncParamPosAngle::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  registerPlacement(list);
}
// Pos and Angle are accessor properties: they are read and written by calling the get and set
// methods rather than through a member's address. The matrix is listed beside them as a plain
// member but marked as not stored.
void cFSMOrder::FuncParamPosAngle::registerPlacement(ZePropertyList* list) {
  list->addAccessor<&FuncParamPosAngle::getPos, &FuncParamPosAngle::setPos>(this, "Pos", ZeProperty::kVector3,
                                                                            kAttrAccessor);
  list->addAccessor<&FuncParamPosAngle::getAngle, &FuncParamPosAngle::setAngle>(
      this, "Angle", ZeProperty::kVector3, kAttrAccessor);
  list->addMember(this, "mMat", ZeProperty::kMatrix44, &mMat, kAttrNotStored);
}
void cFSMOrder::FuncParamPosAngle::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  // Taking the matrix whole keeps the row scale, which a position and three angles could not
  // carry. FuncParamApplyEffect derives from this class, so its placement can be taken over here
  // too.
  if (const auto* o = sameKind<FuncParamPosAngle>(other)) mMat = o->mMat;
}

// ---- Flow orders

void cFSMOrder::FuncParamFreeS::registerProperties(ZePropertyList* list) {
  // The same three properties as FuncParamFreeF, with a signed integer for the value where that
  // class has a float. The value is listed as "X", not by the member's name, so renaming mX would
  // not rename the property.
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mSetType", ZeProperty::kU32, &mSetType);
  list->addMember(this, "mSetTarget", ZeProperty::kU32, &mSetTarget);
  list->addMember(this, "X", ZeProperty::kS32, &mX);
}
void cFSMOrder::FuncParamFreeS::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  // FuncParamFreeS and FuncParamFreeF are separate classes with no common parent below the base,
  // so a source of the other one fails this test and no value is converted between integer and
  // float.
  if (const auto* o = sameKind<FuncParamFreeS>(other)) {
    mSetType = o->mSetType;
    mSetTarget = o->mSetTarget;
    mX = o->mX;
  }
}

void cFSMOrder::FuncParamFreeF::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mSetType", ZeProperty::kU32, &mSetType);
  list->addMember(this, "mSetTarget", ZeProperty::kU32, &mSetTarget);
  // Registered as kF32. The name "X" is shared with FuncParamFreeS, so the name alone does not
  // tell which type the value has.
  list->addMember(this, "X", ZeProperty::kF32, &mX);
}
void cFSMOrder::FuncParamFreeF::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamFreeF>(other)) {
    mSetType = o->mSetType;
    mSetTarget = o->mSetTarget;
    mX = o->mX;
  }
}

// Extends the full flag registration, so the order in the list is the base properties, the three
// flag values, then mSetOnce.
void cFSMOrder::FuncParamSetFlag::registerProperties(ZePropertyList* list) {
  FuncParamFlag::registerProperties(list);
  list->addMember(this, "mSetOnce", ZeProperty::kBool, &mSetOnce);
}
// Works in layers: a plain FuncParamFlag as the source supplies the flag values through the
// parent, fails the test here and leaves mSetOnce as it was.
void cFSMOrder::FuncParamSetFlag::copyFrom(const cAIFSMFuncParam* other) {
  FuncParamFlag::copyFrom(other);
  if (const auto* o = sameKind<FuncParamSetFlag>(other)) mSetOnce = o->mSetOnce;
}

void cFSMOrder::FuncParamTimer::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // An 8-bit value here, while the free value orders register a 32-bit one under the same name.
  list->addMember(this, "mSetType", ZeProperty::kU8, &mSetType);
  list->addMember(this, "mFreeRealNo", ZeProperty::kU32, &mFreeRealNo);
}
void cFSMOrder::FuncParamTimer::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamTimer>(other)) {
    mSetType = o->mSetType;
    mFreeRealNo = o->mFreeRealNo;
  }
}

void cFSMOrder::FuncParamJumpArea::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mJumpStageNo", ZeProperty::kU32, &mJumpStageNo);
  list->addMember(this, "mJumpStagePosNo", ZeProperty::kU32, &mJumpStagePosNo);
  // The switch and the number it stands beside are separate properties. The copy takes both, so
  // mSceNo is carried over even when mDoSetSceNo is false.
  list->addMember(this, "mDoSetSceNo", ZeProperty::kBool, &mDoSetSceNo);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
}
void cFSMOrder::FuncParamJumpArea::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamJumpArea>(other)) {
    mJumpStageNo = o->mJumpStageNo;
    mJumpStagePosNo = o->mJumpStagePosNo;
    mDoSetSceNo = o->mDoSetSceNo;
    mSceNo = o->mSceNo;
  }
}

// Goes to the common base rather than to FuncParamFlag, because the flag values are to appear
// last, in their own group. Calling the parent here would list them at the top as well.
void cFSMOrder::FuncParamEvent::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mStageNo", ZeProperty::kS32, &mStageNo);
  list->addMember(this, "mEventNo", ZeProperty::kS32, &mEventNo);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
  list->addMember(this, "mSetPosType", ZeProperty::kU8, &mSetPosType);
  // The markers are written out here and in FuncParamEventTask; they match what openPage,
  // closePage, openGroup and closeGroup add, with the same attributes.
  list->addMarker(this, ZeProperty::kPageBegin, "Start Position", kAttrOpen);
  list->addMember(this, "mStartPosNo", ZeProperty::kU32, &mStartPosNo);
  list->addMarker(this, ZeProperty::kPageEnd, "", kAttrNotStored);
  list->addMarker(this, ZeProperty::kPageBegin, "Manual Position", kAttrOpen);
  // mSetPos and mSetAngle are registered directly before the value each is named for, and all of
  // them sit on the manual page. The start position number has a page of its own.
  list->addMember(this, "mSetPos", ZeProperty::kBool, &mSetPos);
  list->addAccessor<&FuncParamEvent::getPos, &FuncParamEvent::setPos>(this, "Pos", ZeProperty::kVector3,
                                                                      kAttrAccessor);
  list->addMember(this, "mSetAngle", ZeProperty::kBool, &mSetAngle);
  list->addAccessor<&FuncParamEvent::getAngle, &FuncParamEvent::setAngle>(this, "Angle", ZeProperty::kVector3,
                                                                          kAttrAccessor);
  // Listed but not stored, as in FuncParamPosAngle. This class does not derive from that one, so
  // it registers its own matrix and accessors.
  list->addMember(this, "mMat", ZeProperty::kMatrix44, &mMat, kAttrNotStored);
  list->addMarker(this, ZeProperty::kPageEnd, "", kAttrNotStored);
  list->addMarker(this, ZeProperty::kGroup, "Played Result", kAttrOpen);
  registerFlagProperties(list);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrNotStored);
}
// The copy does go through FuncParamFlag although the registration skips that level, because
// nothing below copies the flag values. Markers hold no data, so there is nothing to copy for the
// pages and groups.
void cFSMOrder::FuncParamEvent::copyFrom(const cAIFSMFuncParam* other) {
  FuncParamFlag::copyFrom(other);
  if (const auto* o = sameKind<FuncParamEvent>(other)) {
    mStageNo = o->mStageNo;
    mEventNo = o->mEventNo;
    mSceNo = o->mSceNo;
    mSetPosType = o->mSetPosType;
    mStartPosNo = o->mStartPosNo;
    mSetPos = o->mSetPos;
    mSetAngle = o->mSetAngle;
    // The matrix is copied directly, without going through the Pos and Angle accessors. It is
    // taken even if mSetPos and mSetAngle are both false.
    mMat = o->mMat;
  }
}

// Both numbers are signed here, whereas FuncParamEvent registers its mStartPosNo as unsigned.
void cFSMOrder::FuncParamChapter::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mStageNo", ZeProperty::kS32, &mStageNo);
  list->addMember(this, "mStartPosNo", ZeProperty::kS32, &mStartPosNo);
}
void cFSMOrder::FuncParamChapter::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamChapter>(other)) {
    mStageNo = o->mStageNo;
    mStartPosNo = o->mStartPosNo;
  }
}

// Two groups: the four task arguments, then the flag values. As in FuncParamEvent, the parent's
// registration is bypassed so that the flag appears once, under its own caption.
void cFSMOrder::FuncParamEventTask::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Parameter", kAttrOpen);
  list->addMember(this, "mParamS0", ZeProperty::kS32, &mParamS0);
  list->addMember(this, "mParamS1", ZeProperty::kS32, &mParamS1);
  list->addMember(this, "mParamF0", ZeProperty::kF32, &mParamF0);
  list->addMember(this, "mParamF1", ZeProperty::kF32, &mParamF1);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrNotStored);
  list->addMarker(this, ZeProperty::kGroup, "Task Result Flag", kAttrOpen);
  registerFlagProperties(list);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrNotStored);
}
void cFSMOrder::FuncParamEventTask::copyFrom(const cAIFSMFuncParam* other) {
  FuncParamFlag::copyFrom(other);
  // A member added to this class has to be added to this list as well as to the registration. This
  // copy does not use copyRegistered, so registering alone would not carry the value over.
  if (const auto* o = sameKind<FuncParamEventTask>(other)) {
    mParamS0 = o->mParamS0;
    mParamS1 = o->mParamS1;
    mParamF0 = o->mParamF0;
    mParamF1 = o->mParamF1;
  }
}

void cFSMOrder::FuncParamFade::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // The type is an 8-bit value and the two times are floats. They are registered and copied as
  // they stand, with no range check here.
  list->addMember(this, "mFadeType", ZeProperty::kU8, &mFadeType);
  list->addMember(this, "mFadeSec", ZeProperty::kF32, &mFadeSec);
  list->addMember(this, "mWaitSec", ZeProperty::kF32, &mWaitSec);
}
void cFSMOrder::FuncParamFade::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamFade>(other)) {
    mFadeType = o->mFadeType;
    mFadeSec = o->mFadeSec;
    mWaitSec = o->mWaitSec;
  }
}

// The same mStop switch as FuncParamPersonalEv, without a player. Neither class derives from the
// other, so a copy between them transfers none of these fields.
void cFSMOrder::FuncParamSimpleEv::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mStop", ZeProperty::kBool, &mStop);
}
void cFSMOrder::FuncParamSimpleEv::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamSimpleEv>(other)) mStop = o->mStop;
}

void cFSMOrder::FuncParamPersonalEv::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // Signed, so the id can hold a negative value.
  list->addMember(this, "mPlayerId", ZeProperty::kS8, &mPlayerId);
  list->addMember(this, "mStop", ZeProperty::kBool, &mStop);
}
void cFSMOrder::FuncParamPersonalEv::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamPersonalEv>(other)) {
    mPlayerId = o->mPlayerId;
    mStop = o->mStop;
  }
}

// ---- Unit, sound, message, camera, item and player orders

void cFSMOrder::ScenarioAreaHit::registerProperties(ZePropertyList* list) {
  // This is a plain object and not an order parameter, so it starts from ZeObject. The two numbers
  // it registers are the whole key that getTrigger looks up.
  ZeObject::registerProperties(list);
  list->addMember(this, "mTaskType", ZeProperty::kU32, &mTaskType);
  list->addMember(this, "mNo", ZeProperty::kU32, &mNo);
}

// Looks the trigger up anew on each call and keeps no pointer, so the stored numbers remain valid
// data while no scenario is running. Callers must expect null: there may be no scenario, no list
// for the task type, or no entry in the list.
cScenario* cFSMOrder::ScenarioAreaHit::getTrigger() const {
  const sScenario* scenario = sScenario::get();
  // The type is stored unsigned but getAHList takes a signed number. Values above 0x7FFFFFFF are
  // turned away before the cast, since 0xFFFFFFFF, for example, would become -1. The conditional
  // applies to both tests together, so the scenario is not touched when it is null.
  const SCE_AH_LIST* hits =
      scenario && mTaskType <= 0x7FFFFFFFu ? scenario->getAHList(s32(mTaskType)) : nullptr;
  return hits ? hits->getAreaHit(mNo) : nullptr;
}

// A task step that takes two calls to do its work. The first moves mState from 0 to 1 and asks to
// be called again; the second removes the button and finishes. The button therefore stays up for
// one more step after the task starts.
s32 cFSMOrder::cScenarioArg_eraseActBtn::step(cScenarioArg* arg) {
  // A null argument or one of another class ends the task at once, without touching any button.
  auto* erase = arg ? arg->castTo<cScenarioArg_eraseActBtn>() : nullptr;
  if (!erase) return kTaskFinished;
  if (erase->mState == 0) {
    erase->mState = 1;
    return kTaskContinue;
  }
  // Reached with any state other than 0. The reference checks for itself whether the button still
  // exists, so one that has gone in the meantime does no harm.
  erase->mButton.remove();
  return kTaskFinished;
}

// Remembers the button together with its stamp of this moment, so that get can later tell this
// button from another one at the same address. The button must be alive during this call because
// its stamp is read. Null empties the reference and sets the stamp to 0.
void cFSMButtonRef::set(cActionButton* button) {
  mpButton = button;
  mStamp = button ? button->mStamp : 0;
}

// The button may have been destroyed since set, so the stored pointer is not followed here. It
// goes to the button system together with the stamp and is returned only if that pair is still
// listed. An empty reference gives null either way, since the pointer returned would be null
// itself.
cActionButton* cFSMButtonRef::get() const {
  sActionButton* buttons = sActionButton::get();
  return buttons && buttons->isListed(mpButton, mStamp) ? mpButton : nullptr;
}

void cFSMButtonRef::remove() {
  // A non-null result from get means the button system exists, so the second lookup needs no test
  // of its own. The reference is emptied afterwards in every case, which makes a repeated call
  // harmless.
  if (cActionButton* button = get()) sActionButton::get()->remove(button);
  set(nullptr);
}

// Takes its memory from the unit slot of the allocator. As the operator is noexcept, a null from
// the allocator makes the whole new expression give null without running the constructor, so code
// that creates a log has to test the pointer.
void* EffectLog::operator new(size_t size) noexcept {
  return ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->alloc(u32(size), kEffectLogAlignment);
}

void EffectLog::operator delete(void* p) noexcept {
  // Must name the same slot as operator new, since the block goes back to the allocator it came
  // from.
  if (p) ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(p);
}

// The order takes its button down when it is destroyed. If the button has gone already, the
// stamped reference finds nothing and only clears itself.
cFSMOrder::FuncParamActBtn::~FuncParamActBtn() { mButton.remove(); }

// This parameter owns its area hit object. copyFrom has to keep to that too, because two
// parameters sharing one object would delete it twice.
cFSMOrder::FuncParamAreaHit::~FuncParamAreaHit() { delete mpAreaHit; }

// Gives back the reference taken by setRes; with no resource set this does nothing.
cFSMOrder::FuncParamApplySound::~FuncParamApplySound() { holdResource(mpRes, nullptr); }
// Every change of mpRes has to come through here for the count to stay right. The property is
// registered with this setter for that reason, and not as a plain member.
void cFSMOrder::FuncParamApplySound::setRes(cResource* resource) { holdResource(mpRes, resource); }

// Same ownership as in FuncParamApplySound: one reference for as long as the resource is set.
cFSMOrder::FuncParamBGM::~FuncParamBGM() { holdResource(mpRes, nullptr); }
void cFSMOrder::FuncParamBGM::setRes(cResource* resource) { holdResource(mpRes, resource); }

// The live button reference mButton is not among these properties, so it belongs to the running
// order and not to its data. The flag values come last as the push result.
void cFSMOrder::FuncParamActBtn::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mMode", ZeProperty::kU32, &mMode);
  openGroup(list, this, "Action Button");
  list->addMember(this, "mPlayerId", ZeProperty::kU32, &mPlayerId);
  list->addMember(this, "mMessageType", ZeProperty::kU32, &mMessageType);
  list->addMember(this, "mPushType", ZeProperty::kU32, &mPushType);
  list->addMember(this, "mBtnType", ZeProperty::kU32, &mBtnType);
  list->addMember(this, "mGachaMass", ZeProperty::kU32, &mGachaMass);
  closeGroup(list, this);
  // The three area hit values share a page, apart from the group that describes the button itself.
  openPage(list, this, "Relative AreaHit");
  list->addMember(this, "mAHSType", ZeProperty::kU32, &mAHSType);
  list->addMember(this, "mAHSNo", ZeProperty::kU32, &mAHSNo);
  list->addMember(this, "mAHSPlCheckType", ZeProperty::kU32, &mAHSPlCheckType);
  closePage(list, this);
  openGroup(list, this, "Push Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
// From here on most copies have this form: the parent's hand-written copy, then all registered
// values if the classes match exactly. The flag values may be written twice, with the same result.
// Since mButton is not registered, a copy does not receive the source's button, and destroying the
// copy leaves that button in place.
void cFSMOrder::FuncParamActBtn::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamActBtnHide::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mMessageType", ZeProperty::kU32, &mMessageType);
  list->addMember(this, "mbHide", ZeProperty::kBool, &mbHide);
}
// Without a flag parent the copy starts from the common base. A source of another class gets no
// further than that.
void cFSMOrder::FuncParamActBtnHide::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamSetEnemy::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mActType", ZeProperty::kU32, &mActType);
  openGroup(list, this, "Enemy Set List");
  // Registered as kClass with the address of the member itself: the list is an object inside this
  // one. Compare AreaHit in FuncParamAreaHit, which is a pointer registered as kClassRef.
  list->addMember(this, "mSetList", ZeProperty::kClass, &mSetList);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamSetEnemy::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

// Each way of checking has a page for its own numbers, while the stock list, the result flag and
// the remaining count are groups outside those pages. mState is left out because it is progress
// and not data; copyFrom deals with it.
void cFSMOrder::FuncParamAddEnemy::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mActType", ZeProperty::kU32, &mActType);
  list->addMember(this, "mCheckType", ZeProperty::kU32, &mCheckType);
  list->addMember(this, "mIsRandom", ZeProperty::kBool, &mIsRandom);
  list->addMember(this, "mWaitTimer", ZeProperty::kF32, &mWaitTimer);
  list->addMember(this, "mWaitRandom", ZeProperty::kF32, &mWaitRandom);
  openPage(list, this, "Keep Enemy Num");
  list->addMember(this, "mKeepEmNum", ZeProperty::kU32, &mKeepEmNum);
  closePage(list, this);
  openPage(list, this, "Minimum Check");
  list->addMember(this, "mAddEmNum", ZeProperty::kU32, &mAddEmNum);
  list->addMember(this, "mMinEmNum", ZeProperty::kU32, &mMinEmNum);
  closePage(list, this);
  openPage(list, this, "Check Enemy List");
  // The enemies to check and the stock to add from are two separate lists; this one belongs to the
  // check page.
  list->addMember(this, "mCheckList", ZeProperty::kClass, &mCheckList);
  closePage(list, this);
  openGroup(list, this, "Add Em List");
  list->addMember(this, "mStockList", ZeProperty::kClass, &mStockList);
  closeGroup(list, this);
  openGroup(list, this, "Add Result");
  registerFlagProperties(list);
  closeGroup(list, this);
  openGroup(list, this, "Remain Enemy Num");
  // A count kept next to the result flag but in a group of its own. Being registered, it is copied
  // along with the settings.
  list->addMember(this, "mRemainEmNum", ZeProperty::kU32, &mRemainEmNum);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamAddEnemy::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
  // mState is not registered, so copyRegistered leaves it out and it needs this line. Without it
  // the copy would keep its own earlier state while taking all the other values from the source.
  if (const auto* o = sameKind<FuncParamAddEnemy>(other)) mState = o->mState;
}

void cFSMOrder::FuncParamRandomEnemy::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mSetNum", ZeProperty::kU32, &mSetNum);
  // The list has no group around it here, unlike the one in FuncParamSetEnemy.
  list->addMember(this, "mSetList", ZeProperty::kClass, &mSetList);
}
void cFSMOrder::FuncParamRandomEnemy::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamKillEnemy::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mKillType", ZeProperty::kU8, &mKillType);
  list->addMember(this, "mGroupType", ZeProperty::kU8, &mGroupType);
  // Signed, while the two type values before it are unsigned.
  list->addMember(this, "mGroupNo", ZeProperty::kS8, &mGroupNo);
}
void cFSMOrder::FuncParamKillEnemy::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

// The order has two results, a number and a flag, and each has its own group after the inputs. The
// parent's registration is bypassed, so the flag values appear in the last group and nowhere else.
void cFSMOrder::FuncParamCheckEnemy::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mCheckFlag", ZeProperty::kU32, &mCheckFlag);
  list->addMember(this, "mCheckType", ZeProperty::kU32, &mCheckType);
  list->addMember(this, "mArg0", ZeProperty::kS32, &mArg0);
  list->addMember(this, "mArg1", ZeProperty::kS32, &mArg1);
  openGroup(list, this, "Check Enemy List");
  list->addMember(this, "mCheckList", ZeProperty::kClass, &mCheckList);
  closeGroup(list, this);
  openGroup(list, this, "Check Result Number");
  list->addMember(this, "mResultNum", ZeProperty::kU32, &mResultNum);
  closeGroup(list, this);
  openGroup(list, this, "Check Result Flag");
  registerFlagProperties(list);
  closeGroup(list, this);
}
// A source of another flag-based class supplies its flag values through the first call. The second
// then refuses it, so the check settings and mResultNum stay unchanged.
void cFSMOrder::FuncParamCheckEnemy::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

// Laid out like FuncParamCheckEnemy but without the two arguments. The classes are siblings under
// FuncParamFlag, so between them a copy passes on the flag values alone.
void cFSMOrder::FuncParamCheckObjModel::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mCheckFlag", ZeProperty::kU32, &mCheckFlag);
  list->addMember(this, "mCheckType", ZeProperty::kU32, &mCheckType);
  openGroup(list, this, "Check ObjModel List");
  list->addMember(this, "mCheckList", ZeProperty::kClass, &mCheckList);
  closeGroup(list, this);
  openGroup(list, this, "Check Result Number");
  list->addMember(this, "mResultNum", ZeProperty::kU32, &mResultNum);
  closeGroup(list, this);
  openGroup(list, this, "Check Result Flag");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamCheckObjModel::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

// The switch applies to the order as a whole and is registered ahead of the list of units.
void cFSMOrder::FuncParamUnitOnOff::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
  openGroup(list, this, "Unit List");
  list->addMember(this, "mUnitList", ZeProperty::kClass, &mUnitList);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamUnitOnOff::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

// This class and FuncParamOmEnd register the same single list. Their class records still differ,
// and the exact class test in copyRegistered keeps the list of one from being copied into the
// other.
void cFSMOrder::FuncParamUnitKill::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  openGroup(list, this, "Unit List");
  list->addMember(this, "mUnitList", ZeProperty::kClass, &mUnitList);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamUnitKill::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamOmEnd::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  openGroup(list, this, "Unit List");
  list->addMember(this, "mUnitList", ZeProperty::kClass, &mUnitList);
  closeGroup(list, this);
}
// Copying is by class and not by layout: a FuncParamUnitKill as the source gives its base part but
// not its unit list.
void cFSMOrder::FuncParamOmEnd::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

// The same pair of switch and list as FuncParamUnitOnOff, in a class of its own.
void cFSMOrder::FuncParamNpcIgnoreUnit::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
  openGroup(list, this, "Unit List");
  list->addMember(this, "mUnitList", ZeProperty::kClass, &mUnitList);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamNpcIgnoreUnit::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

// Plain values with no list or group, so the registered copy covers everything listed here.
void cFSMOrder::FuncParamCollision::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU32, &mType);
  list->addMember(this, "mNo", ZeProperty::kU32, &mNo);
  list->addMember(this, "mFlag", ZeProperty::kBool, &mFlag);
}
void cFSMOrder::FuncParamCollision::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamApplyFSM::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  openGroup(list, this, "Target List");
  list->addMember(this, "mTargetList", ZeProperty::kClass, &mTargetList);
  closeGroup(list, this);
}
// Runs in two steps that cannot change places: copyRegistered brings the target list over, then
// the loop adds the machine names to the links now in that list.
void cFSMOrder::FuncParamApplyFSM::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
  // A link names its machine in a read-only property, which the copy above
  // leaves out at every depth: without this the machine's own copy of the
  // record would start machines of no name.
  const auto* from = sameKind<FuncParamApplyFSM>(other);
  // Covers a null source, one of another class and a self copy, none of which has names to bring
  // over.
  if (!from || from == this) return;
  // Pairs the links by position and stops at the shorter list: with 3 entries here and 2 in the
  // source, entries 0 and 1 are handled and entry 2 keeps its name.
  for (u32 n = 0; n < mTargetList.mLength && n < from->mTargetList.mLength; ++n) {
    ZeObject* mine = mTargetList.at(n);
    ZeObject* theirs = from->mTargetList.at(n);
    // An entry may be empty or something other than a link, so both sides are cast and tested. A
    // pair in which either side fails is passed over, and the loop goes on with the next.
    auto* to = mine ? mine->castTo<cLinkUnitFSM>() : nullptr;
    auto* source = theirs ? theirs->castTo<cLinkUnitFSM>() : nullptr;
    if (to && source) to->MainFSM.mFSMName = source->MainFSM.mFSMName;
  }
}

void cFSMOrder::FuncParamApplyPos::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  openGroup(list, this, "Target List");
  list->addMember(this, "mTargetList", ZeProperty::kClass, &mTargetList);
  closeGroup(list, this);
}
// Unlike FuncParamApplyFSM this needs no pass over the list afterwards; it takes what the
// registered copy brings.
void cFSMOrder::FuncParamApplyPos::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamAreaHit::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mAct", ZeProperty::kU32, &mAct);
  // The address of the pointer is registered, not that of an object, so a property copy can put a
  // new object into mpAreaHit. That is why copyFrom watches the pointer.
  list->addMember(this, "AreaHit", ZeProperty::kClassRef, &mpAreaHit);
  openPage(list, this, "Check Data");
  // A group nested in a page. It is closed before the page is, so the markers stay balanced.
  openGroup(list, this, "Check Result");
  registerFlagProperties(list);
  closeGroup(list, this);
  closePage(list, this);
  openPage(list, this, "Check Target");
  list->addMember(this, "mTargetCheckType", ZeProperty::kU32, &mTargetCheckType);
  list->addMember(this, "mTarget", ZeProperty::kClass, &mTarget);
  closePage(list, this);
}
void cFSMOrder::FuncParamAreaHit::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  // Remembered before the copy, because the copy overwrites mpAreaHit without deleting what it
  // pointed to.
  ScenarioAreaHit* own = mpAreaHit;
  copyRegistered(this, other);  // the trigger name arrives as a fresh object
  // The old object is deleted only once it has been replaced. If the pointer went from A to B, A
  // is freed; if nothing was copied, as with a self copy or a source of another class, it is still
  // A and deleting it would leave mpAreaHit dangling.
  if (mpAreaHit != own) delete own;
}

void cFSMOrder::FuncParamApplySound::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mPosType", ZeProperty::kU8, &mPosType);
  list->addMember(this, "mSoundType", ZeProperty::kU8, &mSoundType);
  list->addMember(this, "mActType", ZeProperty::kU32, &mActType);
  list->addMember(this, "mId", ZeProperty::kU32, &mId);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "mTarget", ZeProperty::kClass, &mTarget);
  list->addMember(this, "mJointNo", ZeProperty::kS32, &mJointNo);
  // Registered with its get and set methods, so a property write passes through setRes and takes a
  // reference. As a plain member the pointer would be copied without one, and the two destructors
  // would then release the resource twice for a single hold.
  list->addCustomAccessor<&FuncParamApplySound::getRes, &FuncParamApplySound::setRes>(
      this, "mpRes", kResourceType, kAttrAccessor);
}
void cFSMOrder::FuncParamApplySound::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  // Source and copy end up sharing the resource, each with its own reference, so either can be
  // destroyed first.
  copyRegistered(this, other);
}

// Builds on the parent's registration and not on the bare base, so Pos, Angle and the matrix come
// before the effect's own values.
void cFSMOrder::FuncParamApplyEffect::registerProperties(ZePropertyList* list) {
  FuncParamPosAngle::registerProperties(list);
  list->addMember(this, "mPosType", ZeProperty::kU8, &mPosType);
  list->addMember(this, "mActType", ZeProperty::kU32, &mActType);
  list->addMember(this, "mGroup", ZeProperty::kU8, &mGroup);
  list->addMember(this, "mId", ZeProperty::kU16, &mId);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mTarget", ZeProperty::kClass, &mTarget);
  list->addMember(this, "mJointNo", ZeProperty::kS32, &mJointNo);
}
void cFSMOrder::FuncParamApplyEffect::copyFrom(const cAIFSMFuncParam* other) {
  // Takes the placement matrix from any FuncParamPosAngle, even one that is not an effect. The
  // remaining values then need a source of exactly this class.
  cFSMOrder::FuncParamPosAngle::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamMessage::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mListNo", ZeProperty::kU8, &mListNo);
  list->addMember(this, "mMesTab", ZeProperty::kU16, &mMesTab);
  list->addMember(this, "mMesId", ZeProperty::kU16, &mMesId);
  // In this class the first message id keeps the plain name mMesId and only the second carries a
  // player suffix.
  list->addMember(this, "mMesId_Pl2", ZeProperty::kU16, &mMesId_Pl2);
  list->addMember(this, "mDispSec", ZeProperty::kF32, &mDispSec);
  list->addMember(this, "mMarginSec", ZeProperty::kF32, &mMarginSec);
  list->addMember(this, "mPlFlag", ZeProperty::kU32, &mPlFlag);
  // The property name drops the member's prefix. The two derived message orders use the same name.
  list->addMember(this, "CancelInCam", ZeProperty::kBool, &mCancelInCam);
  openGroup(list, this, "Message End Result");
  registerFlagProperties(list);
  closeGroup(list, this);
  // Registered after the closing marker, so it lies outside the result group.
  list->addMember(this, "mAttr_", ZeProperty::kU32, &mAttr_);
}
void cFSMOrder::FuncParamMessage::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

// Repeats the list of FuncParamMessage instead of calling it, because the inherited mMesId is
// registered here as "mMesId_Pl1". Calling the parent would list that member under both names. A
// property added to FuncParamMessage has to be added here by hand.
void cFSMOrder::FuncParamMessageNPC::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mListNo", ZeProperty::kU8, &mListNo);
  list->addMember(this, "mMesTab", ZeProperty::kU16, &mMesTab);
  list->addMember(this, "mMesId_Pl1", ZeProperty::kU16, &mMesId);
  list->addMember(this, "mMesId_Pl2", ZeProperty::kU16, &mMesId_Pl2);
  list->addMember(this, "mDispSec", ZeProperty::kF32, &mDispSec);
  list->addMember(this, "mMarginSec", ZeProperty::kF32, &mMarginSec);
  list->addMember(this, "mPlFlag", ZeProperty::kU32, &mPlFlag);
  list->addMember(this, "CancelInCam", ZeProperty::kBool, &mCancelInCam);
  openGroup(list, this, "Message End Result");
  registerFlagProperties(list);
  closeGroup(list, this);
  list->addMember(this, "mAttr_", ZeProperty::kU32, &mAttr_);
}
void cFSMOrder::FuncParamMessageNPC::copyFrom(const cAIFSMFuncParam* other) {
  // A plain FuncParamMessage as the source passes on its flag values through this chain but not
  // its message values, because the exact class test fails at each level.
  cFSMOrder::FuncParamMessage::copyFrom(other);
  copyRegistered(this, other);
}

// The message list once more, with mMesId again as "mMesId_Pl1", plus groups for the camera and
// the sound. mMarginSec is not listed for this class.
void cFSMOrder::FuncParamMessageSce::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mListNo", ZeProperty::kU8, &mListNo);
  list->addMember(this, "mMesTab", ZeProperty::kU16, &mMesTab);
  list->addMember(this, "mMesId_Pl1", ZeProperty::kU16, &mMesId);
  list->addMember(this, "mMesId_Pl2", ZeProperty::kU16, &mMesId_Pl2);
  list->addMember(this, "mDispSec", ZeProperty::kF32, &mDispSec);
  list->addMember(this, "mPlFlag", ZeProperty::kU32, &mPlFlag);
  list->addMember(this, "CancelInCam", ZeProperty::kBool, &mCancelInCam);
  openGroup(list, this, "Camera Data");
  list->addMember(this, "mCameraId", ZeProperty::kS32, &mCameraId);
  list->addMember(this, "mbDispPl", ZeProperty::kBool, &mbDispPl);
  closeGroup(list, this);
  openGroup(list, this, "Se Data");
  list->addMember(this, "mSePlayType", ZeProperty::kU8, &mSePlayType);
  list->addMember(this, "mSeResType", ZeProperty::kU8, &mSeResType);
  list->addMember(this, "mSeNo", ZeProperty::kU16, &mSeNo);
  // The sound position is a plain vector member, so it needs no accessor and is copied like the
  // numbers around it.
  list->addMember(this, "mSePos", ZeProperty::kVector3, &mSePos);
  closeGroup(list, this);
  openGroup(list, this, "Message End Result");
  registerFlagProperties(list);
  closeGroup(list, this);
  list->addMember(this, "mAttr_", ZeProperty::kU32, &mAttr_);
}
void cFSMOrder::FuncParamMessageSce::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamMessage::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamMessageClr::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // The one value of this order: a 32-bit value of the same name and type as in the message
  // orders.
  list->addMember(this, "mPlFlag", ZeProperty::kU32, &mPlFlag);
}
void cFSMOrder::FuncParamMessageClr::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamCamera::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mCamId", ZeProperty::kS32, &mCamId);
  list->addMember(this, "mTarget", ZeProperty::kU8, &mTarget);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
  // DispSelf and ClearMes are property names that differ from their members mDispSelf and
  // mClearMes; code that looks a property up by name has to use the registered form.
  list->addMember(this, "DispSelf", ZeProperty::kBool, &mDispSelf);
  list->addMember(this, "ClearMes", ZeProperty::kBool, &mClearMes);
}
void cFSMOrder::FuncParamCamera::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamCameraArea::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mCamId", ZeProperty::kS32, &mCamId);
  // An 8-bit value here, while FuncParamAreaHit registers its mAct with 32 bits.
  list->addMember(this, "mAct", ZeProperty::kU8, &mAct);
}
void cFSMOrder::FuncParamCameraArea::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamCameraQuake::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mAct", ZeProperty::kU8, &mAct);
}
void cFSMOrder::FuncParamCameraQuake::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamBenchCamera::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mCamId", ZeProperty::kS32, &mCamId);
  // The fields of mSearchDat are registered one by one under dotted names, and the structure
  // itself is not a property. A field added to it is therefore neither listed nor copied until it
  // gets a line here.
  list->addMember(this, "mSearchDat.fov", ZeProperty::kF32, &mSearchDat.fov);
  list->addMember(this, "mSearchDat.cam", ZeProperty::kVector3, &mSearchDat.cam);
  list->addMember(this, "mSearchDat.tgt", ZeProperty::kVector3, &mSearchDat.tgt);
  list->addMember(this, "mSearchDat.rol", ZeProperty::kF32, &mSearchDat.rol);
  list->addMember(this, "mSearchDat.joint", ZeProperty::kS32, &mSearchDat.joint);
  list->addMember(this, "mSearchDat.pl_no", ZeProperty::kU32, &mSearchDat.pl_no);
}
void cFSMOrder::FuncParamBenchCamera::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

// FuncParamKeyItem and FuncParamEtcItem have the same shape and differ in the id they hold. The
// caption of the flag group shows that the flag receives the answer to a check.
void cFSMOrder::FuncParamKeyItem::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mKeyID", ZeProperty::kU8, &mKeyID);
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
  openGroup(list, this, "Is Have Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamKeyItem::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamEtcItem::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mEtcID", ZeProperty::kU8, &mEtcID);
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
  openGroup(list, this, "Is Have Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
// Between the two item orders a copy moves the flag values alone, so an id of one kind cannot end
// up in an order of the other.
void cFSMOrder::FuncParamEtcItem::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamBGM::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // Goes through setRes for the same reason as in FuncParamApplySound: the setter keeps the
  // reference count in step with the pointer.
  list->addCustomAccessor<&FuncParamBGM::getRes, &FuncParamBGM::setRes>(this, "mpRes", kResourceType,
                                                                        kAttrAccessor);
  list->addMember(this, "mNo", ZeProperty::kS32, &mNo);
}
void cFSMOrder::FuncParamBGM::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  // If the source has no resource, the setter receives null and the reference held here is given
  // back.
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamBattleBGM::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
}
// FuncParamBGM is not a parent of this class despite the similar name, so neither takes values
// from the other.
void cFSMOrder::FuncParamBattleBGM::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamMap::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mTarget", ZeProperty::kU8, &mTarget);
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
}
void cFSMOrder::FuncParamMap::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamBossMark::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // The target is an embedded object, registered by its own address. The parameter has no pointer
  // to manage for it and needs no destructor work here.
  list->addMember(this, "mTarget", ZeProperty::kClass, &mTarget);
  list->addMember(this, "mSetType", ZeProperty::kU8, &mSetType);
  openGroup(list, this, "Marked Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamBossMark::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamTutorial::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mTutoType", ZeProperty::kU8, &mTutoType);
  list->addMember(this, "mPlType", ZeProperty::kS8, &mPlType);
  // A bool in this class, although other orders register numbers of 8 or 32 bits under the name
  // mActType.
  list->addMember(this, "mActType", ZeProperty::kBool, &mActType);
  list->addMember(this, "mCamNo", ZeProperty::kS16, &mCamNo);
  openGroup(list, this, "End Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrder::FuncParamTutorial::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamPlayerPoint::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mSetType", ZeProperty::kU8, &mSetType);
  list->addMember(this, "mPlNo", ZeProperty::kS32, &mPlNo);
  list->addMember(this, "AddPoint", ZeProperty::kS32, &mAddPoint);
  // Both rank limits are signed 8-bit values. Nothing here checks that the minimum lies below the
  // maximum.
  list->addMember(this, "mRankMax", ZeProperty::kS8, &mRankMax);
  list->addMember(this, "mRankMin", ZeProperty::kS8, &mRankMin);
}
void cFSMOrder::FuncParamPlayerPoint::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrder::FuncParamPlayerCheck::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mCheckType", ZeProperty::kU8, &mCheckType);
  // Eight bits and signed, where FuncParamPlayerPoint registers mPlNo with 32 bits; code that
  // reads the property by name has to go by its type.
  list->addMember(this, "mPlNo", ZeProperty::kS8, &mPlNo);
  list->addMember(this, "mNear", ZeProperty::kF32, &mNear);
  list->addMember(this, "mFront", ZeProperty::kF32, &mFront);
  list->addMember(this, "mOffSet", ZeProperty::kF32, &mOffSet);
  openGroup(list, this, "Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
// The flag values come across from any flag-based order, the check type and the distances only
// from another FuncParamPlayerCheck.
void cFSMOrder::FuncParamPlayerCheck::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}
