// The common humanoid enemy's bowgun and butt strike: the bowgun's aim,
// line of fire and bolt by sub-state (aimed and leading, early shots at high
// levels, a blocked muzzle, a member machine), the vehicle rule of the aim
// point, the jeep search, and the butt strike's node, sound and rank event.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/object/uOmJeep.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {

// Drives the bowgun and butt strike actions one move at a time and checks what they leave behind.
// Each fixture sets up an enemy, a weapon and a target; a test then sets the motion's frame, end
// state and event word by hand, calls move() once and reads the sub-state, the end flag and the
// journals. Nothing advances the motion between moves, so a state stays in force until the test
// changes it. JournalBowgun replaces the weapon's effect, throw and action calls with records. Two
// plain tests cover the vehicle aim point and the jeep search without an action.
class JournalBowgun : public uWp52 {
  ZE_DTI_DECLARE(JournalBowgun)
public:
  void startThrowEffect() override { ++mEffects; }
  void throwHeld(f32 speed) override { mBolts.push_back(speed); }
  bool requestAction(s32, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override { return true; }
  s32 mEffects = 0;
  // The speed of each bolt thrown, so the size is the number of shots.
  std::vector<f32> mBolts;
};
// A player class with the player kind word, so that its level counts.
class LevelPlayer : public uPlayer {
  ZE_DTI_DECLARE(LevelPlayer)
};

namespace {

// The event word a test passes to motion() to open the firing or striking window.
constexpr u32 kWindow = cEm10Action::kEventActionKey;

// The fixture owns the gun, and the enemy only points at it. The target starts straight ahead on
// +z, 1000 units away.
class Bowgun : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mGun = std::make_unique<JournalBowgun>();
    mGun->setState(cUnit::kStateActive);
    mEnemy->mpWeapon = mGun.get();
    mTarget = mWorld.player(0);
    place(mTarget, {0, 0, 1000});
    // Equal positions mean the target stands still, so leading adds no offset unless a test
    // changes mPrevPos.
    mTarget->mPrevPos = mTarget->mPos;
    mEnemy->mpTarget = mTarget;
  }
  // A target whose level the enemy reads.
  uPlayer* levelTarget(s32 level) {
    sInfoMan::env().mpGameSys->mActiveMask = 0xf;
    sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
    sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 3;
    mGame = std::make_unique<aGame>();
    mGame->initRankPoints();
    // The levelled player takes slot 1, leaving mTarget in slot 0 untouched. Its level is stored
    // in the game area by slot, so the area must exist before setPlayerLevel.
    mWorld.removePlayer(1);
    uPlayer* p = sPlayer::get()->createPlayer(&LevelPlayer::DTI, 1);
    p->setState(cUnit::kStateActive);
    place(p, {0, 0, 1000});
    p->mPrevPos = p->mPos;
    mGame->setPlayerLevel(1, level);
    mEnemy->mpTarget = p;
    return p;
  }
  // Start, then through sub-state 0 (facing) into the aim.
  cEm10ActAtkBowgun* aim() {
    auto* a = start<cEm10ActAtkBowgun>(mEnemy);
    // Frame 0 with no end and no event, so this move can only finish the facing sub-state.
    motion(mEnemy, 0);
    a->move();
    EXPECT_EQ(a->step(), 1);
    return a;
  }
  JournalEm10* mEnemy = nullptr;
  std::unique_ptr<JournalBowgun> mGun;
  std::unique_ptr<aGame> mGame;
  uPlayer* mTarget = nullptr;
};

TEST_F(Bowgun, AimedShotRunsAimFireAndLowerWithTheBoltEffectShownOnce) {
  auto* a = aim();
  EXPECT_EQ(mGun->mEffects, 1) << "the loaded bolt shows at the start";
  // Entries are packed as entry << 8 | variation, so 91 with variation 10 is stored as 23306.
  EXPECT_EQ(mEnemy->mEntries, (std::vector<s32>{91 << 8 | 10, 89 << 8 | 60}));
  motion(mEnemy, 70);  // level 0: only the aim's end lets it shoot
  a->move();
  EXPECT_EQ(a->step(), 1);
  motion(mEnemy, 80, true);
  a->move();
  ASSERT_EQ(a->step(), 2) << "a clear line of fire";
  EXPECT_EQ(mEnemy->mEntries.back(), 90 << 8);
  motion(mEnemy, 5);
  a->move();
  EXPECT_TRUE(mGun->mBolts.empty()) << "not before the window";
  motion(mEnemy, 6, false, kWindow);
  a->move();
  EXPECT_EQ(mGun->mBolts, std::vector<f32>{2300});
  EXPECT_EQ(mEnemy->mVoices, std::vector<s32>{19});
  motion(mEnemy, 30, true);
  a->move();
  // The motion's end leads to sub-state 4, which plays the lowering entry. The end state is still
  // set for the next move, and that one finishes the action.
  EXPECT_EQ(a->step(), 4);
  EXPECT_EQ(mEnemy->mEntries.back(), 93 << 8);
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(mGun->mBolts.size(), 1u);
}

TEST_F(Bowgun, HighLevelsShootFromFrameSixtyOfTheAim) {
  // The pairs pin both limits: level 7 shoots at frame 60 but not at 59, and level 6 does not
  // shoot at 60.
  const struct {
    s32 mLevel;
    f32 mFrame;
    u8 mStep;
  } cases[] = {{7, 60, 2}, {7, 59, 1}, {6, 60, 1}, {10, 61, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mLevel);
    levelTarget(c.mLevel);
    auto* a = aim();
    // The end state stays off, so only the level rule can bring the shot.
    motion(mEnemy, c.mFrame);
    a->move();
    EXPECT_EQ(a->step(), c.mStep) << c.mFrame;
  }
}

TEST_F(Bowgun, ABlockedMuzzleEndsWithoutAShot) {
  // The weapon points along the enemy's facing (+z); a wall at z 300 and a
  // door at z 400 each stop the 500-unit segment, a wall at z 600 does not.
  mGun->mPos = {0, 100, 0};
  // Setting mPos does not move the muzzle by itself; the matrices must be rebuilt before the line
  // of fire is tested.
  mGun->updateLocalMatrix();
  mGun->updateWorldMatrix();
  auto* a = aim();
  // The box covers z 360 to 440 and y 60 to 140, so it cuts the 500-unit line that leaves the gun
  // at height 100.
  mWorld.makeObject({0, 100, 400}, 40);
  // The same finished aim that fires in the first test, so the door alone makes the difference.
  // The action ends straight from sub-state 1.
  motion(mEnemy, 80, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_EQ(a->step(), 1);
  EXPECT_TRUE(mGun->mBolts.empty());
  EXPECT_FALSE(a->isLineOfFireClear());
}

TEST_F(Bowgun, StageWallShortensTheMuzzleSegment) {
  mGun->mPos = {0, 100, 0};
  mGun->updateLocalMatrix();
  mGun->updateWorldMatrix();
  auto* a = aim();
  // Checked with no wall first, so that the later refusal can only come from the stage.
  EXPECT_TRUE(a->isLineOfFireClear());
  // A wall across z = 300 (addWallX builds across x; this one runs along
  // z, so turn the gun to face +x instead).
  mGun->setAngle({0, 1.5707964f, 0});
  mGun->updateLocalMatrix();
  mGun->updateWorldMatrix();
  // The wall spans z -100 to 100 and is 300 high, so the gun at height 100 points right at it and
  // only the distance keeps the line clear.
  mWorld.addWallX(600, -100, 100, 300);
  EXPECT_TRUE(a->isLineOfFireClear()) << "600 away: beyond the muzzle's reach";
  mWorld.addWallX(300, -100, 100, 300);
  EXPECT_FALSE(a->isLineOfFireClear());
}

TEST_F(Bowgun, LeadingAimsTenFramesAheadAtTheFasterBoltAndTheNeckFollowsTheMotion) {
  // This think attribute selects the leading shot; without it the first test gets the slower aimed
  // bolt, 2300 against 3600.
  mEnemy->mThinkAttr = uEm10::kThinkInert;
  mTarget->mPrevPos = {-10, 0, 1000};  // moving 10 a frame along +x
  auto* a = aim();
  motion(mEnemy, 10);
  a->move();
  // Ten frames at 10 units each put the aim at x 100, z 1000, a yaw of about 0.1 radian instead of
  // 0.
  EXPECT_NEAR(mEnemy->mDestDir, cSub::yawTo({0, 0, 0}, {100, 0, 1000}), 1e-5f);
  if (mEnemy->mpNeck) {
    EXPECT_EQ(mEnemy->mpNeck->getActionType(), cNeck::kFollowMotion);
  }
  motion(mEnemy, 80, true);
  a->move();
  motion(mEnemy, 6, false, kWindow);
  a->move();
  EXPECT_EQ(mGun->mBolts, std::vector<f32>{3600});
}

TEST_F(Bowgun, AMemberMachineAdvancesWithoutFiringAndANonPlayerEndsIt) {
  // The session is opened before the action starts, so the whole action runs as member 1 with slot
  // 0 as host.
  mWorld.openCoop(1);
  auto* a = aim();
  motion(mEnemy, 80, true);
  a->move();
  ASSERT_EQ(a->step(), 2);
  motion(mEnemy, 6, false, kWindow);
  a->move();
  // The window still moves the sub-state on, so a member machine keeps step though it throws no
  // bolt and plays no voice.
  EXPECT_EQ(a->step(), 3);
  EXPECT_TRUE(mGun->mBolts.empty());
  EXPECT_TRUE(mEnemy->mVoices.empty());
  // The motion has not ended here, so it is the lost target that finishes the action.
  mEnemy->mpTarget = nullptr;
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
}

// The goal replaces the given point only when the player has the linked flag and a linked unit and
// the shooter is behind the vehicle. The first two checks each leave one condition out.
TEST(VehicleAim, TheRideFromBehindAimsAtTheVehiclesGoal) {
  inteltest::IntelTestWorld world;
  uPlayer* player = world.player(0);
  uEnemy* truck = world.makeEnemy({0, 0, 0}, 0.0f);  // facing +z: its rear is -z
  truck->mDestPos = {0, 0, 5000};
  const ZeVector3 aim{1, 2, 3};
  EXPECT_EQ(em10::getVehicleAimPoint({0, 0, -1000}, player, aim), aim) << "on foot";
  player->mPlFlag = uPlayer::kPlFlagLinked;
  EXPECT_EQ(em10::getVehicleAimPoint({0, 0, -1000}, player, aim), aim) << "no linked unit";
  player->mpLinkUnit = truck;
  // Behind is decided by the side of the vehicle's own position, not by a narrow rear angle: from
  // x 1000, z -10 counts as behind and z 10 does not.
  const struct {
    ZeVector3 mFrom;
    bool mGoal;
  } cases[] = {{{0, 0, -1000}, true}, {{1000, 0, -10}, true}, {{1000, 0, 10}, false}, {{0, 0, 1000}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(em10::getVehicleAimPoint(c.mFrom, player, aim), c.mGoal ? truck->mDestPos : aim) << c.mFrom.x;
}

TEST(JeepSearch, OnlyJeepEntriesOfTheWorkListAnswer) {
  inteltest::IntelTestWorld world;
  sObjModel* objects = sObjModel::get();
  ASSERT_NE(objects, nullptr);
  EXPECT_EQ(objects->findJeep(), nullptr);
  // The door is made first and takes index 0, so the search has to pass over an entry that is not
  // a jeep.
  world.makeObject({0, 0, 0}, 10);
  auto* jeep = static_cast<uOmJeep*>(objects->create(&uOm1304::DTI, sObjModel::kMoveLine, true, 1));
  ASSERT_NE(jeep, nullptr);
  // The new objects are looked for only after this update, which brings them into the work list.
  objects->update();
  const s32 n = objects->getWorkNum();
  ASSERT_GE(n, 2);
  EXPECT_EQ(objects->findJeep(), jeep);
  // With two entries the valid indices are 0 and 1, so n is the first one past the end.
  EXPECT_EQ(objects->getJeep(n), nullptr) << "past the count";
  EXPECT_EQ(objects->getJeep(-1), nullptr);
  EXPECT_EQ(objects->getJeep(0), nullptr) << "the door";
}

class ButtStrike : public Em10ActionTest {
protected:
  void SetUp() override {
    mEnemy = makeEnemy();
    mGun = arm(mEnemy);
    // Two attack nodes of the same kind let the test show that the strike arms node 1 and leaves
    // node 0 off.
    ASSERT_TRUE(mGun->mHit.createTable(2, true));
    ASSERT_NE(mGun->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
    ASSERT_NE(mGun->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
    mEnemy->mpTarget = mWorld.player(0);
  }
  JournalEm10* mEnemy = nullptr;
  JournalWeapon* mGun = nullptr;
};

TEST_F(ButtStrike, TheWindowArmsWeaponNodeOneAndTheMotionEndFinishes) {
  auto* blow = start<cEm10ActAtkGunBlow>(mEnemy);
  motion(mEnemy, 5);
  blow->move();
  cHit::Node* node = mGun->mHit.getNode(1);
  ASSERT_NE(node, nullptr);
  // Frame 5 carries no window event, so the node must still be off; this proves that the window
  // arms it, not the start.
  EXPECT_FALSE(node->mEntry);
  motion(mEnemy, 10, false, kWindow);
  blow->move();
  EXPECT_TRUE(node->mEntry) << "armed in the window";
  EXPECT_EQ(node->mAttackMask, cEm10ActAtkGunBlow::kStrikeValue);
  EXPECT_EQ(node->getHitParamId(), cEm10ActAtkGunBlow::kHitParam);
  EXPECT_FALSE(mGun->mHit.getNode(0)->mEntry);
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mEnemy, 40, true);
  blow->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  // Cleared by hand, so that the flag seen next can only come from the move without a target.
  mEnemy->mbActEnd = 0;
  mEnemy->mpTarget = nullptr;
  blow->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1) << "no player: done";
}

}  // namespace
}  // namespace em10test

ZE_DTI_DEFINE(em10test::JournalBowgun, uWp52, 0, 0)
ZE_DTI_DEFINE(em10test::LevelPlayer, uPlayer, 0, 0x0100ee10)
