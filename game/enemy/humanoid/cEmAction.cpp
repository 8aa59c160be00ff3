// The enemy action base: its record, the common start and the free turn,
// sound, aim and level operations.
#include "game/enemy/humanoid/cEmAction.h"

#include <cmath>

#include "core/ZeError.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/sFps.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"

ZE_DTI_DEFINE(cEmAction, cAction, 0, 0)

namespace em_action {
constexpr f32 kRadPerDeg = 0.017453292f;
constexpr u32 kNoDamageBit = 0x80;  // of the placement-state byte
// Any player: kind byte 1, any id, any variant.
constexpr u32 kAnyPlayerKind = 0x1ffffff;
constexpr f32 kLevelFactor[cEmAction::kPlayerLevelNum] = {0.2f, 0.2f, 0.4f, 0.4f, 0.6f, 0.6f,
                                                          0.8f, 0.8f, 0.8f, 1.0f, 1.0f};
constexpr char kNotEnemy[] = "cEmAction: the owner of %s is no enemy; the action does nothing\n";
}  // namespace em_action

void cEmAction::start() {
  cUnit* owner = getOwner();
  mpEnemy = owner ? owner->castTo<uEnemy>() : nullptr;
  if (!mpEnemy) {
    ZeMessageSink::report(ZeMessageSink::kOutputError, em_action::kNotEnemy, getDTI()->getName());
    return;
  }
  for (u8& b : mStep) b = 0;
  uEnemy* e = mpEnemy;
  e->mActFlagOld = e->mActFlag;
  e->mActFlag = 0;
  if (!e->mbKeepScrAdjOff) e->mScrAdj.mbSleep = false;
  // The set's skip flag (what grabs, jumps and events raise) and its disable
  // byte are one field here: cleared, then raised again for a no-damage enemy
  // that is no common humanoid, which then neither pushes nor is hit.
  e->mObjAdj.setAllSkip(false);
  if ((e->mFlag3 & em_action::kNoDamageBit) && !e->isKindOf(&uEm10::DTI)) {
    e->mObjAdj.mbSleep = true;
    e->mHit.mSleep = true;
  }
  for (u32 i = 0; i < 4; ++i) {
    e->mActButtonOn[i] = 0;
    e->mActButtonArt[i] = uEnemy::kNoButtonArt;
  }
  // A living enemy's shapes keep the play cameras out (while the stage has
  // the enemies push them): an eye inside a body shows the player nothing.
  // The fallen push no camera.
  e->mCameraPush = e->mLife > 0 ? 1 : 0;
}

f32 cEmAction::getTurnLimit(const uEnemy* enemy, f32 degreesPerSecond, s32 jitter) {
  const s32 j = jitter > 0 ? s32(enemy->mActRandom) % jitter : 0;
  const sFps* fps = sFps::get();
  const f32 delta = fps ? fps->mDeltaSec : 0.0f;
  return (degreesPerSecond + f32(j)) * em_action::kRadPerDeg * enemy->mTimeScale * delta;
}

// The yaw is read once by the callers: the rotation is kept as a quaternion.
void cEmAction::turnBy(uEnemy* enemy, f32 yaw, f32 step, f32 degreesPerSecond, s32 jitter) {
  if (!enemy) return;
  ZeVector3 angles = enemy->getAngle();
  angles.y = yaw;
  turnByAngles(enemy, angles, step, degreesPerSecond, jitter);
}

void cEmAction::turnByAngles(uEnemy* enemy, const ZeVector3& angles, f32 step, f32 degreesPerSecond,
                             s32 jitter) {
  if (!enemy) return;
  const f32 limit = getTurnLimit(enemy, degreesPerSecond, jitter);
  if (step > limit) step = limit;
  if (step < -limit) step = -limit;
  const f32 yaw = angles.y + step;
  if (!std::isfinite(yaw)) return;  // a broken step keeps the yaw
  enemy->setAngleY(angles, yaw);
}

void cEmAction::turnByPendingYaw(uEnemy* enemy, f32 degreesPerSecond, s32 jitter) {
  if (enemy) turnByAngles(enemy, enemy->getAngle(), enemy->mDestDir, degreesPerSecond, jitter);
}

void cEmAction::turnToTargetYaw(uEnemy* enemy, f32 degreesPerSecond, s32 jitter) {
  if (!enemy) return;
  const ZeVector3 angles = enemy->getAngle();
  turnByAngles(enemy, angles, cSub::wrapAngle(enemy->mDestDir - angles.y), degreesPerSecond, jitter);
}

void cEmAction::turnToTargetPos(uEnemy* enemy, f32 degreesPerSecond, s32 jitter) {
  if (!enemy) return;
  ZeVector3 pos;
  enemy->getWorldPos(&pos, u32(-1));
  enemy->mDestDir = cSub::yawTo(pos, enemy->mDestPos);
  turnToTargetYaw(enemy, degreesPerSecond, jitter);
}

void cEmAction::turnToTargetPlayer(uEnemy* enemy, f32 degreesPerSecond, s32 jitter) {
  if (!enemy) return;
  uPawn* target = enemy->getTarget();
  if (!isPlayerUnit(target)) return;
  ZeVector3 pos, at;
  enemy->getWorldPos(&pos, u32(-1));
  target->getJointPos(&at, 1, 0.0f);  // a model without joint 1: its position
  enemy->mDestDir = cSub::yawTo(pos, at);
  turnToTargetYaw(enemy, degreesPerSecond, jitter);
}

bool cEmAction::playSeForAttacker(uPawn* pawn, s32 seNo, bool atPawn) {
  if (!pawn) return false;
  // The other party of the pawn's last hit (a shot counts as its shooter).
  uCoord* root = cHit::getAttackerRoot(pawn->mHit.getDmgInfo());
  auto* attacker = root ? root->castTo<uPlayer>() : nullptr;
  if (!attacker || !attacker->isAlive()) return false;
  if (atPawn) {
    pawn->playSeEx(seNo, pawn, 3);
  } else {
    ZeVector3 at;
    attacker->getJointPos(&at, 3, 0.0f);
    pawn->playSeAt(seNo, at);
  }
  return true;
}

bool cEmAction::isPlayerUnit(const cUnit* unit) {
  const sPlayer* players = sPlayer::get();
  return unit && players && players->isPlayer(unit);
}

f32 cEmAction::getPitchRatio(const ZeVector3& target, const ZeVector3& origin, f32 limit) {
  const f32 dx = target.x - origin.x, dz = target.z - origin.z;
  f32 a = std::atan2(target.y - origin.y, std::sqrt(dx * dx + dz * dz));
  if (a > limit) a = limit;
  if (a < -limit) a = -limit;
  return a / limit;
}

f32 cEmAction::getYawRatio(const ZeVector3& target, const ZeVector3& origin, f32 yaw, f32 limit) {
  f32 a = cSub::yawDiffTo(origin, target, yaw);
  if (a > limit) a = limit;
  if (a < -limit) a = -limit;
  return a / limit;
}

bool cEmAction::isPlayerKindUnit(cUnit* unit) {
  const auto* model = unit ? unit->castTo<uNoxModel>() : nullptr;
  return model && model->isUnitKind(em_action::kAnyPlayerKind) && isPlayerUnit(unit);
}

s32 cEmAction::getPlayerLevel(cUnit* unit) {
  if (!isPlayerKindUnit(unit)) return 0;
  auto* player = unit->castTo<uPlayer>();
  aGame* game = aGame::get();
  if (!player || !game) return 0;
  const s32 level = game->getPlayerLevel(player->mPlayerNo);
  return level < 0 ? 0 : level >= kPlayerLevelNum ? kPlayerLevelNum - 1 : level;
}

f32 cEmAction::scaleByPlayerLevel(cUnit* unit, f32 value) {
  return value * em_action::kLevelFactor[getPlayerLevel(unit)];
}

s32 cEmAction::spawnEffectOn(cUnit* unit, EffectWords words, s32 joint) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !unit) return -1;
  sNoxEffect::EffectKey key;
  for (u32 i = 0; i < 4; ++i) key.mWord[i] = words.mWord[i];
  return effects->spawnOnUnit(key, unit, joint);
}
