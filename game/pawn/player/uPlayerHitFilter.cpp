// The player's hit filter, asked by the hit pass before a hit is recorded:
// the partner's state, the versus owner, attack and guard levels, cover and
// the shielding item can each make a hit not count.
#include <cmath>

#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sPlayer.h"
#include "game/pawn/hit/cHitParam.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"

namespace playerhit {

// Attack flag words of the hit parameters (first attribute word).
constexpr u32 kAttrCoverBlocks = 0x100;
constexpr u32 kAttrShieldBlocks = 0x40000000;
constexpr u32 kShieldItem = 277;
constexpr s32 kShieldHitId = 0x10003;
constexpr f32 kDegree = 0.017453292f;
constexpr f32 kCoverArc = 60.0f * kDegree;
constexpr f32 kShieldArc = 90.0f * kDegree;
constexpr s32 kGuardReactionOnly = 2;
constexpr s32 kAttackFloor = 2;

const cGameSys* gameSys() { return sInfoMan::env().mpGameSys; }

// The direction an attack shape points, from its second end to its first.
bool attackYaw(cHitTree::Node* node, f32* yaw) {
  if (!node) return false;
  ZeVector3 first(0, 0, 0), second(0, 0, 0);
  node->getShapeEnds(&first, &second);
  const ZeVector3 d = first - second;
  if (d.x == 0.0f && d.z == 0.0f) return false;
  *yaw = std::atan2(d.x, d.z);
  return true;
}

bool within(f32 a, f32 b, f32 arc) { return std::fabs(cSub::wrapAngle(a - b)) < arc; }

}  // namespace playerhit

using namespace playerhit;

bool uPlayer::onHitCheck(cHitTree::Node* attackNode, cHitTree::Node* damageNode, cAtkParam* block,
                         const ZeVector3& position) {
  if (isPartnerOut()) return true;
  if (isFromVersusOwner(attackNode)) return true;
  if (isBelowGuard(attackNode, block)) return true;
  if (isCoverFacing(attackNode)) return true;
  return isShieldFacing(attackNode, block);
}

// A partner that is out of the game (dead, bled out, marked inactive or in a
// scripted event) takes its teammate out of harm's way too, outside versus.
bool uPlayer::isPartnerOut() {
  uPlayer* partner = getPartner(1);
  const sPlayer* players = sPlayer::get();
  if (partner && players && !players->isPlayer(partner)) {
    mpPartner[1].clear();
    partner = nullptr;
  }
  return !isVersusGame() && partner && partner->isInactive();
}

bool uPlayer::isFromVersusOwner(cHitTree::Node* attackNode) const {
  if (!isVersusGame() || !attackNode) return false;
  const cHit* set = attackNode->getHit();
  const cUnit* owner = set ? set->getUnit() : attackNode->getSource();
  return owner && owner == mpVersusOwner.get();
}

// The hit parameter id is the record's kind word: table in the high half,
// row in the low half.
bool uPlayer::isBelowGuard(cHitTree::Node* attackNode, cAtkParam* block) const {
  const cAtkParam* attack = attackNode ? attackNode->getAtkParam() : nullptr;
  s32 level = attack ? attack->mPriority : 0;
  s32 guard = mMutekiTimer > 0.0f ? mMutekiLevel + 1 : 0;
  if (mStatus & kStatusReactionOnly) guard = std::max(guard, kGuardReactionOnly);
  const cGameSys* gs = gameSys();
  const bool thirdMember = gs && gs->getMember(2) != 0;
  if (block && (u32(block->mHitParamId) >> 16) == 0 && (isVersusGame() || thirdMember))
    level = std::max(level, kAttackFloor);
  return level < guard;
}

bool uPlayer::isCoverFacing(cHitTree::Node* attackNode) const {
  const bool crouching = (mState & (kStateCrouch | kStateCrouchReady)) == kStateCrouch;
  const bool againstWall = (mState & (kStateWall | kStateWallReady)) == kStateWall;
  const cAtkParam* attack = attackNode ? attackNode->getAtkParam() : nullptr;
  if (!(crouching || againstWall) || !attack || !(attack->mHitParam.Attribute1 & kAttrCoverBlocks)) return false;
  f32 yaw = 0.0f;
  return attackYaw(attackNode, &yaw) && within(yaw, mCoverAngle, kCoverArc);
}

bool uPlayer::isShieldFacing(cHitTree::Node* attackNode, cAtkParam* block) {
  const cAtkParam* attack = attackNode ? attackNode->getAtkParam() : nullptr;
  if (!attack || !(attack->mHitParam.Attribute1 & kAttrShieldBlocks)) return false;
  if (!block || block->mHitParamId != kShieldHitId) return false;
  const cItem* held = mItemManager.getSlot(cItemManager::kSelectEquip1);
  if (!held || held->Id != kShieldItem) return false;
  f32 yaw = 0.0f;
  return attackYaw(attackNode, &yaw) && within(yaw, getAngle().y, kShieldArc);
}
