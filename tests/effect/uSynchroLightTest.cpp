// The lights bound to effect units: the passes they run in, the owner's
// visibility copied through the effect system's rule, the camera-distance
// cull, and the end of the light with its owner (killed, deleted or never
// given).
#include <gtest/gtest.h>

#include "core/unit/cUnit.h"
#include "effect/system/sEffectVFR.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/light/uSynchroLight.h"

namespace synchrolighttest {

class tOwner : public cUnit {};

class tPlacedCamera : public uCamera {
public:
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override {
    *out = ZeMatrix::identity();
    return out;
  }
};

class SynchroLights : public ::testing::Test {
protected:
  void SetUp() override {
    mpOwner = new tOwner;
    mpOwner->setState(cUnit::kStateActive);
  }
  void TearDown() override {
    delete mpOwner;
    for (u32 n = 0; n < sCamera::kViewportNum; ++n) mCameras.setViewportCamera(n, nullptr);
  }
  sEffectVFR mEffect;
  sCamera mCameras;
  tOwner* mpOwner = nullptr;
};

TEST_F(SynchroLights, RecordsAndPasses) {
  EXPECT_EQ(uSynchroPointLight::DTI.getFlags(), 2u);
  EXPECT_EQ(uSynchroSpotLight::DTI.getFlags(), 2u);
  EXPECT_EQ(uSynchroPointLight::DTI.getParent(), &uPointLight::DTI);
  EXPECT_EQ(uSynchroSpotLight::DTI.getParent(), &uSpotLight::DTI);
  uSynchroPointLight point(mpOwner);
  point.mPos = {10, 20, 30};
  point.move();
  EXPECT_EQ(point.mWorldPos, ZeVector3(0, 0, 0)) << "the first pass is empty";
  point.moveLast();
  EXPECT_EQ(point.mWorldPos, ZeVector3(10, 20, 30)) << "the point move runs in the third pass";

  // The owner turns the spot in its own move; the second pass follows at once.
  uSynchroSpotLight spot(mpOwner);
  spot.mPos = {1, 2, 3};
  spot.mDir = {1, 0, 0};
  spot.move();
  EXPECT_EQ(spot.mWorldDir, ZeVector3(0, 0, 1));
  spot.moveAfter();
  EXPECT_EQ(spot.mWorldPos, ZeVector3(1, 2, 3));
  EXPECT_EQ(spot.mWorldDir, ZeVector3(1, 0, 0));
  EXPECT_EQ(spot.getState(), u32(cUnit::kStateInit)) << "alive";
}

TEST_F(SynchroLights, DrawBitAndViewportsFollowTheOwner) {
  uSynchroPointLight light(mpOwner);
  light.setState(cUnit::kStateActive);
  struct Case {
    u32 state;
    bool draw, visible, lit;
  } cases[] = {{cUnit::kStateActive, true, true, true},
               {cUnit::kStateActive, false, true, false},
               {cUnit::kStateActive, true, false, false},
               {cUnit::kStateInit, true, true, false}};
  for (const Case& c : cases) {
    mpOwner->setState(c.state);
    mpOwner->setDraw(c.draw);
    mpOwner->setVisible(c.visible);
    light.moveAfter();
    EXPECT_EQ((light.mFlags & cUnit::kFlagTrans) != 0, c.lit) << c.state << c.draw << c.visible;
    EXPECT_TRUE(light.isAlive()) << "a hidden owner keeps the light alive";
  }
  mpOwner->setState(cUnit::kStateActive);
  mpOwner->setDraw(true);
  mpOwner->setTransMode(0x5A);
  mpOwner->setTransView(0xFF & ~(1u << 3));  // hidden from viewport 3
  light.moveAfter();
  EXPECT_TRUE(light.isDraw());
  EXPECT_EQ(light.getTransView(), 0xF7u);
  EXPECT_EQ(light.getTransMode(), 0x5Au);

  // Cameras 2,500 and 1,000 away from the link's position, range 2,000.
  tPlacedCamera far, near;
  far.mCameraPos = {2500, 100, 0};
  near.mCameraPos = {0, 100, 1000};
  mCameras.setViewportCamera(0, &far);
  mCameras.setViewportCamera(1, &near);
  light.mLink.mPos = {0, 100, 0};
  light.mLink.mCullRangeSq = 4.0e6f;
  mpOwner->setTransView(0xFF);
  light.moveAfter();
  EXPECT_EQ(light.getTransView(), 0xFFu) << "the cull flag is off";
  light.mLink.mDistanceCull = 1;
  light.moveAfter();
  EXPECT_EQ(light.getTransView(), 0xFEu) << "bit 0 cleared, bit 1 kept, viewports without a camera kept";
  mpOwner->setTransView(0x01);
  light.moveAfter();
  EXPECT_EQ(light.getTransView(), 0x00u) << "only the owner's viewports";
}

// The limit compares squared distances: a camera exactly at it keeps its
// viewport; one beyond loses it; without the limit the owner's mask stands.
TEST_F(SynchroLights, TheDistanceLimitKeepsACameraExactlyAtIt) {
  uSynchroPointLight light(mpOwner);
  mpOwner->setDraw(true);
  mpOwner->setVisible(true);
  mpOwner->setTransView(0x0F);
  tPlacedCamera at, beyond;
  at.mCameraPos = {50, 0, 0};       // squared distance 2,500
  beyond.mCameraPos = {50, 0, 9};   // 2,581
  mCameras.setViewportCamera(0, &at);
  mCameras.setViewportCamera(1, &beyond);
  light.mLink.mPos = {0, 0, 0};
  light.mLink.mCullRangeSq = 2500.0f;
  const struct {
    u32 mCull, mMask;
  } cases[] = {{1, 0x0D}, {0, 0x0F}};
  for (const auto& c : cases) {
    light.mLink.mDistanceCull = c.mCull;
    light.moveAfter();
    EXPECT_EQ(light.getTransView(), c.mMask) << "limit " << c.mCull;
  }
}

TEST_F(SynchroLights, EndsWithItsOwner) {
  // Killed owner: the light kills itself in its next second pass.
  uSynchroPointLight point(mpOwner);
  uSynchroSpotLight spot(mpOwner);
  point.setState(cUnit::kStateActive);
  spot.setState(cUnit::kStateActive);
  mpOwner->kill();
  point.moveLast();
  EXPECT_EQ(point.getState(), u32(cUnit::kStateActive)) << "only the second pass checks";
  point.moveAfter();
  spot.moveAfter();
  EXPECT_EQ(point.getState(), u32(cUnit::kStateKill));
  EXPECT_EQ(spot.getState(), u32(cUnit::kStateKill));

  // Built without an owner: killed at the first second pass.
  uSynchroSpotLight orphan;
  orphan.setState(cUnit::kStateActive);
  orphan.moveAfter();
  EXPECT_EQ(orphan.getState(), u32(cUnit::kStateKill));

  // A deleted owner is never read (the sanitizer would see it): gone.
  auto* owner = new tOwner;
  owner->setState(cUnit::kStateActive);
  uSynchroPointLight bound(owner);
  bound.setState(cUnit::kStateActive);
  bound.moveAfter();
  ASSERT_EQ(bound.getState(), u32(cUnit::kStateActive));
  delete owner;
  bound.moveAfter();
  EXPECT_EQ(bound.getState(), u32(cUnit::kStateKill));
}

TEST_F(SynchroLights, TheEffectSystemInstallsTheRule) {
  EXPECT_EQ(SynchroLink::getApplier(), &sEffectVFR::applySynchroParams);
  uSynchroPointLight light(mpOwner);
  light.setState(cUnit::kStateActive);
  mpOwner->setDraw(false);
  SynchroLink::setApplier(nullptr);
  light.moveAfter();
  EXPECT_TRUE(light.mFlags & cUnit::kFlagTrans) << "no effect system: the flags stay as they are";
  SynchroLink::setApplier(&sEffectVFR::applySynchroParams);
  light.moveAfter();
  EXPECT_FALSE(light.mFlags & cUnit::kFlagTrans);
}

}  // namespace synchrolighttest
