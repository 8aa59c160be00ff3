// The projectile's placed hook and its per-frame step: the flight (nodes,
// move, sweep, hits, wall, life, surface, impact request and physics ray),
// the burn-out and removal countdown, and the flight-loop sound.
#include <cmath>

#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/physics/sHavok.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWpShell.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"

namespace wp_shell_flight {

// Projectile velocities are in units per frame at this rate; multiplying a time step by it gives
// the number of such frames.
constexpr f32 kFramesPerSecond = 30.0f;
constexpr f32 kRemovalFrames = 5.0f;
constexpr u32 kStageKind = 2;
constexpr u32 kSurfaceFilter = 0x4000, kSurfaceAttr = 0x000C0000;
// Flight-node value words: the player-side base (its low four bits become
// the shooter's number), the carrier base and the word without a carrier.
constexpr u32 kValueFlight = 0xFFFF09F0u, kValueCarried = 0xFFFF09A0u, kValueUncarried = 0xFFFF09AFu;
// HIT_PARAM ids of node 5 that keep the base word.
constexpr s32 kKeepWordFirst = 0x84, kKeepWordLast = 0x87;
// Flight-loop requests: the loud kinds' loop and the second set's, the
// surface crossing's sound.
constexpr s32 kSeLoop = 80, kSeLoop2 = 10, kSeSurface = 75;

bool inRange(f32 v) { return v > -uItem::kPosLimit && v < uItem::kPosLimit; }

// The world rotation of a unit without its translation.
ZeMatrix rotationOf(const ZeQuaternion& q) {
  // With the translation at zero the local matrix is a pure rotation, so it can turn directions
  // such as a velocity without shifting them.
  uModel::Joint joint;
  joint.mQuat = q;
  joint.mTrans = ZeVector3(0, 0, 0);
  ZeMatrix m;
  joint.getLocalMat(&m);
  return m;
}

bool isWideRecord(s32 id) {
  // An unused node and an id without a record both count as not wide.
  if (id == uWpShell::kNoAttack) return false;
  const HIT_PARAM* record = HIT_PARAM::find(u32(id));
  return record && (record->Attribute1 & uWpShell::kHitRecordWide);
}

// A player's number as its hit-set group word carries it.
u32 playerNumberOf(const uPlayer* player) { return player->mHitSetGroup[0] & 0xFu; }

}  // namespace wp_shell_flight

ZeMatrix uWpShell::getWorldRotation() const { return wp_shell_flight::rotationOf(mQuat); }

// Climbs two links, from the projectile to the weapon and from the weapon to its holder. The
// holder counts only if it is a pawn whose kind id has 1 in its top byte, as 0x01000000 has; a
// break anywhere on the way gives null.
uPawn* uWpShell::getCarrier() const {
  cUnit* owner = getParentWork();
  uWork* weapon = owner ? owner->castTo<uWork>() : nullptr;
  cUnit* carrier = weapon ? weapon->getParentWork() : nullptr;
  uPawn* pawn = carrier ? carrier->castTo<uPawn>() : nullptr;
  return pawn && (pawn->getKindId() >> 24) == 1 ? pawn : nullptr;
}

uPlayer* uWpShell::getRootPlayer() {
  // Without an owner the root is the projectile itself, never a player.
  if (!getParentWork()) return nullptr;
  uWork* root = getRootWork();
  return root ? root->castTo<uPlayer>() : nullptr;
}

// ---- Placed hook

void uWpShell::aliveStart() {
  uWeapon::aliveStart();
  const f32 dt = getShellStep();
  for (int a = 0; a < 3; ++a) {
    const f32 moved = (&mPos.x)[a] + (&mCarrierVel.x)[a] * dt;
    // Each axis is checked alone here, so one axis at the limit does not stop the others, whereas
    // moveByVelocity takes or drops a move as a whole.
    if (wp_shell_flight::inRange(moved)) (&mPos.x)[a] = moved;
  }
  resetPosition();
  setDrawEnable(mVisible != 0);
  // The loop sound is not started here; the first stepLoopSe call does it.
  mLoopSeStep = kLoopStart;
  sNoxEffect* effects = sNoxEffect::get();
  for (int i = 0; i < 2 && effects; ++i) {
    if (mTrailEffectNo[i] == kNoEffect) continue;
    sNoxEffect::EffectKey key;
    key.set(this, mTrailEffectNo[i]);
    mTrailEffect[i] = effects->spawnOnUnit(key, this);
  }
}

// ---- The step

void uWpShell::moveActive() {
  // Stages other than burn-out and removal count as flight. stepFlight runs each step until
  // handleImpact switches to burn-out, which leads to removal and the erase request.
  stepAction();
  const f32 dt = getShellStep();
  switch (getStep()) {
    case kStageBurnOut:
      mEndTimer += dt;
      if (mEndTimer >= mEndWait) setStep(kStageRemoval);
      break;
    case kStageRemoval:
      // Frames, not seconds: the countdown goes on from the burn-out's value.
      mEndTimer += 1.0f;
      // A burn-out that ends at 0.1 gives 1.1, 2.1, 3.1, 4.1 and 5.1, so the erase comes on the
      // fifth frame. One that ends at 1.0 gets there on the fourth.
      if (mEndTimer >= wp_shell_flight::kRemovalFrames) {
        setFix(false);
        requestErase();
      }
      break;
    default:
      // A held projectile skips its flight but still reaches the sound and the hit report; a
      // flight step that returns false skips both.
      if (!mHold && !stepFlight()) return;
      break;
  }
  if (getShellClass(getShellId()) == kClassLoud) stepLoopSe();
  reportPendingHit();
}

// The order matters. The sweep reads the matrices refreshed by the move, the stage test cuts the
// nodes just swept, and castRay looks at the impact bit and at the position that handleImpact may
// have changed.
bool uWpShell::stepFlight() {
  const f32 dt = getShellStep();
  mKindWord = getKindId();
  enableFlightNodes();
  moveByVelocity(dt);
  if (mNodeFollow) {
    if (mAtkParamNo[kNodeFlightB] != kNoAttack) sweepNode(kNodeFlightB);
    if (mAtkParamNo[kNodeFlightA] != kNoAttack) sweepNode(kNodeFlightA);
  }
  Impact impact;
  checkOwnHits(impact);
  const ZeVector3 previous = mHistory[0].mPos;
  // A projectile that has not left its last recorded position stops here: its life does not count
  // on, no impact is handled and no ray is queued.
  if (mPos.x == previous.x && mPos.y == previous.y && mPos.z == previous.z) return false;
  sNoxCollision* stage = sNoxCollision::get();
  testStage(stage, impact);
  mFlyTime += dt;
  if (mFlyTime >= mLifeTime) {
    mFlyTime = mLifeTime;
    const u32 id = getShellId();
    impact.mbLifeEnd = true;
    // A quiet end gives these three ids no impact effect and no explosion. Other kinds with
    // mExplode set blow up when their life runs out.
    impact.mbQuiet = id == 0x14A || id == 0x144 || id == 0x14C;
  }
  // A hit, a wall or the end of life takes precedence, and mSurfaceHit is not set in such a step.
  if (!impact.any()) testSurface(stage, impact);
  sItem* items = sItem::get();
  const bool local = !items || items->isLocalOwner(this);
  const bool shot = getShellClass(getShellId()) == kClassLoud && mHitEffectTimer > 0.0f;
  // Only the local owner turns what it found into an impact, and without an item manager each
  // projectile counts as local. mDetonate below works on either side.
  if (local && (impact.any() || shot)) mShellStatus |= kStatusImpact;
  if (mDetonate) mShellStatus |= kStatusImpact;
  if (mShellStatus & kStatusImpact) handleImpact(impact);
  castRay();
  return true;
}

// Runs on each flight step, so the value words are written anew every time. For a player numbered
// 2, node 5 gets 0xFFFF09F2 and the other flight node 0xFFFF09A2.
void uWpShell::enableFlightNodes() {
  using namespace wp_shell_flight;
  if (mAtkParamNo[kNodeFlightB] != kNoAttack) {
    u32 value = kValueFlight;
    const s32 id = mAtkParamNo[kNodeFlightB];
    // Ids 0x84 to 0x87 are 132 to 135, the node 5 ids of kinds 0x147, 0x148, 0x132 and 0x133;
    // those keep 0xFFFF09F0 whoever fired.
    if (id < kKeepWordFirst || id > kKeepWordLast)
      if (const uPlayer* player = getRootPlayer()) value = (value & ~0xFu) | playerNumberOf(player);
    mHit.enableAttackNode(kNodeFlightB, true, value, id);
  }
  if (mAtkParamNo[kNodeFlightA] != kNoAttack) {
    uPawn* carrier = getCarrier();
    const uPlayer* player = carrier ? carrier->castTo<uPlayer>() : nullptr;
    const u32 value = player ? kValueCarried + playerNumberOf(player) : kValueUncarried;
    mHit.enableAttackNode(kNodeFlightA, true, value, mAtkParamNo[kNodeFlightA]);
  }
}

u32 uWpShell::getWallMask() const {
  using namespace wp_shell_flight;
  // One wide record is enough to widen the wall test for the whole projectile.
  return isWideRecord(mAtkParamNo[kNodeFlightB]) || isWideRecord(mAtkParamNo[kNodeFlightA]) ? kMaskWallWide
                                                                                              : kMaskWall;
}

void uWpShell::moveByVelocity(f32 dt) {
  using namespace wp_shell_flight;
  const ZeVector3 world = getWorldRotation().transformVector(mVelocity);
  const ZeVector3 flown = mPos + world * (dt * kFramesPerSecond);
  if (isPosInRange(flown)) mPos = flown;
  const ZeVector3 drifted = mPos + mCarrierVel * dt;
  if (isPosInRange(drifted)) mPos = drifted;
  // sweepNode turns joint offsets into world points right after this, and with old matrices its
  // front point would lag behind the move.
  updateLocalMatrix();
  updateWorldMatrix();
}

void uWpShell::sweepNode(u32 n) {
  // The matrices are this step's already (the move refreshed them).
  cHit::Node* node = mHit.getNode(n);
  if (!node) return;
  // The first sweep saves the front offset and its joint, then rewrites both ends as world points,
  // the back one taken from the last recorded position. The saved pair is one set for both flight
  // nodes, which holds because no kind row gives both of them an attack id.
  if (mSweepStep == 0) {
    const ZeVector3 back = mHistory[0].mPos + getWorldRotation().transformVector(node->getOffset(0));
    mSweepOfs = node->getOffset(1);
    mSweepJoint = s16(node->getJnt1());
    jointToWorld(&mSweepPos, mSweepJoint, mSweepOfs);
    node->setOffset(0, back);
    node->setOffset(1, mSweepPos);
    // World points from here on (no joint binds them).
    node->setJnt0(cNoxTree::Node::kJointNone);
    node->setJnt1(cNoxTree::Node::kJointNone);
    mSweepStep = 1;
    return;
  }
  // The back end takes the former front end, so successive segments join without a gap.
  node->setOffset(0, mSweepPos);
  jointToWorld(&mSweepPos, mSweepJoint, mSweepOfs);
  node->setOffset(1, mSweepPos);
}

void uWpShell::cutNodeAtWall(u32 n, const ZeVector3& point) {
  cHit::Node* node = mHit.getNode(n);
  if (!node || !node->mEntry) return;
  const ZeVector3 a = node->getJointPoint(0) - point, b = node->getJointPoint(1) - point;
  // The product is negative only if the wall point lies between the ends. On one line with the
  // wall at 10, a node from 8 to 12 gives -2 * 2 = -4 and stays; one from 12 to 15 gives 2 * 5 =
  // 10 and leaves the hit test.
  if (a.dot(b) >= 0.0f) node->mEntry = false;
}

void uWpShell::checkOwnHits(Impact& impact) {
  if (const DmgInfo* record = mHit.getDmgInfo(); record && record->Flag) {
    impact.mbStruck = true;
    impact.mStruckPoint = record->DmgPos;
    cUnit* attacker = record->mpAttacker.get();
    uPlayer* player = attacker && attacker->isAlive() ? attacker->castTo<uPlayer>() : nullptr;
    // Only a live player who struck a projectile that does not explode hears this sound, at the
    // player's own joint.
    if (player && mExplode == 0) {
      ZeVector3 at;
      player->getJointPos(&at, 3, 0.0f);
      playSeAt(2, at);
    }
  }
  // The first node with a foreign unit at the head of its record wins, and a record that names the
  // projectile itself is passed over.
  for (u32 n : {kNodeFlightB, kNodeFlightA}) {
    if (mAtkParamNo[n] == kNoAttack) continue;
    cHit::Node* node = mHit.getNode(n);
    cAtkParam* block = node ? node->getAtkParam() : nullptr;
    if (!block || block->mHitNum == 0) continue;
    cUnit* struck = block->mHitUnit[0].mpUnit.get();
    if (!struck || struck == this) continue;
    impact.mbContact = true;
    impact.mContactPoint = block->mHitUnit[0].mPos;
    impact.mpContactUnit = struck;
    return;
  }
}

void uWpShell::testStage(sNoxCollision* stage, Impact& impact) {
  if (!stage) return;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  const ZeSegment segment(mHistory[0].mPos, mPos);
  if (!stage->checkLine(segment, &point, &plane, &polygon, wp_shell_flight::kStageKind, getWallMask(), 0)) return;
  impact.mbWall = true;
  // handleImpact uses this flag to choose the wall effect, which needs the normal and attribute
  // word stored here.
  impact.mbHasAttr = true;
  impact.mPoint = point;
  impact.mNormal = plane.n;
  impact.mAttr = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
  cutNodeAtWall(kNodeFlightB, point);
  cutNodeAtWall(kNodeFlightA, point);
}

void uWpShell::testSurface(sNoxCollision* stage, Impact& impact) {
  using namespace wp_shell_flight;
  if (!stage) return;
  ZeVector3 point;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!stage->findSegmentSurface(ZeSegment(mHistory[0].mPos, mPos), &point, &plane, &polygon, kStageKind,
                                 kSurfaceFilter))
    return;
  const u32 attr = polygon.mWord[sNoxCollision::HitPolygon::kAttr0];
  if (!(attr & kSurfaceAttr)) return;
  // Every kind notes the crossing, which later changes its loop and impact sounds, but only 0x14D
  // treats it as an impact.
  mSurfaceHit = 1;
  if (getShellId() != 0x14D) return;
  impact.mbSurface = true;
  impact.mbHasAttr = true;
  impact.mPoint = point;
  impact.mNormal = plane.n;
  impact.mAttr = attr;
}

void uWpShell::castRay() {
  const bool flightNode = mAtkParamNo[kNodeFlightA] != kNoAttack || mAtkParamNo[kNodeFlightB] != kNoAttack;
  // On an impact the stored ray is redirected to the final position and pushed past it before it
  // goes out.
  if (flightNode && (mShellStatus & kStatusImpact)) setRay(mRayFrom, mPos, this, mRayValue, true);
  // This sends the ray stored on the previous step; the segment just flown is stored below and
  // waits for the next one.
  if (sHavok* physics = sHavok::get()) physics->queueRayCast(mRayFrom, mRayTo, mRayOwner.get(), mRayValue);
  setRay(mHistory[0].mPos, mPos, this, flightNode ? 1 : 0, false);
}

// ---- Flight-loop sound

void uWpShell::stepLoopSe() {
  using namespace wp_shell_flight;
  sNoxSound* sound = sNoxSound::get();
  const bool second = isSecondSoundSet(getShellId());
  if (mLoopSeStep == kLoopStart) {
    if (sound) sound->playSe(second ? mSeBank2.get() : mSoundResource.get(), second ? kSeLoop2 : kSeLoop, this);
    mLoopSeStep = kLoopPlaying;
  } else if (mLoopSeStep == kLoopPlaying && mSurfaceHit) {
    ZeVector3 at;
    copyPos(&at);
    playSeAt(kSeSurface, at);
    stopLoopSe();
    mLoopSeStep = kLoopStopped;
  }
  // Tested after the start branch, so an impact on the very first step also stops the loop that
  // has just begun.
  if ((mLoopSeStep == kLoopPlaying || mLoopSeStep == kLoopStopped) && (mShellStatus & kStatusImpact)) {
    // A surface crossing has already stopped the loop, so it is not stopped twice.
    if (mLoopSeStep != kLoopStopped) stopLoopSe();
    mLoopSeStep = kLoopDone;
  }
}
