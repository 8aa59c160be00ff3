// The pose helpers of a character beside the same work written out with
// Eigen: the joint helper's two passes (64 twist and 32 combination records
// over 100 joints) and the look-at's update and apply (60 joints, the chain
// and both eyes turned). Both sides start every frame from the same pose and
// must end with the same joint matrices, checked before timing; both read
// the joints' local poses from their quaternions each frame, as a pose pass
// leaves them. The helpers must not allocate.
#include <benchmark/benchmark.h>

#include <Eigen/Geometry>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "core/unit/QuatOfRotation.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/cJointEx.h"
#include "render/resource/rModel.h"

// Adds nothing to uCharacter but its own type info; NeckWorld holds one by value as the character
// whose look-at is measured.
class tBenchCharacter : public uCharacter {
  ZE_DTI_DECLARE(tBenchCharacter)
};
ZE_DTI_DEFINE(tBenchCharacter, uCharacter, 0, 0)

namespace {

using Mat4 = Eigen::Matrix<f32, 4, 4, Eigen::RowMajor>;
using Mat3 = Eigen::Matrix<f32, 3, 3, Eigen::RowMajor>;
using Vec3 = Eigen::Matrix<f32, 1, 3>;

constexpr u32 kExJoints = 100, kTwists = 64, kCombis = 32;
constexpr u32 kNeckJoints = 60;
constexpr f32 kPi = 3.1415927f;

// Reads the sixteen floats in one run from the first row, so the four rows must lie next to each
// other; the result is a copy and stays valid when the source changes.
Mat4 toEigen(const ZeMatrix& m) { return Eigen::Map<const Mat4>(&m[0].x); }
// Eigen builds rotations for column vectors, while the matrices here act on row vectors, hence the
// transpose. A quarter turn about z gives a first row of (0, 1, 0), the place the x axis turns to.
Mat3 rowsOfQuat(const ZeQuaternion& q) {
  return Eigen::Quaternionf(q.w, q.x, q.y, q.z).toRotationMatrix().transpose();
}
// The translation sits in the last row, so a joint's world matrix is local * parent, in that
// order.
Mat4 localOf(const uModel::Joint& j) {
  Mat4 m = Mat4::Identity();
  m.topLeftCorner<3, 3>() = rowsOfQuat(j.mQuat);
  m.row(3) << j.mTrans.x, j.mTrans.y, j.mTrans.z, 1;
  return m;
}

// A tree of n joints numbered i (parents earlier), seeded poses, world matrices.
struct Skeleton {
  explicit Skeleton(u32 n, u32 seed) : joints(n) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<f32> angle(-0.8f, 0.8f), coord(-10.0f, 10.0f);
    // 255 marks a number with no joint; the loop below fills in the n that exist.
    for (u8& e : map) e = 255;
    for (u32 i = 0; i < n; ++i) {
      // Joints 1 to 7 each hang from the one before, which gives NeckWorld a straight line to take
      // its chain from. Later joints draw any earlier joint as parent, and the root's 255 means
      // none.
      joints[i].mParent = i == 0 ? 255 : u8(i < 8 ? i - 1 : std::uniform_int_distribution<u32>(0, i - 1)(random));
      joints[i].mNo = u8(i);
      map[i] = u8(i);
      // Each draw gets its own statement, so the order of the draws, and with it the seeded pose,
      // is fixed.
      const f32 ax = angle(random);
      const f32 ay = angle(random);
      const f32 az = angle(random);
      ZeMatrix r;
      ZeMatrix::makeEulerOrder(r, ZeMatrix::kOrderZXY, {ax, ay, az});
      joints[i].mQuat = quatOfRotationRows(r);
      const f32 tx = coord(random);
      const f32 ty = coord(random) + 10.0f;
      const f32 tz = coord(random);
      joints[i].mTrans = {tx, ty, tz};
    }
    for (u32 i = 0; i < n; ++i) {
      // One forward pass is enough because a parent's matrix is finished before its children need
      // it. The root's 255 is never below i, so its local matrix serves as its world matrix.
      const Mat4 w = joints[i].mParent < i ? Mat4(localOf(joints[i]) * toEigen(joints[joints[i].mParent].mWorldMat))
                                           : localOf(joints[i]);
      Eigen::Map<Mat4>(&joints[i].mWorldMat[0].x) = w;
    }
    pose.resize(n);
    for (u32 i = 0; i < n; ++i) pose[i] = joints[i].mWorldMat;
  }
  // The model only borrows: it points into this skeleton's vector and map, so the vector must not
  // be resized, nor the skeleton destroyed, before take() has cleared the pointers.
  void lend(uModel& model) {
    model.mJoint = joints.data();
    model.mJointNum = u32(joints.size());
    model.mpJointNoMap = map;
  }
  static void take(uModel& model) {
    model.mJoint = nullptr;
    model.mJointNum = 0;
    model.mpJointNoMap = uModel::sNoJointMap;
  }
  // Puts back the world matrices only; the local quaternions and translations are the input of
  // both sides and stay as they were seeded.
  void restore() {
    for (size_t i = 0; i < joints.size(); ++i) joints[i].mWorldMat = pose[i];
  }
  std::vector<uModel::Joint> joints;
  std::vector<ZeMatrix> pose;
  u8 map[256];
};

// Rotation entries may differ by 1e-4 each. The position's tolerance grows with its distance from
// the origin, since float error does too: 50 units out allows 0.005, and anything within 1 unit
// allows 1e-4.
bool close(const ZeMatrix& a, const Mat4& b) {
  const Mat4 d = toEigen(a) - b;
  const f32 scale = std::max(1.0f, b.row(3).norm());
  return d.topLeftCorner<3, 3>().cwiseAbs().maxCoeff() < 1e-4f && d.row(3).norm() < 1e-4f * scale;
}

// ---- Joint helper

struct JointExWorld {
  JointExWorld() : skeleton(kExJoints, 5) {
    skeleton.lend(model);
    std::mt19937 random(9);
    // Starts at 1 so that the root is never picked: eigenFrame() indexes eigenWorld by the joint's
    // parent, and the root's 255 would lie beyond the 100 entries.
    std::uniform_int_distribution<s32> joint(1, kExJoints - 1), axis(0, 2);
    std::uniform_real_distribution<f32> share(0.0f, 1.0f), degrees(0.0f, 120.0f);
    for (u32 i = 0; i < kTwists; ++i) {
      auto* e = new cJointTwist;
      e->Jnt = joint(random);
      e->Ref = joint(random);
      e->Axis = axis(random);
      e->Pct = share(random);
      // Drawn even when the record ends up with -1, so that the draws after it do not depend on
      // which records have a DecJnt. Every fourth record, 16 of the 64, goes without.
      const s32 dec = joint(random);
      e->DecJnt = i % 4 == 0 ? -1 : dec;
      e->DecAxis = axis(random);
      e->DecAng0 = degrees(random);
      e->DecAng1 = degrees(random);
      resource->add(rJointEx::kRowTwist, e);
    }
    for (u32 i = 0; i < kCombis; ++i) {
      auto* e = new cJointCombi;
      e->Jnt = joint(random);
      e->RefA = joint(random);
      e->RefB = joint(random);
      e->PctA = share(random);
      resource->add(rJointEx::kRowCombi, e);
    }
    helper.setModel(&model);
    helper.setResource(resource);
    for (const ZeMatrix& m : skeleton.pose) eigenPose.push_back(toEigen(m));
    eigenWorld = eigenPose;
    // One remembered angle per twist record, kept from frame to frame and starting at zero.
    eigenWork.assign(kTwists, 0.0f);
  }
  // The helper lets go of the resource before it is released, and the model gives back the
  // borrowed joints before the members are destroyed.
  ~JointExWorld() {
    helper.setResource(nullptr);
    resource->release();
    Skeleton::take(model);
  }
  void frame() {
    skeleton.restore();
    helper.update();
  }
  // The two passes with Eigen's types: the joint numbers are the indices here.
  void eigenFrame() {
    // Joints that no record names keep this starting pose. The sizes match, so the copy reuses the
    // storage.
    eigenWorld = eigenPose;
    for (u32 i = 0; i < kTwists; ++i) {
      const cJointTwist& e = *resource->getTwist(i);
      // w is how much of the twist is taken away: 0 leaves all of it, 1 none. Without a DecJnt it
      // stays 0.
      f32 w = 0.0f;
      if (e.DecJnt != -1) {
        const Vec3 a = Vec3::Unit(e.DecAxis);
        // This row of the local rotation is where the joint's own axis has turned to, so its angle
        // to the unturned axis is the bend, here in degrees.
        const Vec3 v = rowsOfQuat(skeleton.joints[u32(e.DecJnt)].mQuat).row(e.DecAxis);
        const f32 bend = std::acos(std::clamp(a.dot(v) / v.norm(), -1.0f, 1.0f)) * 57.295776f;
        const f32 a0 = e.DecAng0, a1 = e.DecAng1;
        // The ramp works in both directions: from 30 to 90 a bend of 60 gives 30/60 = 0.5, and
        // from 90 to 30 it gives -30/-60 = 0.5. Equal ends become a plain step, which keeps the
        // division away from zero.
        w = a0 < a1 ? (bend < a0 ? 0 : bend > a1 ? 1 : (bend - a0) / (a1 - a0))
                    : (bend > a0 ? 0 : (bend < a1 || a0 == a1) ? 1 : (bend - a0) / (a1 - a0));
      }
      // The twist axis and the two that follow it in cyclic order; axis 2 gives 2, 0, 1.
      const int ia = e.Axis == 1 ? 1 : e.Axis == 2 ? 2 : 0, ib = (ia + 1) % 3, ic = (ia + 2) % 3;
      const Mat3 m = rowsOfQuat(skeleton.joints[u32(e.Ref)].mQuat);
      const Vec3 turnedA = m.row(ia), turnedC = m.row(ic);
      // Crossing the turned axis with the fixed second axis gives the direction the third axis
      // would have without twist. With no rotation and axis 0 that is x cross y = z, the third
      // axis itself, so the angle is 0.
      const Vec3 ref = turnedA.cross(Vec3::Unit(ib));
      f32 f = std::acos(std::clamp(ref.dot(turnedC) / (ref.norm() * turnedC.norm()), -1.0f, 1.0f));
      f32& p = eigenWork[i];
      // acos gives no sign, so the side of the turned axis decides it. The remembered angle then
      // keeps the result continuous across the half turn: after -170 degrees, a new +175 becomes
      // -185 rather than jumping. The memory is left alone when that happens, so it stays within a
      // half turn.
      if (ref.cross(turnedC).dot(turnedA) >= 0) {
        if (p < -kPi / 2) f -= 2 * kPi; else p = f;
      } else {
        f = -f;
        if (p > kPi / 2) f += 2 * kPi; else p = f;
      }
      Mat4 rot = Mat4::Identity();
      rot.topLeftCorner<3, 3>() = Eigen::AngleAxisf((1 - w) * e.Pct * f, Eigen::Vector3f::Unit(ia)).toRotationMatrix().transpose();
      const u32 j = u32(e.Jnt);
      // The twist comes first in the product, so it turns the joint about its own axis before the
      // local pose applies. The parent's matrix may already hold an earlier record's twist, so the
      // records must run in order; children are not recomputed here.
      eigenWorld[j] = rot * localOf(skeleton.joints[j]) * eigenWorld[skeleton.joints[j].mParent];
    }
    for (u32 i = 0; i < kCombis; ++i) {
      const cJointCombi& e = *resource->getCombi(i);
      // Reads the matrices the twist pass has just written, so this loop has to come second.
      // Eigen's quaternion wants the column form, hence the transposes here and back again below.
      const Eigen::Quaternionf qa(Mat3(eigenWorld[u32(e.RefA)].topLeftCorner<3, 3>().transpose()));
      const Eigen::Quaternionf qb(Mat3(eigenWorld[u32(e.RefB)].topLeftCorner<3, 3>().transpose()));
      // Goes from B towards A: a PctA of 1 gives RefA's rotation and 0 gives RefB's. The joint's
      // position row is kept.
      eigenWorld[u32(e.Jnt)].topLeftCorner<3, 3>() = qb.slerp(e.PctA, qa).toRotationMatrix().transpose();
    }
  }
  bool agree() {
    frame();
    eigenFrame();
    for (u32 i = 0; i < kExJoints; ++i)
      if (!close(skeleton.joints[i].mWorldMat, eigenWorld[i])) return false;
    return true;
  }

  rModel modelResource;
  Skeleton skeleton;
  uModel model;
  rJointEx* resource = new rJointEx;
  cJointEx helper;
  std::vector<Mat4> eigenPose, eigenWorld;
  std::vector<f32> eigenWork;
};

// ---- Look-at

struct NeckWorld {
  static constexpr u32 kChain[4] = {3, 4, 5, 6};  // a spine chain (the first joints are a line)
  static constexpr u32 kEyes[2] = {40, 41};
  NeckWorld() : skeleton(kNeckJoints, 7) {
    // Both eyes hang from the last chain joint and so follow the head. Its number is below theirs,
    // so parents still come first.
    skeleton.joints[kEyes[0]].mParent = u8(kChain[3]);
    skeleton.joints[kEyes[1]].mParent = u8(kChain[3]);
    skeleton.lend(owner);
    modelResource.setPath("bench_neck");
    owner.mpModel = &modelResource;
    owner.mDeltaTime = 1.0f;
    ZeMatrix::makeEulerOrder(owner.mWorldMat, ZeMatrix::kOrderZXY, {0.1f, 0.4f, -0.05f});
    owner.mWorldMat[3] = {30, 0, -20, 1};
    // The skeleton was built with its root at the origin; this places it under the owner's matrix.
    // The saved pose is then taken again, since both sides measure from the head in it.
    owner.updateJointMatrices();
    for (u32 i = 0; i < kNeckJoints; ++i) skeleton.pose[i] = skeleton.joints[i].mWorldMat;
    neck.setup(&owner, kChain[0], kChain[1], kChain[2], kChain[3], kEyes[0], kEyes[1]);
    neck.FORCE_ENABLE = true;
    const ZeVector4 head = skeleton.joints[kChain[3]].mWorldMat[3];
    // The target is sqrt(150² + 40² + 400²), about 429 units, from the head's starting place.
    neck.TARGET_WORLD_POS = {head.x + 150, head.y + 40, head.z + 400};
    eigenWorld.resize(kNeckJoints);
  }
  ~NeckWorld() {
    // The owner points at the model resource and the skeleton's joints, both members of this
    // struct, so both links are cut before any member is destroyed.
    owner.mpModel = nullptr;
    Skeleton::take(owner);
  }
  // Every frame from the same start: the look angles and the head the
  // update measures from (the apply rebuilds every joint from its pose).
  void frame() {
    skeleton.joints[kChain[3]].mWorldMat = skeleton.pose[kChain[3]];
    // Without this reset each frame would start from the angles the last one reached, and the two
    // sides would no longer do the same step.
    neck.OffsetAngle = {0.05f, -0.1f, 0};
    if (neck.update()) neck.apply();
  }
  // Update and apply with Eigen's types, from the same start.
  void eigenFrame() {
    const Vec3 target(neck.TARGET_WORLD_POS.x, neck.TARGET_WORLD_POS.y, neck.TARGET_WORLD_POS.z);
    const Mat4 head = toEigen(skeleton.pose[kChain[3]]);
    const ZeVector3 b = owner.getAngle();
    const Eigen::Quaternionf q = Eigen::AngleAxisf(b.z, Eigen::Vector3f::UnitZ()) *
                                 Eigen::AngleAxisf(b.y, Eigen::Vector3f::UnitY()) *
                                 Eigen::AngleAxisf(b.x, Eigen::Vector3f::UnitX());
    // A row vector times the column-form rotation is turned by the inverse, which brings the
    // direction into the owner's own axes.
    const Vec3 l = (target - Vec3(head.row(3).head<3>())) * q.toRotationMatrix();
    const f32 yaw = std::atan2(l.x(), l.z());
    // The second argument is the distance in the x-z plane, and upward is negative. A local
    // direction of (150, 40, 400) gives a yaw of about 0.359 and a pitch of about -0.093.
    const f32 pitch = -std::atan2(l.y(), l.z() * std::cos(yaw) + l.x() * std::sin(yaw));
    const f32 d = (target - Vec3(head.row(3).head<3>())).norm();
    const f32 rate = d < neck.mRangeNear ? neck.FastRate
                     : d > neck.mRangeFar ? neck.SlowRate
                                          : neck.FastRate + (neck.SlowRate - neck.FastRate) * (d - neck.mRangeNear) /
                                                                (neck.mRangeFar - neck.mRangeNear);
    // The step from the start angles.
    const f32 sp = neck.mPitchStep * kPi / 180 * rate, sy = 30.0f * kPi / 180 * rate;
    Vec3 offset(0.05f, -0.1f, 0);
    // The goal is held to one step from the start angle and the start is taken off again, leaving
    // a signed change. Its sign then picks which eye limit scales it: negative uses mEyeLimitUp,
    // otherwise mEyeLimitBottom.
    const f32 tp = std::clamp(pitch, offset.x() - sp, offset.x() + sp) - offset.x();
    const f32 ty = std::clamp(yaw, offset.y() - sy, offset.y() + sy) - offset.y();
    const f32 p = cNeck::EyeLimitPct;
    offset.x() += (1 - p) * (p / (tp < 0 ? neck.mEyeLimitUp.x : neck.mEyeLimitBottom.x)) * tp * sp;
    offset.y() += (1 - p) * (p / (ty < 0 ? neck.mEyeLimitUp.y : neck.mEyeLimitBottom.y)) * ty * sy;
    const Mat4 o = toEigen(owner.mWorldMat);
    const Mat4 oInverse = o.inverse();
    Mat4 turn[4];
    for (u32 s = 0; s < 4; ++s) {
      // The first two slots get no turn and the last two 0.25 * 2 = half each, so down the chain
      // the head ends up with the whole offset.
      const Vec3 angle = offset * 0.25f * (s < 2 ? 0.0f : 2.0f);
      Mat4 r = Mat4::Identity();
      r.topLeftCorner<3, 3>() = (Eigen::AngleAxisf(angle.y(), Eigen::Vector3f::UnitY()) *
                                 Eigen::AngleAxisf(angle.x(), Eigen::Vector3f::UnitX()) *
                                 Eigen::AngleAxisf(angle.z(), Eigen::Vector3f::UnitZ()))
                                    .toRotationMatrix()
                                    .transpose();
      // Into the owner's space, turn, and back out: the turn is about the owner's axes, whichever
      // way the character faces in the world.
      turn[s] = oInverse * r * o;
    }
    // The joint pass, turning the slots as it goes.
    for (u32 i = 0; i < kNeckJoints; ++i) {
      const u8 parent = skeleton.joints[i].mParent;
      eigenWorld[i] = localOf(skeleton.joints[i]) * (parent < i ? eigenWorld[parent] : o);
      for (u32 s = 0; s < 4; ++s)
        if (kChain[s] == i) {
          // The turn would also swing the joint around the owner's origin, so its position is put
          // back. Later joints build on the turned matrix and inherit the turn.
          const Eigen::Matrix<f32, 1, 4> position = eigenWorld[i].row(3);
          eigenWorld[i] = eigenWorld[i] * turn[s];
          eigenWorld[i].row(3) = position;
        }
      if (i == kEyes[0] || i == kEyes[1]) {
        const Mat4& e = eigenWorld[i];
        // Multiplying by the transposed rows brings the target into the eye's own axes, with the
        // head's turn already included.
        const Vec3 el = (target - Vec3(e.row(3).head<3>())) * e.topLeftCorner<3, 3>().transpose();
        const f32 eyeYaw = std::atan2(el.x(), el.z());
        const f32 eyePitch = -std::atan2(el.y(), el.z() * std::cos(eyeYaw) + el.x() * std::sin(eyeYaw));
        Mat4 eye = Mat4::Identity();
        // The clamped look angles replace the eye's local rotation rather than adding to it; only
        // its local translation is kept before the parent's matrix is applied again.
        eye.topLeftCorner<3, 3>() =
            (Eigen::AngleAxisf(std::clamp(eyeYaw, -neck.mEyeLimitUp.y, neck.mEyeLimitBottom.y), Eigen::Vector3f::UnitY()) *
             Eigen::AngleAxisf(std::clamp(eyePitch, -neck.mEyeLimitUp.x, neck.mEyeLimitBottom.x), Eigen::Vector3f::UnitX()))
                .toRotationMatrix()
                .transpose();
        const ZeVector3& t = skeleton.joints[i].mTrans;
        eye.row(3) << t.x, t.y, t.z, 1;
        eigenWorld[i] = eye * eigenWorld[parent];
      }
    }
  }
  bool agree() {
    frame();
    eigenFrame();
    for (u32 i = 0; i < kNeckJoints; ++i)
      if (!close(skeleton.joints[i].mWorldMat, eigenWorld[i])) {
        std::fprintf(stderr, "look-at joint %u differs\n", i);
        return false;
      }
    return true;
  }

  rModel modelResource;
  Skeleton skeleton;
  tBenchCharacter owner;
  cNeck neck;
  std::vector<Mat4> eigenWorld;
};

// Benchmark functions receive nothing but their State, so the worlds reach them through these
// pointers, which main() sets before anything runs.
JointExWorld* gJointEx = nullptr;
NeckWorld* gNeck = nullptr;

template <class World, void (World::*Frame)()>
void runFrames(benchmark::State& state, World* world, bool countAllocations) {
  (world->*Frame)();
  const u64 before = benchHeapAllocations();
  for (auto _ : state) {
    (world->*Frame)();
    // Makes the compiler treat the joint matrices as read, so the frame's writes cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
  // The total is divided by the iterations, so even one allocation in 1000 frames still shows, as
  // 0.001.
  if (countAllocations)
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(benchHeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

void BM_JointExUpdate(benchmark::State& state) { runFrames<JointExWorld, &JointExWorld::frame>(state, gJointEx, true); }
void BM_JointExEigen(benchmark::State& state) {
  runFrames<JointExWorld, &JointExWorld::eigenFrame>(state, gJointEx, false);
}
void BM_NeckUpdateApply(benchmark::State& state) { runFrames<NeckWorld, &NeckWorld::frame>(state, gNeck, true); }
void BM_NeckEigen(benchmark::State& state) { runFrames<NeckWorld, &NeckWorld::eigenFrame>(state, gNeck, false); }
BENCHMARK(BM_JointExUpdate);
BENCHMARK(BM_JointExEigen);
BENCHMARK(BM_NeckUpdateApply);
BENCHMARK(BM_NeckEigen);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Both worlds live on this stack frame and outlast the benchmark run that uses them through the
  // pointers.
  JointExWorld jointEx;
  NeckWorld neck;
  gJointEx = &jointEx;
  gNeck = &neck;
  // A mismatch ends the program with 1 before any timing, since speeds of two different results
  // could not be compared.
  if (!jointEx.agree()) {
    std::fprintf(stderr, "the joint helper and the Eigen passes differ\n");
    return 1;
  }
  if (!neck.agree()) {
    std::fprintf(stderr, "the look-at and the Eigen pass differ\n");
    return 1;
  }
  return runBenchmarksWithRatios(
      {{"BM_JointExUpdate", "BM_JointExEigen", 1.0, "joint helper passes (64 twist, 32 combination, 100 joints) vs Eigen"},
       {"BM_NeckUpdateApply", "BM_NeckEigen", 1.0, "look-at update and apply (60 joints) vs Eigen"}},
      {{"BM_JointExUpdate", "allocs_per_frame", 0, "heap allocations per joint helper frame"},
       {"BM_NeckUpdateApply", "allocs_per_frame", 0, "heap allocations per look-at frame"}});
}
