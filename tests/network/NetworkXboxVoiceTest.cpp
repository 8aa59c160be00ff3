// Voice chat over the null engine: the outgoing buffer, the hand-over timing
// on the library clock, and the remote talkers' priorities.
#include <gtest/gtest.h>

#include <numeric>

#include "network/core/NetworkXboxMediator.h"
#include "tests/network/NetHarness.h"

namespace {

using nettest::FakeClock;
using nettest::NetContext;
using online::voice::NullEngine;

// Starts voice on one machine and runs a first pass, so the local talker is registered before a
// test begins. The cast in engine() relies on voice running over the null engine.
struct VoiceFixture : ::testing::Test {
  FakeClock clock;
  NetContext net;
  nettest::Machine* m = nullptr;
  void SetUp() override {
    m = &net.add(1);
    m->mpMediator->initVoice(0, 0, 40, 7);
    net.move(*m);
  }
  NetworkXboxVoice& voice() { return *m->mpMediator->getVoice(); }
  NullEngine& engine() { return *static_cast<NullEngine*>(voice().getEngine()); }
  // One frame of local data: `n` bytes counting up from `first`.
  void speak(u32 n, u8 first) {
    std::vector<u8> bytes(n);
    std::iota(bytes.begin(), bytes.end(), first);
    engine().mLocal.push_back(bytes);
    voice().move();
  }
  // Moving the clock alone changes nothing; the machine must also run a pass for voice to notice
  // the elapsed time.
  void advance(u32 ms) {
    clock.advanceMs(ms);
    net.move(*m);
  }
};

TEST_F(VoiceFixture, EngineLimitsAndTheLocalTalkerOfTheSignedInUser) {
  EXPECT_EQ(engine().mParams.mMaxRemoteTalkers, 30u);
  EXPECT_EQ(engine().mParams.mMaxLocalTalkers, 1u);
  EXPECT_TRUE(voice().isVoiceAllowed());
  EXPECT_TRUE(voice().isLocalRegistered());
  EXPECT_EQ(engine().mLocalModes, online::voice::kModeVoiceChat);
  m->mOnline.signOut(0);
  m->mpLibrary->onNotify(online::kNotifySigninChanged, nullptr);
  EXPECT_FALSE(voice().isLocalRegistered());
  NetworkXboxVoice other;
  other.init(0, 10, 0);
  EXPECT_FALSE(other.isVoiceAllowed());
}

TEST_F(VoiceFixture, OverflowKeepsTheNewestHundredAndLogsOnlyWhileJoined) {
  for (bool joined : {false, true}) {
    // Created anew in each pass, so a line logged in one does not count in the other.
    nettest::LogCapture log;
    const u32 user = 0;
    if (joined) voice().joinLocalTalker(1, &user);
    while (voice().getHeld()) (void)voice().getVoiceData(0, std::vector<u8>(1024).data());
    speak(70, 0);
    // This makes 130 bytes against a limit of 100, so the oldest 30 are dropped. The values count
    // up from 0, which leaves 30 at the front and 129 at the end.
    speak(60, 70);
    ASSERT_EQ(voice().getHeld(), 100u);
    EXPECT_EQ(voice().getHeldBytes()[0], 30);
    EXPECT_EQ(voice().getHeldBytes()[99], 129);
    EXPECT_EQ(log.has("NetworkXboxVoice::move: Drop not send VoiceData 30 bytes\n"), joined);
  }
}

TEST_F(VoiceFixture, HandOverWhenReadyOrAfterTheInterval) {
  u8 out[1024];
  speak(30, 1);
  EXPECT_FALSE(voice().isReady());
  advance(150);
  // After 150 ms the 30 bytes are still held back; at 210 ms the interval has passed and they are
  // handed over, which also empties the buffer.
  EXPECT_EQ(voice().getVoiceData(0, out), 0u);
  advance(60);
  EXPECT_EQ(voice().getVoiceData(0, out), 30u);
  EXPECT_EQ(out[29], 30);
  EXPECT_EQ(voice().getVoiceData(0, out), 0u);
  // Above 70 bytes the data goes at once.
  speak(70, 0);
  EXPECT_EQ(voice().getVoiceData(0, out), 0u);
  // Seventy bytes are not enough to skip the wait; the 71st is.
  speak(1, 70);
  EXPECT_TRUE(voice().isReady());
  EXPECT_EQ(voice().getVoiceData(0, out), 71u);
  EXPECT_EQ(voice().getVoiceData(1, out), 0u);
}

TEST_F(VoiceFixture, PrioritiesFollowJoinAndTheMuteList) {
  const u64 own = m->mOnline.mOfflineId[0];
  const u64 talkers[3] = {own, 0x501, 0x502};
  m->mOnline.mMuted[0] = {0x502};
  // Registered before anyone has joined: the user's own id gets normal priority at once, while the
  // others stay at never.
  voice().registerRemoteTalker(talkers, 3);
  const s32 never = online::voice::kPriorityNever, normal = online::voice::kPriorityNormal;
  EXPECT_EQ(engine().priorityOf(own), normal);
  EXPECT_EQ(engine().priorityOf(0x501), never);
  EXPECT_EQ(engine().priorityOf(0x502), never);
  const u32 user = 0;
  voice().joinLocalTalker(1, &user);
  EXPECT_EQ(engine().priorityOf(own), normal);
  EXPECT_EQ(engine().priorityOf(0x501), normal);
  // Joining raises the other talkers to normal, except the one on the mute list.
  EXPECT_EQ(engine().priorityOf(0x502), never);
  voice().leaveLocalTalker(1, &user);
  EXPECT_EQ(engine().priorityOf(0x501), never);
  // Skips the first entry, so only the user's own id stays registered.
  voice().unregisterRemoteTalker(talkers + 1, 2);
  EXPECT_EQ(engine().mRemote.size(), 1u);
}

}  // namespace
