#include "game/ai/sAI.h"

ZE_DTI_DEFINE(sAI, cSystem, 0, 0)

sAI* sAI::spInstance = nullptr;

sAI::sAI() { spInstance = this; }

sAI::~sAI() {
  if (spInstance == this) spInstance = nullptr;
}
