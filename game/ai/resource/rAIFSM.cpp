// State-machine resources: the file schema, the document load, and the copies
// into a run-time machine and back.
#include "game/ai/resource/rAIFSM.h"

#include <cstdarg>
#include <cstdio>
#include <unordered_set>

#include "core/ZeError.h"
#include "core/io/ZeObjectSerializer.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMParameter.h"
#include "game/ai/resource/rAIFSMParameter.h"

// Holds a state machine as a tree of owned records: a machine owns states, function parameters and
// a world state, a state owns actions, transitions and perhaps a nested machine, and a transition
// owns conditions with their operands. The serializer fills the tree through the registered
// properties, then a walk refuses a document in which a slot shares its record with another
// holder. The copyTo and copyFrom pairs go down the tree to fill a run-time machine or to be
// filled from one. The level they pass along is checked against kMaxLevel, which bounds the
// recursion.
ZE_DTI_DEFINE(rAIFSM, cResource, 0, 0)
ZE_DTI_DEFINE(rAIFSM::State, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAIFSM::Transition, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAIFSM::Condition, ZeObject, 0, 0)
ZE_DTI_DEFINE(rAIFSM::Action, ZeObject, 0, 0)

namespace {

// Gives null for a null object as well as for one of another class, so callers need a single test.
template <class T>
T* itemOf(ZeObject* object) {
  return object ? object->castTo<T>() : nullptr;
}

// Makes an instance by class name and hands it over only if it is a T. An instance of another
// class is deleted here, so a null return leaves the caller nothing to free.
template <class T>
T* newOf(const ZeDTI* base, const char* className) {
  ZeDTI* dti = ZeDTI::findByName(className, base);
  ZeObject* object = dti ? dti->newInstance() : nullptr;
  T* made = itemOf<T>(object);
  if (!made) delete object;
  return made;
}

// Walks what a read document holds: an object met a second time (two owners,
// or an owner of itself) is let go by its later holder.
class OwnerWalk {
public:
  bool mbShared = false;

  void machine(rAIFSM& fsm) {
    // The root goes in first, so a sub-machine slot that points back to it counts as a second
    // holder.
    mSeen.insert(&fsm);
    list(fsm.mStateList);
    list(fsm.mFuncParamList);
    if (fsm.mpWorldState && mSeen.insert(fsm.mpWorldState).second) object(fsm.mpWorldState);
  }

private:
  template <class T>
  void hold(T*& slot) {
    if (!slot) return;
    if (!mSeen.insert(slot).second) {
      // Emptied without a delete, because the first holder still owns the object; two owners would
      // delete it twice.
      slot = nullptr;
      mbShared = true;
      return;
    }
    object(slot);
  }
  void list(rAIFSMOwnedList& items) {
    for (ZeObject*& item : items.mItems) hold(item);
  }
  // Picks the branch by the record's class and goes down into the slots that class owns. A
  // document that loops back on itself still ends the walk, since an object is entered only the
  // first time it is met.
  void object(ZeObject* item) {
    if (auto* fsm = itemOf<rAIFSM>(item)) {
      list(fsm->mStateList);
      list(fsm->mFuncParamList);
      if (fsm->mpWorldState && mSeen.insert(fsm->mpWorldState).second) object(fsm->mpWorldState);
    } else if (auto* state = itemOf<rAIFSM::State>(item)) {
      list(state->mActionList);
      list(state->mTransitionList);
      hold(state->mpSubMachine);
    } else if (auto* transition = itemOf<rAIFSM::Transition>(item)) {
      list(transition->mConditionList);
    } else if (auto* condition = itemOf<rAIFSM::Condition>(item)) {
      for (ZeObject*& param : condition->mParameterList) hold(param);
    } else if (auto* sub = itemOf<rAIFSM::ParamSubCondition>(item)) {
      hold(sub->mpSubCondition);
    }
  }

  std::unordered_set<const ZeObject*> mSeen;
};

}  // namespace

// ---- Machine resource

rAIFSM::rAIFSM() : mpWorldState(new State) { mAttr = kAttr; }

rAIFSM::~rAIFSM() {
  unload();
  // unload only empties the world state, which stays allocated from one load to the next, so it
  // has to be deleted separately.
  delete mpWorldState;
}

void rAIFSM::registerProperties(ZePropertyList* list) {
  cResource::registerProperties(list);
  list->addMember(this, "mFSMName", ZeProperty::kString, &mFSMName);
  list->addMember(this, "mOwnerObjectName", ZeProperty::kString, &mOwnerObjectName);
  list->addMember(this, "mInitialStateName", ZeProperty::kString, &mInitialStateName);
  if (ZeProperty* p = list->addArrayAccessor<&rAIFSM::getStateAt, &rAIFSM::setStateAt, &rAIFSM::getStateCount,
                                             &rAIFSM::resizeStates>(this, "mStateList", ZeProperty::kClassRef))
    p->mpClass = &State::DTI;
  if (ZeProperty* p =
          list->addArrayAccessor<&rAIFSM::getFuncParamAt, &rAIFSM::setFuncParamAt, &rAIFSM::getFuncParamCount,
                                 &rAIFSM::resizeFuncParams>(this, "mFuncParamList", ZeProperty::kClassRef))
    p->mpClass = &cAIFSMFuncParam::DTI;
  // Registered with a getter and no setter, so the state made in the constructor is filled in
  // place and not replaced.
  if (ZeProperty* p = list->addAccessor<&rAIFSM::getWorldStateObject>(this, "mWorldState", ZeProperty::kClass))
    p->mpClass = &State::DTI;
}

void rAIFSM::unload() {
  mStateList.resize(0);
  mFuncParamList.resize(0);
  // Emptied and kept, because loading fills this same object and both copy directions fail without
  // one.
  if (mpWorldState) mpWorldState->clear();
}

// Returns false every time, so a failed check can report and leave in one statement. A message
// longer than 255 characters is cut by vsnprintf.
bool rAIFSM::refuse(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ZeMessageSink::report(ZeMessageSink::kOutputError, "rAIFSM: %s\n", text);
  return false;
}

// refuse returns false, so negating it reports and yields true in one expression. The limit itself
// is allowed: if kMaxLevel were 8, level 8 would pass and level 9 would be refused.
bool rAIFSM::tooDeep(u32 level) {
  return level > kMaxLevel && !refuse("records nested deeper than %u levels", kMaxLevel);
}

bool rAIFSM::loadDocument(ZeStream* stream, bool xml) {
  // The old contents go before the stream is even tested, so a failed load, a null stream
  // included, does not bring them back.
  unload();
  if (!stream) return false;
  ZeObjectSerializer serializer;
  ZeObject* root = xml ? serializer.loadXml(stream, getDTI()->getName(), this, ZeObjectSerializer::kKindScene)
                       : serializer.loadBinary(stream, kTag, this);
  if (root != this) return refuse("\"%s\": no machine read", mPath);
  OwnerWalk walk;
  // Has to run before anything is deleted or copied: a record with two owners would be freed
  // twice, and one that contains itself would send the copies round in circles until the depth
  // limit.
  walk.machine(*this);
  if (!walk.mbShared) return true;
  // The walk has already emptied the later slots, so each shared record is deleted once here. What
  // is left would be a machine with holes, so none of it is kept.
  unload();
  return refuse("\"%s\" refused: one record is held twice", mPath);
}

bool rAIFSM::load(ZeStream* stream) { return loadDocument(stream, false); }

// Writes under the same kTag that loadDocument reads with, so the two must change together. A null
// stream gives false.
bool rAIFSM::saveBinary(ZeStream* stream) {
  ZeObjectSerializer serializer;
  return stream && serializer.saveBinary(stream, kTag, this, ZeObjectSerializer::kKindScene, &rAIFSM::DTI);
}

rAIFSM::State* rAIFSM::getState(u32 n) const { return itemOf<State>(mStateList.get(n)); }

rAIFSM::State* rAIFSM::addState(State* state) { return mStateList.push(state) ? state : nullptr; }

cAIFSMFuncParam* rAIFSM::addFuncParam(cAIFSMFuncParam* param) {
  return mFuncParamList.push(param) ? param : nullptr;
}

bool rAIFSM::setupFsm(cAIFSM* machine, bool copyNames) { return setupFsmAt(machine, copyNames, 0); }

// States and function parameters are added to whatever the target already has, so it is meant for
// a newly made machine. On false the target keeps the parts that were added before the failure.
bool rAIFSM::setupFsmAt(cAIFSM* machine, bool copyNames, u32 level) {
  if (!machine || tooDeep(level)) return false;
  machine->mFSMName = mFSMName;
  machine->mInitialStateName = mInitialStateName;
  // Checked even when there are no states, because the world state is copied at this level in any
  // case.
  if (tooDeep(level + 1)) return false;
  for (u32 i = 0; i < mStateList.count(); ++i) {
    const State* state = getState(i);
    if (!state) return refuse("\"%s\": state %u is no state", mFSMName.getText(), i);
    // The record names its own run-time class, so a derived record can ask for a derived state;
    // the instance must still be a cAIFSM::State.
    auto* runtime = newOf<cAIFSM::State>(&cAIFSM::State::DTI, state->getRuntimeClassName());
    if (!runtime) return refuse("\"%s\": \"%s\" makes no run-time state", mFSMName.getText(), state->getRuntimeClassName());
    // Added before it is filled, so a copy that fails halfway leaves the state with its machine.
    if (!machine->addState(runtime)) return false;
    runtime->mpMachine = machine;
    if (!state->copyTo(runtime, copyNames, level + 1)) return false;
  }
  for (u32 i = 0; i < mFuncParamList.count(); ++i) {
    const auto* param = itemOf<cAIFSMFuncParam>(mFuncParamList.get(i));
    if (!param) return refuse("\"%s\": function parameter %u is missing", mFSMName.getText(), i);
    // Function parameters have the same class in both forms, so the copy is a new instance of the
    // parameter's own class, filled by copyFrom.
    auto* copy = itemOf<cAIFSMFuncParam>(param->getDTI()->newInstance());
    if (!copy) return refuse("\"%s\": function parameter %u cannot be made", mFSMName.getText(), i);
    copy->copyFrom(param);
    if (!machine->addFuncParam(copy)) return false;
  }
  if (!mpWorldState || !machine->mWorldState) return false;
  return mpWorldState->copyTo(machine->mWorldState, copyNames, level + 1);
}

bool rAIFSM::copyFrom(const cAIFSM* machine) { return copyFromAt(machine, 0); }

// The reverse of setupFsmAt, writing over this record. On false the copy simply stops, with the
// names and the earlier states already replaced.
bool rAIFSM::copyFromAt(const cAIFSM* machine, u32 level) {
  if (!machine || tooDeep(level) || !mpWorldState) return false;
  mFSMName = machine->mFSMName;
  mInitialStateName = machine->mInitialStateName;
  if (tooDeep(level + 1)) return false;
  mStateList.resize(machine->getStateNum());
  for (u32 i = 0; i < machine->getStateNum(); ++i) {
    const cAIFSM::State* runtime = machine->getState(i);
    auto* state = newOf<State>(&State::DTI, runtime->getResourceClassName());
    if (!state) return refuse("\"%s\" names no state resource", runtime->getResourceClassName());
    // Put in its slot before it is filled, so the list holds it if the nested copy fails.
    mStateList.set(state, i);
    if (!state->copyFrom(runtime, level + 1)) return false;
  }
  mFuncParamList.resize(machine->getFuncParamNum());
  for (u32 i = 0; i < machine->getFuncParamNum(); ++i) {
    const cAIFSMFuncParam* runtime = machine->getFuncParam(i);
    auto* copy = itemOf<cAIFSMFuncParam>(runtime->getDTI()->newInstance());
    if (!copy) return refuse("function parameter %u cannot be made", i);
    copy->copyFrom(runtime);
    mFuncParamList.set(copy, i);
  }
  // Cleared first because the source may have no world state. That counts as success and leaves
  // this one without actions, transitions or sub-machine.
  mpWorldState->clear();
  return !machine->mWorldState || mpWorldState->copyFrom(machine->mWorldState, level + 1);
}

// ---- States

rAIFSM::State::~State() { clear(); }

// Empties only the owned parts; the name, the attribute and the transition-check flag keep their
// values.
void rAIFSM::State::clear() {
  mActionList.resize(0);
  mTransitionList.resize(0);
  setSubMachine(nullptr);
}

void rAIFSM::State::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mStateName", ZeProperty::kString, &mStateName);
  if (ZeProperty* p = list->addArrayAccessor<&State::getActionAt, &State::setActionAt, &State::getActionCount,
                                             &State::resizeActions>(this, "mActionList", ZeProperty::kClassRef))
    p->mpClass = &Action::DTI;
  if (ZeProperty* p =
          list->addArrayAccessor<&State::getTransitionAt, &State::setTransitionAt, &State::getTransitionCount,
                                 &State::resizeTransitions>(this, "mTransitionList", ZeProperty::kClassRef))
    p->mpClass = &Transition::DTI;
  list->addMember(this, "mbAfterTransitionCheck", ZeProperty::kBool, &mbAfterTransitionCheck);
  list->addMember(this, "mAttribute", ZeProperty::kU32, &mAttribute);
  // Registered by address, so a write through the property bypasses setSubMachine. loadDocument
  // unloads first, which leaves no older machine in the world state to be lost.
  list->addMember(this, "mpSubMachine", ZeProperty::kClassRef, &mpSubMachine);
}

rAIFSM::Action* rAIFSM::State::getAction(u32 n) const { return itemOf<Action>(mActionList.get(n)); }

rAIFSM::Transition* rAIFSM::State::getTransition(u32 n) const { return itemOf<Transition>(mTransitionList.get(n)); }

rAIFSM::Action* rAIFSM::State::addAction(const char* actionName, const char* paramName) {
  auto* action = new Action;
  if (!action) return nullptr;
  action->mActionName = actionName;
  action->mParamName = paramName;
  return mActionList.push(action) ? action : nullptr;
}

rAIFSM::Transition* rAIFSM::State::addTransition(const char* name, const char* destinationName) {
  auto* transition = new Transition;
  if (!transition) return nullptr;
  transition->mTransitionName = name;
  transition->mDestinationStateName = destinationName;
  return mTransitionList.push(transition) ? transition : nullptr;
}

void rAIFSM::State::setSubMachine(rAIFSM* machine) { cAIFSM::replaceOwned(mpSubMachine, machine); }

bool rAIFSM::State::copyTo(cAIFSM::State* state, bool copyNames, u32 level) const {
  if (!state || tooDeep(level)) return false;
  state->mStateName = mStateName;
  state->mAttribute = mAttribute;
  // Levels as counted from setupFsm: the machine is 0, its states 1, their actions, transitions
  // and sub-machine 2, conditions 3 and operands 4. Each nested machine therefore adds two levels.
  // The next test applies only when there is something below, so an empty state at kMaxLevel still
  // copies.
  const u32 below = level + 1;
  if ((mActionList.count() || mTransitionList.count() || mpSubMachine) && tooDeep(below)) return false;
  for (u32 i = 0; i < mActionList.count(); ++i) {
    const Action* action = getAction(i);
    if (!action) return refuse("state \"%s\": action %u is missing", mStateName.getText(), i);
    if (!state->addAction(action->mActionName.getText(), action->mParamName.getText())) return false;
  }
  for (u32 i = 0; i < mTransitionList.count(); ++i) {
    const Transition* transition = getTransition(i);
    if (!transition) return refuse("state \"%s\": transition %u is missing", mStateName.getText(), i);
    cAIFSM::Transition* runtime = state->addTransition();
    if (!runtime) return false;
    // The destination is copied whatever copyNames says, because it tells which state comes next.
    if (copyNames) runtime->mTransitionName = transition->mTransitionName;
    runtime->mDestinationStateName = transition->mDestinationStateName;
    for (u32 c = 0; c < transition->getConditionNum(); ++c) {
      const Condition* condition = transition->getCondition(c);
      if (!condition) return refuse("state \"%s\": condition %u is missing", mStateName.getText(), c);
      cAIFSM::Condition* made = runtime->addCondition();
      if (!made || !condition->copyTo(made, copyNames, below + 1)) return false;
    }
  }
  state->mbAfterTransitionCheck = mbAfterTransitionCheck;
  if (!mpSubMachine) return true;
  auto* sub = new cAIFSM;
  if (!sub) return false;
  // Attached before it is filled, so the run-time state holds the sub-machine even if the nested
  // copy stops. setupFsmAt then comes back to this method for the nested states, with the level
  // carried on and not restarted.
  state->setSubMachine(sub);
  return mpSubMachine->setupFsmAt(sub, copyNames, below);
}

bool rAIFSM::State::copyFrom(const cAIFSM::State* state, u32 level) {
  if (!state || tooDeep(level)) return false;
  mStateName = state->mStateName;
  mAttribute = state->mAttribute;
  mbAfterTransitionCheck = state->mbAfterTransitionCheck;
  const u32 below = level + 1;
  if ((state->getActionNum() || state->getTransitionNum() || state->mpSubMachine) && tooDeep(below)) return false;
  // addAction appends, so the old actions must go first; otherwise a second copy into the same
  // record would double them. The transitions are emptied below for the same reason.
  mActionList.resize(0);
  for (u32 i = 0; i < state->getActionNum(); ++i) {
    const cAIFSM::Action* action = state->getAction(i);
    if (!addAction(action->mActionName.getText(), action->mParamName.getText())) return false;
  }
  mTransitionList.resize(0);
  for (u32 i = 0; i < state->getTransitionNum(); ++i) {
    const cAIFSM::Transition* runtime = state->getTransition(i);
    Transition* transition =
        addTransition(runtime->mTransitionName.getText(), runtime->mDestinationStateName.getText());
    if (!transition) return false;
    for (u32 c = 0; c < runtime->getConditionNum(); ++c) {
      auto* condition = new Condition;
      // The transition takes the condition before it is filled, so a failed copy is cleaned up
      // along with the transition.
      if (!condition || !transition->mConditionList.push(condition)) return false;
      if (!condition->copyFrom(runtime->getCondition(c), below + 1)) return false;
    }
  }
  // A source without a sub-machine also removes one that this record still had from earlier.
  if (!state->mpSubMachine) {
    setSubMachine(nullptr);
    return true;
  }
  auto* sub = new rAIFSM;
  if (!sub) return false;
  setSubMachine(sub);
  return sub->copyFromAt(state->mpSubMachine, below);
}

// ---- Transitions, conditions, actions

void rAIFSM::Transition::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mTransitionName", ZeProperty::kString, &mTransitionName);
  list->addMember(this, "mDestinationStateName", ZeProperty::kString, &mDestinationStateName);
  if (ZeProperty* p =
          list->addArrayAccessor<&Transition::getConditionAt, &Transition::setConditionAt,
                                 &Transition::getConditionCount, &Transition::resizeConditions>(
              this, "mConditionList", ZeProperty::kClassRef))
    p->mpClass = &Condition::DTI;
}

rAIFSM::Condition* rAIFSM::Transition::getCondition(u32 n) const { return itemOf<Condition>(mConditionList.get(n)); }

rAIFSM::Condition* rAIFSM::Transition::addCondition(const char* name, u32 code) {
  auto* condition = new Condition;
  if (!condition) return nullptr;
  condition->mConditionName = name;
  condition->mCondition = code;
  return mConditionList.push(condition) ? condition : nullptr;
}

// The operand slots are bare pointers and not an owned list, so nothing is freed unless each slot
// is replaced with null.
rAIFSM::Condition::~Condition() {
  for (u32 n = 0; n < kParamNum; ++n) setParam(n, nullptr);
}

void rAIFSM::Condition::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mConditionName", ZeProperty::kString, &mConditionName);
  list->addMember(this, "mCondition", ZeProperty::kU32, &mCondition);
  if (ZeProperty* p = list->addArrayAccessor<&Condition::getParamAt, &Condition::setParamAt, &Condition::getParamCount,
                                             &Condition::resizeParams>(this, "mParameterList", ZeProperty::kClassRef))
    p->mpClass = &rAIFSMParameter::DTI;
}

// Gives null past the last slot, for an empty slot and for an object that is no parameter. copyTo
// looks at the slot itself first to tell the last two apart.
rAIFSMParameter* rAIFSM::Condition::getParam(u32 n) const {
  return n < kParamNum ? itemOf<rAIFSMParameter>(mParameterList[n]) : nullptr;
}

// Accepts an object of any class, unlike setParam, so a record of the wrong kind can sit in a slot
// until copyTo refuses it.
void rAIFSM::Condition::setParamAt(ZeObject* object, u32 n) {
  if (n < kParamNum) rAIFSMOwnedList::setSlot(mParameterList[n], object);
}

void rAIFSM::Condition::setParam(u32 n, rAIFSMParameter* param) {
  if (n < kParamNum) cAIFSM::replaceOwned(mParameterList[n], static_cast<ZeObject*>(param));
}

bool rAIFSM::Condition::copyTo(cAIFSM::Condition* condition, bool copyNames, u32 level) const {
  if (!condition || tooDeep(level)) return false;
  if (copyNames) condition->mConditionName = mConditionName;
  condition->mCondition = mCondition;
  for (u32 n = 0; n < kParamNum; ++n) {
    // Operands are told apart by slot number, so one that follows an empty slot keeps its number
    // and does not move up.
    if (!mParameterList[n]) continue;
    const rAIFSMParameter* param = getParam(n);
    if (!param) return refuse("condition \"%s\": operand %u is no parameter", mConditionName.getText(), n);
    if (tooDeep(level + 1)) return false;
    // An unknown class leaves the slot as it was; a class of another kind is refused.
    ZeDTI* dti = ZeDTI::findByName(param->getRuntimeClassName(), nullptr);
    if (!dti) continue;
    // The lookup above names no base class, which keeps an unknown name, skipped, apart from a
    // known class of the wrong kind, an error. newOf would give null for both.
    if (!dti->isKindOf(&cAIFSMParameter::DTI))
      return refuse("\"%s\" is no run-time parameter class", param->getRuntimeClassName());
    auto* made = itemOf<cAIFSMParameter>(dti->newInstance());
    if (!made) continue;
    condition->setParam(n, made);
    if (!param->copyTo(made, copyNames, level + 1)) return false;
  }
  return true;
}

bool rAIFSM::Condition::copyFrom(const cAIFSM::Condition* condition, u32 level) {
  if (!condition || tooDeep(level)) return false;
  mConditionName = condition->mConditionName;
  mCondition = condition->mCondition;
  for (u32 n = 0; n < kParamNum; ++n) {
    const cAIFSMParameter* runtime = condition->getParam(n);
    // Emptied before the source is tested, so an operand missing there disappears here too.
    setParam(n, nullptr);
    if (!runtime) continue;
    if (tooDeep(level + 1)) return false;
    // Stricter than copyTo: a class name that yields no parameter record fails the whole copy and
    // is not skipped.
    auto* param = newOf<rAIFSMParameter>(&rAIFSMParameter::DTI, runtime->getResourceClassName());
    if (!param) return refuse("\"%s\" names no parameter resource", runtime->getResourceClassName());
    setParam(n, param);
    if (!param->copyFrom(runtime, level + 1)) return false;
  }
  return true;
}

// An action is two strings and owns no other record, so the owner walk has no branch for it and
// the state copies pass it on as a pair of names.
void rAIFSM::Action::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mActionName", ZeProperty::kString, &mActionName);
  list->addMember(this, "mParamName", ZeProperty::kString, &mParamName);
}
