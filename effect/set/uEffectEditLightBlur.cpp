// The two element types that draw nothing themselves: type 11 particles
// hold claims on the effect system's one radial blur, type 15 particles
// own a point light each. Every frame after the step their blur and lights
// take the particles' values at the display time; a sleeping unit gives its
// claims back.
#include "effect/particle/uEffectVFR.h"
#include "effect/set/ParticleBodies.h"
#include "effect/set/RecordField.h"
#include "effect/set/uEffectEdit.h"
#include "render/light/uSynchroLight.h"

using effectset::ElementWork;
using effectset::field;
using effectset::Particle;

namespace lightblur {

f32 mix(f32 a, f32 b, f32 t) { return a + (b - a) * t; }
ZeVector3 mixPos(const Particle& p, u32 last, u32 now, f32 t) {
  return ZeVector3(mix(p.mPos[last][0], p.mPos[now][0], t), mix(p.mPos[last][1], p.mPos[now][1], t),
                   mix(p.mPos[last][2], p.mPos[now][2], t));
}
constexpr u32 kParamSlotByte = 192;

}  // namespace lightblur

sEffect::RadialBlurParams uEffectEdit::radialBlurParams(const u8* r) {
  sEffect::RadialBlurParams params;
  params.mPriority = field<u16>(r, 196);
  return params;
}

void uEffectEdit::releaseRadialBlur() {
  for (u32 i = 0; i < mElementNum; ++i) {
    ElementWork* e = &mpElementWork[i];
    if ((e->mState & ElementWork::kStateRunning) && e->mpLiveFirst && e->mType == effectset::kSystemSlot)
      releaseRadialBlurElement(e);
  }
}

void uEffectEdit::releaseRadialBlurElement(ElementWork* e) {
  if (!e->mpParam || e->mpParam[lightblur::kParamSlotByte]) return;
  sEffect* effects = sEffect::get();
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    const auto& b = *p->block<effectset::SystemSlotBody>(effectset::kBodyAt);
    if (effects) effects->releaseRadialBlur(this, reinterpret_cast<sEffect::Key>(p), b.mFrame);
    // Marked whatever the answer: the particle dies at its next step.
    p->mKeyFlags |= Particle::kKeyLightRange;
  }
}

void uEffectEdit::updateRadialBlurElement(ElementWork* e) {
  if (!e->mpParam || e->mpParam[lightblur::kParamSlotByte] || !e->mpLiveFirst) return;
  sEffect* effects = sEffect::get();
  if (!effects) return;
  const sEffect::RadialBlurParams params = radialBlurParams(e->mpParam);
  const f32 t = mTimeInterpolationRate;
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    const auto& b = *p->block<effectset::SystemSlotBody>(effectset::kBodyAt);
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    // Only the particle that holds the claim changes the control.
    effects->setRadialBlurParams(this, reinterpret_cast<sEffect::Key>(p), b.mFrame,
                                 lightblur::mixPos(*p, last, now, t),
                                 lightblur::mix(b.mLife[last], b.mLife[now], t), params);
  }
}

void uEffectEdit::updateLightElement(ElementWork* e) {
  const u8* r = e->mpParam;
  if (!r) return;
  const u8 slot = r[lightblur::kParamSlotByte];
  const f32 t = mTimeInterpolationRate;
  for (Particle* p = e->mpLiveFirst; p; p = p->mpNext) {
    auto& b = *p->block<effectset::LightUnitBody>(effectset::kBodyAt);
    cUnit* unit = b.mpLight.get();
    auto* light = unit ? unit->castTo<uSynchroPointLight>() : nullptr;
    const u32 state = unit ? unit->getState() : 0;
    // A light that ended on its own is forgotten, never written again.
    if (!light || (state != cUnit::kStateInit && state != cUnit::kStateActive)) {
      b.mpLight.clear();
      continue;
    }
    const u32 now = p->mBuffer & 1, last = now ^ 1;
    light->mAttr = light->mLightKind ? u8(slot | 0x40) : u8((slot & 0xB7) | 0x40);
    light->mGroup = field<u16>(r, kParamLightGroup);
    light->mPos = lightblur::mixPos(*p, last, now, t);
    u32 c = b.mColor[last];
    uEffectVFR::lerpColor(&c, b.mColor[last], b.mColor[now], t);
    const f32 k = lightblur::mix(b.mValue[last], b.mValue[now], t) * f32(c >> 24) * (1.0f / 65025.0f);
    light->mColor.x = k * f32((c >> 16) & 0xFF);
    light->mColor.y = k * f32((c >> 8) & 0xFF);
    light->mColor.z = k * f32(c & 0xFF);
    light->mStart = lightblur::mix(b.mInner[last], b.mInner[now], t);
    light->mEnd = lightblur::mix(b.mOuter[last], b.mOuter[now], t);
  }
}
