// The parameter records of the kinds' own orders: pawns, characters,
// enemies, players, objects and items.
#include "core/object/ZePropertyList.h"
#include "game/flow/script/order/cFSMOrderParam.h"

using namespace orderparam;

// Enters the order parameter records in the runtime type tree and defines how they publish their
// fields to a property list and copy themselves. Registration starts from cAIFSMFuncParam even
// where the parent is a more specific record, so the method itself decides where inherited fields
// appear and under which name. Copying starts instead from the direct parent given in the type
// entry, then hands both records to copyRegistered. The two methods belong together: registration
// describes fields by name, kind and address, while the copy methods name no field at all.
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamMotion, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamEventAct, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamPosition, cFSMOrder::FuncParamPosAngle, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamSound, cFSMOrder::FuncParamApplySound, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamEffect, cFSMOrder::FuncParamApplyEffect, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamDamage, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamSetAction, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPawn::FuncParamObjAdj, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderCharacter::FuncParamGoto, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderCharacter::FuncParamKeepArea, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEnemy::FuncParamSetEmAttr, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm10::FuncParamSetAction_Em10, cFSMOrderPawn::FuncParamSetAction, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm10::FuncParamAttr_Em10, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm30::FuncParamSetAction_Em30, cFSMOrderPawn::FuncParamSetAction, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm34::FuncParamEm34Start, cFSMOrder::FuncParamS32, 0, 0)
ZE_DTI_DEFINE(cFSMOrderEm42::FuncParamSetAction_Em42, cFSMOrderPawn::FuncParamSetAction, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPlayer::FuncParamAreaHitPl, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPlayer::FuncParamOrderFSM, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPlayer::FuncParamVoice, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPlayer::FuncParamWeaponTrans, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderPlayer::FuncParamMuteki, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderCoopGate::FuncParamCoopGateSetActionClosed, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderDead::FuncParamDeadSet, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderDoor::FuncParamDoorSet, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderDoor::FuncParamDoorCheck, cFSMOrder::FuncParamFlag, 0, 0)
ZE_DTI_DEFINE(cFSMOrderElevator::FuncParamElevatorSet, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderElevator::FuncParamElevatorCamera, cAIFSMFuncParam, 0, 0)
ZE_DTI_DEFINE(cFSMOrderItem::FuncParamItemCheck, cFSMOrder::FuncParamFlag, 0, 0)

void cFSMOrderPawn::FuncParamMotion::registerProperties(ZePropertyList* list) {
  // Goes past the direct parent FuncParamFlag to the common base. The flag fields are placed
  // further down instead, inside their own group; calling the parent's version here would put
  // whatever it registers ahead of the motion fields.
  cAIFSMFuncParam::registerProperties(list);
  // The list gets the address of the field inside this record, so an entry is usable only while
  // the record lives. The kind must match the declared type of the field: a 32-bit kind over an
  // 8-bit field would reach into the three bytes after it.
  list->addMember(this, "mBankNo", ZeProperty::kU32, &mBankNo);
  list->addMember(this, "mNo", ZeProperty::kU32, &mNo);
  list->addMember(this, "mHokan", ZeProperty::kF32, &mHokan);
  list->addMember(this, "mFrame", ZeProperty::kF32, &mFrame);
  list->addMember(this, "mSpeed", ZeProperty::kF32, &mSpeed);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr);
  list->addMember(this, "mAttrEx", ZeProperty::kU32, &mAttrEx);
  // Opening, flag registration and closing must stay in this order and in a pair, since the group
  // is formed by what is registered between the two calls. The motion inputs above stay outside
  // it.
  openGroup(list, this, "Motion End Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrderPawn::FuncParamMotion::copyFrom(const cAIFSMFuncParam* other) {
  // The parent's copy runs first and takes care of the inherited flag part. It has to be the
  // direct parent here, although registration skips that level.
  cFSMOrder::FuncParamFlag::copyFrom(other);
  // The record's own fields are left to this call, which works on the two whole records; no field
  // is assigned by name in this method.
  copyRegistered(this, other);
}

void cFSMOrderPawn::FuncParamEventAct::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mEvActNo", ZeProperty::kU32, &mEvActNo);
  list->addMember(this, "mEvActParam", ZeProperty::kU32, &mEvActParam);
  // Same layout as the motion record: inputs first, then the inherited flag fields under a caption
  // that tells the reader which result they belong to.
  openGroup(list, this, "EventAction End Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrderPawn::FuncParamEventAct::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPawn::FuncParamPosition::registerProperties(ZePropertyList* list) {
  // FuncParamPosAngle is skipped here, so its position and angle have to be registered again
  // below, where they can sit beside the switches mSetPos and mSetAngle.
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mSetType", ZeProperty::kU8, &mSetType);
  list->addMember(this, "mSetPos", ZeProperty::kBool, &mSetPos);
  // Registered through the parent's getter and setter rather than by address, so a write from the
  // list runs setPos instead of storing straight into a field. The accessor attribute marks the
  // entry accordingly.
  list->addAccessor<&FuncParamPosAngle::getPos, &FuncParamPosAngle::setPos>(this, "Pos", ZeProperty::kVector3,
                                                                            ZeProperty::kAttrAccessor);
  list->addMember(this, "mSetAngle", ZeProperty::kBool, &mSetAngle);
  list->addAccessor<&FuncParamPosAngle::getAngle, &FuncParamPosAngle::setAngle>(
      this, "Angle", ZeProperty::kVector3, ZeProperty::kAttrAccessor);
  // The matrix is listed but carries the not-stored attribute, unlike the plain members around it.
  // Keep that attribute if the entry is moved or rewritten.
  list->addMember(this, "mMat", ZeProperty::kMatrix44, &mMat, ZeProperty::kAttrNotStored);
  list->addMember(this, "mStartPosNo", ZeProperty::kU32, &mStartPosNo);
}
void cFSMOrderPawn::FuncParamPosition::copyFrom(const cAIFSMFuncParam* other) {
  // Copies through FuncParamPosAngle, the level that also supplies the position and angle
  // accessors used in the registration.
  cFSMOrder::FuncParamPosAngle::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPawn::FuncParamSound::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // Here the place is described by separate entries: a type, a plain vector and a signed joint
  // number. The effect record below differs, taking part of its placement from a shared helper.
  list->addMember(this, "mPosType", ZeProperty::kU8, &mPosType);
  list->addMember(this, "mSoundType", ZeProperty::kU8, &mSoundType);
  list->addMember(this, "mActType", ZeProperty::kU32, &mActType);
  list->addMember(this, "mId", ZeProperty::kU32, &mId);
  list->addMember(this, "mPos", ZeProperty::kVector3, &mPos);
  list->addMember(this, "mJointNo", ZeProperty::kS32, &mJointNo);
}
void cFSMOrderPawn::FuncParamSound::copyFrom(const cAIFSMFuncParam* other) {
  // The parent step is FuncParamApplySound, matching the type entry, even though registration
  // never calls that class's own version.
  cFSMOrder::FuncParamApplySound::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPawn::FuncParamEffect::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // Adds the placement entries by a helper, so they come before the fields registered here by
  // name. Moving this call changes the order of the list.
  registerPlacement(list);
  list->addMember(this, "mPosType", ZeProperty::kU8, &mPosType);
  list->addMember(this, "mActType", ZeProperty::kU32, &mActType);
  list->addMember(this, "mGroup", ZeProperty::kU8, &mGroup);
  // This id is 16 bits wide, while the sound record's mId is 32. An id of 70000 fits there but not
  // here, where the top value is 65535.
  list->addMember(this, "mId", ZeProperty::kU16, &mId);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mJointNo", ZeProperty::kS32, &mJointNo);
}
void cFSMOrderPawn::FuncParamEffect::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamApplyEffect::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPawn::FuncParamDamage::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // An 8-bit field in this record, although the sound and effect records register an mActType of
  // 32 bits. Entries can't be carried over between records by name alone.
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
  list->addMember(this, "mCheckType", ZeProperty::kU8, &mCheckType);
  list->addMember(this, "mAttacker", ZeProperty::kU32, &mAttacker);
  // The inherited flag fields are shown as the outcome of the hit check, apart from the three
  // inputs that select it.
  openGroup(list, this, "Hit Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrderPawn::FuncParamDamage::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPawn::FuncParamSetAction::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // The only entry added here. Unlike the other records built on FuncParamFlag, this one opens no
  // result group and doesn't register the flag fields.
  list->addMember(this, "mActionNo", ZeProperty::kU32, &mActionNo);
}
void cFSMOrderPawn::FuncParamSetAction::copyFrom(const cAIFSMFuncParam* other) {
  // The flag part is still copied by the parent, even though this record leaves it out of its
  // registration.
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPawn::FuncParamObjAdj::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
}
void cFSMOrderPawn::FuncParamObjAdj::copyFrom(const cAIFSMFuncParam* other) {
  // This record hangs directly below the common base, so registration and copying start from the
  // same class.
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderCharacter::FuncParamGoto::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // All entries are registered whatever the value of mGoType, so the list has the same shape for
  // every kind of move.
  list->addMember(this, "mGoType", ZeProperty::kU8, &mGoType);
  list->addMember(this, "mGotoPos", ZeProperty::kVector3, &mGotoPos);
  list->addMember(this, "mGotoAngle", ZeProperty::kVector3, &mGotoAngle);
  // This switch and the next are worded in the negative: true means no attack and no automatic
  // end, false leaves both on.
  list->addMember(this, "mNoAttack", ZeProperty::kBool, &mNoAttack);
  list->addMember(this, "mNoAutoEnd", ZeProperty::kBool, &mNoAutoEnd);
  list->addMember(this, "mMotBankNo", ZeProperty::kU32, &mMotBankNo);
  list->addMember(this, "mMotNo", ZeProperty::kU32, &mMotNo);
  list->addMember(this, "mMotHokan", ZeProperty::kF32, &mMotHokan);
  list->addMember(this, "mMotFrame", ZeProperty::kF32, &mMotFrame);
  list->addMember(this, "mMotSpeed", ZeProperty::kF32, &mMotSpeed);
}
void cFSMOrderCharacter::FuncParamGoto::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderCharacter::FuncParamKeepArea::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // Registered as signed, so the list can carry negative numbers as well as area numbers.
  list->addMember(this, "mKeepAreaNo", ZeProperty::kS32, &mKeepAreaNo);
}
void cFSMOrderCharacter::FuncParamKeepArea::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderEnemy::FuncParamSetEmAttr::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
}
void cFSMOrderEnemy::FuncParamSetEmAttr::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderEm10::FuncParamAttr_Em10::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mEnable", ZeProperty::kBool, &mEnable);
  list->addMember(this, "mAttr", ZeProperty::kU32, &mAttr);
}
void cFSMOrderEm10::FuncParamAttr_Em10::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderEm34::FuncParamEm34Start::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // The value lives in the inherited mS32 and is only given another name in the list. Code that
  // looks for the field must use mS32, while a lookup in the list must use ActType.
  list->addMember(this, "ActType", ZeProperty::kS32, &mS32);
}
void cFSMOrderEm34::FuncParamEm34Start::copyFrom(const cAIFSMFuncParam* other) {
  // Since mS32 belongs to FuncParamS32, that parent's copy is the step that covers the inherited
  // value.
  cFSMOrder::FuncParamS32::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPlayer::FuncParamAreaHitPl::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mTarget", ZeProperty::kU8, &mTarget);
  list->addMember(this, "mCheck", ZeProperty::kU8, &mCheck);
  list->addMember(this, "mAreaHitNo", ZeProperty::kU32, &mAreaHitNo);
  // The group holds only the inherited flag fields; target, check and area number are inputs and
  // stay in front of it.
  openGroup(list, this, "Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrderPlayer::FuncParamAreaHitPl::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPlayer::FuncParamOrderFSM::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mOrderFSMNo", ZeProperty::kS32, &mOrderFSMNo);
}
void cFSMOrderPlayer::FuncParamOrderFSM::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPlayer::FuncParamVoice::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mVoiceNo", ZeProperty::kU32, &mVoiceNo);
}
void cFSMOrderPlayer::FuncParamVoice::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPlayer::FuncParamWeaponTrans::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mbTrans", ZeProperty::kBool, &mbTrans);
}
void cFSMOrderPlayer::FuncParamWeaponTrans::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderPlayer::FuncParamMuteki::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mbMuteki", ZeProperty::kBool, &mbMuteki);
}
void cFSMOrderPlayer::FuncParamMuteki::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderDead::FuncParamDeadSet::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
  list->addMember(this, "mFixFlag", ZeProperty::kU32, &mFixFlag);
}
void cFSMOrderDead::FuncParamDeadSet::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderDoor::FuncParamDoorSet::registerProperties(ZePropertyList* list) {
  // The state comes first, outside any page, and each following topic gets a page of its own. A
  // page is closed before the next one opens, so they lie side by side and are not nested.
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mState", ZeProperty::kU32, &mState);
  openPage(list, this, "Lock Data");
  list->addMember(this, "mLockSide", ZeProperty::kU32, &mLockSide);
  list->addMember(this, "mLockOfs", ZeProperty::kVector3, &mLockOfs);
  closePage(list, this);
  openPage(list, this, "Sleep Data");
  list->addMember(this, "mIsSleep", ZeProperty::kBool, &mIsSleep);
  closePage(list, this);
  openPage(list, this, "Rust Data");
  // A signed 8-bit kind, so the level ranges from -128 to 127.
  list->addMember(this, "mRustLv", ZeProperty::kS8, &mRustLv);
  closePage(list, this);
  openPage(list, this, "Valve Data");
  list->addMember(this, "mSide", ZeProperty::kU8, &mSide);
  closePage(list, this);
  openPage(list, this, "Bolt Data");
  // Same field and same name as on the valve page. Both entries point at one byte, so setting the
  // side to 1 on either page makes it 1 on the other too.
  list->addMember(this, "mSide", ZeProperty::kU8, &mSide);
  closePage(list, this);
}
void cFSMOrderDoor::FuncParamDoorSet::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderDoor::FuncParamDoorCheck::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // Looks like the door setting record's mState, but this record derives from FuncParamFlag and so
  // also has a result to show in the group below.
  list->addMember(this, "mState", ZeProperty::kU32, &mState);
  openGroup(list, this, "Check Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrderDoor::FuncParamDoorCheck::copyFrom(const cAIFSMFuncParam* other) {
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderElevator::FuncParamElevatorSet::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  // The trailing space is part of the caption passed on, so a comparison with the text without it
  // would fail.
  openGroup(list, this, "Act Type ");
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
  closeGroup(list, this);
  openGroup(list, this, "Area Jump Data");
  list->addMember(this, "mGoType", ZeProperty::kU32, &mGoType);
  list->addMember(this, "mStageNo", ZeProperty::kU32, &mStageNo);
  list->addMember(this, "mPosNo", ZeProperty::kS32, &mPosNo);
  // The switch and the number it goes with are separate entries, and mSceNo is registered even
  // when the switch is false.
  list->addMember(this, "mbSetSceNo", ZeProperty::kBool, &mbSetSceNo);
  list->addMember(this, "mSceNo", ZeProperty::kS32, &mSceNo);
  closeGroup(list, this);
  openGroup(list, this, "Collision Data");
  list->addMember(this, "mScrDoorNo", ZeProperty::kS32, &mScrDoorNo);
  list->addMember(this, "mEffDoorNo", ZeProperty::kS32, &mEffDoorNo);
  closeGroup(list, this);
  openGroup(list, this, "Delay Data");
  // A group with a single entry, kept apart from the jump and collision settings; the value is a
  // float, so fractions are possible.
  list->addMember(this, "mDelayTime", ZeProperty::kF32, &mDelayTime);
  closeGroup(list, this);
}
void cFSMOrderElevator::FuncParamElevatorSet::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderElevator::FuncParamElevatorCamera::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mCamType", ZeProperty::kU8, &mCamType);
  // The camera number is signed and 8 bits wide, so 127 is the highest that fits. Position, target
  // and field of view are registered alongside it whatever mCamType says.
  list->addMember(this, "mCamNo", ZeProperty::kS8, &mCamNo);
  list->addMember(this, "mCamPos", ZeProperty::kVector3, &mCamPos);
  list->addMember(this, "mCamTar", ZeProperty::kVector3, &mCamTar);
  list->addMember(this, "mCamFov", ZeProperty::kF32, &mCamFov);
}
void cFSMOrderElevator::FuncParamElevatorCamera::copyFrom(const cAIFSMFuncParam* other) {
  cAIFSMFuncParam::copyFrom(other);
  copyRegistered(this, other);
}

void cFSMOrderItem::FuncParamItemCheck::registerProperties(ZePropertyList* list) {
  cAIFSMFuncParam::registerProperties(list);
  list->addMember(this, "mState", ZeProperty::kU32, &mState);
  // Follows the door check: the wanted state is the input, and the flag fields from the parent
  // form the result group.
  openGroup(list, this, "Check Result");
  registerFlagProperties(list);
  closeGroup(list, this);
}
void cFSMOrderItem::FuncParamItemCheck::copyFrom(const cAIFSMFuncParam* other) {
  // Starts from FuncParamFlag so that the result part shown in the group is copied along with the
  // state.
  cFSMOrder::FuncParamFlag::copyFrom(other);
  copyRegistered(this, other);
}
