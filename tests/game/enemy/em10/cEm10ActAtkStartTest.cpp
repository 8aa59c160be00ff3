// The common humanoid enemy's close attacks: every row's motions, nodes,
// landed test and finish as one table, then the rules a row cannot show
// (swing sounds, dashes, the fat hand's swings, the chain's enemy sound and
// the leaping chain attack).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "sound/rSoundRequest.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace em10test {
namespace {

// Passed as the last argument of motion(), this raises the strike window for that one frame.
// Frames set up without it count as closed.
constexpr u32 kStrikeWindow = cEm10Action::kEventActionKey;

// Slots 0 to 3 give 1 << slot, so slot 2 gives 4. A slot outside that range, such as 4 or -1,
// gives 15, which is the four player bits together.
TEST(Em10GrabValue, SlotsZeroToThreeHaveTheirBitOthersEveryPlayer) {
  const struct {
    s32 mSlot;
    u32 mBit;
  } kCases[] = {{0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 15}, {-1, 15}};
  for (const auto& c : kCases) EXPECT_EQ(em10::getPlayerBit(c.mSlot), c.mBit) << c.mSlot;
}

// An enemy with 21 attack nodes and a weapon with one, both with a damage
// record, a sound bank on the weapon, against a slot-1 player in a story
// session where rank events count.
class MeleeAttack : public Em10ActionTest {
protected:
  // The order matters: the session values are set before aGame is made, and the hit record is
  // cleared before it is set up again with its own nodes. There are 21 nodes because the highest
  // index a row strikes with is 20. The sound bank goes on the weapon alone, so the contact sounds
  // are compared only for rows that strike with the weapon.
  void SetUp() override {
    sInfoMan::env().mpGameSys->mActiveMask = 0xf;
    sInfoMan::env().mpGameSys->mPlayMode = cGameSys::kModeStory;
    sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 1;
    mGame = std::make_unique<aGame>();
    mGame->initRankPoints();
    mTarget = mWorld.makeKindPlayer(1);
    ASSERT_NE(mTarget, nullptr);
    place(mTarget, {0, 0, 200});
    mEnemy = makeEnemy();
    mEnemy->mpTarget = mTarget;
    mEnemy->mHit.clear();
    ASSERT_TRUE(mEnemy->mHit.setup(mEnemy, 21, true));
    for (u32 n = 0; n < 21; ++n) ASSERT_NE(mEnemy->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
    mWeapon = arm(mEnemy);
    ASSERT_TRUE(mWeapon->mHit.setup(mWeapon, 1, true));
    ASSERT_NE(mWeapon->mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere), nullptr);
    mBank = new rSoundRequest;
    mWeapon->mSoundResource.set(mBank);
  }
  // The weapon's hold on the bank is dropped first, then the one the test has had since creating
  // it.
  void TearDown() override {
    mWeapon->mSoundResource.release();
    mBank->release();
  }
  // The pawn's last contact was the target player: its landed test succeeds.
  void land(uPawn* hitter) { hitter->mHit.getDmgInfo()->setAttacker(mTarget); }
  // Builds the action from the class in the row table, as an entry of that number would be, and
  // stores it in mActions before starting it. Earlier actions are not ended here, so a test that
  // starts a second one must reset the enemy's fields itself.
  cEm10Action* startRow(s32 no) {
    auto* action = static_cast<cEm10Action*>(em10::getActionRows()[no].mpClass->newInstance());
    mActions.emplace_back(action);
    action->setOwner(mEnemy);
    action->start();
    return action;
  }
  s32 points() { return mGame->getRankPoints(1); }
  // A running total, so tests compare it with a value read just before the step they check.
  u32 sounds() { return sNoxSound::get()->mSeRequestNum; }
  s32 lastSound() { return sNoxSound::get()->mLastSe.mRequest; }

  std::unique_ptr<aGame> mGame;
  uPlayer* mTarget = nullptr;
  JournalEm10* mEnemy = nullptr;
  JournalWeapon* mWeapon = nullptr;
  rSoundRequest* mBank = nullptr;
};

// The motion a start played: a layer motion (list << 8 | index) or key n as -n.
s32 startedMotion(const JournalEm10* e, size_t played, size_t keys) {
  // The two counts are the list sizes before the start, and a key motion wins over a layer motion.
  // List 7, index 0x35 reads as 0x735, key 18 as -18, and 0 means nothing new was played. With
  // both counts 0 the result is simply the latest motion since the lists were cleared.
  if (e->mBaseMotions.size() > keys) return -e->mBaseMotions.back();
  return e->mPlayed.size() > played ? s32(e->mPlayed.back().mNo) : 0;
}

// Each row runs twice, first missed and then landed, through the same stages: start, approach
// motions, a closed frame, a window frame, the finish, and last a restart against a target that is
// no player.
TEST_F(MeleeAttack, EveryRowStartsStrikesInItsWindowAndFinishesByItsRules) {
  constexpr bool kBody = false, kWp = true;
  // Row 49 shows how to read an entry: it starts on key 37, two motion ends bring it to key 39,
  // and there weapon node 0 strikes with parameter 0x10004 and mask 15. It tests the landing on
  // each frame and scores a miss.
  const struct {
    s32 mNo;
    s32 mStart;       // layer motion list << 8 | index, or -key
    s32 mLastMotion;  // of the strike stage
    u32 mMotionEnds;  // motion ends before the strike stage
    bool mbWeapon;
    // A row with a single node names it twice, so the loops below need no count.
    u32 mNode[2];
    s32 mHitParam;
    u32 mValue;
    bool mbRank;        // avoided-attack event when nothing landed
    bool mbEveryFrame;  // the landed test runs on after a success
    // Whether the action ends by itself once its target is not a player.
    bool mbTargetCheck;
  } kRows[] = {
      {43, 0x03c, 0x03d, 1, kBody, {20, 20}, 0x1002b, 15, false, false, false},
      {44, 0x737, 0x737, 0, kBody, {19, 19}, 0x1001f, 15, false, false, false},
      {45, 0x0a0, 0x0a0, 0, kBody, {14, 16}, 0x10026, 15, false, false, false},
      {46, 0x0c8, 0x0c8, 0, kBody, {14, 16}, 0x1001e, 15, false, false, false},
      {47, 0x0c9, 0x0c9, 0, kBody, {14, 16}, 0x1001f, 15, false, false, false},
      {48, -18, -18, 0, kWp, {0, 0}, 0x10004, 15, true, true, true},
      {49, -37, -39, 2, kWp, {0, 0}, 0x10004, 15, true, true, true},
      {50, 0x232, 0x232, 0, kWp, {0, 0}, 0x10019, 15, true, true, true},
      {51, 0x236, 0x238, 2, kWp, {0, 0}, 0x1001a, 15, true, true, true},
      {52, 0x732, 0x732, 0, kWp, {0, 0}, 0x10024, 0x40f, true, true, true},
      {54, -22, -22, 0, kWp, {0, 0}, 0x1000f, 15, true, false, true},
      {55, 0x250, 0x252, 2, kWp, {0, 0}, 0x10029, 15, true, false, true},
  };
  for (const auto& row : kRows) {
    for (const bool landed : {false, true}) {
      SCOPED_TRACE(testing::Message() << "row " << row.mNo << (landed ? " landed" : " missed"));
      // The enemy and weapon are shared by all passes. A contact left from the landed pass would
      // make the next row's missed pass land, and old motions would be mistaken for the new start.
      mEnemy->mbActEnd = 0;
      mEnemy->mPlayed.clear();
      mEnemy->mBaseMotions.clear();
      mEnemy->mHit.getDmgInfo()->mpAttacker.clear();
      mWeapon->mHit.getDmgInfo()->mpAttacker.clear();
      // What the hit pass does after every frame.
      mEnemy->mHit.enableAllAttackNodes(false, -1, 0);
      mWeapon->mHit.enableAllAttackNodes(false, -1, 0);
      cEm10Action* a = startRow(row.mNo);
      EXPECT_EQ(startedMotion(mEnemy, 0, 0), row.mStart);
      // Each ended motion moves the action on one stage. Rows with 0 are already in their strike
      // stage after the start.
      for (u32 n = 0; n < row.mMotionEnds; ++n) {
        motion(mEnemy, 10, true);
        a->move();
      }
      EXPECT_EQ(startedMotion(mEnemy, 0, 0), row.mLastMotion);
      EXPECT_EQ(mEnemy->mbActEnd, 0);
      uPawn* hitter = row.mbWeapon ? static_cast<uPawn*>(mWeapon) : mEnemy;
      // Closed window: no node.
      motion(mEnemy, 1);
      // This frame proves that the nodes stay off until the window opens. The frames used here are
      // 1 to 3, well below frame 35 where row 48 makes its swing sound, so that sound cannot
      // disturb the counts.
      a->move();
      for (u32 node : row.mNode) EXPECT_FALSE(hitter->mHit.getNode(node)->mEntry);
      // The contact is recorded before move(), so the frame that opens the window must also notice
      // the landing. The nodes are expected on in both passes, since switching them on does not
      // depend on a hit.
      motion(mEnemy, 2, false, kStrikeWindow);
      if (landed) land(hitter);
      const u32 before = sounds();
      a->move();
      for (u32 node : row.mNode) {
        const cHit::Node* n = hitter->mHit.getNode(node);
        EXPECT_TRUE(n->mEntry) << node;
        EXPECT_EQ(n->getHitParamId(), row.mHitParam);
        EXPECT_EQ(n->mAttackMask, row.mValue);
      }
      EXPECT_EQ(a->mbSePlayed, landed ? 1 : 0);
      if (landed && row.mbWeapon) {
        // Every-frame rows sound again on the next frame of contact.
        const u32 once = sounds();
        EXPECT_GT(once, before);
        // The contact is still recorded but the window is closed again. Rows 48 to 52 sound a
        // second time here, while 54 and 55 stop after their first success.
        motion(mEnemy, 3);
        a->move();
        EXPECT_EQ(sounds() > once, row.mbEveryFrame);
      }
      // Read after the strike and before the finish, so a change can only come from how the attack
      // ends.
      const s32 rankBefore = points();
      if (row.mNo == 47) {
        // A swing that landed is the last; else two more.
        for (u32 swing = 0; swing < (landed ? 1u : 3u); ++swing) {
          // Row 47 replays its swing on a miss, so it takes three motion ends to finish. After a
          // landed swing a single end is enough.
          EXPECT_EQ(mEnemy->mbActEnd, 0) << swing;
          motion(mEnemy, 10, true);
          a->move();
        }
      } else if (row.mNo == 43) {
        // Row 43 has a closing motion, 0x03e, after the strike, so the first motion end must not
        // finish it.
        motion(mEnemy, 10, true);
        a->move();
        EXPECT_EQ(startedMotion(mEnemy, 0, 0), 0x03e);
        EXPECT_EQ(mEnemy->mbActEnd, 0);
        motion(mEnemy, 10, true);
        a->move();
      } else {
        motion(mEnemy, 10, true);
        a->move();
      }
      EXPECT_EQ(mEnemy->mbActEnd, 1);
      // One more frame after the end, before the points are read. A missed weapon row must have
      // scored by now, and the others must still be unchanged.
      a->move();
      if (row.mbRank && !landed)
        EXPECT_GT(points(), rankBefore);
      else
        EXPECT_EQ(points(), rankBefore);
      // A target that is no player: the swings end at once, the body strikes go on.
      a = startRow(row.mNo);
      mEnemy->mbActEnd = 0;
      mEnemy->mpTarget = mWorld.makeEnemy({0, 0, 100});
      motion(mEnemy, 1);
      a->move();
      EXPECT_EQ(mEnemy->mbActEnd, row.mbTargetCheck ? 1 : 0);
      // Put back for the next pass, whose start and landed test need the player.
      mEnemy->mpTarget = mTarget;
    }
  }
}

TEST_F(MeleeAttack, TheOneHandSwingSoundsOnceAtFrame35WindowOrNot) {
  // Nothing lands in this test, so the one sound counted is the swing's own, request 0. It comes
  // at frame 35 with the window closed, and neither an open window at 36 nor a later frame repeats
  // it.
  cEm10Action* a = startRow(48);
  motion(mEnemy, 34);
  u32 before = sounds();
  a->move();
  EXPECT_EQ(sounds(), before);
  motion(mEnemy, 35);
  a->move();
  EXPECT_EQ(sounds(), before + 1);
  EXPECT_EQ(lastSound(), 0);
  before = sounds();
  motion(mEnemy, 36, false, kStrikeWindow);
  a->move();
  motion(mEnemy, 50);
  a->move();
  EXPECT_EQ(sounds(), before) << "once";
}

TEST_F(MeleeAttack, StandingSwingsTurnByTheTargetsLevel) {
  const struct {
    s32 mLevel;
    f32 mRate;  // degrees per second
  } kCases[] = {{0, 60}, {2, 120}, {7, 240}};  // the session caps levels at 7
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mLevel);
    // The level has to be set before the action starts. Reading it back shows that the session
    // kept the value and did not cap it.
    mGame->setPlayerLevel(1, c.mLevel);
    ASSERT_EQ(mGame->getPlayerLevel(1), c.mLevel);
    mEnemy->setAngleY(1.0f);  // the player is at yaw 0
    cEm10Action* a = startRow(48);
    motion(mEnemy, 1);
    a->move();
    // The remainder of mActRandom is added to the rate in degrees a second: a word of 13 at level
    // 0 gives 63. The yaw starts at 1.0 radian, far more than one frame's turn, so the step is not
    // cut short by reaching the player.
    const f32 step = (c.mRate + f32(s32(mEnemy->mActRandom) % 10)) * 3.14159265f / 180 * kFrame;
    EXPECT_NEAR(mEnemy->getAngle().y, 1.0f - step, 1e-4f);
  }
}

TEST_F(MeleeAttack, DashesPlayThreeMotionsTurnTowardTheirDestinationAndSoundAtTheWindow) {
  // Row 55 has two sets of motions. Seed 0 gives the set from 0x250 and seed 1 the set from 0x253.
  const struct {
    s32 mNo;
    u32 mSeed;
    s32 mMotions[3];
  } kCases[] = {
      {49, 0, {-37, -38, -39}},
      {51, 0, {0x236, 0x237, 0x238}},
      {55, 0, {0x250, 0x251, 0x252}},
      {55, 1, {0x253, 0x254, 0x255}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.mNo << " seed " << c.mSeed);
    mEnemy->mUnitSeed = c.mSeed;
    mEnemy->mActFlag = 0;
    mEnemy->mVoices.clear();
    mEnemy->mPlayed.clear();
    mEnemy->mBaseMotions.clear();
    mEnemy->setAngleY(0);
    // The destination and the player lie in different directions on purpose. Turning toward the
    // player would leave the yaw at 0, so a positive yaw after one frame proves that the
    // destination is followed.
    mEnemy->mDestPos = ZeVector3(1000, 0, 0);  // at yaw pi/2; the player is at yaw 0
    cEm10Action* a = startRow(c.mNo);
    EXPECT_EQ(mEnemy->mActFlag & 0x1000u, 0x1000u);
    EXPECT_EQ(startedMotion(mEnemy, 0, 0), c.mMotions[0]);
    motion(mEnemy, 1);
    a->move();
    EXPECT_NEAR(mEnemy->getAngle().y, (60.0f + f32(s32(mEnemy->mActRandom) % 10)) * 3.14159265f / 180 * kFrame, 1e-4f);
    // Two motion ends lead from the approach to the strike motion, and the voice is checked only
    // then.
    for (s32 n = 1; n < 3; ++n) {
      motion(mEnemy, 10, true);
      a->move();
      EXPECT_EQ(startedMotion(mEnemy, 0, 0), c.mMotions[n]);
    }
    const bool cue = c.mNo != 51;
    EXPECT_EQ(!mEnemy->mVoices.empty() && mEnemy->mVoices.back() == 5, cue);
    const u32 before = sounds();
    // Unlike the standing swing of row 48, frame 40 alone makes no sound: a dash waits for its
    // window.
    motion(mEnemy, 40);
    a->move();
    EXPECT_EQ(sounds(), before) << "no window yet";
    motion(mEnemy, 41, false, kStrikeWindow);
    a->move();
    EXPECT_EQ(sounds(), before + 1);
    // The target lost in the approach: finished at once, no event.
    a = startRow(c.mNo);
    // The flag is cleared and the points are read after the new start, so only the loss of the
    // target is measured. The last motion must still be the first of the three, which shows that
    // the ended approach did not lead on to the next stage.
    mEnemy->mbActEnd = 0;
    const s32 rank = points();
    mEnemy->mpTarget = nullptr;
    motion(mEnemy, 10, true);
    a->move();
    EXPECT_EQ(mEnemy->mbActEnd, 1);
    EXPECT_EQ(startedMotion(mEnemy, 0, 0), c.mMotions[0]) << "no strike";
    EXPECT_EQ(points(), rank);
    mEnemy->mpTarget = mTarget;
  }
}

// The punch's flash (a core effect) and the chain's sparks as list files.
const sNoxEffect::EffectKey kMeleePunchFlashKey = effecttest::keyOf(0, 0, 0, 0x53);
void addMeleeEffectLists() {
  // Tests that count effects register these lists first, so that the flash and sparks have
  // something to play.
  for (const sNoxEffect::EffectKey& key : {kMeleePunchFlashKey, effecttest::keyOf(3, 0, 0x24, 0x2b), effecttest::keyOf(3, 0, 0x24, 0x2c)})
    effecttest::addListUnderRoot(key);
}

TEST_F(MeleeAttack, ALandedIndianPunchFlashesAtTheContactOnce) {
  addMeleeEffectLists();
  const u32 before = mWorld.getEffectNum();
  cEm10Action* a = startRow(45);
  DmgInfo* contact = mEnemy->mHit.getDmgInfo();
  // The contact's place is filled in before anybody is recorded as hit, so the first move() shows
  // that a contact alone makes no flash. After land() the action moves twice on the same open
  // frame, and the count must still rise by just one.
  contact->DmgPos = ZeVector3(10, 120, 40);
  contact->Flag = true;
  motion(mEnemy, 5, false, kStrikeWindow);
  a->move();
  EXPECT_EQ(mWorld.getEffectNum(), before) << "nothing before the hit lands";
  land(mEnemy);
  a->move();
  a->move();
  EXPECT_EQ(mWorld.getEffectNum(), before + 1);
  const std::vector<uNoxEffect*> flash = effecttest::listedOf(kMeleePunchFlashKey);
  ASSERT_EQ(flash.size(), 1u);
  EXPECT_EQ(flash[0]->mPlacePos, contact->DmgPos);
}

TEST_F(MeleeAttack, TheChainSoundsOnAnotherEnemyOncePerContact) {
  uEnemy* other = mWorld.makeEnemy({0, 0, 300});
  cEm10Action* a = startRow(52);
  DmgInfo* record = mWeapon->mHit.getDmgInfo();
  const u32 start = sounds();
  // The weapon's record names an enemy instead of the target player, and no window is raised.
  // Three frames of contact give one sound, request 2. Clearing the record for a single frame lets
  // the next contact sound again.
  record->setAttacker(other);
  for (s32 frame = 0; frame < 3; ++frame) {
    motion(mEnemy, f32(frame));
    a->move();
  }
  EXPECT_EQ(sounds(), start + 1) << "once while touching";
  EXPECT_EQ(lastSound(), 2);
  record->mpAttacker.clear();
  motion(mEnemy, 4);
  a->move();
  record->setAttacker(other);
  motion(mEnemy, 5);
  a->move();
  EXPECT_EQ(sounds(), start + 2) << "re-armed by a frame without contact";
}

// The chain's joints 0 and 1 (either may be left out), lent to the weapon for
// a test: joint 1 at `tip` in the world.
struct ChainJoints {
  ChainJoints(bool base, bool tip, const ZeVector3& at) {
    // Bytes left at 0xFF are joint numbers without a joint. The joints present are packed from
    // index 0, so with only the tip, joint 1 sits at index 0 and mMap[1] is 0.
    std::memset(mMap, 0xFF, sizeof(mMap));
    for (u8 no = 0; no < 2; ++no) {
      if (!(no == 0 ? base : tip)) continue;
      mJoints[mNum].mNo = no;
      // The joint number is added to x so that the two joints can be told apart. For a tip of (40,
      // 120, 260), joint 1 stands at (41, 120, 260).
      mJoints[mNum].mWorldMat.m[3] = {at.x + no, at.y, at.z, 1};
      mMap[no] = mNum++;
    }
  }
  // The model gets pointers into this object and no copies, so the object must live as long as the
  // model uses its joints.
  void lend(uModel* m) {
    mpModel = m;
    m->mJoint = mJoints;
    m->mJointNum = mNum;
    m->mpJointNoMap = mMap;
  }
  // Takes the joints back before their memory goes. The number map returns to the shared empty
  // map, not to null. Without a lend() there is nothing to undo.
  ~ChainJoints() {
    if (!mpModel) return;
    mpModel->mJoint = nullptr;
    mpModel->mJointNum = 0;
    mpModel->mpJointNoMap = uModel::sNoJointMap;
  }
  uModel::Joint mJoints[2];
  u8 mMap[256];
  u8 mNum = 0;
  uModel* mpModel = nullptr;
};

// Sparks at the chain's joint 1 at frames 150 and 230: the first only with a
// joint 1, the second only with a joint 0.
TEST_F(MeleeAttack, TheChainSparksAtItsTipByItsJoints) {
  addMeleeEffectLists();
  const struct {
    bool mBase, mTip;
    u32 mEntries[2];  // the sparks' entries, 0 for none
  } cases[] = {{true, true, {0x2b, 0x2c}}, {false, true, {0x2b, 0}}, {true, false, {0, 0x2c}}};
  const ZeVector3 tip(40, 120, 260);
  for (const auto& c : cases) {
    ChainJoints joints(c.mBase, c.mTip, tip);
    joints.lend(mWeapon);
    cEm10Action* a = startRow(52);
    const f32 frames[2] = {150, 230};
    for (u32 i = 0; i < 2; ++i) {
      // The action first runs on the frame before the cue, then the effects are cleared, so
      // whatever is listed afterwards was made on the cue frame itself.
      motion(mEnemy, frames[i] - 1);
      a->move();
      sNoxEffect::get()->killAllEffects();
      motion(mEnemy, frames[i]);
      a->move();
      // The step advances even when the joint for this spark is absent. Otherwise a chain without
      // joint 1 would never get to its second spark.
      EXPECT_EQ(a->step(), s32(i + 1)) << c.mBase << c.mTip << " frame " << frames[i];
      const std::vector<uNoxEffect*> sparks = effecttest::listed();
      if (!c.mEntries[i]) {
        EXPECT_EQ(sparks.size(), 0u) << c.mBase << c.mTip << " frame " << frames[i];
        continue;
      }
      ASSERT_EQ(sparks.size(), 1u) << c.mBase << c.mTip << " frame " << frames[i];
      EXPECT_TRUE(effecttest::plays(sparks[0], effecttest::keyOf(3, 0, 0x24, c.mEntries[i])));
      EXPECT_EQ(sparks[0]->mControl & 0xFFu, 2u) << "a ground effect";
      // Joint 1's place; without one, the weapon's own.
      EXPECT_EQ(sparks[0]->mPlacePos, c.mTip ? tip + ZeVector3(1, 0, 0) : mWeapon->mPos);
    }
  }
}

TEST_F(MeleeAttack, TheLeapingChainStrikesWithTheBodyAndEndsInTheAirOverAPit) {
  cEm10Action* a = startRow(53);
  EXPECT_EQ(startedMotion(mEnemy, 0, 0), 0x735);
  const cHit::Node* body = mEnemy->mHit.getNode(17);
  // The window is open on all four frames, so the frame number alone decides: up to 170 the body
  // strikes with 0x10002, from 220 with 0x10024, and 171 to 219 strike with nothing.
  const struct {
    f32 mFrame;
    s32 mHitParam;  // 0: the node stays off
  } kFrames[] = {{170, 0x10002}, {171, 0}, {219, 0}, {220, 0x10024}};
  for (const auto& f : kFrames) {
    SCOPED_TRACE(f.mFrame);
    // No hit pass runs here, so the node is switched off by hand. Otherwise the strike of frame
    // 170 would still show at 171.
    mEnemy->mHit.enableAttackNode(17, false, 0, -1);
    motion(mEnemy, f.mFrame, false, kStrikeWindow);
    a->move();
    EXPECT_EQ(body->mEntry, f.mHitParam != 0);
    if (f.mHitParam) {
      EXPECT_EQ(body->getHitParamId(), f.mHitParam);
      EXPECT_EQ(body->mAttackMask, 0x40fu);
    }
  }
  mEnemy->mIsFly = true;
  motion(mEnemy, 250);
  a->move();
  EXPECT_FALSE(mEnemy->mIsFly);
  // Frame 250 has just cleared the flag, so it is raised again, and a zero hit flag stands for no
  // ground below. The action must then wait at frame 260 and finish only when the motion ends,
  // without the landing motion 0x736 or an effect.
  mEnemy->mIsFly = true;
  mEnemy->mScrAdj.mHitFlag = 0;
  const u32 effects = mWorld.getEffectNum();
  motion(mEnemy, 260);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  motion(mEnemy, 300, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_FALSE(mEnemy->mIsFly);
  EXPECT_EQ(mWorld.getEffectNum(), effects) << "no landing";
  EXPECT_EQ(startedMotion(mEnemy, 0, 0), 0x735);
}

TEST_F(MeleeAttack, TheLeapingChainLandsAndFinishesAfterTheStrike) {
  // The enemy lists' effects of every group, so that the landing's shows.
  for (u32 group = 0; group < 256; ++group)
    for (u32 entry = 0; entry < 64; ++entry) effecttest::addListUnderRoot(effecttest::keyOf(3, 0, group, entry));
  cEm10Action* a = startRow(53);
  // Frame 250 is passed first because it clears mIsFly. The flag, the zero filter and the ground
  // contact are set after it, so the changes seen at frame 260 belong to the landing.
  motion(mEnemy, 250);
  a->move();
  mEnemy->mIsFly = true;
  mEnemy->mScrAdj.mFilter = 0;
  mEnemy->mScrAdj.mHitFlag = 1;
  const u32 effects = mWorld.getEffectNum();
  motion(mEnemy, 260);
  a->move();
  EXPECT_FALSE(mEnemy->mIsFly);
  EXPECT_EQ(mEnemy->mScrAdj.mFilter, cScrAdj::kDefaultFilter);
  EXPECT_EQ(startedMotion(mEnemy, 0, 0), 0x736);
  EXPECT_GT(mWorld.getEffectNum(), effects);
  // The landing strike's window: frames up to 30.
  const cHit::Node* body = mEnemy->mHit.getNode(17);
  motion(mEnemy, 30, false, kStrikeWindow);
  a->move();
  EXPECT_TRUE(body->mEntry);
  EXPECT_EQ(body->getHitParamId(), 0x10024);
  // Neither frame has the window open or the motion ended, so the action must still be running
  // after both.
  for (const f32 frame : {16.0f, 46.0f}) {
    motion(mEnemy, frame);
    a->move();
  }
  EXPECT_EQ(mEnemy->mbActEnd, 0);
  // No contact was recorded during the leap or the landing, so the finish has to count as an
  // avoided attack and raise the player's points.
  const s32 rank = points();
  motion(mEnemy, 60, true);
  a->move();
  EXPECT_EQ(mEnemy->mbActEnd, 1);
  EXPECT_GT(points(), rank) << "missed";
}

}  // namespace
}  // namespace em10test
