// Enemy 22's unit: class records, construction, rows, set-up with the
// frenzy permission, the frame hooks, the damage hooks, the weapon and its
// engine effect, the item drop and story marks, and the placement record.
#include "game/enemy/humanoid/em22/uEm22.h"

#include <cmath>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "game/enemy/humanoid/cEmAction.h"
#include "game/enemy/humanoid/em22/cEm22Action.h"
#include "game/enemy/intel/uEmIntel22.h"
#include "game/enemy/intel/uEmIntelScripted.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemyShared.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetEm22.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/weapon/uWp.h"
#include "render/chain/rChain.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/model/uChainEx.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Sets up the enemy unit and keeps it in step with its actions. init() loads resources, attaches
// the weapon, builds the action table and requests the first action; the frame hooks then refresh
// scale, neck, damage nodes and the weapon's place. Hits enter through onHit(), which condenses
// the record into a HitInput, lets evaluateHit() decide and turns the answer into flags on the
// unit. Two flags run through the code: mIsRanbuOk is the permission for the frenzy, worked out
// once in init(), and mIsRanbu says that it is on.
ZE_DTI_DEFINE(uEm22, uEnemy, 0, uEm22::kKindId)

namespace em22_unit {
constexpr f32 kPushRadius = 40.0f, kPushHeight = 100.0f;
constexpr u32 kPushMask = 0x3fffff00;
// 0.5235988 radians is 30 degrees, used for both the upward and the downward slope.
constexpr f32 kSlope = 0.5235988f, kSlopeRaiseD = 10.0f;
// One rate per body part, so a change in the number of parts needs a change here; the constructor
// passes the same count along with the table.
constexpr f32 kFlinchRates[uEm22::kPartNum] = {0.0f, 0.7f, 0.5f, 0.4f, 0.2f, 0.2f, 0.3f, 0.3f};
// The attack groups: (attack node, HIT_PARAM entry of table 6, node value).
constexpr uEnemy::AttackEntry kGroup0[] = {{1, 0, 15}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kGroup1[] = {{1, 1, 47}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kGroup2[] = {{1, 2, 15}, {-1, 0, 0}};
constexpr uEnemy::AttackEntry kGroup3[] = {{1, 3, 32}, {-1, 0, 0}};
constexpr const uEnemy::AttackEntry* kGroups[] = {kGroup0, kGroup1, kGroup2, kGroup3};
// The 4 is the length of kGroups and has to grow with it. Each group list ends at the entry whose
// node is -1.
constexpr uEnemy::AttackSetTable kGroupTable = {4, kGroups};
constexpr s32 kNeckJoints[6] = {1, 2, 3, 4, 56, 57};
const ZeVector3 kWeaponPos{-29.0f, -2.0f, -7.0f};
const ZeVector3 kWeaponAngle{0.0f, -1.43117f, -1.5707964f};
constexpr u32 kItemKindWeapon = 7;
constexpr f32 kFiniteLimit = 1e8f;
constexpr u32 kAdjPri = 10;
constexpr f32 kChainGravity = 5.0f, kChainSpeedDump = 0.2f;
// Montage 1 widens three helper joints (types 10-12).
constexpr s32 kMontageWide = 1;
// Indexed by joint type minus 10, so type 11 takes the second scale.
const ZeVector3 kMontageScale[3] = {{1.84f, 1.5456f, 1.5456f}, {1.432f, 1.5215f, 1.6289f}, {0.756f, 1.2285f, 1.89f}};
// The damage nodes the frenzy closes.
constexpr u32 kWeakNodes[] = {0, 9, 10, 11, 12};
constexpr s32 kSeCut = 29;
constexpr u32 kMainFlagNoRanbu = 0x2;
constexpr s32 kLevelRanbu = 6;
// Engine effect: entry 91 of the weapon's group 5, variants 0 and 1.
constexpr u32 kEngineEntry = 91;
// Hit words the hooks read.
constexpr s32 kSeHitLight = 251, kSeHitHeavy = 260;
constexpr s32 kSysSeKnock = 501, kSysSeHeavy = 503;
constexpr f32 kNearAttacker = 150.0f;
constexpr s32 kNodeLimit = 60;
constexpr s32 kStoryMarks[2][2] = {{2441, 2442}, {5131, 5132}};

// NaN fails both comparisons and infinities lie outside the limits, so they are refused together
// with values of 1e8 and beyond.
bool within(const ZeVector3& v) {
  auto ok = [](f32 x) { return -kFiniteLimit < x && x < kFiniteLimit; };
  return ok(v.x) && ok(v.y) && ok(v.z);
}
}  // namespace em22_unit

uEm22::uEm22() {
  mLife = mLifeMax = kLife;
  mScrAdj.setup(em22_unit::kPushRadius, em22_unit::kPushHeight, {0, 0, 0}, em22_unit::kPushMask);
  mScrAdj.mSlopeAngleU = em22_unit::kSlope;
  mScrAdj.mSlopeRaiseU = 0.0f;
  mScrAdj.mSlopeAngleD = em22_unit::kSlope;
  mScrAdj.mSlopeRaiseD = em22_unit::kSlopeRaiseD;
  setScrAdjParam(1, 50.0f, 5.0f, 0.0f);
  // The unit keeps pointers to this table and the attack table, which is why both are constants
  // that outlive it.
  mpShrinkTable = em22_unit::kFlinchRates;
  mShrinkRegionNum = s16(kPartNum);
  mpAttackSetTable = &em22_unit::kGroupTable;
  mAtkGroup = kHitParamTable;
  mpNet.reset(new cNetEm22);
  // Only a plain pointer is attached; mpNet remains the owner of the record.
  attachNetRecord(mpNet.get());
}

// Defined here, where cNetEm22 is a complete type, as destroying mpNet requires.
uEm22::~uEm22() = default;

// The base's properties come first, then the two markers enclose this unit's own; a member added
// after the end marker would fall outside the group.
void uEm22::registerProperties(ZePropertyList* list) {
  uEnemy::registerProperties(list);
  list->addMarker(this, ZeProperty::kGroup, "Em22");
  list->addMember(this, "mDieLieTime", ZeProperty::kF32, &mDieLieTime);
  list->addMember(this, "mRanbuSetLife", ZeProperty::kS16, &mRanbuSetLife);
  list->addMember(this, "mIsRanbu", ZeProperty::kBool, &mIsRanbu);
  list->addMember(this, "mIsRanbuOk", ZeProperty::kBool, &mIsRanbuOk);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
}

const uWork::ResourceRow* uEm22::getResourceTable() {
  // Several rows share a path and differ only in the class beside it, so path and class together
  // identify a resource.
  static const ResourceRow kRows[kResourceNum] = {
      {"pawn\\em\\em22\\model\\em2200", &rModel::DTI},
      {"pawn\\em\\em22\\soft\\em22", &rHit::DTI},
      {"pawn\\em\\em22\\soft\\em22", &rObjAdj::DTI},
      {"sound\\se\\em\\se_em22", &rSoundRequest::DTI},
      {"pawn\\em\\em22\\model\\em2200", &rChain::DTI},
      {"pawn\\em\\em22\\model\\em2200", &rChainCol::DTI},
      {"pawn\\em\\em22\\motion\\em22", &rMotionList::DTI},
      {"sound\\se\\em\\se_em22", &rSoundMotionSe::DTI},
      {"sound\\se\\em\\se_em22", &rSoundAttributeSe::DTI},
      {"effect\\adh\\em\\em22", &rAdhesion::DTI},
      {"effect\\cef\\em\\em22", &rCommonEffect::DTI},
      {"", &ZeObject::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uEm22::getActionTable() { return em22::getActionRows(); }

void uEm22::clampPlacementValues() {
  // The finite test is needed because NaN is not below 0 and would pass the second comparison.
  if (!std::isfinite(mDieLieTime) || mDieLieTime < 0.0f) mDieLieTime = kDieLieTimeDefault;
  // A maximum of at least 1 keeps the range 1 to max from being empty. With mLifeMax 1000, a
  // placed value of 0 becomes 1 and 5000 becomes 1000.
  const s16 max = mLifeMax > 0 ? mLifeMax : s16(1);
  if (mRanbuSetLife < 1) mRanbuSetLife = 1;
  if (mRanbuSetLife > max) mRanbuSetLife = max;
}

bool uEm22::computeRanbuOk() const {
  bool ok = false;
  if (mPatternNo == 1) {
    aGame* game = aGame::get();
    // One active player above the limit is enough: level 6 does not count, level 7 does.
    for (s32 slot = 0; game && slot < 4; ++slot)
      if (enemyshared::isPlayerActive(slot) && game->getPlayerLevel(slot) > em22_unit::kLevelRanbu) ok = true;
  } else if (mPatternNo == 2) {
    ok = true;
  }
  if (mbForceSuper) ok = true;
  const cNoxMainState* main = cNoxMainState::get();
  // Tested last, so this flag overrides both the pattern and mbForceSuper.
  if (main && (main->mSystemFlag & em22_unit::kMainFlagNoRanbu)) ok = false;
  return ok;
}

void uEm22::init() {
  uEnemy::init();
  loadResources(getResourceTable(), getResourceCount());
  if (mpNeck) mpNeck->setup(this, em22_unit::kNeckJoints[0], em22_unit::kNeckJoints[1], em22_unit::kNeckJoints[2], em22_unit::kNeckJoints[3], em22_unit::kNeckJoints[4],
                            em22_unit::kNeckJoints[5]);
  // The weapon has to exist before startEngineEffect() and armWeapon() below, which do nothing
  // without one.
  mpWeapon = createWeapon(kWeaponId, em22_unit::kWeaponPos, em22_unit::kWeaponAngle, false);
  mbLookAtTarget = 0;
  // Without a key the drop bit is taken away, and dropItemChecked() then drops nothing on the
  // keyed stage.
  if (!mbKeySet) mPlaceFlag &= ~kDropBit;
  buildActionTable(getActionTable(), getActionCount());
  // An intel assigned earlier is kept; the default one only fills the gap.
  if (!getIntel()) setIntel(uEmIntel22::create(this));
  mScale = {kScale, kScale, kScale};
  // The hit and push nodes get their scale here, while afterAction() later rewrites mScale alone.
  mHit.scaleNodes(kScale);
  mObjAdj.scaleNodes(kScale);
  clampPlacementValues();
  mIsRanbu = false;
  mIsRanbuOk = computeRanbuOk();
  s32 first = kActWait;
  // With SArg0 set, the unit begins with the engine action and its weapon is neither armed nor
  // given the engine effect here. Otherwise it begins waiting with both in place.
  if (SArg0 != 0) {
    first = kActEngine;
  } else {
    startEngineEffect();
    armWeapon(true);
  }
  if (uChainEx* chain = getChain()) {
    chain->mGravity = em22_unit::kChainGravity;
    chain->mSpeedDump = em22_unit::kChainSpeedDump;
  }
  for (u32 n = 0; n < mObjAdj.getNum(); ++n)
    if (cObjAdjTree::Node* node = mObjAdj.getNode(n)) node->mAdjPri = em22_unit::kAdjPri;
  if (mPlaceMontage == em22_unit::kMontageWide) {
    setMontage(u32(em22_unit::kMontageWide));
    for (u32 i = 0; i < mJointNum; ++i) {
      uModel::Joint* j = getJointPtr(i);
      // The type test guards the three-entry scale table: types 10 to 12 map to indices 0 to 2.
      if (j && j->mType >= 10 && j->mType <= 12) j->mScale = em22_unit::kMontageScale[j->mType - 10];
    }
  }
  // Requested at the end, since the first action needs the table, weapon and intel set up above.
  requestAction(first, 1, nullptr, -1, 0);
}

void uEm22::destroy() {
  uEnemy::destroy();
  clearActions();
  // From here on writeNet() returns 0 and readNet() false, as both test mpNet.
  mpNet.reset();
}

void uEm22::initRenderFlags() {
  uEnemy::initRenderFlags();
  mDrawWord = kDrawWordEnemyPass;
}

void uEm22::update() {
  // Must come before the base update. Saved after the motion has moved on, it would equal the
  // current frame and crossed() would miss every event.
  mMotFrameOld = mMotion[0].mFrame;
  uEnemy::update();
}

void uEm22::preAction() {
  uEnemy::preAction();
  // The look request lasts one frame: an action that wants the head to follow its target must set
  // it again each time, and afterAction() reads it.
  mbLookAtTarget = 0;
}

void uEm22::afterAction() {
  uEnemy::afterAction();
  // The two grabs with a player counterpart run at scale 1. As the scale is rewritten each frame,
  // kScale returns by itself with the next action, however the grab ended.
  const bool paired = mActionNo == kActAtkCutting || mActionNo == kActAtkCutsDown;
  const f32 s = paired ? 1.0f : kScale;
  mScale = {s, s, s};
  uPawn* target = mpTarget.get();
  if (mpNeck) {
    if (mbLookAtTarget && target) {
      mpNeck->setActionType(cNeck::kLook);
      // The target's position is the fallback aim; joint 4 replaces it only for a live player.
      ZeVector3 at = target->mPos;
      if (uPlayer* p = asPlayerIfAlive(target)) p->getJointPos(&at, 4, 0.0f);
      mpNeck->TARGET_WORLD_POS = at;
    } else {
      mpNeck->setActionType(cNeck::kRest);
    }
  }
  // Rewritten each frame from mIsRanbu, so the nodes reopen by themselves after the frenzy, and a
  // change an action makes to them does not last.
  for (u32 n : em22_unit::kWeakNodes) mHit.enableDamageNode(n, !mIsRanbu, 0, 0);
  // Raised for as long as the frenzy is permitted but not running; nothing in this function lowers
  // it again.
  if (!mIsRanbu && mIsRanbuOk) mbKeepAlive = 1;
  if (uPawn* weapon = mpWeapon.get()) cEmAction::playSeForAttacker(weapon, em22_unit::kSeCut, false);
}

// The weapon follows the frame's movement.
void uEm22::applyMove() {
  // The weapon is shifted by what the base step really moved: going from x = 10 to x = 12.5 passes
  // on 2.5.
  const ZeVector3 before = mPos;
  uEnemy::applyMove();
  if (uPawn* weapon = mpWeapon.get()) weapon->shiftModel(mPos - before);
}

// ---- Weapon and engine

uPawn* uEm22::createWeapon(s32 itemId, const ZeVector3& pos, const ZeVector3& angle, bool mirror) {
  sItem* items = sItem::get();
  uPawn* unit = items ? items->createById(em22_unit::kItemKindWeapon, u32(itemId), 0, 0) : nullptr;
  // Null is a valid outcome that init() stores as it is, so users of mpWeapon test it each time.
  if (!unit) return nullptr;
  ZeVector3 p = pos, a = angle;
  // Mirroring negates x and yaw and adds half a turn of roll. With the constants above, x becomes
  // 29, yaw 1.43117 and roll about 1.5708.
  if (mirror) {
    p.x = -p.x;
    a.y = -a.y;
    a.z += 3.14159265f;
  }
  unit->setParent(this, kWeaponJoint);
  // An unusable offset is skipped and the unit keeps the position it was created with; the angle
  // is set regardless.
  if (em22_unit::within(p)) unit->mPos = p;
  unit->setAngle(a);
  unit->mScale = {1, 1, 1};
  unit->setDrawEnable(true);
  unit->setFix(false);
  return unit;
}

void uEm22::endEngineEffect() {
  if (mpEngineEffect != 0)
    if (sNoxEffect* effects = sNoxEffect::get()) effects->endOwnerEffect(mpEngineEffect);
  // Cleared even without an effect manager, so an ended handle is not used again.
  mpEngineEffect = 0;
}

void uEm22::startEngineEffect() {
  // Comes before the checks, so the remembered effect is ended even when no new one can be
  // spawned.
  endEngineEffect();
  uPawn* weapon = mpWeapon.get();
  sNoxEffect* effects = sNoxEffect::get();
  if (!weapon || !effects) return;
  s32 handle = 0;
  for (u32 variant = 0; variant < 2; ++variant) {
    sNoxEffect::EffectKey key;
    key.mWord[0] = 3, key.mWord[1] = variant, key.mWord[2] = u32(kEffectList), key.mWord[3] = em22_unit::kEngineEntry;
    handle = effects->spawnOnUnit(key, weapon);
  }
  mpEngineEffect = handle > 0 ? handle : 0;
}

void uEm22::armWeapon(bool on) {
  uPawn* weapon = mpWeapon.get();
  // The cast leaves a missing weapon, or one of another class, untouched.
  if (uWp5b* saw = weapon ? weapon->castTo<uWp5b>() : nullptr) saw->mIsUV = on;
}

void uEm22::stopWeaponEngine() {
  uPawn* weapon = mpWeapon.get();
  if (uWp5b* saw = weapon ? weapon->castTo<uWp5b>() : nullptr) saw->stopEngine();
}

// ---- Item drop and story marks

void uEm22::dropItemChecked() {
  if (enemyshared::stageNo() == kStageKeyed) {
    if (!(mPlaceFlag & kDropBit)) return;
    // The bit is spent before the drop, so a second call on this stage returns above. Other stages
    // have no such limit, and each call there reaches dropItem().
    mPlaceFlag &= ~kDropBit;
  }
  if (sItem* items = sItem::get()) items->dropItem(this, true, false, true);
}

void uEm22::recordStoryProgress(s32 which) {
  const s32 stage = enemyshared::stageNo();
  // Stages other than these two give -1 and record nothing.
  const s32 row = stage == kStageKeyed ? 0 : stage == kStageLate ? 1 : -1;
  sInfoMan* info = sInfoMan::get();
  if (row < 0 || !info || which < 0 || which > 1) return;
  // The guard lives until the function returns, so the comparison and the write to progress happen
  // under one lock.
  auto guard = info->lock();
  s32& progress = info->getLiveGameInfo().mProgress.mProgress;
  // Progress only rises. On the keyed stage with which = 1, 2441 becomes 2442, while 3000 stays.
  if (progress < em22_unit::kStoryMarks[row][which]) progress = em22_unit::kStoryMarks[row][which];
}

// ---- Damage hooks

void uEm22::onDamage(s32& points, cHitTree::Node* damageNode, cUnit* attackingUnit) {
  const cDmgParam* dmg = damageNode ? damageNode->getDmgParam() : nullptr;
  cHitTree::Node* attackNode = dmg ? dmg->mpHitNode : nullptr;
  cAtkParam* attack = attackNode ? attackNode->getAtkParam() : nullptr;
  // If any link from the node to its attack parameters is missing, the points stay as they came
  // in.
  if (!attack) return;
  HIT_PARAM& hp = attack->mHitParam;
  adjustDamage(points, hp.Attribute1, hp.Attribute3, &attack->mResult, mLifeMax);
}

bool uEm22::onHit(DmgInfo* record) {
  if (!record) return false;
  HitInput in;
  in.mA1 = record->Attribute1;
  in.mA2 = record->Attribute2;
  in.mCategory = sParameter::getWepGroupOf(record->mAttackerKindId);
  uCoord* root = cHit::getAttackerRoot(record);
  uPlayer* player = root ? root->castTo<uPlayer>() : nullptr;
  // The slot comes from the attacker's root, while the alive test below looks at the direct
  // attacker, which may be another unit.
  in.mPlayerSlot = player ? s32(player->mPlayerNo) : -1;
  cUnit* attacking = record->mpAttacker.get();
  in.mAttackerAlive = attacking && attacking->isAlive();
  if (player) {
    const ZeVector3 d = player->mPos - mPos;
    // Squares are compared to avoid a root, and the limit itself counts as near: an offset of (90,
    // 120, 0) gives 8100 + 14400 = 22500, exactly 150 squared.
    in.mAttackerNear = d.x * d.x + d.y * d.y + d.z * d.z <= em22_unit::kNearAttacker * em22_unit::kNearAttacker;
  }
  // Node numbers from 60 up are not looked up and count as no part, -1.
  in.mPart = record->NodeNo < em22_unit::kNodeLimit ? mHit.getPartNo(record->NodeNo) : -1;
  in.mActFlag = mActFlag;
  const HitResult r = evaluateHit(in);
  // The flags here are raised and never lowered, so the results of several hits add up until other
  // code clears them.
  if (r.mH1) mbHitByte1 = 1;
  if (r.mH2) mbHitByte2 = 1;
  if (r.mRankEvent >= 0)
    if (aGame* game = aGame::get()) game->addRankEvent(in.mPlayerSlot, r.mRankEvent);
  mHitBits |= r.mBits;
  if (r.mShrink) mbShrinkReq = 1;
  // A flinch alone does not turn the damage direction; one of the other results is needed.
  const bool noted = r.mH1 || r.mH2 || (r.mBits & 1) || r.mReact;
  if (noted) setDamageDirection(record, 0);
  return r.mReact;
}

s32 uEm22::hitSeOf(u32 category) {
  // Categories are matched whole, not bit by bit, so a combination such as 1 | 2 = 3 falls to the
  // default and gives no sound.
  switch (category) {
    case 1:
    case 2: return em22_unit::kSeHitLight;
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128:
    case 0x8000:
    case 0x20000: return em22_unit::kSeHitHeavy;
    default: return -1;
  }
}

void uEm22::playHitSe(const DmgInfo* record, uPawn* hitUnit) {
  if (!record) return;
  const s32 se = hitSeOf(sParameter::getWepGroupOf(record->mAttackerKindId));
  // This sound plays at the point of impact and is tried before the sound manager is checked; the
  // system sounds below play at the enemy's position.
  if (se >= 0) playSeAt(se, record->DmgPos);
  sNoxSound* sound = sNoxSound::get();
  if (!sound) return;
  const f32 at[3] = {mPos.x, mPos.y, mPos.z};
  if (record->Attribute1 & 0x1000000) sound->playSystemSeAt(em22_unit::kSysSeKnock, at);
  // Independent of the test above, so a hit carrying both bits plays both sounds.
  if (record->Attribute1 & 0x8000) sound->playSystemSeAt(em22_unit::kSysSeHeavy, at);
}

u32 uEm22::writeNet(u8* out, u32 size) { return mpNet ? mpNet->write(out, size) : 0; }

bool uEm22::readNet(const u8* data, u32 size) {
  return mpNet && mpNet->read(data, size);
}
