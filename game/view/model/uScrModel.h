// The scroll model: a scenery model placed by the stage schedulers that is
// posed once and then stands still, hides while the game asks scenery to
// hide, stops while it asks scenery to stop, and keeps its light group when
// its model is replaced. uScrModelUV also scrolls its standard materials'
// texture offsets.
#pragma once

#include "core/math/ZeVector.h"
#include "render/model/uModel.h"

class uScrModel : public uModel {
  ZE_DTI_DECLARE(uScrModel)
public:
  static constexpr u32 kViewNum = 4;
  // Bits of the game's stop word scenery reads.
  static constexpr u32 kStopHideScenery = 0x10000;
  static constexpr u32 kStopScenery = 0x2000;
  static constexpr u32 kTransModeScenery = 23;

  uScrModel();
  void registerProperties(ZePropertyList* list) override;
  // Gives the unit its stage light group.
  void init() override;
  void move() override;
  void setModelResource(rModel* model) override;
  // The hide bit hides a shown model (and shows it again when it clears);
  // answers the stop bit.
  virtual bool isStopped();

  // View flag v (0-3; other numbers are ignored), written by the stage's
  // screen hiding; the unit does not read them.
  void setViewFlag(s32 v, u8 value) {
    if (v >= 0 && v < s32(kViewNum)) mViewFlag[v] = value;
  }
  u8 getViewFlag(s32 v) const { return v >= 0 && v < s32(kViewNum) ? mViewFlag[v] : 0; }
  void clearViewFlags() {
    for (u8& flag : mViewFlag) flag = 0;
  }

  bool mbHiddenByPause = false;
  bool mbStopped = false;
  u32 mMoveSubLine = 0;
  bool mbMoveEveryFrame = false;  // clear: posed once, in the first unstopped frame
  u8 mViewFlag[kViewNum] = {};
  u8 mbAlwaysDraw = 0;
};

class uScrModelUV : public uScrModel {
  ZE_DTI_DECLARE(uScrModelUV)
public:
  uScrModelUV() = default;
  void registerProperties(ZePropertyList* list) override;
  // The standard materials' UV offsets 0-2 move by their speeds times the
  // delta-time factor, unless scenery is stopped.
  void move() override;
  ZeVector2 mSpeedUV0{0, 0};
  ZeVector2 mSpeedUV1{0, 0};
  ZeVector2 mSpeedUV2{0, 0};
};
