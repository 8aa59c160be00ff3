// The camera-distance fade of pawns: a factor per player view from the
// camera's distance (a distance rule, or a timed fade out and back in for
// the controller's own cameras), the six material values a factor gives and
// their step onto the model and its materials, the fade mode stack and the
// shared "TransDist" settings.
#include <algorithm>
#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/sNoxCamera.h"
#include "game/view/uCameraCtrl.h"
#include "render/material/cMaterial.h"
#include "render/resource/rModel.h"

// Turns the camera distance of a pawn into a fade factor per view, where 1 is fully shown and 0
// fully faded. updateViewFade picks the rule for each computed view; setViewFade and the timed
// steps also refresh that view's row of mapped values. applyViewFadeToMaterials then copies one
// view's row into fields the whole model shares and into its materials, so it has to run again for
// each view, after that view's update. The distances here are static and shared by all pawns.
uPawn::TransDist uPawn::sTransDist;

namespace pawnfade {

constexpr const char* kTransDistGroup = "TransDist";
constexpr u16 kGroupAttr = 0;

// Accepts views up to kFadeViewNum, while updateViewFade and the material step stop at
// kFadeComputedViews.
bool isView(s32 view) { return view >= 0 && view < s32(uPawn::kFadeViewNum); }

// The input range of 1 - factor mapped onto the output range. Equal input
// bounds give a step at the bound instead of a division by zero.
f32 mapViewValue(const sNoxCamera::ViewDownRange& range, f32 x) {
  // With input 0.2 to 0.6 and output 1 to 0, x = 0.4 gives t = 0.5 and a result of 0.5. With equal
  // bounds, an x exactly on the bound still gives the start value.
  f32 t;
  if (x < range.mInStart) t = 0.0f;
  else if (x > range.mInEnd) t = 1.0f;
  else if (range.mInEnd <= range.mInStart) t = x > range.mInStart ? 1.0f : 0.0f;
  else t = (x - range.mInStart) / (range.mInEnd - range.mInStart);
  return (1.0f - t) * range.mOutStart + t * range.mOutEnd;
}

const sNoxCamera::ViewDownRange* viewDownRanges() {
  // Both tables are read for kViewValueNum entries by applyViewValues, so neither may be shorter.
  const sNoxCamera* camera = sNoxCamera::get();
  return camera ? camera->mViewDown : sNoxCamera::kDefaultViewDown;
}

// The near and far distances of the controller's mode; the cut pair wins.
void fadeBounds(const uCameraCtrl* ctrl, f32* nearDist, f32* farDist) {
  const uPawn::TransDist& d = uPawn::sTransDist;
  *nearDist = d.mOff;
  *farDist = d.mOn;
  if (!ctrl) return;
  if (ctrl->isScope()) *nearDist = d.mOffScope, *farDist = d.mOnScope;
  if (ctrl->isCut()) *nearDist = d.mOffCut, *farDist = d.mOnCut;
}

}  // namespace pawnfade

using namespace pawnfade;

// The listed members are static, so a value edited through one pawn changes the fade of all pawns.
void uPawn::registerProperties(ZePropertyList* list) {
  uWork::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, kTransDistGroup, kGroupAttr);
  list->addMember(this, "OFF", ZeProperty::kF32, &sTransDist.mOff);
  list->addMember(this, "ON ", ZeProperty::kF32, &sTransDist.mOn);
  list->addMember(this, "OFF(Scope)", ZeProperty::kF32, &sTransDist.mOffScope);
  list->addMember(this, "ON (Scope)", ZeProperty::kF32, &sTransDist.mOnScope);
  list->addMember(this, "OFF(Cut)", ZeProperty::kF32, &sTransDist.mOffCut);
  list->addMember(this, "ON (Cut)", ZeProperty::kF32, &sTransDist.mOnCut);
  list->addMember(this, "ASOBI", ZeProperty::kF32, &sTransDist.mAsobi);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupAttr);
}

void uPawn::setCameraCtrl(uCameraCtrl* ctrl) { mpCameraCtrl = ctrl; }
uCameraCtrl* uPawn::getCameraCtrl() const { return mpCameraCtrl.get(); }

// A view out of range reads as fully shown.
f32 uPawn::getViewFade(s32 view) const { return isView(view) ? mViewFade[view] : 1.0f; }

// Refreshes the mapped values only; storing the factor itself is left to the caller.
void uPawn::applyViewValues(s32 view, f32 factor) {
  if (!isView(view)) return;
  const sNoxCamera::ViewDownRange* ranges = viewDownRanges();
  const f32 x = 1.0f - factor;
  for (u32 i = 0; i < kViewValueNum; ++i) mViewValue[view][i] = mapViewValue(ranges[i], x);
}

void uPawn::setViewFade(s32 view, f32 factor) {
  if (!isView(view)) return;
  mViewFade[view] = factor;
  applyViewValues(view, factor);
  // Only a factor of exactly 1 clears the hidden flag here; a partial one leaves it as it was.
  if (factor == 1.0f) mbViewHidden[view] = 0;
}

void uPawn::setViewFadeModeAll(u8 mode) {
  for (u8& m : mFadeMode) m = mode;
}

// On a full stack nothing is saved and the current modes stay in force.
void uPawn::pushViewFadeMode(u8 mode) {
  if (mFadeModeDepth >= kFadeModeStackMax) return;
  for (u32 v = 0; v < kFadeViewNum; ++v) mFadeModeStack[mFadeModeDepth][v] = mFadeMode[v];
  ++mFadeModeDepth;
  setViewFadeModeAll(mode);
}

void uPawn::popViewFadeMode() {
  if (mFadeModeDepth == 0) return;
  --mFadeModeDepth;
  for (u32 v = 0; v < kFadeViewNum; ++v) {
    mFadeMode[v] = mFadeModeStack[mFadeModeDepth][v];
    // The restored mode starts from fully shown, so no factor left from the pushed mode remains if
    // the restored one computes none.
    setViewFade(s32(v), 1.0f);
    mbViewHidden[v] = 0;
  }
}

ZeVector3 uPawn::getCenterPos() const { return ZeVector3(mBoundSphere.x, mBoundSphere.y, mBoundSphere.z); }

void uPawn::updateViewFade() {
  for (u32 v = 0; v < kFadeComputedViews; ++v) updateViewFadeOf(s32(v));
}

void uPawn::updateViewFadeOf(s32 view) {
  // Cleared on every update, so a pawn stays hidden only while the parent copy or the distance
  // rule sets the flag again.
  mbViewHidden[view] = 0;
  const sNoxCamera* cameras = sNoxCamera::get();
  // kViewNum stands for no viewport, which also keeps the next line from using a null camera
  // system.
  const s32 port = cameras ? cameras->findActiveView(u32(view)) : s32(sNoxCamera::kViewNum);
  uCamera* camera = port < s32(sNoxCamera::kViewNum) ? cameras->getViewportCamera(u32(port)) : nullptr;
  if (!camera) return;
  uCameraCtrl* ctrl = camera->castTo<uCameraCtrl>();
  f32 nearDist, farDist;
  fadeBounds(ctrl, &nearDist, &farDist);
  const ZeVector3 centre = getCenterPos();
  const ZeVector3 d = centre - camera->mCameraPos;
  const f32 dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // The factor keeps its last value here; state 0 makes a later timed fade begin from fully shown.
  if (mFadeMode[view] == 1 || (ctrl && ctrl->isFadeOff())) {
    mFadeState[view] = 0;
    return;
  }
  // Asked before the hold and timed rules, so an attached pawn follows its parent whatever the
  // controller's mode is.
  if (!mbFadeKeepOwn[view] && copyParentFade(view)) return;
  // A hold freezes factor and state, but the hidden flag has already been cleared above.
  if (ctrl && ctrl->isFadeHold()) return;
  if (ctrl && !ctrl->usesDistanceFade()) {
    stepTimedFade(view, dist, farDist);
    return;
  }
  applyDistanceFade(view, dist, nearDist, farDist);
}

bool uPawn::copyParentFade(s32 view) {
  if (cUnit* parent = getParentWork()) {
    if (uCharacter* character = parent->castTo<uCharacter>(); character && character->isAlive()) {
      mViewFade[view] = character->getViewFade(view);
      mbViewHidden[view] = character->mbViewHidden[view];
    }
    // A work parent settles the matter even when it is no living character: the pawn keeps its
    // last factor and the coordinate parent is not asked.
    return true;
  }
  uCoord* coordParent = mpParent.get();
  uCharacter* character = coordParent ? coordParent->castTo<uCharacter>() : nullptr;
  if (!character) return false;
  mViewFade[view] = character->getViewFade(view);
  mbViewHidden[view] = character->mbViewHidden[view];
  return true;
}

// The state runs 0 shown, 1 fading out, 2 faded out, 3 fading in, then back to 0. Distance is
// looked at only in states 0 and 2, so a fade once begun runs to its end even if the camera turns
// back.
void uPawn::stepTimedFade(s32 view, f32 dist, f32 farDist) {
  const sNoxCamera* cameras = sNoxCamera::get();
  const f32 down = cameras ? cameras->mViewADownSpd : 0.0f;
  const f32 up = cameras ? cameras->mViewAUpSpd : 0.0f;
  const f32 dt = getDeltaTime();
  f32& factor = mViewFade[view];
  s32& state = mFadeState[view];
  switch (state) {
    case 0:
      factor = 1.0f;
      applyViewValues(view, factor);
      if (farDist >= dist) state = 1;
      break;
    case 1:
      factor -= dt * down;
      // The state advances only when the factor passes below 0; landing exactly on 0 takes one
      // more step.
      if (factor < 0.0f) factor = 0.0f, state = 2;
      applyViewValues(view, factor);
      break;
    case 2:
      // The margin keeps a pawn near the limit from flickering: with farDist 200 and mAsobi 20 it
      // fades out at 200 or nearer, but returns only beyond 220.
      if (dist > farDist + sTransDist.mAsobi) {
        factor = 0.0f;
        applyViewValues(view, factor);
        state = 3;
      }
      break;
    default:
      factor += dt * up;
      if (factor > 1.0f) factor = 1.0f, state = 0;
      applyViewValues(view, factor);
      break;
  }
}

void uPawn::applyDistanceFade(s32 view, f32 dist, f32 nearDist, f32 farDist) {
  // Hides the pawn outright and leaves factor and fade state untouched.
  if (dist <= nearDist) {
    mbViewHidden[view] = 1;
    return;
  }
  // With nearDist 100 and farDist 300, a distance of 150 gives 0.25; beyond 300 the factor stays
  // 1.
  f32 factor = 1.0f;
  // Equal bounds (or a shown distance below the hidden one) give a step:
  // past the hidden distance the pawn is fully shown.
  if (dist <= farDist && farDist > nearDist) factor = std::fmin(std::fmax((dist - nearDist) / (farDist - nearDist), 0.0f), 1.0f);
  setViewFade(view, factor);
  mFadeState[view] = 0;
}

void uPawn::applyViewFadeToMaterials(s32 view) {
  if (view < 0 || view >= s32(kFadeComputedViews) || !mpModel) return;
  const f32* values = mViewValue[view];
  mFadeDrawWord = values[kValueTR] < 1.0f ? mFadeDrawByte : 0;
  // An exact 1 takes fixed neutral values instead of the mapped ones, because the tunable ranges
  // need not map a full factor to neutral.
  if (mViewFade[view] != 1.0f) {
    mRenderInfo.setTransparency(values[kValueTR]);
    mLightMask = values[kValueLM];
    mLightOfs = values[kValueLO];
    mShadowAlpha = values[kValueSH];
    mShadowShadeAlpha = values[kValueSSH];
  } else {
    mRenderInfo.setTransparency(1.0f);
    mLightMask = 1.0f;
    mLightOfs = 0.0f;
    mShadowAlpha = 1.0f;
    mShadowShadeAlpha = 1.0f;
    mFadeDrawWord = 0;
  }
  applyFadeToMaterialList(view);
}

// ---- The fade's material step

u32 uPawn::fadedAlpha(f32 alphaFactor, u32 baseAlpha) {
  // The reference moves from the material's own value at factor 1 to 255 at factor 0. Base 100 at
  // factor 0.5 gives 50 + 127.5, floored to 177.
  const f32 alpha = std::floor(alphaFactor * f32(baseAlpha) + (1.0f - alphaFactor) * 255.0f);
  // Written as a negated test so that a NaN also returns 0 and never reaches the integer
  // conversion.
  if (!(alpha > 0.0f)) return 0;
  return alpha < 255.0f ? u32(alpha) : 255u;
}

void uPawn::applyFadeToMaterialList(s32 view) {
  if (!pawnfade::isView(view) || view >= s32(kFadeComputedViews) || !mpModel || !mpMaterial) return;
  // The smaller count bounds the loop, since both the material pointers and the model's records
  // are indexed by it.
  const u32 num = std::min<u32>(mMaterialNum, u32(mpModel->mMaterial.size()));
  FadeMaterials special;
  const bool hasSpecial = getFadeMaterialList(&special);
  // The base alphas (the model data's material records) go through a small
  // block on the stack, a run at a time.
  u8 base[kFadeMaterialRun];
  for (u32 first = 0; first < num; first += kFadeMaterialRun) {
    const u32 run = std::min<u32>(num - first, kFadeMaterialRun);
    for (u32 i = 0; i < run; ++i) base[i] = mpModel->mMaterial[first + i].mAlphaRef;
    // The run's start goes along as firstIndex because the special indices count from the model's
    // first material, not from the run's.
    fadeMaterials(mpMaterial + first, base, run, first, hasSpecial ? &special : nullptr, getViewFade(view),
                  mViewFade[view] != 1.0f, mViewValue[view][kValueAR]);
  }
}

void uPawn::fadeMaterials(cMaterial* const* materials, const u8* baseAlpha, u32 n, u32 firstIndex,
                          const FadeMaterials* special, f32 f, bool fading, f32 alphaFactor) {
  constexpr u32 kDrawOpaque = cMaterial::kTypeSolid, kDrawBlended = cMaterial::kTypeBlendAlphaTest;
  // Special materials are solid while fully shown and blended during a fade, so they can take part
  // in it.
  const u32 specialState = f >= 1.0f ? kDrawOpaque : kDrawBlended;
  // The special materials as bits of 64 materials at a time.
  for (u32 first = 0; first < n; first += 64) {
    const u32 count = std::min<u32>(n - first, 64);
    u64 specialBits = 0;
    for (u32 k = 0; special && k < special->mNum && k < 4; ++k) {
      // The unsigned subtraction lets one comparison check both ends: in the block starting at 64,
      // index 70 gives bit 6, while index 10 wraps to a huge number and is skipped.
      const u32 at = u32(special->mIndex[k]) - (firstIndex + first);
      if (at < count) specialBits |= u64(1) << at;
    }
    cMaterial* const* run = materials + first;
    const u8* base = baseAlpha + first;
    for (u32 i = 0; i < count; ++i) {
      cMaterial* material = run[i];
      if (!material) continue;
      // The type is switched before the test below, so a special material gets its alpha reference
      // in the same pass.
      if ((specialBits >> i) & 1 && material->getType() != specialState) material->setType(specialState);
      if (material->getType() != kDrawBlended) continue;
      // Outside a fade the model's own reference is written back, which undoes the last faded
      // value.
      material->setAlphaRef(fading ? fadedAlpha(alphaFactor, base[i]) : base[i]);
    }
  }
}
