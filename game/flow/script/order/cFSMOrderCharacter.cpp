// The character's orders: goto and keep-area requests. A common humanoid
// enemy also takes the goto's run, walk-with-motion and stand bits into its
// script attribute word, and replays the goto's motion while it lasts.
#include "game/flow/script/order/cFSMOrderCharacter.h"

#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/stage/aStageBase.h"
#include "resource/rMotionList.h"

// Turns script parameters into requests on the owning pawn, which is cast afresh in every call;
// with an owner of another kind an order does nothing and an arrival reads as false. Requests,
// their ends and the arrival checks all pass kScriptLevel, so they speak of the same request.
// Starting a goto places the request first and then, for a uEm10 only, sets attribute bits and may
// start a motion, which the update function keeps going. Nothing is stored in the order set
// itself, so the update reads the goto's parameters again.
ZE_DTI_DEFINE(cFSMOrderCharacter, cFSMOrderPawn, 0, 0)

namespace ordercharacter {
// Bits of the humanoid's script attribute word that a goto sets.
constexpr u32 kGotoBitsMask = 0xC300;
constexpr u32 kAttrGotoStand = 0x100, kAttrGotoMotion = 0x4000, kAttrNoAttack = 0x8000, kAttrNoAutoEnd = 0x10000;
constexpr u32 kSharedList = 15;

// The low four bits of the bank are scaled by 256 and the motion number is added: bank 2, motion 5
// gives 2 * 256 + 5 = 517.
u32 gotoMotion(const cFSMOrderCharacter::FuncParamGoto& r) { return (r.mMotBankNo & 15u) * 256u + r.mMotNo; }
}  // namespace ordercharacter


uCharacter* cFSMOrderCharacter::getCharacter() const {
  uPawn* pawn = getOwner();
  return pawn ? pawn->castTo<uCharacter>() : nullptr;
}

bool cFSMOrderCharacter::getGotoArrival() const {
  const uCharacter* character = getCharacter();
  return character && character->isGotoArrived(kScriptLevel);
}

bool cFSMOrderCharacter::getKeepAreaArrival() const {
  const uCharacter* character = getCharacter();
  return character && character->isKeepAreaArrived(kScriptLevel);
}

void cFSMOrderCharacter::registerProperties(ZePropertyList* list) {
  constexpr u16 kReadOnly = ZeProperty::kAttrAccessor | ZeProperty::kAttrReadOnly;
  cFSMOrderPawn::registerProperties(list);
  orderparam::openPage(list, this, "CHARACTER INFO");
  // The accessor takes a setter beside the getter; ignoreBool fills that place and drops the
  // value, so a write cannot fake an arrival.
  list->addAccessor<&cFSMOrderCharacter::getGotoArrival, &cFSMOrderCharacter::ignoreBool>(this, "mbGotoArrival",
                                                                                        ZeProperty::kBool, kReadOnly);
  list->addAccessor<&cFSMOrderCharacter::getKeepAreaArrival, &cFSMOrderCharacter::ignoreBool>(
      this, "mbKeepAreaArrival", ZeProperty::kBool, kReadOnly);
  orderparam::closePage(list, this);
}

void cFSMOrderCharacter::registerOrders() {
  using F = cAIFSMFunc::Function;
  // Only "setGoto" has a second function, because its motion needs watching after the start; the
  // other orders finish their work in one call. The functions are virtual, so these pointers still
  // reach a derived set's override.
  static const OrderRow kRows[] = {
      {"setGoto", static_cast<F>(&cFSMOrderCharacter::setGotoEnter), static_cast<F>(&cFSMOrderCharacter::setGotoUpdate),
       "cFSMOrderCharacter::FuncParamGoto"},
      {"endGoto", static_cast<F>(&cFSMOrderCharacter::endGoto), nullptr, nullptr},
      {"setKeepArea", static_cast<F>(&cFSMOrderCharacter::setKeepArea), nullptr,
       "cFSMOrderCharacter::FuncParamKeepArea"},
      {"endKeepArea", static_cast<F>(&cFSMOrderCharacter::endKeepArea), nullptr,
       "cFSMOrderCharacter::FuncParamKeepArea"},
  };
  registerTable(&cFSMOrderCharacter::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderCharacter::setGotoEnter(cAIFSMAgent* agent) {
  uCharacter* character = getCharacter();
  const FuncParamGoto* param = character ? getParam<FuncParamGoto>(agent) : nullptr;
  if (!param) return;
  // The script gives the angle in degrees and the request takes radians: 90 becomes about 1.5708.
  character->setGotoRequest(param->mGotoPos, param->mGotoAngle * kDegToRad, param->mGoType, kScriptLevel, 0.0f);
  uEm10* em = character->castTo<uEm10>();
  if (!em) return;
  // Clears 0x8000, 0x4000, 0x200 and 0x100, so a goto of one type does not inherit the bits of the
  // one before. It must come before the switch and the no-attack test, which set some of them
  // again.
  em->mThinkAttr &= ~ordercharacter::kGotoBitsMask;
  switch (param->mGoType) {
    case 1:
      em->setThinkAttrA();  // the run
      break;
    case 2:
      em->mThinkAttr |= ordercharacter::kAttrGotoMotion;
      // A motion from list 15 lives in the stage's motion list, so that list is put on the enemy
      // before playMotion asks for it. A stage without one passes null.
      if (param->mMotBankNo == ordercharacter::kSharedList)
        if (aStageBase* stage = getStageArea()) {
          cResource* shared = stage->getMotionList();
          em->setMotionList(shared ? shared->castTo<rMotionList>() : nullptr, ordercharacter::kSharedList);
        }
      em->playMotion(ordercharacter::gotoMotion(*param), param->mMotHokan, param->mMotFrame, param->mMotSpeed, 0);
      break;
    case 0:
    case 3:
      em->mThinkAttr |= ordercharacter::kAttrGotoStand;
      break;
    default:
      break;
  }
  if (param->mNoAutoEnd) em->mThinkAttr |= ordercharacter::kAttrNoAutoEnd;
  if (param->mNoAttack) em->mThinkAttr |= ordercharacter::kAttrNoAttack;
}

void cFSMOrderCharacter::setGotoUpdate(cAIFSMAgent* agent) {
  uPawn* pawn = getOwner();
  uEm10* em = pawn ? pawn->castTo<uEm10>() : nullptr;
  const FuncParamGoto* param = em ? getParam<FuncParamGoto>(agent) : nullptr;
  if (!param || param->mGoType != 2) return;
  const u32 motion = ordercharacter::gotoMotion(*param);
  // Restarts the motion once slot 0 shows another number, from frame 0 and without the blend and
  // start frame used on entry. While the numbers match nothing is called, so the playing motion is
  // not reset on each update.
  if (em->mMotion[0].mMotionNo != motion) em->playMotion(motion, 0.0f, 0.0f, param->mMotSpeed, 0);
}

void cFSMOrderCharacter::endGoto(cAIFSMAgent*) {
  if (uCharacter* character = getCharacter()) character->clearGotoRequest(kScriptLevel);
}

void cFSMOrderCharacter::setKeepArea(cAIFSMAgent* agent) {
  uCharacter* character = getCharacter();
  const FuncParamKeepArea* param = character ? getParam<FuncParamKeepArea>(agent) : nullptr;
  if (param) character->setKeepArea(param->mKeepAreaNo, kScriptLevel);
}

void cFSMOrderCharacter::endKeepArea(cAIFSMAgent* agent) {
  uCharacter* character = getCharacter();
  // The parameter block only has to exist; its area number is not compared, so the level's request
  // is cleared whichever area it names.
  if (character && getParam<FuncParamKeepArea>(agent)) character->clearKeepArea(kScriptLevel);
}
