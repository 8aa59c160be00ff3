// The state machines' function registry: registration, owner records, calls
// and the machines built through it.
#include <gtest/gtest.h>

#include "core/object/ZePropertyList.h"
#include "game/ai/resource/rAIFSM.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/ai/fsm/FsmTestSupport.h"

namespace {

// "Flag" is registered twice with every argument but the class changed, so a field merged from the
// first call instead of overwritten would show up.
TEST(FsmRegistry, ASecondRegistrationReplacesEveryFieldInPlace) {
  FsmWorld world;
  cAIFSMManager* registry = world.registry();
  ASSERT_NE(registry, nullptr);
  EXPECT_STREQ(registry->mLabel.getText(), "FSM");
  registry->registerAction("Flag", &tFsmOwner::DTI, ownerFunction(&tFsmOwner::enter), nullptr, &tFsmOwner::DTI);
  registry->registerAction("Timer", &tFsmSibling::DTI, nullptr, nullptr, nullptr);
  registry->registerAction("Flag", &tFsmOwner::DTI, nullptr, ownerFunction(&tFsmOwner::update), &cAIFSMFuncParam::DTI);
  // Three calls leave two entries: the second "Flag" reuses index 0 instead of being appended as
  // index 2, so indices follow the first registration of each name.
  ASSERT_EQ(registry->getActionInfoNum(), 2u);
  const cAIFSMManager::ActionInfo* flag = registry->getActionInfo(0);
  EXPECT_EQ(registry->findActionInfo("Flag"), flag);
  // The second call passed null for the enter function, and that null replaces the first call's
  // function; it does not mean "leave as it was".
  EXPECT_EQ(flag->mEnterFunc.mpFunction, nullptr);
  EXPECT_EQ(flag->mUpdateFunc.mpFunction, ownerFunction(&tFsmOwner::update));
  EXPECT_STREQ(flag->mUpdateFunc.mName.getText(), "Flag");
  EXPECT_EQ(flag->mpParamClass, &cAIFSMFuncParam::DTI);
  // Names are exact; one owner record per registering class, in creation order.
  EXPECT_EQ(registry->findActionInfo("flag"), nullptr);
  EXPECT_EQ(registry->findActionInfo(""), nullptr);
  EXPECT_EQ(registry->getActionInfo(2), nullptr);
  ASSERT_EQ(registry->getOwnerInfoNum(), 2u);
  EXPECT_EQ(registry->getOwnerInfoAt(0)->mpOwnerClass, &tFsmOwner::DTI);
  EXPECT_EQ(registry->getOwnerInfoAt(1)->mpOwnerClass, &tFsmSibling::DTI);
  EXPECT_EQ(registry->getOwnerInfoAt(2), nullptr);
  EXPECT_EQ(registry->findOwnerInfoByClassName("tFsmSibling"), registry->getOwnerInfoAt(1));
  EXPECT_EQ(registry->findOwnerInfoByClassName("tfsmsibling"), nullptr);
  registry->clearInfos();
  EXPECT_EQ(registry->getActionInfoNum(), 0u);
  EXPECT_EQ(registry->getOwnerInfoNum(), 0u);
}

TEST(FsmRegistry, OwnersAreFoundByObjectOnlyOnceTheyRegisterAndALaterOneShadows) {
  FsmWorld world;
  cAIFSMManager* registry = world.registry();
  world.registerJournal("Act");
  tFsmOwner first, second;
  first.mS32 = 1;
  second.mS32 = 2;
  // Registering an action gave the class its record, but that record knows no object until
  // registerOwner supplies one.
  EXPECT_EQ(registry->findOwnerInfoByObject(&first), nullptr);
  EXPECT_EQ(registry->findOwnerInfoByObject(nullptr), nullptr);
  cAIFSMManager::OwnerInfo* info = registry->registerOwner(&first);
  ASSERT_EQ(info, registry->findOwnerInfoByClass(&tFsmOwner::DTI));
  EXPECT_EQ(registry->findOwnerInfoByObject(&first), info);
  EXPECT_EQ(info->mPropertyList.findByName("mS32")->getU32(), 1u);
  // Same class, so the same record comes back, now tied to the second object: its property list
  // reads mS32 as 2, and looking up the first object fails from here on.
  EXPECT_EQ(registry->registerOwner(&second), info);
  EXPECT_EQ(registry->findOwnerInfoByObject(&first), nullptr);
  EXPECT_EQ(registry->findOwnerInfoByObject(&second), info);
  EXPECT_EQ(info->mPropertyList.findByName("mS32")->getU32(), 2u);
  EXPECT_EQ(registry->getOwnerInfoNum(), 1u);
}

TEST(FsmRegistry, ACallRunsOnlyOnAnOwnerOfTheClassWithAFunction) {
  tFsmOwner owner;
  tFsmSibling sibling;
  const cAIFSMFunc bound("Act", &tFsmOwner::DTI, ownerFunction(&tFsmOwner::enter));
  const cAIFSMFunc empty("Act", &tFsmOwner::DTI, nullptr);
  const cAIFSMFunc byObject("Act", &owner, ownerFunction(&tFsmOwner::update));
  EXPECT_EQ(byObject.mpOwnerClass, &tFsmOwner::DTI);
  // The refusals are silent: a null owner, an owner of another class and a null function each
  // leave the journal empty, which one check after the three calls covers.
  bound.call(nullptr, nullptr);
  bound.call(&sibling, nullptr);
  empty.call(&owner, nullptr);
  EXPECT_EQ(owner.take(), "");
  bound.call(&owner, nullptr);
  byObject.call(&owner);
  // Both calls run without an agent, so there is no current state to name and the journal shows
  // "?" in its place.
  EXPECT_EQ(owner.take(), "enter ?, update ?");
  // A binding to the parent class runs on any object of it.
  const cAIFSMFunc any("Act", &ZeObject::DTI, ownerFunction(&tFsmOwner::enter));
  // Asks accepts instead of calling: the bound function is a member of tFsmOwner, and running it
  // on a tFsmSibling would be undefined behaviour in C++.
  EXPECT_TRUE(any.accepts(&sibling));
}

TEST(FsmRegistry, MachinesAreKeptOnlyWhenTheResourceFillsThem) {
  FsmWorld world;
  cAIFSMManager* registry = world.registry();
  rAIFSM resource;
  resource.setFSMName("door");
  resource.mInitialStateName = "Closed";
  auto* state = new rAIFSM::State;
  state->mStateName = "Closed";
  resource.addState(state);
  cAIFSM* machine = registry->createMachine(&resource);
  ASSERT_NE(machine, nullptr);
  EXPECT_EQ(registry->getMachineNum(), 1u);
  EXPECT_EQ(registry->findMachine("door"), machine);
  EXPECT_EQ(registry->findMachine("Door"), nullptr);
  // The initial state is still just a name at this point; resolveMachines turns "Closed" into a
  // pointer to state 0, so using the machine earlier would find no initial state.
  EXPECT_EQ(machine->mpInitialState, nullptr);
  registry->resolveMachines();
  EXPECT_EQ(machine->mpInitialState, machine->getState(0));
  // A null function parameter entry fails the fill: nothing is kept.
  resource.mFuncParamList.mItems.push_back(nullptr);
  DiagnosticsCapture capture;
  EXPECT_EQ(registry->createMachine(&resource), nullptr);
  EXPECT_EQ(registry->createMachine(nullptr), nullptr);
  EXPECT_EQ(registry->getMachineNum(), 1u);
  EXPECT_NE(capture.take(), "");
  // The machine list is the registry's one stored property after the module's.
  ZePropertyList list;
  registry->registerProperties(&list);
  const ZeProperty* machines = list.getNewest();
  ASSERT_NE(machines, nullptr);
  EXPECT_STREQ(machines->mpName, "mMachineList");
  EXPECT_EQ(machines->mType, ZeProperty::kClass);
  EXPECT_EQ(machines->mAttribute, 0u);
}

}  // namespace
