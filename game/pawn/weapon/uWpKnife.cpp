// The blade kind's record, defaults and set-up, and its strike step: the
// attack node follows the attack flag, the blade tip sweeps loose physics
// objects, and a contact leaves a wound effect on the struck enemy.
#include "game/pawn/weapon/uWpKnife.h"

#include "game/pawn/weapon/uWpMelee.h"

#include "game/enemy/uEm80.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/sNoxEffect.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpKnife, uWeapon, ZeDTI::kAbstract, 0)

namespace wp_melee {

constexpr u32 kAttackValue = 0xFFFF09F0u;
constexpr u32 kWallGroupMask = 0x3FFFFF00u, kWallAttrMask = 0x3FFFEF00u;
constexpr f32 kSweepRadius = 80.0f;  // cm: 0.8 in physics units
constexpr u32 kGuardBit = 0x10, kGuardAltBit = 0x10000, kGuardAltClear = 0x800;

u32 attackValueOf(const uPawn* holder) {
  return holder ? (kAttackValue & ~0xFu) | (holder->mHitSetGroup[0] & 0xFu) : kAttackValue;
}

bool isGuarding(cUnit* unit) {
  const uEm80* enemy = unit ? unit->castTo<uEm80>() : nullptr;
  if (!enemy) return false;
  const u32 state = enemy->mStateFlag;
  return (state & kGuardBit) || ((state & kGuardAltBit) && !(state & kGuardAltClear));
}

sNoxEffect::EffectKey weaponKey(const uWeapon* weapon, u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 5;
  key.mWord[2] = weapon->getItemId() & 0xFFu;
  key.mWord[3] = number;
  return key;
}

cAtkParam* contactOf(const cHit& set) {
  cHit::Node* node = set.getHittingNode();
  if (!node || (node->mType != cHit::Node::kTypeAttack && node->mType != cHit::Node::kTypeSensor)) return nullptr;
  return node->getAtkParam();
}

void sweep(uWeapon* weapon, const ZeVector3& at) {
  if (sNoxHavok* physics = sNoxHavok::get()) physics->checkSphereOverlap(at, kSweepRadius, weapon);
}

bool holdsOffHand(const uPawn* holder) {
  const uCharacter* character = holder ? const_cast<uPawn*>(holder)->castTo<uCharacter>() : nullptr;
  return character && character->mHandType == 1;
}

bool isSecondVariant(const uPawn* holder) {
  const uCharacter* character = holder ? const_cast<uPawn*>(holder)->castTo<uCharacter>() : nullptr;
  return character && character->mSex == 1;
}

}  // namespace wp_melee

uWpKnife::uWpKnife() { mHitEffectInterval = kHitEffectReload; }

uWpKnife::~uWpKnife() {
  if (mWoundEffect == 0) return;
  if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mWoundEffect);
}

void uWpKnife::init() {
  uWeapon::init();
  mRenderInfo.mPriorityBias = kDrawOrder;
}

void uWpKnife::endWoundEffect() {
  if (mWoundEffect == 0) return;
  if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mWoundEffect);
  mWoundEffect = 0;
}

ZeVector3 uWpKnife::getBladeTip() {
  const ZeMatrix& m = getJointMatrix(kJointBlade);
  const f32 reach = getItemId() == kShortBladeId ? kShortReach : kReach;
  const ZeVector3 p = ZeVector3(m[2][0], m[2][1], m[2][2]) * reach + ZeVector3(m[3][0], m[3][1], m[3][2]);
  const f32 w = m[2][3] * reach + m[3][3];
  return w != 0.0f ? p * (1.0f / w) : p;
}

void uWpKnife::moveActive() {
  if (!isDraw()) {
    endWoundEffect();
    return;
  }
  uWeapon::moveActive();
  if (!mbAttack) {
    mHit.enableAttackNode(0, false, 0, -1);
    mHit.enableAttackNode(1, false, 0, -1);
    return;
  }
  uPawn* holder = getHolder();
  const u32 node = mMotion[0].mMotionNo == kMotionBackhand ? 1 : 0;
  mHit.enableAttackNode(node, true, wp_melee::attackValueOf(holder), kHitParamEntry);

  const ZeVector3 tip = getBladeTip();
  bool walled = false;
  if (holder) {
    const f32 raise = wp_melee::isSecondVariant(holder) ? kHolderRaiseVariant : kHolderRaise;
    if (sCollision* stage = sCollision::get()) {
      ZeSegment segment(holder->mPos + ZeVector3(0, raise, 0), tip);
      sCollision::QueryInfo info;
      info.mGroupMask = wp_melee::kWallGroupMask;
      info.mAttrMask = wp_melee::kWallAttrMask;
      walled = stage->checkSegment(segment, &info);
    }
  }
  if (!walled) wp_melee::sweep(this, tip);

  cAtkParam* contact = wp_melee::contactOf(mHit);
  cUnit* struck = contact ? contact->mHitUnit[0].mpUnit.get() : nullptr;
  if (!struck) return;
  if (struck->castTo<uEnemy>()) {
    if (!wp_melee::isGuarding(struck)) {
      endWoundEffect();
      if (sNoxEffect* effects = sNoxEffect::get())
        mWoundEffect = effects->spawnOnUnit(0, wp_melee::weaponKey(this, 0), struck, -1, ZeVector3(0, 0, 0));
    }
  } else if (struck->castTo<uPlayer>()) {
    playSeAt(kSePlayerStruck, contact->mHitUnit[0].mPos);
  }
  if (uPlayer* player = getHolderPlayer()) player->requestVibration(wp_melee::kVibration, wp_melee::kVibrationOn);
}
