// A lobby client over any byte stream: the channel to the pinned lobby, the
// sign-in with the profile key once the lobby's challenge arrives, then the
// requests and the answers they get. A malformed answer breaks the channel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/online/lobby/LobbyMessages.h"
#include "platform/online/net/Net.h"

namespace online::lobby {

class Client {
public:
  enum State : u8 { kConnecting = 0, kSigningIn = 1, kSignedIn = 2, kRefusedSignIn = 3, kBroken = 4 };
  // The profile signs the challenge and invites through `sign` (the online
  // service keeps its secret key); `user` and `name` are those the lobby
  // binds to `profileKey`.
  Client(const u8 lobbyKey[kPublicKeyBytes], u64 user, const u8 profileKey[kPublicKeyBytes], net::Signer sign,
         void* signUser, const std::string& name);
  // The same, signing with a secret key the client keeps (tools, tests).
  Client(const u8 lobbyKey[kPublicKeyBytes], u64 user, const u8 profileSecret[kSecretKeyBytes],
         const std::string& name);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // Bytes from the lobby; false once the channel is broken.
  bool feed(const u8* bytes, u32 size);
  std::vector<u8>& output() { return mChannel.output(); }
  State getState() const { return mState; }
  u8 getSignInResult() const { return mSignInResult; }
  // The channel found the other end unsigned by the lobby's key.
  bool isKeyRefused() const { return mChannel.isKeyRefused(); }

  bool publish(const SessionRow& row);
  bool remove(const u8 sessionId[8]);
  // Rows whose properties and contexts equal every given one.
  bool search(u32 procedure, u32 users, const std::vector<Property>& match,
              const std::vector<Context>& contexts = {});
  bool ping(u32 token);
  bool join(const u8 sessionId[8], u32 publicUsers, u32 privateUsers);
  bool leave(const u8 sessionId[8]);
  bool modify(const u8 sessionId[8], u32 maxPublic, u32 maxPrivate);
  bool migrate(const u8 info[kSessionInfoBytes]);
  bool arbitrate(const u8 sessionId[8], u64 nonce);
  // Signed with the profile key; the lobby relays it to the user.
  bool invite(u64 to, const u8 info[kSessionInfoBytes]);
  // Leaderboard rows of `user` (the client's own, or a user in a session it
  // published); reads by rank or by ids, answered with their token.
  bool writeStats(u64 user, u32 count, const StatsView* views);
  bool readStats(u32 token, u8 mode, u32 start, u32 count, const StatsQuery& query, const u64* ids, u32 idCount);
  // Friendships (mutual once both asked) and title settings (binary, the
  // writer's own; any signed-in user reads them).
  bool askFriend(u64 user);
  bool listFriends();
  bool writeSetting(u32 id, const void* data, u32 bytes);
  bool readSetting(u32 token, u64 owner, u32 id);
  // A storage operation (LobbyStorage.h); `bytes` only for an upload.
  bool requestStorage(u32 token, u8 op, u32 facility, u64 owner, u32 view, const std::string& name, const void* bytes,
                      u32 size);

  // Answers as they came.
  std::vector<u8> mPublishResults;
  std::vector<std::vector<SessionRow>> mSearches;
  std::vector<u32> mPongs;
  std::vector<std::pair<u8, u8>> mRefusals;  // kind, result
  std::vector<std::pair<u8, u8>> mUpdates;   // kind, result
  std::vector<std::vector<u64>> mArbitrations;
  struct Invite {
    u64 mFrom = 0;
    u8 mInfo[kSessionInfoBytes] = {};
  };
  // Invites whose signature held; the others are counted and dropped.
  std::vector<Invite> mInvites;
  std::vector<u8> mStatsWrites;  // results, in order
  struct StatsAnswer {
    u32 mToken = 0;
    u8 mResult = 0;
    std::unique_ptr<StatsRead> mpRead;
  };
  std::vector<StatsAnswer> mStatsReads;
  std::vector<u8> mFriendAsks;  // results, in order
  struct FriendsAnswer {
    u8 mResult = 0;
    std::vector<FriendRecord> mFriends;
  };
  std::vector<FriendsAnswer> mFriendLists;
  std::vector<u8> mSettingWrites;
  struct SettingAnswer {
    u32 mToken = 0;
    u8 mResult = 0;
    std::vector<u8> mBytes;
  };
  std::vector<SettingAnswer> mSettingReads;
  struct StorageAnswer {
    u32 mToken = 0;
    u8 mResult = 0;
    std::vector<u8> mBytes;
    std::vector<StorageFile> mFiles;
  };
  std::vector<StorageAnswer> mStorageAnswers;
  u32 mForgedInvites = 0;

private:
  bool request(const Writer& w);
  bool handle(const std::vector<u8>& m);

  static bool signWithSecret(void* user, const u8* message, u32 size, u8 signature[64]);

  Channel mChannel;
  u8 mLobbyKey[kPublicKeyBytes];
  u8 mProfileKey[kPublicKeyBytes];
  u8 mProfileSecret[kSecretKeyBytes] = {};
  net::Signer mSign = nullptr;
  void* mpSignUser = nullptr;
  u64 mUser;
  std::string mName;
  State mState = kConnecting;
  u8 mSignInResult = 0xFF;
};

}  // namespace online::lobby
