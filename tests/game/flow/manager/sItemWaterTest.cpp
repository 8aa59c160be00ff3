// The item manager's water check: which items splash, where, with which
// effect and sound, and when the stage's water plane and zone let them.
#include <gtest/gtest.h>

#include <vector>

#include "game/flow/manager/sEnemy.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/effect/sNoxEffect.h"
#include "tests/game/flow/manager/sItemTestSupport.h"
#include "tests/game/view/effect/EffectListTestSupport.h"

// Items 0x150 and 0x16f splash; 0x152 does not.
#define GW_ITEM_WATER_CLASS(Name, kind) \
  class Name : public uItem {           \
    ZE_DTI_DECLARE(Name)                \
  public:                               \
    Name() = default;                   \
  };                                    \
  ZE_DTI_DEFINE(Name, uItem, 0, kind)
GW_ITEM_WATER_CLASS(tuItWater150, 0x07015082)
GW_ITEM_WATER_CLASS(tuItWater16f, 0x07016f82)
GW_ITEM_WATER_CLASS(tuItWater152, 0x07015282)
#undef GW_ITEM_WATER_CLASS

namespace {

// A stage with a water plane at height 0 whose water zone covers x >= 0.
struct ItemWaterStage : sEnemy::StagePort {
  bool getWaterPlane(f32* height) override {
    *height = 0.0f;
    return mbWater;
  }
  bool hasWaterArea() override { return mbZoned; }
  bool isInWaterArea(const ZeVector3& pos) override { return pos.x >= 0.0f; }
  bool mbWater = true;
  bool mbZoned = true;
};

struct ItemWaterWorld : itemtest::ItemWorld {
  void SetUp() override {
    ItemWorld::SetUp();
    mLists.add(splashKey());
    sEnemy::setStagePort(&mStage);
  }
  void TearDown() override {
    sEnemy::setStagePort(nullptr);
    ItemWorld::TearDown();
  }
  // A live item of the id at x, sinking from prevY to y.
  uItem* sinking(u32 id, f32 x, f32 prevY, f32 y) {
    uItem* item = makeLiveItem(id, {x, y, 5});
    if (item) item->mPrevPos.y = prevY;
    return item;
  }
  // The splashes' lists: the core splash (0, 0, 0, 77) placed as a unit.
  static sNoxEffect::EffectKey splashKey() {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kNo] = 77;
    return key;
  }
  static std::vector<uNoxEffect*> splashes() { return effecttest::listedOf(splashKey()); }
  effecttest::KeyLists mLists;
  ItemWaterStage mStage;
  sNoxEffect mEffects;
  sNoxSound mSound;
};

TEST_F(ItemWaterWorld, SinkingItemsOfTheSplashingIdsSplashOnThePlane) {
  uItem* splashing = sinking(0x150, 10, 3, -2);
  sinking(0x16f, 20, 0.5f, 0);  // down to the plane counts
  sinking(0x152, 30, 3, -2);    // not a splashing id
  sinking(0x150, -10, 3, -2);   // outside the water zone
  sinking(0x150, 40, -1, -2);   // already under
  sinking(0x150, 50, 0, -2);    // was on the plane, not above it
  uItem* held = sinking(0x150, 60, 3, -2);
  held->setParentUnit(splashing);  // carried: never splashes
  items().checkWaterPlane();
  const std::vector<uNoxEffect*> splash = splashes();
  ASSERT_EQ(splash.size(), 2u);
  ASSERT_EQ(effecttest::listed().size(), 2u);
  EXPECT_EQ(splash[0]->mPlacePos, ZeVector3(10, 0, 5)) << "on the plane";
  EXPECT_EQ(splash[1]->mPlacePos.x, 20.0f);
  EXPECT_EQ(splashing->mPos.y, -2.0f) << "the item is not moved";
  EXPECT_EQ(mSound.mSeRequestNum, 2u);
  EXPECT_EQ(mSound.mLastSe.mRequest, 10);
  EXPECT_EQ(mSound.mLastSe.mOwnerMask, 0x80000u);
}

TEST_F(ItemWaterWorld, NoPlaneNoSplashAndNoZoneSetMeansEverywhere) {
  sinking(0x150, -10, 3, -2);
  mStage.mbWater = false;
  items().checkWaterPlane();
  EXPECT_EQ(splashes().size(), 0u);
  mStage.mbWater = true;
  mStage.mbZoned = false;
  items().checkWaterPlane();
  EXPECT_EQ(splashes().size(), 1u);
}

// In play the manager's move runs the water check, and placed items reach
// the stage's scripted-state dispatch.
TEST_F(ItemWaterWorld, TheMoveChecksTheWaterAndItemsGoToTheStage) {
  struct Dispatch : ItemWaterStage {
    void dispatchUnitToFsm(uNoxModel* unit) override { mUnits.push_back(unit); }
    std::vector<uNoxModel*> mUnits;
  } stage;
  sEnemy::setStagePort(&stage);
  uItem* item = sinking(0x150, 10, 3, -2);
  EXPECT_EQ(stage.mUnits, std::vector<uNoxModel*>{item});
  items().move();
  EXPECT_EQ(splashes().size(), 1u);
  sEnemy::setStagePort(&mStage);
}

}  // namespace
