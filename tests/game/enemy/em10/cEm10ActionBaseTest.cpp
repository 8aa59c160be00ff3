// The common humanoid enemy's action base: the family start on every row,
// hit table 1 as the attacks load it, and the close-attack step with its
// avoided-attack rank event.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/em10/cEm10ActMove.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/hit/cHit.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {
// A player class with the player kind word (kind byte 1).
class BaseKindPlayer : public uPlayer {
  ZE_DTI_DECLARE(BaseKindPlayer)
};
}  // namespace em10test
ZE_DTI_DEFINE(em10test::BaseKindPlayer, uPlayer, 0, 0x0100ef00)

namespace em10test {
namespace {

using ActionBase = Em10ActionTest;

TEST_F(ActionBase, EveryRowStartsWithTheFamilyStepsAndEachClassIsOneRow) {
  JournalEm10* e = makeEnemy();
  arm(e);
  e->mpTarget = mWorld.player(0);
  std::set<const ZeDTI*> classes;
  for (u32 row = 0; row < em10::kActionNum; ++row) {
    SCOPED_TRACE(row);
    const uPawn::ActionRow& r = em10::getActionRows()[row];
    EXPECT_EQ(r.mArg, 0);
    classes.insert(r.mpClass);
    ZeObject* made = r.mpClass->newInstance();
    auto* a = made ? made->castTo<cEm10Action>() : nullptr;
    ASSERT_NE(a, nullptr);
    mActions.emplace_back(a);
    // What an airborne action leaves behind.
    e->mIsFly = true;
    e->mScrAdj.mFilter = 0x3ff3b300;
    a->mbSePlayed = 1;
    e->mMotion[0].mMotionNo = uEnemy::packMotion(8, 40);
    e->mPlayed.clear();
    e->mBaseMotions.clear();
    a->setOwner(e);
    a->start();
    EXPECT_EQ(a->mpEm10, e);
    EXPECT_EQ(a->mbSePlayed, 0);
    // The hop, the drop from a ledge, the jumping thrust and the blows that
    // send the enemy through the air take off again in their own steps after
    // the common ones.
    const bool airborne = row == 18 || row == 25 || row == 90 || (row >= 115 && row <= 118) || row == 128;
    if (!airborne) {
      EXPECT_EQ(e->mScrAdj.mFilter, 0x3fffff00u);
      EXPECT_FALSE(e->mIsFly);
    }
    if (row == 5 || row == 66) {
      EXPECT_TRUE(e->mPlayed.empty());
      EXPECT_TRUE(e->mBaseMotions.empty());
      EXPECT_EQ(e->mMotion[0].mMotionNo, uEnemy::packMotion(8, 40)) << "the motion keeps playing";
    }
  }
  EXPECT_EQ(classes.size(), size_t(em10::kActionNum));
}

TEST(ActionBaseHits, TableOneHoldsTheAttacksRowsAndNothingElse) {
  const struct {
    u32 mId;
    s32 mPoint;
    f32 mMuteki;
    u32 mA1, mA2, mA3;
  } rows[] = {
      {0x10002, 0, 0.5f, 0x80, 0, 0},           {0x10003, 0, 0.0f, 0x40000000, 0, 0},
      {0x10004, 280, 1.0f, 0x800, 0x80, 0},     {0x1000f, 280, 1.0f, 0x400810, 0x80, 0},
      {0x10010, 180, 1.0f, 0x40, 0x80, 0},      {0x10013, 280, 1.0f, 0x200010, 0x1000000, 0},
      {0x10015, 280, 3.0f, 0x40, 0x80, 0},      {0x10019, 360, 1.0f, 0x800, 0x8080, 0},
      {0x1001a, 360, 1.0f, 0x880, 0x80, 0x8},   {0x1001d, 200, 1.0f, 0x800, 0x80, 0},
      {0x1001e, 320, 1.0f, 0x8000800, 0x80, 0}, {0x1001f, 280, 1.0f, 0x80, 0x80, 0},
      {0x10022, 320, 1.0f, 0x80, 0x80, 0},      {0x10024, 400, 1.0f, 0x80, 0x80, 0},
      {0x10025, 280, 1.0f, 0x8400810, 0x80, 0}, {0x10026, 240, 1.0f, 0x800, 0x80, 0},
      {0x10027, 280, 1.0f, 0x400810, 0x80, 0},  {0x10028, 280, 1.0f, 0x400890, 0x80, 0},
      {0x10029, 280, 1.0f, 0x40, 0x80, 0},      {0x1002a, 320, 1.0f, 0x40, 0x80, 0},
      {0x1002b, 150, 1.0f, 0x800, 0x80, 0},     {0x1002c, 240, 0.0f, 0x400890, 0x80, 0x2},
      {0x1002f, 0, 0.0f, 0x40200010, 0, 0},
  };
  std::set<u32> given;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mId);
    given.insert(r.mId);
    const HIT_PARAM* p = HIT_PARAM::find(r.mId);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->AtckPoint, r.mPoint);
    EXPECT_EQ(p->MutekiTimer, r.mMuteki);
    EXPECT_EQ(p->CriticalRatio, 1.0f);
    EXPECT_EQ(p->Attribute1, r.mA1);
    EXPECT_EQ(p->Attribute2, r.mA2);
    EXPECT_EQ(p->Attribute3, r.mA3);
  }
  for (u32 id = 0x10000; id < 0x10036; ++id) {
    if (given.count(id)) continue;
    SCOPED_TRACE(id);
    const HIT_PARAM* p = HIT_PARAM::find(id);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->AtckPoint, 0);
    EXPECT_EQ(p->CriticalRatio, 0.0f);
    EXPECT_EQ(p->Attribute1 | p->Attribute2 | p->Attribute3, 0u);
  }
  EXPECT_EQ(HIT_PARAM::find(0x10036), nullptr) << "54 rows";
}

// A close attack on a player of slot 1 with the player kind word, in a
// story session where rank events count.
class MeleeStep : public Em10ActionTest {
protected:
  void SetUp() override {
    sInfoMan::env().mpGameSys->mActiveMask = 0xf;
    sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
    sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 1;
    mGame = std::make_unique<aGame>();
    mGame->initRankPoints();
    mWorld.removePlayer(1);
    mTarget = sPlayer::get()->createPlayer(&BaseKindPlayer::DTI, 1);
    ASSERT_NE(mTarget, nullptr);
    mTarget->setState(cUnit::kStateActive);
    place(mTarget, {0, 0, 200});
    mEnemy = makeEnemy();
    mEnemy->mpTarget = mTarget;
    mEnemy->mHit.clear();
    ASSERT_TRUE(mEnemy->mHit.setup(mEnemy, 4, true));
    for (u32 n = 0; n < 4; ++n) ASSERT_NE(mEnemy->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
    mAction = start<cEm10Action>(mEnemy);
    mStep.mpHitter = mEnemy;
    mStep.mNode = 3;
    mStep.mHitParam = 0x1002b;
    mStep.mTurnRate = 300;
  }
  s32 points() { return mGame->getRankPoints(1); }
  std::unique_ptr<aGame> mGame;
  uPlayer* mTarget = nullptr;
  JournalEm10* mEnemy = nullptr;
  cEm10Action* mAction = nullptr;
  cEm10Action::MeleeStep mStep;
};

TEST_F(MeleeStep, WindowRaisesTheNodeAndAMissGivesOneAvoidedEventAtTheLastEnd) {
  const s32 before = points();
  motion(mEnemy, 10, false, cEm10Action::kEventActionKey);
  EXPECT_TRUE(mAction->moveMelee(mStep));
  const cHit::Node* node = mEnemy->mHit.getNode(3);
  EXPECT_TRUE(node->mEntry);
  EXPECT_EQ(node->mAttackMask, 15u);
  EXPECT_EQ(node->getHitParamId(), 0x1002b);
  // An earlier motion of the attack ends: no finish yet.
  motion(mEnemy, 30, true);
  mStep.mbLastMotion = false;
  mAction->moveMelee(mStep);
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  EXPECT_EQ(points(), before);
  mStep.mbLastMotion = true;
  mAction->moveMelee(mStep);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  const s32 once = points();
  EXPECT_GT(once, before) << "the avoided attack";
  // The action keeps running until the intel requests the next one.
  mAction->moveMelee(mStep);
  mAction->moveMelee(mStep);
  EXPECT_EQ(points(), once) << "exactly one event";
}

TEST_F(MeleeStep, ALandedHitOrALostTargetGivesNoEvent) {
  const s32 before = points();
  mAction->mbSePlayed = 1;  // the hit-landed test succeeded earlier in the swing
  motion(mEnemy, 30, true);
  mAction->moveMelee(mStep);
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(points(), before);
  // Mid-swing the target stops being a player: finished on that frame.
  auto* lost = start<cEm10Action>(mEnemy);
  EXPECT_EQ(mEnemy->mbActEnd, 1) << "still set from the last action (a request clears it)";
  mEnemy->mbActEnd = 0;
  motion(mEnemy, 10);
  EXPECT_TRUE(lost->moveMelee(mStep));
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  mEnemy->mpTarget = mWorld.makeEnemy({0, 0, 100});
  motion(mEnemy, 30, true);
  EXPECT_FALSE(lost->moveMelee(mStep));
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(points(), before);
}

}  // namespace
}  // namespace em10test
