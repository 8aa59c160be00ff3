// The object's co-op side: requests the host decides, object events every
// member runs, the state messages, ownership of its network entry, the
// entry's reservation byte and the engaged players.
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/net/cNetRecordObjModel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/pawn/player/uPlayer.h"

namespace {

// Splits a placed object's work between the machines of a session. With no live session, requests
// and ownership claims are settled on the spot; in a session a guest's request goes to the host,
// and the state, position and destroyed messages leave only from the machine that owns the object.
// The take methods write received values into the player mask, the life, the position and mShared.
// The entry that sObjModel keeps under mWorkId holds the owner and the reservation byte, so with a
// zero mWorkId the methods that need it answer 0, fail or do nothing.
sNoxNetwork* objSession() {
  sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp() ? network : nullptr;
}

// Drops the message when there is no network object. It does not ask whether a session is up, so a
// caller that cares has to test objSession() itself.
void sendObjRecord(const uObjModel& unit, cNetRecordObjModel::Message& message) {
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendObjModelMessage(&unit, message);
}

cNetRecordObjModel::Message objMessage(u8 channel, u8 type) {
  cNetRecordObjModel::Message m;
  m.mChannel = channel;
  m.mType = type;
  return m;
}

sWork::WorkIdEntry* objEntry(const uObjModel& unit) {
  sObjModel* objects = sObjModel::get();
  return objects && unit.mWorkId ? objects->getEntryInfo(s32(unit.mWorkId)) : nullptr;
}

// A player slot this machine drives of character 0 or 1.
uPlayer* localMainPlayer(s32 slot) {
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  if (!player || player->isNetworkControlled() || player->getKindGroup() > 1) return nullptr;
  return player;
}

}  // namespace

// ---- Requests

void uObjModel::request(s32 a, s32 b, s32 c) {
  // A null here means playing alone, which is handled like being the host: the request is decided
  // at once by onRequest.
  sNoxNetwork* network = objSession();
  if (!network || network->isHost()) {
    onRequest(a, b, c);
    return;
  }
  // Every machine runs a player's event actions, so a guest's copy of a
  // player it does not drive asks too; the host hears that player from its
  // driver alone (and refuses the rest), so the copy keeps quiet.
  sPlayer* players = sPlayer::get();
  // A first argument outside 0 to 3 names no player slot, so the ownership test is skipped and the
  // request goes out as it is.
  const uPlayer* player = players && a >= 0 && a < 4 ? players->getPlayer(a) : nullptr;
  if (player && player->isNetworkControlled()) return;
  sendHostRequest(a, b, c);
}

void uObjModel::sendHostRequest(s32 a, s32 b, s32 c) {
  auto m = objMessage(cNetRecord::kChannelUnitId, cNetRecordObjModel::kTypeRequest);
  m.mArgs = cNetRecordObjModel::packArgs(a, b, c);
  sendObjRecord(*this, m);
}

// Packs its arguments just as sendHostRequest does, but on the object channel and as an event
// rather than a request to be decided.
void uObjModel::sendNetRequest(s32 a, s32 b, s32 c) {
  auto m = objMessage(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeEvent);
  m.mArgs = cNetRecordObjModel::packArgs(a, b, c);
  sendObjRecord(*this, m);
}

// The player's word is cut to its low 16 bits here and takePlayerState stores it as the whole
// word, so only values up to 65535 arrive unchanged. sendObjType5 carries all 32 bits.
void uObjModel::sendObjType4(s32 player, bool engaged) {
  if (player < 0 || player >= 4) return;
  auto m = objMessage(cNetRecord::kChannelObject, cNetRecordObjModel::kTypePlayerState);
  m.mPlayer = u8(player);
  m.mEngaged = engaged ? 1 : 0;
  m.mValue = u16(mShared[player]);
  sendObjRecord(*this, m);
}

void uObjModel::sendObjType5(s32 index) {
  if (index < 0 || index >= s32(kSharedNum)) return;
  auto m = objMessage(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeShared);
  m.mIndex = u32(index);
  m.mWord = mShared[index];
  sendObjRecord(*this, m);
}

// A full snapshot of mask, life and every shared word, which takeState writes over the receiver's
// copy. Only the owner may send it, or two machines would overwrite each other.
void uObjModel::sendState() {
  if (!isDrivenHere()) return;
  auto m = objMessage(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeState);
  m.mMask = mPlayerMask;
  m.mLife = mLife;
  for (u32 i = 0; i < kSharedNum; ++i) m.mShared[i] = mShared[i];
  sendObjRecord(*this, m);
}

void uObjModel::sendPosition() {
  if (!isDrivenHere()) return;
  auto m = objMessage(cNetRecord::kChannelObject, cNetRecordObjModel::kTypePosition);
  m.mPos = mPos;
  sendObjRecord(*this, m);
}

void uObjModel::sendDestroyed() {
  if (!isDrivenHere()) return;
  auto m = objMessage(cNetRecord::kChannelObject, cNetRecordObjModel::kTypeDestroyed);
  sendObjRecord(*this, m);
}

// The timer restarts from 0 rather than keeping the overshoot: with an interval of 1.0 and steps
// of 0.3, it sends on every fourth call, at 1.2. It also restarts on a machine that does not own
// the object, where sendState then sends nothing.
void uObjModel::sendStateEvery(f32 interval) {
  if (!objSession()) return;
  mStateSendTimer += getObjectStep();
  if (mStateSendTimer < interval) return;
  mStateSendTimer = 0.0f;
  sendState();
}

// With no object manager there is nobody else to own the object, so it counts as driven here.
bool uObjModel::isDrivenHere() {
  sObjModel* objects = sObjModel::get();
  return !objects || objects->isLocalOwner(this);
}

// ---- What the co-op layer hands over

void uObjModel::takeState(u8 mask, s16 life, const u32 (&shared)[kSharedNum]) {
  mPlayerMask = mask;
  setLife(life);
  for (u32 i = 0; i < kSharedNum; ++i) mShared[i] = shared[i];
}

// Besides the engaged bit, the upper half of mNetPlayerBits records that a message came for this
// player: player 2 sets bit 6, 0x40. That bit is set for a disengage too.
void uObjModel::takePlayerState(s32 player, bool engaged, u16 value) {
  if (player < 0 || player >= 4) return;
  mNetPlayerBits = u8(mNetPlayerBits | 1u << (player + 4));
  if (engaged) setPlayerBit(player);
  else clearPlayerBit(player);
  mShared[player] = value;
}

void uObjModel::takeSharedWord(s32 index, u32 value) {
  if (index >= 0 && index < s32(kSharedNum)) mShared[index] = value;
}

// A position outside the record's range is dropped whole, and the object stays where it is.
void uObjModel::takePosition(const ZeVector3& position) {
  if (cNetRecordObjModel::isInRange({position.x, position.y, position.z})) mPos = position;
}

// ---- Ownership and the reservation byte

void uObjModel::requestOwnership() {
  // Both fields are cleared before the claim because the network call may set mbWait or answer
  // during the call. Clearing them afterwards would lose that answer.
  mbWait = 0;
  mNetResult = 0;
  if (!mWorkId) return;
  if (sNoxNetwork* network = objSession()) {
    network->requestOwnership(this);
    // The host answers its own claim at once; a guest waits for it.
    if (mbWait) mNetTimer = kOwnershipTimeout;
    return;
  }
  // Alone, reservation bit 0 stands for the claim: result 0 means it was taken, 1 that it was
  // refused.
  if (!tryReserveShared(0)) mNetResult = 1;
}

// Answers -1 while the claim is pending, then 0 or 1 as stored. When the timer runs out, the wait
// ends as a refusal, so a caller that polls each frame cannot hang on a lost answer.
s32 uObjModel::pollOwnership() {
  if (!mbWait) return mNetResult;
  const f32 left = mNetTimer - getObjectStep();
  mNetTimer = left < 0.0f ? 0.0f : left;
  if (mNetTimer > 0.0f) return -1;
  mbWait = 0;
  mNetResult = 1;
  return 1;
}

u8 uObjModel::getSharedBits() {
  const sWork::WorkIdEntry* entry = objEntry(*this);
  return entry ? entry->mReserve : 0;
}

// The bit number becomes a mask for the one-byte reservation, hence the range 0 to 7: n = 3 asks
// for 0x08.
bool uObjModel::tryReserveShared(s32 n) {
  sObjModel* objects = sObjModel::get();
  if (!objects || !mWorkId || n < 0 || n > 7) return false;
  return objects->tryReserveEntry(s32(mWorkId), u8(1u << n));
}

bool uObjModel::addReservationBit(s32 n) {
  sObjModel* objects = sObjModel::get();
  return objects && mWorkId && objects->setReserveBit(s32(mWorkId), n);
}

void uObjModel::removeReservationBit(s32 n) {
  if (sObjModel* objects = sObjModel::get(); objects && mWorkId) objects->clearReserveBit(s32(mWorkId), n);
}

// Clears all reservation bits along with the owner, directly in this machine's entry; no message
// is sent from here.
void uObjModel::returnSharedToHost() {
  sWork::WorkIdEntry* entry = objEntry(*this);
  if (!entry) return;
  entry->mReserve = 0;
  entry->mOwner = cNetRecord::hostMember();
}

// ---- Engaged players

namespace {

// Runs `edit` under the placed-object system's lock (taken only while jobs
// may run beside it).
template <class Edit>
void underObjectLock(Edit edit) {
  // The guard lives until edit() has returned. Without a manager it is an empty lock and the edit
  // runs unguarded.
  sObjModel* objects = sObjModel::get();
  cSystem::Lock guard = objects ? objects->lock() : cSystem::Lock();
  edit();
}

}  // namespace

void uObjModel::setPlayerBitLocked(s32 n) {
  underObjectLock([&] { setPlayerBit(n); });
}

void uObjModel::clearPlayerBitLocked(s32 n) {
  underObjectLock([&] { clearPlayerBit(n); });
}

// The shift binds tighter than the mask, so each pass adds one bit: a mask of 0b0101 gives 2. Bits
// above 3 are not counted.
s32 uObjModel::countPlayerBits() const {
  s32 n = 0;
  for (s32 i = 0; i < 4; ++i) n += mPlayerMask >> i & 1;
  return n;
}

s32 uObjModel::getFirstPlayerBit() const {
  for (s32 i = 0; i < 4; ++i)
    if (mPlayerMask >> i & 1) return i;
  return -1;
}

// Packs two bits per player into mShared[0]: player 2 with state 3 clears bits 4 and 5, then sets
// 0x30. Only the low two bits of the state are kept, so it cannot spill into a neighbour's pair.
void uObjModel::setPlayerState(s32 n, u32 state) {
  if (n < 0 || n >= 4) return;
  const u32 shift = u32(2 * n);
  mShared[0] = (mShared[0] & ~(3u << shift)) | ((state & 3u) << shift);
}

// Empty slots and characters of a kind group above 1 do not hold the answer back; playing alone,
// it is true at once.
bool uObjModel::areAllPlayersEngaged() {
  if (!objSession()) return true;
  sPlayer* players = sPlayer::get();
  for (s32 i = 0; i < 4; ++i) {
    uPlayer* player = players ? players->getPlayer(i) : nullptr;
    if (player && player->getKindGroup() <= 1 && !testPlayerBit(i)) return false;
  }
  return true;
}

void uObjModel::disablePlayerHits() {
  for (s32 i = 0; i < 4; ++i)
    if (uPlayer* player = localMainPlayer(i)) {
      player->setHitEnable(0, 0);
      player->cancelHit();
    }
}

void uObjModel::requestRelease(s32 n) {
  // Alone, the request names player n. On a guest n is ignored: the first engaged main player
  // driven here gets its hits switched off and is the one released. The host does nothing.
  sNoxNetwork* network = objSession();
  if (!network) {
    request(n, kRequestRelease, 0);
    return;
  }
  if (network->isHost()) return;
  for (s32 i = 0; i < 4; ++i) {
    uPlayer* player = localMainPlayer(i);
    if (!player || !testPlayerBit(i)) continue;
    player->setHitEnable(0, 0);
    player->cancelHit();
    request(i, kRequestRelease, 0);
    return;
  }
}

// Narrower than disablePlayerHits: only players still marked as engaged get their hits back.
void uObjModel::restorePlayerHits() {
  for (s32 i = 0; i < 4; ++i)
    if (uPlayer* player = localMainPlayer(i); player && testPlayerBit(i)) player->setHitEnable(1, 0);
}

void uObjModel::setManagerBit(s32 n) {
  if (sObjModel* objects = sObjModel::get(); objects && n >= 0 && n < 8) objects->setUnitFlag(this, u8(1u << n));
}

void uObjModel::clearManagerBit(s32 n) {
  if (sObjModel* objects = sObjModel::get(); objects && n >= 0 && n < 8) objects->clearUnitFlag(this, u8(1u << n));
}

// ---- The main system's words

s32 uObjModel::getCoopPromptId() {
  // A missing main state counts as not single, giving 260 here and 2 in getCoopKind.
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->mSystemFlag & kSystemFlagSingle) ? 257 : 260;
}

s32 uObjModel::getCoopKind() {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->mSystemFlag & kSystemFlagSingle) ? 1 : 2;
}

bool uObjModel::isStopMixBit31() {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->getStopFlag(cNoxMainState::kStopMix) & 0x80000000u);
}

bool uObjModel::getStatusBit31() {
  const cNoxMainState* state = cNoxMainState::get();
  return state && (state->getStatusFlag() & 0x80000000u);
}

// Looked up on first use and then cached. While the value is still kSetIndexNone, each call
// searches again.
u32 uObjModel::getSetIndex() {
  sObjModel* objects = sObjModel::get();
  if (mSetIndex == kSetIndexNone && objects) mSetIndex = u32(objects->findSetEntry(s32(mSetGroup), s32(mSetNo)));
  return mSetIndex;
}

bool uObjModel::checkStageFlag() {
  const u32 index = getSetIndex();
  const cNoxMainState* state = cNoxMainState::get();
  return index < kSetIndexNone && state && state->checkObjFlag(index);
}

void uObjModel::setStageFlag(bool on) {
  const u32 index = getSetIndex();
  cNoxMainState* state = cNoxMainState::get();
  // The index must lie below kSetIndexNone before it may address a flag; an object without a set
  // entry changes nothing.
  if (index >= kSetIndexNone || !state) return;
  if (on) state->setObjFlag(index);
  else state->clearObjFlag(index);
}
