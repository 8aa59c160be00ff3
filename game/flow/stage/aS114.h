// Stage 114's area: the common enemies read whether they stand in it; its
// scenario area shapes decide where they may push co-op boxes; its notice
// task shows the script's HUD notices and keeps what each slot was shown.
#pragma once

#include "game/flow/stage/aStageRows.h"

class aS114 : public aStageShell {
  ZE_DTI_DECLARE(aS114)
public:
  static constexpr u32 kSlotNum = 4;
  aS114() : aStageShell(114) {}
  // The starter is the order's area-hit starter slot; above 3 it names all
  // four slots. False once a chosen slot has no player or cockpit (the
  // slots before it keep their notice).
  bool eventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) override;
  bool checkEventTask(u32 starter, s32 s0, s32 s1, f32 f0, f32 f1) override { return true; }

  // The last notice each slot was shown, and its seconds; nothing else reads them.
  u8 mNoticeNo[kSlotNum] = {};
  f32 mNoticeSec[kSlotNum] = {};
};
