// The head look-at: the neck presets, the per-frame choice of what the head
// looks at, and the body effects (splash table bounds, the coat).
#include <gtest/gtest.h>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "tests/game/pawn/player/PlayerTestRig.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace uplayerlooktest {

// Character 3 (the coat), with the live stage number the test sets.
class tLookPlayer : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tLookPlayer)
public:
  s32 getLiveStageNo() const override { return mStage; }
  s32 mStage = 0;
};
// The type registers under playerrig::tPlayer so that world.create can build it as a player of the
// rig.
ZE_DTI_DEFINE(tLookPlayer, playerrig::tPlayer, 0, 0x010003d1u)

struct PlayerLook : ::testing::Test {
  // A fatal assertion here makes gtest skip the test body, so tests can use both players and their
  // necks without checking them again.
  void SetUp() override {
    for (s32 n = 0; n < 2; ++n) {
      players[n] = world.create<tLookPlayer>(n, uPlayer::kControlPad);
      ASSERT_NE(players[n], nullptr);
      ASSERT_NE(players[n]->mpNeck, nullptr);
      // updateLookAt leaves the neck alone outside the running, normal mode, so every look test
      // depends on this state.
      players[n]->setMode(uPlayer::kModeRunning, uPlayer::kSubNormal);
      players[n]->mpNeck->mbMove = true;
    }
    // Links go both ways: each player is the other's link 1, the slot the partner look reads.
    players[0]->setPartnerLink(1, players[1]);
    players[1]->setPartnerLink(1, players[0]);
    // A fixed step of a thirtieth of a second keeps time-based results independent of the real
    // clock.
    if (sFps* fps = sFps::get()) fps->mDeltaSec = 1.0f / 30.0f;
  }
  // The voice timer sits in the sPlayer singleton, which other tests share. Left above 0, it would
  // turn a later test's players to their partners. gtest runs TearDown even after a failed
  // assertion in the body.
  void TearDown() override { sPlayer::get()->mVoiceTimer = 0.0f; }
  tLookPlayer& p0() { return *players[0]; }
  cNeck& neck(uPlayer& p) { return *p.mpNeck; }
  playerrig::PlayerWorld world;
  tLookPlayer* players[2] = {};
};

// One player goes through every preset in turn, so each row also starts from what the previous
// preset left behind.
TEST_F(PlayerLook, NeckPresets) {
  struct Case {
    void (uPlayer::*preset)();
    s32 type;
    // nearWeight is compared with the neck's FastRate and farWeight with its SlowRate.
    f32 nearWeight, farWeight;
    s32 mode;
    u8 hold;
  };
  const Case cases[] = {{&uPlayer::resetNeck, cNeck::kLook, 0.8f, 0.65f, 0, 0},
                        {&uPlayer::setNeckIdleLook, cNeck::kFollowMotion, 0.8f, 0.65f, 0, 0},
                        {&uPlayer::setNeckFreeLook, cNeck::kLook, 0.5f, 0.5f, 2, 1}};
  for (const Case& c : cases) {
    // Mode, target and timer get values that no row expects, so the checks below pass only if the
    // preset itself writes them.
    p0().mLookAt.mMode = 4;
    p0().mLookAtTarget = ZeVector3(1, 2, 3);
    p0().mLookAt.mTimer = 1.0f;
    (p0().*c.preset)();
    EXPECT_EQ(neck(p0()).getActionType(), c.type);
    EXPECT_EQ(neck(p0()).FastRate, c.nearWeight);
    EXPECT_EQ(neck(p0()).SlowRate, c.farWeight);
    EXPECT_EQ(p0().mLookAt.mMode, c.mode);
    EXPECT_EQ(p0().mLookAt.mbHold, c.hold);
    EXPECT_EQ(p0().mLookAtTarget, ZeVector3(0, 0, 0));
    EXPECT_EQ(p0().mLookAt.mTimer, 0.0f);
  }
  EXPECT_EQ(neck(p0()).mTurnSpeed, 15.0f);
}

TEST_F(PlayerLook, AStillHumanLooksAheadAndTheVoiceTimerTurnsBothToTheirPartners) {
  p0().updateLookAt();
  EXPECT_EQ(p0().mLookAt.mLastKind, 1) << "no enemy: ahead";
  EXPECT_FALSE(neck(p0()).FORCE_ENABLE);
  // Ahead: 500 along the player's facing from joint 56.
  const ZeMatrix& head = p0().getJointMatrix(56);
  // Row 3 of a joint matrix is its position. The unturned player faces +z, so the whole 500 lands
  // on z.
  EXPECT_NEAR(neck(p0()).TARGET_WORLD_POS.z, head[3].z + 500.0f, 1e-2f);
  // The shared voice timer: player 1 looks while it is above 0.5, player 0 above 0.
  struct Case {
    f32 timer;
    s32 kind0, kind1;
  };
  // Both limits are strict: at exactly 0.5 player 1 already looks ahead (kind 1) while player 0
  // still looks at the partner (kind 2), and at 0 both look ahead.
  const Case cases[] = {{2.0f, 2, 2}, {0.5f, 2, 1}, {0.2f, 2, 1}, {0.0f, 1, 1}};
  for (const Case& c : cases) {
    sPlayer::get()->mVoiceTimer = c.timer;
    for (tLookPlayer* p : players) p->updateLookAt();
    EXPECT_EQ(players[0]->mLookAt.mLastKind, c.kind0) << c.timer;
    EXPECT_EQ(players[1]->mLookAt.mLastKind, c.kind1) << c.timer;
  }
}

TEST_F(PlayerLook, StagePartnerLookAndNoPartnerForcesNoLook) {
  // Stage 100 alone selects the partner look; the voice timer is not raised here.
  p0().mStage = 100;
  p0().updateLookAt();
  EXPECT_EQ(p0().mLookAt.mLastKind, 2);
  EXPECT_FALSE(neck(p0()).FORCE_ENABLE);
  const ZeMatrix& chest = players[1]->getJointMatrix(3);
  EXPECT_NEAR(neck(p0()).TARGET_WORLD_POS.y, chest[3].y + 20.0f, 1e-3f) << "raised by mLookJointRaise";
  p0().setPartnerLink(1, nullptr);
  p0().updateLookAt();
  // FORCE_ENABLE makes the neck take its weight from FORCE_ON, so true here with FORCE_ON false
  // means a forced weight of 0.
  EXPECT_TRUE(neck(p0()).FORCE_ENABLE);
  EXPECT_FALSE(neck(p0()).FORCE_ON) << "no partner: weight forced to 0";
  // Not running: nothing changes.
  neck(p0()).FORCE_ENABLE = false;
  // The partner is still missing, so a look that ran would set FORCE_ENABLE again. Its staying
  // false shows that updateLookAt returned early.
  p0().setMode(uPlayer::kModeRunning, uPlayer::kSubStart);
  p0().updateLookAt();
  EXPECT_FALSE(neck(p0()).FORCE_ENABLE);
}

TEST_F(PlayerLook, TheRightStickLooksAlongTheCamera) {
  cPad* pad = p0().getIntelPad();
  ASSERT_NE(pad, nullptr);
  uCameraCtrl camera;
  camera.mCameraPos = ZeVector3(0, 100, 0);
  // The view runs straight along +z at height 100. A point 1000 along it from the camera position
  // is (0, 100, 1000), which the checks below expect.
  camera.mTargetPos = ZeVector3(0, 100, 10);
  p0().setCameraCtrl(&camera);
  pad->mStickPowR = 0.5f;
  p0().updateLookAt();
  EXPECT_EQ(p0().mLookAt.mLastKind, 5);
  EXPECT_NEAR(neck(p0()).TARGET_WORLD_POS.z, 1000.0f, 1e-3f);
  EXPECT_NEAR(neck(p0()).TARGET_WORLD_POS.y, 100.0f, 1e-3f);
  pad->mStickPowR = 0.0f;
  // The camera is a local and dies before the fixture does, so the player must let go of its
  // pointer first.
  p0().setCameraCtrl(nullptr);
}

TEST_F(PlayerLook, SplashIndicesPastTheTableDoNothingAndTheCoatDrops) {
  sNoxEffect* effects = sNoxEffect::get();
  ASSERT_NE(effects, nullptr);
  // Character 3's coat effect (2, 0, 3, 53) as a list file.
  const sNoxEffect::EffectKey coat = effecttest::keyOf(2, 0, 3, 53);
  effecttest::addListUnderRoot(coat);
  effects->killAllEffects();
  p0().spawnWaterSplash(13);
  p0().spawnWaterSplash(0x10000 + 40);
  EXPECT_EQ(effecttest::listed().size(), 0u);
  // The coat starts out worn, with its word set and part 5 shown, so the checks can see dropCoat
  // clear both.
  p0().mCoatWord = 1;
  p0().setPartDisp(true, 5);
  p0().dropCoat();
  EXPECT_EQ(p0().mCoatWord, 0);
  EXPECT_FALSE(p0().getPartDisp(5));
  EXPECT_EQ(p0().mbCoatDropped, 1);
  // The total of one together with the one match for the coat's key shows that nothing else was
  // spawned.
  ASSERT_EQ(effecttest::listed().size(), 1u);
  const std::vector<uNoxEffect*> dropped = effecttest::listedOf(coat);
  ASSERT_EQ(dropped.size(), 1u) << "the character number picks the list";
  EXPECT_EQ(dropped[0]->getParent(), &p0()) << "on the player himself";
}

TEST_F(PlayerLook, ASearchFindsAnEnemyKeepsItAndAnEnemyWithoutItsLookJointGivesNoLook) {
  sEnemy* enemies = sEnemy::get();
  ASSERT_NE(enemies, nullptr);
  auto* enemy = static_cast<uEnemy*>(enemies->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(enemy, nullptr);
  enemy->mLifeMax = enemy->mLife = 100;
  enemy->setState(cUnit::kStateActive);
  // Both above the test stage's floor, away from its wall: the view is clear.
  enemy->mPos = ZeVector3(0, 100, -300);
  // The local matrix comes first because the world matrix is built from it.
  enemy->updateLocalMatrix();
  enemy->updateWorldMatrix();
  p0().mPos = ZeVector3(0, 100, 0);
  p0().updateLocalMatrix();
  p0().updateWorldMatrix();
  enemies->update();
  p0().updateLookAt();  // the timer runs: ahead, and the next frame searches
  EXPECT_EQ(p0().mLookAt.mLastKind, 1);
  // The timer having reached mValue is what lets the next call search.
  EXPECT_EQ(p0().mLookAt.mTimer, p0().mLookAt.mValue);
  p0().updateLookAt();
  EXPECT_EQ(p0().mLookAt.mLastKind, 3) << "found";
  EXPECT_EQ(p0().mLookAt.mpTarget.get(), enemy);
  // The enemy has no model, so no joint its row names: the neck looks at nothing.
  EXPECT_TRUE(neck(p0()).FORCE_ENABLE);
  EXPECT_FALSE(neck(p0()).FORCE_ON);
  p0().updateLookAt();
  EXPECT_EQ(p0().mLookAt.mLastKind, 3) << "kept between searches";
  // The held target is checked again on each update, not just when a search is due, so this takes
  // effect in the very next call.
  enemy->setMove(false);
  p0().updateLookAt();
  EXPECT_EQ(p0().mLookAt.mLastKind, 1) << "no longer active: dropped";
  EXPECT_EQ(p0().mLookAt.mpTarget.get(), nullptr);
}
TEST_F(PlayerLook, StepsInShallowWaterSplashAndStepsLeaveGroundEffects) {
  sNoxEffect* effects = sNoxEffect::get();
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(effects, nullptr);
  ASSERT_NE(sound, nullptr);
  // The core splashes 77 and 78 and character 3's step effect 23 as list files.
  auto keyOf = [](u32 owner, u32 number, u32 no) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = owner, key.mWord[2] = number, key.mWord[3] = no;
    return key;
  };
  for (const sNoxEffect::EffectKey& key : {keyOf(0, 0, 77), keyOf(0, 0, 78), keyOf(2, 3, 23)})
    effecttest::addListUnderRoot(key);
  // The floor at height 0; the player 50 below its surface, facing +z.
  p0().mPos = ZeVector3(20, -50, 30);
  // With no turn, an offset along the facing changes z alone.
  p0().setAngle(ZeVector3(0, 0, 0));
  p0().updateLocalMatrix();
  p0().updateWorldMatrix();
  effects->killAllEffects();
  // Index 9 is a valid entry, as the first row below shows; only the floor's missing water
  // attribute stops it.
  p0().spawnWaterSplash(9);
  EXPECT_EQ(effecttest::listed().size(), 0u) << "no water surface";
  world.stage().setAttrWords(pawntest::TestWorld::kMeshFloor, 0x80000);
  struct Case {
    u32 index, effect;
    s32 request;
    f32 ahead;
  };
  // The last column is the offset along the facing, negative for behind. From z 30, index 9 lands
  // at 35, index 2 at 10 and index 12 at 50.
  const Case cases[] = {{9, 78, 9, 5.0f}, {2, 77, 10, -20.0f}, {12, 78, 9, 20.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    effects->killAllEffects();
    p0().spawnWaterSplash(c.index);
    ASSERT_EQ(effecttest::listed().size(), 1u);
    const std::vector<uNoxEffect*> splash = effecttest::listedOf(keyOf(0, 0, c.effect));
    ASSERT_EQ(splash.size(), 1u);
    EXPECT_NEAR(splash[0]->mPlacePos.x, 20.0f, 1e-3f);
    EXPECT_NEAR(splash[0]->mPlacePos.y, 0.0f, 1e-3f) << "on the surface";
    EXPECT_NEAR(splash[0]->mPlacePos.z, 30.0f + c.ahead, 1e-3f);
    EXPECT_EQ(splash[0]->mControl & 0xFFu, 4u);
    // mLastSe holds just the latest request, so it is read before the next row's splash replaces
    // it.
    EXPECT_EQ(sound->mLastSe.mRequest, c.request);
    EXPECT_EQ(sound->mLastSe.mOwnerMask, 0x80000u);
  }
  // A step's ground effect: at the ground under the player, its generators
  // chosen by the surface word.
  p0().mPos = ZeVector3(20, 10, 30);
  effects->killAllEffects();
  p0().spawnGroundEffect(23);
  const std::vector<uNoxEffect*> step = effecttest::listedOf(keyOf(2, 3, 23));
  ASSERT_EQ(step.size(), 1u);
  EXPECT_NEAR(step[0]->mPlacePos.y, 0.0f, 1e-3f);
  // The mask equals the word given to the floor mesh above, so the surface has to be set before
  // the step is spawned.
  EXPECT_EQ(step[0]->mGeneratorMask[1], 0x80000u) << "the surface attribute";
}

}  // namespace uplayerlooktest
