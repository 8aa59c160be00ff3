// World matrices of the model unit: the unit's world matrix and its class
// for the culling code, every joint's world matrix from its local pose (with
// the parent's scale carried along the child's own axes when a layer scales),
// the joint-matrix query of attached units, the shape-map binding of the draw
// paths, and the pose save that carries a pose across a model change.
#include <cmath>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "render/model/uModel.h"
#include "render/shader/sShader.h"

namespace mworld {

// Row lengths below this are not divided by.
constexpr f32 kNormalizeMin = 1.1920929e-7f;
// The layer's bound motion has a scale track.
constexpr u16 kAttrScaleTrack = 0x0040;
// Layer state bits the pose save sets: capture at the next bind, keep the
// root reference at the next bind.
constexpr u16 kStateCapture = 0x0008;
constexpr u16 kStateKeepRoot = 0x0010;
// Matrix class bits of the cull word.
constexpr u32 kClassRotated = 0x300;
constexpr u32 kClassTranslated = 0x400;
constexpr u32 kCullLevelMask = 0xFF;

// One joint slot of one layer in the pose save buffer.
struct alignas(32) PoseRecord {
  ZeQuaternion mQuat;
  ZeVector3 mTrans;
  ZeVector3 mScale;
  ZeQuaternion mInterQuat;
  ZeVector3 mInterTrans;
  ZeVector3 mInterScale;
  u32 mNo;
};
constexpr u32 kEmptyRecord = 255;

// Rows of the rotation matrix of q (row-vector convention).
void rotationRows(const ZeQuaternion& q, ZeVector4 r[3]) {
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  r[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0};
  r[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0};
  r[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0};
}

// Row vector v (four components) times m.
ZeVector4 rowTimes(const ZeVector4& v, const ZeMatrix& m) {
  ZeVector4 o;
  for (int c = 0; c < 4; ++c) o[c] = v.x * m[0][c] + v.y * m[1][c] + v.z * m[2][c] + v.w * m[3][c];
  return o;
}

// [rows | t] x P.
void localTimesParent(const ZeVector4 rows[3], const ZeVector3& t, const ZeMatrix& p, ZeMatrix* out) {
  for (int k = 0; k < 3; ++k) (*out)[k] = rowTimes(rows[k], p);
  (*out)[3] = rowTimes({t.x, t.y, t.z, 1.0f}, p);
}

// The parent's scale applied along the child's own axes: row k of the
// result is s_k L_k (row k of R) x N, with L_k and N the lengths and the
// normalised first three rows of the parent matrix.
void scaledChild(const ZeVector4 r[3], const ZeVector3& t, const ZeVector3& s, const ZeMatrix& p, ZeMatrix* out) {
  ZeVector4 n[3];
  f32 len[3];
  for (int k = 0; k < 3; ++k) {
    const ZeVector4& row = p[k];
    len[k] = std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z + row.w * row.w);
    n[k] = row;
    if (len[k] >= kNormalizeMin)
      for (int c = 0; c < 4; ++c) n[k][c] = row[c] / len[k];
  }
  for (int k = 0; k < 3; ++k) {
    const f32 f = s[k] * len[k];
    for (int c = 0; c < 4; ++c) (*out)[k][c] = f * (r[k].x * n[0][c] + r[k].y * n[1][c] + r[k].z * n[2][c]);
  }
  for (int c = 0; c < 4; ++c)
    (*out)[3][c] = t.x * len[0] * n[0][c] + t.y * len[1] * n[1][c] + t.z * len[2] * n[2][c] + p[3][c];
}

u32 matrixClass(const ZeMatrix& m) {
  const ZeMatrix id;
  bool upper = true;
  for (int r = 0; r < 3; ++r) upper = upper && m[r] == id[r];
  if (!upper) return kClassRotated;
  return m[3] == id[3] ? 0 : kClassTranslated;
}

}  // namespace mworld

void uModel::updateWorldMatrix() {
  mPrevWorldMat = mWorldMat;
  if (!isDraw()) mRenderInfo.mMotionBlurWait = 2;
  uCoord::updateWorldMatrix();
  u32 attr = 0;
  const u32 layers = mBlendNum < kLayerMax ? mBlendNum : kLayerMax;
  for (u32 k = 0; k < layers; ++k) attr |= mMotion[k].mAttr;
  const bool scaleMode = attr & mworld::kAttrScaleTrack;
  for (u32 i = 0; i < mJointNum; ++i) {
    Joint& joint = mJoint[i];
    // A parent later in the array gives the matrix of the previous update.
    const bool root = joint.mParent >= mJointNum;
    const ZeMatrix& parent = root ? mWorldMat : mJoint[joint.mParent].mWorldMat;
    ZeVector4 r[3];
    mworld::rotationRows(joint.mQuat, r);
    if (scaleMode && !root) {
      mworld::scaledChild(r, joint.mTrans, joint.mScale, parent, &joint.mWorldMat);
    } else {
      if (scaleMode)
        for (int k = 0; k < 3; ++k)
          for (int c = 0; c < 3; ++c) r[k][c] *= joint.mScale[k];
      mworld::localTimesParent(r, joint.mTrans, parent, &joint.mWorldMat);
    }
    if (joint.mpConstraint) joint.mpConstraint->apply(&joint, this);
  }
  u32 cls = mworld::matrixClass(mWorldMat);
  if (scaleMode && mJointNum > 0) cls |= mworld::kClassRotated;
  mRenderInfo.mVFCullLevel = (mRenderInfo.mVFCullLevel & mworld::kCullLevelMask) | cls;
  updateBounds();
}

const ZeMatrix& uModel::getJointMatrix(s32 no) {
  if (no < 0) return mWorldMat;
  const u8 index = mpJointNoMap[u32(no) & 0xFF];
  return index < mJointNum ? mJoint[index].mWorldMat : mWorldMat;
}

// Shape targets come with the shape resources of the shape blending; until a
// model has one, both maps are the shader system's default map, and this
// shader system has none.
void uModel::setPrimShapeMaps(cTrans* context, const void*) {
  if (!context) return;
  context->setTexture(QdSamplerShapeMap, static_cast<cTrans::TextureBase*>(nullptr));
  context->setTexture(QdSamplerPrevShapeMap, static_cast<cTrans::TextureBase*>(nullptr));
}

void* uModel::allocPoseSave(s32 jointNum, s32 layerNum) {
  if (mpPoseSave || jointNum < 0 || layerNum < 0) return nullptr;
  if (layerNum > s32(kLayerMax)) layerNum = kLayerMax;
  const u64 bytes = u64(jointNum) * u64(layerNum) * sizeof(mworld::PoseRecord);
  if (bytes > 0xFFFFFFF0u) return nullptr;
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  void* block = heap ? heap->alloc(bytes ? u32(bytes) : u32(sizeof(mworld::PoseRecord)), alignof(mworld::PoseRecord)) : nullptr;
  if (!block) return nullptr;
  auto* records = static_cast<mworld::PoseRecord*>(block);
  for (u64 i = 0, n = u64(jointNum) * u64(layerNum); i < n; ++i) {
    new (&records[i]) mworld::PoseRecord{};
    records[i].mNo = mworld::kEmptyRecord;
  }
  mpPoseSave = block;
  mPoseSaveJointNum = jointNum;
  mPoseSaveLayerNum = layerNum;
  return block;
}

void uModel::savePose() {
  auto* records = static_cast<mworld::PoseRecord*>(mpPoseSave);
  if (!records) return;
  for (s32 l = 0; l < mPoseSaveLayerNum; ++l) {
    Motion& layer = mMotion[l];
    if (!(layer.mState & mworld::kStateCapture)) layer.mState |= mworld::kStateKeepRoot;
    for (s32 j = 0; j < mPoseSaveJointNum; ++j) {
      mworld::PoseRecord& rec = records[l * mPoseSaveJointNum + j];
      if (u32(j) >= mJointNum) {
        rec.mNo = mworld::kEmptyRecord;
        continue;
      }
      const Joint& joint = mJoint[j];
      rec.mNo = joint.mNo;
      if (l == 0) {
        rec.mQuat = joint.mQuat;
        rec.mTrans = joint.mTrans;
        rec.mScale = joint.mScale;
      }
      // A layer without per-joint records has no captured pose to keep.
      if (!layer.mpMotionJoint) continue;
      const MotionJoint& mj = layer.mpMotionJoint[j];
      rec.mInterQuat = mj.mInterQuat;
      rec.mInterTrans = mj.mInterTrans;
      rec.mInterScale = mj.mInterScale;
    }
  }
}

void uModel::restorePose() {
  const auto* records = static_cast<const mworld::PoseRecord*>(mpPoseSave);
  if (!records) return;
  for (s32 l = 0; l < mPoseSaveLayerNum; ++l) {
    MotionJoint* mjs = mMotion[l].mpMotionJoint;
    if (mjs)
      for (u32 j = 0; j < mJointNum; ++j) {
        mjs[j].mInterQuat = mJoint[j].mQuat;
        mjs[j].mInterTrans = mJoint[j].mTrans;
        mjs[j].mInterScale = mJoint[j].mScale;
      }
    for (s32 j = 0; j < mPoseSaveJointNum; ++j) {
      const mworld::PoseRecord& rec = records[l * mPoseSaveJointNum + j];
      if (rec.mNo == mworld::kEmptyRecord) continue;
      const u8 index = mpJointNoMap[rec.mNo & 0xFF];
      if (index >= mJointNum) continue;
      if (l == 0) {
        Joint& joint = mJoint[index];
        joint.mQuat = rec.mQuat;
        joint.mTrans = rec.mTrans;
        joint.mScale = rec.mScale;
      }
      if (!mjs) continue;
      mjs[index].mInterQuat = rec.mInterQuat;
      mjs[index].mInterTrans = rec.mInterTrans;
      mjs[index].mInterScale = rec.mInterScale;
    }
  }
}

void uModel::freePoseSave() {
  if (!mpPoseSave) return;
  ZeAllocator* heap = ZeAllocator::getSlot(ZeAllocator::kSlotUnit);
  if (heap) heap->free(mpPoseSave);
  mpPoseSave = nullptr;
}
