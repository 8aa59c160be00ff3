// Shader and primitive systems: their settings items.
#include "render/sShader.h"

#include "core/app/sApp.h"
#include "render/device/sRender.h"

// Two settings holders, each reached through a static instance pointer that its constructor sets.
// The constructors bind member fields to items of sApp's graphics group, so sApp must exist before
// them for the items to be added; without it the fields just keep their values. sRender must also
// exist first for the video memory test.
ZE_DTI_DEFINE(sShader, cSystem, 0, 0)
ZE_DTI_DEFINE(sPrim, cSystem, 0, 0)

sShader* sShader::spInstance = nullptr;
sPrim* sPrim::spInstance = nullptr;

namespace {

constexpr u32 kShaderLowVideoMemoryMB = 224;
constexpr sApp::Choice kShaderFilterChoices[] = {
    {"TRILINEAR", 1}, {"ANISOTROPIC4X", 2}, {"ANISOTROPIC8X", 3}, {"ANISOTROPIC16X", 4}, {nullptr, 0}};
// Runs opposite to the lists below: LOW stores 2 and HIGH 0, so a larger number means less detail.
constexpr sApp::Choice kShaderDetailChoices[] = {{"LOW", 2}, {"MEDIUM", 1}, {"HIGH", 0}, {nullptr, 0}};
constexpr sApp::Choice kShaderLevel3Choices[] = {{"LOW", 0}, {"MEDIUM", 1}, {"HIGH", 2}, {nullptr, 0}};
constexpr sApp::Choice kShaderLevel2Choices[] = {{"LOW", 0}, {"HIGH", 1}, {nullptr, 0}};

}  // namespace

sShader::sShader() {
  spInstance = this;
  // The shift turns bytes into megabytes: 128 MB is below 224 and sets 2, the LOW choice. It
  // stands ahead of the sApp test and so applies without sApp too.
  if (sRender::get() && (sRender::get()->mCaps.mVideoMemory >> 20) < kShaderLowVideoMemoryMB) mTextureDetail = 2;
  sApp* app = sApp::get();
  if (!app) return;
  const u16 g = sApp::kGroupGraphics;
  app->addChoiceItem(sApp::bindField(this, "TextureFilter", &mTextureFilter), g, kShaderFilterChoices);
  app->addChoiceItem(sApp::bindField(this, "TextureDetail", &mTextureDetail), g, kShaderDetailChoices);
  app->addItem(sApp::bindField(this, "MotionBlur", &mbMotionBlur), g, sApp::kItemSwitch);
  app->addItem(sApp::bindField(this, "NormalMapping", &mbNormalMapping), g, sApp::kItemSwitch);
  app->addItem(sApp::bindField(this, "NormalUpdate", &mbNormalUpdate), g, sApp::kItemSwitch);
  app->addItem(sApp::bindField(this, "Specular", &mbSpecular), g, sApp::kItemSwitch);
  app->addChoiceItem(sApp::bindField(this, "Lighting", &mLighting), g, kShaderLevel3Choices);
  app->addChoiceItem(sApp::bindField(this, "FilterQuality", &mFilterQuality), g, kShaderLevel2Choices);
  app->addChoiceItem(sApp::bindField(this, "WaterQuality", &mWaterQuality), g, kShaderLevel2Choices);
}

sShader::~sShader() {
  // A later instance may have taken over the pointer, and destroying this one must not clear it.
  if (spInstance == this) spInstance = nullptr;
}

sPrim::sPrim() {
  spInstance = this;
  if (sApp* app = sApp::get())
    app->addChoiceItem(sApp::bindField(this, "EffectQuality", &mEffectQuality), sApp::kGroupGraphics,
                       kShaderLevel2Choices);
}

sPrim::~sPrim() {
  if (spInstance == this) spInstance = nullptr;
}
