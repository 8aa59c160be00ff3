// The lobby client's sign-in and answers.
#include "platform/online/lobby/LobbyClient.h"

#include <sodium.h>

#include "platform/online/lobby/LobbyStorage.h"

namespace online::lobby {

// Signs a user in to the lobby, then turns calls into request messages and incoming messages into
// stored answers. feed() pushes bytes through mChannel, and handle() sorts each opened message by
// its first byte. The lobby's challenge is signed and answered, and a good sign-in answer moves
// mState to kSignedIn, which request() demands before it sends. A request returning true has only
// been sealed into output(); its result arrives through a later feed() and waits in the public
// vectors until the caller takes it out.
Client::Client(const u8 lobbyKey[kPublicKeyBytes], u64 user, const u8 profileKey[kPublicKeyBytes], net::Signer sign,
               void* signUser, const std::string& name)
    : mChannel(Channel::client(lobbyKey)), mSign(sign), mpSignUser(signUser), mUser(user), mName(name) {
  std::memcpy(mLobbyKey, lobbyKey, kPublicKeyBytes);
  std::memcpy(mProfileKey, profileKey, kPublicKeyBytes);
}

// Passes this as the signer's user pointer, so the client must keep its address; the deleted copy
// operations leave it no move either. The public key is taken from the secret key, not passed in.
Client::Client(const u8 lobbyKey[kPublicKeyBytes], u64 user, const u8 profileSecret[kSecretKeyBytes],
               const std::string& name)
    : mChannel(Channel::client(lobbyKey)), mSign(&Client::signWithSecret), mpSignUser(this), mUser(user), mName(name) {
  std::memcpy(mLobbyKey, lobbyKey, kPublicKeyBytes);
  std::memcpy(mProfileSecret, profileSecret, kSecretKeyBytes);
  crypto_sign_ed25519_sk_to_pk(mProfileKey, mProfileSecret);
}

bool Client::signWithSecret(void* user, const u8* message, u32 size, u8 signature[64]) {
  return crypto_sign_detached(signature, nullptr, message, size, static_cast<Client*>(user)->mProfileSecret) == 0;
}

Client::~Client() { sodium_memzero(mProfileSecret, sizeof mProfileSecret); }

// One chunk may complete several messages or none, so next() is called until it returns 0. A
// message that handle() refuses breaks the client even when the channel itself is still
// established.
bool Client::feed(const u8* bytes, u32 size) {
  if (mState == kBroken) return false;
  if (!mChannel.feed(bytes, size)) return mState = kBroken, false;
  std::vector<u8> m;
  for (;;) {
    const int r = mChannel.next(&m);
    if (r == 0) return true;
    if (r < 0 || !handle(m)) return mState = kBroken, false;
  }
}

// The gate for the requests: nothing is queued before the sign-in has succeeded. The sign-in
// message itself goes to mChannel directly.
bool Client::request(const Writer& w) {
  return mState == kSignedIn && mChannel.send(w.mBytes.data(), u32(w.mBytes.size()));
}

bool Client::publish(const SessionRow& row) {
  Writer w;
  w.u8v(kPublish);
  writeRow(w, row);
  return request(w);
}

bool Client::remove(const u8 sessionId[8]) { return request(Writer().u8v(kDelete).bytes(sessionId, 8)); }

bool Client::search(u32 procedure, u32 users, const std::vector<Property>& match,
                    const std::vector<Context>& contexts) {
  if (contexts.size() > kContextMax) return false;
  Writer w;
  w.u8v(kSearch).u32v(procedure).u32v(users);
  writeProperties(w, match);
  writeContexts(w, contexts);
  return request(w);
}

bool Client::ping(u32 token) { return request(Writer().u8v(kPing).u32v(token)); }

bool Client::join(const u8 sessionId[8], u32 publicUsers, u32 privateUsers) {
  return request(Writer().u8v(kJoin).bytes(sessionId, 8).u8v(publicUsers).u8v(privateUsers));
}
bool Client::leave(const u8 sessionId[8]) { return request(Writer().u8v(kLeave).bytes(sessionId, 8)); }
bool Client::modify(const u8 sessionId[8], u32 maxPublic, u32 maxPrivate) {
  return request(Writer().u8v(kModify).bytes(sessionId, 8).u16v(maxPublic).u16v(maxPrivate));
}
bool Client::migrate(const u8 info[kSessionInfoBytes]) {
  return request(Writer().u8v(kMigrate).bytes(info, kSessionInfoBytes));
}
bool Client::arbitrate(const u8 sessionId[8], u64 nonce) {
  return request(Writer().u8v(kArbitrate).bytes(sessionId, 8).u64v(nonce));
}
bool Client::invite(u64 to, const u8 info[kSessionInfoBytes]) {
  // Covers the lobby key, both users and the session info. The receiving client rebuilds the same
  // transcript with itself as the recipient, so the argument order must match there.
  const std::vector<u8> t = inviteTranscript(mLobbyKey, mUser, to, info);
  u8 signature[64];
  // A signer that is absent or declines ends the call with nothing queued.
  if (!mSign || !mSign(mpSignUser, t.data(), u32(t.size()), signature)) return false;
  return request(Writer().u8v(kInvite).u64v(to).bytes(info, kSessionInfoBytes).bytes(signature, 64));
}

bool Client::writeStats(u64 user, u32 count, const StatsView* views) {
  // A null pointer is accepted only together with a count of zero.
  if (count > kStatsViewsMax || (!views && count)) return false;
  Writer w;
  w.u8v(kStatsWrite).u64v(user).u8v(count);
  for (u32 i = 0; i < count; ++i) writeStatsView(w, views[i]);
  return request(w);
}

bool Client::readStats(u32 token, u8 mode, u32 start, u32 count, const StatsQuery& query, const u64* ids, u32 idCount) {
  // idCount travels with its own list after the query, and null ids are allowed when it is 0.
  if (count > kStatsRowMax || idCount > kStatsRowMax || (!ids && idCount)) return false;
  Writer w;
  w.u8v(kStatsRead).u32v(token).u8v(mode).u32v(start).u8v(count);
  writeStatsQuery(w, query);
  w.u8v(idCount);
  for (u32 i = 0; i < idCount; ++i) w.u64v(ids[i]);
  return request(w);
}

bool Client::askFriend(u64 user) { return request(Writer().u8v(kFriendAsk).u64v(user)); }
bool Client::listFriends() { return request(Writer().u8v(kFriendList)); }

bool Client::writeSetting(u32 id, const void* data, u32 bytes) {
  if (bytes > kSettingBytesMax || (!data && bytes)) return false;
  return request(Writer().u8v(kSettingWrite).u32v(id).u16v(bytes).bytes(data, bytes));
}

bool Client::readSetting(u32 token, u64 owner, u32 id) {
  return request(Writer().u8v(kSettingRead).u32v(token).u64v(owner).u32v(id));
}

bool Client::requestStorage(u32 token, u8 op, u32 facility, u64 owner, u32 view, const std::string& name,
                            const void* bytes, u32 size) {
  // The limits are tested whatever the operation, though size and bytes are sent only for an
  // upload.
  if (name.size() > kStorageNameMax || size > kStorageBlobMax || (!bytes && size)) return false;
  Writer w;
  w.u8v(kStorage).u32v(token).u8v(op).u8v(facility).u64v(owner).u32v(view);
  w.u8v(u32(name.size())).bytes(name.data(), u32(name.size()));
  if (op == kStorageUpload) w.u32v(size).bytes(bytes, size);
  return request(w);
}

// Takes one opened message, whose first byte is its kind. False means malformed, unknown or out of
// turn, and feed() then breaks the client. Answers with lists are decoded into a local value and
// stored only after done() holds, so a partial list does not reach the caller.
bool Client::handle(const std::vector<u8>& m) {
  if (m.empty()) return false;
  Reader r(m.data() + 1, u32(m.size() - 1));
  switch (m[0]) {
    case kStatsWriteAns:
      mStatsWrites.push_back(u8(r.u8v()));
      return r.done();
    case kStorageAns: {
      StorageAnswer a;
      a.mToken = r.u32v();
      const u32 op = r.u8v();
      a.mResult = u8(r.u8v());
      // The payload follows only a success, and op tells which: a size and bytes for a download, a
      // file list for an enumeration, nothing otherwise.
      if (a.mResult == kOk && op == kStorageDownload) {
        const u32 n = r.u32v();
        // Tested before the resize, so the allocation stays within the limit whatever size was
        // sent.
        if (n > kStorageBlobMax) return false;
        a.mBytes.resize(n);
        r.bytes(a.mBytes.data(), n);
      } else if (a.mResult == kOk && op == kStorageEnumerate) {
        const u32 count = r.u8v();
        if (count > 64) return false;
        // Stops at the first bad read instead of appending entries for the full count.
        for (u32 i = 0; i < count && !r.bad(); ++i) {
          StorageFile f;
          const u32 nameBytes = r.u8v();
          if (nameBytes > kStorageNameMax) return false;
          f.mName.resize(nameBytes);
          r.bytes(f.mName.data(), nameBytes);
          f.mSize = r.u32v();
          a.mFiles.push_back(std::move(f));
        }
      }
      if (!r.done()) return false;
      mStorageAnswers.push_back(std::move(a));
      return true;
    }
    case kFriendAns:
      mFriendAsks.push_back(u8(r.u8v()));
      return r.done();
    case kSettingWriteAns:
      mSettingWrites.push_back(u8(r.u8v()));
      return r.done();
    case kFriendListAns: {
      FriendsAnswer a;
      a.mResult = u8(r.u8v());
      if (a.mResult == kOk) {
        const u32 n = r.u8v();
        if (n > kFriendMax) return false;
        for (u32 i = 0; i < n && !r.bad(); ++i) {
          FriendRecord f;
          f.mUser = r.u64v();
          f.mState = r.u32v();
          const u32 nameBytes = r.u8v();
          // The bound is strict: at most kStatsNameBytes - 1 bytes of name are accepted.
          if (nameBytes >= kStatsNameBytes) return false;
          r.bytes(f.mName, nameBytes);
          a.mFriends.push_back(f);
        }
      }
      if (!r.done()) return false;
      mFriendLists.push_back(std::move(a));
      return true;
    }
    case kSettingReadAns: {
      SettingAnswer a;
      a.mToken = r.u32v();
      a.mResult = u8(r.u8v());
      if (a.mResult == kOk) {
        const u32 n = r.u16v();
        if (n > kSettingBytesMax) return false;
        a.mBytes.resize(n);
        r.bytes(a.mBytes.data(), n);
      }
      if (!r.done()) return false;
      mSettingReads.push_back(std::move(a));
      return true;
    }
    case kStatsReadAns: {
      StatsAnswer a;
      a.mToken = r.u32v();
      a.mResult = u8(r.u8v());
      if (a.mResult == kOk) {
        // mpRead stays null for a result other than kOk, so test mResult before using it.
        a.mpRead = std::make_unique<StatsRead>();
        if (!readStatsRows(r, a.mpRead.get())) return false;
      }
      if (!r.done()) return false;
      mStatsReads.push_back(std::move(a));
      return true;
    }
    case kChallenge: {
      u8 challenge[32];
      r.bytes(challenge, 32);
      // A challenge counts only while kConnecting; a second one breaks the client and does not get
      // a signature.
      if (!r.done() || mState != kConnecting) return false;
      // Including the lobby key and the challenge ties the signature to this lobby and this
      // sign-in. Neither is sent back: the message carries just the user, profile key, name and
      // signature.
      const std::vector<u8> t = signInTranscript(mLobbyKey, challenge, mUser, mProfileKey, mName);
      u8 signature[64];
      if (!mSign || !mSign(mpSignUser, t.data(), u32(t.size()), signature)) return false;
      Writer w;
      w.u8v(kSignIn).u64v(mUser).bytes(mProfileKey, 32).u8v(u32(mName.size()));
      w.bytes(mName.data(), u32(mName.size())).bytes(signature, 64);
      mState = kSigningIn;
      return mChannel.send(w.mBytes.data(), u32(w.mBytes.size()));
    }
    case kSignInAns:
      mSignInResult = u8(r.u8v());
      if (!r.done() || mState != kSigningIn) return false;
      // A refused sign-in is not a broken client: feed() goes on taking messages, but request()
      // turns calls down.
      mState = mSignInResult == kOk ? kSignedIn : kRefusedSignIn;
      return true;
    case kPublishAns:
      mPublishResults.push_back(u8(r.u8v()));
      return r.done();
    case kSearchAns: {
      const u32 n = r.u8v();
      if (n > kRowMax) return false;
      std::vector<SessionRow> rows(n);
      for (SessionRow& row : rows)
        if (!readRow(r, &row)) return false;
      if (!r.done()) return false;
      mSearches.push_back(std::move(rows));
      return true;
    }
    case kPong:
      mPongs.push_back(r.u32v());
      return r.done();
    case kRefused: {
      const u8 kind = u8(r.u8v());
      const u8 result = u8(r.u8v());
      if (!r.done()) return false;
      mRefusals.emplace_back(kind, result);
      return true;
    }
    case kUpdateAns: {
      const u8 kind = u8(r.u8v());
      const u8 result = u8(r.u8v());
      if (!r.done()) return false;
      mUpdates.emplace_back(kind, result);
      return true;
    }
    case kArbitrateAns: {
      const u32 n = r.u8v();
      std::vector<u64> users;
      // The count is one byte, so at most 255 ids are read.
      for (u32 i = 0; i < n && !r.bad(); ++i) users.push_back(r.u64v());
      if (!r.done()) return false;
      mArbitrations.push_back(std::move(users));
      return true;
    }
    case kInviteNotice: {
      Invite invite;
      u8 inviterKey[32], signature[64];
      invite.mFrom = r.u64v();
      r.bytes(inviterKey, 32), r.bytes(invite.mInfo, kSessionInfoBytes), r.bytes(signature, 64);
      if (!r.done()) return false;
      // The inviter's signature over who invites whom to what, under the
      // key the lobby bound to the inviter's id.
      const std::vector<u8> t = inviteTranscript(mLobbyKey, invite.mFrom, mUser, invite.mInfo);
      // mUser stands in as the recipient, so an invite signed for someone else fails too. A failed
      // signature is only counted, and the connection stays up.
      if (crypto_sign_verify_detached(signature, t.data(), t.size(), inviterKey) != 0)
        ++mForgedInvites;
      else
        mInvites.push_back(invite);
      return true;
    }
    default: return false;
  }
}

}  // namespace online::lobby
