// The enemy's order set: "EmAttr".
#include "game/flow/script/order/cFSMOrderEnemy.h"

#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/pawn/enemy/uEnemy.h"

// Lets a script switch the owning enemy's attribute bytes, the parameter's type choosing the byte;
// an owner that is not an enemy is left alone.
ZE_DTI_DEFINE(cFSMOrderEnemy, cFSMOrderCharacter, 0, 0)

namespace {
constexpr u8 kAttrSecondBit = 0x80;
}  // namespace

uEnemy* cFSMOrderEnemy::getEnemy() const {
  uPawn* pawn = getOwner();
  return pawn ? pawn->castTo<uEnemy>() : nullptr;
}

void cFSMOrderEnemy::registerOrders() {
  static const OrderRow kRows[] = {
      {"EmAttr", static_cast<cAIFSMFunc::Function>(&cFSMOrderEnemy::emAttr), nullptr,
       "cFSMOrderEnemy::FuncParamSetEmAttr"},
  };
  registerTable(&cFSMOrderEnemy::DTI, kRows, u32(std::size(kRows)));
}

void cFSMOrderEnemy::emAttr(cAIFSMAgent* agent) {
  uEnemy* enemy = getEnemy();
  const FuncParamSetEmAttr* param = enemy ? getParam<FuncParamSetEmAttr>(agent) : nullptr;
  if (!param) return;
  if (param->mType == 0) {
    // Type 0 replaces the whole byte with 0 or 1.
    enemy->mScriptAttr[0] = param->mEnable ? 1 : 0;
  } else if (param->mType == 1) {
    // Type 1 touches the top bit only and keeps the other seven: 0x05 becomes 0x85 when enabled
    // and 0x05 again when disabled. Types above 1 change nothing.
    enemy->mScriptAttr[1] = param->mEnable ? u8(enemy->mScriptAttr[1] | kAttrSecondBit)
                                           : u8(enemy->mScriptAttr[1] & ~kAttrSecondBit);
  }
}
