// The 0b action tests: a 0b that journals its layer motions and frozen looks,
// and a fixture on the intels' test world that starts an action of the 0b's
// table on it and steps it with a scripted motion state and frame step.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "render/model/uModel.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em0btest {

class JournalEm0b : public uEm0b {
  ZE_DTI_DECLARE(JournalEm0b)
public:
  void setFrozenLook() override { ++mFrozenLooks; }
  void clearFrozenLook() override { ++mClearedLooks; }
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    if (layer == 0) mPlayed.push_back(no & 0xff);
    return uEm0b::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  bool requestAction(s32 no, u32 flags = 0, cUnit* partner = nullptr, s32 priority = -1, s32 spare = 0) override {
    mRequests.push_back(no);
    return uEm0b::requestAction(no, flags, partner, priority, spare);
  }
  s32 lastPlayed() const { return mPlayed.empty() ? -1 : mPlayed.back(); }
  s32 mFrozenLooks = 0;
  s32 mClearedLooks = 0;
  std::vector<u32> mPlayed;  // layer-0 motion indexes of list 0
  std::vector<s32> mRequests;
};

constexpr f32 kFrameSec = 1.0f / 30.0f;

class Em0bActionTest : public testing::Test {
public:
  Em0bActionTest() { setStep(1.0f); }

protected:
  // Frame step `step` (1.0 at normal speed) and its seconds.
  void setStep(f32 step) {
    mStep = step;
    mWorld.setDeltaSec(kFrameSec * step);
    sFps::get()->mTimeSpeed = 1.0f;
    if (mEnemy) mEnemy->mDeltaTime = step;
  }
  JournalEm0b* makeEnemy() {
    auto* e = static_cast<JournalEm0b*>(sEnemy::get()->create(&JournalEm0b::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    e->buildActionTable(e->getActionTable(), e->getActionCount());
    e->mDeltaTime = mStep;
    sEnemy::get()->update();
    mEnemy = e;
    return e;
  }
  // A fresh action of the class on the enemy, started (its argument given).
  template <class T>
  T* start(uEnemy* e, s32 arg = 0) {
    auto* action = new T;
    mActions.emplace_back(action);
    action->setOwner(e);
    action->mArg = arg;
    action->start();
    return action;
  }
  static void motion(uModel* e, f32 frame, bool end = false, u32 events = 0) {
    e->mMotion[0].mFrame = frame;
    e->mMotion[0].mState = end ? uModel::Motion::kStateReachedEnd : 0;
    e->mMotion[0].mPrevSequence[0] = e->mMotion[0].mSequence[0];
    e->mMotion[0].mSequence[0] = events;
  }
  static void ground(uPawn* e, bool on) { e->mScrAdj.mHitFlag = on ? 1u : 0u; }

  inteltest::IntelTestWorld mWorld;
  JournalEm0b* mEnemy = nullptr;
  f32 mStep = 1.0f;
  std::vector<std::unique_ptr<cAction>> mActions;
};

}  // namespace em0btest
