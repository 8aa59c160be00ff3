// The enemy placement records: what every placed enemy shares (flight and
// montage, how it searches for players, the area it keeps to, an optional
// goto point, network and script settings) and one record per enemy kind
// with that kind's values. The kind records meet the common record through
// one table (cSetInfoEnemy::KindRow): the unit class the record requires,
// whether the kind places itself at its goto point, and its editing group.
#pragma once

#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cSetInfo.h"

class uEnemy;

class cSetInfoEnemy : public cSetInfoPawn {
  ZE_DTI_DECLARE(cSetInfoEnemy)
public:
  // What a kind record adds to the common step.
  struct KindRow {
    const char* mGroup;        // the editing group (null: none)
    const ZeDTI* mpUnitClass;  // the unit must be of it or derived
    bool mbSetPosFromGoto;     // the set position follows the goto point
    bool mbSavedGroup;         // its properties sit inside the group in the saved list too
  };
  static constexpr f32 kSearchForwardZero = 2000.0f;  // what 0 means
  static constexpr f32 kSearchCircleZero = 250.0f;
  static constexpr u8 kGotoKind = 1;
  static constexpr s32 kGotoLevel = 1;

  cSetInfoEnemy() = default;
  void registerProperties(ZePropertyList* list) override;
  void registerEditProperties(ZePropertyList* list) override;
  // The common step, then (for a kind record) the class check, the set
  // position from the goto point and the kind step.
  bool applyToUnit(cUnit* unit) override;

  // The goto point as a matrix, built and taken apart like the placement's.
  ZeMatrix getGotoMatrix() const { return composeMatrix(mGotoAng, mGotoPos); }
  void setGotoMatrix(const ZeMatrix& matrix) { decomposeMatrix(matrix, &mGotoAng, &mGotoPos); }

  bool mInAir = false;
  bool mNoLimitCheck = false;  // saved only
  u32 mModelType = 0;          // saved only
  u32 mMontageNo = 0;
  bool mIsForNet = true;
  bool mIsFindPL = false;
  bool mIsGoto = false;
  bool mIsGotoAng = false;
  ZeVector3 mGotoPos{0, 0, 0};
  ZeVector3 mGotoAng{0, 0, 0};  // radians
  u32 mSearchType = 1;
  f32 mSearchForward = 0.0f;
  f32 mSearchCircle = 1000.0f;
  u32 mSearchHitNo = 0;  // saved only
  u32 mAreaKeepType = 0;
  f32 mAreaKeepDist = 0.0f;
  u32 mAreaKeepHitNo = 0;  // saved only
  s32 mSArg00 = 0;
  s32 mSArg01 = 0;
  bool mIsScrHitOff = false;
  bool mbForceMoveFSM = false;

protected:
  // The kind's row (null for the common record itself), its properties in
  // list order (the same for both lists unless a kind says otherwise) and
  // its step on an enemy of its class.
  virtual const KindRow* getKindRow() const { return nullptr; }
  virtual void registerKindProperties(ZePropertyList* list) {}
  virtual void registerKindEditProperties(ZePropertyList* list) { registerKindProperties(list); }
  virtual bool applyKind(uEnemy* enemy) { return true; }

private:
  void registerEnemyValues(ZePropertyList* list);
  bool applyCommon(uEnemy* enemy);
};

// One kind record: its class record, its constructor (the life and other
// defaults), its row and its own properties and step.
#define GW_SET_INFO_KIND_BODY(Record)                                   \
  ZE_DTI_DECLARE(Record)                                                \
public:                                                                 \
  Record();                                                             \
                                                                        \
protected:                                                              \
  const KindRow* getKindRow() const override;                           \
  void registerKindProperties(ZePropertyList* list) override;           \
  bool applyKind(uEnemy* enemy) override;                               \
                                                                        \
public:

class cSetInfoEm0b : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm0b)
  s32 mAppearType = 0;
};

class cSetInfoEm0c : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm0c)
};

class cSetInfoEm10 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm10)
  static constexpr u32 kArmKind = 0x70000;          // kind byte 7: an item id
  static constexpr u32 kArmEmpty = 0x70000;
  static constexpr u32 kArmNone = 0x70100;
  static constexpr u32 kArmCrossbow = 0x7016A;      // its enemy 14 attacks in type 1
  static constexpr f32 kRandomScale = -1.0f;
  static constexpr f32 kDegPerRad = 57.295776f, kRadPerDeg = 0.017453292f;
  void syncFromLink() override {}
  // The neck limit reads and writes in degrees; the record keeps radians.
  f32 getNeckLimitY() const { return mbNeckLimitY * kDegPerRad; }
  void setNeckLimitY(f32 degrees) { mbNeckLimitY = degrees * kRadPerDeg; }
  // An arm id without a kind is an item id; the empty item is no weapon.
  static u32 normaliseArmId(u32 arm);
  // The record's arm id normalised (no weapon also means no count).
  void normaliseArm();
  // The arm id an enemy takes in `stage`: stages 300-399 swap two weapons.
  static u32 stageArm(u32 armId, s32 stage);

  bool mbArmed = false;  // saved only
  s32 mArmNum = 0;
  s32 mArmId = s32(kArmNone);
  u32 mArmSetJoint = 0;  // saved only
  bool mIsExtra = false;  // saved only
  u32 mExtraNo = 0;       // saved only
  bool mIsActing = false;  // saved only
  u32 mAttribute = 0;
  u32 mSkarnType = 0;  // the stage's resource preloader reads it too
  u32 mSubBomb = 0;
  u32 mAttackType = 0;
  s32 mMaskType = -1;  // the stage's resource preloader reads it too
  bool mbLefty = false;
  bool mbNeckEvent = false;
  f32 mbNeckLimitY = 1.5707964f;  // radians
};

class cSetInfoEm22 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm22)
  f32 mDieLieTime = 8.0f;
  s16 mRanbuSetLife = 2000;
  bool mIsKeySet = false;
  bool mForceSuper = false;
};

class cSetInfoEm30 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm30)
  u32 mSizeVariation = 0;
  bool mSkarnEnable = true;
  bool mDefaultSkarn = false;
};
// Enemy 30's values for its larger form; edited in group "Em30".
class cSetInfoEm31 : public cSetInfoEm30 {
  ZE_DTI_DECLARE(cSetInfoEm31)
public:
  cSetInfoEm31() = default;
};

class cSetInfoEm32 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm32)
  s8 mAppearNo = 0;
  s16 mAppearLife = 300;
  bool mbCantFind = false;
  s32 mAppearMuteki = 1;
};

class cSetInfoEm34 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm34)
  static constexpr u32 kStartup1 = 0x200000, kStartup2 = 0x400000;
  u32 mStartup = 0;
};

class cSetInfoEm3401 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm3401)
  bool mSleep = false;
  bool mHitOnly = false;
};

class cSetInfoEm40 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm40)
  s16 mHeadLife = 750;
  s16 mArmLLife = 750;
  s16 mArmRLife = 750;
  u8 mKillUseActRankUnder = 5;  // saved only
};

class cSetInfoEm44 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm44)
  s32 mAppearAction = 0;
};

class cSetInfoEm45 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm45)
};

class cSetInfoEm52 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm52)
  u32 mArmId = 0x70100;
  u32 mRiderLife = 0;
  u32 mRiderType = 0;
};

// The flying creatures' records. Enemies 61 and 6f copy a vector only when
// some component is not zero and a float only when it is not zero (the
// bytes always); enemy 6d copies everything.
class cSetInfoEm61 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm61)
  void syncFromLink() override {}
  ZeVector3 mDefSpeed{0, 2, 3};
  ZeVector3 mAddSpeed{0, 0.2f, 0.3f};
  ZeVector3 mMaxSpeed{0, 4, 10};
  ZeVector3 mMinSpeed{0, -1.3333334f, 0};
  f32 mMovaLength = 1000;
  f32 mMovaHeight = 200;
  f32 mSearchShotCircle = 2000;
  f32 mHomingAccuracy = 0.065f;
  f32 mAddGoUp = 2;
  bool mNotAdj = false;
  u8 mItemSwitch = 0;
  u8 mTakeOffMot = 2;
};

class cSetInfoEm62 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm62)
  static constexpr u32 kEggBit = 0x20;
  bool mEggEnable = false;
};

class cSetInfoEm63 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm63)
  u8 mItemSwitch = 0;
  u8 mItemSize = 1;
};

// Enemies 65 and 70: their values and the link unit the enemy takes a copy
// of (its properties follow the values in the saved list).
class cSetInfoEm65 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm65)
  void syncFromLink() override {}
  f32 mChargeTimer = 1.0f;
  u8 mItemSwitch = 0;
  u8 mStratActType = 0;
  cLinkUnitOne mLinkUnit;

protected:
  void registerKindEditProperties(ZePropertyList* list) override;
};

class cSetInfoEm6c : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm6c)
  u8 mItemSwitch = 0;
};

class cSetInfoEm6d : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm6d)
  ZeVector3 mDefSpeed{0, 0, 2};
  ZeVector3 mDefAccel{0, 0.03f, 0.05f};
  ZeVector3 mMaxSpeed{0, 1.5f, 7.5f};
  ZeVector3 mMinSpeed{0, -1.5f, 0.1f};
  f32 mSearchShotCircle = 1000;
  f32 mMovaLength = 200;
  f32 mHomingMax = 3;
  f32 mHomingAccel = 0.15f;
  u8 mItemSwitch = 0;
};

class cSetInfoEm6f : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm6f)
  void syncFromLink() override {}
  ZeVector3 mDefSpeed{0, 0.5f, 0};
  ZeVector3 mAddSpeed{0, 0.15f, 0};
  ZeVector3 mMaxSpeed{0, 2, 0};
  ZeVector3 mMinSpeed{0, -2, 0};
  f32 mMovaLength = 300;
  f32 mMovaHeight = 150;
  f32 mHomingAccuracy = 0.045f;
  u8 mItemSwitch = 0;
};

class cSetInfoEm70 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm70)
  f32 mChargeTimer = 1.0f;
  u8 mItemSwitch = 0;
  u8 mStratActType = 0;
  cLinkUnitOne mLinkUnit;
};

class cSetInfoEm71 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm71)
  static constexpr u32 kAct0Bit = 0x100000, kAct1Bit = 0x200000;
  u8 mItemSwitch = 0;
  u8 mActType = 0;
};

class cSetInfoEm80 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm80)
  bool mIsPose = false;
};

class cSetInfoEm81 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm81)
};

class cSetInfoEm82 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm82)
  bool mIsPose = false;
};

class cSetInfoEm83 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm83)
  bool mSuperMode = false;  // no effect on the enemy
};

class cSetInfoEm84 : public cSetInfoEnemy {
  GW_SET_INFO_KIND_BODY(cSetInfoEm84)
};
