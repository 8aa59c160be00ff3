// The belt line's unbind zone: bound players and bound humanoid enemies in
// it go back to their idle action.
#include "game/object/belt/uOmS307_Unbind.h"

#include "core/unit/sUnit.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/pawn/player/uPlayer.h"

// Once per move the zone's result bits are read, and bound players and enemies found inside are
// sent to action 0. The zone pointer may be null, which turns the freeing off, and the destructor
// removes the zone.
ZE_DTI_DEFINE_NOINSTANCE(uOmS307_Unbind, uObjModel, 0, 0)

uOmS307_Unbind::~uOmS307_Unbind() { removeUnbindZone(); }

void uOmS307_Unbind::removeUnbindZone() {
  // Clearing the pointer after the removal keeps unbindInZone, which returns on null, from reading
  // a removed zone.
  removeZone(mpUnbindZone);
  mpUnbindZone = nullptr;
}

void uOmS307_Unbind::update() {
  uObjModel::update();
  setAngleY(mYaw);
}

void uOmS307_Unbind::moveObject() {
  uObjModel::moveObject();
  unbindInZone();
}

void uOmS307_Unbind::unbindInZone() {
  cAreaHit* zone = mpUnbindZone;
  if (!zone) return;
  // The result bits only gate the loops; each unit still has to pass isUnitInside itself.
  if (zone->mResult & cAreaHit::kFlagPlayer)
    if (sPlayer* players = sPlayer::get())
      for (s32 n = 0; n < 4; ++n) {
        uPlayer* p = players->getPlayer(n);
        if (p && (p->mStatus & kPlayerBound) && zone->isUnitInside(p)) p->requestAction(0, 0, nullptr, -1, 0);
      }
  if (!(zone->mResult & cAreaHit::kFlagEnemy)) return;
  sUnit* units = sUnit::get();
  for (u32 line = 0; units && line < sUnit::kLineNum; ++line) {
    sUnit::MoveLine* moveLine = units->getLine(line);
    for (cUnit* unit = moveLine ? moveLine->getTop() : nullptr; unit; unit = unit->mpNext) {
      uEm10* enemy = unit->isAlive() ? unit->castTo<uEm10>() : nullptr;
      // Both ends count: actions 153 and 156 are freed, 152 and 157 are left alone.
      if (enemy && enemy->mActionNo >= kEnemyBoundFirst && enemy->mActionNo <= kEnemyBoundLast &&
          zone->isUnitInside(enemy))
        enemy->requestAction(0, 0, nullptr, -1, 0);
    }
  }
}
