// The cursor system: each frame it gives the window the cursor shape that the
// interface chose: the system arrow, or one of the program's two cursors.
#pragma once

#include "core/object/cSystem.h"

class sCursor : public cSystem {
  ZE_DTI_DECLARE(sCursor)
public:
  enum : s32 { kIndexArrow = -1, kIndexCursor0 = 0, kIndexCursor1 = 1 };
  sCursor();
  ~sCursor() override;
  static sCursor* get() { return spInstance; }
  // Makes the arrow and the two cursors (once the window exists); until then
  // the window shows no cursor.
  void init();
  void setCursorIndex(s32 index) { mCursorIndex = index; }
  s32 getCursorIndex() const { return mCursorIndex; }
  // Shows the chosen cursor: index 0 or 1, else the arrow.
  void move() override;

  s32 mCursorIndex = kIndexArrow;

private:
  static sCursor* spInstance;
};
