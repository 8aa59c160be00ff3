// State-machine resources: the class record and the name property.
#include "game/ai/rAIFSM.h"

#include "core/object/ZePropertyList.h"

ZE_DTI_DEFINE(rAIFSM, cImageResource, 0, 0)

void rAIFSM::registerProperties(ZePropertyList* list) {
  cImageResource::registerProperties(list);
  list->addMember(this, "mFSMName", ZeProperty::kString, &mFSMName);
}
