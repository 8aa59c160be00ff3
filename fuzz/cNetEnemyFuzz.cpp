// Fuzz target: the enemy sync record readers, every kind's. Byte 0 picks the
// peer's enemy of a kind (the humanoids 10, 0b, 0c, 20 and 22, then the
// creature, boss and gimmick kinds of the kind table and the lasher); the
// rest is its record as the owner sends it after the header, read whole
// with its length. A record the reader takes is applied, and the enemy's own
// record written after it (the whole record, not the short walk message) is
// taken again.
#include <cstdint>
#include <set>
#include <string>

#include "fuzz/FuzzCoop.h"

namespace {

using namespace fuzzcoop;

using PeerEnemy = uEnemy* (*)();
const PeerEnemy kHumanoids[] = {
    [] { return peerEnemy(); },
    [] { return static_cast<uEnemy*>(peerEm0b()); },
    [] { return static_cast<uEnemy*>(peerEm0c()); },
    [] { return static_cast<uEnemy*>(peerEm20()); },
    [] { return static_cast<uEnemy*>(peerEm22()); },
};
constexpr u32 kHumanoidNum = sizeof kHumanoids / sizeof kHumanoids[0];
constexpr u32 kKindNum = kHumanoidNum + kKindEnemyNum;

uEnemy* peerOfKind(u32 n) { return n < kHumanoidNum ? kHumanoids[n]() : peerKindEnemy(u8(n - kHumanoidNum)); }

// A whole record, not the short message of a walk that goes on.
void sendWhole(uEnemy& e) { e.mActionPrev = e.mActionNo + 1; }

// Each kind's record as its owner writes it, one for every record length
// its actions give (so every extra part), with a life and a walk target.
fuzz::Seeds enemySeeds() {
  fuzz::Seeds seeds;
  for (u32 n = 0; n < kKindNum; ++n) {
    uEnemy* e = peerOfKind(n);
    if (!e) continue;
    const s32 before = e->mActionNo;
    std::set<u32> lengths;
    const u32 actions = e->getActionTableNum();
    for (u32 action = 0; action < actions; ++action) {
      e->mActionNo = s32(action), e->mLifeMax = 100, e->mLife = 60;
      e->mDestDir = 0.25f, e->mDestPos = ZeVector3(5, 6, 7), e->mActRandom = 0x1234u + action;
      sendWhole(*e);
      std::vector<u8> bytes(1 + kRecordMax);
      bytes[0] = u8(n);
      const u32 written = e->writeNet(bytes.data() + 1, kRecordMax);
      if (written == 0 || !lengths.insert(written).second) continue;
      bytes.resize(1 + written);
      seeds.emplace_back(std::string(e->getDTI()->getName()) + "-" + std::to_string(action) + ".rec", bytes);
    }
    e->mActionNo = before;
  }
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(enemySeeds);
  if (size < 1 || size > kRecordMax + 1) return 0;
  if (!session(false)) return 0;
  peerPlayer();
  localPlayer();
  uEnemy* e = peerOfKind(data[0] % kKindNum);
  if (!e || !e->readNet(data + 1, u32(size - 1))) return 0;
  sendWhole(*e);
  u8 out[kRecordMax];
  const u32 n = e->writeNet(out, sizeof out);
  if (n != 0 && !e->readNet(out, n)) __builtin_trap();
  return 0;
}
