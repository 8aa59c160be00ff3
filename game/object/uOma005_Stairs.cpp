// The colour stairs controller: its tables, the step's start and wait, and
// the pieces' events.
#include "game/object/uOma005_Stairs.h"

#include "core/object/ZePropertyList.h"
#include "game/ai/path/cAIPathFinding.h"
#include "game/ai/sAI.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sEnemy.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/script/areahit/cAreaHit.h"
#include "game/flow/script/areahit/rAreaHitShape.h"
#include "game/flow/stage/aStageBase.h"
#include "game/flow/stage/aStageScript.h"
#include "game/flow/system/sFps.h"
#include "game/object/uOmCoopSwitch.h"
#include "game/view/effect/sNoxEffect.h"
#include "resource/rMotionList.h"

// Drives a staircase of five pieces through seven steps, one action row per step with the step
// number as its argument. Entering a step sets switches, collision, path costs and piece poses
// from the tables. While the step runs, its switch is watched; once activated it boots the pieces
// that move next, and mbAdvance then leads to the following row. The pieces run their own events
// with the controller as partner: one holds the step's pose, the other plays the motion into the
// next step and reports in mPieceReady.
ZE_DTI_DEFINE(uOma005_Stairs, uObjModel, 0, uOma005_Stairs::kKindId)
ZE_DTI_DEFINE(uOma005_Stairs::cActBase, cAction, 0, 0)
ZE_DTI_DEFINE(uOma005_Stairs::cActEvBase, cEventAct, 0, 0)
ZE_DTI_DEFINE(uOma005_Stairs::cActWait, uOma005_Stairs::cActBase, 0, 0)
ZE_DTI_DEFINE(uOma005_Stairs::cActEvWait, uOma005_Stairs::cActEvBase, 0, 0)
ZE_DTI_DEFINE(uOma005_Stairs::cActEvBoot, uOma005_Stairs::cActEvBase, 0, 0)

using Stairs = uOma005_Stairs;

// ENTRY, WEST, NORTH, EAST, SOUTH.
Stairs::Piece Stairs::sPiece[kPieceNum] = {
    {40, 75, {8, 7, 8, 8, 8, 8, 8}, {0, 0, 0, 0, 0, 0, 0}, 0x01},
    {40, 77, {2, 2, 1, 9, 9, 9, 2}, {0, 0, 10, 2.85f, 0, 0, 0}, 0x26},
    {40, 78, {0, 0, 0, 1, 1, 1, 4}, {0, 0, 0, 14, 0, 0, 6.5f}, 0x24},
    {40, 79, {3, 3, 3, 5, 0, 0, 0}, {0, 0, 0, 11.5f, 7, 0, 0}, 0x0c},
    {40, 76, {1, 1, 9, 9, 9, 2, 6}, {0, 0, 10, 0, 0, 9, 4}, 0x32},
};

// Entry k is the switch that ends step k, with the collision masks that hold from step k + 1 on.
// The group packs stage and room: 79 is stage 3, room 19, and 40 is stage 2, room 0.
const Stairs::StepSwitch Stairs::kSwitch[kSwitchNum] = {
    {79, 2, {0x10a010, 0xaaa13}},  {40, 70, {0x20b4, 0x2aac55}}, {40, 71, {0x90974, 0x2ab5a5}},
    {40, 72, {0x90924, 0x2ad585}}, {40, 74, {0x90104, 0x2b5580}}, {40, 73, {0xa1004, 0x2d5408}},
};

// The order is shared with kBoxProperty and the columns of kCost, so a box moved here must move in
// both. The boxes are static and registered as properties: an edit reaches every instance.
ZeAABB Stairs::sBox[kBoxNum] = {
    {{399, -1173, 30761}, {785, -353, 32526}},      {{-1595, -2242, 27103}, {261, -1931, 27573}},
    {{-1595, -1915, 27103}, {261, -1220, 27573}},   {{-1595, -1215, 27103}, {261, -1087, 27573}},
    {{386, -2148, 25042}, {835, -1939, 26983}},     {{386, -1935, 25042}, {835, -1186, 26983}},
    {{386, -1179, 25042}, {835, -375, 26983}},      {{957, -2259, 27097}, {2722, -1930, 27554}},
    {{957, -1919, 27097}, {2722, -1268, 27544}},    {{957, -1244, 27097}, {2722, -1095, 27544}},
    {{420, -2122, 27935}, {783, -1927, 29677}},     {{369, -1911, 27935}, {783, -1235, 29677}},
    {{369, -1214, 27935}, {783, -1035, 29677}},
};

// One row per step, one column per box. Row 0 is zero throughout while the cost cache starts at 1,
// so the first write reaches all the boxes.
const u8 Stairs::kCost[kStepNum][kBoxNum] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0},
    {1, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 1}, {1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1},
    {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0},
    {0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0},
};

namespace {

// The row index equals the argument, and cActWait reads its step from that argument;
// requestAction(k + 1) relies on it.
const uPawn::ActionRow kStairsRows[Stairs::kStepNum] = {
    {&Stairs::cActWait::DTI, 0}, {&Stairs::cActWait::DTI, 1}, {&Stairs::cActWait::DTI, 2},
    {&Stairs::cActWait::DTI, 3}, {&Stairs::cActWait::DTI, 4}, {&Stairs::cActWait::DTI, 5},
    {&Stairs::cActWait::DTI, 6},
};

constexpr uWork::ResourceRow kStairsResources[3] = {
    {"pawn\\om\\oma005\\motion\\oma005", &rMotionList::DTI},
    {"pawn\\om\\oma005\\soft\\oma005", &rAreaHitShape::DTI},
    {"", &ZeObject::DTI},
};

const char* const kPieceProperty[Stairs::kPieceNum] = {"ENTRY", "WEST", "NORTH", "EAST", "SOUTH"};
const char* const kBoxProperty[Stairs::kBoxNum] = {"PINK ",    "BLUE_L",   "BLUE_M",   "BLUE_H",  "GREEN_L",
                                                   "GREEN_M",  "GREEN_HM", "ORANGE_L", "ORANGE_M", "ORANGE_H",
                                                   "VIOLET_L", "VIOLET_M", "VIOLET_H"};

// A placement group is stage x 20 + room.
uNoxModel* findPlaced(u8 group, u16 no) { return aStageScript::findObject(group / 20, group % 20, no); }

constexpr f32 kSlowMotionSpeed = 0.5f;
constexpr u32 kSlowMotion = 7;

}  // namespace

// Motion 3 gives effect 14. Motion 8 and numbers from 10 up give kNoEffect.
u32 Stairs::effectOfMotion(u32 motion) {
  static constexpr u32 kEffect[10] = {9, 13, 12, 14, 10, 11, 15, 18, kNoEffect, 20};
  return motion < 10 ? kEffect[motion] : kNoEffect;
}

// Starts the cache at a value that differs from step 0's costs, so that writeCosts(0) does not
// skip them as already written.
Stairs::uOma005_Stairs() {
  for (u8& c : mCostCache) c = 1;
}

Stairs::~uOma005_Stairs() { preDelete(); }

// Also called by the destructor, so it may run twice; nulling the zones keeps the second pass from
// removing them again. Actions are cleared first because the step action reaches the zones through
// clearZone().
void Stairs::preDelete() {
  clearActions();
  for (cAreaHit*& zone : mpZone) {
    removeZone(zone);
    zone = nullptr;
  }
}

const uWork::ResourceRow* Stairs::getResourceTable() { return kStairsResources; }
const uPawn::ActionRow* Stairs::getActionTable() { return kStairsRows; }

// The seven delays of a piece and the boxes are static data, so the properties of one controller
// change them for all.
void Stairs::registerProperties(ZePropertyList* list) {
  for (s32 p = 0; p < kPieceNum; ++p) list->addArray(this, kPieceProperty[p], ZeProperty::kF32, sPiece[p].mDelay);
  for (s32 b = 0; b < kBoxNum; ++b) list->addMember(this, kBoxProperty[b], ZeProperty::kAabb, &sBox[b]);
  uObjModel::registerProperties(list);
}

// The order matters: zones are built from the loaded shapes, and the first step needs both the
// action table and the motion list for its pieces.
void Stairs::init() {
  uObjModel::init();
  loadResources(getResourceTable(), getResourceCount());
  buildActionTable(getActionTable(), getActionCount());
  createZones();
  requestAction(0, kNetFlagLocal);
}

// Zone n belongs to piece n, as callers pass a piece number to clearZone(). A missing shape leaves
// its zone unset, and clearZone() then does nothing.
void Stairs::createZones() {
  for (s32 n = 0; n < kZoneNum; ++n)
    if (AreaHitShape* shape = getAreaShape(u32(n))) mpZone[n] = setZoneFromShape(mpZone[n], shape, 0, 0);
}

uOmCoopSwitch_S301* Stairs::findSwitch(s32 entry) const {
  if (entry < 0 || entry >= kSwitchNum) return nullptr;
  uNoxModel* unit = findPlaced(kSwitch[entry].mGroup, kSwitch[entry].mNo);
  return unit ? unit->castTo<uOmCoopSwitch_S301>() : nullptr;
}

uPawn* Stairs::findPiece(s32 piece) const {
  if (piece < 0 || piece >= kPieceNum) return nullptr;
  uNoxModel* unit = findPlaced(sPiece[piece].mGroup, sPiece[piece].mNo);
  return unit ? unit->castTo<uPawn>() : nullptr;
}

// Empties the space of a piece that is about to move or has changed its pose. The lists are walked
// from the end, so an entry removed on the way cannot shift an unvisited one out of reach.
void Stairs::clearZone(s32 n) {
  cAreaHit* zone = getZone(n);
  if (!zone) return;
  if (sEnemy* enemies = sEnemy::get())
    for (s32 i = enemies->getWorkNum(); i-- > 0;)
      if (uNoxModel* enemy = enemies->getWork(i); enemy && enemy->isAlive() && zone->isUnitInside(enemy))
        enemies->remove(enemy);
  if (sItem* items = sItem::get())
    for (s32 i = items->getWorkNum(); i-- > 0;) {
      uNoxModel* item = items->getWork(i);
      // An item with a parent is left alone, even inside the zone.
      if (item && item->isAlive() && !item->getParent() && item->castTo<uPawn>() && zone->isUnitInside(item))
        items->remove(item);
    }
}

// Writes just the boxes whose cost differs from the cache: going from step 1 to 2 touches boxes 1,
// 2, 11 and 12. Without an enabled path finder it returns with the cache untouched, so a later
// call still sees those boxes as due.
void Stairs::writeCosts(s32 step) {
  const sAI* ai = sAI::get();
  cAIPathFinding* finder = ai ? ai->findPathFinding(nullptr) : nullptr;
  if (!finder || !finder->mbEnable || step < 0 || step >= kStepNum) return;
  const ZeMatrix identity;
  for (s32 b = 0; b < kBoxNum; ++b) {
    const u8 cost = kCost[step][b];
    if (mCostCache[b] == cost) continue;
    finder->setCostInAabb(sBox[b], cost, &identity);
    mCostCache[b] = cost;
  }
}

// Bit n of a group's mask enables part n and a clear bit disables it, so the whole group is
// rewritten each time. The part counts must fit the mask's width.
void Stairs::applyCollision(s32 entry) {
  aStageBase* stage = aStageBase::getCurrent();
  if (!stage || entry < 0 || entry >= kSwitchNum) return;
  const u32 parts[2] = {kGroup0Parts, kGroup1Parts};
  for (s32 group = 0; group < 2; ++group)
    for (u32 n = 0; n < parts[group]; ++n) stage->setCollisionPartEnable(group, n, (kSwitch[entry].mMask[group] >> n) & 1u);
}

// ---- The step

uOma005_Stairs* Stairs::cActBase::getStairs() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uOma005_Stairs>() : nullptr;
}

// Builds the step from the tables and not from what the step before left behind, so a row can be
// entered directly. Step 0 has no earlier switch and leaves progress and collision as they are.
void Stairs::cActWait::start() {
  for (u8& b : mStep) b = 0;
  Stairs* s = getStairs();
  if (!s) return;
  const s32 k = mArg;
  sInfoMan* info = sInfoMan::get();
  // Step 3 sets base + 20, the same number move() wrote when it left step 2.
  if (k >= 1 && info) info->setProgressNo(kProgressBase + 10 * (k - 1), true);
  // Switches of finished steps go to row 3 and the rest to row 0: at step 2, switches 0 and 1 get
  // row 3.
  for (s32 i = 0; i < kSwitchNum; ++i)
    if (uNoxModel* unit = findPlaced(kSwitch[i].mGroup, kSwitch[i].mNo))
      if (uObjModel* sw = unit->castTo<uObjModel>()) sw->requestAction(i < k ? 3 : 0, 0, nullptr, -1, 0);
  if (k >= 1) s->applyCollision(k - 1);
  s->writeCosts(k);
  for (s32 p = 0; p < kPieceNum; ++p) {
    if (uPawn* piece = s->findPiece(p)) piece->startEventAction(&cActEvWait::DTI, s, p);
    // Clears just around pieces whose pose changed: WEST has motion 2 in steps 0 and 1, so its
    // zone is left alone at step 1 and cleared at step 2.
    if (k >= 1 && sPiece[p].mMotion[k - 1] != sPiece[p].mMotion[k]) s->clearZone(p);
  }
  s->mbReady = 0;
  s->mbAdvance = 0;
}

// The last step has no switch and stays. In the first two stages a switch that is not found
// returns early, so mbAdvance stays pending until it appears.
void Stairs::cActWait::move() {
  Stairs* s = getStairs();
  const s32 k = mArg;
  if (!s || k >= kStepNum - 1) return;
  const bool advance = s->mbAdvance != 0;
  switch (mStep[0]) {
    case 0: {
      const uOmCoopSwitch_S301* sw = s->findSwitch(k);
      if (!sw) return;
      if (sw->mbOpened) {
        s->mbReady = 1;
        mStep[0] = 1;
      }
      break;
    }
    case 1: {
      const uOmCoopSwitch_S301* sw = s->findSwitch(k);
      if (!sw) return;
      if (sw->isActivated()) mStep[0] = 2;
      break;
    }
    case 2:
      for (s32 p = 0; p < kPieceNum; ++p) {
        // Bit k marks a piece that plays a motion on leaving step k. WEST's 0x26 has bits 1, 2 and
        // 5, matching its changes 2 to 1, 1 to 9 and 9 to 2.
        if (!(sPiece[p].mBootMask >> k & 1u)) continue;
        if (uPawn* piece = s->findPiece(p)) piece->startEventAction(&cActEvBoot::DTI, s, p);
        s->clearZone(p);
      }
      mStep[0] = 3;
      break;
    default: break;
  }
  if (!advance) return;
  if (sInfoMan* info = sInfoMan::get()) info->setProgressNo(kProgressBase + 10 * k, true);
  s->requestAction(k + 1, 0, nullptr, -1, 0);
  s->mbAdvance = 0;
}

// ---- The pieces' events

uOma005_Stairs* Stairs::cActEvBase::getStairs() const {
  // The events run on the piece, so the controller is the partner here, whereas cActBase finds it
  // as the owner.
  cUnit* partner = getPartner();
  return partner ? partner->castTo<uOma005_Stairs>() : nullptr;
}

uPawn* Stairs::cActEvBase::getPiece() const {
  cUnit* owner = getOwner();
  return owner ? owner->castTo<uPawn>() : nullptr;
}

// The controller's list goes into the piece's slot 0, which is why the table's motion numbers are
// used without a slot part.
void Stairs::cActEvBase::start() {
  cEventAct::start();
  for (u8& b : mStep) b = 0;
  uPawn* piece = getPiece();
  Stairs* s = getStairs();
  if (piece && s) piece->setMotionList(s->mpMotionList[0], 0);
}

// Does not finish by itself: it runs until another action takes the piece or one of the two is
// gone.
s32 Stairs::cActEvBase::eventMove() { return getPiece() && getStairs() ? kStateRunning : kStateAborted; }

void Stairs::cActEvWait::start() {
  cActEvBase::start();
  uPawn* piece = getPiece();
  Stairs* s = getStairs();
  if (!piece || !s || mArg < 0 || mArg >= kPieceNum) return;
  // getStep() must already give the new step when cActWait::start() launches this event.
  const u32 m = sPiece[mArg].mMotion[s->getStep()];
  const rMotionList* list = s->mpMotionList[0];
  const rMotionList::Motion* motion = list ? list->getMotion(m) : nullptr;
  // Held at its last frame: where the step's pose ends.
  piece->setMotionLayer0(m, 0.0f, motion ? f32(motion->mFrameNum) : 0.0f, 0.0f, 4);
}

void Stairs::cActEvBoot::start() {
  cActEvBase::start();
  mTimer = 0.0f;
  mEffect = -1;
  if (Stairs* s = getStairs(); s && mArg >= 0 && mArg < kPieceNum) s->mPieceReady[mArg] = 0;
}

// Waits out the delay, plays the next step's motion, and raises mPieceReady at its end. It then
// keeps running, so the piece rests on the last frame.
s32 Stairs::cActEvBoot::eventMove() {
  uPawn* piece = getPiece();
  Stairs* s = getStairs();
  if (!piece || !s || mArg < 0 || mArg >= kPieceNum) return kStateAborted;
  const Piece& row = sPiece[mArg];
  switch (mStep[0]) {
    case 0: {
      const s32 next = s->getStep() + 1;
      if (next >= kStepNum) break;
      // The delay is that of the step being entered: WEST leaving step 1 waits 10 seconds, leaving
      // step 2 waits 2.85. A delay of 0 starts the motion on the first move.
      if (mTimer < row.mDelay[next]) {
        const sFps* fps = sFps::get();
        mTimer += piece->mTimeScale * (fps ? fps->mDeltaSec : 0.0f);
        break;
      }
      const u32 m = row.mMotion[next];
      const u32 effect = effectOfMotion(m);
      if (effect != kNoEffect) mEffect = uOmCoopSwitch_S301::spawnStageEffect(effect, piece);
      piece->setMotionLayer0(m, 0.0f, 0.0f, m == kSlowMotion ? kSlowMotionSpeed : 1.0f, 4);
      mStep[0] = 1;
      break;
    }
    case 1:
      if (piece->mMotion[0].mState & uModel::Motion::kStateReachedEnd) {
        s->mPieceReady[mArg] = 1;
        mStep[0] = 2;
      }
      break;
    default: break;
  }
  return kStateRunning;
}

// The effect lasts as long as the event, not the motion. An mEffect of -1 means none was spawned,
// and the reset prevents a second kill.
void Stairs::cActEvBoot::end() {
  cActEvBase::end();
  if (sNoxEffect* effects = sNoxEffect::get(); effects && mEffect >= 0) effects->killOwnerEffect(mEffect);
  mEffect = -1;
}
