// The weapon unit: every firearm and melee weapon, held by a player or an
// enemy, lying in the stage or mounted, and the projectiles weapons make. An
// item unit with the weapon action table, motions with automatic variants, a
// spinning barrel with its sounds, an overheat meter, cartridge ejection, the
// shot's effects and sounds, the placement of stage weapons, two motion sound
// tables and an attached chain. Its holder's actions decide when it fires.
// Sources: uWeapon.cpp (record, construction, properties, action table,
// resources, draw settings, parameter reads), uWeaponMotion.cpp (motions),
// uWeaponActive.cpp (frame passes, barrel, heat), uWeaponShot.cpp (placement,
// cartridges, shots), uWpShellLaunch.cpp (how projectiles leave the weapon).
#pragma once

#include "game/pawn/item/uItem.h"

class cItem;
class uChainEx;
class uPlayer;
class rScheduler;
class uScheduler;

class uWeapon : public uItem {
  ZE_DTI_DECLARE(uWeapon)
public:
  // Weapon actions: rows 5-28 of the table after the five item actions.
  enum WeaponAction : s32 {
    kActWpWait = kActNum,
    kActReadyBegin,
    kActReadyBeginRestart,
    kActReadyLoop,
    kActReadyEnd,
    kActFire,
    kActReload,
    kActWpThrow,
    kActWeaponChangeReady,
    kActWallStickReady,
    kActBomb,
    kActLightGet,
    kActLightPut,
    kActLightDrop,
    kActGunEmpReadyLoop,
    kActGunEmpFire,
    kActLoadFirst,
    kActLoadSecond,
    kActLoadGroundFirst,
    kActLoadGroundSecond,
    kActCoopLoad,
    kActKnifeHandRev,
    kActFireErase,
    kActHalloranWait,
    kActWpNum
  };
  static constexpr u32 kNoSound = 0xFFFF;
  static constexpr u32 kBarrelSoundNum = 6;  // start, loop, stop; then the alternate three
  enum BarrelSound : u32 { kSeSpinStart, kSeSpinLoop, kSeSpinStop, kSeAltOffset = 3 };
  static constexpr u32 kHeatColumnNum = 3;
  // Motion attribute bits: loop, the layer stopped where it is, mirrored.
  static constexpr u32 kMotionLoop = 0x4, kMotionHold = 0x10, kMotionMirror = 0x100;
  static constexpr u32 kNoMotion = 0xFFFF;
  // Status bits the actions report to the holder: motion done, step done.
  static constexpr u32 kStatusMotionDone = 0x20000000u, kStatusStepDone = 0x10000000u;
  // The move line of the attached chain unit (held with its fix bit, 0x2000).
  static constexpr u32 kChainLine = 17;
  // Model joints: the cartridge port.
  static constexpr s32 kJointCartridge = 102;

  uWeapon();
  ~uWeapon() override;
  void registerProperties(ZePropertyList* list) override;

  // ---- Added operations, in slot order.
  virtual void requestErase() { mbEraseRequest = 1; }
  virtual bool playMotion(u32 motionNo, f32 blend, f32 frame, f32 speed, u32 attr);
  // The per-id reload an enemy holder's reload action asks for; nothing for
  // the kinds without one.
  virtual void reloadByHolder() {}
  virtual bool playLayerMotion(u32 layer, u32 motionNo, f32 blend, f32 frame, f32 speed, u32 attr);
  virtual void ejectCartridge();
  virtual void ejectCartridgeOnPawn();
  // The shots: `fire` launches a pooled shell from a player's weapon toward
  // the target, `fireFromPawn` makes an enemy gun's shell item by the gun's id,
  // and `onShot` adds the muzzle effects, the shot sound and the shot count.
  virtual void fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target);
  virtual s32 fireFromPawn(const ZeVector3& origin, const ZeVector3& target, s32 result, s32 argument);
  virtual void onShot();
  virtual void triggerOn() { bRot = 1; }
  virtual void onTriggerShot() {}
  virtual void triggerOff() { bRot = 0; }

  // ---- The unit, pawn and item operations it overrides.
  void init() override;
  void moveLast() override;
  void moveAfter() override;
  bool checkStop() override;
  void preDelete() override;
  void update() override;
  bool setResource(cResource* resource, s32 index) override;
  bool onResourceMissing(const ZeDTI* resourceClass) override;
  void initRenderFlags() override;
  const ActionRow* getActionTable() override;
  u32 getActionCount() override { return kActWpNum; }
  void aliveStart() override;
  void aliveStep() override { moveActive(); }
  void onGet() override;
  void onPut() override;
  // The alive routine's per-frame step (kinds call it from theirs).
  virtual void moveActive();

  // ---- Other operations.
  // The firing gate: no barrel, or the barrel at full speed.
  bool isBarrelAtSpeed() const { return JointNo == 0 || RotSpd >= RotLim; }
  // A turning barrel is named by a joint number 1-255.
  bool hasBarrel() const { return JointNo != 0 && JointNo <= 0xFF; }
  // RotSpd / RotLim within 0..1; 0 without a top speed.
  f32 getBarrelSpinRatio() const;
  // List bits 8-11 kept, the index turned to the variant the model has.
  u32 resolveMotionNo(u32 motionNo) const;
  // Range level 0-2 and decay scale of a distance by a weapon's parameter row.
  static s32 getRangeLevel(u32 kindWord, f32 distance);
  static f32 getDecayScale(u32 kindWord, f32 distance);
  s32 getRangeLevelOf(f32 distance) const { return getRangeLevel(getKindId(), distance); }
  f32 getDecayScaleOf(f32 distance) const { return getDecayScale(getKindId(), distance); }
  // Level-table values of a weapon id: damage, reload factor, critical, pierce.
  static f32 getLevelPower(u32 weaponId, s32 level);
  static f32 getLevelReload(u32 weaponId, s32 level);
  static f32 getLevelCritical(u32 weaponId, s32 level);
  static f32 getLevelThrough(u32 weaponId, s32 level);
  static s32 getHolderHandJoint(const uPlayer* player);
  static void setPlayerBlastPos(uPlayer* player, const ZeVector3& position);
  // True when the current stage has a fall-out plane, the unit stands at or
  // below it and, when the stage lists fall areas, inside one of them.
  static bool isBelowFallPlane(const uCoord* unit);
  // The quaternion of a matrix's rotation, by the joints' own conversion.
  static ZeQuaternion rotationOf(const ZeMatrix& m);
  // The light group a view draws the weapon with: 0 in a view that hides it.
  virtual u32 getLightGroupAt(s32 view);
  // The holder (the work the weapon belongs to, weakly held), as a pawn and as a player.
  uPawn* getHolder() const;
  uPlayer* getHolderPlayer() const;
  // The player's sex and hand bytes of its parameter row (0 without a row).
  static u8 getPlayerSex(const uPlayer* player);
  static u8 getPlayerHandType(const uPlayer* player);
  uChainEx* getChainEx() const;
  void setChainEx(uChainEx* chain);
  // The step barrel and heat count by: the unit's time factor times the time scale.
  f32 getWeaponStep();

  // ---- Shared operations of the weapon kinds (uWeaponKind.cpp).
  // The enemy weapons' use at a point: the throwing kinds throw themselves
  // there at the launch angle; the others do nothing. The throw parameters
  // are the thrower's values for the item (the grenades' (0, 27, 2500), the
  // dynamite's (0, 27, 1200)); no item's flight reads them: the launch is
  // worked out from the point and the angle alone.
  virtual void useAtPoint(const ZeVector3& target, const ZeVector3& throwParam, f32 throwAngle) {}
  // The unit goes back to its item wait and tells the peer (item message 1).
  static void requestWaitNotify(uItem* unit);
  // The owner's explosion: bit 0 of the request byte, told to every machine
  // as the item request (a = the explosion state). The request byte's other
  // bits are each machine's own (the stand guns' take and use, their user).
  void sendExplosion();
  void onNetState(u8 a, u8 b, u8 c) override;
  // A live hit that is not a sweep stops a drifting weapon sideways: sound 3,
  // and only the fall of its flight is kept.
  static void stopDriftOnHit(uItem* unit);
  // The thrown enemy weapons' strike step (uWeaponThrown.cpp), run at the end
  // of their active step: the attack node armed while the throw moves
  // sideways, the damage nodes open to players, and the weapon erased once
  // it lands (a missed throw is the target player's rank event 6) or a live
  // player strikes it.
  static void stepThrownStrike(uWeapon* weapon);
  // The stage's charge gun rests at its fixed spot, turned as placed.
  void placeAtFixedSpot();

  // ---- Projectiles and shots (uWpShellLaunch.cpp, uWeaponShot.cpp).
  // Places a fresh projectile at the weapon's muzzle (joint 100, the tip
  // 103 for the blocked-muzzle test) and hands it over; `aim` allows the
  // mouse aim. Nothing without weapon, projectile, entry, row or joints.
  static void launchShell(uWeapon* weapon, uWeapon* shell, const cItem* item, u8 aim);
  // A work id for the projectile and the peer told (player message 14, or
  // 20 for the alternative); a network-driven player's projectile dies here.
  static void registerShellNet(uWeapon* weapon, uWeapon* shell);
  static void registerShellNetAlt(uWeapon* weapon, uWeapon* shell);
  // The hand release on joint 101 with a spread turn 1-13 (else the yaw
  // code's turn), and the release along joint 100's aim. A null entry takes
  // the weapon's own id.
  static void placeShell(uWeapon* weapon, uWeapon* shell, const cItem* item, s32 spread);
  static void placeShellAlongAim(uWeapon* weapon, uWeapon* shell, const cItem* item);
  // A shot made for the weapon becomes the weapon's own: its hits and
  // effects count as the weapon's.
  static void linkShotToWeapon(uWeapon* shot, uWeapon* weapon);
  // An after-effect timeline (a scheduler unit of its own, made from `timeline`
  // on the move line, moved by its weapon only when `byWeapon`); null when
  // the line cannot take it.
  static uScheduler* makeTimeline(rScheduler* timeline, u32 line, bool byWeapon);
  // One frame of an exploded weapon's after-effect timeline (`step` 0 starts
  // it): true when its wait should end now, the timeline at its last frame
  // (then paused) or the effects paused so that it cannot play out.
  static bool stepAfterTimeline(uScheduler* timeline, u8& step);
  // A projectile shot from this weapon drifts with its holder: the holder's
  // movement this frame over the scaled frame time (none for a zero frame
  // time, or when the shot is no projectile or there is no holder).
  void giveHolderDrift(uWeapon* shot);
  // The first hit node of a player's shot made for this weapon, set up but
  // not bound: a new attack serial, the player's two hit words, the shot as
  // owner and this weapon's set as source, the HIT_PARAM entry (none below
  // 0), the entry's power, pierce and critical levels; the weapon's pending
  // network word moves to the shot. Null when the shot has no node.
  cHit::Node* armShotNode(uWeapon* shot, const uPlayer* player, const cItem* entry, s32 hitParamNo);
  // A direction turned toward an aim point seen from `from`, at most 20
  // degrees in pitch and in yaw, each clamped on its own (the mouse aim).
  static ZeVector3 aimWithinLimit(const ZeVector3& dir, const ZeVector3& from, const ZeVector3& aim);
  // A player's sound entry by its view: a local player in the first view, a
  // player driven by a partner or the peer, a local player in another view.
  static s32 getSeByView(const uPlayer* player, const s32 (&entries)[3]);
  // The range band of a shot distance by the weapon id's two range
  // distances: 2 from the second non-zero one, else 1 from the first
  // non-zero one, else 0 (and 0 for an id without a weapon row).
  static u32 getRangeBand(u32 weaponId, f32 distance);

  // ---- Fields, in order.
  u8 mbEraseRequest = 0;
  s32 mSoundMotionNum = 0;
  cResourceRef mSoundMotion[2];
  cUnitRef<uChainEx> mpChainEx;
  u8 mbAttack = 0;
  u8 mbFireRequest = 0;
  cItem* mpFireEntry = nullptr;  // valid only until the next third pass
  s32 mBurstCount = 0;
  s32 mMuzzleEffect = 0;
  f32 RotAng = 0.0f;
  f32 RotAdd = 20.0f;
  f32 RotSub = 10.0f;
  f32 RotSpd = 0.0f;
  f32 RotLim = 20.0f;
  u8 bRot = 0;
  u32 JointNo = 0;
  u32 mBarrelSe[kBarrelSoundNum] = {kNoSound, kNoSound, kNoSound, kNoSound, kNoSound, kNoSound};
  s32 mBarrelSeOption = 0;
  f32 mBarrelLoopTimer = 0.0f;
  f32 mBarrelLoopPeriod = 0.0f;
  u8 mBarrelSeState = 0;  // 0 idle, 1 spinning
  u8 mBarrelAxis = 2;     // 0 X, 1 Y, 2 Z
  u8 mbBarrelSeAlt = 0;
  u8 Enable = 0;
  u8 Now = 0;
  u8 Add = 0;
  f32 TimerUp[kHeatColumnNum] = {};
  f32 TimerDownOvh[kHeatColumnNum] = {};
  f32 TimerDownNml[kHeatColumnNum] = {};
  f32 TimerNow = 0.0f;
  u8 mHeatColumn = 1;
  u8 SeType = 0;
  u8 mbSymmetry = 0;
  // Which of the player's two item joints the inventory hangs the weapon on:
  // the second byte (tested first) the second joint, the first the first.
  u8 mOption[2] = {};
  u8 mbBulletEmpty = 0;
  // The holder's weapon motions this weapon brings, one list per body type.
  cResourceRef mMotionList[2];
  // What the holder's actions ask of the weapon: weapon actions (kept in a
  // short journal, newest last), the firing flag between fire start and
  // end, the per-frame fire hook, and the continuous-fire flag that keeps
  // the holder's fire action waiting. The firing flag is the attack flag:
  // a knife swing is the fire action with the knife in hand, and the blade
  // strikes while it is set.
  static constexpr u32 kActionJournalNum = 16;
  void requestWeaponAction(s32 no);
  void fireStart() { mbAttack = 1; }
  void fireEnd() { mbAttack = 0; }
  virtual void fireStep(cItem* entry) {}
  s32 mActionJournal[kActionJournalNum] = {};
  u32 mActionJournalNum = 0;
  u8 mbContinuousFire = 0;
  // Requests of the kinds' own steps (mines and bombs: bit 0 the explosion,
  // bits 1-3 triggers; mounted guns: taken by an enemy).
  u8 mRequestByte = 0;
  // Cleared by every reset of its player's action state.
  u8 mbPlayerHold = 0;
  // The kind id word a shot made for a weapon counts as (the weapon's); 0
  // for a unit that counts as itself.
  u32 mShotKindWord = 0;

protected:
  // Steps of moveActive.
  void endMuzzleUnlessShown();
  // The holder as a player (null for any other holder) is found once a frame.
  void stepBarrel(f32 dt, const uPlayer* player);
  void setBarrelJointRotation(u32 jointIndex);
  void playBarrelSounds(f32 dt, const uPlayer* player);
  void playBarrelSe(u32 which);
  static bool usesAltBarrelSounds(const uPlayer* player);
  void stepHeat(f32 dt, const uPlayer* player);
  void selectHeatColumn(const uPlayer* player);
  void adoptOrphanAttackNodes();
  // The ground placement of a stage weapon (init); the pick-up area's flags
  // are the item's.
  void placeOnGround();
  // Cartridge launch from joint 102 with a velocity turned by `angles`.
  void launchCartridge(const ZeVector3& angles);
};
