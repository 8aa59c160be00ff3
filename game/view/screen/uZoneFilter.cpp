// Radial blur filter.
#include "game/view/screen/uZoneFilter.h"

#include <algorithm>
#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Blurs the scene radially around a point given on the screen or in the world. For each draw,
// computeShape turns the mode, the point and the distance windows into a centre, a fade and a
// facing factor. The scene is then copied to the temporary texture, so that the blur can read the
// copy while it writes the scene. The order copy, target back to the scene, stencil on, blur,
// stencil off has to stay.
ZE_DTI_DEFINE(uZoneFilter, uNoxFilter, 0, 0)

namespace zonefilter {

constexpr f32 kProjectedMin = -0.5f;
constexpr f32 kProjectedMax = 1.5f;
constexpr f32 kFlatW = 1e-6f;
constexpr u32 kBlendedSampleMin = 2;

// The fade of a distance against a window: 0 past the end, a ramp down
// from the start, 1 before it. Equal ends give a hard edge.
f32 windowFade(f32 d, f32 start, f32 end) {
  // For a window from 10 to 20, a distance of 9 gives 1, 15 gives 0.5 and 25 gives 0. With both
  // ends at 10, exactly 10 still gives 1.
  if (d > end) return 0.0f;
  if (d > start && end > start) return (end - d) / (end - start);
  return 1.0f;
}

u32 shaderId(const char* name, bool technique) {
  sShader* shader = sShader::get();
  // The invalid id makes draw try the lookup again next time instead of caching a failure.
  if (!shader) return sShader::kInvalidId;
  return technique ? shader->getTechniqueIdByName(name) : shader->getParameterIdByName(name, 0, 1);
}

}  // namespace zonefilter

uZoneFilter::uZoneFilter() {
  mPriority = kDefaultPriority;
  mpTempScene = takeTempScene(DTI.getName());
  rTexture::holdPresent(mpTexture, kZoneTexturePath);
}

uZoneFilter::~uZoneFilter() { dropTempScene(mpTempScene, DTI.getName()); }

void uZoneFilter::setStartZ(f32 v) {
  if (v < 0.0f) v = 0.0f;
  // A start past the end is pulled back to kWindowGap before it and the end does not move, so a
  // window shifted outward needs setEndZ first.
  mStartZ = v > mEndZ ? mEndZ - kWindowGap : v;
}

void uZoneFilter::setEndZ(f32 v) {
  if (v < 0.0f) v = 0.0f;
  // The mirror case: an end before the start is moved to just past it, so a window shifted inward
  // needs setStartZ first.
  mEndZ = v < mStartZ ? mStartZ + kWindowGap : v;
}

void uZoneFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uNoxFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Radial Blur");
  list->addMember(this, "mMode", P::kU32, &mMode);
  list->addMember(this, "mSamples", P::kU32, &mSamples);
  list->addMember(this, "mBlurStart", P::kF32, &mBlurStart);
  list->addMember(this, "mBlurWidth", P::kF32, &mBlurWidth);
  list->addMember(this, "mBrightThreshold", P::kF32, &mBrightThreshold);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMarker(this, P::kGroup, "Blend");
  list->addMember(this, "mSrcBlend", P::kU32, &mSrcBlend);
  list->addMember(this, "mDstBlend", P::kU32, &mDstBlend);
  list->addMember(this, "mBlendOp", P::kU32, &mBlendOp);
  list->addMarker(this, P::kGroup, "2D");
  list->addMember(this, "mCenter", P::kVector4, &mCenter);
  list->addMarker(this, P::kGroup, "3D");
  list->addMember(this, "mWPos", P::kVector3, &mWPos);
  list->addAccessor<&uZoneFilter::getStartZ, &uZoneFilter::setStartZ>(this, "mStartZ", P::kF32);
  list->addAccessor<&uZoneFilter::getEndZ, &uZoneFilter::setEndZ>(this, "mEndZ", P::kF32);
  list->addAccessor<&uZoneFilter::getStartW, &uZoneFilter::setStartW>(this, "mStartW", P::kF32);
  list->addAccessor<&uZoneFilter::getEndW, &uZoneFilter::setEndW>(this, "mEndW", P::kF32);
  list->addAccessor<&uZoneFilter::getStartH, &uZoneFilter::setStartH>(this, "mStartH", P::kF32);
  list->addAccessor<&uZoneFilter::getEndH, &uZoneFilter::setEndH>(this, "mEndH", P::kF32);
  list->addMember(this, "mStencilFunc", P::kU32, &mStencilFunc);
  list->addMember(this, "mStencilRef", P::kU32, &mStencilRef);
}

uZoneFilter::Shape uZoneFilter::computeShape(const cTrans::PassState& view) const {
  // Fade and facing begin at 1, which is also the answer for a mode that is neither screen nor
  // world.
  Shape out{mCenter.x, mCenter.y, 1.0f, 1.0f};
  if (mMode == kModeScreen) {
    // The fade depends on how far the centre lies from the middle of the screen: a centre x of 0.9
    // is 0.4 away. The two axes multiply, so leaving either window gives 0.
    const f32 dx = std::fabs(0.5f - out.mCenterX), dy = std::fabs(0.5f - out.mCenterY);
    out.mFade = zonefilter::windowFade(dy, mStartH, mEndH) * zonefilter::windowFade(dx, mStartW, mEndW);
    return out;
  }
  if (mMode != kModeWorld) return out;
  // Vectors are rows here, so the last row of the inverse view matrix is the eye's position.
  const ZeVector4 eye = view.mViewI.m[3];
  const f32 ux = mWPos.x - eye.x, uy = mWPos.y - eye.y, uz = mWPos.z - eye.z;
  const f32 d = std::sqrt(ux * ux + uy * uy + uz * uz);
  out.mFade = zonefilter::windowFade(d, mStartZ, mEndZ);
  const ZeMatrix& vp = view.mViewProj;
  const f32 px = mWPos.x * vp.m[0][0] + mWPos.y * vp.m[1][0] + mWPos.z * vp.m[2][0] + vp.m[3][0];
  const f32 py = mWPos.x * vp.m[0][1] + mWPos.y * vp.m[1][1] + mWPos.z * vp.m[2][1] + vp.m[3][1];
  const f32 pw = mWPos.x * vp.m[0][3] + mWPos.y * vp.m[1][3] + mWPos.z * vp.m[2][3] + vp.m[3][3];
  // A point on the eye plane has no screen position: the 2D centre stays.
  if (std::fabs(pw) >= zonefilter::kFlatW) {
    // Maps -1 to 1 onto 0 to 1, so 0.5 becomes 0.75; y is flipped because screen rows run
    // downwards. The clamp lets the centre lie up to half a view outside the picture.
    out.mCenterX = std::clamp((px / pw + 1.0f) * 0.5f, zonefilter::kProjectedMin, zonefilter::kProjectedMax);
    out.mCenterY = std::clamp((1.0f - py / pw) * 0.5f, zonefilter::kProjectedMin, zonefilter::kProjectedMax);
  }
  const ZeMatrix& m = view.mView;
  const f32 zx = m.m[0][2], zy = m.m[1][2], zz = m.m[2][2];
  const f32 zl = std::sqrt(zx * zx + zy * zy + zz * zz);
  // The negated cosine between the line from eye to point and the view's z axis: 1 for a point
  // straight along minus z, 0 to the side, -1 the opposite way. With a zero length it stays 1,
  // which avoids the division.
  if (d > 0.0f && zl > 0.0f) out.mFacing = -(ux * zx + uy * zy + uz * zz) / (d * zl);
  return out;
}

void uZoneFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  setDrawState(context, 0);
  addMarker(context, false, kMarkerName);
  const Shape shape = computeShape(*s);
  const s32* v = s->mViewportRect;
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};

  if (mpTempScene) {
    const s32 sceneSize[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
    context->setRenderTarget(mpTempScene, nullptr, 0, 0, 0, -1, -1);
    selectTechnique(context, tQdFilterStandard, 0);
    context->setTexture(PointSampler0, scene);
    context->setTexture(LinearSampler0, scene);
    drawScreenPass(context, rect, rect, sceneSize, kScreenRasterWord, kOpaqueBlendWord, kWhite);
    // The scene must be the target again before the blur, or the blur would write into the copy it
    // reads.
    context->setRenderTarget(scene, s->mpRefDepthTexture, 0, 0, 0, -1, -1);
  }

  const f32 f = shape.mFade;
  u32 pass = 0, blend = kOpaqueBlendWord;
  ZeVector4 colour = mColor;
  if (mBlendOp == 0) {
    pass = mSamples < kSampleMax ? mSamples : 0;
    // This pass is opaque, so the fade moves the colour factor towards 1 instead of towards clear:
    // 0.4 at fade 0.5 gives 0.7, and at fade 0 the factor is 1.
    colour = ZeVector4(mColor.x * f + (1.0f - f), mColor.y * f + (1.0f - f), mColor.z * f + (1.0f - f),
                       mColor.w * f + (1.0f - f));
  } else {
    // Blended passes sit after kBlendedPassBase and take at least 2 samples. Here the fade scales
    // the alpha alone.
    pass = std::clamp(mSamples, zonefilter::kBlendedSampleMin, kSampleMax) + kBlendedPassBase;
    colour.w = mColor.w * f;
    blend = blendWordOf(mSrcBlend, mDstBlend, mBlendOp);
  }
  // The shader system's ids are fixed once named: looked up at the first draw.
  if (mConcentrationId == sShader::kInvalidId) mConcentrationId = zonefilter::shaderId(kConcentrationTechnique, true);
  if (mZoneSamplerId == sShader::kInvalidId) mZoneSamplerId = zonefilter::shaderId("ZoneSampler", false);
  selectTechnique(context, mConcentrationId, pass);
  context->setTexture(mZoneSamplerId, mpTexture.getAs<rTexture>());

  const u32 tw = mpTempScene ? mpTempScene->getWidth() : scene->getWidth();
  const u32 th = mpTempScene ? mpTempScene->getHeight() : scene->getHeight();
  context->setParam(gQdBlurStart, cTrans::Param::ofF32(mBlurStart));
  // A negative facing turns the sign of the width for a point behind the eye.
  context->setParam(gQdBlurWidth, cTrans::Param::ofF32(mBlurWidth * shape.mFacing));
  // Converts the centre from a share of the view to a share of the source texture. With a view of
  // 0,88 to 1280,632 in a texture 720 high, a centre y of 0.25 becomes (88 + 136) / 720, about
  // 0.31. A zero side divides by 1.
  const f32 centre[4] = {(f32(rect[0]) + f32(rect[2] - rect[0]) * shape.mCenterX) / f32(tw ? tw : 1),
                         (f32(rect[1]) + f32(rect[3] - rect[1]) * shape.mCenterY) / f32(th ? th : 1), 0.0f, 0.0f};
  context->setVector(gQdScreenCenter, centre);
  context->setVector(gQdScaleColor, &colour.x);
  context->setParam(gQdBrightPassThreshold, cTrans::Param::ofF32(mBrightThreshold));
  cTrans::TextureBase* source = mpTempScene ? static_cast<cTrans::TextureBase*>(mpTempScene) : scene;
  context->setTexture(PointSampler0, source);
  context->setTexture(LinearSampler0, source);

  // Recorded after the copy, so that the stencil test cuts the blur and not the copy.
  applyStencil(context);
  const s32 sourceSize[2] = {s32(tw), s32(th)};
  drawScreenPass(context, rect, rect, sourceSize, kScreenRasterWord, blend, kWhite);
  // Turned off again so that later draws in this context are not tested by this filter's function.
  setRenderState(context, kStencilEnable, 0);
  addMarker(context, true, nullptr);
}
