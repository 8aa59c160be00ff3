// Depth-of-field filter unit: its targets, setters, depths and passes.
#include "core/math/ZeMatrixInverse.h"
#include "render/filter/uDOFFilter.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"

// Blurs a reduced copy of the scene and composes it with the sharp frame according to depth. Two
// temporary targets, fetched in moveAfter and shared by the passes, carry the reduced image and
// the blur chain, so moveAfter has to run before drawing can do anything. Each draw projects the
// focus, near and far distances through the viewport's camera, derives the circle-of-confusion
// values from them, then reduces, blurs and composes. At filter quality 0 the targets are given
// back and nothing is drawn.
ZE_DTI_DEFINE(uDOFFilter, uFilter, 0, 0)

namespace {

constexpr u32 kDofGroupAttr = 6;
constexpr u32 kDofGroupEndAttr = 2;
constexpr u32 kDofAccessorAttr = 0x80;
constexpr u32 kDofComputedAttr = 1;
constexpr u32 kDofTargetFlags = cTrans::Element::kFlagScreenRelative;
// The filter's type is added to kCompose or kComposeStereo, so types 0-2 fit in 3-5 before the
// stereo numbers begin at 6.
enum DofVariation : u32 { kReduce = 0, kBlur = 1, kBlurMode1 = 2, kCompose = 3, kComposeStereo = 6 };

uCamera* viewportCamera(u32 n) {
  sCamera* cameras = sCamera::get();
  return cameras ? cameras->getViewportCamera(n) : nullptr;
}

// Clamps to 0-1. Infinities and NaN become 0, so positive infinity does not end up at the far end.
f32 unitDepth(f32 z) { return std::isfinite(z) ? (z < 0.0f ? 0.0f : z > 1.0f ? 1.0f : z) : 0.0f; }

// A zero divisor, or a quotient that is not finite, gives 0, which keeps infinities and NaN out of
// the shader constants.
f32 safeRatio(f32 a, f32 b) {
  const f32 r = b != 0.0f ? a / b : 0.0f;
  return std::isfinite(r) ? r : 0.0f;
}

// One texture goes under both a point and a linear sampler, so a shader can read it either way.
void bindPair(cTrans* context, u32 point, u32 linear, cTrans::TextureBase* t) {
  context->setTexture(point, t);
  context->setTexture(linear, t);
}

}  // namespace

uDOFFilter::uDOFFilter() {
  mPass = kDefaultPass;
  mPriority = kDefaultPriority;
}

uDOFFilter::~uDOFFilter() {
  sRender* render = sRender::get();
  for (u32 i = 0; i < 2; ++i) {
    // A target goes back under the same pool and target names it was fetched with in moveAfter.
    // Without a renderer the pointers are only cleared.
    if (render && mpTempTexture[i]) render->releaseTempTexture(mpTempTexture[i], kPoolName, kTargetName[i]);
    mpTempTexture[i] = nullptr;
  }
}

void uDOFFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uDOFFilter;
  uFilter::registerProperties(list);
  list->addAccessor<&T::getType, &T::setType>(this, "mType", P::kU32, kDofAccessorAttr);
  list->addMarker(this, P::kGroup, "Bluring", kDofGroupAttr);
  list->addMember(this, "mBlurType", P::kU32, &mBlurType);
  list->addMember(this, "mBlurSize", P::kF32, &mBlurSize);
  list->addMember(this, "mGradateColor", P::kVector3, &mGradateColor);
  list->addAccessor<&T::getBlurCount, &T::setBlurCount>(this, "mBlurCount", P::kU32, kDofAccessorAttr);
  list->addMarker(this, P::kGroupEnd, "", kDofGroupEndAttr);
  list->addMarker(this, P::kGroup, "Depth of field", kDofGroupAttr);
  list->addMember(this, "mNearBlurLimit", P::kF32, &mNearBlurLimit);
  list->addMember(this, "mFarBlurLimit", P::kF32, &mFarBlurLimit);
  // The setters for near and far clamp against mFocal as it stands at the call, so the focal
  // distance should be in place before them.
  list->addAccessor<&T::getFocal, &T::setFocal>(this, "mFocal", P::kF32, kDofAccessorAttr);
  list->addAccessor<&T::getNear, &T::setNear>(this, "mNear", P::kF32, kDofAccessorAttr);
  list->addAccessor<&T::getFar, &T::setFar>(this, "mFar", P::kF32, kDofAccessorAttr);
  list->addMarker(this, P::kGroupEnd, "", kDofGroupEndAttr);
  list->addMarker(this, P::kGroup, "Details", kDofGroupAttr);
  list->addMember(this, "mAperture", P::kF32, &mAperture);
  list->addMember(this, "mFocalLength", P::kF32, &mFocalLength);
  // The scale and bias are recomputed by updateCoC on every full draw, so a value written here
  // lasts only until then; mLowCoCScale is a real setting and keeps its value.
  list->addMember(this, "mCoCScale", P::kF32, &mCoCScale, kDofComputedAttr);
  list->addMember(this, "mCoCBias", P::kF32, &mCoCBias, kDofComputedAttr);
  list->addMember(this, "mLowCoCScale", P::kF32, &mLowCoCScale);
  list->addMarker(this, P::kGroupEnd, "", kDofGroupEndAttr);
}

// Runs ahead of drawing to match the targets to the quality setting. A slot that is already filled
// is left alone, so targets are fetched only when missing.
void uDOFFilter::moveAfter() {
  sRender* render = sRender::get();
  const sShader* shader = sShader::get();
  if (!render) return;
  if (!shader || shader->getFilterQuality() == 0) {
    for (u32 i = 0; i < 2; ++i) {
      if (mpTempTexture[i]) render->releaseTempTexture(mpTempTexture[i], kPoolName, kTargetName[i]);
      mpTempTexture[i] = nullptr;
    }
    return;
  }
  sRender::Size size = render->getBackBufferSize();
  // The screen size stands in when the back buffer reports an empty size.
  if (size.mWidth <= 0 || size.mHeight <= 0) size = render->getScreenSize();
  const bool stereo = render->isStereoEnabled();
  const u32 w = u32(size.mWidth > 0 ? size.mWidth : 0), h = u32(size.mHeight > 0 ? size.mHeight : 0);
  for (u32 i = 0; i < 2; ++i)
    if (!mpTempTexture[i])
      mpTempTexture[i] = render->getTempTexture(kPoolName, kTargetName[i], stereo ? w : w / 2, stereo ? h : h / 2, 1,
                                                kTargetFormat, kDofTargetFlags, 0);
}

// The clamps run in order and the later ones win: at most the focal distance, then at least the
// near plane of viewport 0's camera, then at least 0. With a focal distance of 100 and a near
// plane of 1, 150 becomes 100 and 0.5 becomes 1.
void uDOFFilter::setNear(f32 v) {
  mNear = v > mFocal ? mFocal : v;
  if (uCamera* camera = viewportCamera(0); camera && camera->mNearPlane > mNear) mNear = camera->mNearPlane;
  if (mNear < 0.0f) mNear = 0.0f;
}

// Raised to the focal distance first, then cut to the far plane of viewport 0's camera, so the far
// plane wins if the focal distance lies beyond it.
void uDOFFilter::setFar(f32 v) {
  mFar = v < mFocal ? mFocal : v;
  if (uCamera* camera = viewportCamera(0); camera && camera->mFarPlane < mFar) mFar = camera->mFarPlane;
}

// Moves sizes strictly between 0.495 and 0.505 up to 0.505, so 0.5 itself is never used; 0.49 and
// 0.51 pass through. Only blur type 0 goes through this.
f32 uDOFFilter::blurStep0(f32 size) { return size > 0.495f && size < 0.505f ? 0.505f : size; }

uDOFFilter::Depths uDOFFilter::projectDepths(const ZeVector3& eye, const ZeMatrix& view,
                                             const ZeMatrix& viewProj) const {
  // The third column of the view matrix is the camera's z axis in world space. The camera looks
  // along its negative, hence the subtraction in project.
  const ZeVector3 axis(view.m[0].z, view.m[1].z, view.m[2].z);
  // Takes the point d units straight ahead of the eye, works out only z and w of its clip
  // position, and returns z / w limited to 0-1.
  const auto project = [&](f32 d) {
    const ZeVector3 p(eye.x - d * axis.x, eye.y - d * axis.y, eye.z - d * axis.z);
    const ZeMatrix& m = viewProj;
    const f32 z = p.x * m.m[0].z + p.y * m.m[1].z + p.z * m.m[2].z + m.m[3].z;
    const f32 w = p.x * m.m[0].w + p.y * m.m[1].w + p.z * m.m[2].w + m.m[3].w;
    return unitDepth(safeRatio(z, w));
  };
  Depths out{project(mFocal), project(mNear), project(mFar)};
  // Keeps far above near when both project to the same depth, for instance when both were clamped
  // to 1, so the range handed to the shader is not empty.
  if (!(out.mFar - out.mNear > 0.0f)) out.mFar = out.mNear + kMinDepthGap;
  return out;
}

// Takes the camera's near and far planes, with z being the projected focus depth rather than a
// distance. A near plane of 0 makes both divisors 0, and safeRatio then stores 0 in both fields.
void uDOFFilter::updateCoC(f32 n, f32 f, f32 z) {
  const f32 a = mAperture, fl = mFocalLength;
  mCoCBias = safeRatio((f - n) * a * fl * z, (z - fl) * n * f);
  mCoCScale = safeRatio((n - z) * a * fl, fl * z * n);
}

void uDOFFilter::draw(cTrans* context) {
  const sShader* shader = sShader::get();
  if (!shader || shader->getFilterQuality() == 0) return;
  drawPasses(context);
}

void uDOFFilter::drawPasses(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture || !s->mpRefDepthTexture) return;
  uCamera* camera = viewportCamera(context->mViewportNo);
  if (!camera) return;
  // Both targets are needed, as the chain reads one while writing the other. This is counted when
  // a draw comes before moveAfter has fetched them.
  if (!mpTempTexture[0] || !mpTempTexture[1]) return countMissingTarget();
  cTrans::TextureBase* scene = s->mpRefTexture;
  cTrans::TextureBase* depth = s->mpRefDepthTexture;
  const s32 r[4] = {s->mViewportRect[0], s->mViewportRect[1], s->mViewportRect[2], s->mViewportRect[3]};
  const s32 half[4] = {r[0] / 2, r[1] / 2, r[2] / 2, r[3] / 2};
  const s32 reduced[2] = {s32(mpTempTexture[0]->getWidth()), s32(mpTempTexture[0]->getHeight())};
  const s32 size[2] = {s32(scene->getWidth()), s32(scene->getHeight())};
  // An empty scene size counts as 1, so the divisions by tw and th below stay finite.
  const f32 tw = f32(size[0] ? size[0] : 1), th = f32(size[1] ? size[1] : 1);
  sRender* render = sRender::get();
  const bool stereo = render && render->isStereoEnabled();

  setDrawState(context, 0);
  addMarker(context, false, "DOFFilter");
  ZeVector3 eye;
  camera->getEyePos(&eye);
  ZeMatrix view, proj;
  camera->getViewMatrix(&view);
  camera->getProjectionMatrix(&proj);
  const ZeMatrix viewProj = view * proj;
  const Depths z = projectDepths(eye, view, viewProj);
  // Must follow projectDepths, whose focus depth it uses, and precede the composition, which
  // uploads the two fields it writes.
  updateCoC(camera->mNearPlane, camera->mFarPlane, z.mFocus);
  const auto writeDepths = [&] {
    setFloat(context, gQdFocus, z.mFocus);
    setFloat(context, gQdNear, z.mNear);
    setFloat(context, gQdFar, z.mFar);
  };

  // The reduced copy.
  context->setRenderTarget(mpTempTexture[0], nullptr, 0, 0, 0, -1, -1);
  selectVariation(context, tQdFilterDOF, kReduce);
  bindPair(context, PointSampler0, LinearSampler0, scene);
  bindPair(context, PointSampler1, LinearSampler1, depth);
  writeDepths();
  setFloat(context, gQdFarBlurLimit, mFarBlurLimit);
  setFloat(context, gQdNearBlurLimit, mNearBlurLimit);
  context->clear(4, 0, 1.0f, 0);
  // Draws the whole viewport into a rectangle of half its size. The last four values are the
  // viewport in texture coordinates: 0, 0, 1920, 1080 in a scene of that size gives 0, 0, 1, 1.
  drawScreenPass(context, half, r, size, kScreenRasterWord, kOpaqueBlendWord, kWhite, f32(r[0]) / tw, f32(r[1]) / th,
                 f32(r[2]) / tw, f32(r[3]) / th);

  // The blur chain, ping-pong between the two targets.
  for (u32 i = 0; i < mBlurCount; ++i) {
    // Even steps read target 0 and write target 1, and odd steps go back. Step 0 therefore reads
    // the reduced copy.
    cTrans::Texture* into = mpTempTexture[(i & 1) ? 0 : 1];
    cTrans::Texture* from = mpTempTexture[(i & 1) ? 1 : 0];
    context->setRenderTarget(into, nullptr, 0, 0, 0, -1, -1);
    bindPair(context, PointSampler0, LinearSampler0, from);
    switch (mBlurType) {
      case 0:
        selectVariation(context, tQdFilterDOF, kBlur);
        setGaussianWeights13(context, reduced[0], reduced[1], reduced[0], reduced[1], blurStep0(mBlurSize));
        break;
      case 1:
        selectVariation(context, tQdFilterDOF, kBlurMode1);
        setGaussianWeights13(context, reduced[0], reduced[1], reduced[0], reduced[1], mBlurSize);
        break;
      case 2: {
        selectVariation(context, tQdFilterDOF, kBlur);
        // Type 2 changes the size given to the weights from step to step instead of using a fixed
        // one. With mBlurSize 0.5 and a 960-wide target, step 0 passes 480 and step 1 passes 585,
        // from 0.61 x 960 cut to a whole number.
        const s32 wA = s32((mBlurSize + 0.11f * f32(i)) * f32(reduced[0]));
        const s32 hA = s32((mBlurSize + 0.097f * f32(i)) * f32(reduced[1]));
        setGaussianWeights13(context, reduced[0], reduced[1], wA, hA, 0.5f);
        break;
      }
      default: continue;
    }
    drawScreenPass(context, half, half, reduced, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  }
  // The last step's index is mBlurCount - 1, so an odd count ends in target 1 and an even one in
  // target 0. With a count of 0 this is the reduced copy itself.
  cTrans::Texture* blurred = mpTempTexture[(mBlurCount & 1) ? 1 : 0];

  // The composition into the frame's own colour buffer, copied back into T.
  context->setRenderTarget(scene, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
  // Type 1 composes with variation 4, or 7 in stereo.
  selectVariation(context, tQdFilterDOF, mType + (stereo ? kComposeStereo : kCompose));
  writeDepths();
  context->setMatrixTransposed(gQdViewProjI, zemath::inverseOrIdentity(viewProj));
  const f32 gradate[4] = {mGradateColor.x, mGradateColor.y, mGradateColor.z, 0.0f};
  context->setVectorIfChanged(gQdGradateColor, gradate);
  bindPair(context, PointSampler1, LinearSampler1, depth);
  bindPair(context, PointSampler2, LinearSampler2, blurred);
  // Only type 0 uses the circle-of-confusion values and the Poisson offsets, so the other types
  // skip these uploads.
  if (mType == 0) {
    setFloat(context, gQdCoCScale, mCoCScale);
    setFloat(context, gQdCoCBias, mCoCBias);
    const f32 radius[4] = {mLowCoCScale, mLowCoCScale, mLowCoCScale, mLowCoCScale};
    context->setVector(gQdRadiusScale, radius);
    const s32 hw = half[2] - half[0], hh = half[3] - half[1];
    // One pixel of the half-size viewport, such as 1/960 and 1/540; an empty viewport gives 0.
    const f32 low[4] = {safeRatio(1.0f, f32(hw)), safeRatio(1.0f, f32(hh)), 0.0f, 0.0f};
    const f32 high[4] = {1.0f / tw, 1.0f / th, 0.0f, 0.0f};
    context->setVectorIfChanged(gQdPixelSizeLow, low);
    context->setVectorIfChanged(gQdPixelSizeHigh, high);
    setPoissonOffsets8(context, hw > 0 ? hw : 1, hh > 0 ? hh : 1);  // an empty half viewport: no infinities
  }
  bindScene(context, scene);
  drawScreenPass(context, r, r, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  // The pass above samples the scene while drawing into the other colour buffer, so the result
  // reaches the scene texture only with this copy.
  copyBack(context, r);
  addMarker(context, true, nullptr);
}
