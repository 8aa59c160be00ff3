// The start-up controller's session set-up: what the session settings and
// the live game record hold when a story, co-op or score-attack game is
// handed over, the lobby session reset and the default difficulty.
#include <cstring>

#include "core/math/ZeRandom.h"
#include "game/flow/info/cGameInfo.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/cSystemInfo.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/startup/cDemoStartUp.h"
#include "game/net/sNoxStorage.h"

namespace {

// The profile setting that chooses the default difficulty: 1 easy, 2 hard.
constexpr u32 kSetupDifficultySetting = 0x10040015;
constexpr s32 kSetupScoreAttackArea = 400;
constexpr s32 kSetupScoreAttackProgress = 20000;
constexpr s32 kSetupStageNum = 8;
constexpr s32 kSetupSideNum = 10;
constexpr s32 kSetupLoadoutBase = 14;
// Match time: the normal kind, then the others.
constexpr f32 kSetupMatchTime[2] = {120.0f, 120.0f};
// The player of each score-attack side: character id and costume.
struct SetupSidePlayer {
  u8 mId, mVariant;
};
constexpr SetupSidePlayer kSetupSidePlayers[kSetupSideNum] = {
    {0, 0}, {0, 5}, {0, 6}, {1, 0}, {1, 6}, {1, 5}, {2, 0}, {2, 1}, {3, 0}, {3, 1},
};
constexpr s32 kSetupRecordStateNone = 6;
constexpr s32 kSetupSessionStory = 1;
constexpr s32 kSetupSessionMatch = 9;

}  // namespace

void cDemoStartUp::setDefaultDifficulty() {
  sInfoMan* i = info();
  if (!i) return;
  s32 difficulty = 1;
  if (isActiveSignedIn()) {
    const s32 setting = i->getProfileValue(kSetupDifficultySetting);
    if (setting == 1) difficulty = 0;
    if (setting == 2) difficulty = 2;
  }
  i->setDifficulty(difficulty);
}

void cDemoStartUp::setKeyboardFlag(s32 slot) {
  if (cGameSys* game = gameSys(); game && slot >= 0 && slot < cGameSys::kSlotNum)
    game->mKeyboardFlag[slot] = hooks().mIsKeyboardPlay() ? 1 : 0;
}

void cDemoStartUp::resetLobbySession() {
  hooks().mClearCoopSession();
  cGameSys* game = gameSys();
  if (!game) return;
  game->mMemberIndex = game->mHostIndex = 0;
  game->mJoinWord = 0;
  game->mSessionWord[0] = game->mSessionWord[4] = 0;
  game->mParamWord[5] = game->mParamWord[6] = game->mParamWord[2] = 0;
  game->mLeaderboard = 0;
  game->mPlayKind = 0;
  game->mMatchWord = 0;
  game->mStageChoice = 0;
  game->mLocalSlot = 0;
  game->mSecondPadUser = -1;
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    game->mControlKind[slot] = cGameSys::kControlComputer;
    game->mUserIndex[slot] = -1;
    game->mSlotValueC[slot] = game->mSlotValueD[slot] = 0;
    game->mTeamNo[slot] = 0;
    std::memset(game->mMemberRecord[slot], 0, cGameSys::kNameBytes);
    game->mSlotByte[slot] = 0;
    game->mExtraByte[slot] = 0;
    game->mSide[slot] = slot & 1 ? 3 : 0;
    game->mRecordState[slot] = kSetupRecordStateNone;
    game->mPresence[slot] = 0;
    game->mVersusState[slot] = 0;
  }
}

// Marks the live game record as continued and answers the slot (0 or 1) of
// its main player: the low bit says which of slots 0 and 1 is the local one.
s32 cDemoStartUp::markContinueAndTakeMainSlot(sInfoMan* i) {
  auto guard = i->lock();
  cGameInfo& live = i->getLiveGameInfo();
  live.mProgress.mContinue = 1;
  return live.mProgress.mMainPlayer & 1;
}

// One local player and the computer partner; the main player's low bit
// says which of slots 0 and 1 is the local one.
void cDemoStartUp::setUpStorySession() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  if (!game || !i) return;
  const s32 b = markContinueAndTakeMainSlot(i);
  const s32 partner = 1 - b;
  const cSystemInfo::Live& l = i->getLiveSystemInfo().mLive;
  game->mActiveMask = 3;
  game->mLocalMask = 1u << b;
  game->mControlKind[b] = cGameSys::kControlLocal;
  game->mUserIndex[b] = startPadUser();
  game->mControlKind[partner] = cGameSys::kControlComputer;
  game->mUserIndex[partner] = -1;
  game->mSlotValueC[b] = l.mSlotWord[b];
  game->mSlotValueC[partner] = l.mSlotWord[partner];
  // The option flag word counts only while its enabling word is set.
  const s32 valueD = game->mSessionWord[3] != 0 && l.mSlotWord[3] != 0 ? s32(l.mOptionFlags) : 0;
  game->mSlotValueD[b] = game->mSlotValueD[partner] = valueD;
  game->mTeamNo[b] = game->mTeamNo[partner] = 0;
  game->mExtraByte[b] = game->mExtraByte[partner] = 0;
  i->applyUserOptionsToSlots();
  game->mNetworkMode = 0;
  game->mMenuReturn = 1;
  game->mSessionState = kSetupSessionStory;
  game->mFinishedMask = 0;
}

// The local player and the network peer.
void cDemoStartUp::setUpCoopSession() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  if (!game || !i) return;
  const s32 b = markContinueAndTakeMainSlot(i);
  const s32 partner = 1 - b;
  writeMemberName(game, b, i->getUserName());
  game->mActiveMask = 3;
  game->mLocalMask = 1u << b;
  game->mControlKind[b] = cGameSys::kControlLocal;
  game->mUserIndex[b] = sInfoMan::env().mMainUser;
  game->mControlKind[partner] = cGameSys::kControlNetwork;
  game->mUserIndex[partner] = -1;
  game->mTeamNo[b] = game->mTeamNo[partner] = 0;
  game->mExtraByte[b] = game->mExtraByte[partner] = 0;
  i->applyUserOptionsToSlots();
  game->mNetworkMode = 1;
  game->mMenuReturn = 1;
}

// The lobby screens write the chosen stage, the local slot and each joined
// slot's side: each must index its table.
bool cDemoStartUp::isScoreAttackChoiceValid() const {
  const cGameSys* game = gameSys();
  if (!game) return false;
  if (game->mStageChoice < 0 || game->mStageChoice >= kSetupStageNum) return false;
  if (game->mLocalSlot < 0 || game->mLocalSlot >= cGameSys::kSlotNum) return false;
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot)
    if (game->mVersusState[slot] != 0 && (game->mSide[slot] < 0 || game->mSide[slot] >= kSetupSideNum))
      return false;
  return true;
}

void cDemoStartUp::setUpScoreAttackSession() {
  cGameSys* game = gameSys();
  sInfoMan* i = info();
  if (!game || !i || !isScoreAttackChoiceValid()) return;
  i->setStageNo(kSetupScoreAttackArea + game->mStageChoice);
  i->setProgressNo(kSetupScoreAttackProgress, false);
  {
    auto guard = i->lock();
    cGameInfo::Progress& progress = i->getLiveGameInfo().mProgress;
    progress.mVariant = 0;
    progress.mChapterStart = 0;
    progress.mStageEntry = 1;  // the record's mode: score attack
    i->getLiveGameInfo().mMode = 1;
  }
  const bool normal = game->mPlayKind == 0;
  game->mMatchTimeSetting = kSetupMatchTime[normal ? 0 : 1];
  game->mActiveMask = game->mLocalMask = 0;
  game->mJoinMember = 0;
  cGameInfo& live = i->getLiveGameInfo();
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    game->mUserIndex[slot] = -1;
    if (game->mVersusState[slot] == 0) continue;  // did not join
    game->mActiveMask |= 1u << slot;
    if (game->mVersusState[slot] != 2) game->mJoinMember |= 1 << slot;
    game->mControlKind[slot] = cGameSys::kControlNetwork;
    game->mTeamNo[slot] = 0;
    // The second pad's user must name a user; anything else counts as none.
    const bool secondPad = game->mSecondPadUser >= 0 && game->mSecondPadUser < sStorage::kUserNum;
    if (game->mPlayKind == 2 && slot > 0 && secondPad) {
      game->mControlKind[slot] = cGameSys::kControlLocal;
      game->mUserIndex[slot] = game->mSecondPadUser;
      game->mLocalMask |= 1u << slot;
    }
    const s32 side = game->mSide[slot];
    live.setPlayerItems(u32(slot), kSetupSidePlayers[side].mId, kSetupSidePlayers[side].mVariant);
    live.setPlayerItemsFromTable(cPlayerInfo::kLive, u32(slot), u32(side + kSetupLoadoutBase));
    {
      auto guard = i->lock();
      live.clearPlayerStats(u32(slot));
    }
    if (normal) game->mCharaNo[slot] = s32(ZeRandom::next() & 1);
    game->mMatchCharaNo[slot] = game->mCharaNo[slot];
  }
  const s32 local = game->mLocalSlot;
  game->mLocalMask |= 1u << local;
  game->mControlKind[local] = cGameSys::kControlLocal;
  game->mUserIndex[local] = sInfoMan::env().mMainUser;
  game->mPlayMode = cGameSys::kModeSkirm;
  game->mMenuReturn = 6;
  game->mStageEntryKind = 2;
  game->mSessionState = kSetupSessionMatch;
  if (game->mPlayKind == 0 || game->mPlayKind == 2) {
    game->mNetworkMode = 2;
  } else if (local != 0) {
    game->mNetworkMode = 1;
  } else {
    game->mNetworkMode = 0;
    hooks().mHostRequest(1);
  }
}
