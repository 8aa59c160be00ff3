// Effect system: the effect volume setting.
#include "effect/sEffect.h"

#include "core/app/sApp.h"
#include "effect/uEffectEdit.h"

ZE_DTI_DEFINE(sEffect, sEffectVFR, 0, 0)

sEffect* sEffect::spInstance = nullptr;

namespace {
// The number beside each label is the value for mEffectVolume, whose default of 2 is HIGH.
constexpr sApp::Choice kEffectVolumeChoices[] = {{"LOW", 0}, {"MEDIUM", 1}, {"HIGH", 2}, {nullptr, 0}};
}

sEffect::sEffect() {
  spInstance = this;
  // Without an application object no menu item is added and the field keeps its default.
  if (sApp* app = sApp::get())
    app->addChoiceItem(sApp::bindField(this, "EffectVolume", &mEffectVolume), sApp::kGroupGraphics,
                       kEffectVolumeChoices);
}

sEffect::~sEffect() {
  // The test keeps a newer instance registered when an older one is destroyed.
  if (spInstance == this) spInstance = nullptr;
}

uEffectEdit* sEffect::createEffect(rEffectSetDataList* list, const ZeVector3& pos, const ZeVector3& dir,
                                   uCoord* parent, u8 joint, u32, s32 group, s32 material, s32, u32) {
  auto* effect = new uEffectEdit;  // the unit heap answers null when full
  // On a full heap the start is skipped and the caller receives the null, so it must check the
  // result.
  if (effect) effect->start(list, pos, dir, parent, joint, group, material);
  return effect;
}

// The unnamed arguments are ignored here, as in createEffect.
uEffectGenerator* sEffect::createGenerator(rEffectSetDataList* list, const ZeVector3& pos, const ZeVector3& dir,
                                           uCoord* parent, u8 joint, u32, s32 group, s32 material, u32) {
  auto* generator = new uEffectGenerator;
  if (generator) generator->start(list, pos, dir, parent, joint, group, material);
  return generator;
}
