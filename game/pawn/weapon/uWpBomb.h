// The thrown-bomb kind: grenades and their kin. A bomb never fires and never
// fades near the camera. Loose (thrown), its fuse runs; some ids explode
// early on contact or landing. The explosion switches on up to four attack
// nodes of its own hit set, pushes loose physics objects, makes ground or
// air effects and the thrower's sound, then the bomb lingers and goes.
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class uWpBomb : public uWeapon {
  ZE_DTI_DECLARE(uWpBomb)
public:
  static constexpr u32 kBlastNodeNum = 4;
  static constexpr s32 kNoNode = -1;
  // Request byte bit 0: the explosion.
  static constexpr u8 kRequestExplode = 0x1;
  // The player's status bit of a blast it caused.
  static constexpr u32 kPlayerStatusBlast = 0x1000000u;
  // Blast nodes of a landed bomb stand this far above it.
  static constexpr f32 kLandedNodeRaise = 30.0f;
  // The ground probe: from this far above the bomb down to the probe depth.
  static constexpr f32 kProbeLift = 20.0f, kProbeDepth = -100000.0f;
  static constexpr u32 kProbeAttrMask = 0x3FFFEF00u, kProbeKind = 2;
  // Surface bits the probes and the flight pass on.
  static constexpr u32 kSurfaceNoBurn = 0x80000u, kSurfaceSecond = 0x400u;

  uWpBomb();

  void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) override {}
  // Every view keeps the bomb fully shown.
  void updateViewFade() override;
  void moveActive() override;

  // The constructor values of an id: fuse, the four nodes' HIT_PARAM entries
  // (kNoNode unused) and values, and the contact bits that explode it.
  void setBlast(f32 fuse, s32 e0, s32 e1, s32 e2, s32 e3, u32 v0, u32 v1, u32 v2, u32 v3, u32 contactMask);

  // Shared with the mines: a live node 3 of some size pushes loose physics
  // objects in its radius (queued for the next physics frame); the player
  // who owns the blast gets its status bit and position.
  static void queueBlastPush(uWeapon* weapon);
  static void markPlayerBlast(uPlayer* player, const ZeVector3& at);
  // The player at the root of the unit's owners (null for none).
  static uPlayer* getRootPlayer(uWeapon* weapon);

  f32 mFuseTimer = 0.0f;
  f32 mLingerTimer = 0.0f;
  f32 mFuseLength = 0.0f;
  u32 mSpare = 0;
  f32 mLingerLength = 1.0f;
  f32 mElapsed = 0.0f;
  u8 mbExploded = 0;
  u8 mSpareByte = 0;
  u8 mbBlastActive = 1;
  u8 mbLooseSeen = 0;    // the first loose frame has set the push-out node
  u8 mSurface[2] = {};  // from the probes: 0 a surface that does not burn, 1 the second kind
  s32 mHitParam[kBlastNodeNum] = {kNoNode, kNoNode, kNoNode, kNoNode};  // HIT_PARAM entries
  u32 mAttack[kBlastNodeNum] = {};
  u32 mContactExplodeMask = 0;

protected:
  // The explosion's steps (moveActive runs them once, on the request).
  void explode();
  bool probeGround(f32 threshold, ZeVector3* hitPoint, u32* surface);
  void spawnByIdHere(u32 number);
  bool landedWithContact(u32 bits) const;
};
