// The message system: the message texts on screen. This form holds the
// system's place in the game's start-up and frame, the two language and size
// switches and the messages asked for each frame; the tables, fonts and
// windows are not here yet.
#pragma once

#include "core/object/cSystem.h"
#include "resource/cResourceRef.h"

class sMessage : public cSystem {
  ZE_DTI_DECLARE(sMessage)
public:
  sMessage();
  ~sMessage() override;
  static sMessage* get() { return spInstance; }
  void beginFrame();

  // The stage's radio voices (a stream request table), held by one
  // reference; null drops it.
  void setVoiceResource(cResource* resource) { mVoice.set(resource); }
  cResource* getVoiceResource() const { return mVoice.get(); }

  // The box a message takes on screen. Without fonts every box is empty.
  struct MessageBox {
    f32 mX = 0.0f, mY = 0.0f, mWidth = 0.0f, mHeight = 0.0f;
  };
  // Measures message `message` of table `table` with the text flags and the
  // glyph size (negative sizes take the table's defaults).
  void drawMessage(u32 table, u32 message, MessageBox* out, u32 flags, s32 glyphWidth, s32 glyphHeight,
                   s32 limit);
  // One message to draw this frame.
  struct MessageParam {
    u32 mTable = 0;
    u32 mMessage = 0;
    f32 mX = 0.0f, mY = 0.0f;
    s32 mGlyphWidth = -1, mGlyphHeight = -1;
    u32 mFlags = 0;
  };
  static constexpr u32 kDrawMax = 64;
  // Kept until the next frame begins; past kDrawMax a message is refused and counted.
  void drawMessageParam(const MessageParam& param);
  u32 getDrawnNum() const { return mDrawnNum; }
  const MessageParam* getDrawn(u32 n) const { return n < mDrawnNum ? &mDrawn[n] : nullptr; }
  u32 getRefusedDraws() const { return mRefusedDraws; }

  // Texts in the second language; glyph sizes taken from the tables.
  bool mbSecondLanguage = false;
  bool mbTableGlyphSize = false;

private:
  static sMessage* spInstance;
  cResourceRef mVoice;
  MessageParam mDrawn[kDrawMax];
  u32 mDrawnNum = 0;
  u32 mRefusedDraws = 0;
};
