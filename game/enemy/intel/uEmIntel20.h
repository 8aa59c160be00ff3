// The heavy enemy 20's brain (and its variant 26's): it goes for the nearest
// player, chooses a swing, a combo or a catch by distance, angle and its own
// life, lifts a caught player for the finishing strike, and answers hits and
// deaths with the rows of its 39-row action table. uEmIntel20.cpp holds the
// decisions; uEmIntel20Move.cpp the preparation of every request (facing,
// goals, the patrol round), the breaking of obstacles, the ledge and jump
// checks and the route passability rule.
#pragma once

#include "core/math/ZeVector.h"
#include "core/unit/cUnitHandle.h"
#include "game/enemy/intel/uEmIntel.h"

class uEm20;
class uEnemy;
class uPawn;
class uPlayer;

class uEmIntel20 : public uEmIntel {
  ZE_DTI_DECLARE(uEmIntel20)
public:
  // Rows of the owner's action table the intel asks for.
  enum Action : s32 {
    kActWait = 0,
    kActWalk = 1,
    kActBack = 2,
    kActRun = 3,
    kActTurn = 4,
    kActOver1M = 5,
    kActJumpLow = 6,
    kActJumpHigh = 7,
    kActJumpDown = 8,
    kActSideJump = 9,
    kActBreakDoor = 10,
    kActBreakDoorYoko = 11,
    kActBreakOM = 12,
    kActAtkTate = 13,
    kActAtkYoko = 14,
    kActAtkBack = 15,
    kActAtkCombo2 = 16,
    kActAtkCombo4 = 17,
    kActComboExtStart = 18,
    kActComboExtLoop = 19,
    kActComboExtTate = 20,
    kActComboExtEnd = 21,
    kActAtkInst = 22,
    kActAtkCatch = 23,
    kActAtkHanging = 24,
    kActHangingEscape = 25,
    kActHangingTate = 26,
    kActHangingSkewer = 27,
    kActDmgKneelDown = 28,
    kActDmgFront = 29,
    kActDmgBack = 30,
    kActDmgBreakHold = 31,
    kActDmgComboFront = 32,
    kActDmgComboBack = 33,
    kActDmgSpin = 34,
    kActDie = 35,
    kActDieBomb = 36,
    kActDieIce = 37,
    kActInterpolation = 38,
  };
  // Think requests beside the action numbers: go for the target.
  static constexpr s32 kReqGoForTarget = 19;
  static constexpr s32 kPatrolNum = 3;
  static const ZeVector3 kPatrolPos[kPatrolNum];

  uEmIntel20() = default;

  // Owned by the enemy, in move line 5; null for a null enemy.
  static uEmIntel20* create(uEnemy* enemy);

  void registerProperties(ZePropertyList* list) override;
  bool isDamageAction(s32 action) override { return action >= kActDmgKneelDown && action <= kActDmgBack; }
  bool isPathPassable(const Node& from, const Node& to) override;
  void thinkStart() override;
  void thinkMain() override;
  void thinkDying() override;
  void thinkStep() override;
  bool isActionOfGroup(s32 action) override {
    return (action >= kActWait && action <= kActTurn) || action == kActInterpolation;
  }
  s32 getDamageActionNo() override;
  s32 getDeathActionNo() override;
  void thinkLocal() override;
  // The owning machine decides.
  void thinkRemote() override {}
  // Prepares the owner for the action (uEmIntel20Move.cpp), then requests it.
  bool requestOwnerAction(s32 action) override;

  // ---- Decisions (uEmIntel20.cpp).
  // The life level of hit points against the maximum: 0 above a half, 1
  // above a quarter, else 2 (0 for a maximum of 0 or less).
  static u8 getLifeLevel(s32 life, s32 lifeMax);
  // The unit as target, or with null the nearest usable player.
  void chooseTarget(uPawn* unit);
  // Requests the attack of an attack kind (6-14, 16); false for any other.
  bool requestAttackKind(s32 kind);
  void updateSurroundings();
  bool decideByAction();
  bool decideWait();
  bool decideWalk();
  bool decideTate();
  bool decideComboExtStart();
  bool decideComboExtLoop();
  bool decideCatch();
  bool decideHanging();
  bool decideSpin();
  bool canCatchAfterTate();
  void executeThinkRequest();
  bool chooseAttack();
  bool isCatchBlocked();
  // The three 120-unit segments around the target that lifting it needs
  // free, the raised line to it, the objects on that line and explosives
  // near it: true when all are clear.
  bool hasLiftRoom(const uPawn* target);

  // ---- Movement and obstacles (uEmIntel20Move.cpp).
  bool breakObstacleAhead();
  bool checkJumpAhead();
  bool checkJumpUp();
  bool isInScenarioArea(s32 n);
  // A player target (chosen afresh when the target is no active player).
  void ensureTarget();

  cUnitRef<uEm20> mpEm20;
  s32 mOwnerActionNo = 0;
  u8 mLifeLevel = 0;
  s8 mComboExtNum = 0;
  u8 mbTargetInSight = 0;
  u8 mbRoomAround = 0;
  u8 mbComboStop = 0;
  bool mIsModePatrol = false;
  s8 mPatrolPosNo = 0;

private:
  uPlayer* targetPlayer() const;
  bool isLiftBlocked(const uPawn* target);
  bool postAttackCatch();
  void prepareWalk();
  void prepareJump(f32 step);
  ZeVector3 overGoal() const;
};
