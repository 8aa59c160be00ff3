// The game's pad system: its class record and its instance.
#include "game/view/sNoxPad.h"

ZE_DTI_DEFINE(sNoxPad, sPad, 0, 0)

sNoxPad* sNoxPad::spInstance = nullptr;

sNoxPad::sNoxPad() { spInstance = this; }

sNoxPad::~sNoxPad() {
  if (spInstance == this) spInstance = nullptr;
}
