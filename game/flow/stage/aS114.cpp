// Stage 114: the stage area's class record and its HUD notice task.
#include "game/flow/stage/aS114.h"

#include "game/flow/stage/aStageScript.h"

// Shows a HUD notice to one player slot or to all four, then records its number and seconds for
// just the slots that were served.
ZE_DTI_DEFINE(aS114, aStageBase, 0, 0)

bool aS114::eventTask(u32 starter, s32 s0, s32, f32 f0, f32) {
  const bool one = starter < kSlotNum;
  const s32 first = one ? s32(starter) : 0, last = one ? s32(starter) : s32(kSlotNum) - 1;
  const u32 served = aStageScript::showNotices(first, last, s0, f0);
  // Served slots count up from first: with starter 7 and two served, slots 0 and 1 are recorded
  // and the result is false.
  for (s32 slot = first; slot < first + s32(served); ++slot) {
    mNoticeNo[slot] = u8(s0);
    mNoticeSec[slot] = aStageScript::noticeSeconds(f0);
  }
  return served == u32(last - first + 1);
}
