// The model unit's velocity path: skinned models near the camera, once their
// previous-frame matrices are valid, drawn into the velocity map that the
// motion-blur filter reads; each run plain and, with stretching on, again
// stretched along its motion.
#include "render/model/uModel.h"
#include "render/model/uModelDrawInternal.h"
#include "render/resource/rModel.h"
#include "render/shader/sShader.h"

namespace mvelocity {

constexpr u32 kJoin = 0x290000;                // flag bits 16, 19 and 21
constexpr u32 kTypeNotDrawn = 0x04;            // blended materials
constexpr u32 kTypeStretchOnly = 0x10;         // drawn only as the stretched copy
constexpr u32 kDepthWord = 0x07D00423;
constexpr u32 kTechniquePass = 1;

// "gQdVelocityStretchEnable" for the next command: the slot points at one of
// two constant vectors, so switching between the copies of a run takes no
// arena space.
alignas(16) constexpr f32 kStretchOff[4] = {0.0f, 0.0f, 0.0f, 0.0f};
alignas(16) constexpr f32 kStretchOn[4] = {1.0f, 0.0f, 0.0f, 0.0f};
void setStretch(cTrans* t, bool on) {
  t->setParam(gQdVelocityStretchEnable, cTrans::Param::ofPointer(on ? kStretchOn : kStretchOff));
}

struct VelocityPath {
  uModel& m;
  cTrans* t;
  sShader* shader;
  s32 planeMask;
  s32 lodMask;
  bool stretch;
  cTrans::VertexBuffer* vb0;
  s32 lastMaterial = -1;
  s32 lastPalette = -1;
  u32 runStretchOnly = 0;  // Type bit 4 of the run's material

  bool accept(u32, const rModel::Primitive& p) {
    if (!mdraw::primShown(m, p) || !(p.mLodMask & lodMask)) return false;
    const cMaterial* material = mdraw::primMaterial(m, p);
    if (!material || (material->getType() & kTypeNotDrawn)) return false;
    if (material->getZThrough() && material->isTranslucent()) return false;
    return m.testPrimSkinned(t, &p, planeMask) >= 0;
  }
  bool joins(u32, const rModel::Primitive& p) {
    return (mdraw::primMaterial(m, p)->getType() & kTypeStretchOnly) == runStretchOnly;
  }

  void setup(u32, const rModel::Primitive& p) {
    mdraw::bindShapeMaps(m, t, p);
    if (s32(p.mMaterialNo) != lastMaterial) {
      lastMaterial = s32(p.mMaterialNo);
      const cMaterial& material = *mdraw::primMaterial(m, p);
      mdraw::setVertexDecl(t, shader ? shader->getSysVertexDecl(mdraw::passDeclId(p)) : nullptr);
      mdraw::setTechnique(t, tQdMaterialVelocity, kTechniquePass, material.mDigit[0]);
      runStretchOnly = material.getType() & kTypeStretchOnly;
    }
    if (s32(p.mPaletteNo) != lastPalette) {
      lastPalette = s32(p.mPaletteNo);
      if (shader) shader->setMatrixMap(u32(mdraw::paletteHandle(m, p.mPaletteNo)), t);
    }
    mdraw::setVertexStream(t, 0, vb0, p.mVertexOfs[0], mdraw::stride0(p));
  }

  // Plain first (unless the material draws only stretched), then the same
  // geometry stretched when stretching is on.
  void flush(const mdraw::Run& run) {
    if (!runStretchOnly) {
      setStretch(t, false);
      run.record(t);
    }
    if (stretch) {
      setStretch(t, true);
      run.record(t);
    }
  }
};

}  // namespace mvelocity

void uModel::drawVelocity(cTrans* context, const ZeVector3* origin, s32 planeMask) {
  using namespace mvelocity;
  if (!mpModel || !context || !context->getState()) return;
  if (mRenderInfo.mMotionBlurWait != 0 || mJointNum == 0) return;
  cTrans::PassState& s = *context->getState();
  const ZeVector3 centre(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z);
  const s32 depth = mdraw::viewDepth(s, origin ? *origin : centre);
  if (depth > mRenderInfo.mMotionBlurDist) return;
  const bool stretch = context->getParam(gQdStretchMotionBlur).asU32() != 0;

  // The limit replaces the factor's second value while this model records.
  const f32 limit = mRenderInfo.mMotionBlurLimite;
  const cTrans::Param kept = context->getParam(gQdVelocityFactor);
  if (limit > 0.0f) {
    const f32* now = kept.asFloats();
    const f32 factor[4] = {now ? now[0] : 0.0f, limit, now ? now[2] : 0.0f, now ? now[3] : 0.0f};
    context->setVectorIfChanged(gQdVelocityFactor, factor);
  }

  mdraw::setIndexBuffer(context, mpModel->mpIndexBuffer);
  mdraw::setVertexStream(context, 1, nullptr, 0, 0);
  s.mBlendWord = cMaterial::kBlendOpaque;
  s.mDepthWord = kDepthWord;
  VelocityPath path{*this, context, sShader::get(), planeMask, getLodMask(depth), stretch, mpModel->mpVertexBuffer};
  mdraw::walkRuns(*mpModel, kJoin, path);

  if (limit > 0.0f) context->setParam(gQdVelocityFactor, kept);
}
