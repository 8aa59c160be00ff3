// Fuzz target: co-op records as the peer sends them, each through its
// validate against the game's managers. This machine is member 0, member 1
// has joined and drives slot 1; bit 7 of the first byte makes member 1 the
// host instead of us, its other bits pick the record, the rest is the record.
// A record that validates is written back, and what it writes validates
// again and writes the same bytes.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzCoop.h"
#include "game/flow/area/aGame.h"

namespace {

using namespace fuzzcoop;

// validate(bytes), then write, validate and write again: the two writes agree.
template <class Record, class... Context>
void roundTrip(const u8* data, size_t size, Context&&... context) {
  Record in;
  if (!in.validate(data, size, context...)) return;
  u8 first[kRecordMax], second[kRecordMax];
  const size_t n = in.write(first, sizeof first);
  Record again;
  if (n == 0 || !again.validate(first, n, context...)) __builtin_trap();
  if (again.write(second, sizeof second) != n || std::memcmp(first, second, n) != 0) __builtin_trap();
}

void objModelSpawn(const u8* data, size_t size) {
  sObjModel* manager = sObjModel::get();
  cNetRecordObjModel::Spawn spawn;
  if (!manager || !cNetRecordObjModel::validateSpawn(data, size, *manager, &spawn)) return;
  const u8 member = cNetRecord::Header::read(data).mMember;
  u8 first[kRecordMax], second[kRecordMax];
  const size_t n = cNetRecordObjModel::writeSpawn(first, sizeof first, member, spawn);
  cNetRecordObjModel::Spawn again;
  if (n == 0 || !cNetRecordObjModel::validateSpawn(first, n, *manager, &again)) __builtin_trap();
  if (cNetRecordObjModel::writeSpawn(second, sizeof second, member, again) != n || std::memcmp(first, second, n) != 0)
    __builtin_trap();
}

// A pawn record on the channel its header names.
template <class Record>
void pawnRecord(const u8* data, size_t size) {
  peerPlayer();
  const u8 channel = size > 0 ? u8(data[0] >> 4) : 0;
  roundTrip<Record>(data, size, channel);
}

template <class Record>
void enemyRecord(const u8* data, size_t size) {
  sEnemy* enemies = sEnemy::get();
  peerPlayer();
  if (!enemies || !peerEnemy()) return;
  roundTrip<Record>(data, size, static_cast<const sWork&>(*enemies));
}

void itemState(const u8* data, size_t size) {
  if (!peerItem()) return;
  roundTrip<cNetRecordItemState>(data, size, &cNetRecordItemState::findLiveItemOwner);
}

// The peer player's shell and charge: each refuses the other's type.
void playerShot(const u8* data, size_t size) {
  peerPlayer();
  roundTrip<cNetRecordPlayerShell>(data, size);
  roundTrip<cNetRecordPlayerCharge>(data, size);
}

// The peer enemy's sync record: a record that validates is applied, and the
// enemy's own record written after it validates too.
void em10Sync(const u8* data, size_t size) {
  uEnemy* enemy = peerEnemy();
  uEm10* em10 = enemy ? enemy->castTo<uEm10>() : nullptr;
  if (!em10 || !em10->mpNetSync || size > 0xffffffffu) return;
  cNetEm10::Record record;
  if (!em10->mpNetSync->validate(data, u32(size), &record)) return;
  if (!em10->mpNetSync->read(data, u32(size))) __builtin_trap();
  u8 out[kRecordMax];
  const u32 n = em10->writeNet(out, sizeof out);
  if (n != cNetEm10::getRecordBytes(em10->mActionNo)) __builtin_trap();
  if (!em10->mpNetSync->validate(out, n, &record)) __builtin_trap();
}

// The peer 0b's sync record: one that validates is applied, and the 0b's own
// record written after it (unless it walks on) validates too.
void em0bSync(const u8* data, size_t size) {
  uEm0b* e = peerEm0b();
  if (!e || !e->mpNet || size > 0xffffffffu) return;
  cNetEm0b::Record record;
  if (!e->mpNet->validate(data, u32(size), &record)) return;
  if (!e->mpNet->read(data, u32(size))) __builtin_trap();
  e->mActionPrev = e->mActionNo == uEm0b::kActWalk ? 0 : e->mActionPrev;
  u8 out[kRecordMax];
  const u32 n = e->writeNet(out, sizeof out);
  if (n != cNetEm0b::kRecordBytes) __builtin_trap();
  if (!e->mpNet->validate(out, n, &record)) __builtin_trap();
}

// The enemy's sync record: one that validates is applied, and the enemy's
// own record written after it validates too.
void em0cSync(const u8* data, size_t size) {
  uEm0c* e = peerEm0c();
  cNetEm0c* net = e ? e->getNet() : nullptr;
  if (!net || size > 0xffffffffu) return;
  cNetEm0c::Record record;
  if (!net->validate(data, u32(size), &record)) return;
  if (!net->read(data, u32(size))) __builtin_trap();
  u8 out[kRecordMax];
  const u32 n = e->writeNet(out, sizeof out);
  if (n != cNetEm0c::kRecordBytes || !net->validate(out, n, &record)) __builtin_trap();
}

// The enemy's sync record: one that validates is applied, and the enemy's
// own record written after it validates too.
void em20Sync(const u8* data, size_t size) {
  uEm20* e = peerEm20();
  cNetEm20* net = e ? e->mpNet.get() : nullptr;
  if (!net || size > 0xffffffffu) return;
  cNetEm20::Record record;
  if (!net->validate(data, u32(size), &record)) return;
  if (!net->read(data, u32(size))) __builtin_trap();
  u8 out[kRecordMax];
  const u32 n = e->writeNet(out, sizeof out);
  if (n != cNetEm20::getRecordBytes(e->mActionNo) || !net->validate(out, n, &record)) __builtin_trap();
}

// The enemy's sync record: one that validates is applied, and the enemy's
// own record written after it validates too.
void em22Sync(const u8* data, size_t size) {
  uEm22* e = peerEm22();
  cNetEm22* net = e ? e->getNet() : nullptr;
  if (!net || size > 0xffffffffu) return;
  cNetEm22::Record record;
  if (!net->validate(data, u32(size), &record)) return;
  if (!net->read(data, u32(size))) __builtin_trap();
  u8 out[kRecordMax];
  const u32 n = e->writeNet(out, sizeof out);
  if (n != cNetEm22::getRecordBytes(e->mActionNo) || !net->validate(out, n, &record)) __builtin_trap();
}

// A kind's sync record on the peer's enemy of that kind (the first byte picks
// it): one that the reader takes is applied, and the enemy's own record
// written after it has its action's length and is taken again.
void kindSync(const u8* data, size_t size) {
  if (size < 1 || size > 0xffffffffu) return;
  uEnemy* e = peerKindEnemy(u8(data[0] % kKindEnemyNum));
  if (!e || !e->readNet(data + 1, u32(size - 1))) return;
  e->mActionPrev = e->mActionNo + 1;  // no repeat: the whole record goes
  u8 out[kRecordMax];
  const u32 n = e->writeNet(out, sizeof out);
  if (n == 0 || n != netemkinds::getRecordBytes(*e, e->mActionNo) || !e->readNet(out, n)) __builtin_trap();
}

// The partner action's handshake: the peer's player of slot 1 asks this
// machine's player of slot 0, who hangs from a ledge.
void coopRequest(const u8* data, size_t size) {
  peerPlayer();
  if (uPlayer* local = localPlayer()) local->mState |= uPlayer::kStateHanging;
  roundTrip<cNetRecordPlayer21>(data, size);
}

void gunTake(const u8* data, size_t size) {
  peerPlayer();
  if (!peerGun()) return;
  roundTrip<cNetRecordGunEmpTake>(data, size, sItem::kWorkIdNum, &cNetRecordGunEmpTake::findLiveUnit);
}

void gunEnemyTake(const u8* data, size_t size) {
  if (!peerGun() || !peerEnemy()) return;
  roundTrip<cNetRecordGunEmpEnemyTake>(data, size, sItem::kWorkIdNum, sEnemy::kWorkIdNum,
                                       &cNetRecordGunEmpTake::findLiveUnit);
}

// The peer enemy's weapon throw, naming the peer's shared item.
void enemyThrow(const u8* data, size_t size) {
  sEnemy* enemies = sEnemy::get();
  if (!enemies || !peerEnemy() || !peerItem()) return;
  roundTrip<cNetRecordEnemyThrow>(data, size, static_cast<const sWork&>(*enemies), sItem::kWorkIdNum,
                                  &cNetRecordGunEmpTake::findLiveUnit);
}

// The peer enemy's weapon use, naming the bowgun it holds.
void enemyWeaponUse(const u8* data, size_t size) {
  sEnemy* enemies = sEnemy::get();
  if (!enemies || !peerEnemy() || !peerBowgun()) return;
  roundTrip<cNetRecordEnemyWeaponUse>(data, size, static_cast<const sWork&>(*enemies), sItem::kWorkIdNum,
                                      &cNetRecordGunEmpTake::findLiveUnit);
}

// The peer's player of slot 1 rides this machine's player of slot 0 (or nothing).
void parentLink(const u8* data, size_t size) {
  peerPlayer();
  localPlayer();
  roundTrip<cNetRecordPlayer23>(data, size);
}

// The peer player's item notices: validated, written back, then taken. The
// local player of slot 0 is the peer's partner.
template <class Record>
void playerNotice(const u8* data, size_t size) {
  peerPlayer();
  localPlayer();
  roundTrip<Record>(data, size);
  Record::take(data, size);
}

// An item operation of the peer's player, on its shared item (the host's
// member named as the new owner of a held one).
void placedItem(const u8* data, size_t size) {
  peerPlayer();
  roundTrip<cNetRecordPlayerItemOp>(data, size, cNetRecord::hostMember());
}

// The kill record inside unit-id message 7: read, written, read again alike.
void killRecord(const u8* data, size_t size) {
  aGame::KillRecord record;
  if (!aGame::KillRecord::validate(data, size, &record)) return;
  u8 first[aGame::KillRecord::kBytes], second[aGame::KillRecord::kBytes];
  record.write(first);
  aGame::KillRecord again;
  if (!aGame::KillRecord::validate(first, sizeof first, &again)) __builtin_trap();
  again.write(second);
  if (std::memcmp(first, second, sizeof first) != 0) __builtin_trap();
}

using RecordRun = void (*)(const u8* data, size_t size);
const RecordRun kRecords[] = {
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameSlot>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameJump>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameStage>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameScore>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGamePrompt>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameWait>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameStart>(d, n, kOwnMember); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameUnitId>(d, n, u32(kFlagNum)); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameKill>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordPlayer17>(d, n); },
    [](const u8* d, size_t n) {
      if (sItem* items = sItem::get()) roundTrip<cNetRecordGameFlow8>(d, n, sItem::kWorkIdNum, items->getSetCount(0));
    },
    [](const u8* d, size_t n) { roundTrip<cNetRecordItemEvent>(d, n, sItem::kWorkIdNum); },
    [](const u8* d, size_t n) {
      if (sEnemy* enemy = sEnemy::get()) roundTrip<cNetRecordEnemySpawn>(d, n, static_cast<const sWork&>(*enemy));
    },
    objModelSpawn,
    [](const u8* d, size_t n) { roundTrip<cNetRecordStage28>(d, n); },
    // A guest's ownership claim on this machine as the host: the host's
    // decision, its new-owner broadcast and its answer.
    [](const u8* d, size_t n) {
      if (!peerItem()) return;
      roundTrip<cNetRecordOwnership>(d, n);
      cNetRecordOwnership::take(d, n);
    },
    // Selector 16 names no record now; it stays so that saved inputs keep
    // the records their selectors name.
    [](const u8*, size_t) {},
    // The host's ownership messages (owner, answer) on this machine as a guest.
    [](const u8* d, size_t n) {
      if (!peerItem()) return;
      roundTrip<cNetRecordOwnership>(d, n);
      cNetRecordOwnership::take(d, n);
    },
    pawnRecord<cNetRecordPawnAction>,
    pawnRecord<cNetRecordPawnHit>,
    enemyRecord<cNetRecordEnemyHandOver>,
    enemyRecord<cNetRecordEnemyOwner>,
    enemyRecord<cNetRecordEnemyRequest>,
    // Selector 23 names no record now (enemy type 17 has no sender).
    [](const u8*, size_t) {},
    enemyRecord<cNetRecordEnemyEvent>,
    itemState,
    enemyRecord<cNetRecordEnemyDeath>,
    playerShot,
    enemyRecord<cNetRecordEnemyHeadBreak>,
    enemyRecord<cNetRecordPlayerHeadShot>,
    em10Sync,
    coopRequest,
    gunTake,
    gunEnemyTake,
    enemyThrow,
    em0bSync,
    em0cSync,
    [](const u8* d, size_t n) {
      if (!peerItem()) return;
      roundTrip<cNetRecordItemClaimAnswer>(d, n);
      cNetRecordItemClaimAnswer::take(d, n);
    },
    [](const u8* d, size_t n) {
      peerPlayer();
      roundTrip<cNetRecordPlayerHandOver>(d, n);
    },
    // The peer player's voice: validated, written back, then played.
    [](const u8* d, size_t n) {
      peerPlayer();
      roundTrip<cNetRecordPlayer15>(d, n);
      cNetRecordPlayer15::take(d, n);
    },
    em22Sync,
    parentLink,
    em20Sync,
    enemyRecord<cNetRecordEnemyWayPoint>,
    // A guest's item claim or release on this machine as the host, for the
    // peer's shared item: validated, written back, then taken (claimed and
    // answered, or given back).
    [](const u8* d, size_t n) {
      peerPlayer();
      if (!peerItem()) return;
      roundTrip<cNetRecordItemClaim>(d, n);
      cNetRecordItemClaim::take(d, n);
    },
    enemyWeaponUse,
    playerNotice<cNetRecordPlayer2>,
    playerNotice<cNetRecordPlayer9>,
    placedItem,
    playerNotice<cNetRecordPlayer18>,
    killRecord,
    // Hit reports: an enemy's to its owner, a shared unit's to the others.
    [](const u8* d, size_t n) {
      peerPlayer();
      if (peerEnemy()) roundTrip<cNetRecordEnemyHit>(d, n);
    },
    [](const u8* d, size_t n) {
      peerPlayer();
      if (peerItem()) roundTrip<cNetRecordHitReport>(d, n);
    },
    // The player sync record after its header, read onto the peer's player.
    [](const u8* d, size_t n) {
      peerPlayer();
      sPlayer* players = sPlayer::get();
      uPlayer* p = players ? players->getPlayer(1) : nullptr;
      if (p && p->mpNetPlayer && n >= cNetRecord::kHeaderBytes)
        p->mpNetPlayer->read(d + cNetRecord::kHeaderBytes, n - cNetRecord::kHeaderBytes);
    },
    enemyRecord<cNetRecordEnemyState>,
    enemyRecord<cNetRecordEnemyJointAim>,
    // Enemy type 1: a header naming an enemy its sender owns, then the
    // kind's record (the whole receipt, with its length and sender checks,
    // is the sNoxNetwork target's).
    [](const u8* d, size_t n) {
      sEnemy* enemies = sEnemy::get();
      if (!peerEnemy() || !enemies || n < cNetRecord::kHeaderBytes ||
          n > cNetRecord::kHeaderBytes + sNoxNetwork::kEnemySyncBytesMax)
        return;
      const cNetRecord::Header header = cNetRecord::Header::read(d);
      if (header.mChannel != cNetRecord::kChannelEnemy || header.mType != 1) return;
      u8 owner = 0;
      uEnemy* e = netrecordenemy::enemyAt(*enemies, header.mTarget, &owner);
      if (e && owner == header.mMember) e->readNet(d + cNetRecord::kHeaderBytes, u32(n - cNetRecord::kHeaderBytes));
    },
    kindSync,
    // The peer item's pose, taken (the item's owner is the peer's again
    // after each input).
    [](const u8* d, size_t n) {
      uItem* item = peerItem();
      if (!item) return;
      roundTrip<cNetRecordItemPose>(d, n, &cNetRecordItemState::findLiveItemOwner);
      cNetRecordItemPose pose;
      if (pose.validate(d, n, &cNetRecordItemState::findLiveItemOwner)) pose.apply();
    },
    [](const u8* d, size_t n) {
      if (sEnemy* enemy = sEnemy::get()) roundTrip<cNetRecordGameFlow6>(d, n, *enemy);
    },
};
static_assert(sizeof kRecords / sizeof kRecords[0] == kEnemySpawnSelector + 1, "the selectors name their entries");
static_assert(kKindSyncSelector + 1 == kItemPoseSelector && kItemPoseSelector + 1 == kEnemySpawnSelector);
constexpr u8 kRecordNum = u8(sizeof kRecords / sizeof kRecords[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce(recordSeeds);
  if (size < 1 || size > kRecordMax + 1) return 0;
  if (!session(data[0] & kHostPeerBit)) return 0;
  kRecords[(data[0] & ~kHostPeerBit) % kRecordNum](data + 1, size - 1);
  return 0;
}
