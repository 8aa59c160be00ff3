// Placement records beside a plain loop doing the same writes: 10,000
// applies cycling over every enemy kind record (27) and every object and
// light kind record (19), each onto a unit of its class, against the same
// fields written directly. Without an area-hit system the zone kinds make no
// zone on either side. Both sides give the same sums before they are timed;
// the records allocate nothing beyond what the units' own copies take on
// both sides.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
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
#include "game/object/uOmUseItem.h"
#include "game/object/uOmWallStick.h"
#include "game/object/uOma00b_LaserArea.h"
#include "game/view/light/uLt00.h"

namespace {
// Compares two ways of putting placement records onto units: each record's own applyToUnit, and
// the same field writes spelled out by hand. One shared World pairs each record with a unit, and
// both loops walk the pairs in the same cycle, adding sumOf after each apply. The hand side runs a
// common step and then a switch on the kind's index, so the push order in World and the case
// numbers belong together. main runs each loop once, stops if the sums differ, counts the hand
// loop's allocations as the limit, and then starts the benchmarks. Both loops write the same
// units, so a pass starts from the state the last one left.
constexpr u32 kApplyNum = 10000;

// One kind: its record and a unit of its class, owned.
struct Kind {
  // Both are held by base pointer, so the concrete class is known only from the index in
  // World::kinds.
  std::unique_ptr<cSetInfoCoord> mRecord;
  std::unique_ptr<cUnit> mUnit;  // the point light is no positioned unit
};

// The record comes first and the unit second, as in Kind. Nothing checks that the two belong
// together; the pairing is fixed where World pushes them.
template <class Record, class Unit>
Kind kind() {
  return {std::make_unique<Record>(), std::make_unique<Unit>()};
}

// The index of a pair is its kind number everywhere below: in the constructor's fixed indices 2, 7
// and 13 and in the cases of both switches. A kind inserted in the middle shifts each one after
// it, and those numbers must move with it.
struct World {
  World() {
    kinds.push_back(kind<cSetInfoEm0b, uEm0b>());
    kinds.push_back(kind<cSetInfoEm0c, uEm0c>());
    kinds.push_back(kind<cSetInfoEm10, uEm10>());
    kinds.push_back(kind<cSetInfoEm22, uEm22>());
    kinds.push_back(kind<cSetInfoEm30, uEm30>());
    kinds.push_back(kind<cSetInfoEm31, uEm31>());
    kinds.push_back(kind<cSetInfoEm32, uEm32>());
    kinds.push_back(kind<cSetInfoEm34, uEm34>());
    kinds.push_back(kind<cSetInfoEm3401, uEm3401>());
    kinds.push_back(kind<cSetInfoEm40, uEm40>());
    kinds.push_back(kind<cSetInfoEm44, uEm44>());
    kinds.push_back(kind<cSetInfoEm45, uEm45>());
    kinds.push_back(kind<cSetInfoEm52, uEm52>());
    kinds.push_back(kind<cSetInfoEm61, uEm61>());
    kinds.push_back(kind<cSetInfoEm62, uEm62>());
    kinds.push_back(kind<cSetInfoEm63, uEm63>());
    kinds.push_back(kind<cSetInfoEm65, uEm65>());
    kinds.push_back(kind<cSetInfoEm6c, uEm6c>());
    kinds.push_back(kind<cSetInfoEm6d, uEm6d>());
    kinds.push_back(kind<cSetInfoEm6f, uEm6f>());
    kinds.push_back(kind<cSetInfoEm70, uEm70>());
    kinds.push_back(kind<cSetInfoEm71, uEm71>());
    kinds.push_back(kind<cSetInfoEm80, uEm80>());
    kinds.push_back(kind<cSetInfoEm81, uEm81>());
    kinds.push_back(kind<cSetInfoEm82, uEm82>());
    kinds.push_back(kind<cSetInfoEm83, uEm83>());
    kinds.push_back(kind<cSetInfoEm84, uEm84>());
    // Taken between the two groups: indices 0 to 26 are enemies, and 27 upward are the light and
    // the objects. Both the loop below and applyPlain split on it.
    enemyNum = u32(kinds.size());
    kinds.push_back(kind<cSetInfoLt00, uLt00>());
    kinds.push_back(kind<cSetInfoOmArea, uOmAreaCoop>());
    kinds.push_back(kind<cSetInfoOmBackupHeli, uOm1316_BackupHeli>());
    kinds.push_back(kind<cSetInfoOmBackupHeli2, uOm1316_BackupHeli2>());
    kinds.push_back(kind<cSetInfoOmCoopDoorArea, uOmCoopDoorArea>());
    kinds.push_back(kind<cSetInfoOmCoopJumpBroad, uOmf111>());
    kinds.push_back(kind<cSetInfoOmCrouch, uOmCrouch>());
    kinds.push_back(kind<cSetInfoOmDead, uOmDead>());
    kinds.push_back(kind<cSetInfoOmDive, uOmDive>());
    kinds.push_back(kind<cSetInfoOmHitCheck, uOmHitCheck>());
    kinds.push_back(kind<cSetInfoOmLadderV, uOmLadderV>());
    kinds.push_back(kind<cSetInfoOmLaserArea, uOma00b_LaserArea>());
    kinds.push_back(kind<cSetInfoOmLoadItem, uOmLoadItem>());
    kinds.push_back(kind<cSetInfoOmObjAdjust, uOmObjAdjust>());
    kinds.push_back(kind<cSetInfoOmS109Truck, uOm1303_S109_Truck>());
    kinds.push_back(kind<cSetInfoOmSpileTrap, uOmSpileTrap>());
    kinds.push_back(kind<cSetInfoOmUseItem, uOmUseItem>());
    kinds.push_back(kind<cSetInfoOmWallStick, uOmWallStick>());
    kinds.push_back(kind<cSetInfoOmWireTrap, uOmExplosive>());
    for (u32 n = 0; n < kinds.size(); ++n) {
      cSetInfoCoord& r = *kinds[n].mRecord;
      // The index goes into the position, so kinds give different sums: kind 3 stands at x 300,
      // kind 10 at x 1000.
      r.mPosition = ZeVector3(f32(n) * 100.0f, 0.0f, 50.0f);
      r.mAngle = ZeVector3(0.0f, 0.5f, 0.0f);
      // The cast below is unchecked and holds only for enemy records, so the light and object
      // kinds must leave here.
      if (n >= enemyNum) continue;
      auto& e = static_cast<cSetInfoEnemy&>(r);
      e.mSearchCircle = 600.0f + f32(n);
      e.mAreaKeepType = 1;
      e.mAreaKeepDist = 800.0f;
      // Even kinds ask for a goto at z 300 while their own position has z 50, so the passes meet
      // both the goto branch and the branch without it.
      e.mIsGoto = n % 2 == 0;
      e.mGotoPos = ZeVector3(0.0f, 0.0f, 300.0f);
      e.mSArg00 = s32(n);
    }
    auto& em10 = record<cSetInfoEm10>(2);
    em10.mScale = ZeVector3(1, 1, 1);  // no random draw: the same every apply
    em10.mArmId = 0x150;
    // Startup 2 takes the second branch of case 7, which sets bit 0x400000 in the behavior flag.
    record<cSetInfoEm34>(7).mStartup = 2;
    // Zero makes setIf leave the unit's own length alone, so the skipping branch is run as well.
    record<cSetInfoEm61>(13).mMovaLength = 0.0f;
  }
  // An unchecked downcast: R must be the record class pushed at k or one of its bases. The
  // reference stays good if the vector grows, since the record itself lives on the heap.
  template <class R>
  R& record(u32 k) {
    return static_cast<R&>(*kinds[k].mRecord);
  }
  // The same rule as for record: U is the class of the unit at k or a base of it, as when kind 5
  // is reached through uEm30.
  template <class U>
  U& unit(u32 k) {
    return static_cast<U&>(*kinds[k].mUnit);
  }
  std::vector<Kind> kinds;
  u32 enemyNum = 0;
};

// Built by the first call and never deleted, so the units' destructors do not run at exit. The
// first pass in main thereby pays for the building, ahead of the allocation count and the timing.
World& world() {
  static World* w = new World;
  return *w;
}

// Folds a unit's placed values into one number for comparing the two loops. Each term is cut to a
// whole number, and scales, angles and colours are first multiplied by 100, so they count to
// hundredths: an angle of 0.5 adds 50, and a difference below 0.01 may not show. The light is
// tried first because it is no uCoord and would otherwise give 0.
s64 sumOf(cUnit& unit) {
  if (auto* light = unit.castTo<uLt00>())
    return s64(light->mPos.x) + s64(light->mInfo.mIntensityMax * 100.0f) + s64(light->mInfo.mDiffuseColor.x * 100.0f);
  const auto* coord = unit.castTo<uCoord>();
  if (!coord) return 0;
  const uCoord& u = *coord;
  s64 sum = s64(u.mPos.x) + s64(u.mPos.z) + s64(u.mScale.x * 100.0f) + s64(u.getAngle().y * 100.0f);
  // The enemy terms include the set position's z, which tells a goto place (300) from the record's
  // own place (50).
  if (const auto* e = unit.castTo<uEnemy>())
    sum += s64(e->getSearchCircle()) + s64(e->getSetPos().z) + e->SArg0 + s64(e->mBehaviorFlag) +
           s64(e->mWepId) + s64(e->mLife);
  return sum;
}

// The measured side. The sum is returned so that main can compare it and the benchmark can keep
// the work from being optimized away.
s64 applyOurs() {
  World& w = world();
  const u32 count = u32(w.kinds.size());
  s64 sum = 0;
  // The cycle covers 46 kinds, and 10,000 is no multiple of that: 217 full rounds make 9,982
  // applies, and the last 18 go to kinds 0 to 17. applyPlain must step in the same way, or the
  // sums would cover different applies.
  for (u32 n = 0, k = 0; n < kApplyNum; ++n, k = k + 1 == count ? 0 : k + 1) {
    w.kinds[k].mRecord->applyToUnit(w.kinds[k].mUnit.get());
    sum += sumOf(*w.kinds[k].mUnit);
  }
  return sum;
}

// A position that fails this test is not written, and the unit stays where it was; the angle and
// scale are still set.
bool inRange(const ZeVector3& p) { return uCoord::isPosInRange(p); }

// The coordinate step written out.
void plainCoord(const cSetInfoCoord& r, uCoord& u) {
  u.setOrder(u16(r.mOrder));
  if (inRange(r.mPosition)) u.mPos = r.mPosition;
  u.setAngle(r.mAngle);
  u.mScale = r.mScale;
}

// The model step of the model kinds: with the records' defaults (no light
// group, no trans mode, no model, life 0) only the pattern number.
void plainModel(const cSetInfoInsModel& r, uObjModel& u) {
  plainCoord(r, u);
  u.mPatternNo = r.PatternNo;
}

// The common enemy step written out: placement, pawn values, enemy values.
void plainCommon(const cSetInfoEnemy& r, uEnemy& e) {
  plainCoord(r, e);
  e.mPatternNo = r.PatternNo;
  // Zero means no life given, and the unit keeps its own. Other values pass through 16 bits, so
  // 6000 stays 6000 while 40000 would come out as -25536.
  if (r.mLife) {
    e.mLifeMax = s16(u16(r.mLife));
    e.setLife(s16(u16(r.mLife)));
  }
  // Set but never cleared here, like the two flags at the end: a record without it leaves an
  // earlier true standing. mbFindPL and mbForNet are plain copies and go both ways.
  if (r.mInAir) e.mIsFly = true;
  e.setMontage(r.mMontageNo);
  e.mbFindPL = r.mIsFindPL;
  e.setSearchType(r.mSearchType);
  // Zero in the record stands for the fallback, 2000 forward and 250 around. World gives each
  // enemy a circle of 600 or more, so the circle's fallback is not taken here.
  e.setSearchForward(r.mSearchForward != 0.0f ? r.mSearchForward : 2000.0f);
  e.setSearchCircle(r.mSearchCircle != 0.0f ? r.mSearchCircle : 250.0f);
  e.setAreaKeepType(r.mAreaKeepType);
  e.setAreaKeepDist(r.mAreaKeepDist);
  // The set position starts as the record's place. plainGotoPlace and plainEm10 may replace it, so
  // they have to run after this step.
  e.setSetPos(r.mPosition);
  // Either flag sends the request, and it carries both the position and the angle even when only
  // one was asked for.
  if (r.mIsGoto || r.mIsGotoAng) e.setGotoRequest(r.mGotoPos, r.mGotoAng, 1, 1, 0);
  e.mbForNet = r.mIsForNet;
  e.SArg0 = r.mSArg00;
  e.SArg1 = r.mSArg01;
  if (r.mIsScrHitOff) e.mbScrHitOff = 1;
  if (r.mbForceMoveFSM) e.mbForceMoveFSM = 1;
}

// The goto-placed kinds take their set position from the current goto.
void plainGotoPlace(uEnemy& e) {
  // Reads the goto slot as it stands after plainCommon, which may just have sent a request. With
  // no active goto in state 1, the record's place set there remains.
  const uEnemy::GotoRecord& g = e.mGoto[e.getCurrentGotoIndex()];
  if (g.mbGoto && g.mState == 1) e.setSetPos(g.mPos);
}

// One nonzero component copies the whole vector, its zeros included: (0, 0, 5) replaces all three
// values, while (0, 0, 0) leaves the target as it was.
void setIf(ZeVector3& to, const ZeVector3& from) {
  if (from.x != 0 || from.y != 0 || from.z != 0) to = from;
}
void setIf(f32& to, f32 from) {
  if (from != 0) to = from;
}

// The fliers' values both kinds copy only when set, and the item switch.
template <class Record>
void plainFlier(const Record& r, EmFlierValues& f) {
  setIf(f.mDefSpeed, r.mDefSpeed);
  setIf(f.mAddSpeed, r.mAddSpeed);
  setIf(f.mMaxSpeed, r.mMaxSpeed);
  setIf(f.mMinSpeed, r.mMinSpeed);
  setIf(f.mMovaLength, r.mMovaLength);
  setIf(f.mMovaHeight, r.mMovaHeight);
  setIf(f.mHomingAccuracy, r.mHomingAccuracy);
  // Copied without a test, so a zero reaches the unit, unlike the values above.
  f.mItemSwitch = r.mItemSwitch;
}

// Takes the record by non-const reference because it writes the completed weapon id, the count and
// the find flag back into it. The writes settle after one pass, so later passes give the same
// result.
void plainEm10(cSetInfoEm10& r, uEm10& e) {
  e.mThinkAttr |= r.mAttribute;
  // Tests the unit's gathered bits, not just the record's: once 0x80 is in the unit, each later
  // pass sets the flag too.
  if (e.mThinkAttr & 0x80) r.mIsFindPL = true;
  e.mbFindPL = r.mIsFindPL;
  u32 arm = u32(r.mArmId);
  // An id without an upper half gets 7 there: World's 0x150 becomes 0x70150, and the next pass
  // leaves it alone. An id of 0 becomes 0x70000 and then 0x70100, and the count is cleared for
  // that id however it came about.
  if ((arm >> 16) == 0) arm |= 0x70000;
  if (arm == 0x70000) arm = 0x70100;
  r.mArmId = s32(arm);
  if (arm == 0x70100) r.mArmNum = 0;
  e.mWepId = arm;  // no stage: no stage-300 swap
  e.mWepNum = r.mArmNum;
  // Uses the record's goto position directly rather than the unit's goto slot. Kind 2 meets both
  // conditions, so its set position becomes z 300 in place of 50.
  if (r.mAreaKeepType == 1 && r.mIsGoto) e.setSetPos(r.mGotoPos);
  if (r.mIsGotoAng) e.setGotoAngFlag(1);
  e.mSkarnType = r.mSkarnType;
  e.mSubBomb = r.mSubBomb;
  e.mbLefty = r.mbLefty;
}

template <class Unit, class Record>
void plainCharge(const Record& r, Unit& e) {
  // Drops the links of the previous pass before this record's are copied in.
  e.mLinkUnit.clearTargets();
  // The records are created as non-const objects, so casting away the const of this reference is
  // well defined.
  e.mLinkUnit.copyFrom(const_cast<cLinkUnitOne*>(&r.mLinkUnit));
  e.mChargeTimer = r.mChargeTimer;
  e.mItemSwitch = r.mItemSwitch;
  e.mStartActType = r.mStratActType;
}

// Adds what a kind does beyond plainCommon and must follow it, since several cases replace values
// written there. k is the index in World::kinds, not the number in the class name.
void plainEnemyKind(World& w, u32 k) {
  switch (k) {
    case 0:
      plainGotoPlace(w.unit<uEnemy>(k));
      w.unit<uEm0b>(k).mAppearType = w.record<cSetInfoEm0b>(k).mAppearType;
      break;
    case 1:
    case 4:
    case 5:
      plainGotoPlace(w.unit<uEnemy>(k));
      // Kind 1 shares just the goto place. Kinds 4 and 5 go on, both read through the 30 classes,
      // so the 31 record and unit must derive from those.
      if (k != 1) {
        auto& r = w.record<cSetInfoEm30>(k);
        auto& e = w.unit<uEm30>(k);
        e.mbSkarnEnable = r.mSkarnEnable;
        e.mbDefaultSkarn = r.mDefaultSkarn;
        e.mSizeVariation = r.mSizeVariation;
      }
      break;
    case 2:
      plainEm10(w.record<cSetInfoEm10>(k), w.unit<uEm10>(k));
      break;
    case 3: {
      auto& r = w.record<cSetInfoEm22>(k);
      auto& e = w.unit<uEm22>(k);
      e.mDieLieTime = r.mDieLieTime;
      e.mRanbuSetLife = r.mRanbuSetLife;
      e.mbKeySet = r.mIsKeySet;
      e.mbForceSuper = r.mForceSuper;
      e.mPlaceMontage = s32(r.mMontageNo);
      e.mPatternNo = s32(r.PatternNo);
      // Comes last because it takes no arguments and works on the values just stored in the unit.
      e.clampPlacementValues();
      break;
    }
    case 6: {
      auto& r = w.record<cSetInfoEm32>(k);
      auto& e = w.unit<uEm32>(k);
      e.mbFindPL = r.mIsFindPL;
      e.mAppearNo = r.mAppearNo;
      e.mAppearLife = r.mAppearLife;
      // The record's flag has the opposite sense, so it is turned round: a set mbCantFind gives 0.
      e.mbCanFind = r.mbCantFind ? 0 : 1;
      e.mAppearMuteki = r.mAppearMuteki;
      break;
    }
    case 7: {
      // Values other than 1 and 2 leave the behavior flag alone. A bit is added and the other is
      // not removed, which holds as long as a record keeps one startup value.
      const u32 startup = w.record<cSetInfoEm34>(k).mStartup;
      if (startup == 1) w.unit<uEnemy>(k).mBehaviorFlag |= 0x200000;
      else if (startup == 2) w.unit<uEnemy>(k).mBehaviorFlag |= 0x400000;
      break;
    }
    case 8: {
      auto& r = w.record<cSetInfoEm3401>(k);
      // Two independent bits: a record with both set adds 0x9.
      if (r.mSleep) w.unit<uEnemy>(k).mBehaviorFlag |= 0x1;
      if (r.mHitOnly) w.unit<uEnemy>(k).mBehaviorFlag |= 0x8;
      break;
    }
    case 9: {
      auto& r = w.record<cSetInfoEm40>(k);
      w.unit<uEm40>(k).setPartLives(r.mArmLLife, r.mArmRLife, r.mHeadLife);
      break;
    }
    case 10:
      plainGotoPlace(w.unit<uEnemy>(k));
      w.unit<uEm44>(k).mAppearAction = w.record<cSetInfoEm44>(k).mAppearAction;
      break;
    case 12: {
      auto& r = w.record<cSetInfoEm52>(k);
      auto& e = w.unit<uEm52>(k);
      u32 arm = r.mArmId;
      // The same completion of the id as for kind 2, but here no count is touched. The result is
      // kept in the record, so a second pass finds the upper half filled.
      if ((arm >> 16) == 0) arm |= 0x70000;
      r.mArmId = arm == 0x70000 ? 0x70100 : arm;
      e.mWepId = r.mArmId;
      e.mRiderLife = r.mRiderLife;
      e.mRiderType = u8(r.mRiderType);
      break;
    }
    case 13: {
      auto& r = w.record<cSetInfoEm61>(k);
      EmFlierValues& f = w.unit<uEm61>(k).mFly;
      plainFlier(r, f);
      setIf(f.mSearchShotCircle, r.mSearchShotCircle);
      setIf(f.mAddGoUp, r.mAddGoUp);
      f.mbNotAdj = r.mNotAdj;
      f.mTakeOffMot = r.mTakeOffMot;
      break;
    }
    case 14:
      // Written both ways, so a record without the egg also takes the bit off a unit that had it.
      if (w.record<cSetInfoEm62>(k).mEggEnable) w.unit<uEnemy>(k).mBehaviorFlag |= cSetInfoEm62::kEggBit;
      else w.unit<uEnemy>(k).mBehaviorFlag &= ~cSetInfoEm62::kEggBit;
      break;
    case 15:
      w.unit<uEm63>(k).mItemSwitch = w.record<cSetInfoEm63>(k).mItemSwitch;
      w.unit<uEm63>(k).mItemSize = w.record<cSetInfoEm63>(k).mItemSize;
      break;
    case 16:
      plainCharge(w.record<cSetInfoEm65>(k), w.unit<uEm65>(k));
      break;
    case 17:
      w.unit<uEm6c>(k).mItemSwitch = w.record<cSetInfoEm6c>(k).mItemSwitch;
      break;
    case 18: {
      auto& r = w.record<cSetInfoEm6d>(k);
      EmFlierValues& f = w.unit<uEm6d>(k).mFly;
      // These are plain copies, not setIf: a zero in this record does overwrite the unit's value.
      // The record's mDefAccel lands in mAddSpeed.
      f.mDefSpeed = r.mDefSpeed;
      f.mAddSpeed = r.mDefAccel;
      f.mMaxSpeed = r.mMaxSpeed;
      f.mMinSpeed = r.mMinSpeed;
      f.mSearchShotCircle = r.mSearchShotCircle;
      f.mMovaLength = r.mMovaLength;
      f.mHomingMax = r.mHomingMax;
      f.mHomingAccel = r.mHomingAccel;
      f.mItemSwitch = r.mItemSwitch;
      break;
    }
    case 19:
      plainFlier(w.record<cSetInfoEm6f>(k), w.unit<uEm6f>(k).mFly);
      break;
    case 20:
      plainCharge(w.record<cSetInfoEm70>(k), w.unit<uEm70>(k));
      break;
    case 21: {
      auto& r = w.record<cSetInfoEm71>(k);
      uEnemy& e = w.unit<uEnemy>(k);
      w.unit<uEm71>(k).mItemSwitch = r.mItemSwitch;
      // Types 0 and 1 exclude each other, so each clears the other's bit while setting its own.
      // For other types both bits stay as they are.
      if (r.mActType == 0) e.mBehaviorFlag = (e.mBehaviorFlag & ~cSetInfoEm71::kAct1Bit) | cSetInfoEm71::kAct0Bit;
      else if (r.mActType == 1) e.mBehaviorFlag = (e.mBehaviorFlag & ~cSetInfoEm71::kAct0Bit) | cSetInfoEm71::kAct1Bit;
      break;
    }
    case 22:
      plainGotoPlace(w.unit<uEnemy>(k));
      w.unit<uEm80>(k).setPose(w.record<cSetInfoEm80>(k).mIsPose ? 1 : 0);
      break;
    case 24:
      plainGotoPlace(w.unit<uEnemy>(k));
      w.unit<uEm82>(k).setGuardMode(w.record<cSetInfoEm82>(k).mIsPose ? 1 : 0, true);
      break;
    case 23:
    case 25:
    case 26:  // 81, 83, 84: the goto place only
      plainGotoPlace(w.unit<uEnemy>(k));
      break;
    default:  // 45: the common step only
      break;
  }
}

void plainObjectKind(World& w, u32 k) {
  // k must be at least enemyNum. The subtraction is unsigned, so a smaller k would wrap to a huge
  // number and fall into the default case with the wrong classes. Index 27 gives 0, and the last
  // one, 45, gives 18, which is the default case.
  switch (k - w.enemyNum) {
    case 0: {
      auto& r = w.record<cSetInfoLt00>(k);
      auto& u = w.unit<uLt00>(k);
      // The light cannot go through plainCoord, since it is no uCoord; its position is stored here
      // under the same range test.
      if (inRange(r.mPosition)) u.mPos = r.mPosition;
      u.mInfo.mDiffuseColor = r.mDiffuseColor;
      u.mInfo.mIntensitySpeed = r.mIntensitySpeed;
      u.mInfo.mIntensityMin = r.mIntensityMin;
      u.mInfo.mIntensityMax = r.mIntensityMax;
      return;
    }
    case 1:
      // The coordinate step needs just the base classes, so the pair is fetched through them first
      // and through its own classes for the shape.
      plainCoord(w.record<cSetInfoCoord>(k), w.unit<uCoord>(k));
      w.unit<uOmArea>(k).setShape(w.record<cSetInfoOmArea>(k).getShape());
      return;
    case 2:
      plainCoord(w.record<cSetInfoCoord>(k), w.unit<uCoord>(k));
      w.unit<uOm1316_BackupHeli>(k).setAreaList(w.record<cSetInfoOmBackupHeli>(k).mAreaList);
      return;
    case 3:
      plainCoord(w.record<cSetInfoCoord>(k), w.unit<uCoord>(k));
      w.unit<uOm1316_BackupHeli2>(k).setPointList(w.record<cSetInfoOmBackupHeli2>(k).mPointList);
      return;
    case 4: {
      auto& r = w.record<cSetInfoOmCoopDoorArea>(k);
      auto& u = w.unit<uOmCoopDoorArea>(k);
      plainCoord(r, u);
      u.setDoorShape(r.getShape());
      // Filled by position, so this order must match the order of the fields in mJump.
      u.mJump = {r.mStageNo, r.mStartPosNo, r.mSceNo, r.mSoundReqNo, r.mPlPoint, r.mbAddPlPoint};
      return;
    }
    case 5:
      plainCoord(w.record<cSetInfoCoord>(k), w.unit<uCoord>(k));
      w.unit<uOmCoopJumpBroad>(k).setJumpShape(w.record<cSetInfoOmCoopJumpBroad>(k).getShape());
      return;
    case 6: {
      auto& r = w.record<cSetInfoOmCrouch>(k);
      auto& u = w.unit<uOmCrouch>(k);
      plainCoord(r, u);
      u.setAreaShape(r.getShape());
      u.mCover.mUsers = r.UseTarget;
      return;
    }
    case 7:
      plainModel(w.record<cSetInfoOmDead>(k), w.unit<uObjModel>(k));
      w.unit<uOmDead>(k).setMontageNo(w.record<cSetInfoOmDead>(k).mMontageNo);
      return;
    case 8: {
      auto& r = w.record<cSetInfoOmDive>(k);
      auto& u = w.unit<uOmDive>(k);
      plainCoord(r, u);
      u.setAreaShape(r.getShape());
      u.mDiveAngle = r.mDiveAngle;
      return;
    }
    case 9: {
      auto& r = w.record<cSetInfoOmHitCheck>(k);
      auto& u = w.unit<uOmHitCheck>(k);
      plainCoord(r, u);
      // Stores the position and angle that plainCoord has just stored. The unit ends up the same,
      // and the repeat is part of the timed work, as in case 13.
      if (inRange(r.mPosition)) u.mPos = r.mPosition;
      u.setAngle(r.mAngle);
      u.mType = r.mType;
      u.mShape = r.mShape;
      u.setCheckPointA(r.mPos0);
      u.setCheckPointB(r.mPos1);
      u.setCheckWord(r.mRadius);
      u.mAttack = r.mAttack;
      return;
    }
    case 10:
      plainModel(w.record<cSetInfoOmLadderV>(k), w.unit<uObjModel>(k));
      w.unit<uOmLadderV>(k).mHeight = w.record<cSetInfoOmLadderV>(k).mHeight;
      return;
    case 11: {
      auto& r = w.record<cSetInfoOmLaserArea>(k);
      auto& u = w.unit<uOma00b_LaserArea>(k);
      plainCoord(r, u);
      u.setAreaShape(r.getShape());
      u.setPosList(r.mPosList);
      u.mSleepSec = r.mSleepSec;
      u.mProjector = r.mProjector;
      return;
    }
    case 12:
      plainCoord(w.record<cSetInfoCoord>(k), w.unit<uCoord>(k));
      w.unit<uOmLoadItem>(k).mItemId = w.record<cSetInfoOmLoadItem>(k).mItemId;
      return;
    case 13: {
      auto& r = w.record<cSetInfoOmObjAdjust>(k);
      auto& u = w.unit<uOmObjAdjust>(k);
      plainCoord(r, u);
      if (inRange(r.mPosition)) u.mPos = r.mPosition;
      u.setAngle(r.mAngle);
      u.mShape = r.mShape;
      u.setPoint0(r.mPos0);
      u.setPoint1(r.mPos1);
      u.setRadius(r.mRadius);
      return;
    }
    case 14:
      plainModel(w.record<cSetInfoOmS109Truck>(k), w.unit<uObjModel>(k));
      w.unit<uOm1303_S109_Truck>(k).mMoveType = w.record<cSetInfoOmS109Truck>(k).mMoveType;
      return;
    case 15: {
      auto& r = w.record<cSetInfoOmSpileTrap>(k);
      auto& u = w.unit<uOmSpileTrap>(k);
      plainModel(r, u);
      u.mAreaTarget = r.mAreaTarget;
      u.addAreaShape(r.getShape());
      u.setTrapValues(-1, -1, r.mUpWaitSec, r.mDownWaitSec, r.mCamNo, r.mRSFlagNo);
      return;
    }
    case 16: {
      auto& r = w.record<cSetInfoOmUseItem>(k);
      auto& u = w.unit<uOmUseItem>(k);
      plainCoord(r, u);
      u.mActBtnMessage = r.mActBtnMessage;
      // Hands over the addresses of the record's own events, which stay valid because World owns
      // the record for the whole run.
      u.setEvents(&r.mEventCheck, &r.mEventOpen);  // the record's item list is empty
      u.setAreaShape(r.getShape());
      return;
    }
    case 17: {
      auto& r = w.record<cSetInfoOmWallStick>(k);
      auto& u = w.unit<uOmWallStick>(k);
      plainCoord(r, u);
      u.setAreaShape(r.getShape());
      u.mbStickSide = r.StickSide;
      u.mCover.mUsers = r.UseTarget;
      return;
    }
    default: {
      auto& r = w.record<cSetInfoOmWireTrap>(k);
      auto& u = w.unit<uOmExplosive>(k);
      plainModel(r, u);
      // Unlike mPosition, the second position is stored without a range test.
      u.mStoredPos = r.mPosition2;
      u.mStoredAngle = r.mAngle2;
      return;
    }
  }
}

s64 applyPlain() {
  World& w = world();
  const u32 count = u32(w.kinds.size());
  s64 sum = 0;
  for (u32 n = 0, k = 0; n < kApplyNum; ++n, k = k + 1 == count ? 0 : k + 1) {
    // The common step first, then the kind's own, for enemies. Objects have no such shared step
    // here: each case of their switch does its own placing.
    if (k < w.enemyNum) {
      plainCommon(w.record<cSetInfoEnemy>(k), w.unit<uEnemy>(k));
      plainEnemyKind(w, k);
    } else {
      plainObjectKind(w, k);
    }
    sum += sumOf(*w.kinds[k].mUnit);
  }
  return sum;
}

void BM_PlacementRecordApplies(benchmark::State& state) {
  // The counter covers all iterations and is divided by their number, so it gives allocations per
  // pass of 10,000 applies. main's limit is counted over one such pass, so the two can be compared
  // directly.
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(applyOurs());
  state.counters["heap_allocs_per_run"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
}
void BM_PlainPlacementFieldWrites(benchmark::State& state) {
  const u64 before = benchHeapAllocations();
  for (auto _ : state) benchmark::DoNotOptimize(applyPlain());
  state.counters["heap_allocs_per_run"] = f64(benchHeapAllocations() - before) / f64(state.iterations());
}

BENCHMARK(BM_PlacementRecordApplies)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_PlainPlacementFieldWrites)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  // The order matters: the records' pass runs first and builds the world, then the plain pass runs
  // on the units it left. A mismatch ends the program before anything is timed.
  const s64 ours = applyOurs(), plain = applyPlain();
  if (ours != plain) {
    std::fprintf(stderr, "EnemyPlacementBench: the applies disagree (%lld, %lld)\n", (long long)ours,
                 (long long)plain);
    return 1;
  }
  // The units' own copies allocate on both sides (the co-op door's clone of
  // its shape, the link units' and the use-item events' copies): the records
  // add none of their own.
  const u64 before = benchHeapAllocations();
  // By now both loops have run once, so building the world and the units' first-time allocations
  // are outside this count.
  applyPlain();
  const u64 plainAllocs = benchHeapAllocations() - before;
  benchmark::Initialize(&argc, argv);
  return runBenchmarksWithRatios(
      {{"BM_PlacementRecordApplies", "BM_PlainPlacementFieldWrites", 0.7,
        "10,000 placement record applies, 27 enemy and 19 object kinds"}},
      {{"BM_PlacementRecordApplies", "heap_allocs_per_run", f64(plainAllocs),
        "placement record applies allocate no more than the plain loop's unit copies"}});
}
