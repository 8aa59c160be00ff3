// Stage 100's blast corner: the barrel's and the crate's rows and the
// barrel's files.
#include "tools/stage/StageBlastProps.h"

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmExplosive.h"
#include "tools/model/HeldModels.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

void addBlastProps(rLayout* list) {
  static const char* const kNames[] = {"barrel00", "blastCrate00"};
  u32 n = 0;
  for (const StageSetRow& set : kBlastPropsRows) {
    // The sets the block skips stay empty entries.
    padToSetNo(list, set.mSetNo);
    auto* record = new cSetInfoCoord;
    record->setName(kNames[n++]);
    record->setPosition(ZeVector3(set.mRow.mPos[0], set.mRow.mPos[1], set.mRow.mPos[2]));
    record->setAngle(ZeVector3(0.0f, set.mRow.mYaw, 0.0f));
    list->addSetInfo(new rLayout::SetInfo(set.mRow.mClass, record));
  }
}

bool writeBlastPropsFiles(const std::string& root) {
  for (const StageSetRow& set : kBlastPropsRows)
    if (!writeEmptyArchive(root, set.mRow.mClass)) return false;
  // The crate's files are the yard crate's; the barrel's rows without a
  // writer of their own (its collision, the push-out tree's twin) load
  // empty, softly.
  const modelWriter::Model barrel = heldModels::explosiveBarrel();
  return writeUnitFiles(root, &uOm0886::DTI, &barrel) && writeBlastEffectFiles(root);
}

}  // namespace stagetool
