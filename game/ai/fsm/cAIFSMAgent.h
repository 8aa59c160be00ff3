// The run of one machine for one owner object: per nesting level the level's
// machine, current state and flags, and the owner's registered properties
// that property parameters read by name. The holder steps it once a frame.
#pragma once

#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSM.h"

class cAIFSMAgent : public ZeObject {
  ZE_DTI_DECLARE(cAIFSMAgent)
public:
  // Machines nest no deeper than this: the run and resolution recurse per level.
  static constexpr u32 kMaxDepth = 64;

  // The record of one nesting level.
  class Core : public ZeObject {
    ZE_DTI_DECLARE(Core)
  public:
    cAIFSM* mpMachine = nullptr;
    cAIFSM::State* mpState = nullptr;
    bool mbFirst = false;    // the level (re)started: its state is entered at the next update
    bool mbEntered = false;  // the enter step ran in this level's latest update
    bool mbChanged = false;  // a transition chose a new state: the next enter step runs
    cAIFSMFuncParam* mpParam = nullptr;  // of the action function being called at this level
  };

  cAIFSMAgent() = default;
  ~cAIFSMAgent() override;
  cAIFSMAgent(const cAIFSMAgent&) = delete;
  cAIFSMAgent& operator=(const cAIFSMAgent&) = delete;

  void registerProperties(ZePropertyList* list) override;  // slot 3
  // Slot 5: every level back at its machine's initial state, and the owner's
  // properties registered afresh (the list is emptied first, so repeated
  // resets neither grow it nor keep records of an earlier owner).
  virtual void reset();
  // Slot 6: one frame of the top machine.
  virtual void step();

  // One record per nesting level of the machine; false (and no records) when
  // memory runs out or the machine nests deeper than kMaxDepth.
  bool setMachine(cAIFSM* machine);

  cAIFSM::State* getCurrentState() const {
    const Core* core = getCurrentCore();
    return core ? core->mpState : nullptr;
  }
  Core* getCore(u32 n) const { return n < mCoreNum ? &mpCoreList[n] : nullptr; }
  Core* getCurrentCore() const { return getCore(mCoreNo); }
  // The parameter object of the running action.
  cAIFSMFuncParam* getParam() const {
    const Core* core = getCurrentCore();
    return core ? core->mpParam : nullptr;
  }
  // To the next level; false (nothing changed) when there is none.
  bool pushCore();
  void popCore();

  Core* mpCoreList = nullptr;  // mRootCore for a machine of one level
  u32 mCoreNum = 0;
  u32 mCoreNo = 0;
  u32 mPushCount = 0;  // level pushes made during the current step
  ZeObject* mpOwner = nullptr;
  ZePropertyList mPropertyList;

private:
  void viewer() {}
  void freeCores();

  // The one level of a flat machine lives here, beside the agent: most
  // machines are flat, and stepping thousands of agents a frame would
  // otherwise chase a pointer to a block of its own for each one.
  Core mRootCore;
};
