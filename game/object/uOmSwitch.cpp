// The switch family's members, prompts and co-op routing, the stage hints of
// a press, the per-id classes and their resource rows.
#include "game/object/uOmSwitch.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sAreaHit.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/cPad.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/pad/sNoxPad.h"
#include "geometry/ZeGeomMath.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs the switches and pulleys that players operate through button prompts. A prompt callback
// starts the presser's event action and sends a request; onRequest decides it against the
// reservation, pair and holding state, and onNetEvent carries out the answer by starting actions
// on the switch or the player. The static members are shared by all switches, so two paired
// switches can see each other's state and agree that both are held. Pulleys reuse this path with
// their own action table and answers. The resource tables at the end give each concrete class its
// model, motions, sounds and effects.
ZE_DTI_DEFINE_NOINSTANCE(uOmSwitch, uObjModel, 1, 0)
ZE_DTI_DEFINE_NOINSTANCE(uOmSwitchPulley, uOmSwitch, 1, 0)
ZE_DTI_DEFINE(uOm08bc, uOmSwitch, 0, 0x0608bc00u)
ZE_DTI_DEFINE(uOm08f3, uOmSwitch, 0, 0x0608bc02u)
ZE_DTI_DEFINE(uOm08ec, uOmSwitchPulley, 0, 0x0608bc03u)
ZE_DTI_DEFINE(uOm08de, uOmSwitchPulley, 0, 0x0608bc07u)
ZE_DTI_DEFINE(uOm08dc, uOmSwitchPulley, 0, 0x0608bc08u)

u8 uOmSwitch::sPair[2] = {};
// Indexed by player slot, not by switch. A release clears the slot's entry, and
// areAllMainPlayersHolding reads it to judge whether everybody is on a switch.
u8 uOmSwitch::sHolding[kSlotNum] = {};
// Set once the kWhatBoth answer arrives; from then on onRequest drops every release. The
// constructor puts it back to 0.
u8 uOmSwitch::sbBothDone = 0;
// Holds back the release prompt of paired switches while a kWhatBoth request is being decided.
// kWhatRestore opens it again on a machine that drives a holding player.
u8 uOmSwitch::sbReleaseAllowed = 1;

// ---- Handles

void cOmPromptRef::set(cActionButton* prompt) {
  // Pointer and stamp are taken together, because get() needs both to tell this request from a
  // later one in the same prompt object.
  mpPrompt = prompt;
  mStamp = prompt ? prompt->mStamp : 0;
}

// Gives null once the prompt has left the manager's list or carries another stamp, so users must
// go through here each time instead of keeping the raw pointer.
cActionButton* cOmPromptRef::get() const {
  sActionButton* buttons = sActionButton::get();
  return buttons && mpPrompt && buttons->isListed(mpPrompt, mStamp) ? mpPrompt : nullptr;
}

void cOmPromptRef::remove() {
  // A handle gone stale removes nothing, which protects a prompt that now serves another request.
  // The handle is emptied in both cases.
  if (cActionButton* prompt = get()) sActionButton::get()->remove(prompt);
  set(nullptr);
}

// The stored pointer is compared with the list's entries and not dereferenced, so asking is
// allowed after the zone itself has been deleted.
cAreaHit* cOmZoneRef::get() const {
  const sAreaHit* zones = sAreaHit::get();
  if (!zones || !mpZone) return nullptr;
  const std::vector<cAreaHit*>& list = zones->getList();
  return std::find(list.begin(), list.end(), mpZone) != list.end() ? mpZone : nullptr;
}

void cOmZoneRef::remove() {
  if (cAreaHit* zone = get()) sAreaHit::get()->remove(zone);
  mpZone = nullptr;
}

void cOmPromptSet::remove() {
  mPress.remove();
  mPartner.remove();
  mZone.remove();
}

// Makes both prompts inactive but leaves them listed, with their handles and the zone intact;
// remove() is the call that gives them up.
void cOmPromptSet::switchOff() {
  for (cOmPromptRef* ref : {&mPress, &mPartner})
    if (cActionButton* prompt = ref->get()) prompt->mEnable = prompt->mArmed = 0;
}

// ---- Life

uOmSwitch::uOmSwitch() {
  mLife = mLifeMax = 1;
  // Building any switch resets the state the whole family shares, so pair and holding entries
  // recorded earlier do not outlast the creation of another switch.
  sPair[0] = sPair[1] = 0;
  std::fill(std::begin(sHolding), std::end(sHolding), u8(0));
  sbBothDone = 0;
  sbReleaseAllowed = 1;
}

uOmSwitch::~uOmSwitch() { clearActions(); }

void uOmSwitch::init() {
  uObjModel::init();
  // Both tables come from virtual getters, so a derived class gets its own rows. The action table
  // has to be built before the first requestAction, which names an action by its number.
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  // A placement recorded as used comes back on (the placed-object system
  // marks such a spawn used). Its state reads on as well: the wait holds the
  // on pose but writes no state, and scripts asking it would see it off.
  if (mbUsed) mState = 1;
  requestAction(mbUsed ? kActSwitchWait : kActWaitToOn, kNetFlagLocal, nullptr, -1, 0);
  // Current and old values start equal, so moveObject sees no release on the first frame.
  std::fill(std::begin(mHold), std::end(mHold), u8(0));
  std::fill(std::begin(mHoldOld), std::end(mHoldOld), u8(0));
}

void uOmSwitch::preDelete() { clearActions(); }

// mbStateSet is cleared even on a frame that is then skipped. While status bit 31 is set a pulley
// stands still in any case, other switches only with mbPauseWithStatus.
void uOmSwitch::move() {
  mbStateSet = 0;
  if ((isPulley() || mbPauseWithStatus) && getStatusBit31()) return;
  uObjModel::move();
}

// The old value is copied before the new one is worked out, so mbBothHeld and mbBothHeldOld differ
// from the moment both pair entries are first seen set until the next call. Only the host, or an
// offline game, sets it here, and a pair entry falling back to 0 does not clear it here.
void uOmSwitch::moveAfter() {
  uObjModel::moveAfter();
  mbBothHeldOld = mbBothHeld;
  if (isHostHere() && isPaired() && sPair[0] && sPair[1]) mbBothHeld = 1;
}

// Turns a hold-mode switch off when a player lets go. A release is a slot whose mHold is 0 while
// mHoldOld is not. Outside mState 1 the edge stays stored and is acted on when the state becomes
// 1.
void uOmSwitch::moveObject() {
  uObjModel::moveObject();
  if (mUnitMode != kModeHold || mState != 1) return;
  s32 released = -1;
  // The loop keeps the last match: if slots 0 and 2 let go together, slot 2 is handled now and
  // slot 0 keeps its edge for a later call.
  for (s32 slot = 0; slot < kSlotNum; ++slot)
    if (mHold[slot] != mHoldOld[slot] && mHold[slot] == 0) released = slot;
  if (released < 0) return;
  // Uses up the edge; without this the same release would request the off action again on the next
  // frame.
  mHoldOld[released] = 0;
  requestAction(kActSwitchOff, 0, playerOf(released), -1, 0);
}

namespace omswitch {

// The position of a row is its action number, so the order must stay in step with the kAct values
// passed to requestAction.
const uPawn::ActionRow kOmSwitchRows[uOmSwitch::kActionNum] = {
    {&uOmSwitch::cActWaitToOn::DTI, 0}, {&uOmSwitch::cActWaitToOff::DTI, 0},  {&uOmSwitch::cActDisable::DTI, 0},
    {&uOmSwitch::cActSwitchOn::DTI, 0}, {&uOmSwitch::cActSwitchWait::DTI, 0}, {&uOmSwitch::cActSwitchOff::DTI, 0},
    {&uOmSwitch::cActMessage::DTI, 0},
};
// Rows 1 and 2 are shared with the plain switch, the others differ. The same number can therefore
// mean another action: row 5 is cActSwitchOff above and cActPulleyWaitToGo here.
const uPawn::ActionRow kOmPulleyRows[uOmSwitch::kActionNum] = {
    {&uOmSwitchPulley::cActPulleyWaitToOn::DTI, 0}, {&uOmSwitch::cActWaitToOff::DTI, 0},
    {&uOmSwitch::cActDisable::DTI, 0},              {&uOmSwitchPulley::cActPulleySwitchOn::DTI, 0},
    {&uOmSwitchPulley::cActPulleyCome::DTI, 0},     {&uOmSwitchPulley::cActPulleyWaitToGo::DTI, 0},
    {&uOmSwitchPulley::cActPulleyGo::DTI, 0},
};

// Null means offline play, which the callers treat as being the host and answering their own
// requests.
sNoxNetwork* liveSession() {
  sNoxNetwork* network = sNoxNetwork::get();
  return network && network->isSessionUp() ? network : nullptr;
}

// A present player of character 0 or 1 that this machine drives.
uPlayer* localMainPlayer(s32 slot) {
  uPlayer* player = uOmSwitch::playerOf(slot);
  return player && !player->isNetworkControlled() && player->getKindGroup() <= 1 ? player : nullptr;
}

}  // namespace omswitch

const uPawn::ActionRow* uOmSwitch::getActionTable() { return omswitch::kOmSwitchRows; }
const uPawn::ActionRow* uOmSwitchPulley::getActionTable() { return omswitch::kOmPulleyRows; }

// ---- Small operations

uPlayer* uOmSwitch::playerOf(s32 slot) {
  // Slots outside 0 to kSlotNum - 1 give null, so callers can hand over a raw slot, -1 included,
  // and test just the result.
  sPlayer* players = sPlayer::get();
  return players && slot >= 0 && slot < kSlotNum ? players->getPlayer(slot) : nullptr;
}

bool uOmSwitch::isHostHere() {
  const sNoxNetwork* network = omswitch::liveSession();
  return !network || network->isHost();
}

// Without the info manager this gives 0, which matches no hint row and lies outside the pulley's
// range of 400 to 407.
s32 uOmSwitch::liveStageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? info->getLiveGameInfo().mProgress.mStage : 0;
}

// No motion and a motion of zero length count as ended too; an action waiting for the end flag
// alone could otherwise wait forever.
bool uOmSwitch::isMotionEnded(const uModel& model) {
  const uModel::Motion& layer = model.mMotion[0];
  return layer.mMotionNo == uModel::kNoMotion || (layer.mState & uModel::Motion::kStateReachedEnd) ||
         layer.mFrameMax <= 0.0f;
}

u32 uOmSwitch::heldWordOf(const uPlayer& player) {
  const cPad* pad = player.getIntelPad();
  const sNoxPad* pads = sNoxPad::get();
  if (!pad || !pads) return 0u;
  // On the keyboard the held action keys stand for their pad buttons and
  // the movement keys for the left stick, as the player's own controls
  // read them: the forward key alone pushes the lever, the back key pulls.
  const u32 keys =
      pads->getInputKind() != sNoxPad::kInputPad ? cPad::readActionKeys() | pads->getMovementKeyStickBits() : 0u;
  return pads->getOn(s32(pad->getPortNo())) | keys;
}

// Gives 0 when the target has gone or no callback is set, so a caller cannot tell that from a
// callback that returned 0.
s32 uOmSwitch::callLinkedCallback() {
  cUnit* target = mpCallbackTarget.get();
  return target && mCallback ? mCallback(target, mCallbackArg) : 0;
}

// The linked callback runs before the on action is requested. This way in does not pass through
// onRequest, so no reservation is made, and the callback's result is not used.
bool uOmSwitch::fireSwitchOn(cUnit* player) {
  callLinkedCallback();
  requestAction(kActSwitchOn, 0, player, -1, 0);
  return true;
}

// A release starts no event action, since the player is leaving the switch rather than stepping up
// to it.
void uOmSwitch::use(s32 playerNo, s32 what) {
  uPlayer* player = playerOf(playerNo);
  if (!player) return;
  if (what != kWhatRelease) player->startEventAction(&cOmEventPL_ActPre::DTI, this, 0);
  request(playerNo, what, 0);
}

// A mPairIndex other than 0 or 1 has no entry: it reads as 0 here, and setPairState ignores the
// write.
u8 uOmSwitch::getPairState() const { return mPairIndex == 0 || mPairIndex == 1 ? sPair[mPairIndex] : 0; }

void uOmSwitch::setPairState(u8 v) {
  if (mPairIndex == 0 || mPairIndex == 1) sPair[mPairIndex] = v;
}

// Shifts the present value into mHoldOld first. After a press (old 0, new 1), setHold(slot, 0)
// leaves old 1 and new 0, the pattern moveObject takes as a release.
void uOmSwitch::setHold(s32 slot, u8 v) {
  if (slot < 0 || slot >= kSlotNum) return;
  mHoldOld[slot] = mHold[slot];
  mHold[slot] = v;
}

void uOmSwitch::trackHoldButton(const uPlayer& player) {
  // Without a pad heldWordOf gives 0, which would look like letting go. Leaving early keeps the
  // hold that onNetEvent set for such a player.
  if (!player.getIntelPad()) return;
  const s32 slot = s32(player.mPlayerNo);
  const u8 bit = (heldWordOf(player) & kHoldButton) ? 1 : 0;
  // setHold may be called only on a change: a second call with 0 would make mHoldOld 0 as well and
  // wipe out the release before moveObject has seen it.
  if (slot >= 0 && slot < kSlotNum && bit != mHold[slot]) setHold(slot, bit);
}

// The unit's time scale times the frame's seconds: the frame's seconds
// already hold the frame's length (the delta time counts base frames).
f32 uOmSwitch::getTimerStep() const {
  // Without the frame-rate manager the step is 0, so timers stand still.
  const sFps* fps = sFps::get();
  return mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
}

// The timer is not clamped: 0.01 s left and a step of 0.03 s give -0.02, so test for zero or less,
// not for equality.
void uOmSwitch::countDownTimer() { mTimer -= getTimerStep(); }

// Offline the answer is yes without looking at sHolding. In a session empty slots and players of a
// kind group above 1 do not count; with main players in slots 0 and 1 and sHolding {1, 0} the
// answer is false.
bool uOmSwitch::areAllMainPlayersHolding() {
  if (!omswitch::liveSession()) return true;
  for (s32 slot = 0; slot < kSlotNum; ++slot) {
    const uPlayer* player = playerOf(slot);
    if (player && player->getKindGroup() <= 1 && !sHolding[slot]) return false;
  }
  return true;
}

// Joint 0's position in the switch's own space. The world matrix is refreshed first because its
// inverse is what takes the joint's world position back.
ZeVector3 uOmSwitch::getLocalJoint0() {
  updateWorldMatrix();
  // A model without joint 0 gives the zero vector, which is the switch's own origin.
  if (!mpJointNoMap || mpJointNoMap[0] >= mJointNum) return ZeVector3(0, 0, 0);
  const ZeMatrix& joint = getJointMatrix(0);
  return ZeGeomMath::inverse(mWorldMat).transformPoint(ZeVector3(joint.m[3].x, joint.m[3].y, joint.m[3].z));
}

// Creates a zone owned by this switch; sizeWord serves as both shape size and height. Null comes
// back when there is no zone manager or the creation fails, so callers must test it.
cAreaHit* uOmSwitch::makeBox(const ZeVector3& centre, f32 yaw, const ZeVector3& size, f32 sizeWord, f32 checkAngle) {
  sAreaHit* zones = sAreaHit::get();
  if (!zones) return nullptr;
  sAreaHit::Desc desc;
  desc.mType = kZoneKind;
  desc.mFlags = kZoneFlags;
  desc.mPos = centre;
  desc.mAngle = ZeVector3(0, yaw, 0);
  desc.mBoxSize = size;
  desc.mShapeSize = sizeWord;
  desc.mHeight = sizeWord;
  cAreaHit* zone = zones->createFromDesc(desc, this);
  if (zone) {
    zone->setShapeParam1(checkAngle);
    // The facing limit is stored as the full opening in radians: a kFacingDeg of 45 would give 90
    // degrees, about 1.57.
    zone->setShapeParam2(2.0f * kFacingDeg * cSub::kPi / 180.0f);
  }
  return zone;
}

// Rewrites the live prompt in place, keeping its zone and its onPressOn callback. The handle must
// be set again afterwards, or get() would compare the old stamp and report the prompt as gone.
void uOmSwitch::refillPressPrompt(s32 id, s32 art) {
  cActionButton* prompt = mpPressPrompt.get();
  if (!prompt) return;
  prompt->request(this, 1, 4, kButtonPress, cActionButton::kModeFlags, id, art, 0.0f, mpAreaHit.get(), nullptr, 0,
                  nullptr, -1, &onPressOn, 0, 0, 0.0f, nullptr, 0);
  // The refill stamps the request anew.
  mpPressPrompt.set(prompt);
}

// The art is remembered even when no prompt is up. The id goes back to kPromptId, replacing one
// given through setPressPrompt.
void uOmSwitch::setPressArt(s32 art) {
  mPressArt = art;
  refillPressPrompt(kPromptId, art);
}

// The id is not remembered, so it lasts until the next setPressArt.
void uOmSwitch::setPressPrompt(s32 id) { refillPressPrompt(id, mPressArt); }

// ---- Prompt callbacks

void uOmSwitch::pressWith(uOmSwitch& sw, s32 slot, s32 what) {
  // The player's event action starts at once, before the answer is known. If the request is
  // refused, the player is sent to action 0.
  uPlayer* player = playerOf(slot);
  if (!player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, &sw, 0);
  sw.request(slot, what, 0);
}

void uOmSwitch::onPressOn(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmSwitch* sw = owner ? owner->castTo<uOmSwitch>() : nullptr;
  uPlayer* player = playerOf(slot);
  if (!sw || !player) return;
  pressWith(*sw, slot, kWhatOn);
  // Hints follow the press itself, whether or not the request is granted.
  sw->giveStageHints(*player);
}

void uOmSwitch::onPressOff(cUnit* owner, s32 slot, s32, s32, f32) {
  if (uOmSwitch* sw = owner ? owner->castTo<uOmSwitch>() : nullptr) pressWith(*sw, slot, kWhatOff);
}

void uOmSwitchPulley::onPressGo(cUnit* owner, s32 slot, s32, s32, f32) {
  if (uOmSwitchPulley* sw = owner ? owner->castTo<uOmSwitchPulley>() : nullptr) pressWith(*sw, slot, kWhatGo);
}

// An unpaired switch can be let go at any time, a paired one only while sbReleaseAllowed is set.
void uOmSwitch::onPressRelease(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmSwitch* sw = owner ? owner->castTo<uOmSwitch>() : nullptr;
  if (!sw || !playerOf(slot)) return;
  if (!sw->isPaired() || sbReleaseAllowed) sw->request(slot, kWhatRelease, 0);
}

void uOmSwitch::onOrderPartner(cUnit* owner, s32 slot, s32, s32, f32) {
  uOmSwitch* sw = owner ? owner->castTo<uOmSwitch>() : nullptr;
  if (uPlayer* player = playerOf(slot); sw && player) player->callPartner(kPartnerCallKind, sw);
}

s32 uOmSwitch::canOrderPartnerSlot(cUnit* owner, s32 slot, s32) {
  uOmSwitch* sw = owner ? owner->castTo<uOmSwitch>() : nullptr;
  uPlayer* player = playerOf(slot);
  return sw && player && player->canCallPartner(kPartnerCallKind, sw) ? 1 : 0;
}

// Slot 4, one past the last player, asks whether any player at all can call a partner.
s32 uOmSwitch::canOrderPartner(cUnit* owner, s32 slot, s32 arg) {
  if (slot != 4) return canOrderPartnerSlot(owner, slot, arg);
  for (s32 s = 0; s < kSlotNum; ++s)
    if (canOrderPartnerSlot(owner, s, arg)) return 1;
  return 0;
}

s32 uOmSwitch::canOrderPartnerOn(cUnit* owner, s32 slot, s32 arg) {
  const uOmSwitch* sw = owner ? owner->castTo<uOmSwitch>() : nullptr;
  return sw && sw->mPressArt != kArtNoPartner ? canOrderPartner(owner, slot, arg) : 0;
}

// ---- Co-op routing

namespace omswitch {

// A new kWhat value has to be listed here as well, or onRequest drops it before its switch
// statement.
bool isSwitchWhat(s32 what) {
  switch (what) {
    case uOmSwitch::kWhatOn:
    case uOmSwitch::kWhatOff:
    case uOmSwitch::kWhatMessage:
    case uOmSwitch::kWhatRelease:
    case uOmSwitch::kWhatGrabbed:
    case uOmSwitch::kWhatRestore:
    case uOmSwitch::kWhatBoth:
      return true;
    default:
      return false;
  }
}

// The host's decision goes to the members in a session (it takes effect
// where the answer arrives), offline straight to the members' side.
void forward(uOmSwitch& sw, s32 playerNo, s32 what) {
  if (liveSession())
    sw.sendNetRequest(playerNo, what, 1);
  else
    sw.onNetEvent(playerNo, what, 1);
}

}  // namespace omswitch

void uOmSwitch::onRequest(s32 playerNo, s32 what, s32) {
  // A peer's request of a value the switch does not know, or of a slot past
  // the four players, changes nothing.
  if (playerNo < 0 || playerNo >= kSlotNum || !omswitch::isSwitchWhat(what)) return;
  switch (what) {
    case kWhatOn:
    case kWhatOff:
    case kWhatMessage:
      // On, off and message need the shared reservation, so that two players pressing together
      // cannot both get the switch.
      if (tryReserveShared(playerNo)) {
        onNetEvent(playerNo, what, 1);
      } else if (omswitch::liveSession()) {
        // A refusal travels with granted 0 and ends in the same player action 0 that the offline
        // branch below requests directly.
        sendNetRequest(playerNo, what, 0);
      } else if (uPlayer* player = playerOf(playerNo)) {
        player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      }
      return;
    case kWhatRelease:
      // Once both sides are done a late release must not undo the result. Otherwise holding, pair
      // and holder entries are cleared before forwarding, so a kWhatBoth judged afterwards fails
      // its test.
      if (sbBothDone) return;
      sHolding[playerNo] = 0;
      setPairState(0);
      mHolderNo = -1;
      break;
    case kWhatGrabbed:
      // The first grab of a pair goes no further: with sPair {1, 0} the request ends here, and the
      // second grab, with {1, 1}, is passed on.
      if (!sPair[0] || !sPair[1]) return;
      break;
    case kWhatBoth:
      // Judged again here because a player may have let go since the grab was announced. On
      // failure the answer becomes kWhatRestore, which gives the holders their hits back.
      if (areAllMainPlayersHolding() && sPair[0] && sPair[1]) {
        disablePlayerHits();
        sbReleaseAllowed = 0;
      } else {
        what = kWhatRestore;
      }
      break;
    default:
      break;
  }
  omswitch::forward(*this, playerNo, what);
}

void uOmSwitch::onNetEvent(s32 playerNo, s32 what, s32 granted) {
  uPlayer* player = playerOf(playerNo);
  // An absent player ends the whole event, even for values such as kWhatBoth that do not use the
  // player otherwise.
  if (!player) return;
  if (!granted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  switch (what) {
    case kWhatOn:
      // Records the hold at the start, so that the button coming up later shows as a change from 1
      // to 0.
      setHold(playerNo, 1);
      requestAction(kActSwitchOn, 0, player, -1, 0);
      break;
    case kWhatOff:
      requestAction(kActDisable, 0, this, -1, 0);
      break;
    case kWhatMessage:
      requestAction(kActMessage, 0, player, -1, 0);
      break;
    case kWhatRelease:
      requestAction(kActWaitToOn, 0, player, -1, 0);
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kWhatGrabbed: {
      const sNoxNetwork* network = omswitch::liveSession();
      if (!network) {
        // Offline nobody else has to confirm, so the next stage is requested straight away.
        request(playerNo, kWhatBoth, 0);
        break;
      }
      if (network->isHost()) break;
      // Each member other than the host confirms for the first holding player it drives. Hits are
      // turned off before asking, so the player is not knocked away from the switch while the
      // decision is pending, and releases are shut for the same reason.
      for (s32 slot = 0; slot < kSlotNum; ++slot) {
        uPlayer* holder = omswitch::localMainPlayer(slot);
        if (!holder || !sHolding[slot]) continue;
        holder->setHitEnable(0, 0);
        holder->cancelHit();
        request(slot, kWhatBoth, 0);
        sbReleaseAllowed = 0;
        break;
      }
      break;
    }
    case kWhatRestore:
      // Undoes the confirmation above: hits come back on and releases open again, for holders this
      // machine drives.
      for (s32 slot = 0; slot < kSlotNum; ++slot)
        if (uPlayer* holder = omswitch::localMainPlayer(slot); holder && sHolding[slot] == 1) {
          holder->setHitEnable(1, 1);
          sbReleaseAllowed = 1;
        }
      break;
    case kWhatBoth:
      sbBothDone = 1;
      break;
    default:
      break;
  }
}

// ---- Stage hints

namespace omswitch {

// Who a hint goes to: the presser, or the presser's partner.
enum HintTo : u8 { kToPresser, kToPartner };
// Conditions a row tests besides its stage.
enum HintIf : u8 {
  kIfAlways,
  kIfPairFree,  // the switch paired, its pair entry 0 and the partner not on the switch order
  kIfFlag,         // flag mFlag set
  kIfFlagNotFlag,  // flag mFlag set and flag mFlag2 clear
  kIfOtherwise,    // not (flag mFlag set and flag mFlag2 clear)
};
struct Hint {
  s32 mStage;
  f32 mZMin, mZMax;  // the switch's world z within
  HintIf mIf;
  s32 mFlag, mFlag2;
  s32 mOnce;  // the flag that gives it once; -1: every press
  HintTo mTo;
  s32 mTable, mList, mMsg0, mMsg1;
};
constexpr f32 kAnyZ = 1.0e30f;
// Both z bounds are inclusive. In stage 314 a switch at z -18500 is judged by the rows of flags 67
// and 68, one at -17000 by the two rows of flags 64 and 65, whose conditions are opposites, so at
// most one of those two is given per press.
constexpr Hint kHints[] = {
    {103, -kAnyZ, kAnyZ, kIfAlways, -1, -1, -1, kToPresser, 8, 3, 55, 40},
    {204, -kAnyZ, -104500.0f, kIfPairFree, -1, -1, -1, kToPartner, 9, 4, 59, 44},
    {314, -18700.0f, -18000.0f, kIfFlag, 67, -1, 69, kToPresser, 10, 14, 63, 48},
    {314, -18700.0f, -18000.0f, kIfFlag, 68, -1, 70, kToPartner, 10, 14, 62, 47},
    {314, -18000.0f, kAnyZ, kIfFlagNotFlag, 64, 65, 71, kToPresser, 10, 14, 58, 43},
    {314, -18000.0f, kAnyZ, kIfOtherwise, 64, 65, 72, kToPresser, 10, 14, 63, 48},
    {311, -kAnyZ, kAnyZ, kIfFlagNotFlag, 64, 1, 66, kToPresser, 10, 11, 56, 41},
    {311, -kAnyZ, kAnyZ, kIfFlagNotFlag, 65, 1, 67, kToPartner, 10, 11, 60, 45},
    {506, -kAnyZ, kAnyZ, kIfAlways, -1, -1, 67, kToPresser, 12, 6, 56, 41},
    {506, -kAnyZ, kAnyZ, kIfAlways, -1, -1, 67, kToPartner, 12, 6, 59, 44},
};
constexpr f32 kHintSeconds = 5.0f, kHintDelay = 1.0f;

// A negative number reads as off, so -1 can stand for "no flag" in the table.
bool flagOn(s32 n) {
  const cNoxMainState* state = cNoxMainState::get();
  return n >= 0 && state && state->checkGameFlag(u32(n));
}

}  // namespace omswitch

void uOmSwitch::giveStageHints(uPlayer& presser) {
  const s32 stage = liveStageNo();
  const f32 z = mWorldMat.m[3].z;
  uPlayer* partner = presser.getPartner(1);
  // Every row is judged before any flag is set: the two hints of one flag
  // (stage 506) are both given by the first press.
  bool give[std::size(omswitch::kHints)] = {};
  // First pass: picks the rows without side effects. For example, the first stage 311 row is given
  // when flag 64 is set, flag 1 is clear and flag 66 has not been set yet.
  for (size_t i = 0; i < std::size(omswitch::kHints); ++i) {
    const omswitch::Hint& h = omswitch::kHints[i];
    if (h.mStage != stage || z < h.mZMin || z > h.mZMax || (h.mOnce >= 0 && omswitch::flagOn(h.mOnce))) continue;
    const bool pair = omswitch::flagOn(h.mFlag) && !omswitch::flagOn(h.mFlag2);
    switch (h.mIf) {
      case omswitch::kIfAlways:
        give[i] = true;
        break;
      case omswitch::kIfPairFree:
        give[i] = isPaired() && getPairState() == 0 && partner && partner->mPartnerRequestKind != kPartnerCallKind;
        break;
      case omswitch::kIfFlag:
        give[i] = omswitch::flagOn(h.mFlag);
        break;
      case omswitch::kIfFlagNotFlag:
        give[i] = pair;
        break;
      case omswitch::kIfOtherwise:
        give[i] = !pair;
        break;
    }
  }
  cNoxMainState* state = cNoxMainState::get();
  for (size_t i = 0; i < std::size(omswitch::kHints); ++i) {
    if (!give[i]) continue;
    const omswitch::Hint& h = omswitch::kHints[i];
    uPlayer* to = h.mTo == omswitch::kToPresser ? &presser : partner;
    if (to)
      to->requestNpcMessage(h.mTable, h.mList, h.mMsg0, h.mMsg1, omswitch::kHintSeconds, ~0u,
                            omswitch::kHintDelay);
    // The flag is set even if there was no partner to receive the hint, so that row is not tried
    // again while the flag stays set.
    if (h.mOnce >= 0 && state) state->setGameFlag(u32(h.mOnce));
  }
}

// ---- The pulley

void uOmSwitchPulley::init() {
  // Calls uObjModel::init directly, not uOmSwitch::init, because the plain switch's starting
  // actions do not apply to a pulley.
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  const s32 stage = liveStageNo();
  // Stages 400 to 407 force the return mode, whatever the placement says. This must come before
  // the starting action is chosen from mUnitMode.
  if (stage >= 400 && stage <= 407) mUnitMode = kModePulleyReturn;
  requestAction(mUnitMode == kModePulleyReturn ? kActPulleyWaitToGo : kActPulleyWaitToOn, kNetFlagLocal, nullptr, -1,
                0);
  std::fill(std::begin(mHold), std::end(mHold), u8(0));
  std::fill(std::begin(mHoldOld), std::end(mHoldOld), u8(0));
  mBaseAngle = getAngle();
  // Back in a session where a player was on the pulley: that player's part
  // again, or the car at hand.
  const s32 slot = getFirstPlayerBit();
  // With slot 2 recorded, player 2 goes on with the switch-on action if the car has come, or the
  // go action if not. If the slot is recorded but its player is absent, neither branch applies and
  // the starting action stands.
  if (uPlayer* player = slot >= 0 ? playerOf(slot) : nullptr)
    requestAction(hasCome() ? kActPulleySwitchOn : kActPulleyGo, kNetFlagLocal, player, -1, 0);
  else if (slot < 0 && hasCome())
    requestAction(kActPulleyWaitToGo, kNetFlagLocal, nullptr, -1, 0);
}

void uOmSwitchPulley::moveObject() {
  uOmSwitch::moveObject();
  // Put back after the base step, so nothing done there can leave the pulley turned away from its
  // placed angle.
  setAngle(mBaseAngle);
}

// Replaces the plain switch's answers: kWhatOn and kWhatGo act, other granted values do nothing.
// The player bit is recorded before the action, and init reads it to resume that player's part.
void uOmSwitchPulley::onNetEvent(s32 playerNo, s32 what, s32 granted) {
  uPlayer* player = playerOf(playerNo);
  if (!player) return;
  if (!granted) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    return;
  }
  if (what == kWhatOn) {
    setHold(playerNo, 1);
    setPlayerBit(playerNo);
    requestAction(kActPulleySwitchOn, 0, player, -1, 0);
  } else if (what == kWhatGo) {
    setPlayerBit(playerNo);
    requestAction(kActPulleyGo, 0, player, -1, 0);
  }
}

// ---- The per-id classes

namespace omswitch {

// Rows: model, the object's and the players' motion lists (slots 0-3),
// sounds, no hit file, the common effects. The pulleys have no
// non-player list; uOm08dc plays uOm08ec's motions.
const uWork::ResourceRow kOmRows08bc[] = {
    {"pawn\\om\\om08bc\\model\\om08BC", &rModel::DTI},
    {"pawn\\om\\om08bc\\motion\\om08bc", &rMotionList::DTI},
    {"pawn\\om\\om08bc\\motion\\om08bc_pm", &rMotionList::DTI},
    {"pawn\\om\\om08bc\\motion\\om08bc_pf", &rMotionList::DTI},
    {"pawn\\om\\om08bc\\motion\\om08bc_em", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08bc", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08bc", &rSoundMotionSe::DTI},
    {nullptr, &rHit::DTI},
    {"effect\\cef\\om\\om08bc", &rCommonEffect::DTI},
};
// The fifth row keeps its place with a null path, so the table has the same nine-row layout as
// kOmRows08bc.
const uWork::ResourceRow kOmRows08f3[] = {
    {"pawn\\om\\om08f3\\model\\om08F3", &rModel::DTI},
    {"pawn\\om\\om08f3\\motion\\om08f3", &rMotionList::DTI},
    {"pawn\\om\\om08f3\\motion\\om08f3_pm", &rMotionList::DTI},
    {"pawn\\om\\om08f3\\motion\\om08f3_pf", &rMotionList::DTI},
    {nullptr, &rMotionList::DTI},
    {"sound\\se\\om\\se_om08f3", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08f3", &rSoundMotionSe::DTI},
    {nullptr, &rHit::DTI},
    {"effect\\cef\\om\\om08f3", &rCommonEffect::DTI},
};
const uWork::ResourceRow kOmRows08ec[] = {
    {"pawn\\om\\om08ec\\model\\om08EC", &rModel::DTI},
    {"pawn\\om\\om08ec\\motion\\om08ec", &rMotionList::DTI},
    {"pawn\\om\\om08ec\\motion\\om08ec_pm", &rMotionList::DTI},
    {"pawn\\om\\om08ec\\motion\\om08ec_pf", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08ec", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08ec", &rSoundMotionSe::DTI},
    {nullptr, &rHit::DTI},
    {"effect\\cef\\om\\om08ec", &rCommonEffect::DTI},
};
const uWork::ResourceRow kOmRows08dc[] = {
    {"pawn\\om\\om08dc\\model\\om08dc", &rModel::DTI},
    {"pawn\\om\\om08ec\\motion\\om08ec", &rMotionList::DTI},
    {"pawn\\om\\om08ec\\motion\\om08ec_pm", &rMotionList::DTI},
    {"pawn\\om\\om08ec\\motion\\om08ec_pf", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08dc", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08dc", &rSoundMotionSe::DTI},
    {nullptr, &rHit::DTI},
    {nullptr, &rCommonEffect::DTI},
};
const uWork::ResourceRow kOmRows08de[] = {
    {"pawn\\om\\om08de\\model\\om08de", &rModel::DTI},
    {"pawn\\om\\om08de\\motion\\om08de", &rMotionList::DTI},
    {"pawn\\om\\om08de\\motion\\om08de_pm", &rMotionList::DTI},
    {"pawn\\om\\om08de\\motion\\om08de_pf", &rMotionList::DTI},
    {"sound\\se\\om\\se_om08de", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08de", &rSoundMotionSe::DTI},
    {nullptr, &rHit::DTI},
    {nullptr, &rCommonEffect::DTI},
};
}  // namespace omswitch

// The count is taken from the same array as the rows, so adding or removing a row needs no second
// edit.
#define GW_SWITCH_TABLE(name, rows)                                   \
  const uWork::ResourceRow* name::getResourceTable() { return rows; } \
  u32 name::getResourceCount() { return u32(std::size(rows)); }
GW_SWITCH_TABLE(uOm08bc, omswitch::kOmRows08bc)
const uWork::ResourceRow* uOmSwitch::getSwitchRows() { return omswitch::kOmRows08bc; }
// Must describe the same array as getSwitchRows, since a count from another table could run past
// its end.
u32 uOmSwitch::getSwitchRowCount() { return u32(std::size(omswitch::kOmRows08bc)); }
GW_SWITCH_TABLE(uOm08f3, omswitch::kOmRows08f3)
GW_SWITCH_TABLE(uOm08ec, omswitch::kOmRows08ec)
GW_SWITCH_TABLE(uOm08dc, omswitch::kOmRows08dc)
GW_SWITCH_TABLE(uOm08de, omswitch::kOmRows08de)
#undef GW_SWITCH_TABLE
