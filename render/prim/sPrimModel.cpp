// Direct model draws through a Context: effects that draw a primitive of a
// model mesh bind the model once and record each primitive as an indexed
// draw of the model's own buffers, without batching.
#include <algorithm>
#include <cstring>

#include "render/device/sRender.h"
#include "render/light/sLight.h"
#include "render/prim/sPrim.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

// Model primitives bypass the item lists here: each call writes its state and one indexed draw
// straight into the Context's mpTrans. bindEffectMaterial has to come first, as it sets the model,
// its index buffer, the lighting and the key offset that drawModelPrimitive relies on. Between
// calls mpModel and mModelMaterial remember what is bound, so a run of primitives with one
// material sets its shader and textures once, while colour, key, blend and world matrix are
// written for every draw.
constexpr u32 kPrimModelDepthWord = 0x27D042A1;
constexpr u32 kPrimScreenMapBlend = 0x02A20625;
constexpr u32 kPrimScreenMapKind = 6;
constexpr u32 kPrimLightingAtFixed = 26;
constexpr s32 kPrimModelDepthMax = 4093;
constexpr s32 kPrimModelOrderMax = 0xFFF00;
constexpr f32 kPrimScreenMapHeight = 720.0f;
constexpr u32 kPrimEnvLevelBase = 6;

// What a draw reads of a material record of the model.
struct PrimMaterialView {
  u32 mKind;
  u32 mEnvBias;
  bool mFog;
  f32 mBlendFactor;
  f32 mFresnel[3];
  ZeVector4 mLightMapScale;
  ZeVector4 mDetail;
  f32 mScreenMap[2];
  ZeVector4 mParallax;
};

// Reinterprets the bits and does not convert the number: 0x3F800000 becomes 1.0. memcpy does this
// without breaking the aliasing rules a pointer cast would.
f32 primWordAsFloat(u32 w) {
  f32 v;
  std::memcpy(&v, &w, 4);
  return v;
}

PrimMaterialView primViewOf(const rModel::Material& m) {
  PrimMaterialView v;
  v.mKind = (m.mSwitches >> 22) & 15;
  v.mEnvBias = (m.mFlags >> 22) & 31;
  v.mFog = m.mFlags & 1;
  v.mBlendFactor = m.mBaseMapFactorW;
  v.mFresnel[0] = m.mFresnelFactor;
  v.mFresnel[1] = m.mFresnelBias;
  v.mFresnel[2] = m.mSpecularPow;
  v.mLightMapScale = ZeVector4(m.mLightMapFactor[0], m.mLightMapFactor[1], m.mLightMapFactor[2],
                               primWordAsFloat(m.mReserved92));
  v.mDetail = ZeVector4(m.mDetailPower, m.mDetailWrap, primWordAsFloat(m.mReserved104), m.mAmbientOccBias);
  v.mScreenMap[0] = primWordAsFloat(m.mReserved112[0]);
  v.mScreenMap[1] = primWordAsFloat(m.mReserved112[1]);
  v.mParallax = ZeVector4(m.mParallaxFactor[0], m.mParallaxFactor[1], m.mNormalMapFlip, m.mHeightMapOcc);
  return v;
}

void primModelVector(cTrans* t, u32 id, f32 x, f32 y, f32 z, f32 w) {
  const f32 v[4] = {x, y, z, w};
  t->setVectorIfChanged(id, v);
}
void primModelFloat(cTrans* t, u32 id, f32 v) { t->setParam(id, cTrans::Param::ofF32(v)); }

u32 primModelFrame() { return sRender::get() ? sRender::get()->getFrame() : 0; }


}  // namespace

void sPrim::Context::bindEffectMaterial(rModel* model, u32 lightMask, const ZeVector4& position, s32 keyOffset) {
  cTrans* t = mpTrans;
  if (!t || !t->mpState) return;
  if (sLight* light = sLight::get())
    light->setupLightingAt(t, ZeVector3(position.x, position.y, position.z), lightMask, kPrimLightingAtFixed,
                           nullptr);
  cTrans::TextureBase* second = secondDepthOf(t);
  t->setTexture(QdDepthSampler, second ? second : sceneDepthOf(t));
  // Rebinding the same model keeps its index buffer and current material. For a different one
  // mModelMaterial becomes -1, which matches no material number and so forces a full material
  // setup on the next draw.
  if (model != mpModel) {
    mpModel = model;
    cTrans::IndexBuffer* ib = model ? model->mpIndexBuffer : nullptr;
    if (ib) ib->stamp(primModelFrame());
    t->mpState->mStream.mpIndexBuffer = ib ? ib->mpIndexBuffer : nullptr;
    t->mSelect |= cTrans::kStreamStale;
    mModelMaterial = -1;
  }
  primModelFloat(t, gQdLightMapMaskEffect, 0.0f);
  primModelFloat(t, gQdEnvMapMaskEffect, 0.0f);
  primModelVector(t, gQdAmbientColor, 0, 0, 0, 0);
  primModelFloat(t, gQdShadowMapShadowMask, 0.0f);
  primModelVector(t, gQdLightMaskSelector, 0, 0, 0, 0);
  primModelFloat(t, gQdLightMask, 1.0f);
  primModelFloat(t, gQdLightOfs, 0.0f);
  // The low eight bits of the draw order hold the primitive number, so the factor of 256 makes one
  // unit of keyOffset equal one depth step.
  mModelKeyOffset = keyOffset * 256;
}

bool sPrim::Context::drawModelPrimitive(const ZeMatrix& world, u32 primitive, u32 colour, u32 intensity,
                                        const Param& param, u32 volume, f32 fresnelW, const f32 uvScroll[2]) {
  cTrans* t = mpTrans;
  rModel* model = mpModel;
  sPrim* prim = sPrim::get();
  // A missing context, model or batcher returns false without counting; mModelRefused grows only
  // when the model's own data rules the draw out.
  if (!t || !t->mpState || !model || !prim) return false;
  // The model's tables bound every index this draw takes from them.
  if (primitive >= model->mPrimitive.size()) return ++mModelRefused, false;
  const rModel::Primitive& p = model->mPrimitive[primitive];
  if (p.mMaterialNo >= model->mMaterial.size() || p.mbRefused) return ++mModelRefused, false;
  cTrans::VertexBuffer* vb = model->mpVertexBuffer;
  const u32 vertexOffset = p.mVertexOfs[0];
  if (!vb || vertexOffset > vb->getSize()) return ++mModelRefused, false;
  const rModel::Material& m = model->mMaterial[p.mMaterialNo];
  const PrimMaterialView mv = primViewOf(m);
  cTrans::PassState& s = *t->mpState;

  primModelFloat(t, prim->mParamId[kVolumeDepth], f32(volume) * prim->mVolumeScale);
  t->setMatrixTransposed(gQdWorld, world);
  prim->setBlendWord(t, param.mWord0);

  const ZeVector4& tr = world.m[3];
  // The view looks down negative z, so the value is negated below to grow with distance. Only the
  // world matrix's translation is used, so the whole primitive is ordered by its origin.
  const f32 viewDepth = tr.x * s.mView.m[0].z + tr.y * s.mView.m[1].z + tr.z * s.mView.m[2].z + s.mView.m[3].z;
  const f32 scaled = -viewDepth * s.mPersScale;
  // The upper bound is tested on the float, before the cast, because converting a value too large
  // for s32 is undefined. Anything at or behind the eye becomes 0.
  const s32 depth = scaled >= f32(kPrimModelDepthMax) ? kPrimModelDepthMax : scaled > 0 ? s32(scaled) : 0;
  // Far primitives get the lower order. Depth 100, primitive 3 and a key offset of 2 give 3994 *
  // 256 + 3 + 512 = 1022979. The sum is made in 64 bits, so that a large offset is clamped and
  // does not wrap.
  s64 order = s64((4094 - depth) << 8 | s32(primitive & 255)) + mModelKeyOffset;
  order = std::clamp<s64>(order, 0, kPrimModelOrderMax);
  s.mKey = cTrans::withPhase(s.mKey, 8, u32(order) | mKeyLow);

  s.mDepthWord = kPrimModelDepthWord;
  primModelFloat(t, gQdBlendFactor, f32(colour >> 24) / 255.0f * mv.mBlendFactor);
  // The clip reference is taken from the same word as the depth state, so a change to that
  // constant moves both. The field holds 8 here, which gives 0.03125.
  primModelFloat(t, gQdAlphaClip, f32((kPrimModelDepthWord >> 11) & 0xFF) / 256.0f);
  if (m.mpBaseMap && m.mpBaseMap->mpTexture) {
    // An intensity of 256 is full strength and 128 halves all four components. The colour's alpha
    // is not applied here, as it already went into the blend factor above.
    const f32 i = f32(intensity) / 256.0f;
    const f32* range = m.mpBaseMap->mpTexture->mRange;
    primModelVector(t, gQdBaseMapScale, range[0] * f32((colour >> 16) & 0xFF) / 255.0f * i,
                    range[1] * f32((colour >> 8) & 0xFF) / 255.0f * i, range[2] * f32(colour & 0xFF) / 255.0f * i,
                    range[3] * i);
  }
  const f32 u = uvScroll ? uvScroll[0] : 0.0f, v = uvScroll ? uvScroll[1] : 0.0f;
  primModelVector(t, gQdUVScroll, u, v, u, v);
  primModelVector(t, gQdUVScroll2, u, v, u, v);

  if (s32(p.mMaterialNo) != mModelMaterial) {
    mModelMaterial = s32(p.mMaterialNo);
    u32 variation = m.mVariation;
    if (volume != 0) {
      const u32 w = m.mSwitches;
      // Five four-bit fields of mSwitches are combined with weights built from 8, 9, 4 and 5. The
      // 32 added to the last one moves volume draws into a range of their own: with all fields 0
      // the result is 8 * 9 * 4 * 5 * 32 = 46080.
      variation = (w & 15) + 8 * (((w >> 6) & 15) + 9 * (((w >> 10) & 15) + 4 * (((w >> 14) & 15) +
                                                                                   5 * (((w >> 18) & 15) + 32))));
    }
    t->selectVariationIfChanged(m.mTechnique, variation);
    sShader* shader = sShader::get();
    // The primitive's own scene declaration (its material's vertex type):
    // a rigid model's float positions read through the skinned one's
    // would be taken for quantised ones.
    cTrans::VertexDecl* decl = shader ? shader->getSysVertexDecl(p.mStateBNo) : nullptr;
    if (decl) decl->stamp(primModelFrame());
    s.mStream.mpVertexDecl = decl;
    t->mSelect |= cTrans::kStreamStale;
    // A map the material lacks leaves its sampler as it is; only the environment map below has
    // fallbacks.
    if (m.mpBaseMap) t->setTexture(QdSamplerAlbedoMap, m.mpBaseMap);
    if (m.mpNormalMap) t->setTexture(QdSamplerNormalMap, m.mpNormalMap);
    if (m.mpMaskMap) t->setTexture(QdSamplerMaskMap, m.mpMaskMap);
    if (m.mpLightMap) t->setTexture(QdSamplerLightMap, m.mpLightMap);
    if (m.mpShadowMap) t->setTexture(QdSamplerShadowMap, m.mpShadowMap);
    if (m.mpAdditionalMap) {
      t->setTexture(QdSamplerAdditionalMap, m.mpAdditionalMap);
      t->setTexture(QdSamplerScreenMap, m.mpAdditionalMap);
    }
    if (m.mpDetailMap) t->setTexture(QdSamplerDetailMap, m.mpDetailMap);
    rTexture* env = m.mpEnvMap ? m.mpEnvMap : prim->mpEnvMap;
    if (!env && shader) env = shader->getSystemTexture(3);
    t->setTexture(QdSamplerEnvironmentMap, env);
    const s32 levels = env && env->mpTexture ? s32(env->mpTexture->getLevelCount()) : 0;
    // Eight levels and a bias of 3 give 8 - 6 + 3 = 5. Four levels and a bias of 1 give -1, which
    // is sent as 0, as is any bias of 0.
    const s32 envFactor = levels - s32(kPrimEnvLevelBase) + s32(mv.mEnvBias);
    primModelFloat(t, gQdEnvMapFactor, mv.mEnvBias == 0 || envFactor < 0 ? 0.0f : f32(envFactor));
    t->setVectorIfChanged(gQdDetailFactor, &mv.mDetail.x);
    t->setVectorIfChanged(gQdLightMapScale, &mv.mLightMapScale.x);
    primModelVector(t, gQdFresnelFactor, mv.mFresnel[0], mv.mFresnel[1], mv.mFresnel[2], fresnelW);
    primModelVector(t, gQdParallaxFactor, mv.mParallax.x, mv.mParallax.y, mv.mParallax.z != 0 ? -1.0f : 1.0f,
                    mv.mParallax.w);
    t->setParam(gQdFogEnable, cTrans::Param::ofU32(mv.mFog ? 1 : 0));
    primModelFloat(t, gQdOverlapDepthBias, 0.0f);
    // This must follow the general setup, because it replaces the detail factor and the screen-map
    // texture set there. With a 1280x720 viewport and a first value of 360, a is 0.5 and the x
    // factor 0.889, which makes up for the viewport's shape.
    if (mv.mKind == kPrimScreenMapKind) {
      const f32 rw = f32(s.mViewportRect[2] - s.mViewportRect[0]), rh = f32(s.mViewportRect[3] - s.mViewportRect[1]);
      const f32 aspect = rh != 0 ? rw / rh : 0.0f;
      const f32 a = mv.mScreenMap[0] / kPrimScreenMapHeight;
      primModelVector(t, gQdDetailFactor, aspect * a, a, mv.mScreenMap[1], 0.0f);
      t->setTexture(QdSamplerScreenMap, sceneColourOf(t));
    }
  }
  // A screen-map material always draws with its own blend, whatever blend
  // the effect passed and whether or not the material was current.
  if (mv.mKind == kPrimScreenMapKind) s.mBlendWord = kPrimScreenMapBlend;

  const u32 stride = p.mFlags & 0xFF;
  cTrans::StreamRecord::Stream& s0 = s.mStream.mStream[0];
  vb->stamp(primModelFrame());
  // The stream is marked stale only when buffer, offset or stride differ, so primitives sharing
  // all three reuse the binding.
  if (s0.mpBuffer != vb->mpVertexBuffer || s0.mOffset != vertexOffset || s0.mStride != stride) {
    s0.mpBuffer = vb->mpVertexBuffer;
    s0.mOffset = vertexOffset;
    s0.mStride = stride;
    // The check of vertexOffset against the buffer size at the top keeps this subtraction from
    // wrapping, and a stride of 0 takes the fixed value so that nothing is divided by it.
    s0.mReserved = stride ? (vb->getSize() - vertexOffset) / stride : 0xFFFFFFFFu;  // the vertex count
    t->mSelect |= cTrans::kStreamStale;
  }
  auto* draw = t->recordDraw<cTransDrawIndexed>(CMD_DRAW_INDEXED);
  if (!draw) return false;
  // The indices are read from the buffer bindEffectMaterial put into the stream state, so the
  // first index and the count refer to the model bound last.
  draw->mTopologyCount = cTransTopologyCount(gpu::kTopologyTriangleStrip, p.mIndexNum);
  draw->mBaseVertex = s32(p.mBaseVertex);
  draw->mStartIndex = p.mIndexFirst;
  return true;
}
