// The partner's stage routines of stages 300 to 316.
#include <cmath>
#include <iterator>

#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/enemy/uEm80.h"
#include "game/enemy/uEmKinds.h"
#include "game/flow/area/aGame.h"
#include "game/object/uOm090d_Floor.h"
#include "game/object/uOmCoopBox.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/object/uOmCoopTwist.h"
#include "game/object/uOmSwitch.h"
#include "game/object/uOma00b_LaserArea.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/sub/cSub.h"

namespace npcstage {

// The six two-lever switches: a call to one that is not finished sends the
// partner to its area; without a call, while the leader holds a lever, the
// partner goes to the last switch asking for a second player.
void stage301(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  // In the call's matching order: 73, 74, 72, 71, 70, then (3, 19, 2).
  uOmCoopSwitch_S301* sw[6] = {
      findObject<uOmCoopSwitch_S301>(2, 0, 73), findObject<uOmCoopSwitch_S301>(2, 0, 74),
      findObject<uOmCoopSwitch_S301>(2, 0, 72), findObject<uOmCoopSwitch_S301>(2, 0, 71),
      findObject<uOmCoopSwitch_S301>(2, 0, 70), findObject<uOmCoopSwitch_S301>(3, 19, 2),
  };
  for (uOmCoopSwitch_S301* w : sw)
    if (!w) return;
  for (uOmCoopSwitch_S301* w : sw) w->mbPartnerUse = 1;
  enum { k73, k74, k72, k71, k70, k3192 };
  Goal g[2];
  const bool call = s.request(cPlIntelNpcStage::kRequestCrank);
  if (s.free() && call) {
    cUnit* target = s.owner->mpPartnerRequestTarget.get();
    s32 match = -1;
    for (s32 i = 0; i < 6 && match < 0; ++i)
      if (target == sw[i]) match = i;
    if (match >= 0 && sw[match]->mActionNo != uOmCoopSwitch_S301::kActFinish) {
      const bool state = sw[match]->getOmFlag();
      const s32 area = match == k70 ? (state ? 5 : 4) : match == k74 ? (state ? 7 : 6) : 4;
      g[0].setTargetArea(s.owner, area);
      s.owner->endHoldState(1, 0.0f);
    } else {
      s.owner->pollPartnerRequest();
    }
  }
  if (s.free() && !call && s.leader && (s.leader->mStatus & uOmCoopSwitch_S301::kStatusAtLever)) {
    const bool late = progress() > 6252;
    uOmCoopSwitch_S301* const asking[6] = {sw[k3192], sw[k70], sw[k71], sw[k72], late ? sw[k74] : nullptr, sw[k73]};
    uOmCoopSwitch_S301* chosen = nullptr;
    for (uOmCoopSwitch_S301* w : asking)
      if (w && w->isPartnerNeeded()) chosen = w;
    if (chosen) g[1].setFacing(s.owner, chosen->getPartnerTarget());
  }
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0}, {2, &g[1], Keep::kMove, Step::kMove, 0x8000, 0}};
  const u8 order[] = {1, 2};
  stage.runCandidates(c, 2, order, 2);
}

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
  auto firing = [&](u8 n) { return n < kNoLaser && n < 6 && lasers[n]->isSweeping(); };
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

// The switch pair 56 and 55 while 56 is off; then, under flag 64 with the
// partner in area 3 and the leader away, switch 54 once a pushed crate
// (kind 2315 or 56320) stands in area 4.
void stage307(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uOmSwitch* a = findObject<uOmSwitch>(2, 0, 56);
  uOmSwitch* b = findObject<uOmSwitch>(2, 0, 55);
  uOmSwitch* c = findObject<uOmSwitch>(2, 0, 54);
  if (!a || !b || !c) return;
  if (uEnemy* e = findUnit<uEnemy>(0, 9); cPlIntelNpcStage::isEnemyUsable(e)) e->mPawnState |= 1u << 2;
  Goal g[2];
  if (s.free() && !a->isOn()) stage.takeFreeOfPair(g[0], a, b);
  if (s.free() && s.ownerIn(3) && !s.leaderIn(3) && flag(64)) {
    bool crate = false;
    if (const sObjModel* objects = sObjModel::get())
      for (const auto& ref : objects->getWorkList()) {
        uNoxModel* unit = ref.get();
        const u32 kind = aGame::getClassKindNo(unit);
        if ((kind == 2315 || kind == 56320) && inArea(s.list, 4, unit)) {
          crate = true;
          break;
        }
      }
    if (crate) stage.setGoalAtObject2(g[1], c);
  }
  if (s.ownerIn(0) || s.ownerIn(1) || s.ownerIn(2)) s.think->mSituation |= 0x104;
  const Candidate cands[] = {{1, &g[0], Keep::kMove, Step::kMove, 4, 0}, {2, &g[1], Keep::kMove, Step::kMove, 4, 0}};
  const u8 order[] = {1, 2};
  stage.runCandidates(cands, 2, order, 2);
}

// The switch room: the partner keeps to the heights and areas around the
// switch and the box, and answers a call to the switch under flag 10.
void stage311(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uOmSwitch* sw = findObject<uOmSwitch>(2, 0, 2);
  uOmCoopBox* box = findObject<uOmCoopBox>(2, 0, 4);
  if (!sw || !box) return;
  sw->mbPartnerUse = flag(10) ? 1 : 0;
  box->mbPartnerUse = 0;
  bindArea(s.list, 1, sw, 2);
  clearFlag(64);
  clearFlag(65);
  if (s.ownerIn(4)) setFlag(65);
  if (s.leaderIn(4)) setFlag(64);
  if (s.free() && flag(0) && flag(1)) stage.claim();
  const f32 ownerY = Scene::heightOf(s.owner), leaderY = Scene::heightOf(s.leader);
  const bool call = s.request(cPlIntelNpcStage::kRequestCrank);
  Goal g[8];  // g[n - 1] is candidate n
  if (s.free() && flag(1)) g[3].setTargetArea(s.owner, 2);
  if (s.free() && s.ownerIn(5) && !flag(1)) g[2].set(s.owner, ZeVector3(850, 0, 5349), yaw(0));
  if (s.free() && ownerY > 500.0f) g[1].set(s.owner, ZeVector3(660, 0, 5200), yaw(0));
  if (s.free() && s.leaderIn(5) && !flag(1)) g[7].setTargetArea(s.owner, 6);
  if (s.free() && leaderY > 300.0f) g[6].setTargetArea(s.owner, 3);
  if (s.free() && call && flag(10) && (s.leaderIn(4) || (leaderY < 300.0f && sw->getSwitchState() == 0))) {
    g[5].set(s.owner, ZeVector3(-1230, 0, 6156), yaw(-kPi / 2));
    s.owner->endHoldState(1, 0.0f);
  }
  if (s.free() && call && !s.leaderIn(1) && leaderY < 300.0f) {
    g[4].setTargetArea(s.owner, 0);
    s.owner->endHoldState(1, 0.0f);
  }
  if (s.free() && !call && ((ownerY < 300.0f && sw->isOn()) || (s.ownerIn(4) && sw->getSwitchState() != 0)))
    g[0].setTargetArea(s.owner, 1);
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0}, {2, &g[1], Keep::kMove, Step::kMove, 0, 0},
                         {3, &g[2], Keep::kMove, Step::kMove, 0x200000, 0}, {4, &g[3], Keep::kArea, Step::kArea, 0, 0},
                         {5, &g[4], Keep::kArea, Step::kArea, 0, 0}, {6, &g[5], Keep::kMove, Step::kMove, 4, 0},
                         {7, &g[6], Keep::kArea, Step::kArea, 0, 0}, {8, &g[7], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3, 4, 5, 6, 7, 8};
  stage.runCandidates(c, 8, order, 8);
  if (stage.mLastStep == 2) s.think->mFrameFlagsC |= 2;
  if (stage.mLastStep == 1 && s.targetAreaReached()) s.owner->requestNpcMessage(10, 11, 55, 40, 5.0f, 255, 1.0f);
  const u8 n = stage.mRno[0];
  if (n == 2 || n == 3 || n == 7 || n == 8 || (n == 1 && !sw->isOn()) || ((n == 5 || n == 6) && s.leaderIn(1)))
    s.think->mSituation |= 0x20;
}

// The floor lift between the two switches: the partner rides the floor
// (areas 2 and 3), takes the switch the leader left or waits in area 1 or 0.
void stage314(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uOmSwitch* q = findObject<uOmSwitch>(2, 0, 50);
  uOmSwitch* r = findObject<uOmSwitch>(2, 0, 49);
  uOm090d_Floor* floor = findObject<uOm090d_Floor>(2, 0, 32);
  if (!q || !r || !floor) return;
  r->mbPartnerUse = flag(0) ? 1 : 0;
  bindArea(s.list, 2, floor, 0);
  bindArea(s.list, 3, floor, 0);
  clearFlag(67);
  clearFlag(68);
  const bool o3 = s.ownerIn(3), l3 = s.leaderIn(3);
  if (o3) setFlag(68);
  if (l3) setFlag(67);
  const bool o67 = s.ownerIn(6) || s.ownerIn(7), l67 = s.leaderIn(6) || s.leaderIn(7);
  const bool o4 = s.ownerIn(4), l4 = s.leaderIn(4);
  const bool f64 = flag(64), f65 = flag(65);
  cPlIntelNpcStage::Local& local = stage.mLocal;
  local.mTimer = flag(66) ? local.mTimer + cPlIntelNpcThink::frameSec() : 0.0f;
  const bool t1 = local.mTimer >= 1.0f;
  const bool x = f64 ? (!f65 && l4) : (f65 ? l3 : t1);
  const bool call = s.request(cPlIntelNpcStage::kRequestCrank);
  if (s.free() && o67 && l67) {
    stage.claim();
    if (call) s.owner->pollPartnerRequest();
  }
  Goal g[5];  // g[n - 1] is candidate n
  if (s.free() && (!call || l67) && !f64 && (f65 ? o3 || o4 : o3)) g[4].setTargetArea(s.owner, 2);
  if (s.free() && (f64 || !f65 || !o3) && !l67 && !o4) {
    if (stage.isSwitchTakenByOther(q)) g[2].setTargetArea(s.owner, 1);
    else if (x) g[0].set(s.owner, ZeVector3(-4182, 900, -16278), yaw(kPi));
    else g[2].setTargetArea(s.owner, 1);
  }
  if (s.free() && !o67 && !(l4 && !call)) {
    if (!stage.isSwitchTakenByOther(r) && x) {
      g[1].set(s.owner, ZeVector3(-3307, 900, -18526), yaw(0));
      s.owner->endHoldState(1, 0.0f);
    } else {
      g[3].setTargetArea(s.owner, 0);
      if (!(s.think->mThinkFlags & (1u << 17))) s.owner->endHoldState(1, 0.0f);
    }
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 4, 0}, {2, &g[1], Keep::kMove, Step::kMove, 4, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0}, {4, &g[3], Keep::kArea, Step::kArea, 0, 0},
                         {5, &g[4], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 5, 3, 4};
  stage.runCandidates(c, 5, order, 5);
  if (stage.mLastStep == 5 && s.targetAreaReached()) s.owner->requestNpcMessage(10, 14, 56, 41, 5.0f, 255, 1.0f);
  const u8 n = stage.mRno[0];
  if (n == 1 || n == 3 || (n == 5 && (!l4 || (o3 && !f64 && !f65))) || ((n == 2 || n == 4) && (l3 || !l4)))
    s.think->mSituation |= 0x20;
}

namespace {
// Stage 309's route: from a route area, the area either enemy stands in
// leads to the next one. The rows of one route area are tried in order and
// a later match wins.
struct RouteRow {
  u8 mFrom, mIn, mTo;
};
constexpr RouteRow kRoute309[] = {
    {25, 30, 26}, {25, 36, 20}, {26, 31, 27}, {26, 37, 25}, {27, 32, 21}, {27, 38, 28}, {27, 39, 21},
    {21, 33, 28}, {21, 40, 27}, {28, 34, 29}, {28, 42, 27}, {28, 41, 29}, {29, 35, 20},
};
}  // namespace

// The boss fight of stage 309 round enemy 84 (or 83) and its support
// enemy: per phase by progress the flanks of the boss, the point under
// its charge, the arena ring and a route through the arena areas.
void stage309(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  cPlIntelNpcThink* think = s.think;
  uEm84* em84 = findUnit<uEm84>(1, 0);
  if (!cPlIntelNpcStage::isEnemyUsable(em84)) em84 = nullptr;
  uEm83* em83 = em84 ? nullptr : findUnit<uEm83>(0, 0);
  if (!cPlIntelNpcStage::isEnemyUsable(em83)) em83 = nullptr;
  uEm80* boss = em84 ? static_cast<uEm80*>(em84) : em83;
  uEm80* support = nullptr;
  for (s16 n = 0; n < 3 && !support; ++n)
    if (uEm80* e = findUnit<uEm80>(2, n); cPlIntelNpcStage::isEnemyUsable(e)) support = e;
  const s32 p = progress();
  const s32 phase = p > 9549 ? 2 : p >= 9526 ? 1 : 0;
  if (phase == 2) {
    think->mSituation |= 0x100;
    think->mFrameFlagsB |= 1u << 2;
    sInfoMan* info = sInfoMan::get();
    if (info && info->getLiveGameInfo().mProgress.mPlayerWord != 0) think->resetMoveState();
  }
  if (s.free() && (p < 9520 || p > 9579)) stage.claim();
  const bool hold = hasNoForcedWeapon(think);
  const ZeVector3 ownerPos = cPlIntelNpcThink::posOf(s.owner);
  const ZeVector3 bossPos = boss ? cPlIntelNpcThink::posOf(boss) : ZeVector3(0, 0, 0);
  const ZeVector3 bossAngles = boss ? cPlIntelNpcThink::anglesOf(boss) : ZeVector3(0, 0, 0);
  if (phase < 2 && boss && support &&
      cSub::isYawInRange(ownerPos, bossPos, cSub::yawTo(ownerPos, cPlIntelNpcThink::posOf(support)),
                         0.17453292f))
    think->mSituation |= 0x100;
  if (support) support->mbSupportByte = phase == 0 ? 1 : 0;
  cPlIntelNpcStage::Local& local = stage.mLocal;
  // mTimer the charge wait, mbStarted the first frame, mbLatch2 the route
  // latch, mbLatch3 the latch of the point under the charge.
  local.mTimer =
      local.mTimer > cPlIntelNpcThink::frameSec() ? local.mTimer - cPlIntelNpcThink::frameSec() : 0.0f;
  if (!local.mbStarted) {
    local.mbStarted = 1;
    local.mRouteArea = 25;
  }
  const ZeVector3 leaderPos = s.leader ? cPlIntelNpcThink::posOf(s.leader) : ZeVector3(0, 0, 0);
  Goal g[9];  // g[n - 1] is candidate n
  if (s.free() && phase == 1 && !local.mbLatch2) {
    s32& route = local.mRouteArea;
    const bool high = s.leader && leaderPos.y >= 200.0f;
    if (route == 25 && (s.leaderIn(30) || high))
      route = 26;
    else if (route == 26 && (s.leaderIn(31) || (high && leaderPos.x <= 1000.0f)))
      route = 27;
    else if (route == 27 && (s.leaderIn(32) || (high && leaderPos.x <= -500.0f)))
      route = 21;
    if (route == 21 && s.targetAreaReached()) {
      local.mbLatch2 = 1;
      s.owner->requestNpcMessage(10, 9, 67, 52, 5.0f, 255, 1.0f);
    }
    g[5].setTargetArea(s.owner, route);
  }
  if (s.free() && phase == 2 && boss && aGame::getClassKindNo(s.owner) == 0 && local.mTimer == 0.0f) {
    local.mTimer = 5.0f;
    think->mFrameFlagsC |= 0x1000000;
    stage.claim();
  }
  if (s.free() && phase == 2 && boss && em84 && em84->mAttackCount > 0 && (em84->mStateFlag & 4u) &&
      boss->mHoldFlags == 0 && !hold && stage.mCooldown == 0.0f) {
    const ZeVector3 w = jointOf(boss, 160);
    const bool faced = cSub::isYawInRange(w, ownerPos, bossAngles.y, 0.5235988f);
    if ((faced && !cSub::isInCylinder(ownerPos, w, 150.0f, 100000.0f)) ||
        (local.mbLatch3 && !cSub::isInCylinder(ownerPos, w, 100.0f, 100000.0f))) {
      g[8].setPos(s.owner, w);
      local.mbLatch3 = 1;
      think->mSituation &= ~0x100u;
    } else {
      ZeVector3 at;
      g[7].set(s.owner, cSub::transformPoint(at, ZeVector3(0, 0, 500), bossPos, bossAngles),
               ZeVector3(0, bossAngles.y + kPi, 0));
      local.mbLatch3 = 0;
    }
  }
  if (s.free() && s.leader && (s.leader->mStatus & 0x40u)) stage.claim();
  if (s.free() && boss) {
    const u32 engagedBits = boss == em84 ? 0x600u : 0x300u;
    if ((boss->mStateFlag & engagedBits) && boss->mpLinkedUnit.get() == s.owner)
      stage.arenaRing(g[3], boss, 0, 16, 6, phase == 2);
  }
  const f32 d = kPlayerParam.mFlank;
  // A flank point of the enemy: behind it facing as it does, or before it
  // facing it.
  auto flank = [&](Goal& goal, uEm80* e, bool behind) {
    const ZeVector3 at = cPlIntelNpcThink::posOf(e), angles = cPlIntelNpcThink::anglesOf(e);
    ZeVector3 point;
    if (behind)
      goal.set(s.owner, cSub::transformPoint(point, ZeVector3(0, 0, -2.0f * d), at, angles), angles);
    else
      goal.set(s.owner, cSub::transformPoint(point, ZeVector3(0, 0, 2.0f * d), at, angles),
               ZeVector3(0, angles.y + kPi, 0));
  };
  if (s.free() && boss && stage.mCooldown == 0.0f) {
    if (phase == 2 && em84) {
      if (em84->mActionNo == 64) {
        think->mSituation |= 0x800000;
      } else {
        const bool pointed = think->mpPointTarget.get() == boss && think->mbTargetOwnerWithin600;
        const f32 h = ownerPos.y - cPlIntelNpcThink::posOf(em84).y;
        const bool free84 = boss->mHoldFlags == 0 && pointed && std::fabs(h) <= 180.0f;
        const bool charging = (em84->mStateFlag & 4u) && (em84->mAttackCount < 1 || hold) && pointed;
        if (charging) think->mFrameFlagsC |= 0x800000;
        if (free84 || charging)
          flank(g[0], boss,
                !(em84->mStateFlag & 4u) && s.leader &&
                    cSub::isYawInRange(bossPos, leaderPos, bossAngles.y, kPi / 2));
      }
    } else if (phase == 1) {
      if (boss->mHoldFlags == 0) flank(g[0], boss, (boss->mStateFlag & 1u) != 0);
    } else if (phase == 0) {
      if (boss->mStateFlag & 2u) flank(g[0], boss, true);
    }
  }
  const s32 ownerNo = s.owner->mPlayerNo;
  if (s.free() && support && stage.mCooldown == 0.0f) {
    const bool front = support->queryState(3, ownerNo);
    if (front || support->queryState(2, ownerNo) || support->queryState(4, ownerNo))
      flank(g[1], support, !front);
  }
  if (s.free() && phase == 0 && p < 9526 && support) stage.arenaRing(g[4], support, 0, 16, 6);
  if (s.free() && phase == 1 && local.mbLatch2) {
    s32& route = local.mRouteArea;
    const bool heading = s.owner->isRefUsed(uCharacter::kNewestRecord) && !s.targetAreaReached();
    if (!heading) {
      const s32 from = route;
      for (const RouteRow& row : kRoute309)
        if (row.mFrom == from && (inArea(s.list, row.mIn, support) || inArea(s.list, row.mIn, boss)))
          route = row.mTo;
      if (from == 20 && inArea(s.list, 20, support)) route = 25;
    }
    g[5].setTargetArea(s.owner, route);
  }
  s.free();  // candidate 7 never holds
  const Candidate c[] = {
      {1, &g[0], Keep::kMove, Step::kMove, 0, 0},     {2, &g[1], Keep::kMove, Step::kMove, 0, 0},
      {4, &g[3], Keep::kMove, Step::kMoveOnce, 0, 0}, {5, &g[4], Keep::kMove, Step::kMoveOnce, 0, 0},
      {6, &g[5], Keep::kArea, Step::kArea, 0, 0},     {7, &g[6], Keep::kArea, Step::kArea, 0, 0},
      {8, &g[7], Keep::kMove, Step::kMove, 0, 0},     {9, &g[8], Keep::kPlain, Step::kToThink, 0, 0x10000}};
  const u8 order[] = {1, 2, 4, 5, 6, 7, 8, 9};
  stage.runCandidates(c, 8, order, 8);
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
