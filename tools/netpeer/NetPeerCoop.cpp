// netpeer's co-op guest (NetPeerCoop.h).
#include "tools/netpeer/NetPeerCoop.h"

#include <cstdio>
#include <cstring>

#include "game/net/cNetRecord.h"
#include "network/session/NetworkSessionManagerLive.h"
#include "network/transport/NetworkSessionStable.h"
#include "tools/netpeer/NetPeerCraft.h"

namespace {

using H = cNetRecord::Header;
constexpr u8 kSession = cNetRecord::kChannelSession, kGameFlow = cNetRecord::kChannelGameFlow,
             kHostRequest = cNetRecord::kChannelUnitId;
// The session types and the game-flow records of the join.
constexpr u8 kAnnounce = 1, kSlotRecord = 3, kGameInfo = 4, kStart = 5, kEndCoop = 10;
constexpr u8 kWaitRelay = 3, kDropPartner = 2, kItemBox = 18, kWaitRequest = 5;
constexpr u32 kAnnounceBytes = 40, kSlotRecordBytes = 176, kItemBoxBytes = 32, kWaitRequestBytes = 8;
constexpr u8 kBoxFinish = 8, kBoxDone = 10, kBoxNoSlot = 255;
constexpr u32 kHandshakeRecords = 1;  // the wait point our slot record goes ahead of
constexpr u32 kStageStart = 5;        // the last wait point before play
constexpr u64 kFinishEveryMs = 1500;
constexpr u32 kBacklogMax = 6144;  // of its 8192 bytes

}  // namespace

u8 CoopGuest::own() const { return mManager.getOwnMemberIndex(); }
u8 CoopGuest::host() const { return mManager.getHostIndex(); }

void CoopGuest::send(const u8* data, u32 size) { mManager.sendToAll(data, s32(size)); }

void CoopGuest::sendHeader(u8 channel, u8 type, u16 target) {
  u8 bytes[cNetRecord::kHeaderBytes];
  H{channel, type, own(), 0, target, 0}.write(bytes);
  send(bytes, sizeof bytes);
}

void CoopGuest::begin() {
  u8 bytes[kAnnounceBytes] = {};
  // Flags 0 and the storage bit: an update, not a versus join request.
  H{kSession, kAnnounce, own(), 0, 0x8, 0}.write(bytes);
  std::snprintf(reinterpret_cast<char*>(bytes + 4), 32, "netpeer");
  send(bytes, sizeof bytes);
  std::printf("coop announced own %u host %u\n", unsigned(own()), unsigned(host()));
}

// Our slot's record is the host's own with our member and slot: the
// inventory a copy of ours would carry is of no matter to the host.
void CoopGuest::sendSlotRecord() {
  if (!mbSlotRecord) return;
  u8 bytes[kSlotRecordBytes];
  std::memcpy(bytes, mSlotRecord, sizeof bytes);
  H{kSession, kSlotRecord, own(), 0, mOwnSlot, 0}.write(bytes);
  send(bytes, sizeof bytes);
}

void CoopGuest::sendItemBoxFinish() {
  for (const u8 action : {kBoxFinish, kBoxDone}) {
    u8 bytes[kItemBoxBytes] = {};
    H{kGameFlow, kItemBox, own(), 0, 0, 0}.write(bytes);
    bytes[4] = mOwnSlot;
    bytes[5] = action;
    bytes[6] = bytes[7] = kBoxNoSlot;
    send(bytes, sizeof bytes);
    ++mBoxRecords;
  }
}

void CoopGuest::take(u32 sender, const u8* data, u32 size, u64 nowMs) {
  if (!data || size < cNetRecord::kHeaderBytes || sender == own() || sender != host()) return;
  const H h = H::read(data);
  if (h.mChannel == kSession && h.mType == kSlotRecord && size == kSlotRecordBytes && h.mTarget < 4) {
    std::memcpy(mSlotRecord, data, size);
    mbSlotRecord = true;
    mHostSlot = u8(h.mTarget);
    mOwnSlot = u8(mHostSlot ^ 1);
  } else if (h.mChannel == kSession && h.mType == kGameInfo && h.mTarget == own() && !mbLetIn) {
    // Let in: our slot's record, then the start.
    mbLetIn = true;
    sendSlotRecord();
    sendHeader(kSession, kStart, host());
    mbStarted = true;
    mNextFinishMs = nowMs;
    std::printf("coop let in slot %u\n", unsigned(mOwnSlot));
  } else if (h.mChannel == kGameFlow && h.mType == kWaitRelay && size == 8 && data[4] == host() && mbStarted) {
    // The host's points from our start on: those it passed before were not
    // ours to meet.
    const u8 kind = data[5];
    if (kind == kHandshakeRecords) sendSlotRecord();
    u8 bytes[kWaitRequestBytes] = {};
    H{kHostRequest, kWaitRequest, own(), 0, 0, 0}.write(bytes);
    bytes[4] = kind;
    send(bytes, sizeof bytes);
    ++mWaitPoints;
    std::printf("coop wait point %u\n", unsigned(kind));
    // The stage's start: the arrangement is over and the host plays.
    if (kind == kStageStart && !mbHostPlays) {
      mbHostPlays = true;
      std::printf("coop host plays\n");
    }
  } else if ((h.mChannel == kSession && h.mType == kEndCoop) || (h.mChannel == kGameFlow && h.mType == kDropPartner)) {
    std::printf("coop dropped %u %u\n", unsigned(h.mChannel), unsigned(h.mType));
  } else {
    return;
  }
  std::fflush(stdout);
}

void CoopGuest::startFlood(u32 count, u32 ms, u64 nowMs) {
  mFloodCount = count;
  mFloodSent = 0;
  mFloodMs = ms ? ms : 1;
  mFloodStartMs = nowMs;
  mbFlooding = true;
}

void CoopGuest::step(u64 nowMs) {
  if (mbStarted && !mbHostPlays && nowMs >= mNextFinishMs) {
    sendItemBoxFinish();
    mNextFinishMs = nowMs + kFinishEveryMs;
  }
  if (!mbFlooding) return;
  // Spread evenly: what is due by now goes, never more than a few hundred
  // at once after a slow loop.
  const u64 spent = nowMs - mFloodStartMs;
  const u64 due = spent >= mFloodMs ? mFloodCount : u64(mFloodCount) * spent / mFloodMs;
  // Never near the end of the reliable channel's send buffer: a full one
  // loses the link (the host then hears nothing and drops us).
  const NetworkSessionStable* transport = mManager.getTransport();
  const u8 connection = mManager.getConnectionIndexOfMember(host());
  const auto room = [&] {
    return !transport || connection >= NetworkSessionStable::kSlotMax || transport->getBacklog(connection) < kBacklogMax;
  };
  u8 bytes[kCraftBytesMax];
  for (u32 burst = 0; mFloodSent < due && burst < 256 && room(); ++burst, ++mFloodSent)
    send(bytes, craftCoopRecord(mRandom, own(), mOwnSlot, mHostSlot, mFloodSent, bytes));
  if (mFloodSent >= mFloodCount) {
    mbFlooding = false;
    std::printf("coop flooded %u in %llu ms\n", mFloodSent, static_cast<unsigned long long>(spent));
    std::fflush(stdout);
  }
}

void CoopGuest::printStatus() const {
  std::printf("coop own %u host %u slot %u let-in %d started %d host-plays %d waits %u box %u flood %u/%u\n",
              unsigned(own()), unsigned(host()), unsigned(mOwnSlot), mbLetIn, mbStarted, mbHostPlays, mWaitPoints,
              mBoxRecords, mFloodSent, mFloodCount);
}
