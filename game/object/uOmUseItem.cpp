// The use-item point: its records and their copies from the placement, the
// zone, the prompts, the host's decision, the use of an item, the event
// task and the player's motion at the point.
#include "game/object/uOmUseItem.h"

#include <algorithm>

#include "core/ZeError.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/area/aGame.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/sScenario.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/scenario/cScenarioArgUseItem.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/flow/system/sFps.h"
#include "game/interface/sActionButton.h"
#include "game/net/sNoxNetwork.h"
#include "game/object/CoopObjectHelpers.h"
#include "game/object/cOmEventPL_ActPre.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/view/sound/sNoxSound.h"
#include "resource/rMotionList.h"

// Lets one player at a time examine a spot or spend an item there. A prompt press puts the player
// in a waiting event action and calls onRequest, which reserves the point; onNetEvent then marks
// it busy and plays the check event or uses a record. playEvent copies the event into a scenario
// task, whose first run frees the player or starts cActPlMotion. Once onRequest has reserved the
// point, a path that finishes has to reach freeFor or cActPlMotion::end, or the point stays busy.
// The action pair watches mUseItems and swaps the prompts to match.
ZE_DTI_DEFINE(uOmUseItem, uObjModel, 0, uOmUseItem::kKindId)
ZE_DTI_DEFINE(uOmUseItem::UseEvent, ZeObject, 0, 0)
ZE_DTI_DEFINE(uOmUseItem::UseItem, ZeObject, 0, 0)
ZE_DTI_DEFINE(uOmUseItem::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOmUseItem::cActNoItem, uOmUseItem::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmUseItem::cActHaveItem, uOmUseItem::cActBase, 0, 0)
ZE_DTI_DEFINE(uOmUseItem::cActPlMotion, cEventAct, 0, 0)
ZE_DTI_DEFINE(cScenarioArg_UseItem, cScenarioArg_Note, 0, 0)

namespace {

using Point = uOmUseItem;

// The rows are indexed by kActNoItem, kActHaveItem and kActDone, so their order must follow those
// constants. The done row uses the plain cActBase, which enters no prompts, so a finished point
// offers nothing.
const uPawn::ActionRow kPointRows[3] = {
    {&Point::cActNoItem::DTI, 0}, {&Point::cActHaveItem::DTI, 0}, {&Point::cActBase::DTI, 0}};

constexpr u16 kCopySkip = ZeProperty::kAttrReadOnly | ZeProperty::kAttrNotStored;

// The destination keeps its own mMode, so copying a placement's record into mEventOpen cannot turn
// it into an item or check event. playEvent and scenarioEnd both branch on that mode.
void copyEvent(Point::UseEvent& to, const Point::UseEvent& from) {
  const u8 mode = to.mMode;
  cSub::copyProperties(&to, const_cast<Point::UseEvent*>(&from), kCopySkip);
  to.mMode = mode;
}

// The request set of an event's sound bank kind: 0 the running stage's
// own, 1 the sound system's common set; null for any other kind.
// Bit n of a 128-bit flag set, bit 31 of each word first; false past the set.
bool testFlagSet(const u32 (&set)[4], u32 n) { return n < Point::kFlagBits && (set[n / 32] & (0x80000000u >> (n % 32))); }

// A negative id, or no sInfoMan, counts as not held; the test for a negative id has to come before
// the cast to u32.
bool holdsKeyItem(s32 id) {
  sInfoMan* info = sInfoMan::get();
  return info && id >= 0 && info->getLiveGameInfo().mStage.hasListedNo(u32(id));
}

Point* pointOf(cUnit* owner) { return owner ? owner->castTo<Point>() : nullptr; }

}  // namespace

// ---- Records

void uOmUseItem::UseEvent::registerProperties(ZePropertyList* list) {
  // mMode and mbUsed are not listed here. Code that fills an event from another therefore sets the
  // mode itself, as addUseItem and useItem do.
  ZeObject::registerProperties(list);
  list->addMember(this, "mDo", ZeProperty::kBool, &mDo);
  list->addMarker(this, ZeProperty::kGroup, "Message Data");
  list->addMember(this, "mListNo", ZeProperty::kU8, &mListNo);
  list->addMember(this, "mMesTab", ZeProperty::kU16, &mMesTab);
  list->addMember(this, "mMesId", ZeProperty::kU16, &mMesId);
  list->addMember(this, "mMesId_Pl2", ZeProperty::kU16, &mMesId_Pl2);
  list->addMember(this, "mDispSec", ZeProperty::kF32, &mDispSec);
  list->addMarker(this, ZeProperty::kGroupEnd, "Message Data");
  list->addMarker(this, ZeProperty::kGroup, "Camera Data");
  list->addMember(this, "mCameraId", ZeProperty::kS32, &mCameraId);
  list->addMember(this, "mDispPl", ZeProperty::kBool, &mDispPl);
  list->addMarker(this, ZeProperty::kGroupEnd, "Camera Data");
  list->addMarker(this, ZeProperty::kGroup, "Se Data");
  list->addMember(this, "mSeNo", ZeProperty::kU8, &mSeNo);
  list->addMember(this, "mSeCallType", ZeProperty::kU8, &mSeCallType);
  list->addMember(this, "mSeCallFrame", ZeProperty::kF32, &mSeCallFrame);
  list->addMember(this, "mSeCallPlJoint", ZeProperty::kS32, &mSeCallPlJoint);
  list->addMember(this, "mSePoint", ZeProperty::kVector3, &mSePoint);
  list->addMember(this, "mSeResType", ZeProperty::kU32, &mSeResType);
  list->addMarker(this, ZeProperty::kGroupEnd, "Se Data");
  list->addMarker(this, ZeProperty::kGroup, "Motion Data");
  list->addMember(this, "mRoomMotNoPM", ZeProperty::kS32, &mRoomMotNoPM);
  list->addMember(this, "mRoomMotNoPF", ZeProperty::kS32, &mRoomMotNoPF);
  list->addMember(this, "Pos", ZeProperty::kVector3, &mStandPos);
  list->addMember(this, "Angle", ZeProperty::kVector3, &mStandAngle);
  list->addMarker(this, ZeProperty::kGroupEnd, "Motion Data");
}

void uOmUseItem::UseItem::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mItemId", ZeProperty::kS32, &mItemId);
  list->addMember(this, "mFlagType", ZeProperty::kU8, &mFlagType);
  list->addMember(this, "mFlagSet", ZeProperty::kBool, &mFlagSet);
  list->addMember(this, "mFlagIndex", ZeProperty::kU16, &mFlagIndex);
  // The event is a nested object. addUseItem copies it again through copyEvent and then sets its
  // mode, rather than relying on the outer copy alone.
  list->addMember(this, "Event", ZeProperty::kClass, &mEvent);
  list->addMember(this, "mActType", ZeProperty::kU8, &mActType);
}

// ---- Life

uOmUseItem::uOmUseItem() {
  // A new UseEvent starts as kModeItem, so the two fixed events need their modes set before
  // anything is copied into them; copyEvent then preserves these values.
  mEventCheck.mMode = kModeCheck;
  mEventOpen.mMode = kModeOpen;
}

uOmUseItem::~uOmUseItem() {
  // The actions go first because their prompts were entered with mpZone; removing the zone earlier
  // would leave those prompts referring to it.
  clearActions();
  removeZone(mpZone);
  for (UseItem* item : mUseItems) delete item;
  delete mpAreaShape;
}

void uOmUseItem::registerProperties(ZePropertyList* list) { uObjModel::registerProperties(list); }

const uPawn::ActionRow* uOmUseItem::getActionTable() { return kPointRows; }

// The list owns the copy, and the caller keeps its own record. A null argument is stored as a null
// entry, so mUseItems.empty() does not tell whether records remain; code that reads the list has
// to test each pointer.
void uOmUseItem::addUseItem(const UseItem* item) {
  UseItem* copy = nullptr;
  if (item) {
    copy = new UseItem;
    cSub::copyProperties(copy, const_cast<UseItem*>(item), kCopySkip);
    copyEvent(copy->mEvent, item->mEvent);
    copy->mEvent.mMode = kModeItem;
  }
  mUseItems.push_back(copy);
}

// A null argument leaves that event at its defaults, where mDo is false: an open event is then not
// played, while a check event still is.
void uOmUseItem::setEvents(const UseEvent* check, const UseEvent* open) {
  if (check) copyEvent(mEventCheck, *check);
  if (open) copyEvent(mEventOpen, *open);
}

// The stored copy is deleted before the clone is made, so shape must not be that copy. A null
// shape clears it, and a clone that is not an AreaHitShape is deleted instead of being kept.
void uOmUseItem::setAreaShape(AreaHitShape* shape) {
  delete mpAreaShape;
  ZeObject* clone = shape ? cSub::cloneObject(shape, 0) : nullptr;
  mpAreaShape = clone ? clone->castTo<AreaHitShape>() : nullptr;
  if (!mpAreaShape) delete clone;
}

// The point takes the box's angle as its own, and the existing zone is passed in so that a
// repeated call works on the same one. With any other shape, both the angle and the zone stay as
// they were.
void uOmUseItem::setShape(AreaHitShape* shape) {
  AHShapeBoxRotate* box = shape ? shape->castTo<AHShapeBoxRotate>() : nullptr;
  if (!box) return;
  setAngle(box->getAngle());
  mpZone = setZoneFromShape(mpZone, box, kZoneFlagsAngle, kZoneFlagsPlain);
  if (mpZone) mpZone->mOffset = ZeVector3(0, 0, 0);
}

void uOmUseItem::init() {
  uPawn::init();
  mScrAdj.mbSleep = true;
  // The zone has to exist before the first action starts, because cActNoItem::start hands mpZone
  // to its prompts.
  setShape(mpAreaShape);
  buildActionTable(getActionTable(), getActionCount());
  requestAction(kActNoItem, kNetFlagLocal, nullptr, -1, 0);
  // Drops records whose flag shows they were already used, so a point set up again does not ask
  // for the same item twice. For example, a key record with game flag 12 and mFlagSet true goes if
  // flag 12 is on. Always records and null entries stay. If no record is left, cActNoItem::move
  // retires the point.
  std::erase_if(mUseItems, [](UseItem* item) {
    if (!item || item->mActType == kActTypeAlways || !isFlagDone(*item)) return false;
    delete item;
    return true;
  });
}

void uOmUseItem::preDelete() {
  uObjModel::preDelete();
  clearActions();
}

s32 uOmUseItem::liveStageNo() {
  sInfoMan* info = sInfoMan::get();
  return info ? s32(info->getLiveGameInfo().mProgress.mStage) : 0;
}

bool uOmUseItem::isFlagDone(const UseItem& item) {
  const cNoxMainState* nox = cNoxMainState::get();
  bool on = false;
  switch (item.mFlagType) {
    case kFlagRmf:
      // Bits count from the top of each word: index 33 is word 1, mask 0x40000000. Without a
      // cNoxMainState the flag reads as off.
      on = nox && testFlagSet(nox->mRmfFlag, item.mFlagIndex);
      break;
    case kFlagPnf:
      on = nox && testFlagSet(nox->mPnfFlag, item.mFlagIndex);
      break;
    case kFlagGame:
      // Game flags have their own limit of 256; an index at or above it is never done, whatever
      // mFlagSet says.
      if (item.mFlagIndex >= kGameFlagBits) return false;
      on = nox && nox->checkGameFlag(item.mFlagIndex);
      break;
    case kFlagStage:
      // No storage for the stage's second flag set: it reads "not set".
      on = false;
      break;
    default:
      return false;
  }
  // mFlagSet is the value that marks a record as used, so off can also mean done: a clear flag
  // with mFlagSet false returns true.
  return on == item.mFlagSet;
}

// A once record needs no item. Key and always records count only while their item id is held, so
// this can change from frame to frame as items are picked up or spent.
bool uOmUseItem::hasUsableEntry() const {
  return std::any_of(mUseItems.begin(), mUseItems.end(), [](const UseItem* item) {
    return item && (item->mActType == kActTypeOnce || holdsKeyItem(item->mItemId));
  });
}

// ---- Prompts and the host's decision

void uOmUseItem::onCheckPress(cUnit* owner, s32 slot, s32, s32, f32) {
  Point* point = pointOf(owner);
  uPlayer* player = coopobject::playerOf(slot);
  if (!point || !player) return;
  // The event action holds the player while the decision is pending. It must be undone on every
  // outcome: a refusal and freeFor both send the player back to action 0.
  player->startEventAction(&cOmEventPL_ActPre::DTI, point, 0);
  point->request(slot, kWhatCheck, 0);
}

void uOmUseItem::onUsePress(cUnit* owner, s32 slot, s32, s32, f32) {
  Point* point = pointOf(owner);
  uPlayer* player = coopobject::playerOf(slot);
  if (!point || !player) return;
  player->startEventAction(&cOmEventPL_ActPre::DTI, point, 0);
  point->request(slot, kWhatUse, 0);
}

// Returns 1 when the slot may use the prompt. The range test protects the two four-entry arrays
// below it. Only the check prompts are entered with this filter; the use prompts pass none and
// rely on the reservation in onRequest to turn away a second player.
s32 uOmUseItem::isUsableBy(cUnit* owner, s32 slot, s32) {
  const Point* point = pointOf(owner);
  if (!point || point->mbBusy || slot < 0 || slot > 3) return 0;
  if (cUnit* unit = point->mBlockUnit[slot].get(); unit && unit->isAlive()) return 0;
  return point->mBlockTime[slot] > 0.0f ? 0 : 1;
}

void uOmUseItem::onRequest(s32 n, s32 what, s32 arg) {
  // A slot without a player reserves nothing (its grant would do nothing
  // and leave the point held for no one).
  if (!coopobject::playerOf(n)) return;
  const sNoxNetwork* network = sNoxNetwork::get();
  const bool session = network && network->isSessionUp();
  // The reservation is taken before the decision is announced, so two presses cannot both win. In
  // a session the result goes out through sendNetRequest; otherwise onNetEvent is called directly
  // with the same arguments.
  if (tryReserveShared(n)) {
    if (session)
      sendNetRequest(n, what, arg);
    else
      onNetEvent(n, what, arg);
    return;
  }
  // A refused player has to be released from the waiting action. The point itself is left alone,
  // since another player may hold it.
  if (session)
    sendNetRequest(n, kWhatRefused, arg);
  else if (uPlayer* player = coopobject::playerOf(n))
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
}

void uOmUseItem::onNetEvent(s32 n, s32 what, s32) {
  uPlayer* player = coopobject::playerOf(n);
  if (!player) return;
  switch (what) {
    case kWhatCheck:
      // Busy is set before the event plays because playEvent can call freeFor at once, which
      // clears it. In the reverse order the point would stay busy with no event running.
      mbBusy = 1;
      playEvent(n, mEventCheck);
      break;
    case kWhatUse:
      mbBusy = 1;
      useItem(n);
      break;
    case kWhatRefused:
      player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
      break;
    default:
      break;
  }
}

// The reservation and the busy mark are cleared even when the player has gone, so a player who
// leaves does not keep the point locked.
void uOmUseItem::freeFor(s32 n) {
  if (uPlayer* player = coopobject::playerOf(n)) player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
  returnSharedToHost();
  mbBusy = 0;
}

// ---- Using an item

bool uOmUseItem::useItem(s32 n) {
  // The first fitting record in list order wins. An always or once record fits without any held
  // item, so placing one ahead of a key record means it is chosen first.
  auto it = std::find_if(mUseItems.begin(), mUseItems.end(), [](const UseItem* item) {
    if (!item) return false;
    if (item->mActType == kActTypeKey) return holdsKeyItem(item->mItemId);
    return item->mActType == kActTypeAlways || item->mActType == kActTypeOnce;
  });
  // The item may have been spent between the press and the decision, so finding nothing is a
  // normal outcome and must release both player and point.
  if (it == mUseItems.end()) {
    freeFor(n);
    return false;
  }
  UseItem* item = *it;
  // An always record keeps its place in the list and can be used again; key and once records are
  // removed below.
  const bool consumed = item->mActType != kActTypeAlways;
  if (item->mActType == kActTypeKey)
    if (sInfoMan* info = sInfoMan::get()) info->removeSetValue(u32(item->mItemId));
  if (item->mFlagType == kFlagGame)
    if (aGame* game = aGame::get()) game->setGameFlagSync(item->mFlagIndex, item->mFlagSet);
  const s32 stage = liveStageNo();
  // Counted before the erase, and null entries are skipped: a list of null, key, null has a count
  // of 1, so using that key is the last use.
  const bool last = consumed && std::count_if(mUseItems.begin(), mUseItems.end(), [](const UseItem* u) {
                                  return u != nullptr;
                                }) == 1;
  // The record leaves the list before its event plays, so that the event's
  // end sees the list as the use left it.
  UseEvent event = UseEvent();
  // The event is copied out because deleting the record below also destroys its mEvent. A local
  // copy is enough, since playEvent copies what the task needs into its argument.
  copyEvent(event, item->mEvent);
  event.mMode = kModeItem;
  if (consumed) {
    mUseItems.erase(it);
    delete item;
  }
  // The open event normally replaces the last item's own event. In stages 200 and 302 the item's
  // event plays first, and scenarioEnd follows it with the open event.
  if (stage != 200 && stage != 302 && last && mEventOpen.mDo)
    playEvent(n, mEventOpen);
  else
    playEvent(n, event);
  return true;
}

void uOmUseItem::playEvent(s32 n, UseEvent& event) {
  event.mbUsed = 1;
  // A check event plays even with mDo false. For the other modes a false mDo ends the use here,
  // with no task.
  if (!event.mDo && event.mMode != kModeCheck) {
    freeFor(n);
    return;
  }
  auto* arg = new cScenarioArg_UseItem;
  arg->mListNo = event.mListNo;
  arg->mMesTab = event.mMesTab;
  arg->mMesId = event.mMesId;
  arg->mMesId_Pl2 = event.mMesId_Pl2;
  arg->mSec = event.mDispSec;
  arg->mCameraId = event.mCameraId;
  arg->mDispPl = event.mDispPl;
  arg->mSlot = n;
  // A sound number of 0 means the default: 55 for a check, 51 for an item or open event.
  arg->mSeEntry = event.mSeNo ? event.mSeNo : u8(event.mMode == kModeCheck ? kSeCheck : kSeUse);
  arg->mSeCallType = event.mSeCallType;
  arg->mMode = event.mMode;
  arg->mSeDelay = event.mSeCallFrame;
  arg->mSeJoint = event.mSeCallPlJoint;
  arg->mSePoint = event.mSePoint;
  arg->mSeBank = event.mSeResType;
  arg->mMotionPM = event.mRoomMotNoPM;
  // A missing second motion falls back to the first: 3 and -1 give 3 and 3. If both are -1 the
  // player gets no motion.
  arg->mMotionPF = event.mRoomMotNoPF < 0 ? event.mRoomMotNoPM : event.mRoomMotNoPF;
  arg->mStandPos = event.mStandPos;
  arg->mStandAngle = event.mStandAngle;
  arg->mpObject = this;
  sScenario* scenario = sScenario::get();
  cScenario* trigger = scenario ? scenario->entryAreaHit(&scenarioMove, &scenarioEnd, 0, arg, nullptr, kTaskWord,
                                                         kTaskRow)
                                : nullptr;
  // The argument is deleted here only when there was no scenario to hand it to.
  if (!scenario) delete arg;
  if (!trigger) {
    // No free task: the use ends here rather than holding the point and the
    // player for good.
    ZeMessageSink::report(ZeMessageSink::kOutputError, "uOmUseItem: no free scenario task for the event; the use ends\n");
    freeFor(n);
    return;
  }
  trigger->mStatus |= kTaskStatus;
}

// The task looks up the point and player again on each run, because either may disappear while the
// message is showing. An argument of the wrong type finishes the task.
s32 uOmUseItem::scenarioMove(cScenarioArg* base) {
  cScenarioArg_UseItem* arg = base ? base->castTo<cScenarioArg_UseItem>() : nullptr;
  if (!arg) return cScenarioArg::kTaskFinished;
  cUnit* unit = arg->mpObject.get();
  Point* point = pointOf(unit);
  uPlayer* player = coopobject::playerOf(arg->mSlot);
  if (!arg->mStarted && player && point) {
    // Without a motion, the player and the point are free from the first run, while the message
    // task goes on.
    if (arg->mMotionPM < 0) {
      point->freeFor(arg->mSlot);
    } else {
      auto* motion = new cActPlMotion;
      // Motion numbers are offsets into list slot 15: number 3 becomes 0xf03. cActPlMotion::start
      // puts the stage's list in that slot.
      motion->mMotionPM = kRoomMotionBase + u32(arg->mMotionPM);
      motion->mMotionPF = arg->mMotionPF < 0 ? kNoMotion : kRoomMotionBase + u32(arg->mMotionPF);
      motion->mStandPos = arg->mStandPos;
      motion->mStandAngle = arg->mStandAngle;
      motion->init(point, 0);
      // If the player cannot take the motion, its end() will not come to release the point, so
      // that is done here.
      if (!player->setEventAction(motion, point)) point->freeFor(arg->mSlot);
    }
  }
  // The sound as a delayed scenario sound task, from the bank its kind
  // names: 0 the stage's own request set, 1 the system set; others (or a
  // stage without a set) play nothing.
  if (!arg->mbSePlayed) {
    // Marked before the bank is looked up, so a missing bank is not retried on later runs.
    arg->mbSePlayed = 1;
    sScenario* scenario = sScenario::get();
    cResource* bank = scenarioSoundSet(arg->mSeBank);
    if (scenario && bank) {
      const s32 entry = arg->mSeEntry;
      const f32 delay = arg->mSeDelay;
      // Type 0 sounds at the point, 1 on a joint of the player, 2 without a position and 3 at the
      // event's own position. Types 0 and 1 are silent if the point or the player is gone.
      switch (arg->mSeCallType) {
        case 0:
          if (point) scenario->addDelayedSeAt(bank, entry, delay, point->mPos);
          break;
        case 1:
          if (player) scenario->addDelayedSeOnJoint(bank, entry, delay, player, arg->mSeJoint);
          break;
        case 2:
          scenario->addDelayedSe(bank, entry, delay);
          break;
        case 3:
          scenario->addDelayedSeAt(bank, entry, delay, arg->mSePoint);
          break;
        default:
          break;
      }
    }
  }
  return cScenarioArg_Note::runTask(arg);
}

s32 uOmUseItem::scenarioEnd(cScenarioArg* base) {
  cScenarioArg_UseItem* arg = base ? base->castTo<cScenarioArg_UseItem>() : nullptr;
  if (!arg) return 0;
  cScenarioArg_Note::end(arg);
  Point* point = pointOf(arg->mpObject.get());
  if (!point) return 0;
  uPlayer* player = coopobject::playerOf(arg->mSlot);
  // An event whose first frame never ran (its player left) frees the point
  // here; otherwise its first frame or the player's motion did.
  if (!arg->mStarted && point->mbBusy) point->freeFor(arg->mSlot);
  // Null entries do not count as remaining items, matching the last-use test in useItem.
  const bool empty = std::none_of(point->mUseItems.begin(), point->mUseItems.end(), [](const UseItem* u) {
    return u != nullptr;
  });
  // A network-controlled player is skipped, so the follow-up is not started here on that player's
  // behalf. The kModeItem test stops a chain: the open event ends with kModeOpen and does not
  // start itself again.
  if ((!player || !player->isNetworkControlled()) && empty && arg->mMode == kModeItem && point->mEventOpen.mDo)
    point->playEvent(arg->mSlot, point->mEventOpen);
  return 0;
}

// ---- The point's actions

uOmUseItem* uOmUseItem::cActBase::getPoint() const { return pointOf(getOwner()); }

// Clears each pointer even when the button system is gone, so end() followed by the destructor
// does not remove a prompt twice.
void uOmUseItem::cActBase::removePrompts() {
  sActionButton* buttons = sActionButton::get();
  for (cActionButton*& prompt : mpPrompt) {
    if (buttons && prompt) buttons->remove(prompt);
    prompt = nullptr;
  }
}

void uOmUseItem::cActNoItem::start() {
  uOmUseItem* point = getPoint();
  sActionButton* buttons = sActionButton::get();
  if (!point || !buttons) return;
  // One prompt per player slot; a slot that still has one is passed over, so starting again adds
  // no duplicates.
  for (s32 i = 0; i < 4; ++i)
    if (!mpPrompt[i])
      mpPrompt[i] = buttons->entry(point, 1, i, kPromptKind, kPromptModeCheck, kPromptCheck, 0, 0.0f, point->mpZone,
                                   nullptr, 0, nullptr, -1, &onCheckPress, 0, 0, 0.0f, &isUsableBy, 0);
}

void uOmUseItem::cActNoItem::move() {
  uOmUseItem* point = getPoint();
  if (!point) return;
  // Checked on every move, so the prompts change as soon as a needed item is held. This request
  // and the one below exclude each other: a usable entry is a non-null entry.
  if (point->hasUsableEntry()) point->requestAction(kActHaveItem, kNetFlagLocal, nullptr, -1, 0);
  if (std::none_of(point->mUseItems.begin(), point->mUseItems.end(), [](const UseItem* u) { return u != nullptr; }))
    point->requestAction(kActDone, kNetFlagLocal, nullptr, -1, 0);
}

// Differs from the check prompts in its mode, its art from mActBtnMessage and its press callback.
void uOmUseItem::cActHaveItem::start() {
  uOmUseItem* point = getPoint();
  sActionButton* buttons = sActionButton::get();
  if (!point || !buttons) return;
  for (s32 i = 0; i < 4; ++i)
    if (!mpPrompt[i])
      mpPrompt[i] = buttons->entry(point, 1, i, kPromptKind, kPromptModeUse, kPromptCheck, s32(point->mActBtnMessage),
                                   0.0f, point->mpZone, nullptr, 0, nullptr, -1, &onUsePress, 0, 0, 0.0f, nullptr, 0);
}

void uOmUseItem::cActHaveItem::move() {
  uOmUseItem* point = getPoint();
  // After the last use this steps back to kActNoItem, whose move then goes on to kActDone if no
  // record is left.
  if (point && !point->hasUsableEntry()) point->requestAction(kActNoItem, kNetFlagLocal, nullptr, -1, 0);
}

// ---- The player's motion at the point

uOmUseItem::cActPlMotion::~cActPlMotion() {
  // Covers an action destroyed without end() having run; end() clears the pointer, so the prompt
  // is not removed twice.
  if (sActionButton* buttons = sActionButton::get(); buttons && mpPrompt) buttons->remove(mpPrompt);
}

uPlayer* uOmUseItem::cActPlMotion::getPlayer() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPlayer>() : nullptr;
}

// The partner is the point given to init in scenarioMove; a deleted or different partner yields
// null, which eventMove treats as an abort.
uOmUseItem* uOmUseItem::cActPlMotion::getPoint() const { return pointOf(getPartner()); }

void uOmUseItem::cActPlMotion::start() {
  cEventAct::start();
  mStepNo = 0;
  uPlayer* player = getPlayer();
  uOmUseItem* point = getPoint();
  if (!player || !point) return;
  player->stopForEvent(1, 0, 1);
  player->setHitEnable(1, 1);
  // The room motions (0xf00 + n) are the running stage's motion list.
  if (const aStageBase* stage = aStageBase::getCurrent()) {
    cResource* list = stage->getMotionList();
    player->setMotionList(list ? list->castTo<rMotionList>() : nullptr, kRoomMotionSlot);
  }
  // Adjustment is skipped for the whole event and end() turns it back on, so the two calls must
  // stay paired.
  player->mObjAdj.setAllSkip(true);
  const ZeVector3 from = player->mPos, fromAngle = player->getAngle();
  // The walk starts from where the player is now and takes 0.1 seconds to reach the stand position
  // and angle, so the motion begins lined up with the point.
  mWalk.setup(&from, &fromAngle, &mStandPos, &mStandAngle, kWalkSeconds, true);
  // One prompt for any slot, with no press callback, so pressing it requests nothing.
  if (sActionButton* buttons = sActionButton::get(); buttons && !mpPrompt)
    mpPrompt = buttons->entry(point, 1, kPromptSlotAny, kPromptKind, kPromptModeUse, kPromptCheck, kArtMotion, 0.0f,
                              point->mpZone, nullptr, 0, nullptr, -1, nullptr, 0, 0, 0.0f, nullptr, 0);
}

s32 uOmUseItem::cActPlMotion::eventMove() {
  uPlayer* player = getPlayer();
  // Losing either side aborts the event; the steps below need the player.
  if (!player || !getPoint()) return kStateAborted;
  if (mStepNo == 0) {
    ZeVector3 pos = player->mPos, angle = player->getAngle();
    const sFps* fps = sFps::get();
    const bool moving = mWalk.step(fps ? fps->mDeltaSec : 0.0f, &pos, &angle);
    // A position outside the valid range is dropped and the player stays where it was, while the
    // angle is still applied.
    if (uCoord::isPosInRange(pos)) player->mPos = pos;
    player->setAngle(angle);
    if (moving) return kStateRunning;
    // The second motion needs both mSex equal to 1 and a real motion number; in every other case
    // the first is played.
    const u32 motion = player->mSex == 1 && mMotionPF != kNoMotion ? mMotionPF : mMotionPM;
    if (liveStageNo() == 504 || liveStageNo() == 511)
      player->playMotionAlt(motion, kMotionBlend, 0.0f, 1.0f, 4);
    else
      player->playMotion(motion, kMotionBlend, 0.0f, 1.0f, 4);
    mStepNo = 1;
  } else if (mStepNo == 1 && player->isMotionStop()) {
    player->requestAction(0, kNetFlagLocal, nullptr, -1, 0);
    mStepNo = 2;
  }
  return kStateRunning;
}

void uOmUseItem::cActPlMotion::end() {
  cEventAct::end();
  if (uPlayer* player = getPlayer()) player->mObjAdj.setAllSkip(false);
  // Frees the point as freeFor does, but without requesting an action, since the player is already
  // leaving this one. This also covers an event cut short before its motion finished.
  if (uOmUseItem* point = getPoint()) {
    point->returnSharedToHost();
    point->mbBusy = 0;
  }
  if (sActionButton* buttons = sActionButton::get(); buttons && mpPrompt) buttons->remove(mpPrompt);
  mpPrompt = nullptr;
}
