// Stage 302's laser corridor: the traps' records and files.
#include "tools/stage/StageLaserTrap.h"

#include <filesystem>

#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rStartPos.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOma00b_LaserArea.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/effect/DemoLists.h"
#include "tools/stage/StageDataFiles.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

constexpr u16 kLaserTrapMarkSteps = 12;

std::string trapEffectPath(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = uOma00b_LaserArea::kEffectStage;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

}  // namespace

cSetInfoCoord* laserTrapRecord(const SetPieceRow& row) {
  auto* record = new cSetInfoOmLaserArea;
  if (AHShapeBoxRotate* box = record->getBox()) {
    const f32 h = kLaserTrapZoneHalf;
    box->setCorner(ZeVector3(-h, 0, h), 0);
    box->setCorner(ZeVector3(h, 0, h), 1);
    box->setCorner(ZeVector3(h, 0, -h), 2);
    box->setCorner(ZeVector3(-h, 0, -h), 3);
    box->mHeight = 300.0f;
    box->Name = "laserArea";
  }
  // Across the corridor 200 north of the zone, from the side away from its
  // projector: the west half's traps shine from projector 0 (west), the
  // others from projector 1.
  const f32 z = row.mRow.mPos[2] + (kLaserTrapFirstPathZ - 9800.0f);
  const bool west = row.mRow.mPos[0] < 0.0f;
  record->mProjector = west ? 0 : 1;
  record->mSleepSec = kLaserTrapSleepSec;
  const f32 xs[3] = {west ? -1500.0f : 1200.0f, 0.0f, west ? 1200.0f : -1500.0f};
  const f32 secs[3] = {0.5f, 1.5f, 2.5f};
  for (u32 n = 0; n < 3; ++n) {
    auto* pos = new uOma00b_LaserArea::Pos;
    pos->mPos = ZeVector3(xs[n], 0.0f, z);
    pos->mSec = secs[n];
    pos->mHitRad = 60.0f;
    record->mPosList.push(pos);
  }
  return record;
}

bool writeLaserTrapFiles(const std::string& root) {
  uOma00b_LaserArea trap;
  if (!writeEmptyArchive(root, "uOma00b_LaserArea") || !writeUnitFiles(root, &uOma00b_LaserArea::DTI, nullptr) ||
      !writeRowFiles(root, trap))
    return false;
  // The spot: red sparks spat where the beam meets the floor, as a beam's
  // mark. The scorch marks and embers are short spits of sparks and grit:
  // a sweep leaves many, and none lasts.
  const effectkit::BurstList spot = effectkit::laserMark();
  effectkit::BurstList scorch = effectkit::laserMark();
  scorch.steps = kLaserTrapMarkSteps;
  effectkit::BurstList ember = effectkit::laserDust();
  ember.steps = kLaserTrapMarkSteps;
  const std::pair<u32, effectkit::BurstList> lists[] = {
      {uOma00b_LaserArea::kEffectBeam, effectkit::laserBeam()},
      {uOma00b_LaserArea::kEffectSpot, spot},
      {uOma00b_LaserArea::kEffectTravel, effectkit::laserDust()},
      {uOma00b_LaserArea::kEffectScorch, scorch},
      {uOma00b_LaserArea::kEffectEmber, ember},
  };
  for (const auto& [number, burst] : lists)
    if (!writeResourceFile(root, rEffectList::DTI, trapEffectPath(number), effectkit::burstList(burst))) return false;
  return writeResourceFile(root, rStartPos::DTI, stageDataPath(kLaserTrapStage),
                           startPositionFile(kLaserCorridorStart, kLaserCorridorPartner));
}

}  // namespace stagetool
