// Fuzz target: the requests and peer records of the boat ride's crouch point
// and of the dock's hoist container and crane, with fuzzed player slots,
// kinds and answers, each object and both players stepped for 60 frames in
// between (the players' motions over at once). Offline, so every request is
// decided here. Each step is four bytes: the target (low 2 bits: crouch
// point, hoist, crane; bit 7: the record as a peer's event arrives), the
// slot, the kind, the answer. Nothing may crash or read past a table; every
// action stays in its table, the hoist's lift state among its three values
// and the crane's spots among theirs.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOm0927_Crane.h"
#include "game/object/uOmS204CrouchPoint.h"

namespace {

constexpr s32 kFrames = 60;

// The objects without their files.
using FuzzCrouch = fuzzcoop::Fileless<uOma011_CrouchPoint>;
using FuzzHoist = fuzzcoop::Fileless<uOm0924_Container>;
using FuzzCrane = fuzzcoop::Fileless<uOm0927_Crane>;

fuzz::Seeds requestSeeds() {
  // A press at the crouch point and one refused; the hoist raised and
  // lowered; the crane's switch and its calls; bad slots and kinds for each.
  return {{"dock-crouch-press.req", {0, 0, 0, 0, 0x80, 0, 0, 1, 0, 1, 0, 0, 0x80, 1, 0, 0}},
          {"dock-hoist-lift.req", {1, 0, 0, 0, 1, 0, 0, 0, 0x81, 0, 1, 0, 0x81, 1, 2, 0, 0x81, 0, 0, 0}},
          {"dock-crane-switch.req", {0x82, 0, 1, 1, 0x82, 0, 0, 1, 0x82, 1, 1, 1, 0x82, 0, 0, 0}},
          {"dock-bad-requests.req", {0, 9, 0, 0, 0x80, 0xff, 2, 1, 1, 0, 9, 0, 0x81, 0x7f, 0xf0, 0, 0x82, 4, 1, 1,
                                     0x82, 0, 0x7f, 1, 2, 0, 0, 0}}};
}

bool inTable(uPawn& unit) { return unit.mActionNo >= 0 && unit.mActionNo < s32(unit.getActionCount()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size > 4 * kFrames) return 0;
  uPlayer* players[2] = {fuzzcoop::padPlayer(0), fuzzcoop::padPlayer(1)};
  sObjModel* objects = sObjModel::get();
  auto crouch = fuzzcoop::makeObject<FuzzCrouch>(objects);
  auto hoist = fuzzcoop::makeObject<FuzzHoist>(objects);
  hoist->mConfig = 4;
  hoist->mbNoPrompt = 0;
  auto crane = fuzzcoop::makeObject<FuzzCrane>(objects);
  uObjModel* targets[3] = {crouch.get(), hoist.get(), crane.get()};
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      const u32 target = s[0] & 3u;
      const s32 slot = s32(int8_t(s[1]));
      const s32 kind = s32(int8_t(s[2]));
      const s32 answer = s32(int8_t(s[3]));
      if (target < 3) {
        if (s[0] & 0x80)
          targets[target]->onNetEvent(slot, kind, answer);
        else
          targets[target]->onRequest(slot, kind, answer);
      }
    }
    for (uPlayer* p : players)
      if (p) {
        p->mMotion[0].mState |= uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
        p->stepAction();
      }
    for (uObjModel* object : targets) {
      object->mMotion[0].mState |= uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
      object->stepAction();
      if (!inTable(*object)) __builtin_trap();
    }
    if (hoist->getLiftState() < 0 || hoist->getLiftState() > 2) __builtin_trap();
    if (crane->mSpot1 > uOm0927_Crane::kSpotC || crane->mSpot2 > uOm0927_Crane::kSpotD) __builtin_trap();
  }
  for (uPlayer* p : players)
    if (p) {
      p->clearActions();
      p->setMotionList(nullptr, 15);
    }
  for (uObjModel* object : targets) {
    object->clearActions();
    if (objects) objects->releaseUnitIds(object);
  }
  return 0;
}
