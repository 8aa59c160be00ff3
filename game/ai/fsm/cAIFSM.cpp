// State machines: building, queries and resolution against the registry.
#include "game/ai/fsm/cAIFSM.h"

#include "core/ZeError.h"
#include "game/ai/fsm/cAIFSMManager.h"
#include "game/ai/fsm/cAIFSMParameter.h"

// Builds nested state machines from names, then turns the names into pointers. A machine owns its
// states and action parameters; a state owns its transitions, actions, functions and sub-machine,
// so deleting a machine takes down the tree below it. Building stores names, and resolve()
// afterwards links transitions to states, makes each state's enter and update functions from its
// actions through cAIFSMManager, and attaches their parameters. After names or actions change,
// resolve() has to run again before the pointers follow.
ZE_DTI_DEFINE(cAIFSM, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSM::State, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSM::Transition, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSM::Action, ZeObject, 0, 0)
ZE_DTI_DEFINE(cAIFSM::StateFunc, cAIFSMFunc, 0, 0)

namespace {
// The cast is unchecked, so T must be the type the list really stores.
template <class T>
T* elementAt(const ZeArray& list, u32 n) {
  return static_cast<T*>(list.at(n));
}

// Appends an element the list then owns; null (and the element deleted) when
// the list cannot grow.
template <class T>
T* appendOwned(ZeArray& list, T* element) {
  if (!element) return nullptr;
  if (list.push(element)) return element;
  // Ownership passes even on failure: a caller that handed in its own object must neither use nor
  // delete it after a null return.
  delete element;
  return nullptr;
}
}  // namespace

// ---- Machine

cAIFSM::cAIFSM() : mWorldState(new State) {
  mStateList.mAutoDelete = true;
  mFuncParamList.mAutoDelete = true;
  if (mWorldState) {
    // The world state is kept outside mStateList, so findState() and getState() do not search it
    // and getDepth() does not count its sub-machine. It still points back to this machine, which
    // lets its transitions find their destinations among the machine's states.
    mWorldState->mStateName = kWorldStateName;
    mWorldState->mpMachine = this;
  }
}

cAIFSM::~cAIFSM() {
  mStateList.deleteAll();
  mFuncParamList.deleteAll();
  delete mWorldState;
}

cAIFSM::State* cAIFSM::addState() { return addState(""); }

cAIFSM::State* cAIFSM::addState(const char* name) {
  auto* state = new State;
  if (!state) return nullptr;
  state->mStateName = name;
  state->mpMachine = this;
  return appendOwned(mStateList, state);
}

cAIFSM::State* cAIFSM::addState(State* state) { return appendOwned(mStateList, state); }

cAIFSMFuncParam* cAIFSM::addFuncParam(const char* className, const char* paramName) {
  ZeDTI* dti = ZeDTI::findByName(className, &cAIFSMFuncParam::DTI);
  ZeObject* object = dti ? dti->newInstance() : nullptr;
  cAIFSMFuncParam* param = object ? object->castTo<cAIFSMFuncParam>() : nullptr;
  // An object can exist here and still be no action parameter, when castTo() refuses it. The
  // delete covers that case and does nothing when no object was made.
  if (!param) {
    delete object;
    ZeMessageSink::report(ZeMessageSink::kOutputError, "cAIFSM: \"%s\" makes no action parameter\n",
                          className ? className : "");
    return nullptr;
  }
  param->mParamName = paramName;
  return appendOwned(mFuncParamList, param);
}

cAIFSMFuncParam* cAIFSM::addFuncParam(cAIFSMFuncParam* param) { return appendOwned(mFuncParamList, param); }

void cAIFSM::removeState(State* state) {
  if (state) mStateList.erase(state);
}

void cAIFSM::removeFuncParam(cAIFSMFuncParam* param) {
  if (param) mFuncParamList.erase(param);
}

// Searches in list order, so of two states with the same name the earlier one is found, and
// transitions to that name lead there.
cAIFSM::State* cAIFSM::findState(const char* name) const {
  for (u32 i = 0; i < mStateList.mLength; ++i) {
    State* state = elementAt<State>(mStateList, i);
    if (ZeString::compareText(state->mStateName, name) == 0) return state;
  }
  return nullptr;
}

cAIFSMFuncParam* cAIFSM::findFuncParam(const char* name) const {
  for (u32 i = 0; i < mFuncParamList.mLength; ++i) {
    auto* param = elementAt<cAIFSMFuncParam>(mFuncParamList, i);
    if (ZeString::compareText(param->mParamName, name) == 0) return param;
  }
  return nullptr;
}

cAIFSM::State* cAIFSM::getState(u32 n) const { return elementAt<State>(mStateList, n); }

cAIFSMFuncParam* cAIFSM::getFuncParam(u32 n) const { return elementAt<cAIFSMFuncParam>(mFuncParamList, n); }

// Counts this machine as 1 and adds its deepest sub-machine. A machine whose states have no
// sub-machine gives 1; one holding a machine that itself holds another gives 3.
u32 cAIFSM::getDepth() const {
  u32 deepest = 0;
  for (u32 i = 0; i < mStateList.mLength; ++i) {
    const State* state = elementAt<State>(mStateList, i);
    if (state->mpSubMachine) {
      const u32 depth = state->mpSubMachine->getDepth();
      if (depth > deepest) deepest = depth;
    }
  }
  return deepest + 1;
}

void cAIFSM::resolve() {
  for (u32 i = 0; i < mStateList.mLength; ++i) elementAt<State>(mStateList, i)->resolve();
  if (mWorldState) mWorldState->resolve();
  // Becomes null when no state carries the initial name, even if an earlier resolve had found one.
  mpInitialState = findState(mInitialStateName);
}

// ---- States

cAIFSM::State::State() {
  mTransitionList.mAutoDelete = true;
  mActionList.mAutoDelete = true;
  mEnterFuncList.mAutoDelete = true;
  mUpdateFuncList.mAutoDelete = true;
}

cAIFSM::State::~State() {
  mTransitionList.deleteAll();
  mActionList.deleteAll();
  mEnterFuncList.deleteAll();
  mUpdateFuncList.deleteAll();
  // The sub-machine's destructor deletes its own states, so nested machines go down level by
  // level.
  delete mpSubMachine;
}

cAIFSM::Transition* cAIFSM::State::addTransition() {
  auto* transition = new Transition;
  if (!transition) return nullptr;
  // resolve() reaches the machine through this pointer; without it the destination would not be
  // looked up.
  transition->mpState = this;
  return appendOwned(mTransitionList, transition);
}

cAIFSM::Transition* cAIFSM::State::addTransition(const char* name, const char* destinationName) {
  Transition* transition = addTransition();
  if (!transition) return nullptr;
  transition->mTransitionName = name;
  transition->mDestinationStateName = destinationName;
  return transition;
}

cAIFSM::Action* cAIFSM::State::addAction(const char* actionName, const char* paramName) {
  auto* action = new Action;
  if (!action) return nullptr;
  action->mActionName = actionName;
  action->mParamName = paramName;
  return appendOwned(mActionList, action);
}

// Shared by the enter and update variants and by resolve(). The entry gets only the parameter's
// name here; mpParam is filled in by resolve().
cAIFSM::StateFunc* cAIFSM::State::appendFunc(ZeArray& list, const cAIFSMFunc& func, const ZeString& paramName) {
  auto* stateFunc = new StateFunc(func);
  if (!stateFunc) return nullptr;
  stateFunc->mParamName = paramName;
  stateFunc->mpState = this;
  return appendOwned(list, stateFunc);
}

// An entry added directly lasts until the state's next resolve(), which empties both function
// lists and refills them from the actions.
cAIFSM::StateFunc* cAIFSM::State::addEnterFunc(const char* name, ZeObject* owner, cAIFSMFunc::Function function,
                                               const char* paramName) {
  return appendFunc(mEnterFuncList, cAIFSMFunc(name, owner, function), ZeString(paramName));
}

cAIFSM::StateFunc* cAIFSM::State::addEnterFunc(const ZeString& name, const ZeDTI* ownerClass,
                                               cAIFSMFunc::Function function, const ZeString& paramName) {
  return appendFunc(mEnterFuncList, cAIFSMFunc(name.getText(), ownerClass, function), paramName);
}

cAIFSM::StateFunc* cAIFSM::State::addEnterFunc(const ZeString& name, ZeObject* owner, cAIFSMFunc::Function function,
                                               const ZeString& paramName) {
  return appendFunc(mEnterFuncList, cAIFSMFunc(name.getText(), owner, function), paramName);
}

cAIFSM::StateFunc* cAIFSM::State::addUpdateFunc(const char* name, ZeObject* owner, cAIFSMFunc::Function function,
                                                const char* paramName) {
  return appendFunc(mUpdateFuncList, cAIFSMFunc(name, owner, function), ZeString(paramName));
}

cAIFSM::StateFunc* cAIFSM::State::addUpdateFunc(const ZeString& name, const ZeDTI* ownerClass,
                                                cAIFSMFunc::Function function, const ZeString& paramName) {
  return appendFunc(mUpdateFuncList, cAIFSMFunc(name.getText(), ownerClass, function), paramName);
}

cAIFSM::StateFunc* cAIFSM::State::addUpdateFunc(const ZeString& name, ZeObject* owner, cAIFSMFunc::Function function,
                                                const ZeString& paramName) {
  return appendFunc(mUpdateFuncList, cAIFSMFunc(name.getText(), owner, function), paramName);
}

namespace {
void removeFuncNamed(ZeArray& list, const char* name) {
  for (u32 i = 0; i < list.mLength; ++i) {
    if (ZeString::compareText(elementAt<cAIFSMFunc>(list, i)->mName, name) == 0) {
      list.eraseAt(i);
      // One call removes one entry. Where a name occurs twice, the later entry stays.
      return;
    }
  }
}
}  // namespace

void cAIFSM::State::removeEnterFunc(const char* name) { removeFuncNamed(mEnterFuncList, name); }

void cAIFSM::State::removeUpdateFunc(const char* name) { removeFuncNamed(mUpdateFuncList, name); }

void cAIFSM::State::removeAction(u32 n) {
  Action* action = getAction(n);
  if (!action) return;
  cAIFSMManager* registry = cAIFSMManager::get();
  // The functions made from the action are removed with it, under the name in the registry's
  // record. With no registry or no record, only the action goes.
  if (const cAIFSMManager::ActionInfo* info = registry ? registry->findActionInfo(action->mActionName) : nullptr) {
    removeEnterFunc(info->mActionName.getText());
    removeUpdateFunc(info->mActionName.getText());
  }
  mActionList.eraseAt(n);
}

void cAIFSM::State::removeTransition(Transition* transition) {
  if (transition) mTransitionList.erase(transition);
}

void cAIFSM::State::deleteSubMachine() { setSubMachine(nullptr); }

// The state takes ownership of the machine, as its destructor deletes whatever mpSubMachine holds.
// Null leaves the state without a sub-machine, which is how deleteSubMachine() works.
void cAIFSM::State::setSubMachine(cAIFSM* machine) { replaceOwned(mpSubMachine, machine); }

cAIFSM::Action* cAIFSM::State::findAction(const char* name) const {
  for (u32 i = 0; i < mActionList.mLength; ++i) {
    Action* action = elementAt<Action>(mActionList, i);
    if (ZeString::compareText(action->mActionName, name) == 0) return action;
  }
  return nullptr;
}

cAIFSM::Transition* cAIFSM::State::getTransition(u32 n) const { return elementAt<Transition>(mTransitionList, n); }
cAIFSM::Action* cAIFSM::State::getAction(u32 n) const { return elementAt<Action>(mActionList, n); }
cAIFSM::StateFunc* cAIFSM::State::getEnterFunc(u32 n) const { return elementAt<StateFunc>(mEnterFuncList, n); }
cAIFSM::StateFunc* cAIFSM::State::getUpdateFunc(u32 n) const { return elementAt<StateFunc>(mUpdateFuncList, n); }

void cAIFSM::State::setAction(u32 n, Action* action) {
  // Replaces only an existing entry, and the comparison keeps an action from being deleted and
  // then stored again. The new action must not be null, since findAction() and resolve() read the
  // elements without a test. The state's functions still follow the old action until the next
  // resolve().
  if (n >= mActionList.mLength || mActionList.mpArray[n] == action) return;
  delete mActionList.mpArray[n];
  mActionList.mpArray[n] = action;
}

void cAIFSM::State::resolve() {
  for (u32 i = 0; i < mTransitionList.mLength; ++i) {
    Transition* transition = elementAt<Transition>(mTransitionList, i);
    // A destination name that matches no state makes the pointer null. A transition without a
    // state or machine keeps the pointer it had.
    if (transition->mpState && transition->mpState->mpMachine)
      transition->mpDestination = transition->mpState->mpMachine->findState(transition->mDestinationStateName);
  }
  // Emptied first so that a repeated resolve does not pile up a second set of functions.
  mEnterFuncList.deleteAll();
  mUpdateFuncList.deleteAll();
  if (cAIFSMManager* registry = cAIFSMManager::get()) {
    for (u32 i = 0; i < mActionList.mLength; ++i) {
      const Action* action = elementAt<Action>(mActionList, i);
      const cAIFSMManager::ActionInfo* info = registry->findActionInfo(action->mActionName);
      // A skipped action leaves no gap, so function indices need not match action indices: with
      // actions A, B and C and no record for B, C's functions sit at index 1 while C is action 2.
      if (!info) continue;
      // Both or neither, so that the two lists stay parallel.
      StateFunc* enter = appendFunc(mEnterFuncList, info->mEnterFunc, action->mParamName);
      if (enter && !appendFunc(mUpdateFuncList, info->mUpdateFunc, action->mParamName))
        mEnterFuncList.eraseAt(mEnterFuncList.mLength - 1);
    }
  }
  for (ZeArray* list : {&mEnterFuncList, &mUpdateFuncList})
    for (u32 i = 0; i < list->mLength; ++i) {
      StateFunc* func = elementAt<StateFunc>(*list, i);
      // Runs once both lists are complete, so enter and update entries of one action get the same
      // parameter. An unknown name, or a state without a machine, gives null.
      func->mpParam = mpMachine ? mpMachine->findFuncParam(func->mParamName.getText()) : nullptr;
    }
  // The sub-machine searches its own lists for its initial state, not those of the machine around
  // it.
  if (mpSubMachine) mpSubMachine->resolve();
}

// ---- Transitions

cAIFSM::Transition::Transition() { mConditionList.mAutoDelete = true; }

cAIFSM::Transition::~Transition() { mConditionList.deleteAll(); }

cAIFSM::Condition* cAIFSM::Transition::addCondition() { return appendOwned(mConditionList, new Condition); }

cAIFSM::Condition* cAIFSM::Transition::addCondition(const char* name) {
  return appendOwned(mConditionList, new Condition(name));
}

cAIFSM::Condition* cAIFSM::Transition::getCondition(u32 n) const { return elementAt<Condition>(mConditionList, n); }

// The conditions are alternatives: the first true one decides and the rest are not asked. With
// results false, true, true the third is not evaluated. A transition without conditions gives
// false.
bool cAIFSM::Transition::evaluate(cAIFSMAgent* agent) {
  for (u32 i = 0; i < mConditionList.mLength; ++i)
    if (elementAt<Condition>(mConditionList, i)->evaluate(agent)) return true;
  return false;
}
