// The partner's stage routines of stages 200 to 207.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmFollow.h"
#include "game/object/uOmSwitch.h"

namespace npcstage {

// Two item posts, each with the item's number as the think's requested
// item while it runs, and an area that follows the leader.
void stage200(cPlIntelNpcStage& stage) {
  Scene s(stage);
  // All three are needed before any area test, and leaving here skips runCandidates, so a
  // hand-over already in progress is neither kept nor stepped on such a frame.
  if (!s.think || !s.owner || !s.list) return;
  Goal g[3];
  uItem* item2 = findUnit<uItem>(0, 2);
  uItem* item5 = findUnit<uItem>(0, 5);
  // free() stands first in each condition, so it runs for every candidate even when the later
  // tests fail. Setters claim the frame and a routine picks at most one goal a frame, so the order
  // of these blocks is their priority: an item post comes before following the leader.
  if (s.free() && s.ownerIn(0) && item2) g[0].set(s.owner, ZeVector3(18240, 523, -85530), yaw(-kPi));
  if (s.free() && s.ownerIn(1) && item5) g[1].set(s.owner, ZeVector3(17580, 523, -85390), yaw(-2.6179938f));
  if (s.free() && (s.leaderIn(1) || s.leaderIn(0))) {
    g[2].setTargetArea(s.owner, 12);
    // Written as soon as the goal is built, whether or not candidate 3's step succeeds later in
    // the frame.
    s.think->mSituation |= 0x20;
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 0x20000a0, 0},
                         {2, &g[1], Keep::kMove, Step::kMove, 0x20000a0, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3};
  stage.runCandidates(c, 3, order, 3);
  // The serial is written only on a frame where the matching step reported success. The null test
  // covers both no matching step and an item that is gone while its candidate is still named.
  const uItem* wanted = stage.mLastStep == 1 ? item2 : stage.mLastStep == 2 ? item5 : nullptr;
  if (wanted) s.think->mRequestItem = s32(wanted->mItemSerial);
}

// The crank and the broken door: on the first frame at progress 4425 the
// partner calls itself to the crank; then the door's points, the crank's
// areas while the leader winds it, and the crank itself.
void stage201(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uOmCrank* crank = findObject<uOmCrank>(2, 0, 607);
  uOmDoor* door = findObject<uOmDoor>(2, 0, 660);
  // Object 601 only has to exist; its pointer is not kept. Because this return comes before the
  // start latch, the first frame below means the first one on which all three objects are found.
  if (!crank || !findObject<uOmFollow>(2, 0, 601) || !door) return;
  crank->mbPartnerUse = 1;
  if (!stage.mLocal.mbStarted) {
    // Latched before progress is tested: if that first frame has any progress other than 4425, the
    // self-call is not made later either, until init zeroes the local state.
    stage.mLocal.mbStarted = 1;
    if (progress() == 4425) {
      s.owner->queuePartnerRequest(cPlIntelNpcStage::kRequestCrank, crank);
      s.owner->requestNpcMessage(9, 1, 56, 41, 5.0f, 255, 1.0f);
    }
  }
  const bool broken = door->isBroken(), engaged = stage.isEngagedByOther(crank), leaderIn0 = s.leaderIn(0);
  Goal g[6];  // candidates 1 to 6
  // Flag 64 separates this goal from the next, so candidates 3 and 4 are never built together. The
  // array index is the candidate number minus one, whatever the order of the blocks.
  if (s.free() && flag(64) && s.ownerIn(1)) {
    g[2].set(s.owner, ZeVector3(4552, -245, 2353), ZeVector3(0, 0, 0));
    s.think->mSituation |= 0x20;
  }
  if (s.free() && !flag(64) && s.ownerIn(1) && broken) {
    g[3].setFacing(s.owner, ZeVector3(5264, -200, 2672));
    s.think->mSituation |= 0x20;
  }
  // Candidates 1 and 2 share target area 3. The first needs flag 66 clear; the second ignores that
  // flag but needs the owner in area 0, and adds situation bits.
  if (s.free() && broken && engaged && !flag(66)) g[0].setTargetArea(s.owner, 3);
  if (s.free() && broken && engaged && s.ownerIn(0)) {
    g[1].setTargetArea(s.owner, 3);
    s.think->mSituation |= 0x20;
  }
  // Three reasons lead to area 2, tried in turn: the leader in area 1, a crank already partly
  // wound, or a pending call. Only the first raises 0x20, and only the call ends the owner's hold
  // state.
  if (s.free() && broken && !leaderIn0) {
    if (s.leaderIn(1)) {
      g[5].setTargetArea(s.owner, 2);
      s.think->mSituation |= 0x20;
    } else if (crank->getProgressPercent() > 0.0f) {
      g[5].setTargetArea(s.owner, 2);
    } else if (s.request(cPlIntelNpcStage::kRequestCrank)) {
      g[5].setTargetArea(s.owner, 2);
      s.owner->endHoldState(1, 0.0f);
    }
  }
  if (s.free() && broken) {
    // With flag 68 set and the leader in area 0 the partner goes to the crank uncalled; in every
    // other case it needs a pending request 5.
    if (flag(68) && leaderIn0) stage.setGoalAtObject(g[4], crank);
    else stage.answerAtObject(g[4], crank);
  }
  // Candidate 5 carries bit 3 in both cases and gains the top bit while the leader is outside area
  // 0.
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0},
                         {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kMove, Step::kMove, 4, 0},
                         {4, &g[3], Keep::kMove, Step::kMove, 4096, 0},
                         {5, &g[4], Keep::kMove, Step::kMove, leaderIn0 ? 8u : 0x80000008u, 0},
                         {6, &g[5], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3, 4, 5, 6};
  stage.runCandidates(c, 6, order, 6);
  if (stage.mLastStep == 2 || stage.mLastStep == 4) s.think->mSituation |= 0x40;
  // The latch limits the message to one time, while 0x20 is raised on every frame this step
  // succeeds.
  if (stage.mLastStep == 5 && leaderIn0) {
    if (!stage.mbLatch) {
      s.owner->requestNpcMessage(9, 1, 63, 48, 5.0f, 255, 1.0f);
      stage.mbLatch = 1;
    }
    s.think->mSituation |= 0x20;
  }
}

// Flags 10 without 5 and the players split over areas 14-16 raise S 0x20;
// then the door's three points, the crank's areas and the crank.
void stage202(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner) return;
  auto inSplit = [&](cUnit* u) { return inArea(s.list, 14, u) || inArea(s.list, 15, u) || inArea(s.list, 16, u); };
  // True when exactly one player is inside the group: owner in 15 and leader outside counts, owner
  // in 14 and leader in 16 does not. It runs before the door and crank are checked, so the bit
  // does not depend on them.
  if (flag(10) && !flag(5) && inSplit(s.owner) != inSplit(s.leader)) s.think->mSituation |= 0x20;
  uOmDoor* door = findObject<uOmDoor>(2, 0, 24);
  uOmCrank* crank = findObject<uOmCrank>(2, 0, 10);
  if (!s.list || !door || !crank) return;
  crank->mbPartnerUse = 1;
  const bool broken = door->isBroken(), engaged = stage.isEngagedByOther(crank);
  Goal g[4];  // candidates 1 to 4
  if (s.free() && broken) {
    // Area 9 is tested first and wins where areas overlap; its 0x60 is 0x20 plus 0x40. The last
    // case, with the crank engaged by the other player, raises no bit.
    if (s.ownerIn(9)) {
      g[1].set(s.owner, ZeVector3(-6200, 420, 2700), yaw(kPi / 2));
      s.think->mSituation |= 0x60;
    } else if (s.ownerIn(0) || s.ownerIn(8) || s.ownerIn(13)) {
      g[1].set(s.owner, ZeVector3(-6350, 420, 2700), yaw(kPi / 2));
      s.think->mSituation |= 0x20;
    } else if (engaged && (flag(21) || s.ownerIn(5))) {
      g[1].set(s.owner, ZeVector3(-6945, 100, 3103), yaw(kPi));
    }
  }
  if (s.free() && engaged && broken) g[0].setTargetArea(s.owner, 7);
  // In area 13 a pending crank call blocks this goal, which leaves the frame open for the crank
  // block below to answer it.
  if (s.free() && broken &&
      (s.leaderIn(0) || s.leaderIn(8) || s.leaderIn(12) || (s.leaderIn(13) && !s.request(cPlIntelNpcStage::kRequestCrank)))) {
    g[3].setTargetArea(s.owner, 6);
    s.think->mSituation |= 0x20;
  }
  if (s.free() && broken) stage.answerAtObject(g[2], crank);
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0},
                         {2, &g[1], Keep::kMove, Step::kMove, 4096, 0},
                         {3, &g[2], Keep::kMove, Step::kMove, 8, 0},
                         {4, &g[3], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3, 4};
  stage.runCandidates(c, 4, order, 4);
}

// Two switches: the leader's call to one sends the partner to its area
// (a message the first time); otherwise the one the leader left free.
void stage204(cPlIntelNpcStage& stage) {
  Scene s(stage);
  uOmSwitch* a = findObject<uOmSwitch>(2, 0, 565);
  uOmSwitch* b = findObject<uOmSwitch>(2, 0, 566);
  if (!s.think || !s.owner || !a || !b) return;
  a->mbPartnerUse = b->mbPartnerUse = 1;
  // Clearing the flag makes this a one-shot: 0x100 is raised once for each time the flag is set.
  if (flag(64)) {
    s.think->mSituation |= 0x100;
    clearFlag(64);
  }
  Goal g[2];
  // Tried before the leader's call, so a switch left free by the other player takes precedence. It
  // sets nothing when neither switch is taken.
  if (s.free() && !a->isOn()) stage.takeFreeOfPair(g[1], a, b);
  if (s.free() && !a->isOn() && s.request(cPlIntelNpcStage::kRequestCrank)) {
    // Any target other than switch a, even none, leads to area 1.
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
// Rows are paired with the pulleys array in stage207 by index, so both must keep the same order:
// 13 first, then 12. Yaws are in radians.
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
  // Stops at the first matching row. The latch is shared by both rows and lets a row match after
  // the leader has left its area.
  for (s32 i = 0; i < 2 && !found; ++i) {
    const PulleyRow& row = kPulleyRows[i];
    // The leader's last known point (the think's leader reference) in the row's leader area.
    if (s.list->checkPoint(u32(row.mLeaderArea), s.think->mLeaderRefPos, 0.0f)) stage.mbLatch = 1;
    if (s.ownerIn(row.mOwnerArea) && (s.leaderIn(row.mLeaderArea) || stage.mbLatch || pulleys[i]->mActionNo == 6))
      found = &row, pulley = pulleys[i];
  }
  if (found && s.free()) {
    // Action 0 leads to the first point, 5 to the second, anything else to the waiting area. For
    // pulley 13 in action 6, the partner is sent to area 6.
    if (pulley->mActionNo == 0) g[0].set(s.owner, found->mPos1, yaw(found->mYaw1));
    else if (pulley->mActionNo == 5) g[2].set(s.owner, found->mPos2, yaw(found->mYaw2));
    else g[1].setTargetArea(s.owner, found->mTargetArea);
    s.think->mSituation |= 0x20;
  }
  // Setters claim the frame, so a goal built just above preserves the latch; it is dropped when a
  // row matched but nothing claimed the frame.
  if (found && !stage.mbClaimed) stage.mbLatch = 0;
  if (s.free()) {
    cUnit* target = s.owner->mpPartnerRequestTarget.get();
    uOmCrank* crank = nullptr;
    for (uOmCrank* c : cranks)
      if (target == c) crank = c;
    // A call to a finished crank, or to none of these three, builds no goal; the owner only polls
    // the request.
    if (crank && crank->isDone()) {
      if (s.request(cPlIntelNpcStage::kRequestCrank)) s.owner->pollPartnerRequest();
    } else if (crank) {
      stage.answerAtObject(g[3], crank);
    } else if (s.request(cPlIntelNpcStage::kRequestCrank)) {
      s.owner->pollPartnerRequest();
    }
  }
  // Last in priority: it is reached only when no pulley or crank goal has taken the frame.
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
