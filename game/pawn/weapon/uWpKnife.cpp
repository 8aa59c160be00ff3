// The blade kind's record, defaults and set-up.
#include "game/pawn/weapon/uWpKnife.h"

#include "game/view/sNoxEffect.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpKnife, uWeapon, ZeDTI::kAbstract, 0)

uWpKnife::uWpKnife() { mHitEffectInterval = kHitEffectReload; }

uWpKnife::~uWpKnife() {
  if (mWoundEffect == 0) return;
  if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mWoundEffect);
}

void uWpKnife::init() {
  uWeapon::init();
  mRenderInfo.mPriorityBias = kDrawOrder;
}
