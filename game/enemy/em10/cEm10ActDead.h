// Deaths of the common humanoid enemy that the family moves itself: the
// parasite-form deaths. Moves in cEm10ActDead.cpp; their ends are the
// family's standard ends.
#pragma once

#include "game/enemy/em10/cEm10ActDmg.h"

GW_EM10_FINISH_CLASS(143, cEm10ActDeadSkarnB, cEm10Action)
class cEm10ActDeadNormalPF : public cEm10Action {
  GW_EM10_ACTION_BODY(144, cEm10ActDeadNormalPF)
  void move() override;
};
class cEm10ActDeadFaceUpPF : public cEm10Action {
  GW_EM10_ACTION_BODY(145, cEm10ActDeadFaceUpPF)
  void move() override;
};
class cEm10ActDeadFaceDownPF : public cEm10Action {
  GW_EM10_ACTION_BODY(146, cEm10ActDeadFaceDownPF)
  void move() override;
};
