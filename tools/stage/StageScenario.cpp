// The courtyard's scenario, link and screen-hiding lists.
#include "tools/stage/StageScenario.h"

#include "core/io/ZeMemoryStream.h"
#include "core/io/ZeMemoryStreamBytes.h"
#include "game/flow/script/areahit/AreaHitShape.h"
#include "game/flow/script/resource/rLinkUnit.h"
#include "game/flow/script/resource/rScenario.h"
#include "game/flow/script/resource/rScrHiding.h"
#include "game/flow/script/scenario/cLinkUnit.h"
#include "game/flow/script/scenario/cScenario.h"
#include "game/flow/script/scenario/cScenarioArgKinds.h"
#include "game/flow/script/scenario/cScenarioParam.h"
#include "tools/stage/StageCorpse.h"
#include "tools/stage/StageDecor.h"
#include "tools/stage/StageObjects.h"
#include "tools/stage/StageOrders.h"
#include "tools/stage/StageScripts.h"

namespace stagetool {

AHShapeBox* scenarioBox(f32 x0, f32 z0, f32 x1, f32 z1, const char* name) {
  auto* box = new AHShapeBox;
  // The corners wind the way the box's outline test reads as inside
  // (toward -x from the first edge, seen from above).
  box->mPos[0] = ZeVector3(x0, 0, z0);
  box->mPos[1] = ZeVector3(x0, 0, z1);
  box->mPos[2] = ZeVector3(x1, 0, z1);
  box->mPos[3] = ZeVector3(x1, 0, z0);
  box->mPosY = 0.0f;
  box->mHeight = 300.0f;
  box->Name = name;
  return box;
}

cScenarioData* scenarioRecord(u32 taskType, u32 bootType, AreaHitShape* shape, cScenarioArg* arg) {
  auto* record = new cScenarioData;
  record->mpParam = new cScenarioParam;
  record->mpParam->mTaskType = taskType;
  record->mpParam->mBootType = bootType;
  record->mpShape = shape;
  record->mpArg = arg;
  return record;
}

namespace {

std::vector<u8> scenarioSavedBytes(cResource& resource) {
  ZeMemoryStream stream;
  if (!resource.save(&stream) || stream.tell() == 0) return {};
  return writtenBytes(stream);
}

// A trigger that starts a machine as a stage task.
cScenarioData* bootRecord(const f32 (&area)[4], const char* name, const char* machine) {
  auto* boot = new cScenarioArg_BootFSM;
  auto* relate = new cFSMRelate;
  relate->mFSMName = machine;
  boot->mFSMList.push(relate);
  return scenarioRecord(6, 3, scenarioBox(area[0], area[1], area[2], area[3], name), boot);
}

}  // namespace

std::vector<u8> courtyardScenarioList() {
  rScenario list;
  // The notice board: a prompt that opens its message.
  auto* message = new cScenarioArg_Message;
  message->mListNo = kNoticeTable;
  message->mMesId = u16(kNoticeMessageId);
  message->mSec = kNoticeSeconds;  // or until the player closes it
  // The reader stays drawn in his own view while the notice holds him.
  message->mDispPl = true;
  cScenarioData* notice = scenarioRecord(3, 5, scenarioBox(-200, 200, 200, 400, "notice"), message);
  notice->mpParam->mActBtnScePrio = 2;
  list.addRecord(notice);
  // Crossing into the courtyard sets the flag and remembers it.
  auto* flag = new cScenarioArg_Flag;
  flag->mFlagNo = kCourtyardFlagNo;
  auto* courtyard = new AHShapeCylinder;
  courtyard->mCenterPos = ZeVector3(0, 0, 1000);
  courtyard->mRadius = 300.0f;
  courtyard->Name = "courtyard";
  cScenarioData* crossing = scenarioRecord(4, 3, courtyard, flag);
  crossing->mpParam->mHitMemType = 1;
  crossing->mpParam->mHitMemIndex = kCourtyardFlagNo;
  list.addRecord(crossing);
  // The checkpoint at the courtyard's far side.
  auto* checkpoint = new cScenarioArg_CHP;
  checkpoint->mStartPosNo = kCourtyardStartPos;
  list.addRecord(scenarioRecord(5, 3, scenarioBox(-300, 1300, 300, 1500, "checkpoint"), checkpoint));
  // The corridor starts the stage's machine.
  constexpr f32 kCorridor[4] = {600, -200, 900, 200};
  list.addRecord(bootRecord(kCorridor, "corridor", kCourtyardBootFsm));
  return scenarioSavedBytes(list);
}

std::vector<u8> storyScenarioList() {
  rScenario list;
  list.addRecord(bootRecord(kStoryStartBox, "start", kNoticeMachine));
  cScenarioData* goal = bootRecord(kStoryGoalBox, "goal", kChapterMachine);
  // The chapter is player 0's to end: the partner following him in stays out.
  goal->mpParam->setDetectAttr(0x1);
  list.addRecord(goal);
  // Anyone walking up to the body raises its game flag: its machine makes
  // it slump.
  auto* near = new cScenarioArg_Flag;
  near->mFlagNo = kCorpseFlag;
  auto* zone = new AHShapeCylinder;
  zone->mCenterPos = ZeVector3(kCorpseRow.mRow.mPos[0], kCorpseRow.mRow.mPos[1], kCorpseRow.mRow.mPos[2]);
  zone->mRadius = kCorpseZoneRadius;
  zone->Name = "body";
  list.addRecord(scenarioRecord(4, 3, zone, near));
  // Player 0 walking up to the statue corner's copy raises its flag: its
  // machine shows the copy.
  auto* copyNear = new cScenarioArg_Flag;
  copyNear->mFlagNo = kCopyFlag;
  auto* copyZone = new AHShapeCylinder;
  const f32* copyAt = kDecorRows[std::size(kDecorRows) - 1].mRow.mPos;
  copyZone->mCenterPos = ZeVector3(copyAt[0], copyAt[1], copyAt[2]);
  copyZone->mRadius = kCopyZoneRadius;
  copyZone->Name = "copy";
  cScenarioData* copy = scenarioRecord(4, 3, copyZone, copyNear);
  copy->mpParam->setDetectAttr(0x1);
  list.addRecord(copy);
  return scenarioSavedBytes(list);
}

std::vector<u8> secondStageStoryList() {
  rScenario list;
  list.addRecord(bootRecord(kStoryStartBox, "start", kSecondNoticeMachine));
  return scenarioSavedBytes(list);
}

std::vector<u8> courtyardLinkList() {
  rLinkUnit list;
  // The door's machine starts once the door (object 0 of group 0) is placed.
  auto* door = new cLinkUnitFSM;
  door->addTarget(cLinkUnit::kObject, 0, 0);
  door->MainFSM.mFSMName = kDoorFsm;
  list.addRecord(door);
  // No lot item is seated on a placed object: each lies on the paving where
  // its row puts it (a parent link keeps the row's place as the offset from
  // the parent, which carried the handgun off to the coin's far side).
  // Every player starts facing the yard.
  auto* facing = new cLinkUnitPosAngle;
  facing->addTarget(cLinkUnit::kClass, -1, -1);
  facing->getLink(0)->mName = "uPlayer";
  facing->mSetPos = false;
  list.addRecord(facing);
  // The goods lift's machine starts once the lift (object list 1) is placed.
  auto* lift = new cLinkUnitFSM;
  lift->addTarget(cLinkUnit::kObject, 1, kGoodsLiftSetNo);
  lift->MainFSM.mFSMName = kLiftMachine;
  list.addRecord(lift);
  // The body's machine starts once the body (object list 1) is placed.
  auto* body = new cLinkUnitFSM;
  body->addTarget(cLinkUnit::kObject, 1, kCorpseSetNo);
  body->MainFSM.mFSMName = kCorpseMachine;
  list.addRecord(body);
  // The copy's machine starts once the pause pose beside it (object list 1)
  // is placed.
  auto* copy = new cLinkUnitFSM;
  copy->addTarget(cLinkUnit::kObject, 1, kCopyMachineSetNo);
  copy->MainFSM.mFSMName = kCopyMachine;
  list.addRecord(copy);
  return scenarioSavedBytes(list);
}

namespace {
void fillScreenHiding(rScrHiding& hiding) {
  auto* area = new ScrHideArea;
  area->setArea(scenarioBox(600, -200, 900, 200, "corridor"));
  area->HideListNo = 0;
  hiding.addArea(area);
  auto* list = new ScrHideList;
  auto* wall = new ScrHideNo;
  wall->mSdlNo = 3;
  wall->mName = "yard_wall_n";
  wall->mCenter = ZeVector3(7.5f, 1.0f, 0.0f);
  wall->mRadius = 4.0f;
  list->add(wall);
  hiding.addList(list);
}
}  // namespace

std::vector<u8> courtyardScreenHiding() {
  rScrHiding hiding;
  fillScreenHiding(hiding);
  return scenarioSavedBytes(hiding);
}

std::vector<u8> courtyardScreenHidingXml() {
  rScrHidingXml twin;
  fillScreenHiding(twin);
  return scenarioSavedBytes(twin);
}

}  // namespace stagetool
