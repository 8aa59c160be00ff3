// Deaths of the common humanoid enemy. Moves in cEm10ActDead.cpp, starts in
// cEm10ActDeadStart.cpp; their ends are the family's standard ends.
#pragma once

#include "game/enemy/em10/cEm10ActDmg.h"

class cEm10ActDeadSkarnB : public cEm10Action {
  GW_EM10_ACTION_BODY(143, cEm10ActDeadSkarnB)
  void start() override;
  void move() override { hasEnemy() ? finishAtMotionEnd() : void(); }
};
class cEm10ActDeadNormalPF : public cEm10Action {
  GW_EM10_ACTION_BODY(144, cEm10ActDeadNormalPF)
  void start() override;
  void move() override;
};
class cEm10ActDeadFaceUpPF : public cEm10Action {
  GW_EM10_ACTION_BODY(145, cEm10ActDeadFaceUpPF)
  void start() override;
  void move() override;
};
class cEm10ActDeadFaceDownPF : public cEm10Action {
  GW_EM10_ACTION_BODY(146, cEm10ActDeadFaceDownPF)
  void start() override;
  void move() override;
};

// The deaths that leave a corpse or make it vanish, each with its ground
// effect once and the burnt body's darkening where the class has it.
class cEm10ActDeadBase : public cEm10Action {
public:
  // The emergence, burning and erase effects are kept in mEffectHandle,
  // which the standard end of 139-142, 148 and 149 ends.
  u8 mbGround = 0;
  // The vanish's first frame: effect, attack node 21, sounds 27 and 25.
  void vanishBegin(bool withFirstSound = true);
  // Its second frame: push-out hold, no hits, not drawn, at rest; the end.
  void vanishEnd();
  // A corpse that stays: at rest; the end.
  void rest();
  // The ground effect (3, 0, 16, 35) once.
  void groundOnce();
  // Step 0 of the normal deaths: past t the body settles and lands; at
  // motion end it vanishes or rests.
  void moveNormal(f32 threshold, bool motion80Effect);
};
class cEm10ActDeadNormal : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(139, cEm10ActDeadNormal)
  void start() override;
  void move() override;
  s32 mWord = 0;
};
class cEm10ActDeadNormal2 : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(140, cEm10ActDeadNormal2)
  void start() override;
  void move() override { moveNormal(95.0f, false); }
};
class cEm10ActDeadFaceUp : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(141, cEm10ActDeadFaceUp)
  void start() override;
  void move() override { moveLying(this, false); }
  static void moveLying(cEm10ActDeadBase* action, bool faceDown);
};
class cEm10ActDeadFaceDown : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(142, cEm10ActDeadFaceDown)
  void start() override;
  void move() override { cEm10ActDeadFaceUp::moveLying(this, true); }
  u8 mbSpare = 0;
};
class cEm10ActDeadArmyBomb : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(147, cEm10ActDeadArmyBomb)
  void start() override;
  void move() override;
};
class cEm10ActDeadArmyBurn : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(148, cEm10ActDeadArmyBurn)
  void start() override;
  void move() override;
};
class cEm10ActDeadHeadExplosion : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(149, cEm10ActDeadHeadExplosion)
  void start() override;
  void move() override;
};
class cEm10ActDeadErase : public cEm10ActDeadBase {
  GW_EM10_ACTION_BODY(150, cEm10ActDeadErase)
  void start() override;
  void move() override;
  f32 mTimer = 0;
  ZeVector3 mSavedScale{1, 1, 1};
  f32 mFallSpeed = 0;
  // Whether the body stays and only its neck piece shrinks (story mode).
  bool keepsBody() const;
};

namespace em10 {
// The corpse vanishes: a uEm14 with think bit 0x40, or a uEm13, uEm23 or
// uEm24 in any game mode but 0.
bool isVanishingCorpse(u32 kind, u32 thinkAttr, s32 gameMode);
// The line from 10 above the kept position to 10 below the body meets
// stage ground whose attribute lacks 0x2000000 (ground that takes a drop).
bool findsDropGround(const uEm10* enemy);
// The game mode word (0, story, without a game system).
s32 getGameMode();
}  // namespace em10
