// Cursor system (start-up form): the current cursor and the program's cursor
// table, set by the shell while a window menu is idle.
#pragma once

#include "core/app/cSystem.h"

class sCursor : public cSystem {
  ZE_DTI_DECLARE(sCursor)
public:
  enum : s32 { kCursorNone = -1, kCursorArrow = 0, kCursorProgram1 = 101, kCursorProgram2 = 102 };
  sCursor();
  ~sCursor() override;
  static sCursor* get() { return spInstance; }
  void init();
  void setCurrentCursor() { mApplied = mCurrent; }
  s32 mCurrent = kCursorNone;
  s32 mApplied = kCursorNone;
  s32 mTable[2] = {kCursorNone, kCursorNone};

private:
  static sCursor* spInstance;
};
