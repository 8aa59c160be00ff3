// The cursor system: the chosen index picks the shape the window shows, and
// nothing shows before the cursors are made.
#include <gtest/gtest.h>

#include "game/flow/system/sCursor.h"
#include "platform/input/Input.h"

namespace cursortest {

namespace pin = platform::input;

TEST(CursorSystem, IndexChoosesTheShapeAndTheArrowCoversTheRest) {
  pin::ScriptedInput input;
  pin::ScopedInput scope(input);
  sCursor cursor;
  EXPECT_EQ(cursor.getCursorIndex(), sCursor::kIndexArrow);
  cursor.move();
  EXPECT_EQ(input.mCursorShape, pin::kCursorNone);  // not made yet: no cursor
  cursor.init();
  struct Case {
    s32 mIndex, mShape;
  } cases[] = {{0, pin::kCursorProgram0}, {1, pin::kCursorProgram1}, {2, pin::kCursorArrow},
               {-1, pin::kCursorArrow},   {-7, pin::kCursorArrow}};
  for (const Case& c : cases) {
    cursor.setCursorIndex(c.mIndex);
    cursor.move();
    EXPECT_EQ(input.mCursorShape, c.mShape) << c.mIndex;
  }
  // Gone: the window keeps the arrow.
  {
    sCursor other;
    other.init();
    other.setCursorIndex(0);
    other.move();
  }
  EXPECT_EQ(input.mCursorShape, pin::kCursorArrow);
  EXPECT_FALSE(input.mbCursorsLoaded);
}

}  // namespace cursortest
