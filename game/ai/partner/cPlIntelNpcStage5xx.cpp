// The partner's stage routines of stages 500 to 511.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/enemy/uEm42.h"

namespace npcstage {

// The switch pair 3 and 2.
void stage505(cPlIntelNpcStage& stage) { switchPair(stage, 3, 2); }

// Under flag 0, while free: area 1 below the height 3000, area 2 from it.
void stage511(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uEm42* rival = findUnit<uEm42>(0, 0);
  if (s.free() && !cPlIntelNpcStage::isEnemyUsable(rival)) stage.claim();
  Goal g;
  if (s.free() && flag(0) && stage.isFreeToAct()) g.setTargetArea(s.owner, s.owner->mPos.y < 3000.0f ? 1 : 2);
  const Candidate c[] = {{1, &g, Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
}

}  // namespace npcstage
