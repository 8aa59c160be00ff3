// Stage 100's body: its row, its ragdoll and its files.
#include "tools/stage/StageCorpse.h"

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmDead.h"
#include "tools/model/EnemyFigures.h"
#include "tools/model/FigureBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// Entries in the list are found by their place in it, so the padding has to come directly before
// the add: it fills the gap with empty entries and the body lands on its own set number.
void addCorpse(rLayout* list) {
  padToSetNo(list, kCorpseRow.mSetNo);
  auto* record = new cSetInfoOmDead;
  record->setName("body00");
  record->setPosition(ZeVector3(kCorpseRow.mRow.mPos[0], kCorpseRow.mRow.mPos[1], kCorpseRow.mRow.mPos[2]));
  record->setAngle(ZeVector3(kCorpseLean, kCorpseRow.mRow.mYaw, 0.0f));
  list->addSetInfo(new rLayout::SetInfo(kCorpseRow.mRow.mClass, record));
}

// Each row of the table becomes one limb, in table order. A row's parent is the index of an
// earlier row, -1 for the root: the left forearm (row 4) hangs on the left upper arm (row 3),
// which hangs on the torso (row 1). Inserting or moving a row therefore means renumbering the
// parents after it, and kCorpseLimbNum and kCorpseHeadLimb in the header must follow.
std::vector<physfixtures::Limb> corpseLimbs() {
  using namespace figureBuild;
  // The same figure as the model in writeCorpseFiles; with another one the limbs would not fit the
  // drawn body's joints.
  const std::vector<SkeletonJoint>& bones = skeletonOf(enemyFigures::humanoidLook(enemyFigures::kEm10));
  struct Bone {
    HumanoidJoint mFrom, mTo;
    s32 mParent;
    f32 mHalfWidth, mHalfDepth, mMass;
  };
  // The pelvis up to the spine, the torso from the spine to the neck (the
  // chest joint follows it), the head to its top; each limb from its joint
  // to the next one down.
  static const Bone kBones[] = {
      {kHips, kSpine, -1, 14, 10, 10},     {kSpine, kNeck, 0, 13, 10, 20},       {kHead, kHeadTop, 1, 9, 10, 5},
      {kUpperArmL, kForearmL, 1, 5, 5, 2.5f}, {kForearmL, kHandL, 3, 4, 4, 1.5f},   {kUpperArmR, kForearmR, 1, 5, 5, 2.5f},
      {kForearmR, kHandR, 5, 4, 4, 1.5f},  {kThighL, kKneeL, 0, 6, 6, 8},        {kKneeL, kAnkleL, 7, 5, 5, 4},
      {kThighR, kKneeR, 0, 6, 6, 8},       {kKneeR, kAnkleR, 9, 5, 5, 4},
  };
  std::vector<physfixtures::Limb> limbs;
  for (const Bone& bone : kBones) {
    const SkeletonJoint& from = bones[bone.mFrom];
    const SkeletonJoint& to = bones[bone.mTo];
    // The limb carries the joint's number from the skeleton entry, not the HumanoidJoint value
    // that indexes the table.
    limbs.push_back({from.number,
                     bone.mParent,
                     {from.at[0], from.at[1], from.at[2]},
                     {to.at[0], to.at[1], to.at[2]},
                     bone.mHalfWidth,
                     bone.mHalfDepth,
                     bone.mMass});
  }
  return limbs;
}

// Stops at the first write that fails and returns false; files written before it stay on disk.
bool writeCorpseFiles(const std::string& root) {
  if (!writeEmptyArchive(root, kCorpseRow.mRow.mClass)) return false;
  uOmde94 body;
  const modelWriter::Model model = enemyFigures::model(enemyFigures::kEm10);
  return writeRowFiles(root, body, {{}, [] { return physfixtures::limbRagdoll(corpseLimbs()).write(); }}) &&
         writeUnitFiles(root, &uOmde94::DTI, &model);
}

}  // namespace stagetool
