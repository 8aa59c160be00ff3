// The order's event action: the record copy it owns and its end at finish.
#include "game/flow/script/order/cFSMAct.h"

#include "core/object/ZeProperty.h"
#include "game/ai/fsm/cAIFSMFunc.h"
#include "game/pawn/sub/cSub.h"

ZE_DTI_DEFINE(cFSMAct, cEventAct, 0, 0)

namespace {
// Neither accessor-only (bit 0) nor editing-only (bit 1) values are copied.
}  // namespace

cFSMAct::~cFSMAct() { delete mpParam; }

void cFSMAct::move() {
  cEventAct::move();
  if (mState == kStateFinished) end();
}

void cFSMAct::setParam(const cAIFSMFuncParam* record) {
  delete mpParam;
  mpParam = nullptr;
  mpParamClass = nullptr;
  if (!record) return;
  ZeObject* object = cSub::cloneObject(const_cast<cAIFSMFuncParam*>(record),
                                       ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored);
  mpParam = object ? object->castTo<cAIFSMFuncParam>() : nullptr;
  if (!mpParam) delete object;
  mpParamClass = mpParam ? mpParam->getDTI() : nullptr;
}
