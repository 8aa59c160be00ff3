// The player's life: damage by game mode, the setters' marks, the down-state
// rules, the life step's down timer and struggle, and the death choices.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/net/cNetPlayer.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/action/cPlAction.h"
#include "game/pawn/player/cPadEx.h"
#include "game/view/sNoxCamera.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace playerlifetest {

// A character-4 player (no down state).
class tPlayerNoDown : public playerrig::tPlayer {
  // Declares the type information that the ZE_DTI_DEFINE at the end of the file completes. The
  // test that uses this class first asserts that its character id is 4, since everything after
  // depends on it.
  ZE_DTI_DECLARE(tPlayerNoDown)
};
// A character-3 player (the coat).
class tPlayerCoat : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tPlayerCoat)
};

struct PlayerLife : ::testing::Test {
  void SetUp() override {
    savedGameSys = sInfoMan::env().mpGameSys;
    // Installed before the player is created, so the player is built under the test's own game
    // system. The previous pointer is kept and put back in TearDown.
    sInfoMan::env().mpGameSys = &gameSys;
    player = world.create(0, uPlayer::kControlPad);
    ASSERT_NE(player, nullptr);
    // With time scale 1 a life step takes exactly 0.5 s off the timers. The expected values count
    // on it: 15 s become 14.5 after one step.
    sFps::get()->mDeltaSec = 0.5f;
    player->mTimeScale = 1.0f;
    player->mLifeMax = 1000;
    player->mLife = 1000;
    if (sInfoMan* info = sInfoMan::get()) info->getLiveGameInfo().mProgress.mDifficulty = 1;
  }
  void TearDown() override { sInfoMan::env().mpGameSys = savedGameSys; }
  // The kind defaults to 0, so a call that names a mode alone also clears a kind left by an
  // earlier case.
  void mode(s32 playMode, s32 kind = 0) {
    gameSys.mPlayMode = playMode;
    gameSys.mPlayKind = kind;
  }
  // Down from full life: life 1 with the difficulty's down time.
  void goDown() {
    // Starting again from full life makes this a fresh fall, which sets a new down time. 1000 -
    // 998 leaves 2, and the down rule turns that into 1: a hit need not empty the life to put the
    // player down.
    player->mLife = 1000;
    player->subLife(998);
    ASSERT_EQ(player->mLife, 1);
  }
  cGameSys gameSys;
  cGameSys* savedGameSys = nullptr;
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = nullptr;
};

TEST_F(PlayerLife, DamageIsScaledByTheGameModeAndAPositiveHitKeepsAPoint) {
  struct Case {
    s32 mode, kind, points, taken;
  };
  // Versus kinds 1 and 3 take half, 15 giving 7.5 and so 7; the other versus kinds and skirmish
  // take 70 percent, 99 giving 69.3 and so 69. One point would round down to 0 and is kept at 1.
  const Case cases[] = {
      {cGameSys::kModeStory, 0, 15, 15}, {cGameSys::kModeVersus, 1, 15, 7},  {cGameSys::kModeVersus, 3, 15, 7},
      {cGameSys::kModeVersus, 0, 99, 69}, {cGameSys::kModeVersus, 2, 99, 69}, {cGameSys::kModeSkirm, 0, 99, 69},
      {cGameSys::kModeSkirm, 0, 1, 1},    {cGameSys::kModeVersus, 1, 1, 1},
  };
  for (const Case& c : cases) {
    mode(c.mode, c.kind);
    player->mLife = 1000;
    player->mbNoScaling = 0;
    // Set before the call so that the later check sees damage() clear it. Taking damage ends
    // whatever this shared bit marks.
    sPlayer::get()->mFlag = 0x1;
    EXPECT_FALSE(player->damage(c.points, 0.5f));
    EXPECT_EQ(1000 - player->mLife, c.taken) << c.mode << " " << c.kind << " " << c.points;
    EXPECT_EQ(sPlayer::get()->mFlag & 0x1, 0u);
    EXPECT_FLOAT_EQ(player->mMutekiTimer, 0.5f);
  }
  // Unscaled once asked, and a remote player takes nothing.
  mode(cGameSys::kModeSkirm);
  player->mLife = 1000;
  // The same mode and the same 99 points that cost 69 in the table now cost all 99, leaving 901.
  player->mbNoScaling = 1;
  player->damage(99, 0.0f);
  EXPECT_EQ(player->mLife, 901);
  player->mControlKind = uPlayer::kControlNetwork;
  EXPECT_FALSE(player->damage(5000, 0.0f));
  EXPECT_EQ(player->mLife, 901);
}

TEST_F(PlayerLife, TheSettersMarkFallsAndRisesAndLifeZeroSkipsTheRules) {
  // The state is cleared before each setter because the marks are added to it: 0x1 for a fall, 0x2
  // for a rise. Without this the second check would still see the first mark.
  player->mState = 0;
  player->subLife(10);
  EXPECT_EQ(player->mState & 0x3, 0x1u);
  player->mState = 0;
  player->addLife(5);
  EXPECT_EQ(player->mState & 0x3, 0x2u);
  player->mState = 0;
  // A marker value. Going down or getting up would change the timer, so finding 4.0 afterwards
  // shows that setLife(0) passed those rules by and merely set the 0x80000000 mark.
  player->mDownTimer = 4.0f;
  player->mLife = 1;
  player->setLife(0);
  EXPECT_EQ(player->mLife, 0);
  EXPECT_NE(player->mState & 0x80000000u, 0u);
  EXPECT_FLOAT_EQ(player->mDownTimer, 4.0f);  // no rule ran
  // The maximum set in SetUp is 1000, so 5000 is cut down to it.
  player->setLife(5000);
  EXPECT_EQ(player->mLife, 1000);
}

TEST_F(PlayerLife, GoingDownStartsTheDownTimeAndTheRulesAroundIt) {
  goDown();
  EXPECT_FLOAT_EQ(player->mDownTimer, 15.0f);
  EXPECT_EQ(player->mDownCount, 1);
  EXPECT_GE(player->mMutekiTimer, 2.0f);
  EXPECT_FLOAT_EQ(player->mCameraCountdown, 1.0f);
  // A 100-point hit while down costs 6 s and keeps life at 1.
  player->subLife(100);
  EXPECT_EQ(player->mLife, 1);
  EXPECT_NEAR(player->mDownTimer, 9.0f, 1e-4f);
  // A hit that empties the down time ends the player.
  player->subLife(200);
  EXPECT_EQ(player->mLife, 0);
  EXPECT_FLOAT_EQ(player->mDownTimer, 0.0f);

  // 2 to 1 keeps the running timer; the keep-up byte holds 3.
  player->mLife = 2;
  player->mDownTimer = 7.0f;
  player->subLife(1);
  EXPECT_EQ(player->mLife, 1);
  EXPECT_FLOAT_EQ(player->mDownTimer, 7.0f);
  player->mLife = 10;
  // 10 - 50 would end the player, but this byte stops the fall at 3. That is the lowest life above
  // the down rule, which begins at 2, so no down time starts either.
  player->mbKeepUp = 1;
  player->subLife(50);
  EXPECT_EQ(player->mLife, 3);
  player->mbKeepUp = 0;
  // Up again: the forced wait, no camera countdown.
  goDown();
  player->addLife(100);
  EXPECT_EQ(player->mbForcedWait, 1);
  EXPECT_FLOAT_EQ(player->mCameraCountdown, 0.0f);
  EXPECT_EQ(player->mDownCount, 0);  // life above 3 clears the count
}

TEST_F(PlayerLife, DownTimesByDifficultyAndAloneInVersusByTheCount) {
  const f32 byDifficulty[4] = {30.0f, 15.0f, 15.0f, 3.0f};
  for (s32 d = 0; d < 4; ++d) {
    sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = d;
    // The count is cleared so that each difficulty is measured as a first fall.
    player->mDownCount = 0;
    goDown();
    EXPECT_FLOAT_EQ(player->mDownTimer, byDifficulty[d]) << d;
  }
  mode(cGameSys::kModeVersus, 0);
  // Indexed by the falls so far: 13 s for the first, 6 for the second, then 2 from the third on.
  // The fourth pass shows that the last value holds and the table is not left.
  const f32 alone[4] = {13.0f, 6.0f, 2.0f, 2.0f};
  player->mDownCount = 0;
  for (s32 n = 0; n < 4; ++n) {
    player->mLife = 3;  // above 2 and not above 3: the count stays
    // Zeroed before the hit, so a value below 2 afterwards shows that this fall granted no
    // invincibility. The story test above expects at least 2 s.
    player->mMutekiTimer = 0.0f;
    player->subLife(2);
    EXPECT_FLOAT_EQ(player->mDownTimer, alone[n]) << n;
    EXPECT_EQ(player->mDownCount, n + 1);
    EXPECT_LT(player->mMutekiTimer, 2.0f);  // versus: no invincibility
  }
}

TEST_F(PlayerLife, ThePartnerRuleAndTheObjectLock) {
  playerrig::tPlayer* partner = world.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  struct Case {
    s32 partnerLife;
    u32 state;
    s32 playMode;
    s16 want;
  };
  // In the story the player can go down (life 1) while the partner is up at 500; a partner at 1 or
  // 0 makes it life 0. Versus does not ask the partner. State 0x4000 also forces 0, and bit 0x80
  // beside it lifts that again.
  const Case cases[] = {
      {1, 0, cGameSys::kModeStory, 0},       {0, 0, cGameSys::kModeStory, 0},      {500, 0, cGameSys::kModeStory, 1},
      {1, 0, cGameSys::kModeVersus, 1},      {500, 0x4000, cGameSys::kModeStory, 0},
      {500, 0x4080, cGameSys::kModeStory, 1},
  };
  for (const Case& c : cases) {
    mode(c.playMode);
    // Set again for each row, because a life change renews the partner links and the previous row
    // has just made one.
    player->mpPartner[1] = partner;
    partner->mLife = s16(c.partnerLife);
    player->mState = c.state;
    player->mLife = 1000;
    player->subLife(998);
    EXPECT_EQ(player->mLife, c.want) << c.partnerLife << " " << std::hex << c.state << " " << c.playMode;
  }
}

TEST_F(PlayerLife, TheCharacterWithoutADownStateGoesStraightOn) {
  tPlayerNoDown* other = world.create<tPlayerNoDown>(1, uPlayer::kControlPad);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(other->getCharacterId(), 4u);
  other->mLifeMax = 1000;
  // From 3, one point leaves 2, where the other characters would be moved to 1 and go down. The
  // next hit reaches 0 directly and no down time is started.
  other->mLife = 3;
  other->subLife(1);
  EXPECT_EQ(other->mLife, 2);
  other->subLife(2);
  EXPECT_EQ(other->mLife, 0);
  EXPECT_FLOAT_EQ(other->mDownTimer, 0.0f);
}

TEST_F(PlayerLife, TheDownTimerRunsUnlessSomethingHoldsItAndRunsOutIntoDeath) {
  struct Case {
    const char* name;
    s32 action;
    u8 stopped;
    u32 rescue;
    bool padStop;
    bool runs;
  };
  const Case cases[] = {
      {"free", 0, 0, 0, false, true},    {"cliff action", 125, 0, 0, false, false},
      {"stopped dying", 0, 1, 0, false, false}, {"rescue", 0, 0, 0x2, false, false},
      {"pad stop", 0, 0, 0, true, false},
  };
  cPadEx* pad = player->getPlIntel();
  for (const Case& c : cases) {
    // Every row starts from a new fall with the full 15 s. A running timer then shows 14.5 after
    // one step, a held one still 15.
    goDown();
    player->mActionNo = c.action;
    player->mbStoppedDying = c.stopped;
    sPlayer::get()->mFlag = c.rescue;
    if (pad) pad->mbPadStop = c.padStop;
    if (c.padStop && !pad) continue;
    player->stepLife();
    EXPECT_FLOAT_EQ(player->mDownTimer, c.runs ? 14.5f : 15.0f) << c.name;
    // The flag word belongs to the shared player manager and the pad stop to the player's pad, so
    // both are cleared for the next row and for goDown.
    sPlayer::get()->mFlag = 0;
    if (pad) pad->mbPadStop = false;
  }
  // Out of time: death by timeout, the step asks for the reaction.
  goDown();
  player->mActionNo = 0;
  player->mbStoppedDying = 0;
  // The first step leaves 0.25 s and the player stays down. The second empties the timer: the life
  // becomes 0 and stepLife returns true to ask for the reaction.
  player->mDownTimer = 0.75f;
  EXPECT_FALSE(player->stepLife());
  EXPECT_EQ(player->mLife, 1);
  EXPECT_TRUE(player->stepLife());
  EXPECT_EQ(player->mLife, 0);
  // Held (0x1): no timeout.
  goDown();
  player->mDownTimer = 0.0f;
  // The timer is already at 0, which would mean death at this step; bit 0x1 in the status holds
  // the player at life 1 regardless.
  player->mStatus = 0x1;
  EXPECT_FALSE(player->stepLife());
  EXPECT_EQ(player->mLife, 1);
}

TEST_F(PlayerLife, StrugglingInVersusGetsThePlayerUpPastTheDownTime) {
  mode(cGameSys::kModeVersus);
  sFps::get()->mDeltaSec = 1.0f / 30.0f;
  player->mDownCount = 0;
  goDown();
  ASSERT_FLOAT_EQ(player->mDownTimer, 13.0f);
  player->mbStruggle = 1;
  player->mbStrugglePress = 1;
  const f32 before = player->mDownTimer;
  player->stepLife();
  // One step takes 1/30 s off and the press gives back 0.0333 of the 13 s, about 0.433. The net
  // gain is nearly 0.4 s per step, so the timer climbs past its starting value.
  EXPECT_NEAR(player->mDownTimer, before - 1.0f / 30.0f + 0.0333f * 13.0f, 1e-4f);
  EXPECT_EQ(player->mbStruggleMarked, 1);
  // Ends as soon as the life leaves 1; ten steps are the upper limit, so a player who fails to get
  // up fails the next check instead of looping on.
  for (s32 i = 0; i < 10 && player->mLife == 1; ++i) player->stepLife();
  EXPECT_EQ(player->mLife, 3);
  EXPECT_FLOAT_EQ(player->mDownTimer, 0.0f);
}

TEST_F(PlayerLife, TimersCountDownAndTheMultiHitCountResetsAtZero) {
  player->mMultiHitCount = 3;
  // Takes two steps of 0.5 s, leaving 0.25 after the first, so the hit count survives one step and
  // resets in the second. The wait timer of 0.25 and the invincibility of 0.4 both end within the
  // first.
  player->mMultiHitTimer = 0.75f;
  player->mWaitTimer[1] = 0.25f;
  player->mMutekiTimer = 0.4f;
  player->mMutekiLevel = 2;
  player->stepLife();
  EXPECT_EQ(player->mMultiHitCount, 3);
  EXPECT_TRUE(player->isWaitTimerRunning(1) == false);
  EXPECT_EQ(player->mMutekiLevel, 0);
  player->stepLife();
  EXPECT_EQ(player->mMultiHitCount, 0);
  // Timers 0 to 2 are the ones the versus table sets; number 3 is answered with false.
  EXPECT_FALSE(player->isWaitTimerRunning(3));
}

TEST_F(PlayerLife, TheDeathActionFollowsTheStateAndTheRecord) {
  struct Case {
    u32 state, status;
    s32 action;
    bool record;
    u32 a1, a2, a3;
    s32 want;
  };
  // The rows show an order. State 0x20 gives 160 although the second word alone would give 162,
  // and state 0x10 keeps 162 for that word but otherwise falls to 157. The running action 155
  // leads to 161. With status 0x10 a missing record matters: 167 instead of the common 157.
  const Case cases[] = {
      {0x20, 0, 0, true, 0, 0x1000000, 0, 160}, {0x10, 0, 0, true, 0, 0x1000000, 0, 162},
      {0x10, 0, 0, true, 0, 0, 0, 157},         {0, 0, 0, true, 0, 0, 0x1, 165},
      {0, 0, 155, true, 0, 0, 0, 161},          {0, 0, 0, true, 0x8000000, 0, 0, 164},
      {0, 0, 0, true, 0x80000000u, 0, 0, 164},  {0, 0, 0, true, 0, 0x1000000, 0, 162},
      {0, 0, 0, true, 0x200, 0, 0, 158},        {0, 0x10, 0, true, 0x80, 0, 0, 159},
      {0, 0x10, 0, false, 0, 0, 0, 167},        {0, 0, 0, true, 0x40, 0, 0, 158},
      {0, 0, 0, true, 0, 0, 0, 157},            {0, 0, 0, false, 0, 0, 0, 157},
  };
  for (const Case& c : cases) {
    // State, status and action are written anew for each row, because choosing a death can itself
    // change the player's action number.
    player->mState = c.state;
    player->mStatus = c.status;
    player->mActionNo = c.action;
    DmgInfo record;
    record.Attribute1 = c.a1, record.Attribute2 = c.a2, record.Attribute3 = c.a3;
    EXPECT_EQ(player->chooseDeathAction(c.record ? &record : nullptr), c.want)
        << std::hex << c.state << " " << c.status << " " << c.a1 << " " << c.a2 << " " << c.a3;
  }
  player->mControlKind = uPlayer::kControlNetwork;
  // A network player's death is not chosen on this side; -1 stands for no action.
  EXPECT_EQ(player->chooseDeathAction(nullptr), -1);
}

TEST_F(PlayerLife, TheBlowDeathGoesThroughItsCommandWithTheAimReset) {
  cPadEx* pad = player->getPlIntel();
  ASSERT_NE(pad, nullptr);
  DmgInfo record;
  for (u32 a3 : {0x1u, 0x0u}) {
    player->mActionNo = 0;
    // A marker angle. Third word 0x1 leads to the blow death, whose command sets the angle to 0;
    // the common death of the second pass leaves the 0.5 in place.
    pad->mAimAngleY = 0.5f;
    record.Attribute3 = a3;
    const s32 no = player->chooseDeathAction(&record);
    EXPECT_EQ(player->mActionNo, no);
    EXPECT_EQ(pad->mAimAngleY, a3 ? 0.0f : 0.5f) << no << ": only the command resets the aim";
  }
}

TEST_F(PlayerLife, InstantDeathAndTheReviveCheck) {
  playerrig::tPlayer* target = world.create(1, uPlayer::kControlComputer);
  ASSERT_NE(target, nullptr);
  struct Case {
    s32 life;
    u8 skarn;
    u32 status, state;
    bool want;
  };
  // One row fits and each of the others breaks a single condition: a life other than 1, a skarn
  // level above 0, status 0x100 or state 0x10000.
  const Case cases[] = {{1, 0, 0, 0, true},     {2, 0, 0, 0, false},      {1, 1, 0, 0, false},
                        {1, 0, 0x100, 0, false}, {1, 0, 0, 0x10000, false}};
  for (const Case& c : cases) {
    target->mLife = s16(c.life);
    target->mSkarnLevel = c.skarn;
    target->mStatus = c.status;
    target->mState = c.state;
    target->mDownTimer = 5.0f;  // down with time left: not yet out of play
    EXPECT_EQ(player->canBeRevived(player, target), c.want) << c.life << " " << int(c.skarn) << " " << c.status;
  }
  EXPECT_FALSE(player->canBeRevived(player, nullptr));

  // Given time first, so the final check can tell that dieInstantly emptied the timer and did not
  // just find it at 0.
  player->mDownTimer = 5.0f;
  const u32 voiceStops = player->mVoiceStopCount;
  player->dieInstantly();
  EXPECT_EQ(player->mVoiceStopCount, voiceStops + 1);
  EXPECT_EQ(player->mLife, 0);
  EXPECT_NE(player->mStatus & 0x2, 0u);
  // Both top bits are expected: 0x80000000, which setLife(0) sets as well, and 0x40000000 beside
  // it.
  EXPECT_EQ(player->mState & 0xC0000000u, 0xC0000000u);
  EXPECT_FLOAT_EQ(player->mDownTimer, 0.0f);
}

TEST_F(PlayerLife, PeerLifeIsClampedAndBothDownEmptiesTheSecondsDownTime) {
  EXPECT_EQ(player->setLifeFromNet(-5), 0);
  // Values from the peer are held to 0 and mLifeMax, here 1000, and the call returns what was
  // actually stored. Life 1 also starts the camera countdown, as a local fall does.
  EXPECT_EQ(player->setLifeFromNet(99999), 1000);
  EXPECT_EQ(player->setLifeFromNet(1), 1);
  EXPECT_FLOAT_EQ(player->mCameraCountdown, 1.0f);
  goDown();
  player->applyDownDamage(5000, 1);
  EXPECT_FLOAT_EQ(player->mDownTimer, 0.0f);
  EXPECT_EQ(player->mDownDamageCount, 1u);
}

// A player whose level band is set by the test.
class tPlayerBand : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tPlayerBand)
public:
  // Replaces the player's own choice of band, so the table can visit all three without arranging a
  // level for it.
  s32 getMultiHitBand() const override { return mBand; }
  s32 mBand = 0;
};

TEST_F(PlayerLife, MultiHitsTakeTheBandsPointsAndTheLimitHitReacts) {
  struct Case {
    s32 band;
    std::vector<s32> points;
  };
  // The length of a row is also the limit: 6, 5 and 4 hits for bands 0, 1 and 2. The last number
  // belongs to the limit hit, which ends the series.
  const Case cases[] = {{0, {40, 40, 40, 60, 60, 120}}, {1, {60, 60, 60, 80, 160}}, {2, {80, 80, 120, 200}}};
  tPlayerBand* p = world.create<tPlayerBand>(1, uPlayer::kControlPad);
  ASSERT_NE(p, nullptr);
  p->mTimeScale = 1.0f;
  DmgInfo* record = p->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  for (const Case& c : cases) {
    p->mBand = c.band;
    // Large enough that no row comes near the down rule: the dearest, band 2, takes 480 points in
    // all.
    p->mLifeMax = 5000;
    p->mLife = 5000;
    p->mMultiHitCount = 0;
    record->Flag = true;
    record->Attribute1 = 0, record->Attribute3 = 0;
    record->Attribute2 = 0x400;
    for (size_t i = 0; i < c.points.size(); ++i) {
      const s32 before = p->mLife;
      const u32 vibrations = p->mVibrationRequests;
      p->reactToHit();
      EXPECT_EQ(before - p->mLife, c.points[i]) << c.band << " hit " << i;
      // The limit hit differs in three ways: it gives no vibration of its own, sets the count back
      // to 0 and clears the 2 s timer that the other hits start anew.
      const bool last = i + 1 == c.points.size();
      EXPECT_EQ(p->mVibrationRequests - vibrations, last ? 0u : 1u) << c.band << " hit " << i;  // level 1 shakes
      EXPECT_EQ(p->mMultiHitCount, last ? 0 : s32(i + 1)) << c.band << " hit " << i;
      EXPECT_FLOAT_EQ(p->mMultiHitTimer, last ? 0.0f : 2.0f);
    }
    // A limit hit from afar is reaction 2 (the common damage); near by it is 3 (the small blow).
    s32 reaction = 0;
    // One short of the limit, so the next hit is the limit hit without playing through the whole
    // series again.
    p->mMultiHitCount = s32(c.points.size()) - 1;
    p->takeMultiHit(*record, reaction);
    EXPECT_EQ(reaction, 2);
    EXPECT_EQ(p->chooseDamageAction(*record, 2, 0), 133);
    EXPECT_EQ(p->chooseDamageAction(*record, 3, 0), 134);
  }
  // A downed player jumps straight to the limit.
  p->mBand = 1;
  // Life 1 means down. Though the count is 0, the hit takes 160, the last value of band 1, instead
  // of the 60 a first hit costs.
  p->mLife = 1;
  p->mMultiHitCount = 0;
  s32 reaction = 0;
  EXPECT_EQ(p->takeMultiHit(*record, reaction), 160);
  EXPECT_EQ(reaction, 2);
}

TEST_F(PlayerLife, TheDamageActionFollowsTheAttributesInOrder) {
  struct Case {
    u32 state, a1, a2;
    s32 want;
  };
  // State 0x20 turns the guard result 153 into 154. The blow bit 0x80 gives 134 by itself, but
  // state 0x10 or the added bit 0x100 (0x180) brings it back to the common 133.
  const Case cases[] = {
      {0x20, 0, 0x1, 154},        {0, 0, 0x1, 153},           {0, 0, 0x1000000, 142},   {0, 0, 0x2000000, 144},
      {0, 0, 0x4000000, 145},     {0, 0, 0x8000000, 146},     {0, 0, 0x8000, 148},      {0, 0, 0x400000, 156},
      {0, 0x80, 0, 134},          {0, 0x40, 0, 137},          {0x10, 0x80, 0, 133},     {0, 0x8000000, 0, 140},
      {0, 0x80000000u, 0, 140},   {0, 0x40000000, 0, 132},    {0, 0x180, 0, 133},       {0, 0, 0, 133},
  };
  DmgInfo record;
  for (const Case& c : cases) {
    player->mState = c.state;
    record.Attribute1 = c.a1;
    record.Attribute2 = c.a2;
    EXPECT_EQ(player->chooseDamageAction(record, 0, 0), c.want) << std::hex << c.state << " " << c.a1 << " " << c.a2;
    // The mark 0x8 is left in every row, whichever action was chosen. The state is rewritten at
    // the top of the loop, so it cannot come from the row before.
    EXPECT_NE(player->mState & 0x8, 0u);
  }
  record.Attribute1 = 0, record.Attribute2 = 0;
  player->mState = 0;
  const u32 vibrations = player->mVibrationRequests;
  // Reaction level 1 is answered with vibration 30 alone, and -1 says that no action follows.
  EXPECT_EQ(player->chooseDamageAction(record, 1, 0), -1);
  EXPECT_EQ(player->mVibrationRequests, vibrations + 1);
  EXPECT_EQ(player->mVibrationNo, 30);
  // Second word 0x1 gave 153 above; with a skarn level set the same hit yields no action.
  player->mSkarnLevel = 1;
  record.Attribute2 = 0x1;
  EXPECT_EQ(player->chooseDamageAction(record, 0, 0), -1);
}

TEST_F(PlayerLife, AStopEventTakesHitsWithoutADamageActionUnlessTheHitBreaksThrough) {
  struct Case {
    const ZeDTI* event;
    u32 a1, a3;
    s32 want;
  };
  // A stop event holds off the plain hit alone. Third word 0x2 and the two blow bits 0x80 and 0x40
  // get the same actions they would get without an event.
  const Case cases[] = {
      {&cPlEventAct_stop::DTI, 0, 0, -1},
      {&cPlEventAct_stop::DTI, 0, 0x2, 133},
      {&cPlEventAct_stop::DTI, 0x80, 0, 134},
      {&cPlEventAct_stop::DTI, 0x40, 0, 137},
      {&cPlEventAct::DTI, 0, 0, 133},  // an event of another class does not hold the hit off
      {nullptr, 0, 0, 133},
  };
  DmgInfo record;
  for (const Case& c : cases) {
    // Ends the event of the previous row, and the step lets that take effect. Otherwise the last
    // row, which has no event, would still run inside an earlier one.
    player->cancelAction();
    player->stepAction();
    if (c.event) {
      // The DTI objects are const in the table while the function takes a plain pointer, hence the
      // cast. The event runs after the step that follows, so the check waits for it.
      ASSERT_TRUE(player->startEventAction(const_cast<ZeDTI*>(c.event), nullptr, 0));
      player->stepAction();
    }
    EXPECT_EQ(player->isInStopEvent(), c.event == &cPlEventAct_stop::DTI) << c.a1 << " " << c.a3;
    record.Attribute1 = c.a1;
    record.Attribute3 = c.a3;
    EXPECT_EQ(player->chooseDamageAction(record, 0, 0), c.want) << std::hex << c.a1 << " " << c.a3;
  }
}

TEST_F(PlayerLife, KillBitsEndThePlayerAndAHitThatMayNotDownLeavesTwo) {
  DmgInfo* record = player->mHit.getDmgInfo();
  ASSERT_NE(record, nullptr);
  record->Flag = true;
  // Kills by itself: the guard bit in the second word takes the points away, and the life still
  // goes from 500 to 0.
  record->Attribute1 = 0x4000000;
  record->Attribute2 = 0x1;  // guarded: no points
  player->mLife = 500;
  player->reactToHit();
  EXPECT_EQ(player->mLife, 0);
  EXPECT_NE(player->mState & 0x80000000u, 0u);

  player->mState = 0;
  player->mLife = 500;
  record->Attribute1 = 0;
  // Marks a hit that may not put the player down. 500 - 498 leaves 2, which would normally become
  // 1 and start the down time; here the 2 stands.
  record->Attribute2 = 0x20;
  record->DmgPoint = 498;
  record->DmgPos = ZeVector3(1, 2, 3);
  player->reactToHit();
  EXPECT_EQ(player->mLife, 2);
  EXPECT_TRUE(player->mDamagePos == ZeVector3(1, 2, 3));
}

TEST_F(PlayerLife, SmallAndLargeBlowsTakeTheirVariantsFromTheThirdWord) {
  struct Case {
    u32 a1, a3;
    s32 want;
  };
  // For 0x80, bit 0x4 gives 135 and 0x8 gives 136, and with both set 0x8 wins. For 0x40 only 0x4
  // has a variant, 138; with 0x8 it stays at the plain 137.
  const Case cases[] = {{0x80, 0x4, 135}, {0x80, 0x8, 136}, {0x80, 0xc, 136}, {0x40, 0x4, 138}, {0x40, 0x8, 137}};
  DmgInfo record;
  for (const Case& c : cases) {
    player->mState = 0;
    record.Attribute1 = c.a1;
    record.Attribute3 = c.a3;
    EXPECT_EQ(player->chooseDamageAction(record, 0, 0), c.want) << std::hex << c.a1 << " " << c.a3;
  }
}

// Another player's hits: the versus damage, the branch and what the reaction does with them.
struct PlayerVersusHit : PlayerLife {
  void SetUp() override {
    // The base comes first, because it creates the world and the player that the attacker and the
    // record are taken from.
    PlayerLife::SetUp();
    attacker = world.create(1, uPlayer::kControlPad);
    ASSERT_NE(attacker, nullptr);
    attacker->mTeamNo = 1;
    player->mTeamNo = 0;
    record = player->mHit.getDmgInfo();
    ASSERT_NE(record, nullptr);
    // The rule table is static and outlives the fixture. It is emptied here and again in TearDown,
    // so a rule set by one test cannot reach the next.
    for (uPlayer::VersusHitRule& rule : uPlayer::sVersusHitRule) rule = {};
  }
  void TearDown() override {
    for (uPlayer::VersusHitRule& rule : uPlayer::sVersusHitRule) rule = {};
    PlayerLife::TearDown();
  }
  // Writes all three attribute words, so bits from an earlier hit do not linger. The position is
  // left alone, and tests that depend on the distance set it themselves.
  void hit(s32 id, s32 points, u32 a1 = 0, u32 a2 = 0) {
    record->Flag = true;
    record->setAttacker(attacker);
    record->mHitParamId = id;
    record->DmgPoint = points;
    record->Attribute1 = a1;
    record->Attribute2 = a2;
    record->Attribute3 = 0;
  }
  playerrig::tPlayer* attacker = nullptr;
  DmgInfo* record = nullptr;
};

TEST_F(PlayerVersusHit, DamageByTheHitsClassTheDistanceTheMarkAndTheTeams) {
  struct Case {
    s32 mode;
    s32 third;  // session member 2
    u8 cls, teamRule;
    s32 points;
    f32 distance;
    u32 a1;
    u8 team;  // the attacker's
    u32 status;
    bool answers;
    s32 want;
  };
  // Class 0 uses the hit's own points and class 2 a fixed 100, both times 3/2 in versus unless the
  // hit is marked 0x2. 25000 would become 37500 and is capped at 30000. With a third member
  // outside versus the points stay as they are: 40 gives 40.
  const Case cases[] = {
      {cGameSys::kModeVersus, 0, 0, 0, 100, 0, 0, 1, 0, true, 150},        // own damage x 3/2
      {cGameSys::kModeVersus, 0, 2, 0, 999, 0, 0, 1, 0, true, 150},        // class 2: 100 x 3/2
      {cGameSys::kModeVersus, 0, 2, 0, 999, 0, 0x2, 1, 0, true, 100},      // a marked hit: no 3/2
      {cGameSys::kModeVersus, 0, 5, 0, 1, 0, 0, 1, 0, true, 675},
      {cGameSys::kModeVersus, 0, 6, 0, 1, 149.0f, 0, 1, 0, true, 700},     // near: no 3/2 for class 6
      {cGameSys::kModeVersus, 0, 6, 0, 1, 150.0f, 0, 1, 0, true, 300},
      {cGameSys::kModeVersus, 0, 6, 0, 1, 899.0f, 0, 1, 0, true, 100},
      {cGameSys::kModeVersus, 0, 6, 0, 1, 20000.0f, 0, 1, 0, true, 70},
      {cGameSys::kModeVersus, 0, 0, 0, 25000, 0, 0, 1, 0, true, 30000},    // capped
      {cGameSys::kModeStory, 0, 2, 0, 40, 0, 0, 1, 0, false, 0},           // no third member: not a versus hit
      {cGameSys::kModeStory, 1, 2, 0, 40, 0, 0, 1, 0, true, 40},           // the hit's own damage
      {cGameSys::kModeStory, 1, 0, 0, 40, 0, 0, 0, 0, true, 0},            // the own team
      {cGameSys::kModeStory, 1, 0, 1, 40, 0, 0, 0, 0, true, 40},           // team rule 1: teams may hurt
      {cGameSys::kModeStory, 1, 0, 1, 40, 0, 0, 1, 0x40000, true, 0},      // ... but not reaction-only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    mode(c.mode);
    gameSys.mSessionWord[2] = c.third;
    // Index 7 is the id that hit() gets below, so the row's class and team rule apply to exactly
    // this hit.
    uPlayer::sVersusHitRule[7] = {c.cls, c.teamRule};
    attacker->mTeamNo = c.team;
    player->mStatus = c.status;
    player->mPos = ZeVector3(0, 0, 0);
    hit(7, c.points, c.a1);
    record->DmgPos = ZeVector3(c.distance, 0, 0);
    // Neither -1 nor team 9 occurs in the table, so a value the call failed to write would be
    // noticed.
    s32 points = -1;
    u8 team = 9;
    ASSERT_EQ(player->getVersusHitDamage(points, team), c.answers);
    if (!c.answers) continue;
    EXPECT_EQ(points, c.want);
    EXPECT_EQ(team, c.team);
  }
  // Outside the table, no attacking player, no hit: no versus hit.
  mode(cGameSys::kModeVersus);
  s32 points = 0;
  u8 team = 0;
  // Id 154 lies outside the rule table and is answered with false. The next two calls go back to
  // id 7, so that the missing attacker and the cleared flag are each the sole reason.
  hit(154, 10);
  EXPECT_FALSE(player->getVersusHitDamage(points, team));
  hit(7, 10);
  record->setAttacker(nullptr);
  EXPECT_FALSE(player->getVersusHitDamage(points, team));
  hit(7, 10);
  record->Flag = false;
  EXPECT_FALSE(player->getVersusHitDamage(points, team));
}

TEST_F(PlayerVersusHit, TheVersusBranchAsATable) {
  struct Case {
    u32 a1, a2, state, status;
    s32 waitTimer;  // -1 none
    bool newlyDown;
    u8 attackerTeam;
    s32 want;  // -1 a vibration only
  };
  // A newly downed player gets an action where others get a vibration alone: the reaction-only
  // status, wait timer 0 and second word 0x100002 all give way to it. The wait timers 0, 1 and 2
  // each hold off one kind: the blow, the guard and the freeze.
  const Case cases[] = {
      {0, 0, 0, 0x40000, -1, false, 1, -1},            // reaction-only
      {0, 0, 0x40000, 0x40000, -1, true, 1, 133},      // ... not in versus with state 0x40000
      {0x80, 0, 0, 0, 0, false, 1, -1},                // wait timer 0
      {0x80, 0, 0, 0, 0, true, 1, 134},                // ... not for a newly downed player
      {0, 0x1, 0, 0, 1, false, 1, -1},                 // guard with timer 1
      {0, 0x1, 0, 0, -1, false, 1, 153},
      {0, 0x8000000, 0, 0, 2, false, 1, -1},           // freezing with timer 2
      {0, 0x8000000, 0, 0, -1, false, 1, 147},         // another team: the versus freeze
      {0, 0x8000000, 0, 0, -1, false, 0, 146},
      {0xc0, 0x2, 0, 0, -1, false, 1, 134},
      {0, 0x2, 0, 0, -1, false, 1, 133},
      {0, 0x100002, 0, 0, -1, false, 1, -1},
      {0, 0x100002, 0, 0, -1, true, 1, 133},
      {0x40, 0, 0, 0, -1, false, 1, 137},
      {0x80, 0x800, 0, 0, -1, false, 1, -1},
      {0x80, 0x800, 0x20000, 0, -1, false, 1, 133},    // frozen
      {0x80, 0x8000, 0, 0, -1, false, 1, 148},         // 0x9008000 keeps the blows off
      {0, 0x1000000, 0, 0, -1, false, 1, 142},         {0, 0x2000000, 0, 0, -1, false, 1, 144},
      {0, 0x4000000, 0, 0, -1, false, 1, 145},         {0, 0x400000, 0, 0, -1, false, 1, 156},
      {0, 0, 0, 0, -1, false, 1, -1},                  {0, 0, 0, 0, -1, true, 1, 133},
  };
  mode(cGameSys::kModeVersus);
  DmgInfo r;
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    r.Attribute1 = c.a1;
    r.Attribute2 = c.a2;
    player->mState = c.state;
    player->mStatus = c.status;
    // One timer runs at most. The value -1 matches no index and leaves all three at 0, which also
    // clears the timer of the previous row.
    for (s32 n = 0; n < 3; ++n) player->mWaitTimer[n] = n == c.waitTimer ? 1.0f : 0.0f;
    const u32 vibrations = player->mVibrationRequests;
    EXPECT_EQ(player->chooseVersusAction(r, c.newlyDown, c.attackerTeam), c.want);
    // Vibration and action exclude each other: -1 comes with exactly one request, any action
    // number with none.
    EXPECT_EQ(player->mVibrationRequests, vibrations + (c.want < 0 ? 1u : 0u));
  }
}

TEST_F(PlayerVersusHit, AVersusHitIsTakenUnscaledClearsTheInvincibilityAndNamesTheOwner) {
  mode(cGameSys::kModeVersus);
  player->mLife = 1000;
  player->mMutekiTimer = 0.0f;
  // The rules are empty, so id 99 has class 0: 100 x 3/2 = 150, leaving 850. The usual versus
  // share would have cut that to 105.
  hit(99, 100);  // one of the owner kinds, class 0: 150
  // The record asks for 2 s of invincibility, yet timer and level both end at 0: in versus the
  // next hit may follow at once.
  record->MutekiTimer = 2.0f;
  record->mPriority = 1;
  player->reactToHit();
  EXPECT_EQ(player->mLife, 850);  // not the versus share of 70 percent
  EXPECT_EQ(player->mMutekiTimer, 0.0f);
  EXPECT_EQ(player->mMutekiLevel, 0);
  EXPECT_EQ(player->mpVersusOwner.get(), attacker);
  EXPECT_FLOAT_EQ(player->mVersusOwnerTimer, 1.0f);
  EXPECT_EQ(player->mpLastHitter.get(), attacker);
  EXPECT_EQ(player->mbNoScaling, 0);
  // Outside versus the attacker is only the last one.
  mode(cGameSys::kModeStory);
  // Both links are emptied, since they still name the attacker from the first half and would hide
  // which of them this hit sets.
  player->mpVersusOwner = nullptr;
  player->mpLastHitter = nullptr;
  hit(99, 0, 0, 0x1);
  player->reactToHit();
  EXPECT_EQ(player->mpVersusOwner.get(), nullptr);
  EXPECT_EQ(player->mpLastHitter.get(), attacker);
  // Not a versus hit: the attack level is the hit's, at least 2 with a third member.
  struct Level {
    s32 third, id, priority, want;
  };
  mode(cGameSys::kModeStory);
  // The first row has no third member, the second has one but a hit word outside table 0; in both
  // the level stays at the hit's own 1. With a third member and the table 0 word 5, further down,
  // it is raised to 2.
  for (const Level l : {Level{0, 5, 1, 1}, Level{1, 0x10005, 1, 1}}) {
    gameSys.mSessionWord[2] = l.third;
    hit(l.id, 0, 0, 0x1);
    record->setAttacker(nullptr);
    record->mPriority = l.priority;
    player->reactToHit();
    EXPECT_EQ(player->mMutekiLevel, l.want) << l.third;
  }
  gameSys.mSessionWord[2] = 1;
  hit(5, 0, 0, 0x1);
  record->setAttacker(nullptr);
  record->mPriority = 1;
  player->reactToHit();
  EXPECT_EQ(player->mMutekiLevel, 2);
  gameSys.mSessionWord[2] = 0;
}

TEST_F(PlayerLife, CharacterThreeLosesItsCoatToAHitOnItsFirstNodeAndFromThePeer) {
  auto* coat = world.create<tPlayerCoat>(2, uPlayer::kControlPad);
  ASSERT_NE(coat, nullptr);
  DmgInfo* record = coat->mHit.getDmgInfo();
  // Node 1 comes first and must leave the coat on; node 0 then takes it. The coat word is set
  // again in each pass, and the guard bit keeps the life out of it.
  for (const u8 node : {u8(1), u8(0)}) {
    coat->mCoatWord = 1;
    record->Flag = true;
    record->NodeNo = node;
    record->Attribute2 = 0x1;
    coat->reactToHit();
    EXPECT_EQ(coat->mCoatWord, node == 0 ? 0 : 1);
  }
  // Two hits but one coat lost, so the sync record was told once.
  EXPECT_EQ(coat->mpNetPlayer->mCoatDropCount, 1u);
  // The peer's player shows the peer's coat loss.
  coat->mControlKind = uPlayer::kControlNetwork;
  coat->mCoatWord = 1;
  // For a network player the loss arrives as this byte and is applied by the life step, with no
  // hit involved. The player's own drop count reaches 2 because it includes the earlier loss to
  // node 0.
  coat->mbCoatDropped = 1;
  record->Flag = false;
  coat->stepLife();
  EXPECT_EQ(coat->mCoatWord, 0);
  EXPECT_EQ(coat->mCoatDropCount, 2u);
}

TEST_F(PlayerLife, TheCamerasFlushWhenThePlayerGetsUpAndTurnTowardItWhenItGoesDown) {
  sNoxCamera* cameras = sNoxCamera::get();
  ASSERT_NE(cameras, nullptr);
  struct Case {
    bool withPartner, partnerInactive;
    s32 view;  // -1 no turn
  };
  // The partner joins after the lone case: a life change renews the links,
  // so a teammate in the world would be found again.
  playerrig::tPlayer* partner = nullptr;
  // Alone, a fall turns view 0; with an active partner it turns view 1; with an inactive one no
  // view turns. The rows must stay in this order, as the partner cannot leave the world again.
  for (const Case c : {Case{false, false, 0}, Case{true, false, 1}, Case{true, true, -1}}) {
    SCOPED_TRACE(c.view);
    if (c.withPartner && !partner) {
      partner = world.create(1, uPlayer::kControlComputer);
      ASSERT_NE(partner, nullptr);
    }
    player->mpPartner[1] = partner;
    if (!partner) {
      goDown();
      EXPECT_EQ(cameras->mTurnedView, c.view);
      player->addLife(100);
      continue;
    }
    // An inactive partner: one whose flag word marks it out of play.
    partner->mPlFlag = c.partnerInactive ? u32(partner->mPlFlag | uPlayer::kPlFlagInactive)
                                         : u32(partner->mPlFlag & ~uPlayer::kPlFlagInactive);
    partner->mLife = 1000;
    const u32 turns = cameras->mTurnCount;
    goDown();
    EXPECT_EQ(cameras->mTurnCount, turns + (c.view >= 0 ? 1u : 0u));
    if (c.view >= 0) {
      EXPECT_EQ(cameras->mTurnedView, c.view);
      EXPECT_EQ(cameras->mTurnedToward, 0);
    }
    EXPECT_FLOAT_EQ(player->mCameraCountdown, 1.0f);
    // The countdown runs out: the pending cameras go into the views.
    const u32 flushes = cameras->mFlushCount;
    // The countdown of 1 s needs two steps of 0.5 s, so the first must not flush and the second
    // must. Getting up afterwards flushes once more, although the countdown has already run out.
    player->stepLife();
    EXPECT_EQ(cameras->mFlushCount, flushes);
    player->stepLife();
    EXPECT_EQ(cameras->mFlushCount, flushes + 1);
    player->addLife(100);
    EXPECT_EQ(cameras->mFlushCount, flushes + 2);
  }
  // The peer's life does the same.
  player->mpPartner[1] = nullptr;
  // Fresh baselines for the peer's part: life 1 adds one turn, and 300, the getting up, adds one
  // flush.
  const u32 turns = cameras->mTurnCount, flushes = cameras->mFlushCount;
  player->setLifeFromNet(1);
  EXPECT_EQ(cameras->mTurnCount, turns + 1);
  player->setLifeFromNet(300);
  EXPECT_EQ(cameras->mFlushCount, flushes + 1);
}

TEST_F(PlayerLife, DeathsTellTheSyncRecordAndTheSceneRecordsThemOnce) {
  // The scene that records the deaths; created for this test and deleted at its end.
  auto* game = new aGame;
  const u32 deaths = player->mpNetPlayer->mDeathCount;
  player->chooseDeathAction(nullptr);
  EXPECT_EQ(player->mpNetPlayer->mDeathCount, deaths + 1);
  player->mLife = 1;
  player->dieByTimeout();
  EXPECT_EQ(player->mpNetPlayer->mDeathCount, deaths + 2);
  // The control side's death: the common death, with the partner's evaluation.
  player->mLife = 0;
  player->dieByControl(nullptr, 0);
  player->stepAction();
  EXPECT_EQ(player->mActionNo, 157);
  player->dieByHit(0, nullptr);
  // Two calls lie between this and the count of 2 above, dieByControl and dieByHit, and together
  // they add one: a single death is reported once.
  EXPECT_EQ(player->mpNetPlayer->mDeathCount, deaths + 3);
  delete game;
}

TEST_F(PlayerLife, DamageReceptionFollowsTheOptionBitsAndTheReactionOnlyMode) {
  struct Case {
    s32 on, reactionOnly;
    u32 plFlag;
    bool nodes, reactionBit;
  };
  // Either argument opens the damage nodes, and the reaction bit follows when reactionOnly alone
  // is given. Option bit 0x10 closes the nodes and drops the bit; 0x20 opens them whatever the
  // arguments say, and wins over 0x10 when both are set (0x30).
  const Case cases[] = {
      {1, 0, 0, true, false},     {0, 1, 0, true, true},     {0, 0, 0, false, false},
      {0, 1, 0x10, false, false}, {1, 0, 0x10, false, false}, {0, 0, 0x20, true, false},
      {0, 1, 0x30, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    player->mPlFlag = c.plFlag;
    // Starts from the opposite of the expected bit, so each row shows setHitEnable really setting
    // or clearing it and not merely leaving it alone.
    player->mStatus = c.reactionBit ? 0 : 0x40000;
    player->setHitEnable(c.on, c.reactionOnly);
    EXPECT_EQ(player->mHit.anyDamageNodeEnabled(), c.nodes);
    EXPECT_EQ((player->mStatus & 0x40000) != 0, c.reactionBit);
  }
  player->mPlFlag = 0;
}

TEST_F(PlayerLife, TheEscapeRateFollowsThePlayersLevel) {
  auto* game = new aGame;
  gameSys.mActiveMask = 0x1;
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 3;
  game->initRankPoints();  // the hardest difficulty's level range: 0-10
  struct Case {
    s32 level;
    f32 rate;
  };
  // The rate falls in steps as the level rises. Levels 0 and 1 share 6.5, and between 7 and 8 it
  // drops from 3 to 2.
  for (const Case c : {Case{0, 6.5f}, Case{1, 6.5f}, Case{2, 5.0f}, Case{5, 4.0f}, Case{7, 3.0f}, Case{8, 2.0f}}) {
    game->setPlayerLevel(0, c.level);
    // Confirms that the level was stored as given and not held to a narrower range; otherwise the
    // rate would be compared for the wrong level.
    ASSERT_EQ(game->getPlayerLevel(0), c.level);
    player->updateEscapeRate();
    EXPECT_EQ(player->mEscapeRate, c.rate) << c.level;
  }
  delete game;
}

TEST_F(PlayerLife, OutsideTheCampaignAPlayerWithoutPartnerHasTheMiddleDownTime) {
  // Difficulty 0 gives 30 s in the story, so the 15 s in skirmish can only come from the mode.
  sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 0;
  mode(cGameSys::kModeSkirm);
  EXPECT_EQ(player->getDyingTime(), 15.0f);
  mode(cGameSys::kModeStory);
  EXPECT_EQ(player->getDyingTime(), 30.0f);
}

}  // namespace playerlifetest

// The definitions stand outside the namespace and use qualified names. Each belongs to a
// ZE_DTI_DECLARE above and names playerrig::tPlayer as the parent, so a new test player class
// needs both halves.
ZE_DTI_DEFINE(playerlifetest::tPlayerNoDown, playerrig::tPlayer, 0, 0x010004f0)
ZE_DTI_DEFINE(playerlifetest::tPlayerCoat, playerrig::tPlayer, 0, 0x010003f0)
ZE_DTI_DEFINE(playerlifetest::tPlayerBand, playerrig::tPlayer, 0, 0x010000b7)
