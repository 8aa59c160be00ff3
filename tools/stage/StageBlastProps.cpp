// Stage 100's blast corner: the barrel's, the drum's and the crate's rows
// and files.
#include "tools/stage/StageBlastProps.h"

#include "core/math/ZeVector.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmRoll.h"
#include "tools/model/HeldModels.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

void addBlastProps(rLayout* list) {
  static const char* const kNames[] = {"barrel00", "blastDrum00", "bottleCrate00"};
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
  // The barrel's body is the drum's (one builder makes both); its rows
  // without a writer of their own (the push-out tree's twin) load empty,
  // softly.
  uOm0886 barrelUnit;
  const modelWriter::Model barrel = heldModels::explosiveBarrel();
  if (!writeRowFiles(root, barrelUnit, {{}, [] { return physfixtures::rollingDrum().write(); }}) ||
      !writeUnitFiles(root, &uOm0886::DTI, &barrel) || !writeBlastEffectFiles(root))
    return false;
  // The drum and the crate: their bodies, body infos and effect files, then
  // their models.
  uOm0841 drum;
  uOm084b crate;
  const modelWriter::Model drumModel = heldModels::rollingDrum(), crateModel = heldModels::bottleCrate();
  return writeRowFiles(root, drum, {{}, [] { return physfixtures::rollingDrum().write(); }}) &&
         writeRowFiles(root, crate, {{}, [] { return physfixtures::bottleCrate().write(); }}) &&
         writeUnitFiles(root, &uOm0841::DTI, &drumModel) && writeUnitFiles(root, &uOm084b::DTI, &crateModel);
}

}  // namespace stagetool
