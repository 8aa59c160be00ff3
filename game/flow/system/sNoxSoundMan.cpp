/*
 * Registers the sound manager's instance when constructed and unregisters it when destroyed.
 */
#include "game/flow/system/sNoxSoundMan.h"

ZE_DTI_DEFINE(sNoxSoundMan, cSystem, 0, 0)

sNoxSoundMan* sNoxSoundMan::spInstance = nullptr;

sNoxSoundMan::sNoxSoundMan() { spInstance = this; }

sNoxSoundMan::~sNoxSoundMan() {
  if (spInstance == this) spInstance = nullptr;
}
