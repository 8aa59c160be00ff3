// Information manager: each player's money and collection list belong to the
// user who plays the slot; the live game record holds them during play, and
// these copies move them between the users' records.
#include <algorithm>
#include <memory>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"

// Moves player blocks, money and lists between the live game record and the records of the users
// behind the slots. The load methods fill the live block from the users; the store methods write
// it back, with money clamped and newly found collection entries marked. commitSlot does the
// widest store: it switches to the slot's user, captures the players, settles the checkpoint
// copies, then stores money and list before it switches back.
void sInfoMan::loadSlotPlayers() {
  const cGameSys* game = env().mpGameSys;
  if (!game) return;
  auto guard = lock();
  cGameInfo& live = getLiveGameInfo();
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    if (!game->isActiveSlot(slot)) continue;
    cGameInfo& own = mGame[slotUser(slot)];
    // A set bit in the finished mask selects the spare block: with mask 2, slot 1 loads from
    // kSpare and slot 0 from kCheckpoint.
    const cPlayerInfo::Block from = (game->mFinishedMask >> slot & 1) ? cPlayerInfo::kSpare : cPlayerInfo::kCheckpoint;
    const cPlayerInfo::PlayerBlock& src = own.mPlayer.block(from);
    cPlayerInfo::PlayerBlock& dst = live.mPlayer.block(cPlayerInfo::kLive);
    dst.mHeader[slot] = src.mHeader[slot];
    std::copy(std::begin(src.mItem[slot]), std::end(src.mItem[slot]), dst.mItem[slot]);
    dst.mItemCount[slot] = src.mItemCount[slot];
    std::copy(std::begin(src.mWeapon[slot]), std::end(src.mWeapon[slot]), dst.mWeapon[slot]);
    std::copy(std::begin(src.mList[slot]), std::end(src.mList[slot]), dst.mList[slot]);
  }
}

void sInfoMan::loadSlotMoney() {
  const cGameSys* game = env().mpGameSys;
  if (!game) return;
  auto guard = lock();
  cPlayerInfo::PlayerBlock& live = getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot)
    if (game->isActiveSlot(slot))
      live.mHeader[slot].mStateWord[0] = s32(mSystem[slotUser(slot)].mLive.mBalance[0]);
}

void sInfoMan::storeSlotMoney(s32 slot) {
  const cGameSys* game = env().mpGameSys;
  if (!game || !game->isActiveSlot(slot)) return;
  const s32 user = game->getUserIndex(slot);
  const s32 m = mainUser();
  // The main user's slot passes at once. Any other user needs a valid index, and both that user
  // and the main user must be signed in; the range test also keeps such an index from reaching
  // mSystem when it is -1.
  if (user != m && !(user >= 0 && user < kUserNum && isSignedIn(user) && isSignedIn(m))) return;
  auto guard = lock();
  const s32 money = getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mHeader[slot].mStateWord[0];
  // Live money is signed and the balance unsigned: -50 is stored as 0 instead of wrapping to a
  // huge sum, and large sums stop at kCounterCap.
  mSystem[user].mLive.mBalance[0] = u32(std::clamp<s32>(money, 0, s32(cSystemInfo::kCounterCap)));
}

void sInfoMan::storeAllSlotMoney() {
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) storeSlotMoney(slot);
}

void sInfoMan::loadSlotLists() {
  const cGameSys* game = env().mpGameSys;
  if (!game) return;
  auto guard = lock();
  cPlayerInfo::PlayerBlock& live = getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive);
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot)
    if (game->isActiveSlot(slot)) {
      const u32* list = mSystem[slotUser(slot)].mLive.mList;
      std::transform(list, list + cSystemInfo::kListNum, live.mList[slot], [](u32 v) { return s32(v); });
    }
}

void sInfoMan::storeSlotList(s32 slot) {
  if (slot < 0 || slot >= cGameSys::kSlotNum) return;
  auto guard = lock();
  const s32* list = getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mList[slot];
  cSystemInfo& sys = mSystem[slotUser(slot)];
  for (u32 i = 0; i < cSystemInfo::kListNum; ++i) {
    sys.mLive.mList[i] = u32(list[i]);
    // The low 16 bits of a list word are the lookup key: 0x00030012 is looked up as 0x0012, while
    // the copy above keeps the whole word.
    const s32 j = collectionIndexOf(u32(list[i]) & 0xffff);
    // kSetH is raised here only together with a new kSetG bit, so an entry already in kSetG does
    // not raise it again.
    if (j >= 0 && !sys.testBit(cSystemInfo::kSetG, u32(j))) {
      sys.setBit(cSystemInfo::kSetG, u32(j));
      sys.setBit(cSystemInfo::kSetH, u32(j));
    }
  }
}

void sInfoMan::storeAllSlotLists() {
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) storeSlotList(slot);
}

void sInfoMan::storePlayerState(s32 slot) {
  const cGameSys* game = env().mpGameSys;
  if (!game || game->mPlayMode != cGameSys::kModeStory || !spCaptureSource) return;
  if (slot < 0 || slot >= cGameSys::kSlotNum) return;
  const s32 user = game->getUserIndex(slot);
  if (user < 0 || user >= kUserNum || !isSignedIn(user) || !isSignedIn(mainUser())) return;
  // The capture goes into a unit of its own before the lock is taken, so a source that answers
  // false leaves the user's record untouched.
  auto unit = std::make_unique<cPlayerInfo::Capture>();
  if (!spCaptureSource(slot, unit.get())) return;
  auto guard = lock();
  mGame[user].mPlayer.capturePlayer(u32(slot), *unit);
}

void sInfoMan::commitSlot(s32 slot) {
  const cGameSys* game = env().mpGameSys;
  if (!game || slot < 0 || slot >= cGameSys::kSlotNum) return;
  auto guard = lock();
  // The in-game area's stage-entry word, the start position its stage start
  // and checkpoints keep in the live record, goes to the slot's user too.
  const s32 stageEntry = getLiveGameInfo().mProgress.mStageEntry;
  // From here to popUser the live record is that of the slot's user, so the stage entry is read
  // before this call and the record reference is taken after it. The early returns stand above,
  // which keeps push and pop paired.
  pushUser(slotUser(slot));
  cGameInfo& record = getLiveGameInfo();
  if (env().mbInGame) record.mProgress.mStageEntry = stageEntry;
  // Each slot is captured, not just the committed one; a slot whose capture fails keeps what the
  // record held.
  if (spCaptureSource)
    for (s32 s = 0; s < cGameSys::kSlotNum; ++s) {
      auto unit = std::make_unique<cPlayerInfo::Capture>();
      if (spCaptureSource(s, unit.get())) record.mPlayer.capturePlayer(u32(s), *unit);
    }
  const cGameInfo::Progress& p = record.mProgress;
  // Chapter 6 skips the copies, and so does a stage of 100 or more until progress passes 1175:
  // stage 105 at 1175 skips them, at 1176 it does not.
  if (p.mChapter != 6 && (p.mStage < 100 || p.mProgress > 1175)) {
    for (s32 s = 0; s < 2; ++s) {
      const s32 user = game->getUserIndex(s);
      // A slot without a user has its live data refilled from the checkpoint or spare block,
      // chosen as in loadSlotPlayers.
      if (user < 0) {
        const cPlayerInfo::Block from = (game->mFinishedMask >> s & 1) ? cPlayerInfo::kSpare : cPlayerInfo::kCheckpoint;
        record.mPlayer.copyPlayer(cPlayerInfo::kLive, from, u32(s));
      } else if (s == slot || !isSignedIn(user)) {
        // The committed slot, or one whose user is not signed in, has its live state become the
        // checkpoint. Another signed-in user's checkpoint is left alone.
        record.mPlayer.copyPlayer(cPlayerInfo::kCheckpoint, cPlayerInfo::kLive, u32(s));
      }
    }
  }
  const s32 money = record.mPlayer.block(cPlayerInfo::kLive).mHeader[slot].mStateWord[0];
  getLiveSystemInfo().mLive.mBalance[0] = u32(std::clamp<s32>(money, 0, s32(cSystemInfo::kCounterCap)));
  // Must run before popUser, because it reads the list from the pushed user's live block. It locks
  // again under this method's guard, so the lock has to be re-entrant.
  storeSlotList(slot);
  popUser();
}
