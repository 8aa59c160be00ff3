// The scripted-order object of an enemy: the character's order set, bound to
// the enemy it gives orders to. The enemy's own orders come with the scripted
// events.
#pragma once

#include "game/flow/script/order/cFSMOrderCharacter.h"

class cFSMOrderEnemy : public cFSMOrderCharacter {
  ZE_DTI_DECLARE(cFSMOrderEnemy)
public:
  class FuncParamSetEmAttr;
  cFSMOrderEnemy() = default;
  explicit cFSMOrderEnemy(uPawn* owner) : cFSMOrderCharacter(owner) {}
};
