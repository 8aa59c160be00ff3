// Bombs and mines: the fuse and what forces it, the explosion's probes,
// effects, nodes, push and the thrower's sound and record, the linger; the
// mine's zone words, arming, blink, trigger and its end; the blast marks and
// the fall-out plane.
#include <gtest/gtest.h>

#include <memory>

#include "core/unit/cArea.h"
#include "core/unit/sArea.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"
#include "tools/formats/SdlWriter.h"

// Stands in as the area that hosts the test stage. Its hooks do nothing and load reports success
// at once, so the stage can come up with no real map behind it.
class tuWpBlastHost : public cArea {
  ZE_DTI_DECLARE(tuWpBlastHost)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
};
ZE_DTI_DEFINE(tuWpBlastHost, cArea, 0, 0)

class tuWpBlastStage : public aStageBase {
  ZE_DTI_DECLARE(tuWpBlastStage)
public:
  bool load() override { return true; }
  void start() override {}
  void update() override {}
  void end() override {}
  // The stage names its host by DTI, so the area system needs no instance from the test.
  ZeDTI* getHostArea() override { return &tuWpBlastHost::DTI; }
};
ZE_DTI_DEFINE(tuWpBlastStage, aStageBase, 0, 0)

namespace {

using namespace shelltest;

class Blast : public ShellRig {
protected:
  void SetUp() override {
    ShellRig::SetUp();
    // Half-second frames are the default for the fixture; fuse and linger counts below are in
    // these steps unless a test calls setFrameSec again.
    setFrameSec(0.5f);
  }
  template <class T>
  T* make(u32 id, const ZeVector3& pos) {
    return gameUnit<T>(id, pos);
  }
  // A node counts as live while it has an entry; the pointer itself is what turns into the bool.
  static bool live(uWeapon* weapon, u32 n) { return weapon->mHit.getNode(n)->mEntry; }
  // Sets the number word alone; the other words of the key keep what its constructor gives them.
  static sNoxEffect::EffectKey coreKey(u32 number) {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kNo] = number;
    return key;
  }
  // The listed core effects of the number (their list files are written for the blasts' numbers).
  static u32 coreSpawns(u32 number) { return u32(effecttest::listedOf(coreKey(number)).size()); }
  // Runs as a member initialiser, so the lists exist before SetUp and stay until the fixture is
  // destroyed, after TearDown. A blast number missing here has no list written for it, so a new
  // effect number under test must be added to this set.
  std::unique_ptr<effecttest::KeyLists> mpLists = [] {
    auto lists = std::make_unique<effecttest::KeyLists>();
    for (const u32 n : {2u, 20u, 63u, 93u, 94u}) lists->add(coreKey(n));
    lists->add(effecttest::keyOf(5, 0, 10, 0));  // the mine's blink
    return lists;
  }();

};

// ---- Bombs

TEST_F(Blast, BombsExplodeWhenTheirFuseRunsOutAndEggsOnTheirFirstLooseFrame) {
  // Frames of 0.5 s; far above the floor (no ground).
  const struct {
    u32 mId;
    // Loose frames up to and including the one that explodes: 4 means three quiet steps and the
    // blast on the fourth, 2 s of loose time at 0.5 s a frame.
    u32 mFrames;
    s32 mEntry0;
    u32 mValue0;
  } cases[] = {{0x106, 4, 79, 15}, {0x107, 6, 83, 15}, {0x13C, 1, 140, 0xFFFF0DFFu}, {0x13E, 1, 140, 0xFFFF0DFFu},
               {0x13F, 2, 79, 15}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mId);
    uWpBomb* bomb = make<uWpBomb>(c.mId, ZeVector3(0, 1000, 20000));
    // This step runs before the throw flag is set, so it must not use up any of the fuse;
    // otherwise the frame counts below would come out one short.
    bomb->moveActive();
    EXPECT_EQ(bomb->mbExploded, 0) << "held: no fuse";
    bomb->mbThrown = true;
    // Runs mFrames - 1 steps. With mFrames 1 the loop is skipped, and the step after it is the
    // bomb's first loose frame.
    for (u32 f = 1; f < c.mFrames; ++f) bomb->moveActive();
    EXPECT_EQ(bomb->mbExploded, 0);
    bomb->moveActive();
    // A fatal check, since the node checks that follow mean nothing on a bomb that has not gone
    // off.
    ASSERT_EQ(bomb->mbExploded, 1);
    EXPECT_FALSE(bomb->isDraw());
    EXPECT_TRUE(live(bomb, 0));
    EXPECT_EQ(bomb->mHit.getNode(0)->mAttackMask, c.mValue0);
    EXPECT_EQ(bomb->mHit.getNode(0)->getHitParamId(), c.mEntry0);
  }
}

TEST_F(Blast, ContactsLandingsAndRestingForceTheFuse) {
  // The mask shares a contact bit; bit 0 of the mask and resting on an
  // object; a landing with contact bits 0-1 on a surface word of bit 0x400.
  const struct {
    u32 mId;
    u32 mContact;
    s32 mFlight;
    bool mLanded;
    u32 mSurface;
    // Whether the bomb goes off in the single step it is given. 0x106 and 0x107 need 4 and 6 loose
    // frames by fuse alone, so for them a blast here comes from the forcing condition. The last
    // three rows show that a landing needs both parts: surface 0x200 or contact 0x4 leaves the
    // bomb whole.
    bool mNow;
  } cases[] = {{0x107, 0x2, 0, false, 0, true},     {0x106, 0x2, 0, false, 0, false},
               {0x136, 0x20, 0, false, 0, true},    {0x107, 0, 2, false, 0, true},
               {0x106, 0, 2, false, 0, false},      {0x106, 0x1, 0, true, 0x400, true},
               {0x106, 0x1, 0, true, 0x200, false}, {0x106, 0x4, 0, true, 0x400, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mId);
    uWpBomb* bomb = make<uWpBomb>(c.mId, ZeVector3(0, 1000, 20000));
    bomb->mbThrown = true;
    // The flight state is written by hand in place of a real collision; it must be in place before
    // moveActive, which reads it in the same step.
    bomb->mParabola.mHitFlag = c.mContact;
    bomb->mParabola.mRno = c.mFlight;
    bomb->mParabola.mbLanding = c.mLanded;
    bomb->mParabola.mScrMaterial = c.mSurface;
    bomb->moveActive();
    EXPECT_EQ(bomb->mbExploded, c.mNow ? 1 : 0);
  }
}

TEST_F(Blast, GroundOrAirEffectsByIdAndHeight) {
  // The floor lies at y 0: 0x106 is on ground within 180, the others within 20.
  const struct {
    u32 mId;
    f32 mHeight;
    bool mGround;
    // The core effect expected when the bomb counts as in the air; on ground its spawn count must
    // not change.
    u32 mAirEffect;
  } cases[] = {{0x106, 150, true, 20}, {0x106, 250, false, 20}, {0x108, 15, true, 94},
               {0x108, 150, false, 94}, {0x107, 10, true, 63},  {0x107, 150, false, 63}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mId);
    SCOPED_TRACE(c.mHeight);
    uWpBomb* bomb = make<uWpBomb>(c.mId, ZeVector3(-300, c.mHeight, 0));
    bomb->mbThrown = true;
    // A zero fuse is used up in the first loose step, so the bomb goes off at the height it was
    // made at.
    bomb->mFuseLength = 0.0f;
    // Both bytes start non-zero so that the air case has something to clear.
    bomb->mSurface[0] = bomb->mSurface[1] = 1;
    // The ground effects are the bomb's own surface set (2).
    auto* common = new rCommonEffect;
    const rEffectList* ground = commoneffecttest::addEffectList(*common, 2, 0);
    bomb->mCommonEffectResource.set(common);
    // Drops the local reference. The bomb's resource handle keeps the object alive, which matters
    // because the list inside it is still looked up after the blast.
    common->release();
    // Counted before and after, since effects of earlier rows may still be listed: 20 is the air
    // effect of two rows.
    const u32 airBefore = coreSpawns(c.mAirEffect);
    bomb->moveActive();
    ASSERT_EQ(bomb->mbExploded, 1);
    EXPECT_EQ(effecttest::playing(ground).size(), c.mGround ? 1u : 0u);
    EXPECT_EQ(coreSpawns(c.mAirEffect) - airBefore, c.mGround ? 0u : 1u);
    if (!c.mGround) {
      EXPECT_EQ(bomb->mSurface[0] + bomb->mSurface[1], 0) << "the air clears both surface bytes";
    }
  }
  // The egg bombs' effect plays wherever they go off.
  uWpBomb* egg = make<uWpBomb>(0x136, ZeVector3(-300, 150, 0));
  egg->mbThrown = true;
  egg->mFuseLength = 0.0f;
  // At height 150 the bomb is well past the 20 that bounds the ground case for the ids other than
  // 0x106, yet the same core effect is expected.
  const u32 eggBefore = coreSpawns(93);
  egg->moveActive();
  EXPECT_EQ(coreSpawns(93) - eggBefore, 1u);
}

TEST_F(Blast, TheFireBombBurnsEachFrameUnlessItsSurfaceDoesNot) {
  for (bool noBurn : {false, true}) {
    SCOPED_TRACE(noBurn);
    // The no-burn bit goes into the floor's own filter, so the bomb has to find it through its
    // ground probe; it must be set before the step that explodes.
    mWorld.setFilter(pawntest::TestWorld::kMeshFloor, pawntest::kTestAttr | (noBurn ? uWpBomb::kSurfaceNoBurn : 0u));
    uWpBomb* bomb = make<uWpBomb>(0x107, ZeVector3(-300, 10, 0));
    bomb->mbThrown = true;
    bomb->mFuseLength = 0.0f;
    bomb->mParabola.mMoveSpd = ZeVector3(0, -100, 0);  // no yaw: the matrix stays unturned
    auto* common = new rCommonEffect;
    const rEffectList* fire = commoneffecttest::addEffectList(*common, 2, 0);
    bomb->mCommonEffectResource.set(common);
    common->release();
    bomb->moveActive();
    ASSERT_EQ(bomb->mbExploded, 1);
    EXPECT_EQ(effecttest::playing(fire).size(), 1u) << "its fire effects either way";
    EXPECT_EQ(bomb->mbBlastActive, noBurn ? 0 : 1);
    EXPECT_EQ(live(bomb, 1), !noBurn);
    // Nodes 1 and 3 are switched off by hand, so finding them live after the next step proves that
    // the linger switched them on again and did not just leave them on.
    bomb->mHit.enableAttackNode(1, false, 0, -1);
    bomb->mHit.enableAttackNode(3, false, 0, -1);
    bomb->moveActive();
    EXPECT_EQ(live(bomb, 1), !noBurn) << "re-enabled each lingering frame";
    EXPECT_EQ(live(bomb, 3), !noBurn);
    if (!noBurn) {
      EXPECT_EQ(bomb->mHit.getNode(1)->getHitParamId(), 84);
      EXPECT_EQ(bomb->mHit.getNode(3)->mAttackMask, 0xFFFF0990u);
    }
  }
  // The loop's last pass leaves the no-burn bit on the floor; this puts the plain filter back.
  mWorld.setFilter(pawntest::TestWorld::kMeshFloor, pawntest::kTestAttr);
}

TEST_F(Blast, TheThrowerHearsItMarksItsBlastAndTheBombLingersThenGoes) {
  const struct {
    u32 mId;
    u8 mSurface0, mSurface1;
    // The sound request expected from the thrower at the blast.
    s32 mSe;
  } cases[] = {{0x106, 0, 0, 1},  // in the air the surface bytes clear
               {0x106, 1, 0, 1},  {0x13C, 1, 0, 60}, {0x13D, 0, 1, 85}, {0x13E, 1, 1, 60},
               {0x13F, 1, 0, 65}};  // 0x13F's blast is silent: only its arrival sounds
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mId);
    uWpBomb* bomb = make<uWpBomb>(c.mId, ZeVector3(0, 1000, 20000));
    // The bomb needs a holder before it goes off: the sound, the status bit and the blast position
    // are all checked through the thrower.
    uPlayer* thrower = hold(bomb, Holder::kMan);
    bomb->mbThrown = true;
    bomb->mFuseLength = 0.0f;
    bomb->mSurface[0] = c.mSurface0;
    bomb->mSurface[1] = c.mSurface1;
    const u32 sounds = mSound->mSeRequestNum;
    // The baseline is taken after the bomb is made and held, so the difference counts just the
    // queries of the exploding step.
    const u32 queries = mHavok->getQueryCount();
    bomb->moveActive();
    ASSERT_EQ(bomb->mbExploded, 1);
    EXPECT_EQ(mSound->mSeRequestNum, sounds + (c.mSe >= 0 ? 1u : 0u));
    if (c.mSe >= 0) {
      EXPECT_EQ(mSound->mLastSe.mRequest, c.mSe);
    }
    EXPECT_TRUE(thrower->mStatus & uWpBomb::kPlayerStatusBlast);
    // The bomb was made at z 20000, a value the record could not hold by default, so it shows that
    // the blast's position was written.
    EXPECT_EQ(thrower->mBlastPos.z, 20000.0f);
    // Only 0x106 pushes loose physics objects (node 3's radius, 150).
    EXPECT_EQ(mHavok->getQueryCount(), queries + (c.mId == 0x106 ? 1u : 0u));
    // Linger: 1 s at 0.5 s a frame.
    bomb->moveActive();
    // One lingering frame makes 0.5 s of the 1 s; the second reaches 1 s and requests the erase.
    EXPECT_EQ(bomb->mbEraseRequest, 0);
    bomb->moveActive();
    EXPECT_EQ(bomb->mbEraseRequest, 1);
  }
}

// 0x108's flash: a timeline of five frames (done at frame 4) from its
// resource; frames of 0.05 s, so the 1-s linger alone would take 20.
TEST_F(Blast, TheFlashBombsTimelinePlaysFromTheExplosionAndEndsItsLinger) {
  setFrameSec(0.05f);
  // The first pass lets the timeline run to its end; the second pauses the effect system partway
  // and expects the linger to be cut at once.
  for (bool pausedEffects : {false, true}) {
    SCOPED_TRACE(pausedEffects);
    uWp08* bomb = make<uWp08>(0x108, ZeVector3(0, 1000, 20000));
    SdlWriter w;
    // Five frames are numbered 0 to 4, so the timeline is done when it stands at 4.
    w.frameWord = 5;
    auto* timeline = new rScheduler;
    ASSERT_TRUE(loadBytes(*timeline, w.build()));
    EXPECT_TRUE(bomb->setResource(timeline, 0));
    timeline->release();
    uScheduler* flash = bomb->mpScheduler.get();
    ASSERT_NE(flash, nullptr);
    EXPECT_TRUE(flash->mPause) << "still until the blast";
    EXPECT_FALSE(flash->isMove()) << "only the bomb steps it";
    EXPECT_EQ(flash->getMoveLine(), uWp08::kTimelineLine);
    bomb->mbThrown = true;
    bomb->mFuseLength = 0.0f;
    bomb->moveActive();
    ASSERT_EQ(bomb->mbExploded, 1);
    EXPECT_FALSE(flash->mPause);
    // The exploding step already advances the timeline, so it stands at 1 and not 0 when the blast
    // frame is over.
    EXPECT_EQ(flash->getFrame(), 1u);
    EXPECT_EQ(bomb->mTimelineStep, 1);
    bomb->moveActive();
    EXPECT_EQ(flash->getFrame(), 2u);
    if (pausedEffects) {
      mEffects->mPause = true;
      bomb->moveActive();
      mEffects->mPause = false;
      EXPECT_EQ(flash->getFrame(), 2u) << "a paused effect system leaves the flash where it is";
      // The timeline stays at 2, but the linger timer jumps to its full length in that same step,
      // so the next step requests the erase even though the flash never finished.
      EXPECT_EQ(bomb->mLingerTimer, bomb->mLingerLength);
    } else {
      // Steps through frames 3 and 4. The linger timer must stay below its length here, or the
      // bomb would go before the flash is over.
      for (u32 f = 3; f < 5; ++f) {
        bomb->moveActive();
        EXPECT_EQ(flash->getFrame(), f);
        EXPECT_LT(bomb->mLingerTimer, bomb->mLingerLength);
      }
      bomb->moveActive();  // at its last frame: the linger ends, the flash stops
      // Reaching the end fills the timer but does not erase yet; the request follows one step
      // later. That makes five steps after the blast, 0.25 s at 0.05 s a frame, against the 1 s of
      // the plain linger.
      EXPECT_EQ(bomb->mLingerTimer, bomb->mLingerLength);
      EXPECT_TRUE(flash->mPause);
      EXPECT_EQ(bomb->mbEraseRequest, 0);
    }
    bomb->moveActive();
    EXPECT_EQ(bomb->mbEraseRequest, 1);
  }
}

// The charge 0x16e plays its timeline from its explosion (its fuse here);
// the timeline's end cuts the 1-s blast short.
TEST_F(Blast, TheTimelineChargesTimelineEndsItsBlast) {
  setFrameSec(0.05f);
  uWp6e* charge = make<uWp6e>(0x16e, ZeVector3(0, 1000, 20000));
  SdlWriter w;
  w.frameWord = 5;
  auto* timeline = new rScheduler;
  ASSERT_TRUE(loadBytes(*timeline, w.build()));
  EXPECT_TRUE(charge->setResource(timeline, 0));
  timeline->release();
  uScheduler* unit = charge->mpScheduler.get();
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(unit->mPause);
  // The start request is taken up by the next step. The timer is overwritten only after that step,
  // so that starting cannot replace the test's value.
  charge->mbStartRequest = 1;
  charge->moveActive();
  // Less than one 0.05 s frame is left, so the next step runs the timer out and explodes the
  // charge.
  charge->mTimer = 0.01f;
  charge->moveActive();
  // The state sits in bits 16 to 23 of mRno, hence the shift and the cut to a byte.
  ASSERT_EQ(u8(charge->mRno >> 16), uWp6e::kStateExploded);
  EXPECT_TRUE(unit->mPause) << "it starts the frame after";
  // Unlike the flash bomb, the timeline here is still paused on the exploding step, so the first
  // step after it shows frame 1. Four steps, one that pauses it and one that erases make six, or
  // 0.3 s.
  for (u32 f = 1; f < 5; ++f) {
    charge->moveActive();
    EXPECT_EQ(unit->getFrame(), f);
    EXPECT_FALSE(unit->mPause);
  }
  charge->moveActive();  // its last frame: paused, the blast's time is up
  EXPECT_TRUE(unit->mPause);
  EXPECT_EQ(charge->mbEraseRequest, 0);
  charge->moveActive();
  EXPECT_EQ(charge->mbEraseRequest, 1) << "0.3 s after the explosion, not 1 s";
}

// ---- Mines

class MineTest : public Blast {
protected:
  uWpMine* mine(const ZeVector3& pos = {0, 0, 20000}) { return make<uWpMine>(0x10A, pos); }
  // Struck by another unit's attack this frame.
  static void strike(uWpMine* m, cUnit* by) {
    DmgInfo* record = m->mHit.getDmgInfo();
    record->Flag = 1;
    record->mpAttacker = by;
  }
};

TEST_F(MineTest, TheZoneFiresForEnemiesOrInVersusForOtherTeamsOnly) {
  const struct {
    s32 mMode;
    bool mHeld;
    // Held in story and unheld in versus give the same word; only versus with a holder adds the
    // bits 0x1A and a push-out group.
    u32 mFlags;
    u32 mGroup;
  } cases[] = {{cGameSys::kModeStory, true, 0xB002120u, 0},
               {cGameSys::kModeVersus, false, 0xB002120u, 0},
               {cGameSys::kModeVersus, true, 0xB00213Au, 0x15u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mFlags);
    mGameSys.mPlayMode = c.mMode;
    mGameSys.mPlayKind = 2;  // team play
    // Slot % 2 puts slots 0 and 2 on team 0 and slots 1 and 3 on team 1. This is set before
    // aliveStart, which builds the zone from the mode, the teams and the holder.
    for (s32 slot = 0; slot < 4; ++slot) mGameSys.setTeamNo(slot, slot % 2);  // slots 0 and 2 one team
    uWpMine* m = mine();
    if (c.mHeld) hold(m, Holder::kMan, 0, 2);
    // Clears the blink of the mine from the row before; the check below expects exactly one listed
    // effect.
    mEffects->killAllEffects();
    m->aliveStart();
    ASSERT_NE(m->mpTriggerZone, nullptr);
    EXPECT_EQ(m->mpTriggerZone->mFlags, c.mFlags);
    EXPECT_FALSE(m->mpTriggerZone->mbEnable) << "disabled until armed";
    EXPECT_EQ(m->mpTriggerZone->getShapeType(), 3);
    EXPECT_EQ(m->mPushOutGroup, c.mGroup);
    EXPECT_EQ(m->mHitSetGroup[1], 32u);
    const std::vector<uNoxEffect*> blink = effecttest::listed();
    ASSERT_EQ(blink.size(), 1u) << "the blink effect";
    EXPECT_TRUE(effecttest::plays(blink[0], effecttest::keyOf(5, 0, 10, 0)));
    EXPECT_EQ(blink[0]->getParent(), m);
  }
  mGameSys.mPlayMode = cGameSys::kModeStory;
}

TEST_F(MineTest, ArmsAfterThreeSecondsThenBlinksAndFiresFromItsZone) {
  setFrameSec(1.0f);
  uWpMine* m = mine();
  uPlayer* holder = hold(m, Holder::kMan);
  m->aliveStart();
  m->mbThrown = true;
  // The step counts below rest on this delay: at 1 s a frame, three steps use it up with the zone
  // still disabled, and the fourth arms the mine.
  ASSERT_EQ(m->mArmDelay, 3.0f);
  for (u32 f = 0; f < 3; ++f) m->moveActive();
  EXPECT_FALSE(m->mpTriggerZone->mbEnable) << "still arming";
  const u32 sounds = mSound->mSeRequestNum;
  m->moveActive();
  EXPECT_TRUE(m->mpTriggerZone->mbEnable);
  EXPECT_EQ(mSound->mSeRequestNum, sounds + 1);
  EXPECT_EQ(mSound->mLastSe.mRequest, 40);
  // The blink timer holds its full period right after arming; the arming step does not count it
  // down.
  EXPECT_EQ(m->mBlinkTimer, 0.6666667f);
  EXPECT_EQ(m->mbExploded, 0);

  // Stands in for an enemy entering the zone: the result is written by hand and the next step acts
  // on it.
  m->mpTriggerZone->mResult = cAreaHit::kResultEnemy;
  m->moveActive();
  ASSERT_EQ(m->mbExploded, 1);
  EXPECT_EQ(m->mpTriggerZone, nullptr) << "the zone goes";
  // The zone must also leave the area list, not just the mine's pointer, or it could go on
  // reporting hits for a spent mine.
  EXPECT_EQ(mAreas->getNum(), 0u);
  for (u32 n = 0; n < 4; ++n) EXPECT_TRUE(live(m, n)) << n;
  EXPECT_EQ(m->mHit.getNode(0)->getHitParamId(), 91);
  EXPECT_EQ(m->mHit.getNode(3)->mAttackMask, 0xFFFF09F0u);
  EXPECT_TRUE(holder->mStatus & uWpBomb::kPlayerStatusBlast);
  EXPECT_FALSE(m->isDraw());
  // Four steps after the blast must pass without an erase request; the fifth sets it.
  for (u32 f = 1; f < 5; ++f) {
    m->moveActive();
    EXPECT_EQ(m->mbEraseRequest, 0) << f;
  }
  m->moveActive();
  EXPECT_EQ(m->mbEraseRequest, 1) << "erased 5 frames on";
}

TEST_F(MineTest, LyingLooseItCarriesStatusBit2AndDropsTheSecondPassByte) {
  uWpMine* m = mine();
  m->aliveStart();
  EXPECT_EQ(m->mHit.mbSecondPass, 1) << "set when placed";
  // The bit is set beforehand so that the step has to clear it; a mine that merely failed to set
  // it would not pass.
  m->mActStatus = uWpMine::kStatusLoose;
  m->moveActive();  // not yet loose
  EXPECT_EQ(m->mActStatus & uWpMine::kStatusLoose, 0u);
  EXPECT_EQ(m->mHit.mbSecondPass, 1);
  EXPECT_FALSE(m->mbNoPickUpAtSetUp);
  m->mbThrown = true;
  m->moveActive();
  EXPECT_EQ(m->mActStatus & uWpMine::kStatusLoose, uWpMine::kStatusLoose);
  EXPECT_EQ(m->mHit.mbSecondPass, 0);
  EXPECT_TRUE(m->mbNoPickUpAtSetUp);
  // Marks the mine as exploded by hand, without a blast, to look at the status bit alone.
  m->mbExploded = 1;
  m->moveActive();
  EXPECT_EQ(m->mActStatus & uWpMine::kStatusLoose, 0u) << "cleared each step, not set once exploded";
}

TEST_F(MineTest, StruckBeforeArmingItExplodesThatFrameButNotWhileCarried) {
  setFrameSec(0.5f);
  for (bool carried : {false, true}) {
    SCOPED_TRACE(carried);
    uWpMine* m = mine();
    m->aliveStart();
    m->mbThrown = true;
    m->mbHeld = carried;
    // One quiet step first, so the strike lands on a mine that is loose and partway through its
    // arming delay.
    m->moveActive();
    strike(m, enemy());
    m->moveActive();
    // The strike ends the arming delay in both passes; being carried holds back just the
    // explosion.
    EXPECT_EQ(m->mArmDelay, 0.0f);
    EXPECT_EQ(m->mbExploded, carried ? 0 : 1);
  }
  // Its own attack is no strike.
  uWpMine* m = mine();
  m->aliveStart();
  m->mbThrown = true;
  // The mine is named as its own attacker, so the record is filled but must be passed over. A 0.5
  // s frame cannot use up the 3 s delay, so a delay of zero below could only come from the strike.
  strike(m, m);
  m->moveActive();
  EXPECT_EQ(m->mbExploded, 0);
  EXPECT_GT(m->mArmDelay, 0.0f);
}

// ---- Blast marks and the fall-out plane

class BlastMark : public Blast {
protected:
  // The jump is just a request until move() carries it out, so the current stage is read after
  // that. If it is null, the fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    Blast::SetUp();
    mArea = std::make_unique<sArea>();
    mArea->requestJump(&tuWpBlastStage::DTI);
    mArea->move();
    mStage = aStageBase::getCurrent();
    ASSERT_NE(mStage, nullptr);
  }
  void TearDown() override {
    // Taken down before the rig, in the reverse of the order in SetUp, so the area goes while the
    // rig's systems still stand.
    mArea.reset();
    Blast::TearDown();
  }
  std::unique_ptr<sArea> mArea;
  aStageBase* mStage = nullptr;
};

TEST_F(BlastMark, BelowTheFallPlaneOnlyInsideAListedArea) {
  uWeapon* unit = make<uWpBomb>(0x106, ZeVector3(0, -50, 0));
  EXPECT_FALSE(uWeapon::isBelowFallPlane(unit)) << "no plane";
  mStage->mbFallPlane = true;
  mStage->mFallPlaneHeight = -50.0f;
  // The unit's y equals the plane's height, so equality counts as below. With an area count of
  // zero the plane reaches everywhere.
  EXPECT_TRUE(uWeapon::isBelowFallPlane(unit)) << "at the plane, no areas";
  unit->mPos.y = -49.0f;
  EXPECT_FALSE(uWeapon::isBelowFallPlane(unit));
  unit->mPos.y = -60.0f;
  // A box given by its low and high corners. The unit at x 0 is under the plane but outside x 100
  // to 200; at x 150 it is inside on all three axes.
  mStage->mFallArea[0] = {ZeVector3(100, -1000, -100), ZeVector3(200, 0, 100)};
  mStage->mFallAreaNum = 1;
  EXPECT_FALSE(uWeapon::isBelowFallPlane(unit)) << "outside the listed area";
  unit->mPos.x = 150.0f;
  EXPECT_TRUE(uWeapon::isBelowFallPlane(unit));
  mStage->mFallAreaNum = 200;  // a count beyond the list reads the list
  EXPECT_TRUE(uWeapon::isBelowFallPlane(unit));
}

TEST_F(BlastMark, AFourthMarkEndsTheFirstAndAMarkBelowThePlaneLiesOnIt) {
  sPlayer players;
  uWeapon* unit = make<uWpBomb>(0x106, ZeVector3(-300, 10, 0));
  // Holds the handle of the first mark, to tell later whether slot 0 was given to another one.
  s32 first = 0;
  // There are three slots, so marks 0 to 2 fill them and mark 3 comes round to slot 0, ending the
  // mark that was there.
  for (u32 n = 0; n < 4; ++n) {
    players.spawnBlastMark(unit);
    if (n == 0) first = players.getBlastMark(0);
  }
  EXPECT_NE(players.getBlastMark(0), first) << "the fourth took the first slot";
  EXPECT_NE(players.getBlastMark(1), 0);
  EXPECT_NE(players.getBlastMark(2), 0);
  EXPECT_EQ(coreSpawns(2), 3u) << "three marks live at once";
  // Takes the last listed mark as the newest; the handle check on the next line confirms that it
  // is the one in slot 0.
  const uNoxEffect* mark = effecttest::listedOf(coreKey(2)).back();
  EXPECT_EQ(mark->mHandle, players.getBlastMark(0));
  EXPECT_EQ(mark->mPlacePos.y, 10.0f);

  mStage->mbFallPlane = true;
  // The plane is now above the unit's y of 10, so the next mark has to be lifted to 40.
  mStage->mFallPlaneHeight = 40.0f;
  players.spawnBlastMark(unit);
  // Looked up again, because the spawn made a new effect and the old pointer still refers to the
  // fourth mark.
  mark = effecttest::listedOf(coreKey(2)).back();
  EXPECT_EQ(mark->mPlacePos.y, 40.0f);
  EXPECT_EQ(mark->mGeneratorMask[1], 0x80000u) << "the fall-out plane's surface";
}

}  // namespace
