// The common enemy intel's combat decider: keep distance and hold time by
// level, the gun stances and their cover spots taken in two steps, the open
// ground choices, holding and rushing, the army wait, the hand-over of grabs
// on remote players, the gun butt and the sit, wall and gun rules.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "core/math/ZeRandom.h"
#include "core/unit/sUnit.h"
#include "game/enemy/humanoid/uEmVariant.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10combattest {

// An enemy that journals the action requests of its intel.
class CombatEm10 : public em10test::JournalEm10 {
  ZE_DTI_DECLARE(CombatEm10)
public:
  bool requestAction(s32 no, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override {
    mRequests.push_back(no);
    return true;
  }
  std::vector<s32> mRequests;
};

}  // namespace em10combattest

ZE_DTI_DEFINE(em10combattest::CombatEm10, em10test::JournalEm10, 0, 0)

namespace em10combattest {

constexpr s32 kNone = -100;

class Intel10Combat : public em10test::Intel10Test {
protected:
  void SetUp() override {
    Intel10Test::SetUp();
    // One player: the target choice keeps player 0.
    sys().mActiveMask = 0x1;
    inteltest::IntelTestWorld::seed(inteltest::kSeed);
    auto* e = static_cast<CombatEm10*>(sEnemy::get()->create(&CombatEm10::DTI, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    place(e, {0, 0, 0});
    e->mLife = 100;
    sEnemy::get()->update();
    mCe = e;
    mCi = attach(e);
    // The ledges of the line tests are laid before this enemy.
    mEnemy = e;
    mIntel = mCi;
    mTarget = mWorld.player(0);
    mCi->setTarget(mTarget);
    at(1000.0f);
  }
  // The target at (x, y, z) from the enemy, facing it or away.
  void at(f32 z, bool facing = true, f32 y = 0.0f, f32 x = 0.0f) {
    place(mTarget, mCe->mPos + ZeVector3(x, y, z));
    mTarget->setAngleY(facing == (z >= 0.0f) ? cSub::kPi : 0.0f);
    mCi->mTargetDist = (mTarget->mPos - mCe->mPos).length();
  }
  // The choice of a decision anew: the one request made, kNone for none.
  s32 decide() {
    mCe->mRequests.clear();
    mCi->mThinkReqNo = uEmIntel10::kReqDecide;
    mCi->decideCombat();
    EXPECT_LE(mCe->mRequests.size(), 1u);
    return mCe->mRequests.empty() ? kNone : mCe->mRequests.back();
  }
  s32 request(s32 no) {
    mCe->mRequests.clear();
    mCi->mThinkReqNo = no;
    mCi->decideCombat();
    return mCe->mRequests.empty() ? kNone : mCe->mRequests.back();
  }
  template <class T>
  T* spot(const ZeVector3& pos, f32 yaw) {
    return spotNear<T>(mCe, pos, yaw);
  }
  CombatEm10* mCe = nullptr;
  uEmIntel10* mCi = nullptr;
  uPlayer* mTarget = nullptr;
};

TEST_F(Intel10Combat, KeepDistanceAndHoldSecondsByLevel) {
  auto* em24 = static_cast<uEm10*>(makeKind(&uEm24::DTI));
  uEmIntel10* intel24 = attach(em24);
  intel24->setTarget(mTarget);
  const struct {
    uEmIntel10* intel;
    s32 level;
    std::set<s32> keep, hold;
  } cases[] = {
      {mCi, 0, {1000, 1200}, {5, 6, 7, 8}},
      {mCi, 3, {400, 600, 800}, {1, 2, 3, 4}},
      {mCi, 7, {200, 350, 500}, {0, 1}},
      {mCi, 10, {100, 200, 300}, {0, 1}},
      {intel24, 3, {350, 500, 650}, {1, 2, 3}},
      // 0.5, 1.0 and 1.5 seconds truncate.
      {intel24, 4, {250, 350, 450, 550}, {0, 1}},
      {intel24, 7, {150, 200, 250}, {0, 1}},
  };
  for (const auto& c : cases) {
    setLevel(0, c.level);
    std::set<s32> keep, hold;
    for (s32 i = 0; i < 200; ++i) {
      keep.insert(s32(c.intel->getKeepDistance()));
      hold.insert(c.intel->getHoldSeconds());
    }
    EXPECT_EQ(keep, c.keep) << c.level;
    EXPECT_EQ(hold, c.hold) << c.level;
  }
  // Half-second steps are counted before truncation: 0 comes one draw in three.
  setLevel(0, 4);
  s32 zeros = 0;
  for (s32 i = 0; i < 300; ++i) zeros += intel24->getHoldSeconds() == 0;
  EXPECT_GT(zeros, 60);
  EXPECT_LT(zeros, 140);

  // Ranged kinds keep their far range + 480; a parasite 350; no live target: level 0.
  mCe->mWepType = 15;
  EXPECT_EQ(mCi->getKeepDistance(), 630.0f);
  mCe->mWepType = 11;
  EXPECT_EQ(mCi->getKeepDistance(), 2480.0f);
  mCe->mWepType = 0;
  mCe->mpSkarnUnit = mCe;
  EXPECT_EQ(mCi->getKeepDistance(), 350.0f);
  mCe->mpSkarnUnit = nullptr;
  setLevel(0, 10);
  mCi->setTarget(nullptr);
  for (s32 i = 0; i < 20; ++i) EXPECT_GE(mCi->getKeepDistance(), 1000.0f);
}

TEST_F(Intel10Combat, StanceOneChoices) {
  auto* crouch = spot<uOmCrouch>({0, 0, 100}, 0.0f);
  const struct {
    f32 z;
    bool facing, spotThere;
    s32 tries;
    s32 choice, stance, triesAfter;
    bool requested;
  } cases[] = {
      {2001, true, true, 0, 6, 2, 0, false},    // too far: run
      {-2001, true, true, 0, 6, 2, 0, false},
      {-1900, true, true, 0, 8, 1, 0, false},   // behind: turn
      {2000, true, true, 0, 0, 1, 1, true},     // clear line: a new spot asked for
      {1500, true, false, 0, 2, 2, 1, false},   // no spot: look for cover
      {1500, true, true, 2, 2, 2, 3, false},    // the third try gives up
  };
  for (const auto& c : cases) {
    mCe->mWepType = 11;
    mCi->mGunStance = 1;
    mCi->mCoverTries = c.tries;
    mCe->mpObjRequest = nullptr;
    crouch->mCover.mUsers = c.spotThere ? cCoverSpot::kUserEnemy : 0;
    at(c.z, c.facing);
    EXPECT_EQ(decide(), c.choice) << c.z;
    EXPECT_EQ(mCi->mGunStance, c.stance) << c.z;
    EXPECT_EQ(mCi->mCoverTries, c.triesAfter) << c.z;
    EXPECT_EQ(mCe->mpObjRequest.get() == crouch, c.requested) << c.z;
  }
}

TEST_F(Intel10Combat, StanceOneLeavesItsSpotAndNeverTakesItAgain) {
  auto* crouch = spot<uOmCrouch>({0, 0, 100}, 0.0f);
  mCe->mWepType = 11;
  mCi->mGunStance = 1;
  mCe->mpCrouchSpot = crouch;
  ASSERT_TRUE(crouch->requestUseByEnemy(mCe));
  crouch->stepAction();
  mCe->mpObjGranted = crouch;
  EXPECT_EQ(decide(), 2);
  EXPECT_EQ(mCe->mpCrouchSpot.get(), nullptr);
  // Let go through the holding row at its next step.
  EXPECT_EQ(crouch->mbRelease, 1);
  crouch->stepAction();
  EXPECT_EQ(crouch->getCoverValue(cCoverSpot::kUserEnemy), 1);
  EXPECT_EQ(mCi->mGunStance, 2);
}

TEST_F(Intel10Combat, CoverSpotsAreTakenInTwoSteps) {
  auto* crouch = spot<uOmCrouch>({0, 0, 100}, 0.0f);
  mCe->mWepType = 11;
  mCi->mGunStance = 2;
  mCi->mCoverTries = 2;
  EXPECT_EQ(decide(), 0);
  EXPECT_EQ(mCe->mpObjRequest.get(), crouch);
  EXPECT_EQ(mCi->mGunStance, 1);
  EXPECT_EQ(mCi->mCoverTries, 0);
  EXPECT_EQ(mCe->mpCrouchSpot.get(), nullptr);

  // Granted: the spot is the enemy's and its destination.
  mCi->mGunStance = 2;
  mCi->mCoverTries = 2;
  mCe->mpObjGranted = crouch;
  EXPECT_EQ(decide(), 0);
  EXPECT_EQ(mCe->mpCrouchSpot.get(), crouch);
  EXPECT_EQ(mCe->mDestPos, crouch->mPos);
  EXPECT_EQ(mCi->mGunStance, 2);
  EXPECT_EQ(mCi->mCoverTries, 0);
  // Taken through the spot: its holding row with the enemy, the enemy slot.
  EXPECT_EQ(crouch->getCoverValue(cCoverSpot::kUserEnemy), 0);
  EXPECT_EQ(crouch->mActionNo, uOmCrouch::kRowCrouch);
  EXPECT_EQ(crouch->getSharedBits(), 1u << uOmCrouch::kEnemySlot);

  // Another enemy granted the same spot is refused; with no wall spot it walks.
  auto* other = static_cast<CombatEm10*>(sEnemy::get()->create(&CombatEm10::DTI, sEnemy::kMoveLine, true, 1));
  other->setState(cUnit::kStateActive);
  place(other, {0, 0, 0});
  other->mLife = 100;
  sEnemy::get()->update();
  uEmIntel10* otherIntel = attach(other);
  otherIntel->setTarget(mTarget);
  other->mWepType = 11;
  otherIntel->mGunStance = 2;
  other->mpObjGranted = crouch;
  otherIntel->mThinkReqNo = uEmIntel10::kReqDecide;
  otherIntel->decideCombat();
  EXPECT_EQ(other->mRequests, std::vector<s32>{2});
  EXPECT_EQ(other->mpCrouchSpot.get(), nullptr);
}

TEST_F(Intel10Combat, WallSpotsFaceTheTarget) {
  // Stance 2 without a crouch spot: a wall spot whose back faces the target
  // within 70 degrees (the target straight ahead along +z).
  const struct {
    f32 yaw;
    s32 wepKind;
    s32 choice;
    bool requested;
  } cases[] = {
      {cSub::kPi, 11, 0, true},
      {cSub::kPi + 1.2f, 11, 0, true},   // 69 degrees off
      {cSub::kPi + 1.23f, 11, 2, false}, // 70.5 degrees off
      {0.0f, 11, 2, false},
      {cSub::kPi, 13, 2, false},         // kind 13 never takes a wall spot
  };
  auto* wall = spot<uOmWallStick>({0, 0, 100}, 0.0f);
  for (const auto& c : cases) {
    wall->setAngleY(c.yaw);
    mCe->mWepType = c.wepKind;
    mCi->mGunStance = 2;
    mCe->mpObjRequest = nullptr;
    EXPECT_EQ(decide(), c.choice) << c.yaw;
    EXPECT_EQ(mCe->mpObjRequest.get() == wall, c.requested) << c.yaw;
  }
}

TEST_F(Intel10Combat, ASpotGoneBeforeItsGrantIsSkipped) {
  auto* crouch = spot<uOmCrouch>({0, 0, 100}, 0.0f);
  mCe->mWepType = 11;
  mCi->mGunStance = 2;
  EXPECT_EQ(decide(), 0);
  EXPECT_EQ(mCe->mpObjRequest.get(), crouch);
  mCe->mpObjGranted = crouch;
  // Killed (through the manager: a crouch spot cannot be killed by
  // others): no longer found, though the grant still names it.
  sObjModel::get()->remove(crouch);
  sObjModel::get()->update();
  mCi->mGunStance = 2;
  EXPECT_EQ(decide(), 2);
  EXPECT_EQ(mCe->mpCrouchSpot.get(), nullptr);
  // Deleted: the handles let go.
  for (s32 i = 0; i < 2; ++i) sUnit::get()->move();
  EXPECT_EQ(mCe->mpObjRequest.get(), nullptr);
  EXPECT_EQ(mCe->mpObjGranted.get(), nullptr);
  mCi->mGunStance = 2;
  EXPECT_EQ(decide(), 2);
}

TEST_F(Intel10Combat, StanceThreeChoices) {
  auto* wall = spot<uOmWallStick>({0, 0, 100}, cSub::kPi);
  mCe->mWepType = 11;
  mCi->mGunStance = 3;
  mCi->mCoverTries = 2;
  EXPECT_EQ(decide(), 0);
  EXPECT_EQ(mCe->mpObjRequest.get(), wall);
  EXPECT_EQ(mCi->mCoverTries, 0);
  // No fitting wall spot: behind turns, otherwise a wait.
  wall->mCover.mUsers = 0;
  at(-800.0f);
  EXPECT_EQ(decide(), 8);
  at(800.0f);
  EXPECT_EQ(decide(), 0);
  EXPECT_EQ(mCi->mGunStance, 3);
}

TEST_F(Intel10Combat, OpenGroundChoices) {
  // Kind 3: far range 1600, keep distance 2080, so neither hold nor rush.
  const struct {
    f32 z, y;
    bool facing, blocked;
    s32 choice;
  } cases[] = {
      {100, 0, true, false, 7},    // close: back off
      {120, 0, true, false, 7},
      {-300, 0, true, false, 8},   // behind: turn
      {300, 181, true, false, 2},  // too high
      {300, 180, true, false, 7},  // 0.3 x far with the bit, else circles: seeded
      {1700, 0, true, false, 2},   // beyond the far range
      {700, 0, true, true, 2},     // blocked
  };
  for (const auto& c : cases) {
    if (c.blocked) ledge(-100.0f, 1000.0f, 0x100);
    inteltest::IntelTestWorld::seed(7);
    mCe->mWepType = 3;
    mCi->mGunStance = 0;
    at(c.z, c.facing, c.y);
    const s32 got = decide();
    if (c.z == 300 && c.y == 180)
      EXPECT_TRUE(got == 7 || got == 0 || got == 2 || got == 10 || got == 11) << got;
    else
      EXPECT_EQ(got, c.choice) << c.z << " " << c.y;
    EXPECT_EQ(mCi->mWalkGoal, uEmIntel10::kWalkTarget);
  }
}

TEST_F(Intel10Combat, CirclingBySideAndHand) {
  // The owner behind the target (q 3): a third of the time a walk, else the
  // side step of the hand; kinds 8 and 13 draw 2 instead of the steps.
  const struct {
    s32 kind;
    bool lefty, facing;
    std::set<s32> allowed;
  } cases[] = {
      {3, false, false, {2, 10}},
      {3, true, false, {2, 11}},
      {3, false, true, {0, 10, 11}},
      {8, false, false, {0, 2}},
  };
  for (const auto& c : cases) {
    mCe->mWepType = c.kind;
    mCe->mbLefty = c.lefty;
    mCi->mGunStance = 0;
    std::set<s32> seen;
    for (s32 i = 0; i < 60; ++i) {
      at(c.kind == 8 ? 180.0f : 1000.0f, c.facing);
      seen.insert(decide());
    }
    EXPECT_EQ(seen, c.allowed) << c.kind << " " << c.lefty;
  }
}

TEST_F(Intel10Combat, HoldThenRush) {
  mCe->mWepType = 0;
  mCi->mGunStance = 0;
  const struct {
    s32 level;
    f32 z;
    bool facing;
    s32 choice;
    bool holding, rush;
  } cases[] = {
      {3, 900, true, 2, true, false},    // beyond the keep distance, watched: hold
      {3, 900, false, 2, false, false},  // not watched
      {3, 1001, true, 6, false, true},   // past 1000: run
      {7, 501, true, 6, false, true},
      {10, 301, true, 6, false, true},
      {0, 900, true, 2, false, false},   // within the keep distance (1000-1200)
  };
  for (const auto& c : cases) {
    setLevel(0, c.level);
    mCi->mbRush = mCi->mbHoldRunning = 0;
    mCi->mHoldTimer = 0.0f;
    at(c.z, c.facing);
    EXPECT_EQ(decide(), c.choice) << c.level << " " << c.z;
    EXPECT_EQ(mCi->mbHoldRunning != 0, c.holding) << c.level << " " << c.z;
    EXPECT_EQ(mCi->mbRush != 0, c.rush) << c.level << " " << c.z;
  }
  // The hold: 30 frames a second of 1-4 seconds; it keeps running, and once
  // it has run out the enemy runs.
  setLevel(0, 3);
  mCi->mbRush = mCi->mbHoldRunning = 0;
  at(900.0f);
  decide();
  const f32 hold = mCi->mHoldTimer;
  EXPECT_TRUE(hold == 30.0f || hold == 60.0f || hold == 90.0f || hold == 120.0f) << hold;
  mCi->mHoldTimer = 5.0f;
  decide();
  EXPECT_EQ(mCi->mHoldTimer, 5.0f);
  mCi->mbHoldRunning = 0;
  mCi->mbRush = 1;
  EXPECT_EQ(decide(), 6);
  // Turned away: both clear.
  at(900.0f, false);
  decide();
  EXPECT_EQ(mCi->mbRush, 0);
}

TEST_F(Intel10Combat, KeepAreaAndStanceFour) {
  mCe->mWepType = 11;
  mCi->mGunStance = 4;
  at(1500.0f);
  EXPECT_EQ(decide(), 2);  // within 2480
  at(1500.0f, true, 0.0f, 0.0f);
  mCi->mTargetDist = 2500.0f;
  EXPECT_EQ(decide(), 6);

  mCe->mAreaKeepType = 1;
  mCe->mAreaKeepDist = 500.0f;
  mCe->mAreaKeepPos = {0, 0, 0};
  at(1000.0f);
  EXPECT_EQ(decide(), 0);
  place(mCe, {0, 0, -600});
  at(1200.0f);
  EXPECT_EQ(decide(), 2);
  EXPECT_EQ(mCi->mWalkGoal, uEmIntel10::kWalkKeepArea);
}

TEST_F(Intel10Combat, ArmyWait) {
  sEnemy::get()->mArmyWaitFlag = true;
  mCe->mWepType = 11;
  const struct {
    s32 no, stance;
    u32 actFlags;
    std::set<s32> allowed;
  } cases[] = {
      {65, 4, 0, {0}},    {81, 1, 0, {0}},    {65, 3, 0, {0, 6}}, {36, 3, 0, {36, 6}},
      {36, 4, 0, {36}},   {65, 4, 0x10, {65}}, {2, 3, 0, {2}},
  };
  for (const auto& c : cases) {
    mCi->mGunStance = c.stance;
    mCe->mActFlag = c.actFlags;
    std::set<s32> seen;
    for (s32 i = 0; i < 40; ++i) seen.insert(request(c.no));
    EXPECT_EQ(seen, c.allowed) << c.no << " " << c.stance;
  }
  // Bit 22 keeps stance 3 in cover: 0 only.
  mCe->mActFlag = 0;
  mCi->mGunStance = 3;
  mCe->mThinkAttr |= 1u << 22;
  for (s32 i = 0; i < 20; ++i) EXPECT_EQ(request(65), 0);
  sEnemy::get()->mArmyWaitFlag = false;
  mCe->mThinkAttr = 0;
  EXPECT_EQ(request(65), 65);
  mCe->mWepType = 15;
  sEnemy::get()->mArmyWaitFlag = true;
  EXPECT_EQ(request(65), 65);
}

TEST_F(Intel10Combat, GrabsOnRemotePlayersAreNotRequested) {
  mCe->mActionNo = 12;
  EXPECT_EQ(request(uEmIntel10::kReqRepeat), 12);
  for (s32 no : {86, 88, 101, 102, 151, 152}) EXPECT_EQ(request(no), no);
  mCe->mWorkId = 0x101;
  mTarget->mControlKind = uPlayer::kControlNetwork;
  for (s32 no : {86, 88, 101, 102, 151, 152}) EXPECT_EQ(request(no), kNone) << no;
  EXPECT_EQ(request(43), 43);
  mTarget->mControlKind = uPlayer::kControlPad;
}

TEST_F(Intel10Combat, GunBlow) {
  sys().mActiveMask = 0x3;
  uPlayer* second = mWorld.player(1);
  const struct {
    f32 z1;
    bool exempt, blocked;
    bool posted;
  } cases[] = {
      {200, false, false, true}, {201, false, false, false}, {150, true, false, false}, {150, false, true, false},
  };
  for (const auto& c : cases) {
    if (c.blocked) mWorld.makeObject(mCe->mPos + ZeVector3(0, 40, 75), 30.0f);
    at(1000.0f);
    place(second, mCe->mPos + ZeVector3(0, 0, c.z1));
    second->mStateA = c.exempt ? uPlayer::kStateAExempt : 0;
    mCi->setTarget(mTarget);
    mCi->mThinkReqNo = -1;
    EXPECT_EQ(mCi->tryGunBlow(), c.posted) << c.z1;
    EXPECT_EQ(mCi->mThinkReqNo, c.posted ? 79 : -1) << c.z1;
    EXPECT_EQ(mCi->getTargetPawn(), c.posted ? static_cast<uPawn*>(second) : mTarget) << c.z1;
  }
  second->mStateA = 0;
}

TEST_F(Intel10Combat, SitWallAndGunRules) {
  auto* crouch = spot<uOmCrouch>({0, 0, 100}, 0.0f);
  auto* wall = spot<uOmWallStick>({0, 0, -100}, 0.0f);
  const struct {
    s32 action, kind, stance;
    bool end;
    s32 prev;
    u32 keepType;
    s32 posted;       // -1: nothing
    f32 cool;         // -1: untouched
    s32 shots, stanceAfter;
    bool crouchKept, wallKept;
  } cases[] = {
      {35, 11, 4, true, -1, 0, 36, -1, 0, 4, true, true},
      {38, 11, 4, true, -1, 0, 39, -1, 0, 4, true, true},
      {35, 11, 4, false, -1, 0, -1, -1, 0, 4, true, true},
      {59, 0, 0, true, -1, 0, 61, -1, 0, 0, true, true},
      {63, 11, 4, true, -1, 0, 158, 0, 0, 4, true, true},
      {64, 11, 4, true, -1, 0, 65, -1, 0, 4, true, true},
      {64, 15, 4, true, -1, 0, 67, -1, 0, 4, true, true},
      {64, 17, 4, true, -1, 0, 68, -1, 0, 4, true, true},
      {65, 11, 4, true, -1, 0, 69, 15, 1, 4, true, true},
      {66, 11, 4, true, -1, 0, 69, 15, 1, 4, true, true},
      {68, 17, 4, true, -1, 0, 69, 15, 1, 4, true, true},
      {69, 11, 4, true, -1, 0, 158, 3, 0, 4, true, true},
      {70, 11, 4, true, -1, 0, 73, -1, 1, 4, true, true},
      {72, 11, 4, true, -1, 0, 75, -1, 1, 4, true, true},
      {73, 11, 4, true, -1, 0, 34, -1, 1, 4, false, true},
      {74, 11, 4, true, -1, 0, 37, -1, 1, 4, true, true},
      {75, 11, 4, true, -1, 0, 40, -1, 1, 4, true, true},
      {76, 11, 4, true, -1, 0, 77, -1, 0, 4, true, true},
      {77, 11, 4, true, -1, 0, 34, -1, 1, 4, false, true},
      {78, 11, 4, true, -1, 0, 34, -1, 0, 4, false, true},
      {81, 11, 4, true, -1, 0, 34, -1, 0, 4, true, true},
      {82, 11, 4, true, -1, 0, 37, -1, 0, 4, true, true},
      {83, 11, 4, true, -1, 0, 40, -1, 0, 4, true, true},
      {80, 11, 4, true, -1, 1, 158, 300, 0, 4, true, true},
      {80, 11, 4, true, -1, 0, 158, 30, 0, 4, true, true},
      {79, 15, 4, true, -1, 0, 158, 30, 0, 4, true, true},
      {79, 11, 4, true, -1, 0, 158, 30, 0, 4, true, true},
      {34, 11, 4, true, 81, 0, 6, -1, 0, 2, true, true},
      {34, 11, 4, true, 12, 0, 158, -1, 0, 4, true, true},
      {37, 15, 4, true, -1, 0, 67, -1, 0, 4, true, false},
      {40, 11, 4, true, 83, 0, 6, -1, 0, 2, true, false},
      {37, 11, 4, true, 83, 0, 65, -1, 0, 4, true, false},
      {33, 16, 4, true, -1, 0, 158, -1, 0, 4, true, true},
      {33, 11, 4, true, -1, 0, 73, -1, 0, 4, true, true},
      {33, 0, 4, true, -1, 0, 34, -1, 0, 4, false, true},
  };
  for (const auto& c : cases) {
    mCe->mpCrouchSpot = crouch;
    mCe->mpWallSpot = wall;
    mCe->mWepType = c.kind;
    mCi->mGunStance = c.stance;
    mCe->mbActEnd = c.end;
    mCi->mPrevOwnerAction = c.prev;
    mCe->mAreaKeepType = c.keepType;
    mCi->mShotsFired = 0;
    mCi->mCoolTimer = -1.0f;
    mCi->mActionTimer = 0.0f;
    mCi->mThinkReqNo = -1;
    // The target far and hidden: no lines, no butt.
    ledge(-100.0f, 1000.0f, 0x100);
    at(1000.0f);
    const bool ran = mCi->runRuleOf(c.action);
    EXPECT_EQ(ran, c.posted >= 0) << c.action;
    EXPECT_EQ(mCi->mThinkReqNo, c.posted) << c.action << " kind " << c.kind;
    EXPECT_EQ(mCi->mCoolTimer, c.cool) << c.action;
    EXPECT_EQ(mCi->mShotsFired, c.shots) << c.action;
    EXPECT_EQ(mCi->mGunStance, c.stanceAfter) << c.action;
    EXPECT_EQ(mCe->mpCrouchSpot.get() == crouch, c.crouchKept) << c.action;
    EXPECT_EQ(mCe->mpWallSpot.get() == wall, c.wallKept) << c.action;
  }
}

TEST_F(Intel10Combat, GunRulesWhileRunning) {
  mCe->mWepType = 15;
  mCe->mbActEnd = 0;
  // Close: aim and shot turn into the butt at once.
  for (s32 action : {64, 65}) {
    at(180.0f);
    mCi->mThinkReqNo = -1;
    EXPECT_TRUE(mCi->runRuleOf(action));
    EXPECT_EQ(mCi->mThinkReqNo, 79);
    at(181.0f);
    mCi->mThinkReqNo = -1;
    EXPECT_FALSE(mCi->runRuleOf(action));
  }
  // The gatling on a dying target plays its demo.
  at(1000.0f);
  mTarget->mLife = 1;
  mCi->mThinkReqNo = -1;
  EXPECT_TRUE(mCi->runRuleOf(67));
  EXPECT_EQ(mCi->mThinkReqNo, 21);
  mTarget->mLife = 100;
  // The butt notes a landed blow; a landed one ends in 21 or 7.
  uPawn* gun = arm(mCe);
  gun->mHit.mpVictim = mTarget;
  mCi->mbBlowHit = 0;
  EXPECT_FALSE(mCi->runRuleOf(79));
  EXPECT_EQ(mCi->mbBlowHit, 1);
  mCe->mbActEnd = 1;
  mCi->mThinkReqNo = -1;
  EXPECT_TRUE(mCi->runRuleOf(79));
  EXPECT_TRUE(mCi->mThinkReqNo == 21 || mCi->mThinkReqNo == 7);
}

TEST_F(Intel10Combat, GunHandOversToOtherPlayers) {
  uPlayer* second = mWorld.player(1);
  // Players 2 and 3 out of the way.
  for (s32 n = 2; n < 4; ++n) {
    mWorld.player(n)->mStateA = uPlayer::kStateAExempt;
    place(mWorld.player(n), mCe->mPos + ZeVector3(0, 0, 9000));
  }
  const struct {
    s32 action;
    bool end;
    u32 targetA, targetB, secondA;
    f32 secondZ;
    s32 posted;
    bool switched;
    f32 cool;
  } cases[] = {
      // The mounted gun shooting at an exempt target turns to a player that is not.
      {62, false, uPlayer::kStateAExempt, 0, 0, 500, 62, true, -1},
      {62, false, uPlayer::kStateAExempt, 0, uPlayer::kStateAExempt, 500, 61, false, -1},
      {62, false, 0, 0, 0, 500, -1, false, -1},
      // The gatling: an exempt target hands over within the near range (1800), else walks off cooling.
      {67, false, uPlayer::kStateAExempt, 0, 0, 1700, 67, true, -1},
      {67, false, uPlayer::kStateAExempt, 0, 0, 1900, 2, false, 120},
      // At its end an aiming target hands over to one that does not aim.
      {67, true, 0, 0x100, 0, 500, 67, true, -1},
      {67, true, 0, 0x400, 0, 500, 67, true, -1},
      {67, true, 0, 0, 0, 500, 2, false, 120},
  };
  for (const auto& c : cases) {
    mCe->mWepType = 15;
    mCe->mbActEnd = c.end;
    at(1000.0f);
    mTarget->mStateA = c.targetA;
    mTarget->mStateB = c.targetB;
    second->mStateA = c.secondA;
    second->mStateB = 0;
    place(second, mCe->mPos + ZeVector3(0, 0, c.secondZ));
    mCi->setTarget(mTarget);
    mCi->mThinkReqNo = -1;
    mCi->mCoolTimer = -1.0f;
    EXPECT_EQ(mCi->runRuleOf(c.action), c.posted >= 0) << c.action << " " << c.secondZ;
    EXPECT_EQ(mCi->mThinkReqNo, c.posted) << c.action << " " << c.secondZ;
    EXPECT_EQ(mCi->getTargetPawn() == second, c.switched) << c.action << " " << c.secondZ;
    EXPECT_EQ(mCi->mCoolTimer, c.cool) << c.action << " " << c.secondZ;
  }
  mTarget->mStateA = mTarget->mStateB = second->mStateA = 0;
  for (s32 n = 2; n < 4; ++n) mWorld.player(n)->mStateA = 0;
}

}  // namespace em10combattest

namespace em10combattest {

// The spot's own answer to an enemy, through both spot kinds: who it
// refuses, and what the grant and the release do.
TEST_F(Intel10Combat, ACoverSpotTakesOneEnemyAndLetsItGoThroughItsHoldingRow) {
  struct Case {
    const char* label;
    u8 users;
    bool enemyHasId, keep, slotTaken, granted, wallGranted;
  } cases[] = {
      {"an enemy spot", cCoverSpot::kUserEnemy, true, true, false, true, true},
      {"every kind of user", 0xf, true, true, false, true, true},
      {"players only", cCoverSpot::kUserAll, true, true, false, false, false},
      {"pad players only (not an enemy's bit)", cCoverSpot::kUserPad, true, true, false, false, false},
      {"an enemy without a network id", cCoverSpot::kUserEnemy, false, true, false, false, false},
      // A wall spot takes the enemy and its holding row lets it go at once.
      {"switched off", cCoverSpot::kUserEnemy, true, false, false, false, true},
      {"its shared slot taken", cCoverSpot::kUserEnemy, true, true, true, false, false},
  };
  for (const bool wallKind : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      SCOPED_TRACE(wallKind ? "wall spot" : "crouch spot");
      uObjModel* spot = wallKind ? static_cast<uObjModel*>(this->spot<uOmWallStick>({0, 0, 100}, 0.0f))
                                 : static_cast<uObjModel*>(this->spot<uOmCrouch>({0, 0, 100}, 0.0f));
      auto* crouch = spot->castTo<uOmCrouch>();
      auto* wall = spot->castTo<uOmWallStick>();
      cCoverSpot& cover = crouch ? crouch->mCover : wall->mCover;
      cover.mUsers = c.users;
      if (crouch) crouch->mbEnable = c.keep ? 1 : 0;
      if (wall) wall->mbEnable = c.keep ? 1 : 0;
      if (c.slotTaken) {
        ASSERT_TRUE(spot->tryReserveShared(0));
      }
      const u32 id = mCe->mWorkId;
      if (!c.enemyHasId) mCe->mWorkId = 0;
      const bool granted = uEm10::requestSpotUse(spot, mCe);
      mCe->mWorkId = id;
      const bool expected = wallKind ? c.wallGranted : c.granted;
      EXPECT_EQ(granted, expected);
      spot->stepAction();
      if (expected && c.keep) {
        EXPECT_EQ(spot->mActionNo, 1);
        EXPECT_EQ(spot->getSharedBits(), 1u << 4) << "the enemy pseudo-slot";
        // Held by a character that is no player (it sits down or hides).
        cAction* row = spot->getRunningAction();
        const s32 holderKind = crouch ? row->castTo<uOmCrouch::cActCrouch>()->mHolderKind
                                      : row->castTo<uOmWallStick::cActWallStick>()->mUserKind;
        EXPECT_EQ(holderKind, 1);
        EXPECT_EQ(cover.getCoverValue(cCoverSpot::kUserEnemy), 0) << "held";
        cUnitRef<uObjModel> held(spot);
        uEm10::releaseSpot(held);
        spot->stepAction();
        spot->stepAction();
        EXPECT_EQ(spot->mActionNo, 0);
        EXPECT_EQ(cover.getCoverValue(cCoverSpot::kUserEnemy), 1) << "free again";
        EXPECT_EQ(spot->getSharedBits(), 0u) << "the slot back with the host";
      } else {
        spot->stepAction();
        EXPECT_EQ(spot->mActionNo, 0);
        EXPECT_EQ(cover.getCoverValue(cCoverSpot::kUserEnemy) != 0, (c.users & cCoverSpot::kUserEnemy) != 0);
      }
      sObjModel::get()->remove(spot);
      sObjModel::get()->update();
    }
  }
}

}  // namespace em10combattest
