// Fuzz target: the laser block's kick requests and decisions with fuzzed
// player slots, types and sides, the block and its players stepped for 60
// frames in between (their motions over at once, the kick's event raised).
// Offline, so every request is decided here. Each step is four bytes: the
// path (bit 7: a decision as the host's event would arrive), the slot, the
// type, the side. Nothing may crash or read past a table; the block's
// action stays in its table, its fall direction one of its four sides, its
// reservation among the four players, the players' places in range.
#include <cmath>
#include <cstdint>
#include <memory>

#include "fuzz/FuzzCoop.h"
#include "fuzz/FuzzResource.h"
#include "game/flow/manager/sObjModel.h"
#include "game/object/laser/uOm092e_LaserBlock.h"

namespace {

constexpr s32 kFrames = 60;

// The block without its files.
class FuzzBlock : public uOm092e_LaserBlock {
public:
  u32 getResourceCount() override { return 0; }
};

fuzz::Seeds requestSeeds() {
  using B = uOm092e_LaserBlock;
  // A kick from each side in turn; two kicks in one go; bad slots, types
  // and sides and a peer's refusal.
  return {{"block-kick.req", {0, 0, B::kReqKick, 2, 0, 0, 0x7f, 0, 0, 0, B::kReqKick, 1}},
          {"block-two-kicks.req", {0, 0, B::kReqKick, 0, 0, 1, B::kReqKick, 3}},
          {"block-bad-requests.req", {0, 9, 0, 0, 0, 0xff, 0, 1, 0, 0, 5, 0, 0, 0, 0, 4, 0x80, 0, 0, 0xfe, 0x80, 1, 1, 1,
                                      0x80, 0, 1, 0}}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::GameWorld::get();
  fuzz::silenceDiagnostics();
  fuzz::writeSeedsOnce(requestSeeds);
  if (size > 4 * kFrames) return 0;
  uPlayer* players[2] = {fuzzcoop::padPlayer(0), fuzzcoop::padPlayer(1)};
  auto block = std::make_unique<FuzzBlock>();
  block->setState(cUnit::kStateActive);
  sObjModel* objects = sObjModel::get();
  if (objects) objects->entryWorkId(block.get(), 0, 1);
  block->init();
  const size_t steps = size / 4;
  for (s32 frame = 0; frame < kFrames; ++frame) {
    if (size_t(frame) < steps) {
      const uint8_t* s = data + 4 * frame;
      const s32 slot = s32(int8_t(s[1]));
      const s32 type = s32(int8_t(s[2]));
      const s32 side = s32(int8_t(s[3]));
      if (s[0] & 0x80)
        block->onRequest2(slot, type, side);
      else
        block->onRequest(slot, type, side);
    }
    for (uPlayer* p : players)
      if (p) {
        p->mMotion[0].mState |= uModel::Motion::kStatePassEnd | uModel::Motion::kStateReachedEnd;
        p->mMotion[0].mSequence[0] |= uOm092e_LaserBlock::kKickEventBit;
        p->stepAction();
      }
    if (block->getState() == cUnit::kStateActive) block->stepAction();
    if (block->mActionNo < 0 || block->mActionNo >= uOm092e_LaserBlock::kActionNum) __builtin_trap();
    if (block->mFallSide < 0 || block->mFallSide >= uOm092e_LaserBlock::kSideNum) __builtin_trap();
    if (block->getSharedBits() & 0xf0) __builtin_trap();
    for (uPlayer* p : players)
      if (p && !uCoord::isPosInRange(p->mPos)) __builtin_trap();
  }
  for (uPlayer* p : players)
    if (p) {
      p->clearActions();
      p->setMotionList(nullptr, 15);
      p->mMotion[0].mSequence[0] = 0;
    }
  block->clearActions();
  if (objects) objects->releaseUnitIds(block.get());
  block.reset();
  return 0;
}
