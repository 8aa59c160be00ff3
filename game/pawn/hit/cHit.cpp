// The attacker-root rule of the damage record.
#include "game/pawn/hit/cHit.h"

#include "core/unit/uCoord.h"
#include "game/pawn/uPlayer.h"
#include "game/pawn/uWpShellCommon.h"

namespace cHitRoot {

bool isLive(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateInit || unit->getState() == cUnit::kStateActive);
}

bool isPlayerUnit(uCoord* unit) {
  return (unit->getDTI()->getId() >> 24) == 1 || unit->castTo<uPlayer>() != nullptr;
}

}  // namespace cHitRoot

uCoord* cHit::getAttackerRoot(const DmgInfo* record) {
  cUnit* attacker = record ? record->mpAttacker.get() : nullptr;
  if (!cHitRoot::isLive(attacker)) return nullptr;
  uCoord* unit = attacker->castTo<uCoord>();
  if (!unit) return nullptr;
  // A shell climbs to the top of its chain whatever it meets on the way; any
  // other attacker stops at the first player.
  const bool shell = unit->castTo<uWpShellCommon>() || unit->castTo<uWpShell>();
  for (s32 step = 0; step < kRootStepMax; ++step) {
    if (!shell && cHitRoot::isPlayerUnit(unit)) break;
    uCoord* parent = unit->getParent();
    if (!cHitRoot::isLive(parent)) break;
    unit = parent;
  }
  return unit;
}
