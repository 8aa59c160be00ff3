// The order parameters: class records, properties in registration order, and
// copies that take over the name and every registered value.
#include "game/flow/script/order/cFSMOrderParam.h"

#include <cmath>

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(cFSMOrder::FuncParamFlag, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamBool, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamS32, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamF32, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamGameOver, cFSMOrder::FuncParamS32, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamVector3, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamAngle, cFSMOrder::FuncParamVector3, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamPosAngle, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamFreeS, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamFreeF, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamSetFlag, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamTimer, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamJumpArea, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamEvent, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamChapter, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamEventTask, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamFade, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamSimpleEv, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrder::FuncParamPersonalEv, cAIFSMFuncParam, 0, 0)

namespace {
// The other object as this class, when it is one.
template <class T>
const T* sameKind(const cAIFSMFuncParam* other) {
  return other && other->isKindOf(&T::DTI) ? static_cast<const T*>(other) : nullptr;
}
constexpr u16 kAttrAccessor = ZeProperty::kAttrAccessor;
constexpr u16 kAttrNotStored = ZeProperty::kAttrNotStored;
constexpr u16 kAttrOpen = 6;  // a group or page that opens
}  // namespace

// ---- Result flag

void cFSMOrder::FuncParamFlag::registerFlagProperties(ZePropertyList* list) {
  list->addMember(this, "mFlagType", ZeProperty::kU32, &mFlagType);
  list->addMember(this, "mFlagNo", ZeProperty::kU32, &mFlagNo);
  list->addMember(this, "mFlagBool", ZeProperty::kBool, &mFlagBool);
}

void cFSMOrder::FuncParamFlag::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  registerFlagProperties(list);
}

void cFSMOrder::FuncParamFlag::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamFlag>(other)) {
    mFlagType = o->mFlagType;
    mFlagNo = o->mFlagNo;
    mFlagBool = o->mFlagBool;
  }
}

// ---- Scalars and vectors

void cFSMOrder::FuncParamBool::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mBool", ZeProperty::kBool, &mBool);
}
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
  if (const auto* o = sameKind<FuncParamVector3>(other)) mVec = o->mVec;
}

// ---- Placement matrix

void cFSMOrder::FuncParamPosAngle::setAngleOf(ZeMatrix& m, const ZeVector3& angles) {
  ZeMatrix rotation;
  ZeMatrix::makeEulerOrder(rotation, ZeMatrix::kOrderZXY, angles);
  for (int row = 0; row < 3; ++row) {
    const ZeVector4& old = m[row];
    const f32 length = std::sqrt(old.x * old.x + old.y * old.y + old.z * old.z + old.w * old.w);
    const ZeVector4& r = rotation[row];
    m[row] = ZeVector4(r.x * length, r.y * length, r.z * length, 0.0f);
  }
}

void cFSMOrder::FuncParamPosAngle::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addAccessor<&FuncParamPosAngle::getPos, &FuncParamPosAngle::setPos>(this, "Pos", ZeProperty::kVector3,
                                                                            kAttrAccessor);
  list->addAccessor<&FuncParamPosAngle::getAngle, &FuncParamPosAngle::setAngle>(this, "Angle",
                                                                                ZeProperty::kVector3, kAttrAccessor);
  list->addMember(this, "mMat", ZeProperty::kMatrix44, &mMat, kAttrNotStored);
}
void cFSMOrder::FuncParamPosAngle::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  if (const auto* o = sameKind<FuncParamPosAngle>(other)) mMat = o->mMat;
}

// ---- Flow orders

void cFSMOrder::FuncParamFreeS::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mSetType", ZeProperty::kU32, &mSetType);
  list->addMember(this, "mSetTarget", ZeProperty::kU32, &mSetTarget);
  list->addMember(this, "X", ZeProperty::kS32, &mX);
}
void cFSMOrder::FuncParamFreeS::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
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

void cFSMOrder::FuncParamSetFlag::registerProperties(ZePropertyList* list) {
  FuncParamFlag::registerProperties(list);
  list->addMember(this, "mSetOnce", ZeProperty::kBool, &mSetOnce);
}
void cFSMOrder::FuncParamSetFlag::copyFrom(const cAIFSMFuncParam* other) {
  FuncParamFlag::copyFrom(other);
  if (const auto* o = sameKind<FuncParamSetFlag>(other)) mSetOnce = o->mSetOnce;
}

void cFSMOrder::FuncParamTimer::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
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

void cFSMOrder::FuncParamEvent::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mStageNo", ZeProperty::kS32, &mStageNo);
  list->addMember(this, "mEventNo", ZeProperty::kS32, &mEventNo);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
  list->addMember(this, "mSetPosType", ZeProperty::kU8, &mSetPosType);
  list->addMarker(this, ZeProperty::kPageBegin, "Start Position", kAttrOpen);
  list->addMember(this, "mStartPosNo", ZeProperty::kU32, &mStartPosNo);
  list->addMarker(this, ZeProperty::kPageEnd, "", kAttrNotStored);
  list->addMarker(this, ZeProperty::kPageBegin, "Manual Position", kAttrOpen);
  list->addMember(this, "mSetPos", ZeProperty::kBool, &mSetPos);
  list->addAccessor<&FuncParamEvent::getPos, &FuncParamEvent::setPos>(this, "Pos", ZeProperty::kVector3,
                                                                      kAttrAccessor);
  list->addMember(this, "mSetAngle", ZeProperty::kBool, &mSetAngle);
  list->addAccessor<&FuncParamEvent::getAngle, &FuncParamEvent::setAngle>(this, "Angle", ZeProperty::kVector3,
                                                                          kAttrAccessor);
  list->addMember(this, "mMat", ZeProperty::kMatrix44, &mMat, kAttrNotStored);
  list->addMarker(this, ZeProperty::kPageEnd, "", kAttrNotStored);
  list->addMarker(this, ZeProperty::kGroup, "Played Result", kAttrOpen);
  registerFlagProperties(list);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kAttrNotStored);
}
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
    mMat = o->mMat;
  }
}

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
  if (const auto* o = sameKind<FuncParamEventTask>(other)) {
    mParamS0 = o->mParamS0;
    mParamS1 = o->mParamS1;
    mParamF0 = o->mParamF0;
    mParamF1 = o->mParamF1;
  }
}

void cFSMOrder::FuncParamFade::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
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
