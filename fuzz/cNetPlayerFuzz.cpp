// Fuzz target: the player sync record reader. The input is the peer
// player's record as its owner sends it after the header (the record and
// the extra part of its action), read with its length onto the peer's
// player of slot 1. A record the reader takes is applied, and the record
// the player then writes is taken again.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCoop.h"

namespace {

using namespace fuzzcoop;

uPlayer* peer() {
  peerPlayer();
  sPlayer* players = sPlayer::get();
  uPlayer* p = players ? players->getPlayer(1) : nullptr;
  return p && p->mpNetPlayer ? p : nullptr;
}

// The record of every sync action (one of each extra part), standing and
// crouched, as the peer's player writes it.
fuzz::Seeds playerSeeds() {
  fuzz::Seeds seeds;
  uPlayer* p = peer();
  if (!p) return seeds;
  for (const s32 action : kSyncActions) {
    for (const f32 stance : {0.0f, 1.0f}) {
      p->mActionNo = action;
      p->mNetSync.mStance = stance;
      p->mPos = ZeVector3(10.0f * f32(action), 0.0f, -5.0f);
      std::vector<u8> bytes(cNetPlayer::kBytesMax);
      bytes.resize(p->mpNetPlayer->write(bytes.data(), bytes.size(), 0));
      seeds.emplace_back("sync-" + std::to_string(action) + (stance > 0.0f ? "-crouched" : "") + ".rec", bytes);
    }
  }
  p->mActionNo = 0;
  p->mNetSync.mStance = 0.0f;
  return seeds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(playerSeeds);
  if (size > kRecordMax) return 0;
  if (!session(false)) return 0;
  localPlayer();
  uPlayer* p = peer();
  if (!p || !p->mpNetPlayer->read(data, size)) return 0;
  u8 out[cNetPlayer::kBytesMax];
  const size_t n = p->mpNetPlayer->write(out, sizeof out, 0);
  if (n == 0 || !p->mpNetPlayer->read(out, n)) __builtin_trap();
  return 0;
}
