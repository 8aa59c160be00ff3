// The editable rigid-body info list: the XML form and the conversion.
#include "game/flow/physics/rHkRBInfoListXml.h"

#include "game/flow/physics/cHavokDocument.h"

// Loads and saves a rigid-body info list as XML, and writes its binary form by lending its entries
// to a temporary base-class list.
ZE_DTI_DEFINE(rHkRBInfoListXml, rHkRBInfoList, 0, 0)

bool rHkRBInfoListXml::load(ZeStream* stream) {
  reset();
  const bool ok = cHavokDocument::loadXml(stream, kRootName, this);
  sanitize();
  return ok;
}

bool rHkRBInfoListXml::save(ZeStream* stream) { return cHavokDocument::saveXml(stream, kRootName, this); }

bool rHkRBInfoListXml::convert(ZeStream* stream, u32) {
  ZeObject* made = rHkRBInfoList::DTI.newInstance();
  auto* temporary = made ? made->castTo<rHkRBInfoList>() : nullptr;
  if (!temporary) {
    delete made;
    return false;
  }
  temporary->mInfoArray.mpArray = mInfoArray.mpArray;
  temporary->mInfoArray.mLength = mInfoArray.mLength;
  temporary->mInfoArray.mCapacity = mInfoArray.mCapacity;
  const bool ok = temporary->save(stream);
  // The temporary has to let go of the borrowed array before it is deleted, or its destruction
  // could free entries that this list still uses.
  temporary->mInfoArray.mpArray = nullptr;
  temporary->mInfoArray.mLength = 0;
  temporary->mInfoArray.mCapacity = 0;
  delete temporary;
  return ok;
}
