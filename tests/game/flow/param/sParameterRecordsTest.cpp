// Parameter record classes: their class records, exact property lists (names
// with their tabs, types, attributes, group order) and value constructors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/math/ZeCrc.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/param/sParameter.h"

namespace {

// Builds parameter records, lets each register its properties into a ZePropertyList, and compares
// the list row by row with a table written in the test. The helpers below do the comparing and
// pick out group titles, while longer records are checked by titles, totals and samples instead of
// a full table. The properties point into the record that registered them, so a record has to stay
// alive while its list is read or written. The last tests leave the lists aside and check what the
// constructors store.
struct ParamPropLine {
  // Compared as a whole string, so trailing tabs must be written out exactly.
  const char* mpName;
  u16 mType;
  // Expected attribute bits without the array bit, which expectParamProps() masks out before
  // comparing.
  u16 mAttr;
};

// Copies the row pointers in index order so that tests can loop over them; a row's position here
// equals its getAt() index.
std::vector<const ZeProperty*> paramPropsOf(ZePropertyList& list) {
  std::vector<const ZeProperty*> out;
  for (u32 i = 0; i < list.count(); ++i) out.push_back(list.getAt(i));
  return out;
}

void expectParamProps(ZePropertyList& list, const std::vector<ParamPropLine>& want) {
  // Must stop here on a mismatch, as the loop would otherwise index past the shorter list. A fatal
  // assertion leaves only this helper, so the calling test goes on with its later checks.
  ASSERT_EQ(list.count(), want.size());
  for (u32 i = 0; i < want.size(); ++i) {
    const ZeProperty* p = list.getAt(i);
    EXPECT_STREQ(p->mpName, want[i].mpName) << "property " << i;
    EXPECT_EQ(p->mType, want[i].mType) << "property " << i << " " << want[i].mpName;
    // The array bit is removed so that array members can share these tables; tests that care about
    // it compare mAttribute directly.
    EXPECT_EQ(p->mAttribute & ~ZeProperty::kAttrArray, want[i].mAttr) << "property " << i << " " << want[i].mpName;
  }
}

// Titles of the group markers in list order.
std::vector<std::string> paramGroupTitles(ZePropertyList& list) {
  std::vector<std::string> titles;
  for (const ZeProperty* p : paramPropsOf(list))
    if (p->mType == ZeProperty::kGroup) titles.push_back(p->mpName);
  // End markers have their own type and are skipped, so nested groups appear simply in the order
  // they open.
  return titles;
}

// Short names keep the tables readable. In them an opening row carries the group title and
// attribute 6, an end row an empty name and attribute 2.
constexpr u16 kG = ZeProperty::kGroup;
constexpr u16 kE = ZeProperty::kGroupEnd;

}  // namespace

TEST(ParameterRecords, EveryRecordClassIsRegisteredUnderItsNameAndCreatesItsClass) {
  const char* names[] = {"sParameter::ENEMY_INFO_STRUCT", "sParameter::ITEM_INFO_STRUCT",
                         "sParameter::ITEM_EQUIP_OFS_INFO_STRUCT", "sParameter::PLAYER_INFO_STRUCT", "HIT_PARAM",
                         "sParameter::EX_ATTACK_STRUCT", "sParameter::STAGE_INFO_STRUCT",
                         "sParameter::SCENO_INFO_STRUCT", "sParameter::RANGE_PARAM", "sParameter::WEAPON_INFO_STRUCT",
                         "sParameter::WEAPON_MOUSE_AIM_STRUCT", "sParameter::LEVEL_PARAM_F",
                         "sParameter::LEVEL_PARAM_S", "sParameter::WEAPON_LEVEL_STRUCT"};
  for (const char* name : names) {
    ZeDTI* record = ZeDTI::findByName(name, &ZeObject::DTI);
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->getParent(), &ZeObject::DTI) << name;
    EXPECT_EQ(record->getFlags(), 0) << name;
    // Without an explicit id a class gets the hash of its name with the top bit cleared, so a hash
    // of 0x80000001 would become id 1. Renaming a record class therefore changes its id.
    EXPECT_EQ(record->getId(), ZeCrc::hashString(name) & 0x7fffffffu) << name;  // no explicit id
    ZeObject* object = record->newInstance();
    ASSERT_NE(object, nullptr) << name;
    // Proves that the factory behind the name builds that very class, not just some ZeObject. The
    // test owns the new instance and deletes it through the base pointer.
    EXPECT_EQ(object->getDTI(), record) << name;
    delete object;
  }
  ZeDTI* system = ZeDTI::findByName("sParameter", &ZeObject::DTI);
  ASSERT_NE(system, nullptr);
  // The enclosing class derives from cSystem, unlike the records nested in it, which sit directly
  // below ZeObject.
  EXPECT_EQ(system->getParent(), &cSystem::DTI);
}

TEST(ParameterRecords, EnemyRecordRegistersTabbedNamesSoThePlainNameFindsNothing) {
  sParameter::ENEMY_INFO_STRUCT row("", 0x10, 0, 3, 4, 0, false, false, 700, 1000, 300, 500, 2, 5, 1, 3, 4, 0);
  ZePropertyList list;
  row.registerProperties(&list);
  expectParamProps(list, {{"ENEMY_INFO_STRUCT", kG, 6},
                          {"mDebugName\t\t", ZeProperty::kCString, 3},
                          {"mId\t\t\t\t", ZeProperty::kU32, 0},
                          {"mType\t\t\t", ZeProperty::kU32, 0},
                          {"mLookJointNo\t\t", ZeProperty::kS32, 0},
                          {"mKnifeJointNo\t", ZeProperty::kS32, 0},
                          {"mbPathCut\t\t", ZeProperty::kBool, 0},
                          {"mbAway\t\t\t", ZeProperty::kBool, 0},
                          {"mDistAwayStCov\t", ZeProperty::kF32, 0},
                          {"mDistAwayEdCov\t", ZeProperty::kF32, 0},
                          {"mDistAwayStAsl\t", ZeProperty::kF32, 0},
                          {"mDistAwayEdAsl\t", ZeProperty::kF32, 0},
                          {"mEmLevel\t\t\t", ZeProperty::kU32, 0},
                          {"mWeak[0]\t\t\t", ZeProperty::kU32, 0},
                          {"mWeak[1]\t\t\t", ZeProperty::kU32, 0},
                          {"mWeak[2]\t\t\t", ZeProperty::kU32, 0},
                          {"mWeak[3]\t\t\t", ZeProperty::kU32, 0},
                          {"mWeak[4]\t\t\t", ZeProperty::kU32, 0},
                          {"mWeak[5]\t\t\t", ZeProperty::kU32, 0},
                          {"", kE, 2}});
  // Lookup matches the full registered name, tabs included. Anything that searches for this member
  // must pass all four tabs.
  EXPECT_EQ(list.findByName("mId"), nullptr);
  ZeProperty* id = list.findByName("mId\t\t\t\t");
  ASSERT_NE(id, nullptr);
  // The value comes straight from the row, where the constructor's second argument, 0x10, was
  // stored.
  EXPECT_EQ(id->getU32(), 0x10u);
  // The properties address the row's own members.
  ASSERT_TRUE(list.findByName("mWeak[3]\t\t\t")->setU32(9));
  EXPECT_EQ(row.mWeak[3], 9u);
  ASSERT_TRUE(list.findByName("mDistAwayEdAsl\t")->setF32(450.0f));
  // Unused
  EXPECT_EQ(row.mDistAwayEdAsl, 450.0f);
}

TEST(ParameterRecords, PlayerStageAndSectionRecordsCarryTheirTabs) {
  sParameter::PLAYER_INFO_STRUCT player;
  ZePropertyList list;
  player.registerProperties(&list);
  expectParamProps(list, {{"PLAYER_INFO_STRUCT", kG, 6},
                          {"mId\t\t\t", ZeProperty::kU32, 0},
                          {"mType\t\t", ZeProperty::kU32, 0},
                          {"mLife\t\t", ZeProperty::kS32, 0},
                          {"mLifeMax\t\t", ZeProperty::kS32, 0},
                          {"mSex\t\t\t", ZeProperty::kU8, 0},
                          {"mScale\t\t", ZeProperty::kF32, 0},
                          {"mHandType\t", ZeProperty::kU8, 0},
                          {"mpItemWork\t", ZeProperty::kClassRef, 0},
                          {"mNumItemWork\t", ZeProperty::kS32, 0},
                          {"", kE, 2}});
  // Empties the list before the next record registers. Otherwise the 11 player rows would stay in
  // front and the stage check would count 16 rows instead of 5.
  list.clear();
  sParameter::STAGE_INFO_STRUCT stage;
  stage.registerProperties(&list);
  expectParamProps(list, {{"STAGE_INFO_STRUCT", kG, 6},
                          {"mStageNo\t\t\t\t", ZeProperty::kU32, 0},
                          {"mLaserLengthMagCov\t", ZeProperty::kF32, 0},
                          {"mLaserLengthMagAsl\t", ZeProperty::kF32, 0},
                          {"", kE, 2}});
  list.clear();
  sParameter::SCENO_INFO_STRUCT section;
  section.registerProperties(&list);
  expectParamProps(list, {{"SCENO_INFO_STRUCT", kG, 6},
                          {"mSceNo\t\t", ZeProperty::kU32, 0},
                          {"mAttackMode\t", ZeProperty::kU32, 0},
                          {"mKeepMode\t", ZeProperty::kU32, 0},
                          {"mBombMode\t", ZeProperty::kU32, 0},
                          {"", kE, 2}});
}

TEST(ParameterRecords, MeleeRecordStartsWithItsDebugNameOutsideAnyGroup) {
  sParameter::EX_ATTACK_STRUCT row;
  ZePropertyList list;
  row.registerProperties(&list);
  // Guards the getAt(0) calls that follow, which need at least one row.
  ASSERT_GT(list.count(), 0u);
  EXPECT_STREQ(list.getAt(0)->mpName, "DebugName");
  EXPECT_EQ(list.getAt(0)->mType, ZeProperty::kCString);
  // The same attribute value as the debug names in the enemy and weapon level tables.
  EXPECT_EQ(list.getAt(0)->mAttribute, 3);
  EXPECT_EQ(paramGroupTitles(list), (std::vector<std::string>{"Knife", "MotionNo", "Hosei", "Effect", "HitNo", "Homing",
                                                               "Blow", "KillCnt", "Se"}));
  // 1 name + 35 members + 9 groups with their ends; the list ends on a group end.
  EXPECT_EQ(list.count(), 1u + 35u + 18u);
  // Together with the first row this fixes both ends of the list: the debug name stands before the
  // first group, and nothing follows the last group's end.
  EXPECT_EQ(list.getNewest()->mType, kE);
  struct Named {
    const char* mpName;
    u16 mType;
  } named[] = {{"bFixHandRight\t", ZeProperty::kBool}, {"bHoseiPl2Partner\t", ZeProperty::kBool},
               {"PosPl\t\t\t", ZeProperty::kVector3}, {"HitParam\t\t\t", ZeProperty::kU32},
               {"mAngYHoming\t\t", ZeProperty::kF32}, {"mFrameKillCnt\t", ZeProperty::kF32},
               {"VibNo\t\t\t", ZeProperty::kU32}};
  for (const Named& n : named) {
    // The sample names include their tabs; the plain "VibNo" after the loop finds nothing,
    // although the tabbed one does.
    const ZeProperty* p = list.findByName(n.mpName);
    ASSERT_NE(p, nullptr) << n.mpName;
    EXPECT_EQ(p->mType, n.mType) << n.mpName;
  }
  EXPECT_EQ(list.findByName("VibNo"), nullptr);
}

TEST(ParameterRecords, WeaponRecordListsVibBeforeRecoilAndLeavesTwoMembersOut) {
  sParameter::WEAPON_INFO_STRUCT row;
  ZePropertyList list;
  row.registerProperties(&list);
  EXPECT_EQ(paramGroupTitles(list),
            (std::vector<std::string>{"WEAPON_INFO_STRUCT", "Attack", "Mode", "Reload", "Cartridge", "Ready", "Laser",
                                      "Etc", "Aim", "Effect", "Carry", "Range", "Vib", "Recoil", "MouseAim"}));
  // Every group is closed; the outer one last.
  u32 depth = 0, maxDepth = 0;
  for (const ZeProperty* p : paramPropsOf(list)) {
    // The depth is raised before it is compared, so the outer group counts as 1 and a group inside
    // it as 2.
    if (p->mType == kG) maxDepth = std::max(maxDepth, ++depth);
    if (p->mType == kE) {
      // Checked before the decrement because depth is unsigned: an end without an open group would
      // wrap to a huge value instead of going negative.
      ASSERT_GT(depth, 0u);
      --depth;
    }
  }
  EXPECT_EQ(depth, 0u);
  // Exactly two levels: the outer group holds all the others, and none of those contains a further
  // group.
  EXPECT_EQ(maxDepth, 2u);
  EXPECT_EQ(list.getNewest()->mType, kE);
  // The debug name sits in the outer group; the two ranges are embedded records.
  EXPECT_STREQ(list.getAt(1)->mpName, "mDebugName");
  const ZeProperty* range = list.findByName("mRange");
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->mType, ZeProperty::kClass);
  // The property stores the address of the embedded record as a ZeObject pointer, so the member is
  // converted to that base before the comparison.
  EXPECT_EQ(range->mpValue, static_cast<ZeObject*>(&row.mRange));
  // 43 named members, 15 groups and their ends, the debug name.
  EXPECT_EQ(list.count(), 1u + 42u + 30u);
  // The further reload frame and the second-copy flag have no property.
  for (const ZeProperty* p : paramPropsOf(list)) {
    // Compares addresses rather than names, so either member would be noticed even if it were
    // registered under some other name.
    EXPECT_NE(p->mpValue, static_cast<void*>(&row.mFrameReloadSub)) << p->mpName;
    EXPECT_NE(p->mpValue, static_cast<void*>(&row.mbSecondCopy)) << p->mpName;
  }
  EXPECT_STREQ(list.findByName("mRecoilShock")->mpName, "mRecoilShock");
}

TEST(ParameterRecords, LevelRecordsAndTheLevelRowRegisterAsTheyNest) {
  sParameter::WEAPON_LEVEL_STRUCT row;
  ZePropertyList list;
  row.registerProperties(&list);
  // Only the debug name sits inside the group. The eight columns follow its end as one
  // embedded-record row each, giving 11 rows; their own values are not expanded into this list.
  expectParamProps(list, {{"WEAPON_LEVEL_STRUCT", kG, 6},
                          {"mDebugName", ZeProperty::kCString, 3},
                          {"", kE, 2},
                          {"mPower", ZeProperty::kClass, 0},
                          {"mFireSpeed", ZeProperty::kClass, 0},
                          {"mReloadSpeed", ZeProperty::kClass, 0},
                          {"mBullletMax", ZeProperty::kClass, 0},
                          {"mCritical", ZeProperty::kClass, 0},
                          {"mThrough", ZeProperty::kClass, 0},
                          {"mRange", ZeProperty::kClass, 0},
                          {"mScope", ZeProperty::kClass, 0}});
  // Casting the stored address back to ZeObject is valid because class properties keep a ZeObject
  // pointer. The lookup needs the member's exact spelling, with three l's.
  ZeObject* capacity = static_cast<ZeObject*>(list.findByName("mBullletMax")->mpValue);
  EXPECT_STREQ(capacity->getDTI()->getName(), "sParameter::LEVEL_PARAM_S");
  EXPECT_STREQ(static_cast<ZeObject*>(list.findByName("mScope")->mpValue)->getDTI()->getName(),
               "sParameter::LEVEL_PARAM_F");

  struct Case {
    ZeObject* mpRecord;
    const char* mpGroup;
    u16 mType;
    u32 mCount;
  } cases[] = {{&row.mPower, "LEVEL_PARAM_F", ZeProperty::kF32, 14},
               {&row.mBullletMax, "LEVEL_PARAM_S", ZeProperty::kS32, 14}};
  sParameter::RANGE_PARAM range;
  Case rangeCase = {&range, "RANGE_PARAM", ZeProperty::kF32, 2};
  // Each record gets a new list, so its rows start at index 0 and the value array is always row 1.
  for (const Case& c : {cases[0], cases[1], rangeCase}) {
    ZePropertyList inner;
    c.mpRecord->registerProperties(&inner);
    expectParamProps(inner, {{c.mpGroup, kG, 6}, {"mD", c.mType, 0}, {"", kE, 2}});
    // Checked on its own because expectParamProps() masks this bit out. The whole array is one
    // row, with its length given by getCount(): 14 for the level curves and 2 for the range.
    EXPECT_EQ(inner.getAt(1)->mAttribute, ZeProperty::kAttrArray) << c.mpGroup;
    EXPECT_EQ(inner.getAt(1)->getCount(), c.mCount) << c.mpGroup;
  }
}

TEST(ParameterRecords, DefaultLevelRowReadsZeroEverywhere) {
  const sParameter::WEAPON_LEVEL_STRUCT row;
  // A default row has a null debug name, whereas the value constructor keeps the empty string
  // passed to it, so code reading the name must allow for both.
  EXPECT_EQ(row.mDebugName, nullptr);
  for (const sParameter::LEVEL_PARAM_F* column :
       {&row.mPower, &row.mFireSpeed, &row.mReloadSpeed, &row.mCritical, &row.mThrough, &row.mRange, &row.mScope})
    for (f32 v : column->mD) EXPECT_EQ(v, 0.0f);
  for (s32 v : row.mBullletMax.mD) EXPECT_EQ(v, 0);
}

TEST(ParameterRecords, LevelCurvesFillTheirTailsAndRowsCopyTheirCurves) {
  using F = sParameter::LEVEL_PARAM_F;
  using S = sParameter::LEVEL_PARAM_S;
  F power(150, 170, 190.5f);
  S capacity(10, 13);
  EXPECT_EQ(power.mD[2], 190.5f);
  // The tail depends on the type: values left out are 1 in a float curve but 0 in an integer one.
  // The default constructor differs again, leaving float curves at 0.
  for (u32 i = 3; i < 14; ++i) EXPECT_EQ(power.mD[i], 1.0f) << i;
  for (u32 i = 2; i < 14; ++i) EXPECT_EQ(capacity.mD[i], 0) << i;
  // One given value of 1 plus the tail of ones makes a curve that is 1 at all 14 levels.
  const F filler(1);
  sParameter::WEAPON_LEVEL_STRUCT row("", power, filler, filler, capacity, filler, filler, filler, filler);
  // The row owns copies: the source curves may change afterwards.
  power.mD[0] = -1.0f;
  capacity.mD[1] = -1;
  // Still 150 after the source was set to -1, which shows that the row holds its own array and not
  // a reference to the argument.
  EXPECT_EQ(row.mPower.mD[0], 150.0f);
  EXPECT_EQ(row.mBullletMax.mD[1], 13);
  EXPECT_STREQ(row.mDebugName, "");
  // A copy keeps its own class.
  EXPECT_EQ(row.mPower.getDTI(), &F::DTI);
  EXPECT_EQ(row.mBullletMax.getDTI(), &S::DTI);
}

TEST(ParameterRecords, WeaponConstructorStoresEveryMemberInOrder) {
  // Every vector has different components, so storing one in a neighbouring member would show up
  // in the comparisons below.
  const ZeVector3 a(1, 2, 3), b(4, 5, 6), c(7, 8, 9), d(10, 11, 12), e(13, 14, 15), f(16, 17, 18), g(19, 20, 21),
      h(22, 23, 24);
  const sParameter::RANGE_PARAM range(300, 600), decay(1, 1);
  const sParameter::WEAPON_INFO_STRUCT w("", 2, 5000, 3, 4, 5, 0x201, 62, 70, 102, 64, 2, a, b, c, d, 0.2f, 10, true,
                                         11, -10, 6, 7, true, 1.7f, 62.5f, 71.6f, 1.1f, 1.2f, 0.7f, 4, 8, 9, 10, true,
                                         e, f, g, h, range, decay, 11, 12, true, 8);
  EXPECT_EQ(w.mHitParamNo, 2u);
  EXPECT_EQ(w.mReloadMode, 5u);
  // Stored by the constructor although the class registers no property for it, so this check is
  // the one that covers its value. The same holds for mbSecondCopy.
  EXPECT_EQ(w.mFrameReloadSub, 102.0f);
  EXPECT_EQ(w.mCartRotRnd, d);
  EXPECT_EQ(w.mCartDecayOrg, 0.2f);
  EXPECT_EQ(w.mFrameDispLaserFireAfter, -10.0f);
  EXPECT_EQ(w.mScopeType, 7u);
  EXPECT_TRUE(w.mbKnife);
  EXPECT_EQ(w.mBulrConv, 0.7f);
  EXPECT_EQ(w.mMuzzleEffType, 10u);
  EXPECT_EQ(w.mCarryAngleF, h);
  EXPECT_EQ(w.mRange.mD[1], 600.0f);
  EXPECT_EQ(w.mDecay.mD[0], 1.0f);
  EXPECT_EQ(w.mRange.getDTI(), &sParameter::RANGE_PARAM::DTI);
  // The constructor takes this value before mVibListNo, while the property list opens the Vib
  // group before Recoil. The two orders are separate and must not be derived from each other.
  EXPECT_EQ(w.mRecoilShock, 11u);
  EXPECT_EQ(w.mVibListNo, 12u);
  EXPECT_TRUE(w.mbSecondCopy);
  EXPECT_EQ(w.mMouseAimTblNo, 8u);
}
