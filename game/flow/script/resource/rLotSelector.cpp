// Layout resource records.
#include "game/flow/script/resource/rLotSelector.h"

#include "game/flow/script/areahit/AreaHitShape.h"

ZE_DTI_DEFINE(LOTAreaList, ZeObject, 0, 0)
ZE_DTI_DEFINE(LOTAreaNo, ZeObject, 0, 0)
ZE_DTI_DEFINE(rLotSelector, cResource, 0, 0)
ZE_DTI_DEFINE(rLotSelectorXml, rLotSelector, 0, 0)

LOTAreaList::LOTAreaList() = default;
LOTAreaList::~LOTAreaList() = default;
LOTAreaList::LOTAreaList(LOTAreaList&&) noexcept = default;
LOTAreaNo::LOTAreaNo() = default;
LOTAreaNo::~LOTAreaNo() = default;
LOTAreaNo::LOTAreaNo(LOTAreaNo&&) noexcept = default;
rLotSelector::~rLotSelector() = default;

void rLotSelector::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rLotSelector::load(ZeStream* stream) {
  clearRecords();
  return cGameResource::loadBinary(stream, kTag, this);
}

bool rLotSelector::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }
