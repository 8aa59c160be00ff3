// The common enemy intel's action preparation: facing, hate and destination
// per action, the walk set-up with and without a path, and the two cover
// searches.
#include <gtest/gtest.h>

#include "game/ai/path/cAIPathFinding.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10preparetest {
// A crouch spot of a class of its own: still a spot to the searches.
class DerivedCrouch : public uOmCrouch {
  ZE_DTI_DECLARE(DerivedCrouch)
};
}  // namespace em10preparetest
ZE_DTI_DEFINE(em10preparetest::DerivedCrouch, uOmCrouch, 0, 0)

namespace em10preparetest {

f32 pathLength(const cAIPathTrace& trace) {
  f32 length = 0.0f;
  for (u32 i = 1; i < trace.getPointNum(); ++i)
    length += (*trace.getPoint(i) - *trace.getPoint(i - 1)).length();
  return length;
}

class Intel10Prepare : public em10test::Intel10Test {
protected:
  void SetUp() override {
    Intel10Test::SetUp();
    mTarget = mWorld.player(0);
    mEnemy->mLastCoverPos = {0, 0, -5000};
  }
  template <class T>
  T* spot(const ZeVector3& pos, f32 yaw) {
    return makeSpot<T>(pos, yaw);
  }
  uPlayer* mTarget = nullptr;
};

TEST_F(Intel10Prepare, AttacksAndCatchesLowerTheTargetsHateMountedGunsDoNot) {
  struct Case {
    s32 no, before, after;
  } cases[] = {
      {43, 7, 0},    {105, 30, 20}, {84, 15, 5},  {151, 10, 0},
      {152, 50, 40}, {59, 50, 50},  {64, 50, 50}, {69, 50, 50},
  };
  for (const Case& c : cases) {
    mEnemy->mHate[0] = c.before;
    mEnemy->mDestPos = {0, 0, 0};
    EXPECT_EQ(mIntel->prepareAction(c.no), c.no);
    EXPECT_EQ(mEnemy->mHate[0], c.after) << c.no;
    EXPECT_FLOAT_EQ(mEnemy->mDestPos.z, mTarget->mPos.z) << c.no;
    EXPECT_NEAR(mEnemy->mDestDir, 0.0f, 1e-4f) << c.no;
  }
  // A target that is no player has no hate entry to lower.
  mIntel->setTarget(makeEnemy());
  for (s32& hate : mEnemy->mHate) hate = 50;
  mIntel->prepareAction(43);
  for (s32 hate : mEnemy->mHate) EXPECT_EQ(hate, 50);
  mIntel->setTarget(mTarget);
  // A reload starts the shot count anew.
  mIntel->mShotsFired = 3;
  mIntel->prepareAction(78);
  EXPECT_EQ(mIntel->mShotsFired, 0);
}

TEST_F(Intel10Prepare, JumpsFallsAndReactionsFaceByPlaneOrHit) {
  struct Case {
    s32 no;
    ZeVector3 normal;
    f32 yaw;
  } cases[] = {
      {24, {0, 0, 0}, 0.5f},            // zero normal: the own yaw
      {24, {1, 0, 0}, -cSub::kPi / 2},  // away from the surface
      {25, {1, 0, 0}, -cSub::kPi / 2}, {30, {0, 0, -1}, 0.0f}, {117, {1, 0, 0}, -cSub::kPi / 2},
      {118, {1, 0, 0}, cSub::kPi / 2},  // the fall backward: the opposite
  };
  for (const Case& c : cases) {
    mEnemy->setAngleY(0.5f);
    mEnemy->mDestPlane = ZeVector4(c.normal.x, c.normal.y, c.normal.z, 0);
    mIntel->prepareAction(c.no);
    EXPECT_NEAR(mEnemy->mDestDir, c.yaw, 1e-4f) << c.no;
  }
  // A hit without the gun bit faces back along its direction, not rewrapped.
  mEnemy->mDmgReq = 0;
  mEnemy->mDmgVec = {0, 0, 1};
  mIntel->prepareAction(115);
  EXPECT_NEAR(mEnemy->mDestDir, cSub::kPi, 1e-5f);
  // A gun hit: the target's yaw + pi; a blow's player becomes the target.
  mEnemy->mDmgReq = 1u << 14;
  mTarget->setAngleY(0.3f);
  mIntel->prepareAction(125);
  EXPECT_NEAR(mEnemy->mDestDir, 0.3f + cSub::kPi, 1e-5f);
  mWorld.player(2)->setAngleY(-0.2f);
  mEnemy->mpBlowPlayer = mWorld.player(2);
  mIntel->prepareAction(127);
  EXPECT_EQ(mIntel->getTargetPawn(), mWorld.player(2));
  EXPECT_EQ(mEnemy->mpTarget.get(), mWorld.player(2));
  EXPECT_NEAR(mEnemy->mDestDir, -0.2f + cSub::kPi, 1e-5f);
}

TEST_F(Intel10Prepare, WalkWithoutPathFindingGoesStraightAndKeepsItsNumber) {
  cAIPathFinding* finder = mWorld.pathFinding();
  if (finder) finder->setEnable(false);
  for (s32 no = 2; no <= 6; ++no) {
    mIntel->mGunStance = 1;
    mIntel->mbOnPath = 1;
    EXPECT_EQ(mIntel->prepareAction(no), no);
    EXPECT_EQ(mIntel->mbOnPath, 1) << "straight walk without path finding leaves the path state";
    EXPECT_FLOAT_EQ(mIntel->mWalkGoalPos.z, mTarget->mPos.z);
    EXPECT_FLOAT_EQ(mEnemy->mDestPos.z, mTarget->mPos.z);
  }
}

class Intel10PrepareNav : public Intel10Prepare {
protected:
  void SetUp() override {
    Intel10Prepare::SetUp();
    mpFinder = mWorld.loadNavGrid(4, 100.0f, 0);
    ASSERT_NE(mpFinder, nullptr);
    mIntel->resetPathTrace();
    place(mEnemy, {10, 0, 10});
    place(mTarget, {390, 0, 390});
  }
  cAIPathFinding* mpFinder = nullptr;
};

TEST_F(Intel10PrepareNav, TracedWalkPicksWalkOrRunByStance) {
  // Across the grid the traced path is about 777 long; to the next cell it
  // is below 500.
  struct Case {
    ZeVector3 target;
    s32 stance, no, result;
  } cases[] = {
      {{390, 0, 390}, 0, 3, 3},  // stance 0 keeps its number
      {{390, 0, 390}, 4, 3, 2},  // stance 4 runs only beyond 2000
      {{390, 0, 390}, 1, 2, 6},  // cover stances run beyond 500
      {{390, 0, 390}, 2, 3, 6}, {{150, 0, 50}, 2, 6, 2},
  };
  for (const Case& c : cases) {
    place(mTarget, c.target);
    mIntel->mGunStance = c.stance;
    mIntel->mbOnPath = 0;
    EXPECT_EQ(mIntel->prepareAction(c.no), c.result) << c.stance << " " << c.target.x;
    EXPECT_EQ(mIntel->mbOnPath, 1);
    const f32 length = pathLength(mIntel->mPathTrace);
    EXPECT_EQ(length > 500.0f, c.target.x > 200.0f) << length;
  }
  // Stance 1 without a spot walks to the target itself: within 150 of it the
  // stance turns to 4 and the keep area ends.
  place(mTarget, {390, 0, 390});
  mIntel->mGunStance = 1;
  mEnemy->mAreaKeepType = 1;
  mEnemy->mAreaKeepDist = 100000.0f;
  EXPECT_EQ(mIntel->prepareAction(2), 6);
  EXPECT_EQ(mIntel->mGunStance, 4);
  EXPECT_EQ(mEnemy->mAreaKeepType, 0);
}

TEST_F(Intel10PrepareNav, NoPathTurnsToTheNextPlayerOrWaits) {
  // Both in one node: the next live active player becomes the target.
  place(mTarget, {20, 0, 20});
  mIntel->mWalkGoal = uEmIntel10::kWalkTarget;
  EXPECT_EQ(mIntel->prepareAction(2), 2);
  EXPECT_EQ(mIntel->getTargetPawn(), mWorld.player(1));
  EXPECT_EQ(mIntel->mbOnPath, 0);
  EXPECT_EQ(mIntel->mNodePos, mWorld.player(1)->mPos);
  // With think bit 4 an owner without a path waits instead of walking.
  place(mWorld.player(1), {30, 0, 30});
  mEnemy->mThinkAttr |= 1u << 4;
  EXPECT_EQ(mIntel->prepareAction(2), 0);
  EXPECT_EQ(mIntel->getTargetPawn(), mWorld.player(0));
}

TEST_F(Intel10Prepare, AdvanceCoverTakesTheFarthestSpotNearerThanTheOwner) {
  // Owner at the origin, target 1000 ahead; spots with their backs to it.
  spot<uOmCrouch>({0, 0, 550}, cSub::kPi);               // 450 away: refused (not above 450)
  spot<uOmCrouch>({0, 0, 400}, cSub::kPi);               // 600 away
  auto* a = spot<uOmWallStick>({0, 0, 200}, cSub::kPi);  // 800 away: the farthest
  spot<uOmCrouch>({0, 0, 200}, 0.0f);                    // faces the target: refused
  const ZeVector3 goal{1, 2, 3};
  const ZeVector3 r = mIntel->findAdvanceCover(goal);
  EXPECT_NEAR(r.x, a->mPos.x, 1e-3f);
  EXPECT_NEAR(r.z, 150.0f, 1e-3f);
  // The last cover within 300 of every spot: none qualifies.
  mEnemy->mLastCoverPos = {0, 0, 300};
  EXPECT_EQ(mIntel->findAdvanceCover(goal), goal);
}

TEST_F(Intel10Prepare, AdvanceCoverTiesGoToTheEarlierSpot) {
  auto* first = spot<uOmCrouch>({100, 0, 200}, cSub::kPi);
  spot<uOmCrouch>({-100, 0, 200}, cSub::kPi);
  EXPECT_NEAR(mIntel->findAdvanceCover({0, 0, 0}).x, first->mPos.x, 1e-3f);
}

TEST_F(Intel10Prepare, RetreatCoverTakesTheNearestSpotAtLeast750Away) {
  mEnemy->mLastCoverPos = {0, 0, -1000};
  spot<uOmCrouch>({0, 0, -200}, cSub::kPi);  // 1200 away
  spot<uOmCrouch>({0, 0, 200}, cSub::kPi);   // 800 away: the nearest
  spot<uOmCrouch>({0, 0, 300}, cSub::kPi);   // 700 away: too near
  const ZeVector3 r = mIntel->findRetreatCover(mEnemy->mPos);
  EXPECT_NEAR(r.z, 150.0f, 1e-3f);
  // The last cover beyond 1500 of every spot: the position stays.
  mEnemy->mLastCoverPos = {0, 0, -3000};
  EXPECT_EQ(mIntel->findRetreatCover(mEnemy->mPos), mEnemy->mPos);
}

// Only objects of the spot classes (or classes derived from them) that give
// cover to enemies count; the farthest of each case is the one found.
TEST_F(Intel10Prepare, CoverSearchesTakeOnlySpotsServingEnemies) {
  struct {
    const char* mName;
    const ZeDTI* mClass;
    u32 mMask;
    bool mFound;
  } cases[] = {
      {"crouch", &uOmCrouch::DTI, 0x2, true},
      {"wall", &uOmWallStick::DTI, 0x2, true},
      {"derived crouch", &DerivedCrouch::DTI, 0xff, true},
      {"crouch for players", &uOmCrouch::DTI, 0xd, false},
      // 0x4 is a pad player's bit, not an enemy's.
      {"wall for pad players", &uOmWallStick::DTI, 0x4, false},
  };
  sObjModel* objects = sObjModel::get();
  objects->mbActive = 1;
  const ZeVector3 goal{1, 2, 3};
  for (const auto& c : cases) {
    uNoxModel* made = objects->create(c.mClass, sObjModel::kMoveLine, true, 0);
    ASSERT_NE(made, nullptr) << c.mName;
    made->setState(cUnit::kStateActive);
    place(made, {0, 0, 200});  // 800 from the target, its back toward it
    made->setAngleY(cSub::kPi);
    if (auto* crouch = made->castTo<uOmCrouch>()) crouch->mCover.mUsers = c.mMask;
    if (auto* wall = made->castTo<uOmWallStick>()) wall->mCover.mUsers = c.mMask;
    objects->update();
    made->move();  // the spot measures its distances to the players
    const ZeVector3 r = mIntel->findAdvanceCover(goal);
    if (c.mFound) {
      EXPECT_NEAR(r.z, 150.0f, 1e-3f) << c.mName;
    } else {
      EXPECT_EQ(r, goal) << c.mName;
    }
    // Through the manager: a crouch spot cannot be killed by others.
    objects->remove(made);
    objects->update();
  }
}

TEST_F(Intel10Prepare, OpeningADoorFacesAlongTheWallItTouches) {
  // The target to the right: facing it is a quarter turn.
  place(mTarget, {1000, 0, 0});
  mEnemy->mDestDir = -1.0f;
  EXPECT_EQ(mIntel->prepareAction(31), 31);
  EXPECT_NEAR(mEnemy->mDestDir, cSub::kPi * 0.5f, 1e-4f) << "nothing within 150: the target";
  // A wall 100 ahead, its face toward the owner: the owner turns into it,
  // along the reversed normal.
  mWorld.addQuad({-200, 0, 100}, {-200, 300, 100}, {200, 300, 100}, {200, 0, 100}, 0);
  EXPECT_EQ(mIntel->prepareAction(31), 31);
  EXPECT_NEAR(mEnemy->mDestDir, 0.0f, 1e-4f);
  // The floor under the owner is the nearest surface: no wall is touched.
  mWorld.addQuad({-500, 0, -500}, {-500, 0, 500}, {500, 0, 500}, {500, 0, -500}, 0);
  EXPECT_EQ(mIntel->prepareAction(31), 31);
  EXPECT_NEAR(mEnemy->mDestDir, cSub::kPi * 0.5f, 1e-4f);
}

TEST_F(Intel10Prepare, CoverSearchesReadTheDistancesTheSpotsMeasured) {
  // 800 from the target when it measured, with its back to it.
  auto* a = spot<uOmCrouch>({0, 0, 200}, cSub::kPi);
  EXPECT_NEAR(a->mCover.getPlayerDistSq(0), 800.0f * 800.0f, 1.0f);
  EXPECT_NEAR(a->mCover.getPlayerDistSq(1), 100.0f * 100.0f + 810.0f * 810.0f, 1.0f) << "every slot measured";
  EXPECT_EQ(a->mCover.getPlayerDistSq(4), -1.0f);
  mEnemy->mLastCoverPos = {0, 0, -1000};
  EXPECT_NEAR(mIntel->findRetreatCover(mEnemy->mPos).z, 150.0f, 1e-3f);
  // The target steps 100 nearer: until the spot's next move the retreat
  // search still reads 800; afterwards 700, too near to retreat to.
  place(mTarget, {0, 0, 900});
  EXPECT_NEAR(mIntel->findRetreatCover(mEnemy->mPos).z, 150.0f, 1e-3f);
  a->move();
  EXPECT_EQ(mIntel->findRetreatCover(mEnemy->mPos), mEnemy->mPos);
  // An empty slot reads -1.
  mWorld.removePlayer(3);
  a->move();
  EXPECT_EQ(a->mCover.getPlayerDistSq(3), -1.0f);
}

}  // namespace em10preparetest
