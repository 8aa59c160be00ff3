// Stage 100's fixed machine: "Arrive" runs "Message" until the line reports;
// "Yard" keeps the stock's enemies coming ("EnemyAdd") and counts them down
// ("EnemyCheck"); "Look" runs the list camera until the order set's camera
// wait ends; "Prompt" hands the view back and offers the prompt; "Key" gives
// the key item; "Play" holds the machine.
#include "tools/stage/StageOrders.h"

#include <string>

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/ai/resource/rAIFSMXml.h"
#include "game/flow/script/order/cFSMOrderParam.h"
#include "game/flow/script/resource/rLayout.h"
#include "game/flow/script/scenario/cSetInfoEnemy.h"
#include "tools/stage/StageEnemies.h"

namespace stagetool {

namespace {
// Builds state machine descriptions in memory and turns the arrival one into a binary file, along
// with the enemy list it refers to. A description ties its parts together by text: a state's
// action names a parameter record, and a transition names the next state. Orders and transitions
// meet through numbered local flags, one side reporting and the other testing. Enemy references
// have no text form, so machineFileWith loads the XML, lets a callback add them to the records and
// only then saves.
constexpr u32 kIsTrue = 1, kAlways = 18;

FsmDesc::Condition propertySet(const char* name, const char* property) {
  return {name, kIsTrue, FsmWriter::property(property), {}};
}

// The yard's stock in an enemy order's unit list: placed enemies by list and number.
void addStock(cLinkUnit& list) {
  // The numbers 0 to 3 are places in the list that yardStockList writes, in the order of
  // kStockPos: number 2 is the enemy at (-200, 0, 1300). Reordering those rows changes which enemy
  // a number means.
  for (u32 n = 0; n < kYardStockNum; ++n) list.addTarget(cLinkUnit::kEnemy, kYardStockList, s32(n));
}

// Sized by kYardStockNum: a surplus row fails to compile, but raising the count without adding
// rows leaves the new enemies at the origin, since missing elements become zero.
constexpr f32 kStockPos[kYardStockNum][3] = {
    {-300.0f, 0.0f, 900.0f}, {300.0f, 0.0f, 900.0f}, {-200.0f, 0.0f, 1300.0f}, {200.0f, 0.0f, 1300.0f}};
}  // namespace

// Tests one element of the FreeFlag array, where propertySet tests a single named property. With
// flag 2 the condition reads FreeFlag at index 2. The name only labels the condition and does not
// choose the flag.
FsmDesc::Condition flagSet(const char* name, u32 flag) {
  FsmDesc::Param reported;
  reported.kind = "ArrayProperty";
  reported.text = "FreeFlag";
  reported.index = flag;
  return {name, kIsTrue, reported, {}};
}

FsmDesc arrivalMachine() {
  FsmDesc d;
  d.name = kArrivalMachine;
  d.initial = "Arrive";
  d.world.name = "_World";
  FsmDesc::State arrive{"Arrive", {{"Message", "arrival"}}, {}, true, 0, nullptr};
  arrive.transitions.push_back({"reported", "Yard", {flagSet("lineClosed", kArrivalFlag)}});
  // Both orders belong to this one state, so adding and checking go on side by side. Only the
  // check's flag 2 leads out; the flag yardAdd reports on, 1, is tested by no transition here.
  FsmDesc::State yard{"Yard", {{"EnemyAdd", "yardAdd"}, {"EnemyCheck", "yardCheck"}}, {}, true, 0, nullptr};
  yard.transitions.push_back({"cleared", "Look", {flagSet("allDown", kYardClearFlag)}});
  FsmDesc::State look{"Look", {{"Camera", "lookStart"}}, {}, true, 0, nullptr};
  look.transitions.push_back({"looked", "Prompt", {propertySet("cameraEnded", "EndCamera")}});
  FsmDesc::State prompt{"Prompt", {{"Camera", "lookStop"}, {"ActionButton", "keyPrompt"}}, {}, true, 0, nullptr};
  prompt.transitions.push_back({"pushed", "Key", {flagSet("promptPushed", kPromptFlag)}});
  FsmDesc::State key{"Key", {{"KeyItem", "giveKey"}}, {}, true, 0, nullptr};
  // Takes no operand, unlike the flag conditions before it, so leaving Key waits for no report
  // from the key item order.
  key.transitions.push_back({"given", "Play", {{"always", kAlways, {}, {}}}});
  // The states are copied here, so each transition has to be pushed before this line. Play gets
  // neither actions nor transitions, which is what keeps the machine there.
  d.states = {arrive, yard, look, prompt, key, {"Play", {}, {}, true, 0, nullptr}};

  // The second string of each record is the name a state's action asks for, so "arrival" here must
  // match the one in the Arrive state. Its flag number must likewise be the one that state's
  // transition tests.
  d.params.push_back({"cFSMOrder::FuncParamMessage",
                      "arrival",
                      {{"u8", "mListNo", std::to_string(kArrivalTable)},
                       {"u16", "mMesTab", std::to_string(kArrivalList)},
                       {"u16", "mMesId", std::to_string(kArrivalMessage)},
                       {"f32", "mDispSec", "5"},
                       {"u32", "mPlFlag", "1"},
                       {"u32", "mFlagType", "0"},
                       {"u32", "mFlagNo", std::to_string(kArrivalFlag)}}});
  d.params.push_back({"cFSMOrder::FuncParamAddEnemy",
                      "yardAdd",
                      {{"bool", "mIsRandom", "false"},
                       {"f32", "mWaitTimer", "3"},
                       {"u32", "mKeepEmNum", std::to_string(kYardKeep)},
                       {"u32", "mFlagNo", std::to_string(kYardUsedUpFlag)},
                       {"u32", "mRemainEmNum", std::to_string(kYardRemainVariable)}}});
  // The enemies to check are not among these fields; arrivalMachineFile adds them once the XML is
  // loaded.
  d.params.push_back({"cFSMOrder::FuncParamCheckEnemy",
                      "yardCheck",
                      {{"u32", "mCheckFlag", "3"},
                       {"u32", "mFlagNo", std::to_string(kYardClearFlag)},
                       {"u32", "mResultNum", "2"}}});
  d.params.push_back({"cFSMOrder::FuncParamCamera",
                      "lookStart",
                      {{"u8", "mType", "0"}, {"s32", "mCamId", std::to_string(kYardCamera)}, {"u8", "mTarget", "0"}}});
  d.params.push_back({"cFSMOrder::FuncParamCamera", "lookStop", {{"u8", "mType", "20"}, {"u8", "mTarget", "0"}}});
  d.params.push_back({"cFSMOrder::FuncParamActBtn",
                      "keyPrompt",
                      {{"u32", "mMode", "0"}, {"u32", "mPlayerId", "0"}, {"u32", "mFlagNo", std::to_string(kPromptFlag)}}});
  d.params.push_back({"cFSMOrder::FuncParamKeyItem",
                      "giveKey",
                      {{"u8", "mKeyID", std::to_string(kYardKeyItem)}, {"u8", "mActType", "1"}}});
  return d;
}

namespace {
// Both notice machines share the seconds and the flag; only the machine's name and the notice
// number differ, so the second one gets "s114_fsm01" and mParamS0 "2". The single state has no
// transition, so the machine stays in it after the flag is reported.
FsmDesc noticeMachineNamed(const char* name, s32 notice) {
  FsmDesc d;
  d.name = name;
  d.initial = "Notice";
  d.world.name = "_World";
  d.states.push_back({"Notice", {{"EventTask", "notice"}}, {}, true, 0, nullptr});
  d.params.push_back({"cFSMOrder::FuncParamEventTask",
                      "notice",
                      {{"s32", "mParamS0", std::to_string(notice)},
                       {"f32", "mParamF0", std::to_string(kNoticeTaskSeconds)},
                       {"u32", "mFlagNo", std::to_string(kNoticeTaskFlag)}}});
  return d;
}
}  // namespace

FsmDesc noticeMachine() { return noticeMachineNamed(kNoticeMachine, kNoticeTaskNo); }
FsmDesc secondNoticeMachine() { return noticeMachineNamed(kSecondNoticeMachine, kSecondNoticeNo); }

// One state without a transition is enough, as its order leaves the stage: the fields come out as
// stage "114" and start position "2".
FsmDesc chapterMachine() {
  FsmDesc d;
  d.name = kChapterMachine;
  d.initial = "Goal";
  d.world.name = "_World";
  d.states.push_back({"Goal", {{"Chapter", "nextStage"}}, {}, true, 0, nullptr});
  d.params.push_back({"cFSMOrder::FuncParamChapter",
                      "nextStage",
                      {{"s32", "mStageNo", std::to_string(kChapterStage)},
                       {"s32", "mStartPosNo", std::to_string(kChapterStartPos)}}});
  return d;
}

std::vector<u8> machineFileWith(const FsmDesc& desc, void (*fill)(ZeObject* record)) {
  std::string xml = FsmWriter::writeXml(desc);
  ZeMemoryStream in(reinterpret_cast<u8*>(xml.data()), u32(xml.size()), ZeMemoryStream::kReadable);
  rAIFSMXml machine;
  if (!machine.load(&in)) return {};
  // The callback gets each record that exists, whatever its class, so it must pick out its own by
  // type. It is a plain function pointer, so a lambda passed here cannot capture anything.
  for (u32 n = 0; n < machine.getFuncParamNum(); ++n)
    if (ZeObject* record = machine.getFuncParam(n)) fill(record);
  ZeMemoryStream out;
  if (!machine.saveNative(&out)) return {};
  return writtenBytes(out);
}

std::vector<u8> arrivalMachineFile() {
  return machineFileWith(arrivalMachine(), [](ZeObject* record) {
    // The add and check orders get the same four enemies, so the ones counted down are the ones
    // brought in. Records of other classes fail both casts and stay as loaded.
    if (auto* add = record->castTo<cFSMOrder::FuncParamAddEnemy>()) addStock(add->mStockList);
    if (auto* check = record->castTo<cFSMOrder::FuncParamCheckEnemy>()) addStock(check->mCheckList);
  });
}

std::unique_ptr<rLayout> yardStockList() {
  auto list = std::make_unique<rLayout>();
  list->setPath(kLayoutYardStock);
  for (const auto& pos : kStockPos) {
    auto* record = new cSetInfoEm10;
    record->setName("em10");
    record->mPosition = ZeVector3(pos[0], pos[1], pos[2]);
    record->mAngle = ZeVector3(0.0f, kStageEnemyYaw, 0.0f);
    record->mScale = ZeVector3(1.0f, 1.0f, 1.0f);
    record->mLife = 0;  // the class's own life, not the record's default
    record->mJumpInit = cSetInfoPawn::kJumpNone;  // the machine brings them
    record->mAreaKeepType = 1;
    record->mAreaKeepDist = 600.0f;
    list->addSetInfo(new rLayout::SetInfo(kStageEnemyClass, record));
  }
  return list;
}

}  // namespace stagetool
