// The player's head look-at: the neck presets of the normal, idle and
// free-look postures and the per-frame choice of what the head looks at (the
// partner, an enemy a periodic search finds, the camera's direction, straight
// ahead or an event's point); beside it the ground effect of a step, the
// splash of a step in shallow water and character 3's coat loss.
#include <cmath>

#include "core/ZeError.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"

namespace pllook {

// Look kinds: 0 none, 1 ahead of the head, 2 the partner, 3 the enemy looked
// at, 4 the stored point in the player's frame, 5 the stored world point.
enum LookKind : s32 { kNone, kAhead, kPartner, kEnemy, kOffset, kPoint };

constexpr f32 kNearWeight = 0.8f, kFarWeight = 0.65f, kFreeWeight = 0.5f, kTurnSpeed = 15.0f;
constexpr s32 kAheadJoint = 56, kCentreJoint = 3;
constexpr f32 kAheadDistance = 500.0f, kCameraDistance = 1000.0f;
constexpr f32 kEpsilon = 1.1920929e-7f;
constexpr s32 kLiveStagePartner = 100;
constexpr u32 kMainNoVoiceLook = 0x4000000;
constexpr u32 kStatusPartnerLook = 0x40 | 0x80;
constexpr f32 kVoiceTimerPlayer1 = 0.5f;
// The enemy search.
constexpr u32 kSearchFlags = 0x100152;
constexpr f32 kSearchRadius = 1000.0f, kSearchLimit = 250.0f;

// Ground effects, splashes and the coat.
constexpr u32 kOwnerPlayer = 2, kOwnerCore = 0;
constexpr u32 kSpawnKind = 4;
constexpr f32 kSplashTop = 140.0f, kSplashBottom = 15.0f;
constexpr u32 kSplashType = 2, kSplashMask = 0x3fffff00, kWaterAttr = 0x80000;
constexpr u32 kSplashOwners = 0x80000;
// A kind, which picks both the effect and the sound, and how far ahead of the player along his own
// z axis the splash appears; a negative offset lies behind him.
struct SplashRow {
  u8 mKind;
  f32 mOffset;
};
constexpr SplashRow kSplashTable[] = {{0, 0},  {1, 0},  {0, -20}, {0, 5},  {0, 10}, {0, 15}, {0, 20},
                                      {0, 30}, {0, 50}, {1, 5},   {1, 10}, {1, 15}, {1, 20}};
constexpr u32 kSplashRows = sizeof kSplashTable / sizeof kSplashTable[0];
constexpr u32 kSplashEffect[2] = {77, 78};
constexpr s32 kSplashSe[2] = {10, 9};
constexpr u32 kCoatPart = 5;  // part bit 0x20
constexpr u32 kCoatEffect = 53;

ZeVector3 jointPos(uModel& model, s32 joint) {
  // The fourth row of the joint matrix holds the translation, here the joint's world position.
  const ZeMatrix& m = model.getJointMatrix(joint);
  return ZeVector3(m[3].x, m[3].y, m[3].z);
}

sNoxEffect::EffectKey playerEffectKey(const uPlayer& player, u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = kOwnerPlayer;
  key.mWord[2] = player.getCharacterId();
  key.mWord[3] = number;
  return key;
}

void neckWeights(cNeck* neck, s32 type, f32 nearWeight, f32 farWeight) {
  neck->setActionType(type);
  neck->FastRate = nearWeight;
  neck->SlowRate = farWeight;
}

}  // namespace pllook

void uPlayer::resetNeck() {
  using namespace pllook;
  if (mpNeck) {
    neckWeights(mpNeck, cNeck::kLook, kNearWeight, kFarWeight);
    mpNeck->mTurnSpeed = kTurnSpeed;
  }
  setLookMode(kNone, 0);
}

void uPlayer::setNeckIdleLook() {
  using namespace pllook;
  if (mpNeck) neckWeights(mpNeck, cNeck::kFollowMotion, kNearWeight, kFarWeight);
  setLookMode(kNone, 0);
}

// Fixes the look on the partner and holds it, so updateLookAt forces the neck on while the partner
// gives a point.
void uPlayer::setNeckFreeLook() {
  using namespace pllook;
  if (mpNeck) neckWeights(mpNeck, cNeck::kLook, kFreeWeight, kFreeWeight);
  setLookMode(kPartner, 1);
}

// Mode 0 leaves the choice to chooseLookKind in each update; another mode stays until it is set
// again. The target is cleared, so a caller that wants a point must store it afterwards.
void uPlayer::setLookMode(s32 mode, u8 hold) {
  mLookAt.mMode = mode;
  mLookAtTarget = ZeVector3(0, 0, 0);
  mLookAt.mTimer = 0.0f;
  mLookAt.mbHold = hold;
}

// Chooses the look when no mode is set. The first case that applies wins, in the order of the
// players' timer, a computer player's target, the turned camera and the enemy search, but the
// partner status bits at the end override them all.
s32 uPlayer::chooseLookKind() {
  using namespace pllook;
  sPlayer* players = sPlayer::get();
  const f32 threshold = mPlayerNo == 1 ? kVoiceTimerPlayer1 : 0.0f;
  const cNoxMainState* main = cNoxMainState::get();
  const u32 mainFlags = main ? main->getStatusFlag() : 0;
  s32 k = kNone;
  if (players && players->isTimerAbove(threshold) && !(mainFlags & kMainNoVoiceLook)) {
    if (getPartner(1)) k = kPartner;
  } else if (mControlKind == kControlComputer) {
    const cPlIntelNpcThink* think = getPartnerThink();
    cUnit* target = think ? think->mpTargetUnit.get() : nullptr;
    if (target) {
      mLookAt.mpTarget = target;
      k = kEnemy;
    } else if (getPartner(1)) {
      k = kPartner;
    }
  } else if (isTurningCamera()) {
    if (uCameraCtrl* camera = getCameraCtrl()) {
      const ZeVector3 eye = camera->mCameraPos, d = camera->mTargetPos - camera->mCameraPos;
      const f32 length = d.length();
      // A point 1000 units from the eye along the view. A direction of nearly zero length is not
      // normalised, which avoids a division by zero.
      mLookAtTarget = eye + (length < kEpsilon ? d : d * (1.0f / length)) * kCameraDistance;
      k = kPoint;
    }
  } else if (mLookAt.mTimer == 0.0f) {
    k = kAhead;
    if (sEnemy* enemies = sEnemy::get()) {
      sEnemy::SearchParam param;
      param.mFlags = kSearchFlags;
      param.mPos = pllook::jointPos(*this, kCentreJoint);
      param.mRadius = kSearchRadius;
      param.mHeight = kSearchLimit;
      if (uEnemy* enemy = enemies->searchEnemy(param)) {
        mLookAt.mpTarget = enemy;
        k = kEnemy;
      }
    }
  } else if (mLookAt.mLastKind == kEnemy) {
    k = kEnemy;
  } else {
    // With no enemy in view the wait is cut short: the timer set to its limit wraps in the next
    // update, and the search runs again then.
    mLookAt.mTimer = mLookAt.mValue;
    k = kAhead;
  }
  if ((mStatus & kStatusPartnerLook) && getPartner(1)) k = kPartner;
  return k;
}

bool uPlayer::isTurningCamera() const {
  const cPad* pad = getIntelPad();
  if (!pad || !(pad->mStickPowR > pllook::kEpsilon)) return false;
  // While the weapon ring is open, the stick does not count as turning the camera.
  return !mpOpeWepSlot || mpOpeWepSlot->mRingOpen == 0;
}

// Turns a look kind into a world point. False means there is nothing to look at, and updateLookAt
// then switches the neck off.
bool uPlayer::findLookPoint(s32 kind, ZeVector3& point) {
  using namespace pllook;
  const sParameter* parameters = sParameter::get();
  const f32 raise = parameters ? parameters->mLookJointRaise : 0.0f;
  switch (kind) {
    case kAhead:
      cSub::transformPoint(point, ZeVector3(0, 0, kAheadDistance), jointPos(*this, kAheadJoint), getAngle());
      return true;
    case kOffset:
      cSub::transformPoint(point, mLookAtTarget, mPos, getAngle());
      return true;
    case kPoint:
      point = mLookAtTarget;
      return true;
    case kPartner: {
      uPlayer* partner = getPartner(1);
      if (!partner) return false;
      point = jointPos(*partner, kCentreJoint) + ZeVector3(0, raise, 0);
      return true;
    }
    case kEnemy: {
      sEnemy* enemies = sEnemy::get();
      cUnit* target = mLookAt.mpTarget.get();
      // A computer player gets no enemy point, and neither does a target that is no longer active.
      if (mControlKind == kControlComputer || !target || !enemies || !enemies->isActiveEnemy(target)) return false;
      // An enemy without the joint its row names has no look point.
      uModel* model = target->castTo<uModel>();
      const uModel::Joint* joint = model ? model->getJoint(cSub::getEnemyInfoWord(target)) : nullptr;
      if (!joint) return false;
      point = ZeVector3(joint->mWorldMat[3].x, joint->mWorldMat[3].y + raise, joint->mWorldMat[3].z);
      return true;
    }
    default:
      return false;
  }
}

void uPlayer::updateLookAt() {
  using namespace pllook;
  if (!mpNeck || getMode() != kModeRunning || getSubMode() != kSubNormal) return;
  mLookAt.mTimer += getTimerStep();
  // The wrap sets exactly 0, which chooseLookKind takes as the sign to search.
  if (mLookAt.mTimer >= mLookAt.mValue) mLookAt.mTimer = 0.0f;
  if (!mpNeck->mbMove) return;
  s32 k = mLookAt.mMode;
  if (getLiveStageNo() == kLiveStagePartner) k = kPartner;
  else if (k == kNone) k = chooseLookKind();
  if (k == kEnemy) {
    sEnemy* enemies = sEnemy::get();
    // The enemy may have gone since it was chosen, so the handle is dropped and the head looks
    // ahead.
    if (!enemies || !enemies->isActiveEnemy(mLookAt.mpTarget.get())) {
      mLookAt.mpTarget.clear();
      k = kAhead;
    }
  }
  if (mbPartnerLookActive) k = kPartner;
  // Tested last, so a low evaluation also turns the head away from a partner that the stage or the
  // flag above demanded.
  if (k == kPartner && isPartnerEvaluationLow()) k = kAhead;
  // Stored after the replacements, so a lost enemy is not taken up again by chooseLookKind.
  mLookAt.mLastKind = k;
  ZeVector3 point(0, 0, 0);
  if (!findLookPoint(k, point)) {
    // Forced off, since the old target position would otherwise still stand in the neck.
    mpNeck->FORCE_ENABLE = true;
    mpNeck->FORCE_ON = false;
    return;
  }
  mpNeck->TARGET_WORLD_POS = point;
  mpNeck->FORCE_ENABLE = mLookAt.mbHold != 0;
  mpNeck->FORCE_ON = mLookAt.mbHold != 0;
}

// ---- Body effects

void uPlayer::spawnGroundEffect(s32 number) {
  using namespace pllook;
  sNoxEffect* effects = sNoxEffect::get();
  ZeVector3 ground;
  u32 attr = 0;
  // The effect needs ground under the player, whose attribute also selects the effect's mask
  // below.
  if (!effects || !effects->findGround(mPos, &ground, &attr)) return;
  effects->spawnById(playerEffectKey(*this, u32(number)), ground, ZeVector3(0, 0, 0), u8(kSpawnKind),
                     sNoxEffect::maskB(attr));
}

void uPlayer::spawnWaterSplash(u32 index) {
  using namespace pllook;
  const u16 row = u16(index);
  if (row >= kSplashRows) {
    ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uPlayer: splash index %u is outside the splash table\n",
                          u32(row));
    return;
  }
  sNoxCollision* collision = sNoxCollision::get();
  if (!collision) return;
  // The line runs down from 140 to 15 units above the player's position. Water shallower than 15
  // or deeper than 140 is not met, so no splash appears.
  const ZeSegment segment(mPos + ZeVector3(0, kSplashTop, 0), mPos + ZeVector3(0, kSplashBottom, 0));
  ZeVector3 hit;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!collision->checkLine(segment, &hit, &plane, &polygon, kSplashType, kSplashMask, 0)) return;
  // The nearest surface on the line may be something else than water.
  if (!(polygon.mWord[sNoxCollision::HitPolygon::kAttr0] & kWaterAttr)) return;
  const SplashRow& splash = kSplashTable[row];
  const ZeVector3 ahead = mWorldMat.transformPoint(ZeVector3(0, 0, splash.mOffset));
  // The offset gives x and z, the water surface the height. Row 7 puts a splash 30 units ahead at
  // the level of the water.
  const ZeVector3 point(ahead.x, hit.y, ahead.z);
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = kOwnerCore;
    key.mWord[3] = kSplashEffect[splash.mKind];
    effects->spawnById(key, point, ZeVector3(0, 0, 1), u8(kSpawnKind), sNoxEffect::SpawnParam());
  }
  if (sNoxSound* sound = sNoxSound::get()) {
    const f32 at[3] = {point.x, point.y, point.z};
    sound->playSeForOwners(kSplashOwners, kSplashSe[splash.mKind], at);
  }
}

void uPlayer::dropCoat() {
  using namespace pllook;
  // Word 0 ends the armour of isArmoured and keeps the coat from being dropped twice by reactToHit
  // or stepLife.
  mCoatWord = 0;
  ++mCoatDropCount;
  setPartDisp(false, kCoatPart);
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnOnUnit(playerEffectKey(*this, kCoatEffect), this, -1, ZeVector3(0, 0, 0), u8(kSpawnKind),
                         sNoxEffect::SpawnParam());
  mbCoatDropped = 1;
}
