// figurebuild: writes the enemies' bodies, the held weapons, the pick-up
// models and the item box's preview stands, each with its swatch texture,
// under a resource root's native folder.
//   figurebuild ROOT
// Enemies and placed objects go where their classes' model rows name
// them; weapons and pick-ups under "pawn\wp\held" and "pawn\it\pickup" by name.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/effect/DemoLists.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/HeldModels.h"

namespace {

bool writeResource(const std::string& root, const std::string& path, const char* extension, const std::vector<u8>& bytes) {
  std::string file = root + "/nativePC/";
  for (const char c : path) file += c == '\\' ? '/' : c;
  file += std::string(".") + extension;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return !error && bool(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: figurebuild ROOT\n");
    return 2;
  }
  const std::string root = argv[1];
  bool ok = true;
  for (u32 k = 0; k < enemyFigures::kKindNum; ++k) {
    const auto kind = enemyFigures::Kind(k);
    ok = ok && writeResource(root, enemyFigures::modelPath(kind), "mod", modelWriter::build(enemyFigures::model(kind))) &&
         writeResource(root, enemyFigures::texturePath(kind), "tex", enemyFigures::texture(kind));
  }
  // Enemy 10's far model row: the same body (its detail levels carry the distance).
  ok = ok && writeResource(root, "pawn\\em\\em10\\model\\em1000_low", "mod",
                           modelWriter::build(enemyFigures::model(enemyFigures::kEm10)));
  // The armoured soldier (enemy 23) wears enemy 10's body; its class grows it.
  ok = ok && writeResource(root, "pawn\\em\\em23\\model\\em2300", "mod",
                           modelWriter::build(enemyFigures::model(enemyFigures::kEm10)));
  ok = ok && writeResource(root, heldModels::kSwatchTexture, "tex", heldModels::swatchTexture());
  ok = ok && writeResource(root, heldModels::kGlassTexture, "tex", heldModels::glassTexture());
  for (u32 w = 0; w < heldModels::kWeaponNum; ++w) {
    const auto weapon = heldModels::Weapon(w);
    ok = ok && writeResource(root, std::string("pawn\\wp\\held\\") + heldModels::weaponName(weapon), "mod",
                             modelWriter::build(heldModels::weapon(weapon)));
  }
  for (u32 p = 0; p < heldModels::kPickupNum; ++p) {
    const auto pickup = heldModels::Pickup(p);
    ok = ok && writeResource(root, std::string("pawn\\it\\pickup\\") + heldModels::pickupName(pickup), "mod",
                             modelWriter::build(heldModels::pickup(pickup)));
  }
  // The key card again where the key-item notice's table names it.
  ok = ok && writeResource(root, "pawn\\it\\it0503\\model\\it0503", "mod",
                           modelWriter::build(heldModels::pickup(heldModels::kKeyCard)));
  // The placed objects, where their classes' model rows name them.
  ok = ok && writeResource(root, "pawn\\om\\om08fa\\model\\om08fa", "mod", modelWriter::build(heldModels::coin())) &&
       writeResource(root, "pawn\\om\\om089f\\model\\om089F", "mod", modelWriter::build(heldModels::lid())) &&
       writeResource(root, "pawn\\om\\om1010\\model\\om1010", "mod", modelWriter::build(heldModels::coopDoor())) &&
       writeResource(root, "pawn\\om\\om0893\\model\\om0893", "mod", modelWriter::build(heldModels::coopGate())) &&
       writeResource(root, "pawn\\om\\om0939\\model\\om0939", "mod", modelWriter::build(heldModels::coopSwitch())) &&
       writeResource(root, "pawn\\om\\om08e2\\model\\om08E2", "mod", modelWriter::build(heldModels::coopChest())) &&
       writeResource(root, "pawn\\om\\om088a\\model\\om088A", "mod", modelWriter::build(heldModels::treasureBox())) &&
       writeResource(root, "pawn\\om\\om0100\\model\\om0100", "mod", modelWriter::build(heldModels::hourglass())) &&
       writeResource(root, "pawn\\om\\om093e\\model\\om093E", "mod",
                     modelWriter::build(heldModels::coopSwitchLever(false))) &&
       writeResource(root, "pawn\\om\\om093f\\model\\om093F", "mod",
                     modelWriter::build(heldModels::coopSwitchLever(true))) &&
       writeResource(root, "pawn\\om\\om0823\\model\\om0823", "mod", modelWriter::build(heldModels::crate(false))) &&
       writeResource(root, "pawn\\om\\om0823\\model\\om0823_01", "mod", modelWriter::build(heldModels::crate(true))) &&
       writeResource(root, "pawn\\om\\om0003\\model\\om0003", "mod", modelWriter::build(heldModels::pushBox())) &&
       writeResource(root, "pawn\\om\\om1302\\model\\om1302", "mod", modelWriter::build(heldModels::coopTrack())) &&
       writeResource(root, "pawn\\om\\om0896\\model\\om0896", "mod", modelWriter::build(heldModels::chain())) &&
       writeResource(root, "pawn\\om\\om0872\\model\\om0872", "mod", modelWriter::build(heldModels::crank())) &&
       writeResource(root, "pawn\\om\\om0875\\model\\om0875", "mod", modelWriter::build(heldModels::shutter())) &&
       writeResource(root, "pawn\\om\\om08ad\\model\\om08AD", "mod", modelWriter::build(heldModels::stripCurtain())) &&
       writeResource(root, "pawn\\om\\om086f\\model\\om086F", "mod", modelWriter::build(heldModels::bush())) &&
       writeResource(root, "pawn\\om\\om0000\\model\\om0000", "mod", modelWriter::build(heldModels::trainingDummy())) &&
       writeResource(root, "pawn\\om\\om1103\\model\\om1103", "mod", modelWriter::build(heldModels::window())) &&
       writeResource(root, "pawn\\om\\om1104\\model\\om1104", "mod", modelWriter::build(heldModels::window())) &&
       writeResource(root, "pawn\\om\\om0886\\model\\om0886", "mod", modelWriter::build(heldModels::explosiveBarrel())) &&
       writeResource(root, "pawn\\om\\om08c6\\model\\om08C6", "mod", modelWriter::build(heldModels::spikeTrap())) &&
       writeResource(root, "pawn\\om\\om1316\\model\\om1316", "mod", modelWriter::build(heldModels::rotor()));
  // The cartridge case: its row names variation 0; the other two beside it.
  for (u32 v = 0; v < heldModels::kCartridgeVariationNum; ++v) {
    const std::string name = v == 0 ? std::string("om0043") : "om0043_" + std::to_string(v);
    ok = ok && writeResource(root, "pawn\\om\\om0043\\model\\" + name, "mod",
                             modelWriter::build(heldModels::cartridge(v)));
  }
  // The item box's preview stands, where the screen loads them.
  ok = ok && writeResource(root, "id\\jpn\\cockpit\\QdSSBox", "mod", modelWriter::build(heldModels::previewBox(false))) &&
       writeResource(root, "id\\jpn\\cockpit\\QdSSBox2", "mod", modelWriter::build(heldModels::previewBox(true)));
  // The chips a shot knocks off the wall, where the spark list names them
  // (its particles pick among the model's parts).
  static_assert(heldModels::kWallChipPartNum == effectkit::kWallChipParts);
  ok = ok && writeResource(root, effectkit::kShotChipModel, "mod", modelWriter::build(heldModels::wallChips()));
  if (!ok) {
    std::fprintf(stderr, "figurebuild: cannot write under %s\n", argv[1]);
    return 1;
  }
  return 0;
}
