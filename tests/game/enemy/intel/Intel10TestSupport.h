// The common enemy intel's tests: its intel on a journalling enemy of the
// action tests' world, the players placed ahead, slots, stage, difficulty
// and levels set per test, a ledge on the stage for the line tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/player/uPlayer.h"
#include "tests/game/enemy/em10/Em10ActionTestSupport.h"

namespace em10test {

// An enemy that takes every action request at once, table or not.
class DmgRequestEm10 : public JournalEm10 {
  ZE_DTI_DECLARE(DmgRequestEm10)
public:
  bool requestAction(s32 no, u32 = 0, cUnit* = nullptr, s32 = -1, s32 = 0) override {
    mActionNo = no;
    mbActEnd = 0;
    return true;
  }
};

// The common enemy's intel on a journalling enemy at the origin facing +z,
// the four players ahead of it, all four slots active.
class Intel10Test : public Em10ActionTest {
protected:
  void SetUp() override {
    sys().mActiveMask = 0xf;
    sys().mOnline = 0;
    setStage(0);
    setDifficulty(1);
    for (s32 n = 0; n < 4; ++n) place(mWorld.player(n), {f32(n) * 100.0f, 0, 1000.0f + f32(n) * 10.0f});
    mEnemy = makeEnemy();
    mIntel = attach(mEnemy);
    mIntel->setTarget(mWorld.player(0));
  }
  static cGameSys& sys() { return *sInfoMan::env().mpGameSys; }
  static void setStage(s32 n) { sInfoMan::get()->getLiveGameInfo().mProgress.mStage = n; }
  static void setDifficulty(s32 n) { sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty = n; }
  uEmIntel10* attach(uEm10* e) {
    uEmIntel10* intel = uEmIntel10::create(e);
    e->setIntel(intel);
    intel->mThinkMode = uEmIntel10::kThinkCombat;
    return intel;
  }
  // An enemy of a family member's class, at the origin, its intel attached.
  uEm10* makeKind(const ZeDTI* dti) {
    auto* e = static_cast<uEm10*>(sEnemy::get()->create(dti, sEnemy::kMoveLine, true, 1));
    e->setState(cUnit::kStateActive);
    place(e, {0, 0, 0});
    e->mLife = 100;
    sEnemy::get()->update();
    return e;
  }
  // Player levels come from a running game area.
  void setLevel(s32 slot, s32 level) {
    if (!mGame) {
      sys().mPlayMode = cGameSys::kModeStory;
      mGame = std::make_unique<aGame>();
      // The hardest difficulty's rank table reaches level 10.
      const s32 difficulty = sInfoMan::get()->getLiveGameInfo().mProgress.mDifficulty;
      setDifficulty(3);
      mGame->initRankPoints();
      setDifficulty(difficulty);
    }
    mGame->setPlayerLevel(slot, level);
  }
  // A ledge across z = 500 (relative to the enemy) between `bottom` and
  // `top`, facing both ways, of the filter word. Each ledge stands in a lane
  // of its own: the enemy and the players move 5000 along x to it, keeping
  // their places to each other, and leave the earlier ledges behind.
  void ledge(f32 bottom, f32 top, u32 filter) {
    const ZeVector3 step(kLaneStep, 0, 0);
    place(mEnemy, mEnemy->mPos + step);
    for (s32 n = 0; n < 4; ++n) place(mWorld.player(n), mWorld.player(n)->mPos + step);
    const f32 x = mEnemy->mPos.x, z = mEnemy->mPos.z + 500.0f;
    mWorld.addQuad({x - 500, bottom, z}, {x - 500, top, z}, {x + 500, top, z}, {x + 500, bottom, z}, 0, filter);
    mWorld.addQuad({x + 500, bottom, z}, {x + 500, top, z}, {x - 500, top, z}, {x - 500, bottom, z}, 0, filter);
  }
  static constexpr f32 kLaneStep = 5000.0f;
  // An object unit (a cover spot) of the class made through the object
  // manager, active, at the position and yaw, moved once.
  template <class T>
  static T* makeSpot(const ZeVector3& pos, f32 yaw) {
    sObjModel* objects = sObjModel::get();
    objects->mbActive = 1;
    uNoxModel* made = objects->create(&T::DTI, sObjModel::kMoveLine, true, 0);
    EXPECT_NE(made, nullptr);
    made->setState(cUnit::kStateActive);
    place(made, pos);
    made->setAngleY(yaw);
    objects->update();
    // A cover spot placed for enemies ("UseTarget" 0x2), with a network
    // entry (its enemy use reserves the shared slot) and its rows.
    if (auto* crouch = made->castTo<uOmCrouch>()) {
      giveWorkId(crouch);
      crouch->mCover.mUsers = cCoverSpot::kUserEnemy;
      crouch->init();
    } else if (auto* wall = made->castTo<uOmWallStick>()) {
      giveWorkId(wall);
      wall->mCover.mUsers = cCoverSpot::kUserEnemy;
      wall->init();
    }
    // One frame's move: a cover spot measures its distances to the players.
    made->move();
    return static_cast<T*>(made);
  }
  // A network entry of the object manager for a unit made without one.
  static void giveWorkId(uNoxModel* unit) {
    sObjModel* objects = sObjModel::get();
    const u16 id = objects->allocWorkId(0, 0);
    sWork::WorkIdEntry* entry = objects->getEntryInfo(id);
    ASSERT_NE(entry, nullptr);
    entry->mState = sWork::kEntryPrimary;
    entry->mpUnit = unit;
    unit->mWorkId = id;
  }
  // The same at `pos` from the unit.
  template <class T>
  T* spotNear(const uCoord* unit, const ZeVector3& pos, f32 yaw) {
    return makeSpot<T>(unit->mPos + pos, yaw);
  }
  s32 targetSlot() const {
    const uPlayer* p = mIntel->getTargetPlayer();
    return p ? p->mPlayerNo : -1;
  }
  JournalEm10* mEnemy = nullptr;
  uEmIntel10* mIntel = nullptr;
  std::unique_ptr<aGame> mGame;
};

}  // namespace em10test
