// The game's environment map: the baked cube and the game's draw rule.
#include "game/view/light/uNoxEnvMap.h"

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "render/resource/rRenderTargetTexture.h"
#include "resource/sResource.h"

// Starts the engine's environment map from a baked cube and draws it by a rule built from the
// unit's own settings. A cube has to be in place, set from outside or loaded by init, before draw
// has anything to show.
ZE_DTI_DEFINE(uNoxEnvMap, uEnvMap, 0, 0)

uNoxEnvMap::uNoxEnvMap() { mFlags |= kFlagGameEnv; }

void uNoxEnvMap::registerProperties(ZePropertyList* list) {
  uEnvMap::registerProperties(list);
  list->addMember(this, "mBlurMip0", ZeProperty::kBool, &mBlurMip0);
}

void uNoxEnvMap::init() {
  // A cube that is already set wins, so a repeated init loads nothing.
  if (mpCubeMap) return;
  sResource* resources = sResource::get();
  auto* cube = resources ? static_cast<rRenderTargetTexture*>(resources->getResource(
                               &rRenderTargetTexture::DTI, kBakedCubePath, sResource::kLoadNow))
                         : nullptr;
  if (!cube) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uNoxEnvMap: no baked cube \"%s\"\n", kBakedCubePath);
    return;
  }
  setCubeMap(cube);
  // Gives back the reference that came with getResource, so it has to stay after the hand-over to
  // setCubeMap.
  cube->release();
}

void uNoxEnvMap::draw(cTrans* context) {
  DrawRule rule;
  rule.mAllAtOnce = !mTimeSharedRendering;
  rule.mBlurFirst = mBlurMip0;
  rule.mCycleWrap = kCycleWrap;
  drawCube(context, rule);
}
