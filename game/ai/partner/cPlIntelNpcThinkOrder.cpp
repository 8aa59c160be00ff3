// The partner think's orders: the leader's order mode (stay, go ahead,
// follow) with the stage's forcing bits, the point a go-ahead order sends
// the partner to, whether the partner presses the action button it stands
// at, and the tests of the states that lead to its own actions (stepping
// aside, the button enemy, closing in, throwing, shooting, cover, work
// objects and items).
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/ai/partner/cPlIntelNpcOwner.h"

#include <cmath>

#include "core/object/ZeDTI.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sItem.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/flow/param/sParameter.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlIntel.h"
#include "game/pawn/weapon/uWeapon.h"
#include "game/pawn/weapon/uWpBomb.h"
#include "game/pawn/weapon/uWpKnife.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/collision/sNoxCollision.h"

namespace npcthinkorder {
// Masks for mOrderFlags. setOrderMode tests kForceAhead first and kForceStay second, so with both
// bits set a request for mode 2 turns into 1 and then into 0: staying wins.
constexpr u32 kForceAhead = 0x1, kForceStay = 0x2;
constexpr u32 kB4 = 0x10;
constexpr f32 kNoLimit = 100000.0f;
constexpr s32 kStageLockedStay = 309;
}  // namespace npcthinkorder

using namespace npcthinkorder;

// Takes 0 for stay, 1 for go ahead and 2 for follow. A mode outside that range, or a missing
// owner, leader, intel or pad, returns before anything is changed. The stage's forcing bits may
// replace the asked mode, and `forced` remembers this so that a replaced order does not end the
// hold state as a freely given one does.
void cPlIntelNpcThink::setOrderMode(s32 mode) {
  uPlayer* owner = getOwner();
  if (!owner || !mpLeader.get() || !mpPlIntel || !mpPadEx) return;
  if (mode < 0 || mode > 2) return;
  bool forced = false;
  if ((mOrderFlags & kForceAhead) && mode != 1) {
    mode = 1;
    forced = true;
  }
  // Must stay after the go-ahead test, since it has the last word on the mode. In the locked stage
  // the message goes out when the mode reaching this point is not already stay.
  if ((mOrderFlags & kForceStay) && mode != 0) {
    if (liveStageNo() == kStageLockedStay) owner->requestNpcMessage(10, 9, 60, 44, 5.0f, u32(-1), 1.0f);
    mode = 0;
    forced = true;
  }
  // Written before the busy check below, so the info word takes the new mode even when a busy
  // request makes the rest of the order change drop out.
  if (sInfoMan* info = sInfoMan::get()) info->setGameInfoWord(mode);
  // An unforced go-ahead ends the hold state at once. Stay and follow set mbHoldEndRequest
  // instead, which endThink consumes: it ends the hold when no request is in use and the partner
  // has arrived or mbStayCoolOnArrive is 1.
  if (mode == 1 && !forced) owner->endHoldState(1, 0.0f);
  if (mThinkFlags & kFlagRequestBusy) return;
  owner->mPartnerRequestState = uPlayer::kPartnerRequestIdle;
  // While this bit stands, tryStandAndShoot and tryRequestKind3 treat their state as newly entered
  // even if it was also the last one, so the action starts over under the new order.
  mFrameFlagsB |= kB4;
  mpTarget = nullptr;
  mpTargetOld = nullptr;
  resetMoveState();
  switch (mode) {
    case 0:
      startArrival(1);
      if (!forced) mbHoldEndRequest = 1;
      break;
    case 2:
      cancelArrival();
      if (!forced) mbHoldEndRequest = 1;
      break;
    default:
      prepareOrderPoint();
      break;
  }
}

// Builds the go-ahead point from a spot mOrderPointDist in front of the leader, moves it toward
// the owner if it falls too close, fits it to the stay order and the ground, and hands it to the
// owner as a request with the leader's angles.
void cPlIntelNpcThink::prepareOrderPoint() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return;
  // These flags are read by steer when the partner arrives. With the cool flag cleared and the end
  // flag set, the first frame of arrival starts mStayEndTimer but not mStayOrderTimer.
  mbStayCoolOnArrive = mbArrivePending = 0;
  mbStayEndOnArrive = 1;
  const ZeVector3 lead = posOf(leader), angles = anglesOf(leader);
  ZeVector3 ahead, point;
  cSub::transformPoint(ahead, ZeVector3(0, 0, mOrderPointDist), lead, angles);
  cSub::probeMovePoint(point, lead, ahead, false);
  // Never on top of the leader: twice its approach radius toward the owner.
  const f32 radius = 2.0f * kPlayerParam.mApproachRadius;
  // With an approach radius of 50 the point must lie more than 100 units from the leader. The huge
  // height limit makes this in effect a test in the XZ plane, so a point on a ledge above the
  // leader is moved too.
  if (cSub::isInCylinder(point, lead, radius, kNoLimit)) {
    cSub::transformPoint(ahead, ZeVector3(0, 0, radius), lead, ZeVector3(0, yawFromTo(lead, posOf(owner)), 0));
    cSub::probeMovePoint(point, lead, ahead, false);
  }
  adjustForStayOrder(point);
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 hit;
    const ZeVector3 top = point + ZeVector3(0, mSpotDrop, 0);
    // The point changes only when ground is found. Without a stage or a ground hit, the point from
    // adjustForStayOrder is used as it is.
    if (stage->checkGround(top, top, &hit, nullptr)) point = hit;
  }
  owner->setRequest(point, angles, 1, 0, mOrderMoveWeight);
}

// ---- Action buttons

namespace npcthinkbutton {
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kBeyondSteer = 10.0f;
// Main-system stop bits that hold every press.
constexpr u32 kStopPress = 0x1800000;
// Player status: held (8), held in another way (10), special situation (6).
constexpr u32 kHeld = 0x100, kStatusSix = 0x40;
constexpr u32 kLeaderBusy = 0x400000;  // status bit 22
constexpr u32 kRequestBusy = 0x20000;  // think-flag bit 17
constexpr u32 kB1 = 0x2;
constexpr s32 kActionMirrorPush = 119;
constexpr s32 kStateCover = 23;
constexpr u32 kFlagLockPress = 21;
constexpr s32 kStageLockPress = 304;
constexpr u32 kLockPressItem = 262;

// What a button kind asks, with the C bit it reads.
enum Rule : u8 {
  kBitC,           // the bit
  kAlways,         // true
  kFacingKind2,    // kind 2 with the bit; otherwise the facing check
  kFacing,         // the facing check at the owner's position
  kFacingBody,     // ... at the owner's body point
  kFacingFurther,  // ... at its further body point
  kFacingBoth,     // the bit; otherwise both points and the blocked time
  kLeftToLeader,   // the bit; otherwise unless the leader is busy or it is the leader's enemy
  kTakeItem,       // what the leader may take
  kNearObject,     // the bit, at the near object
  kHeldLeader,     // the bit, unless the held leader is down past its escape limit
  kLockPress,      // the bit, raising the lock-press game flag in its stage
  kNotCritical,    // the leader is not critical
  // Bit 29 presses outright. Bit 30 presses if the leader or the owner needs healing and the
  // leader is in the owner's reach. A critical leader refuses both.
  kHealOwnerOrLeader,
  // The mirror of the rule above: bit 30 presses outright, and bit 29 asks for a need. Here reach
  // matters only for healing the leader, so an owner who needs healing passes at any distance.
  kHealLeaderOrOwner,
  kCallFar,        // the leader is beyond the call distance
  kValue,          // the button's value reaches the minimum
  kRequestTarget,  // the bit, at the owner's request target
};
// One row of the table: an inclusive range of button kinds, the rule for them, and the index of
// the mFrameFlagsC bit that the rule reads. A rule that reads no bit carries 0 there, while for
// kind 0 the same 0 really means bit 0.
struct KindRule {
  u16 mFirst, mLast;
  Rule mRule;
  u8 mBit;
};
// Kinds missing here are never pressed.
constexpr KindRule kKindRules[] = {
    {0, 0, kBitC, 0},          {1, 1, kTakeItem, 0},        {2, 2, kFacingKind2, 12},   {8, 8, kFacing, 0},
    {10, 10, kFacing, 0},      {48, 48, kFacing, 0},        {3, 3, kBitC, 1},           {5, 5, kFacingBody, 0},
    {9, 9, kFacingBody, 0},    {6, 6, kAlways, 0},          {13, 13, kAlways, 0},       {15, 15, kAlways, 0},
    {24, 24, kAlways, 0},      {26, 26, kAlways, 0},        {28, 30, kAlways, 0},       {35, 35, kAlways, 0},
    {66, 68, kAlways, 0},      {87, 88, kAlways, 0},        {98, 98, kAlways, 0},       {112, 112, kAlways, 0},
    {120, 120, kAlways, 0},    {126, 128, kAlways, 0},      {148, 148, kAlways, 0},     {176, 176, kAlways, 0},
    {181, 183, kAlways, 0},    {192, 192, kAlways, 0},      {256, 256, kAlways, 0},     {7, 7, kFacing, 0},
    {11, 12, kLeftToLeader, 9}, {19, 20, kLeftToLeader, 9}, {73, 77, kLeftToLeader, 9}, {79, 84, kLeftToLeader, 9},
    {86, 86, kLeftToLeader, 9}, {129, 138, kLeftToLeader, 9}, {14, 14, kFacingFurther, 0}, {21, 21, kFacingBoth, 26},
    {36, 36, kNearObject, 14}, {102, 102, kNearObject, 14}, {41, 41, kBitC, 3},         {70, 70, kBitC, 3},
    {43, 43, kHeldLeader, 8},  {47, 47, kLockPress, 11},    {51, 51, kBitC, 2},         {71, 71, kBitC, 2},
    {92, 92, kBitC, 2},        {103, 103, kBitC, 2},        {54, 54, kBitC, 19},        {55, 55, kNotCritical, 0},
    {56, 56, kHealOwnerOrLeader, 0}, {58, 58, kHealLeaderOrOwner, 0}, {111, 111, kHealLeaderOrOwner, 0},
    {60, 60, kCallFar, 0},     {69, 69, kCallFar, 0},       {72, 72, kBitC, 21},        {121, 121, kBitC, 21},
    {78, 78, kBitC, 10},       {85, 85, kBitC, 10},         {97, 97, kBitC, 18},        {101, 101, kBitC, 20},
    {108, 109, kValue, 0},     {110, 110, kBitC, 23},       {119, 119, kBitC, 16},      {124, 124, kRequestTarget, 13},
    {174, 174, kBitC, 22},     {175, 175, kBitC, 24},       {191, 191, kBitC, 25},
};

// Returns the first row whose range holds the kind, so new rows must not overlap old ones. Kind 75
// falls in 73 to 77 and gets kLeftToLeader with bit 9; kind 31 has no row and gives null, which
// mayPressButton refuses unless allowsSpecialAction has accepted it before.
const KindRule* ruleOf(s32 kind) {
  for (const KindRule& r : kKindRules)
    if (kind >= s32(r.mFirst) && kind <= s32(r.mLast)) return &r;
  return nullptr;
}
// The classes of the objects a class-2 button tells apart; a class that is
// not built reads as none.
bool isOfClass(const cUnit* unit, const ZeDTI* dti) { return unit && dti && unit->isKindOf(dti); }
bool isCrank(const cUnit* unit) {
  // Looked up once, on the first call, and kept. If the class is not found then, the null stays
  // for the rest of the run and the test keeps answering false.
  static const ZeDTI* const dti = ZeDTI::findByName("uOmCrank", &uObjModel::DTI);
  return isOfClass(unit, dti);
}
bool isLaserMirror(const cUnit* unit) {
  static const ZeDTI* const dti = ZeDTI::findByName("uOmLaserMirror", &uObjModel::DTI);
  return isOfClass(unit, dti);
}
// A placed object's button bit.
bool hasButtonBit(cUnit* unit) { return npcowner::hasButtonBit(unit ? unit->castTo<uPawn>() : nullptr); }
}  // namespace npcthinkbutton

f32 cPlIntelNpcThink::getLeaderDownTime() const {
  const uPlayer* leader = mpLeader.get();
  return leader ? leader->mDownTimer : 0.0f;
}

// Tests whether the owner is turned toward the place it is steering to and is close enough to
// press there. Point `a` within the button distance or a long enough block will do; with
// withBlocked set, `a`, `b` if given, and the block must all hold.
bool cPlIntelNpcThink::passesButtonFacing(const ZeVector3& a, const ZeVector3* b, bool withBlocked) const {
  const uPlayer* owner = getOwner();
  if (!owner) return false;
  const ZeVector3 own = posOf(owner);
  ZeVector3 point = mSteerPoint;
  // Moves the steering point 10 units further along the way from the owner. With the owner at (0,
  // 0) and the point at (30, 40), d is 50 and the point becomes (36, 48). The check on d avoids
  // dividing by zero when the owner stands on the point, which then stays put.
  const f32 dx = point.x - own.x, dz = point.z - own.z, d = std::sqrt(dx * dx + dz * dz);
  if (d > 0.0001f) point = ZeVector3(point.x + dx / d * npcthinkbutton::kBeyondSteer, point.y,
                                     point.z + dz / d * npcthinkbutton::kBeyondSteer);
  if (!cSub::isYawInRange(own, point, yawOf(owner), kPlayerParam.mButtonAngle * npcthinkbutton::kDegToRad))
    return false;
  // mBlockedTime is built up in steer while the owner is on foot and pressed against a wall or a
  // unit, and drops to zero when it is not. It lets a partner press a button whose spot it cannot
  // quite get to.
  const bool blocked = mBlockedTime >= mBlockedTimeMin;
  auto at = [&](const ZeVector3& p) { return cSub::isInCylinder(p, point, mButtonDistance, kNoLimit); };
  if (withBlocked) return at(a) && (!b || at(*b)) && blocked;
  return at(a) || blocked;
}

// Decides in stages, the first clear answer winning: the stop conditions, the button's class, the
// sub-class verdict, the special actions, and last the rule table by kind. It is not a pure query:
// it can poll the partner request, clear the arrival flags or raise a game flag, so extra calls
// are not free of effect.
bool cPlIntelNpcThink::mayPressButton(uPlayer* player, const cActionButton* button) {
  using namespace npcthinkbutton;
  uPlayer* owner = getOwner();
  uPlayer* leader = mpLeader.get();
  const sPlayer* players = sPlayer::get();
  if (!leader || !player || !player->getPartnerThink() || !button || !players || !players->isPlayer(leader))
    return false;
  const cNoxMainState* main = cNoxMainState::get();
  if ((main && (main->getStopFlag(cNoxMainState::kStopMix) & kStopPress)) || (mpPadEx && mpPadEx->mbPadStop))
    return false;
  cUnit* offering = button->mOwner.get();
  const bool pending = player->mPartnerRequestKind >= 1;
  auto c = [this](u32 bit) { return (mFrameFlagsC >> bit) & 1u; };
  // By class.
  switch (button->mKindNo) {
    case 2:
      if (pending) return true;
      // A leader who is held or down to 1 life gets the crank or switch worked at once, whatever
      // the frame bits say, unless a request is busy.
      if (isCrank(offering) || (offering && offering->isKindOf(&uOmSwitch::DTI))) {
        const bool leaderNeedsHelp =
            ((leader->mStatus & kHeld) || leader->mLife == 1) && !(mThinkFlags & kRequestBusy);
        if (leaderNeedsHelp) {
          player->pollPartnerRequest();
          return true;
        }
        // The bits work the other way round from the kBitC rows: here a set bit holds the press
        // back, bit 3 for a crank and bit 2 for a switch.
        return isCrank(offering) ? !c(3) : !c(2);
      }
      if (player->mActionNo == kActionMirrorPush) return !c(18);
      if (isLaserMirror(offering) || hasButtonBit(offering)) return true;
      return owner && (owner->mStatus & kStatusSix);
    case 51:
    case 52:
      if (pending) return true;
      // These classes are normally pressed. The one refusal is for the near object while the
      // partner is in the cover state, with bit 14 set, kB1 clear, no button bit on the object and
      // the owner flagged by isStatus3Flagged.
      if (offering && offering == mpObjNear.get() && c(14) && !(mFrameFlagsB & kB1))
        if (!hasButtonBit(offering) && npcowner::isStatus3Flagged(owner)) return mState != kStateCover;
      return true;
    case 60:
      return false;
    default:
      break;
  }
  // Past the class cases, a placed object with its button bit set is refused whatever its kind.
  // Class 2 has already returned above, where the same bit can mean yes.
  if (offering && offering->isKindOf(&uObjModel::DTI) && hasButtonBit(offering)) return false;
  if (button->mMode == kSubClassVerdict) {
    // 1 accepts and -1 refuses; other values leave the decision to the tests by kind below.
    const s32 verdict = buttonVerdict(player, button);
    if (verdict == 1) {
      // With the arrival flags cleared, steer starts neither of its cool-down timers if the
      // partner arrives while taking up this button.
      mbStayCoolOnArrive = mbArrivePending = mbStayEndOnArrive = 0;
      return true;
    }
    if (verdict == -1) return false;
  }
  const s32 kind = button->mMessage;
  if (allowsSpecialAction(kind)) return true;
  const KindRule* rule = ruleOf(kind);
  if (!rule || !owner) return false;
  const ZeVector3 own = posOf(owner);
  uPawn* enemy = offering ? offering->castTo<uEnemy>() : nullptr;
  const bool bit = c(rule->mBit);
  switch (rule->mRule) {
    case kBitC:
      return bit;
    case kAlways:
      return true;
    case kFacingKind2:
      return (kind == 2 && bit) || passesButtonFacing(own);
    case kFacing:
      return passesButtonFacing(own);
    case kFacingBody:
      return passesButtonFacing(mOwnerRefPos);
    case kFacingFurther: {
      ZeVector3 further;
      owner->getJointPos(&further, 0, 0.0f);
      return passesButtonFacing(further);
    }
    case kFacingBoth:
      return bit || passesButtonFacing(own, &mOwnerRefPos, true);
    case kLeftToLeader:
      // Without the bit, the partner still presses when the leader is not busy and isLeftToLeader
      // does not claim the enemy. For an offering unit that is no enemy, a null goes into that
      // test.
      return bit || !((leader->mStatus & kLeaderBusy) || isLeftToLeader(enemy));
    case kTakeItem: {
      // An item's pick-up prompt has no owner: the item is the one its first
      // word names.
      sItem* items = sItem::get();
      cUnit* item = offering ? offering : items && button->mFirst ? items->findBySerial(u32(button->mFirst)) : nullptr;
      return mayLeaderTake(player, item);
    }
    case kNearObject:
      return bit && offering && offering == mpObjNear.get();
    case kHeldLeader:
      // Being held past the escape limit refuses even with the bit set. A leader who is not held,
      // or still within the limit, is judged by the bit alone.
      if ((leader->mStatus & kHeld) && getLeaderDownTime() > npcowner::escapeLimit(leader)) return false;
      return bit;
    case kLockPress:
      // Raising the game flag is a side effect of asking; the answer is the bit either way.
      if (bit && (mSituation & 0x800) && liveStageNo() == kStageLockPress && equipIdOf(owner) == kLockPressItem)
        if (cNoxMainState* state = cNoxMainState::get()) state->setGameFlag(kFlagLockPress);
      return bit;
    case kNotCritical:
      return !isLeaderCritical();
    case kHealOwnerOrLeader:
      if (isLeaderCritical()) return false;
      if (c(29)) return true;
      return c(30) && (needsHealing(leader) || needsHealing(owner)) && owner->isInReachOf(leader);
    case kHealLeaderOrOwner:
      if (isLeaderCritical()) return false;
      if (c(30)) return true;
      return c(29) && ((needsHealing(leader) && owner->isInReachOf(leader)) || needsHealing(owner));
    case kCallFar:
      return !cSub::isInCylinder(posOf(leader), mOwnerRefPos, mCallDistance, kNoLimit);
    case kValue:
      return button->mValue >= mButtonValueMin;
    case kRequestTarget:
      return bit && offering && offering == owner->mpPartnerRequestTarget.get();
  }
  return false;
}

// ---- Action-state tests

namespace npcthinkaction {
constexpr f32 kDegToRad = 0.017453292f;
constexpr f32 kPi = 3.14159265f;
constexpr u32 kB4 = 0x10, kB8 = 0x100, kB9 = 0x200, kB12 = 0x1000, kB13 = 0x2000;
// Bits 15, 16 and 17 of mSituation, tested together: one of them is enough to stop tryThrow and to
// send shootPoint down its forced branch. Bit 18, read separately there, is not part of the mask.
constexpr u32 kForcedAim = 0x38000;
constexpr u32 kLineKinds = 1, kLineMask = 0x3fffff00;
// The leader's body the aim line is tested against: an upright capsule.
constexpr f32 kBodyRadius = 40.0f, kBodyHeight = 180.0f;
// The throw arc: a 45-degree lob (its top a quarter of the reach above the
// line), tested in eight straight pieces; the last piece lands and is not
// tested.
constexpr s32 kArcPieces = 8;
constexpr s32 kThrowJoint = 3;

// Tests the line at the heights given, with no raise, so callers choose their own end heights.
// Without stage collision nothing counts as hit.
bool stageHit(const ZeVector3& a, const ZeVector3& b) {
  sNoxCollision* stage = sNoxCollision::get();
  return stage && stage->checkLineNearest(a, b, kLineKinds, kLineMask, 0.0f);
}
// The added height is 4 * top * t * (1 - t), which is zero at both ends and equals top at the
// middle. For a reach of 800, top is 200 and the first piece ends 87.5 above the straight line, at
// t = 1/8.
bool throwArcClear(const ZeVector3& from, const ZeVector3& to) {
  const f32 top = 0.25f * cSub::distXZ(from, to);
  auto at = [&](f32 t) {
    return ZeVector3(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t + 4.0f * top * t * (1.0f - t),
                     from.z + (to.z - from.z) * t);
  };
  // The index stops at 6, so the tested pieces run from t = 0 to t = 7/8. Testing the last one
  // would let the ground at the landing point block the throw.
  for (s32 i = 0; i + 1 < kArcPieces; ++i)
    if (stageHit(at(f32(i) / kArcPieces), at(f32(i + 1) / kArcPieces))) return false;
  return true;
}
// The enemy row's rank of a unit; -1 without a row.
s32 rankOf(const cUnit* unit) {
  if (!unit) return -1;
  const u32 word = unit->getDTI()->getId();
  // The class id is split into two keys: bits 8 to 23 and the low byte. An id of 0x123405 looks up
  // 0x1234 with 0x05.
  const sParameter::ENEMY_INFO_STRUCT* row = sParameter::findEnemyInfo((word >> 8) & 0xffff, word & 0xff);
  return row ? s32(row->mEmLevel) : -1;
}
}  // namespace npcthinkaction

// Finds where the leader's aim passes closest to the owner in the XZ plane and accepts it inside
// the body capsule's radius and height. For an aim from (0, 0) to (0, 1000) and an owner at (30,
// 400), t is 0.4 and the gap 30, inside the 40 radius. `hit` is written only on success.
bool cPlIntelNpcThink::leaderAimMeetsOwner(ZeVector3& hit) const {
  using namespace npcthinkaction;
  uPlayer* leader = mpLeader.get();
  const uPlayer* owner = getOwner();
  ZeVector3 a, b;
  if (!leader || !owner || !leader->getAimRay(a, b)) return false;
  // The nearest points of the aim segment and the owner's body axis.
  const ZeVector3 base = posOf(owner);
  const ZeVector3 d = b - a;
  const f32 len2 = d.x * d.x + d.z * d.z;
  // A straight up or down aim has no length in XZ; t then stays 0 and the start of the aim is
  // tested, which avoids a division by zero.
  f32 t = len2 > 0.0f ? ((base.x - a.x) * d.x + (base.z - a.z) * d.z) / len2 : 0.0f;
  t = std::fmax(0.0f, std::fmin(1.0f, t));
  const ZeVector3 p(a.x + d.x * t, a.y + d.y * t, a.z + d.z * t);
  const f32 dx = p.x - base.x, dz = p.z - base.z;
  if (dx * dx + dz * dz > kBodyRadius * kBodyRadius || p.y < base.y || p.y > base.y + kBodyHeight) return false;
  hit = p;
  return true;
}

// Enters state 13 for one of two reasons kept in mFrameFlagsB: kB8, the leader's aim line crosses
// the partner, or kB9, the leader walks into it. The aim is looked at only in mode 1, and not with
// a knife or a bomb in hand.
bool cPlIntelNpcThink::tryStepAside(s32 mode) {
  using namespace npcthinkaction;
  uPlayer* leader = mpLeader.get();
  const uPlayer* owner = getOwner();
  if (!leader || !owner || mbLeaderIsNpc || (mThinkFlags & 0x20000)) return false;
  const ZeVector3 from = posOf(owner), a = posOf(leader);
  ZeVector3 b = a;
  if (mode == 1 && leader->mbAim) {
    const uWeapon* held = leader->mItemManager.getWeaponUnit(cItemManager::kSelectEquip1);
    ZeVector3 hit;
    if (!(held && (held->isKindOf(&uWpKnife::DTI) || held->isKindOf(&uWpBomb::DTI))) && leaderAimMeetsOwner(hit)) {
      b = hit;
      mFrameFlagsB |= kB8;
    }
  }
  if (!(mFrameFlagsB & (kB8 | kB9))) {
    // The leader walks into the partner from in front.
    if (!mbLeaderClose) return false;
    // A leader who is off foot cannot be walking into the partner, so the closeness flag is
    // dropped and has to be set anew.
    if (!(leader->mStatus & npcowner::kStatusOnFoot)) {
      mbLeaderClose = false;
      return false;
    }
    if (!cSub::isYawInRange(a, from, yawOf(leader), 60.0f * kDegToRad)) return false;
    mFrameFlagsB |= kB9;
  }
  const bool isNew = isNewState(13);
  // One of the two bits is set by now, so this means the aim line alone, with the state already
  // running. The point chosen on entry is kept; choosing it again each frame would move the goal
  // along with the leader's aim.
  if (!((mFrameFlagsB & kB8) && isNew) && !(mFrameFlagsB & kB9)) {
    setState(13, isNew);
    return true;
  }
  const f32 lookYaw = hasLineOnTarget() ? yawFromTo(from, mTargetPos) : yawOf(owner);
  if ((mFrameFlagsB & kB8) && (mThinkFlags & 0x20000000)) {
    // Out of the aim line, to the side the partner stands on.
    const f32 y = yawFromTo(a, b);
    // The side is judged against the yaw of the aim line, not the leader's body. If the stage
    // blocks the way to the nearer side, the same distance on the other side is used.
    const bool neg = cSub::isTargetOnNegSide(b, from, y);
    ZeVector3 p;
    cSub::transformPoint(p, ZeVector3(neg ? -mLeaderCloseStay : mLeaderCloseStay, 0, 0), b, ZeVector3(0, y, 0));
    if (stageHit(from, p))
      cSub::transformPoint(p, ZeVector3(neg ? mLeaderCloseStay : -mLeaderCloseStay, 0, 0), b, ZeVector3(0, y, 0));
    // `b` lies on the aim line, possibly at chest height, so the goal is put back to the owner's
    // own height.
    p.y = from.y;
    setSecondaryPoint(p, lookYaw);
    setState(13, isNew);
    return true;
  }
  ZeVector3 p, angles;
  const bool direct = findSidePoint(p, angles, a, mLeaderCloseStay, !(mFrameFlagsB & kB8), 0);
  // With no direct side point, a running step aside keeps the goal it has. A new one takes the
  // point found but sets mbStepAsideHold, so that later calls keep to it as well.
  if (!direct || mbStepAsideHold) {
    if (!isNew) {
      setState(13, false);
      return true;
    }
    if (!direct) mbStepAsideHold = 1;
  }
  const f32 yaw = hasLineOnTarget() ? yawFromTo(from, mTargetPos) : angles.y;
  ZeVector3 probed;
  cSub::probeMovePoint(probed, a, p, false);
  adjustForStayOrder(probed);
  // Already standing close to the side point: there is nowhere to go, and other states may take
  // the turn.
  if (cSub::isInCylinder(from, probed, mLeaderCloseEnter, kNoLimit)) return false;
  setSecondaryPoint(probed, yaw);
  setState(13, isNew);
  return true;
}

bool cPlIntelNpcThink::tryButtonEnemy() {
  using namespace npcthinkaction;
  uPlayer* owner = getOwner();
  // A fresh search runs only when the fast cycle is due; in between, the previous target is
  // carried over.
  mpTarget2 = (mCycleTimerFast <= 0.0f && mCycleFast == 0) ? searchButtonEnemy(mpTarget2Old.get()) : mpTarget2Old.get();
  updateTarget2Flags();
  uPawn* enemy = mpTarget2.get();
  if (!mpLeader.get() || !enemy || !mbTarget2InGuard ||
      owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == 10 || mButtonId == 0x100 ||
      hasPendingCandidate())
    return false;
  const uEnemy* foe = enemy->castTo<uEnemy>();
  if (!foe || !foe->getPerPlayerByte(s32(owner->mPlayerNo)) || isLeftToLeader(enemy) || npcowner::isStatus3Flagged(owner))
    return false;
  if (isStayOrderHeld() && !isInStaySpotOrNear(enemy, owner, mOwnerBandBEnter)) return false;
  const bool isNew = isNewState(16) || mbTarget2Changed;
  // The path is checked on entry or when the target changes. A running approach goes on without
  // it, which spares a path query per call.
  if (isNew && !(mpPlIntel && mpPlIntel->checkPathBetween(posOf(owner), posOf(enemy)))) return false;
  setState(16, isNew);
  return true;
}

// Sends the partner close to its target in state 17. With a launcher in hand the rank and weapon
// tests are skipped; otherwise the enemy must have rank 0 to 3 and chooseWeaponSlot must offer
// nothing. An enemy without a row has rank -1 and is refused.
bool cPlIntelNpcThink::tryCloseIn() {
  using namespace npcthinkaction;
  uPlayer* owner = getOwner();
  uPawn* target = mpTarget.get();
  if (!target || npcowner::evalParentState(owner, 14) || isTargetButtonOffered() || hasPendingCandidate()) return false;
  if (!holdsLauncher()) {
    // Close in only on a weak enemy, and only without a gun to use.
    const s32 rank = rankOf(target);
    if (rank < 0 || rank > 3 || chooseWeaponSlot(6, target) != s32(kNoSlot)) return false;
  }
  if (isStayOrderHeld()) {
    if (!isInStaySpotOrNear(target, owner, mOwnerBandBEnter)) return false;
  } else if (!mbTargetNearLeader || !mbNearLeader) {
    return false;
  }
  if (!(isNewState(17) || mbTargetChanged)) {
    setState(17, false);
    return true;
  }
  mTargetHoldTimer = 0;
  if (!(mpPlIntel && mpPlIntel->checkPathBetween(posOf(owner), mTargetPos))) return false;
  setState(17, true);
  return true;
}

// Chooses where to throw from. With the line to the aim point held clear, the partner stays where
// it is and turns; otherwise it moves toward the aim point, and the answer is whether that goal
// stays near the leader.
bool cPlIntelNpcThink::throwGoal(ZeVector3& outPos, f32& outYaw) {
  const uPlayer* leader = mpLeader.get();
  if (!leader) return false;
  const ZeVector3 from = posOf(getOwner());
  const bool clear = !isLineBlocked(mOwnerRefPos, mThrowAimPos + ZeVector3(0, mHeightStay, 0));
  bool on = mbThrowLineClear != 0;
  cSub::updateDebounce(on, clear ? 1 : 0, mThrowLineTimer, mLineOnDelay, mLineOffDelay);
  mbThrowLineClear = on ? 1 : 0;
  const f32 yaw = yawFromTo(from, mThrowAimPos);
  if (on) {
    goalAt(from, yaw, true, outPos, outYaw);
    // steer reads this value: 0 asks for the fine arrive band, while 1 allows the wide one unless
    // a request in a slot other than 0 is in use.
    mMoveGoalSub = 1;
    return true;
  }
  goalNear(mThrowAimPos, mLeaderMargin, yaw, true, outPos, outYaw);
  mMoveGoalSub = 0;
  // The radius to enter is 100 less than the one to stay, so a goal at the edge does not flip the
  // answer from frame to frame. With a stay radius of 600, the goal has to come within 500 to
  // count as near again.
  cSub::updateRangeHysteresis(mbGoalPointNearLeader, outPos, posOf(leader), mFollowStayRadius,
                              mFollowStayRadius - 100.0f, mHeightStay, mHeightEnter);
  return mbGoalPointNearLeader;
}

bool cPlIntelNpcThink::tryThrow() {
  using namespace npcthinkaction;
  uPlayer* owner = getOwner();
  updateThrowTarget();
  if (!mbThrowReady || !mpLeader.get() || chooseWeaponSlot(5) == s32(kNoSlot) || npcowner::evalParentState(owner, 14) ||
      owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == 10 || (mSituation & kForcedAim))
    return false;
  // The cool-down does not stop a throw while mThrowHold is still running.
  if (mThrowCooldown > 0.0f && mThrowHold <= 0.0f) return false;
  if (!isStayOrderHeld() && !mbNearLeader) return false;
  ZeVector3 point;
  f32 yaw;
  if (!throwGoal(point, yaw)) return false;
  ZeVector3 hand;
  owner->getJointPos(&hand, kThrowJoint, 0.0f);
  if (!throwArcClear(hand, mThrowAimPos)) return false;
  const bool isNew = isNewState(18);
  if (isNew) {
    if (!(mpPlIntel && mpPlIntel->checkPathBetween(posOf(owner), mThrowAimPos))) return false;
    // The line state is reset after throwGoal has used it, so this call's goal still rests on the
    // earlier state and the new throw's own debounce begins with the next call.
    mbThrowLineClear = 0;
    mThrowLineTimer = 100000.0f;
  }
  setSecondaryPoint(point, yaw);
  setState(18, isNew);
  return true;
}

// Picks the goal and yaw for shooting. A forced aim is handled first and always gives a goal;
// after it come the release point, the special situation, the second candidate, the move closer,
// and last the leader's own position.
bool cPlIntelNpcThink::shootPoint(ZeVector3& outPos, f32& outYaw) {
  using namespace npcthinkaction;
  const uPlayer* leader = mpLeader.get();
  const uPlayer* owner = getOwner();
  if (!leader || !owner) return false;
  const ZeVector3 from = posOf(owner), lead = posOf(leader);
  auto yawTo = [&](const ZeVector3& p) { return yawFromTo(from, p); };
  auto nearTarget = [&] {
    goalNear(mTargetPos, mLeaderMargin, yawTo(mTargetPos), true, outPos, outYaw);
    mMoveGoalSub = 0;
  };
  if (mSituation & kForcedAim) {
    bool facing = mbOwnerFacesTarget != 0;
    cSub::updateAngleHysteresis(facing, yawTo(mForcedAimPos), yawOf(owner), mOwnerFacingStay * kDegToRad,
                                mOwnerFacingEnter * kDegToRad);
    mbOwnerFacesTarget = facing ? 1 : 0;
    // This bit declares the line of fire open, so further down the partner stands and aims instead
    // of moving toward the target.
    if (mSituation & 0x40000) mbLineOfFire = 1;
    if (mSituation & 0x8000) {
      goalOffset(lead, anglesOf(leader), hasPendingCandidate() ? mShootOffsetCand : mShootOffset,
                 yawTo(mForcedAimPos), true, outPos, outYaw);
      mMoveGoalSub = 1;
      // An offset that ends up within the leader's approach radius would put the partner in the
      // leader's way, so a point at follow distance is used instead.
      if (cSub::isInCylinder(lead, outPos, kPlayerParam.mApproachRadius, kNoLimit))
        goalNear(lead, mFollowDist, yawTo(mForcedAimPos), true, outPos, outYaw);
    } else if (!mbLineOfFire) {
      nearTarget();
    } else {
      goalAt(from, yawTo(mForcedAimPos), true, outPos, outYaw);
      mMoveGoalSub = 0;
    }
    return true;
  }
  if (mThinkFlags & 0x100000) {
    goalAt(mReleasePoint, yawTo(mTargetPos), true, outPos, outYaw);
  } else if (mSituation & 0x100000) {
    if (mbTargetFacesOwner && !mbTargetOwnerWithin600)
      goalAt(from, yawTo(mTargetPos), true, outPos, outYaw);
    else
      goalOffset(mTargetPos, anglesOf(mpTarget.get()), ZeVector3(0, 0, 800), yawTo(mTargetPos), true, outPos, outYaw);
  } else if (hasPendingCandidate()) {
    goalOffset(lead, ZeVector3(0, yawFromTo(lead, posOf(mpTargetCand2.get())), 0), mShootOffsetCand,
               yawFromTo(lead, mTargetPos), true, outPos, outYaw);
  } else if ((mThinkFlags & 0x2000000) && !(mbTargetInWeaponRange && mbLineOfFire)) {
    // Closer to the target, but only while the point stays by the leader.
    nearTarget();
    // The one branch that can fail: closing in is given up when the goal leaves the leader's
    // surroundings, with the same 100-unit band as in throwGoal.
    cSub::updateRangeHysteresis(mbGoalPointNearLeader, outPos, lead, mFollowStayRadius, mFollowStayRadius - 100.0f,
                                mHeightStay, mHeightEnter);
    return mbGoalPointNearLeader;
  } else {
    goalAt(lead, yawTo(mTargetPos), true, outPos, outYaw);
  }
  mMoveGoalSub = 1;
  return true;
}

bool cPlIntelNpcThink::tryShootFromPoint() {
  uPlayer* owner = getOwner();
  uPawn* target = mpTarget.get();
  if (!mpLeader.get() || chooseWeaponSlot(6, target) == s32(kNoSlot) || npcowner::evalParentState(owner, 14) ||
      holdsLauncher() || (mSituation & 0x100))
    return false;
  // A forced aim needs no target, no aim part, no loaded item and no nearness to the leader.
  // Without it, items 289 and 309 in hand must still have a bullet.
  if (!isForcedAimActive(true)) {
    if (!target || mbNoAimPart) return false;
    const cItem* held = owner->mItemManager.getSlot(cItemManager::kSelectEquip1);
    if (held && (held->Id == 289 || held->Id == 309) && !cItemManager::hasBullet(held)) return false;
    if (!isStayOrderHeld() && !mbNearLeader) return false;
  }
  ZeVector3 point;
  f32 yaw;
  if (!shootPoint(point, yaw)) return false;
  setSecondaryPoint(point, yaw);
  setState(19, isNewState(19));
  return true;
}

bool cPlIntelNpcThink::tryStandAndShoot() {
  const uPlayer* owner = getOwner();
  const bool forced = isForcedAimActive(true);
  if ((owner->mState & npcowner::kStateSeated) && chooseWeaponSlot(6, mpTarget.get()) == s32(kNoSlot)) return false;
  if (!forced && !mpTarget.get()) return false;
  // A new order or a changed target restarts the state even when it was already running, and with
  // it the burst cycle.
  const bool isNew = mStateOld != 20 || (mFrameFlagsB & npcthinkaction::kB4) || mbTargetChanged;
  if (isNew) mBurstCycleTime = 0;
  setState(20, isNew);
  return true;
}

bool cPlIntelNpcThink::tryCover() {
  using namespace npcthinkaction;
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  uPawn* object = mpObjNear.get();
  // An object that has just replaced a different one is turned down for this call, as is cover
  // during a partner request.
  if (!leader || !object || (mpObjNearOld.get() && mpObjNearOld.get() != object) || owner->mPartnerRequestKind != 0)
    return false;
  // Why the partner takes cover: 1 the leader is held (or was until the
  // idle wait ran out), 2 an item or an enemy is near the partner.
  s32 why = 0;
  const bool leaderHeld = npcowner::isStatus3Flagged(leader);
  if (!(mThinkFlags & 0x20000000) && leaderHeld) {
    why = 1;
    mIdleTime = 0;
  }
  // The leader has been let go while the partner was in cover: it stays there until mIdleTime
  // reaches mIdleWait. The branch above zeroes that time as long as the leader is held.
  if (mStateOld == 23 && !leaderHeld) {
    mFrameFlagsA |= 0x10;
    if (mIdleTime < kPlayerParam.mIdleWait) why = 1;
  }
  scanSlot1();
  if (mpItemNear.get()) why = 2;
  ZeVector3 body;
  owner->getJointPos(&body, 0, 0.0f);
  mpCoverUnit = findEnemy(0x100248, body, mKeepRange, mHeightStay, 0, 0, nullptr, owner, nullptr, nullptr, 0);
  // Reason 2 replaces reason 1, and with it the cover angle and on-the-way tests below are
  // skipped: a threat close by outweighs them.
  if (mpCoverUnit.get()) why = 2;
  if (why == 0) return false;
  const ZeVector3 at = posOf(object);
  if (why == 1) {
    ZeVector3 cover;
    if (mpTarget.get() && getCoverPoint(cover, object) &&
        !cSub::isYawInRange(cover, mTargetPos, cSub::wrapAngle(yawOf(object) + kPi), mCoverAngle * kDegToRad))
      return false;
    if (const uPawn* cand = mpTargetCand2.get(); cand && (mbCand2Reachable || isOnPathTo(posOf(cand), at)))
      return false;
    if (const uPawn* item = mpItemCand.get(); item && isOnPathTo(posOf(item), at)) return false;
  }
  if (isStayOrderHeld() ? !isInStaySpot(object) : !mbObjNearInGuard) return false;
  mFrameFlagsB |= kB12;
  // kB12 survives only for an object that accepts this player.
  if (!object->acceptsPlayer(s32(owner->mPlayerNo))) mFrameFlagsB &= ~kB12;
  updateRefPoints(owner, 3);
  if (!(isNewState(23) || mbObjNearChanged)) {
    setState(23, false);
    return true;
  }
  // These resets come before the path check, so a failed approach leaves the scan restarted and
  // the cover time at zero.
  restartScan();
  mCoverTime = 0;
  mbArriveC = 0;
  ZeVector3 point;
  queryNearPoint(at, point);
  if (!(mpPlIntel && mpPlIntel->checkPathBetween(posOf(owner), point))) return false;
  setSecondaryPoint(point, 0);
  setState(23, true);
  return true;
}

namespace npcthinkaction {
// The near point of a new approach with a path to it, for states 24 and 25.
bool approachPoint(cPlIntelNpcThink& t, const uPawn* unit) {
  t.mbArriveC = 0;
  ZeVector3 point;
  // The query's result needs no check: on failure it leaves the unit's own position in `point`,
  // and the path is then tested to that. On success the point lies 5 units above the way point.
  t.queryNearPoint(cPlIntelNpcThink::posOf(unit), point);
  if (!(t.mpPlIntel && t.mpPlIntel->checkPathBetween(cPlIntelNpcThink::posOf(t.getOwner()), point))) return false;
  t.setSecondaryPoint(point, 0);
  return true;
}
}  // namespace npcthinkaction

// Enters state 24 for the far work object unless a candidate or an item lies on the way there, the
// leader is close to it, or it is outside the guarded area or the stay spot.
bool cPlIntelNpcThink::tryWorkObject() {
  using namespace npcthinkaction;
  uPlayer* owner = getOwner();
  uPawn* object = mpObjFar.get();
  if (!mpLeader.get() || (mThinkFlags & 0x80000) || !object || !mayFetchItem(object)) return false;
  const ZeVector3 at = posOf(object);
  const uPawn* cand = mpTargetCand2.get();
  const uPawn* item = mpItemCand.get();
  if ((cand && isOnPathTo(posOf(cand), at)) || (item && isOnPathTo(posOf(item), at))) return false;
  if ((!mbLeaderIsNpc && mbObjFarNearLeader) || owner->mItemManager.getSlotNo(cItemManager::kSelectEquip1) == 10 ||
      npcowner::evalParentState(owner, 14))
    return false;
  mFrameFlagsA |= 0x4;
  if (isStayOrderHeld() ? !isInStaySpot(object) : !((mThinkFlags & 0x4000000) || mbObjFarInGuard)) return false;
  mFrameFlagsB |= kB13;
  // An object near the leader gets this far only when mbLeaderIsNpc is set, as the test above has
  // already turned away the other case. The partner then waits out mObjFarTimeMax first.
  if (!(mThinkFlags & 0x20000000) && mbObjFarNearLeader && mObjFarTime < mObjFarTimeMax) return false;
  if (!(isNewState(24) || mbObjFarChanged)) {
    setState(24, false);
    return true;
  }
  if (!approachPoint(*this, object)) {
    // Forgetting an object that cannot be reached keeps the following calls from asking for the
    // same path again until it is picked anew.
    mpObjFar = nullptr;
    return false;
  }
  setState(24, true);
  return true;
}

bool cPlIntelNpcThink::tryCollectItem() {
  using namespace npcthinkaction;
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  uPawn* item = mpItemFar.get();
  if (!leader || (mThinkFlags & 0x80000) || !item) return false;
  // Request kind 2 skips the tests of who should fetch the item and where it lies. The path on a
  // new approach is still required.
  const bool asked = owner->mPartnerRequestKind == 2;
  if (!asked) {
    const ZeVector3 at = posOf(item);
    const uPawn* cand = mpTargetCand2.get();
    const uPawn* other = mpItemCand.get();
    if (!mayFetchItem(item) || (cand && isOnPathTo(posOf(cand), at)) || (other && isOnPathTo(posOf(other), at)))
      return false;
    // An item before the leader's eyes and by the leader: the leader takes it.
    if (!mbLeaderIsNpc && mbItemFarNearLeader &&
        cSub::isYawInRange(posOf(leader), at, yawOf(leader), mLeaderItemAngle * kDegToRad))
      return false;
    mFrameFlagsA |= 0x4;
    if (isStayOrderHeld() ? !isInStaySpot(item) : !((mThinkFlags & 0x4000000) || mbItemFarInGuard)) return false;
    mFrameFlagsB |= kB13;
  }
  mFrameFlagsA |= 0x4;
  const bool isNew = isNewState(25) || mbItemFarChanged;
  if (isNew && !approachPoint(*this, item)) {
    mpItemFar = nullptr;
    return false;
  }
  setState(25, isNew);
  // The hold ends only once the state is set, so a request that fails for want of a path leaves it
  // in place.
  if (asked) {
    owner->endHoldState(1, 0.0f);
    mFrameFlagsD |= 0x1;
  }
  return true;
}

bool cPlIntelNpcThink::tryRequestKind3() {
  uPlayer* owner = getOwner();
  // The state is new when the last one was not 26 or when kB4 marks a changed order. The method
  // always succeeds, so a caller trying states in turn stops here.
  setState(26, !(mStateOld == 26 && !(mFrameFlagsB & npcthinkaction::kB4)));
  if (owner->mPartnerRequestKind == 3) owner->endHoldState(1, 0.0f);
  return true;
}
