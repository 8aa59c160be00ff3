// The grab ends of the common humanoid enemy.
#include "game/enemy/em10/cEm10ActCatch.h"

#include "game/interface/sActionButton.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/view/effect/sNoxEffect.h"

void cEm10ActGrab::start() {
  cEm10ActPrompt::start();
  // Records whether a position was really saved, so that the end never moves the enemy to the zero
  // default.
  mbSavedPos = hasEnemy() ? 1 : 0;
  if (mbSavedPos) mSavedPos = mpEnemy->mPos;
  if (const cObjAdj::Node* node = mbSavedPos ? mpEnemy->mObjAdj.getNode(0) : nullptr)
    mNodeKind = node->mAttr1;
}

void cEm10ActGrab::end() {
  uEnemy* e = mpEnemy;
  if (!e) return;
  if (mpOwnButton) {
    if (sActionButton* buttons = sActionButton::get()) buttons->remove(mpOwnButton);
    // Cleared even when there is no button manager, so a second end does not remove it again.
    mpOwnButton = nullptr;
  }
  closePrompt();
  if (mbSavedPos) e->mPos = mSavedPos;
  // The struck variants leave the effects running and put push-out node 0 back instead; the other
  // grabs do the opposite.
  const bool damaged = getActionNo() == cEm10ActNeckHangDmg::kActionNo || getActionNo() == cEm10ActBackHoldDmg::kActionNo;
  if (!damaged) {
    sNoxEffect* effects = sNoxEffect::get();
    for (s32* handle : {&mEffectHandle, &mEffectHandle2}) {
      // A negative handle means no effect is held, and both are reset to -1 afterwards.
      if (*handle >= 0 && effects) effects->endOwnerEffect(*handle);
      *handle = -1;
    }
  }
  if (e->mpNeck) e->mpNeck->setActionType(0);
  e->mScrAdj.mbSleep = false;
  e->mObjAdj.setAllSkip(false);
  if (getActionNo() == cEm10ActBackHold::kActionNo) e->mFootAdjust = true;
  if (!damaged) return;
  setNodeAttributes(7);
  if (cObjAdj::Node* node = e->mObjAdj.getNode(0)) {
    node->mAttr1 = mNodeKind;
    node->mAttr2 = 0;
  }
}
