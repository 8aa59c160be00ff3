// A simulated network for tests: machines with IPv4 addresses exchange
// datagrams through it with seeded delay, loss, duplication, reordering and
// corruption, on the time of os::clock() (a ManualClock in tests). Nothing
// leaves the process. Pairs of machines can be cut off from each other.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

namespace net {

class SimNet {
public:
  struct Impairment {
    u32 mLossPermille = 0;
    u32 mDuplicatePermille = 0;
    u32 mReorderPermille = 0;  // held back by an extra delay
    u32 mCorruptPermille = 0;  // one byte flipped
    u32 mDelayMs = 0;          // one way
    u32 mJitterMs = 0;
  };
  struct Datagram {
    os::u64 mDueNs = 0;
    os::u64 mOrder = 0;
    os::u32 mFromAddress = 0;
    os::u16 mFromPort = 0;
    os::u32 mToAddress = 0;
    os::u16 mToPort = 0;
    std::vector<os::u8> mBytes;
  };

  // The process's random bytes come from the seed while the network lives
  // (net::seedRandomBytes), so a run on it repeats exactly.
  explicit SimNet(os::u32 seed = 1);
  ~SimNet();
  SimNet(const SimNet&) = delete;
  SimNet& operator=(const SimNet&) = delete;
  void setImpairment(const Impairment& impairment) { mImpairment = impairment; }
  const Impairment& getImpairment() const { return mImpairment; }
  // Datagrams between the two addresses (either way) are lost while blocked.
  void setBlocked(os::u32 a, os::u32 b, bool blocked);
  // Host names the machines' lookups answer (network-order addresses).
  void addHost(const std::string& name, std::vector<os::u32> addresses) { mHosts[name] = std::move(addresses); }
  const std::vector<os::u32>* findHost(const std::string& name) const;

  // Endpoints: a machine binds ports; a port bound as a broadcast receiver
  // may be shared. Ports 0 ask for a free one. False when taken.
  bool bind(os::u32 address, os::u16* port, bool broadcastReceiver);
  void unbind(os::u32 address, os::u16 port, bool broadcastReceiver);
  // Queues a datagram (a destination of x.255.255.255 or 255.255.255.255
  // reaches every broadcast receiver on that port).
  void send(os::u32 fromAddress, os::u16 fromPort, os::u32 toAddress, os::u16 toPort, const os::u8* data,
            os::u32 size);
  // The next datagram due for the endpoint; false when none is due yet.
  bool receive(os::u32 address, os::u16 port, bool broadcastReceiver, Datagram* out);

  os::u64 getSentCount() const { return mSent; }
  os::u64 getLostCount() const { return mLost; }

private:
  os::u32 draw();
  bool isBroadcast(os::u32 address) const;
  void queue(Datagram datagram, os::u32 extraDelayMs);

  Impairment mImpairment;
  os::u32 mState[4];
  os::u64 mOrder = 0;
  os::u64 mSent = 0;
  os::u64 mLost = 0;
  std::set<std::pair<os::u32, os::u32>> mBlocked;
  std::set<std::pair<os::u32, os::u16>> mBound;
  std::map<std::pair<os::u32, os::u16>, int> mBroadcastBound;
  std::map<std::pair<os::u32, os::u16>, std::deque<Datagram>> mUnicast;
  std::map<std::pair<os::u32, os::u16>, std::deque<Datagram>> mBroadcast;
  std::map<std::string, std::vector<os::u32>> mHosts;
  os::u16 mNextPort = 40000;
};

}  // namespace net
