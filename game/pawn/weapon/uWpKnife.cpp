// The blade kind's record, defaults and set-up, and its strike step: the
// attack node follows the attack flag, the blade tip sweeps loose physics
// objects, and a contact leaves a wound effect on the struck enemy.
#include "game/pawn/weapon/uWpKnife.h"

#include "game/pawn/weapon/uWpMelee.h"

#include <cmath>

#include "game/enemy/uEm80.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

// Drives a blade through a frame in two passes. While the weapon is drawn and mbAttack is set,
// moveActive opens an attack node, sweeps the blade tip unless a wall is in the way, and answers a
// contact with a wound effect, a sound or vibration. moveLast looks for stage hits and gives at
// most one spark and sound per mHitEffectInterval countdown. mWoundEffect holds the running wound
// effect, 0 meaning none, and the old one is ended before another starts.
ZE_DTI_DEFINE_NOINSTANCE(uWpKnife, uWeapon, ZeDTI::kAbstract, 0)

namespace wp_melee {

constexpr u32 kAttackValue = 0xFFFF09F0u;
constexpr u32 kWallGroupMask = 0x3FFFFF00u, kWallAttrMask = 0x3FFFEF00u;
constexpr f32 kSweepRadius = 80.0f;  // cm: 0.8 in physics units
constexpr u32 kGuardBit = 0x10, kGuardAltBit = 0x10000, kGuardAltClear = 0x800;

// The holder's group replaces the lowest four bits: group 3 turns 0xFFFF09F0 into 0xFFFF09F3.
// Without a holder they stay 0.
u32 attackValueOf(const uPawn* holder) {
  return holder ? (kAttackValue & ~0xFu) | (holder->mHitSetGroup[0] & 0xFu) : kAttackValue;
}

// Units other than uEm80 never count as guarding. Bit 0x10 is enough alone, while 0x10000 counts
// only with 0x800 clear: 0x10000 guards, 0x10800 does not, 0x10810 does.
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

// Starts full, so a new blade gives no stage spark until moveLast has counted one reload down.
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

// Transforms the point (0, 0, reach) of the blade joint, rows 0 to 2 being the axes and row 3 the
// position. With an unturned joint at (10, 20, 30) the tip is (10, 20, 30 + reach) and w is 1; a w
// of 0 skips the division.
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
  // Stays false without a holder or stage collision, so the sweep still runs. A stage hit between
  // the holder's raised position and the tip stops it, or objects behind a wall would be swept.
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
    // A guarded strike gets no new wound effect but still reaches the vibration below.
    if (!wp_melee::isGuarding(struck)) {
      endWoundEffect();
      if (sNoxEffect* effects = sNoxEffect::get())
        mWoundEffect = effects->spawnOnUnit(wp_melee::weaponKey(this, 0), struck);
    }
  } else if (struck->castTo<uPlayer>()) {
    playSeAt(kSePlayerStruck, contact->mHitUnit[0].mPos);
  }
  if (uPlayer* player = getHolderPlayer()) player->requestVibration(wp_melee::kVibration, wp_melee::kVibrationOn);
}

ZeMatrix uWpKnife::getSparkMatrix(const ZeMatrix& blade, const ZeVector3& angles, const ZeVector3& point,
                                  const ZeVector3& holder, u32 surface) {
  ZeMatrix out;
  const ZeVector3 flat(holder.x - point.x, 0.0f, holder.z - point.z);
  const f32 length = flat.length();
  if (surface & kSurfaceFaceHolder) {
    // A holder straight above or below gives no direction; the rotation then stays as ZeMatrix
    // constructs it.
    if (length > 0.0f) {
      // The turn of +Z onto the direction toward the holder, about their common normal.
      const ZeVector3 b = flat * (1.0f / length);
      const f32 c = b.z;
      // Near c = -1 the factor 1 / (1 + c) below grows without bound (1,000 at -0.999), so the
      // half turn is written out directly.
      if (c < -0.999f) {
        // Opposite: a half turn about +X (perpendicular to +Z).
        out[1] = ZeVector4{0, -1, 0, 0};
        out[2] = ZeVector4{0, 0, -1, 0};
      } else {
        // k = Z x b = (-b.y, b.x, 0); rows are the images of X, Y and Z.
        const ZeVector3 k(-b.y, b.x, 0.0f);
        const f32 f = 1.0f / (1.0f + c);
        // Rotates v by the turn that takes +Z to b, without trigonometry. For b = (1, 0, 0): c =
        // 0, k = (0, 1, 0) and f = 1, so X goes to (0, 0, -1) and Y stays.
        const auto image = [&](const ZeVector3& v) {
          const ZeVector3 kv(k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x);
          const f32 kd = k.x * v.x + k.y * v.y + k.z * v.z;
          return v * c + kv + k * (kd * f);
        };
        const ZeVector3 x = image(ZeVector3(1, 0, 0)), y = image(ZeVector3(0, 1, 0));
        out[0] = ZeVector4{x.x, x.y, x.z, 0};
        out[1] = ZeVector4{y.x, y.y, y.z, 0};
        out[2] = ZeVector4{b.x, b.y, b.z, 0};
      }
    }
  } else {
    ZeMatrix rotation = blade;
    // Dropping the position leaves the blade's rotation; with rows as axes, turn * rotation then
    // applies the angles in the blade's own frame.
    rotation[3] = ZeVector4{0, 0, 0, 1};
    ZeMatrix turn;
    ZeMatrix::makeEulerRotation(turn, angles, ZeVector3(0, 0, 0));
    out = turn * rotation;
  }
  out[3] = ZeVector4{point.x, point.y, point.z, 1};
  return out;
}

void uWpKnife::moveLast() {
  uWeapon::moveLast();
  if (mbHold) return;
  const f32 dt = getWeaponStep();
  mHitEffectInterval = mHitEffectInterval - dt > 0.0f ? mHitEffectInterval - dt : 0.0f;
  if (mHitEffectInterval > 0.0f) return;
  uPawn* holder = getHolder();
  for (u32 n = 0; n < mHit.mNum; ++n) {
    cHit::Node* node = mHit.getNode(n);
    const cAtkParam* block = node && node->isAttack() ? node->getAtkParam() : nullptr;
    if (!block || !node->mEntry || !node->mResult || block->mStageHit == 0) continue;
    const u32 surface = u32(block->mStageAttr[0]);
    // Surface 0 ends the step before the countdown restarts, so the next frame looks again.
    if (surface == 0) return;

    constexpr f32 kQuarter = 1.5707964f;
    u32 spark = kSparkHand;
    ZeVector3 angles(kQuarter, 0.0f, -kQuarter);
    const uPlayer* player = holder ? holder->castTo<uPlayer>() : nullptr;
    // Reads bits 8-23 of the kind id: 0x0201 gives 2. This check comes first, so such a player
    // keeps this spark even when the off-hand test would also pass.
    if (player && ((player->getKindId() >> 8) & 0xFFFFu) == 2) {
      spark = kSparkCharacter02;
      angles = ZeVector3(-kQuarter, 0.0f, 0.0f);
    } else if (wp_melee::holdsOffHand(holder)) {
      spark = kSparkOffHand;
      angles = ZeVector3(-kQuarter, 0.0f, 0.0f);
    }
    if (sNoxEffect* effects = sNoxEffect::get()) {
      // Without a holder there is no spark, only the surface's sound.
      if (holder) {
        sNoxEffect::EffectKey key;
        key.mWord[3] = spark;
        effects->spawnByIdAtMatrix(
            key, getSparkMatrix(getJointMatrix(kJointBlade), angles, block->mStagePos, holder->mPos, surface),
            sNoxEffect::SpawnParam());
      }
      u32 words[cAtkParam::kStageHitWordNum];
      block->getStageHitRecord(words);
      effects->playHitSound(this, block->mStagePos, block->mStageNormal, words);
    }
    // Restarted even when the effect system is absent; returning after the first hit node keeps it
    // to one hit per countdown.
    mHitEffectInterval = kHitEffectReload;
    if (sPlayer* players = sPlayer::get()) players->pushEventPos(block->mStagePos);
    return;
  }
}
