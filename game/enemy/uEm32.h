// The lasher creature (its class record is defined with the other kinds).
#pragma once

#include "core/unit/cUnitHandle.h"
#include "game/enemy/uEmKindBase.h"

// The lasher creature. Its tongue is a unit of its own linked to it; the
// player's knife attack on the tongue aims at the tongue's joint 30.
class uEm32 : public uEnemy {
  ZE_DTI_DECLARE(uEm32)
public:
  static constexpr u32 kKindId = 0x03003200;
  static constexpr s32 kTongueJoint = 30;
  uEm32() = default;
  // The linked tongue (uEm32::Tongue); reads null while none is linked.
  cUnitRef<uPawn> mpTongue;
  // How it appears: appear number and life, whether players can find it
  // before, and its invincibility while appearing.
  s32 mAppearNo = 0;
  s32 mAppearLife = 300;
  u8 mbCanFind = 1;
  s32 mAppearMuteki = 1;
  // What its sync record carries of the tongue: the part-link word (kept in
  // both of its fields) and the tongue's anchor, as the owner's machine has
  // them; the tongue's own work places it from them.
  u32 mPartLink[2] = {};
  u32 mPartAnchor[3] = {};
  GW_ENEMY_NET_SYNC()
};
