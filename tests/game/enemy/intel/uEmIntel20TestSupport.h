// The enemy-20 intel tests' fixture: an enemy 20 without resources that
// journals its requests and takes each at once (no action runs), its intel,
// the four players, the game area for player levels, stage walls across z,
// stage objects of any class and a scenario area list 0 of spheres.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/intel/uEmIntel20.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/sScenario.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em20inteltest {

class Probe20 : public uEm20 {
  ZE_DTI_DECLARE(Probe20)
public:
  u32 getResourceCount() override { return 0; }
  bool requestAction(s32 no, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override {
    mRequests.push_back(no);
    mActionNo = no;
    return true;
  }
  std::vector<s32> mRequests;
};

// Scenario area list 0 for a test: entry n a sphere of radius 100 around a
// point, with its flag word; removed again at the end.
class TestAreas {
public:
  TestAreas() {
    mList.mArray.assign(16, nullptr);
    sScenario::get()->mAccessList[0] = &mList;
  }
  ~TestAreas() { sScenario::get()->mAccessList[0] = nullptr; }
  TestAreas(const TestAreas&) = delete;
  TestAreas& operator=(const TestAreas&) = delete;
  void add(u32 n, const ZeVector3& at, u32 word) {
    auto entry = std::make_unique<cScenario>();
    auto* shape = new AHShapeSphere;
    shape->setPos(at);
    entry->setShape(shape);
    entry->getParam()->mDetectAttr = word;
    mList.mArray[n] = entry.get();
    mEntries.push_back(std::move(entry));
  }
  SCE_AH_LIST mList;
  std::vector<std::unique_ptr<cScenario>> mEntries;
};

constexpr f32 kPi = 3.14159265f;

class Em20IntelTest : public testing::Test {
protected:
  void SetUp() override {
    mWorld.setDeltaSec(0.1f);
    inteltest::IntelTestWorld::seed(inteltest::kSeed);
    setStage(102);
    mGame = inteltest::IntelTestWorld::startStoryGame();
    for (s32 n = 0; n < 4; ++n) mGame->setPlayerLevel(n, 5);
    mEnemy = static_cast<Probe20*>(sEnemy::get()->create(&Probe20::DTI, sEnemy::kMoveLine, true, 1));
    ASSERT_NE(mEnemy, nullptr);
    mEnemy->setState(cUnit::kStateActive);
    mEnemy->buildActionTable(mEnemy->getActionTable(), mEnemy->getActionCount());
    mEnemy->mLife = mEnemy->mLifeMax = uEm20::kLife;
    mEnemy->mPos = {0, 0, 0};
    mEnemy->mHit.setup(mEnemy, 1, true);
    sEnemy::get()->update();
    mIntel = uEmIntel20::create(mEnemy);
    ASSERT_NE(mIntel, nullptr);
    mEnemy->setIntel(mIntel);
    EXPECT_EQ(mIntel->mpEm20.get(), mEnemy);
    mEnemy->mRequests.clear();
  }
  static void setStage(s32 stage) { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = stage; }
  static void setCampaign(bool on) {
    sInfoMan::env().mpGameSys->mPlayMode = on ? cGameSys::kModeStory : cGameSys::kModeSkirm;
  }
  // Player n at the position, facing the enemy at the origin.
  uPlayer* place(s32 n, const ZeVector3& pos) {
    mWorld.placePlayer(n, pos);
    uPlayer* p = mWorld.player(n);
    p->setAngleY(std::atan2(-pos.x, -pos.z));
    p->mControlKind = uPlayer::kControlPad;
    return p;
  }
  // Player 0 (alone unless asked) as a target the attack choice may take at once.
  uPlayer* attackable(const ZeVector3& pos, bool alone = true) {
    for (s32 n = 1; alone && n < 4; ++n) mWorld.removePlayer(n);
    uPlayer* p = place(0, pos);
    p->mLife = 100;
    p->mHoldOffTimer = 0.0f;
    mIntel->setTargetPawn(p);
    mIntel->updatePlayerRelations();
    mIntel->mActionTimer = 1.0f;
    mIntel->mbTargetInSight = 1;
    return p;
  }
  // A wall across z = `z` from x0 to x1, facing both ways.
  void addWallZ(f32 z, f32 x0, f32 x1, f32 height) {
    mWorld.addQuad({x0, 0, z}, {x0, height, z}, {x1, height, z}, {x1, 0, z});
    mWorld.addQuad({x1, 0, z}, {x1, height, z}, {x0, height, z}, {x0, 0, z});
  }
  template <class T>
  T* makeObject(const ZeVector3& pos) {
    sObjModel* objects = sObjModel::get();
    objects->mbActive = 1;
    uNoxModel* made = objects->create(&T::DTI, sObjModel::kMoveLine, true, 0);
    T* unit = made ? made->castTo<T>() : nullptr;
    EXPECT_NE(unit, nullptr);
    if (!unit) return nullptr;
    unit->setState(cUnit::kStateActive);
    unit->mPos = pos;
    objects->move();
    return unit;
  }

  inteltest::IntelTestWorld mWorld;
  std::unique_ptr<aGame> mGame;
  Probe20* mEnemy = nullptr;
  uEmIntel20* mIntel = nullptr;
};

}  // namespace em20inteltest
