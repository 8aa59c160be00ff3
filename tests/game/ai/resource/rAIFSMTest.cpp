// State-machine resources: the file schema, both documents, the copies into a
// run-time machine and back, and the refusals of bad documents and trees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "core/object/ZePropertyList.h"
#include "game/ai/fsm/cAIFSMParameter.h"
#include "game/ai/resource/rAIFSMParameter.h"
#include "game/ai/resource/rAIFSMXml.h"
#include "tests/core/DiagnosticsCapture.h"
#include "tests/game/ai/fsm/FsmTestSupport.h"
#include "tools/ai/FsmWriter.h"
#include "tests/resource/cFileImageTestSupport.h"

// An action parameter class with a value of its own.
class tFsmSpeed : public cAIFSMFuncParam {
  ZE_DTI_DECLARE(tFsmSpeed)
public:
  // The base registers first, so its properties stay ahead of mSpeed in the list.
  void registerProperties(ZePropertyList* list) override {
    cAIFSMFuncParam::registerProperties(list);
    list->addMember(this, "mSpeed", ZeProperty::kF32, &mSpeed);
  }
  // A null source or one of another class leaves mSpeed as it was. The const_cast is there because
  // castTo is called on a non-const object; nothing is written through it.
  void copyFrom(const cAIFSMFuncParam* other) override {
    cAIFSMFuncParam::copyFrom(other);
    if (const auto* speed = other ? const_cast<cAIFSMFuncParam*>(other)->castTo<tFsmSpeed>() : nullptr)
      mSpeed = speed->mSpeed;
  }
  f32 mSpeed = 0.0f;
};
ZE_DTI_DEFINE(tFsmSpeed, cAIFSMFuncParam, 0, 0)

// Resource classes that name a run-time class of another kind.
class tFsmStrayState : public rAIFSM::State {
  ZE_DTI_DECLARE(tFsmStrayState)
public:
  const char* getRuntimeClassName() const override { return "cAIFSM::Transition"; }
};
ZE_DTI_DEFINE(tFsmStrayState, rAIFSM::State, 0, 0)
class tFsmStrayParam : public rAIFSM::ParamConstS32 {
  ZE_DTI_DECLARE(tFsmStrayParam)
public:
  const char* getRuntimeClassName() const override { return "cAIFSM"; }
};
ZE_DTI_DEFINE(tFsmStrayParam, rAIFSM::ParamConstS32, 0, 0)

namespace {

template <class T>
T* withName(T* param, const char* name) {
  param->mParameterName = name;
  return param;
}

// Slot 0 is the left operand (mpParamA) and slot 1 the right (mpParamB). Callers pass operands
// made with new and do not delete them; null means the slot stays empty.
cAIFSM::Condition* addCondition(cAIFSM::Transition* t, const char* name, u32 code, cAIFSMParameter* a,
                                cAIFSMParameter* b) {
  cAIFSM::Condition* c = t->addCondition(name);
  c->mCondition = code;
  c->setParam(0, a);
  c->setParam(1, b);
  return c;
}

cAIFSMParameter* s32Param(s32 value) {
  auto* p = new cAIFSM::ParamConstS32;
  p->mConstS32 = value;
  return p;
}

// The writer's door, made by the add operations.
void buildDoor(cAIFSM& m) {
  m.mFSMName = "door";
  m.mInitialStateName = "Closed";
  addCondition(m.getWorldState()->addTransition("alarm", "Locked"), "alarmOn", 1,
               new cAIFSM::ParamProperty("mAlarm"), nullptr);
  cAIFSM::State* closed = m.addState("Closed");
  closed->addAction("Sound", "creak");
  closed->addAction("Light", "");
  closed->mbAfterTransitionCheck = false;
  closed->mAttribute = 1;
  cAIFSM::Transition* open = closed->addTransition("open", "Open");
  // Builds a small tree from the leaves up: "both" tests mFlags against the mask 0x30, "key" tests
  // element 2 of mKeys against 7, and "either" joins the two through sub-condition operands.
  auto* both = new cAIFSM::Condition("both");
  auto* mask = new cAIFSM::ParamBitFlag32;
  mask->mBitFlag32 = 0x30;
  both->mCondition = 16;
  both->setParam(0, new cAIFSM::ParamProperty("mFlags"));
  both->setParam(1, mask);
  auto* key = new cAIFSM::Condition("key");
  auto* keys = new cAIFSM::ParamArrayProperty;
  keys->mPropertyName = "mKeys";
  keys->mIndex = 2;
  key->mCondition = 3;
  key->setParam(0, keys);
  key->setParam(1, s32Param(7));
  addCondition(open, "either", 17, new cAIFSM::ParamSubCondition(both), new cAIFSM::ParamSubCondition(key));
  auto* word = new cAIFSM::ParamConstString;
  // The characters <, >, & and the quotes have a meaning in XML, so this string comes back whole
  // only if the writer escapes them and the reader undoes it.
  word->mConstString = "open <sesame> & \"go\"";
  addCondition(open, "word", 3, new cAIFSM::ParamProperty("mWord"), word);
  addCondition(closed->addTransition("power", "Locked"), "powerless", 5, new cAIFSM::ParamProperty("mPower"),
               s32Param(1));
  cAIFSM::State* opened = m.addState("Open");
  opened->addAction("Move", "fast");
  auto* bit = new cAIFSM::ParamBitNo32;
  // Kept as 36 in the machine although an s32 has 32 bits; the number is wrapped when the value is
  // taken, as a test below shows for 33.
  bit->mBitNo32 = 36;
  addCondition(opened->addTransition("close", "Closed"), "bit", 9, new cAIFSM::ParamProperty("mFlags"), bit);
  // A sub-condition operand that holds no condition. It yields false, and both documents must be
  // able to carry the empty slot.
  addCondition(opened->addTransition("never", "Closed"), "empty", 1, new cAIFSM::ParamSubCondition, nullptr);
  // The inner machine is attached first and filled afterwards; this works because the state holds
  // the pointer to this same object.
  auto* swing = new cAIFSM;
  opened->setSubMachine(swing);
  swing->mFSMName = "swing";
  swing->mInitialStateName = "Opening";
  cAIFSM::State* opening = swing->addState("Opening");
  opening->addAction("Move", "fast");
  opening->mAttribute = 2;
  auto* angle = new cAIFSM::ParamConstF32;
  angle->mConstF32 = 90.0f;
  addCondition(opening->addTransition("done", "Held"), "angle", 8, new cAIFSM::ParamProperty("mAngle"), angle);
  // A state without transitions, the end point of the inner machine.
  swing->addState("Held")->mbAfterTransitionCheck = false;
  addCondition(m.addState("Locked")->addTransition("unlock", "Closed"), "always", 18, nullptr, nullptr);
  // The names are those the actions above refer to. "fast" is used by two actions but listed once,
  // and the order counts: "creak" is index 0 and "fast" index 1.
  m.addFuncParam("cAIFSMFuncParam", "creak");
  m.addFuncParam("cAIFSMFuncParam", "fast");
}

std::vector<u8> bytesOf(const std::string& text) { return std::vector<u8>(text.begin(), text.end()); }

// Save is any callable that takes the stream and tells whether it succeeded. A refused save gives
// an empty vector, so two refused saves would compare equal.
template <class Save>
std::vector<u8> saved(Save save) {
  ZeMemoryStream out;
  if (!save(&out)) return {};
  return writtenBytes(out);
}

// Turns the resource into a run-time machine and that into text, so that whole trees compare as
// one string. EXPECT is used since ASSERT cannot return from a function that has a result.
std::string machineOf(rAIFSM& resource, bool copyNames) {
  cAIFSM machine;
  EXPECT_TRUE(resource.setupFsm(&machine, copyNames));
  return dumpMachine(machine);
}

// Following mpNewer from getLast() gives the base class's properties first, so skip can drop them
// by their count. The names are copied into strings because the list dies on return.
std::vector<std::string> propertyNames(ZeObject& object, u32 skip) {
  ZePropertyList list;
  object.registerProperties(&list);
  std::vector<std::string> names;
  u32 i = 0;
  for (ZeProperty* p = list.getLast(); p; p = p->mpNewer)
    if (i++ >= skip) names.push_back(p->mpName);
  return names;
}

// Takes an rvalue so that a temporary such as cResource() can be passed. Counting at run time
// keeps the test independent of how many properties the base has.
u32 baseCount(ZeObject&& base) {
  ZePropertyList list;
  base.registerProperties(&list);
  return list.count();
}

TEST(FsmResource, PropertyListsAreTheFileSchemaInOrder) {
  rAIFSM fsm;
  const u32 resourceCount = baseCount(cResource());
  using Names = std::vector<std::string>;
  // The resource's own properties follow those of cResource, hence the skip. The order is compared
  // too, not just the set of names.
  EXPECT_EQ(propertyNames(fsm, resourceCount), (Names{"mFSMName", "mOwnerObjectName", "mInitialStateName",
                                                      "mStateList", "mFuncParamList", "mWorldState"}));
  rAIFSM::State state;
  EXPECT_EQ(propertyNames(state, 0), (Names{"mStateName", "mActionList", "mTransitionList", "mbAfterTransitionCheck",
                                            "mAttribute", "mpSubMachine"}));
  rAIFSM::Transition transition;
  EXPECT_EQ(propertyNames(transition, 0), (Names{"mTransitionName", "mDestinationStateName", "mConditionList"}));
  rAIFSM::Condition condition;
  EXPECT_EQ(propertyNames(condition, 0), (Names{"mConditionName", "mCondition", "mParameterList"}));
  rAIFSM::Action action;
  EXPECT_EQ(propertyNames(action, 0), (Names{"mActionName", "mParamName"}));
  EXPECT_TRUE(state.mbAfterTransitionCheck);
  EXPECT_EQ(fsm.mAttr, 0x12u);
  EXPECT_EQ(rAIFSMXml().mAttr, 0x0Eu);
  EXPECT_STREQ(fsm.getExtension(), "fsm");
  EXPECT_STREQ(rAIFSMXml().getExtension(), "fsm.xml");
  EXPECT_STREQ(state.getRuntimeClassName(), "cAIFSM::State");
  EXPECT_STREQ(cAIFSM::State().getResourceClassName(), "rAIFSM::State");
}

TEST(FsmResource, ParameterClassesNameTheirTwinsBothWays) {
  // The pairs are checked from both ends: the resource class names its run-time twin, and that
  // twin names the resource class back.
  struct Case {
    const char* mResource;
    const char* mRuntime;
    std::vector<std::string> mOwnProperties;  // after "mParameterName"
  } cases[] = {
      {"rAIFSMParameter", "cAIFSMParameter", {}},
      {"rAIFSM::ParamProperty", "cAIFSM::ParamProperty", {"mPropertyName", "mOwnerName", "mbSingletonOwner"}},
      {"rAIFSM::ParamArrayProperty",
       "cAIFSM::ParamArrayProperty",
       {"mPropertyName", "mOwnerName", "mbSingletonOwner", "mIndex"}},
      {"rAIFSM::ParamConstS32", "cAIFSM::ParamConstS32", {"mConstS32"}},
      {"rAIFSM::ParamConstF32", "cAIFSM::ParamConstF32", {"mConstF32"}},
      {"rAIFSM::ParamBitFlag32", "cAIFSM::ParamBitFlag32", {"mBitFlag32"}},
      {"rAIFSM::ParamBitNo32", "cAIFSM::ParamBitNo32", {"mBitNo32"}},
      {"rAIFSM::ParamConstString", "cAIFSM::ParamConstString", {"mConstString"}},
      {"rAIFSM::ParamSubCondition", "cAIFSM::ParamSubCondition", {"mpSubCondition"}},
  };
  for (const Case& c : cases) {
    // The object is made from the name alone, the way a class name held as text has to be turned
    // into an object.
    ZeObject* made = ZeDTI::findByName(c.mResource, &rAIFSMParameter::DTI)->newInstance();
    auto* resource = made->castTo<rAIFSMParameter>();
    ASSERT_NE(resource, nullptr) << c.mResource;
    EXPECT_STREQ(resource->getRuntimeClassName(), c.mRuntime);
    std::vector<std::string> expected = {"mParameterName"};
    expected.insert(expected.end(), c.mOwnProperties.begin(), c.mOwnProperties.end());
    EXPECT_EQ(propertyNames(*resource, 0), expected) << c.mResource;
    ZeObject* twin = ZeDTI::findByName(c.mRuntime, &cAIFSMParameter::DTI)->newInstance();
    auto* runtime = twin->castTo<cAIFSMParameter>();
    ASSERT_NE(runtime, nullptr) << c.mRuntime;
    EXPECT_STREQ(runtime->getResourceClassName(), c.mResource);
    EXPECT_EQ(runtime->mType, 0u);
    // A fresh pair has to copy in both directions even with nothing set, such as a sub-condition
    // operand without its condition. A null partner is refused both ways.
    EXPECT_TRUE(resource->copyTo(runtime, true)) << c.mResource;
    EXPECT_FALSE(resource->copyTo(nullptr, true));
    EXPECT_TRUE(resource->copyFrom(runtime)) << c.mResource;
    EXPECT_FALSE(resource->copyFrom(nullptr));
    // made and resource are the same object seen through two types, as are twin and runtime, so
    // each is deleted once through the first pointer.
    delete made;
    delete twin;
  }
}

TEST(FsmResource, ListsGiveNullPastTheCountAndResizeToNullSlots) {
  rAIFSM::State state;
  ASSERT_NE(state.addAction("a", "p"), nullptr);
  ZePropertyList list;
  state.registerProperties(&list);
  ZeProperty* actions = list.findByName("mActionList");
  ASSERT_NE(actions, nullptr);
  EXPECT_EQ(actions->getCount(), 1u);
  // mIndex picks the element that getObject and setObject work on. With a count of 1, index 1 is
  // the first one past the end.
  actions->mIndex = 1;
  EXPECT_EQ(actions->getObject(), nullptr);
  rAIFSM::Action outside;
  DiagnosticsCapture capture;
  // The action lives on the stack, so a list that took it would be left with a pointer to
  // something it must not own.
  actions->setObject(&outside);  // past the count: ignored
  EXPECT_EQ(state.getActionNum(), 1u);
  EXPECT_NE(state.getAction(0), &outside);
  actions->setCount(3);
  EXPECT_EQ(state.getActionNum(), 3u);
  // Slot 0 is null as well: setting the count gives up the old action "a" instead of keeping it in
  // front.
  for (u32 i = 0; i < 3; ++i) EXPECT_EQ(state.getAction(i), nullptr);
  // A condition has two slots whatever is asked.
  rAIFSM::Condition condition;
  ZePropertyList conditionList;
  condition.registerProperties(&conditionList);
  ZeProperty* params = conditionList.findByName("mParameterList");
  ASSERT_NE(params, nullptr);
  // The slots are the fixed left and right operands, so neither a larger nor a smaller count
  // changes them.
  params->setCount(5);
  EXPECT_EQ(params->getCount(), 2u);
  params->setCount(0);
  EXPECT_EQ(params->getCount(), 2u);
}

TEST(FsmResource, BothDocumentsLoadAndTheEditableOneSavesInBothForms) {
  const FsmDesc door = FsmWriter::door();
  rAIFSM binary;
  ASSERT_TRUE(loadBytes(binary, FsmWriter::writeBinary(door)));
  EXPECT_STREQ(binary.getFSMName(), "door");
  EXPECT_STREQ(binary.mOwnerObjectName.getText(), "gate01");
  EXPECT_EQ(binary.getStateNum(), 3u);
  EXPECT_TRUE(saved([&](ZeStream* s) { return binary.save(s); }).empty());  // "fsm" has no save
  rAIFSMXml xml;
  ASSERT_TRUE(loadBytes(xml, bytesOf(FsmWriter::writeXml(door))));
  // The dump of the binary document is the yardstick; every other form below has to give the same
  // text, names included.
  const std::string expected = machineOf(binary, true);
  EXPECT_EQ(machineOf(xml, true), expected);
  // Saved as XML and as binary, each loads back to the same machine.
  rAIFSMXml again;
  ASSERT_TRUE(loadBytes(again, saved([&](ZeStream* s) { return xml.save(s); })));
  EXPECT_EQ(machineOf(again, true), expected);
  rAIFSM native;
  ASSERT_TRUE(loadBytes(native, saved([&](ZeStream* s) { return xml.saveNative(s); })));
  EXPECT_EQ(machineOf(native, true), expected);
  // The binary bit switches the editable class to the binary document.
  rAIFSMXml switched;
  // The bit must be set before the load, since it decides which document form is expected. The
  // save then gives the writer's bytes exactly.
  switched.mAttr |= cResource::kAttrNative;
  ASSERT_TRUE(loadBytes(switched, FsmWriter::writeBinary(door)));
  EXPECT_EQ(machineOf(switched, true), expected);
  EXPECT_EQ(saved([&](ZeStream* s) { return switched.save(s); }), FsmWriter::writeBinary(door));
  // Loading again replaces what was read.
  ASSERT_TRUE(loadBytes(xml, bytesOf(FsmWriter::writeXml(FsmWriter::toggle()))));
  // The door has three states and this machine two. A load that added to the old list would give
  // five.
  EXPECT_EQ(xml.getStateNum(), 2u);
}

TEST(FsmResource, AMachineFromAWrittenFileEqualsOneBuiltByTheAddOperations) {
  cAIFSM built;
  buildDoor(built);
  rAIFSM file;
  ASSERT_TRUE(loadBytes(file, FsmWriter::writeBinary(FsmWriter::door())));
  // The names are copied too, so the dump also compares those of transitions, conditions and
  // operands.
  EXPECT_EQ(machineOf(file, true), dumpMachine(built));
}

TEST(FsmResource, AHandWrittenDocumentFillsTheMachine) {
  // Written by hand in the XML object form, apart from both writers.
  const char* text =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
      "<class name=\"x\" type=\"rAIFSMXml\" id=\"0\">\n"
      " <string name=\"mFSMName\" value=\"gate\"/>\n"
      " <string name=\"mInitialStateName\" value=\"Shut\"/>\n"
      " <array name=\"mStateList\" type=\"classref\" count=\"1\">\n"
      "  <classref type=\"rAIFSM::State\" id=\"1\">\n"
      "   <string name=\"mStateName\" value=\"Shut\"/>\n"
      "   <u32 name=\"mAttribute\" value=\"5\"/>\n"
      "   <array name=\"mTransitionList\" type=\"classref\" count=\"1\">\n"
      "    <classref type=\"rAIFSM::Transition\" id=\"2\">\n"
      "     <string name=\"mTransitionName\" value=\"t\"/>\n"
      "     <string name=\"mDestinationStateName\" value=\"Shut\"/>\n"
      "     <array name=\"mConditionList\" type=\"classref\" count=\"1\">\n"
      "      <classref type=\"rAIFSM::Condition\" id=\"3\">\n"
      "       <u32 name=\"mCondition\" value=\"9\"/>\n"
      "       <array name=\"mParameterList\" type=\"classref\" count=\"2\">\n"
      "        <classref type=\"rAIFSM::ParamBitFlag32\" id=\"4\"><s32 name=\"mBitFlag32\" value=\"-1\"/></classref>\n"
      "        <classref type=\"rAIFSM::ParamBitNo32\" id=\"5\"><s32 name=\"mBitNo32\" value=\"33\"/></classref>\n"
      "       </array>\n"
      "      </classref>\n"
      "     </array>\n"
      "    </classref>\n"
      "   </array>\n"
      "  </classref>\n"
      " </array>\n"
      "</class>\n";
  rAIFSMXml resource;
  ASSERT_TRUE(loadBytes(resource, bytesOf(text)));
  // Names are not copied, so transition "t" shows as ''. The properties the document leaves out
  // keep their defaults: the state prints "after", as mbAfterTransitionCheck starts true, and an
  // empty world state is there all the same.
  EXPECT_EQ(machineOf(resource, false),
            "<machine 'gate' init 'Shut'[state 'Shut' attr 5 after go ''->Shut{cond '' 9 "
            "cAIFSM::ParamBitFlag32('' -1) cAIFSM::ParamBitNo32('' 33)}] world [state '' attr 0 after]>");
  cAIFSM machine;
  ASSERT_TRUE(resource.setupFsm(&machine, false));
  // The machine is resolved before an agent takes it, and the agent is reset before anything is
  // evaluated against it.
  machine.resolve();
  cAIFSMAgent agent;
  ASSERT_TRUE(agent.setMachine(&machine));
  agent.reset();
  cAIFSM::Condition* condition = machine.getState(0)->getTransition(0)->getCondition(0);
  // The left side is -1, which has all 32 bits set, so the test holds whichever bit the right side
  // picks.
  EXPECT_TRUE(condition->evaluate(&agent));
  // Fetched again directly to see the value itself: 33 modulo 32 is 1, and 1 shifted by 1 is 2.
  condition->mpParamB->getValue(&agent);
  EXPECT_EQ(condition->mpParamB->mS32, 2);  // bit 33 wraps to bit 1
}

TEST(FsmResource, SetupCopiesNamesOnlyWhenAskedAndNestsSubMachines) {
  rAIFSM file;
  ASSERT_TRUE(loadBytes(file, FsmWriter::writeBinary(FsmWriter::door())));
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, false));
  const cAIFSM::State* closed = machine.getState(0);
  // State names come over even without copyNames, since transitions find their destination by
  // them.
  EXPECT_STREQ(closed->mStateName.getText(), "Closed");
  EXPECT_EQ(closed->mAttribute, 1u);
  EXPECT_FALSE(closed->mbAfterTransitionCheck);
  const cAIFSM::Transition* open = closed->getTransition(0);
  // The transition's own name is dropped while its destination stays: the first is a label, the
  // second is needed to run the machine.
  EXPECT_STREQ(open->mTransitionName.getText(), "");
  EXPECT_STREQ(open->mDestinationStateName.getText(), "Open");
  EXPECT_STREQ(open->getCondition(0)->mConditionName.getText(), "");
  // States without transitions and conditions without a right operand build.
  EXPECT_EQ(machine.getState(2)->getTransitionNum(), 1u);
  EXPECT_EQ(machine.getState(1)->mpSubMachine->getState(1)->getTransitionNum(), 0u);
  // "alarmOn" has a left operand and nothing on the right; the empty slot has to stay null rather
  // than stop the setup.
  EXPECT_EQ(machine.mWorldState->getTransition(0)->getCondition(0)->mpParamB, nullptr);
  EXPECT_STREQ(machine.getState(1)->mpSubMachine->mFSMName.getText(), "swing");
  EXPECT_STREQ(machine.mWorldState->mStateName.getText(), "_World");
  EXPECT_EQ(machine.getFuncParamNum(), 2u);
  // Names of action parameters are kept without copyNames too, as actions refer to their parameter
  // by name.
  EXPECT_STREQ(machine.getFuncParam(1)->mParamName.getText(), "fast");
}

TEST(FsmResource, AnOperandCopiesIntoItsSlotAndLeavesTheOtherAsItWas) {
  rAIFSM::Condition condition;
  condition.mConditionName = "c";
  condition.mCondition = 3;
  auto* left = new rAIFSM::ParamConstS32;
  left->mConstS32 = 5;
  left->mParameterName = "five";
  condition.setParam(0, left);
  cAIFSM::Condition runtime;
  auto* right = new cAIFSM::ParamConstF32;
  right->mConstF32 = 5.9f;
  // Put in place before the copy, so that a copy which cleared or replaced both slots would be
  // noticed.
  runtime.setParam(1, right);
  // The last argument is the slot to fill. The condition's name and code are copied along with
  // that one operand.
  ASSERT_TRUE(condition.copyTo(&runtime, true, 0));
  EXPECT_EQ(runtime.mpParamB, right);
  ASSERT_NE(runtime.mpParamA, nullptr);
  EXPECT_STREQ(runtime.mpParamA->mParameterName.getText(), "five");
  EXPECT_STREQ(runtime.mConditionName.getText(), "c");
  // ConstS32 5 against ConstF32 5.9: the float is truncated for an integer left side.
  struct Case {
    u32 mCode;
    bool mHolds;
  } cases[] = {{3, true}, {5, false}, {8, true}, {4, false}, {7, false}};
  // 5.9 becomes 5, so both sides are equal: codes 3 and 8 hold, 4, 5 and 7 do not. Compared as
  // floats, 5 and 5.9 would differ.
  for (const Case& c : cases) {
    runtime.mCondition = c.mCode;
    // Both operands are constants, so no agent is needed to get their values.
    EXPECT_EQ(runtime.evaluate(nullptr), c.mHolds) << c.mCode;
  }
  // Without copyNames the names stay empty.
  cAIFSM::Condition unnamed;
  ASSERT_TRUE(condition.copyTo(&unnamed, false, 0));
  EXPECT_STREQ(unnamed.mConditionName.getText(), "");
  EXPECT_STREQ(unnamed.mpParamA->mParameterName.getText(), "");
}

TEST(FsmResource, PropertyOperandsBindARegisteredSingletonOnce) {
  FsmWorld world;
  tFsmOwner singleton;
  singleton.mS32 = 3;
  rAIFSM::ParamProperty param;
  param.mPropertyName = "mS32";
  param.mOwnerName = "tFsmOwner";
  // Binding needs both the flag and a registered owner. The unregistered case has to come first,
  // because nothing in the loop takes the singleton out again. The last case registers the same
  // object a second time.
  struct Case {
    bool mSingleton;
    bool mRegistered;
    bool mBound;
  } cases[] = {{true, false, false}, {false, true, false}, {true, true, true}};
  for (const Case& c : cases) {
    if (c.mRegistered) world.registry()->registerOwner(&singleton);
    param.mbSingletonOwner = c.mSingleton;
    cAIFSM::ParamProperty twin;
    ASSERT_TRUE(param.copyTo(&twin, false));
    EXPECT_STREQ(twin.mPropertyName.getText(), "mS32");
    // The owner and its property are looked up during the copy, so the singleton must be
    // registered by then; otherwise both pointers stay null.
    EXPECT_EQ(twin.mpOwner, c.mBound ? &singleton : nullptr);
    EXPECT_EQ(twin.mpProperty != nullptr, c.mBound);
    // Back: the bound owner's class name and the flag.
    rAIFSM::ParamProperty back;
    back.mOwnerName = "left over";
    ASSERT_TRUE(back.copyFrom(&twin));
    // The flag comes back from the binding, not from what the resource asked for: the first case
    // sets it, finds no owner and returns false.
    EXPECT_EQ(back.mbSingletonOwner, c.mBound);
    if (c.mBound) {
      EXPECT_STREQ(back.mOwnerName.getText(), "tFsmOwner");
      // A bound operand reads from its own owner, so it works without an agent and gives the
      // singleton's 3.
      EXPECT_EQ(twin.getValue(nullptr), cAIFSMParameter::kTypeS32);
      EXPECT_EQ(twin.mS32, 3);
    }
  }
  // A twin of another kind is refused.
  rAIFSM::ParamConstS32 constant;
  cAIFSM::ParamConstF32 other;
  // The classes must be twins. An integer constant does not take or give a float one, although a
  // conversion would be possible.
  EXPECT_FALSE(constant.copyTo(&other, true));
  EXPECT_FALSE(constant.copyFrom(&other));
  // An empty sub-condition copies and yields false.
  rAIFSM::ParamSubCondition empty;
  cAIFSM::ParamSubCondition emptyTwin;
  EXPECT_TRUE(empty.copyTo(&emptyTwin, true));
  EXPECT_EQ(emptyTwin.mpSubCondition, nullptr);
  emptyTwin.getValue(nullptr);
  EXPECT_EQ(emptyTwin.mBool, 0);
}

TEST(FsmResource, CopyingBackKeepsAllButTheOwnerObjectName) {
  FsmWorld world;
  tFsmOwner singleton;
  // Has to come before setupFsm, which is where operands bind to their singleton.
  world.registry()->registerOwner(&singleton);
  FsmDesc desc = FsmWriter::door();
  // The left operand of "powerless" in the transition "power" now names a singleton, so that the
  // way back also covers a bound owner.
  desc.states[0].transitions[1].conditions[0].a.owner = "tFsmOwner";
  rAIFSM file;
  ASSERT_TRUE(loadBytes(file, FsmWriter::writeBinary(desc)));
  cAIFSM machine;
  ASSERT_TRUE(file.setupFsm(&machine, true));
  rAIFSMXml back;
  ASSERT_TRUE(back.copyFrom(&machine));
  // The owner object's name does not survive the trip through the run-time machine, so the copy
  // back leaves it empty.
  EXPECT_STREQ(back.mOwnerObjectName.getText(), "");
  EXPECT_EQ(machineOf(back, true), dumpMachine(machine));
  rAIFSMXml reread;
  ASSERT_TRUE(loadBytes(reread, saved([&](ZeStream* s) { return back.save(s); })));
  EXPECT_EQ(machineOf(reread, true), dumpMachine(machine));
  // The only difference from the original document: the owner object's name.
  desc.owner = "";
  rAIFSMXml original;
  ASSERT_TRUE(loadBytes(original, bytesOf(FsmWriter::writeXml(desc))));
  EXPECT_EQ(saved([&](ZeStream* s) { return reread.saveNative(s); }),
            saved([&](ZeStream* s) { return original.saveNative(s); }));
  // The static_cast rests on the description: this slot holds the property operand changed above.
  rAIFSM::ParamProperty* bound = static_cast<rAIFSM::ParamProperty*>(
      reread.getState(0)->getTransition(1)->getCondition(0)->getParam(0));
  EXPECT_TRUE(bound->mbSingletonOwner);
  EXPECT_STREQ(bound->mOwnerName.getText(), "tFsmOwner");
}

TEST(FsmResource, TheFirstFailingStepStopsTheSetupAndKeepsWhatWasAdded) {
  // States are set up in list order: A is added, B fails on its run-time class and C is not
  // reached, which leaves one state in the machine.
  rAIFSM resource;
  resource.addState(new rAIFSM::State)->mStateName = "A";
  resource.addState(new tFsmStrayState)->mStateName = "B";
  resource.addState(new rAIFSM::State)->mStateName = "C";
  DiagnosticsCapture capture;
  cAIFSM machine;
  EXPECT_FALSE(resource.setupFsm(&machine, false));
  EXPECT_EQ(machine.getStateNum(), 1u);
  EXPECT_NE(capture.take(), "");
  EXPECT_FALSE(resource.setupFsm(nullptr, false));
  // Parameters are made by their own class; a null entry stops the setup.
  rAIFSM params;
  auto* speed = new tFsmSpeed;
  speed->mParamName = "run";
  speed->mSpeed = 2.5f;
  params.addFuncParam(speed);
  // Pushed straight into the items to get a null entry behind a good one.
  params.mFuncParamList.mItems.push_back(nullptr);
  cAIFSM withParams;
  EXPECT_FALSE(params.setupFsm(&withParams, false));
  ASSERT_EQ(withParams.getFuncParamNum(), 1u);
  // The cast shows that the copy was made as tFsmSpeed and not as the base class, which would have
  // lost mSpeed. It is a second object, apart from the one in the resource.
  auto* copy = withParams.getFuncParam(0)->castTo<tFsmSpeed>();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, speed);
  EXPECT_EQ(copy->mSpeed, 2.5f);
  EXPECT_STREQ(copy->mParamName.getText(), "run");
  // An operand naming a run-time class of another kind fails the copy.
  rAIFSM stray;
  rAIFSM::State* state = stray.addState(new rAIFSM::State);
  // The stray operand sits three levels down, so its failure has to be passed up through
  // condition, transition and state to the setup.
  state->addTransition("t", "x")->addCondition("c", 3)->setParam(0, new tFsmStrayParam);
  cAIFSM strayMachine;
  EXPECT_FALSE(stray.setupFsm(&strayMachine, false));
  EXPECT_NE(capture.take(), "");
}

TEST(FsmResource, TreesDeeperThanTheDocumentHoldsAreRefusedBothWays) {
  DiagnosticsCapture capture;
  // Conditions nested in sub-condition operands: two levels each.
  auto nested = [](u32 depth) {
    auto* resource = new rAIFSM;
    rAIFSM::Condition* condition = resource->addState(new rAIFSM::State)->addTransition("t", "x")->addCondition("c", 1);
    for (u32 i = 0; i < depth; ++i) {
      auto* sub = new rAIFSM::ParamSubCondition;
      condition->setParam(0, sub);
      sub->setSubCondition(new rAIFSM::Condition);
      condition = sub->mpSubCondition;
    }
    return resource;
  };
  // State 1, transition 2, condition 3, then a parameter and a condition per step.
  std::unique_ptr<rAIFSM> fits(nested(30)), deep(nested(31));
  cAIFSM a, b;
  // 3 + 2 * 30 = 63 levels are accepted, and 3 + 2 * 31 = 65 are refused.
  EXPECT_TRUE(fits->setupFsm(&a, false));
  EXPECT_EQ(capture.take(), "");
  EXPECT_FALSE(deep->setupFsm(&b, false));
  EXPECT_NE(capture.take(), "");
  // Sub-machines: two levels each (the state and its machine).
  auto tall = [](cAIFSM& top, u32 subs) {
    cAIFSM* level = &top;
    for (u32 i = 0; i < subs; ++i) {
      auto* next = new cAIFSM;
      level->addState("L")->setSubMachine(next);
      level = next;
    }
  };
  cAIFSM within, beyond;
  tall(within, 31);
  tall(beyond, 32);
  rAIFSM back;
  // 2 * 31 = 62 levels pass and 2 * 32 = 64 do not. take() also empties the capture, so each check
  // sees just the output of the step before it.
  EXPECT_TRUE(back.copyFrom(&within));
  EXPECT_EQ(capture.take(), "");
  EXPECT_FALSE(back.copyFrom(&beyond));
  EXPECT_NE(capture.take(), "");
}

// A document with one record in two owning slots, or an object of another
// class in a slot, written by hand.
TEST(FsmResource, DocumentsWithSharedOrStrayRecordsAreRefused) {
  const std::string head =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<class name=\"x\" type=\"rAIFSMXml\" id=\"0\">\n"
      "<array name=\"mStateList\" type=\"classref\" count=\"2\">\n";
  const std::string tail = "</array>\n</class>\n";
  // Record 3 is written out under the first state and named again by its id under the second, so
  // both states would own the same machine.
  const std::string sharedMachine =
      head +
      "<classref type=\"rAIFSM::State\" id=\"1\"><classref name=\"mpSubMachine\" type=\"rAIFSM\" id=\"3\">"
      "<string name=\"mFSMName\" value=\"sub\"/></classref></classref>\n"
      "<classref type=\"rAIFSM::State\" id=\"2\"><classref name=\"mpSubMachine\" type=\"rAIFSM\" id=\"3\"/></classref>\n" +
      tail;
  // Here the sharing crosses kinds of slot: condition 3 stands in a transition's condition list
  // and is also the sub-condition of operand 7. A check within one list would miss it.
  const std::string sharedCondition =
      head +
      "<classref type=\"rAIFSM::State\" id=\"1\"><array name=\"mTransitionList\" type=\"classref\" count=\"1\">"
      "<classref type=\"rAIFSM::Transition\" id=\"2\"><array name=\"mConditionList\" type=\"classref\" count=\"1\">"
      "<classref type=\"rAIFSM::Condition\" id=\"3\"><u32 name=\"mCondition\" value=\"18\"/></classref>"
      "</array></classref></array></classref>\n"
      "<classref type=\"rAIFSM::State\" id=\"4\"><array name=\"mTransitionList\" type=\"classref\" count=\"1\">"
      "<classref type=\"rAIFSM::Transition\" id=\"5\"><array name=\"mConditionList\" type=\"classref\" count=\"1\">"
      "<classref type=\"rAIFSM::Condition\" id=\"6\"><array name=\"mParameterList\" type=\"classref\" count=\"2\">"
      "<classref type=\"rAIFSM::ParamSubCondition\" id=\"7\">"
      "<classref name=\"mpSubCondition\" type=\"rAIFSM::Condition\" id=\"3\"/></classref>"
      "<classref type=\"null\" id=\"0\"/></array></classref></array></classref></array></classref>\n" +
      tail;
  DiagnosticsCapture capture;
  for (const std::string* text : {&sharedMachine, &sharedCondition}) {
    rAIFSMXml resource;
    EXPECT_FALSE(loadBytes(resource, bytesOf(*text)));
    // No half-read tree is left behind: the states read before the shared record turned up are
    // gone too.
    EXPECT_EQ(resource.getStateNum(), 0u);
    EXPECT_NE(capture.take(), "");
  }
  // An action where a state belongs is not made; the setup then stops.
  const std::string stray = head + "<classref type=\"rAIFSM::Action\" id=\"1\"/>\n" + tail;
  rAIFSMXml resource;
  ASSERT_TRUE(loadBytes(resource, bytesOf(stray)));
  // The load succeeds with an empty slot where the action stood, so code that walks the states has
  // to expect null.
  EXPECT_EQ(resource.getState(0), nullptr);
  EXPECT_EQ(resource.mStateList.get(0), nullptr);
  cAIFSM machine;
  // Setup stops at the null state instead of skipping it.
  EXPECT_FALSE(resource.setupFsm(&machine, false));
  capture.take();
}

}  // namespace
