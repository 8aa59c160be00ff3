// The reflective water's image passes (the reflection of the scene mirrored
// in the water plane and the refraction beyond it, each clipped at the
// plane, fogged and lit by the caustics) and the caustics projector, which
// also lights the main view.
#include <cmath>

#include "core/unit/sUnit.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/filter/uFilter.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransCommand.h"
#include "render/water/uRefWater.h"
#include "render/water/WaterDraw.h"

using namespace waterdraw;

namespace {

constexpr u32 kPassColour = 0xFFFFFFFFu;
constexpr u32 kOpaqueBlack = 0xFF000000u;
constexpr u32 kClearColourDepth = 0x5;
constexpr u32 kDepthCopyMode = 16;
// The sample field of the pass flags as it reads for one sample; drawCaustics compares the masked
// flags with it.
constexpr u32 kSingleSample = 1u << cTrans::kPassSampleShift;

// The image handed to the render core as the scene texture, on its base
// sampler: the screen-copy technique reading it through "QdBaseSampler".
void setSceneTexture(cTrans* c, cTrans::Texture* image) {
  if (sRender* render = sRender::get()) render->generateMipmaps(c, image, 1.0f, true, false);
}

}  // namespace

// What differs between the image passes (the table of cases).
struct uRefWater::ImagePass {
  cTrans::Texture* mpTarget;
  const char* mpName;
  u32 mClearColour;
  ZeMatrix mView, mProj;
  bool mAirFog;
  bool mParaboloid;
  // Bound only by planar passes; a paraboloid pass draws without a clip plane.
  f32 mClip[4];
  f32 mFogPlane[4];
  bool mCaustics;
  ZeVector3 mDirection;
  bool mAbove;
  s32 mParaboloidProjection;  // written into the pass: -1 left as the context holds it
  // Filled for each refraction, but written to the context only by a paraboloid pass.
  f32 mParaboloidFactor[2];
};

// Reflects the eye's height about h (eye at 25 over a plane at 10 goes to -5) and negates the
// world Y of the first and third view axes. The second axis is rebuilt as their cross product
// instead of being mirrored too: mirroring all three would reverse the handedness of the basis and
// with it the winding of each triangle. For a level view the rebuilt axis is therefore +Y, where a
// true mirror image would have -Y, so the picture comes out upside down against that mirror image.
// The last row is the translation that brings the mirrored eye to the origin.
ZeMatrix uRefWater::mirroredView(const ZeMatrix& v, f32 h) {
  const ZeVector3 e = eyeOf(v);
  const ZeVector3 eye(e.x, 2.0f * h - e.y, e.z);
  const ZeVector3 r(v.m[0].x, -v.m[1].x, v.m[2].x), f(v.m[0].z, -v.m[1].z, v.m[2].z);
  const ZeVector3 u = f.cross(r);
  ZeMatrix out;
  out.m[0] = {r.x, u.x, f.x, 0};
  out.m[1] = {r.y, u.y, f.y, 0};
  out.m[2] = {r.z, u.z, f.z, 0};
  out.m[3] = {-r.dot(eye), -u.dot(eye), -f.dot(eye), 1};
  return out;
}

namespace {

// Above the water the image keeps what lies above the plane (air fog, the
// above caustics), below it what lies below.
void fillSide(bool keepAbove, f32 h, f32 clipHeight, f32 clip[4], f32 fogPlane[4]) {
  // The clip plane is moved by clipHeight so that the kept side reaches a little past the water.
  // With h = 10 and clipHeight = 0.5, keeping above gives y - 9.5, zero at 9.5, and keeping below
  // gives 10.5 - y, zero at 10.5. The fog plane has the opposite sign and no such shift: it is
  // zero at the water itself and negative on the kept side.
  const f32 c[4] = {0, keepAbove ? 1.0f : -1.0f, 0, keepAbove ? clipHeight - h : h + clipHeight};
  const f32 p[4] = {0, keepAbove ? -1.0f : 1.0f, 0, keepAbove ? h : -h};
  for (int i = 0; i < 4; ++i) {
    clip[i] = c[i];
    fogPlane[i] = p[i];
  }
}

}  // namespace

void uRefWater::drawReflection(cTrans* context, u32 sceneNo, bool below) {
  if (!mpReflectionTex || !context || !context->getState()) return;
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
  if (!camera) return;
  ImagePass p{};
  p.mpTarget = mpReflectionTex;
  p.mpName = kReflectionPassName;
  p.mClearColour = kOpaqueBlack;
  ZeMatrix view;
  camera->getViewMatrix(&view);
  p.mView = mirroredView(view, mPos.y);
  camera->getProjectionMatrix(&p.mProj);
  // The mirrored camera stands on the other side: it keeps the camera's side.
  const bool keepAbove = !below;
  p.mAirFog = keepAbove;
  fillSide(keepAbove, mPos.y, mClipHeight, p.mClip, p.mFogPlane);
  const Caustics& c = keepAbove ? mAbove : mBelow;
  p.mCaustics = c.mEnable;
  // Points towards the kept side, so drawCaustics places its projector on the far side of the
  // water, looking through the plane at what the image shows.
  p.mDirection = ZeVector3(0, keepAbove ? 1.0f : -1.0f, 0);
  p.mAbove = keepAbove;
  p.mParaboloidProjection = -1;
  drawImage(context, sceneNo, p);
}

void uRefWater::drawRefraction(cTrans* context, u32 sceneNo, bool below) {
  if (!mpRefractionTex || !context || !context->getState()) return;
  sCamera* cameras = sCamera::get();
  uCamera* camera = cameras ? cameras->getViewportCamera(context->mViewportNo) : nullptr;
  if (!camera) return;
  ImagePass p{};
  p.mpTarget = mpRefractionTex;
  p.mpName = kRefractionPassName;
  // Alpha starts at zero here, while the reflection starts from opaque black.
  p.mClearColour = 0;
  ZeMatrix view;
  camera->getViewMatrix(&view);
  // Beyond the surface: below it seen from above, above it seen from below.
  const bool keepAbove = below;
  p.mAirFog = keepAbove;
  fillSide(keepAbove, mPos.y, mClipHeight, p.mClip, p.mFogPlane);
  p.mParaboloid = below && mParaboloidRefraction;
  if (p.mParaboloid) {
    const ZeVector3 e = eyeOf(view);
    // Looks straight up from the point of the surface over the camera. The view direction is world
    // Y, so Z has to serve as the up vector; Y would be parallel to it and leave no sideways axis.
    ZeMatrix::buildLookAt(p.mView, ZeVector3(e.x, mPos.y, e.z), ZeVector3(e.x, mPos.y + 1.0f, e.z),
                          ZeVector3(0, 0, 1));
    p.mProj = ZeMatrix::identity();
  } else {
    p.mView = view;
    camera->getProjectionMatrix(&p.mProj);
  }
  const Caustics& c = keepAbove ? mAbove : mBelow;
  p.mCaustics = c.mEnable;
  p.mDirection = ZeVector3(0, keepAbove ? 1.0f : -1.0f, 0);
  p.mAbove = keepAbove;
  // Three cases: 1 for the paraboloid, -1 for a planar view from below, which leaves the parameter
  // alone, and 0 for a view from above, which writes it as off.
  p.mParaboloidProjection = p.mParaboloid ? 1 : below ? -1 : 0;
  const f32 far = camera->mFarPlane, nearZ = camera->mNearPlane;
  // The two depth terms A and B of a perspective projection, where a distance d has the depth (A *
  // d + B) / d. With near 1 and far 101 they are 1.01 and -1.01, which gives 0 at distance 1 and 1
  // at distance 101.
  p.mParaboloidFactor[0] = ratio(far, far - nearZ);
  p.mParaboloidFactor[1] = ratio(-far * nearZ, far - nearZ);
  drawImage(context, sceneNo, p);
}

void uRefWater::writeFog(cTrans* context, bool air, const f32 plane[4]) {
  const bool enable = air ? mAirFogEnable : mWaterFogEnable;
  const u32 colour = air ? mAirFogColor : mWaterFogColor;
  const f32 start = air ? mAirFogStart : mWaterFogStart, end = air ? mAirFogEnd : mWaterFogEnd;
  context->setParam(gQdFogEnable, cTrans::Param::ofU32(enable ? 1 : 0));
  // The colour is packed with alpha in the top byte, then red, green and blue: 0x80FF0000 becomes
  // (1, 0, 0, 0.502).
  setVector(context, gQdFogColor, f32((colour >> 16) & 0xFF) / 255.0f, f32((colour >> 8) & 0xFF) / 255.0f,
            f32(colour & 0xFF) / 255.0f, f32(colour >> 24) / 255.0f);
  setVector(context, gQdFogFactor, 0, 0, 0, 0);
  context->setVectorIfChanged(gQdFogPlane, plane);
  // Slope and offset of a linear ramp from 0 at start to 1 at end: 10 and 60 give 0.02 and -0.2.
  // An empty or reversed range takes the zero branch, which also keeps the division away from
  // zero.
  if (enable && end > start)
    setVector(context, gQdFogPlaneFactor, 1.0f / (end - start), 0, -start / (end - start), 0);
  else
    setVector(context, gQdFogPlaneFactor, 0, 0, 0, 0);
}

// Runs one image from beginPass to endPass: target and camera, fog, scene units, then the screen
// passes. The clip plane or the culling flip covers only the scene units and is undone before
// caustics and filter, which draw screen rectangles.
void uRefWater::drawImage(cTrans* context, u32 sceneNo, const ImagePass& p) {
  cTrans::Texture* target = p.mpTarget;
  context->beginPass(sceneNo, u8(cTrans::kPassReflection), p.mpName, kPassColour);
  cTrans::PassState* s = context->getState();
  setPhase(context, kPhaseBegin, kBeginOrder);
  context->setRenderTarget(target, target, 0, 0, 0, -1, gpu::kFormatD24UnormS8Uint);
  context->clear(kClearColourDepth, p.mClearColour, 1.0f, 0);
  context->setReferenceTexture(target);
  const s32 rect[4] = {0, 0, s32(target->getWidth()), s32(target->getHeight())};
  context->setViewProjection(p.mView, p.mProj, rect);
  writeFog(context, p.mAirFog, p.mFogPlane);
  if (p.mParaboloidProjection >= 0)
    context->setParam(gQdParaboloidProjection, cTrans::Param::ofU32(u32(p.mParaboloidProjection)));
  if (p.mParaboloid) {
    setVector(context, gQdParaboloidFactor, p.mParaboloidFactor[0], p.mParaboloidFactor[1], 0, 0);
    // Toggled rather than set, so the same toggle after the units restores whatever value the flag
    // had before. The two must stay paired.
    s->mPassFlags ^= cTrans::kPassFlipCulling;
  } else {
    context->setClipPlane(p.mClip);
    context->setClipPlaneEnable(true);
  }
  if (sUnit* units = sUnit::get()) units->drawLines(context, context->mViewportNo, u8(cTrans::kPassReflection));
  setPhase(context, kPhaseFilter, 0);
  if (p.mParaboloid)
    s->mPassFlags ^= cTrans::kPassFlipCulling;
  else
    context->setClipPlaneEnable(false);
  // The caustics read depth from a copy, so that the depth just drawn need not be sampled while it
  // is still the bound target. Without a copy texture the image simply goes without caustics.
  if (p.mCaustics && mpDepthCopyTex) {
    const s32 at[2] = {0, 0};
    const s32 whole[4] = {0, 0, s32(mpDepthCopyTex->getWidth()), s32(mpDepthCopyTex->getHeight())};
    context->copyTexture(mpDepthCopyTex, kDepthCopyMode, whole, at, 0);
    drawCaustics(context, mpDepthCopyTex, p.mDirection, p.mAbove, false);
  }
  filterImage(context, target);
  // Comes after caustics and filter so that the mipmaps are built from the finished image.
  if (p.mParaboloid) setSceneTexture(context, target);
  context->endPass();
}

void uRefWater::drawCaustics(cTrans* context, cTrans::TextureBase* depth, const ZeVector3& l, bool above,
                             bool mainView) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s) return;
  const Caustics& b = above ? mAbove : mBelow;
  context->setTexture(mParamId[kCausticsMapSampler], b.mpTex);
  context->setVectorIfChanged(mParamId[kCausticsColor], &b.mColor.x);
  setVector(context, mParamId[kCausticsDecay], b.mNear, ratio(1.0f, b.mNearDecay), b.mFar, ratio(1.0f, b.mFarDecay));
  const f32 start = mCausticsDecayStart, end = mCausticsDecayEnd;
  // Slope and offset of a fade from 1 at start to 0 at end: 20 and 100 give -0.0125 and 1.25.
  setVector(context, mParamId[kCausticsDistanceDecay], ratio(1.0f, start - end), ratio(-end, start - end), 0, 0);
  context->setTexture(mParamId[kDepthMapSampler], depth);
  context->setParam(mParamId[kCausticsScale], cTrans::Param::ofF32(b.mScale));
  context->setParam(mParamId[kHeight], cTrans::Param::ofF32(mPos.y));
  setPhase(context, kPhaseFilter, mCausticsPriority & cTrans::kKeyOrderMask);

  // Turns time into an angle: time 5000, fluctuation 2 and scale 1 give 10 radians. The angle
  // drives two offsets round unit circles, the second at 0.37 of the speed, so the pair comes back
  // to the same position only after 100 turns of the first.
  const f32 a = ratio(mTime * b.mFluctuation, b.mScale * 1000.0f);
  setVector(context, mParamId[kCausticsOffset], std::cos(a), std::sin(a), std::cos(0.37f * a), std::sin(0.37f * a));

  const ZeVector3 centre(mPos.x + mSizeX / 2.0f, mPos.y, mPos.z + mSizeZ / 2.0f);
  // mPos is a corner of the water, so half the size is added to find its centre. The projector
  // stands 100 units back from there against l. Both image passes give a vertical l, which is why
  // Z is the up vector below.
  const ZeVector3 eye = centre - l * 100.0f;
  ZeMatrix w;
  ZeMatrix::makeLookAt(w, eye, centre, ZeVector3(0, 0, 1));
  // Near and far count from the water plane; adding the projector's 100 units makes them distances
  // from its eye. Change the two values together.
  const f32 n = b.mNear + 100.0f, f = b.mFar + 100.0f;
  ZeMatrix o;
  o.m[0] = {ratio(2.0f, mSizeX), 0, 0, 0};
  o.m[1] = {0, ratio(2.0f, mSizeZ), 0, 0};
  // Depth runs from 0 to 1 as view z goes from -n to -f: for n = 100 and f = 150, z = -100 gives 2
  // - 2 = 0 and z = -150 gives 3 - 2 = 1.
  o.m[2] = {0, 0, ratio(1.0f, n - f), 0};
  o.m[3] = {0, 0, ratio(n, n - f), 1};
  ZeMatrix bias;
  // Maps -1..1 to texture coordinates 0..1 with Y turned over: y = 1 lands on 0 and y = -1 on 1.
  // Depth passes through.
  bias.m[0] = {0.5f, 0, 0, 0};
  bias.m[1] = {0, -0.5f, 0, 0};
  bias.m[2] = {0, 0, 1, 0};
  bias.m[3] = {0.5f, 0.5f, 0, 1};
  // Vectors are rows, so the product reads left to right: world to projector, to clip space, to
  // texture.
  context->setMatrixTransposed(mParamId[kCausticsMatrix], w * o * bias);

  u32 raster = uFilter::kScreenRasterWord;
  if (mainView) {
    selectPass(context, mTechnique, kPassCausticsMain);
    raster = kCausticsMainRasterWord;
    // An empty sample field counts as single-sampled. The bit is added, not or-ed, so it must be
    // clear in the main raster word.
    const u32 samples = s->mPassFlags & cTrans::kPassSampleMask;
    if (samples && samples != kSingleSample) raster += kMultisampleBit;
  } else {
    selectPass(context, mTechnique, kPassCausticsImage);
  }
  const s32 rect[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  // Without a depth texture the size falls back to 1 by 1, never zero.
  const s32 size[2] = {depth ? s32(depth->getWidth()) : 1, depth ? s32(depth->getHeight()) : 1};
  uFilter::drawScreenPass(context, rect, rect, size, raster, kCausticsBlendWord, uFilter::kWhite);
  if (mainView) uFilter::copyBack(context, rect);
}
