// The item claim and its answer: write, check and apply.
#include "game/net/cNetRecordClaim.h"

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"

namespace netrecordclaim {

constexpr const char* kClaimName = "item claim";
constexpr const char* kAnswerName = "item claim answer";
constexpr const char* kFaultTarget = "target";
constexpr const char* kFaultAnswer = "answer";
constexpr const char* kFaultPlayer = "player";

// Both records: the header, then u8, u8, u16.
size_t writeClaimShape(u8* out, size_t size, u8 channel, u8 type, u8 member, u16 target, u8 a, u8 b, u16 workId) {
  cNetRecord::Writer writer(out, size);
  cNetRecord::Header header{channel, type, member, 4, u16(target & 0xfff), 0};
  writer.writeU32(header.pack());
  writer.writeU8(a);
  writer.writeU8(b);
  writer.writeU16(workId);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool readClaimShape(const char* name, const u8* data, size_t size, u8 channel, u8 type, cNetRecord::Header* header,
                    u8* a, u8* b, u16* workId) {
  if (!cNetRecord::report(name, cNetRecord::checkHeader(data, size, channel, type, 4, header))) return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  if (!reader.readU8(*a) || !reader.readU8(*b) || !reader.readU16(*workId))
    return cNetRecord::report(name, cNetRecord::kFaultShort);
  if (*workId == 0 || *workId >= sItem::kWorkIdNum) return cNetRecord::report(name, cNetRecord::kFaultWorkId);
  return true;
}

uPlayer* claimPlayerOf(s32 slot) {
  sPlayer* players = sPlayer::get();
  return players ? players->getPlayer(slot) : nullptr;
}

}  // namespace netrecordclaim

// ---- Host request 2

size_t cNetRecordItemClaim::write(u8* out, size_t size) const {
  return netrecordclaim::writeClaimShape(out, size, kChannel, kType, mMember, mTarget, mPlayer, 0, mWorkId);
}

bool cNetRecordItemClaim::validate(const u8* data, size_t size) {
  using namespace netrecordclaim;
  cNetRecord::Header header;
  u8 player = 0, zero = 0;
  u16 workId = 0;
  if (!readClaimShape(kClaimName, data, size, kChannel, kType, &header, &player, &zero, &workId)) return false;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  // Only the host keeps the claims.
  if (!sys || sys->mMemberIndex != sys->mHostIndex) return cNetRecord::report(kClaimName, cNetRecord::kFaultMember);
  if (header.mTarget > kTargetRelease) return cNetRecord::report(kClaimName, kFaultTarget);
  // A member claims only for the player it drives.
  if (!cNetRecord::report(kClaimName, player > 3 ? cNetRecord::kFaultSlot
                                                 : cNetRecord::checkSenderSlot(s32(player), header.mMember)))
    return false;
  if (!claimPlayerOf(player)) return cNetRecord::report(kClaimName, kFaultPlayer);
  mMember = header.mMember;
  mTarget = header.mTarget;
  mPlayer = player;
  mWorkId = workId;
  return true;
}

bool cNetRecordItemClaim::apply() const {
  sItem* items = sItem::get();
  uItem* item = cNetRecordItemState::findLiveItem(mWorkId);
  if (mTarget == kTargetRelease) {
    // Only the claim this player holds is given back.
    if (items && item) items->releaseForPlayer(item->mItemSerial, mPlayer);
    return true;
  }
  // The first claim to reach the host takes the entry; a later one while
  // it is held is refused. The holder's own claim asked again (his wait for
  // the first answer ran out while it was on its way) is answered the same:
  // granted, and nothing is granted twice.
  const bool held = items && item && items->getReservation(item->mItemSerial) == u8(1u << mPlayer);
  const bool granted = held || (items && item && items->reserveForPlayer(item->mItemSerial, mPlayer));
  // The host's copy of the player points at the item too, so its later
  // release names it.
  if (uPlayer* player = netrecordclaim::claimPlayerOf(mPlayer); player && item) player->setItemActionTarget(item);
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network) return true;
  cNetRecordItemClaimAnswer answer;
  answer.mMember = network->getOwnMember();
  answer.mPlayer = mPlayer;
  answer.mAnswer = granted ? cNetRecordItemClaimAnswer::kGranted : cNetRecordItemClaimAnswer::kRefused;
  answer.mRequester = mMember;
  answer.mWorkId = mWorkId;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordItemClaimAnswer::kPayloadBytes];
  const size_t n = answer.write(bytes, sizeof bytes);
  return n && network->sendRecord(bytes, n);
}

bool cNetRecordItemClaim::take(const u8* data, size_t size) {
  cNetRecordItemClaim claim;
  return claim.validate(data, size) && claim.apply();
}

// ---- Player 24

size_t cNetRecordItemClaimAnswer::write(u8* out, size_t size) const {
  return netrecordclaim::writeClaimShape(out, size, kChannel, kType, mMember, mPlayer, mAnswer, mRequester, mWorkId);
}

bool cNetRecordItemClaimAnswer::validate(const u8* data, size_t size) {
  using namespace netrecordclaim;
  cNetRecord::Header header;
  u8 answer = 0, requester = 0;
  u16 workId = 0;
  if (!readClaimShape(kAnswerName, data, size, kChannel, kType, &header, &answer, &requester, &workId)) return false;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys || s32(header.mMember) != sys->mHostIndex || sys->mMemberIndex == sys->mHostIndex)
    return cNetRecord::report(kAnswerName, cNetRecord::kFaultMember);
  // Every member hears the answer; the one that asked takes it.
  if (s32(requester) != sys->mMemberIndex) return false;
  if (header.mTarget > 3) return cNetRecord::report(kAnswerName, cNetRecord::kFaultSlot);
  if (answer != kGranted && answer != kRefused) return cNetRecord::report(kAnswerName, kFaultAnswer);
  const uPlayer* player = claimPlayerOf(s32(header.mTarget));
  if (!player || player->isNetworkControlled()) return cNetRecord::report(kAnswerName, kFaultPlayer);
  mMember = header.mMember;
  mPlayer = u8(header.mTarget);
  mAnswer = answer;
  mRequester = requester;
  mWorkId = workId;
  return true;
}

bool cNetRecordItemClaimAnswer::apply() const {
  uPlayer* player = netrecordclaim::claimPlayerOf(mPlayer);
  if (!player) return false;
  uItem* item = cNetRecordItemState::findLiveItem(mWorkId);
  const uNoxModel* target = player->getItemActionTarget();
  // Only the answer about the item waited for ends the wait: one about
  // another item is a late answer to an earlier claim.
  const bool waitedFor = player->mbNetWait && (!target || target->mWorkId == u32(mWorkId));
  if (waitedFor && item) {
    player->mbNetWait = 0;
    player->mNetWaitResult = mAnswer;
    player->setItemActionTarget(item);
    return true;
  }
  if (waitedFor) {
    player->mbNetWait = 0;
    player->mNetWaitResult = kRefused;
  }
  // A grant of the item whose wait already ended granted answers the
  // same claim asked again: the claim stands.
  if (!player->mbNetWait && mAnswer == kGranted && item && target == item &&
      player->mNetWaitResult == kGranted)
    return true;
  // The item went (or nobody waits for it any more): the host frees the claim.
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendItemRelease(mPlayer, mWorkId);
  return true;
}

bool cNetRecordItemClaimAnswer::take(const u8* data, size_t size) {
  cNetRecordItemClaimAnswer answer;
  return answer.validate(data, size) && answer.apply();
}

// ---- Ownership claims

namespace netrecordclaim {

constexpr const char* kOwnershipName = "ownership";

bool isUnitKind(u32 id) {
  const u32 kind = id & 0xf000;
  return kind == sNoxNetwork::kNetIdEnemy || kind == sNoxNetwork::kNetIdObjModel || kind == sNoxNetwork::kNetIdItem;
}

}  // namespace netrecordclaim

size_t cNetRecordOwnership::write(u8* out, size_t size) const {
  cNetRecord::Writer writer(out, size);
  writer.writeU32(cNetRecord::Header{mChannel, mType, mMember, 4}.pack());
  writer.writeU16(mNetId);
  writer.writeU8(mArgument);
  writer.writeU8(mAnswer);
  return writer.isOverflow() ? 0 : writer.getSize();
}

bool cNetRecordOwnership::validate(const u8* data, size_t size) {
  using namespace netrecordclaim;
  const u8 channel = cNetRecord::peekChannel(data, size);
  const u8 type = cNetRecord::peekType(data, size);
  const bool claim = channel == cNetRecord::kChannelUnitId && type == kTypeClaim;
  const bool owner = channel == cNetRecord::kChannelWork && type == kTypeOwner;
  const bool answer = channel == cNetRecord::kChannelWork && type == kTypeAnswer;
  if (!claim && !owner && !answer) return cNetRecord::report(kOwnershipName, cNetRecord::kFaultType);
  cNetRecord::Header header;
  if (!cNetRecord::report(kOwnershipName, cNetRecord::checkHeader(data, size, channel, type, kPayloadBytes, &header)))
    return false;
  cNetRecord::Reader reader(data + cNetRecord::kHeaderBytes, size - cNetRecord::kHeaderBytes);
  u16 id = 0;
  u8 argument = 0, second = 0;
  if (!reader.readU16(id) || !reader.readU8(argument) || !reader.readU8(second))
    return cNetRecord::report(kOwnershipName, cNetRecord::kFaultShort);
  if (!isUnitKind(id)) return cNetRecord::report(kOwnershipName, cNetRecord::kFaultNetKind);
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!sys) return cNetRecord::report(kOwnershipName, cNetRecord::kFaultMember);
  const bool thisIsHost = sys->mMemberIndex == sys->mHostIndex;
  if (claim && !thisIsHost) return cNetRecord::report(kOwnershipName, cNetRecord::kFaultMember);
  if (!claim && (thisIsHost || s32(header.mMember) != sys->mHostIndex))
    return cNetRecord::report(kOwnershipName, cNetRecord::kFaultMember);
  if (owner && argument >= sNoxNetwork::kMemberMax) return cNetRecord::report(kOwnershipName, cNetRecord::kFaultMember);
  if (answer && s32(argument) != sys->mMemberIndex) return false;  // another member's
  if (answer && second != kGranted && second != kRefused) return cNetRecord::report(kOwnershipName, "answer");
  mChannel = channel;
  mType = type;
  mMember = header.mMember;
  mNetId = id;
  // A claim's bytes after the id are padding: its claimant is the sender.
  mArgument = claim ? 0 : argument;
  mAnswer = answer ? second : 0;
  return true;
}

bool cNetRecordOwnership::apply() const {
  sNoxNetwork* network = sNoxNetwork::get();
  if (mChannel == cNetRecord::kChannelUnitId) return network && network->grantOwnership(mNetId, mMember);
  if (mType == kTypeOwner) {
    sNoxNetwork::setEntryOwner(mNetId, mArgument);
    return true;
  }
  cUnit* unit = sNoxNetwork::resolveNetId(nullptr, mNetId);
  uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  if (!pawn) return false;
  pawn->mbWait = 0;
  pawn->mNetResult = mAnswer;
  return true;
}

bool cNetRecordOwnership::take(const u8* data, size_t size) {
  cNetRecordOwnership record;
  return record.validate(data, size) && record.apply();
}
