// One viewport of the camera system: its property list, region layouts,
// tone-map factors, fog setter and render target with its scene z-buffer.
#include <algorithm>

#include "core/object/ZePropertyList.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTransTexture.h"

ZE_DTI_DEFINE(sCamera::Viewport, ZeObject, 0, 0)

namespace {

constexpr u16 kViewportGroupAttr = 6;
// The z-buffer is taken from the pool and given back under this one name, so both calls must keep
// using it.
constexpr const char* kViewportZBufferName = "SceneZBuffer";

// Integer midpoint, rounded toward zero.
s32 regionMid(s32 a, s32 b) { return (a + b) / 2; }

// Must pick the same block as drawScene does, or the tone-map factors written in this file would
// miss the block that gets bound.
u32 viewportBufferIndex() {
  const sRender* render = sRender::get();
  return render ? render->getBufferIndex() & 1 : 0;
}

}  // namespace

sCamera::Viewport::~Viewport() { releaseTargets(); }

void sCamera::Viewport::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using V = sCamera::Viewport;
  ZeObject::registerProperties(list);
  list->addMember(this, "mNo", P::kU8, &mNo, 3);
  list->addMarker(this, P::kGroup, "Scene", kViewportGroupAttr);
  list->addMember(this, "mActive", P::kBool, &mActive);
  list->addMember(this, "mSceneNo", P::kU8, &mSceneNo);
  list->addMember(this, "mAttr", P::kU32, &mAttr);
  list->addMember(this, "mMode", P::kU8, &mMode);
  // updateRegion overwrites this unless mMode is a value it has no case for, so a region set by
  // hand lasts only in such a mode.
  list->addMember(this, "mRegion", P::kRect, &mRegion);
  // The cameras are weak handles, reached through accessors.
  list->addAccessor<&V::getCamera, &V::setCameraRef>(this, "mpCamera", P::kClassRef, P::kAttrReference);
  list->addMember(this, "mClearColor", P::kColor, &mClearColor);
  list->addMember(this, "mClearZ", P::kF32, &mClearZ);
  list->addMember(this, "mClearStencil", P::kU32, &mClearStencil);
  // Goes through setRenderTarget because storing the pointer alone would skip the reference count
  // and the z-buffer that belong to a target.
  list->addCustomAccessor<&V::getRenderTarget, &V::setRenderTarget>(this, "mpRenderTarget", "resource");
  list->addMarker(this, P::kGroup, "ToneMap", kViewportGroupAttr);
  list->addMember(this, "mToneMapType", P::kU32, &mToneMapType);
  list->addMember(this, "mToneMapFactor", P::kF32, &mToneMapFactor);
  list->addMember(this, "mToneMapRange", P::kF32, &mToneMapRange);
  list->addMarker(this, P::kGroup, "LinearFog", kViewportGroupAttr);
  list->addMember(this, "mFogStart", P::kF32, &mFogStart);
  list->addMember(this, "mFogEnd", P::kF32, &mFogEnd);
  list->addMember(this, "mFogPlaneType", P::kU32, &mFogPlaneType);
  list->addMember(this, "mFogPlaneDir", P::kVector3, &mFogPlaneDir);
  list->addMember(this, "mFogPlaneDist", P::kF32, &mFogPlaneDist);
  list->addMember(this, "mFogPlaneWidth", P::kF32, &mFogPlaneWidth);
  list->addMember(this, "mFogColor", P::kVector4, &mFogColor);
  list->addMember(this, "mFogAttenuation", P::kF32, &mFogAttenuation);
  list->addMarker(this, P::kGroup, "Debug", kViewportGroupAttr);
  list->addAccessor<&V::getTestCamera, &V::setTestCamera>(this, "mpTestCamera", P::kClassRef,
                                                          P::kAttrReference);
  list->addMember(this, "mStereoAdjust", P::kF32, &mStereoAdjust, 0x10);
}

// Leaves the fog plane and the attenuation as they are. The colour's w must be above 0 for fog to
// be enabled, since drawScene derives gQdFogEnable from it.
void sCamera::Viewport::setFog(const ZeVector4& colour, f32 start, f32 end) {
  mFogColor = colour;
  mFogStart = start;
  mFogEnd = end;
}

// Clears both pointers, so a second call does nothing. The z-buffer goes back to the pool only
// while a renderer exists, but its pointer is dropped either way.
void sCamera::Viewport::releaseTargets() {
  if (mpRenderTarget) mpRenderTarget->release();
  mpRenderTarget = nullptr;
  if (mpSceneZBuffer) {
    if (sRender* render = sRender::get())
      render->releaseTempTexture(mpSceneZBuffer, sCamera::Viewport::DTI.getName(), kViewportZBufferName);
    mpSceneZBuffer = nullptr;
  }
}

void sCamera::Viewport::setRenderTarget(rTexture* resource) {
  // Setting the held target again has to stop here: releaseTargets would drop its reference before
  // addRef takes a new one, and the resource could be gone by then.
  if (resource == mpRenderTarget) return;
  releaseTargets();
  mpRenderTarget = resource;
  if (!resource) return;
  resource->addRef();
  const cTrans::TextureBase* texture = resource->mpTexture;
  // A resource without a texture counts as 0 by 0: it is still held, but gets no z-buffer.
  const u32 width = texture ? texture->getWidth() : 0, height = texture ? texture->getHeight() : 0;
  // A target without pixels gets no z-buffer: the pool would be asked for
  // a texture the device cannot make.
  sRender* render = sRender::get();
  if (render && width && height)
    mpSceneZBuffer = render->getTempTexture(sCamera::Viewport::DTI.getName(), kViewportZBufferName, width,
                                            height, 1, kSceneZBufferFormat, 0, 0);
}

// Finds the full rectangle first, then cuts it according to mMode. A screen viewport takes the
// screen rectangle even when it has a render target, in line with the choice bindTargets makes.
void sCamera::Viewport::updateRegion() {
  sCamera* system = sCamera::get();
  ZeRect screen;
  if (system) {
    system->refreshScreenRect();
    screen = system->mScreenRect;
  } else if (const sRender* render = sRender::get()) {
    screen = ZeRect{0, 0, render->mScreenSize.mWidth, render->mScreenSize.mHeight};
  }
  ZeRect base;
  if (mpRenderTarget && mpRenderTarget->mpTexture)
    base =
        ZeRect{0, 0, s32(mpRenderTarget->mpTexture->getWidth()), s32(mpRenderTarget->mpTexture->getHeight())};
  if (mAttr & sCamera::kAttrScreen) base = screen;
  // Neighbouring parts share these midpoints, so they neither overlap nor leave a gap. A base from
  // 0 to 1281 splits at 640, and the right half gets the odd pixel.
  const s32 midX = regionMid(base.left, base.right), midY = regionMid(base.top, base.bottom);
  switch (mMode) {
    case kModeBase:
      mRegion = base;
      break;
    case kModeTop:
      mRegion = ZeRect{base.left, base.top, base.right, midY};
      break;
    case kModeBottom:
      mRegion = ZeRect{base.left, midY, base.right, base.bottom};
      break;
    case kModeLeft:
      mRegion = ZeRect{base.left, base.top, midX, base.bottom};
      break;
    case kModeRight:
      mRegion = ZeRect{midX, base.top, base.right, base.bottom};
      break;
    case kModeTopLeft:
      mRegion = ZeRect{base.left, base.top, midX, midY};
      break;
    case kModeBottomLeft:
      mRegion = ZeRect{base.left, midY, midX, base.bottom};
      break;
    case kModeTopRight:
      mRegion = ZeRect{midX, base.top, base.right, midY};
      break;
    case kModeBottomRight:
      mRegion = ZeRect{midX, midY, base.right, base.bottom};
      break;
    default:
      break;  // 1 and above 9: the region stays as set
  }
}

// Encode is the reciprocal of decode, component by component, so the range, and the factor when it
// is used, must not be zero. With a non-zero type, factor 2 and range 4 (if within the limit) give
// decode (8, 2, 8, 4) and encode (0.125, 0.5, 0.125, 0.25). Type 0 ignores the factor and gives
// decode (4, 1, 4, 4).
void sCamera::Viewport::updateToneMapFactors() {
  // The limit is stored back into the member, so the mToneMapRange property shows the value really
  // used.
  mToneMapRange = std::min(mToneMapRange, kMaxToneMapRange);
  const f32 range = mToneMapRange, factor = mToneMapFactor;
  const ZeVector4 decode = mToneMapType != 0 ? ZeVector4(factor * range, factor, factor * range, range)
                                             : ZeVector4(range, 1.0f, range, range);
  SceneParams& p = mParams[viewportBufferIndex()];
  p.mLHDRDecode = decode;
  p.mLHDREncode = ZeVector4(1.0f / decode.x, 1.0f / decode.y, 1.0f / decode.z, 1.0f / decode.w);
}
