// The session table's online sessions through a lobby on this machine's
// loopback: a hosted online session is made once published, a second
// machine finds it by procedure (its properties matched, its row in the
// results layout) and joins its row, the host's delete removes it; system
// link stays local. The results layout is checked against bytes written by
// hand.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sodium.h>
#include <string>
#include <vector>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/lobby/LobbyHost.h"
#include "platform/online/lobby/LobbyLink.h"
#include "platform/online/session/LocalSessions.h"

namespace lobby_sessions_test {

using namespace online;
using lobby::Property;
using lobby::SessionRow;

struct LinkAccess : LobbyAccess {
  std::unique_ptr<lobby::Link> mpLink;
  std::vector<Property> mProperties;
  std::vector<lobby::Context> mContexts;
  lobby::Client* getLobbyClient() override {
    return mpLink && mpLink->isSignedIn() ? &mpLink->client() : nullptr;
  }
  void describeSession(SessionRow* row) override {
    row->mProperties = mProperties;
    row->mContexts = mContexts;
  }
};

Property number32(u32 id, u32 v) { return {id, lobby::Writer().u32v(v).mBytes}; }

u32 get32(const std::vector<u8>& b, u32 at) {
  return u32(b[at]) | u32(b[at + 1]) << 8 | u32(b[at + 2]) << 16 | u32(b[at + 3]) << 24;
}

class LobbySessions : public ::testing::Test {
protected:
  void SetUp() override {
    u8 seed[32];
    std::memset(seed, 11, sizeof seed);
    crypto_sign_seed_keypair(mLobbyPublic, mLobbySecret, seed);
    mpServer = std::make_unique<lobby::Server>(mLobbySecret);
    mpHost = std::make_unique<lobby::Host>(*mpServer);
    std::string error;
    ASSERT_TRUE(mpHost->listen("127.0.0.1:0", &error)) << error;
    for (u32 i = 0; i < 2; ++i) {
      u8 pk[32], sk[64];
      std::memset(seed, 20 + i, sizeof seed);
      crypto_sign_seed_keypair(pk, sk, seed);
      mAccess[i].mpLink = std::make_unique<lobby::Link>(mpHost->getAddress(), mLobbyPublic, 0x100 + i, sk,
                                                        i ? "guest" : "host", mNow);
      mTable[i].setLobby(&mAccess[i]);
    }
    ASSERT_TRUE(run([&] { return mAccess[0].getLobbyClient() && mAccess[1].getLobbyClient(); }));
  }
  template <class Done>
  bool run(Done done) {
    for (int i = 0; i < 600 && !done(); ++i) {
      mpHost->step(2, mNow += 10);
      for (u32 k = 0; k < 2; ++k) {
        mAccess[k].mpLink->step(mNow);
        mTable[k].pump();
      }
    }
    return done();
  }
  // Searches from machine 1; the results' bytes.
  std::vector<u8> search(u32 procedure, u32 users, const std::vector<SearchProperty>& match,
                         const std::vector<SearchContext>& contexts = {}) {
    u32 bytes = 0;
    const u32 nc = u32(contexts.size());
    EXPECT_EQ(mTable[1].search(procedure, 0, 32, users, u32(match.size()), match.data(), nc, contexts.data(), &bytes,
                               nullptr, nullptr),
              kResultInsufficientBuffer);
    std::vector<u8> out(bytes);
    Completion done;
    EXPECT_EQ(mTable[1].search(procedure, 0, 32, users, u32(match.size()), match.data(), nc, contexts.data(), &bytes,
                               out.data(), &done),
              kResultPending);
    EXPECT_TRUE(run([&] { return !done.mbPending; }));
    EXPECT_EQ(done.mResult, kResultSuccess);
    return out;
  }
  u8 mLobbyPublic[32], mLobbySecret[64];
  u64 mNow = 1000;
  std::unique_ptr<lobby::Server> mpServer;
  std::unique_ptr<lobby::Host> mpHost;
  LinkAccess mAccess[2];
  LocalSessions mTable[2];
};

TEST_F(LobbySessions, AHostedOnlineSessionIsFoundByProcedureJoinedAndDeleted) {
  // Version-and-mode 7, the second mapped property (procedure bit 1) 3;
  // standard game type (context 0x800A 1), game mode 0.
  mAccess[0].mProperties = {number32(0x10000007u, 7), number32(0x10000006u, 3)};
  mAccess[0].mContexts = {{0x800A, 1}, {0x800B, 0}};
  SessionInfo info;
  Completion made;
  u64 handle = 0;
  ASSERT_EQ(mTable[0].create(0x3F, 0, 3, 1, &info, &made, &handle), kResultPending);
  EXPECT_TRUE(made.mbPending);  // until the lobby answers
  ASSERT_TRUE(run([&] { return !made.mbPending; }));
  EXPECT_EQ(made.mResult, kResultSuccess);
  EXPECT_EQ(mpServer->getSessionCount(), 1u);
  // Procedure 3 (mask 2: the second mapped property) matches both values;
  // procedure 1 only the first, so a wrong second value still finds it.
  const struct {
    u32 mProcedure;
    u32 mSecond;
    u32 mRows;
  } cases[] = {{3, 3, 1}, {3, 4, 0}, {1, 4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mProcedure * 10 + c.mSecond);
    const std::vector<u8> out = search(c.mProcedure, 1, {{0x10000007u, 7}, {0x10000006u, c.mSecond}});
    EXPECT_EQ(get32(out, 0), c.mRows);
  }
  // The query's contexts (game type and mode) are matched too.
  const struct {
    std::vector<SearchContext> mContexts;
    u32 mRows;
  } contextCases[] = {{{{0x800A, 1}, {0x800B, 0}}, 1}, {{{0x800A, 0}, {0x800B, 0}}, 0}, {{{0x800B, 1}}, 0}};
  for (const auto& c : contextCases)
    EXPECT_EQ(get32(search(1, 1, {{0x10000007u, 7}}, c.mContexts), 0), c.mRows) << c.mContexts[0].mValue;
  std::vector<u8> out = search(3, 1, {{0x10000007u, 7}, {0x10000006u, 3}});
  ASSERT_EQ(get32(out, 0), 1u);
  EXPECT_EQ(std::memcmp(out.data() + 8, info.mId, 8), 0);
  EXPECT_EQ(get32(out, 8 + 60), 3u);  // open public
  EXPECT_EQ(get32(out, 8 + 68), 0u);  // filled public
  // A guest's joined session takes its slot in the row.
  SessionInfo found = info;
  Completion joined;
  u64 guest = 0;
  ASSERT_EQ(mTable[1].create(0x3E, 0, 3, 1, &found, &joined, &guest), kResultPending);
  EXPECT_FALSE(joined.mbPending);
  const u32 user = 0;
  ASSERT_EQ(mTable[1].joinLocal(guest, 1, &user, nullptr), kResultSuccess);
  ASSERT_TRUE(run([&] {
    const std::vector<u8> now = search(1, 1, {{0x10000007u, 7}});
    return get32(now, 0) == 1 && get32(now, 8 + 68) == 1;
  }));
  // More users than open public slots find nothing.
  EXPECT_EQ(get32(search(1, 3, {{0x10000007u, 7}}), 0), 0u);
  EXPECT_EQ(mTable[0].remove(handle), kResultSuccess);
  ASSERT_TRUE(run([&] { return mpServer->getSessionCount() == 0; }));
}

// The lobby stops and starts again with its key and no rows: once the host
// signs in again its hosted session is published anew and found again, also
// when the host makes another one before its table was pumped.
TEST_F(LobbySessions, AHostedSessionIsListedAgainWhenTheLobbyComesBack) {
  mAccess[0].mProperties = {number32(0x10000007u, 7)};
  SessionInfo info;
  Completion made;
  u64 handle = 0;
  ASSERT_EQ(mTable[0].create(0x3F, 0, 3, 1, &info, &made, &handle), kResultPending);
  ASSERT_TRUE(run([&] { return !made.mbPending; }));
  ASSERT_EQ(made.mResult, kResultSuccess);
  const std::string address = mpHost->getAddress();
  mpHost.reset();
  mpServer = std::make_unique<lobby::Server>(mLobbySecret);
  mpHost = std::make_unique<lobby::Host>(*mpServer);
  std::string error;
  ASSERT_TRUE(mpHost->listen(address, &error)) << error;
  ASSERT_TRUE(run([&] { return !mAccess[0].getLobbyClient() && !mAccess[1].getLobbyClient(); }));
  EXPECT_EQ(mpServer->getSessionCount(), 0u);
  u8 pk[32], sk[64], seed[32];
  for (u32 i = 0; i < 2; ++i) {
    std::memset(seed, 20 + i, sizeof seed);
    crypto_sign_seed_keypair(pk, sk, seed);
    mAccess[i].mpLink = std::make_unique<lobby::Link>(address, mLobbyPublic, 0x100 + i, sk, i ? "guest" : "host", mNow);
  }
  ASSERT_TRUE(run([&] { return mpServer->getSessionCount() == 1; }));
  const std::vector<u8> out = search(1, 1, {{0x10000007u, 7}});
  ASSERT_EQ(get32(out, 0), 1u);
  EXPECT_EQ(std::memcmp(out.data() + 8, info.mId, 8), 0);
  // Published once: the host's own create is not published a second time.
  EXPECT_EQ(mpServer->getSessionCount(), 1u);

  // Gone and back again; the host's first act on the new channel is a
  // create, before its table saw the channel.
  mpHost.reset();
  mpServer = std::make_unique<lobby::Server>(mLobbySecret);
  mpHost = std::make_unique<lobby::Host>(*mpServer);
  ASSERT_TRUE(mpHost->listen(address, &error)) << error;
  ASSERT_TRUE(run([&] { return !mAccess[0].getLobbyClient(); }));
  std::memset(seed, 20, sizeof seed);
  crypto_sign_seed_keypair(pk, sk, seed);
  mAccess[0].mpLink = std::make_unique<lobby::Link>(address, mLobbyPublic, 0x100, sk, "host", mNow);
  for (int i = 0; i < 600 && !mAccess[0].getLobbyClient(); ++i) {
    mpHost->step(2, mNow += 10);
    mAccess[0].mpLink->step(mNow);
  }
  ASSERT_NE(mAccess[0].getLobbyClient(), nullptr);
  SessionInfo second;
  Completion madeSecond;
  u64 secondHandle = 0;
  ASSERT_EQ(mTable[0].create(0x3F, 0, 3, 1, &second, &madeSecond, &secondHandle), kResultPending);
  ASSERT_TRUE(run([&] { return !madeSecond.mbPending; }));
  EXPECT_EQ(madeSecond.mResult, kResultSuccess);
  EXPECT_TRUE(run([&] { return mpServer->getSessionCount() == 2; }));
  EXPECT_EQ(mTable[0].remove(handle), kResultSuccess);
  EXPECT_EQ(mTable[0].remove(secondHandle), kResultSuccess);
}

// Each create takes the lobby's answer to its own publish: not the one of a
// row published again nothing waits for, nor that of a cancelled create.
TEST_F(LobbySessions, ACreateTakesTheAnswerToItsOwnPublish) {
  std::vector<u64> handles;
  auto create = [&](Completion* done) {
    SessionInfo info;
    u64 handle = 0;
    EXPECT_EQ(mTable[0].create(0x3F, 0, 3, 1, &info, done, &handle), kResultPending);
    handles.push_back(handle);
  };
  for (u32 i = 0; i + 1 < lobby::kSessionsPerClient; ++i) {
    Completion made;
    create(&made);
    ASSERT_TRUE(run([&] { return !made.mbPending; }));
    ASSERT_EQ(made.mResult, kResultSuccess);
  }
  // The last one the lobby takes is cancelled; the next is one too many.
  Completion cancelled, tooMany;
  create(&cancelled);
  EXPECT_EQ(mTable[0].cancel(&cancelled), kResultSuccess);
  create(&tooMany);
  ASSERT_TRUE(run([&] { return !tooMany.mbPending; }));
  EXPECT_EQ(tooMany.mResult, kResultFailure);
  EXPECT_EQ(mpServer->getSessionCount(), lobby::kSessionsPerClient);
  for (u64 h : handles) mTable[0].remove(h);
}

TEST_F(LobbySessions, SystemLinkStaysLocalAndNoLobbyMeansNoSearch) {
  SessionInfo info;
  Completion made;
  u64 handle = 0;
  ASSERT_EQ(mTable[0].create(0x21, 0, 3, 1, &info, &made, &handle), kResultPending);
  EXPECT_FALSE(made.mbPending);
  run([] { return false; });
  EXPECT_EQ(mpServer->getSessionCount(), 0u);
  LocalSessions alone;
  u32 bytes = 0;
  EXPECT_EQ(alone.search(1, 0, 32, 1, 0, nullptr, 0, nullptr, &bytes, nullptr, nullptr), kResultFailure);
}

TEST(LobbySessionProcedures, EachMaskBitNamesAMappedProperty) {
  const struct {
    u32 mProcedure;
    std::vector<u32> mIds;
  } cases[] = {
      {0, {}},
      {1, {0x10000007u}},
      {2, {0x10000007u, 0x10000005u}},
      {3, {0x10000007u, 0x10000006u}},
      {5, {0x10000007u, 0x10000008u}},
      {9, {0x10000007u, 0x10000009u}},
      {17, {0x10000007u, 0x10000010u}},
      {32, {0x10000007u, 0x10000005u, 0x10000006u, 0x10000008u, 0x10000009u, 0x10000010u}},
      {33, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalSessions::procedureProperties(c.mProcedure), c.mIds) << c.mProcedure;
}

TEST(LobbySessionResults, OneRowAsWrittenByHand) {
  SessionRow row;
  for (u32 i = 0; i < 60; ++i) row.mInfo[i] = u8(i);
  row.mMaxPublic = 4, row.mFilledPublic = 1, row.mMaxPrivate = 2, row.mFilledPrivate = 2;
  row.mProperties = {number32(0x10000007u, 0x01020304u), {0x40008109u, {'a', 'b', 0}},
                     {0x20008107u, lobby::Writer().u64v(0x1122334455667788ull).mBytes},
                     {0x30000001u, {1}}};  // a type the results do not carry
  row.mContexts = {{0x8001, 5}};
  std::vector<u8> out(LocalSessions::searchBytes(1), 0xEE);
  ASSERT_TRUE(LocalSessions::writeSearchResults({row}, 32, out.data(), u32(out.size())));
  std::vector<u8> want = {1, 0, 0, 0, 8, 0, 0, 0};
  for (u32 i = 0; i < 60; ++i) want.push_back(u8(i));
  const u8 tail[] = {3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0,  // open public/private, filled public/private
                     3, 0, 0, 0, 1, 0, 0, 0,                          // 3 properties, 1 context
                     100, 0, 0, 0, 172, 0, 0, 0,                      // their offsets
                     // 0x10000007 = 0x01020304
                     7, 0, 0, 16, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0,
                     // 0x40008109: 4 bytes at 180
                     0x09, 0x81, 0, 0x40, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 180, 0, 0, 0, 0, 0, 0, 0,
                     // 0x20008107 = 0x1122334455667788
                     0x07, 0x81, 0, 0x20, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33,
                     0x22, 0x11,
                     // the context, then "ab" in UTF-16
                     0x01, 0x80, 0, 0, 5, 0, 0, 0, 'a', 0, 'b', 0};
  want.insert(want.end(), std::begin(tail), std::end(tail));
  ASSERT_GE(out.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(out[i], want[i]) << "byte " << i;
  // A buffer too small for the row is refused.
  EXPECT_FALSE(LocalSessions::writeSearchResults({row}, 32, out.data(), 100));
}

}  // namespace lobby_sessions_test
