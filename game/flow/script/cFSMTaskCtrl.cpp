// The stage's task controller: tasks, their frame step and the entry list.
#include "game/flow/script/cFSMTaskCtrl.h"

#include "core/unit/sUnit.h"
#include "effect/uEffectVFR.h"
#include "game/flow/script/order/cFSMOrder.h"
#include "game/flow/script/uFSMTask.h"
#include "game/flow/system/cNoxMainState.h"
#include "resource/cResource.h"

namespace {
constexpr u32 kTaskMoveLine = 0;
constexpr u32 kStopStageChange = 0x400000u;
}

cFSMTaskCtrl::~cFSMTaskCtrl() {
  killAll();
  clear();
}

bool cFSMTaskCtrl::registerFsm(cResource* fsm, const char* orderName, f32 startTime) {
  if (!fsm) return false;
  fsm->addRef();
  Task task;
  task.mpFsm = fsm;
  task.mOrderName = orderName ? orderName : "";
  task.mStartTime = startTime;
  mTasks.push_back(task);
  return true;
}

void cFSMTaskCtrl::move(f32) {
  dropDeadTaskUnits();
  for (Task& task : mTasks) {
    if (task.mState == kTaskStart)
      task.mState = kTaskRun;
    else if (task.mState == kTaskWait)
      task.mState = kTaskStart;
  }
}

bool cFSMTaskCtrl::isTaskHeld() const {
  if (mbHold) return true;
  const cNoxMainState* main = cNoxMainState::get();
  if (!main) return false;
  for (u32 level = 0; level < cNoxMainState::kStopLevelNum; ++level)
    if (main->getStopFlag(level) & kStopStageChange) return true;
  return false;
}

uFSMTask* cFSMTaskCtrl::startTaskFromResource(cResource* fsm, u32 starter) {
  uFSMTask* task = addTask();
  if (!task) return nullptr;
  cFSMOrder* order = new cFSMOrder(task);
  if (!order) return task;
  task->mpOrder = order;
  order->startFromResource(fsm);
  order->mAHStarter = starter;
  return task;
}

cFSMTaskCtrl::Task* cFSMTaskCtrl::findTask(const char* orderName) {
  if (!orderName) return nullptr;
  for (Task& task : mTasks)
    if ((task.mState == kTaskStart || task.mState == kTaskRun) && task.mOrderName == orderName) return &task;
  return nullptr;
}

void cFSMTaskCtrl::clear() {
  std::vector<Task> tasks;
  tasks.swap(mTasks);
  for (Task& task : tasks)
    if (task.mpFsm) task.mpFsm->release();
  mEntries.clear();
}

void* cFSMTaskCtrl::takeEntry(u8 key1, u8 key2, u16 key3, u8 flag) {
  for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
    if (it->mKey1 != key1 || it->mKey2 != key2 || it->mKey3 != key3 || it->mFlag != flag) continue;
    void* payload = it->mpPayload;
    mEntries.erase(it);
    return payload;
  }
  return nullptr;
}

void cFSMTaskCtrl::addEntry(const Entry& entry) {
  std::erase_if(mEntries, [](const Entry& held) {
    if (!held.mbOwned) return false;
    const uEffectVFR* effect = held.mOwnerEffect.get();
    return !effect || effect->getEffectList() != held.mpEffectList;
  });
  mEntries.push_back(entry);
}

void cFSMTaskCtrl::postText(const char* text, s32 a, s32 b) {
  mPostedText = text ? text : "";
  mPostedWord[0] = a;
  mPostedWord[1] = b;
}

uFSMTask* cFSMTaskCtrl::addTask() {
  auto* task = new uFSMTask();
  if (sUnit* units = sUnit::get()) units->addUnit(kTaskMoveLine, task);
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  mTaskUnits.emplace_back(task);
  return task;
}

u32 cFSMTaskCtrl::getTaskUnitNum() const {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  return u32(mTaskUnits.size());
}

uFSMTask* cFSMTaskCtrl::getTaskUnit(u32 n) const {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  return n < mTaskUnits.size() ? mTaskUnits[n].get() : nullptr;
}

void cFSMTaskCtrl::killAll() {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  for (const cUnitRef<uFSMTask>& ref : mTaskUnits)
    if (uFSMTask* task = ref.get(); task && task->isAlive()) task->kill();
  mTaskUnits.clear();
}

void cFSMTaskCtrl::dropDeadTaskUnits() {
  std::lock_guard<std::mutex> guard(mTaskUnitLock);
  std::erase_if(mTaskUnits, [](const cUnitRef<uFSMTask>& ref) {
    uFSMTask* task = ref.get();
    if (!task || !task->isAlive()) return true;
    if (task->mpOrder) return false;
    task->kill();
    return true;
  });
}
