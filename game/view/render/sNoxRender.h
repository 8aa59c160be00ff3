// The game's renderer: the engine renderer with the game's command-buffer
// limit, which game models check before they record a draw, and the switch
// that turns their frustum culling off.
#pragma once

#include "render/device/sRender.h"

class sNoxRender : public sRender {
  ZE_DTI_DECLARE(sNoxRender)
public:
  using sRender::sRender;
  // The game's renderer, or null while the running renderer is a plain one.
  static sNoxRender* get();

  // Latches once the buffers in use exceed the limit while the limit is on;
  // stays set until resetBufferLimit.
  void noteBufferUse(u32 usedBytes) {
    if (mEnableBufferLimit && usedBytes > mBufferLimit) mbBufferLimitReached = true;
  }
  bool isBufferLimit() const { return mbBufferLimitReached; }
  void resetBufferLimit() { mbBufferLimitReached = false; }

  u32 mBufferLimit = 0;
  bool mEnableBufferLimit = false;
  bool mbBufferLimitReached = false;
  bool mVFCulling = true;
};
