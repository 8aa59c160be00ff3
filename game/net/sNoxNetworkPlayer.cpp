// The player channel's short messages: a player's weapon action (25) and the
// mark in its action state (27), each for a player this machine drives and
// taken only from the member that drives it; an object use (26) asked of the
// member that drives the named player; and an enemy's event on a player
// (10), from the enemy's owner. All go while co-op play runs, the player
// number in the header's target. And the partner action's handshake (21)
// between the members that drive the two players.
#include <cstring>

#include "game/enemy/cBossPlayerEvents.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"

namespace {

// One player message of `bytes` payload bytes (its table length), sent
// while co-op play runs.
bool sendPlayerBytes(sNoxNetwork& network, u8 type, const uPlayer* player, const u8* payload, u32 bytes) {
  u8 out[cNetRecord::kHeaderBytes + 4] = {};
  if (bytes > sizeof out - cNetRecord::kHeaderBytes ||
      cNetRecord::messageLength(cNetRecord::kChannelPlayer, type) != cNetRecord::kHeaderBytes + bytes || !player ||
      player->mPlayerNo > 3 || !network.isCoopOn())
    return false;
  cNetRecord::Header{cNetRecord::kChannelPlayer, type, network.getOwnMember(), u16(bytes), player->mPlayerNo, 0}.write(
      out);
  if (bytes) std::memcpy(out + cNetRecord::kHeaderBytes, payload, bytes);
  return network.sendRecord(out, cNetRecord::kHeaderBytes + bytes);
}

// Player 10: the enemy's owner names the enemy; the events start on this
// machine's copies of the player (and, for a rescue, the other player).
bool takePlayerEnemyEvent(const sNoxNetwork::Record& record, uPlayer* player) {
  static constexpr const char* kName = "player enemy event";
  cNetRecord::Reader reader(record.mBytes + cNetRecord::kHeaderBytes, record.mSize - cNetRecord::kHeaderBytes);
  u32 word = 0;
  reader.readU32(word);
  const u32 kind = word & 0xff, workId = word >> 8 & 0xff, other = word >> 16 & 0xff;
  if (kind > sNoxNetwork::kEventTornado || other > 3 || word >> 24) return cNetRecord::report(kName, "event word");
  sEnemy* enemies = sEnemy::get();
  u8 owner = 0;
  uEnemy* enemy = enemies && workId != 0 ? netrecordenemy::enemyAt(*enemies, workId, &owner) : nullptr;
  if (!enemy) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  if (owner != record.mMember) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  sPlayer* players = sPlayer::get();
  if (!player || !players->isPlayer(player)) return cNetRecord::report(kName, "player (none)");
  uPlayer* partner = players->getPlayer(s32(other));
  if (kind == sNoxNetwork::kEventRescue && (!partner || partner == player || !players->isPlayer(partner)))
    return cNetRecord::report(kName, "other player");
  ZeDTI* event = kind == sNoxNetwork::kEventEntwine   ? static_cast<ZeDTI*>(&cEm44PlEvent_Entwine::DTI)
                 : kind == sNoxNetwork::kEventRescue ? static_cast<ZeDTI*>(&cEm44PlEvent_Rescue::DTI)
                                                      : static_cast<ZeDTI*>(&cEm8ePlEvent_Tornado::DTI);
  player->startEventAction(event, enemy, kind == sNoxNetwork::kEventRescue ? s32(other) : 0);
  if (kind == sNoxNetwork::kEventRescue) partner->startEventAction(&cEm44PlEvent_Escape::DTI, enemy, 0);
  return true;
}

// Player 26: another member asks this machine's own player to use an
// object. This machine makes the request (on a guest it goes to the host),
// so the host's side runs once; a player driven elsewhere takes none.
bool takePlayerObjectUse(const sNoxNetwork::Record& record, uPlayer* player) {
  static constexpr const char* kName = "player object use";
  if (!sNoxNetwork::isPlayerDrivenHere(player)) return cNetRecord::report(kName, "player (not driven here)");
  cNetRecord::Reader reader(record.mBytes + cNetRecord::kHeaderBytes, record.mSize - cNetRecord::kHeaderBytes);
  u16 workId = 0;
  u8 a = 0, b = 0;
  reader.readU16(workId), reader.readU8(a), reader.readU8(b);
  sObjModel* objects = sObjModel::get();
  sWork::WorkIdEntry* entry =
      objects && workId != 0 && workId < objects->getWorkIdNum() ? objects->getEntryInfo(workId) : nullptr;
  uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
  uObjModel* object = unit ? unit->castTo<uObjModel>() : nullptr;
  if (!object) return cNetRecord::report(kName, cNetRecord::kFaultWorkId);
  // An object already busy, or a player who is down, takes no use.
  if (object->mActionNo != 0 || player->isDownOrDead()) return false;
  player->startEventAction(&cOmEventPL_ActPre::DTI, object, 0);
  object->request(s32(player->mPlayerNo), a, b);
  return true;
}

}  // namespace

bool sNoxNetwork::isPlayerDrivenHere(const uPlayer* player) {
  const sPlayer* players = sPlayer::get();
  return player && !player->isNetworkControlled() && player->mPlayerNo <= 3 && players && players->isPlayer(player);
}

bool sNoxNetwork::sendWeaponAction(const uPlayer* player) {
  if (!sNoxNetwork::isPlayerDrivenHere(player)) return false;
  return sendPlayerBytes(*this, kPlayerWeaponAction, player, nullptr, 0);
}

bool sNoxNetwork::sendPlayerType27(const uPlayer* player) {
  if (!sNoxNetwork::isPlayerDrivenHere(player)) return false;
  return sendPlayerBytes(*this, kPlayerActionMark, player, nullptr, 0);
}

bool sNoxNetwork::sendObjectUse(const uPlayer* player, const uObjModel* object, s32 a, s32 b) {
  // The use is asked of the member that drives the player: that member makes
  // the one request to the host, so this machine makes none of its own.
  const sPlayer* players = sPlayer::get();
  if (!player || !player->isNetworkControlled() || !players || !players->isPlayer(player) || !object ||
      object->mWorkId == 0 || object->mWorkId > 0xffff)
    return false;
  const u8 payload[4] = {u8(object->mWorkId), u8(object->mWorkId >> 8), u8(a), u8(b)};
  return sendPlayerBytes(*this, kPlayerObjectUse, player, payload, sizeof payload);
}

bool sNoxNetwork::sendPlayerEnemyEvent(const uPlayer* player, const uEnemy* enemy, u8 kind, s32 otherPlayer) {
  sEnemy* enemies = sEnemy::get();
  uEnemy* unit = const_cast<uEnemy*>(enemy);
  const sWork::WorkIdEntry* entry = enemies && unit ? enemies->getEntryOf(unit) : nullptr;
  // The enemy's owner starts its events; the id rides in 8 bits.
  if (!entry || entry->mOwner != getOwnMember() || unit->mWorkId == 0 || unit->mWorkId > 0xff ||
      kind > kEventTornado || otherPlayer < 0 || otherPlayer > 3)
    return false;
  const u32 word = u32(kind) | unit->mWorkId << 8 | u32(otherPlayer) << 16;
  const u8 payload[4] = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
  return sendPlayerBytes(*this, kPlayerEnemyEvent, player, payload, sizeof payload);
}

bool sNoxNetwork::sendPartnerAction(const uPlayer* player, const uPlayer* partner, s32 kind, u8 phase) {
  const sPlayer* players = sPlayer::get();
  // A request speaks for the player, an answer for the partner: each goes
  // only from the member that drives it.
  const uPlayer* speaker = phase == cNetRecordPlayer21::kPhaseRequest ? player : partner;
  if (!sNoxNetwork::isPlayerDrivenHere(speaker) || !partner || partner == player || partner->mPlayerNo > 3 || !players ||
      !players->isPlayer(partner) || !isCoopOn())
    return false;
  cNetRecordPlayer21 record;
  record.mMember = getOwnMember();
  record.mSlot = player->mPlayerNo;
  record.mKind = kind;
  record.mPhase = phase;
  record.mPartnerSlot = partner->mPlayerNo;
  record.mPartnerPos[0] = partner->mPos.x, record.mPartnerPos[1] = partner->mPos.y;
  record.mPartnerPos[2] = partner->mPos.z;
  record.mPartnerYaw = partner->getAngleY();
  u8 out[cNetRecord::kHeaderBytes + cNetRecordPlayer21::kPayloadBytes];
  return record.write(out, sizeof out) == sizeof out && sendRecord(out, sizeof out);
}

bool sNoxNetwork::takePlayerAction(const Record& record) {
  static constexpr const char* kName = "player action";
  const u32 target = cNetRecord::Header::read(record.mBytes).mTarget;
  if (target > 3) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(s32(target)) : nullptr;
  if (record.mType == kPlayerEnemyEvent) return takePlayerEnemyEvent(record, player);
  if (record.mType == kPlayerObjectUse) return takePlayerObjectUse(record, player);
  // Only the member that drives the player speaks for it.
  if (!cNetRecord::report(kName, cNetRecord::checkSenderSlot(s32(target), record.mMember))) return false;
  if (!player || !players->isPlayer(player)) return cNetRecord::report(kName, "player (none)");
  switch (record.mType) {
    case kPlayerWeaponAction:
      player->netWeaponAction();
      return true;
    case kPlayerActionMark:
      player->mbNetActionMark = 1;
      return true;
    default:
      return false;
  }
}
