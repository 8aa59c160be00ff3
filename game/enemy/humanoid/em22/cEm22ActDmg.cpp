// Enemy 22's damage reactions with the players' button offers, the false
// death that starts the frenzy, the rise and the deaths.
#include <cmath>

#include "game/enemy/em10/cEm10ActDead.h"
#include "game/enemy/humanoid/em22/cEm22Action.h"
#include "game/enemy/humanoid/em22/uEm22.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/model/uChainEx.h"
#include "render/model/uModel.h"

// Runs enemy 22's hit reactions, false death, rise and deaths as small step machines. In each
// action start() picks the first motion and sets flags, and move() runs per frame, going on when a
// motion or timer ends. The staggers and the knock-back also open a button offer in start(), which
// end() closes. The false death refills the life and sets mIsRanbu, which the ordinary death reads
// later to decide on the item drop. The bomb and ice deaths report through mbDeathEnd instead of
// finish(), as does the ordinary death outside story mode.
ZE_DTI_DEFINE(cEm22ActDmg, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActDmgStaggers, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActDmgActBtn, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActDie, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActDieLie, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActDieBomb, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActDieIce, cEm22Action, 0, 0)
ZE_DTI_DEFINE(cEm22ActGetup, cEm22Action, 0, 0)

namespace em22_dmg {
// Turn rate so far above the ordinary ones (80 to 200 in the other actions) that a single call in
// start() brings the enemy round.
constexpr f32 kSnapTurn = 100000.0f;
constexpr f32 kPi = 3.14159265f;
// The staggers' offer: zone and buttons, the timer of the middle motion.
constexpr u32 kStaggerZoneFlags = 0x100010;
constexpr f32 kStaggerRadius = 150.0f, kStaggerTime = 5.0f, kStaggerButtonFrame = 60.0f;
constexpr s32 kButtonKind = 25, kButtonMode = 3, kButtonCheck = 257;
constexpr s32 kStaggerArt25 = 12, kStaggerArt26 = 11;
constexpr s32 kPlAttackUpper = 49, kPlAttackComboUpper = 63, kPlAttackStraight = 50;
constexpr u32 kActBtnZoneFlags = 0x9100010;
constexpr f32 kActBtnRadius = 200.0f;
constexpr s32 kActBtnArt = 73;
constexpr s32 kEffectAfterStagger = 14, kEffectActBtn = 15;
// Deaths.
constexpr s32 kEffectDeath = 38, kEffectDeathEnd = 37, kEffectBomb = 13, kEffectIce = 34;
constexpr s32 kSeDeath0 = 26, kSeDeath1 = 330, kSeDeathEnd0 = 27, kSeDeathEnd1 = 25, kSeBomb = 25;
constexpr s32 kSysSeIce = 506;
constexpr f32 kDeadTime = 3.0f, kFootFrame = 44.0f, kIceStep = 0.5f, kIceEnd = 1.0f;
constexpr s32 kDeathLayerMotion = 142;
constexpr u32 kDeathNode = 13, kDeathNodeValue = 31;
constexpr s32 kDeathHitParam = 0x1001b;
constexpr u32 kGameFlagRise = 9;
constexpr s32 kModeStory = 0;

s32 gameMode() { return em10::getGameMode(); }
bool inKeyedStage() { return enemyshared::stageNo() == uEm22::kStageKeyed; }
}  // namespace em22_dmg

// ---- Plain damage

void cEm22ActDmg::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  play(mArg == 23 || mArg == 29 ? 80 : 81, 10.0f);
  e->mActFlag |= kFlagDamage;
  // The flip must come before the turn below, which heads for mDestDir: with argument 30 the enemy
  // ends up facing away from the wanted direction, with 29 it faces it. Other arguments keep their
  // yaw.
  if (mArg == 30) e->mDestDir = cSub::wrapAngle(e->mDestDir + em22_dmg::kPi);
  if (mArg == 29 || mArg == 30) turnToTargetYaw(e, em22_dmg::kSnapTurn, 0);
}

void cEm22ActDmg::move() {
  if (hasEm22() && isFinished()) finish();
}

// ---- Staggers with the upper-attack offer

void cEm22ActDmgStaggers::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  // Both stagger actions share this class; the argument picks the motion set (100, 101, 102 or
  // 105, 106, 107), the button art and the player's attack.
  const bool second = mArg == uEm22::kActStaggers26;
  play(second ? 105 : 100, 10.0f);
  openButtons(em22_dmg::kButtonKind, em22_dmg::kButtonMode, em22_dmg::kButtonCheck, second ? em22_dmg::kStaggerArt26 : em22_dmg::kStaggerArt25,
              second ? em22_dmg::kPlAttackComboUpper : em22_dmg::kPlAttackUpper, em22_dmg::kStaggerZoneFlags, em22_dmg::kStaggerRadius, false);
  e->mShrinkDmg = 0;
  e->mActFlag |= kFlagDamage | kFlagButtons;
  mTimer = 0;
}

void cEm22ActDmgStaggers::move() {
  if (!hasEm22()) return;
  const bool second = mArg == uEm22::kActStaggers26;
  const u8 s = step();
  // Evaluated before the switch, so it uses the step the frame began with. The offer holds through
  // the first two motions and the start of the third: at frame 59 of step 2 it is on, at frame 60
  // it is off.
  enableButtons(s <= 1 || (s == 2 && getFrame() < em22_dmg::kStaggerButtonFrame));
  switch (s) {
    case 0:
      if (!isFinished()) break;
      mpEm22->changeMotion(0, second ? 106 : 101, 10.0f, 0.0f, 1.0f, 0);
      // The middle motion is held by this timer, not by its own length, so changing kStaggerTime
      // directly changes how long the players have to use the offer.
      mTimer = em22_dmg::kStaggerTime;
      step() = 1;
      break;
    case 1:
      mTimer -= getDt();
      if (mTimer > 0.0f) break;
      play(second ? 107 : 102, 10.0f);
      step() = 2;
      break;
    case 2:
      if (!isFinished()) break;
      // Both variants share this closing motion.
      play(71, 10.0f);
      step() = 3;
      break;
    default:
      if (isFinished()) finish();
      break;
  }
}

void cEm22ActDmgStaggers::end() {
  // Closing here and not in the last step keeps the offer from depending on how far the steps got.
  if (hasEm22()) closeButtons();
}

// ---- Knock-back with the straight-attack offer

void cEm22ActDmgActBtn::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  play(112, 10.0f);
  openButtons(em22_dmg::kButtonKind, em22_dmg::kButtonMode, em22_dmg::kButtonCheck, em22_dmg::kActBtnArt, em22_dmg::kPlAttackStraight, em22_dmg::kActBtnZoneFlags,
              em22_dmg::kActBtnRadius, true);
  // Only a preceding kActStaggers25 selects effect 14; after kActStaggers26 or anything else it is
  // 15.
  const bool afterStagger = e->mActionPrev == uEm22::kActStaggers25;
  spawnEnemyEffect(afterStagger ? em22_dmg::kEffectAfterStagger : em22_dmg::kEffectActBtn);
  e->mActFlag |= kFlagDamage | kFlagButtonDamage;
  turnToTargetYaw(e, em22_dmg::kSnapTurn, 0);
}

void cEm22ActDmgActBtn::move() {
  if (!hasEm22()) return;
  // Unlike in the staggers, the offer stays on for the whole motion.
  enableButtons(true);
  if (isFinished()) finish();
}

void cEm22ActDmgActBtn::end() {
  if (hasEm22()) closeButtons();
}

// ---- False death and rise

void cEm22ActDieLie::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  play(110, 30.0f);
  e->mIsRanbu = true;
  e->mbKeepAlive = 0;
  // The enemy is not really dead: it needs life again before it rises, and mIsRanbu stays set to
  // mark that this false death has happened.
  e->setLife(e->mRanbuSetLife);
  e->mShrinkDmg = 0;
  e->recordStoryProgress(0);
  e->mPawnState |= kStateLying;
  mTimer = 0;
}

void cEm22ActDieLie::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  // Repeated on each call while the enemy lies; end() switches the damage nodes on again.
  e->mHit.enableAllDamageNodes(false, 0, 0);
  if (step() == 0) {
    if (!isFinished()) return;
    // Outside the keyed stage, only story mode drops the item here. Other modes drop nothing now
    // and leave it to cEm22ActDie, which skips the drop in story mode once mIsRanbu is set.
    if (em22_dmg::inKeyedStage())
      e->dropItemChecked();
    else if (em22_dmg::gameMode() == em22_dmg::kModeStory)
      if (sItem* items = sItem::get()) items->dropItem(e, true, false, true);
    // The lying time starts when the fall motion is over, not with the action. The keyed stage
    // does not count it down.
    mTimer = e->mDieLieTime;
    e->changeMotion(0, 115, 10.0f, 0.0f, 1.0f, 0);
    step() = 1;
    return;
  }
  if (step() != 1) return;
  bool rise = false;
  // The keyed stage waits for a game flag however long that takes; without a main state object the
  // enemy stays down. Elsewhere the timer decides: a lying time of 2.0 with frame steps of 0.5
  // gives the rise on the fourth call.
  if (em22_dmg::inKeyedStage()) {
    const cNoxMainState* main = cNoxMainState::get();
    rise = main && main->checkGameFlag(em22_dmg::kGameFlagRise);
  } else {
    mTimer -= getDt();
    rise = mTimer <= 0.0f;
  }
  if (!rise) return;
  finish();
  mTimer = 0;
  e->mPawnState &= ~kStateLying;
  // Step 2 makes any further call return at the step test above, so the rise is requested once.
  step() = 2;
}

void cEm22ActDieLie::end() {
  if (!hasEm22()) return;
  // Also covers leaving the action before the rise, when move() has not yet cleared the lying
  // state.
  mpEm22->mPawnState &= ~kStateLying;
  mpEm22->mHit.enableAllDamageNodes(true, 0, 0);
}

void cEm22ActGetup::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  play(95, 10.0f);
  // The rise records 1, where the false death and the real deaths record 0.
  mpEm22->recordStoryProgress(1);
}

void cEm22ActGetup::move() {
  if (!hasEm22()) return;
  mpEm22->mActFlag |= kFlagLocked;
  if (isFinished()) finish();
}

// ---- Deaths

void cEm22ActDie::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  play(111, 30.0f);
  e->recordStoryProgress(0);
  mDeathEffect = 0;
  if (em22_dmg::gameMode() != em22_dmg::kModeStory) {
    // Starts at layer 1 so that the death motion on layer 0 keeps playing. The other layers are
    // stopped first because layer 1 then gets its own motion.
    for (s32 layer = 1; layer < s32(uModel::kLayerMax); ++layer) e->stopLayerMotion(layer);
    e->playLayerMotion(1, uEnemy::packMotion(0, em22_dmg::kDeathLayerMotion), 0.0f, 0.0f, 1.0f, 4);
    mDeathEffect = spawnEnemyEffect(em22_dmg::kEffectDeath, 0);
    e->playSe(em22_dmg::kSeDeath0);
    e->playSe(em22_dmg::kSeDeath1);
    e->mbHitSuppress = 0;
    // The hit side has to be awake, since step 1 switches on an attack node at the end of this
    // death.
    e->mHit.mSleep = false;
    e->mActFlag |= kFlagDeathEffect;
  }
  mTimer = em22_dmg::kDeadTime;
}

void cEm22ActDie::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  switch (step()) {
    case 0:
      // Stays off from here on; no later step of this death turns it back on.
      if (getFrame() > em22_dmg::kFootFrame) e->mFootAdjust = false;
      if (!isFinished()) break;
      // An enemy that dropped its item in the false death does not drop again.
      if (em22_dmg::inKeyedStage())
        e->dropItemChecked();
      else if (em22_dmg::gameMode() != em22_dmg::kModeStory || !e->mIsRanbu)
        if (sItem* items = sItem::get()) items->dropItem(e, true, false, true);
      e->endEngineEffect();
      e->stopWeaponEngine();
      step() = 1;
      break;
    case 1:
      // Story mode ends here: step 4 falls to the empty default, so the closing effect, the attack
      // node, the hiding and mbDeathEnd belong to the other modes.
      if (em22_dmg::gameMode() == em22_dmg::kModeStory) {
        finish();
        step() = 4;
        break;
      }
      spawnEnemyEffect(em22_dmg::kEffectDeathEnd);
      // The node is live for one step only, as the next call enters step 2 and puts the hits to
      // sleep.
      e->mHit.enableAttackNode(em22_dmg::kDeathNode, true, em22_dmg::kDeathNodeValue, em22_dmg::kDeathHitParam);
      e->playSe(em22_dmg::kSeDeathEnd0);
      e->playSe(em22_dmg::kSeDeathEnd1);
      e->mActFlag |= kFlagDeathEffect;
      step() = 2;
      break;
    case 2:
      e->mbHitSuppress = 1;
      e->mHit.mSleep = true;
      e->setDrawEnable(false);
      endEffect(mDeathEffect);
      mTimer = em22_dmg::kDeadTime;
      step() = 3;
      break;
    case 3:
      mTimer -= getDt();
      // There is no finish() on this path; the body stays hidden for kDeadTime and then mbDeathEnd
      // reports the end.
      if (mTimer <= 0.0f) e->mbDeathEnd = 1;
      break;
    default: break;
  }
}

void cEm22ActDieBomb::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  // Zero speed holds the pose while the hidden enemy waits out the timer.
  for (uModel::Motion& m : e->mMotion) m.mSpeed = 0.0f;
  mTimer = em22_dmg::kDeadTime;
  e->setDrawEnable(false);
  e->mbHitSuppress = 1;
  spawnEnemyEffect(em22_dmg::kEffectBomb);
  e->playSe(em22_dmg::kSeBomb);
  e->recordStoryProgress(0);
}

namespace em22_dmg {
// Shared by the bomb and ice deaths. The choice goes by game mode alone; neither the stage nor
// mIsRanbu is looked at here.
void dropAfterVanish(uEm22* e) {
  if (gameMode() != kModeStory) {
    if (sItem* items = sItem::get()) items->dropItem(e, true, false, true);
  } else {
    e->dropItemChecked();
  }
}
}  // namespace em22_dmg

void cEm22ActDieBomb::move() {
  if (!hasEm22()) return;
  if (step() == 0) {
    mTimer -= getDt();
    if (mTimer > 0.0f) return;
    step() = 1;
    em22_dmg::dropAfterVanish(mpEm22);
    return;
  }
  // Reached one call after the drop at the earliest, so the item is out before the death is
  // reported.
  mpEm22->mbDeathEnd = 1;
}

void cEm22ActDieIce::start() {
  cEm22Action::start();
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  play(80, 10.0f);
  e->setFrozenLook();
  if (uChainEx* chain = e->getChain()) chain->stop();
  mTimer = em22_dmg::kIceStep;
}

void cEm22ActDieIce::move() {
  if (!hasEm22()) return;
  uEm22* e = mpEm22;
  mTimer -= getDt();
  // The timer gates steps 0 to 2. Traced: 0.5 until the motions freeze, 0.5 more until the body is
  // replaced by the effect, 1.0 more until the item drops, then mbDeathEnd on the next call.
  if (mTimer > 0.0f && step() < 3) return;
  switch (step()) {
    case 0:
      for (uModel::Motion& m : e->mMotion) m.mSpeed = 0.0f;
      mTimer = em22_dmg::kIceStep;
      step() = 1;
      break;
    case 1:
      mTimer = em22_dmg::kIceEnd;
      e->setDrawEnable(false);
      e->mbHitSuppress = 1;
      spawnEnemyEffect(em22_dmg::kEffectIce);
      if (sNoxSound* sound = sNoxSound::get()) {
        const f32 at[3] = {e->mPos.x, e->mPos.y, e->mPos.z};
        sound->playSystemSeAt(em22_dmg::kSysSeIce, at);
      }
      step() = 2;
      break;
    case 2:
      em22_dmg::dropAfterVanish(e);
      step() = 3;
      break;
    default: e->mbDeathEnd = 1; break;
  }
}
