// The versus hit and kill reports: who hit or killed whom, and for how many
// points. A report goes to the host, which alone changes the scores.
#include <cmath>

#include "game/flow/area/aGame.h"
#include "game/flow/info/cGameSys.h"
#include "game/flow/info/sInfoMan.h"
#include "game/net/cNetRecord.h"
#include "game/net/cNetRecordGame.h"
#include "game/net/sNoxNetwork.h"
#include "game/pawn/hit/cHit.h"
#include "game/pawn/player/uPlayer.h"

namespace aGameMatchReport {

// These three values are compared with the top byte of a hit's mAttackerKindId. For an object the
// middle 16 bits then give its kind and the low byte its variant.
constexpr u32 kKindPlayer = 0x01;
constexpr u32 kKindObject = 0x06;
constexpr u32 kKindWeapon = 0x07;
// Melee actions that land the heavier blow.
constexpr s32 kHeavyMeleeActions[] = {52, 53, 54, 66, 67};
// Tested against Attribute1. When set, it overrides the heavy action list in getVersusHitPoints.
constexpr u32 kAttrLightMelee = 0x100000;
constexpr u32 kObjectTurret = 24;
constexpr u32 kObjectCannon = 2246;

// The player behind a hit: its attacker root when that is a player.
uPlayer* attackerPlayerOf(const DmgInfo* hit) {
  // The result is null both when the hit has no attacker root and when that root is not a player,
  // so callers must be ready for a hit without an attacking player.
  uCoord* root = cHit::getAttackerRoot(hit);
  return root ? root->castTo<uPlayer>() : nullptr;
}

bool isHeavyMelee(s32 action) {
  for (s32 a : kHeavyMeleeActions)
    if (a == action) return true;
  return false;
}

// Height is left out, so an attacker straight above the victim counts as distance 0.
f32 distanceXZ(const ZeVector3& a, const ZeVector3& b) {
  const f32 dx = a.x - b.x;
  const f32 dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}


}  // namespace aGameMatchReport

// Splits the id into kind and variant. For 0x06001805 the kind is 0x0018 = 24, the turret, and the
// variant is 5, which gives 500. Turret variants 1 to 11 other than 5, 6 and 7 give 2000. Variant
// 0, a variant above 11 and an unknown kind give 0.
s32 aGame::getObjectPoints(u32 kindId) {
  const u32 kind = (kindId >> 8) & 0xffff;
  const u32 variant = kindId & 0xff;
  if (kind == aGameMatchReport::kObjectCannon) return 3000;
  if (kind != aGameMatchReport::kObjectTurret) return 0;
  if (variant == 5) return 500;
  if (variant == 6 || variant == 7) return 1000;
  return variant >= 1 && variant <= 11 ? 2000 : 0;
}

// The top byte of the attacker's kind id picks the rule, and an unknown kind scores 0. The
// distance matters only for weapons without points of their own, the action only for melee.
s32 aGame::getVersusHitPoints(const DmgInfo& hit, f32 distance, s32 attackerAction) {
  const u32 kindByte = hit.mAttackerKindId >> 24;
  s32 points = 0;
  if (kindByte == aGameMatchReport::kKindPlayer) {
    points = kMeleePoints;
    if (aGameMatchReport::isHeavyMelee(attackerAction)) points = kMeleeHeavyPoints;
    // Tested last on purpose: a hit with this bit gets the light points even when its action, say
    // 53, is in the heavy list.
    if (hit.Attribute1 & aGameMatchReport::kAttrLightMelee) points = kMeleeLightPoints;
  } else if (kindByte == aGameMatchReport::kKindWeapon) {
    points = getWeaponPoints((hit.mAttackerKindId >> 8) & 0xffff);
    // A negative value from getWeaponPoints means that the distance decides. A weapon worth 0
    // keeps its 0.
    if (points < 0) points = getDistancePoints(distance);
  } else if (kindByte == aGameMatchReport::kKindObject) {
    points = getObjectPoints(hit.mAttackerKindId);
  }
  // The halving wins when both conditions hold. The product is taken before the division, because
  // 3 / 2 alone is 1 in integers: 500 becomes 1500 / 2 = 750.
  if (hit.Attribute2 & 1)
    points /= 2;
  else if (hit.mDamageByte == 0)
    points = points * 3 / 2;
  return points;
}

void aGame::reportVersusHit(uPlayer* victim, const DmgInfo* hit) {
  const cGameSys* game = gameSys();
  // A network-controlled victim is skipped, since a hit seen on several machines could otherwise
  // be reported more than once.
  if (!game || !game->isVersusSurvivor() || !victim || !hit || victim->isNetworkControlled()) return;
  const s32 victimSlot = victim->mPlayerNo;
  if (!isSlot(victimSlot)) return;
  uPlayer* attacker = aGameMatchReport::attackerPlayerOf(hit);
  const s32 attackerSlot = attacker && isSlot(attacker->mPlayerNo) ? s32(attacker->mPlayerNo) : -1;
  s32 points = 0;
  // A hit within the team leaves the attacker's points at 0, but the victim's record is still sent
  // below.
  if (attackerSlot < 0 || game->getTeamOf(attackerSlot) != game->getTeamOf(victimSlot)) {
    const f32 distance = attacker ? aGameMatchReport::distanceXZ(victim->mPos, attacker->mPos) : 0.0f;
    points = getVersusHitPoints(*hit, distance, attacker ? attacker->mActionNo : 0);
  }
  // Remembers who hit last, so that reportVersusKill can credit a later death that has no
  // attacking player. respawnPlayer clears it.
  if (attackerSlot >= 0) mDamageSource[victimSlot] = kDamageSourcePlayer + attackerSlot;
  sendVersusScores(attackerSlot, points, victimSlot, kDamageVictimPoints, cNetRecordGameScore::kKindHit);
}

void aGame::reportVersusKill(uPlayer* victim, const DmgInfo* hit) {
  const cGameSys* game = gameSys();
  if (!game || game->mPlayMode != cGameSys::kModeVersus || !victim) return;
  const s32 victimSlot = victim->mPlayerNo;
  if (!isSlot(victimSlot)) return;
  uPlayer* attacker = aGameMatchReport::attackerPlayerOf(hit);
  s32 attackerSlot = attacker && isSlot(attacker->mPlayerNo) ? s32(attacker->mPlayerNo) : -1;
  if (attackerSlot < 0) {
    // Undoes the offset added in reportVersusHit. A value that yields no valid slot leaves the
    // kill without an attacker.
    const s32 source = mDamageSource[victimSlot] - kDamageSourcePlayer;
    if (isSlot(source)) attackerSlot = source;
  }
  // A fall by one's own hand or a teammate's credits nobody.
  if (attackerSlot >= 0 && game->getTeamOf(attackerSlot) == game->getTeamOf(victimSlot)) attackerSlot = -1;
  const s32 points = game->isVersusSurvivor() ? kKillPointsSurvivor : kKillPoints;
  // Judged by the final hit alone, so a death without a hit is recorded as a plain kill, even if
  // the credit comes from the remembered source.
  const bool melee = hit && (hit->mAttackerKindId >> 24) == aGameMatchReport::kKindPlayer;
  sendVersusScores(attackerSlot, points, victimSlot, kKillVictimPoints,
                   melee ? cNetRecordGameScore::kKindMeleeKill : cNetRecordGameScore::kKindKill);
}

// The host applies the record directly. Any other machine writes it to bytes and sends it, so its
// own scores do not change here.
void aGame::sendScoreRecord(const cNetRecordGameScore& record) {
  if (isHost()) {
    applyScoreRecord(record);
    return;
  }
  sNoxNetwork* network = sNoxNetwork::get();
  if (!network) return;
  // The caller's record is const and may be used again, so channel and member are stamped on a
  // copy.
  cNetRecordGameScore out = record;
  out.mChannel = cNetRecordGameScore::kChannel;
  out.mMember = network->getOwnMember();
  u8 bytes[cNetRecord::kHeaderBytes + cNetRecordGameScore::kPayloadBytes] = {};
  // The buffer holds exactly one header and one payload. A write of any other length is dropped
  // rather than sent in part.
  if (out.write(bytes, sizeof(bytes)) != sizeof(bytes)) return;
  // Nothing leaves while the session is down: without a host there is no
  // score to keep.
  network->sendRecord(bytes, sizeof(bytes));
}

// Sends one or two records, the attacker's first. Both carry the same victim and kill kind, while
// mSlot names the slot whose score changes. An attacker of -1 produces the victim's record only.
void aGame::sendVersusScores(s32 attacker, s32 attackerPoints, s32 victim, s32 victimPoints, u8 killKind) {
  if (!isSlot(victim)) return;
  // Limits the points to plus or minus kPointsMax before they go into the record.
  const auto points = [](s32 p) {
    return p < -cNetRecordGameScore::kPointsMax ? -cNetRecordGameScore::kPointsMax
                                                : p > cNetRecordGameScore::kPointsMax ? cNetRecordGameScore::kPointsMax : p;
  };
  cNetRecordGameScore record;
  record.mKillKind = killKind;
  record.mVictim = u8(victim);
  // One's own hit (the same slot) moves nobody's score by the attacker's
  // side: its team earns nothing from itself.
  if (isSlot(attacker) && attacker != victim) {
    record.mPoints = points(attackerPoints);
    record.mSlot = s8(attacker);
    sendScoreRecord(record);
  }
  // The same record is reused, so only the points and the slot need to be set again.
  record.mPoints = points(victimPoints);
  record.mSlot = s8(victim);
  sendScoreRecord(record);
}

void aGame::creditMatchKill(s32 slot, u32 kindNo, s32 weaponSlot, bool fromNetwork, bool doubled) {
  const cGameSys* game = gameSys();
  if (!game || !isSlot(slot)) return;
  if (game->mPlayMode != cGameSys::kModeSkirm && !game->isVersusNonSurvivor()) return;
  // A local call starts a new kill and clears the mask. Network calls that follow add to the same
  // mask, so a team gets one bonus per kill: after slot 0 has set the bit of team 0, a network
  // call for a teammate adds nothing, while another team still gets its bonus.
  if (!fromNetwork) mTeamKillMask = 0;
  const s32 team = game->getTeamOf(slot);
  if (isSlot(team) && !(mTeamKillMask >> team & 1)) {
    mTeamKillMask |= 1 << team;
    addKillBonus(team, kindNo, doubled);
  }
  // The extra time is given for the local call alone, or each network call would lengthen the
  // match again.
  if (!fromNetwork && weaponSlot == 0) addMatchTime(kKillTimeBonus);
}
