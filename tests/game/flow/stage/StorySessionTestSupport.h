// The story session the start-up menus would settle, as the in-game tests
// start it: one local player in slot 0 of a given class with life 1000, the
// stage and progress of the live user, and the in-game area requested.
#pragma once

#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/view/area/sNoxArea.h"

namespace gametest {

inline void startStorySession(u32 classId, s32 stage, s32 progress) {
  // The in-game area takes slot 0's player from the user's checkpoint record.
  cPlayerInfo::Header& player = sInfoMan::get()->getGameInfoOf(0).mPlayer.block(cPlayerInfo::kCheckpoint).mHeader[0];
  player = cPlayerInfo::Header();
  player.mPresent = 1;
  player.mKind = s32(classId >> 24);
  player.mId = s32(classId >> 8 & 0xffff);
  player.mVariant = s32(classId & 0xff);
  player.mLife = player.mLifeMax = 1000;
  cGameSys& session = *sInfoMan::env().mpGameSys;
  session.mPlayMode = cGameSys::kModeStory;
  session.mActiveMask = 1;
  session.setControlKind(0, cGameSys::kControlLocal);
  session.mStageEntryKind = 0;
  cGameInfo& live = sInfoMan::get()->getLiveGameInfo();
  live.mProgress.mStage = stage;
  live.mProgress.mProgress = progress;
  sNoxArea::get()->requestArea("aGame");
}

}  // namespace gametest
