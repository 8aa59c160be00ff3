// The scripted-order object of a player: the character's order set, bound to
// the player it gives orders to. The player's own orders (area-hit check,
// voice, weapon, invincibility) come with the scripted events.
#pragma once

#include "game/flow/script/order/cFSMOrderCharacter.h"

class cFSMOrderPlayer : public cFSMOrderCharacter {
  ZE_DTI_DECLARE(cFSMOrderPlayer)
public:
  cFSMOrderPlayer() = default;
  explicit cFSMOrderPlayer(uPawn* owner) : cFSMOrderCharacter(owner) {}
};
