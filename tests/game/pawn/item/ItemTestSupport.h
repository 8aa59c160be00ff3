// Shared by the item tests: item classes of the tests (variants 0x80 and up,
// so no game class is shadowed), the systems an item talks to (units, frame
// rate, information, effects, sounds, area hits, the co-op layer) over the
// pawn test world's stage, and helpers that make and step items.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/pawn/PawnTestWorld.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

namespace itemunittest {

// Test item classes by kind word 0x07 << 24 | id << 8 | variant.
#define GW_ITEM_UNIT_TEST_CLASSES(X)                                                                     \
  X(tuItem0100, uItem, 0x07010080) X(tuItem0106, uItem, 0x07010680) X(tuItem0107, uItem, 0x07010780)    \
  X(tuItem0130, uItem, 0x07013080) X(tuItem0136, uItem, 0x07013680) X(tuItem014f, uItem, 0x07014f80)    \
  X(tuItem0150, uItem, 0x07015080) X(tuItem015a, uItem, 0x07015a80) X(tuItem0161, uItem, 0x07016180)    \
  X(tuItem0174, uItem, 0x07017480) X(tuItem018f, uItem, 0x07018f80) X(tuItem0190, uItem, 0x07019080)    \
  X(tuItem0201, uItem, 0x07020180) X(tuItem0301, uItem, 0x07030180) X(tuItem0401, uItem, 0x07040180)    \
  X(tuItem0501, uItem, 0x07050180) X(tuItem0506, uItem, 0x07050680) X(tuItemNone, uItem, 0x07ffff80)    \
  X(tuWeapon0150, uWeapon, 0x07015081)
#define GW_ITEM_UNIT_TEST_DECLARE(Name, Parent, kind) \
  class Name : public Parent {                        \
    ZE_DTI_DECLARE(Name)                              \
  public:                                             \
    Name() = default;                                 \
  };
GW_ITEM_UNIT_TEST_CLASSES(GW_ITEM_UNIT_TEST_DECLARE)
#undef GW_ITEM_UNIT_TEST_DECLARE

// A new unit of the test class of an id (variant 0x80), or null.
inline uItem* newItem(u32 id, u32 variant = 0x80) {
  ZeDTI* dti = ZeDTI::findById(uItem::kindWordOf(id) | variant);
  ZeObject* made = dti ? dti->newInstance() : nullptr;
  return made ? made->castTo<uItem>() : nullptr;
}

class ItemWorld : public ::testing::Test {
protected:
  void SetUp() override {
    sInfoMan::env() = sInfoMan::Environment();
    sInfoMan::env().mpGameSys = &mGameSys;
    mUnits = std::make_unique<sUnit>();
    mFps = std::make_unique<sFps>();
    mInfo = std::make_unique<sInfoMan>();
    mEffects = std::make_unique<sNoxEffect>();
    mSound = std::make_unique<sNoxSound>();
    mAreas = std::make_unique<sAreaHit>();
    mNetwork = std::make_unique<sNoxNetwork>();
    setFrameSec(1.0f / 30.0f);
    info().mProgress.mStage = 100;
    info().mProgress.mProgress = 3000;
  }
  void TearDown() override {
    for (uItem* item : mItems) delete item;
    mItems.clear();
    mNetwork.reset();
    mAreas.reset();
    mSound.reset();
    mEffects.reset();
    mInfo.reset();
    mFps.reset();
    mUnits.reset();
    sInfoMan::env() = sInfoMan::Environment();
  }

  cGameInfo& info() { return sInfoMan::get()->getLiveGameInfo(); }
  void setFrameSec(f32 s) {
    sFps::get()->mDeltaSec = s;
    sFps::get()->mDeltaFrame = s * sFps::kBaseFps;
  }
  // An item of the test class, active and owned by the test.
  uItem* make(u32 id, ZeVector3 pos = {0, 0, 0}, u32 variant = 0x80) {
    uItem* item = newItem(id, variant);
    EXPECT_NE(item, nullptr) << std::hex << id;
    if (!item) return nullptr;
    item->setState(cUnit::kStateActive);
    item->mPos = pos;
    item->updateLocalMatrix();
    item->updateWorldMatrix();
    mItems.push_back(item);
    return item;
  }
  // The key's list file, so that its spawns make an effect (the first one
  // brings a resource manager of its own); the listed effects playing it.
  void addList(const sNoxEffect::EffectKey& key) {
    if (!mpKeyLists) mpKeyLists = std::make_unique<effecttest::KeyLists>();
    mpKeyLists->add(key);
  }
  static std::vector<uNoxEffect*> spawned(const sNoxEffect::EffectKey& key) { return effecttest::listedOf(key); }
  static sNoxEffect::EffectKey coreKey(u32 no) { return effecttest::keyOf(0, 0, 0, no); }
  // Whether the effect of the handle is still listed (an ended one is not).
  bool listedHandle(s32 handle) const { return mEffects->findOwnerEffect(handle) != nullptr; }

  // First, so that the resource manager outlives every effect holding a list.
  std::unique_ptr<effecttest::KeyLists> mpKeyLists;
  pawntest::TestWorld mWorld;
  cGameSys mGameSys;
  std::unique_ptr<sUnit> mUnits;
  std::unique_ptr<sFps> mFps;
  std::unique_ptr<sInfoMan> mInfo;
  std::unique_ptr<sNoxEffect> mEffects;
  std::unique_ptr<sNoxSound> mSound;
  std::unique_ptr<sAreaHit> mAreas;
  std::unique_ptr<sNoxNetwork> mNetwork;
  std::vector<uItem*> mItems;
};

}  // namespace itemunittest
