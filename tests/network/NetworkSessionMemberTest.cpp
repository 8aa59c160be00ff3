// The member table: connectMember's admission checks in their order, member
// indexes, private slots, open and close with QoS listening, and what the
// connection-event handler refuses.
#include <gtest/gtest.h>

#include "tests/network/SessionTrio.h"

namespace {

using nettest::SessionTrio;
using M = NetworkSessionManagerLive;

struct Admission : ::testing::Test {
  SessionTrio t{4};
  void SetUp() override {
    ASSERT_TRUE(t.startNetwork(2));
    ASSERT_TRUE(t.host(4, 1));
    // Admission compares a joiner's ids with those the secure layer authenticated, so each machine
    // needs its association with the host before a test offers it as a joiner.
    for (u32 i = 1; i < 4; ++i) ASSERT_TRUE(t.associate(0, i));
    t.enter(0);
  }
  // Enters machine 0 again before the call, since building a joiner or arranging a case may
  // involve another machine. The caller may leave out the connection index when only the result
  // matters.
  s32 connect(const M::Joiner& j, M::ErrorRecord* e, u8* c = nullptr) {
    t.enter(0);
    return t[0]->connectMember(j, nullptr, c, e);
  }
};

TEST_F(Admission, RefusalsInTheirOrder) {
  const u8 phrase[3] = {'a', 'b', 'c'};
  u8 right[256] = {'a', 'b', 'c'}, wrong[256] = {'a', 'b', 'd'};
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas capture nothing and reach the session through the
    // fixture they are given.
    void (*arrange)(M::Joiner& j, Admission& f);
    s32 result;
    u32 code, kind;
  };
  static u8* sRight = right;
  static u8* sWrong = wrong;
  // The first four joiners also lack the pass phrase that is set, yet each gets another error.
  // That is what proves the order: address, identity and closed session are all checked before the
  // phrase, and the platform is asked last.
  const Case cases[] = {
      {"an address that does not convert", [](M::Joiner& j, Admission&) { std::memset(j.mAddress.mBytes, 0, 36); },
       -2, M::kErrPlatform, 10},
      {"ids that are not those the secure layer authenticated",
       [](M::Joiner& j, Admission&) { j.mOfflineXuid[0] ^= 1; }, -1, M::kErrRefused, 0},
      {"a second user whose ids are not its machine's",
       [](M::Joiner& j, Admission&) {
         j.mUserCount = 2;
         j.mUserIndex[1] = 1;
         j.mXuid[1] = j.mXuid[0];
         // Both users sit on one machine, so the second must carry the machine's own ids. One
         // differing offline id is enough to refuse the whole joiner, including its valid first
         // user.
         j.mOfflineXuid[1] = j.mOfflineXuid[0] + 1;
       },
       -1, M::kErrRefused, 0},
      {"a closed session",
       [](M::Joiner&, Admission& f) {
         f.t.enter(0);
         f.t[0]->closeXSession();
       },
       -1, M::kErrClosed, 0},
      {"no pass phrase where one is set", [](M::Joiner&, Admission&) {}, -1, M::kErrPassPhrase, 0},
      {"a wrong pass phrase", [](M::Joiner& j, Admission&) { j.mpPassPhrase = sWrong; }, -1, M::kErrPassPhrase, 0},
      {"a remote join the platform refuses",
       [](M::Joiner& j, Admission& f) {
         j.mpPassPhrase = sRight;
         f.t[0].mpMachine->mSessions.mJoinRemoteResult = 0x8000AAAAu;
       },
       -1, M::kErrAsync, 14},
      {"the right pass phrase", [](M::Joiner& j, Admission&) { j.mpPassPhrase = sRight; }, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Each round puts back the password, the open session and a succeeding platform join, because
    // a case may leave the session closed or the join failing. Refused joiners must leave no
    // member behind, or the last case would fail as a duplicate.
    t.enter(0);
    t[0]->setSessionPassword(phrase, 3);
    t[0]->openXSession();
    t[0].mpMachine->mSessions.mJoinRemoteResult = 0;
    M::Joiner j = t.joinerOf(1);
    c.arrange(j, *this);
    M::ErrorRecord e;
    EXPECT_EQ(connect(j, &e), c.result) << c.what;
    EXPECT_EQ(e.mCode, c.code) << c.what;
    EXPECT_EQ(e.mKind, c.kind) << c.what;
  }
  // Only the last two cases reach the platform's join: the one it refuses and the one that is
  // admitted. The earlier refusals must not touch the platform session.
  EXPECT_EQ(t[0].mpMachine->mSessions.countOf(1), 2u);
  // The same machine again: its offline id is already a member's.
  M::Joiner again = t.joinerOf(1);
  // With the right phrase given, the duplicate id is the only reason left for a refusal.
  again.mpPassPhrase = right;
  M::ErrorRecord e;
  EXPECT_EQ(connect(again, &e), -1);
  EXPECT_EQ(e.mCode, M::kErrDuplicate);
}

TEST(AdmissionFull, TooFewMemberIndexes) {
  // Four users on each of four machines hold all 16 indexes (each user
  // with its machine's identity, the one the secure layer proves).
  SessionTrio t(5);
  ASSERT_TRUE(t.startNetwork(2));
  // The host itself brings four users, so three more machines with four each fill the table: 4 + 3
  // * 4 = 16.
  ASSERT_TRUE(t.host(16, 0, 0x10, 4));
  for (u32 i = 1; i < 5; ++i) {
    ASSERT_TRUE(t.associate(0, i));
    M::Joiner j = t.joinerOf(i);
    // The fourth joiner has a single user, the smallest request there is, and still finds no
    // index.
    j.mUserCount = i < 4 ? 4 : 1;
    for (u32 u = 1; u < j.mUserCount; ++u) {
      j.mUserIndex[u] = u;
      j.mXuid[u] = j.mXuid[0];
      j.mOfflineXuid[u] = j.mOfflineXuid[0];
    }
    t.enter(0);
    M::ErrorRecord e;
    const s32 r = t[0]->connectMember(j, nullptr, nullptr, &e);
    EXPECT_EQ(r, i < 4 ? 0 : -1) << i;
    EXPECT_EQ(e.mCode, i < 4 ? 0u : M::kErrFull) << i;
  }
  u8 out[1];
  // 255 means that not enough indexes are free.
  EXPECT_EQ(t[0]->getNewMemberIndex(1, out), 255u);
}

TEST_F(Admission, LowestFreeIndexesAndOnePrivateSlotForTwo) {
  M::Joiner one = t.joinerOf(1);
  // A joiner may name the index it wants. Taking 2 leaves a gap at 1, which the next joiner has to
  // fill first.
  one.mMemberIndex[0] = 2;
  M::ErrorRecord e;
  u8 c1 = 255, c2 = 255;
  ASSERT_EQ(connect(one, &e, &c1), 0);
  EXPECT_EQ(t[0]->getMember(c1).mMemberIndex[0], 2u);
  M::Joiner three = t.joinerOf(2);
  three.mUserCount = 3;
  for (u32 u = 1; u < 3; ++u) {
    three.mUserIndex[u] = u;
    three.mXuid[u] = three.mXuid[0];
    three.mOfflineXuid[u] = three.mOfflineXuid[0];
  }
  // Two of the three users ask for a private slot, but the session was created with only one.
  three.mbPrivate[0] = three.mbPrivate[1] = 1;
  ASSERT_EQ(connect(three, &e, &c2), 0);
  const NetworkSessionMember& m = t[0]->getMember(c2);
  // Index 0 is the host's and 2 is taken, so the lowest free ones are 1, 3 and 4. They need not be
  // consecutive for the users of one machine.
  EXPECT_EQ(m.mMemberIndex[0], 1u);
  EXPECT_EQ(m.mMemberIndex[1], 3u);
  EXPECT_EQ(m.mMemberIndex[2], 4u);
  EXPECT_EQ(m.mbPrivate[0], 1u);
  // The second wish for a private slot falls back to a public one instead of refusing the joiner.
  EXPECT_EQ(m.mbPrivate[1], 0u);
  EXPECT_EQ(t[0]->getFilledPrivate(), 1u);
  // Host, first joiner and two of these three users are public, the last user private: 4 + 1 fills
  // all five slots.
  EXPECT_EQ(t[0]->getFilledPublic(), 4u);
  const auto* call = t[0].mpMachine->mSessions.lastOf(1);
  ASSERT_NE(call, nullptr);
  // The platform is told what was granted, not what was asked for; otherwise its slot counts would
  // drift from the member table's.
  EXPECT_EQ(call->mValues, (std::vector<u32>{1, 0, 0}));
}

TEST_F(Admission, CloseSetsTheMaximaToTheFilledCountsAndOpenRestoresThem) {
  online::ScriptedSessions& s = t[0].mpMachine->mSessions;
  M::Joiner j = t.joinerOf(1);
  M::ErrorRecord e;
  ASSERT_EQ(connect(j, &e), 0);
  ASSERT_TRUE(t[0]->isListening());
  EXPECT_EQ(s.lastOf(6)->mValues[0], online::kQosEnable);
  t[0]->closeXSession();
  EXPECT_TRUE(t[0]->isClosed());
  // The host and one joiner fill two public slots and no private one. With the maxima at 2 and 0
  // the platform has no free slot left to offer.
  EXPECT_EQ(s.lastOf(4)->mValues, (std::vector<u32>{2, 0}));
  EXPECT_EQ(s.lastOf(6)->mValues[0], online::kQosDisable);
  t[0]->openXSession();
  // The sizes given at creation are kept apart from the lowered maxima, so reopening can bring
  // back 4 and 1.
  EXPECT_EQ(s.lastOf(4)->mValues, (std::vector<u32>{4, 1}));
  EXPECT_EQ(s.lastOf(6)->mValues[0], online::kQosEnable);
  t[0]->releaseXSession();
  // Closing only disables the QoS answers, which reopening can undo; the listener is given up when
  // the session is released.
  EXPECT_EQ(s.lastOf(6)->mValues[0], online::kQosRelease);
  EXPECT_FALSE(t[0]->isListening());
}

TEST_F(Admission, ResetEndsAHeldSessionAndItsRequests) {
  M::Joiner j = t.joinerOf(1);
  M::ErrorRecord e;
  ASSERT_EQ(connect(j, &e), 0);
  // No move follows, so the leave request is still waiting in its slot when the reset comes.
  t[0]->leaveSession();
  t[0]->reset();
  EXPECT_FALSE(t[0]->hasTransport());
  EXPECT_EQ(t[0]->getRequest(M::kReqLeave), nullptr);
  EXPECT_EQ(t[0]->getConnectedCount(), 0u);
  // Even the host's own index 0 no longer leads to a connection.
  EXPECT_EQ(t[0]->getConnectionIndexOfMember(0), 255u);
  EXPECT_FALSE(t[0]->isNetworkReady());
}

// Messages and data that name a member of another connection, and voice
// from where it may not come.
struct Established : ::testing::Test {
  SessionTrio t{3};
  void SetUp() override {
    for (u32 i = 0; i < 3; ++i) {
      t.enter(i);
      // Voice is set up on each machine before the network starts and the members join.
      t[i].mpMachine->mpMediator->initVoice(0, 0, 30, 1);
    }
    ASSERT_TRUE(t.startNetwork(1));
    ASSERT_TRUE(t.host(4, 0));
    ASSERT_TRUE(t.join(1));
    ASSERT_TRUE(t.join(2));
    ASSERT_TRUE(t.allReady());
  }
  // The cast is unchecked, so it holds only while the mediator's voice engine is a NullEngine.
  online::voice::NullEngine& engine(u32 i) {
    return *static_cast<online::voice::NullEngine*>(t[i].mpMachine->mpMediator->getVoice()->getEngine());
  }
};

TEST_F(Established, ASenderByteOfAnotherConnectionIsNotBelieved) {
  t.enter(0);
  const u8 c1 = t[0]->getConnectionIndexOfMember(1);
  // A ReselectHost that claims to come from member 2 over member 1's link.
  const u8 spoofed[2] = {M::kCmReselectHost, 2};
  t[0]->onConnectionEvent(NetworkSessionStable::kEventOwnerControl, c1, 0, 2, spoofed);
  EXPECT_EQ(t[0]->getPreviousHostIndex(), 0u);
  const u8 honest[2] = {M::kCmVoiceHeadsetStatus, 1};
  t[0]->onConnectionEvent(NetworkSessionStable::kEventOwnerControl, c1, 0, 2, honest);
  // Data naming another connection's member is dropped.
  t[0]->setMemberIndexInData(true);
  const u8 data[3] = {2, 5, 6};
  t[0]->onConnectionEvent(NetworkSessionStable::kEventData, c1, 0, 3, data);
  EXPECT_EQ(t[0].count(29), 0u);
  const u8 own[3] = {1, 5, 6};
  t[0]->onConnectionEvent(NetworkSessionStable::kEventData, c1, 0, 3, own);
  ASSERT_EQ(t[0].count(29), 1u);
  EXPECT_EQ(t[0].last(29)->mMember, 1u);
  // The naming byte 1 has moved into the event's member, leaving the two bytes after it as the
  // data.
  EXPECT_EQ(t[0].last(29)->mData, (std::vector<u8>{5, 6}));
}

TEST_F(Established, VoiceGoesRawToUnmutedTalkersAndComesInOnlyFromThem) {
  // Machine 1 speaks 80 bytes: ready above 70, sent raw to both others.
  t.enter(1);
  engine(1).mLocal.push_back(std::vector<u8>(80, 0x33));
  ASSERT_TRUE(t.runUntil([&] { return !engine(0).mSubmitted.empty() && !engine(2).mSubmitted.empty(); }, 30));
  EXPECT_EQ(engine(0).mSubmitted.back().mTalker, t[1].mpMachine->mOnline.mOnlineId[0]);
  EXPECT_EQ(engine(0).mSubmitted.back().mData.size(), 80u);
  // Machine 2 mutes machine 1's user: nothing more reaches its engine, even
  // when it arrives.
  t[2].mpMachine->mOnline.mMuted[0] = {t[1].mpMachine->mOnline.mOnlineId[0]};
  const size_t before = engine(2).mSubmitted.size();
  t.enter(2);
  const u8 c1 = t[2]->getConnectionIndexOfMember(1);
  const u8 bytes[8] = {};
  const NetworkSessionStable::RawRecord raw{8, bytes, 0};
  // The record goes straight to the handler, so this tests the receiver's own mute check, whether
  // or not the sender would still have sent it.
  t[2]->onConnectionEvent(NetworkSessionStable::kEventRaw, c1, 0, 1, &raw);
  EXPECT_EQ(engine(2).mSubmitted.size(), before);
  // A queue beyond the sender's users, or more than 1,024 bytes, is dropped.
  t.enter(0);
  const u8 c = t[0]->getConnectionIndexOfMember(1);
  std::vector<u8> big(1025);
  // Queue 1 is the first one past the sender's single user, and 1,025 bytes is one over the limit.
  // The valid record at the end shows that the connection still accepts voice, hence exactly one
  // more submission.
  const NetworkSessionStable::RawRecord cases[] = {{8, bytes, 1}, {8, bytes, 4}, {1025, big.data(), 0}, {8, bytes, 0}};
  const size_t start = engine(0).mSubmitted.size();
  for (const auto& r : cases) t[0]->onConnectionEvent(NetworkSessionStable::kEventRaw, c, 0, 1, &r);
  EXPECT_EQ(engine(0).mSubmitted.size(), start + 1);
}

TEST_F(Established, HeadsetChangesAreSentToTheOthers) {
  t.enter(2);
  engine(2).mbHeadset = true;
  // Both other machines must learn of the change, and the second half repeats it for unplugging,
  // so a handler that only ever set the flag would fail.
  ASSERT_TRUE(t.runUntil([&] { return t[0]->hasVoiceHeadset(2) && t[1]->hasVoiceHeadset(2); }, 30));
  engine(2).mbHeadset = false;
  ASSERT_TRUE(t.runUntil([&] { return !t[0]->hasVoiceHeadset(2) && !t[1]->hasVoiceHeadset(2); }, 30));
}

}  // namespace

namespace {

// MemberInfo, written by hand: kind 11, sender 3, one user; entry 1, state
// 0x01020304; member 5, user 0, private 1, voice 0; the name counted; both
// ids big-endian; the key id and the address counted.
std::vector<u8> handMemberInfo() {
  // The fixed part is 14 bytes, ending with the name's count of 16. The name always takes 16 bytes
  // here, padded with zeros, and the two ids take 16 more.
  std::vector<u8> b = {11, 3, 1, 1, 0x01, 0x02, 0x03, 0x04, 5, 0, 1, 0, 0x00, 0x10};
  const char name[16] = "ann";
  b.insert(b.end(), name, name + 16);
  const u8 ids[16] = {0, 0, 0, 0, 0, 0, 0x12, 0x34, 0, 0, 0, 0, 0, 0, 0x56, 0x78};
  b.insert(b.end(), ids, ids + 16);
  b.push_back(0x00), b.push_back(0x08);
  for (u8 i = 0; i < 8; ++i) b.push_back(u8(0x80 + i));
  b.push_back(0x00), b.push_back(0x24);
  for (u8 i = 0; i < 36; ++i) b.push_back(u8(i + 1));
  return b;
}

TEST(MemberInfo, WrittenAsTheBytesByHand) {
  NetworkSessionMember s;
  s.mbActive = 1;
  s.mUserCount = 1;
  s.mbEntry = 1;
  s.mUserState = 0x01020304u;
  s.mMemberIndex[0] = 5;
  s.mbPrivate[0] = 1;
  std::strcpy(s.mName[0], "ann");
  s.mXuid[0] = 0x1234;
  s.mOfflineXuid[0] = 0x5678;
  for (u8 i = 0; i < 8; ++i) s.mKeyId[i] = u8(0x80 + i);
  for (u8 i = 0; i < 36; ++i) s.mXnAddr[i] = u8(i + 1);
  u8 out[NetworkSessionManagerLive::kMemberInfoMax];
  const u32 n = NetworkSessionManagerLive::writeMemberInfo(s, 3, out);
  // 14 + 16 + 16 bytes, then 2 + 8 for the key id make 56; the address adds 2 + 36 = 38.
  EXPECT_EQ(n, 56u + 38u);
  EXPECT_EQ(std::vector<u8>(out, out + n), handMemberInfo());
}

// A joiner that hears of member 5 from the host (member 3 here): the
// connection index the message gave member 5, 255 when it was refused.
u8 deliverMemberInfo(SessionTrio& t, const std::vector<u8>& b) {
  // 254 stands for a failed setup, so a test can tell it from 255, the answer for a refused
  // message.
  if (!t.startNetwork(2)) return 254;
  t.makeInfo(0x10);
  t.enter(1);
  const u32 users[1] = {0};
  const u8 own = 1;
  if (!t[1]->beginSession(t.mInfo, 7, 3, 4, 0, 1, users, &own)) return 254;
  M::Joiner host = t.joinerOf(0);
  // The message names member 3 as its sender, so the host's connection has to own that index or
  // the message would be dropped before it is parsed.
  host.mMemberIndex[0] = 3;
  t.enter(1);
  u8 c = 255;
  if (t[1]->connectMember(host, nullptr, &c, nullptr) != 0) return 254;
  const u8 keyId[8] = {0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87};
  // These are the eight key id bytes the message carries, registered with the joiner's layer
  // before the message arrives.
  t[1].mpMachine->mpLibrary->getLayer()->registerKey(keyId, t.mInfo.mKey);
  t[1]->onConnectionEvent(NetworkSessionStable::kEventOwnerControl, c, 0, u32(b.size()), b.data());
  return t[1]->getConnectionIndexOfMember(5);
}

TEST(MemberInfo, ReadFromTheBytesByHand) {
  SessionTrio t(2);
  const u8 k = deliverMemberInfo(t, handMemberInfo());
  // Both special values are ruled out before k is used as an index into the member table.
  ASSERT_NE(k, 254u);
  ASSERT_NE(k, 255u);
  const NetworkSessionMember& m = t[1]->getMember(k);
  EXPECT_EQ(m.mXuid[0], 0x1234u);
  EXPECT_EQ(m.mOfflineXuid[0], 0x5678u);
  EXPECT_EQ(m.mUserState, 0x01020304u);
  EXPECT_STREQ(m.mName[0], "ann");
  // The last byte of each block is checked, which shows that all 8 and all 36 bytes were copied.
  EXPECT_EQ(m.mKeyId[7], 0x87);
  EXPECT_EQ(m.mXnAddr[35], 36);
  // Hearing of a member only begins the connection to it; the entry is not yet an established one.
  EXPECT_EQ(m.mState, NetworkSessionMember::kStateConnecting);
}

// The key id and the address are whole or the message goes: a short block
// would leave the rest of the member's key id or address as it was.
TEST(MemberInfo, ShortKeyIdOrAddressBlocksAreRefused) {
  // This gives 46 for the key id's count and 46 + 2 + 8 = 56 for the address's.
  constexpr size_t kKeyAt = 14 + 16 + 16;  // the key id's count
  constexpr size_t kAddressAt = kKeyAt + 2 + 8;
  const struct {
    const char* what;
    size_t countAt;
    u8 count;
  } cases[] = {
      {"a key id of 7 bytes", kKeyAt, 7},
      {"an empty key id", kKeyAt, 0},
      {"an address of 35 bytes", kAddressAt, 35},
      {"an empty address", kAddressAt, 0},
  };
  for (const auto& c : cases) {
    std::vector<u8> b = handMemberInfo();
    // The old length is read before it is overwritten, because the erase below needs it. The
    // count's low byte is enough, as both blocks are shorter than 256 bytes.
    const size_t full = b[c.countAt + 1];
    b[c.countAt + 1] = c.count;
    // Removes the bytes the smaller count no longer covers, so the rest of the message still
    // parses. For a key id of 7 bytes it erases offset 55 alone, and the address follows directly.
    b.erase(b.begin() + std::ptrdiff_t(c.countAt + 2 + c.count), b.begin() + std::ptrdiff_t(c.countAt + 2 + full));
    SessionTrio t(2);
    // 255 and not 254: the setup worked and the message itself was refused.
    EXPECT_EQ(deliverMemberInfo(t, b), 255u) << c.what;
  }
}

}  // namespace
