// Shared parts of the network fuzz targets: a library object whose clock the
// target moves, the packet writer the seeds come from, and two title
// instances on a simulated network for the secure layer's target.
#pragma once

#include <cstring>
#include <memory>
#include <vector>

#include "network/core/sNetworkLibrary.h"
#include "network/transport/NetworkUnitPacket.h"
#include "platform/online/Online.h"
#include "platform/online/net/Net.h"
#include "platform/online/net/SimNet.h"
#include "platform/os/Clock.h"

namespace fuzznet {

struct Library final : sNetworkLibrary {
  f32 mTime = 100.0f;
  s32 start(s32) override { return 1; }
  f32 getUptime() const override { return mTime; }
  u64 getCurrentTime() const override { return 0; }
  net::Layer* getLayer() const override { return nullptr; }
};

// A sealed packet with the given header fields around `body`.
inline std::vector<u8> packet(const u8* body, u32 size, u16 top, u16 low, u32 source, u32 destination, u8 flags) {
  std::vector<u8> p(netunit::kHeaderBytes + size);
  netunit::Header h;
  h.mBodyLength = u16(size);
  h.mSqnTop = top;
  h.mSqnLow = low;
  h.mSource = source;
  h.mDestination = destination;
  h.mFlags = flags;
  netunit::writeHeader(p.data(), h);
  if (size) std::memcpy(p.data() + netunit::kHeaderBytes, body, size);
  netunit::seal(p.data());
  return p;
}

// Title instances 0 (10.0.0.1) and 1 (10.0.0.2) on a simulated network, each
// signed in with a profile key of its own, both holding one session key, a
// secure socket and a plain datagram socket on port 1000. Datagrams the
// target makes up arrive at instance 0's carrier as if instance 1 sent them.
struct SecurePair {
  static constexpr u8 kKeyId[8] = {0x5E, 0x55, 1, 0, 0, 0, 0, 1};
  static constexpr u8 kKey[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88,
                                  0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
  os::ManualClock mClock{1000000000ull};
  os::ScopedClock mScope{mClock};
  net::SimNet mSim{7};
  online::ScriptedOnline mOnline[2];
  std::unique_ptr<net::Layer> mpLayer[2];
  net::TitleAddress mAddress[2];
  s32 mSecure[2] = {-1, -1};
  s32 mPlain[2] = {-1, -1};

  static u32 addressOf(u32 i) { return 10u | ((i + 1) << 24); }
  static bool sign(void* user, const u8* message, u32 size, u8 signature[64]) {
    return static_cast<online::ScriptedOnline*>(user)->signForUser(0, message, size, signature);
  }
  SecurePair() {
    for (u32 i = 0; i < 2; ++i) {
      mOnline[i].signIn(0, i ? "one" : "zero");
      mOnline[i].makeNetIdentity(0, 9000 + i);
      net::Layer& l = *(mpLayer[i] = net::createOnSim(mSim, addressOf(i), net::Settings()));
      u16 reported = 0;
      l.startup(nullptr, 0);
      l.startService();
      l.socketStartup(0x0202, &reported);
      net::Identity id;
      mOnline[i].getNetIdentity(0, id.mPublicKey, &id.mUserId, &id.mOfflineId);
      l.setIdentity(id, &SecurePair::sign, &mOnline[i]);
      l.registerKey(kKeyId, kKey);
      l.getTitleAddress(&mAddress[i]);
      l.bind(mSecure[i] = l.socket(net::kSecure), 0, 1000);
      mPlain[i] = l.socket(net::kDatagram);
      l.setBroadcast(mPlain[i], true);
      l.bind(mPlain[i], 0, 1000);
    }
  }
  void step(u32 ms = 10) {
    mClock.advance(u64(ms) * 1000000ull);
    mpLayer[0]->pump();
    mpLayer[1]->pump();
  }
  // Instance 1 connects to instance 0; its handle of instance 0.
  u32 associate() {
    u32 handle = 0;
    mpLayer[1]->addressToHandle(mAddress[0], kKeyId, &handle);
    mpLayer[1]->connect(handle);
    for (int i = 0; i < 5; ++i) step();
    return handle;
  }
  // A datagram from instance 1's carrier to instance 0's, or to every
  // broadcast receiver on the system link port.
  void inject(const u8* data, u32 size, bool broadcast) {
    mSim.send(addressOf(1), mAddress[1].port(), broadcast ? 0xFFFFFFFFu : addressOf(0),
              broadcast ? u16(3074) : mAddress[0].port(), data, size);
  }
  // Takes instance 1's next datagram to instance 0 (or broadcast) off the wire.
  bool capture(std::vector<u8>* out, bool broadcast = false) {
    net::SimNet::Datagram d;
    mClock.advance(1000000ull);
    if (!mSim.receive(addressOf(0), broadcast ? u16(3074) : mAddress[0].port(), broadcast, &d)) return false;
    *out = std::move(d.mBytes);
    return true;
  }
};

}  // namespace fuzznet
