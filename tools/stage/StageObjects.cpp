// Stage 100's ladder, crouch and wall-stick records, and stage 114's spots and crate.
#include "tools/stage/StageObjects.h"

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmTest.h"
#include "game/object/uOmUseItem.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageBlastProps.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageGlassProps.h"
#include "tools/stage/StagePile.h"
#include "tools/stage/StageSetPieces.h"
#include "tools/stage/StageSpikeTrap.h"
#include "tools/stage/StageWindow.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

namespace {
// The winch yard's records are named after what they are.
const char* yardName(std::string_view unitClass) {
  if (unitClass == "uOm0872") return "crank00";
  if (unitClass == "uOm0875") return "shutter00";
  if (unitClass == "uOm086f") return "bush00";
  if (unitClass == "uOm08ad") return "curtain00";
  return nullptr;
}

// A list of spots (and plain placed objects), each record at its row's
// place and yaw; the spots' user kinds are `users`, 0 leaving the record's.
template <size_t N>
std::unique_ptr<rLayout> spotList(const char* path, const StageObjectRow (&rows)[N], u8 users) {
  auto list = std::make_unique<rLayout>();
  list->setPath(path);
  u32 crates = 0;
  for (const StageObjectRow& row : rows) {
    const ZeVector3 pos(row.mPos[0], row.mPos[1], row.mPos[2]);
    const ZeVector3 angle(0.0f, row.mYaw, 0.0f);
    cSetInfoCoord* record = nullptr;
    if (row.mClass == std::string_view("uOmf200")) {
      auto* ladder = new cSetInfoOmLadderV;
      ladder->setName("ladder00");
      ladder->mHeight = kStageLadderHeight;
      record = ladder;
    } else if (row.mClass == std::string_view("uOmCrouch")) {
      auto* crouch = new cSetInfoOmCrouch;
      if (users) crouch->UseTarget = users;
      record = crouch;
    } else if (row.mClass == std::string_view("uOmWallStick")) {
      auto* stick = new cSetInfoOmWallStick;
      if (users) stick->UseTarget = users;
      record = stick;
    } else if (row.mClass == std::string_view("uOmf106_Dive")) {
      auto* dive = new cSetInfoOmDive;
      dive->setName("dive00");
      dive->mDiveAngle = kStageDiveAngle;
      // A box 200 x 135 reaching from the spot toward the dock's edge.
      dive->setBoxDefaults(angle);
      record = dive;
    } else if (const char* name = yardName(row.mClass)) {
      record = new cSetInfoCoord;
      record->setName(name);
    } else {
      record = new cSetInfoCoord;
      record->setName(("crate" + std::to_string(crates++)).c_str());
    }
    // The zone kinds move their box with the place and turn it with the yaw.
    record->setPosition(pos);
    record->setAngle(angle);
    list->addSetInfo(new rLayout::SetInfo(row.mClass, record));
  }
  return list;
}
void fillReaderEvent(uOmUseItem::UseEvent& event, u16 message) {
  event.mDo = true;
  event.mListNo = kCardReaderTable;
  event.mMesTab = kCardReaderTable;
  event.mMesId = message;
  event.mDispSec = kCardReaderMessageSeconds;
}

cSetInfoOmUseItem* cardReaderRecord() {
  auto* reader = new cSetInfoOmUseItem;
  reader->setName("cardReader00");
  const ZeVector3 angle(0.0f, kCardReader.mYaw, 0.0f);
  if (AHShapeBoxRotate* zone = reader->getBox()) {
    zone->setAngle(angle);
    const f32 w = kCardReaderHalfWidth, d = kCardReaderReach;
    zone->setCorner(ZeVector3(-w, 0, d), 0);
    zone->setCorner(ZeVector3(w, 0, d), 1);
    zone->setCorner(ZeVector3(w, 0, 0), 2);
    zone->setCorner(ZeVector3(-w, 0, 0), 3);
    zone->mHeight = kCardReaderHeight;
  }
  reader->setPosition(ZeVector3(kCardReader.mPos[0], kCardReader.mPos[1], kCardReader.mPos[2]));
  reader->setAngle(angle);
  fillReaderEvent(reader->mEventCheck, kCardReaderCheckMessage);
  fillReaderEvent(reader->mEventOpen, kCardReaderOpenMessage);
  auto* card = new uOmUseItem::UseItem;
  card->mItemId = kCardReaderItem;
  card->mActType = uOmUseItem::kActTypeKey;
  card->mFlagType = uOmUseItem::kFlagGame;
  card->mFlagSet = true;
  card->mFlagIndex = kCardReaderFlag;
  // The card's own event plays nothing: its use is the last, so the open
  // event plays in its place.
  card->mEvent.mDo = false;
  reader->mUseItem.push(card);
  return reader;
}
// The record of a training-corner row: the volumes' shapes and the
// marker's item; the targets take a plain record.
cSetInfoCoord* trainingRecord(const StageSetRow& set) {
  const StageObjectRow& row = set.mRow;
  const std::string_view unitClass = row.mClass;
  cSetInfoCoord* record = nullptr;
  if (unitClass == "uOmObjAdjust") {
    auto* post = new cSetInfoOmObjAdjust;
    post->setName("trainingPost00");
    post->mShape = 1;  // a capsule from point 0 to point 1
    post->mPos0 = ZeVector3(0, 0, 0);
    post->mPos1 = ZeVector3(0, kTrainingPostHeight, 0);
    post->mRadius = kTrainingPostRadius;
    record = post;
  } else if (unitClass == "uOmHitCheck") {
    auto* hits = new cSetInfoOmHitCheck;
    hits->setName("trainingPostHit00");
    hits->mShape = 0;  // a sphere about point 0
    hits->mPos0 = hits->mPos1 = ZeVector3(0, kTrainingPostHitHeight, 0);
    hits->mRadius = kTrainingPostHitRadius;
    record = hits;
  } else if (unitClass == "uOmLoadItem") {
    auto* rounds = new cSetInfoOmLoadItem;
    rounds->setName("trainingRounds00");
    rounds->mItemId = kTrainingRoundsItem;
    record = rounds;
  } else {
    record = new cSetInfoCoord;
    record->setName(set.mSetNo == kTrainingDummySetNo ? "trainingDummy00" : "trainingMash00");
  }
  record->setPosition(ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2]));
  record->setAngle(ZeVector3(0.0f, row.mYaw, 0.0f));
  return record;
}
}  // namespace

void padToSetNo(rLayout* list, s16 setNo) {
  const u32 count = list->getSetInfoCount();
  if (count >= u32(setNo)) return;
  std::vector<rLayout::SetInfo*> kept(count);
  for (u32 n = 0; n < count; ++n) {
    kept[n] = list->getSetInfo(n);
    list->setSetInfo(nullptr, n);
  }
  list->resizeSetInfos(u32(setNo));
  for (u32 n = 0; n < count; ++n) list->setSetInfo(kept[n], n);
}

std::unique_ptr<rLayout> stageObjectList() {
  std::unique_ptr<rLayout> list = spotList(kLayoutStageObjects, kStageObjectRows, kStageSpotUsers);
  static_assert(std::size(kStageObjectRows) == size_t(kTreasureBoxSetNo), "the box follows the list's rows");
  auto* box = new cSetInfoCoord;
  box->setName("treasure00");
  box->setPosition(ZeVector3(kTreasureBox.mPos[0], kTreasureBox.mPos[1], kTreasureBox.mPos[2]));
  box->setAngle(ZeVector3(0.0f, kTreasureBox.mYaw, 0.0f));
  list->addSetInfo(new rLayout::SetInfo(kTreasureBox.mClass, box));
  auto* door = new cSetInfoCoord;
  door->setName("door01");
  door->setPosition(ZeVector3(kBreakableDoor.mPos[0], kBreakableDoor.mPos[1], kBreakableDoor.mPos[2]));
  door->setAngle(ZeVector3(0.0f, kBreakableDoor.mYaw, 0.0f));
  list->addSetInfo(new rLayout::SetInfo(kBreakableDoor.mClass, door));
  list->addSetInfo(new rLayout::SetInfo(kCardReader.mClass, cardReaderRecord()));
  static_assert(kCardReaderSetNo + 1 == kGoodsLiftSetNo && kGoodsLiftSetNo + 1 == kFreeLadderSetNo);
  const struct {
    const StageObjectRow& mRow;
    const char* mName;
  } plain[] = {{kGoodsLift, "lift00"}, {kFreeLadder, "ladder01"}};
  for (const auto& [row, name] : plain) {
    auto* record = new cSetInfoCoord;
    record->setName(name);
    record->setPosition(ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2]));
    record->setAngle(ZeVector3(0.0f, row.mYaw, 0.0f));
    list->addSetInfo(new rLayout::SetInfo(row.mClass, record));
  }
  for (const StageSetRow& set : kTrainingCornerRows)
    addAtSetNo(list.get(), set.mSetNo, set.mRow.mClass, trainingRecord(set));
  addControlCorner(list.get());
  // The set pieces of the list, at their own set numbers after the corner's
  // and before the window's.
  addSetPieces(kStageNo, 1, list.get());
  addWindow(list.get());
  addBlastProps(list.get());
  addPile(list.get());
  addGlassProps(list.get());
  addSpikeTrap(list.get());
  addCorpse(list.get());
  addDecor(list.get());
  return list;
}

std::unique_ptr<rLayout> secondStageObjectList() {
  return spotList(kLayoutSecondStageObjects, kSecondStageObjectRows, kSecondStageSpotUsers);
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
  if (!writeEmptyArchive(root, kTreasureBox.mClass) || !writeEmptyArchive(root, kBreakableDoor.mClass)) return false;
  if (!writeEmptyArchive(root, kCardReader.mClass)) return false;
  if (!writeEmptyArchive(root, kGoodsLift.mClass) || !writeEmptyArchive(root, kFreeLadder.mClass)) return false;
  for (const StageSetRow& set : kTrainingCornerRows)
    if (!writeEmptyArchive(root, set.mRow.mClass)) return false;
  // The padlocks a door's scenario mounts: created at run time, their
  // class archives are fetched like a placed object's.
  for (const char* lock : {"uOm0014SF", "uOm0014SB", "uOm0014WF", "uOm0014WB"})
    if (!writeEmptyArchive(root, lock)) return false;
  return true;
}

bool writeTrainingCornerFiles(const std::string& root) {
  // Both targets load the dummy's files; its model and hit tree have
  // writers of their own.
  uOm0000Damage dummy;
  const UnitFileBuilders dummyFiles{[](u32) { return heldModels::trainingDummyMotionList(); }, {}};
  return writeRowFiles(root, dummy, dummyFiles);
}

}  // namespace stagetool
