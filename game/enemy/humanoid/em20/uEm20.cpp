// The heavy enemy 20 and its variant 26: class records, construction, rows,
// set-up, the per-frame hooks, the damage hooks and the co-op record link.
#include "game/enemy/humanoid/em20/uEm20.h"

#include <cmath>

#include "core/unit/QuatOfRotation.h"
#include "game/enemy/humanoid/em20/cEm20Action.h"
#include "game/enemy/intel/uEmIntel20.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/sFps.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetEm20.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "render/chain/rChain.h"
#include "game/view/model/uChainEx.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Builds a large armed enemy and its variant, keeps its weapon, neck and body lean in step with
// the running action, and decides how a hit is felt. The constructor sets push-out, proxy, flinch
// and attack tables; init then loads resources, makes the weapon and builds the action rows before
// requesting the wait action. preAction clears the look and lean flags, so an action has to set
// them again for afterAction and updateWorldMatrix to act on them. For hits, onHit stores the
// flinch total and a verdict that onHitApplied uses to undo the flinch, while adjustDamage and
// calcDamage change the points by game stage and progress.
ZE_DTI_DEFINE(uEm20, uEnemy, 0, uEm20::kKindId)
ZE_DTI_DEFINE(uEm26, uEm20, 0, uEm26::kKindId)

namespace em20_unit {
constexpr f32 kPushRadius = 70.0f, kPushHeight = 50.0f;
constexpr u32 kPushMask = 0x3fffff00;
// The slope limit is in radians: 0.5235988 is 30 degrees, used for both the up and the down angle.
constexpr f32 kSlope = 0.5235988f, kSlopeRaiseD = 10.0f;
constexpr u32 kProxyFilter = 3;
constexpr f32 kProxyStrength = 150.0f;
constexpr f32 kAimRate = 0.2f;
constexpr f32 kFlinch20[uEm20::kFlinchNum] = {0, 0.6f, 0.5f, 0.4f, 0.2f, 0.2f, 0.3f, 0.3f, 1.0f};
constexpr f32 kFlinch26[uEm20::kFlinchNum] = {0, 0.4f, 0.35f, 0.35f, 0.3f, 0.3f, 0.3f, 0.3f, 0.5f};
constexpr s32 kNeckJoints[6] = {1, 2, 3, 4, 56, 57};
constexpr s32 kLookJoint = 4;
constexpr u32 kItemKindWeapon = 7;
constexpr s32 kAdjPri = 10;
constexpr u32 kChainSolve = 1;
constexpr s32 kStuckSe = 5, kStuckSeOption = 200;
constexpr s32 kRootJoint = 1;
// The value in mpJointNoMap that marks a joint number the model does not have.
constexpr u8 kNoJoint = 255;
constexpr f32 kPi = 3.14159265f;
// Attack block and hit record bits the damage hooks test. The flag word is
// the record's second attribute word, the second flag word its first.
constexpr u32 kAtkInstantKill = 0x8000, kAtkKilled = 0x10000000;
constexpr u32 kAtkAttrReact = 0x2;
constexpr s32 kReactKill = 2, kReactLight = 1;
constexpr u32 kNodePartLimit = 60;
constexpr s32 kSeLight = 251, kSeHeavy = 260, kSysSeKnock = 501, kSysSeHeavy = 503;

// The attack groups: (node, HIT_PARAM entry of table 5, node value), ended by -1.
constexpr uEnemy::AttackEntry kOverhead[] = {{0, 0, 47}, {1, 0, 47}, {2, 3, 1024}, {3, 3, 1024}, {4, 2, 32}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kSide[] = {{0, 1, 47}, {1, 1, 47}, {2, 3, 1024}, {3, 3, 1024}, {-1, 0, 0}};
// The four catch sets differ only in the bit of their last column: 1, 2, 4, 8, and the same bit on
// top of 1024 in the second row. Player slot 2 uses group 10, which is kCatch2 with 4 and 1028, so
// the group must match the slot of the player being grabbed.
constexpr uEnemy::AttackEntry kCatch0[] = {{14, 4, 1}, {15, 8, 1025}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kCatch1[] = {{14, 4, 2}, {15, 8, 1026}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kCatch2[] = {{14, 4, 4}, {15, 8, 1028}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kCatch3[] = {{14, 4, 8}, {15, 8, 1032}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kHeldOverhead[] = {{0, 5, 47}, {1, 5, 47}, {2, 3, 1024}, {3, 3, 1024}, {4, 2, 32}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kSkewer[] = {{5, 6, 15}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kBreak[] = {{0, 7, 1056}, {1, 7, 1056}, {2, 7, 1056}, {3, 7, 1056}, {4, 7, 1056}, {-1, 0, 0}};
// Indexed by cEm20Action::Group, so the order here must follow that enum. Several groups share a
// set: group 5, the combo's end, hits with the overhead set, while groups 1 to 4 all use the side
// set.
constexpr const uEnemy::AttackEntry* kGroups[cEm20Action::kGroupNum] = {
    kOverhead, kSide, kSide, kSide, kSide, kOverhead, kSide, kOverhead,
    kCatch0, kCatch1, kCatch2, kCatch3, kHeldOverhead, kSkewer, kBreak, kBreak};
constexpr uEnemy::AttackSetTable kGroupTable = {cEm20Action::kGroupNum, kGroups};

bool within(const ZeVector3& v) { return uCoord::isPosInRange(v); }
bool anyOf(u32 word, u32 bits) { return (word & bits) != 0; }

// The product a x b with components in x, y, z, w order. It applies b first and a second, so
// swapping the arguments gives a different rotation.
ZeQuaternion mulQuat(const ZeQuaternion& a, const ZeQuaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Categories 16 and 128 give event 11 and 64 gives 10; anything else, 0 included, falls to 9.
s32 rankEventOf(u32 category) {
  if (category == 16 || category == 128) return 11;
  if (category == 64) return 10;
  return 9;
}
}  // namespace em20_unit

uEm20::uEm20() {
  using namespace em20_unit;
  mLife = mLifeMax = kLife;
  mAimRate = kAimRate;
  mScrAdj.setup(kPushRadius, kPushHeight, {0, 0, 0}, kPushMask);
  mScrAdj.mSlopeAngleU = kSlope;
  mScrAdj.mSlopeAngleD = kSlope;
  mScrAdj.mSlopeRaiseU = 0.0f;
  mScrAdj.mSlopeRaiseD = kSlopeRaiseD;
  setScrAdjParam(1, 50.0f, 5.0f, 0.0f);
  // An upright capsule from the push-out radius above the feet, as long as
  // the push-out height.
  const ZeCapsule capsule({0, kPushRadius, 0}, {0, kPushRadius + kPushHeight, 0}, kPushRadius);
  // With radius 70 and a core from y 70 to y 120, the capsule runs from the feet at 0 up to 190.
  mHavok.createCharacterProxy(capsule, mPos, kProxyFilter, kProxyStrength);
  mpShrinkTable = kFlinch20;
  mShrinkRegionNum = s16(kFlinchNum);
  mpAttackSetTable = &kGroupTable;
  mAtkGroup = kHitTable;
  // The enemy owns the record through mpNet; attachNetRecord receives a bare pointer, so the
  // record has to outlive that use.
  mpNet.reset(new cNetEm20);
  attachNetRecord(mpNet.get());
}

uEm20::~uEm20() = default;

// The uEm20 constructor has already run, so only the flinch table is replaced. The region count
// set there still applies, which is why both tables have kFlinchNum entries.
uEm26::uEm26() { mpShrinkTable = em20_unit::kFlinch26; }

const char* uEm26::getName() { return "Em26"; }

const uWork::ResourceRow* uEm20::getResourceTable() {
  // Several rows share a path and differ only in the type, so a row is told apart by the pair, not
  // by the path alone.
  static const ResourceRow kRows[kResourceNum] = {
      {"pawn\\em\\em20\\model\\em2000", &rModel::DTI},
      {"pawn\\em\\em20\\soft\\em20", &rHit::DTI},
      {"pawn\\em\\em20\\soft\\em20", &rObjAdj::DTI},
      {"sound\\se\\em\\se_em20", &rSoundRequest::DTI},
      {"pawn\\em\\em20\\model\\em2000", &rChain::DTI},
      {"pawn\\em\\em20\\model\\em2000", &rChainCol::DTI},
      {"pawn\\em\\em20\\motion\\em20", &rMotionList::DTI},
      {"sound\\se\\em\\se_em20", &rSoundMotionSe::DTI},
      {"sound\\se\\em\\se_em20", &rSoundAttributeSe::DTI},
      {"pawn\\em\\em10\\model\\em10", &rJointEx::DTI},
      {"effect\\cef\\em\\em20", &rCommonEffect::DTI},
      {"effect\\adh\\em\\em20", &rAdhesion::DTI},
      {"", &ZeObject::DTI},
  };
  return kRows;
}

// The variant shares the motion list and the push-out tree.
const uWork::ResourceRow* uEm26::getResourceTable() {
  // Keeps the row order of the uEm20 table, type for type. The joint extension row is also the
  // same as there.
  static const ResourceRow kRows[kResourceNum] = {
      {"pawn\\em\\em26\\model\\em2600", &rModel::DTI},
      {"pawn\\em\\em26\\soft\\em26", &rHit::DTI},
      {"pawn\\em\\em20\\soft\\em20", &rObjAdj::DTI},
      {"sound\\se\\em\\se_em26", &rSoundRequest::DTI},
      {"pawn\\em\\em26\\model\\em2600", &rChain::DTI},
      {"pawn\\em\\em26\\model\\em2600", &rChainCol::DTI},
      {"pawn\\em\\em20\\motion\\em20", &rMotionList::DTI},
      {"sound\\se\\em\\se_em26", &rSoundMotionSe::DTI},
      {"sound\\se\\em\\se_em26", &rSoundAttributeSe::DTI},
      {"pawn\\em\\em10\\model\\em10", &rJointEx::DTI},
      {"effect\\cef\\em\\em26", &rCommonEffect::DTI},
      {"effect\\adh\\em\\em26", &rAdhesion::DTI},
      {"", &ZeObject::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uEm20::getActionTable() { return em20::getActionRows(); }

void uEm20::init() {
  using namespace em20_unit;
  uEnemy::init();
  loadResources(getResourceTable(), getResourceCount());
  if (mpNeck) mpNeck->setup(this, kNeckJoints[0], kNeckJoints[1], kNeckJoints[2], kNeckJoints[3], kNeckJoints[4],
                            kNeckJoints[5]);
  mbLookAtTarget = 0;
  if (uPawn* weapon = createWeapon(getWeaponItemId(), {0, 0, 0}, {0, 0, 0}, false)) mpWeapon = weapon;
  buildActionTable(getActionTable(), getActionCount());
  // An intel that is already set is kept; the default one is created only when there is none.
  if (!getIntel()) setIntel(uEmIntel20::create(this));
  // The hit and push-out nodes are scaled by separate calls, so all three must use the same factor
  // or the collision shapes would no longer fit the model.
  mScale = {kScale, kScale, kScale};
  mHit.scaleNodes(kScale);
  mObjAdj.scaleNodes(kScale);
  // The node count is not asked for: the first null node ends the loop.
  for (u32 i = 0;; ++i) {
    cObjAdj::Node* node = mObjAdj.getNode(i);
    if (!node) break;
    node->mAdjPri = kAdjPri;
  }
  if (uChainEx* chain = getChain()) chain->mSolve = kChainSolve;
  requestAction(cEm20Action::kActWait, 1, nullptr, -1, 0);
}

void uEm20::destroy() {
  uEnemy::destroy();
  clearActions();
  // Released last, after the base's destroy and the actions. writeNet and readNet test the pointer
  // because it is null from here on.
  mpNet.reset();
}

void uEm20::initRenderFlags() {
  uEnemy::initRenderFlags();
  mDrawWord = kDrawWordEnemyPass;
}

// Creates a weapon item and hangs it on the weapon joint. Returns null when there is no item
// manager or the item cannot be created, and init then leaves mpWeapon as it was.
uPawn* uEm20::createWeapon(s32 itemId, const ZeVector3& pos, const ZeVector3& angle, bool mirror) {
  using namespace em20_unit;
  sItem* items = sItem::get();
  uItem* item = items ? items->createById(kItemKindWeapon, u32(itemId), 0, 0) : nullptr;
  if (!item) return nullptr;
  ZeVector3 p = pos, a = angle;
  // Mirrors the placement to the other side: position (10, 0, 0) with angle (0, 0.5, 0) becomes
  // (-10, 0, 0) with (0, -0.5, pi).
  if (mirror) {
    p.x = -p.x;
    a.y = -a.y;
    a.z += kPi;
  }
  item->setParent(this, kWeaponJoint);
  // A position out of range is dropped and the item keeps the one it had; the angle is set
  // regardless.
  if (within(p)) item->mPos = p;
  item->setAngle(a);
  item->mScale = {1, 1, 1};
  item->setDrawEnable(true);
  item->mFlags &= ~u32(0x2000);
  return item;
}

// ---- Per-frame hooks

void uEm20::preAction() {
  uEnemy::preAction();
  mbLookAtTarget = 0;
  mbSlopeLean = 0;
}

void uEm20::afterAction() {
  using namespace em20_unit;
  uEnemy::afterAction();
  if (!mpNeck) return;
  uPawn* target = getTarget();
  uCoord* coord = target;
  // The neck is switched off explicitly when there is nothing to look at, otherwise it would stay
  // in the look mode of an earlier frame.
  if (mbLookAtTarget != 1 || !coord) {
    mpNeck->setActionType(cNeck::kOff);
    return;
  }
  mpNeck->setActionType(cNeck::kLook);
  ZeVector3 look = coord->mPos;
  // A living player is watched at joint 4; for any other target the unit's own position stays in
  // use.
  if (uPlayer* player = asPlayerIfAlive(target)) player->jointToWorld(&look, kLookJoint, ZeVector3(0, 0, 0));
  mpNeck->TARGET_WORLD_POS = look;
}

void uEm20::applyMove() {
  uEnemy::applyMove();
  // The weapon's model gets the same move delta as the body, so the two do not drift apart within
  // the frame.
  if (uPawn* weapon = mpWeapon.get()) weapon->shiftModel(mMoveDelta);
}

void uEm20::moveAfter() {
  using namespace em20_unit;
  uEnemy::moveAfter();
  // The bit is a pending request for the sound of the weapon coming free. It stays set while the
  // stuck enemy's mIsHit is on or while either unit is gone, and is cleared once the sound is
  // played, so one request gives one sound.
  if (!(mButtonSkip & kStuckWeaponBit)) return;
  uPawn* weapon = mpWeapon.get();
  uEnemy* stuck = mpStuckEnemy.get();
  if (!weapon || !stuck || stuck->mIsHit) return;
  weapon->playSeEx(kStuckSe, weapon, kStuckSeOption);
  mButtonSkip &= ~kStuckWeaponBit;
}

// The signed angle between the ground normal and straight up, positive when the normal tips
// towards the facing direction. At yaw 0 a normal of (0, 0.866, 0.5) gives about +0.52 and (0,
// 0.866, -0.5) about -0.52. A zero-length or non-finite normal gives 0.
f32 uEm20::getSlopeTarget(const ZeVector3& n, f32 yaw) {
  const f32 len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (!std::isfinite(len) || len <= 0.0f) return 0.0f;
  const f32 forward = n.x * std::sin(yaw) + n.z * std::cos(yaw);
  // Clamped because rounding can push the ratio just past 1, where acos returns NaN.
  const f32 c = std::fmin(1.0f, std::fmax(-1.0f, n.y / len));
  const f32 angle = std::acos(c);
  return forward < 0.0f ? -angle : angle;
}

// Moves the lean towards the target by at most kLeanStep per 30th of a second, and lands on it
// exactly once the rest is smaller than that step.
f32 uEm20::stepLean(f32 lean, f32 target, f32 frameStep) {
  const f32 limit = kLeanStep * frameStep;
  const f32 d = target - lean;
  return lean + (d > limit ? limit : d < -limit ? -limit : d);
}

void uEm20::updateWorldMatrix() {
  using namespace em20_unit;
  // Without the flag the lean drops to 0 at once rather than easing out, so the next lean starts
  // from upright.
  if (!mbSlopeLean) {
    mSlopeLean = 0.0f;
    uEnemy::updateWorldMatrix();
    return;
  }
  Joint* root = mpJointNoMap[kRootJoint] == kNoJoint ? nullptr : getJoint(kRootJoint);
  if (!root) {
    uEnemy::updateWorldMatrix();
    return;
  }
  const ZeVector3 normal(mScrAdj.mHitPlane.x, mScrAdj.mHitPlane.y, mScrAdj.mHitPlane.z);
  const f32 target = getSlopeTarget(normal, getAngleY());
  const sFps* fps = sFps::get();
  // The delta is turned into 30ths of a second: 1/60 s gives a step of 0.5. Without the frame
  // timer a full step of 1 is used.
  mSlopeLean = stepLean(mSlopeLean, target, fps ? fps->mDeltaSec * 30.0f : 1.0f);
  // The root takes only half of the lean, and the quaternion needs half of that angle again: a
  // lean of 0.4 turns the root by 0.2 about x, built from sin(0.1) and cos(0.1).
  const f32 half = mSlopeLean * 0.5f;
  const ZeQuaternion saved = root->mQuat;
  const ZeQuaternion lean{std::sin(half * 0.5f), 0.0f, 0.0f, std::cos(half * 0.5f)};
  root->mQuat = mulQuat(lean, saved);
  uEnemy::updateWorldMatrix();
  // The lean is only lent to the joint while the matrices are built. Left in place, it would be
  // multiplied in again on the next update.
  root->mQuat = saved;
}

// ---- Damage hooks

void uEm20::getGameProgress(s32* stage, s32* progress) {
  sInfoMan* info = sInfoMan::get();
  *stage = info ? info->getLiveGameInfo().mProgress.mStage : -1;
  *progress = info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}

// The limit is exclusive: with limit 10, progress 9 is guarded and 10 is not. adjustDamage
// therefore passes kGuardProgressLast + 1 to include the last value.
bool uEm20::isGuardedProgress(s32 stage, s32 progress, s32 limit) { return stage == kGuardStage && progress < limit; }

// Follows the hit node to its damage parameter, then to the attacking node and its attack block. A
// gap anywhere in that chain leaves the points unchanged.
void uEm20::onDamage(s32& points, cHitTree::Node* damageNode, cUnit*) {
  const cDmgParam* dmg = damageNode ? damageNode->getDmgParam() : nullptr;
  cHitTree::Node* attackNode = dmg ? dmg->mpHitNode : nullptr;
  cAtkParam* attack = attackNode ? attackNode->getAtkParam() : nullptr;
  if (attack) adjustDamage(points, attack);
}

// Order matters here: the light reaction overwrites the kill result when both bits are set, and
// the guard comes last so that it can still cancel points set above it.
void uEm20::adjustDamage(s32& points, cAtkParam* attack) {
  using namespace em20_unit;
  s32 stage = 0, progress = 0;
  getGameProgress(&stage, &progress);
  HIT_PARAM& p = attack->mHitParam;
  if ((p.Attribute2 & kAtkInstantKill) && !isGuardedProgress(stage, progress, kGuardProgressLast + 1)) {
    points = mLifeMax;
    p.Attribute2 |= kAtkKilled;
    attack->mResult = kReactKill;
  }
  if (p.Attribute3 & kAtkAttrReact) attack->mResult = kReactLight;
  // At or below the guard life the hit costs nothing, and a life that is already lower is raised
  // back to kGuardLife.
  if (isGuardedProgress(stage, progress, kGuardProgressEnd) && mLife <= kGuardLife) {
    points = 0;
    setLife(kGuardLife);
  }
}

s32 uEm20::calcDamage(DmgInfo* record) {
  if (!record) return 0;
  s32 stage = 0, progress = 0;
  getGameProgress(&stage, &progress);
  const s32 points = record->DmgPoint;
  if (!isGuardedProgress(stage, progress, kGuardProgressEnd)) return points;
  // A guarded hit takes at most a fifth of the current life, truncated: at life 1000 a hit of 500
  // becomes 200, and below life 5 the cap is 0.
  const s32 cap = s32(f32(mLife) * 0.2f);
  return points < cap ? points : cap;
}

bool uEm20::onHit(DmgInfo* record) {
  // Saved before the base adds its flinch for this hit, because onHitApplied restores this value.
  mShrinkBefore = mShrinkDmg;
  mbOrdinaryHit = record && decideHit(record) ? 1 : 0;
  return record != nullptr;
}

// Turns the record's bits into damage requests, the shrink flag and a recorded direction, and
// returns whether the hit gets only the ordinary reaction.
bool uEm20::decideHit(const DmgInfo* record) {
  using namespace em20_unit;
  const u32 a2 = record->Attribute2;  // the flag word
  const u32 a1 = record->Attribute1;  // the second flag word
  cUnit* attacker = record->mpAttacker.get();
  const uPawn* attackerPawn = attacker ? attacker->castTo<uPawn>() : nullptr;
  const bool alive = attacker && attacker->isAlive() && !(attackerPawn && attackerPawn->isDead());
  const s32 part = mHit.getPartNo(record->NodeNo);
  const bool rankedPart = part == 1 || (part >= 6 && part <= 8);
  // The attacker's root and weapon category are looked up only where a rule
  // reads them: the root for the player bit and the rank event, the category
  // for a live attacker's rules.
  uPlayer* player = anyOf(a2, 0x2) || (alive && rankedPart) ? cHit::getAttackerPlayer(record) : nullptr;
  // Category 0 also stands for a dead or absent attacker, so the rules below test alive as well
  // before treating 0 as a hit without a weapon group.
  const u32 category = alive ? sParameter::getWepGroupOf(record->mAttackerKindId) : 0;
  const bool heavy = anyOf(a1, 0x8000), freeze = anyOf(a2, 0x8000000);
  mbHitHeavy = heavy ? 1 : 0;
  mbHitFreeze = freeze ? 1 : 0;
  if (player && alive && rankedPart) {
    if (aGame* game = aGame::get()) game->addRankEvent(s32(player->mPlayerNo), rankEventOf(category));
  }
  // The rules as flags and bit words (the records' bits come in any mix, so
  // tests that branch would guess wrong half the time); the hit bits and the
  // shrink request are written back before the direction is recorded.
  const bool weaponRules = alive && category != 0, bareRules = alive && category == 0;
  const bool hitMark = anyOf(a2, 0x2), shrinkHit = anyOf(a1, 0x200);
  const bool shrunk = mIsShrink != 0 || shrinkHit;  // the request as the follow-up bits read it
  const bool knock = anyOf(a2, 0x1000000), hard = anyOf(a2, 0x8000);
  const bool weaponShrink = weaponRules && anyOf(a2, 0x20000000 | 0x800000 | 0x1000000 | 0x2000000 | 0x8000000);
  // A weapon needs both bits of 0x88000. With 0x8000 alone it asks for nothing unless a shrink is
  // already pending, while a live attacker of category 0 gets request 0x20 and a shrink from that
  // bit alone.
  const bool weaponHard = weaponRules && (a2 & 0x88000) == 0x88000;
  const bool bareShrink = bareRules && (anyOf(a1, 0x4200) || hard || knock);
  const bool blown = anyOf(a2, 0x4000000 | 0x2000000);
  // Starts from the pending requests and only adds bits, so an earlier request still counts in the
  // ordinary test below.
  u32 b = mDmgReq;
  // Bit 1 marks the hit and 0x40 shifted by the player number tells who made it: player 2 sets
  // 0x100.
  b |= hitMark ? 1u | (player ? 0x40u << player->mPlayerNo : 0u) : 0u;
  b |= shrinkHit ? 8u : 0u;
  b |= (shrunk || weaponRules || bareRules) && knock ? 0x10u : 0u;
  b |= (shrunk || bareRules) && hard ? 0x20u : 0u;
  b |= weaponHard ? 0x20u : 0u;
  b |= blown || (weaponRules && anyOf(a2, 0xa000000)) ? 4u : 0u;
  const bool noted = heavy || freeze || hitMark || shrinkHit || (shrunk && hard) || weaponShrink || weaponHard ||
                     bareShrink;
  const u8 s = shrinkHit || weaponShrink || weaponHard || bareShrink || blown ? 1 : mIsShrink;
  // Nodes from 60 up add no part bits, whatever part number they report.
  if (record->NodeNo < kNodePartLimit) {
    b |= part == 1 ? 2u : 0u;
    b |= part == 6 || part == 7 ? 4u : 0u;
  }
  mDmgReq = b;
  mIsShrink = s;
  // A noted hit and an ordinary one record the same direction: once.
  const bool ordinary = !(mActFlag & 1) && !(b & 0x30) && !s && !(b & 1);
  if (noted || ordinary) setDamageDirection(record, 0);
  return ordinary;
}

s32 uEm20::onHitApplied(const DmgInfo*) {
  // The base adds the part flinch for every taken hit; a hit without the
  // ordinary reaction gives it back.
  if (!mbOrdinaryHit) mShrinkDmg = mShrinkBefore;
  return 0;
}

// Returns -1 for a category without a hit sound. The cases are exact values, not a mask, so a
// combination such as 3 also gives -1.
s32 uEm20::selectHitSe(u32 category) {
  using namespace em20_unit;
  switch (category) {
    case 1:
    case 2: return kSeLight;
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128:
    case 0x8000:
    case 0x20000: return kSeHeavy;
    default: return -1;
  }
}

void uEm20::playHitSe(const DmgInfo* record, uPawn*) {
  using namespace em20_unit;
  if (!record) return;
  const s32 se = selectHitSe(sParameter::getWepGroupOf(record->mAttackerKindId));
  // The hit sound plays at the point of impact, and the system sounds below at the enemy's own
  // position. Those are tested separately, so one record can trigger both.
  if (se >= 0) playSeAt(se, record->DmgPos);
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  const f32 at[3] = {mPos.x, mPos.y, mPos.z};
  if (record->Attribute2 & 0x1000000) sound->playSystemSeAt(kSysSeKnock, at);
  if (record->Attribute2 & 0x8000) sound->playSystemSeAt(kSysSeHeavy, at);
}

u32 uEm20::writeNet(u8* out, u32 size) { return mpNet ? mpNet->write(out, size) : 0; }

bool uEm20::readNet(const u8* data, u32 size) {
  return mpNet && mpNet->read(data, size);
}

// ---- The watch point

void uEnemy::setWatchPos(const ZeVector3& pos) { mWatchPos = pos; }
