// The common humanoid enemy: class record, construction, resource and action
// rows, the damage-stock window, idle voices and the latch.
#include "game/enemy/humanoid/uEm10.h"

#include <bit>
#include <cmath>

#include "core/math/ZeCrc.h"
#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/enemy/em10/cEm10Action.h"
#include "game/enemy/humanoid/uEm10Motions.h"
#include "game/enemy/intel/uEmIntel10.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/resource/rAdhesion.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rJointEx.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/adjust/cNeck.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "render/chain/rChain.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/collision/sNoxCollision.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uLaserSight.h"
#include "geometry/ZeGeomRecords.h"
#include "render/model/uModel.h"
#include "render/resource/rModel.h"
#include "render/resource/rModelMontage.h"
#include "render/resource/rShape.h"
#include "render/resource/rShapeWeight.h"
#include "render/cloth/rCloth.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Builds and steps the common humanoid enemy and holds the motion tables its units share. init
// loads resources, then fixes montage, weapon, neck, action table and first action in an order
// where later steps rely on earlier ones. In a frame, frameBegin ages the damage stock, update
// raises model flags ahead of uEnemy's own update, and afterAction handles voices, the fall plane,
// the laser sight and weapon readiness once the action has run. Several enemy kinds run through
// this code, so the kind word selects montage, voice set, neck binding and motion list. The
// manager slot spreads idle voices and laser rays over the enemies.
ZE_DTI_DEFINE(uEm10, uEnemy, 0, uEm10::kKindId)

namespace em10_unit {
constexpr s16 kLife = 1500;
constexpr f32 kSlopeLimit = 0.5235988f;  // 30 degrees
constexpr s32 kIdleVoice[7] = {301, 302, 305, 306, 308, 309, 311};
constexpr s32 kSearchVoice = 300;
constexpr s32 kVoiceSetStep = 50;
// Staggers the first idle voice: slots 0, 1, 2 and 3 start at 15, 20, 25 and 15. The unsigned cast
// keeps the remainder from going negative, so slot -1 gives 26.
f32 idleStart(s32 slot) { return 15.0f + f32(u32(5 * slot) % 15u); }
// Each row pairs a weight with a montage number, grouped by weight and not by number. Montages 25
// to 28 do not occur here, and bindsNeck leaves out the same four numbers.
constexpr cSub::WeightedRow kMontageRows[] = {
    {1.0f, 0},   {1.0f, 1},   {1.0f, 2},   {1.0f, 3},   {1.0f, 4},   {1.0f, 5},   {1.0f, 6},   {1.0f, 17},
    {1.0f, 18},  {1.0f, 19},  {1.0f, 23},  {1.0f, 32},  {1.0f, 33},  {1.0f, 36},  {1.0f, 41},  {2.7f, 7},
    {2.7f, 8},   {2.7f, 9},   {2.7f, 11},  {2.7f, 21},  {2.2f, 10},  {2.2f, 20},  {2.2f, 22},  {2.2f, 24},
    {1.9f, 12},  {1.9f, 13},  {1.9f, 15},  {1.9f, 30},  {1.9f, 31},  {1.9f, 35},  {1.9f, 37},  {1.9f, 42},
    {2.4f, 14},  {2.4f, 16},  {2.4f, 29},  {2.4f, 34},  {2.4f, 40},  {3.0f, 38},  {3.0f, 47},  {4.0f, 39},
    {4.0f, 50},  {2.5f, 48},  {3.5f, 49},  {3.75f, 43}, {3.75f, 44}, {3.75f, 45}, {3.75f, 46}, {0.0f, -1},
};
// Voice sets by exact kind word: the mask of the slot (0: always set 0).
struct VoiceRow {
  u32 mKind;
  u32 mMask;
};
constexpr VoiceRow kVoiceRows[] = {
    {0x03001d00, 3}, {0x03001100, 1}, {0x03001e00, 1}, {0x03001200, 3}, {0x03001300, 0},
    {0x03001400, 3}, {0x03002100, 0}, {0x03002300, 0}, {0x03002400, 0}, {0x03009200, 0},
};
constexpr u32 kEm12 = 0x03001200, kEm13 = 0x03001300, kEm14 = 0x03001400, kEm23 = 0x03002300;
constexpr u32 kNoWeaponKey = 0x70100;
// The neck look: joints of the chain and the eyes, and the eye limits.
constexpr s32 kNeckJoints[6] = {1, 2, 3, 4, 56, 57};
// In radians: 25 degrees of pitch and 35 degrees of yaw.
constexpr f32 kEyeLimitPitch = 0.4363323f, kEyeLimitYaw = 0.6108652f;
constexpr u32 kPushOutNodeAttr = 7;
constexpr s32 kWepTypePushOutKind = 6;
constexpr u32 kPushOutNodeKindOption = 49;
constexpr s32 kJointQualityLow = 0;  // the "Joint" display setting's "LOW"
constexpr s32 kMotionVoiceFirst = 300;
// The laser sight while firing: its colour, the ray's length and how often
// (one frame in ten, spread over the enemies by their manager slot) the ray
// is cast; the muzzle is the weapon's joint 100.
constexpr f32 kLaserColour[4] = {0.0f, 0.565f, 0.0f, 0.229f};
constexpr u32 kLaserPeriod = 10;
constexpr s32 kMuzzleJoint = 100;
constexpr u32 kStageKind = 2, kStageMask = 0x3fffff00;
// The hit-set switch an action asks for: node 22 with its hit parameter.
constexpr u32 kHitSetChangeNode = 22, kHitSetChangeValue = 512;
constexpr s32 kHitSetChangeParam = 0x1002f;
// Dropping below the stage's fall plane: the light water splash 55 ahead on
// the plane, sound 9 (10 for a heavy fall); stage 407 splashes its own way.
constexpr s32 kStageOwnSplash = 407;
constexpr f32 kSplashAhead = 55.0f;
constexpr u32 kSplashEffect[4] = {0, 0, 0, 78};
constexpr u32 kSplashOwners = 0x80000;
constexpr s32 kSeSplash = 9, kSeSplashHeavy = 10;
// The stage whose enemies of the plain kinds are drawn for view 1.
constexpr s32 kStageViewOne = 100;
}  // namespace em10_unit

uEm10::uEm10() {
  mLife = mLifeMax = em10_unit::kLife;
  setScrAdjParam(1, 50.0f, 5.0f, 0.0f);
  mScrAdj.setup(40.0f, 100.0f, {0, 0, 0}, cScrAdj::kDefaultFilter);
  mScrAdj.mSlopeAngleU = em10_unit::kSlopeLimit;
  mScrAdj.mSlopeAngleD = 0.0f;
  // One random bit decides, so about half of the units get the coin status.
  if (ZeRandom::next() & 1) mEmStatus |= kStatusCoin;
  // Drawn once: the actions' fixed random source (a placed enemy's is then
  // its placement's).
  mUnitSeed = ZeRandom::next();
  // Provisional, as the timer depends on the slot: setManagerSlot starts it again when the slot is
  // assigned.
  mIdleVoiceTimer = em10_unit::idleStart(mManagerSlot);
  mpWeaponRecord = getWeaponRecords();
  mbCalcScalesDamage = 1;  // calcDamage scales by the attacker itself
  mpNetSync = std::make_unique<cNetEm10>();
  // The base receives a bare pointer while mpNetSync keeps ownership, so the record must not be
  // replaced without attaching the new one.
  attachNetRecord(mpNetSync.get());
}

// The destroy hook once more, while the unit is still a uEm10: an enemy
// deleted without it still ends its running action and lets go of what it
// carries (the hook is safe to run twice).
uEm10::~uEm10() { destroy(); }

u32 uEm10::placementSeed(s32 list, s32 no) {
  // The engine's hash of the two numbers: neighbouring placements differ in
  // every bit the actions test.
  const s32 key[2] = {list, no};
  // Two s32 values leave no padding in the key, so the hash covers nothing but the two numbers,
  // and the same placement gives the same seed in each run.
  return ZeCrc::hashBytes(key, sizeof key);
}

void uEm10::registerProperties(ZePropertyList* list) {
  uEnemy::registerProperties(list);
  list->addMember(this, "mWepNum", ZeProperty::kS32, &mWepNum);
  list->addMember(this, "mSubBomb", ZeProperty::kU32, &mSubBomb);
  list->addMember(this, "mGoto[GOTO_PRI_DEFAULT].mbGoto", ZeProperty::kBool, &mGoto[kGotoPriDefault].mbGoto);
  list->addMember(this, "mbGotoAng", ZeProperty::kBool, &mbGotoAng);
  list->addMember(this, "mbLefty", ZeProperty::kBool, &mbLefty);
  list->addMember(this, "mMotVarNo", ZeProperty::kU32, &mMotVarNo);
  list->addMember(this, "mAreaKeepType", ZeProperty::kU32, &mAreaKeepType);
  list->addMember(this, "mAreaKeepDist", ZeProperty::kF32, &mAreaKeepDist);
  // The two markers open and close a group. A property added between them falls under "Skarn", as
  // mSkarnType does; mThinkAttr comes after the close and stays outside.
  list->addMarker(this, ZeProperty::kGroup, "Skarn");
  list->addMember(this, "mSkarnType", ZeProperty::kU32, &mSkarnType);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mThinkAttr", ZeProperty::kU32, &mThinkAttr);
}

// Slot 6 gives set 2 under mask 3 and set 0 under mask 1. A kind without a row is treated as mask
// 3. The kind word must match exactly, so a new kind does not inherit the row of a related one.
s32 uEm10::voiceSetOf(u32 kindWord, s32 slot) {
  for (const em10_unit::VoiceRow& row : em10_unit::kVoiceRows)
    if (row.mKind == kindWord) return s32(u32(slot) & row.mMask);
  return s32(u32(slot) & 3u);
}

// The remainder runs from 0 to 55 and two groups of it are folded down: 23 becomes 3, 39 becomes
// 19, 41 becomes 1 and 54 becomes 14. Numbers outside the groups, such as 46, 49 and 55, stay.
// Folding makes some montages likelier: 2 to 5 are each reached in three ways.
s32 uEm10::foldEm14Montage(u32 r) {
  const s32 n = s32(r % 56u);
  if ((n >= 22 && n <= 25) || (n >= 32 && n <= 37) || n == 39) return n - 20;
  if ((n >= 40 && n <= 45) || n == 47 || n == 48 || (n >= 50 && n <= 54)) return n - 40;
  return n;
}

s32 uEm10::pickDefaultMontage() { return cSub::pickWeighted(em10_unit::kMontageRows); }

void uEm10::pickMontage() {
  mSavedScale = mScale;
  // A montage that is already chosen is kept. The scale is saved above and written back below, so
  // a change of scale inside setMontage does not last.
  if (mMontageNo == kNoMontage) {
    const u32 kind = getKindId();
    s32 no;
    if (kind == em10_unit::kEm23) no = 0;
    else if (kind == em10_unit::kEm14) no = foldEm14Montage(ZeRandom::next());
    else if (kind == em10_unit::kEm12) no = s32(ZeRandom::next() & 15u);
    else if (kind == em10_unit::kEm13) no = s32(ZeRandom::next() & 1u);
    else no = pickDefaultMontage();
    setMontage(u32(no));
  }
  mScale = mSavedScale;
}

void uEm10::init() {
  uEnemy::init();
  // An intel set before init stays in place; the standard one is created only when there is none.
  if (!getIntel()) setIntel(uEmIntel10::create(this));
  // Saved before the resources and the montage are set, and written back twice below: before the
  // weapon is taken out and again after the push-out nodes are set up.
  mSavedScale = mScale;
  loadResources(getResourceTable(), getResourceCount());
  lockView();
  s32 montage = mMontageNo;
  if (montage == kNoMontage) montage = getKindId() == em10_unit::kEm12 ? s32(ZeRandom::next() & 15u) : pickDefaultMontage();
  setMontage(u32(montage));
  mScale = mSavedScale;
  if (mWepId != em10_unit::kNoWeaponKey) takeOutWeapon(mWepId, mWepNum, true, 0, mbLefty ? 1 : 0);
  // Needs the final montage number, since that number decides whether the neck joints are bound.
  if (mpNeck) setUpNeck(montage);
  const u32 kind = getKindId();
  // The test for an existing sight keeps a second init from creating another one.
  if ((kind == kKindEm14 || kind == kKindEm23) && !mpLaserSight.get()) mpLaserSight = uLaserSight::create();
  buildActionTable(getActionTable(), getActionCount());
  setMotionVariation(0);
  // The low four bits of the montage number: montage 38 gives variation 6. settle goes back to
  // this number after a reaction has played another.
  mMotVarNo = u32(montage) & 15u;
  mVoiceSet = voiceSetOf(getKindId(), mManagerSlot);
  setUpPushOutNodes();
  mScale = mSavedScale;
  // Must follow buildActionTable, since the request names a row of that table.
  requestAction(0, 0, nullptr, -1, 0);
  if (mBreakRegionBit & 1) attachHeadStump();
  // Comes last because it can drop or reset the weapon taken out above; run earlier, it would find
  // no weapon and the enemy would end up armed.
  applySavedState();
}

bool uEm10::locksView(u32 kindWord) {
  return kindWord == kKindId || kindWord == kKindEm12 || kindWord == kKindEm14;
}

void uEm10::lockView() {
  using namespace em10_unit;
  if (!locksView(getKindId())) return;
  mbViewLock = 1;
  const sNoxCamera* cameras = sNoxCamera::get();
  const sNoxEffect* effects = sNoxEffect::get();
  const cNoxMainState* main = cNoxMainState::get();
  // One of the four conditions is enough: several active views, the view option, stage 100 or low
  // joint quality. A missing manager counts as its condition not being met.
  if ((cameras && cameras->countActiveViews() > 1) || (effects && effects->mViewOption == sNoxEffect::kViewOptionOne) ||
      sItem::getStageNo() == kStageViewOne || (main && main->mJointQuality == kJointQualityLow))
    setViewNoOnce(1);
}

// Every push-out node on with the enemy's attribute; under the enemies'
// push-out option a weapon in state 6 makes node 0 kind 49 with its second
// word clear.
void uEm10::setUpPushOutNodes() {
  using namespace em10_unit;
  mObjAdj.enableAll();
  for (u32 i = 0; i < mObjAdj.getUseNum(); ++i)
    if (cObjAdj::Node* node = mObjAdj.getNode(i)) node->mAttr1 = kPushOutNodeAttr;
  const sEnemy* enemies = sEnemy::get();
  if (!enemies || !enemies->mbPushOutKindOption || mWepType != kWepTypePushOutKind) return;
  if (cObjAdj::Node* node = mObjAdj.getNode(0)) {
    // Written after the loop, which gave node 0 the value 7 like the others; in the other order
    // the loop would overwrite this kind.
    node->mAttr1 = kPushOutNodeKindOption;
    node->mAttr2 = 0;
  }
}

// For kinds other than 14 the gaps matter: montages 25 to 28, those from 49 up and negative
// numbers leave the neck unbound.
bool uEm10::bindsNeck(u32 kindWord, s32 montage) {
  return kindWord == kKindEm14 || (montage >= 0 && montage <= 24) || (montage >= 29 && montage <= 48);
}

void uEm10::setUpNeck(s32 montage) {
  using namespace em10_unit;
  if (bindsNeck(getKindId(), montage))
    mpNeck->setup(this, kNeckJoints[0], kNeckJoints[1], kNeckJoints[2], kNeckJoints[3], kNeckJoints[4], kNeckJoints[5]);
  // Applies to an unbound neck as well: the look type, the eye limits and the move flag do not
  // depend on the montage. The caller has checked that mpNeck exists.
  mpNeck->setActionType(cNeck::kLook);
  mpNeck->mEyeLimitUp = mpNeck->mEyeLimitBottom = ZeVector3(kEyeLimitPitch, kEyeLimitYaw, 0.0f);
  mpNeck->mbMove = true;
}

void uEm10::applySavedState() {
  // Dropped takes precedence over reset when both bits are set. The weapon is detached from its
  // parent before releaseWeapon, as mpWeapon is what leads to it here.
  if (mFlag3 & kPlaceWeaponDropped) {
    if (uPawn* weapon = mpWeapon.get()) weapon->setParent(nullptr, -1);
    releaseWeapon();
  } else if (mFlag3 & kPlaceWeaponReset) {
    resetWeaponState();
  }
  // Independent of the two weapon bits. It has to run after init has passed mWepNum to
  // takeOutWeapon.
  if (mFlag3 & kPlaceSkarnOut) mWepNum = 0;
}

void uEm10::setManagerSlot(s32 slot) {
  mManagerSlot = slot;
  mIdleVoiceTimer = em10_unit::idleStart(slot);
}

const uWork::ResourceRow* uEm10::getResourceTable() {
  // Rows are found by position, so a row with a null path still holds its place. The array size is
  // fixed by kResourceNum: a row too many fails to compile, a row too few leaves a zeroed one at
  // the end.
  static const ResourceRow kRows[kResourceNum] = {
      {"pawn\\em\\em10\\model\\em1000_low", &rModel::DTI},
      {"pawn\\em\\em10\\model\\em1000", &rModel::DTI},
      {"pawn\\em\\em10\\model\\em1000", &rModelMontage::DTI},
      {"pawn\\em\\em10\\soft\\em10", &rHit::DTI},
      {"pawn\\em\\em10\\soft\\em10", &rObjAdj::DTI},
      {"sound\\se\\em\\se_em10", &rSoundRequest::DTI},
      {"pawn\\em\\em10\\motion\\em10_g00", &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g01", &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g02", &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g03", &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g04", &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g05", &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g06", &rMotionList::DTI},
      {nullptr, &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g08", &rMotionList::DTI},
      {"pawn\\em\\em10\\motion\\em10_g09", &rMotionList::DTI},
      {"pawn\\em\\em10\\model\\em1000", &rShape::DTI},
      {"pawn\\em\\em10\\model\\em1000", &rShapeWeight::DTI},
      {nullptr, &rChain::DTI},
      {nullptr, &rCloth::DTI},
      {nullptr, &rCloth::DTI},
      {"pawn\\em\\em10\\model\\em10", &rJointEx::DTI},
      {"sound\\se\\em\\se_em10", &rSoundMotionSe::DTI},
      {"sound\\se\\em\\se_em10_sandal", &rSoundAttributeSe::DTI},
      {"effect\\adh\\em\\em10", &rAdhesion::DTI},
      {"effect\\cef\\em\\em10", &rCommonEffect::DTI},
      {nullptr, &rChainCol::DTI},
  };
  return kRows;
}

const uPawn::ActionRow* uEm10::getActionTable() { return em10::getActionRows(); }

u32 uEm10::getActionCount() { return em10::kActionNum; }

void uEm10::frameBegin() {
  uEnemy::frameBegin();
  mDamageStockTimer += getDeltaTime();
  // The stock is dropped when the window runs out, whether or not a hit came late in it. The timer
  // goes back to zero and the overshoot is not carried into the next window.
  if (mDamageStockTimer >= kStockWindow) {
    mDamageStockTimer = 0.0f;
    mDamageStock = 0;
  }
}

void uEm10::update() {
  // These flags are raised again on each update and ahead of uEnemy::update, so the base sees them
  // even if something cleared them in between. Nothing here lowers them.
  if (mThinkAttr & kThinkInert) {
    mIsFly = true;
    mModelFlag |= kModelFlagInert;
    mObjAdj.mbSleep = true;
  }
  if (mpHeadStump.get()) mModelFlag |= kModelFlagHeadless;
  uEnemy::update();
}

bool uEm10::isIdleForVoice() const {
  constexpr u32 kBusyFlags = 0x1u | 0x4u | 0x8u | 0x10u | 0x400u;
  return mLife >= 1 && mActionNo >= 0 && mActionNo <= 6 && !(mActFlag & kBusyFlags);
}

void uEm10::afterAction() {
  using namespace em10_unit;
  // The request is used up here, before the base's afterAction, so one request switches the node
  // once.
  if (mbHitSetChangeReq == 1) {
    mHit.enableAttackNode(kHitSetChangeNode, true, kHitSetChangeValue, kHitSetChangeParam);
    mbHitSetChangeReq = 0;
  }
  uEnemy::afterAction();
  if (mSkarnType == 2 && getSkarnHead() && mpNeck) mpNeck->setActionType(cNeck::kFollowMotion);
  playMotionVoices();
  checkFallPlane();
  s32 voice = 0;
  uEmIntel10* intel = getIntel() ? getIntel()->castTo<uEmIntel10>() : nullptr;
  // An intel of another class casts to null and counts as not busy, so such an enemy can still
  // speak.
  const bool busy = intel && intel->isBusy(this);
  // updateIdleVoice stands last because it counts the timer down: while the enemy is busy or not
  // idle, the timer stands still. Its number includes the voice set's offset, which is taken off
  // again for playVoice: in set 2, voice 305 is reported as 405 and played as 305.
  if (!busy && isIdleForVoice() && updateIdleVoice(getDeltaTime(), &voice))
    playVoice(voice - kVoiceSetStep * mVoiceSet);
  updateLaserSight();
  updateWeaponReady();
  // Raised after updateLaserSight, which compares this count with the slot.
  ++mFrameCounter;
}

bool uEm10::checkFallPlane() {
  using namespace em10_unit;
  const aStageBase* stage = aStageBase::getCurrent();
  // The latch limits the splash to one per unit, as nothing in this function clears it again.
  if (mbFallPlaneSplash || !stage || !stage->mbFallPlane || stage->getStageNo() == kStageOwnSplash)
    return false;
  const f32 plane = stage->mFallPlaneHeight;
  if (!(mPos.y < plane)) return false;
  mbFallPlaneSplash = 1;
  const f32 yaw = getAngleY();
  // The yaw turns into a direction on the ground: at 0 the splash lies 55 along z, at a quarter
  // turn 55 along x.
  const ZeVector3 at = mPos + ZeVector3(std::sin(yaw), 0, std::cos(yaw)) * kSplashAhead;
  sWork::playSplash(at, plane, kSplashEffect, kSplashOwners, mbFallEffect ? kSeSplashHeavy : kSeSplash);
  return true;
}

u32 uEm10::collectMotionVoices(s32* out, u32 max) const {
  // A head stump silences motion voices, and so does a motion standing at speed 0.
  if (mpHeadStump.get() || mMotion[0].mSpeed == 0.0f) return 0;
  const uModel::Motion& layer = mMotion[0];
  u32 n = 0;
  // Picks the bits that are set now and were not set before, so a held bit speaks once. With 0110
  // now and 0010 before, 0100 remains, which is bit 2. The loop step clears the lowest set bit.
  for (u32 raised = layer.mSequence[0] & ~layer.mPrevSequence[0]; raised && n < max; raised &= raised - 1) {
    const u32 bit = u32(std::countr_zero(raised));
    const s32 number = s32(getMotionEventNumber(layer, bit));
    // Lower event numbers are skipped and take no space in the output.
    if (number >= em10_unit::kMotionVoiceFirst) out[n++] = number;
  }
  return n;
}

void uEm10::playMotionVoices() {
  // Room for one voice per bit of a 32-bit word, so no raised event is lost for lack of space.
  s32 voices[32];
  const u32 n = collectMotionVoices(voices, 32);
  for (u32 i = 0; i < n; ++i) playVoice(voices[i]);
}

bool uEm10::isLaserFrame() const {
  // Slot 13 casts when the frame counter is 3, 13, 23 and so on, while slot 14 comes one frame
  // later.
  return u32(mManagerSlot) % em10_unit::kLaserPeriod == mFrameCounter % em10_unit::kLaserPeriod;
}

void uEm10::updateLaserSight() {
  using namespace em10_unit;
  uLaserSight* laser = mpLaserSight.get();
  uPawn* weapon = mpWeapon.get();
  if (!laser || !mbFiring || !weapon) return;
  // The colour is written on each firing frame, the ray below only on this enemy's turn.
  for (ZeVector4& c : laser->mColour) c = ZeVector4(kLaserColour[0], kLaserColour[1], kLaserColour[2], kLaserColour[3]);
  if (!isLaserFrame()) return;
  // Set to the full length first, so a ray that hits nothing, or cannot be cast, leaves the whole
  // distance clear.
  mFireClearDist = kFireClearDist;
  // The fourth row of the joint matrix serves as the muzzle's position and the third as the firing
  // direction.
  const ZeMatrix& muzzle = weapon->getJointMatrix(kMuzzleJoint);
  const ZeVector3 from(muzzle.m[3].x, muzzle.m[3].y, muzzle.m[3].z);
  ZeVector3 dir(muzzle.m[2].x, muzzle.m[2].y, muzzle.m[2].z);
  const f32 length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
  sNoxCollision* stage = sNoxCollision::get();
  // Written as a negated comparison so that a zero length and a NaN both leave before the
  // division.
  if (!stage || !(length > 0.0f)) return;
  // Dividing by the length takes the joint's scale out, so the ray has the same reach for an
  // enlarged enemy.
  dir = dir * (kFireClearDist / length);
  ZeVector3 hitPos;
  ZePlane plane;
  sNoxCollision::HitPolygon polygon;
  if (!stage->checkLine(ZeSegment(from, from + dir), &hitPos, &plane, &polygon, kStageKind, kStageMask, 0)) return;
  const ZeVector3 d = hitPos - from;
  // Holds until this enemy's next laser frame, ten counts later, so the clear distance can lag
  // behind the scene.
  mFireClearDist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

s32 uEm10::pickIdleVoice(u32 random) const {
  if (mActionNo == 1 || mActionNo == 3) return em10_unit::kSearchVoice;
  // The slot shifts the choice, so enemies sharing a random number can speak differently: random
  // 10 in slot 3 gives 13, remainder 6, voice 311.
  return em10_unit::kIdleVoice[(random + u32(mManagerSlot)) % 7u];
}

bool uEm10::updateIdleVoice(f32 step, s32* voice) {
  mIdleVoiceTimer -= step;
  if (mIdleVoiceTimer > 0.0f) return false;
  const u32 random = mActRandom;
  // The timer is not reset here. It stays run out, and later calls try again until the random
  // number is a multiple of five.
  if (random % 5u != 0) return false;
  // The next wait lies between 7.5 and 13.5 in whole steps: random 40 gives 5 after the shift, so
  // 12.5. It is set before the life test, so a dead enemy's timer starts again too.
  mIdleVoiceTimer = f32((random >> 3) % 7u) + 7.5f;
  if (mLife <= 0) return false;
  if (voice) *voice = pickIdleVoice(random) + em10_unit::kVoiceSetStep * mVoiceSet;
  return true;
}

bool uEm10::stepLatch() {
  // A count of 2 returns false twice and true on the third call, which also clears the value.
  // Further calls keep returning true until a new count is set.
  if (mLatchCount > 0) {
    --mLatchCount;
    return false;
  }
  mLatchValue = 0;
  mLatchCount = 0;
  return true;
}

// ---- What the actions call.

// The key is the table's row and the weapon type its column.
void uEm10::playBaseMotion(s32 n, s32 b) { playMotionVariationKey(n, mWepType, s32(mMotVarNo), b); }

void uEm10::playMotEntry(s32 entry, s32 variation, s32 b) { playMotionVariationKey(entry, mWepType, variation, b); }

void uEm10::setMotionVariation(s32 n) {
  mMotVar.setVariation(n);
  const u32 kind = getKindId();
  const s32 list = kind == kKindEm1d || kind == kKindEm1e ? em10_motion::kNeckKindList : em10_motion::kBaseList;
  // The tables are static and last for the whole run, so units can share them without owning them.
  mMotVar.setRecordTable(em10_motion::recordTable(list));
  mMotVar.setEntryArea(em10_motion::entryArea(list));
}

// The settled body picks its motions by its own variation number again (a
// reaction may have played another's); the inert enemy keeps its state.
void uEm10::settle() {
  if (!(mThinkAttr & kThinkInert)) mMotVar.setVariation(s32(mMotVarNo));
}

s32 uEm10::canPromptBySerial(cUnit* player, s32, s32 enemySerial) {
  const sEnemy* enemies = sEnemy::get();
  // Serials of zero or below stand for no enemy. An unknown serial or an enemy of another class
  // also ends in 0, without canPrompt being called.
  uEnemy* enemy = enemies && enemySerial > 0 ? enemies->findBySerial(u32(enemySerial)) : nullptr;
  uEm10* em10 = enemy ? enemy->castTo<uEm10>() : nullptr;
  return em10 && canPrompt(player, em10) ? 1 : 0;
}

// ---- The motion variation tables.

namespace em10_motion {

namespace {

// Row r's list: its one motion, then the end item. Every column of row r
// reads entry r, and every variation number the one item.
struct MotionTables {
  cMotVarManager::Item mItems[kRowNum][2];
  cMotVarManager::Entry mEntries[kRowNum];
  cMotVarManager::Record mRecords[kRowNum];
  cMotVarManager::RecordTable mRecordTable;
  cMotVarManager::EntryArea mEntryArea;
};

void fillEm10MotionTables(MotionTables* t, s32 list) {
  constexpr u32 kWholeBodyFamily = 0, kLayerFamily = 1;
  for (u32 r = 0; r < kRowNum; ++r) {
    // A key that loops goes into the whole-body family, the others into the layer family.
    const u32 family = keyLoops(s32(r)) ? kWholeBodyFamily : kLayerFamily;
    t->mItems[r][0] = {{motionOfKey(s32(r), list), -1, -1, -1}, family, kBaseBlend, 0.0f, 1.0f, {0, 0}};
    t->mItems[r][1] = {{-1, -1, -1, -1}, 0, 0.0f, 0.0f, 0.0f, {0, 0}};
    // The entry points into this same struct, so the tables are filled in place; a copy would
    // still point at the items of the original.
    t->mEntries[r] = {r, t->mItems[r]};
    t->mRecords[r].mHeader = r;
    // Written to each column, so the weapon type does not change which motion a key plays.
    for (s32& column : t->mRecords[r].mEntry) column = s32(r);
  }
  t->mRecordTable = {kRowNum, t->mRecords};
  t->mEntryArea = {kRowNum, t->mEntries};
}

// Filled once, on first use; read only after. Any list but the neck kinds'
// is the base list's.
const MotionTables& em10MotionTables(s32 list) {
  static MotionTables tables[2];
  // The comma expression fills both tables while this static is initialised. The language runs
  // that once, even with several threads calling, and later callers find the tables complete.
  static const bool filled =
      (fillEm10MotionTables(&tables[0], kBaseList), fillEm10MotionTables(&tables[1], kNeckKindList), true);
  (void)filled;
  return tables[list == kNeckKindList ? 1 : 0];
}

}  // namespace

const cMotVarManager::RecordTable* recordTable(s32 list) { return &em10MotionTables(list).mRecordTable; }

const cMotVarManager::EntryArea* entryArea(s32 list) { return &em10MotionTables(list).mEntryArea; }

}  // namespace em10_motion
