// The scripted session table and the table switch.
#include <cstring>

#include "platform/online/Sessions.h"
#include "platform/online/net/Net.h"
#include "platform/online/session/LocalSessions.h"

namespace online {

namespace {
SessionTable* sTable = nullptr;
}  // namespace

LocalSessions& localSessions() {
  static LocalSessions table;
  return table;
}

// Falls back to the local table while none is installed, so setSessions(nullptr) restores it. The
// installed table isn't owned.
SessionTable& sessions() { return sTable ? *sTable : localSessions(); }
void setSessions(SessionTable* table) { sTable = table; }

u32 ScriptedSessions::countOf(u32 kind) const {
  u32 n = 0;
  for (const auto& c : mCalls) n += c.mKind == kind;
  return n;
}

// Searches from the newest call back; null when that kind was never made. The pointer leads into
// mCalls, so it lasts no longer than the entry.
const ScriptedSessions::Call* ScriptedSessions::lastOf(u32 kind) const {
  for (auto it = mCalls.rbegin(); it != mCalls.rend(); ++it)
    if (it->mKind == kind) return &*it;
  return nullptr;
}

u32 ScriptedSessions::arbitrationRegister(u64 session, u64 nonce, u32* bytes, void* buffer) {
  // The size query and the real call share kind 7; the logged value tells them apart, 1 without a
  // buffer and 2 with one.
  mCalls.push_back({7, session, {nonce}, {buffer ? 2u : 1u}});
  if (!buffer) {
    if (bytes) *bytes = mArbitrationBytes;
    return mArbitrationSizeResult;
  }
  return mArbitrationResult;
}

u32 ScriptedSessions::joinRemote(u64 session, u32 count, const u64* xuids, const u32* privateSlots) {
  Call c{1, session, {}, {}};
  // Null arrays are logged as zeros, so both lists still have `count` entries: two players without
  // privateSlots give {0, 0}.
  for (u32 i = 0; i < count; ++i) {
    c.mIds.push_back(xuids ? xuids[i] : 0);
    c.mValues.push_back(privateSlots ? privateSlots[i] : 0);
  }
  mCalls.push_back(c);
  return mJoinRemoteResult;
}

u32 ScriptedSessions::leaveRemote(u64 session, u32 count, const u64* xuids) {
  Call c{2, session, {}, {}};
  for (u32 i = 0; i < count; ++i) c.mIds.push_back(xuids ? xuids[i] : 0);
  mCalls.push_back(c);
  return mLeaveResult;
}

u32 ScriptedSessions::leaveLocal(u64 session, u32 count, const u32* users) {
  Call c{3, session, {}, {}};
  for (u32 i = 0; i < count; ++i) c.mValues.push_back(users ? users[i] : 0);
  mCalls.push_back(c);
  return mLeaveResult;
}

u32 ScriptedSessions::modify(u64 session, u32 maxPublic, u32 maxPrivate) {
  mCalls.push_back({4, session, {}, {maxPublic, maxPrivate}});
  return mModifyResult;
}

u32 ScriptedSessions::create(u32 flags, u32 user, u32 maxPublic, u32 maxPrivate, SessionInfo* info,
                             Completion* completion, u64* handle) {
  // Logged before any check, with session 0, so refused calls show up too.
  mCalls.push_back({8, 0, {}, {flags, user, maxPublic, maxPrivate}});
  if (mCreateStartResult != kResultPending || !completion || !info || !handle) return mCreateStartResult;
  if (flags & 1) {
    // Ids of peer sessions of the online service begin 0x80-0x9F, the
    // others below.
    net::randomBytes(info->mId, 8);
    // Keeps the low bits and forces the range: a random 0xE5 becomes 0x85 for a peer session and
    // 0x65 otherwise.
    info->mId[0] = (flags & 0x10) || (flags & 0x2) ? u8(0x80 | (info->mId[0] & 0x1F)) : u8(info->mId[0] & 0x7F);
    net::randomBytes(info->mKey, 16);
  }
  *handle = ++mNextHandle;
  // Puts the new handle into the entry logged above, which was written before the handle existed.
  mCalls.back().mSession = *handle;
  completion->mResult = mCreateResult;
  // Already finished on return: the caller gets kResultPending but finds the outcome in the
  // completion at once.
  completion->mbPending = false;
  return kResultPending;
}

u32 ScriptedSessions::joinLocal(u64 session, u32 count, const u32* users, const u32* privateSlots) {
  Call c{9, session, {}, {}};
  for (u32 i = 0; i < count; ++i) c.mValues.push_back(users ? users[i] : 0);
  mCalls.push_back(c);
  return mJoinLocalResult;
}

// Without a completion there is nowhere to put mStartResult, so the call just succeeds; end() does
// the same with mEndResult.
u32 ScriptedSessions::start(u64 session, Completion* completion) {
  mCalls.push_back({10, session, {}, {}});
  if (!completion) return kResultSuccess;
  completion->mResult = mStartResult;
  completion->mbPending = false;
  return kResultPending;
}

u32 ScriptedSessions::end(u64 session, Completion* completion) {
  mCalls.push_back({11, session, {}, {}});
  if (!completion) return kResultSuccess;
  completion->mResult = mEndResult;
  completion->mbPending = false;
  return kResultPending;
}

u32 ScriptedSessions::showInviteDialog(u32 user, u64 session) {
  mCalls.push_back({12, session, {}, {user}});
  return mInviteResult;
}

u32 ScriptedSessions::migrateHost(u64 session, u32 user, SessionInfo* info, Completion* completion) {
  mCalls.push_back({5, session, {}, {user}});
  if (mMigrateStartResult != kResultPending || !completion) return mMigrateStartResult;
  // Both pointers are kept until finishMigration or cancel, so they must stay valid while the
  // migration is held.
  mpMigration = completion;
  mpMigrationInfo = info;
  completion->mbPending = true;
  // Has to follow the lines above, as finishMigration works on the stored pointers and clears
  // mbPending.
  if (!mbHoldMigration) finishMigration(mMigrateResult, mMigratedInfo);
  return kResultPending;
}

// Does nothing when no migration is open, so a second call is harmless. The caller's session info
// is overwritten only on success.
void ScriptedSessions::finishMigration(u32 result, const SessionInfo& info) {
  if (!mpMigration) return;
  if (mpMigrationInfo && result == kResultSuccess) *mpMigrationInfo = info;
  mpMigration->mResult = result;
  mpMigration->mbPending = false;
  mpMigration = nullptr;
  mpMigrationInfo = nullptr;
}

// Logs the first 8 id bytes as a number in the session field, 0 for a null id. Of the data only
// the length is kept.
u32 ScriptedSessions::qosListen(const u8* sessionId, const u8*, u32 bytes, u32 flags) {
  u64 id = 0;
  if (sessionId) std::memcpy(&id, sessionId, 8);
  mCalls.push_back({6, id, {}, {flags, bytes}});
  return kResultSuccess;
}

u32 ScriptedSessions::cancel(Completion* completion) {
  if (!completion) return kResultFailure;
  completion->mbPending = false;
  // A later finishMigration then returns early and writes neither the completion nor the session
  // info.
  if (completion == mpMigration) mpMigration = nullptr;
  return kResultSuccess;
}

}  // namespace online
