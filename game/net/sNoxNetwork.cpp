#include "game/net/sNoxNetwork.h"

ZE_DTI_DEFINE(sNoxNetwork, cSystem, 0, 0)

sNoxNetwork* sNoxNetwork::spInstance = nullptr;

sNoxNetwork::sNoxNetwork() { spInstance = this; }

sNoxNetwork::~sNoxNetwork() {
  if (spInstance == this) spInstance = nullptr;
}
void sNoxNetwork::moveExtra() {}
