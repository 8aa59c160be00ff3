// Sound system: the voice records, their slots (start, stop, pause, resume,
// publishing to the mix record, tick) and the per-voice frame update.
#include <algorithm>

#include "resource/cResource.h"
#include "sound/sSoundN.h"
#include "sound/sSoundNSeChain.h"
#include "sound/sSoundNStreamPlay.h"

// --- Voice -------------------------------------------------------------------

void sSoundN::Voice::init() {
  mPlayState.store(kPlayIdle);
  mPending.store(kPendingNone);
  mpRequest.store(nullptr);
  mEntryNo = -1;
  mPostedNo.store(-1);
  mOwner.store(kAnyOwner);
  mGlobal = 0;
  mID1 = mID2 = mID3 = -1;
  mPriority = mPrioMode = mLimit = 0;
  // The highest serial makes a voice without a real start look newest, so it loses no tie in
  // findWeakestStreamVoice.
  mSerial = ~0u;
  mCategory = kCategorySe;
  std::fill(std::begin(mPosition), std::end(mPosition), 0.0f);
  mJointUnit.clear();
  mJoint = -1;
  mVolume = 0;
  mPan = -1;
  mPitch = 0;
  mEffectSend = mLfeSend = 0;
  mEffectSendGain = 0.0f;
  mCenterVolume = 127;
  mVolumeCurveID = mEffectCurveID = mLfeCurveID = mDirectionalCurveID = -1;
  mEqNo = mEqEffectNo = -1;
  mEffectNo = 0;
  mListenerMask = 0;
  mBookingTimer = 0.0f;
  mDelayTimer.store(0.0f);
  mLink = -1;
  std::fill(std::begin(mDistances), std::end(mDistances), 0.0f);
  std::fill(std::begin(mAngles), std::end(mAngles), 0);
  mPreviousDistance = 0.0f;
  mPauseFlags = 0;
  mPositionMode = 0;
  std::fill(std::begin(mGains), std::end(mGains), 0.0f);
  std::fill(std::begin(mListenerVolumes), std::end(mListenerVolumes), 1.0f);
  for (auto& row : mChannelVolumes) std::fill(std::begin(row), std::end(row), 1.0f);
  mpCallback = nullptr;
  mCallbackData = 0;
  mbFollowPosition = 1;
  // Starts dirty so that the first update works out the 3D values even for a voice that does not
  // follow its position.
  mb3DDirty = 1;
  mCallbackFlags[0] = mCallbackFlags[1] = 0;
  mpSpeakerSet = nullptr;
  mFadeLevel = 1.0f;
  mFastFade = kFadeNone;
}

// Live means playing or about to play. A voice with a pending stop no longer counts by its state,
// while an idle one counts if a start is pending or its delay is still running.
bool sSoundN::Voice::isLive() const {
  const u32 state = mPlayState.load(std::memory_order_relaxed);
  const u32 pending = mPending.load(std::memory_order_relaxed);
  return (state != kPlayIdle && pending != kPendingStop) || pending == kPendingStart ||
         pending == kPendingStartPaused || mDelayTimer.load(std::memory_order_relaxed) > 0.0f;
}

// Null, kAny and kAnyOwner each match everything, so a caller can narrow by just one key.
bool sSoundN::Voice::keyMatches(const cResource* request, s32 requestNo, OwnerKey owner) const {
  return (!request || request == mpRequest.load(std::memory_order_relaxed)) &&
         (requestNo == kAny || requestNo == mPostedNo.load(std::memory_order_relaxed)) &&
         (owner == kAnyOwner || owner == mOwner.load(std::memory_order_relaxed));
}

bool sSoundN::Voice::groupMatches(const cResource* request, s32 global, s32 id1, s32 id2, s32 id3,
                                  OwnerKey owner) const {
  // Two requests marked global share one group across tables: a global query from one table also
  // matches a global voice started from another. The ids and the owner must still match.
  const bool requestMatches = !request || request == mpRequest.load() || (global == 1 && mGlobal == 1);
  return requestMatches && (id1 == -1 || id1 == mID1) && (id2 == -1 || id2 == mID2) &&
         (id3 == -1 || id3 == mID3) && (owner == kAnyOwner || owner == mOwner.load());
}

sSoundN::MixParam& sSoundN::Voice::mixParam() {
  if (mKind == 2) return mpSound->mMixParams[kMovieMixParam];
  // The mix records hold the SE voices first and the stream voices after them, so stream voice 3
  // uses record kSeVoiceMax + 3. mixStreamVoices indexes the same way.
  return mpSound->mMixParams[mKind == 0 ? mNumber : kSeVoiceMax + mNumber];
}

void sSoundN::Voice::startPlaying() {
  const u32 state = mPlayState.load();
  if (state == kPlayPaused) {
    resume();
    return;
  }
  if (state != kPlayIdle) return;
  mPlayState.store(kPlayPlaying);
  {
    // The stream voice's start already holds this lock and publishGains takes it again, so it has
    // to be re-entrant. Gains and pitch go out before state 1 under one hold, and the mixer cannot
    // play the voice with old values.
    SoundLock mix(mpSound->mMixLock, kRankMix);
    publishGains();
    publishPitch();
    mixParam().mState = 1;
  }
  // A voice started with pause flags set is paused at once. It must be in kPlayPlaying by now, or
  // pausePlaying would return without doing anything.
  if (mPauseFlags) pause();
}

void sSoundN::Voice::stopPlaying(u32 fadingState) {
  if (mFastFade == kFadeRunning) {  // the fade goes on; its end stops the voice
    mPlayState.store(fadingState);
    return;
  }
  // The mixer is told to leave the voice before its resources go, since it would otherwise read a
  // sample or decoder being released.
  writeMixState(0);
  releaseResources();
  const u32 number = mNumber;
  init();
  mNumber = number;
}

void sSoundN::Voice::pausePlaying() {
  // The voice stays audible while the fade runs. stepFastFade sees kPlayPaused at the end and
  // posts a pause, which comes back here with kFadeFinished and reaches the mix record.
  if (mFastFade == kFadeRunning) {
    mPlayState.store(kPlayPaused);
    return;
  }
  if (mPlayState.load() != kPlayPlaying && mFastFade != kFadeFinished) return;
  mPlayState.store(kPlayPaused);
  writeMixState(2);
  mFadeLevel = 1.0f;
  mFastFade = kFadeNone;
}

void sSoundN::Voice::resumePlaying() {
  mPlayState.store(kPlayPlaying);
  // During a running fade the mix record was never switched off, so ending the fade is enough.
  if (mFastFade != kFadeRunning) {
    SoundLock mix(mpSound->mMixLock, kRankMix);
    publishGains();
    publishPitch();
    mixParam().mState = 1;
  }
  mFadeLevel = 1.0f;
  mFastFade = kFadeNone;
}

void sSoundN::Voice::writeMixState(s32 state) {
  SoundLock mix(mpSound->mMixLock, kRankMix);
  mixParam().mState = state;
}

void sSoundN::Voice::stepFastFade(f32 dt) {
  if (mFastFade != kFadeRunning) return;
  const u32 fadeMs = mpSound->mFastFadeTime;
  // The level falls by dt / fadeMs each update: 20 over 80 takes off 0.25, so the fade ends on the
  // fourth step. A fade time of 0 ends it on the first.
  mFadeLevel = fadeMs ? mFadeLevel - dt / f32(fadeMs) : 0.0f;
  if (mFadeLevel > 0.0f) return;
  const u32 pending = mPending.load();
  // A pending stop wins. Otherwise the fade ends in a pause if the voice was paused or is about to
  // be, and in a stop in every other case.
  if (pending == kPendingStop || (mPlayState.load() != kPlayPaused && pending != kPendingPause))
    mPending.store(kPendingStop);
  else
    mPending.store(kPendingPause);
  mFastFade = kFadeFinished;
  mFadeLevel = 0.0f;
}

// --- SE voice ------------------------------------------------------------------

sSoundN::SeVoice::~SeVoice() {
  releaseResources();
  delete mpChain;
}

u32 sSoundN::Voice::stepDelayAndPending(f32 dt) {
  const f32 delay = mDelayTimer.load();
  // The delay stands still while any pause flag is set. With 30 left and a step of 16, the first
  // tick leaves 14 and the second starts the voice.
  if (delay > 0.0f && mPauseFlags == 0) {
    if (delay - dt <= 0.0f) {
      mDelayTimer.store(0.0f);
      start();
    } else {
      mDelayTimer.store(delay - dt);
    }
  }
  // The exchange takes the request and clears it in one step, so one posted from another thread at
  // that moment is neither lost nor run twice.
  const u32 pending = mPending.exchange(kPendingNone);
  switch (pending) {
    case kPendingStart:
      start();
      break;
    case kPendingStop:
      stop();
      break;
    case kPendingPause:
      pause();
      break;
    case kPendingResume:
      resume();
      break;
    default:
      // Requests not handled here go back to the caller; StreamVoice::tick uses this for
      // kPendingStartPaused.
      return pending;
  }
  return kPendingNone;
}

void sSoundN::SeVoice::init() {
  Voice::init();
  // tick treats a null source as ended.
  mpSource = nullptr;
  mProgramNo = mSplitNo = 0;
  mFlangingTimer = 0.0f;
  mEnvelope = 0;
  mEnvelopeLevel = mEnvelopeStep = 0.0f;
  mRateOffset = 0;
}

void sSoundN::SeVoice::holdResources(cResource* request, cResource* package) {
  releaseResources();
  mpRequestRef = request;
  mpPackage = package;
  if (request) request->addRef();
  if (package) package->addRef();
  mpRequest.store(request);
}

void sSoundN::SeVoice::start() { startPlaying(); }

void sSoundN::SeVoice::stop() { stopPlaying(kPlayIdle); }

void sSoundN::SeVoice::pause() { pausePlaying(); }

void sSoundN::SeVoice::resume() {
  if (mPlayState.load() != kPlayPaused) return;
  resumePlaying();
}

void sSoundN::Voice::writeGainsToMixer() {
  SoundLock mix(mpSound->mMixLock, kRankMix);
  MixParam& param = mixParam();
  // With a speaker set each source channel has its own row of kChannelMax gains and its own send,
  // so channel 2 begins at 2 * kChannelMax. Without one, a single row and the first send serve the
  // whole voice.
  if (mpSpeakerSet) {
    for (u32 c = 0; c < mChannelCount && c < kChannelMax; ++c) {
      std::copy(std::begin(mChannelGains[c]), std::end(mChannelGains[c]), param.mGains + c * kChannelMax);
      param.mSends[c] = mChannelSends[c];
    }
  } else {
    std::copy(std::begin(mGains), std::end(mGains), param.mGains);
    param.mSends[0] = mEffectSendGain;
  }
}

void sSoundN::SeVoice::publishGains() { writeGainsToMixer(); }

void sSoundN::SeVoice::publishPitch() {
  SoundLock mix(mpSound->mMixLock, kRankMix);
  mixParam().mPitch = mRateOffset + mDopplerShift + mPitch;
}

void sSoundN::SeVoice::releaseResources() {
  {
    // The sample lives in the package: the chain lets go of it first.
    SoundLock mix(mpSound->mMixLock, kRankMix);
    mpChain->setSample(nullptr);
  }
  if (mpRequestRef) mpRequestRef->release();
  if (mpPackage) mpPackage->release();
  mpRequestRef = nullptr;
  mpPackage = nullptr;
}

void sSoundN::SeVoice::tick() {
  const f32 dt = mpSound->mFrameTime;
  if (mPlayState.load() == kPlayPlaying || mFastFade == kFadeRunning) {
    mBookingTimer = std::max(mBookingTimer - dt, 0.0f);
    mFlangingTimer = std::max(mFlangingTimer - dt, 0.0f);
    // Without a sample reader the voice has nothing left to play.
    bool ended;
    {
      SoundLock mix(mpSound->mMixLock, kRankMix);  // the mixer writes the source's end
      ended = !mpSource || mpChain->mSource.mEnded;
    }
    // The booking and flanging timers keep the voice occupied after its sample has ended. A stop
    // posted here is carried out by stepDelayAndPending in this same tick.
    if (ended && mBookingTimer == 0.0f && mFlangingTimer == 0.0f) mPending.store(kPendingStop);
    publishGains();
    publishPitch();
  }
  stepDelayAndPending(dt);
}

f32 sSoundN::SeVoice::getGain() {
  const f32 master = mCategory < kCategoryNum ? f32(mpSound->mMasterVol[mCategory]) : 0.0f;
  return mEnvelopeLevel * (master / 127.0f) * (f32(mVolume) / 127.0f);
}

void sSoundN::SeVoice::stepEnvelope(f32 dt) {
  // The sustain level is stored as an offset from full: -40 gives 0.6 and -100 gives 0.
  const f32 sustain = f32(mSustainLevel + 100) * 0.01f;
  // The cases fall through so that a finished stage starts the next one within the same update.
  // With no attack time the level starts at 1 and goes straight on to the decay.
  switch (mEnvelope) {
    case kEnvelopeStart:
      if (mAttackTime == 0.0f) {
        mEnvelopeLevel = 1.0f;
        mEnvelopeStep = 1.0f;
      } else {
        mEnvelopeLevel = 0.0f;
        mEnvelopeStep = 1.0f / mAttackTime;
      }
      mEnvelope = kEnvelopeAttack;
      [[fallthrough]];
    case kEnvelopeAttack:
      mEnvelopeLevel += mEnvelopeStep * dt;
      if (mEnvelopeLevel < 1.0f) break;
      mEnvelope = kEnvelopeDecayStart;
      [[fallthrough]];
    case kEnvelopeDecayStart:
      mEnvelopeLevel = 1.0f;
      // The decay time is that of a full fall from 1 to 0, so reaching a sustain of 0.6 takes only
      // 0.4 of it.
      mEnvelopeStep = mDecayTime == 0.0f ? 1.0f : 1.0f / mDecayTime;
      mEnvelope = kEnvelopeDecay;
      [[fallthrough]];
    case kEnvelopeDecay:
      mEnvelopeLevel -= mEnvelopeStep * dt;
      if (mEnvelopeLevel >= sustain) break;
      mEnvelope = kEnvelopeSustainStart;
      [[fallthrough]];
    case kEnvelopeSustainStart:
      mEnvelopeLevel = sustain;
      // The sign of the time picks the direction. With a sustain of 0.6, a time of 0 holds it,
      // -300 gives -0.002 per unit down to silence, and 200 gives 0.002 per unit up to full level.
      if (mSustainTime == 0.0f)
        mEnvelopeStep = 0.0f;
      else if (mSustainTime < 0.0f)
        mEnvelopeStep = sustain / mSustainTime;
      else
        mEnvelopeStep = (1.0f - sustain) / mSustainTime;
      mEnvelope = kEnvelopeSustain;
      [[fallthrough]];
    case kEnvelopeSustain:
      mEnvelopeLevel += mEnvelopeStep * dt;
      break;
    case kEnvelopeRelease:
      if (mReleaseTime == 0.0f) {
        mEnvelopeLevel = 0.0f;
        mEnvelopeStep = 0.0f;
      } else {
        // The step is taken from the current level, so a release lasts the full time wherever it
        // begins.
        mEnvelopeStep = mEnvelopeLevel / mReleaseTime;
      }
      mEnvelope = kEnvelopeReleasing;
      break;
    case kEnvelopeReleasing:
      mEnvelopeLevel -= mEnvelopeStep * dt;
      break;
    default:
      return;
  }
  // Attack begins at level 0, so reaching zero ends the voice only in the sustain and release
  // stages.
  if (mEnvelope != kEnvelopeSustain && mEnvelope != kEnvelopeReleasing) return;
  if (mEnvelopeLevel <= 0.0f) {
    mPending.store(kPendingStop);
    // Marks the fade as finished so that stopPlaying does not put the stop off for a fade still
    // running.
    mFastFade = kFadeFinished;
    mEnvelopeLevel = 0.0f;
  } else {
    mEnvelopeLevel = std::min(mEnvelopeLevel, 1.0f);
  }
}

// The per-voice update, one job per SE voice.
void sSoundN::updateSeVoice(SeVoice& voice) {
  if (voice.mb3DDirty) updateVoice3D(voice);
  if (voice.mPlayState.load() == kPlayPlaying) voice.stepEnvelope(mFrameTime);
  updateVoiceGains(voice, voice.mFadeLevel * voice.mEnvelopeLevel);
  voice.stepFastFade(mFrameTime);
  // A voice that follows its position stays dirty and is worked out again on every update; the
  // others only once.
  if (!voice.mbFollowPosition) voice.mb3DDirty = 0;
}

// The per-voice update of a stream voice, on the frame thread.
void sSoundN::updateStreamVoice(StreamVoice& voice) {
  if (voice.mb3DDirty) updateVoice3D(voice);
  // The volume ramp moves only while the voice plays, so a wait for a delay or a pause does not
  // use it up.
  if (voice.mPlayState.load() == kPlayPlaying) updateStreamRamp(voice);
  updateVoiceGains(voice, voice.mFadeLevel);
  // Runs after the gains, so a step of the fade is heard from the next update on.
  voice.stepFastFade(mFrameTime);
  if (!voice.mbFollowPosition) voice.mb3DDirty = 0;
}

// --- Stream voice ----------------------------------------------------------------

sSoundN::StreamVoice::~StreamVoice() {
  releaseResources();
  delete mpPlay;
}

void sSoundN::StreamVoice::init() {
  Voice::init();
  mKind = 1;
  mRampState = 0;
  mRampTarget = 0;
  mRampLevel = mRampStep = 0.0f;
  mRampTime = 0;
  // Left set from an earlier use, it would end the wait for the first block before the new stream
  // had any data.
  mbFirstBlock.store(false);
}

void sSoundN::StreamVoice::start() {
  // Mix lock first: one lock order everywhere (mix, stream, stream voice).
  SoundLock mix(mpSound->mMixLock, kRankMix);
  SoundLock voices(mpSound->mStreamVoiceLock, kRankStreamVoice);
  startPlaying();
}

void sSoundN::StreamVoice::stop() {
  // Mix lock first: one lock order everywhere (mix, stream, stream voice).
  SoundLock mix(mpSound->mMixLock, kRankMix);
  SoundLock voices(mpSound->mStreamVoiceLock, kRankStreamVoice);
  // During a fade the state becomes kPlayStopping instead of idle, so startStream does not take
  // the voice as free while it is still heard.
  stopPlaying(kPlayStopping);
}

void sSoundN::StreamVoice::pause() {
  // Mix lock first: one lock order everywhere (mix, stream, stream voice).
  SoundLock mix(mpSound->mMixLock, kRankMix);
  SoundLock voices(mpSound->mStreamVoiceLock, kRankStreamVoice);
  pausePlaying();
}

void sSoundN::StreamVoice::resume() {
  // Mix lock first: one lock order everywhere (mix, stream, stream voice).
  SoundLock mix(mpSound->mMixLock, kRankMix);
  SoundLock voices(mpSound->mStreamVoiceLock, kRankStreamVoice);
  const u32 state = mPlayState.load();
  // A resume may arrive before the first block is decoded. Its pending request has already been
  // consumed, so refusing it in that state would lose it.
  if (state != kPlayPaused && state != kPlayWaitFirstBlock) return;
  resumePlaying();
}

void sSoundN::StreamVoice::publishGains() { writeGainsToMixer(); }

void sSoundN::StreamVoice::publishPitch() {
  SoundLock mix(mpSound->mMixLock, kRankMix);
  mixParam().mPitch = mDopplerShift + mPitch;
}

void sSoundN::StreamVoice::releaseResources() {
  // The stream was reached through the request table, so the decoder is closed before the table's
  // reference is dropped.
  mpPlay->close();
  if (mpRequestRef) mpRequestRef->release();
  mpRequestRef = nullptr;
}

void sSoundN::StreamVoice::tick() {
  const f32 dt = mpSound->mFrameTime;
  if (mPlayState.load() == kPlayPlaying || mFastFade == kFadeRunning) {
    mBookingTimer = std::max(mBookingTimer - dt, 0.0f);
    // The stream ends once its last frame was mixed (or a failed read
    // silenced it) and its booking time is spent.
    bool ended;
    {
      // The mixer and the streaming thread write these under these locks.
      SoundLock mix(mpSound->mMixLock, kRankMix);
      SoundLock voices(mpSound->mStreamVoiceLock, kRankStreamVoice);
      ended = !mpPlay->mbOpen || mpPlay->mbFailed || mpPlay->mSource.mEnded;
    }
    if (ended && mBookingTimer == 0.0f) mPending.store(kPendingStop);
    publishGains();
    publishPitch();
  }
  // Checked before the pending requests, so a voice started paused spends at least one tick
  // waiting. The stream lock keeps the state from changing in the middle of a fillStreams pass.
  if (mPlayState.load() == kPlayWaitFirstBlock && mbFirstBlock.load()) {
    SoundLock stream(mpSound->mStreamLock, kRankStream);
    mPlayState.store(kPlayPaused);
  }
  switch (stepDelayAndPending(dt)) {
    case kPendingStartPaused: {
      // Mix lock first: one lock order everywhere (mix, stream, stream voice).
      SoundLock mix(mpSound->mMixLock, kRankMix);
      SoundLock voices(mpSound->mStreamVoiceLock, kRankStreamVoice);
      // The request has already been taken from mPending, so for a voice that is not idle it is
      // simply dropped.
      if (mPlayState.load() != kPlayIdle) break;
      mPlayState.store(kPlayWaitFirstBlock);
      publishGains();
      publishPitch();
      writeMixState(s32(kPlayWaitFirstBlock));
      break;
    }
    default:
      break;
  }
}

f32 sSoundN::StreamVoice::getGain() {
  // 127 is full level for both factors: a master of 127 and a volume of 64 give about 0.5. A
  // category outside the table is silent.
  const f32 master = mCategory < kCategoryNum ? f32(mpSound->mMasterVol[mCategory]) : 0.0f;
  return (master / 127.0f) * (f32(mVolume) / 127.0f);
}

void sSoundN::stopStreamVoiceNow(StreamVoice& voice) {
  SoundLock mix(mMixLock, kRankMix);
  SoundLock voices(mStreamVoiceLock, kRankStreamVoice);
  // With a fade running, stopPlaying would only note the state and return. Clearing it first means
  // the voice is idle and its decoder closed when this returns, which startStream relies on.
  voice.mFastFade = kFadeNone;
  voice.stop();
}
