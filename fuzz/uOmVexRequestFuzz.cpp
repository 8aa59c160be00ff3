// Fuzz target: the requests and peer messages of the stage 504 creature
// pieces with fuzzed players, kinds and flags: the base's host request and
// object event (the grab), the arm's (the grab and a network player's
// dodge) and its dodge press, the escape director's message 4 and prompt
// press; each piece's drags stepped every frame and the director's step run.
// Each step is four bytes: the target (low two bits: piece, arm, director;
// bit 7: the record arrives as a peer's event or message), the player, the
// kind, the flag. Nothing may crash or read past a table; every drag stays
// in its four states, the director's fail player among the four players.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/vex/uOma00c_VexAction.h"
#include "game/object/vex/uOma00f_VexPunch.h"
#include "game/object/vex/uOmVex_S504.h"

namespace {

constexpr s32 kFrames = 60;

using FuzzArm = fuzzcoop::Fileless<uOma00f_VexPunch>;
using FuzzDirector = fuzzcoop::Fileless<uOma00c_VexAction>;

fuzz::Seeds requestSeeds() {
  // A grab of each player through the host and as an event; the arm's
  // dodge request and press; presses and peers' messages for the director;
  // players outside 0-3 for each.
  return {{"vex-grab.req", {0, 0, 0, 0, 0x80, 1, 0, 0, 1, 0, 0, 0, 0x81, 1, 1, 0}},
          {"vex-dodge.req", {1, 0, 1, 0, 0x81, 1, 1, 0, 0x41, 0, 0, 0, 0x41, 1, 0, 0}},
          {"vex-presses.req", {2, 0, 0, 1, 0x82, 1, 0, 1, 0x82, 0, 0, 0, 2, 3, 0, 0}},
          {"vex-bad.req", {0, 0xff, 0, 0, 0x80, 4, 0, 0, 1, 0x7f, 1, 0, 0x82, 0xfc, 0, 1, 2, 9, 0, 0, 0x41, 0xf0, 0, 0}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size > 4 * kFrames) return 0;
  uPlayer* players[2] = {fuzzcoop::padPlayer(0), fuzzcoop::padPlayer(1)};
  sObjModel* objects = sObjModel::get();
  auto piece = fuzzcoop::makeObject<uOmVex_S504>(objects);
  auto arm = fuzzcoop::makeObject<FuzzArm>(objects);
  auto director = fuzzcoop::makeObject<FuzzDirector>(objects);
  uOmVex_S504* drags[2] = {piece.get(), arm.get()};
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      const u32 target = s[0] & 3u;
      const s32 player = s32(int8_t(s[1]));
      const s32 kind = s32(int8_t(s[2]));
      const s32 flag = s32(int8_t(s[3]));
      if (target < 2) {
        uOmVex_S504* p = drags[target];
        if (target == 1 && (s[0] & 0x40))
          uOma00f_VexPunch::onDodgePress(p, player, 0, 0, 0.0f);
        else if (s[0] & 0x80)
          p->onNetEvent(player, kind, flag);
        else
          p->onRequest(player, kind, flag);
      } else if (target == 2) {
        if (s[0] & 0x80)
          director->takePlayerState(player, flag != 0, u16(kind));
        else
          uOma00c_VexAction::onButtonPress(director.get(), player, 0, 0, 0.0f);
      }
    }
    for (uPlayer* p : players)
      if (p) p->stepAction();
    for (uOmVex_S504* p : drags) {
      p->stepAction();
      p->stepDrags();
      for (s32 n = 0; n < uOmVex_S504::kPlayerNum; ++n)
        if (p->mDrag[n].mState < 0 || p->mDrag[n].mState > uOmVex_S504::kDragRelease) __builtin_trap();
    }
    director->stepAction();
    if (director->getFailPlayer() < 0 || director->getFailPlayer() >= uOma00c_VexAction::kPlayerNum) __builtin_trap();
  }
  for (uPlayer* p : players)
    if (p) {
      p->clearActions();
      p->setMotionList(nullptr, 15);
    }
  for (uOmVex_S504* p : drags) {
    p->clearActions();
    if (objects) objects->releaseUnitIds(p);
  }
  director->clearActions();
  if (objects) objects->releaseUnitIds(director.get());
  return 0;
}
