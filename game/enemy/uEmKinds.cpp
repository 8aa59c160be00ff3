// Class records of the enemy kinds of the table.
#include "game/enemy/uEmKinds.h"

#include "game/enemy/cEm40Action.h"
#include "game/flow/manager/sAreaHit.h"

#include "game/flow/script/order/cFSMOrderKinds.h"

// Registers the class records of the enemy kinds, the plain ones from the header's table and the
// rest one by one with their parents. It also holds the few bodies the header leaves out: the
// giant's part lives, the script order factories and the think reset of the stage 301 boss.
#define GW_ENEMY_KIND_TABLE_RECORD(Class, Kind) ZE_DTI_DEFINE(Class, uEnemy, 0, Kind)
GW_ENEMY_KIND_TABLE(GW_ENEMY_KIND_TABLE_RECORD)
#undef GW_ENEMY_KIND_TABLE_RECORD
GW_ENEMY_KIND_RECORD(uEm46, uEnemy, uEm46::kKindId)
GW_ENEMY_KIND_RECORD(uEm30, uEnemy, uEm30::kKindId)
GW_ENEMY_KIND_RECORD(uEm31, uEm30, uEm31::kKindId)
GW_ENEMY_KIND_RECORD(uEm32, uEnemy, uEm32::kKindId)
GW_ENEMY_KIND_RECORD(uEm34, uEnemy, uEm34::kKindId)
GW_ENEMY_KIND_RECORD(uEm3401, uEm34, uEm3401::kKindId)
GW_ENEMY_KIND_RECORD(uEm40, uEnemy, uEm40::kKindId)
GW_ENEMY_KIND_RECORD(uEm41, uEm40, uEm41::kKindId)
GW_ENEMY_KIND_RECORD(uEm41Core, uEnemy, uEm41Core::kKindId)
GW_ENEMY_KIND_RECORD(uEm43, uEnemy, uEm43::kKindId)
GW_ENEMY_KIND_RECORD(uEm44, uEnemy, uEm44::kKindId)
GW_ENEMY_KIND_RECORD(uEm52, uEnemy, uEm52::kKindId)
GW_ENEMY_KIND_RECORD(uEm61, uEnemy, uEm61::kKindId)
GW_ENEMY_KIND_RECORD(uEm62, uEnemy, uEm62::kKindId)
GW_ENEMY_KIND_RECORD(uEm63, uEnemy, uEm63::kKindId)
GW_ENEMY_KIND_RECORD(uEm65, uEnemy, uEm65::kKindId)
GW_ENEMY_KIND_RECORD(uEm6c, uEnemy, uEm6c::kKindId)
GW_ENEMY_KIND_RECORD(uEm6d, uEnemy, uEm6d::kKindId)
GW_ENEMY_KIND_RECORD(uEm6f, uEnemy, uEm6f::kKindId)
GW_ENEMY_KIND_RECORD(uEm70, uEnemy, uEm70::kKindId)
GW_ENEMY_KIND_RECORD(uEm71, uEnemy, uEm71::kKindId)
ZE_DTI_DEFINE(cEm40ActNearCatchEscape_PL, cEventAct, 0, 0)
ZE_DTI_DEFINE(cEm40ActFarCatchEscape_PL, cEventAct, 0, 0)

void uEm40::setPartLives(s16 armL, s16 armR, s16 head) {
  // The order must match PartNo, since n indexes both arrays.
  const s16 values[kPartNum] = {armL, armR, head};
  for (u32 n = 0; n < kPartNum; ++n) {
    Part& part = mPartLife[n];
    // The sum is unsigned and cut back to 16 bits: 300 gives 500, -50 gives 150.
    part.mLifeMax = s16(u16(values[n]) + 200u);
    part.mLife = part.mLifeMax;
    if (part.mLife < 0) part.mLife = 0;
    if (part.mLife > part.mLifeMax) part.mLife = part.mLifeMax;
  }
  mState = kStatePlaced;
}

// uEm31 inherits this, so it gets the same order type.
cFSMOrder* uEm30::createFsmOrder() { return new cFSMOrderEm30(this); }
cFSMOrder* uEm34::createFsmOrder() { return new cFSMOrderEm34(this); }

void uEmIntel44_S301::resetThink() {
  // Without an owner only the request is skipped; the unit's own fields are still reset.
  if (mpOwner) mpOwner->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
  mbThinkRequest = 0;
  mTimer[0] = 0.0f;
  mTimer[1] = 0.6f;
  sAreaHit* zones = sAreaHit::get();
  // Taken by reference so that clearing reaches the member; a second reset then finds null and
  // removes nothing twice.
  for (cAreaHit*& zone : mpZone) {
    if (zone && zones) zones->remove(zone);
    zone = nullptr;
  }
}
