// Sound system: the movie audio channel. The movie player's thread writes raw
// PCM into the movie voice's ring; the mixer reads it a block at a time.
#include <algorithm>
#include <cstring>

#include "sound/sSoundN.h"

namespace {
// Carries a movie's sound from its player to the mixer through one ring of raw PCM. A movie opens
// the idle voice and becomes its owner, sets channels and volume, starts it and then writes while
// there is room; setters, writes, start and stop do nothing for another key. write() moves only
// mWritePos and read() only mReadPos, both atomic, so writing needs no mix lock. Opening and
// stopping reset both positions and do take it, after the system lock.
constexpr u32 kRingBytes = sSoundN::kMovieRingBytes;
constexpr f32 k16BitScale = 1.0f / 32768.0f;
constexpr f32 k24BitScale = 1.0f / 8388608.0f;  // 2^-23
}  // namespace

// --- The voice ------------------------------------------------------------------

void sSoundN::MovieVoice::reset() {
  // The number is carried over init(), so the voice keeps it whatever init() sets.
  const u32 number = mNumber;
  init();
  mNumber = number;
  mReadPos.store(0);
  mWritePos.store(0);
  mBits = 16;
  mbAudioFed.store(true);
  if (mpRing) std::memset(mpRing, 0, kRingBytes);
  std::fill(std::begin(mGains), std::end(mGains), 1.0f);
}

void sSoundN::MovieVoice::start() {
  if (mPlayState.load() != kPlayIdle) return;
  mPlayState.store(kPlayPlaying);
  writeMixState(1);
}

void sSoundN::MovieVoice::stop() {
  {
    SoundLock mix(mpSound->mMixLock, kRankMix);  // the mixer never reads a ring being cleared
    mPlayState.store(kPlayIdle);
    mixParam().mState = 0;
    reset();
  }
}

void sSoundN::MovieVoice::pause() {
  if (mPlayState.load() != kPlayPlaying) return;
  mPlayState.store(kPlayPaused);
  writeMixState(s32(kPlayPaused));
}

void sSoundN::MovieVoice::resume() {
  if (mPlayState.load() != kPlayPaused) return;
  mPlayState.store(kPlayPlaying);
  writeMixState(s32(kPlayPlaying));
}

// Each volume counts in 127ths: 64 under a master of 127 gives about 0.504, 64 under 64 about
// 0.254.
f32 sSoundN::MovieVoice::getGain() {
  return (f32(mVolume) / 127.0f) * (f32(mpSound->mMasterVol[kCategoryVoice]) / 127.0f);
}

// Mono goes to channel 2, the centre, alone; a count other than 1, 2 or 6 leaves all gains at 0.
void sSoundN::MovieVoice::updateGains() {
  const f32 g = getGain();
  std::fill(std::begin(mGains), std::end(mGains), 0.0f);
  switch (mChannelCount) {
    case 1:
      mGains[2] = g;
      break;
    case 2:
      mGains[0] = mGains[1] = g;
      break;
    case 6:
      std::fill(std::begin(mGains), std::end(mGains), g);
      break;
    default:
      break;
  }
}

// Equal positions mean empty. After the writer wraps, a read position 100 bytes before the end and
// a write position of 50 give 150.
u32 sSoundN::MovieVoice::getUnread() const {
  const u32 read = mReadPos.load(std::memory_order_acquire);
  const u32 written = mWritePos.load(std::memory_order_acquire);
  return written >= read ? written - read : written + kRingBytes - read;
}

// A write of any size wraps in pieces; the position moves by the bytes modulo
// the ring, so a write longer than the ring keeps its last ring's worth.
void sSoundN::MovieVoice::write(const void* data, u32 bytes) {
  if (!mpRing || !data) return;
  const u8* from = static_cast<const u8*>(data);
  u32 at = mWritePos.load(std::memory_order_relaxed);
  for (u32 left = bytes; left > 0;) {
    const u32 n = std::min(left, kRingBytes - at);
    std::memcpy(mpRing + at, from, n);
    from += n;
    left -= n;
    at = (at + n) % kRingBytes;
  }
  // Stored after the copies with release order, so a reader that sees the new position also sees
  // the bytes before it.
  mWritePos.store(at, std::memory_order_release);
}

u32 sSoundN::MovieVoice::read(f32* const out[kChannelMax]) {
  const u32 channels = mChannelCount;
  const u32 width = mBits == 16 ? 2 : mBits == 24 ? 3 : mBits == 32 ? 4 : 0;
  if (width == 0 || !mpRing) {
    for (u32 c = 0; c < kChannelMax; ++c)
      if (out[c]) std::fill(out[c], out[c] + kBlockFrames, 0.0f);
    return 0;
  }
  // One block in bytes: six 16-bit channels take 6 x 2 x 240 = 2,880.
  const u32 used = channels * width * kBlockFrames;
  const u32 unread = getUnread();
  u32 at = mReadPos.load(std::memory_order_relaxed);
  for (u32 frame = 0; frame < kBlockFrames; ++frame) {
    for (u32 c = 0; c < channels; ++c) {
      // A sample never straddles the ring's end: the read continues at its start.
      if (kRingBytes - at < width) at = 0;
      const u8* p = mpRing + at;
      f32 sample;
      if (width == 2) {
        s16 v;
        std::memcpy(&v, p, 2);
        sample = f32(v) * k16BitScale;
      } else if (width == 3) {
        // The bytes fill the top of the word, so the shift back copies the sign: 00 00 80 becomes
        // -8,388,608, which scales to -1.0.
        const s32 v = s32(u32(p[0]) << 8 | u32(p[1]) << 16 | u32(p[2]) << 24) >> 8;  // sign-extended
        sample = f32(v) * k24BitScale;
      } else {
        std::memcpy(&sample, p, 4);
      }
      if (c < kChannelMax && out[c]) out[c][frame] = sample;
      at += width;
    }
  }
  // An underrun is remembered: the flag stays down until reset() raises it.
  if (unread < used) mbAudioFed.store(false);
  mReadPos.store(u32((u64(mReadPos.load(std::memory_order_relaxed)) + used) % kRingBytes),
                 std::memory_order_release);
  return used;
}

// --- The API ------------------------------------------------------------------------

void sSoundN::openMovieAudio(OwnerKey movie, u32 bitsPerSample) {
  Lock system = lock();
  // A voice that is playing or paused keeps its owner; one opened but not yet started can still be
  // taken over.
  if (mpMovieVoice->mPlayState.load() != kPlayIdle) return;
  SoundLock mix(mMixLock, kRankMix);
  mpMovieVoice->reset();
  mpMovieVoice->mOwner.store(movie);
  mpMovieVoice->mBits = bitsPerSample;
}

void sSoundN::setMovieAudioChannels(OwnerKey movie, u32 channels) {
  Lock system = lock();
  if (mpMovieVoice->mOwner.load() != movie) return;
  SoundLock mix(mMixLock, kRankMix);
  // Clamped before narrowing, or 258 would wrap to 2 and play as stereo.
  mpMovieVoice->mChannelCount = u8(std::min(channels, 255u));
}

void sSoundN::setMovieAudioValue(OwnerKey movie, s32 volume) {
  Lock system = lock();
  if (mpMovieVoice->mOwner.load() != movie) return;
  SoundLock mix(mMixLock, kRankMix);  // the mixer reads the movie's gain
  mpMovieVoice->mVolume = std::clamp(volume, 0, 127);
}

void sSoundN::startMovieAudio(OwnerKey movie) {
  Lock system = lock();
  if (mpMovieVoice->mOwner.load() == movie) mpMovieVoice->start();
}

void sSoundN::stopMovieAudio(OwnerKey movie) {
  Lock system = lock();
  if (mpMovieVoice->mOwner.load() == movie) mpMovieVoice->stop();
}

bool sSoundN::hasMovieAudioRoom(OwnerKey movie) {
  Lock system = lock();
  // A movie that does not own the voice is told there is room, so it never waits on another's
  // ring; its writes are then dropped.
  return mpMovieVoice->mOwner.load() != movie || mpMovieVoice->getUnread() <= MovieVoice::kRoomLimit;
}

void sSoundN::writeMovieAudio(OwnerKey movie, const void* data, u32 bytes) {
  Lock system = lock();
  if (mpMovieVoice->mOwner.load() == movie) mpMovieVoice->write(data, bytes);
}

void sSoundN::writeMovieAudioSilence(OwnerKey movie) {
  static const u8 kSilence[MovieVoice::kSilenceBytes] = {};
  writeMovieAudio(movie, kSilence, sizeof(kSilence));
}

bool sSoundN::isMovieAudioFed() const { return mpMovieVoice->mbAudioFed.load(); }

void sSoundN::readMovieAudio(f32* const buffers[kChannelMax]) {
  // For callers outside the mixer step, which already holds this lock and calls read() directly.
  SoundLock mix(mMixLock, kRankMix);
  mpMovieVoice->read(buffers);
}
