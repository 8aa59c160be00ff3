// The partner's stage routines of stages 304 to 316.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/enemy/uEmKinds.h"
#include "game/object/uOmCoopTwist.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/item/cItemManager.h"

namespace npcstage {

namespace {
// The owner's hand item: its id and count (0 and 0 for none).
const cItem* handItem(uPlayer* player) {
  return player ? player->mItemManager.getSlot(cItemManager::kSelectEquip1) : nullptr;
}
bool holds(uPlayer* player, u32 id) {
  const cItem* item = handItem(player);
  return item && item->Id == id;
}
}  // namespace

// The twist asks for a second player while the leader holds it (status
// bit 0x40): the partner goes to its partner position.
void stage300(cPlIntelNpcStage& stage) {
  Scene s(stage);
  uOmCoopTwist* twist = findObject<uOmCoopTwist>(2, 0, 7);
  if (!s.think || !s.owner || !twist) return;
  Goal g;
  if (s.free() && s.leader && (s.leader->mStatus & 0x40u) && twist->isPartnerNeeded())
    g.setFacing(s.owner, twist->getPartnerTarget());
  const Candidate c[] = {{1, &g, Keep::kMove, Step::kMove, 0, 0}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
}

// The arena ring round enemy 43; while flags 13 is set and 21 clear the
// partner only asks the think for request 262.
void stage304(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uEm43* rival = findUnit<uEm43>(0, 0);
  if (!cPlIntelNpcStage::isEnemyUsable(rival)) rival = nullptr;
  if (s.free() && !rival) stage.claim();
  if (s.free() && flag(13) && !flag(21)) {
    stage.claim();
    s.think->mSituation |= 0x800;
    s.think->mRequestItemOverride = 262;
  }
  Goal g;
  if (s.free()) stage.arenaRing(g, rival, 0, 11, 4);
  const Candidate c[] = {{1, &g, Keep::kMove, Step::kMoveOnce, 0, 0}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
}

// An empty item 289 in hand under flag 14 sends the partner to the supply
// point (with a message on the first frame); otherwise the arena ring.
void stage308(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uEnemy* rival = findUnit<uEnemy>(0, 0);
  if (!cPlIntelNpcStage::isEnemyUsable(rival)) rival = nullptr;
  if (s.free() && !rival) stage.claim();
  Goal g[2];
  const cItem* hand = handItem(s.owner);
  if (s.free() && hand && hand->Id == 289 && hand->Num <= 0 && flag(14)) {
    g[0].set(s.owner, ZeVector3(-9351, 0, -18112), yaw(kPi / 2));
    if (stage.mCheckCount != stage.mCheckCountPrev) s.owner->requestNpcMessage(10, 8, 64, 49, 5.0f, 255, 1.0f);
  }
  if (s.free() && holds(s.owner, 289)) stage.claim();
  if (s.free()) {
    const bool both36 = s.ownerIn(36) && inArea(s.list, 36, rival);
    const bool rival35 = inArea(s.list, 35, rival);
    if (!both36 && rival35) stage.arenaRing(g[1], rival, 0, 20, 4);
    else stage.arenaRing(g[1], rival, 13, 34, 4);
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 0x100000, 0},
                         {2, &g[1], Keep::kMove, Step::kMoveOnce, 0, 0}};
  const u8 order[] = {1, 2};
  stage.runCandidates(c, 2, order, 2);
}

// The switch pair of the two one-seat switches, while A is off.
void switchPair(cPlIntelNpcStage& stage, s16 noA, s16 noB) {
  Scene s(stage);
  uOmSwitch* a = findObject<uOmSwitch>(2, 0, noA);
  uOmSwitch* b = findObject<uOmSwitch>(2, 0, noB);
  if (!s.think || !s.owner || !a || !b) return;
  Goal g;
  if (s.free() && !a->isOn()) stage.takeFreeOfPair(g, a, b);
  const Candidate c[] = {{1, &g, Keep::kMove, Step::kMove, 4, 0}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
}

// Flag 64 before flag 69 raises S bits 0x1040; then the switch pair 4 and 5.
void stage315(cPlIntelNpcStage& stage) {
  cPlIntelNpcThink* think = stage.getThink();
  if (think && flag(64) && !flag(69) && findObject<uOmSwitch>(2, 0, 4) && findObject<uOmSwitch>(2, 0, 5))
    think->mSituation |= 0x1040;
  switchPair(stage, 4, 5);
}

// No goal: an owner in area 0 or 1 before flag 30 raises S bit 0x400000.
void stage316(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  if (!flag(30) && (s.ownerIn(0) || s.ownerIn(1))) s.think->mSituation |= 0x400000;
}

}  // namespace npcstage
