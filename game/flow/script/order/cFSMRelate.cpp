// The state-machine relation record.
#include "game/flow/script/order/cFSMRelate.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/resource/rAIFSM.h"

ZE_DTI_DEFINE(cFSMRelate, ZeObject, 0, 0)

void cFSMRelate::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mFSMName", ZeProperty::kString, &mFSMName, ZeProperty::kAttrReadOnly);
  list->addCustomAccessor<&cFSMRelate::getFSMResource, &cFSMRelate::setFSMResource>(
      this, "FSMResource", kResourceTypeName, ZeProperty::kAttrAccessor | ZeProperty::kAttrNotStored);
}

void cFSMRelate::setFSMResource(cResource* resource) {
  rAIFSM* fsm = resource ? resource->castTo<rAIFSM>() : nullptr;
  // A null resource or one of another class leaves the stored name as it was.
  if (!fsm) return;
  // The machine lives only for this call: it is built from the resource to learn its name, which
  // is copied before the machine is destroyed.
  cAIFSM machine;
  if (fsm->setupFsm(&machine, true)) mFSMName = machine.mFSMName;
}
