// The co-op message frame: the header word every message starts with, the
// units' network ids, who drives a unit, and the ready mask.
#include <algorithm>
#include <cstring>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/interface/base/sMessage.h"
#include "game/net/cNetRecordPawn.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"

namespace {

sWork* managerOfKind(u32 kind) {
  switch (kind) {
    case sNoxNetwork::kNetIdEnemy: return sEnemy::get();
    case sNoxNetwork::kNetIdObjModel: return sObjModel::get();
    case sNoxNetwork::kNetIdItem: return sItem::get();
    default: return nullptr;
  }
}

sWork::WorkIdEntry* entryOfNetId(u32 id) {
  sWork* manager = managerOfKind(id & 0xf000);
  return manager ? manager->getEntryInfo(s32(id & 0xfff)) : nullptr;
}

}  // namespace

void sNoxNetwork::makeHeader(u32& word, u32 flags, u32 channel, u32 target, u32 type) {
  const cGameSys* sys = liveGameSys();
  cNetRecord::Header header;
  header.mFlags = u8(flags & 0xf);
  header.mMember = u8(sys ? sys->mMemberIndex & 7 : 0);
  header.mChannel = u8(channel & 31);
  header.mTarget = u16(target & 0xfff);
  header.mType = u8(type);
  word = header.pack();
}

u16 sNoxNetwork::makeNetId(const cUnit* unit) {
  if (!unit) return 0;
  auto* u = const_cast<cUnit*>(unit);
  if (const uPlayer* player = u->castTo<uPlayer>()) return u16(kNetIdPlayer + (player->mPlayerNo & 0xfff));
  const uPawn* pawn = u->castTo<uPawn>();
  if (!pawn || pawn->mWorkId == 0) return 0;
  u32 kind = 0;
  if (pawn->isKindOf(&uEnemy::DTI))
    kind = kNetIdEnemy;
  else if (pawn->isKindOf(&uObjModel::DTI))
    kind = kNetIdObjModel;
  else if (pawn->isKindOf(&uItem::DTI))
    kind = kNetIdItem;
  else
    return 0;
  return u16(kind | (pawn->mWorkId & 0xfff));
}

cUnit* sNoxNetwork::resolveNetId(cUnit* fallback, u32 id) {
  const u32 kind = id & 0xf000, index = id & 0xfff;
  if (kind == kNetIdPlayer) {
    sPlayer* players = sPlayer::get();
    return players ? players->getPlayer(s32(index)) : nullptr;
  }
  sWork* manager = managerOfKind(kind);
  if (!manager) return fallback;
  sWork::WorkIdEntry* entry = manager->getEntryInfo(s32(index));
  return entry ? entry->mpUnit.get() : nullptr;
}

void sNoxNetwork::setEntryOwner(u32 id, u8 member) {
  if (sWork::WorkIdEntry* entry = entryOfNetId(id)) entry->mOwner = member;
}
void sNoxNetwork::setEntryClaim(u32 id, u8 value) {
  if (sWork::WorkIdEntry* entry = entryOfNetId(id)) entry->mReserve = value;
}
u8 sNoxNetwork::getEntryClaim(u32 id) {
  const sWork::WorkIdEntry* entry = entryOfNetId(id);
  return entry ? entry->mReserve : 0;
}

bool sNoxNetwork::isRemoteUnit(const cUnit* unit) {
  if (!unit) return false;
  auto* u = const_cast<cUnit*>(unit);
  if (const uPlayer* player = u->castTo<uPlayer>()) return player->isNetworkControlled();
  uPawn* pawn = u->castTo<uPawn>();
  if (!pawn || pawn->mWorkId == 0) return false;
  sWork* manager = managerOfKind(makeNetId(pawn) & 0xf000);
  return manager && !manager->isLocalOwner(pawn->castTo<uNoxModel>());
}

// ---- Ready mask

void sNoxNetwork::setReady(s32 n) {
  // Bits past the mask's eight are no slot or member.
  if (n < 0 || n >= 8 || (mReadyMask >> n & 1)) return;
  // The own bit is set here, not by the message's copy coming back: a host
  // alone in its session is not handed its own messages (the session's own
  // slot comes up only with a peer), so its vote to skip a scene or its press
  // on the results screen would wait for it for ever. The copy that does come
  // back is let go (isOwnCopyTaken): landing after its round of readiness
  // was cleared, it left a bit for the next round.
  mReadyMask |= u8(1u << n);
  const cGameSys* sys = liveGameSys();
  if (sys && sys->mOnlineSession && isSessionUp()) {
    u32 word = 0;
    makeHeader(word, 0, cNetRecord::kChannelGameFlow, u32(n), kGameFlowReady);
    const u8 bytes[cNetRecord::kHeaderBytes] = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
    sendRecord(bytes, sizeof bytes);
  }
}

bool sNoxNetwork::takeReady(s32 n) {
  if (n < 0 || n >= 8) return false;
  mReadyMask |= u8(1u << n);
  return true;
}

bool sNoxNetwork::isEveryoneReady(bool drawPrompt) const {
  if (drawPrompt) {
    // The prompt shows only while the partner is ready and this player not.
    sMessage* messages = sMessage::get();
    const sInfoMan* info = sInfoMan::get();
    if (messages && info) messages->drawReadyPrompt(mReadyMask, info->getMainPlayerNo());
  }
  const cGameSys* sys = liveGameSys();
  if (!sys || !sys->mOnlineSession) return mReadyMask != 0;
  const s32 slots = sys->mPlayMode == cGameSys::kModeVersus ? 4 : 2;
  u8 wanted = 0;
  for (s32 p = 0; p < slots; ++p)
    if (sys->isLocalSlot(p) || sys->isNetworkSlot(p)) wanted |= u8(1u << p);
  return (mReadyMask & wanted) == wanted;
}

const u8* sNoxNetwork::readString(char* out, size_t size, const u8* text, const u8* end) {
  if (out && size) out[0] = 0;
  if (!text || !end || text >= end) return end;
  const u8* nul = static_cast<const u8*>(std::memchr(text, 0, size_t(end - text)));
  if (!nul) return end;  // no text ends inside the payload: nothing taken
  if (out && size) {
    const size_t n = std::min(size_t(nul - text), size - 1);
    std::memcpy(out, text, n);
    out[n] = 0;
  }
  return nul + 1;
}
