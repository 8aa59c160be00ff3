// The radial blur filter unit: its scratch target, property page, aim and
// passes.
#include "render/filter/uRadialBlurFilter.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Copies the frame through a brightness threshold into a scratch texture, then gathers that copy
// about a centre and writes it over the frame or blends it in. Each draw computes the centre, fade
// and width afresh from the settings and the camera, so no result carries over between frames. The
// aiming is a static function of plain settings, which lets the multi radial blur share it; a
// change there alters both filters.
ZE_DTI_DEFINE(uRadialBlurFilter, uFilter, 0, 0)

namespace {

constexpr u32 kRbGroupAttr = 6;
constexpr u32 kRbAccessorAttr = 0x80;
constexpr f32 kRbTiny = 1.0f / 8388608.0f;  // 2^-23
// The centre may lie up to half a viewport outside each edge, so a point just off screen still
// pulls the blur its way.
constexpr f32 kRbCentreMin = -0.5f, kRbCentreMax = 1.5f;

// 1 inside `start`, falling to 0 at `end`, 0 beyond (and for an empty ramp).
f32 ramp(f32 v, f32 start, f32 end) {
  // The order matters: a value at or below the start gives 1 even for an empty ramp, and the next
  // test keeps end - start above 0 for the division. From 0.5 to 1.0, a value of 0.75 gives 0.5.
  if (v <= start) return 1.0f;
  if (v > end || end <= start) return 0.0f;
  return (end - v) / (end - start);
}

// A vector shorter than 2^-23 comes back unchanged instead of being divided by almost nothing, so
// a zero vector stays zero and aimOf can test for it.
ZeVector3 normalisedOrKept(const ZeVector3& v) {
  const f32 len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return len < kRbTiny ? v : ZeVector3(v.x / len, v.y / len, v.z / len);
}

f32 clampCentre(f32 v) {
  // Infinity and NaN are caught first, because NaN would fail both comparisons below and reach the
  // shader.
  if (!std::isfinite(v)) return kRbCentreMin;
  return v < kRbCentreMin ? kRbCentreMin : v > kRbCentreMax ? kRbCentreMax : v;
}

}  // namespace

uRadialBlurFilter::uRadialBlurFilter() {
  mPriority = kDefaultPriority;
  if (sRender* render = sRender::get()) {
    const sRender::Size size = render->getScreenSize();
    mpTempTexture = render->getTempTexture(kPoolName, kTempSceneName, u32(size.mWidth > 0 ? size.mWidth : 0),
                                           u32(size.mHeight > 0 ? size.mHeight : 0), 1, kTargetFormat,
                                           cTrans::Element::kFlagScreenRelative, 0);
  }
}

uRadialBlurFilter::~uRadialBlurFilter() {
  if (sRender* render = sRender::get(); render && mpTempTexture)
    render->releaseTempTexture(mpTempTexture, kPoolName, kTempSceneName);
  mpTempTexture = nullptr;
}

void uRadialBlurFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uRadialBlurFilter;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Radial Blur", kRbGroupAttr);
  list->addMember(this, "mMode", P::kU32, &mMode);
  // Samples and the blend codes go through their setters, which refuse values out of range; the
  // plain members on this page are written unchecked.
  list->addAccessor<&T::getSamples, &T::setSamples>(this, "mSamples", P::kU32, kRbAccessorAttr);
  list->addMember(this, "mBlurStart", P::kF32, &mBlurStart);
  list->addMember(this, "mBlurWidth", P::kF32, &mBlurWidth);
  list->addMember(this, "mBrightThreshold", P::kF32, &mBrightThreshold);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMarker(this, P::kGroup, "Blend", kRbGroupAttr);
  list->addAccessor<&T::getSrcBlend, &T::setSrcBlend>(this, "mSrcBlend", P::kU32, kRbAccessorAttr);
  list->addAccessor<&T::getDstBlend, &T::setDstBlend>(this, "mDstBlend", P::kU32, kRbAccessorAttr);
  list->addAccessor<&T::getBlendOp, &T::setBlendOp>(this, "mBlendOp", P::kU32, kRbAccessorAttr);
  list->addMarker(this, P::kGroup, "2D", kRbGroupAttr);
  list->addMember(this, "mCenter", P::kVector4, &mCenter);
  list->addMember(this, "mStartW", P::kF32, &mStartW);
  list->addMember(this, "mEndW", P::kF32, &mEndW);
  list->addMember(this, "mStartH", P::kF32, &mStartH);
  list->addMember(this, "mEndH", P::kF32, &mEndH);
  list->addMarker(this, P::kGroup, "3D", kRbGroupAttr);
  list->addMember(this, "mWPos", P::kVector3, &mWPos);
  list->addMember(this, "mStartZ", P::kF32, &mStartZ);
  list->addMember(this, "mEndZ", P::kF32, &mEndZ);
}

uRadialBlurFilter::Aim uRadialBlurFilter::aim(const ZeMatrix& view, const ZeMatrix& viewProj,
                                              const ZeVector3& eye) const {
  // The vertical ramp comes before the horizontal one in AimSettings. All of these are floats, so
  // a swapped pair would still compile.
  return aimOf({mMode, mCenter.x, mCenter.y, mWPos, mBlurWidth, mStartZ, mEndZ, mStartH, mEndH, mStartW, mEndW}, view,
               viewProj, eye);
}

uRadialBlurFilter::Aim uRadialBlurFilter::aimOf(const AimSettings& s, const ZeMatrix& view, const ZeMatrix& viewProj,
                                                const ZeVector3& eye) {
  // Fade 1 and the unscaled width are the defaults; a mode outside the three known ones returns
  // them with the screen centre as given.
  Aim out{s.mCenterX, s.mCenterY, 1.0f, s.mBlurWidth};
  if (s.mMode == kModeScreen) {
    const f32 dx = std::fabs(0.5f - out.mX), dy = std::fabs(0.5f - out.mY);
    // Leaving the window on either axis ends the effect, otherwise the two ramps multiply. With
    // both ramps from 0.5 to 1.0, a centre at (1.25, 0.5) has dx = 0.75 and dy = 0, so the fade is
    // 0.5 x 1 = 0.5.
    out.mFade = dx > s.mEndW || dy > s.mEndH ? 0.0f : ramp(dx, s.mStartW, s.mEndW) * ramp(dy, s.mStartH, s.mEndH);
    return out;
  }
  if (s.mMode != kModeWorld && s.mMode != kModeWorldShorten) return out;
  const ZeVector3 toEye(eye.x - s.mWPos.x, eye.y - s.mWPos.y, eye.z - s.mWPos.z);
  const f32 d = std::sqrt(toEye.x * toEye.x + toEye.y * toEye.y + toEye.z * toEye.z);
  out.mFade = ramp(d, s.mStartZ, s.mEndZ);
  // The z column of the view matrix is the camera's axis in world space, pointing backwards: its
  // dot product with the direction to the eye is positive for a point in front.
  const ZeVector3 a = normalisedOrKept(ZeVector3(view.m[0].z, view.m[1].z, view.m[2].z));
  ZeVector3 r = normalisedOrKept(toEye);
  // A point at the eye has no direction, so the camera's axis stands in and the width below stays
  // full.
  if (r.x == 0.0f && r.y == 0.0f && r.z == 0.0f) r = a;
  const f32 k = r.x * a.x + r.y * a.y + r.z * a.z;
  // The width runs from half, for a point square to the camera's axis, to full along it. With k =
  // 0.6 and a base of -0.1 it is 1.6 x -0.1 x 0.5 = -0.08.
  out.mWidth = (std::fabs(k) + 1.0f) * s.mBlurWidth * 0.5f;
  // A point at the eye or level with it sideways has no usable perspective projection, as W would
  // be 0. It is moved one step forward along the camera's axis first, and then needs no flip.
  const bool aside = d == 0.0f || k == 0.0f;
  const ZeVector3 p = aside ? ZeVector3(s.mWPos.x - a.x, s.mWPos.y - a.y, s.mWPos.z - a.z) : s.mWPos;
  const ZeMatrix& m = viewProj;
  const f32 X = p.x * m.m[0].x + p.y * m.m[1].x + p.z * m.m[2].x + m.m[3].x;
  const f32 Y = p.x * m.m[0].y + p.y * m.m[1].y + p.z * m.m[2].y + m.m[3].y;
  const f32 W = p.x * m.m[0].w + p.y * m.m[1].w + p.z * m.m[2].w + m.m[3].w;
  // Behind the camera the projection mirrors: flip it back.
  const f32 flip = aside || k > 0.0f ? 1.0f : -1.0f;
  // A W of 0 falls back to the middle of the screen. Y is negated because clip space runs up and
  // the centre runs down: a clip y of 0.5 ends as 0.25.
  const f32 x = W != 0.0f ? flip * X / W : 0.0f, y = W != 0.0f ? -flip * Y / W : 0.0f;
  out.mX = clampCentre((x + 1.0f) * 0.5f);
  out.mY = clampCentre((y + 1.0f) * 0.5f);
  if (s.mMode == kModeWorldShorten) out.mWidth *= out.mFade;
  return out;
}

u32 uRadialBlurFilter::gatherVariation() const {
  // The count is held in range again because mSamples is public and can be written past its
  // setter. The results are 0 to 14 opaque and 15 to 29 blended, clear of the bright pass at 31.
  const u32 n = mSamples < kMinSamples ? kMinSamples : mSamples > kMaxSamples ? kMaxSamples : mSamples;
  return mBlendOp != 0 ? n + 13 : n - 2;
}

void uRadialBlurFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  if (!mpTempTexture) return countMissingTarget();
  cTrans::TextureBase* scene = s->mpRefTexture;
  const s32 v[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  const s32 scratch[2] = {s32(mpTempTexture->getWidth()), s32(mpTempTexture->getHeight())};
  setDrawState(context, 0);
  addMarker(context, false, "RadialBlurFilter");
  const ZeVector3 eye(s->mViewI.m[3].x, s->mViewI.m[3].y, s->mViewI.m[3].z);
  const Aim at = aim(s->mView, s->mViewProj, eye);

  // The bright parts of the frame into the scratch target.
  context->setRenderTarget(mpTempTexture, nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterRadialBlur, kBrightPassVariation);
  setFloat(context, gQdBrightPassThreshold, mBrightThreshold);
  bindScene(context, scene);
  drawScreenPass(context, v, v, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);

  // The gather back into the frame.
  context->setRenderTarget(scene, scene, 0, 0, 0, -1, -1);
  const f32 c = at.mFade;
  f32 colour[4];
  u32 blend;
  if (mBlendOp != 0) {
    colour[0] = mColor.x;
    colour[1] = mColor.y;
    colour[2] = mColor.z;
    // When blending, the fade acts through alpha alone, so how it shows depends on the chosen
    // blend factors.
    colour[3] = mColor.w * c;
    blend = blendWordOf(mSrcBlend, mDstBlend, mBlendOp);
  } else {
    context->setRenderTarget(scene, nullptr, 0, 0, 0, -1, -1);
    // Opaque variations are the held count minus 2, so adding 2 gives back the count the shader
    // was chosen for, even if mSamples is out of range: 40 is held to 16, variation 14, divisor
    // 16.
    const f32 n = f32(gatherVariation() + 2);
    colour[0] = (1.0f - c + c * mColor.x) / n;
    colour[1] = (1.0f - c + c * mColor.y) / n;
    colour[2] = (1.0f - c + c * mColor.z) / n;
    colour[3] = mColor.w;
    blend = kOpaqueBlendWord;
  }
  selectVariation(context, tQdFilterRadialBlur, gatherVariation());
  setFloat(context, gQdBlurStart, mBlurStart);
  setFloat(context, gQdBlurWidth, at.mWidth);
  const f32 rw = f32(scratch[0] ? scratch[0] : 1), rh = f32(scratch[1] ? scratch[1] : 1);
  // The scratch texture can be larger than the viewport, so the centre is shifted by the
  // viewport's origin and divided by the texture's size, which counts as 1 if it is 0.
  const f32 centre[4] = {(f32(v[0]) + at.mX * f32(v[2] - v[0])) / rw, (f32(v[1]) + at.mY * f32(v[3] - v[1])) / rh,
                         0.0f, 0.0f};
  context->setVectorIfChanged(gQdScreenCenter, centre);
  context->setVectorIfChanged(gQdScaleColor, colour);
  setFloat(context, gQdBrightPassThreshold, mBrightThreshold);
  bindScene(context, mpTempTexture);
  drawScreenPass(context, v, v, scratch, kScreenRasterWord, blend, kWhite);
  addMarker(context, true, nullptr);
}
