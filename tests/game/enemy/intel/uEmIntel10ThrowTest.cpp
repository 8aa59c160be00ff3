// The common enemy's throws from its intel's own requests: the intel leaves
// its target in "mDestPos" as it requests the throw, and the action that the
// enemy runs from its table throws its real weapon there (not at the world
// origin), scattered by the action word the request drew.
#include <gtest/gtest.h>

#include "game/enemy/em10/cEm10ActAtkThrow.h"
#include "game/pawn/weapon/uWp.h"
#include "tests/game/enemy/intel/Intel10TestSupport.h"

namespace em10test {
namespace {

class Intel10Throw : public Intel10Test {
protected:
  // A plain common enemy at (500, 0, 500) facing +z with its action table,
  // player 0 a thousand ahead as its target.
  void SetUp() override {
    Intel10Test::SetUp();
    mThrower = makeKind(&uEm10::DTI);
    place(mThrower, {500, 0, 500});
    mThrower->buildActionTable(mThrower->getActionTable(), mThrower->getActionCount());
    mThrowerIntel = attach(mThrower);
    place(mWorld.player(0), {500, 0, 1500});
    mThrowerIntel->setTarget(mWorld.player(0));
  }
  // The intel carries out the request its attack choice posted; the enemy
  // starts the action at its next step.
  void think(s32 request) {
    mThrowerIntel->mThinkReqNo = request;
    mThrowerIntel->decideCombat();
    mThrower->stepAction();
    ASSERT_EQ(mThrower->mActionNo, request);
  }
  // One step of the running action with these motion events raised.
  void stepWith(u32 events) {
    mThrower->mMotion[0].mSequence[0] = events;
    mThrower->stepAction();
  }
  // Where the throw lands: the enemy's position, `reach` toward the target,
  // scattered by the request's action word (signed remainders, 10 a step).
  ZeVector3 landing(f32 reach) const {
    const s32 r = s32(mThrower->mActRandom);
    return {500.0f + f32(r % 11 - 5) * 10.0f, 0.0f, 500.0f + reach + f32((r >> 3) % 11 - 5) * 10.0f};
  }
  static void expectAt(const ZeVector3& at, const ZeVector3& want) {
    EXPECT_NEAR(at.x, want.x, 1e-2f);
    EXPECT_NEAR(at.z, want.z, 1e-2f);
  }
  uEm10* mThrower = nullptr;
  uEmIntel10* mThrowerIntel = nullptr;
};

constexpr u32 kKey = cEm10Action::kEventActionKey, kTakeOut = 0x2000000;

TEST_F(Intel10Throw, TheBottleFliesAtTheTargetTheIntelChose) {
  ASSERT_EQ(mThrower->takeOutWeapon(0x7016c, 1, true, 0, 0), 0);
  uWp6c* bottle = mThrower->mpWeapon.get() ? mThrower->mpWeapon.get()->castTo<uWp6c>() : nullptr;
  ASSERT_NE(bottle, nullptr);
  think(84);
  EXPECT_EQ(mThrower->getIntelTargetPos(), ZeVector3(500, 0, 1500))
      << "the request leaves the target's place";
  stepWith(kKey);
  ASSERT_EQ(bottle->mThrow.mMode, 1) << "thrown at a point";
  expectAt(bottle->mThrow.mThrowPos, landing(650));  // 1000 x 0.65
  EXPECT_EQ(mThrower->mpWeapon.get(), nullptr) << "let go";
}

TEST_F(Intel10Throw, TheGrenadeFromCoverFliesAtTheTargetTheIntelChose) {
  think(82);
  stepWith(kTakeOut);
  uPawn* made = mThrower->mpSubWeapon.get();
  uWp6e* grenade = made ? made->castTo<uWp6e>() : nullptr;
  ASSERT_NE(grenade, nullptr) << "taken out of its record";
  stepWith(kKey);
  ASSERT_EQ(grenade->mThrow.mMode, 1);
  expectAt(grenade->mThrow.mThrowPos, landing(650));  // min(1000, 1700) x 0.65
  EXPECT_EQ(mThrower->mpSubWeapon.get(), nullptr);
}

}  // namespace
}  // namespace em10test
