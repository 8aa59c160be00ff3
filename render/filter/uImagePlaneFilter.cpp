// Image plane filter unit: the texture plane, the cube backdrop and the
// cached-frame draw.
#include "render/filter/uImagePlaneFilter.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/device/sRender.h"
#include "render/resource/rTexture.h"
#include "render/shader/sShader.h"
#include "render/trans/cTransTexture.h"
#include "resource/cResource.h"

// Lays one image over the view by drawing a screen rectangle whose texture coordinates carry the
// placement, so the geometry itself never moves. The draw either hands over to the render system's
// cached frame or calls drawPlane, which picks technique, blend and sampler from the pass number
// and the kind of texture. The blend setters keep their codes in range, and getBlendWord packs
// them for both paths. The unit owns one reference to its texture, and setTexture is the place
// where that reference changes hands.
ZE_DTI_DEFINE(uImagePlaneFilter, uFilter, 0, 0)

namespace {

constexpr u32 kPlaneTransformAttr = 6;
constexpr u16 kPlaneLHDRBelow = 5;  // passes before "FILTER" draw opaque into the HDR scene
constexpr f32 kPlaneWideAspect = 16.0f / 9.0f;

// A 2D affine step as a row-vector matrix: (x, y) -> (x a + y c + e, x b + y d + f).
ZeMatrix planeStep(f32 a, f32 b, f32 c, f32 d, f32 e, f32 f) {
  ZeMatrix m = ZeMatrix::identity();
  m.m[0][0] = a;
  m.m[0][1] = b;
  m.m[1][0] = c;
  m.m[1][1] = d;
  m.m[3][0] = e;
  m.m[3][1] = f;
  return m;
}

u32 planeChannel(f32 c) {
  // The test is written negated because a NaN fails the comparison and so returns here, before the
  // cast to an integer, which has no defined result for it. In range the value truncates: 0.5
  // gives 127.
  if (!(c > 0.0f)) return 0;  // below 0, and a NaN
  return c > 1.0f ? 255u : u32(c * 255.0f);
}

// The inverse of a rotation-and-translation matrix.
ZeMatrix planeRigidInverse(const ZeMatrix& m) {
  // The inverse rotation is the transpose, which holds only while the matrix has no scale or
  // shear. The translation row is computed last because it uses the transposed rotation already
  // stored in r.
  ZeMatrix r = ZeMatrix::identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r.m[i][j] = m.m[j][i];
  for (int j = 0; j < 3; ++j) r.m[3][j] = -(m.m[3][0] * r.m[0][j] + m.m[3][1] * r.m[1][j] + m.m[3][2] * r.m[2][j]);
  return r;
}

}  // namespace

uImagePlaneFilter::uImagePlaneFilter() {
  // The plane starts with the shader system's texture 0, or with none when there is no shader
  // system.
  const sShader* shader = sShader::get();
  setTexture(shader ? shader->getSystemTexture(0) : nullptr);
}

uImagePlaneFilter::~uImagePlaneFilter() { setTexture(nullptr); }

void uImagePlaneFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  using T = uImagePlaneFilter;
  uFilter::registerProperties(list);
  // The blend codes are registered through their setters, so a value outside the range is refused
  // here as well.
  list->addAccessor<&T::getSrcBlend, &T::setSrcBlend>(this, "mSrcBlend", P::kU32);
  list->addAccessor<&T::getDstBlend, &T::setDstBlend>(this, "mDstBlend", P::kU32);
  list->addAccessor<&T::getBlendOp, &T::setBlendOp>(this, "mBlendOp", P::kU32);
  list->addMember(this, "mColor", P::kVector4, &mColor);
  list->addMember(this, "mRegionAdjust", P::kBool, &mRegionAdjust);
  list->addMember(this, "mKeepAspect", P::kBool, &mKeepAspect);
  list->addMember(this, "mEnableViewRect", P::kBool, &mEnableViewRect);
  list->addMember(this, "mViewRect", P::kRect, &mViewRect);
  list->addMember(this, "mRestoreFrame", P::kBool, &mRestoreFrame);
  list->addCustomAccessor<&T::getTextureResource, &T::setTexture>(this, "mpTexture", "resource");
  list->addMarker(this, P::kGroup, "Transform", kPlaneTransformAttr);
  list->addMember(this, "mPos", P::kFloat2, &mPos);
  list->addMember(this, "mScale", P::kFloat2, &mScale);
  list->addMember(this, "mAngle", P::kF32, &mAngle);
}

void uImagePlaneFilter::setTexture(cResource* texture) {
  rTexture* t = texture ? texture->castTo<rTexture>() : nullptr;
  // Setting the texture already held leaves its count alone. Otherwise the new reference is taken
  // before the old one is dropped, so a new texture kept alive through the old one survives the
  // change.
  if (t == mpTexture) return;
  if (t) t->addRef();
  if (mpTexture) mpTexture->release();
  mpTexture = t;
}

bool uImagePlaneFilter::setSrcBlend(u32 factor) {
  // Code 0 is refused too, as the codes start at 1. Values up to 6 fit the five bits that
  // getBlendWord gives a factor.
  if (factor < 1 || factor > kFactorMax) return false;
  mSrcBlend = factor;
  return true;
}

bool uImagePlaneFilter::setDstBlend(u32 factor) {
  if (factor < 1 || factor > kFactorMax) return false;
  mDstBlend = factor;
  return true;
}

bool uImagePlaneFilter::setBlendOp(u32 op) {
  if (op < 1 || op > kOpMax) return false;
  mBlendOp = op;
  return true;
}

u32 uImagePlaneFilter::getBlendWord(u32 alphaPart) const {
  // Source factor in bits 0 to 4, operation in 5 to 7, destination factor in 8 to 12. The defaults
  // 5, 1 and 6 give 0x625, and with kPlaneAlphaPart 0x01220625.
  return alphaPart | (mDstBlend & 0x1F) << 8 | (mBlendOp & 7) << 5 | (mSrcBlend & 0x1F);
}

u32 uImagePlaneFilter::colourWord(const ZeVector4& c) {
  // x is red, y green, z blue and w alpha: (1, 0.5, 0, 1) becomes 0xFFFF7F00.
  return planeChannel(c.w) << 24 | planeChannel(c.x) << 16 | planeChannel(c.y) << 8 | planeChannel(c.z);
}

ZeMatrix uImagePlaneFilter::getUVMatrix(f32 aspect, f32 screenAspect) const {
  // The aspect is divided by below, so zero, negative, infinite and NaN values fall back to 1.
  const f32 a = aspect > 0.0f && std::isfinite(aspect) ? aspect : 1.0f;
  const f32 t = mAngle * kDegree;
  const f32 cs = std::cos(t), sn = std::sin(t);
  // Coordinates move opposite to the image, hence the reciprocal: a scale of 2 samples 0.25 to
  // 0.75 and the image looks twice as large. A scale of 0 collapses the axis onto the centre, 0.5,
  // instead of dividing by zero.
  const f32 sx = mScale.x != 0.0f ? 1.0f / mScale.x : 0.0f;
  const f32 sy = mScale.y != 0.0f ? 1.0f / mScale.y : 0.0f;
  // On a 4:3 screen k is 1.333, so v runs from about -0.167 to 1.167 and the image is squeezed
  // vertically about its centre. An unknown screen aspect, passed as 0, leaves it at 1.
  const f32 k = mKeepAspect && screenAspect > 0.0f ? kPlaneWideAspect / screenAspect : 1.0f;
  // Row vectors apply the leftmost step first: centre, rotate, move, scale, correct for the
  // screen, move back. Multiplying v by the aspect before the rotation makes both axes count in
  // texture widths, so turning does not shear the image; sy / a undoes it. mPos.y is therefore in
  // texture widths too: 0.25 with an aspect of 0.5 shifts v by 0.5.
  return planeStep(1, 0, 0, a, -0.5f, -0.5f * a) * planeStep(cs, sn, -sn, cs, 0, 0) *
         planeStep(1, 0, 0, 1, -mPos.x, -mPos.y) * planeStep(sx, 0, 0, sy / a, 0, 0) * planeStep(1, 0, 0, k, 0, 0) *
         planeStep(1, 0, 0, 1, 0.5f, 0.5f);
}

void uImagePlaneFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  setDrawState(context, 0);
  addMarker(context, false, "ImagePlane");
  // In other passes the plane draws into whatever target is already bound.
  if (mPass == kDefaultPass) context->setRenderTarget(s->mpRefTexture, nullptr, 0, 0, 0, -1, -1);
  if (mRestoreFrame) {
    // The render system's cached frame over the whole screen; none kept yet draws nothing.
    sRender* render = sRender::get();
    if (render && render->mpCacheFrameTexture)
      render->drawCacheFrame(context, colourWord(mColor), getBlendWord(kFrameAlphaPart));
  } else if (mpTexture && mpTexture->mpTexture) {
    drawPlane(context, mpTexture);
  }
  addMarker(context, true, nullptr);
}

void uImagePlaneFilter::drawPlane(cTrans* c, rTexture* texture) const {
  cTrans::PassState* s = c->getState();
  cTrans::TextureBase* device = texture->mpTexture;
  // Below pass 5 the blend settings are ignored and the plane overwrites the target.
  const bool hdr = mPass < kPlaneLHDRBelow;
  const u32 technique = hdr ? tQdFilterImagePlaneLHDR : tQdFilterImagePlane;
  const u32 raster = hdr ? kScreenRasterWord : kPlaneRasterWord;
  const u32 blend = hdr ? kOpaqueBlendWord : getBlendWord(kPlaneAlphaPart);
  const f32 colour[4] = {mColor.x, mColor.y, mColor.z, mColor.w};
  c->setVector(gQdTextureColor, colour);
  const u32 enc = device->getEncode();
  const bool cube = rTexture::getTextureKind(texture) == rTexture::kKindCube;
  // The cube flag and the encoding add up: a cube with encoding 2 selects 1 + 4 = 5. That encoding
  // also needs the texture's range, set just below.
  const u32 variation = (cube ? 1u : 0u) + (enc == 1 ? 2u : enc == 2 ? 4u : 0u);
  selectVariation(c, technique, variation);
  if (enc == 2) c->setVector(gQdBaseMapScale, device->mRange);
  if (cube) {
    c->setTexture(CubeSampler, device);
    // The inverse view serves as the world matrix, which is what makes the backdrop follow the
    // camera.
    ZeMatrix world = s->mViewI;
    if (s->mPassFlags & cTrans::kPassFlipCulling) {
      const ZeVector3 eye(s->mViewI.m[3].x, s->mViewI.m[3].y, s->mViewI.m[3].z);
      const ZeVector3 ahead(s->mViewI.m[2].x, s->mViewI.m[2].y, s->mViewI.m[2].z);
      const ZeVector3 up(s->mViewI.m[1].x, s->mViewI.m[1].y, s->mViewI.m[1].z);
      ZeMatrix look;
      ZeMatrix::buildLookAt(look, eye, eye + ahead, up);
      // For a pass with flipped culling the camera matrix is rebuilt from its own axes and
      // mirrored. The mirror stands on the left, so it negates x in camera space, before the
      // rotation to the world.
      ZeMatrix mirror = ZeMatrix::identity();
      mirror.m[0][0] = -1.0f;
      world = mirror * planeRigidInverse(look);
    }
    c->setMatrixTransposed(gQdWorld, world);
  } else {
    c->setTexture(PointSampler0, device);
    c->setTexture(LinearSampler0, device);
  }
  const s32 tw = s32(device->getWidth()), th = s32(device->getHeight());
  s32 source[4] = {0, 0, tw, th};
  const f32 targetW = f32(s->mpRefTexture->getWidth()), targetH = f32(s->mpRefTexture->getHeight());
  // Picks the part of the texture that corresponds to the viewport's part of the target: a
  // viewport value of 640 on a 1280 wide target maps to 256 in a 512 wide texture. The size check
  // avoids a division by zero.
  if (mRegionAdjust && targetW > 0.0f && targetH > 0.0f) {
    const s32* v = s->mViewportRect;
    source[0] = s32(f32(v[0]) / targetW * f32(tw));
    source[1] = s32(f32(v[1]) / targetH * f32(th));
    source[2] = s32(f32(v[2]) / targetW * f32(tw));
    source[3] = s32(f32(v[3]) / targetH * f32(th));
  }
  f32 screenAspect = 0.0f;
  if (const sRender* render = sRender::get()) {
    const sRender::Size screen = render->getScreenSize();
    if (screen.mHeight > 0) screenAspect = f32(screen.mWidth) / f32(screen.mHeight);
  }
  const ZeMatrix uv = getUVMatrix(tw > 0 ? f32(th) / f32(tw) : 1.0f, screenAspect);
  // The view rectangle replaces the destination alone; a region adjustment above still follows the
  // viewport.
  const s32* dest = mEnableViewRect ? mViewRect : s->mViewportRect;
  const s32 size[2] = {tw, th};
  drawScreenPassTransformed(c, dest, uv, source, size, kWhite, raster, blend);
}

cResource* uImagePlaneFilter::getTextureResource() { return mpTexture; }
