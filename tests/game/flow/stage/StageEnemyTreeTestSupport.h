// What a test tree holding stage 100 needs beside the stage tool's files
// for the stage's humanoids, as the figure, stage and sound tools write it
// into the demo tree: their bodies (both model rows) with the swatch
// texture, hit and push-out trees and footstep tables. Call after the stage
// is written (its folder holds the humanoid's other files).
#pragma once

#include <filesystem>
#include <string>

#include "tools/arcwrite/ArcWriter.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/HeldModels.h"
#include "tools/sound/DemoSounds.h"
#include "tools/sound/CharacterSounds.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageWriter.h"

namespace gametest {

inline bool writeStageEnemyTree(const std::string& root) {
  using namespace enemyFigures;
  for (const char* model : {"pawn\\em\\em10\\model\\em1000", "pawn\\em\\em10\\model\\em1000_low"})
    if (!ArcWriter::writeFile(stagetool::nativeFile(root, model, "mod"), modelWriter::build(enemyFigures::model(kEm10))))
      return false;
  // The placed coin, lid, cartridge case, co-op door, crate, push box, chain
  // two-lever switch and co-op chest: their models, the lid's press zone and
  // their request sets.
  const struct {
    const char* mPath;
    modelWriter::Model mModel;
  } placed[] = {{"pawn\\om\\om08fa\\model\\om08fa", heldModels::coin()},
                {"pawn\\om\\om089f\\model\\om089F", heldModels::lid()},
                {"pawn\\om\\om0043\\model\\om0043", heldModels::cartridge(0)},
                {"pawn\\om\\om1010\\model\\om1010", heldModels::coopDoor()},
                {"pawn\\om\\om0823\\model\\om0823", heldModels::crate(false)},
                {"pawn\\om\\om0823\\model\\om0823_01", heldModels::crate(true)},
                {"pawn\\om\\om0003\\model\\om0003", heldModels::pushBox()},
                {"pawn\\om\\om0896\\model\\om0896", heldModels::chain()},
                {"pawn\\om\\om0939\\model\\om0939", heldModels::coopSwitch()},
                {"pawn\\om\\om093e\\model\\om093E", heldModels::coopSwitchLever(false)},
                {"pawn\\om\\om093f\\model\\om093F", heldModels::coopSwitchLever(true)},
                {"pawn\\om\\om08e2\\model\\om08E2", heldModels::coopChest()}};
  const auto writeIn = [](const std::string& file, const std::vector<u8>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    return !error && ArcWriter::writeFile(file, bytes);
  };
  for (const auto& p : placed)
    if (!writeIn(stagetool::nativeFile(root, p.mPath, "mod"), modelWriter::build(p.mModel))) return false;
  for (const demoSounds::KitSet& set : demoSounds::kitSets())
    if (set.path.find("se_om") != std::string::npos &&
        !writeIn(stagetool::nativeFile(root, set.path.c_str(), "srq"), demoSounds::writeKitRouteSet(set.routes)))
      return false;
  return ArcWriter::writeFile(stagetool::nativeFile(root, texturePath(kEm10).c_str(), "tex"), texture(kEm10)) &&
         stagetool::writeEnemyShapeTrees(root) && stagetool::writePlacedModelFiles(root) &&
         characterSounds::writeEnemyFiles(root);
}

// The co-op gate's model with its swatch texture and every class's shape
// trees, as the figure and stage tools write them into the demo tree: what
// a demo gate loads.
inline bool writeCoopGateFiles(const std::string& root) {
  auto writeIn = [](const std::string& file, const std::vector<u8>& bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    return !error && ArcWriter::writeFile(file, bytes);
  };
  return writeIn(stagetool::nativeFile(root, "pawn\\om\\om0893\\model\\om0893", "mod"),
                 modelWriter::build(heldModels::coopGate())) &&
         writeIn(stagetool::nativeFile(root, heldModels::kSwatchTexture, "tex"), heldModels::swatchTexture()) &&
         stagetool::writeEnemyShapeTrees(root);
}

}  // namespace gametest
