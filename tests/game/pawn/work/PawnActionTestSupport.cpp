// Class records of the action test classes.
#include "tests/game/pawn/work/PawnActionTestSupport.h"

namespace pawnact {
ZE_DTI_DEFINE(tJournalAction, cAction, 0, 0)
ZE_DTI_DEFINE(tQuietAction, cAction, 0, 0)
ZE_DTI_DEFINE(tJournalEvent, cEventAct, 0, 0)
ZE_DTI_DEFINE(tActPawn, uPawn, 0, 0)
}  // namespace pawnact
