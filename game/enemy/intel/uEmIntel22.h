// Enemy 22's brain: it runs at the nearest player, waits, cuts (straight,
// turning or the running critical blow) and turns a cut that caught a level
// player into the killing cutting grab; badly hurt it drops as if dead and
// rises into the frenzy. It keeps one computer partner per enemy through the
// enemy manager's holders and likes to stop right behind a player.
// uEmIntel22.cpp has the decisions; uEmIntel22Move.cpp the preparation of
// requested actions, the door and explosive side steps, the ledges and the
// passability rule.
#pragma once

#include "core/math/ZeVector.h"
#include "game/enemy/intel/uEmIntel.h"

class uEm22;
class uPlayer;

class uEmIntel22 : public uEmIntel {
  ZE_DTI_DECLARE(uEmIntel22)
public:
  // Think requests.
  enum Request : s32 {
    kReqWaitBehind = 1,
    kReqWalk = 2,
    kReqRun = 3,
    kReqRanbu = 5,
    kReqPause = 6,
    kReqGetup = 7,
    kReqNext = 8,
  };
  // Rows of (highest player level, value), searched from the top for the
  // first row whose level is negative or not below the player's.
  struct LevelRow {
    s32 mLevel;
    f32 mValue;
  };
  static constexpr s32 kLevelMax = 10;
  static constexpr LevelRow kPauseWait[] = {{3, 2.5f}, {6, 1.5f}, {-1, 0.5f}};
  static constexpr LevelRow kCutHold[] = {{3, 1.0f}, {6, 0.5f}, {-1, 0.5f}};
  static constexpr LevelRow kBehindWait[] = {{3, 3.0f}, {6, 1.5f}, {-1, 1.0f}};
  static constexpr LevelRow kBehindDelay[] = {{3, 1.5f}, {6, 1.0f}, {-1, 0.5f}};
  static constexpr f32 kDefaultWait = 1.5f, kNoTargetPauseWait = 1.0f;
  static constexpr f32 kNoTargetBehindWait = 1.0f, kNoTargetBehindDelay = 0.5f;

  uEmIntel22();

  // Owned by the enemy (flag 0x2000, mode 1, move line 5); null for a null enemy.
  static uEmIntel22* create(uEnemy* enemy);

  void thinkStart() override;
  void thinkMain() override;
  void thinkDying() override;
  void thinkStep() override;
  s32 getDamageActionNo() override;
  s32 getDeathActionNo() override;
  void thinkLocal() override;
  void thinkRemote() override {}
  void onHit(uEnemy*, const DmgInfo*) override {}
  bool requestOwnerAction(s32 action) override;
  bool isPathPassable(const Node& from, const Node& to) override;

  // The first row of the table whose level is negative or not below `level`.
  static f32 lookUp(const LevelRow* rows, s32 level);
  // The player's level clamped to 0-10 (0 for no player).
  static s32 levelOf(const uPawn* unit);

  void chooseTarget(uPawn* unit);
  bool chooseAttack();
  bool requestCut(s32 kind);
  bool tryCuttingGrab(s32 action);
  bool decideByAction();
  void executeThinkRequest();
  bool isSneakChance();

  // Obstacles and ledges (uEmIntel22Move.cpp): true when they requested an action.
  bool handleDoorAhead();
  bool avoidExplosiveAhead();
  bool checkJumpAhead();
  bool checkJumpUp();

  // The frenzy decider's step (the third routine byte).
  u8 getRanbuStep() const { return u8(mRno >> 16); }
  void setRanbuStep(u8 step) { mRno = (mRno & 0xff00ffffu) | (u32(step) << 16); }

  cUnitRef<uEm22> mpEm22;
  s32 mOwnerActionNo = 0;
  f32 mTargetDist = -1.0f;
  u8 mbSneakTried = 0;
  u8 mbTargetInSight = 0;
  f32 mWaitTimer = 0.0f;
  u8 mbReplanToDest = 0;

private:
  // The owner as enemy 22: the factory sets it and every local think renews it.
  uEm22* em22() const { return mpEm22.get(); }
  uPlayer* targetPlayer() const;
  void updateSurroundings();
  bool post(s32 request);
  bool decideWait();
  bool decideWaitBehind();
  bool decideRun();
  bool decideRanbu();
  bool decideCut(s32 grabAction);
  bool switchFromProtected(uPlayer*& p);
  bool facesNewWayPoint(s32 follow);
  // Usable slots: the active mask and a live player.
  static bool isUsableSlot(s32 n);
  uPlayer* firstOtherUsable(s32 skipSlot) const;
  void releaseSlotsBut(s32 keep);
  void planRun(f32 range);
  void ensureTarget();
  void faceTargetPosition();
  void sideStep();
};
