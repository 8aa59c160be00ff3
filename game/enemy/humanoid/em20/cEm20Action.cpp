// The heavy enemy 20's family base: class records, the common start and end,
// the model reads and plays, the shared routines, the overhead swing, the
// follow-up buttons of the staggers and the action rows.
#include "game/enemy/humanoid/em20/cEm20Action.h"

#include <cmath>

#include "core/ZeError.h"
#include "game/enemy/em10/cEm10ActPrompt.h"
#include "game/enemy/em10/cEmActInterpolation.h"
#include "game/enemy/humanoid/em20/uEm20.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

// Gives the enemy's actions their common ground: start() resolves the owner to a uEm20 and resets
// the shared state, and end() stops the effect still held. The helpers in between read motion
// layer 0, play motions, spawn effects and sounds and run the overhead swing, which several
// actions share through startOverheadSwing() and stepOverheadSwing(). They use mpEm20 without
// testing it, so a caller must check hasEm20() first. The button actions add a trigger zone and a
// button per player, which end() takes away again. The table at the end ties action numbers to
// classes.
ZE_DTI_DEFINE(cEm20Action, cEmAction, 0, 0)
ZE_DTI_DEFINE(cEm20ButtonAction, cEm20Action, 0, 0)

namespace em20_action {
constexpr char kNotEm20[] = "cEm20Action: the owner of %s is no uEm20; the action does nothing\n";
constexpr f32 kVariantLoco = 1.8f, kVariantTurn = 1.3f, kVariantAttack = 1.3f, kVariantDamage = 1.3f;
// kRayReach serves twice: as half the height of the vertical rays and as the distance ahead at
// which the overhead swing probes the ground.
constexpr f32 kTipLength = 150.0f, kRayReach = 200.0f;
constexpr u32 kRayKind = 2, kSparkAttrBit = 4;
constexpr s32 kEffectScrape = 2, kEffectSpark = 17, kEffectWeapon = 0, kEffectOverhead = 4;
constexpr f32 kWeaponEffectTime = 5.0f;
constexpr s32 kSeTouch = 5;
constexpr f32 kSwingTurn = 5.0f;
constexpr f32 kPitchFactor = 0.005f, kPitchLimit = 30.0f;
constexpr s32 kRankUntouched = 6;
constexpr f32 kRadToDeg = 57.29578f;
// The trigger zone of the staggers' buttons: a cylinder below the enemy.
constexpr s32 kButtonZoneKind = 3;
constexpr u32 kButtonZoneFlags = 0x9100010;
constexpr f32 kButtonZoneDrop = 55.0f, kButtonZoneRadius = 200.0f, kButtonZoneHeight = 200.0f;
// The rescue of a held player: a wider zone, the partner's button kind and
// check, and the strike it makes.
constexpr f32 kRescueZoneRadius = 250.0f;
constexpr s32 kRescueKind = 17, kRescueCheck = 268, kPlayerRescueStrike = 55;
}  // namespace em20_action

// ---- Family base

void cEm20Action::start() {
  // Cleared before anything can return, so an action object that is started again does not keep
  // its former owner.
  mpEm20 = nullptr;
  cEmAction::start();
  if (!mpEnemy) return;
  for (u8& s : mStep) s = 0;
  mpEm20 = mpEnemy->castTo<uEm20>();
  if (!mpEm20) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, em20_action::kNotEm20, getDTI()->getName());
    return;
  }
  // Each action begins with the normal filter and not flying, whatever the last one left behind.
  // Actions that need another filter set it after this call.
  mpEm20->mScrAdj.mFilter = kStageMask;
  mpEm20->mIsFly = false;
  mpEffect = 0;
  mbTouched = 0;
}

void cEm20Action::end() {
  if (hasEm20()) endEffect(mpEffect);
}

bool cEm20Action::isFinished() const { return (mpEm20->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }
f32 cEm20Action::getFrame() const { return mpEm20->mMotion[0].mFrame; }
bool cEm20Action::isEvent(u32 bits) const { return (mpEm20->mMotion[0].mSequence[0] & bits) != 0; }
// True only on the first update of an event: the bit is set now and was not in the previous
// sequence.
bool cEm20Action::isEventNew(u32 bits) const {
  const uModel::Motion& m = mpEm20->mMotion[0];
  return (m.mSequence[0] & bits) && !(m.mPrevSequence[0] & bits);
}
bool cEm20Action::isMotion(s32 index) const { return mpEm20->mMotion[0].mMotionNo == uEnemy::packMotion(0, index); }
// Frames advance in fractions, so equality could miss one. Going from 48.7 to 50.2 crosses 50
// once; on the next update the old frame is already past it.
bool cEm20Action::crossed(f32 f) const { return mpEm20->mMotFrameOld < f && getFrame() >= f; }
// Either of the two lowest hit bits is enough.
bool cEm20Action::hasGroundContact() const { return (mpEm20->mScrAdj.mHitFlag & 0x3) != 0; }

// Seconds scaled by the enemy's own time scale, so a slowed enemy also interpolates more slowly.
// Without the frame service it is 0 and timed moves stand still.
f32 cEm20Action::getDt() const {
  const sFps* fps = sFps::get();
  return fps ? mpEm20->mTimeScale * fps->mDeltaSec : 0.0f;
}
f32 cEm20Action::getFrameStep() const { return mpEm20->getDeltaTime(); }

void cEm20Action::play(s32 index, f32 blend, f32 speed) { mpEm20->changeLayerMotion(0, index, blend, 0.0f, speed, 0); }
void cEm20Action::keep(s32 index, f32 blend, f32 speed) { mpEm20->changeMotion(0, index, blend, 0.0f, speed, 1); }
void cEm20Action::play3(s32 a, s32 b, s32 c, f32 blend, u32 mode, f32 speed) {
  // Each motion number is preceded by its bank, which is 0 here as in play() and keep().
  const s32 pairs[6] = {0, a, 0, b, 0, c};
  mpEm20->changeMotions3(pairs, blend, 0.0f, speed, mode);
}

bool cEm20Action::isVariant() const { return mpEm20->castTo<uEm26>() != nullptr; }
f32 cEm20Action::getLocoSpeed() const { return isVariant() ? em20_action::kVariantLoco : 1.0f; }
f32 cEm20Action::getAttackSpeed() const { return isVariant() ? em20_action::kVariantAttack : 1.0f; }
f32 cEm20Action::getDamageSpeed() const { return isVariant() ? em20_action::kVariantDamage : 1.0f; }
// Only marks the action as ended; the caller's code after it still runs.
void cEm20Action::finish() { mpEm20->mbActEnd = 1; }
void cEm20Action::lookAndLean() {
  mpEm20->mbLookAtTarget = 1;
  mpEm20->mbSlopeLean = 1;
}

// ---- Shared routines

void cEm20Action::endVariantWeaponEffect() {
  uPawn* weapon = mpEm20->mpWeapon.get();
  // Stays null without a weapon, on the normal enemy or with another weapon class, and then
  // nothing is done.
  uWp77* blade = weapon && isVariant() ? weapon->castTo<uWp77>() : nullptr;
  if (blade) blade->endEffect();
}

void cEm20Action::playWeaponSe(s32 entry) {
  if (uPawn* weapon = mpEm20->mpWeapon.get()) weapon->playSeEx(entry, weapon, kWeaponSeOption);
}

sNoxEffect::EffectKey cEm20Action::getListKey(const uEm20* e, s32 entry) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = u32(e->getEffectListNo()), key.mWord[3] = u32(entry);
  return key;
}

s32 cEm20Action::spawnListEffect(s32 entry, s32 joint) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  const s32 h = effects->spawnOnUnit(getListKey(mpEm20, entry), mpEm20, joint);
  // A failed spawn becomes 0, the value endEffect() takes as no effect, so the result can be
  // stored as a handle unchecked.
  return h < 0 ? 0 : h;
}

s32 cEm20Action::spawnListEffectAt(s32 entry, const ZeVector3& offset) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  const f32 yaw = mpEm20->getAngleY(), c = std::cos(yaw), s = std::sin(yaw);
  const ZeVector3 o = offset * uEm20::kScale;
  // Turns the scaled offset by the enemy's yaw. At 90 degrees an offset of (0, 0, 1) becomes (1,
  // 0, 0), so z means ahead and the height is unchanged.
  const ZeVector3 at = mpEm20->mPos + ZeVector3(o.x * c + o.z * s, o.y, o.z * c - o.x * s);
  sNoxCollision* collision = sNoxCollision::get();
  // The floor under the enemy, not under the offset point, goes into the spawn mask; without
  // collision it counts as 0.
  const u32 floor = collision ? collision->getFloorAttr(mpEm20->mPos) : 0;
  const s32 h = effects->spawnById(getListKey(mpEm20, entry), at, mpEm20->getAngle(), 4, sNoxEffect::maskB(floor));
  return h < 0 ? 0 : h;
}

// Takes the handle by reference and clears it, so a second call does nothing.
void cEm20Action::endEffect(s32& handle) {
  if (handle != 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
  handle = 0;
}

void cEm20Action::tickWeaponEffect(f32& timer) {
  using namespace em20_action;
  timer -= getFrameStep();
  if (timer > 0.0f) return;
  // The timer starts over from 5 and drops any overshoot. With a frame step of 1 the effect comes
  // on every fifth update; the time restarts even when there is no weapon to carry it.
  timer = kWeaponEffectTime;
  uPawn* weapon = mpEm20->mpWeapon.get();
  sNoxEffect* effects = sNoxEffect::get();
  if (weapon && effects)
    effects->spawnOnUnit(getListKey(mpEm20, kEffectWeapon), weapon);
}

bool cEm20Action::checkWeaponTouch() {
  // Cleared on every call, so the bit tells only whether the weapon touches an enemy in this
  // update.
  mpEm20->mButtonSkip &= ~uEm20::kStuckWeaponBit;
  uPawn* weapon = mpEm20->mpWeapon.get();
  cUnit* touched = weapon ? weapon->mHit.getVictim() : nullptr;
  if (!touched || (touched->getState() != cUnit::kStateInit && touched->getState() != cUnit::kStateActive)) return false;
  // The top byte of the class id gives the kind: an id of 0x03000012 gives 3. Only kind 1 makes a
  // sound and returns true; kind 3 is remembered as the stuck enemy and still returns false.
  const u32 kind = touched->getDTI()->getId() >> 24;
  if (kind == 1) {
    playWeaponSe(em20_action::kSeTouch);
    return true;
  }
  if (kind == 3) {
    mpEm20->mpStuckEnemy = touched->castTo<uEnemy>();
    mpEm20->mButtonSkip |= uEm20::kStuckWeaponBit;
  }
  return false;
}

// Casts a vertical line through a point 150 units along the weapon's z axis, from 200 above to 200
// below. The outputs may be used only after a true result: the early returns write none of them.
bool cEm20Action::weaponTipRay(ZeVector3* hit, ZePlane* plane, u32 attrMask, u32* result) {
  using namespace em20_action;
  uPawn* weapon = mpEm20->mpWeapon.get();
  sNoxCollision* collision = sNoxCollision::get();
  if (!weapon || !collision) return false;
  ZeVector3 tip;
  weapon->jointToWorld(&tip, -1, ZeVector3(0, 0, kTipLength));
  if (!uCoord::isPosInRange(tip)) return false;
  sNoxCollision::HitPolygon polygon;
  *result = collision->checkLine(ZeSegment(tip + ZeVector3(0, kRayReach, 0), tip - ZeVector3(0, kRayReach, 0)), hit,
                                 plane, &polygon, kRayKind, attrMask, 0);
  return *result != 0;
}

void cEm20Action::spawnGroundScrape() {
  using namespace em20_action;
  ZeVector3 at;
  ZePlane plane;
  u32 result = 0;
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !weaponTipRay(&at, &plane, kStageMask, &result)) return;
  // The effect's up axis follows the hit normal.
  ZeVector3 up = plane.n;
  // A horizontal vector at right angles to the normal. For a nearly vertical normal it would
  // shrink towards zero length, so the x axis stands in for it.
  ZeVector3 side = std::fabs(up.y) < 0.99f ? ZeVector3(up.z, 0, -up.x) : ZeVector3(1, 0, 0);
  const f32 sl = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
  side = sl > 0 ? side * (1.0f / sl) : ZeVector3(1, 0, 0);
  // The cross product of side and up completes the axes. On flat ground, with up (0, 1, 0) and
  // side (1, 0, 0), it is (0, 0, 1).
  const ZeVector3 fwd(side.y * up.z - side.z * up.y, side.z * up.x - side.x * up.z, side.x * up.y - side.y * up.x);
  ZeMatrix m;
  m.m[0] = ZeVector4(side.x, side.y, side.z, 0);
  m.m[1] = ZeVector4(up.x, up.y, up.z, 0);
  m.m[2] = ZeVector4(fwd.x, fwd.y, fwd.z, 0);
  // The rows are the axes, and the last one places the effect at the hit point.
  m.m[3] = ZeVector4(at.x, at.y, at.z, 1);
  effects->spawnByIdAtMatrix(getListKey(mpEm20, kEffectScrape), m, sNoxEffect::SpawnParam());
}

void cEm20Action::spawnSparks() {
  using namespace em20_action;
  ZeVector3 at;
  ZePlane plane;
  u32 result = 0;
  sNoxEffect* effects = sNoxEffect::get();
  // The line result doubles as surface attributes: sparks appear only where bit 4 is set, while
  // the scrape takes any hit.
  if (!effects || !weaponTipRay(&at, &plane, kStageMask, &result) || !(result & kSparkAttrBit)) return;
  // Rounding can push a unit normal just past 1, where asin gives no number, so the value is
  // limited first. A flat floor gives a pitch of a quarter turn and a yaw of 0.
  const f32 pitch = std::asin(std::fmax(-1.0f, std::fmin(1.0f, plane.n.y)));
  const f32 yaw = std::atan2(plane.n.x, plane.n.z);
  effects->spawnById(getListKey(mpEm20, kEffectSpark), at, ZeVector3(pitch, yaw, 0));
}

void cEm20Action::weaponGroup(s32 group, s32 value) {
  if (!mpEm20->mpWeapon.get()) return;
  // The attack set and the sub-part state must name the same group and value, so both are set here
  // together.
  mpEm20->setAttackSet(group, 1, value);
  mpEm20->setSubPartState(group, 1, value);
}

void cEm20Action::startOverheadSwing(f32& timer) {
  const f32 speed = getAttackSpeed();
  play3(35, 41, 40, 20.0f, uEnemy::kMotAttrLayer, speed);
  mpEffect = spawnListEffect(em20_action::kEffectOverhead);
  timer = 0.0f;
  // Each swing keeps its own record of touches, which the rank event at its end depends on.
  mbTouched = 0;
}

// The same swing serves several actions, and the action number decides which attack group it
// strikes with. The value is 0 except for the overhead strike on a held player, which passes 3.
s32 cEm20Action::getOverheadGroup(s32 action, s32* value) {
  *value = 0;
  if (action == kActBreakDoor || action == kActBreakOM) return kGroupBreak;
  if (action == kActComboExtTate) return kGroupExtOverhead;
  if (action == kActHangingTate) {
    *value = 3;
    return kGroupHeldOverhead;
  }
  return kGroupOverhead;
}

f32 cEm20Action::stepSwingPitch(f32 pitch, bool hit, f32 dh) {
  using namespace em20_action;
  // No ground found ahead counts as a steep drop, so the aim goes to its lower limit and dh is
  // ignored.
  f32 s = -kPitchLimit;
  if (hit) {
    // The height difference divided by 200 is taken as the sine of the pitch. A step of 50 up
    // gives 0.25, about 14.5 degrees; 100 gives 0.5 and reaches the limit of 30. Ratios beyond 1
    // are caught before asin.
    const f32 r = dh * kPitchFactor;
    s = r > 1.0f ? kPitchLimit : r < -1.0f ? -kPitchLimit : std::asin(r) * kRadToDeg;
    s = std::fmax(-kPitchLimit, std::fmin(kPitchLimit, s));
  }
  // Moves a twentieth of the way per call: from 0 towards 30 it goes 1.5, then 2.925. This hides
  // jumps in the ground height, but the pace follows the number of updates, not the time.
  return pitch * 0.95f + s * 0.05f;
}

void cEm20Action::stepOverheadSwing(f32& pitch) {
  using namespace em20_action;
  uEm20* e = mpEm20;
  // Turned first, so the probe below looks along the new yaw.
  turnToTargetYaw(e, kSwingTurn, 0);
  const f32 yaw = e->getAngleY();
  const ZeVector3 ahead = e->mPos + ZeVector3(std::sin(yaw) * kRayReach, 0, std::cos(yaw) * kRayReach);
  ZeVector3 at;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  sNoxCollision* collision = sNoxCollision::get();
  const bool hit = collision && collision->checkLine(ZeSegment(ahead + ZeVector3(0, kRayReach, 0),
                                                               ahead - ZeVector3(0, kRayReach, 0)),
                                                     &at, &plane, &polygon, 0xffffffffu, 0xffffffffu, 0) != 0;
  if (isEvent(kEventAttack)) {
    s32 value = 0;
    const s32 group = getOverheadGroup(e->mActionNo, &value);
    weaponGroup(group, value);
  }
  // The scrape comes once per impact, on the event's first update, whereas the sparks are tried on
  // each update of the attack event.
  if (isEventNew(kEventImpact)) spawnGroundScrape();
  if (isEvent(kEventAttack)) spawnSparks();
  if (crossed(50)) playWeaponSe(2);
  if (crossed(92)) playWeaponSe(3);
  if (crossed(200)) playWeaponSe(0);
  // Once set it stays set for the rest of the swing; a touch on a single update is enough.
  if (checkWeaponTouch()) mbTouched = 1;
  if (isFinished()) {
    finish();
    uPlayer* target = uEnemy::asPlayerIfAlive(e->getTarget());
    // Counts for the targeted player only when the whole swing ended without the weapon touching a
    // unit of kind 1.
    if (!mbTouched && target)
      if (aGame* game = aGame::get()) game->addRankEvent(s32(target->mPlayerNo), kRankUntouched);
  }
  pitch = stepSwingPitch(pitch, hit, at.y - e->mPos.y);
  // Brings the pitch from -30 to 30 degrees into -1 to 1.
  e->mAimPitch = pitch / kPitchLimit;
}

// The caller owns the radius and passes the same variable on each update; it grows per call up to
// the maximum. The centre sits 30 units along z while it grows, so resetPushOut() is needed to
// restore both size and centre.
void cEm20Action::growPushOut(f32& radius) {
  radius += kPushGrowth;
  if (radius > kPushRadiusMax) radius = kPushRadiusMax;
  mpEm20->mScrAdj.setup(radius, kPushHeight, ZeVector3(0, 0, 30), kStageMask);
}

void cEm20Action::resetPushOut() { mpEm20->mScrAdj.setup(kPushRadius, kPushHeight, ZeVector3(0, 0, 0), kStageMask); }

// ---- Follow-up buttons

s32 cEm20ButtonAction::canStrikeBySerial(cUnit* player, s32, s32 enemySerial) {
  const sEnemy* enemies = sEnemy::get();
  // Looks the enemy up by serial at the time of the check instead of holding a pointer, so a
  // button whose enemy is gone simply fails. Serials of 0 or less are turned away before the
  // unsigned cast.
  uEnemy* enemy = enemies && enemySerial > 0 ? enemies->findBySerial(u32(enemySerial)) : nullptr;
  return enemy && uEm10::canPrompt(player, enemy) ? 1 : 0;
}

void cEm20ButtonAction::openZone(f32 radius) {
  using namespace em20_action;
  sAreaHit* areas = sAreaHit::get();
  if (!areas) return;
  sAreaHit::Desc desc;
  desc.mType = kButtonZoneKind;
  desc.mFlags = kButtonZoneFlags;
  // The zone follows the enemy's place at every update: its own position is
  // the drop under it, not a point in the stage.
  desc.mPos = ZeVector3(0, -kButtonZoneDrop, 0);
  desc.mShapeSize = radius;
  desc.mHeight = kButtonZoneHeight;
  mpZone = areas->createFromDesc(desc, mpEm20);
}

void cEm20ButtonAction::openButtons(s32 art, s32 playerAction, bool skips) {
  using namespace em20_action;
  // Closing first keeps a second call from losing the pointers to buttons and a zone that are
  // still registered.
  closeButtons();
  uEm20* e = mpEm20;
  sActionButton* buttons = sActionButton::get();
  const sPlayer* players = sPlayer::get();
  if (!sAreaHit::get() || !buttons || !players) return;
  // Must come before the entries, which are handed mpZone.
  openZone(kButtonZoneRadius);
  const s32 serial = s32(e->mSpawnSerial);
  for (s32 slot = 0; slot < s32(kSlotNum); ++slot) {
    uPlayer* player = players->getPlayer(slot);
    if (!player) continue;
    // Slot 0 uses bit 1 and slot 1 bit 2, so bit 0 is never taken by a player.
    const u32 skip = 1u << (slot + 1);
    if (skips && (e->mButtonSkip & skip)) {
      // A skip works once: the bit is spent here and the player gets a button at the next opening.
      // With skips false the bits are neither read nor cleared.
      e->mButtonSkip &= ~skip;
      continue;
    }
    mpButton[slot] = buttons->entry(player, 0, slot, kKind, kMode, kCheck, art, 0.0f, mpZone, nullptr, 0, nullptr, 0,
                                    &em10::pressFollowUp, serial, playerAction, 0.0f, &canStrikeBySerial, serial);
    e->mActButtonOn[slot] = 1;
    e->mActButtonArt[slot] = art;
  }
}

void cEm20ButtonAction::openPartnerButtons(uPawn* held, u8 enabled) {
  using namespace em20_action;
  closeButtons();
  uEm20* e = mpEm20;
  sActionButton* buttons = sActionButton::get();
  const sPlayer* players = sPlayer::get();
  if (!sAreaHit::get() || !buttons || !players) return;
  openZone(kRescueZoneRadius);
  // The slot is -1 when nobody is held or the held pawn is no player.
  const uPlayer* heldPlayer = held ? held->castTo<uPlayer>() : nullptr;
  const s32 heldSlot = heldPlayer ? s32(heldPlayer->mPlayerNo) : -1;
  const s32 serial = s32(e->mSpawnSerial);
  for (s32 slot = 0; slot < s32(kSlotNum); ++slot) {
    uPlayer* player = players->getPlayer(slot);
    // The held player cannot free himself with this button; only the others get one.
    if (!player || player == held) continue;
    const s32 art = em10::getHelpArt(slot, heldSlot);
    mpButton[slot] = buttons->entry(player, enabled, slot, kRescueKind, kMode, kRescueCheck, art, 0.0f, mpZone, nullptr,
                                    0, nullptr, 0, &em10::pressFollowUp, serial, kPlayerRescueStrike, 0.0f,
                                    &canStrikeBySerial, serial);
    e->mActButtonOn[slot] = 1;
    e->mActButtonArt[slot] = art;
  }
}

void cEm20ButtonAction::enableButtons() {
  // For buttons opened in a disabled state, as openPartnerButtons() allows; empty slots are passed
  // over.
  for (cActionButton* b : mpButton)
    if (b) b->mEnable = 1;
}

void cEm20ButtonAction::closeButtons() {
  sActionButton* buttons = sActionButton::get();
  for (s32 slot = 0; slot < s32(kSlotNum); ++slot) {
    if (!mpButton[slot]) continue;
    if (buttons) buttons->remove(mpButton[slot]);
    mpButton[slot] = nullptr;
    // end() also runs for an action whose start found no uEm20, so the owner is tested before its
    // button display is reset.
    if (mpEm20) {
      mpEm20->mActButtonOn[slot] = 0;
      mpEm20->mActButtonArt[slot] = uEnemy::kNoButtonArt;
    }
  }
  // The zone goes after the buttons, since they were registered with it.
  if (mpZone)
    if (sAreaHit* areas = sAreaHit::get()) areas->remove(mpZone);
  mpZone = nullptr;
}

void cEm20ButtonAction::end() {
  // Done before the family's end, while the button display of the enemy can still be reset through
  // mpEm20.
  closeButtons();
  cEm20Action::end();
}

// ---- Rows

const uPawn::ActionRow* em20::getActionRows() {
  // Indexed by action number, so a row's position matters: inserting one shifts all that follow.
  // Rows that share a class carry their own index as the second value, such as 6 and 7 for the
  // jumps or 29 to 31 for the damage action, which lets one class serve several numbers. The table
  // is static, so the returned pointer stays valid.
  static const uPawn::ActionRow kRows[uEm20::kActionNum] = {
      {&cEm20ActWait::DTI, 0},
      {&cEm20ActWalk::DTI, 0},
      {&cEm20ActBack::DTI, 0},
      {&cEm20ActRun::DTI, 0},
      {&cEm20ActTurn::DTI, 0},
      {&cEm20ActOver1M::DTI, 0},
      {&cEm20ActJump::DTI, 6},
      {&cEm20ActJump::DTI, 7},
      {&cEm20ActJumpDown::DTI, 0},
      {&cEm20ActSideJump::DTI, 0},
      {&cEm20ActBreakDoor::DTI, 0},
      {&cEm20ActBreakDoorYoko::DTI, 0},
      {&cEm20ActBreakOM::DTI, 0},
      {&cEm20ActAtkTate::DTI, 0},
      {&cEm20ActAtkYoko::DTI, 0},
      {&cEm20ActAtkBack::DTI, 0},
      {&cEm20ActAtkCombo2::DTI, 0},
      {&cEm20ActAtkCombo4::DTI, 0},
      {&cEm20ActAtkComboExtStart::DTI, 0},
      {&cEm20ActAtkComboExtLoop::DTI, 0},
      {&cEm20ActAtkComboExtTate::DTI, 0},
      {&cEm20ActAtkComboExtEnd::DTI, 0},
      {&cEm20ActAtkInst::DTI, 0},
      {&cEm20ActAtkCatch::DTI, 0},
      {&cEm20ActAtkHanging::DTI, 0},
      {&cEm20ActAtkHangingEscape::DTI, 0},
      {&cEm20ActAtkHangingTate::DTI, 0},
      {&cEm20ActAtkHangingSkewer::DTI, 0},
      {&cEm20ActDmgKneelDown::DTI, 0},
      {&cEm20ActDmg::DTI, 29},
      {&cEm20ActDmg::DTI, 30},
      {&cEm20ActDmg::DTI, 31},
      {&cEm20ActDmgCombo::DTI, 32},
      {&cEm20ActDmgCombo::DTI, 33},
      {&cEm20ActDmgSpin::DTI, 0},
      {&cEm20ActDie::DTI, 0},
      {&cEm20ActDieBomb::DTI, 0},
      {&cEm20ActDieIce::DTI, 0},
      {&cEmActInterpolation::DTI, 0},
  };
  return kRows;
}
