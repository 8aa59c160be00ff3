// The player's weapon-slot operation state: whether the ring is held open and
// the partner's item request. The HUD reads it to raise the panel and to show
// the request; the player's ring actions write it.
#pragma once

#include "core/ZeTypes.h"

class cOpeWepSlot {
public:
  cOpeWepSlot() = default;

  // 1 while the ring is open on screen.
  u8 isRingOpen() const { return mRingOpen; }
  // Closed, nothing held or asked, no slot chosen.
  void reset() {
    mHold = mRingOpen = mItemRequest = 0;
    mChoice = kNoChoice;
  }
  static constexpr s32 kNoChoice = 13;
  s32 mChoice = kNoChoice;  // the posted slot choice

  u8 mHold = 0;          // 1 while the ring button is held
  u8 mRingOpen = 0;
  u8 mItemRequest = 0;   // 1 while the player asks its partner for an item
  s32 mRequestItemId = 0;
  static constexpr s32 kSelectorNum = 4, kNoSelection = 13;
  f32 mOpenTime = 0.0f;  // how long the ring's grid has been open
  s32 mSelector[kSelectorNum] = {kNoSelection, kNoSelection, kNoSelection, kNoSelection};
  void clearSelectors() {
    for (s32& selector : mSelector) selector = kNoSelection;
  }
  // The four posted choices: equip, use, hand to the partner, dump. Closing
  // a posted one keeps the grid open a while longer.
  enum Choice : s32 { kChoiceEquip, kChoiceUse, kChoiceHand, kChoiceDump };
  static constexpr f32 kOpenTime = 1.5f;
  void closeChoice(s32 n) {
    if (n < 0 || n >= kSelectorNum || mSelector[n] == kNoSelection) return;
    mSelector[n] = kNoSelection;
    mOpenTime = kOpenTime;
  }
};
