#include "game/interface/sId.h"

ZE_DTI_DEFINE(sId, cSystem, 0, 0)

sId* sId::spInstance = nullptr;

sId::sId() { spInstance = this; }

sId::~sId() {
  if (spInstance == this) spInstance = nullptr;
}
void sId::releaseIdMap() {}
