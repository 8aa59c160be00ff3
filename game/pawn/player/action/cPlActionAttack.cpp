// The melee engine (start, move, end of every attack class), its placement
// search and homing, and the enemy half of the paired attacks.
#include "game/pawn/player/action/cPlActionAttack.h"

#include <cmath>

#include "game/enemy/em10/cEm10ActDmg.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/view/area/sNoxArea.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/weapon/uWpMelee.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/camera/uCameraCtrl.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"
#include "render/model/uModel.h"

// The event action pushPairedEvent starts on the target, so that the enemy's half of a paired
// attack runs on the enemy itself and follows the attacker's state from there.
ZE_DTI_DEFINE(cEmAction_pl_act_attack_neck, cEventAct, 0, 0)

namespace plattack {

constexpr f32 kDegToRad = 0.017453292f;
// Character ids of the player classes sit in bits 8-23 of the class id.
constexpr u32 kCharacterShift = 8, kCharacterMask = 0xffff;
// Attack indices with their own posture and weapon rules.
constexpr s32 kIndexFinish = 5, kIndexAdd = 8, kIndexKnifeLasher = 11, kIndexLariat = 20, kIndexLariatB = 21;
constexpr s32 kActSakotu = 55;
constexpr s32 kPostureFinish = 20, kPostureAttack = 4, kPostureChara02 = 0xFFFF;
constexpr s32 kChara02 = 2;
// The attack motion: bank 1, or 15 from the target's list; blend 10, hold at the end.
constexpr u32 kBankAttack = 1, kBankTarget = 15;
constexpr f32 kAttackBlend = 10.0f;
constexpr u32 kAttackAttr = 0x4;
// Attack kinds the hit records read.
constexpr s32 kKindStrike = 1, kKindHookAgain = 2, kKindHookAgainHit = 3;
constexpr u32 kEffectKind = 2;
// A homing end frame of 0 means no homing.
constexpr f32 kNoHoming = 0.0f;

// Packs the bank above bit 8 and the motion in the low byte: MotNoPl 0x23 gives 0x0123 from bank 1
// and 0x0F23 from the target's bank 15. glue compares this with layer 0's motion number, so the
// packing has to match the one in playAttackMotion.
u32 pairMotionNo(const sParameter::EX_ATTACK_STRUCT& row) {
  return ((row.bUseMotBankEx ? kBankTarget : kBankAttack) << 8) | (row.MotNoPl & 0xff);
}

// The motion list a unit plays bank `bank` from (null when it has none).
rMotionList* motionListOf(cUnit* unit, u32 bank) {
  uModel* model = unit ? unit->castTo<uModel>() : nullptr;
  return model && bank < uModel::kMotionListMax ? model->mpMotionList[bank] : nullptr;
}

// Both ends count as inside. A window whose start lies after its end holds for no frame.
bool inFrames(f32 frame, f32 from, f32 to) { return frame >= from && frame <= to; }

}  // namespace plattack

// ---- Table and geometry helpers

s32 plattack::charaNoOf(u32 classId) {
  // Class id 0x0206 shifts down to 2 and is kept; 0x10306 leaves 0x103 (259), outside 1 to 3, and
  // gives 0.
  const u32 chara = (classId >> kCharacterShift) & kCharacterMask;
  return chara >= 1 && chara <= 3 ? s32(chara) : 0;
}

const sParameter::EX_ATTACK_STRUCT* plattack::findRow(s32 charaNo, s32 attackIndex) {
  // Tested before the casts below, which would turn a negative number into a huge unsigned one.
  if (charaNo < 0 || attackIndex < 0) return nullptr;
  return sParameter::findExAttack(u32(charaNo), u32(attackIndex));
}

// Works out the position on the side of the point that yaw gives; the facing the helper also
// returns is dropped.
ZeVector3 plattack::placeAround(const ZeVector3& point, const ZeVector3& offset, f32 yaw) {
  ZeVector3 pos, angle;
  cSub::placeFacingBack(point, yaw, offset, pos, angle);
  return pos;
}

f32 plattack::homingYaw(f32 yaw, f32 goal, f32 degPerSec, f32 step) {
  // The speed is turned into radians for this step before it limits the turn: 90 degrees per
  // second over a step of 0.1 allows about 0.157. The sum is wrapped so that repeated steps can't
  // let the angle grow.
  return cSub::wrapAngle(yaw + cSub::turnStep(yaw, goal, degPerSec * kDegToRad * step));
}

// Looks for a side of the target with a clear line from the player. A null test accepts the first
// yaw. When every probe is blocked, the yaw tried last is returned, so the caller gets a direction
// in any case.
f32 plattack::findPlacementYaw(const ZeVector3& from, const ZeVector3& target, const ZeVector3& offset, f32 yaw,
                               ProbeTest test, void* context) {
  // The probe aims kProbeReach further along z than the place itself, so the line tested is not
  // the one to the final position.
  const ZeVector3 reach(offset.x, offset.y, offset.z + kProbeReach);
  for (u32 n = 0; n < kProbeNum; ++n) {
    if (!test || !test(context, from, placeAround(target, reach, yaw))) break;
    // No turn after the last probe: the yaw returned is one that was tested, not a step beyond it.
    if (n + 1 < kProbeNum) yaw = cSub::wrapAngle(yaw + kProbeTurn);
  }
  return yaw;
}

// Has the shape of ProbeTest, hence the untyped context, which startPlacement fills with the
// collision system. Without a system nothing counts as blocked.
bool plattack::isStageBlocked(void* collision, const ZeVector3& a, const ZeVector3& b) {
  auto* system = static_cast<sCollision*>(collision);
  if (!system) return false;
  sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
  query.mAttrMask = kProbeMask;
  sCollision::HitInfo hit;
  return system->findSegment(ZeSegment(a, b), 0, &hit, &query) != 0;
}

// ---- Start

void cPlAction_pl_act_attack_ex::start() {
  using namespace plattack;
  // Comes first: it binds the player that getPlayer returns below and zeroes the step bytes, which
  // hold the placement phase and the knife state.
  cPlAction::start();
  uPlayer* player = getPlayer();
  // The action object is used again for later attacks, so the former attack's row is dropped
  // before the early return.
  mpRow = nullptr;
  if (!player) return;
  // Action 53, for example, gives index 5, which is kIndexFinish. Row lookup, posture and camera
  // rules all go by this index.
  mAttackIndex = getAttackIndex(player->mActionNo);
  mCharaNo = charaNoOf(player->getDTI()->getId());
  mpRow = findRow(mCharaNo, mAttackIndex);
  player->stopForEvent(1, 0, 1);
  player->mStatus |= kStatusAttack;
  // Must be 0 before pushPairedEvent: the enemy's event takes a set flag as the sign that
  // placement is over and starts its motion.
  player->mbMeleePlaced = 0;
  setPosture(player);
  mbHit = mbBlowArmed = mbVibDone = 0;
  mHitFrame = 0.0f;
  // Needs the row found above, since the row's enemy motion decides whether there is a pair.
  pushPairedEvent(player);
  player->mObjAdj.setAllSkip(true);
  startPlacement(player);
  player->mShotWord = kShotWordMelee;
  sNoxArea* areas = sNoxArea::get();
  // The attack is counted once here, at its start, whether or not it later hits. Outside a game
  // area there is no game object and nothing is counted.
  if (aGame* game = areas ? areas->isGameArea() : nullptr) game->countShotFired(player->mPlayerNo, kShotKindMelee, 0);
}

void cPlAction_pl_act_attack_ex::setPosture(uPlayer* player) {
  using namespace plattack;
  switch (mAttackIndex) {
    case kIndexFinish:
      player->setWaitPosture(kPostureFinish);
      player->setWeaponDraw(0, 1, 1);
      break;
    case kIndexAdd: player->setWaitPosture(kPostureAttack); break;
    // The lasher's knife attack keeps posture and weapon; only its push-out goes.
    case kIndexKnifeLasher: player->mObjAdj.setAllSkip(true); break;
    default:
      player->setWaitPosture(kPostureAttack);
      player->setWeaponDraw(0, 1, 1);
      break;
  }
  // Runs after the switch on purpose: for character 2 it replaces whatever posture the index
  // chose, while the weapon changes made there stay.
  if (mCharaNo == kChara02) player->setWaitPosture(kPostureChara02);
}

void cPlAction_pl_act_attack_ex::pushPairedEvent(uPlayer* player) {
  using namespace plattack;
  cUnit* target = player->mActionTarget.mpUnit.get();
  const sEnemy* enemies = sEnemy::get();
  // A pair needs an enemy motion in the row and a living target that the enemy manager lists as
  // active. That listing is also what the cast to uPawn below relies on.
  const bool paired = mpRow && mpRow->MotNoEm != 0 && target && enemies && enemies->isActiveEnemy(target) &&
                      target->isAlive();
  if (paired)
    static_cast<uPawn*>(target)->startEventAction(&cEmAction_pl_act_attack_neck::DTI, player, 0, 0);
  else
    player->mStatus &= ~kStatusPaired;
}

void cPlAction_pl_act_attack_ex::startPlacement(uPlayer* player) {
  using namespace plattack;
  if (!mpRow) return;
  const ZeVector3 point = player->mActionTarget.mPos;
  // Without bHoseiPl2Em the player stays where it is and just turns to the target. moveIntoPlace
  // picks the matching controller by the same flag, so the two tests must agree.
  if (!mpRow->bHoseiPl2Em) {
    player->aimControllerAt(point, mpRow->HoseiTime);
    return;
  }
  // Measured from the target to the player, so the attack place lies on the side the player
  // already stands on.
  f32 yaw = cSub::yawTo(point, player->mPos);
  if (mpRow->bHoseiPl2Partner) {
    const uPlayer* partner = player->getPartner(1);
    if (partner && cSub::isInCylinder(partner->mPos, point, kPartnerRadius, kPartnerHeight)) {
      const f32 toPartner = cSub::yawTo(point, partner->mPos);
      // The partner's side of the target is taken when it is at most kPartnerRange from the
      // player's own; a partner standing further round leaves the yaw alone.
      if (std::fabs(cSub::angleDiff(yaw, toPartner)) <= kPartnerRange) yaw = toPartner;
    }
  }
  // The chosen side may still be turned away here if the stage blocks the way to it, so this has
  // to follow the partner's correction.
  yaw = findPlacementYaw(player->mPos, point, mpRow->PosPl, yaw, &isStageBlocked, sCollision::get());
  player->getPlacePosFacing(point, yaw, mpRow->HoseiTime, mpRow->PosPl, false);
}

// ---- Move

cUnit* cPlAction_pl_act_attack_ex::countedTarget(uPlayer* player) const {
  using namespace plattack;
  cUnit* target = player->mActionTarget.mpUnit.get();
  if (!target) return nullptr;
  const sEnemy* enemies = sEnemy::get();
  if (enemies && enemies->isActiveEnemy(target)) return target;
  const sPlayer* players = sPlayer::get();
  if (uPlayer::isVersusGame() && players && players->isPlayer(target)) return target;
  return nullptr;
}

// The base move is not called: in phase 0 it would take the end of the motion played before the
// attack for the end of the attack.
void cPlAction_pl_act_attack_ex::move() {
  using namespace plattack;
  uPlayer* player = getPlayer();
  if (!player || !mpRow) return;
  cUnit* target = countedTarget(player);
  player->updateEscapeRate();
  // The attack motion starts during phase 0, so frame windows are first read on the following
  // move.
  if (getPhase() == 0) {
    moveIntoPlace(player, target);
    return;
  }
  const f32 frame = player->mMotion[0].mFrame;
  if (mpRow->bEquip) moveKnife(player, frame);
  moveHoming(player, target, frame);
  // The row alone decides the branch. An attack with an enemy motion runs by its frame numbers
  // even if no enemy event was started for it.
  if (mpRow->MotNoEm == 0)
    moveStrike(player, target, frame);
  else
    movePaired(player, target, frame);
  if (isMotionEnd(player)) player->mStatus |= kStatusDone;
}

void cPlAction_pl_act_attack_ex::moveIntoPlace(uPlayer* player, cUnit* target) {
  using namespace plattack;
  // A nonzero answer means the controller is still moving or turning the player; everything below
  // runs once, in the frame it finishes.
  const u8 moving = mpRow->bHoseiPl2Em ? player->moveByController(false) : player->turnByController();
  if (moving) return;
  // This releases the waiting enemy event, which reads the flag in its own move.
  player->mbMeleePlaced = 1;
  playAttackMotion(player, target);
  if (player->mActionNo == kHookAgainNo) player->mAttackKind = kKindHookAgain;
  handCamera(player, target);
  // The start effect where the player's line (50 above to 200 below it)
  // meets the stage: on the ground under its feet.
  sNoxCollision::LineHit ground;
  if (sNoxCollision::checkLineSimple(player->mPos, ZeVector3(0, 1, 0), &ground, player)) {
    if (sNoxEffect* effects = sNoxEffect::get()) {
      sNoxEffect::EffectKey key;
      key.mWord[0] = kEffectKind;
      key.mWord[2] = aGame::getClassKindNo(player);
      key.mWord[3] = mpRow->EffTypeIni;
      // The effect takes an offset from the player, so the world point of the ground hit is made
      // relative to the player's position.
      effects->spawnOnUnit(key, player, -1, ground.mPoint - player->mPos);
    }
  }
  setPhase(1);
}

void cPlAction_pl_act_attack_ex::playAttackMotion(uPlayer* player, cUnit* target) {
  using namespace plattack;
  u32 bank = kBankAttack;
  if (mpRow->bUseMotBankEx && target) {
    // The target's list 0 goes into bank 15 before a motion from that bank is played. With no
    // target the motion comes from bank 1 even if the row asks for the other bank.
    player->setMotionList(motionListOf(target, 0), kBankTarget);
    bank = kBankTarget;
  }
  player->playLayerMotion(0, (bank << 8) | (mpRow->MotNoPl & 0xff), kAttackBlend, 0.0f, 1.0f, kAttackAttr);
}

void cPlAction_pl_act_attack_ex::handCamera(uPlayer* player, cUnit* target) {
  using namespace plattack;
  // Goes on for action 55 and for indices 20 and 21, which are actions 68 and 69.
  if (player->mActionNo != kActSakotu && mAttackIndex != kIndexLariat && mAttackIndex != kIndexLariatB) return;
  uPlayer* partner = player->getPartner(1);
  if (!partner) return;
  // These tests apply when the target is an enemy that is itself aiming at a player: flag 0x1 on
  // that player, or in a versus game another team, keeps the partner's camera as it is. With no
  // such victim the camera is handed over.
  if (const uEnemy* enemy = target ? target->castTo<uEnemy>() : nullptr) {
    uPawn* aimed = enemy->getTarget();
    if (const uPlayer* victim = aimed ? aimed->castTo<uPlayer>() : nullptr) {
      if (victim->mPlFlag & 0x1) return;
      if (uPlayer::isVersusGame() && victim->mTeamNo != player->mTeamNo) return;
    }
  }
  partner->switchViewCamera(player->getCameraCtrl(), kCameraHandTime);
}

void cPlAction_pl_act_attack_ex::moveKnife(uPlayer* player, f32 frame) {
  using namespace plattack;
  // mStep[1] moves from away to drawn to put away. The two tests are separate rather than else-if:
  // with a window of 10 to 12 and a frame that jumps from 9 to 13, the knife is drawn and put away
  // in one call and no state is skipped.
  if (mStep[1] == kKnifeAway && frame >= mpRow->FrameSt) {
    player->setKnifeEquip(true, mpRow->bRevers, mpRow->bFixHandRight ? 1 : 0);
    uWeapon* knife = player->mItemManager.getWeaponUnit(uPlayer::kSlotKnife);
    if (knife && knife->castTo<uWpKnife>()) knife->requestWeaponAction(kKnifeWeaponAction);
    mStep[1] = kKnifeDrawn;
  }
  if (mStep[1] == kKnifeDrawn && frame >= mpRow->FrameEd) {
    player->setKnifeEquip(false, false, 0);
    mStep[1] = kKnifePutAway;
  }
}

void cPlAction_pl_act_attack_ex::moveHoming(uPlayer* player, cUnit* target, f32 frame) {
  using namespace plattack;
  const uCoord* at = target ? target->castTo<uCoord>() : nullptr;
  if (!at || mpRow->FrameHomingEd == kNoHoming || !inFrames(frame, mpRow->FrameHomingSt, mpRow->FrameHomingEd)) return;
  // Player to target, the reverse of the yaw in startPlacement. It is worked out again on every
  // move, so the turn follows a target that walks.
  const f32 goal = cSub::yawTo(player->mPos, at->mPos);
  player->setAngleY(homingYaw(player->getAngleY(), goal, mpRow->mAngYHoming, player->getTimerStep()));
}

void cPlAction_pl_act_attack_ex::moveStrike(uPlayer* player, cUnit* target, f32 frame) {
  using namespace plattack;
  const sParameter::EX_ATTACK_STRUCT& row = *mpRow;
  if (row.HitNo != cHit::kNodeNoNone) {
    // The motion's sequence bits switch the node. The state is sent on every move, so the node
    // goes off again as soon as the bit drops.
    const bool on = (player->mMotion[0].mSequence[0] & row.AtkSeq) != 0;
    const u32 mask = wp_melee::attackValueOf(player) & ~kAttackMaskClear;
    player->mHit.enableAttackNode(row.HitNo, on, on ? mask : 0, on ? s32(row.HitParam & 0xffff) : -1);
  }
  // mbHit lets the first contact through and no other, so sound, vibration and cheer come once per
  // attack even while the node keeps touching.
  if (!mbHit && player->mHit.getHittingNode()) {
    if (row.SeHit1P != 0) player->playSeByView(s32(row.SeHit1P), s32(row.SeHitNpc), s32(row.SeHit2P), player, s32(row.SeJointNo));
    mbHit = mbBlowArmed = 1;
    // The blow window below is counted from this frame, not from the start of the motion.
    mHitFrame = frame;
    // The same motion is set again from the frame it has reached, with no blend, so the pose
    // carries on without a jump.
    player->playLayerMotion(0, player->mMotion[0].mMotionNo, 0.0f, frame, 1.0f, kAttackAttr);
    vibrate(player);
    player->mAttackKind = player->mActionNo == kHookAgainNo ? kKindHookAgainHit : kKindStrike;
    cheerPartner(player, target);
  }
  // Needs a hit first. With a hit at frame 12, a delay of 3 and a length of 5 the blow node is on
  // from frame 15 to 20; a length of 0 means no blow.
  const bool blow = mbBlowArmed && row.mFrameBlow != 0.0f &&
                    inFrames(frame, mHitFrame + row.mDelayBlow, mHitFrame + row.mDelayBlow + row.mFrameBlow);
  player->mHit.enableAttackNode(kBlowNode, blow, blow ? kBlowMask : 0, blow ? kBlowHitParam : -1);
}

void cPlAction_pl_act_attack_ex::movePaired(uPlayer* player, cUnit* target, f32 frame) {
  using namespace plattack;
  const sParameter::EX_ATTACK_STRUCT& row = *mpRow;
  // From FrameConstEd on the paired bit is dropped, at the frame where glue's hold window ends.
  if (frame >= row.FrameConstEd) player->mStatus &= ~kStatusPaired;
  // Here the hit is a fixed frame of the player's motion, with no collision test; a FrameHeadSe of
  // 0 gives no hit step.
  if (!mbHit && row.FrameHeadSe > 0.0f && frame >= row.FrameHeadSe) {
    if (row.SeHit1P != 0)
      player->playSeByView(s32(row.SeHit1P), s32(row.SeHitNpc), s32(row.SeHit2P), target, s32(row.SeJointNo));
    mbHit = 1;
    // The pad vibrates once: at the hit when the row has no kill frame, otherwise at the kill
    // frame, tested below.
    if (!(row.mFrameKillCnt > 0.0f)) vibrate(player);
    cheerPartner(player, target);
  }
  if (!mbVibDone && row.mFrameKillCnt > 0.0f && frame >= row.mFrameKillCnt) vibrate(player);
  // Unlike in moveStrike, the delay counts from the start of the motion and no hit is needed: a
  // delay of 30 with a length of 4 covers frames 30 to 34.
  const bool blow = row.mFrameBlow != 0.0f && inFrames(frame, row.mDelayBlow, row.mDelayBlow + row.mFrameBlow);
  player->mHit.enableAttackNode(kBlowNode, blow, blow ? kBlowMask : 0, blow ? kBlowHitParam : -1);
}

void cPlAction_pl_act_attack_ex::cheerPartner(uPlayer* player, cUnit* target) {
  using namespace plattack;
  const uEm10* enemy = target ? target->castTo<uEm10>() : nullptr;
  uPlayer* partner = player->getPartner(1);
  sPlayer* players = sPlayer::get();
  // The partner's voice cue needs a uEm10 target whose hit counter has reached kCheerHitCount;
  // other targets pass without one.
  if (enemy && partner && players && enemy->mHitCounter >= u32(kCheerHitCount))
    players->setVoiceCueLocked(partner, kCheerCue, kCheerTime);
}

void cPlAction_pl_act_attack_ex::vibrate(uPlayer* player) {
  using namespace plattack;
  mbVibDone = 1;
  // Qualified because this class's own vibrate hides the base's version with two arguments.
  cPlAction::vibrate(player, s32(mpRow->VibNo));
}

// ---- End

void cPlAction_pl_act_attack_ex::end() {
  using namespace plattack;
  cPlAction::end();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->mAfterMeleeTimer = kMeleeAfterTime;
  player->mbMeleePlaced = 0;
  if (!mpRow) return;
  // An attack can be replaced in the middle of its motion, before moveKnife reached FrameEd; the
  // knife is then put away here.
  if (mpRow->bEquip && mStep[1] != kKnifePutAway) {
    player->setKnifeEquip(false, false, 0);
    mStep[1] = kKnifePutAway;
  }
  // The attack's nodes go with it, so the next action never strikes by them.
  if (mpRow->HitNo != cHit::kNodeNoNone) player->mHit.enableAttackNode(mpRow->HitNo, false, 0, -1);
  player->mHit.enableAttackNode(kBlowNode, false, 0, -1);
}

// ---- The enemy half of a paired attack

void cEmAction_pl_act_attack_neck::start() {
  using namespace plattack;
  cEventAct::start();
  cUnit* owner = getOwner();
  uEnemy* enemy = owner ? owner->castTo<uEnemy>() : nullptr;
  mpEnemy = enemy;
  // Cleared before the checks, so a start that returns early leaves no attacker and eventMove
  // finishes at its first call.
  mpAttacker = static_cast<uPlayer*>(nullptr);
  cUnit* partner = getPartner();
  const sPlayer* players = sPlayer::get();
  uPlayer* attacker = partner ? partner->castTo<uPlayer>() : nullptr;
  if (!enemy || !attacker || !players || !players->isPlayer(attacker)) return;
  mpAttacker = attacker;
  // Read from the attacker's action at this moment and kept, so the pair goes on using the same
  // row if the attacker changes action later.
  mAttackIndex = cPlAction::getAttackIndex(attacker->mActionNo);
  mCharaNo = charaNoOf(attacker->getDTI()->getId());
  mbEnemyStarted = 0;
  const sParameter::EX_ATTACK_STRUCT* row = getRow();
  // The enemy's push-out is skipped for rows with a hold window, since it would work against the
  // position glue sets.
  enemy->mObjAdj.setAllSkip(row && row->FrameConstEd > 0.0f);
  mReserved = 0;
  enemy->mScale = ZeVector3(1, 1, 1);
  mbKillCounted = 0;
}

s32 cEmAction_pl_act_attack_neck::eventMove() {
  using namespace plattack;
  uPlayer* attacker = mpAttacker.get();
  uEnemy* enemy = mpEnemy.get();
  const sParameter::EX_ATTACK_STRUCT* row = getRow();
  if (!attacker || !enemy || !row) return kStateFinished;
  s32 state = kStateRunning;
  if (mStep[0] == 0) {
    mbEnemyStarted = 1;
    // An attack left before its placement ended never starts the pair: the
    // enemy would wait for it for ever.
    cAction* running = attacker->getRunningAction();
    // Tested just while waiting. Once the pair has begun, the enemy plays its motion to the end
    // even if the attacker leaves.
    if (!running || !running->castTo<cPlAction_pl_act_attack_ex>()) return kStateFinished;
    if (attacker->mbMeleePlaced) {
      // The enemy plays from the attacker's list, loaded into its own bank 15: the list in the
      // attacker's bank 15 when the row uses that bank, else the one in bank 1.
      enemy->setMotionList(motionListOf(attacker, row->bUseMotBankEx ? kBankTarget : kBankAttack), kBankTarget);
      // A mirrored player motion needs a mirrored enemy motion, or the two bodies would not fit
      // together.
      const bool mirrored = (attacker->mMotion[0].mAttr & kPairMirror) != 0;
      enemy->playMotion(kPairBank | (row->MotNoEm & 0xff), kPairBlend, 0.0f, 1.0f,
                        mirrored ? (kPairAttr | kPairMirror) : kPairAttr);
      enemy->mPairModelFlag = 0;
      mStep[1] = 0;
      mStep[0] = 1;
    }
  } else if (mStep[0] == 1) {
    stepPair(attacker, enemy, *row);
    // stepPair moves on to step 2 when the enemy's motion has ended, and the event finishes in
    // that same call.
    if (mStep[0] == 2) state = kStateFinished;
  } else {
    state = kStateFinished;
  }
  // Also runs in the frame the motion starts, so the enemy can be held from that frame on. While
  // waiting it just clears the hold bit.
  glue(attacker, enemy, *row);
  return state;
}

void cEmAction_pl_act_attack_neck::stepPair(uPlayer* attacker, uEnemy* enemy, const sParameter::EX_ATTACK_STRUCT& row) {
  using namespace plattack;
  uEm10* em10 = enemy->castTo<uEm10>();
  // Two clocks: head break and head hit follow the player's frame, blood and kill the enemy's. The
  // bits in mStep[1] let each of the first three happen once, and a frame of 0 switches an event
  // off.
  const f32 playerFrame = attacker->mMotion[0].mFrame, enemyFrame = enemy->mMotion[0].mFrame;
  u8& flags = mStep[1];
  if (!(flags & kFlagHeadBreak) && row.FrameHeadBreak > 0.0f && playerFrame >= row.FrameHeadBreak) {
    if (em10) em10->breakHead();
    flags |= kFlagHeadBreak;
  }
  if (!(flags & kFlagHeadHit) && row.FrameHeadSe > 0.0f && playerFrame >= row.FrameHeadSe) {
    if (em10) em10->onNeckHit();
    flags |= kFlagHeadHit;
  }
  if (!(flags & kFlagDownBlood) && row.FrameDownBlood > 0.0f && enemyFrame >= row.FrameDownBlood) {
    if (em10) em10->spawnDownBlood();
    flags |= kFlagDownBlood;
  }
  if (row.mFrameKillCnt > 0.0f && enemyFrame >= row.mFrameKillCnt && !mbKillCounted) countKill(attacker, enemy);
  if (enemy->mMotion[0].mState & uModel::Motion::kStateReachedEnd) {
    if (em10) em10->finishOff();
    // A row without a kill frame, or with one the motion did not reach, still counts its kill
    // here; mbKillCounted prevents a second count.
    if (!mbKillCounted) countKill(attacker, enemy);
    mStep[0] = 2;
  }
}

void cEmAction_pl_act_attack_neck::countKill(uPlayer* attacker, uEnemy* enemy) {
  using namespace plattack;
  sNoxArea* areas = sNoxArea::get();
  if (aGame* game = areas ? areas->isGameArea() : nullptr) game->recordEnemyKillByPlayer(enemy, attacker->mPlayerNo, 0);
  mbKillCounted = 1;
}

void cEmAction_pl_act_attack_neck::glue(uPlayer* attacker, uEnemy* enemy, const sParameter::EX_ATTACK_STRUCT& row) {
  using namespace plattack;
  uModel::Motion& layer = enemy->mMotion[0];
  // The motion number is compared so that the hold ends when the attacker plays anything else,
  // even if that motion's frame falls inside the window.
  const bool held = attacker->mbMeleePlaced && attacker->mMotion[0].mMotionNo == pairMotionNo(row) &&
                    inFrames(attacker->mMotion[0].mFrame, row.FrameConstSt, row.FrameConstEd);
  if (!held) {
    layer.mAttr = u16(layer.mAttr & ~kRootHeld);
    return;
  }
  // The attacker's root in world space: its position, through its parent's
  // joint when it rides one.
  ZeVector3 point = attacker->mPos;
  ZeVector3 angles = attacker->getAngle();
  if (uCoord* parent = attacker->getParent()) {
    const ZeMatrix& joint = parent->getJointMatrix(attacker->mParentNo);
    point = joint.transformPoint(point);
    angles.y += cSub::yawOfMatrix(joint);
  }
  angles.y += row.AngYEm;
  // The enemy's angle is relative to its own parent, so the parent's yaw is taken off. With an
  // attacker yaw of 1.0, AngYEm 2.0 and a parent yaw of 0.5 the enemy gets 2.5 radians.
  if (const uCoord* parent = enemy->getParent()) angles.y -= cSub::yawOfMatrix(parent->mWorldMat);
  angles.y = cSub::wrapAngle(angles.y);
  // A point the parent's space cannot take leaves the enemy where it is.
  if (em10::placeAtWorld(enemy, point)) enemy->setAngle(angles);
  layer.mAttr = u16(layer.mAttr | kRootHeld);
}

// Also run while the enemy is being deleted: the owner is read through its
// class record, which no longer names an enemy then.
void cEmAction_pl_act_attack_neck::end() {
  cEventAct::end();
  cUnit* owner = getOwner();
  // Undoes what the pair changed on the enemy, and does so even when start returned early or the
  // motion was cut short.
  if (uEnemy* enemy = owner ? owner->castTo<uEnemy>() : nullptr) {
    enemy->mScrAdj.mbSleep = false;
    enemy->mObjAdj.setAllSkip(false);
    enemy->mPairModelFlag = 1;
  }
}
