// The stage's task controller: task units, their clean-up and pause, the
// drop-out stop, and the entry list.
#include "game/flow/script/cFSMTaskCtrl.h"

#include <cstring>

#include "core/unit/sUnit.h"
#include "effect/particle/uEffectVFR.h"
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/resource/rAIFSM.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/work/uPawn.h"
#include "game/view/camera/sNoxCamera.h"
#include "resource/cResource.h"

namespace {

// Runs a stage's scripted state machines as task units and tracks them in a list of references. A
// start by name finds a resource, the resource fills a machine, and startTask puts an order
// running that machine on a new task. Once a frame, update handles a dropped-out player, sweeps
// the list and then works out the paused state. The list is used under mTaskUnitLock, which is not
// recursive, so code called with it held must not come back into a method that locks it. Keyed
// entries and the posted text are kept apart from the tasks.
constexpr u32 kTaskMoveLine = 0;
constexpr u32 kDropOutPlayerNum = 4;

// A unit in its init state counts as live too; otherwise cleanUp would drop a task that has not
// become active yet.
bool isLiveUnit(const cUnit* unit) {
  return unit && (unit->getState() == cUnit::kStateActive || unit->getState() == cUnit::kStateInit);
}

// Ends the camera event an order runs (the order's own skip); true when the
// event was running and its ending handed the view back.
bool abortOrderCameraEvent(cFSMOrder* order) { return order->skipCamera(); }

}  // namespace

cFSMTaskCtrl::cFSMTaskCtrl() = default;

cFSMTaskCtrl::~cFSMTaskCtrl() {
  // Members are destroyed after this body, so the tasks are killed while the machines held in
  // mMachines still exist.
  killAll();
  clear();
}

uFSMTask* cFSMTaskCtrl::addTask() {
  auto* task = new uFSMTask();
  // The lock guards only the list, so the unit is handed over before it is taken. The caller has
  // to set mpOrder before the next cleanUp, which kills a live task that has no order.
  if (sUnit* units = sUnit::get()) units->addUnit(kTaskMoveLine, task);
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  // Growth from empty asks for room for 2, then 6, then 14 tasks: a full list of 2 reserves 2 * 2
  // + 2.
  if (mTaskUnits.size() == mTaskUnits.capacity()) mTaskUnits.reserve(2 * mTaskUnits.size() + 2);
  mTaskUnits.emplace_back(task);
  return task;
}

bool cFSMTaskCtrl::startTask(cAIFSM* fsm, u32 argument) {
  if (!fsm || !mpOwner) return false;
  uFSMTask* task = addTask();
  auto* order = new cFSMOrder(task);
  order->startMachine(fsm);
  order->mAHStarter = argument;
  task->mpOrder = order;
  return true;
}

bool cFSMTaskCtrl::startTaskFromResource(cResource* resource, u32 argument) {
  rAIFSM* fsm = resource ? resource->castTo<rAIFSM>() : nullptr;
  if (!fsm || !mpOwner) return false;
  auto machine = std::make_unique<cAIFSM>();
  // On a failed setup the unique_ptr still holds the machine and deletes it on return.
  if (!fsm->setupFsm(machine.get(), false)) return false;
  // The raw pointer is kept because ownership moves on before the start: to the manager when
  // addMachine accepts the machine, otherwise to mMachines, which holds it until the controller
  // goes.
  cAIFSM* held = machine.get();
  cAIFSMManager* manager = cFSMOrder::getFSMManager();
  if (manager && manager->addMachine(held))
    machine.release();
  else
    mMachines.push_back(std::move(machine));
  return startTask(held, argument);
}

bool cFSMTaskCtrl::startTaskByName(const char* name, u32 argument) {
  if (!name || !mpOwner) return false;
  aStageBase* stage = aStageBase::getCurrent();
  cResource* fsm = stage ? stage->findFsmResource(name) : nullptr;
  return fsm && startTaskFromResource(fsm, argument);
}

uFSMTask* cFSMTaskCtrl::findTask(const char* name) const {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  for (const cUnitRef<uFSMTask>& ref : mTaskUnits) {
    uFSMTask* task = ref.get();
    if (isLiveUnit(task) && task->mpOrder && std::strcmp(task->mpOrder->getMachineName(), name) == 0) return task;
  }
  return nullptr;
}

bool cFSMTaskCtrl::isAnyEventAborted() {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  bool any = false;
  // There is no early exit: with |=, the orders of later live tasks are still told to skip after
  // one has answered true.
  for (const cUnitRef<uFSMTask>& ref : mTaskUnits)
    if (uFSMTask* task = ref.get(); isLiveUnit(task) && task->mpOrder) any |= abortOrderCameraEvent(task->mpOrder);
  return any;
}

void cFSMTaskCtrl::killAll() {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  for (const cUnitRef<uFSMTask>& ref : mTaskUnits)
    if (uFSMTask* task = ref.get(); isLiveUnit(task)) task->kill();
  // Swapping with an empty vector gives the storage back as well, which a plain clear() would
  // keep, so the growth in addTask starts over.
  std::vector<cUnitRef<uFSMTask>>().swap(mTaskUnits);
}

u32 cFSMTaskCtrl::getTaskUnitNum() const {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  return u32(mTaskUnits.size());
}

// An index holds only until the next cleanUp, since an erase there moves the later tasks down.
uFSMTask* cFSMTaskCtrl::getTaskUnit(u32 n) const {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  return n < mTaskUnits.size() ? mTaskUnits[n].get() : nullptr;
}

u32 cFSMTaskCtrl::getTaskCapacity() const {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  return u32(mTaskUnits.capacity());
}

void cFSMTaskCtrl::update() {
  if (!mpOwner) return;
  // The drop-out comes first so that a stop flag it sets is seen by the loop below and pauses the
  // orders in the same frame.
  dropOut();
  cleanUp();
  u8 paused = mPauseRequest;
  if (const cNoxMainState* main = cNoxMainState::get())
    for (u32 level = 0; level < cNoxMainState::kStopLevelNum; ++level)
      if (main->getStopFlag(level) & kStopTasks) paused = 1;
  mPaused = paused;
}

void cFSMTaskCtrl::dropOut() {
  sPlayer* players = sPlayer::get();
  if (!players || players->isDemoPlay() || uPlayer::isVersusGame()) return;
  for (u32 n = 0; n < kDropOutPlayerNum; ++n) {
    uPlayer* player = players->getPlayer(s32(n));
    // Only the lowest inactive slot is handled in a frame: with players 1 and 3 inactive, n = 1
    // does the work and returns.
    if (!player || !player->isInactive()) continue;
    // The test itself ends the camera events, and the focus moves only when one of them handed the
    // view back. It takes the task lock, so dropOut must run without it.
    if (isAnyEventAborted())
      if (sNoxCamera* camera = sNoxCamera::get(); camera && camera->mFocusActive) {
        camera->endCameraEvent();
        camera->setFocusPlayer(s32(n));
      }
    if (cNoxMainState* main = cNoxMainState::get(); main && !(main->getStatusFlag() & kStatusNoDropOutStop))
      main->setStopFlag(kStopTasks, cNoxMainState::kStopSys);
    return;
  }
}

void cFSMTaskCtrl::cleanUp() {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  for (size_t i = 0; i < mTaskUnits.size();) {
    // After an erase i stays put, because the next task has moved into that place. A task killed
    // further down stays listed until a later pass finds it no longer live.
    uFSMTask* task = mTaskUnits[i].get();
    if (!isLiveUnit(task)) {
      mTaskUnits.erase(mTaskUnits.begin() + std::ptrdiff_t(i));
      continue;
    }
    cFSMOrder* order = task->mpOrder;
    // Without an owner pawn, a disabled order ends its task. With one, only the pawn's state
    // counts, and the pawn's link is cleared before the kill so that it does not keep pointing at
    // an order whose task is ending.
    uPawn* pawn = order ? cFSMOrder::getOwnerPawn(order) : nullptr;
    if (!order) {
      task->kill();
    } else if ((!pawn && !order->getIsEnable()) || (pawn && !isLiveUnit(pawn))) {
      // A pawn's order stays while its pawn lives: a player's order waits
      // disabled for the machine a script hands it.
      if (pawn) pawn->clearFsmOrderLink(order);
      task->kill();
    }
    ++i;
  }
}

void* cFSMTaskCtrl::takeEntry(u8 key1, u8 key2, u16 key3, u8 flag) {
  // Duplicates are not refused by addEntry, so of two entries with the same keys and flag the
  // older one is taken.
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
    if (it->mKey1 != key1 || it->mKey2 != key2 || it->mKey3 != key3 || it->mFlag != flag) continue;
    void* payload = it->mpPayload;
    mEntries.erase(it);
    return payload;
  }
  return nullptr;
}

void cFSMTaskCtrl::addEntry(const Entry& entry) {
  // Entries without an owner effect pass this sweep untouched. An effect that is alive but shows
  // another list counts as gone too, and the payload is released before its entry is erased.
  std::erase_if(mEntries, [](const Entry& held) {
    if (!held.mbOwned) return false;
    const uEffectVFR* effect = held.mOwnerEffect.get();
    const bool gone = !effect || effect->getEffectList() != held.mpEffectList;
    if (gone && held.mpReleasePayload) held.mpReleasePayload(held.mpPayload);
    return gone;
  });
  mEntries.push_back(entry);
}

void cFSMTaskCtrl::clear() {
  // Payloads are released here whether or not an effect owns the entry, unlike in addEntry's
  // sweep.
  for (const Entry& held : mEntries)
    if (held.mpReleasePayload) held.mpReleasePayload(held.mpPayload);
  mEntries.clear();
}

void cFSMTaskCtrl::postText(const char* text, s32 a, s32 b) {
  // The text is copied, so the caller's buffer need not outlive the call; null posts an empty
  // text.
  mPostedText = text ? text : "";
  mPostedWord[0] = a;
  mPostedWord[1] = b;
}
