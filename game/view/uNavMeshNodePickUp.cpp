// Navigation-mesh node pick-up: the bit array and its rebuild.
#include "game/view/uNavMeshNodePickUp.h"

#include <new>

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/resource/rNavigationMesh.h"
#include "game/ai/sAI.h"
#include "game/flow/system/sFps.h"

ZE_DTI_DEFINE(uNavMeshNodePickUp, cUnit, 0, 0)
ZE_DTI_DEFINE(uNavMeshNodePickUp::PickUpBit, ZeObject, 0, 0)

namespace {

constexpr u32 kPickUpDefaultBits = 32;

const rNavigationMesh* currentMesh() {
  const sAI* ai = sAI::get();
  const cAIPathFinding* pathFinding = ai ? ai->findPathFinding(nullptr) : nullptr;
  return pathFinding ? pathFinding->getMesh() : nullptr;
}

}  // namespace

bool uNavMeshNodePickUp::PickUpBit::allocate(u32 n) {
  release();
  if (n == 0) n = kPickUpDefaultBits;
  // Rounds up to whole words: 32 bits take one word, 33 take two. The trailing parentheses zero
  // the array, and nothrow turns a failed allocation into the null tested below.
  mpBits.reset(new (std::nothrow) u32[((n - 1) >> 5) + 1]());
  if (!mpBits) return false;
  mBitNum = n;
  return true;
}

void uNavMeshNodePickUp::PickUpBit::release() {
  mpBits.reset();
  mBitNum = 0;
}

void uNavMeshNodePickUp::PickUpBit::tick(f32 dt) {
  if (!(mInterval > 0.0f)) {
    mbReady = 1;
    return;
  }
  mCountdown -= dt;
  if (mCountdown <= 0.0f) {
    // The countdown restarts from the full interval and drops any overshoot. With an interval of
    // 0.5 and frames of 0.2, every third frame is ready.
    mCountdown = mInterval;
    mbReady = 1;
  } else {
    mbReady = 0;
  }
}

bool uNavMeshNodePickUp::PickUpBit::test(u32 node) const {
  // Node 33 is bit 30 of word 1. Numbers at or past the bit count read as unmarked.
  return mpBits && node < mBitNum && (mpBits[node >> 5] >> (31 - (node & 31)) & 1u) != 0;
}

void uNavMeshNodePickUp::PickUpBit::set(u32 node) {
  if (mpBits && node < mBitNum) mpBits[node >> 5] |= 1u << (31 - (node & 31));
}

void uNavMeshNodePickUp::PickUpBit::clearAll() {
  if (!mpBits) return;
  // The subtraction cannot wrap, since allocate never leaves an array with a bit count of 0.
  for (u32 w = 0; w < ((mBitNum - 1) >> 5) + 1; ++w) mpBits[w] = 0;
}

void uNavMeshNodePickUp::init() {
  const rNavigationMesh* mesh = currentMesh();
  mPickUp.allocate(mesh ? mesh->getNodeNum() : 0);
  mPickUp.mpContext = this;
  mPickUp.mpPredicate = &pickNone;
}

void uNavMeshNodePickUp::move() {
  const sFps* fps = sFps::get();
  mPickUp.tick(fps ? fps->mDeltaSec : 0.0f);
  if (!mPickUp.mbReady) return;
  // Cleared before the checks below, so losing the mesh or the predicate also drops the old marks
  // at the next rebuild.
  mPickUp.clearAll();
  const rNavigationMesh* mesh = currentMesh();
  if (!mesh || !mPickUp.mpContext || !mPickUp.mpPredicate) return;
  for (u32 n = 0; n < mesh->getNodeNum(); ++n)
    if (mPickUp.mpPredicate(mPickUp.mpContext, mesh->getNode(n)) == 1) mPickUp.set(n);
}

// The unit holds a single set of marks, so a set number other than 0 answers false.
bool uNavMeshNodePickUp::isPicked(u32 set, u32 node) const { return set == 0 && mPickUp.test(node); }
