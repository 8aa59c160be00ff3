/*
 * Keeps get() on the last sEventPlayer built; destroying an older one changes nothing.
 */
#include "game/flow/sEventPlayer.h"

ZE_DTI_DEFINE(sEventPlayer, cSystem, 0, 0)

sEventPlayer* sEventPlayer::spInstance = nullptr;

sEventPlayer::sEventPlayer() { spInstance = this; }

sEventPlayer::~sEventPlayer() {
  if (spInstance == this) spInstance = nullptr;
}
