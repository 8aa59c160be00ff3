// The parasite forms with their test sets: the models and motion lists load
// through the engine's loaders with every joint number the units and
// actions name; the 0c's tentacles ride the body's mounts 100-103; a 0b
// step plays its motion from the list and ends on the motion's own end.
#include <gtest/gtest.h>

#include <cmath>

#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/humanoid/em0c/cEm0cActCatch.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "tests/game/enemy/humanoid/em0b/Em0bTestSupport.h"
#include "tests/game/enemy/humanoid/em0c/Em0cTestSupport.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/model/ParasiteSetBuilder.h"

namespace {

rModel* loadModel(const modelWriter::Model& m, const char* path = nullptr) {
  auto* model = new rModel;
  if (path) model->setPath(path);
  EXPECT_TRUE(loadBytes(*model, modelWriter::build(m)));
  return model;
}

rMotionList* loadList(const std::vector<std::optional<motionWriter::Motion>>& motions) {
  auto* list = new rMotionList;
  EXPECT_TRUE(loadBytes(*list, motionWriter::buildLmt(motions)));
  return list;
}

void expectJoints(const rModel* model, const u8* numbers, u32 num) {
  ASSERT_EQ(model->mJointNum, num);
  for (u32 i = 0; i < num; ++i) EXPECT_EQ(model->mJointMap[numbers[i]], i) << u32(numbers[i]);
}

class ParasiteSet : public em0btest::Em0bActionTest {};

TEST_F(ParasiteSet, Em0cTentaclesRideTheBodysMounts) {
  uEm0c* e = em0c_test::makeEm0c(0);
  ASSERT_NE(e, nullptr);
  rModel* body = loadModel(em0cBuild::model());
  expectJoints(body, em0cBuild::kJointNumbers, em0cBuild::kJointNum);
  e->setModelResource(body);
  body->release();
  rMotionList* lists[3] = {loadList(em0cBuild::bodyMotions()), loadList(em0cBuild::seizedMotions()),
                           loadList(em0cBuild::tentacleMotions())};
  for (s32 i = 0; i < 3; ++i) {
    e->setMotionList(lists[i], i);
    lists[i]->release();
  }
  EXPECT_EQ(lists[0]->getMotionNum(), em0cBuild::kBodyMotionNum);
  for (u32 n : em0cBuild::kSeizedMotions) EXPECT_NE(lists[1]->getMotion(n), nullptr) << n;
  rModel* arm = loadModel(em0cBuild::tentacleModel(), "pawn\\em\\em0c\\model\\em0c01");
  expectJoints(arm, em0cBuild::kTentacleJointNumbers, em0cBuild::kTentacleJointNum);
  EXPECT_TRUE(e->setResource(arm, 0));
  arm->release();

  e->mPos = {300, 50, -200};
  e->setAngle({0, 0.7f, 0});
  e->updateLocalMatrix();
  e->updateWorldMatrix();
  // The rescue point is a joint of its own, not the body's position.
  EXPECT_GT((e->getJointWorld(cEm0cActCatch::kRescueJoint) - e->mPos).length(), 1.0f);
  for (u32 i = 0; i < uEm0c::kTentacleNum; ++i) {
    uEm0c::uTentacle* t = e->getTentacle(i);
    ASSERT_NE(t, nullptr);
    t->init();
    EXPECT_EQ(t->mpModel, arm);
    EXPECT_GT(t->mMotion[0].mFrameMax, 0.0f) << "tentacle " << i << " plays from the tentacles' list";
    t->updateLocalMatrix();
    t->updateWorldMatrix();
    const ZeVector3 mount = e->getJointWorld(s32(uEm0c::kTentacleJoint + i));
    ZeVector3 at;
    t->getWorldPos(&at, 0);
    EXPECT_LT((at - mount).length(), 1e-3f) << "tentacle " << i;
    EXPECT_GT((mount - e->mPos).length(), 1.0f) << "mount " << i << " is a joint of the set";
  }
}

TEST_F(ParasiteSet, Em0bStepPlaysFromTheListAndEndsWithItsMotion) {
  em0btest::JournalEm0b* e = makeEnemy();
  rModel* model = loadModel(em0bBuild::model());
  expectJoints(model, em0bBuild::kJointNumbers, em0bBuild::kJointNum);
  e->setModelResource(model);
  model->release();
  rMotionList* list = loadList(em0bBuild::motions());
  for (u32 n : em0bBuild::kPlayerMotions) EXPECT_NE(list->getMotion(n), nullptr) << n;
  e->setMotionList(list, 0);
  list->release();

  auto* step = start<cEm0bActStep>(e, 4);
  EXPECT_EQ(e->lastPlayed(), 8u);
  s32 frames = 0;
  while (!e->mbActEnd && frames < 100) {
    e->update();
    step->move();
    e->mDeltaTime = mStep;
    ++frames;
  }
  EXPECT_TRUE(e->mbActEnd);
  // The motion step runs two motion frames a frame step.
  EXPECT_NEAR(f32(frames), f32(em0bBuild::kMotionFrames) / (2.0f * mStep), 2.0f);
}

}  // namespace
