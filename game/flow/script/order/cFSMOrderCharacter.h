// The scripted-order object of a character: the pawn's order set, bound to
// the character it gives orders to. The character's own orders come with
// the scripted events.
#pragma once

#include "game/flow/script/order/cFSMOrderPawn.h"

class cFSMOrderCharacter : public cFSMOrderPawn {
  ZE_DTI_DECLARE(cFSMOrderCharacter)
public:
  class FuncParamGoto;
  class FuncParamKeepArea;
  cFSMOrderCharacter() = default;
  explicit cFSMOrderCharacter(uPawn* owner) : cFSMOrderPawn(owner) {}
};
