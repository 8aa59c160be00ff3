// What enemy 22's intel tests share: an enemy 22 without resource rows that
// journals its action requests, and the fixture with the test world, the
// game area for the player levels, the enemy and its own intel.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/intel/uEmIntel22.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em22intel_test {

class Probe22 : public uEm22 {
  ZE_DTI_DECLARE(Probe22)
public:
  u32 getResourceCount() override { return 0; }
  bool requestAction(s32 no, u32 flags = 0, cUnit* partner = nullptr, s32 priority = -1,
                     s32 spare = 0) override {
    mRequests.push_back(no);
    return uEm22::requestAction(no, flags, partner, priority, spare);
  }
  std::vector<s32> mRequests;
};

constexpr f32 kPi = 3.14159265f;

class EmIntel22 : public testing::Test {
protected:
  void SetUp() override {
    mWorld.setDeltaSec(0.1f);
    inteltest::IntelTestWorld::seed(inteltest::kSeed);
    mGame = inteltest::IntelTestWorld::startStoryGame();
    for (s32 n = 0; n < 4; ++n) mWorld.player(n)->mControlKind = uPlayer::kControlPad;
    mEnemy = make({0, 0, 0});
    mIntel = intelOf(mEnemy);
    ASSERT_NE(mIntel, nullptr);
  }
  void TearDown() override {
    sInfoMan::env().mpGameSys->mDemoPlay = 0;
    sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = 0;
  }
  Probe22* make(const ZeVector3& pos, f32 yaw = 0.0f) {
    auto* e = static_cast<Probe22*>(sEnemy::get()->create(&Probe22::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    sEnemy::get()->update();
    e->mPos = pos;
    e->setAngleY(yaw);
    e->mLife = e->mLifeMax = 6500;
    return e;
  }
  // The enemy's own intel (its init makes one), else a new one.
  static uEmIntel22* intelOf(Probe22* e) {
    cUnit* own = e->getIntel();
    if (auto* intel = own ? own->castTo<uEmIntel22>() : nullptr) return intel;
    uEmIntel22* intel = uEmIntel22::create(e);
    e->setIntel(intel);
    return intel;
  }
  // Only the listed slots keep their players.
  void onlyPlayers(std::initializer_list<s32> keep) {
    for (s32 n = 0; n < 4; ++n) {
      bool kept = false;
      for (s32 k : keep) kept = kept || k == n;
      if (!kept) mWorld.removePlayer(n);
    }
  }
  // Player n at the position looking along the yaw (by default at the enemy).
  uPlayer* place(s32 n, const ZeVector3& pos, f32 yaw = 1000.0f) {
    mWorld.placePlayer(n, pos);
    uPlayer* p = mWorld.player(n);
    p->setAngle({0, yaw == 1000.0f ? std::atan2(-pos.x, -pos.z) : yaw, 0});
    return p;
  }
  // A held weapon stand-in whose last hit the cutting grab reads.
  uPawn* makeWeapon() {
    if (!mWeapon) mWeapon = mWorld.makeEnemy({0, 0, 0});
    mEnemy->mpWeapon = mWeapon;
    return mWeapon;
  }

  inteltest::IntelTestWorld mWorld;
  std::unique_ptr<aGame> mGame;
  Probe22* mEnemy = nullptr;
  uEmIntel22* mIntel = nullptr;
  uPawn* mWeapon = nullptr;
};

}  // namespace em22intel_test
