// The partner think's orders: the leader's order mode (stay, go ahead,
// follow) with the stage's forcing bits, the point a go-ahead order sends
// the partner to, and whether the partner presses the action button it
// stands at.
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/ai/partner/cPlIntelNpcOwner.h"

#include <cmath>

#include "core/object/ZeDTI.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/flow/system/cNoxMainState.h"
#include "game/object/uObjModel.h"
#include "game/object/uOmSwitch.h"
#include "game/pawn/enemy/uEnemy.h"
#include "game/pawn/player/cPadEx.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/work/cActionButton.h"
#include "game/view/collision/sNoxCollision.h"

namespace npcthinkorder {
constexpr u32 kForceAhead = 0x1, kForceStay = 0x2;
constexpr u32 kB4 = 0x10;
constexpr f32 kNoLimit = 100000.0f;
constexpr s32 kStageLockedStay = 309;
}  // namespace npcthinkorder

using namespace npcthinkorder;

void cPlIntelNpcThink::setOrderMode(s32 mode) {
  uPlayer* owner = getOwner();
  if (!owner || !mpLeader.get() || !mpPlIntel || !mpPadEx) return;
  if (mode < 0 || mode > 2) return;
  bool forced = false;
  if ((mOrderFlags & kForceAhead) && mode != 1) {
    mode = 1;
    forced = true;
  }
  if ((mOrderFlags & kForceStay) && mode != 0) {
    if (liveStageNo() == kStageLockedStay) owner->requestNpcMessage(10, 9, 60, 44, 5.0f, u32(-1), 1.0f);
    mode = 0;
    forced = true;
  }
  if (sInfoMan* info = sInfoMan::get()) info->setGameInfoWord(mode);
  if (mode == 1 && !forced) owner->endHoldState(1, 0.0f);
  if (mThinkFlags & kFlagRequestBusy) return;
  owner->mPartnerRequestState = uPlayer::kPartnerRequestIdle;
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

void cPlIntelNpcThink::prepareOrderPoint() {
  uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (!owner || !leader) return;
  mbStayCoolOnArrive = mbArrivePending = 0;
  mbStayEndOnArrive = 1;
  const ZeVector3 lead = posOf(leader), angles = anglesOf(leader);
  ZeVector3 ahead, point;
  cSub::transformPoint(ahead, ZeVector3(0, 0, mOrderPointDist), lead, angles);
  cSub::probeMovePoint(point, lead, ahead, false);
  // Never on top of the leader: twice its approach radius toward the owner.
  const f32 radius = 2.0f * kPlayerParam.mApproachRadius;
  if (cSub::isInCylinder(point, lead, radius, kNoLimit)) {
    cSub::transformPoint(ahead, ZeVector3(0, 0, radius), lead, ZeVector3(0, yawFromTo(lead, posOf(owner)), 0));
    cSub::probeMovePoint(point, lead, ahead, false);
  }
  adjustForStayOrder(point);
  if (sNoxCollision* stage = sNoxCollision::get()) {
    ZeVector3 hit;
    const ZeVector3 top = point + ZeVector3(0, mSpotDrop, 0);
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
constexpr u32 kHeld = 0x100, kHeldOther = 0x400, kStatusSix = 0x40;
constexpr u32 kLeaderBusy = 0x400000;  // status bit 22
constexpr u32 kRequestBusy = 0x20000;  // think-flag bit 17
constexpr u32 kB1 = 0x2;
constexpr s32 kSubClassVerdict = 4;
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
  kHealOwnerOrLeader,
  kHealLeaderOrOwner,
  kCallFar,        // the leader is beyond the call distance
  kValue,          // the button's value reaches the minimum
  kRequestTarget,  // the bit, at the owner's request target
};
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

const KindRule* ruleOf(s32 kind) {
  for (const KindRule& r : kKindRules)
    if (kind >= s32(r.mFirst) && kind <= s32(r.mLast)) return &r;
  return nullptr;
}
// The classes of the objects a class-2 button tells apart; a class that is
// not built reads as none.
bool isOfClass(const cUnit* unit, const ZeDTI* dti) { return unit && dti && unit->isKindOf(dti); }
bool isCrank(const cUnit* unit) {
  static const ZeDTI* const dti = ZeDTI::findByName("uOmCrank", &uObjModel::DTI);
  return isOfClass(unit, dti);
}
bool isLaserMirror(const cUnit* unit) {
  static const ZeDTI* const dti = ZeDTI::findByName("uOmLaserMirror", &uObjModel::DTI);
  return isOfClass(unit, dti);
}
// A placed object's button bit.
bool hasButtonBit(cUnit* unit) { return npcowner::hasButtonBit(unit ? unit->castTo<uPawn>() : nullptr); }
bool isHeld(const uPlayer* p) { return p && (p->mStatus & (kHeld | kHeldOther)); }
}  // namespace npcthinkbutton

f32 cPlIntelNpcThink::getLeaderDownTime() const {
  const uPlayer* leader = mpLeader.get();
  return leader ? leader->mDownTimer : 0.0f;
}

bool cPlIntelNpcThink::passesButtonFacing(const ZeVector3& a, const ZeVector3* b, bool withBlocked) const {
  const uPlayer* owner = getOwner();
  if (!owner) return false;
  const ZeVector3 own = posOf(owner);
  ZeVector3 point = mSteerPoint;
  const f32 dx = point.x - own.x, dz = point.z - own.z, d = std::sqrt(dx * dx + dz * dz);
  if (d > 0.0001f) point = ZeVector3(point.x + dx / d * npcthinkbutton::kBeyondSteer, point.y,
                                     point.z + dz / d * npcthinkbutton::kBeyondSteer);
  if (!cSub::isYawInRange(own, point, yawOf(owner), kPlayerParam.mButtonAngle * npcthinkbutton::kDegToRad))
    return false;
  const bool blocked = mBlockedTime >= mBlockedTimeMin;
  auto at = [&](const ZeVector3& p) { return cSub::isInCylinder(p, point, mButtonDistance, kNoLimit); };
  if (withBlocked) return at(a) && (!b || at(*b)) && blocked;
  return at(a) || blocked;
}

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
      if (isCrank(offering) || (offering && offering->isKindOf(&uOmSwitch::DTI))) {
        const bool leaderNeedsHelp =
            ((leader->mStatus & kHeld) || leader->mLife == 1) && !(mThinkFlags & kRequestBusy);
        if (leaderNeedsHelp) {
          player->pollPartnerRequest();
          return true;
        }
        return isCrank(offering) ? !c(3) : !c(2);
      }
      if (player->mActionNo == kActionMirrorPush) return !c(18);
      if (isLaserMirror(offering) || hasButtonBit(offering)) return true;
      return owner && (owner->mStatus & kStatusSix);
    case 51:
    case 52:
      if (pending) return true;
      if (offering && offering == mpObjNear.get() && c(14) && !(mFrameFlagsB & kB1))
        if (!hasButtonBit(offering) && isHeld(owner)) return mState != kStateCover;
      return true;
    case 60:
      return false;
    default:
      break;
  }
  if (offering && offering->isKindOf(&uObjModel::DTI) && hasButtonBit(offering)) return false;
  if (button->mMode == kSubClassVerdict) {
    const s32 verdict = buttonVerdict(player, button);
    if (verdict == 1) {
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
      return bit || !((leader->mStatus & kLeaderBusy) || isLeftToLeader(enemy));
    case kTakeItem:
      return mayLeaderTake(player, offering);
    case kNearObject:
      return bit && offering && offering == mpObjNear.get();
    case kHeldLeader:
      if ((leader->mStatus & kHeld) && getLeaderDownTime() > npcowner::escapeLimit(leader)) return false;
      return bit;
    case kLockPress:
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
