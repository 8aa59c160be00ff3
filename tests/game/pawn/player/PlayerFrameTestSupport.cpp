// The frame tests' player class record and its action rows.
#include "tests/game/pawn/player/PlayerFrameTestSupport.h"

ZE_DTI_DEFINE(tuPlayerFrame, uPlayer, 0, 0x0100E080)

namespace playerframetest {

const uPawn::ActionRow* actionRows() {
  static const struct Rows {
    uPawn::ActionRow mRow[kRowNum];
    Rows() {
      for (u32 i = 0; i < kRowNum; ++i) mRow[i] = {&pawnact::tJournalAction::DTI, s32(i)};
    }
  } rows;
  return rows.mRow;
}

}  // namespace playerframetest
