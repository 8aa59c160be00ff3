// The lobby's service and client in one process, their bytes handed across
// by the test: the channel, sign-in, publishing and searching, the limits
// and crafted input.
#include <gtest/gtest.h>

#include <filesystem>
#include <sodium.h>
#include <sys/stat.h>

#include "platform/online/lobby/LobbyClient.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyServer.h"

namespace lobby_server_test {

using namespace online::lobby;
namespace fs = std::filesystem;

struct KeyPair {
  u8 mPublic[32];
  u8 mSecret[64];
  explicit KeyPair(u8 seedByte) {
    u8 seed[32];
    std::memset(seed, seedByte, sizeof seed);
    crypto_sign_seed_keypair(mPublic, mSecret, seed);
  }
};

// A lobby and its clients; `pump` moves bytes both ways until both rest.
struct LobbyRig {
  KeyPair mLobby{1};
  Server mServer{mLobby.mSecret};
  std::vector<std::unique_ptr<Client>> mClients;
  std::vector<std::unique_ptr<KeyPair>> mProfiles;
  u64 mNowMs = 5000;

  Client& add(u64 user, const std::string& name, u8 profileSeed, const u8* pinned = nullptr) {
    mProfiles.push_back(std::make_unique<KeyPair>(profileSeed));
    mClients.push_back(std::make_unique<Client>(pinned ? pinned : mLobby.mPublic, user, mProfiles.back()->mSecret, name));
    EXPECT_TRUE(mServer.connect(u32(mClients.size())));
    pump();
    return *mClients.back();
  }
  // False when the lobby ended a client's channel.
  bool pump() {
    bool ok = true;
    for (int round = 0; round < 8; ++round)
      for (u32 i = 0; i < mClients.size(); ++i) {
        Client& c = *mClients[i];
        const u32 id = i + 1;
        if (!c.output().empty()) {
          std::vector<u8> bytes;
          bytes.swap(c.output());
          if (mServer.output(id) && !mServer.receive(id, bytes.data(), u32(bytes.size()), mNowMs)) {
            mServer.disconnect(id);
            ok = false;
          }
        }
        if (std::vector<u8>* out = mServer.output(id); out && !out->empty()) {
          std::vector<u8> bytes;
          bytes.swap(*out);
          c.feed(bytes.data(), u32(bytes.size()));
        }
      }
    return ok;
  }
};

SessionRow onlineRow(u8 idByte, u32 maxPublic, u32 filledPublic, u32 mode) {
  SessionRow r;
  r.mInfo[0] = 0x80;
  r.mInfo[7] = idByte;
  for (u32 i = 8; i < 60; ++i) r.mInfo[i] = u8(i);
  r.mFlags = 0x2E | 1;
  r.mMaxPublic = maxPublic;
  r.mFilledPublic = filledPublic;
  r.mMaxPrivate = 1;
  r.mProperties.push_back({0x10000001u, Writer().u32v(mode).mBytes});
  r.mContexts.push_back({3, 1});
  return r;
}

TEST(LobbyServer, SignInBindsTheUserIdToItsFirstKey) {
  LobbyRig rig;
  Client& ann = rig.add(0x1111, "ann", 10);
  EXPECT_EQ(ann.getState(), Client::kSignedIn);
  const struct {
    const char* what;
    u64 user;
    std::string name;
    u8 profileSeed;
    u8 result;
  } cases[] = {
      {"the same id under another key", 0x1111, "mallory", 11, kIdHeld},
      {"a name of 16 characters", 0x2222, std::string(16, 'b'), 12, kBadName},
      {"a name with a control character", 0x2223, "b\tb", 13, kBadName},
      {"an empty name", 0x2224, "", 14, kBadName},
      {"another id", 0x3333, "cid", 15, kOk},
      {"the first id and key again", 0x1111, "ann", 10, kOk},
  };
  for (const auto& c : cases) {
    Client& k = rig.add(c.user, c.name, c.profileSeed);
    EXPECT_EQ(k.getSignInResult(), c.result) << c.what;
    EXPECT_EQ(k.getState(), c.result == kOk ? Client::kSignedIn : Client::kRefusedSignIn) << c.what;
  }
  // A client pinning another key never gets a channel.
  const KeyPair other(99);
  Client& pinnedWrong = rig.add(0x4444, "dee", 16, other.mPublic);
  EXPECT_EQ(pinnedWrong.getState(), Client::kBroken);
  // Requests before sign-in are refused, not served.
  Client& refused = *rig.mClients[1];
  EXPECT_FALSE(refused.search(1, 1, {}));  // the client itself does not send them
}

// The profile's secret key may stay with the online service: the client
// signs through its signer, and one that refuses to sign gets no channel.
TEST(LobbyServer, TheClientSignsThroughTheProfilesSigner) {
  LobbyRig rig;
  struct Signer {
    KeyPair mKeys{20};
    bool mbRefuse = false;
    u32 mCalls = 0;
    static bool sign(void* user, const u8* message, u32 size, u8 signature[64]) {
      auto* s = static_cast<Signer*>(user);
      ++s->mCalls;
      return !s->mbRefuse && crypto_sign_detached(signature, nullptr, message, size, s->mKeys.mSecret) == 0;
    }
  };
  for (const bool refuse : {false, true}) {
    Signer signer;
    signer.mbRefuse = refuse;
    rig.mClients.push_back(
        std::make_unique<Client>(rig.mLobby.mPublic, 0x5555, signer.mKeys.mPublic, &Signer::sign, &signer, "eve"));
    ASSERT_TRUE(rig.mServer.connect(u32(rig.mClients.size())));
    rig.pump();
    EXPECT_EQ(signer.mCalls, 1u);
    EXPECT_EQ(rig.mClients.back()->getState(), refuse ? Client::kBroken : Client::kSignedIn);
    rig.mServer.disconnect(u32(rig.mClients.size()));
    rig.mClients.pop_back();
  }
}

TEST(LobbyServer, PublishedSessionsAreFoundByTheirPropertiesAndOpenSlots) {
  LobbyRig rig;
  Client& host = rig.add(0x1111, "ann", 10);
  Client& guest = rig.add(0x2222, "bob", 11);
  ASSERT_TRUE(host.publish(onlineRow(1, 4, 1, 7)));  // 3 open
  ASSERT_TRUE(host.publish(onlineRow(2, 4, 3, 7)));  // 1 open
  ASSERT_TRUE(host.publish(onlineRow(3, 4, 0, 8)));  // another mode
  SessionRow systemLink = onlineRow(4, 4, 0, 7);
  systemLink.mInfo[0] = 0x12;
  ASSERT_TRUE(host.publish(systemLink));
  rig.pump();
  EXPECT_EQ(host.mPublishResults, (std::vector<u8>{kOk, kOk, kOk, kNotOnline}));
  const std::vector<Property> mode7 = {{0x10000001u, Writer().u32v(7).mBytes}};
  ASSERT_TRUE(guest.search(1, 2, mode7));
  ASSERT_TRUE(guest.search(1, 1, mode7));
  ASSERT_TRUE(guest.search(1, 1, {}));
  rig.pump();
  ASSERT_EQ(guest.mSearches.size(), 3u);
  ASSERT_EQ(guest.mSearches[0].size(), 1u);
  const SessionRow& row = guest.mSearches[0][0];
  EXPECT_EQ(row.mInfo[7], 1);
  EXPECT_EQ(row.mFilledPublic, 1u);
  EXPECT_EQ(row.mContexts, (std::vector<Context>{{3, 1}}));
  // The lobby adds the host's name and id.
  ASSERT_EQ(row.mProperties.size(), 3u);
  EXPECT_EQ(row.mProperties[1], (Property{kPropertyHostName, {'a', 'n', 'n', 0}}));
  EXPECT_EQ(row.mProperties[2], (Property{kPropertyHostId, Writer().u64v(0x1111).mBytes}));
  EXPECT_EQ(guest.mSearches[1].size(), 2u);
  EXPECT_EQ(guest.mSearches[2].size(), 3u);
  // Four sessions a client; the host's lost channel deletes its sessions.
  ASSERT_TRUE(host.publish(onlineRow(5, 4, 0, 7)));
  ASSERT_TRUE(host.publish(onlineRow(6, 4, 0, 7)));
  ASSERT_TRUE(host.publish(onlineRow(1, 5, 0, 7)));  // an update of one held
  rig.pump();
  EXPECT_EQ(host.mPublishResults, (std::vector<u8>{kOk, kOk, kOk, kNotOnline, kOk, kFull, kOk}));
  EXPECT_EQ(rig.mServer.getSessionCount(), 4u);
  // Another client cannot publish over the host's id.
  ASSERT_TRUE(guest.publish(onlineRow(1, 4, 0, 7)));
  rig.pump();
  EXPECT_EQ(guest.mPublishResults, (std::vector<u8>{kNotYours}));
  // A deleted session is no longer found; the others still are.
  const u8 second[8] = {0x80, 0, 0, 0, 0, 0, 0, 2};
  ASSERT_TRUE(host.remove(second));
  ASSERT_TRUE(guest.search(1, 1, mode7));
  rig.pump();
  std::vector<u32> found;
  for (const SessionRow& r : guest.mSearches.back()) found.push_back(r.mInfo[7]);
  EXPECT_EQ(found, (std::vector<u32>{1, 5}));  // 6 was refused: four a client
  rig.mServer.disconnect(1);
  EXPECT_EQ(rig.mServer.getSessionCount(), 0u);
}

// Every context a search names must be in the row with the same value; the
// row's other contexts do not matter.
TEST(LobbyServer, ASearchsContextsMustEachBeTheRows) {
  LobbyRig rig;
  Client& host = rig.add(0x1111, "ann", 10);
  Client& guest = rig.add(0x2222, "bob", 11);
  SessionRow two = onlineRow(2, 4, 0, 7);
  two.mContexts.push_back({5, 2});
  SessionRow none = onlineRow(3, 4, 0, 7);
  none.mContexts.clear();
  for (const SessionRow& r : {onlineRow(1, 4, 0, 7), two, none}) ASSERT_TRUE(host.publish(r));
  const struct {
    std::vector<Context> mContexts;
    std::vector<u32> mRows;
  } cases[] = {
      {{}, {1, 2, 3}},         {{{3, 1}}, {1, 2}}, {{{3, 2}}, {}},
      {{{3, 1}, {5, 2}}, {2}}, {{{5, 2}}, {2}},    {{{5, 2}, {6, 0}}, {}},
  };
  const std::vector<Property> mode7 = {{0x10000001u, Writer().u32v(7).mBytes}};
  for (const auto& c : cases) {
    ASSERT_TRUE(guest.search(1, 1, mode7, c.mContexts));
    rig.pump();
    std::vector<u32> found;
    for (const SessionRow& r : guest.mSearches.back()) found.push_back(r.mInfo[7]);
    EXPECT_EQ(found, c.mRows) << c.mContexts.size();
  }
  // More contexts than a row may hold: the client does not send them and
  // the reader refuses them.
  EXPECT_FALSE(guest.search(1, 1, mode7, std::vector<Context>(kContextMax + 1)));
  Writer w;
  writeContexts(w, std::vector<Context>(kContextMax + 1));
  Reader r(w.mBytes.data(), u32(w.mBytes.size()));
  std::vector<Context> back;
  EXPECT_FALSE(readContexts(r, &back));
}

// Join, leave, modify and migrate change the row only from its host or its
// members; arbitration answers the nonce's registrants; a host's lost
// channel deletes the row and a member's frees its slots.
TEST(LobbyServer, RowsChangeOnlyFromTheirHostOrMembers) {
  LobbyRig rig;
  Client& host = rig.add(0x1111, "ann", 10);
  Client& guest = rig.add(0x2222, "bob", 11);
  Client& stranger = rig.add(0x3333, "cid", 12);
  SessionRow row = onlineRow(1, 4, 1, 7);
  const u8* id = row.mInfo;
  ASSERT_TRUE(host.publish(row));
  rig.pump();
  ASSERT_TRUE(guest.join(id, 2, 0));
  ASSERT_TRUE(guest.join(id, 1, 0));          // already a member
  ASSERT_TRUE(stranger.modify(id, 8, 1));     // not the host's nor a member's
  ASSERT_TRUE(stranger.join(id, 2, 0));       // one open public slot left
  ASSERT_TRUE(stranger.leave(id));            // not a member
  const u8 missing[8] = {0x80, 9, 9, 9, 9, 9, 9, 9};
  ASSERT_TRUE(stranger.join(missing, 1, 0));
  rig.pump();
  using U = std::vector<std::pair<u8, u8>>;
  EXPECT_EQ(guest.mUpdates, (U{{kJoin, kOk}, {kJoin, kNotMember}}));
  EXPECT_EQ(stranger.mUpdates, (U{{kModify, kNotMember}, {kJoin, kNoSlots}, {kLeave, kNotMember}, {kJoin, kNoSession}}));
  ASSERT_TRUE(guest.modify(id, 2, 1));  // below the filled slots
  ASSERT_TRUE(guest.modify(id, 6, 1));
  ASSERT_TRUE(guest.arbitrate(id, 0xABCD));
  ASSERT_TRUE(host.arbitrate(id, 0xABCD));
  ASSERT_TRUE(stranger.arbitrate(id, 0xABCD));
  rig.pump();
  EXPECT_EQ(guest.mUpdates.back(), (std::pair<u8, u8>{kModify, kOk}));
  EXPECT_EQ(guest.mUpdates[guest.mUpdates.size() - 2], (std::pair<u8, u8>{kModify, kNoSlots}));
  // The host's request was read first, then the guest's.
  ASSERT_EQ(host.mArbitrations.size(), 1u);
  EXPECT_EQ(host.mArbitrations[0], (std::vector<u64>{0x1111}));
  ASSERT_EQ(guest.mArbitrations.size(), 1u);
  EXPECT_EQ(guest.mArbitrations[0], (std::vector<u64>{0x1111, 0x2222}));
  EXPECT_EQ(stranger.mUpdates.back(), (std::pair<u8, u8>{kArbitrate, kNotMember}));
  ASSERT_TRUE(stranger.search(1, 1, {}));
  rig.pump();
  ASSERT_EQ(stranger.mSearches.back().size(), 1u);
  EXPECT_EQ(stranger.mSearches.back()[0].mFilledPublic, 3u);
  EXPECT_EQ(stranger.mSearches.back()[0].mMaxPublic, 6u);
  // The member takes the host role: the row names it, and survives the old
  // host's channel; the member's own leave then frees its users' slots.
  SessionRow moved = row;
  moved.mInfo[20] = 0xEE;
  ASSERT_TRUE(guest.migrate(moved.mInfo));
  rig.pump();
  EXPECT_EQ(guest.mUpdates.back(), (std::pair<u8, u8>{kMigrate, kOk}));
  rig.mServer.disconnect(1);
  EXPECT_EQ(rig.mServer.getSessionCount(), 1u);
  ASSERT_TRUE(stranger.search(1, 1, {}));
  rig.pump();
  const SessionRow& now = stranger.mSearches.back().at(0);
  EXPECT_EQ(now.mInfo[20], 0xEE);
  EXPECT_EQ(now.mFilledPublic, 1u);  // the guest's two users are the host's now, counted no more as a member's
  EXPECT_EQ(now.mProperties[1], (Property{kPropertyHostName, {'b', 'o', 'b', 0}}));
  rig.mServer.disconnect(2);
  EXPECT_EQ(rig.mServer.getSessionCount(), 0u);
}

// An invite goes to the named user signed in, signed by the inviter; the
// receiver keeps only one whose signature holds.
// Leaderboard rows: the writer's own, or a member's of a session the writer
// published (the versus rows), never anyone else's.
TEST(LobbyServer, StatisticsRowsOnlyForTheWriterOrItsSessionsMembers) {
  LobbyRig rig;
  Client& host = rig.add(0x1111, "ann", 10);
  Client& guest = rig.add(0x2222, "bob", 11);
  Client& stranger = rig.add(0x3333, "cid", 12);
  SessionRow row = onlineRow(1, 4, 1, 7);
  ASSERT_TRUE(host.publish(row));
  rig.pump();
  ASSERT_TRUE(guest.join(row.mInfo, 1, 0));
  rig.pump();
  online::StatsView v;
  v.mView = 9;
  v.mRatingProperty = 0x2000000B;
  v.mCount = 1;
  v.mProperties[0] = {0x2000000B, {online::kStatsInt64, 50, 0}};
  ASSERT_TRUE(host.writeStats(0x1111, 1, &v));      // its own
  ASSERT_TRUE(host.writeStats(0x2222, 1, &v));      // a member of its session
  ASSERT_TRUE(host.writeStats(0x3333, 1, &v));      // nobody of its session
  ASSERT_TRUE(stranger.writeStats(0x1111, 1, &v));  // another's
  ASSERT_TRUE(guest.writeStats(0x1111, 1, &v));     // the host of a session it only joined
  rig.pump();
  EXPECT_EQ(host.mStatsWrites, (std::vector<u8>{kOk, kOk, kNotAllowed}));
  EXPECT_EQ(stranger.mStatsWrites, (std::vector<u8>{kNotAllowed}));
  EXPECT_EQ(guest.mStatsWrites, (std::vector<u8>{kNotAllowed}));
  online::StatsQuery query;
  query.mView = 9;
  ASSERT_TRUE(stranger.readStats(5, kStatsByRank, 1, 10, query, nullptr, 0));
  rig.pump();
  ASSERT_EQ(stranger.mStatsReads.size(), 1u);
  EXPECT_EQ(stranger.mStatsReads[0].mToken, 5u);
  ASSERT_TRUE(stranger.mStatsReads[0].mpRead);
  const online::StatsRead& read = *stranger.mStatsReads[0].mpRead;
  ASSERT_EQ(read.mRowCount, 2u);
  EXPECT_EQ(read.mRows[0].mUser, 0x1111u);  // the earlier write first at the same rating
  EXPECT_STREQ(read.mRows[1].mName, "bob");
}

TEST(LobbyServer, InvitesAreRelayedSignedAndCheckedByTheReceiver) {
  LobbyRig rig;
  Client& ann = rig.add(0x1111, "ann", 10);
  Client& bob = rig.add(0x2222, "bob", 11);
  const SessionRow row = onlineRow(1, 4, 1, 7);
  ASSERT_TRUE(ann.invite(0x2222, row.mInfo));
  ASSERT_TRUE(ann.invite(0x9999, row.mInfo));
  rig.pump();
  EXPECT_EQ(ann.mUpdates, (std::vector<std::pair<u8, u8>>{{kInvite, kOk}, {kInvite, kNobody}}));
  ASSERT_EQ(bob.mInvites.size(), 1u);
  EXPECT_EQ(bob.mInvites[0].mFrom, 0x1111u);
  EXPECT_EQ(0, std::memcmp(bob.mInvites[0].mInfo, row.mInfo, 60));
  EXPECT_EQ(bob.mForgedInvites, 0u);
  // A notice whose signature does not hold, from a lobby end made by hand.
  const KeyPair lobbyKeys(1), profile(11), inviter(10);
  Client receiver(lobbyKeys.mPublic, 0x2222, profile.mSecret, "bob");
  Channel lobby = Channel::lobby(lobbyKeys.mSecret);
  auto across = [&] {
    for (int i = 0; i < 4; ++i) {
      std::vector<u8> up, down;
      up.swap(receiver.output());
      if (!up.empty()) lobby.feed(up.data(), u32(up.size()));
      down.swap(lobby.output());
      if (!down.empty()) receiver.feed(down.data(), u32(down.size()));
    }
  };
  across();
  const u8 challenge[33] = {kChallenge};
  ASSERT_TRUE(lobby.send(challenge, 33));
  across();
  const u8 ok[2] = {kSignInAns, kOk};
  ASSERT_TRUE(lobby.send(ok, 2));
  across();
  ASSERT_EQ(receiver.getState(), Client::kSignedIn);
  const std::vector<u8> t = inviteTranscript(lobbyKeys.mPublic, 0x1111, 0x2222, row.mInfo);
  u8 signature[64];
  crypto_sign_detached(signature, nullptr, t.data(), t.size(), inviter.mSecret);
  for (const bool forged : {true, false}) {
    Writer w;
    w.u8v(kInviteNotice).u64v(0x1111).bytes(inviter.mPublic, 32).bytes(row.mInfo, 60);
    std::vector<u8> sig(signature, signature + 64);
    if (forged) sig[0] ^= 1;
    w.bytes(sig.data(), 64);
    ASSERT_TRUE(lobby.send(w.mBytes.data(), u32(w.mBytes.size())));
    across();
  }
  EXPECT_EQ(receiver.mForgedInvites, 1u);
  EXPECT_EQ(receiver.mInvites.size(), 1u);
}

TEST(LobbyServer, RequestsOverTwentyASecondAreRefusedAndPingsAnswered) {
  LobbyRig rig;
  Client& c = rig.add(0x1111, "ann", 10);
  rig.mNowMs = 10000;
  for (u32 i = 0; i < 21; ++i) ASSERT_TRUE(c.ping(i));
  rig.pump();
  EXPECT_EQ(c.mPongs.size(), 20u);
  EXPECT_EQ(c.mRefusals, (std::vector<std::pair<u8, u8>>{{kPing, kTooFast}}));
  rig.mNowMs = 11000;
  ASSERT_TRUE(c.ping(77));
  rig.pump();
  EXPECT_EQ(c.mPongs.back(), 77u);
  EXPECT_EQ(rig.mServer.getThrottledCount(), 1u);
}

// The sign-in message as written by hand, and the search and row layouts.
TEST(LobbyMessages, AsWrittenByHand) {
  Writer w;
  w.u8v(kSearch).u32v(1).u32v(2);
  writeProperties(w, {{0x10000001u, {0, 0, 0, 7}}});
  writeContexts(w, {{0x800B, 3}});
  const std::vector<u8> search = {7, 0, 0, 0, 1, 0, 0, 0, 2, 1, 0x10, 0, 0, 1, 4, 0, 0, 0, 7,
                                  1, 0, 0, 0x80, 0x0B, 0, 0, 0, 3};
  EXPECT_EQ(w.mBytes, search);
  SessionRow row;
  row.mInfo[0] = 0x81;
  row.mFlags = 0x2F;
  row.mMaxPublic = 4, row.mMaxPrivate = 2, row.mFilledPublic = 1;
  row.mContexts.push_back({5, 6});
  std::vector<u8> hand(60, 0);
  hand[0] = 0x81;
  const u8 tail[] = {0, 0, 0, 0x2F, 0, 4, 0, 2, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 6};
  hand.insert(hand.end(), tail, tail + sizeof tail);
  Writer rw;
  writeRow(rw, row);
  EXPECT_EQ(rw.mBytes, hand);
  SessionRow back;
  Reader r(hand.data(), u32(hand.size()));
  ASSERT_TRUE(readRow(r, &back));
  EXPECT_TRUE(r.done());
  EXPECT_EQ(back.mFlags, 0x2Fu);
  EXPECT_EQ(back.mContexts, row.mContexts);
  // More filled than the maximum is refused.
  hand[60 + 9] = 5;
  Reader bad(hand.data(), u32(hand.size()));
  EXPECT_FALSE(readRow(bad, &back));

  // A statistics view: view, rating property, count, then id, type, value.
  online::StatsView view;
  view.mView = 0x51;
  view.mRatingProperty = 0x2000000B;
  view.mCount = 2;
  view.mProperties[0] = {0x2000000B, {online::kStatsInt64, -2, 0}};
  view.mProperties[1] = {0x2000000C, {online::kStatsDouble, 0, 1.5}};
  Writer vw;
  writeStatsView(vw, view);
  const std::vector<u8> viewHand = {0, 0, 0, 0x51, 0x20, 0, 0, 0x0B, 2,
                                    0x20, 0, 0, 0x0B, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
                                    0x20, 0, 0, 0x0C, 3, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(vw.mBytes, viewHand);
  online::StatsView viewBack;
  Reader vr(viewHand.data(), u32(viewHand.size()));
  ASSERT_TRUE(readStatsView(vr, &viewBack));
  EXPECT_EQ(viewBack.mProperties[0].mValue.mInteger, -2);
  EXPECT_EQ(viewBack.mProperties[1].mValue.mReal, 1.5);
  std::vector<u8> badType = viewHand;
  badType[13] = 9;  // no such value type
  Reader br(badType.data(), u32(badType.size()));
  EXPECT_FALSE(readStatsView(br, &viewBack));
}

// Crafted bytes end the sender's channel and are counted; the lobby goes on
// serving the others.
TEST(LobbyServer, CraftedFramesEndOnlyTheirChannel) {
  LobbyRig rig;
  Client& good = rig.add(0x1111, "ann", 10);
  ASSERT_EQ(good.getState(), Client::kSignedIn);
  u32 seed = 0x5EED;
  u32 notOurs = 0;
  for (u32 i = 0; i < 2000; ++i) {
    const u32 id = 1000 + i;
    ASSERT_TRUE(rig.mServer.connect(id));
    seed = seed * 1103515245u + 12345u;
    const u32 size = kHelloBytes + seed % 200;
    seed = seed * 1103515245u + 12345u;
    const u8 fill = u8(seed >> 16);
    std::vector<u8> junk(size, fill);
    // Half of them open with our hello, so their junk reaches the frames.
    if (i % 2) std::memcpy(junk.data(), "GW5L\1", 5);
    const bool kept = rig.mServer.receive(id, junk.data(), size, rig.mNowMs);
    if (!(i % 2)) notOurs += !kept;
    rig.mServer.disconnect(id);
  }
  EXPECT_EQ(notOurs, 1000u);
  EXPECT_EQ(rig.mServer.getClientCount(), 1u);
  EXPECT_GE(rig.mServer.getRefusedCount(), 1000u);
  ASSERT_TRUE(good.ping(5));
  rig.pump();
  EXPECT_EQ(good.mPongs, (std::vector<u32>{5}));
  // A frame longer than 64 KiB, after a real handshake.
  Client& big = rig.add(0x2222, "bob", 11);
  ASSERT_EQ(big.getState(), Client::kSignedIn);
  const u8 length[4] = {0, 1, 0, 1};
  EXPECT_FALSE(rig.mServer.receive(2, length, 4, rig.mNowMs));
}

// Places are not held by clients that never sign in or never read.
TEST(LobbyServer, ClientsThatDoNotSignInOrDoNotReadAreClosed) {
  LobbyRig rig;
  Client& ann = rig.add(0x1111, "ann", 10);
  ASSERT_TRUE(rig.mServer.connect(50, rig.mNowMs));
  EXPECT_TRUE(rig.mServer.expired(rig.mNowMs + kSignInMs - 1).empty());
  EXPECT_EQ(rig.mServer.expired(rig.mNowMs + kSignInMs), (std::vector<u32>{50}));
  // Searches whose answers are never read: the channel ends past 1 MiB.
  for (u8 i = 0; i < kSessionsPerClient; ++i) {
    SessionRow big = onlineRow(i, 4, 0, 7);
    for (u32 p = 0; p < kPropertyMax - 3; ++p) big.mProperties.push_back({0x20000000u + p, std::vector<u8>(64, 1)});
    ASSERT_TRUE(ann.publish(big));
  }
  rig.pump();
  ASSERT_EQ(ann.mPublishResults, std::vector<u8>(kSessionsPerClient, kOk));
  u64 second = 0;
  bool ended = false;
  for (; second < 200 && !ended; ++second) {
    for (u32 i = 0; i < kRequestsPerSecond; ++i) ann.search(1, 1, {});
    std::vector<u8> bytes;
    bytes.swap(ann.output());
    ended = !rig.mServer.receive(1, bytes.data(), u32(bytes.size()), rig.mNowMs + second * 1000);
  }
  EXPECT_TRUE(ended);
  // Four rows of some 2.4 KiB an answer, twenty answers a second.
  EXPECT_GT(second, 5u);
  EXPECT_LT(second, 15u);
}

TEST(LobbyServer, TheLobbyTakesAtMost256Clients) {
  LobbyRig rig;
  for (u32 i = 0; i < kClientMax; ++i) ASSERT_TRUE(rig.mServer.connect(100 + i));
  EXPECT_FALSE(rig.mServer.connect(9999));
  rig.mServer.disconnect(100);
  EXPECT_TRUE(rig.mServer.connect(9999));
}

TEST(LobbyKeys, MadeAtFirstStartPrivateAndReadBack) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("lobbykeys" + std::to_string(::getpid()));
  fs::remove_all(dir);
  u8 secret[64], pub[32], secret2[64], pub2[32];
  std::string error;
  ASSERT_TRUE(loadOrMakeKeys(dir.string(), secret, pub, &error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat((dir / "lobby.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_size, 64);
  ASSERT_TRUE(loadOrMakeKeys(dir.string(), secret2, pub2, &error)) << error;
  EXPECT_EQ(0, std::memcmp(pub, pub2, 32));
  u8 parsed[32];
  ASSERT_TRUE(parseKeyText(keyText(pub), parsed));
  EXPECT_EQ(0, std::memcmp(parsed, pub, 32));
  EXPECT_FALSE(parseKeyText(keyText(pub).substr(1), parsed));
  ::chmod((dir / "lobby.key").c_str(), 0644);
  EXPECT_FALSE(loadOrMakeKeys(dir.string(), secret2, pub2, &error));
  ::chmod((dir / "lobby.key").c_str(), 0600);
  fs::resize_file(dir / "lobby.key", 63);
  EXPECT_FALSE(loadOrMakeKeys(dir.string(), secret2, pub2, &error));
  fs::remove_all(dir);
}

}  // namespace lobby_server_test
