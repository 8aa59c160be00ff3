// What a cover spot (a crouch spot or a wall spot) keeps of its users: the
// kinds of user it gives cover to (the placement's "UseTarget"), whether
// anybody holds it, and its squared distance to each player, renewed every
// frame.
#pragma once

#include "core/ZeTypes.h"

struct ZeVector3;
class AreaHitShape;

struct cCoverSpot {
  static constexpr u8 kUserAll = 0x1, kUserEnemy = 0x2, kUserPad = 0x4, kUserComputer = 0x8;
  // The kind enemy intelligence asks for.
  static constexpr u32 kKindEnemy = kUserEnemy;
  // The free byte when the mask shares a bit with the user kinds, else 0.
  u8 getCoverValue(u32 mask) const { return (mask & mUsers) ? mbFree : 0; }
  // The squared distance from the spot to each player slot 0-3 (-1 for an
  // empty slot), as the spot's move last measured it.
  static constexpr s32 kSlotNum = 4;
  void renewDistances(const ZeVector3& spot);
  f32 getPlayerDistSq(s32 slot) const { return slot >= 0 && slot < kSlotNum ? mPlDistSq[slot] : -1.0f; }
  // Whether player n may use a spot at `spot` facing `facing` whose user
  // kinds are `users` (0x1 every player, 0x4 players on a pad or over the
  // network, 0x8 computer partners): false when player n does not exist or
  // its kind is not accepted. A computer partner's cover request must fit
  // too: with its threat point the point lies within the request's
  // half-angle of the spot's back (its facing turned by pi), seen from the
  // spot; else the request's angle turned by pi lies within the half-angle
  // of the spot's back.
  static bool isUsableBy(s32 n, u8 users, const ZeVector3& spot, f32 facing);
  // Whether a player of that control kind may take a spot's prompt: a pad
  // player with 0x4, a computer partner with 0x8; with `network`, a player
  // driven over the network counts as a pad player (it may stand in the
  // way, never take the prompt).
  static bool acceptsControl(s32 controlKind, u8 users, bool network);
  // The prompt's nearest-player rule for player n (accepted already) at the
  // spot's place `place`: refused when another player stands within
  // kBlockRadius of it and within pi/2 of `yaw` seen from `blockFrom`
  // (somebody occupies the place), or when an accepted other player is
  // nearer to it, or as near with a lower number.
  static constexpr f32 kBlockRadius = 60.0f;
  static bool isNearestUser(s32 n, u8 users, const ZeVector3& place, const ZeVector3& blockFrom, f32 yaw);
  // A spot's zone is its placement's rotated box; any other shape (or none)
  // builds no zone.
  static bool isZoneShape(const AreaHitShape* shape);
  u8 mUsers = kUserPad;
  u8 mbFree = 1;  // nobody holds the spot
  f32 mPlDistSq[kSlotNum] = {-1.0f, -1.0f, -1.0f, -1.0f};
};
