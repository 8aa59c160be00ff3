#include "game/interface/sMessage.h"

ZE_DTI_DEFINE(sMessage, cSystem, 0, 0)

sMessage* sMessage::spInstance = nullptr;

sMessage::sMessage() { spInstance = this; }

sMessage::~sMessage() {
  if (spInstance == this) spInstance = nullptr;
}
void sMessage::beginFrame() {}
