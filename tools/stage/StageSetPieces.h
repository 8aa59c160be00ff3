// The set-piece kit of the test stages: a set piece is a few placed objects
// of one stage, in one of its object lists at set numbers of their own (the
// numbers a list skips before them hold empty rows of no class, which place
// nothing), with the files its classes load. A stage's object-list writer
// adds the rows of its group; the stage tool writes every set piece's files
// once. Set pieces of different issues keep apart by their set numbers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "tools/stage/StageObjects.h"

class cSetInfo;
class cSetInfoCoord;
class rLayout;

namespace stagetool {

// One row: its set number, the name its record gives the unit, its class,
// place and yaw.
struct SetPieceRow {
  s16 mSetNo;
  const char* mName;
  StageObjectRow mRow;
};
// One set piece: the stage and object list (group 1 is "sNNN_id001") its
// rows go in, in rising set numbers, and the writer of its files (class
// archives, models, motions, zones, effect lists) under a root.
struct SetPiece {
  s32 mStage;
  s32 mGroup;
  std::vector<SetPieceRow> mRows;
  bool (*mWriteFiles)(const std::string& root);
  // The record of a row whose class takes more than a place (its name,
  // place and yaw are set on it after); null: a plain coordinate record.
  cSetInfoCoord* (*mMakeRecord)(const SetPieceRow& row) = nullptr;
};
// A zone file (area-hit shapes) of upright boxes in a unit's frame, in
// shape order: each x0-x1 by z0-z1 from the unit's foot, `mHeight` high.
struct ZoneBox {
  const char* mName;
  f32 mX0, mX1, mZ0, mZ1, mHeight;
};
std::vector<u8> zoneBoxFile(const std::vector<ZoneBox>& boxes);

// Every set piece of the test stages.
const std::vector<SetPiece>& setPieces();

// Places the record at its set number, an empty entry at every number the
// list skips before it (padToSetNo, StageObjects.h); a number the list already holds is a fault of the
// table (false, nothing added).
bool addAtSetNo(rLayout* list, s16 setNo, const char* unitClass, cSetInfo* record);
// Adds the rows of the stage's set pieces in `group` to its list, each a
// plain coordinate record; false when a row's number is taken.
bool addSetPieces(s32 stage, s32 group, rLayout* list);
// A copy's object lists other than its first (group 0, which
// addSetPieces fills): one list of each other group of the stage's set
// pieces, at the path whose stage-room code is that group.
std::vector<std::unique_ptr<rLayout>> setPieceLists(s32 stage);
// A copy of the courtyard (writeStageCopy) for every stage other than the
// test stage that holds a set piece; false on a write failure.
bool writeSetPieceStages(const std::string& root);
// The files of every set piece; false on a write failure.
bool writeSetPieceFiles(const std::string& root);

}  // namespace stagetool
