// Move resource records.
#include "game/flow/script/resource/rLotSelectorMove.h"

#include "game/flow/script/areahit/AreaHitShape.h"

ZE_DTI_DEFINE(rLotSelectorMove, cResource, 0, 0)

LOMList::LOMList() = default;
LOMList::~LOMList() = default;
LOMList::LOMList(LOMList&&) noexcept = default;
rLotSelectorMove::~rLotSelectorMove() = default;
