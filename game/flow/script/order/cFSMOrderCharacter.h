// The order set of a character: the pawn's, plus the goto and keep-area
// requests (level 1 of the character's four) and whether the character has
// arrived at either.
#pragma once

#include "game/flow/script/order/cFSMOrderPawn.h"

class uCharacter;

class cFSMOrderCharacter : public cFSMOrderPawn {
  ZE_DTI_DECLARE(cFSMOrderCharacter)
public:
  class FuncParamGoto;
  class FuncParamKeepArea;
  // The request level the orders use.
  static constexpr s32 kScriptLevel = 1;
  static constexpr f32 kDegToRad = 0.017453292f;

  cFSMOrderCharacter() = default;
  explicit cFSMOrderCharacter(uPawn* owner) : cFSMOrderPawn(owner) {}

  uCharacter* getCharacter() const;
  void registerProperties(ZePropertyList* list) override;
  void registerOrders() override;

  virtual void setGotoEnter(cAIFSMAgent* agent);
  virtual void setGotoUpdate(cAIFSMAgent* agent);
  virtual void endGoto(cAIFSMAgent* agent);
  virtual void setKeepArea(cAIFSMAgent* agent);
  virtual void endKeepArea(cAIFSMAgent* agent);

private:
  bool getGotoArrival() const;
  bool getKeepAreaArrival() const;
  void ignoreBool(bool) {}
};
