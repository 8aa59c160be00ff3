// Link units: the target list.
#include "game/flow/script/cLinkUnit.h"

#include "core/object/ZePropertyList.h"

// Keeps a link unit's target keys free of duplicates and lists their fields as properties, while
// cLinkUnitOne cuts the list down to its newest key.
ZE_DTI_DEFINE(cLinkUnit, ZeObject, 0, 0)
ZE_DTI_DEFINE(cLinkUnit::cTarget, ZeObject, 0, 0)
ZE_DTI_DEFINE(cLinkUnitOne, cLinkUnit, 0, 0)

void cLinkUnit::cTarget::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mType", ZeProperty::kU8, &mType);
  list->addMember(this, "mNo0", ZeProperty::kS32, &mNo0);
  list->addMember(this, "mNo1", ZeProperty::kS32, &mNo1);
  list->addMember(this, "mName", ZeProperty::kString, &mName);
}

bool cLinkUnit::addTarget(u8 type, s32 no0, s32 no1) {
  // Kind and both numbers make up the key; mName takes no part and stays empty in a target added
  // here.
  for (const auto& target : mTargets)
    if (target->mType == type && target->mNo0 == no0 && target->mNo1 == no1) return false;
  std::unique_ptr<cTarget> target(new cTarget);
  if (!target) return false;
  target->mType = type;
  target->mNo0 = no0;
  target->mNo1 = no1;
  mTargets.push_back(std::move(target));
  return true;
}

cLinkUnitOne::cLinkUnitOne() { cLinkUnitOne::addTarget(0, 0, -1); }

bool cLinkUnitOne::addTarget(u8 type, s32 no0, s32 no1) {
  // Clearing first means the base's duplicate test sees an empty list, so adding the key already
  // held succeeds instead of returning false.
  clearTargets();
  return cLinkUnit::addTarget(type, no0, no1);
}
