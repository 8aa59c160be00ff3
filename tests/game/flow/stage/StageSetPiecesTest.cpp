// The set-piece kit: rows go in at their set numbers behind empty entries,
// a number already taken is refused, and stage 100's object list holds the
// laser corner where its table says, stage 303's copy the puzzle in its
// first list, stage 302's copy the laser corridor's traps in list 63; the
// dock crane's motions meet the frames the crane's moves read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "game/flow/script/resource/rLayout.h"
#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOma00b_LaserArea.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageDock.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageFallLift.h"
#include "tools/stage/StageLaserTrap.h"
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
  // An empty entry of the padding takes a row of another piece.
  ASSERT_TRUE(stagetool::addAtSetNo(&list, 4, "uOm08e9_S303Elev", new cSetInfoCoord));
  ASSERT_NE(list.getSetInfo(4), nullptr);
  EXPECT_STREQ(list.getSetInfo(4)->mUnitClass.getText(), "uOm08e9_S303Elev");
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
    // The falling elevators share the list, their numbers among the puzzle's.
    for (const stagetool::SetPieceRow& r : stagetool::kFallLiftRows)
      if (u32(r.mSetNo) == n) row = &r;
    ASSERT_NE(row, nullptr) << "a row at set " << n << " the table does not hold";
    EXPECT_STREQ(entry->mUnitClass.getText(), row->mRow.mClass) << n;
  }
  EXPECT_EQ(placed, std::size(stagetool::kLaserStageRows) + std::size(stagetool::kFallLiftRows));
  const std::unique_ptr<rLayout> other = objectsOf(stagetool::kSecondStage);
  ASSERT_NE(other, nullptr);
  for (u32 n = 0; n < other->getSetInfoCount(); ++n) {
    if (const rLayout::SetInfo* entry = other->getSetInfo(n)) {
      EXPECT_STRNE(entry->mUnitClass.getText(), "uOm092d") << "stage 114 took the puzzle's mirror";
    }
  }
}

// Stage 302's copy: list 63 (the path's stage-room code 3, 03) holds
// the six traps at their set numbers, each record with its zone box, its
// three-point path, sleep and projector; the saved list is a seed of the
// lot fuzz target and reads back the same.
TEST(StageSetPieces, StageThreeHundredTwosTrapListHoldsTheCorridorsTrapsAndIsALotFuzzSeed) {
  std::vector<std::unique_ptr<rLayout>> lists = stagetool::setPieceLists(stagetool::kLaserTrapStage);
  ASSERT_EQ(lists.size(), 1u);
  rLayout& list = *lists[0];
  EXPECT_EQ(stagetool::forStage(list.getPath(), stagetool::kLaserTrapStage), "stage\\s302\\scr\\s302_id303");
  EXPECT_TRUE(stagetool::setPieceLists(stagetool::kLaserStage).empty()) << "stage 303's pieces are all in list 0";
  ZeMemoryStream out;
  ASSERT_TRUE(list.save(&out));
  std::vector<u8> bytes = writtenBytes(out);
  const std::string file = std::string(GW_SOURCE_ROOT) + "/fuzz/corpus/rLayout/s302_id303.lot";
  if (std::getenv("GW_WRITE_SEEDS"))
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  std::ifstream seed(file, std::ios::binary);
  EXPECT_EQ(std::vector<u8>((std::istreambuf_iterator<char>(seed)), std::istreambuf_iterator<char>()), bytes);

  ZeMemoryStream in(bytes.data(), u32(bytes.size()), ZeMemoryStream::kReadable);
  rLayout back;
  ASSERT_TRUE(back.load(&in));
  u32 traps = 0;
  for (const stagetool::SetPieceRow& row : stagetool::kLaserTrapRows) {
    SCOPED_TRACE(row.mName);
    const rLayout::SetInfo* entry = back.getSetInfo(u32(row.mSetNo));
    ASSERT_TRUE(entry && entry->mpInfo);
    EXPECT_STREQ(entry->mUnitClass.getText(), "uOma00b_LaserArea");
    const auto* record = entry->mpInfo->castTo<cSetInfoOmLaserArea>();
    ASSERT_NE(record, nullptr);
    ++traps;
    EXPECT_EQ(record->mPosition, ZeVector3(row.mRow.mPos[0], row.mRow.mPos[1], row.mRow.mPos[2]));
    EXPECT_FLOAT_EQ(record->mSleepSec, stagetool::kLaserTrapSleepSec);
    EXPECT_EQ(record->mProjector, row.mRow.mPos[0] < 0.0f ? 0 : 1);
    ASSERT_EQ(record->mPosList.mLength, 3u);
    const auto* last = record->mPosList.at(2) ? record->mPosList.at(2)->castTo<uOma00b_LaserArea::Pos>() : nullptr;
    ASSERT_NE(last, nullptr);
    EXPECT_FLOAT_EQ(last->mSec, 2.5f);
    const AHShapeBoxRotate* box = record->getBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FLOAT_EQ(box->getCorner(1).x - box->getCorner(0).x, 2.0f * stagetool::kLaserTrapZoneHalf);
  }
  EXPECT_EQ(traps, 6u);
}

// Every carrying move's crane motion is long enough for the move's
// set-down frame, its container's motion plays along with it, and the
// container stands on the paving at its departure at the lift-off frame
// and at its arrival at the set-down frame, off the paving between; the
// set-up has it on A by the frame the crane writes A. One motion starts
// where the one before it leaves the hook (no jump between them).
TEST(StageSetPieces, TheDockCranesMotionsMeetTheFramesItsMovesRead) {
  using Crane = uOm0927_Crane;
  const auto placeOf = [](u8 spot, f32 out[3]) {
    const bool east = spot == Crane::kSpotC || spot == Crane::kSpotD;
    const bool plusZ = spot == Crane::kSpotB || spot == Crane::kSpotD;
    out[0] = east ? stagetool::kDockStation3X : stagetool::kDockStation6X;
    out[1] = 0.0f;
    out[2] = plusZ ? stagetool::kDockSpotBZ : stagetool::kDockSpotAZ;
  };
  const auto expectAt = [](const f32 got[3], const f32 want[3], const char* what, s32 move) {
    for (u32 a = 0; a < 3; ++a) EXPECT_NEAR(got[a], want[a], 0.5f) << what << " of move " << move << ", axis " << a;
  };
  for (const s32 move : {Crane::kActMoveAB, Crane::kActMoveBA, Crane::kActMoveCD, Crane::kActMoveDC, Crane::kActMoveAC}) {
    const Crane::CarryRow* row = Crane::carryRowOf(move);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(stagetool::craneMotionOfContainer(row->mContainerMotion), s32(row->mCraneMotion)) << move;
    const stagetool::CraneMotionPlan plan = stagetool::craneMotionPlan(row->mCraneMotion);
    EXPECT_GT(f32(plan.mFrames) - 1.0f, row->mSetDown) << "move " << move << " ends before its set-down";
    f32 at[3], want[3];
    stagetool::dockContainerAt(plan, row->mLiftOff, at);
    placeOf(row->mDeparture, want);
    expectAt(at, want, "the lift-off", move);
    stagetool::dockContainerAt(plan, row->mSetDown, at);
    placeOf(row->mArrival, want);
    expectAt(at, want, "the set-down", move);
    stagetool::dockContainerAt(plan, 0.5f * (row->mLiftOff + row->mSetDown), at);
    EXPECT_GT(at[1], 50.0f) << "move " << move << " drags its container";
  }
  const stagetool::CraneMotionPlan setUp = stagetool::craneMotionPlan(9);
  f32 at[3], want[3];
  stagetool::dockContainerAt(setUp, 100.0f, at);
  placeOf(Crane::kSpotA, want);
  expectAt(at, want, "the set-up's spot A frame", 1);
  // (motion before, motion after): the waits, the set-up, the carrying and
  // the empty moves in the order the crane plays them.
  constexpr u32 kFollows[][2] = {{8, 0}, {0, 9}, {9, 10}, {10, 11}, {11, 3}, {11, 10}, {10, 12}, {12, 10}, {10, 13},
                                 {13, 15}, {15, 16}, {16, 15}, {15, 17}, {17, 15}, {15, 14}, {14, 10}, {10, 1},
                                 {1, 2}, {2, 18}};
  for (const auto& pair : kFollows) {
    const stagetool::CraneMotionPlan before = stagetool::craneMotionPlan(pair[0]);
    const stagetool::CraneMotionPlan after = stagetool::craneMotionPlan(pair[1]);
    if (after.mPoses.empty()) continue;  // motion 3 keeps the pose it finds
    f32 end[3], start[3];
    stagetool::craneHookAt(before, f32(before.mFrames), end);
    stagetool::craneHookAt(after, 0.0f, start);
    for (u32 a = 0; a < 3; ++a) EXPECT_NEAR(end[a], start[a], 0.5f) << "motion " << pair[0] << " -> " << pair[1];
  }
}

}  // namespace
