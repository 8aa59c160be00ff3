// The enemy intel base: the think cycle every enemy brain shares (start-up
// pause, co-op authority, routine dispatch), the gathering of the frame's hits
// into one damage or death reaction, the hand-over to the peer whose player
// is targeted, and (uEmIntelPerception.cpp) the players' distances and angles
// and the move planning along traced paths. The enemies' own intels fill in
// the think hooks.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/intel/uIntel.h"

class uEnemy;
class uPlayer;
struct DmgInfo;

class uEmIntel : public uIntel {
  ZE_DTI_DECLARE(uEmIntel)
public:
  static constexpr u32 kPlayerNum = 4;
  enum Routine : u8 { kRoutineStart, kRoutineMain, kRoutineDying, kRoutineEnd };
  // The owner's status byte: the dead mark.
  static constexpr u8 kStatusDead = 0x80;
  // Hit node numbers of sub-unit i are shifted by this times (i + 1).
  static constexpr s32 kSubUnitNodeStep = 60;
  // The first think of a locally owned enemy waits (random AND 7) + 4 frames.
  static constexpr u32 kPauseMask = 7;
  static constexpr s32 kPauseBase = 4;
  // planMove's and followPath's raised tests.
  static constexpr f32 kStraightTestRaise = 30.0f;
  static constexpr f32 kPathStepRaise = 30.0f;
  static constexpr u32 kStageTestMask = 0x3fffff00;
  // followPath's answers.
  enum Follow : s32 { kFollowFailed, kFollowing, kFollowArrived, kFollowNewPoint, kFollowStraight };

  uEmIntel();

  void registerProperties(ZePropertyList* list) override;
  void init() override;
  void move() override;
  void updateAuthority() override;

  // Think hooks of the enemies' intels.
  virtual bool isThinkModeOne() { return mThinkMode == 1; }
  virtual void thinkStart() {}
  virtual void thinkMain() {}
  virtual void thinkDying();
  virtual void thinkEnd() {}
  virtual void thinkStep() {}
  virtual bool isActionOfGroup(s32 action) { return false; }
  virtual void onUnitHit(uEnemy* owner, uPawn* unit, const DmgInfo* record) {}
  virtual void spareHook1() {}
  virtual void spareHook2() {}
  virtual s32 getDamageActionNo() { return -1; }
  virtual s32 getDeathActionNo() { return -1; }
  virtual void thinkLocal() {}
  virtual void thinkRemote() {}
  // The owner tells its intel of every hit it applies.
  virtual void onHit(uEnemy* owner, const DmgInfo* record) {}
  // True once the intelligence lets the enemy's held weapon start: the byte
  // the enemy holding the weapon sets every frame (uEm10::updateWeaponReady).
  virtual bool isWeaponReady() const { return mbWeaponReady != 0; }
  u8 mbWeaponReady = 0;
  // The owner passes on what a stage script tells it (the action the script
  // requests next) and what it asks (an aware player near); intels that keep
  // no such rule ignore the one and answer false to the other.
  virtual void prepareScripted(s32 no) {}
  // A scripted motion's question to the intel (think request 158): whether
  // it wants the motion to end. The kinds' intels answer it; the base never does.
  virtual bool requestThink158() { return false; }
  virtual bool isPlayerNearAware() { return false; }

  void thinkByMode();
  // The think step of the heavy enemies: the player relations, then, unless
  // the owner runs an event action (whose hits are dropped, a stage script's
  // included: only the common humanoid takes those), a new hit's reaction or
  // the think of the current mode.
  void thinkStepOutsideEvents();
  uEnemy* getOwner() const;
  // This frame's hits on the owner and its parts, the strongest applied, and
  // a landed hit's reaction requested; true when one was. Without
  // `damageReaction` only a kill is answered, by the death.
  bool checkNewHit(uEnemy* owner, bool damageReaction = true);
  bool reactToDamage(uEnemy* owner);
  bool reactToDeath(uEnemy* owner);
  void killOwner();
  void enterDyingRoutine(cUnit* unit);
  bool postIfActionDone(uEnemy* owner, s32 request);
  bool notifyRemoteTarget(s32 argument);
  // The owner's (or its held weapon's) last hit was the player, who may be seized.
  bool claimTargetPlayer(uPawn* owner, uPawn* unit);
  bool requestIfClaimed(uEnemy* owner, uPawn* unit, s32 action);
  static bool isPawnDown(uPawn* pawn);
  // The first attacking player of the damage bits (0x40 player 0 to 0x200
  // player 3) gets its bit (0x2 to 0x10) in the owner's skip word: the
  // reaction offers that player no follow-up.
  static void skipAttackerOf(uEnemy* owner, u32 dmgBits);
  // The turn before a damage reaction: with bit 0x1 of the damage bits the
  // first attacking player becomes the target and the owner faces a target
  // that faces it (the target's yaw + pi); without it the owner faces
  // against the blow's vector.
  void faceDamageSource(uEnemy* owner, u32 dmgBits);
  // The target player's number, -1 while the target is no player.
  s32 getTargetPlayerNo() const;
  // The co-op hand-over: the think state back to the main routine's pass,
  // the player as target, no request posted.
  void resetThink(uPawn* player);

  // ---- Perception (uEmIntelPerception.cpp); n is a player slot, outside
  // 0-3 unknown.
  void updatePlayerRelations();
  f32 getPlayerValue(s32 n) const;
  f32 getPlayerDist(s32 n) const;
  bool isPlayerWithin(f32 range, s32 n) const;
  void getPlayerRelation(s32 n, f32* dist, f32* yaw, f32* yawDiff) const;
  f32 getDistToPlayer(const uPlayer* player) const;
  f32 getAngToPlayer(const uPlayer* player) const;
  f32 getAngDiffToPlayer(const uPlayer* player) const;
  void getRelationToPlayer(const uPlayer* player, f32* dist, f32* yaw, f32* yawDiff) const;

  // ---- Movement (uEmIntelPerception.cpp).
  bool planMove(ZeVector3 from, ZeVector3 to, f32 range, s32 arg, bool testStage, bool testObjects, bool bothWays);
  bool planMoveFromUnit(cUnit* unit, const ZeVector3& to, f32 range, s32 arg, bool testStage, bool testObjects,
                        bool bothWays);
  s32 followPath(const ZeVector3& position, f32 range, s32 arg);
  s32 checkUnitRange(cUnit* unit, f32 range, s32 arg);
  void updateTargetYawDiff(const ZeVector3& point, bool useDiff);
  void setDestPos(const ZeVector3& point, bool useDiff);

  u8 getRoutine() const { return u8(mRno); }
  void setRoutine(u8 routine) { mRno = routine; }

  bool mbSubFlag0 = false;
  bool mbPathMode = false;
  bool mbPathFailed = false;
  ZeVector3 mWayPoint{0, 0, 0};
  ZeVector3 mPrevWayPoint{0, 0, 0};
  f32 mPlAng[kPlayerNum] = {};
  f32 mPlAngDiff[kPlayerNum] = {};
  f32 mPlDistSq[kPlayerNum] = {};
  bool mbThinkPause = false;
  s32 mThinkPauseCount = 0;

protected:
  // This frame's hits on the owner and its parts, the strongest applied;
  // true when one landed outside the owner's invincibility.
  bool takeNewHit(uEnemy* owner);

private:
  static bool isSlot(s32 n) { return n >= 0 && n < s32(kPlayerNum); }
  static s32 slotOf(const uPlayer* player);
  bool isStraightBlocked(const ZeVector3& from, const ZeVector3& to, bool testStage, bool testObjects,
                         bool bothWays) const;
  bool startTracedMove(const ZeVector3& from, const ZeVector3& to, f32 range, s32 arg);
  bool isLocalOwnerOf(uEnemy* owner) const;
};
