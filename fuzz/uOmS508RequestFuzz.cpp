// Fuzz target: the requests and peer records of the stage 508 pieces and of
// the ruin floor trap with fuzzed player slots, kinds and answers, every
// piece and both players stepped for 60 frames in between (the players'
// motions over at once). Offline, so every request is decided here. Each
// step is four bytes: the target (low 3 bits: breakable, cliff, stampede,
// kick, trap; bit 7: the record as a peer's event arrives; bit 6: a peer's
// message 4 for the trap), the slot, the kind, the answer. Nothing may crash
// or read past a table; every action stays in its table, the trap's results
// among their three values, the kick's counts within what its inputs give.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/s508/uOm095b_Cliff.h"
#include "game/object/s508/uOm095d_Stampede.h"
#include "game/object/s508/uOm095e_Kick.h"
#include "game/object/s508/uOmS508_Break.h"
#include "game/object/uOm08e3_RuinTrap.h"

namespace {

constexpr s32 kFrames = 60;

// The pieces without their files.
using FuzzBreak = fuzzcoop::Fileless<uOm095c_Break>;
using FuzzCliff = fuzzcoop::Fileless<uOm095b_Cliff>;
using FuzzStampede = fuzzcoop::Fileless<uOm095d_Stampede>;
using FuzzKick = fuzzcoop::Fileless<uOm095e_Kick>;
using FuzzTrap = fuzzcoop::Fileless<uOm08e3_RuinTrap>;

fuzz::Seeds requestSeeds() {
  // The breakable reserved twice; the cliff's use and a refusal; the kick's
  // whole run of kinds and a peer's; the trap's results by message 4; bad
  // slots and kinds for each.
  return {{"s508-break-reserve.req", {0, 0, 1, 0, 0, 1, 1, 0, 0x80, 0, 1, 1, 0x80, 1, 1, 0}},
          {"s508-cliff-use.req", {1, 1, 1, 0, 0x81, 1, 1, 1, 0x81, 1, 1, 0}},
          {"s508-kick-run.req", {3, 0, 0, 0, 3, 0, 6, 0, 3, 0, 7, 0, 3, 0, 3, 0, 3, 0, 8, 0, 3, 0, 4, 0, 0x83, 1, 5, 0,
                                 0x83, 1, 0, 0}},
          {"s508-trap-results.req", {0x44, 0, 0, 1, 0x44, 1, 0, 2, 0x44, 3, 0, 9, 0x84, 0, 1, 1}},
          {"s508-bad-requests.req", {0, 9, 1, 0, 0x80, 0xff, 2, 1, 3, 0, 9, 0, 0x83, 0x7f, 0xf0, 0, 0x82, 4, 1, 1, 1, 0,
                                     0x7f, 0}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size > 4 * kFrames) return 0;
  uPlayer* players[2] = {fuzzcoop::padPlayer(0), fuzzcoop::padPlayer(1)};
  sObjModel* objects = sObjModel::get();
  auto breakable = fuzzcoop::makeObject<FuzzBreak>(objects);
  auto cliff = fuzzcoop::makeObject<FuzzCliff>(objects);
  auto stampede = fuzzcoop::makeObject<FuzzStampede>(objects);
  auto kick = fuzzcoop::makeObject<FuzzKick>(objects);
  auto trap = fuzzcoop::makeObject<FuzzTrap>(objects);
  uOmS508_Break* pieces[4] = {breakable.get(), cliff.get(), stampede.get(), kick.get()};
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      const u32 target = s[0] & 7u;
      const s32 slot = s32(int8_t(s[1]));
      const s32 kind = s32(int8_t(s[2]));
      const s32 answer = s32(int8_t(s[3]));
      if (target < 4) {
        if (s[0] & 0x80)
          pieces[target]->onNetEvent(slot, kind, answer);
        else
          pieces[target]->onRequest(slot, kind, answer);
      } else if (target == 4) {
        if (s[0] & 0x40)
          trap->takePlayerState(slot, false, u16(answer & 3));
        else
          trap->setResult(slot, answer != 0);
      }
    }
    for (uPlayer* p : players)
      if (p) {
        p->mMotion[0].mState |= uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
        p->stepAction();
      }
    for (uOmS508_Break* piece : pieces) {
      piece->stepAction();
      if (piece->mActionNo < 0 || piece->mActionNo >= s32(piece->getActionCount())) __builtin_trap();
    }
    trap->stepAction();
    if (trap->mActionNo < 0 || trap->mActionNo >= uOm08e3_RuinTrap::kActionNum) __builtin_trap();
    if (trap->getResult(0) > 3 || trap->getResult(1) > 3) __builtin_trap();
    // At most 60 inputs of at most 5 each.
    if (kick->mABPoint < -300 || kick->mABPoint > 1000) __builtin_trap();
  }
  for (uPlayer* p : players)
    if (p) {
      p->clearActions();
      p->setMotionList(nullptr, 15);
    }
  for (uOmS508_Break* piece : pieces) {
    piece->clearActions();
    if (objects) objects->releaseUnitIds(piece);
  }
  trap->clearActions();
  if (objects) objects->releaseUnitIds(trap.get());
  return 0;
}
