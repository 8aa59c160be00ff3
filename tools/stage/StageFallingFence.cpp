// Stage 103's falling fences: their files.
#include "tools/stage/StageFallingFence.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/physics/rHkRBInfoList.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/object/uOm08ac_Fence.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/sound/DemoSounds.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
// The panel's body (joint 3) as its fall takes it: a light panel with a
// rough foot, which the fall's push of 3 slides and tips over.
std::vector<u8> fenceBodyInfo() {
  rHkRBInfoList list;
  rHkRBInfoList::rbInfo* info = list.newEntry();
  info->m_index = heldModels::kFenceFallJoint;
  info->m_mass = 1.0f;
  info->m_friction = 0.9f;
  // A slab 2.0 x 1.8 x 0.08 m about its middle.
  info->m_inertiaTensor.m[0].x = (1.8f * 1.8f + 0.08f * 0.08f) / 12.0f;
  info->m_inertiaTensor.m[1].y = (2.0f * 2.0f + 0.08f * 0.08f) / 12.0f;
  info->m_inertiaTensor.m[2].z = (2.0f * 2.0f + 1.8f * 1.8f) / 12.0f;
  list.add(info);
  ZeMemoryStream stream;
  if (!list.save(&stream)) return {};
  return writtenBytes(stream);
}
}  // namespace

bool writeFallingFenceFiles(const std::string& root) {
  const modelWriter::Model model = heldModels::fence();
  if (!writeEmptyArchive(root, "uOm08ac_Fence") || !writeUnitFiles(root, &uOm08ac_Fence::DTI, &model)) return false;
  uOm08ac_Fence fence;
  // Its motion list holds one still pose: the fence plays none, its panels
  // stand or fall by their joints' scales and its body.
  const auto motions = [](u32) {
    motionBuild::Clip still;
    still.frames = 2;
    still.loop = false;
    still.hipsJoint = 255;
    still.poses = {{0, {{heldModels::kFenceStandJoint, 0, 0, 0}}}};
    return motionWriter::buildLmt({motionBuild::build(still)});
  };
  if (!writeRowFiles(root, fence, {motions, [] { return physfixtures::fencePanel().write(); }})) return false;
  if (!ArcWriter::writeFile(resourceFile(root, rHkRBInfoList::DTI, unitRowPath(fence, rHkRBInfoList::DTI)),
                            fenceBodyInfo()))
    return false;
  // Its hit set: the wooden splinters of the doors' panels, after the rows'
  // empty effect file.
  if (!writeResourceFile(root, rCommonEffect::DTI, unitRowPath(fence, rCommonEffect::DTI),
                         commonEffects({{sNoxEffect::kHitSet, kDoorSplinterList}})))
    return false;
  const demoSounds::SetFiles sounds = demoSounds::fenceSetFiles();
  return ArcWriter::writeFile(nativeFile(root, demoSounds::kFenceSet, "spc"), sounds.package) &&
         ArcWriter::writeFile(nativeFile(root, demoSounds::kFenceSet, "srq"), sounds.table);
}

}  // namespace stagetool
