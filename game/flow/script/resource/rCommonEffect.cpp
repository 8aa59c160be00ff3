// The common-effect resource: the class records and the document form.
#include "game/flow/script/resource/rCommonEffect.h"

#include "core/object/ZePropertyList.h"

// Describes the effect entries to the property system, keeps them in an owning array and tests
// their list. Loading and saving pass the object itself to the cGameResource helpers under kTag.
// Because mArray deletes its entries, a pointer from getParam ends with clearRecords or unload.
ZE_DTI_DEFINE(CommonEffectParam, ZeObject, 0, 0)
ZE_DTI_DEFINE(rCommonEffect, cResource, 0, 0)
ZE_DTI_DEFINE(rCommonEffectXml, rCommonEffect, 0, 0)

namespace {
// Entries a document may hold.
constexpr u32 kCommonEffectParamMax = 4096;
}  // namespace

void CommonEffectParam::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  using namespace ZePropertyThunk;
  ZeProperty d;
  // The lists are resource references, not plain pointers, so the property reads and writes them
  // through accessors.
  d.initCustomAccessor(this, "EFL", cResource::kPropertyTypeName, getterOf<&CommonEffectParam::getEffect>(),
                       setterOf<&CommonEffectParam::setEffectAt>(), ZeProperty::kAttrArray,
                       countGetterOf<&CommonEffectParam::getEffectNum>(), nullptr);
  list->add(d);
}

rCommonEffect::rCommonEffect() {
  mAttr = kAttr;
  mArray.mAutoDelete = true;
  // These empty entries let getParam(kLiveParam), index 7 of 0 to 9, find an entry before a load.
  for (u32 n = 0; n < kNewParamNum; ++n) addParam();
}

void rCommonEffect::registerProperties(ZePropertyList* list) {
  cGameResource::registerResourcePart(list, this);
  list->addMember(this, "mArray", ZeProperty::kClass, &mArray);
}

void rCommonEffect::clearRecords() {
  mArray.deleteAll();
  mArray.mAutoDelete = true;
}

bool rCommonEffect::checkRecords() {
  // Set before the tests, so that the entries of a refused list are owned too.
  mArray.mAutoDelete = true;
  // 4096 entries pass this limit, 4097 do not.
  if (mArray.mLength > kCommonEffectParamMax || !cGameResource::holdsNoResource(mArray)) return false;
  for (u32 n = 0; n < mArray.mLength; ++n)
    if (!getParam(n)) return false;
  // An entry listed twice would be deleted twice by the owning array.
  return cGameResource::holdsEachOnce(this);
}

CommonEffectParam& rCommonEffect::addParam() {
  auto* entry = new CommonEffectParam;
  mArray.push(entry);
  return *entry;
}

bool rCommonEffect::load(ZeStream* stream) { return cGameResource::loadRecords(stream, kTag, nullptr, this); }

bool rCommonEffect::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }
