// The game-flow channel's state words: a slot's chapter summary, the
// session and player levels, the round end and its value, a slot leaving
// the round, a slot's status bytes, two numbered notices and a slot's entry
// going inactive; and the guest's round-finished request to the host.
// Every record is read whole and checked before anything changes.
#include <bit>
#include <cstring>

#include "game/enemy/uEm42.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/sEventPlayer.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/cNetRecordGameFlow6.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/cNetRecordStage.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uOm0026.h"
#include "game/object/uObjModel.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"

namespace {

// Set together by applyRoundEnd on cNoxMainState, this one through setStatusFlag and the next
// through setStopFlag. A cancelled round returns before either is touched.
constexpr u32 kStatusRoundEnd = 0x80000000u;
constexpr u32 kStopRoundEnd = 0x400000u;

// A host's spawn record of its own member, sent as the game-flow type.
template <class Spawn>
bool sendSpawnRecord(sNoxNetwork& net, Spawn spawn, u8 member) {
  // The spawn came in by value, so stamping the sender's member number changes this copy and not
  // the caller's.
  spawn.mMember = member;
  u8 record[cNetRecord::kHeaderBytes + Spawn::kPayloadBytes];
  const size_t size = spawn.write(record, sizeof record);
  // A size of 0 means write put nothing in the buffer, and nothing is sent.
  return size && net.sendRecord(record, size);
}

// A copy spawned without the host's work id (its run did not fit) is one
// the host's records could never reach: it is not kept.
bool keepsHostWorkId(sWork& manager, uNoxModel* unit, u32 workId, const char* name) {
  // The caller has forced the id with setRequest, but the unit may still come out with another
  // one. On a mismatch its ids are released before it is killed, and the false from report tells
  // the caller to leave the unit alone.
  if (unit->mWorkId == workId) return true;
  manager.releaseUnitIds(unit);
  unit->kill();
  return cNetRecord::report(name, cNetRecord::kFaultWorkId);
}

}  // namespace

// Holds while the game system is live and marked online, the session is up and co-op has not
// ended. It decides whether sendGameFlowBytes sends, and whether the senders below apply a change
// locally themselves.
bool sNoxNetwork::isCoopOn() const {
  const cGameSys* sys = liveGameSys();
  return sys && sys->mOnlineSession && isSessionUp() && !isCoopEnded();
}

// The header and payload of one game-flow type, sent while co-op play runs.
bool sNoxNetwork::sendGameFlowBytes(u8 type, u16 target, const u8* payload, u32 bytes) {
  // Room for a header and 32 payload bytes, zeroed. The split-enemy record, at 28 bytes, fits.
  u8 out[cNetRecord::kHeaderBytes + 32] = {};
  // The payload must fit the buffer and match the length the table gives for the type. A sender
  // whose payload layout changes without the table is refused here, before anything goes out.
  if (bytes > sizeof out - cNetRecord::kHeaderBytes ||
      cNetRecord::messageLength(cNetRecord::kChannelGameFlow, type) != cNetRecord::kHeaderBytes + bytes)
    return false;
  // The target field carries 12 bits, so 0x1005 goes out as 0x005. Values that need more room have
  // to travel in the payload.
  cNetRecord::Header{cNetRecord::kChannelGameFlow, type, mOwnMember, u16(bytes), u16(target & 0xfff), 0}.write(out);
  // Types without a payload pass a null pointer and 0 bytes, and memcpy must not be given null
  // even for a length of 0.
  if (bytes) std::memcpy(out + cNetRecord::kHeaderBytes, payload, bytes);
  // endRound, sendRoundValue, sendNotice and sendItemBoxRecord already hold this lock when they
  // call here, so it has to stay re-entrant.
  Lock guard = lock();
  return isCoopOn() && sendRecord(out, cNetRecord::kHeaderBytes + bytes);
}

// The slot travels in the header's target and the numbers in the payload. The receiver refuses
// values that are not finite, so accuracy and time must be real numbers.
bool sNoxNetwork::sendSlotSummary(s32 slot, f32 accuracy, u32 kills, u32 deaths, f32 time, bool present) {
  if (slot < 0 || slot >= cNetRecord::kSlotNum) return false;
  // Each member speaks only for the slots it drives.
  if (isSessionUp() && findMemberSlot(slot) != mOwnMember) return false;
  // The writer fills 17 bytes: four words and the present byte. The last three stay zero and bring
  // the payload to its 20 bytes.
  u8 payload[20] = {};
  cNetRecord::Writer writer(payload, sizeof payload);
  writer.writeF32(accuracy);
  writer.writeU32(kills);
  writer.writeU32(deaths);
  // The time goes as the raw bits of the float. The receiver reads a u32 and casts it back, so
  // both ends must keep the same form.
  writer.writeU32(std::bit_cast<u32>(time));
  writer.writeU8(present ? 1 : 0);
  return sendGameFlowBytes(kGameFlowSlotSummary, u16(slot), payload, sizeof payload);
}

// Sends the session's level and points, which the receivers take from the host alone.
bool sNoxNetwork::sendGameLevel(s32 level, s32 points) {
  u8 payload[4] = {};
  cNetRecord::Writer writer(payload, sizeof payload);
  // Clamped rather than cut, so a large value does not wrap to a small one: 70000 goes out as
  // 65535, where a plain cast would give 4464. Negative values go out as 0.
  writer.writeU16(u16(level < 0 ? 0 : (level > 0xffff ? 0xffff : level)));
  writer.writeU16(u16(points < 0 ? 0 : (points > 0xffff ? 0xffff : points)));
  return sendGameFlowBytes(kGameFlowGameLevel, 0, payload, sizeof payload);
}

// Here the slot is the first payload byte and the header's target stays 0, unlike the slot
// summary. The level has a single byte, so 300 goes out as 255, while points may reach 65535.
bool sNoxNetwork::sendPlayerLevel(s32 slot, s32 level, s32 points) {
  if (slot < 0 || slot >= cNetRecord::kSlotNum) return false;
  u8 payload[4] = {};
  cNetRecord::Writer writer(payload, sizeof payload);
  writer.writeU8(u8(slot));
  writer.writeU8(u8(level < 0 ? 0 : (level > 0xff ? 0xff : level)));
  writer.writeU16(u16(points < 0 ? 0 : (points > 0xffff ? 0xffff : points)));
  return sendGameFlowBytes(kGameFlowPlayerLevel, 0, payload, sizeof payload);
}

// Ends the round on this machine first and then tells the others. The local step cannot be left to
// the returning record: takeGameFlowState refuses a round end on the host itself.
void sNoxNetwork::endRound(bool cancel, f32 time) {
  Lock guard = lock();
  const cGameSys* sys = liveGameSys();
  // Read before the round ends, so the word applied here and the word sent are the same. Without a
  // live game system it is 0.
  const u32 word = sys ? sys->mRoundWord : 0;
  applyRoundEnd(cancel, time, word);
  u8 payload[12] = {};
  cNetRecord::Writer writer(payload, sizeof payload);
  // The layout is the cancel byte, three zero bytes, the time and the word, 12 bytes in all.
  // takeGameFlowState reads them back in this order.
  writer.writeU8(cancel ? 1 : 0);
  writer.writeU8(0), writer.writeU8(0), writer.writeU8(0);
  writer.writeF32(time);
  writer.writeU32(word);
  sendGameFlowBytes(kGameFlowRoundEnd, 0, payload, sizeof payload);
}

// Shared by endRound and by the receipt of the host's round end, so both sides go through the same
// steps. It returns false only when there is no live game system; a round left running still
// returns true.
bool sNoxNetwork::applyRoundEnd(bool cancel, f32 time, u32 word) {
  cGameSys* sys = liveGameSys();
  if (!sys) return false;
  aGame* game = aGame::get();
  // A cancelled round ignores the time and the word. It drops the players of flagged slots and
  // turns all active entries off, but sets no round-end flag and no finished bit.
  if (cancel) {
    sys->mRoundState = cGameSys::kRoundCancelled;
    for (s32 slot = 0; slot < cGameSys::kSlotNum; ++slot) {
      if (!sys->isActiveSlot(slot)) continue;
      cGameSys::SlotEntry& entry = sys->mSlotEntry[slot];
      // The player is dropped while the entry is still active; mActive is cleared after that, with
      // or without a player to drop.
      if (entry.mFlag && game) game->dropPlayerSlot(slot);
      entry.mActive = 0;
    }
    return true;
  }
  const s32 player = sys->mRoundPlayer;
  // In this mode the round ends only for a player still standing. If the round's player has no
  // unit, or is down or dead, nothing is changed and the call still counts as handled.
  if (sys->mPlayMode == cGameSys::kModeSkirm) {
    sPlayer* players = sPlayer::get();
    const uPlayer* unit = players && player >= 0 && player < cGameSys::kSlotNum ? players->getPlayer(player) : nullptr;
    if (!unit || unit->isDownOrDead()) return true;
  }
  // mRoundValue is a u32 that holds the float's bits here, so 1.0f is stored as 0x3f800000. A
  // round value record later overwrites the same field with its own word.
  sys->mRoundValue = std::bit_cast<u32>(time);
  sys->mRoundWord = word;
  sys->mRoundState = cGameSys::kRoundEnded;
  if (sNoxCamera* camera = sNoxCamera::get()) camera->flushPendingCameras();
  if (cNoxMainState* main = cNoxMainState::get()) {
    main->setStatusFlag(kStatusRoundEnd);
    main->setStopFlag(kStopRoundEnd, 1);
  }
  // The mask keeps the shift below 32, as the language requires. Player 2 gives the bit 0x4.
  const u32 bit = 1u << (u32(player) & 31);
  // In co-op the finished mask that counts is the host's. A guest therefore sends a request and
  // leaves its own mask alone, while the host sets the bit directly.
  if (isCoopOn()) {
    if (isGuest()) {
      u8 bytes[cNetRecord::kHeaderBytes];
      // The request is a bare header with the player number in its target. takeRoundFinished on
      // the host turns it into the same bit.
      cNetRecord::Header{cNetRecord::kChannelUnitId, kUnitIdRoundFinished, mOwnMember, 0, u16(u32(player) & 0xfff), 0}
          .write(bytes);
      sendRecord(bytes, sizeof bytes);
    } else if (game) {
      game->mRoundFinishedMask |= bit;
    }
  } else if (game) {
    // Outside co-op there is no host to tell, so the bit is set here. For a pair, player ^ 1 gives
    // the partner: player 2 sets bits 2 and 3, a mask of 0xc.
    game->mRoundFinishedMask |= bit;
    // Score attack kind 2 ends the round for both players of the pair.
    if (sys->isSkirmKind2()) game->mRoundFinishedMask |= 1u << ((u32(player) ^ 1) & 31);
  }
  return true;
}

// Sends a new round value to be applied on all members. In co-op this machine applies it when the
// record comes back through takeGameFlowState, otherwise right here.
bool sNoxNetwork::sendRoundValue(u32 value) {
  u8 payload[4];
  cNetRecord::Writer writer(payload, sizeof payload);
  writer.writeU32(value);
  // Applied on every member, this one too: what goes out comes back to this
  // machine as well, so only what stays here is applied here.
  Lock guard = lock();
  // The same test sendGameFlowBytes makes, taken under the same lock before the send. Applying the
  // value here in co-op as well would run applyRoundValue twice.
  const bool echoed = isCoopOn();
  const bool sent = sendGameFlowBytes(kGameFlowRoundValue, 0, payload, sizeof payload);
  if (!echoed) {
    // The value is stored before applyRoundValue, which is not given it as an argument. The
    // receiving side keeps the same order.
    if (cGameSys* sys = liveGameSys()) sys->mRoundValue = value;
    if (aGame* game = aGame::get()) game->applyRoundValue();
  }
  return sent;
}

// Refused on a guest, since receivers take this type from the host alone. The slot is in the
// target and there is no payload.
bool sNoxNetwork::sendDropSlot(s32 slot) {
  if (slot < 0 || slot >= cNetRecord::kSlotNum || !isHost()) return false;
  return sendGameFlowBytes(kGameFlowDropSlot, u16(slot), nullptr, 0);
}

bool sNoxNetwork::sendSlotStatus(s32 slot) {
  const cGameSys* sys = liveGameSys();
  if (!sys || slot < 0 || slot >= cNetRecord::kSlotNum) return false;
  // The slot goes twice, here and in the target, and the receiver refuses the record if the two
  // differ. The fourth byte is padding.
  const u8 payload[4] = {u8(slot), sys->mSlotEntry[slot].mStatus[0], sys->mSlotEntry[slot].mStatus[1], 0};
  return sendGameFlowBytes(kGameFlowSlotStatus, u16(slot), payload, sizeof payload);
}

// Sends one of two numbered notices, with the number in the header's target and no payload. Any
// other type is refused.
bool sNoxNetwork::sendNotice(u8 type, s32 n) {
  if (type != kGameFlowNotice29 && type != kGameFlowNotice30) return false;
  Lock guard = lock();
  const bool echoed = isCoopOn();
  const bool sent = sendGameFlowBytes(type, u16(u32(n) & 0xfff), nullptr, 0);
  // Without co-op nothing comes back, so notice 29 is raised here, while notice 30 has no local
  // effect. The number is cut to 12 bits as on the wire, so 4097 arrives as 1 either way.
  if (type == kGameFlowNotice29 && !echoed)
    if (aGame* game = aGame::get()) game->onNetEvent29(s32(u32(n) & 0xfff));
  return sent;
}

// Sends the slot alone, in the target. The entry's mActive is not cleared by this call but by the
// receipt of the record.
bool sNoxNetwork::sendSlotOff(s32 slot) {
  if (slot < 0 || slot >= cNetRecord::kSlotNum) return false;
  return sendGameFlowBytes(kGameFlowSlotOff, u16(slot), nullptr, 0);
}

// The parameter is a reference to an array of the exact size, so sizeof gives the full record and
// a shorter buffer does not compile.
bool sNoxNetwork::sendItemBoxRecord(const u8 (&record)[kItemBoxRecordBytes]) {
  Lock guard = lock();
  // The latest record is kept in mItemBoxRecord whether or not the send goes out.
  std::memcpy(mItemBoxRecord, record, sizeof mItemBoxRecord);
  return sendGameFlowBytes(kGameFlowItemBox, 0, record, sizeof record);
}

bool sNoxNetwork::sendObjectUnitSpawn(s32 argument) {
  // The argument packs the id in its low byte and the side in the next: 0x0203 is id 3 on side 2.
  const u32 id = u32(argument) & 0xff, side = u32(argument) >> 8 & 0xff;
  // The host's stage makes the boulders; the others only copy them.
  if (id == 0 || isGuest()) return false;
  const u8 payload[4] = {u8(id), u8(side), 0, 0};
  // The target has room for the id and just four bits of the side: side 0x12 with id 5 gives
  // 0x205. The payload carries both bytes whole, and the receiver reads them from there.
  return sendGameFlowBytes(kGameFlowObjectUnit, u16((side << 8 | id) & 0xfff), payload, sizeof payload);
}

// Tells the others of a slime or tentacle of enemy 42 made here, with enough for them to build a
// copy under the same work id.
bool sNoxNetwork::sendSplitEnemy(const uEnemy* unit) {
  // The id is written as 16 bits, so a larger one is refused instead of cut to some other unit's
  // id.
  if (!unit || unit->mWorkId == 0 || unit->mWorkId > 0xffff || isGuest()) return false;
  uEnemy* enemy = const_cast<uEnemy*>(unit);
  const uEm42Slime* slime = enemy->castTo<uEm42Slime>();
  const uEm42Tentacle* tentacle = enemy->castTo<uEm42Tentacle>();
  if (!slime && !tentacle) return false;
  const uEm42* parent = slime ? slime->mpParent.get() : tentacle->mpParent.get();
  // A parent id of 0 stands for no parent. That stops a slime below but not a tentacle, whose
  // receiver does not look the parent up.
  const u16 parentId = makeNetId(parent);
  // A slime's copy needs its parent there.
  if (slime && parentId == 0) return false;
  u8 payload[28] = {};
  cNetRecord::Writer writer(payload, sizeof payload);
  writer.writeU16(u16(unit->mWorkId));
  writer.writeU16(parentId);
  // Kind 0 is a slime and 1 a tentacle. For a tentacle the three bytes after it and the two
  // closing words go as 0, so both kinds fill the same 28 bytes.
  writer.writeU8(slime ? 0 : 1);
  writer.writeU8(slime ? slime->mbDeadFlag : 0);
  writer.writeU8(slime ? slime->mSplitByte : 0);
  writer.writeU8(slime ? slime->mbSplitFlag : 0);
  writer.writeF32(unit->mPos.x), writer.writeF32(unit->mPos.y), writer.writeF32(unit->mPos.z);
  writer.writeU32(slime ? slime->mSplitWord[0] : 0);
  writer.writeU32(slime ? slime->mSplitWord[1] : 0);
  return sendGameFlowBytes(kGameFlowSplitEnemy, 0, payload, sizeof payload);
}

bool sNoxNetwork::sendEnemySpawn(const uNoxModel* enemy) {
  // Only an enemy made from a placement can be sent this way: the receiver finds or spawns its
  // copy by group and number, so both must be set.
  if (!enemy || enemy->mWorkId == 0 || enemy->mSetGroup < 0 || enemy->mSetNo < 0) return false;
  cNetRecordEnemySpawn record;
  record.mMember = mOwnMember;
  record.mWorkId = u16(enemy->mWorkId);
  record.mSpawnParam = u16(enemy->mSetArg);
  // No montage goes as 255, which the others leave alone.
  const uCharacter* character = const_cast<uNoxModel*>(enemy)->castTo<uCharacter>();
  record.mMontage = character ? u8(character->getMontageNo()) : u8(255);
  record.mGroup = u8(enemy->mSetGroup);
  record.mSetNo = u16(enemy->mSetNo);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemySpawn::kPayloadBytes];
  if (record.write(bytes, sizeof bytes) != sizeof bytes) return false;
  // The record wrote a header of its own, but sendGameFlowBytes builds another. Just the payload
  // is passed on, and it gets the length and co-op checks there.
  return sendGameFlowBytes(cNetRecordEnemySpawn::kType, 0, bytes + cNetRecord::kHeaderBytes,
                           cNetRecordEnemySpawn::kPayloadBytes);
}

// ---- Received

// Game flow 12 from the host: this machine's copy of the placed enemy takes
// the host's work id, or is spawned from the placement with it.
bool sNoxNetwork::sendObjectSpawn(const uObjModel& unit) {
  // No work id means the others could not address their copy, and a guest does not announce
  // spawns.
  if (unit.mWorkId == 0 || isGuest()) return false;
  u8 record[cNetRecordObjModel::kSpawnRecordBytes];
  const size_t size =
      cNetRecordObjModel::writeSpawn(record, sizeof record, mOwnMember, cNetRecordObjModel::of(unit));
  // writeSpawn has already put the header in, so the record goes straight to sendRecord. A size of
  // 0 sends nothing.
  return size && sendRecord(record, size);
}

bool sNoxNetwork::sendGameFlowType8(const uItem& item) {
  if (item.mWorkId == 0 || isGuest()) return false;
  return sendSpawnRecord(*this, cNetRecordGameFlow8::of(item), mOwnMember);
}

// Makes this machine's copy of an item the host spawned, under the host's work id. All checks come
// before the manager is touched, and the rest of the record is applied only once the copy is known
// to have the right id.
bool sNoxNetwork::takeItemSpawn(const Record& record) {
  static constexpr const char* kName = "item spawn";
  sItem* items = sItem::get();
  if (!items) return cNetRecord::report(kName, "no item manager");
  cNetRecordGameFlow8 spawn;
  // The manager's id count and the number of placements in group 0 are passed in for validate to
  // check the record against.
  if (!spawn.validate(record.mBytes, record.mSize, items->getWorkIdNum(), items->getSetCount(0))) return false;
  if (!aGame::get()) return cNetRecord::report(kName, "no game area");
  // The manager's lock is re-entrant: held from the forced id to the spawn.
  cSystem::Lock guard = items->lock();
  uItem* item = nullptr;
  const ZeVector3 angle(0.0f, spawn.mYaw, 0.0f);
  // An item without a placement is built from a set info filled out of the record. Otherwise the
  // placement in group 0 spawns it, and the host's position and angle then replace the local ones.
  if (spawn.mGroup == cNetRecordGameFlow8::kGroupNotPlaced) {
    cItemSetInfo info;
    info.ItemId = u16(spawn.mItemId);
    info.ItemNum = spawn.mCount;
    info.mPos = spawn.mPos;
    info.mAngle = angle;
    info.mOffsetYaw = cNetRecord::angleFromS16(spawn.mOffsetYaw);
    items->setRequest(spawn.mWorkId);
    item = items->createFromSetInfo(info, sItem::kSetGroupNone, -1, true);
  } else {
    items->setRequest(spawn.mWorkId);
    // The placement's done mark is cleared first, so a set this machine has already counted as
    // done can spawn again.
    items->clearSetDone(0, spawn.mNo);
    uNoxModel* unit = items->spawnSet(0, spawn.mNo);
    item = unit ? unit->castTo<uItem>() : nullptr;
    if (item) {
      item->mPos = spawn.mPos;
      // The previous position moves along with the current one, so the item does not seem to have
      // travelled from its placement to the host's position.
      item->mPrevPos = spawn.mPos;
      item->setAngle(angle);
      item->setLifeTime(-1.0f);
      // The item's own set info is rewritten too. Otherwise it would still hold the position and
      // angle of the local placement.
      cItemSetInfo& own = item->mDropItem.mItemSetInfo;
      own.mPos = spawn.mPos;
      own.mAngle = angle;
      own.mOffsetYaw = cNetRecord::angleFromS16(spawn.mOffsetYaw);
    }
  }
  // Cleared after both ways of making the item, before any failure return, so that a later create
  // does not inherit the forced id.
  items->clearRequest();
  if (!item) return cNetRecord::report(kName, "placement");
  if (!keepsHostWorkId(*items, item, spawn.mWorkId, kName)) return false;
  spawn.apply(*item);
  return true;
}

bool sNoxNetwork::sendGameFlowType6(const uEnemy& enemy) {
  if (enemy.mWorkId == 0 || isGuest()) return false;
  return sendSpawnRecord(*this, cNetRecordGameFlow6::of(enemy), mOwnMember);
}

// Makes this machine's copy of an enemy the host spawned, by class or from a placement, under the
// host's work id.
bool sNoxNetwork::takePlacedEnemySpawn(const Record& record) {
  static constexpr const char* kName = "enemy spawn";
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return cNetRecord::report(kName, "no enemy manager");
  cNetRecordGameFlow6 spawn;
  const ZeDTI* dti = nullptr;
  if (!spawn.validate(record.mBytes, record.mSize, *enemies, &dti)) return false;
  if (!aGame::get()) return cNetRecord::report(kName, "no game area");
  // The manager's lock is re-entrant: held from the forced id to the spawn.
  cSystem::Lock guard = enemies->lock();
  enemies->setRequest(spawn.mWorkId);
  uNoxModel* unit = nullptr;
  // validate hands back a class when the enemy is to be created directly. A null class means the
  // record names a placement by group and number.
  if (dti) {
    unit = enemies->create(dti, sEnemy::kMoveLine, true, 1);
  } else {
    enemies->clearSetDone(spawn.mGroup, spawn.mNo);
    unit = enemies->spawnFromSet(spawn.mGroup, spawn.mNo, 1);
  }
  enemies->clearRequest();
  // Both ways make only classes deriving from uEnemy.
  uEnemy* enemy = unit ? static_cast<uEnemy*>(unit) : nullptr;
  if (!enemy) return cNetRecord::report(kName, "placement");
  if (!keepsHostWorkId(*enemies, enemy, spawn.mWorkId, kName)) return false;
  spawn.apply(*enemy);
  // Counted after the copy is made, has the host's id and has taken the record, so a refused spawn
  // does not raise the count.
  if (cGameSys* sys = liveGameSys()) ++sys->mHostSpawnCount;
  return true;
}

// Brings a placed enemy in line with the host: a unit already here is re-entered under the host's
// work id, a missing one is spawned with it.
bool sNoxNetwork::takeEnemySpawn(const Record& record) {
  static constexpr const char* kName = "enemy spawn";
  sEnemy* enemies = sEnemy::get();
  if (!enemies) return cNetRecord::report(kName, "no enemy manager");
  cNetRecordEnemySpawn spawn;
  if (!spawn.validate(record.mBytes, record.mSize, *enemies)) return false;
  if (!aGame::get()) return cNetRecord::report(kName, "no game area");
  // The manager's lock is re-entrant: held from the forced id to the spawn,
  // no other create takes the id in between.
  cSystem::Lock guard = enemies->lock();
  uNoxModel* unit = enemies->findBySetNo(spawn.mGroup, s16(spawn.mSetNo));
  if (unit) {
    // A copy that already has the right id skips the re-entry, so a repeated record does no harm
    // to its entry. If the re-entry fails, the record is refused and the unit is left in place.
    if (unit->mWorkId != spawn.mWorkId && !enemies->entryWorkId(unit, spawn.mWorkId, 1))
      return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  } else {
    enemies->setRequest(spawn.mWorkId);
    enemies->clearSetDone(spawn.mGroup, spawn.mSetNo);
    unit = enemies->spawnFromSet(spawn.mGroup, spawn.mSetNo, 1);
    enemies->clearRequest();
    if (!unit) return cNetRecord::report(kName, "placement");
    if (!keepsHostWorkId(*enemies, unit, spawn.mWorkId, kName)) return false;
  }
  // Both ways meet here, so a unit that was already present also takes the host's spawn argument
  // and montage.
  unit->mSetArg = spawn.mSpawnParam;
  if (uCharacter* character = unit->castTo<uCharacter>(); character && spawn.mMontage != 255)
    character->setMontage(spawn.mMontage);
  if (cGameSys* sys = liveGameSys()) ++sys->mHostSpawnCount;
  return true;
}

bool sNoxNetwork::takeStageSync(const Record& record) {
  cNetRecordStage28 sync;
  if (!sync.validate(record.mBytes, record.mSize)) return false;
  // A stage runs only inside the game area.
  aStageBase* stage = aStageBase::getCurrent();
  if (!stage) return cNetRecord::report("stage 28", "no stage");
  // Any value but 0 turns the flag on.
  stage->setSyncFlag(sync.mBattle != 0);
  return true;
}

bool sNoxNetwork::takePrompt(const Record& record) {
  // Of its own messages a member takes only the result; its presses and
  // time-outs it has marked already.
  if (record.mMember == mOwnMember && !cNetRecordGamePrompt::isResult(record.mBytes, record.mSize)) return false;
  cNetRecordGamePrompt prompt;
  if (!prompt.validate(record.mBytes, record.mSize)) return false;
  sEventPlayer* events = sEventPlayer::get();
  // The kind picks how the result or the player is packed into the one number onPromptMessage
  // takes. Whatever is neither a result nor a press is packed as a time-out.
  const u32 argument = prompt.mKind == cNetRecordGamePrompt::kKindResult ? cNetRecordGamePrompt::packResult(prompt.mResult)
                       : prompt.mKind == cNetRecordGamePrompt::kKindPress ? cNetRecordGamePrompt::packPress(prompt.mPlayer)
                                                                           : cNetRecordGamePrompt::packTimeOut(prompt.mPlayer);
  // Outside a prompt (none shows, or it has been decided) it is stale.
  return events && events->onPromptMessage(s32(argument));
}

// Handles the state words sent by the functions above. Each case reads its fields in the order the
// sender wrote them, checks the sender and the values, and then makes the change. The reads'
// results are not tested, so the record must already have its type's full length on entry.
bool sNoxNetwork::takeGameFlowState(const Record& record) {
  static constexpr const char* kName = "game flow state";
  const cNetRecord::Header header = cNetRecord::Header::read(record.mBytes);
  const u8* payload = record.mBytes + cNetRecord::kHeaderBytes;
  cNetRecord::Reader reader(payload, record.mSize - cNetRecord::kHeaderBytes);
  // Asked only by the types that need it (whether this machine is the host is
  // a question to the session).
  const auto fromHost = [&] { return record.mMember == mHostMember && !isHost(); };
  cGameSys* sys = liveGameSys();
  aGame* game = aGame::get();
  if (!sys) return cNetRecord::report(kName, cNetRecord::kFaultType);
  // A slot the sender may speak for: the host for any, a guest for its own.
  const auto speaksFor = [&](s32 slot) {
    // The range is tested first, so checkSenderSlot sees only real slots. It gives null when it
    // has no objection.
    return slot >= 0 && slot < cNetRecord::kSlotNum &&
           (fromHost() || !cNetRecord::checkSenderSlot(slot, record.mMember));
  };
  switch (record.mType) {
    case kGameFlowSlotSummary: {
      const s32 slot = header.mTarget;
      aGame::ChapterSummary summary;
      u32 timeBits = 0;
      u8 present = 0;
      reader.readF32(summary.mAccuracy), reader.readU32(summary.mKills), reader.readU32(summary.mDeaths);
      reader.readU32(timeBits), reader.readU8(present);
      summary.mTime = std::bit_cast<f32>(timeBits);
      summary.mPresent = present;
      if (!speaksFor(slot)) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
      // A NaN or infinite number is refused before it can reach the chapter record, as is a
      // present byte other than 0 or 1.
      if (!cNetRecord::isFinite(summary.mAccuracy) || !cNetRecord::isFinite(summary.mTime) || present > 1)
        return cNetRecord::report(kName, "summary value");
      if (!game) return cNetRecord::report(kName, "no game area");
      game->takeChapterRecord(slot, summary);
      return true;
    }
    case kGameFlowGameLevel: {
      u16 level = 0, points = 0;
      reader.readU16(level), reader.readU16(points);
      if (!fromHost()) return cNetRecord::report(kName, cNetRecord::kFaultMember);
      if (!game) return cNetRecord::report(kName, "no game area");
      // Both clamp to their maxima.
      game->setGameLevel(level);
      game->setGamePoints(points);
      return true;
    }
    case kGameFlowPlayerLevel: {
      u8 slot = 0, level = 0;
      u16 points = 0;
      reader.readU8(slot), reader.readU8(level), reader.readU16(points);
      // Each member sends the levels of the slots it drives; the host may
      // send any slot's.
      if (!speaksFor(slot)) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
      if (!game) return cNetRecord::report(kName, "no game area");
      game->setPlayerLevel(slot, level);
      game->setRankPoints(slot, points);
      return true;
    }
    case kGameFlowRoundEnd: {
      u8 cancel = 0, pad = 0;
      f32 time = 0.0f;
      u32 word = 0;
      // The three padding bytes are read into the same variable and dropped, to bring the reader
      // to the time.
      reader.readU8(cancel), reader.readU8(pad), reader.readU8(pad), reader.readU8(pad);
      reader.readF32(time), reader.readU32(word);
      // The host has already applied its own round end in endRound, so its returning record stops
      // here and the round does not end twice.
      if (!fromHost()) return cNetRecord::report(kName, cNetRecord::kFaultMember);
      if (cancel > 1 || !cNetRecord::isFinite(time)) return cNetRecord::report(kName, "round end");
      return applyRoundEnd(cancel != 0, time, word);
    }
    // The sender is not asked for here: the sending machine's own record comes back through this
    // case too, and in co-op that is how sendRoundValue takes effect locally.
    case kGameFlowRoundValue: {
      u32 value = 0;
      reader.readU32(value);
      sys->mRoundValue = value;
      if (game) game->applyRoundValue();
      return true;
    }
    case kGameFlowDropSlot: {
      const s32 slot = header.mTarget;
      if (!fromHost()) return cNetRecord::report(kName, cNetRecord::kFaultMember);
      // The target is unsigned, so the upper bound is enough to keep the index inside mSlotEntry.
      if (slot >= cNetRecord::kSlotNum) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
      if (!game) return cNetRecord::report(kName, "no game area");
      game->dropPlayerSlot(slot);
      sys->mSlotEntry[slot].mRoundTimer = 0.0f;
      return true;
    }
    case kGameFlowSlotStatus: {
      u8 slot = 0, a = 0, b = 0;
      reader.readU8(slot), reader.readU8(a), reader.readU8(b);
      // The payload's slot must agree with the header's before the sender's right to it is
      // checked.
      if (slot != header.mTarget || !speaksFor(slot)) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
      sys->mSlotEntry[slot].mStatus[0] = a;
      sys->mSlotEntry[slot].mStatus[1] = b;
      if (game) game->applySlotStatus(slot);
      return true;
    }
    case kGameFlowNotice29:
    case kGameFlowNotice30:
      if (!game) return cNetRecord::report(kName, "no game area");
      // The sender's own notice 29 arrives here as well, which is why sendNotice raises it
      // directly only without co-op.
      if (record.mType == kGameFlowNotice29)
        game->onNetEvent29(header.mTarget);
      else
        game->onNetEvent30(header.mTarget);
      return true;
    case kGameFlowSlotOff: {
      const s32 slot = header.mTarget;
      if (!speaksFor(slot)) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
      sys->mSlotEntry[slot].mActive = 0;
      return true;
    }
    case kGameFlowItemBox: {
      // Nobody to hand it to while no item-box screen is open.
      if (!mpItemBoxReceiver) return cNetRecord::report(kName, "item box (no screen open)");
      // Copied into an array of the exact record size for the receiver, along with the member it
      // came from.
      u8 box[kItemBoxRecordBytes];
      std::memcpy(box, payload, sizeof box);
      mpItemBoxReceiver->receiveItemBoxRecord(record.mMember, box);
      return true;
    }
    case kGameFlowObjectUnit: {
      u8 id = 0, side = 0;
      reader.readU8(id), reader.readU8(side);
      if (!fromHost()) return cNetRecord::report(kName, cNetRecord::kFaultMember);
      sObjModel* objects = sObjModel::get();
      if (!objects || !game) return cNetRecord::report(kName, "no game area");
      // Id 0 means no id, and valid ids end one below the count: with a count of 64 they run from
      // 1 to 63.
      if (id == 0 || id >= objects->getWorkIdNum()) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
      // Held from the forced id to the create: no other create takes it.
      cSystem::Lock guard = objects->lock();
      objects->setRequest(id);
      uNoxModel* unit = objects->create(&uOm0026::DTI, sObjModel::kMoveLine, true, 1);
      objects->clearRequest();
      uOm0026* boulder = unit ? unit->castTo<uOm0026>() : nullptr;
      if (!boulder) return cNetRecord::report(kName, "unit (not made)");
      if (boulder->mWorkId != id) {
        // The id is taken here: a copy the host's records cannot reach goes.
        objects->releaseUnitIds(boulder);
        boulder->kill();
        return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
      }
      boulder->mSideWord = side;
      return true;
    }
    case kGameFlowSplitEnemy: {
      u16 workId = 0, parentId = 0;
      u8 kind = 0, flags = 0, byte = 0, flag = 0;
      ZeVector3 pos(0, 0, 0);
      u32 word[2] = {};
      // The order and widths must match sendSplitEnemy: two ids, four bytes, three floats and two
      // words.
      reader.readU16(workId), reader.readU16(parentId);
      reader.readU8(kind), reader.readU8(flags), reader.readU8(byte), reader.readU8(flag);
      reader.readF32(pos.x), reader.readF32(pos.y), reader.readF32(pos.z);
      reader.readU32(word[0]), reader.readU32(word[1]);
      if (!fromHost()) return cNetRecord::report(kName, cNetRecord::kFaultMember);
      sEnemy* enemies = sEnemy::get();
      if (!enemies || !game) return cNetRecord::report(kName, "no game area");
      if (workId == 0 || workId >= enemies->getWorkIdNum()) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
      if (kind > 1 || flag > 1) return cNetRecord::report(kName, "split kind");
      if (!cNetRecordObjModel::isInRange({pos.x, pos.y, pos.z})) return cNetRecord::report(kName, "position");
      uEm42* parent = nullptr;
      // Only a slime needs its parent. It is looked up before the id is forced, so a missing
      // parent leaves the manager unchanged.
      if (kind == 0) {
        cUnit* found = resolveNetId(nullptr, parentId);
        parent = found ? found->castTo<uEm42>() : nullptr;
        if (!parent) return cNetRecord::report(kName, "parent (not enemy 42)");
        // The forced id would kill the parent to make room for its own slime.
        if (parent->mWorkId == workId) return cNetRecord::report(kName, "parent's own id");
      }
      cSystem::Lock guard = enemies->lock();
      enemies->setRequest(workId);
      uNoxModel* unit = enemies->create(kind == 0 ? static_cast<const ZeDTI*>(&uEm42Slime::DTI) : &uEm42Tentacle::DTI,
                                         sEnemy::kMoveLine, true, 1);
      enemies->clearRequest();
      if (!unit) return cNetRecord::report(kName, "unit (not made)");
      // The same rule as keepsHostWorkId: a copy under another id is released and killed before it
      // takes any of the record.
      if (unit->mWorkId != workId) {
        enemies->releaseUnitIds(unit);
        unit->kill();
        return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
      }
      unit->setPosChecked(pos);
      // A tentacle takes just the position; the remaining fields belong to the slime.
      if (uEm42Slime* slime = unit->castTo<uEm42Slime>()) {
        slime->mpParent = parent;
        slime->mbDeadFlag = flags;
        slime->mSplitByte = byte;
        slime->mbSplitFlag = flag;
        slime->mSplitWord[0] = word[0], slime->mSplitWord[1] = word[1];
      }
      return true;
    }
    default:
      // takeRecord routes only the types above here.
      return false;
  }
}

// Host request 8: a guest's round player finished the round. A member
// reports only a slot it drives.
bool sNoxNetwork::takeRoundFinished(const Record& record) {
  const u32 slot = cNetRecord::Header::read(record.mBytes).mTarget;
  // report gives true when checkSenderSlot finds no fault. This check must come before the shift
  // below, which relies on the slot being a real one.
  if (!cNetRecord::report("round finished", cNetRecord::checkSenderSlot(s32(slot), record.mMember)))
    return false;
  aGame* game = aGame::get();
  if (!game) return cNetRecord::report("round finished", "no game area");
  // Slot 3 sets 0x8. The bit is added to the mask, so the same request arriving twice changes
  // nothing more.
  game->mRoundFinishedMask |= 1u << slot;
  return true;
}
