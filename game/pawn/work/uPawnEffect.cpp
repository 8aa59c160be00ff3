// The pawn's common effects (the effects it keeps running while it lives,
// made from its common-effect resource and switched with it), its foot
// stains and the adhesion decals it draws after its model.
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/object/uOmDisp.h"
#include "game/pawn/character/uCharacter.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "render/trans/cTrans.h"

namespace pawneffect {
constexpr u8 kPlaceKind = 4;
constexpr u32 kEffectLine = 21;
constexpr f32 kFootProbeLift = 10.0f;
}  // namespace pawneffect

using namespace pawneffect;

void uPawn::createCommonEffects() {
  const rCommonEffect* resource = mCommonEffectResource.getAs<rCommonEffect>();
  sNoxEffect* effects = sNoxEffect::get();
  const CommonEffectParam* param = resource ? resource->getParam(rCommonEffect::kLiveParam) : nullptr;
  if (!param || !effects) return;
  for (u32 n = 0; n < CommonEffectParam::kEffectNum; ++n) {
    cResource* list = param->getEffect(n);
    if (!list) continue;
    mEffectHandle[n] =
        effects->attachEffectLight(list, this, -1, ZeVector3(0, 0, 0), kPlaceKind, sNoxEffect::SpawnParam(), kEffectLine);
    // It lasts as long as the pawn: it ends with it, however the pawn goes.
    uNoxEffect* live = effects->watchOwner(mEffectHandle[n], this);
    if (!live) continue;
    live->setFix(true);  // others cannot kill it; killEffects lets go first
    if (isKindOf(&uCharacter::DTI)) live->mpCharacter = this;
    if (uOm1316* rotor = castTo<uOm1316>()) uOm1316::setCurrent(rotor);
  }
}

void uPawn::killEffects() {
  sNoxEffect* effects = sNoxEffect::get();
  for (s32& handle : mEffectHandle) {
    if (handle < 0) continue;
    // For good: a repeating one killed on the effect lines held past a
    // stage's end would stay there.
    if (effects) effects->endOwnedEffect(handle);
    handle = -1;
  }
}

void uPawn::setEffectsHold(bool on) {
  sNoxEffect* effects = sNoxEffect::get();
  for (s32 handle : mEffectHandle)
    if (uNoxEffect* live = effects ? effects->findOwnerEffect(handle) : nullptr) live->setDraw(on);
}

void uPawn::setEffectsActive(bool on, bool restart) {
  sNoxEffect* effects = sNoxEffect::get();
  for (s32 handle : mEffectHandle) {
    uNoxEffect* live = effects ? effects->findOwnerEffect(handle) : nullptr;
    if (!live) continue;
    live->setMove(on);
    if (on && restart) live->setRestart(true);
  }
}

void uPawn::addFootAdhesion() {
  sNoxCollision* stage = sNoxCollision::get();
  sNoxEffect* effects = sNoxEffect::get();
  if (!mAdhesionResource.get() || !stage || !effects) return;
  const ZeVector3 probe(mPos.x, mPos.y + kFootProbeLift, mPos.z);
  effects->placeGroundDecal(this, mPos, stage->getFloorAttr(probe));
}

bool uPawn::afterDraw(cTrans* context, s32& planeMask) {
  const cTrans::PassState* state = context ? context->getState() : nullptr;
  if (state && state->getPassKind() == cTrans::kPassOrdinary) mAdhesion.draw(context);
  return true;
}
