// The item action base: an action that hands its three hooks the item that
// owns it. The item actions themselves (wait, throw, get, put, drop) derive
// from it with the item code.
#pragma once

#include "game/pawn/work/cAction.h"

class uItem;

class cItAction : public cAction {
  ZE_DTI_DECLARE(cItAction)
public:
  // Bits of the item's action status word that mark the action's motion and
  // step as done.
  static constexpr u32 kStatusDone = 0x30000000u;

  cItAction() = default;

  virtual void onStart(uItem* item) {}
  // Marks the item's action done; the item comes back (null stays null).
  virtual uItem* onMove(uItem* item);
  virtual void onEnd(uItem* item) {}
};
