// The joint animator: binding, the pose capture and the write-back.
#include "render/chain/uJointAnimator.h"

#include <cmath>
#include <cstring>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"

// Takes the world matrices of a bound model's joints into pose and output records and later writes
// the output matrices back to the same joints. bind sizes the buffers by the model's joint count,
// capture fills them and apply hands the outputs back. The last two are tied by mbPoseValid: apply
// does nothing until a capture has finished, and freeing the buffers clears the flag.
ZE_DTI_DEFINE_NOINSTANCE(uJointAnimator, cUnit, 1, 0)

namespace {

ZeAllocator* animatorHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

template <class T>
T* animatorArray(u32 n) {
  void* p = animatorHeap()->alloc(u32(n * sizeof(T)), 16);
  if (!p) return nullptr;
  T* a = static_cast<T*>(p);
  // Placement new runs the default member initializers, so a Pose starts with scale 1. freeBuffers
  // releases the memory without running destructors, so T must own nothing.
  for (u32 i = 0; i < n; ++i) ::new (&a[i]) T;
  return a;
}

f32 rowLength(const ZeVector4& r) { return std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w); }

}  // namespace

uJointAnimator::~uJointAnimator() { bind(nullptr); }

void uJointAnimator::freeBuffers() {
  for (void** p : {reinterpret_cast<void**>(&mpPose), reinterpret_cast<void**>(&mpOutput),
                   reinterpret_cast<void**>(&mpBindFirst), reinterpret_cast<void**>(&mpBindSecond)}) {
    animatorHeap()->free(*p);
    *p = nullptr;
  }
  mbPoseValid = false;
}

bool uJointAnimator::bind(uModel* target) {
  mpTargetModel = target;
  freeBuffers();
  // Every entry becomes 255, and with mJointNum at 0 both lookups return null until a bind
  // succeeds.
  std::memset(mJointMap, 0xFF, sizeof mJointMap);
  mJointNum = 0;
  if (!target || target->mJointNum == 0) return target != nullptr;
  const u32 n = target->mJointNum;
  mpPose = animatorArray<Pose>(n);
  mpOutput = animatorArray<Pose>(n);
  mpBindFirst = animatorArray<ZeMatrix>(n);
  mpBindSecond = animatorArray<ZeMatrix>(n);
  if (!mpPose || !mpOutput || !mpBindFirst || !mpBindSecond) {
    freeBuffers();
    return false;
  }
  // Set only once all four arrays exist, so the loops and lookups bounded by this count never
  // index a null array.
  mJointNum = n;
  std::memcpy(mJointMap, target->mpJointNoMap, sizeof mJointMap);
  for (u32 i = 0; i < n; ++i) {
    mpBindFirst[i] = rModel::getJointLocalMatrix(target, i);
    mpBindSecond[i] = rModel::getJointBaseMatrix(target, i);
  }
  return true;
}

void uJointAnimator::capture() {
  mbPoseValid = false;
  uModel* target = mpTargetModel.get();
  if (!target) return;
  bool scaled = false;
  for (const uModel::Motion& layer : target->mMotion) scaled = scaled || (layer.mAttr & kLayerScale);
  if (!target->isAlive()) return;
  // The target may have been rebound since: only joints both sides have.
  const u32 n = mJointNum < target->mJointNum ? mJointNum : target->mJointNum;
  for (u32 i = 0; i < n; ++i) {
    const uModel::Joint& joint = target->mJoint[i];
    Pose& pose = mpPose[i];
    joint.getWorldMat(&pose.mWorldMat);
    // The output starts as the captured matrix, so apply writes a joint back as captured if nobody
    // changes its record.
    mpOutput[i].mWorldMat = pose.mWorldMat;
    const ZeMatrix& m = pose.mWorldMat;
    pose.mScale = scaled ? ZeVector3(rowLength(m[0]), rowLength(m[1]), rowLength(m[2])) : ZeVector3(1, 1, 1);
    pose.mQuat = joint.mQuat;
    pose.mTrans = joint.mTrans;
  }
  mbPoseValid = true;
}

void uJointAnimator::apply() {
  uModel* target = mpTargetModel.get();
  if (!mbPoseValid || !target) return;
  const u32 n = mJointNum < target->mJointNum ? mJointNum : target->mJointNum;
  for (u32 i = 0; i < n; ++i) target->mJoint[i].setWorldMat(mpOutput[i].mWorldMat);
}

const uJointAnimator::Pose* uJointAnimator::getPose(u32 jointNo) const {
  // Numbers from 256 up would overrun the map and are treated as 255, the unmapped entry.
  const u8 i = jointNo < 256 ? mJointMap[jointNo] : u8(255);
  return i < mJointNum ? &mpPose[i] : nullptr;
}

uJointAnimator::Pose* uJointAnimator::getOutput(u32 jointNo) {
  const u8 i = jointNo < 256 ? mJointMap[jointNo] : u8(255);
  return i < mJointNum ? &mpOutput[i] : nullptr;
}
