// Data-driven state machines: states with actions and guarded transitions, a
// world state whose transitions are tested first, and sub-machines nested in
// states. A machine holds no run-time state: it is filled (from a resource or
// by the add operations), resolved against the function registry, and then
// run by any number of agents (cAIFSMAgent), each with its own current states.
#pragma once

#include "core/ZeString.h"
#include "core/object/ZeArray.h"
#include "game/ai/fsm/cAIFSMFunc.h"

class cAIFSMAgent;

class cAIFSM : public ZeObject {
  ZE_DTI_DECLARE(cAIFSM)
public:
  static constexpr const char* kWorldStateName = "_World";

  class State;
  class Transition;
  class Action;
  class StateFunc;
  // Conditions and their parameter kinds: cAIFSMParameter.h.
  class Condition;
  class ParamProperty;
  class ParamArrayProperty;
  class ParamConstS32;
  class ParamConstF32;
  class ParamBitFlag32;
  class ParamBitNo32;
  class ParamConstString;
  class ParamSubCondition;

  cAIFSM();
  ~cAIFSM() override;
  cAIFSM(const cAIFSM&) = delete;
  cAIFSM& operator=(const cAIFSM&) = delete;

  // Slot 5: one update of the agent's current level (cAIFSMRun.cpp).
  virtual void update(cAIFSMAgent* agent);

  // Building; each add appends and answers the new element, null when memory runs out.
  State* addState();
  State* addState(const char* name);
  // Appends an existing state; its machine pointer is the caller's to set.
  State* addState(State* state);
  // An object of the named class, which must derive from cAIFSMFuncParam;
  // null (with one diagnostic) for any other name.
  cAIFSMFuncParam* addFuncParam(const char* className, const char* paramName);
  cAIFSMFuncParam* addFuncParam(cAIFSMFuncParam* param);
  void removeState(State* state);
  void removeFuncParam(cAIFSMFuncParam* param);

  // Exact names; the first match in list order.
  State* findState(const char* name) const;
  State* findState(const ZeString& name) const { return findState(name.getText()); }
  cAIFSMFuncParam* findFuncParam(const char* name) const;
  State* getState(u32 n) const;
  cAIFSMFuncParam* getFuncParam(u32 n) const;
  u32 getStateNum() const { return mStateList.mLength; }
  u32 getFuncParamNum() const { return mFuncParamList.mLength; }
  State* getWorldState() { return mWorldState; }

  // Deletes what an owning pointer held and stores the new object.
  template <class T>
  static void replaceOwned(T*& slot, T* object) {
    if (slot == object) return;
    delete slot;
    slot = object;
  }

  // 1 + the deepest sub-machine of the states (the world state's does not count).
  u32 getDepth() const;

  // Binds destinations, action functions, their parameters and the initial
  // state by name; repeatable.
  void resolve();

  // The run's steps (cAIFSMRun.cpp).
  void checkTransitions(cAIFSMAgent* agent);
  bool checkStateTransitions(cAIFSMAgent* agent, State* state, bool allowSelf);

  ZeString mFSMName;
  ZeArray mStateList;
  ZeArray mFuncParamList;
  State* mWorldState;  // made with the machine and kept for its life
  ZeString mInitialStateName;
  State* mpInitialState = nullptr;
};

class cAIFSM::State : public ZeObject {
  ZE_DTI_DECLARE(State)
public:
  static constexpr const char* kResourceClassName = "rAIFSM::State";

  State();
  ~State() override;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Slot 5: the resource class that stores states.
  virtual const char* getResourceClassName() const { return kResourceClassName; }
  // Slots 6 and 7 (cAIFSMRun.cpp).
  virtual void enter(cAIFSMAgent* agent);
  virtual void update(cAIFSMAgent* agent);

  Transition* addTransition();
  Transition* addTransition(const char* name, const char* destinationName);
  Action* addAction(const char* actionName, const char* paramName);
  // Functions bound directly, bypassing the registry.
  StateFunc* addEnterFunc(const char* name, ZeObject* owner, cAIFSMFunc::Function function, const char* paramName);
  StateFunc* addEnterFunc(const ZeString& name, const ZeDTI* ownerClass, cAIFSMFunc::Function function,
                          const ZeString& paramName);
  StateFunc* addEnterFunc(const ZeString& name, ZeObject* owner, cAIFSMFunc::Function function,
                          const ZeString& paramName);
  StateFunc* addUpdateFunc(const char* name, ZeObject* owner, cAIFSMFunc::Function function, const char* paramName);
  StateFunc* addUpdateFunc(const ZeString& name, const ZeDTI* ownerClass, cAIFSMFunc::Function function,
                           const ZeString& paramName);
  StateFunc* addUpdateFunc(const ZeString& name, ZeObject* owner, cAIFSMFunc::Function function,
                           const ZeString& paramName);
  void removeEnterFunc(const char* name);
  void removeUpdateFunc(const char* name);
  // Also drops the functions registered under the action's name.
  void removeAction(u32 n);
  void removeTransition(Transition* transition);
  void deleteSubMachine();
  // Takes ownership, deleting the sub-machine held before.
  void setSubMachine(cAIFSM* machine);

  Action* findAction(const char* name) const;
  Transition* getTransition(u32 n) const;
  Action* getAction(u32 n) const;
  StateFunc* getEnterFunc(u32 n) const;
  StateFunc* getUpdateFunc(u32 n) const;
  u32 getTransitionNum() const { return mTransitionList.mLength; }
  u32 getActionNum() const { return mActionList.mLength; }
  u32 getEnterFuncNum() const { return mEnterFuncList.mLength; }
  u32 getUpdateFuncNum() const { return mUpdateFuncList.mLength; }
  // Replaces (and deletes) action n; nothing past the count.
  void setAction(u32 n, Action* action);

  void resolve();
  // The destination of the first transition that holds; null when none does
  // or when that one's destination is unresolved. Without allowSelf the
  // transitions to the agent's current state are passed over unevaluated.
  State* findTransition(cAIFSMAgent* agent, bool allowSelf);

  ZeString mStateName;
  ZeArray mTransitionList;
  ZeArray mActionList;
  ZeArray mEnterFuncList;
  ZeArray mUpdateFuncList;
  cAIFSM* mpMachine = nullptr;
  cAIFSM* mpSubMachine = nullptr;
  bool mbAfterTransitionCheck = true;
  u32 mAttribute = 0;

private:
  StateFunc* appendFunc(ZeArray& list, const cAIFSMFunc& func, const ZeString& paramName);
};

class cAIFSM::Transition : public ZeObject {
  ZE_DTI_DECLARE(Transition)
public:
  Transition();
  ~Transition() override;
  Transition(const Transition&) = delete;
  Transition& operator=(const Transition&) = delete;

  Condition* addCondition();
  Condition* addCondition(const char* name);
  Condition* getCondition(u32 n) const;
  u32 getConditionNum() const { return mConditionList.mLength; }
  // True when any condition holds (none: never).
  bool evaluate(cAIFSMAgent* agent);

  ZeString mTransitionName;
  ZeString mDestinationStateName;
  State* mpDestination = nullptr;
  ZeArray mConditionList;
  State* mpState = nullptr;
};

class cAIFSM::Action : public ZeObject {
  ZE_DTI_DECLARE(Action)
public:
  ZeString mActionName;
  ZeString mParamName;
};

class cAIFSM::StateFunc : public cAIFSMFunc {
  ZE_DTI_DECLARE(StateFunc)
public:
  StateFunc() = default;
  explicit StateFunc(const cAIFSMFunc& func) : cAIFSMFunc(func) {}

  ZeString mParamName;
  cAIFSMFuncParam* mpParam = nullptr;
  State* mpState = nullptr;
};
