// Operations the weapon kinds share: the wait notice of ended bombs, mines
// and projectiles, the stop of a struck drifting weapon, and the fixed spot
// of the stage's charge gun.
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/uChainEx.h"

namespace weapon_kind {

// A sweep's damage records do not stop a drifting weapon.
constexpr u32 kHitSweep = 0x2000000;
constexpr s32 kSeStruck = 3;
constexpr s32 kMotionFixedSpot = 43;
constexpr ZeVector3 kFixedSpot{-9301.27f, 162.9f, -18053.9f};
constexpr f32 kFixedSpotYaw = -1.605703f;

}  // namespace weapon_kind

void uWeapon::requestWaitNotify(uItem* unit) {
  if (!unit) return;
  // Local: the peer learns of it through the item message, not a second copy.
  unit->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendItemMessage(unit, cNetRecordItemState::kTypeWait, 0);
}

void uWeapon::stopDriftOnHit(uItem* unit) {
  const DmgInfo* record = unit ? unit->mHit.getDmgInfo() : nullptr;
  if (!record || !record->Flag || (record->Attribute1 & weapon_kind::kHitSweep)) return;
  unit->playSe(weapon_kind::kSeStruck);
  unit->mParabola.mMoveSpd.x = 0.0f;
  unit->mParabola.mMoveSpd.z = 0.0f;
}

void uWeapon::placeAtFixedSpot() {
  using namespace weapon_kind;
  mPos = kFixedSpot;
  setAngle({0.0f, kFixedSpotYaw, 0.0f});
  playMotion(kMotionFixedSpot, 0.0f, 0.0f, 1.0f, kMotionLoop);
  update();
  if (uChainEx* chain = getChainEx()) chain->setMove(false);
  if (uWp21* charge = castTo<uWp21>()) charge->mbChargeMode = 1;
}
