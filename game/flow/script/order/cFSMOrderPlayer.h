// The scripted-order object of a player: the character's order set, bound to
// the player it gives orders to. The player's own orders (area-hit check,
// voice, weapon, invincibility) come with the scripted events.
#pragma once

#include "game/flow/script/order/cFSMOrderCharacter.h"

class cFSMOrderPlayer : public cFSMOrderCharacter {
  ZE_DTI_DECLARE(cFSMOrderPlayer)
public:
  class FuncParamAreaHitPl;
  class FuncParamOrderFSM;
  class FuncParamVoice;
  class FuncParamWeaponTrans;
  class FuncParamMuteki;
  cFSMOrderPlayer() = default;
  explicit cFSMOrderPlayer(uPawn* owner) : cFSMOrderCharacter(owner) {}
};
