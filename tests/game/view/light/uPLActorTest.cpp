// The actor point lights: always in range, a dead parent dropped, and the
// enemy line's "pl0800" joint 4 with its homogeneous divide.
#include "game/view/light/uPLActor.h"

#include <gtest/gtest.h>

#include "render/model/uModel.h"
#include "tests/game/view/light/LightUnitTestSupport.h"
#include "tests/render/light/LightTestSupport.h"

namespace {

using lightunittest::tJointCoord;

// A model with a name and a joint matrix of its own for every joint.
class tHostModel : public uModel {
public:
  tHostModel(const char* name, u32 joints) : mpHostName(name) {
    setState(kStateActive);
    mJointNum = joints;
  }
  const char* getName() override { return mpHostName; }
  const ZeMatrix& getJointMatrix(s32) override { return mHostJoint; }
  const char* mpHostName;
  ZeMatrix mHostJoint;
};

class ActorLights : public LightFixture {
protected:
  tHostModel* host(const char* name, u32 joints, u32 line = uPLActorEm84::kEnemyLine) {
    auto* m = new tHostModel(name, joints);
    mpUnits->addUnit(line, m);
    mHosts.push_back(m);
    return m;
  }
  void TearDown() override {
    for (tHostModel* m : mHosts) {
      mpUnits->removeUnit(m);
      delete m;
    }
    LightFixture::TearDown();
  }
  std::vector<tHostModel*> mHosts;
};

TEST_F(ActorLights, ReachEveryObjectWhateverTheRange) {
  auto* light = make<uPLActor>();
  light->mEnd = 1;
  light->move();
  const ZeSphere far(ZeVector3(1e6f, 0, 0), 1);
  EXPECT_TRUE(light->containsPoint(far));
  EXPECT_TRUE(light->intersectsBox(ZeAABB(ZeVector3(5e5f, 5e5f, 5e5f), ZeVector3(6e5f, 6e5f, 6e5f))));
  uPointLight plain;
  plain.mEnd = 1;
  EXPECT_FALSE(plain.containsPoint(far));
}

TEST_F(ActorLights, DeadParentIsDroppedAndTheLocalPositionTakesOver) {
  auto* light = make<uPLActor>();
  auto* parent = make<tJointCoord>();
  parent->mJoint.m[3] = {100, 0, 0, 1};
  light->mPos = ZeVector3(1, 2, 3);
  light->setParent(parent);
  light->move();
  EXPECT_EQ(light->mWorldPos, ZeVector3(101, 2, 3));
  parent->setState(cUnit::kStateKill);
  light->move();
  EXPECT_EQ(light->getParent(), nullptr);
  EXPECT_EQ(light->mWorldPos, ZeVector3(1, 2, 3));
}

TEST_F(ActorLights, Em84RidesJointFourOfTheEnemyLinesPl0800) {
  auto* light = make<uPLActorEm84>();
  light->mPos = ZeVector3(10, 0, 0);
  host("pl08000", 8);       // not exactly the name
  host("pl0800", 8, 10);    // not the enemy line
  tHostModel* real = host("pl0800", 8);
  // A projective joint: w = 0.5 x 10 + 2 = 7 divides the point.
  real->mHostJoint.m[0] = {1, 0, 0, 0.5f};
  real->mHostJoint.m[3] = {4, 7, 14, 2};
  light->move();
  EXPECT_NEAR(light->mWorldPos.x, 2.0f, 1e-6f);
  EXPECT_NEAR(light->mWorldPos.y, 1.0f, 1e-6f);
  EXPECT_NEAR(light->mWorldPos.z, 2.0f, 1e-6f);
  // w = 0: the light stays where it was.
  real->mHostJoint.m[3].w = -5;
  light->move();
  EXPECT_NEAR(light->mWorldPos.x, 2.0f, 1e-6f);
}

TEST_F(ActorLights, Em84WithoutAHostOrItsJointActsAsTheActorLight) {
  auto* light = make<uPLActorEm84>();
  light->mPos = ZeVector3(3, 4, 5);
  light->move();
  EXPECT_EQ(light->mWorldPos, ZeVector3(3, 4, 5));
  tHostModel* shallow = host("pl0800", 4);  // joints 0-3 only
  shallow->mHostJoint.m[3] = {100, 100, 100, 1};
  light->move();
  EXPECT_EQ(light->mWorldPos, ZeVector3(3, 4, 5));
}

}  // namespace
