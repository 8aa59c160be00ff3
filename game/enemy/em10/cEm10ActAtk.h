// Close attacks of the common humanoid enemy that the family gives a prompt:
// the spear jump's catch prompt and the long chain's closing. Prompt cases
// here; their ends are the family's standard ends.
#pragma once

#include "game/enemy/em10/cEm10ActPrompt.h"

class cEm10ActAtkChainLong : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(53, cEm10ActAtkChainLong)
  // The leap (7, 53) facing the stored yaw, the struggle handles cleared.
  void start() override;
  // Flying until ground is met after frame 250, then the landing strike
  // (7, 54) with its sparks; no ground before the leap ends: finished.
  void move() override;
  // Its prompt is opened by its own attack; the family only closes it.
  s32 getPromptCase() override { return -1; }
  // The struggle zone around the enemy and one button per present player
  // (art 785, button 30) in the first prompt set.
  void openPrompt() override;
};
class cEm10ActAtkSpearJump : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(90, cEm10ActAtkSpearJump)
  // The jumping thrust (cEm10ActAtkSpearStart.cpp): five words its prompt
  // operations use, zeroed by start.
  void start() override;
  void move() override;
  u32 mJumpWork[5] = {};
  void openPrompt() override;
};

// ---- The close attacks (rows 43-52, 54, 55); starts and moves in
// cEm10ActAtkStart.cpp. A hit landed during the action is kept in
// mbSePlayed (see moveMelee).

// The body strikes: kicks and punches, each from its row of one table (the
// motion it starts, its turn, nodes, HIT_PARAM and landed sound). They go
// on against a target that is no player and give no avoided-attack event.
class cEm10ActAtkBody : public cEm10Action {
public:
  void start() override;
  // Turn, strike, finished at motion end.
  void move() override;
protected:
  void turn();
  // The strike; true on the frame its landed test succeeded.
  bool strikeBody();
  virtual void onLanded() {}
};
class cEm10ActAtkKick : public cEm10ActAtkBody {
  GW_EM10_ACTION_BODY(43, cEm10ActAtkKick)
  // Step in, kick (the node live only here), recovery.
  void move() override;
};
class cEm10ActAtkKick16 : public cEm10ActAtkBody {
  GW_EM10_ACTION_BODY(44, cEm10ActAtkKick16)
};
class cEm10ActAtkIndiPunch : public cEm10ActAtkBody {
  GW_EM10_ACTION_BODY(45, cEm10ActAtkIndiPunch)
protected:
  // A flash at the point of contact.
  void onLanded() override;
};
class cEm10ActAtkFatHandPunch : public cEm10ActAtkBody {
  GW_EM10_ACTION_BODY(46, cEm10ActAtkFatHandPunch)
};
// Up to three swings; one that lands is the last.
class cEm10ActAtkFatHandSwing : public cEm10ActAtkBody {
  GW_EM10_ACTION_BODY(47, cEm10ActAtkFatHandSwing)
  void move() override;
};

// The weapon swings: the weapon's swing sound (its entry 0) is due once per
// action while mbSwingSe is 1.
class cEm10ActAtkSwing : public cEm10Action {
public:
  u8 mbSwingSe = 0;
protected:
  // The swing sound, when due and `now`.
  void playSwingSe(bool now);
  // One frame of a standing swing on the held weapon's node 0: the target
  // check, the level-scaled turn, the swing sound when `swingSeNow`, the
  // strike and the finish at motion end.
  void moveStanding(bool swingSeNow, s32 hitParam, bool everyFrame, bool atPawn = false);
};
class cEm10ActAtkOneHand : public cEm10ActAtkSwing {
  GW_EM10_ACTION_BODY(48, cEm10ActAtkOneHand)
  void start() override;
  void move() override;
  static constexpr f32 kSwingSeFrame = 35;
};
// The dashing swings: approach, wind-up and strike toward mDestPos.
class cEm10ActAtkDash : public cEm10ActAtkSwing {
public:
  void move() override;
protected:
  // The motion of the given stage (1: the wind-up, 2: the strike).
  virtual void playStage(s32 stage) = 0;
  virtual s32 getHitParam() const = 0;
  // The hit-landed test runs every frame (else until it succeeds).
  virtual bool isTestedEveryFrame() const { return true; }
};
class cEm10ActAtkDashOneHand : public cEm10ActAtkDash {
  GW_EM10_ACTION_BODY(49, cEm10ActAtkDashOneHand)
  void start() override;
protected:
  void playStage(s32 stage) override;
  s32 getHitParam() const override { return 0x10004; }
};
class cEm10ActAtkStunRod : public cEm10ActAtkSwing {
  GW_EM10_ACTION_BODY(50, cEm10ActAtkStunRod)
  void start() override;
  void move() override;
};
class cEm10ActAtkDashStunRod : public cEm10ActAtkDash {
  GW_EM10_ACTION_BODY(51, cEm10ActAtkDashStunRod)
  void start() override;
protected:
  void playStage(s32 stage) override;
  s32 getHitParam() const override { return 0x1001a; }
};
// The chain weapon: its sound on another enemy plays once per contact.
class cEm10ActAtkChain : public cEm10Action {
  GW_EM10_ACTION_BODY(52, cEm10ActAtkChain)
  void start() override;
  void move() override;
  u8 mbEnemyHitSe = 0;
};
class cEm10ActAtkBothHand : public cEm10ActAtkSwing {
  GW_EM10_ACTION_BODY(54, cEm10ActAtkBothHand)
  void start() override;
  void move() override;
};
class cEm10ActAtkDashBothHand : public cEm10ActAtkDash {
  GW_EM10_ACTION_BODY(55, cEm10ActAtkDashBothHand)
  void start() override;
  u32 mbLeftSwing = 0;  // mUnitSeed bit 0: the second set of motions
protected:
  void playStage(s32 stage) override;
  s32 getHitParam() const override { return 0x10029; }
  bool isTestedEveryFrame() const override { return false; }
};
