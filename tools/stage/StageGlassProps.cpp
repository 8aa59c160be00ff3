// Stage 100's glass: the pane's and the display case's rows and files.
#include "tools/stage/StageGlassProps.h"

#include <filesystem>

#include "core/ZeString.h"
#include "core/math/ZeVector.h"
#include "effect/particle/rEffectList.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "game/object/uOmGlass.h"
#include "game/view/effect/sNoxEffect.h"
#include "tools/arcwrite/ArcWriter.h"
#include "tools/effect/DemoLists.h"
#include "tools/model/HeldModels.h"
#include "tools/physics/PhysFixtures.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageWeaponEffects.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

// The list is padded up to each row's set number before its record is added, so the record takes
// that number. This relies on the rows standing in ascending order, 84 and then 85.
void addGlassProps(rLayout* list) {
  // Names pair with kGlassPropsRows by position alone, so a new row needs a name at the same
  // place, or n runs past the end of this array.
  static const char* const kNames[] = {"glassPane00", "displayCase00"};
  u32 n = 0;
  for (const StageSetRow& set : kGlassPropsRows) {
    padToSetNo(list, set.mSetNo);
    auto* record = new cSetInfoCoord;
    record->setName(kNames[n++]);
    record->setPosition(ZeVector3(set.mRow.mPos[0], set.mRow.mPos[1], set.mRow.mPos[2]));
    record->setAngle(ZeVector3(0.0f, set.mRow.mYaw, 0.0f));
    list->addSetInfo(new rLayout::SetInfo(set.mRow.mClass, record));
  }
}

namespace {

// The shards a broken pane throws (its own effect number kShardEffect).
bool writeShards(const std::string& root, const ZeDTI* unitClass) {
  ZeString path;
  // The path comes from the unit's class, so the pane and the display case each get their own
  // file, though the burst in it is the same.
  sNoxEffect::makeEffectPath(path, sNoxEffect::EffectKey::fromClass(unitClass, uOmGlass::kShardEffect));
  return writeResourceFile(root, rEffectList::DTI, path.getText(),
                           effectkit::burstList(effectkit::windowShards(48, 50.0f)));
}

}  // namespace

// The steps are chained and stop at the first failure, and files written before it stay on disk.
// Only the pane hands writeRowFiles a body builder; the case goes without one.
bool writeGlassPropsFiles(const std::string& root) {
  for (const StageSetRow& set : kGlassPropsRows)
    if (!writeEmptyArchive(root, set.mRow.mClass)) return false;
  uOm0701 pane;
  uOm08da displayCase;
  const modelWriter::Model paneModel = heldModels::glassPane(), caseModel = heldModels::displayCase();
  // The pane's fixed body: the window's pane, 120 square about joint 1.
  return writeRowFiles(root, pane, {{}, [] { return physfixtures::windowPane().write(); }}) &&
         writeRowFiles(root, displayCase) && writeUnitFiles(root, &uOm0701::DTI, &paneModel) &&
         writeUnitFiles(root, &uOm08da::DTI, &caseModel) && writeShards(root, &uOm0701::DTI) &&
         writeShards(root, &uOm08da::DTI) && writeWindowEffectFiles(root);
}

}  // namespace stagetool
