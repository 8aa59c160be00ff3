// The work unit: a game model with four per-player bytes and words that the
// unit search reads for the requesting player's slot.
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/pawn/character/uNoxModel.h"

class uWork : public uNoxModel {
  ZE_DTI_DECLARE(uWork)
public:
  static constexpr s32 kPlayerNum = 4;

  uWork() = default;

  // Element n of the per-player values; 0 for n outside 0-3.
  u8 getPerPlayerByte(s32 n) const { return n >= 0 && n < kPlayerNum ? mPerPlayerByte[n] : 0; }
  u32 getPerPlayerWord(s32 n) const { return n >= 0 && n < kPlayerNum ? mPerPlayerWord[n] : 0; }

  // The work this one belongs to (a held weapon's owner and the like); held
  // weakly, so a killed parent reads as none.
  cUnit* getParentWork() const { return mpParentWork.get(); }
  void setParentWork(cUnit* parent) { mpParentWork = parent; }

  u8 mPerPlayerByte[kPlayerNum] = {};
  cUnitHandle mpParentWork;
  // The entry of the game manager that made the unit (null for none); the
  // hit sets tell attackers apart by it from frame to frame.
  const void* mpManagerEntry = nullptr;
  u32 mPerPlayerWord[kPlayerNum] = {};
};
