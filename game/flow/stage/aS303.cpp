// Stage 303's poll of its laser pieces.
#include "game/flow/stage/aS303.h"

#include "game/flow/stage/aStageScript.h"
#include "game/object/elevator/uOm08e9_S303Elev.h"
#include "game/object/laser/uOmLaserSub.h"
#include "game/view/effect/sNoxEffect.h"

// Turns the lit state of the laser pieces into game flags and effects, and gives the falling
// elevators three of those flags as triggers. Each update arms the elevators before it polls, so a
// placed elevator knows its trigger before that poll can set the flag. The last state seen is kept
// per piece, so a flag is written only on a change.
ZE_DTI_DEFINE(aS303, aStageBase, 0, 0)

aS303::~aS303() {
  for (s32 n = 0; n < kPieceNum; ++n) killEffect(n);
}

void aS303::update() {
  if (!updateBase()) return;
  armElevators();
  pollPieces();
}

void aS303::killEffect(s32 n) {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect[n]) effects->killOwnerEffect(mEffect[n]);
  mEffect[n] = 0;
}

void aS303::armElevators() {
  for (s32 n = 0; n < kElevatorNum; ++n) {
    auto* lift = aStageScript::findObjectOf<uOm08e9_S303Elev>(kRoomA, kRoomB, kElevatorSet[n]);
    // A nonzero trigger marks an elevator as armed; one not placed yet is tried again on the next
    // update.
    if (!lift || lift->mTriggerFlag) continue;
    lift->mFallVariant = u8(n);
    lift->mTriggerFlag = s32(kPieceFlag[n]);
  }
}

void aS303::pollPieces() {
  for (s32 n = 0; n < kPieceNum; ++n) {
    auto* piece = aStageScript::findObjectOf<uOmLaserSub>(kRoomA, kRoomB, kPieceSet[n]);
    // A piece that can't be found keeps its last state, flag and effect.
    if (!piece) continue;
    const bool lit = piece->isLit();
    if (lit != (mbLit[n] != 0)) {
      aStageScript::setGameFlag(kPieceFlag[n], lit);
      if (lit) {
        sNoxEffect* effects = sNoxEffect::get();
        sNoxEffect::EffectKey key;
        key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
        key.mWord[sNoxEffect::EffectKey::kIdLow] = kEffectStage;
        key.mWord[sNoxEffect::EffectKey::kNo] = kPieceEffect[n];
        // The old id must be ended before the new one overwrites it, or that effect could no
        // longer be killed.
        killEffect(n);
        if (effects)
          mEffect[n] = n < kEffectsAtOrigin ? effects->spawnById(key, ZeVector3(0, 0, 0)) : effects->spawnOnUnit(key, piece);
      }
      mbLit[n] = lit ? 1 : 0;
    }
    if (!lit) killEffect(n);
  }
}
