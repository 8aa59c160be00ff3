// The lobby's service, apart from its sockets: each client's channel, its
// sign-in (a challenge signed with the profile key; a user id stays bound to
// the first key that signed in with it), the online sessions its clients
// publish and the searches over them. A client's lost channel deletes the
// sessions it published. Time comes from the caller.
#pragma once

#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/online/lobby/LobbyMessages.h"
#include "platform/online/lobby/LobbyStorage.h"

namespace online {
class StatsStore;
}

namespace online::lobby {

class Server {
public:
  explicit Server(const u8 secretKey[kSecretKeyBytes]);
  ~Server();

  // A new client; false when the lobby is full (the caller closes it).
  bool connect(u32 client, u64 nowMs = 0);
  // The clients not signed in kSignInMs after connecting: the caller closes
  // them and calls disconnect.
  std::vector<u32> expired(u64 nowMs) const;
  // Bytes from the client; false when its channel ends (a malformed frame or
  // message, or more than kPendingOutputMax waiting for it to read): the
  // caller closes it and calls disconnect.
  bool receive(u32 client, const u8* bytes, u32 size, u64 nowMs);
  // What to write to the client; the writer erases what it wrote.
  std::vector<u8>* output(u32 client);
  void disconnect(u32 client);

  u32 getClientCount() const { return u32(mClients.size()); }
  u32 getSessionCount() const { return u32(mSessions.size()); }
  // Frames and messages refused (each ended its client's channel), and
  // requests refused for their client's rate.
  u64 getRefusedCount() const { return mRefused; }
  // The leaderboards: rows written by signed-in clients, for their own user
  // or a user who joined a session they published.
  StatsStore& stats() { return *mpStats; }
  // Title and user files and clips (none until it is opened).
  Storage& storage() { return mStorage; }
  u64 getThrottledCount() const { return mThrottled; }

  // The search itself (benchmarks, tests): the rows of published sessions
  // whose properties and contexts equal every given one and whose open
  // public slots hold `users`, at most kRowMax, in the order they were
  // published.
  void search(u32 users, const std::vector<Property>& match, std::vector<const SessionRow*>* rows,
              const std::vector<Context>& contexts = {});
  // A session as its host's publish would leave it, without a channel or the
  // per-client limit (benchmarks fill the table this way).
  void addPublished(u32 host, SessionRow row) { mSessions.push_back({host, std::move(row), {}}), mbIndexStale = true; }

private:
  struct Client;
  struct Member {
    u32 mClient = 0;
    u32 mPublic = 0, mPrivate = 0;
  };
  struct Published {
    u32 mHost = 0;
    SessionRow mRow;
    std::vector<Member> mMembers;  // clients that joined, with their users
  };
  struct Registrant {
    u8 mSession[8];
    u64 mNonce, mUser;
  };
  bool update(u32 id, Client& c, u8 kind, Reader& r);
  void leave(Published& p, u32 client);
  bool handle(u32 id, Client& c, const std::vector<u8>& m, u64 nowMs);
  bool signIn(Client& c, Reader& r);
  bool publish(u32 id, Client& c, Reader& r);
  bool writeStats(u32 id, Client& c, Reader& r);
  bool readStats(Client& c, Reader& r);
  bool mayWriteFor(u32 id, const Client& c, u64 user) const;
  bool community(Client& c, u8 kind, Reader& r);
  bool storageRequest(Client& c, Reader& r);
  void answer(Client& c, const Writer& w);

  u8 mSecretKey[kSecretKeyBytes];
  u8 mPublicKey[kPublicKeyBytes];
  std::map<u32, std::unique_ptr<Client>> mClients;
  std::map<u64, std::array<u8, 32>> mBindings;  // user id -> profile key
  std::vector<Published> mSessions;
  std::vector<Registrant> mRegistrants;
  // For each set of property ids searched (a procedure's mapped properties),
  // the sessions holding each combination of their values (each id's 4
  // bytes, the value's length and the value, in the search's order), in
  // publish order: a search walks only the rows that hold all its values.
  struct Index {
    std::vector<u32> mIds;
    std::unordered_map<std::string, std::vector<u32>> mLists;
  };
  static constexpr u32 kIndexMax = 16;
  std::vector<Index> mIndexes;
  bool mbIndexStale = false;
  static bool indexKey(const std::vector<u32>& ids, const std::vector<Property>& values, std::string* key);
  void indexRow(Index& index, u32 row);
  void erasePublished(u32 host, const u8* sessionId);
  u64 mRefused = 0, mThrottled = 0;
  std::unique_ptr<StatsStore> mpStats;
  std::map<u64, std::vector<u64>> mAsked;  // user -> the users it asked, in order
  std::map<u64, std::string> mNames;       // the name each user last signed in with
  std::map<std::pair<u64, u32>, std::vector<u8>> mSettings;
  u32 settingsOf(u64 user) const {
    const auto from = mSettings.lower_bound({user, 0}), to = mSettings.upper_bound({user, ~u32(0)});
    return u32(std::distance(from, to));
  }
  Storage mStorage;
};

}  // namespace online::lobby
