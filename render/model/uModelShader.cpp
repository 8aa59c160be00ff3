// Per-draw shader state of the model unit: light mask, world matrices,
// position quantisation and the lights of the pass on every draw; once per
// frame, tied to taking the palette blocks from the shader system, the joint
// palettes, the motion-blur wait count and the processor normal update of
// the normal-update parts into the frame's dynamic vertex buffer.
#include <cmath>
#include <cstring>
#include <xmmintrin.h>

#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransElement.h"

namespace mshader {

constexpr f32 kNormalizeMin = 1.1920929e-7f;
constexpr f32 kStreamOutScale = 0.55f;
constexpr f32 kQuantScale = 1.0f / 32767.0f;
constexpr f32 kWeightScale = 1.0f / 255.0f;
constexpr u32 kSphereLightOptions = 26;
constexpr u32 kNormalVertexBytes = 16;

// The first three columns of inverse-bind x world, transposed: three rows of
// four floats, so that a skinned position is (row_k . (p, 1)).
// The product a row at a time, four-wide, then its first three columns
// stored as the entry's rows.
void paletteEntry(const ZeMatrix& inv, const ZeMatrix& world, f32 out[12]) {
  const __m128 w0 = _mm_load_ps(&world[0].x), w1 = _mm_load_ps(&world[1].x), w2 = _mm_load_ps(&world[2].x),
               w3 = _mm_load_ps(&world[3].x);
  __m128 p[4];
  for (int r = 0; r < 4; ++r) {
    const ZeVector4& a = inv[r];
    p[r] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(a.x), w0), _mm_mul_ps(_mm_set1_ps(a.y), w1)),
                                 _mm_mul_ps(_mm_set1_ps(a.z), w2)),
                      _mm_mul_ps(_mm_set1_ps(a.w), w3));
  }
  _MM_TRANSPOSE4_PS(p[0], p[1], p[2], p[3]);
  _mm_storeu_ps(out, p[0]);
  _mm_storeu_ps(out + 4, p[1]);
  _mm_storeu_ps(out + 8, p[2]);
}

void setStreamOutQuant(uModel& m, cTrans* context) {
  const f32 s[4] = {(m.mBoundMax.x - m.mBoundMin.x) * kStreamOutScale, (m.mBoundMax.y - m.mBoundMin.y) * kStreamOutScale,
                    (m.mBoundMax.z - m.mBoundMin.z) * kStreamOutScale, 0.0f};
  context->setVectorIfChanged(gQdStreamOutQuantPosScale, s);
  // A box flat on one axis has no inverse: the zero vector tells the shader.
  f32 inv[4] = {0, 0, 0, 0};
  if (s[0] != 0.0f && s[1] != 0.0f && s[2] != 0.0f) {
    inv[0] = 1.0f / s[0];
    inv[1] = 1.0f / s[1];
    inv[2] = 1.0f / s[2];
    inv[3] = 1.0f;
  }
  context->setVectorIfChanged(gQdStreamOutQuantPosInvScale, inv);
  const f32 offset[4] = {(m.mBoundMin.x + m.mBoundMax.x) * 0.5f, (m.mBoundMin.y + m.mBoundMax.y) * 0.5f,
                         (m.mBoundMin.z + m.mBoundMax.z) * 0.5f, 0.0f};
  context->setVectorIfChanged(gQdStreamOutQuantPosOffset, offset);
}

// Writes the palettes whose blocks this call takes first in the frame.
void writePalettes(uModel& m, sShader& shader) {
  const rModel& model = *m.mpModel;
  u32 paletteNum = m.mPaletteNum < uModel::kPaletteMax ? m.mPaletteNum : uModel::kPaletteMax;
  if (paletteNum > model.mPalette.size()) paletteNum = u32(model.mPalette.size());
  const u32 invNum = u32(model.mJointBase.size());
  for (u32 p = 0; p < paletteNum; ++p) {
    auto* block = static_cast<u8*>(shader.lockMatrixMap(u32(m.mPaletteHandle[p])));
    if (!block) continue;
    const rModel::Palette& palette = model.mPalette[p];
    const u32 count = palette.mNum < uModel::kPaletteJointMax ? palette.mNum : uModel::kPaletteJointMax;
    for (u32 k = 0; k < count; ++k) {
      u32 j = m.mbPaletteSwitch ? 0 : palette.mJoint[k];
      // An entry naming no joint of the unit takes joint 0.
      if (j >= m.mJointNum || j >= invNum) j = 0;
      paletteEntry(model.mJointBase[j], m.mJoint[j].mWorldMat, reinterpret_cast<f32*>(block + 48 * k));
    }
    if (m.mRenderInfo.mMotionBlurWait > 0) --m.mRenderInfo.mMotionBlurWait;
    if (p == 0 && m.isNormalUpdate()) m.updateNormals();
  }
}

void normalizeInPlace(f32 v[3]) {
  const f32 len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (!(len >= kNormalizeMin)) return;
  const f32 inv = 1.0f / len;
  v[0] *= inv;
  v[1] *= inv;
  v[2] *= inv;
}

// trunc((c x 0.5 + 0.5) x 255), low 8 bits; a value no byte holds (a normal
// from broken matrices) packs as 0.
u32 packComponent(f32 c) {
  const f32 v = (c * 0.5f + 0.5f) * 255.0f;
  if (!(v > -256.0f && v < 256.0f)) return 0;
  return u32(s32(v)) & 0xFF;
}

// Skin matrices, skinned positions and blended matrices of every
// normal-update vertex.
void skinVertices(uModel& m, uModel::NormalPlan& plan) {
  const rModel& model = *m.mpModel;
  for (u32 i = 0; i < m.mJointNum; ++i)
    paletteEntry(model.mJointBase[i], m.mJoint[i].mWorldMat, &plan.mSkin[i * 12]);
  const ZeVector4& scale = model.mBoxExtent;
  const ZeVector4& offset = model.mBoxOrigin;
  for (u32 v = 0; v < plan.mVertexNum; ++v) {
    const u8* rec = &model.mNormalVertex[v * kNormalVertexBytes];
    u16 q[3];
    std::memcpy(q, rec, sizeof q);
    const f32 p[3] = {f32(q[0]) * kQuantScale * scale.x + offset.x, f32(q[1]) * kQuantScale * scale.y + offset.y,
                      f32(q[2]) * kQuantScale * scale.z + offset.z};
    const u8* weight = rec + 8;
    const u8* joint = &plan.mVertexJoint[v * 4];
    f32* b = &plan.mBlend[v * 12];
    const f32 w0 = f32(weight[0]) * kWeightScale;
    const f32* k0 = &plan.mSkin[joint[0] * 12];
    for (int e = 0; e < 12; ++e) b[e] = w0 * k0[e];
    // A zero weight ends the influences: later ones are not read.
    for (int i = 1; i < 4 && weight[i] != 0; ++i) {
      const f32 w = f32(weight[i]) * kWeightScale;
      const f32* k = &plan.mSkin[joint[i] * 12];
      for (int e = 0; e < 12; ++e) b[e] += w * k[e];
    }
    f32* pos = &plan.mPos[v * 4];
    for (int r = 0; r < 3; ++r) pos[r] = b[r * 4] * p[0] + b[r * 4 + 1] * p[1] + b[r * 4 + 2] * p[2] + b[r * 4 + 3];
    pos[3] = 0.0f;
  }
}

// Area-weighted face normals summed per vertex, then normalised and brought
// back into model space with the transpose of the vertex's blended rotation.
void vertexNormals(uModel::NormalPlan& plan) {
  std::memset(plan.mSum.data(), 0, plan.mSum.size() * sizeof(f32));
  const u32 triangleNum = u32(plan.mTriangle.size() / 3);
  for (u32 t = 0; t < triangleNum; ++t) {
    const u32 a = plan.mTriangle[t * 3], b = plan.mTriangle[t * 3 + 1], c = plan.mTriangle[t * 3 + 2];
    const f32* pa = &plan.mPos[a * 4];
    const f32* pb = &plan.mPos[b * 4];
    const f32* pc = &plan.mPos[c * 4];
    const f32 u[3] = {pc[0] - pa[0], pc[1] - pa[1], pc[2] - pa[2]};
    const f32 v[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
    const f32 n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    for (const u32 vertex : {a, b, c})
      for (int i = 0; i < 3; ++i) plan.mSum[vertex * 4 + i] += n[i];
  }
  for (u32 v = 0; v < plan.mVertexNum; ++v) {
    f32* n = &plan.mSum[v * 4];
    normalizeInPlace(n);
    const f32* r = &plan.mBlend[v * 12];
    f32 out[3];
    for (int c = 0; c < 3; ++c) out[c] = r[c] * n[0] + r[4 + c] * n[1] + r[8 + c] * n[2];
    normalizeInPlace(out);
    n[0] = out[0];
    n[1] = out[1];
    n[2] = out[2];
  }
}

// The plan is checked when the model is bound; this only confirms that it
// still matches the bound tables it indexes.
bool planFits(const uModel& m, const uModel::NormalPlan& plan) {
  const rModel& model = *m.mpModel;
  const size_t v = plan.mVertexNum;
  if (model.mJointBase.size() < m.mJointNum || plan.mSkin.size() < size_t(m.mJointNum) * 12 ||
      model.mNormalVertex.size() < v * kNormalVertexBytes || plan.mVertexJoint.size() < v * 4 ||
      plan.mPos.size() < v * 4 || plan.mBlend.size() < v * 12 || plan.mSum.size() < v * 4)
    return false;
  for (const uModel::NormalPlan::Prim& p : plan.mPrim)
    if (p.mPrimitive >= model.mPrimitive.size() || p.mFirst > plan.mWrite.size() ||
        p.mNum > plan.mWrite.size() - p.mFirst)
      return false;
  return true;
}

}  // namespace mshader

bool uModel::isNormalUpdate() const {
  const sShader* shader = sShader::get();
  return mUpdateNormal && shader && shader->mNormalUpdate;
}

void uModel::updateNormals() {
  const sRender* render = sRender::get();
  cTrans::VertexBuffer* vb = mpDynamicVB[render ? render->getFrame() & 1 : 0];
  NormalPlan& plan = mNormalPlan;
  if (!vb || !mpModel || plan.mVertexNum == 0 || mpModel->mNormalPartMask == 0 || !mshader::planFits(*this, plan)) return;
  mshader::skinVertices(*this, plan);
  mshader::vertexNormals(plan);
  auto* data = static_cast<u8*>(vb->lock(true));
  if (!data) return;
  for (const NormalPlan::Prim& entry : plan.mPrim) {
    const rModel::Primitive& prim = mpModel->mPrimitive[entry.mPrimitive];
    if (!prim.mEnable || !getPartDisp(prim.mPartNo)) continue;
    for (u32 w = entry.mFirst; w < entry.mFirst + entry.mNum; ++w) {
      const NormalPlan::Write& write = plan.mWrite[w];
      const f32* n = &plan.mSum[write.mVertex * 4];
      const u32 packed = mshader::packComponent(n[0]) | mshader::packComponent(n[1]) << 8 | mshader::packComponent(n[2]) << 16;
      std::memcpy(data + write.mOffset, &packed, 4);
    }
  }
  vb->unlock();
}

void uModel::setPlaceParams(cTrans* context) {
  if (mJointNum > 0 && mpModel) {
    context->setParam(gQdQuantPosScale, cTrans::Param::ofPointer(&mpModel->mBoxExtent));
    context->setParam(gQdQuantPosOffset, cTrans::Param::ofPointer(&mpModel->mBoxOrigin));
  }
  context->setMatrixTransposed(gQdWorld, mWorldMat);
}

void uModel::updateShaderParams(cTrans* context, const ZeVector3*) {
  if (!context) return;
  restoreMaterialSkins();
  context->setParam(gQdLightMask, cTrans::Param::ofF32(mLightMask));
  context->setParam(gQdLightOfs, cTrans::Param::ofF32(mLightOfs));
  const bool skinned = mJointNum > 0 && mpModel;
  setPlaceParams(context);
  if (skinned) mshader::setStreamOutQuant(*this, context);
  context->setMatrixTransposed(gQdPrevWorld, mPrevWorldMat);
  if (skinned && sShader::get()) mshader::writePalettes(*this, *sShader::get());
  const u32 pass = context->getState() ? context->getState()->getPassKind() : 0;
  sLight* light = sLight::get();
  if (light && (pass == cTrans::kPassOrdinary || pass == cTrans::kPassReflection || pass == cTrans::kPassEnvFace))
    light->setupLightingForPoint(
        context, ZeSphere(ZeVector3(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z), mBoundSphere.w),
        mLightGroup, mshader::kSphereLightOptions, this);
}
