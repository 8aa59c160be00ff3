// The 0c flying parasite's brain: it hovers above and around the players
// inside its territory, swoops at one, catches and carries the player while
// draining life, and releases. Downward probes find ground it may not fly
// over (attribute 0x200000), where it keeps to its home point for a while.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/intel/uEmIntel.h"

class uEm0c;
class uPlayer;

class uEmIntel0c : public uEmIntel {
  ZE_DTI_DECLARE(uEmIntel0c)
public:
  static constexpr s32 kLevelNum = 11;
  static constexpr s32 kBandNum = 6;
  static constexpr f32 kBandLimit[kBandNum] = {0.0f, 1500.0f, 1100.0f, 700.0f, 400.0f, 200.0f};
  static constexpr s32 kDrain[kLevelNum] = {2, 2, 2, 2, 3, 3, 3, 5, 5, 5, 7};
  static constexpr s32 kDrainLimitFactor = 210;
  static constexpr s32 kVersusLevel = 6;
  static constexpr f32 kCatchInterval[kLevelNum] = {2.0f, 1.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.3f, 0.3f, 0.3f, 0.1f};
  static constexpr f32 kDodgeChance[kLevelNum] = {0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr f32 kDodgeInterval[kLevelNum] = {2.5f, 2.2f, 1.8f, 1.5f, 1.2f, 1.0f, 0.8f, 0.6f, 0.4f, 0.4f, 0.4f};
  static constexpr u32 kProbeNum = 5;
  static constexpr u32 kProbeMask = 0x3be3b300;
  static constexpr u32 kAttrNoFly = 0x200000;
  // Think requests.
  enum Request : s32 {
    kReqFace, kReqFly, kReqCatch, kReqHeadForGoal, kReqDodge, kReqHover, kReqSwoop, kReqSeize, kReqChoose
  };
  // Owner actions.
  enum Action : s32 {
    kActWait = 0, kActMove = 1, kActTurn = 2, kActStepA = 3, kActStepB = 4, kActHover = 5, kActReadyBgn = 6,
    kActReady = 7, kActReadyEnd = 8, kActAttack = 9, kActCatch = 10, kActRelease = 11, kActDmgBack = 12,
    kActDmgBlow = 16, kActDieBlow = 20, kActDieBlowFreeze = 24, kActDieFlash = 28, kActDieExplosion = 29
  };

  uEmIntel0c() = default;
  ~uEmIntel0c() override;

  // Owned by the enemy, in move line 5; null for a null enemy.
  static uEmIntel0c* create(uEm0c* enemy);

  void init() override;
  bool requestOwnerAction(s32 action) override;
  bool isDamageAction(s32 action) override { return action >= 12 && action <= 19; }
  void thinkStart() override;
  void thinkMain() override;
  void thinkStep() override;
  s32 getDamageActionNo() override;
  s32 getDeathActionNo() override;
  void thinkLocal() override;
  void onHit(uEnemy* owner, const DmgInfo* record) override;

  static s32 bandOf(f32 dist);
  uPlayer* searchPlayer();
  bool chooseTarget();
  void updateGoal(bool reset);
  void checkFlight();
  s32 decide();
  void execute();
  bool checkCatch();
  bool checkDodge();
  bool chooseAvoid();
  // One frame of the drain on the held player.
  void drain(uPlayer* player);
  ZeVector3 flightGoal() const;

  cUnitRef<uEm0c> mpEmOwner;
  s32 mLastActionNo = 0;
  f32 mThinkTimer = 60.0f;
  f32 mRetargetTimer = 0.0f;
  f32 mCatchTimer = 0.0f;
  f32 mDodgeTimer = 0.0f;
  f32 mPointWalkTime = 0.0f;
  ZeVector3 mGoalPos{0, 0, 0};
  f32 mGoalTimer = 0.0f;
  bool mbGoalUpdate = true;
  bool mbUsePath = true;
  f32 mHoverHeight = 150.0f;
  ZeVector3 mAttackPos{0, 0, 0};
  u32 mProbeBits = 0;
  f32 mProbeTime[kProbeNum] = {};
  s32 mProbeNo = 0;
  s32 mTargetBand = 0;
  s32 mPendingActionNo = -1;
  ZeVector3 mPendingDestPos{0, 0, 0};
  f32 mPendingDestDir = 0.0f;
  bool mbGroundMode = false;
  bool mbCanFly = true;
  ZeVector3 mHomePos{0, 0, 0};
  f32 mGroundModeTimer = 0.0f;
  s32 mDrainAcc = 0;
  s32 mDrainTotal = 0;
  bool mbCatchClaimed = false;
  u8 mCatchSpare = 0;  // the byte after the claim, cleared with it
  s32 mAvoidNo = -1;
  f32 mAvoidTimer = 0.0f;
  ZeVector3 mAvoidPos{0, 0, 0};

private:
  uEm0c* owner0c() const { return mpEmOwner.get(); }
  f32 frameStep() const;
  uPlayer* targetPlayer() const;
  void startUp();
  void castProbe();
  void stepTimers();
  ZeVector3 clampGoal(ZeVector3 goal) const;
  bool testGoal(f32 ahead, f32 radius);
  s32 decideSwoop();
  s32 decideDrain();
  void pend(s32 action);
  void resume();
  void dropPending() { mPendingActionNo = -1; }
  s32 faceAction();
  s32 flyAction();
  bool isFacingWithin(f32 range) const;
  void holdTimers();
  static bool isExcluded(const uPlayer* p);
};
