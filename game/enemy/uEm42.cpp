// Records of enemy 42, its core and what it splits into.
#include "game/enemy/uEm42.h"

#include "game/flow/script/order/cFSMOrderKinds.h"

ZE_DTI_DEFINE(uEm42, uEnemy, 0, uEm42::kKindId)
ZE_DTI_DEFINE(uEm42Core, uEnemy, 0, 0)

ZE_DTI_DEFINE(uEm42Slime, uEnemy, 0, uEm42Slime::kKindId)
ZE_DTI_DEFINE(uEm42Tentacle, uEnemy, 0, uEm42Tentacle::kKindId)

cFSMOrder* uEm42::createFsmOrder() { return new cFSMOrderEm42(this); }
