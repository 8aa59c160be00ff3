// Stage 100's second fixed machine, the scripted humanoid's machine and the
// door's, and their archive entries.
#include "tools/stage/StageScripts.h"

#include <string>

#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "tools/stage/StageControlCorner.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageEnemies.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageOrders.h"

namespace stagetool {

namespace {
constexpr u32 kScriptAlways = 18;

FsmDesc machineNamed(const char* name, const char* initial) {
  FsmDesc d;
  d.name = name;
  d.initial = initial;
  d.world.name = "_World";
  return d;
}

// A game flag set (the order set's "RSF" flags).
FsmDesc::Condition gameFlagSet(const char* name, u32 flag) {
  FsmDesc::Condition condition = flagSet(name, flag);
  condition.a.text = "RSF";
  return condition;
}

// The hand-overs' links (no text form): each into the record read back.
void addLinks(ZeObject* record) {
  auto* apply = record->castTo<cFSMOrder::FuncParamApplyFSM>();
  if (!apply) return;
  auto* enemy = new cLinkUnitFSM;
  enemy->MainFSM.mFSMName = kScriptedEnemyMachine;
  enemy->addTarget(cLinkUnit::kEnemy, kStageEnemyList, s32(kScriptedEnemyNo));
  apply->mTargetList.push(enemy);
  auto* door = new cLinkUnitFSM;
  door->MainFSM.mFSMName = kDoorMachine;
  door->addTarget(cLinkUnit::kObject, 0, 0);
  apply->mTargetList.push(door);
}
}  // namespace

FsmDesc scriptMachine() {
  // The door's link runs its own machine once the door is placed; the hand-over
  // waits for its game flag, so the lock machine follows it instead of taking
  // its place before it has run.
  FsmDesc d = machineNamed(kScriptMachine, "Wait");
  FsmDesc::State wait{"Wait", {}, {}, true, 0, nullptr};
  wait.transitions.push_back({"doorPlaced", "Script", {gameFlagSet("doorPlaced", FsmWriter::kDoorFlag)}});
  FsmDesc::State script{"Script", {{"ApplyFSM", "handOut"}}, {}, true, 0, nullptr};
  script.transitions.push_back({"handed", "Hold", {{"always", kScriptAlways, {}, {}}}});
  d.states = {wait, script, {"Hold", {}, {}, true, 0, nullptr}};
  d.params.push_back({"cFSMOrder::FuncParamApplyFSM", "handOut", {}});
  return d;
}

FsmDesc scriptedEnemyMachine() {
  FsmDesc d = machineNamed(kScriptedEnemyMachine, kScriptedMotionState);
  FsmDesc::State act{kScriptedMotionState, {{"Motion", "walkOnce"}}, {}, true, 0, nullptr};
  act.transitions.push_back({"ended", kScriptedDoneState, {flagSet("motionEnded", kScriptedMotionFlag)}});
  d.states = {act, {kScriptedDoneState, {{"Normal", ""}}, {}, true, 0, nullptr}};
  d.params.push_back({"cFSMOrderPawn::FuncParamMotion",
                      "walkOnce",
                      {{"u32", "mBankNo", std::to_string(kEnemyWalkList)},
                       {"u32", "mNo", std::to_string(kEnemyWalkMotion)},
                       // A slow stroll: the script lasts long enough for a
                       // player to raise a gun and shoot it meanwhile.
                       {"f32", "mSpeed", "0.5"},
                       {"u32", "mFlagNo", std::to_string(kScriptedMotionFlag)}}});
  return d;
}

FsmDesc doorMachine() {
  FsmDesc d = machineNamed(kDoorMachine, kDoorLockedState);
  FsmDesc::State locked{kDoorLockedState, {{"DoorSet", "lock"}, {"KeyItem", "keyHeld"}}, {}, true, 0, nullptr};
  locked.transitions.push_back({"key", kDoorUnlockedState, {flagSet("keyHeld", kDoorKeyFlag)}});
  // The card reader's use raises its game flag: the same unlock releases the
  // padlock.
  locked.transitions.push_back({"card", kDoorUnlockedState, {gameFlagSet("cardUsed", kCardReaderFlag)}});
  FsmDesc::State unlocked{kDoorUnlockedState, {{"DoorSet", "unlock"}, {"DoorCheck", "standsOpen"}}, {}, true, 0, nullptr};
  unlocked.transitions.push_back({"opened", kDoorOpenState, {flagSet("standsOpen", kDoorOpenFlag)}});
  d.states = {locked, unlocked, {kDoorOpenState, {}, {}, true, 0, nullptr}};
  d.params.push_back({"cFSMOrderDoor::FuncParamDoorSet", "lock", {{"u32", "mState", "0"}, {"u32", "mLockSide", "1"}}});
  // Lock side -1 (all bits) releases the mounted lock: it drops off.
  d.params.push_back(
      {"cFSMOrderDoor::FuncParamDoorSet", "unlock", {{"u32", "mState", "0"}, {"u32", "mLockSide", "4294967295"}}});
  d.params.push_back({"cFSMOrder::FuncParamKeyItem",
                      "keyHeld",
                      {{"u8", "mKeyID", std::to_string(kDoorKeyItem)},
                       {"u8", "mActType", "0"},
                       {"u32", "mFlagNo", std::to_string(kDoorKeyFlag)}}});
  // Check 0 is true while the door is shut, held or locked: reported the
  // other way round, the flag rises once it stands open.
  d.params.push_back({"cFSMOrderDoor::FuncParamDoorCheck",
                      "standsOpen",
                      {{"u32", "mState", "0"},
                       {"u32", "mFlagNo", std::to_string(kDoorOpenFlag)},
                       {"bool", "mFlagBool", "false"}}});
  return d;
}

FsmDesc liftMachine() {
  FsmDesc d = machineNamed(kLiftMachine, kLiftUnpoweredState);
  // Its prompts held until the stage raises the power flag (the control
  // corner's switch thrown), then its ride set and its prompts free.
  FsmDesc::State unpowered{kLiftUnpoweredState, {{"ElevatorSet", "hold"}}, {}, true, 0, nullptr};
  unpowered.transitions.push_back({"powered", kLiftReadyState, {gameFlagSet("powered", kLiftPowerFlag)}});
  d.states = {unpowered, {kLiftReadyState, {{"ElevatorSet", "rideUp"}}, {}, true, 0, nullptr}};
  d.params.push_back({"cFSMOrderElevator::FuncParamElevatorSet", "hold", {{"u8", "mActType", "1"}}});
  d.params.push_back({"cFSMOrderElevator::FuncParamElevatorSet",
                      "rideUp",
                      {{"u8", "mActType", "0"},
                       {"u32", "mStageNo", std::to_string(kGoodsLiftStage)},
                       {"s32", "mPosNo", std::to_string(kGoodsLiftPosNo)}}});
  return d;
}

FsmDesc corpseMachine() {
  FsmDesc d = machineNamed(kCorpseMachine, kCorpseLyingState);
  FsmDesc::State lying{kCorpseLyingState, {}, {}, true, 0, nullptr};
  lying.transitions.push_back({"near", kCorpseSlumpState, {gameFlagSet("playerNear", kCorpseFlag)}});
  d.states = {lying, {kCorpseSlumpState, {{"DeadSet", "slump"}}, {}, true, 0, nullptr}};
  d.params.push_back({"cFSMOrderDead::FuncParamDeadSet", "slump", {{"u8", "mActType", "1"}, {"u32", "mFixFlag", "0"}}});
  return d;
}

FsmDesc copyMachine() {
  FsmDesc d = machineNamed(kCopyMachine, kCopyHiddenState);
  FsmDesc::State hidden{kCopyHiddenState, {}, {}, true, 0, nullptr};
  hidden.transitions.push_back({"near", kCopyShownState, {gameFlagSet("playerNear", kCopyFlag)}});
  d.states = {hidden, {kCopyShownState, {{"On/Off", "show"}}, {}, true, 0, nullptr}};
  d.params.push_back({"cFSMOrder::FuncParamUnitOnOff", "show", {{"bool", "mEnable", "true"}}});
  return d;
}

// The switch's unit list (no text form): the copy, into the record read back.
std::vector<u8> copyMachineFile() {
  return machineFileWith(copyMachine(), [](ZeObject* record) {
    if (auto* onOff = record->castTo<cFSMOrder::FuncParamUnitOnOff>())
      onOff->mUnitList.addTarget(cLinkUnit::kObject, 1, kCopySetNo);
  });
}

void addScriptEntries(std::vector<Entry>* out) {
  out->push_back({kScriptMachinePath, "rAIFSM", machineFileWith(scriptMachine(), addLinks)});
  out->push_back({kScriptedEnemyMachinePath, "rAIFSM", FsmWriter::writeBinary(scriptedEnemyMachine())});
  out->push_back({kDoorMachinePath, "rAIFSM", FsmWriter::writeBinary(doorMachine())});
  out->push_back({kLiftMachinePath, "rAIFSM", FsmWriter::writeBinary(liftMachine())});
  out->push_back({kCorpseMachinePath, "rAIFSM", FsmWriter::writeBinary(corpseMachine())});
  out->push_back({kCopyMachinePath, "rAIFSM", copyMachineFile()});
}

}  // namespace stagetool
