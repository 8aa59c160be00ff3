// The pawn base's class record, construction and destruction.
#include "game/pawn/work/uPawn.h"

#include "game/flow/script/order/cFSMOrderPawn.h"
#include "game/flow/script/uFSMTask.h"
#include "game/view/sound/uSoundMotionSe.h"

ZE_DTI_DEFINE_NOINSTANCE(uPawn, uWork, 1, 0)

namespace pawnbase {
// The stage push-out's sphere: radius, height and the stage filter.
constexpr f32 kScrAdjRadius = 40.0f;
constexpr f32 kScrAdjHeight = 100.0f;
}  // namespace pawnbase

using namespace pawnbase;

uPawn::uPawn() : mpSoundMotion(new uSoundMotionSe(this)) {
  mScrAdj.setup(kScrAdjRadius, kScrAdjHeight, ZeVector3(0, 0, 0), cScrAdj::kDefaultFilter);
  for (u32 v = 0; v < kFadeViewNum; ++v) applyViewValues(s32(v), 1.0f);
}

// The holders let go before the table goes, so no holder outlives its action.
uPawn::~uPawn() {
  removeCameraCallback();
  mAltModelLatest.set(nullptr);
  mAltModelFirst.set(nullptr);
  killEffects();
  mSoundResource.set(nullptr);
  mCommonEffectResource.set(nullptr);
  mAdhesionResource.set(nullptr);
  mAreaHitShapeResource.set(nullptr);
  mPosResource.set(nullptr);
  clearActions();
  delete mpSoundMotion;
  if (uFSMTask* task = mFsmTask.get()) task->dropOrder(mpFsmOrder);
  delete mpFsmOrder;
}
