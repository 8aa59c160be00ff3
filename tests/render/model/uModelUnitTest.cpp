// The model unit itself: constructed values, the part set, joint lookup by
// number, the name, the level-of-detail mask, the move order, and the local
// matrix of a joint against Eigen and GLM.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <eigen3/Eigen/Geometry>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "render/device/sRender.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "tests/render/model/uModelJointTestSupport.h"

namespace {

// A model resource made in memory: a chain of joints numbered from `firstNo`.
std::unique_ptr<rModel> unitChainModel(u32 jointNum, u8 firstNo) {
  // Fills the joint records, local matrices, base matrices and number map together, one entry per
  // joint. For example, unitChainModel(3, 40) gives numbers 40, 41, 42 with parents 255, 0, 1: a
  // parent is an array index, not a joint number, and 255 marks the root.
  auto m = std::make_unique<rModel>();
  m->mJointNum = jointNum;
  for (u32 j = 0; j < jointNum; ++j) {
    rModel::Joint r{};
    r.mNo = u8(firstNo + j);
    r.mParent = j == 0 ? 255 : u8(j - 1);
    r.mSymmetry = u8(j);
    r.mOffset[1] = 1.0f;
    m->mJoint.push_back(r);
    ZeMatrix local;
    // Row 3 holds the translation, so this is the same one-unit step along y that mOffset[1] gives
    // the joint. Keep the two in agreement when changing either.
    local[3] = {0, 1, 0, 1};
    m->mJointLocal.push_back(local);
    m->mJointBase.push_back(ZeMatrix::identity());
    // Maps a joint number to its array index. Numbers are a byte, so firstNo + jointNum must stay
    // within 256, or a wrapped number would overwrite an earlier entry.
    m->mJointMap[r.mNo] = u8(j);
  }
  return m;
}

// A model unit that notes the order of the move steps.
class UnitMoveProbe : public uModel {
public:
  // The three overrides only append a letter and do not call the base class, so the probe can be
  // moved without a model and the string shows nothing but the order of the calls.
  void updateMotion() override { mSteps += "M"; }
  void updateLocalMatrix() override { mSteps += "L"; }
  void updateWorldMatrix() override { mSteps += "W"; }
  std::string mSteps;
};

}  // namespace

TEST(ModelUnit, ConstructedValues) {
  uModel u;
  EXPECT_EQ(u.getTransMode(), 0x27u);
  EXPECT_EQ(u.mLightGroup, 3u);
  EXPECT_EQ(u.mEnvMapLightMask, 0.75f);
  for (s32 h : u.mPaletteHandle) EXPECT_EQ(h, -1);
  for (u32 w : u.mPartsDisp) EXPECT_EQ(w, ~0u);
  EXPECT_EQ(u.mBasePlane, ZeVector4(0, 1, 0, 0));
  EXPECT_EQ(u.mFuncLighting, 9);
  EXPECT_EQ(u.mBlendNum, 4u);
  // The unit's sub-objects point back at the unit that contains them, so these checks compare
  // addresses with this very u.
  EXPECT_EQ(u.mRenderInfo.mpOwner, &u);
  EXPECT_EQ(u.mRenderInfo.mVFCullLevel, 3u);
  EXPECT_EQ(u.mRenderInfo.mLOD, -1);
  EXPECT_EQ(u.mRenderInfo.mMotionBlurWait, 2);
  for (u32 g = 0; g < uModel::kMaterialGroupNum; ++g) {
    EXPECT_EQ(u.mMaterialGroup[g].mpOwner, &u);
    EXPECT_EQ(u.mMaterialGroup[g].mGroupNo, g);
  }
  EXPECT_EQ(u.mShape.mpOwner, &u);
  for (const uModel::Motion& layer : u.mMotion) {
    EXPECT_EQ(layer.mMotionNo, 0xFFFF);
    EXPECT_EQ(layer.mBlend, 1.0f);
    EXPECT_EQ(layer.mSpeed, 1.0f);
    EXPECT_EQ(layer.mpMotionJoint, nullptr);
  }
  // No model: no joint for any number, the class name, no position.
  for (s32 no = -1; no < 300; ++no) EXPECT_EQ(u.getJoint(no), nullptr);
  EXPECT_STREQ(u.getName(), "uModel");
  ZeVector3 pos;
  EXPECT_FALSE(u.getPosition(&pos));
}

TEST(ModelUnit, PartSetKeepsOtherBitsAndIgnoresNumbersPast511) {
  uModel u;
  u.setPartDisp(false, 40);
  // Part 40 lives in word 40 / 32 = 1 at bit 40 % 32 = 8. Part 41 is the next bit of the same
  // word, which is why it is read back below.
  for (u32 w = 0; w < uModel::kPartWords; ++w) EXPECT_EQ(u.mPartsDisp[w], w == 1 ? ~(1u << 8) : ~0u) << w;
  EXPECT_FALSE(u.getPartDisp(40));
  EXPECT_TRUE(u.getPartDisp(41));
  u.setAllPartsDisp(false);
  u.setPartDisp(true, 511);
  // Part 511 is 15 x 32 + 31, the top bit of the last word. Everything was hidden first, so that
  // single bit is all the word holds.
  EXPECT_EQ(u.mPartsDisp[15], 0x80000000u);
  // Past the set: ignored on write, hidden on read.
  u.setPartDisp(true, 512);
  u.setPartDisp(true, 0xFFFFFFFFu);
  // Had 512 been wrapped into the set instead of ignored, it would have landed on part 0 and shown
  // up in word 0 here.
  for (u32 w = 0; w < 15; ++w) EXPECT_EQ(u.mPartsDisp[w], 0u);
  u.setAllPartsDisp(true);
  // Every stored bit is set at this point, so the false result comes from the range check and not
  // from a cleared bit.
  EXPECT_FALSE(u.getPartDisp(512));
  for (u32 w : u.mPartsDisp) EXPECT_EQ(w, ~0u);
}

TEST(ModelUnit, JointsByNumberNameAndPosition) {
  std::unique_ptr<rModel> model = unitChainModel(3, 40);
  model->setPath("chr\\hero\\body");
  model->mBoundSphere = {1, 2, 3, 4};
  {
    // The unit lives in an inner scope so that it is destroyed while the model it refers to still
    // exists.
    uModel u;
    u.setModelResource(model.get());
    ASSERT_EQ(u.mJointNum, 3u);
    EXPECT_EQ(u.getJoint(41), &u.mJoint[1]);
    // 41 + 256 is 297, or 0x129, whose low byte 0x29 is 41 again.
    EXPECT_EQ(u.getJoint(41 + 256), &u.mJoint[1]);  // only the low byte counts
    EXPECT_EQ(u.getJoint(39), nullptr);
    EXPECT_EQ(u.getJoint(-1), nullptr);  // entry 255
    // This lookup takes an array index, not a joint number: index 2 is the joint numbered 42, and
    // index 3 equals the joint count, so it gives null.
    EXPECT_EQ(u.getJointPtr(2), &u.mJoint[2]);
    EXPECT_EQ(u.getJointPtr(3), nullptr);
    // The name is the part of the model's path after the last backslash. A path without one is
    // returned whole, and the second setPath below shows that a later change of path is followed.
    EXPECT_STREQ(u.getName(), "body");
    ZeVector3 pos;
    ASSERT_TRUE(u.getPosition(&pos));
    // The position comes from the model's bounding sphere: the centre in x, y, z, with the radius
    // carried along in w.
    EXPECT_EQ(pos.x, 1.0f);
    EXPECT_EQ(pos.w, 4.0f);
    model->setPath("plain");
    EXPECT_STREQ(u.getName(), "plain");
  }
}

TEST(ModelUnit, LodMaskByDistanceOffsetAndForcedLevel) {
  std::unique_ptr<rModel> model = unitChainModel(1, 0);
  const s32 lod[2] = {100, 300};
  // The two distance limits are copied as raw bytes to the start of mHeaderExtra, and
  // setModelResource comes after the copy.
  std::memcpy(model->mHeaderExtra, lod, sizeof lod);
  uModel u;
  // Without a render system: offset 0 gives (1, 2), no length offsets.
  EXPECT_EQ(u.getLodMask(1000), 1) << "no model: never read";
  u.setModelResource(model.get());
  struct Case {
    s32 distance;
    s32 mask;
  };
  // Each limit belongs to the nearer level: up to 100 gives bit 0, up to 300 bit 1, and anything
  // beyond bit 2. A negative distance falls in the nearest level.
  for (const Case& c : {Case{100, 1}, Case{101, 2}, Case{300, 2}, Case{301, 4}, Case{-5, 1}}) {
    EXPECT_EQ(u.getLodMask(c.distance), c.mask) << c.distance;
  }
  // A forced value is returned as the mask itself, not used as a bit number: 2 gives 2, not 1 <<
  // 2. By distance alone 100000 would give 4.
  u.mRenderInfo.mLOD = 2;
  EXPECT_EQ(u.getLodMask(100000), 2);
  // Zero counts as forced too, unlike the constructed -1, and gives an empty mask.
  u.mRenderInfo.mLOD = 0;
  EXPECT_EQ(u.getLodMask(100000), 0);
  u.setModelResource(nullptr);
}

TEST(ModelUnit, MoveRunsShapeMotionJointsWorldInOrder) {
  UnitMoveProbe u;
  u.mDeltaTime = 0.5f;
  u.move();
  EXPECT_EQ(u.mSteps, "MLW");  // the shape's weight step comes first (its own test)
}

// The local matrix of a quaternion is the transpose of Eigen's rotation
// (points are rows here) and the columns of GLM's; setLocalMat gives the
// quaternion back up to sign, including half turns (trace -1).
TEST(ModelUnit, LocalMatrixMatchesEigenAndGlm) {
  std::mt19937 random(1801);
  std::vector<ZeQuaternion> quats;
  for (int i = 0; i < 200; ++i) quats.push_back(jointTestQuat(random));
  // With h the square root of one half, {h, h, 0, 0} is a unit quaternion for a half turn about a
  // diagonal axis. Its matrix diagonal is (0, 0, -1), a tie for the largest element, which
  // exercises the choice of component when converting back.
  const f32 h = std::sqrt(0.5f);
  for (const ZeQuaternion& half :
       {ZeQuaternion{1, 0, 0, 0}, ZeQuaternion{0, 1, 0, 0}, ZeQuaternion{0, 0, 1, 0},
        ZeQuaternion{h, h, 0, 0}, ZeQuaternion{0, h, -h, 0}, ZeQuaternion{h, 0, h, 0}})
    quats.push_back(half);
  for (const ZeQuaternion& q : quats) {
    uModel::Joint joint;
    joint.mQuat = q;
    joint.mTrans = ZeVector3(1.5f, -2.0f, 3.25f);
    joint.mScale = ZeVector3(2, 2, 2);  // not applied
    ZeMatrix m;
    joint.getLocalMat(&m);
    // Eigen and GLM constructors both take w first, while ZeQuaternion is written x, y, z, w.
    const Eigen::Matrix3d e = Eigen::Quaterniond(q.w, q.x, q.y, q.z).toRotationMatrix();
    const glm::mat3 g = glm::mat3_cast(glm::quat(q.w, q.x, q.y, q.z));
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(m[r][c], e(c, r), 1e-6);
        // GLM indexes the column first, so g[r][c] is the same element as e(c, r).
        EXPECT_NEAR(m[r][c], g[r][c], 1e-6);
      }
      EXPECT_EQ(m[r][3], 0.0f);
    }
    EXPECT_EQ(m[3], ZeVector4(1.5f, -2.0f, 3.25f, 1.0f));

    uModel::Joint back;
    back.mScale = ZeVector3(3, 3, 3);
    back.setLocalMat(m);
    const Eigen::Quaterniond ref{e};
    const glm::quat gref = glm::quat_cast(g);
    // q and -q are the same rotation, so the dot product decides the sign before components are
    // compared. If back were (0, 0, 0, -1) and ref (0, 0, 0, 1), the dot product is -1 and the
    // flipped w matches.
    const f32 sign = (back.mQuat.w * f32(ref.w()) + back.mQuat.x * f32(ref.x()) +
                      back.mQuat.y * f32(ref.y()) + back.mQuat.z * f32(ref.z())) < 0
                         ? -1.0f
                         : 1.0f;
    EXPECT_NEAR(back.mQuat.x * sign, ref.x(), 2e-6);
    EXPECT_NEAR(back.mQuat.y * sign, ref.y(), 2e-6);
    EXPECT_NEAR(back.mQuat.z * sign, ref.z(), 2e-6);
    EXPECT_NEAR(back.mQuat.w * sign, ref.w(), 2e-6);
    // GLM may pick the opposite sign from Eigen, so it needs a sign of its own.
    const f32 gsign =
        back.mQuat.w * gref.w + back.mQuat.x * gref.x + back.mQuat.y * gref.y + back.mQuat.z * gref.z < 0
            ? -1.0f
            : 1.0f;
    EXPECT_NEAR(back.mQuat.x * gsign, gref.x, 2e-6);
    EXPECT_NEAR(back.mQuat.w * gsign, gref.w, 2e-6);
    // setLocalMat replaces the translation but leaves the scale as it was set beforehand.
    EXPECT_EQ(back.mTrans, ZeVector3(1.5f, -2.0f, 3.25f));
    EXPECT_EQ(back.mScale, ZeVector3(3, 3, 3));
    if (q.w == 0.0f) {
      // With w = 0 the matrix elements mirrored across the diagonal are equal, so their
      // difference, which yields w, cancels exactly and needs no tolerance.
      EXPECT_EQ(back.mQuat.w, 0.0f) << "a half turn keeps w = 0";
      EXPECT_NEAR(back.mQuat.x * back.mQuat.x + back.mQuat.y * back.mQuat.y + back.mQuat.z * back.mQuat.z,
                  1.0f, 1e-6);
    }
  }
}

// Class records by name, and what their new-instance operations make.
TEST(ModelUnit, ClassRecordsAndTheirInstances) {
  struct Row {
    const char* name;
    const ZeDTI* parent;
  };
  for (const Row& r :
       {Row{"uModel", &uCoord::DTI}, Row{"uModel::Motion", &ZeObject::DTI},
        Row{"uModel::Joint", &ZeObject::DTI}, Row{"uModel::RenderInfo", &ZeObject::DTI},
        Row{"uModel::MaterialGroup", &ZeObjectGroup::DTI}, Row{"uModel::Constraint", &ZeObject::DTI}}) {
    const ZeDTI* dti = ZeDTI::findByName(r.name, &ZeObject::DTI);
    ASSERT_NE(dti, nullptr) << r.name;
    EXPECT_EQ(dti->getParent(), r.parent) << r.name;
  }
  // This class has a record that can be found by name, but no instance can be made through it.
  EXPECT_EQ(uModel::Constraint::DTI.newInstance(), nullptr);
  ZeObject* joint = uModel::Joint::DTI.newInstance();
  ASSERT_NE(joint, nullptr);
  // Joints made through the class record must sit on a 32-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(joint) % 32, 0u);
  delete joint;
  auto* info = static_cast<uModel::RenderInfo*>(uModel::RenderInfo::DTI.newInstance());
  ASSERT_NE(info, nullptr);
  // An instance made through the record belongs to no unit, so the owner is null, unlike the one
  // inside a uModel.
  EXPECT_EQ(info->mpOwner, nullptr);
  EXPECT_EQ(info->mZPrepassDist, 2000);
  EXPECT_EQ(info->mMotionBlurWait, 2);
  delete info;
  auto* group = static_cast<uModel::MaterialGroup*>(uModel::MaterialGroup::DTI.newInstance());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getCount(), 0u);
  delete group;
  auto* unit = static_cast<uModel*>(uModel::DTI.newInstance());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->getTransMode(), 0x27u);
  delete unit;
}
