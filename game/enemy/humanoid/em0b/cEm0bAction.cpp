// The 0b family base and damage base: class records, the family start and
// end, the model reads, the shared steps, the freeze and the action rows.
#include "game/enemy/humanoid/em0b/cEm0bAction.h"

#include <cmath>

#include "core/ZeError.h"
#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/humanoid/em0b/uEm0b.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/model/uModel.h"

// Gives the 0b actions their common start, end and model reads, and the damage actions a freeze
// that runs beside their motion. start() resolves the owner into mpEm0b; the reads and shared
// steps use that pointer unchecked, so an action tests hasEm0b() before calling them. A freeze is
// armed once by armFreeze(), advanced by stepFreeze() and undone by resetFreeze(), which end()
// also calls so that an interrupted action leaves no frozen look behind. The table at the end ties
// action numbers to these classes, and getDrainStep() limits the drain of a grab.
ZE_DTI_DEFINE(cEm0bAction, cEmAction, 0, 0)
ZE_DTI_DEFINE(cEm0bDmgAction, cEm0bAction, 0, 0)

namespace em0b_action {
constexpr char kNotEm0b[] = "cEm0bAction: the owner of %s is no uEm0b; the action does nothing\n";
constexpr u16 kEndBits = uModel::Motion::kStateReachedEnd | uModel::Motion::kStatePassEnd;
constexpr u32 kContactBits = 0x3;
constexpr s32 kDropJoint = 1;
constexpr f32 kFiniteLimit = 1e8f;
bool finite(const ZeVector3& v) {
  // A NaN fails both comparisons, so it is rejected along with infinities and values from 1e8 up.
  auto ok = [](f32 x) { return x > -kFiniteLimit && x < kFiniteLimit; };
  return ok(v.x) && ok(v.y) && ok(v.z);
}
}  // namespace em0b_action

// ---- Family base

void cEm0bAction::start() {
  // Cleared before anything can return, so an action without an enemy, or with one of another
  // family, does not keep the pointer of an earlier start.
  mpEm0b = nullptr;
  cEmAction::start();
  if (!mpEnemy) return;
  for (u8& s : mStep) s = 0;
  mpEm0b = mpEnemy->castTo<uEm0b>();
  if (!mpEm0b) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, em0b_action::kNotEm0b, getDTI()->getName());
    return;
  }
  mpEm0b->mIsFly = false;
  // The flag is only ever set here; without the option it stays as it was.
  if (mpEm0b->mFlag3 & uEnemy::kDmgOptionNoDamage) mpEm0b->mHit.mSleep = true;
  // The handles are dropped, not released. Removing the buttons and zones is the work of
  // closeRescue() in end(), which therefore has to run before the next start().
  for (u32 i = 0; i < kSlotNum; ++i) {
    mpButton[i] = nullptr;
    mpAreaHit[i] = nullptr;
  }
}

void cEm0bAction::end() {
  if (!hasEm0b()) return;
  setLeapBody(false);
  closeRescue();
}

void cEm0bAction::setLeapBody(bool on) {
  // The two nodes are switched as a pair, so exactly one body is enabled after each call.
  mpEm0b->mObjAdj.setNodeEnable(0, !on);
  mpEm0b->mObjAdj.setNodeEnable(1, on);
}

void cEm0bAction::dropFromGrab() {
  uEm0b* e = mpEm0b;
  ZeVector3 at;
  e->jointToWorld(&at, em0b_action::kDropJoint, ZeVector3(0, 0, 0));
  // With an unusable joint position the enemy stays where it was.
  if (em0b_action::finite(at)) e->mPos = at;
  if (e->mpGrabEffect != 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(e->mpGrabEffect);
  // The handle is cleared even when there is no effect system, and 0 then means that no effect is
  // held.
  e->mpGrabEffect = 0;
}

bool cEm0bAction::isFinished() const { return (mpEm0b->mMotion[0].mState & uModel::Motion::kStateReachedEnd) != 0; }
// Also true when a looping motion has passed its end, where isFinished() looks at the reached-end
// bit alone.
bool cEm0bAction::isFinishedOrLooped() const { return (mpEm0b->mMotion[0].mState & em0b_action::kEndBits) != 0; }
f32 cEm0bAction::getFrame() const { return mpEm0b->mMotion[0].mFrame; }
bool cEm0bAction::isEvent(u32 bit) const { return (mpEm0b->mMotion[0].mSequence[0] & bit) != 0; }
bool cEm0bAction::isLandingEvent() const {
  const uModel::Motion& m = mpEm0b->mMotion[0];
  // True only on the frame the event begins: the bit is set now and was not set before, so an
  // event lasting several frames fires once.
  return (m.mSequence[0] & kEventLanding) && !(m.mPrevSequence[0] & kEventLanding);
}
bool cEm0bAction::isMotion(s32 index) const { return mpEm0b->mMotion[0].mMotionNo == uEnemy::packMotion(0, index); }
bool cEm0bAction::hasGroundContact() const { return (mpEm0b->mScrAdj.mHitFlag & em0b_action::kContactBits) != 0; }

f32 cEm0bAction::getDt() const {
  const sFps* fps = sFps::get();
  // Without sFps the step is 0, so timers and interpolations stand still.
  return fps ? mpEm0b->mTimeScale * fps->mDeltaSec : 0.0f;
}

f32 cEm0bAction::getFrameStep() const { return mpEm0b->getDeltaTime(); }

// This only marks the end; the action still has to request what follows.
void cEm0bAction::finish() { mpEm0b->mbActEnd = 1; }
void cEm0bAction::requestOwn(s32 action) { mpEm0b->requestAction(action, 1, nullptr, -1, 0); }
void cEm0bAction::playMotion(s32 index, f32 blend) { mpEm0b->changeLayerMotion(0, index, blend, 0.0f, 1.0f, 0); }
void cEm0bAction::changeMotion(s32 index, f32 blend) { mpEm0b->changeMotion(0, index, blend, 0.0f, 1.0f, 0); }

s32 cEm0bAction::spawnEffect(s32 n) { return em10::spawnEffectOnEnemy(mpEm0b, kEffectGroup, u32(n)); }

void cEm0bAction::spawnGroundEffect(s32 n, bool withAngles) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return;
  sNoxEffect::EffectKey key;
  key.mWord[0] = 3, key.mWord[1] = 0, key.mWord[2] = kEffectGroup, key.mWord[3] = u32(n);
  sNoxCollision* collision = sNoxCollision::get();
  const u32 floor = collision ? collision->getFloorAttr(mpEm0b->mPos) : 0;
  const ZeVector3 angles = withAngles ? mpEm0b->getAngle() : ZeVector3(0, 0, 0);
  effects->spawnById(key, mpEm0b->mPos, angles, 4, sNoxEffect::maskB(floor));
}

// ---- Damage base: the freeze

void cEm0bDmgAction::end() {
  // Cleared here as well as in clearFrozenWhenDone(), because an action can end in the middle of a
  // freeze.
  if (hasEm0b()) mpEm0b->mStateFlag &= ~uEm0b::kStateFrozen;
  if (hasEm0b()) resetFreeze();
  cEm0bAction::end();
}

void cEm0bDmgAction::armFreeze(f32 frame, f32 timer, f32 thawTime, bool pauseLayers) {
  uEm0b* e = mpEm0b;
  if (!(e->mFlag3 & uEnemy::kDmgOptionFreeze)) return;
  // The option is used up, so calling this on every move arms one freeze per hit and leaves a
  // running one untouched.
  e->mFlag3 &= u8(~uEnemy::kDmgOptionFreeze);
  e->mStateFlag |= uEm0b::kStateFrozen;
  mFreezeState = kFreezeArmed;
  mFreezePhase = 0;
  mFreezeFrame = frame;
  mFreezeTimer = timer;
  mThawTime = thawTime;
  mbPauseLayers = pauseLayers ? 1 : 0;
}

void cEm0bDmgAction::stepFreeze() {
  if (mFreezeState == kFreezeNone) return;
  uEm0b* e = mpEm0b;
  // The timer runs from arming, not from the frozen frame. With timer 10 and thaw time 8, thawing
  // can begin after 2 seconds, the effect comes at 9 and the reset at 10.
  mFreezeTimer -= getDt();
  if (mFreezePhase == 0) {
    // Until the motion reaches mFreezeFrame nothing is frozen, however far the timer has run.
    if (!(mFreezeFrame <= getFrame())) return;
    mFreezePhase = 1;
    mFreezeState = kFreezeFrozen;
    e->setFrozenLook();
    mbFrozenLook = 1;
    if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(kSysSeFreeze, e);
    if (mbPauseLayers == 1) {
      for (uModel::Motion& m : e->mMotion) m.mAttr |= kLayerPause;
      // Remembered so that resetFreeze() lifts the pause only when this freeze set it.
      mbLayersPaused = 1;
    }
  }
  // The phase tests follow one another without else, so one long frame can pass through several
  // phases and still spawn the effect.
  if (mFreezePhase == 1 && mFreezeTimer <= mThawTime) {
    mFreezePhase = 2;
    mFreezeState = kFreezeThawing;
  }
  if (mFreezePhase == 2 && mFreezeTimer <= 1.0f) {
    mFreezePhase = 3;
    spawnEffect(s32(kEffectThawEnd));
  }
  if (mFreezePhase == 3 && mFreezeTimer <= 0.0f) resetFreeze();
}

void cEm0bDmgAction::resetFreeze() {
  // The constructor calls this before there is an owner, so the pointer may be null and only the
  // fields are reset.
  if (mpEm0b) {
    if (mbFrozenLook) mpEm0b->clearFrozenLook();
    if (mbLayersPaused)
      for (uModel::Motion& m : mpEm0b->mMotion) m.mAttr &= u16(~kLayerPause);
  }
  mFreezeState = kFreezeNone;
  mbPauseLayers = 1;
  mbLayersPaused = 0;
  mbFrozenLook = 0;
  mFreezePhase = 0;
  mFreezeFrame = 0;
  mFreezeTimer = 10.0f;
  mThawTime = 8.0f;
}

void cEm0bDmgAction::land() {
  constexpr s32 kEffectLand = 3;
  // Leaving steps 1 and 2 stops stepFlight() from asking for the landing again.
  step() = 3;
  playMotion(27, 10.0f);
  mpEm0b->mIsFly = false;
  spawnGroundEffect(kEffectLand);
}

void cEm0bDmgAction::clearFrozenWhenDone() {
  // The bit stays through the armed phase too, before the look changes.
  if (mFreezeState == kFreezeNone) mpEm0b->mStateFlag &= ~uEm0b::kStateFrozen;
}

// ---- Rows

const uPawn::ActionRow* em0b::getActionRows() {
  // A row's position is its action number, so a row put in the middle would shift the numbers
  // after it. Rows of one class differ by the second value, which reaches the action as mArg: row
  // 4 is a step with 4 and plays motion 8.
  static const uPawn::ActionRow kRows[uEm0b::kActionNum] = {
      {&cEm0bActWait::DTI, 0},          {&cEm0bActWalk::DTI, 0},          {&cEm0bActStep::DTI, 2},
      {&cEm0bActStep::DTI, 3},          {&cEm0bActStep::DTI, 4},          {&cEm0bActTurn::DTI, 5},
      {&cEm0bActTurn::DTI, 6},          {&cEm0bActTurn::DTI, 7},          {&cEm0bActJumpDown::DTI, 0},
      {&cEm0bActJumpOver::DTI, 0},      {&cEm0bActGetup::DTI, 0},         {&cEm0bActAtkCatch::DTI, 0},
      {&cEm0bActAtkCatchHit::DTI, 12},  {&cEm0bActAtkCatchHit::DTI, 13},  {&cEm0bActAtkCatchLoop::DTI, 14},
      {&cEm0bActAtkCatchLoop::DTI, 15}, {&cEm0bActAtkCatchEnd::DTI, 16},  {&cEm0bActAtkCatchEnd::DTI, 17},
      {&cEm0bActDieCatchBomb::DTI, 18}, {&cEm0bActDmgS::DTI, 0},          {&cEm0bActDmgBlown::DTI, 20},
      {&cEm0bActDmgBlown::DTI, 21},     {&cEm0bActAtkCatchEnd::DTI, 22},  {&cEm0bActAtkCatchEnd::DTI, 23},
      {&cEm0bActDie::DTI, 0},           {&cEm0bActDieBomb::DTI, 0},       {&cEm0bActDieFreeze::DTI, 0},
      {&cEm0bActDieInvalid::DTI, 0},    {&cEm0bActAppear::DTI, 0},
  };
  return kRows;
}

s32 em0b::getDrainStep(f32 frameStep, s32 total) {
  // 19660 is about 0.3 points in 16.16, so at frame step 1 the cap of 2949000, about 45 points, is
  // reached after 150 steps.
  s32 d = s32(frameStep * f32(kDrainPerStep));
  if (d < 0) d = 0;
  // The last step is shortened to fit: from 2940000 only 9000 is left. A total already past the
  // cap makes this negative, and the return turns it into 0.
  if (total + d > kDrainCap) d = kDrainCap - total;
  return d < 0 ? 0 : d;
}
