// The stage's task controller: the scripted state machines a stage runs as
// tasks, each registered with a start time and stepped once a frame, and the
// keyed entry list scripted orders hand payloads through. The machines' own
// timing is theirs: a registered task starts at the next step and runs from
// the one after.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/unit/cUnitHandle.h"

class cResource;
class uEffectVFR;
class uFSMTask;

class cFSMTaskCtrl {
public:
  // Task states: 0 registered, 1 starting, 2 running, 3 done.
  enum TaskState : u8 { kTaskWait, kTaskStart, kTaskRun, kTaskDone };

  struct Task {
    cResource* mpFsm = nullptr;  // one reference, held while the task lives
    std::string mOrderName;      // the order the machine runs
    f32 mStartTime = 0.0f;       // as registered; the machine reads it
    u8 mState = kTaskWait;
    bool mbScriptCamera = false;  // its order drives the scripted camera
  };

  // An entry: three keys and a flag, its payload, and the effect unit (with
  // the list it showed) that owns it, or none.
  struct Entry {
    u8 mKey1 = 0;
    u8 mKey2 = 0;
    u16 mKey3 = 0;
    u8 mFlag = 0;
    void* mpPayload = nullptr;
    cUnitRef<uEffectVFR> mOwnerEffect;
    const cResource* mpEffectList = nullptr;
    bool mbOwned = false;  // false: no owner effect to check
  };

  cFSMTaskCtrl() = default;
  ~cFSMTaskCtrl();
  cFSMTaskCtrl(const cFSMTaskCtrl&) = delete;
  cFSMTaskCtrl& operator=(const cFSMTaskCtrl&) = delete;

  // Adds a task of the machine (held by one reference); false without one.
  bool registerFsm(cResource* fsm, const char* orderName, f32 startTime);
  // One frame: registered tasks start, starting tasks run.
  void move(f32 deltaSec);
  // The task running the order, in state 1 or 2; null when none.
  Task* findTask(const char* orderName);
  u32 getTaskNum() const { return u32(mTasks.size()); }
  Task* getTask(u32 n) { return n < mTasks.size() ? &mTasks[n] : nullptr; }
  // Ends every task and drops every entry.
  void clear();

  // Tasks are held while the hold byte is set or while any stop-flag level
  // of the main system has the stage-change bit: their order sets neither
  // count time nor step.
  bool isTaskHeld() const;
  u8 mbHold = 0;
  // A task unit holding a new order set started on the machine resource,
  // with `starter` (a player number, 1000 none) as its starter; null when
  // no task unit could be made.
  uFSMTask* startTaskFromResource(cResource* fsm, u32 starter);

  // A new task unit without an order, on move line 0, kept in creation order.
  // Pawns hand their order sets to such tasks, from their parallel frame
  // passes too: the task-unit list is guarded.
  uFSMTask* addTask();
  u32 getTaskUnitNum() const;
  uFSMTask* getTaskUnit(u32 n) const;
  // Kills every task unit and forgets them.
  void killAll();

  // Removes the entry with the keys and answers its payload (null when none).
  void* takeEntry(u8 key1, u8 key2, u16 key3, u8 flag);
  // Drops every entry whose owner effect no longer shows the list the entry
  // names, then appends the entry.
  void addEntry(const Entry& entry);
  u32 getEntryNum() const { return u32(mEntries.size()); }

  // A text with two words for the running orders.
  void postText(const char* text, s32 a, s32 b);
  const std::string& getPostedText() const { return mPostedText; }
  s32 getPostedWord(u32 n) const { return n < 2 ? mPostedWord[n] : 0; }

private:
  std::vector<Task> mTasks;
  // Task units that are gone (or going) leave the list on the next move; one
  // that has let its order go is killed there.
  void dropDeadTaskUnits();

  mutable std::mutex mTaskUnitLock;  // guards mTaskUnits
  std::vector<cUnitRef<uFSMTask>> mTaskUnits;
  std::vector<Entry> mEntries;
  std::string mPostedText;
  s32 mPostedWord[2] = {};
};
