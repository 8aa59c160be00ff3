// The enemy manager's group steps: the two preferred players, the army-wait
// pause, the humanoids' token exchange and object grants, and the
// water-plane splash.
#include <algorithm>
#include <cmath>

#include "core/math/ZeRandom.h"
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/view/sound/sNoxSound.h"
#include "game/object/uObjModel.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/view/effect/sNoxEffect.h"
#include "geometry/ZeGeomRecords.h"
#include "geometry/collision/sCollision.h"
#include "geometry/collision/sCollisionQuery.h"

namespace enemyfocus {
constexpr f32 kSightYawRange = 1.3962635f;  // 80 degrees either side of the facing
constexpr f32 kSightEyeHeight = 150.0f;
constexpr f32 kSightMinLength = 0.1f;
constexpr f32 kPi = 3.14159265f;
// Either bit alone counts as busy, because the test against this mask is for a non-zero result.
constexpr u32 kPlayerBusy = 0x100 | 0x400;
constexpr s32 kArmyLevelMax = 10;
constexpr s32 kArmyHighLevel = 7;  // levels 7-10 wait less often and shorter
constexpr s32 kTokenHoldFrames = 3;
constexpr u32 kKindIdNoSplash = 0x63;
constexpr s32 kStageOwnSplash = 407;

// The yaw from `from` to `to` (about Y, 0 along +z) lies within `range` of `yaw`.
bool focusYawInRange(const ZeVector3& from, const ZeVector3& to, f32 yaw, f32 range) {
  const f32 toward = std::atan2(to.x - from.x, to.z - from.z);
  // fmod keeps the sign of its input and leaves a value within one full turn, so a single
  // correction either way brings it into -pi to pi. For a bearing of 3.0 and a yaw of -3.0 the
  // difference 6.0 becomes about -0.28, which is in range although the raw angles lie far apart.
  f32 diff = std::fmod(toward - yaw, 2.0f * kPi);
  if (diff > kPi) diff -= 2.0f * kPi;
  if (diff < -kPi) diff += 2.0f * kPi;
  return std::fabs(diff) <= range;
}

uPlayer* focusRandomPick(uPlayer* a, uPlayer* b) { return ZeRandom::nextFloat() < 0.5f ? a : b; }
}  // namespace enemyfocus

// ---- Focus players

void sEnemy::clearFocusPlayer() {
  Lock guard = lock();
  clearFocusPlayerUnlocked();
  // Set after the unlocked clear, which zeroes the timer. The 900 frames then run as a pause
  // before updateFocusPlayer looks for a new preference.
  mFocus.mTimer = kFocusFrames;
}

// For callers that already hold the lock or need none. The timer is left at 0, so the next update
// with both players present evaluates at once instead of waiting out a pause.
void sEnemy::clearFocusPlayerUnlocked() {
  mFocus.mFlag = 0;
  mFocus.mpPlayer.clear();
  mFocus.mTimer = 0.0f;
}

void sEnemy::clearFocusPlayer2() {
  Lock guard = lock();
  mFocus2.mFlag = 0;
  mFocus2.mpPlayer.clear();
  mFocus2.mTimer = kFocusFrames;
}

void sEnemy::clearArmyWait() {
  mArmyWaitFlag = false;
  mArmyWaitTimer = 0.0f;
}

// The cheap yaw test comes first, so the collision query runs just for enemies within the player's
// facing range. Height plays no part in the yaw test.
bool sEnemy::isEnemyVisible(uPawn* player, uEnemy* enemy) {
  if (!player || !enemy) return false;
  if (!enemyfocus::focusYawInRange(player->mPos, enemy->mPos, player->getAngle().y,
                                   enemyfocus::kSightYawRange))
    return false;
  ZeSegment segment;
  segment.a = player->mPos + ZeVector3(0, enemyfocus::kSightEyeHeight, 0);
  segment.b = enemy->mPos + ZeVector3(0, enemyfocus::kSightEyeHeight, 0);
  // Two units at the same spot would give a segment with no length and so no direction; lifting
  // one end by 0.1 avoids that.
  if ((segment.b - segment.a).length() < enemyfocus::kSightMinLength)
    segment.a.y += enemyfocus::kSightMinLength;
  sCollision* collision = sCollision::get();
  // Without a collision system the yaw test alone decides.
  if (!collision) return true;
  sCollision::HitInfo info;
  // A result of 0 means nothing was found between the two eye points, so the view is clear.
  return collision->findSegment(segment, 0, &info, &sCollision::QueryInfo::kDefault) == 0;
}

void sEnemy::setFocusPlayers(u8 flagA, uPlayer* playerA, u8 flagB, uPlayer* playerB) {
  Lock guard = lock();
  mFocus.mFlag = flagA;
  mFocus.mpPlayer = playerA;
  mFocus2.mFlag = flagB;
  mFocus2.mpPlayer = playerB;
}

// One timer drives the whole cycle: 900 frames of preference, 900 frames without one, then a new
// choice. While a player is missing the timer stands still and a preference already set is
// dropped.
void sEnemy::updateFocusPlayer(f32 deltaFrames) {
  uPlayer* p0 = enemyshared::playerOf(0);
  uPlayer* p1 = enemyshared::playerOf(1);
  if (!p0 || !p1) {
    if (mFocus.mFlag) clearFocusPlayer();
    return;
  }
  mFocus.mTimer -= deltaFrames;
  if (mFocus.mTimer > 0.0f) return;
  if (mFocus.mFlag) {
    clearFocusPlayer();
    return;
  }
  // Players standing together need no preference: look again next frame.
  if ((p0->mPos - p1->mPos).length() < kFocusNearDistance) return;

  // targeted counts the humanoids aiming at each player, and seen records whether a player has at
  // least one humanoid in view.
  s32 targeted[2] = {};
  bool seen[2] = {};
  const UnitList& list = getWorkList();
  for (size_t i = 0; i < list.size(); ++i) {
    uEm10* em = (getWorkKindAt(i) & kWorkEm10) ? static_cast<uEm10*>(list[i].get()) : nullptr;
    if (!em) continue;
    const uPawn* target = em->mpTarget.get();
    if (target == p0) ++targeted[0];
    if (target == p1) ++targeted[1];
    if (!seen[0]) seen[0] = isEnemyVisible(p0, em);
    if (!seen[1]) seen[1] = isEnemyVisible(p1, em);
    // Ends the walk as soon as both players see a humanoid, so the tallies cover the units up to
    // this one and not the whole list.
    if (seen[0] && seen[1]) break;
  }
  // A preference needs both players to see a humanoid; otherwise the next try comes after 300
  // frames.
  if (!seen[0] || !seen[1]) {
    mFocus.mTimer = kFocusRetryFrames;
    return;
  }
  Lock guard = lock();
  mFocus.mFlag = 1;
  // The player targeted by more humanoids wins, and equal tallies are settled at random.
  mFocus.mpPlayer = targeted[0] > targeted[1]   ? p0
                    : targeted[1] > targeted[0] ? p1
                                                : enemyfocus::focusRandomPick(p0, p1);
  mFocus.mTimer = kFocusFrames;
}

// Runs the same timer cycle as updateFocusPlayer, but chooses by the players' own status and
// ignores distance and enemies.
void sEnemy::updateFocusPlayer2(f32 deltaFrames) {
  uPlayer* p0 = enemyshared::playerOf(0);
  uPlayer* p1 = enemyshared::playerOf(1);
  if (!p0 || !p1) {
    if (mFocus2.mFlag) clearFocusPlayer2();
    return;
  }
  mFocus2.mTimer -= deltaFrames;
  if (mFocus2.mTimer > 0.0f) return;
  if (mFocus2.mFlag) {
    clearFocusPlayer2();
    return;
  }
  const bool busy0 = (p0->mStatus & enemyfocus::kPlayerBusy) != 0;
  const bool busy1 = (p1->mStatus & enemyfocus::kPlayerBusy) != 0;
  Lock guard = lock();
  // One busy player makes the other preferred, and with neither busy the pick is random. With both
  // busy the flag stays 0.
  if (!(busy0 && busy1)) {
    mFocus2.mFlag = 1;
    mFocus2.mpPlayer = busy0 ? p1 : busy1 ? p0 : enemyfocus::focusRandomPick(p0, p1);
  }
  // Restarted in either case, so finding both players busy also costs a 900-frame wait before the
  // next try.
  mFocus2.mTimer = kFocusFrames;
}

// ---- Army wait

f32 sEnemy::getArmyActiveTime(s32 level) { return level >= enemyfocus::kArmyHighLevel ? 20.0f : 15.0f; }
f32 sEnemy::getArmyWaitTime(s32 level) { return level >= enemyfocus::kArmyHighLevel ? 1.5f : 3.0f; }

// Gives 0 when neither slot holds an active player.
s32 sEnemy::getArmyLevel() const {
  s32 level = 0;
  for (s32 slot = 0; slot < 2; ++slot) {
    if (enemyshared::isPlayerActive(slot)) level = std::max(level, stagePort().getPlayerLevel(slot));
  }
  return level;
}

// Alternates between active and waiting. At level 5 the flag rises once 15 seconds are exceeded
// and falls after more than 3; at level 7 the times are 20 and 1.5. The limit is looked up on
// every call, so a level change also affects the phase in progress.
void sEnemy::updateArmyWait(s32 level, f32 deltaSec) {
  level = std::clamp(level, 0, enemyfocus::kArmyLevelMax);
  mArmyWaitTimer += deltaSec;
  const f32 limit = mArmyWaitFlag ? getArmyWaitTime(level) : getArmyActiveTime(level);
  if (mArmyWaitTimer > limit) {
    mArmyWaitFlag = !mArmyWaitFlag;
    mArmyWaitTimer = 0.0f;
  }
}

// ---- Token exchange

void sEnemy::updateTokens() {
  // The lists are read through local pointers: every store to a unit could
  // otherwise make each step load them again.
  uNoxModel* const* const units = getUpdatedUnits().data();
  // Runs parallel to the unit list: kinds[i] describes units[i], and the kWorkEm10 bit is what
  // permits the static_cast below.
  const u32* const kinds = getWorkKinds().data();
  const size_t num = getUpdatedUnits().size();
  // Units are served in list order and grants take effect at once, so of two units asking for the
  // same free token in one frame the earlier one gets it.
  for (size_t i = 0; i < num; ++i) {
    if (!(kinds[i] & kWorkEm10)) continue;
    uEm10* em = static_cast<uEm10*>(units[i]);
    // A unit without a token is left unwritten (most units, most frames): its
    // line then stays clean in the cache.
    if (em->mTokenCountdown > 0) {
      --em->mTokenCountdown;
    } else {
      // The token goes one pass after the countdown reaches 0. Granted with 3, it is still held
      // after the next three passes and is dropped in the fourth unless renewed.
      if (em->mToken != 0) em->mToken = 0;
      if (em->mTokenCountdown != 0) em->mTokenCountdown = 0;
    }
    if (em->mTokenRequest == 0) continue;
    bool held = false;
    for (size_t k = 0; k < num; ++k) {
      const uEm10* o = (kinds[k] & kWorkEm10) ? static_cast<const uEm10*>(units[k]) : nullptr;
      // The asking unit is left out, so a holder can renew its own token.
      if (o && o != em && o->mToken == em->mTokenRequest) {
        held = true;
        break;
      }
    }
    if (!held) {
      em->mToken = em->mTokenRequest;
      em->mTokenCountdown = enemyfocus::kTokenHoldFrames;
    }
    // A request lasts for one pass whether granted or refused, so a unit must ask again to keep
    // trying or to keep its token.
    em->mTokenRequest = 0;
  }
}

void sEnemy::updateObjectGrants() {
  uNoxModel* const* const units = getUpdatedUnits().data();
  const u32* const kinds = getWorkKinds().data();
  const size_t num = getUpdatedUnits().size();
  for (size_t i = 0; i < num; ++i) {
    if (!(kinds[i] & kWorkEm10)) continue;
    uEm10* em = static_cast<uEm10*>(units[i]);
    // The grant ages first; an object gone is no grant.
    if (!em->mpObjGranted.get()) em->mObjGrantCountdown = 0;
    // Unlike a token, the grant goes in the pass where the countdown reaches 0: set to 3, it
    // counts 2, 1 and is cleared in the third pass. A unit without a grant passes through here too
    // and is held at 0.
    if (--em->mObjGrantCountdown <= 0) {
      em->mObjGrantCountdown = 0;
      em->mpObjGranted.clear();
    }
    uObjModel* asked = em->mpObjRequest.get();
    // Cleared before the null check, so each request is used once.
    em->mpObjRequest.clear();
    if (!asked) continue;
    bool held = false;
    for (size_t k = 0; k < num && !held; ++k) {
      const uEm10* o = (kinds[k] & kWorkEm10) ? static_cast<const uEm10*>(units[k]) : nullptr;
      held = o && o != em && o->mpObjGranted.get() == asked;
    }
    if (!held) {
      // Replaces an earlier grant, or restarts the countdown when the holder asks for the same
      // object again.
      em->mpObjGranted = asked;
      em->mObjGrantCountdown = kGrantFrames;
    }
  }
}

// ---- Water plane

void sEnemy::moveCheck() {
  const cNoxMainState* main = cNoxMainState::get();
  if (main && ((main->mStatusFlag & kStatusNoUpdate) || main->isPaused())) return;
  StagePort& stage = stagePort();
  f32 height = 0.0f;
  if (!stage.getWaterPlane(&height)) return;
  const s32 stageNo = enemyshared::stageNo();
  const bool zoned = stage.hasWaterArea();
  const UnitList& list = getWorkList();
  for (size_t i = 0; i < list.size(); ++i) {
    uEnemy* enemy = (getWorkKindAt(i) & kWorkEnemy) ? static_cast<uEnemy*>(list[i].get()) : nullptr;
    // With water zones the enemy must stand in one; without them the plane counts everywhere.
    if (!enemy || (zoned && !stage.isInWaterArea(enemy->mPos))) continue;
    checkSplash(enemy, height, stageNo);
  }
}

s32 sEnemy::checkSplash(uEnemy* enemy, f32 planeHeight, s32 stage) {
  if (!enemy || enemy->getParent()) return kSplashNone;
  // Compares the 16 bits above the lowest byte, so an id of 0x6303 gives 0x63 and makes no splash.
  if (((enemy->getKindId() >> 8) & 0xffff) == enemyfocus::kKindIdNoSplash) return kSplashNone;
  if (!enemy->isDraw() || !enemy->isMove()) return kSplashNone;
  if (stage != enemyfocus::kStageOwnSplash && enemy->isHeldByScrAdj()) return kSplashNone;
  // Compares this frame's height with the previous one, so an enemy that stays below the plane
  // does not splash again.
  if (!sinksThroughPlane(enemy->mPos.y, enemy->mPrevPos.y, planeHeight)) return kSplashNone;

  const uEm10* em = enemy->castTo<uEm10>();
  // Tested before the heavy case, so on this stage every splash is the stage's own.
  if (stage == enemyfocus::kStageOwnSplash) {
    playSplash(enemy->mPos, planeHeight, {1, 0, u32(enemyfocus::kStageOwnSplash), 23}, 0x400, 4);
    return kSplashStage;
  }
  // em is null for enemies that are not a uEm10, and for those mbFallEffect alone decides.
  if (enemy->mbFallEffect || (em && (em->mActionNo == 117 || em->mActionNo == 118))) {
    playSplash(enemy->mPos, planeHeight, {0, 0, 0, 79}, 0x80000, 4);
    return kSplashHeavy;
  }
  playSplash(enemy->mPos, planeHeight, {0, 0, 0, 78}, 0x80000, 9);
  return kSplashLight;
}
