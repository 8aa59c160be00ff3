/*
 * Turns the constant enemy rows into placement records and gathers them in layout lists, one list
 * per enemy file. The same list builders feed both the archive entries and the walk that decides
 * which archives and loose item files must exist, so the two agree as long as the extra count does
 * not change between them.
 */
#include "tools/stage/StageEnemies.h"

#include "game/enemy/humanoid/uOmChildEm10.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/stage/aStageBase.h"
#include "tools/model/HeldModels.h"

namespace stagetool {

namespace {
// Read afresh by each stageDressedEnemyList call, so set it before both addEnemyEntries and
// writeEnemyArchives.
u32 sExtraYard = 0;
}  // namespace

// The bound keeps the index into kExtraYardRows valid: with six rows, 6 is accepted, while 7
// returns false and leaves the earlier count standing.
bool setExtraYardHumanoids(u32 count) {
  if (count > kExtraYardMax) return false;
  sExtraYard = count;
  return true;
}

// Returns a bare new record, which each caller here hands straight to a SetInfo.
cSetInfoEm10* placedHumanoid(const StageEnemyRow& row) {
  auto* record = new cSetInfoEm10;
  record->setName("em10");
  record->mPosition = ZeVector3(row.mPos[0], row.mPos[1], row.mPos[2]);
  record->mAngle = ZeVector3(0.0f, kStageEnemyYaw, 0.0f);
  record->mScale = ZeVector3(1.0f, 1.0f, 1.0f);
  record->mLife = 0;  // the class's own life, not the record's default
  record->mJumpInit = cSetInfoPawn::kJumpSpawn;
  record->mSearchCircle = row.mSearchCircle;
  record->mSearchForward = row.mSearchForward;
  record->mAreaKeepType = 1;
  record->mAreaKeepDist = row.mAreaKeepDist;
  record->mIsGoto = row.mbGoto;
  record->mGotoPos = ZeVector3(row.mGoto[0], row.mGoto[1], row.mGoto[2]);
  // Copies mAngle, so it must come after the yaw is set.
  record->mGotoAng = record->mAngle;
  return record;
}

std::unique_ptr<rLayout> stageEnemyList() {
  auto list = std::make_unique<rLayout>();
  list->setPath(kLayoutStageEnemies);
  for (const StageEnemyRow& row : kStageEnemyRows)
    list->addSetInfo(new rLayout::SetInfo(kStageEnemyClass, placedHumanoid(row)));
  return list;
}

std::unique_ptr<rLayout> stageDressedEnemyList() {
  auto list = std::make_unique<rLayout>();
  list->setPath(kLayoutStageEnemies2);
  for (const StageDressedEnemyRow& row : kStageEnemyRows2) {
    cSetInfoEm10* record = placedHumanoid(row.mPlace);
    record->mArmId = s32(row.mArmId);
    record->mMontageNo = row.mMontageNo;
    record->mbLefty = row.mbLefty;
    list->addSetInfo(new rLayout::SetInfo(kStageEnemyClass, record));
  }
  // These take the plain record, with no arm, montage or hand set from a row.
  for (u32 n = 0; n < sExtraYard; ++n)
    list->addSetInfo(new rLayout::SetInfo(kStageEnemyClass, placedHumanoid(kExtraYardRows[n])));
  return list;
}

void addSecondStageEnemies(rLayout* list) {
  for (const StageEnemyRow& row : kSecondStageEnemyRows)
    list->addSetInfo(new rLayout::SetInfo(kStageEnemyClass, placedHumanoid(row)));
  list->addSetInfo(new rLayout::SetInfo(kSecondStageSoldierClass, placedHumanoid(kSecondStageSoldierRow)));
}

void addEnemyEntries(std::vector<Entry>* out) {
  for (const std::unique_ptr<rLayout>& list : {stageEnemyList(), stageDressedEnemyList()})
    out->push_back({list->getPath(), "rLayout", placementListFile(*list)});
}

bool writeEnemyArchives(const std::string& root) {
  for (const char* name : {kStageEnemyClass, kSecondStageSoldierClass}) {
    const ZeDTI* unitClass = ZeDTI::findByName(name, nullptr);
    if (!unitClass || !writeEmptyArchive(root, unitClass->getName())) return false;
  }
  // Only walked for its records here, so it needs no path.
  auto second = std::make_unique<rLayout>();
  addSecondStageEnemies(second.get());
  const struct {
    std::unique_ptr<rLayout> mList;
    s32 mStage;
  } lists[] = {{stageEnemyList(), kStageNo}, {stageDressedEnemyList(), kStageNo}, {std::move(second), kSecondStage}};
  for (const auto& [list, stage] : lists) {
    for (u32 n = 0; n < list->getSetInfoCount(); ++n) {
      const rLayout::SetInfo* entry = list->getSetInfo(n);
      const cSetInfoEm10* record = entry->mpInfo->castTo<cSetInfoEm10>();
      const ZeDTI* unitClass = ZeDTI::findByName(entry->mUnitClass.getText(), nullptr);
      // An unknown placed class fails the write, whereas an extra whose id names no class is
      // skipped below.
      if (!unitClass) return false;
      aStageBase::ExtraArchive rows[aStageBase::kEnemyExtraMax];
      // The middle 16 bits of the class id are the unit's number; the id built below puts kind,
      // number and variant back in the same places.
      const u32 count = aStageBase::listEnemyExtras(unitClass->getId() >> 8 & 0xffff, record, stage, rows);
      for (u32 i = 0; i < count; ++i) {
        const u32 id = u32(rows[i].mKind) << 24 | u32(rows[i].mId) << 8 | rows[i].mVariant;
        const ZeDTI* extra = ZeDTI::findById(id);
        if (extra && !writeEmptyArchive(root, extra->getName())) return false;
      }
      // The arm's own files (an arm without its model file ends the load).
      const u32 arm = u32(record->mArmId);
      // The high half is the kind and the low half the item number: the torch's 0x70154 gives kind
      // 7 and item 0x154, which is 340.
      if (arm >> 16 == 7 && arm != cSetInfoEm10::kArmNone && !writeItemFiles(root, arm & 0xffff)) return false;
      // The torch's set-up makes its flame object, which loads its own
      // archive and files as it is made; it draws the flame's model.
      if (arm != kTorchArmId) continue;
      const modelWriter::Model flame = heldModels::flame();
      if (!writeEmptyArchive(root, uOm1206::DTI.getName()) || !writeUnitFiles(root, &uOm1206::DTI, &flame))
        return false;
    }
  }
  return true;
}

}  // namespace stagetool
