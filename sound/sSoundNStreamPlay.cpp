// Stream playback: starting a stream request on a stream voice, the streaming
// thread's refill of the voices' rings, and the mixer's pull of the stream
// voices. The streaming thread decodes half a second at a time into the half
// of a ring the mixer is not reading.
#include "sound/sSoundNStreamPlay.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vorbis/vorbisfile.h>

#include "resource/cResource.h"
#include "sound/sSoundNPlacement.h"

namespace {
constexpr std::align_val_t kStreamBufferAlign{32};
// One allocation serves all channels: first kChannelMax source buffers of kSourceFloats each, then
// kChannelMax chain buffers of one block each. The constructor's offsets rely on this order.
constexpr u32 kStreamAreaFloats = sSoundN::kChannelMax * (sSoundN::StreamPlayback::kSourceFloats + sSoundN::kBlockFrames);
}  // namespace

// --- Playback state -----------------------------------------------------------

sSoundN::StreamPlayback::StreamPlayback() : mpFile(new OggVorbis_File{}), mChain(&mSource) {
  mpBufferArea = new (kStreamBufferAlign) f32[kStreamAreaFloats]();
  for (u32 c = 0; c < kChannelMax; ++c) {
    mSourceBuffers[c] = {mpBufferArea + c * kSourceFloats, kSourceFloats * u32(sizeof(f32))};
    mChainBuffers[c] = {mpBufferArea + kChannelMax * kSourceFloats + c * kBlockFrames,
                        kBlockFrames * u32(sizeof(f32))};
  }
  // The units are wired once; open later rewrites mRings and mShape in place and resets the units
  // without wiring them again.
  mSource.setBuffer(mSourceBuffers);
  mSource.setRings(mRings);
  mSource.setStream(&mShape);
  mChain.setBuffer(mChainBuffers);
}

sSoundN::StreamPlayback::~StreamPlayback() {
  // ov_clear needs the OggVorbis_File, so the decoder is closed before the struct is freed. The
  // buffer area came from an aligned new and has to go back through the delete that takes the same
  // alignment.
  close();
  delete mpFile;
  ::operator delete[](mpBufferArea, kStreamBufferAlign);
}

bool sSoundN::StreamPlayback::open(rSoundStreamRequest::StreamData* stream, u8* rings) {
  close();
  mpStream = stream;
  mFrames = stream->mTotalFrames;
  mChannels = std::min(stream->mChannels, kChannelMax);
  // Only a loop that lies within the stream loops; any other plays to the
  // frame count and ends.
  const s32 start = stream->mLoopStart, end = stream->mLoopEnd;
  // A start and end of 0 fail start < end, so they do not loop. A valid end is at least 1 and an
  // invalid one becomes -1, which lets decodeStreamBlock test mLoopEnd > 0 alone.
  const bool loops = start >= 0 && start < end && u32(end) <= mFrames;
  mLoopStart = loops ? start : -1;
  mLoopEnd = loops ? end : -1;
  mPosition = 0;
  mbEnded = mbFailed = 0;
  for (u32 c = 0; c < kChannelMax; ++c)
    mRings[c] = rings ? BufferDesc{reinterpret_cast<f32*>(rings) + c * kRingFloats, StreamSourceUnit::kRingBytes}
                      : BufferDesc{};
  // The rings may still hold the voice's previous stream; cleared, they give silence until the
  // first refill.
  if (rings) zeroRings(0, kRingFloats);
  mShape = {mFrames, mChannels, mLoopStart, mLoopEnd};
  mSource.reset();
  mChain.reset();
  mReadPosition = 0;
  // The handle points at mReadPosition inside this object, so the object must not move while the
  // decoder is open.
  mHandle = {stream, &mReadPosition};
  mbOpen = stream->openDecoder(mHandle, mpFile) == 0;
  if (!mbOpen) mpStream = nullptr;
  return mbOpen;
}

void sSoundN::StreamPlayback::close() {
  // mbOpen makes a second close do nothing and keeps release from being called for a stream whose
  // decoder did not open. The decoder is cleared before the stream it reads from is let go.
  if (mbOpen) {
    ov_clear(mpFile);
    mpStream->release();
  }
  mbOpen = false;
  mpStream = nullptr;
}

void sSoundN::StreamPlayback::zeroRings(u32 frameOffset, u32 frames) {
  for (const BufferDesc& ring : mRings)
    if (ring.mpData) std::fill(ring.mpData + frameOffset, ring.mpData + frameOffset + frames, 0.0f);
}

sSoundN::StreamVoice::StreamVoice(sSoundN* sound) : Voice(sound), mpPlay(new StreamPlayback) { mKind = 1; }

// --- Start --------------------------------------------------------------------

sSoundN::StreamVoice* sSoundN::findWeakestStreamVoice(const cResource* request, s32 global, s32 id1, s32 id2,
                                                       s32 id3, OwnerKey owner) {
  StreamVoice* weakest = nullptr;
  for (u32 i = 0; i < mStreamVoiceNum; ++i) {
    StreamVoice& voice = *mpStreamVoices[i];
    if (!voice.isLive() || !voice.groupMatches(request, global, id1, id2, id3, owner)) continue;
    // Lowest priority loses, and among equals the one started first. With priorities 3, 1, 1 and
    // serials 5, 9, 7 the result is the voice with serial 7.
    if (!weakest || voice.mPriority < weakest->mPriority ||
        (voice.mPriority == weakest->mPriority && voice.mSerial < weakest->mSerial))
      weakest = &voice;
  }
  return weakest;
}

// Returns 0 when a voice was set up, -1 for no such entry, -2 for no playable stream, -3 when the
// group is still booked, -4 when the group's limit is held by stronger voices and -5 when no voice
// can be had.
s32 sSoundN::startStream(Command& command, cResource* resource, u32 entry, s32 drawnFrom) {
  auto* table = resource ? resource->castTo<rSoundStreamRequest>() : nullptr;
  const rSoundStreamRequest::Request* e = table ? table->getRequest(entry) : nullptr;
  if (!e) return -1;
  rSoundStreamRequest::StreamData* stream = e->mpStream;
  if (!stream || stream->mChannels == 0) return -2;

  u32 count = 0;
  for (u32 i = 0; i < mStreamVoiceNum; ++i) {
    StreamVoice& voice = *mpStreamVoices[i];
    if (!voice.isLive() || !voice.groupMatches(table, e->mGlobal, e->mID_1, e->mID_2, e->mID_3, command.mOwner))
      continue;
    // One live voice of the group with booking time left refuses the new start, whatever the
    // priorities.
    if (voice.mBookingTimer > 0.0f) return -3;
    ++count;
  }
  // A limit of 0 means no limit. With a limit of 2 and two voices counted, one is told to stop,
  // which leaves room for the new one.
  while (e->mLimit != 0 && count >= e->mLimit) {
    StreamVoice* weakest = findWeakestStreamVoice(table, e->mGlobal, e->mID_1, e->mID_2, e->mID_3, command.mOwner);
    if (!weakest) break;
    // An equal priority gives way only when the new request's mPrioMode is 1.
    if (weakest->mPriority > e->mPriority || (weakest->mPriority == e->mPriority && e->mPrioMode != 1)) return -4;
    weakest->mPending.store(kPendingStop);
    --count;
  }

  StreamVoice* voice = nullptr;
  for (u32 i = 0; i < mStreamVoiceNum && !voice; ++i) {
    StreamVoice& v = *mpStreamVoices[i];
    const u32 pending = v.mPending.load();
    // A delayed start leaves its voice idle with nothing pending, so the timer has to be checked
    // too or that voice would be taken.
    if (v.mPlayState.load() == kPlayIdle && pending != kPendingStart && pending != kPendingStartPaused &&
        v.mDelayTimer.load() == 0.0f)
      voice = &v;
  }
  if (!voice) {
    StreamVoice* weakest = findWeakestStreamVoice(nullptr, 1, -1, -1, -1, kAnyOwner);
    if (weakest) {
      if (weakest->mPriority > e->mPriority || (weakest->mPriority == e->mPriority && e->mPrioMode != 1))
        return -5;
      voice = weakest;
      voice->mPending.store(kPendingStop);
    } else {
      // Nothing is live and nothing is free, so a voice already waiting for its stop is taken.
      for (u32 i = 0; i < mStreamVoiceNum && !voice; ++i)
        if (mpStreamVoices[i]->mPending.load() == kPendingStop) voice = mpStreamVoices[i];
      if (!voice) return -5;
    }
    // The voice is reused within this call, so its stop cannot wait for the next tick.
    stopStreamVoiceNow(*voice);
  }

  {
    // The streaming thread skips an idle voice; the locks keep it from
    // looking at the decoder while it is being opened.
    SoundLock mix(mMixLock, kRankMix);
    SoundLock voices(mStreamVoiceLock, kRankStreamVoice);
    const u32 number = voice->mNumber;
    voice->init();
    voice->mNumber = number;
    // init leaves mpRequestRef and the decoder alone, so the old reference can still be dropped
    // here before the new one overwrites it.
    voice->releaseResources();
    table->addRef();
    // mpRequestRef carries the counted reference; mpRequest is the key that keyMatches and
    // groupMatches compare.
    voice->mpRequestRef = table;
    voice->mpRequest.store(table);
    // A decoder that does not open is not reported here: once the voice plays, its tick sees
    // mbOpen false and stops it.
    voice->mpPlay->open(stream, number < mStreamVoiceNum ? mpStreamRings[number] : nullptr);
  }

  const rSoundStreamRequest::Request* drawn = drawnFrom >= 0 ? table->getRequest(u32(drawnFrom)) : nullptr;
  // When the entry was drawn through another one, the voice answers to that other entry's number
  // in keyMatches.
  voice->mPostedNo.store(drawn ? drawn->mReqNo : e->mReqNo);
  soundvoice::takeRequest(voice, *e);
  bindSpeakerSet(*voice, table->mSpeakers);
  voice->mVolume = e->mVol;
  voice->mOwner.store(command.mOwner);
  voice->mInitialVolume = u8(std::clamp<s32>(e->mVol, 0, 255));
  voice->mChannelCount = u8(voice->mpPlay->mChannels);
  std::fill(std::begin(voice->mDistances), std::end(voice->mDistances), 0.0f);

  // A start in the paused state ignores the entry's delay. tick moves the voice to
  // kPlayWaitFirstBlock, and to kPlayPaused once the first half ring is decoded.
  if (e->mCommand == 10) {
    voice->mPauseFlags |= kPauseByCommand;
    voice->mDelayTimer.store(0.0f);
    voice->mPending.store(kPendingStartPaused);
  } else {
    voice->mDelayTimer.store(f32(e->mDelayTimer));
    // With a delay nothing is pending yet; stepDelayAndPending starts the voice when the timer
    // runs out.
    voice->mPending.store(e->mDelayTimer == 0 ? kPendingStart : kPendingNone);
  }
  switch (e->mCategory) {
    case 0: voice->mCategory = kCategorySe; break;
    case 2: voice->mCategory = kCategoryEnv; break;
    case 3: voice->mCategory = kCategoryVoice; break;
    case 4: voice->mCategory = kCategorySystem; break;
    default: voice->mCategory = kCategoryBgm; break;
  }

  soundvoice::placeAndVary(voice, command, *e);

  finishVoiceStart(*voice, command, true);
  if (e->mCommand == 5) {
    voice->mRampState = 1;
    voice->mRampTime = e->mTime;
    // The step is level per time unit: volume 127 over a time of 500 gives 0.002. The volume drops
    // to 0 before updateStreamVoice, so the first gains belong to the bottom of the ramp.
    voice->mRampStep = e->mTime == 0 ? 1.0f : (f32(voice->mVolume) / 127.0f) / f32(e->mTime);
    voice->mRampLevel = 0.0f;
    voice->mRampTarget = voice->mVolume;
    voice->mVolume = 0;
  }
  updateStreamVoice(*voice);
  voice->mSerial = ++mSerial;
  return 0;
}

// --- Streaming thread ---------------------------------------------------------------

void sSoundN::fillStreams() {
  SoundLock streamLock(mStreamLock, kRankStream);
  if (mbStop || mbThreadsPaused) return;
  for (u32 i = 0; i < mStreamVoiceNum; ++i) {
    StreamVoice& voice = *mpStreamVoices[i];
    SoundLock voices(mStreamVoiceLock, kRankStreamVoice);
    StreamPlayback& play = *voice.mpPlay;
    const u32 state = voice.mPlayState.load();
    if (!voice.mpRequestRef || !play.mbOpen || !play.mRings[0].mpData) continue;
    // A voice that is fading out still needs data although its state is no longer kPlayPlaying.
    if (state != kPlayPlaying && state != kPlayWaitFirstBlock && voice.mFastFade != kFadeRunning) continue;
    s32 half;
    {
      // The fill lock covers only reading the half's number and, later, handing the half back.
      // Decoding runs outside it, so the mixer does not wait for the decoder.
      SoundLock fill(mStreamFillLock, kRankStreamFill);
      half = play.mSource.mRefillHalf;
    }
    if (half < 0) continue;
    decodeStreamBlock(voice, u32(half));
    {
      SoundLock fill(mStreamFillLock, kRankStreamFill);
      play.mSource.mRefillHalf = -1;
      play.mSource.mbNextFilled = 1;
    }
    // Set after the half is handed over, because tick takes it as the sign that a voice started
    // paused has data.
    voice.mbFirstBlock.store(true);
  }
}

void sSoundN::decodeStreamBlock(StreamVoice& voice, u32 half) {
  StreamPlayback& play = *voice.mpPlay;
  u32 at = half * StreamPlayback::kHalfFrames;
  u32 left = StreamPlayback::kHalfFrames;
  if (play.mbEnded) {
    play.zeroRings(at, left);
    return;
  }
  const bool loops = play.mLoopEnd > 0;
  while (left > 0) {
    if (loops && play.mPosition >= u32(play.mLoopEnd)) {
      if (ov_pcm_seek(play.mpFile, ogg_int64_t(play.mLoopStart)) != 0) {
        play.zeroRings(0, StreamPlayback::kRingFloats);
        play.mbEnded = play.mbFailed = 1;
        return;
      }
      play.mPosition = u32(play.mLoopStart);
    }
    u32 k = 0;
    // Stops the read at the loop end, and the next pass seeks back. With a loop from 1000 to 5000,
    // position 4000 and 3000 frames left, it decodes 1000, seeks to 1000 and decodes 2000, ending
    // at position 3000.
    if (loops && play.mPosition + left >= u32(play.mLoopEnd))
      k = u32(play.mLoopEnd) - play.mPosition;
    else
      k = std::min(left, play.mFrames > play.mPosition ? play.mFrames - play.mPosition : 0u);
    f32* outputs[kChannelMax];
    for (u32 c = 0; c < kChannelMax; ++c) outputs[c] = play.mRings[c].mpData + at;
    const u32 got = k ? play.mpStream->decode(play.mpFile, outputs, k) : 0;
    if (got < k) {
      // A short read (a damaged or truncated stream) silences it for good.
      play.zeroRings(0, StreamPlayback::kRingFloats);
      play.mbEnded = play.mbFailed = 1;
      return;
    }
    play.mPosition += k, at += k, left -= k;
    // The rest of the half is silenced, and later refills write only silence, so old samples are
    // not heard again.
    if (!loops && play.mPosition >= play.mFrames) {
      play.zeroRings(at, left);
      play.mbEnded = 1;
      return;
    }
  }
}

// --- Mixer ------------------------------------------------------------------------

// Stream voices on the main path, read under the stream-fill lock so the
// streaming thread never refills the half being read.
void sSoundN::mixStreamVoices() {
  for (u32 i = 0; i < mStreamVoiceNum; ++i) {
    StreamVoice& voice = *mpStreamVoices[i];
    const MixParam& param = mMixParams[kSeVoiceMax + i];
    StreamPlayback& play = *voice.mpPlay;
    // State 1 is the playing state that startPlaying and resumePlaying publish; stopped (0) and
    // paused (2) voices are skipped without advancing their source.
    if (param.mState != 1 || !play.mbOpen) continue;
    play.mChain.mPitch.setPitch(param.mPitch);
    BufferDesc* out = nullptr;
    {
      SoundLock fill(mStreamFillLock, kRankStreamFill);
      play.mChain.begin();
      out = DSPUnit::pull(&play.mChain, kBlockFrames);
    }
    if (out) {
      mixVoiceSend(voice, param, out, voice.mpSpeakerSet != nullptr);
      mixVoiceMain(voice, param, out, voice.mpSpeakerSet != nullptr);
    }
    // The chain is ended only after both mixes have read the block it returned.
    play.mChain.end();
  }
}
