// The 0b parasite: a small enemy that leaps onto a player, clings to the
// player's body and drains life until the player shakes it off, a partner
// knocks it off, or it dies. It is placed like any enemy or comes out of a
// dying common humanoid. This file holds the unit: its fields, set-up, hit
// hooks, resource and action rows, the spawn from a host and its co-op record
// link. Its actions are in cEm0bAction.h.
#pragma once

#include <memory>

#include "game/pawn/enemy/uEnemy.h"

class cNetEm0b;

class uEm0b : public uEnemy {
  ZE_DTI_DECLARE(uEm0b)
public:
  static constexpr u32 kKindId = 0x03000b00;
  static constexpr u32 kResourceNum = 10;
  static constexpr u32 kActionNum = 29;
  static constexpr s16 kLife = 1000;
  static constexpr f32 kScale = 1.2f;
  // Action numbers the unit and its actions name.
  enum Action : s32 {
    kActWait = 0,
    kActWalk = 1,
    kActJumpDown = 8,
    kActJumpOver = 9,
    kActGetup = 10,
    kActCatch = 11,
    kActCatchHitFront = 12,
    kActCatchHitBack = 13,
    kActCatchLoopFront = 14,
    kActCatchLoopBack = 15,
    kActCatchEndFront = 16,
    kActCatchEndBack = 17,
    kActDieCatchBomb = 18,
    kActDmgS = 19,
    kActDmgBlown = 20,
    kActDmgBlownBack = 21,
    kActKnockedOffFront = 22,
    kActKnockedOffBack = 23,
    kActDie = 24,
    kActDieBomb = 25,
    kActDieFreeze = 26,
    kActDieInvalid = 27,
    kActAppear = 28,
  };
  // State flag bits (uEnemy::mStateFlag): dying (the scale is left alone),
  // frozen.
  static constexpr u32 kStateDying = 0x1, kStateFrozen = 0x2;

  uEm0b();
  ~uEm0b() override;

  // Set-up after the resources are requested: rows, intel, scale and nodes,
  // then Wait (drawn) or Appear (hidden) by the appear type.
  void init() override;
  // Releases the actions and the sync object.
  void destroy() override;
  const ResourceRow* getResourceTable() override;
  u32 getResourceCount() override { return kResourceNum; }
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActionNum; }
  // The base's, then the scale: 1.0 while latched on (12-15), 1.2 otherwise;
  // left alone while dying.
  void afterAction() override;
  // The hit pass's points: a burst or a shock kind marks the attack's result
  // 2; a heavy blow (second attribute 0x8000) counts six times, result 1.
  void onDamage(s32& points, cHitTree::Node* damageNode, cUnit* attackingUnit) override;
  static void adjustDamage(s32& damage, u32 attribute1, u32 attribute2, s32* result);
  void playHitSe(const DmgInfo* record, uPawn* hitUnit) override;
  // The hit sound for a weapon category and a player's attack number; -1 for none.
  static s32 selectHitSe(u32 category, bool byPlayer, s32 attackNo);
  // The same rule over another parasite's own four player attacks (the 0c's).
  static s32 selectHitSe(u32 category, bool byPlayer, s32 attackNo, const s32 (&playerAttacks)[4]);
  // Records the damage kind for the intel; always false.
  bool onHit(DmgInfo* record) override;
  u32 writeNet(u8* out, u32 size) override;
  bool readNet(const u8* data, u32 size) override;

  // A 0b in a dying host's place (the host's angles, its position when
  // finite, its placement link and work id + 1); null without a host or
  // when none can be made.
  static uEm0b* spawnFromHost(uEnemy* host);
  // a clamped into the closed interval spanned by b and c, in either order.
  static f32 clampToRange(f32 a, f32 b, f32 c);

  s32 mAppearType = 0;  // 0 present from the start; else enters (4: out of the ground)
  s32 mpGrabEffect = 0;  // effect handle while latched on, 0 none
  f32 mWalkBlend = 0;    // steering blend of the walk, -1 to 1
  std::unique_ptr<cNetEm0b> mpNet;

private:
  void applyScale(f32 scale);
};
