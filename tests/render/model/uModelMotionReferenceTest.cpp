// The motion code against an independent numpy reference: two layers (one
// mirrored, half weight) of the script-written motion list, five updates with
// a loop wrap, compared in the unit's root motion, every joint's local pose
// and every joint's world matrix.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/render/model/uModelMotionTestSupport.h"

namespace {

// One 'j' line of the reference file: the joint's description and its starting rotation,
// translation and scale.
struct tRefJoint {
  tMotionJointDesc desc;
  ZeQuaternion q;
  ZeVector3 t, s;
};

// One 's' line: a layer's motion with the arguments for setMotion and the blend weight set after
// it.
struct tRefStart {
  u32 layer, motion;
  f32 frame, speed;
  u32 attr;
  f32 blend;
};

constexpr f32 kRefTolerance = 1e-5f;

TEST(MotionReference, TwoLayersMirroredAndBlendedMatchTheNumpyReference) {
  std::ifstream in(GW_MOTION_REF);
  ASSERT_TRUE(in) << GW_MOTION_REF;
  std::vector<tRefJoint> joints;
  std::vector<tRefStart> starts;
  ZeVector3 pos;
  ZeQuaternion quat;
  u32 updates = 0;
  std::vector<std::string> expected;
  std::string line;
  // The tag picks the layout of each line. Lines with any other tag are results and are stored
  // whole, to be parsed after the update they belong to.
  while (std::getline(in, line)) {
    std::istringstream s(line);
    char tag = 0;
    s >> tag;
    if (tag == 'j') {
      // Read as u32 because a stream takes a u8 for a single character; they are narrowed below.
      // The index is not used, so 'j' lines must stand in joint order.
      u32 index, no, parent, partner;
      tRefJoint j;
      s >> index >> no >> parent >> partner >> j.q.x >> j.q.y >> j.q.z >> j.q.w >> j.t.x >> j.t.y >> j.t.z >>
          j.s.x >> j.s.y >> j.s.z;
      j.desc = {u8(no), u8(parent), u8(partner)};
      joints.push_back(j);
    } else if (tag == 'u') {
      s >> pos.x >> pos.y >> pos.z >> quat.x >> quat.y >> quat.z >> quat.w;
    } else if (tag == 's') {
      tRefStart st;
      s >> st.layer >> st.motion >> st.frame >> st.speed >> st.attr >> st.blend;
      starts.push_back(st);
    } else if (tag == 'n') {
      s >> updates;
    } else {
      expected.push_back(line);
    }
    // Catches a short or blank line. For a result line only the tag has been read so far, and its
    // numbers are checked in the update loop.
    ASSERT_FALSE(s.fail()) << line;
  }
  ASSERT_EQ(joints.size(), 12u);
  ASSERT_EQ(updates, 5u);

  std::vector<tMotionJointDesc> descs;
  for (const tRefJoint& j : joints) descs.push_back(j.desc);
  tMotionRig rig(descs);
  ASSERT_NE(rig.addList(readFileBytes(GW_PY_MODEL_LMT)), nullptr);
  // Set before the first update, since joints without tracks keep the pose they have.
  for (u32 j = 0; j < joints.size(); ++j) {
    rig.joint(j).mQuat = joints[j].q;
    rig.joint(j).mTrans = joints[j].t;
    rig.joint(j).mScale = joints[j].s;
  }
  uModel& u = rig.unit;
  u.mPos = pos;
  u.mQuat = quat;
  for (const tRefStart& st : starts) {
    ASSERT_TRUE(u.setMotion(st.layer, st.motion, 0.0f, st.frame, st.speed, u16(st.attr)));
    // Must follow setMotion, which sets the layer's blend back to 1.
    u.mMotion[st.layer].mBlend = st.blend;
  }
  u.mBlendNum = 2;

  u32 checked = 0;
  size_t next = 0;
  for (u32 k = 0; k < updates; ++k) {
    SCOPED_TRACE(k);
    u.updateMotion();
    // The unit's own matrix is rebuilt from the position just moved, before the pass that works
    // out the joints' world matrices.
    u.uCoord::updateLocalMatrix();
    u.updateWorldMatrix();
    // next carries on from one update to the following one, so the results must be sorted by
    // update. A line out of order stops the walk, and the comparison with expected.size() at the
    // end fails.
    for (; next < expected.size(); ++next) {
      std::istringstream s(expected[next]);
      char tag = 0;
      u32 update = 0;
      s >> tag >> update;
      if (update != k) break;
      SCOPED_TRACE(expected[next]);
      // Room for the longest line: 'p' has 7 values, 'l' has 4 + 3 + 3 = 10 and a world matrix 4 *
      // 3 = 12.
      f32 v[12];
      if (tag == 'p') {
        for (u32 i = 0; i < 7; ++i) s >> v[i];
        ASSERT_FALSE(s.fail());
        EXPECT_MOTION_VEC3_NEAR(u.mPos, v[0], v[1], v[2], kRefTolerance);
        EXPECT_TRUE(tMotionSameRotation(u.mQuat, {v[3], v[4], v[5], v[6]}, kRefTolerance));
      } else {
        u32 j = 0;
        s >> j;
        for (u32 i = 0; i < (tag == 'l' ? 10u : 12u); ++i) s >> v[i];
        ASSERT_FALSE(s.fail());
        ASSERT_LT(j, joints.size());
        const uModel::Joint& joint = rig.joint(j);
        if (tag == 'l') {
          EXPECT_TRUE(tMotionSameRotation(joint.mQuat, {v[0], v[1], v[2], v[3]}, kRefTolerance));
          EXPECT_MOTION_VEC3_NEAR(joint.mTrans, v[4], v[5], v[6], kRefTolerance);
          EXPECT_MOTION_VEC3_NEAR(joint.mScale, v[7], v[8], v[9], kRefTolerance);
        } else {
          // The values run row by row without the fourth column: row 3, column 1 is v[10].
          for (u32 r = 0; r < 4; ++r)
            for (u32 c = 0; c < 3; ++c)
              EXPECT_NEAR(joint.mWorldMat[r][c], v[3 * r + c], kRefTolerance) << r << c;
        }
      }
      ++checked;
    }
  }
  EXPECT_EQ(next, expected.size());
  // Each update has one unit line and two lines per joint, 25 in all and 125 over five updates, so
  // a reference file with results left out cannot pass.
  EXPECT_EQ(checked, 5u * (1 + 2 * 12));
  // The walk looped once: its frame went round from 4.5 to 0.5.
  EXPECT_EQ(u.mMotion[0].mFrame, 1.25f);
}

}  // namespace
