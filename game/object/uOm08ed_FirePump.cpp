// The fire pump: rows, the running motion and the stop.
#include "game/object/uOm08ed_FirePump.h"

#include "game/flow/manager/sObjModel.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

using Pump = uOm08ed_FirePump;

ZE_DTI_DEFINE(uOm08ed_FirePump, uObjModel, 0, Pump::kKindId)
ZE_DTI_DEFINE(uOm08ed_FirePump::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm08ed_FirePump::cActFire, uOm08ed_FirePump::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08ed_FirePump::cActStop, uOm08ed_FirePump::cActBase, 0, 0)

namespace om08edpump {
constexpr uWork::ResourceRow kRows[5] = {
    {"pawn\\om\\om08ed\\model\\om08ED", &rModel::DTI}, {"pawn\\om\\om08ed\\motion\\om08ed", &rMotionList::DTI},
    {"pawn\\om\\om08ed\\soft\\om08ed", &rHit::DTI},    {"sound\\se\\om\\se_om08ed", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08ed", &rSoundMotionSe::DTI},
};
const uPawn::ActionRow kActions[Pump::kActNum] = {{&Pump::cActFire::DTI, 0}, {&Pump::cActStop::DTI, 0}};
}  // namespace om08edpump

Pump::~uOm08ed_FirePump() { preDelete(); }
void Pump::preDelete() { clearActions(); }
const uWork::ResourceRow* Pump::getResourceTable() { return om08edpump::kRows; }
const uPawn::ActionRow* Pump::getActionTable() { return om08edpump::kActions; }

void Pump::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActFire, kNetFlagLocal, nullptr, -1, 0);
  // The cull level the model starts with (the low byte after the render
  // mode) is cleared: the pump is never culled by level.
  mRenderInfo.mVFCullLevel &= ~0xFFu;
}

Pump* Pump::cActBase::getPump() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<Pump>() : nullptr;
}

void Pump::cActFire::start() {
  cActBase::start();
  if (Pump* pump = getPump()) pump->setMotionLayer0(0, 10.0f, 0.0f, 1.0f, 0);
}

void Pump::cActFire::move() {
  Pump* pump = getPump();
  sObjModel* objects = sObjModel::get();
  if (!pump || !objects) return;
  // A switch not placed (yet) is looked for again next frame; the pump runs on.
  uNoxModel* unit = objects->findBySetNo(u8(kWatchGroup), pump->getWatchNo());
  const uObjModel* watched = unit ? unit->castTo<uObjModel>() : nullptr;
  if (watched && watched->isActivated()) pump->requestAction(kActStop, 0, nullptr, -1, 0);
}

void Pump::cActFire::end() {
  if (Pump* pump = getPump()) pump->mMotion[0].mSpeed = 0.0f;
}
