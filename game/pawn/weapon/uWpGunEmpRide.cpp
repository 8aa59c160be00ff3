// The ridden mounted guns: record and release of prompts and zones.
#include "game/pawn/weapon/uWpGunEmpRide.h"

#include "game/flow/manager/sAreaHit.h"
#include "game/interface/sActionButton.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpGunEmpRide, uWpGunEmp, ZeDTI::kAbstract, 0)

namespace wp_gun_emp_ride {

void removePrompt(cActionButton*& prompt) {
  if (prompt)
    if (sActionButton* prompts = sActionButton::get()) prompts->remove(prompt);
  prompt = nullptr;
}

void removeZone(cAreaHit*& zone) {
  if (zone)
    if (sAreaHit* zones = sAreaHit::get()) zones->remove(zone);
  zone = nullptr;
}

}  // namespace wp_gun_emp_ride

uWpGunEmpRide::~uWpGunEmpRide() { removePrompts(); }

void uWpGunEmpRide::preDelete() {
  uWpGunEmp::preDelete();
  releaseUserSilently();
  removePrompts();
}

void uWpGunEmpRide::removePrompts() {
  using namespace wp_gun_emp_ride;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    removePrompt(mpUsePrompt[slot]);
    removePrompt(mpCallPrompt[slot]);
    removeZone(mpUseZone[slot]);
  }
  removeZone(mpSharedZone);
}
