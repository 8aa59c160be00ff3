// The scenery model: a model unit that stage areas place for their scenery.
// Only its class record and the per-view flags that game code writes (stage
// hiding hides a model from one player's view through them) are here yet.
#pragma once

#include "render/model/uModel.h"

class uScrModel : public uModel {
  ZE_DTI_DECLARE(uScrModel)
public:
  static constexpr u32 kViewNum = 4;

  uScrModel() = default;

  void clearViewFlags() {
    for (u8& flag : mViewFlag) flag = 0;
  }
  // Index 0-3; other indices are ignored.
  void setViewFlag(s32 index, u8 value) {
    if (index >= 0 && index < s32(kViewNum)) mViewFlag[index] = value;
  }
  u8 getViewFlag(s32 index) const { return index >= 0 && index < s32(kViewNum) ? mViewFlag[index] : 0; }

  u8 mViewFlag[kViewNum] = {};
};
