// The co-op receive path the receive fuzz targets share: crafted messages
// from the peer go in through sNoxNetwork::receiveMessage, which hands each
// at once to its channel's dispatcher and the type's take and apply handler,
// in one session of two members (this machine member 0, the peer member 1
// driving slot 1). Byte 0: bit 7 makes the peer the host. Then messages, each
// its length and its bytes: one length byte, or for 255 bytes and more the
// byte 255 and a u16 length (little-endian). A target of one channel sets every message's
// channel to its own, so that what the fuzzer changes stays on it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/FuzzCoop.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/cNetRecordPlayer.h"
#include "game/net/sNoxNetwork.h"
#include "network/session/NetworkSessionManager.h"

namespace fuzzcoop {

// A message into an input: its length, then its bytes.
inline void appendMessage(std::vector<u8>& input, const u8* bytes, size_t n) {
  if (n < 255) {
    input.push_back(u8(n));
  } else {
    input.push_back(255), input.push_back(u8(n)), input.push_back(u8(n >> 8));
  }
  input.insert(input.end(), bytes, bytes + n);
}
inline std::vector<u8> oneMessage(u8 first, const u8* bytes, size_t n) {
  std::vector<u8> input = {first};
  appendMessage(input, bytes, n);
  return input;
}
// The input's next message from `at` (then moved past it); false at the end
// or for a message cut short.
inline bool nextMessage(const u8* data, size_t size, size_t& at, const u8** bytes, size_t* n) {
  if (at >= size) return false;
  size_t length = data[at++];
  if (length == 255) {
    if (size - at < 2) return false;
    length = size_t(data[at]) | size_t(data[at + 1]) << 8;
    at += 2;
  }
  if (length > size - at) return false;
  *bytes = data + at, *n = length;
  at += length;
  return true;
}

// The messages one input carries at most.
constexpr u32 kMessagesMax = 32;
constexpr size_t kInputMax = 1 + kMessagesMax * (3 + sNoxNetwork::kRecordBytesMax);

// The session's manager while the seeds are written: the messages our own
// writers send are kept.
class KeepsSent : public NetworkSessionManager {
public:
  bool isEstablished() const override { return true; }
  u8 getConnectionIndexOfMember(u32) const override { return kNoSlot; }
  bool hasTransport() const override { return true; }
  void sendToAll(const u8* data, s32 size) override { mSent.emplace_back(data, data + size); }
  std::vector<std::vector<u8>> mSent;
};

// The session messages as the peer's own writers send them: this machine
// plays the peer (member 1) for a moment, as a guest that joins and as the
// host that takes it in; each message is a seed from the peer.
inline fuzz::Seeds sessionSeeds() {
  fuzz::Seeds seeds;
  sNoxNetwork* network = sNoxNetwork::get();
  cGameSys* sys = sInfoMan::env().mpGameSys;
  if (!network || !sys) return seeds;
  const cGameSys before = *sys;
  const auto keep = [&](bool peerHosts, const char* name, auto&& send) {
    KeepsSent manager;
    if (!network->openSession(kPeer, peerHosts ? kPeer : kOwnMember, &manager)) return;
    const u8 record[sNoxNetwork::kMemberRecordBytes] = {'O', 'w', 'n'};
    network->addMember(kOwnMember, record);
    sys->mMemberIndex = kPeer;
    sys->mHostIndex = peerHosts ? kPeer : kOwnMember;
    send();
    u32 n = 0;
    for (const std::vector<u8>& sent : manager.mSent) {
      seeds.push_back({"session-" + std::string(name) + (n++ ? "-" + std::to_string(n) : "") + ".rec",
                       oneMessage(peerHosts ? kHostPeerBit : 0, sent.data(), sent.size())});
    }
    network->clearSessionState();
  };
  keep(false, "join", [&] { network->sendSessionType1(1); });
  keep(false, "update", [&] { network->sendSessionType1(0); });
  keep(false, "start", [&] { network->sendSessionType5(); });
  keep(false, "guest-notice", [&] { network->sendMenuNotice(1, 2); });
  keep(false, "member-settings", [&] { network->sendMemberSettings(1); });
  keep(false, "team", [&] { network->sendSlotTeam(1); });
  keep(false, "byte-a", [&] { network->sendSlotByteA(1); });
  keep(false, "byte-b", [&] { network->sendSlotByteB(1); });
  keep(false, "end", [&] { network->endCoopPlay(); });
  keep(true, "accept", [&] { network->sendSessionAccept(kOwnMember); });
  keep(true, "game-info", [&] { network->sendSessionType4(); });
  keep(true, "assign", [&] { network->sendSlotAssignment(kOwnMember); });
  keep(true, "lobby", [&] { network->sendLobbySettings(); });
  keep(true, "host-settings", [&] { network->sendGameSettings(); });
  keep(true, "host-notice", [&] { network->sendMenuNotice(1, 2); });
  keep(true, "refuse", [&] {
    network->sendSessionMessage(sNoxNetwork::kSessionRefuse, kOwnMember);
    network->sendSessionMessage(sNoxNetwork::kSessionEndCoop, kOwnMember + 1);
  });
  *sys = before;
  return seeds;
}

// The record target's seeds, each a message of its own, and all of them in
// one input (as many as an input carries).
inline fuzz::Seeds receiveSeeds() {
  fuzz::Seeds seeds;
  std::vector<u8> all = {0};
  u32 inAll = 0;
  for (const auto& [name, bytes] : recordSeeds()) {
    if (bytes.size() < 2) continue;
    seeds.push_back({name, oneMessage(u8(bytes[0] & kHostPeerBit), bytes.data() + 1, bytes.size() - 1)});
    if ((bytes[0] & kHostPeerBit) || inAll == kMessagesMax) continue;
    appendMessage(all, bytes.data() + 1, bytes.size() - 1);
    ++inAll;
  }
  seeds.push_back({"all.rec", all});
  // The lobby, the kill relay and the shared records, each from the peer
  // as the host (byte 0 bit 7), as their senders lay them out.
  const auto fromHost = [&](const char* name, u8 channel, u8 type, u32 target, std::vector<u8> payload) {
    const u32 word = cNetRecord::Header{channel, type, kPeer, 0, u16(target), 0}.pack();
    std::vector<u8> bytes = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    seeds.push_back({name, oneMessage(kHostPeerBit, bytes.data(), bytes.size())});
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
  // The left chute, and a side of neither chute (the boulder made requests nothing).
  fromHost("boulder-left.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowObjectUnit, 0x02A, {0x2A, 0, 0, 0});
  fromHost("boulder-side-7.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowObjectUnit, 0x72A, {0x2A, 7, 0, 0});
  std::vector<u8> tentacle(28, 0);
  tentacle[0] = 0x33, tentacle[4] = 1;
  fromHost("split-tentacle.rec", cNetRecord::kChannelGameFlow, sNoxNetwork::kGameFlowSplitEnemy, 0, tentacle);
  const auto fromPeer = [&](const char* name, u8 type, std::vector<u8> payload) {
    const u32 word = cNetRecord::Header{cNetRecord::kChannelPlayer, type, kPeer, 0, 1, 0}.pack();
    std::vector<u8> bytes = {u8(word), u8(word >> 8), u8(word >> 16), u8(word >> 24)};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    seeds.push_back({name, oneMessage(0, bytes.data(), bytes.size())});
  };
  fromPeer("player-weapon-action.rec", sNoxNetwork::kPlayerWeaponAction, {});
  fromPeer("player-object-use.rec", sNoxNetwork::kPlayerObjectUse, {1, 0, 3, 4});
  fromPeer("player-action-mark.rec", sNoxNetwork::kPlayerActionMark, {});
  cNetRecordPlayer22 position;
  position.mMember = kPeer, position.mSlot = 1, position.mPos[0] = 5.0f, position.mYaw = 0.5f;
  std::vector<u8> positionBytes(cNetRecord::kHeaderBytes + cNetRecordPlayer22::kPayloadBytes);
  position.write(positionBytes.data(), positionBytes.size());
  seeds.push_back({"player-position.rec", oneMessage(0, positionBytes.data(), positionBytes.size())});
  const fuzz::Seeds session = sessionSeeds();
  seeds.insert(seeds.end(), session.begin(), session.end());
  // The object messages of the peer's physics object and boat, each from
  // the member their bit 7 names as the host.
  for (const auto& [name, bytes] : objectSeeds()) {
    if (bytes.size() < 2) continue;
    seeds.push_back({"object-" + name, oneMessage(u8(bytes[0] & kHostPeerBit), bytes.data() + 1, bytes.size() - 1)});
  }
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

inline SendsNowhere& sentNowhere() {
  static SendsNowhere manager;
  return manager;
}

inline bool openSession(sNoxNetwork& network, bool peerHosts) {
  if (!network.openSession(kOwnMember, peerHosts ? kPeer : kOwnMember, &sentNowhere())) return false;
  const u8 record[sNoxNetwork::kMemberRecordBytes] = {'P', 'e', 'e', 'r'};
  return network.addMember(kPeer, record) && session(peerHosts);
}

// A message's channel (header bits 7-11), and the header given another.
inline u8 channelOf(const u8* message) { return u8((message[0] >> 7 | message[1] << 1) & 31); }
inline void setChannel(u8* message, u8 channel) {
  message[0] = u8((message[0] & 0x7f) | (channel & 1) << 7);
  message[1] = u8((message[1] & 0xf0) | (channel >> 1 & 15));
}

// The receive seeds with only their messages on the channel; a seed left
// with none goes.
inline fuzz::Seeds channelSeeds(u8 channel) {
  fuzz::Seeds kept;
  for (const auto& [name, bytes] : receiveSeeds()) {
    if (bytes.empty()) continue;
    std::vector<u8> one = {bytes[0]};
    const u8* message = nullptr;
    size_t n = 0;
    for (size_t at = 1; nextMessage(bytes.data(), bytes.size(), at, &message, &n);)
      if (n >= 2 && channelOf(message) == channel) appendMessage(one, message, n);
    if (one.size() > 1) kept.push_back({name, one});
  }
  return kept;
}

// One input: the session opened, the peer's units made, every message
// received (on `channel` when it is not 0), the session state cleared.
inline int receiveInput(const uint8_t* data, size_t size, u8 channel) {
  fuzz::GameWorld::get();
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network || size < 1 || size > kInputMax) return 0;
  if (!openSession(*network, data[0] & kHostPeerBit)) return 0;
  peerPlayer();
  localPlayer();
  peerEnemy();
  peerItem();
  peerBoat();
  u8 message[sNoxNetwork::kRecordBytesMax];
  const u8* bytes = nullptr;
  size_t length = 0;
  for (size_t at = 1; nextMessage(data, size, at, &bytes, &length);) {
    if (channel != 0 && length >= 2 && length <= sizeof message) {
      std::copy(bytes, bytes + length, message);
      setChannel(message, channel);
      bytes = message;
    }
    // From the member the header names, as the session delivers it.
    network->receiveMessage(length ? (bytes[0] >> 4) & 7 : 0, bytes, length);
  }
  network->clearSessionState();
  return 0;
}

}  // namespace fuzzcoop
