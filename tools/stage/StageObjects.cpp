// Stage 100's ladder, crouch and wall-stick records.
#include "tools/stage/StageObjects.h"

#include <string_view>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

std::unique_ptr<rLayout> stageObjectList() {
  auto list = std::make_unique<rLayout>();
  list->setPath(kLayoutStageObjects);
  for (const StageObjectRow& row : kStageObjectRows) {
    const ZeVector3 pos(row.mPos[0], row.mPos[1], row.mPos[2]);
    const ZeVector3 angle(0.0f, row.mYaw, 0.0f);
    cSetInfoCoord* record = nullptr;
    if (row.mClass == std::string_view("uOmLadderV")) {
      auto* ladder = new cSetInfoOmLadderV;
      ladder->setName("ladder00");
      ladder->mHeight = kStageLadderHeight;
      record = ladder;
    } else if (row.mClass == std::string_view("uOmCrouch")) {
      record = new cSetInfoOmCrouch;
    } else {
      record = new cSetInfoOmWallStick;
    }
    // The zone kinds move their box with the place and turn it with the yaw.
    record->setPosition(pos);
    record->setAngle(angle);
    list->addSetInfo(new rLayout::SetInfo(row.mClass, record));
  }
  return list;
}

void addPlacedModels(rLayout* objects) {
  static const char* const kNames[] = {"coin00",       "lid00",      "coopArea00", "coopDoor00", "crate00",
                                      "coopSwitch00", "coopGate00", "coopJump00", "coopChest00"};
  u32 n = 0;
  for (const StageObjectRow& row : kPlacedModelRows) {
    const ZeVector3 pos(row.mPos[0], row.mPos[1], row.mPos[2]);
    cSetInfoCoord* record = nullptr;
    if (row.mClass == std::string_view("uOmAreaCoop")) {
      auto* area = new cSetInfoOmArea;
      if (AHShapeBoxRotate* box = area->getBox()) {
        const f32 w = kCoopAreaHalfWidth, d = kCoopAreaHalfDepth;
        box->setCorner(ZeVector3(-w, 0, d), 0);
        box->setCorner(ZeVector3(w, 0, d), 1);
        box->setCorner(ZeVector3(w, 0, -d), 2);
        box->setCorner(ZeVector3(-w, 0, -d), 3);
        box->mHeight = kCoopAreaHeight;
      }
      record = area;
    } else if (row.mClass == std::string_view("uOmf111")) {
      auto* jump = new cSetInfoOmCoopJumpBroad;
      jump->setAngle(ZeVector3(0.0f, row.mYaw, 0.0f));
      // The box's facing window is a stage direction: the record's default
      // (facing -z, at the spot of a spot turned 0) turned with the spot.
      if (AHShapeBoxRotate* box = jump->getBox()) box->CheckAngle = objectrecord::wrapFacing(box->CheckAngle + row.mYaw);
      record = jump;
    } else {
      record = new cSetInfoCoord;
      record->setAngle(ZeVector3(0.0f, row.mYaw, 0.0f));
    }
    record->setName(kNames[n++]);
    record->setPosition(pos);
    objects->addSetInfo(new rLayout::SetInfo(row.mClass, record));
  }
}

bool writeStageObjectArchives(const std::string& root) {
  for (const StageObjectRow& row : kStageObjectRows)
    if (!writeEmptyArchive(root, row.mClass)) return false;
  for (const StageObjectRow& row : kPlacedModelRows)
    if (!writeEmptyArchive(root, row.mClass)) return false;
  return true;
}

}  // namespace stagetool
