// The online-service library object: init and final in the service's order,
// the per-frame clock and status refresh, the sign-in prompt, notifications,
// the delayed session deletes and address releases.
#include "network/core/sNetworkLibraryXbox.h"

#include <chrono>
#include <cstring>

#include "network/core/NetworkXboxMediator.h"
#include "network/lobby/NetworkStorageLobby.h"
#include "network/services/NetworkStorage.h"
#include "network/transport/NetworkSocket.h"
#include "platform/online/Online.h"
#include "platform/online/Sessions.h"
#include "platform/online/net/Net.h"
#include "platform/os/Clock.h"

// Runs the online service's side of the library from the frame thread. init() brings up the socket
// layer, then the mediator, then attaches the session table; from there move() advances the
// uptime, pumps the layer and copies the mediator's state into the fields that callers read.
// onNotify() feeds the same mediator and the UI flag that start() polls, so a sign-in prompt spans
// several start() calls. Session deletes and address releases wait in fixed tables that move()
// drains, and a full table falls back to doing the work at once.
ZE_DTI_DEFINE_NOINSTANCE(sNetworkLibraryXbox, cSystem, 0, 0)

namespace {

// Holds -1 once setCurrentUser() is given an index out of range. It is static, so the user can be
// set and asked before a library object exists.
std::atomic<s32> sCurrentUser{0};
bool isUser(s32 user) { return user >= 0 && u32(user) < online::kUserMax; }

// Size of the block passed to the layer's startup; init() also stores it in the block's first
// byte.
constexpr u32 kStartupBlockBytes = 13;
constexpr u16 kSocketVersion = 0x0202;
// Days from 0000-01-01 to 1601-01-01, the system time's epoch.
constexpr u64 kDaysTo1601 = 584754;

// Milliseconds cut to 32 bits, so the value wraps after about 49.7 days. Compare two readings by
// unsigned subtraction, as move() does.
u32 clockMs() { return u32(os::clock().now() / 1000000ull); }

NetworkXboxMediator* mediator() { return NetworkXboxMediator::get(); }

}  // namespace

void sNetworkLibraryXbox::setCurrentUser(s32 user) { sCurrentUser = isUser(user) ? user : -1; }
s32 sNetworkLibraryXbox::getCurrentUser() { return sCurrentUser; }

// With a mediator the answer comes from its stored membership, and its current user must match
// ours. Without one the online service is asked directly, and the user must be both signed in
// online and hold the multiplayer privilege.
bool sNetworkLibraryXbox::isGoldMember() {
  const s32 user = sCurrentUser;
  if (!isUser(user)) return false;
  if (NetworkXboxMediator* m = mediator()) return m->getCurrentUserIndex() == user && m->getMembership(u32(user)) == 2;
  online::Online& service = online::get();
  return service.getSigninState(u32(user)) == online::kSigninOnline &&
         service.checkPrivilege(u32(user), online::kPrivilegeMultiplayer);
}

// The factory is kept and first called in init(). The handle table has no initializer in the
// class, so it is filled here; otherwise move() before init() would take garbage for pending
// deletes.
sNetworkLibraryXbox::sNetworkLibraryXbox(LayerFactory factory, void* user) : mpFactory(factory), mpFactoryUser(user) {
  for (auto& h : mDelayXSessionDeleteHandle) h = kNoSession;
}

// Virtual calls made from here reach this class's versions, not a derived class's. A derived class
// that overrides the session operations must call final() before its own destructor ends; this
// second call then returns at once.
sNetworkLibraryXbox::~sNetworkLibraryXbox() { final(); }

NetworkStorage* sNetworkLibraryXbox::newStorage(s32 type) {
  if (type == 1) return new NetworkStorageLobby();
  if (type == 2) return new NetworkStorageXbox();
  return new NetworkStorageLive();
}

sNetworkLibraryXbox* sNetworkLibraryXbox::getXbox() { return static_cast<sNetworkLibraryXbox*>(spInstance); }

u64 sNetworkLibraryXbox::getCurrentTime() const {
  // 100 ns units since 1601, moved to the year-0 epoch, in microseconds.
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  // At the 1970 epoch the clock term is 0, so filetime is 116444736000000000. Adding 584754 days
  // of 864000000000 units and dividing by 10 gives 62167219200000000 µs.
  const u64 filetime = u64(std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100) +
                       116444736000000000ull;
  return (filetime + kDaysTo1601 * 864000000000ull) / 10;
}

// Returns 0, or a negative code from -1 to -6 that tells which step failed.
s32 sNetworkLibraryXbox::init(const u8* params) {
  if (sNetworkLibrary::init(params) != 0) return -1;
  log(kNetLogNote, " NETWORK_TARGET_GFWL\n");
  u8 block[kStartupBlockBytes] = {};
  // A non-null params must point to at least 13 readable bytes. Its first byte is overwritten
  // below, and null leaves the other twelve at zero.
  if (params) std::memcpy(block, params, kStartupBlockBytes);
  block[0] = kStartupBlockBytes;
  mpLayer = mpFactory ? mpFactory(mpFactoryUser) : nullptr;
  if (!mpLayer || mpLayer->startup(block, kStartupBlockBytes) != 0) return -2;
  if (mpLayer->startService() != 0) return -3;
  auto* m = new (std::nothrow) NetworkXboxMediator;
  if (!m) return -4;
  // No other index is handed over. updateSigninFlags() reports sign-in state for user 0 alone.
  if (sCurrentUser == 0) m->setCurrentUserIndex(0);
  u16 reported = 0;
  if (mpLayer->socketStartup(kSocketVersion, &reported) != 0) return -5;
  if (reported != kSocketVersion) return -6;
  online::sessions().attachLayer(mpLayer.get());
  mpLayer->setServicePing(online::get().getServicePing());
  for (auto& r : mRelease) {
    r.mAddress = kFreeAddress;
    r.mpThread = nullptr;
  }
  for (auto& h : mDelayXSessionDeleteHandle) h = kNoSession;
  // The port must be stored first, because setSystemLinkPort() returns at once while it is 0.
  // mbInitialized is still false here, so that call leaves the pooled sockets alone.
  mSystemLinkPort = kSystemLinkPort;
  setSystemLinkPort();
  mbLinkActive = m->getLinkState() == 1;
  // Runs before updateNatType(), which needs the connection status that this call may fetch from
  // the layer.
  updateIpStatus();
  updateSigninFlags();
  updateNatType();
  mSigninStep = 0;
  mbInitialized = true;
  return 0;
}

// Work that still needs the layer comes first: pending deletes, address releases and the QoS
// result. The session table and service ping are detached before the layer's sockets and service
// are shut down, the reverse of their start in init().
void sNetworkLibraryXbox::final() {
  if (!mbInitialized) return;
  finalDelayXSessionDelete();
  // Every release thread ends within its sleep; wait for all of them.
  for (auto& r : mRelease) {
    if (!r.mpThread) continue;
    // Each thread writes to its entry inside this object, so the object must outlive it. The wait
    // is at most about kReleaseDelayMs, after which the address goes even if the frame clock has
    // not reached its due time.
    r.mpThread->join();
    delete r.mpThread;
    r.mpThread = nullptr;
    r.mbExpired = false;
    releaseDue(r);
  }
  if (mpQos) {
    mpLayer->qosRelease(mpQos);
    mpQos = nullptr;
  }
  delete mediator();
  NetworkXboxMediator::setInstance(nullptr);
  sNetworkLibrary::final();
  online::sessions().attachLayer(nullptr);
  mpLayer->setServicePing(nullptr);
  mpLayer->socketCleanup();
  mpLayer->cleanupService();
  mbInitialized = false;
}

// The uptime changes nowhere else, so every network timer read within one frame sees the same
// time. The first call only sets the reference point and leaves the uptime at 0.
void sNetworkLibraryXbox::move() {
  const u32 ms = clockMs();
  if (!mbClockStarted) {
    mbClockStarted = true;
    mLastMs = ms;
    mUptime = 0.0f;
  } else if (ms != mLastMs) {
    // The unsigned difference stays right across the wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, which
    // adds 0.032 s.
    mUptime += f32(u32(ms - mLastMs)) * 0.001f;
    mLastMs = ms;
  }
  if (mpLayer) mpLayer->pump();
  // The session table answers QoS probes and advances its lookups.
  if (mbInitialized) online::sessions().pump();
  if (NetworkXboxMediator* m = mediator()) {
    mbLinkActive = m->getLinkState() == 1;
    updateIpStatus();
    updateSigninFlags();
    updateNatType();
    updateXnQosForService();
  }
  // Both run without a mediator check. Before init() their tables are empty, so they do not reach
  // the missing layer.
  moveDelayXSessionDelete();
  moveDelayClose();
}

void sNetworkLibraryXbox::getIpAddress(u32 index, u32* out) const {
  if (out && index < mIpAddressCount) *out = mIpAddress[index];
}

void sNetworkLibraryXbox::getMacAddress(u32 index, u8* out) const {
  // Copies the whole 8-byte slot, so out needs room for 8 although the address fills 6. An index
  // past the count leaves out untouched.
  if (out && index < mMacAddressCount) std::memcpy(out, mMacAddress[index], 8);
}

// The level is 2 for an online sign-in and 0 otherwise. A user signed in only locally therefore
// has mbSignedIn set with level 0.
void sNetworkLibraryXbox::updateSigninFlags() {
  NetworkXboxMediator* m = mediator();
  if (!m || m->getCurrentUserIndex() != 0) {
    mSigninLevel = 0;
    mbSignedIn = mbMultiplayer = false;
    return;
  }
  mSigninLevel = m->isSignedInOnline(0) ? 2 : 0;
  mbSignedIn = m->isSignedIn(0);
  mbMultiplayer = m->getMembership(0) == 2;
}

void sNetworkLibraryXbox::updateNatType() {
  NetworkXboxMediator* m = mediator();
  // The type is latched: once a value from 1 to 3 arrives the layer is not asked again. Until then
  // each frame on an established connection retries.
  if (mNatType != 0 || !m || m->getConnectionStatus() != net::kConnectionEstablished) return;
  const u32 type = mpLayer->getNatType();
  if (type >= 1 && type <= 3) mNatType = type;
}

// mIpStatus moves between 0 (no address) and 3 (address known), and the address tables are filled
// or emptied on those two changes.
void sNetworkLibraryXbox::updateIpStatus() {
  NetworkXboxMediator* m = mediator();
  if (!m) return;
  m->readTitleAddress();
  const net::TitleAddress& a = m->getTitleAddress();
  // The layer is asked while the mediator still holds 0; later changes arrive through onNotify().
  if (m->getConnectionStatus() == 0) m->setConnectionStatus(mpLayer->getConnectionStatus());
  if (mIpStatus == 0 && a.ipv4() != 0) {
    mIpAddress[0] = a.ipv4();
    mIpAddressCount = 1;
    log(kNetLogNote, "%s: mIpAddress[0]=%s\n", "sNetworkLibraryXbox::updateIpStatus", textIpv4(mIpAddress[0]));
    // The slot is 8 bytes and the copy fills 6, so the last two are cleared here.
    std::memset(mMacAddress[0], 0, 8);
    std::memcpy(mMacAddress[0], a.ethernet(), 6);
    mMacAddressCount = 1;
    mIpStatus = 3;
  } else if (mIpStatus == 3 && a.ipv4() == 0) {
    mIpAddressCount = mMacAddressCount = 0;
    mIpStatus = 0;
  }
}

// Keeps one probe in flight: mpQos is non-null from a successful lookup until its result is read
// and released. A completed probe without contact, or a failed lookup, clears mbReachable, which
// stops probing until start() succeeds or an established connection is notified.
void sNetworkLibraryXbox::updateXnQosForService() {
  if (mpQos) {
    if (!(mpQos->mFlags & net::kQosComplete)) return;
    if (mpQos->mFlags & net::kQosContacted) {
      mQosRttMin = mpQos->mRttMinMs;
      mQosRttMed = mpQos->mRttMedMs;
      mQosUp = mpQos->mUpBitsPerSecond;
      mQosDown = mpQos->mDownBitsPerSecond;
    } else {
      log(kNetLogNote, "%s: Was set COMPLETE but wasn't set CONTACTED, may be disconnected to LIVE\n",
          "sNetworkLibraryXbox::updateXnQosForService");
      mQosRttMin = mQosRttMed = 0;
      // Without a measurement the rates return to the values the members start with.
      mQosUp = mQosDown = 10000000;
      mbReachable = false;
    }
    mpLayer->qosRelease(mpQos);
    mpQos = nullptr;
    mQosTime = mUptime;
    return;
  }
  // The interval counts from the last completed probe. With mQosTime at 0 the first one starts
  // once the uptime passes 30 s; one completed at 42 s allows the next after 72 s.
  if (!mbReachable || mUptime - mQosTime <= kQosInterval) return;
  net::QosResult* result = nullptr;
  const s32 r = mpLayer->qosServiceLookup(&result);
  if (r != 0) {
    log(kNetLogNote, "%s: XNetQosServiceLookup() failed Return=%d\n", "sNetworkLibraryXbox::updateXnQosForService", r);
    // A failed lookup can still have handed back a result. mpQos does not take it, so it is
    // released here.
    if (result) mpLayer->qosRelease(result);
    mbReachable = false;
    return;
  }
  mpQos = result;
}

// Returns 1 when the mode's condition holds, 0 while the prompt is in progress (call again) and -1
// when refused. Mode 0 needs a title address, 1 an online sign-in, 3 any sign-in and 2 an
// established connection; other modes pass.
s32 sNetworkLibraryXbox::start(s32 mode) {
  NetworkXboxMediator* m = mediator();
  bool done = true;
  if (!m) return -1;
  switch (mode) {
    case 0:
      if (m->getTitleAddress().ipv4() == 0) return -1;
      break;
    case 1:
    case 3: {
      const bool signedIn = mode == 1 ? m->getSignedInOnlineCount() > 0 : m->getSignedInCount() > 0;
      if (mSigninStep == 0) {
        if (signedIn) break;
        const u32 r = online::get().showSignin(1, mode == 1 ? 2 : 1);
        if (r != 0) {
          log(kNetLogNote, "%s: XShowSigninUI() failed Return=%d\n", "sNetworkLibraryXbox::start", s32(r));
          return -1;
        }
        // Step 1 waits for the platform UI to appear and step 2 for it to go. If its notification
        // already arrived during the showSignin() call, step 1 is skipped.
        mSigninStep = mPlatformUi ? 2 : 1;
        done = false;
      } else if (mSigninStep == 1) {
        if (mPlatformUi) mSigninStep = 2;
        done = false;
      } else {
        if (mPlatformUi) {
          done = false;
          break;
        }
        // Reset before the result is checked, so after a dismissed prompt the next start() can
        // show it again.
        mSigninStep = 0;
        const bool now = mode == 1 ? m->getSignedInOnlineCount() > 0 : m->getSignedInCount() > 0;
        if (!now) return -1;
      }
      break;
    }
    case 2:
      if (m->getConnectionStatus() != net::kConnectionEstablished) return -1;
      break;
    default: break;
  }
  if (!done) return 0;
  mbReachable = true;
  return 1;
}

// The parameter is read at once as a u32, and null counts as 0.
void sNetworkLibraryXbox::onNotify(u32 id, const void* parameter) {
  const u32 value = parameter ? *static_cast<const u32*>(parameter) : 0;
  NetworkXboxMediator* m = mediator();
  switch (id) {
    case 9: mPlatformUi = value; break;
    case 10:
      if (m) m->onSigninChanged();
      break;
    case 17: break;  // no voice engine yet
    case 0x02000001:
      if (!m) break;
      // The old status must be compared before it is overwritten below, or the change to
      // established would go unseen.
      if (value == net::kConnectionEstablished && m->getConnectionStatus() != net::kConnectionEstablished)
        m->readTitleAddress();
      m->setConnectionStatus(value);
      mbReachable = value == net::kConnectionEstablished;
      break;
    case 0x02000002:
      if (m) m->storeAcceptedInvite(value);
      break;
    case 0x02000003:
      if (!m) break;
      m->setLinkState(value);
      if (value == 1) setSystemLinkPort();
      break;
    default: break;
  }
}

// Does nothing when the layer already reports the wanted port; an access error with a matching
// port counts as that too.
void sNetworkLibraryXbox::setSystemLinkPort() {
  if (mSystemLinkPort == 0 || !mpLayer) return;
  u16 current = 0;
  const s32 r = mpLayer->getSystemLinkPort(&current);
  if ((r == 0 || r == net::kErrAccess) && current == mSystemLinkPort) return;
  // Sockets open under the old port are closed before it changes. They stay in the pool, so their
  // holders' pointers remain valid.
  if (mbInitialized)
    for (NetworkSocket* s : mpSockets)
      if (s) s->close();
  if (const s32 e = mpLayer->setSystemLinkPort(mSystemLinkPort); e != 0)
    log(kNetLogNote, "%s: XNetSetSystemLinkPort() failed Return=%d\n", "sNetworkLibraryXbox::setSystemLinkPort", e);
}

// The platform table deletes at once: the operation is started and already
// complete, so the next frame closes the handle.
u32 sNetworkLibraryXbox::startSessionDelete(u64 session, Overlapped* overlapped) {
  overlapped->mResult = online::sessions().remove(session);
  overlapped->mExtended = overlapped->mResult;
  overlapped->mStatus = 0;
  return u32(net::kResultPending);
}

u32 sNetworkLibraryXbox::deleteSessionNow(u64 session) { return online::sessions().remove(session); }

// Takes over the handle: each path ends in one closeSessionHandle() call, here or in a later
// frame. Zero and kNoSession are ignored.
void sNetworkLibraryXbox::delayedXSessionDelete(u64 session) {
  if (session == 0 || session == kNoSession) return;
  for (u32 i = 0; i < kDeleteMax; ++i) {
    if (mDelayXSessionDeleteHandle[i] != kNoSession) continue;
    mDelayXSessionDeleteHandle[i] = session;
    Overlapped& o = mDeleteOverlapped[i];
    // An override that runs longer must set mStatus to kResultPending itself. Any other value
    // makes the next moveDelayXSessionDelete() close the handle.
    o.mStatus = 0;
    o.mResult = o.mExtended = 0;
    const u32 r = startSessionDelete(session, &o);
    if (r == u32(net::kResultPending)) return;
    log(kNetLogNote, "%s: XSessionDelete(1) failed Return=%d\n", "sNetworkLibraryXbox::delayedXSessionDelete", s32(r));
    mDelayXSessionDeleteHandle[i] = kNoSession;
    closeSessionHandle(session);
    log(kNetLogNote, "%s: closed\n", "sNetworkLibraryXbox::delayedXSessionDelete");
    return;
  }
  // All four slots are busy, so a fifth session is deleted synchronously.
  if (const u32 r = deleteSessionNow(session); r != 0)
    log(kNetLogNote, "%s: XSessionDelete() failed Return=%d\n", "sNetworkLibraryXbox::delayedXSessionDelete", s32(r));
  closeSessionHandle(session);
  log(kNetLogNote, "%s: closed\n", "sNetworkLibraryXbox::delayedXSessionDelete");
}

void sNetworkLibraryXbox::moveDelayXSessionDelete() {
  for (u32 i = 0; i < kDeleteMax; ++i) {
    if (mDelayXSessionDeleteHandle[i] == kNoSession) continue;
    Overlapped& o = mDeleteOverlapped[i];
    // The result fields are read only after the status has left pending.
    if (o.mStatus.load() == u32(net::kResultPending)) continue;
    if (o.mResult != 0)
      log(kNetLogNote, "%s: XSessionDelete(2) failed Error=0x%X\n", "sNetworkLibraryXbox::moveDelayXSessionDelete",
          o.mExtended);
    closeSessionHandle(mDelayXSessionDeleteHandle[i]);
    log(kNetLogNote, "%s: mDelayXSessionDeleteHandle[%d] closed\n", "sNetworkLibraryXbox::moveDelayXSessionDelete",
        s32(i));
    mDelayXSessionDeleteHandle[i] = kNoSession;
  }
}

// Closes each handle whether or not the cancel succeeded, and leaves the table empty.
void sNetworkLibraryXbox::finalDelayXSessionDelete() {
  for (u32 i = 0; i < kDeleteMax; ++i) {
    if (mDelayXSessionDeleteHandle[i] == kNoSession) continue;
    if (const u32 r = cancelOverlapped(&mDeleteOverlapped[i]); r != 0)
      log(kNetLogNote, "%s: XCancelOverlapped() failed Return=%d\n", "sNetworkLibraryXbox::finalDelayXSessionDelete",
          s32(r));
    closeSessionHandle(mDelayXSessionDeleteHandle[i]);
    mDelayXSessionDeleteHandle[i] = kNoSession;
  }
}

u32 sNetworkLibraryXbox::getBusyDeletes() const {
  u32 n = 0;
  for (u64 h : mDelayXSessionDeleteHandle) n += h != kNoSession;
  return n;
}

// Counts held addresses. An entry whose address went but whose thread has not been joined is not
// counted, yet cannot be reused.
u32 sNetworkLibraryXbox::getBusyReleases() const {
  u32 n = 0;
  for (const auto& r : mRelease) n += r.mAddress.load() != kFreeAddress;
  return n;
}

// Clears the caller's address even when the layer refuses, so the same handle is not released
// twice.
void sNetworkLibraryXbox::releaseInAddrImidiate(u32* address) {
  if (const s32 r = mpLayer->unregisterHandle(*address); r != 0)
    log(kNetLogNote, "%s: XNetUnregisterInAddr() failed Return=%d\n", "sNetworkLibraryXbox::releaseInAddrImidiate", r);
  log(kNetLogNote, "%s: %x was unregisterd\n", "sNetworkLibraryXbox::releaseInAddrImidiate", *address);
  *address = kFreeAddress;
}

// Every path past the first check leaves *address at kFreeAddress. A lost association is just
// forgotten; a delayed release with all 16 entries busy, or whose thread does not start, becomes
// an immediate one.
void sNetworkLibraryXbox::releaseInAddr(u32* address, bool delayed) {
  if (!address || *address == kFreeAddress || !mpLayer) return;
  if (mpLayer->getConnectStatus(*address) == net::kStatusLost) {
    log(kNetLogNote, "%s: %x is XNET_CONNECT_STATUS_LOST\n", "sNetworkLibraryXbox::releaseInAddr", *address);
    *address = kFreeAddress;
    return;
  }
  if (delayed) {
    for (auto& r : mRelease) {
      // Both must be free: a thread still sleeping in this entry would set mbExpired for the next
      // release.
      if (r.mpThread || r.mAddress.load() != kFreeAddress) continue;
      r.mAddress = *address;
      r.mbExpired = false;
      // Recorded now so that releaseDue() can tell whether the handle was taken again during the
      // delay.
      r.mGeneration = mpLayer->getHandleGeneration(*address);
      r.mDueNs = os::clock().now() + u64(kReleaseDelayMs) * 1000000ull;
      auto* t = new os::Thread;
      if (t->create(releaseInAddrDelayed, &r) && t->start()) {
        r.mpThread = t;
        *address = kFreeAddress;
        return;
      }
      delete t;
      r.mAddress = kFreeAddress;
      break;
    }
  }
  releaseInAddrImidiate(address);
}

// The thread only waits: the socket layer belongs to the frame thread, which
// releases the address once the delay has passed on its clock.
u32 sNetworkLibraryXbox::releaseInAddrDelayed(void* entry) {
  auto* r = static_cast<Release*>(entry);
  os::clock().sleep(kReleaseDelayMs);
  // Pairs with the acquire load in moveDelayClose().
  r->mbExpired.store(true, std::memory_order_release);
  return 0;
}

// A peer that left and came straight back meets the same handle (the same
// address and key): its new association must not go with the old one's
// release, whenever that comes.
void sNetworkLibraryXbox::releaseDue(Release& r) {
  constexpr const char* fn = "sNetworkLibraryXbox::releaseInAddrDelayed";
  // Taking the address out in one step means a second call for the same entry finds kFreeAddress
  // and returns.
  u32 address = r.mAddress.exchange(kFreeAddress);
  if (address == kFreeAddress) return;
  const u32 generation = mpLayer->getHandleGeneration(address);
  if (generation == 0) {
    log(kNetLogNote, "%s: %x was unregisterd before\n", fn, address);
  } else if (generation != r.mGeneration) {
    log(kNetLogNote, "%s: %x was taken again, kept\n", fn, address);
  } else if (mpLayer->getConnectStatus(address) == net::kStatusLost) {
    log(kNetLogNote, "%s: %x is XNET_CONNECT_STATUS_LOST\n", fn, address);
  } else {
    releaseInAddrImidiate(&address);
  }
}

// The address goes when its delay has passed on the frame's clock, not when
// the scheduler runs the sleeping thread again, so a run on a test's clock
// repeats; the thread's handle is closed once it has ended.
void sNetworkLibraryXbox::moveDelayClose() {
  const u64 now = os::clock().now();
  for (u32 i = 0; i < kReleaseMax; ++i) {
    Release& r = mRelease[i];
    // A release asked at 5000000000 ns goes in the first frame at or after 6000000000 ns, whatever
    // the thread's state.
    if (r.mAddress.load() != kFreeAddress && now >= r.mDueNs) releaseDue(r);
    if (!r.mpThread || !r.mbExpired.load(std::memory_order_acquire)) continue;
    u32 exitCode = 1;
    // A zero timeout keeps the frame from blocking; a thread that has not quite ended is tried
    // again next frame.
    if (!r.mpThread->join(0, &exitCode) || exitCode != 0) continue;
    delete r.mpThread;
    r.mpThread = nullptr;
    r.mbExpired = false;
    log(kNetLogNote, "%s: mDelayCloseHandle[%d] closed\n", "sNetworkLibraryXbox::moveDelayClose", s32(i));
  }
}
