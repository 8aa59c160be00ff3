// Versus respawn and the survivor levels: a fallen player comes back after
// four seconds at a free spot, with a respawn weapon in hand and its rounds
// refilled; in the survivor kinds the leader plays at a higher level.
#include <mutex>

#include "core/math/ZeRandom.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"

namespace aGameMatchRespawn {

// The kinds chooseRespawnItem may hand out. Their order does not matter, since candidates are
// gathered in ring order.
constexpr u16 kRespawnItems[] = {258, 272, 273, 286, 260, 278, 279, 281, 259, 285,
                                 275, 265, 261, 288, 284, 267, 282, 283, 268, 269};
struct RefillRow {
  u16 mKind;
  bool mbOutsideSurvivor;  // refilled in the kill-scoring kinds too
};
// A kind that is not listed here is never refilled by respawnPlayer.
constexpr RefillRow kRefill[] = {
    {258, true},  {272, true},  {273, true},  {286, true},  {287, true},  {297, true},  {260, false},
    {278, false}, {279, false}, {281, false}, {259, true},  {285, true},  {275, true},  {265, true},
    {261, false}, {288, false}, {284, false}, {267, false}, {282, false}, {283, false}, {268, false},
};
constexpr s32 kSlotStateInMatch = 2;
constexpr s32 kLeaderLevel = 10;
constexpr s32 kOtherLevel = 6;

s32 randomBelow(s32 n) {
  // The product can reach n when the random value is 1 or rounds up: with n = 8 a value of 1.0
  // gives 8, which is brought back to 7.
  const s32 r = s32(ZeRandom::nextFloat() * f32(n));
  return r < n ? r : n - 1;
}

}  // namespace aGameMatchRespawn

bool aGame::isRespawnItem(u32 weaponKind) {
  for (u16 kind : aGameMatchRespawn::kRespawnItems)
    if (kind == weaponKind) return true;
  return false;
}

bool aGame::isRefilled(u32 weaponKind, bool survivor) {
  // In the survivor kinds each listed row counts; elsewhere the flag decides. Kind 258 is refilled
  // in both, kind 260 in survivor only.
  for (const aGameMatchRespawn::RefillRow& row : aGameMatchRespawn::kRefill)
    if (row.mKind == weaponKind) return survivor || row.mbOutsideSurvivor;
  return false;
}

// Gathers the allowed weapons in the ring, leaving out keptKind, and returns the ring slot of one
// of them. It returns -1 when none is left, also when the kept kind was the sole candidate.
s32 aGame::chooseRespawnItem(cItemManager& items, u32 keptKind, f32 random) {
  cItem* candidates[cItemManager::kRingSlotNum] = {};
  s32 count = 0;
  for (s32 slot = 0; slot < cItemManager::kRingSlotNum; ++slot) {
    cItem* entry = items.getSlot(slot);
    if (entry && isRespawnItem(entry->Id) && entry->Id != keptKind) candidates[count++] = entry;
  }
  if (count == 0) return -1;
  // With three candidates, 0.5 gives 1, the second one. A value of 1.0 gives 3 and is lowered to
  // 2.
  s32 pick = random > 0.0f ? s32(random * f32(count)) : 0;
  if (pick >= count) pick = count - 1;
  return s32(candidates[pick]->SlotNo);
}

void aGame::updateRespawn(s32 slot, f32 seconds) {
  cGameSys* game = gameSys();
  if (!game || game->mPlayMode != cGameSys::kModeVersus || !isSlot(slot)) return;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  if (game->mPresence[slot] != 0 && game->mVersusState[slot] != aGameMatchRespawn::kSlotStateInMatch) {
    // A slot that has left the match: its player stays down and, outside
    // the team kinds, its figures no longer count.
    if (player && !player->isDead()) player->setLife(0);
    // In the team kinds mMatch is indexed by team, so clearing the entry of this slot would wipe a
    // whole team's figures.
    if (!game->isVersusTeam()) {
      std::lock_guard<std::recursive_mutex> guard(mLock);
      mMatch[slot].mKills = 0;
      mMatch[slot].mBestCombo = 0;
      mMatch[slot].mScore = 0;
    }
    return;
  }
  // From here on the host alone runs the timers. The part above, for slots that have left, runs on
  // each machine.
  if (!isHost() || !player) return;
  RespawnSlot& respawn = mRespawn[slot];
  MatchSlot& match = mMatch[slot];
  // The first call that finds the player dead starts the wait; later calls count it down. The flag
  // keeps the timer from being set anew on each call while the player lies dead.
  if (!respawn.mbWaiting) {
    if (!player->isDead()) return;
    respawn.mbWaiting = 1;
    match.mRespawnTimer = kRespawnSeconds;
    return;
  }
  match.mRespawnTimer -= seconds;
  if (match.mRespawnTimer > 0.0f) return;
  match.mRespawnTimer = 0.0f;
  // Cleared before the respawn, so that the next death starts a fresh wait.
  respawn.mbWaiting = 0;
  respawnPlayer(slot, *player);
}

void aGame::respawnPlayer(s32 slot, uPlayer& player) {
  const cGameSys* game = gameSys();
  if (!game || !isSlot(slot)) return;
  const bool survivor = game->isVersusSurvivor();
  RespawnSlot& respawn = mRespawn[slot];
  // Stays -1 outside the survivor kinds or when no weapon qualifies, and the equip step below is
  // then skipped.
  respawn.mItemSlot = -1;
  if (survivor) {
    const f32 random = ZeRandom::nextFloat();
    // The weapon of the previous respawn is passed as the kept kind, so a player does not get the
    // same one twice in a row.
    respawn.mItemSlot = chooseRespawnItem(player.mItemManager, respawn.mWeaponKind, random);
    if (const cItem* entry = player.mItemManager.getSlot(respawn.mItemSlot)) respawn.mWeaponKind = entry->Id;
  }
  const s32 start = aGameMatchRespawn::randomBelow(8);
  respawn.mSpot = chooseRespawnSpot(mSpotMask, start);
  player.setLife(player.mLifeMax);
  if (sPlayer* players = sPlayer::get()) players->placeAtStart(slot);
  player.setPadStop(false);
  if (respawn.mItemSlot >= 0) player.equipSlot(respawn.mItemSlot, 0);
  // Runs over the whole inventory, not just the weapon in hand. Entries that are not alive are
  // left as they are.
  for (cItem& entry : player.mItemManager.mItem)
    if (entry.Alive && isRefilled(entry.Id, survivor)) entry.Num = entry.Max;
  // Forgets the last attacker, so that a fall in the new life is not credited for a hit taken in
  // the old one.
  mDamageSource[slot] = -1;
  mDeathDone[slot] = 0;
  mDown[slot] = 0;
  mDownTime[slot] = 0.0f;
  ++respawn.mCount;
}

void aGame::updateSurvivorLevels() {
  const cGameSys* game = gameSys();
  if (!game || !game->isVersusSurvivor()) return;
  std::lock_guard<std::recursive_mutex> guard(mLock);
  s32 leadTeam = -1;
  // Starting at 1 means that nobody leads the single kinds before scoring. With 300, 300 and 100
  // the first two both get level 10 and the third gets 6.
  s32 leadScore = 1;
  if (game->isVersusTeam()) {
    // Equal team scores leave leadTeam at -1, so a tie has no leader. There is no minimum here: 0
    // against -100 makes team 0 the leader.
    if (mMatch[0].mScore != mMatch[1].mScore) leadTeam = mMatch[0].mScore > mMatch[1].mScore ? 0 : 1;
  } else {
    for (s32 n = 0; n < kSlotNum; ++n)
      if (game->isActiveSlot(n) && mMatch[n].mScore > leadScore) leadScore = mMatch[n].mScore;
  }
  for (s32 n = 0; n < kSlotNum; ++n) {
    if (!game->isActiveSlot(n)) continue;
    const bool leads = game->isVersusTeam() ? game->getTeamOf(n) == leadTeam : mMatch[n].mScore >= leadScore;
    mLevel[n].set(leads ? aGameMatchRespawn::kLeaderLevel : aGameMatchRespawn::kOtherLevel);
  }
}
