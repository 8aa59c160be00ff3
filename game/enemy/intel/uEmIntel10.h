// The common humanoid enemy's intel: the brain of the uEm10 family (uEm10 and
// its per-kind subclasses), which share the 157-row action table. It runs the
// base's think cycle with its own start, set-up and per-frame steps, a table
// of per-action completion rules run at every local think, the idle decider,
// and a filter every action request of the intel passes through.
// Sources: uEmIntel10.cpp (state, creation, think cycle, deciders, request
// filter), uEmIntel10Rules.cpp (the per-action rules), uEmIntel10Target.cpp
// (target choice, hate, noticing, line of fire, evasion), uEmIntel10Attack.cpp
// (attack choice, the attack gate).
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/enemy/intel/uEmIntel.h"

class uCoord;
class uEm10;
class uPlayer;
class uWeapon;

class uEmIntel10 : public uEmIntel {
  ZE_DTI_DECLARE(uEmIntel10)
public:
  // Think request numbers beside the action numbers 0-156.
  static constexpr s32 kReqNone = -1;
  static constexpr s32 kReqDecide = 158;  // decide anew
  static constexpr s32 kReqRepeat = 159;  // repeat the owner's current action
  static constexpr s32 kActionNum = 157;
  // The walk goal (mWalkGoal).
  enum WalkGoal : s32 { kWalkTarget = 0, kWalkKeepArea = 1, kWalkGoto = 2 };
  // Think modes (mThinkMode).
  static constexpr u32 kThinkIdle = 0, kThinkCombat = 1;
  // Sub-routine bytes of routine 1.
  enum SubRoutine : u8 { kSubSetUp = 0, kSubPass = 1, kSubStep = 2 };

  uEmIntel10();

  // An intel owned by the enemy, kept (bit 0x2000), local (mode 1) and in
  // move line 5; null for a null enemy.
  static uEmIntel10* create(uEnemy* enemy);

  void init() override;
  // The second-pass move does nothing.
  void moveAfter() override {}
  bool requestOwnerAction(s32 no) override;
  bool isDamageAction(s32 action) override {
    return (action >= 108 && action <= 138) || (action >= 144 && action <= 146);
  }
  void thinkStart() override;
  void thinkMain() override;
  void thinkStep() override;
  void thinkLocal() override;
  // A copy driven by the peer never decides.
  void thinkRemote() override {}
  // Asked with the enemy every frame; true holds the enemy's idle voices:
  // an enemy that has a target pawn is busy with it and keeps quiet.
  virtual bool isBusy(uEnemy* enemy) { return mpTargetPawn.get() != nullptr; }

  // ---- The cycle's own steps (uEmIntel10.cpp).
  void thinkMainSetUp();
  void decideIdle();
  // The goto rule: the number it chooses (3, or 2 for the combat decider;
  // 5 with think bit 16), or -1 when it chose nothing.
  s32 applyGotoRule(bool combat);
  // The action number a request becomes on its way to the owner (steps 2-6
  // of the request filter; preparation comes after).
  s32 filterRequest(s32 no);
  // The action rule of the owner's current action; true lets a decision run.
  bool runActionRule();
  // The rule of one action (uEmIntel10Rules.cpp); true lets a decision run.
  bool runRuleOf(s32 action);

  // The owner as the uEm10 family unit (null when it is none) and the
  // target as a live player (null otherwise).
  uEm10* getEm10() const { return mpEm10.get(); }
  uPlayer* getTargetPlayer() const;
  // The owner's weapon kind (its weapon type), -1 without an owner.
  s32 getWepKind() const;
  bool hasGotoOrder() const;
  // A segment meets the stage (query kind and attribute mask) or, when the
  // stage lets it through, an object unit other than the owner.
  static constexpr u32 kStageMask = 0x3fffff00;
  bool isSegmentBlocked(const ZeVector3& from, const ZeVector3& to, u32 kind = 1,
                        u32 mask = kStageMask) const;

  // ---- Target choice, noticing, line of fire, evasion, hate
  // (uEmIntel10Target.cpp).
  void chooseTarget();
  bool checkNotice(bool forced);
  // A player's shot from `at`: every live humanoid within hearing that has
  // not noticed anyone takes the shooter as its target and notices him.
  static void hearShot(uPlayer* shooter, const ZeVector3& at);
  bool checkLineOfFire(bool low, bool filtered, bool aimPoint);
  bool isTargetBlocked();
  bool isPlayerNearAware() override;
  bool tryEvade();
  void onHit(uEnemy* owner, const DmgInfo* record) override;
  void prepareScripted(s32 no) override;

  // ---- Attack choice and the attack gate (uEmIntel10Attack.cpp).
  bool chooseAttack();
  bool tryAttack();
  bool chooseVehicleAttack();
  f32 getAttackRange(bool far);

  // ---- Steps of the enemy's combat (uEmIntel10Combat.cpp), damage and
  // rider reactions (uEmIntel10Damage.cpp), action preparation
  // (uEmIntel10Prepare.cpp), obstacles and path rules (uEmIntel10Path.cpp,
  // uEmIntel10PathObjects.cpp). Virtual so tests can stand one in.
  virtual void decideCombat();
  virtual bool tryGunBlow();
  virtual s32 prepareAction(s32 no);
  virtual u8 checkObstacles();
  virtual bool endDamageAction();
  virtual bool runCoverRule(s32 action);
  virtual bool runWalkRule(s32 action);
  // The reactions of a rider or a shield bearer; true when one was requested.
  virtual bool reactAsRider();
  // Routine 2: goes on to routine 3 once the death action has ended.
  void thinkDying() override;

  // ---- Fields in declared order.
  cUnitRef<uEm10> mpEm10;
  s32 mOwnerAction = 0;
  u8 mbLineClear = 0;
  u8 mbFocusOn = 0;
  u8 mbFocusAllowed = 0;
  f32 mTargetDist = 0.0f;
  s32 mWalkGoal = kWalkTarget;
  s32 mGunStance = 0;
  s32 mCoverTries = 0;
  s32 mShotsFired = 0;
  u8 mbTargetChanged = 0;
  u8 mbBlowHit = 0;
  // Walk goal, path points and path state.
  ZeVector3 mNextPoint{0, 0, 0};
  ZeVector3 mPrevPoint{0, 0, 0};
  ZeVector3 mWalkGoalPos{0, 0, 0};
  u8 mbFinalLeg = 0;
  u8 mbOnPath = 0;
  u32 mNodeAttr = 0;
  ZeVector3 mNodePos{0, 0, 0};
  f32 mCoolTimer = 0.0f;  // frames; floor 0
  f32 mHoldTimer = 0.0f;  // frames
  u8 mbHoldRunning = 0;
  u8 mbRush = 0;
  s32 mReaction = -1;

  // Routine bytes: byte 0 the routine, byte 1 the sub-routine, bytes 2 and 3
  // the second and third sub-routine bytes.
  u8 getSubRoutine() const { return u8(mRno >> 8); }
  void setRoutines(u8 routine, u8 sub) { mRno = u32(routine) | (u32(sub) << 8); }

  // ---- Members added by the target and attack choice.
  // Think attribute bits of the target and attack choice: alert keeps combat
  // (7), prefer running (9), no throwing (11), attack at once (13), quiet
  // while a goto order runs (15), keep the goto order on noticing (16), two
  // player slots offline (18), find first (20), no find (21), riding (24),
  // never notice (26).
  static constexpr u32 kAttrKeepCombat = 1u << 7, kAttrRunPref = 1u << 9, kAttrNoThrow = 1u << 11,
                       kAttrEager = 1u << 13, kAttrGotoQuiet = 1u << 15, kAttrKeepGoto = 1u << 16,
                       kAttrTwoSlots = 1u << 18, kAttrFindFirst = 1u << 20, kAttrNoFind = 1u << 21,
                       kAttrStayCover = 1u << 22, kAttrKeepStance = 1u << 23, kAttrVehicle = 1u << 24,
                       kAttrNoNotice = 1u << 26;
  // Angles are half-angles in degrees: the unit lies within them of the
  // owner's facing; the unit faces the owner within them.
  bool isAhead(const uCoord* unit, f32 degrees) const;
  bool facesOwner(const uCoord* unit, f32 degrees) const;
  f32 distToUnit(const uCoord* unit) const;
  // A chance of 1/m: a random number modulo m is 0.
  static bool chance(u32 m);
  // The target, with the owner's copy.
  void setTarget(uPawn* unit);
  // Posts the number as the think request; true.
  bool post(s32 no);
  // Weapons left and the second weapon present.
  bool hasSecondWeapon() const;
  // The item the owner threw last still flies (one of the item manager's
  // units); a gone item is forgotten.
  bool thrownItemCounts();
  // Steps of the target choice, noticing and lines.
  s32 getTargetSlotNum() const;
  bool isTargetSlot(s32 n) const;
  bool chooseTargetByHate(s32 n);
  void chooseNearestTarget(s32 n);
  void applyFocus();
  bool noticesTarget(bool forced, f32 d);
  void postFirstRequest();
  // The incoming class of an attack kind: 0 close blows, 2 shots, 1 the rest.
  static s32 getIncomingClass(s16 attackKind);
  bool pickEvade(uPawn* attacker);
  bool evadeAgile(uPawn* attacker, s32 cls, f32 d, f32 h);
  bool evadePlain(uPawn* attacker, s32 cls, f32 d, f32 h);
  bool sideStep(uPawn* attacker);
  // Steps of the attack choice. The gate answers -1 to go on, else the
  // choice's answer (0 nothing, 1 posted); so does the take-weapon rule.
  s32 passGate(s32 level);
  s32 takeWeaponRule();
  bool onBlockedLine();
  bool chooseSkarnAttack();
  bool chooseByKind(s32 level);
  bool chooseOneHand(s32 level);
  bool chooseBothHands(s32 level);
  bool chooseBow();
  bool chooseChain();
  bool chooseBomb();
  bool chooseSpear(s32 level);
  bool chooseShield();
  bool chooseTorch();
  bool chooseGun();
  bool chooseStunRod(s32 level);
  bool chooseGatling();
  bool chooseMountedGun();
  bool chooseBareHands(s32 level);
  bool targetRuns() const;
  static bool isAiming(const uPlayer* p);
  // In actions 0 and 1 after 90 frames: decide anew (1); otherwise 0.
  bool endRule();
  bool coolThenEnd(f32 frames);
  // A move to a better place, now and then with a call.
  bool reposition(s32 no);

  // ---- Members added by the think cycle.
  // The target player's level (0-10): 0 while the target is no live player.
  s32 getTargetLevel() const;
  static constexpr s32 kLevelMax = 10;

  // ---- Damage and death reactions (uEmIntel10Damage.cpp).
  // The action that shows a survivable or a fatal hit, -1 for none; kept
  // in mReaction.
  s32 getDamageActionNo() override;
  s32 getDeathActionNo() override;
  // A live owner that fell out of the world (a kill surface on its last
  // move, or below the kill height) dies without a killer; true then.
  static constexpr f32 kFallOutHeight = -12000.0f;
  bool checkFallOut();
  // In the stage area that records them: a move across an event surface
  // hands the position to the area; true then.
  bool checkStageCrossing();
  // The latest hit's part number, mirrored for a left-handed owner.
  s32 getHitPart() const;
  static s32 mirrorPart(s32 part);

private:
  s32 pickDamage(uEm10* em, s32 part);
  s32 pickDamageEm24(uEm10* em, s32 part);
  s32 pickDamageEm23(uEm10* em, s32 part);
  s32 pickDamageEm13(uEm10* em);
  s32 pickDamageCommon(uEm10* em, s32 part);
  s32 pickDeath(uEm10* em, s32 part);
  s32 pickByLedge(uEm10* em);
  void setGunHitDirection(uEm10* em);
  s32 guard(uEm10* em);
  // The rider reactions' shield: the owner's second item when it is one of
  // the shield classes, else null.
  static uWeapon* getShield(const uEm10* em);
  // A shield bearer's recoil: 124 once the shield has no life, else 129.
  static s32 getShieldRecoil(const uWeapon* shield);
  bool reactToShield(uEm10* em);
  bool reactToHelmet(uEm10* em);
  bool reactToStruckCharge(uEm10* em);
  // The reaction requested, the owner handed back to the host: true.
  bool requestRiderReaction(uEm10* em, s32 no);

public:
  // ---- Members added by the combat decider, the gun stances and cover
  // (uEmIntel10Combat.cpp).
  // The distance the enemy keeps to its target and the seconds it holds
  // there before it runs at the target; both drawn anew at every call.
  f32 getKeepDistance();
  s32 getHoldSeconds();
  // The choice of a decision anew (request 158).
  s32 decideAnew();
  s32 decideOpenGround();
  // The army wait's change of a kind-11 request.
  s32 applyArmyWait(s32 no);
  // Steps of taking a cover spot: none fits, the spot was asked for, or the
  // spot was granted and accepted the owner (then it is the owner's).
  enum SpotStep : s32 { kSpotNone, kSpotRequested, kSpotTaken };
  // The nearest spot (a wall spot or a crouch spot) whose back faces the
  // target within `backDegrees` (any facing below 0), other than `exclude`.
  SpotStep takeSpot(bool wall, f32 backDegrees, const cUnit* exclude);
  void releaseCrouchSpot();
  void releaseWallSpot();
  // The owner's direction quadrant of the target (3 behind), -1 without one.
  s32 getTargetQuadrant() const;
  // The gun shot that the aim rule posts for the owner's weapon kind.
  s32 getAimShot() const;
  // The first active player other than the target (with `exempt`, not an
  // exempt one) that passes `fits`; null when none.
  template <class Fits>
  uPlayer* findOtherPlayer(bool exempt, Fits fits) const;
  // The owner's action when the combat decider last requested one: the
  // action the new one follows.
  s32 mPrevOwnerAction = -1;

  // ---- Members added by the obstacle step, the walks and the path-edge
  // filters (uEmIntel10Path.cpp).
  static constexpr u32 kAttrNoFall = 1u << 24;
  // A waiting owner at the cover spot it was granted takes it: the place in
  // front of the spot (a wall spot's side beside it), facing the spot's back.
  bool arriveAtCover();
  // One step of walking a traced path; true when it posted a think request.
  bool followWalkPath();
  // On a path: the path module is on, the walk follows a path, and its start
  // and end nodes are both known and differ.
  bool isOnPath() const;
  void installPathCallbacks(cAIPathTrace* trace) override;
  bool isPathPassable(const Node& node, const Node& other) override;
  virtual bool isPathPassableHeavy(const Node& node, const Node& other);
  virtual bool isPathPassableArmed(const Node& node, const Node& other);

  // ---- Members added by the head burst, the wall contacts, the path
  // nodes and the path step (uEmIntel10Path.cpp).
  // On the co-op host, an owner whose head burst dies at once.
  void checkHeadBurst();
  // A walking owner against a wall: through a window (27), down a drop edge
  // (25) or sideways off a side edge (26); true when one was requested.
  bool takeWallContact();
  // The path's next node (the one after the point walked to, while one is
  // left before the end); null when the trace has none.
  const Node* findNextNode() const;
  // A jump node: 24 is posted, across the wall when one stands there.
  bool takeJumpNode();
  // A climb node: a wall of climbable height at the node posts 28, 29 or 30
  // by the owner's kind; false when none stands there.
  bool takeClimbNode();
  // One step along the traced path; true when it posted a think request.
  bool stepWalkPath();
  // The owner's push-out shapes touch an object unit's.
  bool isTouchingObject() const;

  // ---- Action preparation and walk set-up (uEmIntel10Prepare.cpp).
  // A point beside a cover spot nearer to the target than the owner (the
  // farthest such), `goal` when none qualifies.
  ZeVector3 findAdvanceCover(const ZeVector3& goal) const;
  // A point beside the cover spot nearest to the target among those at
  // least 750 from it, `from` when none qualifies.
  ZeVector3 findRetreatCover(const ZeVector3& from) const;
  // The walk set-up of the walking actions 2-6: the number to request.
  s32 prepareWalk(s32 no);
  // The target player's hate lowered by 10 (floor 0).
  void lowerTargetHate();

  // ---- Doors, co-op boxes, ladders and windows on a walk, and the scenario
  // area gates (uEmIntel10PathObjects.cpp).
  // The object steps of a walking owner (actions 2, 3, 4, 6): door, co-op
  // box, ladder in this order; true when one handled the frame (it asked
  // for the object or used it).
  bool checkWalkObjects();
  bool tryDoor();
  bool tryCoopBox();
  bool tryLadder();
  // The window of a window node on the path: asks for the nearest free
  // window in the clear, or once granted sets off its passage. True when
  // the path step ends here (answering false).
  bool tryWindowNode();
  // Marks the navigation node under the position (the cost manager's
  // layer 0) so that paths shun it for a while.
  void markPosition(const ZeVector3& position);
  // Scenario area-hit list 0: shape n (flag 0x20) holds the owner and
  // (flag 0x10) the target; in stage 114, shape 1 holding the owner is
  // enough.
  bool isInAreaShape(s32 n) const;
  // Shape a or b holds the owner (flag 0x20), and a or b the target (0x10).
  bool areInAreaShapes(s32 a, s32 b) const;
  // Outside stage 114 always; in it, not while the owner stands in shape 1
  // or isInAreaShape(2) or areInAreaShapes(3, 12) holds.
  bool isBoxUseAllowed() const;
};
