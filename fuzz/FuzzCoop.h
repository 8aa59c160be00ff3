// The co-op world the co-op fuzz targets share: this machine is member 0,
// member 1 has joined and drives slot 1 (the host as the input says); the
// peer's units the records name, each made once; and the seeds, each record
// as our write path makes it, behind the record target's selector byte.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzGame.h"
#include "game/flow/area/aGame.h"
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
#include "game/net/cNetEmKinds.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/net/cNetEnemy.h"
#include "game/net/cNetPlayer.h"
#include "game/net/cNetRecordClaim.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/cNetRecordGunEmp.h"
#include "game/net/cNetRecordHit.h"
#include "game/net/cNetRecordGameFlow6.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/cNetRecordPlayer23.h"
#include "game/net/cNetRecordPlayerItem.h"
#include "game/net/cNetRecordStage.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOmBoatAir.h"
#include "game/object/uOmExplosive.h"
#include "game/object/uOmGlass.h"
#include "game/object/uOmHavok.h"
#include "game/object/uOmRoll.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/pawn/work/cAction.h"

// The players of the records: a player unit and nothing of a character (a
// name-derived class id: no parameter row, no resources).
class fzNetPlayer : public uPlayer {
  ZE_DTI_DECLARE(fzNetPlayer)
};

// The action the peer player's seeded sync records name: it does nothing.
class fzNetAction : public cAction {
  ZE_DTI_DECLARE(fzNetAction)
};

// The item the item-state records name (variant 0x80: no game class).
class fzNetItem : public uItem {
  ZE_DTI_DECLARE(fzNetItem)
public:
  fzNetItem() = default;
};

// The object the records name: work id 1 of the object manager, the peer's;
// a physics object, so that the break message reaches it too.
class fzNetObject : public uOmHavok {
  ZE_DTI_DECLARE(fzNetObject)
};
namespace fuzzcoop {

constexpr size_t kRecordMax = cNetRecord::kHeaderBytes + cNetRecord::kPayloadMax;
constexpr u8 kHostPeerBit = 0x80;
constexpr u8 kOwnMember = 0;
constexpr u8 kPeer = 1;
// The record target's selector of the kinds' sync records.
constexpr u8 kKindSyncSelector = 57;
// ... and of the items' poses.
constexpr u8 kItemPoseSelector = 58;
// ... and of the host's enemy spawn (game flow 6).
constexpr u8 kEnemySpawnSelector = 59;
constexpr s32 kFlagNum = 1024;

// The actions the seeded player sync records carry: one of each extra part
// (walk, stance, the vectors, aim, target, pick-up, the bytes, ride, none).
constexpr s32 kSyncActions[] = {2, 7, 10, 17, 30, 43, 48, 87, 105, 106, 129, 133, 140};
constexpr u32 kPeerActionNum = 160;

// The peer's player in slot 1. Its table's rows 0, 1 and 3 install nothing
// (the pawn records request them); the sync actions have a class that does
// nothing, so that the sync reader gets past its action check.
inline void peerPlayer() {
  static const std::array<uPawn::ActionRow, kPeerActionNum> kRows = [] {
    std::array<uPawn::ActionRow, kPeerActionNum> rows{};
    for (u32 i = 0; i < kPeerActionNum; ++i) rows[i] = {nullptr, s32(i)};
    for (const s32 action : kSyncActions) rows[u32(action)].mpClass = &fzNetAction::DTI;
    return rows;
  }();
  sPlayer* players = sPlayer::get();
  if (!players || players->getPlayer(1)) return;
  if (uPlayer* p = players->createPlayer(&fzNetPlayer::DTI, 1)) {
    p->mControlKind = 2;
    p->buildActionTable(kRows.data(), kPeerActionNum);
  }
}

// The enemy the enemy records name: an enemy kind with four action rows and
// a work id that the peer owns, shared with the peer.
inline uEnemy* peerEnemy() {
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

// A managed item of the class whose work id the peer owns, made once for its holder.
inline uItem* peerManagedItem(const ZeDTI* dti, cUnitRef<uItem>& made) {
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

inline uItem* peerItem() {
  static cUnitRef<uItem> made;
  return peerManagedItem(&fzNetItem::DTI, made);
}

// A flying projectile whose work id the peer owns.
inline uWpShell* peerShell() {
  static cUnitRef<uItem> made;
  uItem* item = peerManagedItem(ZeDTI::findById(uItem::kindWordOf(0x140)), made);
  return item ? item->castTo<uWpShell>() : nullptr;
}

// The peer 0b: its whole table of 29 actions, its work id the peer's.
inline uEm0b* peerEm0b() {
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

// An enemy of the peer of the given kind, made once without its set-up (its
// action table only): the flying parasite 0c, the heavy 20 and enemy 22.
template <class Enemy>
inline Enemy* peerBareEnemy() {
  static cUnitRef<Enemy> made;
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return nullptr;
  if (Enemy* e = made.get()) return e;
  auto* e = static_cast<Enemy*>(enemies->create(&Enemy::DTI, sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(e->getActionTable(), e->getActionCount());
  made = e;
  return e;
}
inline uEm0c* peerEm0c() { return peerBareEnemy<uEm0c>(); }

// The creature, boss and gimmick kinds with a sync record of their table row,
// and the lasher.
#define GW_FUZZ_KIND_ENEMY(Record, Enemy) &Enemy::DTI,
inline const ZeDTI* const kKindEnemies[] = {GW_NET_EM_KIND_TABLE(GW_FUZZ_KIND_ENEMY) & uEm32::DTI};
#undef GW_FUZZ_KIND_ENEMY
constexpr u8 kKindEnemyNum = u8(sizeof kKindEnemies / sizeof kKindEnemies[0]);
constexpr u32 kKindActionNum = 160;  // every kind's action numbers have a row
// The peer's enemy of kind n (of kKindEnemies), made once: live, its work id
// the peer's, a row for every action its record names.
inline uEnemy* peerKindEnemy(u8 n) {
  static const std::vector<uPawn::ActionRow> kRows(kKindActionNum);
  static cUnitRef<uEnemy> made[kKindEnemyNum];
  sEnemy* enemies = sEnemy::get();
  if (!enemies || n >= kKindEnemyNum) return nullptr;
  if (uEnemy* e = made[n].get()) return e;
  auto* e = static_cast<uEnemy*>(enemies->create(const_cast<ZeDTI*>(kKindEnemies[n]), sEnemy::kMoveLine, true, 1));
  if (!e) return nullptr;
  e->buildActionTable(kRows.data(), kKindActionNum);
  e->setState(cUnit::kStateActive);
  e->mNetShared = 1;
  if (sWork::WorkIdEntry* entry = enemies->getEntryOf(e)) entry->mOwner = kPeer;
  made[n] = e;
  return e;
}
inline uEm20* peerEm20() { return peerBareEnemy<uEm20>(); }
inline uEm22* peerEm22() { return peerBareEnemy<uEm22>(); }

// A stand gun that enemies man, whose work id the peer owns.
inline uItem* peerGun() {
  static cUnitRef<uItem> made;
  return peerManagedItem(ZeDTI::findById(uItem::kindWordOf(0x12F)), made);
}

// A bowgun the peer's enemy holds, whose work id the peer owns.
inline uItem* peerBowgun() {
  static cUnitRef<uItem> made;
  uItem* bow = peerManagedItem(ZeDTI::findById(uItem::kindWordOf(0x152)), made);
  if (bow && !bow->getParentWork()) bow->setParentWork(peerEnemy());
  return bow;
}

// This machine's player in slot 0.
inline uPlayer* localPlayer() {
  sPlayer* players = sPlayer::get();
  if (!players) return nullptr;
  uPlayer* local = players->getPlayer(0);
  if (!local && (local = players->createPlayer(&fzNetPlayer::DTI, 0)) != nullptr) local->mControlKind = 0;
  return local;
}

// A pad-driven player in the slot with a four-row action table (the
// two-player objects' targets use slots 0 and 1).
inline uPlayer* padPlayer(s32 slot) {
  static const uPawn::ActionRow kRows[4] = {{nullptr, 0}, {nullptr, 1}, {nullptr, 2}, {nullptr, 3}};
  sPlayer* players = sPlayer::get();
  if (!players) return nullptr;
  if (uPlayer* p = players->getPlayer(slot)) return p;
  uPlayer* p = players->createPlayer(&fzNetPlayer::DTI, slot);
  if (p) {
    p->mControlKind = uPlayer::kControlPad;
    p->buildActionTable(kRows, 4);
    p->setState(cUnit::kStateActive);
  }
  return p;
}

// An object class without its files.
template <class T> class Fileless : public T {
public:
  u32 getResourceCount() override { return 0; }
};

// An object made for one input: active, with a work id of the object
// manager, its init run.
template <class T> std::unique_ptr<T> makeObject(sObjModel* objects) {
  auto object = std::make_unique<T>();
  object->setState(cUnit::kStateActive);
  if (objects) objects->entryWorkId(object.get(), 0, 1);
  object->init();
  return object;
}

// One object of the class the peer owns, made once and kept.
template <class T>
inline T* peerUnit(cUnitRef<T>& made, const ZeDTI* dti) {
  sObjModel* objects = sObjModel::get();
  if (!objects) return nullptr;
  if (T* o = made.get()) return o;
  auto* o = static_cast<T*>(objects->create(dti, sObjModel::kMoveLine, true, 1));
  if (!o) return nullptr;
  o->setState(cUnit::kStateActive);
  if (sWork::WorkIdEntry* entry = objects->getEntryOf(o)) entry->mOwner = kPeer;
  made = o;
  return o;
}

inline uObjModel* peerObject() {
  static cUnitRef<uObjModel> made;
  return peerUnit(made, &fzNetObject::DTI);
}

// The peer's boat: the work id after the physics object's.
inline uOmBoatAir* peerBoat() {
  static cUnitRef<uOmBoatAir> made;
  return peerObject() ? peerUnit(made, &uOm1306::DTI) : nullptr;
}

// The peer's pane, barrel and drum, in work ids after the boat's: the
// receivers of the glass break, the destroyed notice and a physics break.
struct PeerProps {
  uOmGlass* mpPane = nullptr;
  uOmExplosive* mpBarrel = nullptr;
  uOmRoll* mpDrum = nullptr;
  bool has(const uObjModel* unit) const { return unit && (unit == mpPane || unit == mpBarrel || unit == mpDrum); }
};
inline PeerProps peerProps() {
  static cUnitRef<uOmGlass> pane;
  static cUnitRef<uOmExplosive> barrel;
  static cUnitRef<uOmRoll> drum;
  PeerProps out;
  if (!peerBoat()) return out;
  out.mpPane = peerUnit(pane, &uOm0701::DTI);
  out.mpBarrel = out.mpPane ? peerUnit(barrel, &uOm0886::DTI) : nullptr;
  out.mpDrum = out.mpBarrel ? peerUnit(drum, &uOm0841::DTI) : nullptr;
  return out;
}

inline fuzz::Seeds objectSeeds() {
  const uObjModel* o = peerObject();
  const u16 id = u16(o ? o->mWorkId : 1);
  fuzz::Seeds seeds;
  auto add = [&](const char* name, u8 selector, cNetRecordObjModel::Message m) {
    m.mMember = kPeer;
    m.mWorkId = id;
    std::vector<u8> bytes(64);
    bytes[0] = selector;
    bytes.resize(1 + cNetRecordObjModel::writeMessage(bytes.data() + 1, bytes.size() - 1, m));
    seeds.emplace_back(name, bytes);
  };
  cNetRecordObjModel::Message m;
  m.mChannel = cNetRecord::kChannelUnitId;
  m.mType = cNetRecordObjModel::kTypeRequest;
  m.mArgs = cNetRecordObjModel::packArgs(1, 9, 2);
  add("request.rec", 0, m);
  m.mChannel = cNetRecord::kChannelObject;
  m.mType = cNetRecordObjModel::kTypeEvent;
  add("event.rec", kHostPeerBit, m);
  m.mType = cNetRecordObjModel::kTypeState;
  m.mMask = 0x21, m.mLife = 1, m.mShared[2] = 0xabcd1234;
  add("state.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypePlayerState;
  m.mPlayer = 2, m.mEngaged = 1, m.mValue = 0x1234;
  add("player-state.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypeShared;
  m.mIndex = 2, m.mWord = 0xabcd1234;
  add("shared.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypePosition;
  m.mPos = ZeVector3(1.0f, -2.0f, 0.5f);
  add("position.rec", 0, m);
  m.mType = cNetRecordObjModel::kTypeBreak;
  m.mWord = 0x02012300, m.mPlayer = 1;
  add("break.rec", 0, m);
  // The props' messages: the pane's break, the barrel's and the drum's end,
  // the drum's physics break, and a glass break naming the barrel.
  const PeerProps props = peerProps();
  auto addAt = [&](const char* name, const uObjModel* unit, cNetRecordObjModel::Message m) {
    m.mMember = kPeer;
    m.mWorkId = u16(unit ? unit->mWorkId : 1);
    std::vector<u8> bytes(64);
    bytes.resize(1 + cNetRecordObjModel::writeMessage(bytes.data() + 1, bytes.size() - 1, m));
    seeds.emplace_back(name, bytes);
  };
  cNetRecordObjModel::Message prop;
  prop.mChannel = cNetRecord::kChannelObject;
  prop.mType = cNetRecordObjModel::kTypeGlass;
  prop.mWord = 0x07010200u, prop.mArgs = 1u | 1u << 8;
  addAt("glass-pane.rec", props.mpPane, prop);
  addAt("glass-barrel.rec", props.mpBarrel, prop);
  prop.mType = cNetRecordObjModel::kTypeDestroyed;
  addAt("destroyed-barrel.rec", props.mpBarrel, prop);
  addAt("destroyed-drum.rec", props.mpDrum, prop);
  addAt("destroyed-pane.rec", props.mpPane, prop);
  prop.mType = cNetRecordObjModel::kTypeBreak;
  prop.mWord = 0x02012300, prop.mPlayer = 1;
  addAt("break-drum.rec", props.mpDrum, prop);
  // The boat's state as its owner writes it.
  if (uOmBoatAir* boat = peerBoat()) {
    boat->mActionNo = uOmBoatAir::kActCrash0 + 1;
    boat->mPos = ZeVector3(-7761.0f, 11.34f, -72116.0f);
    boat->setAngle(ZeVector3(0, 1.5f, 0));
    boat->mPlayerMask = 0x43;
    boat->mLife = 30;
    boat->mVehicle.mSpeed = 84.5f;
    const cNetRecordObjModel::Message state = boat->makeStateMessage(kPeer);
    std::vector<u8> bytes(64);
    bytes.resize(1 + cNetRecordObjModel::writeMessage(bytes.data() + 1, bytes.size() - 1, state));
    seeds.emplace_back("boat.rec", bytes);
  }
  return seeds;
}

// The peer drives slot 1, as the co-op layer's slot table would say.
inline u8 slotMember(s32 slot) { return slot == 1 ? kPeer : 255; }

// The session every input meets.
inline bool session(bool peerHosts) {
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

// Seeds: each record as our write path makes it, from the peer, behind the
// record target's selector.
template <class Record>
inline std::vector<u8> seed(u8 selector, Record record) {
  record.mMember = kPeer;
  std::vector<u8> bytes(kRecordMax + 1);
  bytes[0] = selector;
  bytes.resize(1 + record.write(bytes.data() + 1, kRecordMax));
  return bytes;
}

inline fuzz::Seeds recordSeeds() {
  cNetRecordPlayer15 voice;
  voice.mSlot = 1, voice.mVoice = 37, voice.mPriority = 1, voice.mFlags = 1;
  cNetRecordPlayer23 parent23;
  parent23.mSlot = 1, parent23.mParentId = cNetRecord::makeNetId(cNetRecordPawnTarget::kNetKindPlayer, 0);
  cNetRecordPlayer23 unparent23;
  unparent23.mSlot = 1;
  cNetRecordPlayerHandOver playerHandOver;
  playerHandOver.mSlot = 1, playerHandOver.mReceiverSlot = 0, playerHandOver.mItemId = 0x301;
  playerHandOver.mCount = 1;
  cNetRecordItemClaimAnswer claimAnswer;
  claimAnswer.mPlayer = 0, claimAnswer.mRequester = kOwnMember, claimAnswer.mWorkId = 1;
  cNetRecordItemClaim claim;
  claim.mPlayer = 1, claim.mWorkId = 1;
  cNetRecordItemClaim release = claim;
  release.mTarget = cNetRecordItemClaim::kTargetRelease;
  cNetRecordGameJump jump;
  jump.mJumpNo = 3, jump.mPlaceKind = 1, jump.mPos[1] = 2.5f;
  cNetRecordGameSlot slot;
  slot.mSlot = 1, slot.mItemId[0] = 5, slot.mCount[0] = 2;
  cNetRecordGameStage stage;
  stage.mStage = 100;  // a stage whose area class exists
  cNetRecordGameScore score;
  score.mVictim = 1, score.mSlot = 0, score.mPoints = 1000, score.mKillKind = cNetRecordGameScore::kKindKill;
  cNetRecordGameScore scoreRelay = score;
  scoreRelay.mChannel = cNetRecordGameScore::kRelayChannel, scoreRelay.mPoints = 2000;
  cNetRecordGamePrompt prompt;
  prompt.mPlayer = 1;
  cNetRecordGameWait wait;
  wait.mWaiter = kPeer, wait.mKind = 4;
  cNetRecordGameUnitId unitId;
  unitId.mType = cNetRecordGameUnitId::kTypeGameFlag, unitId.mArgument = 17;
  cNetRecordPlayer17 player;
  player.mSlot = 1, player.mInventorySlot = 3;
  cNetRecordGameFlow8 drop;
  drop.mWorkId = 9, drop.mItemId = 0x201, drop.mCount = 3, drop.mPickUp = cNetRecordGameFlow8::kPickUpEnable;
  drop.mPos = ZeVector3(10.0f, 0.0f, -20.0f), drop.mYaw = 1.5f, drop.mOffsetYaw = 4096;
  cNetRecordGameFlow6 enemySpawn;
  enemySpawn.mWorkId = 7, enemySpawn.mNo = 0x10, enemySpawn.mClassTop = 0x03, enemySpawn.mLife = 50;
  enemySpawn.mLifeMax = 60, enemySpawn.mbFlag = 1, enemySpawn.mPos = ZeVector3(1.0f, -2.0f, 0.5f);
  cNetRecordItemEvent item;
  item.mType = cNetRecordItemEvent::kTypeThrow, item.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, 9);
  item.mSlot = 1, item.mCount = 1;
  cNetRecordEnemySpawn enemy;
  enemy.mWorkId = 7;
  cNetRecordOwnership ownershipClaim;
  ownershipClaim.mChannel = cNetRecord::kChannelUnitId, ownershipClaim.mType = cNetRecordOwnership::kTypeClaim;
  ownershipClaim.mNetId = u16(sNoxNetwork::kNetIdItem | 1);
  cNetRecordOwnership ownerChange;
  ownerChange.mChannel = cNetRecord::kChannelWork, ownerChange.mType = cNetRecordOwnership::kTypeOwner;
  ownerChange.mNetId = u16(sNoxNetwork::kNetIdItem | 1), ownerChange.mArgument = kPeer;
  cNetRecordOwnership ownerAnswer = ownerChange;
  ownerAnswer.mType = cNetRecordOwnership::kTypeAnswer, ownerAnswer.mArgument = kOwnMember;
  ownerAnswer.mAnswer = cNetRecordOwnership::kGranted;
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
  cNetRecordEnemyDeath death;
  death.mNetId = enemyId;
  cNetRecordEnemyEvent event;
  event.mWorkId = u16(cNetRecord::getNetWorkId(enemyId)), event.mArg[1] = 9;
  const uItem* sharedItem = peerItem();
  cNetRecordItemState itemState;
  itemState.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, sharedItem ? sharedItem->mWorkId : 1);
  itemState.mWord = cNetRecordItemState::pack(1, 2, 3);
  // The peer item's poses as its owner sends them.
  cNetRecordItemPose itemAction, itemPose;
  if (sharedItem) {
    itemAction = cNetRecordItemPose::of(*sharedItem, cNetRecordItemPose::kTypeAction);
    itemPose = cNetRecordItemPose::of(*sharedItem, cNetRecordItemPose::kTypeState);
  }
  itemAction.mMember = itemPose.mMember = kPeer;
  itemPose.mPos = ZeVector3(100, 5, -40), itemPose.mMotion = ZeVector3(0, -2, 0), itemPose.mStateFlags = 2;
  const uWpShell* sharedShell = peerShell();
  // The peer's player launches a shell and places a charge on the enemy,
  // each under a work id of the peer's own range.
  cNetRecordPlayerShell launched;
  launched.mSlot = 1, launched.mWorkId = u16(sharedShell ? sharedShell->mWorkId + 1 : 0x101);
  launched.mOwner = kPeer, launched.mEquipSlot = 3, launched.mItemId = 0x140;
  launched.mPos = ZeVector3(40, 20, -10), launched.mQuat = ZeQuaternion{0, 0.6f, 0, 0.8f};
  launched.mVelocity = ZeVector3(-65, 0, 0);
  cNetRecordPlayerCharge charge;
  charge.mSlot = 1, charge.mWorkId = u16(launched.mWorkId + 1), charge.mOwner = kPeer, charge.mEquipSlot = 3;
  charge.mItemId = 0x13f, charge.mTargetNetId = u16(enemyId), charge.mPos = ZeVector3(0, 50, 200);
  cNetRecordEnemyHeadBreak headBreak;
  headBreak.mNetId = enemyId, headBreak.mBreakRegionReq = 1, headBreak.mSyncByte = 3;
  cNetRecordPlayerHeadShot headShot;
  headShot.mSlot = 1, headShot.mNetId = u16(enemyId);
  cNetRecordPlayer21 coop;
  coop.mSlot = 1, coop.mKind = uPlayer::kCoopClimbRescue, coop.mPartnerSlot = 0;
  coop.mPartnerPos[0] = 30, coop.mPartnerPos[2] = -20, coop.mPartnerYaw = 1.5f;
  const uItem* sharedGun = peerGun();
  cNetRecordGunEmpTake gunTake;
  gunTake.mGunNetId = cNetRecord::makeNetId(cNetRecord::kNetKindItem, sharedGun ? sharedGun->mWorkId : 1);
  gunTake.mSlot = 1;
  cNetRecordGunEmpEnemyTake gunEnemyTake;
  gunEnemyTake.mGunNetId = gunTake.mGunNetId, gunEnemyTake.mEnemyNetId = enemyId, gunEnemyTake.mYaw = 0.75f;
  cNetRecordEnemyThrow thrown;
  thrown.mNetId = enemyId;
  thrown.mItemWorkId = u16(cNetRecord::getNetWorkId(itemState.mNetId));
  thrown.mItemId = u16(uItem::getItemId(sharedItem));
  thrown.mPos = ZeVector3(100, 20, -50), thrown.mVec[0] = ZeVector3(400, 0, 900), thrown.mValue = 1.0f;
  const uItem* sharedBow = peerBowgun();
  cNetRecordEnemyWeaponUse weaponUse;
  weaponUse.mNetId = enemyId;
  weaponUse.mItemWorkId = u16(sharedBow ? sharedBow->mWorkId : 1);
  weaponUse.mValue = 900.0f;
  cNetRecordEnemyWayPoint wayPoint;
  wayPoint.mNetId = enemyId, wayPoint.mDestDir = -1.5f, wayPoint.mDestPos = ZeVector3(120, 30, -800);
  cNetRecordEnemyState flags;
  flags.mType = cNetRecordEnemyState::kTypeFlags, flags.mNetId = enemyId, flags.mFlags = 0x80;
  cNetRecordEnemyState heading;
  heading.mType = cNetRecordEnemyState::kTypeDestDir, heading.mNetId = enemyId, heading.mDestDir = 0.75f;
  cNetRecordEnemyJointAim jointAim;
  jointAim.mNetId = enemyId, jointAim.mTargetId = u16(cNetRecord::makeNetId(cNetRecordPawnTarget::kNetKindPlayer, 0));
  jointAim.mValue = 2;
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
  // Each kind's record, for an action that adds its conditional part where
  // it has one: the selector, the kind's number, then the record.
  fuzz::Seeds kindSeeds;
  for (u8 n = 0; n < kKindEnemyNum; ++n) {
    uEnemy* e = peerKindEnemy(n);
    if (!e) continue;
    const ZeDTI* dti = kKindEnemies[n];
    s32 action = 1;
    if (dti == &uEm80::DTI) action = 109;
    if (dti == &uEm82::DTI) action = 47;
    if (dti == &uEm83::DTI) action = 13;
    if (dti == &uEm84::DTI) action = 22;
    if (dti == &uEm40::DTI) action = 9;
    e->mActionNo = action, e->mActionPrev = 0, e->mbDeadFlag = 0x80, e->mLifeMax = 100, e->mLife = 60;
    e->mActRandom = 0x1234u + n, e->mDestDir = 0.25f, e->mDestPos = ZeVector3(5, 6, 7);
    e->mSyncWords[0] = 1, e->mSyncWords[3] = 4;
    std::vector<u8> bytes(2 + kRecordMax);
    bytes[0] = kKindSyncSelector, bytes[1] = n;
    bytes.resize(2 + e->writeNet(bytes.data() + 2, kRecordMax));
    kindSeeds.emplace_back(std::string("kind-sync-") + (dti->getName() + 3) + ".rec", bytes);
  }
  // Enemy type 1 as the owner sends it: the header (the work id in its
  // target), then the kind's record.
  std::vector<u8> enemySyncMessage = {56};
  if (sync.size() > 1) {
    enemySyncMessage.resize(5);
    cNetRecord::Header{cNetRecord::kChannelEnemy, 1, kPeer, 0, u16(cNetRecord::getNetWorkId(enemyId)), 0}.write(
        enemySyncMessage.data() + 1);
    enemySyncMessage.insert(enemySyncMessage.end(), sync.begin() + 1, sync.end());
  }
  cNetRecordPlayer2 overheat;
  overheat.mSlot = 1;
  cNetRecordPlayer9 cells;
  cells.mSlot = 1, cells.mCellA = 0, cells.mCellB = 1;
  // The peer's player holds, throws (dropping it) and resets its shared item.
  cNetRecordPlayerItemOp held;
  held.mType = cNetRecordPlayerItemOp::kTypeHeld, held.mSlot = 1;
  held.mWorkId = u16(sharedItem ? sharedItem->mWorkId : 1), held.mOwner = kOwnMember;
  held.mItemId = s16(sharedItem ? uItem::getItemId(sharedItem) : 0x105), held.mItemCount = 1;
  held.mPos = ZeVector3(100, 0, -40), held.mAngles = ZeVector3(0, 0.5f, 0);
  cNetRecordPlayerItemOp thrown12 = held;
  thrown12.mType = cNetRecordPlayerItemOp::kTypeThrown, thrown12.mOwner = kPeer;
  thrown12.mFlags = cNetRecordPlayerItemOp::kFlagA | cNetRecordPlayerItemOp::kFlagDrop;
  thrown12.mVelocity = ZeVector3(0, 200, 1000), thrown12.mSpin = ZeVector3(6.28f, 0, 0);
  thrown12.mDecay = 0.2f, thrown12.mRotAxisNo = 1;
  cNetRecordPlayerItemOp reset = held;
  reset.mType = cNetRecordPlayerItemOp::kTypeReset, reset.mOwner = kPeer;
  reset.mFlags = cNetRecordPlayerItemOp::kFlagCreate, reset.mEntryCount = 2;
  cNetRecordPlayer18 ask;
  ask.mSlot = 1, ask.mPartnerCell = 0, ask.mOwnCell = -1;
  aGame::KillRecord killed;
  killed.mKind = 10, killed.mStatIndex = 3, killed.mKillerMask = 2, killed.mWeaponSlot = 5, killed.mCritical = 1;
  std::vector<u8> kill(1 + aGame::KillRecord::kBytes);
  kill[0] = 50;
  u8 killBytes[aGame::KillRecord::kBytes];
  killed.write(killBytes);
  std::copy(killBytes, killBytes + sizeof killBytes, kill.begin() + 1);
  std::vector<u8> spawn(1 + cNetRecordObjModel::kSpawnRecordBytes);
  spawn[0] = 13 | kHostPeerBit;
  cNetRecordObjModel::Spawn objectSpawn{5, 0, 0};
  objectSpawn.mSpawnParam = 2, objectSpawn.mLife = 30, objectSpawn.mLifeMax = 40, objectSpawn.mYaw = 0.5f;
  objectSpawn.mPos = ZeVector3(100.0f, 0.0f, 50.0f), objectSpawn.mParam0 = 7;
  cNetRecordObjModel::writeSpawn(spawn.data() + 1, spawn.size() - 1, kPeer, objectSpawn);
  cNetRecordEnemyHit enemyHit;
  enemyHit.mWorkId = u16(cNetRecord::getNetWorkId(enemyId));
  enemyHit.mHit.mDmgVec = ZeVector3(0, 0, 1), enemyHit.mHit.mDmgPoint = 25, enemyHit.mHit.mAttacker = 0x1001;
  cNetRecordHitReport hitReport;
  hitReport.mUnitId = u16(itemState.mNetId);
  hitReport.mHit = enemyHit.mHit;
  hitReport.mPos = ZeVector3(10, 0, -20);
  // Player type 1 as the peer's player writes it: the header, then its sync
  // record (an action of each extra part the four rows reach, and a stance).
  const auto playerSync = [](s32 action) {
    std::vector<u8> bytes(1 + kRecordMax);
    bytes[0] = 53;
    sPlayer* players = sPlayer::get();
    uPlayer* p = players ? players->getPlayer(1) : nullptr;
    if (!p || !p->mpNetPlayer) return std::vector<u8>{53};
    p->mActionNo = action;
    const size_t n = p->mpNetPlayer->write(bytes.data() + 5, kRecordMax - 4, 0);
    cNetRecord::Header{cNetRecord::kChannelPlayer, cNetPlayer::kMsgAction, kPeer, u16(n), 1, 0}.write(bytes.data() + 1);
    bytes.resize(5 + n);
    return bytes;
  };
  peerPlayer();
  fuzz::Seeds seeds;
  for (const s32 action : kSyncActions)
    seeds.emplace_back("player-sync-" + std::to_string(action) + ".rec", playerSync(action));
  if (sPlayer* players = sPlayer::get())
    if (uPlayer* p = players->getPlayer(1)) p->mActionNo = 0;
  const fuzz::Seeds fixed = {
          {"slot.rec", seed(0, slot)},
          {"jump.rec", seed(1 | kHostPeerBit, jump)},
          {"stage.rec", seed(2 | kHostPeerBit, stage)},
          {"score.rec", seed(3, score)},
          {"score-relay.rec", seed(3 | kHostPeerBit, scoreRelay)},
          {"prompt.rec", seed(4, prompt)},
          {"wait.rec", seed(5 | kHostPeerBit, wait)},
          {"start.rec", seed(6, cNetRecordGameStart{})},
          {"unit-id.rec", seed(7, unitId)},
          {"kill.rec", seed(8, cNetRecordGameKill{})},
          {"player.rec", seed(9, player)},
          {"drop.rec", seed(10 | kHostPeerBit, drop)},
          {"item.rec", seed(11, item)},
          {"enemy.rec", seed(12 | kHostPeerBit, enemy)},
          {"objmodel.rec", spawn},
          {"stage28.rec", seed(14 | kHostPeerBit, cNetRecordStage28{})},
          {"ownership-claim.rec", seed(15, ownershipClaim)},
          {"owner-change.rec", seed(17 | kHostPeerBit, ownerChange)},
          {"owner-answer.rec", seed(17 | kHostPeerBit, ownerAnswer)},
          {"pawn-action.rec", seed(18, action)},
          {"pawn-hit.rec", seed(19, hit)},
          {"enemy-hand-over.rec", seed(20, handOver)},
          {"enemy-owner.rec", seed(21, owner)},
          {"enemy-request.rec", seed(22, request)},
          {"enemy-event.rec", seed(24, event)},
          {"item-state.rec", seed(25, itemState)},
          {"enemy-death.rec", seed(26, death)},
          {"player-shell.rec", seed(27, launched)},
          {"player-charge.rec", seed(27, charge)},
          {"enemy-head-break.rec", seed(28, headBreak)},
          {"player-head-shot.rec", seed(29, headShot)},
          {"em10-sync.rec", sync},
          {"coop-request.rec", seed(31, coop)},
          {"gun-take.rec", seed(32, gunTake)},
          {"gun-enemy-take.rec", seed(33, gunEnemyTake)},
          {"enemy-throw.rec", seed(34, thrown)},
          {"em0b-sync.rec", sync0b},
          {"em0c-sync.rec", em0c},
          {"item-claim-answer.rec", seed(37 | kHostPeerBit, claimAnswer)},
          {"player-hand-over.rec", seed(38, playerHandOver)},
          {"player-voice.rec", seed(39, voice)},
          {"em22-sync.rec", em22},
          {"player-parent.rec", seed(41, parent23)},
          {"player-unparent.rec", seed(41, unparent23)},
          {"em20-sync.rec", em20},
          {"enemy-way-point.rec", seed(43, wayPoint)},
          {"item-claim.rec", seed(44, claim)},
          {"item-release.rec", seed(44, release)},
          {"enemy-weapon-use.rec", seed(45, weaponUse)},
          {"player-overheat.rec", seed(46, overheat)},
          {"player-cells.rec", seed(47, cells)},
          {"player-item-held.rec", seed(48, held)},
          {"player-item-thrown.rec", seed(48, thrown12)},
          {"player-item-reset.rec", seed(48, reset)},
          {"player-ask.rec", seed(49, ask)},
          {"kill-record.rec", kill},
          {"enemy-hit.rec", seed(51, enemyHit)},
          {"hit-report.rec", seed(52, hitReport)},
          {"enemy-flags.rec", seed(54, flags)},
          {"enemy-heading.rec", seed(54, heading)},
          {"enemy-joint-aim.rec", seed(55 | kHostPeerBit, jointAim)},
          {"enemy-sync-message.rec", enemySyncMessage},
          {"item-pose-action.rec", seed(kItemPoseSelector, itemAction)},
          {"item-pose-state.rec", seed(kItemPoseSelector, itemPose)},
          {"enemy-spawn-by-class.rec", seed(kEnemySpawnSelector | kHostPeerBit, enemySpawn)}};
  seeds.insert(seeds.end(), fixed.begin(), fixed.end());
  seeds.insert(seeds.end(), kindSeeds.begin(), kindSeeds.end());
  return seeds;
}

}  // namespace fuzzcoop
