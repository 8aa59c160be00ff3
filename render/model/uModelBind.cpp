// Binding a model resource to a model unit: the checks a model must pass,
// the joint array with its bind pose, the per-layer joint records, the joint
// palette blocks, the material instances, the per-frame vertex buffers and
// the normal update's checked plan; and the release of all of it when
// another model (or none) is bound and when the unit is destroyed.
#include <atomic>
#include <cstring>
#include <new>
#include <type_traits>

#include "core/ZeError.h"
#include "core/memory/ZeAllocator.h"
#include "render/device/sRender.h"
#include "render/material/cMaterialStandard.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"
#include "resource/rMotionList.h"

namespace {

ZeAllocator* bindHeap() { return ZeAllocator::getSlot(ZeAllocator::kSlotUnit); }

constexpr const char kBindCallCreateBuffer[] = "uModel::setModel: per-frame vertex buffer";
constexpr u32 kBindNormalVertexSize = 16;
constexpr u32 kBindVertexNumberMask = 0x1FFFFF;

// The model's default light group: the u32 after its two level-of-detail
// distances in the header's extra bytes.
u32 bindLightGroup(const rModel& model) {
  u32 group;
  std::memcpy(&group, model.mHeaderExtra + 8, sizeof group);
  return group;
}

// Everything the unit and the per-frame passes index with a model's numbers
// is checked here, once: a model that fails is not bound. Returns the reason,
// or null when the model may be bound.
const char* bindRefusal(const rModel& m) {
  if (m.mJointNum > uModel::kJointMax) return "more than 255 joints";
  if (m.mPaletteNum > uModel::kPaletteMax) return "more than 64 joint palettes";
  if (m.mJoint.size() < m.mJointNum || m.mJointLocal.size() < m.mJointNum ||
      m.mJointBase.size() < m.mJointNum || m.mPalette.size() < m.mPaletteNum ||
      m.mMaterial.size() < m.mMaterialNum || m.mPrimitive.size() < m.mPrimitiveNum)
    return "tables shorter than their counts";
  for (u32 p = 0; p < m.mPaletteNum; ++p)
    if (m.mPalette[p].mNum > uModel::kPaletteJointMax) return "more than 32 joints in a palette";
  const u32 n = m.mJointNum;
  for (u32 j = 0; j < n; ++j)
    if (m.mJoint[j].mParent != uModel::kNoJoint && m.mJoint[j].mParent >= n)
      return "a parent outside the joints";
  // Every chain of parents reaches a root within n steps, or it loops.
  for (u32 j = 0; j < n; ++j) {
    u32 at = j, steps = 0;
    while (m.mJoint[at].mParent != uModel::kNoJoint) {
      at = m.mJoint[at].mParent;
      if (++steps > n) return "a cycle of parents";
    }
  }
  for (u32 no = 0; no < rModel::kJointMapSize; ++no)
    if (m.mJointMap[no] != uModel::kNoJoint && m.mJointMap[no] >= n)
      return "a joint number mapped outside the joints";
  return nullptr;
}

// ---- Release

void bindReleaseMaterial(cMaterial* material) {
  if (material && std::atomic_ref<s32>(material->mRefCount).fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete material;
}

void bindReleaseMaterials(uModel& u) {
  for (u32 i = 0; i < u.mMaterialNum; ++i) bindReleaseMaterial(u.mpMaterial ? u.mpMaterial[i] : nullptr);
  if (u.mpMaterial) bindHeap()->free(u.mpMaterial);
  u.mpMaterial = nullptr;
  u.mMaterialNum = 0;
  u.mMaterialSkin.clear();
}

void bindReleasePalettes(uModel& u) {
  sShader* shader = sShader::get();
  for (u32 p = 0; p < u.mPaletteNum && p < uModel::kPaletteMax; ++p) {
    if (shader && u.mPaletteHandle[p] != -1) shader->freeMatrixMap(u32(u.mPaletteHandle[p]));
    u.mPaletteHandle[p] = -1;
  }
  u.mPaletteNum = 0;
}

void bindReleaseLayerRecords(uModel& u) {
  // Every layer, not only those in use: a layer dropped from use since the
  // last binding would otherwise keep records sized for the old joints.
  for (uModel::Motion& layer : u.mMotion) {
    if (layer.mpMotionJoint) bindHeap()->free(layer.mpMotionJoint);
    layer.mpMotionJoint = nullptr;
  }
}

void bindReleaseJoints(uModel& u) {
  if (u.mJoint) {
    for (u32 j = u.mJointNum; j-- > 0;) u.mJoint[j].~Joint();
    bindHeap()->free(u.mJoint);
  }
  u.mJoint = nullptr;
  u.mJointNum = 0;
}

void bindReleaseDynamicBuffers(uModel& u) {
  for (cTrans::VertexBuffer*& vb : u.mpDynamicVB) {
    if (vb) vb->release();  // deferred while the frame being drawn uses it
    vb = nullptr;
  }
}

void bindReleaseModel(uModel& u) {
  if (u.mpModel) u.mpModel->release();
  u.mpModel = nullptr;
  u.mNormalPlan = uModel::NormalPlan();
}

// ---- Binding steps

bool bindJoints(uModel& u, const rModel& m) {
  const u32 n = m.mJointNum;
  if (n == 0) return true;
  void* block = bindHeap()->alloc(u32(n * sizeof(uModel::Joint)), 32);
  if (!block) return false;
  u.mJoint = static_cast<uModel::Joint*>(block);
  for (u32 j = 0; j < n; ++j) {
    uModel::Joint& joint = *::new (&u.mJoint[j]) uModel::Joint;
    const rModel::Joint& r = m.mJoint[j];
    joint.mType = 0;
    joint.mParent = r.mParent;
    joint.mNo = r.mNo;
    joint.mAttr = 0;
    joint.mSymmetry = r.mSymmetry < n ? r.mSymmetry : uModel::kNoJoint;
    joint.mOffset = ZeVector3(r.mOffset[0], r.mOffset[1], r.mOffset[2]);
    joint.mLength = r.mLength;
    joint.mWorldMat = m.mJointLocal[j];
    joint.mpConstraint = nullptr;
    joint.mTrans = joint.mOffset;
    joint.setLocalMat(m.mJointLocal[j]);
    joint.mTrans = joint.mOffset;
    joint.mScale = ZeVector3(1, 1, 1);
  }
  return true;
}

void bindLayerRecords(uModel& u, u32 n) {
  static_assert(std::is_trivially_copyable_v<uModel::MotionJoint>, "layer records are filled with zeros");
  const u32 layers = u.mBlendNum < uModel::kLayerMax ? u.mBlendNum : uModel::kLayerMax;
  for (u32 l = 0; l < layers; ++l) {
    uModel::Motion& layer = u.mMotion[l];
    // A failed allocation leaves the layer without records; the motion code
    // leaves such a layer alone.
    const u32 bytes = u32(n * sizeof(uModel::MotionJoint));
    layer.mpMotionJoint = static_cast<uModel::MotionJoint*>(bindHeap()->alloc(bytes ? bytes : 1, 32));
    if (layer.mpMotionJoint) std::memset(static_cast<void*>(layer.mpMotionJoint), 0, bytes);
    layer.mState |= uModel::Motion::kStateBindPending;
  }
}

void bindPalettes(uModel& u, const rModel& m) {
  sShader* shader = sShader::get();
  u.mPaletteNum = m.mPaletteNum;
  for (u32 p = 0; p < m.mPaletteNum; ++p) {
    const u32 handle = shader ? shader->allocMatrixMap(m.mPalette[p].mNum) : sShader::kMatrixMapNone;
    u.mPaletteHandle[p] = handle == sShader::kMatrixMapNone ? -1 : s32(handle);
  }
}

cTrans::VertexBuffer* bindDynamicBuffer(const rModel& m) {
  const u32 size = m.mpVertexBuffer ? m.mpVertexBuffer->getSize() : m.mVertexDataSize;
  cTrans::VertexBuffer* vb;
  {
    // A device out of memory is reported here, not the end of the program.
    sRender::CreationFailureScope refuseWhenOutOfMemory;
    vb = new cTrans::VertexBuffer(cTrans::Element::kFlagDynamic, size);
  }
  if (!vb) return nullptr;
  // A buffer the device refused is no use: the element goes and the slot
  // stays empty.
  if (!vb->mpVertexBuffer) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, "%s (%u bytes) failed for \"%s\"\n",
                          kBindCallCreateBuffer, size, m.getPath());
    vb->release();
    return nullptr;
  }
  sRender* render = sRender::get();
  gpu::Context* context = render ? render->getContext() : nullptr;
  if (context && m.mpVertexBuffer && m.mpVertexBuffer->mpVertexBuffer)
    context->copyResource(vb->mpVertexBuffer, m.mpVertexBuffer->mpVertexBuffer);
  return vb;
}

// The normal update's plan (see uModel::NormalPlan): every number the frame
// uses as an index or offset is checked against the tables and the buffer.
void bindNormalPlan(uModel& u, const rModel& m) {
  uModel::NormalPlan& plan = u.mNormalPlan;
  plan = uModel::NormalPlan();
  const cTrans::VertexBuffer* vb = u.mpDynamicVB[0] ? u.mpDynamicVB[0] : u.mpDynamicVB[1];
  if (!vb || m.mNormalPartMask == 0 || u.mJointNum == 0) return;
  u32 nV = m.mNormalVertexNum;
  if (nV > m.mNormalVertex.size() / kBindNormalVertexSize)
    nV = u32(m.mNormalVertex.size() / kBindNormalVertexSize);
  if (nV == 0) return;
  plan.mVertexNum = nV;

  const size_t triangles =
      m.mNormalTriangleNum < m.mNormalTriangle.size() ? m.mNormalTriangleNum : m.mNormalTriangle.size();
  plan.mTriangle.reserve(triangles * 3);
  for (size_t t = 0; t < triangles; ++t) {
    const u64 word = m.mNormalTriangle[t];
    const u32 a = u32(word) & kBindVertexNumberMask, b = u32(word >> 21) & kBindVertexNumberMask,
              c = u32(word >> 42) & kBindVertexNumberMask;
    if (a >= nV || b >= nV || c >= nV) continue;
    plan.mTriangle.insert(plan.mTriangle.end(), {a, b, c});
  }

  plan.mVertexJoint.resize(size_t(nV) * 4);
  for (u32 v = 0; v < nV; ++v)
    for (u32 k = 0; k < 4; ++k) {
      const u8 joint = m.mNormalVertex[size_t(v) * kBindNormalVertexSize + 12 + k];
      plan.mVertexJoint[size_t(v) * 4 + k] = joint < u.mJointNum ? joint : 0;
    }

  const u64 bufferSize = vb->getSize();
  const size_t mapNum = m.mNormalMapNum < m.mNormalMap.size() ? m.mNormalMapNum : m.mNormalMap.size();
  for (u32 i = 0; i < m.mPrimitiveNum; ++i) {
    const rModel::Primitive& p = m.mPrimitive[i];
    if (!(m.mNormalPartMask >> (p.mPartNo & 31) & 1u) || p.mPartNo >= uModel::kPartMax) continue;
    const u32 first = u32(plan.mWrite.size());
    const u64 stride = p.mFlags & 0xFF;
    for (u32 j = 0; p.mVertexMin + j <= p.mVertexMax; ++j) {
      const size_t entry = size_t(p.mNormalMapFirst) + j;
      if (entry >= mapNum) break;
      const u32 word = m.mNormalMap[entry];
      if (s32(word) < 0 || (word & kBindVertexNumberMask) >= nV) continue;
      const u64 offset =
          u64(p.mVertexOfs[0]) + (u64(p.mBaseVertex) + p.mVertexMin + j) * stride + ((word >> 21) & 0x3FF);
      if (offset + 4 > bufferSize) continue;
      plan.mWrite.push_back({word & kBindVertexNumberMask, u32(offset)});
    }
    const u32 num = u32(plan.mWrite.size()) - first;
    if (num) plan.mPrim.push_back({i, first, num});
  }

  plan.mSkin.assign(size_t(u.mJointNum) * 12, 0.0f);
  plan.mPos.assign(size_t(nV) * 4, 0.0f);
  plan.mBlend.assign(size_t(nV) * 12, 0.0f);
  plan.mSum.assign(size_t(nV) * 4, 0.0f);
}

// ---- Materials

// "Type" codes of the record's first word (bits 2-13) and the material type
// each stands for; other codes keep the constructed type.
constexpr u32 kBindTypeCodes[][2] = {{1, 16}, {8, 2}, {16, 1}, {32, 4}, {64, 8}};

void bindTexture(cMaterialStandard& mat, cMaterialStandard::Map map, rTexture* texture) {
  if (map == cMaterialStandard::kEnvMap)
    mat.setEnvMap(texture);
  else
    mat.setMap(map, texture);
}

void bindMaterialRecord(cMaterialStandard& mat, const rModel::Material& r) {
  using S = cMaterialStandard;
  mat.setBaseMap(r.mpBaseMap);
  bindTexture(mat, S::kNormalMap, r.mpNormalMap);
  bindTexture(mat, S::kMaskMap, r.mpMaskMap);
  bindTexture(mat, S::kEnvMap, r.mpEnvMap);
  bindTexture(mat, S::kLightMap, r.mpLightMap);
  bindTexture(mat, S::kShadowMap, r.mpShadowMap);
  bindTexture(mat, S::kOcclusionMap, r.mpOcclusionMap);
  bindTexture(mat, S::kGlossMap, r.mpGlossMap);
  bindTexture(mat, S::kDetailMap, r.mpDetailMap);
  bindTexture(mat, S::kLightBlendMap, r.mpLightBlendMap);
  bindTexture(mat, S::kShadowBlendMap, r.mpShadowBlendMap);
  bindTexture(mat, S::kHeightMap, r.mpHeightMap);
  // The additional texture goes where its placement digit says, unless that
  // slot is taken already.
  const u32 placement = (r.mSwitches >> 10) & 0xF;
  if (placement == 3 && !mat.getMap(S::kHeightMap))
    bindTexture(mat, S::kHeightMap, r.mpAdditionalMap);
  else if (placement == 2 && !mat.getMap(S::kDetailMap))
    bindTexture(mat, S::kDetailMap, r.mpAdditionalMap);
  else
    bindTexture(mat, S::kAdditionalMap, r.mpAdditionalMap);

  const u32 code = (r.mFlags >> 2) & 0xFFF;
  for (const auto& row : kBindTypeCodes)
    if (row[0] == code) mat.setType(row[1]);
  mat.updateDrawState();
  mat.setAlphaRef(r.mAlphaRef);
  if (((r.mBlend >> 8) & 0xFF) == 2) mat.setBlend(1);
  if (((r.mBlend >> 5) & 7) == 3) mat.setBlend(2);

  mat.mFresnelFactor = r.mFresnelFactor;
  mat.mFresnelBias = r.mFresnelBias;
  mat.mSpecularPow = r.mSpecularPow;
  mat.mEnvMapPower = r.mEnvMapPower;
  mat.mDetailPower = r.mDetailPower;
  mat.mDetailWrap = r.mDetailWrap;
  mat.mAmbientOccBias = r.mAmbientOccBias;
  mat.mParallaxFactor = {r.mParallaxFactor[0], r.mParallaxFactor[1]};
  mat.setNormalMapFlip(r.mNormalMapFlip < 0.0f);
  mat.mHeightMapOcc = r.mHeightMapOcc;
  mat.setEnvMapBias((r.mFlags >> 22) & 7);

  mat.setId((r.mFlags >> 14) & 0xFF);
  mat.mLightMapFactor = ZeVector3(r.mLightMapFactor[0], r.mLightMapFactor[1], r.mLightMapFactor[2]);
  if (r.mTechnique != sShader::kInvalidId) mat.mTechnique = s32(r.mTechnique);
  mat.setVariation(r.mVariation);
  mat.mBaseMapFactor = {1.0f, 1.0f, 1.0f, r.mBaseMapFactorW};
  mat.setZWrite(r.mFlags >> 1 & 1u);
  mat.setFog(r.mFlags & 1u);
  mat.mFlags = (r.mFlags >> 30 & 1u) ? mat.mFlags | S::kFlagUVOffset : mat.mFlags & ~S::kFlagUVOffset;
}

}  // namespace

// ---- The unit's side

void uModel::setModel(rModel* model, u32) {
  if (model == mpModel) return;
  if (model) {
    if (const char* reason = bindRefusal(*model)) {
      ZeMessageSink::report(ZeMessageSink::kOutputError, "uModel: model \"%s\" not bound: %s\n",
                            model->getPath(), reason);
      model = nullptr;
    }
  }
  bindReleaseModel(*this);
  bindReleasePalettes(*this);
  bindReleaseLayerRecords(*this);
  bindReleaseJoints(*this);
  mRenderInfo.mMotionBlurWait = 2;
  if (model) {
    model->addRef();
    mpModel = model;
    mLightGroup = bindLightGroup(*model);
    mpJointNoMap = model->mJointMap;
    if (!bindJoints(*this, *model)) {
      bindReleaseModel(*this);
      mpJointNoMap = sNoJointMap;
      return;
    }
    bindLayerRecords(*this, model->mJointNum);
    mJointNum = model->mJointNum;
    bindPalettes(*this, *model);
    mBoundSphere = model->mBoundSphere;
  } else {
    mpJointNoMap = sNoJointMap;
  }
  buildMaterials();
  bindReleaseDynamicBuffers(*this);
  if (mpModel && mpModel->mNormalPartMask != 0)
    for (cTrans::VertexBuffer*& vb : mpDynamicVB) vb = bindDynamicBuffer(*mpModel);
  if (mpModel) bindNormalPlan(*this, *mpModel);
}

void uModel::buildMaterials() {
  bindReleaseMaterials(*this);
  const u32 num = mpModel ? mpModel->mMaterialNum : 0;
  if (num == 0) return;
  mpMaterial = static_cast<cMaterial**>(bindHeap()->alloc(u32(num * sizeof(cMaterial*)), 32));
  if (!mpMaterial) return;
  mMaterialNum = num;
  mMaterialSkin.assign(num, 0);
  for (u32 i = 0; i < num; ++i) {
    // A material that cannot be allocated stays a null entry; every user of
    // mpMaterial skips those.
    auto* mat = new cMaterialStandard;
    mpMaterial[i] = mat;
    if (!mat) continue;
    bindMaterialRecord(*mat, mpModel->mMaterial[i]);
    mMaterialSkin[i] = u8(mat->getDigit(0));
  }
}

uModel::~uModel() {
  bindReleaseJoints(*this);
  bindReleasePalettes(*this);
  for (rMotionList*& list : mpMotionList) {
    if (list) list->release();
    list = nullptr;
  }
  bindReleaseMaterials(*this);
  bindReleaseDynamicBuffers(*this);
  bindReleaseModel(*this);
  if (mpNullWhite) mpNullWhite->release();
  mpNullWhite = nullptr;
  freePoseSave();
}
