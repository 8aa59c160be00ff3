// The network library beside plain datagrams, Boost.CRC and ENet: sealed
// datagrams on 127.0.0.1 against plain sendto/recvfrom, the packet CRC
// against Boost's, 10,000 reliable messages under the same seeded 5 % drop
// against ENet's reliable channel, and the frame cost of a 16-member session.
#include <benchmark/benchmark.h>

#include <boost/crc.hpp>
#include <cstring>
#include <ctime>
#include <enet/enet.h>
#include <random>
#include <vector>

#include "bench/common/BenchHeapCount.h"
#include "bench/common/BenchRatio.h"
#include "network/core/NetworkBuffer.h"
#include "network/transport/NetworkConnectionStable.h"
#include "platform/online/net/PlainUdp.h"
#include "tests/network/NetHarness.h"

namespace {

constexpr u32 kDatagram = 1264;

// ---- Sealed datagrams beside plain ones

struct SecurePair {
  nettest::FakeClock clock;
  nettest::NetContext net;
  // The members are initialised from top to bottom: the machines need net, and the layer
  // references below need the machines. Keep this order.
  nettest::Machine& a = net.add(1, net::Settings(), true);
  nettest::Machine& b = net.add(2, net::Settings(), true);
  net::Layer& la = *a.mpLibrary->getLayer();
  net::Layer& lb = *b.mpLibrary->getLayer();
  u32 handle = 0;
  s32 sa = -1, sb = -1;
  bool ok = false;
  SecurePair() {
    const u8 id[8] = {7}, key[16] = {8};
    // Both layers get the same id and key before the connect, which names the key by that id.
    la.registerKey(id, key);
    lb.registerKey(id, key);
    net::TitleAddress tb;
    lb.getTitleAddress(&tb);
    la.addressToHandle(tb, id, &handle);
    la.connect(handle);
    // Library time moves only through advanceMs, so both sides are pumped by turns, 1 ms at a
    // time. After 100,000 turns, 100 s of library time, the loop gives up and ok stays false.
    for (int i = 0; i < 100000 && la.getConnectStatus(handle) != net::kStatusConnected; ++i) {
      clock.advanceMs(1);
      net.enter(a);
      la.pump();
      net.enter(b);
      lb.pump();
    }
    sa = la.socket(net::kSecure);
    sb = lb.socket(net::kSecure);
    la.bind(sa, 0, 1000);
    lb.bind(sb, 0, 1000);
    ok = la.getConnectStatus(handle) == net::kStatusConnected;
  }
  // One datagram there and taken off; false when it did not come.
  bool roundTrip(const u8* data, u8* out) {
    if (la.sendTo(sa, data, kDatagram, handle, 1000) != s32(kDatagram)) return false;
    // The datagram need not be there at the first try, so the receive is polled, with a bound that
    // turns a lost one into false instead of a hang.
    for (int spin = 0; spin < 1000000; ++spin) {
      u32 from;
      u16 port;
      if (lb.receiveFrom(sb, out, kDatagram, &from, &port) == s32(kDatagram)) return true;
    }
    return false;
  }
};

void BM_SecureDatagram(benchmark::State& state) {
  SecurePair pair;
  std::vector<u8> data(kDatagram), out(kDatagram);
  // 13 is odd, so the bytes take all 256 values before they repeat, and a shifted or cut datagram
  // would not compare equal.
  for (u32 i = 0; i < kDatagram; ++i) data[i] = u8(i * 13);
  // The contents are compared on this first trip only; the timed loop leaves the comparison out so
  // that it measures the transport.
  if (!pair.ok || !pair.roundTrip(data.data(), out.data()) || out != data) {
    state.SkipWithError("the secure pair does not carry the datagram");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(pair.roundTrip(data.data(), out.data()));
  state.SetBytesProcessed(state.iterations() * kDatagram);
}
BENCHMARK(BM_SecureDatagram);

void BM_PlainDatagram(benchmark::State& state) {
  net::PlainUdpPair pair;
  std::vector<u8> data(kDatagram), out(kDatagram);
  for (u32 i = 0; i < kDatagram; ++i) data[i] = u8(i * 13);
  auto roundTrip = [&] {
    if (pair.send(data.data(), kDatagram) != s32(kDatagram)) return false;
    for (int spin = 0; spin < 1000000; ++spin)
      if (pair.receive(out.data(), kDatagram) == s32(kDatagram)) return true;
    return false;
  };
  // The order matters: the sockets are opened first, then one trip fills out, and only then can
  // out be compared.
  if (!pair.open() || !roundTrip() || out != data) {
    state.SkipWithError("plain sockets do not carry the datagram");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(roundTrip());
  state.SetBytesProcessed(state.iterations() * kDatagram);
}
BENCHMARK(BM_PlainDatagram);

// ---- CRC-16/CCITT-FALSE

std::vector<u8> crcInput() {
  std::vector<u8> v(1024);
  // 31 is odd, so the 1,024 bytes hold each byte value exactly four times.
  for (u32 i = 0; i < v.size(); ++i) v[i] = u8(i * 31 + 7);
  return v;
}

u16 boostCrc(const std::vector<u8>& v) {
  // Sixteen bits, polynomial 0x1021, start value 0xFFFF, no final XOR, and neither input nor
  // result reflected. Any other setting would give another checksum and fail the check in
  // BM_Crc16.
  boost::crc_optimal<16, 0x1021, 0xFFFF, 0, false, false> crc;
  crc.process_bytes(v.data(), v.size());
  return u16(crc.checksum());
}

void BM_Crc16(benchmark::State& state) {
  const std::vector<u8> v = crcInput();
  if (netbytes::crc16(v.data(), u32(v.size())) != boostCrc(v)) {
    state.SkipWithError("CRC differs from Boost's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(netbytes::crc16(v.data(), u32(v.size())));
  state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Crc16);

void BM_BoostCrc16(benchmark::State& state) {
  const std::vector<u8> v = crcInput();
  for (auto _ : state) benchmark::DoNotOptimize(boostCrc(v));
  state.SetBytesProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_BoostCrc16);

// ---- 10,000 reliable 200-byte messages under a seeded 5 % drop

constexpr u32 kMessages = 10000;
constexpr u32 kMessageBytes = 200;

// The same drop decision for both: a seeded generator, 5 in 100 datagrams.
struct Drop {
  // Each run makes its own Drop, so it starts again at the same seed and sees the same series of
  // decisions. Which datagram a decision hits depends on the order of traffic.
  std::mt19937 mRandom{77};
  bool drop() { return mRandom() % 100 < 5; }
};

// Our side: two connections over the secure layer, a link that drops on send.
struct DroppingLink : NetworkPeerLive {
  Drop* mpDrop = nullptr;
  s32 send(const u8* first, u32 firstSize, const u8* second, u32 secondSize, u8 type) override {
    // A dropped datagram is reported as sent, so the connection above gets no error and has to
    // find the loss by itself.
    if (mpDrop && mpDrop->drop()) return s32(firstSize);
    return NetworkPeerLive::send(first, firstSize, second, secondSize, type);
  }
};

struct OurEnd {
  NetworkMultipleUdpLive transport;
  std::unique_ptr<NetworkConnectionStable> connection;
  u32 received = 0;
  bool inOrder = true;
  static void onEvent(u32, s32, u32, u32, const void*, void*) {}
  static void onData(void* user, u32 channel, const u8* p, u32 size) {
    auto& e = *static_cast<OurEnd*>(user);
    // The sender puts the message's number into its first four bytes. It must equal the count
    // received so far, so a gap, a repeat or a swap clears inOrder, which is never set again.
    u32 n;
    std::memcpy(&n, p, 4);
    if (channel != 0 || size != kMessageBytes || n != e.received) e.inOrder = false;
    ++e.received;
  }
};

bool runOurs(u32* inOrder) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine* m[2] = {&net.add(1, net::Settings(), true), &net.add(2, net::Settings(), true)};
  OurEnd end[2];
  // One generator serves both links, so what the receiving end sends back is dropped at the same
  // rate as the messages.
  Drop drop;
  const u8 id[8] = {3}, key[16] = {4};
  net::TitleAddress address[2];
  // Both addresses have to be known before the next loop, where each end connects to the other's:
  // end 0 takes address[1] and end 1 takes address[0].
  for (int i = 0; i < 2; ++i) {
    net.enter(*m[i]);
    m[i]->mpLibrary->getLayer()->registerKey(id, key);
    m[i]->mpLibrary->getLayer()->getTitleAddress(&address[i]);
  }
  for (int i = 0; i < 2; ++i) {
    net.enter(*m[i]);
    auto* link = new DroppingLink;
    link->mpDrop = &drop;
    end[i].connection = std::make_unique<NetworkConnectionStable>(link);
    end[i].connection->init(&OurEnd::onEvent, &end[i], 0, nullptr, 0);
    end[i].connection->setDataReader(&OurEnd::onData, &end[i]);
    NetworkPeerLive::Address a{&end[i].transport, nullptr, 1000, NetworkPeerLive::TYPE_VDP, address[1 - i], {}};
    std::memcpy(a.mKeyId, id, 8);
    end[i].connection->connect(&a, false);
    end[i].connection->start(0.05f);
  }
  u32 sent = 0;
  u8 message[kMessageBytes] = {};
  // Game frames: 16 ms of library time each.
  for (u32 frame = 0; frame < 200000 && end[1].received < kMessages; ++frame) {
    clock.advanceMs(16);
    for (int i = 0; i < 2; ++i) {
      net.move(*m[i]);
      end[i].transport.move();
      if (i == 0 && end[0].connection->getState() == NetworkConnectionStable::kEstablished)
        while (sent < kMessages) {
          std::memcpy(message, &sent, 4);
          // A refused put ends the burst without counting the message, so the same number is tried
          // again next frame and the series has no gap.
          if (end[0].connection->put(0, true, message, kMessageBytes) != 0) break;
          ++sent;
        }
      end[i].connection->move();
    }
  }
  *inOrder = end[1].inOrder;
  // Each connection is taken down with its own machine entered, while the transports, the net and
  // the clock are still alive.
  for (int i = 0; i < 2; ++i) {
    net.enter(*m[i]);
    end[i].connection.reset();
  }
  return end[1].received == kMessages;
}

void BM_ReliableOurs(benchmark::State& state) {
  u32 inOrder = 0;
  if (!runOurs(&inOrder) || !inOrder) {
    state.SkipWithError("not every message arrived in order");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(runOurs(&inOrder));
}
// CPU time is compared because the two sides wait differently: this one steps a fake clock, while
// the ENet loop can sleep in enet_host_service.
BENCHMARK(BM_ReliableOurs)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// ENet's intercept callback gets no user pointer, so the current run's Drop is reached through
// this global.
Drop* gEnetDrop = nullptr;
// Returning 1 tells ENet that the datagram has been dealt with, so it is discarded; 0 lets it
// through. The loss therefore falls on the receiving host, not on the send.
int ENET_CALLBACK enetIntercept(ENetHost*, ENetEvent*) { return gEnetDrop && gEnetDrop->drop() ? 1 : 0; }

bool runEnet(u32* inOrder) {
  Drop drop;
  gEnetDrop = &drop;
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  // Port 0 lets the system choose a free one; the client reads the chosen port from
  // server->address below.
  address.port = 0;
  ENetHost* server = enet_host_create(&address, 1, 1, 0, 0);
  ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!server || !client) return false;
  // Set on both hosts before the connect, so the handshake and the acknowledgements meet the drop
  // as well.
  server->intercept = enetIntercept;
  client->intercept = enetIntercept;
  ENetAddress to{};
  enet_address_set_host(&to, "127.0.0.1");
  to.port = server->address.port;
  ENetPeer* peer = enet_host_connect(client, &to, 1, 0);
  u32 received = 0, sent = 0;
  bool order = true, connected = false;
  u8 message[kMessageBytes] = {};
  for (u32 loop = 0; loop < 4000000 && received < kMessages; ++loop) {
    ENetEvent e;
    while (enet_host_service(client, &e, 0) > 0)
      if (e.type == ENET_EVENT_TYPE_CONNECT) connected = true;
    if (connected)
      for (u32 burst = 0; burst < 64 && sent < kMessages; ++burst) {
        std::memcpy(message, &sent, 4);
        enet_peer_send(peer, 0, enet_packet_create(message, kMessageBytes, ENET_PACKET_FLAG_RELIABLE));
        ++sent;
      }
    enet_host_flush(client);
    // Waits up to 1 ms for traffic. ENet's resends run on real time, so the loop must let some
    // pass.
    while (enet_host_service(server, &e, 1) > 0) {
      if (e.type != ENET_EVENT_TYPE_RECEIVE) continue;
      u32 n;
      std::memcpy(&n, e.packet->data, 4);
      order &= n == received && e.packet->dataLength == kMessageBytes;
      ++received;
      // A received packet belongs to the receiver and has to be destroyed here.
      enet_packet_destroy(e.packet);
    }
  }
  enet_host_destroy(client);
  enet_host_destroy(server);
  // The pointer refers to a local of this call and must not outlive it; the hosts that could still
  // use it are gone by now.
  gEnetDrop = nullptr;
  *inOrder = order;
  return received == kMessages;
}

void BM_ReliableEnet(benchmark::State& state) {
  u32 inOrder = 0;
  if (!runEnet(&inOrder) || !inOrder) {
    state.SkipWithError("ENet did not deliver every message in order");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(runEnet(&inOrder));
}
BENCHMARK(BM_ReliableEnet)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

// ---- One frame of a 16-member session: move and receive, idle and at 4 KB/s

void sessionFrames(benchmark::State& state, bool traffic) {
  nettest::SessionNet s(16, 1, true);
  for (u32 i = 0; i < 3000 && !s.allEstablished(); ++i) s.frame();
  if (!s.allEstablished()) {
    state.SkipWithError("the session did not establish");
    return;
  }
  for (u32 i = 0; i < s.size(); ++i) s[i].mbKeepData = false;
  // Runs the session on before the counters are read, so that set-up and first growth of buffers
  // stay out of the measurement.
  s.run(120);
  const u8 all = NetworkSessionStable::kAllButSelf;
  u8 message[64] = {};
  const u64 before = benchHeapAllocations();
  const std::clock_t cpuStart = std::clock();
  u32 frame = 0;
  for (auto _ : state) {
    // 4 KB/s to each member: 64 bytes every 16 ms frame.
    if (traffic)
      for (u32 i = 0; i < s.size(); ++i) {
        s.enter(i);
        s[i].mpSession->put(message, sizeof message, 0, 1, &all, 255);
      }
    s.frame();
    ++frame;
  }
  // Worked example: 3.2 s for 2,000 frames is 1.6 ms a frame, 0.1 ms for each of the 16 members,
  // and so a share of about 0.6 %.
  const double cpuSeconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  // The total of the whole run, not a mean, so a single allocation in 2,000 frames still shows.
  state.counters["allocations"] = double(benchHeapAllocations() - before);
  // One machine's share of a 16.7 ms frame in percent, from the CPU time of
  // all sixteen stepping in this one thread.
  state.counters["share"] = frame ? cpuSeconds / frame / 16 / 0.0167 * 100 : 0;
  state.counters["members"] = 16;
}

void BM_SessionIdle16(benchmark::State& state) { sessionFrames(state, false); }
void BM_Session4KB16(benchmark::State& state) { sessionFrames(state, true); }
// The fixed iteration count becomes part of the benchmark's name, so the names listed in main
// carry "/iterations:2000" and must change with it.
BENCHMARK(BM_SessionIdle16)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_Session4KB16)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Has to come before any benchmark runs, since runEnet creates hosts.
  if (enet_initialize() != 0) return 1;
  const int r = runBenchmarksWithRatios(
      {
          {"BM_SecureDatagram", "BM_PlainDatagram", 0.5, "seal, send, receive, open of 1,264 bytes vs plain sendto/recvfrom"},
          {"BM_Crc16", "BM_BoostCrc16", 0.8, "CRC-16 of 1,024 bytes vs Boost.CRC"},
          {"BM_ReliableOurs/iterations:3/process_time", "BM_ReliableEnet/iterations:3/process_time", 0.5, "10,000 reliable 200-byte messages, 5 % drop, CPU vs ENet"},
      },
      {
          {"BM_SessionIdle16/iterations:2000", "allocations", 0, "allocations of 16 idle members after set"},
          {"BM_Session4KB16/iterations:2000", "allocations", 0, "allocations of 16 members at 4 KB/s after set"},
          {"BM_SessionIdle16/iterations:2000", "share", 100, "% of a 16.7 ms frame, one of 16 idle members"},
          {"BM_Session4KB16/iterations:2000", "share", 100, "% of a 16.7 ms frame, one of 16 members at 4 KB/s"},
      });
  enet_deinitialize();
  return r;
}
