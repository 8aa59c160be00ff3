// The shotgun kind's record and spread properties.
#include "game/pawn/weapon/uWpShotGun.h"

#include <algorithm>

#include "core/math/ZeRandom.h"
#include "core/object/ZePropertyList.h"
#include "game/flow/info/sInfoMan.h"
#include "game/flow/manager/sShell.h"
#include "game/flow/param/sParameterRecords.h"
#include "game/pawn/item/cItemManager.h"
#include "game/pawn/player/uPlayer.h"
#include "game/pawn/sub/cSub.h"
#include "game/pawn/weapon/uWpShellCommon.h"
#include "geometry/collision/sCollisionQuery.h"

// Turns one shot into a fan of pellets. The pellet count comes from the entry's range level, the
// aim from origin and target, and each pellet's turn from its pattern point scaled by two random
// draws. fire sizes the hit set, cuts each pellet's path at the first wall, then launches a shell
// from the shell manager along it and binds that shell's own attack node. The spread fields are
// read on every shot, so an edited property shows on the next one, except SHOT_NUM, which fire
// overwrites.
ZE_DTI_DEFINE_NOINSTANCE(uWpShotGun, uWeapon, ZeDTI::kAbstract, 0)

void uWpShotGun::registerProperties(ZePropertyList* list) {
  uWeapon::registerProperties(list);
  list->addMember(this, "SHOT_GUN_RANGE", ZeProperty::kF32, &SHOT_GUN_RANGE);
  list->addMember(this, "SHOT_GUN_OFFSET", ZeProperty::kF32, &SHOT_GUN_OFFSET);
  list->addMember(this, "SHOT_GUN_X_HOSEI", ZeProperty::kF32, &SHOT_GUN_X_HOSEI);
  list->addMember(this, "SHOT_GUN_Y_HOSEI", ZeProperty::kF32, &SHOT_GUN_Y_HOSEI);
  list->addMember(this, "SHOT_GUN_Z_OFFSET", ZeProperty::kF32, &SHOT_GUN_Z_OFFSET);
  list->addMember(this, "SHOT_NUM", ZeProperty::kS32, &SHOT_NUM);
  list->addMember(this, "RAND_RATE", ZeProperty::kF32, &RAND_RATE);
  list->addMember(this, "RAND_BASE", ZeProperty::kF32, &RAND_BASE);
  list->addMember(this, "HIT_RADIUS", ZeProperty::kF32, &HIT_RADIUS);
}

s32 uWpShotGun::getPelletCount(const cItem* entry) {
  if (!entry) return 0;
  // The cast drops the fraction, so a column value of 7.9 gives 7 pellets; the upper clamp also
  // keeps fire's loop index inside kPattern.
  const f32 pellets = sParameter::getWeaponLevelParam(&sParameter::WEAPON_LEVEL_STRUCT::mRange, entry->Id,
                                                      entry->mLevel[cItem::kLvRange]);
  // A saved or placed level may be anything: never more pellets than the pattern.
  return std::clamp(s32(pellets), 0, s32(kPatternNum));
}

// A level past the table uses the last factor: level 9 reads entry 6 and gives 6.
f32 uWpShotGun::getRangeYawFactor(u32 level) { return kRangeYawFactor[std::min(level, kRangeLevelNum - 1)]; }

void uWpShotGun::fire(cItem* entry, const ZeVector3& origin, const ZeVector3& target) {
  constexpr f32 kDegree = 0.017453292f;
  uPlayer* player = getHolderPlayer();
  if (!entry || !entry->isWeapon() || !player) return;
  sInfoMan* info = sInfoMan::get();
  const sParameter::STAGE_INFO_STRUCT* stage =
      info ? sParameter::findStageInfo(u32(info->getLiveGameInfo().mProgress.mStage)) : nullptr;
  const f32 stageFactor = stage ? stage->mLaserLengthMagAsl : 1.0f;

  SHOT_NUM = getPelletCount(entry);
  // The set holds no nodes of its own (each pellet's node is its shell's):
  // a table of this shot's size is kept rather than made again every shot.
  const bool kept = SHOT_NUM > 0 && mHit.mppNode && mHit.mNum == u32(SHOT_NUM) && mHit.mUseNum == 0;
  if (!kept) {
    mHit.clear();
    // No pellets (a level beyond its row) is no shot, not a flash without pellets.
    if (SHOT_NUM <= 0 || !mHit.setup(this, u32(SHOT_NUM), false)) return;
  }
  const sParameter::WEAPON_INFO_STRUCT* row = sParameter::findWeaponInfo(entry->Id);
  // Without a weapon row the pellets still fly, but only kLengthPast, 10 units.
  const f32 length = (row ? row->mLaserLength : 0.0f) * stageFactor + kLengthPast;
  const f32 yawFactor = getRangeYawFactor(entry->mLevel[cItem::kLvRange]);
  ZeMatrix aim;
  cSub::matrixFromPosAngles(aim, ZeVector3(0, 0, 0), ZeVector3(cSub::pitchTo(origin, target), cSub::yawTo(origin, target), 0));
  sShell* shells = sShell::get();
  sCollision* collision = sCollision::get();
  sCollision::QueryInfo query = sCollision::QueryInfo::kDefault;
  query.mGroupMask = kSegmentGroupMask;
  query.mAttrMask = kSegmentAttrMask;

  for (s32 n = 0; n < SHOT_NUM; ++n) {
    const f32 px = kPattern[n][0], py = kPattern[n][1];
    const f32 u1 = ZeRandom::nextFloat();
    const f32 u2 = ZeRandom::nextFloat();
    const f32 e1 = u1 * RAND_RATE + RAND_BASE;
    const f32 e2 = u2 * RAND_RATE + RAND_BASE;
    // Pellet 3 (0.7, 0.7) with both draws at 0.5 gets a factor of 0.55 from the default rate and
    // base: pitch is 0.7 * 12 * 0.55 = 4.62 degrees, yaw half that, 2.31, and 4.62 again at range
    // level 2. Pellet 0 stays on the aim whatever is drawn.
    const ZeVector3 angles(px * kDegree * SHOT_GUN_X_HOSEI * SHOT_GUN_RANGE * e1,
                           py * kDegree * SHOT_GUN_Y_HOSEI * SHOT_GUN_RANGE * e2 * yawFactor, 0.0f);
    ZeMatrix turn;
    cSub::matrixFromPosAngles(turn, ZeVector3(0, 0, 0), angles);
    // The pellet's turn is applied first, in the aim's own frame, then the aim; the other order
    // would spread the pellets about the world axes.
    ZeVector3 end = origin + aim.transformVector(turn.transformVector(ZeVector3(0, 0, length)));
    ZeVector3 start =
        origin + aim.transformVector(ZeVector3(py * SHOT_GUN_OFFSET, -px * SHOT_GUN_OFFSET, SHOT_GUN_Z_OFFSET));
    ZeVector3 corrected = start;
    // The corrected start is taken only when the check reports a blocked one; otherwise the offset
    // start stands.
    if (player->checkShotStart(origin, corrected) == uPlayer::kShotStartBlocked) start = corrected;
    sCollision::HitInfo hit;
    if (collision && collision->findSegment(ZeSegment(start, end), 0, &hit, &query)) end = hit.mPoint;

    uWpShellCommon* shell = shells ? shells->takeShell() : nullptr;
    // With no shell to take, this pellet is dropped and the loop goes on; onShot below still runs.
    if (!shell) continue;
    shell->launch(start, end, kPelletStep, player);
    shell->mInUse.store(1, std::memory_order_relaxed);
    linkShotToWeapon(shell, this);
    if (cHit::Node* node = armShotNode(shell, player, entry, row ? s32(row->mHitParamNo) : -1)) {
      node->mRadius = HIT_RADIUS;
      shell->bindHitNode(node);
    }
  }
  onShot();
}
