// Writer of state-machine documents from a plain description, apart from the
// engine's saver: the XML object document ("fsm.xml") is printed here element
// by element in the object serializer's XML form; the binary document ("fsm")
// is that XML read by the engine and saved as binary. Samples give the
// documents the tests, the fuzz corpus and the fsmwrite program use.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZeTypes.h"
#include "game/flow/info/sInfoMan.h"

struct FsmDesc {
  struct Condition;
  // One condition operand; an empty kind leaves the slot null. Kinds: "ConstS32",
  // "ConstF32", "BitFlag32", "BitNo32" (`value`), "ConstString" (`text`),
  // "Property", "ArrayProperty" (`text` the property name, `owner`,
  // `singleton`, `index`), "SubCondition" (`sub`, may be null), "Base".
  struct Param {
    std::string kind;
    std::string name;
    s32 value = 0;
    f32 number = 0.0f;  // ConstF32
    std::string text;
    std::string owner;
    bool singleton = false;
    u32 index = 0;
    std::shared_ptr<Condition> sub;
  };
  struct Condition {
    std::string name;
    u32 code = 0;
    Param a, b;
  };
  struct Transition {
    std::string name, destination;
    std::vector<Condition> conditions;
  };
  struct Action {
    std::string action, param;
  };
  struct State {
    std::string name;
    std::vector<Action> actions;
    std::vector<Transition> transitions;
    bool afterTransitionCheck = true;
    u32 attribute = 0;
    std::shared_ptr<FsmDesc> sub;
  };
  // One stored property of a parameter object: its type as the XML form
  // names it ("s32", "u32", "u8", "bool", "f32", ...), its name and its value
  // as text. The reader sets it by name, so a value left out keeps the
  // class's default.
  struct Value {
    std::string type, name, text;
  };
  // An action parameter object: its class ("cAIFSMFuncParam" or a class
  // derived from it), its name and the values that differ from its defaults.
  struct FuncParam {
    std::string className = "cAIFSMFuncParam";
    std::string name;
    std::vector<Value> values = {};
  };
  std::string name, owner, initial;
  std::vector<State> states;
  std::vector<FuncParam> params;
  State world;
};

namespace FsmWriter {
std::string writeXml(const FsmDesc& desc);
// The binary document; empty when the engine refuses the XML.
std::vector<u8> writeBinary(const FsmDesc& desc);

// Parameter helpers.
FsmDesc::Param constS32(s32 value);
FsmDesc::Param constF32(f32 value);
FsmDesc::Param bitNo32(s32 bit);
FsmDesc::Param property(const char* name);
FsmDesc::Param subCondition(const FsmDesc::Condition& condition);

// A door: "Closed" (world-state check first), "Open" with a sub-machine
// "Swing" of two states, and "Locked"; every parameter kind in its
// conditions, two action parameter objects, a world transition to "Locked".
FsmDesc door();
// Two states switching on a property: the smallest machine that runs.
FsmDesc toggle();
// An order set's machine: three states passing to the next every frame,
// each running one order ("FreeIns", "Flag", "Timer") with its parameter
// object of the order's class.
FsmDesc orderCycle();
// A machine holding one parameter record of every order parameter class at
// its defaults, its one state running "Flag" (the fuzz corpus's seed).
FsmDesc everyRecord();

// Stage 601's fixed machine, "stage\\s601\\soft\\s601fix00": one state,
// "Opening", whose "Event" order plays the stage's opening (stage 601, event
// 0) while the story's progress is below kOpeningSceNo, and raises it there:
// past the story's weaponless opening walk (sInfoMan::isOpeningWalk), so
// that the demo's stage 100 is a stage where the players fight.
constexpr const char* kOpeningMachine = "s601fix00";
constexpr const char* kOpeningMachinePath = "stage\\s601\\soft\\s601fix00";
constexpr s32 kOpeningStage = 601, kOpeningEvent = 0;
constexpr u32 kOpeningSceNo = sInfoMan::kOpeningWalkLastProgress + 1;
FsmDesc openingMachine();

// Stage 100's two scripted machines. "s100_fsm01" is a stage task that the
// corridor's scenario trigger starts: its one state, "Corridor", sets game
// flag kCorridorFlag. "s100_fsm02" runs on the door's order set once the
// door is placed: "Open" sets game flag kDoorFlag and passes to "Done",
// whose "Finish" stops the set.
constexpr const char* kCorridorMachine = "s100_fsm01";
constexpr const char* kCorridorMachinePath = "stage\\s100\\soft\\s100_fsm01";
constexpr u32 kCorridorFlag = 4;
constexpr const char* kDoorMachine = "s100_fsm02";
constexpr const char* kDoorMachinePath = "stage\\s100\\soft\\s100_fsm02";
constexpr u32 kDoorFlag = 3;
FsmDesc corridorMachine();
FsmDesc doorMachine();
}  // namespace FsmWriter
