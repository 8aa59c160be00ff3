// Starts of the common humanoid enemy's deaths: the death motion, the state
// bits, the dropped sub item, the collision the corpse keeps, the parasite
// that emerges from some kinds at death, the parasite forms that take the
// body over, and the erase that removes a body.
#include "game/enemy/em10/cEm10ActDead.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Kinds.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "game/view/sound/sNoxSound.h"

namespace em10_dead {
uEnemy* spawnForm(uEm10* body, const ZeDTI* kind, s32 kindValue);
}  // namespace em10_dead

namespace e10dead {
constexpr u32 kFlagDead = 0x2, kFlagDown = 0x4, kFlagLying = 0x8, kFlagFaceDown = 0x20, kFlagHeavy = 0x40;
constexpr u32 kFlagEmerged = 0x800000;
constexpr u32 kThinkKeepBody = 0x80000, kThinkStage = 0x1000000;
constexpr u32 kStateFormTookOver = 0x2;
constexpr u32 kSkarnParasite = 8;
constexpr s32 kNeckErase = 3;
constexpr f32 kPi = 3.14159265f;

u32 thinkOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mThinkAttr : 0; }
s32 wepKindOf(const cEm10Action* a) { return a->mpEm10 ? a->mpEm10->mWepType : 0; }
u32 groupOf(const cEm10Action* a) { return u32(a->mpEm10 ? a->mpEm10->getBaseType() : 0x10); }
bool isEm14(const uEnemy* e) { return e->getKindId() == uEm10::kKindEm14; }
bool isEm13Kind(const uEnemy* e) {
  const u32 k = e->getKindId();
  return k == uEm10::kKindEm13 || k == uEm10::kKindEm23 || k == uEm10::kKindEm24;
}

// The family start and the death bit; the death cry unless the class has none.
bool begin(cEm10Action* a, bool voice = true) {
  a->cEm10Action::start();
  if (!a->hasEnemy()) return false;
  a->mpEnemy->mActFlag |= kFlagDead;
  if (voice && a->mpEm10) a->mpEm10->playVoice(em10::getVoiceCueEntry(3));
  return true;
}
void play(uEnemy* e, s32 list, s32 index, f32 blend, s32 onlyIfNew = 0) {
  e->changeLayerMotion(list, index, blend, 0.0f, 1.0f, onlyIfNew);
}
void noMoreHits(uEnemy* e) { e->mHit.mSleep = true; }
void suspendPushOut(uEnemy* e) { e->mObjAdj.mbSleep = true; }

bool emerges(const cEm10Action* a) {
  return em10::isVanishingCorpse(a->mpEnemy->getKindId(), thinkOf(a), em10::getGameMode());
}
// The parasite breaks out of the dying body: the emergence over the base
// motion, its effect kept, the body still pushing and hittable.
void emerge(cEm10Action* a, bool withSound) {
  uEnemy* e = a->mpEnemy;
  const bool em14 = isEm14(e);
  e->stopUpperLayers();
  e->playLayerMotion(1, uEnemy::packMotion(em14 ? 9 : 5, 142), 0.0f, 0.0f, 1.0f, 4);
  e->mActFlag |= kFlagEmerged;
  e->mObjAdj.mbSleep = false;
  e->mHit.mSleep = false;
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = 3, key.mWord[1] = 0;
    key.mWord[2] = em14 ? 0x14 : groupOf(a);
    key.mWord[3] = em14 ? 0x0b : 0x26;
    a->mEffectHandle = effects->spawnOnUnit(key, e, 0);
  }
  if (withSound) {
    e->playSeEx(26, e, 2);
    if (a->mpEm10) a->mpEm10->playVoiceRequest(330);
  }
}
// The emergence when the kind shows one, else a corpse that takes no more
// hits (and, lying, pushes no one).
void emergeOrStill(cEm10Action* a, bool lying) {
  if (emerges(a)) return emerge(a, true);
  noMoreHits(a->mpEnemy);
  if (lying) suspendPushOut(a->mpEnemy);
}
void dropSub(cEm10Action* a) { em10::dropSubItem(a->mpEm10, wepKindOf(a)); }
// The parasite form that takes the body over: a grabbing uEm0b for the
// parasite type, else a uEm0c in the given start mode.
void spawnTakeOver(cEm10Action* a, s32 mode) {
  uEm10* em = a->mpEm10;
  if (!em) return;
  if (em->mSkarnType == kSkarnParasite) {
    em10_dead::spawnForm(em, &uEm0b::DTI, 0);
    em->mbGrabReady = 1;
  } else {
    em10_dead::spawnForm(em, &uEm0c::DTI, mode);
    em->mbGrabReady = 0;
  }
}
void tookOver(uEnemy* e) {
  e->setLife(1);
  e->mPawnState |= kStateFormTookOver;
}
// The parasite forms' deaths hand the body to the running mode (routine
// bytes 2, 0, 0, 0) while the parasite takes over.
void runOn(uEnemy* e) { e->setMode(2, 0); }
void detachAndKill(uEm10* em, uPawn* unit) {
  if (!unit) return;
  unit->setParent(nullptr, -1);
  unit->kill();
  em->forgetUnit(unit);
}

// A character's linked sub-unit is its chain unit, which runs in its own
// move line and draws on its own: a removed body's chain stops both.
void stopChain(uCharacter* character) {
  uChainEx* chain = character ? character->getChain() : nullptr;
  if (!chain) return;
  chain->setMove(false);
  chain->setDraw(false);
}
}  // namespace e10dead

void cEm10ActDeadNormal::start() {
  if (!e10dead::begin(this)) return;
  mbGround = 0;
  mWord = 0;
  if (e10dead::wepKindOf(this) == 16)
    e10dead::play(mpEnemy, em10_motion::kDamageList, em10_motion::kDmgDeadNormal, 20.0f);
  else if (mpEm10)
    mpEm10->playBaseMotion(51, 1);
  mpEnemy->mActFlag |= e10dead::kFlagDown | e10dead::kFlagHeavy;
  e10dead::dropSub(this);
  e10dead::emergeOrStill(this, false);
}

void cEm10ActDeadNormal2::start() {
  if (!e10dead::begin(this)) return;
  mbGround = 0;
  e10dead::play(mpEnemy, em10_motion::kDamageList, em10_motion::kDmgDeadNormal2, 30.0f, 1);
  mpEnemy->mActFlag |= e10dead::kFlagDown | e10dead::kFlagHeavy;
  e10dead::dropSub(this);
  e10dead::emergeOrStill(this, false);
}

void cEm10ActDeadFaceUp::start() {
  if (!e10dead::begin(this)) return;
  mbGround = 0;
  if (mpEm10) mpEm10->playBaseMotion(53, 1);
  mpEnemy->mActFlag |= e10dead::kFlagLying | e10dead::kFlagHeavy;
  e10dead::emergeOrStill(this, true);
  mpEnemy->mFootAdjust = false;
}

void cEm10ActDeadFaceDown::start() {
  if (!e10dead::begin(this)) return;
  mbGround = 0;
  mbSpare = 0;
  if (mpEm10) mpEm10->playBaseMotion(52, 1);
  mpEnemy->mActFlag |= e10dead::kFlagLying | e10dead::kFlagHeavy;
  e10dead::emergeOrStill(this, true);
  mpEnemy->mFootAdjust = false;
}

void cEm10ActDeadSkarnB::start() {
  if (!e10dead::begin(this)) return;
  e10dead::play(mpEnemy, 8, 42, 20.0f);
  if (uEnemy* skarn = mpEm10 ? mpEm10->mpSkarnUnit.get() : nullptr) e10dead::play(skarn, 0, 42, 20.0f);
  mpEnemy->mActFlag |= e10dead::kFlagHeavy;
  e10dead::suspendPushOut(mpEnemy);
  e10dead::noMoreHits(mpEnemy);
}

void cEm10ActDeadNormalPF::start() {
  if (!e10dead::begin(this)) return;
  e10dead::play(mpEnemy, 8, 110, 20.0f);
  mpEnemy->mActFlag |= e10dead::kFlagHeavy;
  e10dead::noMoreHits(mpEnemy);
  e10dead::spawnTakeOver(this, 1);
  e10dead::tookOver(mpEnemy);
}

void cEm10ActDeadFaceUpPF::start() {
  if (!e10dead::begin(this)) return;
  uEnemy* e = mpEnemy;
  e10dead::play(e, 8, 111, 0.0f);
  e->mActFlag |= e10dead::kFlagHeavy;
  e->setLife(0);
  e10dead::runOn(e);
  e10dead::noMoreHits(e);
  e->setAngleY(e->getAngle().y + e10dead::kPi);
  e->mFootAdjust = false;
  e10dead::tookOver(e);
}

void cEm10ActDeadFaceDownPF::start() {
  if (!e10dead::begin(this)) return;
  uEnemy* e = mpEnemy;
  e->mActFlag |= e10dead::kFlagHeavy;
  e->setLife(0);
  e10dead::runOn(e);
  e10dead::noMoreHits(e);
  e10dead::spawnTakeOver(this, 3);
  e->mFootAdjust = false;
  e10dead::tookOver(e);
}

void cEm10ActDeadArmyBomb::start() {
  if (!e10dead::begin(this, false)) return;
  mpEnemy->mActFlag |= e10dead::kFlagHeavy;
  mpEnemy->mHit.mSleep = false;
}

void cEm10ActDeadArmyBurn::start() {
  if (!e10dead::begin(this, false)) return;
  e10dead::play(mpEnemy, 9, 99, 30.0f);
  mpEnemy->mActFlag |= e10dead::kFlagHeavy;
  e10dead::dropSub(this);
  mpEnemy->mObjAdj.mbSleep = false;
  mpEnemy->mHit.mSleep = false;
}

void cEm10ActDeadHeadExplosion::start() {
  if (!e10dead::begin(this)) return;
  mbGround = 0;
  e10dead::play(mpEnemy, em10_motion::kDamageList, em10_motion::kDmgHeadBlown, 30.0f);
  mpEnemy->mActFlag |= e10dead::kFlagDown | e10dead::kFlagFaceDown | e10dead::kFlagHeavy;
  e10dead::dropSub(this);
  // Only the uEm14 part of the emergence test, and without its sounds.
  if (e10dead::isEm14(mpEnemy) && (e10dead::thinkOf(this) & 0x40)) return e10dead::emerge(this, false);
  e10dead::suspendPushOut(mpEnemy);
  e10dead::noMoreHits(mpEnemy);
}

void cEm10ActDeadErase::start() {
  if (!e10dead::begin(this, false)) return;
  uEnemy* e = mpEnemy;
  mTimer = 0;
  mSavedScale = e->mScale;
  mFallSpeed = 0;
  const u32 think = e10dead::thinkOf(this);
  if (!(think & e10dead::kThinkKeepBody)) e10dead::suspendPushOut(e);
  e10dead::noMoreHits(e);
  e->mFootAdjust = false;
  const s32 stage = sItem::getStageNo();
  if (stage == 302 && e->getKindId() == uEm10::kKindEm24)
    if (sEnemy* enemies = sEnemy::get()) enemies->callPlacementSlot(e);
  const bool shown = e->isMove() && e->isDraw();
  // In the story a shown body of these kinds stays; only its neck piece goes.
  if (em10::getGameMode() == cGameSys::kModeStory && shown &&
      (e10dead::isEm13Kind(e) || (think & e10dead::kThinkKeepBody))) {
    if (e->mpNeck) e->mpNeck->setActionType(e10dead::kNeckErase);
    return;
  }
  uEnemy* skarn = nullptr;
  if (uEm10* em = mpEm10) {
    if (uPawn* weapon = em->mpWeapon.get()) {
      weapon->setParent(nullptr, -1);
      weapon->kill();
      em->releaseWeapon();
    }
    e10dead::detachAndKill(em, em->mpOffhandItem.get());
    e10dead::detachAndKill(em, em->mpSubWeapon.get());
    skarn = em->mpSkarnUnit.get();
  }
  e->killEffects();
  if (skarn) skarn->killEffects();
  e10dead::stopChain(e);
  const u32 group = e10dead::groupOf(this);
  const u32 skarnType = mpEm10 ? mpEm10->mSkarnType : 0;
  if (shown) {
    e->playSeEx(250, e, 2);
    const sNoxNetwork* net = sNoxNetwork::get();
    if (net && net->isGuest()) {
      e->mMotion[0].mAttr |= 0x1009;
      if (!(e->mActFlagOld & e10dead::kFlagLying) && !isMotionEnd())
        e10dead::play(e, em10_motion::kDamageList,
                      (e->mActFlagOld & e10dead::kFlagFaceDown) ? em10_motion::kDmgLieFaceDown
                                                                : em10_motion::kDmgLieFaceUp,
                      10.0f);
    }
    e->playLayerMotion(1, uEnemy::packMotion(5, 89), 0.0f, 0.0f, 1.0f, 4);
    if (!((think & e10dead::kThinkStage) && stage == 109)) {
      mEffectHandle = em10::spawnEffectOnEnemy(e, group, 6);
      e->addFootAdhesion();
    }
    if (e->mpNeck) e->mpNeck->setActionType(e10dead::kNeckErase);
    if (skarn) {
      skarn->mPawnState |= e10dead::kStateFormTookOver;
      if (skarnType == 1) {
        skarn->changeLayerMotion(0, 22, 20.0f, 0.0f, 1.0f, 0);
        em10::spawnEffectOnEnemy(skarn, 13, 3);
      } else if (skarnType == 2) {
        em10::spawnEffectOnEnemy(skarn, 14, 7);
        e10dead::stopChain(skarn);
      }
    }
  } else {
    e->mMotion[0].mFrame = 0;
    if (skarn) skarn->mPawnState |= e10dead::kStateFormTookOver;
    if (e->mActFlagOld & e10dead::kFlagFaceDown) em10::spawnEffectOnEnemy(e, group, 0x0d);
    if (e->mActFlagOld & e10dead::kFlagHeavy) {
      em10::spawnEffectOnEnemy(e, group, 0x22);
      if (sNoxSound* sound = sNoxSound::get()) sound->playSystemSe(506, e);
    }
  }
  // The last step's thrown-class sub item: the carried items went above,
  // so the sub item is already killed and forgotten here; an item the enemy
  // threw before it died flies on.
}
