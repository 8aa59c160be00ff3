// The stage's task controller: it starts the scripted state machines a stage
// runs as task units (each owning one order on move line 0), finds them by
// their machine's name, drops dead ones, pauses every stage order while the
// game is stopped, and, when a player drops out during scripted tasks, ends
// their camera events and stops the game. It also keeps the keyed entry list
// scripted orders hand payloads through and the text posted to them.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "core/unit/cUnitHandle.h"

class cAIFSM;
class cResource;
class uEffectVFR;
class uFSMTask;

class cFSMTaskCtrl {
public:
  // The stop bit the controller sets and pauses on, and the status bit that
  // keeps a drop-out from setting it.
  static constexpr u32 kStopTasks = 0x400000u;
  static constexpr u32 kStatusNoDropOutStop = 0x400u;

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
    // Frees the payload of an entry the list drops or clears (a taken
    // entry's payload is the taker's); null: the payload is not the list's.
    void (*mpReleasePayload)(void* payload) = nullptr;
  };

  cFSMTaskCtrl();
  ~cFSMTaskCtrl();
  cFSMTaskCtrl(const cFSMTaskCtrl&) = delete;
  cFSMTaskCtrl& operator=(const cFSMTaskCtrl&) = delete;

  // The owning stage object; nothing starts or updates while it is null.
  void setOwner(void* owner) { mpOwner = owner; }
  void* getOwner() const { return mpOwner; }

  // A new task unit without an order, on move line 0, kept in creation order
  // (the list grows to 2n + 2 when full). Pawns hand their order sets to
  // such tasks, from their parallel frame passes too: the list is guarded.
  uFSMTask* addTask();
  // A task running a new order on the machine, with `argument` (a player
  // number, 1000 none) as the order's starter; false without a machine or an
  // owner (no task is made then).
  bool startTask(cAIFSM* fsm, u32 argument);
  // The machine filled from an FSM resource; false for a null or bad one.
  bool startTaskFromResource(cResource* resource, u32 argument);
  // The stage's FSM of that name; false for a null or unknown name.
  bool startTaskByName(const char* name, u32 argument);
  // The first live task with an order whose machine has that name.
  uFSMTask* findTask(const char* name) const;
  // Aborts the camera event of every live task's order; true when any
  // handed the view back.
  bool isAnyEventAborted();
  // Kills every task unit and forgets them.
  void killAll();
  u32 getTaskUnitNum() const;
  uFSMTask* getTaskUnit(u32 n) const;
  u32 getTaskCapacity() const;

  // One frame: player drop-out, clean-up of dead tasks, the paused state.
  void update();
  // Set by the owner; the orders pause while it, or the stop bit in any of
  // the main system's stop words, is set.
  u8 mPauseRequest = 0;
  bool isPaused() const { return mPaused != 0; }

  // Removes the entry with the keys and answers its payload (null when none).
  void* takeEntry(u8 key1, u8 key2, u16 key3, u8 flag);
  // Drops every entry whose owner effect no longer shows the list the entry
  // names, then appends the entry.
  void addEntry(const Entry& entry);
  u32 getEntryNum() const { return u32(mEntries.size()); }
  // Drops every entry and the posted text.
  void clear();

  // A text with two words for the running orders.
  void postText(const char* text, s32 a, s32 b);
  const std::string& getPostedText() const { return mPostedText; }
  s32 getPostedWord(u32 n) const { return n < 2 ? mPostedWord[n] : 0; }

private:
  void dropOut();
  void cleanUp();

  void* mpOwner = nullptr;
  mutable std::mutex mTaskUnitLock;  // guards mTaskUnits
  std::vector<cUnitRef<uFSMTask>> mTaskUnits;
  // Machines no FSM manager took: the controller deletes them.
  std::vector<std::unique_ptr<cAIFSM>> mMachines;
  u8 mPaused = 0;
  std::vector<Entry> mEntries;
  std::string mPostedText;
  s32 mPostedWord[2] = {};
};
