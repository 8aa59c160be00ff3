// The pawns' co-op records: targets, write, validate and apply.
#include "game/net/cNetRecordPawn.h"

#include <cmath>

#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"

namespace netrecordpawn {

// Each record hands its own name and a fault text to report. As used below, report answers true
// for a null fault and false for any other, so a check can be tested or returned in the same
// statement that gives the diagnostic.
constexpr const char* kActionName = "pawn action request";
constexpr const char* kHitName = "pawn hit sync";
constexpr const char* kFaultTarget = "target (no such pawn)";
constexpr const char* kFaultSender = "member (does not drive the pawn)";
constexpr const char* kFaultAction = "action (outside the table)";
// Kept apart from the range fault: the number lies inside the table, but its row holds no action.
constexpr const char* kFaultEmptyAction = "action (a player's empty entry)";
constexpr const char* kFaultFlags = "flags";
constexpr const char* kFaultFinite = "value (not finite)";

// The manager that keeps the work ids of a pawn class's channel.
sWork* managerOf(u8 channel) {
  // Players have no work-id manager here, so their channel answers null just as an unknown one
  // does. A caller has to tell the two apart before it takes null for a fault.
  if (channel == cNetRecord::kChannelEnemy) return sEnemy::get();
  if (channel == cNetRecord::kChannelObject) return sObjModel::get();
  return nullptr;
}

// Whatever is not the enemy channel counts as the object kind, so the channel must be settled
// first: checkTarget and find go through managerOf, and setFrom sets it right before the call.
u8 netKindOf(u8 channel) {
  return channel == cNetRecord::kChannelEnemy ? cNetRecord::kNetKindEnemy : cNetRecord::kNetKindObjModel;
}

// The manager's entry of a managed pawn; null without a work id or an entry.
const sWork::WorkIdEntry* entryOf(const uPawn* pawn) {
  // The manager follows from the pawn's class, not from a channel; a pawn of neither class ends
  // with null.
  sWork* manager = nullptr;
  if (pawn->isKindOf(&uEnemy::DTI)) manager = sEnemy::get();
  else if (pawn->isKindOf(&uObjModel::DTI)) manager = sObjModel::get();
  if (!manager || pawn->mWorkId == 0) return nullptr;
  return manager->getEntryOf(const_cast<uPawn*>(pawn));
}


// Header and target of either record; the pawn and the sender come back.
bool checkTarget(const char* name, const u8* data, size_t size, u8 channel, u8 type, u32 payload,
                 cNetRecord::Header* header, cNetRecord::Reader* reader, cNetRecordPawnTarget* target,
                 uPawn** pawn) {
  // The player channel is valid without a manager; any other must have one, so an unknown channel,
  // or one whose manager does not exist, is refused before a byte is read.
  if (channel != cNetRecord::kChannelPlayer && !managerOf(channel))
    return cNetRecord::report(name, cNetRecord::kFaultChannel);
  // Must stay ahead of the reader's setup, which offsets data and subtracts the header size from
  // size without a test of its own.
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, channel, type, payload, header))) return false;
  *reader = cNetRecord::Reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  // Both records start their payload with the target word; the reader is left behind it, at the
  // record's own fields.
  u32 id = 0;
  if (!reader->readU32(id)) return cNetRecord::report(name, cNetRecord::kFaultShort);
  target->mChannel = channel;
  target->mTarget = id;
  // A network id carries its kind, which must agree with the channel: an enemy's id sent on the
  // object channel stops here, before any lookup.
  if (channel != cNetRecord::kChannelPlayer &&
      !cNetRecord::report(name, cNetRecord::checkNetKind(id, netKindOf(channel))))
    return false;
  *pawn = target->find();
  if (!*pawn) return cNetRecord::report(name, kFaultTarget);
  // Finding the pawn is not enough, since the header's member must also drive it. This refuses
  // records that carry this machine's own member too.
  if (!cNetRecordPawnTarget::isDrivenBy(*pawn, header->mMember)) return cNetRecord::report(name, kFaultSender);
  return true;
}

}  // namespace netrecordpawn

using namespace netrecordpawn;

// ---- Targets

bool cNetRecordPawnTarget::setFrom(const uPawn* pawn) {
  if (!pawn) return false;
  // Players are tested first because their target is the slot; the work id test below would turn
  // away a player without one. The fields are written only on the paths that answer true.
  if (const uPlayer* player = const_cast<uPawn*>(pawn)->castTo<uPlayer>()) {
    mChannel = cNetRecord::kChannelPlayer;
    mTarget = player->mPlayerNo;
    return true;
  }
  if (pawn->mWorkId == 0) return false;
  if (pawn->isKindOf(&uEnemy::DTI)) mChannel = cNetRecord::kChannelEnemy;
  else if (pawn->isKindOf(&uObjModel::DTI)) mChannel = cNetRecord::kChannelObject;
  else return false;
  mTarget = cNetRecord::makeNetId(netKindOf(mChannel), pawn->mWorkId);
  return true;
}

uPawn* cNetRecordPawnTarget::find() const {
  if (mChannel == cNetRecord::kChannelPlayer) {
    sPlayer* players = sPlayer::get();
    // Compared unsigned before the cast, so a target of 0xffffffff is refused instead of becoming
    // slot -1.
    return players && mTarget < u32(cNetRecord::kSlotNum) ? players->getPlayer(s32(mTarget)) : nullptr;
  }
  sWork* manager = managerOf(mChannel);
  // The kind is matched here as well because find is also called on targets that did not come
  // through checkTarget. An id with a bit set above bit 15 names nothing.
  if (!manager || cNetRecord::getNetKind(mTarget) != netKindOf(mChannel) || (mTarget >> 16) != 0) return nullptr;
  sWork::WorkIdEntry* entry = manager->getEntryInfo(s32(cNetRecord::getNetWorkId(mTarget)));
  // An entry may hold no unit, or one that is not a pawn; both end as null.
  uNoxModel* unit = entry ? entry->mpUnit.get() : nullptr;
  return unit ? unit->castTo<uPawn>() : nullptr;
}

bool cNetRecordPawnTarget::isActionInTable(const uPawn* pawn, s32 action) {
  // The range test has to come before getAction, so that the row is only looked up for a number
  // inside the table.
  return pawn && action >= 0 && u32(action) < pawn->getActionTableNum() && pawn->getAction(action);
}

bool cNetRecordPawnTarget::isDrivenBy(const uPawn* pawn, u8 member) {
  // This machine is never the remote driver, whatever the pawn is.
  if (member == cNetRecord::localMember()) return false;
  if (const uPlayer* player = const_cast<uPawn*>(pawn)->castTo<uPlayer>()) {
    // A computer-controlled player is run by the host, so its slot says nothing about who drives
    // it.
    if (player->isComputerControlled()) return member == cNetRecord::hostMember();
    return cNetRecord::checkPeerSlot(player->mPlayerNo) == nullptr;
  }
  // Enemies and objects are driven by the owner in their manager's entry; without an entry nobody
  // drives them, and the record is refused.
  const sWork::WorkIdEntry* entry = entryOf(pawn);
  return entry && entry->mOwner == member;
}

bool cNetRecordPawnTarget::isDrivenLocally(const uPawn* pawn) {
  if (const uPlayer* player = const_cast<uPawn*>(pawn)->castTo<uPlayer>()) {
    // The counterpart of the test in isDrivenBy: computer-controlled players speak from the host
    // alone, the others from the machine where they are not network-controlled.
    if (player->isComputerControlled()) return cNetRecord::localMember() == cNetRecord::hostMember();
    return !player->isNetworkControlled();
  }
  // An enemy speaks only while its action-sync switch is set.
  if (const uEnemy* enemy = const_cast<uPawn*>(pawn)->castTo<uEnemy>(); enemy && !enemy->mbActionSync) return false;
  const sWork::WorkIdEntry* entry = entryOf(pawn);
  return entry && entry->mOwner == cNetRecord::localMember();
}

u32 cNetRecordPawnTarget::netIdOf(const uPawn* unit) {
  cNetRecordPawnTarget target;
  if (!unit || !target.setFrom(unit)) return 0;
  // setFrom leaves a player's bare slot, and slot 0 would read as no attacker, so the slot is
  // packed with kind 1. Managed units already have a network id.
  return target.mChannel == cNetRecord::kChannelPlayer ? cNetRecord::makeNetId(kNetKindPlayer, target.mTarget)
                                                       : target.mTarget;
}

uPawn* cNetRecordPawnTarget::findByNetId(u32 netId) {
  if (netId == 0 || (netId >> 16) != 0) return nullptr;
  cNetRecordPawnTarget target;
  switch (cNetRecord::getNetKind(netId)) {
    case kNetKindPlayer:
      target.mChannel = cNetRecord::kChannelPlayer;
      // The reverse of netIdOf: the player channel wants the bare slot back, while the managed
      // kinds keep the whole id because find checks its kind.
      target.mTarget = cNetRecord::getNetWorkId(netId);
      break;
    case cNetRecord::kNetKindEnemy:
      target.mChannel = cNetRecord::kChannelEnemy;
      target.mTarget = netId;
      break;
    case cNetRecord::kNetKindObjModel:
      target.mChannel = cNetRecord::kChannelObject;
      target.mTarget = netId;
      break;
    default:
      return nullptr;
  }
  return target.find();
}

// ---- Action request

size_t cNetRecordPawnAction::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  // validate reads in this same order. Target, action and the flags widened to 32 bits take 4 + 4
  // + 4 = 12 bytes, which is kPayloadBytes.
  writer.writeU32(cNetRecord::Header{mTarget.mChannel, kType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeU32(mTarget.mTarget);
  writer.writeS32(mAction);
  writer.writeU32(mFlags);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPawnAction::validate(const u8* data, size_t size, u8 channel) {
  cNetRecord::Header header;
  // Empty for now; checkTarget replaces it with a reader over the payload.
  cNetRecord::Reader reader(nullptr, 0);
  cNetRecordPawnTarget target;
  uPawn* pawn = nullptr;
  if (!checkTarget(kActionName, data, size, channel, kType, kPayloadBytes, &header, &reader, &target, &pawn))
    return false;
  s32 action = 0;
  u32 flags = 0;
  if (!reader.readS32(action) || !reader.readU32(flags)) return cNetRecord::report(kActionName, cNetRecord::kFaultShort);
  // The cast covers negative numbers as well: -1 becomes 0xffffffff and falls outside every table.
  if (u32(action) >= pawn->getActionTableNum()) return cNetRecord::report(kActionName, netrecordpawn::kFaultAction);
  // A player refuses a request for an entry without an action.
  if (pawn->castTo<uPlayer>() && !pawn->getAction(action)) return cNetRecord::report(kActionName, kFaultEmptyAction);
  // The flags travel in 32 bits but are kept in 16, so a set upper half is refused rather than cut
  // off by the cast below.
  if (flags > 0xffffu) return cNetRecord::report(kActionName, kFaultFlags);
  // Nothing can fail from here on, so a refusal above leaves this record as it was.
  mTarget = target;
  mMember = header.mMember;
  mAction = action;
  mFlags = u16(flags);
  mpPawn = pawn;
  return true;
}

bool cNetRecordPawnAction::apply() const {
  // mpPawn is filled by validate alone, so a record built for sending does not apply. It is a
  // plain pointer; apply belongs directly after validate.
  return mpPawn && mpPawn->requestAction(mAction, u32(mFlags) | uPawn::kNetFlagLocal, nullptr, -1, 0);
}

// ---- Hit sync

size_t cNetRecordPawnHit::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{mTarget.mChannel, kType, mMember, u16(kPayloadBytes)}.pack());
  writer.writeU32(mTarget.mTarget);
  // 4 bytes of target, 12 of vector, 4 of points, 1 + 1 + 2 of node and hit id, then three 4-byte
  // words: 36 in all, as kPayloadBytes says. validate must read in the same order.
  writer.writeF32(mDmgVec.x);
  writer.writeF32(mDmgVec.y);
  writer.writeF32(mDmgVec.z);
  writer.writeS32(mDmgPoint);
  writer.writeU8(mNodeNo);
  writer.writeU8(mHitIdHigh);
  writer.writeU16(mHitIdLow);
  writer.writeU32(mUnique);
  writer.writeF32(mCriticalRatio);
  writer.writeU32(mAttacker);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordPawnHit::validate(const u8* data, size_t size, u8 channel) {
  cNetRecord::Header header;
  cNetRecord::Reader reader(nullptr, 0);
  cNetRecordPawnTarget target;
  uPawn* pawn = nullptr;
  if (!checkTarget(kHitName, data, size, channel, kType, kPayloadBytes, &header, &reader, &target, &pawn))
    return false;
  // Read into a separate record that replaces this one only at the end, so a short or refused
  // record leaves no half-filled fields.
  cNetRecordPawnHit hit;
  const bool read = reader.readF32(hit.mDmgVec.x) && reader.readF32(hit.mDmgVec.y) && reader.readF32(hit.mDmgVec.z) &&
                    reader.readS32(hit.mDmgPoint) && reader.readU8(hit.mNodeNo) && reader.readU8(hit.mHitIdHigh) &&
                    reader.readU16(hit.mHitIdLow) && reader.readU32(hit.mUnique) &&
                    reader.readF32(hit.mCriticalRatio) && reader.readU32(hit.mAttacker);
  if (!read) return cNetRecord::report(kHitName, cNetRecord::kFaultShort);
  if (!cNetRecord::isFiniteVector(hit.mDmgVec) || !std::isfinite(hit.mCriticalRatio)) return cNetRecord::report(kHitName, kFaultFinite);
  hit.mTarget = target;
  hit.mMember = header.mMember;
  hit.mpPawn = pawn;
  *this = hit;
  return true;
}

bool cNetRecordPawnHit::apply() const {
  if (!mpPawn) return false;
  // The hit is not carried out here. Its values go into the pawn's one received-hit record, and a
  // later hit replaces them.
  uPawn::HitNetRecord& in = mpPawn->mHitRecv;
  in.mDmgVec = mDmgVec;
  in.mDmgPoint = mDmgPoint;
  in.mNodeNo = mNodeNo;
  in.mHitIdHigh = mHitIdHigh;
  in.mHitIdLow = mHitIdLow;
  in.mUnique = mUnique;
  in.mCriticalRatio = mCriticalRatio;
  // Resolved only now, so the id may name nothing here; the hit then still counts, with no
  // attacker.
  in.mpAttacker = cNetRecordPawnTarget::findByNetId(mAttacker);
  // Raised last, once the record it announces is complete.
  mpPawn->mbNetHitPending = 1;
  return true;
}
