#include "game/net/sNoxStorage.h"

ZE_DTI_DEFINE(sNoxStorage, cSystem, 0, 0)

sNoxStorage* sNoxStorage::spInstance = nullptr;

sNoxStorage::sNoxStorage() { spInstance = this; }

sNoxStorage::~sNoxStorage() {
  if (spInstance == this) spInstance = nullptr;
}
