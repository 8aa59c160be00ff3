// The control unit: class record, factory, parts, the mode machine and the
// per-kind steps, and the accessors the player reaches its control state by.
#include "game/pawn/player/uPlIntel.h"

#include <cstring>

#include "core/math/ZeRandom.h"
#include "core/object/ZeProperty.h"
#include "core/object/ZePropertyList.h"
#include "core/unit/sUnit.h"
#include "game/ai/toolkit/cAIFlockFinder.h"
#include "game/ai/partner/cPlIntelNpcStage.h"
#include "game/ai/partner/cPlIntelNpcThink.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/action/cOpeWepSlot.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/pad/sNoxPad.h"

ZE_DTI_DEFINE(uPlIntel, uIntel, 0, 0)

namespace plintel {
constexpr u32 kStatusPadHold = 0x1000;
// Node attributes of the partner's path test.
constexpr u32 kAttrStep = 0x10000, kAttrClosedMask = 0x40000 | 0x80000 | 0x200000;
constexpr u32 kAttrCostly = 0x100, kAttrNoDrop = 0x8000;
constexpr f32 kStepLimit = 20.0f;
// Two to the power of -32. It scales a 32-bit random word to a fraction, so 0x80000000 gives 0.5.
constexpr f32 kTwoPowMinus32 = 2.3283064e-10f;
}  // namespace plintel

// ---- The player's accessors.

cPadEx* uPlayer::getPlIntel() const {
  using namespace plintel;
  // The result is null while the player has no control unit, and getIntelPad passes that null on.
  uPlIntel* intel = mpPlIntel.get();
  return intel ? &intel->mPadEx : nullptr;
}

cPad* uPlayer::getIntelPad() const {
  using namespace plintel;
  cPadEx* pad = getPlIntel();
  return pad ? &pad->mPad : nullptr;
}

bool uPlayer::isKeyboardMouseInput() const {
  using namespace plintel;
  const sNoxPad* pads = sNoxPad::get();
  // A computer or remote player answers false whatever device is in use, because the input kind
  // belongs to the local pads.
  return mControlKind == kControlPad && pads && pads->getInputKind() == sNoxPad::kInputKeyboardMouse;
}

// ---- Construction

uPlIntel::uPlIntel() = default;

// A virtual call in a destructor stops at this class, so an override of releaseParts in a derived
// class would not run here.
uPlIntel::~uPlIntel() { releaseParts(); }

uPlIntel* uPlIntel::create(uPlayer* owner) {
  using namespace plintel;
  if (!owner) return nullptr;
  auto* unit = new uPlIntel;
  if (!unit) return nullptr;
  unit->mpOwner = owner;
  unit->setFix(true);
  sUnit* units = sUnit::get();
  // A unit that cannot join the move line is deleted here, so the caller gets either a registered
  // unit or null.
  if (!units || !units->addUnit(kMoveLine, unit)) {
    delete unit;
    return nullptr;
  }
  return unit;
}

void uPlIntel::registerProperties(ZePropertyList* list) {
  using namespace plintel;
  using P = ZeProperty;
  uIntel::registerProperties(list);
  list->addMarker(this, P::kPageBegin, "PlIntelMember");
  list->addMarker(this, P::kPageBegin, "Etc");
  list->addMember(this, "mPlMode", P::kU32, &mPlMode);
  mPadEx.registerProperties(list);
  list->addMember(this, "mpNpcStage", P::kClassRef, &mpNpcStage);
  list->addMember(this, "mpNpcThink", P::kClassRef, &mpNpcThink);
  list->addMember(this, "mpFinder", P::kClassRef, &mpFinder);
}

uPlayer* uPlIntel::getPlayer() const {
  using namespace plintel;
  uPawn* owner = mpOwner.get();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

// The partner objects are made for every player, so that the control kind
// may change at any time; a failed one stays null.
void uPlIntel::init() {
  using namespace plintel;
  mFlags &= ~u32(kFlagTrans);
  // Each part is made only while its pointer is null, so a second init keeps the existing parts
  // instead of leaking them.
  if (!mpNpcStage) mpNpcStage = new cPlIntelNpcStage;
  if (!mpNpcThink) mpNpcThink = new cPlIntelNpcThink;
  if (!mpFinder) mpFinder = new cAIFlockFinder(nullptr);
  uPlayer* player = getPlayer();
  const sInfoMan* info = sInfoMan::get();
  // The player number indexes the partner records, so it is checked against the number of users
  // before the copy.
  if (player && info && mpNpcThink && player->mPlayerNo < sInfoMan::kUserNum)
    std::memcpy(mpNpcThink->mPartnerSettings, info->mPartnerRecord[player->mPlayerNo],
                sizeof(mpNpcThink->mPartnerSettings));
}

// The pointers are cleared after the deletes because this runs twice in a normal life: from
// onOwnerGone and again from the destructor. The second run then deletes only nulls.
void uPlIntel::releaseParts() {
  using namespace plintel;
  delete mpNpcStage;
  delete mpNpcThink;
  delete mpFinder;
  clearMembers();
  mPlMode = 0;
}

void uPlIntel::clearMembers() {
  using namespace plintel;
  mPlMode = 0;
  mpNpcStage = nullptr;
  mpNpcThink = nullptr;
  mpFinder = nullptr;
}

// ---- The mode machine

void uPlIntel::move() {
  using namespace plintel;
  // The owner's stop test (the player's own, for a player owner).
  uPawn* owner = mpOwner.get();
  uPlayer* player = getPlayer();
  if (player ? player->isStopped() : owner && cSub::isUnitStopped(owner)) {
    const cNoxMainState* main = cNoxMainState::get();
    // The lock is set back to its full time on each stopped frame with this status bit, so none of
    // it has run out when the player moves again.
    if (main && (main->getStatusFlag() & kStatusPadHold)) mPadEx.mFireLockTimer = cPadEx::kFireLockTime;
    return;
  }
  // This must come before the mode switch: the handlers raise frame control flags during the step,
  // and clearing them later would lose them. A stopped frame returns earlier and leaves the flags
  // as they were.
  preThink();
  switch (mIntelMode) {
    case kModeInit:
      thinkInit();
      break;
    case kModeMain:
      thinkMain();
      break;
    default:
      break;  // modes 2 and 3 idle
  }
  postThink();
}

void uPlIntel::preThink() {
  using namespace plintel;
  if (uPlayer* player = getPlayer()) player->mFrameControlFlag = 0;
}

void uPlIntel::thinkInit() {
  using namespace plintel;
  mpCachedOwner = mpOwner.get();
  mIntelSubMode = kSubSetup;
  mIntelFlag[0] = mIntelFlag[1] = 0;
  mIntelWord = 0;
  mIntelMode = kModeMain;
  resetIntel();
}

void uPlIntel::thinkMain() {
  using namespace plintel;
  // The sub mode is read once per call, so a change made by a step takes effect on the next frame.
  // Setup, wait and run therefore fall on separate frames.
  switch (mIntelSubMode) {
    case kSubSetup:
      mainSetup();
      break;
    case kSubWait:
      mainWait();
      break;
    case kSubRun:
      mainStep();
      break;
    default:
      break;
  }
  if (uPlayer* player = getPlayer()) {
    const u32 value = ZeRandom::next();
    player->mRandomU32 = value;
    player->mRandomF32 = f32(value) * kTwoPowMinus32;
    // Words from 0xFFFFFF80 up round to 2^32 as a float and would give exactly 1.0. The largest
    // float below 1 replaces it, which keeps the range 0 up to but not including 1.
    if (player->mRandomF32 >= 1.0f) player->mRandomF32 = 0.99999994f;
  }
}

void uPlIntel::mainSetup() {
  using namespace plintel;
  mPadEx.setup(getPlayer());
  mIntelSubMode = kSubWait;
}

void uPlIntel::mainWait() { mIntelSubMode = kSubRun; }

void uPlIntel::mainStep() {
  using namespace plintel;
  // The kind is compared before the step, so a change of control resets the partner objects before
  // the new kind's step uses them.
  syncPlMode();
  stepByKind();
}

void uPlIntel::syncPlMode() {
  using namespace plintel;
  const uPlayer* player = getPlayer();
  if (!player || u32(player->mControlKind) == mPlMode) return;
  mPlMode = u32(player->mControlKind);
  resetThink();
}

void uPlIntel::resetThink() {
  using namespace plintel;
  // A unit still in init mode is left there, since thinkInit sets the same fields itself. Modes 2
  // and 3 are brought back to main. The partner objects are initialised again in either case.
  if (mIntelMode > kModeInit) {
    mIntelMode = kModeMain;
    mIntelSubMode = kSubSetup;
    mIntelFlag[0] = mIntelFlag[1] = 0;
  }
  reinitPartner();
}

void uPlIntel::reinitPartner() {
  using namespace plintel;
  uPlayer* player = getPlayer();
  if (mpNpcStage) mpNpcStage->init(player, this);
  // The think receives this unit's own control state, the same one the local step fills and the
  // handlers read.
  if (mpNpcThink) mpNpcThink->init(player, this, &mPadEx);
}

// ---- Steps by control kind

void uPlIntel::stepByKind() {
  using namespace plintel;
  const uPlayer* player = getPlayer();
  if (!player) return;
  switch (player->mControlKind) {
    case uPlayer::kControlPad:
      stepLocal();
      break;
    case uPlayer::kControlComputer:
      stepPartner();
      break;
    case uPlayer::kControlNetwork:
      stepRemote();
      break;
    default:
      break;
  }
}

void uPlIntel::stepLocal() {
  using namespace plintel;
  mPadEx.stepLocal(getPlayer());
  dispatchActionHandler();
}

void uPlIntel::stepPartner() {
  using namespace plintel;
  thinkPartner();
  dispatchActionHandler();
}

// No handler is dispatched for a remote player, so this step requests no action.
void uPlIntel::stepRemote() { updateRing(getPlayer(), nullptr); }

void uPlIntel::updateRing(uPlayer* player, cPad* pad) {
  ++mRingUpdateCount;
  mpRingPad = pad;
  if (player && player->mpOpeWepSlot) player->mpOpeWepSlot->update(player, pad);
}

void uPlIntel::thinkPartner() {
  using namespace plintel;
  if (mpNpcThink) mpNpcThink->think();
}

bool uPlIntel::dispatchActionHandler() {
  using namespace plintel;
  uPlayer* player = getPlayer();
  if (!player) return true;
  const s32 no = player->mActionNo;
  // The ring advances before the handler test, so it keeps running on frames where the handler is
  // held back.
  updateRing(player, &mPadEx.mPad);
  // The range test keeps the table lookup inside its 172 entries. After an action change the
  // handler waits, so it does not judge the new action by the old one's state.
  if (no >= 0 && no < s32(kHandlerNum) && !player->mbActionChanged) {
    ++mHandlerRuns;
    handlerTable()[no](this, player);
  }
  return true;
}

// ---- The partner's path test

bool uPlIntel::isPathNodePassable(u32 attrA, f32 heightA, u32 attrB, f32 heightB) {
  using namespace plintel;
  // The attributes of both nodes are merged, so a bit on either end counts for the whole step.
  const u32 attr = attrA | attrB;
  // Positive when going down from A to B. From 120 to 100 the drop is 20 and reaches the limit,
  // while 119 to 100 passes. A climb is negative and passes both drop tests.
  const f32 drop = heightA - heightB;
  if ((attr & kAttrStep) && drop >= kStepLimit) return false;
  if (attr & kAttrClosedMask) return false;
  // Both bits are needed, but each may come from a different node.
  if ((attr & kAttrCostly) && (attr & kAttrNoDrop) && drop >= kStepLimit) return false;
  return true;
}

bool uPlIntel::isPathPassable(const Node& from, const Node& to) {
  using namespace plintel;
  return isPathNodePassable(from.mAttr, from.getCenter().y, to.mAttr, to.getCenter().y);
}
