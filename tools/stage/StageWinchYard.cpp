// Stage 100's winch yard: the crank's, shutter's, bushes' and curtain's files.
#include "tools/stage/StageWinchYard.h"

#include <filesystem>
#include <optional>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmEvade.h"
#include "game/object/uOmFollow.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::vector<u8> crankMotionList() {
  // Keys on a straight line from 0 to a whole turn at the last frame, so the
  // curve through them turns the wheel evenly.
  constexpr f32 kTurn = 6.2831853f;
  constexpr f32 last = f32(kCrankMotionFrames);
  motionBuild::Clip turn;
  turn.frames = kCrankMotionFrames;
  turn.loop = false;
  for (const f32 frame : {0.0f, 20.0f, 40.0f, last - 1})
    turn.poses.push_back({frame, {{heldModels::kCrankWheelJoint, 0, 0, kTurn * frame / last}}});
  // The ratchet clicks at each quarter turn: event bit 0 over a frame.
  for (u32 quarter = 0; quarter < 4; ++quarter) {
    turn.events.push_back({1u, 1});
    turn.events.push_back({0u, kCrankMotionFrames / 4 - 1});
  }
  return motionWriter::buildLmt({motionBuild::build(turn)});
}

namespace {

// The winder's motions (0xf00 take hold, 0xf01 wind, 0xf02 let go, and the
// second build's 20 on): his stand, so his body stays whole at the wheel.
std::vector<u8> crankPlayerMotionList() {
  const motionWriter::Motion stand = playerBuild::footStand();
  std::vector<std::optional<motionWriter::Motion>> list(uOmCrank::kPlBodyOffset + 3);
  for (u32 base : {0u, uOmCrank::kPlBodyOffset})
    for (u32 n = 0; n < 3; ++n) list[base + n] = stand;
  return motionWriter::buildLmt(list);
}

}  // namespace

std::vector<u8> crankZoneFile() {
  rAreaHitShape set;
  auto* zone = static_cast<AHShapeBoxRotate*>(AreaHitShape::createByType(AreaHitShape::kBoxRotate));
  zone->Name = "wind";
  // The box's base is its centre (the corners' heights are not read): on
  // the paving below the hub.
  zone->setPos(ZeVector3(0, -heldModels::kCrankHubHeight, 0));
  zone->setCorner(ZeVector3(-60, 0, -10), 0);
  zone->setCorner(ZeVector3(100, 0, -10), 1);
  zone->setCorner(ZeVector3(100, 0, -120), 2);
  zone->setCorner(ZeVector3(-60, 0, -120), 3);
  zone->mHeight = 200.0f;
  set.addShape(zone);
  ZeMemoryStream stream;
  if (!set.save(&stream)) return {};
  return writtenBytes(stream);
}

bool writeWinchYardFiles(const std::string& root) {
  uOm0872 crank;
  uOm0875 shutter;
  uOm086f bush;
  uOm08ad curtain;
  const UnitFileBuilders crankFiles{
      [](u32 listNo) { return listNo == 0 ? crankMotionList() : crankPlayerMotionList(); }, {}};
  const UnitFileBuilders shutterFiles{{}, [] { return physfixtures::shutterPanel().write(); }};
  return writeRowFiles(root, crank, crankFiles) && writeRowFiles(root, shutter, shutterFiles) &&
         writeRowFiles(root, bush) && writeRowFiles(root, curtain) &&
         writeResourceFile(root, rAreaHitShape::DTI, "pawn\\om\\om0872\\soft\\om0872", crankZoneFile());
}

}  // namespace stagetool
