// Fuzz target: the rides' requests and their answers with fuzzed player
// slots, kinds and arguments: the tram of stage 119, the lever lift and the
// closing lift cage, stepped for 60 frames in between. Offline, so every
// request is decided here. The first byte's low two bits pick the object
// (0 the tram, 1 the lever lift, 2 the cage, 3 the tram outside its stage);
// each step is four bytes: the path (bit 7: an answer as a peer's would
// arrive), the slot, the kind, the argument. Nothing may crash or read past
// a table; the tram's rider stays a player slot or none, its ride step and
// every object's action stay within their tables.
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/info/sInfoMan.h"
#include "game/object/uOm08b8_Limited.h"
#include "game/object/uOm0912_s119Tram.h"
#include "game/object/uOm0944.h"

namespace {

constexpr s32 kFrames = 60;

fuzz::Seeds rideSeeds() {
  // The tram: a first board, a second board, a jump; then a slot past the
  // players, a kind above 2 and a peer's refusal.
  return {{"tram-board-jump.req", {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2, 0}},
          {"tram-bad.req", {0, 7, 0, 0, 0, 0, 3, 0, 0x80, 0, 0, 1, 0x80, 0xff, 2, 0}},
          // The lever lift: a pull, a second pull while held, a peer's grant.
          {"lever-pull.req", {1, 0, 0, 0, 1, 1, 0, 0, 0x81, 1, 0, 1, 1, 9, 0, 0}},
          // The cage: a close at A, a leave asked for directly, a close at B
          // as a peer's grant, a slot past the players.
          {"cage-close.req", {2, 0, 2, 0, 2, 0, 4, 0, 0x82, 0, 3, 1, 2, 5, 2, 0}},
          {"tram-elsewhere.req", {3, 0, 0, 0, 3, 0, 2, 0}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(rideSeeds);
  if (size > 4 * kFrames) return 0;
  fuzzcoop::padPlayer(0);
  fuzzcoop::padPlayer(1);
  const u8 pick = size > 0 ? data[0] & 3 : 0;
  sInfoMan::get()->getLiveGameInfo().mProgress.mStage = pick == 3 ? 118 : uOm0912_s119Tram::kStage;
  std::unique_ptr<uObjModel> object;
  if (pick == 1)
    object = std::make_unique<uOm0944>();
  else if (pick == 2)
    object = std::make_unique<uOm08b8_Limited>();
  else
    object = std::make_unique<uOm0912_s119Tram>();
  object->setState(cUnit::kStateActive);
  object->init();
  object->setState(cUnit::kStateActive);
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      const s32 slot = s32(int8_t(s[1]));
      const s32 kind = s32(int8_t(s[2]));
      const s32 arg = s32(int8_t(s[3]));
      if (s[0] & 0x80)
        object->onNetEvent(slot, kind, arg);
      else
        object->onRequest(slot, kind, arg);
    }
    for (s32 slot = 0; slot < 2; ++slot)
      if (uPlayer* p = sPlayer::get()->getPlayer(slot)) p->stepAction();
    object->moveObject();
    if (object->mActionNo >= s32(object->getActionCount())) __builtin_trap();
    if (auto* tram = object->castTo<uOm0912_s119Tram>();
        tram && (tram->mRider < -1 || tram->mRider > 3 || tram->mRideStep > uOm0912_s119Tram::kStepDone))
      __builtin_trap();
  }
  for (s32 slot = 0; slot < 2; ++slot)
    if (uPlayer* p = sPlayer::get()->getPlayer(slot)) {
      p->setParent(nullptr, -1);
      p->clearActions();
    }
  object->clearActions();
  object.reset();
  return 0;
}
