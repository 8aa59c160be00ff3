// The enemy manager's co-op records: write and validate.
#include "game/net/cNetRecordEnemy.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/manager/sWork.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/enemy/uEm46.h"
#include "game/net/cNetEmKinds.h"
#include "game/net/cNetRecordPawn.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"

namespace netrecordenemy {
constexpr const char* kSpawnName = "game-flow 12";
constexpr const char* kFaultSender = "member (not the host)";
constexpr const char* kHandOverName = "enemy hand-over";
constexpr const char* kOwnerName = "enemy owner change";
constexpr const char* kRequestName = "enemy kind request";
constexpr const char* kDeathName = "enemy death";
constexpr const char* kFaultUnshared = "network id (enemy not shared)";
constexpr const char* kEventName = "enemy event";
constexpr const char* kFaultEnemy = "network id (no such enemy)";
constexpr const char* kFaultOwner = "member (not the enemy's owner)";
constexpr const char* kFaultAction = "action (outside the table)";
constexpr const char* kFaultPlayer = "player";
constexpr const char* kFaultParent = "parent (no such unit)";
// 255, or a joint the parent's model does not map, is the parent's own matrix.
s32 jointOf(const uPawn* parent, u8 joint) {
  return parent && joint != cNetRecordEnemyJointAim::kNoJoint && parent->getJoint(joint) ? s32(joint) : -1;
}
constexpr const char* kFaultPadding = "padding";
constexpr const char* kHeadBreakName = "enemy head break";
constexpr const char* kHeadShotName = "player head shot";

u8 hostIndex() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? u8(sys->mHostIndex) : 0;
}

uEnemy* enemyAt(const sWork& manager, u32 workId, u8* outOwner) {
  if (cNetRecord::checkWorkIdRun(workId, 0, manager.mWorkIdNum)) return nullptr;
  const sWork::WorkIdEntry* entry = const_cast<sWork&>(manager).getEntryInfo(s32(workId));
  uNoxModel* unit = entry && entry->mId == workId ? entry->mpUnit.get() : nullptr;
  uEnemy* enemy = unit ? unit->castTo<uEnemy>() : nullptr;
  if (enemy && outOwner) *outOwner = entry->mOwner;
  return enemy;
}

// Header, whose target is the work id of a live enemy. The reader is left
// at the payload; `netId` gets the enemy's network id.
bool readEnemyHeader(const char* name, const u8* data, size_t size, u8 type, u32 payload, const sWork& manager,
                     cNetRecord::Header* header, cNetRecord::Reader* reader, u32* netId, uEnemy** enemy,
                     u8* owner) {
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, cNetRecord::kChannelEnemy, type, payload, header)))
    return false;
  *reader = cNetRecord::Reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  *netId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, header->mTarget);
  *enemy = enemyAt(manager, header->mTarget, owner);
  if (!*enemy) return cNetRecord::report(name, kFaultEnemy);
  return true;
}
// The same, for a record that only the enemy's owner sends.
bool readOwnedEnemyHeader(const char* name, const u8* data, size_t size, u8 type, u32 payload, const sWork& manager,
                          cNetRecord::Header* header, cNetRecord::Reader* reader, u32* netId, uEnemy** enemy) {
  u8 owner = 0;
  if (!readEnemyHeader(name, data, size, type, payload, manager, header, reader, netId, enemy, &owner)) return false;
  if (owner != header->mMember) return cNetRecord::report(name, kFaultOwner);
  return true;
}
// The host's records about an enemy with a u16 network id, a byte and a
// zero byte (re-parent, joint aim).
bool readHostIdByte(const char* name, const u8* data, size_t size, u8 type, const sWork& manager,
                    cNetRecord::Header* header, u32* netId, uEnemy** enemy, u16* id, u8* byte) {
  cNetRecord::Reader reader(nullptr, 0);
  if (!readEnemyHeader(name, data, size, type, 4, manager, header, &reader, netId, enemy, nullptr)) return false;
  if (header->mMember != hostIndex()) return cNetRecord::report(name, kFaultSender);
  u8 pad = 0;
  if (!reader.readU16(*id) || !reader.readU8(*byte) || !reader.readU8(pad))
    return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (pad != 0) return cNetRecord::report(name, kFaultPadding);
  return true;
}

s16 clampLife(s16 life, const uEnemy* enemy) {
  const s16 max = enemy->mLifeMax > 0 ? enemy->mLifeMax : 0;
  return life < 0 ? s16(0) : life > max ? max : life;
}

size_t finish(cNetRecord::Writer& writer) { return writer.isOverflow() ? 0 : writer.getSize(); }

// The header word of an enemy's message: its work id in the target; the
// two way points, sent often, carry flag bit 0.
u32 enemyHeader(u8 type, u8 member, u32 netId) {
  const u8 flags = type == 15 || type == 16 ? 1 : 0;
  return cNetRecord::Header{cNetRecord::kChannelEnemy, type, member, 0, u16(cNetRecord::getNetWorkId(netId)), flags}
      .pack();
}
}  // namespace netrecordenemy


size_t cNetRecordEnemySpawn::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeU16(mWorkId);
  writer.writeU16(mSpawnParam);
  writer.writeU8(mMontage);
  writer.writeU8(mGroup);
  writer.writeU16(mSetNo);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordEnemySpawn::validate(const u8* data, size_t size, const sWork& manager) {
  const char* name = netrecordenemy::kSpawnName;
  cNetRecord::Header header;
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys || s32(header.mMember) != sys->mHostIndex)
    return cNetRecord::report(name, netrecordenemy::kFaultSender);
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u16 workId = 0, param = 0, setNo = 0;
  u8 montage = 0, group = 0;
  if (!reader.readU16(workId) || !reader.readU16(param) || !reader.readU8(montage) || !reader.readU8(group) ||
      !reader.readU16(setNo))
    return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (!cNetRecord::report(name, cNetRecord::checkWorkIdRun(workId, 0, manager.mWorkIdNum))) return false;
  if (group >= manager.mSetListMax) return cNetRecord::report(name, "placement group");
  mMember = header.mMember;
  mWorkId = workId;
  mSpawnParam = param;
  mMontage = montage;
  mGroup = group;
  mSetNo = setNo;
  return true;
}

// ---- Hand-over (type 2)

size_t cNetRecordEnemyHandOver::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  writer.writeS32(mAction);
  writer.writeS16(mLife);
  writer.writeU8(mPlayer);
  writer.writeU8(0);
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyHandOver::validate(const u8* data, size_t size, const sWork& manager) {
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!netrecordenemy::readOwnedEnemyHeader(netrecordenemy::kHandOverName, data, size, kType, kPayloadBytes, manager, &header, &reader,
                                            &netId, &enemy))
    return false;
  s32 action = 0;
  s16 life = 0;
  u8 player = 0, pad = 0;
  if (!reader.readS32(action) || !reader.readS16(life) || !reader.readU8(player) || !reader.readU8(pad))
    return cNetRecord::report(netrecordenemy::kHandOverName, cNetRecord::kFaultShort);
  if (action != -1 && (action < 0 || u32(action) >= enemy->getActionTableNum()))
    return cNetRecord::report(netrecordenemy::kHandOverName, netrecordenemy::kFaultAction);
  if (player >= cNetRecord::kSlotNum) return cNetRecord::report(netrecordenemy::kHandOverName, netrecordenemy::kFaultPlayer);
  if (pad != 0) return cNetRecord::report(netrecordenemy::kHandOverName, netrecordenemy::kFaultPadding);
  mMember = header.mMember;
  mNetId = netId;
  mAction = action;
  mLife = netrecordenemy::clampLife(life, enemy);
  mPlayer = player;
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyHandOver::apply(sWork& manager) const {
  if (!mpEnemy) return false;
  const sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(mPlayer) : nullptr;
  // Only the member that drives the player takes the enemy.
  if (!player || player->isNetworkControlled()) return false;
  sWork::WorkIdEntry* entry = manager.getEntryOf(mpEnemy);
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!entry || !sys) return false;
  entry->mOwner = u8(sys->mMemberIndex);
  mpEnemy->setLife(mLife);
  mpEnemy->mpTarget = player;
  if (uEmIntel* intel = mpEnemy->getIntel()) {
    intel->mMode = uIntel::kModeHere;
    intel->resetThink(player);
    if (mAction != -1) intel->requestOwnerAction(mAction);
  }
  return true;
}

// ---- Owner change (type 3)

size_t cNetRecordEnemyOwner::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  writer.writeS16(mLife);
  writer.writeU16(0);
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyOwner::validate(const u8* data, size_t size, const sWork& manager) {
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!netrecordenemy::readOwnedEnemyHeader(netrecordenemy::kOwnerName, data, size, kType, kPayloadBytes, manager, &header, &reader,
                                            &netId, &enemy))
    return false;
  s16 life = 0;
  u16 pad = 0;
  if (!reader.readS16(life) || !reader.readU16(pad)) return cNetRecord::report(netrecordenemy::kOwnerName, cNetRecord::kFaultShort);
  if (pad != 0) return cNetRecord::report(netrecordenemy::kOwnerName, netrecordenemy::kFaultPadding);
  mMember = header.mMember;
  mNetId = netId;
  mLife = netrecordenemy::clampLife(life, enemy);
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyOwner::apply(sWork& manager) const {
  sWork::WorkIdEntry* entry = mpEnemy ? manager.getEntryOf(mpEnemy) : nullptr;
  if (!entry) return false;
  entry->mReserve = 0;
  entry->mOwner = netrecordenemy::hostIndex();
  mpEnemy->setLife(mLife);
  return true;
}

// ---- Death (type 4)

size_t cNetRecordEnemyDeath::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyDeath::validate(const u8* data, size_t size, const sWork& manager) {
  const char* name = netrecordenemy::kDeathName;
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  u8 owner = 0;
  if (!netrecordenemy::readEnemyHeader(name, data, size, kType, kPayloadBytes, manager, &header, &reader, &netId,
                                       &enemy, &owner))
    return false;
  if (!enemy->mNetShared) return cNetRecord::report(name, netrecordenemy::kFaultUnshared);
  if (owner != header.mMember) return cNetRecord::report(name, netrecordenemy::kFaultOwner);
  mMember = header.mMember;
  mNetId = netId;
  mpEnemy = enemy;
  return true;
}

// ---- Kind request (type 8)

size_t cNetRecordEnemyRequest::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  for (u8 a : mArg) writer.writeU8(a);
  writer.writeU8(0);
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyRequest::validate(const u8* data, size_t size, const sWork& manager) {
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!netrecordenemy::readEnemyHeader(netrecordenemy::kRequestName, data, size, kType, kPayloadBytes, manager, &header, &reader, &netId, &enemy,
                       nullptr))
    return false;
  u8 arg[3] = {};
  u8 pad = 0;
  if (!reader.readU8(arg[0]) || !reader.readU8(arg[1]) || !reader.readU8(arg[2]) || !reader.readU8(pad))
    return cNetRecord::report(netrecordenemy::kRequestName, cNetRecord::kFaultShort);
  if (pad != 0) return cNetRecord::report(netrecordenemy::kRequestName, netrecordenemy::kFaultPadding);
  mMember = header.mMember;
  mNetId = netId;
  for (u32 i = 0; i < 3; ++i) mArg[i] = arg[i];
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyRequest::apply() const {
  if (!mpEnemy) return false;
  mpEnemy->onNetRequest(mArg[0], mArg[1], mArg[2]);
  return true;
}

// ---- Unit-id event (type 4)

size_t cNetRecordEnemyEvent::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeU16(mWorkId);
  for (u8 a : mArg) writer.writeU8(a);
  for (u32 i = 0; i < 3; ++i) writer.writeU8(0);
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyEvent::validate(const u8* data, size_t size, const sWork& manager) {
  cNetRecord::Header header;
  if (!cNetRecord::report(netrecordenemy::kEventName, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u16 workId = 0;
  u8 arg[3] = {};
  u8 pad[3] = {};
  if (!reader.readU16(workId) || !reader.readU8(arg[0]) || !reader.readU8(arg[1]) || !reader.readU8(arg[2]) ||
      !reader.readU8(pad[0]) || !reader.readU8(pad[1]) || !reader.readU8(pad[2]))
    return cNetRecord::report(netrecordenemy::kEventName, cNetRecord::kFaultShort);
  if (pad[0] | pad[1] | pad[2]) return cNetRecord::report(netrecordenemy::kEventName, netrecordenemy::kFaultPadding);
  if (!cNetRecord::report(netrecordenemy::kEventName, cNetRecord::checkWorkIdRun(workId, 0, manager.mWorkIdNum))) return false;
  uEnemy* enemy = netrecordenemy::enemyAt(manager, workId, nullptr);
  if (!enemy) return cNetRecord::report(netrecordenemy::kEventName, netrecordenemy::kFaultEnemy);
  mMember = header.mMember;
  mWorkId = workId;
  for (u32 i = 0; i < 3; ++i) mArg[i] = arg[i];
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyEvent::apply() const {
  if (!mpEnemy) return false;
  mpEnemy->onNetEvent(mArg[0], mArg[1], mArg[2]);
  return true;
}

// ---- Head break (type 7)

size_t cNetRecordEnemyHeadBreak::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  writer.writeU8(mBreakRegionReq);
  writer.writeU8(mBreakRegionBit);
  writer.writeU8(mSyncByte);
  writer.writeU8(0);
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyHeadBreak::validate(const u8* data, size_t size, const sWork& manager) {
  const char* name = netrecordenemy::kHeadBreakName;
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!netrecordenemy::readOwnedEnemyHeader(name, data, size, kType, kPayloadBytes, manager, &header, &reader, &netId,
                                            &enemy))
    return false;
  u8 req = 0, bit = 0, sync = 0, pad = 0;
  if (!reader.readU8(req) || !reader.readU8(bit) || !reader.readU8(sync) || !reader.readU8(pad))
    return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (pad != 0) return cNetRecord::report(name, netrecordenemy::kFaultPadding);
  mMember = header.mMember;
  mNetId = netId;
  mBreakRegionReq = req;
  mBreakRegionBit = bit;
  mSyncByte = sync;
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyHeadBreak::apply() const {
  if (!mpEnemy) return false;
  mpEnemy->mBreakRegionReq = mBreakRegionReq;
  mpEnemy->mBreakRegionBit = mBreakRegionBit;
  mpEnemy->mSyncByte = s32(s8(mSyncByte));
  return true;
}

// ---- Head shot (player type 28)

size_t cNetRecordPlayerHeadShot::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{kChannel, kType, mMember, u16(kPayloadBytes), u16(mSlot & 0xfff)}.pack());
  writer.writeU16(mNetId);
  writer.writeU16(0);
  return netrecordenemy::finish(writer);
}

bool cNetRecordPlayerHeadShot::validate(const u8* data, size_t size, const sWork& manager) {
  const char* name = netrecordenemy::kHeadShotName;
  cNetRecord::Header header;
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, kChannel, kType, kPayloadBytes, &header)))
    return false;
  const s32 slot = s32(header.mTarget);
  if (!cNetRecord::report(name, cNetRecord::checkSenderSlot(slot, header.mMember))) return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u16 netId = 0, pad = 0;
  if (!reader.readU16(netId) || !reader.readU16(pad)) return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (!cNetRecord::report(name, cNetRecord::checkNetKind(netId, cNetRecord::kNetKindEnemy))) return false;
  uEnemy* enemy = netrecordenemy::enemyAt(manager, cNetRecord::getNetWorkId(netId), nullptr);
  if (!enemy) return cNetRecord::report(name, netrecordenemy::kFaultEnemy);
  if (pad != 0) return cNetRecord::report(name, netrecordenemy::kFaultPadding);
  mMember = header.mMember;
  mSlot = slot;
  mNetId = netId;
  mpEnemy = enemy;
  return true;
}

bool cNetRecordPlayerHeadShot::take(const u8* data, size_t size, const sWork& manager) {
  cNetRecordPlayerHeadShot record;
  if (!record.validate(data, size, manager)) return false;
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(record.mSlot) : nullptr;
  if (!player) return false;
  player->cueVoiceOnContact(record.mpEnemy);
  return true;
}

// ---- Weapon throw (type 5)

#include <cmath>

#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sItem.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/weapon/uWp.h"

namespace netrecordenemy {
constexpr const char* kThrowName = "enemy weapon throw";
constexpr f32 kThrowAngle = 0.5235988f, kMineAngle = 0.12566371f;
constexpr s32 kThrowNetSe = 16;  // the enemy's sound of a throw seen on another machine

void writeVector(cNetRecord::Writer& writer, const ZeVector3& v) {
  writer.writeF32(v.x);
  writer.writeF32(v.y);
  writer.writeF32(v.z);
}
// A vector of finite values within the item's position limit.
bool readVector(cNetRecord::Reader& reader, ZeVector3* out) {
  f32 x = 0, y = 0, z = 0;
  if (!reader.readF32(x) || !reader.readF32(y) || !reader.readF32(z)) return false;
  *out = ZeVector3(x, y, z);
  return true;
}
bool isSaneVector(const ZeVector3& v) {
  const f32 c[3] = {v.x, v.y, v.z};
  for (f32 f : c)
    if (!std::isfinite(f) || std::fabs(f) > uItem::kPosLimit) return false;
  return true;
}
uItem* itemOf(cNetGunEmpLookup lookup, u32 workId) {
  cUnit* unit = lookup ? lookup(cNetRecord::kNetKindItem, workId) : nullptr;
  return unit ? unit->castTo<uItem>() : nullptr;
}
// A work id inside the item table; `item` is the live item it names, or
// null.
bool readItemId(const char* name, u32 itemWorkId, s32 itemTableSize, cNetGunEmpLookup lookup, uItem** item) {
  if (!cNetRecord::report(name, cNetRecord::checkWorkIdRun(itemWorkId, 0, itemTableSize))) return false;
  *item = itemOf(lookup, itemWorkId);
  return true;
}
// The enemy header of a record that only the enemy's owner sends about a
// common humanoid enemy.
bool readOwnedEm10Header(const char* name, const u8* data, size_t size, u8 type, u32 payload, const sWork& manager,
                         cNetRecord::Header* header, cNetRecord::Reader* reader, u32* netId, uEnemy** enemy) {
  if (!readOwnedEnemyHeader(name, data, size, type, payload, manager, header, reader, netId, enemy)) return false;
  if (!(*enemy)->castTo<uEm10>()) return cNetRecord::report(name, "network id (not a common humanoid enemy)");
  return true;
}
}  // namespace netrecordenemy

size_t cNetRecordEnemyThrow::write(u8* out, size_t size) const {
  using namespace netrecordenemy;
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  writer.writeU16(mItemWorkId);
  writer.writeU8(mMember);
  writer.writeU8(mFlags);
  writer.writeU16(mItemId);
  writer.writeU16(0);
  writeVector(writer, mPos);
  writeVector(writer, mAngle);
  writeVector(writer, mVec[0]);
  writeVector(writer, mVec[1]);
  writer.writeF32(mValue);
  return finish(writer);
}

bool cNetRecordEnemyThrow::validate(const u8* data, size_t size, const sWork& manager, s32 itemTableSize,
                                    cNetGunEmpLookup lookup) {
  using namespace netrecordenemy;
  const char* name = kThrowName;
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!readOwnedEm10Header(name, data, size, kType, kPayloadBytes, manager, &header, &reader, &netId, &enemy))
    return false;
  u16 itemWorkId = 0, itemId = 0, pad = 0;
  u8 sender = 0, flags = 0;
  ZeVector3 pos, angle, vec[2];
  f32 value = 0;
  if (!reader.readU16(itemWorkId) || !reader.readU8(sender) || !reader.readU8(flags) || !reader.readU16(itemId) ||
      !reader.readU16(pad) || !readVector(reader, &pos) || !readVector(reader, &angle) ||
      !readVector(reader, &vec[0]) || !readVector(reader, &vec[1]) || !reader.readF32(value))
    return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (pad != 0 || (flags & ~u8(kFlagThrown | kFlagReSetUp))) return cNetRecord::report(name, kFaultPadding);
  if (sender != header.mMember) return cNetRecord::report(name, "member (not the sender)");
  uItem* item = nullptr;
  if (!readItemId(name, itemWorkId, itemTableSize, lookup, &item)) return false;
  if (!item || item->getItemId() == uItem::kNoItem || item->getItemId() != itemId)
    return cNetRecord::report(name, "item (no such kind-7 item)");
  if (!isSaneVector(pos) || !isSaneVector(angle) || !isSaneVector(vec[0]) || !isSaneVector(vec[1]) ||
      !std::isfinite(value))
    return cNetRecord::report(name, "vector (not finite or out of range)");
  mMember = header.mMember;
  mNetId = netId;
  mItemWorkId = itemWorkId;
  mFlags = flags;
  mItemId = itemId;
  mPos = pos;
  mAngle = angle;
  mVec[0] = vec[0];
  mVec[1] = vec[1];
  mValue = value;
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyThrow::apply(cNetGunEmpLookup lookup) const {
  using namespace netrecordenemy;
  uItem* item = itemOf(lookup, mItemWorkId);
  uEm10* em = mpEnemy ? mpEnemy->castTo<uEm10>() : nullptr;
  if (!item || !em) return false;
  item->resetWorldTransform();
  item->mPos = mPos;
  item->setAngle(mAngle);
  const bool mine = item->castTo<uWp74>() != nullptr;
  uWeapon* weapon = item->castTo<uWeapon>();
  if (weapon && (item->castTo<uWp6c>() || item->castTo<uWp54>()))
    weapon->useAtPoint(mVec[0], mVec[0], kThrowAngle);
  else if (weapon && mine)
    weapon->useAtPoint(mVec[0], ZeVector3(), kMineAngle);
  else
    item->throwItem(mFlags & kFlagThrown, mFlags & kFlagReSetUp, 0, 0, mVec[0], mVec[1], mValue, 5, false);
  if (mine) {
    if (em->mpWeapon.get() == item) em->mpWeapon = nullptr;
  } else if (em->mpWeapon.get() == item) {
    em->releaseWeapon();
  }
  em->playNetSe(kThrowNetSe);
  if (sItem* items = sItem::get())
    if (sWork::WorkIdEntry* entry = items->getEntryInfo(s32(mItemWorkId))) entry->mOwner = mMember;
  return true;
}

// ---- Way point (type 15)

namespace netrecordenemy {
constexpr const char* kWayPointName = "enemy way point";
// A short walk message (15 or 16) for an enemy whose kind sends the other
// one, or none.
constexpr const char* kFaultShortType = "type (not the short message the enemy's kind sends)";
}  // namespace netrecordenemy

size_t cNetRecordEnemyWayPoint::write(u8* out, size_t size) const {
  using namespace netrecordenemy;
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  writer.writeF32(mDestDir);
  writeVector(writer, mDestPos);
  return finish(writer);
}

bool cNetRecordEnemyWayPoint::validate(const u8* data, size_t size, const sWork& manager) {
  using namespace netrecordenemy;
  const char* name = kWayPointName;
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!readOwnedEnemyHeader(name, data, size, kType, kPayloadBytes, manager, &header, &reader, &netId, &enemy))
    return false;
  if (netemkinds::getShortType(*enemy) != kType) return cNetRecord::report(name, kFaultShortType);
  f32 dir = 0;
  ZeVector3 pos;
  if (!reader.readF32(dir) || !readVector(reader, &pos)) return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (!std::isfinite(dir) || !isSaneVector(pos)) return cNetRecord::report(name, "value (not finite or out of range)");
  mMember = header.mMember;
  mNetId = netId;
  mDestDir = dir;
  mDestPos = pos;
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyWayPoint::apply() const {
  if (!mpEnemy) return false;
  mpEnemy->mDestDir = mDestDir;
  mpEnemy->mDestPos = mDestPos;
  return true;
}

// ---- Weapon use (type 13)

namespace netrecordenemy {
constexpr const char* kWeaponUseName = "enemy weapon use";
bool isThrowingWeapon(uItem& item) { return item.castTo<uWp52>() || item.castTo<uWp62>(); }
}  // namespace netrecordenemy

size_t cNetRecordEnemyWeaponUse::write(u8* out, size_t size) const {
  using namespace netrecordenemy;
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  writer.writeU16(mItemWorkId);
  writer.writeU16(0);
  writer.writeF32(mValue);
  writeVector(writer, mVector);
  return finish(writer);
}

bool cNetRecordEnemyWeaponUse::validate(const u8* data, size_t size, const sWork& manager, s32 itemTableSize,
                                        cNetGunEmpLookup lookup) {
  using namespace netrecordenemy;
  const char* name = kWeaponUseName;
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!readOwnedEm10Header(name, data, size, kType, kPayloadBytes, manager, &header, &reader, &netId, &enemy))
    return false;
  u16 itemWorkId = 0, pad = 0;
  f32 value = 0;
  ZeVector3 vector;
  if (!reader.readU16(itemWorkId) || !reader.readU16(pad) || !reader.readF32(value) || !readVector(reader, &vector))
    return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (pad != 0) return cNetRecord::report(name, kFaultPadding);
  uItem* item = nullptr;
  if (!readItemId(name, itemWorkId, itemTableSize, lookup, &item)) return false;
  if (!item || !isThrowingWeapon(*item)) return cNetRecord::report(name, "item (no bowgun or held charge)");
  const uWeapon* weapon = item->castTo<uWeapon>();
  if (weapon->getHolder() != enemy) return cNetRecord::report(name, "item (not held by the enemy)");
  if (!std::isfinite(value) || std::fabs(value) > uItem::kPosLimit || !isSaneVector(vector))
    return cNetRecord::report(name, "value (not finite or out of range)");
  mMember = header.mMember;
  mNetId = netId;
  mItemWorkId = itemWorkId;
  mValue = value;
  mVector = vector;
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyWeaponUse::apply(cNetGunEmpLookup lookup) const {
  using namespace netrecordenemy;
  uItem* item = itemOf(lookup, mItemWorkId);
  if (!item || !mpEnemy) return false;
  if (uWp52* bowgun = item->castTo<uWp52>()) bowgun->throwHeld(mValue);
  else if (uWp62* charge = item->castTo<uWp62>()) charge->throwAt(mVector, mValue);
  else return false;
  mpEnemy->playNetSe(kUseNetSe);
  return true;
}

// ---- Death (type 4), received

bool cNetRecordEnemyDeath::apply(sWork& manager) const {
  sWork::WorkIdEntry* entry = mpEnemy ? manager.getEntryOf(mpEnemy) : nullptr;
  if (!entry) return false;
  // A copy already dead dies no second time.
  if (!(mpEnemy->mbDeadFlag & uEmIntel::kStatusDead))
    if (uEmIntel* intel = mpEnemy->getIntel()) intel->killOwner();
  entry->mReserve = 0;
  entry->mOwner = netrecordenemy::hostIndex();
  return true;
}

// ---- State flags, event, timer, heading (types 6, 9, 10, 16)

namespace netrecordenemy {
constexpr const char* kStateName = "enemy state";
constexpr const char* kJointAimName = "enemy joint aim";
}  // namespace netrecordenemy

size_t cNetRecordEnemyState::write(u8* out, size_t size) const {
  if (!isStateType(mType)) return 0;
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(mType, mMember, mNetId));
  switch (mType) {
    case kTypeFlags:
      writer.writeU8(mFlags);
      writer.writeU8(0), writer.writeU16(0);
      break;
    case kTypeTimer:
      writer.writeS16(mValue);
      writer.writeU16(0);
      break;
    case kTypeDestDir: writer.writeF32(mDestDir); break;
    default: break;
  }
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyState::validate(const u8* data, size_t size, const sWork& manager) {
  using namespace netrecordenemy;
  const char* name = kStateName;
  const u8 type = cNetRecord::peekType(data, size);
  if (!isStateType(type)) return cNetRecord::report(name, cNetRecord::kFaultType);
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  if (!readOwnedEnemyHeader(name, data, size, type, payloadBytesOf(type), manager, &header, &reader, &netId, &enemy))
    return false;
  if ((type == kTypeEvent || type == kTypeTimer) && !enemy->castTo<uEm46>())
    return cNetRecord::report(name, "network id (not the gimmick enemy)");
  if (type == kTypeDestDir && netemkinds::getShortType(*enemy) != kTypeDestDir)
    return cNetRecord::report(name, kFaultShortType);
  u8 flags = 0, pad8 = 0;
  u16 pad16 = 0;
  s16 value = 0;
  f32 dir = 0;
  // The header check held the payload to its type's length.
  if (type == kTypeFlags) reader.readU8(flags), reader.readU8(pad8), reader.readU16(pad16);
  if (type == kTypeTimer) reader.readS16(value), reader.readU16(pad16);
  if (type == kTypeDestDir) reader.readF32(dir);
  if (pad8 != 0 || pad16 != 0) return cNetRecord::report(name, kFaultPadding);
  if (!std::isfinite(dir)) return cNetRecord::report(name, "heading (not finite)");
  mType = type;
  mMember = header.mMember;
  mNetId = netId;
  mFlags = flags;
  mValue = value;
  mDestDir = dir;
  mpEnemy = enemy;
  return true;
}

bool cNetRecordEnemyState::apply() const {
  if (!mpEnemy) return false;
  switch (mType) {
    case kTypeFlags: mpEnemy->mbDeadFlag = mFlags; break;
    case kTypeEvent:
      if (uEm46* em = mpEnemy->castTo<uEm46>()) em->mEventByte = 1;
      break;
    case kTypeTimer:
      mpEnemy->setTimer(1, mValue);  // validate held it to the gimmick enemy
      break;
    case kTypeDestDir: mpEnemy->mDestDir = mDestDir; break;
    default: return false;
  }
  return true;
}

// ---- Joint aim (type 11)

size_t cNetRecordEnemyJointAim::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(netrecordenemy::enemyHeader(kType, mMember, mNetId));
  writer.writeU16(mTargetId);
  writer.writeU8(mValue);
  writer.writeU8(0);
  return netrecordenemy::finish(writer);
}

bool cNetRecordEnemyJointAim::validate(const u8* data, size_t size, const sWork& manager) {
  using namespace netrecordenemy;
  const char* name = kJointAimName;
  static_assert(kPayloadBytes == 4);
  cNetRecord::Header header;
  u32 netId = 0;
  uEnemy* enemy = nullptr;
  u16 targetId = 0;
  u8 value = 0;
  // The host alone works the joint aim out.
  if (!readHostIdByte(name, data, size, kType, manager, &header, &netId, &enemy, &targetId, &value)) return false;
  uPawn* target = nullptr;
  if (targetId != 0) {
    target = cNetRecordPawnTarget::findByNetId(targetId);
    if (!target || target == enemy) return cNetRecord::report(name, kFaultParent);
  }
  mMember = header.mMember;
  mNetId = netId;
  mTargetId = targetId;
  mValue = value;
  mpEnemy = enemy;
  mpTarget = target;
  mJointNo = jointOf(target, value);
  return true;
}

bool cNetRecordEnemyJointAim::apply() const {
  if (!mpEnemy) return false;
  mpEnemy->applyJointAim(mpTarget, mJointNo);
  return true;
}
