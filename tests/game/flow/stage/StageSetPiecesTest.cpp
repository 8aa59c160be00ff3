// The set-piece kit: rows go in at their set numbers behind empty entries,
// a number already taken is refused, and stage 100's object list holds the
// laser corner where its table says.
#include <gtest/gtest.h>

#include <memory>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageSetPieces.h"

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

}  // namespace
