// The event a player waits in after asking the co-op peer for a paired move
// (treatment, item load, climb rescue): held still until the peer's answer
// starts the move or the event is ended. Only the waiting is here yet.
#pragma once

#include "game/pawn/player/action/cPlAction.h"

class cOmEventPL_ActPre : public cPlEventAct_stop {
  ZE_DTI_DECLARE(cOmEventPL_ActPre)
public:
  cOmEventPL_ActPre() = default;
};
