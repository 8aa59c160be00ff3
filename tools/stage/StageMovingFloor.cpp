// Stage 314's moving floor: its files.
#include "tools/stage/StageMovingFloor.h"

#include "game/object/uOm090d_Floor.h"
#include "tools/model/BeltModels.h"
#include "tools/stage/StageBeltLine.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

bool writeMovingFloorFiles(const std::string& root) {
  const modelWriter::Model model = beltModels::floorSection(kBeltLinePicture);
  // The calls run left to right and stop at the first failure, leaving earlier files in place;
  // taking the class name from the row keeps archive and row in step.
  return writeEmptyArchive(root, kMovingFloorRows[0].mRow.mClass) && writeUnitFiles(root, &uOm090d_Floor::DTI, &model) &&
         writeBeltLinePicture(root);
}

}  // namespace stagetool
