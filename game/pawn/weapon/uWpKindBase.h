// What a per-id weapon class derives from: its table parent, or for a few
// ids a class of that parent with behaviour of its own (the projectile kinds
// with their constructor rows; the enemy guns 0x168 and 0x16A with their
// shots). The weapon table names the parent; this picks the class.
#pragma once

#include "game/pawn/weapon/uWpShellKind.h"

// 0x168: the enemy's shock gun keeps its shot's result and hides its part 2.
class uWpShotKeeper : public uWeapon {
public:
  static constexpr u32 kHiddenPart = 2;
  s32 fireFromPawn(const ZeVector3& origin, const ZeVector3& target, s32 result, s32 argument) override;
  s32 mShotResult = 0;
};

// 0x16A: the enemy's hand gun fans its shots: spread indexes 0-6 in turn, the
// narrow ones 7-13 at long range.
class uWpSpreadShooter : public uWeapon {
public:
  static constexpr u32 kSpreadTurns = 7;
  static constexpr f32 kLongRange = 2000.0f;
  // The aimed shot its holder's actions ask for: origin, direction, target
  // point and two values the shot does not read.
  void useAtPointAimed(const ZeVector3& origin, const ZeVector3& direction, const ZeVector3& target, f32, f32);
  u32 mShotCount = 0;
};

// 0x176: the enemy's machine gun throws its own shot from a point along a
// direction the holder gives, unless its holder is of the family that fires
// it the common way.
class uWpThrower : public uWeapon {
public:
  static constexpr u32 kShotId = 0x186;
  static constexpr s32 kShotAttackBase = 0x190000;
  s32 fireFromPawn(const ZeVector3& point, const ZeVector3& vec, s32 result, s32 param) override;
  // The holder family that fires the common shot (null: none does); set by
  // the enemies that hold the gun.
  const ZeDTI* mpThrowFamily = nullptr;
};

namespace wp_table {
template <class Parent, u32 Id>
struct KindBase {
  using type = Parent;
};
template <u32 Id>
struct KindBase<uWpShell, Id> {
  using type = uWpShellKind<Id>;
};
template <> struct KindBase<uWeapon, 0x168> { using type = uWpShotKeeper; };
template <> struct KindBase<uWeapon, 0x16a> { using type = uWpSpreadShooter; };
template <> struct KindBase<uWeapon, 0x176> { using type = uWpThrower; };
}  // namespace wp_table
