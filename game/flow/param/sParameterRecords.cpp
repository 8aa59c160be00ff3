// Class records and property lists of the parameter record classes. The
// registered names are exact, trailing tab characters included: the editors
// line the names up with them, and lookups by name must spell them.
#include "game/flow/param/sParameter.h"

#include "core/object/ZePropertyList.h"

// Gives the parameter tables' record classes their runtime class records and tells a property list
// which fields an instance has. Each registerProperties passes the object itself, a name, a value
// kind and the address of the field, so an entry refers to that one record and works on its live
// data. Three small helpers add the group markers and the debug name. Groups exist only as open
// and close markers between the members, so the order of the calls decides which members fall in
// which group. No values are stored or checked here; the lookups of sParameter read the same
// fields directly.
ZE_DTI_DEFINE(HIT_PARAM, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::ENEMY_INFO_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::ITEM_INFO_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::ITEM_EQUIP_OFS_INFO_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::PLAYER_INFO_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::EX_ATTACK_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::STAGE_INFO_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::SCENO_INFO_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::RANGE_PARAM, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::WEAPON_INFO_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::WEAPON_MOUSE_AIM_STRUCT, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::LEVEL_PARAM_F, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::LEVEL_PARAM_S, ZeObject, 0, 0)
ZE_DTI_DEFINE(sParameter::WEAPON_LEVEL_STRUCT, ZeObject, 0, 0)

namespace {

// Attributes of the parameter property lists.
constexpr u16 kParamAttrGroup = 6;
// The closing marker has its own attribute value and must not borrow the opening one. Members
// added without a fifth argument leave the attribute to addMember.
constexpr u16 kParamAttrGroupEnd = 2;
constexpr u16 kParamAttrDebugName = 3;

// Opens a group that holds whatever is added until its closing marker. Nothing here checks the
// balance, so a return between paramGroup and paramGroupEnd would leave the group open for what is
// added next. The titles passed in are string literals, which stay valid whether or not the list
// copies them.
void paramGroup(ZePropertyList* list, ZeObject* owner, const char* title) {
  list->addMarker(owner, ZeProperty::kGroup, title, kParamAttrGroup);
}
// The marker carries an empty title and names no group, so which group it closes follows from the
// order alone.
void paramGroupEnd(ZePropertyList* list, ZeObject* owner) {
  list->addMarker(owner, ZeProperty::kGroupEnd, "", kParamAttrGroupEnd);
}
// Takes the address of the record's text pointer, not the text, so the entry follows the pointer
// if it is changed later. The name is a parameter because the classes spell it differently: the
// enemy rows pad it with tabs and the melee attacks call it DebugName.
void paramDebugName(ZePropertyList* list, ZeObject* owner, const char* name, const char** member) {
  list->addMember(owner, name, ZeProperty::kCString, member, kParamAttrDebugName);
}

}  // namespace

// The one record class here that is not nested in sParameter. The value kind is passed beside the
// address, so changing the type of a member means changing its kind here too.
void HIT_PARAM::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "HIT_PARAM");
  list->addMember(this, "AtckPoint", ZeProperty::kS32, &AtckPoint);
  list->addMember(this, "MutekiTimer", ZeProperty::kF32, &MutekiTimer);
  list->addMember(this, "CriticalRatio", ZeProperty::kF32, &CriticalRatio);
  list->addMember(this, "Attribute1", ZeProperty::kU32, &Attribute1);
  list->addMember(this, "Attribute2", ZeProperty::kU32, &Attribute2);
  list->addMember(this, "Attribute3", ZeProperty::kU32, &Attribute3);
  paramGroupEnd(list, this);
}

// The six names are spelled out in a static array because the loop below passes them as pointers:
// names built in a local buffer would be gone after the return if the list keeps the pointer.
void sParameter::ENEMY_INFO_STRUCT::registerProperties(ZePropertyList* list) {
  static constexpr const char* kWeakNames[6] = {"mWeak[0]\t\t\t", "mWeak[1]\t\t\t", "mWeak[2]\t\t\t",
                                                "mWeak[3]\t\t\t", "mWeak[4]\t\t\t", "mWeak[5]\t\t\t"};
  paramGroup(list, this, "ENEMY_INFO_STRUCT");
  paramDebugName(list, this, "mDebugName\t\t", &mDebugName);
  list->addMember(this, "mId\t\t\t\t", ZeProperty::kU32, &mId);
  list->addMember(this, "mType\t\t\t", ZeProperty::kU32, &mType);
  list->addMember(this, "mLookJointNo\t\t", ZeProperty::kS32, &mLookJointNo);
  list->addMember(this, "mKnifeJointNo\t", ZeProperty::kS32, &mKnifeJointNo);
  list->addMember(this, "mbPathCut\t\t", ZeProperty::kBool, &mbPathCut);
  list->addMember(this, "mbAway\t\t\t", ZeProperty::kBool, &mbAway);
  list->addMember(this, "mDistAwayStCov\t", ZeProperty::kF32, &mDistAwayStCov);
  list->addMember(this, "mDistAwayEdCov\t", ZeProperty::kF32, &mDistAwayEdCov);
  list->addMember(this, "mDistAwayStAsl\t", ZeProperty::kF32, &mDistAwayStAsl);
  list->addMember(this, "mDistAwayEdAsl\t", ZeProperty::kF32, &mDistAwayEdAsl);
  // The value that getEnemyLevel answers. It also answers 0 for an enemy without a row, so a row
  // that holds 0 here looks the same to its callers.
  list->addMember(this, "mEmLevel\t\t\t", ZeProperty::kU32, &mEmLevel);
  // Adds six separate values, each under its own name, where addArray would give one name to them
  // all. Step i = 2 pairs the name for mWeak[2], tabs included, with &mWeak[2]. The bound has to
  // stay in step with both the name array and the member array.
  for (u32 i = 0; i < 6; ++i) list->addMember(this, kWeakNames[i], ZeProperty::kU32, &mWeak[i]);
  paramGroupEnd(list, this);
}

// These names have no trailing tabs, unlike those of the enemy rows, so a lookup by name has to
// use the spelling of the class it searches.
void sParameter::ITEM_INFO_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "ITEM_INFO_STRUCT");
  paramDebugName(list, this, "mDebugName", &mDebugName);
  list->addMember(this, "mNum", ZeProperty::kS32, &mNum);
  list->addMember(this, "mMax", ZeProperty::kS32, &mMax);
  list->addMember(this, "mNumSub", ZeProperty::kS32, &mNumSub);
  list->addMember(this, "mMaxSub", ZeProperty::kS32, &mMaxSub);
  list->addMember(this, "mFFree0", ZeProperty::kF32, &mFFree0);
  list->addMember(this, "mbSlot", ZeProperty::kBool, &mbSlot);
  list->addMember(this, "mbEquip", ZeProperty::kBool, &mbEquip);
  list->addMember(this, "mbItemGet", ZeProperty::kBool, &mbItemGet);
  list->addMember(this, "mbStack", ZeProperty::kBool, &mbStack);
  list->addMember(this, "mThrowNum", ZeProperty::kS32, &mThrowNum);
  list->addMember(this, "mItemReadyX", ZeProperty::kU32, &mItemReadyX);
  list->addMember(this, "mItemReadyB", ZeProperty::kU32, &mItemReadyB);
  list->addMember(this, "mItemExecX", ZeProperty::kU32, &mItemExecX);
  list->addMember(this, "mItemExecB", ZeProperty::kU32, &mItemExecB);
  list->addMember(this, "mExSlotFlag", ZeProperty::kU32, &mExSlotFlag);
  list->addMember(this, "mExSlotParentId", ZeProperty::kU32, &mExSlotParentId);
  // A row number for findEquipOfsInfo, not an item id. The table has 57 rows, so 0-56 find one and
  // a larger number answers null.
  list->addMember(this, "mEquipOfsTblNo", ZeProperty::kU32, &mEquipOfsTblNo);
  list->addMember(this, "mNameMsgNo", ZeProperty::kU32, &mNameMsgNo);
  list->addMember(this, "mIdDispFlag", ZeProperty::kU32, &mIdDispFlag);
  paramGroupEnd(list, this);
}

// Eight vectors in pairs of mPos and mAng, one pair for each of the endings MR, ML, FR and FL. The
// two mSca vectors are split by M and F alone, so MR and ML share one, as do FR and FL.
void sParameter::ITEM_EQUIP_OFS_INFO_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "ITEM_EQUIP_OFS_INFO_STRUCT");
  paramDebugName(list, this, "mDebugName", &mDebugName);
  list->addMember(this, "mPosMR", ZeProperty::kVector3, &mPosMR);
  list->addMember(this, "mAngMR", ZeProperty::kVector3, &mAngMR);
  list->addMember(this, "mPosML", ZeProperty::kVector3, &mPosML);
  list->addMember(this, "mAngML", ZeProperty::kVector3, &mAngML);
  list->addMember(this, "mPosFR", ZeProperty::kVector3, &mPosFR);
  list->addMember(this, "mAngFR", ZeProperty::kVector3, &mAngFR);
  list->addMember(this, "mPosFL", ZeProperty::kVector3, &mPosFL);
  list->addMember(this, "mAngFL", ZeProperty::kVector3, &mAngFL);
  list->addMember(this, "mScaM", ZeProperty::kVector3, &mScaM);
  list->addMember(this, "mScaF", ZeProperty::kVector3, &mScaF);
  paramGroupEnd(list, this);
}

void sParameter::PLAYER_INFO_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "PLAYER_INFO_STRUCT");
  list->addMember(this, "mId\t\t\t", ZeProperty::kU32, &mId);
  list->addMember(this, "mType\t\t", ZeProperty::kU32, &mType);
  list->addMember(this, "mLife\t\t", ZeProperty::kS32, &mLife);
  list->addMember(this, "mLifeMax\t\t", ZeProperty::kS32, &mLifeMax);
  // Registered as a single byte, as mHandType is. A wider kind would make a reader or writer of
  // the list touch the bytes next to the member.
  list->addMember(this, "mSex\t\t\t", ZeProperty::kU8, &mSex);
  list->addMember(this, "mScale\t\t", ZeProperty::kF32, &mScale);
  list->addMember(this, "mHandType\t", ZeProperty::kU8, &mHandType);
  // Registered as a reference, where the records embedded in the weapon classes use kClass. The
  // reference gives no number of entries, so mNumItemWork goes beside it and the two have to be
  // changed together.
  list->addMember(this, "mpItemWork\t", ZeProperty::kClassRef, &mpItemWork);
  list->addMember(this, "mNumItemWork\t", ZeProperty::kS32, &mNumItemWork);
  paramGroupEnd(list, this);
}

// Nine groups follow one after another, each closed before the next opens. No outer group bears
// the class name, so the groups stand at the top level of the list.
void sParameter::EX_ATTACK_STRUCT::registerProperties(ZePropertyList* list) {
  // The debug name stands alone, before the first group.
  paramDebugName(list, this, "DebugName", &DebugName);
  paramGroup(list, this, "Knife");
  list->addMember(this, "bEquip\t\t\t", ZeProperty::kBool, &bEquip);
  list->addMember(this, "bRevers\t\t\t", ZeProperty::kBool, &bRevers);
  list->addMember(this, "bFixHandRight\t", ZeProperty::kBool, &bFixHandRight);
  list->addMember(this, "FrameSt\t\t\t", ZeProperty::kF32, &FrameSt);
  list->addMember(this, "FrameEd\t\t\t", ZeProperty::kF32, &FrameEd);
  paramGroupEnd(list, this);
  paramGroup(list, this, "MotionNo");
  list->addMember(this, "bUseMotBankEx\t", ZeProperty::kBool, &bUseMotBankEx);
  list->addMember(this, "MotNoPl\t\t\t", ZeProperty::kU32, &MotNoPl);
  list->addMember(this, "MotNoEm\t\t\t", ZeProperty::kU32, &MotNoEm);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Hosei");
  list->addMember(this, "bHoseiPl2Em\t\t", ZeProperty::kBool, &bHoseiPl2Em);
  list->addMember(this, "bHoseiPl2Partner\t", ZeProperty::kBool, &bHoseiPl2Partner);
  list->addMember(this, "bHoseiEm2Pl\t\t", ZeProperty::kBool, &bHoseiEm2Pl);
  list->addMember(this, "PosPl\t\t\t", ZeProperty::kVector3, &PosPl);
  list->addMember(this, "AngYEm\t\t\t", ZeProperty::kF32, &AngYEm);
  list->addMember(this, "HoseiTime\t\t", ZeProperty::kF32, &HoseiTime);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Effect");
  list->addMember(this, "FrameHeadBreak\t", ZeProperty::kF32, &FrameHeadBreak);
  list->addMember(this, "FrameDownBlood\t", ZeProperty::kF32, &FrameDownBlood);
  list->addMember(this, "FrameConstSt\t\t", ZeProperty::kF32, &FrameConstSt);
  list->addMember(this, "FrameConstEd\t\t", ZeProperty::kF32, &FrameConstEd);
  list->addMember(this, "EffTypeIni\t\t", ZeProperty::kU32, &EffTypeIni);
  list->addMember(this, "EffTypeHit\t\t", ZeProperty::kU32, &EffTypeHit);
  paramGroupEnd(list, this);
  // The group title and its first member differ only by the tabs: the title is the bare word, the
  // member's name ends in three tabs. A search for the bare word therefore does not match the
  // member. HitParam is a plain number here, not an embedded HIT_PARAM.
  paramGroup(list, this, "HitNo");
  list->addMember(this, "HitNo\t\t\t", ZeProperty::kU32, &HitNo);
  list->addMember(this, "HitParam\t\t\t", ZeProperty::kU32, &HitParam);
  list->addMember(this, "AtkSeq\t\t\t", ZeProperty::kU32, &AtkSeq);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Homing");
  list->addMember(this, "FrameHomingSt\t", ZeProperty::kF32, &FrameHomingSt);
  list->addMember(this, "FrameHomingEd\t", ZeProperty::kF32, &FrameHomingEd);
  list->addMember(this, "mAngYHoming\t\t", ZeProperty::kF32, &mAngYHoming);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Blow");
  list->addMember(this, "mDelayBlow\t\t", ZeProperty::kF32, &mDelayBlow);
  list->addMember(this, "mFrameBlow\t\t", ZeProperty::kF32, &mFrameBlow);
  paramGroupEnd(list, this);
  paramGroup(list, this, "KillCnt");
  list->addMember(this, "mFrameKillCnt\t", ZeProperty::kF32, &mFrameKillCnt);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Se");
  list->addMember(this, "FrameHeadSe\t\t", ZeProperty::kF32, &FrameHeadSe);
  list->addMember(this, "SeJointNo\t\t", ZeProperty::kU32, &SeJointNo);
  list->addMember(this, "SeHit1P\t\t\t", ZeProperty::kU32, &SeHit1P);
  list->addMember(this, "SeHitNpc\t\t\t", ZeProperty::kU32, &SeHitNpc);
  list->addMember(this, "SeHit2P\t\t\t", ZeProperty::kU32, &SeHit2P);
  list->addMember(this, "VibNo\t\t\t", ZeProperty::kU32, &VibNo);
  paramGroupEnd(list, this);
}

// mStageNo is the search key of findStageInfo, which takes the first match from row 0. If two rows
// hold the same number, the later one is not found.
void sParameter::STAGE_INFO_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "STAGE_INFO_STRUCT");
  list->addMember(this, "mStageNo\t\t\t\t", ZeProperty::kU32, &mStageNo);
  list->addMember(this, "mLaserLengthMagCov\t", ZeProperty::kF32, &mLaserLengthMagCov);
  list->addMember(this, "mLaserLengthMagAsl\t", ZeProperty::kF32, &mLaserLengthMagAsl);
  paramGroupEnd(list, this);
}

// mSceNo is the lower end of a section and the next row's mSceNo its excluded upper end, so the
// rows have to ascend. With neighbours 10, 20 and 30, progress 20 falls in the second row: 20 < 20
// fails for the first, 20 <= 20 < 30 holds for the second. Two equal neighbours leave the first of
// them empty. The last row, 119, serves only as the upper end of row 118, and progress from its
// number on finds no section.
void sParameter::SCENO_INFO_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "SCENO_INFO_STRUCT");
  list->addMember(this, "mSceNo\t\t", ZeProperty::kU32, &mSceNo);
  list->addMember(this, "mAttackMode\t", ZeProperty::kU32, &mAttackMode);
  list->addMember(this, "mKeepMode\t", ZeProperty::kU32, &mKeepMode);
  list->addMember(this, "mBombMode\t", ZeProperty::kU32, &mBombMode);
  paramGroupEnd(list, this);
}

// The whole array becomes one property under one name. No count is passed, so mD has to remain a
// true array; a pointer would lose its length.
void sParameter::RANGE_PARAM::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "RANGE_PARAM");
  list->addArray(this, "mD", ZeProperty::kF32, mD);
  paramGroupEnd(list, this);
}

// The only nested list here: the class group stays open while fourteen inner groups open and close
// inside it. A group added later belongs before the last closing marker, or it falls outside the
// class.
void sParameter::WEAPON_INFO_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "WEAPON_INFO_STRUCT");
  paramDebugName(list, this, "mDebugName", &mDebugName);
  paramGroup(list, this, "Attack");
  list->addMember(this, "mHitParamNo", ZeProperty::kU32, &mHitParamNo);
  list->addMember(this, "mLaserLength", ZeProperty::kF32, &mLaserLength);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Mode");
  list->addMember(this, "mBurstMode", ZeProperty::kU32, &mBurstMode);
  list->addMember(this, "mBulletMode", ZeProperty::kU32, &mBulletMode);
  list->addMember(this, "mReloadMode", ZeProperty::kU32, &mReloadMode);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Reload");
  list->addMember(this, "mBulletId", ZeProperty::kU32, &mBulletId);
  list->addMember(this, "mFrameReload", ZeProperty::kF32, &mFrameReload);
  list->addMember(this, "mFrameReloadCancel", ZeProperty::kF32, &mFrameReloadCancel);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Cartridge");
  list->addMember(this, "mCartOmId", ZeProperty::kU32, &mCartOmId);
  list->addMember(this, "mFrameCart", ZeProperty::kF32, &mFrameCart);
  list->addMember(this, "mCartSpdOrg", ZeProperty::kVector3, &mCartSpdOrg);
  list->addMember(this, "mCartSpdRnd", ZeProperty::kVector3, &mCartSpdRnd);
  list->addMember(this, "mCartRotOrg", ZeProperty::kVector3, &mCartRotOrg);
  list->addMember(this, "mCartRotRnd", ZeProperty::kVector3, &mCartRotRnd);
  list->addMember(this, "mCartDecayOrg", ZeProperty::kF32, &mCartDecayOrg);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Ready");
  list->addMember(this, "mFrameReadyBeginCancel", ZeProperty::kF32, &mFrameReadyBeginCancel);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Laser");
  list->addMember(this, "mbLaserSight", ZeProperty::kBool, &mbLaserSight);
  list->addMember(this, "mFrameDispLaserReadyBegin", ZeProperty::kF32, &mFrameDispLaserReadyBegin);
  list->addMember(this, "mFrameDispLaserFireAfter", ZeProperty::kF32, &mFrameDispLaserFireAfter);
  list->addMember(this, "mLaserDir", ZeProperty::kU32, &mLaserDir);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Etc");
  list->addMember(this, "mScopeType", ZeProperty::kU32, &mScopeType);
  list->addMember(this, "mbKnife", ZeProperty::kBool, &mbKnife);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Aim");
  list->addMember(this, "mAimSpeed", ZeProperty::kF32, &mAimSpeed);
  list->addMember(this, "mAimAngXUp", ZeProperty::kF32, &mAimAngXUp);
  list->addMember(this, "mAimAngXDw", ZeProperty::kF32, &mAimAngXDw);
  list->addMember(this, "mBulrSpeed", ZeProperty::kF32, &mBulrSpeed);
  list->addMember(this, "mBulrScale", ZeProperty::kF32, &mBulrScale);
  list->addMember(this, "mBulrConv", ZeProperty::kF32, &mBulrConv);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Effect");
  // getWepGroupOf returns this for a weapon class. Class id 0x07010500 has kind 0x07 in its top
  // byte and 0x0105 in the middle 16 bits, so the weapon row of id 0x105 answers; the low byte
  // plays no part. An enemy class gets kEnemyWepGroup without reading a row.
  list->addMember(this, "mWepGroup", ZeProperty::kU32, &mWepGroup);
  list->addMember(this, "mWepMat", ZeProperty::kU32, &mWepMat);
  list->addMember(this, "mMuzzleEffId", ZeProperty::kU32, &mMuzzleEffId);
  list->addMember(this, "mMuzzleEffType", ZeProperty::kU32, &mMuzzleEffType);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Carry");
  list->addMember(this, "mbCarry", ZeProperty::kBool, &mbCarry);
  list->addMember(this, "mCarryPosM", ZeProperty::kVector3, &mCarryPosM);
  list->addMember(this, "mCarryAngleM", ZeProperty::kVector3, &mCarryAngleM);
  list->addMember(this, "mCarryPosF", ZeProperty::kVector3, &mCarryPosF);
  list->addMember(this, "mCarryAngleF", ZeProperty::kVector3, &mCarryAngleF);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Range");
  // kClass hands over a whole embedded record, as &mRange and &mDecay are addresses of objects,
  // not of single values.
  list->addMember(this, "mRange", ZeProperty::kClass, &mRange);
  list->addMember(this, "mDecay", ZeProperty::kClass, &mDecay);
  paramGroupEnd(list, this);
  // The vibration group comes before the recoil group, unlike the members.
  paramGroup(list, this, "Vib");
  list->addMember(this, "mVibListNo", ZeProperty::kU32, &mVibListNo);
  paramGroupEnd(list, this);
  paramGroup(list, this, "Recoil");
  list->addMember(this, "mRecoilShock", ZeProperty::kU32, &mRecoilShock);
  paramGroupEnd(list, this);
  paramGroup(list, this, "MouseAim");
  // A row number for findMouseAimInfo. The table has nine rows, so 0-8 find one and a larger
  // number answers null.
  list->addMember(this, "mMouseAimTblNo", ZeProperty::kU32, &mMouseAimTblNo);
  paramGroupEnd(list, this);
  // The second close in a row is intended: the one above ends MouseAim, this one ends the class
  // group opened first.
  paramGroupEnd(list, this);
}

// mAimAngXUp is also a name in WEAPON_INFO_STRUCT, while its counterpart is mAimAngXDown here and
// mAimAngXDw there. A name therefore identifies a field only together with its class.
void sParameter::WEAPON_MOUSE_AIM_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "WEAPON_MOUSE_AIM_STRUCT");
  list->addMember(this, "mAimOfsAng", ZeProperty::kVector3, &mAimOfsAng);
  list->addMember(this, "mAimOfs", ZeProperty::kVector3, &mAimOfs);
  list->addMember(this, "mAimOfsUp", ZeProperty::kVector3, &mAimOfsUp);
  list->addMember(this, "mAimOfsDown", ZeProperty::kVector3, &mAimOfsDown);
  list->addMember(this, "mAimAngXUp", ZeProperty::kF32, &mAimAngXUp);
  list->addMember(this, "mAimAngXDown", ZeProperty::kF32, &mAimAngXDown);
  paramGroupEnd(list, this);
}

// The class of a column selects the overload of getWeaponLevelParam: this one yields f32 values,
// LEVEL_PARAM_S yields s32.
void sParameter::LEVEL_PARAM_F::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "LEVEL_PARAM_F");
  list->addArray(this, "mD", ZeProperty::kF32, mD);
  paramGroupEnd(list, this);
}

// Differs from LEVEL_PARAM_F only in title and kind, and the kind matters: the bits of the integer
// 1 read as f32 would be about 1.4e-45, not 1.
void sParameter::LEVEL_PARAM_S::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "LEVEL_PARAM_S");
  list->addArray(this, "mD", ZeProperty::kS32, mD);
  paramGroupEnd(list, this);
}

// The class group closes right after the debug name, so the eight level columns stand outside it,
// unlike the members of the other classes. Weapon ids 0x150-0x18f have a weapon row, but
// getWeaponLevelParam answers 0 for them whatever the columns hold.
void sParameter::WEAPON_LEVEL_STRUCT::registerProperties(ZePropertyList* list) {
  paramGroup(list, this, "WEAPON_LEVEL_STRUCT");
  paramDebugName(list, this, "mDebugName", &mDebugName);
  paramGroupEnd(list, this);
  list->addMember(this, "mPower", ZeProperty::kClass, &mPower);
  list->addMember(this, "mFireSpeed", ZeProperty::kClass, &mFireSpeed);
  list->addMember(this, "mReloadSpeed", ZeProperty::kClass, &mReloadSpeed);
  // The name has three l's, in the member and in the registered string alike, and a lookup by name
  // has to spell it that way.
  list->addMember(this, "mBullletMax", ZeProperty::kClass, &mBullletMax);
  list->addMember(this, "mCritical", ZeProperty::kClass, &mCritical);
  list->addMember(this, "mThrough", ZeProperty::kClass, &mThrough);
  list->addMember(this, "mRange", ZeProperty::kClass, &mRange);
  list->addMember(this, "mScope", ZeProperty::kClass, &mScope);
}
