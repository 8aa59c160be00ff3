// Stage 100's spike trap: its record, motions and files.
#include "tools/stage/StageSpikeTrap.h"

#include <filesystem>
#include <optional>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmSpileTrap.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// The spikes' joint lowered from `drop0` to `drop1` below the plate.
motionWriter::Motion spikeClip(u32 frames, f32 drop0, f32 drop1) {
  motionBuild::Clip clip;
  clip.frames = frames;
  clip.loop = false;
  // The spike joint takes the place of the clip's hips, so the drop in each pose moves that joint
  // while its rotation stays zero.
  clip.hipsJoint = heldModels::kSpikeJoint;
  clip.hipsRest = 0.0f;
  clip.placeHips = true;
  // Two keys span the clip: with 6 frames they fall on frames 0 and 5, the last frame being one
  // less than the count.
  clip.poses = {{0, {{heldModels::kSpikeJoint, 0, 0, 0}}, drop0},
                {f32(frames - 1), {{heldModels::kSpikeJoint, 0, 0, 0}}, drop1}};
  return motionBuild::build(clip);
}

std::string trapDustPath(u32 number) {
  ZeString path;
  // The path comes from the class and the effect number through the effect system's own key, so no
  // path is spelled out here to keep in step with it.
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(&uOm08c6::DTI, number));
  return path.getText();
}

}  // namespace

std::vector<u8> spikeTrapMotionList() {
  const f32 hidden = heldModels::kSpikeHidden;
  // The order is the motion number, and the return starts at the height where the spring ends, so
  // the spikes do not jump between the two.
  return motionWriter::buildLmt({spikeClip(kSpikeOutFrames, hidden, 0.0f), spikeClip(kSpikeInFrames, 0.0f, hidden)});
}

void addSpikeTrap(rLayout* list) {
  // Padding comes before the record is added, so that the record lands on its number; the list
  // must not have reached that number yet.
  padToSetNo(list, kSpikeTrapSetNo);
  auto* record = new cSetInfoOmSpileTrap;
  record->setName("spikeTrap00");
  const ZeVector3 angle(0.0f, kSpikeTrapRow.mYaw, 0.0f);
  const ZeVector3 at(kSpikeTrapRow.mPos[0], kSpikeTrapRow.mPos[1], kSpikeTrapRow.mPos[2]);
  // The record places its zone where the zone's own centre says (its place
  // does not move it): the zone is put over the plate.
  if (AHShapeBoxRotate* zone = record->getBox()) {
    zone->setPos(at);
    zone->setAngle(angle);
    // The corners run round the foot about the zone's centre: a half of 90 at (-300, -1350) covers
    // x -390 to -210 and z -1440 to -1260.
    const f32 h = kSpikeTrapZoneHalf;
    zone->setCorner(ZeVector3(-h, 0, h), 0);
    zone->setCorner(ZeVector3(h, 0, h), 1);
    zone->setCorner(ZeVector3(h, 0, -h), 2);
    zone->setCorner(ZeVector3(-h, 0, -h), 3);
    zone->mHeight = kSpikeTrapZoneHeight;
  }
  record->setPosition(at);
  record->setAngle(angle);
  record->mUpWaitSec = kSpikeTrapUpWait;
  record->mDownWaitSec = kSpikeTrapDownWait;
  list->addSetInfo(new rLayout::SetInfo(kSpikeTrapRow.mClass, record));
}

bool writeSpikeTrapFiles(const std::string& root) {
  if (!writeEmptyArchive(root, kSpikeTrapRow.mClass)) return false;
  const modelWriter::Model model = heldModels::spikeTrap();
  if (!writeUnitFiles(root, &uOm08c6::DTI, &model)) return false;
  // This unit is made only to read the motion path from its resource table.
  uOm08c6 trap;
  const uWork::ResourceRow* rows = trap.getResourceTable();
  const char* motions = nullptr;
  // The first motion list row wins; with no table or no such row the path stays null and the
  // function returns false, the archive and unit files being written already.
  for (u32 n = 0; rows && n < trap.getResourceCount() && !motions; ++n)
    if (rows[n].mpClass == &rMotionList::DTI) motions = rows[n].mpPath;
  // The spring's and the return's dust (its effects 0 and 1).
  return motions && writeLooseFile(resourceFile(root, rMotionList::DTI, motions), spikeTrapMotionList()) &&
         writeLooseFile(resourceFile(root, rEffectList::DTI, trapDustPath(0).c_str()), demoListFile(kShotDustList)) &&
         writeLooseFile(resourceFile(root, rEffectList::DTI, trapDustPath(1).c_str()), demoListFile(kShotDustList));
}

}  // namespace stagetool
