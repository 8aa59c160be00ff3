// Test actions that journal their steps, and a pawn whose table is given by
// the test: shared by the action tests, the co-op record tests and the
// benchmark of the action step.
#pragma once

#include <string>
#include <vector>

#include "game/pawn/work/cEventAct.h"
#include "game/pawn/work/uPawn.h"

namespace pawnact {

// A system of the test program when one is up, else one of the test's own
// for its lifetime; the program's own is never replaced.
template <class System>
class BorrowedSystem {
public:
  BorrowedSystem() : mpOwn(System::get() ? nullptr : new System) {}
  ~BorrowedSystem() { delete mpOwn; }
  BorrowedSystem(const BorrowedSystem&) = delete;
  BorrowedSystem& operator=(const BorrowedSystem&) = delete;
  System* operator->() const { return System::get(); }
  System& operator*() const { return *System::get(); }

private:
  System* mpOwn;
};

// The steps the test actions take, in order ("start 3", "end 5", "delete e").
inline std::vector<std::string>& journal() {
  static std::vector<std::string> steps;
  return steps;
}

class tJournalAction : public cAction {
  ZE_DTI_DECLARE(tJournalAction)
public:
  void start() override { journal().push_back("start " + std::to_string(mArg)); }
  void move() override { journal().push_back("move " + std::to_string(mArg)); }
  void end() override { journal().push_back("end " + std::to_string(mArg)); }
};

// An action step that records nothing, for the allocation counts.
class tQuietAction : public cAction {
  ZE_DTI_DECLARE(tQuietAction)
public:
  void move() override { ++mStep[0]; }
};

// An event action whose step answers `sResult` and which journals its deletion.
class tJournalEvent : public cEventAct {
  ZE_DTI_DECLARE(tJournalEvent)
public:
  static inline s32 sResult = kStateRunning;
  ~tJournalEvent() override { journal().push_back("delete e"); }
  void start() override {
    cEventAct::start();
    journal().push_back("start e");
  }
  void end() override {
    cEventAct::end();
    journal().push_back("end e");
  }
  s32 eventMove() override {
    journal().push_back("eventMove e " + std::to_string(mState));
    return sResult;
  }
};

// A pawn with the rows the test gives and a journal of the hook.
class tActPawn : public uPawn {
  ZE_DTI_DECLARE(tActPawn)
public:
  const ActionRow* mpRows = nullptr;
  u32 mRowNum = 0;
  std::vector<s32> mReported;

  const ActionRow* getActionTable() override { return mpRows; }
  u32 getActionCount() override { return mRowNum; }
  void onEventActionState(cEventAct* action) override { mReported.push_back(action->mState); }
  void buildFrom(const ActionRow* rows, u32 count) {
    mpRows = rows;
    mRowNum = count;
    buildActionTable(getActionTable(), getActionCount());
  }
};

}  // namespace pawnact
