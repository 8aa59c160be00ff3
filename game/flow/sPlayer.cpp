/*
 * Points spInstance at the newest player manager until that one is destroyed.
 */
#include "game/flow/sPlayer.h"

ZE_DTI_DEFINE(sPlayer, cSystem, 0, 0)

sPlayer* sPlayer::spInstance = nullptr;

sPlayer::sPlayer() { spInstance = this; }

sPlayer::~sPlayer() {
  if (spInstance == this) spInstance = nullptr;
}
