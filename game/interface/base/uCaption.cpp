// The placeable caption.
#include "game/interface/base/uCaption.h"

#include "core/object/ZePropertyList.h"

// Lists the message number and position by member address, after the entries of cUnit, so data can
// set them by name.
ZE_DTI_DEFINE(uCaption, cUnit, 0, 0)

void uCaption::registerProperties(ZePropertyList* list) {
  cUnit::registerProperties(list);
  list->addMember(this, "mMessageNo", ZeProperty::kS32, &mMessageNo);
  list->addMember(this, "mPosX", ZeProperty::kU32, &mPosX);
  list->addMember(this, "mPosY", ZeProperty::kU32, &mPosY);
}
