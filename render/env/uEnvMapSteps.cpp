// The environment map's steps: one cube face rendered into the face texture
// and copied into the cube being built, one mip level blurred from the level
// above, and the output cube blended from the two cubes completed before.
#include <cmath>
#include <cstring>

#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/device/sRender.h"
#include "render/env/uEnvMap.h"
#include "render/resource/rRenderTargetTexture.h"
#include "render/shader/sShader.h"
#include "render/shadow/uShadowInternal.h"
#include "render/trans/cTransCommand.h"
#include "render/trans/cTransTexture.h"

namespace {

// Records the GPU work for one cube: renderFace fills the top level, blurLevel derives a lower
// level from it, and blendCubes writes the output from finished history cubes. getBuildCube gives
// the first two their target, which stays the same for a whole cycle. Commands carry sort groups,
// so the order in which they are issued is not always the order in which they run. renderFace and
// blendCubes open and close their own pass, while blurLevel relies on its caller having opened
// one.
constexpr const char* kEnvFacePassName = "EnvMapFace";
constexpr const char* kEnvBlendPassName = "BlendEnvCube";
constexpr u32 kEnvPassColour = 0xFFFFFFFFu;
constexpr u32 kEnvBlack = 0xFF000000u;
// No depth test or write, every channel written, no culling.
constexpr u32 kEnvQuadDepthWord = 0x07C842A0u;
// Sort positions inside a face's sub-scene and of the filter work.
constexpr u32 kEnvGroupTargets = 0, kEnvGroupScene = 4, kEnvGroupBlur = 12, kEnvGroupCopy = 14;
constexpr u32 kEnvOrderEnd = 0xFFFFF, kEnvOrderBlend = 0x8000;
// The face frustum's planes (right, left, top, bottom, far, near) from its corners.
constexpr int kEnvFaceRows[6][3] = {{4, 1, 0}, {2, 3, 6}, {0, 1, 2}, {6, 5, 4}, {0, 2, 4}, {5, 3, 1}};
// Indexed by cube face: +X, -X, +Y, -Y, +Z, -Z. The up vectors below use the same index and turn
// to the Z axis for the Y faces, where a Y up would be parallel to the view direction.
constexpr ZeVector3 kEnvFaceDir[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
constexpr ZeVector3 kEnvFaceUp[6] = {{0, 1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}};
// Four passes at this step cover 0, 22.5, 45 and 67.5 degrees.
constexpr f32 kEnvPassAngle = 0.39269908f;  // pi / 8

void envQuad(cTrans* c, u32 size) {
  sRender* render = sRender::get();
  if (!render) return;
  // Callers pass an edge shifted down by a level, which can reach 0 on small mips.
  size = size ? size : 1;
  const s32 rect[4] = {0, 0, s32(size), s32(size)};
  const s32 source[2] = {s32(size), s32(size)};
  c->getState()->mBlendWord = cTrans::kDefaultBlendWord;
  render->drawScreenQuad(rect, rect, c, source, 0xFFFFFFFFu, kEnvQuadDepthWord);
}

void envVector(cTrans* c, u32 id, const ZeVector4& v) { c->setVectorIfChanged(id, &v.x); }

}  // namespace

// With interval 1 the output is built directly and no blend follows. The result can be null, which
// the callers check.
cTrans::TextureBase* uEnvMap::getBuildCube() const {
  if (mInterval <= 1) return mpCubeMap ? mpCubeMap->mpTexture : nullptr;
  return mpHistory[mCycleCount % kHistoryNum];
}

// Clears the face texture, draws the units as seen from mCycleCenter and copies the result into
// the top level of one cube face. Without a face texture the clear and the copy are left out.
void uEnvMap::renderFace(cTrans* context, s32 subScene, u32 face) {
  cTrans::TextureBase* target = getBuildCube();
  if (!context || !context->getState() || !target || face >= 6) return;
  const u32 edge = target->getWidth();
  context->beginPass(u32(subScene), cTrans::kPassEnvFace, kEnvFacePassName, kEnvPassColour);
  cTrans::PassState& s = *context->getState();
  s.mpRefTexture = target;
  s.mRefWidth = s.mRefHeight = edge;

  if (mpFace) {
    shadowpass::setGroup(context, kEnvGroupTargets, 0);
    context->setRenderTarget(mpFace, mpFace, 0, 0, 0, -1, -1);
    context->clear(cTransClear::kColour | cTransClear::kDepth | cTransClear::kStencil, mBkColor, 1.0f, 0);
    // Issued before the scene but sorted behind it: group 14 runs after group 4, so the copy reads
    // the finished face.
    shadowpass::setGroup(context, kEnvGroupCopy, kEnvOrderEnd);
    context->setRenderTarget(target, nullptr, 0, 0, face, -1, -1);
    // With alternate-frame GPUs, a clear ahead of a full overwrite tells the driver that the old
    // contents need not be carried across from the other GPU.
    if (mGpuCount > 1) context->clear(cTransClear::kColour, kEnvBlack, 1.0f, 0);
    shadowpass::selectTechnique(context, tQdRGBICopy, 0);
    context->setTexture(QdBaseSampler, mpFace);
    envQuad(context, edge);
  }

  shadowpass::setGroup(context, kEnvGroupScene, 0);
  ZeMatrix view, projection;
  ZeMatrix::buildLookAt(view, mCycleCenter, mCycleCenter + kEnvFaceDir[face], kEnvFaceUp[face]);
  ZeMatrix::makeCubeFacePerspective(projection, mNear, mFar);
  const s32 rect[4] = {0, 0, s32(edge), s32(edge)};
  context->setViewProjection(view, projection, rect);
  shadowpass::volumePlanes(view * projection, 1.0f, kEnvFaceRows, s.mPlane);
  setFaceFog(context);
  // A cube face is seen mirrored: culling turns while the units draw.
  s.mPassFlags ^= cTrans::kPassFlipCulling;
  // During the first fill no units are drawn, so the face holds just mBkColor.
  if (!mFirstFill)
    if (sUnit* units = sUnit::get()) units->drawLines(context, context->mViewportNo, u8(cTrans::kPassEnvFace));
  // The second toggle restores the flag to whatever it was before the units drew.
  s.mPassFlags ^= cTrans::kPassFlipCulling;
  context->endPass();
}

void uEnvMap::setFaceFog(cTrans* context) {
  sCamera* cameras = sCamera::get();
  const sCamera::Viewport* vp = cameras ? cameras->getViewport(context->mViewportNo) : nullptr;
  const bool on = mFogEnable && vp && vp->mFogColor.w > 0.0f;
  context->setParam(gQdFogEnable, cTrans::Param::ofU32(on ? 1 : 0));
  // The fog vectors are written even when fog is off, so values from an earlier pass do not
  // linger.
  if (!on) {
    envVector(context, gQdFogPlane, ZeVector4(0, 1, 0, 0));
    envVector(context, gQdFogColor, ZeVector4(0, 0, 0, 0));
    envVector(context, gQdFogFactor, ZeVector4(0, 0, 0, 0));
    envVector(context, gQdFogPlaneFactor, ZeVector4(0, 0, 0, 0));
    return;
  }
  envVector(context, gQdFogColor, vp->mFogColor);
  const f32 range = vp->mFogEnd - vp->mFogStart;
  // Start 100 and end 600 give a scale of 0.002; equal distances give 0 instead of a division by
  // zero.
  envVector(context, gQdFogFactor, ZeVector4(vp->mFogStart, 1, range != 0.0f ? 1.0f / range : 0.0f, 0));
  const f32 w = vp->mFogPlaneWidth;
  if (w > 0.0f) {
    const ZeVector3& n = vp->mFogPlaneDir;
    const f32 d = vp->mFogPlaneDist;
    // The plane is turned so that the cube's centre is not on its negative side, and the factors
    // change with it. For normal (0, 1, 0), distance -10 and width 5, a centre at y = 20 keeps the
    // plane with factors 0.2 and 0; at y = 4 the plane becomes (0, -1, 0, 10) with factors -0.2
    // and 0.2.
    if (n.dot(mCycleCenter) + d > 0.0f) {
      envVector(context, gQdFogPlane, ZeVector4(n.x, n.y, n.z, d));
      envVector(context, gQdFogPlaneFactor, ZeVector4(1.0f / w, 0, 0, 0));
    } else {
      envVector(context, gQdFogPlane, ZeVector4(-n.x, -n.y, -n.z, -d));
      envVector(context, gQdFogPlaneFactor, ZeVector4(-1.0f / w, 1.0f / w, 0, 0));
    }
  } else {
    envVector(context, gQdFogPlane, ZeVector4(0, 1, 0, 0));
    envVector(context, gQdFogPlaneFactor, ZeVector4(0, 0, 0, 0));
  }
}

void uEnvMap::blurLevel(cTrans* context, f32 power, u32 level) {
  cTrans::TextureBase* q = getBuildCube();
  cTrans::TextureBase* p = mpScratch;
  if (!context || !context->getState() || !q || !p) return;
  const u32 size = q->getWidth() >> level ? q->getWidth() >> level : 1;
  // The level is the sort order, so lower levels run after the ones they read.
  shadowpass::setGroup(context, kEnvGroupBlur, level);
  const s32 rect[4] = {0, 0, s32(size), s32(size)};
  context->setViewProjection(ZeMatrix::identity(), ZeMatrix::identity(), rect);
  context->setParam(mParamId[kPow], cTrans::Param::ofF32(power));
  context->setParam(mParamId[kDelta], cTrans::Param::ofF32(blurDelta(power)));
  shadowpass::selectTechnique(context, mBlurTechnique, 0);
  // The passes go q to p, p to q, q to p, p to q. No pass reads the cube it writes, and the even
  // count leaves the result in the cube being built.
  cTrans::TextureBase* const sources[4] = {q, p, q, p};
  cTrans::TextureBase* const targets[4] = {p, q, p, q};
  for (u32 k = 0; k < 4; ++k) {
    // The first pass reads the level above; the top level (blurred by a
    // variant that includes it) reads itself.
    const u32 source = k == 0 && level > 0 ? level - 1 : level;
    context->setParam(mParamId[kMipLevel], cTrans::Param::ofF32(f32(source)));
    context->setTexture(mSamplerId[kSamplerCube], sources[k]);
    const f32 angle = f32(k) * kEnvPassAngle, cs = std::cos(angle), sn = std::sin(angle);
    // Faces form the inner loop because the next pass samples this target as a whole cube; the six
    // must be written before it starts.
    for (u32 face = 0; face < 6; ++face) {
      // The face's up turned about its direction (the two are perpendicular);
      // w names the face, which the pixel needs for its direction.
      const ZeVector3 up = kEnvFaceUp[face] * cs + kEnvFaceDir[face].cross(kEnvFaceUp[face]) * sn;
      // For face 4 in the third pass (45 degrees) the up (0, 1, 0) becomes about (-0.71, 0.71, 0).
      envVector(context, mParamId[kUpVector], ZeVector4(up.x, up.y, up.z, f32(face)));
      context->setRenderTarget(targets[k], nullptr, 0, level, face, -1, -1);
      if (mGpuCount > 1) context->clear(cTransClear::kColour, kEnvBlack, 1.0f, 0);
      envQuad(context, size);
    }
  }
}

void uEnvMap::blendCubes(cTrans* context, s32 subScene) {
  cTrans::TextureBase* out = mpCubeMap ? mpCubeMap->mpTexture : nullptr;
  if (!context || !context->getState() || !out) return;
  context->beginPass(u32(subScene), 0, kEnvBlendPassName, kEnvPassColour);
  shadowpass::setGroup(context, kEnvGroupCopy, kEnvOrderBlend);
  shadowpass::selectTechnique(context, mBlendTechnique, 0);
  const u32 b = getGpuIndex();
  // With interval 4 the factor runs 0, 0.25, 0.5, 0.75. The step to 1 is the next cycle's 0, when
  // the newer source has become the older one.
  context->setParam(mParamId[kBlendFactor], cTrans::Param::ofF32(f32(mFrameCount[b]) / f32(mInterval)));
  // Two finished cubes exist from cycle 2 on. Cycle 3 builds cube 0 and blends cubes 1 (older) and
  // 2 (newer). Before that both samplers get cube 0, which in cycle 0 is the cube being built.
  const bool two = mCycleCount > 1;
  context->setTexture(mSamplerId[kSamplerSource0], mpHistory[two ? (mCycleCount + 1) % kHistoryNum : 0]);
  context->setTexture(mSamplerId[kSamplerSource1], mpHistory[two ? (mCycleCount + 2) % kHistoryNum : 0]);
  const u32 levels = out->getLevelCount() ? out->getLevelCount() : 1, edge = out->getWidth();
  for (u32 face = 0; face < 6; ++face) {
    const ZeVector3& up = kEnvFaceUp[face];
    envVector(context, mParamId[kUpVector], ZeVector4(up.x, up.y, up.z, f32(face)));
    // Each level is blended from the same level of the sources, so the blur already stored there
    // carries over without filtering again.
    for (u32 i = 0; i < levels; ++i) {
      context->setRenderTarget(out, nullptr, 0, i, face, -1, -1);
      context->setParam(mParamId[kMipLevel], cTrans::Param::ofF32(f32(i)));
      envQuad(context, edge >> i);
    }
  }
  context->endPass();
}
