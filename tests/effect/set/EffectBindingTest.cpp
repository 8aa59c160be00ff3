// The effect set unit's binding: free and joint-bound positions, a world
// direction converted into the joint's frame once, joint 255, the relation
// end at the model's death, the setters against a singular frame, the
// position-only binding, and the unit's own motion moving its elements.
#include <gtest/gtest.h>

#include <cstring>

#include "core/unit/sUnit.h"
#include "core/unit/uCoord.h"
#include "effect/resource/rEffectSetDataList.h"
#include "effect/set/uEffectEdit.h"
#include "effect/system/sEffect.h"
#include "render/model/uModel.h"
#include "tests/effect/resource/EffectTestFiles.h"
#include "tools/effect/EffectKit.h"

namespace {

using U = uEffectEdit;
using effectset::ElementWork;

void expectNear(const ZeVector3& v, f32 x, f32 y, f32 z, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4f) << what;
  EXPECT_NEAR(v.y, y, 1e-4f) << what;
  EXPECT_NEAR(v.z, z, 1e-4f) << what;
}

// A model whose joint 3 is turned a quarter about +Y (z -> x) and moved to
// (0, 100, 0); its own matrix stands at (500, 0, 0).
struct JointModel : uCoord {
  ZeMatrix mJoint;
  JointModel() {
    mJoint.m[0] = ZeVector4(0, 0, -1, 0);
    mJoint.m[2] = ZeVector4(1, 0, 0, 0);
    mJoint.m[3] = ZeVector4(0, 100, 0, 1);
    mWorldMat.m[3] = ZeVector4(500, 0, 0, 1);
    setState(kStateActive);
  }
  const ZeMatrix& getJointMatrix(s32 no) override { return no == 3 ? mJoint : mWorldMat; }
};

TEST(EffectBinding, AFreeUnitStandsAtItsOffsetAndABoundOneOnItsJoint) {
  U free;
  free.mOffsetVec = ZeVector3(1, 2, 3);
  free.mDirectionVec = ZeVector3(0, 1, 0);
  free.mDirectionFlag = 1;
  EXPECT_TRUE(free.updateBinding());
  expectNear(free.mPos, 1, 2, 3, "free");
  expectNear(free.mDir, 0, 1, 0, "free direction");
  EXPECT_EQ(free.mpJointMatrix, nullptr);

  // A world direction given at the set-up is turned into the joint's frame
  // at the first frame, once.
  JointModel model;
  const ZeVector3 at(0, 0, 10), dir(1, 0, 0);
  U bound;
  bound.setup(&at, &dir, &model);
  bound.mJntNo = 3;
  EXPECT_EQ(bound.mDirectionFlag, 0x7);
  EXPECT_TRUE(bound.updateBinding());
  EXPECT_EQ(bound.mpJointMatrix, &model.mJoint);
  expectNear(bound.mPos, 10, 100, 0, "the joint's frame: local +z is world +x");
  expectNear(bound.mDirectionVec, 0, 0, 1, "in the joint's frame");
  expectNear(bound.mDir, 1, 0, 0, "the world direction back");
  EXPECT_EQ(bound.mDirectionFlag, 0x3);
  model.mJoint.m[3] = ZeVector4(0, 0, 0, 1);
  bound.updateBinding();
  expectNear(bound.mPos, 10, 0, 0, "follows the joint");
  expectNear(bound.mDirectionVec, 0, 0, 1, "converted once");

  // A translation alone: (0, 0, 10) on a joint at (0, 100, 0).
  model.mJoint = ZeMatrix();
  model.mJoint.m[3] = ZeVector4(0, 100, 0, 1);
  bound.updateBinding();
  expectNear(bound.mPos, 0, 100, 10, "translated joint");

  // Joint 255 on a model without such a joint: its own world matrix.
  uModel plain;
  plain.setState(cUnit::kStateActive);
  plain.mWorldMat.m[3] = ZeVector4(-40, 0, 0, 1);
  U onModel;
  onModel.setup(&at, nullptr, &plain);
  onModel.mJntNo = 255;
  onModel.updateBinding();
  EXPECT_EQ(onModel.mpJointMatrix, &plain.mWorldMat);
  expectNear(onModel.mPos, -40, 0, 10, "joint 255");
}

TEST(EffectBinding, TheModelsDeathEndsTheBindingByTheRelationEndType) {
  const struct {
    u8 mEnd;
    bool mKeeps, mFree, mFinishing;
  } cases[] = {{U::kEndNothing, true, false, false},
               {U::kEndFinish, true, true, true},
               {U::kEndNow, false, false, false},
               {U::kEndCancel, true, false, false}};
  for (const auto& c : cases) {
    JointModel model;
    const ZeVector3 at(0, 0, 10);
    U unit;
    unit.setup(&at, nullptr, &model);
    unit.mJntNo = 3;
    unit.mRelationEndType = c.mEnd;
    unit.updateBinding();
    const ZeVector3 last = unit.mPos;
    model.setState(cUnit::kStateKill);
    EXPECT_EQ(unit.updateBinding(), c.mKeeps) << int(c.mEnd);
    EXPECT_EQ(unit.mModelBound == 0, c.mFree) << int(c.mEnd);
    EXPECT_EQ(unit.isFinishing(), c.mFinishing) << int(c.mEnd);
    EXPECT_EQ(unit.getModel(), nullptr);
    EXPECT_EQ(unit.mpJointMatrix, nullptr);
    if (!c.mKeeps) continue;
    // Where it was, the next frame too.
    EXPECT_TRUE(unit.updateBinding());
    expectNear(unit.mPos, last.x, last.y, last.z, "its last place");
  }
}

TEST(EffectBinding, TheSettersWorkInTheJointsFrame) {
  JointModel model;
  U unit;
  unit.setup(nullptr, nullptr, &model);
  unit.mJntNo = 3;
  unit.setPos(ZeVector3(10, 100, 0));
  expectNear(unit.mOffsetVec, 0, 0, 10, "M^-1 p");
  // A singular frame counts as the identity.
  model.mJoint = ZeMatrix();
  model.mJoint.m[0] = ZeVector4(0, 0, 0, 0);
  unit.setPos(ZeVector3(4, 5, 6));
  expectNear(unit.mOffsetVec, 4, 5, 6, "singular");

  // Without a direction in use only mDir changes, and the binding keeps it.
  U free;
  free.setDir(ZeVector3(0, -1, 0));
  expectNear(free.mDir, 0, -1, 0, "mDir");
  expectNear(free.mDirectionVec, 0, 0, 1, "untouched");
  free.updateBinding();
  expectNear(free.mDir, 0, -1, 0, "kept");

  // Position only: the unit follows the joint, its elements take mPos.
  JointModel other;
  const ZeVector3 at(0, 0, 10);
  U positioned;
  positioned.setup(&at, nullptr, &other);
  positioned.mJntNo = 3;
  positioned.mModelWmatType = 1;
  positioned.updateBinding();
  EXPECT_EQ(positioned.mpJointMatrix, nullptr);
  expectNear(positioned.mPos, 10, 100, 0, "still on the joint");
  ElementWork e;
  e.mAxisCode = 2;
  positioned.updateElementFrame(&e);
  expectNear(ZeVector3(e.mOrigin[0], e.mOrigin[1], e.mOrigin[2]), 10, 100, 0, "origin at mPos");
  expectNear(ZeVector3(e.mDirection[0], e.mDirection[1], e.mDirection[2]), 0, 1, 0, "the axis, not turned");
}

// A value set without spawns, so the element has a frame to follow.
effectkit::SetData quietSet() {
  effectkit::SetData s;
  s.type = effectset::kValue;
  s.recordBytes = {{14, 1}};
  return s;
}

TEST(EffectBinding, TheMotionElementMovesTheUnitAndItsElementsTheSameFrame) {
  effectkit::SetList l;
  l.sets = {quietSet()};
  l.kind1 = effectset::kLinear;
  sEffect effects;
  rEffectSetDataList list;
  ASSERT_TRUE(effecttest::loadBytes(list, effectkit::buildSetDataList(l)));
  // Speed 2 along the rotation record's axis (+X) each step.
  const f32 speed = 2.0f;
  std::memcpy(const_cast<u8*>(list.getRelation1()) + 16, &speed, 4);
  sUnit units;
  U& unit = *new U;
  units.addUnit(8, &unit);
  unit.setState(cUnit::kStateActive);
  const ZeVector3 at(10, 0, 0);
  unit.setupWithSetDataList(&list, &at, nullptr, nullptr, 0, 0, -1, -1, 0, false);
  ASSERT_NE(unit.mpMotionElement, nullptr);
  // At a steady rate the fraction is 0: mPos is the last step's place,
  // and the elements' frames are there the same frame.
  unit.move();  // placed at (10, 0, 0), one step to (12, 0, 0)
  expectNear(unit.mPos, 10, 0, 0, "the first move");
  unit.move();
  expectNear(unit.mPos, 12, 0, 0, "one step on");
  expectNear(unit.mOffsetVec, 12, 0, 0, "a free unit's offset follows");
  const ElementWork& e = unit.mpElementWork[0];
  expectNear(ZeVector3(e.mOrigin[0], e.mOrigin[1], e.mOrigin[2]), 12, 0, 0, "the element's frame");
  unit.move();
  expectNear(unit.mPos, 14, 0, 0, "the next step");
  // The motion's end finishes the unit, once.
  effectset::LinearMove& m = *U::getMotionParticle(unit.mpMotionElement)
                                  ->block<effectset::LinearMove>(unit.mpMotionElement->mRelationOffset);
  EXPECT_TRUE(unit.mControl & U::kGeneratorFinish);
  m.mHitState = effectset::MoveRecord::kHitDie;
  unit.move();
  EXPECT_TRUE(unit.isFinishing());
  EXPECT_FALSE(unit.mControl & U::kGeneratorFinish);
}

}  // namespace
