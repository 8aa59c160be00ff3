// The light linker's point queries: light and shadow-light weights for the
// light system, the region ambient of a game model, the effect tint and
// wind, and the humanoid enemies' eye colours. All but the model ambient
// only read the link lists the frame step rebuilt.
#include <algorithm>
#include <cmath>

#include "game/pawn/character/uNoxModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/light/uPLActor.h"
#include "game/view/light/uPLCamera.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/model/uScrModel.h"
#include "render/camera/sCamera.h"
#include "render/camera/uCamera.h"
#include "render/light/uLight.h"

namespace {

// Answers, for a world point, how strongly a light, shadow light, ambient, tint, wind or eye
// colour applies there. The calls that take a unit first choose the point to judge it by, then
// pass it to the matching point query. Most answers come from selectLinks(), whose first and
// second links share the result by weight. A light or shadow light that no link holds is fully on
// everywhere. The bool tells whether it applies, and a false result may leave the weight
// unwritten.
constexpr f32 kLightOn = 0.0001f;
constexpr f32 kShadowLightOn = 0.001f;
constexpr s32 kLinkerActorJoint = 4;

u8 channelOf(u32 colour, u32 shift) { return u8(colour >> shift); }

ZeVector4 scaled(const ZeVector4& v, f32 s) { return ZeVector4(v.x * s, v.y * s, v.z * s, v.w * s); }
// a x s + b x t, component by component.
ZeVector4 weighted(const ZeVector4& a, f32 s, const ZeVector4& b, f32 t) {
  return ZeVector4(a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t);
}

}  // namespace

// ---- Link lists

bool sLightLinker::LightLink::holdsLight(const cUnit* light) const {
  // Null is refused before the search, so it cannot match an entry.
  return light && std::find(mpLight, mpLight + mLightNum, light) != mpLight + mLightNum;
}

bool sLightLinker::LightLink::holdsShadowLight(const cUnit* shadowLight) const {
  return shadowLight &&
         std::find(mpShadowLight, mpShadowLight + mShadowLightNum, shadowLight) != mpShadowLight + mShadowLightNum;
}

// Overlapping boundaries give the strongest weight rather than a sum, which keeps the result
// within the range of a single boundary. A link without effect boundaries weighs 0.
f32 sLightLinker::LightLink::getEffectWeight(const ZeVector3& point) const {
  f32 w = 0.0f;
  for (u32 i = 0; i < mEffBoundaryNum; ++i) w = std::max(w, mpEffBoundary[i]->getWeight(point));
  return w;
}

u32 sLightLinker::LightLink::getEffectColor(const ZeVector3& point, u32 colour, u32 set) const {
  if (!mpEffLinker) return colour;
  const f32 f = getEffectWeight(point);
  u32 tint = 0;
  f32 b = 0.0f;
  // Sets count from 1. Set 0 or one past the last leaves the rate at 0, and the caller's colour
  // comes through unchanged.
  if (set >= 1 && set <= uEffLinker::kColorNum) {
    const EffColor& c = mpEffLinker->mEffColor[set - 1];
    const auto byte = [](f32 v) { return u32(u8(s32(v * 255.0f))); };
    // Packs w into the top byte, then x, y and z. Components should lie within 0 to 1, because the
    // byte wraps: 1.5 becomes 382 and is stored as 126.
    tint = byte(c.mColor.w) << 24 | byte(c.mColor.x) << 16 | byte(c.mColor.y) << 8 | byte(c.mColor.z);
    // Only a whole rate tints: 0.99 leaves the colour as it is.
    b = std::trunc(c.mBlendRate);
  }
  const f32 rate = b * f;
  u32 out = 0;
  for (u32 shift = 0; shift < 32; shift += 8) {
    // Blends each byte on its own, the top one included. With rate 0.25, a tint byte of 100 over a
    // colour byte of 200 gives 25 + 150 = 175.
    const f32 v = f32(channelOf(tint, shift)) * rate + f32(channelOf(colour, shift)) * (1.0f - rate);
    out |= u32(u8(s32(v))) << shift;
  }
  return out;
}

// ---- Lights

ZeVector3 sLightLinker::positionOf(cUnit* unit) {
  // The unit must not be null; callers check that first. A uCoord is placed by the translation row
  // of its matrix, other units by getPosition().
  if (auto* coord = unit->castTo<uCoord>()) {
    const ZeVector4& t = coord->getJointMatrix(-1)[3];
    return ZeVector3(t.x, t.y, t.z);
  }
  ZeVector3 at(0, 0, 0);
  unit->getPosition(&at);
  return ZeVector3(at.x, at.y, at.z);
}

bool sLightLinker::getLightFactor(f32* weight, cUnit* unit, cUnit* light, u32 viewport) const {
  bool linked = false;
  // Checked before the unit, so an unlinked light is on even for a null unit.
  for (u32 n = 0; n < getLinkNum() && !linked; ++n) linked = getLink(n)->holdsLight(light);
  if (!linked) {
    *weight = 1.0f;
    return true;
  }
  if (!unit) return false;
  ZeVector3 at = positionOf(unit);
  // The point depends on the light too: a uPLCamera is judged at its own position, and a uPLActor
  // at the place it takes from the player's joint.
  if (auto* camera = light->castTo<uPLCamera>()) {
    at = camera->mWorldPos;
  } else if (auto* actor = light->castTo<uPLActor>()) {
    // A player without joint 4 keeps its own position.
    auto* player = unit->castTo<uPlayer>();
    if (player && player->getJoint(kLinkerActorJoint)) at = actor->placedBy(player->getJointMatrix(kLinkerActorJoint));
  }
  // This replaces a point chosen above: a uScrModel is judged from the viewport camera's eye, so
  // its lighting follows the camera and not the model's origin. A viewport out of range keeps the
  // earlier point. Without a camera the weight is 0, yet the answer is still true.
  if (unit->castTo<uScrModel>() && viewport < kViewNum) {
    sCamera* cameras = sCamera::get();
    uCamera* camera = cameras ? cameras->getViewportCamera(viewport) : nullptr;
    if (!camera) {
      *weight = 0.0f;
      return true;
    }
    camera->getEyePos(&at);
  }
  return getLightFactorAt(weight, at, light);
}

bool sLightLinker::getLightFactorAt(f32* weight, const ZeVector3& point, const cUnit* light) const {
  bool linked = false;
  // Tested again because this query can also be called directly with a point.
  for (u32 n = 0; n < getLinkNum() && !linked; ++n) linked = getLink(n)->holdsLight(light);
  if (!linked) {
    *weight = 1.0f;
    return true;
  }
  const Selection s = selectLinks(point);
  // When no region is selected, the first link's lights are fully on and other linked lights are
  // off.
  if (s.mCount == 0) {
    if (!s.mpFirst || !s.mpFirst->holdsLight(light)) return false;
    *weight = 1.0f;
    return true;
  }
  // The top link's lights fade with its weight, the other's with the rest;
  // the weight is written even when it is too small to light.
  if (s.mpFirst->holdsLight(light)) {
    *weight = s.mpFirst->getMaxWeight(point);
    return *weight >= kLightOn;
  }
  if (s.mpSecond && s.mpSecond->holdsLight(light)) {
    *weight = 1.0f - s.mpFirst->getMaxWeight(point);
    // With the first link at 0.7, its own lights get 0.7 and the second link's 0.3. Once the first
    // reaches 1 the second's lights fall to 0 and are reported off.
    return *weight >= kLightOn;
  }
  // A light held only by links outside the selected pair is off here.
  return false;
}

namespace {
bool lightColorOf(bool on, f32 w, cUnit* light, ZeVector3* colour) {
  // The caller's colour is left as it was when the light is off. A light that is not a uLight
  // comes out black but still counts as on.
  if (!on) return false;
  const uLight* l = light ? light->castTo<uLight>() : nullptr;
  const ZeVector4 c = l ? l->mColor : ZeVector4(0, 0, 0, 0);
  *colour = ZeVector3(c.x * w, c.y * w, c.z * w);
  return true;
}
}  // namespace

bool sLightLinker::getLightColor(ZeVector3* colour, cUnit* unit, cUnit* light, u32 viewport) const {
  f32 w = 1.0f;
  const bool on = getLightFactor(&w, unit, light, viewport);
  return lightColorOf(on, w, light, colour);
}

bool sLightLinker::getLightColorAt(ZeVector3* colour, const ZeVector3& point, cUnit* light) const {
  f32 w = 1.0f;
  const bool on = getLightFactorAt(&w, point, light);
  return lightColorOf(on, w, light, colour);
}

bool sLightLinker::isShadowLightOn(f32* weight, cUnit* unit, const cUnit* shadowLight) const {
  bool linked = false;
  for (u32 n = 0; n < getLinkNum() && !linked; ++n) linked = getLink(n)->holdsShadowLight(shadowLight);
  if (!linked) {
    *weight = 1.0f;
    return true;
  }
  // For a linked shadow light, a null unit means off.
  return unit && isShadowLightOnAt(weight, positionOf(unit), shadowLight);
}

bool sLightLinker::isShadowLightOnAt(f32* weight, const ZeVector3& point, const cUnit* shadowLight) const {
  // The first link that holds the shadow light decides, even if later links hold it too.
  u32 k = 0;
  while (k < getLinkNum() && !getLink(k)->holdsShadowLight(shadowLight)) ++k;
  if (k == getLinkNum()) {
    *weight = 1.0f;
    return true;
  }
  // From here on the weight is not written, so a caller that reads it has to set it beforehand.
  if (k > 0) return getLink(k)->getMaxWeight(point) >= kShadowLightOn;
  // Link 0's shadow lights are off wherever any region holds the point fully.
  f32 m = 0.0f;
  for (u32 n = 0; n < getLinkNum(); ++n) m = std::max(m, getLink(n)->getMaxWeight(point));
  // A highest weight of 0.5 leaves 0.5 and the light stays on; 0.9995 leaves 0.0005, under the
  // threshold, and turns it off.
  return 1.0f - m >= kShadowLightOn;
}

// ---- Models

void sLightLinker::computeModelAmbient(uNoxModel* model) {
  if (!model) return;
  // Held until the function returns, so the links and their linkers cannot be rebuilt while the
  // model is filled from them.
  Lock guard = lock();
  // The defaults go in first, so the early return below leaves the model marked as having no valid
  // ambient instead of last frame's values.
  model->mCubeMapInterpMode = 4.0f;
  model->mbCubeMapInterp = false;
  model->mbAmbientValid = false;
  for (u32 i = 0; i < 2; ++i) {
    model->mEnvPower[i] = ZeVector4(0, 0.5f, 0, 0);
    model->mEnvColor[i] = ZeVector4(1, 1, 1, 1);
    model->mpCubeMap[i].set(nullptr);
    model->mCubeMapWeight[i] = 0.0f;
  }
  const ZeVector3 at = positionOf(model);
  const Selection s = selectLinks(at);
  // Both links need a linker, as the ambient is a mix of two.
  if (!s.mpFirst || !s.mpSecond || !s.mpFirst->mpLinker || !s.mpSecond->mpLinker) return;
  model->mbCubeMapInterp = model->mbAmbientValid = true;
  // A first link without boundaries covers everywhere and counts as 1.
  const f32 wF = s.mpFirst->mBoundaryNum ? s.mpFirst->getMaxWeight(at) : 1.0f;
  const f32 w2 = s.mpSecond->getMaxWeight(at);
  for (ZeVector4& p : model->mEnvPower) p = ZeVector4(1, 0, 0, 0);
  const uLinker& lf = *s.mpFirst->mpLinker;
  const uLinker& l2 = *s.mpSecond->mpLinker;
  const ZeVector4 cF = scaled(lf.mAmbientColor, lf.mAmbientIntensity);
  const ZeVector4 c2 = scaled(l2.mAmbientColor, l2.mAmbientIntensity);
  // The second link's share is taken out of the first's, so the two add up to wF: 1 and 0.3 become
  // 0.7 and 0.3.
  const f32 first = wF - w2;
  for (u32 k = 0; k < 9; ++k) {
    // Three vectors per channel: red, green, blue.
    const u32 ch = k / 3;
    // Each group of three vectors is multiplied by its own channel of the ambient colour, so k = 4
    // uses green.
    model->mAmbient[k] = weighted(lf.mSHFactor[k], first * cF[int(ch)], l2.mSHFactor[k], w2 * c2[int(ch)]);
  }
  // The cube maps get the same shares as the ambient factors, which keeps the two in step.
  model->mCubeMapWeight[0] = first;
  model->mCubeMapWeight[1] = w2;
}

// ---- Effects and enemies

u32 sLightLinker::getEffectColor(const ZeVector3& point, u32 colour, u32 set) const {
  u32 out = colour;
  // Each link starts from the caller's colour and not from the previous result, so tints do not
  // stack and the last link's answer is returned.
  for (u32 n = 0; n < getLinkNum(); ++n) out = getLink(n)->getEffectColor(point, colour, set);
  return out;
}

ZeVector3 sLightLinker::getEffectWind(const ZeVector3& point) const {
  ZeVector3 wind(0, 0, 0);
  for (u32 n = 0; n < getLinkNum(); ++n) {
    const LightLink* link = getLink(n);
    // Links without an effect linker are passed over, so the last link that has one sets the wind,
    // even when its weight at the point is 0.
    if (!link->mpEffLinker) continue;
    const EffWind& w = link->mpEffLinker->mEffWind;
    wind = w.mDir * (w.mPower * link->getEffectWeight(point));
  }
  return wind;
}

namespace {
// The filter member is chosen at compile time, so eye and pupil colours share one blend.
template <ZeVector4 sLightLinker::ViewFilter::*Colour>
ZeVector4 ghastColour(const sLightLinker& linker, const ZeVector3& point) {
  const sLightLinker::Selection s = linker.selectLinks(point);
  // White is the answer unless two links are selected and both have a linker.
  if (!s.mpFirst || !s.mpSecond || !s.mpFirst->mpLinker || !s.mpSecond->mpLinker) return ZeVector4(1, 1, 1, 1);
  const f32 w = s.mpFirst->getMaxWeight(point);
  // A first weight of 0.25 gives a quarter of the first link's colour and three quarters of the
  // second's.
  return weighted(s.mpSecond->mpLinker->mViewFilter.*Colour, 1.0f - w, s.mpFirst->mpLinker->mViewFilter.*Colour, w);
}
}  // namespace

ZeVector4 sLightLinker::getGhastEyeColor(const ZeVector3& point) const {
  return ghastColour<&ViewFilter::mGhastEyeColor>(*this, point);
}

ZeVector4 sLightLinker::getGhastPupilColor(const ZeVector3& point) const {
  return ghastColour<&ViewFilter::mGhastPupilColor>(*this, point);
}
