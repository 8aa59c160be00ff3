/*
 * Runs a scenery model's frame: the game's stop word is read first, then the base move is run or
 * skipped according to a count kept in the low byte of mRno. The light linker's effect scene and
 * mbMoveEveryFrame both bypass that count. The UV variant scrolls its materials and then hands
 * over to the same move, so its texture offsets keep changing after the pose has settled.
 */
#include "game/view/model/uScrModel.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/material/cMaterialStandard.h"

ZE_DTI_DEFINE(uScrModel, uModel, 0, 0)
ZE_DTI_DEFINE(uScrModelUV, uScrModel, 0, 0)

namespace {

// Without a main state the word is 0, so scenery neither hides nor stops.
u32 stopWord() {
  const cNoxMainState* state = cNoxMainState::get();
  return state ? state->getStopFlag(cNoxMainState::kStopMix) : 0;
}

// While the light linker plays its effect scene, the scene's schedule keys
// scenery every frame: a model posed once would not follow it.
bool linkerMovesEveryFrame() {
  const sLightLinker* linker = sLightLinker::get();
  return linker && linker->mEnableEffectScene;
}

constexpr u32 kShownBits = cUnit::kFlagTrans | cUnit::kFlagVisible;

}  // namespace

uScrModel::uScrModel() {
  setTransMode(kTransModeScenery);
  mShadowCastGroup = 0;
  mShadowRecvGroup = 2;
  mLightMapLightMask_ = 0.75f;
}

void uScrModel::registerProperties(ZePropertyList* list) {
  uModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "uScrModel");
  list->addMember(this, "mMoveSubLine", ZeProperty::kU32, &mMoveSubLine);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uScrModel::init() {
  if (sLightLinker* linker = sLightLinker::get()) linker->applyStageLightGroup(this);
}

// The light group is saved around the base call so that a group given earlier, as by init,
// outlives a change of model.
void uScrModel::setModelResource(rModel* model) {
  const u32 group = mLightGroup;
  uModel::setModelResource(model);
  mLightGroup = group;
}

bool uScrModel::isStopped() {
  const u32 word = stopWord();
  if (word & kStopHideScenery) {
    // Only a model with both shown bits set is hidden and marked, so one already hidden for
    // another reason is not shown when the bit clears.
    if (getState() == kStateActive && (mFlags & kShownBits) == kShownBits) {
      mFlags &= ~kFlagTrans;
      mbHiddenByPause = true;
    }
  } else if (mbHiddenByPause) {
    mFlags |= kFlagTrans;
    mbHiddenByPause = false;
  }
  // Stopping is separate from hiding: 0x10000 alone hides yet returns false, while 0x12000 does
  // both.
  mbStopped = (word & kStopScenery) != 0;
  return mbStopped;
}

void uScrModel::move() {
  if (linkerMovesEveryFrame()) {
    uModel::move();
    return;
  }
  if (isStopped()) return;
  if (mbMoveEveryFrame) {
    uModel::move();
    return;
  }
  // The count stops at 255: wrapping back to 0 would pose the model again.
  const u8 moves = getMode();
  if (moves == 0) uModel::move();
  if (moves < 0xFF) mRno = (mRno & ~0xFFu) | u8(moves + 1);
}

void uScrModelUV::registerProperties(ZePropertyList* list) {
  uScrModel::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "uScrModelUV");
  list->addMember(this, "mSpeedUV0", ZeProperty::kFloat2, &mSpeedUV0);
  list->addMember(this, "mSpeedUV1", ZeProperty::kFloat2, &mSpeedUV1);
  list->addMember(this, "mSpeedUV2", ZeProperty::kFloat2, &mSpeedUV2);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

void uScrModelUV::move() {
  // uScrModel::move may call isStopped again this frame; with the same word, the second call
  // changes nothing.
  if (isStopped()) return;
  const f32 d = mDeltaTime;
  for (u32 i = 0; i < mMaterialNum && mpMaterial; ++i) {
    cMaterialStandard* m = mpMaterial[i] ? mpMaterial[i]->castTo<cMaterialStandard>() : nullptr;
    if (!m) continue;
    m->mUVScroll.x += mSpeedUV0.x * d;
    m->mUVScroll.y += mSpeedUV0.y * d;
    m->mUVScroll2.x += mSpeedUV1.x * d;
    m->mUVScroll2.y += mSpeedUV1.y * d;
    m->mUVScroll2.z += mSpeedUV2.x * d;
    m->mUVScroll2.w += mSpeedUV2.y * d;
  }
  uScrModel::move();
}
