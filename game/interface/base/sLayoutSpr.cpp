#include "game/interface/sLayoutSpr.h"

ZE_DTI_DEFINE(sLayoutSpr, cSystem, 0, 0)

sLayoutSpr* sLayoutSpr::spInstance = nullptr;

sLayoutSpr::sLayoutSpr() { spInstance = this; }

sLayoutSpr::~sLayoutSpr() {
  if (spInstance == this) spInstance = nullptr;
}
void sLayoutSpr::beginFrame() {}
void sLayoutSpr::shutdown() {}
