// QoS of the session table: the responder for listened sessions and the
// lookups of other hosts. A probe is {kind 1, session id, lookup nonce,
// sequence, send time}; its answer {kind 2, the same, data length, data}; both
// end in a 16-byte BLAKE2b MAC keyed by the session key. Sequence 0xFF asks
// for the data alone; only the answers to 0 and 0xFF carry the data. The send
// time is the prober's own clock, so the round trip needs no shared clock.
#include <sodium.h>

#include <algorithm>
#include <cstring>

#include "platform/online/net/Net.h"
#include "platform/online/session/LocalSessions.h"
#include "platform/os/Clock.h"

namespace online {

namespace {
constexpr u8 kKindProbe = 1, kKindAnswer = 2;
constexpr u8 kDataOnly = 0xFF;
constexpr u32 kMacBytes = 16;
constexpr u32 kHead = 1 + 8 + 4 + 1 + 8;  // kind, id, nonce, sequence, time
constexpr u32 kProbeBytes = kHead + kMacBytes;

void mac(u8* out, const u8* m, u32 n, const u8* key) {
  crypto_generichash(out, kMacBytes, m, n, key, net::kKeyBytes);
}
bool macOk(const u8* m, u32 n, const u8* key) {
  u8 want[kMacBytes];
  mac(want, m, n - kMacBytes, key);
  return net::secureEquals(want, m + n - kMacBytes, kMacBytes);
}
}  // namespace

struct LocalSessions::Probe {
  QosLookup mLookup;
  u32 mNonce = 0;
  u32 mProbes = 0;
  struct Host {
    SessionInfo mInfo;
    u32 mHandle = 0;
    u32 mState = 0;  // 0 connecting, 1 probes sent, 2 finished
    u64 mSentAt = 0;
    std::vector<u64> mRttNs;
    u8 mAnswered[kProbeMax + 1] = {};
  };
  std::vector<Host> mHosts;
};

LocalSessions::LocalSessions() = default;
LocalSessions::~LocalSessions() { attachLayer(nullptr); }

void LocalSessions::attachLayer(net::Layer* layer) {
  if (mpLayer && mSocket >= 0) mpLayer->closeSocket(mSocket);
  mSocket = -1;
  // Lookups stay until their owner releases them, ended: their
  // associations belonged to the old layer.
  for (auto& p : mLookups)
    for (u32 h = 0; h < p->mHosts.size(); ++h)
      if (p->mHosts[h].mState != 2) {
        p->mHosts[h].mState = 2;
        p->mLookup.mEntries[h].mbFinished = true;
        --p->mLookup.mPending;
      }
  mpLayer = layer;
  if (!mpLayer) return;
  const s32 s = mpLayer->socket(net::kDatagram);
  if (s < 0) return;
  if (mpLayer->bind(s, 0, kQosPort) != 0 || mpLayer->setNonBlocking(s, true) != 0) {
    mpLayer->closeSocket(s);
    return;
  }
  mSocket = s;
}

const LocalSessions::Session* LocalSessions::findById(const u8* sessionId) const {
  for (const auto& [handle, s] : mSessions)
    if (std::memcmp(s.mInfo.mId, sessionId, 8) == 0) return &s;
  return nullptr;
}

void LocalSessions::pump() {
  pumpLobby();
  if (!mpLayer || mSocket < 0) return;
  u8 m[net::kMaxDatagram];
  for (u32 i = 0; i < 256; ++i) {
    u32 from = 0;
    u16 port = 0;
    const s32 n = mpLayer->receiveFrom(mSocket, m, sizeof m, &from, &port);
    if (n <= 0) break;
    if (port != kQosPort) {
      ++mQosRefused;
      continue;
    }
    receiveQos(m, u32(n), from);
  }
  advanceLookups();
}

void LocalSessions::receiveQos(const u8* m, u32 n, u32 from) {
  if (n < kProbeBytes) return void(++mQosRefused);
  if (m[0] == kKindProbe) {
    const QosOffer* offer = qosOffer(m + 1);
    const Session* s = offer ? findById(m + 1) : nullptr;
    if (n != kProbeBytes || !s || !macOk(m, n, s->mInfo.mKey) || (m[13] >= kProbeMax && m[13] != kDataOnly))
      return void(++mQosRefused);
    u8 a[kHead + 2 + kQosDataMax + kMacBytes];
    std::memcpy(a, m, kHead);
    a[0] = kKindAnswer;
    const u32 bytes = m[13] == 0 || m[13] == kDataOnly ? u32(offer->mData.size()) : 0;
    a[kHead] = u8(bytes);
    a[kHead + 1] = u8(bytes >> 8);
    if (bytes) std::memcpy(a + kHead + 2, offer->mData.data(), bytes);
    mac(a + kHead + 2 + bytes, a, kHead + 2 + bytes, s->mInfo.mKey);
    mpLayer->sendTo(mSocket, a, kHead + 2 + bytes + kMacBytes, from, kQosPort);
    return;
  }
  if (m[0] != kKindAnswer || n < kHead + 2 + kMacBytes) return void(++mQosRefused);
  u32 nonce = 0;
  std::memcpy(&nonce, m + 9, 4);
  const u32 bytes = m[kHead] | u32(m[kHead + 1]) << 8;
  if (kHead + 2 + bytes + kMacBytes != n) return void(++mQosRefused);
  for (auto& p : mLookups) {
    if (p->mNonce != nonce) continue;
    for (u32 h = 0; h < p->mHosts.size(); ++h) {
      Probe::Host& host = p->mHosts[h];
      // The answer must come from the association the probe went to.
      if (host.mHandle != from || host.mState != 1 || std::memcmp(host.mInfo.mId, m + 1, 8) != 0) continue;
      if (!macOk(m, n, host.mInfo.mKey)) return void(++mQosRefused);
      const u8 seq = m[13];
      const u32 slot = seq == kDataOnly ? kProbeMax : seq;
      if (slot > kProbeMax || host.mAnswered[slot]) return void(++mQosRefused);
      host.mAnswered[slot] = 1;
      QosEntry& e = p->mLookup.mEntries[h];
      e.mFlags |= kQosEntryContacted;
      if (seq == 0 || seq == kDataOnly) {
        e.mData.assign(m + kHead + 2, m + kHead + 2 + bytes);
        e.mFlags |= kQosEntryData;
      }
      if (seq != kDataOnly) {
        u64 sent = 0;
        std::memcpy(&sent, m + 14, 8);
        const u64 now = os::clock().now();
        host.mRttNs.push_back(now > sent ? now - sent : 0);
        e.mProbesReceived = u32(host.mRttNs.size());
      }
      return;
    }
  }
  ++mQosRefused;
}

void LocalSessions::advanceLookups() {
  const u64 now = os::clock().now();
  for (auto& p : mLookups) {
    for (u32 h = 0; h < p->mHosts.size(); ++h) {
      Probe::Host& host = p->mHosts[h];
      QosEntry& e = p->mLookup.mEntries[h];
      auto finish = [&](bool complete) {
        host.mState = 2;
        e.mbFinished = true;
        if (complete) e.mFlags |= kQosEntryComplete;
        --p->mLookup.mPending;
      };
      if (host.mState == 0) {
        const u32 status = mpLayer->getConnectStatus(host.mHandle);
        if (status == net::kStatusLost || status == net::kStatusIdle) {
          finish(false);
          continue;
        }
        if (status != net::kStatusConnected) continue;
        const u32 count = p->mProbes ? p->mProbes : 1;
        for (u32 i = 0; i < count; ++i) {
          u8 m[kProbeBytes];
          m[0] = kKindProbe;
          std::memcpy(m + 1, host.mInfo.mId, 8);
          std::memcpy(m + 9, &p->mNonce, 4);
          m[13] = p->mProbes ? u8(i) : kDataOnly;
          std::memcpy(m + 14, &now, 8);
          mac(m + kHead, m, kHead, host.mInfo.mKey);
          mpLayer->sendTo(mSocket, m, kProbeBytes, host.mHandle, kQosPort);
        }
        e.mProbesSent = p->mProbes;
        host.mSentAt = now;
        host.mState = 1;
        continue;
      }
      if (host.mState != 1) continue;
      const bool all = p->mProbes ? e.mProbesReceived == p->mProbes : (e.mFlags & kQosEntryData) != 0;
      const bool late = now - host.mSentAt > kProbeWaitNs;
      if (!all && !late) continue;
      if (!host.mRttNs.empty()) {
        std::vector<u64> rtt = host.mRttNs;
        std::sort(rtt.begin(), rtt.end());
        // The lower middle of an even count: the median never rounds up to a
        // worse quality than a probe saw.
        e.mRttMinMs = u16(std::min<u64>(rtt.front() / 1000000ull, 0xFFFF));
        e.mRttMedMs = u16(std::min<u64>(rtt[(rtt.size() - 1) / 2] / 1000000ull, 0xFFFF));
      }
      finish((e.mFlags & kQosEntryContacted) != 0);
    }
  }
}

u32 LocalSessions::qosLookup(u32 count, const SessionInfo* hosts, u32 probes, QosLookup** lookup) {
  if (!mpLayer || mSocket < 0 || !lookup || (count && !hosts) || count > 32 || probes > kProbeMax)
    return kResultFailure;
  auto p = std::make_unique<Probe>();
  p->mNonce = mNextNonce++;
  p->mProbes = probes;
  p->mLookup.mEntries.resize(count);
  p->mLookup.mPending = count;
  p->mHosts.resize(count);
  for (u32 h = 0; h < count; ++h) {
    Probe::Host& host = p->mHosts[h];
    host.mInfo = hosts[h];
    net::TitleAddress address;
    std::memcpy(address.mBytes, hosts[h].mHostAddress, net::kTitleAddressBytes);
    // The key stays registered after the lookup: a join of the same host
    // uses it (and its association) next.
    if (mpLayer->registerKey(hosts[h].mId, hosts[h].mKey) != 0 ||
        mpLayer->addressToHandle(address, hosts[h].mId, &host.mHandle) != 0 || mpLayer->connect(host.mHandle) != 0) {
      host.mState = 2;
      p->mLookup.mEntries[h].mbFinished = true;
      --p->mLookup.mPending;
    }
  }
  *lookup = &p->mLookup;
  mLookups.push_back(std::move(p));
  return kResultSuccess;
}

u32 LocalSessions::qosRelease(QosLookup* lookup) {
  for (auto it = mLookups.begin(); it != mLookups.end(); ++it)
    if (&(*it)->mLookup == lookup) {
      mLookups.erase(it);
      return kResultSuccess;
    }
  return kResultFailure;
}

}  // namespace online
