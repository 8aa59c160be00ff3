// Stage 307's belt line: its files.
#include "tools/stage/StageBeltLine.h"

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/belt/uOm090a_BeltConvoyer.h"
#include "game/object/belt/uOm090b_SteelBox.h"
#include "game/object/belt/uOm090c_BeltShutter.h"
#include "render/resource/rTexture.h"
#include "tools/model/BeltModels.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageLadder.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// Takes a unit instance, not just its type, because unitRowPath works from the unit itself. The
// archive is written first, and a failure there skips everything after it.
bool writeUnit(const std::string& root, uWork& unit, const modelWriter::Model& model, const std::vector<u8>& zones) {
  const ZeDTI* type = unit.getDTI();
  if (!writeEmptyArchive(root, type->getName()) || !writeUnitFiles(root, type, &model))
    return false;
  // Empty zones mean the unit has no zone file, which counts as success; the belt relies on this.
  return zones.empty() || writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(unit, rAreaHitShape::DTI), zones);
}

}  // namespace

bool writeBeltLineFiles(const std::string& root) {
  uOm090a_BeltConvoyer belt;
  uOm090c_BeltShutter shutter;
  uOm090b_SteelBox box;
  // The shutter stands at x 150 with no yaw, so its box zone of -300 to 0 covers stage x -150 to
  // 150; the steel box, placed at -700, starts outside it.
  const f32 w = beltModels::kShutterHalfWidth, reach = kBeltBoxZoneReach, s = beltModels::kSteelBoxHalf;
  // Shapes 0-2: the players under the gate, the box zone upstream of it,
  // the unbind strip across it.
  const std::vector<u8> shutterZones = zoneBoxFile({{"players", -60, 60, -w, w, 200},
                                                 {"box", -reach, 0, -w, w, 200},
                                                 {"unbind", -30, 30, -w, w, 200}});
  // The zone extends 20 past the box on each side, and its height of 2s + 40 equals its width.
  const std::vector<u8> boxZones = zoneBoxFile({{"unbind", -s - 20, s + 20, -s - 20, s + 20, 2 * s + 40}});
  // The first failure ends the chain, leaving earlier files in place. All three models name one
  // picture, so it is written once.
  return writeUnit(root, belt, beltModels::belt(kBeltLinePicture), {}) &&
         writeUnit(root, shutter, beltModels::shutter(kBeltLinePicture), shutterZones) &&
         writeUnit(root, box, beltModels::steelBox(kBeltLinePicture), boxZones) &&
         writeBeltLinePicture(root);
}

// Also callable alone, for a stage that shares the picture without the belt's units.
bool writeBeltLinePicture(const std::string& root) {
  return writeResourceFile(root, rTexture::DTI, kBeltLinePicture, beltModels::texture());
}

}  // namespace stagetool
