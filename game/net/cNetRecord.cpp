// The co-op records' header word, payload reader and writer, and shared checks.
#include "game/net/cNetRecord.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "core/ZeError.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "platform/os/Clock.h"

namespace {
std::atomic<cNetRecord::PresenceQuery> gNetRecordPresence{nullptr};
std::atomic<cNetRecord::SlotMemberQuery> gNetRecordSlotMember{nullptr};
std::atomic<u32> gNetRecordReports{0};
std::atomic<const char*> gLastReportRecord{nullptr};
std::atomic<const char*> gLastReportFault{nullptr};

// The refusals' log window: at most kReportLinesPerSecond lines a second of
// the clock; the others are counted and said in one line when a later second
// opens. A peer can send a flood of bad records: a log write each would cost
// more than the records themselves. Once the second's lines are spent, the
// clock is read at every kReportClockEvery-th refusal only.
constexpr u32 kReportLinesPerSecond = 8;
constexpr u32 kReportClockEvery = 16;
std::mutex gReportWindowLock;
// The window's second: written under the lock, read without it by the
// refusals that only ask whether a new second has opened.
std::atomic<u64> gReportSecond{~0ull};
u32 gReportShown = 0;  // lines shown in it (under the lock)
// The refusal count as the window opened (under the lock): the window's
// refusals not shown are the count since, less the lines shown, so a
// refusal adds to one counter only.
u32 gReportWindowStart = 0;
std::atomic<bool> gReportSpent{false};

// Types the co-op layer sends, per channel, as one bit per type (types 0-31).
u32 knownTypeMask(u8 channel) {
  switch (channel) {
    case cNetRecord::kChannelSession:
      // Types 1-10.
      return (1u << 11) - 2;
    case cNetRecord::kChannelGameFlow:
      // Types 1-31.
      return 0xffffffffu & ~1u;
    case cNetRecord::kChannelUnitId:
      return 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 |
             1u << 11;
    case cNetRecord::kChannelPlayer:
      // Types 0-29.
      return (1u << 30) - 1;
    case cNetRecord::kChannelItemEvent:
      return 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 11 | 1u << 12 | 1u << 13 | 1u << 14;
    case cNetRecord::kChannelWork:
      return 1u << 1 | 1u << 2 | 1u << 4;
    case cNetRecord::kChannelEnemy:
      // Sync record, hand-over, owner change, death, weapon release, state
      // flags, head break, kind request, the two event records, joint aim,
      // hit report, weapon use, the two way points.
      return 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 9 | 1u << 10 |
             1u << 11 | 1u << 12 | 1u << 13 | 1u << 15 | 1u << 16;
    case cNetRecord::kChannelObject:
      // Hit sync, action request, then the object's state, event, player
      // state, shared word, position, a physics object's and a glass
      // pane's break, the destroyed notice and the hovercraft's state.
      return 1u << 0 | 1u << 1 | 1u << 2 | 1u << 3 | 1u << 4 | 1u << 5 | 1u << 6 | 1u << 7 | 1u << 8 | 1u << 9 |
             1u << 10;
    default:
      return 0;
  }
}

u32 readLe(const u8* p, size_t n) {
  u32 v = 0;
  for (size_t i = 0; i < n; ++i) v |= u32(p[i]) << (8 * i);
  return v;
}
}  // namespace

// ---- Session

u8 cNetRecord::localMember() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? u8(sys->mMemberIndex) : 0;
}

u8 cNetRecord::hostMember() {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  return sys ? u8(sys->mHostIndex) : 0;
}

bool cNetRecord::isKnownType(u8 channel, u8 type) {
  // Game flow's boulder and its two sharing types lie past the mask's 32.
  if (type >= 32) return channel == kChannelGameFlow && (type == 32 || type == 33 || type == 34);
  return knownTypeMask(channel) >> type & 1u;
}

void cNetRecord::setPresenceQuery(PresenceQuery query) { gNetRecordPresence.store(query); }
void cNetRecord::setSlotMemberQuery(SlotMemberQuery query) { gNetRecordSlotMember.store(query); }

bool cNetRecord::isMemberPresent(u8 member) {
  if (member >= kMemberNum) return false;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (sys && member == u8(sys->mMemberIndex)) return false;
  if (PresenceQuery query = gNetRecordPresence.load()) return query(member);
  if (!sys) return false;
  return s32(member) == sys->mHostIndex || s32(member) == sys->mJoinMember;
}

// ---- Checks

const char* cNetRecord::checkHeader(const u8* data, size_t size, u8 channel, u8 type, u32 payloadBytes,
                                    Header* out, s32 ownMember) {
  if (!data || size < kHeaderBytes) return kFaultShort;
  const Header header = Header::unpack(readLe(data, kHeaderBytes));
  if (knownTypeMask(header.mChannel) == 0 || header.mChannel != channel) return kFaultChannel;
  if (!isKnownType(header.mChannel, header.mType) || header.mType != type) return kFaultType;
  if (const char* fault = checkSenderAndLength(header, size, payloadBytes, ownMember)) return fault;
  if (out) *out = header;
  return nullptr;
}

const char* cNetRecord::checkPeerSlot(s32 slot) {
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  if (slot < 0 || slot >= kSlotNum || !sys || !sys->isNetworkSlot(slot)) return kFaultSlot;
  return nullptr;
}

const char* cNetRecord::checkJoinerSlot(s32 slot, u8 member) {
  if (!checkPeerSlot(slot)) return nullptr;
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  // While a member's join runs: joining, or just let in.
  const bool joinRuns =
      sys && (sys->mSessionState == cGameSys::kSessionJoining || sys->mSessionState == cGameSys::kSessionJoined);
  if (!joinRuns || s32(member) != sys->mJoinMember) return kFaultSlot;
  return slot < 0 || slot >= kSlotNum || sys->isLocalSlot(slot) ? kFaultSlot : nullptr;
}

const char* cNetRecord::checkSenderSlot(s32 slot, u8 member) {
  if (const char* fault = checkPeerSlot(slot)) return fault;
  const SlotMemberQuery query = gNetRecordSlotMember.load();
  return query && query(slot) == member ? nullptr : kFaultSlot;
}

bool cNetRecord::report(const char* record, const char* fault) {
  if (!fault) return true;
  // This refusal's number, from 1.
  const u32 number = gNetRecordReports.fetch_add(1, std::memory_order_relaxed) + 1;
  gLastReportRecord.store(record ? record : "?", std::memory_order_relaxed);
  gLastReportFault.store(fault, std::memory_order_relaxed);
  const bool spent = gReportSpent.load(std::memory_order_relaxed);
  if (spent && number % kReportClockEvery) return false;
  // Spent in the same second: nothing to show, so no need of the lock.
  u64 second = 0;
  if (spent && (second = os::clock().now() / os::kClockFrequency) == gReportSecond.load(std::memory_order_relaxed))
    return false;
  u32 unshown = 0;
  bool show = false;
  {
    std::lock_guard<std::mutex> guard(gReportWindowLock);
    if (!spent) second = os::clock().now() / os::kClockFrequency;
    if (second != gReportSecond.load(std::memory_order_relaxed)) {
      gReportSecond.store(second, std::memory_order_relaxed);
      // The refusals before this one since the last window opened; another
      // thread's, counted but not yet through here, may make it short.
      const u32 since = number - 1 - gReportWindowStart;
      unshown = since > gReportShown ? since - gReportShown : 0;
      gReportWindowStart = number - 1;
      gReportShown = 0;
      gReportSpent.store(false, std::memory_order_relaxed);
    }
    if (gReportShown < kReportLinesPerSecond) {
      show = true;
      ++gReportShown;
    } else if (!spent) {
      gReportSpent.store(true, std::memory_order_relaxed);
    }
  }
  if (unshown)
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "co-op records refused and not shown: %u\n", unshown);
  if (show)
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "co-op record %s refused: bad %s\n", record ? record : "?",
                          fault);
  return false;
}

u32 cNetRecord::getReportCount() { return gNetRecordReports.load(std::memory_order_relaxed); }

cNetRecord::Refusal cNetRecord::getLastReport() {
  return {gLastReportRecord.load(std::memory_order_relaxed), gLastReportFault.load(std::memory_order_relaxed)};
}
