// The message system's draw unit: draws the glyph command lists that texts
// queued this frame outside any unit's draw, in move line 28 ("Message"), for
// views 0, 1 and 7, each pass the list of its view.
#pragma once

#include "core/unit/cUnit.h"

class uMessage : public cUnit {
  ZE_DTI_DECLARE(uMessage)
public:
  static constexpr u32 kTransMode = 1;
  static constexpr u32 kTransView = 0x83;

  uMessage();
  void draw(cTrans* context) override;

  u8 mOwnerMark = 0;  // 0: the message system's own draw unit
};
