// The area-hit system: the trigger zones. This form holds the
// system's place in the game's start-up and frame; its own work is not here yet.
#pragma once

#include "core/app/cSystem.h"

class sAreaHit : public cSystem {
  ZE_DTI_DECLARE(sAreaHit)
public:
  sAreaHit();
  ~sAreaHit() override;
  static sAreaHit* get() { return spInstance; }
  // The entry list, emptied and sized for n entries.
  void reserveEntries(u32 n) {
    mEntryCapacity = n;
    mEntryNum = 0;
  }
  u32 mEntryCapacity = 0;
  u32 mEntryNum = 0;

private:
  static sAreaHit* spInstance;
};
