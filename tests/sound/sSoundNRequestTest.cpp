// The command queues: posting and counted references, the drains, the key and
// group matches, chained commands, parameter sub-kinds and the state queries.
#include <bit>
#include <cmath>

#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

using SoundQueue = SoundFixture;

TEST_F(SoundQueue, AFrameRunsTheFirst1024PostsHoldingTheirRequestUntilTheDrain) {
  cResource* request = makeResource();
  // The SE queue takes 1,024 commands and the stream queue 128. Each is given one more, and that
  // last post is dropped, so SE request number 1,024 never starts.
  for (s32 i = 0; i < 1025; ++i) mpSound->postPlay(request, i, 0);
  EXPECT_EQ(mpSound->getSeQueueCount(), 1024u);
  // A run of commands for one request holds it once: the queue is cleared whole.
  EXPECT_EQ(refCount(request), 1 + 1);
  for (s32 i = 0; i < 129; ++i) mpSound->postStart(request, i, 0);
  EXPECT_EQ(mpSound->getStreamQueueCount(), 128u);
  mpSound->move();
  // ASSERT, since the loop below indexes the recorded starts by position. The SE queue drains
  // before the stream queue, so the first stream start sits at index 1,024.
  ASSERT_EQ(mpSound->mStarts.size(), 1024u + 128u);
  for (s32 i = 0; i < 1024; ++i) {
    EXPECT_FALSE(mpSound->mStarts[i].mbStream);
    EXPECT_EQ(mpSound->mStarts[i].mRequestNo, i);
  }
  EXPECT_TRUE(mpSound->mStarts[1024].mbStream);
  EXPECT_EQ(mpSound->getSeQueueCount(), 0u);
  EXPECT_EQ(refCount(request), 1);
  request->release();
}

TEST_F(SoundQueue, EachRunOfCommandsHoldsItsRequestUntilTheDrainEvenWhenTheCallerLetsGo) {
  cResource* a = makeResource();
  cResource* b = makeResource();
  a->addRef();  // the test's own reference, kept to read the count after the drain
  mpSound->postPlay(a, 1, 0);
  mpSound->postPlay(a, 2, 0);
  mpSound->postPlay(b, 1, 0);
  mpSound->postPlay(a, 3, 0);
  // One reference comes from makeResource() and one from the addRef() above. The queue adds one
  // for each run: a's two posts in a row count once, and b's post between them and the last makes
  // a second run of a.
  EXPECT_EQ(refCount(a), 2 + 2);
  EXPECT_EQ(refCount(b), 1 + 1);
  a->release();  // the caller's
  b->release();
  EXPECT_EQ(refCount(a), 1 + 2);
  EXPECT_EQ(refCount(b), 1);  // only the queue holds it now
  mpSound->move();
  ASSERT_EQ(mpSound->mStarts.size(), 4u);
  // Queue order is kept across resources: index 2 is b's post. b itself must not be touched now,
  // as the drain gave up its last reference.
  EXPECT_EQ(mpSound->mStarts[2].mRequestNo, 1);
  EXPECT_EQ(refCount(a), 1);
  a->release();
}

TEST_F(SoundQueue, APostFromAStartRunsInTheSameDrain) {
  mpSound->mpOnStart = [](SpySound* sound, sSoundN::Command& command) {
    if (command.mRequestNo == 1) sound->postPlay(command.mpRequest, 2, 0);
  };
  cResource* request = makeResource();
  mpSound->postPlay(request, 1, 0);
  mpSound->move();
  ASSERT_EQ(mpSound->mStarts.size(), 2u);
  EXPECT_EQ(mpSound->mStarts[1].mRequestNo, 2);
  EXPECT_EQ(refCount(request), 1);
  request->release();
}

TEST_F(SoundQueue, StopsMatchByResourceNumberAndOwner) {
  cResource* a = makeResource();
  cResource* b = makeResource();
  struct VoiceKey {
    cResource* mpRequest;
    s32 mNo;
    sSoundN::OwnerKey mOwner;
  };
  // Bit i of a case's mask stands for voice i, so the masks read from right to left. Number 1 with
  // owner 100 in any resource picks voices 1 and 3, which gives 0b01010.
  const VoiceKey voices[] = {{a, 1, 0}, {a, 1, 100}, {a, 2, 100}, {b, 1, 100}, {b, 3, 0}};
  struct Case {
    cResource* mpRequest;
    s32 mNo;
    sSoundN::OwnerKey mOwner;
    u32 mStopped;
    const char* mName;
  } cases[] = {
      {nullptr, -1, sSoundN::kAnyOwner, 0b11111, "null, -1, -1 stops all"},
      {nullptr, -1, 0, 0b10001, "a null owner is no wildcard"},
      {a, -1, sSoundN::kAnyOwner, 0b00111, "any request of a"},
      {a, 1, sSoundN::kAnyOwner, 0b00011, "request 1 of a"},
      {nullptr, 1, 100, 0b01010, "request 1 of owner 100 in any resource"},
      {b, 2, sSoundN::kAnyOwner, 0b00000, "no such request"},
  };
  for (const Case& c : cases) {
    make();
    for (u32 i = 0; i < 5; ++i) playSe(i * 20, voices[i].mpRequest, voices[i].mNo, voices[i].mOwner);
    mpSound->postStopSe(c.mpRequest, c.mNo, c.mOwner, false);
    mpSound->move();
    for (u32 i = 0; i < 5; ++i) {
      const bool stopped = (c.mStopped >> i) & 1;
      EXPECT_EQ(se(i * 20).mPlayState.load(), stopped ? sSoundN::kPlayIdle : sSoundN::kPlayPlaying)
          << c.mName << ", voice " << i;
    }
  }
  // The last case matches nothing, so all five voices still hold their resources. Only once the
  // system is gone does the count fall back to the test's own.
  mpSound.reset();
  EXPECT_EQ(refCount(a), 1);
  a->release();
  b->release();
}

TEST_F(SoundQueue, GroupMatchSpansResourcesOnlyForGlobalEntries) {
  cResource* a = makeResource();
  cResource* b = makeResource();
  sSoundN::SeVoice& voice = se(0);
  playSe(0, a, 1, 100);
  voice.mGlobal = 1;
  voice.mID1 = 4;
  voice.mID2 = 5;
  voice.mID3 = 6;
  // The request must be equal or null, unless both the query and the voice are global. The IDs and
  // the owner are checked on top of that, with -1 as the wildcard for an ID: 4, 5, 7 against 4, 5,
  // 6 fails for b in spite of the global match.
  struct Case {
    cResource* mpRequest;
    s32 mGlobal, mID1, mID2, mID3;
    sSoundN::OwnerKey mOwner;
    bool mbMatch;
  } cases[] = {
      {a, 0, -1, -1, -1, sSoundN::kAnyOwner, true}, {b, 0, -1, -1, -1, sSoundN::kAnyOwner, false},
      {b, 1, -1, -1, -1, sSoundN::kAnyOwner, true}, {nullptr, 0, 4, 5, 6, 100, true},
      {b, 1, 4, 5, 7, sSoundN::kAnyOwner, false},   {a, 0, -1, -1, -1, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(voice.groupMatches(c.mpRequest, c.mGlobal, c.mID1, c.mID2, c.mID3, c.mOwner), c.mbMatch)
        << c.mGlobal << " " << c.mID3;
  voice.mGlobal = 0;
  EXPECT_FALSE(voice.groupMatches(b, 1, -1, -1, -1, sSoundN::kAnyOwner));
  mpSound.reset();
  a->release();
  b->release();
}

TEST_F(SoundQueue, AChainedStopFollowsTheLinksAndEndsAtACycle) {
  cResource* request = makeResource();
  // 10 leads to 11 and 11 back to 10, so a walk without a cycle check would not end. 12 is on a
  // separate link and must keep playing.
  mpSound->mLinks = {{10, 11}, {11, 10}, {12, 13}};
  playSe(0, request, 10, 0);
  playSe(1, request, 11, 0);
  playSe(2, request, 12, 0);
  mpSound->postStopSe(request, 10, sSoundN::kAnyOwner, true);
  mpSound->move();
  EXPECT_EQ(se(0).mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(se(1).mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(se(2).mPlayState.load(), sSoundN::kPlayPlaying);
  mpSound->postStopSe(request, 12, sSoundN::kAnyOwner, false);  // no chain: the link is not followed
  // Started after the post but before the drain. Voices are matched when the queue runs, so voice
  // 3 would be reached if the link were followed.
  playSe(3, request, 13, 0);
  mpSound->move();
  EXPECT_EQ(se(2).mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(se(3).mPlayState.load(), sSoundN::kPlayPlaying);
  mpSound.reset();
  request->release();
}

TEST_F(SoundQueue, ParameterSubKindsAreAppliedAndClamped) {
  // Values travel as u32: a signed one is cast and a float goes by its bit pattern, to be read
  // back according to the sub-kind.
  const u32 half = std::bit_cast<u32>(0.5f);
  const u32 nan = std::bit_cast<u32>(std::nanf(""));
  struct Case {
    s32 mKind;
    u32 mValue;
    s32 sSoundN::Voice::*mpField;
    s32 mExpected;
    const char* mName;
  } cases[] = {
      {sSoundN::kParamVolume, 300, &sSoundN::Voice::mVolume, 127, "volume above 127"},
      {sSoundN::kParamVolume, u32(-5), &sSoundN::Voice::mVolume, 0, "volume below 0"},
      {sSoundN::kParamAddVolume, 20, &sSoundN::Voice::mVolume, 70, "volume + 20"},
      {sSoundN::kParamAddVolume, 0x7FFFFFFF, &sSoundN::Voice::mVolume, 127, "volume + the largest s32"},
      {sSoundN::kParamAddPitch, 0x80000000u, &sSoundN::Voice::mPitch, -2400, "pitch + the smallest s32"},
      {sSoundN::kParamScaleVolume, half, &sSoundN::Voice::mVolume, 50, "initial volume x 0.5"},
      {sSoundN::kParamScaleVolume, nan, &sSoundN::Voice::mVolume, 0, "initial volume x NaN"},
      {sSoundN::kParamScaleVolume, std::bit_cast<u32>(1.0e30f), &sSoundN::Voice::mVolume, 127, "x 1e30"},
      {sSoundN::kParamScaleEffectSend, std::bit_cast<u32>(-1.0e30f), &sSoundN::Voice::mEffectSend, 0,
       "x -1e30"},
      {sSoundN::kParamEffectSend, 200, &sSoundN::Voice::mEffectSend, 127, "effect send"},
      {sSoundN::kParamScaleEffectSend, half, &sSoundN::Voice::mEffectSend, 20, "initial effect send x 0.5"},
      {sSoundN::kParamAddLfeSend, u32(-9), &sSoundN::Voice::mLfeSend, 0, "LFE send - 9"},
      {sSoundN::kParamPan, 300, &sSoundN::Voice::mPan, 255, "pan above 255"},
      {sSoundN::kParamPan, u32(-1), &sSoundN::Voice::mPan, -1, "pan -1 follows the position"},
      {sSoundN::kParamAddPan, 10, &sSoundN::Voice::mPan, 74, "pan + 10"},
      {sSoundN::kParamPitch, 5000, &sSoundN::Voice::mPitch, 2400, "pitch"},
      {sSoundN::kParamAddPitch, u32(-3000), &sSoundN::Voice::mPitch, -2400, "pitch - 3000"},
      {sSoundN::kParamVolumeCurve, 9, &sSoundN::Voice::mVolumeCurveID, 9, "volume curve"},
      {sSoundN::kParamEqNo, 7, &sSoundN::Voice::mEqNo, -1, "EQ number above 3"},
      {sSoundN::kParamEqEffectNo, 2, &sSoundN::Voice::mEqEffectNo, 2, "EQ effect number"},
      {sSoundN::kParamEffectNo, 9, &sSoundN::Voice::mEffectNo, 0, "effect number above 3"},
      {sSoundN::kParamNone, 9, &sSoundN::Voice::mVolume, 50, "sub-kind 14 does nothing"},
      {99, 9, &sSoundN::Voice::mVolume, 50, "unknown sub-kinds are ignored"},
  };
  cResource* request = makeResource();
  for (const Case& c : cases) {
    make();
    playSe(5, request, 1, 0);
    sSoundN::SeVoice& voice = se(5);
    // Current and initial values must differ to tell the two apart. Scaling works from the initial
    // ones: 100 x 0.5 = 50, where the current 50 would give 25. Adding works from the current
    // ones: 50 + 20 = 70 and 64 + 10 = 74. The largest s32 added to 50 does not fit in an s32, so
    // the clamp to 127 must hold without wrapping.
    voice.mVolume = 50;
    voice.mPan = 64;
    voice.mInitialVolume = 100;
    voice.mInitialEffectSend = 40;
    mpSound->postSeParam(request, 1, 0, c.mKind, c.mValue, false);
    mpSound->move();
    EXPECT_EQ(voice.*c.mpField, c.mExpected) << c.mName;
  }
  mpSound.reset();
  request->release();
}

// A frame's voice callbacks post a few commands for each voice by its owner;
// the drain finds an owner's voices without walking every key, and a voice a
// start of the same drain gave the key is found by the commands after it.
TEST_F(SoundQueue, AnOwnersCommandReachesEveryVoiceOfItsKeyAndOnesAStartOfTheDrainKeyed) {
  static cResource* sRequest = nullptr;
  sRequest = makeResource();
  constexpr u32 kOwners = 8, kKeyed = 40, kLate = 60;
  // Owners 100 to 107 get five voices each. Owner 103 has voices 3, 11, 19, 27 and 35.
  for (u32 n = 0; n < kKeyed; ++n) playSe(n, sRequest, 1, 100 + n % kOwners);
  mpSound->mpOnStart = [](SpySound* sound, sSoundN::Command&) {
    // Slot 60 is outside the 40 voices keyed above. It takes number 1 and owner 103 in the middle
    // of the drain, whatever number the command itself had.
    sSoundN::SeVoice& voice = sound->getSeVoice(kLate);
    voice.holdResources(sRequest, nullptr);
    voice.mPostedNo.store(1);
    voice.mOwner.store(103);
    voice.mBookingTimer = 1.0e6f;
    voice.start();
  };
  const s32 untouched = se(0).mEffectNo;
  // The order of the posts matters. The first command reaches the five voices of owner 103, the
  // start then keys voice 60, and the next command must find all six, so each ends at 2. A lookup
  // built once at the start of the drain would miss voice 60.
  mpSound->postSeParam(sRequest, 1, 103, sSoundN::kParamEffectNo, 1, false);
  mpSound->postPlay(sRequest, 9, 0);
  mpSound->postSeParam(sRequest, 1, 103, sSoundN::kParamEffectNo, 2, false);
  mpSound->postSeParam(sRequest, 2, 105, sSoundN::kParamEffectNo, 3, false);  // no voice plays number 2
  mpSound->move();
  for (u32 n = 0; n < kKeyed; ++n) EXPECT_EQ(se(n).mEffectNo, n % kOwners == 3 ? 2 : untouched) << "voice " << n;
  EXPECT_EQ(se(kLate).mEffectNo, 2);
  mpSound.reset();
  sRequest->release();
}

TEST_F(SoundQueue, ListenerAndOtherSubKinds) {
  cResource* request = makeResource();
  playSe(0, request, 1, 0);
  sSoundN::SeVoice& voice = se(0);
  // A listener index becomes a single bit, 2 giving 1 << 2 = 4, and an index outside 0 to 3 gives
  // an empty mask. A mask of 9 is taken as it is; 16 has a bit beyond the four listeners and gives
  // 0.
  struct Case {
    s32 mKind;
    u32 mValue;
    u32 mMask;
  } masks[] = {
      {sSoundN::kParamListener, 2, 4},
      {sSoundN::kParamListener, 4, 0},  // no undefined shift past the four
      {sSoundN::kParamListener, 40, 0},
      {sSoundN::kParamListener, u32(-1), 0},
      {sSoundN::kParamListenerMask, 9, 9},
      {sSoundN::kParamListenerMask, 16, 0},
  };
  for (const Case& c : masks) {
    mpSound->postSeParam(request, 1, 0, c.mKind, c.mValue, false);
    mpSound->move();
    EXPECT_EQ(voice.mListenerMask, c.mMask) << c.mKind << " " << c.mValue;
  }
  mpSound->postSeScaleVolume(request, 1, 0, 2.0f, false);
  mpSound->postSeParamF(request, 1, 0, sSoundN::kParamDopplerScaler, 55.0f, false);
  const f32 position[4] = {1.0f, -2.0f, 3.0f, 0.0f};
  mpSound->postSeSetPosition(request, 1, 0, position, false);
  mpSound->postSeSetCallbackFlag(request, 1, 0, 1, 7, false);
  mpSound->postSeSetCallbackFlag(request, 1, 0, 2, 7, false);
  mpSound->postSeParam(request, 1, 0, sSoundN::kParamStopFollowing, 0, false);
  mpSound->move();
  EXPECT_EQ(voice.mDopplerScaler, 40.0f);
  EXPECT_EQ(voice.mPosition[1], -2.0f);
  EXPECT_EQ(voice.mCallbackFlags[1], 7u);
  EXPECT_EQ(voice.mCallbackFlags[0], 0u);
  EXPECT_EQ(voice.mbFollowPosition, 0);
  EXPECT_EQ(voice.mb3DDirty, 0);  // computed once more in the update, then kept
  mpSound.reset();
  request->release();
}

TEST_F(SoundQueue, RequestStatesSeeDelayedPausedAndStreamVoices) {
  cResource* request = makeResource();
  EXPECT_EQ(mpSound->isRequestActive(nullptr, -1, sSoundN::kAnyOwner), 0);
  // Set up by hand as a voice still waiting for its delay. It is not playing yet, but counts as
  // active, 1, for its own owner only.
  sSoundN::SeVoice& delayed = se(4);
  delayed.holdResources(request, nullptr);
  delayed.mPostedNo.store(3);
  delayed.mOwner.store(0);
  delayed.mDelayTimer.store(200.0f);
  EXPECT_EQ(mpSound->isRequestActive(request, 3, 0), 1);
  EXPECT_EQ(mpSound->isRequestActive(request, 3, 1), 0);
  // A null request is no wildcard here: the delayed voice is live, yet the answer is 0. postStopSe
  // and forEachSeVoice do take null as any resource.
  EXPECT_EQ(mpSound->isRequestActive(nullptr, -1, sSoundN::kAnyOwner), 0);
  playSe(5, request, 6, 0);
  se(5).pause();
  EXPECT_EQ(mpSound->isRequestActive(request, 6, sSoundN::kAnyOwner), 2);
  EXPECT_EQ(mpSound->getRequestState(request, 6, sSoundN::kAnyOwner), 0);  // SE requests are not streams

  sSoundN::StreamVoice& stream = mpSound->getStreamVoice(1);
  // The pointer goes straight into the field, so no reference is counted for it here. init() has
  // to put the voice back before the system and the request are let go.
  stream.mpRequest.store(request);
  stream.mPostedNo.store(2);
  stream.mOwner.store(9);
  stream.mPlayState.store(sSoundN::kPlayWaitFirstBlock);
  EXPECT_EQ(mpSound->getRequestState(request, 2, 9), 3);
  EXPECT_EQ(mpSound->getRequestState(request, -1, sSoundN::kAnyOwner), 3);
  EXPECT_EQ(mpSound->getRequestState(nullptr, -1, sSoundN::kAnyOwner), 0);
  stream.mPending.store(sSoundN::kPendingStop);
  EXPECT_EQ(mpSound->getRequestState(request, 2, 9), 0);  // stopping: no longer live
  stream.init();
  mpSound.reset();
  request->release();
}

TEST_F(SoundQueue, APausedDelayStartsAsLongAfterTheResumeAsWasLeft) {
  cResource* request = makeResource();
  mpSound->setFrameRate(50.0f);  // 20 ms frames
  sSoundN::SeVoice& voice = se(0);
  voice.holdResources(request, nullptr);
  voice.mPostedNo.store(1);
  voice.mOwner.store(0);
  voice.mBookingTimer = 1.0e6f;
  voice.mDelayTimer.store(200.0f);
  for (int frame = 0; frame < 5; ++frame) mpSound->move();  // 100 ms
  mpSound->postPauseSe(request, 1, 0, false);
  // 400 ms pass, far more than the 100 left, so a timer that ran on during the pause would have
  // started the voice by now.
  for (int frame = 0; frame < 20; ++frame) mpSound->move();
  EXPECT_EQ(voice.mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(mpSound->isRequestActive(request, 1, 0), 1);
  mpSound->postResumeSe(request, 1, 0, false);
  int frames = 0;
  // The cap of 100 frames ends the loop if the voice never starts. The pause and the resume may
  // cost no extra frame: 5 x 20 ms is the 100 ms left.
  while (voice.mPlayState.load() != sSoundN::kPlayPlaying && frames < 100) {
    mpSound->move();
    ++frames;
  }
  EXPECT_EQ(frames, 5);  // the 100 ms left
  EXPECT_EQ(mpSound->getMixParam(0).mState, 1);
  mpSound.reset();
  request->release();
}

TEST_F(SoundQueue, ForEachVisitsMatchingVoicesInTheCallbackContext) {
  cResource* request = makeResource();
  playSe(2, request, 4, 50);
  playSe(3, request, 5, 50);
  se(3).mChannelCount = 2;
  // The callback receives just one integer, so it reaches the sound system through a static.
  static sSoundN* sSound;
  sSound = mpSound.get();
  auto fn = [](std::uintptr_t data) -> s32 {
    sSound->setCallbackFlag(0, u32(data));
    sSound->setCallbackListenerVolume(0.5f, -1);  // the active listener: mask 0
    sSound->setCallbackChannelVolume(0.25f, 2, 3);
    sSound->setCallbackChannelVolume(9.0f, 6, 3);  // no channel 6
    return sSound->getCallbackChannelCount();
  };
  EXPECT_EQ(mpSound->forEachSeVoice(request, 5, 50, fn, 11), 2);
  EXPECT_EQ(se(3).mCallbackFlags[0], 11u);
  EXPECT_EQ(se(2).mCallbackFlags[0], 0u);
  EXPECT_EQ(se(3).mListenerVolumes[0], 0.5f);
  EXPECT_EQ(se(3).mListenerVolumes[1], 1.0f);
  EXPECT_EQ(se(3).mChannelVolumes[2][3], 0.25f);
  // The callback voice exists only during the visit, so afterwards there is none to read or set.
  EXPECT_EQ(mpSound->getCallbackVoice(), nullptr);
  EXPECT_EQ(mpSound->forEachSeVoice(nullptr, -1, sSoundN::kAnyOwner, fn, 1), 2);
  EXPECT_EQ(se(2).mCallbackFlags[0], 1u);
  EXPECT_EQ(mpSound->forEachSeVoice(request, 9, sSoundN::kAnyOwner, fn, 1), 9);  // the key that differed
  EXPECT_EQ(mpSound->getCallbackFlag(0), 0u);  // outside a callback: nothing
  mpSound.reset();
  request->release();
}

TEST_F(SoundQueue, ImmediateStopsByRequestAndByPackage) {
  cResource* a = makeResource();
  cResource* b = makeResource();
  cResource* package = makeResource();
  playSe(0, a, 1, 0);
  playSe(1, b, 1, 0);
  se(2).holdResources(a, package);
  se(2).mBookingTimer = 1.0e6f;
  se(2).start();
  EXPECT_EQ(refCount(package), 2);
  mpSound->stopSeVoicesOfPackage(package);
  EXPECT_EQ(se(2).mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(refCount(package), 1);
  // With a fade time set, a posted stop only starts the fade, and the voice holds on until it
  // ends. The direct stop below does not wait for it.
  mpSound->setFastFadeTime(100);
  mpSound->postStopSe(a, 1, 0, false);
  mpSound->move();
  EXPECT_EQ(se(0).mFastFade, sSoundN::kFadeRunning);
  mpSound->stopSeVoicesOfRequest(a);  // a fading voice stops at once too
  EXPECT_EQ(se(0).mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(se(0).mFastFade, sSoundN::kFadeNone);
  EXPECT_EQ(mpSound->getMixParam(0).mState, 0);
  EXPECT_EQ(se(1).mPlayState.load(), sSoundN::kPlayPlaying);
  mpSound->stopSeVoicesOfRequest(nullptr);
  EXPECT_EQ(se(1).mPlayState.load(), sSoundN::kPlayIdle);
  // Read with the system still alive: stopping alone must have dropped each reference held by the
  // voices and the queue.
  EXPECT_EQ(refCount(a), 1);
  EXPECT_EQ(refCount(b), 1);
  for (cResource* r : {a, b, package}) r->release();
}

TEST(SoundRandom, DrawsByWeightAndGivesUpAfter64Draws) {
  sSoundN::RandomRecord records[3];
  records[0].mKey = 1;
  records[0].mPairs[0] = {5, 30};
  records[0].mPairs[1] = {6, 70};
  records[1].mKey = 2;  // all weights 0
  records[2].mKey = 3;  // one number, no repeats
  records[2].mPairs[3] = {9, 100};
  records[2].mbRepeat = 0;
  EXPECT_EQ(sSoundN::pickRandom(4, records, 3), -1);
  u32 fives = 0;
  for (int i = 0; i < 1000; ++i) {
    const s32 drawn = sSoundN::pickRandom(1, records, 3);
    ASSERT_TRUE(drawn == 5 || drawn == 6) << drawn;
    fives += drawn == 5;
  }
  // Weight 30 out of 100 gives about 300 fives in 1,000 draws, with a standard deviation of about
  // 14.5. The bounds lie some seven deviations away, so chance hardly ever fails this.
  EXPECT_GT(fives, 200u);
  EXPECT_LT(fives, 400u);
  EXPECT_EQ(sSoundN::pickRandom(2, records, 3), -1);
  EXPECT_EQ(sSoundN::pickRandom(3, records, 3), 9);
  EXPECT_EQ(records[2].mLast, 9);
  EXPECT_EQ(sSoundN::pickRandom(3, records, 3), -1);  // 9 may not come twice
  // With repeats off, a draw equal to the last is drawn again. After a 6 that happens with
  // probability 0.7, and 64 times in a row with a chance near 1 in 10 billion, so giving up does
  // not disturb the loop.
  records[0].mbRepeat = 0;
  s32 last = sSoundN::pickRandom(1, records, 3);
  for (int i = 0; i < 50; ++i) {
    const s32 drawn = sSoundN::pickRandom(1, records, 3);
    EXPECT_NE(drawn, last);
    last = drawn;
  }
}
