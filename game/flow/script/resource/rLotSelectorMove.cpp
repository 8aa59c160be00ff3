// Move resource records.
#include "game/flow/script/resource/rLotSelectorMove.h"

#include "game/flow/script/areahit/AreaHitShape.h"

ZE_DTI_DEFINE(LOMList, ZeObject, 0, 0)
ZE_DTI_DEFINE(rLotSelectorMove, cResource, 0, 0)
ZE_DTI_DEFINE(rLotSelectorMoveXml, rLotSelectorMove, 0, 0)

LOMList::LOMList() = default;
LOMList::~LOMList() = default;
LOMList::LOMList(LOMList&&) noexcept = default;
rLotSelectorMove::~rLotSelectorMove() = default;

void rLotSelectorMove::registerProperties(ZePropertyList* list) { cGameResource::registerResourcePart(list, this); }

bool rLotSelectorMove::load(ZeStream* stream) {
  clearRecords();
  return cGameResource::loadBinary(stream, kTag, this);
}

bool rLotSelectorMove::save(ZeStream* stream) { return cGameResource::saveBinary(stream, kTag, this); }
