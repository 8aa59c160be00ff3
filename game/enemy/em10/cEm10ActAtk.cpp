// The spear jump's catch prompt.
#include "game/enemy/em10/cEm10ActAtk.h"

#include "game/enemy/humanoid/uEm10.h"

void cEm10ActAtkSpearJump::openPrompt() {
  cEm10ActPrompt::openPrompt();
  if (mpEm10) mpEm10->mbPromptOn = 1;
}
