// Stage 303's falling elevators: their files.
#include "tools/stage/StageFallLift.h"

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rPos.h"
#include "game/object/elevator/uOm08e9_S303Elev.h"
#include "resource/rMotionList.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

bool writeFallLiftFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::goodsLift();
  uOm08e9_S303Elev lift;
  // Records 0-5: the two riders of each variant on the cage's floor.
  std::vector<gameformats::PosRecord> records;
  for (u32 n = 0; n < 6; ++n) records.push_back({ZeVector3(n % 2 ? 50.0f : -50.0f, 0, -20.0f), ZeVector3(0, 0, 0)});
  const motionWriter::Motion fall = liftCageDrop(kFallLiftFrames, kFallLiftDrop);
  return writeEmptyArchive(root, kFallLiftRows[0].mRow.mClass) &&
         writeResourceFile(root, rMotionList::DTI, unitRowPath(lift, rMotionList::DTI), motionWriter::buildLmt({fall, fall})) &&
         writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(lift, rAreaHitShape::DTI), liftZoneFile()) &&
         writeResourceFile(root, rPos::DTI, unitRowPath(lift, rPos::DTI), gameformats::positions(records)) &&
         writeUnitFiles(root, &uOm08e9_S303Elev::DTI, &model);
}

}  // namespace stagetool
