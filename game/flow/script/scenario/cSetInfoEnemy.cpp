// The enemy placement records: the common record's lists and step, the kind
// table and each kind's values and step.
#include "game/flow/script/scenario/cSetInfoEnemy.h"

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/info/sInfoMan.h"

// Fills a freshly created enemy from its placement record in steps that stop at the first failure:
// the pawn values, the values common to all enemies, then those of the record's kind. A kind table
// ties each record class to the unit class it may fill, and applyToUnit checks that class before
// calling applyKind, which is what lets the kind steps use static_cast. Both property lists follow
// the same split, common values first and the kind's own after them. Applying is not read-only:
// some kind steps write corrected or drawn values back into the record, so a later application
// starts from those.
ZE_DTI_DEFINE(cSetInfoEnemy, cSetInfoPawn, 0, 0)

// Named: the unity batches put this file beside the other records'.
namespace enemyrecord {
constexpr u16 kNotSaved = ZeProperty::kAttrNotStored;

// Opens a captioned group that lasts until the matching groupEnd. Both markers carry the
// not-stored attribute, so they arrange the list without adding data of their own.
void group(ZePropertyList* list, ZeObject* owner, const char* caption) {
  list->addMarker(owner, ZeProperty::kGroup, caption, kNotSaved);
}
void groupEnd(ZePropertyList* list, ZeObject* owner) {
  list->addMarker(owner, ZeProperty::kGroupEnd, "", kNotSaved);
}

// One component that is not zero is enough to count as set. Copying (0, 0, 5) over (1, 2, 3)
// therefore gives (0, 0, 5), zeros included, while (0, 0, 0) leaves (1, 2, 3) as it was.
bool nonZero(const ZeVector3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }
void copyIfSet(ZeVector3& to, const ZeVector3& from) {
  if (nonZero(from)) to = from;
}
// Zero stands for "not given", so the unit keeps its own value; a record can't force a zero
// through this helper.
void copyIfSet(f32& to, f32 from) {
  if (from != 0.0f) to = from;
}

s32 liveStageNo() {
  sInfoMan* info = sInfoMan::get();
  // Without an info manager the stage counts as 0, which stageArm treats as a stage with no arm
  // swap.
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}
}  // namespace enemyrecord
using namespace enemyrecord;

// ---- The common record

void cSetInfoEnemy::registerEnemyValues(ZePropertyList* list) {
  // Both the saved and the editing list are built from this method, so a value added here appears
  // in both.
  group(list, this, "Search");
  list->addMember(this, "mSearchType", ZeProperty::kU32, &mSearchType);
  list->addMember(this, "mSearchForward", ZeProperty::kF32, &mSearchForward);
  list->addMember(this, "mSearchCircle", ZeProperty::kF32, &mSearchCircle);
  list->addMember(this, "mSearchHitNo", ZeProperty::kU32, &mSearchHitNo);
  groupEnd(list, this);
  group(list, this, "Area Keep");
  list->addMember(this, "mAreaKeepType", ZeProperty::kU32, &mAreaKeepType);
  list->addMember(this, "mAreaKeepDist", ZeProperty::kF32, &mAreaKeepDist);
  list->addMember(this, "mAreaKeepHitNo", ZeProperty::kU32, &mAreaKeepHitNo);
  groupEnd(list, this);
  list->addMember(this, "mIsFindPL", ZeProperty::kBool, &mIsFindPL);
  list->addMember(this, "mIsGoto", ZeProperty::kBool, &mIsGoto);
  list->addMember(this, "mIsGotoAng", ZeProperty::kBool, &mIsGotoAng);
  list->addMember(this, "mGotoPos", ZeProperty::kVector3, &mGotoPos);
  list->addMember(this, "mGotoAng", ZeProperty::kVector3, &mGotoAng);
  list->addMember(this, "mIsForNet", ZeProperty::kBool, &mIsForNet);
  list->addMember(this, "mSArg00", ZeProperty::kS32, &mSArg00);
  list->addMember(this, "mSArg01", ZeProperty::kS32, &mSArg01);
  list->addMember(this, "mIsScrHitOff", ZeProperty::kBool, &mIsScrHitOff);
  list->addMember(this, "mbForceMoveFSM", ZeProperty::kBool, &mbForceMoveFSM);
  list->addMarker(this, ZeProperty::kPageBegin, "", kNotSaved);
  // The list already holds a property called Matrix from registerPlacement. This one works through
  // the goto accessors instead, and neither is stored.
  list->addAccessor<&cSetInfoEnemy::getGotoMatrix, &cSetInfoEnemy::setGotoMatrix>(
      this, "Matrix", ZeProperty::kMatrix44, ZeProperty::kAttrAccessor | kNotSaved);
  list->addMarker(this, ZeProperty::kPageEnd, "", kNotSaved);
}

void cSetInfoEnemy::registerProperties(ZePropertyList* list) {
  cSetInfoPawn::registerProperties(list);
  list->addMember(this, "mInAir", ZeProperty::kBool, &mInAir);
  list->addMember(this, "mNoLimitCheck", ZeProperty::kBool, &mNoLimitCheck);
  list->addMember(this, "mModelType", ZeProperty::kU32, &mModelType);
  list->addMember(this, "mMontageNo", ZeProperty::kU32, &mMontageNo);
  registerEnemyValues(list);
  const KindRow* row = getKindRow();
  // A record without a kind row ends its list with the common values.
  if (!row) return;
  // Saved lists wrap the kind's values only where the row asks for it, as Em80 to Em84 do; the
  // other kinds with a caption show their group in the editing list alone. The same flag decides
  // the closing marker below, which keeps the markers paired.
  const bool grouped = row->mbSavedGroup && row->mGroup;
  if (grouped) group(list, this, row->mGroup);
  registerKindProperties(list);
  if (grouped) groupEnd(list, this);
}

void cSetInfoEnemy::registerEditProperties(ZePropertyList* list) {
  cSetInfoPawn::registerEditProperties(list);
  group(list, this, "Enemy");
  list->addMember(this, "mInAir", ZeProperty::kBool, &mInAir);
  list->addMember(this, "mModelType", ZeProperty::kU32, &mModelType);
  list->addMember(this, "mMontageNo", ZeProperty::kU32, &mMontageNo);
  registerEnemyValues(list);
  groupEnd(list, this);
  const KindRow* row = getKindRow();
  if (!row) return;
  // Here the caption alone decides, whatever mbSavedGroup says. Em65 and Em70 have a null caption,
  // so their values follow the Enemy group without one of their own.
  if (row->mGroup) group(list, this, row->mGroup);
  registerKindEditProperties(list);
  if (row->mGroup) groupEnd(list, this);
}

bool cSetInfoEnemy::applyCommon(uEnemy* enemy) {
  // This flag, like mIsScrHitOff and mbForceMoveFSM below, is only ever switched on. A false in
  // the record keeps whatever the unit set up for itself, whereas mbFindPL and mbForNet are
  // overwritten either way.
  if (mInAir) enemy->mIsFly = true;
  enemy->setMontage(mMontageNo);
  enemy->mbFindPL = mIsFindPL ? 1 : 0;
  enemy->setSearchType(mSearchType);
  // A zero distance means the record gives none, so kSearchForwardZero is passed in its place; the
  // circle below works the same way. A record with mSearchCircle 500 passes 500.
  enemy->setSearchForward(mSearchForward != 0.0f ? mSearchForward : kSearchForwardZero);
  enemy->setSearchCircle(mSearchCircle != 0.0f ? mSearchCircle : kSearchCircleZero);
  enemy->setAreaKeepType(mAreaKeepType);
  enemy->setAreaKeepDist(mAreaKeepDist);
  // A first choice only: the goto check in applyToUnit and the Em10 step can replace this set
  // position later, so it has to come before both.
  enemy->setSetPos(mPosition);
  // Either flag alone posts the request, and it carries both the position and the angle, so the
  // one that was not asked for goes along with whatever the record holds.
  if (mIsGoto || mIsGotoAng) enemy->setGotoRequest(mGotoPos, mGotoAng, kGotoKind, kGotoLevel, 0);
  enemy->mbForNet = mIsForNet ? 1 : 0;
  enemy->SArg0 = mSArg00;
  enemy->SArg1 = mSArg01;
  if (mIsScrHitOff) enemy->mbScrHitOff = 1;
  if (mbForceMoveFSM) enemy->mbForceMoveFSM = 1;
  return true;
}

bool cSetInfoEnemy::applyToUnit(cUnit* unit) {
  // The base step writes position, angles, scale, pattern number and life, and its failure ends
  // the whole application.
  if (!unit || !cSetInfoPawn::applyToUnit(unit)) return false;
  uEnemy* enemy = unit->castTo<uEnemy>();
  if (!enemy || !applyCommon(enemy)) return false;
  const KindRow* row = getKindRow();
  // A record with no kind row is complete after the common step, which counts as success.
  if (!row) return true;
  // Must come before applyKind, whose casts are unchecked. It runs after the common step, so a
  // unit of the wrong kind returns false with the common values already written. Subclasses of the
  // row's class pass.
  if (!unit->isKindOf(row->mpUnitClass)) return false;
  if (row->mbSetPosFromGoto) {
    // The highest goto level in use places the enemy when its request is
    // of the placement's kind.
    const uEnemy::GotoRecord* current = enemy->findGoto(uEnemy::kGotoCurrent);
    // Reads the goto back from the enemy rather than from the record, since applyCommon may have
    // just posted a request there. A null record, an inactive one or one of another kind leaves
    // mPosition as the set position.
    if (current && current->mbGoto && current->mState == kGotoKind) enemy->setSetPos(current->mPos);
  }
  return applyKind(enemy);
}

// ---- The kind table

#define GW_KIND_ROW(Record, Group, Unit, SetPos, SavedGroup)                                  \
  ZE_DTI_DEFINE(Record, cSetInfoEnemy, 0, 0)                                                  \
  const cSetInfoEnemy::KindRow* Record::getKindRow() const {                                  \
    static const KindRow row{Group, &Unit::DTI, SetPos, SavedGroup};                          \
    return &row;                                                                              \
  }
// The columns after the record class are the group caption, the unit class the record may fill,
// whether the set position may come from the goto, and whether the saved list is grouped. Em0b,
// for example, takes its set position from the goto but saves its values without a group. Each row
// is a function-local static, so the pointer getKindRow returns stays valid.
GW_KIND_ROW(cSetInfoEm0b, "Em0b", uEm0b, true, false)
GW_KIND_ROW(cSetInfoEm0c, "Em0c", uEm0c, true, false)
GW_KIND_ROW(cSetInfoEm10, "Em10", uEm10, false, false)
GW_KIND_ROW(cSetInfoEm22, "Em22", uEm22, false, false)
GW_KIND_ROW(cSetInfoEm30, "Em30", uEm30, true, false)
GW_KIND_ROW(cSetInfoEm32, "Em32", uEm32, false, false)
GW_KIND_ROW(cSetInfoEm34, "Em34", uEm34, false, false)
GW_KIND_ROW(cSetInfoEm3401, "Em3401", uEm3401, false, false)
GW_KIND_ROW(cSetInfoEm40, "Em40", uEm40, false, false)
GW_KIND_ROW(cSetInfoEm44, "Em44", uEm44, true, false)
GW_KIND_ROW(cSetInfoEm45, "Em45", uEm45, false, false)
GW_KIND_ROW(cSetInfoEm52, "Em52", uEm52, false, false)
GW_KIND_ROW(cSetInfoEm61, "Em61", uEm61, false, false)
GW_KIND_ROW(cSetInfoEm62, "Em62", uEm62, false, false)
GW_KIND_ROW(cSetInfoEm63, "Em63", uEm63, false, false)
GW_KIND_ROW(cSetInfoEm65, nullptr, uEm65, false, false)
GW_KIND_ROW(cSetInfoEm6c, "Em6c", uEm6c, false, false)
GW_KIND_ROW(cSetInfoEm6d, "Em6d", uEm6d, false, false)
GW_KIND_ROW(cSetInfoEm6f, "Em6f", uEm6f, false, false)
GW_KIND_ROW(cSetInfoEm70, nullptr, uEm70, false, false)
GW_KIND_ROW(cSetInfoEm71, "Em71", uEm71, false, false)
GW_KIND_ROW(cSetInfoEm80, "Em80", uEm80, true, true)
GW_KIND_ROW(cSetInfoEm81, "Em81", uEm81, true, true)
GW_KIND_ROW(cSetInfoEm82, "Em82", uEm82, true, true)
GW_KIND_ROW(cSetInfoEm83, "Em83", uEm83, true, true)
GW_KIND_ROW(cSetInfoEm84, "Em84", uEm84, true, true)
#undef GW_KIND_ROW
// Enemy 30's larger form shares its row (class check, group "Em30").
ZE_DTI_DEFINE(cSetInfoEm31, cSetInfoEm30, 0, 0)

// ---- The kinds: constructor defaults, properties in list order, step

cSetInfoEm0b::cSetInfoEm0b() = default;
void cSetInfoEm0b::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "Appear Type", ZeProperty::kS32, &mAppearType);
}
bool cSetInfoEm0b::applyKind(uEnemy* enemy) {
  static_cast<uEm0b*>(enemy)->mAppearType = mAppearType;
  return true;
}

// A life other than 0 makes applyLife overwrite the unit's own, so a record left at its defaults
// gives 1000 as both life and maximum.
cSetInfoEm0c::cSetInfoEm0c() { mLife = 1000; }
// No values of its own, but its row still brings the class check and the set position from the
// goto.
void cSetInfoEm0c::registerKindProperties(ZePropertyList* list) {}
bool cSetInfoEm0c::applyKind(uEnemy* enemy) { return true; }

cSetInfoEm10::cSetInfoEm10() {
  mLife = 1000;
  mMontageNo = 0xFFFFFFFFu;
  // The marker sits in x, the only component applyKind tests; y and z hold 1 until the draw
  // replaces all three.
  mScale = ZeVector3(kRandomScale, 1.0f, 1.0f);
}

void cSetInfoEm10::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mbArmed", ZeProperty::kBool, &mbArmed);
  list->addMember(this, "mArmNum", ZeProperty::kS32, &mArmNum);
  list->addMember(this, "mArmId", ZeProperty::kS32, &mArmId);
  list->addMember(this, "mArmSetJoint", ZeProperty::kU32, &mArmSetJoint);
  list->addMember(this, "mIsExtra", ZeProperty::kBool, &mIsExtra);
  list->addMember(this, "mExtraNo", ZeProperty::kU32, &mExtraNo);
  list->addMember(this, "mIsActing", ZeProperty::kBool, &mIsActing);
  list->addMember(this, "mAttribute", ZeProperty::kU32, &mAttribute);
  list->addMember(this, "mSkarnType", ZeProperty::kU32, &mSkarnType);
  list->addMember(this, "mSubBomb", ZeProperty::kU32, &mSubBomb);
  list->addMember(this, "mAttackType", ZeProperty::kU32, &mAttackType);
  list->addMember(this, "mMaskType", ZeProperty::kS32, &mMaskType);
  list->addMember(this, "mbLefty", ZeProperty::kBool, &mbLefty);
  list->addMember(this, "mbNeckEvent", ZeProperty::kBool, &mbNeckEvent);
  // A float despite its prefix, reached through the accessor pair rather than by address.
  list->addAccessor<&cSetInfoEm10::getNeckLimitY, &cSetInfoEm10::setNeckLimitY>(this, "mbNeckLimitY", ZeProperty::kF32,
                                                                              ZeProperty::kAttrAccessor);
}

u32 cSetInfoEm10::normaliseArmId(u32 arm) {
  // An id with an empty upper half is a bare number and gets the kind bits added: 0x15F is
  // completed with kArmKind, 0x7015F already has an upper half and keeps it.
  if ((arm >> 16) == 0) arm |= kArmKind;
  // Compared after the kind bits are in, so a bare id is tested in its full form.
  return arm == kArmEmpty ? kArmNone : arm;
}

void cSetInfoEm10::normaliseArm() {
  mArmId = s32(normaliseArmId(u32(mArmId)));
  // Without an arm the count is cleared too, so the unit is not given a number of weapons it
  // doesn't have.
  if (u32(mArmId) == kArmNone) mArmNum = 0;
}

u32 cSetInfoEm10::stageArm(u32 armId, s32 stage) {
  // Integer division picks stages 300 to 399: 305 / 100 is 3, while 299 / 100 is 2 and returns the
  // id unchanged.
  if (stage / 100 != 3) return armId;
  if (armId == 0x7015F) return 0x7016F;
  if (armId == 0x70160) return 0x70163;
  return armId;
}

bool cSetInfoEm10::applyKind(uEnemy* enemy) {
  uEm10* em = static_cast<uEm10*>(enemy);
  // Adds to the think bits the unit already has, so the test below sees bits from either source.
  em->mThinkAttr |= mAttribute;
  // Bit 0x80 forces the find flag on, in the record as well. applyCommon has already copied the
  // earlier value, which is why the unit's flag is written again below.
  if (em->mThinkAttr & 0x80) mIsFindPL = true;
  em->mbFindPL = mIsFindPL ? 1 : 0;
  normaliseArm();
  // The stage swap reaches the unit only. The record keeps the placed id, so the swap is worked
  // out afresh on each application, and the crossbow test below looks at the placed arm.
  em->mWepId = stageArm(u32(mArmId), liveStageNo());
  em->mWepNum = mArmNum;
  // The row for this kind does not take the set position from the goto, so this case is handled
  // here: with area keep type 1 and a goto, the goto position replaces the mPosition that
  // applyCommon passed.
  if (mAreaKeepType == 1 && mIsGoto) em->setSetPos(mGotoPos);
  if (mIsGotoAng) em->setGotoAngFlag(1);
  em->mSkarnType = mSkarnType;
  em->mSubBomb = mSubBomb;
  // The class check accepts any uEm10, so the casts from here on pick out the subclasses that have
  // extra fields.
  if (uEm14* em14 = em->castTo<uEm14>()) {
    // A crossbow with attack type 0 becomes type 1, and the record is changed along with the unit.
    if (u32(mArmId) == kArmCrossbow && mAttackType == 0) mAttackType = 1;
    em14->mAttackType = mAttackType;
  }
  if (uEm12* em12 = em->castTo<uEm12>()) em12->mMaskType = mMaskType;
  em->mbLefty = mbLefty;
  // An exact float comparison works because the constructor stores this very constant; a scale
  // given by the lot normally differs from it and is left alone.
  if (mScale.x == kRandomScale) {
    // Drawn once: the record keeps the scale, so applying it again gives
    // the same enemy.
    const u32 r = ZeRandom::next();
    // Maps the 32-bit draw to a uniform scale from 1.0 up to about 1.1: r = 2147483648 is half the
    // range, so 0.5 * 0.1 + 1.0 gives 1.05. The division is done in f64 to keep all 32 bits of r.
    const f32 s = f32(f64(r) / 4294967296.0 * 0.1 + 1.0);
    mScale = ZeVector3(s, s, s);
    // The coordinate step has already copied the marker scale into the unit, so the drawn one has
    // to be written over it.
    em->mScale = mScale;
  }
  // uEm1d and uEm1e share these fields through a common type; for other units the pointer stays
  // null and the neck values are skipped.
  uEmNeckFields* neck = nullptr;
  if (uEm1d* em1d = em->castTo<uEm1d>()) neck = em1d;
  else if (uEm1e* em1e = em->castTo<uEm1e>()) neck = em1e;
  if (neck) {
    neck->mbNeckEvent = mbNeckEvent ? 1 : 0;
    neck->mNeckLimitY = mbNeckLimitY;
  }
  return true;
}

cSetInfoEm22::cSetInfoEm22() = default;
void cSetInfoEm22::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mDieLieTime", ZeProperty::kF32, &mDieLieTime);
  list->addMember(this, "mRanbuSetLife", ZeProperty::kS16, &mRanbuSetLife);
  list->addMember(this, "mIsKeySet", ZeProperty::kBool, &mIsKeySet);
  list->addMember(this, "mForceSuper", ZeProperty::kBool, &mForceSuper);
}
bool cSetInfoEm22::applyKind(uEnemy* enemy) {
  uEm22* em = static_cast<uEm22*>(enemy);
  em->mDieLieTime = mDieLieTime;
  em->mRanbuSetLife = mRanbuSetLife;
  em->mbKeySet = mIsKeySet ? 1 : 0;
  em->mbForceSuper = mForceSuper ? 1 : 0;
  // The 22 starts its wide form from the placement's montage and its
  // pattern from the placement's pattern number; its values are brought
  // into range (a rising life of 0 would kill it).
  em->mPlaceMontage = s32(mMontageNo);
  em->mPatternNo = s32(PatternNo);
  // Comes last because it works on the values just copied into the unit; the record keeps the ones
  // it was given.
  em->clampPlacementValues();
  return true;
}

cSetInfoEm30::cSetInfoEm30() { mLife = 800; }
void cSetInfoEm30::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "Size Variation", ZeProperty::kU32, &mSizeVariation);
  list->addMember(this, "Skarn Enable", ZeProperty::kBool, &mSkarnEnable);
  list->addMember(this, "Default Skarn", ZeProperty::kBool, &mDefaultSkarn);
}
// Em31 records come through here as well, and the row they share has already made sure the unit is
// a uEm30.
bool cSetInfoEm30::applyKind(uEnemy* enemy) {
  uEm30* em = static_cast<uEm30*>(enemy);
  em->mbSkarnEnable = mSkarnEnable ? 1 : 0;
  em->mbDefaultSkarn = mDefaultSkarn ? 1 : 0;
  em->mSizeVariation = mSizeVariation;
  return true;
}

cSetInfoEm32::cSetInfoEm32() = default;
void cSetInfoEm32::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mAppearNo", ZeProperty::kS8, &mAppearNo);
  list->addMember(this, "mAppearLife", ZeProperty::kS16, &mAppearLife);
  list->addMember(this, "mbCantFind", ZeProperty::kBool, &mbCantFind);
  list->addMember(this, "mAppearMuteki", ZeProperty::kS32, &mAppearMuteki);
}
bool cSetInfoEm32::applyKind(uEnemy* enemy) {
  uEm32* em = static_cast<uEm32*>(enemy);
  em->mbFindPL = mIsFindPL ? 1 : 0;
  em->mAppearNo = mAppearNo;
  em->mAppearLife = mAppearLife;
  // The sense is reversed between the two: the record says it can't find, the unit holds whether
  // it can, so a false in the record becomes 1.
  em->mbCanFind = mbCantFind ? 0 : 1;
  em->mAppearMuteki = mAppearMuteki;
  return true;
}

cSetInfoEm34::cSetInfoEm34() = default;
void cSetInfoEm34::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "Startup", ZeProperty::kU32, &mStartup);
}
bool cSetInfoEm34::applyKind(uEnemy* enemy) {
  // Only 1 and 2 select a bit. Any other value, 0 included, leaves the behaviour flags as the unit
  // set them.
  if (mStartup == 1) enemy->mBehaviorFlag |= kStartup1;
  else if (mStartup == 2) enemy->mBehaviorFlag |= kStartup2;
  return true;
}

cSetInfoEm3401::cSetInfoEm3401() = default;
void cSetInfoEm3401::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mSleep", ZeProperty::kBool, &mSleep);
  list->addMember(this, "mHitOnly", ZeProperty::kBool, &mHitOnly);
}
bool cSetInfoEm3401::applyKind(uEnemy* enemy) {
  // The two bits are independent: with both options on, 0x9 is added. Off leaves a bit alone
  // rather than clearing it.
  if (mSleep) enemy->mBehaviorFlag |= 0x1;
  if (mHitOnly) enemy->mBehaviorFlag |= 0x8;
  return true;
}

cSetInfoEm40::cSetInfoEm40() { mLife = 15000; }
void cSetInfoEm40::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "HEAD_LIFE", ZeProperty::kS16, &mHeadLife);
  list->addMember(this, "ARM_L_LIFE", ZeProperty::kS16, &mArmLLife);
  list->addMember(this, "ARM_R_LIFE", ZeProperty::kS16, &mArmRLife);
  list->addMember(this, "KILL_USE_ACT_RANK_UNDER", ZeProperty::kU8, &mKillUseActRankUnder);
}
bool cSetInfoEm40::applyKind(uEnemy* enemy) {
  // The arguments run left arm, right arm, head, unlike the property list, which starts with the
  // head. All three are 16-bit numbers, so the compiler would not notice a swap.
  static_cast<uEm40*>(enemy)->setPartLives(mArmLLife, mArmRLife, mHeadLife);
  return true;
}

// Applied as a signed 16-bit life, so a default here has to stay at or below 32767.
cSetInfoEm44::cSetInfoEm44() { mLife = 19200; }
void cSetInfoEm44::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "Appear Action", ZeProperty::kS32, &mAppearAction);
}
bool cSetInfoEm44::applyKind(uEnemy* enemy) {
  static_cast<uEm44*>(enemy)->mAppearAction = mAppearAction;
  return true;
}

cSetInfoEm45::cSetInfoEm45() { mLife = 8500; }
void cSetInfoEm45::registerKindProperties(ZePropertyList* list) {}
bool cSetInfoEm45::applyKind(uEnemy* enemy) { return true; }

cSetInfoEm52::cSetInfoEm52() = default;
void cSetInfoEm52::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mArmId", ZeProperty::kU32, &mArmId);
  list->addMember(this, "mRiderLife", ZeProperty::kU32, &mRiderLife);
  list->addMember(this, "mRiderType", ZeProperty::kU32, &mRiderType);
}
bool cSetInfoEm52::applyKind(uEnemy* enemy) {
  // Uses the same id rules as Em10 and keeps the result in the record. There is no arm count to
  // clear here, and no stage swap.
  mArmId = cSetInfoEm10::normaliseArmId(mArmId);
  uEm52* em = static_cast<uEm52*>(enemy);
  em->mWepId = mArmId;
  em->mRiderLife = mRiderLife;
  // Only the low byte is kept, so a rider type of 258 would arrive as 2.
  em->mRiderType = u8(mRiderType);
  return true;
}

// Not zero, so applyCommon passes 500 on instead of its kSearchCircleZero substitute.
cSetInfoEm61::cSetInfoEm61() { mSearchCircle = 500.0f; }
void cSetInfoEm61::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mDefSpeed", ZeProperty::kVector3, &mDefSpeed);
  list->addMember(this, "mAddSpeed", ZeProperty::kVector3, &mAddSpeed);
  list->addMember(this, "mMaxSpeed", ZeProperty::kVector3, &mMaxSpeed);
  list->addMember(this, "mMinSpeed", ZeProperty::kVector3, &mMinSpeed);
  list->addMember(this, "mMovaLength", ZeProperty::kF32, &mMovaLength);
  list->addMember(this, "mMovaHeight", ZeProperty::kF32, &mMovaHeight);
  list->addMember(this, "mSearchShotCircle", ZeProperty::kF32, &mSearchShotCircle);
  list->addMember(this, "mHomingAccuracy", ZeProperty::kF32, &mHomingAccuracy);
  list->addMember(this, "mAddGoUp", ZeProperty::kF32, &mAddGoUp);
  list->addMember(this, "mNotAdj", ZeProperty::kBool, &mNotAdj);
  list->addMember(this, "mItemSwitch", ZeProperty::kU8, &mItemSwitch);
  list->addMember(this, "mTakeOffMot", ZeProperty::kU8, &mTakeOffMot);
}
bool cSetInfoEm61::applyKind(uEnemy* enemy) {
  EmFlierValues& fly = static_cast<uEm61*>(enemy)->mFly;
  // Speeds, lengths and the other float values replace the unit's own only when the record gives
  // one, so a record of zeros keeps the unit's flight tuning.
  copyIfSet(fly.mDefSpeed, mDefSpeed);
  copyIfSet(fly.mAddSpeed, mAddSpeed);
  copyIfSet(fly.mMaxSpeed, mMaxSpeed);
  copyIfSet(fly.mMinSpeed, mMinSpeed);
  copyIfSet(fly.mMovaLength, mMovaLength);
  copyIfSet(fly.mMovaHeight, mMovaHeight);
  copyIfSet(fly.mSearchShotCircle, mSearchShotCircle);
  copyIfSet(fly.mHomingAccuracy, mHomingAccuracy);
  copyIfSet(fly.mAddGoUp, mAddGoUp);
  // Copied without a zero test from here on, since 0 is a real setting for the flag and the two
  // bytes.
  fly.mbNotAdj = mNotAdj ? 1 : 0;
  fly.mItemSwitch = mItemSwitch;
  fly.mTakeOffMot = mTakeOffMot;
  return true;
}

cSetInfoEm62::cSetInfoEm62() = default;
void cSetInfoEm62::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "Egg Enable", ZeProperty::kBool, &mEggEnable);
}
bool cSetInfoEm62::applyKind(uEnemy* enemy) {
  // Sets or clears the bit, so unlike the Em34 and Em3401 steps the record has the last word even
  // when it says no.
  if (mEggEnable) enemy->mBehaviorFlag |= kEggBit;
  else enemy->mBehaviorFlag &= ~kEggBit;
  return true;
}

cSetInfoEm63::cSetInfoEm63() = default;
void cSetInfoEm63::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mItemSwitch", ZeProperty::kU8, &mItemSwitch);
  list->addMember(this, "mItemSize", ZeProperty::kU8, &mItemSize);
}
bool cSetInfoEm63::applyKind(uEnemy* enemy) {
  uEm63* em = static_cast<uEm63*>(enemy);
  em->mItemSwitch = mItemSwitch;
  em->mItemSize = mItemSize;
  return true;
}

namespace enemyrecord {
// Enemies 65 and 70: the values, then the link unit's own properties; the
// editing list names the third value as given.
template <class Record>
void registerChargeValues(Record* record, ZePropertyList* list, const char* actCaption) {
  list->addMember(record, "mChargeTimer", ZeProperty::kF32, &record->mChargeTimer);
  list->addMember(record, "mItemSwitch", ZeProperty::kU8, &record->mItemSwitch);
  // The caption is a parameter because Em65 spells it differently in its two lists; both spellings
  // lead to the same member. The saved spelling is part of the lot format and has to match it.
  list->addMember(record, actCaption, ZeProperty::kU8, &record->mStratActType);
  // The link unit adds its properties straight to the same list, after the three values above.
  record->mLinkUnit.registerProperties(list);
}
template <class Unit, class Record>
bool applyChargeValues(const Record* record, uEnemy* enemy) {
  Unit* em = static_cast<Unit*>(enemy);
  // Drops the targets the unit already holds before copying, so a second application does not
  // start from those of the first.
  em->mLinkUnit.clearTargets();
  // copyFrom takes a pointer to non-const, hence the cast on a record that is const here.
  em->mLinkUnit.copyFrom(const_cast<cLinkUnitOne*>(&record->mLinkUnit));
  em->mChargeTimer = record->mChargeTimer;
  em->mItemSwitch = record->mItemSwitch;
  em->mStartActType = record->mStratActType;
  return true;
}
}  // namespace enemyrecord

cSetInfoEm65::cSetInfoEm65() = default;
void cSetInfoEm65::registerKindProperties(ZePropertyList* list) { registerChargeValues(this, list, "mStratActType"); }
void cSetInfoEm65::registerKindEditProperties(ZePropertyList* list) {
  registerChargeValues(this, list, "mStartActType");
}
bool cSetInfoEm65::applyKind(uEnemy* enemy) { return applyChargeValues<uEm65>(this, enemy); }

cSetInfoEm70::cSetInfoEm70() = default;
void cSetInfoEm70::registerKindProperties(ZePropertyList* list) { registerChargeValues(this, list, "mStratActType"); }
bool cSetInfoEm70::applyKind(uEnemy* enemy) { return applyChargeValues<uEm70>(this, enemy); }

// Reaches the unit through the coordinate step, which copies mScale, so applyKind has no scale to
// set.
cSetInfoEm6c::cSetInfoEm6c() { mScale = ZeVector3(1.5f, 1.5f, 1.5f); }
void cSetInfoEm6c::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mItemSwitch", ZeProperty::kU8, &mItemSwitch);
}
bool cSetInfoEm6c::applyKind(uEnemy* enemy) {
  static_cast<uEm6c*>(enemy)->mItemSwitch = mItemSwitch;
  return true;
}

cSetInfoEm6d::cSetInfoEm6d() = default;
void cSetInfoEm6d::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mDefSpeed", ZeProperty::kVector3, &mDefSpeed);
  list->addMember(this, "mDefAccel", ZeProperty::kVector3, &mDefAccel);
  list->addMember(this, "mMaxSpeed", ZeProperty::kVector3, &mMaxSpeed);
  list->addMember(this, "mMinSpeed", ZeProperty::kVector3, &mMinSpeed);
  list->addMember(this, "mSearchShotCircle", ZeProperty::kF32, &mSearchShotCircle);
  list->addMember(this, "mMovaLength", ZeProperty::kF32, &mMovaLength);
  list->addMember(this, "mHomingMax", ZeProperty::kF32, &mHomingMax);
  list->addMember(this, "mHomingAccel", ZeProperty::kF32, &mHomingAccel);
  list->addMember(this, "mItemSwitch", ZeProperty::kU8, &mItemSwitch);
}
bool cSetInfoEm6d::applyKind(uEnemy* enemy) {
  EmFlierValues& fly = static_cast<uEm6d*>(enemy)->mFly;
  // Plain copies, unlike Em61 and Em6f: a zero in this record overwrites the unit's value, so the
  // record has to hold a full set of flight values.
  fly.mDefSpeed = mDefSpeed;
  // The record's mDefAccel fills the field that Em61 and Em6f fill from their mAddSpeed.
  fly.mAddSpeed = mDefAccel;
  fly.mMaxSpeed = mMaxSpeed;
  fly.mMinSpeed = mMinSpeed;
  fly.mSearchShotCircle = mSearchShotCircle;
  fly.mMovaLength = mMovaLength;
  fly.mHomingMax = mHomingMax;
  fly.mHomingAccel = mHomingAccel;
  fly.mItemSwitch = mItemSwitch;
  return true;
}

cSetInfoEm6f::cSetInfoEm6f() = default;
void cSetInfoEm6f::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mDefSpeed", ZeProperty::kVector3, &mDefSpeed);
  list->addMember(this, "mAddSpeed", ZeProperty::kVector3, &mAddSpeed);
  list->addMember(this, "mMaxSpeed", ZeProperty::kVector3, &mMaxSpeed);
  list->addMember(this, "mMinSpeed", ZeProperty::kVector3, &mMinSpeed);
  list->addMember(this, "mMovaLength", ZeProperty::kF32, &mMovaLength);
  list->addMember(this, "mMovaHeight", ZeProperty::kF32, &mMovaHeight);
  list->addMember(this, "mHomingAccuracy", ZeProperty::kF32, &mHomingAccuracy);
  list->addMember(this, "mItemSwitch", ZeProperty::kU8, &mItemSwitch);
}
bool cSetInfoEm6f::applyKind(uEnemy* enemy) {
  EmFlierValues& fly = static_cast<uEm6f*>(enemy)->mFly;
  // The Em61 rule again: a zero speed, length or accuracy keeps the unit's own, while mItemSwitch
  // below is copied even when 0.
  copyIfSet(fly.mDefSpeed, mDefSpeed);
  copyIfSet(fly.mAddSpeed, mAddSpeed);
  copyIfSet(fly.mMaxSpeed, mMaxSpeed);
  copyIfSet(fly.mMinSpeed, mMinSpeed);
  copyIfSet(fly.mMovaLength, mMovaLength);
  copyIfSet(fly.mMovaHeight, mMovaHeight);
  copyIfSet(fly.mHomingAccuracy, mHomingAccuracy);
  fly.mItemSwitch = mItemSwitch;
  return true;
}

cSetInfoEm71::cSetInfoEm71() = default;
void cSetInfoEm71::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "mItemSwitch", ZeProperty::kU8, &mItemSwitch);
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
}
bool cSetInfoEm71::applyKind(uEnemy* enemy) {
  static_cast<uEm71*>(enemy)->mItemSwitch = mItemSwitch;
  // The two bits exclude each other, so setting one clears the other in the same assignment. Type
  // 0 leaves kAct0Bit alone set, type 1 kAct1Bit, and from 2 up both stay as the unit had them.
  if (mActType == 0) enemy->mBehaviorFlag = (enemy->mBehaviorFlag & ~kAct1Bit) | kAct0Bit;
  else if (mActType == 1) enemy->mBehaviorFlag = (enemy->mBehaviorFlag & ~kAct0Bit) | kAct1Bit;
  return true;
}

cSetInfoEm80::cSetInfoEm80() = default;
void cSetInfoEm80::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "Is Pose", ZeProperty::kBool, &mIsPose);
}
bool cSetInfoEm80::applyKind(uEnemy* enemy) {
  static_cast<uEm80*>(enemy)->setPose(mIsPose ? 1 : 0);
  return true;
}

cSetInfoEm81::cSetInfoEm81() = default;
// Adds nothing, yet the saved list still gets an opening and a closing Em81 marker, because the
// row asks for a saved group.
void cSetInfoEm81::registerKindProperties(ZePropertyList* list) {}
bool cSetInfoEm81::applyKind(uEnemy* enemy) { return true; }

cSetInfoEm82::cSetInfoEm82() = default;
void cSetInfoEm82::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "Is Pose", ZeProperty::kBool, &mIsPose);
}
bool cSetInfoEm82::applyKind(uEnemy* enemy) {
  // The property has the same caption as Em80's but drives the guard mode here, not setPose.
  static_cast<uEm82*>(enemy)->setGuardMode(mIsPose ? 1 : 0, true);
  return true;
}

cSetInfoEm83::cSetInfoEm83() = default;
void cSetInfoEm83::registerKindProperties(ZePropertyList* list) {
  list->addMember(this, "SUPER MODE", ZeProperty::kBool, &mSuperMode);
}
bool cSetInfoEm83::applyKind(uEnemy* enemy) { return true; }

cSetInfoEm84::cSetInfoEm84() = default;
void cSetInfoEm84::registerKindProperties(ZePropertyList* list) {}
// The class check, the common values and the set position from the goto are all done by the time
// this is called, so there is nothing left to copy.
bool cSetInfoEm84::applyKind(uEnemy* enemy) { return true; }
