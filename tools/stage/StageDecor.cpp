// Stage 100's decor: the rotor's placement record and its files.
#include "tools/stage/StageDecor.h"

#include "game/flow/script/scenario/cSetInfo.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/object/uOmDisp.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

void addDecor(rLayout* list) {
  padToSetNo(list, kDecorSetNo);
  auto* record = new cSetInfoCoord;
  record->setName("rotor00");
  record->setPosition(ZeVector3(kRotorRow.mPos[0], kRotorRow.mPos[1], kRotorRow.mPos[2]));
  record->setAngle(ZeVector3(0.0f, kRotorRow.mYaw, 0.0f));
  list->addSetInfo(new rLayout::SetInfo(kRotorRow.mClass, record));
}

bool writeDecorFiles(const std::string& root) {
  uOm1316 rotor;
  return writeEmptyArchive(root, kRotorRow.mClass) && writeRowFiles(root, rotor);
}

}  // namespace stagetool
