// Writer of state-machine documents: the XML form printed here, the binary
// form through the engine.
#include "tools/ai/FsmWriter.h"

#include <cstdio>
#include <string>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/resource/rAIFSMXml.h"
#include "tools/ai/ObjectXmlOut.h"

namespace {

// Prints a state machine description as nested XML and builds the sample and stage machines that
// feed it. The printing functions append to one shared XmlOut, so each element opened has to be
// closed by the same function in reverse order. They recurse in two loops: a condition prints its
// parameters, which may hold another condition, and a state may hold a whole machine, which prints
// its own states. Both loops end only where a sub pointer is null, so a description must not
// contain itself. writeBinary runs the printed text through the engine, and states, transitions
// and parameter records refer to each other by name.
void writeCondition(XmlOut& x, const char* element, const char* name, const FsmDesc::Condition& c);

void writeParam(XmlOut& x, const FsmDesc::Param& p) {
  // A parameter with no kind still takes its place as an unnamed null element, because
  // writeCondition declares an array of two whatever the condition uses.
  if (p.kind.empty()) {
    x.null(nullptr);
    return;
  }
  // The kind doubles as the end of the class name: "ConstS32" becomes "rAIFSM::ParamConstS32".
  // Only "Base" has a name outside that pattern, and it writes nothing beyond mParameterName.
  const std::string type = p.kind == "Base" ? "rAIFSMParameter" : "rAIFSM::Param" + p.kind;
  x.object("classref", nullptr, type.c_str());
  x.string("mParameterName", p.name);
  if (p.kind == "Property" || p.kind == "ArrayProperty") {
    x.string("mPropertyName", p.text);
    x.string("mOwnerName", p.owner);
    x.value("bool", "mbSingletonOwner", p.singleton ? "true" : "false");
    // The array form is a property plus an index, so it shares the three elements before this one.
    if (p.kind == "ArrayProperty") x.integer("u32", "mIndex", p.index);
  } else if (p.kind == "ConstS32" || p.kind == "BitFlag32" || p.kind == "BitNo32") {
    // These three kinds store their number in the same member and differ only in the element's
    // name, built from the kind: "BitNo32" writes mBitNo32.
    x.integer("s32", ("m" + p.kind).c_str(), p.value);
  } else if (p.kind == "ConstF32") {
    x.real("mConstF32", p.number);
  } else if (p.kind == "ConstString") {
    x.string("mConstString", p.text);
  } else if (p.kind == "SubCondition") {
    // A missing condition is written as a named null element, so the property is present either
    // way.
    if (p.sub)
      writeCondition(x, "classref", "mpSubCondition", *p.sub);
    else
      x.null("mpSubCondition");
  }
  x.close("classref");
}

void writeCondition(XmlOut& x, const char* element, const char* name, const FsmDesc::Condition& c) {
  x.object(element, name, "rAIFSM::Condition");
  x.string("mConditionName", c.name);
  x.integer("u32", "mCondition", c.code);
  x.array("mParameterList", 2);
  writeParam(x, c.a);
  writeParam(x, c.b);
  x.close("array");
  // Closes with the caller's element, since the name closed has to match the one opened.
  x.close(element);
}

// Declared ahead because writeState and writeMachine call each other for nested machines.
void writeMachine(XmlOut& x, const FsmDesc& d);

// Serves two places: states in a machine's list are unnamed "classref" elements, while the world
// state is a "class" element named mWorldState.
void writeState(XmlOut& x, const char* element, const char* name, const FsmDesc::State& s) {
  x.object(element, name, "rAIFSM::State");
  x.string("mStateName", s.name);
  x.array("mActionList", s.actions.size());
  for (const FsmDesc::Action& a : s.actions) {
    x.object("classref", nullptr, "rAIFSM::Action");
    x.string("mActionName", a.action);
    x.string("mParamName", a.param);
    x.close("classref");
  }
  x.close("array");
  x.array("mTransitionList", s.transitions.size());
  for (const FsmDesc::Transition& t : s.transitions) {
    x.object("classref", nullptr, "rAIFSM::Transition");
    x.string("mTransitionName", t.name);
    x.string("mDestinationStateName", t.destination);
    x.array("mConditionList", t.conditions.size());
    for (const FsmDesc::Condition& c : t.conditions) writeCondition(x, "classref", nullptr, c);
    x.close("array");
    x.close("classref");
  }
  x.close("array");
  x.value("bool", "mbAfterTransitionCheck", s.afterTransitionCheck ? "true" : "false");
  x.integer("u32", "mAttribute", s.attribute);
  // A nested machine is printed in full, with its own states, records and world state, before this
  // state is closed.
  if (s.sub) {
    x.object("classref", "mpSubMachine", "rAIFSM");
    writeMachine(x, *s.sub);
    x.close("classref");
  } else {
    x.null("mpSubMachine");
  }
  x.close(element);
}

// The machine's own properties (a resource's base properties are left out:
// the reader keeps its defaults for them).
void writeMachine(XmlOut& x, const FsmDesc& d) {
  x.string("mFSMName", d.name);
  x.string("mOwnerObjectName", d.owner);
  x.string("mInitialStateName", d.initial);
  x.array("mStateList", d.states.size());
  for (const FsmDesc::State& s : d.states) writeState(x, "classref", nullptr, s);
  x.close("array");
  x.array("mFuncParamList", d.params.size());
  for (const FsmDesc::FuncParam& p : d.params) {
    x.object("classref", nullptr, p.className.c_str());
    x.string("mParamName", p.name);
    // The description supplies element type, property name and text for each value, so a record
    // class needs no code here. The text has to be already in the form its type expects.
    for (const FsmDesc::Value& v : p.values) x.value(v.type.c_str(), v.name.c_str(), v.text);
    x.close("classref");
  }
  x.close("array");
  // The world state is printed for each machine, nested ones included, even when it has no actions
  // or transitions.
  writeState(x, "class", "mWorldState", d.world);
}

}  // namespace

namespace FsmWriter {

std::string writeXml(const FsmDesc& desc) {
  XmlOut x;
  // The root tag is written by hand with id 0, so the numbering of the elements after it starts at
  // 1.
  x.mNextId = 1;
  x.open("<class name=\"rAIFSMXml\" type=\"rAIFSMXml\" id=\"0\">");
  writeMachine(x, desc);
  x.close("class");
  return x.mText;
}

std::vector<u8> writeBinary(const FsmDesc& desc) {
  std::string xml = writeXml(desc);
  // The stream is given a pointer into xml, so the string has to outlive the load. It is not const
  // because data() must yield a writable pointer for the cast.
  ZeMemoryStream in(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rAIFSMXml resource;
  // A refused load and a failed save both return an empty vector, so a caller can detect failure
  // but not tell which step it was.
  if (!resource.load(&in)) return {};
  ZeMemoryStream out;
  if (!resource.saveNative(&out)) return {};
  return writtenBytes(out);
}

// The kind decides which member writeParam reads, so the two must be set as a pair: an integer
// kind reads value, while ConstF32 reads number.
FsmDesc::Param constS32(s32 value) {
  FsmDesc::Param p;
  p.kind = "ConstS32";
  p.value = value;
  return p;
}

FsmDesc::Param constF32(f32 value) {
  FsmDesc::Param p;
  p.kind = "ConstF32";
  p.number = value;
  return p;
}

FsmDesc::Param bitNo32(s32 bit) {
  FsmDesc::Param p;
  p.kind = "BitNo32";
  p.value = bit;
  return p;
}

// The property's name goes into text, the member that also holds a string constant. The owner and
// singleton flag keep their defaults; door sets them afterwards for one parameter.
FsmDesc::Param property(const char* name) {
  FsmDesc::Param p;
  p.kind = "Property";
  p.text = name;
  return p;
}

FsmDesc::Param subCondition(const FsmDesc::Condition& condition) {
  FsmDesc::Param p;
  p.kind = "SubCondition";
  // Copies the condition to the heap, so a temporary can be passed in and later changes to the
  // caller's condition do not show here.
  p.sub = std::make_shared<FsmDesc::Condition>(condition);
  return p;
}

FsmDesc toggle() {
  FsmDesc d;
  d.name = "toggle";
  d.initial = "Off";
  d.world.name = "_World";
  // The braces fill name, actions, transitions, afterTransitionCheck, attribute and sub in that
  // order, so reordering the struct's members would change what these lines mean.
  FsmDesc::State off{"Off", {{"Light", "lamp"}}, {}, true, 0, nullptr};
  off.transitions.push_back({"switchOn", "On", {{"pressed", 1, property("mPressed"), {}}}});
  FsmDesc::State on{"On", {{"Light", "lamp"}}, {}, true, 0, nullptr};
  on.transitions.push_back({"switchOff", "Off", {{"released", 2, property("mPressed"), {}}}});
  // The list takes copies, so the transitions have to be added to off and on before this line.
  d.states = {off, on};
  // Both states' "Light" actions name "lamp", so one record serves the two of them.
  d.params.push_back({"cAIFSMFuncParam", "lamp"});
  return d;
}

FsmDesc orderCycle() {
  constexpr u32 kAlways = 18;
  FsmDesc d;
  d.name = "orderCycle";
  d.initial = "Count";
  d.world.name = "_World";
  const struct {
    const char *state, *next, *order, *param, *paramClass;
  } rows[] = {{"Count", "Mark", "FreeIns", "add", "cFSMOrder::FuncParamFreeS"},
              {"Mark", "Clock", "Flag", "flag", "cFSMOrder::FuncParamSetFlag"},
              {"Clock", "Count", "Timer", "timer", "cFSMOrder::FuncParamTimer"}};
  // Each row yields a state, its single action, the record that action names and a transition
  // onwards. Count leads to Mark, Mark to Clock and Clock back to Count; destinations are names,
  // so a row may point to a state not yet added.
  for (const auto& row : rows) {
    FsmDesc::State state{row.state, {{row.order, row.param}}, {}, true, 0, nullptr};
    state.transitions.push_back({"next", row.next, {{"always", kAlways, {}, {}}}});
    d.states.push_back(state);
    d.params.push_back({row.paramClass, row.param});
  }
  return d;
}

FsmDesc everyRecord() {
  // The parameter classes of the order sets' orders, one record each.
  static const char* const kClasses[] = {
      "cFSMOrder::FuncParamVector3",
      "cFSMOrder::FuncParamAngle",
      "cFSMOrder::FuncParamPosAngle",
      "cFSMOrder::FuncParamBool",
      "cFSMOrder::FuncParamS32",
      "cFSMOrder::FuncParamF32",
      "cFSMOrder::FuncParamFlag",
      "cFSMOrder::FuncParamFreeS",
      "cFSMOrder::FuncParamFreeF",
      "cFSMOrder::FuncParamSetFlag",
      "cFSMOrder::FuncParamTimer",
      "cFSMOrder::FuncParamJumpArea",
      "cFSMOrder::FuncParamEvent",
      "cFSMOrder::FuncParamChapter",
      "cFSMOrder::FuncParamGameOver",
      "cFSMOrder::FuncParamActBtn",
      "cFSMOrder::FuncParamActBtnHide",
      "cFSMOrder::FuncParamSetEnemy",
      "cFSMOrder::FuncParamAddEnemy",
      "cFSMOrder::FuncParamRandomEnemy",
      "cFSMOrder::FuncParamKillEnemy",
      "cFSMOrder::FuncParamCheckEnemy",
      "cFSMOrder::FuncParamCheckObjModel",
      "cFSMOrder::FuncParamUnitOnOff",
      "cFSMOrder::FuncParamUnitKill",
      "cFSMOrder::FuncParamOmEnd",
      "cFSMOrder::FuncParamNpcIgnoreUnit",
      "cFSMOrder::FuncParamCollision",
      "cFSMOrder::FuncParamApplyFSM",
      "cFSMOrder::FuncParamApplyPos",
      "cFSMOrder::FuncParamAreaHit",
      "cFSMOrder::FuncParamApplySound",
      "cFSMOrder::FuncParamApplyEffect",
      "cFSMOrder::FuncParamMessage",
      "cFSMOrder::FuncParamMessageNPC",
      "cFSMOrder::FuncParamMessageSce",
      "cFSMOrder::FuncParamMessageClr",
      "cFSMOrder::FuncParamCamera",
      "cFSMOrder::FuncParamCameraArea",
      "cFSMOrder::FuncParamCameraQuake",
      "cFSMOrder::FuncParamBenchCamera",
      "cFSMOrder::FuncParamKeyItem",
      "cFSMOrder::FuncParamEtcItem",
      "cFSMOrder::FuncParamBGM",
      "cFSMOrder::FuncParamBattleBGM",
      "cFSMOrder::FuncParamSimpleEv",
      "cFSMOrder::FuncParamPersonalEv",
      "cFSMOrder::FuncParamEventTask",
      "cFSMOrder::FuncParamMap",
      "cFSMOrder::FuncParamBossMark",
      "cFSMOrder::FuncParamFade",
      "cFSMOrder::FuncParamTutorial",
      "cFSMOrder::FuncParamPlayerPoint",
      "cFSMOrder::FuncParamPlayerCheck",
      "cFSMOrderPawn::FuncParamMotion",
      "cFSMOrderPawn::FuncParamEventAct",
      "cFSMOrderPawn::FuncParamPosition",
      "cFSMOrderPawn::FuncParamSound",
      "cFSMOrderPawn::FuncParamEffect",
      "cFSMOrderPawn::FuncParamDamage",
      "cFSMOrderPawn::FuncParamSetAction",
      "cFSMOrderPawn::FuncParamObjAdj",
      "cFSMOrderCharacter::FuncParamGoto",
      "cFSMOrderCharacter::FuncParamKeepArea",
      "cFSMOrderEnemy::FuncParamSetEmAttr",
      "cFSMOrderEm10::FuncParamSetAction_Em10",
      "cFSMOrderEm10::FuncParamAttr_Em10",
      "cFSMOrderEm30::FuncParamSetAction_Em30",
      "cFSMOrderEm34::FuncParamEm34Start",
      "cFSMOrderEm42::FuncParamSetAction_Em42",
      "cFSMOrderPlayer::FuncParamAreaHitPl",
      "cFSMOrderPlayer::FuncParamOrderFSM",
      "cFSMOrderPlayer::FuncParamVoice",
      "cFSMOrderPlayer::FuncParamWeaponTrans",
      "cFSMOrderPlayer::FuncParamMuteki",
      "cFSMOrderCoopGate::FuncParamCoopGateSetActionClosed",
      "cFSMOrderDead::FuncParamDeadSet",
      "cFSMOrderDoor::FuncParamDoorSet",
      "cFSMOrderDoor::FuncParamDoorCheck",
      "cFSMOrderElevator::FuncParamElevatorSet",
      "cFSMOrderElevator::FuncParamElevatorCamera",
      "cFSMOrderItem::FuncParamItemCheck",
  };
  FsmDesc d;
  d.name = "everyRecord";
  d.initial = "Hold";
  d.world.name = "_World";
  // "r9" depends on the order of kClasses: keys count from r0, and entry 9 is
  // cFSMOrder::FuncParamSetFlag. Inserting a class ahead of it would tie the action to a different
  // record.
  FsmDesc::State hold{"Hold", {{"Flag", "r9"}}, {}, true, 0, nullptr};  // the "Flag" record
  d.states.push_back(hold);
  u32 n = 0;
  for (const char* name : kClasses) {
    // Appended rather than "r" + to_string: GCC 12 warns falsely on that
    // temporary's insert in the optimised build.
    std::string key = "r";
    key += std::to_string(n++);
    // The record gets a name but no values, so only its mParamName is printed.
    d.params.push_back({name, key});
  }
  return d;
}

FsmDesc openingMachine() {
  FsmDesc d;
  d.name = kOpeningMachine;
  d.initial = "Opening";
  d.world.name = "_World";
  // No transition: the machine stays in its one state; the event order
  // reports once and then does nothing while the progress is past it.
  d.states.push_back({"Opening", {{"Event", "opening"}}, {}, true, 0, nullptr});
  // The record's name has to equal the parameter in the state's action, "opening", as that text is
  // the only link between them. The numbers become text because values are stored as strings.
  d.params.push_back({"cFSMOrder::FuncParamEvent",
                      "opening",
                      {{"s32", "mStageNo", std::to_string(kOpeningStage)},
                       {"s32", "mEventNo", std::to_string(kOpeningEvent)},
                       {"u32", "mSceNo", std::to_string(kOpeningSceNo)}}});
  return d;
}

namespace {
// A "Flag" order's record that sets a game flag once, on entry.
FsmDesc::FuncParam setGameFlagOnce(const char* name, u32 flag) {
  constexpr u32 kGameFlagSpace = 3;
  // The name passed in must be the one the calling machine's "Flag" action uses, "reached" or
  // "placed".
  return {"cFSMOrder::FuncParamSetFlag",
          name,
          {{"u32", "mFlagType", std::to_string(kGameFlagSpace)},
           {"u32", "mFlagNo", std::to_string(flag)},
           {"bool", "mFlagBool", "true"},
           {"bool", "mSetOnce", "true"}}};
}
}  // namespace

FsmDesc corridorMachine() {
  FsmDesc d;
  d.name = kCorridorMachine;
  d.initial = "Corridor";
  d.world.name = "_World";
  // With no transitions, nothing in this machine leads out of its one state.
  d.states.push_back({"Corridor", {{"Flag", "reached"}}, {}, true, 0, nullptr});
  d.params.push_back(setGameFlagOnce("reached", kCorridorFlag));
  return d;
}

FsmDesc doorMachine() {
  constexpr u32 kAlways = 18;
  FsmDesc d;
  d.name = kDoorMachine;
  d.initial = "Open";
  d.world.name = "_World";
  FsmDesc::State open{"Open", {{"Flag", "placed"}}, {}, true, 0, nullptr};
  // The condition carries no parameters of its own, only the code, and leads on to "Done".
  open.transitions.push_back({"next", "Done", {{"always", kAlways, {}, {}}}});
  d.states.push_back(open);
  // The "Finish" action names no parameter, so it gets no record; the one added is for "Flag".
  d.states.push_back({"Done", {{"Finish", ""}}, {}, true, 0, nullptr});
  d.params.push_back(setGameFlagOnce("placed", kDoorFlag));
  return d;
}

// Exercises most branches of the printing functions in one machine: nested machine, nested
// conditions, indexed and owned properties, a null condition and text that needs escaping.
FsmDesc door() {
  FsmDesc d;
  d.name = "door";
  d.owner = "gate01";
  d.initial = "Closed";
  d.world.name = "_World";
  // This transition belongs to the world state, yet its destination, "Locked", is in the machine's
  // ordinary state list.
  d.world.transitions.push_back({"alarm", "Locked", {{"alarmOn", 1, property("mAlarm"), {}}}});

  // Held by shared pointer because a state refers to its nested machine that way. It has its own
  // initial state and world state, separate from those of the door.
  auto swing = std::make_shared<FsmDesc>();
  swing->name = "swing";
  swing->initial = "Opening";
  swing->world.name = "_World";
  FsmDesc::State opening{"Opening", {{"Move", "fast"}}, {}, true, 2, nullptr};
  // Uses both parameter places, a property and a constant, where the transition to "Locked" on
  // alarm leaves the second at its defaults.
  opening.transitions.push_back({"done", "Held", {{"angle", 8, property("mAngle"), constF32(90.0f)}}});
  FsmDesc::State held{"Held", {}, {}, false, 0, nullptr};
  swing->states = {opening, held};

  FsmDesc::State closed{"Closed", {{"Sound", "creak"}, {"Light", ""}}, {}, false, 1, nullptr};
  FsmDesc::Param mask;
  mask.kind = "BitFlag32";
  // Bits 4 and 5 are set in this mask.
  mask.value = 0x30;
  FsmDesc::Param keys;
  keys.kind = "ArrayProperty";
  keys.text = "mKeys";
  keys.index = 2;
  FsmDesc::Param owner = property("mPower");
  owner.owner = "cAIFSMManager";
  owner.singleton = true;
  FsmDesc::Param word;
  word.kind = "ConstString";
  // Holds the characters <, >, & and a double quote, which cannot all stand as they are in an XML
  // attribute, so this checks that they come through the text form.
  word.text = "open <sesame> & \"go\"";
  FsmDesc::Condition both{"both", 16, property("mFlags"), mask};
  // Each side is a whole condition wrapped as a parameter, so printing it goes from writeCondition
  // through writeParam and back into writeCondition twice.
  FsmDesc::Condition either{"either", 17, subCondition(both), subCondition({"key", 3, keys, constS32(7)})};
  closed.transitions.push_back({"open", "Open", {either, {"word", 3, property("mWord"), word}}});
  closed.transitions.push_back({"power", "Locked", {{"powerless", 5, owner, constS32(1)}}});
  FsmDesc::State open{"Open", {{"Move", "fast"}}, {}, true, 0, swing};
  open.transitions.push_back({"close", "Closed", {{"bit", 9, property("mFlags"), bitNo32(36)}}});
  FsmDesc::Param empty;
  // Leaves sub unset on purpose of the null branch: the condition then prints an empty
  // mpSubCondition element.
  empty.kind = "SubCondition";
  open.transitions.push_back({"never", "Closed", {{"empty", 1, empty, {}}}});
  FsmDesc::State locked{"Locked", {}, {}, true, 0, nullptr};
  locked.transitions.push_back({"unlock", "Closed", {{"always", 18, {}, {}}}});
  d.states = {closed, open, locked};
  // "fast" is named by the "Open" state and by "Opening" in the nested machine, but the record is
  // added to the outer machine only.
  d.params = {{"cAIFSMFuncParam", "creak"}, {"cAIFSMFuncParam", "fast"}};
  return d;
}

}  // namespace FsmWriter
