// State machines: building, resolution against the registry, and the run of
// agents through states, transitions and sub-machines.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMParameter.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/ai/fsm/FsmTestSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while clang answers through __has_feature. That query sits in
// an #if of its own, because a preprocessor that does not know it could not parse the line.
#define GW_FSM_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GW_FSM_HEAP_HOOKS 1
#endif
#endif
#ifdef GW_FSM_HEAP_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// A transition of `state` to `destination` guarded by one condition of the code.
cAIFSM::Transition* link(cAIFSM::State* state, const char* destination, u32 code) {
  cAIFSM::Transition* transition = state->addTransition("", destination);
  // The operands stay absent, so just the codes that need none make sense here: 18 holds at every
  // check, 0 at none.
  transition->addCondition()->mCondition = code;
  return transition;
}

// A transition that holds while the owner's "mBool" is set.
cAIFSM::Transition* linkOnBool(cAIFSM::State* state, const char* destination) {
  cAIFSM::Transition* transition = state->addTransition("", destination);
  transition->addCondition()->setPropertyCompare("mBool", cAIFSM::Condition::kIsTrue, nullptr);
  return transition;
}

class FsmRun : public ::testing::Test {
protected:
  // Has to come before start(): resolve binds the actions known to the registry at that moment and
  // leaves the others out.
  FsmRun() { mWorld.registerJournal("Act"); }

  // Resolves, sets and resets the agent on the machine.
  void start() {
    // The order matters. resolve turns names into pointers, setMachine makes one clean record per
    // nesting level, and reset puts the agent in the machine's initial state, which would still be
    // null without the resolve.
    mMachine.resolve();
    mAgent.mpOwner = &mOwner;
    // A failed ASSERT returns from start() alone; the calling test goes on.
    ASSERT_TRUE(mAgent.setMachine(&mMachine));
    mAgent.reset();
  }
  std::string step() {
    mAgent.step();
    EXPECT_EQ(mAgent.mCoreNo, 0u);
    return mOwner.take();
  }
  cAIFSM::State* state(cAIFSM& machine, const char* name) {
    cAIFSM::State* s = machine.addState(name);
    s->addAction("Act", "");
    return s;
  }
  // Two levels of nesting: the initial state "Outer" holds a machine of the
  // `inner` states, starting in the first; the last one holds a machine of
  // one state "Deep". Answers the inner states.
  std::vector<cAIFSM::State*> nest(std::initializer_list<const char*> inner) {
    // Needs at least one name, since the first is the initial state and the last one gets the
    // machine of "Deep". start() resolves the root machine, and the sub-machines are resolved with
    // it.
    auto* sub = new cAIFSM;
    state(mMachine, "Outer")->setSubMachine(sub);
    mMachine.mInitialStateName = "Outer";
    std::vector<cAIFSM::State*> states;
    for (const char* name : inner) states.push_back(state(*sub, name));
    sub->mInitialStateName = *inner.begin();
    auto* deep = new cAIFSM;
    states.back()->setSubMachine(deep);
    state(*deep, "Deep");
    deep->mInitialStateName = "Deep";
    return states;
  }

  FsmWorld mWorld;
  cAIFSM mMachine;
  tFsmOwner mOwner;
  cAIFSMAgent mAgent;
};

TEST(FsmModel, ANewMachineHasItsWorldStateAndStatesTrailTheirChecks) {
  cAIFSM machine;
  ASSERT_NE(machine.getWorldState(), nullptr);
  EXPECT_STREQ(machine.getWorldState()->mStateName.getText(), "_World");
  EXPECT_EQ(machine.getWorldState()->mpMachine, &machine);
  cAIFSM::State* state = machine.addState("A");
  EXPECT_TRUE(state->mbAfterTransitionCheck);
  EXPECT_EQ(state->mAttribute, 0u);
  EXPECT_EQ(state->mpMachine, &machine);
  EXPECT_EQ(machine.getState(1), nullptr);
  EXPECT_EQ(machine.getDepth(), 1u);
  // The world state's sub-machine does not count for the depth.
  machine.getWorldState()->setSubMachine(new cAIFSM);
  EXPECT_EQ(machine.getDepth(), 1u);
  state->setSubMachine(new cAIFSM);
  state->mpSubMachine->addState("B")->setSubMachine(new cAIFSM);
  EXPECT_EQ(machine.getDepth(), 3u);
}

TEST(FsmModel, ActionParametersAreMadeOnlyOfParameterClasses) {
  cAIFSM machine;
  cAIFSMFuncParam* param = machine.addFuncParam("cAIFSMFuncParam", "speed");
  ASSERT_NE(param, nullptr);
  EXPECT_EQ(machine.findFuncParam("speed"), param);
  DiagnosticsCapture capture;
  for (const char* name : {"tFsmOwner", "cAIFSM", "noSuchClass", ""}) {
    EXPECT_EQ(machine.addFuncParam(name, "x"), nullptr) << name;
    EXPECT_NE(capture.take(), "") << name;
  }
  EXPECT_EQ(machine.getFuncParamNum(), 1u);
}

TEST_F(FsmRun, ResolutionBindsKnownActionsInParallelListsAndPicksUpLaterRegistrations) {
  mMachine.addFuncParam("cAIFSMFuncParam", "p1");
  cAIFSM::State* a = mMachine.addState("A");
  a->addAction("Act", "p1");
  a->addAction("Later", "p1");
  a->addAction("Act", "none");
  mMachine.resolve();
  // Three actions, two entries: "Later" is not registered yet and is left out of both lists. An
  // unknown parameter name such as "none" does not drop the action; it keeps the name with a null
  // parameter.
  ASSERT_EQ(a->getEnterFuncNum(), 2u);
  ASSERT_EQ(a->getUpdateFuncNum(), 2u);
  EXPECT_EQ(a->getEnterFunc(0)->mpParam, mMachine.findFuncParam("p1"));
  EXPECT_EQ(a->getEnterFunc(1)->mpParam, nullptr);
  EXPECT_EQ(a->getUpdateFunc(1)->mpState, a);
  EXPECT_STREQ(a->getUpdateFunc(1)->mParamName.getText(), "none");
  mWorld.registerJournal("Later", true, false);
  // Resolving again rebuilds the lists instead of adding to them: 3 entries, not 5. "Later" has no
  // update function and still takes slot 1 of the update list with a null function, so both lists
  // stay in step.
  mMachine.resolve();
  ASSERT_EQ(a->getEnterFuncNum(), 3u);
  ASSERT_EQ(a->getUpdateFuncNum(), 3u);
  EXPECT_STREQ(a->getEnterFunc(1)->mName.getText(), "Later");
  EXPECT_EQ(a->getUpdateFunc(1)->mpFunction, nullptr);
  // Removing an action drops the functions of its registered name.
  a->removeAction(1);
  EXPECT_EQ(a->getActionNum(), 2u);
  EXPECT_EQ(a->getEnterFuncNum(), 2u);
  EXPECT_EQ(a->getUpdateFuncNum(), 2u);
  a->removeEnterFunc("Act");
  EXPECT_EQ(a->getEnterFuncNum(), 1u);
}

// The comparison minds case, so "closed" finds nothing and stays null; with two states named
// "Closed" the first added wins, even for a transition that starts in the second.
TEST_F(FsmRun, NamesResolveExactlyToTheFirstMatch) {
  cAIFSM::State* first = state(mMachine, "Closed");
  cAIFSM::State* twin = mMachine.addState("Closed");
  cAIFSM::Transition* toClosed = link(twin, "Closed", 18);
  cAIFSM::Transition* toNowhere = link(first, "closed", 18);
  mMachine.mInitialStateName = "closed";
  start();
  EXPECT_EQ(toClosed->mpDestination, first);
  EXPECT_EQ(toNowhere->mpDestination, nullptr);
  EXPECT_EQ(mMachine.mpInitialState, nullptr);
  EXPECT_EQ(step(), "");  // no current state: nothing runs
  EXPECT_EQ(mAgent.getCurrentState(), nullptr);
  mMachine.mInitialStateName = "Closed";
  start();
  EXPECT_EQ(mAgent.getCurrentState(), first);
}

TEST_F(FsmRun, ALeadingCheckLeavesTheInitialStateBeforeItRuns) {
  cAIFSM::State* a = state(mMachine, "A");
  // Checks the transitions before the state's functions, so the step moves on to B and A leaves no
  // journal line.
  a->mbAfterTransitionCheck = false;
  link(a, "B", 18);
  state(mMachine, "B");
  mMachine.mInitialStateName = "A";
  start();
  EXPECT_EQ(step(), "enter B, update B");
  EXPECT_EQ(step(), "update B");
}

TEST_F(FsmRun, ATrailingCheckRunsTheOldUpdateAndEntersTheDestinationNextStep) {
  cAIFSM::State* a = state(mMachine, "A");
  linkOnBool(a, "B");
  cAIFSM::State* b = mMachine.addState("B");
  mWorld.registerJournal("EnterOnly", true, false);
  b->addAction("EnterOnly", "");
  mMachine.mInitialStateName = "A";
  start();
  EXPECT_EQ(step(), "enter A, update A");
  mOwner.mBool = true;
  // The check comes after the update, so A's update still runs in the step that chooses B. The
  // current state is B at once, but its enter function waits for the next step.
  EXPECT_EQ(step(), "update A");
  EXPECT_EQ(mAgent.getCurrentState(), b);
  // An action with an enter function only runs once.
  EXPECT_EQ(step(), "enter B");
  EXPECT_EQ(step(), "");
  EXPECT_EQ(step(), "");
}

// In the first step the world's transition to A is passed over as A is current, the one to C does
// not hold, and A's own leads to B. From B the world's leads back to A. Once mBool is set, the
// world's transition to C is found before A's own to B.
TEST_F(FsmRun, WorldTransitionsComeFirstButNeverReenterTheCurrentState) {
  cAIFSM::State* a = state(mMachine, "A");
  state(mMachine, "B");
  cAIFSM::State* c = state(mMachine, "C");
  link(a, "B", 18);
  link(mMachine.getWorldState(), "A", 18);  // to the current state: skipped
  linkOnBool(mMachine.getWorldState(), "C");
  mMachine.getWorldState()->addAction("Act", "");  // resolved, never run
  mMachine.mInitialStateName = "A";
  start();
  EXPECT_EQ(mMachine.getWorldState()->getEnterFuncNum(), 1u);
  EXPECT_EQ(step(), "enter A, update A");
  EXPECT_STREQ(mAgent.getCurrentState()->mStateName.getText(), "B");
  EXPECT_EQ(step(), "enter B, update B");
  EXPECT_STREQ(mAgent.getCurrentState()->mStateName.getText(), "A");  // the world's way back
  mOwner.mBool = true;
  EXPECT_EQ(step(), "enter A, update A");
  EXPECT_EQ(mAgent.getCurrentState(), c);
}

// The first transition holds but has no destination; the search stops there, so the next one to B
// is not tried and the agent stays in A.
TEST_F(FsmRun, AnUnresolvedDestinationThatHoldsEndsItsListsSearch) {
  cAIFSM::State* a = state(mMachine, "A");
  link(a, "Nowhere", 18);
  link(a, "B", 18);
  state(mMachine, "B");
  mMachine.mInitialStateName = "A";
  start();
  EXPECT_EQ(step(), "enter A, update A");
  EXPECT_EQ(step(), "update A");
  // A transition that does not hold is passed over.
  a->getTransition(0)->getCondition(0)->mCondition = 0;
  EXPECT_EQ(step(), "update A");
  EXPECT_STREQ(mAgent.getCurrentState()->mStateName.getText(), "B");
  EXPECT_EQ(step(), "enter B, update B");
  // One given state's transitions alone: A's holding one leads to the current
  // state, passed over unless allowed; a change makes the next update enter.
  cAIFSM::State* b = mAgent.getCurrentState();
  // B has no transitions, so nothing is found. A's first one has code 0 by now and its second
  // leads to B, the current state: refused with false, accepted with true, which sets mbChanged
  // and makes B enter again.
  EXPECT_FALSE(mMachine.checkStateTransitions(&mAgent, b, true));
  EXPECT_FALSE(mMachine.checkStateTransitions(&mAgent, a, false));
  EXPECT_FALSE(mAgent.getCurrentCore()->mbChanged);
  EXPECT_TRUE(mMachine.checkStateTransitions(&mAgent, a, true));
  EXPECT_EQ(mAgent.getCurrentState(), b);
  EXPECT_TRUE(mAgent.getCurrentCore()->mbChanged);
  EXPECT_EQ(step(), "enter B, update B");
}

TEST_F(FsmRun, SubMachinesKeepTheirStateAndRunAfterTheParentsUpdate) {
  const std::vector<cAIFSM::State*> states = nest({"In1", "In2"});
  link(states[0], "In2", 18);
  start();
  ASSERT_EQ(mAgent.mCoreNum, 3u);
  EXPECT_EQ(step(), "enter Outer, update Outer, enter In1, update In1");
  // Counted per step, one push for each enter and each update of a state that holds a sub-machine.
  // Here Outer's enter and update give 2; the next step has Outer's update and In2's enter and
  // update, 3; the one after has two updates, 2.
  EXPECT_EQ(mAgent.mPushCount, 2u);
  EXPECT_EQ(step(), "update Outer, enter In2, update In2, enter Deep, update Deep");
  EXPECT_EQ(mAgent.mPushCount, 3u);
  EXPECT_EQ(step(), "update Outer, update In2, update Deep");
  EXPECT_EQ(mAgent.mPushCount, 2u);
  EXPECT_EQ(mAgent.getCore(1)->mpState, states[1]);
  EXPECT_EQ(mAgent.getCore(3), nullptr);
}

TEST_F(FsmRun, PushesCountEnterAndUpdateOfEveryLevelInTheFirstStep) {
  nest({"In"});
  start();
  EXPECT_EQ(step(), "enter Outer, update Outer, enter In, update In, enter Deep, update Deep");
  EXPECT_EQ(mAgent.mPushCount, 4u);
  EXPECT_EQ(step(), "update Outer, update In, update Deep");
  EXPECT_EQ(mAgent.mPushCount, 2u);
}

// A state's own transition may lead back to itself, unlike the world state's. It counts as a
// change: the enter function runs again and the sub-machine begins at In1, though it had reached
// In2.
TEST_F(FsmRun, ASelfTransitionEntersAgainAndRestartsTheSubMachine) {
  cAIFSM::State* outer = state(mMachine, "Outer");
  cAIFSM::Transition* self = linkOnBool(outer, "Outer");
  auto* sub = new cAIFSM;
  outer->setSubMachine(sub);
  link(state(*sub, "In1"), "In2", 18);
  state(*sub, "In2");
  sub->mInitialStateName = "In1";
  mMachine.mInitialStateName = "Outer";
  start();
  EXPECT_EQ(step(), "enter Outer, update Outer, enter In1, update In1");
  EXPECT_EQ(step(), "update Outer, enter In2, update In2");
  mOwner.mBool = true;
  EXPECT_EQ(step(), "update Outer, update In2");
  mOwner.mBool = false;
  EXPECT_EQ(step(), "enter Outer, update Outer, enter In1, update In1");
  EXPECT_NE(self->mpDestination, nullptr);
}

TEST_F(FsmRun, ResettingTwiceKeepsLookupsWithoutGrowingOrKeepingAnEarlierOwner) {
  state(mMachine, "A");
  mMachine.mInitialStateName = "A";
  start();
  const u32 count = mAgent.mPropertyList.count();
  ASSERT_GT(count, 0u);
  mAgent.reset();
  EXPECT_EQ(mAgent.mPropertyList.count(), count);
  cAIFSM::ParamProperty param("mS32");
  mOwner.mS32 = 7;
  EXPECT_EQ(param.getValue(&mAgent), cAIFSMParameter::kTypeS32);
  EXPECT_EQ(param.mS32, 7);
  tFsmOwner other;
  other.mS32 = 9;
  // reset has to follow a change of owner: it makes the list read the new object, 9 instead of 7,
  // and the count stays as both owners have the same class.
  mAgent.mpOwner = &other;
  mAgent.reset();
  param.getValue(&mAgent);
  EXPECT_EQ(param.mS32, 9);
  EXPECT_EQ(mAgent.mPropertyList.count(), count);
  // The agent's own property: the event "Viewer".
  ZePropertyList list;
  mAgent.registerProperties(&list);
  const ZeProperty* viewer = list.findByName("Viewer");
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->mType, ZeProperty::kEvent);
  EXPECT_EQ(viewer->mAttribute, 10u);
  viewer->invokeEvent();
}

TEST_F(FsmRun, MachinesNestedTooDeepOrGrownAfterSettingAreRefusedOrLeftOut) {
  // 65 levels: refused; 64 levels: accepted.
  cAIFSM deep;
  cAIFSM* level = &deep;
  // Runs 64 times, each adding one level below the root: 65 in all. Starting from the root's
  // sub-machine leaves 64, the deepest accepted.
  for (u32 i = 1; i < 65; ++i) {
    auto* next = new cAIFSM;
    level->addState("L")->setSubMachine(next);
    level = next;
  }
  EXPECT_EQ(deep.getDepth(), 65u);
  DiagnosticsCapture capture;
  EXPECT_FALSE(mAgent.setMachine(&deep));
  EXPECT_NE(capture.take(), "");
  EXPECT_EQ(mAgent.mCoreNum, 0u);
  mAgent.step();  // no records: nothing
  EXPECT_TRUE(mAgent.setMachine(deep.getState(0)->mpSubMachine));
  EXPECT_EQ(mAgent.mCoreNum, 64u);
  // A sub-machine added after the records were made has no record: it does not
  // run, and the parent's record is left as it was.
  cAIFSM::State* a = state(mMachine, "A");
  mMachine.mInitialStateName = "A";
  start();
  auto* late = new cAIFSM;
  state(*late, "Late");
  late->mInitialStateName = "Late";
  // Resolved by hand, since start() ran before this machine was attached. Its names are in order,
  // so the missing level record is what keeps it from running: the records were made for depth 1.
  late->resolve();
  a->setSubMachine(late);
  EXPECT_EQ(step(), "enter A, update A");
  EXPECT_EQ(mAgent.mPushCount, 0u);
  EXPECT_EQ(mAgent.getCore(0)->mpMachine, &mMachine);
  EXPECT_EQ(mAgent.getCore(0)->mpState, a);
}

TEST_F(FsmRun, AnotherMachineStartsFromFreshLevelRecordsWhateverTheDepths) {
  // A flat machine left mid-run with a pending change, then a nested one, then
  // a flat one again: each starts from its initial state with nothing kept
  // from the run before (the flat machines' one record is reused).
  cAIFSM::State* a = state(mMachine, "A");
  linkOnBool(a, "B");
  state(mMachine, "B");
  mMachine.mInitialStateName = "A";
  start();
  EXPECT_EQ(step(), "enter A, update A");
  mOwner.mBool = true;
  EXPECT_EQ(step(), "update A");  // B is chosen, entered at the next step
  mOwner.mBool = false;
  cAIFSM nested;
  auto* sub = new cAIFSM;
  state(nested, "Outer")->setSubMachine(sub);
  nested.mInitialStateName = "Outer";
  state(*sub, "Inner");
  sub->mInitialStateName = "Inner";
  nested.resolve();
  cAIFSM flat;
  state(flat, "F");
  flat.mInitialStateName = "F";
  flat.resolve();
  // Goes from two levels to one and stays at one, so records are both dropped and reused. mMachine
  // comes last because the step after the loop runs on it: a pending change left from the first
  // run would enter B instead of A.
  for (cAIFSM* machine : {&nested, &flat, &mMachine}) {
    ASSERT_TRUE(mAgent.setMachine(machine));
    const cAIFSMAgent::Core* root = mAgent.getCore(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->mpMachine, machine);
    EXPECT_EQ(root->mpState, nullptr);
    EXPECT_FALSE(root->mbFirst || root->mbEntered || root->mbChanged);
    EXPECT_EQ(root->mpParam, nullptr);
    mAgent.reset();
  }
  EXPECT_EQ(mAgent.mCoreNum, 1u);
  EXPECT_EQ(step(), "enter A, update A");
  ASSERT_TRUE(mAgent.setMachine(&nested));
  mAgent.reset();
  EXPECT_EQ(step(), "enter Outer, update Outer, enter Inner, update Inner");
}

#ifdef GW_FSM_HEAP_HOOKS
// Only the test's own thread counts: a thread another test left running may
// allocate while the machine steps.
thread_local bool tFsmCounting = false;
std::atomic<u64> gFsmAllocations{0};
// Must not allocate itself, or it would be called again from within.
void fsmMallocHook(const volatile void*, size_t) {
  if (tFsmCounting) gFsmAllocations.fetch_add(1, std::memory_order_relaxed);
}
void fsmFreeHook(const volatile void*) {}
#endif

TEST_F(FsmRun, AStepAllocatesNoHeapMemory) {
#ifndef GW_FSM_HEAP_HOOKS
  GTEST_SKIP() << "heap allocations are counted through the sanitizer allocator";
#else
  // Static, so that a repeated run of the test in one process does not install the hooks twice.
  // They stay installed afterwards and count nothing while tFsmCounting is false.
  static const int installed = __sanitizer_install_malloc_and_free_hooks(&fsmMallocHook, &fsmFreeHook);
  ASSERT_NE(installed, 0);
  // Two states switching on a property, each with a sub-machine, and no journal.
  mWorld.registry()->registerAction("Quiet", &tFsmOwner::DTI, nullptr, nullptr, nullptr);
  for (const char* name : {"A", "B"}) {
    cAIFSM::State* s = mMachine.addState(name);
    s->addAction("Quiet", "p");
    auto* sub = new cAIFSM;
    // Leads back to the same state at every check, so each counted step of the sub-machine also
    // goes through a change and an enter.
    link(sub->addState("In"), "In", 18);
    sub->mInitialStateName = "In";
    s->setSubMachine(sub);
  }
  cAIFSM::Transition* ab = mMachine.getState(0)->addTransition("", "B");
  ab->addCondition()->setConstS32Compare("mS32", cAIFSM::Condition::kGreater, 3);
  mMachine.getState(1)->addTransition("", "A")->addCondition()->setPropertyCompare("mBool", 2, nullptr);
  mMachine.addFuncParam("cAIFSMFuncParam", "p");
  mMachine.mInitialStateName = "A";
  start();
  step();
  gFsmAllocations.store(0);
  tFsmCounting = true;
  // The values make the agent switch both ways: at i = 4 mS32 is 4, above 3, and A gives way to B;
  // at i = 5 mBool is false and code 2, the opposite of kIsTrue, leads back to A. The loop calls
  // the agent directly, because step() builds a journal string.
  for (u32 i = 0; i < 20; ++i) {
    mOwner.mS32 = s32(i % 7);
    mOwner.mBool = (i % 3) == 0;
    mAgent.step();
  }
  // Stopped before the check, as the test framework may allocate.
  tFsmCounting = false;
  EXPECT_EQ(gFsmAllocations.load(), 0u);
#endif
}

}  // namespace
