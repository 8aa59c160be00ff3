// The partner think's leader steps: the leader link, the follow ranges with
// their hysteresis, the stay-order test and the target change.
#include "game/ai/partner/cPlIntelNpcThink.h"

#include "game/ai/partner/cPlIntelNpcOwner.h"

#include "game/flow/manager/sPlayer.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

namespace npcthinkleader {
constexpr f32 kNoLimit = 100000.0f;
constexpr u32 kBitNear = 0x100000, kBitStayOrder = 0x200000, kBitNoLimit = 0x400000, kBitWideFollow = 0x800000,
              kBitWideGuard = 0x1000000;
// The record a scripted stay order uses among the owner's target-area slots.
constexpr s32 kStayRecord = 2;
}  // namespace npcthinkleader

using namespace npcthinkleader;

// The link is cleared first, so a partner that is missing or not known to sPlayer leaves no leader
// behind.
void cPlIntelNpcThink::linkLeader() {
  mpLeader = nullptr;
  mbLeaderIsNpc = 0;
  const uPlayer* owner = getOwner();
  uPlayer* leader = owner ? owner->getPartner(1) : nullptr;
  const sPlayer* players = sPlayer::get();
  if (leader && players && players->isPlayer(leader)) {
    mpLeader = leader;
    // Comparing the numbers keeps two computer players from both being marked: with players 0 and
    // 1 linked to each other, only the think of player 0 sets the flag.
    if (leader->mControlKind == uPlayer::kControlComputer && leader->mPlayerNo >= owner->mPlayerNo)
      mbLeaderIsNpc = 1;
  }
  mpLeaderContact = mpLeader.get() ? mpLeader->mpContactPawn.get() : nullptr;
}

// Without a leader the follow radii and range flags keep their last values, while the guard ranges
// are still refreshed. The owner is not checked before its position is read; linkLeader sets a
// leader only when there is an owner.
void cPlIntelNpcThink::updateFollowRanges() {
  const uPlayer* owner = getOwner();
  const uPlayer* leader = mpLeader.get();
  if (leader) {
    const ZeVector3 a = posOf(owner), b = posOf(leader);
    mLeaderDist = cSub::distXZ(a, b);
    f32 stayH = mHeightStay, enterH = mHeightEnter;
    // This bit wins over the wide follow bit. It also lifts the height limits, which all five
    // range tests below share, not just the follow test.
    if (mThinkFlags & kBitNoLimit) {
      mFollowStayRadius = mFollowEnterRadius = stayH = enterH = kNoLimit;
    } else if (mThinkFlags & kBitWideFollow) {
      mFollowStayRadius = mFollowStayWide;
      mFollowEnterRadius = mFollowEnterWide;
    } else {
      mFollowStayRadius = mFollowStay;
      mFollowEnterRadius = mFollowEnter;
    }
    // The flags are passed in together with a stay and an enter radius, so they must persist
    // between calls for the hysteresis to work.
    cSub::updateRangeHysteresis(mbNearLeader, a, b, mFollowStayRadius, mFollowEnterRadius, stayH, enterH);
    cSub::updateRangeHysteresis(mbLeaderFar, a, b, mLeaderFarStay, mLeaderFarEnter, stayH, enterH);
    cSub::updateRangeHysteresis(mbLeaderNear, a, b, mLeaderNearStay, mLeaderNearEnter, stayH, enterH);
    cSub::updateRangeHysteresis(mbLeaderMid, a, b, mLeaderMidStay, mLeaderMidEnter, stayH, enterH);
    cSub::updateRangeHysteresis(mbLeaderClose, a, b, mLeaderCloseStay, mLeaderCloseEnter, stayH, enterH);
  }
  if (mThinkFlags & kBitWideGuard) {
    // The wide guard uses one value for both radius and height; the normal one takes its heights
    // from the follow settings.
    mGuardStayRadius = mGuardStayHeight = mGuardStayWide;
    mGuardEnterRadius = mGuardEnterHeight = mGuardEnterWide;
  } else {
    mGuardStayRadius = mGuardStay;
    mGuardEnterRadius = mGuardEnter;
    mGuardStayHeight = mHeightStay;
    mGuardEnterHeight = mHeightEnter;
  }
  // Must come after the range tests, which would otherwise write over the forced value.
  if (mbLeaderIsNpc || (mThinkFlags & kBitNear) || isStayOrderHeld(owner)) mbNearLeader = true;
}

bool cPlIntelNpcThink::isStayOrderHeld() const { return isStayOrderHeld(getOwner()); }

bool cPlIntelNpcThink::isStayOrderHeld(const uPlayer* owner) const {
  // These conditions suspend the order even if the stay record is in use.
  if ((mFrameFlagsB & 0x4) || mStayOrderTimer > 0.0f || !owner) return false;
  // The last target-area slot in use is the stay record, or with bit 21 any
  // slot in use will do (the in-use byte of the last one in use).
  if (owner->findLastRef(0) == kStayRecord) return true;
  return (mThinkFlags & kBitStayOrder) && owner->isRefUsed(uCharacter::kNewestRecord);
}

// Drops what was worked out for the previous target, so no range, reach or line result is read
// against the new one. mpTargetOld is not updated here; a second call before it is would clear
// everything again.
void cPlIntelNpcThink::checkTargetChange() {
  if (mpTarget.get() == mpTargetOld.get()) return;
  mLineOfFireTimer = 100000.0f;
  mbTargetChanged = 1;
  mbOwnerNearSpot = mbLeaderNearSpot = mbExtraNearSpot = mbTargetAnyRange = 0;
  mbTargetReachable = mbCand2Reachable = mbItemCandReachable = 0;
  mbTargetNearOwner = mbTargetNearLeader = mbTargetInWeaponRange = 0;
  for (u8& b : mbTargetWithin) b = 0;
  mbTargetInGuard = mbTargetFacesOwner = mbTargetProviderRange = 0;
  mbLineOfFire = mbLineClear = 0;
  mAimJointPos = ZeVector3(0, 0, 0);
  mLineCheckTimer = 0;
  // While mpTargetLost still holds a unit, the facing result is kept across the change.
  if (!mpTargetLost.get()) mbOwnerFacesTarget = 0;
}
