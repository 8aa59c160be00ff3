// Primitive batcher (start-up form): its settings item.
#include "render/prim/sPrim.h"

#include "core/app/sApp.h"

ZE_DTI_DEFINE(sPrim, cSystem, 0, 0)

sPrim* sPrim::spInstance = nullptr;

namespace {

constexpr sApp::Choice kPrimQualityChoices[] = {{"LOW", 0}, {"HIGH", 1}, {nullptr, 0}};

}  // namespace

sPrim::sPrim() {
  spInstance = this;
  if (sApp* app = sApp::get())
    app->addChoiceItem(sApp::bindField(this, "EffectQuality", &mEffectQuality), sApp::kGroupGraphics,
                       kPrimQualityChoices);
}

sPrim::~sPrim() {
  if (spInstance == this) spInstance = nullptr;
}
