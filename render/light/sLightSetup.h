// The steps of one lighting set-up, shared by the light registry and the
// game's light system. The steps take a rules object: the registry's rules
// change nothing (their calls compile away), the game's link lights to
// regions, move actor lights onto a player's joint, fill the projected-map
// slots and add a model's cube-map ambient.
#pragma once

#include <bit>
#include <cstring>

#include "render/light/sLight.h"
#include "render/light/uLight.h"
#include "render/light/uPointLight.h"
#include "render/light/uShadowLight.h"
#include "render/shader/sShader.h"
#include "render/trans/cTrans.h"

namespace lightsetup {

// The records of one set-up, filled in table order: float4 registers as
// they go to the context, with no constructor to run (a set-up runs once per
// lit draw).
struct Records {
  alignas(16) f32 mPerPixel[sLight::kSlotMax * 16];
  alignas(16) f32 mPerPixelMask[sLight::kSlotMax * 4];
  alignas(16) f32 mSimple[sLight::kSlotMax * 8];
  alignas(16) f32 mSimpleMask[sLight::kSlotMax * 4];
  alignas(16) f32 mSh[sLight::kShFloats];
  alignas(16) f32 mSample[sLight::kShFloats];
  u32 mPerPixelNum = 0;
  u32 mSimpleNum = 0;
};

inline void put(f32* at, f32 x, f32 y, f32 z, f32 w) {
  at[0] = x;
  at[1] = y;
  at[2] = z;
  at[3] = w;
}

// The largest shadow intensity over the shadow channels of a group mask.
f32 darkestOf(const f32* shadow, u32 group);
// The per-pixel record of an infinite, point or spot light (and, with
// `spotMapIsSpot`, of a projected-map spot light); false for other kinds.
bool perPixelRecord(const uLight& light, const ZeVector3& colour, f32* out, bool spotMapIsSpot);
// The enables, records and SH of a finished set-up.
void writeSimple(cTrans* context, const Records& r);
void writePerPixel(cTrans* context, const Records& r);

// The registry's own rules.
struct PlainRules {
  static constexpr bool kSpotMapIsSpot = false;
  void begin(cTrans*) {}
  bool keepShadowLight(uShadowLight*) { return true; }
  void limits(u32&, u32&) {}
  // False leaves the light out of the draw; `weight` starts at 1.
  bool weigh(uLight*, f32*) { return true; }
  bool evaluateSH(uLight* light, uPointLight* point, const ZeVector3& at, f32* sample) {
    return point ? point->evaluateSH(at, sample) : light->evaluateSH(at, sample);
  }
  // False keeps the light out of the slots; `colour` starts as its mColor.
  bool colour(uLight*, ZeVector3*) { return true; }
  // May move a point record's position (row: x, y, z, 1 / range).
  void placePoint(uPointLight&, f32*) {}
  // Slot `slot` took a spot record.
  void spotSlot(uLight*, u32) {}
  void addAmbient(f32*) {}
  // After the per-pixel records of `used` slots went out.
  void finishPerPixel(cTrans*, u32) {}
};

// The 16 shadow maxima (see sLight::collectShadowMaxima); a shadow light the
// rules do not keep is skipped after its intensity was asked.
template <class Rules>
void collectShadows(const sLight& registry, Rules& rules, u32 viewportNo, u32 queryKind, const ZeVector3& position,
                    const ZeSphere& sphere, const ZeAABB& box, u32 groupMask, f32* maxima) {
  for (u32 n = 0; n < sLight::kGroupCount; ++n) maxima[n] = 0.0f;
  const u32 count = registry.getShadowLightNum();
  for (u32 i = 0; i < count; ++i) {
    uShadowLight* s = registry.getShadowLight(i);
    if (!s || !(s->mGroup & groupMask) || !sLight::isDrawable(s, viewportNo)) continue;
    if (queryKind == sLight::kQuerySphere && !s->containsPoint(sphere)) continue;
    if (queryKind == sLight::kQueryBox && !s->intersectsBox(box)) continue;
    const f32 intensity = s->getIntensityAt(position);
    if (!rules.keepShadowLight(s)) continue;
    // Every channel of its own mask, not only those it shares with the caller.
    for (u32 bits = s->mGroup; bits; bits &= bits - 1) {
      f32& channel = maxima[std::countr_zero(bits)];
      if (intensity > channel) channel = intensity;
    }
  }
}

template <class Rules>
void run(const sLight& registry, Rules& rules, cTrans* context, u32 queryKind, const ZeVector3& position,
         const ZeSphere& sphere, const ZeAABB& box, u32 groupMask, u32 flags) {
  if (!context) return;
  rules.begin(context);
  const u32 viewport = context->mViewportNo;

  // The shadow maxima, once per draw: each light then scans 16 bits.
  f32 shadow[sLight::kGroupCount];
  collectShadows(registry, rules, viewport, queryKind, position, sphere, box, groupMask, shadow);

  Records r;
  const bool wantSh = flags & sLight::kSetupSH, wantPerPixel = flags & sLight::kSetupPerPixel,
             wantSimple = flags & sLight::kSetupSimple;
  if (wantSh) std::memset(r.mSh, 0, sizeof r.mSh);
  const sShader* shader = sShader::get();
  u32 perPixelLimit = shader ? shader->mLightLimit[0] : sLight::kSlotMax;
  u32 simpleLimit = shader ? shader->mLightLimit[1] : sLight::kSlotMax;
  rules.limits(perPixelLimit, simpleLimit);
  const u32 attrFlags = flags & 0xFF;

  const u32 count = registry.getLightNum();
  for (u32 i = 0; i < count; ++i) {
    uLight* light = registry.getLight(i);
    if (!light || !(light->mGroup & groupMask) || !(light->mAttr & attrFlags)) continue;
    const u8 attr = light->mAttr;
    // Point lights are most of a scene's lights: their two tests are called
    // through their final type, without a dispatch. The range test comes
    // before the drawable one: most of a scene's lights are out of reach of
    // most draws, and the range is the cheaper question.
    uPointLight* point = light->mLightKind == uLight::kKindPoint ? static_cast<uPointLight*>(light) : nullptr;
    if (attr & uLight::kAttrBounded) {
      if (queryKind == sLight::kQuerySphere &&
          !(point ? point->containsPoint(sphere) : light->containsPoint(sphere)))
        continue;
      if (queryKind == sLight::kQueryBox && !light->intersectsBox(box)) continue;
    }
    if (!sLight::isDrawable(light, viewport)) continue;
    // Intensities above 1 remove the light; they never turn it negative.
    f32 f = 1.0f - darkestOf(shadow, light->mGroup);
    if (!(f > 0.0f)) f = 0.0f;
    f32 w = 1.0f;
    if (!rules.weigh(light, &w)) continue;
    if (wantSh && (attr & uLight::kAttrSH) && rules.evaluateSH(light, point, position, r.mSample)) {
      const f32 wf = w * f;
      for (u32 b = 0; b < sLight::kShFloats; b += sLight::kShBlock)
        for (u32 k = 0; k < 9; ++k) r.mSh[b + k] += r.mSample[b + k] * wf;
    }
    ZeVector3 linked(light->mColor.x, light->mColor.y, light->mColor.z);
    if (!rules.colour(light, &linked)) continue;
    const f32 sign = (attr & uLight::kAttrNegative) ? -f : f;
    const ZeVector3 c(linked.x * sign, linked.y * sign, linked.z * sign);
    const f32 mx = light->mLightMask.x, my = light->mLightMask.y;
    if (wantSimple && (attr & uLight::kAttrSimple) && r.mSimpleNum < simpleLimit && point) {
      const uPointLight& p = *point;
      f32* out = &r.mSimple[r.mSimpleNum * 8];
      put(out, c.x, c.y, c.z, p.mStart);
      put(out + 4, p.mWorldPos.x, p.mWorldPos.y, p.mWorldPos.z, uLight::rangeReciprocal(p.mStart, p.mEnd));
      rules.placePoint(*point, out + 4);
      put(&r.mSimpleMask[4 * r.mSimpleNum++], mx, my, mx, my);
    }
    if (wantPerPixel && (attr & uLight::kAttrPerPixel) && r.mPerPixelNum < perPixelLimit) {
      f32* out = &r.mPerPixel[r.mPerPixelNum * 16];
      if (!perPixelRecord(*light, c, out, Rules::kSpotMapIsSpot)) continue;
      if (point)
        rules.placePoint(*point, out + 4);
      else if (light->mLightKind == uLight::kKindSpot || light->mLightKind == uLight::kKindSpotMap)
        rules.spotSlot(light, r.mPerPixelNum);
      put(&r.mPerPixelMask[4 * r.mPerPixelNum++], mx, my, mx, my);
    }
  }
  if (wantSh) rules.addAmbient(r.mSh);

  if (wantPerPixel) {
    writePerPixel(context, r);
    if (r.mPerPixelNum) rules.finishPerPixel(context, r.mPerPixelNum);
  }
  if (wantSimple) writeSimple(context, r);
  if (wantSh) sLight::packShCoefficients(context, r.mSh, r.mSh + sLight::kShBlock, r.mSh + 2 * sLight::kShBlock);
}

}  // namespace lightsetup
