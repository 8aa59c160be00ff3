// Function bindings of the state machines' actions and the parameter base.
#include "game/ai/fsm/cAIFSMFunc.h"

#include "core/object/ZePropertyList.h"

// Ties a function to the class that may run it, and gives action parameters their name.
ZE_DTI_DEFINE(cAIFSMFunc, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSMFuncParam, ZeObject, 0, 0)

cAIFSMFunc::cAIFSMFunc(const char* name, const ZeDTI* ownerClass, Function function)
    : mName(name), mpOwnerClass(ownerClass), mpFunction(function) {}

// A null owner leaves the class null, so accepts refuses every object and the function never runs.
cAIFSMFunc::cAIFSMFunc(const char* name, const ZeObject* owner, Function function)
    : mName(name), mpOwnerClass(owner ? owner->getDTI() : nullptr), mpFunction(function) {}

void cAIFSMFuncParam::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mParamName", ZeProperty::kString, &mParamName, ZeProperty::kAttrReadOnly);
}

void cAIFSMFuncParam::copyFrom(const cAIFSMFuncParam* other) {
  // A null source leaves the present name in place.
  if (other) mParamName = other->mParamName;
}
