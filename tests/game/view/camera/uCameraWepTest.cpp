// The weapon camera: its start, and the request it fills only for a player
// with a weapon in hand, with the zoom kept inside its field-of-view range.
#include <gtest/gtest.h>

#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/view/camera/uCameraWep.h"
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace camerawepttest {

constexpr u32 kWeaponId = 0x102, kWeaponVariant = 0xe8;

class tScopeWeapon : public uWeapon {
  ZE_DTI_DECLARE(tScopeWeapon)
};
// The last argument packs the item's numbers into one value: 0x07000000, 0x102 shifted up by 8
// bits and 0xe8 make 0x070102e8. equip() passes the same 7, id and variant to createById, so the
// two have to agree.
ZE_DTI_DEFINE(tScopeWeapon, uWeapon, 0, 0x07000000 | (kWeaponId << 8) | kWeaponVariant)

struct WeaponCamera : ::testing::Test {
  void SetUp() override {
    player = world.create(0, uPlayer::kControlPad);
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with a null
    // player.
    ASSERT_NE(player, nullptr);
    player->mAimRayOrigin = ZeVector3(0, 150, 0);
    player->mAimRayEnd = ZeVector3(0, 150, 3000);
    camera.mpParent = player;
  }
  // The item has to be in the inventory before slot 0 can be equipped, and the item manager is
  // updated before the weapon in hand is looked up. Any step that fails gives false, which the
  // caller asserts on.
  bool equip() {
    uItem* weapon = sItem::get()->createById(7, kWeaponId, kWeaponVariant, 0);
    const u8 levels[cItem::kLevelNum] = {};
    if (!weapon || !player->mItemManager.addItem(kWeaponId, 1, 1, 0, 0, 0, levels, nullptr, -1, weapon) ||
        !player->mItemManager.equip(0))
      return false;
    sItem::get()->update();
    return player->getSlot14Weapon() != nullptr;
  }
  uCameraCallback::Request run() {
    uCameraCallback::Request out;
    out.mFov = -5.0f;  // untouched unless the camera fills it
    uCameraWep::callback(&camera, &out);
    return out;
  }
  playerrig::PlayerWorld world;
  playerrig::tPlayer* player = nullptr;
  uCameraWep camera;
};

TEST_F(WeaponCamera, StartsAtThePlayersPointsWithItsLimits) {
  camera.mZoomRatio = 0.6f;
  EXPECT_EQ(camera.startFromPlayer(uCameraWep::kAttrResetZoom, 1), 1);
  EXPECT_EQ(camera.mCameraPos, player->mAimRayOrigin);
  EXPECT_EQ(camera.mTargetAim, player->mAimRayEnd);
  EXPECT_EQ(camera.mFov, 45.0f);
  // These are fields of view in degrees, so the strongest zoom has the smaller number: mZoomMax is
  // 3 and mZoomMin is 33.
  EXPECT_EQ(camera.mZoomMax, 3.0f);
  EXPECT_EQ(camera.mZoomMin, 33.0f);
  EXPECT_EQ(camera.mZoomRatio, 0.0f) << "bit 0 resets the zoom";
  // The elevation limits are plus and minus 60 degrees in radians.
  EXPECT_NEAR(camera.mELMax, 1.0471976f, 1e-6f);
  EXPECT_NEAR(camera.mELMin, -1.0471976f, 1e-6f);
  EXPECT_NEAR(camera.mLook.length(), 30000.0f, 0.5f);
  EXPECT_EQ(camera.mPadNo, 1);
  EXPECT_TRUE(camera.mbInitial);
  EXPECT_EQ(camera.mCameraUp, ZeVector3(0, 1, 0));
  camera.startFromPlayer(uCameraWep::kAttrUpsideDown, 0);
  EXPECT_EQ(camera.mUpAim, ZeVector3(0, -1, 0));
  uCameraWep orphan;
  EXPECT_EQ(orphan.startFromPlayer(0, 0), 0);
  EXPECT_EQ(orphan.mFov, uCamera::kDefaultFov) << "nothing started";
}

TEST_F(WeaponCamera, WithoutAWeaponInHandTheRequestIsUntouched) {
  // The camera is started and has a parent, so the missing weapon alone leaves the request as it
  // was.
  camera.startFromPlayer(0, 0);
  EXPECT_EQ(run().mFov, -5.0f);
  uCameraWep orphan;
  uCameraCallback::Request out;
  out.mFov = -5.0f;
  uCameraWep::callback(&orphan, &out);
  EXPECT_EQ(out.mFov, -5.0f);
  EXPECT_EQ(uCameraWep::callback(nullptr, &out), 0);
}

TEST_F(WeaponCamera, TheZoomStaysInItsRangeAndTheFirstRequestIsInitial) {
  ASSERT_TRUE(equip());
  cPadEx* pad = player->getPlIntel();
  ASSERT_NE(pad, nullptr);
  camera.startFromPlayer(0, 0);
  player->mbScopeView = 1;  // the zoom comes from the player
  struct Case {
    u32 flags;
    f32 zoom;
    f32 fov;
  };
  // The field of view is 33 - 30 * zoom, with the zoom held to 0..1: 0.5 gives 18, 4 counts as 1
  // and gives 3, and -2 counts as 0. NaN also ends at 33, and kAttrWidest gives 33 even at full
  // zoom.
  const Case cases[] = {{0, 0.0f, 33.0f}, {0, 1.0f, 3.0f}, {0, 0.5f, 18.0f}, {0, 4.0f, 3.0f}, {0, -2.0f, 33.0f},
                        {0, NAN, 33.0f}, {uCameraWep::kAttrWidest, 1.0f, 33.0f}};
  bool first = true;
  for (const Case& c : cases) {
    // The attribute is set directly, because starting the camera again would make the next request
    // initial once more.
    camera.mAttribute = c.flags;
    pad->mAimRateZoom = c.zoom;
    const uCameraCallback::Request out = run();
    EXPECT_NEAR(out.mFov, c.fov, 1e-4f) << c.zoom;
    EXPECT_EQ(out.mEye, player->mAimRayOrigin);
    EXPECT_EQ(out.mTarget, player->mAimRayEnd);
    EXPECT_EQ(out.mRoll, 0.0f);
    EXPECT_EQ(out.mbBlend, first ? 1 : 0) << "initial once";
    EXPECT_EQ(out.mBlendSec, 0.0f);
    first = false;
  }
  // Upside down: a roll of 180 degrees.
  camera.startFromPlayer(uCameraWep::kAttrUpsideDown, 0);
  // A half turn may come out as +180 or -180, which are the same roll, so only its size is
  // compared.
  EXPECT_NEAR(std::fabs(run().mRoll), 180.0f, 1e-3f);
}

}  // namespace camerawepttest
