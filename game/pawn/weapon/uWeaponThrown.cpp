// The enemy weapons thrown as they are: the shared strike step, the whoosh
// and the motion loop of their active steps, their hit-fall hooks, and the
// breakable thrown charge uWp5a with its cracks and the destroyed bit its
// owner shares (item message 4; the other machines ask with message 6).
#include "game/enemy/humanoid/uEm10.h"
#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/net/cNetRecordItem.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "game/pawn/weapon/uWpEnemyHeld.h"
#include "game/view/effect/sNoxEffect.h"

namespace wp_thrown {

constexpr f32 kWhooshPeriod = 0.2f;
constexpr s32 kSeWhoosh = 1, kSePlayerStrike = 2, kSeLand = 4;
constexpr s32 kStrikeHitParam = 0x10005;
constexpr u32 kStrikeValueLoop = 15, kStrikeValue = 47;
constexpr s32 kRankEventMissed = 6;
constexpr u32 kMotionLoop = 0, kMotionLoopAlt = 10;
// A record of a sweep (first flag word) leaves the throw as it is; 5a also
// ignores these bits of the second flag word.
constexpr u32 kNoStrikeSecond = 0x1000000u | 0x2000000u;
constexpr u32 kEffectList5a = 90;
constexpr u32 kCrack = 0, kDestroyedHeld = 1, kBurst = 2;
constexpr u32 kPartIntact = 0, kPartCracked = 1;

// The live unit (state 1 or 2) whose blow this frame's record holds, as a player.
uPlayer* strikingPlayer(const uWeapon& weapon) {
  const DmgInfo* record = const_cast<uWeapon&>(weapon).mHit.getDmgInfo();
  if (!record || !record->Flag) return nullptr;
  uCoord* root = cHit::getAttackerRoot(record);
  uPlayer* player = root && root != &weapon ? root->castTo<uPlayer>() : nullptr;
  return player && player->isAlive() ? player : nullptr;
}

void whoosh(uWeapon& weapon, f32& timer) {
  if (!weapon.mbThrown) return;
  timer += weapon.getItemStep();
  if (timer < kWhooshPeriod) return;
  timer = 0.0f;
  weapon.playSe(kSeWhoosh);
}

void loopMotion(uWeapon& weapon) {
  if (!(weapon.mMotion[0].mState & uModel::Motion::kStateReachedEnd)) return;
  uPawn* holder = weapon.getHolder();
  const uEnemy* enemy = holder ? holder->castTo<uEnemy>() : nullptr;
  weapon.playMotion(enemy && enemy->mbAltMotion ? kMotionLoopAlt : kMotionLoop, 0.0f, 0.0f, 1.0f, 0);
}

// A missed throw: the enemy that threw it still targets a live player.
void rewardMissedThrow(const uWeapon& weapon) {
  uPawn* owner = weapon.getHolder();
  sEnemy* enemies = sEnemy::get();
  sPlayer* players = sPlayer::get();
  aGame* game = aGame::get();
  if (!owner || !enemies || !players || !game || !enemies->isActiveEnemy(owner)) return;
  uEm10* enemy = owner->castTo<uEm10>();
  uPawn* target = enemy ? enemy->getTarget() : nullptr;
  if (!target || !players->isPlayer(target)) return;
  if (uPlayer* player = target->castTo<uPlayer>()) game->addRankEvent(player->mPlayerNo, kRankEventMissed);
}

void eraseNow(uWeapon& weapon) {
  weapon.setFix(false);
  weapon.requestErase();
}

bool isLocalOwner(uItem& unit) {
  sItem* items = sItem::get();
  return !items || items->isLocalOwner(&unit);
}

void spawnAt(uWeapon& weapon, u32 variant, const ZeVector3& at) {
  if (sNoxEffect* effects = sNoxEffect::get())
    effects->spawnById(wp_enemy::effectKeyOf(kEffectList5a, variant), at);
}

// Another machine asks the owner to destroy it: the message is the request.
// The pending-hit word stays as it is; the item's struck step would take it
// as a fresh hit each frame and ask again.
void askOwner(uWeapon& weapon) { weapon.sendItemType6(); }

// The strike step with the kind already known: the looping kinds arm the
// strike node with their own value. Their own frame steps know what they are
// and skip the class walk.
void strikeStep(uWeapon& w, bool loop) {
  if (!w.mbThrown) {
    w.mHit.enableAllDamageNodes(false, 0, ~0u);
    return;
  }
  // Either sideways component arms the node: a throw straight along one axis
  // (an enemy at yaw 0) still hurts; a weapon lying still does not.
  const ZeVector3& v = w.mParabola.mMoveSpd;
  if (v.x != 0.0f || v.z != 0.0f)
    w.mHit.enableAttackNode(0, true, loop ? kStrikeValueLoop : kStrikeValue, kStrikeHitParam);
  w.mHit.enableAllDamageNodes(true, 0, ~0u);
  if (w.mParabola.mbLanding) {
    // A landed weapon waiting for its erase counts its miss only once.
    const bool first = !w.mbEraseRequest;
    if (!w.mbQuiet) w.playSe(kSeLand);
    eraseNow(w);
    if (first) rewardMissedThrow(w);
    return;
  }
  if (!strikingPlayer(w)) return;
  w.playSe(kSePlayerStrike);
  w.mParabola.mMoveSpd.x = 0.0f;
  w.mParabola.mMoveSpd.z = 0.0f;
  eraseNow(w);
}

}  // namespace wp_thrown

void uWeapon::stepThrownStrike(uWeapon* weapon) {
  if (weapon) wp_thrown::strikeStep(*weapon, weapon->isKindOf(&uWp5f::DTI) || weapon->isKindOf(&uWp6f::DTI));
}

#define GW_WP_THROWN_WHOOSH(C)              \
  void C::moveActive() {                    \
    uWeapon::moveActive();                  \
    wp_thrown::whoosh(*this, mWhooshTimer); \
    wp_thrown::strikeStep(*this, false);    \
  }                                         \
  void C::startHitFall() { stopDriftOnHit(this); }
#define GW_WP_THROWN_LOOP(C)            \
  void C::moveActive() {                \
    uWeapon::moveActive();              \
    wp_thrown::loopMotion(*this);       \
    wp_thrown::strikeStep(*this, true); \
  }                                     \
  void C::startHitFall() { stopDriftOnHit(this); }
GW_WP_THROWN_WHOOSH(uWp50)
GW_WP_THROWN_WHOOSH(uWp51)
GW_WP_THROWN_WHOOSH(uWp55)
GW_WP_THROWN_WHOOSH(uWp69)
GW_WP_THROWN_WHOOSH(uWp72)
GW_WP_THROWN_WHOOSH(uWp73)
GW_WP_THROWN_WHOOSH(uWp75)
GW_WP_THROWN_LOOP(uWp5f)
GW_WP_THROWN_LOOP(uWp6f)
#undef GW_WP_THROWN_WHOOSH
#undef GW_WP_THROWN_LOOP

void uWp5a::startHitFall() {
  using namespace wp_thrown;
  if (mStatus & kStatusDestroyed) return;
  const DmgInfo* record = mHit.getDmgInfo();
  if (!record || !record->Flag || (record->Attribute2 & kNoStrikeSecond)) return;
  stopDriftOnHit(this);
  damage(s32(u16(record->DmgPoint)), record->MutekiTimer);
  mbStruck = 1;
}

void uWp5a::moveActive() {
  using namespace wp_thrown;
  mbStruck = 0;
  uWeapon::moveActive();
  whoosh(*this, mWhooshTimer);
  strikeStep(*this, false);
  // The owner's destroyed bit reaches the other machines as its explosion state.
  if (mRequestByte & cNetRecordItemState::kExplodeRequest) mStatus |= kStatusDestroyed;
  ZeVector3 at;
  copyPos(&at);
  if (mStep == 0 && mParabola.mbLanding) {
    spawnAt(*this, kBurst, at);
    playSeAt(kSeLand, at);
    mStep = 1;
    return;
  }
  if (mStep != 0) return;
  if (const uPlayer* player = strikingPlayer(*this); player && !player->isNetworkControlled()) {
    damage(kStrikePoints, 0.0f);
    mbStruck = 1;
  }
  mHit.enableDamageNode(1, true, 0, ~0u);
  if (!(mStatus & kStatusDestroyed) && (mbStruck || mbHitFall)) {
    if (mCrackCount == 0) {
      setPartDisp(true, kPartCracked);
      setPartDisp(false, kPartIntact);
      playSeAt(kSeWhoosh, at);
      spawnAt(*this, kCrack, at);
      if (mLife > 0) setLife(1);
      if (!mbHitFall) askOwner(*this);
      ++mCrackCount;
    } else if (mbHitFall) {
      damage(kStrikePoints, 0.0f);
    }
    mbHitFall = 0;
    if (mLife < 1) {
      if (isLocalOwner(*this)) {
        mStatus |= kStatusDestroyed;
        sendExplosion();
      } else {
        askOwner(*this);
      }
    }
  }
  if (!(mStatus & kStatusDestroyed)) return;
  setLife(0);
  setPartDisp(false, kPartIntact);
  setPartDisp(false, kPartCracked);
  setDraw(false);
  uCoord* parent = getParent();
  spawnAt(*this, parent ? kDestroyedHeld : kBurst, at);
  if (uEm10* holder = parent ? parent->castTo<uEm10>() : nullptr) {
    holder->forgetUnit(this);
    resetWorldTransform();
    ZeVector3 above;
    holder->copyPos(&above);
    above.y += 60.0f;
    if (uItem::isInLimit(above)) {
      mPos = above;
      mPrevPos = above;
    }
  }
  requestErase();
}
