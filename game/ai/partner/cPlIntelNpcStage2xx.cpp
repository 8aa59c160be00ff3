// The partner's stage routines of stages 200 to 207.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmStageProps.h"
#include "game/object/uOmSwitch.h"

namespace npcstage {

// Two item posts, each with the item's number as the think's requested
// item while it runs, and an area that follows the leader.
void stage200(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  Goal g[3];
  uItem* item2 = findUnit<uItem>(0, 2);
  uItem* item5 = findUnit<uItem>(0, 5);
  if (s.free() && s.ownerIn(0) && item2) g[0].set(s.owner, ZeVector3(18240, 523, -85530), yaw(-kPi));
  if (s.free() && s.ownerIn(1) && item5) g[1].set(s.owner, ZeVector3(17580, 523, -85390), yaw(-2.6179938f));
  if (s.free() && (s.leaderIn(1) || s.leaderIn(0))) {
    g[2].setTargetArea(s.owner, 12);
    s.think->mSituation |= 0x20;
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 0x20000a0, 0},
                         {2, &g[1], Keep::kMove, Step::kMove, 0x20000a0, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3};
  stage.runCandidates(c, 3, order, 3);
  const uItem* wanted = stage.mLastStep == 1 ? item2 : stage.mLastStep == 2 ? item5 : nullptr;
  if (wanted) s.think->mRequestItem = s32(wanted->mItemSerial);
}

// Two switches: the leader's call to one sends the partner to its area
// (a message the first time); otherwise the one the leader left free.
void stage204(cPlIntelNpcStage& stage) {
  Scene s(stage);
  uOmSwitch* a = findObject<uOmSwitch>(2, 0, 565);
  uOmSwitch* b = findObject<uOmSwitch>(2, 0, 566);
  if (!s.think || !s.owner || !a || !b) return;
  a->mbPartnerUse = b->mbPartnerUse = 1;
  if (flag(64)) {
    s.think->mSituation |= 0x100;
    clearFlag(64);
  }
  Goal g[2];
  if (s.free() && !a->isOn()) stage.takeFreeOfPair(g[1], a, b);
  if (s.free() && !a->isOn() && s.request(cPlIntelNpcStage::kRequestCrank)) {
    g[0].setTargetArea(s.owner, s.owner->mpPartnerRequestTarget.get() == a ? 0 : 1);
    s.owner->endHoldState(1, 0.0f);
    if (stage.mCheckCount != stage.mCheckCountPrev && !stage.mbLatch) {
      s.owner->requestNpcMessage(9, 4, 58, 43, 5.0f, 255, 1.0f);
      stage.mbLatch = 1;
    }
  }
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0}, {2, &g[1], Keep::kMove, Step::kMove, 4, 0}};
  const u8 order[] = {1, 2};
  stage.runCandidates(c, 2, order, 2);
}

// Always area 0.
void stage205(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  Goal g;
  if (s.free()) g.setTargetArea(s.owner, 0);
  const Candidate c[] = {{1, &g, Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
}

namespace {
// Per pulley: the areas the owner and the leader stand in, the area the
// owner waits in, and the two points (with yaws) by the pulley's action.
struct PulleyRow {
  s16 mPulley;
  s32 mOwnerArea, mLeaderArea, mTargetArea;
  ZeVector3 mPos1;
  f32 mYaw1;
  ZeVector3 mPos2;
  f32 mYaw2;
};
const PulleyRow kPulleyRows[] = {
    {13, 2, 3, 6, {388, 700, -1672}, 0.0f, {588, 700, -1550}, 0.0f},
    {12, 4, 5, 7, {2332, 700, 397}, kPi, {2130, 700, 260}, 0.0f},
};
}  // namespace

// The pulleys pulled together, the cranks the leader calls to, and the door
// point once flags 2, 3 and 4 are set.
void stage207(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uOmSwitchPulley* pulleys[2] = {findObject<uOmSwitchPulley>(2, 0, 13), findObject<uOmSwitchPulley>(2, 0, 12)};
  uOmDoor* door = findObject<uOmDoor>(2, 0, 0);
  uOmCrank* cranks[3] = {findObject<uOmCrank>(2, 0, 10), findObject<uOmCrank>(2, 0, 11), findObject<uOmCrank>(2, 0, 20)};
  if (!pulleys[0] || !pulleys[1] || !door || !cranks[0] || !cranks[1] || !cranks[2]) return;
  for (uOmCrank* crank : cranks) crank->mbPartnerUse = 1;
  Goal g[5];
  const PulleyRow* found = nullptr;
  uOmSwitchPulley* pulley = nullptr;
  for (s32 i = 0; i < 2 && !found; ++i) {
    const PulleyRow& row = kPulleyRows[i];
    // The leader's last known point (the think's leader reference) in the row's leader area.
    if (s.list->checkPoint(u32(row.mLeaderArea), s.think->mLeaderRefPos, 0.0f)) stage.mbLatch = 1;
    if (s.ownerIn(row.mOwnerArea) && (s.leaderIn(row.mLeaderArea) || stage.mbLatch || pulleys[i]->mActionNo == 6))
      found = &row, pulley = pulleys[i];
  }
  if (found && s.free()) {
    if (pulley->mActionNo == 0) g[0].set(s.owner, found->mPos1, yaw(found->mYaw1));
    else if (pulley->mActionNo == 5) g[2].set(s.owner, found->mPos2, yaw(found->mYaw2));
    else g[1].setTargetArea(s.owner, found->mTargetArea);
    s.think->mSituation |= 0x20;
  }
  if (found && !stage.mbClaimed) stage.mbLatch = 0;
  if (s.free()) {
    cUnit* target = s.owner->mpPartnerRequestTarget.get();
    uOmCrank* crank = nullptr;
    for (uOmCrank* c : cranks)
      if (target == c) crank = c;
    if (crank && crank->isDone()) {
      if (s.request(cPlIntelNpcStage::kRequestCrank)) s.owner->pollPartnerRequest();
    } else if (crank) {
      stage.answerAtObject(g[3], crank);
    } else if (s.request(cPlIntelNpcStage::kRequestCrank)) {
      s.owner->pollPartnerRequest();
    }
  }
  if (s.free() && door->isBroken() && s.ownerIn(12) && flag(2) && flag(3) && flag(4)) {
    g[4].set(s.owner, ZeVector3(2130, 400, -2050), yaw(kPi));
    s.think->mSituation |= 0x20;
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 4, 0},
                         {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kMove, Step::kMove, 0x10000, 0},
                         {4, &g[3], Keep::kMove, Step::kMove, 8, 0},
                         {5, &g[4], Keep::kMove, Step::kMove, 4096, 0}};
  const u8 order[] = {1, 2, 3, 4, 5};
  stage.runCandidates(c, 5, order, 5);
  if (stage.mLastStep == 5) s.think->mSituation |= 0x40;
}

}  // namespace npcstage
