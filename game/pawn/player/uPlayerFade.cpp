// The player's view fade of its materials: before the model is drawn for a
// view, the pawn's fade of that view goes onto the model (uPawn), and the
// materials each character and costume draws blended even unfaded (hair,
// lashes) switch between the opaque and the blended draw state so that they
// fade with it.
#include "game/pawn/player/uPlayer.h"

namespace plfade {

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

bool uPlayer::getFadeMaterialList(FadeMaterials* out) const {
  return getFadeMaterials(getCharacterId(), getKindId() & 0xff, out);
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
