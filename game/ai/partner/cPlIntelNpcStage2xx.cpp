// The partner's stage routines of stages 200 to 207.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"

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

}  // namespace npcstage
