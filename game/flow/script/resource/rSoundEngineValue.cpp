// Engine sound values: the value records and the document form.
#include "game/flow/script/resource/rSoundEngineValue.h"

#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/cGameResource.h"

// Keeps a table of X and Y value pairs that a document fills through registered properties. During
// a load the count setter resizes the array and the element setter copies each pair into its slot.
// The setters return nothing, so a refused count is remembered in mbRefused and load looks at it
// once the reader is done.
ZE_DTI_DEFINE(rSoundEngineValue, cResource, 0, 0)
ZE_DTI_DEFINE(rSoundEngineValue::cValueData, ZeObject, 0, 0)

void rSoundEngineValue::cValueData::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, "Value Param", ZeProperty::kAttrNotStored);
  list->addMember(this, "mValueX", ZeProperty::kF32, &mValueX);
  list->addMember(this, "mValueY", ZeProperty::kF32, &mValueY);
  list->addMarker(this, ZeProperty::kPageEnd, "Value Param", ZeProperty::kAttrNotStored);
}

rSoundEngineValue::rSoundEngineValue() : mpValueData(new soundengine::InlineArray<cValueData>) {
  mAttr = kAttr;
}

rSoundEngineValue::~rSoundEngineValue() = default;

void rSoundEngineValue::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  if (ZeProperty* p =
          list->addArrayAccessor<&rSoundEngineValue::getValueObject, &rSoundEngineValue::setValueObject,
                                 &rSoundEngineValue::getValueArrayCount,
                                 &rSoundEngineValue::setValueArrayCount>(this, "mpValueData",
                                                                         ZeProperty::kClass))
    p->mpClass = &cValueData::DTI;
  list->addMember(this, "mValueDataNum", ZeProperty::kU32, &mValueDataNum);
}

bool rSoundEngineValue::load(ZeStream* stream) {
  unload();
  // The count setter only ever raises this flag, so without the reset one refused document would
  // make later loads fail too.
  mbRefused = false;
  // Both tests are needed: a count of 5000 is above the limit of 4096 and leaves the array empty,
  // yet the reader itself may still succeed. Either failure drops whatever was read, so a failed
  // load leaves zero values.
  if (cGameResource::loadBinary(stream, kTag, this) && !mbRefused) return true;
  unload();
  return false;
}

void rSoundEngineValue::unload() {
  mpValueData->resize(0);
  mValueDataNum = 0;
}

rSoundEngineValue::cValueData* rSoundEngineValue::getValue(u32 n) const { return mpValueData->at(n); }
u32 rSoundEngineValue::getValueCount() const { return mpValueData->size(); }

bool rSoundEngineValue::resizeValues(u32 n) {
  // Pairs within both the old and new size are kept, and added ones start at 0.0. mValueDataNum
  // changes only on success.
  if (!mpValueData->resize(n)) return false;
  mValueDataNum = n;
  return true;
}

ZeObject* rSoundEngineValue::getValueObject(u32 n) { return getValue(n); }

void rSoundEngineValue::setValueObject(ZeObject* value, u32 n) {
  cValueData* slot = getValue(n);
  cValueData* from = value ? value->castTo<cValueData>() : nullptr;
  // The pair is copied by value, and the passed object is not kept.
  if (slot && from && from != slot) slot->copyFrom(*from);
}
