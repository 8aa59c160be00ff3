// The platform session table this machine keeps itself: every session its
// users create or join, with its flags, slot maxima, the local and remote
// users in it, its started state, the arbitration registrants of each nonce
// and the data its QoS listening offers. Calls complete at once (their
// completion is written before they answer kResultPending), so the session
// manager's waits end on the next frame.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/online/Sessions.h"

namespace online {

namespace lobby {
class Client;
struct SessionRow;
}  // namespace lobby

// The lobby that online sessions (ids 0x80-0x9F) go through: its client
// while signed in (else null), and the properties and contexts the profile
// describes a published session with.
class LobbyAccess {
public:
  virtual ~LobbyAccess() = default;
  virtual lobby::Client* getLobbyClient() = 0;
  virtual void describeSession(lobby::SessionRow* row) {}
  // The user ids the invite dialog offers: the profile's friends.
  virtual std::vector<u64> getFriends() { return {}; }
};

class LocalSessions : public SessionTable {
public:
  // A session holds at most this many users (public and private slots).
  static constexpr u32 kSlotMax = 32;
  // A bigger QoS offer is refused.
  static constexpr u32 kQosDataMax = 4 * 256;

  u32 arbitrationRegister(u64 session, u64 nonce, u32* bytes, void* buffer) override;
  u32 joinRemote(u64 session, u32 count, const u64* xuids, const u32* privateSlots) override;
  u32 leaveRemote(u64 session, u32 count, const u64* xuids) override;
  u32 leaveLocal(u64 session, u32 count, const u32* users) override;
  u32 modify(u64 session, u32 maxPublic, u32 maxPrivate) override;
  u32 migrateHost(u64 session, u32 user, SessionInfo* info, Completion* completion) override;
  u32 qosListen(const u8* sessionId, const u8* data, u32 bytes, u32 flags) override;
  u32 cancel(Completion* completion) override;
  u32 create(u32 flags, u32 user, u32 maxPublic, u32 maxPrivate, SessionInfo* info, Completion* completion,
             u64* handle) override;
  u32 joinLocal(u64 session, u32 count, const u32* users, const u32* privateSlots) override;
  u32 start(u64 session, Completion* completion) override;
  u32 end(u64 session, Completion* completion) override;
  u32 remove(u64 session) override;
  LocalSessions();
  ~LocalSessions() override;

  // ---- The lobby (LobbySessions.cpp). With a signed-in lobby a hosted
  // online session is published on create (the completion ends with the
  // lobby's answer), its slot maxima, members and host follow it there and
  // it is deleted with the session; a joined one joins and leaves the
  // lobby's row. System-link sessions stay on this machine. Null: none.
  void setLobby(LobbyAccess* lobby) { mpLobby = lobby; }
  // The invite dialog invites every friend through the lobby (each invite
  // signed by the profile); no lobby, no online session or no friend: the
  // dialog fails.
  u32 showInviteDialog(u32 user, u64 session) override;
  u32 getInvitedUsers(u64* out, u32 max) const override;
  u32 search(u32 procedure, u32 user, u32 maxResults, u32 users, u32 propertyCount,
             const SearchProperty* properties, u32 contextCount, const SearchContext* contexts, u32* bytes,
             void* buffer, Completion* completion) override;
  // The property ids search procedure `procedure` matches: the version and
  // mode property always, then one per bit of procedure - 1 (bit 0 the
  // second mapped property's id, 1 the first, 2 the third, 3 the fifth, 4 the
  // fourth). Procedure 0 or above 32 matches nothing.
  static std::vector<u32> procedureProperties(u32 procedure);
  // The bytes a search of `maxResults` rows may need.
  static u32 searchBytes(u32 maxResults);
  // Writes lobby rows as search results; false when they do not fit.
  static bool writeSearchResults(const std::vector<lobby::SessionRow>& rows, u32 maxResults, u8* out, u32 size);

  // ---- QoS (LocalQos.cpp). Probes and answers travel over the layer's
  // authenticated associations on their own port, each with a BLAKE2b MAC
  // keyed by the session key: only a machine that holds the key (from a
  // search answer or an invite) learns a listening session's data.
  static constexpr u16 kQosPort = 1002;
  static constexpr u32 kProbeMax = 8;
  // Answers later than this after the probes went out are not waited for.
  static constexpr u64 kProbeWaitNs = 2000000000ull;
  void attachLayer(net::Layer* layer) override;
  void pump() override;
  u32 qosLookup(u32 count, const SessionInfo* hosts, u32 probes, QosLookup** lookup) override;
  u32 qosRelease(QosLookup* lookup) override;
  // Probes refused (malformed, failed MAC, no such listening session).
  u64 qosRefused() const { return mQosRefused; }

  // ---- What the table holds, for the QoS responder and tests.
  struct Member {
    u64 mId = 0;          // a remote user's id, or a local user's index
    bool mbLocal = false;
    bool mbPrivate = false;
  };
  struct Session {
    u32 mFlags = 0;
    u32 mUser = 0;  // the local user who made it
    SessionInfo mInfo;
    u32 mMaxPublic = 0, mMaxPrivate = 0;
    bool mbStarted = false;
    bool mbHost = false;
    std::vector<Member> mMembers;
    std::map<u64, std::vector<u64>> mArbitration;  // nonce -> registrants
  };
  struct QosOffer {
    bool mbEnabled = false;
    std::vector<u8> mData;
  };
  const Session* find(u64 session) const;
  // The listening offer of a session id, or null when it does not listen.
  const QosOffer* qosOffer(const u8* sessionId) const;
  u32 size() const { return u32(mSessions.size()); }

private:
  struct Probe;
  Session* at(u64 session);
  const Session* findById(const u8* sessionId) const;
  void receiveQos(const u8* m, u32 n, u32 from);
  lobby::Client* lobbyFor(const u8* sessionId) const;
  // Publishes the row of a hosted session; `completion` (when not null)
  // ends with the lobby's answer.
  void publish(const Session& s, Completion* completion);
  void pumpLobby();
  // Publishes the hosted online sessions again (but `except`): the lobby
  // came back without their rows.
  void republishHosted(const Session* except);
  // The oldest publish's answer, to its create if one waits for it.
  void completePublish(u32 result);
  void advanceLookups();
  u32 join(Session& s, u32 count, const u64* ids, bool local, const u32* privateSlots);
  static void complete(Completion* completion, u32 result);

  std::map<u64, Session> mSessions;
  std::map<u64, QosOffer> mOffers;  // by session id
  u64 mNextHandle = 0x5E550000u;
  net::Layer* mpLayer = nullptr;
  s32 mSocket = -1;
  std::vector<std::unique_ptr<Probe>> mLookups;
  u32 mNextNonce = 1;
  u64 mQosRefused = 0;
  LobbyAccess* mpLobby = nullptr;
  // The lobby's client was there at the last pump: a client that comes
  // back has the hosted sessions published again.
  bool mbLobbySeen = false;
  // The publishes waiting for the lobby's answers, oldest first (the create
  // each answers; null: nothing waits, or it was cancelled), and the search
  // waiting for its rows.
  std::vector<Completion*> mPublishing;
  std::vector<u64> mInvitedUsers;  // by the last invite dialog
  Completion* mpSearching = nullptr;
  u8* mpSearchOut = nullptr;
  u32 mSearchBytes = 0, mSearchMax = 0;
};

// The table sessions() answers unless a test installed its own.
LocalSessions& localSessions();

}  // namespace online
