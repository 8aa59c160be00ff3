// The rig's class records.
#include "tests/game/pawn/player/PlayerTestRig.h"

namespace playerrig {
ZE_DTI_DEFINE(tPlayerHit, rHit, 0, 0)
ZE_DTI_DEFINE(tPlayerObjAdj, rObjAdj, 0, 0)
ZE_DTI_DEFINE(tPlayer, uPlayer, 0, tPlayer::kKindId)
ZE_DTI_DEFINE(tStagePlayer, tPlayer, 0, 0x010000f5u)
}  // namespace playerrig
