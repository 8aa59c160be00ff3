// The ruin floor trap: the floor, its wait on the chest and its collapse,
// and the players' hanging scene with its prompt, climb and drop.
#include "game/object/uOm08e3_RuinTrap.h"

#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sObjModel.h"
#include "game/flow/physics/rHkCollision.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/uOmCoopTreasure.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/camera/sNoxCamera.h"
#include "game/view/camera/uCameraCtrl.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Waits for a chest's flag, then collapses a floor and takes both players through a short scene
// with a timed button prompt. The floor's actions go from wait to trap, or to the collapsed rest
// when story progress is far enough. The trap starts the fall event on each player with itself as
// partner, and the fall event starts the climb or drop event once that player's result is known.
// mShared links the two sides: a press or a timeout writes the result through setResult, and the
// fall event reads it back through getResult.
ZE_DTI_DEFINE(uOm08e3_RuinTrap, uObjModel, 0, uOm08e3_RuinTrap::kKindId)
ZE_DTI_DEFINE(uOm08e3_RuinTrap::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOm08e3_RuinTrap::cActWait, uOm08e3_RuinTrap::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08e3_RuinTrap::cActTrap, uOm08e3_RuinTrap::cActBase, 0, 0)
ZE_DTI_DEFINE(uOm08e3_RuinTrap::cActPlBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOm08e3_RuinTrap::cActPlFall, uOm08e3_RuinTrap::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOm08e3_RuinTrap::cActPlSuccess, uOm08e3_RuinTrap::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOm08e3_RuinTrap::cActPlFailed, uOm08e3_RuinTrap::cActPlBase, 0, 0)

namespace ruintrap {

using Trap = uOm08e3_RuinTrap;

// The order follows the Action enum. The collapsed rest needs no class of its own: cActBase's
// default onStart shows the pose and its onMove does nothing.
const uPawn::ActionRow kRows[Trap::kActionNum] = {
    {&Trap::cActWait::DTI, 0}, {&Trap::cActTrap::DTI, 0}, {&Trap::cActBase::DTI, 0}};

// getResourceCount() repeats the 9 as a literal, so both change together.
const uWork::ResourceRow kResources[9] = {
    {"pawn\\om\\om08e3\\model\\om08E3", &rModel::DTI},
    {"pawn\\om\\om08e3\\motion\\om08e3", &rMotionList::DTI},
    {"pawn\\om\\om08e3\\motion\\om08e3_pm", &rMotionList::DTI},
    {"pawn\\om\\om08e3\\motion\\om08e3_pf", &rMotionList::DTI},
    {"pawn\\om\\om08e3\\soft\\om08e3", &rHit::DTI},
    {"effect\\cef\\om\\om08e3", &rCommonEffect::DTI},
    {"sound\\se\\om\\se_om08e3", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08e3", &rSoundMotionSe::DTI},
    {"", &ZeObject::DTI},
};

// Where each body type hangs, in the chest's frame.
const ZeVector3 kHangOffset[2] = {ZeVector3(52.501f, 0.0f, -106.151f), ZeVector3(-58.502f, 0.0f, -88.939f)};
// Values of promptStep(), which is mStep[1]; the scene's own step is mStep[0] and advances
// separately.
constexpr u8 kPromptWaiting = 0, kPromptOpen = 1, kPromptDecided = 2;
constexpr u8 kMotionFixed = 7;

// Decides whose fall event may take over the views. For play kind 1 that is player 0 alone, so two
// falling players do not both push a view state; for 0 and 2 it is a player under pad control. A
// missing manager counts as kind 0.
bool isLocalMainView(const uPlayer& player) {
  const sPlayer* players = sPlayer::get();
  const s32 kind = players ? players->getPlayKind() : 0;
  if (kind == 0 || kind == 2) return player.mControlKind == uPlayer::kControlPad;
  if (kind == 1) return player.mPlayerNo == 0;
  return false;
}

// Every unit of the manager that an entry of the area list holds goes.
template <class Keep> void removeInside(sWork* manager, const SCE_AH_LIST& list, Keep keep) {
  // Despite its name, keep returns true for the units that may be removed; those for which it
  // returns false are left alone.
  if (!manager) return;
  for (s32 i = 0, num = manager->getWorkNum(); i < num; ++i) {
    uNoxModel* unit = manager->getWork(i);
    if (!unit || !unit->isAlive() || !keep(*unit)) continue;
    for (u32 n = 0; n < list.getEntryNum(); ++n)
      if (list.checkUnit(n, unit)) {
        // One matching area is enough; going on could remove the same unit twice where areas
        // overlap.
        manager->remove(unit);
        break;
      }
  }
}

}  // namespace ruintrap

uOm08e3_RuinTrap::uOm08e3_RuinTrap() {
  mShared[0] = mShared[1] = kPending;
  setDraw(true);
}

uOm08e3_RuinTrap::~uOm08e3_RuinTrap() { mHavok.clear(); }

void uOm08e3_RuinTrap::preDelete() {
  clearActions();
  mHavok.clear();
  uObjModel::preDelete();
}

const uWork::ResourceRow* uOm08e3_RuinTrap::getResourceTable() { return ruintrap::kResources; }
const uPawn::ActionRow* uOm08e3_RuinTrap::getActionTable() { return ruintrap::kRows; }

bool uOm08e3_RuinTrap::setResource(cResource* resource, s32 index) {
  if (auto* physics = resource ? resource->castTo<rHkCollision>() : nullptr)
    return mHavok.createFromResource(physics, this, false, true, false);
  return uObjModel::setResource(resource, index);
}

// Without the info manager the progress reads as 0, so the floor counts as not yet collapsed.
s32 uOm08e3_RuinTrap::getProgress() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mProgress : 0;
}

void uOm08e3_RuinTrap::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // Progress 6168 to 6174 still starts in the wait, whose first move finds it above 6167 and
  // switches to the collapsed rest. At 6167 or below the trap is armed.
  requestAction(getProgress() >= kProgressCollapsed ? kActCollapsed : kActWait, kNetFlagLocal, nullptr, -1, 0);
  setMotionLayer0(0, 0.0f, 0.0f, 1.0f, kAttrOnce);
  mHavok.setMotionType(ruintrap::kMotionFixed);
  // The matrices are updated first so that the bodies are placed at the model's current position.
  updateLocalMatrix();
  updateWorldMatrix();
  mHavok.placeBodiesAtModel(this, 2);
}

// The bodies are placed again after each base step, so the collision follows the floor while its
// motion plays.
void uOm08e3_RuinTrap::moveAfter() {
  uObjModel::moveAfter();
  if (mHavok.getRigidBodyNum()) mHavok.placeBodiesAtModel(this, 2);
}

// Starts motion 1 at its frame count, so that the collapse itself is not seen. If the motion is
// not found the start frame falls back to 0.
void uOm08e3_RuinTrap::showCollapsed() {
  const auto* motion = static_cast<const rMotionList::Motion*>(findMotion(1));
  setMotionLayer0(1, 0.0f, motion ? f32(motion->mFrameNum) : 0.0f, 1.0f, kAttrOnce);
}

// Only a pending result can change, so a press arriving after the timeout has written kFailed is
// ignored, and each result is sent once. Player numbers other than 0 and 1 are ignored too.
void uOm08e3_RuinTrap::setResult(s32 player, bool success) {
  if (player < 0 || player > 1 || mShared[player] != kPending) return;
  mShared[player] = success ? kSuccess : kFailed;
  sendObjType4(player, false);
}

// The result can be null for a while, when the room has no group, the unit is not there or it is
// no longer alive; callers have to test it.
uOmCoopTreasure* uOm08e3_RuinTrap::findChest() {
  sObjModel* objects = sObjModel::get();
  const u8 group = cSub::packStageRoom(kChestStage, kChestRoom);
  uNoxModel* unit = objects && group != cSub::kNoRoom ? objects->findBySetNo(group, kChestSetNo) : nullptr;
  return unit && unit->isAlive() ? unit->castTo<uOmCoopTreasure>() : nullptr;
}

// The owner is the trap that the fall event handed to the button entry, and slot is the player's
// number, which picks the shared word.
void uOm08e3_RuinTrap::onPromptPress(cUnit* owner, s32 slot, s32, s32, f32) {
  if (auto* trap = owner ? owner->castTo<uOm08e3_RuinTrap>() : nullptr) trap->setResult(slot, true);
}

void uOm08e3_RuinTrap::spawnStageEffect(cUnit* unit, u32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects || !unit) return;
  sNoxEffect::EffectKey key;
  key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindStage;
  key.mWord[sNoxEffect::EffectKey::kIdLow] = kStageEffects;
  key.mWord[sNoxEffect::EffectKey::kNo] = number;
  effects->spawnOnUnit(key, unit, -1);
}

// ---- The floor's actions

uOm08e3_RuinTrap* uOm08e3_RuinTrap::cActBase::getTrap() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOm08e3_RuinTrap>() : nullptr;
}

// The steps are zeroed before onStart, so each hook and the first onMove begin from step 0 even
// when the action is entered again.
void uOm08e3_RuinTrap::cActBase::start() {
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  if (uOm08e3_RuinTrap* trap = getTrap()) onStart(*trap);
}

void uOm08e3_RuinTrap::cActBase::move() {
  if (uOm08e3_RuinTrap* trap = getTrap()) onMove(*trap);
}

void uOm08e3_RuinTrap::cActBase::end() {
  if (uOm08e3_RuinTrap* trap = getTrap()) onEnd(*trap);
}

// The collapsed floor at rest shows the collapsed pose.
void uOm08e3_RuinTrap::cActBase::onStart(uOm08e3_RuinTrap& trap) { trap.showCollapsed(); }

void uOm08e3_RuinTrap::cActWait::onStart(uOm08e3_RuinTrap&) { mpChest.clear(); }

// Looks for the chest until it is found, then watches its flag. Progress is tested on every move,
// so the floor also collapses quietly if the story passes the limit while it waits.
void uOm08e3_RuinTrap::cActWait::onMove(uOm08e3_RuinTrap& trap) {
  if (getProgress() > kProgressWaitCollapsed) {
    trap.showCollapsed();
    trap.requestAction(kActCollapsed, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  // A chest that went away is looked for again.
  uOmCoopTreasure* chest = mpChest.get() ? mpChest.get()->castTo<uOmCoopTreasure>() : nullptr;
  if (mStep[0] == 1 && (!chest || !chest->isAlive())) {
    mpChest.clear();
    mStep[0] = 0;
  }
  if (mStep[0] == 0) {
    chest = findChest();
    if (!chest) return;
    mpChest = chest;
    // setResult refuses anything but a pending word, so old results must be wiped here or the next
    // prompt could not be decided.
    trap.mShared[0] = trap.mShared[1] = kPending;
    mStep[0] = 1;
  }
  // Reached in the same move that finds the chest, so one whose flag is already set springs the
  // trap at once.
  if (chest && chest->getOmFlag()) trap.requestAction(kActTrap, 0, nullptr, -1, 0);
}

// Does its work on the first move only. The action then stays current and requests no other,
// leaving the floor in motion 1.
void uOm08e3_RuinTrap::cActTrap::onMove(uOm08e3_RuinTrap& trap) {
  if (mStep[0]) return;
  mStep[0] = 1;
  for (s32 n = 0; n < 2; ++n)
    if (uPlayer* player = coopobject::playerOf(n)) player->startEventAction(&cActPlFall::DTI, &trap, 0, 0);
  trap.setMotionLayer0(1, 0.0f, 0.0f, 1.0f, kAttrOnce);
  const sScenario* scenario = sScenario::get();
  // Area list 0 marks the room. Without a scenario or that list nothing is removed, but the
  // collapse goes on.
  if (const SCE_AH_LIST* list = scenario ? scenario->getAHList(0) : nullptr) {
    ruintrap::removeInside(sEnemy::get(), *list, [](uNoxModel&) { return true; });
    // Held items stay with their holder, and a unit that is not a uItem is left as well.
    ruintrap::removeInside(sItem::get(), *list, [](uNoxModel& unit) {
      const uItem* item = unit.castTo<uItem>();
      return item && !item->mbHeld;
    });
  }
  if (sNoxEffect* effects = sNoxEffect::get()) {
    sNoxEffect::EffectKey key;
    key.mWord[sNoxEffect::EffectKey::kKind] = sNoxEffect::kKindObject;
    // The effect's id comes from the kind id: 0x0608E300 gives 0x08 for the high word and 0xE3 for
    // the low one.
    key.mWord[sNoxEffect::EffectKey::kIdHigh] = (kKindId >> 16) & 0xFF;
    key.mWord[sNoxEffect::EffectKey::kIdLow] = (kKindId >> 8) & 0xFF;
    key.mWord[sNoxEffect::EffectKey::kNo] = 0;
    effects->spawnOnUnit(key, &trap, 0);
  }
}

// ---- The players' events

uPlayer* uOm08e3_RuinTrap::cActPlBase::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

// The trap is the event's partner. Once it is no longer alive this gives null, and eventMove then
// aborts the event.
uOm08e3_RuinTrap* uOm08e3_RuinTrap::cActPlBase::getTrap() const {
  cUnit* partner = getPartner();
  return partner && partner->isAlive() ? partner->castTo<uOm08e3_RuinTrap>() : nullptr;
}

bool uOm08e3_RuinTrap::cActPlBase::isMotionEnded(const uPlayer& player) {
  return (player.mMotion[0].mState & kReachedEnd) != 0;
}

// Shared setup for the three player events. Both adjusters are switched off so that the scene can
// place the player freely; end() switches them on again.
void uOm08e3_RuinTrap::cActPlBase::start() {
  cEventAct::start();
  uPlayer* player = getPlayer();
  uOm08e3_RuinTrap* trap = getTrap();
  if (!player || !trap) return;
  mStep[0] = mStep[1] = mStep[2] = mStep[3] = 0;
  player->stopForEvent(1, 0, 1);
  player->mObjAdj.setAllSkip(true);
  player->mScrAdj.mbSleep = true;
  player->resetLayerWeights();
  player->setWeaponDraw(0, 1, 1);
  // The list must be in place before an onMove plays motions 0xF00 to 0xF02; their leading digit
  // 0xF is this slot, 15.
  player->setMotionList(trap->getPlayerMotionList(player->mSex), kPlayerList);
  onStart(*player, *trap);
}

void uOm08e3_RuinTrap::cActPlBase::end() {
  uPlayer* player = getPlayer();
  uOm08e3_RuinTrap* trap = getTrap();
  // Needs the player alone, so his adjusters come back even if the trap has gone in the meantime.
  if (player) {
    player->mObjAdj.setAllSkip(false);
    player->mScrAdj.mbSleep = false;
  }
  if (player && trap) onEnd(*player, *trap);
  cEventAct::end();
}

// Never reports the event as finished: each event is left when its onMove starts another event or
// requests action 0 on the player.
s32 uOm08e3_RuinTrap::cActPlBase::eventMove() {
  uPlayer* player = getPlayer();
  uOm08e3_RuinTrap* trap = getTrap();
  if (!player || !trap) return kStateAborted;
  onMove(*player, *trap);
  return kStateRunning;
}

void uOm08e3_RuinTrap::cActPlFall::onStart(uPlayer& player, uOm08e3_RuinTrap&) {
  if (player.mpOpeWepSlot) player.mpOpeWepSlot->reset();
  if (uOmCoopTreasure* chest = findChest()) mpChest = chest;
  mTimer = 0.0f;
  mbViewsPushed = 0;
  // mbViewsPushed records that this event pushed a view state, so onEnd pops only what was pushed
  // here.
  if (ruintrap::isLocalMainView(player))
    if (sNoxCamera* cameras = sNoxCamera::get()) {
      cameras->pushViewState();
      mbViewsPushed = 1;
      if (cGameSys* sys = sInfoMan::env().mpGameSys) sys->setSceneState(0, true);
      cameras->updateViewLayout();
      cameras->updateViewLayout();
      cameras->setCameraForAllViews(player.mpCameraCtrl.get());
    }
  if (cNoxMainState* main = cNoxMainState::get()) main->setStatusFlag(kMainStatusScene);
}

// Runs two step counters side by side, the prompt's and the scene's. A result decided early waits
// in mShared until the hang motion ends: with a motion of 3 seconds, a press at 1.4 seconds starts
// the climb only at about 3.
void uOm08e3_RuinTrap::cActPlFall::onMove(uPlayer& player, uOm08e3_RuinTrap& trap) {
  const s32 slot = s32(player.mPlayerNo);
  const sFps* fps = sFps::get();
  // This is in seconds and follows the player's time scale, so at a scale of 0.5 the one-second
  // delay lasts two real seconds.
  const f32 dt = player.mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
  // The prompt: opened a second in, decided within a second more (a remote
  // player's result comes from his own machine).
  switch (promptStep()) {
    case ruintrap::kPromptWaiting:
      mTimer += dt;
      if (mTimer < kPromptDelay) break;
      if (sActionButton* buttons = sActionButton::get())
        mPrompt.set(buttons->entry(&trap, 1, slot, kPromptKind, kPromptMode, kPromptWord, kPromptButton, 0.0f, nullptr,
                                   nullptr, 0, nullptr, -1, &onPromptPress, 0, 0, 0.0f, nullptr, 0));
      // The prompt counts as open even if no button manager exists; the window then simply runs
      // out and the player fails. Resetting the timer gives him the full second, whatever the
      // delay overshot.
      promptStep() = ruintrap::kPromptOpen;
      mTimer = 0.0f;
      break;
    case ruintrap::kPromptOpen:
      // A network-controlled player is never timed out here, since a local kFailed would block his
      // real result when it arrives.
      if (trap.getResult(slot) == kPending && !player.isNetworkControlled()) {
        mTimer += dt;
        if (mTimer >= kPromptWindow) trap.setResult(slot, false);
      }
      // Read again after the timeout above, so a prompt that expires is taken down in the same
      // move.
      if (trap.getResult(slot) != kPending) {
        mPrompt.remove();
        promptStep() = ruintrap::kPromptDecided;
      }
      break;
    default: break;
  }
  switch (step()) {
    case 0: {
      const uOmCoopTreasure* chest = mpChest.get() ? mpChest.get()->castTo<uOmCoopTreasure>() : nullptr;
      if (chest) {
        const ZeVector3 angles = chest->getAngle();
        const ZeVector3& o = ruintrap::kHangOffset[player.mSex == 1 ? 1 : 0];
        // Turns the offset by the chest's yaw. At yaw 0 it is added as it stands; at a quarter
        // turn (s = 1, c = 0) the first offset (52.501, 0, -106.151) becomes (-106.151, 0,
        // -52.501).
        const f32 s = std::sin(angles.y), c = std::cos(angles.y);
        const ZeVector3 at = chest->mPos + ZeVector3(o.x * c + o.z * s, o.y, -o.x * s + o.z * c);
        // A spot outside the coordinate range is skipped, but the player still takes the chest's
        // angles. With no chest at all he hangs where he stands.
        if (uCoord::isPosInRange(at)) player.setPosChecked(at);
        player.setAngle(angles);
        player.resetPosition();
      }
      player.playMotion(kPlHang, kPlBlend, 0.0f, 1.0f, kAttrOnce);
      step() = 1;
      break;
    }
    case 1:
      if (isMotionEnded(player)) step() = 2;
      break;
    case 2:
      if (trap.getResult(slot) == kSuccess) player.startEventAction(&cActPlSuccess::DTI, &trap, 0, 0);
      else if (trap.getResult(slot) == kFailed) player.startEventAction(&cActPlFailed::DTI, &trap, 0, 0);
      else break;
      // Step 3 does nothing, so the follow-up event is requested only once.
      step() = 3;
      break;
    default: break;
  }
}

void uOm08e3_RuinTrap::cActPlFall::onEnd(uPlayer&, uOm08e3_RuinTrap&) {
  // The prompt may still be open if the event is cut short before a decision.
  mPrompt.remove();
  if (sNoxCamera* cameras = sNoxCamera::get(); cameras && mbViewsPushed) cameras->popViewState();
  mbViewsPushed = 0;
  if (cNoxMainState* main = cNoxMainState::get()) main->clearStatusFlag(kMainStatusScene);
}

namespace ruintrap {

// Changes the height alone to 500; x and z stay as the hanging scene left them.
void liftToScene(uPlayer& player) {
  ZeVector3 at = player.mPos;
  at.y = uOm08e3_RuinTrap::kSceneHeight;
  player.setPosChecked(at);
  player.resetPosition();
}

}  // namespace ruintrap

void uOm08e3_RuinTrap::cActPlSuccess::onMove(uPlayer& player, uOm08e3_RuinTrap&) {
  if (step() == 0) {
    player.playMotion(kPlClimb, kPlBlend, 0.0f, 1.0f, kAttrOnce);
    ruintrap::liftToScene(player);
    // Body type 1 takes effect 16, any other 17.
    spawnStageEffect(&player, kEffectClimb[player.mSex == 1 ? 1 : 0]);
    step() = 1;
  } else if (step() == 1 && isMotionEnded(player)) {
    // Hands the player back to his action 0; step 2 then keeps the request from being repeated.
    player.requestAction(0, 0, nullptr, -1, 0);
    step() = 2;
  }
}

void uOm08e3_RuinTrap::cActPlFailed::onMove(uPlayer& player, uOm08e3_RuinTrap&) {
  if (step() == 0) {
    player.playMotion(kPlDrop, kPlBlend, 0.0f, 1.0f, kAttrOnce);
    ruintrap::liftToScene(player);
    spawnStageEffect(&player, kEffectDrop[player.mSex == 1 ? 1 : 0]);
    step() = 1;
    // The event bit and the end mark are first read on the next move, not in the call that starts
    // the motion.
    return;
  }
  // The hurt is timed by bit 0x1 of the motion's sequence data, and step 2 limits it to one hit of
  // 300 however long the bit stays set.
  if (step() == 1 && (player.mMotion[0].mSequence[0] & kEventDrop)) {
    player.damage(kDropDamage, kDropInvincible);
    step() = 2;
  }
  // Accepts step 1 as well as 2, so the player is released at the motion's end even if the hit
  // never came.
  if (step() < 3 && isMotionEnded(player)) {
    player.requestAction(0, 0, nullptr, -1, 0);
    step() = 3;
  }
}
