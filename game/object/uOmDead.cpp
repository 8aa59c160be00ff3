// The dead body's class record.
#include "game/object/uOmDead.h"

#include "game/flow/script/order/cFSMOrderKinds.h"

ZE_DTI_DEFINE(uOmDead, uObjModel, 0, 0)

cFSMOrder* uOmDead::createFsmOrder() { return new cFSMOrderDead(this); }

void uOmDead::setMontageNo(s32 n) {
  if (mMontageSetNum > 0 && n != -1) {
    const s32 r = n % 100;  // keeps the sign of n
    if (r >= mMontageSetNum)
      n = (n / 100) * 100 + mMontageSetNum - 1;
    else if (r < -1)
      n = -1;
  }
  mMontageNo = n;
}
