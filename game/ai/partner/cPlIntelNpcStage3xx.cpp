// The partner's stage routines of stages 304 to 316.
#include <iterator>

#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/enemy/uEmKinds.h"
#include "game/object/uOmCoopTwist.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOma00b_LaserArea.h"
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

namespace {
// The laser corridor: per area of the owner the area it waits in while
// laser A or B (indices into the six lasers; 7 none) fires. The first row
// whose area holds the owner is used.
struct LaserRow {
  u8 mArea, mTarget, mLaserA, mLaserB;
};
constexpr u8 kNoLaser = 7;
constexpr LaserRow kLaserRows[] = {
    {34, 0, 0, 7},  {35, 1, 0, 7},  {36, 2, 0, 7},  {37, 8, 0, 7},  {38, 4, 0, 7},  {39, 5, 0, 7},  {40, 6, 0, 7},
    {41, 8, 0, 7},  {68, 7, 0, 7},  {46, 12, 1, 7}, {42, 9, 1, 7},  {43, 10, 1, 7}, {44, 13, 1, 7}, {45, 11, 1, 7},
    {47, 14, 2, 7}, {48, 18, 2, 7}, {49, 19, 2, 7}, {50, 15, 2, 7}, {51, 20, 2, 7}, {52, 21, 2, 7}, {53, 16, 2, 7},
    {54, 22, 2, 7}, {55, 17, 2, 7}, {56, 23, 3, 7}, {57, 25, 3, 7}, {58, 26, 3, 7}, {59, 27, 3, 7}, {60, 28, 3, 7},
    {61, 29, 3, 7}, {63, 30, 4, 5}, {64, 31, 4, 5}, {65, 31, 4, 5}, {66, 32, 4, 5}, {67, 33, 4, 5},
};
static_assert(std::size(kLaserRows) == 34);
constexpr s16 kLaserSets[6] = {4, 5, 2, 3, 9, 10};
}  // namespace

// The laser corridor, then the item post of area 69 and the leader's area 73.
void stage302(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uOma00b_LaserArea* lasers[6] = {};
  for (s32 i = 0; i < 6; ++i)
    if (!(lasers[i] = findObject<uOma00b_LaserArea>(3, 3, kLaserSets[i]))) return;
  auto firing = [&](u8 n) { return n < kNoLaser && n < 6 && lasers[n]->isFiring(); };
  Goal g[4];
  if (s.free())
    for (const LaserRow& row : kLaserRows) {
      if (!s.ownerIn(row.mArea)) continue;
      if (firing(row.mLaserA) || firing(row.mLaserB)) g[0].setTargetArea(s.owner, row.mTarget);
      break;
    }
  if (s.free() && s.ownerIn(69) && findUnit<uItem>(0, 0)) {
    if (!flag(18)) g[1].setTargetArea(s.owner, 70);
    else g[2].set(s.owner, ZeVector3(-4462, 1758, 11142), yaw(-2.2863815f));
  }
  if (s.free() && s.leaderIn(69)) {
    g[1].setTargetArea(s.owner, 73);
    s.think->mSituation |= 0x20;
  }
  s.free();  // candidate 4 never holds
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0},
                         {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kMove, Step::kMove, 128, 0},
                         {4, &g[3], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3, 4};
  stage.runCandidates(c, 4, order, 4);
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
