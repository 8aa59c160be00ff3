// The enemy intelligence's base: links, the hand-over reset and the hit step.
#include "game/enemy/intel/uEmIntel.h"

#include "game/flow/system/sFps.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(uEmIntel, cUnit, 0, 0)

namespace {
// Node numbers of a sub-part's record start past the enemy's own nodes.
constexpr s32 kSubPartNodeStep = 60;
}  // namespace

void uEmIntel::setOwner(uEnemy* owner) { mpOwner = owner; }

uEnemy* uEmIntel::getOwner() const {
  cUnit* unit = mpOwner.get();
  return unit ? unit->castTo<uEnemy>() : nullptr;
}

s32 uEmIntel::getTargetPlayerNo() const {
  uPawn* target = mpTarget.get();
  uPlayer* player = target ? target->castTo<uPlayer>() : nullptr;
  return player ? player->mPlayerNo : -1;
}

void uEmIntel::resetThink(uPawn* player) {
  mThinkState[0] = 0;
  mThinkState[1] = 1;
  mpTarget = player;
  mThinkWord = 0;
}

bool uEmIntel::requestOwnerAction(s32 action) {
  mOwnerAction = action;
  uEnemy* owner = getOwner();
  return owner && owner->requestAction(action);
}

void uEmIntel::move() {
  checkNewHit();
  const sFps* fps = sFps::get();
  updatePlayerRelations(fps ? fps->mDeltaSec : 0.0f);
}

void uEmIntel::checkNewHit() {
  uEnemy* enemy = getOwner();
  if (!enemy) return;
  DmgInfo merged;
  bool any = false;
  if (enemy->checkHit(nullptr) && enemy->mHit.getDmgInfo()) {
    merged = *enemy->mHit.getDmgInfo();
    any = true;
  }
  for (u32 i = 0; i < uEnemy::kSubPartNum; ++i) {
    uPawn* part = enemy->mpSubPart[i].get();
    if (!part || !part->mHit.getDmgInfo() || !enemy->checkHit(part)) continue;
    const DmgInfo& record = *part->mHit.getDmgInfo();
    if (any && record.DmgPoint <= merged.DmgPoint) continue;
    merged = record;
    merged.NodeNo = u8(record.NodeNo + kSubPartNodeStep * s32(i + 1));
    any = true;
  }
  if (!any) return;
  enemy->applyHit(&merged);
  if (enemy->mIsHit && !enemy->mIsHitMuteki) {
    onHitReaction(enemy);
    enemy->commitMutekiTimers();
  }
}

void uEmIntel::updatePlayerRelations(f32 step) {
  if (uEnemy* enemy = getOwner()) enemy->tickMutekiTimers(step);
}
