// The game's shared state: which main system holds it, and its taking down.
#include "game/flow/system/cNoxMainState.h"

#include "core/app/sMain.h"

cNoxMainState* cNoxMainState::spInstance = nullptr;

cNoxMainState::cNoxMainState(sMain* owner) : mpOwner(owner) { spInstance = this; }

cNoxMainState::~cNoxMainState() {
  if (spInstance == this) spInstance = nullptr;
}

cNoxMainState* cNoxMainState::get() {
  // Only the running main system's state answers: a plain main system made
  // after the game's (tests do) hides it.
  return spInstance && sMain::get() == spInstance->mpOwner ? spInstance : nullptr;
}

bool cNoxMainState::isPaused() const { return mpOwner->isPaused(); }
