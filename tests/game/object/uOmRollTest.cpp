// Rolling objects: the variant rules and resource rows, the push every
// variant takes, the break of the breaking variants (with and without a
// pawn behind the push), and the container that holds and drops its items.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmRoll.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "resource/sResource.h"
#include "tests/game/flow/area/aGameCoopTestSupport.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/flow/physics/NoxHavokTestSupport.h"
#include "tests/game/object/BareObjectTestSupport.h"

namespace {

// Checks the rolling objects at three depths: bare instances against hand-written tables, pushed
// bodies in a physics scene with a floor, and a container in a co-op world with real items. The
// last two drive a unit by hand: init and one stepAction settle it, onHavokImpulse delivers the
// push and picks the action, and a further stepAction carries that action out. Checks therefore
// come in pairs, what holds right after the push and what holds one step later. Both fixtures swap
// the shared resource root and put the saved one back on the way out.
TEST(RollObjects, VariantRulesAndRowsComeFromTheTable) {
  const struct {
    std::unique_ptr<uOmRoll> mUnit;
    u32 mKind;
    f32 mCamera;  // -1 kept
    bool mQuality, mBreaks;
  } cases[] = {
      {std::make_unique<uOm0841>(), 0x06f80100, 50, true, false},
      {std::make_unique<uOm0842>(), 0x06f80101, 50, true, false},
      {std::make_unique<uOm0849>(), 0x06f80102, 100, false, false},
      {std::make_unique<uOm084b>(), 0x06f80104, 50, false, true},
      {std::make_unique<uOm084f>(), 0x06f80107, 50, true, false},
      {std::make_unique<uOm0864>(), 0x06f80110, 70, false, false},
      {std::make_unique<uOm0824>(), 0x06f80111, 50, false, true},
      {std::make_unique<uOm0026a>(), 0x06f80113, -1, false, false},
      {std::make_unique<uOm087e>(), 0x06f80115, 50, false, true},
      {std::make_unique<uOm0884>(), 0x06f8011a, 70, false, true},
      {std::make_unique<uOm0950>(), 0x06f8011d, 50, false, true},
      {std::make_unique<uOm08d7>(), 0x06f8011f, 100, false, false},
  };
  // The rules are static and take a variant number, so reading that number from the unit checks
  // the class's variant and the rule together.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mUnit->getDTI()->getName());
    EXPECT_EQ(c.mUnit->getKindId(), c.mKind);
    const u32 variant = c.mUnit->getVariant();
    EXPECT_EQ(uOmRoll::cameraDistOf(variant), c.mCamera);
    EXPECT_EQ(uOmRoll::isQualityVariant(variant), c.mQuality);
    EXPECT_EQ(uOmRoll::isBreakVariant(variant), c.mBreaks);
    EXPECT_EQ(c.mUnit->getResourceCount(), 6u);
    EXPECT_TRUE(c.mUnit->isDraw() || c.mUnit->isVisible()) << "shown from the start";
  }
  // Variants without a distance of their own fall back to the keep value, even a number as far out
  // as 200.
  for (u32 v : {27u, 28u, 32u, 200u}) EXPECT_EQ(uOmRoll::cameraDistOf(v), uOmRoll::kCameraKeep) << v;
  // Rows by hand: a plain class, the odd file names and a bare class.
  const struct {
    std::unique_ptr<uOmRoll> mUnit;
    // Indexed like the unit's own table; a null entry demands a row with no path at all, not an
    // empty string.
    const char* mRows[6];
  } rows[] = {
      {std::make_unique<uOm0841>(),
       {"pawn\\om\\om0841\\model\\om0841", nullptr, "pawn\\om\\om0841\\havok\\om0841", "pawn\\om\\om0841\\soft\\om0841",
        "effect\\cef\\om\\om0841", "sound\\se\\om\\se_om0841"}},
      {std::make_unique<uOm083e>(),
       {"pawn\\om\\om083e\\model\\om083e", nullptr, "pawn\\om\\om083e\\havok\\om083E", "pawn\\om\\om083e\\soft\\om083E",
        "effect\\cef\\om\\om083e", "sound\\se\\om\\se_om083e"}},
      {std::make_unique<uOm082b>(),
       {"pawn\\om\\om082B\\model\\om082B", nullptr, "pawn\\om\\om082B\\havok\\om082b", "pawn\\om\\om082B\\soft\\om082B",
        "effect\\cef\\om\\om082b", "sound\\se\\om\\se_om082b"}},
      {std::make_unique<uOm08d7>(),
       {"pawn\\om\\om08d7\\model\\om08D7", nullptr, "pawn\\om\\om08d7\\havok\\om08D7", "pawn\\om\\om08d7\\soft\\om08d7",
        "effect\\cef\\om\\om08d7", "sound\\se\\om\\se_om08d7"}},
      {std::make_unique<uOm085b>(),
       {"pawn\\om\\om085b\\model\\om085B", nullptr, "pawn\\om\\om085b\\havok\\om085B", nullptr, nullptr, nullptr}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.mUnit->getDTI()->getName());
    // Letter case counts in these comparisons: om083e keeps its havok file as om083E inside a
    // folder spelled om083e, so a path rebuilt from one spelling would fail.
    const uWork::ResourceRow* table = r.mUnit->getResourceTable();
    for (u32 i = 0; i < 6; ++i) {
      if (!r.mRows[i])
        EXPECT_EQ(table[i].mpPath, nullptr) << i;
      else
        EXPECT_STREQ(table[i].mpPath, r.mRows[i]) << i;
    }
  }
}

class RollPhysics : public testing::Test {
protected:
  void SetUp() override {
    // Made only when no manager exists yet, so the fixture works both alone and after something
    // else has set one up.
    if (!sResource::get()) mpResources = std::make_unique<sResource>(sResource::kRingSize, 1);
    // Copied into a std::string, so the old path outlives the call that replaces it.
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    if (!sFps::get()) mpFps = std::make_unique<sFps>();
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
    mScene.addFloor();
  }
  void TearDown() override { sResource::get()->setRootDirectory(mSavedRoot.c_str()); }
  // A ball of the class set up by its init (without files), resting at (0, 1, 0) m.
  template <class T>
  std::unique_ptr<T> ball(s32 mode) {
    std::unique_ptr<Bare<T>> unit = mScene.object<Bare<T>>(noxphys::ballFile(0.3f, 5.0f), {0, 1, 0});
    unit->setState(cUnit::kStateActive);
    // The body is placed in metres and the unit in hundredths of one: y = 1 there is y = 100 here.
    unit->mPos = ZeVector3(0, 100, 0);
    unit->mSetArg = mode;
    // A marker no variant's rule uses: a variant with a distance must overwrite it in init (50 for
    // the drum), and one without must leave 123.
    unit->mCameraDist = 123.0f;
    unit->init();
    unit->stepAction();
    return unit;
  }
  // Returns the squared length of the velocity, which is enough for a comparison with zero.
  f32 speedOf(uOmRoll& unit) {
    phys::Vec3 v;
    mScene.world().getLinearVelocity(unit.mHavok.getRigidBody(0), &v);
    return v.x * v.x + v.y * v.y + v.z * v.z;
  }

  // Members are destroyed in reverse order after TearDown, so the scene goes first, while the
  // frame clock and the resource manager it was used with still exist. Keep mScene last and
  // mpResources first.
  std::unique_ptr<sResource> mpResources;
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
  std::unique_ptr<sFps> mpFps;
  noxphys::Scene mScene;
};

TEST_F(RollPhysics, EveryVariantIsPushedAndOnlyBreakingOnesBreakUnderThePush) {
  // A drum placed fixed: the shot makes it dynamic and pushes it; it never breaks.
  std::unique_ptr<uOm0841> drum = ball<uOm0841>(uOmHavok::kPlaceFixed);
  EXPECT_EQ(drum->mCameraDist, 50.0f);
  EXPECT_TRUE(drum->mbSimpleCulling);
  // Fixed before the shot, so the dynamic type found afterwards can only come from the push.
  EXPECT_EQ(mScene.world().getMotionType(drum->mHavok.getRigidBody(0)), phys::kMotionFixed);
  // kBodyParam ends up as the body's allowed penetration, which its name does not tell.
  EXPECT_NEAR(mScene.world().getAllowedPenetration(drum->mHavok.getRigidBody(0)), uOmRoll::kBodyParam, 1e-6f);
  EXPECT_EQ(mScene.world().getFilterInfo(drum->mHavok.getRigidBody(0)), uOmRoll::kFilterInfo);
  uEnemy enemy;
  // The push is 3 along +x, and (0, 1, 0) is the body's own place in metres, so the movement to
  // look for below is in x.
  drum->onHavokImpulse(drum->mHavok.getRigidBody(0), {3, 0, 0}, {0, 1, 0}, &enemy, false);
  EXPECT_EQ(mScene.world().getMotionType(drum->mHavok.getRigidBody(0)), phys::kMotionDynamic);
  EXPECT_GT(speedOf(*drum), 0.0f);
  // An enemy pushed it, yet the action, the life and the breaker id stay as they were; -1 stands
  // for no breaker.
  EXPECT_EQ(drum->mActionNo, uOmRoll::kActWait);
  EXPECT_EQ(drum->mLife, 1);
  EXPECT_EQ(drum->mBreakerClassId, -1);
  // The unit follows its body.
  for (s32 f = 0; f < 10; ++f) {
    // The world moves first and the unit reads the pose afterwards; the other way round the unit
    // would trail its body by a frame and miss the tolerance below while rolling.
    mScene.frames(1);
    drum->stepAction();
  }
  phys::Vec3 at;
  phys::Quat turn;
  mScene.world().getPose(drum->mHavok.getRigidBody(0), &at, &turn);
  // A body at x = 0.2 m puts the unit at 20; the tolerance of 0.5 is 5 mm.
  EXPECT_NEAR(drum->mPos.x, at.x * 100.0f, 0.5f);
  // Rules out the empty pass in which body and unit both stayed at the origin.
  EXPECT_GT(drum->mPos.x, 0.0f);

  // A crate pushed by an enemy's shot: the enemy's kind word, life 0, gone at the break.
  std::unique_ptr<uOm084b> crate = ball<uOm084b>(uOmHavok::kPlaceFixed);
  crate->onHavokImpulse(crate->mHavok.getRigidBody(0), {3, 0, 0}, {0, 1, 0}, &enemy, false);
  // Breaker, action and life are settled inside the impulse call itself; the kill state waits for
  // the next step. The cast is needed because the field is signed to hold -1.
  EXPECT_EQ(crate->mBreakerClassId, s32(enemy.getKindId()));
  EXPECT_EQ(crate->mActionNo, uOmRoll::kActBreak);
  EXPECT_EQ(crate->mLife, 0);
  crate->stepAction();
  EXPECT_EQ(crate->getState(), cUnit::kStateKill);
  // Pushed by no pawn: it breaks all the same, with no pusher kept.
  std::unique_ptr<uOm0950> bottle = ball<uOm0950>(0);
  bottle->onHavokImpulse(bottle->mHavok.getRigidBody(0), {1, 0, 0}, {0, 1, 0}, nullptr, false);
  EXPECT_EQ(bottle->mBreakerClassId, -1);
  bottle->stepAction();
  EXPECT_EQ(bottle->getState(), cUnit::kStateKill);
  // Variant 19 keeps the camera distance its placement gave.
  EXPECT_EQ(ball<uOm0026a>(0)->mCameraDist, 123.0f);
}

// Fixture for the container test, on a world that brings the item manager. The base set-up runs
// first because the managers are used here without a null check, and the root is restored before
// the base tears its world down.
class RollContainer : public cooptest::CoopWorld {
protected:
  void SetUp() override {
    CoopWorld::SetUp();
    mSavedRoot = sResource::get()->getRootDirectory();
    sResource::get()->setRootDirectory(mRoot.string().c_str());
    sFps::get()->mDeltaSec = 1.0f / 30.0f;
  }
  void TearDown() override {
    sResource::get()->setRootDirectory(mSavedRoot.c_str());
    CoopWorld::TearDown();
  }
  // Makes an item through the manager and stamps it with the lot and number a container matches
  // against its own mSetGroup and mSetNo. The result is a plain pointer that the test does not
  // delete. A failed creation is reported and returned as null, since a gtest ASSERT cannot be
  // used in a function that returns a value.
  uItem* placedItem(s16 lot, s16 no) {
    uItem* item = sItem::get()->createById(7, 0x201, 0, 1);
    EXPECT_NE(item, nullptr);
    if (!item) return nullptr;
    item->setState(cUnit::kStateActive);
    item->mDropItem.mItemSetInfo.SetLotNo = lot;
    item->mDropItem.mItemSetInfo.SetNo = no;
    sItem::get()->update();
    return item;
  }
  gametest::ModelRoot mRoot;
  std::string mSavedRoot;
};

TEST_F(RollContainer, TheCrateHoldsItsItemsDropsThemAndGoesTheFrameAfterTheLast) {
  uItem* first = placedItem(1, 84);
  uItem* second = placedItem(1, 84);
  // Differs from the crate's (1, 84) in the number alone, and the next item in the lot alone, so
  // matching on just one of the two would collect too many.
  uItem* stranger = placedItem(1, 85);
  uItem* unplaced = placedItem(-1, 84);
  ASSERT_TRUE(first && second && stranger && unplaced);
  // Built outside any physics scene, which is why the push below passes an empty body handle.
  std::unique_ptr<uOm087e> crate = std::make_unique<Bare<uOm087e>>();
  crate->setState(cUnit::kStateActive);
  crate->mSetGroup = 1;
  crate->mSetNo = 84;
  crate->init();
  crate->stepAction();
  // Fatal on a mismatch, because the entries are indexed right after.
  ASSERT_EQ(crate->mContents.size(), 2u);
  EXPECT_FALSE(first->mbThrown);
  // Contents keep the order in which the items were created.
  EXPECT_EQ(crate->mContents[0].get(), first);
  EXPECT_EQ(crate->mContents[1].get(), second);
  // The push breaks it but it keeps its life while it holds items.
  crate->onHavokImpulse(phys::Handle(), {1, 0, 0}, {0, 0, 0}, nullptr, false);
  // The empty crate of the physics test is already at life 0 at this point.
  EXPECT_EQ(crate->mLife, 1);
  // This step drops the contents, hides the crate and gives up its bodies, but the unit must stay
  // alive to watch the items.
  crate->stepAction();
  EXPECT_NE(crate->getState(), cUnit::kStateKill);
  EXPECT_FALSE(crate->isDraw()) << "hidden";
  EXPECT_EQ(crate->mHavok.getRigidBodyNum(), 0u);
  for (uItem* item : {first, second}) {
    EXPECT_TRUE(item->mbThrown);
    EXPECT_TRUE(item->mbPickUpOnLanding);
  }
  first->setState(cUnit::kStateKill);
  // One of the two items is still there, so the crate waits on.
  crate->stepAction();
  EXPECT_NE(crate->getState(), cUnit::kStateKill);
  second->setState(cUnit::kStateKill);
  // With the last item gone, one step both zeroes the life and kills the unit.
  crate->stepAction();
  EXPECT_EQ(crate->mLife, 0);
  EXPECT_EQ(crate->getState(), cUnit::kStateKill);
}

}  // namespace
