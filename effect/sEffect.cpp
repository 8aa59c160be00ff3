// Effect system: the effect volume setting.
#include "effect/sEffect.h"

#include "core/app/sApp.h"

ZE_DTI_DEFINE(sEffect, sEffectVFR, 0, 0)

sEffect* sEffect::spInstance = nullptr;

namespace {
constexpr sApp::Choice kEffectVolumeChoices[] = {{"LOW", 0}, {"MEDIUM", 1}, {"HIGH", 2}, {nullptr, 0}};
}

sEffect::sEffect() {
  spInstance = this;
  if (sApp* app = sApp::get())
    app->addChoiceItem(sApp::bindField(this, "EffectVolume", &mEffectVolume), sApp::kGroupGraphics,
                       kEffectVolumeChoices);
}

sEffect::~sEffect() {
  if (spInstance == this) spInstance = nullptr;
}
