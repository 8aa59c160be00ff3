// The message system's draw unit.
#include "game/interface/base/uMessage.h"

#include "game/interface/base/sMessage.h"

// Hands each draw pass on to sMessage together with the unit itself, and draws nothing while no
// sMessage exists.
ZE_DTI_DEFINE(uMessage, cUnit, 0, 0)

uMessage::uMessage() {
  setTransMode(kTransMode);
  setTransView(kTransView);
}

void uMessage::draw(cTrans* context) {
  if (sMessage* messages = sMessage::get()) messages->drawCommandList(context, this);
}
