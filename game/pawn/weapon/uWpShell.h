// The projectile kind: rockets, grenades, mounted-gun shells and the missiles
// and bolts enemies fire or throw. A projectile is a weapon unit of its own:
// the firing weapon creates it through the item system, places it at its
// muzzle and announces it to the peer; from then on it flies by its own
// velocity and an inherited drift, keeps its flight attack nodes on the path
// it swept, tests that path against the stage and, on impact, makes its
// effects, sounds and explosion, burns out and asks for its removal.
// Sources: uWpShell.cpp (record, construction, resources, removal),
// uWpShellLaunch.cpp (muzzle launch, placement, network registration),
// uWpShellFlight.cpp (flight step), uWpShellImpact.cpp (impact).
#pragma once

#include "game/pawn/weapon/uWeapon.h"

class sNoxCollision;

class uWpShell : public uWeapon {
  ZE_DTI_DECLARE(uWpShell)
public:
  // The item step byte's stages.
  enum Stage : u8 { kStageFlight, kStageBurnOut, kStageRemoval };
  // Sound classes by id: silent, loud (a loop while flying; a shot sets it
  // off), plain.
  enum ShellClass : u8 { kClassSilent, kClassLoud, kClassPlain };
  // Pawn status byte: the impact request, a projectile deflected by its target.
  static constexpr u8 kStatusImpact = 0x1, kStatusDeflected = 0x10;
  // Flight-loop sound steps.
  enum LoopSe : u8 { kLoopStart = 0, kLoopPlaying = 1, kLoopStopped = 2, kLoopDone = 10 };
  static constexpr s32 kNoEffect = 255;
  static constexpr s32 kNoAttack = -1;
  static constexpr u32 kAttackNum = 6;
  // Attack nodes: 0-3 the explosion, 4 and 5 the flight.
  static constexpr u32 kNodeFlightA = 4, kNodeFlightB = 5;
  // Joints of the firing weapon: the muzzle, the hand release point, the tip.
  static constexpr s32 kJointMuzzle = 100, kJointRelease = 101, kJointTip = 103;
  // Stage masks of the flight's wall test: the plain one, and the one of
  // nodes whose hit record asks for the wider test.
  static constexpr u32 kMaskWall = 0x80005400u, kMaskWallWide = 0x80005800u;
  static constexpr u32 kHitRecordWide = 0x80000u;

  uWpShell();
  ~uWpShell() override;

  // ---- Operations it overrides.
  void move() override;
  void preDelete() override;
  bool setResource(cResource* resource, s32 index) override;
  void aliveStart() override;
  void moveActive() override;

  // ---- Other operations.
  // Setting it also points the velocity one unit along the nose, so the
  // next flight step is the impact where the projectile stands.
  void setDetonate(u8 flag);
  static ShellClass getShellClass(u32 id);
  static bool isSecondSoundSet(u32 id);
  u32 getShellId() const { return (getKindId() >> 8) & 0xFFFFu; }
  // The item's step byte (byte 2 of the routine word).
  u8 getStep() const { return u8(mRno >> 16); }
  void setStep(u8 step) { mRno = (mRno & ~0xFF0000u) | u32(step) << 16; }
  // The flight ray: the segment, pushed 15 on when asked (and longer than
  // the smallest step), with its owner and value.
  void setRay(const ZeVector3& from, const ZeVector3& to, cUnit* owner, s32 value, bool extend);
  // The end pushed 15 past `to` along the segment (unchanged for a segment
  // shorter than the smallest step): where a hit's ray reaches.
  static ZeVector3 reachPast(const ZeVector3& from, const ZeVector3& to);
  // What every release of a shot from its weapon ends with: free of any
  // parent, not drawn, no longer held by its maker, owned by the weapon.
  static void releaseShot(uWeapon* weapon, uWeapon* shell);
  // The kind's constructor row over the defaults (uWpShellKind.cpp).
  void applyKind(u32 id);
  // Pushes the projectile's own impact bit (the peer's impact message).
  void takeNetImpact();

  // ---- Fields, in order.
  f32 mFlyTime = 0.0f;
  f32 mEndTimer = 0.0f;
  f32 mEndWait = 0.1f;
  f32 mLifeTime = 3.0f;
  s32 mAtkParamNo[kAttackNum] = {kNoAttack, kNoAttack, kNoAttack, kNoAttack, kNoAttack, kNoAttack};
  s32 mExplodeSpecial = 2;
  ZeVector3 mSweepOfs{0, 0, 0};
  ZeVector3 mSweepPos{0, 0, 0};
  s16 mSweepJoint = 0;
  u8 mNodeFollow = 0;
  u8 mSweepStep = 0;
  u8 mExplode = 1;
  u8 mExploded = 0;
  u8 mDetonate = 0;
  u8 mVisible = 1;
  u8 mHold = 0;
  u8 mSurfaceHit = 0;
  // Own frame, units per 1/30 s; the nose is local -X.
  ZeVector3 mVelocity{-65.0f, 0, 0};
  // World drift, units per second.
  ZeVector3 mCarrierVel{0, 0, 0};
  u8 mLoopSeStep = kLoopStart;
  s32 mTrailEffect[2] = {};
  s32 mHitEffectNo[2] = {kNoEffect, kNoEffect};
  s32 mTrailEffectNo[2] = {kNoEffect, kNoEffect};
  u32 mKindWord = 0;
  ZeVector3 mRayFrom{0, 0, 0};
  ZeVector3 mRayTo{0, 0, 0};
  s32 mRayValue = 0;
  cUnitHandle mRayOwner;
  u8 mSeBankCount = 0;
  cResourceRef mSeBank2;
  u8 mPowered = 0;
  // A peer's shell fired from a weapon of infinite level (the co-op
  // layer's copy keeps what the firing slot had).
  u8 mbInfinite = 0;
  // The pawn status byte: kStatusImpact, kStatusDeflected.
  u8 mShellStatus = 0;

protected:
  // What one flight step found.
  struct Impact {
    bool mbWall = false;
    bool mbContact = false;
    bool mbStruck = false;
    bool mbLifeEnd = false;
    bool mbQuiet = false;  // the life ran out on a kind that ends without effects
    bool mbSurface = false;  // the 0x14D surface crossing
    bool mbHasAttr = false;  // the wall test gave polygon attributes
    ZeVector3 mPoint{0, 0, 0};
    ZeVector3 mNormal{0, 1, 0};
    u32 mAttr = 0;
    ZeVector3 mContactPoint{0, 0, 0};
    cUnit* mpContactUnit = nullptr;  // valid within the step
    ZeVector3 mStruckPoint{0, 0, 0};
    bool any() const { return mbWall || mbContact || mbStruck || mbLifeEnd || mbSurface; }
  };
  f32 getShellStep() const { return getItemStep(); }
  ZeMatrix getWorldRotation() const;
  uPawn* getCarrier() const;
  uPlayer* getRootPlayer();
  // Steps of the flight.
  // False when the projectile stood still: the frame's step ends there.
  bool stepFlight();
  void enableFlightNodes();
  u32 getWallMask() const;
  void moveByVelocity(f32 dt);
  void sweepNode(u32 n);
  void cutNodeAtWall(u32 n, const ZeVector3& point);
  void checkOwnHits(Impact& impact);
  void testStage(sNoxCollision* stage, Impact& impact);
  void testSurface(sNoxCollision* stage, Impact& impact);
  void castRay();
  void stepLoopSe();
  void stopLoopSe();
  void endTrailEffects();
  // Steps of the impact.
  void handleImpact(Impact& impact);
  void spawnWallEffect(const Impact& impact);
  void playImpactSe();
  void explode();
};
