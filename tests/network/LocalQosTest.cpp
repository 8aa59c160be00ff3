// QoS between two machines' session tables on the simulated network: a
// listened session answers probes with its round trips and data; a machine
// without the session key, or a session not listening, gets nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/online/session/LocalSessions.h"
#include "tests/network/SessionTrio.h"

namespace {

using online::LocalSessions;

struct QosPair {
  LocalSessions tables[2];  // outlive the machines, which detach them at shut-down
  nettest::SessionTrio t{2};
  online::SessionInfo info;
  bool setUp() {
    for (u32 i = 0; i < 2; ++i) t[i].mpMachine->mpTable = &tables[i];
    if (!t.startNetwork(2)) return false;
    for (u32 i = 0; i < 2; ++i) {
      t.enter(i);
      tables[i].attachLayer(t[i].mpMachine->mpLibrary->getLayer());
    }
    // Machine 0 hosts a system-link session at its own address.
    t.enter(0);
    net::Layer* layer = t[0].mpMachine->mpLibrary->getLayer();
    net::TitleAddress own;
    layer->getTitleAddress(&own);
    std::memcpy(info.mHostAddress, own.mBytes, sizeof info.mHostAddress);
    online::Completion done;
    u64 handle = 0;
    if (tables[0].create(0x21, 0, 4, 0, &info, &done, &handle) != online::kResultPending) return false;
    return layer->registerKey(info.mId, info.mKey) == 0;
  }
  // Frames of `ms` until the lookup has nothing pending; the frames taken.
  u32 wait(online::QosLookup* lookup, u32 ms, u32 max = 200) {
    for (u32 f = 1; f <= max; ++f) {
      t.frame(ms);
      if (lookup->mPending == 0) return f;
    }
    return 0;
  }
};

TEST(LocalQos, AListenedSessionAnswersEveryProbeAndItsDataOnce) {
  struct Case {
    u32 probes;
    u32 received;
  };
  for (const Case c : {Case{8, 8}, Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(c.probes);
    QosPair q;
    ASSERT_TRUE(q.setUp());
    const u8 data[5] = {'h', 'e', 'l', 'l', 'o'};
    q.t.enter(0);
    ASSERT_EQ(q.tables[0].qosListen(q.info.mId, data, 5, online::kQosEnable | online::kQosSetData),
              online::kResultSuccess);
    q.t.enter(1);
    online::QosLookup* lookup = nullptr;
    ASSERT_EQ(q.tables[1].qosLookup(1, &q.info, c.probes, &lookup), online::kResultSuccess);
    ASSERT_NE(q.wait(lookup, 50), 0u);
    const online::QosEntry& e = lookup->mEntries[0];
    EXPECT_EQ(e.mFlags, online::kQosEntryComplete | online::kQosEntryContacted | online::kQosEntryData);
    EXPECT_EQ(e.mProbesSent, c.probes);
    EXPECT_EQ(e.mProbesReceived, c.received);
    EXPECT_EQ(e.mData, std::vector<u8>(data, data + 5));
    if (c.probes) {
      // The probes go out in one frame and their answers come in the next:
      // one 50 ms frame of round trip on the fake clock.
      EXPECT_EQ(e.mRttMinMs, 50u);
      EXPECT_EQ(e.mRttMedMs, 50u);
    }
    EXPECT_EQ(q.tables[1].qosRelease(lookup), online::kResultSuccess);
    EXPECT_EQ(q.tables[1].qosRelease(lookup), online::kResultFailure);
  }
}

TEST(LocalQos, NoAnswerWithoutTheKeyOrWhileNotListening) {
  struct Case {
    const char* what;
    bool listen;
    bool wrongKey;
  };
  for (const Case c : {Case{"not listening", false, false}, Case{"disabled", true, false},
                       Case{"another key", true, true}}) {
    SCOPED_TRACE(c.what);
    QosPair q;
    ASSERT_TRUE(q.setUp());
    q.t.enter(0);
    if (c.listen) q.tables[0].qosListen(q.info.mId, nullptr, 0, online::kQosEnable);
    if (c.listen && !c.wrongKey) q.tables[0].qosListen(q.info.mId, nullptr, 0, online::kQosDisable);
    online::SessionInfo asked = q.info;
    if (c.wrongKey) asked.mKey[0] ^= 1;
    q.t.enter(1);
    online::QosLookup* lookup = nullptr;
    ASSERT_EQ(q.tables[1].qosLookup(1, &asked, 8, &lookup), online::kResultSuccess);
    ASSERT_NE(q.wait(lookup, 100), 0u);
    const online::QosEntry& e = lookup->mEntries[0];
    EXPECT_TRUE(e.mbFinished);
    EXPECT_EQ(e.mFlags & online::kQosEntryComplete, 0u);
    EXPECT_TRUE(e.mData.empty());
    EXPECT_EQ(e.mProbesReceived, 0u);
  }
}

TEST(LocalQos, AForgedAnswerIsRefused) {
  QosPair q;
  ASSERT_TRUE(q.setUp());
  q.t.enter(1);
  online::QosLookup* lookup = nullptr;
  ASSERT_EQ(q.tables[1].qosLookup(1, &q.info, 8, &lookup), online::kResultSuccess);
  // Machine 0 is not listening; it answers the probes with bytes of its own
  // whose MAC is not keyed by the session key.
  for (u32 f = 0; f < 50 && lookup->mEntries[0].mProbesSent == 0; ++f) q.t.frame(50);
  ASSERT_EQ(lookup->mEntries[0].mProbesSent, 8u);
  q.t.enter(0);
  net::Layer* layer = q.t[0].mpMachine->mpLibrary->getLayer();
  const s32 s = layer->socket(net::kDatagram);
  ASSERT_GE(s, 0);
  u32 handle = 0;
  net::TitleAddress to;
  q.t.enter(1);
  q.t[1].mpMachine->mpLibrary->getLayer()->getTitleAddress(&to);
  q.t.enter(0);
  ASSERT_EQ(layer->addressToHandle(to, q.info.mId, &handle), 0);
  layer->connect(handle);
  for (u32 f = 0; f < 50 && layer->getConnectStatus(handle) != net::kStatusConnected; ++f) {
    q.t.frame(50);
    q.t.enter(0);
  }
  ASSERT_EQ(lookup->mPending, 1u);  // still waiting for its answers
  u8 forged[22 + 2 + 16] = {2};
  std::memcpy(forged + 1, q.info.mId, 8);
  forged[9] = 1;  // the first lookup's nonce
  ASSERT_EQ(layer->sendTo(s, forged, sizeof forged, handle, LocalSessions::kQosPort), s32(sizeof forged)) << layer->lastError() << " " << layer->getConnectStatus(handle);
  layer->closeSocket(s);
  const u64 before = q.tables[1].qosRefused();
  q.t.frame(50);
  q.t.enter(1);
  EXPECT_GT(q.tables[1].qosRefused(), before);
  EXPECT_EQ(lookup->mEntries[0].mFlags & online::kQosEntryContacted, 0u);
}

}  // namespace
