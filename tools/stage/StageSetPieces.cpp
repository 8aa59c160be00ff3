// The set-piece kit: the table of set pieces, their rows in the object lists
// and their files.
#include "tools/stage/StageSetPieces.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/stage/StageBeltLine.h"
#include "tools/stage/StageBoat.h"
#include "tools/stage/StageBoulderSlope.h"
#include "tools/stage/StageCollapse.h"
#include "tools/stage/StageDock.h"
#include "tools/stage/StageFallingFence.h"
#include "tools/stage/StageShaftPieces.h"
#include "tools/stage/StageJeep.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageMovingFloor.h"
#include "tools/stage/StageRuinTrap.h"
#include "tools/stage/StageS508.h"
#include "tools/stage/StageStairs.h"
#include "tools/stage/StageTruck104.h"
#include "tools/stage/StageWallTissue.h"
#include "tools/stage/StageRides.h"
#include "tools/stage/StageFallLift.h"
#include "tools/stage/StageLaserTrap.h"
#include "tools/stage/StageRiseLift.h"
#include "tools/stage/StageRiver.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. A null writer means that another step writes the files: writeSetPieceFiles passes
// over the entry, yet addSetPieces still places its rows. The reverse also works: the boulder
// entry has no rows, and its writer still runs. Where the last initializer is left out,
// addSetPieces makes a plain coordinate record for each row.
const std::vector<SetPiece>& setPieces() {
  static const std::vector<SetPiece> pieces = {
      {kStageNo, kLaserCornerGroup, {std::begin(kLaserCornerRows), std::end(kLaserCornerRows)}, &writeLaserCornerFiles},
      // Its files are the corner's: written once, by the row above.
      {kLaserStage, kLaserStageGroup, {std::begin(kLaserStageRows), std::end(kLaserStageRows)}, nullptr},
      {kS508Stage, kS508Group, {std::begin(kS508Rows), std::end(kS508Rows)}, &writeS508Files},
      // The co-op gate's files are stage 100's, written with its placed models.
      {kS508Stage, kS508GateGroup, {std::begin(kS508GateRows), std::end(kS508GateRows)}, nullptr},
      {kTissueStage, kTissueGroup, {std::begin(kTissueRows), std::end(kTissueRows)}, &writeWallTissueFiles},
      {kRidesStage, kRidesGroup, {std::begin(kRidesRows), std::end(kRidesRows)}, &writeRidesFiles},
      {kRidesStage, kLeverLiftGroup, {std::begin(kLeverLiftRows), std::end(kLeverLiftRows)}, &writeLeverLiftFiles},
      {kTramStage, kTramGroup, {std::begin(kTramRows), std::end(kTramRows)}, &writeTramFiles},
      {kBoulderStage, kBoulderGroup, {}, &writeBoulderSlopeFiles},
      {kRuinTrapStage, kRuinTrapGroup, {std::begin(kRuinTrapRows), std::end(kRuinTrapRows)}, &writeRuinTrapFiles},
      {kFenceStage, kFenceGroup, {std::begin(kFenceRows), std::end(kFenceRows)}, &writeFallingFenceFiles},
      {kShaftStage, kShaftGroup, {std::begin(kShaftRows), std::end(kShaftRows)}, &writeShaftPiecesFiles},
      {kLaserTrapStage, kLaserTrapGroup, {std::begin(kLaserTrapRows), std::end(kLaserTrapRows)}, &writeLaserTrapFiles,
       &laserTrapRecord},
      {kRiseLiftStage, kRiseLiftGroup, {std::begin(kRiseLiftRows), std::end(kRiseLiftRows)}, &writeRiseLiftFiles},
      {kFallLiftStage, kFallLiftGroup, {std::begin(kFallLiftRows), std::end(kFallLiftRows)}, &writeFallLiftFiles},
      {kJeepStage, kJeepGroup, {std::begin(kJeepRows), std::end(kJeepRows)}, &writeJeepFiles},
      {kBeltLineStage, kBeltLineGroup, {std::begin(kBeltLineRows), std::end(kBeltLineRows)}, &writeBeltLineFiles},
      {kMovingFloorStage, kMovingFloorGroup, {std::begin(kMovingFloorRows), std::end(kMovingFloorRows)},
       &writeMovingFloorFiles},
      {kStairsStage, kStairsControllerGroup, {std::begin(kStairsControllerRows), std::end(kStairsControllerRows)},
       &writeStairsFiles},
      {kStairsStage, kStairsPieceGroup, {std::begin(kStairsPieceGroupRows), std::end(kStairsPieceGroupRows)}, nullptr},
      {kBoatStage, kBoatGroup, {std::begin(kBoatRows), std::end(kBoatRows)}, &writeBoatFiles},
      // Its files are stage 109's jeep's, written by that row.
      {kJeepParkedStage, kJeepGroup, {std::begin(kJeepParkedRows), std::end(kJeepParkedRows)}, nullptr},
      {kDockStage, kDockGroup, {std::begin(kDockRows), std::end(kDockRows)}, &writeDockFiles},
      {kRiverStage, kRiverGroup, {std::begin(kRiverRows), std::end(kRiverRows)}, &writeRiverFiles},
      {kCollapseStage, kCollapseDirectorGroup, collapseDirectorRows(), &writeCollapseFiles},
      {kCollapseStage, kCollapsePoleGroup, collapsePoleRows(), nullptr},
      {kTruckStage, kTruckGroup, {std::begin(kTruckRows), std::end(kTruckRows)}, &writeTruckFiles},
  };
  return pieces;
}

// Saves the boxes as one zone set, in the order given. A failed save gives an empty vector, so
// callers can tell it by its size.
std::vector<u8> zoneBoxFile(const std::vector<ZoneBox>& boxes) {
  rAreaHitShape set;
  for (const ZoneBox& b : boxes) {
    auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
    zone->Name = b.mName;
    // The corners wind the same way as scenarioBox's but start one corner later, along the z1
    // edge. For x from -200 to 200 and z from -700 to -300 they are (-200, -300), (200, -300),
    // (200, -700), (-200, -700). Swapping just one pair of bounds would reverse the winding.
    zone->setCorner(ZeVector3(b.mX0, 0, b.mZ1), 0);
    zone->setCorner(ZeVector3(b.mX1, 0, b.mZ1), 1);
    zone->setCorner(ZeVector3(b.mX1, 0, b.mZ0), 2);
    zone->setCorner(ZeVector3(b.mX0, 0, b.mZ0), 3);
    zone->mHeight = b.mHeight;
    set.addShape(zone);
  }
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

// Takes over the record in every case: it goes into the list or is deleted, so the caller must not
// touch it after a false return. A set number is the entry's index. With rows 1 and 3 placed in an
// empty list, entry 2 is left empty; a later row 2 fills it, while a second row 3 is refused.
bool addAtSetNo(rLayout* list, s16 setNo, const char* unitClass, cSetInfo* record) {
  // An empty entry another piece's padding left takes the row: two pieces
  // may share a list with their numbers interleaved.
  if (list && setNo >= 0 && list->getSetInfoCount() > u32(setNo) && !list->getSetInfo(u32(setNo))) {
    list->setSetInfo(new rLayout::SetInfo(unitClass, record), u32(setNo));
    return true;
  }
  // An entry found within the count here is already taken, since the empty case has returned
  // above. The sign test has to come before the cast: -1 would turn into 4294967295, look like a
  // number past the end and ask for padding.
  if (!list || setNo < 0 || list->getSetInfoCount() > u32(setNo)) {
    delete record;
    return false;
  }
  // Padding comes first so that the appended entry's index equals its set number.
  padToSetNo(list, setNo);
  list->addSetInfo(new rLayout::SetInfo(unitClass, record));
  return true;
}

// A row that fails makes the result false but does not stop the rows after it. When no piece
// matches the stage and group, the list stays as it was and the result is true.
bool addSetPieces(s32 stage, s32 group, rLayout* list) {
  bool all = true;
  for (const SetPiece& piece : setPieces()) {
    if (piece.mStage != stage || piece.mGroup != group) continue;
    for (const SetPieceRow& row : piece.mRows) {
      cSetInfoCoord* record = piece.mMakeRecord ? piece.mMakeRecord(row) : new cSetInfoCoord;
      if (!record) {
        all = false;
        continue;
      }
      // Name, position and angle are set for both kinds of record, replacing whatever a maker put
      // there. This must come before addAtSetNo, which may delete the record.
      record->setName(row.mName);
      record->setPosition(ZeVector3(row.mRow.mPos[0], row.mRow.mPos[1], row.mRow.mPos[2]));
      record->setAngle(ZeVector3(0.0f, row.mRow.mYaw, 0.0f));
      // The call stands left of the && so that it still runs once an earlier row has failed.
      all = addAtSetNo(list, row.mSetNo, row.mRow.mClass, record) && all;
    }
  }
  return all;
}

// Builds one list per distinct nonzero group of the stage, in the table's order, so pieces sharing
// a group land in the same list. Group 0 gets no list here, and kStageNo gets none at all.
std::vector<std::unique_ptr<rLayout>> setPieceLists(s32 stage) {
  std::vector<std::unique_ptr<rLayout>> out;
  if (stage == kStageNo) return out;
  std::vector<s32> groups;
  for (const SetPiece& piece : setPieces())
    if (piece.mStage == stage && piece.mGroup != 0 &&
        std::find(groups.begin(), groups.end(), piece.mGroup) == groups.end())
      groups.push_back(piece.mGroup);
  for (s32 group : groups) {
    // The stage-room code: the group's first part (group / 20) and its
    // second (group % 20, two digits).
    char path[64];
    // Group 40 gives 2 and 00, so s100_id200. The two-digit padding keeps codes apart: group 31
    // gives 111, and without padding group 221 would too, instead of 1101. The path names s100
    // whichever stage is asked for.
    std::snprintf(path, sizeof path, "stage\\s100\\scr\\s100_id%d%02d", group / 20, group % 20);
    auto list = std::make_unique<rLayout>();
    list->setPath(path);
    addSetPieces(stage, group, list.get());
    out.push_back(std::move(list));
  }
  return out;
}

// Copies each stage once however many pieces stand in it: 508 has two entries and gets one copy.
// The first failure ends the run, leaving later stages uncopied.
bool writeSetPieceStages(const std::string& root) {
  std::vector<s32> written;
  for (const SetPiece& piece : setPieces()) {
    if (piece.mStage == kStageNo || std::find(written.begin(), written.end(), piece.mStage) != written.end())
      continue;
    if (!writeStageCopy(root, piece.mStage)) return false;
    written.push_back(piece.mStage);
  }
  return true;
}

// Runs the writers in table order, those of kStageNo included, and stops at the first that fails.
bool writeSetPieceFiles(const std::string& root) {
  for (const SetPiece& piece : setPieces())
    if (piece.mWriteFiles && !piece.mWriteFiles(root)) return false;
  return true;
}

}  // namespace stagetool
