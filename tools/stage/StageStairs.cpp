// Stage 301's colour stairs: the controller's motions and zones, the
// pieces' model and the stage's dust lists.
#include "tools/stage/StageStairs.h"

#include <optional>

#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/uOmDisp.h"
#include "game/object/uOma005_Stairs.h"
#include "effect/particle/rEffectList.h"
#include "tools/effect/DemoLists.h"
#include "tools/model/BeltModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageBeltLine.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageObjectEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// Each motion starts where the piece's step before it leaves it (the table
// of the controller's pieces: 2 -> 1 -> 9 -> 2 on the west and south
// pieces, 0 -> 1 -> 4 on the north, 3 -> 5 -> 0 on the east, 8 -> 7 on the
// entry), so a booted piece moves on from the pose it was shown in.
// Motions 3 and 8 are rest poses no step boots into.
const StairsMotion kStairsMotions[10] = {
    {{300.0f, -kStairsHalfPi}, {0.0f, 0.0f}},   // 0: down and back from the east piece's swing
    {{0.0f, 0.0f}, {300.0f, 0.0f}},             // 1: raised to the middle
    {{300.0f, kStairsHalfPi}, {0.0f, 0.0f}},    // 2: down and back from the swing of 9
    {{0.0f, 0.0f}, {0.0f, 0.0f}},               // 3: at rest
    {{300.0f, 0.0f}, {600.0f, 0.0f}},           // 4: raised to the top
    {{0.0f, 0.0f}, {300.0f, -kStairsHalfPi}},   // 5: raised and swung the other way
    {{0.0f, 0.0f}, {-400.0f, 0.0f}},            // 6: sunk into the pit floor
    {{0.0f, 0.0f}, {-400.0f, 0.0f}},            // 7: the entry sunk (played at half speed)
    {{0.0f, 0.0f}, {0.0f, 0.0f}},               // 8: the entry at rest
    {{300.0f, 0.0f}, {300.0f, kStairsHalfPi}},  // 9: swung a quarter turn, raised
};

namespace {

constexpr u32 kStairsDust[] = {9, 10, 11, 12, 13, 14, 15, 18, 20};

std::vector<u8> stairsMotionList() {
  std::vector<std::optional<motionWriter::Motion>> list;
  for (const StairsMotion& m : kStairsMotions) {
    motionBuild::Clip c;
    c.frames = kStairsMotionFrames;
    c.loop = false;
    c.hipsJoint = beltModels::kFlightJoint;
    c.hipsRest = 0.0f;
    c.placeHips = true;
    // The hips' drop is the lift's negative.
    c.poses = {{0.0f, {{beltModels::kFlightJoint, 0.0f, m.mFrom.mTurn, 0.0f}}, -m.mFrom.mLift},
               {f32(kStairsMotionFrames - 1), {{beltModels::kFlightJoint, 0.0f, m.mTo.mTurn, 0.0f}}, -m.mTo.mLift}};
    list.push_back(motionBuild::build(c));
  }
  return motionWriter::buildLmt(list);
}

// The controller's zones 0-4 in its frame: each piece's arm, from the pit
// floor to above the high level.
std::vector<u8> stairsZoneFile() {
  const f32 cx = kStairsControllerPos[0], cz = kStairsControllerPos[2], h = 1200.0f;
  const auto arm = [&](const char* name, f32 x0, f32 x1, f32 z0, f32 z1) {
    return ZoneBox{name, x0 - cx, x1 - cx, z0 - cz, z1 - cz, h};
  };
  return zoneBoxFile({arm("entry", 300, 900, 29700, 30760), arm("west", -1595, 261, 27103, 27573),
                      arm("north", 369, 783, 27935, 29677), arm("east", 957, 2722, 27097, 27554),
                      arm("south", 386, 835, 25042, 26983)});
}

// A moving piece's dust: big pale puffs thrown up round it for half a
// second, settling slowly.
std::vector<u8> stairsDustList() {
  effectkit::BurstList s;
  s.texture = "effect\\tex\\wp\\smoke";
  s.count = 4, s.steps = 30;
  s.at[1] = 60.0f;
  s.shape = 8, s.radius = 500.0f;
  s.directionMode = 1;
  s.speed = 0.6f, s.speedRange = 0.6f;
  s.gravity = -0.004f;
  s.size = 3.0f, s.sizeRange = 1.0f, s.growth = 0.03f;
  s.colour = 0xB0C8B89Cu;
  s.fadeIn = 6, s.hold = 40, s.holdRange = 20, s.fadeOut = 40;
  return effectkit::burstList(s);
}

}  // namespace

bool writeStairsFiles(const std::string& root) {
  uOma005_Stairs stairs;
  const UnitFileBuilders stairsFiles{[](u32) { return stairsMotionList(); }, {}};
  if (!writeEmptyArchive(root, stairs.getDTI()->getName()) || !writeRowFiles(root, stairs, stairsFiles) ||
      !writeResourceFile(root, rAreaHitShape::DTI, unitRowPath(stairs, rAreaHitShape::DTI), stairsZoneFile()))
    return false;
  const modelWriter::Model flight = beltModels::stairFlight(kBeltLinePicture);
  if (!writeEmptyArchive(root, uOm1312::DTI.getName()) || !writeUnitFiles(root, &uOm1312::DTI, &flight) ||
      !writeBeltLinePicture(root))
    return false;
  const std::vector<u8> dust = stairsDustList();
  for (u32 n : kStairsDust)
    if (!writeResourceFile(root, rEffectList::DTI, stage301ListPath(n), dust)) return false;
  return true;
}

}  // namespace stagetool
