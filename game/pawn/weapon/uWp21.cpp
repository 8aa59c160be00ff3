// Weapon 0x121, the beam weapon: its fire effects, the beam's attack nodes
// from the fire effect's spheres and the beam's sounds.
#include <algorithm>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpMelee.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"

namespace wp_beam {

constexpr u32 kEffectFire = 0, kEffectFireSide = 4, kEffectReady = 3;
// Sounds by view: the beam starting, its hum (again every 1.5 s), its end;
// the loop by player (0, 1, remote).
constexpr s32 kSeStart[3] = {100, 120, 110}, kSeHum[3] = {102, 122, 112}, kSeEnd[3] = {104, 124, 114};
constexpr s32 kSeLoopPlayer0 = 106, kSeLoopPlayer1 = 116, kSeLoopRemote = 126;

}  // namespace wp_beam

// Starts a shot: the fire effect spawned here drives everything moveLast() does with the beam,
// both its attack nodes and its sounds.
void uWp21::triggerOn() {
  using namespace wp_beam;
  uWeapon::triggerOn();
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  // Only one handle is kept, so the previous fire effect must be ended before the new handle
  // overwrites it; afterwards it could no longer be reached through mFireEffect.
  if (mFireEffect != 0) effects->endOwnerEffect(mFireEffect);
  mFireEffect = effects->spawnOnUnit(wp_melee::weaponKey(this, kEffectFire), this);
  effects->spawnOnUnit(wp_melee::weaponKey(this, kEffectFireSide), this);
  // The item id and levels are copied at the trigger, and moveLast() works out power and pierce
  // from them each frame. With no entry the values of the previous shot stay in force.
  if (const cItem* entry = mpFireEntry) {
    mBeamId = entry->Id;
    mBeamPower = entry->mLevel[cItem::kLvPower];
    mBeamThrough = entry->mLevel[cItem::kLvThrough];
  }
}

// Rebuilds the beam's attack nodes from the effect's spheres, then runs the sounds as a two-state
// machine on mBeamSeState. The early return skips both halves, so nodes, timers and sound state
// stay as they were.
void uWp21::moveLast() {
  using namespace wp_beam;
  uWeapon::moveLast();
  uPlayer* player = getHolderPlayer();
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(mBeamId);
  if (mbFrozen || !player || !row) return;
  sNoxEffect* effects = sNoxEffect::get();
  sNoxEffect::EffectSphere spheres[kBeamSphereMax];
  // More spheres than 16 are counted by the effect and left unread.
  const u32 total = effects && mFireEffect != 0 ? effects->getEffectSpheres(mFireEffect, spheres, kBeamSphereMax) : 0;
  // The reported total can exceed the array, so the clamp keeps the loop inside it: 20 spheres
  // give n = 16 and 32 nodes.
  const u32 n = std::min(total, kBeamSphereMax);
  mBeamNodeNum = 0;
  if (n > 0) {
    // A beam of as many spheres as last frame keeps its node pairs, each made
    // as new below; any other count sets the hit set up afresh.
    bool reuse = mbBeamNodesMade && mHit.mUseNum == 2 * n && mHit.mNum == 2 * n;
    // Matching counts are not enough: each node must also still be an attack node with this weapon
    // as its source, or the whole set is rebuilt.
    for (u32 j = 0; reuse && j < 2 * n; ++j) {
      const cHit::Node* node = mHit.getNode(j);
      reuse = node && node->isAttack() && node->getSource() == this;
    }
    if (!reuse) {
      mHit.clear();
      // Dropped before setup() is tried, so if that fails the next frame cannot take the reuse
      // path.
      mbBeamNodesMade = 0;
    }
    if (reuse || mHit.setup(this, 2 * n, false)) {
      mbBeamNodesMade = 1;
      const s32 power = s32(getLevelPower(mBeamId, mBeamPower));
      const s32 pierce = s32(getLevelThrough(mBeamId, mBeamThrough));
      // Starting below zero lets the first sphere win even at distance 0. The farthest centre
      // becomes mBeamEnd, where the sounds play; a frame without spheres keeps the last one.
      f32 farthest = -1.0f;
      for (u32 i = 0; i < n; ++i) {
        const ZeVector3& centre = spheres[i].mCenter;
        const f32 distance = (centre - mPos).length();
        if (distance > farthest) {
          farthest = distance;
          mBeamEnd = centre;
        }
        for (u32 k = 0; k < 2; ++k) {
          // Sphere i owns nodes 2i and 2i + 1, so sphere 3 has nodes 6 and 7. Reuse relies on the
          // nodes having been added in this same order.
          cHit::Node* node = reuse ? mHit.getNode(2 * i + k) : mHit.addNode(cHit::Node::kTypeAttack, cNoxTree::kShapeSphere);
          if (!node) continue;
          if (reuse) {
            // A reused node still carries last frame's result and flags. The pierce flag is only
            // ever OR-ed in below, so without this clearing a beam whose pierce fell to 1 would
            // keep it.
            node->resetResult();
            node->mEntry = false;
            node->mFlagByte &= u8(~cHit::Node::kFlagPierce);
          }
          node->setUnit(this);
          node->mpSource = this;
          node->mpHit = &mHit;
          node->setJnt0(cNoxTree::Node::kJointWorld);
          node->setOffset(0, centre);
          node->setOffset(1, centre);
          node->mRadius = spheres[i].mRadius;
          node->setHitParam(s32(row->mHitParamNo));
          node->mAttackSerial = cHit::newAttackSerial();
          // The two nodes of a pair share place and radius but not their role: the first has the
          // holder's group mask and the real power, the second kBeamOwnerWord and no power.
          node->mAttackMask = k == 0 ? player->mHitSetGroup[0] : kBeamOwnerWord;
          node->setAtkPoint(k == 0 ? power : 0);
          if (pierce > 1) node->mFlagByte |= cHit::Node::kFlagPierce;
          // The count is stored in one byte, so it is clamped before the cast: 300 becomes 255
          // instead of wrapping to 44.
          node->mPierceCount = u8(std::clamp(pierce, 0, 255));
          if (cAtkParam* block = node->getAtkParam()) block->mHitParam.Attribute1 |= kBeamRecordBit;
          bindHitNode(node);
          ++mBeamNodeNum;
        }
      }
    }
  }

  const bool firing = mFireEffect > 0;
  const f32 dt = getWeaponStep();
  // The start sound, first hum and loop begin in the same frame, and both repeat timers count from
  // there.
  if (mBeamSeState == 0) {
    if (!firing) return;
    playSeAt(getSeByView(player, kSeStart), mBeamEnd);
    playSeAt(getSeByView(player, kSeHum), mBeamEnd);
    mBeamSeTimer[0] = mBeamSeTimer[1] = 0.0f;
    playBeamLoopSound(player);
    mBeamSeState = 1;
  } else if (!firing) {
    // Plays once, because the state returns to 0 in the same frame and the next frame takes the
    // idle branch.
    playSeAt(getSeByView(player, kSeEnd), mBeamEnd);
    mBeamSeState = 0;
  } else {
    mBeamSeTimer[0] += dt;
    mBeamSeTimer[1] += dt;
    if (mBeamSeTimer[0] >= kBeamSePeriod) {
      playSeAt(getSeByView(player, kSeHum), mBeamEnd);
      // Reset to zero, not reduced by the period, so any overshoot is dropped: a timer that
      // reaches 1.52 starts again from 0.
      mBeamSeTimer[0] = 0.0f;
    }
    if (mBeamSeTimer[1] > kBeamLoopPeriod) {
      playBeamLoopSound(player);
      mBeamSeTimer[1] = 0.0f;
    }
  }
}

void uWp21::playBeamLoopSound(const uPlayer* player) {
  using namespace wp_beam;
  if (mFireEffect <= 0) return;
  // The remote test comes first, so a holder of control kind 2 with player number 1 gets 126, not
  // 116.
  const s32 n = !player || player->mControlKind == 2 ? kSeLoopRemote : player->mPlayerNo == 1 ? kSeLoopPlayer1 : kSeLoopPlayer0;
  playSeAt(n, mBeamEnd);
  mBeamLoopSe = n;
  mbBeamSeMoving = 1;
}

void uWp21::move() {
  using namespace wp_beam;
  uWeapon::move();
  if (mbFrozen) return;
  sInfoMan* info = sInfoMan::get();
  u32* flags = info ? info->getLiveGameInfo().mStage.getGameFlagWord(kChargeFlag) : nullptr;
  const bool charging = flags && (*flags & cStageInfo::flagMask(kChargeFlag));
  // Charging needs all three: no holder, charge mode and the game flag. Losing any one throws away
  // the partly run period but keeps the charges already counted.
  if (!getHolder() && mbChargeMode && charging) {
    mChargeTimer += getItemStep();
    if (mChargeTimer >= kChargePeriod) {
      mChargeCount = std::min(mChargeCount + 1, kChargeMax);
      mChargeTimer = 0.0f;
    }
  } else {
    mChargeTimer = 0.0f;
  }
  const bool readying = mActionNo == kActReadyBegin || mActionNo == kActReadyLoop || mActionNo == kActReadyEnd;
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  // The handle doubles as the state: 0 means no ready effect, so one is spawned on entering the
  // three ready actions and ended on leaving them.
  if (readying && mReadyEffect == 0) {
    mReadyEffect = effects->spawnOnUnit(wp_melee::weaponKey(this, kEffectReady), this);
  } else if (!readying && mReadyEffect != 0) {
    effects->endOwnerEffect(mReadyEffect);
    mReadyEffect = 0;
  }
}

void uWp21::aliveStart() {
  uWeapon::aliveStart();
  if (uChainEx* chain = getChainEx()) {
    playMotion(kMotionPlaced, 0.0f, 0.0f, 1.0f, kMotionLoop);
    chain->move();
  }
  // A weapon that starts in someone's hands goes straight through onGet() and keeps its
  // mChainTune; only one lying free takes the placed tuning.
  if (getHolder()) {
    onGet();
    return;
  }
  mChainTune = kChainTunePlaced;
}

void uWp21::onGet() {
  constexpr f32 kHalfPi = 1.5707964f, kPi = 3.1415927f;
  uWeapon::onGet();
  uPlayer* player = getHolderPlayer();
  if (!player) return;
  if (uChainEx* chain = getChainEx()) {
    chain->setMove(true);
    chain->setTuningWord(u32(mChainTune));
  }
  playMotion(kMotionHeld, 0.0f, 0.0f, 1.0f, kMotionLoop);
  // The second variant holds the same grip joint 4 units lower and turned by pi about x and y.
  const bool second = wp_melee::isSecondVariant(player);
  mConstraint[0].follow(this, kJointGrip, player, getHolderHandJoint(player),
                        second ? ZeVector3(0, -4, 0) : ZeVector3(0, 0, 0),
                        second ? ZeVector3(kPi, kPi, 0) : ZeVector3(0, 0, 0));
  mConstraint[1].follow(this, kJointBack, player, kPlayerJointBack, ZeVector3(0, 0, 0), ZeVector3(kHalfPi, kHalfPi, 0));
}

void uWp21::onPut() {
  // Handed the constraints that onGet() bound, ahead of the base class's own put-down.
  wp_ops::settleOnHolderYaw(this, mConstraint);
  playMotion(kMotionDown, 0.0f, 0.0f, 1.0f, 0);
  if (uChainEx* chain = getChainEx()) chain->setMove(false);
  uWeapon::onPut();
  // With charge mode off, move() holds the charge timer at zero until the mode is set again.
  mbChargeMode = 0;
  mbFixedSpotPlaced = 0;
}
