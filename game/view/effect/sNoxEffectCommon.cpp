// The game effect system's common effects of units: the numbered sets of a
// unit's common-effect resource spawned whole on hits, contacts, shot hits
// and surfaces, the hit sound of a shot, and the ground test they use.
#include <cmath>

#include "core/unit/uCoord.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/object/uOmDoor.h"
#include "game/object/truck/uOm1303_S109_Truck.h"
#include "game/object/uOmPile.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/hit/cHitTree.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/effect/uNoxEffect.h"
#include "geometry/ZeGeomMath.h"

namespace {

// These are values of a class id's top byte. For the id 0x07014D00, kindOf gives 7, a weapon, and
// id16Of gives 0x014D. A shift by 8 alone gives 0x07014D, the key handed to getEffectParam, which
// still holds the kind.
constexpr u32 kClassKindPlayer = 1, kClassKindEnemy = 3, kClassKindObject = 6, kClassKindWeapon = 7;

// A null unit gives id 0, whose kind 0 matches none of the constants above, so kinds can be
// compared without a null test first.
u32 classIdOf(const cUnit* unit) { return unit ? unit->getDTI()->getId() : 0; }
u32 kindOf(u32 classId) { return classId >> 24; }
u32 id16Of(u32 classId) { return (classId >> 8) & 0xFFFF; }

// Gives null when the unit is null, is no uPawn or holds no rCommonEffect; the callers take null
// as nothing to spawn.
const CommonEffectParam* commonSet(cUnit* unit, u32 set) {
  const uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  const rCommonEffect* resource = pawn ? pawn->mCommonEffectResource.getAs<rCommonEffect>() : nullptr;
  return resource ? resource->getParam(set) : nullptr;
}

// Every present list of the set, handed to the spawn; the last non-zero handle.
template <class Spawn>
s32 spawnEach(const CommonEffectParam* set, Spawn spawn) {
  s32 last = 0;
  // The set is tested in the loop condition, so a null set gives 0 and callers may pass the result
  // of commonSet straight in.
  for (u32 n = 0; set && n < CommonEffectParam::kEffectNum; ++n)
    if (cResource* list = set->getEffect(n))
      if (const s32 handle = spawn(list)) last = handle;
  return last;
}

// The pawn that owns a unit (a weapon's holder): its parent work, else its
// coordinate parent.
cUnit* ownerOf(cUnit* unit) {
  // Both the argument and the result may be null, which lets playHitSound call this twice in a row
  // to climb two levels.
  if (const uWork* work = unit ? unit->castTo<uWork>() : nullptr)
    if (cUnit* parent = work->getParentWork()) return parent;
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  return coord ? coord->getParent() : nullptr;
}

// A pooled shot carries no effects of its own: its hits show its firing
// weapon's (the shot's parent work while that weapon lives).
cUnit* effectSourceOf(cUnit* unit) {
  // Each failed test falls back to the unit itself, so a non-null unit gives a non-null result.
  // spawnBulletHit relies on that and uses the result without a test.
  if (!unit || !unit->isKindOf(&uWpShellCommon::DTI)) return unit;
  const uWork* shot = unit->castTo<uWork>();
  cUnit* weapon = shot ? shot->getParentWork() : nullptr;
  return weapon && weapon->isAlive() && weapon->castTo<uPawn>() ? weapon : unit;
}

uPlayer* asPlayer(cUnit* unit) { return unit && kindOf(classIdOf(unit)) == kClassKindPlayer ? unit->castTo<uPlayer>() : nullptr; }

// A zero vector comes back unchanged instead of being divided by its length, so the result is not
// sure to have length 1.
ZeVector3 normalised(const ZeVector3& v) {
  const f32 length = v.length();
  return length > 0.0f ? v * (1.0f / length) : v;
}

bool finite(const ZeVector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// updateWeaponEffectTimer copies an attack block's stage hit into a plain word array, and
// flagWordOf later reads that array by HitPolygon's word index. The two layouts must therefore
// keep the same length.
static_assert(cAtkParam::kStageHitWordNum == sNoxCollision::HitPolygon::kWordNum);

// A null record reads as 0, the same as a hit with no surface flags, and most of the shot code
// takes 0 as no stage hit.
u32 flagWordOf(const u32* hitRecord) { return hitRecord ? hitRecord[sNoxCollision::HitPolygon::kAttr0] : 0; }

// The point in the joint's space through the full inverse, with the divide.
ZeVector3 toJointSpace(const ZeMatrix& inverse, const ZeVector3& p) {
  // The point is a row vector multiplied from the left, so row 3 of the matrix holds the
  // translation.
  const f32 x = p.x * inverse[0].x + p.y * inverse[1].x + p.z * inverse[2].x + inverse[3].x;
  const f32 y = p.x * inverse[0].y + p.y * inverse[1].y + p.z * inverse[2].y + inverse[3].y;
  const f32 z = p.x * inverse[0].z + p.y * inverse[1].z + p.z * inverse[2].z + inverse[3].z;
  const f32 w = p.x * inverse[0].w + p.y * inverse[1].w + p.z * inverse[2].w + inverse[3].w;
  // With w at 0 the divide is left out and the plain x, y and z are returned, so no infinity
  // reaches the effect's offset.
  return w != 0.0f ? ZeVector3(x / w, y / w, z / w) : ZeVector3(x, y, z);
}

// The determinant of the upper 3x3 part, with its sign: it nears 0 when a joint is flattened along
// an axis and is negative when the joint is mirrored.
f32 det3(const ZeMatrix& m) {
  return m[0].x * (m[1].y * m[2].z - m[1].z * m[2].y) - m[0].y * (m[1].x * m[2].z - m[1].z * m[2].x) +
         m[0].z * (m[1].x * m[2].y - m[1].y * m[2].x);
}

ZeVector3 jointPos(const uModel::Joint& joint) {
  return ZeVector3(joint.mWorldMat[3].x, joint.mWorldMat[3].y, joint.mWorldMat[3].z);
}

}  // namespace

// The value returned is a hit-effect mask. Enemies share one constant, weapons take theirs from
// the EffectParam found by their id without its low byte, and an unknown class or one of another
// kind gives 0.
u32 sParameter::getDropItemOf(u32 classId) {
  const ZeDTI* record = ZeDTI::findById(classId);
  if (!record) return 0;
  const u32 id = record->getId();
  if (kindOf(id) == kClassKindEnemy) return kEnemyHitEffectMask;
  if (kindOf(id) != kClassKindWeapon) return 0;
  const sNoxEffect::EffectParam* param = sNoxEffect::getEffectParam(id >> 8);
  return param ? param->mWord[sNoxEffect::EffectParam::kHitEffectMaskWord] : 0;
}

u32 sParameter::getDropItemOfUnit(const cUnit* unit) { return unit ? getDropItemOf(classIdOf(unit)) : 0; }

// Spawns the hit set of the unit that was struck. The mask comes from the override if there is
// one, else from the attacker's EffectParam, and it stays 0 when the attacker's class or its
// parameter is not found.
void sNoxEffect::spawnHitEffects(cUnit* unit, const ZeVector3& point, const ZeVector3& vector, u32 attackerId,
                                 const u32* maskOverride, u8 axisType) {
  const CommonEffectParam* set = commonSet(unit, kHitSet);
  if (!set) return;
  // The vector carries the distance in its length, so the length has to be read here, before
  // normalised discards it.
  const f32 distance = vector.length();
  const ZeVector3 direction = normalised(vector);
  u32 mask = 0;
  if (maskOverride) {
    mask = *maskOverride;
  } else if (ZeDTI::findById(attackerId)) {
    if (const EffectParam* param = getEffectParam(attackerId >> 8)) {
      mask = param->mWord[EffectParam::kHitEffectMaskWord];
      // A weapon's first mask is swapped for the far mask from range band 2 on; other masks keep
      // their value at any distance.
      if (mask == kHitFirstMask && uWeapon::getRangeBand(id16Of(attackerId), distance) >= 2) mask = kHitFarMask;
    }
  }
  const u32 attackerKind = kindOf(attackerId);
  // Attackers of these kinds get the whole set at the hit point with the first mask, in addition
  // to the spawn that follows with the looked-up mask. An override turns this extra spawn off.
  if (!maskOverride && (attackerKind == kClassKindPlayer || attackerKind == kClassKindEnemy || attackerKind == kClassKindObject))
    spawnEach(set, [&](cResource* list) {
      return spawnEffect(list, point, direction, axisType, maskB(kHitFirstMask), kCommonSetLine);
    });
  const SpawnParam param = maskB(mask);
  // For these classes the effects sit at the point that was hit. Other units get them at their own
  // world matrix, where the point and direction play no part.
  if (unit->isKindOf(&uOmDoor::DTI) || unit->isKindOf(&uOm083f::DTI) || unit->isKindOf(&uOm0840::DTI)) {
    spawnEach(set, [&](cResource* list) { return spawnEffect(list, point, direction, 4, param, kCommonSetLine); });
    return;
  }
  const uCoord* coord = unit->castTo<uCoord>();
  const ZeMatrix matrix = coord ? coord->mWorldMat : ZeMatrix::identity();
  spawnEach(set, [&](cResource* list) { return spawnEffectAtMatrix(list, matrix, param, kCommonSetLine); });
}

// Returns 1 when a branch below has dealt with the hit and 0 when no sound applies. The tests run
// from particular ids to the general mask, so an id caught early does not reach the switch.
s32 sNoxEffect::playHitSound(cUnit* unit, const ZeVector3& point, const ZeVector3&, const u32* hitRecord) {
  sNoxSound* sound = sNoxSound::get();
  if (!mEnableSE || !unit || !sound) return 0;
  // The player may hold the unit directly or through one step in between, so the owner and then
  // the owner's owner are tried. The listener stays null for a shot that belongs to no player.
  cUnit* owner = ownerOf(unit);
  uPlayer* listener = asPlayer(owner);
  if (!listener) listener = asPlayer(ownerOf(owner));
  const u32 flags = flagWordOf(hitRecord);
  const u32 id = id16Of(classIdOf(unit));
  const uPawn* pawn = unit->castTo<uPawn>();
  cResource* requests = pawn ? pawn->mSoundResource.get() : nullptr;
  const f32 at[3] = {point.x, point.y, point.z};
  // The three entries are alternatives: getSeByView picks one of them for the listener, and it is
  // requested from the unit's own sound resource.
  const auto byView = [&](s32 a, s32 b, s32 c) {
    const s32 entries[3] = {a, b, c};
    sound->playSeAt(requests, uWeapon::getSeByView(listener, entries), listener, at);
  };
  static constexpr u32 kWater = 0x80000, kShock = 0x400;
  static constexpr s32 kOwnersHeavy = 15, kOwnersLight = 6;
  // This id plays the owners' heavy sound even when the flags are 0. The sound chosen by view
  // needs both a player and a surface.
  if (id == 0x0122) {
    sound->playSeForOwners(flags, kOwnersHeavy, at);
    if (listener && flags) {
      if (flags & kWater)
        byView(70, 73, 76);
      else
        byView(60, 63, 66);
    }
    return 1;
  }
  // Here a hit without surface flags is silent. Water is tested before shock, so a surface with
  // both flags sounds as water.
  if ((id >= 0x0140 && id <= 0x0144) || (id >= 0x014A && id <= 0x014F)) {
    if (!flags) return 0;
    if (listener) {
      if (flags & kWater)
        byView(60, 65, 70);
      else if (flags & kShock)
        byView(85, 90, 95);
      else
        byView(1, 3, 51);
    } else {
      // Without a player there is no view to choose by, so the middle entry of each triple above
      // is used: 65 of 60, 65, 70 for water, 90 for shock and 3 otherwise.
      sound->playSeAt(requests, (flags & kWater) ? 65 : (flags & kShock) ? 90 : 3, unit, at);
    }
    return 1;
  }
  if (id == 0x0183 || id == 0x0188 || id == 0x018A || id == 0x018C) {
    if (!flags) return 0;
    sound->playSeOnJoint(requests, 2, unit, unit, -1);
    return 1;
  }
  // The remaining units are sorted by their hit-effect mask. The cases compare the whole value, so
  // a mask with two bits set that is not listed falls to the default and stays silent.
  switch (sParameter::getDropItemOfUnit(unit)) {
    case 1:
    case 2:
    case 0x4000:
    case 0x8000:
      sound->playSeForOwners(flags, kOwnersHeavy, at);
      return 1;
    case 4:
    case 8:
    case 16:
    case 32:
    case 0x80:
      sound->playSeForOwners(flags, kOwnersLight, at);
      return 1;
    case 0x20000:
      sound->playSeForOwners(flags, kOwnersLight, at);
      [[fallthrough]];
    case 0x40:
      sound->playSeForOwners(flags, kOwnersLight, at);
      if (unit->isKindOf(&uWp6a::DTI)) static_cast<uPawn*>(unit)->playSeAt(30, point);
      return 1;
    default:
      return 0;
  }
}

void sNoxEffect::spawnUnitCommonEffects(cUnit* unit, const ZeVector3& point, const ZeVector3& direction,
                                        const u32* surface) {
  const CommonEffectParam* set = commonSet(unit, kSurfaceSet);
  if (!set) return;
  // A caller that knows the surface passes its flags; with null the ground under the unit is
  // probed instead. A pointer to 0 counts as known and causes no probe.
  const u32 attr = surface ? *surface : checkUnitGround(unit);
  const SpawnParam param = maskB(attr);
  spawnEach(set, [&](cResource* list) { return spawnEffect(list, point, direction, 2, param, kCommonSetLine); });
}

// Works like spawnUnitCommonEffects, with the same set and surface rule, but places the effects by
// a full matrix where that one takes a point and a direction.
void sNoxEffect::spawnWeaponEffects(cUnit* unit, const ZeMatrix& matrix, const u32* surface) {
  const CommonEffectParam* set = commonSet(unit, kSurfaceSet);
  if (!set) return;
  const u32 attr = surface ? *surface : checkUnitGround(unit);
  const SpawnParam param = maskB(attr);
  spawnEach(set, [&](cResource* list) { return spawnEffectAtMatrix(list, matrix, param, kCommonSetLine); });
}

// The query's own result is not looked at: the answer is whatever attribute word the record holds
// afterwards, which without a collision system is the one it was constructed with.
u32 sNoxEffect::checkUnitGround(cUnit* unit) {
  sNoxCollision::HitPolygon ground;
  if (sNoxCollision* collision = sNoxCollision::get()) collision->checkUnitMoveLine(unit, &ground, 0);
  return ground.mWord[sNoxCollision::HitPolygon::kAttr0];
}

// Returns the ground's attribute word so that the caller can react to the surface. A unit without
// the set gives 0 before any collision query is made.
u32 sNoxEffect::spawnCommonEffectOnGround(cUnit* unit, const ZeVector3& point, const ZeVector3&, u32 setNo) {
  const CommonEffectParam* set = commonSet(unit, setNo);
  if (!set) return 0;
  sNoxCollision* collision = sNoxCollision::get();
  sNoxCollision::HitPolygon ground;
  if (collision) collision->testUnitGround(unit, &ground, 0);
  const u32 attr = ground.mWord[0];
  ZeVector3 at = point;
  // In water the ground probe alone does not give the surface height, so a line is cast from
  // kWaterProbeRise above the point down to it, and the effects go where it hits. The variable
  // starts as the given point.
  if ((attr & kWaterAttr) && collision) {
    const ZeSegment line(point + ZeVector3(0, kWaterProbeRise, 0), point);
    ZePlane plane(ZeVector3(0, 1, 0), 0.0f);
    sNoxCollision::HitPolygon polygon;
    collision->checkLine(line, &at, &plane, &polygon, 2, sNoxCollision::kAllAttrMask, 1);
  }
  const SpawnParam param = maskB(attr);
  spawnEach(set, [&](cResource* list) {
    return spawnEffect(list, at, ZeVector3(0, 0, 0), 2, param, kCommonSetLine);
  });
  return attr;
}

s32 sNoxEffect::spawnCommonEffectSet(cUnit* unit, u32 setNo, s32 joint) {
  // Effects of these sets are switched from world space to camera space after the spawn. The two
  // flags are changed together, so an effect does not carry both.
  const bool cameraSpace = setNo == 5 || setNo == 8 || setNo == 9;
  return spawnEach(commonSet(unit, setNo), [&](cResource* list) {
    const s32 handle = spawnOnJointDir(list, unit, joint, ZeVector3(0, 0, 0), ZeVector3(0, 0, 0), 4, SpawnParam(),
                                       kCommonSetLine, -1);
    // The handle may lead to no effect, for example when nothing was spawned, so the lookup is
    // tested before use.
    uNoxEffect* effect = findOwnerEffect(handle);
    if (effect && cameraSpace) {
      effect->mEffectFlags = (effect->mEffectFlags | kCameraSpaceFlag) & ~kWorldSpaceFlag;
      effect->setForceUpdate(true);
    }
    return handle;
  });
}

// Ties the effect to the joint nearest the contact: it finds the joint, turns the point into that
// joint's space and spawns there. It gives 0 when no joint lies within reach or the nearest one
// cannot be used.
s32 sNoxEffect::spawnContactEffectOnJoint(cResource* list, cUnit* unit, u32 attackerId, const ZeVector3& point,
                                          const ZeVector3& direction) {
  const uModel* model = unit ? unit->castTo<uModel>() : nullptr;
  if (!list || !model) return 0;
  ZeVector3 dir = normalised(direction);
  const bool truck = unit->isKindOf(&uOm1303_S109_Truck::DTI);
  const uCoord* coord = model;
  const bool unitScaleBad = coord->mScale.x < kMinScale || coord->mScale.z < kMinScale;
  f32 nearest = kContactReachSq;
  s32 chosen = -1;
  bool usable = false, spoilt = false;
  ZeVector3 local(0, 0, 0);
  // Joint 0 is passed over when the model has others, and serves only a model with a single joint.
  for (u32 i = model->mJointNum > 1 ? 1 : 0; i < model->mJointNum; ++i) {
    const uModel::Joint& joint = model->mJoint[i];
    if (truck) {
      // These are joint numbers, compared with mNo, not places in the mJoint array.
      static constexpr u8 kSkipped[] = {4, 6, 8, 9, 11, 12};
      bool skip = false;
      for (const u8 no : kSkipped) skip = skip || joint.mNo == no;
      if (skip) continue;
    }
    const f32 distanceSq = (jointPos(joint) - point).lengthSq();
    // Written as a negated less-than so that a distance that is not a number is skipped as well.
    // On equal distances the earlier joint stays.
    if (!(distanceSq < nearest)) continue;
    nearest = distanceSq;
    // The joint's own number is kept, not the index i, since the two may differ.
    chosen = s32(joint.mNo);
    const ZeMatrix inverse = ZeGeomMath::inverse(joint.mWorldMat);
    // One unusable joint spoils every nearer one after it.
    spoilt = spoilt || unitScaleBad || joint.mScale.x < kMinScale || joint.mScale.z < kMinScale ||
             det3(joint.mWorldMat) < kMinScale;
    usable = !spoilt;
    // The identity stands in when the joint is spoilt, which leaves the point as it is; usable is
    // false then, so that value is not spawned with.
    local = toJointSpace(spoilt ? ZeMatrix::identity() : inverse, point);
  }
  if (chosen < 0 || !usable) return 0;
  const bool keepsVertical = unit->isKindOf(&uObjModel::DTI) || unit->isKindOf(&uEm46::DTI) ||
                             unit->isKindOf(&uEm44::DTI) || unit->isKindOf(&uEm43::DTI);
  // For other units the direction is laid flat. One that points straight up or down is left alone,
  // because dropping its y would leave a zero vector.
  if (!keepsVertical && (dir.x != 0.0f || dir.z != 0.0f)) dir = normalised(ZeVector3(dir.x, 0.0f, dir.z));
  const SpawnParam param = maskB(sParameter::getDropItemOf(attackerId) & kContactMaskKeep);
  return spawnOnJointDir(list, unit, chosen, local, dir, 4, param, kCommonSetLine, -1);
}

// Handles contacts with objects and with weapons whose id has 1 in bits 16 to 23, such as
// 0x07014D00. Contacts from other kinds leave no trace.
void sNoxEffect::onHavokContact(cUnit* unit, u32 attackerId, const ZeVector3& point, const ZeVector3& direction) {
  const u32 kind = kindOf(attackerId);
  const bool weapon = kind == kClassKindWeapon && ((attackerId >> 16) & 0xFF) == 1;
  if (kind != kClassKindObject && !weapon) return;
  uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  // The mark depends only on the attacker and the decal settings, so a pawn without a common set
  // still receives it.
  if (weapon && pawn && !mFastMode && decalsEnabled()) pawn->mAdhesion.placeAt(point, pawn, attackerId);
  spawnEach(commonSet(unit, 0), [&](cResource* list) {
    return spawnContactEffectOnJoint(list, unit, attackerId, point, direction);
  });
}

// Spawns a water effect for a unit whose surrounding water surface lies between low and high, both
// measured from its position. Returns 1 when water was found there and 0 otherwise.
u32 sNoxEffect::spawnMotionEffect(cUnit* unit, f32 low, f32 high, u32 mode, s32 soundStep, bool turned) {
  const uCoord* coord = unit ? unit->castTo<uCoord>() : nullptr;
  if (!coord) return 0;
  const ZeVector3 position = coord->mPos;
  ZeVector3 hit = position + ZeVector3(0, low, 0);
  u32 attr = 0;
  if (sNoxCollision* collision = sNoxCollision::get()) {
    const ZeSegment line(position + ZeVector3(0, high, 0), position + ZeVector3(0, low, 0));
    ZePlane plane(ZeVector3(0, 1, 0), 0.0f);
    sNoxCollision::HitPolygon polygon;
    if (collision->checkLine(line, &hit, &plane, &polygon, 2, sNoxCollision::kAllAttrMask, 1))
      attr = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
  }
  // A stand-in water surface the stage gives answers where the stage has none above it.
  if (mbWaterSurface && mWaterHeight <= position.y + high && mWaterHeight >= position.y + low &&
      (!(attr & kWaterAttr) || mWaterHeight > hit.y)) {
    attr = kWaterAttr;
    hit = ZeVector3(position.x, mWaterHeight, position.z);
  }
  if (!(attr & kWaterAttr)) return 0;
  const f32 depth = hit.y - position.y;
  EffectKey key;
  // The number steps by two per mode, the odd one for shallow water: mode 1 gives 0x19 when
  // shallow and 0x18 when deeper. For a higher mode, or a surface no higher than low, the key
  // stays as constructed.
  if (mode <= 2 && depth > low) key.mWord[EffectKey::kNo] = (depth <= kMotionShallow ? 0x17 : 0x16) + 2 * mode;
  const SpawnParam param = maskB(attr);
  ZeVector3 angles = coord->getAngle();
  // Adds half a turn about y, so the forward vector built below points behind the unit.
  if (turned) angles.y += 3.14159265f;
  ZeMatrix rotation;
  ZeMatrix::makeEulerRotation(rotation, angles, ZeVector3(0, 0, 0));
  const ZeVector3 direction = rotation.transformVector(ZeVector3(0, 0, 1));
  if (mode == 0) {
    const uModel* model = unit->castTo<uModel>();
    static constexpr u8 kLegs[2][3] = {{0x14, 0x15, 0x16}, {0x10, 0x11, 0x12}};
    bool spawned = false;
    // In mode 0 each leg gets its own effect where it crosses the surface. The joints run from the
    // top down, and a leg whose top joint is not above the water is left out.
    for (const auto& leg : kLegs) {
      const uModel::Joint* j0 = model ? model->getJoint(leg[0]) : nullptr;
      const uModel::Joint* j1 = model ? model->getJoint(leg[1]) : nullptr;
      const uModel::Joint* j2 = model ? model->getJoint(leg[2]) : nullptr;
      // A leg missing a joint is skipped.
      if (!j0 || !j1 || !j2 || !(jointPos(*j0).y > hit.y)) continue;
      const bool high2 = jointPos(*j1).y > hit.y;
      const ZeVector3 upper = jointPos(high2 ? *j1 : *j0), lower = jointPos(high2 ? *j2 : *j1);
      const f32 span = upper.y - lower.y;
      // The share of the upper joint in the crossing point. With the upper joint at height 1.0,
      // the lower at 0.6 and water at 0.7, t is 0.25, so x and z take a quarter from the upper
      // joint. A span of 0 uses the upper joint.
      const f32 t = span > 0.0f ? (hit.y - lower.y) / span : 1.0f;
      const ZeVector3 at(upper.x * t + lower.x * (1.0f - t), hit.y, upper.z * t + lower.z * (1.0f - t));
      spawnById(key, at, direction, 4, param);
      spawned = true;
    }
    // When no leg crosses the surface, one effect at the unit's own water point takes their place.
    if (!spawned) spawnById(key, hit, direction, 4, param);
    return 1;
  }
  spawnById(key, hit, direction, 4, param);
  if (soundStep == 0 || soundStep == 1) {
    // Turned wins over the mode: turned with step 1 asks for 12, mode 2 with step 1 for 3, and
    // mode 1 with step 1 for 1. Mode 0 has returned by now and plays no sound here.
    const s32 base = turned ? 11 : mode == 2 ? 2 : 0;
    const f32 at[3] = {hit.x, hit.y, hit.z};
    if (sNoxSound* sound = sNoxSound::get()) sound->playSeForOwners(kWaterAttr, base + soundStep, at);
  }
  return 1;
}

// Shows a shot's hit on the stage: effects, a decal, a sound, and then the restart of the unit's
// hit timer. Effects and decal come from the source, while the sound and timer belong to the unit
// itself.
void sNoxEffect::spawnBulletHit(cUnit* unit, const ZeVector3& point, const ZeVector3& direction,
                                const u32* hitRecord) {
  if (!unit || !finite(point)) return;
  const uCoord* coord = unit->castTo<uCoord>();
  // A unit attached to a parent is turned away unless its class is exactly one of these; the
  // comparison is by class record, so a derived class is not let through.
  if (coord && coord->getParent() && unit->getDTI() != &uWp01::DTI && unit->getDTI() != &uWp0e::DTI &&
      unit->getDTI() != &uWp23::DTI && unit->getDTI() != &uWp24::DTI && unit->getDTI() != &uWp22::DTI)
    return;
  const u32 flags = flagWordOf(hitRecord);
  cUnit* source = effectSourceOf(unit);
  const CommonEffectParam* set = commonSet(source, kBulletSet);
  uPawn* pawn = unit->castTo<uPawn>();
  const uPawn* sourcePawn = source->castTo<uPawn>();
  cResource* resource = sourcePawn ? sourcePawn->mAdhesionResource.get() : nullptr;
  // A weapon whose common effects hold no shot set still leaves its mark.
  if ((!set && !resource) || !flags) return;
  const SpawnParam param = maskB(flags);
  spawnEach(set, [&](cResource* list) { return spawnEffect(list, point, direction, 2, param, kCommonSetLine); });
  if (const rAdhesion* decals = resource ? resource->castTo<rAdhesion>() : nullptr) {
    addResource(resource);
    // The decal group keeps a bare pointer to this parameter and reads it at each fade step, so
    // the resource must outlive the group.
    placeDecal(decals->getParam(0, flags), &point, &direction, nullptr, hitRecord);
  }
  playHitSound(unit, point, direction, hitRecord);
  // This interval is what spaces out repeated hits, since updateWeaponEffectTimer looks at no hit
  // node while the timer is above 0.
  if (pawn) pawn->mHitEffectTimer = pawn->mHitEffectInterval;
}

void sNoxEffect::updateWeaponEffectTimer(cUnit* unit) {
  uPawn* pawn = unit ? unit->castTo<uPawn>() : nullptr;
  if (!pawn || !pawn->isAlive()) return;
  ++mWeaponTimerSteps;
  // The step that brings the timer to 0 still returns, so hits are looked at from the next call
  // on.
  if (pawn->mHitEffectTimer > 0.0f) {
    const f32 left = pawn->mHitEffectTimer - pawn->getDeltaTime();
    pawn->mHitEffectTimer = left > 0.0f ? left : 0.0f;
    return;
  }
  const u32 id = id16Of(classIdOf(unit));
  const bool enemy8c = kindOf(classIdOf(unit)) == kClassKindEnemy && id == 0x8C;
  for (u32 n = 0;; ++n) {
    cHitTree::Node* node = pawn->mHit.getNode(n);
    if (!node) break;
    // Active: entered into this frame's hit test. The weapon's pass before
    // this one has already switched its attack nodes off for the next frame.
    const cAtkParam* block = node->isAttack() && node->mActiveOld && !node->mFlagByte ? node->getAtkParam() : nullptr;
    // The timer was tested once, before the loop, so several nodes that hit the stage in the same
    // step can each spawn their effects.
    if (!block || !block->mStageHit) continue;
    u32 words[cAtkParam::kStageHitWordNum];
    block->getStageHitRecord(words);
    // Enemy 0x8C's own contact routine comes with that enemy; until then its
    // contacts only report their position.
    if (!enemy8c && id != 0x014D)
      spawnBulletHit(unit, block->mStagePos, block->mStageNormal, words);
    // The position is reported for each stage hit, including those kept from spawnBulletHit above.
    if (sPlayer* players = sPlayer::get()) players->pushEventPos(block->mStagePos);
  }
}
