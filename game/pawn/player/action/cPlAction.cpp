// The player action base, the two player event actions and the records of
// every action class of the table.
#include "game/pawn/player/action/cPlAction.h"

#include <atomic>
#include <cstring>

#include "core/ZeError.h"
#include "game/pawn/player/uPlayer.h"

ZE_DTI_DEFINE(cPlAction, cAction, 0, 0)
ZE_DTI_DEFINE(cPlActionSub, ZeObject, 0, 0)
ZE_DTI_DEFINE(cPlEventAct, cEventAct, 0, 0)
ZE_DTI_DEFINE(cPlEventAct_stop, cPlEventAct, 0, 0)

#define GW_PL_ACTION(Class, Parent) ZE_DTI_DEFINE(Class, Parent, 0, 0)
#define GW_PL_ACTION_OWN(Class, Parent) ZE_DTI_DEFINE(Class, Parent, 0, 0)
#include "game/pawn/player/action/cPlActionTable.inc"
#undef GW_PL_ACTION
#undef GW_PL_ACTION_OWN

namespace plaction {

// Character 01's class ids carry 0x01 in bits 8-23; its variant 6 keeps its
// own chain weights.
constexpr u32 kCharacterMask = 0xffff00u, kCharacter01 = 0x100u;
constexpr u32 kVariantMask = 0xffu, kKeepChainVariant = 6;
constexpr f32 kStanceChainWeight[2] = {3.0f, 1.0f};

std::atomic<u32> gFinishLimitCount{0};

uPlayer* playerOf(cUnit* owner) { return owner ? owner->castTo<uPlayer>() : nullptr; }

// One constant-size clear (a single store): the loop over the four bytes was
// turned into a library memset call of a length worked out at run time.
void clearSteps(u8 (&steps)[4]) { std::memset(steps, 0, sizeof steps); }

}  // namespace plaction

using namespace plaction;

// ---- cPlAction

uPlayer* cPlAction::findPlayer() const { return playerOf(getOwner()); }


// A table action keeps its owner: once taken as the player it needs no new
// class check.
void cPlAction::setDone(uPlayer* player) { player->mStatus |= kStatusDone; }

void cPlAction::start() {
  uPlayer* player = mpPlayer.get();
  if (!player || player != getOwner()) {
    player = findPlayer();
    mpPlayer = player;
  }
  clearSteps(mStep);
  if (player) player->mbActionStarted = 1;
}

bool cPlAction::isMotionEnd() const { return isMotionEnd(getPlayer()); }

bool cPlAction::isMotionEnd(const uPlayer* player) const {
  return player && (player->mMotion[0].mState & uModel::Motion::kStatePassEnd) != 0;
}

void cPlAction::move() {
  uPlayer* player = getPlayer();
  if (!player) return;
  if (getPhase() == 0 && isMotionEnd(player)) {
    player->mStatus |= kStatusDone;
    setPhase(1);
  }
}

// A finish that never sets the done bit would hold the switch for ever: after
// kFinishCallMax calls the bit is set here and the fault reported.
void cPlAction::end() {
  uPlayer* player = getPlayer();
  if (!player) return;
  for (u32 n = 0; n < kFinishCallMax && !(player->mStatus & kStatusDone); ++n) {
    finish();
    setPhase(u8(getPhase() + 1));
  }
  if (player->mStatus & kStatusDone) return;
  player->mStatus |= kStatusDone;
  gFinishLimitCount.fetch_add(1, std::memory_order_relaxed);
  ZeMessageSink::report(ZeMessageSink::kOutputWarning, "player action %s: finish did not end the action in %u calls",
                        getDTI()->getName(), kFinishCallMax);
}

void cPlAction::finish() {
  if (uPlayer* player = getPlayer()) player->mStatus |= kStatusDone;
}

u32 cPlAction::getFinishLimitCount() { return gFinishLimitCount.load(std::memory_order_relaxed); }

void cPlAction::setStanceChainWeights() {
  uPlayer* player = getPlayer();
  if (!player) return;
  const u32 id = player->getDTI()->getId();
  if ((id & kCharacterMask) != kCharacter01 || (id & kVariantMask) == kKeepChainVariant) return;
  player->setChainWeights(kStanceChainWeight[0], kStanceChainWeight[1]);
}

void cPlAction::resetStanceChainWeights() {
  uPlayer* player = getPlayer();
  if (!player) return;
  const u32 id = player->getDTI()->getId();
  if ((id & kCharacterMask) != kCharacter01 || (id & kVariantMask) == kKeepChainVariant) return;
  player->resetChainWeights();
}

// ---- cPlEventAct

// Unlike the event base, the start does not check the partner.
void cPlEventAct::start() {
  uPlayer* player = playerOf(getOwner());
  clearSteps(mStep);
  mpPlayer = player;
  if (player) player->stopForEvent(1, 0, 1);
}

// ---- cPlEventAct_stop

void cPlEventAct_stop::start() {
  cPlEventAct::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->setHitEnable(0, 0);
  player->mScrAdj.mbSleep = true;
  player->mObjAdj.setAllSkip(true);
  player->setPadStop(true);
  player->resetLayerWeights();
  player->playMotion(kStillMotion, kStillBlend, 0.0f, 1.0f, 0);
}

void cPlEventAct_stop::end() {
  uPlayer* player = getPlayer();
  if (!player) return;
  player->setHitEnable(1, 1);
  player->mObjAdj.setAllSkip(false);
  player->setPadStop(false);
}
