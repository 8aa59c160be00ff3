// Shared pieces of the sound tests: a sound system on the capture output with
// its threads off and the clock held, a call spy for the request tables, and
// counted test resources.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <vector>

#include "core/app/sMain.h"
#include "platform/audio/CaptureAudioDevice.h"
#include "platform/os/Clock.h"
#include "resource/cResource.h"
#include "sound/sSoundN.h"

namespace soundtest {

// Stands in for the request tables: records the starts the drains execute and
// answers the request links a test sets.
class SpySound : public sSoundN {
public:
  using sSoundN::sSoundN;
  struct Start {
    bool mbStream;
    s32 mRequestNo;
    cResource* mpRequest;
  };
  std::vector<Start> mStarts;
  std::map<s32, s32> mLinks;
  void (*mpOnStart)(SpySound* sound, Command& command) = nullptr;
  std::atomic<u32> mUpdates{0};
  std::atomic<u32> mJobCountSeen{0};

protected:
  void execSeStart(Command& command) override {
    mStarts.push_back({false, command.mRequestNo, command.mpRequest});
    if (mpOnStart) mpOnStart(this, command);
  }
  void execStreamStart(Command& command) override {
    mStarts.push_back({true, command.mRequestNo, command.mpRequest});
  }
  s32 findRequestLink(cResource*, s32 requestNo, bool) override {
    auto it = mLinks.find(requestNo);
    return it == mLinks.end() ? -1 : it->second;
  }
  void updateSeVoice(SeVoice& voice) override {
    ++mUpdates;
    if (sMain* main = sMain::get()) mJobCountSeen.store(main->getJobCount());
    sSoundN::updateSeVoice(voice);
  }
};

// A resource that only counts references (no resource manager runs here).
inline cResource* makeResource() { return new cResource; }
inline s32 refCount(const cResource* resource) { return resource->mRefCount; }

// A sound system on the capture output; the test drives move() and mixTick().
class SoundFixture : public ::testing::Test {
protected:
  void SetUp() override { make(); }
  void make() {
    mpSound.reset();
    sSoundN::Setup setup;
    setup.mpFactory = &mFactory;
    setup.mbThreads = false;
    mpSound.reset(new SpySound(setup));
    mpSound->setFrameRate(100.0f);  // 10 ms frames
  }
  sSoundN::SeVoice& se(u32 n) { return mpSound->getSeVoice(n); }
  // Makes SE voice n play request `requestNo` of `request` for `owner`; the
  // long booking time keeps it playing though it has no sample reader.
  void playSe(u32 n, cResource* request, s32 requestNo, sSoundN::OwnerKey owner) {
    sSoundN::SeVoice& voice = se(n);
    voice.holdResources(request, nullptr);
    voice.mEntryNo = requestNo;
    voice.mPostedNo.store(requestNo);
    voice.mOwner.store(owner);
    voice.mBookingTimer = 1.0e6f;
    voice.start();
  }

  os::ManualClock mClock;
  os::ScopedClock mClockScope{mClock};
  audio::CaptureFactory mFactory;
  std::unique_ptr<SpySound> mpSound;
};

}  // namespace soundtest

namespace soundtest {
// Takes two sound locks in the given order, as a check of the order check.
// Each order has its own pair of locks, so no real inversion ever happens.
class LockProbe : public SpySound {
public:
  using SpySound::SpySound;
  void takeMixThenQueue() {
    SoundLock mix(mProbe[0], kRankMix);
    SoundLock queue(mProbe[1], kRankQueue);
  }
  void takeQueueThenMix() {
    SoundLock queue(mProbe[2], kRankQueue);
    SoundLock mix(mProbe[3], kRankMix);
    SoundLock again(mProbe[2], kRankQueue);  // re-entry is no fault
  }

private:
  os::CriticalSection mProbe[4];
};
}  // namespace soundtest
