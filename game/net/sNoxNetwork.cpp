#include "game/net/sNoxNetwork.h"

ZE_DTI_DEFINE(sNoxNetwork, cSystem, 0, 0)

sNoxNetwork* sNoxNetwork::spInstance = nullptr;

sNoxNetwork::sNoxNetwork() { spInstance = this; }

sNoxNetwork::~sNoxNetwork() {
  if (spInstance == this) spInstance = nullptr;
}
void sNoxNetwork::moveExtra() {}

bool sNoxNetwork::sendGameFlowMessage(u32 type, s32 argument) {
  Lock guard = lock();
  if (mSentNum == kOutboxMax) {
    ++mRefusedSendNum;
    return false;
  }
  mSent[mSentNum++] = GameFlowMessage{type, argument};
  return true;
}
