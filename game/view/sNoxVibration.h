// The game's vibration system: a request names players (by slot, or by the
// character they play) and the system turns them into the pads behind them,
// on the input layer's vibration system. While the keyboard is the active
// input, or the window is in the background, no pad vibrates.
#pragma once

#include "input/sVibration.h"

class sNoxVibration : public sVibration {
  ZE_DTI_DECLARE(sNoxVibration)
public:
  // Target word bits: 0-3 player slots 0-3, 4-7 the players of character
  // ids 0-3 in any slot.
  static constexpr u32 kTargetSlotBits = 4;
  static constexpr u32 kSlotNum = 4;

  sNoxVibration() = default;
  ~sNoxVibration() override = default;
  // The vibration system when it is the game's own, else null.
  static sNoxVibration* get() {
    sVibration* vibration = sVibration::get();
    return vibration ? vibration->castTo<sNoxVibration>() : nullptr;
  }
  void registerProperties(ZePropertyList* list) override;
  void move() override;

  // Vibration list n of the held resource on the pads of target t: the
  // request id, or -1 when refused (window inactive, input blocked, the
  // main system's status 0x800, or the engine's refusal; after the last the
  // target, pad mask and list number are still the request's).
  s32 requestVibration(u32 list, u32 target);
  // Stops every active request and gives back the resources they hold.
  void releaseAll() { stopAll(); }
  // Builds mVibPad from a target word.
  void computePadMask(u32 target);

  u32 mVibTarget = 0;
  // A new positive value from the tools requests mVibListNo on mVibTarget.
  s32 mRequestLine = 0;
  s32 mLastRequestLine = 0;

private:
  void reload() {}
};
