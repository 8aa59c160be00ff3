// State-machine resources ("fsm"): the data form of a state machine, stored
// as an object document whose property lists below are the file schema.
// States with their actions and guarded transitions, the action parameter
// objects, a world state and optional sub-machines. The game never runs the
// resource: setupFsm copies it into a run-time cAIFSM, copyFrom copies back.
#pragma once

#include <vector>

#include "core/ZeString.h"
#include "game/ai/cAIOwnedList.h"
#include "game/ai/fsm/cAIFSM.h"
#include "resource/cResource.h"

class cAIFSMParameter;
class rAIFSMParameter;

using rAIFSMOwnedList = cAIOwnedList;

class rAIFSM : public cResource {
  ZE_DTI_DECLARE(rAIFSM)
public:
  static constexpr const char* kExtension = "fsm";
  static constexpr u16 kTag = 1;
  static constexpr u32 kAttr = 0x12;
  // Records nested below the root, as deep as the object document holds them.
  static constexpr u32 kMaxLevel = 63;

  class State;
  class Transition;
  class Condition;
  class Action;
  // Parameter kinds: rAIFSMParameter.h.
  class ParamProperty;
  class ParamArrayProperty;
  class ParamConstS32;
  class ParamConstF32;
  class ParamBitFlag32;
  class ParamBitNo32;
  class ParamConstString;
  class ParamSubCondition;

  rAIFSM();
  ~rAIFSM() override;
  rAIFSM(const rAIFSM&) = delete;
  rAIFSM& operator=(const rAIFSM&) = delete;

  void registerProperties(ZePropertyList* list) override;
  const char* getExtension() override { return kExtension; }
  // The binary document with this resource as its root; false (and the
  // resource emptied, one diagnostic) when the reader returns no object or
  // the document gives one object to two owners.
  bool load(ZeStream* stream) override;
  // "fsm" has no save.
  bool save(ZeStream*) override { return false; }
  void unload() override;

  // Fills a run-time machine; false for a null machine or at the first step
  // that fails (the machine keeps what was added). Names of transitions,
  // conditions and parameters only with copyNames.
  bool setupFsm(cAIFSM* machine, bool copyNames);
  // The reverse: the resource from a run-time machine.
  bool copyFrom(const cAIFSM* machine);

  void setFSMName(const char* name) { mFSMName.assign(name ? name : ""); }
  const char* getFSMName() const { return mFSMName.getText(); }
  State* getState(u32 n) const;
  u32 getStateNum() const { return mStateList.count(); }
  ZeObject* getFuncParam(u32 n) const { return mFuncParamList.get(n); }
  u32 getFuncParamNum() const { return mFuncParamList.count(); }
  State* getWorldState() const { return mpWorldState; }
  // Appends (owned); null for null.
  State* addState(State* state);
  cAIFSMFuncParam* addFuncParam(cAIFSMFuncParam* param);

  // Steps of the copies; `level` is this resource's depth below the root.
  bool setupFsmAt(cAIFSM* machine, bool copyNames, u32 level);
  bool copyFromAt(const cAIFSM* machine, u32 level);
  // One diagnostic line for a refused copy or document.
  static bool refuse(const char* format, ...) __attribute__((format(printf, 1, 2)));
  // A record deeper than the document can hold.
  static bool tooDeep(u32 level);

  ZeString mFSMName;
  ZeString mOwnerObjectName;
  rAIFSMOwnedList mStateList;
  rAIFSMOwnedList mFuncParamList;
  State* mpWorldState;  // made with the resource, kept for its life, filled in place
  ZeString mInitialStateName;

private:
  ZeObject* getStateAt(u32 n) { return mStateList.get(n); }
  void setStateAt(ZeObject* object, u32 n) { mStateList.set(object, n); }
  u32 getStateCount() { return mStateList.count(); }
  void resizeStates(u32 n) { mStateList.resize(n); }
  ZeObject* getFuncParamAt(u32 n) { return mFuncParamList.get(n); }
  void setFuncParamAt(ZeObject* object, u32 n) { mFuncParamList.set(object, n); }
  u32 getFuncParamCount() { return mFuncParamList.count(); }
  void resizeFuncParams(u32 n) { mFuncParamList.resize(n); }
  State* getWorldStateObject() { return mpWorldState; }

protected:
  // Reads the binary or XML document into the resource, emptied first; false
  // when the reader returns no object or one object has two owners in it.
  bool loadDocument(ZeStream* stream, bool xml);
  bool saveBinary(ZeStream* stream);
};

class rAIFSM::State : public ZeObject {
  ZE_DTI_DECLARE(State)
public:
  static constexpr const char* kRuntimeClassName = "cAIFSM::State";

  State() = default;
  ~State() override;
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  void registerProperties(ZePropertyList* list) override;
  // Slots 5 to 7.
  virtual bool copyFrom(const cAIFSM::State* state, u32 level);
  virtual bool copyTo(cAIFSM::State* state, bool copyNames, u32 level) const;
  virtual const char* getRuntimeClassName() const { return kRuntimeClassName; }

  Action* getAction(u32 n) const;
  Transition* getTransition(u32 n) const;
  u32 getActionNum() const { return mActionList.count(); }
  u32 getTransitionNum() const { return mTransitionList.count(); }
  Action* addAction(const char* actionName, const char* paramName);
  Transition* addTransition(const char* name, const char* destinationName);
  // Takes ownership, deleting the sub-machine held before.
  void setSubMachine(rAIFSM* machine);
  void clear();

  ZeString mStateName;
  rAIFSMOwnedList mActionList;
  rAIFSMOwnedList mTransitionList;
  bool mbAfterTransitionCheck = true;
  u32 mAttribute = 0;
  rAIFSM* mpSubMachine = nullptr;

private:
  ZeObject* getActionAt(u32 n) { return mActionList.get(n); }
  void setActionAt(ZeObject* object, u32 n) { mActionList.set(object, n); }
  u32 getActionCount() { return mActionList.count(); }
  void resizeActions(u32 n) { mActionList.resize(n); }
  ZeObject* getTransitionAt(u32 n) { return mTransitionList.get(n); }
  void setTransitionAt(ZeObject* object, u32 n) { mTransitionList.set(object, n); }
  u32 getTransitionCount() { return mTransitionList.count(); }
  void resizeTransitions(u32 n) { mTransitionList.resize(n); }
};

class rAIFSM::Transition : public ZeObject {
  ZE_DTI_DECLARE(Transition)
public:
  void registerProperties(ZePropertyList* list) override;
  Condition* getCondition(u32 n) const;
  u32 getConditionNum() const { return mConditionList.count(); }
  Condition* addCondition(const char* name, u32 code);

  ZeString mTransitionName;
  ZeString mDestinationStateName;
  rAIFSMOwnedList mConditionList;

private:
  ZeObject* getConditionAt(u32 n) { return mConditionList.get(n); }
  void setConditionAt(ZeObject* object, u32 n) { mConditionList.set(object, n); }
  u32 getConditionCount() { return mConditionList.count(); }
  void resizeConditions(u32 n) { mConditionList.resize(n); }
};

class rAIFSM::Condition : public ZeObject {
  ZE_DTI_DECLARE(Condition)
public:
  static constexpr u32 kParamNum = 2;

  Condition() = default;
  ~Condition() override;
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  void registerProperties(ZePropertyList* list) override;
  // Into a run-time condition: the code, the name with copyNames, and each
  // operand this one holds made as its run-time class.
  bool copyTo(cAIFSM::Condition* condition, bool copyNames, u32 level) const;
  bool copyFrom(const cAIFSM::Condition* condition, u32 level);

  rAIFSMParameter* getParam(u32 n) const;
  // Takes ownership of the new operand, deleting the old one.
  void setParam(u32 n, rAIFSMParameter* param);

  ZeString mConditionName;
  ZeObject* mParameterList[kParamNum] = {};
  u32 mCondition = 0;

private:
  ZeObject* getParamAt(u32 n) { return n < kParamNum ? mParameterList[n] : nullptr; }
  void setParamAt(ZeObject* object, u32 n);
  u32 getParamCount() { return kParamNum; }
  void resizeParams(u32) {}  // always two slots
};

class rAIFSM::Action : public ZeObject {
  ZE_DTI_DECLARE(Action)
public:
  void registerProperties(ZePropertyList* list) override;
  ZeString mActionName;
  ZeString mParamName;
};
