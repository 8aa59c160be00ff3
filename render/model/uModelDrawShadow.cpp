// The model unit's shadow paths: shadow casters drawn into the shadow map of
// the cast and block passes, and shadow receivers drawn in the receive pass,
// each only for the shadow group the pass draws. The shadow unit of the pass
// hands its settings over as shader parameters of the draw context.
#include <cmath>
#include <cstdint>

#include "render/model/uModel.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"

namespace mshadow {

constexpr u32 kShadowTypes = 0x0B;  // Types 1, 2 and 8
constexpr u32 kCasterJoin = 0x3D0000;
constexpr u32 kReceiverJoinSkinned = 0xBD0000;
constexpr u32 kReceiverJoinRigid = 0xFD0000;
constexpr u32 kRenderModeFlipCulling = 0x10;  // mRenderMode bit 4: cast with the other faces
constexpr u32 kDrawPassFar = 0x4;             // draw-pass mask bit 2 clear: casters use the far mask
constexpr u32 kDrawPassReceiverD = 0x8;       // draw-pass mask bit 3: receiver variation digit
constexpr u32 kCasterSolidLayer = 2;
constexpr u32 kCasterLayer = 8;
constexpr u32 kCasterSolidDepthWord = 0x07D002A3;
constexpr u32 kCasterDepthWord = 0x07D002A7;
constexpr u32 kReceiverLayer = 3;
constexpr u32 kReceiverDepthWord = 0x241042A1;
constexpr u32 kReceiverOrderType8 = 0x80000;
constexpr u32 kReceiverOrderType2 = 0x40000;
constexpr f32 kReceiverAlphaTestFactor = 0.75f;
constexpr f32 kReceiverBlendFactor = 0.03f;
constexpr u32 kGroupMask = 31;
constexpr s32 kDepthMax = 4093;
// Receiver keys stay below bit 18, so that the Type 2 and Type 8 marks of the
// order never meet the depth.
constexpr s64 kReceiverKeyMax = 0x3FF00;

// A shadow setting (an f32 parameter) as an integer: truncated toward zero,
// saturated to the s32 range, NaN (or an unset parameter) giving 0.
s32 shadowSetting(const cTrans* t, u32 id) {
  const double v = t->getParam(id).asF32();
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return s32(v);
}

// Bit of the pass's shadow group (taken modulo 32).
u32 groupBit(const cTrans* t) { return 1u << (u32(shadowSetting(t, QdShadowGroup)) & kGroupMask); }

// The receiver key of a view depth: as the depth key, but held to
// 0..0x3FF00; computed in 64 bits.
u32 receiverKey(s32 depth, s32 priorityBias) {
  const s64 c = depth < 0 ? 0 : depth > kDepthMax ? kDepthMax : depth;
  const s64 key = (s64(kDepthMax + 1) - c) * 256 + s64(priorityBias) * 256;
  return u32(key >= kReceiverKeyMax ? kReceiverKeyMax : key <= 0 ? 0 : key);
}

// A primitive's own receiver key: the centre of its first bound record in
// world space (skinned: by the record's joint, rigid: by the unit's world
// matrix); the model key without a usable record.
u32 primReceiverKey(const uModel& m, const cTrans::PassState& s, const rModel::Primitive& p, bool skinned,
                    u32 modelKey) {
  const rModel::Bound* b = mdraw::firstBound(p);
  if (!b || (skinned && b->mJoint >= m.mJointNum)) return modelKey;
  const ZeMatrix& w = skinned ? m.mJoint[b->mJoint].mWorldMat : m.mWorldMat;
  const ZeVector3 c = mdraw::toWorld(w, b->mSphere[0], b->mSphere[1], b->mSphere[2]);
  return receiverKey(mdraw::viewDepth(s, c), m.mRenderInfo.mPriorityBias);
}

// What both shadow walks share: filters up to the per-primitive test, the
// palette and vertex stream 0 of the skinned walk, the rigid walk's stream 0
// from the run's first primitive.
struct ShadowWalk {
  uModel& m;
  cTrans* t;
  const cTrans::PassState& s;
  sShader* shader;
  bool skinned;
  s32 planeMask;
  s32 lodMask;
  const mdraw::PartLod* partLod;  // null: lodMask for the rigid walk too
  cTrans::VertexBuffer* vb0;
  s32 lastMaterial = -1;
  s32 lastPalette = -1;

  // The primitive's material when it passes the common filters, else null.
  cMaterial* filter(const rModel::Primitive& p, u32 flag) const {
    if (!mdraw::primShown(m, p) || !(p.mFlags & flag)) return nullptr;
    if (!(p.mLodMask & (skinned || !partLod ? lodMask : partLod->get(p.mPartNo)))) return nullptr;
    cMaterial* material = mdraw::primMaterial(m, p);
    return material && (material->getType() & kShadowTypes) ? material : nullptr;
  }
  bool visible(const rModel::Primitive& p) const {
    return (skinned ? m.testPrimSkinned(t, &p, planeMask) : m.testPrimRigid(t, &p, planeMask)) >= 0;
  }
  // True once per change of material number.
  bool materialChanged(const rModel::Primitive& p) {
    if (s32(p.mMaterialNo) == lastMaterial) return false;
    lastMaterial = s32(p.mMaterialNo);
    return true;
  }
  void setStreams(const rModel::Primitive& p) {
    if (!skinned) return;
    if (s32(p.mPaletteNo) != lastPalette) {
      lastPalette = s32(p.mPaletteNo);
      if (shader) shader->setMatrixMap(u32(mdraw::paletteHandle(m, p.mPaletteNo)), t);
    }
    mdraw::setVertexStream(t, 0, vb0, p.mVertexOfs[0], mdraw::stride0(p));
  }
  void record(const mdraw::Run& run) {
    if (!skinned) mdraw::setVertexStream(t, 0, vb0, run.mpFirst->mVertexOfs[0], mdraw::stride0(*run.mpFirst));
    run.record(t);
  }
  void setDecl(const rModel::Primitive& p) {
    mdraw::setVertexDecl(t, shader ? shader->getSysVertexDecl(mdraw::passDeclId(p)) : nullptr);
  }
};

struct CasterPath : ShadowWalk {
  u32 pass;
  u32 map;

  bool accept(u32, const rModel::Primitive& p) { return filter(p, mdraw::kFlagShadowCaster) && visible(p); }
  bool joins(u32, const rModel::Primitive&) { return true; }

  // Skinned casters group by vertex buffer, then by skin: bits 8-17 of the
  // buffer's address as a number, the skin above them.
  u32 sortOrder(u32 skin) const {
    if (!skinned) return skin;
    const u32 buffer = u32((reinterpret_cast<std::uintptr_t>(m.mpModel->mpVertexBuffer) >> 8) & 0x3FF);
    return buffer | (skin << 10);
  }

  void setup(u32, const rModel::Primitive& p) {
    if (skinned) mdraw::bindShapeMaps(m, t, p);
    if (materialChanged(p)) {
      cMaterial& material = *mdraw::primMaterial(m, p);
      const u32 type = material.getType();
      const u32 skin = material.mDigit[0];
      setDecl(p);
      cTrans::PassState& state = *t->getState();
      if (type == cMaterial::kTypeSolid) {
        mdraw::setSortKey(t, kCasterSolidLayer, sortOrder(skin));
        state.mDepthWord = kCasterSolidDepthWord;
      } else {
        mdraw::setSortKey(t, kCasterLayer, sortOrder(skin));
        state.mDepthWord = kCasterDepthWord;
        t->setTexture(QdSamplerAlbedoMap, material.mpBaseMap);
        mdraw::setUVScroll(t, material);
      }
      const u32 even = (type & 1) ? 0 : 1;
      mdraw::setTechnique(t, tQdMaterialShadowCaster, pass, skin + 8 * (even + 2 * map));
    }
    setStreams(p);
  }
  void flush(const mdraw::Run& run) { record(run); }
};

struct ReceiverPath : ShadowWalk {
  u32 pass;
  u32 groupBit;
  u32 variationBase;  // 2d + 4map + 8pcf + 32blocker
  u32 modelKey;
  f32 alphaRef;

  bool accept(u32, const rModel::Primitive& p) {
    const cMaterial* material = filter(p, mdraw::kFlagShadowReceiver);
    return material && visible(p) && !(material->mTransparency < alphaRef);
  }
  bool joins(u32, const rModel::Primitive&) { return true; }

  void setup(u32, const rModel::Primitive& p) {
    cMaterial& material = *mdraw::primMaterial(m, p);
    const u32 type = material.getType();
    const u32 key = mdraw::ownDepth(m, p) ? primReceiverKey(m, s, p, skinned, modelKey) : modelKey;
    const u32 near = mdraw::orderOffset(p) + key + 2;
    const u32 order = type == cMaterial::kTypeBlendAlphaTest ? near | kReceiverOrderType8
                      : type == cMaterial::kTypeAlphaTest    ? near | kReceiverOrderType2
                                                             : material.mDigit[0];
    mdraw::setSortKey(t, kReceiverLayer, order);
    if (skinned) mdraw::bindShapeMaps(m, t, p);
    if (materialChanged(p)) setMaterial(p, material);
    setStreams(p);
  }

  void setMaterial(const rModel::Primitive& p, cMaterial& material) {
    const u32 type = material.getType();
    t->setTexture(QdSamplerAlbedoMap, material.mpBaseMap);
    setDecl(p);
    const u32 notSolid = type != cMaterial::kTypeSolid ? 1 : 0;
    mdraw::setTechnique(t, tQdMaterialShadowReceiver, pass, material.mDigit[0] + 8 * (notSolid + variationBase));
    const f32 factor = (type & cMaterial::kTypeAlphaTest) ? kReceiverAlphaTestFactor : kReceiverBlendFactor;
    t->setParam(gQdBlendFactor, cTrans::Param::ofF32(factor));
    cTrans::PassState& state = *t->getState();
    if (type == cMaterial::kTypeBlendAlphaTest || type == cMaterial::kTypeAlphaTest) {
      state.mBlendWord = cMaterial::kBlendAlpha;
      state.mDepthWord = ((groupBit & 0xF) << 22) | kReceiverDepthWord;
    } else {
      state.mBlendWord = cMaterial::kBlendOpaque;
      state.mDepthWord = ((groupBit & 3) << 24) | kReceiverDepthWord;
    }
    if (notSolid) mdraw::setUVScroll(t, material);
  }
  void flush(const mdraw::Run& run) { record(run); }
};

}  // namespace mshadow

void uModel::drawShadowCaster(cTrans* context, const ZeVector3* origin, s32 planeMask) {
  using namespace mshadow;
  if (!mpModel || !context || !context->getState()) return;
  if (!(mShadowCastGroup & groupBit(context))) return;
  cTrans::PassState& s = *context->getState();
  mdraw::setIndexBuffer(context, mpModel->mpIndexBuffer);
  s.mBlendWord = cMaterial::kBlendOpaque;
  mdraw::setVertexStream(context, 1, nullptr, 0, 0);
  const bool flip = mRenderInfo.mRenderMode & kRenderModeFlipCulling;
  if (flip) s.mPassFlags ^= cTrans::kPassFlipCulling;

  const bool skinned = mJointNum > 0;
  const bool byDistance = getTransMode() & kDrawPassFar;
  s32 lod = mdraw::kLodFar;
  if (byDistance) {
    const ZeVector3 centre(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
    lod = skinned ? getLodMask(mdraw::viewDepth(s, origin ? *origin : centre)) : mdraw::kLodNear;
  }
  CasterPath path{{*this, context, s, sShader::get(), skinned, planeMask, lod, nullptr, mpModel->mpVertexBuffer},
                  u32(shadowSetting(context, QdShadowType)),
                  u32(shadowSetting(context, QdShadowMapType))};
  mdraw::walkRuns(*mpModel, kCasterJoin, path);
  if (flip) s.mPassFlags ^= cTrans::kPassFlipCulling;
}

void uModel::drawShadowReceiver(cTrans* context, const ZeVector3* origin, s32 planeMask) {
  using namespace mshadow;
  if (!mpModel || !context || !context->getState()) return;
  const u32 bit = groupBit(context);
  if (!(mShadowRecvGroup & bit)) return;
  cTrans::PassState& s = *context->getState();
  cTrans::VertexBuffer* vb0 = mpModel->mpVertexBuffer;
  if (isNormalUpdate())
    if (cTrans::VertexBuffer* dynamic = mpDynamicVB[mdraw::renderFrame() & 1]) vb0 = dynamic;
  mdraw::setIndexBuffer(context, mpModel->mpIndexBuffer);
  mdraw::setVertexStream(context, 0, nullptr, 0, 0);
  mdraw::setVertexStream(context, 1, nullptr, 0, 0);

  const u32 pass = u32(shadowSetting(context, QdShadowType));
  const u32 map = u32(shadowSetting(context, QdShadowMapType));
  const u32 pcf = u32(shadowSetting(context, QdShadowPCF));
  const u32 blocker = context->getParam(QdShadowBlocker).asU32() != 0 ? 1 : 0;
  const u32 d = (getTransMode() & kDrawPassReceiverD) ? 1 : 0;
  context->setParam(QdShadowAlpha, cTrans::Param::ofF32(mShadowAlpha));
  context->setParam(QdShadowShadeAlpha, cTrans::Param::ofF32(mShadowShadeAlpha));

  const bool skinned = mJointNum > 0;
  mdraw::PartLod partLod;
  s32 lod = mdraw::kLodNear;
  u32 modelKey;
  if (skinned) {
    const ZeVector3 centre(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
    const s32 depth = mdraw::viewDepth(s, origin ? *origin : centre);
    modelKey = receiverKey(depth, mRenderInfo.mPriorityBias);
    lod = getLodMask(depth);
  } else {
    modelKey = mdraw::rigidModelKey(mRenderInfo.mPriorityBias);
    partLod.fill(*this, s);
  }
  const sRender* render = sRender::get();
  ReceiverPath path{{*this, context, s, sShader::get(), skinned, planeMask, lod, skinned ? nullptr : &partLod, vb0},
                    pass,
                    bit,
                    2 * d + 4 * map + 8 * pcf + 32 * blocker,
                    modelKey,
                    render ? render->mShadowAlphaRef : 0.0f};
  mdraw::walkRuns(*mpModel, skinned ? kReceiverJoinSkinned : kReceiverJoinRigid, path);
}
