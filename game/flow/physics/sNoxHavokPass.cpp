// The game's shot and blast passes: every queued ray pushes the pawns it
// hits, nearest first; every queued shape query pushes the bodies inside it
// that the blast can see. Both record contact sounds and hit effects.
// Bodies removed and owners deleted by a push are skipped by the later hits:
// their handles go stale and their owners read null.
#include "game/flow/physics/sNoxHavok.h"

#include <cmath>

#include "game/pawn/enemy/uEnemy.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/physics/cHavok.h"
#include "game/object/uOmBreak.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollisionQuery.h"

namespace {

// The physics world works in metres and the game in centimetres: a point leaving a pass is scaled
// by this, so 1.5 m becomes 150.
constexpr f32 kPassToCm = 100.0f;
constexpr s32 kShotSound = 10, kMeleeSound = 19;
constexpr f32 kObjectTimer = 0.5f;
constexpr u32 kPileHitsPerFrame = 3;
constexpr s32 kVibrationMelee = 8, kVibrationOption = 1;
// The line of sight against the stage: collision kind 2, and every
// attribute but the see-through ones.
constexpr u32 kSightType = 2, kSightAttrMask = 0x80005400u;
constexpr f32 kSightLift = 0.1f;    // metres above the blast centre
constexpr f32 kLongBladeBack = 1.0f;  // metres
constexpr f32 kLongBladeMinLength = 0.01f;
constexpr f32 kBlastPush = 25.0f;
constexpr f32 kPassTinyLength = 1e-6f;

ZeVector3 passVec(const phys::Vec3& v) { return ZeVector3(v.x, v.y, v.z); }
phys::Vec3 passKit(const ZeVector3& v) { return {v.x, v.y, v.z}; }
f32 passLength(const ZeVector3& v) { return std::sqrt(v.dot(v)); }

// Null both for a body without an owner and for an owner that is not a pawn, so callers need one
// test only.
uPawn* passPawnOf(phys::Handle body) {
  cUnit* owner = cHavok::getBodyOwner(body);
  return owner ? owner->castTo<uPawn>() : nullptr;
}

// The joint number of a pawn's body, through the body set of a physics object.
s32 passJointNoOf(uPawn* pawn, phys::Handle body) {
  uOmHavok* object = pawn->castTo<uOmHavok>();
  return object ? object->mHavok.getJointNoOf(body) : cHavok::kNoBody;
}

}  // namespace

// Compares the whole word, not single bits: 4 gives 15, but 4 and 8 together (12) match no case
// and give the default 10, as does the 0 passed when the shooter is no weapon.
f32 sNoxHavok::getShotMagnitude(u32 classBits) {
  switch (classBits) {
    case 4: return 15.0f;
    case 8: return 10.0f;
    case 16: return 150.0f;
    case 32: return 30.0f;
    case 64: return 10.0f;
    case 128: return 400.0f;
    case 0x8000: return 30.0f;
    case 0x20000: return 30.0f;
    default: return 10.0f;
  }
}

// The first matching class wins. The result picks the push table in getBlastImpulse and, for
// kBlastMelee, the contact handling in runBlast.
sNoxHavok::BlastSource sNoxHavok::getBlastSource(cUnit* owner) {
  if (!owner) return kBlastNone;
  if (owner->castTo<uWpKnife>() || owner->castTo<uWpStunrod>()) return kBlastMelee;
  if (owner->castTo<uEnemy>()) return kBlastEnemy;
  // A shell of weapon group 0x100 takes the weaker table: 80 instead of 100 within 2 m.
  if (owner->castTo<uWpShell>()) return sParameter::getWepGroupOfUnit(owner) == 0x100 ? kBlastOther : kBlastShell;
  return kBlastOther;
}

ZeVector3 sNoxHavok::getBlastImpulse(BlastSource source, const ZeVector3& direction, f32 distance, f32 mass) {
  // A body at the very centre has no direction: it goes straight up, and
  // no push is ever NaN.
  const f32 length = passLength(direction);
  const ZeVector3 unit = length < kPassTinyLength ? ZeVector3(0, 1, 0) : direction * (1.0f / length);
  // Melee, enemy and ownerless blasts push with a flat 25, whatever the distance and mass.
  if (source != kBlastOther && source != kBlastShell) return unit * kBlastPush;
  const bool shell = source == kBlastShell;
  ZeVector3 lifted = unit;
  f32 factor;
  // The lift is added to a unit vector, so it sets the angle and not the strength. A level push at
  // 2.5 m from kBlastOther on a mass of 10 turns (1,0,0) into (1,1,0), and after normalising gives
  // 40 * 10 = 400 along it, about 283 sideways and 283 up.
  if (distance <= 2.0f) {
    lifted += ZeVector3(0, 2, 0);
    factor = shell ? 100.0f : 80.0f;
  } else if (distance <= 3.0f) {
    lifted += ZeVector3(0, 1, 0);
    factor = shell ? 80.0f : 40.0f;
  } else {
    factor = shell ? 40.0f : 20.0f;
  }
  const f32 liftedLength = passLength(lifted);
  // A body straight below the centre at 2 to 3 m cancels out: (0,-1,0) plus (0,1,0) is zero, which
  // could not be normalised.
  const ZeVector3 along = liftedLength < kPassTinyLength ? ZeVector3(0, 1, 0) : lifted * (1.0f / liftedLength);
  return along * (factor * mass);
}

// Handles the queued rays in order. The world stays locked throughout, so the onHavokImpulse calls
// run with the lock held.
void sNoxHavok::rayCastPass() {
  phys::World* world = getWorld();
  world->lock();
  for (u32 r = 0; r < getRayCastCount(); ++r) {
    const RayCastEntry& entry = *getRayCast(r);
    world->castRay(entry.mFrom, entry.mTo, kGameRayFilterInfo, mShotHits);
    cUnit* owner = entry.mOwner.get();
    uWeapon* shooter = owner ? owner->castTo<uWeapon>() : nullptr;
    const ZeVector3 from = passVec(entry.mFrom), to = passVec(entry.mTo);
    const ZeVector3 ray = to - from;
    const f32 length = passLength(ray);
    const f32 magnitude = getShotMagnitude(shooter ? sParameter::getWepGroupOfUnit(shooter) : 0);
    // Dividing by the length makes the impulse as long as the magnitude: a 50 m ray at 400 is
    // scaled by 8. A ray of no length pushes with zero instead of dividing by it.
    const ZeVector3 impulse = length > 0.0f ? ray * (magnitude / length) : ZeVector3();
    bool handled = false;
    for (u32 h = 0; h < mShotHits.size(); ++h) {
      const phys::RayHit hit = mShotHits[h];
      uPawn* pawn = passPawnOf(hit.mBody);
      if (!pawn) continue;
      // Hits without a pawn are passed over and do not use up the shot. Without pierce the first
      // pawn hit ends it, even when the next hit is another body of the same pawn.
      if (entry.mPierce == 0 && handled) break;
      handled = true;
      // The fraction runs along the ray: 0.25 of a 40 m ray is 10 m from its start.
      const ZeVector3 point = from + ray * hit.mFraction;
      // Owners and pawns are read again after every push: a push may remove
      // bodies or delete units.
      if (cUnit* source = entry.mOwner.get()) pawn->onHavokImpulse(hit.mBody, impulse, point, source, false);
      pawn = passPawnOf(hit.mBody);
      if (!pawn) continue;
      uObjModel* object = pawn->castTo<uObjModel>();
      // The push has been given by now; these chain joints only go without effect and sound.
      if (object && object->getKindGroup() == uObjModel::kGroupChain && passJointNoOf(pawn, hit.mBody) <= 2) continue;
      cUnit* source = entry.mOwner.get();
      if (uWeapon* weapon = source ? source->castTo<uWeapon>() : nullptr)
        if (sNoxEffect* effect = sNoxEffect::get())
          effect->onHavokContact(pawn, weapon->getKindId(), point * kPassToCm, (from - to) * kPassToCm);
      if (!object) continue;
      const u32 group = object->getKindGroup();
      if (group != uObjModel::kGroupDoor && group != uObjModel::kGroupCoopDoor && group != uObjModel::kGroupBldg)
        object->setHavokContact(kShotSound, point * kPassToCm);
    }
    mShotHits.clear();
  }
  world->unlock();
}

void sNoxHavok::queryPass() {
  phys::World* world = getWorld();
  // Read once, so every blast of the pass is judged by the same stage.
  const s32 stageNo = getFrameState().mStageNo;
  world->lock();
  for (u32 q = 0; q < getQueryCount(); ++q) runBlast(*getQuery(q), stageNo);
  world->unlock();
}

// Collects the bodies inside the shape, drops those hidden by the stage, then casts a ray at each
// one left to find the contact point. The impulse is worked out before the ray and given once per
// hit on that body.
void sNoxHavok::runBlast(const QueryEntry& entry, s32 stageNo) {
  phys::World* world = getWorld();
  world->bodiesInShape(entry.mpShape, entry.mPosition, entry.mRotation, kSightFilterInfo, mBlastBodies);
  cUnit* owner = entry.mOwner.get();
  // Settled before any push: if a push deletes the owner, the remaining bodies still get the
  // strength of the original source.
  const BlastSource source = getBlastSource(owner);
  const bool melee = source == kBlastMelee;
  const ZeVector3 c = passVec(entry.mPosition);
  for (u32 i = 0; i < mBlastBodies.size(); ++i) {
    const phys::Handle body = mBlastBodies[i].mBody;
    uPawn* target = passPawnOf(body);
    if (!target) continue;
    if (uOmBldg* building = target->castTo<uOmBldg>(); building && !building->mbBroken) continue;
    uObjModel* object = target->castTo<uObjModel>();
    const u32 group = object ? object->getKindGroup() : 0;
    phys::Vec3 origin, centre;
    if (!world->getPose(body, &origin, nullptr) || !world->getCenterOfMass(body, &centre)) continue;
    const ZeVector3 b = passVec(origin);
    // Direction and distance use the body's origin, while the sight line and the ray below aim at
    // its centre of mass.
    const ZeVector3 impulse = getBlastImpulse(source, b - c, passLength(b - c), world->getMass(body));

    const ZeVector3 sightStart(c.x, c.y + kSightLift, c.z);
    ZeVector3 end = passVec(centre);
    // Levels the sight line for melee hits on doors and chains, whose centre of mass may lie far
    // above or below the swing.
    if (melee && (group == uObjModel::kGroupDoor || group == uObjModel::kGroupChain)) end.y = sightStart.y;
    if (stageNo != kStageOpenBlast) {
      if (sCollision* stage = sCollision::get()) {
        ZeSegment segment(sightStart * kPassToCm, end * kPassToCm);
        if (source == kBlastEnemy)
          if (uEnemy* enemy = entry.mOwner.get() ? entry.mOwner.get()->castTo<uEnemy>() : nullptr) {
            // An enemy's blast is sighted from the enemy's own x and z at the blast's height. The
            // matrix is used unscaled because the segment is already in centimetres.
            segment.a.x = enemy->mWorldMat[3][0];
            segment.a.z = enemy->mWorldMat[3][2];
          }
        sCollision::QueryInfo info;
        info.mTypeMask = kSightType;
        info.mAttrMask = kSightAttrMask;
        if (stage->checkSegment(segment, &info)) continue;
      }
    }

    ZeVector3 start = c;
    owner = entry.mOwner.get();  // an earlier target's push may have deleted it
    // Only the ray is moved back, not the impulse: with the target 0.5 m away it starts 1 m behind
    // the centre and is 1.5 m long. The length test keeps the division away from zero.
    if (owner && owner->castTo<uWp24>() && group == uObjModel::kGroupBreak) {
      const ZeVector3 along = end - start;
      const f32 length = passLength(along);
      if (length > kLongBladeMinLength) start -= along * (kLongBladeBack / length);
    }
    world->castRay(passKit(start), passKit(end), kSightFilterInfo, mBlastHits);
    for (u32 h = 0; h < mBlastHits.size(); ++h) {
      // The ray meets every layer, so other bodies on the line are ignored here and do not shield
      // the target.
      if (!(mBlastHits[h].mBody == body)) continue;
      // A push may have deleted the target or removed its body.
      target = passPawnOf(body);
      if (!target) break;
      object = target->castTo<uObjModel>();
      const ZeVector3 p = start + (end - start) * mBlastHits[h].mFraction;
      // A melee hit starts this timer below, so other bodies of the same object are skipped in the
      // same pass too. Other sources set the timer but do not test it.
      if (melee && object && object->mTimer > 0.0f) continue;
      if (cUnit* source = entry.mOwner.get()) target->onHavokImpulse(body, impulse, p, source, false);
      target = passPawnOf(body);
      object = target ? target->castTo<uObjModel>() : nullptr;
      // Sources other than melee end here, without effect, vibration or sound.
      if (!melee) {
        if (object) object->mTimer = kObjectTimer;
        continue;
      }
      if (object && group == uObjModel::kGroupPile) {
        // Counting from 0, hits 1 to 3 go on to effect and sound; the fourth starts the timer,
        // which then holds off further melee hits.
        if (++object->mEventWord > kPileHitsPerFrame) {
          object->mTimer = kObjectTimer;
          continue;
        }
      } else if (object) {
        object->mTimer = kObjectTimer;
      }
      cUnit* weaponUnit = entry.mOwner.get();
      if (uWeapon* weapon = weaponUnit ? weaponUnit->castTo<uWeapon>() : nullptr) {
        if (target)
          if (sNoxEffect* effect = sNoxEffect::get())
            effect->onHavokContact(target, weapon->getKindId(), p * kPassToCm, (start - end) * kPassToCm);
        // Does not depend on the target: the player feels the hit even when the push has deleted
        // what was struck.
        if (uCoord* parent = weapon->getParent())
          if (uPlayer* player = parent->castTo<uPlayer>()) player->requestVibration(kVibrationMelee, kVibrationOption);
      }
      if (object && group != uObjModel::kGroupCoopDoor) object->setHavokContact(kMeleeSound, p * kPassToCm);
    }
    mBlastHits.clear();
  }
  mBlastBodies.clear();
}
