// The player's action table: 172 rows of (action class, argument), indexed by
// the player's action numbers; the player builds one action object per row.
#pragma once

#include "game/pawn/work/uPawn.h"

struct cPlActionTable {
  static constexpr u32 kNum = 172;
  // The row without a class: the number stands for the combined partner-use
  // and weapon change, which only the action queue carries.
  static constexpr s32 kEmptyRow = 171;
  // Action numbers the player's own code names.
  enum No : s32 {
    kWait = 0,
    kReload = 31,
    kWeaponChange = 32,
    kWeaponChangeReady = 33,
    kItemDump = 93,
    kItemUsePartner = 97,
    kItemHandPartner = 99,
    kEmotion = 129,
    kGetUpFront = 151,
    kGetUpBack = 152,
  };

  static const uPawn::ActionRow* getRows();
};
