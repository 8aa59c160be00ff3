// The spot-map light: its kind and properties, the map reference and the
// inverse map orientation for every rotation order, with and without a
// parent joint.
#include "game/view/light/uSpotMapLight.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/resource/rModel.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/resource/rTexture.h"
#include "tests/game/view/light/LightUnitTestSupport.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

using lightunittest::namesAfter;
using lightunittest::propertyCount;
using lightunittest::tJointCoord;

// The elementary rotations written out as the light's rows are.
ZeMatrix handRx(f32 a) {
  ZeMatrix m;
  m.m[1] = {0, std::cos(a), std::sin(a), 0};
  m.m[2] = {0, -std::sin(a), std::cos(a), 0};
  return m;
}
ZeMatrix handRy(f32 a) {
  ZeMatrix m;
  m.m[0] = {std::cos(a), 0, -std::sin(a), 0};
  m.m[2] = {std::sin(a), 0, std::cos(a), 0};
  return m;
}
ZeMatrix handRz(f32 a) {
  ZeMatrix m;
  m.m[0] = {std::cos(a), std::sin(a), 0, 0};
  m.m[1] = {-std::sin(a), std::cos(a), 0, 0};
  return m;
}
ZeMatrix handProduct(const ZeMatrix& a, const ZeMatrix& b) {
  ZeMatrix out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      f32 sum = 0;
      for (int k = 0; k < 4; ++k) sum += (&a.m[i].x)[k] * (&b.m[k].x)[j];
      (&out.m[i].x)[j] = sum;
    }
  return out;
}
// The rotation of each order code, first factor applied first.
ZeMatrix handOrder(u32 order, const ZeVector3& r) {
  const ZeMatrix x = handRx(r.x), y = handRy(r.y), z = handRz(r.z);
  const ZeMatrix* seq[6][3] = {{&x, &y, &z}, {&x, &z, &y}, {&y, &x, &z},
                               {&y, &z, &x}, {&z, &x, &y}, {&z, &y, &x}};
  return handProduct(handProduct(*seq[order][0], *seq[order][1]), *seq[order][2]);
}
void expectNear(const ZeMatrix& a, const ZeMatrix& b, const char* what) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR((&a.m[i].x)[j], (&b.m[i].x)[j], 2e-6f) << what << " " << i << j;
}

class SpotMapLight : public LightFixture {
protected:
  void TearDown() override {
    for (cResource* r : mResources) r->release();
    LightFixture::TearDown();
  }
  template <class T>
  T* resource() {
    T* r = new T;
    mResources.push_back(r);
    return r;
  }
  std::vector<cResource*> mResources;
};

TEST_F(SpotMapLight, KindOrderAndPropertiesAfterTheSpotLights) {
  uSpotLight spot;
  auto* light = make<uSpotMapLight>();
  EXPECT_EQ(light->mLightKind, 4);
  EXPECT_EQ(light->mRot, ZeVector3(0, 0, 0));
  EXPECT_EQ(light->getOrder(), 4u);
  EXPECT_EQ(namesAfter(light, propertyCount(&spot)), (std::vector<std::string>{"mOrder", "mprLightProbeMap"}));
  light->move();
  expectNear(light->getMapMatrix(), ZeMatrix::identity(), "rest");
}

TEST_F(SpotMapLight, MapSetterKeepsOnlyTexturesAndLetsTheOldOneGo) {
  auto* light = make<uSpotMapLight>();
  auto* pattern = resource<rTexture>();
  auto* target = resource<rRenderTargetTexture>();
  auto* model = resource<rModel>();
  light->setLightProbeMap(pattern);
  EXPECT_EQ(light->getLightProbeMap(), pattern);
  EXPECT_EQ(pattern->mRefCount, 2);
  light->setLightProbeMap(target);  // a subclass is a texture too
  EXPECT_EQ(pattern->mRefCount, 1);
  EXPECT_EQ(light->getLightProbeMap(), target);
  // Through the property, as a placement file sets it: a model leaves none.
  ZePropertyList list;
  light->registerProperties(&list);
  ZeProperty* map = list.findByName("mprLightProbeMap");
  ASSERT_NE(map, nullptr);
  map->setObject(model);
  EXPECT_EQ(light->getLightProbeMap(), nullptr);
  EXPECT_EQ(target->mRefCount, 1);
  EXPECT_EQ(model->mRefCount, 1);
  map->setObject(pattern);
  EXPECT_EQ(map->getObject(), pattern);
  destroy(light);
  EXPECT_EQ(pattern->mRefCount, 1);
}

TEST_F(SpotMapLight, MapMatrixInvertsParentRotationTimesTheOrderedAngles) {
  const ZeVector3 angles(0.3f, -0.7f, 1.1f);
  const ZeMatrix parentRotation = handProduct(handRy(0.9f), handRx(-0.4f));
  ZeMatrix parentMoved = parentRotation;
  parentMoved.m[3] = {120, -40, 900, 1};
  for (u32 order = 0; order < 6; ++order) {
    auto* light = make<uSpotMapLight>();
    light->mRot = angles;
    light->setOrder(order);
    light->move();
    // A rotation's inverse is its transpose.
    const ZeMatrix alone = handOrder(order, angles);
    const ZeMatrix& map = light->getMapMatrix();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR((&map.m[i].x)[j], (&alone.m[j].x)[i], 2e-6f) << order;
    // On a translated parent joint: the inverse of its rotation times R.
    auto* parent = make<tJointCoord>();
    parent->mJoint = parentMoved;
    light->setParent(parent);
    light->move();
    expectNear(handProduct(handProduct(parentRotation, alone), light->getMapMatrix()), ZeMatrix::identity(), "parent");
  }
}

TEST_F(SpotMapLight, UnknownOrderSingularOrProjectiveParents) {
  auto* light = make<uSpotMapLight>();
  auto* parent = make<tJointCoord>();
  parent->mJoint = handRz(0.5f);
  light->setParent(parent);
  light->mRot = ZeVector3(0.2f, 0.4f, 0.6f);
  light->setOrder(7);
  light->move();
  expectNear(light->getMapMatrix(), ZeMatrix::identity(), "order 7");
  // A joint with a fourth column (a projective one): the whole matrix's
  // inverse.
  parent->mJoint = handRz(0.5f);
  parent->mJoint.m[0].w = 0.25f;
  light->setOrder(2);
  light->move();
  ZeMatrix product = handProduct(parent->mJoint, handOrder(2, light->mRot));
  product.m[3] = ZeVector4(0, 0, 0, 1);
  expectNear(handProduct(product, light->getMapMatrix()), ZeMatrix::identity(), "projective");
  // A joint that flattens everything: no inverse.
  parent->mJoint = handRz(0.5f);
  light->setOrder(0);
  parent->mJoint.m[2] = {0, 0, 0, 0};
  light->move();
  expectNear(light->getMapMatrix(), ZeMatrix::identity(), "singular");
}

}  // namespace
