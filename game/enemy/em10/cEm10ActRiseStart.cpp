// Starts of the common humanoid enemy's rising actions: the down time, the
// lying bit, the finishing prompts and a guest's lying pose.
#include <cmath>

#include "game/enemy/em10/cEm10ActRise.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/player/uPlayer.h"

namespace em10 {
namespace {
constexpr s32 kDownLow[10] = {3, 3, 3, 3, 2, 2, 2, 1, 1, 1};
constexpr s32 kDownHigh[10] = {6, 6, 6, 6, 5, 5, 5, 4, 4, 4};
constexpr s32 kWepNoDown = 7;
constexpr f32 kUem12HoldsUp = 0.33f;
}  // namespace

f32 getDownTime(s32 level, u32 seed) {
  if (level >= 10) return f32(seed % 3);
  const s32 l = level < 0 ? 0 : level;
  const s32 low = kDownLow[l], high = kDownHigh[l];
  const u32 choices = 1 + u32(f32(high - low) / 1.5f);
  return f32(low) + f32(seed % choices) * 1.5f;
}
}  // namespace em10

void cEm10ActRise::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const s32 lyingHit = isFaceDown() ? 131 : 130;
  const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
  const bool strongEm12 = e->isKindOf(&uEm12::DTI) && f32(e->mLife) >= em10::kUem12HoldsUp * f32(e->mLifeMax);
  if (e->mActionPrev == lyingHit || kind == em10::kWepNoDown || strongEm12) {
    mDownTime = 0;
  } else if (uPlayer* target = getTargetPlayer()) {
    // No player target: the down time stays what it was.
    mDownTime = em10::getDownTime(getPlayerLevel(target), mpEm10 ? mpEm10->mUnitSeed : 0);
  }
  // Still lying from a rise that did not finish: up at once.
  if (e->mbLying) {
    mDownTime = 0;
    e->mbLying = 0;
  } else {
    e->mbLying = 1;
  }
  if (!isFaceDown() && mpEm10 && mpEm10->mSkarnType == 2 && mpEm10->mpSkarnUnit.get()) mDownTime = 0;
  e->mObjAdj.mbSleep = true;
  if (!e->isKindOf(&uEm13::DTI) && !e->isKindOf(&uEm24::DTI) && !e->isKindOf(&uEm23::DTI)) openPrompt();
  e->mFollowUpCount = 1;
  e->mActFlag |= kFlagFaceUp | (isFaceDown() ? kFlagFaceDown : 0u);
  mbGround = 0;
  e->mFootAdjust = false;
  const sNoxNetwork* net = sNoxNetwork::get();
  if (!net || !net->isGuest()) return;
  e->mMotion[0].mAttr |= 0x1009;
  if (!(e->mActFlagOld & kFlagFaceUp) && !isMotionEnd())
    e->changeLayerMotion(em10_motion::kDamageList,
                         isFaceDown() ? em10_motion::kDmgLieFaceDown : em10_motion::kDmgLieFaceUp, 60.0f,
                         0.0f, 1.0f, 0);
}
