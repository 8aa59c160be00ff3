// The 0b parasite unit: class record, construction, resource and action rows,
// set-up, the scale rule, the hit hooks, the spawn from a host and the co-op
// record link.
#include "game/enemy/humanoid/em0b/uEm0b.h"

#include <cmath>

#include "core/ZeError.h"
#include "game/enemy/humanoid/em0b/cEm0bAction.h"
#include "game/enemy/intel/uEmIntel0b.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/view/sound/sNoxSound.h"
#include "game/net/cNetEm0b.h"
#include "game/pawn/hit/DmgInfo.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Builds the parasite unit and turns incoming hits into the points, flags and sounds that its
// actions work from. The constructor sets tables and limits that need no resources; init() then
// loads the resources, builds the action rows, scales the unit and requests its first action. For
// a hit, onDamage() adjusts the points and reports back through the attack block, onHit() records
// what kind of hit it was, and playHitSe() chooses the sound. spawnFromHost() creates a new unit
// in the place of a host enemy and tries to enter it under the work id after the host's.
ZE_DTI_DEFINE(uEm0b, uEnemy, 0, uEm0b::kKindId)

namespace em0b_unit {
constexpr u32 kMotionLayers = 4;
constexpr f32 kBlendRetention = 0.2f;
constexpr s32 kTargetJoints[2] = {15, 16};
constexpr f32 kPushRadius = 40.0f, kPushHeight = 100.0f;
constexpr u32 kPushMask = 0x3fffff00;
constexpr f32 kSlope = 0.5235988f, kSlopeRaise = 25.0f;
constexpr s32 kPartMap[2] = {0, 1};
constexpr cHit::RatioEntry kPartRatioRows[2] = {{0, 1.0f}, {1, 1.0f}};
constexpr cHit::RatioTable kPartRatios = {2, kPartRatioRows};
// The unit keeps a pointer to this table, so it has to outlive every 0b; at namespace scope it
// does.
constexpr f32 kFlinchRates[2] = {1.0f, 1.0f};
constexpr s32 kHitParamGroup = 2;
// Hit attribute bits the hooks read.
constexpr u32 kA1Blow = 0x100000c0, kA1Burst = 0x200;
constexpr u32 kA2Knock = 0x1000000, kA2Blow = 0x4000000, kA2Heavy = 0x8000, kA2Freeze = 0x8000000,
              kA2Shock = 0x2000000;
constexpr s32 kHeavyFactor = 6;
constexpr s32 kResultShock = 2, kResultHeavy = 1;
constexpr s32 kSysSeKnock = 501, kSysSeHeavy = 503;
constexpr s32 kSeHitLight = 251, kSeHitHeavy = 260;
constexpr u32 kCategoryEnemy = 0xfffffff;
constexpr s32 kPlayerAttacks[4] = {20, 36, 51, 66};
constexpr u32 kSpawnLine = 10;
constexpr f32 kFiniteLimit = 1e8f;
constexpr u32 kKindByteEnemy = 0x03;

// The attacking class's weapon category. Enemies give 0xfffffff, other
// classes 0; weapon classes would give their parameter record's category
// bit, which the item parameters do not carry yet, so they give 0 too.
u32 weaponCategoryOf(u32 kindId) {
  // The class kind is the top byte of the id: 0x03001200 gives 3, an enemy.
  const u32 kind = kindId >> 24;
  return kind == kKindByteEnemy ? kCategoryEnemy : 0;
}

bool isFiniteWithin(const ZeVector3& v) {
  auto ok = [](f32 x) { return x > -kFiniteLimit && x < kFiniteLimit; };
  return ok(v.x) && ok(v.y) && ok(v.z);
}
}  // namespace em0b_unit

uEm0b::uEm0b() {
  using namespace em0b_unit;
  mLife = mLifeMax = kLife;
  // Hidden until init() knows how the unit appears.
  setDrawEnable(false);
  mSex = 0;  // the character type byte
  setMotionLayerNum(kMotionLayers);
  mBlendMixRate = mBlendDirRate = kBlendRetention;
  mTargetJointNo[0] = kTargetJoints[0];
  mTargetJointNo[1] = kTargetJoints[1];
  mScrAdj.setup(kPushRadius, kPushHeight, {0, 0, 0}, kPushMask);
  mScrAdj.mSlopeAngleU = kSlope;
  mScrAdj.mSlopeRaiseU = 0.0f;
  mScrAdj.mSlopeAngleD = kSlope;
  mScrAdj.mSlopeRaiseD = kSlopeRaise;
  setScrAdjParam(1, 50.0f, 5.0f, 0.0f);
  mHit.setPartTable(kPartMap, 2);
  mHit.setPartRatioTable(&kPartRatios);
  // Stored as a bare pointer; the unit does not own the table.
  mpDmgRateTable = kFlinchRates;
  mAtkGroup = kHitParamGroup;
  mpNet.reset(new cNetEm0b);  // the object heap answers null when it is full
  attachNetRecord(mpNet.get());
}

uEm0b::~uEm0b() = default;

const uWork::ResourceRow* uEm0b::getResourceTable() {
  // Several rows share a path and differ only in the resource type, so the path alone does not
  // identify a row.
  static const ResourceRow kRows[kResourceNum] = {
      {"pawn\\em\\em0b\\model\\em0b00", &rModel::DTI},
      {"pawn\\em\\em0b\\motion\\em0b", &rMotionList::DTI},
      {"pawn\\em\\em0b\\model\\Em0b", &rJointEx::DTI},
      {"pawn\\em\\em0b\\soft\\em0b", &rHit::DTI},
      {"pawn\\em\\em0b\\soft\\em0b", &rObjAdj::DTI},
      {"sound\\se\\em\\se_em0b", &rSoundRequest::DTI},
      {"sound\\se\\em\\se_em0b", &rSoundMotionSe::DTI},
      {"sound\\se\\em\\se_em0b", &rSoundAttributeSe::DTI},
      {"effect\\adh\\em\\em0b", &rAdhesion::DTI},
      {"effect\\cef\\em\\em0b", &rCommonEffect::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uEm0b::getActionTable() { return em0b::getActionRows(); }

void uEm0b::init() {
  uEnemy::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // An intel set before init() is kept; the default one is created only when there is none.
  if (!getIntel()) setIntel(uEmIntel0b::create(this));
  applyScale(kScale);
  // The hit and push-out nodes are scaled to match the model. afterAction() later changes the
  // model scale alone, so these keep kScale during a latch.
  mHit.scaleNodes(kScale);
  mObjAdj.scaleNodes(kScale);
  setDrawEnable(false);
  // Type 0 is visible and waits at once. Every other type stays hidden and begins with the appear
  // action.
  if (mAppearType == 0) {
    setDrawEnable(true);
    requestAction(kActWait, 1, nullptr, -1, 0);
  } else {
    requestAction(kActAppear, 1, nullptr, -1, 0);
  }
}

void uEm0b::destroy() {
  uEnemy::destroy();
  clearActions();
  // From here on writeNet() gives 0 and readNet() gives false.
  mpNet.reset();
}

void uEm0b::applyScale(f32 scale) { mScale = {scale, scale, scale}; }

void uEm0b::afterAction() {
  uEnemy::afterAction();
  // A dying unit keeps the scale it has, so a scale set by its death action is not overwritten
  // here.
  if (mStateFlag & kStateDying) return;
  // While latched onto a player the model has scale 1 instead of kScale. This is a range test, so
  // the latch actions must stay consecutive in the enum.
  const bool latched = mActionNo >= kActCatchHitFront && mActionNo <= kActCatchLoopBack;
  applyScale(latched ? 1.0f : kScale);
}

void uEm0b::adjustDamage(s32& damage, u32 attribute1, u32 attribute2, s32* result) {
  using namespace em0b_unit;
  // Burst and shock are tested before heavy: a hit with both shock and heavy reports 2 and keeps
  // its points. Heavy alone turns 10 points into 60 and reports 1; any other hit leaves the result
  // word untouched.
  if ((attribute1 & kA1Burst) || (attribute2 & kA2Shock)) {
    *result = kResultShock;
  } else if (attribute2 & kA2Heavy) {
    damage *= kHeavyFactor;
    *result = kResultHeavy;
  }
}

// Only a hit from an attack node with its attack block is adjusted; the
// block's result word tells the attacker what the hit did.
void uEm0b::onDamage(s32& points, cHitTree::Node* damageNode, cUnit* attackingUnit) {
  // Each link may be missing, and a null is passed down the chain so that one test at the end
  // covers them all.
  const cDmgParam* dmg = damageNode ? damageNode->getDmgParam() : nullptr;
  cHitTree::Node* attackNode = dmg ? dmg->mpHitNode : nullptr;
  cAtkParam* attack = attackNode ? attackNode->getAtkParam() : nullptr;
  if (!attack) return;
  adjustDamage(points, attack->mHitParam.Attribute1, attack->mHitParam.Attribute2, &attack->mResult);
}

s32 uEm0b::selectHitSe(u32 category, bool byPlayer, s32 attackNo) {
  return selectHitSe(category, byPlayer, attackNo, em0b_unit::kPlayerAttacks);
}

s32 uEm0b::selectHitSe(u32 category, bool byPlayer, s32 attackNo, const s32 (&playerAttacks)[4]) {
  using namespace em0b_unit;
  // Whole values are compared, not bits, so a category with several bits set, such as the enemies'
  // 0xfffffff, matches no case.
  switch (category) {
    case 1:
    case 2: return kSeHitLight;
    case 4:
    case 8:
    case 16:
    case 32:
    case 64:
    case 128:
    case 0x8000:
    case 0x20000: return kSeHitHeavy;
    default: break;
  }
  // -1 means no sound. Past this point only the four listed attacks of a player are heard:
  // category 0 with attack 36 gives 251.
  if (!byPlayer) return -1;
  for (s32 n : playerAttacks)
    if (n == attackNo) return kSeHitLight;
  return -1;
}

void uEm0b::playHitSe(const DmgInfo* record, uPawn* hitUnit) {
  if (!record) return;
  const u32 category = em0b_unit::weaponCategoryOf(record->mAttackerKindId);
  uCoord* root = cHit::getAttackerRoot(record);
  const bool byPlayer = root && root->castTo<uPlayer>();
  // The attack number is the low 16 bits of the id: 0x00020024 gives 36. The unsigned cast keeps
  // the mask well defined for a negative id.
  const s32 se = selectHitSe(category, byPlayer, s32(u32(record->mHitParamId) & 0xffffu));
  if (se >= 0) playSeAt(se, record->DmgPos);
}

// Each hit records its own kind: the flags of the hit before are cleared first.
bool uEm0b::onHit(DmgInfo* record) {
  using namespace em0b_unit;
  mbDmgBlow = mbDmgFreeze = mbDmgBurst = 0;
  mDmgKind = 0;
  // The flags are already cleared here, so a call without a record also forgets the hit before.
  if (!record) return false;
  const u32 a1 = record->Attribute1, a2 = record->Attribute2;
  sNoxSound* sound = sNoxSound::get();
  // Tested apart from the chain below, so a blow can be combined with a freeze, a shock or a
  // burst.
  if (a1 & kA1Blow) mbDmgBlow = 1;
  // The first match wins, in the order knock, blow, heavy, freeze, shock, burst. A hit that is
  // both heavy and freezing is therefore recorded as a blow and does not freeze.
  if (a2 & kA2Knock) {
    mbDmgBlow = 1;
    if (sound) sound->playSystemSe(kSysSeKnock, this);
  } else if (a2 & kA2Blow) {
    mbDmgBlow = 1;
  } else if (a2 & kA2Heavy) {
    mbDmgBlow = 1;
    if (sound) sound->playSystemSe(kSysSeHeavy, this);
  } else if (a2 & kA2Freeze) {
    mbDmgFreeze = 1;
  } else if (a2 & kA2Shock) {
    // A shock sets a bit in mDmgKind and has no flag of its own.
    mDmgKind |= 1u;
  } else if (a1 & kA1Burst) {
    mbDmgBurst = 1;
  }
  setDamageDirection(record, 0);
  return false;
}

u32 uEm0b::writeNet(u8* out, u32 size) { return mpNet ? mpNet->write(out, size) : 0; }

bool uEm0b::readNet(const u8* data, u32 size) {
  return mpNet && mpNet->read(data, size);
}

f32 uEm0b::clampToRange(f32 a, f32 b, f32 c) {
  // The bounds may come in either order: 12 with bounds 10 and 0 gives 10, just as with 0 and 10.
  const f32 lo = b < c ? b : c, hi = b < c ? c : b;
  return a < lo ? lo : a > hi ? hi : a;
}

uEm0b* uEm0b::spawnFromHost(uEnemy* host) {
  using namespace em0b_unit;
  if (!host) return nullptr;
  sEnemy* enemies = sEnemy::get();
  // A unit can exist only if the manager does, so enemies needs no second test further down.
  uNoxModel* unit = enemies ? enemies->create(&uEm0b::DTI, kSpawnLine, true, 0) : nullptr;
  uEm0b* em = unit ? unit->castTo<uEm0b>() : nullptr;
  if (!em) return nullptr;
  em->setAngle(host->getAngle());
  // A host position that is not finite is not copied, and the unit keeps the one it was created
  // with.
  if (isFiniteWithin(host->mPos)) em->mPos = host->mPos;
  em->mSetGroup = host->mSetGroup;
  em->mSetNo = host->mSetNo;
  em->mSetArg = host->mSetArg;
  // Work id 0 means the host has none, and the new unit is then left without a link.
  if (host->mWorkId != 0) {
    const u32 id = host->mWorkId + 1;
    // The range is tested on the full 32-bit value before the cast to u16, so a large id cannot
    // wrap onto a valid one. A failure here only warns, and the unit is still returned, unlinked.
    if (id >= u32(enemies->getWorkIdNum()) || enemies->entryWorkId(em, u16(id), 0) == 0)
      ZeMessageSink::report(ZeMessageSink::kOutputWarning, "uEm0b: host work id %u + 1 has no entry", host->mWorkId);
  }
  return em;
}
