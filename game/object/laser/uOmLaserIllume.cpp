// The laser emitters: the root beam traced every hit pass along the facing.
#include "game/object/laser/uOmLaserIllume.h"

#include <cmath>

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

ZE_DTI_DEFINE_NOINSTANCE(uOmLaserIllume, uOmLaserSub, 1, 0)
ZE_DTI_DEFINE(uOm0946, uOmLaserIllume, 0, 0x06094600u)
ZE_DTI_DEFINE(uOmLaserIllume_Ins, uOmLaserIllume, 0, 0x06094601u)

namespace {

const uWork::ResourceRow k0946Rows[] = {{"pawn\\om\\om0946\\model\\om0946", &rModel::DTI},
                                        {"sound\\se\\om\\se_om0946", &rSoundRequest::DTI},
                                        {"", nullptr}};

}  // namespace

uOmLaserIllume::uOmLaserIllume() : mLaser(this) {}

void uOmLaserIllume::registerProperties(ZePropertyList* list) {
  uOmLaserSub::registerProperties(list);
  list->addMember(this, "mLaser", ZeProperty::kClass, &mLaser);
}

void uOmLaserIllume::init() {
  uOmLaserSub::init();
  mLaser.setOwner(this);
  mFacingYaw = getAngleY();
}

// The emitter goes dark without the piece's off operation: it is no target.
void uOmLaserIllume::setMoveEnable(bool on) { uObjModel::setMoveEnable(on); }

void uOmLaserIllume::setDrawEnable(bool on) {
  uObjModel::setDrawEnable(on);
  mLaser.setEffectsDrawn(on, on);
}

void uOmLaserIllume::update() {
  uOmLaserSub::update();
  mLaser.updateEffects();
  setAngleY(mFacingYaw);
}

void uOmLaserIllume::kill() {
  uOmLaserSub::kill();
  mLaser.killEffects();
}

void uOmLaserIllume::moveObject() {
  uOmLaserSub::moveObject();
  mLaser.updateHits();
}

void uOmLaserIllume::moveAfter() {
  uObjModel::moveAfter();
  emit();
}

void uOmLaserIllume::emit() {
  // Stopped as the object's frame is (held or suspended). The model's
  // motion stop is no test here: an emitter without a model, or one whose
  // motion has ended, still beams.
  if (mbSuspend || ((mHoldWord >> 8) & 0xffu)) return;
  const f32 a = getAngleY();
  mLaser.trace(mPos, ZeVector3(std::sin(a), 0.0f, std::cos(a)), this, 0, true);
}

const uWork::ResourceRow* uOm0946::getResourceTable() { return k0946Rows; }
u32 uOm0946::getResourceCount() { return 3; }
