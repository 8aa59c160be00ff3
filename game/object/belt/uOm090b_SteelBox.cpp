// The steel box: its unbind zone and the navigation it closes under itself.
#include "game/object/belt/uOm090b_SteelBox.h"

#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Each step runs the unbind base first, then rebuilds the box from the world matrix and moves the
// blocked patch of the navigation mesh to it. The order matters, since blockNavigation copies the
// box that updateBox has just made. mNavBox and mbNavWritten remember what was last closed, so
// that exactly that patch can be opened again.
ZE_DTI_DEFINE(uOm090b_SteelBox, uOmS307_Unbind, 0, uOm090b_SteelBox::kKindId)

namespace {

constexpr uWork::ResourceRow kBoxResources[7] = {
    {"pawn\\om\\om090b\\model\\om090B", &rModel::DTI},     {"pawn\\om\\om090b\\soft\\om090b", &rHit::DTI},
    {"pawn\\om\\om090b\\soft\\om090b", &rObjAdj::DTI},     {"pawn\\om\\om090b\\soft\\om090b", &rAreaHitShape::DTI},
    {"effect\\cef\\om\\om090b", &rCommonEffect::DTI},      {"sound\\se\\om\\se_om090b", &rSoundRequest::DTI},
    {"", &cResource::DTI},
};

}  // namespace

uOm090b_SteelBox::~uOm090b_SteelBox() { preDelete(); }

void uOm090b_SteelBox::preDelete() { clearActions(); }

const uWork::ResourceRow* uOm090b_SteelBox::getResourceTable() { return kBoxResources; }

void uOm090b_SteelBox::init() {
  uObjModel::init();
  mYaw = getAngleY();
  loadResources(getResourceTable(), getResourceCount());
  createZones();
  mObjAdj.setAllSkip(true);
  mbNavWritten = 0;
  mScrAdj.mbSleep = false;
}

void uOm090b_SteelBox::createZones() {
  if (mAreaHitShapeResource.get())
    mpUnbindZone = setZoneFromShape(mpUnbindZone, getAreaShape(0), kUnbindZoneFlags, kUnbindZoneFlags);
}

void uOm090b_SteelBox::moveObject() {
  uOmS307_Unbind::moveObject();
  updateBox();
  blockNavigation(true);
}

void uOm090b_SteelBox::updateBox() {
  mBox.m = mWorldMat;
  mBox.m.m[3].y += kBoxRaise;
  mBox.h = ZeVector3(kBoxHalf, kBoxHalf, kBoxHalf);
}

bool uOm090b_SteelBox::blockNavigation(bool on) {
  const sAI* ai = sAI::get();
  // Leaving here keeps mbNavWritten as it is, so a patch closed earlier is still opened once a
  // path finder is active again.
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (!finder || !finder->mbEnable) return false;
  const ZeMatrix identity;
  // The old patch opens before the new one closes. The two overlap when the box moves a little,
  // and the other order would reopen the shared part.
  if (mbNavWritten) {
    finder->setCostInObb(mNavBox, kCostOpen, &identity);
    mbNavWritten = 0;
  }
  if (on) {
    mNavBox = mBox;
    // Only the half height shrinks, from 40 to 20; the centre stays. For an upright box at height
    // 100 the centre is 120, so the box spans 80 to 160 and the navigation box 100 to 140.
    mNavBox.h.y -= kNavLower;
    finder->setCostInObb(mNavBox, kCostBlocked, &identity);
    mbNavWritten = 1;
  }
  return true;
}
