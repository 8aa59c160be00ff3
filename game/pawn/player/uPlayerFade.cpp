// The player's view fade of its materials: before the model is drawn for a
// view, the pawn's fade of that view goes onto the model, and the materials
// each character and costume draws blended even unfaded (hair, lashes) switch
// between the opaque and the blended draw state so that they fade with it.
#include <algorithm>
#include <cmath>

#include "game/pawn/player/uPlayer.h"
#include "render/material/cMaterial.h"
#include "render/resource/rModel.h"
#include "render/trans/cTrans.h"

namespace plfade {

constexpr u32 kDrawOpaque = cMaterial::kTypeSolid, kDrawBlended = cMaterial::kTypeBlendAlphaTest;

struct Row {
  u8 mCharacter;
  u8 mCostumeFirst, mCostumeLast;
  uPlayer::FadeMaterials mMaterials;
};
constexpr Row kRows[] = {
    {0, 0, 3, {2, {0, 5}}},       {0, 4, 4, {1, {0}}},         {0, 5, 5, {2, {0, 1}}},
    {0, 6, 6, {2, {0, 7}}},       {0, 7, 7, {1, {0}}},         {1, 0, 0, {2, {12, 33}}},
    {1, 1, 1, {1, {27}}},         {1, 2, 2, {2, {11, 32}}},    {1, 3, 3, {2, {18, 37}}},
    {1, 4, 4, {1, {25}}},         {1, 5, 5, {2, {20, 21}}},    {1, 6, 6, {4, {6, 10, 12, 14}}},
    {1, 7, 7, {3, {20, 26, 27}}},
};

}  // namespace plfade

bool uPlayer::getFadeMaterials(u32 character, u32 costume, FadeMaterials* out) {
  for (const plfade::Row& row : plfade::kRows) {
    if (row.mCharacter != character || costume < row.mCostumeFirst || costume > row.mCostumeLast) continue;
    if (out) *out = row.mMaterials;
    return true;
  }
  return false;
}

u32 uPlayer::fadedAlpha(f32 alphaFactor, u32 baseAlpha) {
  const f32 alpha = std::floor(alphaFactor * f32(baseAlpha) + (1.0f - alphaFactor) * 255.0f);
  if (!(alpha > 0.0f)) return 0;
  return alpha < 255.0f ? u32(alpha) : 255u;
}

void uPlayer::applyViewFadeToMaterials(s32 view) {
  if (view < 0 || view >= s32(kFadeComputedViews) || !mpModel) return;
  uPawn::applyViewFadeToMaterials(view);
  applyFadeToMaterialList(view);
}

void uPlayer::applyFadeToMaterialList(s32 view) {
  if (view < 0 || view >= s32(kFadeComputedViews) || !mpModel || !mpMaterial) return;
  const u32 num = std::min<u32>(mMaterialNum, u32(mpModel->mMaterial.size()));
  FadeMaterials special;
  const bool hasSpecial = getFadeMaterials(getCharacterId(), getKindId() & 0xff, &special);
  // The base alphas go through a small block on the stack, a run at a time.
  u8 base[kFadeMaterialRun];
  for (u32 first = 0; first < num; first += kFadeMaterialRun) {
    const u32 run = std::min<u32>(num - first, kFadeMaterialRun);
    for (u32 i = 0; i < run; ++i) base[i] = mpModel->mMaterial[first + i].mAlphaRef;
    fadeMaterials(mpMaterial + first, base, run, first, hasSpecial ? &special : nullptr, getViewFade(view),
                  mViewFade[view] != 1.0f, mViewValue[view][kValueAR]);
  }
}

void uPlayer::fadeMaterials(cMaterial* const* materials, const u8* baseAlpha, u32 n, u32 firstIndex,
                            const FadeMaterials* special, f32 f, bool fading, f32 alphaFactor) {
  using namespace plfade;
  const u32 specialState = f >= 1.0f ? kDrawOpaque : kDrawBlended;
  // The special materials as bits of 64 materials at a time.
  for (u32 first = 0; first < n; first += 64) {
    const u32 count = std::min<u32>(n - first, 64);
    u64 specialBits = 0;
    for (u32 k = 0; special && k < special->mNum && k < 4; ++k) {
      const u32 at = u32(special->mIndex[k]) - (firstIndex + first);
      if (at < count) specialBits |= u64(1) << at;
    }
    cMaterial* const* run = materials + first;
    const u8* base = baseAlpha + first;
    for (u32 i = 0; i < count; ++i) {
      cMaterial* material = run[i];
      if (!material) continue;
      if ((specialBits >> i) & 1 && material->getType() != specialState) material->setType(specialState);
      if (material->getType() != kDrawBlended) continue;
      material->setAlphaRef(fading ? fadedAlpha(alphaFactor, base[i]) : base[i]);
    }
  }
}

bool uPlayer::cullForDraw(cTrans* context, s32& planeMask) {
  const u32 view = context ? context->mViewportNo : kFadeViewNum;
  const bool shown = uCharacter::cullForDraw(context, planeMask);
  if (view < kFadeComputedViews) applyFadeToMaterialList(s32(view));
  return shown;
}

u32 uPlayer::getLightGroupAt(s32 view) {
  if (view >= 0 && view < s32(kFadeViewNum) && mViewExclude[view]) return 0;
  applyViewFadeToMaterials(view);
  return mLightGroup;
}

void uPlayer::initRenderFlags() {
  uCharacter::initRenderFlags();
  setupLightGroups(this);
}
