// View and stage-ray routines: the default screen ray, the sphere-in-view test
// with a free camera (a sphere behind the eye reaching in is seen), the
// singular product's clip box, the walks along a ray on the pawn test world,
// and the census of the resource cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/pawn/sub/cSub.h"
#include "render/camera/uFreeCamera.h"
#include "resource/sResource.h"
#include "tests/game/flow/manager/ModelRootTestSupport.h"
#include "tests/game/pawn/PawnTestWorld.h"

// A resource of a few bytes in the native folder, for the cache census.
class rSubCensusBlob : public cResource {
  ZE_DTI_DECLARE(rSubCensusBlob)
public:
  rSubCensusBlob() { mAttr = kAttrNative; }
  const char* getExtension() override { return "scb"; }
  bool load(ZeStream* stream) override { return true; }
};
ZE_DTI_DEFINE(rSubCensusBlob, cResource, 0, 0)

namespace cSubViewTest {

// Looks along +z from the origin; near plane 10, far 10000.
struct LookAlongZ : uFreeCamera {
  LookAlongZ() {
    mCameraPos = {0, 0, 0};
    mTargetPos = {0, 0, 100};
    mNearPlane = 10.0f;
    mFarPlane = 10000.0f;
    mFov = 60.0f;
    mAspect = 1.0f;
  }
};

// A camera whose view x projection has no inverse.
struct Flat : uFreeCamera {
  ZeMatrix* getViewMatrix(ZeMatrix* out) override {
    *out = ZeMatrix{};
    for (auto& row : out->m) row = {0, 0, 0, 0};
    return out;
  }
  ZeMatrix* getProjectionMatrix(ZeMatrix* out) override { return getViewMatrix(out); }
};

TEST(cSubScreenRay, WithoutACameraTheDefaultRay) {
  cSub::Ray ray;
  cSub::getScreenRay(ray, 100, 100, nullptr, 0);
  EXPECT_EQ(ray.mOrigin, ZeVector3(0, 0, 0));
  EXPECT_NEAR(ray.mDir.x, 0.57735f, 1e-5f);
  EXPECT_NEAR(ray.mDir.y, 0.57735f, 1e-5f);
  EXPECT_NEAR(ray.mDir.z, 0.57735f, 1e-5f);
}

TEST(cSubSphereView, SpheresInsideOutsideAndBehindTheEye) {
  LookAlongZ camera;
  struct Case {
    ZeVector4 sphere;
    bool seen;
  } cases[] = {
      {{0, 0, 500, 1}, true},        // straight ahead
      {{0, 0, -5, 20}, true},        // centre behind the eye, radius reaching past the near plane
      {{0, 0, -50, 10}, false},      // wholly behind
      {{5000, 0, 500, 10}, false},   // far off to the side
      {{0, 0, 20000, 100}, false},   // beyond the far plane
      {{0, 0, 20000, 10500}, true},  // reaching back in
  };
  for (const Case& c : cases) EXPECT_EQ(cSub::isSphereInView(c.sphere, &camera), c.seen) << c.sphere.z;
  EXPECT_FALSE(cSub::isSphereInView({0, 0, 500, 1}, nullptr));
}

TEST(cSubSphereView, SingularProductTestsTheClipBox) {
  Flat camera;
  EXPECT_TRUE(cSub::isSphereInView({0, 0, 0.5f, 0.1f}, &camera));
  EXPECT_FALSE(cSub::isSphereInView({5, 0, 0.5f, 0.1f}, &camera));
  EXPECT_FALSE(cSub::isSphereInView({0, 0, -1, 0.5f}, &camera));  // before depth 0
}

TEST(cSubSphereView, ViewportOutOfRangeAnswersFalse) {
  EXPECT_FALSE(cSub::isSphereInViewport({0, 0, 0, 1e9f}, 8));
  EXPECT_FALSE(cSub::isSphereInViewport({0, 0, 0, 1e9f}, 0));  // no camera system
}

class cSubRayWalk : public ::testing::Test {
protected:
  pawntest::TestWorld mWorld;
};

TEST_F(cSubRayWalk, GroundThroughWallsOrTheFallbackLevel) {
  ZeVector3 out;
  cSub::findGroundAlongRay(out, {9, 9, 9}, {{0, 200, 0}, {0, -3, 0}});
  EXPECT_NEAR(out.y, 0.0f, 1e-3f);
  EXPECT_NEAR(out.x, 0.0f, 1e-3f);
  // Through the wall at x = 100 onto the floor behind it.
  cSub::findGroundAlongRay(out, {9, 9, 9}, {{0, 100, 0}, {1, -0.5f, 0}});
  EXPECT_NEAR(out.x, 200.0f, 1e-2f);
  EXPECT_NEAR(out.y, 0.0f, 1e-3f);
  // Up through the ceiling into the sky: the level of the fallback point.
  cSub::findGroundAlongRay(out, {7, 500, 7}, {{0, 100, 0}, {0, 1, 0}});
  EXPECT_NEAR(out.y, 500.0f, 1e-2f);
  EXPECT_NEAR(out.x, 0.0f, 1e-3f);
  // A fallback level the ray never reaches: the fallback itself.
  cSub::findGroundAlongRay(out, {7, 50, 7}, {{0, 100, 0}, {0, 1, 0}});
  EXPECT_EQ(out, ZeVector3(7, 50, 7));
}

TEST_F(cSubRayWalk, SurfaceNormalByHitKind) {
  ZeVector3 out;
  // Walls only (4): the ceiling above is passed, nothing else is met.
  cSub::findSurfaceNormalAlongRay(out, {}, {{0, 100, 0}, {1, 0, 0}}, 4);
  EXPECT_NEAR(out.x, -1.0f, 1e-5f);
  cSub::findSurfaceNormalAlongRay(out, {}, {{0, 100, 0}, {0, 1, 0}}, 8);
  EXPECT_NEAR(out.y, -1.0f, 1e-5f);
  cSub::findSurfaceNormalAlongRay(out, {}, {{0, 100, 0}, {0, 1, 0}}, 1);
  EXPECT_EQ(out, ZeVector3(0, 1, 0));  // no floor upward
}

TEST(cSubCensus, CountsCachedResourcesAndTheirReferencesWhateverTheClassName) {
  gametest::ModelRoot root;
  for (const char* file : {"nativePC/c/a.scb", "nativePC/c/b.scb"}) {
    const std::filesystem::path path = std::filesystem::path(root.string()) / file;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "census";
  }
  {
    sResource manager(sResource::kRingSize, 1);
    manager.setRootDirectory(root.string().c_str());
    cResource* held[] = {manager.getResource(&rSubCensusBlob::DTI, "c\\a", sResource::kLoadNow),
                         manager.getResource(&rSubCensusBlob::DTI, "c\\A", sResource::kLoadNow),
                         manager.getResource(&rSubCensusBlob::DTI, "c\\b", sResource::kLoadNow)};
    for (cResource* r : held) ASSERT_NE(r, nullptr);
    for (const char* name : {"rSubCensusBlob", "uPlayer", ""}) {
      cSub::countCachedResources(name);
      EXPECT_EQ(cSub::sCachedResourceNum, 2u) << name;
      EXPECT_EQ(cSub::sCachedResourceRefTotal, 3) << name;
    }
    held[0]->release();
    cSub::countCachedResources(nullptr);
    EXPECT_EQ(cSub::sCachedResourceNum, 2u);
    EXPECT_EQ(cSub::sCachedResourceRefTotal, 2);
    for (cResource* r : {held[1], held[2]}) r->release();
  }
  cSub::countCachedResources("rSubCensusBlob");  // no resource manager
  EXPECT_EQ(cSub::sCachedResourceNum, 0u);
  EXPECT_EQ(cSub::sCachedResourceRefTotal, 0);
}

}  // namespace cSubViewTest
