// The character unit: class record, construction and destruction, the frame
// step, the routing of character resources to the members and the members'
// own operations (path control, chain unit, montage).
#include "game/pawn/character/uCharacter.h"

#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/order/cFSMOrderCharacter.h"
#include "game/flow/script/resource/rPathList.h"
#include "game/pawn/character/cShapeEx.h"
#include "game/pawn/sub/cPathControl.h"
#include "game/pawn/work/cEventAct.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"
#include "render/resource/rModelMontage.h"
#include "render/resource/rShape.h"

ZE_DTI_DEFINE_NOINSTANCE(uCharacter, uPawn, 1, 0)

namespace {
// The live game record's stage number; 0 without an information manager.
s32 characterStageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}
}  // namespace

uCharacter::uCharacter() = default;

uCharacter::~uCharacter() {
  mMontage.release();
  if (mbNavMarked) clearNavMark();
  destroy();
}

void uCharacter::init() {
  uPawn::init();
  mpShapeEx = new cShapeEx;
  if (mpShapeEx) mpShapeEx->mpOwner = this;
  createHelpers();
  const s32 stage = characterStageNo();
  if (stage != kNoWarpStage[0] && stage != kNoWarpStage[1]) mWarpDistSq = kWarpDistSq;
}

void uCharacter::update() {
  uPawn::update();
  updateJointEx();
  if (mpPathControl) mpPathControl->update();
  updateViewFade();
  emitMotionEffects();
  stepRequests();
  afterUpdate();
}

void uCharacter::frameBegin() {
  uPawn::frameBegin();
  if (mpShapeEx) mpShapeEx->clearActive();
}

void uCharacter::destroy() {
  uPawn::preDelete();
  delete mpShapeEx;
  mpShapeEx = nullptr;
  destroyHelpers();
  uChainEx::releaseOwned(mpChain.get());
  mpChain.clear();
  releasePathControl();
}

// Tested in this order; the first class that applies takes the resource.
bool uCharacter::setResource(cResource* resource, s32 index) {
  if (!resource) return uPawn::setResource(resource, index);
  if (takeMontage(resource)) return true;
  if (takeJointExResource(resource)) return true;
  if (rPathList* list = resource->castTo<rPathList>()) return setPathList(list), true;
  if (takeChainResource(resource)) return true;
  if (takeChainCollision(resource)) return true;
  if (resource->isKindOf(&rShape::DTI)) {
    if (mpShapeEx) mpShapeEx->setResources(resource, nullptr, nullptr, nullptr, nullptr);
    return true;
  }
  if (takeNeckResource(resource)) return true;
  return uPawn::setResource(resource, index);
}

bool uCharacter::takeMontage(cResource* resource) {
  if (!resource->isKindOf(&rModelMontage::DTI)) return false;
  mMontage.set(resource);
  if (mMontageNo == kNoMontage) {
    setMontage(0);
    mMontageNo = kNoMontage;
  } else {
    setMontage(u32(mMontageNo));
  }
  return true;
}

// The chain starts from the current pose, so the matrices are rebuilt first.
bool uCharacter::takeChainResource(cResource* resource) {
  rChain* chain = resource->castTo<rChain>();
  if (!chain) return false;
  updateLocalMatrix();
  updateWorldMatrix();
  uChainEx::replaceOwned(mpChain, chain, this, kChainLine, 0);
  return true;
}

// Without a chain unit the collision goes on to the later tests.
bool uCharacter::takeChainCollision(cResource* resource) {
  uChainEx* chain = mpChain.get();
  if (!chain || !resource->isKindOf(&rChainCol::DTI)) return false;
  chain->setCollisionResource(resource->castTo<rChainCol>());
  chain->mpColModel = this;
  return true;
}

void uCharacter::setViewportMask(u8 mask) {
  uPawn::setViewportMask(mask);
  if (mpPathControl) mpPathControl->setUnitsViewportMask(mask);
}

// States 2 and up: finished, aborted or just constructed.
void uCharacter::onEventActionState(cEventAct* action) {
  if (action && action->mState >= 2) clearJointExWork();
}

cFSMOrder* uCharacter::createFsmOrder() { return new cFSMOrderCharacter(this); }

void uCharacter::setPathList(rPathList* list) {
  if (cPathControl* control = getPathControl()) control->setPathList(list);
}

cPathControl* uCharacter::getPathControl() {
  if (!mpPathControl) mpPathControl = new cPathControl(this);
  return mpPathControl;
}

void uCharacter::releasePathControl() {
  delete mpPathControl;
  mpPathControl = nullptr;
}

uChainEx* uCharacter::getChain() const { return mpChain.get(); }

uChainEx* uCharacter::setChainMove(bool on) {
  uChainEx* chain = mpChain.get();
  if (chain) chain->setMove(on);
  return chain;
}

void uCharacter::resetChain() {
  uChainEx* chain = mpChain.get();
  if (!chain) return;
  chain->syncRootToTarget(chain);
  chain->reset();
  chain->stepExtended();
  chain->setMove(true);
}

bool uCharacter::isChainActive() const {
  const uChainEx* chain = mpChain.get();
  return chain && chain->getState() == cUnit::kStateActive && (chain->mFlags & cUnit::kFlagMove);
}

// The hundreds are kept and the units clamped below the entry count (unsigned,
// so a number below its hundred cannot occur); the resource then applies the
// entry of the whole number, so a number of 100 or more applies nothing: the
// hundreds' hidden-key groups belong to the actor models, not to characters.
void uCharacter::setMontage(u32 no) {
  const rModelMontage* montage = mMontage.getAs<rModelMontage>();
  if (!montage) {
    mMontageNo = s32(no);
    return;
  }
  const u32 hundreds = (no / 100) * 100;
  const u32 count = montage->getMontageNum();
  if (no - hundreds >= count) no = hundreds + count - 1;
  mMontageNo = s32(no);
  montage->apply(this, no);
}
