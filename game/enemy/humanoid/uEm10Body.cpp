// The common humanoid enemy's body: the carried head stump, head piece and
// parasite head, the head explosion of the request path, the kill
// operations, the weapons dropped at death, the move steps that read the
// break requests, and the hooks the scripts, actions and held weapons call
// (the cover spots given up, the look rotation, the joint-slot sounds, the
// scripted-order object and the weapon-ready mark).
#include "game/enemy/humanoid/uEm10.h"

#include "core/unit/QuatOfRotation.h"
#include "game/enemy/humanoid/cFSMOrderEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/view/sound/sNoxSound.h"
#include "game/object/uOmCrouch.h"
#include "game/object/uOmWallStick.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uLaserSight.h"
#include "geometry/ZeGeomRecords.h"

namespace em10_body {
constexpr s32 kJointStump = 3, kJointPiece = 4, kJointBreak = 2, kJointHeadSkarn1 = 2, kJointHeadSkarn2 = 15;
constexpr u32 kPieceBreakMotion = 20;
constexpr u16 kPieceMotionMode = 4;
constexpr s32 kSeHeadBreak = 23;
constexpr s32 kActDeadErase = 150;
constexpr u32 kStageMask = 0x3fffff00;
constexpr u32 kStageKind = 2;
constexpr u32 kAttrSoftGround = 0x200000;
constexpr f32 kHiddenScale = 0.01f;
constexpr u32 kGroundEffectKind = 2;

// Null comes back when the manager is absent, when creation fails or when the new model is not a
// uPawn, so callers have to test the result.
uPawn* makeObject(const ZeDTI& dti, uEm10* parent, s32 joint) {
  sObjModel* objects = sObjModel::get();
  uNoxModel* made = objects ? objects->create(&dti, sObjModel::kMoveLine, true, 0) : nullptr;
  uPawn* pawn = made ? made->castTo<uPawn>() : nullptr;
  if (!pawn) return nullptr;
  pawn->setParent(parent, joint);
  pawn->setDrawEnable(true);
  return pawn;
}

// The fix is lifted before the kill, and the reference is emptied even when it held nothing, so
// calling this again on the same reference does nothing more.
void killRef(cUnitRef<uPawn>& ref) {
  if (uPawn* unit = ref.get()) {
    unit->setFix(false);
    unit->kill();
  }
  ref = nullptr;
}
}  // namespace em10_body

using namespace em10_body;

// The stump is made once; later calls only repeat the adhesion switch. Holding it matters
// elsewhere: playVoice goes silent and moveAfter may start to shrink a joint.
void uEm10::attachHeadStump() {
  if (!mpHeadStump.get()) mpHeadStump = makeObject(uOm1202::DTI, this, kJointStump);
  setAdhesionEnable(1);
}

// A creation that failed leaves the reference empty, so the next call tries again.
uPawn* uEm10::createChildModel() {
  if (!mpChildModel.get()) mpChildModel = makeObject(uOm1203::DTI, this, kJointPiece);
  return mpChildModel.get();
}

void uEm10::killChildModel() { killRef(mpChildModel); }

void uEm10::showHeadPiece() {
  uPawn* piece = createChildModel();
  if (!piece) return;
  // createChildModel hangs a new piece on joint 4; for the break it is moved to joint 2, where
  // motion 20 plays.
  piece->setParent(this, kJointBreak);
  piece->setMotion(0, uEnemy::packMotion(0, s32(kPieceBreakMotion)), 0.0f, 0.0f, 1.0f, kPieceMotionMode);
}

// True means nothing is left to do: the head is out already, the type is neither 1 nor 2, or the
// head has just been made. False means creation failed with no state changed, so the call can be
// repeated.
bool uEm10::emergeSkarnHead() {
  if (mpSkarnUnit.get() || (mSkarnType != 1 && mSkarnType != 2)) return true;
  sEnemy* enemies = sEnemy::get();
  const ZeDTI& dti = mSkarnType == 1 ? static_cast<const ZeDTI&>(uEm0e::DTI) : static_cast<const ZeDTI&>(uEm0d::DTI);
  uNoxModel* made = enemies ? enemies->create(&dti, sEnemy::kMoveLine, true, 0) : nullptr;
  uEnemy* head = made ? made->castTo<uEnemy>() : nullptr;
  if (!head) return false;
  head->setParent(this, mSkarnType == 1 ? kJointHeadSkarn1 : kJointHeadSkarn2);
  head->setDrawEnable(true);
  head->mScale = mScale;
  mFlag3 |= kPlaceSkarnOut;
  mpSkarnUnit = head;
  // From here two references hold the same unit, and destroy has to clear both.
  mpSubPart[0] = head;
  mbLefty = false;
  return true;
}

// Unlike breakHead in the damage path, this takes the life itself and gives the parasite no chance
// to come out.
void uEm10::explodeHead() {
  startHeadBreak();
  setLife(0);
  showHeadPiece();
}

// Shared by explodeHead and breakHead. Bit 0 of mBreakRegionBit records the break, and move reads
// it to avoid a second explosion. Life is left alone here, because breakHead may still let a
// parasite emerge and refill it.
void uEm10::startHeadBreak() {
  startHeadBreakEffect();
  mBreakRegionBit |= 1;
  playSe(kSeHeadBreak);
  attachHeadStump();
}

void uEm10::startHeadBreakEffect() {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  // The base type is part of the key, so the effect asked for depends on the kind of enemy.
  key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = u32(getBaseType()), key.mWord[3] = 15;
  mHeadBreakEffect = effects->spawnOnUnit(key, this);
}

void uEm10::playVoice(s32 n) {
  if (mpHeadStump.get()) return;
  sNoxSound* sound = sNoxSound::get();
  // Voice sets lie kVoiceSetStep apart: set 0 plays n itself, set 2 plays n plus two steps.
  if (sound && mSoundResource.get()) sound->playSeOnJointEx(mSoundResource.get(), n + kVoiceSetStep * mVoiceSet, this, this);
}

void uEm10::killWithVoice() {
  setLife(0);
  playVoice(kVoiceKill);
}

void uEm10::eraseNow() {
  setLife(0);
  setMode(2, 0);
  if (uEmIntel* intel = getIntel()) intel->killOwner();
  // Action 150 lies in the range isWeaponHoldingAction excludes, so updateWeaponReady clears the
  // ready mark while it runs.
  requestAction(kActDeadErase, 0, nullptr, -1, 0);
}

void uEm10::dropWeapons() {
  // A parasite head of type 1 or 2 that is still inside is brought out first; a failure is ignored
  // and the weapons drop all the same.
  emergeSkarnHead();
  if (uPawn* item = mpSubWeapon.get(); item && (mWepType == 8 || mWepType == 13)) {
    item->setParent(nullptr, -1);
    // The reference is emptied before the throw, so the killRef in destroy can no longer reach the
    // thrown item.
    mpSubWeapon = nullptr;
    if (uItem* thrown = item->castTo<uItem>())
      thrown->throwItem(true, false, u16(thrown->getItemId()), 1, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 0.0f, 5,
                        false);
  }
  // The main weapon is detached and killed, not thrown as an item.
  if (uPawn* weapon = mpWeapon.get()) {
    weapon->setParent(nullptr, -1);
    weapon->setFix(false);
    weapon->kill();
  }
  releaseWeapon();
  mWepNum = 0;
}

void uEm10::move() {
  uEnemy::move();
  updateLightLinks();
  if (!(mBreakRegionReq & 1)) return;
  // breakHead sets both the break bit and the request, so after a break by damage this step only
  // clears the request. A request that arrives alone finds the bit unset and explodes the head.
  if (!(mBreakRegionBit & 1)) explodeHead();
  // Only bit 0 is taken off; the mask narrows to 0xfe, which keeps the other seven requests.
  mBreakRegionReq &= u8(~1u);
}

void uEm10::updateLightLinks() {
  const sLightLinker* linker = sLightLinker::get();
  if (!linker || !linker->mEnableLightLinker) return;
  const ZeVector3 at = mPos + ZeVector3(0.0f, kLinkLift, 0.0f);
  for (LightLink& link : mLightLink) {
    // Links in another state keep the colours they had. The followers take theirs from a point
    // kLinkLift above the unit's position.
    if (link.mState != kLinkFollow) continue;
    link.mRegionA = linker->getGhastEyeColor(at);
    link.mRegionB = linker->getGhastPupilColor(at);
  }
}

void uEm10::moveAfter() {
  uEnemy::moveAfter();
  // With the stump on, joint 4 is shrunk to a hundredth. While a type 2 parasite head is held,
  // joint 4 is left alone and joint 2 shrinks instead, but only once bit 1 of mBreakRegionBit is
  // set.
  if (!mpHeadStump.get()) return;
  s32 joint = kJointPiece;
  if (mSkarnType == 2 && mpSkarnUnit.get()) {
    if (!(mBreakRegionBit & 2)) return;
    joint = kJointBreak;
  }
  if (uModel::Joint* j = getJoint(joint)) j->mScale = {kHiddenScale, kHiddenScale, kHiddenScale};
}

void uEm10::destroy() {
  releaseWeapon();
  uEnemy::destroy();
  clearActions();
  killRef(mpOffhandItem);
  killRef(mpSubWeapon);
  killRef(mpHeadStump);
  killRef(mpChildModel);
  if (uEnemy* head = mpSkarnUnit.get()) {
    head->kill();
    // emergeSkarnHead stored the head in mpSubPart[0] as well, so any part reference to it is
    // cleared along with mpSkarnUnit.
    for (cUnitRef<uPawn>& part : mpSubPart)
      if (part.get() == head) part = nullptr;
  }
  mpSkarnUnit = nullptr;
  if (uLaserSight* laser = mpLaserSight.get()) {
    laser->setFix(false);
    laser->kill();
  }
  mpLaserSight = nullptr;
  // The spots it held are free for the other enemies again.
  releaseSpot(mpWallSpot);
  releaseSpot(mpCrouchSpot);
  mpNetSync.reset();
}

// The result points into the unit itself, so it must not be kept beyond the unit's life. Null is
// returned for a unit of any other class.
cCoverSpot* uEm10::getCoverOf(cUnit* unit) {
  if (!unit) return nullptr;
  if (auto* crouch = unit->castTo<uOmCrouch>()) return &crouch->mCover;
  if (auto* wall = unit->castTo<uOmWallStick>()) return &wall->mCover;
  return nullptr;
}

void uEm10::releaseSpot(cUnitRef<uObjModel>& spot) {
  if (uObjModel* unit = spot.get()) {
    if (auto* crouch = unit->castTo<uOmCrouch>()) crouch->requestRelease();
    if (auto* wall = unit->castTo<uOmWallStick>()) wall->requestRelease();
  }
  // The reference is dropped whether or not the unit was one of the two spot classes.
  spot = nullptr;
}

bool uEm10::requestSpotUse(uObjModel* spot, uEm10* em) {
  if (!spot) return false;
  if (auto* crouch = spot->castTo<uOmCrouch>()) return crouch->requestUseByEnemy(em);
  if (auto* wall = spot->castTo<uOmWallStick>()) return wall->requestUseByEnemy(em);
  return false;
}

void uEm10::playSeAtJointSlot(s32 n, s32 slot) {
  // Here the sound is given the unit and the slot; in other cases it gets one fixed point, the
  // joint's position at this moment.
  if (sItem::getStageNo() == kStageSeOnUnit && getParent()) {
    playSeEx(n, this, slot);
    return;
  }
  ZeVector3 at;
  getJointPos(&at, slot, 0.0f);
  playSeAt(n, at);
}

// Rebuilds the rotation from the heading alone, which removes roll. The pointer is to mLookQuat,
// so the next call overwrites what an earlier caller was given.
ZeQuaternion* uEm10::getQuatPtr() {
  ZeMatrix rotation = ZeMatrix::identity();
  rotationRowsOfQuat(mQuat, rotation);
  const ZeVector3 up(0, 1, 0);
  const ZeVector3 forward(rotation.m[2].x, rotation.m[2].y, rotation.m[2].z);
  // For a heading of (0, 0, 1) this gives (1, 0, 0), and the later cross product gives (0, 1, 0),
  // which is the identity rotation.
  ZeVector3 right = up.cross(forward);
  const f32 length = right.length();
  // Facing straight up or down the heading is lost: the unit's own rotation.
  if (!(length > 1.0e-6f)) {
    // The negated comparison also brings a NaN length here, which a plain "less than" test would
    // let through to the division.
    mLookQuat = mQuat;
    return &mLookQuat;
  }
  right = right * (1.0f / length);
  const ZeVector3 lifted = forward.cross(right);
  ZeMatrix look = ZeMatrix::identity();
  look.m[0] = ZeVector4(right.x, right.y, right.z, 0);
  look.m[1] = ZeVector4(lifted.x, lifted.y, lifted.z, 0);
  look.m[2] = ZeVector4(forward.x, forward.y, forward.z, 0);
  mLookQuat = quatOfRotationRows(look);
  return &mLookQuat;
}

cFSMOrder* uEm10::createFsmOrder() { return new cFSMOrderEm10(this); }

bool uEm10::isWeaponHoldingAction(s32 action) {
  constexpr s32 kDamageFirst = 108, kGrabLast = 156;  // damage 108-138, deaths 139-150, grabs 151-156
  // Action 107 and action 157 count as holding; 108 and 156 do not.
  return action < kDamageFirst || action > kGrabLast;
}

void uEm10::updateWeaponReady() {
  if (uEmIntel* intel = getIntel())
    intel->mbWeaponReady = mpWeapon.get() && isWeaponHoldingAction(mActionNo) ? 1 : 0;
}

bool uEm10::landsOnPlainGround() const { return meetsGroundWithout(kAttrSoftGround); }

bool uEm10::meetsGroundWithout(u32 attrBits) const {
  const ZeVector3 from = mPrevPos + ZeVector3(0, 10, 0);
  const ZeVector3 to = mPos - ZeVector3(0, 10, 0);
  // The two ends coincide when the unit rose exactly 20 since the previous position, for example
  // from y 0 to y 20, where both are at y 10. Such a line has no length to test.
  if (from.x == to.x && from.y == to.y && from.z == to.z) return false;
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!stage->checkLine(ZeSegment(from, to), &point, &plane, &polygon, kStageKind, kStageMask, 0)) return false;
  // One matching attribute bit on the polygon that was hit is enough for false, the same answer as
  // hitting nothing.
  return !(polygon.mWord[sNoxCollision::HitPolygon::kAttr0] & attrBits);
}

bool uEm10::fixLandingPos(f32 yaw, const ZeVector3& pos, ZeVector3* out, u32 mask) {
  constexpr f32 kRise = 12.0f, kReach = 70.0f;
  constexpr u32 kGroundKind = 1;
  // Offsets for the four tries in order, +z, -z, -x and +x, each 70 long and level at 12 above the
  // base. They are passed on together with the yaw.
  static const ZeVector3 kEnds[4] = {
      {0, kRise, kReach}, {0, kRise, -kReach}, {-kReach, kRise, 0}, {kReach, kRise, 0}};
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage || !out) return false;
  const ZeVector3 start(0, kRise, 0);
  for (const ZeVector3& end : kEnds) {
    ZePlane plane(ZeVector3(0, 1, 0), 0.0f);
    sNoxCollision::HitPolygon polygon;
    // The first check that returns false ends the search with success, and out stays as that call
    // left it. If all four return true, the result is false.
    if (!stage->checkLineRotYOrNearest(start, end, pos, yaw, out, &plane, &polygon, kGroundKind, mask, 0, 0.0f))
      return true;
  }
  return false;
}

bool uEm10::canPrompt(cUnit* asking, uEnemy* enemy) {
  uPlayer* player = asking ? asking->castTo<uPlayer>() : nullptr;
  if (!player || !enemy) return false;
  const ZeVector3 up(0, 30, 0);
  const ZeVector3 a = player->mPos + up, b = enemy->mPos + up;
  // A missing stage or object manager counts as a clear view; only an actual hit between the two
  // points, each 30 above its unit, refuses the prompt.
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 point;
    ZePlane plane;
    sNoxCollision::HitPolygon polygon;
    if (stage->checkLine(ZeSegment(a, b), &point, &plane, &polygon, kStageKind, kStageMask, 0)) return false;
  }
  if (sObjModel* objects = sObjModel::get(); objects && objects->checkLine(a, b, 0.0f, nullptr, 0)) return false;
  return enemy->mLife > 0 && !player->isDead();
}

// ---- Carried units follow the unit

void uEm10::setMoveEnable(bool on) {
  uEnemy::setMoveEnable(on);
  // The parasite head is cast to uPawn because the braced list needs one element type. Empty
  // references are skipped.
  for (uPawn* unit : {mpWeapon.get(), mpOffhandItem.get(), mpSubWeapon.get(), mpHeadStump.get(),
                      static_cast<uPawn*>(mpSkarnUnit.get()), mpChildModel.get()})
    if (unit) unit->setMoveEnable(on);
}

void uEm10::setDrawEnable(bool on) {
  uEnemy::setDrawEnable(on);
  if (uPawn* weapon = mpWeapon.get()) {
    weapon->setDrawEnable(on);
    // The laser is switched only while a weapon is held; otherwise it keeps its state.
    if (uLaserSight* laser = mpLaserSight.get()) laser->setDraw(on);
  }
  for (uPawn* unit : {mpOffhandItem.get(), mpSubWeapon.get(), mpHeadStump.get(),
                      static_cast<uPawn*>(mpSkarnUnit.get()), mpChildModel.get()})
    if (unit) unit->setDrawEnable(on);
}

void uEm10::clearHitFlag() {
  uEnemy::clearHitFlag();
  // The head is asked for through getSkarnHead, so one the manager reports as inactive is skipped,
  // unlike in the draw and move switches.
  if (uEnemy* head = getSkarnHead()) head->clearHitFlag();
  for (uPawn* unit : {mpWeapon.get(), mpOffhandItem.get(), mpSubWeapon.get()})
    if (unit) unit->clearHitFlag();
}

void uEm10::applyMove() {
  // The position has to be read before the base class moves the unit. If it goes from x 10 to x
  // 13, the listed units are shifted by 3 in x.
  const ZeVector3 before = mPos;
  uEnemy::applyMove();
  const ZeVector3 delta = mPos - before;
  for (uPawn* unit : {mpWeapon.get(), mpOffhandItem.get(), mpSubWeapon.get(), mpChildModel.get()})
    if (unit) unit->shiftModel(delta);
}

// ---- Ground effects and the event cancel

bool uEm10::spawnGroundEffect(const u32 (&key)[4]) {
  // The ground along the unit's vertical move line: from 50 above it to 200 below.
  sNoxCollision* stage = sNoxCollision::get();
  sNoxEffect* effects = sNoxEffect::get();
  if (!stage || !effects) return false;
  const ZeSegment line(mPos + ZeVector3(0, sNoxCollision::kLineAbove, 0), mPos - ZeVector3(0, sNoxCollision::kLineBelow, 0));
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  // With no ground inside that span nothing is spawned and the caller gets false.
  if (!stage->checkLine(line, &point, &plane, &polygon, kStageKind, kStageMask, 0)) return false;
  sNoxEffect::EffectKey k;
  for (u32 i = 0; i < 4; ++i) k.mWord[i] = key[i];
  effects->spawnById(k, point, ZeVector3(0, 0, 0), u8(kGroundEffectKind), sNoxEffect::SpawnParam());
  return true;
}

void uEm10::spawnBodyDropEffects() {
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey k;
    k.mWord[0] = 3, k.mWord[1] = 0, k.mWord[2] = 16, k.mWord[3] = 31;
    effects->spawnOnUnit(k, this);
  }
  // The result is ignored: a body too high above the ground shows only the effect on the unit.
  spawnGroundEffect({3, 0, 16, 35});
}

void uEm10::cancelAction() {
  // Any other running action is left untouched.
  if (mActionNo == kEventAction) requestAction(0, 1, nullptr, -1, 0);
}
