// Starts of the common humanoid enemy's ranged attacks (bowgun, bow, the gun
// family, the butt strike and the grenades), and the grenade throw's move.
#include <algorithm>
#include <cmath>

#include "game/enemy/em10/cEm10ActAtkGun.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/flow/area/aGame.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpGunEmp.h"
#include "game/view/collision/sNoxCollision.h"
#include "geometry/ZeGeomRecords.h"

namespace em10_start {
namespace {
using namespace em10;
// kFlagArrow has two users: the bow holds it from nocking to loosing, and the full-reach grenade
// from the making of the item to the throw. kFlagFront marks the forward warning shot, the forward
// peep and the kneeling throw.
constexpr u32 kFlagAim = 0x40, kFlagArrow = 0x100, kFlagFront = 0x200, kFlagEm23Aim = 0x400000;
constexpr u32 kEventItem = 0x2000000;
constexpr u32 kLineOfFireKind = 2;
constexpr s32 kRankAvoided = 6;
constexpr s32 kWpActReload = 11, kWpActGunEmpReady = 19, kWpActGunEmpFire = 20;
constexpr s32 kVoiceShout = 5, kVoiceThrow = 16;
constexpr f32 kDefaultBlend = 60.0f;
constexpr f32 kAimStartBias = 0.07f;
constexpr f32 kHalfCone110 = 1.9198622f;  // 110 degrees
constexpr f32 kMountedList = 15;

ZeVector3 worldPosOf(const uCoord* unit) {
  ZeVector3 p;
  // Joint -1 asks for the position of the unit itself; the aiming code passes joint 1 or 2 where
  // it wants a point on the body.
  unit->getWorldPos(&p, u32(-1));
  return p;
}
// `point` lies within `range` of the enemy's facing.
bool isWithinFacing(const uEnemy* e, const ZeVector3& point, f32 range) {
  // The difference has to be wrapped before the compare. With the enemy facing 3.1 and the point
  // at yaw -3.1 the raw difference is -6.2, yet the two are only about 0.08 apart. The range
  // counts to either side, so kHalfCone110 accepts a cone of 220 degrees.
  return std::fabs(cSub::wrapAngle(cSub::yawTo(worldPosOf(e), point) - e->getAngle().y)) <= range;
}
void playLayer(uEnemy* e, s32 list, s32 index, f32 blend = kDefaultBlend, f32 speed = 1.0f) {
  e->changeLayerMotion(list, index, blend, 0.0f, speed, 0);
}
void playCue(cEm10Action* a, s32 cue) {
  // Voice lines and base motions exist on uEm10 only. The null test here and in playKey lets the
  // starts call them for an enemy without that part, for which they do nothing.
  if (a->mpEm10) a->mpEm10->playVoice(cue);
}
void playKey(cEm10Action* a, s32 n) {
  if (a->mpEm10) a->mpEm10->playBaseMotion(n, 0);
}
void weaponMotion(uWeapon* weapon, u32 no, f32 speed = 1.0f) {
  if (weapon) weapon->playMotion(no, 0.0f, 0.0f, speed, 4);
}
// The shooting byte the gun ends clear; the enemy's aiming byte with it, as
// the ends of the burst actions release both.
void markFiring(cEm10Action* a) {
  a->mpEnemy->mbAiming = 1;
  if (a->mpEm10) a->mpEm10->mbFiring = 1;
}
// The enemy's shared work entry is claimed (claim byte 2): the next draw
// waits. The entry's state byte cannot be what is meant: a live enemy's own
// entry is always primary (2), which would end every volley after its first
// arrow; the claim byte is the one the game sets and clears during play.
bool isWorkEntryBusy(uEnemy* e) {
  sEnemy* enemies = sEnemy::get();
  const sWork::WorkIdEntry* entry = enemies ? enemies->getEntryOf(e) : nullptr;
  // With no manager or no entry the answer is false, so the draw goes on instead of waiting for
  // something that cannot clear.
  return entry && entry->mReserve == 2;
}
// Mounted-gun seating: the enemy's collision is skipped while it rides.
void skipCollision(uEnemy* e) {
  e->mScrAdj.mbSleep = true;
  e->mObjAdj.setAllSkip(true);
}
}  // namespace
}  // namespace em10_start

namespace em10 {
ZeVector3 getBowAimPoint(const ZeVector3& from, const ZeVector3& target) {
  // Nearness is measured on the ground, while the stretch runs along the full 3D line. From the
  // origin a target at (300, 0, 0) becomes (500, 0, 0). A target straight above or at the same
  // spot has distance 0 and is returned as it is, which also keeps the division below away from a
  // zero length.
  const f32 d = cSub::distXZ(from, target);
  if (d >= kMinBowReach || d <= 0.0f) return target;
  return from + (target - from) * (kMinBowReach / (target - from).length());
}

// The lift grows with distance up to 1000 and then stays: a target 400 away adds 0.2 radians, one
// 1000 or 3000 away adds 0.5.
f32 getBowPitch(f32 pitch, f32 horizontalDist) { return pitch + 0.5f * std::min(1.0f, horizontalDist * 0.001f); }

u32 getVolleyLength(s32 level) { return level < 5 ? 2u : 3u; }

// Angles are taken as seen from the vehicle. If it faces yaw 0, its rear is at pi: a shooter at
// yaw pi from it gives an offset of 0 and gets the goal position, a shooter straight ahead gives
// an offset of pi and keeps `aim`. A linked unit that is not an enemy counts as being on foot.
ZeVector3 getVehicleAimPoint(const ZeVector3& from, const uPlayer* target, const ZeVector3& aim) {
  if (!(target->mPlFlag & uPlayer::kPlFlagLinked)) return aim;
  uPawn* link = target->mpLinkUnit.get();
  const uEnemy* vehicle = link ? link->castTo<uEnemy>() : nullptr;
  if (!vehicle) return aim;
  const f32 rear = vehicle->getAngle().y + 3.1415927f;
  const f32 off = cSub::wrapAngle(cSub::yawTo(em10_start::worldPosOf(vehicle), from) - rear);
  return std::fabs(off) <= 1.5707964f ? vehicle->getGoalPos() : aim;
}

// Kneeling has an upper limit but no lower one. Kneeling at 2000 gives 1700 x 0.65 = 1105 and at
// 100 gives 65; standing at 200 gives 450 x 0.65 = 292.5; standing at 4000 with full reach gives
// 3100.
f32 getThrowReach(f32 dist, bool kneeling, bool fullReach) {
  if (kneeling) return std::min(dist, kThrowMaxKneel) * kThrowShort;
  const f32 d = std::clamp(dist, kThrowMin, kThrowMax);
  return fullReach ? d : d * kThrowShort;
}

ZeVector3 getThrowLanding(const ZeVector3& from, const ZeVector3& aim, f32 reach, u32 seed) {
  const ZeVector3 delta = aim - from;
  const f32 length = delta.length();
  ZeVector3 p = from;
  // A zero or non-finite length leaves the point at `from`, so only the scatter moves it and no
  // NaN from the division gets into the throw. The step follows the 3D line, so the height of the
  // landing point is scaled along with the rest.
  if (length > 0.0f && std::isfinite(length)) p = from + delta * (reach / length);
  // The seed is signed here: a negative one scatters toward -x and -z.
  const s32 s = s32(seed);
  // Seed 27 gives x (5 - 5) x 10 = 0 and z (3 - 5) x 10 = -20. Seed 0xffffffff reads as -1, whose
  // remainder is -1, so both offsets are -60. Positive seeds stay within -50 to 50, negative ones
  // within -150 to -50.
  p.x += f32((s % 11 - 5) * 10);
  p.z += f32(((s >> 3) % 11 - 5) * 10);
  return p;
}

bool armGrenade(uWeapon* item) {
  // The two grenade classes each have their own request byte, so the casts pick its address and
  // one write serves both. A null item takes neither cast and returns false.
  u8* request = nullptr;
  if (auto* frag = item ? item->castTo<uWp6d>() : nullptr) request = &frag->mbStartRequest;
  if (auto* timed = item ? item->castTo<uWp6e>() : nullptr) request = &timed->mbStartRequest;
  if (!request) return false;
  *request = 1;
  return true;
}
}  // namespace em10

using namespace em10;
using namespace em10_start;

// ---- Bowgun and bow.

void cEm10ActAtkBowgun::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (!getTargetPlayer()) return finish();
  const bool leading = mpEm10 && (mpEm10->mThinkAttr & uEm10::kThinkInert);
  // A leading shot, or a target already within 0.4 radians, goes straight to the ready motion.
  // Otherwise a turning motion is chosen by the side the target is on. Step 0 of the move waits
  // for either one.
  if (leading || isWithinDestDir(0.4f)) {
    if (mpEm10) mpEm10->playMotEntry(91, 10, 0);
  } else {
    const bool neg = cSub::isTargetOnNegSide(worldPosOf(e), worldPosOf(e->getTarget()), e->getAngle().y);
    playLayer(e, 9, neg ? 25 : 24);
  }
  step() = 0;
  e->mActFlag |= kFlagAim;
  uWeapon* weapon = getHeldWeapon();
  // An effect the bowgun already has is kept, so starting the action again does not start a second
  // one.
  if (auto* bowgun = weapon ? weapon->castTo<uWp52>() : nullptr; bowgun && !bowgun->hasEffect())
    bowgun->startThrowEffect();
}

void cEm10ActAtkBowgun::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target || e->mLife < 1) return finish();
  ZeVector3 from, at;
  e->getWorldPos(&from, 2);
  target->getWorldPos(&at, 2);
  // The pitch is refreshed ahead of the switch, so it goes on following the target in all steps,
  // also after the bolt has left.
  aimAt(from, at, 1.0f);
  const bool leading = mpEm10 && (mpEm10->mThinkAttr & uEm10::kThinkInert);
  uWeapon* weapon = getHeldWeapon();
  // The steps run in order: 0 turns until the target is within 0.2 radians or the motion ends, 1
  // aims, 2 waits for the shot's key, 3 lets the shot motion finish, 4 plays the closing motion
  // and ends the action.
  switch (step()) {
    case 0:
      if (isWithinDestDir(0.2f) || isMotionEnd()) {
        if (mpEm10) mpEm10->playMotEntry(89, 60, 0);
        step() = 1;
      }
      break;
    case 1:
      aimBowgun(target, leading);
      // Below level 7 the aim motion has to play out; from level 7 on, frame 60 is enough. The
      // line of fire is tested once, at this moment, and a blocked one ends the action without a
      // shot.
      if (isMotionEnd() || (getPlayerLevel(target) >= kEarlyLevel && getMotionFrame() >= kEarlyFrame)) {
        if (!isLineOfFireClear()) return finish();
        if (mpEm10) mpEm10->playMotEntry(90, 0, 0);
        weaponMotion(weapon, 0);
        step() = 2;
      }
      break;
    case 2:
      if (weapon && isActionKey()) {
        sEnemy* enemies = sEnemy::get();
        // Only the machine that owns the enemy throws the bolt and calls the voice. The step
        // advances outside this test, so the other machines go through the same motions.
        if (!enemies || enemies->isLocalOwner(e)) {
          if (auto* bowgun = weapon->castTo<uWp52>()) bowgun->throwHeld(leading ? kBoltSpeedLead : kBoltSpeed);
          playCue(this, kVoiceOpenFire);
        }
        step() = 3;
      } else if (isMotionEnd()) {
        // If the motion ends without its key having come up, or there is no weapon, the action
        // moves on without a shot instead of staying in this step.
        step() = 3;
      }
      break;
    case 3:
      if (isMotionEnd()) {
        if (mpEm10) mpEm10->playMotEntry(93, 0, 0);
        weaponMotion(weapon, 3);
        step() = 4;
      }
      break;
    default:
      finishAtMotionEnd();
      break;
  }
}

// Leading (think bit 24) aims where the target will be after ten more
// frames of its last movement.
void cEm10ActAtkBowgun::aimBowgun(uPlayer* target, bool leading) {
  uEnemy* e = mpEnemy;
  const ZeVector3 pos = worldPosOf(e);
  ZeVector3 aim = worldPosOf(target);
  f32 rate = kTurnAimed;
  if (leading) {
    // A target that moved 5 along x in its last frame is aimed at 50 further along x.
    aim += (target->mPos - target->mPrevPos) * 10.0f;
    const sObjModel* objects = sObjModel::get();
    if (objects && objects->findJeep()) {
      rate = kTurnLeadJeep;
    } else {
      rate = kTurnLead;
      if (e->mpNeck) e->mpNeck->setActionType(5);
    }
  } else {
    aim = getVehicleAimPoint(pos, target, aim);
  }
  // The led yaw would be corrected by the model's local yaw offset; no
  // model record carries one, so the correction is 0.
  const f32 yaw = cSub::yawTo(pos, aim);
  // A yaw that is not finite is dropped, and the enemy keeps the direction it was last given.
  if (std::isfinite(yaw)) e->mDestDir = yaw;
  turnToTargetYaw(e, rate, 0);
}

bool cEm10ActAtkBowgun::isLineOfFireClear() const {
  uWeapon* weapon = getHeldWeapon();
  if (!weapon) return true;
  const ZeMatrix& m = weapon->mWorldMat;
  // The segment starts at the weapon's origin and runs along its own Z axis, so it tests where the
  // weapon really points, not the line to the target. Without a weapon the line counts as clear,
  // as it does for a stage or object manager that does not exist.
  const ZeSegment muzzle(m.transformPoint({0, 0, 0}), m.transformPoint({0, 0, kMuzzleReach}));
  ZeVector3 point, normal;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (sNoxCollision* stage = sNoxCollision::get();
      stage && stage->checkLine(muzzle, &point, &plane, &polygon, kLineOfFireKind, kLineOfFireMask, 0))
    return false;
  sObjModel* objects = sObjModel::get();
  return !(objects && objects->rayCastObjects(muzzle, &point, &normal, nullptr, 0));
}

void cEm10ActAtkBow::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playMotEntry(185, 0, 0);
  if (uWeapon* weapon = getHeldWeapon()) weapon->playLayerMotion(0, 0, 0.0f, 0.0f, 1.0f, 4);
  // The first draw motion is started here, so the move begins at step 1, whose end goes on to the
  // second motion. Step 0 would play the first one again.
  step() = 1;
  mpEnemy->mDestDir += 0.05f;
  mpEnemy->mActFlag |= kFlagAim;
  mShotCount = 0;
}

// The bow (a uWp62) nocks its arrow in the attack window, looses it at the
// aim point and is reset for the next once the follow-through ends.
void cEm10ActAtkBow::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target || e->mLife < 1) return finish();
  uWeapon* bow = getHeldWeapon();
  ZeVector3 from, at;
  e->getWorldPos(&from, 1);
  target->getWorldPos(&at, 1);
  const f32 dh = cSub::distXZ(from, at);
  if (step() <= 3) {
    const f32 pitch = std::clamp(std::atan2(at.y - from.y, dh), -1.0f, 1.0f);
    // Once the motion reaches frame 20 in steps 2 and 3 the pitch is brought down to 0. The later
    // steps do not write it, so it stays there until a further arrow returns to step 2.
    const bool released = (step() == 2 || step() == 3) && getMotionFrame() >= 20.0f;
    if (std::isfinite(pitch)) e->mAimPitch = released ? 0.0f : getBowPitch(pitch, dh);
    e->mAimRate = 0.9f;
  }
  // Pairs the enemy's motion with the bow's, so that both start in the same frame. Each half is
  // left out when its owner is absent.
  const auto draw = [&](s32 entry, u32 bowMotion) {
    if (mpEm10) mpEm10->playMotEntry(entry, 0, 0);
    if (bow) bow->playLayerMotion(0, bowMotion, 0.0f, 0.0f, 1.0f, 4);
  };
  // One arrow runs through steps 1, 2, 3 and 4. A volley goes from 4 to 6, where the next draw
  // waits, and from there back to 2. Step 3 lasts a single frame.
  switch (step()) {
    case 0:
    case 1:
      turnToTargetPlayer(e, 200, 10);
      if (isMotionEnd()) {
        if (step() == 0)
          draw(185, 0);
        else
          draw(186, 1);
        ++step();
      }
      break;
    case 2:
      // With a bow the nocking waits for the motion's key. An enemy without one has nothing to
      // nock, so the end of the motion moves it on.
      if (bow ? isActionKey() : isMotionEnd()) {
        if (bow) {
          if (uWp62* arrows = bow->castTo<uWp62>()) arrows->prepareArrow();
          e->mActFlag |= kFlagArrow;
        }
        step() = 3;
      }
      break;
    case 3: {
      turnToTargetPlayer(e, 10000, 10);
      const ZeVector3 pos = worldPosOf(e), targetPos = worldPosOf(target);
      sEnemy* enemies = sEnemy::get();
      // The arrow is loosed by the enemy's owner alone, but the flag, the count and the step below
      // change on all machines, so they agree on how long the volley is.
      if (bow && (!enemies || enemies->isLocalOwner(e))) {
        bow->useAtPoint(getBowAimPoint(pos, targetPos), ZeVector3(), 0.0f);
        playCue(this, kVoiceOpenFire);
      }
      e->mActFlag &= ~kFlagArrow;
      ++mShotCount;
      // The next arrow goes slightly to the side.
      if (mShotCount < 3) e->mDestDir = cSub::yawTo(pos, targetPos) + 0.1f;
      step() = 4;
      break;
    }
    case 4:
      turnToTargetPlayer(e, 200, 10);
      if (!isMotionEnd()) break;
      if (bow) {
        if (uWp62* arrows = bow->castTo<uWp62>()) arrows->resetArrow();
        bow->playLayerMotion(0, 0, 0.0f, 0.0f, 1.0f, 4);
      }
      // A further arrow needs the volley bit in the think attribute, a count still under the
      // volley length and the player's flag bit 0 clear. Against level 4 the second arrow ends the
      // volley, against level 5 the third does. An enemy without the uEm10 part looses one.
      if (!mpEm10 || !(mpEm10->mThinkAttr & kVolleyBit) || mShotCount >= getVolleyLength(getPlayerLevel(target)) ||
          (target->mPlFlag & 1u)) {
        finish();
      } else {
        draw(185, 0);
        step() = 6;
      }
      break;
    case 6:
      // The wait has a limit: if the draw motion runs out while the entry is still claimed, the
      // volley ends with the arrows already loosed.
      if (isMotionEnd()) {
        finish();
      } else if (bow && !isWorkEntryBusy(e)) {
        draw(186, 1);
        step() = 2;
      }
      break;
    default:
      finish();
      break;
  }
  // The draws above start the bow's motion at speed 1.0. Setting the speed after the switch, each
  // frame, brings a motion begun in this same frame to 1.5 too, and the three enemy layers keep
  // pace with the bow.
  for (u32 i = 0; i < 3; ++i) e->mMotion[i].mSpeed = kLayerSpeed;
  if (bow) bow->mMotion[0].mSpeed = kLayerSpeed;
}

void cEm10ActAtkBowReload::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  // The bow's own motion below runs at the same 1.5, which keeps the hands and the bow together.
  mpEnemy->changeLayerMotion(7, 246, 30.0f, 0.0f, 1.5f, 0);
  weaponMotion(getHeldWeapon(), 2, 1.5f);
  mpEnemy->mActFlag |= kFlagAim;
}

// ---- Mounted gun.

void cEm10ActAtkGunEmpRide::start() {
  cEm10Action::start();
  if (!hasEnemy() || !getHeldWeapon()) return;
  mpEnemy->mDestDir = mpEnemy->getAngle().y;
  playKey(this, 1);
  skipCollision(mpEnemy);
}

void cEm10ActAtkGunEmpRideOff::start() {
  cEm10Action::start();
  uEnemy* e = mpEnemy;
  uWeapon* gun = getHeldWeapon();
  if (!e || !gun) return;
  // The seated motions belong to the gun, so its list has to be put in place before a motion from
  // list 15 is played.
  e->setMotionList(gun->mpMotionList[0], s32(kMountedList));
  e->setMotionLayer0(uEnemy::packMotion(15, 158), 0.0f, 0.0f, 1.0f, 4);
  skipCollision(e);
  // The enemy sits on the gun, its parent.
  e->mPos = ZeVector3(0, 0, 0);
  // Position and angle are relative to the parent here; any value left over from walking would
  // place the enemy away from the seat.
  e->setAngle(ZeVector3(0, 0, 0));
}

namespace {
// The shared start of the mounted gun's loops: false (and the action done)
// without a mounted gun.
uWpGunEmp* seatOnGun(cEm10Action* a, const s32 (&layers)[6], f32 blend) {
  uEnemy* e = a->mpEnemy;
  uWeapon* held = a->getHeldWeapon();
  uWpGunEmp* gun = held ? held->castTo<uWpGunEmp>() : nullptr;
  if (!gun) {
    a->finish();
    return nullptr;
  }
  // The two links are made only where they are missing. An enemy that is already seated keeps its
  // place when it passes from one gun loop to the next.
  if (!gun->getHolder()) gun->setParentWork(e);
  if (!e->getParent()) e->setParent(gun, 0);
  e->setMotionList(gun->mpMotionList[0], s32(kMountedList));
  e->changeMotions3(layers, blend, 0.0f, 1.0f, 0);
  skipCollision(e);
  return gun;
}
}  // namespace

void cEm10ActAtkGunEmpWait::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  mLoopCount = 0;
  // The wait loop blends in over the default 60, whereas the burst below switches with no blend.
  if (uWpGunEmp* gun = seatOnGun(this, {15, 145, 15, 146, 15, 144}, kDefaultBlend))
    gun->requestAction(kWpActGunEmpReady);
}

void cEm10ActAtkGunEmpShot::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  mLoopCount = 0;
  mShotTimer = 0;
  mShotIndex = 0;
  if (uWpGunEmp* gun = seatOnGun(this, {15, 148, 15, 149, 15, 147}, 0.0f)) {
    gun->triggerOn();
    gun->requestAction(kWpActGunEmpFire);
    markFiring(this);
  }
}

// ---- Hand guns.

void cEm10ActAtkGunAimStartMG::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  mpEnemy->mDestDir += kAimStartBias;
  // A target inside the cone needs no turning motion, so the aim begins at step 1. Outside it the
  // turn is played first and the step is 0.
  if (isWithinFacing(mpEnemy, mpEnemy->mDestPos, kHalfCone110)) {
    playLayer(mpEnemy, 9, 71, 10.0f);
    step() = 1;
  } else {
    playKey(this, 5);
    step() = 0;
  }
  requestWeaponAction(kWpActReady);
}

void cEm10ActAtkGunAim::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (mpEm10 && mpEm10->mWepType == 11) e->mDestDir += kAimStartBias;
  if (!e->isKindOf(&uEm23::DTI)) {
    const bool within = isWithinFacing(e, e->mDestPos, kHalfCone110);
    playKey(this, within ? kBaseMotionAim : 5);
    step() = within ? 1 : 0;
    requestWeaponAction(kWpActReady);
  } else if (e->mActionPrev != 0 && e->mActionPrev != 2 && e->mActionPrev != 6) {
    playKey(this, kBaseMotionAim);
    requestWeaponAction(kWpActReady);
    step() = 3;
  } else {
    playLayer(e, 2, 71);
    e->mActFlag |= kFlagEm23Aim;
    step() = 2;
  }
  e->mActFlag |= kFlagAim;
}

void cEm10ActAtkGunShot::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  mShotCount = 0;
  mPauseTimer = 0;
  // The two low bits of the seed choose the pause: 0.5, 1.0, 1.5 or 2.0. A seed of 6 has low bits
  // 2 and gives 1.5. The same unit gets the same pause each time; without the uEm10 part the
  // action's random value is used.
  mPauseLimit = 0.5f + 0.5f * f32((mpEm10 ? mpEm10->mUnitSeed : mpEnemy->mActRandom) & 3u);
  playKey(this, kBaseMotionAim);
  requestWeaponAction(kWpActReady);
  step() = 2;
  markFiring(this);
  mpEnemy->mActFlag |= kFlagAim;
}

void cEm10ActAtkGunShotGG::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  static const s32 kStart[12] = {2, 55, 2, 67, 2, 61, 2, 53, 2, 65, 2, 59};
  e->playMotions6(kStart, 30.0f, 0.0f, 0, 1);
  if (e->mpNeck) e->mpNeck->mWeight = 0.0f;  // the end gives the look back
  e->mLayerMode = 0;  // the aim mode word
  if (uWeapon* weapon = getHeldWeapon()) {
    weapon->requestAction(kWpActFire);
    weapon->triggerOn();
  }
  mShotCount = 0;
  mPitchBlend = mYawBlend = mTimer = mSoundTimer = 0;
  e->mActFlag |= kFlagAim;
  markFiring(this);
}

void cEm10ActAtkGunShotRR::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  playKey(this, kBaseMotionAim);
  requestWeaponAction(kWpActReady);
  playCue(this, kVoiceOpenFire);
  mShotCount = 0;
  mpEnemy->mActFlag |= kFlagAim;
  markFiring(this);
}

void cEm10ActAtkGunReload::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  const u32 seed = mpEm10 ? mpEm10->mUnitSeed : 0;
  const bool mg = mpEm10 && mpEm10->mWepType == 11;
  // Even seeds take the slow reload at speed 1.0, odd ones the other motion at 1.7. The uWp6a
  // branch below has to choose by the same test and with the same speeds, or the weapon would
  // drift from the hands.
  const bool slow = mg && !(seed & 1u);  // (9, 106)
  if (mg)
    playLayer(e, 9, slow ? 106 : 37, kDefaultBlend, slow ? 1.0f : 1.7f);
  else
    playKey(this, 57);
  if (uWeapon* weapon = getHeldWeapon()) {
    if (auto* wp68 = weapon->castTo<uWp68>()) {
      weaponMotion(wp68, 50);
      // The loaded part (model part 2) shows again; the shot hides it and an
      // unfinished reload's end hides it once more.
      wp68->setPartDisp(true, 2);
    } else if (weapon->castTo<uWp6a>()) {
      if (slow)
        weaponMotion(weapon, 55);
      else
        weaponMotion(weapon, 50, 1.7f);
    } else {
      // Weapons other than the two above have no motion chosen here; they are asked for their
      // reload action instead.
      weapon->requestAction(kWpActReload);
    }
  }
  e->mActFlag |= kFlagAim;
}

void cEm10ActWarnShot::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  // The lead-in is the motion before the firing one.
  playLayer(mpEnemy, 9, getFireMotion() - 1);
  requestWeaponAction(6);
  playCue(this, kVoiceShout);
  mNextShotFrame = 0;
  mpEnemy->mActFlag |= kFlagAim;
  // The three warning shots share this start, so the action number tells the forward one from the
  // left and right ones.
  if (getActionNo() == cEm10ActAtkGunWarnShot::kActionNo) mpEnemy->mActFlag |= kFlagFront;
}

void cEm10ActPeep::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  // The lead-ins come out as motion 57 for the forward peep, 60 for the left and 63 for the right.
  // The short blend of 5 replaces the default 60.
  playLayer(mpEnemy, 9, getFirstMotion() - 1, 5.0f);
  requestWeaponAction(kWpActReady);
  if (!isSide()) mpEnemy->mActFlag |= kFlagFront;
}

void cEm10ActAtkSitGunAim::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playMotions3Mode6({9, 28, 9, 26, 9, 30}, kDefaultBlend, 0.0f, 1.0f);
  requestWeaponAction(kWpActReady);
  mpEnemy->mActFlag |= kFlagAim;
}

void cEm10ActAtkSitGunShot::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  if (mpEm10) mpEm10->playMotions3Mode6({9, 29, 9, 27, 9, 31}, kDefaultBlend, 0.0f, 1.0f);
  requestWeaponAction(kWpActFire);
  playCue(this, kVoiceShout);
  mSmoothPitch = -0.25f;
  mShotCount = 0;
  mpEnemy->mDestDir += 0.05f;
  mpEnemy->mActFlag |= kFlagAim;
}

void cEm10ActAtkSitGunReload::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 9, 40);
  requestWeaponAction(kWpActReload);
  playCue(this, kVoiceShout);
  mpEnemy->mActFlag |= kFlagAim;
}

// ---- Butt strike and grenades.

void cEm10ActAtkGunBlow::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  if (e->isKindOf(&uEm23::DTI)) {
    uPlayer* target = getTargetPlayer();
    if (!target) return finish();
    // 2.35619 radians is 135 degrees to either side, so the second motion is for a target in the
    // 90 degrees behind the enemy.
    playLayer(e, 2, isWithinFacing(e, worldPosOf(target), 2.35619f) ? 50 : 69);
  } else if (mpEm10 && mpEm10->mWepType == 17) {
    playLayer(e, 2, 162);
  } else {
    playLayer(e, 9, 34);
  }
  requestWeaponAction(kWpActWait);
  playCue(this, kVoiceShout);
  e->mActFlag |= kFlagAim;
  // This byte limits the strike sound to one and decides at the end whether the strike counts as
  // avoided, so it must be clear for each new strike.
  mbHitLanded = 0;
}

void cEm10ActAtkGunBlow::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  turnToTargetPlayer(e, scaleByPlayerLevel(target, 250.0f), 10);
  const bool em23 = e->isKindOf(&uEm23::DTI);
  uWeapon* weapon = getHeldWeapon();
  // The attack node is switched on only in frames where the motion's key is up, which ties the
  // strike to the swing.
  if (weapon && isActionKey())
    weapon->mHit.enableAttackNode(kStrikeNode, true, kStrikeValue, em23 ? kHitParamEm23 : kHitParam);
  // The byte is set only when the sound call reports success, so the test is repeated each frame
  // until then and stops afterwards.
  if (weapon && !mbHitLanded && playSeForAttacker(weapon, kSeStrike, false)) mbHitLanded = 1;
  if (!isMotionEnd()) return;
  finish();
  // The event is given only when a uEm23's strike ran to its end without landing. The test on the
  // player number keeps it to players 0 to 3.
  if (em23 && !mbHitLanded && target->mPlayerNo < 4)
    if (aGame* game = aGame::get()) game->addRankEvent(target->mPlayerNo, kRankAvoided);
}

void cEm10ActAtkGunBomb::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  // Without the uEm10 part the kind is 0, which falls to the common throw motion. The full-reach
  // kind plays its own at 1.3 times the speed.
  const s32 kind = mpEm10 ? mpEm10->mWepType : 0;
  if (kind == 14)
    playLayer(mpEnemy, 2, 51);
  else if (kind == kWepTypeFullReach)
    playLayer(mpEnemy, 2, 72, kDefaultBlend, 1.3f);
  else
    playLayer(mpEnemy, 9, 35);
  requestWeaponAction(kWpActWait);
  playCue(this, kVoiceThrow);
  mpEnemy->mActFlag |= kFlagAim;
}

void cEm10ActAtkGunBombSit::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 9, 80, 0.0f);
  weaponMotion(getHeldWeapon(), 52);
  playCue(this, kVoiceThrow);
  mpEnemy->mActFlag |= kFlagAim | kFlagFront;
}

void cEm10ActAtkGunBombPeepL::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 9, 81, 0.0f);
  weaponMotion(getHeldWeapon(), 53);
  playCue(this, kVoiceThrow);
  mpEnemy->mActFlag |= kFlagAim;
}

void cEm10ActAtkGunBombPeepR::start() {
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 9, 82);
  requestWeaponAction(kWpActWait);
  playCue(this, kVoiceThrow);
  mpEnemy->mActFlag |= kFlagAim;
}

// Step 0 puts a grenade in the hand, step 1 throws it at the action key, step 2 waits for the
// motion to end. Standing and kneeling share this code and differ through isKneeling(): in the
// grip, the reach, the aim at vehicles and the record of the last throw.
void cEm10ActGrenade::move() {
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  uPlayer* target = getTargetPlayer();
  if (!target || !mpEm10) return finish();
  uEm10* em = mpEm10;
  turnToTargetPlayer(e, scaleByPlayerLevel(target, 250.0f), 10);
  const bool fullReach = !isKneeling() && em->mWepType == kWepTypeFullReach;
  switch (step()) {
    case 0: {
      // A unit already in the hand is used as it is, so no second one is created over it.
      if (em->mpSubWeapon.get()) {
        step() = 1;
        break;
      }
      // Until the item event comes up the action only watches for the end of its motion, so a
      // motion without the event still ends.
      if (!isMotionEvent(kEventItem)) return finishAtMotionEnd();
      const u32 itemKey = !isKneeling() && em->mSubBomb == 1 ? kGrenadeKeyAlt : kGrenadeKey;
      if (const uEm10::WeaponRecord* record = uEm10::findWeaponRecord(itemKey)) {
        const uEm10::Grip& grip = record->mGrip[isKneeling() ? 1 : 0];
        uPawn* item = em->createWeaponItem(record, grip.pos(), grip.angle(), isKneeling() ? 1 : 0, em->mbLefty);
        em->mpSubWeapon = item;
        if (sItem* items = sItem::get(); items && item)
          if (auto* asItem = item->castTo<uItem>()) items->handleUnitItem(asItem, 2);
      }
      if (fullReach) e->mActFlag |= kFlagArrow;
      // The step advances even when no record was found or no item could be made. Step 1 then
      // finds nothing to throw and lets the motion run out.
      step() = 1;
      break;
    }
    case 1: {
      uPawn* held = em->mpSubWeapon.get();
      uWeapon* grenade = held ? held->castTo<uWeapon>() : nullptr;
      // These are the two classes armGrenade() accepts, so the call below always finds a request
      // byte to set.
      const bool throwable = grenade && (grenade->castTo<uWp6d>() || grenade->castTo<uWp6e>());
      if (!throwable || !isActionKey()) return finishAtMotionEnd();
      if (e->mWepNum > 0) e->mWepNum -= 1;
      grenade->resetWorldTransform();
      const ZeVector3 from = worldPosOf(e);
      ZeVector3 aim = e->getIntelTargetPos();
      if (!isKneeling()) aim = getVehicleAimPoint(from, target, aim);
      // Standing 2000 from the aim without full reach gives 2000 x 0.65 = 1300, and the grenade is
      // sent to a point 1300 along the line, plus the scatter.
      const f32 reach = getThrowReach((aim - from).length(), isKneeling(), fullReach);
      em10::armGrenade(grenade);
      grenade->useAtPoint(getThrowLanding(from, aim, reach, em->mUnitSeed), em10::kThrowParam, kThrowAngle);
      em->forgetUnit(grenade);
      // The hand is emptied once the grenade is on its way. As an unthrown grenade goes with the
      // action, a handle left here would still name the one in flight.
      em->mpSubWeapon = nullptr;
      playCue(this, kVoiceShout);
      if (!isKneeling()) {
        em->mpLastThrown = grenade;
        if (fullReach) e->mActFlag &= ~kFlagArrow;
      }
      step() = 2;
      break;
    }
    default:
      finishAtMotionEnd();
      break;
  }
}
