/*
 * Issues at most one request per think to the owner enemy. Queued requests go first, even while
 * the owner's action is still running; with an empty queue, the chain rule matching the finished
 * action is used. Both routes share one issuing step, which draws the next word of the seeded
 * sequence.
 */
#include "game/enemy/intel/uEmIntelScripted.h"

#include "game/pawn/enemy/uEnemy.h"

ZE_DTI_DEFINE(uEmIntelScripted, uEmIntel, 0, 0)

// No start-up pause: a script acts from its first frame.
void uEmIntelScripted::init() {
  uEmIntel::init();
  mbThinkPause = false;
  mThinkPauseCount = 0;
}

void uEmIntelScripted::move() {
  uIntel::move();
  uEnemy* owner = getOwner();
  if (!owner || owner->isStopped()) return;
  if (owner->getState() != kStateInit && owner->getState() != kStateActive) return;
  updateAuthority();
  if (mQueueCount != 0) {
    const s32 action = mQueue[mQueueHead];
    // Taken off before it is issued, so a refused request is not retried. The head wraps from slot
    // 15 to 0.
    mQueueHead = (mQueueHead + 1) % kQueueMax;
    --mQueueCount;
    issue(owner, action);
    return;
  }
  if (!owner->mbActEnd) return;
  for (u32 i = 0; i < mRuleCount; ++i) {
    if (mRules[i].whenAction != owner->mActionNo) continue;
    issue(owner, mRules[i].request);
    return;
  }
}

bool uEmIntelScripted::pushRequest(s32 action) {
  if (mQueueCount == kQueueMax) return false;
  mQueue[(mQueueHead + mQueueCount) % kQueueMax] = action;
  ++mQueueCount;
  return true;
}

bool uEmIntelScripted::addChainRule(s32 whenAction, s32 request) {
  for (u32 i = 0; i < mRuleCount; ++i) {
    if (mRules[i].whenAction != whenAction) continue;
    // Replacing in place keeps one rule per action and works even with a full table.
    mRules[i].request = request;
    return true;
  }
  if (mRuleCount == kRuleMax) return false;
  mRules[mRuleCount++] = {whenAction, request};
  return true;
}

void uEmIntelScripted::clearScript() {
  mQueueHead = mQueueCount = 0;
  mRuleCount = 0;
}

// A zero state would make the xorshift return 0 forever.
void uEmIntelScripted::seedRandom(u32 seed) { mRandomState = seed ? seed : kDefaultSeed; }

// Marsaglia's one-word xorshift (13, 17, 5): never 0 from a non-zero state.
u32 uEmIntelScripted::nextRandom() {
  u32 x = mRandomState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  mRandomState = x;
  return x;
}

// A shared owner's request goes to the peer too; an unshared one stays here.
bool uEmIntelScripted::issue(uEnemy* owner, s32 action) {
  owner->mActRandom = nextRandom();
  ++mIssuedCount;
  mLastRequest = action;
  const u32 flags = owner->mNetShared ? 0u : u32(uPawn::kNetFlagLocal);
  return owner->requestAction(action, flags, nullptr, -1, 0);
}

