// Enemy placement records: the common record's lists and step, the kind
// table's class checks and defaults, enemy 10's steps and the kinds' own
// steps, and a lot of every kind record saved and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/system/sNoxMain.h"
#include "platform/os/Clock.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tools/stage/StageEnemies.h"

namespace enemyrecordtest {

// Members are built before the constructor body runs, so the game main and the scoped clock exist
// when the resource root is set. The clock is declared ahead of the scope that refers to it and is
// destroyed after it. Seeding anew for each test keeps random draws, such as enemy 10's scale,
// independent of the order in which tests run.
struct EnemyPlacement : ::testing::Test {
  EnemyPlacement() {
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    ZeRandom::seed(77);
  }
  // The live game record's stage number, which enemy 10's arms read.
  void setStage(s32 stage) {
    // A fatal assertion in a helper leaves just the helper: a missing info manager is reported and
    // the null pointer is not used, but the calling test carries on.
    ASSERT_NE(sInfoMan::get(), nullptr);
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stage;
  }
  gametest::ModelRoot mRoot;
  os::ManualClock mClock;
  os::ScopedClock mScopedClock{mClock};
  sNoxMain mMain;
};

// Names come back in registration order, which the order checks below rely on. With storedOnly
// set, an entry whose attribute has the not-stored bit is skipped; otherwise group markers and
// matrices are listed too.
std::vector<std::string> namesOf(const ZePropertyList& list, bool storedOnly) {
  std::vector<std::string> names;
  for (u32 n = 0; n < list.count(); ++n) {
    const ZeProperty* p = list.getAt(n);
    if (storedOnly && (p->mAttribute & ZeProperty::kAttrNotStored)) continue;
    names.push_back(p->mpName);
  }
  return names;
}

// The start index must not exceed the list's size, since the iterator is moved without a check. An
// index equal to the size gives an empty list.
std::vector<std::string> tail(const std::vector<std::string>& all, size_t from) {
  return std::vector<std::string>(all.begin() + std::ptrdiff_t(from), all.end());
}

TEST_F(EnemyPlacement, CommonRecordDefaultsAndLists) {
  cSetInfoEnemy record;
  EXPECT_TRUE(record.mIsForNet);
  EXPECT_EQ(record.mSearchType, 1u);
  EXPECT_EQ(record.mSearchForward, 0.0f);
  EXPECT_EQ(record.mSearchCircle, 1000.0f);
  EXPECT_EQ(record.mMontageNo, 0u);
  ZePropertyList pawnList;
  cSetInfoPawn pawn;
  pawn.registerProperties(&pawnList);
  // Counting the base pawn's saved entries here lets the check below skip them without a fixed
  // number. It relies on the enemy record registering the pawn's entries first, then its own.
  const size_t pawnSaved = namesOf(pawnList, true).size();

  ZePropertyList saved;
  record.registerProperties(&saved);
  const std::vector<std::string> expected = {
      "mInAir",        "mNoLimitCheck", "mModelType",     "mMontageNo",    "mSearchType",   "mSearchForward",
      "mSearchCircle", "mSearchHitNo",  "mAreaKeepType",  "mAreaKeepDist", "mAreaKeepHitNo", "mIsFindPL",
      "mIsGoto",       "mIsGotoAng",    "mGotoPos",       "mGotoAng",      "mIsForNet",     "mSArg00",
      "mSArg01",       "mIsScrHitOff",  "mbForceMoveFSM"};
  // Comparing whole vectors fixes the order as well as the names, so an added, dropped or moved
  // property fails here.
  EXPECT_EQ(tail(namesOf(saved, true), pawnSaved), expected);
  // Two matrices: the placement's and then the goto point's, neither saved.
  u32 matrices = 0;
  // The walk covers the full list, base entries included, because the first matrix comes from the
  // placement part and the filtered name list would leave both out.
  for (u32 n = 0; n < saved.count(); ++n)
    if (std::string(saved.getAt(n)->mpName) == "Matrix") {
      ++matrices;
      EXPECT_EQ(saved.getAt(n)->mAttribute, 0x82);
    }
  EXPECT_EQ(matrices, 2u);

  // The goto matrix reads and writes the goto values.
  record.mGotoPos = ZeVector3(10, 20, 30);
  record.mGotoAng = ZeVector3(0, 0.5f, 0);
  const ZeMatrix m = record.getGotoMatrix();
  cSetInfoEnemy back;
  // The position comes back exactly, while the angle is rebuilt from the matrix's rotation and so
  // needs a tolerance. The placement position of the second record must stay 0, which shows that
  // the setter touches just the goto values.
  back.setGotoMatrix(m);
  EXPECT_EQ(back.mGotoPos.z, 30.0f);
  EXPECT_NEAR(back.mGotoAng.y, 0.5f, 1e-5f);
  EXPECT_EQ(back.mPosition.z, 0.0f);

  ZePropertyList edit;
  record.registerEditProperties(&edit);
  const std::vector<std::string> names = namesOf(edit, false);
  // The editing list is not the saved list plus groups: mNoLimitCheck is saved, as checked above,
  // yet must not be offered for editing.
  EXPECT_EQ(std::count(names.begin(), names.end(), "mNoLimitCheck"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Enemy"), 1);
  EXPECT_EQ(names.back(), "");  // the end of group "Enemy"
}

// The common step on a 0b (a kind that places itself at its goto point).
TEST_F(EnemyPlacement, CommonStepValuesAndReplacements) {
  // A search distance of 0 means "use the default": forward 0 becomes 2000 and circle 0 becomes
  // 250, each on its own. In the second row forward is replaced while the circle keeps its 1000.
  // The rows also cover no goto, goto by position flag and goto by angle flag.
  const struct {
    f32 mForward, mCircle;
    bool mGoto, mGotoAng;
    f32 mWantForward, mWantCircle;
  } cases[] = {
      {0.0f, 0.0f, false, false, 2000.0f, 250.0f},
      {0.0f, 1000.0f, true, false, 2000.0f, 1000.0f},
      {600.0f, 400.0f, false, true, 600.0f, 400.0f},
  };
  for (const auto& c : cases) {
    uEm0b enemy;
    enemy.mIsFly = false;
    // Set before the step so that a record with the flag clear can be seen to leave it at 1. The
    // step may raise this flag but not lower it.
    enemy.mbScrHitOff = 1;
    cSetInfoEm0b record;
    record.mPosition = ZeVector3(1, 2, 3);
    record.mSearchForward = c.mForward;
    record.mSearchCircle = c.mCircle;
    record.mSearchType = 4;
    record.mAreaKeepType = 1;
    // Unlike the two search distances, an area-keep distance of 0 is a real value and must reach
    // the enemy unchanged.
    record.mAreaKeepDist = 0.0f;
    record.mIsGoto = c.mGoto;
    record.mIsGotoAng = c.mGotoAng;
    record.mGotoPos = ZeVector3(7, 8, 9);
    // The record's default is true, so false is used here to prove that the value is copied.
    record.mIsForNet = false;
    record.mSArg00 = -3;
    record.mSArg01 = 12;
    record.mIsFindPL = true;
    record.mAppearType = 4;
    ASSERT_TRUE(record.applyToUnit(&enemy));
    EXPECT_EQ(enemy.getSearchForward(), c.mWantForward);
    EXPECT_EQ(enemy.getSearchCircle(), c.mWantCircle);
    EXPECT_EQ(enemy.getSearchType(), 4u);
    EXPECT_EQ(enemy.getAreaKeepType(), 1u);
    EXPECT_EQ(enemy.getAreaKeepDist(), 0.0f);  // no replacement of 0
    EXPECT_FALSE(enemy.mIsFly);                // mInAir false leaves it
    EXPECT_EQ(enemy.mbScrHitOff, 1);           // a clear byte in the record leaves it
    EXPECT_EQ(enemy.mbForceMoveFSM, 0);
    EXPECT_EQ(enemy.mbFindPL, 1);
    EXPECT_EQ(enemy.mbForNet, 0);
    EXPECT_EQ(enemy.SArg0, -3);
    EXPECT_EQ(enemy.SArg1, 12);
    EXPECT_EQ(enemy.mAppearType, 4);
    // Either flag alone is enough to make a goto order; the angle flag does not need the position
    // flag.
    const bool goes = c.mGoto || c.mGotoAng;
    EXPECT_EQ(enemy.mGoto[1].mbGoto, goes);
    // A placement's order goes into slot 1. The other three must stay unused, because the set
    // position is taken from the highest slot in use.
    EXPECT_FALSE(enemy.mGoto[0].mbGoto || enemy.mGoto[2].mbGoto || enemy.mGoto[3].mbGoto);
    if (goes) {
      EXPECT_EQ(enemy.mGoto[1].mState, 1);
      EXPECT_EQ(enemy.mGoto[1].mValue, 0);
      EXPECT_EQ(enemy.mGoto[1].mPos.z, 9.0f);
    }
    // The set position follows the goto point when there is one.
    EXPECT_EQ(enemy.getSetPos().z, goes ? 9.0f : 3.0f);
  }
  // The other side of the one-way flags: starting from a default enemy, a set flag in the record
  // must reach the unit.
  uEm0b enemy;
  cSetInfoEm0b record;
  record.mInAir = true;
  record.mIsScrHitOff = true;
  record.mbForceMoveFSM = true;
  ASSERT_TRUE(record.applyToUnit(&enemy));
  EXPECT_TRUE(enemy.mIsFly);
  EXPECT_EQ(enemy.mbScrHitOff, 1);
  EXPECT_EQ(enemy.mbForceMoveFSM, 1);
}

// A higher goto level in use (a script's) decides the set position of an
// "S" kind; a kind without the rule keeps its placement.
TEST_F(EnemyPlacement, SetPositionFromTheHighestGotoLevel) {
  uEm44 enemy;
  // The request has to be made before the record is applied, since the step works out the set
  // position then. The record's own goto at z 9 is lower than this one, so 55 wins over both 9 and
  // the placement's 5.
  enemy.setGotoRequest(ZeVector3(0, 0, 55), ZeVector3(0, 0, 0), 1, 3, 0);
  cSetInfoEm44 record;
  record.mPosition = ZeVector3(0, 0, 5);
  record.mIsGoto = true;
  record.mGotoPos = ZeVector3(0, 0, 9);
  ASSERT_TRUE(record.applyToUnit(&enemy));
  EXPECT_EQ(enemy.getSetPos().z, 55.0f);
  // The same placement and goto on a kind without the rule: the goto point is ignored for the set
  // position, which stays at z 5.
  uEm22 heavy;
  cSetInfoEm22 heavyRecord;
  heavyRecord.mPosition = ZeVector3(0, 0, 5);
  heavyRecord.mIsGoto = true;
  heavyRecord.mGotoPos = ZeVector3(0, 0, 9);
  ASSERT_TRUE(heavyRecord.applyToUnit(&heavy));
  EXPECT_EQ(heavy.getSetPos().z, 5.0f);
}

// Every kind record: its unit class passes, a plain enemy and a unit that
// is no enemy fail; the life it places with.
template <class Record, class Unit>
void checkKind(const char* name, u32 life) {
  Record record;
  // Checked on an untouched record, so this is the constructor's default and not something the
  // step wrote.
  EXPECT_EQ(record.mLife, life) << name;
  EXPECT_STREQ(record.getDTI()->getName(), name);
  EXPECT_TRUE(record.getDTI()->isKindOf(&cSetInfoEnemy::DTI)) << name;
  auto unit = std::make_unique<Unit>();
  EXPECT_TRUE(record.applyToUnit(unit.get())) << name;
  // A fresh record is used for the failing calls, because a successful step may write back into
  // its record, as enemy 10's does with its arm id and scale.
  Record again;
  auto other = std::make_unique<uEm45>();
  // Enemy 45 serves as the wrong enemy for the other kinds. For its own record it would be the
  // right class and pass, so that one kind skips the check.
  if (!std::is_same_v<Unit, uEm45>) {
    again.mSArg01 = 99;
    EXPECT_FALSE(again.applyToUnit(other.get())) << name;
    // The common step runs before the class check, so a refused unit has already been changed. A
    // caller that gets false must not assume the unit is as it was.
    EXPECT_EQ(other->SArg1, 99) << name;  // the common values stay written
  }
  uCoord coord;
  EXPECT_FALSE(again.applyToUnit(&coord)) << name;
  // Null counts as a failed class check and returns false, so the step can take the result of a
  // failed lookup.
  EXPECT_FALSE(again.applyToUnit(nullptr)) << name;
}

TEST_F(EnemyPlacement, KindTableClassChecksAndLives) {
  // The last argument is the life a default record places with. It differs by kind, and many kinds
  // use 0.
  checkKind<cSetInfoEm0b, uEm0b>("cSetInfoEm0b", 0);
  checkKind<cSetInfoEm0c, uEm0c>("cSetInfoEm0c", 1000);
  checkKind<cSetInfoEm10, uEm10>("cSetInfoEm10", 1000);
  checkKind<cSetInfoEm22, uEm22>("cSetInfoEm22", 0);
  checkKind<cSetInfoEm30, uEm30>("cSetInfoEm30", 800);
  checkKind<cSetInfoEm31, uEm31>("cSetInfoEm31", 800);
  checkKind<cSetInfoEm32, uEm32>("cSetInfoEm32", 0);
  checkKind<cSetInfoEm34, uEm34>("cSetInfoEm34", 0);
  checkKind<cSetInfoEm3401, uEm3401>("cSetInfoEm3401", 0);
  checkKind<cSetInfoEm40, uEm40>("cSetInfoEm40", 15000);
  checkKind<cSetInfoEm44, uEm44>("cSetInfoEm44", 19200);
  checkKind<cSetInfoEm45, uEm45>("cSetInfoEm45", 8500);
  checkKind<cSetInfoEm52, uEm52>("cSetInfoEm52", 0);
  checkKind<cSetInfoEm61, uEm61>("cSetInfoEm61", 0);
  checkKind<cSetInfoEm62, uEm62>("cSetInfoEm62", 0);
  checkKind<cSetInfoEm63, uEm63>("cSetInfoEm63", 0);
  checkKind<cSetInfoEm65, uEm65>("cSetInfoEm65", 0);
  checkKind<cSetInfoEm6c, uEm6c>("cSetInfoEm6c", 0);
  checkKind<cSetInfoEm6d, uEm6d>("cSetInfoEm6d", 0);
  checkKind<cSetInfoEm6f, uEm6f>("cSetInfoEm6f", 0);
  checkKind<cSetInfoEm70, uEm70>("cSetInfoEm70", 0);
  checkKind<cSetInfoEm71, uEm71>("cSetInfoEm71", 0);
  checkKind<cSetInfoEm80, uEm80>("cSetInfoEm80", 0);
  checkKind<cSetInfoEm81, uEm81>("cSetInfoEm81", 0);
  checkKind<cSetInfoEm82, uEm82>("cSetInfoEm82", 0);
  checkKind<cSetInfoEm83, uEm83>("cSetInfoEm83", 0);
  checkKind<cSetInfoEm84, uEm84>("cSetInfoEm84", 0);
  // Enemy 31's record takes enemy 30 and its larger form alike.
  cSetInfoEm31 em31;
  uEm30 em30;
  EXPECT_TRUE(em31.applyToUnit(&em30));
  // The 22's record on a 0b: the common values, then false.
  uEm0b parasite;
  cSetInfoEm22 em22;
  em22.mSearchCircle = 321.0f;
  EXPECT_FALSE(em22.applyToUnit(&parasite));
  EXPECT_EQ(parasite.getSearchCircle(), 321.0f);
}

TEST_F(EnemyPlacement, KindListsAndEditingGroups) {
  // This counts all entries, stored or not, so it must be paired below with a name list that
  // filters nothing. A filtered list would be shorter and the tail would start too late.
  const size_t common = [] {
    ZePropertyList list;
    cSetInfoEnemy record;
    record.registerProperties(&list);
    return list.count();
  }();
  // Kinds 80 and 81 put their group's opening name and its empty closing name in the saved list as
  // well, so these appear among the expected entries. For the other rows the group shows up just
  // when editing. The 31's record uses the group of the 30.
  const struct {
    std::unique_ptr<cSetInfoEnemy> mpRecord;
    std::vector<std::string> mSaved;  // every entry after the common list
    const char* mEditGroup;
  } cases[] = {
      {std::make_unique<cSetInfoEm0b>(), {"Appear Type"}, "Em0b"},
      {std::make_unique<cSetInfoEm31>(), {"Size Variation", "Skarn Enable", "Default Skarn"}, "Em30"},
      {std::make_unique<cSetInfoEm40>(),
       {"HEAD_LIFE", "ARM_L_LIFE", "ARM_R_LIFE", "KILL_USE_ACT_RANK_UNDER"},
       "Em40"},
      {std::make_unique<cSetInfoEm80>(), {"Em80", "Is Pose", ""}, "Em80"},
      {std::make_unique<cSetInfoEm81>(), {"Em81", ""}, "Em81"},
      {std::make_unique<cSetInfoEm22>(), {"mDieLieTime", "mRanbuSetLife", "mIsKeySet", "mForceSuper"}, "Em22"},
  };
  for (const auto& c : cases) {
    ZePropertyList list;
    c.mpRecord->registerProperties(&list);
    EXPECT_EQ(tail(namesOf(list, false), common), c.mSaved) << c.mEditGroup;
    ZePropertyList edit;
    c.mpRecord->registerEditProperties(&edit);
    const std::vector<std::string> names = namesOf(edit, false);
    // Exactly one entry may carry the group's name. Two would mean that the group was opened
    // twice, for example by both the saved and the editing registration.
    EXPECT_EQ(std::count(names.begin(), names.end(), c.mEditGroup), 1) << c.mEditGroup;
  }
  // Enemies 65 and 70: no editing group, the link unit's properties after
  // the values, and the third value's editing caption.
  cSetInfoEm65 em65;
  ZePropertyList list65;
  em65.registerProperties(&list65);
  const std::vector<std::string> saved65 = tail(namesOf(list65, false), common);
  // Three values and at least one entry from the link unit. The fatal check also guards the range
  // of three taken from the front just below.
  ASSERT_GE(saved65.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(saved65.begin(), saved65.begin() + 3),
            (std::vector<std::string>{"mChargeTimer", "mItemSwitch", "mStratActType"}));
  ZePropertyList edit65;
  em65.registerEditProperties(&edit65);
  // The caption shown for editing is spelled differently from the saved name mStratActType. Saved
  // data is tied to the stored spelling, so the two must not be merged. Enemy 70 keeps the stored
  // spelling in both.
  EXPECT_NE(edit65.findByName("mStartActType"), nullptr);
  cSetInfoEm70 em70;
  ZePropertyList edit70;
  em70.registerEditProperties(&edit70);
  EXPECT_NE(edit70.findByName("mStratActType"), nullptr);
}

TEST_F(EnemyPlacement, Em10ArmsByIdAndStage) {
  // An id without a kind part gets 0x70000 added, so 0x15F becomes 0x7015F. In stages 300 to 399
  // some ids are then swapped on the unit alone: 0x7015F to 0x7016F, and 0x70160 to 0x70163. An id
  // of 0, with or without the kind part, becomes 0x70100 and its count drops to 0, whatever the
  // record asked for.
  const struct {
    s32 mArm, mNum;
    s32 mStage;
    u32 mWantWep;
    s32 mWantNum;
    s32 mWantRecord;
  } cases[] = {
      {0x15F, 3, 305, 0x7016F, 3, 0x7015F},     // stages 300-399 swap; the record keeps its id
      {0x15F, 3, 205, 0x7015F, 3, 0x7015F},
      {0x70160, 1, 399, 0x70163, 1, 0x70160},
      {0, 4, 100, 0x70100, 0, 0x70100},         // no weapon, no count
      {0x70000, 4, 100, 0x70100, 0, 0x70100},
      {0x60123, 2, 300, 0x60123, 2, 0x60123},   // an object id keeps its kind
  };
  for (const auto& c : cases) {
    // The stage is read while the record is applied, so it has to be set first.
    setStage(c.mStage);
    uEm10 enemy;
    cSetInfoEm10 record;
    record.mArmId = c.mArm;
    record.mArmNum = c.mNum;
    ASSERT_TRUE(record.applyToUnit(&enemy));
    EXPECT_EQ(enemy.mWepId, c.mWantWep) << std::hex << c.mArm;
    EXPECT_EQ(enemy.mWepNum, c.mWantNum) << std::hex << c.mArm;
    // The completed id is written back to the record, but the stage's swap is not. Applying the
    // same record again in another stage therefore starts from the unswapped id.
    EXPECT_EQ(record.mArmId, c.mWantRecord) << std::hex << c.mArm;
  }
}

TEST_F(EnemyPlacement, Em10KindStep) {
  setStage(100);
  uEm10 enemy;
  // A bit already set on the unit, to show that the record's attribute is merged in: 0x1 with 0x80
  // gives 0x81.
  enemy.mThinkAttr = 0x1;
  cSetInfoEm10 record;
  // Enemy 10 replaces the common record's default montage of 0 with all bits set.
  EXPECT_EQ(record.mMontageNo, 0xFFFFFFFFu);
  EXPECT_EQ(record.mMaskType, -1);
  record.mAttribute = 0x80;
  record.mSkarnType = 4;
  record.mSubBomb = 2;
  record.mbLefty = true;
  record.mAreaKeepType = 1;
  record.mAreaKeepDist = 700.0f;
  record.mIsGoto = true;
  record.mIsGotoAng = true;
  record.mPosition = ZeVector3(0, 0, 10);
  record.mGotoPos = ZeVector3(0, 0, 400);
  record.mSearchCircle = 600.0f;
  record.mSearchForward = 1500.0f;
  ASSERT_TRUE(record.applyToUnit(&enemy));
  EXPECT_EQ(enemy.mThinkAttr, 0x81u);
  EXPECT_TRUE(record.mIsFindPL);  // bit 0x80 asks for it, on the record too
  EXPECT_EQ(enemy.mbFindPL, 1);
  EXPECT_EQ(enemy.mSkarnType, 4u);
  EXPECT_EQ(enemy.mSubBomb, 2u);
  EXPECT_TRUE(enemy.mbLefty);
  EXPECT_TRUE(enemy.mbGotoAng);
  // Keeping its area with a goto point: the area is round the goto point.
  EXPECT_EQ(enemy.getSetPos().z, 400.0f);
  // The area's centre follows the goto point at z 400 and not the placement at z 10. Otherwise an
  // enemy sent to its goto point would be judged against the place it left.
  EXPECT_EQ(enemy.mAreaKeepPos.z, 400.0f);
  EXPECT_EQ(enemy.mAreaKeepDist, 700.0f);
  // The intel's sight distances are the search values.
  EXPECT_EQ(enemy.mSightDist, 600.0f);
  EXPECT_EQ(enemy.mSightDistNear, 1500.0f);

  // The random scale is drawn once and kept on the record.
  const f32 s = record.mScale.x;
  EXPECT_GE(s, 1.0f);
  EXPECT_LT(s, 1.1f);
  EXPECT_EQ(record.mScale.y, s);
  EXPECT_EQ(enemy.mScale.z, s);
  uEm10 second;
  // The first step stored its draw on the record, so a second unit from the same record gets the
  // same size and no new number is drawn.
  ASSERT_TRUE(record.applyToUnit(&second));
  EXPECT_EQ(second.mScale.x, s);
  cSetInfoEm10 plain;
  // An explicit scale of 1 is taken as given and is not replaced by a draw. Placements that need
  // an exact size rely on this.
  plain.mScale = ZeVector3(1, 1, 1);
  uEm10 third;
  ASSERT_TRUE(plain.applyToUnit(&third));
  EXPECT_EQ(third.mScale.x, 1.0f);
  EXPECT_EQ(third.mbFindPL, 0);
  EXPECT_EQ(third.mAreaKeepPos.z, 0.0f);
}

TEST_F(EnemyPlacement, Em10VariantsTakeTheirOwnValues) {
  setStage(100);
  // One record is applied to several subclasses in turn. It carries the values of all of them, and
  // each unit class takes the ones it has a use for.
  cSetInfoEm10 record;
  record.mArmId = 0x7016A;
  record.mMaskType = 2;
  record.mbNeckEvent = true;
  // The neck limit is edited in degrees and kept in radians.
  ZePropertyList list;
  record.registerProperties(&list);
  ZeProperty* neck = list.findByName("mbNeckLimitY");
  ASSERT_NE(neck, nullptr);
  EXPECT_EQ(neck->mAttribute, ZeProperty::kAttrAccessor);
  EXPECT_NEAR(record.getNeckLimitY(), 90.0f, 1e-3f);
  // The setter takes degrees while the field holds radians: 45 becomes 0.7853982, a quarter of pi.
  // Code that writes the field directly must convert first.
  record.setNeckLimitY(45.0f);
  EXPECT_NEAR(record.mbNeckLimitY, 0.7853982f, 1e-6f);

  uEm14 armoured;
  ASSERT_TRUE(record.applyToUnit(&armoured));
  EXPECT_EQ(armoured.mAttackType, 1u);  // the crossbow attacks in type 1
  // The forced type is stored on the record too, so it would carry over to the next unit the
  // record is applied to.
  EXPECT_EQ(record.mAttackType, 1u);
  uEm12 helmeted;
  ASSERT_TRUE(record.applyToUnit(&helmeted));
  EXPECT_EQ(helmeted.mMaskType, 2);
  uEm1d neckEvent;
  ASSERT_TRUE(record.applyToUnit(&neckEvent));
  EXPECT_EQ(neckEvent.mbNeckEvent, 1);
  EXPECT_NEAR(neckEvent.mNeckLimitY, 0.7853982f, 1e-6f);
  // Cleared by hand because the crossbow step above left 1 on the record. With arm 0x70150 the
  // step forces nothing, so the 0 must reach the unit.
  record.mAttackType = 0;
  record.mArmId = 0x70150;
  uEm14 other;
  ASSERT_TRUE(record.applyToUnit(&other));
  EXPECT_EQ(other.mAttackType, 0u);
}

TEST_F(EnemyPlacement, BehaviourBitsOfTheKinds) {
  // Each case is a call that builds its own unit and record, so no behaviour bits leak from one
  // row to the next.
  struct Case {
    const char* mName;
    std::function<u32()> mRun;
    u32 mWant;
  };
  auto startup = [](u32 value) {
    uEm34 e;
    // The preset bit must survive. Startup 1 adds 0x200000 and 2 adds 0x400000, while 0 and any
    // value past 2 tried here (3) add nothing.
    e.mBehaviorFlag = 0x10;
    cSetInfoEm34 r;
    r.mStartup = value;
    r.applyToUnit(&e);
    return e.mBehaviorFlag;
  };
  auto act71 = [](u8 type) {
    uEm71 e;
    // Both bits start set, so the results show that the step also clears. Type 0 leaves 0x100000,
    // type 1 leaves 0x200000 and type 2 leaves both.
    e.mBehaviorFlag = 0x300000;
    cSetInfoEm71 r;
    r.mActType = type;
    r.applyToUnit(&e);
    return e.mBehaviorFlag;
  };
  auto egg = [](bool on) {
    uEm62 e;
    // Each direction starts from the opposite state. Enabling turns 0 into 0x20; disabling turns
    // 0x21 into 0x1, which removes the egg bit and keeps the unrelated one.
    e.mBehaviorFlag = on ? 0 : 0x21;
    cSetInfoEm62 r;
    r.mEggEnable = on;
    r.applyToUnit(&e);
    return e.mBehaviorFlag;
  };
  auto sleep = [](bool s, bool h) {
    uEm3401 e;
    cSetInfoEm3401 r;
    r.mSleep = s;
    r.mHitOnly = h;
    r.applyToUnit(&e);
    return e.mBehaviorFlag;
  };
  const Case cases[] = {
      {"Startup 0", [&] { return startup(0); }, 0x10},
      {"Startup 1", [&] { return startup(1); }, 0x200010},
      {"Startup 2", [&] { return startup(2); }, 0x400010},
      {"Startup 3", [&] { return startup(3); }, 0x10},
      {"Em71 act 0", [&] { return act71(0); }, 0x100000},
      {"Em71 act 1", [&] { return act71(1); }, 0x200000},
      {"Em71 act 2", [&] { return act71(2); }, 0x300000},
      {"egg on", [&] { return egg(true); }, 0x20},
      {"egg off", [&] { return egg(false); }, 0x1},
      {"sleep", [&] { return sleep(true, false); }, 0x1},
      {"hit only", [&] { return sleep(false, true); }, 0x8},
  };
  for (const Case& c : cases) EXPECT_EQ(c.mRun(), c.mWant) << c.mName;
}

TEST_F(EnemyPlacement, PartLivesOfTheGiant) {
  // The saved value is an offset to 200: 750 gives 950 and -200 gives 0. Nothing is clamped, so
  // -500 gives -300. The sum is kept in 16 bits, so 32600 gives 32800, which wraps round to
  // -32736.
  const struct {
    s16 mValue;
    s16 mWantMax, mWantLife;
  } cases[] = {{750, 950, 950}, {-200, 0, 0}, {-500, -300, -300}, {32600, -32736, -32736}};
  for (const auto& c : cases) {
    uEm40 giant;
    cSetInfoEm40 record;
    record.mArmLLife = c.mValue;
    // The other parts get fixed, different values, so a mix-up between arms or head would show as
    // a wrong sum: 10 gives 210 and 20 gives 220.
    record.mArmRLife = 10;
    record.mHeadLife = 20;
    ASSERT_TRUE(record.applyToUnit(&giant));
    EXPECT_EQ(giant.mPartLife[uEm40::kArmL].mLifeMax, c.mWantMax) << c.mValue;
    EXPECT_EQ(giant.mPartLife[uEm40::kArmL].mLife, c.mWantLife) << c.mValue;
    EXPECT_EQ(giant.mPartLife[uEm40::kArmR].mLife, 210);
    EXPECT_EQ(giant.mPartLife[uEm40::kHead].mLife, 220);
    EXPECT_EQ(giant.mState, 11);
  }
}

TEST_F(EnemyPlacement, FliersCopyWhatIsSet) {
  uEm61 e61;
  // Values placed on the unit beforehand reveal which fields a zero in the record leaves alone.
  // For this kind a zero length or speed means "keep the unit's own".
  e61.mFly.mMovaLength = 77.0f;
  e61.mFly.mMaxSpeed = ZeVector3(1, 1, 1);
  cSetInfoEm61 r61;
  EXPECT_EQ(r61.mSearchCircle, 500.0f);
  r61.mMovaLength = 0.0f;
  r61.mMaxSpeed = ZeVector3(0, 0, 0);
  r61.mNotAdj = false;
  // The flag has no spare value to mean "not set", so it is copied either way, and false
  // overwrites the unit's 1.
  e61.mFly.mbNotAdj = 1;
  ASSERT_TRUE(r61.applyToUnit(&e61));
  EXPECT_EQ(e61.mFly.mMovaLength, 77.0f);
  EXPECT_EQ(e61.mFly.mMaxSpeed.x, 1.0f);
  EXPECT_EQ(e61.mFly.mDefSpeed.z, 3.0f);
  EXPECT_EQ(e61.mFly.mbNotAdj, 0);  // bytes always
  EXPECT_EQ(e61.mFly.mTakeOffMot, 2);
  uEm6f e6f;
  e6f.mFly.mHomingAccuracy = 9.0f;
  cSetInfoEm6f r6f;
  r6f.mHomingAccuracy = 0.0f;
  ASSERT_TRUE(r6f.applyToUnit(&e6f));
  EXPECT_EQ(e6f.mFly.mHomingAccuracy, 9.0f);
  EXPECT_EQ(e6f.mFly.mMovaHeight, 150.0f);
  uEm6d e6d;
  e6d.mFly.mMovaLength = 77.0f;
  cSetInfoEm6d r6d;
  // This kind does not share the rule of the two above: its zero is copied and replaces the unit's
  // 77. The three steps must not be folded into one without keeping that difference.
  r6d.mMovaLength = 0.0f;
  ASSERT_TRUE(r6d.applyToUnit(&e6d));
  EXPECT_EQ(e6d.mFly.mMovaLength, 0.0f);
  EXPECT_EQ(e6d.mFly.mAddSpeed.z, 0.05f);
}

TEST_F(EnemyPlacement, OtherKindsValues) {
  uEm22 heavy;
  cSetInfoEm22 r22;
  EXPECT_FALSE(r22.mIsKeySet);
  // A negative time does not reach the unit; the step puts 8 in its place.
  r22.mDieLieTime = -1.0f;  // brought into range
  r22.mRanbuSetLife = 1500;
  r22.mForceSuper = true;
  r22.mMontageNo = 1;
  r22.PatternNo = 2;
  ASSERT_TRUE(r22.applyToUnit(&heavy));
  EXPECT_EQ(heavy.mDieLieTime, 8.0f);
  EXPECT_EQ(heavy.mRanbuSetLife, 1500);
  EXPECT_EQ(heavy.mbKeySet, 0);
  EXPECT_EQ(heavy.mbForceSuper, 1);
  EXPECT_EQ(heavy.mPlaceMontage, 1);
  EXPECT_EQ(heavy.mPatternNo, 2);

  uEm32 lasher;
  cSetInfoEm32 r32;
  // Negative numbers pass through unchanged for this kind, in contrast to the 22's time above.
  r32.mAppearNo = -2;
  r32.mAppearLife = -5;
  r32.mbCantFind = true;
  ASSERT_TRUE(r32.applyToUnit(&lasher));
  EXPECT_EQ(lasher.mAppearNo, -2);
  EXPECT_EQ(lasher.mAppearLife, -5);
  // The sense is turned round on the way: the record says "cannot find" and the unit holds "can
  // find", so true becomes 0.
  EXPECT_EQ(lasher.mbCanFind, 0);
  EXPECT_EQ(lasher.mAppearMuteki, 1);

  uEm52 mounted;
  cSetInfoEm52 r52;
  r52.mArmId = 0x15F;
  // The unit keeps just the low byte of the rider type, so 0x1234 arrives as 0x34.
  r52.mRiderType = 0x1234;
  ASSERT_TRUE(r52.applyToUnit(&mounted));
  EXPECT_EQ(mounted.mWepId, 0x7015Fu);
  // As with enemy 10, the arm id is completed with 0x70000 and written back to the record.
  EXPECT_EQ(r52.mArmId, 0x7015Fu);
  EXPECT_EQ(mounted.mRiderType, 0x34);

  uEm6c big;
  cSetInfoEm6c r6c;
  ASSERT_TRUE(r6c.applyToUnit(&big));
  EXPECT_EQ(big.mScale.y, 1.5f);

  // Enemy 65's own link unit is emptied and takes the record's.
  uEm65 charger;
  // A target that the record lacks. If the step merely added to the unit's list, the count below
  // would be 2 and the record's target would not be at index 0.
  charger.mLinkUnit.addTarget(2, 9, 9);
  cSetInfoEm65 r65;
  r65.mLinkUnit.addTarget(2, 3, 4);
  r65.mStratActType = 5;
  ASSERT_TRUE(r65.applyToUnit(&charger));
  EXPECT_EQ(charger.mLinkUnit.getTargetCount(), 1u);
  EXPECT_EQ(charger.mLinkUnit.findTarget(2, 3, 4), 0);
  EXPECT_EQ(charger.mStartActType, 5);

  // The posed 82: montage 1, damage nodes off, scale 1.25.
  uEm82 guard;
  cSetInfoEm82 r82;
  r82.mIsPose = true;
  ASSERT_TRUE(r82.applyToUnit(&guard));
  EXPECT_EQ(guard.mGuardMode, 1);
  EXPECT_EQ(guard.getMontageNo(), 1);
  EXPECT_EQ(guard.mScale.x, 1.25f);
  uEm80 boss;
  cSetInfoEm80 r80;
  r80.mIsPose = true;
  ASSERT_TRUE(r80.applyToUnit(&boss));
  EXPECT_EQ(boss.mbPose, 1);
  // Posing changes the flag but not the size here, while the posed 82 above grows to 1.25.
  EXPECT_EQ(boss.mScale.x, 1.0f);
}

// A lot holding every kind record once (the values that tell them apart
// in the script words and the goto point).
const char* const kKinds[] = {"cSetInfoEm0b", "cSetInfoEm0c", "cSetInfoEm10", "cSetInfoEm22", "cSetInfoEm30",
                              "cSetInfoEm31", "cSetInfoEm32", "cSetInfoEm34", "cSetInfoEm3401", "cSetInfoEm40",
                              "cSetInfoEm44", "cSetInfoEm45", "cSetInfoEm52", "cSetInfoEm61", "cSetInfoEm62",
                              "cSetInfoEm63", "cSetInfoEm65", "cSetInfoEm6c", "cSetInfoEm6d", "cSetInfoEm6f",
                              "cSetInfoEm70", "cSetInfoEm71", "cSetInfoEm80", "cSetInfoEm81", "cSetInfoEm82",
                              "cSetInfoEm83", "cSetInfoEm84"};
// Any failed step returns an empty buffer in place of a partial lot. Callers check for empty
// first, so a kind that cannot be found or created is not mistaken for a shorter valid lot.
std::vector<u8> everyKindLot() {
  rLayout lot;
  u32 n = 0;
  for (const char* kind : kKinds) {
    // The lookup is given the enemy record's class as its base, which is what the static cast of
    // the new instance below depends on.
    const ZeDTI* dti = ZeDTI::findByName(kind, &cSetInfoEnemy::DTI);
    if (!dti) return {};
    auto* record = static_cast<cSetInfoEnemy*>(const_cast<ZeDTI*>(dti)->newInstance());
    if (!record) return {};
    // The counter is raised before use, so records are numbered from 1. The round trip expects
    // entry i to hold i + 1, and a record left at its default of 0 would be noticed.
    record->mSArg00 = s32(++n);
    record->mGotoPos = ZeVector3(0, 0, f32(n));
    // Neither the entry nor its record is freed here; both are handed to the lot.
    lot.addSetInfo(new rLayout::SetInfo("uEnemy", record));
  }
  ZeMemoryStream out;
  if (!lot.save(&out)) return {};
  return writtenBytes(out);
}

TEST_F(EnemyPlacement, LotOfEveryKindRoundTrips) {
  std::vector<u8> bytes = everyKindLot();
  ASSERT_FALSE(bytes.empty());
  // The buffer is a named local, so the pointer given to the stream stays valid for as long as the
  // lot is being loaded.
  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayout back;
  ASSERT_TRUE(back.load(&in));
  // Fatal on purpose: the loop below uses the entry index on the table of kind names, and extra
  // entries would read past its end.
  ASSERT_EQ(back.getSetInfoCount(), std::size(kKinds));
  for (u32 i = 0; i < back.getSetInfoCount(); ++i) {
    const rLayout::SetInfo* entry = back.getSetInfo(i);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->mpInfo, nullptr);
    EXPECT_STREQ(entry->mpInfo->getDTI()->getName(), kKinds[i]);
    const auto* record = static_cast<const cSetInfoEnemy*>(entry->mpInfo);
    EXPECT_EQ(record->mSArg00, s32(i + 1));
    EXPECT_EQ(record->mGotoPos.z, f32(i + 1));
  }
}

// The lot fuzz target's seeds hold the every-kind lot and stage 100's enemy
// lists as written here (GW_WRITE_SEEDS set: written anew).
TEST_F(EnemyPlacement, TheListsAreTheLotFuzzSeeds) {
  std::unique_ptr<rLayout> stageList = stagetool::stageEnemyList();
  std::unique_ptr<rLayout> dressedList = stagetool::stageDressedEnemyList();
  const struct {
    const char* mFile;
    std::vector<u8> mBytes;
  } seeds[] = {{"enemy_kinds.lot", everyKindLot()},
               {"s100_em05.lot", stagetool::placementListFile(*stageList)},
               {"s100_em06.lot", stagetool::placementListFile(*dressedList)}};
  for (const auto& seed : seeds) {
    // An empty buffer means that building the lot failed. Stopping here also keeps such a result
    // from being written over a good seed.
    ASSERT_FALSE(seed.mBytes.empty()) << seed.mFile;
    const std::string file = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rLayout/" + seed.mFile;
    // The output stream is a temporary that closes at the end of its statement, so the read below
    // sees the finished file. In this mode the comparison then checks what has just been written.
    if (std::getenv("GW_WRITE_SEEDS"))
      std::ofstream(file, std::ios::binary)
          .write(reinterpret_cast<const char*>(seed.mBytes.data()), std::streamsize(seed.mBytes.size()));
    // Binary mode keeps the bytes unchanged on platforms that translate line ends. A missing file
    // reads as empty and fails the comparison, since the expected bytes are known not to be empty.
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses round the first iterator matter: without them the line would be parsed
    // as a function declaration.
    const std::vector<u8> held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(held, seed.mBytes) << seed.mFile;
  }
}

}  // namespace enemyrecordtest

namespace enemyrecordtest {

// Stage 100's enemy list, read back from its written bytes: each humanoid
// takes its search, area-keep and goto values.
TEST_F(EnemyPlacement, StageEnemyListPlacesItsHumanoids) {
  // Applying enemy 10's record reads the stage to choose its arms, so the live record has to hold
  // stage 100 before the rows are placed.
  setStage(100);
  std::unique_ptr<rLayout> written = stagetool::stageEnemyList();
  EXPECT_STREQ(written->getPath(), stagetool::kLayoutStageEnemies);
  std::vector<u8> bytes = stagetool::placementListFile(*written);
  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayout list;
  ASSERT_TRUE(list.load(&in));
  // The list must match the table one to one, because each entry is compared with the row at the
  // same index.
  ASSERT_EQ(list.getSetInfoCount(), std::size(stagetool::kStageEnemyRows));
  for (u32 n = 0; n < list.getSetInfoCount(); ++n) {
    const stagetool::StageEnemyRow& row = stagetool::kStageEnemyRows[n];
    const rLayout::SetInfo* entry = list.getSetInfo(n);
    EXPECT_STREQ(entry->mUnitClass.getText(), stagetool::kStageEnemyClass);
    // The null test covers an entry without a record, and the checked cast gives null for another
    // kind. Both end in the same assertion.
    auto* record = entry->mpInfo ? entry->mpInfo->castTo<cSetInfoEm10>() : nullptr;
    ASSERT_NE(record, nullptr) << n;
    EXPECT_EQ(record->mJumpInit, u32(cSetInfoPawn::kJumpSpawn));
    uEm10 enemy;
    ASSERT_TRUE(record->applyToUnit(&enemy)) << n;
    EXPECT_EQ(enemy.mPos.z, row.mPos[2]) << n;
    EXPECT_EQ(enemy.mSightDist, row.mSearchCircle) << n;
    EXPECT_EQ(enemy.mSightDistNear, row.mSearchForward) << n;
    EXPECT_EQ(enemy.getAreaKeepType(), 1u) << n;
    EXPECT_EQ(enemy.getAreaKeepDist(), row.mAreaKeepDist) << n;
    EXPECT_EQ(enemy.hasGotoOrder(), row.mbGoto) << n;
    // With a goto in the row the area is centred on that point, otherwise on the placement, as in
    // the single-record test of enemy 10.
    EXPECT_EQ(enemy.mAreaKeepPos.z, row.mbGoto ? row.mGoto[2] : row.mPos[2]) << n;
    // An exact 1 shows that these rows carry a fixed scale and take no random draw.
    EXPECT_EQ(enemy.mScale.x, 1.0f) << n;
    // Comparing cosines makes angles that differ by a whole turn count as equal, so the unit may
    // keep its yaw in a different range from the table.
    EXPECT_NEAR(std::cos(enemy.getAngleY()), std::cos(stagetool::kStageEnemyYaw), 1e-4f) << n;
  }
}

// The traffic run's heavier stage 100: the extra yard humanoids follow the
// dressed pair in list 6 (read back from the bytes), a count past the rows
// is refused and leaves the last one, and 0 gives the shipped list again.
TEST_F(EnemyPlacement, ExtraYardHumanoidsFollowTheDressedPairUntilTurnedOff) {
  setStage(100);
  const u32 dressed = u32(std::size(stagetool::kStageEnemyRows2));
  // The count is a setting held by the stage tool, and the dressed list reads it when it is built.
  // It therefore has to be set before the list is made.
  ASSERT_TRUE(stagetool::setExtraYardHumanoids(stagetool::kExtraYardMax));
  EXPECT_FALSE(stagetool::setExtraYardHumanoids(stagetool::kExtraYardMax + 1));
  std::vector<u8> bytes = stagetool::placementListFile(*stagetool::stageDressedEnemyList());
  // Set back as soon as the bytes are taken and before the checks that can end the test early.
  // Otherwise a failure there would leave the extra humanoids on for later tests, such as the
  // comparison with the stored seeds.
  ASSERT_TRUE(stagetool::setExtraYardHumanoids(0));
  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayout list;
  ASSERT_TRUE(list.load(&in));
  // The full maximum is expected, which also proves that the refused call for one more did not
  // disturb the accepted count.
  ASSERT_EQ(list.getSetInfoCount(), dressed + stagetool::kExtraYardMax);
  for (u32 n = 0; n < stagetool::kExtraYardMax; ++n) {
    // The extra rows start after the dressed ones, so extra row 0 sits at index dressed.
    const rLayout::SetInfo* entry = list.getSetInfo(dressed + n);
    EXPECT_STREQ(entry->mUnitClass.getText(), stagetool::kStageEnemyClass);
    auto* record = entry->mpInfo ? entry->mpInfo->castTo<cSetInfoEm10>() : nullptr;
    ASSERT_NE(record, nullptr) << n;
    EXPECT_EQ(record->mPosition.x, stagetool::kExtraYardRows[n].mPos[0]) << n;
    EXPECT_EQ(record->mPosition.z, stagetool::kExtraYardRows[n].mPos[2]) << n;
  }
  // A newly built list is needed here, since the one read back above was written while the extras
  // were on.
  EXPECT_EQ(stagetool::stageDressedEnemyList()->getSetInfoCount(), dressed);
}

}  // namespace enemyrecordtest
