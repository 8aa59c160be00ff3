// The message system's drawing: glyph and icon commands queued into the two
// command lists, or recorded into a draw context at once.
#include "game/interface/base/sMessage.h"

void sMessage::beginFrame() {
  mCommandCount[0] = 0;
  mCommandCount[1] = 0;
  mDrawnNum = 0;
}
