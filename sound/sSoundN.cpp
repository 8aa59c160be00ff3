// Sound system: its settings items.
#include "sound/sSoundN.h"

#include "core/sApp.h"

ZE_DTI_DEFINE(sSoundN, cSystem, 0, 0)

sSoundN* sSoundN::spInstance = nullptr;

namespace {
constexpr sApp::Choice kSoundReverbChoices[] = {{"NONE", 0}, {"LOW", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr f32 kSoundVoiceMin = 16.0f;
constexpr f32 kSoundVoiceMax = 128.0f;

sApp::Binding soundBind(void* owner, const char* key, void* field) {
  sApp::Binding b;
  b.mpName = key;
  b.mpOwner = owner;
  b.mpField = field;
  return b;
}
}  // namespace

sSoundN::sSoundN() {
  spInstance = this;
  sApp* app = sApp::get();
  if (!app) return;
  app->addRangeItem(soundBind(this, "SeVoiceNum", &mSeVoiceNum), sApp::kGroupSounds, sApp::kItemInt, kSoundVoiceMin,
                    kSoundVoiceMax);
  app->addChoiceItem(soundBind(this, "ReverbQuality", &mReverbQuality), sApp::kGroupSounds, kSoundReverbChoices);
  app->addItem(soundBind(this, "CategoryEQ", &mbCategoryEQ), sApp::kGroupSounds, sApp::kItemSwitch);
}

sSoundN::~sSoundN() {
  if (spInstance == this) spInstance = nullptr;
}
