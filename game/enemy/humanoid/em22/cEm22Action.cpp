// Enemy 22's family base: class record, the common start, the model reads,
// the shared steps and helpers, the button offers and the action rows.
#include "game/enemy/humanoid/em22/cEm22Action.h"

#include <cmath>

#include "core/ZeError.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/area/aGame.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmDoor.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

// Gives this enemy's actions their shared steps: reading motion layer 0, starting motions,
// spawning effects, gliding to a destination and offering buttons to players. start() resolves the
// owner into mpEm22, which most helpers then dereference unchecked, so they need a start() that
// succeeded. openButtons() hands the button system two callbacks, canSee() and pressButton(), and
// keeps the button and zone pointers until closeButtons() gives them back. The table at the end
// ties action numbers to classes by position.
ZE_DTI_DEFINE(cEm22Action, cEmAction, 0, 0)

namespace em22_action {
constexpr char kNotEm22[] = "cEm22Action: the owner of %s is no uEm22; the action does nothing\n";
constexpr u32 kContactBits = 0x3;
constexpr u32 kRegionSecond = 1;
constexpr s32 kRankDodge = 6;
constexpr u32 kBreakable[] = {9, 15, 17, 23};
constexpr f32 kZoneBelow = 55.0f, kZoneHeight = 200.0f;
constexpr s32 kZoneKind = 3;
constexpr f32 kSightRaise = 30.0f;
constexpr u32 kSightKind = 2, kSightMask = 0x3fffff00;

sNoxEffect::EffectKey listKey(s32 n) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = u32(uEm22::kEffectList), key.mWord[3] = u32(n);
  return key;
}

// The button's handler: the pressing player performs the offered action on the enemy.
void pressButton(cUnit* owner, s32 slot, s32 action, s32, f32) {
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  uEm22* e = owner ? owner->castTo<uEm22>() : nullptr;
  if (!player || !e) return;
  // The target is written before the request, so the player's action finds its enemy in place
  // whenever it begins.
  player->mpTargetUnit = e;
  player->requestAction(action, 0, nullptr, -1, 0);
}

// The button's condition: a free line of sight between the player and the
// enemy, both raised by 30 (the stage and the object units).
s32 canSee(cUnit* owner, s32 slot, s32) {
  sPlayer* players = sPlayer::get();
  uPlayer* player = players ? players->getPlayer(slot) : nullptr;
  uEm22* e = owner ? owner->castTo<uEm22>() : nullptr;
  if (!player || !e) return 0;
  const ZeVector3 up(0, kSightRaise, 0);
  // The raise keeps the line off the ground; drawn between the bare positions, it could be cut by
  // a low step or kerb.
  const ZeSegment line(player->mPos + up, e->mPos + up);
  ZeVector3 point, normal;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (sNoxCollision* stage = sNoxCollision::get();
      stage && stage->checkLine(line, &point, &plane, &polygon, kSightKind, kSightMask, 0))
    return 0;
  sObjModel* objects = sObjModel::get();
  // && binds tighter than ?:, so this reads (objects && hit) ? 0 : 1. A missing object manager
  // therefore counts as a free line, just as a missing stage does above.
  return objects && objects->rayCastObjects(line, &point, &normal, nullptr, 0) ? 0 : 1;
}
}  // namespace em22_action

void cEm22Action::start() {
  // Cleared before the base start, so that either early return leaves null here and not the enemy
  // of a previous run.
  mpEm22 = nullptr;
  cEmAction::start();
  if (!mpEnemy) return;
  for (u8& s : mStep) s = 0;
  mpEm22 = mpEnemy->castTo<uEm22>();
  if (!mpEm22) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, em22_action::kNotEm22, getDTI()->getName());
    return;
  }
  mpEm22->mScrAdj.mFilter = kStageMask;
  mpEm22->mIsFly = false;
  // Can only put the hit set to sleep; without the option mSleep keeps the value it had.
  if (mpEm22->mFlag3 & uEnemy::kDmgOptionNoDamage) mpEm22->mHit.mSleep = true;
  // The pointers are dropped without a remove() call, so closeButtons() has to run before the
  // action is started again.
  for (cActionButton*& b : mpButton) b = nullptr;
  mpZone = nullptr;
}

bool cEm22Action::isFinished() const {
  return (mpEm22->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0;
}
f32 cEm22Action::getFrame() const { return mpEm22->mMotion[0].mFrame; }
// True for one frame per pass, as the old frame must be below f. With f = 40, a step from 39.5 to
// 40.5 is a crossing, and the next step from 40.5 is not. It relies on uEm22::update() saving the
// old frame first.
bool cEm22Action::crossed(f32 f) const { return mpEm22->mMotFrameOld < f && getFrame() >= f; }
bool cEm22Action::isAttackEvent() const { return (mpEm22->mMotion[0].mSequence[0] & kEventAttack) != 0; }
bool cEm22Action::hasGroundContact() const {
  return (mpEm22->mScrAdj.mHitFlag & em22_action::kContactBits) != 0;
}

// The enemy's own time scale is applied, so a scale of 0.5 turns a frame of 1/30 s into 1/60 s.
// Without the frame timer the result is 0 and timers fed from it stand still.
f32 cEm22Action::getDt() const {
  const sFps* fps = sFps::get();
  return fps ? mpEm22->mTimeScale * fps->mDeltaSec : 0.0f;
}
f32 cEm22Action::getFrameStep() const { return mpEm22->getDeltaTime(); }

// Only raises the flag; code after the call still runs in the same step.
void cEm22Action::finish() { mpEm22->mbActEnd = 1; }
// Layer 0 is also what isFinished(), getFrame() and isAttackEvent() read, so they report on the
// motion started here.
void cEm22Action::play(s32 motion, f32 blend, f32 speed) {
  mpEm22->changeLayerMotion(0, motion, blend, 0.0f, speed, 0);
}
void cEm22Action::playKeep(s32 motion, f32 blend, f32 speed) {
  mpEm22->changeMotion(0, motion, blend, 0.0f, speed, 1);
}

// Meant to be called throughout the swing: outside the event window, or without a weapon, nothing
// is set. The group is an index from 0 to 3 into the unit's attack set table.
void cEm22Action::attackGroup(s32 group) {
  if (isAttackEvent() && mpEm22->mpWeapon.get()) mpEm22->setAttackSet(group, 1, -1);
}

void cEm22Action::setPushNodesSkip(bool skip) { mpEm22->mObjAdj.setAllSkip(skip); }
// The field means asleep, hence the inversion: passing true stores false and the push-out works.
void cEm22Action::setStagePushOut(bool on) { mpEm22->mScrAdj.mbSleep = !on; }

bool cEm22Action::isSecondRegion() {
  const cNoxMainState* main = cNoxMainState::get();
  return main && main->getRegion() == em22_action::kRegionSecond;
}

s32 cEm22Action::spawnWeaponEffect(s32 n) {
  uPawn* weapon = mpEm22->mpWeapon.get();
  sNoxEffect* effects = sNoxEffect::get();
  if (!weapon || !effects) return 0;
  // The swap applies to weapon effects alone; spawnEnemyEffect() and spawnGroundEffect() use n as
  // given.
  if (isSecondRegion()) n = n == 3 ? 19 : n == 4 ? 20 : n;
  const s32 h = effects->spawnOnUnit(em22_action::listKey(n), weapon);
  // Failures become 0, the value endEffect() takes as nothing to end, so callers can store the
  // result unchecked.
  return h > 0 ? h : 0;
}

s32 cEm22Action::spawnEnemyEffect(s32 n, s32 joint) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  const s32 h = effects->spawnOnUnit(em22_action::listKey(n), mpEm22, joint);
  return h > 0 ? h : 0;
}

void cEm22Action::spawnGroundEffect(s32 n) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxCollision* collision = sNoxCollision::get();
  // The floor attribute under the enemy is turned into the mask for the spawn; without collision
  // it is 0. No handle comes back, so this effect cannot be passed to endEffect().
  const u32 floor = collision ? collision->getFloorAttr(mpEm22->mPos) : 0;
  effects->spawnById(em22_action::listKey(n), mpEm22->mPos, ZeVector3(0, 0, 0), 4, sNoxEffect::maskB(floor));
}

// The caller's handle is zeroed even when there is no effect manager, so a second call does
// nothing.
void cEm22Action::endEffect(s32& handle) {
  if (handle != 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(handle);
  handle = 0;
}

void cEm22Action::rankDodge() {
  uPlayer* p = getLivePlayerTarget();
  if (aGame* game = aGame::get(); p && game) game->addRankEvent(p->mPlayerNo, em22_action::kRankDodge);
}

bool cEm22Action::isBreakableVariant(u32 variant) {
  for (u32 v : em22_action::kBreakable)
    if (v == variant) return true;
  return false;
}

// Yields the door itself, or null when there is no target, it is no door, or its variant is not in
// the list.
uOmDoor* cEm22Action::isBreakableDoor() const {
  uPawn* target = mpEm22->mpTarget.get();
  uOmDoor* door = target ? target->castTo<uOmDoor>() : nullptr;
  return door && isBreakableVariant(door->getVariantByte()) ? door : nullptr;
}

uPlayer* cEm22Action::getLivePlayerTarget() const { return uEnemy::asPlayerIfAlive(mpEm22->mpTarget.get()); }

// mDestPos and mDestDir must be set beforehand. Only the yaw is led to a new value; the other two
// angles end as they began.
void cEm22Action::startHokan(cPosHokan& hokan, f32 time) {
  const ZeVector3 pos = mpEm22->mPos, ang = mpEm22->getAngle();
  const ZeVector3 endAng(ang.x, mpEm22->mDestDir, ang.z);
  hokan.setup(&pos, &ang, &mpEm22->mDestPos, &endAng, time, true);
}

// One interpolation step written to the enemy; true once it is over.
bool cEm22Action::stepHokan(cPosHokan& hokan) {
  ZeVector3 pos = mpEm22->mPos, ang = mpEm22->getAngle();
  const bool running = hokan.step(getDt(), &pos, &ang);
  // A position out of range is dropped for this step, but the angle is still written and time
  // still runs, so the interpolation ends as usual.
  if (uCoord::isPosInRange(pos)) mpEm22->mPos = pos;
  mpEm22->setAngle(ang);
  return !running;
}

void cEm22Action::openButtons(s32 kind, s32 mode, s32 check, s32 art, s32 playerAction, u32 zoneFlags, f32 radius,
                              bool skipMarked) {
  // Earlier buttons and their zone go first, because the code below overwrites the pointers needed
  // to remove them.
  closeButtons();
  uEm22* e = mpEm22;
  if (sAreaHit* zones = sAreaHit::get()) {
    sAreaHit::Desc desc;
    desc.mType = em22_action::kZoneKind;
    desc.mFlags = zoneFlags;
    // A zone without a follow bit never reads its owner's place: its
    // centre is given in the stage (the stagger's), else from the owner.
    const ZeVector3 below(0, -em22_action::kZoneBelow, 0);
    constexpr u32 kFollows = cAreaHit::kFlagFollowPos | cAreaHit::kFlagFollowRot | cAreaHit::kFlagFollowJoint;
    // With the enemy at height 100, a following zone gets the offset -55 and a fixed one the
    // height 45.
    desc.mPos = (zoneFlags & kFollows) ? below : e->mPos + below;
    desc.mShapeSize = radius;
    desc.mHeight = em22_action::kZoneHeight;
    mpZone = zones->createFromDesc(desc, e);
  }
  sActionButton* buttons = sActionButton::get();
  sPlayer* players = sPlayer::get();
  // A zone made above stays in mpZone on this return, and closeButtons() removes it even if no
  // button was entered.
  if (!buttons || !players) return;
  for (s32 slot = 0; slot < s32(kSlotNum); ++slot) {
    if (!players->getPlayer(slot)) continue;
    // Bit slot + 1, as for every heavy enemy (bit 0 is enemy 20's stuck weapon).
    const u32 bit = 1u << u32(slot + 1);
    // The mark works once: it is cleared as the slot is passed over, so the next offer reaches
    // that player again. Slot 2 uses bit 3, value 8.
    if (skipMarked && (e->mButtonSkip & bit)) {
      e->mButtonSkip &= ~bit;
      continue;
    }
    mpButton[slot] = buttons->entry(e, 1, slot, kind, mode, check, art, 0.0f, mpZone, nullptr, 0, nullptr, 0,
                                    &em22_action::pressButton, playerAction, 0, 0.0f, &em22_action::canSee, 0);
    e->mActButtonOn[slot] = 1;
    e->mActButtonArt[slot] = art;
  }
}

// Leaves the buttons registered and the enemy's own button record unchanged.
void cEm22Action::enableButtons(bool on) {
  for (cActionButton* b : mpButton)
    if (b) b->mEnable = on ? 1 : 0;
}

void cEm22Action::closeButtons() {
  sActionButton* buttons = sActionButton::get();
  for (u32 slot = 0; slot < kSlotNum; ++slot) {
    if (!mpButton[slot]) continue;
    if (buttons) buttons->remove(mpButton[slot]);
    mpButton[slot] = nullptr;
    // A refused start() leaves mpEm22 null, so the enemy's record is reset only when there is an
    // enemy.
    if (mpEm22) {
      mpEm22->mActButtonOn[slot] = 0;
      mpEm22->mActButtonArt[slot] = uEnemy::kNoButtonArt;
    }
  }
  // The zone goes after the buttons, since each was entered with a pointer to it.
  if (mpZone)
    if (sAreaHit* zones = sAreaHit::get()) zones->remove(mpZone);
  mpZone = nullptr;
}

// ---- Helpers of the frenzy attack and the player side

f32 em22::sparkInterval(s32 random) { return f32(random % 8 + 4) / 30.0f; }

// One word drives both remainders: 1234 gives 34 and 234, hence the offset (-7, 3.4, 53.4). Words
// of zero or more keep y within 0 to 29.9 and z within 30 to 79.9.
ZeVector3 em22::sparkOffset(s32 random) {
  return ZeVector3(-7.0f, f32(random % 300) * 0.1f, f32(random % 500) * 0.1f + 30.0f);
}

// A null player gets the base motion.
s32 em22::costumeMotion(const uPlayer* player, s32 base) { return player && player->mSex == 1 ? base + 1 : base; }

// ---- Rows

const uPawn::ActionRow* em22::getActionRows() {
  // The position is the action number, so the order must match uEm22::Action. Where a class serves
  // several rows, the second value repeats the row's own number to tell them apart, as with 25 and
  // 26 for the staggers. A row left out would be zero-filled without a compile error.
  static const uPawn::ActionRow kRows[uEm22::kActionNum] = {
      {&cEm22ActWait::DTI, 0},         {&cEm22ActWait::DTI, 1},           {&cEm22ActWait::DTI, 2},
      {&cEm22ActWalk::DTI, 0},         {&cEm22ActRun::DTI, 0},            {&cEm22ActTurn::DTI, 5},
      {&cEm22ActTurn::DTI, 6},         {&cEm22ActJump::DTI, 7},           {&cEm22ActJump::DTI, 8},
      {&cEm22ActJump::DTI, 9},         {&cEm22ActJump::DTI, 10},          {&cEm22ActJump::DTI, 11},
      {&cEm22ActSideJump::DTI, 0},     {&cEm22ActEngine::DTI, 0},         {&cEm22ActBreakDoor::DTI, 0},
      {&cEm22ActJumpDown::DTI, 0},     {&cEm22ActOver1M::DTI, 0},         {&cEm22ActAtkCut::DTI, 0},
      {&cEm22ActAtkTurnCut::DTI, 0},   {&cEm22ActAtkCutting::DTI, 0},     {&cEm22ActAtkCritical::DTI, 0},
      {&cEm22ActAtkCutsDown::DTI, 0},  {&cEm22ActAtkRanbu::DTI, 0},       {&cEm22ActDmg::DTI, 23},
      {&cEm22ActDmg::DTI, 24},         {&cEm22ActDmgStaggers::DTI, 25},   {&cEm22ActDmgStaggers::DTI, 26},
      {&cEm22ActDmgActBtn::DTI, 27},   {&cEm22ActDmgActBtn::DTI, 28},     {&cEm22ActDmg::DTI, 29},
      {&cEm22ActDmg::DTI, 30},         {&cEm22ActDie::DTI, 0},            {&cEm22ActDieLie::DTI, 0},
      {&cEm22ActDieBomb::DTI, 0},      {&cEm22ActDieIce::DTI, 0},         {&cEm22ActGetup::DTI, 0},
  };
  return kRows;
}
