// Weapon 0x115, the motor weapon: its trigger motions and sounds, the hand
// and holster constraints with the chain's blend back to its pose, the chain
// texture's scroll and its shot (projectile 0x146).
#include "game/flow/manager/sItem.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"
#include "render/material/cMaterialStandard.h"

namespace wp_motor {

constexpr u32 kMotionStart = 40, kMotionRun = 41, kMotionStop = 42;
constexpr f32 kMotionBlend = 10.0f;

// Plays nothing when no sound manager exists, so callers need no check of their own.
void playMotorSe(uWeapon* weapon, s32 n) {
  if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJointEx(weapon->mSoundResource.get(), n, weapon, weapon);
}

}  // namespace wp_motor

namespace wp_ops {

// Clearing mbRunning lets runMotor switch to the run motion later. The timer starts at a full
// period, so the first loop sound comes one period after the start sound instead of on top of it.
void startMotor(uWeapon* weapon, MotorState& state, const MotorSounds& se) {
  using namespace wp_motor;
  state.mbRunning = 0;
  weapon->playMotion(kMotionStart, kMotionBlend, 0.0f, 1.0f, uWeapon::kMotionLoop);
  playMotorSe(weapon, se.mStart);
  state.mLoopSeTimer = uWp15::kLoopSePeriod;
}

void runMotor(uWeapon* weapon, MotorState& state, const MotorSounds& se) {
  using namespace wp_motor;
  // The run motion waits until motion slot 0 reports its end. mbRunning then holds the switch to
  // once per trigger pull; without it, a later end flag would restart the run motion.
  if ((weapon->mMotion[0].mState & uModel::Motion::kStateReachedEnd) && !state.mbRunning) {
    weapon->playMotion(kMotionRun, kMotionBlend, 0.0f, 1.0f, 0);
    state.mbRunning = 1;
  }
  state.mLoopSeTimer -= weapon->getWeaponStep();
  if (state.mLoopSeTimer <= 0.0f) {
    playMotorSe(weapon, se.mRun);
    // The timer is set back to the full period, not added to, so overshoot is dropped. With 0.5
    // left and a step of 2 it reaches -1.5, one sound plays, and the next wait is again a whole
    // period.
    state.mLoopSeTimer = uWp15::kLoopSePeriod;
  }
}

void stopMotor(uWeapon* weapon, MotorState& state, const MotorSounds& se) {
  using namespace wp_motor;
  state.mbRunning = 0;
  weapon->playMotion(kMotionStop, kMotionBlend, 0.0f, 1.0f, uWeapon::kMotionLoop);
  playMotorSe(weapon, se.mStop);
}

}  // namespace wp_ops

void uWp15::registerProperties(ZePropertyList* list) {
  uWeapon::registerProperties(list);
  list->addMember(this, "mbUseChainBlend", ZeProperty::kBool, &mbUseChainBlend);
  list->addMember(this, "mbChainReset", ZeProperty::kBool, &mbChainReset);
  list->addMember(this, "mChainHokanTime", ZeProperty::kF32, &mChainHokanTime);
  wp_table::addConstraintProperty(this, list);
}

// Keeps only chain collision for itself; a null or any other kind of resource goes to the base
// class with its index. aliveStart hands the stored one to the chain.
bool uWp15::setResource(cResource* resource, s32 index) {
  if (resource && resource->isKindOf(&rChainCol::DTI)) {
    mChainResource.set(resource);
    return true;
  }
  return uWeapon::setResource(resource, index);
}

void uWp15::aliveStart() {
  constexpr f32 kHalfPi = 1.5707964f;
  uWeapon::aliveStart();
  if (uChainEx* chain = getChainEx()) {
    chain->setCollisionResource(mChainResource.getAs<rChainCol>());
    chain->mpColModel = getHolder();
    chain->move();
  }
  uPlayer* player = getHolderPlayer();
  // The three constraints are bound together or not at all: a missing player or joint skips the
  // whole group. moveActive tests mConstraint[0] before it rebinds anything.
  if (player && getJoint(kJointGrip) && getJoint(kJointBack) && getJoint(kJointTie)) {
    mConstraint[0].follow(this, kJointGrip, player, getHolderHandJoint(player));
    mConstraint[1].follow(this, kJointBack, player, kPlayerJointBack, ZeVector3(0, 0, 0),
                          ZeVector3(kHalfPi, kHalfPi, 0));
    // Ties one joint of the weapon to another joint of the same weapon, so this one does not
    // depend on the player.
    mConstraint[2].follow(this, kJointTie, this, kJointTieTarget);
  }
  updateWorldMatrix();
  mbInHand = 1;
  mbChainReset = 1;
  playLayerMotion(kChainLayer, kMotionChainHand, 0.0f, 0.0f, 1.0f, kMotionLoop);
}

void uWp15::moveActive() {
  constexpr f32 kPi = 3.1415927f;
  uPlayer* player = getHolderPlayer();
  if (player && mConstraint[0].isBound()) {
    const s32 hand = getHolderHandJoint(player);
    // Being in hand needs both the player as parent and the hand joint as parent joint; hanging
    // from another joint of the same player counts as holstered.
    const bool inHand = getParent() == player && mParentNo == hand;
    if (inHand && !mbInHand) {
      mConstraint[0].follow(this, kJointGrip, player, hand);
      mbHolster = 0;
      mbChainReset = 1;
    } else if (!inHand && mbInHand) {
      // Holstered, the grip follows the player's back joint, shifted and turned half a circle
      // about Z. Only constraint 0 is rebound here; the other two stay as they are.
      mConstraint[0].follow(this, kJointGrip, player, kPlayerJointBack, ZeVector3(-50, -35, 0),
                            ZeVector3(0, 0, kPi));
      mbHolster = 1;
      mbChainReset = 1;
    }
    // Remembering the last result makes both branches above run only on a change, so the chain
    // blend is not restarted on each call.
    mbInHand = inHand;
  }
  // State 0 must still be stepped, because that is where a pending mbChainReset is noticed. A
  // state of 2 or more holds the blend.
  if (mbUseChainBlend && mChainBlendState < 2) stepChainBlend(getWeaponStep());
  uWeapon::moveActive();
}

// Runs the chain's blend ratio from 1 down to 0 over mChainHokanTime. The call that takes the
// reset only sets 1; with a time of 4 and a dt of 1 the next calls give 0.75, 0.5, 0.25 and 0, and
// the state returns to 0. A reset during a blend starts it over at 1.
void uWp15::stepChainBlend(f32 dt) {
  if (mbChainReset) {
    mbChainReset = 0;
    playLayerMotion(kChainLayer, mbHolster ? kMotionChainHolster : kMotionChainHand, 0.0f, 0.0f, 1.0f,
                    kMotionLoop);
    mChainBlend = 1.0f;
    mChainBlendState = 1;
  } else if (mChainBlendState == 1) {
    // A blend time of zero or less (an edited property) ends the blend at once.
    mChainBlend = mChainHokanTime > 0.0f ? mChainBlend - dt / mChainHokanTime : 0.0f;
    if (mChainBlend <= 0.0f) {
      mChainBlend = 0.0f;
      mChainBlendState = 0;
    }
  }
  if (uChainEx* chain = getChainEx()) chain->mMotionBlendRatio = mChainBlend;
}

// The hit sound plays at the damage position, and only for a record whose Flag is set and whose
// attributes lack kHitNoSound.
void uWp15::update() {
  const DmgInfo* record = mHit.getDmgInfo();
  if (record && record->Flag && !(record->Attribute1 & kHitNoSound)) playSeAt(kSeHit, record->DmgPos);
  uWeapon::update();
}

void uWp15::triggerOn() {
  uWeapon::triggerOn();
  wp_ops::startMotor(this, mMotor, kMotorSounds);
}

void uWp15::onTriggerShot() { wp_ops::runMotor(this, mMotor, kMotorSounds); }

void uWp15::triggerOff() {
  uWeapon::triggerOff();
  wp_ops::stopMotor(this, mMotor, kMotorSounds);
}

// Moves the texture to its next frame offset on request. State 0 waits for a request and state 1
// scrolls towards mTexOffset. Taking a request only picks the target, so the scroll itself first
// moves on the following call.
void uWp15::stepTextureScroll(f32 dt) {
  if (mTexState == 0) {
    if (!mbTexRequest) return;
    mTexFrame = u8((mTexFrame + 1) % kTexFrameNum);
    mTexOffset = f32(mTexFrame) * kTexFrameStep;
    mbTexRequest = 0;
    mTexState = 1;
    return;
  }
  mTexScroll += mTexSpeed * dt;
  // Frame 0 is reached by passing 1 (the wrap), the others by passing their offset.
  const bool passedOne = mTexScroll > 1.0f;
  while (mTexScroll > 1.0f) mTexScroll -= 1.0f;
  while (mTexScroll < -1.0f) mTexScroll += 1.0f;
  // passedOne is taken before the wrap, since afterwards the scroll can no longer exceed 1. For
  // offset 0, a scroll of 0.95 plus 0.1 gives 1.05, wraps to 0.05 and snaps to 0. The test for a
  // positive offset keeps frame 0 from counting as reached at once.
  if (passedOne || (mTexOffset > 0.0f && mTexScroll >= mTexOffset)) {
    mTexScroll = mTexOffset;
    // A request made while scrolling waits until the target is reached, then the scroll goes on to
    // the next frame without stopping. It is a flag, so several requests in that time count as
    // one.
    if (mbTexRequest) {
      mTexFrame = u8((mTexFrame + 1) % kTexFrameNum);
      mTexOffset = f32(mTexFrame) * kTexFrameStep;
      mbTexRequest = 0;
    } else {
      mTexState = 0;
    }
  }
}

// The scroll is the U offset of both UV offsets of every standard material;
// their V stays.
void uWp15::writeTextureScroll() { wp_ops::setUScroll(this, mTexScroll); }

void wp_ops::setUScroll(uWeapon* weapon, f32 u) {
  for (u32 i = 0; i < weapon->mMaterialNum; ++i) {
    cMaterial* material = weapon->mpMaterial[i];
    // Empty slots and other material kinds are skipped; the type check is what makes the
    // static_cast below valid.
    if (!material || !material->isKindOf(&cMaterialStandard::DTI)) continue;
    auto* standard = static_cast<cMaterialStandard*>(material);
    standard->mUVScroll.x = u;
    standard->mUVScroll2.x = u;
  }
}

void uWp15::moveLast() {
  // Stepping comes before writing so that the materials get this call's scroll value, not the
  // previous one.
  stepTextureScroll(getWeaponStep());
  writeTextureScroll();
  uWeapon::moveLast();
}

void uWp15::fire(cItem* entry, const ZeVector3&, const ZeVector3&) { fireShot(entry); }

// Returns the launched shot, or null when there is no item manager, creation fails or the item is
// not a weapon. In those cases neither the launch nor onShot happens.
uWeapon* uWp15::fireShot(cItem* entry) {
  sItem* items = sItem::get();
  uItem* made = items ? items->createById(uItem::kKindItem, kShotId, 0, 0) : nullptr;
  uWeapon* shot = made ? made->castTo<uWeapon>() : nullptr;
  if (!shot) return nullptr;
  launchShell(this, shot, entry, 1);
  giveHolderDrift(shot);
  onShot();
  return shot;
}
