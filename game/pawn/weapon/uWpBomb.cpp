// The thrown-bomb kind: record, defaults, fuse and explosion.
#include "game/pawn/weapon/uWpBomb.h"

#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rScheduler.h"
#include "resource/uScheduler.h"

ZE_DTI_DEFINE_NOINSTANCE(uWpBomb, uWeapon, ZeDTI::kAbstract, 0)

namespace wp_bomb {

// The fire bomb keeps its flames burning: nodes 1 and 3 every frame.
constexpr u32 kFireBomb = 0x107;
constexpr s32 kFireNodeA = 1, kFireEntryA = 84;
constexpr u32 kFireValueA = 15;
constexpr s32 kFireNodeB = 3, kFireEntryB = 86;
constexpr u32 kFireValueB = 0xFFFF0990u;
// Ground thresholds: the grenade's, every other's.
constexpr f32 kGroundHigh = 180.0f, kGroundLow = 20.0f;
// Air effects by id, and the egg bombs' one.
constexpr u32 kAirGrenade = 20, kAirFire = 63, kAirFlash = 94, kEggEffect = 93;
constexpr f32 kTinyComponent = 1.1920929e-7f;
// The thrower's sound by the surfaces: no-burn surface, second kind, neither.
constexpr s32 kSeNoBurn[3] = {60, 65, 70}, kSeSecond[3] = {85, 90, 95}, kSeBlast[3] = {1, 3, 51};
constexpr u32 kSilentBomb = 0x13F;
// Flight state: resting on an object.
constexpr s32 kFlightOnObject = 2;

bool isEgg(u32 id) { return id == 0x136 || (id >= 0x13C && id <= 0x13E); }
// Seven ids in all, 0x106 to 0x108 and the four eggs, choose their sound by the surface; the
// others use the plain blast.
bool isSurfaceSounded(u32 id) { return (id >= 0x106 && id <= 0x108) || isEgg(id); }

}  // namespace wp_bomb

uWpBomb::uWpBomb() {
  for (u32 view = 0; view < kFadeViewNum; ++view) {
    mFadeMode[view] = 1;
    mViewFade[view] = 1.0f;
  }
  mObjAdj.mbSleep = true;  // push-out starts with the first loose frame
}

// Stores what the fuse and explode() use later. An entry equal to kNoNode leaves that blast node
// off, and contactMask names the hit flags that set the bomb off on touch.
void uWpBomb::setBlast(f32 fuse, s32 e0, s32 e1, s32 e2, s32 e3, u32 v0, u32 v1, u32 v2, u32 v3, u32 contactMask) {
  mFuseLength = fuse;
  const s32 entries[kBlastNodeNum] = {e0, e1, e2, e3};
  const u32 values[kBlastNodeNum] = {v0, v1, v2, v3};
  for (u32 n = 0; n < kBlastNodeNum; ++n) {
    mHitParam[n] = entries[n];
    mAttack[n] = values[n];
  }
  mContactExplodeMask = contactMask;
}

void uWpBomb::updateViewFade() {
  for (f32& fade : mViewFade) fade = 1.0f;
}

// Gives null for a bomb without a parent work; explode() then leaves out the sound, the player
// mark and the statistic.
uPlayer* uWpBomb::getRootPlayer(uWeapon* weapon) {
  if (!weapon || !weapon->getParentWork()) return nullptr;
  uWork* root = weapon->getRootWork();
  return root ? root->castTo<uPlayer>() : nullptr;
}

// Reads the state of blast node 3, so it has an effect only after explode() has enabled that node.
// The negated test also turns away a radius that is not a number.
void uWpBomb::queueBlastPush(uWeapon* weapon) {
  const cHit::Node* node = weapon->mHit.getNode(3);
  if (!node || !node->mEntry || !(node->getRadius() > 0.0f)) return;
  if (sNoxHavok* physics = sNoxHavok::get()) physics->checkSphereOverlap(weapon->mPos, node->getRadius(), weapon);
}

void uWpBomb::markPlayerBlast(uPlayer* player, const ZeVector3& at) {
  if (!player) return;
  player->mStatus |= kPlayerStatusBlast;
  setPlayerBlastPos(player, at);
}

bool uWpBomb::landedWithContact(u32 bits) const { return mParabola.mbLanding && (mParabola.mHitFlag & bits); }

// A thrown bomb goes through two phases split by mbExploded: the fuse, which ends in explode(),
// and then the linger time, after which the bomb asks to be erased.
void uWpBomb::moveActive() {
  using namespace wp_bomb;
  uWeapon::moveActive();
  const f32 dt = getItemStep();
  if (mbExploded) {
    if (getItemId() == kFireBomb && mbBlastActive) {
      mHit.enableAttackNode(kFireNodeA, true, kFireValueA, kFireEntryA);
      mHit.enableAttackNode(kFireNodeB, true, kFireValueB, kFireEntryB);
    }
    // The exploded bomb stays on as an undrawn unit until this runs out, which gives its attack
    // nodes time to work.
    mLingerTimer += dt;
    if (mLingerTimer >= mLingerLength) {
      setFix(false);
      requestErase();
    }
    return;
  }
  if (!mbThrown) return;

  // Push-out node 0 rides on the bomb; the first loose frame starts it.
  if (cObjAdj::Node* node = mObjAdj.getNode(0); node && node->mEntry) {
    // The node spans from last frame's position to the present one while mRno is 0, so the whole
    // step is covered; otherwise both ends sit on the bomb. The first loose frame starts from the
    // place where the item was set.
    node->setJnt0(cNoxTree::Node::kJointNone);
    node->setJnt1(cNoxTree::Node::kJointNone);
    node->setOffset(1, mPos);
    if (!mbLooseSeen)
      node->setOffset(0, mDropItem.mItemSetInfo.mPos);
    else
      node->setOffset(0, mParabola.mRno == 0 ? mPrevPos : mPos);
  }
  if (!mbLooseSeen) {
    mbLooseSeen = 1;
    mObjAdj.mbSleep = false;
  }

  const u32 contact = mParabola.mHitFlag;
  // Two ways to go off on contact: any hit flag shared with the mask, or mask bit 1 while resting
  // on an object. With mask 1 and flags 2 the first test fails, but a flight state of 2 still
  // triggers it.
  bool force = (mContactExplodeMask & contact) != 0 || ((mContactExplodeMask & 1) && mParabola.mRno == kFlightOnObject);
  // Landing on the second surface kind sets the bomb off whatever its contact mask says.
  if (landedWithContact(3) && (mParabola.mScrMaterial & kSurfaceSecond)) {
    force = true;
    mSurface[1] = 1;
  }
  // A forced blast only fills the timer, so contact and a burnt-down fuse share the same path and
  // the same owner check, in this frame.
  if (force) mFuseTimer = mFuseLength;
  mFuseTimer += dt;
  if (mFuseTimer >= mFuseLength) {
    mFuseTimer = mFuseLength;
    sItem* items = sItem::get();
    // Only the local owner raises the request. Elsewhere the timer stays held at full length and
    // the bomb waits for the request bit to be set by other means.
    if (!items || items->isLocalOwner(this)) mRequestByte |= kRequestExplode;
  }
  if (!(mRequestByte & kRequestExplode)) return;
  // The request is used up before the explosion, so it cannot start a second one.
  mRequestByte &= u8(~kRequestExplode);
  explode();
}

// Looks straight down from slightly above the bomb and succeeds only if the ground is nearer than
// the threshold. At height 200 over ground at 50 the gap is 150: enough for the grenade's 180, too
// far for the others' 20. The surface word is written even on a miss.
bool uWpBomb::probeGround(f32 threshold, ZeVector3* hitPoint, u32* surface) {
  sNoxCollision* stage = sNoxCollision::get();
  if (!stage) return false;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  const ZeSegment down(mPos + ZeVector3(0, kProbeLift, 0), ZeVector3(mPos.x, kProbeDepth, mPos.z));
  const u32 result = stage->checkLine(down, hitPoint, &plane, &polygon, kProbeKind, kProbeAttrMask, 0);
  *surface = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
  return (result & 3u) && mPos.y - hitPoint->y < threshold;
}

void uWpBomb::spawnByIdHere(u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[3] = number;
  effects->spawnById(key, mPos);
}

// The order matters: the surface marks are set first, the effect branch may clear them or switch
// the blast off, and the attack nodes and the sound then follow from what is left.
void uWpBomb::explode() {
  using namespace wp_bomb;
  const u32 id = getItemId();
  // From the next frame on, moveActive() takes the linger branch.
  mbExploded = 1;
  setDrawEnable(false);
  sNoxCollision::LineHit surfaceHit;
  sNoxCollision::checkLineSimple(mPos, ZeVector3(0, 1, 0), &surfaceHit, this);
  if (surfaceHit.mAttr & kSurfaceNoBurn) mSurface[0] = 1;
  if (surfaceHit.mAttr & kSurfaceSecond) mSurface[1] = 1;

  sNoxEffect* effects = sNoxEffect::get();
  ZeVector3 ground(0, 0, 0);
  u32 surface = 0;
  if (id == 0x106 || id == 0x108) {
    if (probeGround(id == 0x106 ? kGroundHigh : kGroundLow, &ground, &surface)) {
      if (effects) effects->spawnUnitCommonEffects(this, ground, ZeVector3(0, 1, 0), &surface);
    } else {
      // A burst in the air has no surface, so the marks go and the sound below falls back to
      // kSeBlast.
      mSurface[0] = mSurface[1] = 0;
      spawnByIdHere(id == 0x106 ? kAirGrenade : kAirFlash);
    }
  } else if (id == kFireBomb) {
    if (probeGround(kGroundLow, &ground, &surface)) {
      const ZeVector3& v = mParabola.mMoveSpd;
      // The flames face along the flight: speed (0, 0, 1) gives yaw 0 and (1, 0, 0) gives pi/2. A
      // straight fall has no heading, so it takes 0.
      const f32 yaw =
          std::fabs(v.x) <= kTinyComponent && std::fabs(v.z) <= kTinyComponent ? 0.0f : cSub::wrapAngle(std::atan2(v.x, v.z));
      ZeMatrix at;
      cSub::matrixFromPosAngles(at, ground, ZeVector3(0, yaw, 0));
      if (effects) effects->spawnWeaponEffects(this, at, &surface);
      if (mSurface[0]) mbBlastActive = 0;  // this surface does not burn
    } else {
      mSurface[0] = mSurface[1] = 0;
      spawnByIdHere(kAirFire);
    }
  } else if (isEgg(id)) {
    // Eggs show this effect on the ground and in the air alike; the probe only decides whether a
    // no-burn surface cancels the blast.
    spawnByIdHere(kEggEffect);
    if (probeGround(kGroundLow, &ground, &surface) && mSurface[0]) mbBlastActive = 0;
    // All bits set accepts any hit flag, so the bullet-hit effect needs just a landing with some
    // contact.
    if (landedWithContact(~0u) && effects)
      {
      const u32 hit[sNoxCollision::HitPolygon::kWordNum] = {mParabola.mScrMaterial};
      effects->spawnBulletHit(this, mParabola.mHitPos, mParabola.mHitPlane, hit);
    }
  }

  if (mbBlastActive) {
    for (u32 n = 0; n < kBlastNodeNum; ++n)
      if (mHitParam[n] != kNoNode) mHit.enableAttackNode(n, true, mAttack[n], mHitParam[n]);
    // After a landing the used nodes are taken off their joints and placed slightly above the
    // bomb; after a burst in flight they keep their joints.
    if (landedWithContact(3))
      for (u32 n = 0; n < kBlastNodeNum; ++n)
        if (cHit::Node* node = mHit.getNode(n); node && mHitParam[n] != kNoNode) {
          node->setJnt0(cNoxTree::Node::kJointNone);
          node->setOffset(0, mPos + ZeVector3(0, kLandedNodeRaise, 0));
        }
  }
  // Has to follow the loop above, which enables the node it reads. If the blast was switched off,
  // that loop has not turned node 3 on.
  if (id == 0x106) queueBlastPush(this);

  if (uPlayer* player = getRootPlayer(this)) {
    if (id != kSilentBomb) {
      // No-burn is tested first and wins when both marks are set, so view 0 then hears 60, not 85.
      const s32(&choice)[3] = isSurfaceSounded(id) ? (mSurface[0] ? kSeNoBurn : mSurface[1] ? kSeSecond : kSeBlast) : kSeBlast;
      playSeAt(getSeByView(player, choice), mPos);
    }
    markPlayerBlast(player, mPos);
    const cGameSys* game = sInfoMan::env().mpGameSys;
    aGame* area = aGame::get();
    // The shot is added to the player's statistics only in story mode and with an area present.
    if (area && game && game->mPlayMode == cGameSys::kModeStory)
      area->addPlayerStatistic(player->mPlayerNo, aGame::kPlayerStatShot);
  }
  requestWaitNotify(this);
}

// ---- The fire bomb 0x108's flash timeline

bool uWp08::setResource(cResource* resource, s32 index) {
  rScheduler* timeline = resource ? resource->castTo<rScheduler>() : nullptr;
  if (!timeline) return uWpBomb::setResource(resource, index);
  // The old timeline is ended before a new one is made, so loading the resource again does not
  // leave two running.
  wp_table::killScheduler(mpScheduler);
  // Without its line the timeline cannot live: no flash.
  if (uScheduler* flash = makeTimeline(timeline, kTimelineLine, true)) {
    flash->setFix(true);
    mpScheduler = flash;
  }
  return true;
}

void uWp08::moveActive() {
  uWpBomb::moveActive();
  uScheduler* flash = mpScheduler.get();
  // When stepAfterTimeline() reports true the linger timer is filled at once. The base class has
  // already run this frame, so it finds the full timer and requests the erase on its next call.
  // Without a flash the normal linger length applies.
  if (mbExploded && flash && stepAfterTimeline(flash, mTimelineStep)) mLingerTimer = mLingerLength;
}
