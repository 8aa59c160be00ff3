// Draws a screen's placed texts through the screen base.
#include "game/interface/hud/uIdTextLines.h"

#include "game/interface/base/uIdBase.h"

// Draws the lines in the order they were added, each as free text or as a message by its
// alignment, with the screen's direct-text mode on for the loop and put back afterwards.
void uIdTextLines::draw(uIdBase& screen) const {
  const u8 direct = screen.mDirectText;
  screen.mDirectText = 1;
  for (u32 i = 0; i < num; ++i) {
    const Line& l = line_[i];
    // Taken from the low byte up, so 0xFF102030 becomes 0x30, 0x20, 0x10, 0xFF.
    const uIdBase::Colour colour{u8(l.colour), u8(l.colour >> 8), u8(l.colour >> 16), u8(l.colour >> 24)};
    if (l.message < 0) {
      // Skips this line only; leaving the function here would keep direct mode on.
      if (!l.text) continue;
      if (l.align == kRight)
        screen.drawTextRight(l.size, l.x, l.y, &colour, l.text, l.layer);
      else if (l.align == kCentre)
        screen.drawTextCentered(l.size, l.x, l.y, &colour, l.text, l.layer);
      else
        screen.drawText(l.size, l.x, l.y, &colour, l.text, l.layer);
    } else if (l.align == kRight) {
      screen.drawMessageRight(l.size, l.x, l.y, &colour, l.message, l.layer, -1);
    } else if (l.align == kCentre) {
      screen.drawMessageCentered(l.size, l.x, l.y, &colour, l.message, l.layer);
    } else {
      screen.drawMessage(l.size, l.x, l.y, &colour, l.message, l.layer, -1);
    }
  }
  screen.mDirectText = direct;
}
