// Gun attacks of the common humanoid enemy: turning to aim, the aimed rifle
// burst, the sweeping machine-gun burst, the heavy shot, warning shots, the
// crouched shot, reloads, the scripted machine-gun demonstration, taking out
// and lighting the held weapon, peeping from cover and the mounted gun's
// seat. The action decides when to fire and where; the held weapon makes the
// shot. Moves and ends in cEm10ActAtkGun.cpp.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/em10/cEm10ActDmg.h"

class uWpGunEmp;

namespace em10_gunemp {
// The mounted burst's scatter offsets, by shot count mod 15 (row 14: none).
const ZeVector3& getScatterRow(u32 shotCount);
// The burst's aim over a target dy above the enemy: +70 from 250 up, +10
// below that, -70 under -400, -10 from -400 to under -250.
ZeVector3 raiseShotAim(ZeVector3 aim, f32 enemyY);
// The gun's yaw a turn toward `desired` gives, at most `step`, in the arc.
f32 turnGunYaw(f32 gunYaw, f32 desired, f32 step, f32 centre, f32 halfWidth);
}  // namespace em10_gunemp

namespace em10 {
// Shots per rifle burst by the target player's damage level 0-10; a level
// outside is clamped.
constexpr s32 kBurstLevelNum = 11;
s32 getBurstLength(s32 level);
// The machine gun's scatter offsets, by shot count mod 15 (row 14: none).
constexpr u32 kScatterRowNum = 15;
const ZeVector3& getScatterRow(u32 shotCount);
// Weapon actions the gun attacks ask for.
enum : s32 { kWpActWait = 5, kWpActReady = 8, kWpActLower = 9, kWpActFire = 10 };
// Voice lines: opening fire, stopping.
enum : s32 { kVoiceOpenFire = 19, kVoiceStopFire = 20 };
// Motion types of the enemy's motion set: aim, shot.
enum : s32 { kBaseMotionAim = 61, kBaseMotionShot = 63 };
}  // namespace em10

// The shared steps of the firearm actions.
class cEm10ActGun : public cEm10Action {
public:
  // The enemy's position (joint -1).
  ZeVector3 getEnemyPos() const;
  // pitch = atan2(rise, horizontal distance) clamped to [-1, 1], times the
  // factor, into the enemy's aim with the rate 0.9.
  void aimAt(const ZeVector3& from, const ZeVector3& point, f32 factor);
  bool isWithinDestDir(f32 range) const;
  void turn(f32 rate, s32 jitter) { turnToTargetYaw(mpEnemy, rate, jitter); }
  void fireFromPawn(const ZeVector3& direction);
  // The manned gun turns toward `aim` by at most `rate` radians a second of
  // the target's time, held in its arc (cEm10ActGunEmp.cpp).
  void turnMountedGun(uWpGunEmp* gun, const ZeVector3& aim, f32 rate);
};

class cEm10ActAtkGunEmpRideOff : public cEm10Action {
  GW_EM10_ACTION_BODY(60, cEm10ActAtkGunEmpRideOff)
  void start() override;
  void move() override { hasEnemy() ? finishAtMotionEnd() : void(); }
};
GW_EM10_FINISH_AT_ONCE_CLASS(66, cEm10ActAtkGunShotSG)

class cEm10ActAtkGunEmpRide : public cEm10Action {
  GW_EM10_ACTION_BODY(59, cEm10ActAtkGunEmpRide)
  void start() override;
  // Walks to 100 behind the gun and takes the handles (cEm10ActGunEmp.cpp).
  void move() override;
  // The enemy stays seated on the mounted gun between its gun actions.
  void end() override;
  static constexpr u32 kSeatMotion = 3983;  // list 15, taken from the gun
};

class cEm10ActAtkGunAimStartMG : public cEm10ActGun {
  GW_EM10_ACTION_BODY(63, cEm10ActAtkGunAimStartMG)
  void start() override;
  void move() override;
};
class cEm10ActAtkGunAim : public cEm10ActGun {
  GW_EM10_ACTION_BODY(64, cEm10ActAtkGunAim)
  void start() override;
  void move() override;
};

// The rifle burst: a pause, n shots, a pause, n more, then it stops.
class cEm10ActAtkGunShot : public cEm10ActGun {
  GW_EM10_ACTION_BODY(65, cEm10ActAtkGunShot)
  void start() override;
  void move() override;
  // Where the burst aims this frame.
  ZeVector3 getAimPoint(const uPlayer* target) const;
  s32 mShotCount = 0;
  s32 mUnused = 0;
  f32 mPauseTimer = 0;
  f32 mPauseLimit = 0;

private:
  void moveStep(uPlayer* target, const ZeVector3& aim);
};

// The sweeping machine-gun burst on the six-motion aim grid.
class cEm10ActAtkGunShotGG : public cEm10ActGun {
  GW_EM10_ACTION_BODY(67, cEm10ActAtkGunShotGG)
  void start() override;
  void move() override;
  void end() override;
  static constexpr s32 kGridNum = 6;
  static const s32 kGridMotion[kGridNum];
  static constexpr f32 kSpinUp = 1.5f, kBurstTime = 3.5f, kTurnRate = 1.3962634f;
  void playGrid(f32 blend);
  s32 mShotCount = 0;
  f32 mPitchBlend = 0;
  f32 mYawBlend = 0;
  f32 mTimer = 0;
  f32 mSoundTimer = 0;

private:
  // yawOffset: the enemy's yaw less the barrel's.
  void blendGrid(const ZeVector3& point, const ZeVector3& enemyPos, f32 yawOffset);
};

class cEm10ActAtkGunShotRR : public cEm10ActGun {
  GW_EM10_ACTION_BODY(68, cEm10ActAtkGunShotRR)
  void start() override;
  void move() override;
  static constexpr f32 kFireFrame = 147.0f;
  s32 mShotCount = 0;
};

class cEm10ActAtkGunReload : public cEm10ActGun {
  GW_EM10_ACTION_BODY(69, cEm10ActAtkGunReload)
  void start() override;
  void move() override;
  void end() override;
  static constexpr f32 kLoadedFrame = 200.0f;
  static void moveReload(cEm10ActGun* action, bool partTest);
};
class cEm10ActAtkSitGunReload : public cEm10ActGun {
  GW_EM10_ACTION_BODY(78, cEm10ActAtkSitGunReload)
  void start() override;
  void move() override { cEm10ActAtkGunReload::moveReload(this, false); }
  void end() override { requestWeaponAction(em10::kWpActWait); }
};
class cEm10ActAtkBowReload : public cEm10ActGun {
  GW_EM10_ACTION_BODY(58, cEm10ActAtkBowReload)
  void start() override;
  void move() override;
  void end() override { requestWeaponAction(em10::kWpActWait); }
};

// Warning shots: a lead-in, a firing motion with a shot every 6 frames, a
// closing motion.
class cEm10ActWarnShot : public cEm10ActGun {
public:
  void start() override;
  void move() override;
  virtual s32 getFireMotion() const = 0;
  static constexpr f32 kShotFrames = 6.0f;
  f32 mNextShotFrame = 0;
};
class cEm10ActAtkGunWarnShot : public cEm10ActWarnShot {
  GW_EM10_ACTION_BODY(70, cEm10ActAtkGunWarnShot)
  s32 getFireMotion() const override { return 49; }
};
class cEm10ActAtkGunWarnShotL : public cEm10ActWarnShot {
  GW_EM10_ACTION_BODY(71, cEm10ActAtkGunWarnShotL)
  s32 getFireMotion() const override { return 52; }
};
class cEm10ActAtkGunWarnShotR : public cEm10ActWarnShot {
  GW_EM10_ACTION_BODY(72, cEm10ActAtkGunWarnShotR)
  s32 getFireMotion() const override { return 55; }
};

// Peeping from cover: three motions on list 9.
class cEm10ActPeep : public cEm10Action {
public:
  // The lead-in motion, the one before the first.
  void start() override;
  void move() override;
  virtual s32 getFirstMotion() const = 0;
  // The side peeps go on past frame 75; the front one at motion end.
  virtual bool isSide() const { return true; }
  static constexpr f32 kSideFrame = 75.0f;
};
class cEm10ActAtkGunPeep : public cEm10ActPeep {
  GW_EM10_ACTION_BODY(73, cEm10ActAtkGunPeep)
  s32 getFirstMotion() const override { return 58; }
  bool isSide() const override { return false; }
};
class cEm10ActAtkGunPeepL : public cEm10ActPeep {
  GW_EM10_ACTION_BODY(74, cEm10ActAtkGunPeepL)
  s32 getFirstMotion() const override { return 61; }
};
class cEm10ActAtkGunPeepR : public cEm10ActPeep {
  GW_EM10_ACTION_BODY(75, cEm10ActAtkGunPeepR)
  s32 getFirstMotion() const override { return 64; }
};

class cEm10ActAtkSitGunAim : public cEm10ActGun {
  GW_EM10_ACTION_BODY(76, cEm10ActAtkSitGunAim)
  void start() override;
  void move() override;
};
class cEm10ActAtkSitGunShot : public cEm10ActGun {
  GW_EM10_ACTION_BODY(77, cEm10ActAtkSitGunShot)
  void start() override;
  void move() override;
  static constexpr s32 kShotMax = 15;
  s32 mShotCount = 0;
  f32 mSmoothPitch = 0;
};

class cEm10ActDemoGatling : public cEm10ActGun {
  GW_EM10_ACTION_BODY(21, cEm10ActDemoGatling)
  void start() override;
  void move() override;
  void end() override;
  static constexpr f32 kStopFrame = 180.0f;
  f32 mNextShotFrame = 0;
  u8 mbTrigger = 0;
};

class cEm10ActTakeWeapon : public cEm10ActGun {
  GW_EM10_ACTION_BODY(41, cEm10ActTakeWeapon)
  void start() override;
  void move() override;
};
class cEm10ActIgniteWeapon : public cEm10ActGun {
  GW_EM10_ACTION_BODY(42, cEm10ActIgniteWeapon)
  void start() override;
  void move() override;
};

// ---- The mounted gun's loops.

class cEm10ActAtkGunEmpWait : public cEm10ActGun {
  GW_EM10_ACTION_BODY(61, cEm10ActAtkGunEmpWait)
  void start() override;
  void move() override;
  static constexpr f32 kWaitTurnRate = 0.61086524f;  // 35 degrees a second
  u32 mLoopCount = 0;
};
// A shot every 4 frames once the barrel is at speed, 12 loops; the end
// releases the trigger however the burst stops.
class cEm10ActAtkGunEmpShot : public cEm10ActGun {
  GW_EM10_ACTION_BODY(62, cEm10ActAtkGunEmpShot)
  void start() override;
  void move() override;
  void end() override;
  static constexpr f32 kShotTurnRate = 0.34906587f;  // 20 degrees a second
  u32 mLoopCount = 0;
  f32 mShotTimer = 0;
  u32 mShotIndex = 0;
};

// ---- Bowgun and bow.

namespace em10 {
// Speeds of the bowgun's bolt: aimed, and leading the target.
constexpr f32 kBoltSpeed = 2300.0f, kBoltSpeedLead = 3600.0f;
// The line of fire: the muzzle segment's length and the stage mask.
constexpr f32 kMuzzleReach = 500.0f;
constexpr u32 kLineOfFireMask = 0x3fffff00;
// Where a bow aims: the target, or the point kMinBowReach away in its
// direction when the target is nearer.
constexpr f32 kMinBowReach = 500.0f;
ZeVector3 getBowAimPoint(const ZeVector3& from, const ZeVector3& target);
// The bow's pitch: the aim pitch lifted by the arc, 0.5 x min(1, d / 1000).
f32 getBowPitch(f32 pitch, f32 horizontalDist);
// Arrows in a volley against a target of the level.
u32 getVolleyLength(s32 level);
// The aim point at a player riding a vehicle enemy: the vehicle's goal
// position when `from` lies within 90 degrees of the vehicle's rear, else
// `aim` (also for a player on foot).
ZeVector3 getVehicleAimPoint(const ZeVector3& from, const uPlayer* target, const ZeVector3& aim);
}  // namespace em10

class cEm10ActAtkBowgun : public cEm10ActGun {
  GW_EM10_ACTION_BODY(56, cEm10ActAtkBowgun)
  void start() override;
  void move() override;
  // Turn rates: aimed, leading while a jeep is about, leading otherwise.
  static constexpr f32 kTurnAimed = 50, kTurnLeadJeep = 10, kTurnLead = 450;
  // A target of this level or more may be shot from this frame of the aim.
  static constexpr s32 kEarlyLevel = 7;
  static constexpr f32 kEarlyFrame = 60.0f;
  // The muzzle segment (500 along the weapon's Z) meets neither stage nor objects.
  bool isLineOfFireClear() const;

private:
  void aimBowgun(uPlayer* target, bool leading);
};
class cEm10ActAtkBow : public cEm10ActGun {
  GW_EM10_ACTION_BODY(57, cEm10ActAtkBow)
  void start() override;
  void move() override;
  static constexpr f32 kLayerSpeed = 1.5f;
  static constexpr u32 kVolleyBit = 0x20;  // think attribute bit 5
  u32 mShotCount = 0;
};

// ---- Butt strike and grenades.

namespace em10 {
// Grenade items: the smoke and the frag (category 7).
constexpr u32 kGrenadeKeyAlt = 0x7016d, kGrenadeKey = 0x7016e;
// Weapon kind whose throw keeps its full reach and marks the throw.
constexpr s32 kWepTypeFullReach = 15;
// Throw reach: standing 450..3100, kneeling up to 1700; both x 0.65 unless
// the throw keeps its full reach.
constexpr f32 kThrowMin = 450.0f, kThrowMax = 3100.0f, kThrowMaxKneel = 1700.0f, kThrowShort = 0.65f;
constexpr f32 kThrowAngle = 0.5235988f;
// The throw's reach toward a point `dist` away.
f32 getThrowReach(f32 dist, bool kneeling, bool fullReach);
// The landing point: `reach` from `from` toward `aim`, scattered by the
// unit's seed, read as a signed word: x by (s mod 11 - 5) x 10, z by
// ((s >> 3) mod 11 - 5) x 10.
ZeVector3 getThrowLanding(const ZeVector3& from, const ZeVector3& aim, f32 reach, u32 seed);
// The throw parameters the enemy hands its grenades and fire bottles, and
// its dynamite (the items' own values; their flight does not read them).
constexpr ZeVector3 kThrowParam{0, 27, 2500}, kThrowParamCharge{0, 27, 1200};
// Sets a grenade's start request: its fuse runs from its next step. False,
// nothing set, for any other item.
bool armGrenade(uWeapon* item);
}  // namespace em10

class cEm10ActAtkGunBlow : public cEm10ActGun {
  GW_EM10_ACTION_BODY(79, cEm10ActAtkGunBlow)
  void start() override;
  void move() override;
  // The strike's node on the weapon, its HIT_PARAM entries (uEm23, others),
  // and the family's attack value: the four player bits.
  static constexpr u32 kStrikeNode = 1, kStrikeValue = 15;
  static constexpr s32 kHitParamEm23 = 0x10022, kHitParam = 0x10004;
  static constexpr s32 kSeStrike = 20;
  u8 mbHitLanded = 0;
};
// The grenade thrown while holding a gun: made in the hand at the item
// event, thrown in the attack window.
class cEm10ActGrenade : public cEm10ActGun {
public:
  void move() override;
  virtual bool isKneeling() const = 0;
};
class cEm10ActAtkGunBomb : public cEm10ActGrenade {
  GW_EM10_ACTION_BODY(80, cEm10ActAtkGunBomb)
  void start() override;
  // An unthrown grenade goes with the action.
  void end() override;
  bool isKneeling() const override { return false; }
};
class cEm10ActAtkGunBombSit : public cEm10ActGrenade {
  GW_EM10_ACTION_BODY(81, cEm10ActAtkGunBombSit)
  void start() override;
  void end() override;  // as the grenade from cover
  bool isKneeling() const override { return true; }
};
class cEm10ActAtkGunBombPeepL : public cEm10Action {
  GW_EM10_ACTION_BODY(82, cEm10ActAtkGunBombPeepL)
  void start() override;
  void move() override;  // cEm10ActAtkThrow.cpp
  void end() override;
};
class cEm10ActAtkGunBombPeepR : public cEm10Action {
  GW_EM10_ACTION_BODY(83, cEm10ActAtkGunBombPeepR)
  void start() override;
  void move() override;  // cEm10ActAtkThrow.cpp
  void end() override;
};
