// Stage 100's carried crates and the humanoids that carry them.
#include "tools/stage/StageCarriers.h"

#include <cstdio>

#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "game/flow/script/scenario/cSetInfoObject.h"
#include "tools/stage/StageEnemies.h"

namespace stagetool {

namespace {
// Small reach: the carriers stay where they wait until a player comes close.
constexpr f32 kCarrierSearchCircle = 250.0f, kCarrierSearchForward = 350.0f, kCarrierKeep = 150.0f;

std::string carrierListPath(s32 list) {
  char path[40];
  std::snprintf(path, sizeof path, "stage\\s100\\scr\\s100_em%02d", list);
  return path;
}

const CarrierRow* carrierAt(s32 list, s32 no) {
  for (const CarrierRow& row : kCarrierRows)
    if (row.mList == list && row.mNo == no) return &row;
  return nullptr;
}
}  // namespace

std::unique_ptr<rLayout> carriedCrateList() {
  auto list = std::make_unique<rLayout>();
  list->setPath(kLayoutCarriedCrates);
  for (u32 n = 0; n < kCarriedCrateNum; ++n) {
    auto* record = new cSetInfoCoord;
    char name[16];
    std::snprintf(name, sizeof name, "crate%02u", n);
    record->setName(name);
    // The script hangs the crate on its carrier's hand at the first frame, and
    // from then on its position is an offset in the hand's frame: none, so
    // it rides in the hand.
    record->setPosition(ZeVector3(0.0f, 0.0f, 0.0f));
    list->addSetInfo(new rLayout::SetInfo(kCarriedCrateClass, record));
  }
  return list;
}

std::vector<std::unique_ptr<rLayout>> carrierLists() {
  std::vector<std::unique_ptr<rLayout>> out;
  for (s32 listNo : kCarrierLists) {
    auto list = std::make_unique<rLayout>();
    list->setPath(carrierListPath(listNo).c_str());
    s32 last = 0;
    for (const CarrierRow& row : kCarrierRows)
      if (row.mList == listNo && row.mNo > last) last = row.mNo;
    for (s32 no = 0; no <= last; ++no) {
      const CarrierRow* carrier = carrierAt(listNo, no);
      const f32 x = carrier ? carrier->mPos[0] : 0.0f, z = carrier ? carrier->mPos[1] : 0.0f;
      cSetInfoEm10* record = placedHumanoid(
          {{x, 0.0f, z}, kCarrierSearchCircle, kCarrierSearchForward, kCarrierKeep, false, {0, 0, 0}});
      record->mAngle = ZeVector3(0.0f, 0.0f, 0.0f);  // facing the walkway, away from the start
      record->mGotoAng = record->mAngle;
      if (!carrier) record->mJumpInit = cSetInfoPawn::kJumpNone;
      list->addSetInfo(new rLayout::SetInfo(carrier ? carrier->mClass : kStageEnemyClass, record));
    }
    out.push_back(std::move(list));
  }
  return out;
}

void addCarrierEntries(std::vector<Entry>* out) {
  std::unique_ptr<rLayout> crates = carriedCrateList();
  out->push_back({crates->getPath(), "rLayout", placementListFile(*crates)});
  for (const std::unique_ptr<rLayout>& list : carrierLists())
    out->push_back({list->getPath(), "rLayout", placementListFile(*list)});
}

bool writeCarrierArchives(const std::string& root) {
  if (!writeEmptyArchive(root, kCarriedCrateClass)) return false;
  for (const CarrierRow& row : kCarrierRows)
    if (!writeEmptyArchive(root, row.mClass)) return false;
  // A kind derived from the common humanoid loads the humanoid's effects
  // archive with its own.
  return writeEmptyArchive(root, "uEm10Eff");
}

}  // namespace stagetool
