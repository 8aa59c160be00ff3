// The online service's table of platform sessions as the session manager
// uses it: the users of a session joining and leaving, its slot maxima, host
// migration, QoS listening and arbitration registration. The table in use is
// the one this machine keeps (LocalSessions, platform/online/session/);
// tests install a scripted one, whose answers they set and which records
// what it was asked.
#pragma once

#include <vector>

#include "platform/online/Online.h"

namespace net {
class Layer;
}

namespace online {

// A join for more users than the session has slots of their kind.
constexpr u32 kResultSessionFull = 0x80155202u;

// The 60-byte session information: id, host address and key.
struct SessionInfo {
  u8 mId[8] = {};
  u8 mHostAddress[36] = {};
  u8 mKey[16] = {};
};

enum QosListenFlag : u32 { kQosEnable = 1, kQosDisable = 2, kQosSetData = 4, kQosRelease = 0x10 };

// One host of a QoS lookup as it stands when polled. Complete: the probes
// were answered (some may be lost); contacted: the host answered at all;
// data: its QoS data arrived. A host that never answers stays incomplete.
enum QosEntryFlag : u32 { kQosEntryComplete = 1, kQosEntryContacted = 2, kQosEntryData = 8 };
struct QosEntry {
  u32 mFlags = 0;
  u32 mProbesSent = 0, mProbesReceived = 0;
  u16 mRttMinMs = 0, mRttMedMs = 0;
  u32 mUpBitsPerSecond = 0, mDownBitsPerSecond = 0;
  std::vector<u8> mData;
  bool mbFinished = false;  // complete, or given up
};
struct QosLookup {
  std::vector<QosEntry> mEntries;
  u32 mPending = 0;  // entries not finished
};

// An online search's property to match (its type is the id's top nibble: 1
// a 32-bit value, 2 a 64-bit one) and a context.
struct SearchProperty {
  u32 mId = 0;
  u64 mValue = 0;
};
struct SearchContext {
  u32 mId = 0, mValue = 0;
};
// The results of an online search in the caller's buffer, little-endian:
// a u32 row count and the offset of the first row (8), then the 92-byte
// rows: session information (60), open public, open private, filled public,
// filled private slots, property count, context count, the offsets of the
// row's properties and contexts (u32 each). A property is 24 bytes: id, 4
// zero bytes, its type byte at 8 (kPropertyInt32, kPropertyInt64,
// kPropertyWideString), at 12 a wide string's byte length, at 16 the
// 32- or 64-bit value or the string's offset (UTF-16, no NUL). A context is
// its id and value. Offsets count from the buffer's start.
namespace search_layout {
constexpr u32 kHeaderBytes = 8;
constexpr u32 kRowBytes = 92;
constexpr u32 kPropertyBytes = 24;
constexpr u32 kContextBytes = 8;
enum PropertyType : u8 { kPropertyInt32 = 1, kPropertyInt64 = 2, kPropertyWideString = 4 };
// Row offsets.
constexpr u32 kOpenPublic = 60, kOpenPrivate = 64, kFilledPublic = 68, kFilledPrivate = 72, kPropertyCount = 76,
              kContextCount = 80, kPropertiesAt = 84, kContextsAt = 88;
}  // namespace search_layout

class SessionTable {
public:
  virtual ~SessionTable() = default;
  // The size query (no buffer) answers kResultInsufficientBuffer and the
  // size; the second call registers.
  virtual u32 arbitrationRegister(u64 session, u64 nonce, u32* bytes, void* buffer) = 0;
  virtual u32 joinRemote(u64 session, u32 count, const u64* xuids, const u32* privateSlots) = 0;
  virtual u32 leaveRemote(u64 session, u32 count, const u64* xuids) = 0;
  virtual u32 leaveLocal(u64 session, u32 count, const u32* users) = 0;
  virtual u32 modify(u64 session, u32 maxPublic, u32 maxPrivate) = 0;
  // kResultPending when started: the completion and *info are written when
  // it ends.
  virtual u32 migrateHost(u64 session, u32 user, SessionInfo* info, Completion* completion) = 0;
  virtual u32 qosListen(const u8* sessionId, const u8* data, u32 bytes, u32 flags) = 0;
  virtual u32 cancel(Completion* completion) = 0;
  // A platform session for this machine's users: the host's (bit 1 of the
  // flags) gets a new id and key into *info, whose host address the caller
  // wrote; a joiner's keeps the information it found. kResultPending when
  // started, the completion written when it ends.
  virtual u32 create(u32 flags, u32 user, u32 maxPublic, u32 maxPrivate, SessionInfo* info, Completion* completion,
                     u64* handle) = 0;
  virtual u32 joinLocal(u64 session, u32 count, const u32* users, const u32* privateSlots) = 0;
  // Start and end of play in a session: kResultPending and the completion.
  virtual u32 start(u64 session, Completion* completion) = 0;
  virtual u32 end(u64 session, Completion* completion) = 0;
  // Deletes a session; its handle is no longer valid.
  virtual u32 remove(u64 session) { return kResultSuccess; }
  // The user's dialog inviting friends to the session; kResultSuccess when
  // it opened. Friends are the profile's ones signed in to the lobby, so a
  // table without a lobby has nobody to offer and refuses.
  virtual u32 showInviteDialog(u32 user, u64 session) { return kResultFailure; }
  // The user ids the last dialog invited (at most `max` written); the host
  // answers their request for the session's description.
  virtual u32 getInvitedUsers(u64* out, u32 max) const { return 0; }

  // ---- QoS over the network layer: the library attaches its layer at
  // start-up (null at shut-down) and pumps once a frame, which answers the
  // probes of listened sessions and advances the lookups.
  virtual void attachLayer(net::Layer* layer) {}
  virtual void pump() {}
  // Looks up `count` hosts (each one's id, host address and key) with
  // `probes` round trips each (0: their data only). kResultSuccess and a
  // lookup to poll until released.
  virtual u32 qosLookup(u32 count, const SessionInfo* hosts, u32 probes, QosLookup** lookup) {
    return kResultFailure;
  }
  virtual u32 qosRelease(QosLookup* lookup) { return kResultFailure; }

  // ---- Online search by procedure index (which of the properties it
  // matches), for `users` open public slots, at most `maxResults` rows. The
  // size query (no buffer) answers kResultInsufficientBuffer and the size;
  // with the buffer kResultPending, the results written in search_layout
  // when the completion ends. Without the lobby there is nothing to search.
  virtual u32 search(u32 procedure, u32 user, u32 maxResults, u32 users, u32 propertyCount,
                     const SearchProperty* properties, u32 contextCount, const SearchContext* contexts, u32* bytes,
                     void* buffer, Completion* completion) {
    return kResultFailure;
  }
};

SessionTable& sessions();
// Installs a table (tests install their own ScriptedSessions); null goes back
// to the default one.
void setSessions(SessionTable* table);

class ScriptedSessions : public SessionTable {
public:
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
  u32 showInviteDialog(u32 user, u64 session) override;
  // Ends a held migration with the given result and new information.
  void finishMigration(u32 result, const SessionInfo& info);

  // Answers.
  u32 mArbitrationSizeResult = kResultInsufficientBuffer;
  u32 mArbitrationBytes = 64;
  u32 mArbitrationResult = kResultSuccess;
  u32 mJoinRemoteResult = kResultSuccess;
  u32 mJoinRemoteError = 0;
  u32 mLeaveResult = kResultSuccess;
  u32 mModifyResult = kResultSuccess;
  u32 mMigrateStartResult = kResultPending;
  bool mbHoldMigration = true;
  u32 mMigrateResult = kResultSuccess;
  u32 mCreateStartResult = kResultPending;
  u32 mCreateResult = kResultSuccess;
  u32 mJoinLocalResult = kResultSuccess;
  u32 mStartResult = kResultSuccess, mEndResult = kResultSuccess;
  u32 mInviteResult = kResultSuccess;
  u64 mNextHandle = 0x5E550000u;
  SessionInfo mMigratedInfo;
  // Records.
  struct Call {
    // 1 join remote, 2 leave remote, 3 leave local, 4 modify, 5 migrate, 6 listen, 7 arbitrate, 8 create,
    // 9 join local, 10 start, 11 end, 12 invite dialog
    u32 mKind;
    u64 mSession;
    std::vector<u64> mIds;
    std::vector<u32> mValues;
  };
  std::vector<Call> mCalls;
  u32 countOf(u32 kind) const;
  const Call* lastOf(u32 kind) const;
  Completion* mpMigration = nullptr;
  SessionInfo* mpMigrationInfo = nullptr;
};

}  // namespace online
