// The explosive objects: set-up, the refusals of their damage, the generic
// wait and explosion, the broken piece, the navigation block, the venting
// tank and the burning object.
#include "game/object/uOmExplosive.h"

#include "core/math/ZeMatrix.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomOBB.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs objects that wait for a hit, explode or burn, and then vanish or leave a wreck. An
// onDamage() that accepts a hit records the attacker and requests the next action once the life is
// gone; the action classes then advance through mStep[0] and arm attack nodes in mHit. The shared
// wait and explode actions branch on the variant number, while the venting tank and the burning
// object bring their own actions and onDamage(). Effects, sounds and navigation changes are made
// by the actions, so whatever one of them starts has to be ended by it or by a later one.
ZE_DTI_DEFINE_NOINSTANCE(uOmExplosive, uOmHavok, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_cActWait, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOmExplosive_cActExplode, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08c8_cActWait2, uOmExplosive_cActWait, 0, 0)
ZE_DTI_DEFINE(uOm0933_cActWait, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0933_cActFall, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0933_cActExplode, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0934_cActWait, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0934_cActBurning, uOmExplosive_cActBase, 0, 0)
ZE_DTI_DEFINE(uOm0934_cActBurnt, uOmExplosive_cActBase, 0, 0)

namespace {

const uPawn::ActionRow kFamilyRows[2] = {{&uOmExplosive_cActWait::DTI, 0}, {&uOmExplosive_cActExplode::DTI, 0}};
const uPawn::ActionRow k08c8Rows[2] = {{&uOm08c8_cActWait2::DTI, 0}, {&uOmExplosive_cActExplode::DTI, 0}};
// The explode class is listed twice, differing only in the last number. Its code tests mArg: 0
// burns for a time, anything else begins already burnt out.
const uPawn::ActionRow k0933Rows[4] = {{&uOm0933_cActWait::DTI, 0},
                                       {&uOm0933_cActExplode::DTI, 0},
                                       {&uOm0933_cActFall::DTI, 0},
                                       {&uOm0933_cActExplode::DTI, 1}};
const uPawn::ActionRow k0934Rows[3] = {
    {&uOm0934_cActWait::DTI, 0}, {&uOm0934_cActBurning::DTI, 0}, {&uOm0934_cActBurnt::DTI, 0}};

// Weapon ids no explosive takes (334 with its own rule).
constexpr u32 kRefusedWeapons[] = {263, 264, 310, 316, 317, 318, 366};
constexpr u32 kWeaponHeavy = 334;
constexpr u32 kKindWeapon = 7;
constexpr u32 kNoPlacementSet = 8;  // the mode word that starts the object destroyed
constexpr u32 kModeNodeFlags = 9;    // the mode word whose blast nodes carry kNodeFlagMode9

// Without sFps the answer is 0, so every timer fed from it stands still instead of running out.
f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

sNoxEffect::EffectKey effectKey(u32 a, u32 b, u32 c, u32 d) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = a;
  key.mWord[1] = b;
  key.mWord[2] = c;
  key.mWord[3] = d;
  return key;
}

// Answers -1 when there is no effect system, the same value endEffect() reads as nothing to end.
s32 spawnKey(uOmExplosive& unit, u32 a, u32 b, u32 c, u32 d) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->spawnOnUnit(effectKey(a, b, c, d), &unit) : -1;
}

// The handle becomes -1 even when nothing could be ended, so calling this again for the same
// handle does nothing.
void endEffect(s32& handle) {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && handle >= 0) effects->endOwnerEffect(handle);
  handle = -1;
}

void setJointScale(uOmExplosive& unit, s32 joint, f32 s) {
  if (uModel::Joint* j = unit.getJoint(joint)) j->mScale = ZeVector3(s, s, s);
}

// Null when there is no AI system or it has no finder; callers must test the result.
cAIPathFinding* navFinder() {
  sAI* ai = sAI::get();
  return ai ? ai->findPathFinding(nullptr) : nullptr;
}

// These variants get their node radii from kBlastRadius in init() instead of keeping the loaded
// ones.
bool isVariantWithRadii(u32 v) { return v == 1 || v == 2 || v == 9 || v == 255; }

}  // namespace

// ---- The family

uOmExplosive::~uOmExplosive() { clearActions(); }

void uOmExplosive::preDelete() { clearActions(); }

const uPawn::ActionRow* uOmExplosive::getActionTable() { return kFamilyRows; }

// The top byte of `kind` must be 7 for a weapon, and bits 8 to 23 hold its id: 0x07014E00 gives
// 0x014E, which is 334. That id is refused only without kFlagHeavyShot, so a caller that passes
// the flag itself switches this rule off. Kinds other than weapons are not refused here.
bool uOmExplosive::isRefusedWeapon(u32 kind, u32 hitFlags) {
  if (kind >> 24 != kKindWeapon) return false;
  const u32 id = (kind >> 8) & 0xFFFFu;
  for (u32 refused : kRefusedWeapons)
    if (id == refused) return true;
  return id == kWeaponHeavy && !(hitFlags & kFlagHeavyShot);
}

// A record whose Flag is zero counts as no hit, so callers need only one null test.
const DmgInfo* uOmExplosive::freshHit() const {
  const DmgInfo* record = mHit.getDmgInfo();
  return record && record->Flag ? record : nullptr;
}

// The base set-up comes first, then the wait action is requested, and only at the end is an object
// that was already used turned into its destroyed form.
void uOmExplosive::init() {
  startObject();
  mObjAdj.setAllSkip(false);
  for (u32 i = 0; i < mObjAdj.getNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mType = cObjAdjTree::Node::kTypeFixed;
  requestAction(kActWait, kNetFlagLocal);
  // onDamage() explodes the object once mLife is below 1, so losing this single point is enough.
  mLife = mLifeMax = 1;
  applyStoredPose();
  const u32 variant = getVariant();
  if (variant == 9) {
    mMotion[0].mAttr = 0x40;  // joint scale animated: the broken part starts hidden
    // Joint 2 is the broken part and joint 1 the whole one; the explosion swaps their scales.
    setJointScale(*this, 2, 0.0f);
  }
  // The shape and the node's own mRadius are written together, because both hold the radius and
  // must agree.
  if (isVariantWithRadii(variant))
    for (u32 n = 0; n < kBlastNodeNum; ++n)
      if (cHit::Node* node = mHit.getNode(n)) {
        node->setShapeFromPoints(kBlastRadius[n], nullptr, nullptr);
        node->mRadius = kBlastRadius[n];
        if (cAtkParam* block = node->getAtkParam()) block->mHitNum = 0;
      }
  // For an object that starts destroyed, variants 3, 10 and 11 stay as they were set up, 5, 6 and
  // 9 take their broken state, and the rest are removed. Variant 2, for example, passes both tests
  // and reaches kill().
  if (mbUsed || mSetArg == s32(kNoPlacementSet)) {
    if (variant == 3 || variant == 10 || variant == 11) return;
    if (variant == 5 || variant == 6 || variant == 9)
      setBrokenState();
    else
      kill();
  }
}

// True means the hit was taken, even if life remains and no action follows. The refusals all come
// before damage(), so a refused hit costs no life and starts no new invulnerable time.
bool uOmExplosive::onDamage() {
  if (mMutekiTimer > 0.0f) return false;
  const DmgInfo* record = freshHit();
  if (!record) return false;
  // Hits with kFlagNoTrip count for variant 4 alone.
  if ((record->Attribute1 & kFlagNoTrip) && getVariant() != 4) return false;
  if (isRefusedWeapon(record->mAttackerKindId, record->Attribute1)) return false;
  // An explosion under way must not be requested again by a hit that arrives during it.
  if (mActionNo == kActExplode) return false;
  damage(record->DmgPoint, record->MutekiTimer);
  if (mLife >= 1) return true;
  mKillerSlot = recordAttacker(record);
  requestAction(kActExplode, kNetFlagLocal);
  return true;
}

// A negative pose joint means the object has none. A stored position of exactly zero counts as
// unset and is replaced by mPos, which makes the offset zero. The joint gets the difference, not
// the world position: with mPos (100, 0, 50) and a stored (110, 0, 50) it moves by (10, 0, 0).
void uOmExplosive::applyStoredPose() {
  const s32 joint = getPoseJoint();
  if (joint < 0) return;
  uModel::Joint* j = getJoint(joint);
  if (!j) return;
  if (mStoredPos == ZeVector3(0, 0, 0)) mStoredPos = mPos;
  ZeMatrix m;
  ZeMatrix::makeEulerRotation(m, mStoredAngle, mStoredPos - mPos);
  j->setLocalMat(m);
}

// Either output may be null when the caller wants only the other one. The angles are the object's
// own; the offset does not change them.
void uOmExplosive::localToWorld(ZeVector3* out, ZeVector3* angles, const ZeVector3& offset) const {
  const ZeVector3 a = getAngle();
  if (angles) *angles = a;
  if (out) cSub::transformPoint(*out, offset, mPos, a);
}

// The entry comes before the value here, the reverse of enableAttackNode(), so mind the order when
// replacing one call by the other.
void uOmExplosive::armNode(u32 n, s32 entry, u32 value) { mHit.enableAttackNode(n, true, value, entry); }

// The overlap check needs a sphere of positive radius on kBlastNode; the negated comparison also
// turns away a radius that is not a number. The sphere is centred on mPos, not on the node.
void uOmExplosive::queueBlast() {
  const cHit::Node* node = mHit.getNode(kBlastNode);
  if (!node || node->mShape != cNoxTree::kShapeSphere || !(node->getRadius() > 0.0f)) return;
  if (sNoxHavok* physics = sNoxHavok::get()) physics->checkSphereOverlap(mPos, node->getRadius(), this);
}

// Writes cost 0 into the box of the first shape of node 0 while on, and cost 1 when lifted. If the
// finder, the node or an OBB shape is missing it answers false before touching the costs or the
// remembered box.
bool uOmExplosive::setNavBlock(bool on) {
  cAIPathFinding* finder = navFinder();
  if (!finder) return false;
  const cObjAdj::Node* node = mObjAdj.getNode(0);
  if (!node || !node->mEntry || node->getShapeNum() == 0) return false;
  ZeGeometry* geometry = node->getShape(0);
  const ZeGeomOBB* obb = geometry ? geometry->castTo<ZeGeomOBB>() : nullptr;
  if (!obb) return false;
  ZeOBB box = obb->mOBB;
  box.m.m[3].y -= uOm08c8::kNavBoxDrop;
  // The box remembered from the last call is released, not the one just computed, since the object
  // may have moved in between and its old place would otherwise stay blocked.
  if (mbNavBoxSet) finder->setCostInObb(mNavBox, 1, nullptr);
  mbNavBoxSet = 0;
  if (on) {
    finder->setCostInObb(box, 0, nullptr);
    mNavBox = box;
    mbNavBoxSet = 1;
  }
  return true;
}

// Null when the action has no owner or the owner is of another class; the actions then do nothing.
uOmExplosive* uOmExplosive_cActBase::getExplosive() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmExplosive>() : nullptr;
}

// Also puts back what an earlier explosion changed: the skipped adjustment nodes and mbExploded.
void uOmExplosive_cActWait::start() {
  for (u8& b : mStep) b = 0;
  uOmExplosive* object = getExplosive();
  if (!object) return;
  // A variant 9 that was already used keeps its nodes skipped and stays suspended, matching
  // uOm0957::setBrokenState(). Passing plain false would bring the nodes back for the broken
  // piece.
  const bool keptBroken = object->getVariant() == 9 && object->mbUsed;
  object->mObjAdj.setAllSkip(keptBroken);
  object->mbSuspend = keptBroken ? 1 : 0;
  object->mHavok.setMotionType(cHavok::kMotionFixed);
  object->mHavok.placeBodiesAtModel(object, 0);
  object->returnSharedToHost();
  object->mbExploded = 0;
}

// Only variant 4 does more than take damage here: its two trip nodes are armed every frame, and a
// living, active pawn touching them sets it off.
void uOmExplosive_cActWait::move() {
  uOmExplosive* object = getExplosive();
  if (!object) return;
  if (object->getVariant() == 4) {
    object->armNode(uOmExplosive::kTripNode[0], uOmExplosive::kBlastEntry[0], uOmExplosive::kBlastValue[0]);
    object->armNode(uOmExplosive::kTripNode[1], uOmExplosive::kBlastEntry[1], uOmExplosive::kBlastValue[1]);
    if (cHit::Node* node = object->mHit.getNode(uOmExplosive::kTripNode[0]))
      node->mFlagByte = u8(node->mFlagByte | uOmExplosive::kTripNodeFlag);
    uPawn* contact = object->mHit.getVictim() ? object->mHit.getVictim()->castTo<uPawn>() : nullptr;
    if (contact && contact->getState() == cUnit::kStateActive && contact->mLife > 0) {
      uPlayer* player = contact->castTo<uPlayer>();
      // A player is spared only with kStatusNoTrip set and kStatusNoTripClear not set; with both
      // set the charge trips. Pawns that are not players are not spared.
      const bool spared = player && (player->mStatus & uOmExplosive::kStatusNoTrip) &&
                          !(player->mStatus & uOmExplosive::kStatusNoTripClear);
      if (!spared) {
        object->setLife(0);
        object->sendDestroyed();
      }
    }
    // Tested after the contact, so a charge just tripped asks for its explosion in the same frame,
    // as does one whose life ran out another way.
    if (object->mLife <= 0) object->requestAction(uOmExplosive::kActExplode, 0);
  }
  object->updateDamage();
}

// The block is renewed every frame, after the normal wait, so that it follows an object that
// moves; setNavBlock() frees the old box each time.
void uOm08c8_cActWait2::move() {
  uOmExplosive_cActWait::move();
  if (uOmExplosive* object = getExplosive()) object->setNavBlock(true);
}

// Leaving the wait action must lift the block, or the path would stay closed after the object is
// gone.
void uOm08c8_cActWait2::end() {
  if (uOmExplosive* object = getExplosive()) object->setNavBlock(false);
}

// mStep[0] climbs by one a call from 0 to 3: the full blast, a frame that leaves it alone, the
// lowered blast, then the aftermath. Step 3 repeats until the object is killed; variant 9 goes on
// to 4, where nothing more happens, and variant 10 stays in 3.
void uOmExplosive_cActExplode::move() {
  uOmExplosive* object = getExplosive();
  if (!object) return;
  const u32 variant = object->getVariant();
  switch (mStep[0]) {
    case 0: {
      // With mArg 0 all blast nodes are armed from the tables; otherwise only nodes 1 and 3 are.
      if (mArg == 0) {
        for (u32 n = 0; n < uOmExplosive::kBlastNodeNum; ++n) {
          object->armNode(n, uOmExplosive::kBlastEntry[n], uOmExplosive::kBlastValue[n]);
          if (object->mSetArg == s32(kModeNodeFlags))
            if (cHit::Node* node = object->mHit.getNode(n)) node->mAttr1 |= uOmExplosive::kNodeFlagMode9;
        }
        // Has to follow the arming loop, which hands every node its table value and would replace
        // this one.
        if (variant == 2 && enemyshared::stageNo() == uOmExplosive::kStageHeavyBlast)
          for (u32 n : {1u, 3u})
            if (cHit::Node* node = object->mHit.getNode(n)) node->setAtkPoint(uOmExplosive::kHeavyContactValue);
      } else {
        for (u32 n : {1u, 3u}) object->armNode(n, uOmExplosive::kBlastEntry[n], uOmExplosive::kBlastValue[n]);
      }
      object->queueBlast();
      if (sNoxEffect* effects = sNoxEffect::get()) {
        // Variants 3 and 11 place their effects at joint 0, 4 and 10 use fixed effect keys, and
        // the others take the common effects at the object's position.
        if (variant == 3 || variant == 11) {
          ZeVector3 at;
          object->getJointPos(&at, 0, 0.0f);
          effects->spawnUnitCommonEffects(object, at, ZeVector3(0, 1, 0), nullptr);
        } else if (variant == 4) {
          spawnKey(*object, 4, 0, 23, 0);
          object->killEffects();
        } else if (variant == 10) {
          spawnKey(*object, 4, 8, 200, 0);
        } else {
          effects->spawnUnitCommonEffects(object, object->mPos, ZeVector3(0, 1, 0), nullptr);
        }
      }
      object->playSeAt(uOmExplosive::kSeBlast, object->mPos);
      // mTimer has two meanings from here on: for variant 9 the delay of a sound, for the others
      // the time until kill(). Variant 10 sets none because step 3 never counts for it. The parts
      // are only hidden, as the object must live on while its nodes still carry the blast.
      if (variant == 9) {
        setJointScale(*object, 1, 0.0f);
        setJointScale(*object, 2, 1.0f);
        object->setDraw(true);
        mTimer = uOmExplosive::kBrokenSoundSeconds;
      } else {
        object->setAllPartsDisp(false);
        if (variant != 10) mTimer = uOmExplosive::kWreckSeconds;
      }
      object->mObjAdj.setAllSkip(true);
      object->mbExploded = 1;
      mStep[0] = 1;
      break;
    }
    case 1:
      mStep[0] = 2;  // one frame of the full blast
      break;
    case 2:
      // The same entry with a new value replaces the full strength of the blast node.
      object->armNode(uOmExplosive::kBlastNode, uOmExplosive::kBlastEntry[uOmExplosive::kBlastNode],
                      uOmExplosive::kBlastLateValue);
      mStep[0] = 3;
      break;
    case 3:
      object->mHit.mDamageEnable = false;
      if (variant == 9) {
        // The timer is tested before it is lowered, the other way round from the branch below.
        // With 0.05 s left and frames of 1/30 s, the sound comes on the third pass, whereas a
        // wreck would be removed on the second.
        if (mTimer <= 0.0f) {
          object->playSeAt(uOmExplosive::kSeBrokenStays, object->mPos);
          mStep[0] = 4;  // the broken piece stays
        }
        mTimer -= frameSeconds();
      } else if (variant != 10) {
        mTimer -= frameSeconds();
        if (mTimer <= 0.0f) object->kill();
      }
      break;
    default:
      break;
  }
}

// ---- The per-id classes

void uOm0017::init() {
  // Runs after the common set-up and clears only the low byte; the higher bits of the cull level
  // are kept.
  uOmExplosive::init();
  mRenderInfo.mVFCullLevel &= ~0xFFu;
}

// Ends in the same look as the explosion of variant 9, but with no blast, effect or sound, for an
// object that was broken before it was set up.
void uOm0957::setBrokenState() {
  setJointScale(*this, 1, 0.0f);
  setJointScale(*this, 2, 1.0f);
  setDraw(true);
  mObjAdj.setAllSkip(true);
  mbSuspend = 1;
}

// Differs from the family's table only in the wait row, which adds the navigation block.
const uPawn::ActionRow* uOm08c8::getActionTable() { return k08c8Rows; }

// ---- The venting tank

uOm0933::~uOm0933() { stopEffect(); }

// Called from several actions and from the destructor; the handle is -1 after the first call, so
// repeats have no effect.
void uOm0933::stopEffect() { endEffect(mEffect); }

const uPawn::ActionRow* uOm0933::getActionTable() { return k0933Rows; }

// The points of the hit do not matter: one accepted hit empties the life. Passing kFlagHeavyShot
// lets weapon 334 through whatever the record says. Hits during the fall are refused so that it
// can finish; an intact tank falls first, and in any other state the explosion is requested
// directly.
bool uOm0933::onDamage() {
  const DmgInfo* record = freshHit();
  if (!record || isRefusedWeapon(record->mAttackerKindId, kFlagHeavyShot) || mActionNo == kActFall) return false;
  setLife(0);
  mKillerSlot = recordAttacker(record);
  requestAction(mState == kIntact ? kActFall : kActExplode, kNetFlagLocal);
  return true;
}

// mState must return to kIntact here, since onDamage() uses it to choose between falling and
// exploding.
void uOm0933_cActWait::start() {
  for (u8& b : mStep) b = 0;
  uOm0933* tank = getOwner() ? getOwner()->castTo<uOm0933>() : nullptr;
  if (!tank) return;
  tank->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0);
  tank->mState = uOm0933::kIntact;
  tank->returnSharedToHost();
  tank->mbExploded = 0;
  mTimer = uOm0933::kVentSeconds;
}

// Alternates between counting down in step 0 and playing the vent motion in step 1. The timer
// restarts only when the motion has ended, so one round lasts kVentSeconds plus the length of the
// motion.
void uOm0933_cActWait::move() {
  uOm0933* tank = getOwner() ? getOwner()->castTo<uOm0933>() : nullptr;
  if (!tank) return;
  if (mStep[0] == 0) {
    mTimer -= frameSeconds();
    if (mTimer <= 0.0f) {
      tank->setMotion(0, 1, 0.0f, 0.0f, 1.0f, 4);
      spawnKey(*tank, 4, 9, 51, 0);
      tank->playSeAt(0, tank->mPos);
      mStep[0] = 1;
    }
  } else if (tank->isMotionStop()) {
    tank->setMotion(0, 0, 0.0f, 0.0f, 1.0f, 0);
    mTimer = uOm0933::kVentSeconds;
    mStep[0] = 0;
  }
  tank->updateDamage();
}

// The sound timer starts at zero but counts only after the sequence mark in move(), so the first
// hiss comes kHissSeconds after that mark.
void uOm0933_cActFall::start() {
  for (u8& b : mStep) b = 0;
  uOm0933* tank = getOwner() ? getOwner()->castTo<uOm0933>() : nullptr;
  if (!tank) return;
  tank->setMotion(0, 2, 0.0f, 0.0f, 1.0f, 4);
  tank->mState = uOm0933::kFalling;
  tank->stopEffect();
  spawnKey(*tank, 4, 9, 51, 3);
  tank->returnSharedToHost();
  tank->mSoundTimer = 0.0f;
}

void uOm0933_cActFall::move() {
  uOm0933* tank = getOwner() ? getOwner()->castTo<uOm0933>() : nullptr;
  if (!tank) return;
  tank->armNode(1, 0x1E000F, 63);
  // Bit 0 of the motion's sequence word marks the moment; mStep[0] makes sure it is acted on once
  // even if the bit stays set. The handle is kept in mEffect so the explosion can carry the same
  // effect on.
  if (!mStep[0] && (tank->mMotion[0].mSequence[0] & 1)) {
    mStep[0] = 1;
    tank->armNode(5, 0x1E001A, 63);
    spawnKey(*tank, 4, 9, 51, 1);
    tank->mEffect = spawnKey(*tank, 4, 9, 51, 2);
    tank->playSeAt(2, tank->mPos);
  } else if (mStep[0]) {
    tank->mSoundTimer += frameSeconds();
    if (tank->mSoundTimer > uOm0933::kHissSeconds) {
      tank->playSeAt(1, tank->mPos);
      tank->mSoundTimer = 0.0f;
    }
  }
  // The explosion follows the end of the motion, not a timer, so a longer fall motion delays it by
  // itself.
  if (tank->isMotionStop()) {
    tank->requestAction(uOm0933::kActExplode, uPawn::kNetFlagLocal);
    tank->clearPlayerBits();
    tank->returnSharedToHost();
  }
  tank->updateDamage();
}

// Reached after a fall or directly from a hit, so it must set up everything the fall would have
// left behind.
void uOm0933_cActExplode::start() {
  for (u8& b : mStep) b = 0;
  mTimer = 0.0f;
  mbFinished = 0;
  mFrames = 0;
  uOm0933* tank = getOwner() ? getOwner()->castTo<uOm0933>() : nullptr;
  if (!tank) return;
  // Read before setMotion() replaces the motion. After a fall this is the end of motion 2 itself,
  // so the tank keeps its final pose instead of falling again.
  const f32 last = tank->mMotion[0].mFrameMax;
  tank->setMotion(0, 2, 0.0f, last, 1.0f, 4);
  tank->mState = uOm0933::kExploded;
  if (mArg == 0) {
    // A handle of 0 or more means the fall already started the effect, node 5 and the sound;
    // starting them again would double them and lose the first handle.
    if (tank->mEffect < 0) {
      tank->armNode(5, 0x1E001A, 63);
      tank->mEffect = spawnKey(*tank, 4, 9, 51, 2);
      tank->playSeAt(2, tank->mPos);
    }
  } else {
    tank->stopEffect();
    mbFinished = 1;
  }
  if (navFinder()) {
    // The matrix is refreshed first, so that the costs are laid where the tank is now.
    tank->updateWorldMatrix();
    tank->setNavCostByAdj(0, 0, -uOm0933::kNavDrop);
  }
  tank->mbExploded = 1;
}

// Burning lasts kBurnSeconds; the frame that passes the limit only sets mbFinished, and the effect
// ends on the next one. After that node 0 is no longer armed and the hiss stops.
void uOm0933_cActExplode::move() {
  uOm0933* tank = getOwner() ? getOwner()->castTo<uOm0933>() : nullptr;
  if (!tank) return;
  if (mbFinished) {
    tank->stopEffect();
  } else {
    mTimer += frameSeconds();
    if (mTimer > uOm0933::kBurnSeconds) mbFinished = 1;
    tank->mSoundTimer += frameSeconds();
    if (tank->mSoundTimer > uOm0933::kHissSeconds) {
      tank->playSeAt(1, tank->mPos);
      tank->mSoundTimer = 0.0f;
    }
    // The count is compared before it is raised: the first call sees 0 and skips the node, and
    // from the second on it is armed each frame.
    if (mFrames++ > 0) tank->armNode(0, 0x1E000E, 63);
  }
  tank->updateDamage();
}

// ---- The burning object

uOm0934::~uOm0934() { stopEffect(); }

void uOm0934::stopEffect() { endEffect(mEffect); }

const uPawn::ActionRow* uOm0934::getActionTable() { return k0934Rows; }

// Damage is handled here for all actions, ahead of their step, which is why the actions of this
// class do not call updateDamage() themselves.
void uOm0934::stepActionHook() {
  updateDamage();
  stepAction();
}

// Taken only while waiting, so a burning or burnt object cannot be lit again. Kinds other than
// weapons light it too, unless they carry kFlagNoTrip.
bool uOm0934::onDamage() {
  const DmgInfo* record = freshHit();
  if (!record || (record->Attribute1 & kFlagNoTrip) || mActionNo != kActWait) return false;
  const u32 kind = record->mAttackerKindId;
  const u32 id = (kind >> 8) & 0xFFFFu;
  // Fire and heavy rounds (263, 334) set it burning; the rest of the list does not.
  if (kind >> 24 == kKindWeapon && id != 263 && id != kWeaponHeavy && isRefusedWeapon(kind, kFlagHeavyShot))
    return false;
  setLife(0);
  mKillerSlot = recordAttacker(record);
  requestAction(kActBurning, kNetFlagLocal);
  return true;
}

// Falls in a straight line from 1.0 at kBurnStartFrames to 0.4 at kBurnFrames, so halfway gives
// 0.7. Nothing is clamped; the caller asks only for times between the two.
f32 uOm0934::burnColourAt(f32 frames) {
  return 1.0f - (frames - kBurnStartFrames) / (kBurnFrames - kBurnStartFrames) * 0.6f;
}

// Covers nodes 5 to 9, the same ones the burning action arms. Each call with true needs a later
// one with false, or the bit stays in the navigation data.
void uOm0934::markBurnNav(bool set) {
  for (u32 n = 5; n <= 9; ++n) setNavAttrByAdj(n, 0, kNavBurnBit, set, -kNavDrop, ZeVector3(1, 1, 1));
}

// Restores the full colour and restarts the idle effect, ending any earlier one first so its
// handle is not lost.
void uOm0934_cActWait::start() {
  for (u8& b : mStep) b = 0;
  uOm0934* object = getOwner() ? getOwner()->castTo<uOm0934>() : nullptr;
  if (!object) return;
  mTimer = 5.0f;
  object->stopEffect();
  object->mEffect = spawnKey(*object, 4, 9, 52, 1);
  object->setBaseMapFactor(ZeVector3(1, 1, 1));
  object->mbExploded = 0;
}

void uOm0934_cActWait::move() {}

// The idle effect is ended and the navigation mark set at once, before the attack nodes become
// active in step 1.
void uOm0934_cActBurning::start() {
  for (u8& b : mStep) b = 0;
  mTime = 0.0f;
  mbSoundPlayed = 0;
  uOm0934* object = getOwner() ? getOwner()->castTo<uOm0934>() : nullptr;
  if (!object) return;
  spawnKey(*object, 4, 9, 52, 0);
  object->playSeAt(uOmExplosive::kSeBlast, object->mPos);
  object->markBurnNav(true);
  object->stopEffect();
}

void uOm0934_cActBurning::move() {
  uOm0934* object = getOwner() ? getOwner()->castTo<uOm0934>() : nullptr;
  if (!object) return;
  // mTime counts frames, not seconds as the tank's timers do, and is compared with limits given in
  // frames.
  mTime += object->getDeltaTime();
  // Stands outside the switch, so the sound depends on the time alone and not on the step reached.
  if (!mbSoundPlayed && mTime >= uOm0934::kBurnSoundFrame) {
    mbSoundPlayed = 1;
    object->playSeAt(uOmExplosive::kSeBrokenStays, object->mPos);
  }
  switch (mStep[0]) {
    case 0:
      if (mTime >= uOm0934::kBurnStartFrames) {
        object->mbExploded = 1;
        mStep[0] = 1;
      }
      break;
    case 1: {
      // The nodes are switched off and the navigation mark removed before the next action is
      // requested. Step 2 has no case of its own, so nothing is armed again if move() still runs.
      if (mTime >= uOm0934::kBurnFrames) {
        for (u32 n = 5; n <= 9; ++n) object->mHit.enableAttackNode(n, false, 0, -1);
        object->markBurnNav(false);
        object->requestAction(uOm0934::kActBurnt, uPawn::kNetFlagLocal);
        mStep[0] = 2;
        break;
      }
      for (u32 n = 5; n <= 9; ++n) object->armNode(n, 0x1E0015, 0xFFFF09BFu);
      const f32 c = uOm0934::burnColourAt(mTime);
      object->setBaseMapFactor(ZeVector3(c, c, c));
      break;
    }
    default:
      break;
  }
}

void uOm0934_cActBurnt::start() {
  uOm0934* object = getOwner() ? getOwner()->castTo<uOm0934>() : nullptr;
  if (!object) return;
  // 0.4 is the value burnColourAt() reaches at its end, so the colour does not jump when this
  // action takes over.
  object->setBaseMapFactor(ZeVector3(0.4f, 0.4f, 0.4f));
  object->stopEffect();
}

// ---- Resource tables

namespace {

// The eight rows of the explosives without motions; `adj` false leaves
// rObjAdj out (the trip charge), `havok` false the collision row.
#define GW_EXPLOSIVE_ROWS(id, file, adj, havok)                                                    \
  constexpr uWork::ResourceRow kRows##id[] = {                                                     \
      {"pawn\\om\\om" #id "\\model\\om" file, &rModel::DTI},                                       \
      {nullptr, &rMotionList::DTI},                                                                \
      {"pawn\\om\\om" #id "\\soft\\om" #id, &rHit::DTI},                                           \
      {adj ? "pawn\\om\\om" #id "\\soft\\om" #id : nullptr, &rObjAdj::DTI},                        \
      {"sound\\se\\om\\se_om" #id, &rSoundRequest::DTI},                                           \
      {havok ? "pawn\\om\\om" #id "\\havok\\om" #id : nullptr, &rHkCollision::DTI},                \
      {nullptr, &rAdhesion::DTI},                                                                  \
      {"effect\\cef\\om\\om" #id, &rCommonEffect::DTI},                                            \
  };
// The file name is given apart from the id because its letter case can differ, as in om08ba and
// om08BA. A row left out keeps its place with a null path, so these tables all have eight rows; of
// them only 0886 names a collision file.
GW_EXPLOSIVE_ROWS(0886, "0886", true, true)
GW_EXPLOSIVE_ROWS(08ba, "08BA", true, false)
GW_EXPLOSIVE_ROWS(0017, "0017", false, false)
GW_EXPLOSIVE_ROWS(0934, "0934", true, false)
GW_EXPLOSIVE_ROWS(0957, "0957", true, false)
GW_EXPLOSIVE_ROWS(08c8, "08C8", true, false)
#undef GW_EXPLOSIVE_ROWS
constexpr uWork::ResourceRow kRows0933[] = {
    {"pawn\\om\\om0933\\model\\om0933", &rModel::DTI},
    {"pawn\\om\\om0933\\motion\\om0933", &rMotionList::DTI},
    {"pawn\\om\\om0933\\soft\\om0933", &rHit::DTI},
    {"pawn\\om\\om0933\\soft\\om0933", &rObjAdj::DTI},
    {"sound\\se\\om\\se_om0933", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om0933", &rSoundMotionSe::DTI},
    {nullptr, &rHkCollision::DTI},
    {nullptr, &rAdhesion::DTI},
    {"effect\\cef\\om\\om0933", &rCommonEffect::DTI},
};

}  // namespace

// `rows` must be the array itself: the count comes from its size, so it follows when rows are
// added, and a pointer would give a wrong number.
#define GW_EXPLOSIVE_DEFINE(name, rows, kind)                                          \
  ZE_DTI_DEFINE(name, uOmExplosive, 0, kind)                                           \
  const uWork::ResourceRow* name::getResourceTable() { return rows; }                  \
  u32 name::getResourceCount() { return u32(sizeof rows / sizeof rows[0]); }
GW_EXPLOSIVE_DEFINE(uOm0886, kRows0886, 0x06001802u)
GW_EXPLOSIVE_DEFINE(uOm0017, kRows0017, 0x06001804u)
GW_EXPLOSIVE_DEFINE(uOm0933, kRows0933, 0x06001805u)
GW_EXPLOSIVE_DEFINE(uOm0934, kRows0934, 0x06001806u)
GW_EXPLOSIVE_DEFINE(uOm08ba_Fix, kRows08ba, 0x06001808u)
GW_EXPLOSIVE_DEFINE(uOm0957, kRows0957, 0x06001809u)
GW_EXPLOSIVE_DEFINE(uOm08c8, kRows08c8, 0x0600180au)
#undef GW_EXPLOSIVE_DEFINE
