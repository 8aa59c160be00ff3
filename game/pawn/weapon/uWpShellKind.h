// The projectile kinds: one constructor row per projectile id (attack ids,
// speed, life, effects and the explosion switches over the projectile's
// defaults), and the few kinds that add behaviour: the rocket that swaps its
// effect resource when fired upgraded (0x144), the climbing missile that
// warns the players it passes (0x145), the flights that end when the main
// system asks (0x147, 0x148), the turning bolt (0x14A), the shell with a
// scheduled after-effect (0x14E), the shell that can be shot down (0x183) and
// the one whose flight node re-arms itself (0x184). Each per-id class of the
// weapon table with the projectile parent derives from uWpShellKind<id>.
#pragma once

#include "game/pawn/weapon/uWpShell.h"

class uScheduler;

namespace wp_shell_kind {

// Speed taken from the parameter record at construction.
enum Speed : u8 { kSpeedRow, kSpeedMissile, kSpeedBolt };
struct Row {
  u32 mId;
  s32 mAtk[uWpShell::kAttackNum];
  u8 mExplode;
  u8 mVisible;
  u8 mNodeFollow;
  Speed mSpeed;
  ZeVector3 mVelocity;
  f32 mLifeTime;
  s32 mExplodeSpecial;
  s32 mHitEffect[2];
  s32 mTrailEffect[2];
  f32 mEndWait;
  u32 mGroup2;
};
const Row* findRow(u32 id);
u32 getRowNum();
const Row* getRow(u32 n);

}  // namespace wp_shell_kind

// 0x144: without the upgrade its first common-effect resource is the one;
// upgraded, the second one with the other impact effects.
class uWpShellRocket : public uWpShell {
public:
  bool setResource(cResource* resource, s32 index) override;
  u8 mCommonEffectCount = 0;
};

// 0x145: climbs by the climb rate up to straight up, and warns each player it
// passes close behind, once.
class uWpShellMissile : public uWpShell {
public:
  static constexpr s32 kNoShooter = 255;
  void aliveStart() override;
  void moveActive() override;
  u8 mbWarned = 0;
  u8 mShooterSlot = kNoShooter;
};

// 0x147, 0x148: their flight ends at the next step once the main system
// raises its end-of-shots bit.
class uWpShellTimed : public uWpShell {
public:
  static constexpr u32 kStatusEndShots = 0x400;
  void move() override;
  u8 mbEnded = 0;
};

// 0x14A: turns slowly upward, up to 87 degrees.
class uWpShellBolt : public uWpShell {
public:
  void moveActive() override;
};

// 0x14E: after the explosion its schedule, when it has one, ends the burn-out.
class uWpShellScheduled : public uWpShell {
public:
  ~uWpShellScheduled() override;
  void moveActive() override;
  cUnitRef<uScheduler> mpScheduler;
  u8 mSchedulerStep = 0;
};

// 0x183: its damage nodes stay on, so shots can strike it.
class uWpShellTarget : public uWpShell {
public:
  void moveActive() override;
};

// 0x184: its flight node re-arms after each contact.
class uWpShellRearm : public uWpShell {
public:
  static constexpr u32 kValueRearm = 0xFFFF0DAFu;
  void moveActive() override;
};

namespace wp_shell_kind {
template <u32 Id>
struct Behaviour {
  using type = uWpShell;
};
template <> struct Behaviour<0x144> { using type = uWpShellRocket; };
template <> struct Behaviour<0x145> { using type = uWpShellMissile; };
template <> struct Behaviour<0x147> { using type = uWpShellTimed; };
template <> struct Behaviour<0x148> { using type = uWpShellTimed; };
template <> struct Behaviour<0x14A> { using type = uWpShellBolt; };
template <> struct Behaviour<0x14E> { using type = uWpShellScheduled; };
template <> struct Behaviour<0x183> { using type = uWpShellTarget; };
template <> struct Behaviour<0x184> { using type = uWpShellRearm; };
}  // namespace wp_shell_kind

// The constructor row of the id over the projectile's defaults (ids without
// a row keep them), then the per-id class's own constructor.
template <u32 Id>
class uWpShellKind : public wp_shell_kind::Behaviour<Id>::type {
public:
  uWpShellKind() { this->applyKind(Id); }
};
