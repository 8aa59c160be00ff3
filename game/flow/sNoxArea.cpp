/*
 * Points spInstance at the newest area system until that object dies; endAll does nothing.
 */
#include "game/flow/sNoxArea.h"

ZE_DTI_DEFINE(sNoxArea, cSystem, 0, 0)

sNoxArea* sNoxArea::spInstance = nullptr;

sNoxArea::sNoxArea() { spInstance = this; }

sNoxArea::~sNoxArea() {
  if (spInstance == this) spInstance = nullptr;
}
void sNoxArea::endAll() {}
