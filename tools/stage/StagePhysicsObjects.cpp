// Stage 100's push box and chain: their records and files.
#include "tools/stage/StagePhysicsObjects.h"

#include <iterator>
#include <optional>
#include <vector>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmChain.h"
#include "game/object/uOmCoopBox.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/MotionBuilder.h"
#include "tools/model/PlayerSetBuilder.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// The box's own list: 0 the rest, 1 the stroke (100 of root travel along its
// +z over 30 frames, which the box's turn by its side points away from the
// pusher), 2 and 3 the two breaks (held still; the pieces fly).
std::vector<u8> pushBoxMotionList() {
  motionBuild::Clip rest;
  rest.frames = 2;
  rest.loop = false;
  rest.poses = {{0.0f, {}}, {1.0f, {}}};
  motionBuild::Clip stroke;
  stroke.frames = 30;
  stroke.loop = false;
  stroke.poses = {{0.0f, {}}, {29.0f, {}}};
  stroke.travel[2] = 100.0f;
  motionBuild::Clip breaks;
  breaks.frames = 20;
  breaks.loop = false;
  breaks.poses = {{0.0f, {}}, {19.0f, {}}};
  const motionWriter::Motion still = motionBuild::build(rest);
  const motionWriter::Motion broken = motionBuild::build(breaks);
  return motionWriter::buildLmt({still, motionBuild::build(stroke), broken, broken});
}

// The pushers' list (0xf00 on): the take, the push and the let-go at 3-5,
// the same 20 on for the second build, and an enemy's approach, bang loop
// and break at 64-66; all stand on the biped.
std::vector<u8> pushBoxPlayerMotionList() {
  const motionWriter::Motion stand = playerBuild::footStand();
  std::vector<std::optional<motionWriter::Motion>> list(uOmCoopBox::kEmBreak + 1);
  for (u32 base : {0u, u32(uOmCoopBox::kPlayerMotionAlt)})
    for (u32 n = 0; n <= u32(uOmCoopBox::kPlLetGo); ++n) list[base + n] = stand;
  for (u32 n = uOmCoopBox::kEmApproach; n <= uOmCoopBox::kEmBreak; ++n) list[n] = stand;
  return motionWriter::buildLmt(list);
}

}  // namespace

void addPhysicsObjects(rLayout* objects) {
  static const char* const kNames[] = {"pushBox00", "chain00", "trackBox00"};
  static_assert(std::size(kNames) == std::size(kPhysicsObjectRows), "one name for each physics object row");
  u32 n = 0;
  for (const StageObjectRow& row : kPhysicsObjectRows) {
    auto* record = new cSetInfoCoord;
    record->setAngle(ZeVector3(0.0f, row.mYaw, 0.0f));
    record->setName(kNames[n++]);
    record->setPosition(ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2]));
    objects->addSetInfo(new rLayout::SetInfo(row.mClass, record));
  }
}

bool writePhysicsObjectFiles(const std::string& root) {
  for (const StageObjectRow& row : kPhysicsObjectRows)
    if (!writeEmptyArchive(root, row.mClass)) return false;
  uOm00031mBox box;
  uOm1302Track track;
  uOm0896 chain;
  const UnitFileBuilders boxFiles{
      [](u32 listNo) { return listNo == 0 ? pushBoxMotionList() : pushBoxPlayerMotionList(); }, {}};
  const UnitFileBuilders chainFiles{{}, [] { return physfixtures::ragdollChain().write(); }};
  // The two-player box moves with the push box's lists (the same files).
  return writeRowFiles(root, box, boxFiles) && writeRowFiles(root, track, boxFiles) &&
         writeRowFiles(root, chain, chainFiles);
}

}  // namespace stagetool
