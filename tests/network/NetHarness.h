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
#include "platform/online/net/Net.h"
#include "platform/online/net/SimNet.h"
#include "platform/os/Clock.h"

namespace nettest {

// Library time moves only when the test says so.
struct FakeClock {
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
    sNetwork::setInstance(nullptr);
    sNetworkLibrary::setInstance(nullptr);
    NetworkXboxMediator::setInstance(nullptr);
  }
  net::SimNet& sim() { return mSim; }

  Machine& add(u32 n, const net::Settings& settings = net::Settings()) {
    auto m = std::make_unique<Machine>();
    m->mOnline.signIn(0, ("player" + std::to_string(n)).c_str());
    m->mOnline.mOfflineId[0] = 0x1000 + n;
    m->mOnline.makeNetIdentity(0, 7000 + n);
    m->mpSim = &mSim;
    m->mAddress = simAddress(n);
    m->mSettings = settings;
    Machine& ref = *m;
    mMachines.push_back(std::move(m));
    online::set(&ref.mOnline);
    ref.mpNetwork = std::make_unique<sNetwork>();
    ref.mpNetwork->init(nullptr, &NetContext::makeLayer, &ref);
    ref.mpLibrary = ref.mpNetwork->getLibrary();
    ref.mpMediator = NetworkXboxMediator::get();
    return ref;
  }
  // Points the process-wide pointers at the machine.
  void enter(Machine& m) {
    online::set(&m.mOnline);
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
