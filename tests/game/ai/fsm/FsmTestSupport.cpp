// Shared pieces of the state-machine tests.
#include "tests/game/ai/fsm/FsmTestSupport.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMParameter.h"

// Provides what the state-machine tests share: an owner object with properties of many kinds, a
// journal of callbacks, and a text form of whole machines. FsmWorld adds the manager module and
// registers actions that call the owner; note() appends a line to the journal and take() hands the
// lines over and empties it. dumpMachine() walks states, actions, transitions, conditions and
// parameters recursively, so two machines can be compared as strings.
ZE_DTI_DEFINE(tFsmOwner, ZeObject, 0, 0)
ZE_DTI_DEFINE(tFsmSibling, ZeObject, 0, 0)

void tFsmOwner::registerProperties(ZePropertyList* list) {
  ZeObject::registerProperties(list);
  list->addMember(this, "mS8", ZeProperty::kS8, &mS8);
  list->addMember(this, "mS16", ZeProperty::kS16, &mS16);
  list->addMember(this, "mU8", ZeProperty::kU8, &mU8);
  list->addMember(this, "mU16", ZeProperty::kU16, &mU16);
  list->addMember(this, "mU32", ZeProperty::kU32, &mU32);
  list->addMember(this, "mS32", ZeProperty::kS32, &mS32);
  list->addMember(this, "mBool", ZeProperty::kBool, &mBool);
  list->addMember(this, "mF32", ZeProperty::kF32, &mF32);
  list->addMember(this, "mString", ZeProperty::kString, &mString);
  list->addMember(this, "mU64", ZeProperty::kU64, &mU64);
  list->addMember(this, "mF64", ZeProperty::kF64, &mF64);
  list->addMember(this, "mVector", ZeProperty::kVector4, &mVector);
  // An array and a single value of the same kind, the first marked with kAttrArray and the second
  // without it.
  list->addArray(this, "mKeys", ZeProperty::kU32, mKeys, ZeProperty::kAttrArray);
  list->addMember(this, "mPlainKey", ZeProperty::kU32, &mPlainKey);
}

// Writes the word, the current state and, if there is one, the parameter: "enter" in state Walk
// with parameter Fast gives "enter Walk/Fast". Without an agent or a current state the line is
// "enter ?".
void tFsmOwner::note(const char* what, cAIFSMAgent* agent) {
  std::string line = what;
  const cAIFSM::State* state = agent ? agent->getCurrentState() : nullptr;
  line += " ";
  line += state ? state->mStateName.getText() : "?";
  if (const cAIFSMFuncParam* param = agent ? agent->getParam() : nullptr) {
    line += "/";
    line += param->mParamName.getText();
  }
  mJournal.push_back(line);
}

// Joins the lines with commas and clears the journal, so each call returns only what was noted
// since the last one. An empty journal gives an empty string.
std::string tFsmOwner::take() {
  std::string text;
  for (const std::string& line : mJournal) text += (text.empty() ? "" : ", ") + line;
  mJournal.clear();
  return text;
}

FsmWorld::FsmWorld() { mAI.registerModule(&cAIFSMManager::DTI, cAIFSMManager::kLabel); }

// A false flag registers null in place of that callback, and the last callback is null in either
// case.
void FsmWorld::registerJournal(const char* name, bool enter, bool update) {
  registry()->registerAction(name, &tFsmOwner::DTI, enter ? ownerFunction(&tFsmOwner::enter) : nullptr,
                             update ? ownerFunction(&tFsmOwner::update) : nullptr, nullptr);
}

namespace {
// Declared ahead because conditions and parameters call each other: a condition has two
// parameters, and a parameter may hold a sub-condition.
void dumpParam(std::string& out, const cAIFSMParameter* p);

// The condition itself must not be null, but either parameter may be; a missing one is written as
// "-".
void dumpCondition(std::string& out, const cAIFSM::Condition* c) {
  out += "{cond '" + std::string(c->mConditionName.getText()) + "' " + std::to_string(c->mCondition) + " ";
  dumpParam(out, c->mpParamA);
  out += " ";
  dumpParam(out, c->mpParamB);
  out += "}";
}

void dumpParam(std::string& out, const cAIFSMParameter* p) {
  if (!p) {
    out += "-";
    return;
  }
  // The class name comes first, so two parameters with equal values but different classes still
  // differ in the text.
  out += std::string(p->getDTI()->getName()) + "('" + p->mParameterName.getText() + "'";
  // The const is dropped only for castTo(); nothing is written through the pointer.
  auto* any = const_cast<cAIFSMParameter*>(p);
  if (auto* q = any->castTo<cAIFSM::ParamProperty>()) {
    out += " '" + std::string(q->mPropertyName.getText()) + "'";
    // Writes the owner's class name and not its address, which would differ from run to run.
    out += q->mpOwner ? std::string(" owner ") + q->mpOwner->getDTI()->getName() : "";
  }
  // These are separate tests, not an else chain, so a parameter that casts to several kinds writes
  // a part for each.
  if (auto* q = any->castTo<cAIFSM::ParamArrayProperty>()) out += " [" + std::to_string(q->mIndex) + "]";
  if (auto* q = any->castTo<cAIFSM::ParamConstS32>()) out += " " + std::to_string(q->mConstS32);
  // std::to_string prints six decimals, so 0.5 becomes "0.500000" and smaller differences do not
  // show.
  if (auto* q = any->castTo<cAIFSM::ParamConstF32>()) out += " " + std::to_string(q->mConstF32);
  if (auto* q = any->castTo<cAIFSM::ParamBitFlag32>()) out += " " + std::to_string(q->mBitFlag32);
  if (auto* q = any->castTo<cAIFSM::ParamBitNo32>()) out += " " + std::to_string(q->mBitNo32);
  if (auto* q = any->castTo<cAIFSM::ParamConstString>()) out += " '" + std::string(q->mConstString.getText()) + "'";
  if (auto* q = any->castTo<cAIFSM::ParamSubCondition>()) {
    out += " ";
    if (q->mpSubCondition) dumpCondition(out, q->mpSubCondition);
    else out += "none";
  }
  out += ")";
}

void dumpState(std::string& out, const cAIFSM::State* s) {
  out += "[state '" + std::string(s->mStateName.getText()) + "' attr " + std::to_string(s->mAttribute) +
         (s->mbAfterTransitionCheck ? " after" : " before");
  for (u32 i = 0; i < s->getActionNum(); ++i)
    out += " act " + std::string(s->getAction(i)->mActionName.getText()) + "/" + s->getAction(i)->mParamName.getText();
  for (u32 i = 0; i < s->getTransitionNum(); ++i) {
    const cAIFSM::Transition* t = s->getTransition(i);
    out += " go '" + std::string(t->mTransitionName.getText()) + "'->" + t->mDestinationStateName.getText();
    for (u32 c = 0; c < t->getConditionNum(); ++c) dumpCondition(out, t->getCondition(c));
  }
  // Recurses into the nested machine, so its full text appears inside this state.
  if (s->mpSubMachine) out += " sub " + dumpMachine(*s->mpSubMachine);
  out += "]";
}
}  // namespace

// States and parameters are written in index order, so the same content stored in another order
// gives a different text.
std::string dumpMachine(const cAIFSM& machine) {
  std::string out = "<machine '" + std::string(machine.mFSMName.getText()) + "' init '" +
                    machine.mInitialStateName.getText() + "'";
  for (u32 i = 0; i < machine.getStateNum(); ++i) dumpState(out, machine.getState(i));
  for (u32 i = 0; i < machine.getFuncParamNum(); ++i) {
    const cAIFSMFuncParam* p = machine.getFuncParam(i);
    out += " param " + std::string(p->getDTI()->getName()) + "/" + p->mParamName.getText();
  }
  // The word is written even without a world state, in which case nothing follows it before the
  // closing bracket.
  out += " world ";
  if (machine.mWorldState) dumpState(out, machine.mWorldState);
  return out + ">";
}
