// The player's own forms of the unit operations: the stop test, the level of
// detail, the motion events of layer 0, the motion start with its hurt map,
// the resources it keeps, its viewport mask, draw switch and hit flag.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "game/flow/script/order/cFSMOrderPlayer.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/areahit/rAHCamera.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cPosHokan.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "render/device/sRender.h"
#include "render/model/uModelRootMotion.h"
#include "render/resource/rModel.h"
#include "sound/rSoundStreamRequest.h"

namespace player_slots {

// Mixed stop flags: 0x100000 hides the players, 0x80000000 pauses them;
// main status 0x800 keeps the hits of a paused player.
constexpr u32 kStopHide = 0x100000;
constexpr u32 kStopPause = 0x80000000u;
constexpr u32 kStatusKeepHits = 0x800;
// Exemption byte (the character's second exclusion word): 0x1 no pause, 0x2 no hiding.
constexpr u32 kExemptPause = 0x1, kExemptHide = 0x2;

// Level of detail: far 4; at or below the far threshold the pair of the
// render quality setting (above the near threshold, at or below it).
constexpr s32 kLodFar = 4;
constexpr s32 kLodPairs[5][2] = {{2, 1}, {4, 1}, {2, 2}, {4, 2}, {4, 4}};
constexpr s32 kLodOther[2] = {2, 1};

// Motion events of layer 0 that switch the two hand attack nodes: the node,
// the event bits and the hit kinds of the first and the second bit.
struct AttackEvent {
  u32 mNode;
  u32 mBits[2];
  s32 mKind[2];
};
constexpr AttackEvent kAttackEvents[2] = {{28, {0x4, 0x20}, {75, 77}}, {29, {0x8, 0x40}, {76, 78}}};
constexpr u32 kAttackPower = 16;
// A fresh blow of the first two kinds sounds where it struck (one sound per
// kind), except on the enemies whose own reactions carry the sound.
constexpr s32 kBlowKind[2] = {75, 76};
constexpr s32 kBlowSe[2] = {1, 67};
constexpr u32 kSilentEnemyIds[] = {0x60, 0x61, 0x62, 0x63, 0x65, 0x6c, 0x70};
constexpr u32 kEventWeapon = 0x1, kEventVibration = 0x10, kEventSplash = 0x80, kEventLie = 0x2000;
constexpr u32 kEventSplashBit = 7;  // kEventSplash
// Event ids whose raising spawns a ground effect, and the effect.
struct GroundEvent {
  u32 mId[2];
  s32 mEffect;
};
constexpr GroundEvent kGroundEvents[2] = {{{6, 18}, 2}, {{10, 11}, 23}};

// Hurt motions: bank 5 only; item 266 moves to bank 2 except these indices.
constexpr u32 kHurtBank = 5, kSecondBank = 2, kHurtOtherBank = 3;
constexpr u32 kItemBank2 = 266, kItemKeepBank = 304;
constexpr u32 kItemKindRecovery = 3, kItemKindKey = 4;
constexpr u32 kKeepBank5Ranges[3][2] = {{21, 30}, {60, 71}, {110, 110}};
constexpr u32 kHurtIndexEnd = 14;  // indices 0-13 change when hurt
constexpr u32 kAddSkarn = 120, kAddItemLife1 = 140, kAddItemHurt = 120, kAddLife1 = 40;
constexpr u32 kMotionAttrAdded = 0x40;
constexpr u32 kOptionFace = 0x1, kOptionMirror = 0x2;
constexpr u32 kMotionAttrMirror = 0x100;
constexpr f32 kPostureBlend = 10.0f;
// The turns on the spot: to the positive yaw, to the negative, about.
constexpr s32 kActTurnLeft = 7, kActTurnRight = 8, kActTurnAbout = 9;

// Face motions of bank 5 whose body tracks a player in danger does not
// take on the face layer, and the joints they leave alone, by sex.
constexpr u32 kDangerFaceIndex[] = {110, 111, 113, 114, 116};
constexpr u8 kFaceFreeJointsFemale[] = {13, 14, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 81};
constexpr u8 kFaceFreeJointsMale[] = {13, 14, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50,
                                      51, 52, 53, 54, 55, 56, 81, 101};

bool isSilentBlowTarget(const cUnit* unit) {
  if (!unit || !unit->isKindOf(&uEnemy::DTI)) return false;
  const u32 id = (unit->getDTI()->getId() >> 8) & 0xffff;
  return std::find(std::begin(kSilentEnemyIds), std::end(kSilentEnemyIds), id) != std::end(kSilentEnemyIds);
}

bool inKeepRanges(u32 index) {
  for (const auto& range : kKeepBank5Ranges)
    if (index >= range[0] && index <= range[1]) return true;
  return false;
}

}  // namespace player_slots

// ---- Stop test

bool uPlayer::isStopped() {
  using namespace player_slots;
  const cNoxMainState* state = cNoxMainState::get();
  const u32 stop = state ? state->getStopFlag(cNoxMainState::kStopMix) : 0;
  const u32 exempt = mExcludeFlag[1];
  if (!(exempt & kExemptHide)) {
    if (stop & kStopHide) {
      if (getState() == kStateActive && (mFlags & (kFlagTrans | kFlagVisible)) == (kFlagTrans | kFlagVisible)) {
        setDrawEnable(false);
        mbHiddenByStop = 1;
      }
    } else if (mbHiddenByStop) {
      if (!mbOwnHide) setDrawEnable(true);
      mbHiddenByStop = 0;
    }
  }
  if (!(exempt & kExemptPause)) mbHold = (stop & kStopPause) ? 1 : 0;
  if (mbHold && !((state ? state->getStatusFlag() : 0) & kStatusKeepHits)) {
    clearHitFlag();
    mState |= kStateHitCancelled;
  }
  return mbHold != 0;
}

// ---- Level of detail

s32 uPlayer::levelOfDetail(f32 value, f32 farThreshold, f32 nearThreshold, s32 quality) {
  using namespace player_slots;
  if (value > farThreshold) return kLodFar;
  const s32* pair = quality >= 0 && quality < s32(std::size(kLodPairs)) ? kLodPairs[quality] : kLodOther;
  return value > nearThreshold ? pair[0] : pair[1];
}

s32 uPlayer::getLodMask(s32 distance) {
  if (mRenderInfo.mLOD >= 0) return mRenderInfo.mLOD;
  s32 threshold[2] = {0, 0};
  if (mpModel) std::memcpy(threshold, mpModel->mHeaderExtra, sizeof threshold);
  const sRender* render = sRender::get();
  return levelOfDetail(f32(distance), f32(threshold[1]), f32(threshold[0]), render ? s32(render->mLodOffset) : 0);
}

// ---- Motion events of layer 0

void uPlayer::emitMotionEffects() {
  using namespace player_slots;
  const Motion& layer = mMotion[0];
  const u32 events = layer.mSequence[0];
  if (events & kEventWeapon)
    if (uWeapon* weapon = getSlot14Weapon()) onWeaponMotionEvent(weapon, kEventWeapon);
  for (const AttackEvent& row : kAttackEvents) {
    const s32 kind = (events & row.mBits[0]) ? row.mKind[0] : (events & row.mBits[1]) ? row.mKind[1] : 0;
    cHit::Node* node = mHit.getNode(row.mNode);
    if (!node) continue;
    playBlowSe(node);
    mHit.enableAttackNode(row.mNode, kind != 0, 0, kind);
    if (kind) node->mAttr2 = kAttackPower;  // the attack's attribute word: its power
  }
  if (events & kEventVibration) requestVibration(getMotionVibrationList(layer), 0);
  // The splash index is the event record's word of the splash bit.
  if (events & kEventSplash) spawnWaterSplash(getMotionEventNumber(layer, kEventSplashBit));
  if (events & kEventLie) onLieMotionEvent();
  uCharacter::emitMotionEffects();
  const u32 raised = events & ~layer.mPrevSequence[0];
  for (u32 bit = 0; bit < 32; ++bit) {
    if (!(raised & (1u << bit))) continue;
    const u32 id = getMotionEventNumber(layer, bit);
    for (const GroundEvent& row : kGroundEvents)
      if (id == row.mId[0] || id == row.mId[1]) spawnGroundEffect(row.mEffect);
  }
}

// The last hit pass's blow of a hand node: the node hit (its result) with
// the kind it carried then.
void uPlayer::playBlowSe(cHit::Node* node) {
  using namespace player_slots;
  const cAtkParam* block = node->mResult ? node->getAtkParam() : nullptr;
  if (!block || block->mHitNum == 0) return;
  const s32 kind = node->getHitParamId();
  for (u32 k = 0; k < 2; ++k) {
    if (kind != kBlowKind[k]) continue;
    const cAtkParam::HitUnit& hit = block->mHitUnit[0];
    if (isSilentBlowTarget(hit.mpUnit.get())) return;
    if (sNoxSound* sound = sNoxSound::get()) {
      const f32 at[3] = {hit.mPos.x, hit.mPos.y, hit.mPos.z};
      sound->playSeAt(mSoundResource.get(), kBlowSe[k], this, at);
    }
    return;
  }
}

// ---- The face layer's binding

void uPlayer::onMotionBound(u32 layer) {
  using namespace player_slots;
  if (layer != kLayerFace) return;
  Motion& face = mMotion[kLayerFace];
  const u32 bank = (face.mMotionNo >> 8) & 0xf, index = face.mMotionNo & 0xff;
  if (bank != kHurtBank || !face.mpMotionJoint) return;
  if (std::find(std::begin(kDangerFaceIndex), std::end(kDangerFaceIndex), index) == std::end(kDangerFaceIndex)) return;
  if (isKnifeEquipped() || !isInDangerState()) return;
  const u8* joints = mSex == 1 ? kFaceFreeJointsFemale : kFaceFreeJointsMale;
  const size_t count = mSex == 1 ? std::size(kFaceFreeJointsFemale) : std::size(kFaceFreeJointsMale);
  for (size_t i = 0; i < count; ++i) {
    const u8 n = mpJointNoMap[joints[i]];
    if (n == kNoJoint || n >= mJointNum) continue;
    MotionJoint& joint = face.mpMotionJoint[n];
    joint.mRotTrack.mWeight = joint.mTransTrack.mWeight = joint.mScaleTrack.mWeight = 0.0f;
  }
}

// A turn on the spot turns the player by its motion's root alone, and the
// motion update applies the root change of the frame before the one it
// advances: the turn of a frame's advance would show a frame late and be lost
// when the turn ends, a frame of turning at every stop, which a long frame
// makes a long way (and a tap that one frame saw nothing at all). Applied
// right after the update, each frame turns him by its own advance; the
// control step reads the facing he has, and the next evaluation finds that
// turn taken.
void uPlayer::afterMotion() {
  using namespace player_slots;
  if (mActionNo != kActTurnLeft && mActionNo != kActTurnRight && mActionNo != kActTurnAbout) return;
  modelMotion::applyRootMotion(*this);
  mPosAfterMotion = mPos;
}

bool uPlayer::isKnifeEquipped() {
  const uWeapon* weapon = getSlot14Weapon();
  return weapon && weapon->isKindOf(&uWpKnife::DTI);
}

// ---- Motion starts

bool uPlayer::isHurt() const {
  return (mLife <= mLifeMax / 4 && mLife > 1) || mLife == 1 || mbHurtFlag || mSkarnLevel > 0 || isInDangerState();
}

u8 uPlayer::wantedHurtFace() const {
  if (!isHurt()) return 0;
  if (mSkarnLevel > 0) return 3;
  return mLife == 1 ? 2 : 1;
}

bool uPlayer::needsPostureChange() const { return mHurtFace != wantedHurtFace(); }

void uPlayer::mapHurtMotion(u32& bank, u32& index) {
  using namespace player_slots;
  mHurtFace = 0;
  if (bank != kHurtBank) return;
  const u32 item = getSlot14ItemId();
  // An item of kind 3 or 4 in hand (the high byte of its id: the recovery
  // and the key items) takes its motions from bank 2.
  const u32 kind = item >> 8;
  if (kind == kItemKindRecovery || kind == kItemKindKey) bank = kSecondBank;
  if (item == kItemBank2 && !inKeepRanges(index)) bank = kSecondBank;
  if (!isHurt() || index >= kHurtIndexEnd) return;
  if (item == kItemKeepBank) {
    bank = kHurtBank;
    if (mSkarnLevel > 0) {
      index += kAddSkarn;
      mHurtFace = 3;
    } else if (mLife == 1) {
      index += kAddItemLife1;
      mHurtFace = 2;
    } else {
      index += kAddItemHurt;
      mHurtFace = 1;
    }
    return;
  }
  bank = kHurtOtherBank;
  mHurtFace = 1;
  if (mSkarnLevel > 0) {
    index += kAddSkarn;
    mHurtFace = 3;
  } else if (mLife == 1) {
    index += kAddLife1;
    mHurtFace = 2;
  }
}

bool uPlayer::playMotionOnLayer(s32 layer, u32 no, f32 blend, f32 frame, f32 speed, u32 attr, u32 options) {
  using namespace player_slots;
  if (layer == 0) {
    u32 bank = (no >> 8) & 0xf, index = no & 0xff;
    mapHurtMotion(bank, index);
    no = (no & ~0xfffu) | (bank << 8) | (index & 0xff);
  }
  if (mHandType == 1 && (options & kOptionMirror) && isMirroredMotion(no)) attr ^= kMotionAttrMirror;
  if (layer == 0 && (options & kOptionFace)) {
    uCharacter::playLayerMotion(kLayerFace, no, blend, frame, speed, attr | kMotionAttrAdded);
    playPostureOverlay();
    for (Motion& m : mMotion) m.mPrevSequence[0] = m.mSequence[0] = 0;
  } else if (layer == 0) {
    stopLayerMotion(kLayerFace);
  }
  return uCharacter::playLayerMotion(layer, no, blend, frame, speed, attr | kMotionAttrAdded);
}

bool uPlayer::isMirroredMotion(u32 no) const {
  constexpr u32 kFootBank = 5, kFootLast = 0x0d;
  return ((no >> 8) & 0xf) == kFootBank && (no & 0xff) <= kFootLast;
}

// The posture overlay of layer 6 follows the idle posture (its motion index).
bool uPlayer::isMotionMirrored() const { return (mMotion[0].mAttr & player_slots::kMotionAttrMirror) != 0; }

void uPlayer::playPostureOverlay() {
  using namespace player_slots;
  if (!mPostureOverlay[2]) return;
  uCharacter::playLayerMotion(kLayerPosture, u32(mIdlePosture), kPostureBlend, 0.0f, 1.0f, kMotionAttrAdded);
}

// The placement helper is busy while its move has time left.
bool uPlayer::isHookFree() const { return !mHookHold && (!mpPosHokan || mpPosHokan->mTimer >= mpPosHokan->mTime); }

// ---- Resources, viewport mask, draw switch, hit flag

bool uPlayer::setResource(cResource* resource, s32 index) {
  if (!resource) return uCharacter::setResource(resource, index);
  if (resource->isKindOf(&rAHCamera::DTI)) {
    for (cResourceRef& holder : mAHCamera)
      if (!holder.get()) {
        holder.set(resource);
        return true;
      }
    return true;
  }
  if (resource->isKindOf(&rSoundStreamRequest::DTI)) {
    if (!mVoiceStream.get()) mVoiceStream.set(resource);
    return true;
  }
  if (resource->isKindOf(&rSoundMotionSe::DTI) && !mMotionSeRes.get()) mMotionSeRes.set(resource);
  if (resource->isKindOf(&rSoundAttributeSe::DTI) && !mAttributeSeRes.get()) mAttributeSeRes.set(resource);
  return uCharacter::setResource(resource, index);
}

cFSMOrder* uPlayer::createFsmOrder() { return new cFSMOrderPlayer(this); }

void uPlayer::updateBounds() {
  if (!mpModel || !mbOwnBounds) return uNoxModel::updateBounds();
  const ZeMatrix& base = mJointNum > 0 ? mJoint[0].mWorldMat : mWorldMat;
  const ZeVector4& sphere = mpModel->mBoundSphere;
  const ZeVector3 centre = base.transformPoint(ZeVector3(sphere.x, sphere.y, sphere.z));
  const ZeVector3 d = centre - mPos;
  const f32 scale = std::max({uCoord::mScale.x, uCoord::mScale.y, uCoord::mScale.z});
  mBoundSphere = {centre.x, centre.y, centre.z, sphere.w * scale + std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)};
}

void uPlayer::updateViewFade() {
  uCharacter::updateViewFade();
  const sNoxCamera* cameras = sNoxCamera::get();
  const uCameraCtrl* own = getCameraCtrl();
  if (!cameras || !own) return;
  for (u32 view = 0; view < kFadeComputedViews; ++view) {
    const s32 port = cameras->findActiveView(view);
    if (port >= s32(sNoxCamera::kViewNum) || cameras->getViewportCamera(u32(port)) != own) continue;
    mViewExclude[view] = 0;
    setViewFade(s32(view), 1.0f);
  }
}

void uPlayer::setViewportMask(u8 mask) {
  uCharacter::setViewportMask(mask);
  setViewportMaskOfItems(mask);
}

void uPlayer::setDrawEnable(bool on) {
  uCharacter::setDrawEnable(on);
  setWeaponDraw(on ? 1 : 0, 0, 0);
}

void uPlayer::clearHitFlag() {
  uCharacter::clearHitFlag();
  mGroundProbe = GroundProbe{};
}
