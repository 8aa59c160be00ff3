// The ladder's climb event actions, the ladder's own (cOmLadderEvent_climb)
// and the vertical ladder's: what the co-op records name of them so far (an
// enemy that runs one is placed at once on every received record). Their
// climbing work comes with the ladders' climbing.
#pragma once

#include "game/pawn/work/cEventAct.h"

// The base of the ladder's events that run on the character.
class cOmLadderEvent : public cEventAct {
  ZE_DTI_DECLARE(cOmLadderEvent)
};
class cOmLadderEvent_climb : public cOmLadderEvent {
  ZE_DTI_DECLARE(cOmLadderEvent_climb)
};
class cOmLadderEventV_climb : public cOmLadderEvent {
  ZE_DTI_DECLARE(cOmLadderEventV_climb)
};
