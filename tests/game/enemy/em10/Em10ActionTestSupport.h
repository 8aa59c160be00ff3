// The common humanoid enemy's action tests: an enemy that journals its base
// motions and voices, a weapon that journals its shots and actions, an item
// class that records where it was sent, and a fixture on the intels' test world that starts an action on the enemy and
// steps it with a scripted motion state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "tests/game/enemy/IntelTestWorld.h"

namespace em10test {

class JournalEm10 : public uEm10 {
  ZE_DTI_DECLARE(JournalEm10)
public:
  void playBaseMotion(s32 n, s32 b) override { mBaseMotions.push_back(n); }
  // Table entries as entry << 8 | variation.
  void playMotEntry(s32 entry, s32 variation, s32) override { mEntries.push_back(entry << 8 | variation); }
  void playVoice(s32 n) override { mVoices.push_back(n); }
  void settle() override { ++mSettles; }
  // The ice look loads the ice maps; here it is only counted.
  void setFrozenLook() override { ++mFrozenLooks; }
  void clearFrozenLook() override { ++mClearedLooks; }
  s32 mFrozenLooks = 0;
  s32 mClearedLooks = 0;
  struct Played {
    s32 mLayer;
    u32 mNo;  // list << 8 | index
    f32 mBlend;
    bool operator==(const Played&) const = default;
  };
  bool playLayerMotion(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr) override {
    mPlayed.push_back({layer, no, blend});
    mPlayedAttr.push_back(attr);
    return uEm10::playLayerMotion(layer, no, blend, frame, speed, attr);
  }
  std::vector<Played> mPlayed;
  std::vector<u32> mPlayedAttr;  // the attribute of each layer motion played
  std::vector<s32> mBaseMotions;
  std::vector<s32> mEntries;
  std::vector<s32> mVoices;
  s32 mSettles = 0;
};

class JournalWeapon : public uWeapon {
  ZE_DTI_DECLARE(JournalWeapon)
public:
  struct Shot {
    ZeVector3 mOrigin;
    ZeVector3 mDir;
  };
  s32 fireFromPawn(const ZeVector3& origin, const ZeVector3& dir, s32, s32) override {
    mShots.push_back({origin, dir});
    return 0;
  }
  void useAtPoint(const ZeVector3& target, const ZeVector3&, f32) override { mAimedAt.push_back(target); }
  void onTriggerShot() override { ++mTriggerShots; }
  void triggerOff() override { ++mTriggerOffs; }
  bool playMotion(u32 no, f32, f32, f32, u32 attr) override {
    mMotions.push_back(no << 8 | attr);
    return true;
  }
  void reloadByHolder() override { ++mReloads; }
  std::vector<u32> mMotions;  // motion << 8 | attribute
  s32 mReloads = 0;
  bool requestAction(s32 no, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override {
    mActions.push_back(no);
    return true;
  }
  std::vector<Shot> mShots;
  std::vector<ZeVector3> mAimedAt;
  std::vector<s32> mActions;
  s32 mTriggerShots = 0;
  s32 mTriggerOffs = 0;
};

constexpr f32 kFrame = 1.0f / 30.0f;

// Any item class, recording where its holder (or a peer's release record)
// sent it: each target point, and the last second vector and angle (-1 each
// until a call).
template <class Item>
class Caught : public Item {
public:
  void useAtPoint(const ZeVector3& target, const ZeVector3& param, f32 angle) override {
    mAt.push_back(target);
    mParam = param;
    mAngle = angle;
  }
  std::vector<ZeVector3> mAt;
  ZeVector3 mParam{-1, -1, -1};
  f32 mAngle = -1;
};

class Em10ActionTest : public testing::Test {
public:
  Em10ActionTest() {
    mWorld.setDeltaSec(kFrame);
    sFps::get()->mDeltaFrame = 1.0f;
  }
protected:
  JournalEm10* makeEnemy(const ZeVector3& pos = {0, 0, 0}) {
    auto* e = static_cast<JournalEm10*>(sEnemy::get()->create(&JournalEm10::DTI, sEnemy::kMoveLine, true, 1));
    EXPECT_NE(e, nullptr);
    e->setState(cUnit::kStateActive);
    place(e, pos);
    e->mLife = 100;
    sEnemy::get()->update();  // joins the manager's live list
    return e;
  }
  JournalWeapon* arm(uEnemy* e) {
    auto* w = new JournalWeapon;
    mWeapons.emplace_back(w);
    w->setState(cUnit::kStateActive);
    e->mpWeapon = w;
    return w;
  }
public:
  // The action of the enemy's row, owned by the enemy and started.
  template <class T>
  T* start(uEnemy* e) {
    auto* action = new T;
    mActions.emplace_back(action);
    action->setOwner(e);
    action->start();
    return action;
  }
protected:
  // The unit at the position, with its world matrix (what position queries read).
  static void place(uCoord* unit, const ZeVector3& pos) {
    unit->mPos = pos;
    unit->updateLocalMatrix();
    unit->updateWorldMatrix();
  }
  static void motion(uModel* e, f32 frame, bool end = false, u32 events = 0) {
    e->mMotion[0].mFrame = frame;
    e->mMotion[0].mState = end ? uModel::Motion::kStateReachedEnd : 0;
    e->mMotion[0].mSequence[0] = events;
  }

  inteltest::IntelTestWorld mWorld;
  std::vector<std::unique_ptr<uWeapon>> mWeapons;
  std::vector<std::unique_ptr<cAction>> mActions;
};

}  // namespace em10test
