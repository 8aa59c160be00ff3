// Shared by the order tests: a player of the player-manager tests' class in a
// slot, made by the player manager from a live record written here.
#pragma once

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "tests/game/flow/manager/sPlayerTestSupport.h"

namespace ordertest {
inline uPlayer* makePlayer(s32 slot, s32 control = cGameSys::kControlLocal) {
  sInfoMan::env().mpGameSys->setControlKind(slot, control);
  cPlayerInfo::Header& h = sInfoMan::get()->getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mHeader[slot];
  h = cPlayerInfo::Header();
  h.mPresent = 1;
  h.mKind = s32(playertest::kClassA >> 24);
  h.mId = s32((playertest::kClassA >> 8) & 0xffff);
  h.mVariant = s32(playertest::kClassA & 0xff);
  h.mLife = h.mLifeMax = 1000;
  return sPlayer::get()->createPlayerFromInfo(slot);
}
}  // namespace ordertest
