// The enemy-20 action tests: an enemy 20 (or 26) that journals its motion
// plays, and a fixture on the intels' test world that starts an action of
// the table on it and steps it with a scripted motion state and frame step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "render/model/uModel.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em20test {

struct Play {
  s32 mLayer;
  s32 mIndex;
  f32 mBlend;
  f32 mFrame;
  f32 mSpeed;
};

template <class Base>
class Journal : public Base {
public:
  // The freeze material would load its textures: counted instead.
  void setFrozenLook() override { ++mFrozenLooks; }
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlayed.push_back({layer, s32(no & 0xff), blend, frame, speed});
    return Base::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  bool playMotion(u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlayed.push_back({0, s32(no & 0xff), blend, frame, speed});
    return Base::playMotion(no, blend, frame, speed, attr);
  }
  const Play* lastOn(s32 layer) const {
    for (auto it = mPlayed.rbegin(); it != mPlayed.rend(); ++it)
      if (it->mLayer == layer) return &*it;
    return nullptr;
  }
  std::vector<Play> mPlayed;
  s32 mFrozenLooks = 0;
};

class JournalEm20 : public Journal<uEm20> {
  ZE_DTI_DECLARE(JournalEm20)
};
class JournalEm26 : public Journal<uEm26> {
  ZE_DTI_DECLARE(JournalEm26)
};

constexpr f32 kFrameSec = 1.0f / 30.0f;

class Em20ActionTest : public testing::Test {
public:
  Em20ActionTest() { setStep(1.0f); }

protected:
  void setStep(f32 step) {
    mStep = step;
    mWorld.setDeltaSec(kFrameSec * step);
    sFps::get()->mTimeSpeed = 1.0f;
    for (uEnemy* e : mEnemies) e->mDeltaTime = step;
  }
  template <class T = JournalEm20>
  T* makeEnemy() {
    auto* e = static_cast<T*>(sEnemy::get()->create(&T::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->mDeltaTime = mStep;
    sEnemy::get()->update();
    mEnemies.push_back(e);
    return e;
  }
  template <class A>
  A* start(uEnemy* e, s32 arg = 0) {
    auto* action = new A;
    mActions.emplace_back(action);
    action->setOwner(e);
    action->mArg = arg;
    action->start();
    return action;
  }
  // The layer-0 motion state for the next step; the old frame is the last one.
  static void motion(uEnemy* e, s32 index, f32 frame, bool end = false, u32 events = 0) {
    uModel::Motion& m = e->mMotion[0];
    e->mMotFrameOld = m.mFrame;
    m.mMotionNo = uEnemy::packMotion(0, index);
    m.mFrame = frame;
    m.mState = end ? uModel::Motion::kStateReachedEnd : 0;
    m.mPrevSequence[0] = m.mSequence[0];
    m.mSequence[0] = events;
  }

  // The game area, for the rank events and player levels (made on demand).
  aGame& game() {
    if (!mGame) mGame = std::make_unique<aGame>();
    if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->mActiveMask = 0xf;
    return *mGame;
  }

  inteltest::IntelTestWorld mWorld;
  std::unique_ptr<aGame> mGame;
  f32 mStep = 1.0f;
  std::vector<uEnemy*> mEnemies;
  std::vector<std::unique_ptr<cAction>> mActions;
};

}  // namespace em20test
