// The model viewer area.
#include "game/flow/area/aViewer.h"

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sTransition.h"
#include "render/camera/sCamera.h"
#include "render/camera/uFreeCamera.h"
#include "render/light/uHemiSphereLight.h"
#include "render/shader/sShader.h"

// Sets up a bare viewing scene: start places a camera and a light as units, shows the camera in
// viewport 0 and clears the loading display, and end kills the units and puts the scene colour
// back to black.
ZE_DTI_DEFINE(aViewer, cArea, 0, 0)

namespace {
constexpr u32 kViewerBlack = 0xFF000000u;

// Creates a unit and adds it to the given line. On success the unit manager keeps it; if adding
// fails it is deleted here and null is returned, as it is without a manager.
template <class T>
T* viewerPlace(u32 line) {
  sUnit* units = sUnit::get();
  T* unit = units ? new T : nullptr;
  if (unit && !units->addUnit(line, unit)) {
    delete unit;
    unit = nullptr;
  }
  return unit;
}
}  // namespace

void aViewer::start() {
  uFreeCamera* camera = viewerPlace<uFreeCamera>(kCameraLine);
  if (uHemiSphereLight* light = viewerPlace<uHemiSphereLight>(kLightLine)) light->mGroup = kLightGroup;
  if (sCamera* cameras = sCamera::get()) {
    // Held to the end of this block, covering both the camera change and the clear colour.
    cSystem::Lock guard = cameras->lock();
    cameras->setViewportCamera(0, camera);
    if (sCamera::Viewport* first = cameras->getViewport(0)) first->mClearColor = kBackground;
  }
  if (sTransition* transition = sTransition::get()) transition->clearAll();
  if (cNoxMainState* nox = cNoxMainState::get()) nox->setNowLoading(false, 0.0f);
  if (sLoadMan* loader = sLoadMan::get()) loader->requestMinimal();
  if (cGameSys* game = sInfoMan::env().mpGameSys) game->mInStage = 0;
}

void aViewer::end() {
  // The enemy, placed-object and item managers empty their lists with the
  // units they own; every unit goes below.
  if (sUnit* units = sUnit::get()) units->killAll();
  if (sShader* shader = sShader::get()) shader->broadcastSceneValue(kViewerBlack);
}
