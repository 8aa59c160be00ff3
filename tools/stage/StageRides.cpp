// Stage 203's rides: the flag lift's row, motions and files.
#include "tools/stage/StageRides.h"

#include <optional>

#include "game/object/uOm0892_Lift.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/formats/MotionWriter.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::vector<u8> flagLiftMotionList() {
  motionBuild::Clip clip;
  clip.frames = kFlagLiftMoveFrames;
  clip.loop = false;
  clip.hipsJoint = heldModels::kFlagLiftPlatformJoint;
  clip.hipsRest = 0.0f;
  clip.placeHips = true;
  clip.poses = {{0, {}, 0.0f}, {f32(kFlagLiftMoveFrames - 1), {}, -heldModels::kFlagLiftRise}};
  std::vector<std::optional<motionWriter::Motion>> list = {motionBuild::build(clip)};
  return motionWriter::buildLmt(list);
}

bool writeRidesFiles(const std::string& root) {
  for (const SetPieceRow& row : kRidesRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  const modelWriter::Model lift = heldModels::flagLift();
  uOm0892_Lift unit;
  const UnitFileBuilders files{[](u32) { return flagLiftMotionList(); }, {}};
  return writeUnitFiles(root, &uOm0892_Lift::DTI, &lift) && writeRowFiles(root, unit, files);
}

}  // namespace stagetool
