// Host requests and ownership: a player's item claim and its release (host
// request 2), a unit's ownership claim (host request 1) and the host's
// decision on it.
#include "game/flow/manager/sItem.h"
#include "game/net/cNetRecordClaim.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"

bool sNoxNetwork::sendItemRelease(u8 player, u16 workId) {
  if (player > 3 || workId == 0) return false;
  cNetRecordItemClaim release;
  release.mMember = mOwnMember;
  release.mTarget = cNetRecordItemClaim::kTargetRelease;
  release.mPlayer = player;
  release.mWorkId = workId;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordItemClaim::kPayloadBytes];
  const size_t n = release.write(bytes, sizeof bytes);
  return n && sendRecord(bytes, n);
}

bool sNoxNetwork::requestItemClaim(uPlayer* player, bool release) {
  if (!player || player->mPlayerNo > 3) return false;
  const uNoxModel* item = player->getItemActionTarget();
  const u16 workId = item ? u16(item->mWorkId) : 0;
  if (release) return sendItemRelease(u8(player->mPlayerNo), workId);
  cNetRecordItemClaim claim;
  claim.mMember = mOwnMember;
  claim.mPlayer = u8(player->mPlayerNo);
  claim.mWorkId = workId;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordItemClaim::kPayloadBytes];
  const size_t n = workId != 0 ? claim.write(bytes, sizeof bytes) : 0;
  // Without an item to name, or with nothing sent, no wait starts: the
  // answer is a refusal at once.
  if (!n || !sendRecord(bytes, n)) {
    player->mbNetWait = 0;
    player->mNetWaitResult = cNetRecordItemClaimAnswer::kRefused;
    return false;
  }
  player->mbNetWait = 1;
  player->mNetWaitTimer = cNetRecordItemClaim::kAnswerWait;
  player->mNetWaitResult = cNetRecordItemClaimAnswer::kGranted;
  return true;
}

// ---- Ownership claims

namespace {
bool sendOwnershipRecord(sNoxNetwork& network, u8 channel, u8 type, u16 id, u8 argument, u8 answer) {
  cNetRecordOwnership record;
  record.mChannel = channel;
  record.mType = type;
  record.mMember = network.getOwnMember();
  record.mNetId = id;
  record.mArgument = argument;
  record.mAnswer = answer;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordOwnership::kPayloadBytes];
  const size_t n = record.write(bytes, sizeof bytes);
  return n && network.sendRecord(bytes, n);
}
}  // namespace

bool sNoxNetwork::requestOwnership(uPawn* unit) {
  const u16 id = makeNetId(unit);
  if (!unit || (id & 0xf000) == kNetIdPlayer || id == 0) return false;
  if (!isSessionUp()) {
    // Offline the unit claims its entry itself.
    setEntryClaim(id, 1);
    unit->mbWait = 0;
    unit->mNetResult = cNetRecordOwnership::kGranted;
    return true;
  }
  unit->mbWait = 1;
  // The host answers its own claim here; the others ask it.
  if (isHost()) return grantOwnership(id, mOwnMember);
  return sendOwnershipRecord(*this, cNetRecord::kChannelUnitId, cNetRecordOwnership::kTypeClaim, id, 0, 0);
}

bool sNoxNetwork::grantOwnership(u16 id, u8 member) {
  cUnit* unit = resolveNetId(nullptr, id);
  if (!unit || member >= kMemberMax) return false;
  u8 answer = cNetRecordOwnership::kRefused;
  if (getEntryClaim(id) == 0) {
    setEntryClaim(id, 1);
    setEntryOwner(id, member);
    sendOwnershipRecord(*this, cNetRecord::kChannelWork, cNetRecordOwnership::kTypeOwner, id, member, 0);
    answer = cNetRecordOwnership::kGranted;
  }
  if (member == mOwnMember) {
    if (uPawn* pawn = unit->castTo<uPawn>()) {
      pawn->mbWait = 0;
      pawn->mNetResult = answer;
    }
    return true;
  }
  return sendOwnershipRecord(*this, cNetRecord::kChannelWork, cNetRecordOwnership::kTypeAnswer, id, member, answer);
}
