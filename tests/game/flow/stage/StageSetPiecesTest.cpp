// The set-piece kit: rows go in at their set numbers behind empty entries,
// a number already taken is refused, and stage 100's object list holds the
// laser corner where its table says, stage 303's copy the puzzle in its
// first list.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageSetPieces.h"
#include "tools/stage/StageWriter.h"

namespace {

TEST(StageSetPieces, RowsGoInAtTheirSetNumbersBehindEmptyEntriesAndATakenNumberIsRefused) {
  rLayout list;
  for (u32 n = 0; n < 3; ++n) list.addSetInfo(new rLayout::SetInfo("uOm0823", new cSetInfoCoord));
  ASSERT_TRUE(stagetool::addAtSetNo(&list, 6, "uOm0945", new cSetInfoCoord));
  ASSERT_EQ(list.getSetInfoCount(), 7u);
  for (u32 n = 0; n < 3; ++n) EXPECT_NE(list.getSetInfo(n), nullptr) << "row " << n << " lost in the padding";
  for (u32 n = 3; n < 6; ++n) EXPECT_EQ(list.getSetInfo(n), nullptr) << n;
  ASSERT_NE(list.getSetInfo(6), nullptr);
  EXPECT_STREQ(list.getSetInfo(6)->mUnitClass.getText(), "uOm0945");
  // A number the list already holds, and one below zero.
  EXPECT_FALSE(stagetool::addAtSetNo(&list, 6, "uOm0947", new cSetInfoCoord));
  EXPECT_FALSE(stagetool::addAtSetNo(&list, 2, "uOm0947", new cSetInfoCoord));
  EXPECT_FALSE(stagetool::addAtSetNo(&list, -1, "uOm0947", new cSetInfoCoord));
  EXPECT_EQ(list.getSetInfoCount(), 7u);
}

TEST(StageSetPieces, StageOneHundredsObjectListHoldsTheLaserCornerAtItsSetNumbers) {
  const std::unique_ptr<rLayout> list = stagetool::stageObjectList();
  for (const stagetool::SetPieceRow& row : stagetool::kLaserCornerRows) {
    SCOPED_TRACE(row.mName);
    const rLayout::SetInfo* entry = list->getSetInfo(u32(row.mSetNo));
    ASSERT_TRUE(entry && entry->mpInfo);
    EXPECT_STREQ(entry->mUnitClass.getText(), row.mRow.mClass);
    const auto* coord = entry->mpInfo->castTo<cSetInfoCoord>();
    ASSERT_NE(coord, nullptr);
    EXPECT_STREQ(coord->mName.getText(), row.mName);
    EXPECT_EQ(coord->mPosition, ZeVector3(row.mRow.mPos[0], row.mRow.mPos[1], row.mRow.mPos[2]));
    EXPECT_FLOAT_EQ(coord->mAngle.y, row.mRow.mYaw);
  }
  // The rows before the corner that no other piece takes are empty.
  for (s16 n = stagetool::kControlCornerSetNo + 4; n < stagetool::kLaserCornerSetNo; ++n)
    EXPECT_EQ(list->getSetInfo(u32(n)), nullptr) << n;
}

// Stage 303's first object list (the one its script finds the pieces in)
// holds the puzzle at its numbers, empty rows between; no other stage's
// copy takes its rows.
TEST(StageSetPieces, StageThreeHundredThreesFirstListHoldsThePuzzleAtItsSetNumbers) {
  const auto objectsOf = [](s32 stage) -> std::unique_ptr<rLayout> {
    for (std::unique_ptr<rLayout>& list : stagetool::placementLists(stage))
      if (std::string(list->getPath()) == stagetool::kLayoutObjects) return std::move(list);
    return nullptr;
  };
  const std::unique_ptr<rLayout> list = objectsOf(stagetool::kLaserStage);
  ASSERT_NE(list, nullptr);
  // The stage's archive takes it under its own number.
  EXPECT_EQ(stagetool::forStage(list->getPath(), stagetool::kLaserStage), "stage\\s303\\scr\\s303_id000");
  EXPECT_EQ(list->getSetInfoCount(), u32(stagetool::kLaserStageTargetBSetNo) + 1);
  u32 placed = 0;
  for (u32 n = 0; n < list->getSetInfoCount(); ++n) {
    const rLayout::SetInfo* entry = list->getSetInfo(n);
    if (!entry) continue;
    ++placed;
    const stagetool::SetPieceRow* row = nullptr;
    for (const stagetool::SetPieceRow& r : stagetool::kLaserStageRows)
      if (u32(r.mSetNo) == n) row = &r;
    ASSERT_NE(row, nullptr) << "a row at set " << n << " the table does not hold";
    EXPECT_STREQ(entry->mUnitClass.getText(), row->mRow.mClass) << n;
  }
  EXPECT_EQ(placed, std::size(stagetool::kLaserStageRows));
  const std::unique_ptr<rLayout> other = objectsOf(stagetool::kSecondStage);
  ASSERT_NE(other, nullptr);
  for (u32 n = 0; n < other->getSetInfoCount(); ++n) {
    if (const rLayout::SetInfo* entry = other->getSetInfo(n)) {
      EXPECT_STRNE(entry->mUnitClass.getText(), "uOm092d") << "stage 114 took the puzzle's mirror";
    }
  }
}

}  // namespace
