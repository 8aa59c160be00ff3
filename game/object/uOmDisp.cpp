// Display pieces: the family's frame, the montage and fixed-body kinds, the
// rotor's spin and the bollard's stage collision; the per-id classes' rows.
#include "game/object/uOmDisp.h"

#include <iterator>

#include "core/math/ZeMatrix.h"
#include "core/unit/cUnitHandle.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/object/CoopShutLeaf.h"
#include "game/object/OmRowPatterns.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/light_linker/sLightLinker.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "sound/rSoundRequest.h"

ZE_DTI_DEFINE_NOINSTANCE(uOmDisp, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOmDisp::cActWait, cAction, 0, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOmDispMtg, uOmDisp, 1, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOmDispHvk, uOmDisp, 1, 0)
ZE_DTI_DEFINE(uOm1316, uOmDisp, 0, 0x06f00234u)
ZE_DTI_DEFINE(uOm08e8, uOmDispHvk, 0, 0x06f00243u)

namespace {
#define GW_OM_DISP_ROWS(Name, variant, Base, ...) const uWork::ResourceRow kDispRows_##Name[] = {__VA_ARGS__};
#define GW_OM_DISP GW_OM_DISP_ROWS
#define GW_OM_DISP_OWN GW_OM_DISP_ROWS
#include "game/object/uOmDispTable.inc"
#undef GW_OM_DISP
#undef GW_OM_DISP_OWN
#undef GW_OM_DISP_ROWS

const uPawn::ActionRow kDispActionRows[1] = {{&uOmDisp::cActWait::DTI, 0}};

cUnitRef<uOm1316>& currentRotor() {
  static cUnitRef<uOm1316> rotor;
  return rotor;
}
}  // namespace

#define GW_OM_DISP_DEFINE(Name, variant, Base, ...)                                       \
  ZE_DTI_DEFINE(Name, Base, 0, 0x06f00200u | (variant))                                   \
  Name::Name() { mbYawHold = isYawHoldVariant(variant); }                                 \
  const uWork::ResourceRow* Name::getResourceTable() { return kDispRows_##Name; }         \
  u32 Name::getResourceCount() { return u32(std::size(kDispRows_##Name)); }
#define GW_OM_DISP_OWN(Name, variant, Base, ...)                                  \
  const uWork::ResourceRow* Name::getResourceTable() { return kDispRows_##Name; } \
  u32 Name::getResourceCount() { return u32(std::size(kDispRows_##Name)); }
#define GW_OM_DISP GW_OM_DISP_DEFINE
#include "game/object/uOmDispTable.inc"
#undef GW_OM_DISP
#undef GW_OM_DISP_OWN
#undef GW_OM_DISP_DEFINE

// ---- The family

uOmDisp::uOmDisp() { setHitMasks(kHitWordA, kHitWordB); }

uOmDisp::~uOmDisp() { clearActions(); }

bool uOmDisp::isYawHoldVariant(u32 variant) {
  switch (variant) {
    case 0x05: case 0x06: case 0x07: case 0x0c: case 0x0d: case 0x0e: case 0x46:
      return true;
    default:
      return false;
  }
}

const uPawn::ActionRow* uOmDisp::getActionTable() { return kDispActionRows; }

void uOmDisp::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mObjAdj.setAllSkip(false);
  mObjAdj.enableAll();
  mLife = mLifeMax = 1;
  requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  if (sLightLinker* linker = sLightLinker::get()) linker->applyStageLightGroup(this);
  if (mbYawHold) mHeldYaw = getAngleY();
  if (getVariant() == kFullLightingVariant) mFullLighting = 1;
}

void uOmDisp::update() {
  countDownMuteki(getObjectStep());
  if (mMutekiTimer <= 0.0f) {
    const DmgInfo* record = mHit.getDmgInfo();
    const cUnit* attacker = record && record->Flag ? cHit::getAttackerRoot(record) : nullptr;
    // The piece only loses life: it never reacts and is never removed by it.
    if (attacker && attacker != this) damage(record->DmgPoint, record->MutekiTimer);
  }
  uObjModel::update();
  if (mbYawHold) setAngleY(mHeldYaw);
}

// ---- The montage kind

uOmDispMtg::~uOmDispMtg() { mpMontage.release(); }

rModelMontage* uOmDispMtg::getMontage() const {
  cResource* resource = mpMontage.get();
  return resource ? resource->castTo<rModelMontage>() : nullptr;
}

void uOmDispMtg::init() {
  uOmDisp::init();
  // The montage refuses a number past its entries by itself; a negative
  // mode word is such a number too.
  if (const rModelMontage* montage = getMontage(); montage && mSetArg >= 0) montage->apply(this, u32(mSetArg));
}

bool uOmDispMtg::setResource(cResource* resource, s32 index) {
  if (resource && resource->castTo<rModelMontage>()) {
    mpMontage.set(resource);
    return true;
  }
  return uOmDisp::setResource(resource, index);
}

// ---- The fixed-body kind

uOmDispHvk::~uOmDispHvk() { mHavok.clear(); }

void uOmDispHvk::init() {
  uOmDisp::init();
  mHavok.setMotionType(cHavok::kMotionFixed);
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
}

void uOmDispHvk::moveAfter() {
  uOmDisp::moveAfter();
  if (mHavok.getCollision()) mHavok.placeBodiesAtModel(this, 2);
}

bool uOmDispHvk::setResource(cResource* resource, s32 index) {
  if (rHkCollision* collision = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(collision, this, false, true, false);
  return uOmDisp::setResource(resource, index);
}

// ---- The rotor

uOm1316* uOm1316::getCurrent() { return currentRotor().get(); }
void uOm1316::setCurrent(uOm1316* rotor) { currentRotor() = rotor; }

uOm1316::uOm1316() { mbYawHold = 0; }

void uOm1316::moveObject() {
  uOmDisp::moveObject();
  spinJoints(getObjectStep());
}

void uOm1316::spinJoints(f32 step) {
  mSpinAngle += step * kSpinRate;
  // Both joints take the one turn: the quaternion is made once, and each
  // joint keeps its place (its translation).
  const ZeMatrix turned = ZeMatrix::rotationY(mSpinAngle);
  const uModel::Joint* first = nullptr;
  for (s32 no : kSpinJoint) {
    uModel::Joint* joint = getJoint(no);
    if (!joint) continue;
    if (first) {
      joint->mQuat = first->mQuat;
      continue;
    }
    ZeMatrix placed = turned;
    placed[3] = {joint->mTrans.x, joint->mTrans.y, joint->mTrans.z, 1.0f};
    joint->setLocalMat(placed);
    first = joint;
  }
  // The re-read keeps the angle within one turn.
  if (first) mSpinAngle = ZeMatrix::toEulerXMiddle(turned).y;
}

// ---- The bollard

uOm08e8::uOm08e8() { mbYawHold = 0; }

void uOm08e8::init() {
  uOmDispHvk::init();
  // Its push-out shape joins the stage collision each frame; the stage
  // adjuster would push the bollard itself out of it, frame after frame.
  setStageAdjust(false);
}

void uOm08e8::moveObject() {
  uOmDispHvk::moveObject();
  if (mObjAdj.isAllSkip()) return;
  if (coopobject::enterShape0(mObjAdj, mCollNode)) mbCollInUse = 1;
}
