/*
 * Builds the stages' small data files from fixed positions and the courtyard's half extents. The
 * results leave in two ways: as entries for a stage's archive, or as loose files under a root
 * folder. stageDataPath names the stage files in both cases, and several share one path, so the
 * resource type is what tells them apart. The loose-file writers stop at the first failure and
 * return false, and nothing here removes what was written before it.
 */
#include "tools/stage/StageDataFiles.h"

#include <cstdio>
#include <filesystem>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rPath.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/flow/script/resource/rPos.h"
#include "game/flow/script/resource/rStartPos.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/gameformats/StageFormatWriters.h"
#include "tools/model/EnemyShapeTrees.h"
#include "tools/stage/Courtyard.h"
#include "tools/stage/StageSwitch.h"

namespace stagetool {

namespace {
constexpr const char* kDataPathFormat = "stage\\s%03d\\soft\\s%03d%s";
// The data stages: the test stage and the second playable one.
constexpr s32 kDataStages[] = {kStageNo, kSecondStage};

ZeVector3 vec(const f32 (&v)[3]) { return ZeVector3(v[0], v[1], v[2]); }

// Two paths round the yard, 200 inside its walls: the open one along the
// front, the closed one round the whole yard.
std::vector<ZeVector3> frontPath() {
  // z is negative because the front is the yard's -z side; the back is +z.
  const f32 x = courtyard::kHalfX - 200.0f, z = -(courtyard::kHalfZ - 200.0f);
  return {{-x, 0, z}, {0, 0, z}, {x, 0, z}};
}
std::vector<ZeVector3> loopPath() {
  const f32 x = courtyard::kHalfX - 200.0f, z = courtyard::kHalfZ - 200.0f;
  // The four corners run in order round the yard and the first is not repeated at the end; the
  // flag given to gameformats::path closes the loop.
  return {{-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}};
}

}  // namespace

std::vector<u8> startPositionFile(const f32 (&at)[3]) {
  const f32 behind[3] = {0.0f, 0.0f, -kPartnerBehind};
  return startPositionFile(at, behind);
}

// `partner` is an offset from player 0, not a place in the yard. A failed resize or save gives an
// empty vector.
std::vector<u8> startPositionFile(const f32 (&at)[3], const f32 (&partner)[3]) {
  rStartPos positions;
  if (!positions.resizeInfo(1)) return {};
  rStartPos::Info* start = positions.getInfoAt(0);
  start->mPos = vec(at);
  start->mAng = 0.0f;  // facing +z, the back of the yard
  start->mOfsPos[0] = vec(partner);
  start->mOfsAng[0] = 0.0f;
  ZeMemoryStream stream;
  if (!positions.save(&stream)) return {};
  return writtenBytes(stream);
}

// The stage number goes in twice, padded to three digits: 100 with "_lot" gives
// stage\s100\soft\s100_lot. The buffer holds 63 characters, and snprintf cuts anything longer.
std::string stageDataPath(s32 stage, const char* suffix) {
  char path[64];
  std::snprintf(path, sizeof path, kDataPathFormat, stage, stage, suffix);
  return path;
}

std::vector<Entry> stageDataEntries(s32 stage) {
  std::vector<Entry> out;
  std::vector<gameformats::GoalRecord> goals(3);
  goals[0].mPos = vec(kGoalPos), goals[0].mMarkType = kMarkGoal;
  // Slot 0 holds the goal, so marker n goes to slot n + 1.
  for (u32 n = 0; n < 2; ++n) goals[n + 1].mPos = vec(kPointMarks[n]), goals[n + 1].mMarkType = kMarkPoint;
  out.push_back({stageDataPath(stage, "_goal"), "rGoalPos", gameformats::goals(goals)});
  // One area per object list, each over the whole yard (its half diagonal
  // and a margin).
  u32 lists = 0;
  for (const ObjectRow& row : kObjectRows) lists += row.mStage == stage;
  // The sum of two half sides is never less than the half diagonal: sides of 3 and 4 give 7
  // against 5.
  const f32 cover = courtyard::kHalfX + courtyard::kHalfZ;
  // A stage without object lists still gets one area, which lots[0] below relies on.
  std::vector<gameformats::LotSphere> lots(lists == 0 ? 1 : lists, gameformats::LotSphere{{0, 0, 0}, cover});
  out.push_back({stageDataPath(stage, "_lot"), "rLotSelector", gameformats::lotSelector(lots)});
  // One bit per area: three areas give binary 111, or 7. Shifting a 64-bit value by 64 is
  // undefined, hence the separate case.
  const u64 every = lots.size() >= 64 ? ~u64(0) : (u64(1) << lots.size()) - 1;
  out.push_back({stageDataPath(stage, "_lot"), "rLotSelectorMove", gameformats::lotSelectorMove({{0, lots[0], every}})});
  return out;
}

bool writeStageDataFiles(const std::string& root) {
  for (const s32 stage : kDataStages) {
    const ZeVector3 facingBack(0, 0, 0);
    const std::vector<u8> positions = gameformats::positions(
        {{vec(kStartPos), facingBack}, {vec(kPointMarks[0]), facingBack}, {vec(kPointMarks[1]), facingBack}});
    // The path list's count of 2 matches _path00 and _path01, so a further path must change both.
    if (!writeResourceFile(root, rStartPos::DTI, stageDataPath(stage), startPositionFile(kStartPos)) ||
        !writeResourceFile(root, rPos::DTI, stageDataPath(stage), positions) ||
        !writeResourceFile(root, rPath::DTI, stageDataPath(stage, "_path00"), gameformats::path(frontPath(), true)) ||
        !writeResourceFile(root, rPath::DTI, stageDataPath(stage, "_path01"), gameformats::path(loopPath(), false)) ||
        !writeResourceFile(root, rPathList::DTI, stageDataPath(stage), gameformats::pathList(2)))
      return false;
  }
  return true;
}

bool writeEnemyShapeTrees(const std::string& root) {
  for (const enemyShapes::ShapeFile& shapes : enemyShapes::files()) {
    // The cast gives both branches the base type, so the reference binds to the chosen type object
    // itself.
    const ZeDTI& type = shapes.mObjAdj ? static_cast<const ZeDTI&>(rObjAdj::DTI) : rHit::DTI;
    if (!writeResourceFile(root, type, shapes.mPath, shapes.mBytes)) return false;
  }
  return true;
}

bool writePlacedModelFiles(const std::string& root) {
  // The lid's press zone: a box 120 wide before its bolt side (+z of the
  // lid), 80 deep and 200 high, in the lid's own frame.
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "press";
  // The corners go round the rectangle, along the z 130 edge and back along z 50; swapping two
  // would cross its sides.
  zone->setCorner(ZeVector3(-60, 0, 130), 0);
  zone->setCorner(ZeVector3(60, 0, 130), 1);
  zone->setCorner(ZeVector3(60, 0, 50), 2);
  zone->setCorner(ZeVector3(-60, 0, 50), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return false;
  return writeResourceFile(root, rAreaHitShape::DTI, "pawn\\om\\om089f\\soft\\om089F", writtenBytes(stream)) &&
         writeResourceFile(root, rAreaHitShape::DTI, "pawn\\om\\om0939\\soft\\om0939", switchZoneFile()) &&
         writeResourceFile(root, rAreaHitShape::DTI, "pawn\\om\\om08e2\\soft\\om08e2", chestZoneFile());
}

}  // namespace stagetool
