// The partner's stage routines of stages 500 to 511.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/enemy/uEm42.h"
#include "game/enemy/uEm80.h"
#include "game/object/uOm0924_Container.h"
#include "game/object/uOmDoor.h"
#include "game/object/uOmGlass.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/sub/cSub.h"

namespace npcstage {

namespace {
// The main system's settings byte that silences stage 500's voice; the
// settings record does not keep it yet, so the voice always runs.
constexpr bool kStage500VoiceOff = false;

// A boss fight's frame opens: with the owner and its think, the routine's
// situation bits are cleared (even on a stage without list 2); the frame
// goes on only with the list.
bool openFrame(const Scene& s, u32 situationBits) {
  // A false return here leaves the situation bits untouched, since the think that holds them may
  // be the missing pointer.
  if (!s.think || !s.owner) return false;
  // Clearing comes before the caller raises anything, so a bit in the mask survives a frame only
  // if its condition holds again. Stage 506 passes 0x200, stage 508 passes 0x100200.
  s.think->mSituation &= ~situationBits;
  return s.list != nullptr;
}
}  // namespace

// The lift containers: the partner rides or waits by the containers the
// leader works, and, with progress 10240 to 10269, fetches item 1302,
// takes the lift of container 131 and goes to the door.
void stage500(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uOm0924_Container* c134 = findObject<uOm0924_Container>(2, 0, 134);
  uOm0924_Container* c133 = findObject<uOm0924_Container>(2, 0, 133);
  uOm0924_Container* c131 = findObject<uOm0924_Container>(2, 0, 131);
  uOm0924_Container* c130 = findObject<uOm0924_Container>(2, 0, 130);
  uOmDoor* door = findObject<uOmDoor>(2, 0, 100);
  // One missing object ends the frame before an area is bound or a candidate is run, so the code
  // below uses the five pointers unchecked.
  if (!c134 || !c133 || !c131 || !c130 || !door) return;
  const s32 p = progress();
  if (p >= 10260 && p <= 10269) s.think->mSituation |= 0x20;
  // Areas 3 and 6 are bound before they serve as targets: further down the partner is sent to 3
  // while container 134 reads state 0, and to 6 while 133 does.
  bindArea(s.list, 3, c134, 1);
  bindArea(s.list, 6, c133, 1);
  // Both ends of the range count, and the bool picks whose areas are tested: true the owner, false
  // the leader.
  auto inRange = [](const Scene& sc, bool owner, s32 lo, s32 hi) {
    for (s32 n = lo; n <= hi; ++n)
      if (owner ? sc.ownerIn(n) : sc.leaderIn(n)) return true;
    return false;
  };
  const bool o2930 = s.ownerIn(29) || s.ownerIn(30), l2930 = s.leaderIn(29) || s.leaderIn(30);
  // 15 to 17 lies inside 10 to 17, so lA implies lB. Where lB holds without lA, the leader is in
  // 10 to 14.
  const bool lA = inRange(s, false, 15, 17), oB = inRange(s, true, 10, 17), lB = inRange(s, false, 10, 17);
  const bool hold = hasNoForcedWeapon(s.think);
  cPlIntelNpcStage::Local& local = stage.mLocal;
  // The voice: mbLatch2 the voice flag candidate 1 raises, mbLatch3 the
  // voice said, mTimer its 10 s.
  if (!kStage500VoiceOff) {
    // mbLatch2 is raised further down in the routine, so the voice starts on a later call than the
    // one that asked for it. While mbLatch3 is set a new request waits until the 10 s have run
    // out.
    if (hold && local.mbLatch2 && !local.mbLatch3) {
      local.mbLatch3 = 1;
      local.mbLatch2 = 0;
      local.mTimer = 10.0f;
      s.owner->setVoiceCue(5, 3.0f);
    }
    if (local.mbLatch3 && cSub::countDown(local.mTimer)) local.mbLatch3 = 0;
  }
  Goal g[10];  // g[n - 1] is candidate n
  // A goal is set only when exactly one of the two players is in area 29 or 30. An owner there
  // alone first gets area 31 and, once inside it, the exact point; an owner left behind gets area
  // 32. With both or neither there, nothing is set.
  if (s.free() && c130->getLiftState() == 0) {
    if (o2930 && !l2930) {
      if (s.ownerIn(31))
        g[7].setPos(s.owner, ZeVector3(586, 120, 1583));
      else
        g[6].setTargetArea(s.owner, 31);
    } else if (!o2930 && l2930) {
      g[6].setTargetArea(s.owner, 32);
    }
  }
  if (s.free()) {
    // Null means no post. The two points are static, so the pointer stays valid past the branch
    // that picks it, and container 134 is tested first and wins if both cases hold.
    const ZeVector3* post = nullptr;
    static const ZeVector3 kPost134(1660, 386, 3430), kPost133(2123, 386, 3424);
    if (c134->getLiftState() == 0 && s.leaderIn(2) && (s.ownerIn(20) || s.ownerIn(22) || s.ownerIn(5)))
      post = &kPost134;
    else if (c133->getLiftState() == 0 && s.leaderIn(5) && (s.ownerIn(19) || s.ownerIn(21) || s.ownerIn(2)))
      post = &kPost133;
    // With `hold` true the post gives no goal; it only raises the latch that the voice block at
    // the top reads on a later call.
    if (post && hold)
      local.mbLatch2 = 1;
    else if (post)
      g[0].setPos(s.owner, *post);
  }
  if (s.free()) {
    if (oB && !lB) {
      if (s.leaderIn(9))
        g[1].setTargetArea(s.owner, 21);
      else if (s.leaderIn(8))
        g[1].setTargetArea(s.owner, 22);
    } else if (oB && lB && !lA) {
      // Reached with the owner in 10 to 17 and the leader in 10 to 14.
      g[1].setTargetArea(s.owner, 18);
    } else if (!oB) {
      const s32 st134 = c134->getLiftState(), st133 = c133->getLiftState();
      if (s.leaderIn(9) || s.leaderIn(11))
        g[1].setTargetArea(s.owner, st134 == 1 ? 19 : st134 == 0 ? 3 : s.ownerIn(2) ? 3 : 19);
      else if (s.leaderIn(8) || s.leaderIn(10) || s.leaderIn(12))
        g[1].setTargetArea(s.owner, st133 == 1 ? 20 : st133 == 0 ? 6 : s.ownerIn(5) ? 6 : 20);
      // This replaces the choice made just above. A leader in area 11 with container 134 at state
      // 0 first yields area 3, then ends at 20 because 11 lies in 10 to 17.
      if (lB) g[1].setTargetArea(s.owner, 20);
    }
  }
  if (!oB && lB) s.think->mSituation |= 0x20;
  // Gates the goals of candidates 3 to 6, 9 and 10. At progress 10239 or 10270, or with the owner
  // in area 25, none of them is set.
  const bool flagR = p >= 10240 && p <= 10269 && !s.ownerIn(25);
  sInfoMan* info = sInfoMan::get();
  // Without the info manager the item counts as not listed, so the partner goes on looking for it.
  const bool listed = info && info->getLiveGameInfo().mStage.hasListedNo(1302);
  uItem* item = nullptr;
  // The search is the last operand, so it runs only when the other conditions hold, and a null
  // result leaves the goal empty.
  if (s.free() && flagR && !listed && (item = searchItem(1302, sWork::kSearchFirst)))
    g[3].setFacing(s.owner, cPlIntelNpcThink::posOf(item));
  // State 0 of container 131 counts only with the owner in area 27. Once the item is listed the
  // partner goes to area 26 and then to the exact point; before that the same condition sends it
  // to area 28.
  const bool lift131 = c131->getLiftState() == 0 && s.ownerIn(27);
  if (s.free() && flagR && listed && lift131) {
    if (s.ownerIn(26))
      g[5].setPos(s.owner, ZeVector3(-142, 384, 3437));
    else
      g[4].setTargetArea(s.owner, 26);
  }
  if (s.free() && flagR && !listed && lift131) g[2].setTargetArea(s.owner, 28);
  if (s.free() && flagR && listed && door->isBroken()) g[8].set(s.owner, ZeVector3(-386, 0, 2360), yaw(kPi));
  // An unbroken door needs no listed item, unlike the broken one on the line above.
  if (s.free() && flagR && !door->isBroken()) g[9].set(s.owner, ZeVector3(-929, 1700, 4643), yaw(kPi / 2));
  // Each id is its goal's index plus one. Goals set with setPos, which have no facing, use kPlain
  // and kToThink; area goals use kArea; those with a facing use kMove. A new candidate needs its
  // goal, its row, its place in `order` and both counts changed together.
  const Candidate c[] = {{1, &g[0], Keep::kPlain, Step::kToThink, 0, 0x10000},
                         {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0},
                         {4, &g[3], Keep::kMove, Step::kMove, 128, 0},
                         {5, &g[4], Keep::kArea, Step::kArea, 0, 0},
                         {6, &g[5], Keep::kPlain, Step::kToThink, 0, 0x10000},
                         {7, &g[6], Keep::kArea, Step::kArea, 0, 0},
                         {8, &g[7], Keep::kPlain, Step::kToThink, 0, 0x10000},
                         {9, &g[8], Keep::kMove, Step::kMove, 0x200000, 0},
                         {10, &g[9], Keep::kMove, Step::kMove, 4, 0}};
  const u8 order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  stage.runCandidates(c, 10, order, 10);
}

// The switch pair 3 and 2.
void stage505(cPlIntelNpcStage& stage) { switchPair(stage, 3, 2); }

namespace {
// What stage 506 reads of a player's hand: item 309 or 529 counts as none
// while the player is in action 91 or 92.
const cItem* equipOf506(uPlayer* player) {
  // Null covers both an empty hand and the two hidden items, so callers can't tell these cases
  // apart.
  const cItem* e = handItem(player);
  if (e && (e->Id == 309 || e->Id == 529) && (player->mActionNo == 91 || player->mActionNo == 92))
    return nullptr;
  return e;
}
// Null is accepted and matches no id. An absent item is therefore neither empty nor loaded in the
// two tests below, and "not empty" must not be read as "loaded".
bool isId(const cItem* e, u32 id) { return e && e->Id == id; }
bool isEmpty309(const cItem* e) { return isId(e, 309) && !cItemManager::hasBullet(e); }
bool isLoaded309(const cItem* e) { return isId(e, 309) && cItemManager::hasBullet(e); }

// The nearest live item 529 from the owner (horizontal distance below
// 100000) among the first matches of the index search; the placed items
// (0, 1) to (0, 5) are passed over while the first glass stands.
uItem* nearest529(const ZeVector3& from, bool glass) {
  uItem* best = nullptr;
  // Squared distances are compared, which spares the root. The comparison is strict, so an item
  // exactly 100000 away is not taken and of two equally near items the first found stays.
  f32 bestSq = 100000.0f * 100000.0f;
  for (s32 k = 0; k < s32(sWork::kSearchCandidateMax); ++k) {
    uItem* item = searchItem(529, sWork::kSearchIndex, k, 0, 0x7fffffff);
    // A null result marks the end of the matches, whereas an item that is not live is only stepped
    // over, as live ones may follow.
    if (!item) break;
    if (!isItemLive(item)) continue;
    bool skipped = false;
    // `glass` sits in the loop condition, so without the glass no placed item is looked up, and
    // the loop ends at the first that matches.
    for (s16 n = 1; glass && n <= 5 && !skipped; ++n) skipped = findUnit<uItem>(0, n) == item;
    if (skipped) continue;
    const f32 dSq = cSub::distXZSq(from, cPlIntelNpcThink::posOf(item));
    if (dSq < bestSq) best = item, bestSq = dSq;
  }
  return best;
}
// The first live item 309.
uItem* first309() {
  for (s32 k = 0; k < s32(sWork::kSearchCandidateMax); ++k) {
    uItem* item = searchItem(309, sWork::kSearchIndex, k, 0, 0x7fffffff);
    // One return serves two cases: the end of the matches gives null, a live item gives itself.
    // Distance plays no part here.
    if (!item || isItemLive(item)) return item;
  }
  return nullptr;
}
}  // namespace

// The boss fight of stage 506 round enemy 81: flanks while it charges, the
// three switches, the gun of item 309 and its ammunition 529 carried
// between the two players, and the arena ring while either holds a loaded
// 309.
void stage506(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!openFrame(s, 0x200u)) return;
  uOmSwitch* sw[3] = {findObject<uOmSwitch>(2, 0, 1), findObject<uOmSwitch>(2, 0, 2),
                      findObject<uOmSwitch>(2, 0, 3)};
  for (uOmSwitch* w : sw)
    if (!w) return;
  // Done in a second loop, so that a missing switch ends the frame with none of the three changed.
  for (uOmSwitch* w : sw) w->mbPartnerUse = 1;
  const bool glass = findObject<uOmGlass>(2, 0, 5) != nullptr;
  findObject<uOmGlass>(2, 0, 6);  // looked up; only the first changes the item choice
  cPlIntelNpcThink* think = s.think;
  const f32 d = kPlayerParam.mFlank, dt = cPlIntelNpcThink::frameSec();
  const cItem* hand = handItem(s.owner);
  // An empty 309 or a 529 in hand counts like having no forced weapon. This keeps the partner out
  // of the timed charge wait below.
  const bool hold = hasNoForcedWeapon(think) || isEmpty309(hand) || isId(hand, 529);
  if (searchItem(332, sWork::kSearchFirst)) think->mSituation |= 0x200;
  const ZeVector3 ownerPos = cPlIntelNpcThink::posOf(s.owner);
  uItem* near529 = nearest529(ownerPos, glass);
  // Item 309 is searched only when no 529 was found, so candidates 4 and 6 can't both have a goal
  // in one frame.
  uItem* item309 = near529 ? nullptr : first309();
  uEm81* rival = findUnit<uEm81>(0, 0);
  // Flag 50 makes the enemy count as gone even while it is usable; the frame is then claimed and
  // the state queries below give false.
  if (!cPlIntelNpcStage::isEnemyUsable(rival) || flag(50)) rival = nullptr;
  if (s.free() && !rival) stage.claim();
  const s32 ownerNo = s.owner->mPlayerNo, leaderNo = s.leader ? s32(s.leader->mPlayerNo) : -1;
  // The null test lives in here, so the queries need no check of their own. Without a leader the
  // number passed is -1.
  auto q = [&](s32 type, s32 no) { return rival && rival->queryState(type, no); };
  const bool a1 = q(1, ownerNo), a3 = q(3, ownerNo), a4 = q(4, ownerNo), a5 = q(5, ownerNo),
             a6 = q(6, ownerNo);
  // State 6 raises the bit by itself. Otherwise it takes a partner that isn't free to act while
  // neither player is in state 1.
  if ((!stage.isFreeToAct() && !a1 && !q(1, leaderNo)) || a6) think->mSituation |= 0x200;
  // Frame flag 0x40 hides the partner's item here, which switches off the branches that need
  // `ownEq`. `hold` still goes by the real hand.
  const cItem* ownEq = (think->mFrameFlagsA & 0x40u) ? nullptr : equipOf506(s.owner);
  const cItem* leadEq = s.leader ? equipOf506(s.leader) : nullptr;
  const ZeVector3 rivalPos = rival ? cPlIntelNpcThink::posOf(rival) : ZeVector3(0, 0, 0);
  const ZeVector3 rivalAngles = rival ? cPlIntelNpcThink::anglesOf(rival) : ZeVector3(0, 0, 0);
  const bool firstFrame = stage.mCheckCount != stage.mCheckCountPrev;
  cPlIntelNpcStage::Local& local = stage.mLocal;
  // Latches: mbLatch the switches, mbStarted the switch message, mbLatch2
  // the charge message, mbLatch3 the leader-near message, mbLatch4 the
  // voice. Timers: mTimer the switch message, mTimer2 the charge, mTimer3
  // and mTimer4 the two ammunition waits, mTimer5 the voice.
  Goal g[11];  // g[n - 1] is candidate n
  if (s.free() && rival && stage.mCooldown == 0.0f && (a3 || a4) && !inArea(s.list, 18, rival)) {
    ZeVector3 at;
    // State 4 wins over state 3 and puts the partner 2d before the enemy, turned by pi to face it.
    // State 3 puts it 2d behind, facing the same way, and needs a leader and the distance test.
    if (a4) {
      g[1].set(s.owner, cSub::transformPoint(at, ZeVector3(0, 0, 2.0f * d), rivalPos, rivalAngles),
               ZeVector3(0, rivalAngles.y + kPi, 0));
    } else if (s.leader && cSub::isNearerXZBy(rivalPos, ownerPos, cPlIntelNpcThink::posOf(s.leader),
                                              think->mLeaveMarginNear)) {
      g[1].set(s.owner, cSub::transformPoint(at, ZeVector3(0, 0, -2.0f * d), rivalPos, rivalAngles),
               rivalAngles);
    }
    // Claimed even when state 3 failed the distance test and no goal was set.
    stage.claim();
  }
  if (s.free()) {
    if (s.request(cPlIntelNpcStage::kRequestCrank)) {
      for (uOmSwitch* w : sw)
        if (s.owner->mpPartnerRequestTarget.get() == w && !w->isOn()) {
          stage.mbLatch = 1;
          stage.answerAtObject2(g[2], w);
        }
    }
    // The latch outlives the call: the partner goes on to the nearest switch still off until all
    // three are on. On the frame of the call this also sets the goal again, for the nearest switch
    // even if another one was called.
    if (stage.mbLatch) {
      uOmSwitch* nearest = nullptr;
      f32 bestSq = 0.0f;
      for (uOmSwitch* w : sw) {
        const f32 dSq = cSub::distXZSq(ownerPos, w->mPos);
        // The first switch that is off is taken whatever its distance, so the starting 0 in
        // `bestSq` is never compared.
        if (!w->isOn() && (!nearest || dSq < bestSq)) nearest = w, bestSq = dSq;
      }
      if (nearest)
        stage.setGoalAtObject2(g[2], nearest);
      else
        stage.mbLatch = 0;
    }
    if (!local.mbStarted) {
      // The time adds up only under flag 67 and is kept when the flag drops. The message also
      // waits for an active switch goal and is then said once.
      if (flag(67)) cSub::countUpTo(local.mTimer, 4.0f);
      if (g[2].mbActive && local.mTimer >= 4.0f) {
        s.owner->requestNpcMessage(12, 6, 60, 45, 5.0f, 255, 1.0f);
        local.mbStarted = 1;
      }
    }
  }
  // Stays false on every frame that misses the wait below, including those where the block is not
  // entered, so that the reset after it works.
  bool chargeHeld = false;
  if (s.free() && rival) {
    const ZeVector3 weak = jointOf(rival, 2);
    // Without a line of fire the partner heads for the enemy's position instead of its joint. Item
    // 309 is left out because it has its own branch without a wait.
    if (ownEq && !isId(ownEq, 309) && a5 && !think->mbLineOfFire) {
      think->mSituation |= 0x200;
      g[10].setFacing(s.owner, rivalPos);
    }
    if (!stage.mbClaimed && ownEq && !isId(ownEq, 309) && a5 && think->mbLineOfFire && !hold &&
        think->mbArrived) {
      chargeHeld = true;
      think->mSituation |= 0x200;
      // The wait in numbers: at 30 frames a second the message comes after about 60 frames and the
      // goal after about 120. Until then the frame is claimed with no goal for candidate 11.
      local.mTimer2 += dt;
      if (local.mTimer2 >= 2.0f && !local.mbLatch2) {
        s.owner->requestNpcMessage(12, 6, 67, 52, 5.0f, 255, 1.0f);
        local.mbLatch2 = 1;
      }
      if (local.mTimer2 >= 4.0f) {
        // Takes back the bit raised a few lines up, and also one raised earlier in the frame for
        // item 332 or state 6.
        think->mSituation &= ~0x200u;
        g[10].setPos(s.owner, weak);
      }
      stage.claim();
    }
    if (!stage.mbClaimed && isId(ownEq, 309) && a5) {
      g[10].setPos(s.owner, weak);
      if (firstFrame) s.owner->requestNpcMessage(12, 6, 64, 49, 5.0f, 255, 1.0f);
      stage.claim();
    }
  }
  // One frame without the wait starts it over, so the 4 s must be unbroken, and the message may be
  // said again.
  if (!chargeHeld) local.mTimer2 = 0.0f, local.mbLatch2 = 0;
  // Candidate 4: the nearest ammunition fetched once its wait has run 5 s
  // (the wait starts again whenever `waiting` fails); true on the frame
  // its message is said.
  auto fetch529 = [&](bool waiting, f32& timer, s32 msg0, s32 msg1) {
    // The timer comes by reference, so each of the two callers keeps its own wait while both fill
    // the same goal g[3].
    if (!waiting || !near529) {
      timer = 0.0f;
      return false;
    }
    timer += dt;
    // The timer isn't reset on success, so the goal is set on each later call too, as long as
    // `waiting` holds and an item is found.
    if (timer < 5.0f) return false;
    g[3].setFacing(s.owner, cPlIntelNpcThink::posOf(near529));
    if (firstFrame) s.owner->requestNpcMessage(12, 6, msg0, msg1, 5.0f, 255, 1.0f);
    return firstFrame;
  };
  // The partner fetches for a leader whose 309 is empty. If the frame is not free the helper isn't
  // called, and its timer stands still rather than going back to 0. Saying the fetch message
  // rearms the leader-near message for the next delivery.
  if (s.free() && fetch529(ownEq && isEmpty309(leadEq) && !isId(ownEq, 529), local.mTimer3, 57, 42))
    local.mbLatch3 = 0;
  // The partner now carries the ammunition: the frame is claimed without a goal, and the message
  // is said once when the leader is near.
  if (s.free() && ownEq && isEmpty309(leadEq) && isId(ownEq, 529)) {
    stage.claim();
    if (think->mbLeaderNear && !local.mbLatch3) {
      s.owner->requestNpcMessage(12, 6, 58, 43, 5.0f, 255, 1.0f);
      local.mbLatch3 = 1;
    }
  }
  if (s.free() && ownEq && leadEq && !isId(leadEq, 309) && isId(ownEq, 529)) {
    think->mFrameFlagsC |= 0x80000;
    stage.claim();
  }
  // `item309` is set only when no 529 was found, so a 529 found by the search keeps the partner
  // from fetching the gun.
  if (s.free() && ownEq && leadEq && !isId(ownEq, 309) && isId(leadEq, 529) && item309) {
    g[5].setFacing(s.owner, cPlIntelNpcThink::posOf(item309));
    if (firstFrame) s.owner->requestNpcMessage(12, 6, 69, 54, 5.0f, 255, 1.0f);
  }
  if (s.free()) fetch529(isEmpty309(ownEq) && leadEq && !isId(leadEq, 529), local.mTimer4, 79, 77);
  // The leader holds the ammunition for the partner's empty gun, so the partner goes to the leader
  // rather than to an item.
  if (s.free() && isEmpty309(ownEq) && isId(leadEq, 529)) {
    g[8].setFacing(s.owner, s.leader ? cPlIntelNpcThink::posOf(s.leader) : ownerPos);
    if (firstFrame) s.owner->requestNpcMessage(12, 6, 62, 47, 5.0f, 255, 1.0f);
  }
  // The height limit is inclusive: -650 passes, -649 does not. State 1 on the partner blocks the
  // shot position.
  if (s.free() && rival && isLoaded309(ownEq) && ownerPos.y <= -650.0f && !a1 && think->mbLineOfFire)
    g[9].setPos(s.owner, jointOf(rival, 2));
  s.free();  // candidate 7 never holds
  if (s.free()) {
    if (isLoaded309(ownEq) || isLoaded309(leadEq)) stage.arenaRing(g[0], rival, 0, 17, 4);
    if (isLoaded309(leadEq)) {
      if (firstFrame) local.mbLatch4 = 0;
      // Runs on the owner's time scale, so at scale 0.5 the 20 s take 40. If the leader is in
      // state 1 when they are over, the message waits without losing the time; afterwards mbLatch4
      // holds it back until a first frame clears it.
      if (!local.mbLatch4) local.mTimer5 += dt * s.owner->mTimeScale;
      if (local.mTimer5 >= 20.0f && !q(1, leaderNo)) {
        s.owner->requestNpcMessage(12, 6, 68, 53, 5.0f, 255, 1.0f);
        local.mbLatch4 = 1;
        local.mTimer5 = 0.0f;
      }
    }
  }
  s.free();  // candidate 8 never holds
  // Id 5 is not used: g[4] stays empty, and the table has ten rows for eleven goals. Both counts
  // below are the number of rows, not the highest id.
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMoveOnce, 0, 0},
                         {2, &g[1], Keep::kMove, Step::kMove, 0x200, 0},
                         {3, &g[2], Keep::kMove, Step::kMove, 4, 0},
                         {4, &g[3], Keep::kMove, Step::kMove, 0x20, 0},
                         {6, &g[5], Keep::kMove, Step::kMove, 0x20, 0},
                         {7, &g[6], Keep::kMove, Step::kMove, 0x80000, 0},
                         {8, &g[7], Keep::kMove, Step::kMove, 0, 0},
                         {9, &g[8], Keep::kMove, Step::kMove, 0x40000, 0},
                         {10, &g[9], Keep::kPlain, Step::kToThink, 0, 0x10000},
                         {11, &g[10], Keep::kPlain, Step::kToThink, 0, 0x10000}};
  const u8 order[] = {1, 2, 3, 4, 6, 7, 8, 9, 10, 11};
  stage.runCandidates(c, 10, order, 10);
  // mLastStep is compared with the candidate's id, not its row: 4 belongs to g[3] and 6 to g[5].
  // The serial is that of the item found in this same frame.
  if (stage.mLastStep == 4 && near529) think->mRequestItem = s32(near529->mItemSerial);
  if (stage.mLastStep == 6 && item309) think->mRequestItem = s32(item309->mItemSerial);
}

namespace {
// The boss fight's phase by progress; flag 6 holds phase 2 until progress
// reaches 11634.
s32 phaseOf508(s32 p) {
  // Later lines override earlier ones. 11625 gives 0, 11626 to 11629 give 1, and 11630 gives 2.
  // Flag 6 lifts 11620 to 2 as well, but 11634 still gives 3 and 11635 gives 4.
  s32 phase = p < 11626 ? 0 : p <= 11629 ? 1 : 2;
  if (flag(6)) phase = 2;
  if (p == 11634) phase = 3;
  if (p >= 11635) phase = 4;
  return phase;
}
}  // namespace

// The boss fight of stage 508: per phase an area or a flank point of the
// boss, the side by the partner's character kind.
void stage508(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!openFrame(s, 0x100200u)) return;
  uEm82* rival = nullptr;
  for (u8 g = 0; g < 3 && !rival; ++g)
    if (uEm82* e = findUnit<uEm82>(g, 0); cPlIntelNpcStage::isEnemyUsable(e)) rival = e;
  if (s.free() && !rival) stage.claim();
  const s32 p = progress();
  const s32 phase = phaseOf508(p);
  cPlIntelNpcStage::Local& local = stage.mLocal;
  // The zone matters only in phase 2, where 0 leads to area 5, 1 to area 6 and 3 to area 2.
  s32 zone = 3;
  if (rival) {
    // The tests run in rising priority, so an enemy inside both area 8 and area 10 ends at zone 3.
    if (inArea(s.list, 8, rival)) zone = 0;
    if (inArea(s.list, 9, rival)) zone = 1;
    if (inArea(s.list, 10, rival) || inArea(s.list, 11, rival)) zone = 3;
    if (p >= 11631 || flag(6)) zone = 3;
  }
  // One visit to area 6 starts a clock that runs on after the partner has left. Zone 1 sends it to
  // area 6; 10 s after it got there the zone is forced to 3 and the goal becomes area 2.
  if (s.ownerIn(6)) local.mbLatch3 = 1;
  if (local.mbLatch3) {
    local.mTimer2 += cPlIntelNpcThink::frameSec();
    if (local.mTimer2 >= 10.0f) zone = 3;
  }
  if (p >= 11625 && p <= 11633) s.think->mSituation |= 0x20;
  if (rival && (rival->mBossState & (1u << 19))) s.think->mSituation |= 0x100;
  // Only bits 8 to 23 of the class id count: 0x12000034 gives true, 0x00000100 gives false.
  const bool kind0 = ((s.owner->getDTI()->getId() >> 8) & 0xffffu) == 0;
  const f32 d = kPlayerParam.mFlank;
  Goal g[7];
  if (s.free() && phase == 0) g[0].setTargetArea(s.owner, 4);
  if (s.free() && phase == 1) {
    // Opening of phase 1: 0x200 is raised until flag 3 has been set for 5 s in total, and the
    // message is said once. The area goal below doesn't wait for this.
    if (!local.mbStarted) {
      s.think->mSituation |= 0x200;
      if (flag(3)) local.mTimer += cPlIntelNpcThink::frameSec();
      if (!local.mbLatch2) {
        s.owner->requestNpcMessage(12, 8, 55, 60, 5.0f, 255, 1.0f);
        local.mbLatch2 = 1;
      }
      if (local.mTimer >= 5.0f) local.mbStarted = 1;
    }
    g[1].setTargetArea(s.owner, kind0 ? 1 : 0);
  }
  if (s.free() && phase == 2) {
    // The order decides: flag 4 sends kind 0 to area 1 even under flag 64, which otherwise sends
    // either kind to area 3. The zone is used only for the other kind with flag 64 clear.
    if (kind0 && flag(4)) g[2].setTargetArea(s.owner, 1);
    else if (flag(64)) g[2].setTargetArea(s.owner, 3);
    else if (kind0) g[3].set(s.owner, ZeVector3(4995, -298, -748), yaw(1.8675f));
    else g[2].setTargetArea(s.owner, zone == 0 ? 5 : zone == 1 ? 6 : 2);
  }
  if (s.free() && phase == 3) g[4].setTargetArea(s.owner, 1);
  if (s.free() && phase == 4 && rival) {
    const ZeVector3 at = cPlIntelNpcThink::posOf(rival), angles = cPlIntelNpcThink::anglesOf(rival);
    ZeVector3 point;
    // Kind 0 goes behind the boss, but not when its life is in danger or exactly 1. The other kind
    // goes before the boss and turns to face it, with no check of its life.
    if (kind0 && (rival->mBossState & (1u << 12)) && !s.owner->isLifeDanger() && s.owner->mLife != 1) {
      g[5].set(s.owner, cSub::transformPoint(point, ZeVector3(0, 0, -2.0f * d), at, angles), angles);
    } else if (!kind0 && (rival->mBossState & (1u << 18))) {
      g[5].set(s.owner, cSub::transformPoint(point, ZeVector3(0, 0, 2.0f * d), at, angles),
               ZeVector3(0, angles.y + kPi, 0));
    } else {
      // No flank point this frame. The bit is in the mask openFrame clears, so it drops again once
      // a flank opens.
      s.think->mSituation |= 0x100000;
    }
  }
  s.free();  // candidate 7 never holds
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 0}, {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0}, {4, &g[3], Keep::kMove, Step::kMove, 0, 0},
                         {5, &g[4], Keep::kArea, Step::kArea, 0, 0}, {6, &g[5], Keep::kMove, Step::kMove, 0, 0},
                         {7, &g[6], Keep::kMove, Step::kMove, 0, 0}};
  const u8 order[] = {1, 2, 3, 4, 5, 6, 7};
  stage.runCandidates(c, 7, order, 7);
  // Candidate 5 is the area goal of phase 3; flag 65 is set from here and not cleared in this
  // routine.
  if (stage.mLastStep == 5 && s.owner->getRefState(uCharacter::kNewestRecord) != 0) setFlag(65);
}

// Under flag 0, while free: area 1 below the height 3000, area 2 from it.
void stage511(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uEm42* rival = findUnit<uEm42>(0, 0);
  if (s.free() && !cPlIntelNpcStage::isEnemyUsable(rival)) stage.claim();
  Goal g;
  // Being free to act is asked for on top of the free frame. A height of exactly 3000 gives area
  // 2.
  if (s.free() && flag(0) && stage.isFreeToAct()) g.setTargetArea(s.owner, s.owner->mPos.y < 3000.0f ? 1 : 2);
  const Candidate c[] = {{1, &g, Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1};
  // Runs even when no goal was set, with the candidate then left empty.
  stage.runCandidates(c, 1, order, 1);
}

}  // namespace npcstage
