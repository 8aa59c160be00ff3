// The damage actions on the player rig: the hit side tests, the starts' bits,
// the plain reactions (motion, sound, effect, vibration, versus wait timers),
// the blow sequence's landing, lying and getting up, the flash set-up, the
// boat follow-up and the versus freeze with its prompts and zones.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/sActionButton.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/action/cPlActionDamage.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/camera/tCameraViews.h"

namespace {

constexpr f32 kPi = 3.14159265f;

// The rig's player, recording its layer-0 plays and the boat it holds.
class tDamaged : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tDamaged)
public:
  // Records the newest layer-0 request and counts them, then lets the base play it, so the actions
  // still see a real motion.
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    if (layer == 0) {
      mLastMotion0 = no;
      mLastStartFrame = frame;
      mLastAttr = attr;
      ++mPlays;
    }
    return uPlayer::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  // This and the boat hold are replaced by counters and do not call the base, so no escape rate or
  // boat changes during these tests.
  void updateEscapeRate() override { ++mEscapeUpdates; }
  void holdRiddenBoat(uNoxModel* boat) override { ++mBoatHolds; }
  u32 mLastMotion0 = 0, mLastAttr = 0;
  // -1 is no valid start frame, so it marks that nothing has been played yet.
  f32 mLastStartFrame = -1.0f;
  u32 mPlays = 0, mEscapeUpdates = 0, mBoatHolds = 0;
};
ZE_DTI_DEFINE(tDamaged, playerrig::tPlayer, 0, 0x010000f3u)

class PlayerDamage : public ::testing::Test {
protected:
  void SetUp() override {
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    // The environment is shared by all tests. It points at the fixture's own cGameSys during a
    // test, and TearDown puts the old pointer back before the fixture's members are destroyed.
    mSavedGameSys = sInfoMan::env().mpGameSys;
    sInfoMan::env().mpGameSys = &mGameSys;
    mPlayer = mWorld.create<tDamaged>(0, uPlayer::kControlPad);
    ASSERT_NE(mPlayer, nullptr);
    mPlayer->mLife = 500;
  }
  void TearDown() override { sInfoMan::env().mpGameSys = mSavedGameSys; }
  // Requests `no` and runs its start and entry move.
  cPlAction* run(s32 no, tDamaged* player = nullptr) {
    // Null stands for the fixture's own player. The request is checked with EXPECT because a gtest
    // ASSERT cannot be used in a function that returns a value. The returned action is the
    // player's own object and stays his.
    player = player ? player : mPlayer;
    EXPECT_TRUE(player->requestAction(no, uPawn::kNetFlagLocal));
    player->stepAction();
    return player->getAction(no)->castTo<cPlAction>();
  }
  // Layer 0 at `frame` (the end passed when `end`), then one action step.
  void at(f32 frame, bool end = false) {
    // The end bit is written either way, so an end passed in an earlier call does not carry over
    // into this step.
    playerrig::setMotionClock(*mPlayer, frame, 400.0f, end);
    u16& state = mPlayer->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    mPlayer->stepAction();
  }
  bool done() const { return (mPlayer->mStatus & cPlAction::kStatusDone) != 0; }
  // The newest listed effect's handle: later spawns take higher ones.
  static s32 newestHandle() {
    // Reads the last entry of the list as the newest. An empty list gives 0, so any effect with a
    // positive handle then counts as later.
    const std::vector<uNoxEffect*> listed = effecttest::listed();
    return listed.empty() ? 0 : listed.back()->mHandle;
  }
  // The player's character effects (owner 2) listed since the handle, by number.
  u32 effectsSince(s32 since, u32 owner, u32 no) const {
    // Counts strictly greater handles, so an effect that was already listed when the handle was
    // taken does not count.
    u32 n = 0;
    for (const uNoxEffect* e : effecttest::listed())
      n += e->mHandle > since && effecttest::plays(e, effecttest::keyOf(owner, 0, mPlayer->getCharacterId(), no));
    return n;
  }
  bool hasEffect(s32 since, u32 owner, u32 no) const { return effectsSince(since, owner, no) > 0; }
  // The list files of the character effects of a number.
  void addCharacterLists(u32 no) { mLists.add(effecttest::keyOf(2, 0, mPlayer->getCharacterId(), no)); }
  // Declared before mWorld and therefore destroyed after it, so the list files remain while the
  // world is taken down.
  effecttest::KeyLists mLists;

  playerrig::PlayerWorld mWorld;
  cGameSys mGameSys;
  cGameSys* mSavedGameSys = nullptr;
  tDamaged* mPlayer = nullptr;
};

TEST_F(PlayerDamage, FrontHitsTurnThePlayerExactlyBackHitsOnlyWhenAsked) {
  struct Case {
    ZeVector3 dir;  // P is the position minus this
    bool turnBack;
    s32 back, side;
    f32 yawAfter;
  };
  // Facing yaw 0 looks along +z; P = (100, 0, 100) lies at 45 degrees.
  const Case cases[] = {
      {{-100, 0, -100}, false, 0, 1, kPi / 4},  // front right: turned toward P
      {{100, 0, -100}, false, 0, 0, -kPi / 4},  // front left
      {{0, 0, 100}, false, 1, 0, 0.0f},         // straight behind: kept
      {{-100, 0, 100}, true, 1, 1, -kPi / 4},   // behind right, turned away: 135 + 180
      {{100, 0, -1}, false, 0, 0, -1.5607966f},  // just inside 90 degrees
  };
  // P is found as the position minus the direction. For {100, 0, -1} that is (-100, 0, 1), whose
  // yaw is about -89.4 degrees, so it still counts as front and the player turns to it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir.x * 1000 + c.dir.z);
    mPlayer->mPos = ZeVector3(0, 0, 0);
    mPlayer->mDamageDir = c.dir;
    mPlayer->setAngleY(0.0f);
    EXPECT_EQ(cPlAction::checkDamageBack(mPlayer, c.turnBack), c.back);
    EXPECT_NEAR(mPlayer->getAngle().y, c.yawAfter, 1e-5f);
    // checkDamageBack may have turned the player, so the yaw is reset. The side test is measured
    // from yaw 0 and, with false, must leave it there.
    mPlayer->setAngleY(0.0f);
    EXPECT_EQ(cPlAction::checkDamageSide(mPlayer, false), c.side);
    EXPECT_NEAR(mPlayer->getAngle().y, 0.0f, 1e-6f);
  }
}

TEST_F(PlayerDamage, CommonChoosesItsMotionByHeightAndSide) {
  uModel::Joint* twist = mPlayer->getJoint(3);
  ASSERT_NE(twist, nullptr);
  struct Case {
    u32 twistJoint;
    f32 hitHeight;
    f32 dirZ;
    u32 motion;
  };
  // A direction of z -100 puts P in front and +100 behind. The joint stands at height 80, so a hit
  // at 120 is high and takes motion 0 or 1, and one at 40 is low and takes 2 or 3. With joint
  // number 0 there is no height to compare.
  const Case cases[] = {
      {3, 120.0f, -100.0f, 0}, {3, 120.0f, 100.0f, 1}, {3, 40.0f, -100.0f, 2},
      {3, 40.0f, 100.0f, 3},   {0, 40.0f, -100.0f, 0},  // no twist joint: never low
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.motion);
    mPlayer->mTwistJoint = c.twistJoint;
    // Row 3 of the world matrix holds the translation, so this sets the joint's height without
    // posing the model.
    twist->mWorldMat.m[3].y = 80.0f;
    mPlayer->mDamagePos = ZeVector3(0, c.hitHeight, 0);
    mPlayer->mDamageDir = ZeVector3(0, 0, c.dirZ);
    mPlayer->setAngleY(0.0f);
    // The previous case left the motion at its passed end. Without a reset the entry step could
    // see that end and skip straight to phase 2.
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    cPlAction* act = run(133);
    EXPECT_EQ(mPlayer->mLastMotion0, c.motion);
    EXPECT_EQ(mPlayer->mVibrationNo, 30);
    EXPECT_EQ(mPlayer->mVibrationOption, 1);
    EXPECT_EQ(act->getPhase(), 1);
    at(100.0f, true);
    EXPECT_TRUE(done());
    EXPECT_EQ(act->getPhase(), 2);
    // The end is called directly, without requesting another action, so the next case's start is
    // not mixed up with it.
    act->end();
  }
}

TEST_F(PlayerDamage, StartsSetTheirRowsBits) {
  struct Case {
    s32 no;
    bool keepsAim, reaction, activity;
    u32 status;  // bits the start sets
    s32 lieDir;  // -1 untouched
  };
  const Case cases[] = {
      {133, false, true, true, 0, -1},     {134, true, false, true, 0, -1},
      {137, true, false, true, 0, -1},     {139, false, false, true, 0x10, -1},
      {140, false, false, true, 0x10, 1},  {141, false, false, true, 0, -1},
      {142, false, true, true, 0, -1},     {143, false, true, false, 0, -1},
      {145, false, true, true, 0, -1},     {146, false, true, false, 0, -1},
      {148, false, true, true, 0, -1},     {149, false, false, false, 0x30, 0},
      {150, false, false, false, 0x30, 1}, {151, false, false, false, 0x200030, -1},
      {153, false, true, false, 0, -1},    {154, true, false, false, 0, -1},
      {155, false, false, false, 0x10, 0}, {156, false, true, false, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no);
    // The keep-aim bit is set beforehand, so the test shows which starts clear it, while the state
    // and activity words begin empty to show which bits a start adds.
    mPlayer->mStatus = pldamage::kStatusKeepAim;
    mPlayer->mState = 0;
    mPlayer->mActivity = 0;
    // 7 is neither 0 nor 1, so a direction that later reads 0 or 1 was written by the start.
    mPlayer->mLieDir = 7;
    cPlAction* act = run(c.no);
    EXPECT_EQ((mPlayer->mStatus & pldamage::kStatusKeepAim) != 0, c.keepsAim);
    EXPECT_EQ((mPlayer->mState & pldamage::kStateReaction) != 0, c.reaction);
    EXPECT_EQ((mPlayer->mActivity & pldamage::kActivityDamage) != 0, c.activity);
    // Checks that the listed bits are present and ignores others; 0x30, for instance, needs both
    // 0x10 and 0x20.
    EXPECT_EQ(mPlayer->mStatus & c.status, c.status);
    if (c.lieDir >= 0) {
      EXPECT_EQ(mPlayer->mLieDir, c.lieDir);
    }
    act->end();
  }
}

TEST_F(PlayerDamage, ReactionsPlayTheirMotionSoundEffectAndVibrationAndStoreVersusWaits) {
  struct Case {
    s32 no;
    u32 motion;
    s32 sound;   // -1 none
    s32 effect;  // character effect, -1 none
    s32 vibration;
    f32 waits[3];  // timers 0-2 in versus play
  };
  const Case cases[] = {
      {139, 15, -1, -1, 31, {0, 0, 0}},   {141, 9, -1, 8, 31, {0, 0, 0}},
      {142, 17, 101, 9, 34, {4, 4, 1}},   {145, 24, -1, -1, -1, {4, 4, 1}},
      {146, 24, -1, -1, -1, {4, 4, 1}},   {148, 21, 103, 10, 34, {4, 4, 1}},
      {151, 6, -1, -1, -1, {6, 6, 1}},    {152, 7, -1, -1, -1, {6, 6, 1}},
      {153, 16, -1, -1, 34, {0, 4, 0}},   {156, 24, -1, -1, 30, {0, 0, 0}},
  };
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  // Each row runs in both modes because the motion, sound, effect and vibration must not differ.
  // The wait timers alone do: the row's values in versus, zero in story.
  for (const s32 mode : {cGameSys::kModeStory, cGameSys::kModeVersus}) {
    mGameSys.mPlayMode = mode;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.no + mode * 1000);
      // Every recorded value is reset first, so a result can come only from this row. The silent
      // rows expect -1 both as the vibration and as the request number of an unused SeRequest.
      for (f32& t : mPlayer->mWaitTimer) t = 0.0f;
      mPlayer->mVibrationNo = -1;
      sound->mLastSe = sNoxSound::SeRequest{};
      // The list has to exist before the action asks for the effect, and the handle is taken
      // afterwards to separate this row's effects from older ones.
      if (c.effect >= 0) addCharacterLists(u32(c.effect));
      const s32 effectsBefore = newestHandle();
      playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
      cPlAction* act = run(c.no);
      EXPECT_EQ(mPlayer->mLastMotion0, c.motion);
      EXPECT_EQ(mPlayer->mLastAttr, 4u);
      EXPECT_EQ(mPlayer->mVibrationNo, c.vibration);
      EXPECT_EQ(sound->mLastSe.mRequest, c.sound);  // a local pad player in view 0
      if (c.effect >= 0) {
        EXPECT_TRUE(hasEffect(effectsBefore, 2, u32(c.effect)));
      }
      for (s32 n = 0; n < 3; ++n) EXPECT_EQ(mPlayer->mWaitTimer[n], mode == cGameSys::kModeVersus ? c.waits[n] : 0);
      // Frame 200 is given twice: the frame number alone does not finish the reaction, the passed
      // end does.
      at(200.0f);
      EXPECT_FALSE(done());
      at(200.0f, true);
      EXPECT_TRUE(done());
      EXPECT_EQ(act->getPhase(), 2);
      act->end();
    }
  }
  mGameSys.mPlayMode = cGameSys::kModeStory;
  // The sound by view: another player's entry, and a local player's in the second view.
  struct View {
    s32 control;
    u8 second;
    s32 sound;
  };
  sNoxCamera* camera = sNoxCamera::get();
  ASSERT_NE(camera, nullptr);
  // Action 142 gives sound 101 for a local player in the first view. The same action gives 501 for
  // a player who is not local and 301 for a local one in the second view.
  for (const View v : {View{uPlayer::kControlComputer, 0, 501}, View{uPlayer::kControlPad, 1, 301}}) {
    mPlayer->mControlKind = v.control;
    tcameraviews::setPlayerView(*camera, mPlayer->mPlayerNo, v.second);
    run(142)->end();
    EXPECT_EQ(sound->mLastSe.mRequest, v.sound);
    EXPECT_EQ(sound->mLastSe.mpResource, mPlayer->mSoundResource.get());
  }
  // The control kind and the camera's view are put back; the camera is shared, so its setting
  // would outlast this test.
  mPlayer->mControlKind = uPlayer::kControlPad;
  tcameraviews::setPlayerView(*camera, mPlayer->mPlayerNo, 0);
}

// The last lying frame is inclusive: action 140 still lies at frame 130 and no longer at 131, and
// the other two change between 50 and 51.
TEST_F(PlayerDamage, GetUpsAndTheSecondKnockDownLieOnlyInTheirFrameWindow) {
  struct Case {
    s32 no;
    f32 last;  // last lying frame
  };
  for (const Case c : {Case{140, 130.0f}, Case{151, 50.0f}, Case{152, 50.0f}}) {
    SCOPED_TRACE(c.no);
    // Started from frame 0, since the previous case left the clock one past its window and the
    // entry step would already see that late frame.
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    cPlAction* act = run(c.no);
    at(c.last);
    EXPECT_NE(mPlayer->mStatus & pldamage::kStatusLying, 0u);
    at(c.last + 1.0f);
    EXPECT_EQ(mPlayer->mStatus & pldamage::kStatusLying, 0u);
    act->end();
  }
}

TEST_F(PlayerDamage, TheHitMarkShowsAboveThePlayerOrWhereTheBlowLanded) {
  effecttest::KeyLists lists;
  sNoxEffect::EffectKey hitMark;
  hitMark.mWord[sNoxEffect::EffectKey::kNo] = 84;
  lists.add(hitMark);
  mPlayer->mDamagePos = ZeVector3(10, 120, 30);
  for (const s32 no : {133, 134, 137}) {
    SCOPED_TRACE(no);
    // Each action runs without and with the mark bit, so the same start is shown to spawn nothing
    // in one case and one mark in the other.
    for (const u32 mark : {0u, pldamage::kStatusHitMark}) {
      mPlayer->mStatus = mark;
      const s32 before = newestHandle();
      const size_t listedBefore = effecttest::listedOf(hitMark).size();
      run(no)->end();
      if (no == 133) {
        // Above the player, on him.
        const uNoxEffect* r = nullptr;
        for (const uNoxEffect* e : effecttest::listedOf(hitMark))
          if (e->mHandle > before) r = e;
        // Action 133 ties the mark to the player at an offset of 150 above him. The other two
        // actions leave it at the damage position without a parent, hence the separate checks.
        ASSERT_EQ(r != nullptr, mark != 0);
        if (!r) continue;
        EXPECT_EQ(r->getParent(), mPlayer);
        EXPECT_EQ(r->mPlaceOffset.y, 150.0f);
        continue;
      }
      // Where the blow landed, standing free.
      const std::vector<uNoxEffect*> marks = effecttest::listedOf(hitMark);
      // Compared as a growth in number, since marks from earlier rounds may still be listed. The
      // newest is then taken from the back of the list.
      ASSERT_EQ(marks.size() - listedBefore, mark != 0 ? 1u : 0u);
      if (!mark) continue;
      EXPECT_EQ(marks.back()->mPlacePos, ZeVector3(10, 120, 30));
      EXPECT_EQ(marks.back()->getParent(), nullptr);
    }
  }
}

TEST_F(PlayerDamage, TheBlowLandsOnlyOnGroundAtMost20BelowFromFrame25) {
  struct Case {
    f32 height;
    bool lands;
  };
  // The heights bracket the limit over ground at 0: 20 still lands, 30 does not.
  for (const Case c : {Case{15.0f, true}, Case{20.0f, true}, Case{30.0f, false}}) {
    SCOPED_TRACE(c.height);
    mPlayer->mPos = ZeVector3(0, c.height, 0);
    mPlayer->mDamageDir = ZeVector3(0, 0, 100);  // P behind: turned away from it, to yaw 0
    // Begins at 0.5 so that the expected yaw of 0 can come only from the start's turn.
    mPlayer->setAngleY(0.5f);
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    cPlAction* act = run(135);
    EXPECT_EQ(mPlayer->mLastMotion0, 5u);
    EXPECT_EQ(mPlayer->mLieDir, 1);
    EXPECT_NEAR(mPlayer->getAngle().y, 0.0f, 1e-5f);
    EXPECT_EQ(mPlayer->mbLieBodyShape, 1);
    at(24.0f);
    EXPECT_EQ(mPlayer->mBlowPhase, 1);
    // Frame 24 is too early even at a height of 15. From 25 the blow goes to phase 2 when ground
    // is near enough, which sets the player's height to the ground's; otherwise phase 1 and the
    // height remain.
    at(25.0f);
    EXPECT_EQ(mPlayer->mBlowPhase, c.lands ? 2 : 1);
    EXPECT_EQ(mPlayer->mPos.y, c.lands ? 0.0f : c.height);
    if (c.lands) {
      EXPECT_EQ(mPlayer->mLastMotion0, 23u);
      EXPECT_EQ(mPlayer->mbLieBodyShape, 1);
      // The clock now belongs to the landing motion, motion 23, so 16 counts from its start
      // although it is lower than the 25 given before.
      at(16.0f);  // the landing motion's frame 16: the body stops pushing
      EXPECT_EQ(mPlayer->mbLieBodyShape, 0);
    }
    EXPECT_FALSE(done());
    at(100.0f, true);
    EXPECT_TRUE(done());  // also without ground once the blow motion ends
    act->end();
    // Matters most for the case without a landing, where nothing before the end has switched the
    // lying body shape off.
    EXPECT_EQ(mPlayer->mbLieBodyShape, 0);
  }
}

TEST_F(PlayerDamage, TheLargeBlowTurnsTowardTheHitOnlyForArgumentOne) {
  for (const s32 no : {137, 138}) {
    SCOPED_TRACE(no);
    mPlayer->mDamageDir = ZeVector3(-100, 0, 100);  // P behind on the right
    mPlayer->setAngleY(0.0f);
    cPlAction* act = run(no);
    EXPECT_EQ(mPlayer->mLastMotion0, 12u);
    // P lies at (100, 0, -100), a yaw of 135 degrees or 3 pi / 4. Action 138 turns the player
    // there; 137 plays the same motion but keeps yaw 0.
    EXPECT_NEAR(mPlayer->getAngle().y, no == 138 ? 3 * kPi / 4 : 0.0f, 1e-5f);
    at(39.0f);
    EXPECT_EQ(mPlayer->mStatus & pldamage::kStatusLying, 0u);
    // Lying and the body shape have separate windows: the player lies from frame 40, and the shape
    // is still on then and off by 78.
    at(40.0f);
    EXPECT_NE(mPlayer->mStatus & pldamage::kStatusLying, 0u);
    EXPECT_EQ(mPlayer->mbLieBodyShape, 1);
    at(78.0f);
    EXPECT_EQ(mPlayer->mbLieBodyShape, 0);
    act->end();
  }
}

TEST_F(PlayerDamage, LyingIsDoneAfterThirtySecondsAndTheFrontEndResetsTheChain) {
  uChainEx chain;
  // The player holds a plain pointer to a local object, so it is set back to null before the chain
  // goes out of scope.
  mPlayer->mpChain = &chain;
  for (const s32 no : {149, 150}) {
    SCOPED_TRACE(no);
    cPlAction* act = run(no);
    EXPECT_EQ(mPlayer->mLastMotion0, 100u);
    EXPECT_EQ(mPlayer->mLastAttr, 0u);
    if (no == 149) {
      EXPECT_EQ(chain.mMotionBlendRatio, 1.0f);  // character 00's chain lies with the body
    }
    // A marker value between the two the actions write: after the end, 0 shows that action 149
    // reset the ratio, and 0.25 shows that 150 left it alone.
    chain.mMotionBlendRatio = 0.25f;
    // Three steps of 10 s reach 30 s, which does not finish the lying yet; a further 0.01 s does.
    // The step length is shared, so it is put back before the action ends.
    sFps::get()->mDeltaSec = 10.0f;
    for (int i = 0; i < 3; ++i) at(0.0f);
    EXPECT_FALSE(done());
    sFps::get()->mDeltaSec = 0.01f;
    at(0.0f);
    EXPECT_TRUE(done());
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    act->end();
    EXPECT_EQ(chain.mMotionBlendRatio, no == 149 ? 0.0f : 0.25f);
  }
  mPlayer->mpChain = nullptr;
}

TEST_F(PlayerDamage, FlashesBlindOnlyALocalPadPlayer) {
  sNoxSound* sound = sNoxSound::get();
  struct Case {
    s32 no, control;
    f32 mix, limit;
    u8 kind;
  };
  // The limits are frame counts turned into seconds at 60 a second: 200 gives about 3.33 s and 100
  // about 1.67 s. The computer-controlled row expects no request at all.
  const Case cases[] = {{143, uPlayer::kControlPad, 80.0f, 200.0f / 60.0f, 0},
                        {144, uPlayer::kControlPad, 30.0f, 100.0f / 60.0f, 1},
                        {143, uPlayer::kControlComputer, 0.0f, 0.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.no * 10 + c.control);
    mPlayer->mControlKind = c.control;
    mPlayer->mbFlashRequest = 0;
    mPlayer->mFlashLimit = 0.0f;
    mPlayer->mbFlashBlindRequest = 0;
    // The sound system's count runs on across cases, so each case compares with the value just
    // before its own start.
    const u32 mixes = sound->mFlashMixCount;
    run(c.no)->end();
    const bool local = c.control == uPlayer::kControlPad;
    EXPECT_EQ(sound->mFlashMixCount, mixes + (local ? 1 : 0));
    EXPECT_EQ(mPlayer->mbFlashRequest, local ? 1 : 0);
    EXPECT_EQ(mPlayer->mbFlashBlindRequest, local ? 1 : 0);
    if (!local) continue;
    EXPECT_EQ(sound->mFlashMix[1], c.mix);
    EXPECT_FLOAT_EQ(mPlayer->mFlashLimit, c.limit);
    EXPECT_EQ(mPlayer->mFlashBlindKind, c.kind);
  }
  mPlayer->mControlKind = uPlayer::kControlPad;
}

// Retuned waits and flash values are what the actions store.
TEST_F(PlayerDamage, WaitsAndFlashesTakeTheParameterSystemsValues) {
  sParameter* parameter = sParameter::get();
  ASSERT_NE(parameter, nullptr);
  // A copy, not a reference: the shared tuning is changed below, and this copy is written back at
  // the end for the tests that expect the usual values.
  const sParameter::DamageTuning saved = parameter->mDamage;
  sParameter::DamageTuning& t = parameter->mDamage;
  // Four different values show which setting feeds which timer: action 142 stores long, long and
  // short as 3, 3 and 0.5; 151 stores get-up, get-up and short as 7, 7 and 0.5; 153 stores the
  // guard wait, 2, in timer 1 alone.
  t.mWaitLong = 3.0f, t.mWaitShort = 0.5f, t.mWaitGetUp = 7.0f, t.mGuardWait = 2.0f;
  t.mFlashMix[0][1] = 70.0f;
  // 120 frames at 60 a second give the flash limit of 2 s expected below.
  t.mFlashLength[0] = 120.0f;
  mGameSys.mPlayMode = cGameSys::kModeVersus;
  struct Case {
    s32 no;
    f32 waits[3];
  } cases[] = {{142, {3, 3, 0.5f}}, {151, {7, 7, 0.5f}}, {153, {0, 2, 0}}};
  for (const Case& c : cases) {
    for (f32& w : mPlayer->mWaitTimer) w = 0.0f;
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    run(c.no)->end();
    for (s32 n = 0; n < 3; ++n) EXPECT_EQ(mPlayer->mWaitTimer[n], c.waits[n]) << c.no << " timer " << n;
  }
  mGameSys.mPlayMode = cGameSys::kModeStory;
  mPlayer->mFlashLimit = 0.0f;
  run(143)->end();
  EXPECT_EQ(sNoxSound::get()->mFlashMix[1], 70.0f);
  EXPECT_FLOAT_EQ(mPlayer->mFlashLimit, 2.0f);
  parameter->mDamage = saved;
}

TEST_F(PlayerDamage, BoatAirHidesTheWeaponAndAsksForTheBoatWaitOnce) {
  const u32 draws = mPlayer->mWeaponDrawCount;
  cPlAction* act = run(154);
  EXPECT_TRUE(mPlayer->mHit.mSleep);
  EXPECT_GT(mPlayer->mWeaponDrawCount, draws);
  EXPECT_EQ(mPlayer->mVibrationNo, 30);
  at(100.0f, true);
  EXPECT_TRUE(done());
  // The end is spread over steps: the first passed end gives done and phase 2, the second step
  // goes to phase 3, and the step after that changes the player to action 106.
  EXPECT_EQ(act->getPhase(), 2);
  at(100.0f, true);
  EXPECT_EQ(act->getPhase(), 3);
  EXPECT_EQ(mPlayer->mBoatHolds, 0u);  // no ridden boat
  mPlayer->stepAction();
  EXPECT_EQ(mPlayer->mActionNo, 106);
  // On a boat the object manager runs, the boat is held every frame; one it
  // does not run is left alone.
  uObjModel boat;
  // The boat is active and movable in both rounds, so the one difference between them is whether
  // the object manager owns it.
  boat.setState(cUnit::kStateActive);
  boat.mFlags |= cUnit::kFlagMove;
  mPlayer->setParent(&boat, -1);
  for (const bool managed : {false, true}) {
    boat.mpWorkOwner = managed ? sObjModel::get() : nullptr;
    run(154);
    // Counted after the start, so holds made while starting do not enter and exactly one is
    // expected for the one step.
    const u32 holds = mPlayer->mBoatHolds;
    at(10.0f);
    EXPECT_EQ(mPlayer->mBoatHolds, holds + (managed ? 1u : 0u));
  }
  // Detached before the local boat is destroyed, so the player is not left with a parent that no
  // longer exists.
  mPlayer->setParent(nullptr, -1);
}

// The freeze with two opponents (other teams) and a team mate.
class PlayerIceVersus : public PlayerDamage {
protected:
  // The base SetUp must come first, as it creates the player and installs the game system whose
  // mode is then changed. Slots 1 and 2 go to team 1, while slot 3 shares team 0 with the player.
  void SetUp() override {
    PlayerDamage::SetUp();
    mGameSys.mPlayMode = cGameSys::kModeVersus;
    for (s32 n = 1; n < 4; ++n) {
      mOther[n] = mWorld.create<tDamaged>(n, uPlayer::kControlPad);
      ASSERT_NE(mOther[n], nullptr);
      mOther[n]->mTeamNo = n == 3 ? 0 : 1;
    }
    mPlayer->mTeamNo = 0;
    // The ice textures as placeholder files: they load as nothing, softly.
    const std::filesystem::path folder =
        std::filesystem::path(sResource::get()->getRootDirectory()) / "nativePC" / "effect" / "tex" / "0033";
    std::filesystem::create_directories(folder);
    // Each stream is a temporary and closes at the end of its statement, so both files are
    // complete before an action can load them.
    for (const char* name : {"tx0033_BM.tex", "tx0033_NM.tex"}) std::ofstream(folder / name) << "placeholder";
  }
  // Brings the player into the frozen phase: the start begins the action, and the step at frame 10
  // stops the motion.
  cPlAction_pl_act_damage_ice_vs* freeze() {
    playerrig::setMotionClock(*mPlayer, 0.0f, 400.0f, false);
    auto* act = static_cast<cPlAction_pl_act_damage_ice_vs*>(run(147));
    at(10.0f);
    return act;
  }
  // Indexed by player slot; entry 0 stays null because slot 0 is mPlayer.
  tDamaged* mOther[4] = {};
};

TEST_F(PlayerIceVersus, FrozenFiveSecondsFromFrame10AndEveryPushCountsSix) {
  for (const bool mash : {false, true}) {
    SCOPED_TRACE(mash);
    auto* act = freeze();
    // From frame 10, or from the start when motion 24 already plays (the second freeze).
    EXPECT_EQ(mPlayer->mLastStartFrame, mash ? 0.0f : 10.0f);
    EXPECT_NE(mPlayer->mState & pldamage::kStateFrozen, 0u);
    EXPECT_EQ(mPlayer->mMotion[0].mSpeed, 0.0f);
    EXPECT_EQ(act->getPhase(), 2);
    cActionButton* own = act->mpButton[0];
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->mKindNo, 59);
    addCharacterLists(36);
    const s32 effects = newestHandle();
    // 1/60 s frames: 300 plain, 50 when every frame reports a push.
    const s32 frames = mash ? 50 : 300;
    // Runs one frame short of the limit, 299 or 49 steps, to show that the player is still frozen
    // just before it. The push is set anew before every step.
    for (s32 i = 0; i < frames - 1; ++i) {
      own->mPressed = mash ? 1 : 0;
      at(10.0f);
    }
    EXPECT_EQ(act->getPhase(), 2);
    // The effect is there while the player is still frozen, and the later count of exactly 1 shows
    // that thawing does not spawn it again.
    EXPECT_TRUE(hasEffect(effects, 2, 36));
    own->mPressed = mash ? 1 : 0;
    at(10.0f);
    at(10.0f);  // float sums may need the frame after
    EXPECT_EQ(act->getPhase(), 3);
    EXPECT_EQ(mPlayer->mState & pldamage::kStateFrozen, 0u);
    EXPECT_EQ(mPlayer->mMotion[0].mSpeed, 1.0f);
    EXPECT_EQ(own->mActive, 0);
    EXPECT_EQ(effectsSince(effects, 2, 36), 1u);
    act->end();
  }
}

TEST_F(PlayerIceVersus, MeltTimeAndMashBonusAreTuningValues) {
  sParameter::DamageTuning& t = sParameter::get()->mDamage;
  // t refers to the shared tuning, while saved is a copy, so assigning it back through t at the
  // end restores the object itself.
  const sParameter::DamageTuning saved = t;
  t.mIceMeltTime = 2.0f;
  t.mIceMashBonus = 11.0f;
  auto* act = freeze();
  // The full 2 s remain after freeze(), so the step that freezes the player does not count toward
  // melting.
  EXPECT_FLOAT_EQ(act->mMeltTime, 2.0f);
  cActionButton* own = act->mpButton[0];
  ASSERT_NE(own, nullptr);
  own->mPressed = 1;
  at(10.0f);
  // One frame plus the bonus of 11 makes 12 frames, or 0.2 s, which leaves 1.8 s.
  EXPECT_NEAR(act->mMeltTime, 2.0f - 12.0f / 60.0f, 1e-4f) << "a pushed frame counts 1 + bonus";
  act->end();
  t = saved;
}

TEST_F(PlayerIceVersus, OpponentsGetAZoneAndAPromptThatStrikesTheFrozenPlayer) {
  auto* act = freeze();
  EXPECT_EQ(act->mpAreaHit[1] != nullptr, true);
  EXPECT_EQ(act->mpAreaHit[2] != nullptr, true);
  EXPECT_EQ(act->mpAreaHit[3], nullptr);  // the team mate
  EXPECT_EQ(act->mpButton[3], nullptr);
  ASSERT_NE(act->mpButton[2], nullptr);
  EXPECT_EQ(act->mpButton[2]->mKindNo, 25);
  EXPECT_EQ(act->mpButton[2]->mPlayer, 2);
  // Each opponent's prompt takes its flag from that opponent's own zone, so the two must be
  // created and removed together.
  EXPECT_EQ(act->mpButton[2]->mpFlagSource, static_cast<ZeObject*>(act->mpAreaHit[2]));
  const u32 zones = sAreaHit::get()->getNum();
  // Slot 2 takes the prompt: it strikes the frozen player.
  cPlAction_pl_act_damage_ice_vs::strikeFrozen(mPlayer, 2, 0, 0, 0.0f);
  // The strike is only requested by the callback; the opponent's own step takes it up as action
  // 50, aimed at the frozen player.
  mOther[2]->stepAction();
  EXPECT_EQ(mOther[2]->mActionNo, 50);
  EXPECT_EQ(mOther[2]->mActionTarget.mpUnit.get(), mPlayer);
  // Cut short: the end thaws the player and removes every prompt and zone.
  const u32 buttons = sActionButton::get()->getRequestCount();
  act->end();
  // Three prompts go, the player's own and one for each of the two opponents, but only two zones,
  // as the player himself has none.
  EXPECT_EQ(sActionButton::get()->getRequestCount(), buttons - 3);
  EXPECT_EQ(sAreaHit::get()->getNum(), zones - 2);
  EXPECT_EQ(mPlayer->mMotion[0].mSpeed, 1.0f);
  for (s32 n = 0; n < 4; ++n) EXPECT_EQ(act->mpButton[n], nullptr);
  // A removed frozen player (the prompt's owner reads null) strikes nobody.
  mOther[1]->stepAction();
  const s32 before = mOther[1]->mActionNo;
  cPlAction_pl_act_damage_ice_vs::strikeFrozen(nullptr, 1, 0, 0, 0.0f);
  mOther[1]->stepAction();
  EXPECT_EQ(mOther[1]->mActionNo, before);
}

TEST_F(PlayerIceVersus, AnEndAfterTheStageClearedThePromptsStillFreesThem) {
  auto* act = freeze();
  ASSERT_NE(act->mpButton[0], nullptr);
  // Clearing the manager leaves the action still holding its prompt pointers. The end must
  // therefore release and null them itself and cannot count on finding them in the manager's list.
  sActionButton::get()->clearAll();  // the stage's prompts go first
  act->end();                        // the leak checker sees any prompt left behind
  for (s32 n = 0; n < 4; ++n) EXPECT_EQ(act->mpButton[n], nullptr);
}

}  // namespace
