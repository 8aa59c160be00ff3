// The enemy base: record, construction, the frame by mode byte, the stop and
// draw rules, attack sets, links and the co-op ownership operations.
#include "game/pawn/enemy/uEnemy.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/toolkit/cAIFlockManager.h"
#include "game/ai/sAI.h"
#include "game/enemy/intel/uEmIntel.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/script/order/cFSMOrderEnemy.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/hud/uIdMap00.h"
#include "game/net/cNetEnemy.h"
#include "game/net/cNetRecordEnemy.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/light_linker/sLightLinker.h"
#include "game/view/effect/sNoxEffect.h"
#include "game/view/effect/uNoxEffect.h"
#include "render/material/cMaterialStandard.h"
#include "render/resource/rModel.h"
#include "render/resource/rTexture.h"
#include "render/trans/cTrans.h"
#include "resource/sResource.h"

// Abstract: the kinds register creatable records of their own.
ZE_DTI_DEFINE_NOINSTANCE(uEnemy, uCharacter, 1, 0)

u8 uEnemy::sCameraPushSwitch = 0;

namespace enemybase {
constexpr const char* kPageMember = "EnemyMember";
constexpr const char* kGroupWeapon = "Weapon";
constexpr const char* kGroupDamage = "Damage";
constexpr const char* kPagePartsBreak = "Parts Break";
constexpr const char* kGroupPartsLife = "Parts Life";
constexpr const char* kGroupBreakReq = "Break Region Req";
constexpr const char* kGroupBreakBit = "Break Region Bit";
// Draw-pass bit the enemy takes out of the pawn's passes.
constexpr u32 kDrawPassNotEnemy = 0x2;
constexpr u32 kLightGroup = 0x8008;
constexpr u32 kShadowCastGroup = 3;
constexpr u32 kShadowRecvGroup = 1;
// Flock report: the two distances of the parameter system's defaults.
// Every enemy's hit-set words: its attacks reach the four player slots (bits
// 0-3) and its damage shapes sit in the enemy group (bit 4), which every
// player's attacks reach.
constexpr u32 kEnemyAttackGroups = 15, kEnemyDamageGroup = 16;
constexpr f32 kFlockValue1 = 300.0f;
constexpr f32 kFlockValue2 = 150.0f;
constexpr f32 kShrinkDecRate = 0.95f;
}  // namespace enemybase

using namespace enemybase;

uEnemy::uEnemy() {
  // The character's action-sync switch: an enemy kind whose action requests
  // go to the co-op peer sets it again; the base keeps enemy requests local.
  mbActionSync = 0;
  mHitSetGroup[0] = kEnemyAttackGroups;
  mHitSetGroup[1] = kEnemyDamageGroup;
  // Without a current stage the controller link stays as the character's constructor left it.
  if (const aStageBase* stage = aStageBase::getCurrent()) setCameraCtrl(stage->getCameraCtrl());
}

uEnemy::~uEnemy() {
  // After destroy the handle is already empty and this does nothing; it matters for an enemy
  // deleted without passing through destroy.
  releaseIntel();
  // The stage that owned the camera controller is gone with its area.
  if (!aStageBase::getCurrent()) mpCameraCtrl.clear();
}

// Pages and groups nest by the order of the calls, so each begin marker needs its end. The parts
// page sits inside the member page, which is why two page ends are needed, one after the break
// groups and one after mHavok.
void uEnemy::registerProperties(ZePropertyList* list) {
  uCharacter::registerProperties(list);
  list->addMarker(this, ZeProperty::kPageBegin, kPageMember);
  list->addMarker(this, ZeProperty::kGroup, kGroupWeapon);
  list->addMember(this, "mWepId", ZeProperty::kU32, &mWepId);
  list->addMember(this, "mWepNum", ZeProperty::kS32, &mWepNum);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMember(this, "mMotFrameOld", ZeProperty::kF32, &mMotFrameOld);
  list->addMember(this, "mIsFly", ZeProperty::kBool, &mIsFly);
  list->addMember(this, "mDestDir", ZeProperty::kF32, &mDestDir);
  list->addMember(this, "mDestPos", ZeProperty::kVector3, &mDestPos);
  list->addMember(this, "mDestPlane", ZeProperty::kVector4, &mDestPlane);
  list->addArray(this, "mHate", ZeProperty::kS32, mHate);
  list->addMarker(this, ZeProperty::kGroup, kGroupDamage);
  list->addMember(this, "mIsSetDie", ZeProperty::kBool, &mIsSetDie);
  list->addMember(this, "mIsHitMuteki", ZeProperty::kBool, &mIsHitMuteki);
  list->addMember(this, "mShrinkDmg", ZeProperty::kF32, &mShrinkDmg);
  list->addMember(this, "mShrinkDecTimer", ZeProperty::kF32, &mShrinkDecTimer);
  list->addMember(this, "mShrinkDecRate", ZeProperty::kF32, &mShrinkDecRate);
  list->addArray(this, "mEmMutekiTimer", ZeProperty::kF32, mEmMutekiTimer);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kPageBegin, kPagePartsBreak);
  // All 32 parts use the same property names; only their order tells them apart.
  for (PartLife& part : mPart) {
    list->addMarker(this, ZeProperty::kGroup, kGroupPartsLife);
    list->addMember(this, "isBreak", ZeProperty::kBool, &part.isBreak);
    list->addMember(this, "Life", ZeProperty::kS32, &part.Life);
    list->addMember(this, "Life Max", ZeProperty::kS32, &part.LifeMax);
    list->addMarker(this, ZeProperty::kGroupEnd, "");
  }
  list->addMarker(this, ZeProperty::kGroup, kGroupBreakReq);
  list->addMember(this, "mBreakRegionReq", ZeProperty::kU8, &mBreakRegionReq);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kGroup, kGroupBreakBit);
  list->addMember(this, "mBreakRegionBit", ZeProperty::kU8, &mBreakRegionBit);
  list->addMarker(this, ZeProperty::kGroupEnd, "");
  list->addMarker(this, ZeProperty::kPageEnd, "");
  list->addMember(this, "mHavok", ZeProperty::kClass, &mHavok);
  list->addMarker(this, ZeProperty::kPageEnd, "");
}

// ---- Init

void uEnemy::init() {
  // The character's init goes first, and the values below are then laid over it. A respawned enemy
  // must not inherit death marks, flinch damage or invulnerability times from its last life.
  uCharacter::init();
  clearPartLives();
  mbDeadFlag = 0;
  mIsSetDie = 0;
  mIsHit = 0;
  mIsShrink = 0;
  mHitReactOk = 1;
  clearMutekiTimers();
  clearPendingMuteki();
  mHitReactTimer = 0;
  mShrinkDmg = 0;
  mShrinkDecTimer = 0;
  mKindValue = 0;
  mShrinkDecRate = kShrinkDecRate;
  mExcludeFlag[0] |= kExcludeFlockReport;
  // Reads mKindByte[2], so a kind has to set that byte before this init runs. The branch only
  // switches the adjustments off; clearing the byte later does not bring them back.
  if (noGroundAdjust()) {
    mScrAdj.mbSleep = true;
    mFootAdjust = false;
  }
  if (sLightLinker* linker = sLightLinker::get()) linker->applyStageLightGroup(this);
}

cFSMOrder* uEnemy::createFsmOrder() { return new cFSMOrderEnemy(this); }

// ---- Frame

void uEnemy::move() {
  // Where the last move left the unit: the water and ground tests compare it
  // with this frame's position.
  mPrevPos = mPos;
  // Comes before the stop test, so even a held enemy lets go of a target that has left play.
  dropDeadTarget();
  // A held enemy skips everything below: its action, its reaction timer and its flinch decay all
  // stand still, and the per-frame flags are kept.
  if (isStopped()) return;
  frameBegin();
  renewNavMarkIfPathCut();
  // Cleared ahead of the mode dispatch so that the running action can raise both again for this
  // frame; an action that wants them must do so in every move.
  mIsHitMuteki = 0;
  mNoDeath = 0;
  dispatchMode();
  update();
  // Comes after the dispatch and the update, so hit flags raised since the last move can still be
  // read by both before they are wiped.
  resetFrameState();
  const sFps* fps = sFps::get();
  // Counts down in scaled seconds: 0.5 left at time scale 1 and a step of 0.1 leaves 0.4, and at
  // scale 0.5 it leaves 0.45. Without the frame-rate system the timer does not advance.
  mHitReactTimer -= mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
  if (mHitReactTimer < 0) mHitReactTimer = 0;
  decayShrinkDamage();
}

void uEnemy::dropDeadTarget() {
  uPawn* target = mpTarget.get();
  // Only the init and active states count as in play; a target in any other state is dropped
  // although its handle still resolves.
  if (target && target->getState() != kStateInit && target->getState() != kStateActive) mpTarget.clear();
}

void uEnemy::renewNavMarkIfPathCut() {
  const u32 kind = getKindId();
  // The table is keyed by the 16-bit id in bits 8-23 and the variant in the low byte: 0x030012fe
  // is looked up as id 0x12, variant 0xfe. The top byte takes no part.
  const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo((kind >> 8) & 0xffff, kind & 0xff);
  if (row && row->mbPathCut) updateNavMark();
}

// Takes one step per move. Mode 0 runs the kind's set-up and passes to mode 1; there sub mode 0
// only advances, sub mode 1 steps the action for the first time, and from sub mode 2 on the action
// and onMainStep run together.
void uEnemy::dispatchMode() {
  switch (getMode()) {
    case 0:
      onModeInit();
      // Runs after the hook, so a mode that onModeInit sets itself is overwritten.
      setMode(1, 0);
      break;
    case 1:
      if (getSubMode() == 0) {
        setSubMode(1);
      } else if (getSubMode() == 1) {
        stepAction();
        setSubMode(2);
      } else if (getSubMode() == 2) {
        stepAction();
        onMainStep();
      }
      break;
    // Does the same work as mode 1 in sub mode 2, but isActing answers false here unless
    // mKeepActive is set.
    case 2:
      stepAction();
      onMainStep();
      break;
    case 3:
      // Drops the intel, the weapon and the map entries before the unit itself is killed.
      destroy();
      kill();
      break;
    default:
      break;
  }
}

void uEnemy::update() {
  uCharacter::update();
  mHit.beginFrame();
}

void uEnemy::resetFrameState() {
  mIsHit = 0;
  mDmgReq = 0;
  mIsShrink = 0;
  for (u8& flag : mKindFlag) flag = 0;
  mHitReactOk = 1;
  mKindValue = 0;
  clearPendingMuteki();
}

void uEnemy::moveAfter() {
  // Uses the hold byte that isStopped stored during this frame's move.
  if (mbHold) return;
  mHit.resolve();
  // The body's attack shapes last one frame: once the hits are resolved all are switched off, so
  // an action has to enable its own again in every move. The weapon's set is not touched here.
  disableAttackNodes(0);
  if (mExcludeFlag[0] & kExcludeFlockReport) reportToFlock();
}

void uEnemy::reportToFlock() {
  sAI* ai = sAI::get();
  cAIFlockManager* flock = ai ? ai->findModule<cAIFlockManager>() : nullptr;
  if (!flock) return;
  // A full list drops the report: the flock reads fewer members this frame.
  flock->addElement(mPos, kFlockValue1, kFlockValue2, mLife);
}

void uEnemy::moveLast() {
  if (mbHold) return;
  uCharacter::moveLast();
  playHitSounds();
}

// More than a query: it also hides or shows the enemy and may clear its hits. Hide and hold are
// separate, so a hidden enemy goes on moving and only the hold makes this return true. Without the
// main state both flag words read as 0, which ends a hide or hold.
bool uEnemy::isStopped() {
  const cNoxMainState* state = cNoxMainState::get();
  const u32 stop = state ? state->getStopFlag(cNoxMainState::kStopMix) : 0;
  const u32 status = state ? state->mStatusFlag : 0;
  if (!(mExcludeFlag[1] & 0x2)) {
    if (stop & kStopHide) {
      // Only an enemy being drawn is hidden, and the byte remembers it. One that was already
      // invisible for another reason is therefore not shown by mistake when the stop ends.
      if (getState() == kStateActive && (mFlags & (kFlagTrans | kFlagVisible)) == (kFlagTrans | kFlagVisible)) {
        setDrawEnable(false);
        mbHiddenByStop = 1;
      }
    } else if (mbHiddenByStop) {
      setDrawEnable(true);
      mbHiddenByStop = 0;
    }
  }
  // With exclusion bit 0x1 set the global flag is ignored and mbHold keeps the value it had.
  if (!(mExcludeFlag[1] & 0x1)) mbHold = (stop & kStopHold) ? 1 : 0;
  // Hits that land during a hold are thrown away here, or they would take effect on release; the
  // status flag lets them through.
  if (mbHold && !(status & kStatusKeepDamage)) clearHitFlag();
  return mbHold != 0;
}

bool uEnemy::cullForDraw(cTrans* context, s32& planeMask) {
  if (!uCharacter::cullForDraw(context, planeMask)) return false;
  // Done after the character's cull so that the forced level is the one that stays. mRenderInfo
  // holds a single level, so it is written again for each view drawn.
  if (context) applyForcedLod(s32(context->mViewportNo));
  return true;
}

void uEnemy::applyForcedLod(s32 view) {
  if (view >= 0 && view < s32(kViewNum) && mViewLod[view] != kLodNone) mRenderInfo.mLOD = s32(mViewLod[view]);
}

// The character's fade runs for all views first; then only the targeted player's own view is put
// back to fully visible. The other views keep their fade, and a target that is no live player
// changes nothing.
void uEnemy::updateViewFade() {
  uCharacter::updateViewFade();
  if (!(mEmStatus & kStatusKeepVisible)) return;
  uPlayer* player = asPlayerIfAlive(mpTarget.get());
  if (!player || player->mPlayerNo >= kFadeViewNum) return;
  mFadeState[player->mPlayerNo] = 0;
  setViewFade(player->mPlayerNo, 1.0f);
}

void uEnemy::initRenderFlags() {
  uCharacter::initRenderFlags();
  // Takes one bit out of the passes the character has just set, so it must follow the base call:
  // 0x7 becomes 0x5.
  setTransMode(getTransMode() & ~kDrawPassNotEnemy);
  mLightGroup = kLightGroup;
  mShadowCastGroup = kShadowCastGroup;
  mShadowRecvGroup = kShadowRecvGroup;
  mbCubeMapInterp = true;
}

void uEnemy::setDrawEnable(bool on) {
  uCharacter::setDrawEnable(on);
  // The weapon is a unit of its own and would otherwise hang in the air when a stop hides the
  // enemy.
  if (uPawn* weapon = mpWeapon.get()) weapon->setDrawEnable(on);
}

void uEnemy::afterAction() { stepLayerBlend(); }

// Control is decided only when the action changes, so an owner change in mid-action counts from
// the next action on. Only a co-op guest asks the manager; the host and a lone machine always
// control the enemy.
void uEnemy::preAction() {
  if (!mbActionChanged) return;
  const sNoxNetwork* net = sNoxNetwork::get();
  sEnemy* enemies = sEnemy::get();
  if (net && net->isGuest() && enemies) mIsCtrlHere = enemies->isLocalOwner(this) ? 1 : 0;
  else mIsCtrlHere = 1;
}

bool uEnemy::requestAction(s32 no, u32 netFlags, cUnit* partner, s32 priority, s32 spare) {
  // Cleared before the character judges the request, so even a refused one takes back the end
  // mark. The caller's `spare` is not passed on.
  mbActEnd = 0;
  return uCharacter::requestAction(no, netFlags, partner, priority, 0);
}

// True only once the start-up steps of mode 1 are through and life is left; mKeepActive overrides
// both conditions, even at life 0.
bool uEnemy::isActing() {
  if (mKeepActive) return true;
  return getMode() == 1 && getSubMode() == 2 && mLife > 0;
}

// ---- Destruction

void uEnemy::destroy() {
  uCharacter::destroy();
  releaseIntel();
  if (uPawn* weapon = mpWeapon.get()) weapon->kill();
  mpWeapon.clear();
  if (mIsTracked) leaveTrackers();
}

void uEnemy::releaseIntel() {
  if (uEmIntel* intel = getIntel()) intel->release();
  mpIntel.clear();
}

void uEnemy::leaveTrackers() {
  // Any player's map may hold the enemy, so all are asked to drop it.
  for (s32 player = 0; player < kPlayerNum; ++player)
    if (uIdMap00* map = uIdMap00::getForPlayer(player)) map->removeTrackedUnit(this);
}

// ---- Links

uEmIntel* uEnemy::getIntel() const {
  // The handle stores a plain unit; one that is not a uEmIntel reads as no intel at all.
  cUnit* unit = mpIntel.get();
  return unit ? unit->castTo<uEmIntel>() : nullptr;
}

void uEnemy::notifyIntel(s32 type) {
  if (uEmIntel* intel = getIntel()) intel->prepareScripted(type);
}

bool uEnemy::askIntel() const {
  uEmIntel* intel = getIntel();
  return intel && intel->isPlayerNearAware();
}

// Links both ways, so the intel can reach its enemy. Null only clears this side.
void uEnemy::setIntel(uEmIntel* intel) {
  mpIntel = intel;
  if (intel) {
    intel->mFlags |= uEmIntel::kFlagOwned;
    intel->setOwner(this);
  }
}

uPawn* uEnemy::getWeapon() const { return mpWeapon.get(); }

// Returns the unit only if it is a player object, is registered with the player manager and is in
// the init or active state; anything else, null included, gives null.
uPlayer* uEnemy::asPlayerIfAlive(cUnit* unit) {
  uPlayer* player = unit ? unit->castTo<uPlayer>() : nullptr;
  const sPlayer* players = sPlayer::get();
  if (!player || !players || !players->isPlayer(player)) return nullptr;
  return player->getState() == kStateInit || player->getState() == kStateActive ? player : nullptr;
}

bool uEnemy::requestWeaponAction(s32 no, cUnit* partner) {
  uPawn* weapon = mpWeapon.get();
  return weapon && weapon->requestAction(no, 0, partner, -1, 0);
}

// ---- Attack sets

void uEnemy::setAttackSet(s32 n, s32 which, s32 value) {
  // The table carries its length: a set number outside it does nothing.
  if (!mpAttackSetTable || !mpAttackSetTable->mppList || n < 0 || u32(n) >= mpAttackSetTable->mNum) return;
  applyAttackList(mpAttackSetTable->mppList[n], which, value);
}

void uEnemy::applyAttackList(const AttackEntry* list, s32 which, s32 value) {
  if (!list) return;
  // The set is found once for the list (the weapon's is behind a handle).
  cHit* set = attackSetOf(which);
  if (!set) return;
  // Stops at the first negative node, so every list needs that closing entry. `value` goes to all
  // nodes of the list alike.
  for (const AttackEntry* e = list; e->mNode >= 0; ++e) setAttackNodeOf(set, e->mNode, e->mParamNo, e->mValue, value);
}

// 0 gives the body's set, which always exists; 1 gives the weapon's, or null with empty hands;
// other numbers give null, which the callers take as nothing to do.
cHit* uEnemy::attackSetOf(s32 which) {
  if (which == 0) return &mHit;
  uPawn* weapon = which == 1 ? mpWeapon.get() : nullptr;
  return weapon ? &weapon->mHit : nullptr;
}

void uEnemy::setAttackNode(s32 node, s32 number, s32 entryValue, s32 which, s32 value) {
  if (cHit* set = attackSetOf(which)) setAttackNodeOf(set, node, number, entryValue, value);
}

void uEnemy::setAttackNodeOf(cHit* set, s32 node, s32 number, s32 entryValue, s32 value) {
  // The attack id packs the enemy's group above the number: group 1 and number 5 give 65541
  // (0x10005).
  set->enableAttackNode(u32(node), true, u32(entryValue), makeAttackId(mAtkGroup, number));
  // A negative value means no override. Otherwise the points are written after the enabling call,
  // so they are what the node ends up with.
  if (value < 0) return;
  if (cHitTree::Node* n = set->getNode(u32(node)); n && n->isAttack()) n->setAtkPoint(value);
}

void uEnemy::disableAttackNodes(s32 which) {
  if (cHit* set = attackSetOf(which)) set->enableAllAttackNodes(false, -1, 0);
}

// ---- Co-op

void uEnemy::attachNetRecord(cNetEnemy* record) {
  if (record) record->mpOwner = this;
  // Passing null also switches the action sync off, so this serves to detach as well.
  mbActionSync = record ? 1 : 0;
}

bool uEnemy::tryReserveForPlayer(s32 n) {
  sEnemy* enemies = sEnemy::get();
  // The player becomes one bit of a byte: 2 gives 0x04. From 8 on the bit would be cut off and the
  // mask would be 0.
  if (!hasWorkId() || !enemies || n < 0 || n > 7) return false;
  return enemies->tryReserveEntry(s32(mWorkId), u8(1u << n));
}

void uEnemy::handOverToMember(s32 action, s32 player) {
  uEmIntel* intel = getIntel();
  sEnemy* enemies = sEnemy::get();
  sNoxNetwork* net = sNoxNetwork::get();
  if (!hasWorkId() || !intel || !enemies || !net) return;
  const u8 member = net->findMemberSlot(player);
  if (member == sNoxNetwork::kNoMember) return;
  sWork::WorkIdEntry* entry = enemies->getEntryOf(this);
  if (!entry) return;
  // The message goes out only while the intelligence targets a player; a
  // hand-over that cannot be told to the member keeps owner and authority.
  const s32 target = intel->getTargetPlayerNo();
  if (target < 0) return;
  cNetRecordEnemyHandOver record;
  record.mMember = net->getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, mWorkId);
  record.mAction = action;
  record.mLife = mLife;
  record.mPlayer = u8(target);
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyHandOver::kPayloadBytes];
  // The message goes out first; if writing or sending fails, nothing has changed and this machine
  // goes on running the enemy. Owner and intel mode change only after that, so there is no moment
  // without a machine in charge.
  if (!record.write(bytes, sizeof(bytes)) || !net->sendRecord(bytes, sizeof(bytes))) return;
  entry->mOwner = member;
  intel->mMode = uIntel::kModeElsewhere;
}

// Gives an enemy owned by this machine back to the host. Without the game system both indices are
// 0. On the host the two are equal, so only the reservation is cleared, and no message is needed.
void uEnemy::sendOwnerChange() {
  sEnemy* enemies = sEnemy::get();
  sNoxNetwork* net = sNoxNetwork::get();
  if (!hasWorkId() || !enemies) return;
  sWork::WorkIdEntry* entry = enemies->getEntryOf(this);
  const cGameSys* sys = sInfoMan::env().mpGameSys;
  const u8 local = sys ? u8(sys->mMemberIndex) : 0;
  const u8 host = sys ? u8(sys->mHostIndex) : 0;
  if (!entry || entry->mOwner != local) return;
  // Unlike in handOverToMember, the entry changes whether or not the message can be sent.
  entry->mReserve = 0;
  entry->mOwner = host;
  if (!net || !net->isGuest()) return;
  cNetRecordEnemyOwner record;
  record.mMember = net->getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, mWorkId);
  record.mLife = mLife;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyOwner::kPayloadBytes];
  if (record.write(bytes, sizeof(bytes))) net->sendRecord(bytes, sizeof(bytes));
}

void uEnemy::sendNetEvent(u8 a, u8 b, u8 c) {
  sNoxNetwork* net = sNoxNetwork::get();
  if (!hasWorkId() || !net) return;
  cNetRecordEnemyEvent record;
  record.mMember = net->getOwnMember();
  // The event names the enemy by its bare 16-bit work id; the request below uses a net id that
  // also carries the unit kind. The receiving side has to match each form.
  record.mWorkId = u16(mWorkId);
  record.mArg[0] = a;
  record.mArg[1] = b;
  record.mArg[2] = c;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyEvent::kPayloadBytes];
  if (record.write(bytes, sizeof(bytes))) net->sendRecord(bytes, sizeof(bytes));
}

void uEnemy::sendNetRequest(u8 a, u8 b, u8 c) {
  sNoxNetwork* net = sNoxNetwork::get();
  if (!hasWorkId() || !net) return;
  cNetRecordEnemyRequest record;
  record.mMember = net->getOwnMember();
  record.mNetId = cNetRecord::makeNetId(cNetRecord::kNetKindEnemy, mWorkId);
  record.mArg[0] = a;
  record.mArg[1] = b;
  record.mArg[2] = c;
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordEnemyRequest::kPayloadBytes];
  if (record.write(bytes, sizeof(bytes))) net->sendRecord(bytes, sizeof(bytes));
}

// ---- Frozen look

void uEnemy::setFrozenLook() { setIceLook(); }

// Both look calls are virtual, so a kind that overrides one has to keep the other its exact
// reverse.
void uEnemy::clearFrozenLook() { clearIceLook(); }

