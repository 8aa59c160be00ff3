// The projectile kinds' constructor rows and their own steps.
#include "game/pawn/weapon/uWpShellKind.h"

#include <algorithm>

#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/uScheduler.h"

namespace wp_shell_kind {

namespace {

constexpr s32 N = uWpShell::kNoAttack;
constexpr s32 E = uWpShell::kNoEffect;
// Columns: id; attack ids of nodes 0-5; explode, drawn, nodes follow; speed
// source; velocity; life; special node; impact effects; trail effects;
// burn-out; second group word.
const Row kRows[] = {
    {0x132, {N, N, N, N, N, 134}, 0, 0, 0, kSpeedRow, {-150, 0, 0}, 1.5f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x133, {N, N, N, N, N, 135}, 0, 0, 0, kSpeedRow, {-150, 0, 0}, 1.5f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x140, {95, 96, 97, 98, N, 99}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 0, {67, 68}, {E, E}, 0.1f, 15},
    {0x141, {100, 101, 102, 103, N, 104}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 0, {70, 80}, {E, E}, 0.1f, 15},
    {0x142, {105, 106, 107, 108, N, 109}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {69, E}, {E, E}, 0.1f, 15},
    {0x144, {125, 126, 128, 129, N, 130}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 10.0f, 2, {65, 66}, {0, 1}, 0.1f, 15},
    {0x145, {N, N, N, N, N, 144}, 0, 1, 1, kSpeedMissile, {0, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x146, {N, N, N, N, N, 131}, 0, 0, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x147, {N, N, N, N, N, 132}, 0, 0, 0, kSpeedRow, {-150, 0, 0}, 1.5f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x148, {N, N, N, N, N, 133}, 0, 0, 0, kSpeedRow, {-150, 0, 0}, 1.5f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x149, {N, N, N, N, N, 136}, 0, 0, 1, kSpeedBolt, {0, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x14A, {N, N, N, N, N, 137}, 0, 1, 0, kSpeedRow, {-95, 0, 0}, 10.0f, 2, {3, 4}, {E, E}, 0.1f, 15},
    {0x14B, {N, N, N, N, N, 138}, 0, 1, 0, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x14C, {145, 146, 148, 149, N, 150}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 10.0f, 2, {65, 66}, {0, 1}, 0.1f, 15},
    {0x14D, {110, 111, 112, 113, N, 114}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {86, E}, {E, E}, 0.1f, 15},
    {0x14E, {115, 116, 117, 118, N, 119}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {89, E}, {E, E}, 1.0f, 15},
    {0x14F, {120, 121, 122, 123, N, 124}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {87, E}, {E, E}, 0.1f, 15},
    {0x183, {0x10030, 0x10031, 0x10033, 0x10034, 0x10030, N}, 1, 1, 1, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {65, 66},
     {E, E}, 0.1f, 16},
    {0x184, {N, N, N, N, 0x10021, N}, 0, 0, 0, kSpeedRow, {-130, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x185, {N, N, N, N, 0x10018, N}, 0, 0, 1, kSpeedRow, {-260, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x186, {N, N, N, N, 0x10018, N}, 0, 0, 0, kSpeedRow, {-130, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x187, {N, N, N, N, 0x10023, N}, 0, 0, 0, kSpeedRow, {-65, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
    {0x18B, {N, N, N, N, 0x16000E, N}, 0, 0, 0, kSpeedRow, {-130, 0, 0}, 3.0f, 2, {E, E}, {E, E}, 0.1f, 15},
};

constexpr f32 kDegree = 0.017453292f;
// In degrees these are a cap of 90, a cap of 87 and a turn of 4 for each unit of the shell step.
constexpr f32 kClimbCap = 1.5707964f, kBoltCap = 1.5184364f, kBoltTurn = 0.06981317f;
constexpr f32 kWarnDistance = 200.0f, kBehind = 1.5707964f;
constexpr s32 kSeWarn = 5;
constexpr s32 kPoweredEffects[2] = {108, 109};

// The first Euler angle turned by the step, never past the cap.
void raiseFirstAngle(uWpShell* shell, f32 step, f32 cap) {
  ZeVector3 angles = shell->getAngle();
  // Only the upper side is limited: an angle already beyond the cap is brought back to it.
  angles.x = std::min(angles.x + step, cap);
  shell->setAngle(angles);
}

}  // namespace

const Row* findRow(u32 id) {
  // The ids are searched in table order and the first match wins, so a second row with the same id
  // would never be used.
  for (const Row& row : kRows)
    if (row.mId == id) return &row;
  return nullptr;
}

u32 getRowNum() { return u32(sizeof(kRows) / sizeof(kRows[0])); }

const Row* getRow(u32 n) { return n < getRowNum() ? &kRows[n] : nullptr; }

}  // namespace wp_shell_kind

// Copies one table row into the projectile's fields. An id without a row changes nothing, so the
// fields keep the values they had.
void uWpShell::applyKind(u32 id) {
  using namespace wp_shell_kind;
  const Row* row = findRow(id);
  if (!row) return;
  for (u32 n = 0; n < kAttackNum; ++n) mAtkParamNo[n] = row->mAtk[n];
  mExplode = row->mExplode;
  mVisible = row->mVisible;
  mNodeFollow = row->mNodeFollow;
  mVelocity = row->mVelocity;
  // Two speed sources replace the row's zero velocity with a parameter, or with 100 and 150 when
  // there are no parameters. The missile flies along its own +z, the bolt along -x like the kinds
  // that take their speed from the row.
  const sParameter* parameters = sParameter::get();
  if (row->mSpeed == kSpeedMissile)
    mVelocity = ZeVector3(0, 0, parameters ? parameters->mMissileSpeed : 100.0f);
  else if (row->mSpeed == kSpeedBolt)
    mVelocity = ZeVector3(-(parameters ? parameters->mBoltSpeed : 150.0f), 0, 0);
  mLifeTime = row->mLifeTime;
  mExplodeSpecial = row->mExplodeSpecial;
  for (u32 i = 0; i < 2; ++i) {
    mHitEffectNo[i] = row->mHitEffect[i];
    mTrailEffectNo[i] = row->mTrailEffect[i];
  }
  mEndWait = row->mEndWait;
  // Only the second group word belongs to the kind; the first is left alone.
  mHitSetGroup[1] = row->mGroup2;
}

// ---- 0x144

bool uWpShellRocket::setResource(cResource* resource, s32 index) {
  if (!resource || !resource->isKindOf(&rCommonEffect::DTI)) return uWpShell::setResource(resource, index);
  // Common effects are told apart only by their order of arrival, so mPowered has to be set before
  // the first one comes in.
  const u8 n = ++mCommonEffectCount;
  // An unpowered rocket keeps the first common effect and reports success for the later ones
  // without keeping them.
  if (!mPowered) return n == 1 ? uWpShell::setResource(resource, index) : true;
  if (n != 2) return true;  // taken and dropped
  // The powered rocket keeps only its second common effect and replaces both impact effects from
  // the row; a third would be dropped like the first.
  mHitEffectNo[0] = wp_shell_kind::kPoweredEffects[0];
  mHitEffectNo[1] = wp_shell_kind::kPoweredEffects[1];
  return uWpShell::setResource(resource, index);
}

// ---- 0x145

void uWpShellMissile::aliveStart() {
  uWpShell::aliveStart();
  // Without a player at the root the slot keeps its earlier value, and moveActive then skips
  // whichever slot that names.
  if (const uPlayer* player = getRootPlayer()) mShooterSlot = player->mPlayerNo;
}

void uWpShellMissile::moveActive() {
  using namespace wp_shell_kind;
  const sParameter* parameters = sParameter::get();
  // The rate is in degrees: 13 a unit of time is about 0.227 radians, so a climb from level
  // reaches the 90 degree cap after roughly 7 units.
  const f32 rate = parameters ? parameters->mMissileClimbRate : 13.0f;
  // Raised ahead of the base step, so the turn is made before this step's flight.
  raiseFirstAngle(this, rate * kDegree * getShellStep(), kClimbCap);
  uWpShell::moveActive();
  // One missile warns once, whichever player sets it off.
  if (mbWarned) return;
  sPlayer* players = sPlayer::get();
  if (!players) return;
  ZeVector3 own;
  copyPos(&own);
  const f32 yaw = getAngle().y;
  for (s32 slot = 0; slot < uWork::kPlayerNum && !mbWarned; ++slot) {
    // The shooter is never the reason for a warning.
    if (slot == mShooterSlot) continue;
    uPlayer* player = players->getPlayer(slot);
    if (!player) continue;
    ZeVector3 at;
    player->copyPos(&at);
    const f32 dx = at.x - own.x, dz = at.z - own.z;
    // Height is ignored and squares are compared, which saves the root. With dx 120 and dz 150 the
    // sum 36900 is below 40000, so the player is near enough; dx 160 and dz 120 give exactly 40000
    // and are not. The sound also waits until the player is outside the yaw range around the
    // missile's heading.
    if (dx * dx + dz * dz < kWarnDistance * kWarnDistance && !cSub::isYawInRange(own, at, yaw, kBehind)) {
      mbWarned = 1;
      playSe(kSeWarn);
    }
  }
}

// ---- 0x147, 0x148

void uWpShellTimed::move() {
  const cNoxMainState* main = cNoxMainState::get();
  // mbEnded makes this happen once, even while the status flag stays up.
  if (!mbEnded && main && (main->getStatusFlag() & kStatusEndShots)) {
    mbEnded = 1;
    killEffects();
    // With the fly time at its limit, the next flight step that gets past the movement check takes
    // the end-of-life path, so the shot leaves through the usual impact and burn-out.
    mFlyTime = mLifeTime;
  }
  uWpShell::move();
}

// ---- 0x14A

void uWpShellBolt::moveActive() {
  using namespace wp_shell_kind;
  // The same climb as the missile's, but at a fixed rate and with a cap just short of vertical.
  raiseFirstAngle(this, getShellStep() * kBoltTurn, kBoltCap);
  uWpShell::moveActive();
}

// ---- 0x14E

uWpShellScheduled::~uWpShellScheduled() {
  uScheduler* scheduler = mpScheduler.get();
  if (!scheduler) return;
  // The units are reached through the scheduler's tracks, so they are killed before the scheduler
  // is.
  for (u32 n = 0; n < scheduler->getTrackNum(); ++n)
    if (cUnit* unit = scheduler->getUnit(n)) {
      // The fix is lifted before the kill, just as the removal stage lifts it before the erase
      // request.
      unit->setFix(false);
      unit->kill();
    }
  scheduler->setFix(false);
  scheduler->kill();
  mpScheduler.clear();
}

void uWpShellScheduled::moveActive() {
  // The base step goes first, so a flight that ends in this step is already in burn-out when the
  // schedule is looked at below.
  uWpShell::moveActive();
  uScheduler* scheduler = mpScheduler.get();
  // Only the burn-out waits on the schedule: the removal's frame count goes
  // on from the end timer, which a finished schedule would keep setting back.
  if (!mExploded || !scheduler || getStep() != kStageBurnOut) return;
  // The burn-out ends with the schedule, or at once while the effects are paused.
  if (stepAfterTimeline(scheduler, mSchedulerStep)) mEndTimer = mEndWait;
}

// ---- 0x183

void uWpShellTarget::moveActive() {
  // Repeated on each step and in every stage, ahead of the base step.
  mHit.enableAllDamageNodes(true, 0, 0xFFFFFFFFu);
  uWpShell::moveActive();
}

// ---- 0x184

void uWpShellRearm::moveActive() {
  // The base step has to come first: during flight it writes its own value word to this node,
  // which would undo the one set below.
  uWpShell::moveActive();
  cHit::Node* node = mHit.getNode(kNodeFlightA);
  // Only a contact byte of exactly 1 switches the node to the rearm word; the attack id stays the
  // same.
  if (node && node->mContactByte == 1) mHit.enableAttackNode(kNodeFlightA, true, kValueRearm, mAtkParamNo[kNodeFlightA]);
}
