// The message system's forms for the scene player's subtitles: a message
// measured into a box, and the messages asked for each frame by record.
#include "game/interface/base/sMessage.h"

void sMessage::drawMessage(u32 table, u32 message, MessageBox* out, u32 flags, s32 glyphWidth, s32 glyphHeight,
                           s32 limit) {
  if (!out) return;
  *out = MessageBox();
  Rect box;
  measureMessage(table, message, &box, flags, f32(glyphWidth), f32(glyphHeight), limit < 0 ? -1 : limit);
  *out = MessageBox{box.x, box.y, box.w, box.h};
}

void sMessage::drawMessageParam(const MessageParam& param) {
  if (mDrawnNum == kDrawMax) {
    ++mRefusedDraws;
    return;
  }
  mDrawn[mDrawnNum++] = param;
}
