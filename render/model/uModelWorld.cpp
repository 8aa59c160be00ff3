// World matrices of the model unit: the unit's world matrix and its class
// for the culling code, every joint's world matrix from its local pose (with
// the parent's scale carried along the child's own axes when a layer scales),
// the joint-matrix query of attached units, the shape-map binding of the draw
// paths, and the pose save that carries a pose across a model change.
#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <new>

#include "core/memory/ZeAllocator.h"
#include "render/model/uModel.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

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

// Rows of the rotation matrix of q (row-vector convention), the fourth
// component zero.
[[gnu::always_inline]] inline void rotationRows(const ZeQuaternion& q, __m128 r[3]) {
  const f32 x = q.x, y = q.y, z = q.z, w = q.w;
  r[0] = _mm_setr_ps(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0);
  r[1] = _mm_setr_ps(2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0);
  r[2] = _mm_setr_ps(2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0);
}

template <int i>
[[gnu::always_inline]] inline __m128 lane(__m128 v) {
  return _mm_shuffle_ps(v, v, _MM_SHUFFLE(i, i, i, i));
}

// Row vector v times the matrix of rows p, summed in component order so a
// row comes out as the scalar form x p0 + y p1 + z p2 + w p3 rounds it.
[[gnu::always_inline]] inline __m128 rowTimes(__m128 v, const __m128 p[4]) {
  __m128 o = _mm_mul_ps(lane<0>(v), p[0]);
  o = _mm_add_ps(o, _mm_mul_ps(lane<1>(v), p[1]));
  o = _mm_add_ps(o, _mm_mul_ps(lane<2>(v), p[2]));
  return _mm_add_ps(o, _mm_mul_ps(lane<3>(v), p[3]));
}

// [rows | t] x P.
[[gnu::always_inline]] inline void localTimesParent(const __m128 rows[3], const ZeVector3& t,
                                                    const __m128 p[4], ZeMatrix* out) {
  for (int k = 0; k < 3; ++k) _mm_store_ps(&(*out)[k].x, rowTimes(rows[k], p));
  _mm_store_ps(&(*out)[3].x, rowTimes(_mm_setr_ps(t.x, t.y, t.z, 1.0f), p));
}

// The lengths L_k of a parent's first three rows and those rows normalised
// (N). The three lengths are summed side by side in the component order of
// the one-row form, and each lane divides and rounds as the one-float
// division would. Worked out once per parent and update: a hand or a head
// hands them to every child.
struct ParentFrame {
  __m128 n[3];
  __m128 len;
};

[[gnu::always_inline]] inline void parentFrame(const __m128 p[4], ParentFrame* f) {
  __m128 c0 = _mm_mul_ps(p[0], p[0]), c1 = _mm_mul_ps(p[1], p[1]), c2 = _mm_mul_ps(p[2], p[2]),
         c3 = _mm_setzero_ps();
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
  f->len = _mm_sqrt_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(c0, c1), c2), c3));
  // Lanes whose row is too short to divide by divide by 1 instead: the row as it is.
  const __m128 small = _mm_cmplt_ps(f->len, _mm_set1_ps(kNormalizeMin));
  const __m128 divisor = _mm_or_ps(_mm_and_ps(small, _mm_set1_ps(1.0f)), _mm_andnot_ps(small, f->len));
  f->n[0] = _mm_div_ps(p[0], lane<0>(divisor));
  f->n[1] = _mm_div_ps(p[1], lane<1>(divisor));
  f->n[2] = _mm_div_ps(p[2], lane<2>(divisor));
}

// The parent's scale applied along the child's own axes: row k of the
// result is s_k L_k (row k of R) x N, and row 3 (L t) x N plus the parent's
// row 3.
[[gnu::always_inline]] inline void scaledChild(const __m128 r[3], const ZeVector3& t, const ZeVector3& s,
                                               const ParentFrame& f, __m128 parentRow3, ZeMatrix* out) {
  const __m128* n = f.n;
  const __m128 rowScale = _mm_mul_ps(_mm_load_ps(&s.x), f.len);
  const __m128 transScale = _mm_mul_ps(_mm_load_ps(&t.x), f.len);
  for (int k = 0; k < 3; ++k) {
    __m128 v = _mm_mul_ps(lane<0>(r[k]), n[0]);
    v = _mm_add_ps(v, _mm_mul_ps(lane<1>(r[k]), n[1]));
    v = _mm_add_ps(v, _mm_mul_ps(lane<2>(r[k]), n[2]));
    const __m128 g = k == 0 ? lane<0>(rowScale) : k == 1 ? lane<1>(rowScale) : lane<2>(rowScale);
    _mm_store_ps(&(*out)[k].x, _mm_mul_ps(g, v));
  }
  __m128 o = _mm_mul_ps(lane<0>(transScale), n[0]);
  o = _mm_add_ps(o, _mm_mul_ps(lane<1>(transScale), n[1]));
  o = _mm_add_ps(o, _mm_mul_ps(lane<2>(transScale), n[2]));
  _mm_store_ps(&(*out)[3].x, _mm_add_ps(o, parentRow3));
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
  const bool scaleMode = isJointScaleMode();
  updateJointMatrices();
  u32 cls = mworld::matrixClass(mWorldMat);
  if (scaleMode && mJointNum > 0) cls |= mworld::kClassRotated;
  mRenderInfo.mVFCullLevel = (mRenderInfo.mVFCullLevel & mworld::kCullLevelMask) | cls;
  updateBounds();
}

bool uModel::isJointScaleMode() const {
  u32 attr = 0;
  const u32 layers = mBlendNum < kLayerMax ? mBlendNum : kLayerMax;
  for (u32 k = 0; k < layers; ++k) attr |= mMotion[k].mAttr;
  return attr & mworld::kAttrScaleTrack;
}

void uModel::updateJointMatrices(JointVisit visit, void* data) {
  const bool scaleMode = isJointScaleMode();
  // Each parent's lengths and normalised rows, kept for its later children
  // while no constraint has run (one may rewrite any matrix).
  // A parent index is a byte.
  mworld::ParentFrame frames[256];
  bool framed[256];
  if (scaleMode) std::fill(framed, framed + std::min(mJointNum, 256u), false);
  bool keepFrames = true;
  for (u32 i = 0; i < mJointNum; ++i) {
    Joint& joint = mJoint[i];
    // A parent later in the array gives the matrix of the previous update.
    const bool root = joint.mParent >= mJointNum;
    const ZeMatrix& parent = root ? mWorldMat : mJoint[joint.mParent].mWorldMat;
    const __m128 p[4] = {_mm_load_ps(&parent[0].x), _mm_load_ps(&parent[1].x), _mm_load_ps(&parent[2].x),
                         _mm_load_ps(&parent[3].x)};
    __m128 r[3];
    mworld::rotationRows(joint.mQuat, r);
    if (scaleMode && !root) {
      mworld::ParentFrame own;
      const mworld::ParentFrame* frame = &own;
      if (keepFrames && joint.mParent < i) {
        frame = &frames[joint.mParent];
        if (!framed[joint.mParent]) {
          mworld::parentFrame(p, &frames[joint.mParent]);
          framed[joint.mParent] = true;
        }
      } else {
        mworld::parentFrame(p, &own);
      }
      mworld::scaledChild(r, joint.mTrans, joint.mScale, *frame, p[3], &joint.mWorldMat);
    } else {
      if (scaleMode)
        for (int k = 0; k < 3; ++k)
          r[k] = _mm_mul_ps(r[k], _mm_setr_ps(joint.mScale[k], joint.mScale[k], joint.mScale[k], 1.0f));
      mworld::localTimesParent(r, joint.mTrans, p, &joint.mWorldMat);
    }
    if (joint.mpConstraint) {
      joint.mpConstraint->apply(&joint, this);
      keepFrames = false;
    }
    // A visit may turn this joint after a child's frame of it was kept.
    if (visit) {
      visit(data, &joint);
      keepFrames = false;
    }
  }
}

const ZeMatrix& uModel::getJointMatrix(s32 no) {
  if (no < 0) return mWorldMat;
  const u8 index = mpJointNoMap[u32(no) & 0xFF];
  return index < mJointNum ? mJoint[index].mWorldMat : mWorldMat;
}

namespace {

// The shader system's default texture (white): its texels carry no shape
// offset.
cTrans::TextureBase* defaultShapeMap() {
  const sShader* shader = sShader::get();
  const rTexture* fallback = shader ? shader->getSystemTexture(0) : nullptr;
  return fallback ? fallback->mpTexture : nullptr;
}

}  // namespace

// The primitive's group map from the shape blender, or the shader system's
// default map; the previous map is the double-buffered one when it answers.
void uModel::setPrimShapeMaps(cTrans* context, const void* primitive) {
  if (!context || !primitive) return;
  const u32 part = static_cast<const rModel::Primitive*>(primitive)->mPartNo;
  cTrans::TextureBase* map = mShape.findTarget(part);
  if (!map) map = defaultShapeMap();
  context->setTexture(QdSamplerShapeMap, map);
  if (map) {
    // A side of one texel has no texel step: 0, never a division by zero.
    const f32 w = f32(map->getWidth()) - 1.0f, h = f32(map->getHeight()) - 1.0f;
    const f32 sizeInv[4] = {w > 0.0f ? 1.0f / w : 0.0f, h > 0.0f ? 1.0f / h : 0.0f, 1.0f, 1.0f};
    context->setVectorIfChanged(gQdShapeMapSizeInv, sizeInv);
  }
  cTrans::TextureBase* prev = mShape.findActiveTarget(part);
  context->setTexture(QdSamplerPrevShapeMap, prev ? prev : map);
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

namespace mdraw {

void bindShapeMaps(uModel& m, cTrans* context, const rModel::Primitive& p) {
  if (p.mFlags & kFlagShape) {
    m.setPrimShapeMaps(context, &p);
    return;
  }
  cTrans::TextureBase* map = defaultShapeMap();
  context->setTexture(QdSamplerShapeMap, map);
  context->setTexture(QdSamplerPrevShapeMap, map);
}

}  // namespace mdraw
