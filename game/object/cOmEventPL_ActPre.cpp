// The co-op pre-action wait: its class record.
#include "game/object/cOmEventPL_ActPre.h"

#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(cOmEventPL_ActPre, cPlEventAct_stop, 0, 0)
