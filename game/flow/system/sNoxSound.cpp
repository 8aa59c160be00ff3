#include "game/flow/system/sNoxSound.h"

ZE_DTI_DEFINE(sNoxSound, cSystem, 0, 0)

sNoxSound* sNoxSound::spInstance = nullptr;

sNoxSound::sNoxSound() { spInstance = this; }

sNoxSound::~sNoxSound() {
  if (spInstance == this) spInstance = nullptr;
}
