// Record classes of the compiled-in parameter tables: registered classes
// whose property lists let the editors, the serializer and the debug tools
// show any row. Members are in declared order; every constructor is constexpr
// so the tables are complete before any static initialiser runs.
#pragma once

#include <type_traits>

#include "game/flow/param/sParameter.h"

// One attack's damage parameters, copied by the hit system into an attack shape.
class HIT_PARAM : public ZeObject {
  ZE_DTI_DECLARE(HIT_PARAM)
public:
  constexpr HIT_PARAM() = default;
  constexpr HIT_PARAM(s32 point, f32 muteki, f32 critical, u32 attr1, u32 attr2, u32 attr3)
      : AtckPoint(point), MutekiTimer(muteki), CriticalRatio(critical), Attribute1(attr1), Attribute2(attr2),
        Attribute3(attr3) {}
  void registerProperties(ZePropertyList* list) override;
  // Bits 16-31 of a hit id select the table of the hit table list, bits 0-15 the row.
  static const HIT_PARAM* find(u32 hitId);

  s32 AtckPoint = 0;
  f32 MutekiTimer = 0;
  f32 CriticalRatio = 0;
  u32 Attribute1 = 0;
  u32 Attribute2 = 0;
  u32 Attribute3 = 0;
};

// One entry of the hit table list: a table of HIT_PARAM rows and its row count.
struct sParameter::HIT_TABLE {
  HIT_PARAM* mpTable;
  u32 mCount;
};

class sParameter::ENEMY_INFO_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::ENEMY_INFO_STRUCT)
public:
  constexpr ENEMY_INFO_STRUCT() = default;
  constexpr ENEMY_INFO_STRUCT(const char* name, u32 id, u32 type, u32 level, s32 look, s32 knife, bool pathCut,
                              bool away, f32 stCov, f32 edCov, f32 stAsl, f32 edAsl, u32 w0, u32 w1, u32 w2,
                              u32 w3, u32 w4, u32 w5)
      : mDebugName(name), mId(id), mType(type), mLookJointNo(look), mKnifeJointNo(knife), mbPathCut(pathCut),
        mbAway(away), mDistAwayStCov(stCov), mDistAwayEdCov(edCov), mDistAwayStAsl(stAsl), mDistAwayEdAsl(edAsl),
        mEmLevel(level), mWeak{w0, w1, w2, w3, w4, w5} {}
  void registerProperties(ZePropertyList* list) override;

  const char* mDebugName = nullptr;
  u32 mId = 0;
  u32 mType = 0;
  s32 mLookJointNo = 0;
  s32 mKnifeJointNo = 0;
  bool mbPathCut = false;
  bool mbAway = false;
  f32 mDistAwayStCov = 0;
  f32 mDistAwayEdCov = 0;
  f32 mDistAwayStAsl = 0;
  f32 mDistAwayEdAsl = 0;
  u32 mEmLevel = 0;
  u32 mWeak[6] = {};
};

class sParameter::ITEM_INFO_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::ITEM_INFO_STRUCT)
public:
  constexpr ITEM_INFO_STRUCT() = default;
  constexpr ITEM_INFO_STRUCT(const char* name, s32 num, s32 max, s32 numSub, s32 maxSub, f32 free0, bool slot,
                             bool equip, bool itemGet, bool stack, s32 throwNum, u32 readyX, u32 readyB, u32 execX,
                             u32 execB, u32 exSlotFlag, u32 exSlotParentId, u32 equipOfsTblNo, u32 nameMsgNo,
                             u32 idDispFlag)
      : mDebugName(name), mNum(num), mMax(max), mNumSub(numSub), mMaxSub(maxSub), mFFree0(free0), mbSlot(slot),
        mbEquip(equip), mbItemGet(itemGet), mbStack(stack), mThrowNum(throwNum), mItemReadyX(readyX),
        mItemReadyB(readyB), mItemExecX(execX), mItemExecB(execB), mExSlotFlag(exSlotFlag),
        mExSlotParentId(exSlotParentId), mEquipOfsTblNo(equipOfsTblNo), mNameMsgNo(nameMsgNo),
        mIdDispFlag(idDispFlag) {}
  void registerProperties(ZePropertyList* list) override;

  const char* mDebugName = nullptr;
  s32 mNum = 0;
  s32 mMax = 0;
  s32 mNumSub = 0;
  s32 mMaxSub = 0;
  f32 mFFree0 = 0;
  bool mbSlot = false;
  bool mbEquip = false;
  bool mbItemGet = false;
  bool mbStack = false;
  s32 mThrowNum = 0;  // -1 hands the whole count
  u32 mItemReadyX = 0;
  u32 mItemReadyB = 0;
  u32 mItemExecX = 0;
  u32 mItemExecB = 0;
  u32 mExSlotFlag = 0;
  u32 mExSlotParentId = 0;
  u32 mEquipOfsTblNo = 0;
  u32 mNameMsgNo = 0;
  u32 mIdDispFlag = 0;
};

// Where an item sits in a hand. M/F: the character's mSex; R/L: its mHandType.
class sParameter::ITEM_EQUIP_OFS_INFO_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::ITEM_EQUIP_OFS_INFO_STRUCT)
public:
  constexpr ITEM_EQUIP_OFS_INFO_STRUCT() = default;
  constexpr ITEM_EQUIP_OFS_INFO_STRUCT(const char* name, const ZeVector3& posMR, const ZeVector3& angMR,
                                       const ZeVector3& posML, const ZeVector3& angML, const ZeVector3& posFR,
                                       const ZeVector3& angFR, const ZeVector3& posFL, const ZeVector3& angFL,
                                       const ZeVector3& scaM, const ZeVector3& scaF)
      : mDebugName(name), mPosMR(posMR), mAngMR(angMR), mPosML(posML), mAngML(angML), mPosFR(posFR),
        mAngFR(angFR), mPosFL(posFL), mAngFL(angFL), mScaM(scaM), mScaF(scaF) {}
  void registerProperties(ZePropertyList* list) override;

  const char* mDebugName = nullptr;
  ZeVector3 mPosMR, mAngMR;
  ZeVector3 mPosML, mAngML;
  ZeVector3 mPosFR, mAngFR;
  ZeVector3 mPosFL, mAngFL;
  ZeVector3 mScaM;
  ZeVector3 mScaF;
};

// One entry of a default item list or a loadout, with the members of the
// inventory entry in its order; the game-information code copies it into a
// player's inventory. Id 0 is an empty slot; Num -1 takes the item row's count.
class sParameter::ITEM_WORK : public ZeObject {
public:
  constexpr ITEM_WORK() = default;
  constexpr ITEM_WORK(u32 id, s32 num, s32 slotNo, u32 equipType, u8 lvPower = 0, u8 lvFireSpeed = 0,
                      u8 lvReloadSpeed = 0, u8 lvBulletMax = 0, u8 lvBulrRate = 0, u8 lvCritical = 0,
                      u8 lvThrough = 0, u8 lvRange = 0, u8 lvScope = 0)
      : Id(id), Num(num), SlotNo(slotNo), EquipType(equipType), LvPower(lvPower), LvFireSpeed(lvFireSpeed),
        LvReloadSpeed(lvReloadSpeed), LvBulletMax(lvBulletMax), LvBulrRate(lvBulrRate), LvCritical(lvCritical),
        LvThrough(lvThrough), LvRange(lvRange), LvScope(lvScope) {}

  u32 Id = 0;
  s32 Num = -1;
  s32 Max = -1;
  s32 mWork0 = -1;
  s32 mWork1 = -1;
  s32 SlotNo = 0;
  u32 EquipType = 0;  // 1: equipped
  u8 LvPower = 0;
  u8 LvFireSpeed = 0;
  u8 LvReloadSpeed = 0;
  u8 LvBulletMax = 0;
  u8 LvBulrRate = 0;
  u8 LvCritical = 0;
  u8 LvThrough = 0;
  u8 LvRange = 0;
  u8 LvScope = 0;
  u8 Alive = 0;
};

// A loadout: a list of kItemWorkNum entries and, for some, a slot remap list.
struct sParameter::LOADOUT {
  const ITEM_WORK* mpItemList;
  const s32* mpRemap;  // null: no remapping
  s32 mCount;
};

class sParameter::PLAYER_INFO_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::PLAYER_INFO_STRUCT)
public:
  constexpr PLAYER_INFO_STRUCT() = default;
  constexpr PLAYER_INFO_STRUCT(u32 id, u32 type, s32 life, s32 lifeMax, u8 sex, f32 scale, u8 handType,
                               const ITEM_WORK* itemWork, s32 numItemWork)
      : mId(id), mType(type), mLife(life), mLifeMax(lifeMax), mSex(sex), mScale(scale), mHandType(handType),
        mpItemWork(itemWork), mNumItemWork(numItemWork) {}
  void registerProperties(ZePropertyList* list) override;

  u32 mId = 0;
  u32 mType = 0;
  s32 mLife = 0;
  s32 mLifeMax = 0;
  u8 mSex = 0;       // 0 male, 1 female
  f32 mScale = 0;
  u8 mHandType = 0;  // 0 right-handed, 1 left-handed
  const ITEM_WORK* mpItemWork = nullptr;
  s32 mNumItemWork = 0;
  // The co-op jump point: the size of the zone around a bracing player in
  // which the other gets its jump prompt, and how far in front of the spot
  // the booster stands (the same for every character).
  static constexpr f32 kBoostZoneSizeDefault = 120.0f, kJumpOffsetDefault = 100.0f;
  f32 mBoostZoneSize = kBoostZoneSizeDefault;
  f32 mJumpOffset = kJumpOffsetDefault;
  // The two-player objects' zones before a player: a door's side zones and
  // a gate's push zones, each its depth out from the object and the half
  // width of the window (degrees) the player must face the object within.
  static constexpr f32 kCoopZoneDepthDefault = 100.0f, kCoopZoneAngleDefault = 45.0f;
  f32 mSideZoneDepth = kCoopZoneDepthDefault;
  f32 mSideZoneAngle = kCoopZoneAngleDefault;
  f32 mPushZoneDepth = kCoopZoneDepthDefault;
  f32 mPushZoneAngle = kCoopZoneAngleDefault;
};

// One melee attack of a player.
class sParameter::EX_ATTACK_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::EX_ATTACK_STRUCT)
public:
  constexpr EX_ATTACK_STRUCT() = default;
  constexpr EX_ATTACK_STRUCT(const char* name, bool equip, bool revers, bool fixHandRight, f32 frameSt, f32 frameEd,
                             bool motBankEx, u32 motNoPl, u32 motNoEm, bool pl2Em, bool pl2Partner, bool em2Pl,
                             const ZeVector3& posPl, f32 angYEm, f32 hoseiTime, f32 frameHeadBreak,
                             f32 frameDownBlood, f32 frameConstSt, f32 frameConstEd, u32 effTypeIni, u32 effTypeHit,
                             u32 hitNo, u32 hitParam, u32 atkSeq, f32 frameHomingSt, f32 frameHomingEd,
                             f32 angYHoming, f32 delayBlow, f32 frameBlow, f32 frameKillCnt, f32 frameHeadSe,
                             u32 seJointNo, u32 seHit1P, u32 seHitNpc, u32 seHit2P, u32 vibNo)
      : DebugName(name), bEquip(equip), bRevers(revers), bFixHandRight(fixHandRight), FrameSt(frameSt),
        FrameEd(frameEd), bUseMotBankEx(motBankEx), MotNoPl(motNoPl), MotNoEm(motNoEm), bHoseiPl2Em(pl2Em),
        bHoseiPl2Partner(pl2Partner), bHoseiEm2Pl(em2Pl), PosPl(posPl), AngYEm(angYEm), HoseiTime(hoseiTime),
        FrameHeadBreak(frameHeadBreak), FrameDownBlood(frameDownBlood), FrameConstSt(frameConstSt),
        FrameConstEd(frameConstEd), EffTypeIni(effTypeIni), EffTypeHit(effTypeHit), HitNo(hitNo),
        HitParam(hitParam), AtkSeq(atkSeq), FrameHomingSt(frameHomingSt), FrameHomingEd(frameHomingEd),
        mAngYHoming(angYHoming), mDelayBlow(delayBlow), mFrameBlow(frameBlow), mFrameKillCnt(frameKillCnt),
        FrameHeadSe(frameHeadSe), SeJointNo(seJointNo), SeHit1P(seHit1P), SeHitNpc(seHitNpc), SeHit2P(seHit2P),
        VibNo(vibNo) {}
  void registerProperties(ZePropertyList* list) override;

  const char* DebugName = nullptr;
  bool bEquip = false;
  bool bRevers = false;
  bool bFixHandRight = false;
  f32 FrameSt = 0;
  f32 FrameEd = 0;
  bool bUseMotBankEx = false;
  u32 MotNoPl = 0;
  u32 MotNoEm = 0;
  bool bHoseiPl2Em = false;
  bool bHoseiPl2Partner = false;
  bool bHoseiEm2Pl = false;
  ZeVector3 PosPl;
  f32 AngYEm = 0;
  f32 HoseiTime = 0;
  f32 FrameHeadBreak = 0;
  f32 FrameDownBlood = 0;
  f32 FrameConstSt = 0;
  f32 FrameConstEd = 0;
  u32 EffTypeIni = 0;
  u32 EffTypeHit = 0;
  u32 HitNo = 0;  // 255: none
  u32 HitParam = 0;
  u32 AtkSeq = 0;
  f32 FrameHomingSt = 0;
  f32 FrameHomingEd = 0;
  f32 mAngYHoming = 0;
  f32 mDelayBlow = 0;
  f32 mFrameBlow = 0;
  f32 mFrameKillCnt = 0;
  f32 FrameHeadSe = 0;
  u32 SeJointNo = 0;
  u32 SeHit1P = 0;
  u32 SeHitNpc = 0;
  u32 SeHit2P = 0;
  u32 VibNo = 0;
};

class sParameter::STAGE_INFO_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::STAGE_INFO_STRUCT)
public:
  constexpr STAGE_INFO_STRUCT() = default;
  constexpr STAGE_INFO_STRUCT(u32 stageNo, f32 magCov, f32 magAsl)
      : mStageNo(stageNo), mLaserLengthMagCov(magCov), mLaserLengthMagAsl(magAsl) {}
  void registerProperties(ZePropertyList* list) override;

  u32 mStageNo = 0;
  f32 mLaserLengthMagCov = 0;
  f32 mLaserLengthMagAsl = 0;
};

class sParameter::SCENO_INFO_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::SCENO_INFO_STRUCT)
public:
  constexpr SCENO_INFO_STRUCT() = default;
  constexpr SCENO_INFO_STRUCT(u32 sceNo, u32 attackMode, u32 keepMode, u32 bombMode)
      : mSceNo(sceNo), mAttackMode(attackMode), mKeepMode(keepMode), mBombMode(bombMode) {}
  void registerProperties(ZePropertyList* list) override;

  u32 mSceNo = 0;
  u32 mAttackMode = 0;
  u32 mKeepMode = 0;
  u32 mBombMode = 0;
};

class sParameter::RANGE_PARAM : public ZeObject {
  ZE_DTI_DECLARE(sParameter::RANGE_PARAM)
public:
  constexpr RANGE_PARAM() = default;
  constexpr RANGE_PARAM(f32 a, f32 b) : mD{a, b} {}
  // Copies the values; the class stays the destination's own.
  constexpr RANGE_PARAM(const RANGE_PARAM& other) : ZeObject(), mD{other.mD[0], other.mD[1]} {}
  constexpr RANGE_PARAM& operator=(const RANGE_PARAM& other) {
    mD[0] = other.mD[0];
    mD[1] = other.mD[1];
    return *this;
  }
  void registerProperties(ZePropertyList* list) override;

  f32 mD[2] = {};
};

class sParameter::WEAPON_INFO_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::WEAPON_INFO_STRUCT)
public:
  constexpr WEAPON_INFO_STRUCT() = default;
  constexpr WEAPON_INFO_STRUCT(
      const char* name, u32 hitParamNo, f32 laserLength, u32 burstMode, u32 bulletMode, u32 reloadMode, u32 bulletId,
      f32 frameReload, f32 frameReloadCancel, f32 frameReloadSub, u32 cartOmId, f32 frameCart,
      const ZeVector3& cartSpdOrg, const ZeVector3& cartSpdRnd, const ZeVector3& cartRotOrg,
      const ZeVector3& cartRotRnd, f32 cartDecayOrg, f32 frameReadyBeginCancel, bool laserSight,
      f32 frameDispLaserReadyBegin, f32 frameDispLaserFireAfter, u32 laserDir, u32 scopeType, bool knife,
      f32 aimSpeed, f32 aimAngXUp, f32 aimAngXDw, f32 bulrSpeed, f32 bulrScale, f32 bulrConv, u32 wepGroup,
      u32 wepMat, u32 muzzleEffId, u32 muzzleEffType, bool carry, const ZeVector3& carryPosM,
      const ZeVector3& carryAngleM, const ZeVector3& carryPosF, const ZeVector3& carryAngleF, const RANGE_PARAM& range,
      const RANGE_PARAM& decay, u32 recoilShock, u32 vibListNo, bool secondCopy, u32 mouseAimTblNo)
      : mDebugName(name), mHitParamNo(hitParamNo), mLaserLength(laserLength), mBurstMode(burstMode),
        mBulletMode(bulletMode), mReloadMode(reloadMode), mBulletId(bulletId), mFrameReload(frameReload),
        mFrameReloadCancel(frameReloadCancel), mFrameReloadSub(frameReloadSub), mCartOmId(cartOmId),
        mFrameCart(frameCart), mCartSpdOrg(cartSpdOrg), mCartSpdRnd(cartSpdRnd), mCartRotOrg(cartRotOrg),
        mCartRotRnd(cartRotRnd), mCartDecayOrg(cartDecayOrg), mFrameReadyBeginCancel(frameReadyBeginCancel),
        mbLaserSight(laserSight), mFrameDispLaserReadyBegin(frameDispLaserReadyBegin),
        mFrameDispLaserFireAfter(frameDispLaserFireAfter), mLaserDir(laserDir), mScopeType(scopeType),
        mbKnife(knife), mAimSpeed(aimSpeed), mAimAngXUp(aimAngXUp), mAimAngXDw(aimAngXDw), mBulrSpeed(bulrSpeed),
        mBulrScale(bulrScale), mBulrConv(bulrConv), mWepGroup(wepGroup), mWepMat(wepMat), mMuzzleEffId(muzzleEffId),
        mMuzzleEffType(muzzleEffType), mbCarry(carry), mCarryPosM(carryPosM), mCarryAngleM(carryAngleM),
        mCarryPosF(carryPosF), mCarryAngleF(carryAngleF), mRange(range), mDecay(decay), mRecoilShock(recoilShock),
        mVibListNo(vibListNo), mbSecondCopy(secondCopy), mMouseAimTblNo(mouseAimTblNo) {}
  void registerProperties(ZePropertyList* list) override;

  const char* mDebugName = nullptr;
  u32 mHitParamNo = 0;
  f32 mLaserLength = 0;
  u32 mBurstMode = 0;
  u32 mBulletMode = 0;
  u32 mReloadMode = 0;
  u32 mBulletId = 0;
  f32 mFrameReload = 0;
  f32 mFrameReloadCancel = 0;
  f32 mFrameReloadSub = 0;  // a further reload frame; not in the property list
  u32 mCartOmId = 0;
  f32 mFrameCart = 0;
  ZeVector3 mCartSpdOrg;
  ZeVector3 mCartSpdRnd;
  ZeVector3 mCartRotOrg;
  ZeVector3 mCartRotRnd;
  f32 mCartDecayOrg = 0;
  f32 mFrameReadyBeginCancel = 0;
  bool mbLaserSight = false;
  f32 mFrameDispLaserReadyBegin = 0;
  f32 mFrameDispLaserFireAfter = 0;
  u32 mLaserDir = 0;
  u32 mScopeType = 0;
  bool mbKnife = false;
  f32 mAimSpeed = 0;
  f32 mAimAngXUp = 0;
  f32 mAimAngXDw = 0;
  f32 mBulrSpeed = 0;
  f32 mBulrScale = 0;
  f32 mBulrConv = 0;
  u32 mWepGroup = 0;
  u32 mWepMat = 0;
  u32 mMuzzleEffId = 0;
  u32 mMuzzleEffType = 0;
  bool mbCarry = false;
  ZeVector3 mCarryPosM, mCarryAngleM;
  ZeVector3 mCarryPosF, mCarryAngleF;
  RANGE_PARAM mRange;
  RANGE_PARAM mDecay;
  u32 mRecoilShock = 0;
  u32 mVibListNo = 0;
  // Clear: handing this weapon to a player who already holds it fails. Not in
  // the property list.
  bool mbSecondCopy = false;
  u32 mMouseAimTblNo = 0;
};

class sParameter::WEAPON_MOUSE_AIM_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::WEAPON_MOUSE_AIM_STRUCT)
public:
  constexpr WEAPON_MOUSE_AIM_STRUCT() = default;
  constexpr WEAPON_MOUSE_AIM_STRUCT(const ZeVector3& ofsAng, const ZeVector3& ofs, const ZeVector3& ofsUp,
                                    const ZeVector3& ofsDown, f32 angXUp, f32 angXDown)
      : mAimOfsAng(ofsAng), mAimOfs(ofs), mAimOfsUp(ofsUp), mAimOfsDown(ofsDown), mAimAngXUp(angXUp),
        mAimAngXDown(angXDown) {}
  void registerProperties(ZePropertyList* list) override;

  ZeVector3 mAimOfsAng;
  ZeVector3 mAimOfs;
  ZeVector3 mAimOfsUp;
  ZeVector3 mAimOfsDown;
  f32 mAimAngXUp = 0;
  f32 mAimAngXDown = 0;
};

// Fourteen values of a float statistic, by upgrade level. Levels that a curve
// does not list hold 1.0.
class sParameter::LEVEL_PARAM_F : public ZeObject {
  ZE_DTI_DECLARE(sParameter::LEVEL_PARAM_F)
public:
  constexpr LEVEL_PARAM_F() = default;
  template <class... V>
    requires(std::is_arithmetic_v<V> && ...)
  constexpr explicit LEVEL_PARAM_F(V... values) : mD{f32(values)...} {
    static_assert(sizeof...(V) >= 1 && sizeof...(V) <= kLevelNum, "a level curve has 1 to 14 values");
    for (u32 i = sizeof...(V); i < kLevelNum; ++i) mD[i] = 1.0f;
  }
  constexpr LEVEL_PARAM_F(const LEVEL_PARAM_F& other) : ZeObject() { copyFrom(other); }
  constexpr LEVEL_PARAM_F& operator=(const LEVEL_PARAM_F& other) {
    copyFrom(other);
    return *this;
  }
  void registerProperties(ZePropertyList* list) override;

  f32 mD[kLevelNum] = {};

private:
  constexpr void copyFrom(const LEVEL_PARAM_F& other) {
    for (u32 i = 0; i < kLevelNum; ++i) mD[i] = other.mD[i];
  }
};

// Fourteen values of an integer statistic (the magazine capacity); levels
// that a curve does not list hold 0.
class sParameter::LEVEL_PARAM_S : public ZeObject {
  ZE_DTI_DECLARE(sParameter::LEVEL_PARAM_S)
public:
  constexpr LEVEL_PARAM_S() = default;
  template <class... V>
    requires(std::is_arithmetic_v<V> && ...)
  constexpr explicit LEVEL_PARAM_S(V... values) : mD{s32(values)...} {
    static_assert(sizeof...(V) >= 1 && sizeof...(V) <= kLevelNum, "a level curve has 1 to 14 values");
  }
  constexpr LEVEL_PARAM_S(const LEVEL_PARAM_S& other) : ZeObject() { copyFrom(other); }
  constexpr LEVEL_PARAM_S& operator=(const LEVEL_PARAM_S& other) {
    copyFrom(other);
    return *this;
  }
  void registerProperties(ZePropertyList* list) override;

  s32 mD[kLevelNum] = {};

private:
  constexpr void copyFrom(const LEVEL_PARAM_S& other) {
    for (u32 i = 0; i < kLevelNum; ++i) mD[i] = other.mD[i];
  }
};

// The upgrade curves of one weapon.
class sParameter::WEAPON_LEVEL_STRUCT : public ZeObject {
  ZE_DTI_DECLARE(sParameter::WEAPON_LEVEL_STRUCT)
public:
  // Every level of every column 0.
  constexpr WEAPON_LEVEL_STRUCT() = default;
  constexpr WEAPON_LEVEL_STRUCT(const char* name, const LEVEL_PARAM_F& power, const LEVEL_PARAM_F& fireSpeed,
                                const LEVEL_PARAM_F& reloadSpeed, const LEVEL_PARAM_S& bulletMax,
                                const LEVEL_PARAM_F& critical, const LEVEL_PARAM_F& through,
                                const LEVEL_PARAM_F& range, const LEVEL_PARAM_F& scope)
      : mDebugName(name), mPower(power), mFireSpeed(fireSpeed), mReloadSpeed(reloadSpeed), mBullletMax(bulletMax),
        mCritical(critical), mThrough(through), mRange(range), mScope(scope) {}
  void registerProperties(ZePropertyList* list) override;

  const char* mDebugName = nullptr;
  LEVEL_PARAM_F mPower;        // attack points of one shot
  LEVEL_PARAM_F mFireSpeed;    // fire interval in 60-per-second frames
  LEVEL_PARAM_F mReloadSpeed;  // reload factor: the motion plays at 1/value
  LEVEL_PARAM_S mBullletMax;   // magazine capacity
  LEVEL_PARAM_F mCritical;     // critical ratio of the shot's hit
  LEVEL_PARAM_F mThrough;      // pierce count of one shot
  LEVEL_PARAM_F mRange;        // pellets of one shotgun shot
  LEVEL_PARAM_F mScope;        // scope magnification
};


// ---- Index lookups: small enough to sit in every reader.

inline const sParameter::ITEM_INFO_STRUCT* sParameter::findItemInfo(u32 itemId) {
  const u32 table = itemId >> 8;
  const u32 row = itemId & 0xff;
  if (table >= kItemTableNum || row >= kItemRows[table]) return nullptr;  // 0xffff (no item) too
  return &sItemTableList[table][row];
}

inline const sParameter::WEAPON_INFO_STRUCT* sParameter::findWeaponInfo(u32 weaponId) {
  const u32 row = weaponId - kWeaponIdBase;  // ids below the base wrap past the end
  return row < kWeaponRows ? &sWeaponTable[row] : nullptr;
}

inline const sParameter::WEAPON_LEVEL_STRUCT* sParameter::findWeaponLevel(u32 weaponId) {
  const u32 row = weaponId - kWeaponIdBase;
  return row < kWeaponLevelIdEnd - kWeaponIdBase ? &sWeaponLevelTable[row] : nullptr;
}

inline f32 sParameter::getWeaponLevelParam(LEVEL_PARAM_F WEAPON_LEVEL_STRUCT::*column, u32 weaponId, u32 level) {
  const u32 row = weaponId - kWeaponIdBase;
  if (row >= kWeaponLevelIdEnd - kWeaponIdBase || level >= kLevelNum) return 0.0f;
  return (sWeaponLevelTable[row].*column).mD[level];
}

inline s32 sParameter::getWeaponLevelParam(LEVEL_PARAM_S WEAPON_LEVEL_STRUCT::*column, u32 weaponId, u32 level) {
  const u32 row = weaponId - kWeaponIdBase;
  if (row >= kWeaponLevelIdEnd - kWeaponIdBase || level >= kLevelNum) return 0;
  return (sWeaponLevelTable[row].*column).mD[level];
}

inline const sParameter::ITEM_EQUIP_OFS_INFO_STRUCT* sParameter::findEquipOfsInfo(u32 row) {
  return row < kEquipOfsRows ? &sEquipOfsTable[row] : nullptr;
}

inline const sParameter::WEAPON_MOUSE_AIM_STRUCT* sParameter::findMouseAimInfo(u32 row) {
  return row < kMouseAimRows ? &sMouseAimTable[row] : nullptr;
}

inline const sParameter::EX_ATTACK_STRUCT* sParameter::findExAttack(u32 group, u32 attack) {
  if (group >= kExAttackGroupNum || attack >= kExAttackNum) return nullptr;
  return &sExAttackTable[group * kExAttackNum + attack];
}

inline const sParameter::LOADOUT* sParameter::findLoadout(u32 number) {
  return number < kLoadoutNum ? &sLoadoutTable[number] : nullptr;
}

inline const HIT_PARAM* HIT_PARAM::find(u32 hitId) {
  const u32 table = hitId >> 16;
  const u32 row = hitId & 0xffff;
  // Table 0 is built in here: its size is known without reading the list.
  if (table == 0) return row < sParameter::kHitTable0Rows ? &sParameter::sHitTable0[row] : nullptr;
  if (table >= sParameter::kHitTableNum) return nullptr;
  if (table == sParameter::kObjectHitTable && (row >= sParameter::kObjectHitRows ||
                                               !(sParameter::kObjectHitRowsBuilt >> row & 1u)))
    return nullptr;
  const sParameter::HIT_TABLE& entry = sParameter::sHitTableList[table];
  // Tables of other kinds that are not built in carry no rows here.
  return entry.mpTable && row < entry.mCount ? &entry.mpTable[row] : nullptr;
}
