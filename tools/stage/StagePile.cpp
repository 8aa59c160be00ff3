// Stage 100's pile of boxes: its row and files.
#include "tools/stage/StagePile.h"

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmPile.h"
#include "tools/model/HeldModels.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

void addPile(rLayout* list) {
  // Padding comes first because the record is added behind whatever the list already holds: filled
  // up to set 83, the list gives the pile that number, and without this step it would land at an
  // earlier one.
  padToSetNo(list, kPileRow.mSetNo);
  auto* record = new cSetInfoCoord;
  record->setName("pile00");
  record->setPosition(ZeVector3(kPileRow.mRow.mPos[0], kPileRow.mRow.mPos[1], kPileRow.mRow.mPos[2]));
  record->setAngle(ZeVector3(0.0f, kPileRow.mRow.mYaw, 0.0f));
  list->addSetInfo(new rLayout::SetInfo(kPileRow.mRow.mClass, record));
}

bool writePileFiles(const std::string& root) {
  if (!writeEmptyArchive(root, kPileRow.mRow.mClass)) return false;
  uOm0840 pile;
  // The crate's three slabs on joints 1-3 and their bodies "piece_1"-"piece_3".
  const modelWriter::Model model = heldModels::crate(false);
  // The pile gets no motion list builder, only the one for its bodies, which have to keep matching
  // the crate's joints. A failed write here skips the model's files and returns false.
  return writeRowFiles(root, pile, {{}, [] { return physfixtures::breakable().write(); }}) &&
         writeUnitFiles(root, &uOm0840::DTI, &model);
}

}  // namespace stagetool
