// The three small pieces of the S2xx stages: the flag lift that consumes
// game flag 64 and moves at half speed, its player hold event, the rope's
// "UVOffset" on a standard first material (and on another material), and the
// fire pump that stops once the switch it watches has been worked.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/object/ZePropertyList.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOm0892_Lift.h"
#include "game/object/uOm08ed_FirePump.h"
#include "game/object/uOmS201_Rope.h"
#include "game/pawn/player/uPlayer.h"
#include "render/material/cMaterialStandard.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/player/PlainPlayerTestSupport.h"

namespace {

// Steps units by hand in a co-op world: the resource root points at the test model tree and a
// frame is fixed at 1/30 s. Each test changes a flag, a field or an action request and checks what
// later stepAction() calls make of it. TearDown() puts the saved root back before the base class
// closes the world.
class S2xxPieces : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    if (uPlayer* p = sPlayer::get()->getPlayer(0)) p->clearActions();
    // The lift normally clears this flag itself; if it failed to, the flag would stay set for the
    // next test.
    cNoxMainState::get()->clearGameFlag(uOm0892_Lift::kMoveFlag);
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // Creates a T through the object manager, or returns null when creation fails. The unit has
  // already run one stepAction() on return, and the manager keeps it, so callers don't delete it.
  template <class T> T* placed(s32 group, s32 no) {
    auto* unit = static_cast<T*>(sObjModel::get()->create(&T::DTI, sObjModel::kMoveLine, true, 1));
    if (!unit) return nullptr;
    // Group and number go in ahead of init(), so that init() and the first step already see them.
    unit->mSetGroup = group;
    unit->mSetNo = no;
    unit->init();
    unit->setState(cUnit::kStateActive);
    unit->stepAction();
    return unit;
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(S2xxPieces, TheFlagLiftConsumesItsFlagMovesAtHalfSpeedAndHoldsAPlayer) {
  EXPECT_EQ(uOm0892_Lift::DTI.getId(), 0x06089200u);
  uOm0892_Lift* lift = placed<uOm0892_Lift>(40, 3);
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(lift->getResourceCount(), 5u);
  EXPECT_EQ(lift->getResourceTable()[2].mpPath, nullptr) << "no hit file: the default set";
  for (s32 i = 0; i < 5; ++i) lift->stepAction();
  EXPECT_EQ(lift->mActionNo, uOm0892_Lift::kActWait);
  EXPECT_FLOAT_EQ(lift->mMotion[0].mSpeed, 0.0f) << "frozen";
  cNoxMainState::get()->setGameFlag(uOm0892_Lift::kMoveFlag);
  // One step is enough to clear the flag, while the new action and its speed are checked only
  // after a second.
  lift->stepAction();
  EXPECT_FALSE(cNoxMainState::get()->checkGameFlag(uOm0892_Lift::kMoveFlag)) << "consumed";
  lift->stepAction();
  EXPECT_EQ(lift->mActionNo, uOm0892_Lift::kActMove);
  EXPECT_FLOAT_EQ(lift->mMotion[0].mSpeed, 0.5f);

  // The hold event: started from outside, it keeps the player until replaced,
  // and gives up once the lift is gone.
  uPlayer* p = sPlayer::get()->createPlayer(&tPlainPlayer::DTI, 0);
  p->buildActionTable(p->getActionTable(), p->getActionCount());
  p->setState(cUnit::kStateActive);
  p->startEventAction(&uOm0892_Lift::cActPlWait::DTI, lift, 0);
  // Ten steps show that the event doesn't end by itself while the lift exists.
  for (s32 i = 0; i < 10; ++i) p->stepAction();
  EXPECT_TRUE(p->isEventActionOf(&uOm0892_Lift::cActPlWait::DTI));
  EXPECT_TRUE(p->mObjAdj.isAllSkip());
  // An ordinary action request replaces the event; one step later the player's all-skip adjustment
  // must be off again too.
  p->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  p->stepAction();
  EXPECT_FALSE(p->isEventActionOf(&uOm0892_Lift::cActPlWait::DTI));
  EXPECT_FALSE(p->mObjAdj.isAllSkip());
}

TEST_F(S2xxPieces, TheRopeScrollsOnlyAStandardFirstMaterial) {
  EXPECT_EQ(uOm08cb::DTI.getId(), 0x06a00301u);
  EXPECT_EQ(uOmS201_Rope::DTI.newInstance(), nullptr) << "the base kind has no instances";
  uOm08cb rope;
  EXPECT_STREQ(rope.getResourceTable()[0].mpPath, "pawn\\om\\om08cb\\model\\om08CB");
  ZePropertyList list;
  rope.registerProperties(&list);
  ZeProperty* property = list.findByName("UVOffset");
  ASSERT_NE(property, nullptr);
  EXPECT_EQ(property->mType, ZeProperty::kFloat2);

  cMaterialStandard standard;
  cMaterial plain;
  const struct {
    cMaterial* mFirst;
    bool mScrolls;
  } cases[] = {{&standard, true}, {&plain, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mScrolls);
    cMaterial* table[1] = {c.mFirst};
    rope.mpMaterial = table;
    rope.mMaterialNum = 1;
    rope.setUVOffset(ZeVector2{0.25f, 0.0f});
    // Starts at 9 so that the plain material's expected 0 proves the getter wrote it.
    ZeVector2 read{9, 9};
    rope.getUVOffset(&read);
    EXPECT_FLOAT_EQ(read.x, c.mScrolls ? 0.25f : 0.0f);
    EXPECT_FLOAT_EQ(read.y, 0.0f);
    // The table lives in this loop pass, so the rope must let go of it before the pass ends.
    rope.mpMaterial = nullptr;
    rope.mMaterialNum = 0;
  }
  // Written by the first pass; the plain material's pass must not have disturbed it.
  EXPECT_FLOAT_EQ(standard.getUVOffset(1).x, 0.25f);
  EXPECT_FLOAT_EQ(standard.getUVOffset(2).x, 0.25f) << "both pairs";
  EXPECT_FLOAT_EQ(standard.getUVOffset(0).x, 0.0f);
}

TEST_F(S2xxPieces, ThePumpRunsUntilItsWatchedSwitchIsWorked) {
  const struct {
    s32 mPlacement;
    // Placement 51 watches the unit numbered 10, and 52 the one numbered 11.
    s32 mWatched;
  } cases[] = {{51, 10}, {52, 11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mPlacement);
    uOm08ed_FirePump* pump = placed<uOm08ed_FirePump>(40, c.mPlacement);
    ASSERT_NE(pump, nullptr);
    EXPECT_EQ(pump->mRenderInfo.mVFCullLevel & 0xFFu, 0u);
    for (s32 i = 0; i < 5; ++i) pump->stepAction();
    EXPECT_EQ(pump->mActionNo, uOm08ed_FirePump::kActFire) << "no switch: it runs on";
    // Set to 1 so that the 0 read at the end can come only from the stop.
    pump->mMotion[0].mSpeed = 1.0f;
    // Takes the number the pump doesn't watch: for placement 51 that is 11.
    uOm0892_Lift* other = placed<uOm0892_Lift>(40, c.mWatched == 10 ? 11 : 10);
    uOm0892_Lift* watched = placed<uOm0892_Lift>(40, c.mWatched);
    ASSERT_NE(watched, nullptr);
    other->mbActivated = 1;
    pump->stepAction();
    pump->stepAction();
    EXPECT_EQ(pump->mActionNo, uOm08ed_FirePump::kActFire) << "the other switch is not its own";
    watched->mbActivated = 1;
    pump->stepAction();
    pump->stepAction();
    EXPECT_EQ(pump->mActionNo, uOm08ed_FirePump::kActStop);
    EXPECT_FLOAT_EQ(pump->mMotion[0].mSpeed, 0.0f) << "frozen in its pose";
    // Both units end the pass activated. Left in place, number 11 from the first case would
    // already count as worked for placement 52, whose pump must first be seen running.
    sObjModel::get()->destroyAll();
  }
}

}  // namespace
