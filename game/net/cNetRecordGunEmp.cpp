// The mounted guns' co-op records: parse, check, write and apply.
#include "game/net/cNetRecordGunEmp.h"

#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecordItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpGunEmpRide.h"

namespace netrecordgunemp {

// Builds an item event whose payload is two words, 8 bytes; returns the message length, or 0 when
// the buffer is too small.
size_t writeTwo(u8* out, size_t size, u8 type, u8 member, u32 first, u32 second) {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{cNetRecord::kChannelItemEvent, type, member, u16(8)}.pack());
  writer.writeU32(first);
  writer.writeU32(second);
  return writer.isOverflow() ? 0 : writer.getSize();
}

// The header and both words; false (reported) when any is missing.
bool readTwo(const char* name, const u8* data, size_t size, u8 type, cNetRecord::Header* header, u32& first,
             u32& second) {
  // The header check also gets the payload length of 8, so a wrong channel, type or size is
  // reported before a word is read.
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, cNetRecord::kChannelItemEvent, type, 8, header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  if (!reader.readU32(first) || !reader.readU32(second)) return cNetRecord::report(name, cNetRecord::kFaultShort);
  return true;
}

// A network id of the kind inside its table; the fault, or null.
const char* checkId(u32 netId, u8 kind, s32 tableSize) {
  // The kind is checked first, because a work id only has meaning within the table of its own
  // kind.
  if (const char* fault = cNetRecord::checkNetKind(netId, kind)) return fault;
  return cNetRecord::checkWorkIdRun(cNetRecord::getNetWorkId(netId), 0, tableSize);
}

// Looks up by the work id alone and always among the items, so the id's kind must have been
// checked before. Gives null without a lookup, without a unit, or when the unit is of another
// class.
uWpGunEmpRide* gunOf(cNetGunEmpLookup lookup, u32 netId) {
  cUnit* unit = lookup ? lookup(cNetRecord::kNetKindItem, cNetRecord::getNetWorkId(netId)) : nullptr;
  return unit ? unit->castTo<uWpGunEmpRide>() : nullptr;
}

// The same for an enemy: one that exists but is not a uEm10 also gives null.
uEm10* enemyOf(cNetGunEmpLookup lookup, u32 netId) {
  cUnit* unit = lookup ? lookup(cNetRecord::kNetKindEnemy, cNetRecord::getNetWorkId(netId)) : nullptr;
  return unit ? unit->castTo<uEm10>() : nullptr;
}

}  // namespace netrecordgunemp

// Resolves a work id to a unit that is alive now; items are handed to the item record's own
// search, enemies are looked up in the manager's table, and other kinds give null.
cUnit* cNetRecordGunEmpTake::findLiveUnit(u8 netKind, u32 workId) {
  if (netKind == cNetRecord::kNetKindItem) return cNetRecordItemState::findLiveItem(workId);
  if (netKind != cNetRecord::kNetKindEnemy || workId == 0) return nullptr;
  sEnemy* enemies = sEnemy::get();
  sWork::WorkIdEntry* entry = enemies ? enemies->getEntryInfo(s32(workId)) : nullptr;
  // The entry must still carry the id asked for, otherwise it stands for a different unit.
  if (!entry || entry->mId != workId) return nullptr;
  uNoxModel* unit = entry->mpUnit.get();
  // The entry can outlast its unit, so both the pointer and the alive state are tested.
  return unit && unit->isAlive() ? unit : nullptr;
}

// ---- Item event 14

size_t cNetRecordGunEmpTake::write(u8* out, size_t size) const {
  // A negative slot would go out as a huge unsigned number, -1 as 0xffffffff, which validate
  // refuses as out of range.
  return netrecordgunemp::writeTwo(out, size, kType, mMember, mGunNetId, u32(mSlot));
}

// Runs from checks on the bytes alone to those that need the live game: ids, slot range, the
// sender's right to the slot, then the gun itself. The fields are filled only after the last one.
bool cNetRecordGunEmpTake::validate(const u8* data, size_t size, s32 tableSize, cNetGunEmpLookup lookup) {
  using namespace netrecordgunemp;
  static constexpr const char* kName = "gun take";
  cNetRecord::Header header;
  u32 gun = 0, slot = 0;
  if (!readTwo(kName, data, size, kType, &header, gun, slot)) return false;
  if (!cNetRecord::report(kName, checkId(gun, cNetRecord::kNetKindItem, tableSize))) return false;
  // Compared unsigned, before the cast to s32, so a value such as 0xffffffff cannot turn into slot
  // -1 and pass.
  if (slot >= u32(cNetRecord::kSlotNum)) return cNetRecord::report(kName, cNetRecord::kFaultSlot);
  if (!cNetRecord::report(kName, cNetRecord::checkSenderSlot(s32(slot), header.mMember))) return false;
  if (!gunOf(lookup, gun)) return cNetRecord::report(kName, "gun class");
  mMember = header.mMember;
  mGunNetId = gun;
  mSlot = s32(slot);
  return true;
}

bool cNetRecordGunEmpTake::apply(cNetGunEmpLookup lookup) const {
  // The gun is looked up again because it may have gone since validate. If the gun or the player
  // is missing, nothing is changed and the result is false.
  uWpGunEmpRide* gun = netrecordgunemp::gunOf(lookup, mGunNetId);
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(mSlot) : nullptr;
  if (!gun || !player) return false;
  // The bit is or-ed in so other pending requests on the gun survive, and it is already set when
  // onTakeRequest runs.
  gun->mRequestByte |= uWpGunEmpRide::kReqTake;
  gun->onTakeRequest(player);
  return true;
}

// ---- Item event 5

size_t cNetRecordGunEmpEnemyTake::write(u8* out, size_t size) const {
  // The gun's work id travels as the header's target and the enemy's in the payload, both without
  // their kind; validate puts the kinds back. The payload is u16, u16 and f32, 8 bytes.
  cNetRecord::Writer w(out, size);
  w.writeU32(cNetRecord::Header{kChannel, kType, mMember, 0, u16(cNetRecord::getNetWorkId(mGunNetId)), 0}.pack());
  w.writeU16(u16(cNetRecord::getNetWorkId(mEnemyNetId)));
  w.writeU16(0);
  w.writeF32(mYaw);
  return w.isOverflow() ? 0 : w.getSize();
}

// An owner lookup that validate can be given, answering from the live items.
s32 cNetRecordGunEmpEnemyTake::itemOwnerOf(u32 workId) { return cNetRecordItemState::findLiveItemOwner(workId); }

bool cNetRecordGunEmpEnemyTake::validate(const u8* data, size_t size, s32 itemTableSize, s32 enemyTableSize,
                                         cNetGunEmpLookup lookup, OwnerLookup owner) {
  using namespace netrecordgunemp;
  static constexpr const char* kName = "gun enemy take";
  cNetRecord::Header header;
  if (!cNetRecord::report(kName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u16 enemyWorkId = 0, spare = 0;
  f32 yaw = 0;
  // The results are not tested here; the length was already settled by the header check against
  // kPayloadBytes.
  reader.readU16(enemyWorkId), reader.readU16(spare), reader.readF32(yaw);
  // A net id has room for a 12-bit work id only, so 0x1005 is refused here rather than risk being
  // taken for 5.
  if (enemyWorkId > cNetRecord::kNetWorkIdMask) return cNetRecord::report(kName, "enemy work id (above 12 bits)");
  if (spare != 0) return cNetRecord::report(kName, "zero bytes");
  if (!std::isfinite(yaw)) return cNetRecord::report(kName, "yaw (not finite)");
  const u32 gun = cNetRecord::makeNetId(cNetRecord::kNetKindItem, header.mTarget);
  const u32 enemy = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, enemyWorkId);
  if (!cNetRecord::report(kName, checkId(gun, cNetRecord::kNetKindItem, itemTableSize))) return false;
  if (!cNetRecord::report(kName, checkId(enemy, cNetRecord::kNetKindEnemy, enemyTableSize))) return false;
  if (!gunOf(lookup, gun)) return cNetRecord::report(kName, "gun class");
  if (!enemyOf(lookup, enemy)) return cNetRecord::report(kName, "enemy class");
  // Only the member that owns the gun may hand it to an enemy. The comparison is signed, so a
  // negative owner matches no member, and without an owner lookup the record is refused.
  if (!owner || owner(header.mTarget) != s32(header.mMember)) return cNetRecord::report(kName, cNetRecord::kFaultMember);
  mMember = header.mMember;
  mGunNetId = gun;
  mEnemyNetId = enemy;
  mYaw = yaw;
  return true;
}

bool cNetRecordGunEmpEnemyTake::apply(cNetGunEmpLookup lookup) const {
  uWpGunEmpRide* gun = netrecordgunemp::gunOf(lookup, mGunNetId);
  uEm10* enemy = netrecordgunemp::enemyOf(lookup, mEnemyNetId);
  if (!gun || !enemy) return false;
  // The gun is turned to the sender's yaw first, so takeByEnemy already finds it at that angle.
  gun->setAngleY(mYaw);
  gun->takeByEnemy(enemy);
  return true;
}
