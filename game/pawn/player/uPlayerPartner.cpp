// The player's small channels to its partner, the interface and the pad:
// partner requests and signals for the computer partner's think, the voice
// stream's upkeep and the item voices, delayed partner messages, the pad's
// vibration and the camera callback.
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/sNoxVibration.h"
#include "game/interface/base/sMessage.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/pad/sNoxPad.h"
#include "game/view/camera/uCameraCtrl.h"

namespace player_partner {
// The partner request's delay and the cue wait word a request leaves in the
// computer partner's voice cue countdown (player parameters).
constexpr f32 kPartnerRequestDelay = 0.2f;
constexpr f32 kPartnerCueWait = 2.0f;
constexpr u8 kCueRequest = 1;
// For this long after a voice starts, updateVoice doesn't ask the sound system whether the stream
// still runs, so a zero state read that early can't end the record.
constexpr f32 kVoiceSureTime = 0.5f;
constexpr u32 kStopByRequest = 2;
constexpr s32 kOnlineMemberLimit = 3;
constexpr u32 kPartnerDeadBits = 0x2;
constexpr s32 kCameraCallbackPriority = 5;

// The voice of an item id (kind byte = bits 8-15); 0 none.
s32 itemVoice(s32 id) {
  // Both ends are inclusive and compared with the whole id, kind byte included: 258 is 0x102, so
  // kind 1. The ranges don't overlap, so their order is free.
  struct Row {
    s16 mFirst, mLast, mVoice;
  };
  static constexpr Row kKind1[] = {
      {258, 258, 82}, {272, 273, 82}, {286, 287, 82}, {297, 297, 82}, {259, 259, 86}, {265, 265, 86},
      {275, 275, 86}, {277, 277, 86}, {285, 285, 86}, {260, 260, 83}, {278, 279, 83}, {281, 281, 83},
      {261, 261, 84}, {284, 284, 84}, {288, 288, 84}, {262, 264, 31}, {266, 266, 31}, {267, 267, 85},
      {282, 283, 85}, {268, 268, 81}, {271, 271, 81}, {290, 290, 81}, {293, 295, 81}, {313, 315, 81},
      {269, 269, 87}, {309, 309, 87}, {312, 312, 87}, {310, 310, 89}, {316, 318, 89},
  };
  constexpr s32 kKindItem = 1, kKindAmmo = 2, kKindSupply = 3;
  constexpr s32 kVoiceAmmo = 29, kVoiceSupply = 30, kVoiceSupply772 = 90, kId772 = 772;
  switch ((id >> 8) & 0xff) {
    case kKindItem:
      for (const Row& r : kKind1)
        if (id >= r.mFirst && id <= r.mLast) return r.mVoice;
      // An id that falls in a gap of the table, such as 270, has no voice.
      return 0;
    case kKindAmmo:
      return kVoiceAmmo;
    case kKindSupply:
      return id == kId772 ? kVoiceSupply772 : kVoiceSupply;
    default:
      return 0;
  }
}

s32 cameraCallback(void* data, uCameraCtrl::CallbackRecord* record) {
  uPlayer* player = static_cast<uPlayer*>(data);
  ++player->mCameraCallback.mRuns;
  return 0;
}
}  // namespace player_partner

// ---- Partner requests

bool uPlayer::canCallPartner(s32 kind, cUnit* target) {
  if (target) {
    // A player must be ready for the call; any other pawn must have its
    // partner-use byte set (a waiting switch sets its own).
    const uPlayer* called = target->castTo<uPlayer>();
    const uPawn* pawn = target->castTo<uPawn>();
    // A target that is neither a player nor a pawn is refused here; a null target skips the test
    // and leaves the decision to the partner's state.
    if (called ? !called->mbCallReady : !pawn || !pawn->mbPartnerUse) return false;
  }
  dropStaleLinks();
  const uPlayer* partner = getPartner(1);
  // Asking again for the kind the partner already has is refused, as is asking while its queued
  // request or its voice cue is still counting down.
  return partner && partner->isComputerControlled() && partner->mPartnerRequestKind != kind &&
         !(partner->mQueuedRequestDelay > 0.0f) && !(partner->mVoiceCueTime > 0.0f);
}

// A missing or busy think leaves the current request untouched; otherwise kind and target are
// replaced together. A target that isn't a pawn is stored as null, with the kind still set.
void uPlayer::setPartnerRequest(s32 kind, cUnit* target) {
  cPlIntelNpcThink* think = getPartnerThink();
  if (!think || think->isBusy()) return;
  mPartnerRequestKind = kind;
  mpPartnerRequestTarget = target ? target->castTo<uPawn>() : nullptr;
  think->mbStayCoolOnArrive = think->mbArrivePending = 0;
  mPartnerRequestState = kPartnerRequestIdle;
}

// There is one slot: a second call before the delay runs out replaces the first request and starts
// the delay again.
void uPlayer::queuePartnerRequest(s32 kind, cUnit* target) {
  if (!getPartnerThink()) return;
  mQueuedRequestKind = kind;
  mpQueuedRequestTarget = target ? target->castTo<uPawn>() : nullptr;
  mQueuedRequestDelay = player_partner::kPartnerRequestDelay;
}

void uPlayer::updatePartnerRequest() {
  using namespace player_partner;
  if (!(mQueuedRequestDelay > 0.0f)) return;
  mQueuedRequestDelay -= getTimerStep();
  if (mQueuedRequestDelay > 0.0f) return;
  // Zero means nothing is queued, so clearing it here makes the request fire once.
  mQueuedRequestDelay = 0.0f;
  const cPlIntelNpcThink* think = getPartnerThink();
  // If the think is busy at this moment the request is dropped, not retried, yet the voice cue
  // below is still set.
  if (think && !think->isBusy()) setPartnerRequest(mQueuedRequestKind, mpQueuedRequestTarget.get());
  if (isComputerControlled()) setVoiceCue(kCueRequest, kPartnerCueWait);
}

// Runs on its own delay beside the queued request, so both can be pending at once. The game info
// word is set immediately, ahead of the delayed delivery.
void uPlayer::queuePartnerSignal(s32 signal) {
  if (!getPartnerThink()) return;
  mQueuedSignal = signal;
  mSignalDelay = player_partner::kPartnerRequestDelay;
  if (sInfoMan* info = sInfoMan::get()) info->setGameInfoWord(signal);
}

void uPlayer::updatePartnerSignal() {
  using namespace player_partner;
  if (!(mSignalDelay > 0.0f)) return;
  mSignalDelay -= getTimerStep();
  if (mSignalDelay > 0.0f) return;
  mSignalDelay = 0.0f;
  cPlIntelNpcThink* think = getPartnerThink();
  if (!think) return;
  if (isComputerControlled()) setVoiceCue(kCueRequest, kPartnerCueWait);
  // Unlike a queued request, the signal is handed over even when the think is busy.
  think->receiveSignal(mQueuedSignal);
}

// ---- Voices

void uPlayer::stopVoice() {
  ++mVoiceStopCount;
  cResource* stream = mVoiceStream.get();
  // The stream is stopped before the record is cleared, since the record's active flag decides
  // whether there is anything to stop. The flags below are reset either way.
  if (mVoiceRecord.mbActive && stream)
    if (sNoxSound* sound = sNoxSound::get())
      sound->stopStream(stream, mVoiceStreamCue, this, player_partner::kStopByRequest);
  mbVoiceBusy = 0;
  mbTalk = 0;
  mVoiceRecord = VoiceRecord{};
}

void uPlayer::updateVoice() {
  if (!mVoiceRecord.mbActive) return;
  if (sPlayer* players = sPlayer::get()) players->holdVoiceTimer();
  mVoiceRecord.mTime += getTimerStep();
  if (mVoiceRecord.mTime < player_partner::kVoiceSureTime) return;
  const sNoxSound* sound = sNoxSound::get();
  // A nonzero state keeps the voice alive until a later update. With no sound system the voice
  // counts as finished, so the busy and talk flags can't stay set.
  if (sound && sound->getRequestState(mVoiceStream.get(), mVoiceStreamCue) != 0) return;
  mbVoiceBusy = 0;
  mbTalk = 0;
  mVoiceRecord = VoiceRecord{};
  mVoiceRecord.mLastWord = 0;
}

void uPlayer::cueItemVoice(s32 id) {
  using namespace player_partner;
  mItemVoiceId = id;
  // Voice 0 is neither played nor sent; the partner's cue further down is set regardless of it.
  if (const s32 voice = itemVoice(id)) {
    if (sPlayer* players = sPlayer::get()) players->playVoiceLocked(this, voice, 0, 1);
    if (sNoxNetwork* network = sNoxNetwork::get()) network->sendVoice(this, voice, 0, 1);
  }
  dropStaleLinks();
  if (uPlayer* partner = getPartner(1); partner && partner->isComputerControlled())
    partner->setVoiceCue(kCueRequest, kPartnerCueWait);
}

// ---- Messages

bool uPlayer::requestNpcMessage(s32 table, s32 list, s32 msg0, s32 msg1, f32 time, u32 flags, f32 delay) {
  // The last message and its count are recorded before the control check, so they also cover calls
  // that return false.
  mLastNpcMessage[0] = table;
  mLastNpcMessage[1] = list;
  mLastNpcMessage[2] = msg0;
  mLastNpcMessage[3] = msg1;
  ++mNpcMessageCount;
  if (!isComputerControlled()) return false;
  if (delay != 0.0f) {
    // The delayed form keeps table and flags in 8 bits and list and messages in 16, so arguments
    // must fit those sizes. A new delayed message replaces a pending one.
    mNpcMessage = NpcMessage{1, delay, u8(table), s16(list), s16(msg0), s16(msg1), time, u8(flags)};
    return true;
  }
  openPlayerMessage(table, list, msg0, msg1, time, flags);
  return true;
}

void uPlayer::updateNpcMessage() {
  if (!mNpcMessage.mbPending) return;
  mNpcMessage.mDelay -= getTimerStep();
  if (mNpcMessage.mDelay > 0.0f) return;
  // Copied and cleared before opening, so a message queued while this one opens would not be wiped
  // afterwards.
  const NpcMessage m = mNpcMessage;
  mNpcMessage = NpcMessage{};
  openPlayerMessage(m.mTable, m.mList, m.mMessage0, m.mMessage1, m.mTime, m.mFlags);
}

// ---- Vibration

void uPlayer::requestVibration(s32 no, s32 partnerCheck) {
  using namespace player_partner;
  mVibrationNo = no;
  mVibrationOption = partnerCheck;
  // Counts every call, while mVibrationStarted counts those that pass all the checks below.
  ++mVibrationRequests;
  const sNoxPad* pads = sNoxPad::get();
  if (mControlKind != kControlPad || !pads || pads->getInputKind() != sNoxPad::kInputPad) return;
  if (partnerCheck) {
    const sNoxCamera* camera = sNoxCamera::get();
    const uPlayer* partner = getPartner(1);
    // With the check requested and a camera focus player set, either of the partner's two flag
    // words is enough to suppress the vibration.
    if (camera && camera->mFocusPlayer >= 0 && partner &&
        ((partner->mStatus & kPartnerDeadBits) || (partner->mPlFlag & kPartnerDeadBits)))
      return;
  }
  if (const sNoxNetwork* network = sNoxNetwork::get(); network && network->isSessionUp()) {
    s32 members = 0;
    for (u8 m = 0; m < sNoxNetwork::kMemberMax; ++m) members += network->isMemberPresent(m) ? 1 : 0;
    // Two members present still vibrate; a third stops it.
    if (members >= kOnlineMemberLimit) return;
  }
  sNoxVibration* vibration = sNoxVibration::get();
  if (!vibration || mPlayerNo > 3) return;
  // The second argument is a bit mask of players: player 2 gives 1 << 2 = 4.
  vibration->requestVibration(no, 1u << mPlayerNo);
  ++mVibrationStarted;
}

// ---- Camera callback

void uPlayer::setCameraCallback(s32 on, s32 a, const ZeVector3& posA, s32 b, const ZeVector3& posB) {
  uCameraCtrl* camera = getCameraCtrl();
  if (!camera) return;
  // Removing the old registration first keeps a player at one callback, however often this is
  // called. Any value of on other than 1 ends after the removal.
  if (mCameraCallback.mHandle) camera->removeCallback(mCameraCallback.mHandle);
  mCameraCallback.mHandle = 0;
  if (on != 1) return;
  mCameraCallback.mWord[0] = a;
  mCameraCallback.mWord[1] = b;
  mCameraCallback.mPos[0] = posA;
  mCameraCallback.mPos[1] = posB;
  // The words and positions are filled in before this, so they are ready when the callback first
  // runs. It receives this player as a raw pointer, so the registration must not outlive the
  // player.
  mCameraCallback.mHandle =
      camera->addCallback(&player_partner::cameraCallback, this, player_partner::kCameraCallbackPriority);
}
