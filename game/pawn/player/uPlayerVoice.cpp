// The player's voices and their record, the voice cues and the partner's
// answer hold, the player messages and the face layer that moves while the
// player talks.
#include "game/flow/manager/sPlayer.h"
#include "game/view/sound/sNoxSound.h"
#include "game/interface/base/sMessage.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"

namespace player_voice {
constexpr s32 kSeVoiceStart = 700, kSeVoiceEnd = 701;
constexpr f32 kVoiceSureTime = 0.5f;  // a voice counts as playing this long whatever its sound does
constexpr u8 kCueNone = 10, kCueFromPartner = 3, kCueOwn = 4;
constexpr u8 kResponseFromPartner = 1, kResponseOwn = 2;
constexpr f32 kCueTime = 3.0f;
// endHoldState and clearHold set the count back to zero, and until then isCueBusy reports the
// player as busy.
constexpr s32 kHoldCount = 2;
constexpr f32 kHoldDefaultTime = 0.3f;
constexpr u32 kPlayerNumberB = 1;  // the player number that reads messageB
// The face layer: list 4 of the motion numbers.
constexpr u32 kFaceList = 0x400, kNoFace = 0xffff;
constexpr s32 kPostureArmedA = 6, kPostureArmedB = 7;
constexpr s32 kTalkPlain = 8, kTalkArmed = 11;
constexpr u32 kTalkPlainPair[2] = {0x408, 0x409}, kTalkArmedPair[2] = {0x40b, 0x40c};
constexpr f32 kBlend = 10.0f, kBlendSlow = 20.0f;
constexpr s32 kActionRelax = 1;
constexpr u32 kFaceHigh = 13, kFaceLow = 2;

f32 stepDown(f32 value, f32 dt) { return value > dt ? value - dt : 0.0f; }
}  // namespace player_voice

// ---- Sounds by view

void uPlayer::playSeAtByView(s32 a, s32 b, s32 c, const ZeVector3& pos) {
  const s32 entries[3] = {a, b, c};
  // The chosen entry is kept in mSeByViewLast even when there is no sound manager to play it.
  mSeByViewLast = uWeapon::getSeByView(this, entries);
  const f32 at[3] = {pos.x, pos.y, pos.z};
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeAt(mSoundResource.get(), mSeByViewLast, this, at);
}

// ---- Voices

void uPlayer::playVoice(s32 voice, s32 priority, s32 flags, s32 send) {
  // The request is stored and counted before anything can return, so a repeat of the same voice
  // still shows as a new count.
  mPlayVoice = {voice, priority, flags, send};
  ++mPlayVoiceCount;
  {
    // The inner block keeps the players' lock just for the partner's cue; it is released before
    // the network send below. Without a player manager the cue still runs, under an empty lock.
    sPlayer* players = sPlayer::get();
    cSystem::Lock guard = players ? players->lock() : cSystem::Lock();
    speakCueToPartner(voice, priority, u32(flags));
  }
  // A zero send keeps the voice local, and a player driven from the network does not send its
  // voices out again.
  if (!send || isNetworkControlled()) return;
  if (sNoxNetwork* network = sNoxNetwork::get()) network->sendVoice(this, voice, priority, flags);
}

void uPlayer::playVoiceStream(s32 cue, u32 flags, bool far) {
  // Stored before the early return because isVoicePlaying later asks for the state of this cue.
  mVoiceStreamCue = cue;
  sNoxSound* sound = sNoxSound::get();
  cResource* stream = mVoiceStream.get();
  // A player without a voice stream says nothing.
  if (!sound || !stream) return;
  // far wins over flag 0x2: with both set, the stream plays at the player's position and not on
  // the joint.
  if (far) {
    const f32 at[3] = {mPos.x, mPos.y, mPos.z};
    sound->playStreamAt(stream, cue, this, at);
  } else if (flags & 0x2) {
    sound->playStreamOnJoint(stream, cue, this, this, 0);
  } else {
    sound->playStream(stream, cue, this);
  }
}

// Only on == 1 starts a voice; any other value ends it, and then just flags is read. The end sound
// depends on the flags passed in that call, not on those kept in the record, so the caller must
// pass the bit again.
void uPlayer::setVoiceState(s32 on, const void* owner, s32 voice, const void* data, s32 priority, s32 value,
                            u32 flags) {
  using namespace player_voice;
  sNoxSound* sound = sNoxSound::get();
  if (on == 1) {
    if ((flags & kVoiceFlagSystemSe) && sound) sound->playSystemSe(kSeVoiceStart, this);
    // Clearing the whole record first keeps values of the previous voice from surviving in it.
    mVoiceRecord = VoiceRecord{};
    mVoiceRecord.mpOwner = owner;
    mVoiceRecord.mVoice = voice;
    mVoiceRecord.mpData = data;
    mVoiceRecord.mPriority = priority;
    mVoiceRecord.mValue = value;
    mVoiceRecord.mFlags = flags;
    mVoiceRecord.mbActive = 1;
    mVoiceRecord.mTime = 0.0f;
    // stepFaceLayer reads this flag to start and stop the talking face.
    mbTalk = 1;
    return;
  }
  mbTalk = 0;
  if ((flags & kVoiceFlagSystemSe) && sound) sound->playSystemSe(kSeVoiceEnd, this);
  mVoiceRecord = VoiceRecord{};
}

bool uPlayer::isVoicePlaying(s32 voice) const {
  if (!mVoiceRecord.mbActive || mVoiceRecord.mVoice != voice) return false;
  // At 0.2 s the answer is yes without asking the sound manager; from 0.5 s on, the state of the
  // stream's last cue decides.
  if (mVoiceRecord.mTime < player_voice::kVoiceSureTime) return true;
  const sNoxSound* sound = sNoxSound::get();
  return sound && sound->getRequestState(mVoiceStream.get(), mVoiceStreamCue) != 0;
}

// Against an active voice of priority 5, another voice starts with 5 but not with 4. The same
// voice may restart at any priority.
bool uPlayer::canStartVoice(s32 voice, s32 priority) const {
  return !mVoiceRecord.mbActive || mVoiceRecord.mVoice == voice || priority >= mVoiceRecord.mPriority;
}

// ---- Cues and holds

void uPlayer::setVoiceCue(u8 kind, f32 countdown) {
  mVoiceCueKind = kind;
  mVoiceCueTime = countdown;
  mCueThirdTime = 0.0f;
}

void uPlayer::resetVoiceCue() {
  // "No cue" is the value 10, not zero. The response and the third timer are left as they are.
  mVoiceCueKind = player_voice::kCueNone;
  mVoiceCueTime = 0.0f;
}

void uPlayer::setResponse(u8 kind, f32 time) {
  mSubCueKind = kind;
  mSubCueTime = time;
}

// The kind stays set after its time has run out, so both tests are needed.
bool uPlayer::isResponse(s32 n) const { return mSubCueKind == n && mSubCueTime > 0.0f; }

void uPlayer::startHold() {
  // For a player that is not computer controlled this does nothing, so endHoldState later returns
  // false for it.
  if (!isComputerControlled()) return;
  mbHold = 1;
  mHoldCount = player_voice::kHoldCount;
}

void uPlayer::clearHold() {
  mbHold = 0;
  mHoldCount = 0;
}

// Turns a hold into a cue and a response. From the partner these are kinds 3 and 1, otherwise 4
// and 2; the cue lasts 3 s and the response the given time, with 0 standing for 0.3 s. The hold is
// cleared here, so a second call returns false and leaves the timers alone.
bool uPlayer::endHoldState(s32 fromPartner, f32 time) {
  using namespace player_voice;
  if (!mbHold) return false;
  if (time == 0.0f) time = kHoldDefaultTime;
  clearHold();
  mCueThirdTime = 0.0f;
  mSubCueTime = time;
  mVoiceCueTime = kCueTime;
  mVoiceCueKind = fromPartner ? kCueFromPartner : kCueOwn;
  mSubCueKind = fromPartner ? kResponseFromPartner : kResponseOwn;
  return true;
}

bool uPlayer::isCueBusy() const { return mEmotionTimer > 0.0f || mHoldCount > 0; }

void uPlayer::stepCueTimers() { stepCueTimers(getTimerStep()); }

void uPlayer::stepCueTimers(f32 dt) {
  using player_voice::stepDown;
  mVoiceCueTime = stepDown(mVoiceCueTime, dt);
  mSubCueTime = stepDown(mSubCueTime, dt);
  mCueThirdTime = stepDown(mCueThirdTime, dt);
}

// ---- Messages

void uPlayer::openPlayerMessage(s32 table, s32 list, s32 messageA, s32 messageB, f32 time, u32 flags) {
  // Player number 1 gets messageB, any other number messageA.
  const s32 message = mPlayerNo == player_voice::kPlayerNumberB ? messageB : messageA;
  mLastPlayerMessage = message;
  if (sMessage* messages = sMessage::get())
    messages->openMessage(u32(table), u32(list), u32(message), time, flags, 1);
}

// ---- Face layer

u32 uPlayer::getIdleFaceMotion(s32 posture) const {
  using namespace player_voice;
  // The posture doubles as the face number, except for posture 0 on a computer-controlled player
  // in action 1, where the partner's evaluation picks 13, 2 or 0. A posture of -1 masks to 0xffff,
  // which is kNoFace.
  if (posture == 0 && isComputerControlled() && mActionNo == kActionRelax) {
    if (isPartnerEvaluationHigh()) return kFaceHigh;
    if (isPartnerEvaluationLow()) return kFaceLow;
    return 0;
  }
  return u32(posture) & kNoFace;
}

bool uPlayer::isSlowFaceBlend() const {
  // Holds exactly when getIdleFaceMotion(0) returns kFaceLow, so the two conditions must change
  // together.
  return mIdlePosture == 0 && isComputerControlled() && mActionNo == player_voice::kActionRelax &&
         isPartnerEvaluationLow() && !isPartnerEvaluationHigh();
}

// Stage 0 shows the idle face, stage 1 a talking face, and stage 2 waits while the player talks in
// a posture that has no talking face.
void uPlayer::stepFaceLayer() {
  using namespace player_voice;
  const s32 posture = mIdlePosture;
  const bool talking = mbTalk == 1;
  const bool odd = (mPawnCounter & 1) != 0;
  const bool armed = posture == kPostureArmedA || posture == kPostureArmedB;
  Motion& layer = mMotion[kLayerPosture];
  const f32 idleBlend = isSlowFaceBlend() ? kBlendSlow : kBlend;
  const auto play = [&](u32 no, f32 blend) { playLayerMotion(kLayerPosture, no, blend, 0.0f, 1.0f, 0); };
  switch (mFaceStage) {
    case 0: {
      if (talking && (posture == 0 || armed)) {
        // 8 and 11 pass through getIdleFaceMotion unchanged, giving 0x408 or 0x40b, the first
        // motion of each pair.
        play(kFaceList | getIdleFaceMotion(posture == 0 ? kTalkPlain : kTalkArmed), kBlend);
        mFaceStage = 1;
        return;
      }
      const u32 idle = getIdleFaceMotion(posture);
      // Without the second test the idle motion would restart on each step.
      if (idle == kNoFace || layer.mMotionNo == (kFaceList | idle)) return;
      play(kFaceList | idle, idleBlend);
      return;
    }
    case 1: {
      if (!talking) {
        // Other postures get their idle face from stage 0 on the next step.
        if (posture == 0) play(kFaceList | getIdleFaceMotion(0), idleBlend);
        mFaceStage = 0;
        return;
      }
      if (posture != 0 && !armed) {
        mFaceStage = 2;
        return;
      }
      const u32* pair = posture == 0 ? kTalkPlainPair : kTalkArmedPair;
      const bool stopped = (layer.mState & Motion::kStateReachedEnd) != 0;
      // A talking motion runs to its end unless a posture change calls for the other pair.
      if (!stopped && (layer.mMotionNo == pair[0] || layer.mMotionNo == pair[1])) return;
      // The counter's parity picks the next motion: for posture 0, odd gives 0x408 and even 0x409.
      play(odd ? pair[0] : pair[1], kBlend);
      return;
    }
    default:
      if (!talking) {
        mFaceStage = 0;
      } else if (posture == 0) {
        play(odd ? kTalkPlainPair[0] : kTalkPlainPair[1], kBlend);
        mFaceStage = 1;
      }
      return;
  }
}
