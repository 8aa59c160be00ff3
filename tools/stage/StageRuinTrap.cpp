// Stage 300's treasure room: the trap floor's motions, the hanging players'
// and the dust of the collapse, the climb and the drop.
#include "tools/stage/StageRuinTrap.h"

#include <optional>

#include "core/ZeString.h"
#include "effect/particle/rEffectList.h"
#include "game/object/uOm08e3_RuinTrap.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"
#include "tools/effect/DemoLists.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/HumanoidMotions.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::vector<u8> ruinTrapMotionList() {
  const u8 slab = heldModels::kTrapFloorJoint;
  motionBuild::Clip whole;
  whole.frames = 2;
  whole.loop = false;
  whole.hipsJoint = slab;
  whole.hipsRest = 0.0f;
  whole.placeHips = true;
  whole.poses = {{0, {{slab, 0, 0, 0}}}};
  motionBuild::Clip collapse = whole;
  collapse.frames = kRuinTrapFrames;
  const f32 last = f32(kRuinTrapFrames - 1);
  collapse.poses = {{0, {{slab, 0, 0, 0}}}, {last, {{slab, 0.35f, 0, 0.2f}}, kRuinTrapDrop}};
  return motionWriter::buildLmt({motionBuild::build(whole), motionBuild::build(collapse)});
}

std::vector<u8> ruinTrapPlayerMotionList() {
  using humanoidMotions::action;
  motionBuild::Clip drop = action(humanoidMotions::kDown, kRuinHangFrames);
  drop.events = {{0, kRuinDropHitFrame}, {uOm08e3_RuinTrap::kEventDrop, 4}};
  std::vector<std::optional<motionWriter::Motion>> list(3);
  list[0] = motionBuild::build(action(humanoidMotions::kCatch, kRuinHangFrames));
  list[1] = motionBuild::build(action(humanoidMotions::kClimb, kRuinHangFrames));
  list[2] = motionBuild::build(drop);
  return motionWriter::buildLmt(list);
}

namespace {

std::string effectPath(u32 kind, u32 high, u32 low, u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = kind;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = high;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = low;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  ZeString path;
  sNoxEffect::makeEffectPath(path, key);
  return path.getText();
}

}  // namespace

bool writeRuinTrapFiles(const std::string& root) {
  if (!writeEmptyArchive(root, "uOm08e3_RuinTrap")) return false;
  const modelWriter::Model floor = heldModels::trapFloor();
  uOm08e3_RuinTrap trap;
  if (!writeUnitFiles(root, &uOm08e3_RuinTrap::DTI, &floor) ||
      !writeResourceFile(root, rMotionList::DTI, unitRowPath(trap, rMotionList::DTI, 0), ruinTrapMotionList()))
    return false;
  // His list and hers.
  for (u32 n : {1u, 2u})
    if (!writeResourceFile(root, rMotionList::DTI, unitRowPath(trap, rMotionList::DTI, n), ruinTrapPlayerMotionList()))
      return false;
  // The collapse's dust (the object's own list), the climb's and the drop's
  // (the stage's), all the laser corner's dust.
  const u32 kindId = uOm08e3_RuinTrap::kKindId;
  std::vector<std::string> paths = {effectPath(sNoxEffect::kKindObject, (kindId >> 16) & 0xFF, (kindId >> 8) & 0xFF, 0)};
  for (u32 number : {uOm08e3_RuinTrap::kEffectClimb[0], uOm08e3_RuinTrap::kEffectClimb[1],
                     uOm08e3_RuinTrap::kEffectDrop[0], uOm08e3_RuinTrap::kEffectDrop[1]})
    paths.push_back(effectPath(sNoxEffect::kKindStage, 0, uOm08e3_RuinTrap::kStageEffects, number));
  for (const std::string& path : paths)
    if (!writeResourceFile(root, rEffectList::DTI, path, effectkit::burstList(effectkit::laserDust()))) return false;
  return true;
}

}  // namespace stagetool
