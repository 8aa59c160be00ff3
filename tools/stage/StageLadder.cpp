// Stage 100's vertical ladder and dive spot: the climber's motion lists and
// the ladder's zone, the diver's motions.
#include "tools/stage/StageLadder.h"

#include <filesystem>
#include <optional>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/uOmDive.h"
#include "game/object/uOmHourGlass.h"
#include "game/object/uOmLadderV.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

motionWriter::Motion climbClip(u32 frames, f32 rise, f32 ahead) {
  motionBuild::Clip clip = humanoidMotions::idle(frames);
  clip.loop = false;
  clip.travel[1] = rise;
  clip.travel[2] = ahead;
  return motionBuild::build(clip);
}

// The exit over the roof's edge: the climber first rises clear of the edge
// (kLadderExitRise and kLadderExitClear more, over the first two thirds),
// then steps kLadderExitStep ahead onto the roof and settles on it. An even
// rise and step together would run his body into the edge's face below
// the top.
motionWriter::Motion exitClip() {
  motionWriter::Motion m = climbClip(kLadderExitFrames, kLadderExitRise, kLadderExitStep);
  const u32 frames = kLadderExitFrames, up = frames * 2 / 3;
  std::vector<ZeVector3> root;
  for (u32 f = 0; f < frames; ++f) {
    const f32 rise = f < up ? f32(f) / f32(up) : 1.0f;
    const f32 ahead = f < up ? 0.0f : f32(f - up + 1) / f32(frames - up);
    root.push_back({0.0f, (kLadderExitRise + kLadderExitClear) * rise, kLadderExitStep * ahead});
  }
  for (motionWriter::Track& track : m.tracks)
    if (track.kind == 4) track.keys = motionWriter::encodeVectors(root);
  return m;
}

}  // namespace

std::vector<u8> ladderClimberMotionList() {
  const motionWriter::Motion cycle = climbClip(kLadderCycleFrames, kLadderCycleRise, 0.0f);
  const motionWriter::Motion exit = exitClip();
  std::vector<std::optional<motionWriter::Motion>> list{climbClip(kLadderGrabFrames, 0.0f, 0.0f), cycle, cycle, exit,
                                                        exit};
  return motionWriter::buildLmt(list);
}

std::vector<u8> ladderZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "climb";
  zone->setPos(ZeVector3(0, 0, 0));
  // Corners run as the box's other files run them (x up, then z down).
  zone->setCorner(ZeVector3(-60, 0, 110), 0);
  zone->setCorner(ZeVector3(60, 0, 110), 1);
  zone->setCorner(ZeVector3(60, 0, 0), 2);
  zone->setCorner(ZeVector3(-60, 0, 0), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeLadderFiles(const std::string& root) {
  uOmf200 ladder;
  const UnitFileBuilders files{[](u32) { return ladderClimberMotionList(); }, {}};
  const std::string zone = resourceFile(root, rAreaHitShape::DTI, "pawn\\om\\omf200\\soft\\omf200");
  if (zone.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(zone).parent_path(), error);
  return !error && writeRowFiles(root, ladder, files) && ArcWriter::writeFile(zone, ladderZoneFile());
}

std::vector<u8> diveMotionList() {
  const motionWriter::Motion dive = climbClip(kDiveFrames, -kDiveDrop, kDiveAhead);
  return motionWriter::buildLmt({dive, dive});
}

bool writeDiveFiles(const std::string& root) {
  uOmf106_Dive spot;
  return writeRowFiles(root, spot, UnitFileBuilders{[](u32) { return diveMotionList(); }, {}});
}

std::vector<u8> hourglassZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeCylinder*>(AreaHitShape::createByType(AreaHitShape::kCylinder));
  zone->Name = "punch";
  zone->setPos(ZeVector3(0, 0, 0));
  zone->mRadius = kHourglassZoneRadius;
  zone->mHeight = kHourglassZoneHeight;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeHourglassFiles(const std::string& root) {
  uOm0100 glass;
  const std::string zone = resourceFile(root, rAreaHitShape::DTI, "pawn\\om\\om0100\\soft\\om0100");
  if (zone.empty() || !writeEmptyArchive(root, "uOm0100")) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(zone).parent_path(), error);
  return !error && writeRowFiles(root, glass) && ArcWriter::writeFile(zone, hourglassZoneFile());
}

}  // namespace stagetool
