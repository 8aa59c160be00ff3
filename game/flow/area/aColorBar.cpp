// The colour-bar area.
#include "game/flow/area/aColorBar.h"

#include "core/unit/sUnit.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/sLoadMan.h"
#include "game/flow/system/sTransition.h"
#include "game/view/screen/uColorBar.h"
#include "render/shader/sShader.h"

// Start puts one picture unit on a grey background and resets transition, loader and stage flag,
// skipping systems that are absent; end clears the units and turns the background black.
ZE_DTI_DEFINE(aColorBar, cArea, 0, 0)

namespace {
constexpr u32 kColorBarBlack = 0xFF000000u;
}  // namespace

void aColorBar::start() {
  if (sUnit* units = sUnit::get()) {
    uColorBar* bar = new uColorBar;
    // When addUnit refuses the bar, nothing else owns it, so it is deleted here.
    if (bar && !units->addUnit(kBarLine, bar)) delete bar;
  }
  if (sShader* shader = sShader::get()) shader->broadcastSceneValue(kBackground);
  if (sTransition* transition = sTransition::get()) transition->clearAll();
  if (sLoadMan* loader = sLoadMan::get()) loader->requestMinimal();
  if (cGameSys* game = sInfoMan::env().mpGameSys) game->mInStage = 0;
}

void aColorBar::end() {
  // Start keeps no pointer to the bar, so it can only go with all the other units.
  if (sUnit* units = sUnit::get()) units->killAll();
  if (sShader* shader = sShader::get()) shader->broadcastSceneValue(kColorBarBlack);
}
