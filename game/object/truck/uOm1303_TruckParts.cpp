// Stage 104's truck driver and windscreen.
#include <cmath>

#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/stage/aS104.h"
#include "game/flow/stage/aStageScript.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"

// Runs a driver and a glass pane as units whose behaviour lives in small action objects. In init
// each unit loads its resources, builds its action table and requests the wait action; later
// requests move it on. The driver takes damage in update, and its wait action asks for the death
// action once life has run out. The pane counts hits in onDamage instead and requests crack or
// break, whose start() sets mPane and the joints that show it. Actions reach their unit through
// driver() or glass() and do nothing when that gives null.
ZE_DTI_DEFINE(uOmS104_Driver, uObjModel, 2, uOmS104_Driver::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOmS104_Driver::cActBase, cAction, 1, 0)
ZE_DTI_DEFINE(uOmS104_Driver::cActWait, uOmS104_Driver::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS104_Driver::cActDead, uOmS104_Driver::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmS104_Driver::cActCrash, uOmS104_Driver::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1317_Glass, uObjModel, 0, uOm1317_Glass::kKindId)
ZE_DTI_DEFINE_NOINSTANCE(uOm1317_Glass::cActBase, cAction, 1, 0)
ZE_DTI_DEFINE(uOm1317_Glass::cActWait, uOm1317_Glass::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1317_Glass::cActCrack, uOm1317_Glass::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1317_Glass::cActBreak, uOm1317_Glass::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1317_Glass::cActCrash, uOm1317_Glass::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm1317_S109_Glass, uOm1317_Glass, 0, uOm1317_S109_Glass::kKindId)

// ---- The driver.

const uWork::ResourceRow* uOmS104_Driver::getResourceTable() {
  static const ResourceRow kRows[5] = {
      {"pawn\\em\\em10\\model\\em1000", &rModel::DTI},
      {"pawn\\em\\em10\\model\\em1000", &rModelMontage::DTI},
      {"pawn\\em\\em10\\soft\\em10", &rHit::DTI},
      {"effect\\adh\\em\\em10", &rAdhesion::DTI},
      {"effect\\cef\\em\\em10", &rCommonEffect::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uOmS104_Driver::getActionTable() {
  static const ActionRow kRows[3] = {{&cActWait::DTI, 0}, {&cActDead::DTI, 0}, {&cActCrash::DTI, 0}};
  return kRows;
}

// Repeats the cleanup of preDelete, so the montage reference and the actions are also let go when
// the destructor runs on its own.
uOmS104_Driver::~uOmS104_Driver() {
  mMontage.release();
  clearActions();
}

void uOmS104_Driver::preDelete() {
  mMontage.release();
  clearActions();
}

rModelMontage* uOmS104_Driver::getMontage() const {
  cResource* r = mMontage.get();
  return r ? r->castTo<rModelMontage>() : nullptr;
}

// The model and the montage share one path in the resource table, so the type of the resource
// decides where it goes: a montage is kept in mMontage, anything else, null included, passes to
// uObjModel.
bool uOmS104_Driver::setResource(cResource* resource, s32 index) {
  if (resource && resource->castTo<rModelMontage>()) {
    mMontage.set(resource);
    return true;
  }
  return uObjModel::setResource(resource, index);
}

void uOmS104_Driver::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActWait, 0, nullptr, -1, 0);
  // This has to follow loadResources, since getMontage gives null until a montage has been stored.
  // Without one, or with an empty one, the model keeps its plain look.
  if (const rModelMontage* montage = getMontage(); montage && montage->getMontageNum() > 0) montage->apply(this, 0);
}

void uOmS104_Driver::update() {
  // The timer runs down before it is tested, so the step that brings it to zero can already take
  // damage. A flagged record of 30 points then hands -30 to addLife.
  countDownMuteki(getObjectStep());
  if (mMutekiTimer <= 0.0f)
    if (const DmgInfo* record = mHit.getDmgInfo(); record && record->Flag) addLife(-record->DmgPoint);
  uObjModel::update();
}

uOmS104_Driver* uOmS104_Driver::cActBase::driver() const {
  cUnit* owner = getOwner();
  uOmS104_Driver* d = owner ? owner->castTo<uOmS104_Driver>() : nullptr;
  // A driver without a stage counts as no driver, because playDriver takes the motions and their
  // speed from mpStage.
  return d && d->mpStage ? d : nullptr;
}

namespace {
// The stage's motions are put in place first, so that setMotion can find the number it is given.
void playDriver(uOmS104_Driver& d, u32 motion, f32 blend, u16 attr) {
  truck104::useStageMotions(d, d.mpStage);
  d.setMotion(0, motion, blend, 0.0f, truck104::motionSpeed(d.mpStage), attr);
}
}  // namespace

void uOmS104_Driver::cActWait::move() {
  uOmS104_Driver* d = driver();
  if (!d) return;
  if (mStep[0] == 0) {
    playDriver(*d, uOm1303_Truck::kMotionDriverWait, 10.0f, 0);
    // Later calls skip the motion and only watch mLife. A driver already at zero life therefore
    // still starts the wait motion and asks for kActDead on the next call.
    mStep[0] = 1;
  } else if (d->mLife <= 0) {
    d->requestAction(kActDead, 1, nullptr, -1, 0);
  }
}

void uOmS104_Driver::cActDead::move() {
  uOmS104_Driver* d = driver();
  // Once the step is 1 the motion is left alone rather than restarted on each call. While there is
  // no stage the step stays 0, so the motion starts on the first call after one is set.
  if (!d || mStep[0]) return;
  playDriver(*d, uOm1303_Truck::kMotionDriverDead, 45.0f, 4);
  mStep[0] = 1;
}

void uOmS104_Driver::cActCrash::move() {
  uOmS104_Driver* d = driver();
  if (!d || mStep[0]) return;
  playDriver(*d, uOm1303_Truck::kMotionDriverCrash, 10.0f, 4);
  mStep[0] = 1;
}

// ---- The windscreen.

const uWork::ResourceRow* uOm1317_Glass::getResourceTable() {
  static const ResourceRow kRows[2] = {{"pawn\\om\\om1317\\model\\om1317", &rModel::DTI},
                                       {"pawn\\om\\om1317\\soft\\om1317", &rHit::DTI}};
  return kRows;
}

const uPawn::ActionRow* uOm1317_Glass::getActionTable() {
  static const ActionRow kRows[4] = {{&cActWait::DTI, 0}, {&cActCrack::DTI, 0}, {&cActBreak::DTI, 0},
                                     {&cActCrash::DTI, 0}};
  return kRows;
}

uOm1317_Glass::~uOm1317_Glass() { clearActions(); }

// A fixed place in the world for the crash effect. The angles are radians, about -88 degrees on Z,
// 9.7 on X and 13 on Y. The position is written after the product, so the rotations do not swing
// it.
ZeMatrix uOm1317_Glass::crashMatrix() {
  ZeMatrix m = ZeMatrix::rotationZ(-1.5358897f) * ZeMatrix::rotationX(0.16929694f) * ZeMatrix::rotationY(0.22689281f);
  m[3] = ZeVector4(3767.8f, 126.0f, -7030.4f, 1.0f);
  return m;
}

void uOm1317_Glass::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  mHit.setDamageNodeFlags(0x10000u, 0, 0);
  mMotion[0].mAttr = 64;
  requestAction(kActWait, 0, nullptr, -1, 0);
  mHitCount = 0;
}

bool uOm1317_Glass::onDamage() {
  const DmgInfo* record = mHit.getDmgInfo();
  // A broken or crashed pane refuses hits, so mHitCount stops there; a cracked one still takes
  // them.
  if (!record || !record->Flag || mPane == kBroken || mPane == kCrashed) return false;
  ++mHitCount;
  // The || binds before the ?:, so either test alone breaks the pane. A first hit below
  // kBreakAttribute makes the count 1 and cracks it, and a second makes it 2 and breaks it. A
  // first hit at or above kBreakAttribute breaks it at once.
  requestAction(record->Attribute1 >= kBreakAttribute || mHitCount > 1 ? kActBreak : kActCrack, 0, nullptr, -1, 0);
  return true;
}

void uOm1317_Glass::showPane(s32 state) {
  // Both panes belong to one model, so a joint is hidden by scaling it to zero and shown by
  // scaling it back to one. A joint the model lacks is passed over.
  auto scale = [this](s32 joint, bool shown) {
    if (uModel::Joint* j = getJoint(joint)) j->mScale = shown ? ZeVector3(1, 1, 1) : ZeVector3(0, 0, 0);
  };
  switch (state) {
    case kWhole:
      scale(kJointWhole, true);
      scale(kJointCracked, false);
      break;
    case kCracked:
      scale(kJointWhole, false);
      scale(kJointCracked, true);
      break;
    case kBroken:
      scale(kJointWhole, false);
      scale(kJointCracked, false);
      break;
    // A crashed pane takes this way and the whole unit stops drawing. None of the other cases
    // turns drawing on again.
    default:
      setDraw(false);
      break;
  }
}

void uOm1317_Glass::setPane(s32 state) {
  mPane = state;
  showPane(state);
}

namespace {
// Only the last word varies, so both versions of spawnEffect draw on the same set of effects.
sNoxEffect::EffectKey glassEffect(u32 no) {
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = 4;
  key.mWord[sNoxEffect::EffectKey::kIdHigh] = 0x13;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = 0x17;
  key.mWord[sNoxEffect::EffectKey::kNo] = no;
  return key;
}
}  // namespace

s32 uOm1317_Glass::spawnEffect(u32 no) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return 0;
  // Past kProgressFixedCrash the crash effect stands at crashMatrix, wherever the glass itself is.
  // At that progress or before it, and for the shards, the effect is spawned on the unit.
  if (no == kFxCrash && aStageScript::currentProgress() > kProgressFixedCrash)
    return effects->spawnByIdAtMatrix(glassEffect(no), crashMatrix(), sNoxEffect::SpawnParam());
  return effects->spawnOnUnit(glassEffect(no), this);
}

// Leaves out the progress test of the base class, so the crash effect too is spawned on the unit.
s32 uOm1317_S109_Glass::spawnEffect(u32 no) {
  sNoxEffect* effects = sNoxEffect::get();
  return effects ? effects->spawnOnUnit(glassEffect(no), this, 0) : 0;
}

uOm1317_Glass* uOm1317_Glass::cActBase::glass() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm1317_Glass>() : nullptr;
}

void uOm1317_Glass::cActWait::start() {
  // The look is set here and not in init, so a new pane gets its state when the wait action
  // starts.
  if (uOm1317_Glass* g = glass()) g->setPane(kWhole);
}

void uOm1317_Glass::cActCrack::start() {
  if (uOm1317_Glass* g = glass()) g->setPane(kCracked);
}

void uOm1317_Glass::cActBreak::start() {
  uOm1317_Glass* g = glass();
  if (!g) return;
  g->setPane(kBroken);
  g->mHit.mSleep = true;
  g->spawnEffect(kFxShards);
  g->spawnEffect(kFxShards2);
}

void uOm1317_Glass::cActCrash::start() {
  uOm1317_Glass* g = glass();
  if (!g) return;
  const s32 hits = g->mHitCount;
  g->setPane(kCrashed);
  // A pane that had not broken yet throws its shards with the crash.
  if (hits <= 1) {
    g->spawnEffect(kFxShards);
    g->spawnEffect(kFxShards2);
  }
  g->spawnEffect(kFxCrash);
  if (g->isAsleepWhenCrashed()) g->mHit.mSleep = true;
}
