// Laser pieces: the lit timer, the damage check and the two targets.
#include "game/object/laser/uOmLaserSub.h"

#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/stage/aStageBase.h"
#include "game/object/laser/cLaser.h"
#include "game/pawn/hit/cHit.h"
#include "game/view/sound/sNoxSound.h"
#include "render/resource/rModel.h"
#include "sound/rSoundRequest.h"

// Turns the beam's marks into a delayed lit state and plays the on and off sounds of two targets.
// Each moveObject step uses up the mark in mIsHit to move mTimer, and a difference from mbWasLit
// calls onLightOn or onLightOff, which the targets override. Damage is handled apart from this, in
// update, and is held back by the invincibility timer.
ZE_DTI_DEFINE_NOINSTANCE(uOmLaserSub, uObjModel, 1, 0)
ZE_DTI_DEFINE(uOm0945, uOmLaserSub, 0, 0x06094500u)
ZE_DTI_DEFINE(uOm0947, uOmLaserSub, 0, 0x06094501u)

namespace {

// The closing row with the null type is included in the 4 that getResourceCount returns, so rows
// and count have to change together.
const uWork::ResourceRow k0945Rows[] = {{"pawn\\om\\om0945\\model\\om0945", &rModel::DTI},
                                        {"pawn\\om\\om0945\\soft\\om0945", &rHit::DTI},
                                        {"sound\\se\\om\\se_om0945", &rSoundRequest::DTI},
                                        {"", nullptr}};
const uWork::ResourceRow k0947Rows[] = {{"pawn\\om\\om0947\\model\\om0947", &rModel::DTI},
                                        {"pawn\\om\\om0947\\soft\\om0947", &rHit::DTI},
                                        {"sound\\se\\om\\se_om0947", &rSoundRequest::DTI},
                                        {"", nullptr}};

// Stage requests exist only while a stage area is loaded.
cResource* stageSounds() {
  const aStageBase* stage = aStageBase::getCurrent();
  return stage ? stage->getStageSe() : nullptr;
}

}  // namespace

uOmLaserSub::uOmLaserSub() {
  // The piece's own hit nodes carry these; the beam's rebuilt nodes copy them.
  mHitSetGroup[0] = cLaser::kAttackValue;
  mHitSetGroup[1] = cLaser::kDamageValue;
}

void uOmLaserSub::registerProperties(ZePropertyList* list) {
  uObjModel::registerProperties(list);
  list->addMember(this, "mTimer", ZeProperty::kF32, &mTimer);
  list->addMember(this, "mIsHit", ZeProperty::kBool, &mIsHit);
}

void uOmLaserSub::init() {
  uObjModel::init();
  // The getters are virtual, so this one call loads the rows of whichever target is being set up.
  loadResources(getResourceTable(), getResourceCount());
}

void uOmLaserSub::setMoveEnable(bool on) {
  const bool was = isMove();
  uObjModel::setMoveEnable(on);
  // The old state is read before the base call changes it, so only the switch from on to off runs
  // onLightOff; a repeated off does not.
  if (!on && was) onLightOff();
}

void uOmLaserSub::setDrawEnable(bool on) {
  const bool was = isDraw();
  uObjModel::setDrawEnable(on);
  if (!on && was) onLightOff();
}

void uOmLaserSub::update() {
  checkDamage();
  uObjModel::update();
}

void uOmLaserSub::moveObject() {
  uObjModel::moveObject();
  updateLitTimer();
}

void uOmLaserSub::updateLitTimer() {
  const f32 dt = getLitStep();
  if (mIsHit) {
    // Fills only until it passes 0, then holds. With steps of 0.2 s it goes -0.5, -0.3, -0.1, 0.1,
    // so the third marked step lights the piece.
    if (mTimer <= 0.0f) mTimer += dt;
    // A mark is good for one step; without a new one the next step goes dark.
    mIsHit = false;
  } else if (mTimer > kDarkTimer) {
    // A single unmarked step drops the whole fill, whether the piece was lit or still filling.
    mTimer = kDarkTimer;
  }
  const bool lit = isLit();
  if (lit != mbWasLit) {
    if (lit)
      onLightOn();
    else
      onLightOff();
  }
  mbWasLit = lit;
}

bool uOmLaserSub::checkDamage() {
  // Runs before the early returns, so invincibility wears off even when no hit is waiting.
  countDownMuteki(getLitStep());
  if (mMutekiTimer > 0.0f) return false;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  if (cHit::getAttackerRoot(record) == this) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  return true;
}

// ---- Targets

const uWork::ResourceRow* uOm0945::getResourceTable() { return k0945Rows; }
u32 uOm0945::getResourceCount() { return 4; }

void uOm0945::onLightOn() {
  playSeEx(3, this, 0);
  if (sNoxSound* sound = sNoxSound::get(); sound && stageSounds())
    sound->playSeOnJoint(stageSounds(), kStageHum, this, this, 0);
}

void uOm0945::onLightOff() {
  playSe(9);
  // Has to name the same request and owner as the start in onLightOn, or the hum would not be the
  // one stopped.
  if (sNoxSound* sound = sNoxSound::get(); sound && stageSounds())
    sound->stopSe(stageSounds(), kStageHum, this, kStageHumFade);
}

const uWork::ResourceRow* uOm0947::getResourceTable() { return k0947Rows; }
u32 uOm0947::getResourceCount() { return 4; }

void uOm0947::onLightOn() {
  for (s32 n : {0, 1, 3}) playSeEx(n, this, 0);
}

void uOm0947::onLightOff() { playSe(9); }
