// The set-piece kit: the table of set pieces, their rows in the object lists
// and their files.
#include "tools/stage/StageSetPieces.h"

#include <algorithm>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "tools/stage/StageJeep.h"
#include "tools/stage/StageLaserCorner.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

const std::vector<SetPiece>& setPieces() {
  static const std::vector<SetPiece> pieces = {
      {kStageNo, kLaserCornerGroup, {std::begin(kLaserCornerRows), std::end(kLaserCornerRows)}, &writeLaserCornerFiles},
      // Its files are the corner's: written once, by the row above.
      {kLaserStage, kLaserStageGroup, {std::begin(kLaserStageRows), std::end(kLaserStageRows)}, nullptr},
      {kJeepStage, kJeepGroup, {std::begin(kJeepRows), std::end(kJeepRows)}, &writeJeepFiles},
  };
  return pieces;
}

bool addAtSetNo(rLayout* list, s16 setNo, const char* unitClass, cSetInfo* record) {
  if (!list || setNo < 0 || list->getSetInfoCount() > u32(setNo)) {
    delete record;
    return false;
  }
  padToSetNo(list, setNo);
  list->addSetInfo(new rLayout::SetInfo(unitClass, record));
  return true;
}

bool addSetPieces(s32 stage, s32 group, rLayout* list) {
  bool all = true;
  for (const SetPiece& piece : setPieces()) {
    if (piece.mStage != stage || piece.mGroup != group) continue;
    for (const SetPieceRow& row : piece.mRows) {
      auto* record = new cSetInfoCoord;
      record->setName(row.mName);
      record->setPosition(ZeVector3(row.mRow.mPos[0], row.mRow.mPos[1], row.mRow.mPos[2]));
      record->setAngle(ZeVector3(0.0f, row.mRow.mYaw, 0.0f));
      all = addAtSetNo(list, row.mSetNo, row.mRow.mClass, record) && all;
    }
  }
  return all;
}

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

bool writeSetPieceFiles(const std::string& root) {
  for (const SetPiece& piece : setPieces())
    if (piece.mWriteFiles && !piece.mWriteFiles(root)) return false;
  return true;
}

}  // namespace stagetool
