// Information manager: each player's money and collection list belong to the
// user who plays the slot; the live game record holds them during play, and
// these copies move them between the users' records. Also the statistics
// slots of a reset record.
#include <algorithm>
#include <memory>

#include "game/flow/cGameSys.h"
#include "game/flow/sInfoMan.h"

namespace {

// Weapon statistics slot s: the item id of the slot's last table row.
constexpr u16 kWeaponSlotItem[cSystemInfo::kWeaponNum] = {256, 258, 272, 273, 286, 287, 297, 260, 278, 279, 281,
                                                          259, 275, 265, 285, 277, 261, 288, 284, 267, 282, 283,
                                                          268, 269, 290, 271, 257, 303, 262, 263, 264, 266};
// One enemy statistics slot: fillStatisticsSlots writes both values under kEnemyKind, and a row's
// position in kEnemyRows is its slot number.
struct EnemyRow {
  u8 mId;
  u16 mVariant;
};
constexpr u8 kEnemyKind = 3;
constexpr EnemyRow kEnemyRows[cSystemInfo::kEnemyNum] = {
    {16, 336}, {16, 341}, {16, 337}, {16, 371}, {16, 370}, {16, 346}, {16, 339}, {16, 345}, {16, 369}, {16, 364},
    {16, 340}, {16, 338}, {16, 256}, {18, 351}, {18, 352}, {18, 350}, {18, 354}, {18, 372}, {18, 256}, {20, 357},
    {20, 353}, {20, 362}, {20, 360}, {32, 0},   {34, 0},   {35, 0},   {80, 0},   {19, 0},   {36, 0},   {38, 0},
    {13, 0},   {14, 0},   {11, 0},   {12, 0},   {50, 0},   {52, 0},   {68, 0},   {69, 0},   {67, 0},   {64, 0},
    {65, 0},   {66, 0},   {70, 0},   {131, 0},  {128, 0},  {48, 0},   {102, 0},  {101, 0},  {112, 0},  {97, 0},
    {98, 0},   {99, 0},   {108, 0},  {109, 0},  {111, 0}};

// The collection set: bit j of sets G and H stands for id j of this list.
constexpr u16 kCollectionRanges[][2] = {{1047, 1061}, {1104, 1108}, {1111, 1115}, {1118, 1122},
                                        {1125, 1129}, {1132, 1136}, {1139, 1143}, {1146, 1150}};

// Turns an item id into its bit number by adding up the sizes of the ranges before it. The first
// range holds 15 ids and the second 5, so 1113 in the third gives 15 + 5 + 2 = 22. The eight
// ranges cover bits 0 to 49. Reordering them or inserting one earlier would move the bits of
// records already written.
s32 collectionIndex(u32 id) {
  s32 base = 0;
  for (const auto& range : kCollectionRanges) {
    if (id >= range[0] && id <= range[1]) return base + s32(id - range[0]);
    base += range[1] - range[0] + 1;
  }
  // Ids in the gaps, such as 1109, have no bit; callers must test for -1 before using the result
  // as an unsigned bit number.
  return -1;
}

}  // namespace

// Rewrites the slot ids of the current live system record from the two tables; the table order
// fixes which slot counts which item or enemy.
void sInfoMan::fillStatisticsSlots() {
  cSystemInfo& sys = getLiveSystemInfo();
  for (u32 s = 0; s < cSystemInfo::kWeaponNum; ++s) sys.setWeaponId(s, kWeaponSlotItem[s]);
  for (u32 s = 0; s < cSystemInfo::kEnemyNum; ++s) sys.setEnemy(s, kEnemyKind, kEnemyRows[s].mId, kEnemyRows[s].mVariant);
}

void sInfoMan::loadSlotPlayers() {
  const cGameSys* game = env().mpGameSys;
  if (!game) return;
  auto guard = lock();
  cGameInfo& live = getLiveGameInfo();
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
    if (!game->isActiveSlot(slot)) continue;
    cGameInfo& own = mGame[slotUser(slot)];
    // A slot whose bit is set in mFinishedMask starts from the spare block, the others from the
    // checkpoint. With mask 2, slot 1 reads kSpare and slot 0 reads kCheckpoint. Neither is kLive,
    // so the copy never overwrites its source, even when the user's own record is the live one.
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

// Takes money from the slot user's system record and replaces the value that loadSlotPlayers
// copied in with the header, so the later of the two calls decides the live amount.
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
  // The main user's money is stored without a sign-in test. Another user's is stored only if the
  // index is in range and both that user and the main user are signed in; otherwise their record
  // stays as it was.
  if (user != m && !(user >= 0 && user < kUserNum && isSignedIn(user) && isSignedIn(m))) return;
  auto guard = lock();
  const s32 money = getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mHeader[slot].mStateWord[0];
  // The live amount is signed and the balance unsigned, so it is clamped before the cast: -50 is
  // stored as 0 rather than wrapping to a huge number.
  mSystem[user].mLive.mBalance[0] = u32(std::clamp<s32>(money, 0, s32(cSystemInfo::kCounterCap)));
}

void sInfoMan::storeAllSlotMoney() {
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) storeSlotMoney(slot);
}

// Fills the same live lists as loadSlotPlayers, but from the users' system records; whichever runs
// last decides the content.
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

// Copies the live list back to the slot user's record and marks collection ids found in it.
// commitSlot calls this while holding its own guard, so lock() has to allow nested use on one
// thread.
void sInfoMan::storeSlotList(s32 slot) {
  if (slot < 0 || slot >= cGameSys::kSlotNum) return;
  auto guard = lock();
  const s32* list = getLiveGameInfo().mPlayer.block(cPlayerInfo::kLive).mList[slot];
  cSystemInfo& sys = mSystem[slotUser(slot)];
  for (u32 i = 0; i < cSystemInfo::kListNum; ++i) {
    sys.mLive.mList[i] = u32(list[i]);
    // The whole word is stored, but only its low 16 bits are the id looked up here.
    const s32 j = collectionIndex(u32(list[i]) & 0xffff);
    // Set H is touched only when the id is new to set G. An H bit cleared later therefore stays
    // clear while the item remains in the list.
    if (j >= 0 && !sys.testBit(cSystemInfo::kSetG, u32(j))) {
      sys.setBit(cSystemInfo::kSetG, u32(j));
      sys.setBit(cSystemInfo::kSetH, u32(j));
    }
  }
}

// If two slots map to one user, the later slot's list remains, while the collection bits from both
// add up.
void sInfoMan::storeAllSlotLists() {
  for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) storeSlotList(slot);
}

// Writes one slot's play state into its user's records: captured players first, then the block
// copies, then money and list, so the later steps see the captured values.
void sInfoMan::commitSlot(s32 slot) {
  const cGameSys* game = env().mpGameSys;
  if (!game || slot < 0 || slot >= cGameSys::kSlotNum) return;
  auto guard = lock();
  // The live records are fetched after this push, and popUser at the end must match it; a return
  // added in between would leave the user pushed.
  pushUser(slotUser(slot));
  cGameInfo& record = getLiveGameInfo();
  if (env().mbInGame) record.mProgress.mStageEntry = env().mStageEntry;
  if (spCaptureSource)
    for (s32 s = 0; s < cGameSys::kSlotNum; ++s) {
      // The source fills a scratch capture, which is applied only if it reports success; a refused
      // slot keeps its present data.
      auto unit = std::make_unique<cPlayerInfo::Capture>();
      if (spCaptureSource(s, unit.get())) record.mPlayer.capturePlayer(u32(s), *unit);
    }
  const cGameInfo::Progress& p = record.mProgress;
  // Chapter 6 skips the block copies. Otherwise a stage below 100 always makes them, and a higher
  // one only past progress 1175: stage 120 skips at 1175 and copies at 1176.
  if (p.mChapter != 6 && (p.mStage < 100 || p.mProgress > 1175)) {
    for (s32 s = 0; s < 2; ++s) {
      const s32 user = game->getUserIndex(s);
      // A slot without a user gets its live block refilled from its spare or checkpoint block. The
      // committed slot, or one whose user is not signed in, has its live block saved as the
      // checkpoint. Another signed-in user's slot is left alone in this record.
      if (user < 0) {
        const cPlayerInfo::Block from = (game->mFinishedMask >> s & 1) ? cPlayerInfo::kSpare : cPlayerInfo::kCheckpoint;
        record.mPlayer.copyPlayer(cPlayerInfo::kLive, from, u32(s));
      } else if (s == slot || !isSignedIn(user)) {
        record.mPlayer.copyPlayer(cPlayerInfo::kCheckpoint, cPlayerInfo::kLive, u32(s));
      }
    }
  }
  const s32 money = record.mPlayer.block(cPlayerInfo::kLive).mHeader[slot].mStateWord[0];
  getLiveSystemInfo().mLive.mBalance[0] = u32(std::clamp<s32>(money, 0, s32(cSystemInfo::kCounterCap)));
  storeSlotList(slot);
  popUser();
}
