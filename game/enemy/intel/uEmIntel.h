// The enemy's intelligence unit: it sits on its own move line and moves
// before its enemy. This form carries what the enemy base uses of it: the
// authority (whether this machine drives the enemy), the target player, the
// think state the co-op hand-over resets, the owner-action request, the hit
// notification of the kinds, and the per-frame hit step that applies the
// enemy's damage records.
#pragma once

#include "core/unit/cUnit.h"
#include "core/unit/cUnitHandle.h"

class uEnemy;
class uPawn;
struct DmgInfo;

class uEmIntel : public cUnit {
  ZE_DTI_DECLARE(uEmIntel)
public:
  enum Authority : s32 { kAuthorityHere = 1, kAuthorityElsewhere = 2 };
  // Unit flag: owned by a controller (the enemy clears it before the kill).
  static constexpr u32 kFlagOwned = 0x2000;

  uEmIntel() = default;
  void move() override;

  void setOwner(uEnemy* owner);
  uEnemy* getOwner() const;
  // The target player's number, -1 while the target is no player.
  s32 getTargetPlayerNo() const;
  // The co-op hand-over: think state back to its start, the player as target.
  void resetThink(uPawn* player);
  // Asks the owner for an action on this machine's behalf.
  bool requestOwnerAction(s32 action);
  // The hit notification: empty here, the kinds' intelligences react.
  virtual void onEnemyHit(uEnemy* enemy, const DmgInfo* record) {}
  // The reaction of the kinds to an applied hit.
  virtual void onHitReaction(uEnemy* enemy) {}
  // The per-frame hit step: asks checkHit for the enemy and its sub-parts,
  // merges the passing records (highest points; a sub-part's node number
  // moves up by 60 per sub-part), applies the merged record and, when it
  // landed outside hit invincibility, reacts and commits the timers.
  void checkNewHit();
  // The per-frame player step: counts the invincibility timers down.
  void updatePlayerRelations(f32 step);

  s32 mAuthority = kAuthorityHere;
  cUnitRef<uPawn> mpTarget;
  s32 mThinkState[2] = {};
  s32 mThinkWord = 0;
  s32 mOwnerAction = -1;

private:
  cUnitHandle mpOwner;
};
