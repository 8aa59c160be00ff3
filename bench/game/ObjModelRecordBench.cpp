// A placed object's co-op records: writing and parsing the host request
// and the five object messages (state, event, player state, shared word,
// position) through cNetRecordObjModel, beside memcpy of packed structs of
// the same layout (goal: at least 0.8x). Both sides make the same reader
// checks on what they received (the record known from its header alone);
// both first write the same bytes and read back the same fields.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/common/BenchRatio.h"
#include "game/net/cNetRecordObjModel.h"

namespace {

constexpr s32 kWorkIdNum = 256;
constexpr u32 kRounds = 1000;

bool benchPresent(u8 member) { return member < 2; }

#pragma pack(push, 1)
struct PackedRequest {
  u32 mHeader;
  u16 mWorkId;
  u8 mArgs[3];
  u8 mSpare[3];
};
struct PackedState {
  u32 mHeader;
  u8 mMask, mSpare;
  s16 mLife;
  u32 mShared[4];
};
struct PackedEvent {
  u32 mHeader;
  u8 mArgs[3];
  u8 mSpare;
};
struct PackedPlayer {
  u32 mHeader;
  u8 mPlayer, mEngaged;
  u16 mValue;
};
struct PackedShared {
  u32 mHeader;
  u32 mIndex, mWord;
};
struct PackedPosition {
  u32 mHeader;
  f32 mPos[3];
};
#pragma pack(pop)

std::vector<cNetRecordObjModel::Message> benchMessages() {
  std::vector<cNetRecordObjModel::Message> out;
  using M = cNetRecordObjModel;
  for (u32 i = 0; i < 6; ++i) {
    M::Message m;
    m.mMember = 1;
    m.mWorkId = u16(1 + i * 7);
    m.mChannel = i == 0 ? cNetRecord::kChannelUnitId : cNetRecord::kChannelObject;
    const u8 types[6] = {M::kTypeRequest, M::kTypeState, M::kTypeEvent, M::kTypePlayerState, M::kTypeShared,
                         M::kTypePosition};
    m.mType = types[i];
    m.mArgs = M::packArgs(1, s32(i), 3);
    m.mMask = 0x21, m.mLife = 7;
    for (u32 k = 0; k < 4; ++k) m.mShared[k] = 0x1000u * (k + 1) + i;
    m.mPlayer = 2, m.mEngaged = 1, m.mValue = 0x1234;
    m.mIndex = 3, m.mWord = 0xabcd0000u + i;
    m.mPos = ZeVector3(1.0f, 2.0f, f32(i));
    out.push_back(m);
  }
  return out;
}

// Ours: write each record, parse it back; answers a checksum of the fields.
// The parser sets every field of the message it fills (the defaults for
// those a type does not carry), so one message serves the whole round.
u64 oursRound(const std::vector<cNetRecordObjModel::Message>& messages, u8* buffer) {
  u64 sum = 0;
  cNetRecordObjModel::Message back;
  for (const auto& m : messages) {
    const size_t n = cNetRecordObjModel::writeMessage(buffer, 32, m);
    if (cNetRecordObjModel::parseMessage(buffer, n, kWorkIdNum, &back)) return 0;
    sum += back.mWorkId + back.mArgs + back.mMask + u64(back.mLife) + back.mShared[3] + back.mValue + back.mWord +
           u64(back.mPos.z) + n;
  }
  return sum;
}

u32 headerOf(const cNetRecordObjModel::Message& m) {
  cNetRecord::Header h;
  h.mChannel = m.mChannel, h.mType = m.mType, h.mMember = m.mMember;
  h.mFlags = m.mChannel == cNetRecord::kChannelObject && m.mType == cNetRecordObjModel::kTypeShared ? 1 : 0;
  h.mTarget = m.mChannel == cNetRecord::kChannelObject ? m.mWorkId : 0;
  return h.pack();
}

// The reference: packed structs copied in and out (a little-endian machine).
template <class T>
size_t copyOut(u8* buffer, const T& record) {
  std::memcpy(buffer, &record, sizeof record);
  return sizeof record;
}

// The reader of the received bytes: it knows the record only from its
// header, as a receiver does.
template <class T>
bool copyIn(const u8* buffer, size_t n, T* record) {
  if (n != sizeof *record) return false;
  std::memcpy(record, buffer, sizeof *record);
  return true;
}

u32 argsOf(const u8 (&args)[3]) { return u32(args[0]) | u32(args[1]) << 8 | u32(args[2]) << 16; }

u64 referenceRound(const std::vector<cNetRecordObjModel::Message>& messages, u8* buffer) {
  u64 sum = 0;
  for (const auto& m : messages) {
    const u32 header = headerOf(m);
    const u8 args[3] = {u8(m.mArgs), u8(m.mArgs >> 8), u8(m.mArgs >> 16)};
    size_t n = 0;
    switch (m.mType | (m.mChannel << 8)) {
      case cNetRecordObjModel::kTypeRequest | (cNetRecord::kChannelUnitId << 8):
        n = copyOut(buffer, PackedRequest{header, m.mWorkId, {args[0], args[1], args[2]}, {}});
        break;
      case cNetRecordObjModel::kTypeState | (cNetRecord::kChannelObject << 8):
        n = copyOut(buffer, PackedState{header, m.mMask, 0, m.mLife, {m.mShared[0], m.mShared[1], m.mShared[2], m.mShared[3]}});
        break;
      case cNetRecordObjModel::kTypeEvent | (cNetRecord::kChannelObject << 8):
        n = copyOut(buffer, PackedEvent{header, {args[0], args[1], args[2]}, 0});
        break;
      case cNetRecordObjModel::kTypePlayerState | (cNetRecord::kChannelObject << 8):
        n = copyOut(buffer, PackedPlayer{header, m.mPlayer, m.mEngaged, m.mValue});
        break;
      case cNetRecordObjModel::kTypeShared | (cNetRecord::kChannelObject << 8):
        n = copyOut(buffer, PackedShared{header, m.mIndex, m.mWord});
        break;
      default:
        n = copyOut(buffer, PackedPosition{header, {m.mPos.x, m.mPos.y, m.mPos.z}});
        break;
    }
    // The reader's checks, as the record parser makes them: sender present,
    // a known channel and type, the type's exact length, the work id inside
    // the table, the player and word index in bounds.
    u32 headerWord = 0;
    std::memcpy(&headerWord, buffer, sizeof headerWord);
    const cNetRecord::Header h = cNetRecord::Header::unpack(headerWord);
    if (!benchPresent(h.mMember)) return 0;
    cNetRecordObjModel::Message back;
    back.mChannel = h.mChannel, back.mType = h.mType, back.mMember = h.mMember;
    switch (h.mType | (h.mChannel << 8)) {
      case cNetRecordObjModel::kTypeRequest | (cNetRecord::kChannelUnitId << 8): {
        PackedRequest in;
        if (!copyIn(buffer, n, &in)) return 0;
        back.mWorkId = in.mWorkId, back.mArgs = argsOf(in.mArgs);
        break;
      }
      case cNetRecordObjModel::kTypeState | (cNetRecord::kChannelObject << 8): {
        PackedState in;
        if (!copyIn(buffer, n, &in)) return 0;
        back.mMask = in.mMask, back.mLife = in.mLife;
        std::memcpy(back.mShared, in.mShared, sizeof in.mShared);
        break;
      }
      case cNetRecordObjModel::kTypeEvent | (cNetRecord::kChannelObject << 8): {
        PackedEvent in;
        if (!copyIn(buffer, n, &in)) return 0;
        back.mArgs = argsOf(in.mArgs);
        break;
      }
      case cNetRecordObjModel::kTypePlayerState | (cNetRecord::kChannelObject << 8): {
        PackedPlayer in;
        if (!copyIn(buffer, n, &in)) return 0;
        back.mPlayer = in.mPlayer, back.mEngaged = in.mEngaged, back.mValue = in.mValue;
        break;
      }
      case cNetRecordObjModel::kTypeShared | (cNetRecord::kChannelObject << 8): {
        PackedShared in;
        if (!copyIn(buffer, n, &in)) return 0;
        back.mIndex = in.mIndex, back.mWord = in.mWord;
        break;
      }
      case cNetRecordObjModel::kTypePosition | (cNetRecord::kChannelObject << 8): {
        PackedPosition in;
        if (!copyIn(buffer, n, &in)) return 0;
        back.mPos = ZeVector3(in.mPos[0], in.mPos[1], in.mPos[2]);
        break;
      }
      default: return 0;
    }
    if (h.mChannel == cNetRecord::kChannelObject) back.mWorkId = u16(h.mTarget);
    if (back.mWorkId == 0 || back.mWorkId >= kWorkIdNum || back.mPlayer > 3 || back.mIndex >= 4) return 0;
    // Fields a type does not carry stay at the defaults on both sides.
    sum += back.mWorkId + back.mArgs + back.mMask + u64(back.mLife) + back.mShared[3] + back.mValue + back.mWord +
           u64(back.mPos.z) + n;
  }
  return sum;
}

std::vector<cNetRecordObjModel::Message> gMessages;

void BM_ObjModelRecords(benchmark::State& state) {
  u8 buffer[32];
  for (auto _ : state)
    for (u32 r = 0; r < kRounds; ++r) benchmark::DoNotOptimize(oursRound(gMessages, buffer));
}
BENCHMARK(BM_ObjModelRecords)->Unit(benchmark::kMicrosecond);

void BM_ObjModelRecordsMemcpy(benchmark::State& state) {
  u8 buffer[32];
  for (auto _ : state)
    for (u32 r = 0; r < kRounds; ++r) benchmark::DoNotOptimize(referenceRound(gMessages, buffer));
}
BENCHMARK(BM_ObjModelRecordsMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  cNetRecord::setPresenceQuery(&benchPresent);
  gMessages = benchMessages();
  // Same bytes, same fields, before any timing.
  for (const auto& m : gMessages) {
    u8 ours[32], reference[32];
    const size_t n = cNetRecordObjModel::writeMessage(ours, sizeof ours, m);
    std::vector<cNetRecordObjModel::Message> one{m};
    referenceRound(one, reference);
    if (n == 0 || std::memcmp(ours, reference, n) != 0) {
      std::fprintf(stderr, "record %u/%u: the writers disagree\n", m.mChannel, m.mType);
      return 1;
    }
  }
  u8 scratch[32];
  if (oursRound(gMessages, scratch) != referenceRound(gMessages, scratch) || oursRound(gMessages, scratch) == 0) {
    std::fprintf(stderr, "the readers disagree\n");
    return 1;
  }
  return runBenchmarksWithRatios({{"BM_ObjModelRecords", "BM_ObjModelRecordsMemcpy", 0.8,
                                   "object records, write and parse beside memcpy"}});
}
