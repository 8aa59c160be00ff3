#include "game/view/sLightLinker.h"

ZE_DTI_DEFINE(sLightLinker, cSystem, 0, 0)

sLightLinker* sLightLinker::spInstance = nullptr;

sLightLinker::sLightLinker() { spInstance = this; }

sLightLinker::~sLightLinker() {
  if (spInstance == this) spInstance = nullptr;
}
void sLightLinker::shutdown() {}
