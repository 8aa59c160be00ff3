// A short list of texts and messages a screen places in one frame, kept as
// values before they are drawn, so what a screen shows can be read back.
#pragma once

#include "core/ZeTypes.h"

class uIdBase;

struct uIdTextLines {
  static constexpr u32 kMax = 12;
  enum Align : u8 { kLeft, kRight, kCentre };
  struct Line {
    s32 message = -1;            // interface message, or -1 for the text
    const char* text = nullptr;  // free text when message is -1
    s32 x = 0, y = 0, size = 36;
    u32 colour = 0xFFFFFFFFu;  // a r g b
    s32 layer = 0;
    u8 align = kLeft;
  };

  void clear() { num = 0; }
  // Full lists refuse the extra line.
  void add(const Line& line) {
    if (num < kMax) line_[num++] = line;
  }
  const Line* find(s32 message) const {
    for (u32 i = 0; i < num; ++i)
      if (line_[i].message == message) return &line_[i];
    return nullptr;
  }
  const Line& operator[](u32 i) const { return line_[i]; }

  // Draws every line through the screen's text routines, recorded straight
  // into the draw context the screen's draw stored (uIdBase::mDirectText).
  void draw(uIdBase& screen) const;

  Line line_[kMax];
  u32 num = 0;
};
