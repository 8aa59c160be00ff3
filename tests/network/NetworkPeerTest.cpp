// Peer links and their transports: the loopback link's limits, the secure
// datagram's layout, the member table and buffers of the secure transport,
// the local-network frames, the stream link's framing and the stream
// transport's kept tail.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "NetHarness.h"
#include "network/transport/NetworkPeer.h"
#include "network/transport/NetworkUnitPacket.h"

namespace {

std::vector<u8> packetOf(u32 body) {
  std::vector<u8> p(netunit::kHeaderBytes + body, 0);
  netunit::Header h;
  h.mBodyLength = u16(body);
  netunit::writeHeader(p.data(), h);
  return p;
}

TEST(NetworkPeerLoopback, OnePacketPerReceiveAndALimitOf8192) {
  NetworkPeerLoopback link;
  const std::vector<u8> a = packetOf(10), b = packetOf(3);
  const u8 voice[4] = {1, 2, 3, 4};
  ASSERT_EQ(link.send(a.data(), u32(a.size()), voice, 4, 1), s32(a.size()));
  ASSERT_EQ(link.send(b.data(), u32(b.size()), nullptr, 0, 0), s32(b.size()));
  u8 first[1024], second[64];
  for (u32 expect : {32u, 25u}) {
    u32 fs = sizeof first, ss = sizeof second;
    u8 type = 9;
    EXPECT_EQ(link.receive(first, &fs, second, &ss, &type), s32(expect));
    EXPECT_EQ(fs, expect);
    EXPECT_EQ(ss, 0u);  // the second part never comes back
  }
  // Both were taken off: 8,161 bytes held and one more packet of 32 passes 8,192.
  std::vector<u8> big(8192 - 31, 0);
  EXPECT_GT(link.send(big.data(), u32(big.size()), nullptr, 0, 0), 0);
  EXPECT_EQ(link.send(a.data(), u32(a.size()), nullptr, 0, 0), -1);
  EXPECT_EQ(link.mError.mCode, 0x80030021u);
  EXPECT_EQ(link.mError.mValue, 8192u);
  EXPECT_EQ(link.mError.mExtra, 0x80000000u);
}

TEST(NetworkPeerLive, SecureLayoutPadsTheGamePortionToEight) {
  const struct {
    u32 first, voice;
    u32 padding, portion, voiceKept;
  } cases[] = {
      {20, 0, 6, 32, 0}, {26, 0, 0, 32, 0}, {26, 100, 0, 32, 100}, {1250, 100, 0, 1256, 6}, {1256, 50, 2, 1264, 0},
      {0, 64, 2, 8, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::vector<u8> first(c.first, 0x11), voice(c.voice, 0x22), out(NetworkMultipleUdpLive::kDatagramMax);
    const u32 n = NetworkPeerLive::layOut(first.data(), c.first, voice.data(), c.voice, 3, out.data());
    EXPECT_EQ(out[0] | out[1] << 8, s32(c.portion));  // little-endian
    EXPECT_EQ(out[2], c.padding);
    EXPECT_EQ(out[3], 3);
    EXPECT_EQ(n, 2 + c.portion + c.voiceKept);
    NetworkPeerLive::Parsed p;
    ASSERT_TRUE(NetworkPeerLive::parse(out.data(), n, &p));
    EXPECT_EQ(p.mFirstSize, c.first);
    EXPECT_EQ(p.mSecondSize, c.voiceKept);
  }
}

TEST(NetworkPeerLive, ParseRefusesLengthsThatDoNotHold) {
  const struct {
    const char* name;
    std::vector<u8> bytes;
  } cases[] = {
      {"short", {8, 0, 0, 0, 0, 0}},
      {"portion under 6", {5, 0, 0, 0, 0, 0, 0, 0}},
      {"portion past the end", {40, 0, 0, 0, 0, 0, 0, 0}},
      {"padding 8", {14, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"padding past the portion", {6, 0, 2, 0, 0, 0, 0, 0}},
      {"voice past the end", {6, 0, 0, 0, 0, 9, 0, 0, 1, 2}},
  };
  for (const auto& c : cases) {
    NetworkPeerLive::Parsed p;
    EXPECT_FALSE(NetworkPeerLive::parse(c.bytes.data(), u32(c.bytes.size()), &p)) << c.name;
  }
}

TEST(NetworkMultipleUdpLive, TableOfSixteenAndMemberBuffers) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine& a = net.add(1);
  nettest::Machine& b = net.add(2);
  auto transport = std::make_unique<NetworkMultipleUdpLive>();
  for (u32 i = 0; i < 16; ++i) EXPECT_EQ(transport->add(100 + i, 1000), s32(i));
  EXPECT_EQ(transport->add(200, 1000), -1);
  EXPECT_EQ(transport->mError.mCode, 0x80030005u);
  EXPECT_EQ(transport->mError.mValue, 16u);
  EXPECT_EQ(transport->send(16, nullptr, 0), -1);
  // A real association: b's datagrams fill a's member buffer up to 5,056 bytes.
  const u8 id[8] = {1}, key[16] = {2};
  net::Layer& la = *a.mpLibrary->getLayer();
  net::Layer& lb = *b.mpLibrary->getLayer();
  la.registerKey(id, key);
  lb.registerKey(id, key);
  net::TitleAddress ta;
  la.getTitleAddress(&ta);
  u32 handle = 0;
  lb.addressToHandle(ta, id, &handle);
  lb.connect(handle);
  for (int i = 0; i < 10; ++i) {
    clock.advanceMs(10);
    net.enter(a);
    la.pump();
    net.enter(b);
    lb.pump();
  }
  net.enter(a);
  NetworkMultipleUdpLive live;
  const s32 sa = la.socket(net::kSecure);
  la.bind(sa, 0, 1000);
  live.setSocket(sa);
  net.enter(b);
  const s32 sb = lb.socket(net::kSecure);
  lb.bind(sb, 0, 1000);
  std::vector<u8> d(1000, 7);
  for (int i = 0; i < 6; ++i) lb.sendTo(sb, d.data(), 1000, handle, 1000);
  lb.sendTo(sb, d.data(), 1000, handle, 1000);
  net.enter(a);
  la.pump();
  live.move();  // not in the table yet: dropped
  EXPECT_EQ(live.getBuffered(0), 0u);
  // The sender's association on a's side answers who it is.
  net.enter(b);
  for (int i = 0; i < 6; ++i) lb.sendTo(sb, d.data(), 1000, handle, 1000);
  net.enter(a);
  clock.advanceMs(1);
  la.pump();
  // The handle a knows b by is the association the confirm made.
  u32 bOnA = 0;
  net::TitleAddress tb;
  lb.getTitleAddress(&tb);
  la.addressToHandle(tb, id, &bOnA);
  EXPECT_EQ(live.add(bOnA, 1000), 0);
  live.move();
  EXPECT_EQ(live.getBuffered(0), 5u * 1002u);  // the sixth would pass 5,056
  u8 out[1272];
  EXPECT_EQ(live.receive(0, out, sizeof out), 1000);
  EXPECT_EQ(live.receive(0, out, 10), 0);  // longer than the buffer: stays
  EXPECT_EQ(live.getBuffered(0), 4u * 1002u);
}

TEST(NetworkMultipleUdp, FrameSizesAreChecked) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  net.add(1);
  NetworkMultipleUdp udp;
  NetworkSocket socket;
  udp.setSocket(&socket);
  const struct {
    std::vector<u8> frame;
    s32 result;
    u32 buffered;
  } cases[] = {
      {{0, 0, 0, 1, 0}, 0, 0},                     // first size 0: the buffer is emptied
      {{0x04, 0x01, 0, 1, 0}, 0, 0},               // 1025
      {{0, 2, 9, 9, 0, 1, 0}, 7, 0},               // a whole frame
      {{0, 2, 9, 9, 0}, 0, 5},                     // not all there yet
  };
  for (const auto& c : cases) {
    udp.reset(0);
    udp.feed(0, c.frame.data(), u32(c.frame.size()));
    EXPECT_EQ(udp.receive(0), c.result);
  }
  NetworkPeerUdp link;
  NetworkPeerUdp::Address address{0, &udp};
  link.setAddress(&address);
  udp.reset(0);
  const u8 f[] = {0, 3, 1, 2, 3, 0, 3, 7, 8, 9};
  udp.feed(0, f, sizeof f);
  u8 first[16], second[16], type = 0;
  u32 fs = sizeof first, ss = sizeof second;
  EXPECT_EQ(link.receive(first, &fs, second, &ss, &type), 10);
  EXPECT_EQ(fs, 3u);
  EXPECT_EQ(ss, 2u);
  EXPECT_EQ(type, 7);
}

TEST(NetworkPeerTcp, FramesAreBoundedAndNotEchoed) {
  NetworkPeerTcp link(true);
  NetworkSingleTcp transport;
  NetworkPeerTcp::Address address{0x0100007F, 1, &transport, {}, 0};
  link.setAddress(&address);
  std::vector<u8> big(1039, 1);
  EXPECT_EQ(link.send(big.data(), 1039, nullptr, 0, 0), -1);
  EXPECT_EQ(link.mError.mValue, 1040u);
  // Frames pushed in: one per receive, a size of 0 fails.
  const u8 frames[] = {0, 2, 5, 6, 0, 1, 7};
  EXPECT_EQ(link.push(frames, sizeof frames), 7);
  u8 out[16];
  u32 n = sizeof out;
  EXPECT_EQ(link.receive(out, &n, nullptr, nullptr, nullptr), 4);
  EXPECT_EQ(n, 2u);
  n = sizeof out;
  EXPECT_EQ(link.receive(out, &n, nullptr, nullptr, nullptr), 3);
  EXPECT_EQ(link.receive(out, &n, nullptr, nullptr, nullptr), 0);
  NetworkPeerTcp other(false);
  other.setAddress(&address);
  const u8 zero[] = {0, 0};
  other.push(zero, 2);
  n = sizeof out;
  EXPECT_EQ(other.receive(out, &n, nullptr, nullptr, nullptr), -1);
  EXPECT_EQ(other.mError.mCode, 0x80030022u);
  std::vector<u8> flood(6001, 0);
  NetworkPeerTcp third(false);
  EXPECT_EQ(third.push(flood.data(), 6001), -1);
  EXPECT_EQ(third.mError.mCode, 0x80030032u);
}

}  // namespace

namespace {

// A stream the peer does not read fills up: the transport takes whole frames
// or none, keeps what the stream did not take of the last, and sends that
// first once the stream drains, so the peer reads every frame whole and in
// order. Real stream sockets on 127.0.0.1.
TEST(NetworkSingleTcp, KeepsTheTailOfAShortSend) {
  nettest::FakeClock clock;
  nettest::NetContext net;
  nettest::Machine& m = net.add(1, net::Settings(), true);
  net.enter(m);
  net::Layer& l = *m.mpLibrary->getLayer();
  const s32 server = l.socket(net::kStream);
  ASSERT_EQ(l.bind(server, 0x0100007F, 0), 0);
  ASSERT_EQ(l.listen(server, 3), 0);
  u32 address = 0;
  u16 port = 0;
  ASSERT_EQ(l.getLocalAddress(server, &address, &port), 0);
  NetworkSingleTcp transport;
  ASSERT_EQ(transport.open({0x0100007F, port}), 0);
  s32 peer = -1;
  for (int i = 0; i < 100000 && (peer < 0 || transport.getSocket()->poll() != 1); ++i) {
    if (peer < 0) peer = l.accept(server);
    std::this_thread::yield();
  }
  ASSERT_GE(peer, 0);
  ASSERT_TRUE(transport.getSocket()->isConnected());
  // Frames of 1,000 bytes, each filled with its number, until one is refused.
  std::vector<u8> sent;
  bool tailSeen = false;
  for (u32 f = 0; f < 4000; ++f) {
    std::vector<u8> frame(1000, u8(f));
    if (transport.send(frame.data(), 1000) != 1000) break;
    sent.insert(sent.end(), frame.begin(), frame.end());
    tailSeen |= transport.getTailLength() > 0;
  }
  ASSERT_TRUE(tailSeen) << sent.size() << " bytes went without a short write";
  std::vector<u8> got;
  u8 buffer[4096];
  for (int i = 0; i < 1000000 && got.size() < sent.size(); ++i) {
    const s32 n = l.receive(peer, buffer, sizeof buffer);
    if (n > 0) got.insert(got.end(), buffer, buffer + n);
    transport.move();  // sends the tail once there is room
    if (n <= 0) std::this_thread::yield();
  }
  EXPECT_EQ(transport.getTailLength(), 0u);
  ASSERT_EQ(got.size(), sent.size());
  EXPECT_TRUE(got == sent);
  l.closeSocket(peer);
  l.closeSocket(server);
  transport.deleteSocket();
}

}  // namespace
