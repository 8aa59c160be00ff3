// The model unit's depth paths: the scene pass's depth pre-pass of the opaque,
// depth-writing primitives (layer 2), and the depth pass of the model kinds
// that draw their own scene, which also takes translucent depth writers
// (layer 1). Both draw with the depth technique and bind nothing of the
// materials but their base map, declaration and scroll offsets.
#include "render/material/cMaterialStandard.h"
#include "render/model/uModel.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"

namespace mdepth {

constexpr u32 kDepthTypes = 0x0B;  // Types 1, 2 and 8 write depth
constexpr u32 kPrepassJoin = 0x3D0000;
constexpr u32 kAllJoinSkinned = 0xBF0000;
constexpr u32 kAllJoinRigid = 0xFF0000;
constexpr u32 kPrepassDepthWord = 0x27D042A3;
constexpr u32 kAllDepthWord = 0x07D042A3;
constexpr u32 kPrepassLayer = 2;
constexpr u32 kAllLayer = 1;
constexpr u32 kOrderEvenType = 0x80000;
constexpr u32 kOrderBlendAlphaTest = 0x40000;
constexpr u32 kOrderTranslucent = 0xC0000;
// The least Transparency of a translucent depth writer in the all-depth pass.
constexpr f32 kAllMinTransparency = 0.03f;
constexpr f32 kAlphaTestBlendFactor = 0.75f;
constexpr f32 kPrepassBlendFactor = 0.999f;
constexpr f32 kAllBlendFactor = 0.03f;
// Technique passes 2 and 3 are the clip-plane forms of passes 0 and 1.
constexpr u32 kClipPassOffset = 2;

// A user clip plane is on when "gQdClipPlane" is not the neutral plane.
bool clipPlaneActive(const cTrans* t) {
  const f32* p = t->getParam(gQdClipPlane).asFloats();
  return p && (p[0] != 0.0f || p[1] != 0.0f || p[2] != 0.0f || p[3] != 1.0f);
}

struct DepthPath {
  uModel& m;
  cTrans* t;
  const cTrans::PassState& s;
  sShader* shader;
  bool all;  // drawZPassAll
  bool skinned;
  s32 planeMask;
  s32 lodMask;
  const mdraw::PartLod* partLod;
  u32 clipOffset;
  cTrans::VertexBuffer* vb0;
  s32 lastMaterial = -1;
  s32 lastPalette = -1;
  bool lastTranslucent = false;

  bool accept(u32, const rModel::Primitive& p) {
    if (!mdraw::primShown(m, p)) return false;
    if (!(p.mLodMask & (skinned ? lodMask : partLod->get(p.mPartNo)))) return false;
    const cMaterial* material = mdraw::primMaterial(m, p);
    if (!material || !(material->getType() & kDepthTypes)) return false;
    if (!material->getZWrite() || material->getBlend() != 0) return false;
    if (material->isTranslucent() &&
        (!all || material->getZThrough() || material->mTransparency < kAllMinTransparency))
      return false;
    return (skinned ? m.testPrimSkinned(t, &p, planeMask) : m.testPrimRigid(t, &p, planeMask)) >= 0;
  }
  // Translucent and opaque depth writers never share a command.
  bool joins(u32, const rModel::Primitive& p) { return mdraw::primMaterial(m, p)->isTranslucent() == lastTranslucent; }

  u32 sortOrder(const cMaterial& material) const {
    const u32 type = material.getType();
    if (all) return material.isTranslucent() ? kOrderTranslucent : type == cMaterial::kTypeSolid ? 0 : kOrderEvenType;
    const u32 skin = material.mDigit[0];
    if (type & 1) return skin;
    return skin | kOrderEvenType | (type & cMaterial::kTypeBlendAlphaTest ? kOrderBlendAlphaTest : 0);
  }
  // Pass 0 for solid materials (any odd Type in the skinned pre-pass), pass 1,
  // with the UV scroll, for the others.
  bool scrolls(const cMaterial& material) const {
    const u32 type = material.getType();
    if (!all && skinned) return !(type & 1);
    return type != cMaterial::kTypeSolid;
  }

  void setMaterial(const rModel::Primitive& p, cMaterial& material) {
    t->setTexture(QdSamplerAlbedoMap, material.mpBaseMap);
    mdraw::setVertexDecl(t, shader ? shader->getSysVertexDecl(mdraw::passDeclId(p)) : nullptr);
    const f32 factor = material.getType() == cMaterial::kTypeAlphaTest ? kAlphaTestBlendFactor
                       : all                                           ? kAllBlendFactor
                                                                       : kPrepassBlendFactor;
    t->setParam(gQdBlendFactor, cTrans::Param::ofF32(factor));
    const bool scroll = scrolls(material);
    mdraw::setTechnique(t, tQdMaterialZPass, clipOffset + (scroll ? 1 : 0), material.mDigit[0]);
    if (scroll) mdraw::setUVScroll(t, material);
  }

  void setup(u32, const rModel::Primitive& p) {
    cMaterial& material = *mdraw::primMaterial(m, p);
    lastTranslucent = material.isTranslucent();
    mdraw::setSortKey(t, all ? kAllLayer : kPrepassLayer, sortOrder(material));
    if (skinned) mdraw::bindShapeMaps(m, t, p);
    if (s32(p.mMaterialNo) != lastMaterial) {
      lastMaterial = s32(p.mMaterialNo);
      setMaterial(p, material);
    }
    if (!skinned) return;
    if (s32(p.mPaletteNo) != lastPalette) {
      lastPalette = s32(p.mPaletteNo);
      if (shader) shader->setMatrixMap(u32(mdraw::paletteHandle(m, p.mPaletteNo)), t);
    }
    mdraw::setVertexStream(t, 0, vb0, p.mVertexOfs[0], mdraw::stride0(p));
  }

  void flush(const mdraw::Run& run) {
    if (!skinned) mdraw::setVertexStream(t, 0, vb0, run.mpFirst->mVertexOfs[0], mdraw::stride0(*run.mpFirst));
    run.record(t);
  }
};

void drawDepth(uModel& m, cTrans* t, const ZeVector3* origin, s32 planeMask, bool all) {
  if (!m.mpModel || !t || !t->getState()) return;
  cTrans::PassState& s = *t->getState();
  const bool skinned = m.mJointNum > 0;
  const ZeVector3 centre(m.mBoundSphere.x, m.mBoundSphere.y, m.mBoundSphere.z);
  mdraw::PartLod partLod;
  s32 lod = mdraw::kLodNear;
  if (skinned)
    lod = m.getLodMask(mdraw::viewDepth(s, origin ? *origin : centre));
  else
    partLod.fill(m, s);
  const u32 clipOffset = clipPlaneActive(t) ? kClipPassOffset : 0;
  mdraw::setIndexBuffer(t, m.mpModel->mpIndexBuffer);
  mdraw::setVertexStream(t, 1, nullptr, 0, 0);
  s.mBlendWord = cMaterial::kBlendOpaque;
  s.mDepthWord = all ? kAllDepthWord : kPrepassDepthWord;

  DepthPath path{m,  t,         s,        sShader::get(), all, skinned, planeMask, lod, &partLod, clipOffset,
                 m.mpModel->mpVertexBuffer};
  mdraw::walkRuns(*m.mpModel, all ? (skinned ? kAllJoinSkinned : kAllJoinRigid) : kPrepassJoin, path);
}

}  // namespace mdepth

void mdraw::setUVScroll(cTrans* t, const cMaterial& material) {
  ZeVector2 a{0, 0}, b{0, 0};
  if (material.isKindOf(&cMaterialStandard::DTI)) {
    const auto& standard = static_cast<const cMaterialStandard&>(material);
    a = standard.getUVOffset(1);
    b = standard.getUVOffset(2);
  }
  const f32 scroll[4] = {a.x, a.y, 0.0f, 0.0f};
  const f32 scroll2[4] = {b.x, b.y, 0.0f, 0.0f};
  t->setVectorIfChanged(gQdUVScroll, scroll);
  t->setVectorIfChanged(gQdUVScroll2, scroll2);
}

void uModel::drawZPrepass(cTrans* context, const ZeVector3* origin, s32 planeMask) {
  mdepth::drawDepth(*this, context, origin, planeMask, false);
}

void uModel::drawZPassAll(cTrans* context, const ZeVector3* origin, s32 planeMask) {
  mdepth::drawDepth(*this, context, origin, planeMask, true);
}
