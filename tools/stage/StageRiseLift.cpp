// Stage 309's rising elevator: its files.
#include "tools/stage/StageRiseLift.h"

#include "game/object/elevator/uOm08b6_S309Elev.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

bool writeRiseLiftFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::goodsLift();
  // The goods lift's motions and zones it shares are written first, so
  // that the unit's own rows keep them.
  return writeEmptyArchive(root, kRiseLiftRows[0].mRow.mClass) && writeLiftFiles(root) &&
         writeUnitFiles(root, &uOm08b6_S309Elev::DTI, &model);
}

}  // namespace stagetool
