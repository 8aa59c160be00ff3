// The player's co-op sync record.
#include "game/net/cNetPlayer.h"

ZE_DTI_DEFINE(cNetPlayer, ZeObject, 0, 0)
