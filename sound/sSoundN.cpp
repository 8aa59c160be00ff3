// Sound system: its settings items.
#include "sound/sSoundN.h"

#include "core/app/sApp.h"

ZE_DTI_DEFINE(sSoundN, cSystem, 0, 0)

sSoundN* sSoundN::spInstance = nullptr;

namespace {
constexpr sApp::Choice kSoundReverbChoices[] = {{"NONE", 0}, {"LOW", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr f32 kSoundVoiceMin = 16.0f;
constexpr f32 kSoundVoiceMax = 128.0f;
}  // namespace

sSoundN::sSoundN() {
  spInstance = this;
  sApp* app = sApp::get();
  if (!app) return;
  app->addRangeItem(sApp::bindField(this, "SeVoiceNum", &mSeVoiceNum), sApp::kGroupSounds, sApp::kItemInt,
                    kSoundVoiceMin, kSoundVoiceMax);
  app->addChoiceItem(sApp::bindField(this, "ReverbQuality", &mReverbQuality), sApp::kGroupSounds,
                     kSoundReverbChoices);
  app->addItem(sApp::bindField(this, "CategoryEQ", &mbCategoryEQ), sApp::kGroupSounds, sApp::kItemSwitch);
}

sSoundN::~sSoundN() {
  if (spInstance == this) spInstance = nullptr;
}
