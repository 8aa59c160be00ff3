// The message system's forms for the scene player's subtitles: a message
// measured into a box, and messages asked for by record: kept for the
// frame and queued.
#include "game/interface/base/sMessage.h"

void sMessage::drawMessage(u32 table, u32 message, MessageBox* out, u32 flags, s32 glyphWidth,
                           s32 glyphHeight, s32 limit) {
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
  drawMessageParam(param.mTable, param.mMessage, param.mX, param.mY, param.mFlags, param.mColour,
                   f32(param.mGlyphWidth), f32(param.mGlyphHeight), 0, -1.0f, -1.0f, param.mLayer, -1);
}
