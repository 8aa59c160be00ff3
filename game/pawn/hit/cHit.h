// The damage record of a pawn's hit set, as the game rules read it: what made
// the recorded hit, its attribute masks and the byte from the damage block;
// and the rule that credits a hit to the unit behind its attacker (a shell to
// the weapon that fired it, a weapon or a held part to the pawn that owns it).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"

class uCoord;

struct DmgInfo {
  ZeVector3 DmgVec{0, 0, 1};
  ZeVector3 DmgPos{0, 0, 0};
  cUnitHandle mpAttacker;  // the unit that made the recorded hit
  s32 DmgPoint = 0;
  u32 Attribute1 = 0;
  u32 Attribute2 = 0;
  u32 Attribute3 = 0;
  bool Flag = false;
  u8 NodeNo = 0;
  u8 mDamageByte = 0;       // copied from the damage block
  u32 mAttackerKindId = 0;  // kind id word of the attacking pawn, 0 for other attackers

  void setAttacker(cUnit* unit) { mpAttacker = unit; }
};

class cHit {
public:
  static constexpr s32 kRootStepMax = 256;
  // The unit to credit for the recorded hit, or null: none for a missing
  // record or an attacker that is not alive.
  static uCoord* getAttackerRoot(const DmgInfo* record);
};
