// The light-scattering filter unit: its coefficients and its in-place pass.
#include "render/filter/uLightScatteringFilter.h"

#include <cmath>

#include "core/object/ZePropertyList.h"
#include "render/shader/sShader.h"

// Turns the scattering settings into five shader vectors and applies them to the frame in a single
// screen pass that reads the scene and its depth. The draw calls factors each time; factors reuses
// the stored Mie power for channels whose setting has not changed, which is why a const method
// writes to members.
ZE_DTI_DEFINE(uLightScatteringFilter, uFilter, 0, 0)

namespace {
constexpr u32 kScatterGroupAttr = 6;
}  // namespace

f32 uLightScatteringFilter::rayleighOf(f32 r) {
  if (r == 0.0f) return 0.0f;
  // Two squarings give the fourth power: 100 becomes 0.00000001.
  const f32 r2 = r * r;
  return 1.0f / (r2 * r2);
}

f32 uLightScatteringFilter::mieOf(f32 m) {
  if (m == 0.0f) return 0.0f;
  return kMieScale / f32(std::pow(f64(m), kMieExponent));
}

uLightScatteringFilter::Factors uLightScatteringFilter::factors() const {
  const f32* r = &mRaylieghScattering.x;
  const f32* m = &mMeiScattering.x;
  const f32* sun = &mSunColor.x;
  const f32 g = mMeiDirective;
  Factors f;
  f32* f0 = &f.mFactor0.x;
  f32* f1 = &f.mFactor1.x;
  f32* f2 = &f.mFactor2.x;
  f32* sc = &f.mSunColor.x;
  for (int c = 0; c < 3; ++c) {
    // The keys start as NaN, which equals nothing, so the first call computes every channel. The
    // key must be stored together with its value, or a stale coefficient would be reused.
    if (m[c] != mMieKey[c]) {
      mMieValue[c] = mieOf(m[c]);
      mMieKey[c] = m[c];
    }
    const f32 br = rayleighOf(r[c]), bm = mMieValue[c];
    const f32 sum = br + bm;
    f0[c] = -sum;
    f1[c] = br * kRayleighPhase;
    f2[c] = bm * kMiePhase;
    // Dividing by the total extinction needs a guard: with both settings at 0 the sum is 0 and the
    // sun colour goes to black.
    sc[c] = sum != 0.0f ? sun[c] / sum : 0.0f;
  }
  // The g terms of the Henyey-Greenstein phase function, 1 + g * g - 2g * cos and (1 - g) squared.
  // g = 0.5 gives -1, 1.25 and 0.25; g = 0 gives 0, 1 and 1, with no preferred direction.
  f0[3] = -2.0f * g;
  f1[3] = 1.0f + g * g;
  f2[3] = (1.0f - g) * (1.0f - g);
  sc[3] = mBlendFactor;
  f.mSunDir = ZeVector4(mSunDir.x, mSunDir.y, mSunDir.z, 0.0f);
  return f;
}

void uLightScatteringFilter::registerProperties(ZePropertyList* list) {
  using P = ZeProperty;
  uFilter::registerProperties(list);
  list->addMarker(this, P::kGroup, "Scattering", kScatterGroupAttr);
  list->addMember(this, "mRaylieghScattering", P::kVector3, &mRaylieghScattering);
  list->addMember(this, "mMeiScattering", P::kVector3, &mMeiScattering);
  list->addMember(this, "mBlendFactor", P::kF32, &mBlendFactor);
  list->addMember(this, "mMeiDirective", P::kF32, &mMeiDirective);
  list->addMarker(this, P::kGroup, "Sun", kScatterGroupAttr);
  list->addMember(this, "mSunColor", P::kVector3, &mSunColor);
  list->addMember(this, "mSunDir", P::kVector3, &mSunDir);
}

void uLightScatteringFilter::draw(cTrans* context) {
  cTrans::PassState* s = context ? context->getState() : nullptr;
  if (!s || !s->mpRefTexture) return;
  cTrans::TextureBase* scene = s->mpRefTexture;
  setDrawState(context, 0);
  // The scene is target and input at once, so it is bound with kOwnColourBuffer and copyBack
  // follows the draw; the two belong together.
  context->setRenderTarget(scene, nullptr, kOwnColourBuffer, 0, 0, -1, -1);
  selectVariation(context, tQdFilterLightScattering, 0);
  context->setTexture(PointSampler0, scene);
  context->setTexture(PointSampler1, s->mpRefDepthTexture);
  const Factors f = factors();
  context->setVectorIfChanged(gQdLSFactor0, &f.mFactor0.x);
  context->setVectorIfChanged(gQdLSFactor1, &f.mFactor1.x);
  context->setVectorIfChanged(gQdLSFactor2, &f.mFactor2.x);
  context->setVectorIfChanged(gQdLSSunColor, &f.mSunColor.x);
  context->setVectorIfChanged(gQdLSSunDir, &f.mSunDir.x);
  const s32* v = s->mViewportRect;
  const s32 rect[4] = {v[0], v[1], v[2], v[3]};
  const s32 size[2] = {s32(s->mRefWidth), s32(s->mRefHeight)};
  drawScreenPass(context, rect, rect, size, kScreenRasterWord, kOpaqueBlendWord, kWhite);
  copyBack(context, rect);
}
