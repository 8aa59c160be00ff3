// The local profile's sign-in to the local lobby.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/online/LocalOnline.h"
#include "platform/online/lobby/LobbyKeys.h"
#include "platform/online/lobby/LobbyLink.h"
#include "platform/online/lobby/LobbyStorage.h"
#include "platform/online/net/Net.h"
#include "platform/os/Report.h"

namespace online {

namespace {

// The connection status a lost lobby channel reports: anything but
// established reads as not established.
constexpr u32 kConnectionNotEstablished = 0;

// Counts from the steady clock, so setting the machine's wall clock forward or back cannot stretch
// or cut the retry, dialog and ping waits measured with it.
u64 steadyMs() {
  return u64(std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
                 .count());
}

// The lobby takes names of 1-15 printable characters: the profile's name cut
// to that, its other characters left out.
std::string lobbyName(const std::string& name) {
  // Works byte by byte, so a UTF-8 "Zoë" loses both bytes of its last letter and gives "Zo". A
  // name with nothing printable left becomes "Player", which keeps the result from ever being
  // empty.
  std::string out;
  // The cast to u8 matters where char is signed: bytes from 0x80 up would otherwise compare as
  // negative numbers.
  for (char c : name)
    if (u8(c) >= 0x20 && u8(c) <= 0x7E && out.size() < lobby::kNameMax) out += c;
  return out.empty() ? std::string("Player") : out;
}

// A plain function that the link can hold as a pointer. `user` must be the LocalOnline that
// openLink passed along with it, so signing stays in signForUser and the link is handed only the
// public key.
bool signThroughService(void* user, const u8* message, u32 size, u8 signature[64]) {
  return static_cast<LocalOnline*>(user)->signForUser(0, message, size, signature);
}

}  // namespace

// The order of the tests decides the answer. A refused key leaves the address empty, so that case
// is told apart in the first line. A fault stays until the next sign-in or useLobby, so a retry
// under way after a failure still reads as refused or unreachable, not as signing in.
Online::LobbyState LocalOnline::getLobbyState() const {
  if (mLobbyAddress.empty()) return mLobbyKeyRefused ? kLobbyRefused : kLobbyNone;
  if (mbLobbySignedIn) return kLobbySignedIn;
  if (mLobbyFault == lobby::Link::kRefused) return kLobbyRefused;
  if (mLobbyFault == lobby::Link::kUnreachable || mLobbyFault == lobby::Link::kClosed) return kLobbyUnreachable;
  return kLobbySigningIn;
}

// Deadlines and link steps here all take their time from this one clock. Times from the injected
// clock and from steadyMs must not be mixed, since their starting points differ.
u64 LocalOnline::nowMs() const { return mpClock ? mpClock() : steadyMs(); }

// Can be called again to change or drop the lobby: everything known about the earlier one is reset
// before the new address is looked at.
bool LocalOnline::useLobby(const std::string& address, const std::string& keyText) {
  // Ends the waiting calls before their link goes away. Entries left behind would also be paired
  // with the next link's answers, because several lists are matched by order alone.
  failStats();
  mpLobby.reset();
  mbLobbySignedIn = false;
  mLobbyAddress.clear();
  mLobbyRetryAtMs = 0;
  mLobbyRetryWaitMs = kLobbyRetryMs;
  mbLobbyFailureTold = false;
  mLobbyFault = lobby::Link::kNoFault;
  mLobbyKeyRefused = false;
  if (address.empty()) return true;
  // Parses straight into the pin that openLink hands to the link.
  if (!lobby::parseKeyText(keyText, mLobbyPin)) {
    mLobbyKeyRefused = true;
    os::report(os::ReportKind::kError, "online: sign-in to the lobby %s refused: [NETWORK] LobbyKey is %s",
               address.c_str(), keyText.empty() ? "not set" : "not a 64-digit public key");
    return false;
  }
  // Stored only once the key has parsed: a non-empty address is what showSignin, startPing and
  // getLobbyState take to mean that a lobby is in use.
  mLobbyAddress = address;
  openLink();
  return true;
}

// Starts one sign-in attempt; the steps that follow carry it on. Callers make sure that no link
// exists, or have just dropped it.
void LocalOnline::openLink() {
  u8 publicKey[32];
  u64 userId = 0;
  // Without an identity mpLobby stays null and no new retry is planned here, so the profile simply
  // remains signed in locally.
  if (!getNetIdentity(0, publicKey, &userId, nullptr)) {
    os::report(os::ReportKind::kError, "online: sign-in to the lobby %s refused: the profile has no identity",
               mLobbyAddress.c_str());
    return;
  }
  // The link is given `this` for signing, so it must not outlive this object; mpLobby owns it.
  mpLobby = std::make_unique<lobby::Link>(mLobbyAddress, mLobbyPin, userId, publicKey, &signThroughService, this,
                                          lobbyName(mName), nowMs());
}

u32 LocalOnline::showSignin(u32 panes, u32 flags) {
  (void)panes, (void)flags;
  // One dialog at a time: a second call fails until stepLobby has closed the first, so each
  // opening notification gets one closing notification.
  if (!mbOpen || mbSigninDialog) return kResultFailure;
  mbSigninDialog = true;
  // Set before the link is opened, so the time spent opening it counts towards the dialog's limit.
  mSigninDialogEndMs = nowMs() + kSigninDialogMs;
  queue(kNotifySystemUi, 1);
  // A new attempt unless one is under way or signed in; without a lobby the
  // dialog closes on the next poll.
  if (!mLobbyAddress.empty() && !mpLobby) openLink();
  // An end time of 0 has already passed on any clock reading.
  if (mLobbyAddress.empty()) mSigninDialogEndMs = 0;
  return kResultSuccess;
}

// Drives the whole lobby connection: opens a due retry, steps the link, raises notifications when
// the sign-in changes, delivers answers, and drops a lost link. The order inside matters, since
// later parts read the state left by earlier ones.
void LocalOnline::stepLobby() {
  // A retry time left over from before showSignin opened a link is ignored while that link exists,
  // and is overwritten if the link is lost.
  if (!mpLobby && mLobbyRetryAtMs && nowMs() >= mLobbyRetryAtMs) {
    mLobbyRetryAtMs = 0;
    openLink();
  }
  if (mpLobby) {
    mpLobby->step(nowMs());
    // Directly after the step, so the time noted for a pong is that of its arrival and not of the
    // work below.
    notePong();
    const bool signedIn = mbOpen && mpLobby->isSignedIn();
    // Copied now because the link that holds the fault is destroyed at the end of this step.
    if (mpLobby->isLost()) mLobbyFault = mpLobby->getFault();
    // Only an attempt that never signed in is reported here, and once per run of failures; losing
    // an established channel has its own line below.
    if (mpLobby->isLost() && !mbLobbySignedIn && !mbLobbyFailureTold) {
      os::report(os::ReportKind::kWarning, mLobbyFault == lobby::Link::kRefused
                                               ? "online: the lobby %s refused the sign-in ([NETWORK] LobbyKey)"
                                               : "online: the lobby %s did not answer the sign-in",
                 mLobbyAddress.c_str());
      mbLobbyFailureTold = true;
    }
    // Runs on every signed-in step, so a channel lost later starts again with the shortest wait
    // and may report a failure again.
    if (signedIn) {
      mLobbyRetryWaitMs = kLobbyRetryMs;
      mbLobbyFailureTold = false;
      mLobbyFault = lobby::Link::kNoFault;
    }
    // Acts on the change only, so a steady state raises no notifications. The flag is updated
    // first, so getSigninState already gives the new answer when the queued notifications are
    // read.
    if (signedIn != mbLobbySignedIn) {
      mbLobbySignedIn = signedIn;
      // The friends file's ids are asked again at every sign-in: the lobby
      // keeps friendships only while it runs.
      if (signedIn)
        for (u64 id : getFriends()) mpLobby->client().askFriend(id);
      queue(kNotifyConnection, signedIn ? net::kConnectionEstablished : kConnectionNotEstablished);
      queue(kNotifySigninChanged, 1);
      if (!signedIn) os::report(os::ReportKind::kWarning, "online: the lobby's channel was lost; signed in locally");
    }
    // Invites whose signature held (the client dropped the others); the
    // latest one is the accepted invite.
    std::vector<lobby::Client::Invite>& invites = mpLobby->client().mInvites;
    // When several invites arrive in one step the last one wins, and a later invite replaces one
    // accepted earlier.
    if (!invites.empty()) {
      const lobby::Client::Invite& in = invites.back();
      // Clears what the previous invite left, as the bytes between the sender's id (0-7) and the
      // session info at 20 are not written below.
      std::memset(mInvite, 0, sizeof mInvite);
      std::memcpy(mInvite, &in.mFrom, 8);
      std::memcpy(mInvite + 20, in.mInfo, lobby::kSessionInfoBytes);
      const u32 privateSlot = 1;
      std::memcpy(mInvite + 80, &privateSlot, 4);
      mbInvite = true;
      // `in` refers into this vector, so it is emptied only after the copies are done.
      invites.clear();
      queue(kNotifyInviteAccepted, 0);
    }
    // Before the check for a lost link, so answers that came in with the last step still reach
    // their callers instead of being failed.
    takeStatsAnswers();
    // A lost link is not kept: the state stays local until the next attempt,
    // which waits longer after every failed one.
    if (mpLobby->isLost()) {
      // The waits go 10000, 20000, 40000, 80000 and then 160000 ms, where they stay: 80000 * 2 is
      // not below the maximum, so the maximum itself is taken.
      failStats();
      mpLobby.reset();
      mLobbyRetryAtMs = nowMs() + mLobbyRetryWaitMs;
      mLobbyRetryWaitMs = mLobbyRetryWaitMs * 2 < kLobbyRetryMaxMs ? mLobbyRetryWaitMs * 2 : kLobbyRetryMaxMs;
    }
  }
  // Outside the link's block because it must also run without one. A failed attempt closes the
  // dialog in this same step, as the link was reset just above, without waiting for the time
  // limit.
  if (mbSigninDialog && (mbLobbySignedIn || !mpLobby || nowMs() >= mSigninDialogEndMs)) {
    mbSigninDialog = false;
    queue(kNotifySystemUi, 0);
  }
}

// Reading does not use the invite up: later calls give the same record until another invite
// replaces it. `record` must have room for kInviteBytes.
u32 LocalOnline::getAcceptedInvite(u32 user, u8* record) {
  if (user != 0 || !record || !mbInvite) return kResultFailure;
  std::memcpy(record, mInvite, kInviteBytes);
  return kResultSuccess;
}

// Gives 0 when no lobby is set, -1 when it cannot be reached and 1 when the ping is on its way.
// Starting again abandons a ping still in flight.
s32 LocalOnline::startPing() {
  mbPinging = false;
  if (mLobbyAddress.empty()) return 0;
  lobby::Client* client = getLobbyClient();
  if (!client) return -1;
  // Old pongs are dropped and the token is new, so a late answer to an earlier ping cannot be
  // taken for this one's.
  client->mPongs.clear();
  if (!client->ping(++mPingToken)) return -1;
  mPingSentMs = nowMs();
  mPongAtMs = 0;
  mbPinging = true;
  // The ping leaves now, not with the lobby step of the next frame: the
  // wait counts from here, and a stall of this frame (a loaded machine)
  // would otherwise use it up before the lobby ever heard the ping.
  mpLobby->step(mPingSentMs);
  return 1;
}

// Compares tokens, so pongs of abandoned pings are passed over. True also means that
// getLobbyClient is not null, which pollPing relies on.
bool LocalOnline::hasPong() {
  const lobby::Client* client = getLobbyClient();
  return client && std::find(client->mPongs.begin(), client->mPongs.end(), mPingToken) != client->mPongs.end();
}

// Keeps the first time only; 0 stands for "not yet", so later steps do not lengthen the round
// trip.
void LocalOnline::notePong() {
  if (mbPinging && !mPongAtMs && hasPong()) mPongAtMs = nowMs();
}

// Gives 0 while waiting, 1 once with the round trip, and -1 when lost or when no ping is running.
// For a ping sent at 1000 whose pong a lobby step saw at 1040, a poll at 4000 still gives 1 with
// 40 ms.
s32 LocalOnline::pollPing(u32* rttMs) {
  if (!mbPinging) return -1;
  lobby::Client* client = getLobbyClient();
  const u64 now = nowMs();
  // Past the wait, the channel is read first: after a frame that stalled,
  // a pong that came in time may still wait in it unread.
  if (client && !hasPong() && now - mPingSentMs > kServicePingMs) {
    mpLobby->step(now);
    notePong();
    // Fetched again after the step instead of trusting the pointer taken before it.
    client = getLobbyClient();
  }
  // A pong already received counts even when this read comes after the wait:
  // a frame that stalls (a loaded machine) must not turn an answered ping
  // into a lost service, which ends every session. Its round trip is the
  // one the lobby step saw, not the time until this read.
  if (hasPong()) {
    mbPinging = false;
    client->mPongs.clear();
    if (rttMs) *rttMs = u32((mPongAtMs ? mPongAtMs : now) - mPingSentMs);
    return 1;
  }
  const u64 elapsed = now - mPingSentMs;
  // At exactly 2000 ms the ping is still waiting; from 2001 ms on it is lost. Losing the sign-in
  // ends it at once.
  if (!client || elapsed > kServicePingMs) {
    mbPinging = false;
    return -1;
  }
  return 0;
}

// A link exists during the handshake too, so the signed-in flag is needed to keep requests off it
// until then. The pointer dies with the link: fetch it again after anything that may run stepLobby
// or useLobby.
lobby::Client* LocalOnline::getLobbyClient() {
  return mbOpen && mbLobbySignedIn && mpLobby ? &mpLobby->client() : nullptr;
}

u32 LocalOnline::getSigninState(u32 user) {
  if (!isSignedIn(user)) return kSigninNone;
  return user == 0 && mbLobbySignedIn ? kSigninOnline : kSigninLocal;
}

bool LocalOnline::checkPrivilege(u32 user, u32 privilege) {
  // Stands for the one profile that exists here. Any privilege other than multiplayer is answered
  // with false.
  if (user == kAnyUser) user = 0;
  return privilege == kPrivilegeMultiplayer && getSigninState(user) == kSigninOnline;
}

}  // namespace online

namespace online {

namespace {
// Clears results of an earlier use before marking the transfer pending. It is called only after
// the client took the request, so a refused call leaves the caller's transfer untouched.
u32 startLobbyStats(StatsTransfer* transfer) {
  *transfer = StatsTransfer();
  transfer->mbPending = true;
  return kResultPending;
}
}  // namespace

u32 LocalOnline::writeStats(u64 session, u64 xuid, u32 count, const StatsView* views, StatsTransfer* transfer) {
  (void)session;
  lobby::Client* client = getLobbyClient();
  // The request is the last test, so nothing is sent when an argument is bad.
  if (!client || !transfer || count == 0 || !client->writeStats(xuid, count, views)) return kResultFailure;
  // Writes carry no token and are matched with answers by position, so each accepted write must
  // add exactly one entry here.
  mStatsWrites.push_back(transfer);
  return startLobbyStats(transfer);
}

u32 LocalOnline::readStatsByRank(u32 user, u32 start, u32 count, const StatsQuery& query, StatsRead* out,
                                 StatsTransfer* transfer) {
  // A count above kStatsRowMax is cut to it here, while readStatsByUsers refuses one, since there
  // it is the length of the caller's id list.
  lobby::Client* client = getLobbyClient();
  if (user != 0 || !client || !transfer || !out ||
      !client->readStats(++mStatsToken, lobby::kStatsByRank, start, std::min(count, kStatsRowMax), query, nullptr, 0))
    return kResultFailure;
  // `out` and `transfer` are kept as pointers: both must stay alive until the answer, the loss of
  // the channel or cancelStats.
  mStatsReads.push_back({mStatsToken, out, transfer});
  return startLobbyStats(transfer);
}

u32 LocalOnline::readStatsByUsers(u32 user, u32 count, const u64* ids, const StatsQuery& query, StatsRead* out,
                                  StatsTransfer* transfer) {
  lobby::Client* client = getLobbyClient();
  if (user != 0 || !client || !transfer || !out || count > kStatsRowMax ||
      !client->readStats(++mStatsToken, lobby::kStatsByUsers, 0, 0, query, ids, count))
    return kResultFailure;
  mStatsReads.push_back({mStatsToken, out, transfer});
  return startLobbyStats(transfer);
}

// Entries are emptied, not erased. With writes A and B waiting, erasing A would give A's answer to
// B; an empty entry still uses up its answer. The call succeeds even when nothing matched.
u32 LocalOnline::cancelStats(StatsTransfer* transfer) {
  // The answer may still come: it then finds no transfer to write.
  for (StatsTransfer*& t : mStatsWrites)
    if (t == transfer) t = nullptr;
  for (StatsWaiting& w : mStatsReads)
    if (w.mpTransfer == transfer) w.mpTransfer = nullptr, w.mpOut = nullptr;
  for (FriendsWaiting& w : mFriendLists)
    if (w.mpTransfer == transfer) w.mpTransfer = nullptr, w.mpOut = nullptr;
  if (transfer) {
    transfer->mbPending = false;
    transfer->mResult = kResultFailure;
    transfer->mExtended = kResultCancelled;
  }
  return kResultSuccess;
}

u32 LocalOnline::enumerateFriends(u32 user, u32 start, u32 max, std::vector<FriendRecord>* out,
                                  StatsTransfer* transfer) {
  lobby::Client* client = getLobbyClient();
  // Not being signed in has its own code here, apart from the plain failure for bad arguments.
  if (user != 0 || !client) return kResultNotLoggedOn;
  if (!out || !transfer || !client->listFriends()) return kResultFailure;
  // The range is applied when the answer comes, as the request asks the lobby for the whole list.
  mFriendLists.push_back({out, transfer, start, max});
  return startLobbyStats(transfer);
}

u32 LocalOnline::readSettingOf(u32 user, u64 owner, u32 id, std::vector<u8>* data, Completion* completion) {
  lobby::Client* client = getLobbyClient();
  // Only settings whose id encodes the binary type go to the lobby; any other type is refused
  // before a token is used.
  if (user != 0 || !client || !data || !completion || settingType(id) != kSettingBinary ||
      !client->readSetting(++mStatsToken, owner, id))
    return kResultFailure;
  mSettingReads.push_back({mStatsToken, data, completion});
  completion->mbPending = true;
  return kResultPending;
}

u32 LocalOnline::writeSetting(u32 user, u32 id, const void* data, u32 bytes, Completion* completion) {
  lobby::Client* client = getLobbyClient();
  if (user != 0 || !client || !completion || settingType(id) != kSettingBinary ||
      !client->writeSetting(id, data, bytes))
    return kResultFailure;
  // Matched by order like the statistics writes, so cancel empties the entry and leaves it in
  // place.
  mSettingWrites.push_back(completion);
  completion->mbPending = true;
  return kResultPending;
}

// A server path here is "FACILITY:OWNER:VIEW:NAME", owner in hex.
bool LocalOnline::buildStoragePath(u32 user, u32 facility, const std::string& name, std::string* path) {
  // The owner is the profile itself for both facilities. A name containing ':' is refused because
  // that character separates the parts of the path.
  u64 own = 0;
  if (user != 0 || !path || (facility != kStorageTitle && facility != kStorageUser) ||
      !getNetIdentity(0, nullptr, &own, nullptr) || name.empty() || name.size() > kStorageNameMax ||
      name.find(':') != std::string::npos)
    return false;
  char head[48];
  // The owner is padded to 16 digits: an id of 0xAB gives "00000000000000ab". The longest head is
  // 30 characters, which fits the buffer.
  std::snprintf(head, sizeof head, "%u:%016llx:0:", facility, static_cast<unsigned long long>(own));
  *path = head + name;
  return true;
}

bool LocalOnline::buildClipPath(u32 user, u64 owner, u32 view, std::string* path) {
  if (user != 0 || !path) return false;
  // The path ends after the view's colon with an empty name, so it names all clips of that owner
  // and view.
  char text[64];
  std::snprintf(text, sizeof text, "%u:%016llx:%u:", u32(kStorageGameClip), static_cast<unsigned long long>(owner),
                view);
  *path = text;
  return true;
}

// Common start of the four storage calls. `size` means the byte count for an upload, the room in
// `buffer` for a download and the most files for a listing, which is why it is stored as both
// mSize and mMax.
u32 LocalOnline::startStorage(u32 user, u8 op, const std::string& path, const void* bytes, u32 size, void* buffer,
                              StorageTransfer* transfer) {
  lobby::Client* client = getLobbyClient();
  unsigned facility = 0, view = 0;
  unsigned long long owner = 0;
  // %n is not counted in sscanf's result, so 3 is returned even when the last colon is missing.
  // `used` then stays 0 and the path is refused; otherwise it is where the name begins.
  int used = 0;
  if (user != 0 || !client || !transfer ||
      std::sscanf(path.c_str(), "%u:%llx:%u:%n", &facility, &owner, &view, &used) != 3 || used <= 0)
    return kResultFailure;
  if (!client->requestStorage(++mStatsToken, op, facility, owner, view, path.substr(size_t(used)), bytes,
                              op == lobby::kStorageUpload ? size : 0))
    return kResultFailure;
  *transfer = StorageTransfer();
  transfer->mbPending = true;
  // The buffer is written only when the answer arrives, so it must stay valid until then or until
  // cancelStorage.
  mStorageWaits.push_back({mStatsToken, op, buffer, size, size, transfer});
  return kResultPending;
}

u32 LocalOnline::enumerateStorage(u32 user, const std::string& path, u32 max, StorageTransfer* transfer, bool wait) {
  const u32 answer = startStorage(user, lobby::kStorageEnumerate, path, nullptr, max, nullptr, transfer);
  if (answer != kResultPending || !wait) return answer;
  // The open's existence check waits for its answer (bounded by the
  // lobby's answer time; a lost channel ends it).
  for (int i = 0; i < 2000 && transfer->mbPending && getLobbyClient(); ++i) {
    stepLobby();
    if (transfer->mbPending) ::usleep(1000);
  }
  // After the last pass the entry must let go of the transfer, or a late answer would write to it.
  // The cancel also sets the failure returned below.
  if (transfer->mbPending) cancelStorage(transfer);
  return transfer->mResult;
}

u32 LocalOnline::downloadStorage(u32 user, const std::string& path, void* buffer, u32 size,
                                 StorageTransfer* transfer) {
  // A null buffer is accepted only with size 0, which takeStatsAnswers honours by copying nothing.
  if (!buffer && size) return kResultFailure;
  return startStorage(user, lobby::kStorageDownload, path, nullptr, size, buffer, transfer);
}

u32 LocalOnline::uploadStorage(u32 user, const std::string& path, const void* data, u32 size,
                               StorageTransfer* transfer) {
  if (!data && size) return kResultFailure;
  return startStorage(user, lobby::kStorageUpload, path, data, size, nullptr, transfer);
}

u32 LocalOnline::deleteStorage(u32 user, const std::string& path, StorageTransfer* transfer) {
  return startStorage(user, lobby::kStorageDelete, path, nullptr, 0, nullptr, transfer);
}

void LocalOnline::cancelStorage(StorageTransfer* transfer) {
  // The buffer is released with the transfer, so the caller may free both as soon as this returns.
  for (StorageWaiting& w : mStorageWaits)
    if (w.mpTransfer == transfer) w.mpTransfer = nullptr, w.mpBuffer = nullptr;
  if (transfer) {
    transfer->mbPending = false;
    transfer->mResult = kResultFailure;
    transfer->mExtended = kResultCancelled;
  }
}

u32 LocalOnline::cancel(Completion* completion) {
  for (Completion*& c : mSettingWrites)
    if (c == completion) c = nullptr;
  for (SettingWaiting& w : mSettingReads)
    if (w.mpCompletion == completion) w.mpCompletion = nullptr, w.mpOut = nullptr;
  // Only the pending flag changes; the result keeps the value it had.
  if (completion) completion->mbPending = false;
  return kResultSuccess;
}

// Moves the client's answers to the callers waiting for them. Writes and friend lists are paired
// by order, the other reads and storage calls by token.
void LocalOnline::takeStatsAnswers() {
  // Takes the client from the link, not from getLobbyClient: that one is already null in the step
  // that loses the sign-in, and the last answers would be missed.
  lobby::Client* client = mpLobby ? &mpLobby->client() : nullptr;
  if (!client) return;
  size_t done = 0;
  // With three writes waiting and two answers, two are finished and the third moves to the front
  // for a later step.
  for (; done < client->mStatsWrites.size() && done < mStatsWrites.size(); ++done) {
    if (StatsTransfer* t = mStatsWrites[done]) {
      t->mbPending = false;
      t->mResult = client->mStatsWrites[done] == lobby::kOk ? kResultSuccess : kResultFailure;
      t->mExtended = client->mStatsWrites[done];
    }
  }
  mStatsWrites.erase(mStatsWrites.begin(), mStatsWrites.begin() + long(done));
  // Both lists lose the same number of entries, which keeps the next answer lined up with the next
  // waiting write.
  client->mStatsWrites.erase(client->mStatsWrites.begin(), client->mStatsWrites.begin() + long(done));
  for (lobby::Client::StatsAnswer& a : client->mStatsReads) {
    for (auto it = mStatsReads.begin(); it != mStatsReads.end(); ++it) {
      if (it->mToken != a.mToken) continue;
      if (it->mpTransfer) {
        it->mpTransfer->mbPending = false;
        it->mpTransfer->mResult = a.mResult == lobby::kOk && a.mpRead ? kResultSuccess : kResultFailure;
        it->mpTransfer->mExtended = a.mResult;
        if (a.mpRead && it->mpOut) *it->mpOut = *a.mpRead;
      }
      // Erasing invalidates the iterator, so the loop must be left at once. An answer whose token
      // matches no entry is dropped by the clear below.
      mStatsReads.erase(it);
      break;
    }
  }
  client->mStatsReads.clear();
  // Friend lists and settings come back in the order they were asked.
  client->mFriendAsks.clear();
  for (lobby::Client::FriendsAnswer& a : client->mFriendLists) {
    if (mFriendLists.empty()) break;
    // Copied before the erase, which would leave a reference pointing at the next entry. A
    // cancelled request still uses up its answer here.
    const FriendsWaiting w = mFriendLists.front();
    mFriendLists.erase(mFriendLists.begin());
    if (!w.mpTransfer) continue;
    w.mpTransfer->mbPending = false;
    w.mpTransfer->mResult = a.mResult == lobby::kOk ? kResultSuccess : kResultFailure;
    w.mpTransfer->mExtended = a.mResult;
    w.mpOut->clear();
    // Start 5 and max 4 with 12 friends gives entries 5 to 8. A start past the end gives an empty
    // list, not a failure.
    for (u32 i = w.mStart; i < a.mFriends.size() && w.mpOut->size() < w.mMax; ++i) w.mpOut->push_back(a.mFriends[i]);
  }
  client->mFriendLists.clear();
  size_t writes = 0;
  for (; writes < client->mSettingWrites.size() && writes < mSettingWrites.size(); ++writes) {
    if (Completion* c = mSettingWrites[writes]) {
      c->mResult = client->mSettingWrites[writes] == lobby::kOk ? kResultSuccess : kResultFailure;
      c->mbPending = false;
    }
  }
  mSettingWrites.erase(mSettingWrites.begin(), mSettingWrites.begin() + long(writes));
  client->mSettingWrites.erase(client->mSettingWrites.begin(), client->mSettingWrites.begin() + long(writes));
  for (lobby::Client::SettingAnswer& a : client->mSettingReads) {
    for (auto it = mSettingReads.begin(); it != mSettingReads.end(); ++it) {
      if (it->mToken != a.mToken) continue;
      if (it->mpCompletion) {
        // The caller's data is replaced only on success, so a failed read leaves it as it was.
        if (a.mResult == lobby::kOk) *it->mpOut = a.mBytes;
        it->mpCompletion->mResult = a.mResult == lobby::kOk ? kResultSuccess : kResultFailure;
        it->mpCompletion->mbPending = false;
      }
      mSettingReads.erase(it);
      break;
    }
  }
  client->mSettingReads.clear();
  for (lobby::Client::StorageAnswer& a : client->mStorageAnswers) {
    for (auto it = mStorageWaits.begin(); it != mStorageWaits.end(); ++it) {
      if (it->mToken != a.mToken) continue;
      if (StorageTransfer* t = it->mpTransfer) {
        t->mbPending = false;
        t->mResult = a.mResult == lobby::kOk ? kResultSuccess : kResultFailure;
        t->mExtended = a.mResult;
        if (a.mResult == lobby::kOk && it->mOp == lobby::kStorageDownload) {
          // A file longer than the buffer is cut: 100 bytes into room for 64 copies 64 and reports
          // 64.
          t->mBytes = std::min(u32(a.mBytes.size()), it->mSize);
          // Skipped for 0 bytes, as the buffer may then be null.
          if (t->mBytes) std::memcpy(it->mpBuffer, a.mBytes.data(), t->mBytes);
        }
        if (it->mOp == lobby::kStorageUpload) t->mBytes = it->mSize;
        if (a.mResult == lobby::kOk && it->mOp == lobby::kStorageEnumerate) {
          t->mFiles = a.mFiles;
          // The limit asked for is enforced here too, however many files the answer lists.
          if (t->mFiles.size() > it->mMax) t->mFiles.resize(it->mMax);
        }
      }
      mStorageWaits.erase(it);
      break;
    }
  }
  client->mStorageAnswers.clear();
}

// Ends every waiting call as failed, so no caller waits for an answer that cannot come. Cancelled
// entries are skipped. Transfers also get kResultNotLoggedOn as their extended result; completions
// get only the plain failure.
void LocalOnline::failStats() {
  for (StatsTransfer* t : mStatsWrites)
    if (t) t->mbPending = false, t->mResult = kResultFailure, t->mExtended = kResultNotLoggedOn;
  for (StatsWaiting& w : mStatsReads)
    if (w.mpTransfer) w.mpTransfer->mbPending = false, w.mpTransfer->mResult = kResultFailure,
                      w.mpTransfer->mExtended = kResultNotLoggedOn;
  // Emptying the lists, cancelled entries included, lets pairing by order start afresh with the
  // next link.
  mStatsWrites.clear();
  mStatsReads.clear();
  for (FriendsWaiting& w : mFriendLists)
    if (w.mpTransfer) w.mpTransfer->mbPending = false, w.mpTransfer->mResult = kResultFailure,
                      w.mpTransfer->mExtended = kResultNotLoggedOn;
  for (Completion* c : mSettingWrites)
    if (c) c->mbPending = false, c->mResult = kResultFailure;
  for (SettingWaiting& w : mSettingReads)
    if (w.mpCompletion) w.mpCompletion->mbPending = false, w.mpCompletion->mResult = kResultFailure;
  mFriendLists.clear();
  mSettingWrites.clear();
  mSettingReads.clear();
  for (StorageWaiting& w : mStorageWaits)
    if (w.mpTransfer) w.mpTransfer->mbPending = false, w.mpTransfer->mResult = kResultFailure,
                      w.mpTransfer->mExtended = kResultNotLoggedOn;
  mStorageWaits.clear();
}

}  // namespace online
