// The melee attacks: the table's row rule and its pinned rows, the probe
// search and homing step, the engine on the player rig (postures, the
// second hook, placement against the test wall, knife frames, homing, the
// hit node, a landed hit and the blow window, the partner's cheer, the
// after-melee time) and the paired attack's enemy half (waiting for the
// placement, one start frame, mirrored motion, effects and kill once, glue
// only in the row's frames, other enemy classes without effects).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/uEm32.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/player/action/cPlActionAttack.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/view/effect/EffectListTestSupport.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace cPlActionAttackTest {

constexpr f32 kPi = 3.14159265f;
constexpr f32 kDeg = kPi / 180.0f;

// Test players of characters 01-03 and 04 (the rig's player is character 00).
class tChara01 : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tChara01)
};
class tChara02 : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tChara02)
};
class tChara03 : public playerrig::tPlayer {
  ZE_DTI_DECLARE(tChara03)
};
ZE_DTI_DEFINE(tChara01, playerrig::tPlayer, 0, 0x010001a5u)
ZE_DTI_DEFINE(tChara02, playerrig::tPlayer, 0, 0x010002a5u)
ZE_DTI_DEFINE(tChara03, playerrig::tPlayer, 0, 0x010003a5u)

const sParameter::EX_ATTACK_STRUCT* rowAt(u32 n) { return &sParameter::sExAttackTable[n]; }

// ---- The table

TEST(AttackTable, RowByCharacterAndActionNumber) {
  struct Case {
    u32 mClassId;
    s32 mAction;
    u32 mRow;
  } cases[] = {
      {0x01000080, 48, 0},  {0x01000080, 70, 22}, {0x010001a5, 111, 23}, {0x010002a5, 61, 59},
      {0x010003a5, 70, 91}, {0x010004a5, 50, 2},  {0x010086a5, 57, 9},   {0x010003a5, 47, 69},
  };
  for (const Case& c : cases) {
    const s32 chara = plattack::charaNoOf(c.mClassId);
    const s32 index = cPlAction::getAttackIndex(c.mAction);
    EXPECT_EQ(plattack::findRow(chara, index), rowAt(c.mRow)) << std::hex << c.mClassId << std::dec << " " << c.mAction;
  }
  EXPECT_EQ(plattack::findRow(4, 0), nullptr);
  EXPECT_EQ(plattack::findRow(0, 23), nullptr);
}

TEST(AttackTable, PinnedPairedRows) {
  const sParameter::EX_ATTACK_STRUCT& neck = *rowAt(9);
  EXPECT_EQ(neck.MotNoPl, 16u);
  EXPECT_EQ(neck.MotNoEm, 29u);
  EXPECT_EQ(neck.PosPl, ZeVector3(0, 0, 128));
  EXPECT_EQ(neck.HitNo, 255u);
  EXPECT_EQ(neck.FrameDownBlood, 170.0f);
  EXPECT_EQ(neck.FrameConstSt, 0.0f);
  EXPECT_EQ(neck.FrameConstEd, 117.0f);
  EXPECT_EQ(neck.mFrameKillCnt, 88.0f);
  EXPECT_EQ(neck.FrameHeadSe, 88.0f);
  EXPECT_EQ(neck.FrameHeadBreak, 0.0f);
  const sParameter::EX_ATTACK_STRUCT& finish = *rowAt(28);
  EXPECT_EQ(finish.MotNoPl, 13u);
  EXPECT_EQ(finish.MotNoEm, 28u);
  EXPECT_EQ(finish.FrameHeadBreak, 114.0f);
  EXPECT_EQ(finish.FrameDownBlood, 224.0f);
  EXPECT_EQ(finish.FrameConstEd, 150.0f);
  EXPECT_EQ(finish.mFrameKillCnt, 114.0f);
  EXPECT_EQ(finish.FrameHeadSe, 38.0f);
  EXPECT_EQ(finish.HitNo, 255u);
  // Exactly the four paired rows name an enemy motion, and they alone use no node.
  for (u32 n = 0; n < 92; ++n) {
    const bool paired = n == 9 || n == 28 || n == 32 || n == 55;
    EXPECT_EQ(rowAt(n)->MotNoEm != 0, paired) << n;
    EXPECT_EQ(rowAt(n)->HitNo == 255, paired) << n;
    if (rowAt(n)->bEquip) {
      EXPECT_LT(rowAt(n)->FrameSt, rowAt(n)->FrameEd) << n;
    }
    EXPECT_EQ(rowAt(n)->HoseiTime, 0.1f) << n;
  }
  // The given columns of the other characters.
  EXPECT_EQ(rowAt(23 + 8)->PosPl, ZeVector3(10, 0, 120));
  EXPECT_TRUE(rowAt(23 + 8)->bEquip && rowAt(23 + 8)->bFixHandRight);
  EXPECT_EQ(rowAt(23 + 2)->FrameHomingSt, 11.0f);
  EXPECT_EQ(rowAt(46 + 22)->PosPl, ZeVector3(-10, 0, 50));
  EXPECT_TRUE(rowAt(46 + 22)->bUseMotBankEx);
  EXPECT_EQ(rowAt(69 + 9)->HitParam, 58u);  // character 03's neck: a strike
}

// ---- Probe search and homing

struct Probes {
  u32 mBlocked = 0;  // the first this many probes are blocked
  std::vector<ZeVector3> mEnds;
  static bool test(void* self, const ZeVector3&, const ZeVector3& b) {
    auto* p = static_cast<Probes*>(self);
    p->mEnds.push_back(b);
    return p->mEnds.size() <= p->mBlocked;
  }
};

TEST(AttackPlacement, ProbesTurnByEighthsAndKeepTheLastYaw) {
  struct Case {
    u32 mBlocked, mProbes;
    f32 mYaw;
  } cases[] = {{0, 1, 0.0f}, {3, 4, 3 * 45 * kDeg}, {8, 8, 7 * 45 * kDeg - 2 * kPi}, {20, 8, 7 * 45 * kDeg - 2 * kPi}};
  const ZeVector3 target(100, 50, 0);
  for (const Case& c : cases) {
    Probes probes;
    probes.mBlocked = c.mBlocked;
    const f32 yaw = plattack::findPlacementYaw({}, target, ZeVector3(0, 0, 125), 0.0f, &Probes::test, &probes);
    EXPECT_NEAR(yaw, c.mYaw, 1e-5f) << c.mBlocked;
    ASSERT_EQ(probes.mEnds.size(), c.mProbes) << c.mBlocked;
    // The probe point lies 40 beyond the placement along the yaw tried.
    EXPECT_NEAR(probes.mEnds[0].z, 165.0f, 1e-4f);
    EXPECT_NEAR(probes.mEnds[0].x, 100.0f, 1e-4f);
    EXPECT_EQ(probes.mEnds[0].y, 50.0f);
  }
  const ZeVector3 p = plattack::placeAround(ZeVector3(10, 0, 10), ZeVector3(-15, 0, 110), kPi / 2);
  EXPECT_NEAR(p.x, 120.0f, 1e-4f);
  EXPECT_NEAR(p.z, 25.0f, 1e-4f);
}

TEST(AttackPlacement, HomingTurnsAtMostTheRateAndTheShortWay) {
  // 720 degrees a second: 12 degrees in a 60-Hz frame at most.
  EXPECT_NEAR(plattack::homingYaw(0.0f, 1.0f, 720.0f, 1.0f / 60.0f), 12 * kDeg, 1e-5f);
  EXPECT_NEAR(plattack::homingYaw(0.0f, 5 * kDeg, 720.0f, 1.0f / 60.0f), 5 * kDeg, 1e-5f);
  // From 170 to -170 degrees the short way is +20, across the half turn.
  const f32 y = plattack::homingYaw(170 * kDeg, -170 * kDeg, 360.0f, 1.0f / 60.0f);
  EXPECT_NEAR(cSub::angleDiff(y, 176 * kDeg), 0.0f, 1e-5f);
}

// ---- The engine on the rig

struct Attack : ::testing::Test {
  Attack() {
    sFps::get()->mDeltaFrame = 1.0f;
    sFps::get()->mDeltaSec = 1.0f / 60.0f;
    mPlayer = mWorld.create(0, uPlayer::kControlPad);
  }
  uEm10* makeEnemy(const ZeVector3& pos) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
    if (!e) return nullptr;
    e->mLifeMax = e->mLife = 100;
    e->setState(cUnit::kStateActive);
    e->mPos = pos;
    sEnemy::get()->update();
    return e;
  }
  // The command's part: target unit and point, then the request.
  void attack(uPlayer* player, s32 no, cUnit* target, const ZeVector3& point) {
    player->mActionTarget.mpUnit = target;
    player->mActionTarget.mPos = point;
    ASSERT_TRUE(player->requestAction(no, uPawn::kNetFlagLocal));
    player->stepAction();
  }
  cPlAction_pl_act_attack_ex* running(uPlayer* player) {
    cAction* a = player->getRunningAction();
    return a ? a->castTo<cPlAction_pl_act_attack_ex>() : nullptr;
  }
  // Runs the placement to its end (0.1 s at 60 Hz).
  void place(uPlayer* player) {
    for (int n = 0; n < 8 && running(player) && running(player)->getPhase() == 0; ++n) player->stepAction();
  }
  void frame(uPlayer* player, f32 f, u32 sequence = 0, bool end = false) {
    playerrig::setMotionClock(*player, f, 300.0f, end);
    u16& state = player->mMotion[0].mState;
    state = end ? u16(state | uModel::Motion::kStatePassEnd) : u16(state & ~uModel::Motion::kStatePassEnd);
    player->mMotion[0].mSequence[0] = sequence;
    player->stepAction();
  }
  bool nodeOn(uPlayer* player, u32 n) { return player->mHit.getNode(n) && player->mHit.getNode(n)->mEntry; }

  playerrig::PlayerWorld mWorld;
  playerrig::tPlayer* mPlayer = nullptr;
};

TEST_F(Attack, PostureAndWeaponByAttack) {
  struct Case {
    s32 mAction;
    s32 mPosture;  // -1: the attack sets none
  } cases[] = {{53, 20}, {56, 4}, {48, 4}, {59, -1}};
  for (const Case& c : cases) {
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
    mPlayer->setWaitPosture(7);
    attack(mPlayer, c.mAction, nullptr, mPlayer->mPos + ZeVector3(0, 0, 100));
    if (c.mPosture >= 0) {
      EXPECT_EQ(mPlayer->getWaitPosture(), c.mPosture) << c.mAction;
    } else {
      EXPECT_NE(mPlayer->getWaitPosture(), 4) << c.mAction;
    }
    EXPECT_TRUE(mPlayer->mObjAdj.mbSleep) << c.mAction;
    EXPECT_TRUE(mPlayer->mStatus & plattack::kStatusAttack) << c.mAction;
    // No enemy motion and no enemy: not paired.
    EXPECT_FALSE(mPlayer->mStatus & plattack::kStatusPaired) << c.mAction;
  }
  tChara02* second = mWorld.create<tChara02>(1, uPlayer::kControlPad);
  ASSERT_NE(second, nullptr);
  attack(second, 48, nullptr, second->mPos + ZeVector3(0, 0, 100));
  EXPECT_EQ(second->getWaitPosture(), 0xFFFF);
  EXPECT_EQ(running(second)->getRow(), rowAt(46));
}

TEST_F(Attack, SecondHookPlaysTheHookRowAndMarksItsKind) {
  tChara01* p = mWorld.create<tChara01>(1, uPlayer::kControlPad);
  ASSERT_NE(p, nullptr);
  attack(p, 111, nullptr, p->mPos + ZeVector3(0, 0, 125));
  ASSERT_NE(running(p), nullptr);
  EXPECT_EQ(running(p)->mAttackIndex, 0);
  EXPECT_EQ(running(p)->mCharaNo, 1);
  EXPECT_EQ(running(p)->getRow(), rowAt(23));
  EXPECT_EQ(p->mbMeleePlaced, 0);
  place(p);
  EXPECT_EQ(p->mbMeleePlaced, 1);
  EXPECT_EQ(p->mMotion[0].mMotionNo, 0x10bu);  // bank 1, character 01's hook motion 11
  EXPECT_EQ(p->mAttackKind, 2);
  p->mHit.mpHitNode = p->mHit.getNode(16);
  frame(p, 12.0f, 2);
  EXPECT_EQ(p->mAttackKind, 3);
  EXPECT_EQ(running(p)->mHitFrame, 12.0f);
}

TEST_F(Attack, PlacementGoesAroundTheWall) {
  // The test wall stands at x = 100 facing -x. Target point between the
  // player and the wall: the first probe (toward +x) is blocked, so is the
  // second; the third (behind the target, -z) is free.
  mPlayer->mPos = ZeVector3(50, 0, 0);
  const ZeVector3 point(0, 100, 0);
  attack(mPlayer, 50, nullptr, point);  // straight: placement on, partner side off, z 135
  place(mPlayer);
  EXPECT_NEAR(mPlayer->mPos.x, 0.0f, 0.5f);
  EXPECT_NEAR(mPlayer->mPos.z, -135.0f, 0.5f);
  EXPECT_EQ(mPlayer->mPos.y, 0.0f);  // the player's own height is kept
  // Facing the target point.
  EXPECT_NEAR(cSub::angleDiff(mPlayer->getAngleY(), 0.0f), 0.0f, 1e-3f);
  // In the open the first probe is taken: straight back from the point.
  mPlayer->requestAction(0, uPawn::kNetFlagLocal);
  mPlayer->stepAction();
  mPlayer->mPos = ZeVector3(-300, 0, 0);
  attack(mPlayer, 50, nullptr, point);
  place(mPlayer);
  EXPECT_NEAR(mPlayer->mPos.x, -135.0f, 0.5f);
  EXPECT_NEAR(mPlayer->mPos.z, 0.0f, 0.5f);
}

TEST_F(Attack, PlacementTakesThePartnersSideWhenNearAndOnTheSameSide) {
  playerrig::tPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  mPlayer->mpPartner[1] = partner;
  const ZeVector3 point(0, 100, 0);
  // The hook (partner side on, z 125). The player stands at -90 degrees
  // from the point; the partner at -135 degrees (within 90) and 283 away.
  struct Case {
    ZeVector3 mPartner;
    ZeVector3 mPlaced;
  } cases[] = {
      {{-200, 0, -200}, {-88.39f, 0, -88.39f}},  // taken
      {{-450, 0, -450}, {-125, 0, 0}},           // beyond 500: not taken
      {{200, 0, 200}, {-125, 0, 0}},             // 135 degrees away: not taken
  };
  for (const Case& c : cases) {
    partner->mPos = c.mPartner;
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
    mPlayer->mPos = ZeVector3(-300, 0, 0);
    attack(mPlayer, 48, nullptr, point);
    place(mPlayer);
    EXPECT_NEAR(mPlayer->mPos.x, c.mPlaced.x, 0.5f) << c.mPartner.x;
    EXPECT_NEAR(mPlayer->mPos.z, c.mPlaced.z, 0.5f) << c.mPartner.x;
  }
}

TEST_F(Attack, StartEffectWhereTheMovementLineMeetsTheStage) {
  sNoxEffect* effects = sNoxEffect::get();
  ASSERT_NE(effects, nullptr);
  // The lasher upper only turns. Over the test floor its effect sits on the
  // ground under the player, also from 120 above it (the line reaches 200
  // below); off the floor there is none.
  struct Case {
    ZeVector3 mPos;
    bool mEffect;
    f32 mDrop;
  } cases[] = {{{150, 0, 0}, true, 0.0f}, {{150, 120, 0}, true, -120.0f}, {{3000, 0, 0}, false, 0.0f}};
  effecttest::KeyLists lists;
  lists.add(effecttest::keyOf(2, 0, 0, 1));
  for (const Case& c : cases) {
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
    mPlayer->mPos = c.mPos;
    effects->killAllEffects();
    attack(mPlayer, 61, nullptr, ZeVector3(300, 100, 0));
    place(mPlayer);
    bool found = false;
    for (const uNoxEffect* r : effecttest::listedOf(effecttest::keyOf(2, 0, 0, 1))) {
      if (r->getParent() != mPlayer) continue;
      found = true;
      EXPECT_EQ(r->mPlaceOffset, ZeVector3(0, c.mDrop, 0)) << c.mPos.y;
    }
    EXPECT_EQ(found, c.mEffect) << c.mPos.x;
  }
}

TEST_F(Attack, KnifeDrawnAtItsFrameAndAlwaysPutAway) {
  cItem* knife = playerrig::equipItem(mPlayer, 0x101, 1);
  knife->SlotNo = 9;
  cItem* gun = playerrig::equipItem(mPlayer, 0x103, 5);
  gun->SlotNo = 2;
  mPlayer->mItemManager.setEquip(2);
  // knife_skarn: drawn at 16, away at 65.
  attack(mPlayer, 58, nullptr, mPlayer->mPos + ZeVector3(0, 0, 100));
  place(mPlayer);
  frame(mPlayer, 15.0f);
  EXPECT_EQ(running(mPlayer)->getKnifeState(), plattack::kKnifeAway);
  frame(mPlayer, 16.0f);
  EXPECT_EQ(running(mPlayer)->getKnifeState(), plattack::kKnifeDrawn);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 9u);
  frame(mPlayer, 65.0f);
  EXPECT_EQ(running(mPlayer)->getKnifeState(), plattack::kKnifePutAway);
  EXPECT_NE(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 9u);
  // knife_flying puts it away at 1000, so its end does it.
  attack(mPlayer, 62, nullptr, mPlayer->mPos + ZeVector3(0, 0, 100));
  place(mPlayer);
  frame(mPlayer, 30.0f);
  cPlAction_pl_act_attack_ex* flying = running(mPlayer);
  ASSERT_NE(flying, nullptr);
  EXPECT_EQ(flying->getKnifeState(), plattack::kKnifeDrawn);
  EXPECT_EQ(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 9u);
  mPlayer->requestAction(0, uPawn::kNetFlagLocal);
  mPlayer->stepAction();
  EXPECT_EQ(flying->getKnifeState(), plattack::kKnifePutAway);
  EXPECT_NE(mPlayer->mItemManager.getSlotNo(cItemManager::kSelectEquip1), 9u);
  EXPECT_EQ(mPlayer->mAfterMeleeTimer, 0.5f);
}

TEST_F(Attack, HomingFollowsAnActiveEnemyInItsFramesOnly) {
  uEm10* enemy = makeEnemy(ZeVector3(500, 0, 0));
  ASSERT_NE(enemy, nullptr);
  // The hook homes to frame 30 at 720 degrees a second.
  attack(mPlayer, 48, enemy, ZeVector3(0, 100, 125));
  place(mPlayer);
  mPlayer->setAngleY(0.0f);
  frame(mPlayer, 10.0f);
  EXPECT_NEAR(mPlayer->getAngleY(), 12 * kDeg, 1e-4f);
  frame(mPlayer, 31.0f);
  EXPECT_NEAR(mPlayer->getAngleY(), 12 * kDeg, 1e-4f);
  // A target that is no longer an active enemy is not followed.
  enemy->setMove(false);
  frame(mPlayer, 20.0f);
  EXPECT_NEAR(mPlayer->getAngleY(), 12 * kDeg, 1e-4f);
}

TEST_F(Attack, NodeInSequenceAndBlowWindowAfterTheHit) {
  attack(mPlayer, 50, nullptr, mPlayer->mPos + ZeVector3(0, 0, 135));  // straight: node 17, delay 3, 2 frames
  place(mPlayer);
  frame(mPlayer, 10.0f, 0);
  EXPECT_FALSE(nodeOn(mPlayer, 17));
  frame(mPlayer, 11.0f, 2);
  EXPECT_TRUE(nodeOn(mPlayer, 17));
  EXPECT_EQ(mPlayer->mHit.getNode(17)->mAttackMask & 0x660u, 0u);
  // No landed hit: the blow node never opens.
  for (f32 f : {12.0f, 14.0f, 16.0f}) {
    frame(mPlayer, f, 2);
    EXPECT_FALSE(nodeOn(mPlayer, 15)) << f;
  }
  const u32 vibrations = mPlayer->mVibrationRequests;
  mPlayer->mHit.mpHitNode = mPlayer->mHit.getNode(17);
  frame(mPlayer, 20.0f, 2);
  EXPECT_EQ(running(mPlayer)->mbHit, 1);
  EXPECT_EQ(mPlayer->mAttackKind, 1);
  EXPECT_EQ(mPlayer->mVibrationRequests, vibrations + 1);
  EXPECT_EQ(mPlayer->mVibrationNo, 20);
  EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, 0x112u);  // replayed
  mPlayer->mHit.mpHitNode = nullptr;
  struct Window {
    f32 mFrame;
    bool mOn;
  } window[] = {{22.0f, false}, {23.0f, true}, {25.0f, true}, {25.5f, false}};
  for (const Window& w : window) {
    frame(mPlayer, w.mFrame, 0);
    EXPECT_EQ(nodeOn(mPlayer, 15), w.mOn) << w.mFrame;
    EXPECT_FALSE(nodeOn(mPlayer, 17)) << w.mFrame;
    if (w.mOn) {
      EXPECT_EQ(mPlayer->mHit.getNode(15)->mAttackMask, 0x10u);
      EXPECT_EQ(mPlayer->mHit.getNode(15)->getHitParamId(), 74);
    }
  }
  // A second hit report changes nothing.
  mPlayer->mHit.mpHitNode = mPlayer->mHit.getNode(17);
  frame(mPlayer, 30.0f, 2);
  EXPECT_EQ(running(mPlayer)->mHitFrame, 20.0f);
  EXPECT_EQ(mPlayer->mVibrationRequests, vibrations + 1);
  frame(mPlayer, 40.0f, 2, true);
  EXPECT_TRUE(mPlayer->mStatus & plattack::kStatusDone);
  mPlayer->requestAction(0, uPawn::kNetFlagLocal);
  mPlayer->stepAction();
  EXPECT_FALSE(nodeOn(mPlayer, 17));
}

TEST_F(Attack, PartnerCheersFromTheSecondHit) {
  playerrig::tPlayer* partner = mWorld.create(1, uPlayer::kControlComputer);
  ASSERT_NE(partner, nullptr);
  mPlayer->mpPartner[1] = partner;
  uEm10* enemy = makeEnemy(ZeVector3(0, 0, 135));
  ASSERT_NE(enemy, nullptr);
  for (u32 count : {1u, 2u}) {
    partner->mVoiceCueKind = 0;
    enemy->mHitCounter = count;
    mPlayer->requestAction(0, uPawn::kNetFlagLocal);
    mPlayer->stepAction();
    attack(mPlayer, 50, enemy, ZeVector3(0, 100, 135));
    place(mPlayer);
    mPlayer->mHit.mpHitNode = mPlayer->mHit.getNode(17);
    frame(mPlayer, 20.0f, 2);
    EXPECT_EQ(partner->mVoiceCueKind, count >= 2 ? 1 : 0) << count;
  }
  EXPECT_EQ(partner->mVoiceCueTime, 3);
}

// ---- The paired attack

struct Paired : Attack {
  Paired() {
    mEnemy = makeEnemy(ZeVector3(0, 0, 128));
  }
  // The neck attack against the enemy, placed.
  void startNeck(uPlayer* player, uEnemy* enemy) {
    attack(player, 57, enemy, enemy->mPos + ZeVector3(0, 100, 0));
    enemy->stepAction();  // the pushed half starts
  }
  cEmAction_pl_act_attack_neck* half(uEnemy* enemy) {
    cAction* a = enemy->getRunningAction();
    return a ? a->castTo<cEmAction_pl_act_attack_neck>() : nullptr;
  }
  // One frame of both: the player's motion at pf, the enemy's at ef.
  void both(f32 pf, f32 ef, bool enemyEnd = false) {
    frame(mPlayer, pf);
    uModel::Motion& layer = mEnemy->mMotion[0];
    layer.mFrame = ef;
    layer.mState = enemyEnd ? u16(layer.mState | uModel::Motion::kStateReachedEnd)
                            : u16(layer.mState & ~uModel::Motion::kStateReachedEnd);
    mEnemy->stepAction();
  }
  uEm10* mEnemy = nullptr;
};

TEST_F(Paired, EnemyWaitsForThePlacementThenStartsInTheSameFrame) {
  ASSERT_NE(mEnemy, nullptr);
  startNeck(mPlayer, mEnemy);
  ASSERT_NE(half(mEnemy), nullptr);
  EXPECT_EQ(half(mEnemy)->getAttacker(), mPlayer);
  EXPECT_EQ(half(mEnemy)->getPairStep(), 0);
  const u16 before = mEnemy->mMotion[0].mMotionNo;
  mPlayer->stepAction();
  mEnemy->stepAction();
  EXPECT_EQ(mEnemy->mMotion[0].mMotionNo, before);
  EXPECT_EQ(half(mEnemy)->mbEnemyStarted, 1);
  // The player's placement ends in the frame its motion starts; so does the enemy's.
  while (running(mPlayer)->getPhase() == 0) {
    mPlayer->stepAction();
    mEnemy->stepAction();
    if (running(mPlayer)->getPhase() == 0) {
      EXPECT_EQ(mEnemy->mMotion[0].mMotionNo, before);
    }
  }
  EXPECT_EQ(mPlayer->mMotion[0].mMotionNo, 0x110u);
  EXPECT_EQ(mEnemy->mMotion[0].mMotionNo, 0xF1Du);
  EXPECT_EQ(mEnemy->mMotion[0].mAttr & 0x100u, 0u);
  EXPECT_EQ(half(mEnemy)->getPairStep(), 1);
  EXPECT_EQ(mEnemy->mPairModelFlag, 0) << "cleared while the pair plays";
}

TEST_F(Paired, AttackLeftBeforeItsPlacementReleasesTheEnemy) {
  ASSERT_NE(mEnemy, nullptr);
  startNeck(mPlayer, mEnemy);
  cEmAction_pl_act_attack_neck* event = half(mEnemy);
  ASSERT_NE(event, nullptr);
  event->addRef();
  mEnemy->stepAction();
  EXPECT_EQ(event->mState, cEventAct::kStateRunning);
  mPlayer->requestAction(0, uPawn::kNetFlagLocal);
  mPlayer->stepAction();
  mEnemy->stepAction();
  EXPECT_EQ(event->mState, cEventAct::kStateFinished);
  EXPECT_EQ(event->getPairStep(), 0);
  event->release();
}

TEST_F(Paired, MirroredAttackerMirrorsTheEnemyMotion) {
  ASSERT_NE(mEnemy, nullptr);
  startNeck(mPlayer, mEnemy);
  place(mPlayer);
  mPlayer->mMotion[0].mAttr |= 0x100;
  mEnemy->stepAction();
  EXPECT_EQ(mEnemy->mMotion[0].mMotionNo, 0xF1Du);
  EXPECT_TRUE(mEnemy->mMotion[0].mAttr & 0x100u);
}

TEST_F(Paired, EffectsAndKillOnceThenFinishedAtTheMotionEnd) {
  ASSERT_NE(mEnemy, nullptr);
  const u32 vibrations = mPlayer->mVibrationRequests;
  startNeck(mPlayer, mEnemy);
  place(mPlayer);
  mEnemy->stepAction();
  both(87.0f, 87.0f);
  EXPECT_EQ(mEnemy->mLife, 100);
  EXPECT_EQ(half(mEnemy)->mbKillCounted, 0);
  // The head sound comes from the target's joint 3; this enemy has no
  // joints, so it plays at the player.
  sNoxSound* sound = sNoxSound::get();
  ASSERT_NE(sound, nullptr);
  frame(mPlayer, 88.0f);
  EXPECT_EQ(sound->mLastSe.mRequest, 64);
  EXPECT_EQ(sound->mLastSe.mpOwner, mPlayer);
  EXPECT_EQ(sound->mLastSe.mJoint, -1);
  mEnemy->mMotion[0].mFrame = 88.0f;
  mEnemy->stepAction();
  EXPECT_EQ(mEnemy->mLife, 0);  // the neck hit
  EXPECT_EQ(half(mEnemy)->getFlags(), cEmAction_pl_act_attack_neck::kFlagHeadHit);
  EXPECT_EQ(half(mEnemy)->mbKillCounted, 1);
  EXPECT_EQ(running(mPlayer)->mbHit, 1);
  EXPECT_EQ(mPlayer->mVibrationRequests, vibrations + 1);
  EXPECT_EQ(mPlayer->mVibrationNo, 21);
  mEnemy->mLife = 5;  // a second pass does not hit again
  both(100.0f, 100.0f);
  EXPECT_EQ(mEnemy->mLife, 5);
  EXPECT_EQ(mPlayer->mVibrationRequests, vibrations + 1);
  both(170.0f, 170.0f);
  EXPECT_EQ(half(mEnemy)->getFlags(),
            cEmAction_pl_act_attack_neck::kFlagHeadHit | cEmAction_pl_act_attack_neck::kFlagDownBlood);
  cEmAction_pl_act_attack_neck* event = half(mEnemy);
  event->addRef();  // kept past the end for the checks below
  both(180.0f, 180.0f, true);
  EXPECT_EQ(event->getPairStep(), 2);
  EXPECT_EQ(event->mState, cEventAct::kStateFinished);
  EXPECT_EQ(mEnemy->mLife, 0);  // finished off
  EXPECT_EQ(mEnemy->mPairModelFlag, 0);
  event->end();  // as when the enemy's next action replaces the finished pair
  EXPECT_EQ(mEnemy->mPairModelFlag, 1) << "set back at the pair's end";
  event->release();
}

TEST_F(Paired, MotionEndingBeforeTheKillFrameCountsTheKillThere) {
  ASSERT_NE(mEnemy, nullptr);
  startNeck(mPlayer, mEnemy);
  place(mPlayer);
  mEnemy->stepAction();
  cEmAction_pl_act_attack_neck* event = half(mEnemy);
  ASSERT_NE(event, nullptr);
  event->addRef();
  both(40.0f, 40.0f);
  EXPECT_EQ(event->mbKillCounted, 0);
  both(50.0f, 50.0f, true);
  EXPECT_EQ(event->mbKillCounted, 1);
  EXPECT_EQ(event->mState, cEventAct::kStateFinished);
  EXPECT_EQ(mEnemy->mLife, 0);
  event->release();
}

TEST_F(Paired, GluedOnlyInTheRowsFrames) {
  ASSERT_NE(mEnemy, nullptr);
  mPlayer->mPos = ZeVector3(0, 0, 0);
  startNeck(mPlayer, mEnemy);
  place(mPlayer);
  mEnemy->stepAction();
  mPlayer->mPos = ZeVector3(30, 0, -20);
  mPlayer->setAngleY(0.5f);
  both(50.0f, 50.0f);
  EXPECT_EQ(mEnemy->mPos, ZeVector3(30, 0, -20));
  EXPECT_NEAR(mEnemy->getAngleY(), 0.5f, 1e-5f);  // AngYEm 0
  EXPECT_TRUE(mEnemy->mMotion[0].mAttr & cEmAction_pl_act_attack_neck::kRootHeld);
  mPlayer->mPos = ZeVector3(60, 0, -20);
  both(118.0f, 118.0f);
  EXPECT_EQ(mEnemy->mPos, ZeVector3(30, 0, -20));
  EXPECT_FALSE(mEnemy->mMotion[0].mAttr & cEmAction_pl_act_attack_neck::kRootHeld);
}

TEST_F(Paired, InertWithoutAPlayerPartnerOrAnActiveEnemy) {
  ASSERT_NE(mEnemy, nullptr);
  // Pushed with an enemy as partner: every move finishes at once.
  ASSERT_TRUE(mEnemy->startEventAction(&cEmAction_pl_act_attack_neck::DTI, mEnemy, 0, 0));
  mEnemy->stepAction();
  cEmAction_pl_act_attack_neck* event = half(mEnemy);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->getAttacker(), nullptr);
  EXPECT_EQ(event->mState, cEventAct::kStateFinished);
  // An enemy that does not move is no pair: the player plays alone.
  uEm10* still = makeEnemy(ZeVector3(0, 0, -128));
  ASSERT_NE(still, nullptr);
  still->setMove(false);
  attack(mPlayer, 57, still, still->mPos);
  still->stepAction();
  EXPECT_FALSE(mPlayer->mStatus & plattack::kStatusPaired);
  EXPECT_EQ(half(still), nullptr);
}

TEST_F(Paired, OtherEnemyClassesAreGluedWithoutEffects) {
  auto* other = static_cast<uEnemy*>(sEnemy::get()->create(&uEm32::DTI, sEnemy::kMoveLine, true, 1));
  ASSERT_NE(other, nullptr);
  other->mLifeMax = other->mLife = 100;
  other->setState(cUnit::kStateActive);
  sEnemy::get()->update();
  startNeck(mPlayer, other);
  ASSERT_NE(half(other), nullptr);
  place(mPlayer);
  other->stepAction();
  EXPECT_EQ(other->mMotion[0].mMotionNo, 0xF1Du);
  mPlayer->mPos = ZeVector3(10, 0, 10);
  frame(mPlayer, 90.0f);
  other->mMotion[0].mFrame = 90.0f;
  other->stepAction();
  EXPECT_EQ(other->mLife, 100);
  EXPECT_EQ(other->mPos, ZeVector3(10, 0, 10));
  EXPECT_EQ(half(other)->mbKillCounted, 1);
}

}  // namespace cPlActionAttackTest
