// Enemy 22's unit: construction and rows, the placement record and its
// range rules, the frenzy permission, the damage rule, the hit bits, the
// keep-alive, the frame hooks, the item drop and the story marks.
#include "game/enemy/humanoid/em22/uEm22.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/em22/cEm22Action.h"
#include "game/enemy/intel/uEmIntel22.h"
#include "game/enemy/intel/uEmIntelScripted.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetEm22.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/view/model/uChainEx.h"
#include "resource/rMotionList.h"
#include "tests/game/enemy/IntelTestWorld.h"
#include "tests/game/pawn/work/ResourceRowFiles.h"

namespace em22unittest {
namespace {

// Units are made through the enemy manager inside a test world. The tests set the action, state or
// permission by hand and call one hook at a time instead of running frames.
class Em22 : public testing::Test {
protected:
  // Stage, progress and the main flag live in shared objects, not in the enemy. Without this
  // reset, stage 105 from one test would still steer item drops and story marks in the next.
  void TearDown() override {
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 0;
    sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = 0;
    if (cNoxMainState* main = cNoxMainState::get()) main->mSystemFlag = 0;
  }
  // Leaves the state and the action table as creation made them; a test that needs an active enemy
  // or built actions sets that up itself.
  uEm22* make() {
    auto* e = static_cast<uEm22*>(sEnemy::get()->create(&uEm22::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    return e;
  }
  inteltest::IntelTestWorld mWorld;
};

TEST_F(Em22, ConstructionValuesAndRows) {
  uEm22* e = make();
  EXPECT_EQ(e->getKindId(), 0x03002200u);
  EXPECT_EQ(e->mLife, 6500);
  EXPECT_EQ(e->mLifeMax, 6500);
  EXPECT_EQ(e->mScrAdj.mRadius, 40.0f);
  EXPECT_EQ(e->mScrAdj.mHeight, 100.0f);
  EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
  EXPECT_EQ(e->getScrAdjParam(1)[0], 50.0f);
  EXPECT_EQ(e->mAtkGroup, 6);
  EXPECT_EQ(e->mShrinkRegionNum, 8);
  EXPECT_EQ(e->mpShrinkTable[1], 0.7f);
  // The table has 8 regions, so index 7 is the last one.
  EXPECT_EQ(e->mpShrinkTable[7], 0.3f);
  EXPECT_EQ(e->mDieLieTime, 8.0f);
  EXPECT_EQ(e->mRanbuSetLife, 2000);
  EXPECT_EQ(e->mbKeySet, 1);
  ASSERT_NE(e->mpNet, nullptr);
  // The record object needs this link back to its enemy: without an owner it neither writes nor
  // reads.
  EXPECT_EQ(e->mpNet->mpOwner.get(), e);
  // Attack groups: node 1 with entries 0-3 of table 6.
  ASSERT_NE(e->mpAttackSetTable, nullptr);
  // Fatal on purpose, since the loop below indexes the lists by this count.
  ASSERT_EQ(e->mpAttackSetTable->mNum, 4u);
  const s32 values[4] = {15, 47, 15, 32};
  for (u32 g = 0; g < 4; ++g) {
    const uEnemy::AttackEntry* list = e->mpAttackSetTable->mppList[g];
    EXPECT_EQ(list[0].mNode, 1) << g;
    EXPECT_EQ(list[0].mParamNo, s32(g)) << g;
    EXPECT_EQ(list[0].mValue, values[g]) << g;
    // A negative node ends a list, so each group holds exactly one entry.
    EXPECT_LT(list[1].mNode, 0) << g;
    // Each group's entry is a row of table 6, so its strikes carry damage.
    const HIT_PARAM* row = HIT_PARAM::find(u32(uEnemy::makeAttackId(e->mAtkGroup, list[0].mParamNo)));
    // The find goes through the id built from group and entry number; a missing row would give a
    // null that the next line reads.
    ASSERT_NE(row, nullptr) << g;
    EXPECT_GT(row->AtckPoint, 0) << g;
  }
  // Group 6 stands in the upper half of the id and the entry in the lower, so this is the entry
  // after 3: the table ends with the four rows used above.
  EXPECT_EQ(HIT_PARAM::find(0x60004), nullptr);

  ASSERT_EQ(e->getResourceCount(), 12u);
  const uWork::ResourceRow* rows = e->getResourceTable();
  EXPECT_STREQ(rows[0].mpPath, "pawn\\em\\em22\\model\\em2200");
  EXPECT_EQ(rows[6].mpClass, &rMotionList::DTI);
  EXPECT_STREQ(rows[10].mpPath, "effect\\cef\\em\\em22");
  EXPECT_STREQ(rows[11].mpPath, "");

  // Valid action numbers are therefore 0 to 35, the same range the sync record accepts.
  ASSERT_EQ(e->getActionCount(), 36u);
  const uPawn::ActionRow* actions = e->getActionTable();
  const struct {
    u32 mNo;
    const char* mName;
    // The argument tells apart rows that share a class: cEm22ActWait serves action 0 with 0 and
    // action 2 with 2. Other rows, such as 12 or 35, pass 0 although their number is not 0.
    s32 mArg;
  } named[] = {{0, "cEm22ActWait", 0},          {2, "cEm22ActWait", 2},         {6, "cEm22ActTurn", 6},
               {11, "cEm22ActJump", 11},        {12, "cEm22ActSideJump", 0},    {13, "cEm22ActEngine", 0},
               {14, "cEm22ActBreakDoor", 0},    {19, "cEm22ActAtkCutting", 0},  {21, "cEm22ActAtkCutsDown", 0},
               {22, "cEm22ActAtkRanbu", 0},     {26, "cEm22ActDmgStaggers", 26}, {28, "cEm22ActDmgActBtn", 28},
               {30, "cEm22ActDmg", 30},         {32, "cEm22ActDieLie", 0},      {35, "cEm22ActGetup", 0}};
  for (const auto& n : named) {
    EXPECT_STREQ(actions[n.mNo].mpClass->getName(), n.mName) << n.mNo;
    EXPECT_EQ(actions[n.mNo].mArg, n.mArg) << n.mNo;
  }
  // Covers the rows not named above as well: whatever class a row has, it must derive from
  // cEm22Action.
  for (u32 i = 0; i < 36; ++i) EXPECT_TRUE(actions[i].mpClass->isKindOf(&cEm22Action::DTI)) << i;
}

TEST_F(Em22, PropertiesOfTheUnitAndThePlacementRecord) {
  uEm22* e = make();
  ZePropertyList unitList;
  e->registerProperties(&unitList);
  // A property is found by type and name together, so a changed type fails here just like a
  // changed name.
  const struct {
    u16 mType;
    const char* mName;
  } unitProps[] = {{ZeProperty::kF32, "mDieLieTime"},
                   {ZeProperty::kS16, "mRanbuSetLife"},
                   {ZeProperty::kBool, "mIsRanbu"},
                   {ZeProperty::kBool, "mIsRanbuOk"}};
  for (const auto& p : unitProps) EXPECT_NE(unitList.findProperty(p.mType, p.mName), nullptr) << p.mName;
  cSetInfoEm22 info;
  ZePropertyList list;
  info.registerProperties(&list);
  // The names are compared as text and have to stay as spelled, including "PatternNo" without the
  // leading m.
  const struct {
    u16 mType;
    const char* mName;
  } infoProps[] = {{ZeProperty::kF32, "mDieLieTime"}, {ZeProperty::kS16, "mRanbuSetLife"},
                   {ZeProperty::kBool, "mIsKeySet"},  {ZeProperty::kBool, "mForceSuper"},
                   {ZeProperty::kS32, "mSArg00"},     {ZeProperty::kU32, "mMontageNo"},
                   {ZeProperty::kU32, "PatternNo"}};
  for (const auto& p : infoProps) EXPECT_NE(list.findProperty(p.mType, p.mName), nullptr) << p.mName;
}

// The rising life is kept within 1 ... maximum life (0 would kill the rising
// enemy); a lying time that is not finite or negative becomes 8.0.
TEST_F(Em22, PlacementValuesAreBroughtIntoRange) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  // Zero is a valid lying time, while -1, not-a-number and both infinities fall back to 8.0. For
  // the life, 0 and -5 rise to 1, 32000 drops to 6500, and the end values 1 and 6500 pass
  // unchanged.
  const struct {
    f32 mLie;
    s16 mLife;
    f32 mLieOut;
    s16 mLifeOut;
  } cases[] = {{3.5f, 2500, 3.5f, 2500}, {0.0f, 1, 0.0f, 1},      {-1.0f, 0, 8.0f, 1}, {nan, -5, 8.0f, 1},
               {inf, 6500, 8.0f, 6500},  {-inf, 32000, 8.0f, 6500}};
  for (const auto& c : cases) {
    uEm22* e = make();
    cSetInfoEm22 info;
    info.mDieLieTime = c.mLie;
    info.mRanbuSetLife = c.mLife;
    // A new enemy has mbKeySet at 1, so false is the value that proves the field is copied.
    info.mIsKeySet = false;
    info.mForceSuper = true;
    info.mSArg00 = 3;
    info.PatternNo = 2;
    info.mMontageNo = 1;
    info.applyToUnit(e);
    EXPECT_EQ(e->mDieLieTime, c.mLieOut) << c.mLie;
    EXPECT_EQ(e->mRanbuSetLife, c.mLifeOut) << c.mLife;
    EXPECT_EQ(e->mbKeySet, 0);
    EXPECT_EQ(e->mbForceSuper, 1);
    EXPECT_EQ(e->SArg0, 3);
    EXPECT_EQ(e->mPatternNo, 2);
    EXPECT_EQ(e->mPlaceMontage, 1);
  }
}

TEST_F(Em22, FrenzyPermissionByPatternLevelsForceAndMainFlag) {
  sInfoMan::env().mpGameSys->mActiveMask = 0xf;
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 3;
  // computeRanbuOk is not handed the game, yet its answer changes with the levels set here, so it
  // reaches them through shared state. The object has to live until the last case has run.
  auto game = std::make_unique<aGame>();
  game->initRankPoints();
  // Pattern 1 depends on the levels: 3 and 7 allow the frenzy, 3 and 6 do not. Pattern 2 allows it
  // even at level 0, and pattern 0 needs the force byte. Main flag 2 overrules pattern, levels and
  // force alike, while flag 1 changes nothing.
  const struct {
    s32 mPattern;
    s32 mLevel0, mLevel1;
    u8 mForce;
    u32 mMainFlag;
    bool mOk;
  } cases[] = {
      {1, 3, 7, 0, 0, true},  {1, 3, 6, 0, 0, false}, {0, 3, 7, 0, 0, false}, {2, 0, 0, 0, 0, true},
      {0, 0, 0, 1, 0, true},  {2, 0, 0, 1, 2, false}, {1, 3, 7, 1, 2, false}, {2, 0, 0, 0, 1, true},
  };
  for (const auto& c : cases) {
    game->setPlayerLevel(0, c.mLevel0);
    game->setPlayerLevel(1, c.mLevel1);
    // Slots 2 and 3 are held at 0 so that only the first two levels differ between cases.
    game->setPlayerLevel(2, 0);
    game->setPlayerLevel(3, 0);
    cNoxMainState::get()->mSystemFlag = c.mMainFlag;
    uEm22* e = make();
    e->mPatternNo = c.mPattern;
    e->mbForceSuper = c.mForce;
    EXPECT_EQ(e->computeRanbuOk(), c.mOk) << c.mPattern << " " << c.mLevel1 << " " << int(c.mForce) << " "
                                         << c.mMainFlag;
  }
}

TEST_F(Em22, DamageRuleOverTheAttackWords) {
  // Bit 0x4000000 doubles the points: 100 becomes 200. Bit 0x8000 replaces them with the maximum
  // life, adds 0x10000000 to the first word and gives result 2. Bit 0x2 of the third word gives
  // result 1 and wins over that 2, but leaves the raised points and the added bit in place.
  const struct {
    s32 mPoints;
    u32 mA1, mA3;
    s32 mPointsOut;
    u32 mA1Out;
    s32 mResult;
  } cases[] = {
      {100, 0, 0, 100, 0, 0},
      {100, 0x4000000, 0, 200, 0x4000000, 0},
      // The instant kill comes after the doubling: the maximum life wins.
      {100, 0x4000000 | 0x8000, 0, 6500, 0x14008000, 2},
      {100, 0x8000, 0, 6500, 0x10008000, 2},
      {100, 0, 0x2, 100, 0, 1},
      {100, 0x8000, 0x2, 6500, 0x10008000, 1},
  };
  for (const auto& c : cases) {
    // Points and first word are changed in place, so each case works on fresh copies of its row.
    s32 points = c.mPoints;
    u32 a1 = c.mA1;
    s32 result = 0;
    uEm22::adjustDamage(points, a1, c.mA3, &result, 6500);
    EXPECT_EQ(points, c.mPointsOut) << std::hex << c.mA1;
    EXPECT_EQ(a1, c.mA1Out) << std::hex << c.mA1;
    EXPECT_EQ(result, c.mResult) << std::hex << c.mA1;
  }
}

TEST_F(Em22, HitBitsShrinkAndReactionByRecord) {
  using In = uEm22::HitInput;
  // The arguments follow the table's column order: first and second attack word, category, player
  // slot, attacker alive, attacker near, part hit, action flag.
  auto in = [](u32 a1, u32 a2, u32 w, s32 slot, bool alive, bool near, s32 part, u32 flag) {
    In i;
    i.mA1 = a1, i.mA2 = a2, i.mCategory = w, i.mPlayerSlot = slot, i.mAttackerAlive = alive;
    i.mAttackerNear = near, i.mPart = part, i.mActFlag = flag;
    return i;
  };
  // Category 0 means no weapon and selects other rules for the same bit: 0x8000 gives 0x20 and
  // still reacts with a weapon, but 0x30 with shrinking and no reaction without one. In these rows
  // shrinking excludes the reaction, though a reaction can also be missing without it, as with
  // flag 2 or the action flag. A dead attacker on part 1 still yields bit 2 from the part, but no
  // rank event and no weapon effect.
  const struct {
    const char* mWhat;
    In mIn;
    u32 mBits;
    u8 mShrink;
    bool mReact;
    s32 mRank;
  } cases[] = {
      {"plain shot on part 0", in(0, 0, 1, 0, true, false, 0, 0), 0, 0, true, -1},
      {"part 1 rank 9 and bit 2", in(0, 0, 1, 0, true, false, 1, 0), 2, 0, true, 9},
      {"part 6 by W 16: rank 11", in(0, 0, 16, 1, true, false, 6, 0), 4, 0, true, 11},
      {"part 7 by W 64: rank 10", in(0, 0, 64, 2, true, false, 7, 0), 4, 0, true, 10},
      {"part 8 gives no rank", in(0, 0, 1, 0, true, false, 8, 0), 0, 0, true, -1},
      {"slot 2's flag 2", in(0x2, 0, 1, 2, true, false, 0, 0), 0x101, 0, false, -1},
      {"flag 2 without a player", in(0x2, 0, 1, -1, true, false, 0, 0), 0x1, 0, false, -1},
      {"second word 0x200", in(0, 0x200, 1, 0, true, false, 0, 0), 8, 1, false, -1},
      {"weapon freeze 0x8000000", in(0x8000000, 0, 1, 0, true, false, 0, 0), 0x20, 0, true, -1},
      {"weapon 0x20000000 shrinks", in(0x20000000, 0, 1, 0, true, false, 0, 0), 0, 1, false, -1},
      {"weapon knock 0x1000000", in(0x1000000, 0, 1, 0, true, false, 0, 0), 2, 1, false, -1},
      {"weapon 0x8000 alone", in(0x8000, 0, 1, 0, true, false, 0, 0), 0x20, 0, true, -1},
      {"weapon 0x8000 + 0x80000", in(0x88000, 0, 1, 0, true, false, 0, 0), 0x30, 1, false, -1},
      {"0x800 within 150", in(0x800, 0, 1, 0, true, true, 0, 0), 0x10, 1, false, -1},
      {"0x800 farther", in(0x800, 0, 1, 0, true, false, 0, 0), 0, 0, true, -1},
      {"0x800 by no player", in(0x800, 0, 1, -1, true, true, 0, 0), 0, 0, true, -1},
      {"no weapon 0x4200", in(0, 0x4000, 0, 0, true, false, 0, 0), 0, 1, false, -1},
      {"no weapon 0x8000", in(0x8000, 0, 0, 0, true, false, 0, 0), 0x30, 1, false, -1},
      {"no weapon 0x2000000", in(0x2000000, 0, 0, 0, true, false, 0, 0), 2, 1, false, -1},
      {"dead attacker: no weapon rules", in(0x1000000, 0, 1, 0, false, false, 1, 0), 2, 0, true, -1},
      {"action flag bit 0", in(0, 0, 1, 0, true, false, 0, 1), 0, 0, false, -1},
  };
  for (const auto& c : cases) {
    const uEm22::HitResult r = uEm22::evaluateHit(c.mIn);
    EXPECT_EQ(r.mBits, c.mBits) << c.mWhat;
    EXPECT_EQ(r.mShrink, c.mShrink) << c.mWhat;
    EXPECT_EQ(r.mReact, c.mReact) << c.mWhat;
    EXPECT_EQ(r.mRankEvent, c.mRank) << c.mWhat;
  }
  // The single-hit bytes.
  const uEm22::HitResult h = uEm22::evaluateHit(in(0x8000000, 0x8000, 1, 0, true, false, 0, 0));
  EXPECT_EQ(h.mH1, 1);
  EXPECT_EQ(h.mH2, 1);
}

TEST_F(Em22, HitSoundByCategory) {
  // -1 stands for no sound. It is the answer for category 0 and also for a category without an
  // entry, such as 256.
  const struct {
    u32 mCategory;
    s32 mSe;
  } cases[] = {{1, 251}, {2, 251}, {4, 260}, {128, 260}, {0x8000, 260}, {0x20000, 260}, {0, -1}, {256, -1}};
  for (const auto& c : cases) EXPECT_EQ(uEm22::hitSeOf(c.mCategory), c.mSe) << c.mCategory;
}

// An instant kill takes the full maximum life, but while the frenzy is
// allowed and not yet begun the enemy keeps 1 life.
TEST_F(Em22, KeptAliveWhileTheFrenzyIsAllowed) {
  for (bool allowed : {true, false}) {
    uEm22* e = make();
    e->setState(cUnit::kStateActive);
    e->mIsRanbuOk = allowed;
    // Carries the permission over into mbKeepAlive, so it must run after mIsRanbuOk is set and
    // before the damage arrives.
    e->afterAction();
    EXPECT_EQ(e->mbKeepAlive, allowed ? 1 : 0);
    DmgInfo record;
    record.Flag = true;
    // The bit the damage rule adds for an instant kill. The 100 points alone would leave 6400 of
    // 6500 life, so ending at 0 or 1 can only come from this bit.
    record.Attribute1 = 0x10000000;
    e->takeDamage(&record, 100);
    EXPECT_EQ(e->mLife, allowed ? 1 : 0) << allowed;
  }
}

TEST_F(Em22, FrameHooksScaleNodesAndLook) {
  uEm22* e = make();
  e->setState(cUnit::kStateActive);
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  // The two cutting attacks use scale 1.0 and the other tested actions 1.08. The cases run on one
  // enemy, so going from a cut to the wait also shows that the larger scale comes back.
  const struct {
    s32 mAction;
    f32 mScale;
  } cases[] = {{uEm22::kActAtkCutting, 1.0f}, {uEm22::kActAtkCutsDown, 1.0f}, {uEm22::kActWait, 1.08f},
               {uEm22::kActAtkCritical, 1.08f}};
  for (const auto& c : cases) {
    e->mActionNo = c.mAction;
    // The scale is chosen from the current action number on each call, which is why setting
    // mActionNo is enough here.
    e->afterAction();
    EXPECT_EQ(e->mScale.x, c.mScale) << c.mAction;
    EXPECT_EQ(e->mScale.z, c.mScale) << c.mAction;
  }
  // preAction clears the look flag, so a look lasts only while something sets it again after that
  // call.
  e->mbLookAtTarget = 1;
  e->preAction();
  EXPECT_EQ(e->mbLookAtTarget, 0);
}

TEST_F(Em22, ItemDropInTheKeyedStageOnlyOnceWithTheKeyBit) {
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 105;
  for (bool keySet : {false, true}) {
    uEm22* e = make();
    e->mbKeySet = keySet ? 1 : 0;
    // A new enemy starts with both the key byte and the drop bit set, so the case without the key
    // takes the bit away by hand; the calls below must not bring it back.
    if (!e->mbKeySet) e->mPlaceFlag &= ~uEm22::kDropBit;
    // With the key set, this first call uses up the bit. The second call finds it gone and must
    // leave it so, which keeps the item from dropping twice.
    e->dropItemChecked();
    EXPECT_EQ(e->mPlaceFlag & uEm22::kDropBit, 0u) << keySet;
    e->dropItemChecked();
    EXPECT_EQ(e->mPlaceFlag & uEm22::kDropBit, 0u);
  }
  // Elsewhere the bit is left as it is.
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = 104;
  // Fresh from creation with the bit set; in stage 104 the call must not use it up.
  uEm22* e = make();
  e->dropItemChecked();
  EXPECT_EQ(e->mPlaceFlag & uEm22::kDropBit, uEm22::kDropBit);
}

TEST_F(Em22, StoryProgressIsRaisedOnlyInItsStages) {
  // Stage 105 has the marks 2441 and 2442, stage 203 has 5131 and 5132, picked by 0 or 1. Progress
  // only rises: 2441 moves on to 2442, but 3000 and 9000 stay. Another stage, or a choice of 2,
  // changes nothing.
  const struct {
    s32 mStage;
    s32 mBefore;
    s32 mWhich;
    s32 mAfter;
  } cases[] = {{105, 0, 0, 2441},    {105, 0, 1, 2442},    {105, 3000, 0, 3000}, {105, 2441, 1, 2442},
               {203, 100, 0, 5131},  {203, 5131, 1, 5132}, {203, 9000, 1, 9000}, {104, 0, 0, 0},
               {105, 0, 2, 0}};
  for (const auto& c : cases) {
    // Stage and progress are shared and still hold the previous case's result, so both are written
    // anew before each call.
    sInfoMan::get()->getLiveGameInfo().mProgress.mStage = c.mStage;
    sInfoMan::get()->getLiveGameInfo().mProgress.mProgress = c.mBefore;
    uEm22* e = make();
    e->recordStoryProgress(c.mWhich);
    EXPECT_EQ(sInfoMan::get()->getLiveGameInfo().mProgress.mProgress, c.mAfter) << c.mStage << " " << c.mWhich;
  }
}

TEST_F(Em22, InitStartsTheEngineOrTheWaitByTheFirstArgument) {
  for (s32 arg : {0, 5}) {
    uEm22* e = make();
    // The rows before the empty end row.
    pawntest::writeUnreadableRows(e->getResourceTable(), uEm22::kResourceNum - 1);
    // Must be set before init, which picks the first action from it. The argument is not an action
    // number: 5 starts kActEngine, and 0 starts the wait.
    e->SArg0 = arg;
    e->setState(cUnit::kStateActive);
    e->init();
    // The chain made from the chain rows: its gravity and damping; its
    // iterations stay.
    const uChainEx* chain = e->getChain();
    // Fatal, because the checks below read through the pointer.
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->mGravity, 5.0f);
    EXPECT_EQ(chain->mSpeedDump, 0.2f);
    EXPECT_EQ(chain->mSolve, 2u);
    // Cleared first so that the comparison shows exactly the bits initRenderFlags sets: 0x8000,
    // 0x10 and 0x8.
    e->mDrawWord = 0;
    e->initRenderFlags();
    EXPECT_EQ(e->mDrawWord, 0x8018u);
    EXPECT_NE(e->getIntel(), nullptr);
    EXPECT_TRUE(e->getIntel()->isKindOf(&uEmIntel22::DTI));
    // The same 1.08 that afterAction gives x and z outside the cutting attacks, so the enemy is
    // scaled evenly from the start.
    EXPECT_EQ(e->mScale.y, 1.08f);
    EXPECT_FALSE(e->mIsRanbu);
    EXPECT_EQ(e->mActionNo, arg ? s32(uEm22::kActEngine) : s32(uEm22::kActWait)) << arg;
  }
}

}  // namespace
}  // namespace em22unittest
