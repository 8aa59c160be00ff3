// The order set of an enemy: the character's, plus "EmAttr" on the enemy's
// two script attribute bytes. The enemy kinds with orders of their own derive
// from it (the common humanoid's set lives with that enemy).
#pragma once

#include "game/flow/script/order/cFSMOrderCharacter.h"

class uEnemy;

class cFSMOrderEnemy : public cFSMOrderCharacter {
  ZE_DTI_DECLARE(cFSMOrderEnemy)
public:
  class FuncParamSetEmAttr;
  cFSMOrderEnemy() = default;
  explicit cFSMOrderEnemy(uPawn* owner) : cFSMOrderCharacter(owner) {}

  uEnemy* getEnemy() const;
  void registerOrders() override;
  virtual void emAttr(cAIFSMAgent* agent);

protected:
  // Script action n of a kind's table of `count` numbers; -1 outside it.
  static s32 mapFromTable(const s32* table, u32 count, s32 n) { return n >= 0 && u32(n) < count ? table[n] : -1; }
};
