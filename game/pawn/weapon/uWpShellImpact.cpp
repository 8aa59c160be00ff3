// The projectile's impact: the wall and surface effects, its own impact
// effects, the question to an enemy that may deflect or catch it, the impact
// sound, the explosion nodes with the physics push, and the end of flight.
#include <cmath>

#include "game/enemy/uEm80.h"
#include "game/flow/physics/sNoxHavok.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"

namespace wp_shell_impact {

// Core effects: the surface shell's hit, and the bolt's own three.
constexpr u32 kEffectSurfaceShell = 85;
constexpr u32 kBoltEffectKind = 5, kBoltEffectId = 74, kBoltEffectFirst = 3, kBoltEffectLast = 5;
// A normal with y above 0.9 leans less than about 26 degrees from straight up.
constexpr f32 kUpNormal = 0.9f;
// The effects stand along their direction.
constexpr u8 kSpawnAxisType = 4;
// An eighth of a turn, 45 degrees in radians.
constexpr f32 kSurfaceTilt = 0.785398185f;
// Explosion value words: the two near nodes, the two far nodes, the special node's.
constexpr u32 kValueNear = 15, kValueNearSpecial = 79, kValueFar = 0xFFFF09B0u, kValueFarSpecial = 0xFFFF09F0u;
constexpr f32 kPushRadiusFire = 200.0f;
constexpr u32 kPlayerStatusBlast = 0x1000000u;
// Impact sounds: the second set's, a carrier's by view (after a surface
// crossing and otherwise), and the projectile's own.
constexpr s32 kSeImpact2 = 2;
constexpr s32 kSeSurfaceByView[3] = {60, 65, 70}, kSeByView[3] = {1, 3, 51};
constexpr s32 kSeSurfaceOwn = 65, kSeOwn = 3;
constexpr s32 kSeBank2PlayerHit = 1;

sNoxEffect::EffectKey coreKey(u32 number) {
  sNoxEffect::EffectKey key;
  key.mWord[3] = number;
  return key;
}

ZeVector3 normalised(const ZeVector3& v) {
  // A vector too short to have a direction gives zero instead of a division by almost nothing;
  // tiltedNormal relies on that zero.
  const f32 length = v.length();
  return length > 1.0e-6f ? v * (1.0f / length) : ZeVector3(0, 0, 0);
}

// The normal turned by the tilt about the axis across the normal and the flight.
ZeVector3 tiltedNormal(const ZeVector3& normal, const ZeVector3& flight) {
  const ZeVector3 axis = normalised(normal.cross(flight));
  // A flight straight along the normal has no axis to turn about, so the normal stays as it is.
  if (axis.lengthSq() == 0.0f) return normal;
  // Rodrigues' turn of the normal about the unit axis.
  const f32 c = std::cos(kSurfaceTilt), s = std::sin(kSurfaceTilt);
  // With the normal (0, 1, 0) and the flight (1, 0, 0) the axis is (0, 0, -1) and the result about
  // (0.71, 0.71, 0): the effect leans the way the projectile was flying.
  return normal * c + axis.cross(normal) * s + axis * (axis.dot(normal) * (1.0f - c));
}

}  // namespace wp_shell_impact

// Runs in three parts: the effects and sounds with the question to the enemy, the move to the
// point of impact, then the explosion and the switch to burn-out. The order matters because a
// catch must return before anything ends the flight.
void uWpShell::handleImpact(Impact& impact) {
  using namespace wp_shell_impact;
  const u32 id = getShellId();
  bool deflected = false, caught = false;
  const bool shot = mHitEffectTimer > 0.0f;
  // While the hit effect timer runs, the whole effect part is skipped, the question to the enemy
  // included, and the impact goes straight to the end of flight.
  if (!shot) {
    // The wall effect is for a stage or surface hit alone; if a unit is involved, the branch below
    // handles it even if a wall was found too.
    if (!impact.mbStruck && !impact.mbContact && impact.mbHasAttr) {
      spawnWallEffect(impact);
    } else {
      const bool quiet = impact.mbQuiet;
      if (mAtkParamNo[kNodeFlightB] != kNoAttack && mSeBank2.get() && impact.mpContactUnit &&
          impact.mpContactUnit->castTo<uPlayer>())
        if (sNoxSound* sound = sNoxSound::get()) {
          const f32 at[3] = {impact.mContactPoint.x, impact.mContactPoint.y, impact.mContactPoint.z};
          sound->playSeAt(mSeBank2.get(), kSeBank2PlayerHit, this, at);
        }
      sNoxEffect* effects = sNoxEffect::get();
      // This kind shows its own three effects and never asks the enemy for an answer.
      if (id == 0x14A) {
        if (!quiet && effects) {
          for (u32 n = kBoltEffectFirst; n <= kBoltEffectLast; ++n) {
            sNoxEffect::EffectKey key;
            key.mWord[0] = kBoltEffectKind;
            key.mWord[2] = kBoltEffectId;
            key.mWord[3] = n;
            effects->spawnById(key, mPos, ZeVector3(0, 0, 0), kSpawnAxisType, sNoxEffect::SpawnParam());
          }
        }
        if (!quiet && mExplode) playImpactSe();
      } else {
        const DmgInfo* record = mHit.getDmgInfo();
        // The enemy asked is the one whose attack struck the projectile, not the unit that the
        // projectile touched.
        cUnit* attacker = record && record->Flag ? record->mpAttacker.get() : nullptr;
        if (uEm80* enemy = attacker ? attacker->castTo<uEm80>() : nullptr) {
          const uEm80::ShellAnswer answer = enemy->answerShell(this);
          deflected = answer == uEm80::kShellDeflect;
          caught = answer == uEm80::kShellCatch;
          if (deflected) mShellStatus |= kStatusDeflected;
        }
        const bool explodes = mExplode && !deflected && !caught && !quiet;
        if (explodes && effects) {
          const ZeVector3 world = normalised(getWorldRotation().transformVector(mVelocity));
          // A projectile that was struck bursts where the blow landed, otherwise where it is now.
          const ZeVector3 at = impact.mbStruck ? impact.mStruckPoint : mPos;
          for (s32 n : mHitEffectNo)
            if (n != kNoEffect)
              effects->spawnById(coreKey(u32(n)), at, world * -1.0f, kSpawnAxisType, sNoxEffect::SpawnParam());
        }
        if (explodes) playImpactSe();
      }
    }
    // A caught projectile makes no explosion and flies on.
    if (caught) {
      // Left set, the bit would bring the next flight step back here without a new hit.
      mShellStatus &= u8(~kStatusImpact);
      return;
    }
    mHitEffectTimer = mHitEffectInterval;
  }
  endTrailEffects();
  // The end position prefers the touched unit, then the wall, then the blow. After a plain end of
  // life the projectile stays where it is.
  if (impact.mbContact)
    setPosChecked(impact.mContactPoint);
  else if (impact.mbWall)
    setPosChecked(impact.mPoint);
  else if (impact.mbStruck)
    setPosChecked(impact.mStruckPoint);
  // Refreshed before explode, so the nodes enabled there work from the moved position and not from
  // the one in flight.
  updateLocalMatrix();
  updateWorldMatrix();
  // A deflected projectile gets no explosion but still ends its flight below.
  if (mExplode && !deflected && !impact.mbQuiet) explode();
  requestWaitNotify(this);
  setDrawEnable(false);
  killEffects();
  setStep(kStageBurnOut);
  // Set even when nothing exploded: it marks the end of flight, and the scheduled kind waits for
  // it.
  mExploded = 1;
}

void uWpShell::spawnWallEffect(const Impact& impact) {
  using namespace wp_shell_impact;
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  if (getShellId() != 0x14D) {
    // Only the attribute word is filled in; the remaining polygon words are zero.
    const u32 hit[sNoxCollision::HitPolygon::kWordNum] = {impact.mAttr};
    effects->spawnBulletHit(this, impact.mPoint, impact.mNormal, hit);
    return;
  }
  const ZeVector3 flight = normalised(mPos - mHistory[0].mPos);
  // Ground-like surfaces and shots that have crossed a surface use the tilted normal; on the rest
  // the effect faces back along the flight.
  const ZeVector3 facing = impact.mNormal.y > kUpNormal || mSurfaceHit ? tiltedNormal(impact.mNormal, flight)
                                                                        : flight * -1.0f;
  effects->spawnById(coreKey(kEffectSurfaceShell), impact.mPoint, facing, kSpawnAxisType, sNoxEffect::SpawnParam());
  const u32 hit[sNoxCollision::HitPolygon::kWordNum] = {impact.mAttr};
  effects->playHitSound(this, impact.mPoint, impact.mNormal, hit);
}

// The second sound set comes first, then a player carrier, who gets the sound for the current view
// on the carrier itself; otherwise the projectile plays its own.
void uWpShell::playImpactSe() {
  using namespace wp_shell_impact;
  if (isSecondSoundSet(getShellId())) {
    if (sNoxSound* sound = sNoxSound::get()) sound->playSeOnJoint(mSeBank2.get(), kSeImpact2, this, this, -1);
    return;
  }
  if (uPawn* carrier = getCarrier()) {
    if (const uPlayer* player = carrier->castTo<uPlayer>()) {
      carrier->playSeEx(getSeByView(player, mSurfaceHit ? kSeSurfaceByView : kSeByView), carrier, -1);
      return;
    }
  }
  playSeEx(mSurfaceHit ? kSeSurfaceOwn : kSeOwn, this, -1);
}

void uWpShell::explode() {
  using namespace wp_shell_impact;
  const u32 id = getShellId();
  u32 value[4] = {kValueNear, kValueNear, kValueFar, kValueFar};
  // Nodes 0 and 1 are near, 2 and 3 far. A special node of 2 gives 15, 15, 0xFFFF09F0, 0xFFFF09B0,
  // and one of 0 gives 79, 15 and the far word twice. A number outside 0 to 3 leaves the four
  // words plain.
  if (mExplodeSpecial >= 0 && mExplodeSpecial < 4) value[mExplodeSpecial] = mExplodeSpecial < 2 ? kValueNearSpecial : kValueFarSpecial;
  // Kind 0x14D enables no explosion nodes after a surface crossing, yet the push and the player's
  // blast mark below still follow.
  if (!(id == 0x14D && mSurfaceHit))
    for (u32 n = 0; n < 4; ++n)
      if (mAtkParamNo[n] != kNoAttack) mHit.enableAttackNode(n, true, value[n], mAtkParamNo[n]);
  // Stays zero when node 3 is absent or is not an attack node, and then there is no push.
  f32 radius = 0.0f;
  if (id == 0x14E)
    radius = kPushRadiusFire;
  else if (const cHit::Node* node = mHit.getNode(3); node && node->isAttack())
    radius = node->getRadius();
  ZeVector3 at;
  copyPos(&at);
  if (radius > 0.0f)
    if (sNoxHavok* physics = sNoxHavok::get()) physics->checkSphereOverlap(at, radius, this);
  if (uPlayer* player = getRootPlayer()) {
    player->mStatus |= kPlayerStatusBlast;
    setPlayerBlastPos(player, at);
  }
}
