// The model unit's draw entry and its scene-pass path: the whole-model
// frustum test, the draw origin, the dispatch by pass kind, and the part
// drawing of the scene, reflection and environment-map passes (primitive
// filters, sort keys, material and palette binding on change, vertex
// streams, runs of joined primitives and, for rigid models, the lights of
// every run).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <xmmintrin.h>

#include "render/light/sLight.h"
#include "render/model/uModel.h"
#include "render/model/uModel2Light.h"
#include "render/model/uModelDrawInternal.h"
#include "render/model/uModelInternal.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

namespace mscene {

// Six set bits, one for each plane, so a mask of 63 means no plane can cut the model.
constexpr s32 kAllInside = 63;
// Negative, so it cannot be mistaken for a plane mask; callers drop the model on any value below
// zero.
constexpr s32 kOutside = -1;
constexpr u32 kPlaneNum = 6;
constexpr u32 kCullLevelMask = 0xFF;
constexpr u32 kJoinMask = 0x008B0000;  // flag bits 16, 17, 19 and 23
constexpr u32 kMaterialTypeNeverDrawn = 0x10;
constexpr u32 kDrawPassLighting = 0x4;  // bit 2 of the unit's draw-pass mask
constexpr u32 kBoxLightOptions = 0x18;
constexpr u32 kNullBlackSlot = 2;
// Parent links followed for the draw origin; a longer chain (a loop) keeps
// the model's own centre.
constexpr u32 kParentHopMax = 1024;

// Signed distance, positive on the inner side. Comparing it with a sphere radius needs planes with
// unit normals.
f32 planeDistance(const ZeVector4& n, f32 x, f32 y, f32 z) { return n.x * x + n.y * y + n.z * z + n.w; }

// The scene-pass walk of one draw (skinned or rigid).
struct PartsPath {
  uModel& m;
  cTrans* t;
  const cTrans::PassState& s;
  sShader* shader;
  bool skinned;
  bool lighting;  // the scene lighting values were set
  u32 pass;
  s32 planeMask;
  s32 lodMask;
  u32 modelKey;
  cTrans::VertexBuffer* vb0;
  cTrans::VertexBuffer* vb1;
  const mdraw::PartLod* partLod;
  // Numbers of the material and palette last bound. At -1 the first primitive matches neither, so
  // both get bound.
  s32 lastMaterial = -1;
  s32 lastPalette = -1;
  // The box of the current run starts inverted, so the first bounds added replace it whole.
  ZeVector4 boxMin{FLT_MAX, FLT_MAX, FLT_MAX, 0};
  ZeVector4 boxMax{-FLT_MAX, -FLT_MAX, -FLT_MAX, 0};

  // Filters by visibility, material, level of detail and pass before the plane test. A skinned
  // model has one detail mask for all its parts, a rigid one a mask per part.
  bool accept(u32, const rModel::Primitive& p) {
    if (!mdraw::primShown(m, p)) return false;
    const cMaterial* material = mdraw::primMaterial(m, p);
    // setup uses the material without a null check, so a primitive that has none must be refused
    // here.
    if (!material || (material->getType() & kMaterialTypeNeverDrawn)) return false;
    const s32 lod = skinned ? lodMask : partLod->get(p.mPartNo);
    if (!(p.mLodMask & lod)) return false;
    if (pass == mdraw::kPassEnvMap && !(p.mFlags & mdraw::kFlagEnvMap)) return false;
    if (pass == mdraw::kPassReflection && !(p.mFlags & mdraw::kFlagReflection)) return false;
    const s32 test = skinned ? m.testPrimSkinned(t, &p, planeMask) : m.testPrimRigid(t, &p, planeMask);
    return test >= 0;
  }
  bool joins(u32, const rModel::Primitive&) { return true; }

  void addBox(f32 x0, f32 y0, f32 z0, f32 x1, f32 y1, f32 z1) {
    boxMin = {std::min(boxMin.x, x0), std::min(boxMin.y, y0), std::min(boxMin.z, z0), 0};
    boxMax = {std::max(boxMax.x, x1), std::max(boxMax.y, y1), std::max(boxMax.z, z1), 0};
  }
  // A rigid primitive's world bounds: the sphere moved and scaled when the
  // world matrix rotates or scales, else the box moved by the translation.
  void addWorldBounds(const rModel::Primitive& p) {
    const rModel::Bound* b = mdraw::firstBound(p);
    if (!b) return;
    const ZeMatrix& w = m.mWorldMat;
    // A box moved by translation alone no longer encloses a turned or scaled primitive, while a
    // sphere needs only its centre moved and its radius stretched. Radius 2 with a longest matrix
    // row of 3 gives 6, so a centre at x = 10 adds 4 to 16.
    if (m.mRenderInfo.mVFCullLevel & mdraw::kClassRotatedOrScaled) {
      const ZeVector3 c = mdraw::toWorld(w, b->mSphere[0], b->mSphere[1], b->mSphere[2]);
      const f32 r = b->mSphere[3] * umodel::largestRowLength(w);
      addBox(c.x - r, c.y - r, c.z - r, c.x + r, c.y + r, c.z + r);
    } else {
      const ZeVector4& o = w[3];
      addBox(b->mMin[0] + o.x, b->mMin[1] + o.y, b->mMin[2] + o.z, b->mMax[0] + o.x, b->mMax[1] + o.y,
             b->mMax[2] + o.z);
    }
  }

  // Material and palette are bound only when their number changes; the sort key, the streams and a
  // skinned primitive's shape maps are set for every primitive.
  void setup(u32, const rModel::Primitive& p) {
    cMaterial* material = mdraw::primMaterial(m, p);
    // A primitive with its own depth gets a key of its own; the others share the model's key and
    // differ only by their order offset.
    const u32 key = mdraw::ownDepth(m, p) ? mdraw::primDepthKey(m, s, p, skinned, modelKey) : modelKey;
    if (!skinned) addWorldBounds(p);
    // Order offsets count double: an offset of 3 raises the key by 6.
    material->setSortKey(t, key + 2 * mdraw::orderOffset(p));
    if (skinned) mdraw::bindShapeMaps(m, t, p);
    // The declaration is picked from the primitive but set only on a material change, so
    // successive primitives with the same material number must agree on it.
    if (s32(p.mMaterialNo) != lastMaterial) {
      lastMaterial = s32(p.mMaterialNo);
      mdraw::setVertexDecl(t, shader ? shader->getSysVertexDecl(mdraw::sceneDeclId(p)) : nullptr);
      if (material->mOverride)
        uModel2Light::applyMaterial(t, material, &m);
      else
        material->apply(t);
      const sRender* render = sRender::get();
      // The real light mask is bound only when drawParts set the lighting values; otherwise the
      // shader system's own texture takes its place in the sampler.
      if (lighting && render)
        t->setTexture(QdSamplerLightMaskMap, render->mpLightMaskTexture);
      else
        t->setTexture(QdSamplerLightMaskMap, shader ? shader->getSystemTexture(kNullBlackSlot) : nullptr);
    }
    // Tracked apart from the material, since either can change while the other stays.
    if (skinned && s32(p.mPaletteNo) != lastPalette) {
      lastPalette = s32(p.mPaletteNo);
      if (shader) shader->setMatrixMap(u32(mdraw::paletteHandle(m, p.mPaletteNo)), t);
    }
    mdraw::setVertexStream(t, 0, vb0, p.mVertexOfs[0], mdraw::stride0(p));
    mdraw::setVertexStream(t, 1, vb1, p.mVertexOfs[1], mdraw::stride1(p));
  }

  // A rigid run is lit by the box its primitives built up in setup, so the lights must be set
  // before the run is recorded. The box is then emptied, or the next run would also gather lights
  // around this one.
  void flush(const mdraw::Run& run) {
    if (!skinned) {
      if (sLight* light = sLight::get())
        light->setupLightingForBox(
            t, ZeAABB(ZeVector3(boxMin.x, boxMin.y, boxMin.z), ZeVector3(boxMax.x, boxMax.y, boxMax.z)),
            m.mLightGroup, kBoxLightOptions, &m);
      boxMin = {FLT_MAX, FLT_MAX, FLT_MAX, 0};
      boxMax = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0};
    }
    run.record(t);
  }
};

}  // namespace mscene

// Returns -1 when the model is outside, otherwise a mask of the planes it lies wholly inside. The
// sphere settles what it can and the box is tried only on the planes left over.
s32 uModel::testFrustum(cTrans* context) {
  const u32 level = mRenderInfo.mVFCullLevel & mscene::kCullLevelMask;
  // Level 0 turns culling off. A context without state also counts as all inside, so the model is
  // drawn rather than lost.
  if (level == 0) return mscene::kAllInside;
  const cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return mscene::kAllInside;
  const ZeVector4* planes = s->mPlane;
  const f32 r = mBoundSphere.w;
  s32 mask = 0;
  for (u32 i = 0; i < mscene::kPlaneNum; ++i) {
    const f32 d = mscene::planeDistance(planes[i], mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
    // With radius 5, a distance of -6 rejects the model, 7 sets the plane's bit, and 2 leaves the
    // plane open for the box test.
    if (d < -r) return mscene::kOutside;
    if (d >= r) mask |= 1 << i;
  }
  // The infinite sphere that updateBounds leaves for a jointed model without bound spheres ends
  // here with mask 0, so its inverted box never reaches the test below, which would reject it.
  if (mask == 0 || mask == mscene::kAllInside) return mask;
  const f32 b[3] = {(mBoundMin.x + mBoundMax.x) * 0.5f, (mBoundMin.y + mBoundMax.y) * 0.5f,
                    (mBoundMin.z + mBoundMax.z) * 0.5f};
  // Half extents: a box from 2 to 6 has centre 4 and half extent 2.
  const f32 h[3] = {mBoundMax.x - b[0], mBoundMax.y - b[1], mBoundMax.z - b[2]};
  for (u32 i = 0; i < mscene::kPlaneNum; ++i) {
    if (mask & (1 << i)) continue;
    const ZeVector4& n = planes[i];
    // The box's reach along the plane normal. Normal (0.6, 0.8, 0) with half extents (5, 10, 1)
    // gives 3 + 8 = 11, so a centre at -12 is outside and one at 12 wholly inside.
    const f32 e = std::fabs(n.x) * h[0] + std::fabs(n.y) * h[1] + std::fabs(n.z) * h[2];
    const f32 d = mscene::planeDistance(n, b[0], b[1], b[2]);
    if (d + e < 0.0f) return mscene::kOutside;
    if (d - e > 0.0f) mask |= 1 << i;
  }
  // Level 1 reports a partly settled model as wholly inside, so a mask of 9 becomes 63; higher
  // levels keep the exact planes.
  if (level == 1 && mask != 0) return mscene::kAllInside;
  return mask;
}

// Yields the bounding sphere's centre, or the topmost parent's position when the root origin is
// switched on and that parent can supply one.
ZeVector3* uModel::getDrawOrigin(ZeVector3* out) {
  *out = ZeVector3(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
  if (!mbRootDrawOrigin || !getParent()) return out;
  uCoord* root = getParent();
  for (u32 hop = 0; root->getParent(); ++hop) {
    if (hop == mscene::kParentHopMax) return out;
    root = root->getParent();
  }
  // Read into a copy, so a failed getPosition leaves the sphere centre in the result.
  ZeVector3 position = *out;
  if (root->getPosition(&position)) *out = position;
  return out;
}

// Culling comes before the shape blend and the shader parameters, so a model out of view costs
// only the frustum test and one texture binding.
void uModel::draw(cTrans* context) {
  if (!mpModel || !context || !context->getState()) return;
  context->setTexture(QdSamplerAlbedoMapEx, mpNullWhite);
  const s32 mask = testFrustum(context);
  if (mask < 0) return;
  // Kept so the fog switch can be put back after the pass, whatever the pass drawing did to it.
  const bool fog = context->getParam(gQdFogEnable).asU32() != 0;
  ZeVector3 origin;
  getDrawOrigin(&origin);
  mShape.drawShapeBlend(context);
  updateShaderParams(context, &origin);
  switch (context->getState()->getPassKind()) {
    case mdraw::kPassScene:
      drawZPrepass(context, &origin, mask);
      // The -1 lets drawParts choose the detail level by depth; the reflection and environment-map
      // passes ask for the far level instead.
      drawParts(context, &origin, mask, -1);
      break;
    case mdraw::kPassReflection:
    case mdraw::kPassEnvMap:
      drawParts(context, &origin, mask, mdraw::kLodFar);
      break;
    case mdraw::kPassShadowReceive:
      drawShadowReceiver(context, &origin, mask);
      break;
    case mdraw::kPassShadowCast:
    case mdraw::kPassShadowBlock:
      drawShadowCaster(context, &origin, mask);
      break;
    case mdraw::kPassVelocity:
      drawVelocity(context, &origin, mask);
      break;
    default:
      break;
  }
  context->setParam(gQdFogEnable, cTrans::Param::ofU32(fog ? 1 : 0));
  context->mSelect |= cTrans::kShaderStale;
}

// A null origin falls back to the bounding sphere's centre, and a negative lodMask means the level
// is still to be chosen.
void uModel::drawParts(cTrans* context, const ZeVector3* origin, s32 planeMask, s32 lodMask) {
  if (!mpModel || !context || !context->getState()) return;
  const cTrans::PassState& s = *context->getState();
  sShader* shader = sShader::get();
  const sRender* render = sRender::get();
  const u32 pass = s.getPassKind();
  const bool skinned = mJointNum > 0;

  cTrans::VertexBuffer* vb0 = mpModel->mpVertexBuffer;
  if (isNormalUpdate()) {
    // Two dynamic buffers alternate by frame parity, so frame 7 uses buffer 1. The resource's own
    // buffer serves when that one is null.
    cTrans::VertexBuffer* dynamic = mpDynamicVB[mdraw::renderFrame() & 1];
    if (dynamic) vb0 = dynamic;
  }
  mdraw::setIndexBuffer(context, mpModel->mpIndexBuffer);

  // Needs both the scene pass and the unit's lighting bit; the walk later uses the same flag to
  // choose the light mask texture.
  const bool lighting = pass == mdraw::kPassScene && (getTransMode() & mscene::kDrawPassLighting);
  if (lighting) {
    const f32 selector[4] = {1, 1, 1, 1};
    context->setVectorIfChanged(gQdBaseLightMaskSelector, selector);
    context->setParam(gQdLightMapMaskEffect, cTrans::Param::ofF32(mLightMapLightMask_));
    context->setParam(gQdEnvMapMaskEffect, cTrans::Param::ofF32(mEnvMapLightMask));
    const ZeVector4 ambient = shader ? shader->mAmbientColor : ZeVector4(0, 0, 0, 0);
    // Vectors worked out here go to the context through one 16-byte store:
    // four single-float stores read back whole would stall the compare.
    alignas(16) f32 colour[4];
    _mm_store_ps(colour, _mm_mul_ps(_mm_setr_ps(mAmbientColorScale.x, mAmbientColorScale.y,
                                                mAmbientColorScale.z, mAmbientColorScale.w),
                                    _mm_setr_ps(ambient.x, ambient.y, ambient.z, ambient.w)));
    context->setVectorIfChanged(gQdAmbientColor, colour);
    context->setParam(gQdShadowMapShadowMask, cTrans::Param::ofF32(mShadowMapShadowMask));
  }
  if (const cTrans::Texture* mask = render ? render->mpLightMaskTexture : nullptr) {
    // A zero size counts as 1 to keep the reciprocals finite; a width of 640 gives 0.0015625.
    const u32 w = mask->getWidth() ? mask->getWidth() : 1, h = mask->getHeight() ? mask->getHeight() : 1;
    alignas(16) f32 screen[4];
    _mm_store_ps(screen, _mm_setr_ps(1.0f, 1.0f, 1.0f / f32(w), 1.0f / f32(h)));
    context->setVectorIfChanged(gQdScreen, screen);
  }

  ZeVector3 centre(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
  if (!origin) origin = &centre;
  u32 modelKey;
  s32 lod = lodMask;
  mdraw::PartLod partLod;
  // One depth gives a skinned model both its sort key and its detail level. A rigid model's key
  // takes only the priority bias, and its detail is worked out per part.
  if (skinned) {
    const s32 depth = mdraw::viewDepth(s, *origin);
    modelKey = mdraw::depthKey(depth, mRenderInfo.mPriorityBias);
    if (lod < 0) lod = getLodMask(depth);
  } else {
    modelKey = mdraw::rigidModelKey(mRenderInfo.mPriorityBias);
    partLod.fill(*this, s);
  }
  // These passes force the far level whatever the caller passed, for rigid models by overwriting
  // the mask of every part.
  if (pass == mdraw::kPassReflection || pass == mdraw::kPassEnvMap) {
    lod = mdraw::kLodFar;
    if (!skinned) partLod.setAll(u8(mdraw::kLodFar));
  }

  // The path points at partLod and other locals of this call, so it must not outlive it.
  mscene::PartsPath path{.m = *this,
                         .t = context,
                         .s = s,
                         .shader = shader,
                         .skinned = skinned,
                         .lighting = lighting,
                         .pass = pass,
                         .planeMask = planeMask,
                         .lodMask = lod,
                         .modelKey = modelKey,
                         .vb0 = vb0,
                         .vb1 = mpModel->mpVertexBuffer2,
                         .partLod = &partLod};
  mdraw::walkRuns(*mpModel, mscene::kJoinMask, path);
}
