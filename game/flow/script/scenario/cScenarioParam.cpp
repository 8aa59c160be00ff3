// The trigger parameter block and its stored form.
#include "game/flow/script/scenario/cScenarioParam.h"

#include "core/object/ZePropertyList.h"

// Lists a trigger's settings by address and value kind, grouped by markers, so that property code
// can reach them without knowing the class.
ZE_DTI_DEFINE(cScenarioParam, ZeObject, 0, 0)

void cScenarioParam::registerProperties(ZePropertyList* list) {
  constexpr u16 kGroup = 6, kGroupEnd = 2;
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Boot Status", kGroup);
  list->addMember(this, "mTaskType", ZeProperty::kU32, &mTaskType, ZeProperty::kAttrReadOnly);
  list->addMember(this, "mBootType", ZeProperty::kU32, &mBootType);
  list->addMember(this, "mSceNo", ZeProperty::kU32, &mSceNo);
  list->addMember(this, "mStatus", ZeProperty::kU32, &mStatus);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEnd);
  list->addMarker(this, ZeProperty::kGroup, "Hit Memory Flag", kGroupEnd);
  list->addMember(this, "mHitMemType", ZeProperty::kU32, &mHitMemType);
  list->addMember(this, "mHitMemIndex", ZeProperty::kU32, &mHitMemIndex);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEnd);
  // Listed as a plain field, without setDetectAttr, which would add the players bit: the setter
  // turns 0x01 into 0x11, while a write to the field leaves 0x01.
  list->addMember(this, "mDetectAttr", ZeProperty::kU32, &mDetectAttr);
  list->addMember(this, "mCheckType", ZeProperty::kU32, &mCheckType);
  list->addMarker(this, ZeProperty::kGroup, "ActionButton", kGroup);
  list->addMember(this, "mActBtnMesId", ZeProperty::kU32, &mActBtnMesId);
  list->addMember(this, "mActBtnType", ZeProperty::kU32, &mActBtnType);
  list->addMember(this, "mActPushType", ZeProperty::kU32, &mActPushType);
  list->addMember(this, "mActGachaMass", ZeProperty::kU32, &mActGachaMass);
  // The starting value only. The running per-slot timers in mButtonTimer are not listed, being
  // filled from this one by resetButtonTimer.
  list->addMember(this, "mActBtnTimer", ZeProperty::kF32, &mActBtnTimer);
  // Read by the boot argument's prompt as a table index; only 0 to 2 give a prompt there.
  list->addMember(this, "mActBtnScePrio", ZeProperty::kU32, &mActBtnScePrio);
  list->addMarker(this, ZeProperty::kGroupEnd, "", kGroupEnd);
  list->addMember(this, "mPriority", ZeProperty::kU32, &mPriority, ZeProperty::kAttrReadOnly);
}
