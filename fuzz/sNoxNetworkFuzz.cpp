// Fuzz target: the co-op receive path whole. Crafted messages from the peer
// go in through sNoxNetwork::receiveMessage, which hands each at once to its
// take and apply handler, in one session of two members
// (this machine member 0, the peer member 1 driving slot 1). Byte 0: bit 7
// makes the peer the host. Then messages, each a length byte and its bytes.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCoop.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "network/session/NetworkSessionManager.h"

namespace {

using namespace fuzzcoop;

// The messages one input carries at most.
constexpr u32 kMessagesMax = 32;
constexpr size_t kInputMax = 1 + kMessagesMax * (1 + sNoxNetwork::kRecordBytesMax);

// The record target's seeds, each a message of its own, and all of them in
// one input (as many as an input carries).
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
    if ((bytes[0] & kHostPeerBit) || inAll == kMessagesMax) continue;
    all.push_back(length);
    all.insert(all.end(), bytes.begin() + 1, bytes.end());
    ++inAll;
  }
  seeds.push_back({"all.rec", all});
  // The lobby, the kill relay and the shared records, each from the peer
  // as the host (byte 0 bit 7), as their senders lay them out.
  const auto fromHost = [&](const char* name, u8 channel, u8 type, u32 target, std::vector<u8> payload) {
    const u32 word = cNetRecord::Header{channel, type, kPeer, 0, u16(target), 0}.pack();
    std::vector<u8> one = {kHostPeerBit, u8(4 + payload.size()), u8(word), u8(word >> 8), u8(word >> 16),
                           u8(word >> 24)};
    one.insert(one.end(), payload.begin(), payload.end());
    seeds.push_back({name, one});
  };
  std::vector<u8> assign(160, 0);
  assign[0] = kOwnMember, assign[1] = 1;
  for (u32 p = 0; p < 4; ++p) assign[132 + p] = 1, assign[152 + p] = 0x80;
  assign[152 + 1] = kOwnMember;
  fromHost("slot-assign.rec", cNetRecord::kChannelSession, sNoxNetwork::kSessionSlotAssign, 1, assign);
  fromHost("lobby-settings.rec", cNetRecord::kChannelSession, sNoxNetwork::kSessionSettings, 0,
           {sNoxNetwork::kSettingsLobby, 0, 2, 1, 0, 1, 0, 1});
  fromHost("game-settings.rec", cNetRecord::kChannelSession, sNoxNetwork::kSessionGameSettings, 0,
           {1, 2, 3, 4, 5, 0, 0, 0});
  fromHost("kill-relay.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowKill, 0, {3, 5, 0, 2, 4, 0, 0, 0});
  std::vector<u8> info(sNoxNetwork::kGameInfoBlockBytes, 0);
  info[8] = 2;  // difficulty
  fromHost("game-info.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowShareGameInfo, 0, info);
  cNetRecordGameSlot slot;
  slot.mChannel = cNetRecordGameSlot::kShareChannel, slot.mSlot = 1, slot.mItemId[0] = 0x301, slot.mCount[0] = 1;
  std::vector<u8> slotBytes(cNetRecord::kHeaderBytes + cNetRecordGameSlot::kPayloadBytes);
  slot.write(slotBytes.data(), slotBytes.size());
  fromHost("slot-share.rec", cNetRecord::kChannelGameFlow, cNetRecordGameSlot::kShareType, 1,
           std::vector<u8>(slotBytes.begin() + 4, slotBytes.end()));
  // The game-flow state words as their senders lay them out.
  fromHost("slot-summary.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowSlotSummary, 0,
           {0, 0, 0x7A, 0x42, 4, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0xB4, 0x42, 1, 0, 0, 0});
  fromHost("game-level.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowGameLevel, 0, {6, 0, 0x10, 0x27});
  fromHost("player-level.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowPlayerLevel, 0,
           {0, 2, 0xE8, 0x03});
  fromHost("round-end.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowRoundEnd, 0,
           {0, 0, 0, 0, 0, 0, 0x48, 0x41, 4, 3, 2, 1});
  fromHost("round-cancel.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowRoundEnd, 0,
           {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  fromHost("round-value.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowRoundValue, 0, {9, 0, 0, 0});
  fromHost("drop-slot.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowDropSlot, 1, {});
  fromHost("slot-status.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowSlotStatus, 1, {1, 5, 6, 0});
  fromHost("notice-29.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowNotice29, 12, {});
  fromHost("notice-30.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowNotice30, 13, {});
  fromHost("slot-off.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowSlotOff, 1, {});
  {
    // The peer as a guest finishing its round (host request 8, this machine the host).
    const u32 word = cNetRecord::Header{cNetRecord::kChannelUnitId, sNoxNetwork::kUnitIdRoundFinished, kPeer, 0, 1, 0}
                         .pack();
    seeds.push_back({"round-finished.rec", {0, 4, u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)}});
  }
  // The item box, a boulder and a tentacle from the host; the peer's
  // player's weapon action, object use and action mark.
  std::vector<u8> box(sNoxNetwork::kItemBoxRecordBytes);
  for (size_t i = 0; i < box.size(); ++i) box[i] = u8(i);
  fromHost("item-box.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowItemBox, 0, box);
  fromHost("boulder.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowObjectUnit, 0x12A, {0x2A, 1, 0, 0});
  std::vector<u8> tentacle(28, 0);
  tentacle[0] = 0x33, tentacle[4] = 1;
  fromHost("split-tentacle.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowSplitEnemy, 0, tentacle);
  const auto fromPeer = [&](const char* name, u8 type, std::vector<u8> payload) {
    const u32 word = cNetRecord::Header{cNetRecord::kChannelPlayer, type, kPeer, 0, 1, 0}.pack();
    std::vector<u8> bytes = {0, u8(4 + payload.size()), u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    seeds.push_back({name, bytes});
  };
  fromPeer("player-weapon-action.rec", sNoxNetwork::kPlayerWeaponAction, {});
  fromPeer("player-object-use.rec", sNoxNetwork::kPlayerObjectUse, {1, 0, 3, 4});
  fromPeer("player-action-mark.rec", sNoxNetwork::kPlayerActionMark, {});
  cNetRecordPlayer22 position;
  position.mMember = kPeer, position.mSlot = 1, position.mPos[0] = 5.0f, position.mYaw = 0.5f;
  std::vector<u8> positionBytes(cNetRecord::kHeaderBytes + cNetRecordPlayer22::kPayloadBytes);
  position.write(positionBytes.data(), positionBytes.size());
  std::vector<u8> one = {0, u8(positionBytes.size())};
  one.insert(one.end(), positionBytes.begin(), positionBytes.end());
  seeds.push_back({"player-position.rec", one});
  return seeds;
}

// The session's manager: what the machine sends while it takes the input
// goes nowhere.
class SendsNowhere : public NetworkSessionManager {
public:
  bool isEstablished() const override { return true; }
  u8 getConnectionIndexOfMember(u32) const override { return kNoSlot; }
  bool hasTransport() const override { return true; }
  void sendToAll(const u8*, s32) override {}
};

SendsNowhere& sentNowhere() {
  static SendsNowhere manager;
  return manager;
}

bool openSession(sNoxNetwork& network, bool peerHosts) {
  if (!network.openSession(kOwnMember, peerHosts ? kPeer : kOwnMember, &sentNowhere())) return false;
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
  network->clearSessionState();
  return 0;
}
