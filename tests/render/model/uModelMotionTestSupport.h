// A model unit with a hand-made skeleton and its motion lists, for the motion
// layer tests: joints, the number map and the per-layer joint records are set
// up directly, so the motion code runs without a model resource. The rig
// takes everything back before the unit goes.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/memory/ZeAllocator.h"
#include "render/model/uModel.h"
#include "resource/rMotionList.h"
#include "tests/resource/cFileImageTestSupport.h"
#include "tools/formats/MotionWriter.h"

// Lets a test drive a unit's motion layers from plain data. The rig turns joint descriptions into
// a joint array and a number map, lends both to its unit and then sizes the layers. Motion lists
// are encoded by the track and motion helpers, loaded from those bytes and put into a slot of the
// unit. The joints, map and lists stay the rig's, so its destructor detaches them before the unit
// itself is destroyed.
struct tMotionJointDesc {
  u8 no;
  u8 parent;  // index, 255 = root
  u8 symmetry = 255;
  u8 type = 0;
};

class tMotionRig {
public:
  explicit tMotionRig(const std::vector<tMotionJointDesc>& joints) {
    for (u8& e : mMap) e = uModel::kNoJoint;
    mJointNum = u32(joints.size());
    // An empty description list still gets one element, while mJointNum stays 0.
    mpJoints = new uModel::Joint[mJointNum ? mJointNum : 1];
    for (u32 j = 0; j < mJointNum; ++j) {
      uModel::Joint& joint = mpJoints[j];
      joint.mNo = joints[j].no;
      joint.mParent = joints[j].parent;
      joint.mSymmetry = joints[j].symmetry;
      joint.mType = joints[j].type;
      // Maps number to index: a joint with number 7 at position 1 gives mMap[7] = 1. If a number
      // repeats, the later joint wins.
      mMap[joints[j].no] = u8(j);
    }
    unit.mJoint = mpJoints;
    unit.mJointNum = mJointNum;
    unit.mpJointNoMap = mMap;
    unit.setMotionLayerNum(unit.mBlendNum);
  }
  ~tMotionRig() {
    // Clears every slot, so lists a test set directly on the unit are dropped as well as those
    // from addList.
    for (u32 s = 0; s < uModel::kMotionListMax; ++s) unit.setMotionList(nullptr, s);
    for (rMotionList* list : mLists) list->release();
    for (uModel::Motion& m : unit.mMotion) {
      ZeAllocator::getSlot(ZeAllocator::kSlotUnit)->free(m.mpMotionJoint);
      m.mpMotionJoint = nullptr;
    }
    unit.mJoint = nullptr;
    unit.mJointNum = 0;
    // The unit is declared first and so destroyed last, after mMap; it must not keep pointing into
    // the rig.
    unit.mpJointNoMap = uModel::sNoJointMap;
    delete[] mpJoints;
  }
  // A copy would delete the same joints and release the same lists twice.
  tMotionRig(const tMotionRig&) = delete;
  tMotionRig& operator=(const tMotionRig&) = delete;

  // Loads the list and puts it into `slot`; null when the bytes are refused.
  rMotionList* addList(const std::vector<u8>& bytes, u32 slot = 0) {
    rMotionList* list = new rMotionList;
    if (!loadBytes(*list, bytes)) {
      list->release();
      return nullptr;
    }
    // The rig keeps the reference from new until its destructor, even if another list later takes
    // the slot.
    mLists.push_back(list);
    unit.setMotionList(list, slot);
    return list;
  }
  rMotionList* addMotions(const std::vector<std::optional<motionWriter::Motion>>& motions, u32 slot = 0) {
    return addList(motionWriter::buildLmt(motions), slot);
  }

  // Takes the position in the description list, not the joint number.
  uModel::Joint& joint(u32 j) { return mpJoints[j]; }

  uModel unit;

private:
  u8 mMap[256];
  u32 mJointNum = 0;
  uModel::Joint* mpJoints = nullptr;
  std::vector<rMotionList*> mLists;
};

// Key tracks for the tests' motions.
inline motionWriter::Track tMotionVectorTrack(u8 kind, u8 jointNo, const std::vector<ZeVector3>& keys,
                                              f32 weight = 1.0f, u8 jointType = 2) {
  motionWriter::Track t;
  t.format = 1;
  t.kind = kind;
  t.jointNo = jointNo;
  t.weight = weight;
  t.jointType = jointType;
  t.keys = motionWriter::encodeVectors(keys);
  // The first key doubles as the reference, so keys must not be empty.
  t.reference[0] = keys.front().x;
  t.reference[1] = keys.front().y;
  t.reference[2] = keys.front().z;
  return t;
}

inline motionWriter::Track tMotionQuatTrack(u8 kind, u8 jointNo, const std::vector<ZeQuaternion>& keys,
                                            f32 weight = 1.0f) {
  motionWriter::Track t;
  t.format = 3;
  t.kind = kind;
  t.jointNo = jointNo;
  t.weight = weight;
  t.keys = motionWriter::encodeQuatXyz(keys);
  t.reference[0] = keys.front().x;
  t.reference[1] = keys.front().y;
  t.reference[2] = keys.front().z;
  t.reference[3] = keys.front().w;
  return t;
}

inline motionWriter::Motion tMotionOf(u32 frames, s32 loop, std::vector<motionWriter::Track> tracks = {}) {
  motionWriter::Motion m;
  m.frameNum = frames;
  m.loopFrame = loop;
  m.tracks = std::move(tracks);
  return m;
}

inline ZeQuaternion tMotionAxisAngle(f32 x, f32 y, f32 z, f32 angle) {
  const f32 len = std::sqrt(x * x + y * y + z * z);
  // Dividing by the length accepts any nonzero axis: (0, 2, 0) with angle pi gives s = 0.5 and y =
  // 1.
  const f32 s = std::sin(angle * 0.5f) / len;
  return {x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// Evaluates v three times, so pass an expression without side effects.
#define EXPECT_MOTION_VEC3_NEAR(v, ex, ey, ez, tol) \
  do {                                              \
    EXPECT_NEAR((v).x, (ex), (tol));                \
    EXPECT_NEAR((v).y, (ey), (tol));                \
    EXPECT_NEAR((v).z, (ez), (tol));                \
  } while (0)

// Equal as rotations: q or -q.
inline ::testing::AssertionResult tMotionSameRotation(const ZeQuaternion& a, const ZeQuaternion& b, f32 tol) {
  const f32 d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // For a = (0, 0, 0, 1) and b = (0, 0, 0, -1) the dot product is -1, so b is negated and the two
  // match.
  const f32 s = d < 0.0f ? -1.0f : 1.0f;
  if (std::fabs(a.x - s * b.x) <= tol && std::fabs(a.y - s * b.y) <= tol && std::fabs(a.z - s * b.z) <= tol &&
      std::fabs(a.w - s * b.w) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}
