// Fuzz target: the co-op receive path whole. Crafted messages from the peer
// go in through sNoxNetwork::receiveMessage, which hands each at once to its
// take and apply handler, in one session of two members
// (this machine member 0, the peer member 1 driving slot 1). Byte 0: bit 7
// makes the peer the host. Then messages, each a length byte and its bytes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCoop.h"
#include "game/net/sNoxNetwork.h"

namespace {

using namespace fuzzcoop;

constexpr size_t kInputMax = 1 + sNoxNetwork::kRecordBoxMax * (1 + sNoxNetwork::kRecordBytesMax);

// The record target's seeds, each a message of its own, and all of them in
// one input (as many as the receive box holds).
fuzz::Seeds receiveSeeds() {
  fuzz::Seeds seeds;
  std::vector<u8> all = {0};
  u32 inAll = 0;
  for (const auto& [name, bytes] : recordSeeds()) {
    if (bytes.size() < 2) continue;
    const u8 length = u8(bytes.size() - 1);
    std::vector<u8> one = {u8(bytes[0] & kHostPeerBit), length};
    one.insert(one.end(), bytes.begin() + 1, bytes.end());
    seeds.push_back({name, one});
    if ((bytes[0] & kHostPeerBit) || inAll == sNoxNetwork::kRecordBoxMax) continue;
    all.push_back(length);
    all.insert(all.end(), bytes.begin() + 1, bytes.end());
    ++inAll;
  }
  seeds.push_back({"all.rec", all});
  return seeds;
}

bool openSession(sNoxNetwork& network, bool peerHosts) {
  if (!network.openSession(kOwnMember, peerHosts ? kPeer : kOwnMember)) return false;
  const u8 record[sNoxNetwork::kMemberRecordBytes] = {'P', 'e', 'e', 'r'};
  return network.addMember(kPeer, record) && session(peerHosts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::writeSeedsOnce(receiveSeeds);
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network || size < 1 || size > kInputMax) return 0;
  if (!openSession(*network, data[0] & kHostPeerBit)) return 0;
  peerPlayer();
  localPlayer();
  peerEnemy();
  peerItem();
  for (size_t at = 1; at < size;) {
    const size_t length = data[at++];
    if (length > size - at) break;
    // From the member the header names, as the session delivers it.
    network->receiveMessage(length ? (data[at] >> 4) & 7 : 0, data + at, length);
    at += length;
  }
  network->clearSentRecords();
  network->clearSent();
  network->clearSessionState();
  return 0;
}
