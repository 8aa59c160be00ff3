// Layout resource records.
#include "game/flow/script/resource/rLotSelector.h"

#include "game/flow/script/areahit/AreaHitShape.h"

ZE_DTI_DEFINE(rLotSelector, cResource, 0, 0)

LOTAreaList::LOTAreaList() = default;
LOTAreaList::~LOTAreaList() = default;
LOTAreaList::LOTAreaList(LOTAreaList&&) noexcept = default;
LOTAreaNo::LOTAreaNo() = default;
LOTAreaNo::~LOTAreaNo() = default;
LOTAreaNo::LOTAreaNo(LOTAreaNo&&) noexcept = default;
rLotSelector::~rLotSelector() = default;
