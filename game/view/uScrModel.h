// The scroll model: a scripted stage model (skies, ships, set pieces) placed
// by the stage schedulers. This form carries what the stage hiding and the
// stage scripts use of it: the per-player hidden flags, the keep-moving byte
// and the always-draw byte; its own motion and drawing come with the stage
// model units.
#pragma once

#include "render/model/uModel.h"

class uScrModel : public uModel {
  ZE_DTI_DECLARE(uScrModel)
public:
  static constexpr u32 kPlayerNum = 4;

  uScrModel() = default;

  // Player p's hidden flag (0-3; other numbers are ignored).
  void setPlayerHidden(s32 p, u8 value) {
    if (p >= 0 && p < s32(kPlayerNum)) mbPlayerHidden[p] = value;
  }
  u8 isPlayerHidden(s32 p) const { return p >= 0 && p < s32(kPlayerNum) ? mbPlayerHidden[p] : 0; }
  void clearPlayerHidden() {
    for (u8& flag : mbPlayerHidden) flag = 0;
  }

  u8 mbPlayerHidden[kPlayerNum] = {};
  u8 mbKeepMoving = 0;  // clear: the motion advances only in the first frame
  u8 mbAlwaysDraw = 0;
};
