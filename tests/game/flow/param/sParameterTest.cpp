// Parameter system: the tuning block, the lookups by class record and the
// key searches (checked against a plain scan of the same rows).
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <random>

#include "core/unit/cUnit.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameter.h"

namespace {

// Test classes: an enemy base found by its name, enemies and other kinds by
// their kind id words. Records that the weapon-group lookup must find are
// registered, under ids that no game class uses; the others stay unregistered.
class ParamTestEnemyBase : public cUnit {
  ZE_DTI_DECLARE(ParamTestEnemyBase)
};
class ParamTestEm10 : public ParamTestEnemyBase {
  ZE_DTI_DECLARE(ParamTestEm10)
};
class ParamTestEm45v2 : public ParamTestEnemyBase {
  ZE_DTI_DECLARE(ParamTestEm45v2)
};
class ParamTestEmNoRow : public ParamTestEnemyBase {
  ZE_DTI_DECLARE(ParamTestEmNoRow)
};
// Derives straight from cUnit, so no record named "uEnemy" lies on its parent chain. That is what
// sets it apart from the enemy classes above, since its id word equals that of ParamTestEm10.
class ParamTestPlayer : public cUnit {
  ZE_DTI_DECLARE(ParamTestPlayer)
};
class ParamTestWeapon : public cUnit {
  ZE_DTI_DECLARE(ParamTestWeapon)
};

}  // namespace

// The enemy classes below name this record as their parent. Its id word is 0, so the record's name
// is what marks them as enemies, and newInstance gives null because no test creates the base
// itself.
constinit ParamTestEnemyBase::DTIType ParamTestEnemyBase::DTI{"uEnemy", &cUnit::DTI, sizeof(ParamTestEnemyBase), 0, 0};
ZeObject* ParamTestEnemyBase::DTIType::newInstance() { return nullptr; }
// The id word holds the enemy id from bit 8 up and the variant in the low byte: 0x03001000 reads
// as id 0x10 variant 0, and 0x03004502 below as id 0x45 variant 2.
constinit ParamTestEm10::DTIType ParamTestEm10::DTI{"ParamTestEm10", &ParamTestEnemyBase::DTI, sizeof(ParamTestEm10),
                                                    0x03001000, 0};
ZeObject* ParamTestEm10::DTIType::newInstance() { return new ParamTestEm10; }
constinit ParamTestEm45v2::DTIType ParamTestEm45v2::DTI{"ParamTestEm45v2", &ParamTestEnemyBase::DTI,
                                                        sizeof(ParamTestEm45v2), 0x03004502, 0};
ZeObject* ParamTestEm45v2::DTIType::newInstance() { return new ParamTestEm45v2; }
// Id 0x10 again but variant 1, a pair with no row in the enemy table, so the level lookup has an
// enemy class and still finds nothing.
constinit ParamTestEmNoRow::DTIType ParamTestEmNoRow::DTI{"ParamTestEmNoRow", &ParamTestEnemyBase::DTI,
                                                          sizeof(ParamTestEmNoRow), 0x03001001, 0};
ZeObject* ParamTestEmNoRow::DTIType::newInstance() { return new ParamTestEmNoRow; }
// Same id and variant as an enemy row, but no enemy: its level is 0.
constinit ParamTestPlayer::DTIType ParamTestPlayer::DTI{"ParamTestPlayer", &cUnit::DTI, sizeof(ParamTestPlayer),
                                                        0x03001000, 0};
ZeObject* ParamTestPlayer::DTIType::newInstance() { return new ParamTestPlayer; }
ZE_DTI_DEFINE(ParamTestWeapon, cUnit, 0, 0x070143da)

namespace {
class ParamTestRecord final : public ZeObject {
  ZE_DTI_DECLARE(ParamTestRecord)
};
}  // namespace
// A weapon id past the weapon table, an item, an enemy and an object.
ZE_DTI_DEFINE_WITH(ParamTestRecord, &ZeObject::DTI, 0, 0x071900da, ZE_DTI_NONE)
namespace {
// One DTIType serves three more records, each with its own name and id word, because the
// weapon-group lookup starts from the id and needs no object of the class.
ParamTestRecord::DTIType sParamTestItem{"ParamTestItem", &ZeObject::DTI, 8, 0x07fe01da, 0};
ParamTestRecord::DTIType sParamTestEnemy{"ParamTestEnemy", &ZeObject::DTI, 8, 0x03fe00da, 0};
ParamTestRecord::DTIType sParamTestObject{"ParamTestObject", &ZeObject::DTI, 8, 0x06fe00da, 0};
// Objects at namespace scope are initialised in the order they are defined in a source file, so
// this array stays below the records it refers to.
ZeDTIRegistrar sParamTestRegistrars[] = {ZeDTIRegistrar(sParamTestItem), ZeDTIRegistrar(sParamTestEnemy),
                                         ZeDTIRegistrar(sParamTestObject)};
}  // namespace

TEST(Parameter, TuningBlockHoldsItsValueCountsByType) {
  // The included list becomes one long sum: each entry expands to the number of f32 values it
  // holds, and entries of other types to nothing. One F32, an F32 array of 4 and one vector would
  // give 0 +1 +4 +3 = 8. All six macros must be defined, even the empty ones, or an entry would be
  // left unexpanded.
  constexpr u32 f32Count = 0
#define GW_TUNE_S32(name, value)
#define GW_TUNE_U16(name, value)
#define GW_TUNE_F32(name, value) +1
#define GW_TUNE_S32_ARRAY(name, count, ...)
#define GW_TUNE_F32_ARRAY(name, count, ...) +count
#define GW_TUNE_VECTOR3(name, x, y, z) +3
#include "game/flow/param/sParameterTuning.inc"
#undef GW_TUNE_S32
#undef GW_TUNE_U16
#undef GW_TUNE_F32
#undef GW_TUNE_S32_ARRAY
#undef GW_TUNE_F32_ARRAY
#undef GW_TUNE_VECTOR3
      ;
  // The same list summed again for s32 values. The #undef lines above are needed first, since a
  // macro may not be redefined with a different body. U16 entries add to neither sum.
  constexpr u32 s32Count = 0
#define GW_TUNE_S32(name, value) +1
#define GW_TUNE_U16(name, value)
#define GW_TUNE_F32(name, value)
#define GW_TUNE_S32_ARRAY(name, count, ...) +count
#define GW_TUNE_F32_ARRAY(name, count, ...)
#define GW_TUNE_VECTOR3(name, x, y, z)
#include "game/flow/param/sParameterTuning.inc"
#undef GW_TUNE_S32
#undef GW_TUNE_U16
#undef GW_TUNE_F32
#undef GW_TUNE_S32_ARRAY
#undef GW_TUNE_F32_ARRAY
#undef GW_TUNE_VECTOR3
      ;
  // Adding or removing an f32 or s32 entry in the tuning list changes these sums, so the expected
  // counts must be changed along with it.
  EXPECT_EQ(f32Count, 282u);
  EXPECT_EQ(s32Count, 43u);
}

TEST(Parameter, TuningBlockTakesItsDefaultsAndComputesTwoValues) {
  sParameter parameter;
  EXPECT_EQ(sParameter::get(), &parameter);
  EXPECT_EQ(parameter.mValue001, 1);
  EXPECT_EQ(parameter.mKneeLifeCost, 100);
  EXPECT_EQ(parameter.mGroundRayReach, 100000.0f);
  EXPECT_EQ(parameter.mGroundRayLift, 40.0f);
  for (f32 v : parameter.mValue049) EXPECT_EQ(v, 1000.0f);
  EXPECT_EQ(parameter.mWallStickOnOffset1, ZeVector3(-30, 0, 61.2f));
  EXPECT_EQ(parameter.mWallStepOutOffset2, ZeVector3(-83, 0, 52));
  const s32 joints[4] = {3, 3, 1, 3};
  for (u32 i = 0; i < 4; ++i) EXPECT_EQ(parameter.mCharaJointNoA[i], joints[i]);
  EXPECT_EQ(parameter.mCharaJointNoB[3], 120);
  // Exact equality works because both sides come from the same f32 subtraction. The decimal
  // results below are rounded separately and so get a tolerance.
  EXPECT_EQ(parameter.mValue137, parameter.mValue135 - 0.003f);
  EXPECT_EQ(parameter.mValue141, parameter.mValue138 - 0.07f);
  EXPECT_NEAR(parameter.mValue137, 0.997f, 1e-6f);
  // Near 6.93 neighbouring f32 values lie about 4.8e-7 apart, so 1e-6 allows a difference of two
  // steps at most.
  EXPECT_NEAR(parameter.mValue141, 6.93f, 1e-6f);
  EXPECT_EQ(parameter.mValue157, 2);
  EXPECT_EQ(parameter.mValue182, 50);
  EXPECT_EQ(parameter.mKindValue[0], 0);
  EXPECT_EQ(parameter.mKindValue[20], 931);
  EXPECT_EQ(parameter.mKindValue[25], 70);
  EXPECT_EQ(parameter.mKindDist[3], 10000.0f);
  EXPECT_EQ(parameter.mValue325, 10.0f);
  EXPECT_EQ(parameter.mValue326, 5);
  // Characters 4 and 0xffff lie past the four joint entries and must still answer 3 instead of
  // reading beyond the array.
  struct Case {
    u32 mChara;
    s32 mWant;
  } cases[] = {{0, 3}, {2, 1}, {3, 3}, {4, 3}, {0xffff, 3}};
  for (const Case& c : cases) EXPECT_EQ(sParameter::getCharaValue(parameter.mCharaJointNoA, c.mChara), c.mWant);
}

TEST(Parameter, TheWeaponActionTuningHasItsDefaultsAndComesFromTheLiveSystem) {
  // Declared outside the block so that the address can still be compared after the parameter
  // system is gone. It must not be dereferenced there.
  const sParameter::WeaponActionTuning* live = nullptr;
  {
    sParameter parameter;
    const sParameter::WeaponActionTuning& t = parameter.mWeaponAction;
    // Same order as the defaults below, which are matched by position: index 7 pairs
    // mChangeSwapFrame with 8.0f. A new field needs an entry at the same place in both arrays.
    const f32 values[] = {t.mReadyLoopLength,      t.mReadyBeginCancelFrame,  t.mThrowReleaseFrame,
                          t.mReleaseFrame2,        t.mScopeOffFrame,          t.mShotFramesAutoFire,
                          t.mAutoFireInterval,     t.mChangeSwapFrame,        t.mChangeCancelFrame,
                          t.mChangeSwapFrameCover, t.mChangeCancelFrameCover, t.mChangeReadyShowFrame,
                          t.mChangeSwapFrameAlt,   t.mChangeReadyAimRate,     t.mCoverStepSpeed,
                          t.mKnifeSwapFrame,       t.mKnifeHideFrame};
    const f32 defaults[] = {41.0f, 0.0f,  11.0f, 30.0f, 30.0f, 20.0f, 0.2f, 8.0f, 20.0f,
                            18.0f, 18.0f, 15.0f, 12.0f, 0.8f,  1.3f,  9.0f, 10.0f};
    static_assert(std::size(values) == std::size(defaults));
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(values[i], defaults[i]) << i;
    live = &sParameter::weaponActionTuning();
    EXPECT_EQ(live, &parameter.mWeaponAction);
  }
  // Without a parameter system the readers take the compiled-in values.
  EXPECT_NE(&sParameter::weaponActionTuning(), live);
  EXPECT_EQ(sParameter::weaponActionTuning().mChangeSwapFrame, 8.0f);
}

TEST(Parameter, InstancePointerFollowsTheLiveSystem) {
  {
    // The constructor makes this object the live system and its destructor withdraws it, so the
    // inner block decides when get() turns null again.
    sParameter parameter;
    EXPECT_EQ(sParameter::get(), &parameter);
    EXPECT_EQ(parameter.getDTI(), &sParameter::DTI);
    EXPECT_STREQ(parameter.getDTI()->getName(), "sParameter");
  }
  EXPECT_EQ(sParameter::get(), nullptr);
}

TEST(Parameter, WeaponGroupAnswersByTheClassKind) {
  // The top byte alone does not settle the answer: the weapon and the item both start with 0x07,
  // yet only the weapon has a group. The last id belongs to no registered record and gives 0 as
  // well.
  struct Case {
    u32 mClassId;
    u32 mWant;
  } cases[] = {
      {0x070143da, sParameter::sWeaponTable[0x43].mWepGroup},  // a weapon class
      {0x071900da, 0},                                          // weapon id past the table
      {0x07fe01da, 0},                                          // another item
      {0x03fe00da, sParameter::kEnemyWepGroup},                 // an enemy
      {0x06fe00da, 0},                                          // an object
      {0x070102da, 0},                                          // no registered class
  };
  // A failed lookup answers 0, so the weapon case proves something only while its table row holds
  // another value.
  EXPECT_NE(sParameter::sWeaponTable[0x43].mWepGroup, 0u);
  for (const Case& c : cases) EXPECT_EQ(sParameter::getWepGroupOf(c.mClassId), c.mWant) << std::hex << c.mClassId;

  EXPECT_EQ(sParameter::getWepGroupOfUnit(nullptr), 0u);
  ParamTestWeapon* weapon = new ParamTestWeapon;
  EXPECT_EQ(sParameter::getWepGroupOfUnit(weapon), sParameter::sWeaponTable[0x43].mWepGroup);
  delete weapon;
}

TEST(Parameter, EnemyLevelNeedsAnEnemyClassAndARow) {
  sParameter parameter;
  EXPECT_EQ(parameter.getEnemyLevel(nullptr), 0u);
  // The units are created here and deleted in the loop. The check there is an EXPECT, which
  // carries on after a failure, so each unit still reaches its delete.
  struct Case {
    const char* mpWhat;
    cUnit* mpUnit;
    u32 mWant;
  } cases[] = {{"enemy 0x10 variant 0", new ParamTestEm10, 3},
               {"enemy 0x45 variant 2", new ParamTestEm45v2, 5},
               {"enemy without a row", new ParamTestEmNoRow, 0},
               {"not an enemy", new ParamTestPlayer, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(parameter.getEnemyLevel(c.mpUnit), c.mWant) << c.mpWhat;
    delete c.mpUnit;
  }
}

TEST(Parameter, MapTableNoRemapsInventorySlotsZeroToEight) {
  sParameter parameter;
  // The cases sit on both edges of the range: 0 and 8 give way to the second argument, while -1
  // and 9 come back unchanged.
  struct Case {
    s32 mA, mB, mWant;
  } cases[] = {{9, 5, 9}, {-1, 5, -1}, {8, 5, 5}, {0, 7, 7}, {11, 2, 11}};
  for (const Case& c : cases) EXPECT_EQ(parameter.mapTableNo(c.mA, c.mB), c.mWant) << c.mA;
}

TEST(Parameter, KeySearchesFindTheFirstMatchingRowOrNone) {
  // Both keys must match at full width. Id 0x45 has variants 0 and 2 but not 1; variant 0x100
  // would pass for 0 if cut to a byte, and id 0x10010 for 0x10 if cut to 16 bits.
  struct EnemyCase {
    u32 mId, mVariant;
    s32 mRow;  // -1: none
  } enemies[] = {{0x10, 0, 0}, {0x71, 0, 49}, {0x45, 0, 30}, {0x45, 2, 31}, {0x45, 1, -1},
                 {0, 0, 50},   // the first empty row: a row, not none
                 {0x10, 0x100, -1}, {0x10010, 0, -1}, {0xffffffff, 0xffffffff, -1}};
  for (const EnemyCase& c : enemies) {
    const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo(c.mId, c.mVariant);
    // Comparing addresses rather than contents tells the first of several equal rows from the
    // later ones.
    EXPECT_EQ(row, c.mRow < 0 ? nullptr : &sParameter::sEnemyTable[c.mRow]) << std::hex << c.mId << " " << c.mVariant;
  }
  EXPECT_EQ(sParameter::findEnemyInfo(0, 0)->mDebugName, nullptr);
  EXPECT_EQ(sParameter::findEnemyInfo(0x10, 0)->mEmLevel, 3u);

  // Rows 17 to 21 fall in the third group of eight, so these keys also test hits beyond the first
  // group.
  struct PlayerCase {
    u32 mId, mCostume;
    s32 mRow;
  } players[] = {{0, 0, 0}, {0, 7, 20}, {1, 7, 21}, {134, 0, 18}, {4, 0, 19}, {3, 1, 17}, {1, 8, -1}, {5, 0, -1}};
  for (const PlayerCase& c : players)
    EXPECT_EQ(sParameter::findPlayerInfo(c.mId, c.mCostume),
              c.mRow < 0 ? nullptr : &sParameter::sPlayerTable[c.mRow])
        << c.mId << " " << c.mCostume;

  struct StageCase {
    u32 mStage;
    f32 mMag;  // 0: none
  } stages[] = {{200, 1.6f}, {999, 0}, {0, 1.0f}, {39, 1.0f}, {40, 0}, {103, 3.0f}, {207, 0.7f},
                {302, 0.7f}, {500, 2.0f}, {511, 3.0f}, {512, 1.0f}, {513, 0}};
  for (const StageCase& c : stages) {
    const sParameter::STAGE_INFO_STRUCT* row = sParameter::findStageInfo(c.mStage);
    if (c.mMag == 0) {
      EXPECT_EQ(row, nullptr) << c.mStage;
      continue;
    }
    // ASSERT leaves the test on a null row, before the lines below read through it.
    ASSERT_NE(row, nullptr) << c.mStage;
    EXPECT_EQ(row->mStageNo, c.mStage);
    EXPECT_EQ(row->mLaserLengthMagCov, c.mMag) << c.mStage;
    EXPECT_EQ(row->mLaserLengthMagAsl, c.mMag) << c.mStage;
  }
}

TEST(Parameter, StorySectionOfAProgressNumber) {
  // A section runs from its own number up to, but not including, the next row's: 1099 is still in
  // row 0 and 1100 opens row 1. Row 2 starts at 1120, so 1150 falls in it. From 65535 on the
  // answer is 120, meaning none, and the row is null.
  struct Case {
    u32 mProgress, mIndex;
  } cases[] = {{0, 0}, {1099, 0}, {1100, 1}, {1150, 2}, {11600, 117}, {39999, 117},
               {40000, 118}, {65534, 118}, {65535, 120}, {0xffffffff, 120}};
  for (const Case& c : cases) {
    EXPECT_EQ(sParameter::findScenoIndex(c.mProgress), c.mIndex) << c.mProgress;
    const sParameter::SCENO_INFO_STRUCT* row = sParameter::findScenoInfo(c.mProgress);
    EXPECT_EQ(row, c.mIndex == 120 ? nullptr : &sParameter::sScenoTable[c.mIndex]) << c.mProgress;
  }
  EXPECT_EQ(sParameter::findScenoInfo(1150)->mSceNo, 1120u);
}

TEST(Parameter, LiveStorySectionFollowsTheLiveProgressNumber) {
  EXPECT_EQ(sParameter::getScenoIndex(), sParameter::kScenoNone);  // no information manager
  EXPECT_EQ(sParameter::getScenoInfo(), nullptr);
  sInfoMan info;
  // A reference into the live information, so each assignment in the loop is what the next
  // getScenoIndex call reads. The value -1 becomes 0xffffffff as u32 and so finds no section.
  s32& progress = info.getLiveGameInfo().mProgress.mProgress;
  struct Case {
    s32 mProgress;
    u32 mIndex;
  } cases[] = {{0, 0}, {1100, 1}, {1150, 2}, {40000, 118}, {65535, 120}, {-1, 120}};
  for (const Case& c : cases) {
    progress = c.mProgress;
    EXPECT_EQ(sParameter::getScenoIndex(), c.mIndex) << c.mProgress;
    EXPECT_EQ(sParameter::getScenoInfo(), sParameter::findScenoInfo(u32(c.mProgress))) << c.mProgress;
  }
}

// The first row of `table` that `matches` accepts, or null: the plain scan
// the key searches are checked against.
template <typename Row, size_t N, typename Match>
const Row* firstRowWhere(const Row (&table)[N], Match matches) {
  // The loop variable has to be a reference: its address is returned and compared with the address
  // the search gives, which a copy would not match.
  for (const Row& row : table)
    if (matches(row)) return &row;
  return nullptr;
}

// The eight-at-a-time searches answer what a plain scan from row 0 answers.
TEST(Parameter, KeySearchesAgreeWithAPlainScanOnSeededKeys) {
  // The seed is fixed and the standard defines the output of mt19937, so every run tries the same
  // keys and a failure can be repeated.
  std::mt19937 random(0x5eed23);
  // Half the draws return the row's own key, a quarter a small number and a quarter any 32-bit
  // value. With a bound of 0x100, a drawn 0x12345 becomes 0x45. Both numbers are drawn on every
  // call, so each call moves the generator on by the same amount.
  auto pick = [&](u32 pickFrom, u32 otherwiseBelow) {
    const u32 choice = random() % 4;
    const u32 value = random();
    return choice == 0 ? value : choice == 1 ? value % otherwiseBelow : pickFrom;
  };
  for (u32 i = 0; i < 4000; ++i) {
    const u32 enemyRow = random() % sParameter::kEnemyRows;
    const u32 enemyId = pick(sParameter::sEnemyTable[enemyRow].mId, 0x100);
    // Picked apart from the id, so a real id often meets a variant from elsewhere. Both keys come
    // from the chosen row in about a quarter of the rounds, which keeps hits frequent.
    const u32 enemyVariant = pick(sParameter::sEnemyTable[enemyRow].mType, 4);
    const sParameter::ENEMY_INFO_STRUCT* enemyWant = firstRowWhere(
        sParameter::sEnemyTable, [&](const auto& row) { return row.mId == enemyId && row.mType == enemyVariant; });
    ASSERT_EQ(sParameter::findEnemyInfo(enemyId, enemyVariant), enemyWant) << enemyId << " " << enemyVariant;

    const u32 playerRow = random() % sParameter::kPlayerRows;
    const u32 playerId = pick(sParameter::sPlayerTable[playerRow].mId, 8);
    const u32 playerCostume = pick(sParameter::sPlayerTable[playerRow].mType, 9);
    const sParameter::PLAYER_INFO_STRUCT* playerWant = firstRowWhere(
        sParameter::sPlayerTable, [&](const auto& row) { return row.mId == playerId && row.mType == playerCostume; });
    ASSERT_EQ(sParameter::findPlayerInfo(playerId, playerCostume), playerWant) << playerId << " " << playerCostume;

    const u32 stageRow = random() % sParameter::kStageRows;
    const u32 stageNo = pick(sParameter::sStageTable[stageRow].mStageNo, 600);
    const sParameter::STAGE_INFO_STRUCT* stageWant =
        firstRowWhere(sParameter::sStageTable, [&](const auto& row) { return row.mStageNo == stageNo; });
    ASSERT_EQ(sParameter::findStageInfo(stageNo), stageWant) << stageNo;

    const u32 sceRow = random() % sParameter::kScenoRows;
    // The bound of 70000 lies above 65535, so small draws also reach the numbers past the last
    // section.
    const u32 progress = pick(sParameter::sScenoTable[sceRow].mSceNo, 70000);
    u32 sceWant = sParameter::kScenoNone;
    // Each step reads the row after r, so the loop stops one row early. The last row can therefore
    // never be the answer; its number just ends the section before it.
    for (u32 r = 0; r + 1 < sParameter::kScenoRows; ++r)
      if (sParameter::sScenoTable[r].mSceNo <= progress && progress < sParameter::sScenoTable[r + 1].mSceNo) {
        sceWant = r;
        break;
      }
    ASSERT_EQ(sParameter::findScenoIndex(progress), sceWant) << progress;
  }
}
