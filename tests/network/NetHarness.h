// The network tests' harness: a fake clock, a simulated network, and one
// machine per simulated host (its socket layer, library object and sign-in
// object, with the process-wide pointers pointed at it while it steps).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "network/core/NetworkXboxMediator.h"
#include "network/core/sNetwork.h"
#include "platform/online/Online.h"
#include "platform/online/Sessions.h"
#include "platform/online/net/Net.h"
#include "platform/online/net/SimNet.h"
#include "platform/os/Clock.h"

namespace nettest {

// Library time moves only when the test says so: the sleeps of other
// threads (the sound mixer, a name lookup) never move it, or a join's wait
// could run out between two of the test's frames.
struct FakeClock {
  FakeClock() { mClock.keepTimeOnThisThread(); }
  os::ManualClock mClock{1000000000ull};
  os::ScopedClock mScope{mClock};
  void advanceMs(u64 ms) { mClock.advance(ms * 1000000ull); }
};

// Address 10.0.0.n as it sits in memory.
inline u32 simAddress(u32 n) { return 10u | (n << 24); }

// One simulated machine: its online service (a profile with a signing key
// from the seed) and its network system on a layer of the SimNet.
struct Machine {
  online::ScriptedOnline mOnline;
  online::ScriptedSessions mSessions;
  online::SessionTable* mpTable = nullptr;  // another table in place of mSessions
  std::unique_ptr<sNetwork> mpNetwork;
  sNetworkLibraryXbox* mpLibrary = nullptr;
  NetworkXboxMediator* mpMediator = nullptr;
  net::SimNet* mpSim = nullptr;
  u32 mAddress = 0;
  net::Settings mSettings;
};

class NetContext {
public:
  explicit NetContext(u32 seed = 1) : mSim(seed) {}
  ~NetContext() {
    for (auto& m : mMachines) {
      enter(*m);
      m->mpNetwork.reset();
    }
    online::set(nullptr);
    online::setSessions(nullptr);
    sNetwork::setInstance(nullptr);
    sNetworkLibrary::setInstance(nullptr);
    NetworkXboxMediator::setInstance(nullptr);
  }
  net::SimNet& sim() { return mSim; }

  // A machine on the simulated network, or (real) on this machine's
  // loopback network with a socket of its own.
  // makeNetwork: the network system to make (a subclass), else sNetwork.
  using NetworkMaker = std::unique_ptr<sNetwork> (*)();
  Machine& add(u32 n, const net::Settings& settings = net::Settings(), bool real = false,
               NetworkMaker makeNetwork = nullptr) {
    auto m = std::make_unique<Machine>();
    m->mOnline.signIn(0, ("player" + std::to_string(n)).c_str());
    m->mOnline.mOfflineId[0] = 0x1000 + n;
    m->mOnline.mOnlineState[0] = online::kSigninOnline;
    m->mOnline.mbMultiplayer[0] = true;
    m->mOnline.makeNetIdentity(0, 7000 + n);
    m->mOnline.mOnlineId[0] = online::userIdOf(m->mOnline.mNetSecret[0] + 32);
    m->mpSim = real ? nullptr : &mSim;
    m->mAddress = simAddress(n);
    m->mSettings = settings;
    if (real) {
      m->mSettings.mAddress = 0x0100007F;  // 127.0.0.1
      m->mSettings.mBroadcast = 0xFFFFFF7F;
    }
    Machine& ref = *m;
    mMachines.push_back(std::move(m));
    online::set(&ref.mOnline);
    online::setSessions(&ref.mSessions);
    ref.mpNetwork = makeNetwork ? makeNetwork() : std::make_unique<sNetwork>();
    ref.mpNetwork->init(nullptr, &NetContext::makeLayer, &ref);
    ref.mpLibrary = ref.mpNetwork->getLibrary();
    ref.mpMediator = NetworkXboxMediator::get();
    return ref;
  }
  // Points the process-wide pointers at the machine.
  void enter(Machine& m) {
    online::set(&m.mOnline);
    online::setSessions(m.mpTable ? m.mpTable : &m.mSessions);
    sNetwork::setInstance(m.mpNetwork.get());
    sNetworkLibrary::setInstance(m.mpLibrary);
    NetworkXboxMediator::setInstance(m.mpMediator);
  }
  void move(Machine& m) {
    enter(m);
    m.mpNetwork->move();
  }
  void moveAll() {
    for (auto& m : mMachines) move(*m);
  }
  std::vector<std::unique_ptr<Machine>>& machines() { return mMachines; }

private:
  static std::unique_ptr<net::Layer> makeLayer(void* user) {
    auto* m = static_cast<Machine*>(user);
    if (!m->mpSim) return net::create(m->mSettings);
    return net::createOnSim(*m->mpSim, m->mAddress, m->mSettings);
  }
  net::SimNet mSim;
  std::vector<std::unique_ptr<Machine>> mMachines;
};

// Collects the library's log lines.
struct LogCapture {
  std::vector<std::string> mLines;
  LogCapture() { sNetworkLibrary::setLogSink(&LogCapture::sink, this); }
  ~LogCapture() { sNetworkLibrary::setLogSink(nullptr, nullptr); }
  static void sink(void* user, s32, const char* line) { static_cast<LogCapture*>(user)->mLines.emplace_back(line); }
  bool has(const std::string& text) const {
    for (const auto& l : mLines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
};

}  // namespace nettest

#include <cstring>

#include "network/transport/NetworkSessionStable.h"

namespace nettest {

// A sealed packet of the given header fields with the units in wire form,
// all data units or all control units.
inline std::vector<u8> sealedPacket(netunit::Header h, const std::vector<std::vector<u8>>& units, bool data) {
  std::vector<u8> p(netunit::kHeaderBytes);
  for (const auto& u : units) {
    p.push_back(u8(u.size() >> 8));
    p.push_back(u8(u.size()));
    p.push_back(data ? 0x80 : 0);
    p.insert(p.end(), u.begin(), u.end());
  }
  h.mBodyLength = u16(p.size() - netunit::kHeaderBytes);
  netunit::writeHeader(p.data(), h);
  netunit::seal(p.data());
  return p;
}

constexpr u8 kSessionKeyId[8] = {0x5E, 0x55, 1, 0, 0, 0, 0, 1};
constexpr u8 kSessionKey[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};

// A session member on a simulated machine: its transport, its session and
// what the session told it.
struct Member {
  Machine* mpMachine = nullptr;
  std::unique_ptr<NetworkMultipleUdpLive> mpTransport = std::make_unique<NetworkMultipleUdpLive>();
  std::unique_ptr<NetworkSessionStable> mpSession = std::make_unique<NetworkSessionStable>();
  NetworkUniqueId mId;
  net::TitleAddress mAddress;
  u8 mSlotOf[16];  // this member's slot for member k
  std::vector<std::pair<u8, std::vector<u8>>> mData;
  std::vector<u8> mEstablished;
  std::vector<std::pair<u8, u32>> mClosed;
  u32 mDataCount = 0;
  bool mbKeepData = true;
  static void onEvent(u32 event, s32 slot, u32 code, u32 count, const void* record, void* user) {
    auto& m = *static_cast<Member*>(user);
    if (event == NetworkSessionStable::kEventEstablished) m.mEstablished.push_back(u8(slot));
    if (event == NetworkSessionStable::kEventClosed) m.mClosed.push_back({u8(slot), code});
    if (event == NetworkSessionStable::kEventData) {
      ++m.mDataCount;
      const u8* p = static_cast<const u8*>(record);
      if (m.mbKeepData) m.mData.push_back({u8(slot), std::vector<u8>(p, p + count)});
    }
  }
  bool closedWith(u32 code) const {
    for (const auto& c : mClosed)
      if (c.second == code) return true;
    return false;
  }
};

class SessionNet {
public:
  explicit SessionNet(u32 members, u32 seed = 1, bool real = false) : mNet(seed) {
    for (u32 i = 0; i < members; ++i) {
      auto m = std::make_unique<Member>();
      m->mpMachine = &mNet.add(i + 1, net::Settings(), real);
      mNet.enter(*m->mpMachine);
      net::Layer& l = *m->mpMachine->mpLibrary->getLayer();
      l.registerKey(kSessionKeyId, kSessionKey);
      l.getTitleAddress(&m->mAddress);
      u8 value[8];
      const u64 uid = online::userIdOf(m->mpMachine->mOnline.mNetSecret[0] + 32);
      std::memcpy(value, &uid, 8);
      m->mId.importFrom(1, value, 8);
      std::memset(m->mSlotOf, 0xFF, sizeof m->mSlotOf);
      mMembers.push_back(std::move(m));
    }
    for (u32 i = 0; i < members; ++i) {
      Member& m = *mMembers[i];
      mNet.enter(*m.mpMachine);
      m.mpSession->init(false, &Member::onEvent, &m, m.mId, nullptr);
      m.mSlotOf[i] = m.mpSession->getSelfIndex();
    }
    for (u32 i = 0; i < members; ++i)
      for (u32 k = 0; k < members; ++k)
        if (k != i) join(i, k);
  }
  void join(u32 i, u32 k) {
    Member& m = *mMembers[i];
    mNet.enter(*m.mpMachine);
    const u8 slot = m.mpSession->set(NetworkPeer::kLive, mMembers[k]->mId);
    m.mSlotOf[k] = slot;
    NetworkPeerLive::Address a{m.mpTransport.get(), nullptr, 1000, NetworkPeerLive::TYPE_VDP, mMembers[k]->mAddress, {}};
    std::memcpy(a.mKeyId, kSessionKeyId, 8);
    m.mpSession->connect(slot, &a, false);
  }
  ~SessionNet() {
    for (auto& m : mMembers) {
      mNet.enter(*m->mpMachine);
      m->mpSession.reset();
      m->mpTransport.reset();
    }
  }
  void frame(u32 ms = 16) {
    mClock.advanceMs(ms);
    for (auto& m : mMembers) {
      if (!m->mpSession) continue;
      mNet.move(*m->mpMachine);
      m->mpTransport->move();
      m->mpSession->move();
      m->mpSession->receive();
    }
  }
  void run(u32 frames, u32 ms = 16) {
    for (u32 i = 0; i < frames; ++i) frame(ms);
  }
  bool allEstablished() {
    for (auto& m : mMembers)
      for (u32 k = 0; k < mMembers.size(); ++k)
        if (!m->mpSession->isEstablished(m->mSlotOf[k])) return false;
    return true;
  }
  Member& operator[](u32 i) { return *mMembers[i]; }
  u32 size() const { return u32(mMembers.size()); }
  NetContext& net() { return mNet; }
  FakeClock& clock() { return mClock; }
  void enter(u32 i) { mNet.enter(*mMembers[i]->mpMachine); }

private:
  FakeClock mClock;
  NetContext mNet;
  std::vector<std::unique_ptr<Member>> mMembers;
};

}  // namespace nettest
