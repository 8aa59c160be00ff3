// The co-op treasure: its zone and prompt, the host's decision and every
// member's side, what the chest holds, the three object actions and the
// players' bracing and lifting.
#include "game/object/uOmCoopTreasure.h"

#include <iterator>

#include "game/flow/manager/sItem.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/script/resource/rCommonEffect.h"
#include "game/flow/script/resource/rHit.h"
#include "game/flow/script/resource/rObjAdj.h"
#include "game/flow/script/resource/rSoundMotionSe.h"
#include "game/interface/sActionButton.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/item/uItem.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/effect/sNoxEffect.h"
#include "render/resource/rModel.h"
#include "resource/rMotionList.h"
#include "sound/rSoundRequest.h"

// Runs a chest that several players open together, from prompt to emptied. A prompt sends a
// request; onRequest() filters it and passes it on, and onNetEvent() applies it by setting the
// player's bit in mPlayerMask and starting the bracing action, whose start reports ready. Once
// enough bits are set, the release request starts cActOpening, which frees the contents, starts
// the lifting action on the first two players and waits until isEmptied() holds. mPlayerMask
// carries the progress, so setupObject() can enter the matching action from it.
ZE_DTI_DEFINE_NOINSTANCE(uOmCoopTreasure, uOmTreasureBase, 1, 0)
ZE_DTI_DEFINE(uOmCoopTreasure::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmCoopTreasure::cActWait, uOmCoopTreasure::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopTreasure::cActOpening, uOmCoopTreasure::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopTreasure::cActOpened, uOmCoopTreasure::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopTreasure::cActPlBase, cOmCoopEventPl, 0, 0)
ZE_DTI_DEFINE(uOmCoopTreasure::cActPlOpening, uOmCoopTreasure::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOmCoopTreasure::cActPlOpened, uOmCoopTreasure::cActPlBase, 0, 0)
ZE_DTI_DEFINE(uOm08e2, uOmCoopTreasure, 0, uOm08e2::kKindId)

namespace {

using Chest = uOmCoopTreasure;

// The row order is the action number: kActWait 0, kActOpening 1, kActOpened 2. The table's length
// has to agree with getActionCount().
const uPawn::ActionRow kChestRows[3] = {
    {&Chest::cActWait::DTI, 0}, {&Chest::cActOpening::DTI, 0}, {&Chest::cActOpened::DTI, 0}};

// The order of rows of one type matters: the second motion list holds the players' motions, which
// getPlayerMotionList() reads as mpMotionList[1].
constexpr uWork::ResourceRow kChestResources[] = {
    {"pawn\\om\\om08e2\\model\\om08E2", &rModel::DTI},
    {"pawn\\om\\om08e2\\motion\\om08e2", &rMotionList::DTI},
    {"pawn\\om\\om08e2\\motion\\om08e2_pl", &rMotionList::DTI},
    {"pawn\\om\\om08e2\\soft\\om08e2", &rAreaHitShape::DTI},
    {"pawn\\om\\om08e2\\soft\\om08e2", &rObjAdj::DTI},
    {"pawn\\om\\om08e2\\soft\\om08e2", &rHit::DTI},
    {"effect\\cef\\om\\om08e2", &rCommonEffect::DTI},
    {"sound\\se\\om\\se_om08e2", &rSoundRequest::DTI},
    {"sound\\se\\om\\se_om08e2", &rSoundMotionSe::DTI},
    {"", &cResource::DTI},
};

// x, z in the chest's frame by stand point (bracing, lifting) and mSex.
constexpr f32 kChestStand[2][2][2] = {{{53.81f, -126.496f}, {-60.433f, -110.336f}},
                                      {{40.385f, -135.187f}, {-46.286f, -164.192f}}};

// Returns -1 when there is no effect manager, the value endChestEffect() takes as nothing to end.
s32 spawnChestEffect(Chest* chest, s32 number) {
  sNoxEffect* effects = sNoxEffect::get();
  if (!effects) return -1;
  sNoxEffect::EffectKey key;
  key.set(chest, number);
  return effects->spawnOnUnit(key, chest);
}

// Takes the handle by reference and sets it to -1, so a second call, as from end() and then the
// destructor, does nothing.
void endChestEffect(s32& handle) {
  if (sNoxEffect* effects = sNoxEffect::get(); effects && handle >= 0) effects->endOwnerEffect(handle);
  handle = -1;
}

// Pickable and glowing, or neither.
void openItem(uItem* item) {
  // Null is expected here: the cast or the owner lookup in releaseContents() may find no item.
  if (!item) return;
  item->setPickUpEnable(true);
  item->mDropItem.setEffect(true, item, false);
}

}  // namespace

uOmCoopTreasure::uOmCoopTreasure() { mItemOfs.y = kItemHeight; }

uOmCoopTreasure::~uOmCoopTreasure() {
  // The prompt was entered with this chest as owner and with its zone, so both have to go before
  // the chest does.
  removeOpenPrompt();
  clearActions();
}

void uOmCoopTreasure::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
}

const uPawn::ActionRow* uOmCoopTreasure::getActionTable() { return kChestRows; }
const uWork::ResourceRow* uOm08e2::getResourceTable() { return kChestResources; }
u32 uOm08e2::getResourceCount() { return u32(std::size(kChestResources)); }

bool uOmCoopTreasure::setupObject() {
  const bool done = uObjModel::setupObject();
  mObjAdj.setAllSkip(true);
  // Waiting is the starting action; the mask tests below request a later one when the chest is
  // already further on.
  requestAction(kActWait, kNetFlagLocal, nullptr, -1, 0);
  if (!isBrokenFlag()) createOpenPrompt();
  updateLocalMatrix();
  updateWorldMatrix();
  linkContents();
  // A used chest drops any player bits and keeps just the opened bit, so the next test picks
  // kActOpened and not the opening. Otherwise a mask of 0x03 with two players needed goes straight
  // to kActOpening.
  if (isBrokenFlag()) mPlayerMask = kOpenedBit;
  if (mPlayerMask & kOpenedBit)
    requestAction(kActOpened, kNetFlagLocal, nullptr, -1, 0);
  else if (countPlayerBits() >= getCoopKind())
    requestAction(kActOpening, kNetFlagLocal, nullptr, -1, 0);
  return done;
}

// ---- Zone and prompts

void uOmCoopTreasure::createOpenPrompt() {
  AreaHitShape* shape = getAreaShape(0);
  // An existing zone ends the call, so calling twice enters no second zone or prompt.
  if (!shape || mOpenZone) return;
  // A shape without an angle window takes the word without the window bit,
  // or no facing would ever pass it.
  mOpenZone = setZoneFromShape(nullptr, shape, kZoneFlags, kZoneFlags & ~cAreaHit::kFlagAngle);
  if (sActionButton* buttons = sActionButton::get(); buttons && mOpenZone)
    mOpenPrompt = buttons->entry(this, 1, 4, kCategoryOpen, kModeZone, getCoopPromptId(), kCaptionOpen, 0.0f,
                                 mOpenZone, nullptr, 0, nullptr, -1, &onChestOpenPrompt, 0, 0, 0.0f, nullptr, 0);
}

void uOmCoopTreasure::removeOpenPrompt() {
  // The prompt goes before the zone it was entered with, so it never refers to a removed zone.
  // Both pointers are cleared, which makes a repeated call harmless.
  if (sActionButton* buttons = sActionButton::get(); buttons && mOpenPrompt) buttons->remove(mOpenPrompt);
  mOpenPrompt = nullptr;
  removeZone(mOpenZone);
  mOpenZone = nullptr;
}

void uOmCoopTreasure::onChestOpenPrompt(cUnit* owner, s32 slot, s32 arg, s32, f32) {
  Chest* chest = owner ? owner->castTo<Chest>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  if (!chest || !player) return;
  // The player goes into the preparatory action at once, while the engagement itself waits for the
  // request to come back through onNetEvent().
  player->startEventAction(&cOmEventPL_ActPre::DTI, chest, arg);
  chest->request(slot, kCodeEngage, arg);
}

void uOmCoopTreasure::onChestReleasePrompt(cUnit* owner, s32 slot, s32 arg, s32, f32) {
  Chest* chest = owner ? owner->castTo<Chest>() : nullptr;
  uPlayer* player = coopobject::playerOf(slot);
  // Once the lid is opening, letting go is refused, since the lifting action has taken over the
  // player.
  if (!chest || !player || chest->mActionNo == kActOpening) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, chest, arg);
  chest->request(slot, kCodeLetGo, 0);
}

// ---- The host's decision and every member's side

void uOmCoopTreasure::onRequest(s32 n, s32 code, s32 arg) {
  if (!coopobject::playerOf(n)) return;
  const s32 needed = getCoopKind();
  switch (code) {
    case kCodeEngage:
      // The prompt's argument is always 0: anything else is a peer's fault,
      // dropped before it reaches a player state.
      if (arg != 0) return;
      break;
    case kCodeLetGo:
      // Letting go counts only while the chest waits; later it would take a bit away from an
      // opening already under way.
      if (mActionNo != kActWait) return;
      clearPlayerBit(n);
      clearPlayerState(n);
      break;
    case kCodeReady:
      if (countPlayerBits() < needed) return;
      break;
    case kRequestRelease:
      // The count is tested again because a player may have let go since kCodeReady was passed on.
      // If it falls short, the code becomes kCodeRestore and the members turn the players' hits
      // back on.
      if (areAllPlayersEngaged() && countPlayerBits() >= needed) {
        // Several players can send this request, so an opening already running is not started
        // again.
        if (mActionNo != kActOpening) requestAction(kActOpening, 0, nullptr, -1, 0);
        disablePlayerHits();
        return;
      }
      code = kCodeRestore;
      break;
    default:
      return;
  }
  coopobject::passOn(*this, n, code, arg);
}

void uOmCoopTreasure::onNetEvent(s32 n, s32 code, s32 arg) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (code) {
    case kCodeEngage:
      // An opened chest takes no one; an argument other than 0 is a fault.
      if (arg != 0 || getOmFlag()) return;
      setPlayerState(n, u32(arg));
      // The bit has to be set before the bracing action starts, because that action's start sends
      // kCodeReady and onRequest() counts the bits. In the other order the last player needed
      // could be missed and the chest would stay shut.
      setPlayerBit(n);
      player->startEventAction(&cActPlOpening::DTI, this, 0);
      break;
    case kCodeLetGo:
      clearPlayerState(n);
      clearPlayerBit(n);
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    case kCodeReady:
      requestRelease(n);
      break;
    case kCodeRestore:
      restorePlayerHits();
      break;
    default:
      break;
  }
}

// ---- What the chest holds

void uOmCoopTreasure::linkContents() {
  // Runs once: a drop owner or a filled list means the contents are already linked.
  if (mbDropOwner || !mContents.empty()) return;
  sItem* items = sItem::get();
  if (!items) return;
  if (uItem* drop = items->dropFromSetInfo(this, true)) {
    // The parent, if there is one, is stored in place of the item, because findByOwner() later
    // looks the item up by this owner.
    cUnit* parent = drop->getParent();
    mDropOwner = parent ? parent : static_cast<cUnit*>(drop);
    mbDropOwner = 1;
    return;
  }
  // Negative placement numbers mean no placed items to look for, so the chest stays empty.
  if (mSetGroup < 0 || mSetNo < 0) return;
  for (const auto& ref : items->getWorkList()) {
    uItem* item = ref.get() ? ref.get()->castTo<uItem>() : nullptr;
    if (!item) continue;
    const cItemSetInfo& info = item->mDropItem.mItemSetInfo;
    // Both numbers have to match; an item with the same SetNo in another group belongs elsewhere.
    if (info.SetLotNo != mSetGroup || info.SetNo != mSetNo) continue;
    mContents.emplace_back(item);
    item->setPickUpEnable(false);
  }
}

void uOmCoopTreasure::releaseContents() {
  // Follows the two ways linkContents() can bind: a list of placed items, or one drop item found
  // through its owner.
  if (!mbDropOwner) {
    for (const cUnitHandle& handle : mContents)
      if (cUnit* unit = handle.get()) openItem(unit->castTo<uItem>());
    return;
  }
  if (sItem* items = sItem::get()) openItem(items->findByOwner(mDropOwner.get()));
}

// More than a test: the first time it finds nothing left, it also sets the chest's life to 0. With
// two listed items and one taken, the list shrinks to one and the result is false. A chest that
// never held anything counts as emptied at once.
bool uOmCoopTreasure::isEmptied() {
  if (isBrokenFlag()) return true;
  if (!mbDropOwner) {
    // Taken items are gone from the unit heap or no longer alive.
    std::erase_if(mContents, [](const cUnitHandle& handle) {
      cUnit* unit = handle.get();
      return !unit || (unit->getState() != cUnit::kStateInit && unit->getState() != cUnit::kStateActive);
    });
    if (!mContents.empty()) return false;
  } else {
    cUnit* owner = mDropOwner.get();
    sItem* items = sItem::get();
    // A drop owner that no longer resolves counts as taken, so a vanished unit cannot keep the
    // chest from finishing.
    if (owner && items && items->findByOwner(owner)) return false;
  }
  setLife(0);
  return true;
}

// ---- Stand points

bool uOmCoopTreasure::getStandPoint(s32 index, u8 sex, ZeVector3* pos) const {
  if (index < 0 || index > 1 || sex > 1) return false;
  const ZeVector3 local(kChestStand[index][sex][0], 0, kChestStand[index][sex][1]);
  if (pos) cSub::transformPoint(*pos, local, mPos, getAngle());
  return true;
}

// ---- The chest's actions

uOmCoopTreasure* uOmCoopTreasure::cActBase::getChest() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOmCoopTreasure>() : nullptr;
}

void uOmCoopTreasure::cActBase::start() {
  // Every action of the chest begins at step 0; a step left from an earlier run would make
  // cActWait and cActOpened skip their motion.
  mStepNo = 0;
  mbNoMotion = 0;
}

void uOmCoopTreasure::cActWait::move() {
  uOmCoopTreasure* chest = getChest();
  // mStepNo makes the motion start once, although move() is called repeatedly.
  if (!chest || mStepNo) return;
  chest->setMotionLayer0(0, 10.0f, 0.0f, 1.0f, 0);
  mStepNo = 1;
}

void uOmCoopTreasure::cActOpening::move() {
  uOmCoopTreasure* chest = getChest();
  if (!chest) return;
  switch (mStepNo) {
    case 0:
      // The open prompt goes first, so nobody can join once the lid starts to move.
      chest->removeOpenPrompt();
      chest->releaseContents();
      // Only the first two players lift the lid, whoever opened it.
      for (s32 n = 0; n < 2; ++n)
        if (uPlayer* player = coopobject::playerOf(n)) player->startEventAction(&cActPlOpened::DTI, chest, 0);
      spawnChestEffect(chest, 0);
      chest->mHit.enableAttackNode(0, true, kAttackHitParam, kAttackValue);
      mStepNo = 1;
      break;
    case 1:
      mbNoMotion = !chest->setMotionLayer0(1, 10.0f, 0.0f, 1.0f, 4);
      mStepNo = 2;
      break;
    case 2:
      // A chest without its motion cannot reach the lid's open frame.
      if (!mbNoMotion && !coopobject::isMotionOver(*chest)) break;
      // An assignment, not an OR: the player bits go and the opened bit stays, so 0x03 becomes
      // 0x80. From here getOmFlag() is true and onNetEvent() turns new engagements away.
      chest->mPlayerMask = kOpenedBit;
      mStepNo = 3;
      break;
    case 3:
      // Tested on each call until the last item is taken; the broken byte is set after that, so a
      // chest with items left is not marked used.
      if (!chest->isEmptied()) break;
      chest->mbBrokenByte = 1;
      chest->requestAction(kActOpened, kNetFlagLocal, nullptr, -1, 0);
      mStepNo = 4;
      break;
    default:
      break;
  }
}

void uOmCoopTreasure::cActOpened::move() {
  uOmCoopTreasure* chest = getChest();
  // Acts once per start. With an mFrameMax of 60 the motion is put at frame 59, so the lid shows
  // open without playing the opening again.
  if (!chest || mStepNo) return;
  // The lid rests open: motion 1 held at its last frame.
  if (chest->setMotionLayer0(1, 10.0f, 0.0f, 1.0f, 4)) chest->mMotion[0].mFrame = chest->mMotion[0].mFrameMax - 1.0f;
  mStepNo = 1;
}

// ---- The players

uOmCoopTreasure* uOmCoopTreasure::cActPlBase::getChest() const {
  cUnit* unit = mpDoor.get();
  return unit ? unit->castTo<uOmCoopTreasure>() : nullptr;
}

u32 uOmCoopTreasure::cActPlBase::sexMotion(u32 motion) const {
  const uPlayer* player = getPlayer();
  // The mSex 1 motions lie kMotionSexStep further on: 0xF00 becomes 0xF14. Without a player the
  // number is returned unchanged.
  return player && player->mSex == 1 ? motion + kMotionSexStep : motion;
}

void uOmCoopTreasure::cActPlBase::start() {
  cEventAct::start();
  cUnit* partner = getPartner();
  uOmCoopTreasure* chest = partner && partner->isAlive() ? partner->castTo<uOmCoopTreasure>() : nullptr;
  uPlayer* player = holdUnits(chest);
  if (!player) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  // Held for the length of the event; end() sets kPushOutFree again, so each start needs its end.
  player->mObjAdj.setNodeAttrAll(kPushOutHeld);
}

void uOmCoopTreasure::cActPlBase::end() {
  if (uPlayer* player = getPlayer()) player->mObjAdj.setNodeAttrAll(kPushOutFree);
  cEventAct::end();
}

s32 uOmCoopTreasure::cActPlBase::eventMove() { return getPlayer() && getChest() ? kStateRunning : kStateAborted; }

void uOmCoopTreasure::cActPlBase::placeAtChest(s32 index) {
  uPlayer* player = getPlayer();
  uOmCoopTreasure* chest = getChest();
  ZeVector3 point;
  // getStandPoint() also rejects an mSex outside the table, and then the player is neither moved
  // nor given the chest's motions.
  if (!player || !chest || !chest->getStandPoint(index, player->mSex, &point)) return;
  if (uCoord::isPosInRange(point)) player->setPosChecked(point);
  player->setAngle(chest->getAngle());
  // Comes after the position and angles are set, so the sync covers the new place.
  player->syncWarpPosition(true, true);
  player->setMotionList(chest->getPlayerMotionList(), 15);
}

uOmCoopTreasure::cActPlOpening::~cActPlOpening() {
  removeReleasePrompt();
  endChestEffect(mEffect);
}

void uOmCoopTreasure::cActPlOpening::removeReleasePrompt() {
  if (sActionButton* buttons = sActionButton::get(); buttons && mpReleasePrompt) buttons->remove(mpReleasePrompt);
  mpReleasePrompt = nullptr;
}

void uOmCoopTreasure::cActPlOpening::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  uOmCoopTreasure* chest = getChest();
  if (!player || !chest) return;
  const s32 slot = s32(player->mPlayerNo);
  // The pointer test keeps a repeated start from entering a second prompt and losing the first
  // one's pointer.
  if (sActionButton* buttons = sActionButton::get(); buttons && !mpReleasePrompt)
    mpReleasePrompt = buttons->entry(chest, 0, slot, kCategoryRelease, kModeAlways, kButtonRelease, kCaptionRelease,
                                     0.0f, nullptr, nullptr, 0, nullptr, -1, &onChestReleasePrompt, slot, 0, 0.0f,
                                     nullptr, 0);
  mEffect = spawnChestEffect(chest, 1);
  player->setStatusFlags(kStatusBraced, 0.0f);
  player->mSituationCode = kSituationBraced;
  player->setWeaponDraw(0, 1, 1);
  // Sent last, when the player is fully set up, as the request may lead on to the opening.
  chest->request(slot, kCodeReady, 0);
}

s32 uOmCoopTreasure::cActPlOpening::eventMove() {
  uPlayer* player = getPlayer();
  uOmCoopTreasure* chest = getChest();
  if (!player || !chest) return kStateAborted;
  player->mPlayerMask = u8(player->mPlayerMask | 0x4);
  // At life 1 the bracing is given up: action 0 is requested and the steps no longer advance.
  if (player->mLife == 1) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    return kStateRunning;
  }
  switch (mStepNo) {
    case 0:
      placeAtChest(kStandBrace);
      play(sexMotion(kMotionBrace), 10.0f, 0.0f, 4, 1);
      mStepNo = 1;
      break;
    case 1:
      if (!isMotionOver()) break;
      play(sexMotion(kMotionHold), 10.0f, 0.0f, 0, 1);
      mStepNo = 2;
      break;
    default:
      // The prompt works only from the holding pose on, so bracing cannot be broken off halfway.
      // The pointer is null when there was no button manager.
      if (mpReleasePrompt) mpReleasePrompt->mEnable = 1;
      break;
  }
  return kStateRunning;
}

void uOmCoopTreasure::cActPlOpening::end() {
  cActPlBase::end();
  // Prompt and effect are closed before the player is tested, so they go away even if the player
  // is gone.
  removeReleasePrompt();
  endChestEffect(mEffect);
  uPlayer* player = getPlayer();
  if (!player) return;
  if (uOmCoopTreasure* chest = getChest()) chest->clearManagerBit(s32(player->mPlayerNo));
  player->mSituationCode = 0;
  player->setWeaponDraw(1, 1, 1);
  player->mPlayerMask = u8(player->mPlayerMask & ~0x4);
}

void uOmCoopTreasure::cActPlOpened::start() {
  cActPlBase::start();
  uPlayer* player = getPlayer();
  if (!player) return;
  player->setWeaponDraw(0, 1, 1);
  // Must follow the base start, which turns hits on; the player then takes no hits while lifting,
  // until end() turns them on again.
  player->setHitEnable(0, 1);
}

s32 uOmCoopTreasure::cActPlOpened::eventMove() {
  uPlayer* player = getPlayer();
  if (!player || !getChest()) return kStateAborted;
  if (mStepNo == 0) {
    placeAtChest(kStandLift);
    play(sexMotion(kMotionLift), 10.0f, 0.0f, 4, 1);
    // The step moves on right after play(), so the motion starts once and the next branch waits
    // for its end.
    mStepNo = 1;
  } else if (mStepNo == 1 && isMotionOver()) {
    player->requestAction(0, uPawn::kNetFlagLocal, nullptr, -1, 0);
    // No branch handles step 2, so action 0 is requested once even if this action runs a little
    // longer.
    mStepNo = 2;
  }
  return kStateRunning;
}

void uOmCoopTreasure::cActPlOpened::end() {
  cActPlBase::end();
  if (uPlayer* player = getPlayer()) {
    player->setWeaponDraw(1, 1, 1);
    player->setHitEnable(1, 1);
  }
}
