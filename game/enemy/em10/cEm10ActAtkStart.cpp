// Starts and moves of the common humanoid enemy's close attacks: kicks and
// punches with the body, the one-hand, stun-rod, chain and two-hand weapon
// swings in their standing and dashing forms, and the leaping chain attack.
#include "game/enemy/em10/cEm10ActAtk.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/flow/area/aGame.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"

namespace em10_melee {
namespace {
constexpr f32 kDefaultBlend = 60.0f;
constexpr f32 kLevelTurn = 300.0f, kDashTurn = 60.0f;
constexpr s32 kJitter = 10;
// The usual value 15 with bit 0x400 added (0x400 + 0x0f = 0x40f); both chain attacks pass it in
// place of Strike's default.
constexpr u32 kChainValue = 0x40f;
constexpr s32 kVoiceShout = 5, kVoiceHeavy = 17;
constexpr u32 kGroundEffectKind = 2;
constexpr u32 kDashFlag = 0x1000;
constexpr u32 kContactGround = 0x3;

void playLayer(uEnemy* e, s32 list, s32 index, f32 blend = kDefaultBlend, f32 speed = 1.0f) {
  e->changeLayerMotion(list, index, blend, 0.0f, speed, 0);
}
void playCue(cEm10Action* a, s32 cue) {
  if (a->mpEm10) a->mpEm10->playVoice(cue);
}
void playKey(cEm10Action* a, s32 n) {
  if (a->mpEm10) a->mpEm10->playBaseMotion(n, 0);
}
sNoxEffect::EffectKey makeKey(u32 w0, u32 w1, u32 w2, u32 w3) {
  sNoxEffect::EffectKey key;
  key.mWord[0] = w0, key.mWord[1] = w1, key.mWord[2] = w2, key.mWord[3] = w3;
  return key;
}
// A common effect (3, 0, group, entry) on the enemy's joint 0.
void effectOnBody(uEnemy* e, u32 group, u32 entry) {
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnOnUnit(makeKey(3, 0, group, entry), e, 0);
}
// A ground effect at a point.
void groundEffectAt(const sNoxEffect::EffectKey& key, const ZeVector3& at) {
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnById(key, at, ZeVector3(0, 0, 0), u8(kGroundEffectKind), sNoxEffect::SpawnParam());
}
// The chain's sparks at the weapon's joint 1, when the weapon has `guard`.
void sparkAtChain(uWeapon* chain, s32 guard, u32 entry) {
  if (!chain || !chain->getJoint(guard)) return;
  ZeVector3 at;
  chain->getJointPos(&at, 1, 0.0f);
  groundEffectAt(makeKey(3, 0, 0x24, entry), at);
}

// One strike of a close attack on its hitting pawn (skipped while null):
// its nodes live while the attack window is open, then the hit-landed test.
struct Strike {
  uPawn* mpHitter = nullptr;
  u32 mNode[2] = {0, 0};
  // At most 2, the size of mNode, since strike() loops up to this count.
  u32 mNodeNum = 1;
  s32 mHitParam = 0;
  u32 mValue = 15;
  s32 mSe = 2;
  bool mbAtPawn = false;
  bool mbEveryFrame = false;  // the test runs on after a success
};
// True when this frame's test succeeded.
bool strike(cEm10Action* a, const Strike& s) {
  if (!s.mpHitter) return false;
  if (a->isActionKey())
    for (u32 i = 0; i < s.mNodeNum; ++i) s.mpHitter->mHit.enableAttackNode(s.mNode[i], true, s.mValue, s.mHitParam);
  // With mbEveryFrame false the first success blocks later tests, so true is returned once per
  // action and the landed sound is not repeated. With it true, each later success sounds and
  // returns true again.
  if (!s.mbEveryFrame && a->mbSePlayed) return false;
  if (!cEmAction::playSeForAttacker(s.mpHitter, s.mSe, s.mbAtPawn)) return false;
  a->mbSePlayed = 1;
  return true;
}
Strike onBody(cEm10Action* a, u32 node, s32 hitParam, s32 se) {
  Strike s;
  s.mpHitter = a->mpEnemy;
  s.mNode[0] = node;
  s.mHitParam = hitParam;
  s.mSe = se;
  return s;
}
// Strikes with node 0, the default of Strike. An empty hand leaves mpHitter null, which strike()
// accepts.
Strike onWeapon(cEm10Action* a, s32 hitParam, bool everyFrame) {
  Strike s;
  s.mpHitter = a->getHeldWeapon();
  s.mHitParam = hitParam;
  s.mbEveryFrame = everyFrame;
  return s;
}
// The end of the attack's last motion: finished, and once per action the
// avoided-attack event for a target player when nothing landed.
void finishStrike(cEm10Action* a) {
  a->finish();
  if (a->mbMeleeDone) return;
  a->mbMeleeDone = 1;
  uPawn* target = a->mpEnemy->getTarget();
  // mbSePlayed is the record of a landed hit set by strike(). isPlayerUnit comes before the cast
  // below, so that the cast is made on a player.
  if (a->mbSePlayed || !cEmAction::isPlayerUnit(target) || !cEmAction::isPlayerKindUnit(target)) return;
  if (aGame* game = aGame::get()) game->addRankEvent(target->castTo<uPlayer>()->mPlayerNo, cEm10Action::kRankAvoided);
}
// The standing swings' turn: toward the target player, scaled by its level.
void turnLevelScaled(uEnemy* e, uPlayer* target) {
  cEmAction::turnToTargetPlayer(e, cEmAction::scaleByPlayerLevel(target, kLevelTurn), kJitter);
}
}  // namespace
}  // namespace em10_melee

// ---- Body strikes

namespace em10_melee {
namespace {
struct BodyRow {
  s32 mNo;
  s32 mList, mIndex;
  f32 mBlend, mSpeed;
  bool mbAtPlayer;  // turn toward the target player, else the stored yaw
  f32 mTurnRate;
  s32 mJitter;
  u32 mNode[2];
  // How many entries of mNode are used. Rows with one node repeat its number in the second place,
  // where it is not read.
  u32 mNodeNum;
  s32 mHitParam;
  s32 mSe;
};
using em10_motion::kStrikeBody;
using em10_motion::kStrikeHeavySwing;
using em10_motion::kStrikeList;
using em10_motion::kStrikeLunge;
using em10_motion::kStrikeSwing;
// For example, action 46 plays the lunge with blend 30 at speed 1.725, turns toward the target
// player at rate 500 with jitter 0, and strikes with nodes 14 and 16. Actions 43, 45 and 47 turn
// toward the stored yaw at much lower rates.
constexpr BodyRow kBodyRows[] = {
    {43, kStrikeList, kStrikeBody, kDefaultBlend, 1.0f, false, 25, kJitter, {20, 20}, 1, 0x1002b, 3},
    {44, 7, 55, kDefaultBlend, 1.0f, true, 240, kJitter, {19, 19}, 1, 0x1001f, 3},
    {45, kStrikeList, kStrikeSwing, kDefaultBlend, 1.0f, false, 45, kJitter, {14, 16}, 2, 0x10026, 10},
    {46, kStrikeList, kStrikeLunge, 30, 1.725f, true, 500, 0, {14, 16}, 2, 0x1001e, 4},
    {47, kStrikeList, kStrikeHeavySwing, kDefaultBlend, 1.0f, false, 45, kJitter, {14, 16}, 2, 0x1001f, 4},
};
// A number without a row gets the first one, that of action 43, so the result can be used without
// a test.
const BodyRow& getBodyRow(s32 no) {
  for (const BodyRow& row : kBodyRows)
    if (row.mNo == no) return row;
  return kBodyRows[0];
}
}  // namespace
}  // namespace em10_melee

void cEm10ActAtkBody::start() {
  cEm10Action::start();
  const em10_melee::BodyRow& row = em10_melee::getBodyRow(getActionNo());
  if (hasEnemy()) em10_melee::playLayer(mpEnemy, row.mList, row.mIndex, row.mBlend, row.mSpeed);
}

// mpEnemy is used untested; each move() that calls this checks hasEnemy() beforehand.
void cEm10ActAtkBody::turn() {
  const em10_melee::BodyRow& row = em10_melee::getBodyRow(getActionNo());
  if (row.mbAtPlayer)
    turnToTargetPlayer(mpEnemy, row.mTurnRate, row.mJitter);
  else
    turnToTargetYaw(mpEnemy, row.mTurnRate, row.mJitter);
}

// onBody fills one node, so the second node and the count are copied from the row afterwards. The
// result is true on the single frame when the hit is first found, because mbEveryFrame stays
// false.
bool cEm10ActAtkBody::strikeBody() {
  const em10_melee::BodyRow& row = em10_melee::getBodyRow(getActionNo());
  em10_melee::Strike s = em10_melee::onBody(this, row.mNode[0], row.mHitParam, row.mSe);
  s.mNode[1] = row.mNode[1];
  s.mNodeNum = row.mNodeNum;
  return em10_melee::strike(this, s);
}

void cEm10ActAtkBody::move() {
  if (!hasEnemy()) return;
  turn();
  // onLanded() is the hook for a derived attack and runs at most once per action. This path ends
  // through finishAtMotionEnd, not finishStrike, so the code here adds no avoided-attack event.
  if (strikeBody()) onLanded();
  finishAtMotionEnd();
}

void cEm10ActAtkKick::move() {
  using namespace em10_melee;
  if (!hasEnemy()) return;
  turn();
  // The foot strikes during step 1 alone, while kStrikeKickFirst plays; the motions before and
  // after it have no live node. The result is ignored, so onLanded() is not called for a kick.
  if (step() == 1) strikeBody();
  if (!isMotionEnd()) return;
  // Three motions play in turn: the one from start() in step 0, kStrikeKickFirst in step 1 and
  // kStrikeKickSecond in step 2, whose end finishes the action.
  if (step() == 0) {
    playLayer(mpEnemy, em10_motion::kStrikeList, em10_motion::kStrikeKickFirst);
  } else if (step() == 1) {
    playLayer(mpEnemy, em10_motion::kStrikeList, em10_motion::kStrikeKickSecond);
  } else {
    return finish();
  }
  ++step();
}

void cEm10ActAtkIndiPunch::onLanded() {
  using namespace em10_melee;
  // The effect is placed at the contact point, so it needs the enemy's contact record; a null
  // record or a zero Flag gives no effect.
  if (const DmgInfo* contact = mpEnemy->mHit.getDmgInfo(); contact && contact->Flag)
    if (sNoxEffect* effects = sNoxEffect::get())
      effects->spawnById(makeKey(0, 0, 0, 0x53), contact->DmgPos);
}

void cEm10ActAtkFatHandSwing::move() {
  using namespace em10_melee;
  if (!hasEnemy()) return;
  turn();
  strikeBody();
  // Step 2 is the last swing and runs to the end of its motion, whether it hits or not.
  if (step() >= 2) return finishAtMotionEnd();
  // Each earlier motion gets 70 frames, or less if it ends sooner. If a hit has landed by then the
  // action finishes; otherwise the next swing starts. A target that is missed throughout sees the
  // opening motion, kStrikeHeavySwingFirst and kStrikeHeavySwing.
  if (getMotionFrame() < 70 && !isMotionEnd()) return;
  if (mbSePlayed) return finish();
  // The first swing, then the second.
  playLayer(mpEnemy, em10_motion::kStrikeList,
            step() == 0 ? em10_motion::kStrikeHeavySwingFirst : em10_motion::kStrikeHeavySwing);
  ++step();
}

// ---- Weapon swings

void cEm10ActAtkSwing::playSwingSe(bool now) {
  using namespace em10_melee;
  if (!mbSwingSe || !now) return;
  if (uWeapon* weapon = getHeldWeapon()) weapon->playSe(0);
  // Cleared even when no weapon is held, so a weapon gained later in the same action makes no late
  // swing sound. The start() methods set it again.
  mbSwingSe = 0;
}

// The shared frame of the standing swings. Losing the target player finishes at once without the
// avoided-attack event; a swing that reaches its motion's end goes through finishStrike, which
// decides on the event.
void cEm10ActAtkSwing::moveStanding(bool swingSeNow, s32 hitParam, bool everyFrame, bool atPawn) {
  using namespace em10_melee;
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  turnLevelScaled(mpEnemy, target);
  playSwingSe(swingSeNow);
  Strike s = onWeapon(this, hitParam, everyFrame);
  s.mbAtPawn = atPawn;
  strike(this, s);
  if (isMotionEnd()) finishStrike(this);
}

void cEm10ActAtkOneHand::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  playKey(this, 18);
  effectOnBody(mpEnemy, 0x10, 0x18);
  mbSwingSe = 1;
  playCue(this, kVoiceShout);
}

// The swing sound starts at a fixed frame here, where the other standing swings wait for the
// action key. The landed test goes on after a success.
void cEm10ActAtkOneHand::move() { moveStanding(getMotionFrame() >= kSwingSeFrame, 0x10004, true); }

void cEm10ActAtkDash::move() {
  using namespace em10_melee;
  if (!hasEnemy()) return;
  if (!getTargetPlayer()) return finish();
  turnToTargetPos(mpEnemy, kDashTurn, kJitter);
  // Steps 0 and 1 are the run-up: no node is live, and each motion's end moves to the next stage.
  // The return after playStage keeps the strike code from running in the frame of the change.
  if (step() < 2) {
    if (!isMotionEnd()) return;
    ++step();
    return playStage(step());
  }
  // Step 2 is the swing itself. Its sound comes with the first frame of the action key, and its
  // end reports a miss through finishStrike.
  playSwingSe(isActionKey());
  strike(this, onWeapon(this, getHitParam(), isTestedEveryFrame()));
  if (isMotionEnd()) finishStrike(this);
}

void cEm10ActAtkDashOneHand::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  playKey(this, 37);
  mpEnemy->mActFlag |= kDashFlag;
  mbSwingSe = 1;
}

void cEm10ActAtkDashOneHand::playStage(s32 stage) {
  using namespace em10_melee;
  // Base motions 37, 38 and 39 form the dash: 37 comes from start(), 38 is stage 1, and 39 is the
  // swing, which brings the shout.
  playKey(this, stage == 1 ? 38 : 39);
  if (stage == 2) playCue(this, kVoiceShout);
}

void cEm10ActAtkStunRod::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 2, 50, 20);
  mbSwingSe = 1;
  playCue(this, kVoiceShout);
}

// The rod's discharge sounds at the rod.
void cEm10ActAtkStunRod::move() { moveStanding(isActionKey(), 0x10019, true, true); }

void cEm10ActAtkDashStunRod::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 2, 54);
  mpEnemy->mActFlag |= kDashFlag;
  mbSwingSe = 1;
}

void cEm10ActAtkDashStunRod::playStage(s32 stage) {
  em10_melee::playLayer(mpEnemy, 2, stage == 1 ? 55 : 56, 10);
}

void cEm10ActAtkChain::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 7, 50, 40, 1.25f);
  if (mpEm10) mpEm10->spawnGroundEffect({3, 0, 0x24, 1});
  mbEnemyHitSe = 1;
  playCue(this, kVoiceShout);
}

void cEm10ActAtkChain::move() {
  using namespace em10_melee;
  if (!hasEnemy()) return;
  uPlayer* target = getTargetPlayer();
  if (!target) return finish();
  turnLevelScaled(mpEnemy, target);
  uWeapon* chain = getHeldWeapon();
  Strike s = onWeapon(this, 0x10024, true);
  s.mValue = kChainValue;
  strike(this, s);
  if (chain) {
    // The other party of the chain's last contact (see playSeForAttacker).
    uCoord* partner = cHit::getAttackerRoot(chain->mHit.getDmgInfo());
    // mbEnemyHitSe allows one sound per contact with another enemy. It is set again when the chain
    // has no partner, so a new contact sounds again, while a lasting one stays silent. A partner
    // that is no enemy neither sounds nor sets it.
    if (!partner) {
      mbEnemyHitSe = 1;
    } else if (auto* other = partner->castTo<uEnemy>(); other && mbEnemyHitSe) {
      ZeVector3 at;
      other->getWorldPos(&at, u32(-1));
      chain->playSeAt(2, at);
      mbEnemyHitSe = 0;
    }
  }
  // The step lets each spark appear once, at the first frame that reaches 150 and then 230, even
  // if frames are skipped.
  if (step() == 0 && getMotionFrame() >= 150) {
    sparkAtChain(chain, 1, 0x2b);
    step() = 1;
  } else if (step() == 1 && getMotionFrame() >= 230) {
    sparkAtChain(chain, 0, 0x2c);
    step() = 2;
  }
  if (isMotionEnd()) finishStrike(this);
}

void cEm10ActAtkBothHand::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  uPawn* held = mpEnemy->getWeapon();
  // uWp59 and uWp71 have their own swing, motion 2/60. Another weapon, or none, takes base motion
  // 22, and without a weapon there is no voice either.
  if (held && (held->castTo<uWp59>() || held->castTo<uWp71>()))
    playLayer(mpEnemy, 2, 60);
  else
    playKey(this, 22);
  if (held) playCue(this, kVoiceHeavy);
  mbSwingSe = 1;
}

void cEm10ActAtkBothHand::move() { moveStanding(isActionKey(), 0x1000f, false); }

void cEm10ActAtkDashBothHand::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  // The low bit of mUnitSeed picks the side and is stored, because playStage must choose its later
  // motions from the same set as this first one.
  mbLeftSwing = mpEm10 ? mpEm10->mUnitSeed & 1u : 0;
  playLayer(mpEnemy, 2, mbLeftSwing ? 83 : 80);
  mpEnemy->mActFlag |= kDashFlag;
  mbSwingSe = 1;
}

void cEm10ActAtkDashBothHand::playStage(s32 stage) {
  using namespace em10_melee;
  // The stage is added to the base, so the run is 80, 81, 82 or, with mbLeftSwing, 83, 84, 85.
  playLayer(mpEnemy, 2, (mbLeftSwing ? 83 : 80) + stage);
  if (stage == 2) playCue(this, kVoiceShout);
}

// ---- The leaping chain attack

void cEm10ActAtkChainLong::start() {
  using namespace em10_melee;
  cEm10Action::start();
  if (!hasEnemy()) return;
  playLayer(mpEnemy, 7, 53, 40, 1.25f);
  playCue(this, kVoiceShout);
  turnToTargetYaw(mpEnemy, 800, kJitter);
  // Clears the pointers that openPrompt() fills, so none from an earlier run of this action is
  // taken for a live prompt.
  for (cActionButton*& button : mpButton[0]) button = nullptr;
  mpAreaHit[0] = nullptr;
}

void cEm10ActAtkChainLong::move() {
  using namespace em10_melee;
  if (!hasEnemy()) return;
  uEnemy* e = mpEnemy;
  turnToTargetYaw(e, 30, kJitter);
  Strike chain = onWeapon(this, 0x10024, false);
  chain.mValue = kChainValue;
  strike(this, chain);
  // The whole body strikes during the leap and after the landing.
  const f32 frame = getMotionFrame();
  constexpr u32 kBodyNode = 17;
  // Steps 0 and 1 are the leap. The body node uses 0x10002 up to frame 170, is off between 170 and
  // 220, and uses 0x10024 from 220 on. From step 2 it is live for the first 30 frames of the
  // landing motion. Each case also needs the action key.
  if (step() <= 1) {
    if (frame <= 170) {
      if (isActionKey()) e->mHit.enableAttackNode(kBodyNode, true, kChainValue, 0x10002);
      // Since mbSePlayed stays unset, a leap that touches the target with the body but not the
      // chain still counts as avoided in finishStrike.
      playSeForAttacker(e, 3, false);  // not recorded as a landed hit
    } else if (frame >= 220 && isActionKey()) {
      e->mHit.enableAttackNode(kBodyNode, true, kChainValue, 0x10024);
    }
  } else if (frame <= 30 && isActionKey()) {
    e->mHit.enableAttackNode(kBodyNode, true, kChainValue, 0x10024);
  }
  // One case runs per call, and frame was read before the switch. After the landing changes the
  // motion, step 2 therefore first compares the new motion's frame on the next call; 16 and 46
  // count from the landing.
  switch (step()) {
    case 0:
      if (frame < 250) break;
      e->mIsFly = false;
      step() = 1;
      break;
    case 1:
      if (e->mScrAdj.mHitFlag & kContactGround) {
        // The contact filter goes back to its default before the landing motion, and mIsFly is
        // cleared on this path as well as on the one that ends in the air.
        e->mScrAdj.mFilter = cScrAdj::kDefaultFilter;
        e->mIsFly = false;
        playLayer(e, 7, 54, 10, 1.25f);
        effectOnBody(e, 0x24, 2);
        if (mpEm10) mpEm10->spawnGroundEffect({3, 0, 0x10, 0x17});
        step() = 2;
      } else if (isMotionEnd()) {
        // Over a pit: the leap ends in the air.
        finish();
        e->mIsFly = false;
      }
      break;
    case 2:
      if (frame < 16) break;
      sparkAtChain(getHeldWeapon(), 1, 0x2b);
      step() = 3;
      break;
    case 3:
      if (frame < 46) break;
      sparkAtChain(getHeldWeapon(), 0, 0x2c);
      step() = 4;
      break;
    default:
      if (isMotionEnd()) finishStrike(this);
      break;
  }
}
