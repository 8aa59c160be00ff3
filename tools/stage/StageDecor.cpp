// Stage 100's decor: its placement records and their files.
#include "tools/stage/StageDecor.h"

#include <iterator>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfo.h"
#include "game/object/uOmDisp.h"
#include "game/object/uOmMotion.h"
#include "tools/formats/MotionWriter.h"
#include "tools/model/HeldModels.h"
#include "tools/model/MotionBuilder.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {

// Joint `joint` turned through the key angles about `axis`, evenly over the frames.
motionWriter::Motion swingClip(u8 joint, u32 axis, u32 frames, bool loop, const std::vector<f32>& angles) {
  motionBuild::Clip clip;
  clip.frames = frames;
  clip.loop = loop;
  clip.hipsJoint = 255;
  for (size_t n = 0; n < angles.size(); ++n) {
    motionBuild::JointTurn turn{joint};
    (axis == 0 ? turn.x : axis == 1 ? turn.y : turn.z) = angles[n];
    clip.poses.push_back({f32(frames - 1) * f32(n) / f32(angles.size() - 1), {turn}});
  }
  return motionBuild::build(clip);
}

}  // namespace

std::vector<u8> decorFlagMotionList() {
  return motionWriter::buildLmt({swingClip(heldModels::kFlagClothJoint, 1, 90, true, {-0.35f, 0.35f, -0.35f})});
}

std::vector<u8> decorLampMotionList() {
  return motionWriter::buildLmt({swingClip(heldModels::kDecorLampJoint, 0, 120, true, {-0.05f, 0.05f, -0.05f})});
}

std::vector<u8> shopSignMotionList() {
  // The board's far end gives: it swings down about its hinge and hangs.
  return motionWriter::buildLmt({swingClip(heldModels::kShopSignBoardJoint, 0, 24, false, {0.0f, 1.2f, 1.45f})});
}

void addDecor(rLayout* list) {
  for (const SetPieceRow& row : kDecorRows) {
    auto* record = new cSetInfoCoord;
    record->setName(row.mName);
    record->setPosition(ZeVector3(row.mRow.mPos[0], row.mRow.mPos[1], row.mRow.mPos[2]));
    record->setAngle(ZeVector3(0.0f, row.mRow.mYaw, 0.0f));
    addAtSetNo(list, row.mSetNo, row.mRow.mClass, record);
  }
}

bool writeDecorFiles(const std::string& root) {
  for (const SetPieceRow& row : kDecorRows)
    if (!writeEmptyArchive(root, row.mRow.mClass)) return false;
  uOm1316 rotor;
  uOm0818 flag;
  uOm0938_Light lamp;
  uOm1315_Break sign;
  const modelWriter::Model flagModel = heldModels::decorFlag();
  const modelWriter::Model lampModel = heldModels::decorLamp();
  const modelWriter::Model signModel = heldModels::shopSign();
  const modelWriter::Model planterModel = heldModels::planter();
  uOm1307 planter;
  return writeRowFiles(root, rotor) && writeUnitFiles(root, &uOm0818::DTI, &flagModel) &&
         writeRowFiles(root, flag, {[](u32) { return decorFlagMotionList(); }, {}}) &&
         writeUnitFiles(root, &uOm0938_Light::DTI, &lampModel) &&
         writeRowFiles(root, lamp, {[](u32) { return decorLampMotionList(); }, {}}) &&
         writeUnitFiles(root, &uOm1315_Break::DTI, &signModel) &&
         writeRowFiles(root, sign, {[](u32) { return shopSignMotionList(); }, {}}) &&
         writeUnitFiles(root, &uOm1307::DTI, &planterModel) && writeRowFiles(root, planter);
}

}  // namespace stagetool
