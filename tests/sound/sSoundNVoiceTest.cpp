// The voice slots: what start, pause, resume and stop hand to the mix record,
// the tick's timers, the fast fade and the envelope.
#include "tests/sound/SoundTestSupport.h"

using namespace soundtest;

using SoundVoice = SoundFixture;

TEST_F(SoundVoice, SlotsWriteTheMixStateAndStopReleasesTheReferences) {
  cResource* request = makeResource();
  cResource* package = makeResource();
  sSoundN::SeVoice& voice = se(9);
  voice.holdResources(request, package);
  voice.mGains[0] = 0.25f;
  voice.mEffectSendGain = 0.5f;
  voice.mPitch = 100;
  voice.mRateOffset = -50;
  voice.start();
  // This is a reference to the live record, so the checks below see each change the voice makes
  // without fetching it again.
  const sSoundN::MixParam& mix = mpSound->getMixParam(9);
  EXPECT_EQ(mix.mState, 1);
  EXPECT_EQ(mix.mGains[0], 0.25f);
  EXPECT_EQ(mix.mSends[0], 0.5f);
  // The mixer gets one combined value: the pitch of 100 plus the rate offset of -50.
  EXPECT_EQ(mix.mPitch, 50);
  voice.pause();
  EXPECT_EQ(voice.mPlayState.load(), sSoundN::kPlayPaused);
  EXPECT_EQ(mix.mState, 2);
  voice.start();  // a paused voice resumes
  EXPECT_EQ(voice.mPlayState.load(), sSoundN::kPlayPlaying);
  EXPECT_EQ(mix.mState, 1);
  EXPECT_EQ(refCount(request), 2);
  EXPECT_EQ(refCount(package), 2);
  voice.stop();
  EXPECT_EQ(mix.mState, 0);
  EXPECT_EQ(voice.mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(voice.mpRequest.load(), nullptr);
  // The number is the slot's own place in the table, so it has to survive a stop that clears the
  // request.
  EXPECT_EQ(voice.mNumber, 9u);
  EXPECT_EQ(refCount(request), 1);
  EXPECT_EQ(refCount(package), 1);

  sSoundN::StreamVoice& stream = mpSound->getStreamVoice(2);
  stream.mpRequestRef = request;
  // The reference is stored by hand here, so it has to be counted by hand as well: stopping the
  // stream releases it, and the count must come back to 1 and not 0.
  request->addRef();
  stream.start();
  // Stream voices share the mix table with the effect voices and come after them, so stream 2 uses
  // record kSeVoiceMax + 2.
  EXPECT_EQ(mpSound->getMixParam(sSoundN::kSeVoiceMax + 2).mState, 1);
  mpSound->stopStreamVoiceNow(stream);
  EXPECT_EQ(mpSound->getMixParam(sSoundN::kSeVoiceMax + 2).mState, 0);
  EXPECT_EQ(refCount(request), 1);
  for (cResource* r : {request, package}) r->release();
}

TEST_F(SoundVoice, AVoiceWithoutSamplesEndsWhenItsBookingTimeIsSpent) {
  cResource* request = makeResource();
  playSe(0, request, 1, 0);
  se(0).mBookingTimer = 45.0f;
  int frames = 0;
  while (se(0).mPlayState.load() == sSoundN::kPlayPlaying && frames < 100) {
    mpSound->move();
    ++frames;
  }
  // The timer runs 45, 35, 25, 15, 5 and falls below 0 in the fifth frame, so the voice ends in
  // the first frame that reaches its time and not before.
  EXPECT_EQ(frames, 5);  // 10 ms frames: 45 ms
  EXPECT_EQ(mpSound->isRequestActive(request, 1, 0), 0);
  mpSound.reset();
  request->release();
}

TEST_F(SoundVoice, FastFadeTime100FadesOver100msBeforeTheMixStateEnds) {
  cResource* request = makeResource();
  mpSound->setFastFadeTime(100);
  playSe(0, request, 1, 0);
  mpSound->postStopSe(request, 1, 0, false);
  int frames = 0;
  while (mpSound->getMixParam(0).mState == 1 && frames < 100) {
    mpSound->move();
    ++frames;
    if (frames == 5) {
      // Half the level after five frames means that the frame which takes the stop from the queue
      // already fades by its own 10 ms.
      EXPECT_NEAR(se(0).mFadeLevel, 0.5f, 1e-5f);
    }
  }
  // Ten steps of 0.1 need not add up to exactly 1 in floating point, so one more frame is allowed.
  EXPECT_GE(frames, 10);
  EXPECT_LE(frames, 11);
  EXPECT_EQ(se(0).mPlayState.load(), sSoundN::kPlayIdle);
  EXPECT_EQ(se(0).mFastFade, sSoundN::kFadeNone);
  EXPECT_EQ(refCount(request), 1);

  // A pause fades too, and leaves the voice paused at full level.
  playSe(1, request, 2, 0);
  mpSound->postPauseSe(request, 2, 0, false);
  // Twelve frames are 120 ms, enough for the whole 100 ms fade. The level has to be back at 1
  // afterwards, or the voice would be silent when resumed.
  for (int i = 0; i < 12; ++i) mpSound->move();
  EXPECT_EQ(se(1).mPlayState.load(), sSoundN::kPlayPaused);
  EXPECT_EQ(mpSound->getMixParam(1).mState, 2);
  EXPECT_EQ(se(1).mFadeLevel, 1.0f);
  mpSound.reset();
  request->release();
}

TEST_F(SoundVoice, EnvelopeFollowsAttackDecaySustainAndRelease) {
  cResource* request = makeResource();
  playSe(0, request, 1, 0);
  sSoundN::SeVoice& voice = se(0);
  voice.mAttackTime = 30.0f;
  voice.mDecayTime = 20.0f;
  voice.mSustainLevel = -40;  // 0.6
  // A negative time makes the sustain fall: from 0.6 to nothing over 1,000 ms, or 0.006 in each 10
  // ms frame.
  voice.mSustainTime = -1000.0f;
  voice.mEnvelope = sSoundN::SeVoice::kEnvelopeStart;
  // Per 10 ms frame, from the rules: attack 1/30 per ms; at full level the
  // decay of 1/20 per ms passes the sustain of 0.6 in the same frame, which
  // then falls by 0.6/1000 per ms.
  struct Frame {
    u32 mState;
    f32 mLevel;
  } frames[] = {
      {sSoundN::SeVoice::kEnvelopeAttack, 10.0f / 30.0f},
      {sSoundN::SeVoice::kEnvelopeAttack, 20.0f / 30.0f},
      {sSoundN::SeVoice::kEnvelopeSustain, 0.6f - 0.006f},
      {sSoundN::SeVoice::kEnvelopeSustain, 0.6f - 0.012f},
  };
  for (const Frame& f : frames) {
    mpSound->move();
    EXPECT_EQ(voice.mEnvelope, f.mState);
    EXPECT_NEAR(voice.mEnvelopeLevel, f.mLevel, 1e-5f);
  }
  int more = 0;
  while (voice.mPlayState.load() == sSoundN::kPlayPlaying && more < 200) {
    mpSound->move();
    ++more;
  }
  // The fall takes 100 frames, and the last two rows of the table have already used two of them.
  EXPECT_NEAR(more, 98, 1);  // one second from the sustain's start
  EXPECT_EQ(mpSound->getMixParam(0).mState, 0);

  playSe(1, request, 2, 0);
  sSoundN::SeVoice& released = se(1);
  released.mEnvelope = sSoundN::SeVoice::kEnvelopeStart;
  released.mReleaseTime = 50.0f;
  mpSound->move();
  EXPECT_EQ(released.mEnvelopeLevel, 1.0f);  // no attack time: full at once
  mpSound->postReleaseSe(request, 2, 0, false);
  mpSound->move();  // release: the step is level / 50 per ms
  EXPECT_EQ(released.mEnvelope, sSoundN::SeVoice::kEnvelopeReleasing);
  EXPECT_NEAR(released.mEnvelopeStep, 1.0f / 50.0f, 1e-7f);
  more = 0;
  while (released.mPlayState.load() == sSoundN::kPlayPlaying && more < 100) {
    mpSound->move();
    ++more;
  }
  // At 1/50 per ms a 10 ms frame takes off 0.2, so full level lasts five frames, give or take the
  // one in which the release began.
  EXPECT_NEAR(more, 5, 1);
  mpSound.reset();
  request->release();
}

TEST_F(SoundVoice, AStreamStopsBehindItsFadeThenEnds) {
  cResource* request = makeResource();
  mpSound->setFastFadeTime(50);
  sSoundN::StreamVoice& stream = mpSound->getStreamVoice(1);
  stream.mpRequestRef = request;
  request->addRef();
  // The stop finds its voice by request, number and owner, so all three are filled in by hand to
  // match the call below.
  stream.mpRequest.store(request);
  stream.mPostedNo.store(4);
  stream.mOwner.store(0);
  // The booking time is set far beyond the test so that the fade, and not this timer, ends the
  // voice.
  stream.mBookingTimer = 1.0e6f;
  stream.start();
  mpSound->postStop(request, 4, 0, false);
  mpSound->move();
  EXPECT_EQ(stream.mPlayState.load(), sSoundN::kPlayStopping);
  EXPECT_EQ(mpSound->getRequestState(request, 4, 0), s32(sSoundN::kPlayStopping));
  EXPECT_EQ(mpSound->getMixParam(sSoundN::kSeVoiceMax + 1).mState, 1);  // still heard while it fades
  // The move() that took the stop already faded one step, so counting starts at 1; 50 ms is then
  // five frames.
  int frames = 1;
  while (mpSound->getMixParam(sSoundN::kSeVoiceMax + 1).mState == 1 && frames < 100) {
    mpSound->move();
    ++frames;
  }
  EXPECT_GE(frames, 5);
  EXPECT_LE(frames, 6);
  EXPECT_EQ(stream.mPlayState.load(), sSoundN::kPlayIdle);
  // The stream keeps its reference while it fades and drops it on ending, so the request can be
  // released here with the system still up.
  EXPECT_EQ(refCount(request), 1);
  request->release();
}
