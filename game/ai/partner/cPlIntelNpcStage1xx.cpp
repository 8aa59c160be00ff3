// The partner's stage routines of stages 102 to 115.
#include "game/ai/partner/cPlIntelNpcStageRoutines.h"
#include "game/enemy/uEmKinds.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmCrank.h"
#include "game/object/uOmDoor.h"
#include "game/object/truck/uOm1303_Truck.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/sub/cSub.h"

namespace npcstage {

// Two item posts (the item of set 0 still lying there) and two areas that
// follow the leader.
void stage102(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  Goal g[4];
  const bool item = findUnit<uItem>(0, 0) != nullptr;
  if (s.free() && s.ownerIn(0) && item) g[0].set(s.owner, ZeVector3(2300, 300, -4255), yaw(-kPi / 2));
  if (stage.mRno[0] == 2 && s.owner->isGotoArrived(cPlIntelNpcStage::kStageSlot)) stage.mbLatch = 1;
  if (s.free() && s.ownerIn(11) && item && !stage.mbLatch)
    g[1].set(s.owner, ZeVector3(3235, 400, -4275), yaw(-kPi / 2));
  if (s.free() && s.leaderIn(0)) {
    g[2].setTargetArea(s.owner, 1);
    s.think->mSituation |= 0x20;
  }
  if (s.free() && s.leaderIn(11)) {
    g[3].setTargetArea(s.owner, 12);
    s.think->mSituation |= 0x20;
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 128, 0},
                         {2, &g[1], Keep::kMove, Step::kMove, 1, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0},
                         {4, &g[3], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3, 4};
  stage.runCandidates(c, 4, order, 4);
}

// The giant's arena: the switch the leader calls the partner to while the
// giant stands in area 1 (else area 0), and the ring round the giant, its
// range by flags and areas; flag 66 sends an owner in area 1 to entry 25.
void stage103(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner) return;
  s.think->mSituation &= ~0x200u;
  uOmSwitch* sw = findObject<uOmSwitch>(2, 0, 213);
  if (!s.list || !sw) return;
  uEm40* rival = findUnit<uEm40>(0, 0);
  if (!cPlIntelNpcStage::isEnemyUsable(rival)) rival = nullptr;
  const s32 p = progress();
  if (s.free() && (!rival || p < 1600 || p > 1620)) stage.claim();
  sw->mbPartnerUse = stage.mbClaimed ? 0 : 1;
  if (rival && rival->hasHeldUnit()) s.think->mSituation |= 0x200;
  Goal g[3];
  if (s.free() && s.request(cPlIntelNpcStage::kRequestCrank)) {
    if (inArea(s.list, 1, rival)) {
      stage.answerAtObject2(g[0], sw);
    } else {
      g[1].setTargetArea(s.owner, 0);
      s.think->mSituation |= 0x100;
      s.owner->endHoldState(1, 0.0f);
    }
  }
  if (s.free()) {
    if (s.ownerIn(1) && flag(66)) {
      stage.mRingTarget = 25;
      g[2].setToAreaGround(s.owner, 25);
    } else if (flag(67)) {
      stage.arenaRing(g[2], rival, 18, 32, 4);
    } else if (flag(65) && s.ownerIn(1) && inArea(s.list, 1, rival)) {
      stage.arenaRing(g[2], rival, 9, 16, 4);
    } else {
      stage.arenaRing(g[2], rival, 12, 33, 4);
    }
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 4, 0},
                         {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kMove, Step::kMoveOnce, 0, 0}};
  const u8 order[] = {3, 1, 2};
  stage.runCandidates(c, 3, order, 3);
}

// Under flag 10 an owner in area 0 acts at the truck's point.
void stage104(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list || !findObject<uOm1303_Truck>(3, 0, 0)) return;
  Goal g;
  if (s.free() && s.ownerIn(0) && flag(10)) g.setPos(s.owner, ZeVector3(3750, 170, -8050));
  const Candidate c[] = {{1, &g, Keep::kPlain, Step::kToThink, 0, 0x10000}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
  if (stage.mLastStep == 1) s.think->mSituation |= 0x40000;
}

// The leader's visit to area 5 is latched (and raises flag 65); an owner
// in area 16 that has not seen it goes to area 7, unless the leader is in
// area 16 too (area 17 then).
void stage105(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list || !findObject<uOmDoor>(2, 0, 3)) return;
  Goal g[3];
  if (s.free()) {
    if (s.leaderIn(5)) {
      stage.mbLatch = 1;
      setFlag(65);
    }
    if (s.ownerIn(16) && !stage.mbLatch) g[0].setTargetArea(s.owner, 7);
    if (s.leaderIn(16)) g[0].setTargetArea(s.owner, 17);
  }
  s.free();  // two candidates that never hold
  s.free();
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 16},
                         {2, &g[1], Keep::kArea, Step::kArea, 0, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3};
  stage.runCandidates(c, 3, order, 3);
}

// The two cranks of the shaft (heights are world z, the shaft going down
// to -18300): the partner winds crank 1 while both are up, crank 2 or the
// bottom point once one is down; it fetches item 304 for the leader and,
// carrying it, acts where the leader stands.
void stage107(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.leader || !s.list) return;
  uOmCrank* crank1 = findObject<uOmCrank>(2, 0, 1);
  uOmCrank* crank2 = findObject<uOmCrank>(2, 0, 2);
  if (!crank1 || !crank2) return;
  crank1->mbPartnerUse = 1;
  crank2->mbPartnerUse = 0;
  const ZeVector3 ownerPos = cPlIntelNpcThink::posOf(s.owner), leaderPos = cPlIntelNpcThink::posOf(s.leader);
  const f32 oz = ownerPos.z, lz = leaderPos.z;
  const bool ownCarries = holds(s.owner, 304);
  Goal g[6];  // g[n - 1] is candidate n
  uItem* item = nullptr;
  if (s.free()) {
    item = searchItem(304, sWork::kSearchFirst);
    if (item && !ownCarries && !holds(s.leader, 304) && !s.think->mpTarget.get() && oz >= -16600.0f &&
        lz >= -15700.0f && lz <= -1000.0f) {
      const ZeVector3 at = cPlIntelNpcThink::posOf(item);
      const f32 r = kPlayerParam.mStage107Radius;
      if (cSub::distXZSq(leaderPos, at) > r * r && s.think->canOwnerTake(s.owner, item)) g[0].setFacing(s.owner, at);
    }
  }
  if (s.free() && ownCarries && oz < -15700.0f && lz < -15700.0f) {
    s.think->mFrameFlagsC |= 0x80000;
    stage.claim();
  }
  if (s.free() && oz > -16650.0f && lz > -16650.0f) stage.answerAtObject(g[1], crank1);
  if (s.free() && ((oz > -16650.0f && flag(2)) || (oz <= -16650.0f && lz > -16650.0f))) {
    stage.setGoalAtObject(g[2], crank2);
    s.think->mSituation |= 0x20;
  }
  if (s.free() && lz <= -16650.0f && oz > -16650.0f && !flag(2)) {
    g[3].setTargetArea(s.owner, 1);
    s.think->mSituation |= 0x20;
  }
  if (s.free() && lz <= -16650.0f && oz > -18000.0f && flag(2)) g[4].setFacing(s.owner, ZeVector3(2550, 0, -18300));
  if (s.free() && ownCarries) {
    // The leader's aiming point for a held throw (status 4 or 8) is not kept
    // by the player yet: only the point before the leader is used.
    if (!(s.leader->mStatus & 0x1000000u) && s.think->mbNearLeader) {
      ZeVector3 at;
      cSub::transformPoint(at, ZeVector3(0, 100, 500), leaderPos, cPlIntelNpcThink::anglesOf(s.leader));
      g[5].setPos(s.owner, at);
    }
  }
  const Candidate c[] = {{1, &g[0], Keep::kMove, Step::kMove, 32, 0}, {2, &g[1], Keep::kMove, Step::kMove, 8, 0},
                         {3, &g[2], Keep::kMove, Step::kMove, 8, 0},  {4, &g[3], Keep::kArea, Step::kArea, 0, 0},
                         {5, &g[4], Keep::kMove, Step::kMove, 0, 0},  {6, &g[5], Keep::kPlain, Step::kToThink, 0, 0x8000}};
  const u8 order[] = {2, 3, 4, 5, 1, 6};
  stage.runCandidates(c, 6, order, 6);
  if (stage.mLastStep == 1 && item) s.think->mRequestItem = s32(item->mItemSerial);
  if (stage.mLastStep == 6) s.think->mSituation |= 0x40000;
}

// An area post until the leader reaches area 17, then (in its progress
// window) the arena ring round enemy 44.
void stage108(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner || !s.list) return;
  uEm44* rival = findUnit<uEm44>(0, 0);
  if (!cPlIntelNpcStage::isEnemyUsable(rival)) rival = nullptr;
  Goal g[3];
  if (s.free()) {
    if (s.leaderIn(17)) stage.mbLatch = 1;
    if (s.ownerIn(17) && !stage.mbLatch) g[0].setTargetArea(s.owner, 15);
  }
  const s32 p = progress();
  if (s.free() && (!rival || p < 3340 || p > 3358)) stage.claim();
  s.free();  // candidate 3 never holds
  if (s.free() && rival && rival->mActionNo != 33) stage.arenaRing(g[1], rival, 19, 39, 4);
  const Candidate c[] = {{1, &g[0], Keep::kArea, Step::kArea, 0, 16},
                         {2, &g[1], Keep::kMove, Step::kMoveOnce, 0, 0},
                         {3, &g[2], Keep::kArea, Step::kArea, 0, 0}};
  const u8 order[] = {1, 2, 3};
  stage.runCandidates(c, 3, order, 3);
}

namespace {
// The nearest targetable unit of the kind in the manager's first 250 live
// units, from the centre.
uNoxModel* nearestOfKind(sWork* work, u32 kind, const ZeVector3& centre) {
  if (!work) return nullptr;
  sWork::SearchParam p;
  p.mId = kind;
  p.mVariant = 0xff;
  p.mFlags = sWork::kSearchNearest | sWork::kSearchTargetable;
  p.mPos = centre;
  p.mFirst = 0;
  p.mLast = 250;
  return work->search(p);
}
// A point handed to the think with S bits 0x10000, then 0x40000.
void actAtPoint(cPlIntelNpcStage& stage, Scene& s, uPawn* unit, f32 raise) {
  Goal g;
  if (s.free() && unit) {
    ZeVector3 at;
    unit->getJointPos(&at, 0, 0.0f);
    at.y += raise;
    g.setPos(s.owner, at);
  }
  const Candidate c[] = {{1, &g, Keep::kPlain, Step::kToThink, 0, 0x10000}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
  if (stage.mLastStep == 1) s.think->mSituation |= 0x40000;
}
}  // namespace

// The nearest object of kind 0xa008: the partner acts 50 above its root.
void stage109(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner) return;
  uNoxModel* found = nearestOfKind(sObjModel::get(), 0xa008, ZeVector3(0, 0, 0));
  actAtPoint(stage, s, found ? found->castTo<uPawn>() : nullptr, 50.0f);
}

// The item of kind 376 nearest the owner: the partner acts at it.
void stage111(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner) return;
  ZeVector3 from;
  s.owner->getJointPos(&from, 0, 0.0f);
  uNoxModel* found = nearestOfKind(sItem::get(), 376, from);
  actAtPoint(stage, s, found ? found->castTo<uPawn>() : nullptr, 0.0f);
}

// The routine only counts its one candidate: the partner is never sent
// anywhere in this stage.
void stage114(cPlIntelNpcStage& stage) {
  if (!stage.getThink()) return;
  stage.countIfFree();
}

// Before progress 1175, with nothing in hand and a free slot, the partner
// goes to the item table while the leader carries something; the two table
// items (0, 6) and (0, 7) take turns as the one it asks for.
void stage115(cPlIntelNpcStage& stage) {
  Scene s(stage);
  if (!s.think || !s.owner) return;
  stage.mbLatch = stage.mbLatch ? 0 : 1;
  uItem* first = findUnit<uItem>(0, stage.mbLatch ? 6 : 7);
  uItem* item = first ? first : findUnit<uItem>(0, stage.mbLatch ? 7 : 6);
  Goal g;
  if (s.free() && progress() <= 1174 && s.leader) {
    bool leaderCarries = false;
    for (s32 slot = 0; slot < cItemManager::kRingSlotNum && !leaderCarries; ++slot)
      leaderCarries = !s.leader->mItemManager.isSlotFree(slot);
    cItemManager& own = s.owner->mItemManager;
    if (leaderCarries && own.findFreeSlotNo(0, true) != cItem::kNoSlot &&
        own.getSlotNo(cItemManager::kSelectEquip1) == u32(cItemManager::kSlotNoEquip))
      g.set(s.owner, ZeVector3(5026, 0, 1871), yaw(0));
  }
  const Candidate c[] = {{1, &g, Keep::kMove, Step::kMove, 32, 0}};
  const u8 order[] = {1};
  stage.runCandidates(c, 1, order, 1);
  if (stage.mLastStep == 1 && item) s.think->mRequestItem = s32(item->mItemSerial);
}

}  // namespace npcstage
