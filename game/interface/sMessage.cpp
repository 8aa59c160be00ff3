// The message system: the messages asked for each frame.
#include "game/interface/sMessage.h"

// Publishes the newest message system as the instance and collects each frame's draw requests,
// which beginFrame drops by resetting their count.
ZE_DTI_DEFINE(sMessage, cSystem, 0, 0)

sMessage* sMessage::spInstance = nullptr;

sMessage::sMessage() { spInstance = this; }

sMessage::~sMessage() {
  // A later instance may have replaced this one and must stay reachable.
  if (spInstance == this) spInstance = nullptr;
}
void sMessage::beginFrame() { mDrawnNum = 0; }

void sMessage::drawMessage(u32 table, u32 message, MessageBox* out, u32 flags, s32 glyphWidth, s32 glyphHeight,
                           s32 limit) {
  if (out) *out = MessageBox();
}

void sMessage::drawMessageParam(const MessageParam& param) {
  if (mDrawnNum == kDrawMax) {
    // beginFrame leaves this count alone, so it adds up over frames.
    ++mRefusedDraws;
    return;
  }
  mDrawn[mDrawnNum++] = param;
}
