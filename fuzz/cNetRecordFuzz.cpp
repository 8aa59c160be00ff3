// Fuzz target: co-op records as the peer sends them, each through its
// validate against the game's managers. This machine is member 0, member 1
// has joined and drives slot 1; bit 7 of the first byte makes member 1 the
// host instead of us, its other bits pick the record, the rest is the record.
// A record that validates is written back, and what it writes validates
// again and writes the same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzGame.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/em0c/uEm0c.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/net/cNetEm0b.h"
#include "game/net/cNetEm20.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetEm0c.h"
#include "game/net/cNetEm22.h"
#include "game/net/cNetEnemy.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/cNetRecordGunEmp.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/cNetRecordPlayer23.h"
#include "game/net/cNetRecordShell.h"
#include "game/net/cNetRecordStage.h"
#include "game/net/cNetRecordWork.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"

// The players of the records: a player unit and nothing of a character (a
// name-derived class id: no parameter row, no resources).
class fzNetPlayer : public uPlayer {
  ZE_DTI_DECLARE(fzNetPlayer)
};
ZE_DTI_DEFINE(fzNetPlayer, uPlayer, 0, 0)

// The item the item-state records name (variant 0x80: no game class).
class fzNetItem : public uItem {
  ZE_DTI_DECLARE(fzNetItem)
public:
  fzNetItem() = default;
};
ZE_DTI_DEFINE(fzNetItem, uItem, 0, 0x0702fd80)

namespace {

constexpr size_t kRecordMax = cNetRecord::kHeaderBytes + cNetRecord::kPayloadMax;
constexpr u8 kHostPeerBit = 0x80;
constexpr u8 kOwnMember = 0;
constexpr u8 kPeer = 1;
constexpr s32 kFlagNum = 1024;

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
  u8 first[kRecordMax];
  const size_t n = cNetRecordObjModel::writeSpawn(first, sizeof first, u8(data[2] & 0xf), spawn);
  cNetRecordObjModel::Spawn again;
  if (n == 0 || !cNetRecordObjModel::validateSpawn(first, n, *manager, &again)) __builtin_trap();
  if (again.mWorkId != spawn.mWorkId || again.mList != spawn.mList || again.mNo != spawn.mNo) __builtin_trap();
}

// The peer's player in slot 1, with a table of four rows that install
// nothing, for the pawn records to find.
void peerPlayer() {
  static const uPawn::ActionRow kRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
  sPlayer* players = sPlayer::get();
  if (!players || players->getPlayer(1)) return;
  if (uPlayer* p = players->createPlayer(&fzNetPlayer::DTI, 1)) {
    p->mControlKind = 2;
    p->buildActionTable(kRows, 4);
  }
}

// A pawn record on the channel its header names.
template <class Record>
void pawnRecord(const u8* data, size_t size) {
  peerPlayer();
  const u8 channel = size > 0 ? u8(data[0] >> 4) : 0;
  roundTrip<Record>(data, size, channel);
}

// The enemy the enemy records name: an enemy kind with four action rows and
// a work id that the peer owns, shared with the peer.
uEnemy* peerEnemy() {
  static const uPawn::ActionRow kRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
  static cUnitRef<uEnemy> made;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  if (uEnemy* e = made.get()) return e;
  auto* e = static_cast<uEnemy*>(enemies->create(&uEm10::DTI, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(kRows, 4);
  e->mLifeMax = 100;
  e->mNetShared = 1;
  if (sWork::WorkIdEntry* entry = enemies->getEntryOf(e)) entry->mOwner = kPeer;
  made = e;
  return e;
}

template <class Record>
void enemyRecord(const u8* data, size_t size) {
  sEnemy* enemies = sEnemy::get();
  peerPlayer();
  if (!enemies || !peerEnemy()) return;
  roundTrip<Record>(data, size, static_cast<const sWork&>(*enemies));
}

// A managed item of the class whose work id the peer owns, made once for its holder.
uItem* peerManagedItem(const ZeDTI* dti, cUnitRef<uItem>& made) {
  sItem* items = sItem::get();
  if (!items) return nullptr;
  if (uItem* item = made.get()) return item;
  uItem* item = items->createByClass(dti, 1);
  if (!item) return nullptr;
  item->setState(cUnit::kStateActive);
  if (sWork::WorkIdEntry* entry = items->getEntryOf(item)) entry->mOwner = kPeer;
  made = item;
  return item;
}

uItem* peerItem() {
  static cUnitRef<uItem> made;
  return peerManagedItem(&fzNetItem::DTI, made);
}

// A flying projectile whose work id the peer owns.
uWpShell* peerShell() {
  static cUnitRef<uItem> made;
  uItem* item = peerManagedItem(ZeDTI::findById(uItem::kindWordOf(0x140)), made);
  return item ? item->castTo<uWpShell>() : nullptr;
}

void itemState(const u8* data, size_t size) {
  if (!peerItem()) return;
  roundTrip<cNetRecordItemState>(data, size, &cNetRecordItemState::findLiveItemOwner);
}

void shellFired(const u8* data, size_t size) {
  if (!peerShell()) return;
  roundTrip<cNetRecordShellFired>(data, size, &cNetRecordShellFired::findLiveShell);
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

// The peer 0b: its whole table of 29 actions, its work id the peer's.
uEm0b* peerEm0b() {
  static cUnitRef<uEnemy> made;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  if (uEnemy* e = made.get()) return e->castTo<uEm0b>();
  auto* e = static_cast<uEm0b*>(enemies->create(&uEm0b::DTI, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  e->mNetShared = 1;
  if (sWork::WorkIdEntry* entry = enemies->getEntryOf(e)) entry->mOwner = kPeer;
  made = e;
  return e;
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

// A flying parasite of the peer, made once without its set-up (its action
// table only), and its sync record: a record that validates is applied, and
// the enemy's own record written after it validates too.
uEm0c* peerEm0c() {
  static cUnitRef<uEm0c> made;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  if (uEm0c* e = made.get()) return e;
  auto* e = static_cast<uEm0c*>(enemies->create(&uEm0c::DTI, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  made = e;
  return e;
}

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

// The peer's heavy enemy 20, made once without its set-up (its action table
// only), and its sync record: a record that validates is applied, and the
// enemy's own record written after it validates too.
uEm20* peerEm20() {
  static cUnitRef<uEm20> made;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  if (uEm20* e = made.get()) return e;
  auto* e = static_cast<uEm20*>(enemies->create(&uEm20::DTI, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  made = e;
  return e;
}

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

// Enemy 22 of the peer, made once without its set-up (its action table
// only), and its sync record: a record that validates is applied, and the
// enemy's own record written after it validates too.
uEm22* peerEm22() {
  static cUnitRef<uEm22> made;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  if (uEm22* e = made.get()) return e;
  auto* e = static_cast<uEm22*>(enemies->create(&uEm22::DTI, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  made = e;
  return e;
}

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

// The co-op move request: the peer's player of slot 1 asks this machine's
// player of slot 0, who hangs from a ledge (the climb rescue's condition).
void coopRequest(const u8* data, size_t size) {
  peerPlayer();
  sPlayer* players = sPlayer::get();
  if (!players) return;
  uPlayer* local = players->getPlayer(0);
  if (!local && (local = players->createPlayer(&fzNetPlayer::DTI, 0)) != nullptr) local->mControlKind = 0;
  if (local) local->mState |= uPlayer::kStateHanging;
  roundTrip<cNetRecordPlayer21>(data, size);
}

// A stand gun that enemies man, whose work id the peer owns.
uItem* peerGun() {
  static cUnitRef<uItem> made;
  return peerManagedItem(ZeDTI::findById(uItem::kindWordOf(0x12F)), made);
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

// A bowgun the peer's enemy holds, whose work id the peer owns.
uItem* peerBowgun() {
  static cUnitRef<uItem> made;
  uItem* bow = peerManagedItem(ZeDTI::findById(uItem::kindWordOf(0x152)), made);
  if (bow && !bow->getParentWork()) bow->setParentWork(peerEnemy());
  return bow;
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
  sPlayer* players = sPlayer::get();
  if (!players) return;
  if (!players->getPlayer(0))
    if (uPlayer* local = players->createPlayer(&fzNetPlayer::DTI, 0)) local->mControlKind = 0;
  roundTrip<cNetRecordPlayer23>(data, size);
}

using RecordRun = void (*)(const u8* data, size_t size);
const RecordRun kRecords[] = {
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameSlot>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameJump>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameStage>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameVersus>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGamePrompt>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameWait>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameStart>(d, n, kOwnMember); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameUnitId>(d, n, u32(kFlagNum)); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameKill>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordPlayer17>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordGameFlow8>(d, n, sItem::kWorkIdNum); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordItemEvent>(d, n, sItem::kWorkIdNum); },
    [](const u8* d, size_t n) {
      if (sEnemy* enemy = sEnemy::get()) roundTrip<cNetRecordEnemySpawn>(d, n, static_cast<const sWork&>(*enemy));
    },
    objModelSpawn,
    [](const u8* d, size_t n) { roundTrip<cNetRecordStage28>(d, n); },
    [](const u8* d, size_t n) { roundTrip<cNetRecordUnitId2>(d, n); },
    [](const u8* d, size_t n) {
      if (sEnemy* enemy = sEnemy::get())
        roundTrip<cNetRecordCreate>(d, n, static_cast<const sWork&>(*enemy), u8(cNetRecord::kNetKindEnemy));
    },
    [](const u8* d, size_t n) { roundTrip<cNetRecordMemberLeft>(d, n); },
    pawnRecord<cNetRecordPawnAction>,
    pawnRecord<cNetRecordPawnHit>,
    enemyRecord<cNetRecordEnemyHandOver>,
    enemyRecord<cNetRecordEnemyOwner>,
    enemyRecord<cNetRecordEnemyRequest>,
    enemyRecord<cNetRecordEnemyParent>,
    enemyRecord<cNetRecordEnemyEvent>,
    itemState,
    enemyRecord<cNetRecordEnemyDeath>,
    shellFired,
    enemyRecord<cNetRecordEnemyHeadBreak>,
    enemyRecord<cNetRecordPlayerHeadShot>,
    em10Sync,
    coopRequest,
    gunTake,
    gunEnemyTake,
    enemyThrow,
    em0bSync,
    em0cSync,
    [](const u8* d, size_t n) { roundTrip<cNetRecordItemReserve>(d, n); },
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
    // A guest's reservation request on this machine as the host, for the
    // peer's shared item: validated, written back, then taken (reserved and
    // answered).
    [](const u8* d, size_t n) {
      peerPlayer();
      if (!peerItem()) return;
      roundTrip<cNetRecordItemReserveAsk>(d, n);
      cNetRecordItemReserveAsk::take(d, n);
    },
    enemyWeaponUse,
};
constexpr u8 kRecordNum = u8(sizeof kRecords / sizeof kRecords[0]);

// The peer drives slot 1, as the co-op layer's slot table would say.
u8 slotMember(s32 slot) { return slot == 1 ? kPeer : 255; }

// The session every input meets.
bool session(bool peerHosts) {
  cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys) return false;
  cGameSys& game = *sys;
  game.mMemberIndex = kOwnMember;
  game.mHostIndex = peerHosts ? kPeer : kOwnMember;
  game.mJoinMember = kPeer;
  game.mActiveMask = 0x3;
  game.setControlKind(0, cGameSys::kControlLocal);
  game.setControlKind(1, cGameSys::kControlNetwork);
  cNetRecord::setSlotMemberQuery(&slotMember);
  return true;
}

// Seeds: each record as our write path makes it, from the peer.
template <class Record>
std::vector<u8> seed(u8 selector, Record record) {
  record.mMember = kPeer;
  std::vector<u8> bytes(kRecordMax + 1);
  bytes[0] = selector;
  bytes.resize(1 + record.write(bytes.data() + 1, kRecordMax));
  return bytes;
}

fuzz::Seeds recordSeeds() {
  cNetRecordPlayer15 voice;
  voice.mSlot = 1, voice.mVoice = 37, voice.mPriority = 1, voice.mFlags = 1;
  cNetRecordPlayer23 parent23;
  parent23.mSlot = 1, parent23.mParentId = cNetRecord::makeNetId(cNetRecordPawnTarget::kNetKindPlayer, 0);
  cNetRecordPlayer23 unparent23;
  unparent23.mSlot = 1;
  cNetRecordPlayerHandOver playerHandOver;
  playerHandOver.mSlot = 1, playerHandOver.mReceiverSlot = 0, playerHandOver.mItemId = 0x301;
  playerHandOver.mCount = 1;
  cNetRecordItemReserve reserve;
  reserve.mSlot = 0, reserve.mWorkId = 1, reserve.mResult = cNetRecordItemReserve::kGranted;
  cNetRecordItemReserveAsk reserveAsk;
  reserveAsk.mSlot = 1, reserveAsk.mWorkId = 1;
  cNetRecordGameJump jump;
  jump.mJumpNo = 3, jump.mPlaceKind = 1, jump.mPos[1] = 2.5f;
  cNetRecordGameSlot slot;
  slot.mSlot = 1, slot.mItemId[0] = 5, slot.mCount[0] = 2;
  cNetRecordGameStage stage;
  stage.mStage = 100;  // a stage whose area class exists
  cNetRecordGameVersus versus;
  versus.mVictim = 1, versus.mAttacker = 0, versus.mKillKind = 1;
  cNetRecordGamePrompt prompt;
  prompt.mPlayer = 1;
  cNetRecordGameWait wait;
  wait.mWaiter = kPeer, wait.mKind = 4;
  cNetRecordGameUnitId unitId;
  unitId.mType = cNetRecordGameUnitId::kTypeGameFlag, unitId.mArgument = 17;
  cNetRecordPlayer17 player;
  player.mSlot = 1, player.mInventorySlot = 3;
  cNetRecordGameFlow8 drop;
  drop.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, 9);
  cNetRecordItemEvent item;
  item.mType = cNetRecordItemEvent::kTypeThrow, item.mNetId = drop.mNetId, item.mSlot = 1, item.mCount = 1;
  cNetRecordEnemySpawn enemy;
  enemy.mWorkId = 7;
  cNetRecordUnitId2 unit;
  unit.mSlot = 1;
  cNetRecordCreate create;
  create.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, 12), create.mKindWord = uEm10::kKindId;
  cNetRecordMemberLeft left;
  left.mLeftMember = 2;  // neither the host nor this machine
  cNetRecordPawnAction action;
  action.mTarget.mChannel = cNetRecord::kChannelPlayer, action.mTarget.mTarget = 1, action.mAction = 2;
  cNetRecordPawnHit hit;
  hit.mTarget = action.mTarget, hit.mDmgPoint = 30, hit.mNodeNo = 2, hit.mCriticalRatio = 1.5f;
  hit.mAttacker = cNetRecord::makeNetId(cNetRecordPawnTarget::kNetKindPlayer, 0);
  const uEnemy* shared = peerEnemy();
  const u32 enemyId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, shared ? shared->mWorkId : 1);
  cNetRecordEnemyHandOver handOver;
  handOver.mNetId = enemyId, handOver.mAction = 2, handOver.mLife = 40, handOver.mPlayer = 1;
  cNetRecordEnemyOwner owner;
  owner.mNetId = enemyId, owner.mLife = 40;
  cNetRecordEnemyRequest request;
  request.mNetId = enemyId, request.mArg[0] = 1, request.mArg[2] = 3;
  cNetRecordEnemyParent parent;
  parent.mNetId = enemyId, parent.mParentId = u16(cNetRecord::makeNetId(cNetRecordPawnTarget::kNetKindPlayer, 1));
  parent.mJoint = 3;
  cNetRecordEnemyDeath death;
  death.mNetId = enemyId;
  cNetRecordEnemyEvent event;
  event.mWorkId = u16(cNetRecord::getNetWorkId(enemyId)), event.mArg[1] = 9;
  const uItem* sharedItem = peerItem();
  cNetRecordItemState itemState;
  itemState.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, sharedItem ? sharedItem->mWorkId : 1);
  itemState.mWord = cNetRecordItemState::pack(1, 2, 3);
  cNetRecordItemState itemWait = itemState;
  itemWait.mType = cNetRecordItemState::kTypeWait, itemWait.mWord = 0;
  const uWpShell* sharedShell = peerShell();
  cNetRecordShellFired fired;
  fired.mSlot = 1, fired.mWorkId = sharedShell ? sharedShell->mWorkId : 1;
  cNetRecordShellFired firedAlt = fired;
  firedAlt.mType = cNetRecordShellFired::kTypeFiredAlt;
  cNetRecordEnemyHeadBreak headBreak;
  headBreak.mNetId = enemyId, headBreak.mBreakRegionReq = 1, headBreak.mSyncByte = 3;
  cNetRecordPlayerHeadShot headShot;
  headShot.mNetId = u16(enemyId);
  cNetRecordPlayer21 coop;
  coop.mSlot = 1, coop.mKind = uPlayer::kCoopClimbRescue, coop.mPartnerSlot = 0;
  const uItem* sharedGun = peerGun();
  cNetRecordGunEmpTake gunTake;
  gunTake.mGunNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, sharedGun ? sharedGun->mWorkId : 1);
  gunTake.mSlot = 1;
  cNetRecordGunEmpEnemyTake gunEnemyTake;
  gunEnemyTake.mGunNetId = gunTake.mGunNetId, gunEnemyTake.mEnemyNetId = enemyId;
  cNetRecordEnemyThrow thrown;
  thrown.mNetId = enemyId;
  thrown.mItemNetId = u16(itemState.mNetId);
  thrown.mItemId = u16(uItem::getItemId(sharedItem));
  thrown.mPos = ZeVector3(100, 20, -50), thrown.mVec[0] = ZeVector3(400, 0, 900), thrown.mValue = 1.0f;
  const uItem* sharedBow = peerBowgun();
  cNetRecordEnemyWeaponUse weaponUse;
  weaponUse.mNetId = enemyId;
  weaponUse.mItemNetId = u16(cNetRecord::makeNetId(cNetRecord::kNetKindItem, sharedBow ? sharedBow->mWorkId : 1));
  weaponUse.mValue = 900.0f;
  cNetRecordEnemyWayPoint wayPoint;
  wayPoint.mNetId = enemyId, wayPoint.mDestDir = -1.5f, wayPoint.mDestPos = ZeVector3(120, 30, -800);
  std::vector<u8> sync(1 + kRecordMax);
  sync[0] = 30;
  if (uEnemy* e = peerEnemy()) {
    e->mDestDir = 0.5f, e->mDestPos = ZeVector3(1, 2, 3), e->mWepNum = 1;
    sync.resize(1 + e->writeNet(sync.data() + 1, kRecordMax));
  } else {
    sync.resize(1);
  }
  std::vector<u8> sync0b(1 + kRecordMax);
  sync0b[0] = 35;
  if (uEm0b* e = peerEm0b()) {
    e->mActionNo = uEm0b::kActCatch, e->mDestDir = 0.5f, e->mDestPos = ZeVector3(1, 2, 3), e->mActRandom = 9;
    sync0b.resize(1 + e->writeNet(sync0b.data() + 1, kRecordMax));
  } else {
    sync0b.resize(1);
  }
  std::vector<u8> em0c(1 + kRecordMax);
  em0c[0] = 36;
  if (uEm0c* e = peerEm0c()) {
    e->mActionNo = 5, e->mDestDir = -0.5f, e->mDestPos = ZeVector3(10, 300, -20);
    em0c.resize(1 + e->writeNet(em0c.data() + 1, kRecordMax));
  } else {
    em0c.resize(1);
  }
  std::vector<u8> em20(1 + kRecordMax);
  em20[0] = 42;
  if (uEm20* e = peerEm20()) {
    e->mActionNo = 6, e->mActRandom = 7, e->mDestDir = 1.25f, e->mDestPos = ZeVector3(40, 0, -300);
    em20.resize(1 + e->writeNet(em20.data() + 1, kRecordMax));
  } else {
    em20.resize(1);
  }
  std::vector<u8> em22(1 + kRecordMax);
  em22[0] = 40;
  if (uEm22* e = peerEm22()) {
    e->mActionNo = uEm22::kActJumpDown, e->mDestDir = 0.75f, e->mDestPos = ZeVector3(5, -40, 60);
    e->mActRandom = 1234, e->mWaitTime = 1.5f;
    em22.resize(1 + e->writeNet(em22.data() + 1, kRecordMax));
  } else {
    em22.resize(1);
  }
  std::vector<u8> spawn(1 + cNetRecordObjModel::kSpawnRecordBytes);
  spawn[0] = 13 | kHostPeerBit;
  cNetRecordObjModel::writeSpawn(spawn.data() + 1, spawn.size() - 1, kPeer, {5, 0, 0});
  return {{"slot.rec", seed(0, slot)},
          {"jump.rec", seed(1 | kHostPeerBit, jump)},
          {"stage.rec", seed(2 | kHostPeerBit, stage)},
          {"versus.rec", seed(3, versus)},
          {"prompt.rec", seed(4, prompt)},
          {"wait.rec", seed(5, wait)},
          {"start.rec", seed(6, cNetRecordGameStart{})},
          {"unit-id.rec", seed(7, unitId)},
          {"kill.rec", seed(8, cNetRecordGameKill{})},
          {"player.rec", seed(9, player)},
          {"drop.rec", seed(10, drop)},
          {"item.rec", seed(11, item)},
          {"enemy.rec", seed(12 | kHostPeerBit, enemy)},
          {"objmodel.rec", spawn},
          {"stage28.rec", seed(14 | kHostPeerBit, cNetRecordStage28{})},
          {"unit-id2.rec", seed(15, unit)},
          {"create.rec", seed(16, create)},
          {"member-left.rec", seed(17 | kHostPeerBit, left)},
          {"pawn-action.rec", seed(18, action)},
          {"pawn-hit.rec", seed(19, hit)},
          {"enemy-hand-over.rec", seed(20, handOver)},
          {"enemy-owner.rec", seed(21, owner)},
          {"enemy-request.rec", seed(22, request)},
          {"enemy-parent.rec", seed(23 | kHostPeerBit, parent)},
          {"enemy-event.rec", seed(24, event)},
          {"item-state.rec", seed(25, itemState)},
          {"item-wait.rec", seed(25, itemWait)},
          {"enemy-death.rec", seed(26, death)},
          {"shell-fired.rec", seed(27, fired)},
          {"shell-fired-alt.rec", seed(27, firedAlt)},
          {"enemy-head-break.rec", seed(28, headBreak)},
          {"player-head-shot.rec", seed(29, headShot)},
          {"em10-sync.rec", sync},
          {"coop-request.rec", seed(31, coop)},
          {"gun-take.rec", seed(32, gunTake)},
          {"gun-enemy-take.rec", seed(33, gunEnemyTake)},
          {"enemy-throw.rec", seed(34, thrown)},
          {"em0b-sync.rec", sync0b},
          {"em0c-sync.rec", em0c},
          {"item-reserve.rec", seed(37 | kHostPeerBit, reserve)},
          {"player-hand-over.rec", seed(38, playerHandOver)},
          {"player-voice.rec", seed(39, voice)},
          {"em22-sync.rec", em22},
          {"player-parent.rec", seed(41, parent23)},
          {"player-unparent.rec", seed(41, unparent23)},
          {"em20-sync.rec", em20},
          {"enemy-way-point.rec", seed(43, wayPoint)},
          {"item-reserve-ask.rec", seed(44, reserveAsk)},
          {"enemy-weapon-use.rec", seed(45, weaponUse)}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce(recordSeeds);
  if (size < 1 || size > kRecordMax + 1) return 0;
  if (!session(data[0] & kHostPeerBit)) return 0;
  kRecords[(data[0] & ~kHostPeerBit) % kRecordNum](data + 1, size - 1);
  return 0;
}
