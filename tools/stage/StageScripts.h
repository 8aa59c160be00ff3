// Stage 100's second fixed machine and the machines it hands out
// (StageScripts.cpp). "s100fix01" gives the first placed humanoid and the
// yard's door their own machines ("ApplyFSM"): the humanoid plays list 8's
// walk once ("Motion") and, when the motion has reported its end on its
// local flag, goes back to its own ways ("Normal"); the door stays locked
// ("DoorSet") until key item 1 is held ("KeyItem") or the card reader has
// raised its game flag, is then unlocked, and
// reports when it stands open ("DoorCheck"; the opening itself is the door
// kinds').
#pragma once

#include <vector>

#include "tools/ai/FsmWriter.h"
#include "tools/stage/StageWriter.h"

namespace stagetool {

constexpr const char* kScriptMachine = "s100fix01";
constexpr const char* kScriptMachinePath = "stage\\s100\\soft\\s100fix01";

// The humanoid: entry 0 of the stage's enemy list.
constexpr u32 kScriptedEnemyNo = 0;
constexpr const char* kScriptedEnemyMachine = "s100em00";
constexpr const char* kScriptedEnemyMachinePath = "stage\\s100\\soft\\s100em00";
constexpr u32 kScriptedMotionFlag = 0;
constexpr const char* kScriptedMotionState = "Act";
constexpr const char* kScriptedDoneState = "Done";

// The door: entry 0 of object list 0; its local flags report the key held
// and the door standing open.
constexpr const char* kDoorMachine = "s100om00";
constexpr const char* kDoorMachinePath = "stage\\s100\\soft\\s100om00";
constexpr u8 kDoorKeyItem = 1;
constexpr u32 kDoorKeyFlag = 0, kDoorOpenFlag = 1;
constexpr const char* kDoorLockedState = "Locked";
constexpr const char* kDoorUnlockedState = "Unlocked";
constexpr const char* kDoorOpenState = "Open";

// The goods lift (object list 1, kGoodsLiftSetNo): the link list starts its
// machine once it is placed, which holds its prompts ("ElevatorSet" type 1)
// until game flag kLiftPowerFlag rises (StageControlCorner.h: the power
// switch thrown), then sets its ride's area jump ("ElevatorSet" type 0:
// stage kGoodsLiftStage, position kGoodsLiftPosNo) and leaves its prompts
// free.
constexpr const char* kLiftMachine = "s100om01";
constexpr const char* kLiftMachinePath = "stage\\s100\\soft\\s100om01";
constexpr const char* kLiftUnpoweredState = "Unpowered";
constexpr const char* kLiftReadyState = "Ready";

// The body's machine (StageCorpse.h: kCorpseMachine): "Lying" until game
// flag kCorpseFlag rises, then "Slumped" with "DeadSet" type 1 (the
// ragdoll), no body fixed.
FsmDesc corpseMachine();
// The copy's machine (StageDecor.h: kCopyMachine): "Hidden" until game flag
// kCopyFlag rises, then "Shown" with "On/Off" 1 on object list 1's set
// kCopySetNo.
FsmDesc copyMachine();
std::vector<u8> copyMachineFile();

FsmDesc scriptMachine();
FsmDesc scriptedEnemyMachine();
FsmDesc doorMachine();
FsmDesc liftMachine();
// The machines' archive entries.
void addScriptEntries(std::vector<Entry>* out);

}  // namespace stagetool
