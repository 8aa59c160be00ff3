// State machines: the run of one level for an agent (enter, update, transitions).
#include "game/ai/fsm/cAIFSM.h"
#include "game/ai/fsm/cAIFSMAgent.h"

namespace {
void callFuncs(const ZeArray& list, cAIFSMAgent* agent) {
  for (u32 i = 0; i < list.mLength; ++i) {
    const auto* func = static_cast<const cAIFSM::StateFunc*>(list.mpArray[i]);
    if (cAIFSMAgent::Core* core = agent->getCurrentCore()) core->mpParam = func->mpParam;
    func->call(agent->mpOwner, agent);
  }
}
}  // namespace

void cAIFSM::update(cAIFSMAgent* agent) {
  cAIFSMAgent::Core* core = agent ? agent->getCurrentCore() : nullptr;
  if (!core) return;
  core->mbEntered = false;
  if (!core->mpState) return;
  if (!core->mpState->mbAfterTransitionCheck) checkTransitions(agent);
  if (core->mbChanged || core->mbFirst) {
    core->mpState->enter(agent);
    core->mbEntered = true;
  }
  core->mbChanged = false;
  core->mpState->update(agent);
  if (core->mpState->mbAfterTransitionCheck) checkTransitions(agent);
}

void cAIFSM::checkTransitions(cAIFSMAgent* agent) {
  cAIFSMAgent::Core* core = agent->getCurrentCore();
  State* destination = mWorldState ? mWorldState->findTransition(agent, false) : nullptr;
  if (!destination && core->mpState) destination = core->mpState->findTransition(agent, true);
  if (!destination) return;
  core->mpState = destination;
  core->mbChanged = true;
}

bool cAIFSM::checkStateTransitions(cAIFSMAgent* agent, State* state, bool allowSelf) {
  cAIFSMAgent::Core* core = agent ? agent->getCurrentCore() : nullptr;
  State* destination = core && state ? state->findTransition(agent, allowSelf) : nullptr;
  if (!destination) return false;
  core->mpState = destination;
  core->mbChanged = true;
  return true;
}

cAIFSM::State* cAIFSM::State::findTransition(cAIFSMAgent* agent, bool allowSelf) {
  const State* current = agent->getCurrentState();
  for (u32 i = 0; i < mTransitionList.mLength; ++i) {
    Transition* transition = static_cast<Transition*>(mTransitionList.mpArray[i]);
    if (!allowSelf && transition->mpDestination == current) continue;
    // The first that holds ends the search, even when its destination is unresolved.
    if (transition->evaluate(agent)) return transition->mpDestination;
  }
  return nullptr;
}

void cAIFSM::State::enter(cAIFSMAgent* agent) {
  callFuncs(mEnterFuncList, agent);
  // The sub-machine restarts in its initial state; it is entered at its first
  // update, later in this frame. Without a record for its level it stays out.
  if (!mpSubMachine || !agent->pushCore()) return;
  cAIFSMAgent::Core* core = agent->getCurrentCore();
  core->mpMachine = mpSubMachine;
  core->mpState = mpSubMachine->mpInitialState;
  core->mbFirst = true;
  core->mbChanged = false;
  agent->popCore();
}

void cAIFSM::State::update(cAIFSMAgent* agent) {
  callFuncs(mUpdateFuncList, agent);
  if (!mpSubMachine || !agent->pushCore()) return;
  cAIFSMAgent::Core* core = agent->getCurrentCore();
  core->mpMachine = mpSubMachine;
  mpSubMachine->update(agent);
  core->mbFirst = false;
  agent->popCore();
}
