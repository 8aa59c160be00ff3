// The simulated network: one queue per endpoint, ordered by due time.
#include "platform/online/net/SimNet.h"

#include <algorithm>

#include "platform/online/net/Net.h"
#include "platform/os/Clock.h"

namespace net {

namespace {
using os::u16;
using os::u32;
using os::u64;
using os::u8;

// Addresses are kept as they sit in memory (network order); the last byte of
// the host part is the first byte in memory's last position.
u8 lastByte(u32 address) { return u8(address >> 24); }
}  // namespace

// The seed is spread over four state words by xorshift steps. Zero would stay zero under them, so
// 1 stands in for it, and the low bit set in each word keeps the state from being all zero.
SimNet::SimNet(u32 seed) {
  u32 x = seed ? seed : 1u;
  for (u32& s : mState) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s = x | 1u;
  }
  // Bit 32 keeps the value nonzero even for seed 0, so it always differs from the 0 the destructor
  // passes.
  seedRandomBytes(0x100000000ull | seed);
}

SimNet::~SimNet() { seedRandomBytes(0); }

// Each call advances the shared state, so the number and order of draws decide every later one;
// adding a draw changes what a given seed replays.
u32 SimNet::draw() {
  const u32 t = mState[0] ^ (mState[0] << 11);
  mState[0] = mState[1];
  mState[1] = mState[2];
  mState[2] = mState[3];
  mState[3] = mState[3] ^ (mState[3] >> 19) ^ t ^ (t >> 8);
  return mState[3];
}

void SimNet::setBlocked(u32 a, u32 b, bool blocked) {
  // The smaller address goes first, so one entry covers both directions; send() builds its key the
  // same way.
  const auto key = std::minmax(a, b);
  if (blocked)
    mBlocked.insert({key.first, key.second});
  else
    mBlocked.erase({key.first, key.second});
}

const std::vector<u32>* SimNet::findHost(const std::string& name) const {
  const auto found = mHosts.find(name);
  return found == mHosts.end() ? nullptr : &found->second;
}

bool SimNet::isBroadcast(u32 address) const { return address == 0xFFFFFFFFu || lastByte(address) == 0xFF; }

bool SimNet::bind(u32 address, u16* port, bool broadcastReceiver) {
  if (broadcastReceiver) {
    ++mBroadcastBound[{address, *port}];
    return true;
  }
  if (*port == 0) {
    for (u32 tries = 0; tries < 20000; ++tries) {
      const u16 candidate = mNextPort++;
      // After 65535 the u16 wraps to 0, which brings the search back to 40000.
      if (mNextPort < 40000) mNextPort = 40000;
      if (!mBound.count({address, candidate})) {
        *port = candidate;
        break;
      }
    }
    if (*port == 0) return false;
  }
  return mBound.insert({address, *port}).second;
}

void SimNet::unbind(u32 address, u16 port, bool broadcastReceiver) {
  if (broadcastReceiver) {
    auto found = mBroadcastBound.find({address, port});
    if (found != mBroadcastBound.end() && --found->second <= 0) mBroadcastBound.erase(found);
    return;
  }
  mBound.erase({address, port});
  // Datagrams still queued go with the port, so a later binder does not receive them.
  mUnicast.erase({address, port});
}

void SimNet::queue(Datagram datagram, u32 extraDelayMs) {
  const Impairment& im = mImpairment;
  u64 delayMs = im.mDelayMs + extraDelayMs;
  // Jitter runs from 0 to mJitterMs inclusive.
  if (im.mJitterMs) delayMs += draw() % (im.mJitterMs + 1);
  datagram.mDueNs = os::clock().now() + delayMs * 1000000ull;
  datagram.mOrder = mOrder++;
  if (isBroadcast(datagram.mToAddress)) {
    for (const auto& [endpoint, count] : mBroadcastBound) {
      if (endpoint.second != datagram.mToPort) continue;
      // Receivers sharing an address and port share one queue, so each datagram reaches just one
      // of them; other endpoints get their own copy.
      auto& q = mBroadcast[endpoint];
      q.push_back(datagram);
    }
    return;
  }
  auto& q = mUnicast[{datagram.mToAddress, datagram.mToPort}];
  // Kept in due order: a later datagram with a shorter delay overtakes.
  auto at = std::upper_bound(q.begin(), q.end(), datagram, [](const Datagram& a, const Datagram& b) {
    return a.mDueNs != b.mDueNs ? a.mDueNs < b.mDueNs : a.mOrder < b.mOrder;
  });
  q.insert(at, std::move(datagram));
}

void SimNet::send(u32 fromAddress, u16 fromPort, u32 toAddress, u16 toPort, const u8* data, u32 size) {
  ++mSent;
  if (!isBroadcast(toAddress)) {
    const auto key = std::minmax(fromAddress, toAddress);
    // Checked at sending time only: blocking a pair leaves what is already queued to arrive.
    if (mBlocked.count({key.first, key.second}) || !mBound.count({toAddress, toPort})) {
      ++mLost;
      return;
    }
  }
  const Impairment& im = mImpairment;
  // The draw is 0 to 999, so 1000 loses everything; a rate of 0 uses up no draw.
  if (im.mLossPermille && draw() % 1000 < im.mLossPermille) {
    ++mLost;
    return;
  }
  Datagram d;
  d.mFromAddress = fromAddress;
  d.mFromPort = fromPort;
  d.mToAddress = toAddress;
  d.mToPort = toPort;
  d.mBytes.assign(data, data + size);
  if (im.mCorruptPermille && size && draw() % 1000 < im.mCorruptPermille) d.mBytes[draw() % size] ^= u8(1u << (draw() % 8));
  u32 extra = 0;
  // With a delay of 100 and jitter of 20 the extra is 1 + 50 + 20 = 71 ms. Being above the jitter,
  // it lets a datagram sent right after overtake whatever either one draws.
  if (im.mReorderPermille && draw() % 1000 < im.mReorderPermille) extra = 1 + im.mDelayMs / 2 + im.mJitterMs;
  const bool duplicate = im.mDuplicatePermille && draw() % 1000 < im.mDuplicatePermille;
  // The copy is queued first because the next call moves d away. It draws its own jitter, so it
  // may still arrive before the original.
  if (duplicate) queue(d, extra + 1);
  queue(std::move(d), extra);
}

bool SimNet::receive(u32 address, u16 port, bool broadcastReceiver, Datagram* out) {
  auto& table = broadcastReceiver ? mBroadcast : mUnicast;
  auto found = table.find({address, port});
  if (found == table.end() || found->second.empty()) return false;
  auto& q = found->second;
  if (q.front().mDueNs > os::clock().now()) return false;
  *out = std::move(q.front());
  q.pop_front();
  return true;
}

}  // namespace net
