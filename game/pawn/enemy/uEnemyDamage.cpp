// The enemy's damage intake: which machine processes a hit, the life a hit
// takes and the death rule, part breaks, flinch, per-attacker invincibility,
// hit effects and the hit sounds of the enemy's own attacks.
#include <algorithm>
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/system/sFps.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmExplosive.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWp.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"

namespace enemydamage {
constexpr u32 kKindWeapon = 7;
constexpr u32 kKindObject = 6;
constexpr u32 kExplosiveId = 0x0018;
constexpr u32 kWeaponMapNum = 0x90;
constexpr u16 kNone = uEnemy::kNoWeaponKind;
// Weapon number 0x00-0x8f to weapon kind ("none" = 111).
constexpr u16 kWeaponMap[kWeaponMapNum] = {
    0,    1,    5,    19,   12,   16,   58,   59,   60,   21,   61,   25,   28,   35,   2,    44,    // 0x00
    6,    7,    8,    20,   kNone, 23,  13,   14,   kNone, 15,  26,   27,   18,   22,   9,    10,    // 0x10
    17,   50,   43,   4,    3,    29,   30,   31,   62,   63,   24,   kNone, 51,  48,   49,   47,    // 0x20
    kNone, kNone, 56, 57,   46,   54,   kNone, kNone, kNone, 32, 32,   34,   kNone, kNone, kNone, kNone,  // 0x30
    36,   37,   38,   kNone, 42,  45,   kNone, 55,  55,   55,   52,   53,   kNone, 39,  40,   41,    // 0x40
    64,   65,   66,   67,   68,   69,   70,   71,   72,   73,   74,   75,   76,   77,   78,   79,    // 0x50
    80,   81,   82,   kNone, 83,  84,   85,   86,   87,   kNone, 88,  89,   90,   91,   92,   93,    // 0x60
    kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,  // 0x70
    94,   95,   96,   97,   kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,  // 0x80
};
// Flinch weight per weapon kind 0-110 (kinds 12-15 weigh by distance instead).
constexpr u32 kWeaponKindNum = 111;
// Indexed by the value weaponKindOf() returns. Slots 12 to 15 hold 0 because addShrinkDamage()
// replaces their weight by distance. The row order is tied to kWeaponMap and to the explosive
// kinds from 98 upwards, so inserting an entry shifts the weight of each kind behind it.
constexpr s16 kFlinchWeight[kWeaponKindNum] = {
    0,   5,   5,   5,   5,   100, 100, 100, 100, 80,  80,  100, 0,   0,   0,   0,    // 0
    150, 150, 150, 20,  20,  20,  30,  30,  0,   500, 500, 500, 0,   250, 300, 500,  // 16
    300, 500, 500, 900, 250, 300, 500, 300, 500, 500, 900, 100, 300, 300, 900, 200,  // 32
    200, 200, 10,  900, 900, 900, 900, 100, 100, 100, 900, 300, 500, 900, 900, 900,  // 48
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 64
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,    // 80
    0,   0,   900, 900, 900, 900, 900, 500, 300, 0,   900, 0,   900, 900, 10,        // 96
};
// Weapon kinds that weigh by the attacker's distance, and the bands.
constexpr u16 kDistanceKindFirst = 12, kDistanceKindLast = 15;
struct DistanceBand {
  f32 mDistSq;  // below this squared distance
  s32 mWeight;
};
// The bounds are squares of 300, 600 and 900 units, which saves a square root per hit. They must
// stay in ascending order because the first match is taken.
constexpr DistanceBand kDistanceBands[] = {{90000.0f, 200}, {360000.0f, 100}, {810000.0f, 75}};
constexpr s32 kDistanceFarWeight = 50;
// Rows of the damage-rate table: the attribute word (1 or 2) and its bit.
struct RateRow {
  u8 mWord;
  u32 mBit;
};
// Row n here selects entry n of the enemy's mpDmgRateTable, so the order is part of the data
// layout. It is also a priority: a node carrying both 0x200 and 0x800 in its second word takes row
// 1, not row 2.
constexpr RateRow kRateRows[uEnemy::kDmgRateRows] = {
    {1, 0x800},     {2, 0x200},      {2, 0x800},     {2, 0x1000},     {2, 0x400},
    {2, 0x2000},    {2, 0x10000000}, {2, 0x4000000}, {2, 0x8000000},  {2, 0x40000000},
    {2, 0x8000},    {2, 0x20000000}, {2, 0x1000000}, {2, 0x2000000},  {2, 0x800000},
};
// Hit-effect option word by the record's second attribute word; the last match wins.
struct EffectOption {
  u32 mBit;
  u32 mOption;
};
constexpr EffectOption kEffectOptions[] = {
    {0x8000, 0x2000}, {0x1000000, 0x1000}, {0x4000000, 0x80000}, {0x8000000, 0x40000}};
// Direction sectors in 4096ths of a turn: the first bound above the angle gives the sector.
struct SectorBound {
  s32 mBelow;
  s32 mSector;
};
// Sector 1 appears at both ends because it straddles angle 0: 0 to 511 and 3584 to 4095 are the
// same quarter. Bounds must ascend and finish at 4096 so that each masked angle finds an entry.
constexpr SectorBound kFourSectors[] = {{512, 1}, {1536, 3}, {2560, 2}, {3584, 4}, {4096, 1}};
constexpr SectorBound kEightSectors[] = {{256, 1},  {768, 5},  {1280, 3}, {1792, 7}, {2304, 2},
                                         {2816, 8}, {3328, 4}, {3840, 6}, {4096, 1}};
constexpr SectorBound kFrontBack[] = {{1024, 1}, {3072, 2}, {4096, 1}};

constexpr u32 kAttr1KillAtOnce = 0x10000000;
constexpr u32 kAttr2ReactThrottle = 0x400;
constexpr f32 kReactThrottle = 1.0f / 6.0f;
constexpr f32 kShrinkDecStep = 0.2f;
constexpr f32 kShrinkLimit = 100.0f;
constexpr u8 kSubPartNodeFirst = 60;
constexpr u8 kHitRefusal = 0x80;
constexpr s32 kRankEventHit = 8;
constexpr s32 kPartnerAiControl = 1;
constexpr s32 kHitSoundJoint = 3;
constexpr u16 kNoSound = 0xffff;
constexpr u8 kEffectPlaceKind = 4;
constexpr u32 kHitEffectLine = 19;
constexpr u32 kHitEffectParam = 0;

// Without a frame-rate system the step is 0, so timers driven by it stand still.
f32 frameSeconds() {
  const sFps* fps = sFps::get();
  return fps ? fps->mDeltaSec : 0.0f;
}

// The enemy manager's answer whether this machine owns the enemy; offline
// and without a manager every enemy is owned here.
bool ownsEnemy(uEnemy* enemy) {
  sEnemy* enemies = sEnemy::get();
  return !enemies || enemies->isLocalOwner(enemy);
}

// Another member drives the unit: a network player, or a managed unit whose
// work-id entry this machine does not own.
bool isRemoteUnit(cUnit* unit) {
  const sNoxNetwork* net = sNoxNetwork::get();
  // With no session running nothing counts as remote, and decideCoopHit() then processes every
  // record on this machine.
  if (!unit || !net || !net->isSessionUp()) return false;
  if (uPlayer* player = unit->castTo<uPlayer>()) return player->isNetworkControlled();
  uNoxModel* model = unit->castTo<uNoxModel>();
  // Work id 0 means the co-op layer does not manage the unit, so it is treated as local. The same
  // holds below for a unit that is neither an enemy nor an object model, since no manager is
  // chosen for it.
  if (!model || model->mWorkId == 0) return false;
  sWork* manager = nullptr;
  if (unit->isKindOf(&uEnemy::DTI)) manager = sEnemy::get();
  else if (unit->isKindOf(&uObjModel::DTI)) manager = sObjModel::get();
  return manager && !manager->isLocalOwner(model);
}

// A player, or a unit the co-op layer names by a work id.
bool hasNetworkIdentity(cUnit* unit) {
  if (unit->castTo<uPlayer>()) return true;
  uNoxModel* model = unit->castTo<uNoxModel>();
  return model && model->mWorkId != 0 && (unit->isKindOf(&uEnemy::DTI) || unit->isKindOf(&uObjModel::DTI));
}

// Follows the chain of owners, so a shot yields the player who fired it. getAttackerPlayerNo()
// differs: it looks at the direct attacker alone.
uPlayer* rootPlayerOf(const DmgInfo* record) {
  uCoord* root = record ? cHit::getAttackerRoot(record) : nullptr;
  return root ? root->castTo<uPlayer>() : nullptr;
}

s32 sectorFromTable(const SectorBound* bounds, u32 n, s32 angle) {
  for (u32 i = 0; i < n; ++i)
    if (angle < bounds[i].mBelow) return bounds[i].mSector;
  return 1;
}
}  // namespace enemydamage

using namespace enemydamage;

// ---- Which machine processes a record

bool uEnemy::checkHit(uPawn* part) {
  // A part brings its own hit record, but the invincibility and suppression tests below use the
  // state of the whole enemy.
  const DmgInfo* record = part ? part->mHit.getDmgInfo() : mHit.getDmgInfo();
  if (!record || !record->Flag) return false;
  // The slot comes from getAttackerPlayerNo(), the same lookup applyHit() uses when it raises the
  // time, so a hit blocks later ones from its own slot. That lookup accepts a missing attacker,
  // which is why the null test can follow further down.
  if (mEmMutekiTimer[getAttackerPlayerNo(record)] > 0.0f || mIsHitMuteki || mbHitSuppress ||
      (mFlag3 & kHitRefusal))
    return false;
  if (isSelfHit(record)) return false;
  if (!record->mpAttacker.get()) return false;
  return decideCoopHit(record, part);
}

// The enemy's own shots and blows do not hurt it, except through an
// explosive object or the shell that can be shot down.
bool uEnemy::isSelfHit(const DmgInfo* record) const {
  cUnit* attacker = record->mpAttacker.get();
  // An attacker that is neither starting up nor active is not judged as the enemy's own, so its
  // record goes on to the remaining tests in checkHit().
  if (!attacker || (attacker->getState() != kStateInit && attacker->getState() != kStateActive)) return false;
  if (attacker->isKindOf(&uOmExplosive::DTI) || attacker->isKindOf(&uWp83::DTI)) return false;
  return cHit::getAttackerRoot(record) == this;
}

// Returns true when this machine must apply the record. A local attacker with an identity is
// processed here even against a remote enemy. A remote attacker on a local enemy returns false
// without any reaction, as its own machine handles the hit. When both are remote, only reaction
// and effects are played. An attacker without identity follows the enemy: processed if it is
// local, reaction only if it is remote.
bool uEnemy::decideCoopHit(const DmgInfo* record, uPawn* part) {
  cUnit* attacker = record->mpAttacker.get();
  // A shot, or a weapon in hand, has no network identity of its own: it
  // stands for the unit that fired or holds it. Judged as a unit of no
  // machine, a partner's shot at an enemy the other machine owns would only
  // make it react here and never reach the owner.
  if (!hasNetworkIdentity(attacker))
    if (uCoord* root = cHit::getAttackerRoot(record); root && hasNetworkIdentity(root)) attacker = root;
  const bool enemyLocal = !isRemoteUnit(this);
  bool process = enemyLocal;
  bool reactOnly = !enemyLocal;
  if (hasNetworkIdentity(attacker)) {
    const bool attackerLocal = !isRemoteUnit(attacker);
    process = attackerLocal;
    reactOnly = !attackerLocal && !enemyLocal;
  }
  if (process) return true;
  if (reactOnly) {
    onRemoteHit(record, part);
    spawnHitEffects(record);
  }
  return false;
}

// ---- Applying a record

s32 uEnemy::applyHit(DmgInfo* record) {
  // Records with no Flag are ignored before any state changes, so mIsHit and the last attacker
  // keep their values.
  if (!record || !record->Flag) return 0;
  mIsHit = 1;
  mAtkWeaponKind = getAttackerWeaponKind(record);
  // The player credited is the one who caused the damage: a shot or a held
  // weapon credits the player at the top of its owners, as the damage record did.
  if (recordAttacker(record) < 0) mLastAttacker = -1;
  // The order from here on matters. The intel sees the record before life changes, damage comes
  // before recordKillOrHit() so that isDead() reflects this hit, and the flinch gauge fills last
  // of the three. A hit that onHit() refuses costs no life and no flinch, yet still counts, shows
  // effects, raises invincibility and sounds.
  if (uEmIntel* intel = getIntel()) intel->onHit(this, record);
  const bool accepted = onHit(record);
  if (accepted) takeDamage(record, calcDamage(record));
  recordKillOrHit(record);
  updateHitReaction(record);
  if (accepted) addShrinkDamage(record);
  spawnHitEffects(record);
  // Goes to the pending array, which checkHit() does not read. Further hits from this slot are
  // therefore still accepted until commitMutekiTimers() runs.
  raisePendingMuteki(getAttackerPlayerNo(record), record->MutekiTimer);
  const s32 result = onHitApplied(record);
  playHitSe(record, this);
  return result;
}

void uEnemy::recordKillOrHit(const DmgInfo* record) {
  aGame* game = aGame::get();
  // mIsSetDie is a latch that keeps one death from being recorded twice. Later hits on the body
  // take the other branch and pass through countHit(). The latch is set even when there is no game
  // object to record the kill.
  if (isDead() && !mIsSetDie) {
    mIsSetDie = 1;
    if (game) game->recordEnemyKill(this, record);
  } else if (countHit(record) && game) {
    game->addRankEventByHit(record, kRankEventHit);
  }
}

void uEnemy::updateHitReaction(const DmgInfo* record) {
  if (!(record->Attribute2 & kAttr2ReactThrottle)) {
    mHitReactOk = 1;
    return;
  }
  // While the timer runs, mHitReactOk is left as it was rather than cleared. A throttled attack
  // can thus grant a new reaction at most once per sixth of a second of that timer.
  if (mHitReactTimer > 0.0f) return;
  mHitReactTimer = kReactThrottle;
  mHitReactOk = 1;
}

void uEnemy::takeDamage(const DmgInfo* record, s32 points) {
  if (!record) return;
  aGame* game = aGame::get();
  uPlayer* attacker = rootPlayerOf(record);
  // The three branches differ in what acceptDamage() gets to see. With mbCalcScalesDamage the
  // points count as scaled already and are not scaled again; with mDmgScaleFirst the scaled value
  // is tested; otherwise the raw value is tested and scaling follows. A refusal in any branch
  // leaves life untouched.
  if (mbCalcScalesDamage) {
    if (!acceptDamage(record->NodeNo, points)) return;
  } else if (mDmgScaleFirst) {
    if (game) points = game->scaleDamageByAttacker(attacker, points);
    if (!acceptDamage(record->NodeNo, points)) return;
  } else {
    if (!acceptDamage(record->NodeNo, points)) return;
    if (game) points = game->scaleDamageByAttacker(attacker, points);
  }
  // Replaces the points after acceptance and scaling, so neither can reduce them, but a refused
  // hit never gets this far. The death rule still applies to it.
  if (record->Attribute1 & kAttr1KillAtOnce) points = mLifeMax;
  // Keeps the amount within the signed 16-bit range: 40000 points become 32767.
  subLife(std::clamp(points, -32768, 32767));
  // A kept-alive enemy stays at 1 life (its false death comes from the intel).
  if (mbKeepAlive && mLife < 1) mLife = 1;
  if (mLife > 0) return;
  applyDeathRule(record);
}

// The owning machine decides deaths; a partner-AI player may not land the
// killing blow unless the kind allows it.
void uEnemy::applyDeathRule(const DmgInfo* record) {
  // Uses the player at the root of the owners, so a partner's shot is held back just like a direct
  // blow.
  const uPlayer* attacker = rootPlayerOf(record);
  if (!mPartnerMayKill && attacker && attacker->mControlKind == kPartnerAiControl) {
    mLife = 1;
    return;
  }
  if (ownsEnemy(this) && !mIsHitMuteki && !mNoDeath) {
    mbDeadFlag = 1;
    mLife = 0;
    return;
  }
  // A machine that may not decide the death leaves the enemy at 1 life instead of 0, so it does
  // not look dead here. Hit invincibility and mNoDeath lead to the same result on the owner.
  mLife = 1;
}

// Takes life without a hit record, hence without scaling, acceptance test or partner rule. The
// timer goes to mMutekiTimer, which is separate from the per-attacker slots. The result is true
// when life ends at 0.
bool uEnemy::damage(s32 points, f32 timer) {
  mMutekiTimer = timer;
  subLife(points);
  if (mLife == 0 && !(ownsEnemy(this) && !mIsHitMuteki && !mNoDeath)) mLife = 1;
  return mLife == 0;
}

s32 uEnemy::calcDamage(DmgInfo* record) { return record ? record->DmgPoint : 0; }

// ---- Direction and region

bool uEnemy::onHit(DmgInfo* record) {
  setDamageDirection(record, 0);
  return true;
}

// Stores region, sector and vector of the latest hit for later use. A null record returns 0 and
// leaves the previous values standing.
s32 uEnemy::setDamageDirection(const DmgInfo* record, s32 type) {
  if (!record) return 0;
  mHitRegion = mHit.getPartNo(record->NodeNo);
  mHitSector = getHitDirectionSector(record->DmgVec, mWorldMat, type);
  mHitVec = record->DmgVec;
  return mHitSector;
}

s32 uEnemy::getHitDirectionSector(const ZeVector3& vector, const ZeMatrix& world, s32 type) {
  return sectorOfAngle(s32(cSub::getAngleToReverse12(world, vector)), type);
}

s32 uEnemy::sectorOfAngle(s32 angle, s32 type) {
  // The mask wraps any angle into 0 to 4095, negative ones included: -1 becomes 4095. An angle of
  // 600 gives sector 3 for type 1, sector 5 for type 2 and sector 1 (front) for other types.
  angle &= 0xfff;
  if (type == 1) return sectorFromTable(kFourSectors, std::size(kFourSectors), angle);
  if (type == 2) return sectorFromTable(kEightSectors, std::size(kEightSectors), angle);
  return sectorFromTable(kFrontBack, std::size(kFrontBack), angle);
}

// ---- Attackers

s32 uEnemy::getAttackerPlayerNo(const DmgInfo* record) const {
  cUnit* attacker = record ? record->mpAttacker.get() : nullptr;
  uPlayer* player = attacker ? attacker->castTo<uPlayer>() : nullptr;
  const sPlayer* players = sPlayer::get();
  // Anything that is not a registered player with a number below kPlayerNum shares the
  // kOtherAttacker slot. That includes shots, because their owner is not looked up here, so they
  // share one invincibility time.
  if (!player || !players || !players->isPlayer(player) || player->mPlayerNo >= kPlayerNum) return kOtherAttacker;
  return player->mPlayerNo;
}

u16 uEnemy::getAttackerWeaponKind(const DmgInfo* record) {
  return record ? weaponKindOf(record->mAttackerKindId, record->mHitParamId) : kNoWeaponKind;
}

u16 uEnemy::weaponKindOf(u32 kindId, s32 hitParamId) {
  // The id packs the kind in the top 8 bits, the number in the middle 16 and the variant in the
  // low 8. For example 0x07011000 is kind 7, number 0x0110, and map entry 0x10 gives weapon kind
  // 6.
  const u32 kind = kindId >> 24;
  const u32 id = (kindId >> 8) & 0xffff;
  const u32 variant = kindId & 0xff;
  if (kind == kKindWeapon && (id >> 8) == 0x01) return getWeaponMap(id & 0xff);
  if (kind == kKindObject && id == kExplosiveId) {
    // Variant 5 splits by hit parameter: 26 gives 103, with flinch weight 500, and others give
    // 110, with weight 10. The remaining variants count up from 98, so variant 3 becomes 101.
    if (variant == 5) return (hitParamId & 0xffff) == 26 ? 103 : 110;
    return u16(98 + variant);
  }
  return kNoWeaponKind;
}

u16 uEnemy::getWeaponMap(u32 weaponNo) { return weaponNo < kWeaponMapNum ? kWeaponMap[weaponNo] : kNoWeaponKind; }

s32 uEnemy::getFlinchWeight(u16 weaponKind) { return weaponKind < kWeaponKindNum ? kFlinchWeight[weaponKind] : 0; }

s32 uEnemy::getFlinchDistanceWeight(f32 distSq) {
  for (const DistanceBand& band : kDistanceBands)
    if (distSq < band.mDistSq) return band.mWeight;
  return kDistanceFarWeight;
}

f32 uEnemy::getDamageRateByAttribute(const cHitTree::Node* node) const {
  // A rate of 1 leaves damage unchanged. It is the answer for enemies without a table, for nodes
  // that do not take damage and for nodes with none of the listed bits.
  if (!mpDmgRateTable || !node || !node->isDamage()) return 1.0f;
  for (u32 row = 0; row < kDmgRateRows; ++row) {
    const u32 word = kRateRows[row].mWord == 1 ? node->mAttr1 : node->mAttr2;
    if (word & kRateRows[row].mBit) return mpDmgRateTable[row];
  }
  return 1.0f;
}

// ---- Parts

void uEnemy::setPartLife(u32 n, s32 life) {
  if (n >= kPartNum) return;
  mPart[n].Life = mPart[n].LifeMax = life;
  mPart[n].isBreak = 0;
}

// Unlike setPartLife() this keeps LifeMax, so a part can come back with less than its full life.
void uEnemy::revivePart(u32 n, s32 life) {
  if (n >= kPartNum) return;
  mPart[n].Life = life;
  mPart[n].isBreak = 0;
}

void uEnemy::addPartLifeMax(u32 n, s32 delta) {
  if (n >= kPartNum) return;
  // Both values move together, which preserves the damage already taken: 30 of 100 with a delta of
  // 50 becomes 80 of 150.
  mPart[n].Life += delta;
  mPart[n].LifeMax += delta;
}

// Returns true only on the call that breaks the part, so a caller can start the break once. With
// 30 life and a delta of -40 the part breaks and its life is stored as 0, not -10. A broken part
// cannot break again until isBreak is cleared.
bool uEnemy::addPartLife(u32 n, s32 delta) {
  if (n >= kPartNum) return false;
  PartLife& part = mPart[n];
  const s32 life = part.Life + delta;
  if (life > 0 || part.isBreak) {
    part.Life = life > part.Life ? part.LifeMax : life;
    return false;
  }
  if (mIsHitMuteki) {
    part.Life = 1;  // a part cannot break during hit invincibility
    return false;
  }
  part.isBreak = 1;
  part.Life = 0;
  return true;
}

void uEnemy::clearPartLives() {
  for (PartLife& part : mPart) part = PartLife();
}

// ---- Flinch

void uEnemy::addShrinkDamage(const DmgInfo* record) {
  // Nodes from 60 upwards do not feed the flinch gauge, nor does an enemy without a shrink table.
  if (!record || record->NodeNo >= kSubPartNodeFirst || !mpShrinkTable) return;
  const s32 region = mHit.getPartNo(record->NodeNo);
  const u16 kind = getAttackerWeaponKind(record);
  if (region < 0 || region >= mShrinkRegionNum || kind == kNoWeaponKind) return;
  // Restarts the decay delay before the weight is known, so even a hit of weight 0 postpones the
  // decay by a full step.
  mShrinkDecTimer = kShrinkDecStep;
  s32 weight = getFlinchWeight(kind);
  if (kind >= kDistanceKindFirst && kind <= kDistanceKindLast) {
    // If no attacker position is available the distance stays 0, which selects the nearest band
    // and its weight of 200.
    f32 distSq = 0.0f;
    if (uCoord* attacker = record->mpAttacker.get() ? record->mpAttacker.get()->castTo<uCoord>() : nullptr) {
      const ZeVector3 d = attacker->mPos - mPos;
      distSq = d.x * d.x + d.y * d.y + d.z * d.z;
    }
    weight = getFlinchDistanceWeight(distSq);
  }
  // The region's table value scales the weight. With a value of 0.1 and weight 500 a hit adds 50,
  // so the second one reaches 100 and triggers the flinch. The gauge then restarts at 0 and any
  // excess is dropped.
  mShrinkDmg += mpShrinkTable[region] * f32(weight);
  if (mShrinkDmg < kShrinkLimit) return;
  mIsShrink = 1;
  mShrinkDmg = 0.0f;
}

void uEnemy::decayShrinkDamage() {
  if (mShrinkDmg <= 0.0f) {
    mShrinkDmg = 0.0f;
    return;
  }
  // Uses the enemy's own time scale, so a slowed enemy also loses its flinch gauge more slowly.
  mShrinkDecTimer -= mTimeScale * frameSeconds();
  if (mShrinkDecTimer > 0.0f) return;
  f32 factor = mShrinkDecRate;
  // Covers long frames by multiplying once more for each step begun below zero. A timer at exactly
  // 0 applies the rate once, -0.1 applies it twice and -0.3 three times.
  while (mShrinkDecTimer < 0.0f) {
    mShrinkDecTimer += kShrinkDecStep;
    factor *= mShrinkDecRate;
  }
  mShrinkDmg *= factor;
  mShrinkDecTimer = kShrinkDecStep;
}

// ---- Invincibility per attacker slot

void uEnemy::commitMutekiTimers() {
  for (u32 i = 0; i < kAttackerSlotNum; ++i)
    if (mMutekiPending[i] > 0.0f) mEmMutekiTimer[i] = mMutekiPending[i];
}

void uEnemy::tickMutekiTimers(f32 step) {
  for (f32& t : mEmMutekiTimer) t = std::max(0.0f, t - step);
}

void uEnemy::raisePendingMuteki(s32 slot, f32 time) {
  if (slot < 0 || slot >= s32(kAttackerSlotNum)) return;
  f32& pending = mMutekiPending[slot];
  // The longest time wins when several hits land before the commit: 0.2 then 0.5 gives 0.5, and a
  // following 0.3 changes nothing.
  if (pending <= 0.0f || pending < time) pending = time;
}

void uEnemy::setMutekiTimer(s32 slot, f32 time) {
  // Out-of-range slots wrap around instead of being ignored as in raisePendingMuteki(). The second
  // addition and modulo are needed because the C++ remainder of a negative number is negative; -1
  // ends up in the last slot.
  const s32 n = ((slot % s32(kAttackerSlotNum)) + s32(kAttackerSlotNum)) % s32(kAttackerSlotNum);
  mEmMutekiTimer[n] = time;
}

void uEnemy::clearMutekiTimers() {
  for (f32& t : mEmMutekiTimer) t = 0.0f;
}

void uEnemy::clearPendingMuteki() {
  for (f32& t : mMutekiPending) t = 0.0f;
}

// ---- Hit effects and sounds

u32 uEnemy::hitEffectOption(u32 attribute2) {
  u32 option = 0;
  for (const EffectOption& e : kEffectOptions)
    if (attribute2 & e.mBit) option = e.mOption;
  return option;
}

void uEnemy::spawnHitEffects(const DmgInfo* record) {
  if (!record || !mHitEffectOn) return;
  const u32 option = hitEffectOption(record->Attribute2);
  // Hits whose second attribute word has none of the listed bits spawn nothing at all here, not a
  // plain effect.
  if (option == 0) return;
  const rCommonEffect* resource = mCommonEffectResource.getAs<rCommonEffect>();
  const CommonEffectParam* param = resource ? resource->getParam(kHitEffectParam) : nullptr;
  sNoxEffect* effects = sNoxEffect::get();
  if (!param || !effects) return;
  for (u32 n = 0; n < CommonEffectParam::kEffectNum; ++n) {
    cResource* list = param->getEffect(n);
    if (!list) continue;
    const s32 handle = effects->attachEffectLight(list, this, 0, ZeVector3(0, 0, 0), kEffectPlaceKind,
                                                  sNoxEffect::SpawnParam(), kHitEffectLine);
    // The option can only be added once the effect exists, so it is looked up again by its handle,
    // and a handle with no live effect is skipped.
    if (uNoxEffect* live = effects->findOwnerEffect(handle)) live->mEffectFlags |= option;
  }
}

void uEnemy::playHitSounds() {
  if (!mpHitSeTable) return;
  cHitTree::Node* node = mHit.getHittingNode();
  if (!node || (node->mType != cHitTree::Node::kTypeAttack && node->mType != cHitTree::Node::kTypeSensor)) return;
  const s32 id = node->getHitParamId();
  // The low 16 bits of the hit parameter id index the sound table, so the range test must use the
  // masked value. An id of -1 is turned away first, since masking would make it 0xffff.
  if (id == -1 || u32(id & 0xffff) >= mHitSeNum) return;
  const u32 sound = mpHitSeTable[id & 0xffff];
  cAtkParam* block = node->getAtkParam();
  if (sound == kNoSound || !block) return;
  // Several players struck by the same attack each get the sound at their own joint position.
  // Empty entries and units that are not players stay silent.
  for (u32 i = 0; i < cAtkParam::kHitUnitNum; ++i) {
    cUnit* unit = block->getHitUnit(i)->mpUnit.get();
    uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
    if (!player) continue;
    ZeVector3 at;
    player->getJointPos(&at, kHitSoundJoint, 0.0f);
    playSeAt(s32(sound), at);
  }
}
