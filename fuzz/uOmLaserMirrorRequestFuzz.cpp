// Fuzz target: the laser mirror's requests and decisions with fuzzed player
// slots, types and answers, the mirror and its players stepped for 60
// frames in between (their motions over at once, so every hand-over runs).
// Offline, so every request is decided here. Each step is four bytes: the
// path (bit 7: a decision as the host's event would arrive), the slot, the
// type, the answer. Nothing may crash or read past a table; the mirror's
// action stays in its table, its handshake one of its five values, its yaw
// finite, its reservation among the four players.
#include <cmath>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/laser/uOmLaserMirror.h"

namespace {

constexpr s32 kFrames = 60;

// The placed mirror without its files.
class FuzzMirror : public uOm092d {
public:
  u32 getResourceCount() override { return 0; }
};

fuzz::Seeds requestSeeds() {
  using M = uOmLaserMirror;
  // A grab, the turn up and down, a release; two grabs in one go; bad
  // slots, types and a peer's refusal.
  return {{"mirror-grab-turn-release.req",
           {0, 0, M::kReqGrab, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, M::kReqTurnUp, 0, 0, 0, 2, 0, 0, 0, M::kReqTurnDown, 0,
            0, 0, M::kReqRelease, 0}},
          {"mirror-two-grabs.req", {0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0}},
          {"mirror-bad-requests.req", {0, 9, 0, 0, 0, 0xff, 1, 0, 0, 0, 5, 0, 0, 0, 0xfe, 0, 0x80, 2, 0, 1, 0x80, 0, 0, 0,
                                       0x80, 0, 3, 1, 0x80, 0, 1, 1}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size > 4 * kFrames) return 0;
  uPlayer* players[2] = {fuzzcoop::padPlayer(0), fuzzcoop::padPlayer(1)};
  auto mirror = std::make_unique<FuzzMirror>();
  mirror->setState(cUnit::kStateActive);
  mirror->setAngleY(0.7f);
  sObjModel* objects = sObjModel::get();
  if (objects) objects->entryWorkId(mirror.get(), 0, 1);
  mirror->init();
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      const s32 slot = s32(int8_t(s[1]));
      const s32 type = s32(int8_t(s[2]));
      const s32 answer = s32(int8_t(s[3]));
      if (s[0] & 0x80)
        mirror->onRequest2(slot, type, answer);
      else
        mirror->onRequest(slot, type, answer);
    }
    for (uPlayer* p : players)
      if (p) {
        p->mMotion[0].mState |= uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
        p->stepAction();
      }
    mirror->stepAction();
    if (mirror->mActionNo < 0 || mirror->mActionNo >= uOmLaserMirror::kActionNum) __builtin_trap();
    if (mirror->mHandshake > uOmLaserMirror::kHsHolding) __builtin_trap();
    if (!std::isfinite(mirror->getAngleY()) || (mirror->getSharedBits() & 0xf0)) __builtin_trap();
    for (uPlayer* p : players)
      if (p && !uCoord::isPosInRange(p->mPos)) __builtin_trap();
  }
  for (uPlayer* p : players)
    if (p) {
      p->clearActions();
      p->setMotionList(nullptr, 15);
    }
  mirror->clearActions();
  if (objects) objects->releaseUnitIds(mirror.get());
  mirror.reset();
  return 0;
}
