// Operations the weapon kinds share: the wait notice of ended bombs, mines
// and projectiles, their after-effect timelines, the stop of a struck
// drifting weapon, and the fixed spot of the stage's charge gun.
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/weapon/uWp.h"
#include "core/unit/sUnit.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

namespace weapon_kind {

// A sweep's damage records do not stop a drifting weapon.
constexpr u32 kHitSweep = 0x2000000;
constexpr s32 kSeStruck = 3;
constexpr s32 kMotionFixedSpot = 43;
constexpr ZeVector3 kFixedSpot{-9301.27f, 162.9f, -18053.9f};
constexpr f32 kFixedSpotYaw = -1.605703f;

}  // namespace weapon_kind

uScheduler* uWeapon::makeTimeline(rScheduler* timeline, u32 line, bool byWeapon) {
  auto* unit = new uScheduler;
  sUnit* units = sUnit::get();
  if (!units || !units->addUnit(line, unit)) {
    delete unit;
    return nullptr;
  }
  unit->setScheduler(timeline);
  if (byWeapon) {
    unit->setPause(true);
    unit->setMove(false);
  }
  return unit;
}

bool uWeapon::stepAfterTimeline(uScheduler* timeline, u8& step) {
  if (timeline->getFrame() + 1 >= timeline->getFrameNum()) {
    timeline->setPause(true);
    return true;
  }
  if (step == 0) {
    timeline->setPause(false);
    timeline->move();
    step = 1;
    return false;
  }
  // With the effects paused the after-effect cannot play out: its wait ends now.
  const sNoxEffect* effects = sNoxEffect::get();
  if (effects && effects->mPause) return true;
  timeline->move();
  return false;
}

void uWeapon::requestWaitNotify(uItem* unit) {
  if (!unit) return;
  // Local: the peer learns of it through the item message, not a second copy.
  unit->requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendItemMessage(unit, cNetRecordItemPose::kTypeAction, 0);
}

void uWeapon::sendExplosion() {
  mRequestByte |= cNetRecordItemState::kExplodeRequest;
  sendItemState(cNetRecordItemState::kStateExplode, 0, 0);
}

void uWeapon::onNetState(u8 a, u8 b, u8 c) {
  if (a == cNetRecordItemState::kStateExplode) mRequestByte |= cNetRecordItemState::kExplodeRequest;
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
  if (uWp21* charge = castTo<uWp21>()) {
    charge->mbChargeMode = 1;
    charge->mbFixedSpotPlaced = 1;
  }
}
