// The projectile kinds with steps of their own: the climbing missile and
// its warning, the turning bolt, the re-arming flight node, the rocket's
// common-effect resources, the scheduled after-effect and the mounted guns'
// shells that end when the main system calls shots off.
#include <gtest/gtest.h>

#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/pawn/weapon/uWpShellKind.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"
#include "sound/rSoundRequest.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/flow/script/resource/CommonEffectTestSupport.h"
#include "tests/game/flow/system/cNoxMainStateTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"
#include "tests/game/pawn/weapon/ShellTestRig.h"
#include "tools/formats/SdlWriter.h"

namespace {

using namespace shelltest;

class ShellKindSteps : public ShellRig {};

// The climb is a rate in radians per second times the frame's seconds, held at the cap. The
// missile's 13 degrees per second give about 0.00756 rad in a frame of 1/30 s, while a frame of 50
// s would add 650 degrees and so lands on the cap at once.
TEST_F(ShellKindSteps, TheMissileAndTheBoltClimbToTheirCapsWhateverTheFrameTime) {
  const struct {
    u32 mId;
    f32 mRate;  // per second
    f32 mCap;
  } cases[] = {{0x145, 13.0f * 0.017453292f, 1.5707964f}, {0x14A, 0.06981317f, 1.5184364f}};
  for (const auto& c : cases) {
    // Set again for each case, because the previous pass leaves the frame time at 50 seconds.
    setFrameSec(1.0f / 30.0f);
    uWpShell* s = shell(c.mId, ZeVector3(0, 150, 0));
    s->moveActive();
    EXPECT_NEAR(s->getAngle().x, c.mRate / 30.0f, 1e-6f) << std::hex << c.mId;
    setFrameSec(50.0f);
    uWpShell* late = shell(c.mId, ZeVector3(0, 150, 0));
    // The angle goes through the rotation's quaternion: read back within its rounding.
    for (int frame = 0; frame < 2; ++frame) {
      // The first pass jumps to the cap, and the second shows that a projectile already there
      // stays put instead of turning past it.
      late->moveActive();
      EXPECT_NEAR(late->getAngle().x, c.mCap, 1e-3f) << std::hex << c.mId;
      EXPECT_LE(late->getAngle().x, c.mCap + 1e-6f) << std::hex << c.mId;
    }
  }
}

TEST_F(ShellKindSteps, TheMissileWarnsAPlayerCloseBehindItOnceAndNeverItsShooter) {
  sPlayer players;
  uPlayer* slot[4] = {};
  for (s32 n = 0; n < 4; ++n) slot[n] = players.createPlayer(&tPlainPlayer::DTI, n);
  ASSERT_NE(slot[3], nullptr);
  const auto place = [&](s32 n, const ZeVector3& at) {
    slot[n]->mPos = at;
    slot[n]->updateLocalMatrix();
    slot[n]->updateWorldMatrix();
  };
  // The missile flies along +Z: from z -100 it is at 0 after one frame.
  const struct {
    const char* mName;
    s32 mShooter;  // -1: not a player
    s32 mPlayer;
    // Seen from the missile after its step, at z 0, a player at -150 is 150 behind and gets the
    // warning, while one at -250 does not.
    f32 mZ;
    bool mbWarned;
  } cases[] = {{"behind", -1, 0, -150, true},
               {"behind the shooter itself", 0, 0, -150, false},
               {"behind, another slot", 0, 2, -150, true},
               {"ahead", -1, 1, 150, false},
               {"too far", -1, 1, -250, false}};
  for (const auto& c : cases) {
    // All four players are parked far off first, so the one placed next is the only candidate and
    // no position survives from the case before.
    for (s32 n = 0; n < 4; ++n) place(n, ZeVector3(5000, 0, 5000));
    place(c.mPlayer, ZeVector3(0, 150, c.mZ));
    auto* s = static_cast<uWpShellMissile*>(shell(0x145, ZeVector3(0, 150, -100)));
    if (c.mShooter >= 0) {
      uWeapon* weapon = make(0x10d);
      weapon->setParentWork(slot[c.mShooter]);
      slot[c.mShooter]->mPlayerNo = u8(c.mShooter);
      s->setParentWork(weapon);
    }
    // The shooter is found through the parent links, projectile to weapon to player, so they must
    // be set before this call. The slot stored here is what lets the step below tell the shooter
    // from the other players; 255 means that no player fired.
    s->aliveStart();
    EXPECT_EQ(s->mShooterSlot, c.mShooter >= 0 ? c.mShooter : 255) << c.mName;
    s->moveActive();
    EXPECT_EQ(s->mbWarned, c.mbWarned) << c.mName;
  }
}

TEST_F(ShellKindSteps, TheRearmingNodeTakesItsOwnWordAfterAContact) {
  uWpShell* s = shell(0x184);
  s->moveActive();
  EXPECT_EQ(s->mHit.getNode(4)->mAttackMask, 0xFFFF09AFu);
  // The contact is written by hand, so no collision is needed. On the next step the node's word
  // goes from 0xFFFF09AF to 0xFFFF0DAF, which adds the single bit 0x400, and the node also takes
  // another hit record.
  s->mHit.getNode(4)->mContactByte = 1;
  s->moveActive();
  EXPECT_EQ(s->mHit.getNode(4)->mAttackMask, 0xFFFF0DAFu);
  EXPECT_EQ(s->mHit.getNode(4)->getHitParamId(), 0x10021);
}

TEST_F(ShellKindSteps, TheRocketTakesItsFirstEffectResourceOrUpgradedItsSecond) {
  for (bool powered : {false, true}) {
    uWpShell* s = shell(0x144);
    // This has to be set before the resources arrive, because setResource reads it both to choose
    // which index is kept and to replace the constructor's effect numbers 65 and 66 with 108 and
    // 109.
    s->mPowered = powered ? 1 : 0;
    rCommonEffect* first = new rCommonEffect;
    rCommonEffect* second = new rCommonEffect;
    EXPECT_TRUE(s->setResource(first, 0));
    EXPECT_TRUE(s->setResource(second, 1));
    EXPECT_EQ(s->mCommonEffectResource.get(), powered ? second : first) << powered;
    EXPECT_EQ(s->mHitEffectNo[0], powered ? 108 : 65) << powered;
    EXPECT_EQ(s->mHitEffectNo[1], powered ? 109 : 66) << powered;
    // The projectile holds a reference of its own, so it is dropped separately from the two that
    // the test got from new.
    s->mCommonEffectResource.release();
    first->release();
    second->release();
  }
}

TEST_F(ShellKindSteps, TheSecondSoundBankStaysWithTheProjectile) {
  uWpShell* s = shell(0x145);
  rSoundRequest* banks[3] = {new rSoundRequest, new rSoundRequest, new rSoundRequest};
  // Index 1 goes to the projectile's second bank. Indices 0 and 2 both go to the pawn's slot, so
  // the third bank replaces the first one there.
  for (s32 i = 0; i < 3; ++i) EXPECT_TRUE(s->setResource(banks[i], i));
  EXPECT_EQ(s->mSeBankCount, 3);
  EXPECT_EQ(s->mSeBank2.get(), banks[1]);
  EXPECT_EQ(s->mSoundResource.get(), banks[2]) << "the third goes to the pawn again";
  s->mSeBank2.release();
  s->mSoundResource.release();
  for (rSoundRequest* bank : banks) bank->release();
}

// 0x14E with a timeline of five frames (done at frame 4), played by a
// scheduler on the unit list.
class ScheduledShell : public ShellRig {
protected:
  // Builds the scheduler, gives it the timeline and links it to the projectile by hand. The unit
  // list runs the scheduler, so a single frame() advances both it and the projectile.
  uWpShellScheduled* scheduled() {
    SdlWriter w;
    w.frameWord = kFrames;
    auto* timeline = new rScheduler;
    EXPECT_TRUE(loadBytes(*timeline, w.build()));
    mpScheduler = new uScheduler;
    EXPECT_TRUE(mUnits->addUnit(2, mpScheduler));
    mpScheduler->setScheduler(timeline);
    timeline->release();
    auto* s = static_cast<uWpShellScheduled*>(shell(0x14E));
    s->mpScheduler = mpScheduler;
    return s;
  }
  // Frames from the detonation (its own frame counted) until the removal.
  static u32 framesToRemoval(uWpShell* s) {
    u32 frames = 0;
    // The limit of 100 frames turns a projectile that never reaches the removal into a failed
    // count instead of an endless loop.
    while (s->getStep() != uWpShell::kStageRemoval && frames < 100) {
      frame(s);
      ++frames;
    }
    return frames;
  }
  static constexpr u32 kFrames = 5;
  uScheduler* mpScheduler = nullptr;
};

TEST_F(ScheduledShell, ItsScheduleRunsFromTheExplosionAndEndsTheBurnOut) {
  uWpShellScheduled* s = scheduled();
  for (int i = 0; i < 3; ++i) frame(s);
  EXPECT_EQ(s->getStep(), uWpShell::kStageFlight);
  EXPECT_EQ(mpScheduler->getFrame(), 0u) << "nothing plays in flight";
  EXPECT_EQ(s->mSchedulerStep, 0);
  s->setDetonate(1);
  frame(s);
  ASSERT_EQ(s->mExploded, 1);
  EXPECT_FALSE(mpScheduler->mPause) << "step 0 starts it";
  EXPECT_EQ(s->mSchedulerStep, 1);
  EXPECT_EQ(mpScheduler->getFrame(), 1u);
  // Frames 2, 3 and 4, then the finished schedule sets the end timer and the
  // next burn-out step goes on to the removal, well before the 1.0-s burn-out.
  EXPECT_EQ(framesToRemoval(s), kFrames);
  EXPECT_TRUE(mpScheduler->mPause);
  EXPECT_EQ(mpScheduler->getFrame(), kFrames - 1);
  // The removal then counts its frames as for any projectile.
  u32 frames = 0;
  while (!s->mbEraseRequest && frames < 20) {
    frame(s);
    ++frames;
  }
  EXPECT_EQ(frames, 4u);
}

TEST_F(ScheduledShell, PausedEffectsEndTheBurnOutAtOnce) {
  uWpShellScheduled* s = scheduled();
  s->setDetonate(1);
  frame(s);
  ASSERT_EQ(s->mSchedulerStep, 1);
  // The schedule has started but is far from done, so only the pause can be what fills the end
  // timer in the next frame.
  mEffects->mPause = true;
  frame(s);
  EXPECT_EQ(mpScheduler->getFrame(), 1u) << "a paused effect system leaves the schedule where it is";
  EXPECT_EQ(s->mEndTimer, s->mEndWait);
  frame(s);
  EXPECT_EQ(s->getStep(), uWpShell::kStageRemoval);
  mEffects->mPause = false;
}

TEST_F(ScheduledShell, WithoutAScheduleItBurnsOutForItsFullSecond) {
  uWpShellScheduled* s = static_cast<uWpShellScheduled*>(shell(0x14E));
  s->setDetonate(1);
  // The end wait of this kind is 1.0 s, or 30 frames of 1/30 s. The range up to 32 leaves room for
  // the detonation frame, which is counted here, and for rounding in the summed time.
  const u32 frames = framesToRemoval(s);
  EXPECT_GE(frames, 30u);
  EXPECT_LE(frames, 32u);
}

TEST_F(ShellKindSteps, TheMountedGunShellsEndAtTheirNextStepOnceShotsAreCalledOff) {
  mainstatetest::StateMain main;
  cNoxMainState* state = cNoxMainState::get();
  ASSERT_NE(state, nullptr);
  for (u32 id : {0x147u, 0x148u}) {
    SCOPED_TRACE(id);
    uWpShell* s = shell(id, ZeVector3(-400, 150, 0));
    auto* timed = static_cast<uWpShellTimed*>(s);
    auto* common = new rCommonEffect;
    const rEffectList* hitSet = commoneffecttest::addEffectList(*common, 4, 0);  // a shot's hit
    s->mCommonEffectResource.set(common);
    common->release();
    // A made-up handle: it only has to differ from -1, so that the stop, which writes -1, can be
    // told from an untouched slot.
    s->mEffectHandle[0] = 7;
    s->move();
    EXPECT_EQ(s->getStep(), uWpShell::kStageFlight) << "flies on without the bit";
    EXPECT_EQ(s->mEffectHandle[0], 7);
    state->setStatusFlag(uWpShellTimed::kStatusEndShots);
    // The flag is read before the flight step within one move, so the projectile is marked as
    // ended and leaves the flight in the same call.
    s->move();
    EXPECT_EQ(timed->mbEnded, 1);
    EXPECT_EQ(s->mEffectHandle[0], -1) << "its attached effects stopped";
    EXPECT_NE(s->getStep(), uWpShell::kStageFlight) << "the same move's flight step ends it";
    EXPECT_TRUE(effecttest::playing(hitSet).empty()) << "no hit effect";
    EXPECT_EQ(mHavok->getQueryCount(), 0u) << "no explosion of its own";
    // Once per projectile: a later effect stays.
    s->mEffectHandle[0] = 8;
    s->move();
    EXPECT_EQ(s->mEffectHandle[0], 8);
    s->mEffectHandle[0] = -1;
    // Cleared so that the second kind also starts with shots allowed and its first move can show
    // the undisturbed flight.
    state->clearStatusFlag(uWpShellTimed::kStatusEndShots);
  }
}

}  // namespace
