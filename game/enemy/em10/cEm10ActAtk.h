// Close attacks of the common humanoid enemy that the family gives a prompt:
// the spear jump's catch prompt and the long chain's closing. Prompt cases
// here; their ends are the family's standard ends.
#pragma once

#include "game/enemy/em10/cEm10ActPrompt.h"

class cEm10ActAtkChainLong : public cEm10ActPrompt {
  GW_EM10_ACTION_BODY(53, cEm10ActAtkChainLong)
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
